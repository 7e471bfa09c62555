#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/Bit_Words.h"
#include "engine/Filters.h"
#include "engine/Flow_2D3D_Services.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "engine/Record_Bytes.h"
#include "engine/Result_Block.h"
#include "engine/Run_Applic_Curves.h"
#include "engine/Services.h"
#include "flow2d3d/MD_Compute.h"
#include "platform/os/Paths.h"

// The 2D/3D reconstruction of one 1000-gate profile, time filters off, in
// modes 42, 43, 62 and 63, against the decoding of the same profile by the
// engine's curve decoder with the reconstruction seam at its default (the
// receivers' frequencies, the vector sub-blocks written back). Aims: at most
// the decoding in modes 42 and 62, three times it in 43 and 63.
//
// The 3D set-up of 1000 gates against a plain loop of two library
// exponentials per scan point it visited (its own count). Aim: 1.5 times.
namespace {

using namespace Result_Block;

constexpr int32_t Gates = 1000;
constexpr int32_t Records = 16;

// The fixture's set-up: emitter entry 4, receivers entry 7, 20 mm, 70
// degrees, 1000 gates from 20 mm, one A/D sample apart.
void Set_Up(int32_t Mode) {
  Reset_Quor_Data();
  Reset_All_Services();
  MD_Compute::Reset();
  Filters::Remove_MA_MED_Filters();
  Parameter::Read_Default_Parameters_Fct();
  Parameter::Install_Parameter_Limits();
  Q.Freq_Emi = 2000;
  // The catalogue file goes to a directory of the benchmark's own.
  static const bool directory = [] {
    const std::filesystem::path d = std::filesystem::temp_directory_path() / "quor_bench_flow2d3d";
    std::filesystem::create_directories(d);
    os::Set_Program_Dir(d.string());
    return true;
  }();
  benchmark::DoNotOptimize(directory);
  MD_Compute::Ini_ZUZ_MD_Probes_Parameters();
  Q.Ryn_Model = Model_RynC;
  Q.No_Flt_ispPAC = 3;
  Q.Freq_AD = 20000;
  Q.Sound_Speed = 1480;
  Q.Prf_Periode_us = 1000;
  Q.Nprf = 64;
  Q.Nstb = 16;
  Q.Nb_Gates = Gates;
  Q.Skip_Gate = 0;
  Q.MD_Depth_From = 2000;
  Q.MD_Dist_EmiRec = 200;
  Q.MD_Doppler_Angle = 70;
  Q.Aliasing_Ctrl_1 = 0;
  const bool three = Mode >= Meas_ZUZ_3D_Frequency;
  Q.Mpx_Mode = Bit_Words::Set_Bit(0, Bit_Words::Mpx_ZUZ_MD_Bit);
  if (three) Q.Mpx_Mode = Bit_Words::Set_Bit(Q.Mpx_Mode, Bit_Words::Mpx_3D_Bit);
  Q.MD_Execution_Mode = -1;
  Q.Measured_Data = Mode;
  MD_Compute::Init_ZUZ_MD_Mode();
  Q.Current_Channel = 1;
  Q.First_Quor_Curve[1] = 1;
  Q.Filter_Selected = 0;
  for (int32_t n = 1; n <= 6; ++n) {
    Q.Quor_Curves[n].Status = 1;
    Q.Quor_Curves[n].Nb_Values = Gates;
  }
}

// One profile record of the mode: the receivers' coded frequencies, then
// the vector sub-blocks (16-bit values).
std::vector<uint8_t> Make_Record(int32_t Mode, uint32_t Seed) {
  const bool three = Mode >= Meas_ZUZ_3D_Frequency;
  const bool angles = Mode == Meas_ZUZ_2D_Module || Mode == Meas_ZUZ_3D_Module;
  const int N = three ? 3 : 2;
  std::vector<uint8_t> r(2, 0);
  auto sub_block = [&](int32_t bytes, uint8_t type, bool random) {
    const size_t p = r.size();
    r.resize(p + Sub_Block_Header + static_cast<size_t>(bytes));
    Record_Bytes::Wr16(&r[p], static_cast<uint16_t>(bytes));
    r[p + 2] = type;
    for (int32_t i = 0; i < bytes && random; ++i) {
      Seed = Seed * 1103515245u + 12345u;
      r[p + Sub_Block_Header + static_cast<size_t>(i)] = static_cast<uint8_t>(Seed >> 16);
    }
  };
  for (int k = 0; k < N; ++k) sub_block(Gates, static_cast<uint8_t>(Data_Type_Frequency_TR1 + k), true);
  for (int k = 0; k < N; ++k)
    sub_block(2 * Gates, angles && k > 0 ? Data_Type_Angle_Deg_10 : Data_Type_Velocity_mm_s_10, false);
  r.resize(r.size() + 2 + Trailer_Bytes, 0);
  Record_Bytes::Wr16(r.data(), static_cast<uint16_t>(r.size()));
  return r;
}

std::vector<std::vector<uint8_t>> Make_Records(int32_t Mode) {
  std::vector<std::vector<uint8_t>> records;
  for (uint32_t i = 0; i < Records; ++i) records.push_back(Make_Record(Mode, i + 1));
  return records;
}

// The reference: the engine decodes the profile, the seam at its default.
void Decode(benchmark::State& state, int32_t Mode) {
  Set_Up(Mode);
  Flow_2D3D_Services().Compute_ZUZ_MD = Flow_2D3D_Defaults::Compute_ZUZ_MD;
  std::vector<std::vector<uint8_t>> records = Make_Records(Mode);
  size_t i = 0;
  for (auto _ : state) {
    Run_Applic::Fill_Quor_Curve(records[i++ % Records].data());
    benchmark::DoNotOptimize(Q.Quor_Curves[1].Y[Gates]);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// The reconstruction alone, over the receivers' frequencies of a decoded
// profile (it reads them and writes other curves).
void Reconstruct(benchmark::State& state, int32_t Mode) {
  Set_Up(Mode);
  Flow_2D3D_Services().Compute_ZUZ_MD = Flow_2D3D_Defaults::Compute_ZUZ_MD;
  std::vector<uint8_t> record = Make_Record(Mode, 1);
  Run_Applic::Fill_Quor_Curve(record.data());
  int32_t c[3] = {0, 0, 0};
  for (auto _ : state) {
    MD_Compute::Compute_ZUZ_MD(Gates, c[0], c[1], c[2]);
    benchmark::DoNotOptimize(Q.Quor_Curves[c[0]].Y[Gates]);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_MD_Decode_42(benchmark::State& s) { Decode(s, Meas_ZUZ_2D_Velocity); }
void BM_MD_Decode_43(benchmark::State& s) { Decode(s, Meas_ZUZ_2D_Module); }
void BM_MD_Decode_62(benchmark::State& s) { Decode(s, Meas_ZUZ_3D_Velocity); }
void BM_MD_Decode_63(benchmark::State& s) { Decode(s, Meas_ZUZ_3D_Module); }
void BM_MD_Compute_ZUZ_MD_42(benchmark::State& s) { Reconstruct(s, Meas_ZUZ_2D_Velocity); }
void BM_MD_Compute_ZUZ_MD_43(benchmark::State& s) { Reconstruct(s, Meas_ZUZ_2D_Module); }
void BM_MD_Compute_ZUZ_MD_62(benchmark::State& s) { Reconstruct(s, Meas_ZUZ_3D_Velocity); }
void BM_MD_Compute_ZUZ_MD_63(benchmark::State& s) { Reconstruct(s, Meas_ZUZ_3D_Module); }

// The set-up, and the points it visited.
void BM_MD_Init_3D(benchmark::State& state) {
  Set_Up(Meas_ZUZ_3D_Velocity);
  const int32_t prf = Q.Prf_Periode_us;
  for (auto _ : state) {
    Q.Prf_Periode_us = prf;
    benchmark::DoNotOptimize(MD_Compute::Init_ZUZ_MD_Mode());
  }
  state.counters["scan_points"] = static_cast<double>(MD_Compute::Scan_Points());
}

// Two library exponentials for each of those points.
void BM_MD_Init_Reference_Two_Exp(benchmark::State& state) {
  Set_Up(Meas_ZUZ_3D_Velocity);
  const int64_t n = MD_Compute::Scan_Points();
  double s = 0;
  for (auto _ : state) {
    double x = 0.001;
    for (int64_t i = 0; i < n; ++i) {
      s += std::exp(-x) + std::exp(-2.5 * x);
      x += 1e-6;
    }
    benchmark::DoNotOptimize(s);
  }
  state.counters["scan_points"] = static_cast<double>(n);
}

}  // namespace

BENCHMARK(BM_MD_Decode_42)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MD_Compute_ZUZ_MD_42)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MD_Decode_43)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MD_Compute_ZUZ_MD_43)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MD_Decode_62)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MD_Compute_ZUZ_MD_62)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MD_Decode_63)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MD_Compute_ZUZ_MD_63)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MD_Init_3D)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MD_Init_Reference_Two_Exp)->Unit(benchmark::kMillisecond);
