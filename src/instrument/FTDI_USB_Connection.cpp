// The connection to the instrument (discovery, choice, open, identity) and
// its recovery after a driver error.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Error_Codes.h"
#include "engine/Info.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Ryn_Init.h"
#include "instrument/FTDI_USB.h"
#include "platform/os/Arr.h"
#include "platform/os/Clock.h"
#include "platform/os/Exceptions.h"
#include "widgets/Nv_Timer.h"

namespace FTDI_USB {

namespace {

// The choice panel offers this many instruments (buttons Btn_Ryn1 ..).
constexpr int32_t Nb_Choice_Buttons = 5;

// The driver's time-outs and receive latency while the instrument is open.
constexpr int32_t Read_Timeout_ms = 1000;
constexpr int32_t Write_Timeout_ms = 1000;
constexpr int32_t Latency_ms = 2;
constexpr uint32_t Reset_Pipe_Retry_Count = 1000;

// A serial number as the driver lists it, without its terminating zero.
constexpr size_t Max_Serial_Length = 15;

// Reopening: the device list is polled with this pause in between; the
// device must be back within these times.
constexpr uint32_t Poll_Pause_ms = 10;
constexpr uint32_t Empty_List_Limit_us = 4'999'999;
constexpr uint32_t Not_Found_Limit_us = 9'999'999;

struct TConnection_State {
  std::vector<usb::Device_Info> Dev_List;
  std::vector<TOpenable_RYN_List> Openable;
  // The serial number the device was opened by, zero-padded; the reopening
  // looks for it.
  os::Arr<uint8_t, 1, 16> USB_Open_Info_Array{};
  int32_t Dev_List_Selected_Port_Indice = 0;
};
TConnection_State S;

bool Is_Digit(char c) { return c >= '0' && c <= '9'; }

bool All_Digits(const std::string& text) { return !text.empty() && std::all_of(text.begin(), text.end(), Is_Digit); }

bool Printable(char c) { return c >= 0x20 && c < 0x7F; }

int32_t Digits_Value(const std::string& digits) {
  int32_t v = 0;
  for (char c : digits) v = v * 10 + (c - '0');
  return v;
}

// Characters First..First+Count-1 (1-based), fewer at the end of the text.
std::string Copy(const std::string& text, size_t First, size_t Count) {
  if (First < 1 || First > text.size()) return std::string();
  return text.substr(First - 1, Count);
}

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// A device's text as a log line or a message can carry it: one line of
// plain characters.
std::string Shown(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (!Printable(c)) c = '?';
  return out;
}

std::string Device_Name(const usb::Device_Info& Device) {
  return "\"" + Shown(Device.Serial) + "\" (" + Shown(Device.Description) + ")";
}

usb::Ftdi_Driver& Open_Bus(const char* Line) {
  if (Driver() == nullptr) Fail_Driver_Call(Line, usb::Status::Device_Not_Opened);
  return *Driver();
}

// The FT2232H's MPSSE set-up: 60 MHz master clock without the divide-by-5,
// no adaptive or three-phase clocking, no loop-back, the low GPIO byte 0x09
// with directions 0x1B, the high byte High_Value with all lines outputs, and
// a clock divisor of 0 (30 MHz).
void Setup_MPSSE(std::uintptr_t Handle, uint8_t High_Value) {
  USB_FT2232_MPSSE_Mode(Handle);
  const uint8_t Setup[13] = {0x8A, 0x97, 0x8D, 0x85, 0x80, 0x09, 0x1B, 0x82, High_Value, 0xFF, 0x86, 0x00, 0x00};
  USB_FT2232_MPSSE_Write_Command(Handle, Setup, sizeof Setup);
}

void Set_Identity(const TOpenable_RYN_List& Chosen) {
  Q.Ryn_Info_SN = Upper(Chosen.Board_SN);
  Q.Ryn_Info = Upper(Chosen.Ryn_Model_String + "." + Chosen.Board_SN);
  Q.Proc_Board_Info = Upper(Chosen.Board_Model + "." + Chosen.Board_SN);
  const int32_t model = Digits_Value(Copy(Chosen.Ryn_Model_String, 4, 4));
  Q.Ryn_Model = model;
  Q.Ryn_Model_Connected = model;
  if (model >= Model_RynE) {
    Q.RynE_Calib_Factor = Chosen.RynE_Calib_Factor;
    if (Chosen.RynE_Calib_Factor < 0)
      Info::Err_Log(Err_USB_Device, "In USB_RYN_Connection: the calibration factor of RynE " + Q.Ryn_Info +
                                        " cannot be read from its serial number");
  }
  const std::string version = std::to_string(Ryn_Init::Program_Version());
  Q.Quor_Bin_File_Name = std::string(model >= Model_RynE ? "QUOR21488_" : "QUOR21262_") + version + ".BIN";
  Q.Quor_Cfg_File_Name = "QUOR" + std::to_string(model) + "_" + Q.Ryn_Info_SN + "_" + version + "_CFG.BIN";
}

// The serial number kept by the connection.
std::string Kept_Serial() {
  std::string serial;
  for (int32_t i = 1; i <= 16 && S.USB_Open_Info_Array[i] != 0; ++i)
    serial.push_back(static_cast<char>(S.USB_Open_Info_Array[i]));
  return serial;
}

void Keep_Serial(const std::string& Serial) {
  S.USB_Open_Info_Array = {};
  for (size_t i = 0; i < Serial.size() && i < 16; ++i)
    S.USB_Open_Info_Array[static_cast<int32_t>(i) + 1] = static_cast<uint8_t>(Serial[i]);
}

}  // namespace

TDevice_Reading Parse_Instrument(const usb::Device_Info& Device) {
  TDevice_Reading r;
  const std::string& sn = Device.Serial;
  const std::string family = Copy(sn, 1, 2);
  const bool older = family == "12";
  const bool ryne = family == "13" && Copy(sn, 15, 1) == "A";
  if (!older && !ryne) return r;

  r.Kind = TDevice_Reading::Unusable;
  // The connection keeps the serial in 16 bytes to open the device again.
  if (sn.size() > Max_Serial_Length || !std::all_of(sn.begin(), sn.end(), Printable)) {
    r.Problem = "its serial number is malformed";
    return r;
  }
  const std::string model_text = Copy(Device.Description, 1, 7);
  const std::string code = Copy(model_text, 4, 4);
  if (model_text.size() < 7 || !std::all_of(model_text.begin(), model_text.end(), Printable) || !All_Digits(code)) {
    r.Problem = "its description does not name a model";
    return r;
  }
  const int32_t model = Digits_Value(code);
  if (older ? (model != Model_RynC && model != Model_RynD) : model != Model_RynE) {
    r.Problem = "its serial number is not one of a Ryn" + code;
    return r;
  }
  const size_t sn_width = older ? 2 : 3;
  const std::string board_sn = Copy(sn, 7, sn_width);
  if (board_sn.size() != sn_width || !All_Digits(board_sn)) {
    r.Problem = "its board serial number is not a number";
    return r;
  }

  TInstrument_Identity& id = r.Identity;
  id.Serial = sn;
  id.Ryn_Model_String = model_text;
  id.Model_Code = model;
  id.Board_Model = Copy(sn, 1, older ? 5 : 6);
  id.Board_SN = board_sn;
  if (ryne) {
    const std::string calib = Copy(sn, 10, 4);
    id.RynE_Calib_Factor = calib.size() == 4 && All_Digits(calib) ? Digits_Value(calib) : -1;
  }
  r.Kind = TDevice_Reading::Instrument;
  return r;
}

std::string Button_Caption(const TInstrument_Identity& Identity) {
  return Identity.Ryn_Model_String + " - " + Identity.Board_SN;
}

const std::vector<TOpenable_RYN_List>& Openable_RYN_List() { return S.Openable; }

void Reset_State() { S = TConnection_State{}; }

int32_t USB_RYN_Connection() {
  TMain_Window_Services& W = Main_Window_Services();
  for (int32_t b = 1; b <= Nb_Choice_Buttons; ++b) W.Set_Visible("Btn_Ryn" + std::to_string(b), false);
  S.Dev_List.clear();
  S.Openable.clear();

  // No readable device list: no instrument, the program simulates one.
  usb::Ftdi_Driver* bus = Driver();
  if (bus == nullptr) return 0;
  uint32_t count = 0;
  usb::Status status = bus->Create_Device_Info_List(count);
  if (status == usb::Status::Ok && count > 0) status = bus->Get_Device_Info_List(S.Dev_List);
  if (status != usb::Status::Ok) {
    Info::Err_Log(Err_D2XX_Call, std::string("In USB_RYN_Connection: the USB device list cannot be read (") +
                                     usb::Status_Name(status) + ")");
    S.Dev_List.clear();
    return 0;
  }

  for (size_t i = 0; i < S.Dev_List.size(); ++i) {
    const usb::Device_Info& device = S.Dev_List[i];
    if ((device.Flags & usb::Flag_Opened) != 0) continue;  // in use by another program
    if (device.Serial.empty()) {
      // Without its serial number a device cannot be told apart nor opened;
      // a device the user may not open shows this way.
      Info::Err_Log(Err_USB_Device, "In USB_RYN_Connection: USB device " + std::to_string(i + 1) + " " +
                                        Device_Name(device) + " has no readable serial number");
      continue;
    }
    const TDevice_Reading reading = Parse_Instrument(device);
    if (reading.Kind == TDevice_Reading::Not_Instrument) continue;
    if (reading.Kind == TDevice_Reading::Unusable) {
      Info::Err_Log(Err_USB_Device,
                    "In USB_RYN_Connection: USB device " + Device_Name(device) + " ignored: " + reading.Problem);
      W.Show_Main_Window(true);
      Info::Show_Info("Warning", "The USB device " + Device_Name(device),
                      "is not a known instrument: " + reading.Problem, "", "Continue");
      continue;
    }
    const TInstrument_Identity& id = reading.Identity;
    TOpenable_RYN_List entry;
    entry.Board_Model = id.Board_Model;
    entry.Board_SN = id.Board_SN;
    entry.Ryn_Model_String = id.Ryn_Model_String;
    entry.Button_Caption = Button_Caption(id);
    entry.No_I_List = static_cast<int32_t>(i) + 1;
    entry.RynE_Calib_Factor = id.RynE_Calib_Factor;
    S.Openable.push_back(entry);
    const auto shown = static_cast<int32_t>(S.Openable.size());
    if (shown <= Nb_Choice_Buttons) {
      const std::string button = "Btn_Ryn" + std::to_string(shown);
      W.Set_Caption(button, entry.Button_Caption);
      W.Set_Visible(button, true);
    }
  }

  const auto offered = static_cast<int32_t>(std::min<size_t>(S.Openable.size(), Nb_Choice_Buttons));
  if (offered == 0) return 0;
  if (offered == 1) {
    Q.Exit_Panel = 1;
  } else {
    W.Show_Main_Window(true);
    Q.Exit_Panel = 0;
    W.Open_Panel("Pnl_USB_Devices");
    // Closed without a choice (the program is being closed): no instrument.
    if (Q.Exit_Panel < 1 || Q.Exit_Panel > offered) return 0;
  }
  TOpenable_RYN_List& chosen = S.Openable[static_cast<size_t>(Q.Exit_Panel) - 1];
  S.Dev_List_Selected_Port_Indice = chosen.No_I_List;
  const std::string& serial = S.Dev_List[static_cast<size_t>(chosen.No_I_List) - 1].Serial;
  Keep_Serial(serial);

  usb::Handle handle = 0;
  status = bus->Open_By_Serial(serial, handle);
  if (status != usb::Status::Ok) Fail_Driver_Call("In USB_RYN_Connection line 224", status);
  Q.USB_Handle = handle;
  chosen.Opened = true;

  if (bus->Reset_Device(handle) != usb::Status::Ok) {
    Info::Err_Log(Err_USB_Reset, "In USB_RYN_Connection line 234");
    // A device that cannot be reset is not used: it is closed at once, so
    // the program runs in simulation with no device left open behind it.
    try {
      USB_Close(handle);
    } catch (const EUSB_Driver_Error&) {
    }
    chosen.Opened = false;
    return 0;
  }
  USB_Set_Times_Out(handle, Read_Timeout_ms, Write_Timeout_ms);
  USB_Set_Latency_Timer_Value(handle, Latency_ms);
  (void)bus->Set_Reset_Pipe_Retry_Count(handle, Reset_Pipe_Retry_Count);  // best effort

  Set_Identity(chosen);
  if (Q.Ryn_Model >= Model_RynE) {
    Setup_MPSSE(handle, 0x00);
    Q.FT2232H_AH_Saved = 0x00;
  }
  return 1;
}

int32_t USB_Close_And_Reopen() {
  const std::string serial = Kept_Serial();
  // The old handle is dead whatever its close answers (an unplugged device
  // refuses it): its failure is logged and the device looked for all the same.
  if (Q.USB_Handle != 0) {
    try {
      USB_Close(Q.USB_Handle);
    } catch (const EUSB_Driver_Error&) {
    }
  }
  Q.USB_Handle = 0;
  if (serial.empty()) Fail_Driver_Call("In USB_Close_And_Reopen line 363", usb::Status::Device_Not_Found);

  TNv_Timer_V2 timer;
  timer.Start();
  for (;;) {
    usb::Ftdi_Driver& bus = Open_Bus("In USB_Close_And_Reopen line 334");
    uint32_t count = 0;
    usb::Status status = bus.Create_Device_Info_List(count);
    if (status != usb::Status::Ok) Fail_Driver_Call("In USB_Close_And_Reopen line 334", status);
    if (count == 0) {
      if (timer.Get_Delta_Time_us() > Empty_List_Limit_us)
        Fail_Driver_Call("In USB_Close_And_Reopen line 343", usb::Status::Device_Not_Found);
      os::Sleep_ms(Poll_Pause_ms);
      continue;
    }
    std::vector<usb::Device_Info> list;
    status = bus.Get_Device_Info_List(list);
    if (status != usb::Status::Ok) Fail_Driver_Call("In USB_Close_And_Reopen line 351", status);
    const auto found = std::find_if(list.begin(), list.end(), [&](const usb::Device_Info& d) {
      return (d.Flags & usb::Flag_Opened) == 0 && d.Serial == serial;
    });
    if (found != list.end()) {
      const uint32_t waited_us = timer.Get_Delta_Time_us();
      Info::Err_Log(static_cast<int32_t>(std::min<uint32_t>(waited_us, INT32_MAX)),
                    " = Time to wait to reopen USB port");
      usb::Handle handle = 0;
      status = bus.Open_By_Serial(serial, handle);
      if (status != usb::Status::Ok) Fail_Driver_Call("In USB_Close_And_Reopen line 372", status);
      Q.USB_Handle = handle;
      USB_Set_Times_Out(handle, Read_Timeout_ms, Write_Timeout_ms);
      USB_Set_Latency_Timer_Value(handle, Latency_ms);
      if (Q.Ryn_Model_Connected >= Model_RynE) Setup_MPSSE(handle, Q.FT2232H_AH_Saved);
      return 0;
    }
    if (timer.Get_Delta_Time_us() > Not_Found_Limit_us)
      Fail_Driver_Call("In USB_Close_And_Reopen line 363", usb::Status::Device_Not_Found);
    os::Sleep_ms(Poll_Pause_ms);
  }
}

}  // namespace FTDI_USB
