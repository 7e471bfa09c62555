// The strings of the USB devices (serial numbers and descriptions, as the
// driver lists them): the input is a device list and the choice panel's
// answer (quor_fuzz::TDevice_List_Input). Each device's strings are read on
// their own, then the connection runs over the whole list with devices that
// accept every call (an FT2232H's MPSSE engine answers its check), and the
// recovery reopens the device it chose.
//
// Beside the sanitizers, the target checks what the rest of the program
// relies on: an instrument read is one of the three models with a numeric
// board serial, and the names of the files beside the program carry no
// path separator.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "Fuzz_Support.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "instrument/FTDI_USB.h"
#include "platform/usb/Ftdi_Driver.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool Digits(const std::string& t) {
  return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool File_Name_Safe(const std::string& name) {
  return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
         name.find('\0') == std::string::npos && name.find("..") == std::string::npos;
}

void Check_Identity(const FTDI_USB::TInstrument_Identity& id, const std::string& Serial) {
  Check(id.Serial == Serial);
  Check(id.Model_Code == Model_RynC || id.Model_Code == Model_RynD || id.Model_Code == Model_RynE);
  Check(id.Ryn_Model_String.size() == 7 && id.Ryn_Model_String.substr(3) == std::to_string(id.Model_Code));
  Check(Digits(id.Board_SN) && id.Board_SN.size() == (id.Model_Code == Model_RynE ? 3u : 2u));
  Check(id.RynE_Calib_Factor >= -1 && id.RynE_Calib_Factor <= 9999);
  Check(id.Model_Code == Model_RynE || id.RynE_Calib_Factor == 0);
}

// Devices that accept every call; an MPSSE engine answers its bad-opcode
// check (0xFA, then the opcode).
class TAccepting_Bus final : public usb::Ftdi_Driver {
 public:
  explicit TAccepting_Bus(const quor_fuzz::TDevice_List_Input& In) {
    for (const auto& d : In.Devices) {
      usb::Device_Info i;
      i.Flags = d.Flags;
      i.Serial = d.Serial;
      i.Description = d.Description;
      list_.push_back(i);
    }
  }
  usb::Status Create_Device_Info_List(std::uint32_t& count) override {
    count = static_cast<std::uint32_t>(list_.size());
    return usb::Status::Ok;
  }
  usb::Status Get_Device_Info_List(std::vector<usb::Device_Info>& list) override {
    list = list_;
    return usb::Status::Ok;
  }
  usb::Status Open_By_Serial(const std::string& serial, usb::Handle& handle) override {
    for (std::size_t i = 0; i < list_.size(); ++i) {
      if (list_[i].Serial != serial) continue;
      handle = i + 1;
      open_ = handle;
      return usb::Status::Ok;
    }
    return usb::Status::Device_Not_Found;
  }
  usb::Status Close(usb::Handle handle) override { return Known(handle); }
  usb::Status Reset_Device(usb::Handle handle) override { return Known(handle); }
  usb::Status Reset_Port(usb::Handle handle) override { return Known(handle); }
  usb::Status Set_Timeouts(usb::Handle handle, std::uint32_t, std::uint32_t) override { return Known(handle); }
  usb::Status Set_Latency_Timer(usb::Handle handle, std::uint8_t) override { return Known(handle); }
  usb::Status Set_Bit_Mode(usb::Handle handle, std::uint8_t, std::uint8_t) override { return Known(handle); }
  usb::Status Set_Reset_Pipe_Retry_Count(usb::Handle handle, std::uint32_t) override { return Known(handle); }
  usb::Status Purge(usb::Handle handle, std::uint32_t) override {
    rx_.clear();
    return Known(handle);
  }
  usb::Status Get_Queue_Status(usb::Handle handle, std::uint32_t& bytes) override {
    bytes = static_cast<std::uint32_t>(rx_.size());
    return Known(handle);
  }
  usb::Status Read(usb::Handle handle, void* buffer, std::uint32_t n, std::uint32_t& read) override {
    read = 0;
    auto* out = static_cast<std::uint8_t*>(buffer);
    while (read < n && !rx_.empty()) {
      out[read++] = rx_.front();
      rx_.pop_front();
    }
    return Known(handle);
  }
  usb::Status Write(usb::Handle handle, const void* buffer, std::uint32_t n, std::uint32_t& written) override {
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    if (n == 1 && in[0] == 0xAB) rx_.insert(rx_.end(), {0xFA, 0xAB});
    written = n;
    return Known(handle);
  }

 private:
  usb::Status Known(usb::Handle handle) const {
    return handle != 0 && handle == open_ ? usb::Status::Ok : usb::Status::Invalid_Handle;
  }
  std::vector<usb::Device_Info> list_;
  std::deque<std::uint8_t> rx_;
  usb::Handle open_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quor_fuzz::Input input;
  quor_fuzz::Reader reader(data, size);
  const auto in = quor_fuzz::TDevice_List_Input::Read(reader);

  for (const auto& d : in.Devices) {
    usb::Device_Info info;
    info.Flags = d.Flags;
    info.Serial = d.Serial;
    info.Description = d.Description;
    const auto r = FTDI_USB::Parse_Instrument(info);
    Check((r.Kind == FTDI_USB::TDevice_Reading::Unusable) == !r.Problem.empty());
    if (r.Kind == FTDI_USB::TDevice_Reading::Instrument) Check_Identity(r.Identity, d.Serial);
  }

  TAccepting_Bus bus(in);
  FTDI_USB::Reset_State();
  FTDI_USB::Set_Driver(&bus);
  const std::uint8_t choice = in.Choice;
  Main_Window_Services().Open_Panel = [choice](const std::string&) {
    Q.Exit_Panel = choice;
    return static_cast<std::int32_t>(choice);
  };
  // Every call succeeds here, so no exception may come out.
  if (FTDI_USB::USB_RYN_Connection() == 1) {
    Check(Q.USB_Handle != 0);
    Check(Q.Ryn_Model == Model_RynC || Q.Ryn_Model == Model_RynD || Q.Ryn_Model == Model_RynE);
    Check(Digits(Q.Ryn_Info_SN));
    Check(File_Name_Safe(Q.Quor_Cfg_File_Name) && File_Name_Safe(Q.Quor_Bin_File_Name));
    Check(FTDI_USB::USB_Close_And_Reopen() == 0 && Q.USB_Handle != 0);
  }
  FTDI_USB::Set_Driver(nullptr);
  FTDI_USB::Reset_State();
  return 0;
}
