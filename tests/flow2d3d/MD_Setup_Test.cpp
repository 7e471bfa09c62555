// The 2D/3D set-up: random arrangements of built-in probes reconstruct the
// exact bistatic Doppler frequencies, every sampling-volume centre lies on
// its ellipse between the two beam axes, symmetric arrangements give
// symmetric coefficients; then one table of particular set-ups.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "MD_Fixture.h"
#include "engine/Error_Codes.h"
#include "engine/Info.h"

namespace md_test {
namespace {

using std::numbers::pi;

class MD_Setup : public MD_Fixture {};

// The u coordinate (along the line from the emitter's face to the
// receiver's) of a point of the receiver's vertical plane.
struct Plane {
  double Y_r, X_r;  // the receiver's face: lateral distance, depth
  double u(double y, double z) const {
    const double a = Y_r != 0 ? std::atan(X_r / Y_r) : 0;
    return y * std::cos(a) + z * std::sin(a);
  }
};

TEST_F(MD_Setup, Random_Arrangements_Reconstruct_The_Bistatic_Shift) {
  // Built-in probes by frequency (entries of one frequency in each group).
  const std::vector<std::vector<int32_t>> groups = {{0, 1}, {2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}, {12, 13, 14}, {15, 16}};
  std::mt19937 rng(38);
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  auto integer = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  int checked_gates = 0, reconstructed = 0;
  for (int trial = 0; trial < 16; ++trial) {
    const bool three = trial % 2 == 1;
    if (three)
      Set_3D();
    else
      Set_2D();
    const auto& g = groups[static_cast<size_t>(integer(0, static_cast<int>(groups.size()) - 1))];
    Q.Tr_Data_Emi_Indice = g[static_cast<size_t>(integer(0, static_cast<int>(g.size()) - 1))];
    Q.Tr_Data_Rec_Indice = g[static_cast<size_t>(integer(0, static_cast<int>(g.size()) - 1))];
    Q.MD_Dist_EmiRec = integer(100, 500);
    Q.MD_Doppler_Angle = integer(50, 85);
    Q.MD_Dec_Tr1 = integer(-50, 50);
    Q.MD_Dec_Tr2 = integer(-50, 50);
    Q.MD_Dec_Tr3 = integer(-50, 50);
    Q.Prf_Periode_us = 2000;
    Q.Nb_Gates = 60;
    Q.MD_Depth_From = integer(500, 4000);
    SCOPED_TRACE("trial " + std::to_string(trial));
    ASSERT_EQ(MD_Compute::Init_ZUZ_MD_Mode(), 0);
    const int N = Receivers();
    for (int32_t j = 1; j <= Q.Nb_Gates; ++j) {
      const MD_Compute::TMD_Gate_Receivers& gr = MD_Compute::Gate_Receivers(j);
      for (int k = 1; k <= N; ++k) {
        const TVec3& P = gr.P[k - 1];
        const TVec3 R = Receiver(k);
        // On the ellipse of the gate's flight time.
        const double L = Q.Sound_Speed * Gate_Time(j, k) * 1e-6;
        EXPECT_NEAR(Norm(P) + Norm(Sub(P, R)), L, 0.01) << "gate " << j << " receiver " << k;
        // Between the points where the two beam axes meet that ellipse.
        const double Lk = std::hypot(R.x, R.y), hk = R.z;
        const double z_e = (L * L - Lk * Lk - hk * hk) / (2 * (L - hk));
        const double ca = std::cos(Q.MD_Doppler_Angle * pi / 180), sa = std::sin(Q.MD_Doppler_Angle * pi / 180);
        const double t = (L * L - Lk * Lk - hk * hk) / (2 * (L + (-ca * Lk + sa * hk)));
        const Plane plane{Lk, hk};
        const double u_e = plane.u(0, z_e), u_r = plane.u(Lk - t * ca, hk + t * sa);
        const double u_p = plane.u((P.x * R.x + P.y * R.y) / Lk, P.z);  // lateral towards the receiver
        EXPECT_GE(u_p, std::min(u_e, u_r) - 0.015) << "gate " << j << " receiver " << k;
        EXPECT_LE(u_p, std::max(u_e, u_r) + 0.015) << "gate " << j << " receiver " << k;
        ++checked_gates;
      }
      // Frequencies of a random velocity reconstruct it.
      if (Q.MD_Deter[j] == 0) continue;
      const TVec3 V = {three ? uniform(-500, 500) : 0.0, uniform(-500, 500), uniform(-500, 500)};
      double f[3] = {0, 0, 0};
      for (int k = 1; k <= N; ++k) f[k - 1] = Bistatic_Frequency(gr.P[k - 1], k, V);
      const TVec3 W = Reconstruct(j, f);
      EXPECT_LE(Norm(Sub(W, V)), 1e-9 * Norm(V)) << "gate " << j;
      ++reconstructed;
    }
    // Depths grow with the gates wherever the beams overlap.
    for (int32_t j = 1; j < Q.Nb_Gates; ++j) {
      const auto overlap = [&](int32_t g) {
        for (int k = 0; k < N; ++k)
          if (MD_Compute::Gate_Receivers(g).E_Max[k] < 1e-6) return false;
        return true;
      };
      if (overlap(j) && overlap(j + 1)) {
        EXPECT_GT(Q.MD_Depths[j + 1], Q.MD_Depths[j]) << "gate " << j;
      }
    }
  }
  EXPECT_GT(checked_gates, 2000);
  EXPECT_GT(reconstructed, 800);
}

TEST_F(MD_Setup, Symmetric_Arrangements_Give_Symmetric_Receivers) {
  Q.MD_Dec_Tr1 = Q.MD_Dec_Tr2 = Q.MD_Dec_Tr3 = 0;
  Q.Prf_Periode_us = 2000;
  ASSERT_EQ(MD_Compute::Init_ZUZ_MD_Mode(), 0);
  for (int32_t j = 1; j <= Q.Nb_Gates; ++j) {
    SCOPED_TRACE("2D gate " + std::to_string(j));
    EXPECT_DOUBLE_EQ(Q.R1_Ky, -Q.R2_Ky);
    if (Q.MD_Deter[j] == 0) continue;
    EXPECT_NEAR(Q.MD_Fact_Vy_Fd1[j], -Q.MD_Fact_Vy_Fd2[j], 1e-12 * std::fabs(Q.MD_Fact_Vy_Fd1[j]));
    EXPECT_NEAR(Q.MD_Fact_Vz_Fd1[j], Q.MD_Fact_Vz_Fd2[j], 1e-12 * std::fabs(Q.MD_Fact_Vz_Fd1[j]));
  }
  Set_3D();
  ASSERT_EQ(MD_Compute::Init_ZUZ_MD_Mode(), 0);
  // Receiver 2 on +Y, receivers 1 and 3 at -30 and 210 degrees.
  EXPECT_NEAR(Q.R2_Kx, 0, 1e-12);
  EXPECT_NEAR(Q.R2_Ky, 20, 1e-12);
  EXPECT_NEAR(Q.R1_Kx, 20 * std::sqrt(3.0) / 2, 1e-12);
  EXPECT_NEAR(Q.R1_Ky, -10, 1e-12);
  EXPECT_NEAR(Q.R3_Kx, -20 * std::sqrt(3.0) / 2, 1e-12);
  for (int32_t j = 1; j <= Q.Nb_Gates; ++j) {
    const MD_Compute::TMD_Gate_Receivers& g = MD_Compute::Gate_Receivers(j);
    EXPECT_DOUBLE_EQ(g.P[0].z, g.P[1].z) << "3D gate " << j;
    EXPECT_DOUBLE_EQ(g.P[0].z, g.P[2].z) << "3D gate " << j;
    EXPECT_DOUBLE_EQ(Q.MD_Depths[j], g.P[1].z) << "3D gate " << j;
    if (g.P[1].z < Q.Hc) {
      EXPECT_GE(g.P[1].y, 0) << "3D gate " << j;  // above the crossing, on its side
    }
  }
}

TEST_F(MD_Setup, A_Second_Set_Up_Keeps_The_Lengthened_Period) {
  Set_3D();
  Q.Prf_Periode_us = 300;
  Q.Nb_Gates = 500;
  ASSERT_EQ(MD_Compute::Init_ZUZ_MD_Mode(), 0);
  const int32_t lengthened = Q.Prf_Periode_us;
  EXPECT_EQ(lengthened, 3 * Q.MD_Tir_Periode_Min_us);
  EXPECT_GT(lengthened, 300);
  EXPECT_EQ(MD_Compute::Init_ZUZ_MD_Mode(), 0);
  EXPECT_EQ(Q.Prf_Periode_us, lengthened);
  EXPECT_EQ(Q.Tir_Periode_us, lengthened / 3);
}

// Solves the n x n system A x = b (n = 2 or 3) by Cramer's rule.
TVec3 Solve(int n, const TVec3 rows[3], const double b[3]) {
  if (n == 2) {
    const double d = rows[0].y * rows[1].z - rows[1].y * rows[0].z;
    return {0, (b[0] * rows[1].z - b[1] * rows[0].z) / d, (rows[0].y * b[1] - rows[1].y * b[0]) / d};
  }
  auto det = [](const TVec3& a, const TVec3& c, const TVec3& e) {
    return a.x * (c.y * e.z - c.z * e.y) - a.y * (c.x * e.z - c.z * e.x) + a.z * (c.x * e.y - c.y * e.x);
  };
  const double d = det(rows[0], rows[1], rows[2]);
  TVec3 cols[3];
  for (int c = 0; c < 3; ++c) {
    TVec3 r[3] = {rows[0], rows[1], rows[2]};
    for (int k = 0; k < 3; ++k) (c == 0 ? r[k].x : c == 1 ? r[k].y : r[k].z) = b[k];
    cols[c] = {det(r[0], r[1], r[2]) / d, 0, 0};
  }
  return {cols[0].x, cols[1].x, cols[2].x};
}

// The same true velocity seen through the exact bistatic shift, inverted by
// the emitter-distance model (s = 2 P - R, K = f0 / (c |P|)) and by the
// set-up's coefficients: the first, middle and last gates of a 2D and a 3D
// arrangement. The set-up's components are the true ones; the table shows
// how far the other model is off.
TEST_F(MD_Setup, The_Bistatic_Model_Against_The_Emitter_Distance_Model) {
  struct Case {
    const char* Name;
    bool Three;
    int32_t Distance, Angle;
    TVec3 V;
  };
  const Case cases[] = {{"2D, 25 mm, 75 degrees", false, 250, 75, {0, 100, 200}},
                        {"3D, 20 mm, 70 degrees", true, 200, 70, {50, 100, 200}}};
  double worst = 0;  // the other model's largest error, percent
  for (const Case& c : cases) {
    if (c.Three)
      Set_3D();
    else
      Set_2D();
    Q.Freq_Emi = 4000;
    Q.Tr_Data_Emi_Indice = 8;
    Q.Tr_Data_Rec_Indice = 10;
    Q.MD_Dist_EmiRec = c.Distance;
    Q.MD_Doppler_Angle = c.Angle;
    Q.MD_Depth_From = 2000;
    Q.Nb_Gates = 109;  // 20 to 60 mm
    Q.Prf_Periode_us = 2000;
    ASSERT_EQ(MD_Compute::Init_ZUZ_MD_Mode(), 0);
    const int N = Receivers();
    for (const int32_t j : {1, 55, 109}) {
      const MD_Compute::TMD_Gate_Receivers& g = MD_Compute::Gate_Receivers(j);
      double f[3] = {0, 0, 0}, f_scaled[3] = {0, 0, 0};
      TVec3 rows[3];
      for (int k = 1; k <= N; ++k) {
        const TVec3& P = g.P[k - 1];
        f[k - 1] = Bistatic_Frequency(P, k, c.V);
        rows[k - 1] = Sub(Scaled(P, 2), Receiver(k));
        f_scaled[k - 1] = f[k - 1] / (static_cast<double>(Q.Freq_Emi) / (Q.Sound_Speed * Norm(P)));
      }
      const TVec3 ours = Reconstruct(j, f);
      const TVec3 other = Solve(N, rows, f_scaled);
      EXPECT_LE(Norm(Sub(ours, c.V)), 1e-9 * Norm(c.V)) << c.Name << " gate " << j;
      const auto pct = [](double got, double want) { return want != 0 ? 100 * (got - want) / want : 0.0; };
      for (const double e : {pct(other.x, c.V.x), pct(other.y, c.V.y), pct(other.z, c.V.z)})
        worst = std::max(worst, std::fabs(e));
      std::printf("%s gate %3d at %5.1f mm: true (%.1f, %.1f, %.1f); emitter-distance model (%.2f, %.2f, %.2f) "
                  "= (%+.1f %%, %+.1f %%, %+.1f %%); bistatic (%.6f, %.6f, %.6f)\n",
                  c.Name, j, Q.MD_Depths[j], c.V.x, c.V.y, c.V.z, other.x, other.y, other.z, pct(other.x, c.V.x),
                  pct(other.y, c.V.y), pct(other.z, c.V.z), ours.x, ours.y, ours.z);
    }
  }
  EXPECT_GT(worst, 10);
}

// The path length through the crossing point of the axes, in ns of flight.
double Crossing_Time_ns(int32_t Decalage) {
  const double b = Q.MD_Doppler_Angle * pi / 180;
  const double L_c = Q.De * std::tan(b) + Q.De / std::cos(b) - 0.1 * Decalage;
  return L_c / Q.Sound_Speed * 1e6;
}

TEST_F(MD_Setup, Particular_Set_Ups) {
  struct Recorded {
    std::vector<std::pair<std::string, double>> Increments;
  } rec;
  Main_Window_Services().Set_Increment = [&](const std::string& n, double v) { rec.Increments.emplace_back(n, v); };

  // A set-up of the fixture's default values, run once, then a case's own.
  struct Case {
    const char* Name;
    void (*Check)(MD_Setup&, Recorded&);
  };
  const Case cases[] = {
      {"the gate at the crossing point: no scan, the centre at the crossing",
       [](MD_Setup&, Recorded&) {
         ASSERT_EQ(MD_Compute::Init_ZUZ_MD_Mode(), 0);
         MD_Compute::MD_Find_Pos_Of_Energy_Max(Crossing_Time_ns(0), 0);
         const auto& v = MD_Compute::Sampling_Volume();
         EXPECT_NEAR(v.Yemax, 0, 1e-9);
         EXPECT_NEAR(v.Zemax, Q.Hc, 1e-9);
         EXPECT_EQ(v.E_Max, 1);  // no scan: the product taken as 1
       }},
      {"1D simulation: on the axis at c t / 2, half width the emitter's radius",
       [](MD_Setup& t, Recorded&) {
         ASSERT_EQ(MD_Compute::Init_ZUZ_MD_Mode(), 0);  // the beams of entries 4 and 7
         t.Set_1D_Simulation();
         for (const double T : {20000.0, 80000.0}) {
           MD_Compute::MD_Find_Pos_Of_Energy_Max(T, 0);
           const auto& v = MD_Compute::Sampling_Volume();
           const double z = 1480 * T / 2e6;
           // Entry 4: 7.0 mm at the focus, 50 mm, 1.59 degrees, tan(1.1 / 50) before the focus.
           const double r = z > 50 ? 3.5 + (z - 50) * std::tan(1.59 * pi / 180) : 3.5 + (50 - z) * std::tan(1.1 / 50);
           EXPECT_EQ(v.Yemax, 0);
           EXPECT_DOUBLE_EQ(v.Zemax, z);
           EXPECT_DOUBLE_EQ(v.Zemax_6dB, z);
           EXPECT_NEAR(v.Yemax_6dB, r, 1e-12);
         }
       }},
      {"beams that do not overlap: the last scan point, the -6 dB point the centre",
       [](MD_Setup&, Recorded&) {
         for (int32_t e : {18, 19}) {
           TTR_Data& d = Q.TR_Data[e];
           d = Q.TR_Data[7];
           d.NV_Probe = Probe_User;
           d.Diam_Us_Tr = d.Diam_Us_Foc = 0.001;
           d.Divergence = 0;
         }
         Q.Tr_Data_Emi_Indice = 18;
         Q.Tr_Data_Rec_Indice = 19;
         ASSERT_EQ(MD_Compute::Init_ZUZ_MD_Mode(), 0);
         // 20 mm deeper than the crossing: the axes meet the ellipse far apart.
         MD_Compute::MD_Find_Pos_Of_Energy_Max(Crossing_Time_ns(0) + 40 / 1480.0 * 1e6, 0);
         const auto& v = MD_Compute::Sampling_Volume();
         EXPECT_EQ(v.E_Max, 0);
         EXPECT_DOUBLE_EQ(v.Yemax_6dB, -v.Yemax);  // beyond the crossing the sign turns
         EXPECT_DOUBLE_EQ(v.Zemax_6dB, v.Zemax);
         // The last point of the scan, one step before the emitter axis (the
         // receiver axis has crossed to the other side).
         EXPECT_LT(v.Yemax, -0.004);
         EXPECT_GT(v.Yemax, -0.016);
       }},
      {"100 us in 3D: first 192, then the gates' minimum once",
       [](MD_Setup& t, Recorded&) {
         t.Set_3D();
         Q.Prf_Periode_us = 100;
         Q.Nb_Gates = 10;
         ASSERT_EQ(MD_Compute::Init_ZUZ_MD_Mode(), 0);
         EXPECT_EQ(Q.Prf_Periode_us, 192);
         EXPECT_EQ(Q.Tir_Periode_us, 64);
         EXPECT_LE(Q.MD_Tir_Periode_Min_us, 64);
         Q.Prf_Periode_us = 100;
         Q.Nb_Gates = 400;
         ASSERT_EQ(MD_Compute::Init_ZUZ_MD_Mode(), 0);
         EXPECT_GT(Q.MD_Tir_Periode_Min_us, 64);
         EXPECT_EQ(Q.Prf_Periode_us, 3 * Q.MD_Tir_Periode_Min_us);
         EXPECT_NEAR(Q.Coded_Value_To_Frequency_For_Tr3, 3141 * 1000 / (256 * pi * Q.Prf_Periode_us), 1e-12);
       }},
      {"time between profiles: 100 emissions, Nstb 16, 200 us",
       [](MD_Setup&, Recorded&) {
         Q.Prf_Periode_us = 200;
         Q.Nprf = 100;
         Q.Nb_Gates = 10;
         ASSERT_EQ(MD_Compute::Init_ZUZ_MD_Mode(), 0);
         EXPECT_EQ(Q.Prf_Periode_us, 200);
         EXPECT_EQ(Q.Approx_TBP_us, 23600);
         // Two PRFs 25 % apart.
         Q.Aliasing_Ctrl_1 = 0x2 | (25 << 8);
         ASSERT_EQ(MD_Compute::Init_ZUZ_MD_Mode(), 0);
         EXPECT_EQ(Q.Aliasing_Ctrl_1 & 1, 1);
         EXPECT_EQ(Q.Prf_Periode_us_Dealiazed, 250);
         EXPECT_EQ(Q.Approx_TBP_us, 450 * 59);
         EXPECT_NEAR(Q.Coded_Value_To_Frequency_Dealiazed_TR2, 3141 * 1000 / (256 * pi * 50), 1e-12);
         // No difference asked: one microsecond, never a division by 0.
         Q.Aliasing_Ctrl_1 = 0x2;
         ASSERT_EQ(MD_Compute::Init_ZUZ_MD_Mode(), 0);
         EXPECT_EQ(Q.Prf_Periode_us_Dealiazed, 201);
         EXPECT_TRUE(std::isfinite(Q.Coded_Value_To_Frequency_Dealiazed_TR1));
       }},
      {"the Ideal emitter takes the receivers' frequency",
       [](MD_Setup&, Recorded&) {
         Q.Tr_Data_Emi_Indice = 17;
         Q.TR_Data[17].Freq = 4000;
         ASSERT_EQ(MD_Compute::Init_ZUZ_MD_Mode(), 0);
         EXPECT_EQ(Q.Freq_Emi, 2000);
         EXPECT_DOUBLE_EQ(Q.MD_Emit_Rayon_Tr, 0.5);
       }},
      {"probes of different frequencies: -2, no coefficients",
       [](MD_Setup&, Recorded& r) {
         ASSERT_EQ(MD_Compute::Init_ZUZ_MD_Mode(), 0);
         ASSERT_NE(Q.MD_Deter[1], 0);
         r.Increments.clear();
         Q.Tr_Data_Rec_Indice = 10;  // 4 MHz
         EXPECT_EQ(MD_Compute::Init_ZUZ_MD_Mode(), Err_MD_Probe_Frequency);
         EXPECT_EQ(Q.Freq_Emi, 2000);
         EXPECT_TRUE(r.Increments.empty());  // nothing set up after the frequency
         for (int32_t j = 1; j <= Nb_Gates_max; ++j) ASSERT_EQ(Q.MD_Deter[j], 0) << j;
       }},
      {"the last depth is the last gate's; the TGC window starts at gate 1",
       [](MD_Setup&, Recorded& r) {
         ASSERT_EQ(MD_Compute::Init_ZUZ_MD_Mode(), 0);
         EXPECT_EQ(Q.MD_Depth_To, std::lround(100 * Q.MD_Depths[100]));
         EXPECT_EQ(Q.MD_Deter[101], 0);
         EXPECT_DOUBLE_EQ(Q.MD_T_Vol_Min_ns, std::min(Q.MD_Temps_Vol_Start_ns_Tr1, Q.MD_Temps_Vol_Start_ns_Tr2));
         EXPECT_DOUBLE_EQ(Q.MD_T_Vol_Max_ns, std::max(Gate_Time(100, 1), Gate_Time(100, 2)));
         EXPECT_EQ(Q.Retard_analog_ns, 2800);
         EXPECT_EQ(Q.Resolution_ns, 500);
         EXPECT_DOUBLE_EQ(Q.Resolution_mm, 0.37);
         ASSERT_FALSE(r.Increments.empty());
         EXPECT_EQ(r.Increments.back().first, "Btn_MD_Manual_Resol_mm");
         EXPECT_DOUBLE_EQ(r.Increments.back().second, 0.037);
         // The burst and the band of the simulator are set up as well.
         EXPECT_EQ(Q.Simul_Burst_Length, 2);  // 500 ns at 2 MHz: one cycle, at least 2
         EXPECT_DOUBLE_EQ(Q.Omega_Emi, 2 * pi * 2000e-6);
         EXPECT_DOUBLE_EQ(Q.Omega_Amp_Burst, Q.Omega_Emi / 4);
         EXPECT_EQ(Q.Vx_Ref_Max, -1000000);
         EXPECT_EQ(Q.Fd2_Ref_Min, 100000);
       }},
      {"a probe or sound speed that cannot be used: -3, logged, every gate 0",
       [](MD_Setup& t, Recorded&) {
         struct Bad {
           const char* Text;
           void (*Make)();
         };
         const Bad bad[] = {
             {"divergence 95", [] { Q.TR_Data[7].Divergence = 95; }},
             {"face diameter 0", [] { Q.TR_Data[4].Diam_Us_Tr = 0; }},
             {"focal diameter -1", [] { Q.TR_Data[7].Diam_Us_Foc = -1; }},
             {"frequency 0 kHz", [] { Q.TR_Data[4].Freq = 0; }},
             {"attenuation -1", [] { Q.TR_Data[7].Atten = -1; }},
             {"not a finite number", [] { Q.TR_Data[4].Z_Foc = std::nan(""); }},
             {"sound speed 0", [] { Q.Sound_Speed = 0; }},
             {"entry 40", [] { Q.Tr_Data_Rec_Indice = 40; }},
             {"a free entry", [] { Q.Tr_Data_Emi_Indice = 25; }},
         };
         for (const Bad& b : bad) {
           MD_Compute::Default_ZUZMD_Probes_File();
           Q.Sound_Speed = 1480;
           Q.Tr_Data_Emi_Indice = 4;
           Q.Tr_Data_Rec_Indice = 7;
           ASSERT_EQ(MD_Compute::Init_ZUZ_MD_Mode(), 0);
           b.Make();
           EXPECT_EQ(MD_Compute::Init_ZUZ_MD_Mode(), Err_MD_Bad_Probe) << b.Text;
           EXPECT_NE(t.Dir.Read("Error_Log.txt").find(b.Text), std::string::npos) << b.Text;
           for (int32_t j = 1; j <= Nb_Gates_max; ++j) ASSERT_EQ(Q.MD_Deter[j], 0) << b.Text << " gate " << j;
         }
       }},
      {"a singular gate reconstructs to 0",
       [](MD_Setup&, Recorded&) {
         // Receivers at the emitter's face and the first gate at depth 0:
         // its sampling volume is the face itself, it has no direction.
         Q.MD_Dist_EmiRec = 0;
         Q.MD_Depth_From = 0;
         ASSERT_EQ(MD_Compute::Init_ZUZ_MD_Mode(), 0);
         const MD_Compute::TMD_Gate_Receivers& g = MD_Compute::Gate_Receivers(1);
         EXPECT_EQ(Norm(g.P[0]), 0);
         for (double c : {Q.MD_Deter[1], Q.MD_Fact_Vy_Fd1[1], Q.MD_Fact_Vy_Fd2[1], Q.MD_Fact_Vz_Fd1[1],
                          Q.MD_Fact_Vz_Fd2[1]})
           EXPECT_EQ(c, 0);
         for (int32_t j = 1; j <= Q.Nb_Gates; ++j) {
           EXPECT_TRUE(std::isfinite(Q.MD_Depths[j])) << j;
           EXPECT_TRUE(std::isfinite(Q.MD_Deter[j])) << j;
         }
         EXPECT_EQ(Q.R1_CC2, 0);  // the crossing point is the face
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    MD_Compute::Reset();
    Q.Freq_Emi = 2000;
    MD_Compute::Default_ZUZMD_Probes_File();
    Q.Tr_Data_Emi_Indice = 4;
    Q.Tr_Data_Rec_Indice = 7;
    Q.MD_Dist_EmiRec = 200;
    Q.MD_Doppler_Angle = 70;
    Q.MD_Dec_Tr1 = Q.MD_Dec_Tr2 = Q.MD_Dec_Tr3 = 0;
    Q.Sound_Speed = 1480;
    Q.Prf_Periode_us = 1000;
    Q.Nprf = 64;
    Q.Nb_Gates = 100;
    Q.Aliasing_Ctrl_1 = 0;
    Set_2D();
    c.Check(*this, rec);
  }
}

TEST_F(MD_Setup, The_Walk_Stops_After_One_Metre) {
  // Beams so wide that the product never halves along the ellipse.
  for (int32_t e : {18, 19}) {
    TTR_Data& d = Q.TR_Data[e];
    d = Q.TR_Data[7];
    d.NV_Probe = Probe_User;
    d.Diam_Us_Tr = d.Diam_Us_Foc = 1e9;
  }
  Q.Tr_Data_Emi_Indice = 18;
  Q.Tr_Data_Rec_Indice = 19;
  Q.Nb_Gates = 1;
  ASSERT_EQ(MD_Compute::Init_ZUZ_MD_Mode(), 0);
  MD_Compute::MD_Find_Pos_Of_Energy_Max(Crossing_Time_ns(0) + 10 / 1480.0 * 1e6, 0);
  const auto& v = MD_Compute::Sampling_Volume();
  // Beyond the crossing the walk goes towards -Y and the sign is turned;
  // with no offset the walk runs along Y.
  EXPECT_NEAR(v.Yemax - -v.Yemax_6dB, MD_Compute::Walk_Steps_Max * 0.01, 1e-6);
}

// A probe of absurd but finite values (a fuzzed file's): the set-up ends,
// each gate's scan and walk at their 1 m bounds, with finite values only.
TEST_F(MD_Setup, An_Absurd_Probe_Gives_Finite_Values) {
  TTR_Data& d = Q.TR_Data[19];
  d.Diam_Us_Tr = 1.9035985642291626e+185;
  d.Diam_Us_Foc = 1.61976497e-316;
  d.Z_Foc = 5.625957492160358e+33;
  d.Divergence = 4.04412e-319;
  d.Freq = 822870016;
  d.Atten = 1.3095126107659833e-306;
  d.NV_Probe = Probe_User;
  Q.Tr_Data_Emi_Indice = Q.Tr_Data_Rec_Indice = 19;
  Set_3D();
  Q.Nb_Gates = 4;
  ASSERT_EQ(MD_Compute::Init_ZUZ_MD_Mode(), 0);
  for (int32_t j = 1; j <= Nb_Gates_max; ++j) {
    ASSERT_TRUE(std::isfinite(Q.MD_Deter[j])) << j;
    ASSERT_TRUE(std::isfinite(Q.MD_Fact_Vx_Fd3[j])) << j;
  }
  for (int32_t j = 1; j <= 4; ++j) EXPECT_TRUE(std::isfinite(Q.MD_Depths[j])) << j;
  EXPECT_EQ(Q.Simul_Half_Width, 1e9);
  EXPECT_EQ(Dir.Read("Error_Log.txt").find("Round"), std::string::npos);
}

}  // namespace
}  // namespace md_test
