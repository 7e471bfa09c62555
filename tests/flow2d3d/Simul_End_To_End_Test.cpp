// The whole simulator on the set-up of the simulation window: particles in
// a nearly uniform flow, their echoes, the estimators and the conversion to
// velocities give back the flow.
#include <string>
#include <vector>

#include "Simul_Support.h"

namespace {

using namespace simul_test;
using Simul_End_To_End = Simul_Setup_Test;

// One simulated profile on the set-up in force, estimated.
void Simulate_One_Profile() {
  ASSERT_TRUE(Simul_MD_Affi::Ready());
  simul_md::TStore_Owner owner;
  ASSERT_TRUE(simul_md::Reserve_Particle_Store(Q.Sim_Nb_Part));
  ASSERT_TRUE(simul_md::Simulate_Profile(nullptr));
  simul_md::Compute_Frequency();
}

// Receiver 1's velocity along the axis at every gate (1D), mm/s.
std::vector<double> Axial_Velocities() {
  std::vector<double> F(static_cast<size_t>(Q.Nb_Gates));
  Simul_MD_Affi::Receiver_Frequencies(1, F);
  for (double& f : F) f *= Q.Sound_Speed / (2.0 * Q.Freq_Emi);
  return F;
}

TEST_F(Simul_End_To_End, One_Probe_Measures_The_Flow) {
  One_D(20, 60);
  ASSERT_EQ(MD_Compute::Init_ZUZ_MD_Mode(), 0);
  ASSERT_GT(Q.Nb_Gates, 50);
  Simulate_One_Profile();
  EXPECT_NEAR(Median(Axial_Velocities()), 50, 2.5);
  EXPECT_EQ(Q.Ptr_SimPart_Base, nullptr);
}

TEST_F(Simul_End_To_End, Dual_PRF_Brings_Back_An_Aliased_Velocity) {
  // 250 mm/s is 1.35 times what one period of 500 us measures (185 mm/s).
  One_D(20, 60);
  Q.MD_Simul_V_From = Q.MD_Simul_V_To = 2500;
  ASSERT_EQ(MD_Compute::Init_ZUZ_MD_Mode(), 0);
  Simulate_One_Profile();
  const double plain = Median(Axial_Velocities());
  EXPECT_LT(plain, 185);
  EXPECT_GT(std::fabs(plain - 250), 50);
  // De-aliasing asked, the second period 20 % longer.
  Q.Aliasing_Ctrl_1 = 2 | (20 << 8);
  simul_md::Seed(1);
  ASSERT_EQ(MD_Compute::Init_ZUZ_MD_Mode(), 0);
  ASSERT_EQ(Q.Aliasing_Ctrl_1 & 0xD, 1);
  ASSERT_EQ(Q.Prf_Periode_us_Dealiazed, 600);
  ASSERT_EQ(Q.Dt_Prf_Indice_Max, 2);
  Simulate_One_Profile();
  EXPECT_NEAR(Median(Axial_Velocities()), 250, 25);
}

TEST_F(Simul_End_To_End, Two_Receivers_Give_The_Velocity_Vector) {
  Two_D(85, 100);
  ASSERT_EQ(MD_Compute::Init_ZUZ_MD_Mode(), 0);
  EXPECT_NEAR(Q.Hc, 93.3, 0.05);
  ASSERT_GT(Q.Nb_Gates, 20);
  // Through the profile loop's velocity display, over 16 profiles (as its
  // moving average would show them), stopped at the first emission after
  // the last display.
  Q.MD_Execution_Mode = 3;
  Q.Simulation_Runing = 1;
  Q.Filter_Selected = 0;
  const int Profiles = 16;
  Win.On_Process_Messages = [this] {
    if (Win.Count("Draw_Curve") >= 4 * Profiles) Q.Simulation_Runing = 2;
  };
  Simul_MD_Affi::Show_MD_Profiles();
  const auto draws = Win.Of("Draw_Curve");
  ASSERT_EQ(draws.size(), 4u * Profiles);
  const size_t n = static_cast<size_t>(Q.Nb_Gates);
  std::vector<double> Vy(n), Vz(n);
  for (int p = 0; p < Profiles; ++p) {
    const auto& y = draws[static_cast<size_t>(4 * p + 2)];
    const auto& z = draws[static_cast<size_t>(4 * p + 3)];
    ASSERT_EQ(y.Plot, 3);
    ASSERT_EQ(z.Plot, 4);
    for (size_t g = 0; g < n; ++g) {
      Vy[g] += y.Values[g] / Profiles;
      Vz[g] += z.Values[g] / Profiles;
    }
  }
  const auto a = static_cast<std::ptrdiff_t>(n / 3), b = static_cast<std::ptrdiff_t>(2 * n / 3);
  EXPECT_NEAR(Median({Vz.begin() + a, Vz.begin() + b}), 50, 5);
  EXPECT_LT(std::fabs(Median({Vy.begin() + a, Vy.begin() + b})), 5);
  // The references the display compares with.
  EXPECT_NEAR(draws[1].Values[n / 2], 50, 0.01);
  EXPECT_NEAR(draws[0].Values[n / 2], 0, 0.01);
}

TEST_F(Simul_End_To_End, Three_Receivers_Module_And_Angles) {
  Two_D(85, 100);
  Q.Mpx_Mode = Mpx_3D;
  Q.Measured_Data = Meas_ZUZ_3D_Velocity;
  Q.MD_Simul_VField = 1;  // the 3D set-up takes the source field
  Q.Densite_Part = 2000;  // 2 per mm3
  Q.MD_Execution_Mode = 4;
  ASSERT_EQ(MD_Compute::Init_ZUZ_MD_Mode(), 0);
  EXPECT_EQ(Q.MD_Simul_VField, 0);
  EXPECT_NE(Q.Xsf, Q.Xst);
  Q.Simulation_Runing = 1;
  Win.On_Process_Messages = [this] {
    if (Win.Count("Draw_Curve") > 0) Q.Simulation_Runing = 2;
  };
  Simul_MD_Affi::Show_MD_Profiles();
  const auto draws = Win.Of("Draw_Curve");
  ASSERT_EQ(draws.size(), 6u);
  for (size_t k = 0; k < 6; ++k) EXPECT_EQ(draws[k].Plot, static_cast<int32_t>(k + 1));
  const size_t mid = static_cast<size_t>(Q.Nb_Gates / 2);
  // References: module 50 mm/s; straight down the axis, without a
  // horizontal part, the elevation reads 0 (as the reconstruction's does).
  EXPECT_NEAR(draws[0].Values[mid], 50, 0.01);
  EXPECT_EQ(draws[2].Values[mid], 0);
  EXPECT_NEAR(Q.Vmod_Ref_Max, 50, 0.01);
  // The simulated module and elevation of the middle gates, roughly.
  const auto a = static_cast<std::ptrdiff_t>(Q.Nb_Gates / 3), b = static_cast<std::ptrdiff_t>(2 * Q.Nb_Gates / 3);
  EXPECT_NEAR(Median({draws[3].Values.begin() + a, draws[3].Values.begin() + b}), 50, 15);
  EXPECT_GT(Median({draws[5].Values.begin() + a, draws[5].Values.begin() + b}), 45);
}

}  // namespace
