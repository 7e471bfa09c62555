// The wrappers of the driver calls. The connection and the recovery are in
// FTDI_USB_Connection.cpp.
#include "instrument/FTDI_USB.h"

#include <algorithm>
#include <array>

#include "engine/Error_Codes.h"
#include "engine/Info.h"
#include "engine/Quor_Data.h"
#include "platform/os/Exceptions.h"

namespace FTDI_USB {

namespace {

usb::Ftdi_Driver* g_driver = nullptr;

// Returns only on Ok, so the code after a Check can rely on the driver's output values.
void Check(usb::Status Status, const char* Line) {
  if (Status != usb::Status::Ok) Fail_Driver_Call(Line, Status);
}

// Each wrapper gets the driver through here, so a call made before Set_Driver raises
// EUSB_Driver_Error instead of following a null pointer.
usb::Ftdi_Driver& D() {
  if (g_driver == nullptr) Fail_Driver_Call("No USB driver", usb::Status::Device_Not_Opened);
  return *g_driver;
}

// Reads and drops whatever the device has sent, however much it is; a device
// that keeps sending cannot hold the caller here: each pass takes at most what
// was queued when it began, and a pass that gets nothing ends the drain.
void Discard_Pending_Input(std::uintptr_t Handle, const char* Line) {
  std::array<uint8_t, 1024> Discard{};
  // 64 passes of at most 1024 bytes limit one drain to 65,536 bytes.
  for (int32_t pass = 0; pass < 64; ++pass) {
    uint32_t queued = 0;
    Check(D().Get_Queue_Status(Handle, queued), Line);
    if (queued == 0) return;
    uint32_t got = 0;
    Check(D().Read(Handle, Discard.data(), std::min<uint32_t>(queued, Discard.size()), got), Line);
    if (got == 0) return;
  }
}

}  // namespace

void Fail_Driver_Call(const std::string& Line, usb::Status Status) {
  // Logged before the throw, so the failure is on record even when a caller catches the exception
  // and carries on, as the reopening does around USB_Close.
  Info::Err_Log(Err_D2XX_Call, Line);
  throw EUSB_Driver_Error(Line + " (" + usb::Status_Name(Status) + ")");
}

void Set_Driver(usb::Ftdi_Driver* Driver) { g_driver = Driver; }
usb::Ftdi_Driver* Driver() { return g_driver; }

void USB_Read(std::uintptr_t Handle, void* Ptr_Buffer, int32_t Nb_To_Read) {
  // Keeps a negative count from turning into a huge unsigned one in the cast below.
  if (Nb_To_Read <= 0) return;
  auto* bytes = static_cast<uint8_t*>(Ptr_Buffer);
  const auto wanted = static_cast<uint32_t>(Nb_To_Read);
  uint32_t done = 0;
  Check(D().Read(Handle, bytes, wanted, done), "In USB_Read line 412");
  // The first read asks for everything, the next two rounds only for what is already queued.
  // Wanting 10 bytes and getting 4, then 3, then 3 succeeds; if bytes are still lacking after the
  // third round, the time-out is raised, with the bytes received so far left in the buffer.
  for (int32_t round = 1; done < wanted; ++round) {
    if (round >= 3) {
      Info::Err_Log(Err_D2XX_Call, "In USB_Read line 441");
      throw EUSB_TimeOut_Error("In USB_Read line 441");
    }
    uint32_t queued = 0;
    Check(D().Get_Queue_Status(Handle, queued), "In USB_Read line 429");
    uint32_t got = 0;
    const uint32_t take = std::min(queued, wanted - done);
    // With nothing queued the read is skipped, but the round still counts.
    if (take > 0) Check(D().Read(Handle, bytes + done, take, got), "In USB_Read line 412");
    // Limiting got to what was missing keeps done from passing wanted, so the unsigned subtraction
    // cannot wrap.
    done += std::min(got, wanted - done);
  }
}

void USB_Write(std::uintptr_t Handle, const void* Ptr_Buffer, int32_t Nb_Written) {
  if (Nb_Written <= 0) return;
  uint32_t written = 0;
  Check(D().Write(Handle, Ptr_Buffer, static_cast<uint32_t>(Nb_Written), written), "In USB_Write line 460");
  // A short write is not resumed: the driver said Ok, so Io_Error is supplied as the status to
  // report.
  if (written < static_cast<uint32_t>(Nb_Written)) Fail_Driver_Call("In USB_Write line 469", usb::Status::Io_Error);
}

void USB_Close(std::uintptr_t Handle) {
  // The handle is gone whatever the driver answers: a second close of it
  // would reach a device that may be another one by then.
  Q.USB_Handle = 0;
  // Comes after the handle is cleared because Check may throw.
  Check(D().Close(Handle), "In USB_Close_Port line 472");
}

void USB_Purge_Input_Buffer(std::uintptr_t Handle) {
  Check(D().Purge(Handle, usb::Purge_Rx), "In USB_Purge_Input_Buffer line 531");
}

void USB_Purge_Ouput_Buffer(std::uintptr_t Handle) {
  Check(D().Purge(Handle, usb::Purge_Tx), "In USB_Purge_Ouput_Buffer line 541");
}

int32_t USB_Get_Receiver_Status(std::uintptr_t Handle) {
  uint32_t queued = 0;
  Check(D().Get_Queue_Status(Handle, queued), "In USB_FT245_Get_Receiver_Status line 578");
  // Without the cap, a count above INT32_MAX could turn negative and look like an empty queue to
  // callers testing for more than 0.
  return static_cast<int32_t>(std::min<uint32_t>(queued, INT32_MAX));
}

void USB_Set_Times_Out(std::uintptr_t Handle, int32_t Read_Timeout_ms, int32_t Write_Timeout_ms) {
  // Negative times become 0 rather than very long unsigned ones.
  Check(D().Set_Timeouts(Handle, static_cast<uint32_t>(std::max(Read_Timeout_ms, 0)),
                         static_cast<uint32_t>(std::max(Write_Timeout_ms, 0))),
        "In USB_Set_Times_Out line 560");
}

void USB_Set_Latency_Timer_Value(std::uintptr_t Handle, int32_t Lattency_ms) {
  // Clamped before narrowing to a byte: 300 becomes 255, where a plain cast would give 44.
  Check(D().Set_Latency_Timer(Handle, static_cast<uint8_t>(std::clamp(Lattency_ms, 0, 255))),
        "In USB_FT245_Set_Latency_Timer_Value line 599");
}

void USB_FT2232_MPSSE_Mode(std::uintptr_t Handle) {
  Check(D().Set_Bit_Mode(Handle, 0, usb::Bit_Mode_Reset), "In USB_FT2232_MPSSE_Mode line 701");
  Check(D().Set_Bit_Mode(Handle, 0, usb::Bit_Mode_Mpsse), "In USB_FT2232_MPSSE_Mode line 707");
  // Must come before the check, which takes the next two bytes received as the engine's answer.
  Discard_Pending_Input(Handle, "In USB_FT2232_MPSSE_Mode line 715");
  Check_MPSSE_OK(Handle);
}

void USB_FT2232_MPSSE_Write_Command(std::uintptr_t Handle, const void* Ptr_Buffer, int32_t n) {
  // Old input is dropped so that what is read after the command can only be newer than this point.
  Discard_Pending_Input(Handle, "In USB_FT2232_MPSSE_Write_Command line 760");
  USB_Write(Handle, Ptr_Buffer, n);
}

void Check_MPSSE_OK(std::uintptr_t Handle) {
  const uint8_t Bad_Opcode = 0xAB;
  USB_Write(Handle, &Bad_Opcode, 1);
  std::array<uint8_t, 2> answer{};
  // An engine that stays silent raises EUSB_TimeOut_Error here; a wrong answer raises
  // EUSB_Driver_Error below.
  USB_Read(Handle, answer.data(), 2);
  if (answer[0] != 0xFA || answer[1] != Bad_Opcode)
    Fail_Driver_Call("In Check_MPSSE_OK line 1010", usb::Status::Other_Error);
}

}  // namespace FTDI_USB
