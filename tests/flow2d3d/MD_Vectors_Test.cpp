// The vector reconstruction of each profile: which curves it reads and
// writes, the angle rules, the record factors, the time filters, the modes
// that compute nothing; and the arctangent it vectorises.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>

#include "MD_Fixture.h"
#include "engine/Filters.h"
#include "flow2d3d/MD_Compute_Vectors.h"

namespace md_test {
namespace {

using std::numbers::pi;

// Tests here skip the geometric set-up and put simple coefficients in Q by hand, so each output
// value can be traced to one input curve.
class MD_Vectors : public MD_Fixture {
 protected:
  // Coefficients that make the components the receivers' own frequencies:
  // 2D Vy = f1, Vz = f2; 3D Vx = f1, Vy = f2, Vz = f3; gates 1..n.
  static void Identity(int32_t n) {
    // Runs over every gate up to the maximum, not just n, so that coefficients left by an earlier
    // case with more gates are cleared to 0.
    for (int32_t j = 1; j <= Nb_Gates_max; ++j) {
      const double on = j <= n ? 1 : 0;
      // The mode is read from Q, so Set_2D or Set_3D has to be called before Identity.
      const bool three = Bit_Words::Mpx_3D(Q.Mpx_Mode);
      Q.MD_Fact_Vx_Fd1[j] = three ? on : 0;
      Q.MD_Fact_Vx_Fd2[j] = Q.MD_Fact_Vx_Fd3[j] = 0;
      Q.MD_Fact_Vy_Fd1[j] = three ? 0 : on;
      Q.MD_Fact_Vy_Fd2[j] = three ? on : 0;
      Q.MD_Fact_Vy_Fd3[j] = 0;
      Q.MD_Fact_Vz_Fd1[j] = 0;
      Q.MD_Fact_Vz_Fd2[j] = three ? 0 : on;
      Q.MD_Fact_Vz_Fd3[j] = three ? on : 0;
      Q.MD_Deter[j] = on;
    }
  }
  // The output curve numbers come back through c, one per component; the return value is the
  // number of the last curve written.
  static int32_t Run(int32_t n, int32_t c[3]) { return MD_Compute::Compute_ZUZ_MD(n, c[0], c[1], c[2]); }
};

TEST_F(MD_Vectors, Curves_Read_And_Written_By_The_De_Aliasing_Set_Up) {
  struct Case {
    int32_t Aliasing_Ctrl_1;
    bool Three;
    // Ns are the curves read and Nd those written, one per component; the 0 in a 2D row is a
    // filler that is not checked. The curves read lie 1, 3 or 2 apart by the control word. The
    // outputs follow them, but not always directly: the last row reads up to 6 and writes from 8.
    int32_t Ns[3], Nd[3];
  };
  const Case cases[] = {
      {0, false, {1, 2, 0}, {3, 4, 0}},       {0, true, {1, 2, 3}, {4, 5, 6}},
      {0x1, false, {2, 5, 0}, {7, 8, 0}},     {0x1, true, {2, 5, 8}, {10, 11, 12}},
      {0x1 | 4, false, {2, 4, 0}, {5, 6, 0}}, {0x1 | 4, true, {2, 4, 6}, {8, 9, 10}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.Aliasing_Ctrl_1) + (k.Three ? " 3D" : " 2D"));
    if (k.Three)
      Set_3D();
    else
      Set_2D();
    Q.Aliasing_Ctrl_1 = k.Aliasing_Ctrl_1;
    Q.Nb_Gates = 3;
    Identity(3);
    // Each value names its curve and gate, so a wrong source shows up: with control 0x1 in 2D,
    // output curve 8 at gate 2 must hold 502, which is curve 5, gate 2.
    for (int32_t c = 1; c <= Nb_Quor_Curves; ++c)
      for (int32_t j = 1; j <= 3; ++j) Q.Quor_Curves[c].Y[j] = 100 * c + j;
    int32_t c[3] = {0, 0, 0};
    const int32_t last = Run(3, c);
    const int N = k.Three ? 3 : 2;
    EXPECT_EQ(last, k.Nd[N - 1]);
    for (int i = 0; i < N; ++i) {
      EXPECT_EQ(c[i], k.Nd[i]);
      for (int32_t j = 1; j <= 3; ++j) EXPECT_EQ(Q.Quor_Curves[k.Nd[i]].Y[j], 100 * k.Ns[i] + j) << i << " " << j;
    }
    // In 2D the first output is Vy, so the Vx plot number points to the Vy curve and the Vy number
    // to the Vz curve.
    EXPECT_EQ(Q.No_Curve_Vector_Plot_Vx, k.Nd[0]);
    EXPECT_EQ(Q.No_Curve_Vector_Plot_Vy, k.Nd[1]);
    if (k.Three) {
      EXPECT_EQ(Q.No_Curve_Vector_Plot_Vz, k.Nd[2]);
    }
  }
}

TEST_F(MD_Vectors, Angles_Factors_Filters_And_Modes_Without_Vectors) {
  int32_t c[3] = {0, 0, 0};
  // Mode 43: the angle of (Vy, Vz).
  {
    Q.Measured_Data = Meas_ZUZ_2D_Module;
    // The edge cases differ from atan2: the zero vector reads 90, and (-1, 0) reads -180 rather
    // than 180. The last row gives module 5 and atan(-4/3) = -53.13 degrees.
    const struct {
      double Vy, Vz, Module, Angle;
    } cases[] = {{0, 1, 1, 90},        {0, -2, 2, -90},         {0, 0, 0, 90},        {-1, 0, 1, -180},
                 {1, 1, std::sqrt(2.0), 45}, {-1, 1, std::sqrt(2.0), 135}, {-1, -1, std::sqrt(2.0), -135},
                 {3, -4, 5, -53.13010235415598}};
    Q.Nb_Gates = 8;
    Identity(8);
    for (int j = 1; j <= 8; ++j) {
      Q.Quor_Curves[1].Y[j] = cases[j - 1].Vy;
      Q.Quor_Curves[2].Y[j] = cases[j - 1].Vz;
    }
    Run(8, c);
    for (int j = 1; j <= 8; ++j) {
      EXPECT_NEAR(Q.Quor_Curves[3].Y[j], cases[j - 1].Module, 1e-12) << j;
      EXPECT_NEAR(Q.Quor_Curves[4].Y[j], cases[j - 1].Angle, 1e-12) << j;
    }
    EXPECT_EQ(Q.Velocity_Record_Factor[2], 0);
  }
  // Mode 63: azimuth of (Vx, Vy), elevation.
  {
    Set_3D();
    // Has to follow Set_3D, which puts the velocity mode in Measured_Data.
    Q.Measured_Data = Meas_ZUZ_3D_Module;
    // With Vx = Vy = 0 the azimuth is 90 and the elevation 0, even when Vz is 5 or -5, so a purely
    // vertical vector does not read 90 degrees of elevation.
    const struct {
      double Vx, Vy, Vz, Azimuth, Elevation;
    } cases[] = {{0, 0, 5, 90, 0}, {0, 0, -5, 90, 0}, {0, -1, 1, -90, 45}, {1, 0, -1, 0, -45}, {-1, 0, 0, -180, 0}};
    Q.Nb_Gates = 5;
    Identity(5);
    for (int j = 1; j <= 5; ++j) {
      Q.Quor_Curves[1].Y[j] = cases[j - 1].Vx;
      Q.Quor_Curves[2].Y[j] = cases[j - 1].Vy;
      Q.Quor_Curves[3].Y[j] = cases[j - 1].Vz;
    }
    // 17 is none of the curves used here, so any write to the plot numbers would show.
    Q.No_Curve_Vector_Plot_Vx = Q.No_Curve_Vector_Plot_Vy = Q.No_Curve_Vector_Plot_Vz = 17;
    Run(5, c);
    for (int j = 1; j <= 5; ++j) {
      EXPECT_NEAR(Q.Quor_Curves[5].Y[j], cases[j - 1].Azimuth, 1e-12) << j;
      EXPECT_NEAR(Q.Quor_Curves[6].Y[j], cases[j - 1].Elevation, 1e-12) << j;
    }
    // The vector plots keep their curves in the module-and-angle modes.
    EXPECT_EQ(Q.No_Curve_Vector_Plot_Vx, 17);
    EXPECT_EQ(Q.No_Curve_Vector_Plot_Vz, 17);
    EXPECT_EQ(Q.Velocity_Record_Factor[2], 0);
    EXPECT_EQ(Q.Velocity_Record_Factor[3], 0);
  }
  // Record factors: 1000 mm/s keeps tenths, 1000.1 does not.
  for (const double v : {1000.0, -1000.1}) {
    Set_3D();
    Q.Nb_Gates = 2;
    Identity(2);
    Q.Quor_Curves[1].Y[1] = 5;
    // The large value sits at gate 2 and is negative in the second pass, so the maximum must cover
    // all gates and use absolute values. Only this component's factor drops to 1.
    Q.Quor_Curves[2].Y[2] = v;
    Q.Quor_Curves[3].Y[1] = 0;
    Run(2, c);
    EXPECT_EQ(Q.Velocity_Record_Factor[1], 10) << v;
    EXPECT_EQ(Q.Velocity_Record_Factor[2], v == 1000.0 ? 10 : 1) << v;
    EXPECT_EQ(Q.Velocity_Record_Factor[3], 10) << v;
  }
  // A raw peak that the moving average smooths below 1000 mm/s: mode 42
  // keeps the raw maximum, mode 62 only the filtered one.
  for (const bool three : {false, true}) {
    if (three)
      Set_3D();
    else
      Set_2D();
    Filters::Remove_MA_MED_Filters();
    Q.Filter_Selected = Filter_Kind_Moving_Average;
    Q.Moveaver_Used_Profiles = 4;
    Q.Zero_Rejected = false;
    // The first output curve, the only one given a filter here: 3 after two receivers, 4 after
    // three.
    const int32_t out = three ? 4 : 3;
    Q.Quor_Curves[out].Status = 1;
    Filters::Init_Filters(out);
    Filters::MA_Filter_Initialize(1, 2, 4);
    Q.Nb_Gates = 2;
    Identity(2);
    for (int32_t s = 1; s <= 3; ++s) Q.Quor_Curves[s].Y[1] = Q.Quor_Curves[s].Y[2] = 0;
    // These zeros fill three of the four averaged profiles, so the peak that follows comes out as
    // (0 + 0 + 0 + 1500) / 4 = 375.
    for (int p = 0; p < 3; ++p) Run(2, c);  // three profiles at rest
    Q.Quor_Curves[1].Y[1] = 1500;
    Run(2, c);
    EXPECT_NEAR(Q.Quor_Curves[out].Y[1], 375, 1e-9) << three;
    // In 2D the raw 1500 exceeds 1000 and gives factor 1; in 3D the filtered 375 decides and gives
    // 10.
    EXPECT_EQ(Q.Velocity_Record_Factor[1], three ? 10 : 1) << three;
    EXPECT_FALSE(Bit_Words::Test_Bit(Q.Quor_Curves[out].Status, Curve_New_Values_Bit));
    Filters::Remove_MA_MED_Filters();
    // Curve 3 is also an output of the next block, which expects unfiltered values, so the status
    // is put back to 0.
    Q.Quor_Curves[out].Status = 0;
  }
  // Gates beyond those set up read 0.
  {
    Set_2D();
    Q.Nb_Gates = 2;
    // Gate 3 has working coefficients but lies beyond Nb_Gates = 2, so its 0 comes from the gate
    // count alone. Curve 3 starts at 7 to show that the zeros are really written.
    Identity(3);
    for (int32_t j = 1; j <= 4; ++j) Q.Quor_Curves[1].Y[j] = Q.Quor_Curves[3].Y[j] = 7;
    Run(4, c);
    EXPECT_EQ(Q.Quor_Curves[3].Y[2], 7);
    EXPECT_EQ(Q.Quor_Curves[3].Y[3], 0);
    EXPECT_EQ(Q.Quor_Curves[3].Y[4], 0);
  }
  // The receivers-only modes change nothing.
  for (const int32_t m : {Meas_ZUZ_2D_Frequency, Meas_ZUZ_2D_Echo, Meas_ZUZ_3D_Frequency, Meas_ZUZ_3D_Echo}) {
    // Relies on the 3D mode constants being numerically at or above Meas_ZUZ_3D_Frequency and the
    // two 2D ones below it.
    if (m >= Meas_ZUZ_3D_Frequency)
      Set_3D();
    else
      Set_2D();
    Q.Measured_Data = m;
    Identity(3);
    Q.Nb_Gates = 3;
    for (int32_t k = 1; k <= Nb_Quor_Curves; ++k) Q.Quor_Curves[k].Y[1] = 100 + k;
    Q.Velocity_Record_Factor[1] = Q.Velocity_Record_Factor[2] = Q.Velocity_Record_Factor[3] = 5;
    Q.No_Curve_Vector_Plot_Vx = 9;
    Run(3, c);
    for (int32_t k = 1; k <= Nb_Quor_Curves; ++k) EXPECT_EQ(Q.Quor_Curves[k].Y[1], 100 + k) << m;
    EXPECT_EQ(Q.Velocity_Record_Factor[2], 5) << m;
    EXPECT_EQ(Q.No_Curve_Vector_Plot_Vx, 9) << m;
  }
}

TEST(MD_Atan, Within_A_Millionth_Of_A_Millionth_Degree_Of_The_Library) {
  std::mt19937 rng(7);
  // Drawing the exponent evenly spreads the arguments over 40 decades, from 1e-20 to 1e20, with
  // both signs.
  std::uniform_real_distribution<double> exponent(-20, 20), sign(-1, 1);
  double worst = 0;
  for (int i = 0; i < 200000; ++i) {
    const double x = std::copysign(std::pow(10.0, exponent(rng)), sign(rng));
    worst = std::max(worst, std::fabs(MD_Compute::Atan(x) - std::atan(x)) * 180 / pi);
  }
  for (const double x : {0.0, -0.0, 0.66, 0.6600000001, 2.414213562373095, 2.4142135623730951, 1.0, -1.0, 1e300,
                         double{INFINITY}, -double{INFINITY}})
    worst = std::max(worst, std::fabs(MD_Compute::Atan(x) - std::atan(x)) * 180 / pi);
  EXPECT_LT(worst, 1e-12);
  // The angle of a vector: the arctangent of the ratio of its components,
  // moved into the left half-plane.
  worst = 0;
  for (int i = 0; i < 200000; ++i) {
    // Dividing the exponent by 4 keeps components between 1e-5 and 1e5, so their ratio stays
    // within 1e-10 to 1e10.
    const double a = std::copysign(std::pow(10.0, exponent(rng) / 4), sign(rng));
    const double b = std::copysign(std::pow(10.0, exponent(rng) / 4), sign(rng));
    double want = std::atan(b / a);
    // For a = -1, b = 1 the arctangent is -45 degrees, and adding 180 gives 135; for a = b = -1 it
    // is 45, and taking off 180 gives -135. Angle_Of takes the horizontal component first, the
    // reverse of atan2.
    if (a < 0) want += b > 0 ? pi : -pi;
    worst = std::max(worst, std::fabs(MD_Compute::Angle_Of(a, b) - want) * 180 / pi);
  }
  EXPECT_LT(worst, 1e-12);
}

}  // namespace
}  // namespace md_test
