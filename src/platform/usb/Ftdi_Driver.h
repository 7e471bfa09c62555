#pragma once
// The USB device interface of the instrument link: the calls it makes on the
// FTDI chips of the instruments (an FT245 FIFO on the older models, an
// FT2232H in MPSSE mode on the RynE), their status codes and the device-list
// record. The program uses the libftdi1 backend (Libftdi_Driver.h); tests put
// an emulated instrument behind the same interface.
//
// Every call returns a Status; Ok is the only success. A handle is an opaque
// non-zero number given by Open_By_Serial and valid until Close.
#include <cstdint>
#include <string>
#include <vector>

namespace usb {

enum class Status {
  Ok,
  Invalid_Handle,
  Device_Not_Found,
  Device_Not_Opened,
  Io_Error,
  Insufficient_Resources,
  Invalid_Parameter,
  Other_Error,
};

// A short English name of a status, for log lines ("Ok", "Io_Error", ...).
const char* Status_Name(Status s);

using Handle = std::uintptr_t;  // 0: no device

// One entry of the device list. A two-channel chip gives one entry per
// interface, its serial and description suffixed "A"/"B" and " A"/" B".
struct Device_Info {
  std::uint32_t Flags = 0;     // bit 0: the device is open in another process
  std::uint32_t Type = 0;      // Device_Type
  std::uint32_t Id = 0;        // vendor << 16 | product
  std::uint32_t Location = 0;  // bus << 8 | address, where known
  std::string Serial;          // at most 15 characters; empty when unreadable
  std::string Description;     // at most 63 characters
};

enum Device_Type : std::uint32_t { Type_FT232BM = 0, Type_FT232R = 5, Type_FT2232H = 6, Type_Unknown = 3 };

// Flags bit 0 of Device_Info.
constexpr std::uint32_t Flag_Opened = 1;

// Purge masks.
constexpr std::uint32_t Purge_Rx = 1;
constexpr std::uint32_t Purge_Tx = 2;

// Bit modes of Set_Bit_Mode.
constexpr std::uint8_t Bit_Mode_Reset = 0x00;
constexpr std::uint8_t Bit_Mode_Mpsse = 0x02;

class Ftdi_Driver {
 public:
  virtual ~Ftdi_Driver() = default;

  // Scans the bus and builds the device list; count is its length.
  virtual Status Create_Device_Info_List(std::uint32_t& count) = 0;
  // The list the last Create_Device_Info_List built.
  virtual Status Get_Device_Info_List(std::vector<Device_Info>& list) = 0;
  // Opens the device (the interface, for a two-channel chip) whose serial is
  // serial, as the device list shows it.
  virtual Status Open_By_Serial(const std::string& serial, Handle& handle) = 0;
  virtual Status Close(Handle handle) = 0;
  virtual Status Reset_Device(Handle handle) = 0;
  // Resets the USB port the device hangs on (the host's side of its link);
  // what was queued for the host is dropped.
  virtual Status Reset_Port(Handle handle) = 0;
  // Read and write time-outs in ms: a read returns after at most read_ms
  // with what arrived; a write fails after write_ms.
  virtual Status Set_Timeouts(Handle handle, std::uint32_t read_ms, std::uint32_t write_ms) = 0;
  virtual Status Set_Latency_Timer(Handle handle, std::uint8_t ms) = 0;
  virtual Status Set_Bit_Mode(Handle handle, std::uint8_t mask, std::uint8_t mode) = 0;
  virtual Status Set_Reset_Pipe_Retry_Count(Handle handle, std::uint32_t count) = 0;
  // mask: Purge_Rx, Purge_Tx or both.
  virtual Status Purge(Handle handle, std::uint32_t mask) = 0;
  // Bytes waiting in the receive queue.
  virtual Status Get_Queue_Status(Handle handle, std::uint32_t& bytes) = 0;
  // Reads up to n bytes, waiting at most the read time-out in all; read is
  // what arrived (fewer than n at the time-out, which is not a failure).
  virtual Status Read(Handle handle, void* buffer, std::uint32_t n, std::uint32_t& read) = 0;
  // Writes n bytes; written may be fewer at the write time-out.
  virtual Status Write(Handle handle, const void* buffer, std::uint32_t n, std::uint32_t& written) = 0;
};

}  // namespace usb
