// The strings of the USB devices as the previous release's link reads them
// (its family word "RYN" in the description): the input is a device list and
// the choice panel's answer (quor_fuzz::TDevice_List_Input), as for
// device_strings. Each device's strings are read on their own, then the
// connection runs over the whole list with devices that accept every call,
// and the recovery reopens the device it chose.
//
// Beside the sanitizers, the target checks what the rest of the program
// relies on: an instrument read is a RynC or RynD, its board serial two
// letters or digits, and the configuration file's name carries no path.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Fuzz_Support.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "platform/usb/Ftdi_Driver.h"
#include "release4/FT245_cmd.h"
#include "release4/Ryn4_Link.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool File_Name_Safe(const std::string& name) {
  return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
         name.find('\0') == std::string::npos && name.find("..") == std::string::npos;
}

bool Alnum(const std::string& t) {
  return std::all_of(t.begin(), t.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

void Check_Reading(const FT245_cmd::TDevice_Reading& r, const std::string& Serial, const std::string& Description) {
  using K = FT245_cmd::TDevice_Reading;
  Check((r.Kind == K::Unusable) == !r.Problem.empty());
  if (r.Kind == K::Not_Instrument) {
    Check(Description.size() < 3 || std::toupper(static_cast<unsigned char>(Description[0])) != 'R' ||
          std::toupper(static_cast<unsigned char>(Description[1])) != 'Y' ||
          std::toupper(static_cast<unsigned char>(Description[2])) != 'N');
    return;
  }
  if (r.Kind != K::Instrument) return;
  Check(r.Serial == Serial);
  Check(r.Model_Code == Model_RynC || r.Model_Code == Model_RynD);
  Check(r.Model_Text.size() == 7 && r.Model_Text.substr(3) == std::to_string(r.Model_Code));
  Check(r.Board_SN.size() == 2 && Alnum(r.Board_SN));
  Check(File_Name_Safe(FT245_cmd::Cfg_File_Name(r.Board_SN)));
  Check(FT245_cmd::Button_Caption(r) == r.Model_Text + " - " + r.Board_SN);
}

// Devices that accept every call and send nothing.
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
  usb::Status Close(usb::Handle handle) override {
    const usb::Status s = Known(handle);
    open_ = 0;
    return s;
  }
  usb::Status Reset_Device(usb::Handle handle) override { return Known(handle); }
  usb::Status Reset_Port(usb::Handle handle) override { return Known(handle); }
  usb::Status Set_Timeouts(usb::Handle handle, std::uint32_t, std::uint32_t) override { return Known(handle); }
  usb::Status Set_Latency_Timer(usb::Handle handle, std::uint8_t) override { return Known(handle); }
  usb::Status Set_Bit_Mode(usb::Handle handle, std::uint8_t, std::uint8_t) override { return Known(handle); }
  usb::Status Set_Reset_Pipe_Retry_Count(usb::Handle handle, std::uint32_t) override { return Known(handle); }
  usb::Status Purge(usb::Handle handle, std::uint32_t) override { return Known(handle); }
  usb::Status Get_Queue_Status(usb::Handle handle, std::uint32_t& bytes) override {
    bytes = 0;
    return Known(handle);
  }
  usb::Status Read(usb::Handle handle, void*, std::uint32_t, std::uint32_t& read) override {
    read = 0;
    return Known(handle);
  }
  usb::Status Write(usb::Handle handle, const void*, std::uint32_t n, std::uint32_t& written) override {
    written = n;
    return Known(handle);
  }

 private:
  usb::Status Known(usb::Handle handle) const {
    return handle != 0 && handle == open_ ? usb::Status::Ok : usb::Status::Invalid_Handle;
  }
  std::vector<usb::Device_Info> list_;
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
    Check_Reading(FT245_cmd::Read_Device(info), d.Serial, d.Description);
  }

  TAccepting_Bus bus(in);
  FT245_cmd::Reset_State();
  const std::uint8_t choice = in.Choice;
  Main_Window_Services().Open_Panel = [choice](const std::string&) {
    Q.Exit_Panel = choice;
    return static_cast<std::int32_t>(choice);
  };
  // Every call succeeds here, so the link never fails and raises nothing.
  TRyn4_Link link(nullptr, &bus);
  const std::int32_t r = link.USB_RYN_Connection();
  Check(r == 0 || r == 1);
  if (r == 1) {
    Check(Q.USB_Handle != 0);
    Check(Q.Ryn_Model == Model_RynC || Q.Ryn_Model == Model_RynD);
    Check(Q.Ryn_Info_SN.size() == 2 && Alnum(Q.Ryn_Info_SN));
    Check(File_Name_Safe(Q.Quor_Cfg_File_Name) && File_Name_Safe(Q.Quor_Bin_File_Name));
    std::uint8_t buf[16];
    Check(FT245_cmd::USB_Read(buf, sizeof buf, 250) == 0);
    Check(link.USB_Close_And_Reopen() == 0 && Q.USB_Handle != 0);
    Check(FT245_cmd::USB_Close() == 0 && Q.USB_Handle == 0);
  }
  FT245_cmd::Set_Driver(nullptr);
  FT245_cmd::Reset_State();
  return 0;
}
