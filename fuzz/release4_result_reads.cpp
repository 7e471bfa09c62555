// The previous release's result reads over its own USB link (FT245_cmd under
// the board's byte transport) and its IQ data block: the instrument is the
// emulated RynD holding the input's bytes (quor_fuzz::TResult_Read_Input, as
// for result_reads, always read as an older model): results of any length in
// its FIFO with any SX status, optionally its DSP making results of its own.
// Three reads follow, each ended by a command after some seconds of waiting;
// then an IQ record is built from the instrument and one in simulation, with
// a gate and emission count the input gives.
//
// Beside the sanitizers (the result buffer is held to its exact size), the
// target checks what the callers rely on: the buffer keeps its size, a read
// returns one of the reader's codes or a count that fits the buffer, and an
// IQ record is either whole (its frame and trailer) or not written past its
// values.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Fuzz_Support.h"
#include "engine/Board_Transport.h"
#include "engine/Commands.h"
#include "engine/Error_Codes.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Record_Bytes.h"
#include "engine/Result_Block.h"
#include "engine/Uti_Profile.h"
#include "platform/os/Clock.h"
#include "release4/FT245_cmd.h"
#include "release4/Get_IQ_Data.h"
#include "release4/Ryn4_Link.h"
#include "support/instrument/Emulated_Instrument.h"

namespace {

using quor_fuzz::TResult_Read_Input;
using Record_Bytes::Rd16;

constexpr std::int32_t Reads = 3;
constexpr std::int64_t Round_ns = 200'000'000;  // each processing of the messages
constexpr std::int32_t Patience_Rounds = 40;    // then the user posts a command
// The byte count a read asks is kept within the board's FIFO: the 16-bit
// field's whole range is result_reads' to cover, and a count this large
// only makes the board relay zeros.
constexpr std::uint16_t Largest_Count = 4096;

void Check(bool ok) {
  if (!ok) std::abort();
}

os::Virtual_Clock& Clock() {
  static os::Virtual_Clock clock;
  return clock;
}

void Set_Up_Q(const TResult_Read_Input& in) {
  Q.Ryn_Model = Q.Ryn_Model_Connected = Model_RynD;
  const bool IQ = (in.Flags & TResult_Read_Input::Flag_IQ) != 0;
  Q.Measured_Data = IQ ? Meas_IQ_Acquisition : Meas_Velocity;
  Q.Sharc_Nbytes_To_Read = in.Sharc_Nbytes_To_Read;
  Q.Nb_Gates = 1 + in.Max_Profile_In_FiFo % 32;
  Q.Nprf = 1 + in.Mpx_Nb_Used_Channels % 64;
  Q.Acqui_IQ_Nprf = Q.Nprf;
  const std::int64_t iq_bytes = std::int64_t{Q.Nb_Gates} * Q.Nprf * 4;
  std::int64_t bytes = std::max(Result_Block::Tmp_Profile_Data_Bytes(in.Sharc_Nbytes_To_Read, IQ),
                                Result_Block::Tmp_Profile_Data_Bytes(iq_bytes, true));
  if ((in.Flags & TResult_Read_Input::Flag_Small_Buffer) != 0)
    bytes = std::min<std::int64_t>(bytes, 2 * in.Sharc_Nbytes_To_Read + 100);
  Q.Tmp_Profile_Data.assign(static_cast<std::size_t>(bytes), 0);
  Q.Tmp_Profile_Data.shrink_to_fit();
  Q.Max_Profile_In_FiFo = in.Max_Profile_In_FiFo;
  if ((in.Flags & TResult_Read_Input::Flag_Trigger_Wait) != 0) Q.Trigger_Mode = 2;
  Q.Prf_Periode_us = std::max<std::int32_t>(std::min(in.Bytes_Pro_Transfert, Largest_Count), 1);
  Q.Prf_Periode_us_Dealiazed = in.Sharc_Nbytes_To_Read;
  Q.Aliasing_Ctrl_1 = in.Status_Or_Inputs;
  Q.Nstb = 2;
  Q.Current_Channel = 1 + in.Status_Or_Inputs % 10;
}

bool Reader_Code(std::int32_t r) {
  return r == Release4::Read_Driver_Failure || r == Release4::Read_Short || r == Err_Interrupted ||
         r == Err_DSP_TimeOut || r >= 0;
}

// An IQ record in a block of its own size: -1 (nothing written), 0 (values
// only, no trailer) or the data count with the whole frame.
void Check_IQ_Record() {
  const std::int64_t n = std::int64_t{Q.Nb_Gates} * Q.Nprf * 4;
  const std::int64_t L = n + 19;
  Q.Nbytes_By_Profile = static_cast<std::int32_t>(L);
  if (Uti::Allocate_memory(L + 1) != 0) return;
  std::memset(Q.Ptr_Mem_Pro_Base, 0xEE, static_cast<std::size_t>(L + 1));
  Q.No_Block = 1;
  Q.Block_Info[1].Start_Address = Q.Ptr_Mem_Pro_Base;
  Q.Block_Info[1].End_Address = Q.Ptr_Mem_Pro_Base + L - 1;
  const std::size_t buffer = Q.Tmp_Profile_Data.size();
  const std::int32_t r = Run_Applic::Get_IQ_Data();
  Check(Q.Tmp_Profile_Data.size() == buffer);
  Check(Q.Ptr_Mem_Pro_Base[L] == 0xEE);  // nothing past the record
  Check(r == -1 || r == 0 || r == n);
  if (r != n) return;
  const std::uint8_t* p = Q.Ptr_Mem_Pro_Base;
  Check(Rd16(p) == L && Rd16(p + 2) == n && p[4] == Result_Block::Data_Type_IQ);
  Check(Rd16(p + 5 + n) == 0 && Rd16(p + L - 2) == L && p[L - 3] == Q.Current_Channel);
  if (Q.Simul)
    for (std::int64_t i = 0; i < n; i += 2) {
      const auto v = static_cast<std::int16_t>(Rd16(p + 5 + i));
      Check(v >= -1000 && v <= 1000);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quor_fuzz::Input input;
  os::Set_Clock(&Clock());
  quor_fuzz::Reader reader(data, size);
  const TResult_Read_Input in = TResult_Read_Input::Read(reader);
  Set_Up_Q(in);

  quor_test::Emulated_Instrument emu(Clock());
  quor_test::TEmu_Device& device = emu.Add_RynD();
  const std::string serial = device.Serial;
  FT245_cmd::Reset_State();
  FT245_cmd::Set_Driver(&emu);
  Install_Board_Transport(&Release4::FT245_Transport());
  usb::Handle h = 0;
  Check(emu.Open_By_Serial(serial, h) == usb::Status::Ok);
  Q.USB_Handle = h;
  Check(FT245_cmd::USB_Set_Times_Out(FT245_cmd::Read_Timeout_ms, FT245_cmd::Write_Timeout_ms) == 0);
  device.Board.Status_Other_Bits = in.Status_Or_Inputs;
  for (const auto& r : in.Results) device.Board.Results.push_back(r);
  if (in.Dsp_Data_Bytes != 0) {
    emu.Start_Results(serial, {.Older = true,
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
  const std::int32_t count = in.Bytes_Pro_Transfert != 0 ? std::min(in.Bytes_Pro_Transfert, Largest_Count)
                                                         : in.Sharc_Nbytes_To_Read;
  for (std::int32_t k = 0; k < Reads; ++k) {
    rounds = 0;
    Q.Execution_Code = Cmd_None;
    bool clear = (in.Flags & TResult_Read_Input::Flag_Empty_FiFo) != 0;
    const std::int32_t r = Release4::Read_Result_ADSP21262(count, 255, clear);
    Check(Reader_Code(r));
    Check(Q.Tmp_Profile_Data.size() == buffer);
    if (r > 0 && Q.Measured_Data != Meas_IQ_Acquisition) Check(std::int64_t{r} * count <= static_cast<std::int64_t>(buffer));
  }

  // The IQ block, from the instrument, then in simulation.
  rounds = 0;
  Q.Execution_Code = Cmd_None;
  Q.Measured_Data = Meas_IQ_Acquisition;
  Q.Simul = false;
  Check_IQ_Record();
  Q.Execution_Code = Cmd_None;
  Q.Simul = true;
  Check_IQ_Record();

  FT245_cmd::Set_Driver(nullptr);
  FT245_cmd::Reset_State();
  Q.USB_Handle = 0;
  return 0;
}
