#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/Filters.h"
#include "engine/Quor_Data.h"
#include "engine/Record_Bytes.h"
#include "engine/Result_Block.h"
#include "engine/Run_Applic_Curves.h"

// One 1000-gate velocity profile with its second-PRF reference: decoding,
// two-PRF de-aliasing, the calibrated sub-block, and the time filters over
// 8 profiles (the reference filtered by a running median, the measured and
// corrected curves by a moving average or a running median). Reported per
// profile; the aim is under 10 us.
namespace {

using namespace Result_Block;

constexpr int32_t Gates = 1000;
constexpr int32_t Length = 8;
constexpr int32_t Records = 16;

std::vector<uint8_t> Make_Record(uint32_t Seed) {
  const int32_t sizes[] = {Gates, Gates, 2 * Gates};
  const uint8_t types[] = {Data_Type_Velocity, Data_Type_Aliasing_Refer, Data_Type_Velocity_mm_s};
  std::vector<uint8_t> r(2 + 3 * Sub_Block_Header + 4 * Gates + 2 + Trailer_Bytes, 0);
  size_t p = 2;
  for (int k = 0; k < 3; ++k) {
    Record_Bytes::Wr16(&r[p], static_cast<uint16_t>(sizes[k]));
    r[p + 2] = types[k];
    p += Sub_Block_Header;
    for (int32_t i = 0; i < sizes[k]; ++i) {
      Seed = Seed * 1103515245u + 12345u;
      r[p++] = static_cast<uint8_t>(Seed >> 16);
    }
  }
  Record_Bytes::Wr16(r.data(), static_cast<uint16_t>(r.size()));
  return r;
}

void Set_Up(int32_t Filter, bool Reference_Median) {
  Reset_Quor_Data();
  Filters::Remove_MA_MED_Filters();
  Q.Measured_Data = Meas_Velocity;
  Q.Nb_Gates = Gates;
  Q.Current_Channel = 1;
  Q.First_Quor_Curve[1] = 1;
  Q.Coded_Value_To_Velocity = 10;
  Q.Coded_Value_To_Velocity_Dealiazed = 8;
  // Two-PRF de-aliasing; reference filtered by a running median of 8.
  Q.Aliasing_Ctrl_1 =
      static_cast<int32_t>(0x1u | (Reference_Median ? 3u << 4 : 0u) | (static_cast<uint32_t>(Length) << 16));
  Q.Filter_Selected = Filter;
  Q.Moveaver_Used_Profiles = Length;
  Q.Mediane_Used_Profiles = Length;
  for (int32_t n = 1; n <= 3; ++n) {
    Q.Quor_Curves[n].Status = 1;
    Q.Quor_Curves[n].Nb_Values = Gates;
    Filters::Alia_Init_Filters_And_Curves(n, 1, 1);
  }
}

void Decode_And_Filter(benchmark::State& state, int32_t Filter, bool Reference_Median) {
  Set_Up(Filter, Reference_Median);
  std::vector<std::vector<uint8_t>> records;
  for (uint32_t i = 0; i < Records; ++i) records.push_back(Make_Record(i + 1));
  size_t i = 0;
  for (auto _ : state) {
    uint8_t* r = records[i++ % Records].data();
    Run_Applic::Fill_Quor_Curve(r);
    Filters::Apply_Filter();
    benchmark::DoNotOptimize(Q.Quor_Curves[2].Y[Gates]);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// Reference by a running median, the other curves by a moving average.
void BM_Curves_Decode_Moving_Average(benchmark::State& state) {
  Decode_And_Filter(state, Filter_Kind_Moving_Average, true);
}
// Every curve by a running median.
void BM_Curves_Decode_Running_Median(benchmark::State& state) {
  Decode_And_Filter(state, Filter_Kind_Running_Median, true);
}
// Decoding and de-aliasing alone, for the share of the filters.
void BM_Curves_Decode_No_Filter(benchmark::State& state) { Decode_And_Filter(state, Filter_Kind_None, false); }

// One slot alone over 1000 gates of varied values: the running median, the
// moving average.
void Filter_Alone(benchmark::State& state, bool Median) {
  Reset_Quor_Data();
  Filters::Remove_MA_MED_Filters();
  if (Median)
    Filters::MED_Filter_Initialize(1, Gates, Length);
  else
    Filters::MA_Filter_Initialize(1, Gates, Length);
  std::vector<std::vector<double>> profiles(Records, std::vector<double>(Filters::Filter_Values, 0.0));
  uint32_t seed = 1;
  for (std::vector<double>& p : profiles)
    for (int32_t i = 0; i < Gates; ++i) {
      seed = seed * 1103515245u + 12345u;
      p[static_cast<size_t>(i)] = static_cast<double>(static_cast<int32_t>(seed >> 16) % 256 - 128) * 10;
    }
  std::vector<double> values(Filters::Filter_Values);
  size_t i = 0;
  for (auto _ : state) {
    values = profiles[i++ % Records];
    if (Median)
      Filters::MED_Filter_Compute(values, 1);
    else
      Filters::MA_Filter_Compute(values, 1);
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
void BM_Curves_Running_Median_Alone(benchmark::State& state) { Filter_Alone(state, true); }
void BM_Curves_Moving_Average_Alone(benchmark::State& state) { Filter_Alone(state, false); }

}  // namespace

BENCHMARK(BM_Curves_Running_Median_Alone)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Curves_Moving_Average_Alone)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Curves_Decode_Moving_Average)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Curves_Decode_Running_Median)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Curves_Decode_No_Filter)->Unit(benchmark::kMicrosecond);
