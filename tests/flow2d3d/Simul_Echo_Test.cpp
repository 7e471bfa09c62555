// Echo synthesis: the Doppler phase of a moving particle, which particles
// and delays reach which gate and emission, and the quick pass against the
// two level routines.
#include <string>
#include <vector>

#include "Simul_Support.h"

namespace {

using namespace simul_test;
using Simul_Echo = Simul_Test;

TEST_F(Simul_Echo, A_Particle_Moving_Away_Gives_Its_Doppler_Frequency) {
  Hand_1D(20);
  const double v = 50;  // mm/s, away from the probe
  const double T = Q.Dt_Prf[1];
  // On the axis at 30 mm, its echo 300 ns into gate 11.
  Q.MD_Temps_Vol_Start_ns_Tr1 = 2 * 30 * Q.Dist_To_Time - 10300;
  One_Particle(0, 0, 30, 0, 0, v);
  for (int32_t n = 1; n <= Q.Nprf; ++n) {
    simul_md::Generate_Echo_From_Tr1(n);
    simul_md::Move_Particules();
  }
  const double step = Q.Omega_Emi * 2 * v * T * 1e6 / Q.Sound_Speed;
  for (int32_t n = 2; n <= Q.Nprf; ++n) {
    const double a = Arg(simul_md::Echo_I(1, n, 11), simul_md::Echo_Q(1, n, 11));
    const double b = Arg(simul_md::Echo_I(1, n - 1, 11), simul_md::Echo_Q(1, n - 1, 11));
    EXPECT_NEAR(std::remainder(a - b, 2 * std::numbers::pi), step, 1e-9) << "emission " << n;
  }
  simul_md::Compute_Frequency();
  const double F = simul_md::Fd_Code(1, 11) * Q.Coded_Value_To_Frequency_For_Tr1;
  EXPECT_NEAR(F, 2 * Q.Freq_Emi * v / Q.Sound_Speed, Q.Coded_Value_To_Frequency_For_Tr1);
  EXPECT_GT(F, 0);
}

TEST_F(Simul_Echo, Which_Gate_And_Emission_An_Echo_Reaches) {
  struct Case {
    std::string Name;
    double X, Y, Z;
    double Start_ns;        // flight time of the first gate
    int32_t Emission;       // the call's emission
    int32_t To_Emission;    // where the echo lands, 0 none
    int32_t Gate;
    double Lowest = 0.01;   // MD_Attenuation_Max
    int32_t Gates = 300;
  };
  const double DTT = 1e6 / 1480;
  const double axis30 = 2 * 30 * DTT;  // two-way flight time to 30 mm on the axis
  const double T_tir = 500 * 1000;
  const std::vector<Case> cases = {
      {"depth 0 takes part", 0, 0.5, 0, 0, 1, 1, 1},
      {"a negative depth never", 0, 0.5, -1e-9, 0, 1, 0, 0},
      {"delay 0 gives nothing", 0, 0, 30, axis30, 1, 0, 0},
      {"just above 0: gate 1", 0, 0, 30, axis30 - 1e-6, 1, 1, 1},
      {"2.5 periods at emission 3 of 8: emission 5", 0, 0, 30, axis30 - 2.5 * T_tir - 300, 3, 5, 251},
      {"2.5 periods at emission 7 of 8: stays", 0, 0, 30, axis30 - 2.5 * T_tir - 300, 7, 7, 251},
      {"beyond the last gate", 0, 0, 30, axis30 - 150500, 1, 0, 0, 0.01, 100},
      {"lowest echo level 0 dB", 0, 0, 30, axis30 - 10300, 1, 0, 0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    simul_md::Reset();
    Reset_Quor_Data();
    Hand_1D();
    Q.MD_Temps_Vol_Start_ns_Tr1 = c.Start_ns;
    Q.MD_Attenuation_Max = c.Lowest;
    Q.Nb_Gates = c.Gates;
    One_Particle(c.X, c.Y, c.Z);
    simul_md::Generate_Echo_From_Tr1(c.Emission);
    int32_t found = 0;
    for (int32_t e = 1; e <= Q.Nprf; ++e)
      for (int32_t g = 1; g <= simul_md::Gates_Max; ++g) {
        const double I = simul_md::Echo_I(1, e, g), Qv = simul_md::Echo_Q(1, e, g);
        if (I == 0 && Qv == 0) continue;
        ++found;
        EXPECT_EQ(e, c.To_Emission);
        EXPECT_EQ(g, c.Gate);
      }
    EXPECT_EQ(found, c.To_Emission != 0 ? 1 : 0);
    for (int32_t g = 1; g <= simul_md::Gates_Max; ++g)
      EXPECT_EQ(simul_md::EchoR1_Nb_Part(g), c.To_Emission != 0 && g == c.Gate ? 1 : 0) << "gate " << g;
  }
}

TEST_F(Simul_Echo, Just_Above_Zero_Delay_Samples_The_End_Of_The_Burst) {
  Hand_1D();
  Q.MD_Temps_Vol_Start_ns_Tr1 = 2 * 30 * Q.Dist_To_Time - 1e-3;
  One_Particle(0, 0, 30);
  simul_md::Generate_Echo_From_Tr1(1);
  // t = Resolution_ns - 0.001 ns: the burst (as long as a gate here) is
  // nearly at its end.
  const double t = 1000 - 1e-3;
  const double B = std::pow(std::sin(t * Q.Omega_Amp_Burst), 2);
  EXPECT_GT(B, 0);
  const double Cr = simul_md::Level_Of_Insonification(0, 0, 30) * simul_md::Level_Of_Energy_Received(0, 0, 30, 1);
  EXPECT_NEAR(simul_md::Echo_I(1, 1, 1), std::sin(t * Q.Omega_Emi) * Cr * B, 1e-9);
  EXPECT_NEAR(simul_md::Echo_Q(1, 1, 1), std::cos(t * Q.Omega_Emi) * Cr * B, 1e-9);
}

// The pass compares levels in the log domain and takes one exponential per
// particle that contributes; its sums agree with the level routines'.
TEST_F(Simul_Echo, Quick_Pass_Agrees_With_The_Level_Routines) {
  // 2D: receivers 25 mm either side, axes crossing the emitter axis at 93.3 mm;
  // a focused emitter, attenuation on both paths.
  Q.Mpx_Mode = Mpx_2D;
  Q.MD_Emit_Rayon_Foc = 1.25;
  Q.MD_Emit_Z_Foc = 50;
  Q.Tang_Emi_Far = 0.0213;
  Q.Tang_Emi_Near = 0.05;
  Q.MD_Rec_Rayon_Foc = 1.3;
  Q.MD_Rec_Z_Foc = 0;
  Q.Tang_Rec_Far = 0.0386;
  Q.Tang_Rec_Near = 0;
  Q.Fact_Sigma2_6dB = 1 / std::log(0.5);
  Q.TR_Emi_Atten_dB_mm = 0.077;
  Q.MD_Liquid_Attenuation = 2000;
  Q.MD_Attenuation_Max = 1e-4;
  Q.Hc = 93.3;
  Q.R1_Ky = -25;
  Q.R2_Ky = 25;
  Q.R1_CC2 = Q.R2_CC2 = 1 / (25.0 * 25 + 93.3 * 93.3);
  Q.Dist_To_Time = 1e6 / 1480;
  Q.MD_Temps_Vol_Start_ns_Tr1 = Q.MD_Temps_Vol_Start_ns_Tr2 = 160 * Q.Dist_To_Time;
  Q.Resolution_ns = 200;
  Q.Nb_Gates = 300;
  Q.Nprf = 4;
  Q.Omega_Emi = 2 * std::numbers::pi * 4e-3;
  Q.Omega_Amp_Burst = Q.Omega_Emi / 4;  // 2 carrier periods: 500 ns, two and a half gates
  Q.Tir_Periode_us = 250;
  const int32_t N = 20000;
  ASSERT_TRUE(simul_md::Reserve_Particle_Store(N));
  simul_md::Seed(7);
  for (TSim_Particle& P : simul_md::Particles()) {
    P.X = 0;
    P.Y = -8 + 16 * simul_md::Random();
    P.Z = 80 + 25 * simul_md::Random();
  }
  for (int32_t k = 1; k <= 2; ++k) {
    std::vector<double> I(301), Qv(301), Size(301);
    int32_t contributing = 0;
    for (const TSim_Particle& P : simul_md::Particles()) {
      const double Ci = simul_md::Level_Of_Insonification(P.X, P.Y, P.Z);
      if (Ci <= Q.MD_Attenuation_Max) continue;
      const double Cr = simul_md::Level_Of_Energy_Received(P.X, P.Y, P.Z, k) * Ci;
      if (Cr <= Q.MD_Attenuation_Max) continue;
      const double D = (simul_md::Dist_Part_Emi() + simul_md::Dist_Part_Rec()) * Q.Dist_To_Time -
                       (k == 1 ? Q.MD_Temps_Vol_Start_ns_Tr1 : Q.MD_Temps_Vol_Start_ns_Tr2);
      if (D <= 0) continue;
      // Every gate sampling instant within the burst (sin^2 envelope).
      const double burst = std::numbers::pi / Q.Omega_Amp_Burst;
      for (int32_t j = static_cast<int32_t>(D / Q.Resolution_ns) + 1; j <= Q.Nb_Gates; ++j) {
        const double t = Q.Resolution_ns * j - D;
        if (t >= burst) break;
        const double B = std::pow(std::sin(t * Q.Omega_Amp_Burst), 2);
        I[static_cast<size_t>(j)] += std::sin(t * Q.Omega_Emi) * Cr * B;
        Qv[static_cast<size_t>(j)] += std::cos(t * Q.Omega_Emi) * Cr * B;
        Size[static_cast<size_t>(j)] += Cr;
        ++contributing;
      }
    }
    ASSERT_GT(contributing, 100) << "receiver " << k;
    simul_md::Generate_Echo_From_Tr(k, 2);
    for (int32_t j = 1; j <= Q.Nb_Gates; ++j) {
      // Relative to the sum of the contributions' sizes.
      const double scale = std::max(Size[static_cast<size_t>(j)], 1e-300);
      EXPECT_LE(std::abs(simul_md::Echo_I(k, 2, j) - I[static_cast<size_t>(j)]) / scale, 1e-9) << k << " " << j;
      EXPECT_LE(std::abs(simul_md::Echo_Q(k, 2, j) - Qv[static_cast<size_t>(j)]) / scale, 1e-9) << k << " " << j;
    }
  }
}

}  // namespace
