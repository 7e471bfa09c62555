/*
 * Exchanges command bytes and replies with the instrument's board. The small USB wrappers send
 * each call to the installed board transport, or else to the FTDI link on Q.USB_Handle, while the
 * RynE reset goes straight to the FTDI link. Commands and replies share Q.USB_Bytes_Buffer, so a
 * reply overwrites the start of the command just sent. A command that is answered must have its
 * whole reply read before the next one goes out, or later replies are taken from the wrong bytes.
 */
#include "instrument/Board_Uti.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/Board_Transport.h"
#include "engine/Error_Codes.h"
#include "engine/Info.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "instrument/FTDI_USB.h"
#include "widgets/Nv_Timer.h"

namespace Board_Uti {

namespace {

constexpr uint8_t Fifo_Not_Empty = 0x20;  // bit of the FIFO status byte

// The low GPIO byte and its directions, and the high byte, after a RynE reset.
constexpr std::array<uint8_t, 6> RynE_Reset = {0x80, 0x09, 0x1B, 0x82, 0x02, 0xFF};
// Must equal the fifth byte of RynE_Reset, the high value really written to the chip.
constexpr uint8_t RynE_Reset_High = 0x02;

}  // namespace

void USB_Write(const void* Buffer, int32_t n) {
  if (TBoard_Transport* t = Installed_Board_Transport()) return t->Write(Buffer, n);
  FTDI_USB::USB_Write(Q.USB_Handle, Buffer, n);
}

void USB_Read(void* Buffer, int32_t n) {
  if (TBoard_Transport* t = Installed_Board_Transport()) return t->Read(Buffer, n);
  FTDI_USB::USB_Read(Q.USB_Handle, Buffer, n);
}

void USB_Purge_Input_Buffer() {
  if (TBoard_Transport* t = Installed_Board_Transport()) return t->Purge_Input_Buffer();
  FTDI_USB::USB_Purge_Input_Buffer(Q.USB_Handle);
}

void USB_Purge_Ouput_Buffer() {
  if (TBoard_Transport* t = Installed_Board_Transport()) return t->Purge_Ouput_Buffer();
  FTDI_USB::USB_Purge_Ouput_Buffer(Q.USB_Handle);
}

int32_t USB_Get_Receiver_Status() {
  if (TBoard_Transport* t = Installed_Board_Transport()) return t->Get_Receiver_Status();
  return FTDI_USB::USB_Get_Receiver_Status(Q.USB_Handle);
}

void USB_Set_Times_Out(int32_t Read_Timeout_ms, int32_t Write_Timeout_ms) {
  if (TBoard_Transport* t = Installed_Board_Transport()) return t->Set_Times_Out(Read_Timeout_ms, Write_Timeout_ms);
  FTDI_USB::USB_Set_Times_Out(Q.USB_Handle, Read_Timeout_ms, Write_Timeout_ms);
}

// The list must fit in Q.USB_Bytes_Buffer, because the copy is made before Send_Buffer limits the
// count.
void Send_Command(std::initializer_list<uint8_t> Bytes) {
  std::copy(Bytes.begin(), Bytes.end(), Q.USB_Bytes_Buffer.begin());
  Send_Buffer(static_cast<int32_t>(Bytes.size()));
}

void Send_Buffer(int32_t n) {
  const int32_t count = std::clamp<int32_t>(n, 0, static_cast<int32_t>(Q.USB_Bytes_Buffer.size()));
  USB_Write(Q.USB_Bytes_Buffer.data(), count);
}

uint8_t Read_Reply(int32_t n) {
  // At least one byte is read, so the value returned comes from the board and is not the command
  // byte left at the start of the buffer.
  const int32_t count = std::clamp<int32_t>(n, 1, static_cast<int32_t>(Q.USB_Bytes_Buffer.size()));
  USB_Read(Q.USB_Bytes_Buffer.data(), count);
  return Q.USB_Bytes_Buffer[0];
}

TNv_Timer_V2& Timer(TNv_Timer_V2* In_Q) {
  static TNv_Timer_V2* own = new TNv_Timer_V2();  // never freed: outlives every caller
  return In_Q != nullptr ? *In_Q : *own;
}

void Reset_Proc_Board() {
  if (Q.Ryn_Model >= Model_RynE) {
    FTDI_USB::USB_FT2232_MPSSE_Write_Command(Q.USB_Handle, RynE_Reset.data(), static_cast<int32_t>(RynE_Reset.size()));
    // The image holds the value last written, which a reopening reapplies.
    Q.FT2232H_AH_Saved = RynE_Reset_High;
    return;
  }
  USB_Purge_Input_Buffer();
  USB_Purge_Ouput_Buffer();
  // Only bit 0 is added here; the other lines of port A keep their last value until the ports are
  // set below.
  Q.SX_Port_A |= 1;
  Write_SX_Port('A', Q.SX_Port_A, false);
  // 3 still has bit 0 set, so that line does not change when command 1 sets both ports.
  Q.SX_Port_A = 3;
  Q.SX_Port_B = 23;
  Send_Command({1, Q.SX_Port_A, Q.SX_Port_B});
  // The two bytes are read only to empty the queue; left there, they would be taken for the reply
  // to the next command.
  Read_Reply(2);
}

void Write_SX_Port(char Port, uint8_t Value, bool Echo) {
  const bool a = Port == 'A';
  Send_Command({3, static_cast<uint8_t>(a ? 0 : 1), Value, static_cast<uint8_t>(Echo ? 1 : 0)});
  if (!Echo) return;
  // The port has only these lines: bits above them never come back.
  const uint8_t mask = a ? 0x07 : 0x1F;
  // Both sides are masked: for port A a Value of 0x0B counts as 0x03, so an echo of 0x03 is
  // accepted.
  if ((Read_Reply(1) & mask) != (Value & mask)) {
    Info::Err_Log(Err_SX_Echo, "Echo byte not correct in Write_SX_Port at line 198");
  }
}

void Load_Code_In_FiFo(int32_t n) {
  constexpr int32_t Max_Bytes = 3 + 4096;
  if (n < 3 || n > Max_Bytes) {
    Info::Err_Log(Err_Board_Ack, "In \"Load_Code_In_FiFo\": " + std::to_string(n) + " bytes cannot be sent");
    return;
  }
  // The count leaves out the three header bytes and goes low byte first: n = 4099 gives 4096 =
  // 0x1000, sent as 0x00, 0x10.
  const auto count = static_cast<uint32_t>(n - 3);
  Q.USB_Bytes_Buffer[0] = 5;
  Q.USB_Bytes_Buffer[1] = static_cast<uint8_t>(count & 0xFF);
  Q.USB_Bytes_Buffer[2] = static_cast<uint8_t>(count >> 8);
  Send_Buffer(n);
  if (Read_Reply(1) != 1) Info::Err_Log(Err_Board_Ack, "In \"Load_Code_In_FiFo\" at line 90");
}

int32_t Wait_FiFo_Not_Empty(int32_t Time_Out_ms, int64_t* Empty_Seen_us) {
  // A stale byte in the queue would be read below as the answer to the first status poll.
  if (USB_Get_Receiver_Status() > 0) USB_Purge_Input_Buffer();
  TNv_Timer_V2& timer = Timer(Q.Waiting_Timer);
  timer.Start();
  int32_t result = 0;
  int64_t empty_poll_at = -1;
  for (;;) {
    // Taken before the poll is sent, so that the span reported in Empty_Seen_us includes the whole
    // of that poll.
    const uint32_t poll_at = timer.Get_Delta_Time_us();
    Send_Command({4, 1});
    if ((Read_Reply(1) & Fifo_Not_Empty) != 0) {
      result = 0;
      break;
    }
    empty_poll_at = poll_at;
    // Whole milliseconds are compared: with a time-out of 5, 4999 us counts as 4 and polls again,
    // 5000 us ends the wait. Testing for 0 or less first keeps a negative time-out from becoming a
    // huge unsigned one.
    if (Time_Out_ms <= 0 || timer.Get_Delta_Time_us() / 1000 >= static_cast<uint32_t>(Time_Out_ms)) {
      result = Err_DSP_TimeOut;
      break;
    }
    Main_Window_Services().Process_Messages();
    // Checked right after the messages, since handling them is what can post a command.
    if (Q.Execution_Code != Cmd_None) {
      result = Err_Interrupted;
      break;
    }
  }
  const uint32_t end = timer.Get_Delta_Time_us();
  Q.Dbg_Time_EFiFo = static_cast<int32_t>(end / 100);
  // With polls starting at 0, 400 and 900 us, the last one finding data, and an end at 1100 us,
  // the result is 1100 - 400 = 700. It is also filled in after a time-out or an interruption.
  if (Empty_Seen_us != nullptr) *Empty_Seen_us = empty_poll_at < 0 ? -1 : end - empty_poll_at;
  return result;
}

uint8_t Read_SX_Version() {
  Send_Command({19});
  return Read_Reply(1);
}

}  // namespace Board_Uti
