#include "platform/usb/Libftdi_Parts.h"

#include <libusb.h>

#include <algorithm>
#include <climits>

namespace usb::libftdi {

namespace {

constexpr std::uint16_t Bcd_FT232R = 0x0600;

bool Two_Channels(std::uint16_t product) { return product == Product_FT2232H; }

// The string cut to leave room for the suffix, then suffixed; an empty
// string stays empty.
std::string Suffixed(std::string_view text, std::size_t max, std::string_view suffix) {
  if (text.empty()) return {};
  std::string out(text.substr(0, max - suffix.size()));
  out += suffix;
  return out;
}

// Milliseconds from t to the deadline, rounded up, within [0, INT_MAX].
int Ms_Left(Clock::time_point t, Clock::time_point deadline) {
  if (t >= deadline) return 0;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - t).count();
  return static_cast<int>(std::min<std::int64_t>(left, INT_MAX));
}

}  // namespace

bool Is_Candidate(std::uint16_t vendor, std::uint16_t product) {
  return vendor == Vendor_Ftdi && (product == Product_FT245 || product == Product_FT2232H);
}

std::uint32_t Device_Type_Of(std::uint16_t product, std::uint16_t bcd_device) {
  if (product == Product_FT2232H) return Type_FT2232H;
  if (product == Product_FT245) return bcd_device == Bcd_FT232R ? Type_FT232R : Type_FT232BM;
  return Type_Unknown;
}

std::vector<Chip_Entry> Chip_Entries(std::uint16_t product, std::string_view serial, std::string_view description) {
  if (!Two_Channels(product)) {
    return {{std::string(serial.substr(0, Max_Serial)), std::string(description.substr(0, Max_Description)),
             Chip_Interface::Only}};
  }
  return {
      {Suffixed(serial, Max_Serial, "A"), Suffixed(description, Max_Description, " A"), Chip_Interface::A},
      {Suffixed(serial, Max_Serial, "B"), Suffixed(description, Max_Description, " B"), Chip_Interface::B},
  };
}

std::optional<Chip_Interface> Interface_Of(std::uint16_t product, std::string_view chip_serial,
                                           std::string_view list_serial) {
  if (list_serial.empty()) return std::nullopt;
  // Matching against the entries as the list builds them strips the suffix
  // only where the list added one, and meets the same cut of a long serial.
  for (const Chip_Entry& e : Chip_Entries(product, chip_serial, {})) {
    if (e.Serial == list_serial) return e.Interface;
  }
  return std::nullopt;
}

Status Status_Of(Call call, int code) {
  if (code >= 0) return Status::Ok;
  switch (call) {
    case Call::List:
      if (code == -3) return Status::Insufficient_Resources;  // out of memory
      return Status::Io_Error;                                // the bus or a descriptor could not be read
    case Call::Open:
      switch (code) {
        case -6:   // the reset after claiming failed
        case -7:   // the baud rate could not be set
        case -9:   // descriptors or configuration unreadable
        case -10:
        case -12:
          return Status::Io_Error;
        default:  // -3 configuration, -4 open, -5 claim, -8 permissions, -11 kernel driver
          return Status::Device_Not_Opened;
      }
    case Call::Control:
      if (code == -1) return Status::Io_Error;            // the control request failed
      if (code == -2) return Status::Device_Not_Opened;   // no open device in the context
      return Status::Other_Error;
    case Call::Latency:
      if (code == -1) return Status::Invalid_Parameter;  // outside 1..255 ms
      if (code == -2) return Status::Io_Error;
      if (code == -3) return Status::Device_Not_Opened;
      return Status::Other_Error;
    case Call::Transfer:
      switch (code) {
        case -666: return Status::Device_Not_Opened;  // no open device in the context
        case LIBUSB_ERROR_NO_DEVICE: return Status::Device_Not_Found;  // unplugged
        case LIBUSB_ERROR_NO_MEM: return Status::Insufficient_Resources;
        case LIBUSB_ERROR_INVALID_PARAM: return Status::Invalid_Parameter;
        default: return Status::Io_Error;
      }
  }
  return Status::Other_Error;
}

Status Read_With_Deadline(std::deque<std::uint8_t>& queue, const Chip_Read& chip_read, const Now_Fn& now,
                          std::uint8_t* buffer, std::uint32_t n, std::uint32_t timeout_ms, std::uint32_t& read) {
  read = 0;
  if (n == 0) return Status::Ok;
  if (buffer == nullptr) return Status::Invalid_Parameter;
  const Clock::time_point deadline = now() + std::chrono::milliseconds(timeout_ms);
  const auto take = [&] {
    const auto k = static_cast<std::uint32_t>(std::min<std::size_t>(queue.size(), n - read));
    std::copy_n(queue.begin(), k, buffer + read);
    queue.erase(queue.begin(), queue.begin() + k);
    read += k;
  };
  take();
  bool asked_chip = false;
  while (read < n) {
    const Clock::time_point t = now();
    if (asked_chip && t >= deadline) break;
    const Status s = chip_read(queue, std::max(Ms_Left(t, deadline), Min_Read_Transfer_ms));
    asked_chip = true;
    take();
    if (s != Status::Ok) return s;
  }
  return Status::Ok;
}

Status Write_With_Deadline(const Chip_Write& chip_write, const Now_Fn& now, const std::uint8_t* buffer,
                           std::uint32_t n, std::uint32_t chunk, std::uint32_t timeout_ms, std::uint32_t& written) {
  written = 0;
  if (n == 0) return Status::Ok;
  if (buffer == nullptr) return Status::Invalid_Parameter;
  chunk = std::clamp<std::uint32_t>(chunk, 1, INT_MAX);
  const Clock::time_point deadline = now() + std::chrono::milliseconds(timeout_ms);
  bool tried = false;
  while (written < n) {
    const Clock::time_point t = now();
    if (tried && t >= deadline) return Status::Ok;  // the time-out: fewer bytes written
    const auto size = static_cast<int>(std::min(chunk, n - written));
    // libusb reads a time-out of 0 as "wait for ever".
    const int rc = chip_write(buffer + written, size, std::max(Ms_Left(t, deadline), 1));
    tried = true;
    if (rc < 0) return now() >= deadline ? Status::Ok : Status_Of(Call::Transfer, rc);
    written += static_cast<std::uint32_t>(std::min(rc, size));
  }
  return Status::Ok;
}

}  // namespace usb::libftdi
