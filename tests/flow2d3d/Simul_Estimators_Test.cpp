// The simulated Doppler estimators on synthetic I/Q: pulse-pair codes with
// their scale and wrap, the dual-PRF de-aliasing code, the emissions each
// receiver uses, and the echo amplitude.
#include <complex>
#include <string>
#include <vector>

#include "Simul_Support.h"

namespace {

using namespace simul_test;
using Simul_Estimators = Simul_Test;

// Emissions 1..n of gate g of receiver k: amplitude A, phase growing by
// Steps[(e - 1) mod size] from emission e to e + 1.
void Signal(int32_t k, int32_t g, int32_t From, int32_t To, double A, const std::vector<double>& Steps,
            double Phase0 = 0.3) {
  double phase = Phase0;
  for (int32_t e = From; e <= To; ++e) {
    simul_md::Add_Echo(k, e, g, A * std::cos(phase), A * std::sin(phase));
    phase += Steps[static_cast<size_t>(e - From) % Steps.size()];
  }
}

TEST_F(Simul_Estimators, Codes_Of_Phase_Steps) {
  struct Case {
    std::string Name;
    int32_t Scale;
    std::vector<double> Steps;  // one step: plain; two: the dual-PRF alternation
    int Code, Dealiazed;
  };
  const double pi = std::numbers::pi;
  auto C = [](int32_t S) { return 128000.0 / S; };
  const std::vector<Case> cases = {
      {"step 0.5, factor 1", 3141, {0.5}, Wrap8(C(3141) * 0.5), 0},
      {"step -1.2, factor 1", 3141, {-1.2}, Wrap8(C(3141) * -1.2), 0},
      {"step 0.7, scale 1000", 1000, {0.7}, Wrap8(C(1000) * 0.7), 0},
      {"step 0.52 at the finest scale wraps", 316, {0.52}, Wrap8(C(316) * 0.52), 0},
      {"-pi at factor 1", 3141, {-pi}, -128, 0},
      {"2 rad at factor 0.5 wraps", 1571, {2.0}, -93, 0},
      {"dual PRF", 3141, {0.4, 1.2}, Wrap8(C(3141) * 0.4), Wrap8(C(3141) * 0.8)},
      {"dual PRF, second step smaller", 3141, {1.0, 0.3}, Wrap8(C(3141) * 1.0), Wrap8(C(3141) * -0.7)},
      {"dual PRF beyond half a turn", 2000, {2.5, -2.9}, Wrap8(C(2000) * 2.5), Wrap8(C(2000) * (-2.9 - 2.5 + 2 * pi))},
  };
  ASSERT_EQ(Wrap8(C(316) * 0.52), -45);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    simul_md::Reset();
    Q.Mpx_Mode = Mpx_2D;
    Q.Nprf = 64;
    Q.Nb_Gates = 3;
    const bool dual = c.Steps.size() == 2;
    Q.Aliasing_Ctrl_1 = dual ? 1 : 0;
    Q.MD_Scale_Angle_Tr1 = Q.MD_Scale_Angle_Tr2 = c.Scale;
    // Gate 2 of both receivers carries the signal; gates 1 and 3 none.
    Signal(1, 2, 1, 64, 1.5, c.Steps);
    Signal(2, 2, 1, 64, 0.01, c.Steps, -2.0);
    simul_md::Compute_Frequency();
    for (int32_t k = 1; k <= 2; ++k) {
      EXPECT_EQ(simul_md::Fd_Code(k, 2), c.Code) << "receiver " << k;
      EXPECT_EQ(simul_md::Fd_Code(k, 1), 0);
      EXPECT_EQ(simul_md::Fd_Code(k, 3), 0);
      if (dual) {
        EXPECT_EQ(simul_md::Fd_Code_Dealiazed(k, 2), c.Dealiazed) << "receiver " << k;
        EXPECT_EQ(simul_md::Fd_Code_Dealiazed(k, 1), 0);
      }
    }
  }
}

TEST_F(Simul_Estimators, Emissions_Each_Receiver_Uses) {
  const double C = 128000.0 / 3141;
  // 3D, 100 emissions: 1-50 step 0.4, 51-100 a much stronger step -1.0.
  // Receiver 3 sums emissions 1 to 50 only; receivers 1 and 2 all of them.
  Q.Mpx_Mode = Mpx_3D;
  Q.Nprf = 100;
  Q.Nb_Gates = 1;
  Q.MD_Scale_Angle_Tr1 = Q.MD_Scale_Angle_Tr2 = Q.MD_Scale_Angle_Tr3 = 3141;
  for (int32_t k = 1; k <= 3; ++k) {
    Signal(k, 1, 1, 50, 1, {0.4});
    Signal(k, 1, 51, 100, 100, {-1.0});
  }
  simul_md::Compute_Frequency();
  EXPECT_EQ(simul_md::Fd_Code(3, 1), Wrap8(C * 0.4));
  EXPECT_EQ(simul_md::Fd_Code(1, 1), Wrap8(C * -1.0));
  EXPECT_EQ(simul_md::Fd_Code(2, 1), Wrap8(C * -1.0));

  // Dual PRF with 8 emissions: pairs (1,2), (3,4) and (2,3), (4,5); the
  // strong garbage of emissions 6 to 8 changes nothing.
  simul_md::Reset();
  Q.Mpx_Mode = Mpx_2D;
  Q.Nprf = 8;
  Q.Aliasing_Ctrl_1 = 1;
  Signal(1, 1, 1, 5, 1, {0.4, 1.2});
  simul_md::Add_Echo(1, 6, 1, 300, -20);
  simul_md::Add_Echo(1, 7, 1, -50, 400);
  simul_md::Add_Echo(1, 8, 1, 70, 70);
  simul_md::Compute_Frequency();
  EXPECT_EQ(simul_md::Fd_Code(1, 1), Wrap8(C * 0.4));
  EXPECT_EQ(simul_md::Fd_Code_Dealiazed(1, 1), Wrap8(C * 0.8));

  // 1D estimates receiver 1 only.
  simul_md::Reset();
  Q.Mpx_Mode = Mpx_1D;
  Q.Nprf = 16;
  Signal(1, 1, 1, 16, 1, {0.4});
  Signal(2, 1, 1, 16, 1, {0.4});
  simul_md::Compute_Frequency();
  EXPECT_EQ(simul_md::Fd_Code(1, 1), Wrap8(C * 0.4));
  EXPECT_EQ(simul_md::Fd_Code(2, 1), 0);
}

TEST_F(Simul_Estimators, Echo_Amplitude) {
  Q.Mpx_Mode = Mpx_2D;
  Q.Nprf = 10;
  Q.Nb_Gates = 4;
  // Receiver 1: gate 1 at modulus 2 throughout, gate 2 at 1, gate 3 silent;
  // receiver 2: gate 4 at 0.5 with one sample of 4.
  Signal(1, 1, 1, 10, 2, {0.3});
  Signal(1, 2, 1, 10, 1, {-0.7});
  Signal(2, 4, 1, 10, 0.5, {1.0});
  simul_md::Add_Echo(2, 7, 4, 3.5, 0);
  simul_md::Compute_Module_Echo();
  const double M = std::hypot(0.5 * std::cos(0.3 + 6) + 3.5, 0.5 * std::sin(0.3 + 6));
  EXPECT_NEAR(simul_md::EchoR(1, 1), 2 / M, 1e-12);
  EXPECT_NEAR(simul_md::EchoR(1, 2), 1 / M, 1e-12);
  EXPECT_EQ(simul_md::EchoR(1, 3), 0);
  EXPECT_NEAR(simul_md::EchoR(2, 4), (9 * 0.5 + M) / (10 * M), 1e-12);
  EXPECT_EQ(simul_md::Simul_Echo_Max(), 1);

  // No echo at all: zeros, not NaN.
  simul_md::Reset();
  Q.Mpx_Mode = Mpx_3D;
  Q.Nprf = 10;
  Q.Nb_Gates = 4;
  simul_md::Compute_Module_Echo();
  for (int32_t k = 1; k <= 3; ++k)
    for (int32_t g = 1; g <= 4; ++g) EXPECT_EQ(simul_md::EchoR(k, g), 0) << k << " " << g;
}

}  // namespace
