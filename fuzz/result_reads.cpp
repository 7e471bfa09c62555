// The result reads over USB: the instrument is the emulated one, holding the
// input's bytes (quor_fuzz::TResult_Read_Input): results of any length in a
// RynC/RynD FIFO with any SX status, or any bytes behind a RynE's SPI lines
// with any level on its ready line, and optionally its DSP making results of
// its own. Three reads follow, each ended by a command after some seconds
// of waiting (the trigger wait has no other end).
//
// Beside the sanitizers (the result buffer is held to its exact size, so a
// write past it is seen), the target checks what the profile writer relies
// on: the buffer keeps its size, and a read returns -203, -6, or a count of
// results that fit the buffer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Fuzz_Support.h"
#include "engine/Commands.h"
#include "engine/Error_Codes.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Result_Block.h"
#include "instrument/FTDI_USB.h"
#include "instrument/Sharc_Results.h"
#include "platform/os/Clock.h"
#include "platform/os/Exceptions.h"
#include "support/instrument/Emulated_Instrument.h"

namespace {

using quor_fuzz::TResult_Read_Input;

constexpr std::int32_t Reads = 3;
constexpr std::int64_t Round_ns = 200'000'000;  // each processing of the messages
constexpr std::int32_t Patience_Rounds = 40;    // then the user posts a command (past every time-out)
constexpr std::int32_t Acqui_IQ_Nprf = 7;

void Check(bool ok) {
  if (!ok) std::abort();
}

// Outlives every input: the stopwatches and the emulator read it.
os::Virtual_Clock& Clock() {
  static os::Virtual_Clock clock;
  return clock;
}

void Set_Up_Q(const TResult_Read_Input& in) {
  Q.Ryn_Model = Q.Ryn_Model_Connected = quor_fuzz::Models[in.Model % std::size(quor_fuzz::Models)];
  const bool IQ = (in.Flags & TResult_Read_Input::Flag_IQ) != 0;
  Q.Measured_Data = IQ                                                       ? Meas_IQ_Acquisition
                    : (in.Flags & TResult_Read_Input::Flag_Sound_Speed) != 0 ? Meas_Sound_Speed
                                                                             : Meas_Velocity;
  Q.Sharc_Nbytes_To_Read = in.Sharc_Nbytes_To_Read;
  std::int64_t bytes = Result_Block::Tmp_Profile_Data_Bytes(in.Sharc_Nbytes_To_Read, IQ);
  if ((in.Flags & TResult_Read_Input::Flag_Small_Buffer) != 0)
    bytes = std::min<std::int64_t>(bytes, 2 * in.Sharc_Nbytes_To_Read + 100);
  Q.Tmp_Profile_Data.assign(static_cast<std::size_t>(bytes), 0);
  Q.Tmp_Profile_Data.shrink_to_fit();
  Q.Max_Profile_In_FiFo = in.Max_Profile_In_FiFo;
  Q.Acqui_IQ_Nprf = Acqui_IQ_Nprf;
  Q.Mpx_Nb_Used_Channels = in.Mpx_Nb_Used_Channels;
  if ((in.Flags & TResult_Read_Input::Flag_Simultaneous) != 0)
    Q.Mpx_Mode = (1 << 1) | (1 << 4) | (1 << 5) | (1 << 30);  // on, channels 1 and 2, simultaneous
  if ((in.Flags & TResult_Read_Input::Flag_Trigger_Wait) != 0) Q.Trigger_Mode = 2;
  Q.Prf_Periode_us = 1000;
  Q.Nstb = 2;
  Q.Nprf = 64;
  Q.Approx_TBP_us = 66'000;
}

void Check_Result(const TResult_Read_Input& in, std::int32_t r, bool emptied, std::size_t buffer) {
  Check(Q.Tmp_Profile_Data.size() == buffer);
  if (r == Err_DSP_TimeOut || r == Err_Interrupted) return;
  Check(r >= 0);
  const auto S = static_cast<std::int64_t>(in.Sharc_Nbytes_To_Read);
  if (in.Older()) {
    if (Q.Measured_Data == Meas_IQ_Acquisition) {
      Check(r == Acqui_IQ_Nprf);
      return;
    }
    const std::int64_t piece = in.Bytes_Pro_Transfert != 0 ? in.Bytes_Pro_Transfert : S;
    Check(r <= (emptied ? std::max<std::int32_t>(in.Max_Profile_In_FiFo, 1) : 1));
    Check(r * piece <= static_cast<std::int64_t>(buffer));
    return;
  }
  const std::int32_t channels = (in.Flags & TResult_Read_Input::Flag_Simultaneous) != 0
                                    ? std::clamp<std::int32_t>(in.Mpx_Nb_Used_Channels, 1, 10)
                                    : 1;
  Check(r % channels == 0 && r / channels <= 255);
  Check((r / channels) * S <= static_cast<std::int64_t>(buffer));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quor_fuzz::Input input;
  os::Set_Clock(&Clock());
  quor_fuzz::Reader reader(data, size);
  const TResult_Read_Input in = TResult_Read_Input::Read(reader);
  Set_Up_Q(in);

  quor_test::Emulated_Instrument emu(Clock());
  const quor_test::TEmu_Device& d = in.Older() ? emu.Add_RynC() : emu.Add_RynE();
  const std::string serial = d.Serial;
  FTDI_USB::Set_Driver(&emu);
  usb::Handle h = 0;
  Check(emu.Open_By_Serial(serial, h) == usb::Status::Ok);
  Q.USB_Handle = h;
  quor_test::TEmu_Device& device = *emu.Find(serial);
  if (in.Older()) {
    device.Board.Status_Other_Bits = in.Status_Or_Inputs;
    for (const auto& r : in.Results) device.Board.Results.push_back(r);
  } else {
    FTDI_USB::USB_FT2232_MPSSE_Mode(h);
    device.Mpsse.Low_Inputs = in.Status_Or_Inputs;
    device.Mpsse.Spi_In.assign(in.Spi.begin(), in.Spi.end());
  }
  if (in.Dsp_Data_Bytes != 0) {
    emu.Start_Results(serial, {.Older = in.Older(),
                               .Data_Bytes = {in.Dsp_Data_Bytes},
                               .IQ = (in.Flags & TResult_Read_Input::Flag_IQ) != 0,
                               .Status = in.Status_Or_Inputs,
                               .Period_ns = 5'000'000});
  }

  std::int32_t rounds = 0;
  Main_Window_Services().Process_Messages = [&rounds] {
    Clock().Advance_ns(Round_ns);
    if (++rounds >= Patience_Rounds) Q.Execution_Code = Cmd_Restart;
  };
  const std::size_t buffer = Q.Tmp_Profile_Data.size();
  for (std::int32_t k = 0; k < Reads; ++k) {
    rounds = 0;
    Q.Execution_Code = Cmd_None;
    bool clear = (in.Flags & TResult_Read_Input::Flag_Empty_FiFo) != 0;
    const bool emptied = clear;
    try {
      const std::int32_t r =
          in.Older() ? Sharc::Read_Result_ADSP21262(
                           in.Bytes_Pro_Transfert != 0 ? in.Bytes_Pro_Transfert : in.Sharc_Nbytes_To_Read, 255, clear)
                     : Sharc::Read_Result_ADSP21488();
      Check_Result(in, r, emptied, buffer);
    } catch (const Quor_Exception&) {
      // A short read or a driver failure: the main loop's to recover.
      Check(Q.Tmp_Profile_Data.size() == buffer);
    }
  }
  FTDI_USB::Set_Driver(nullptr);
  Q.USB_Handle = 0;
  return 0;
}
