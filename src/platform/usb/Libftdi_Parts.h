#pragma once
// The parts of the libftdi1 backend that need no device: how a chip becomes
// entries of the device list and how a list serial leads back to the chip and
// its interface, what a libftdi result code means as a Status, and the read
// and write loops that hold a total time-out. The backend binds them to
// libftdi; tests bind them to scripted chips and a hand-moved clock.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/usb/Ftdi_Driver.h"

namespace usb::libftdi {

constexpr std::uint16_t Vendor_Ftdi = 0x0403;
constexpr std::uint16_t Product_FT245 = 0x6001;    // one channel: the RynC and RynD
constexpr std::uint16_t Product_FT2232H = 0x6010;  // two channels: the RynE

// Longest serial and description of a list entry (the record's 16- and
// 64-byte text fields).
constexpr std::size_t Max_Serial = 15;
constexpr std::size_t Max_Description = 63;

// The only devices the backend looks at; any other device on the bus is
// never opened.
bool Is_Candidate(std::uint16_t vendor, std::uint16_t product);

// Device_Info.Type of a candidate from its product id and bcdDevice.
std::uint32_t Device_Type_Of(std::uint16_t product, std::uint16_t bcd_device);

// Which interface of the chip a list entry stands for: Only on a
// one-channel chip.
enum class Chip_Interface { Only, A, B };

struct Chip_Entry {
  std::string Serial;
  std::string Description;
  Chip_Interface Interface = Chip_Interface::Only;
};

// The list entries of one chip from the strings it reports: one entry for a
// one-channel chip; interface A then B for a two-channel chip, serial
// suffixed "A"/"B" and description " A"/" B". The strings are cut so that
// the suffixed entry fits the record's fields. An empty (unreadable) string
// stays empty, without a suffix.
std::vector<Chip_Entry> Chip_Entries(std::uint16_t product, std::string_view serial, std::string_view description);

// The interface of the chip (product, the serial it reports) that the list
// serial names, if it names one of that chip's entries. A one-channel chip's
// serial is taken whole, even when it ends in "A" or "B". An empty list
// serial names nothing.
std::optional<Chip_Interface> Interface_Of(std::uint16_t product, std::string_view chip_serial,
                                           std::string_view list_serial);

// The libftdi calls whose failure codes are told apart; each numbers its
// failures its own way.
enum class Call {
  List,      // ftdi_usb_find_all
  Open,      // ftdi_usb_open_dev
  Control,   // ftdi_usb_reset, ftdi_tciflush, ftdi_tcoflush, ftdi_set_bitmode
  Latency,   // ftdi_set_latency_timer
  Transfer,  // ftdi_read_data, ftdi_write_data (libusb error codes)
};

// The Status of a libftdi result code (0 and above: Ok).
Status Status_Of(Call call, int code);

using Clock = std::chrono::steady_clock;
using Now_Fn = std::function<Clock::time_point()>;

// A transfer that reads the chip is never given less than this: the chip
// answers within its latency timer (at most 255 ms) even when it has nothing
// to send, and a transfer that libusb cuts short loses what it had received
// (libftdi drops it).
constexpr int Min_Read_Transfer_ms = 300;

// One read of the chip: appends what arrived to the queue; its USB transfer
// may take transfer_ms.
using Chip_Read = std::function<Status(std::deque<std::uint8_t>& queue, int transfer_ms)>;

// Reads up to n bytes into buffer: first what the queue holds, then from the
// chip until n bytes are in or timeout_ms has passed since the call (at
// least one chip read when the queue was short). Bytes beyond n stay queued.
// A chip-read failure ends the read with its status; read counts the bytes
// already given.
Status Read_With_Deadline(std::deque<std::uint8_t>& queue, const Chip_Read& chip_read, const Now_Fn& now,
                          std::uint8_t* buffer, std::uint32_t n, std::uint32_t timeout_ms, std::uint32_t& read);

// One write of at most a chunk: the bytes written, or a negative libftdi
// code; its USB transfer may take transfer_ms.
using Chip_Write = std::function<int(const std::uint8_t* bytes, int size, int transfer_ms)>;

// Writes n bytes chunk by chunk until timeout_ms has passed since the call.
// A write cut by the time-out is Ok with fewer bytes written (the bytes of the
// chunk in flight are not counted: libftdi does not report them); any other
// failure gives its status, written counting the chunks that went out.
Status Write_With_Deadline(const Chip_Write& chip_write, const Now_Fn& now, const std::uint8_t* buffer,
                           std::uint32_t n, std::uint32_t chunk, std::uint32_t timeout_ms, std::uint32_t& written);

}  // namespace usb::libftdi
