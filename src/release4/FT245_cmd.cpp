/*
 * Finds a RYN instrument among the USB devices, opens and sets it up, and then moves bytes to and
 * from it through the driver given to Set_Driver. USB_RYN_Connection reads each device's strings,
 * lets the user choose when several fit, and publishes the open handle and the identity in Q. The
 * other routines work on Q.USB_Handle and report failure by a code. S holds the driver, the
 * candidates and the time-outs last accepted by the driver; USB_Read relies on those time-outs to
 * shorten a wait and restore it afterwards.
 */
#include "release4/FT245_cmd.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <string>
#include <vector>

#include "engine/Error_Codes.h"
#include "engine/Info.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "platform/os/Clock.h"

namespace FT245_cmd {

namespace {

// A failed read is tried again this many times in all before it fails.
constexpr int32_t Read_Attempts = 10;
// Both the smallest time-out that allows extra rounds and the divisor that gives their number.
constexpr int32_t Round_ms = 100;
// The longest serial that fits a 16-byte text field with its terminating zero.
constexpr std::size_t Max_Serial_Length = 15;
// An array rather than a pointer, so that sizeof gives the length plus the terminating zero: 4
// here, hence the "- 1" and "i + 1" below.
const char Family_Word[] = "RYN";

// The driver is borrowed, never deleted here. The two time-outs mirror what the driver was last
// told, apart from the brief cut made by Read_Within.
struct TState {
  usb::Ftdi_Driver* Driver = nullptr;
  std::vector<TDevice_Reading> Candidates;
  std::string Opened_Serial;
  int32_t Read_Time_Out = Read_Timeout_ms;
  int32_t Write_Time_Out = Write_Timeout_ms;
};
TState S;

bool Ok(usb::Status s) { return s == usb::Status::Ok; }

// Bytes from 0x80 up fail whether char is signed or not: they are either negative or above the
// range.
bool Printable(char c) { return c >= 0x20 && c < 0x7F; }
bool Digit(char c) { return c >= '0' && c <= '9'; }
bool Alnum(char c) { return Digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Characters First..First+Count-1 (1-based), fewer at the end of the text.
std::string Copy(const std::string& text, std::size_t First, std::size_t Count) {
  // Position 0 would wrap in First - 1 and make substr throw; a start past the end gives an empty
  // text instead.
  if (First < 1 || First > text.size()) return {};
  return text.substr(First - 1, Count);
}

bool Begins_With_Family_Word(const std::string& Description) {
  if (Description.size() < sizeof Family_Word - 1) return false;
  for (std::size_t i = 0; i + 1 < sizeof Family_Word; ++i)
    if (std::toupper(static_cast<unsigned char>(Description[i])) != Family_Word[i]) return false;
  return true;
}

// A device's text as a log line can carry it.
std::string Shown(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (!Printable(c)) c = '?';
  return out;
}

TMain_Window_Services& W() { return Main_Window_Services(); }

// The cause goes to the log only; the user sees a fixed text. Returns Driver_Failed so that a
// caller can log, tell and leave in one statement.
int32_t Fail_Connection(const std::string& Why) {
  Info::Err_Log(Err_USB4_Failure, "In FT245_cmd.USB_RYN_Connection: " + Why);
  W().Show_Main_Window(true);
  Info::Show_Info("ERROR", "Unable to initialise the USB interface", "Please, try again ....", "", "Continue");
  return Driver_Failed;
}

// One driver read that waits at most Wait_ms: the driver's read time-out is
// shortened for it when it is longer, and given back after.
usb::Status Read_Within(uint8_t* p, uint32_t n, int64_t Wait_ms, uint32_t& got) {
  // At least 1 ms, since the time left may already be zero or negative, and a negative value would
  // become a huge unsigned wait.
  const auto wait = static_cast<uint32_t>(std::max<int64_t>(Wait_ms, 1));
  // With 500 ms in force and 200 ms left, the driver is set to 200 for this read and back to 500
  // after it. With 700 ms left nothing is changed. If the driver refuses the shorter time-out, the
  // read goes ahead with the one in force and nothing is restored.
  const bool shortened = wait < static_cast<uint32_t>(S.Read_Time_Out) &&
                         Ok(S.Driver->Set_Timeouts(Q.USB_Handle, wait, static_cast<uint32_t>(S.Write_Time_Out)));
  const usb::Status status = S.Driver->Read(Q.USB_Handle, p, n, got);
  if (shortened)
    (void)S.Driver->Set_Timeouts(Q.USB_Handle, static_cast<uint32_t>(S.Read_Time_Out),
                                 static_cast<uint32_t>(S.Write_Time_Out));
  return status;
}

}  // namespace

void Set_Driver(usb::Ftdi_Driver* Driver) { S.Driver = Driver; }
usb::Ftdi_Driver* Driver() { return S.Driver; }

// Checks the description before the serial and stops at the first problem. Description "RYN5310"
// with serial "ABCDEF10" gives model 5310 and board serial "10"; description text after the
// seventh character is ignored.
TDevice_Reading Read_Device(const usb::Device_Info& Device) {
  TDevice_Reading r;
  const std::string& d = Device.Description;
  if (!Begins_With_Family_Word(d)) return r;
  // Set before the checks, so each early return below leaves the reading Unusable with its reason;
  // only a device that passes them all becomes an Instrument.
  r.Kind = TDevice_Reading::Unusable;
  const std::string model_text = Copy(d, 1, 7);
  const std::string code = Copy(model_text, 4, 4);
  if (model_text.size() < 7 || !std::all_of(code.begin(), code.end(), Digit)) {
    r.Problem = "its description does not name a model";
    return r;
  }
  // Cannot throw: the text is exactly four digits by now.
  const int32_t model = std::stoi(code);
  if (model != Model_RynC && model != Model_RynD) {
    r.Problem = "the model " + code + " is not one of this release";
    return r;
  }
  const std::string& sn = Device.Serial;
  if (sn.empty() || sn.size() > Max_Serial_Length || !std::all_of(sn.begin(), sn.end(), Printable)) {
    r.Problem = "its serial number is malformed";
    return r;
  }
  const std::string board_sn = Copy(sn, 7, 2);
  // A serial shorter than eight characters fails here. Letters and digits only, so the file name
  // built from it can hold no path separator.
  if (board_sn.size() != 2 || !std::all_of(board_sn.begin(), board_sn.end(), Alnum)) {
    r.Problem = "its serial number has no board serial";
    return r;
  }
  r.Kind = TDevice_Reading::Instrument;
  r.Serial = sn;
  r.Model_Text = model_text;
  r.Model_Code = model;
  r.Board_SN = board_sn;
  return r;
}

std::string Button_Caption(const TDevice_Reading& Reading) { return Reading.Model_Text + " - " + Reading.Board_SN; }
std::string Identity_Text(const TDevice_Reading& Reading) { return Reading.Model_Text + "." + Reading.Board_SN; }
std::string Cfg_File_Name(const std::string& Board_SN) { return "REROZUD_" + Board_SN + ".bin"; }

const std::vector<TDevice_Reading>& Candidates() { return S.Candidates; }
int32_t Read_Time_Out_In_Force() { return S.Read_Time_Out; }
const std::string& Opened_Serial() { return S.Opened_Serial; }
// Forgets the driver as well, so Set_Driver is needed again; Q.USB_Handle is left as it is.
void Reset_State() { S = TState{}; }

int32_t USB_RYN_Connection() {
  for (int32_t b = 1; b <= Nb_Devices_Max; ++b) W().Set_Visible("Btn_Ryn" + std::to_string(b), false);
  S.Candidates.clear();
  usb::Ftdi_Driver* bus = S.Driver;
  if (bus == nullptr) return No_Instrument;

  uint32_t count = 0;
  usb::Status status = bus->Create_Device_Info_List(count);
  if (!Ok(status)) return Fail_Connection(std::string("device list: ") + usb::Status_Name(status));
  if (count == 0) return No_Instrument;
  std::vector<usb::Device_Info> list;
  status = bus->Get_Device_Info_List(list);
  if (!Ok(status)) return Fail_Connection(std::string("device list: ") + usb::Status_Name(status));

  // Skipped devices count towards the limit, which also keeps the button numbers within the five
  // that were hidden above.
  const std::size_t looked_at = std::min<std::size_t>(list.size(), Nb_Devices_Max);
  for (std::size_t i = 0; i < looked_at; ++i) {
    const usb::Device_Info& device = list[i];
    if (device.Flags != 0) continue;  // opened by another program
    const TDevice_Reading reading = Read_Device(device);
    if (reading.Kind == TDevice_Reading::Not_Instrument) continue;
    if (reading.Kind == TDevice_Reading::Unusable) {
      Info::Err_Log(Err_USB_Device, "In FT245_cmd.USB_RYN_Connection: USB device \"" + Shown(device.Serial) + "\" (" +
                                        Shown(device.Description) + ") ignored: " + reading.Problem);
      continue;
    }
    S.Candidates.push_back(reading);
    // Numbered by candidate, not by place in the list: when the first device is skipped, the
    // second gets Btn_Ryn1. The choice can therefore index S.Candidates directly.
    const std::string button = "Btn_Ryn" + std::to_string(S.Candidates.size());
    W().Set_Caption(button, Button_Caption(reading));
    W().Set_Visible(button, true);
  }

  const auto offered = static_cast<int32_t>(S.Candidates.size());
  if (offered == 0) return No_Instrument;
  int32_t chosen = 1;
  if (offered > 1) {
    W().Show_Main_Window(true);
    // Cleared first, so that an earlier panel's result cannot pass for a choice.
    Q.Exit_Panel = 0;
    W().Open_Panel("Pnl_USB_Devices");
    // Closed without a choice (the program is being closed): none taken.
    if (Q.Exit_Panel < 1 || Q.Exit_Panel > offered) return No_Instrument;
    chosen = Q.Exit_Panel;
  }
  const TDevice_Reading& c = S.Candidates[static_cast<std::size_t>(chosen) - 1];

  usb::Handle handle = 0;
  status = bus->Open_By_Serial(c.Serial, handle);
  // A zero handle is a failure even with an Ok status, since 0 stands for "not open" in
  // Q.USB_Handle.
  if (!Ok(status) || handle == 0) return Fail_Connection(std::string("open: ") + usb::Status_Name(status));
  // Set before the steps below because the latency and time-out routines take the handle from Q.
  Q.USB_Handle = handle;
  std::string step;
  // The first step to fail names itself and the later ones are not tried.
  if (!Ok(status = bus->Reset_Device(handle))) {
    step = "reset";
  } else if (USB_Set_Latency_Timer_Value(Latency_ms) != 0) {
    step = "latency timer";
  } else if (USB_Set_Times_Out(Read_Timeout_ms, Write_Timeout_ms) != 0) {
    step = "time-outs";
  }
  if (!step.empty()) {
    // A device that cannot be set up is not kept open behind the simulation.
    (void)bus->Close(handle);
    Q.USB_Handle = 0;
    return Fail_Connection(step + " failed");
  }

  // Published only after the whole setup worked, so a failed connection leaves the earlier
  // identity in place. Serial "ABCDEF10" gives the board information "ABCDE.10".
  S.Opened_Serial = c.Serial;
  Q.Ryn_Info_SN = c.Board_SN;
  Q.Ryn_Info = Identity_Text(c);
  Q.Proc_Board_Info = Copy(c.Serial, 1, 5) + "." + c.Board_SN;
  Q.Quor_Cfg_File_Name = Cfg_File_Name(c.Board_SN);
  Q.Ryn_Model = c.Model_Code;
  Q.Ryn_Model_Connected = c.Model_Code;
  return Connected;
}

// Nothing to write succeeds even without a driver. A partial write is not an error here: the
// caller has to compare the result with N.
int32_t USB_Write(const void* Buf, int32_t N) {
  if (N <= 0) return 0;
  if (S.Driver == nullptr || Buf == nullptr) return -1;
  uint32_t written = 0;
  if (!Ok(S.Driver->Write(Q.USB_Handle, Buf, static_cast<uint32_t>(N), written))) return -1;
  return static_cast<int32_t>(std::min<uint32_t>(written, static_cast<uint32_t>(N)));
}

int32_t USB_Read(void* Buf, int32_t N, int32_t Timeout_ms) {
  if (N <= 0) return 0;
  if (S.Driver == nullptr || Buf == nullptr) return -1;
  // Each driver read blocks up to the driver's own time-out: the rounds are
  // bounded by the time they take on the clock, not by their count alone.
  const bool rounds = Timeout_ms >= Round_ms;
  // A time-out of 1000 ms allows 11 extra rounds, so 12 in all with the first; 250 ms allows 3
  // extra.
  int32_t extra_rounds = Timeout_ms / Round_ms + 1;
  os::Clock& clock = os::Current_Clock();
  const uint32_t start_ms = clock.Tick_Count();
  // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is 32
  // ms. The result is signed because it may fall below zero.
  const auto left_ms = [&] { return int64_t{Timeout_ms} - int64_t{clock.Tick_Count() - start_ms}; };
  int32_t retries = Read_Attempts;
  int32_t total = 0;
  auto* p = static_cast<uint8_t*>(Buf);
  for (;;) {
    const auto remaining = static_cast<uint32_t>(N - total);
    uint32_t got = 0;
    if (!Ok(rounds ? Read_Within(p, remaining, left_ms(), got) : S.Driver->Read(Q.USB_Handle, p, remaining, got))) {
      // The tenth failure in a row gives -1, even if earlier rounds had already put bytes in Buf.
      // A retry asks for the same bytes at the same place, as p and total have not moved.
      if (--retries > 0) continue;
      return -1;
    }
    // Keeps p and total inside Buf whatever count the driver reports.
    got = std::min(got, remaining);
    p += got;
    total += static_cast<int32_t>(got);
    // A complete read returns without processing messages, so a posted command does not discard
    // it.
    if (got == remaining || !rounds) return total;
    // After each round that came short, the last one too: a command posted
    // meanwhile stops the read rather than let it pass for a failed one.
    W().Process_Messages();
    // A code that was already set before the call stops the read here too.
    if (Q.Execution_Code != 0) return Read_Stopped;
    if (extra_rounds-- == 0 || left_ms() <= 0) return total;
    // A round that worked, even with no bytes, restores the full number of attempts.
    retries = Read_Attempts;
  }
}

int32_t USB_Reset_Port() {
  if (S.Driver == nullptr) return -1;
  return Ok(S.Driver->Reset_Port(Q.USB_Handle)) ? 0 : -1;
}

// Each step runs only if the one before worked, so after a failed device reset neither queue is
// purged.
int32_t USB_Reset() {
  if (S.Driver == nullptr) return -1;
  const bool reset = Ok(S.Driver->Reset_Device(Q.USB_Handle));
  const bool rx = reset && USB_Purge_Input_Buffer() == 0;
  const bool tx = rx && USB_Purge_Ouput_Buffer() == 0;
  return tx ? 0 : -1;
}

int32_t USB_Close() {
  if (S.Driver == nullptr) return -1;
  (void)USB_Reset();
  // Taken after the reset, which still needs Q.USB_Handle, and kept for the close, which comes
  // once Q no longer has it. A failed reset does not prevent the close.
  const usb::Handle handle = Q.USB_Handle;
  // The handle is gone whatever the driver answers.
  Q.USB_Handle = 0;
  return Ok(S.Driver->Close(handle)) ? 0 : -1;
}

int32_t USB_Purge_Input_Buffer() {
  if (S.Driver == nullptr) return -1;
  return Ok(S.Driver->Purge(Q.USB_Handle, usb::Purge_Rx)) ? 0 : -1;
}

int32_t USB_Purge_Ouput_Buffer() {
  if (S.Driver == nullptr) return -1;
  return Ok(S.Driver->Purge(Q.USB_Handle, usb::Purge_Tx)) ? 0 : -1;
}

int32_t USB_Set_Times_Out(int32_t Read_ms, int32_t Write_ms) {
  if (S.Driver == nullptr) return -1;
  // Negative times become 0; cast directly they would turn into very long ones.
  const auto r = static_cast<uint32_t>(std::max(Read_ms, 0));
  const auto w = static_cast<uint32_t>(std::max(Write_ms, 0));
  if (!Ok(S.Driver->Set_Timeouts(Q.USB_Handle, r, w))) return -1;
  // Remembered only once the driver has accepted them, so that Read_Within restores a value really
  // in force.
  S.Read_Time_Out = static_cast<int32_t>(r);
  S.Write_Time_Out = static_cast<int32_t>(w);
  return 0;
}

int32_t USB_Get_Receiver_Status() {
  if (S.Driver == nullptr) return -1;
  uint32_t bytes = 0;
  if (!Ok(S.Driver->Get_Queue_Status(Q.USB_Handle, bytes))) return -1;
  // Capped so that a huge count cannot turn negative and look like the failure code.
  return static_cast<int32_t>(std::min<uint32_t>(bytes, INT32_MAX));
}

int32_t USB_Set_Latency_Timer_Value(int32_t ms) {
  if (S.Driver == nullptr) return -1;
  // The driver takes a single byte: 300 is sent as 255, where a bare cast would give 44.
  return Ok(S.Driver->Set_Latency_Timer(Q.USB_Handle, static_cast<uint8_t>(std::clamp(ms, 0, 255)))) ? 0 : -1;
}

}  // namespace FT245_cmd
