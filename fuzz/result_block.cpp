// The DSP's raw results as the instrument sends them over USB. The input
// starts with the set-up (quor_fuzz::TResult_Setup: model, measurement mode
// among the known ones, gate count, de-aliasing word, multiplexer word,
// sound-speed function, TGC mode, trigger word); the program derives the parameters
// and restarts the instrument (a link whose device calls do nothing), then
// reads a few times. Each read hands over what the rest of the input holds
// as one transfer: a count byte (the results announced), a u16 length, and
// that many bytes of results. The profile writer makes records of them,
// which are decoded, then decoded again as a replay of the memory does.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "Fuzz_Support.h"
#include "engine/Bit_Words.h"
#include "engine/Info.h"
#include "engine/Instrument_Link.h"
#include "engine/Quor_Data.h"
#include "engine/Run_Applic.h"
#include "engine/Run_Applic_Curves.h"
#include "engine/Ryn_Init.h"
#include "engine/Ryn_Init_Restart.h"
#include "engine/run_applic_uti.h"
#include "platform/os/Exceptions.h"

namespace {

constexpr std::int32_t Reads = 4;

// The instrument: every device call succeeds and does nothing; each result
// read takes the next transfer of the input.
class TFuzz_Instrument final : public TInstrument_Link {
 public:
  explicit TFuzz_Instrument(quor_fuzz::Reader& In) : In_(In) {}

  void USB_Set_Times_Out(int32_t, int32_t) override {}
  void USB_Purge_Input_Buffer() override {}
  void USB_Close() override {}
  int32_t USB_Close_And_Reopen() override { return 0; }
  uint8_t Read_SX_Version() override { return 0x45; }
  void Reset_Proc_Board() override {}
  TPld_Signature_2032E Read_Lattice_Signature() override { return {}; }
  void Fill_RAM_TGC_All_Channels() override {}
  void Fill_RAM_TGC(int32_t) override {}
  void Program_Exec_Reg() override {}
  void Program_Status_Reg() override {}
  void Ini_Analog_RynC() override {}
  void Ini_Analog_RynE() override {}
  void Run_Sharc_Fdop() override {}
  void Run_Sharc_Sound_Speed() override {}
  void Run_Sharc_Gate_FFT() override {}
  void Run_Sharc_Fdop_MD() override {}
  int32_t Read_Result_ADSP21262(int32_t, int32_t, bool& Clear_FiFo_Flg) override {
    Clear_FiFo_Flg = true;
    return Transfer();
  }
  int32_t Read_Result_ADSP21488() override { return Transfer(); }

 private:
  int32_t Transfer() {
    const int32_t count = In_.Byte();
    const std::size_t length = In_.Word();
    const std::span<const std::uint8_t> bytes = In_.Take(std::min(length, Q.Tmp_Profile_Data.size()));
    std::memcpy(Q.Tmp_Profile_Data.data(), bytes.data(), bytes.size());
    return count;
  }
  quor_fuzz::Reader& In_;
};

// The restart of the set-up, with the multiplexer's run when it is on (the
// multiplexer panel checks the channels first); false when the program
// would not acquire.
bool Restart() {
  try {
    Ryn_Init::Update_And_Restart();
  } catch (const QUOR_Memory_Error&) {
    return false;
  }
  if (!Bit_Words::Mpx_On(Q.Mpx_Mode)) return true;
  const int32_t first = Info::Check_If_Mpx_Run_Allowed();
  if (first < 0) return false;
  Q.Current_Channel = first;
  return Ryn_Init::Mpx_Quor_Update(1) >= 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quor_fuzz::Input input;
  quor_fuzz::Reader in(data, size);
  TFuzz_Instrument instrument(in);
  Install_Instrument_Link(&instrument);
  Q.Simul = false;
  quor_fuzz::TResult_Setup::Read(in).Apply();
  if (!Restart()) return 0;

  for (std::int32_t k = 0; k < Reads; ++k) {
    const std::int32_t n = Run_Applic::Get_Data_Profile();
    if (n < 0) break;  // the profile loop stops on a read error
    if (n == 0) continue;
    Run_Applic::Fill_Quor_Curve(Q.Ptr_Mem_Pro);
    if (run_applic_uti::Next_profile_And_Action() != 0) break;
  }
  return 0;
}
