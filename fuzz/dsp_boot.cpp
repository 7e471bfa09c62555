// The DSP boot of a firmware image: the input is a byte that picks the model,
// a byte that picks the current channel, then the image file. Once the
// start-up has read it (and, for the older models, built the safe-locked
// frame), the DDS program and every measurement program are booted with the
// tables of the factory set-up into a USB device that takes every byte and
// acknowledges every command.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "Fuzz_Support.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "engine/Ryn_Init.h"
#include "engine/Ryn_Init_Restart.h"
#include "instrument/FTDI_USB.h"
#include "instrument/Sharc.h"
#include "platform/usb/Ftdi_Driver.h"

namespace {

class Sink_Driver final : public usb::Ftdi_Driver {
 public:
  usb::Status Create_Device_Info_List(std::uint32_t& count) override {
    count = 0;
    return usb::Status::Ok;
  }
  usb::Status Get_Device_Info_List(std::vector<usb::Device_Info>& list) override {
    list.clear();
    return usb::Status::Ok;
  }
  usb::Status Open_By_Serial(const std::string&, usb::Handle&) override { return usb::Status::Device_Not_Found; }
  usb::Status Close(usb::Handle) override { return usb::Status::Ok; }
  usb::Status Reset_Device(usb::Handle) override { return usb::Status::Ok; }
  usb::Status Reset_Port(usb::Handle) override { return usb::Status::Ok; }
  usb::Status Set_Timeouts(usb::Handle, std::uint32_t, std::uint32_t) override { return usb::Status::Ok; }
  usb::Status Set_Latency_Timer(usb::Handle, std::uint8_t) override { return usb::Status::Ok; }
  usb::Status Set_Bit_Mode(usb::Handle, std::uint8_t, std::uint8_t) override { return usb::Status::Ok; }
  usb::Status Set_Reset_Pipe_Retry_Count(usb::Handle, std::uint32_t) override { return usb::Status::Ok; }
  usb::Status Purge(usb::Handle, std::uint32_t) override { return usb::Status::Ok; }
  usb::Status Get_Queue_Status(usb::Handle, std::uint32_t& bytes) override {
    bytes = 0;
    return usb::Status::Ok;
  }
  // Every reply byte is an ack.
  usb::Status Read(usb::Handle, void* buffer, std::uint32_t n, std::uint32_t& read) override {
    std::fill_n(static_cast<std::uint8_t*>(buffer), n, std::uint8_t{1});
    read = n;
    return usb::Status::Ok;
  }
  usb::Status Write(usb::Handle, const void*, std::uint32_t n, std::uint32_t& written) override {
    written = n;
    return usb::Status::Ok;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quor_fuzz::Input input;
  quor_fuzz::Reader in(data, size);
  Q.Ryn_Model = Q.Ryn_Model_Connected = quor_fuzz::Models[in.Choice(std::size(quor_fuzz::Models))];
  const std::int32_t channel = static_cast<std::int32_t>(in.Choice(12));  // 0 and 11 lie outside
  Q.Quor_Bin_File_Name = Q.Ryn_Model < Model_RynE ? "QUOR21262_6073.BIN" : "QUOR21488_6073.BIN";
  quor_fuzz::Write_File(Q.Quor_Bin_File_Name, in.Rest());
  if (Ryn_Init::Read_Bin_File() != 0) return 0;

  Parameter::Read_Default_Parameters_Fct();
  Ryn_Init::Set_Freq_AD();
  for (std::int32_t c = 1; c <= Nb_Channels; ++c)
    Parameter::Write_Para_Fct({Q.Channels_Para_Fct.data(), Q.Channels_Para_Fct.size()}, c);
  Q.Current_Channel = channel;

  Sink_Driver sink;
  FTDI_USB::Set_Driver(&sink);
  Q.USB_Handle = 1;
  Q.Simul = false;
  if (Q.Ryn_Model < Model_RynE) {
    Ryn_Init::Prepare_USB_Buffer_Locked_Pg();
    Sharc::Run_Sharc_Fixe_DDS(16'000'000);
  }
  Sharc::Run_Sharc_Fdop();
  Sharc::Run_Sharc_Gate_FFT();
  Sharc::Run_Sharc_Fdop_MD();
  Sharc::Run_Sharc_Sound_Speed();
  FTDI_USB::Set_Driver(nullptr);
  Q.USB_Handle = 0;
  return 0;
}
