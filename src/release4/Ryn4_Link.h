#pragma once
// The previous release's instrument link: the RynC and RynD through its own
// USB link (FT245_cmd). The board protocol, the front end, the PLD, the DSP
// loading and the result reads are the current ones, run over FT245_cmd
// through the board's byte transport (Board_Transport.h); only the result
// reader answers with codes instead of raising.
//   static TFT245_Transport transport;  Install_Board_Transport(&transport);
//   static TRyn4_Link link(&packages, &driver);  Install_Instrument_Link(&link);
#include <cstdint>

#include "engine/Board_Transport.h"
#include "instrument/Ryn_Link.h"

// The board's byte transport over FT245_cmd. A code of the link becomes the
// exception the board code expects, after a log line (-102): a driver
// failure, or a read stopped by a command, EUSB_Driver_Error; a short read
// EUSB_TimeOut_Error. The code of the last failure stays readable.
class TFT245_Transport : public TBoard_Transport {
 public:
  // The last failure: 0 none, -1 the driver failed, FT245_cmd::Read_Stopped
  // (-2) a read stopped by a command, -3 a short read.
  int32_t Last_Failure() const { return FLast_Failure; }
  void Clear_Failure() { FLast_Failure = 0; }

  void Write(const void* Buffer, int32_t n) override;
  // Reads with the driver's read time-out in force as the read's time-out.
  void Read(void* Buffer, int32_t n) override;
  void Purge_Input_Buffer() override;
  void Purge_Ouput_Buffer() override;
  int32_t Get_Receiver_Status() override;
  void Set_Times_Out(int32_t Read_Timeout_ms, int32_t Write_Timeout_ms) override;

 private:
  [[noreturn]] void Fail(int32_t Code, const std::string& Line);
  int32_t FLast_Failure = 0;
};

namespace Release4 {

// The transport the previous release installs (one for the program).
TFT245_Transport& FT245_Transport();

// Result codes of the previous release's result reader.
constexpr int32_t Read_Driver_Failure = -1;
constexpr int32_t Read_Short = -3;

// The previous release's Sharc.Read_Result_ADSP21262: the current reader over
// FT245_cmd, with codes instead of exceptions: the current reader's results
// (the results read, -203 the DSP's time-out, -6 a command while it waited),
// and Read_Driver_Failure, Read_Short, or -6 for a transfer stopped by a
// command (the receive queue is then purged; the bytes already read stay in
// Q.Tmp_Profile_Data). Needs the transport installed.
int32_t Read_Result_ADSP21262(int32_t Bytes_Pro_Transfert, int32_t SX_Timer_ms, bool& Clear_FiFo_Flg);

}  // namespace Release4

class TRyn4_Link : public TRyn_Link {
 public:
  explicit TRyn4_Link(TMain_Packages_Scr* Start_Window = nullptr, usb::Ftdi_Driver* Driver = nullptr);

  // FT245_cmd.USB_RYN_Connection: 1 connected (identity, configuration and
  // firmware image names set), 0 no instrument; a failure of the driver,
  // after the link's message, raises EUSB_Driver_Error, so that the start-up
  // says the port cannot be initialised and simulates.
  int32_t USB_RYN_Connection() override;
  // Closes, waits for the same instrument to come back on the bus (5 s while
  // the bus is empty, 10 s in all) and opens and sets it up again: 0, or
  // EUSB_Driver_Error.
  int32_t USB_Close_And_Reopen() override;
  void USB_Close() override;
  void USB_Set_Times_Out(int32_t Read_Timeout_ms, int32_t Write_Timeout_ms) override;
  void USB_Purge_Input_Buffer() override;
  // Board command 19, its reply awaited 5,000 ms; none: the message box
  // "USB port error ..." and EUSB_TimeOut_Error.
  uint8_t Read_SX_Version() override;
  // Release4::Read_Result_ADSP21262, a driver failure raised as
  // EUSB_Driver_Error and a short read as EUSB_TimeOut_Error for the
  // profile loop's recovery.
  int32_t Read_Result_ADSP21262(int32_t Bytes_Pro_Transfert, int32_t SX_Timer_ms, bool& Clear_FiFo_Flg) override;

 private:
  usb::Ftdi_Driver* FDriver4;
};
