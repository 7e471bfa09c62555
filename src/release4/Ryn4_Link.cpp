/*
 * Carries the board's byte traffic over FT245_cmd and turns its return codes into exceptions for
 * the board code. The result reader in Release4 catches these and answers with codes again, which
 * the link raises once more for its own callers. The transport keeps the last failure code because
 * a stopped read and a driver failure throw the same exception type, and only that code tells them
 * apart. Without a driver the link's methods fall back on TInstrument_Link.
 */
#include "release4/Ryn4_Link.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/Error_Codes.h"
#include "engine/Info.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Ryn_Init.h"
#include "instrument/Sharc_Results.h"
#include "platform/gui/Dialogs.h"
#include "platform/os/Clock.h"
#include "platform/os/Exceptions.h"
#include "release4/FT245_cmd.h"
#include "widgets/Nv_Timer.h"

namespace {

constexpr uint8_t SX_Version_Command = 19;
constexpr int32_t SX_Version_Time_Out_ms = 5000;

// Reopening: the device list is polled with this pause in between; the
// device must be back within these times.
constexpr uint32_t Poll_Pause_ms = 10;
// Both limits are one microsecond short of the round figure because the test is a strict "greater
// than": 5,000,000 us is the first time that exceeds this one.
constexpr uint32_t Empty_List_Limit_us = 4'999'999;
constexpr uint32_t Not_Found_Limit_us = 9'999'999;

// Does not return, so callers need no exit of their own after it.
[[noreturn]] void Driver_Failure(const std::string& Line) {
  Info::Err_Log(Err_D2XX_Call, Line);
  throw EUSB_Driver_Error(Line);
}

}  // namespace

// ---- The board's byte transport -------------------------------------------------------

void TFT245_Transport::Fail(int32_t Code, const std::string& Line) {
  // Stored before the throw, so that whoever catches the exception can still ask for the cause.
  FLast_Failure = Code;
  Info::Err_Log(Err_D2XX_Call, Line);
  // Only a short read counts as a time-out. A read stopped by a command leaves as a driver error,
  // and Last_Failure tells the difference.
  if (Code == Release4::Read_Short) throw EUSB_TimeOut_Error(Line);
  throw EUSB_Driver_Error(Line);
}

void TFT245_Transport::Write(const void* Buffer, int32_t n) {
  // A count of zero or less sends nothing and is no failure.
  if (n <= 0) return;
  // A partial write counts as a driver failure too.
  if (FT245_cmd::USB_Write(Buffer, n) != n) Fail(Release4::Read_Driver_Failure, "In FT245_cmd.USB_Write");
}

void TFT245_Transport::Read(void* Buffer, int32_t n) {
  if (n <= 0) return;
  // The time-out is asked for again at each read instead of being kept here.
  const int32_t got = FT245_cmd::USB_Read(Buffer, n, FT245_cmd::Read_Time_Out_In_Force());
  if (got == n) return;
  // Read_Stopped is negative itself, so it is tested before the general driver failure. What is
  // left after both tests is a count other than n, such as 300 of 512 bytes.
  if (got == FT245_cmd::Read_Stopped) Fail(FT245_cmd::Read_Stopped, "In FT245_cmd.USB_Read: stopped by a command");
  if (got < 0) Fail(Release4::Read_Driver_Failure, "In FT245_cmd.USB_Read");
  Fail(Release4::Read_Short, "In FT245_cmd.USB_Read: " + std::to_string(got) + " of " + std::to_string(n) + " bytes");
}

void TFT245_Transport::Purge_Input_Buffer() {
  if (FT245_cmd::USB_Purge_Input_Buffer() != 0) Fail(Release4::Read_Driver_Failure, "In FT245_cmd.USB_Purge_Input_Buffer");
}

void TFT245_Transport::Purge_Ouput_Buffer() {
  if (FT245_cmd::USB_Purge_Ouput_Buffer() != 0) Fail(Release4::Read_Driver_Failure, "In FT245_cmd.USB_Purge_Ouput_Buffer");
}

int32_t TFT245_Transport::Get_Receiver_Status() {
  const int32_t n = FT245_cmd::USB_Get_Receiver_Status();
  // Only a negative answer is a failure; 0 is returned like any other count.
  if (n < 0) Fail(Release4::Read_Driver_Failure, "In FT245_cmd.USB_Get_Receiver_Status");
  return n;
}

void TFT245_Transport::Set_Times_Out(int32_t Read_Timeout_ms, int32_t Write_Timeout_ms) {
  if (FT245_cmd::USB_Set_Times_Out(Read_Timeout_ms, Write_Timeout_ms) != 0)
    Fail(Release4::Read_Driver_Failure, "In FT245_cmd.USB_Set_Times_Out");
}

namespace Release4 {

TFT245_Transport& FT245_Transport() {
  static TFT245_Transport transport;
  return transport;
}

int32_t Read_Result_ADSP21262(int32_t Bytes_Pro_Transfert, int32_t SX_Timer_ms, bool& Clear_FiFo_Flg) {
  TFT245_Transport& t = FT245_Transport();
  // Cleared first, so that a stop left over from an earlier transfer cannot make a driver failure
  // in this one look like an interruption.
  t.Clear_Failure();
  try {
    // The board code reads through the installed transport, so the failure code examined below
    // belongs to this read only if that transport is the one held in t.
    return Sharc::Read_Result_ADSP21262(Bytes_Pro_Transfert, SX_Timer_ms, Clear_FiFo_Flg);
  } catch (const EUSB_TimeOut_Error&) {
    return Read_Short;
  } catch (const EUSB_Driver_Error&) {
    // Any cause other than a stop is a real driver failure, and the input queue is then left
    // alone.
    if (t.Last_Failure() != FT245_cmd::Read_Stopped) return Read_Driver_Failure;
    // The rest of the transfer would be taken for the next result: it goes,
    // before the command runs.
    (void)FT245_cmd::USB_Purge_Input_Buffer();
    return Err_Interrupted;
  }
}

}  // namespace Release4

// ---- The link --------------------------------------------------------------------------

TRyn4_Link::TRyn4_Link(TMain_Packages_Scr* Start_Window, usb::Ftdi_Driver* Driver)
    : TRyn_Link(Start_Window, Driver), FDriver4(Driver) {}

int32_t TRyn4_Link::USB_RYN_Connection() {
  // The qualified call goes straight to TInstrument_Link, past any version in TRyn_Link. The other
  // methods do the same without a driver.
  if (FDriver4 == nullptr) return TInstrument_Link::USB_RYN_Connection();
  FT245_cmd::Set_Driver(FDriver4);
  switch (FT245_cmd::USB_RYN_Connection()) {
    case FT245_cmd::Connected:
      // The image name carries the program version: 7 would give QUOR21262_7.BIN.
      Q.Quor_Bin_File_Name = "QUOR21262_" + std::to_string(Ryn_Init::Program_Version()) + ".BIN";
      return 1;
    case FT245_cmd::No_Instrument: return 0;
    // Raised instead of returning 0, so that a failed interface is not mistaken for an absent
    // instrument.
    default: throw EUSB_Driver_Error("The USB interface could not be initialised");
  }
}

int32_t TRyn4_Link::USB_Close_And_Reopen() {
  if (FDriver4 == nullptr) return TInstrument_Link::USB_Close_And_Reopen();
  // Copied before the close, so the search below does not depend on what closing leaves behind.
  const std::string serial = FT245_cmd::Opened_Serial();
  // The old handle is dead whatever its close answers.
  if (Q.USB_Handle != 0) (void)FT245_cmd::USB_Close();
  if (serial.empty()) Driver_Failure("In USB_Close_And_Reopen: no instrument was opened");
  TNv_Timer_V2 timer;
  timer.Start();
  // Left only by the return after a successful set-up or by an exception. The device list is built
  // anew on each pass, since the instrument may reappear at any moment.
  for (;;) {
    uint32_t count = 0;
    if (FDriver4->Create_Device_Info_List(count) != usb::Status::Ok)
      Driver_Failure("In USB_Close_And_Reopen: the device list cannot be read");
    std::vector<usb::Device_Info> list;
    if (count > 0 && FDriver4->Get_Device_Info_List(list) != usb::Status::Ok)
      Driver_Failure("In USB_Close_And_Reopen: the device list cannot be read");
    // The serial number makes sure that the same instrument is reopened and not another one on the
    // bus. An entry with a flag set is passed over even if its serial matches, and the polling
    // goes on.
    const auto found = std::find_if(list.begin(), list.end(), [&](const usb::Device_Info& d) {
      return d.Flags == 0 && d.Serial == serial;
    });
    if (found != list.end()) {
      usb::Handle handle = 0;
      if (FDriver4->Open_By_Serial(serial, handle) != usb::Status::Ok || handle == 0)
        Driver_Failure("In USB_Close_And_Reopen: the instrument cannot be opened");
      // Stored before the two set-up calls, which are not given a handle.
      Q.USB_Handle = handle;
      if (FT245_cmd::USB_Set_Latency_Timer_Value(FT245_cmd::Latency_ms) != 0 ||
          FT245_cmd::USB_Set_Times_Out(FT245_cmd::Read_Timeout_ms, FT245_cmd::Write_Timeout_ms) != 0)
        Driver_Failure("In USB_Close_And_Reopen: the instrument cannot be set up");
      return 0;
    }
    const uint32_t waited = timer.Get_Delta_Time_us();
    // The limit is chosen again on each pass, and both run from the same start. After 6 s an empty
    // list ends the wait, while a list holding other devices lets it go on to 10 s.
    if (waited > (count == 0 ? Empty_List_Limit_us : Not_Found_Limit_us))
      Driver_Failure("In USB_Close_And_Reopen: the instrument did not come back");
    os::Sleep_ms(Poll_Pause_ms);
  }
}

void TRyn4_Link::USB_Close() {
  if (FDriver4 == nullptr) return TInstrument_Link::USB_Close();
  // Here a failed close is raised, whereas reopening ignores it.
  if (FT245_cmd::USB_Close() != 0) Driver_Failure("In FT245_cmd.USB_Close");
}

void TRyn4_Link::USB_Set_Times_Out(int32_t Read_Timeout_ms, int32_t Write_Timeout_ms) {
  if (FDriver4 == nullptr) return TInstrument_Link::USB_Set_Times_Out(Read_Timeout_ms, Write_Timeout_ms);
  // Going through the transport gets a failure logged and raised there, so no result needs
  // checking here.
  Release4::FT245_Transport().Set_Times_Out(Read_Timeout_ms, Write_Timeout_ms);
}

void TRyn4_Link::USB_Purge_Input_Buffer() {
  if (FDriver4 == nullptr) return TInstrument_Link::USB_Purge_Input_Buffer();
  Release4::FT245_Transport().Purge_Input_Buffer();
}

uint8_t TRyn4_Link::Read_SX_Version() {
  if (FDriver4 == nullptr) return TInstrument_Link::Read_SX_Version();
  const uint8_t command = SX_Version_Command;
  if (FT245_cmd::USB_Write(&command, 1) != 1) Driver_Failure("In Read_SX_Version: the command cannot be sent");
  uint8_t version = 0;
  // Uses its own time-out, not the one in force for other reads. A stop, a driver failure and
  // silence all end in the same message and exception.
  if (FT245_cmd::USB_Read(&version, 1, SX_Version_Time_Out_ms) != 1) {
    gui::Message_Box("USB port error ...", "Quor");
    Info::Err_Log(Err_D2XX_Call, "In Read_SX_Version: no reply from the processing board");
    throw EUSB_TimeOut_Error("no reply from the processing board");
  }
  return version;
}

int32_t TRyn4_Link::Read_Result_ADSP21262(int32_t Bytes_Pro_Transfert, int32_t SX_Timer_ms, bool& Clear_FiFo_Flg) {
  if (FDriver4 == nullptr)
    return TInstrument_Link::Read_Result_ADSP21262(Bytes_Pro_Transfert, SX_Timer_ms, Clear_FiFo_Flg);
  const int32_t r = Release4::Read_Result_ADSP21262(Bytes_Pro_Transfert, SX_Timer_ms, Clear_FiFo_Flg);
  // Just these two codes become exceptions. Counts, the DSP's time-out and an interruption are
  // returned unchanged for the caller to tell apart.
  if (r == Release4::Read_Driver_Failure) throw EUSB_Driver_Error("In Read_Result_ADSP21262");
  if (r == Release4::Read_Short) throw EUSB_TimeOut_Error("In Read_Result_ADSP21262");
  return r;
}
