/*
 * Times Compare::Compute_Curve on a synthetic recording held in the shared state Q. Fill_Memory
 * has to run first, since it reserves the profile memory and enters in Q.Block_Info the blocks
 * that the slot from Mean_Slot selects. The library times the main loop; a separate steady clock
 * then times the copies and one further mean, from which the counters are made. The memory is
 * given back at the end.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "datafiles/Compare.h"
#include "engine/Quor_Data.h"
#include "engine/Uti_Profile.h"
#include "platform/os/Memory.h"

// The mean profile of the comparison over 100,000 velocity profiles of 1,000
// gates (1,019-byte records in 10 blocks of 10,000), beside a plain copy of
// the same bytes measured in the same run: "x_copy" is the mean's time over
// the copy's.
namespace {

constexpr int32_t Gates = 1000;
constexpr int32_t Record_Length = 2 + 3 + Gates + 2 + 12;
constexpr int64_t Profiles = 100000;
constexpr int64_t Block_Records = 10000;
constexpr int32_t Blocks = static_cast<int32_t>(Profiles / Block_Records);

void Fill_Memory() {
  if (Uti::Allocate_memory(Profiles * Record_Length) != 0) std::abort();
  uint8_t* p = Q.Ptr_Mem_Pro_Base;
  for (int64_t i = 0; i < Profiles; ++i) {
    // Block numbers start at 1: record 9,999 falls in block 1, record 10,000 in block 2.
    const int32_t b = static_cast<int32_t>(i / Block_Records) + 1;
    if (i % Block_Records == 0) {
      Q.Block_Info[b].Start_Address = p;
      Q.Block_Info[b].Nb_Profiles = static_cast<int32_t>(Block_Records);
    }
    const uint16_t L = Record_Length, n = Gates, Block = static_cast<uint16_t>(b);
    std::memcpy(p, &L, 2);
    std::memcpy(p + 2, &n, 2);
    p[4] = 0;  // coded velocity
    for (int32_t g = 0; g < Gates; ++g) p[5 + g] = static_cast<uint8_t>(i * 7 + g);
    std::memset(p + 5 + Gates, 0, Record_Length - 5 - Gates);
    std::memcpy(p + Record_Length - 8, &Block, 2);
    p[Record_Length - 3] = 1;
    std::memcpy(p + Record_Length - 2, &L, 2);
    p += Record_Length;
    // Moved on with each record, so it ends on the last byte of the block's last record, not one
    // past it.
    Q.Block_Info[b].End_Address = p - 1;
  }
  Q.Nb_Blocks_On_File = Blocks;
}

Compare::TCompPro Mean_Slot() {
  Compare::TCompPro s = Compare::Free_Slot();
  s.No_Channel = 1;
  s.From_Block = 1;
  s.To_Block = Blocks;
  s.From_Profile = 1;
  s.To_Profile = static_cast<int32_t>(Block_Records);
  s.From_Gate = 1;
  s.Multiply = 1;
  s.Data_Type = 0;
  return s;
}

void BM_Compare_Mean_Profile(benchmark::State& state) {
  Fill_Memory();
  Q.Nb_Gates = Gates;
  Q.Resolution_mm = 0.5;
  Q.Coded_Value_To_Velocity = 1.5;
  Q.CompPro_Mode = Compare::Mode_Screen;
  const int64_t Bytes = Profiles * Record_Length;
  auto s = std::make_unique<Compare::TCompPro>(Mean_Slot());
  for (auto _ : state) {
    if (Compare::Compute_Curve(*s, 1) != 0) std::abort();
    benchmark::DoNotOptimize(s->Y[Gates]);
  }
  // The copy of the same bytes, timed the same way.
  std::vector<uint8_t> To(static_cast<size_t>(Bytes));
  using Clock = std::chrono::steady_clock;
  const int Copies = 5;
  // This copy stays outside the clock, so the timed ones start with both buffers already touched.
  std::memcpy(To.data(), Q.Ptr_Mem_Pro_Base, static_cast<size_t>(Bytes));
  const auto t0 = Clock::now();
  for (int k = 0; k < Copies; ++k) {
    std::memcpy(To.data(), Q.Ptr_Mem_Pro_Base, static_cast<size_t>(Bytes));
    // Keeps the compiler from dropping copies whose result is not read.
    benchmark::ClobberMemory();
  }
  const double Copy_s = std::chrono::duration<double>(Clock::now() - t0).count() / Copies;
  // One mean more, timed the same way.
  const auto t1 = Clock::now();
  // The counters rest on this single run, not on the loop above, whose time the library keeps.
  Compare::Compute_Curve(*s, 1);
  const double Mean_One_s = std::chrono::duration<double>(Clock::now() - t1).count();
  state.counters["copy_ms"] = Copy_s * 1000;
  state.counters["mean_ms"] = Mean_One_s * 1000;
  state.counters["x_copy"] = Copy_s > 0 ? Mean_One_s / Copy_s : 0;
  state.SetBytesProcessed(state.iterations() * Bytes);
  // Ptr_Mem_Pro_Max is the last byte itself, hence the + 1 for the size.
  os::Release_Memory(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1);
  Q.Ptr_Mem_Pro_Base = Q.Ptr_Mem_Pro_Max = nullptr;
}
BENCHMARK(BM_Compare_Mean_Profile)->Unit(benchmark::kMillisecond);

}  // namespace
