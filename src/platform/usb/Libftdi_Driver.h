#pragma once
// The device interface on libftdi1, the driver the program uses.
//
// It lists only the instruments' chips, 0403:6001 (the FT245 of the RynC and
// RynD) and 0403:6010 (the FT2232H of the RynE), one entry per interface of
// the two-channel chip; no other device on the bus is opened, claimed or
// taken from its kernel driver. Bytes the chip sends wait in a receive queue
// on the host: the queue status reads the chip once into it, and a read takes
// from it first, then reads the chip until it has its bytes or the read
// time-out has passed since the call.
//
// A chip that is open elsewhere is listed like any other (Flags reads 0): the
// open fails then. No USB subsystem at all (libusb cannot start) makes the
// list fail. GUI thread only.
#include <memory>

#include "platform/usb/Ftdi_Driver.h"

namespace usb {

class Libftdi_Driver final : public Ftdi_Driver {
 public:
  Libftdi_Driver();
  ~Libftdi_Driver() override;  // closes what is still open
  Libftdi_Driver(const Libftdi_Driver&) = delete;
  Libftdi_Driver& operator=(const Libftdi_Driver&) = delete;

  Status Create_Device_Info_List(std::uint32_t& count) override;
  Status Get_Device_Info_List(std::vector<Device_Info>& list) override;
  Status Open_By_Serial(const std::string& serial, Handle& handle) override;
  Status Close(Handle handle) override;
  Status Reset_Device(Handle handle) override;
  Status Reset_Port(Handle handle) override;
  Status Set_Timeouts(Handle handle, std::uint32_t read_ms, std::uint32_t write_ms) override;
  Status Set_Latency_Timer(Handle handle, std::uint8_t ms) override;
  Status Set_Bit_Mode(Handle handle, std::uint8_t mask, std::uint8_t mode) override;
  Status Set_Reset_Pipe_Retry_Count(Handle handle, std::uint32_t count) override;
  Status Purge(Handle handle, std::uint32_t mask) override;
  Status Get_Queue_Status(Handle handle, std::uint32_t& bytes) override;
  Status Read(Handle handle, void* buffer, std::uint32_t n, std::uint32_t& read) override;
  Status Write(Handle handle, const void* buffer, std::uint32_t n, std::uint32_t& written) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace usb
