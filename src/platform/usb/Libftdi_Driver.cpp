#include "platform/usb/Libftdi_Driver.h"

#include <ftdi.h>
#include <libusb.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <deque>
#include <map>

#include "platform/usb/Libftdi_Parts.h"

namespace usb {

using namespace libftdi;

namespace {

// libftdi's own default for both time-outs, in force until Set_Timeouts.
constexpr std::uint32_t Default_Timeout_ms = 5000;
// The receive queue stops taking from the chip beyond this; the chip then
// holds the rest back.
constexpr std::size_t Max_Queued = std::size_t{1} << 20;

struct Context_Free {
  void operator()(ftdi_context* c) const { ftdi_free(c); }
};
using Context_Ptr = std::unique_ptr<ftdi_context, Context_Free>;

struct List_Free {
  void operator()(ftdi_device_list* l) const { ftdi_list_free(&l); }
};
using List_Ptr = std::unique_ptr<ftdi_device_list, List_Free>;

// A time-out as libusb takes it: 0 there means "wait for ever".
int Libusb_ms(std::uint32_t ms) { return static_cast<int>(std::clamp<std::uint32_t>(ms, 1, INT_MAX)); }

// One candidate chip on the bus, its strings empty where it did not give them.
struct Found_Chip {
  libusb_device* Dev = nullptr;  // held by the device list it came from
  std::uint16_t Product = 0;
  std::uint16_t Bcd_Device = 0;
  std::string Serial;
  std::string Description;
};

std::string Read_String(libusb_device_handle* h, std::uint8_t index) {
  if (index == 0) return {};
  unsigned char buf[256] = {};
  const int n = libusb_get_string_descriptor_ascii(h, index, buf, sizeof buf - 1);
  if (n <= 0) return {};
  const auto* text = reinterpret_cast<const char*>(buf);
  return std::string(text, strnlen(text, static_cast<std::size_t>(n)));
}

// Opens the device just long enough to read its serial and description: it
// is neither claimed nor taken from its kernel driver. An unreadable string
// stays empty (no permission on the device, a chip without strings).
void Read_Strings(Found_Chip& chip, std::uint8_t i_serial, std::uint8_t i_product) {
  libusb_device_handle* h = nullptr;
  if (libusb_open(chip.Dev, &h) != 0 || h == nullptr) return;
  chip.Serial = Read_String(h, i_serial);
  chip.Description = Read_String(h, i_product);
  libusb_close(h);
}

// The candidate chips on the bus, in bus order. The device list keeps the
// devices alive for as long as the caller keeps it.
Status Scan(ftdi_context* ctx, List_Ptr& keep, std::vector<Found_Chip>& chips) {
  chips.clear();
  ftdi_device_list* raw = nullptr;
  // 0:0 lists libftdi's default FTDI products; the candidates are among them.
  const int rc = ftdi_usb_find_all(ctx, &raw, 0, 0);
  keep.reset(raw);
  if (rc < 0) return Status_Of(Call::List, rc);
  for (ftdi_device_list* d = raw; d != nullptr; d = d->next) {
    libusb_device_descriptor desc{};
    if (d->dev == nullptr || libusb_get_device_descriptor(d->dev, &desc) != 0) continue;
    if (!Is_Candidate(desc.idVendor, desc.idProduct)) continue;
    Found_Chip chip;
    chip.Dev = d->dev;
    chip.Product = desc.idProduct;
    chip.Bcd_Device = desc.bcdDevice;
    Read_Strings(chip, desc.iSerialNumber, desc.iProduct);
    chips.push_back(std::move(chip));
  }
  return Status::Ok;
}

ftdi_interface To_Ftdi(Chip_Interface i) {
  switch (i) {
    case Chip_Interface::A: return INTERFACE_A;
    case Chip_Interface::B: return INTERFACE_B;
    case Chip_Interface::Only: break;
  }
  return INTERFACE_ANY;
}

// An open interface with its receive queue.
struct Open_Device {
  Context_Ptr Ctx;
  std::deque<std::uint8_t> Queue;
  std::vector<std::uint8_t> Chunk;
  std::uint32_t Read_ms = Default_Timeout_ms;
  std::uint32_t Write_ms = Default_Timeout_ms;

  ~Open_Device() {
    if (Ctx) ftdi_usb_close(Ctx.get());
  }

  // One libftdi read of the current chunk size into the queue. The chip
  // answers every latency period, with or without data, so this returns
  // promptly; a transfer that times out all the same brought nothing.
  Status Read_Chip(std::deque<std::uint8_t>& queue, int transfer_ms) {
    unsigned int size = 0;
    if (ftdi_read_data_get_chunksize(Ctx.get(), &size) != 0 || size == 0) size = 4096;
    Chunk.resize(size);
    Ctx->usb_read_timeout = transfer_ms;
    const int got = ftdi_read_data(Ctx.get(), Chunk.data(), static_cast<int>(size));
    Ctx->usb_read_timeout = Libusb_ms(Read_ms);
    if (got == LIBUSB_ERROR_TIMEOUT) return Status::Ok;
    if (got < 0) return Status_Of(Call::Transfer, got);
    queue.insert(queue.end(), Chunk.begin(), Chunk.begin() + std::min<int>(got, static_cast<int>(size)));
    return Status::Ok;
  }

  int Write_Chip(const std::uint8_t* bytes, int size, int transfer_ms) {
    Ctx->usb_write_timeout = transfer_ms;
    const int rc = ftdi_write_data(Ctx.get(), bytes, size);
    Ctx->usb_write_timeout = Libusb_ms(Write_ms);
    return rc;
  }
};

}  // namespace

struct Libftdi_Driver::Impl {
  std::vector<Device_Info> List;
  std::map<Handle, std::unique_ptr<Open_Device>> Open;
  // Handles count up and are never given twice, so a stale handle can never
  // reach a device opened later.
  Handle Next_Handle = 1;

  Open_Device* Find(Handle h) {
    const auto it = Open.find(h);
    return it == Open.end() ? nullptr : it->second.get();
  }
};

Libftdi_Driver::Libftdi_Driver() : impl_(std::make_unique<Impl>()) {}
Libftdi_Driver::~Libftdi_Driver() = default;

Status Libftdi_Driver::Create_Device_Info_List(std::uint32_t& count) {
  count = 0;
  impl_->List.clear();
  // ftdi_new fails when libusb cannot start: no USB subsystem here.
  Context_Ptr ctx(ftdi_new());
  if (!ctx) return Status::Other_Error;
  List_Ptr keep;
  std::vector<Found_Chip> chips;
  if (const Status s = Scan(ctx.get(), keep, chips); s != Status::Ok) return s;
  for (const Found_Chip& chip : chips) {
    for (const Chip_Entry& e : Chip_Entries(chip.Product, chip.Serial, chip.Description)) {
      Device_Info info;
      info.Flags = 0;  // whether another process has it shows only when opening it
      info.Type = Device_Type_Of(chip.Product, chip.Bcd_Device);
      info.Id = std::uint32_t{Vendor_Ftdi} << 16 | chip.Product;
      info.Location = std::uint32_t{libusb_get_bus_number(chip.Dev)} << 8 | libusb_get_device_address(chip.Dev);
      info.Serial = e.Serial;
      info.Description = e.Description;
      impl_->List.push_back(std::move(info));
    }
  }
  count = static_cast<std::uint32_t>(impl_->List.size());
  return Status::Ok;
}

Status Libftdi_Driver::Get_Device_Info_List(std::vector<Device_Info>& list) {
  list = impl_->List;
  return Status::Ok;
}

Status Libftdi_Driver::Open_By_Serial(const std::string& serial, Handle& handle) {
  handle = 0;
  if (serial.empty()) return Status::Device_Not_Found;
  Context_Ptr ctx(ftdi_new());
  if (!ctx) return Status::Other_Error;
  // The chip is looked up afresh and matched against its list entries, not
  // through libftdi's open by serial: that one compares the whole serial (the
  // list may show it cut, and suffixed on the FT2232H), and gives up at the
  // first device of the same product it cannot open, even a foreign one.
  List_Ptr keep;
  std::vector<Found_Chip> chips;
  if (const Status s = Scan(ctx.get(), keep, chips); s != Status::Ok) return s;
  const Found_Chip* chip = nullptr;
  Chip_Interface which = Chip_Interface::Only;
  for (const Found_Chip& c : chips) {
    if (const auto i = Interface_Of(c.Product, c.Serial, serial)) {
      chip = &c;
      which = *i;
      break;
    }
  }
  if (chip == nullptr) return Status::Device_Not_Found;
  if (ftdi_set_interface(ctx.get(), To_Ftdi(which)) != 0) return Status::Other_Error;
  // libftdi's open always resets the chip (after claiming the interface); the
  // caller's own reset comes on top of it.
  if (const int rc = ftdi_usb_open_dev(ctx.get(), chip->Dev); rc != 0) return Status_Of(Call::Open, rc);

  auto dev = std::make_unique<Open_Device>();
  dev->Ctx = std::move(ctx);
  dev->Ctx->usb_read_timeout = Libusb_ms(dev->Read_ms);
  dev->Ctx->usb_write_timeout = Libusb_ms(dev->Write_ms);
  handle = impl_->Next_Handle++;
  impl_->Open.emplace(handle, std::move(dev));
  return Status::Ok;
}

Status Libftdi_Driver::Close(Handle handle) {
  const auto it = impl_->Open.find(handle);
  if (it == impl_->Open.end()) return Status::Invalid_Handle;
  // Releasing an unplugged device fails, yet it is closed all the same: that
  // is no failure for the caller, who closes it to look for it again.
  impl_->Open.erase(it);
  return Status::Ok;
}

Status Libftdi_Driver::Reset_Device(Handle handle) {
  Open_Device* d = impl_->Find(handle);
  if (d == nullptr) return Status::Invalid_Handle;
  // What the chip sent before its reset is no longer wanted.
  d->Queue.clear();
  return Status_Of(Call::Control, ftdi_usb_reset(d->Ctx.get()));
}

Status Libftdi_Driver::Reset_Port(Handle handle) {
  Open_Device* d = impl_->Find(handle);
  if (d == nullptr) return Status::Invalid_Handle;
  d->Queue.clear();
  if (d->Ctx->usb_dev == nullptr) return Status::Device_Not_Opened;
  // A device that must enumerate again after the reset answers "not found":
  // its handle is then of no more use, which the caller learns here.
  return Status_Of(Call::Transfer, libusb_reset_device(d->Ctx->usb_dev));
}

Status Libftdi_Driver::Set_Timeouts(Handle handle, std::uint32_t read_ms, std::uint32_t write_ms) {
  Open_Device* d = impl_->Find(handle);
  if (d == nullptr) return Status::Invalid_Handle;
  d->Read_ms = read_ms;
  d->Write_ms = write_ms;
  // libftdi's control requests use these too.
  d->Ctx->usb_read_timeout = Libusb_ms(read_ms);
  d->Ctx->usb_write_timeout = Libusb_ms(write_ms);
  return Status::Ok;
}

Status Libftdi_Driver::Set_Latency_Timer(Handle handle, std::uint8_t ms) {
  Open_Device* d = impl_->Find(handle);
  if (d == nullptr) return Status::Invalid_Handle;
  return Status_Of(Call::Latency, ftdi_set_latency_timer(d->Ctx.get(), ms));
}

Status Libftdi_Driver::Set_Bit_Mode(Handle handle, std::uint8_t mask, std::uint8_t mode) {
  Open_Device* d = impl_->Find(handle);
  if (d == nullptr) return Status::Invalid_Handle;
  return Status_Of(Call::Control, ftdi_set_bitmode(d->Ctx.get(), mask, mode));
}

Status Libftdi_Driver::Set_Reset_Pipe_Retry_Count(Handle handle, std::uint32_t) {
  // libusb keeps no such retry count: a stalled pipe is a failed transfer
  // here. Nothing to set.
  return impl_->Find(handle) == nullptr ? Status::Invalid_Handle : Status::Ok;
}

Status Libftdi_Driver::Purge(Handle handle, std::uint32_t mask) {
  Open_Device* d = impl_->Find(handle);
  if (d == nullptr) return Status::Invalid_Handle;
  if ((mask & ~(Purge_Rx | Purge_Tx)) != 0) return Status::Invalid_Parameter;
  // ftdi_tciflush empties what the chip holds for the host (and libftdi's
  // read buffer), ftdi_tcoflush what it holds for the device side. The
  // deprecated ftdi_usb_purge_rx_buffer / ftdi_usb_purge_tx_buffer name the
  // chip's view and so mean the opposite of their names: not used here.
  if ((mask & Purge_Rx) != 0) {
    d->Queue.clear();
    if (const Status s = Status_Of(Call::Control, ftdi_tciflush(d->Ctx.get())); s != Status::Ok) return s;
  }
  if ((mask & Purge_Tx) != 0) return Status_Of(Call::Control, ftdi_tcoflush(d->Ctx.get()));
  return Status::Ok;
}

Status Libftdi_Driver::Get_Queue_Status(Handle handle, std::uint32_t& bytes) {
  bytes = 0;
  Open_Device* d = impl_->Find(handle);
  if (d == nullptr) return Status::Invalid_Handle;
  Status s = Status::Ok;
  if (d->Queue.size() < Max_Queued) s = d->Read_Chip(d->Queue, Min_Read_Transfer_ms);
  bytes = static_cast<std::uint32_t>(std::min<std::size_t>(d->Queue.size(), UINT32_MAX));
  return s;
}

Status Libftdi_Driver::Read(Handle handle, void* buffer, std::uint32_t n, std::uint32_t& read) {
  read = 0;
  Open_Device* d = impl_->Find(handle);
  if (d == nullptr) return Status::Invalid_Handle;
  return Read_With_Deadline(
      d->Queue, [d](std::deque<std::uint8_t>& q, int transfer_ms) { return d->Read_Chip(q, transfer_ms); },
      Clock::now, static_cast<std::uint8_t*>(buffer), n, d->Read_ms, read);
}

Status Libftdi_Driver::Write(Handle handle, const void* buffer, std::uint32_t n, std::uint32_t& written) {
  written = 0;
  Open_Device* d = impl_->Find(handle);
  if (d == nullptr) return Status::Invalid_Handle;
  unsigned int chunk = 0;
  if (ftdi_write_data_get_chunksize(d->Ctx.get(), &chunk) != 0 || chunk == 0) chunk = 4096;
  return Write_With_Deadline(
      [d](const std::uint8_t* bytes, int size, int transfer_ms) { return d->Write_Chip(bytes, size, transfer_ms); },
      Clock::now, static_cast<const std::uint8_t*>(buffer), n, chunk, d->Write_ms, written);
}

}  // namespace usb
