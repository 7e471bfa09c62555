#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/Quor_Data.h"
#include "engine/Result_Block.h"
#include "engine/Run_Applic.h"
#include "engine/Run_Applic_Curves.h"
#include "engine/Services.h"
#include "engine/Uti_Profile.h"
#include "instrument/Sharc.h"
#include "platform/os/Memory.h"

// Raw result -> stored record for a 1000-gate velocity profile, against
// copying the same bytes: the writer must stay close to a plain copy, since
// it runs for every profile of every mode.
namespace {

constexpr int32_t Gates = 1000;
constexpr int32_t Ring_Records = 1000;

// Hands out the same raw result at every read, as a paced instrument would.
class Ready_Result final : public Result_Block::TResult_Reader {
 public:
  int32_t Read_Result_ADSP21262(int32_t, int32_t, bool&) override { return 1; }
  int32_t Read_Result_ADSP21488() override { return 1; }
};

void Set_Up(Ready_Result& reader) {
  Reset_Quor_Data();
  Q.Ryn_Model = Model_RynE;
  Q.Measured_Data = Meas_Velocity;
  Q.Nb_Gates = Gates;
  Q.Current_Channel = 1;
  Q.Nbytes_By_Profile = Uti::Fixe_Nb_Bytes_By_Profile();
  Uti::Allocate_memory(static_cast<int64_t>(Q.Nbytes_By_Profile) * Ring_Records);
  Q.Block_Info[1] = {Q.Ptr_Mem_Pro_Base, 1, Q.Ptr_Mem_Pro_Max, 0, 0, 0.0};
  Q.No_Block = 1;
  Q.No_Profile = 1;
  Q.No_Profile_In_Block = 1;
  Q.Ptr_Mem_Pro = Q.Ptr_Mem_Pro_Base;
  uint8_t* p = Q.Tmp_Profile_Data.data();
  for (int32_t j = 0; j < Gates; ++j) *p++ = static_cast<uint8_t>(j);
  bool pad = false;
  Sharc::Write_Result_End(p, Gates, 1234, 0, Q.Ryn_Model, pad);
  Result_Block::Install_Instrument_Reader(&reader);
  // The record as written: its decoding is measured by the curve benchmarks.
  Run_Applic::Set_Decoder_Hook([](uint8_t*) {});
}

void Tear_Down() {
  Reset_All_Services();
  os::Release_Memory(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1);
  Reset_Quor_Data();
}

void BM_Raw_Result_To_Record(benchmark::State& state) {
  Ready_Result reader;
  Set_Up(reader);
  for (auto _ : state) {
    benchmark::DoNotOptimize(Run_Applic::Get_Data_Profile());
    Uti::Point_To_Next_Profile_In_Block(Q.Ptr_Mem_Pro, 1);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * Q.Nbytes_By_Profile);
  Tear_Down();
}
BENCHMARK(BM_Raw_Result_To_Record);

// The reference: the record's bytes copied into the same ring.
void BM_Memcpy_Record(benchmark::State& state) {
  Ready_Result reader;
  Set_Up(reader);
  const int64_t L = Q.Nbytes_By_Profile;
  int64_t slot = 0;
  for (auto _ : state) {
    std::memcpy(Q.Ptr_Mem_Pro_Base + slot * L, Q.Tmp_Profile_Data.data(), static_cast<size_t>(L));
    benchmark::ClobberMemory();
    slot = slot + 1 == Ring_Records ? 0 : slot + 1;
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * L);
  Tear_Down();
}
BENCHMARK(BM_Memcpy_Record);

}  // namespace
