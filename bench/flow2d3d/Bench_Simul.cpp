#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "flow2d3d/MD_Compute.h"
#include "flow2d3d/simul_md.h"
#include "platform/os/Paths.h"

// The echo synthesis of the default 2D set-up with 100 particles per mm2, on
// one core:
// - BM_Simul_Plain_Loop, the reference: for every particle the path lengths, both
//   beam levels, the attenuations and the phase with exp, pow, sin and cos,
//   summed into one I/Q pair; no gate, no skip;
// - BM_Simul_Echo_Synthesis: one receiver's pass (Generate_Echo_From_Tr), per
//   particle-shot; aim at most 1.5 times the plain loop per particle;
// - BM_Simul_Emission: one emission of the profile loop (both receivers' passes
//   and moves) with its share of the estimators, per emission; compare with
//   the plain loop's time for the whole store.
namespace {

// Each benchmark sets up again: the others of the program change Q.
void Set_Up() {
  // The catalogue file goes to a directory of its own.
  static std::string dir = (std::filesystem::temp_directory_path() / "quor_bench_simul").string();
  std::filesystem::create_directories(dir);
  os::Set_Program_Dir(dir);
  Reset_Quor_Data();
  simul_md::Reset();
  MD_Compute::Reset();
  Parameter::Install_Parameter_Limits();
  Parameter::Read_Default_Parameters_Fct();
  MD_Compute::Default_ZUZMD_Probes_File();
  Q.Ryn_Model = Model_RynC;
  Q.No_Flt_ispPAC = 3;
  Q.Freq_AD = 20000;
  Q.Nstb = 16;
  Q.Measured_Data = Meas_ZUZ_2D_Velocity;
  Q.Aliasing_Ctrl_1 = 0;
  // The simulation window in 2D, idle, the density raised to 100 per mm2.
  Q.Mpx_Mode = static_cast<int32_t>((1u << 2) | (1u << 31));
  Q.MD_Execution_Mode = 0;
  Q.Densite_Part = 100000;
  MD_Compute::Init_ZUZ_MD_Mode();
  simul_md::Seed(1);
  if (!simul_md::Reserve_Particle_Store(Q.Sim_Nb_Part)) return;
  simul_md::Place_Particles();
}

inline double Radius(double R_Foc, double Z_Foc, double Far, double Near, double z) {
  return z > Z_Foc ? R_Foc + (z - Z_Foc) * Far : R_Foc + (Z_Foc - z) * Near;
}

void BM_Simul_Plain_Loop(benchmark::State& state) {
  Set_Up();
  const auto parts = simul_md::Particles();
  const double Kx = Q.R1_Kx, Ky = Q.R1_Ky, Kz = Q.R1_Kz, CC2 = Q.R1_CC2, Hc = Q.Hc;
  for (auto _ : state) {
    double I = 0, Qv = 0;
    for (const TSim_Particle& P : parts) {
      const double X = P.X, Y = P.Y, Z = P.Z;
      const double Le2 = X * X + Y * Y;
      const double dE = std::sqrt(Z * Z + Le2);
      const double Re = Radius(Q.MD_Emit_Rayon_Foc, Q.MD_Emit_Z_Foc, Q.Tang_Emi_Far, Q.Tang_Emi_Near, Z);
      const double Ci = std::exp(Le2 / (Re * Re * Q.Fact_Sigma2_6dB)) *
                        std::sqrt(std::pow(10.0, -Q.TR_Emi_Atten_dB_mm * dE / 20)) *
                        std::pow(10.0, -Q.MD_Liquid_Attenuation * dE / 2e5);
      const double C1 = (Y - Ky) * (Hc - Kz) + (Z - Kz) * Ky;
      const double C2 = (Kz - Z) * Kx - (Hc - Kz) * (X - Kx);
      const double C3 = (Kx - X) * Ky + (Y - Ky) * Kx;
      const double Lr2 = (C1 * C1 + C2 * C2 + C3 * C3) * CC2;
      const double dR = std::sqrt((X - Kx) * (X - Kx) + (Y - Ky) * (Y - Ky) + (Z - Kz) * (Z - Kz));
      const double A = std::sqrt(std::max(0.0, dR * dR - Lr2));
      const double Rr = Radius(Q.MD_Rec_Rayon_Foc, Q.MD_Rec_Z_Foc, Q.Tang_Rec_Far, Q.Tang_Rec_Near, A);
      const double Cr = Ci * std::exp(Lr2 / (Rr * Rr * Q.Fact_Sigma2_6dB)) *
                        std::pow(10.0, -Q.MD_Liquid_Attenuation * dR / 2e5);
      const double t = (dE + dR) * Q.Dist_To_Time - Q.MD_Temps_Vol_Start_ns_Tr1;
      const double B = std::sin(t * Q.Omega_Amp_Burst) * Cr;
      I += std::sin(t * Q.Omega_Emi) * B;
      Qv += std::cos(t * Q.Omega_Emi) * B;
    }
    benchmark::DoNotOptimize(I);
    benchmark::DoNotOptimize(Qv);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(parts.size()));
  state.counters["particles"] = static_cast<double>(parts.size());
}
BENCHMARK(BM_Simul_Plain_Loop)->Unit(benchmark::kMillisecond);

void BM_Simul_Echo_Synthesis(benchmark::State& state) {
  Set_Up();
  int32_t n = 0;
  for (auto _ : state) {
    const int32_t k = 1 + (n & 1);
    simul_md::Generate_Echo_From_Tr(k, 1 + (n / 2) % Q.Nprf);
    ++n;
  }
  state.SetItemsProcessed(state.iterations() * simul_md::Particle_Count());
}
BENCHMARK(BM_Simul_Echo_Synthesis)->Unit(benchmark::kMillisecond);

void BM_Simul_Emission(benchmark::State& state) {
  Set_Up();
  const int32_t N = Q.Nprf;
  for (auto _ : state) {
    simul_md::Simulate_Profile(nullptr);
    simul_md::Compute_Frequency();
  }
  // One profile is Nprf emissions.
  state.SetItemsProcessed(state.iterations() * N);
  state.counters["emissions_per_profile"] = N;
}
BENCHMARK(BM_Simul_Emission)->Unit(benchmark::kMillisecond);

}  // namespace
