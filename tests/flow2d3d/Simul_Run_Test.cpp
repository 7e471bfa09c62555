// The run loops on the window's stand-in: stopping after an emission, the
// store released on every way out, the refusals, the displays' scales, and
// the particle animation's steps.
#include <stdexcept>
#include <string>
#include <vector>

#include "Simul_Support.h"
#include "engine/Error_Codes.h"

namespace {

using namespace simul_test;

class Simul_Runs : public Simul_Test {
 protected:
  // A 1D set-up ready to run: 100 gates from 20 mm, 0.4 mm apart, and a box
  // of 2000 particles around them moving away at 50 mm/s.
  void Ready_1D(int32_t Nprf = 100) {
    Hand_1D(20);
    Q.Nprf = Nprf;
    for (int32_t g = 1; g <= 100; ++g) Q.MD_Depths[g] = 20 + 0.4 * (g - 1);
    Q.Xsf = Q.Xst = 0;
    Q.Ysf = -3;
    Q.Yst = 3;
    Q.Zsf = 18;
    Q.Zst = 62;
    Q.Ysrc = 0;
    Q.Zsrc = -10000;
    Q.Cp2 = 50;
    Q.MD_Simul_Vz_From = Q.MD_Simul_Vz_To = 50;
    Q.Sim_Nb_Part = 2000;
    Q.Simul_Setup_Done = true;
    simul_md::Seed(1);
  }
  void Stop_At(const std::string& Caption) {
    Win.On_Process_Messages = [this, Caption] {
      if (Win.Last_Caption("Lbl_Simul_Prf_No") == Caption) Q.Simulation_Runing = 2;
    };
  }
};

TEST_F(Simul_Runs, Stop_Returns_After_The_Emission_Without_Estimating) {
  Ready_1D(100);
  Q.MD_Execution_Mode = 2;
  Q.Simulation_Runing = 1;
  os::Set_Memory_Limit_For_Tests(int64_t{1} << 30);
  const int64_t available = os::Available_Memory();
  Stop_At("Emission: 37");
  Simul_MD_Affi::Show_MD_Profiles();
  EXPECT_EQ(Win.Last_Caption("Lbl_Simul_Prf_No"), "Emission: 37");
  EXPECT_EQ(Win.Count("Set_Caption"), 37);
  EXPECT_EQ(Win.Count("Draw_Curve"), 0);
  EXPECT_EQ(Q.Simulation_Runing, 2);
  EXPECT_EQ(Q.Ptr_SimPart_Base, nullptr);
  EXPECT_EQ(simul_md::Particle_Count(), 0);
  EXPECT_EQ(os::Available_Memory(), available);
  // The echoes of the 37 emissions are there; no code was estimated.
  double energy = 0;
  for (int32_t g = 1; g <= 100; ++g) {
    energy += std::abs(simul_md::Echo_I(1, 37, g));
    EXPECT_EQ(simul_md::Fd_Code(1, g), 0);
  }
  EXPECT_GT(energy, 0);
}

TEST_F(Simul_Runs, The_Store_Goes_Back_Also_When_A_Handler_Fails) {
  Ready_1D(20);
  Q.MD_Execution_Mode = 2;
  Q.Simulation_Runing = 1;
  Win.On_Process_Messages = [] { throw std::runtime_error("handler"); };
  EXPECT_THROW(Simul_MD_Affi::Show_MD_Profiles(), std::runtime_error);
  EXPECT_EQ(Q.Ptr_SimPart_Base, nullptr);
  // A release asked by a handler while the loop runs waits for its end.
  Win.On_Process_Messages = [] {
    simul_md::Release_Particle_Store();
    EXPECT_NE(Q.Ptr_SimPart_Base, nullptr);
  };
  Q.Simulation_Runing = 1;
  Simul_MD_Affi::Show_MD_Profiles();
  EXPECT_EQ(Win.Last_Caption("Lbl_Simul_Prf_No"), "Emission: 1");
  EXPECT_EQ(Q.Ptr_SimPart_Base, nullptr);
}

TEST_F(Simul_Runs, A_Whole_Profile_Is_Displayed_Against_The_Reference) {
  Ready_1D(64);
  for (int32_t g = 1; g <= 100; ++g) {
    Q.Fd1_Ref[g] = 270 + g;
    Q.Vz_Ref[g] = 50;
  }
  struct Case {
    int32_t Mode;
    std::vector<int32_t> Curves;
  };
  for (const Case& c : std::vector<Case>{{2, {1, 2}}, {3, {1, 2}}, {7, {1}}}) {
    SCOPED_TRACE("mode " + std::to_string(c.Mode));
    Win.Clear();
    Q.MD_Execution_Mode = c.Mode;
    Q.Simulation_Runing = 1;
    // Stop at the first emission of the second profile.
    Win.On_Process_Messages = [this] {
      if (Win.Count("Draw_Curve") > 0) Q.Simulation_Runing = 2;
    };
    Simul_MD_Affi::Show_MD_Profiles();
    const auto draws = Win.Of("Draw_Curve");
    ASSERT_EQ(draws.size(), c.Curves.size());
    for (size_t i = 0; i < draws.size(); ++i) {
      EXPECT_EQ(draws[i].Plot, c.Curves[i]);
      EXPECT_EQ(draws[i].Count, 100);
    }
    if (c.Mode == 2) {
      EXPECT_EQ(draws[0].Values[4], Q.Fd1_Ref[5]);
      std::vector<double> F(100);
      Simul_MD_Affi::Receiver_Frequencies(1, F);
      EXPECT_EQ(draws[1].Values, F);
      EXPECT_EQ(std::vector<double>(Q.Quor_Curves[2].Y.begin(), Q.Quor_Curves[2].Y.begin() + 100), F);
    }
    if (c.Mode == 3) {
      // Along the axis: F c / (2 Fe).
      std::vector<double> F(100);
      Simul_MD_Affi::Receiver_Frequencies(1, F);
      for (size_t g = 0; g < 100; ++g) EXPECT_DOUBLE_EQ(draws[1].Values[g], F[g] * 1480 / 8000);
    }
    if (c.Mode == 7) {
      // First pass: each plot's range 1, curve 1 on the gate depths.
      EXPECT_EQ(Win.Count("Set_Plot_Y_Range"), 3);
      for (const auto& r : Win.Of("Set_Plot_Y_Range")) EXPECT_EQ(r.Range, 1);
      ASSERT_EQ(Win.Count("Plot_Initialize"), 3);
      EXPECT_EQ(Win.Of("Plot_Initialize")[0].Values[99], Q.MD_Depths[100]);
      double top = 0;
      for (double v : draws[0].Values) top = std::max(top, v);
      EXPECT_GT(top, 0);
      EXPECT_LE(top, 1);
    }
    EXPECT_EQ(Q.Ptr_SimPart_Base, nullptr);
  }
}

TEST_F(Simul_Runs, Refusals) {
  // No set-up has given the box: the run does not start.
  Ready_1D(20);
  Q.Simul_Setup_Done = false;
  EXPECT_EQ(Simul_MD_Affi::Run_Simulation(), Err_Failed);
  EXPECT_EQ(Win.Count("Process_Messages"), 0);
  EXPECT_EQ(Win.Count("Simul_MD_Fixe_Display"), 0);
  EXPECT_EQ(Q.MD_Execution_Mode, 0);
  EXPECT_EQ(Q.Simulation_Runing, 0);
  // No particle.
  Ready_1D(20);
  Q.Sim_Nb_Part = 0;
  EXPECT_EQ(Simul_MD_Affi::Run_Simulation(), Err_Failed);
  EXPECT_EQ(Win.Count("Process_Messages"), 0);
  // The memory refuses the store: said, and nothing runs.
  Ready_1D(20);
  os::Set_Memory_Limit_For_Tests(1000);
  EXPECT_EQ(Simul_MD_Affi::Run_Simulation(), Err_Failed);
  ASSERT_EQ(Env.Questions.size(), 1u);
  EXPECT_EQ(Env.Questions[0], (quor_test::Asked_Question{"ERROR", "Memory allocation error", "", "", "Continue"}));
  EXPECT_EQ(Win.Count("Process_Messages"), 0);
  EXPECT_EQ(Q.MD_Execution_Mode, 0);
  EXPECT_EQ(Q.Ptr_SimPart_Base, nullptr);
}

TEST_F(Simul_Runs, IQ_Of_A_Gate_Without_Echo_Is_Flat) {
  Ready_1D(16);
  Q.MD_Execution_Mode = 5;
  Q.Simul_IQ_Gate = 900;  // no echo reaches it
  Q.Simulation_Runing = 1;
  // Stop (the display mode goes back to 0) once the plot was updated.
  Win.On_Process_Messages = [this] {
    if (Win.Count("Update_Plot") > 0) {
      Q.Simulation_Runing = 2;
      Q.MD_Execution_Mode = 0;
    }
  };
  Simul_MD_Affi::Show_IQ();
  const auto scale = Win.Of("Set_Plot_Y_Scale");
  ASSERT_EQ(scale.size(), 1u);
  EXPECT_EQ(scale[0].Vmin, -1.5);
  EXPECT_EQ(scale[0].Range, 3);
  const auto curves = Win.Of("Update_Plot_Curve");
  ASSERT_EQ(curves.size(), 2u);
  EXPECT_EQ(curves[0].Values, std::vector<double>(16, 0.0));
  EXPECT_EQ(Win.Of("Plot_Initialize")[1].Values.back(), 16);
}

TEST_F(Simul_Runs, IQ_Restarts_In_Place_On_A_New_Gate) {
  Ready_1D(16);
  Q.MD_Execution_Mode = 5;
  Q.Simul_IQ_Gate = 40;
  Q.Simulation_Runing = 1;
  // At emission 5 the gate changes (a restart in the same display); at the
  // first plot update the user stops.
  Win.On_Process_Messages = [this] {
    if (Win.Count("Set_Caption") == 5) {
      Q.Simul_IQ_Gate = 41;
      Q.Simulation_Runing = 3;
    }
    if (Win.Count("Update_Plot") > 0) {
      Q.Simulation_Runing = 2;
      Q.MD_Execution_Mode = 0;
    }
  };
  Simul_MD_Affi::Show_IQ();
  const auto on = Win.Of("Set_Button_On");
  ASSERT_EQ(on.size(), 1u);
  EXPECT_EQ(on[0].Name, "Btn_Simul_MD_Show_IQ");
  EXPECT_TRUE(on[0].On);
  // 5 emissions, a whole cycle of 16 on the new gate, and the first of the next.
  EXPECT_EQ(Win.Count("Set_Caption"), 22);
  EXPECT_EQ(Win.Count("Update_Plot"), 1);
  EXPECT_EQ(Q.Ptr_SimPart_Base, nullptr);
}

TEST_F(Simul_Runs, Particles_Per_Gate_Keep_Their_First_Scale) {
  Ready_1D(16);
  Q.MD_Execution_Mode = 6;
  Q.Simulation_Runing = 1;
  Stop_At("Emission: 10");
  Simul_MD_Affi::Show_Nb_Part_In_Gates();
  EXPECT_EQ(Win.Count("Set_Plot_Y_Scale"), 1);
  EXPECT_EQ(Win.Count("Draw_Curve"), 10);
  const auto last = Win.Of("Draw_Curve").back();
  double total = 0;
  for (int32_t g = 1; g <= 100; ++g) {
    EXPECT_EQ(last.Values[static_cast<size_t>(g - 1)], simul_md::EchoR1_Nb_Part(g));
    total += last.Values[static_cast<size_t>(g - 1)];
  }
  EXPECT_GT(total, 0);
}

TEST_F(Simul_Runs, Animation_Steps) {
  struct Case {
    std::string Name;
    double V;        // mm/s at both depths
    int64_t Steps;   // per cloud
    double Dt;       // s per step
  };
  // Plot 1: 400 pixels for 20 mm (Ky 20); 64 emissions of 500 us: T 32 ms.
  const std::vector<Case> cases = {
      {"moving", 50, 5, 500e-6 / (0.032 * 50 / 20)},
      {"slow: at least one step", 0.1, 1, 500e-6 / (0.032 * 0.1 / 20)},
      {"at rest: a PRF period per emission", 0, 64, 500e-6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Reset_Simulator();
    Ready_1D(64);
    Q.MD_Simul_Vz_From = Q.MD_Simul_Vz_To = c.V;
    Q.Cp2 = c.V;
    Q.MD_Execution_Mode = 1;
    Q.Simulation_Runing = 1;
    // Stop at the first step of the second cloud.
    Win.On_Process_Messages = [this] {
      if (Win.Count("Invalidate_Plot") > 0) Q.Simulation_Runing = 2;
    };
    const int64_t slept = Env.Clock.Slept_ms();
    Simul_MD_Affi::Show_Flowing_Particles();
    EXPECT_EQ(Win.Count("Set_Plot_Pixels"), c.Steps + 1);
    EXPECT_DOUBLE_EQ(Q.Dt_Prf[1], c.Dt);
    EXPECT_EQ(Env.Clock.Slept_ms() - slept, 50 * (c.Steps + 1));
    EXPECT_EQ(Q.Ptr_SimPart_Base, nullptr);
    // Pixels in the plot; green (seen) near the axis, red at the band's edge.
    const auto first = Win.Of("Set_Plot_Pixels")[0];
    bool green = false, red = false;
    for (const auto& p : first.Pixels) {
      EXPECT_GE(p.X, 50);
      EXPECT_LE(p.X, 850);
      green = green || p.Color == 32768;
      red = red || p.Color == 255;
    }
    EXPECT_TRUE(green);
    EXPECT_TRUE(red);
    // The lines of the measuring volumes: 1D draws no receiver axis.
    std::vector<int32_t> lines;
    for (const auto& r : Win.Of("Update_Plot_Curve"))
      if (lines.size() < 3) lines.push_back(r.Curve);
    EXPECT_EQ(lines, (std::vector<int32_t>{1, 4, 5}));
  }
}

}  // namespace
