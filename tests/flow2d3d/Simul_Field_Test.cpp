// The flow field and the particles: the rotation's velocity against the
// particles' own motion, the source field's speed law, the 2D plane, the
// dual-PRF emission cycle, and the saved parameters.
#include <string>
#include <vector>

#include "Simul_Support.h"
#include "flow2d3d/MD_Compute_Simul.h"

namespace {

using namespace simul_test;
using Simul_Field = Simul_Test;

TEST_F(Simul_Field, Rotation_Velocity_Is_The_Particles_Motion) {
  Q.Mpx_Mode = Mpx_2D;
  Q.MD_Simul_VField = 1;
  Q.Ysrc = 3;
  Q.Zsrc = 60;
  Q.Simul_MD_Omega = 1500;  // 1.5 rad/s
  // Both sides of the centre, on the line Y = Ysrc above and below it, and
  // on the line Z = Zsrc.
  const std::vector<std::pair<double, double>> points = {{-4, 50}, {10, 50}, {10, 72}, {-4, 72}, {3, 40},
                                                         {3, 80},  {-9, 60}, {15, 60}, {3.5, 61}};
  const double dt = 1e-7;
  ASSERT_TRUE(simul_md::Reserve_Particle_Store(static_cast<int32_t>(points.size())));
  for (size_t i = 0; i < points.size(); ++i) {
    auto [y, z] = points[i];
    simul_md::Particles()[i] = {0, y, z, 0, y, z, 0, 0, 0};
  }
  Q.Dt_Prf[1] = dt;
  Q.Dt_Prf_Indice_Max = 1;
  Q.Dt_Prf_Indice = 1;
  Q.Tot_Time = 0;
  simul_md::Move_Particules();
  for (size_t i = 0; i < points.size(); ++i) {
    auto [y, z] = points[i];
    SCOPED_TRACE("particle at Y " + std::to_string(y) + ", Z " + std::to_string(z));
    const TSim_Particle& P = simul_md::Particles()[i];
    simul_md::Simul_Get_Vp(0, y, z);
    const double R = std::hypot(y - Q.Ysrc, z - Q.Zsrc);
    const double tol = 1.5 * 1.5 * R * dt + 1e-6;  // second order of the turn, and rounding
    EXPECT_NEAR((P.Y - y) / dt, Q.Vy_P, tol);
    EXPECT_NEAR((P.Z - z) / dt, Q.Vz_P, tol);
    EXPECT_EQ(Q.Vx_P, 0);
    EXPECT_NEAR(std::hypot(Q.Vy_P, Q.Vz_P), 1.5 * R, 1e-9);
  }
  // A whole second later every particle keeps its distance to the centre.
  Q.Dt_Prf[1] = 1;
  simul_md::Move_Particules();
  EXPECT_NEAR(Q.Delta_Angle, 1.5 * (1 + dt), 1e-12);
  for (size_t i = 0; i < points.size(); ++i) {
    auto [y, z] = points[i];
    const TSim_Particle& P = simul_md::Particles()[i];
    EXPECT_NEAR(std::hypot(P.Y - Q.Ysrc, P.Z - Q.Zsrc), std::hypot(y - Q.Ysrc, z - Q.Zsrc), 1e-9);
    EXPECT_EQ(P.X, 0);
  }
  // At rest: every particle stays where it was placed, on either side.
  Q.Simul_MD_Omega = 0;
  Q.Tot_Time = 0;
  simul_md::Move_Particules();
  for (size_t i = 0; i < points.size(); ++i) {
    EXPECT_NEAR(simul_md::Particles()[i].Y, points[i].first, 1e-12);
    EXPECT_NEAR(simul_md::Particles()[i].Z, points[i].second, 1e-12);
  }
  // The centre itself does not move.
  simul_md::Simul_Get_Vp(0, 3, 60);
  EXPECT_EQ(Q.Vy_P, 0);
  EXPECT_EQ(Q.Vz_P, 0);
}

TEST_F(Simul_Field, Source_Speed_Law) {
  Q.Mpx_Mode = Mpx_2D;
  Q.MD_Simul_VField = 0;
  Q.Ysrc = 5;
  Q.Zsrc = -40;
  Q.MD_Depth_From = 2000;
  Q.MD_Simul_Depth_To = 8000;
  // Equal speeds at both depths: no angular term, radial V_To / 10.
  Q.MD_Simul_V_From = Q.MD_Simul_V_To = 1234;
  MD_Compute::Simul_Field_Constants();
  EXPECT_EQ(Q.Cp1, 0);
  EXPECT_DOUBLE_EQ(Q.Cp2, 123.4);
  for (auto [y, z] : std::vector<std::pair<double, double>>{{0, 30}, {-20, 10}, {40, -60}, {5, -70}}) {
    simul_md::Simul_Get_Vp(0, y, z);
    const double r = std::hypot(y - Q.Ysrc, z - Q.Zsrc);
    EXPECT_NEAR(Q.Vy_P, 123.4 * (y - Q.Ysrc) / r, 1e-9);
    EXPECT_NEAR(Q.Vz_P, 123.4 * (z - Q.Zsrc) / r, 1e-9);
  }
  // Different speeds: the law passes through both on the axis.
  Q.MD_Simul_V_From = 500;
  Q.MD_Simul_V_To = 2000;
  MD_Compute::Simul_Field_Constants();
  EXPECT_NEAR(std::hypot(Q.MD_Simul_Vy_From, Q.MD_Simul_Vz_From), 50, 1e-9);
  EXPECT_NEAR(std::hypot(Q.MD_Simul_Vy_To, Q.MD_Simul_Vz_To), 200, 1e-9);
  // A law that goes negative somewhere gives particles at rest there.
  Q.Cp1 = -100;
  Q.Cp2 = 150;  // zero at 1.5 rad from +Z
  simul_md::Simul_Get_Vp(0, 5, -20);  // straight below the source: angle 0
  EXPECT_NEAR(Q.Vz_P, 150, 1e-9);
  simul_md::Simul_Get_Vp(0, 5, -60);  // straight above: angle pi
  EXPECT_EQ(Q.Vy_P, 0);
  EXPECT_EQ(Q.Vz_P, 0);
  // At the source itself: no direction, no speed.
  simul_md::Simul_Get_Vp(0, 5, -40);
  EXPECT_EQ(Q.Vy_P, 0);
  EXPECT_EQ(Q.Vz_P, 0);
}

TEST_F(Simul_Field, Particles_Of_A_2D_Box_Stay_In_The_Plane) {
  Q.Mpx_Mode = Mpx_2D;
  Q.Ysrc = 2;
  Q.Zsrc = 10;
  Q.Cp2 = 80;
  Q.Xsf = Q.Xst = 0;
  Q.Ysf = -6;
  Q.Yst = 7;
  Q.Zsf = 20;
  Q.Zst = 60;
  Q.Dt_Prf[1] = 1e-3;
  Q.Dt_Prf_Indice_Max = 1;
  simul_md::Seed(3);
  ASSERT_TRUE(simul_md::Reserve_Particle_Store(500));
  simul_md::Place_Particles();
  for (int k = 0; k < 5; ++k) simul_md::Move_Particules();
  for (const TSim_Particle& P : simul_md::Particles()) {
    EXPECT_EQ(P.X, 0);
    EXPECT_EQ(P.Vx, 0);
    EXPECT_GE(P.Y0, -6);
    EXPECT_LT(P.Y0, 7);
    EXPECT_GE(P.Z0, 20);
    EXPECT_LT(P.Z0, 60);
    // In a straight line at the velocity found where it was placed.
    EXPECT_NEAR(P.Y, P.Y0 + P.Vy * 5e-3, 1e-12);
    EXPECT_NEAR(P.Z, P.Z0 + P.Vz * 5e-3, 1e-12);
    EXPECT_NEAR(std::hypot(P.Vy, P.Vz), 80, 1e-9);
  }
}

TEST_F(Simul_Field, Dual_PRF_Emission_Cycle) {
  struct Case {
    std::string Name;
    int32_t Mpx;
    std::vector<double> Steps_us;
  };
  // PRF 500 us, de-aliasing period 600 us.
  const std::vector<Case> cases = {
      {"1D", Mpx_1D, {500, 600}},
      {"2D", Mpx_2D, {250, 250, 250, 350}},
      {"3D", Mpx_3D, {500.0 / 3, 500.0 / 3, 500.0 / 3, 500.0 / 3, 500.0 / 3, 600 - 1000.0 / 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Q.Mpx_Mode = c.Mpx;
    Q.Aliasing_Ctrl_1 = 1 | (20 << 8);
    Q.Prf_Periode_us = 500;
    Q.Prf_Periode_us_Dealiazed = 600;
    Q.Nprf = 64;
    Q.Densite_Part = 1000;
    MD_Compute::Simul_Emission_Intervals_And_Box();
    ASSERT_EQ(Q.Dt_Prf_Indice_Max, static_cast<int32_t>(c.Steps_us.size()));
    Q.Dt_Prf_Indice = 1;
    Q.Tot_Time = 0;
    double t = 0;
    for (int cycle = 0; cycle < 2; ++cycle)
      for (double step : c.Steps_us) {
        simul_md::Move_Particules();
        t += step * 1e-6;
        EXPECT_NEAR(Q.Tot_Time, t, 1e-15);
      }
  }
  // One PRF: one interval, the shot period.
  Q.Mpx_Mode = Mpx_2D;
  Q.Aliasing_Ctrl_1 = 0;
  Q.Tir_Periode_us = 250;
  MD_Compute::Simul_Emission_Intervals_And_Box();
  EXPECT_EQ(Q.Dt_Prf_Indice_Max, 1);
  EXPECT_DOUBLE_EQ(Q.Dt_Prf[1], 250e-6);
}

TEST_F(Simul_Field, Save_And_Recall_The_27_Values) {
  std::vector<int32_t*> fields = {&Q.Tr_Data_Emi_Indice, &Q.Tr_Data_Rec_Indice, &Q.MD_Doppler_Angle, &Q.MD_Dist_EmiRec,
                                  &Q.Mpx_Mode, &Q.MD_Quality, &Q.Densite_Part, &Q.MD_V_Fac, &Q.Nprf,
                                  &Q.Prf_Periode_us, &Q.Sound_Speed, &Q.MD_Scale_Angle_Tr1, &Q.MD_Scale_Angle_Tr2,
                                  &Q.MD_Scale_Angle_Tr3, &Q.MD_Depth_From, &Q.MD_Simul_Depth_To, &Q.MD_Simul_V_From,
                                  &Q.MD_Simul_V_To, &Q.Xsrc, &Q.Ysrc, &Q.Zsrc, &Q.MD_Dec_Tr1, &Q.MD_Dec_Tr2,
                                  &Q.MD_Dec_Tr3, &Q.Simul_MD_Omega, &Q.MD_Simul_VField};
  for (size_t i = 0; i < fields.size(); ++i) *fields[i] = static_cast<int32_t>(1000 * i + 17) * (i % 2 ? -1 : 1);
  Q.Mpx_Mode = Mpx_2D | (1 << 16);
  Q.Assisted_Mode = true;
  std::vector<int32_t> kept;
  for (int32_t* f : fields) kept.push_back(*f);
  simul_md::Save_Current_Simul_MD_Para();
  for (int32_t* f : fields) *f = 0;
  Q.Assisted_Mode = false;
  simul_md::Recall_Current_Simul_MD_Para();
  for (size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(*fields[i], kept[i]) << "value " << i;
  EXPECT_EQ(Q.Mpx_Mode, Mpx_2D | (1 << 16));
  EXPECT_LT(Q.Mpx_Mode, 0);
  EXPECT_TRUE(Q.Assisted_Mode);
  EXPECT_EQ(Q.Simul_MD_Para_Saved[5], static_cast<double>(Mpx_2D | (1 << 16)));
  EXPECT_EQ(Q.Simul_MD_Para_Saved[28], 0);
}

}  // namespace
