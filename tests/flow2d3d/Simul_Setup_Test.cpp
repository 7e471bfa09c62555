// The simulation window's steps of the 2D/3D set-up: its refusals and
// messages, the simulated range and gates, the particle band and count, and
// the runs it allows.
#include <string>
#include <vector>

#include "Simul_Support.h"
#include "engine/Error_Codes.h"

namespace {

using namespace simul_test;
using Simul_Setup = Simul_Setup_Test;
using quor_test::Asked_Question;

bool Shown(const Simul_MD_Window::TStand_In& Win, const std::string& Name) {
  bool shown = false;
  for (const auto& r : Win.Of("Set_Control_Visible"))
    if (r.Name == Name) shown = r.On;
  return shown;
}

TEST_F(Simul_Setup, Refusals_And_Their_Messages) {
  // 2D range whose first depth is not above its last.
  Two_D(90, 90);
  EXPECT_EQ(MD_Compute::Init_ZUZ_MD_Mode(), Err_MD_Range);
  ASSERT_EQ(Env.Questions.size(), 1u);
  EXPECT_EQ(Env.Questions[0],
            (Asked_Question{"WARNING", "The simulation range is not compatible ", "(From above To)", "", "Continue"}));
  EXPECT_FALSE(Shown(Win, "Btn_Simul_MD_VField_Accept"));
  EXPECT_FALSE(Simul_MD_Affi::Ready());
  EXPECT_EQ(Simul_MD_Affi::Run_Simulation(), Err_Failed);
  EXPECT_EQ(Win.Count("Process_Messages"), 0);

  // 1D whose period cannot reach the first depth.
  Env.Questions.clear();
  One_D(50, 60);
  Q.Prf_Periode_us = 64;
  EXPECT_EQ(MD_Compute::Init_ZUZ_MD_Mode(), Err_Failed);
  ASSERT_EQ(Env.Questions.size(), 1u);
  EXPECT_EQ(Env.Questions[0],
            (Asked_Question{"WARNING", "The PRF value does do not allow to", "reach to strating depth", "", "Continue"}));
  EXPECT_FALSE(Simul_MD_Affi::Ready());
  EXPECT_EQ(Simul_MD_Affi::Run_Flowing_Particles(), Err_Failed);
  EXPECT_EQ(Q.MD_Execution_Mode, 0);

  // A field at rest: warned, result 0, and still nothing to run.
  Env.Questions.clear();
  One_D(20, 60);
  Q.Prf_Periode_us = 500;
  Q.MD_Simul_V_From = Q.MD_Simul_V_To = 0;
  EXPECT_EQ(MD_Compute::Init_ZUZ_MD_Mode(), 0);
  ASSERT_EQ(Env.Questions.size(), 1u);
  EXPECT_EQ(Env.Questions[0],
            (Asked_Question{"WARNING", "At least one velocity field must be above zero", "", "", "Continue"}));
  EXPECT_FALSE(Simul_MD_Affi::Ready());
  EXPECT_EQ(Simul_MD_Affi::Run_Simulation(), Err_Failed);

  // Once the values allow it, the set-up completes and a run may start.
  Env.Questions.clear();
  Q.MD_Simul_V_From = Q.MD_Simul_V_To = 500;
  EXPECT_EQ(MD_Compute::Init_ZUZ_MD_Mode(), 0);
  EXPECT_TRUE(Env.Questions.empty());
  EXPECT_TRUE(Simul_MD_Affi::Ready());
  EXPECT_TRUE(Shown(Win, "Btn_Simul_MD_VField_Accept"));
  EXPECT_EQ(Win.Last_Caption("Lbl_Nb_Tot_Particules"), "=> " + std::to_string(Q.Sim_Nb_Part) + " simulated particules");

  // Probes of different frequencies: refused before the range; the older
  // box is not run.
  Two_D(85, 100);
  ASSERT_EQ(MD_Compute::Init_ZUZ_MD_Mode(), 0);
  EXPECT_TRUE(Simul_MD_Affi::Ready());
  Q.Tr_Data_Rec_Indice = 4;  // 2 MHz
  EXPECT_EQ(MD_Compute::Init_ZUZ_MD_Mode(), Err_MD_Probe_Frequency);
  EXPECT_FALSE(Simul_MD_Affi::Ready());
}

TEST_F(Simul_Setup, Range_Gates_And_Band) {
  // 1D: a range deeper than the period reaches is cut to it, and said.
  One_D(20, 900);
  ASSERT_EQ(MD_Compute::Init_ZUZ_MD_Mode(), 0);
  EXPECT_TRUE(Shown(Win, "Lbl_MD_Previous_PRF"));
  const int32_t reach = Q.MD_Depth_To;
  EXPECT_LT(reach, 900 * 100);
  EXPECT_GT(reach, 30000);  // about c T / 2 = 370 mm less the delays
  EXPECT_LE(Q.MD_Depths[Q.Nb_Gates], 0.01 * reach);
  EXPECT_GT(Q.MD_Depths[Q.Nb_Gates] + Q.Resolution_mm, 0.01 * reach - 1e-9);
  // A range within reach is kept; the label goes.
  One_D(20, 60);
  ASSERT_EQ(MD_Compute::Init_ZUZ_MD_Mode(), 0);
  EXPECT_FALSE(Shown(Win, "Lbl_MD_Previous_PRF"));
  EXPECT_EQ(Q.MD_Depth_To, 6000);
  // The spacing s is a hundredth of the range's flight time, rounded to A/D
  // samples; the gates then cover the range at s + 1 samples each (so about
  // 100 s / (s + 1) gates).
  const double samples = 2 * 40 / 1.48 * 1000 * Q.Freq_AD * 1e-6;  // 40 mm there and back
  EXPECT_EQ(Q.Skip_Gate, std::lround(samples / 100));
  EXPECT_NEAR(Q.Nb_Gates, samples / (Q.Skip_Gate + 1) + 1, 1);
  EXPECT_LE(Q.MD_Depths[Q.Nb_Gates], 60);
  EXPECT_NEAR(Q.MD_Depths[1], 20, 1e-9);

  // 2D: the band at -40 dB is R_max sqrt(log2 100), rounded, R_max the
  // emitter's radius at the last depth (entry 8: 1.25 mm at its focus of
  // 50 mm, opening 1.22 degrees).
  Two_D(85, 100);
  ASSERT_EQ(MD_Compute::Init_ZUZ_MD_Mode(), 0);
  const double R_max = 1.25 + 50 * std::tan(1.22 * std::numbers::pi / 180);
  EXPECT_EQ(Q.Simul_Half_Width, std::round(R_max * std::sqrt(std::log2(100.0))));
  EXPECT_EQ(Q.Ysf, -Q.Simul_Half_Width);
  EXPECT_GT(Q.Nb_Gates, 20);
  EXPECT_LE(Q.MD_Depths[Q.Nb_Gates], 100);
  // The box holds the range, widened by what the flow moves in a profile.
  const double Tp = 64 * 500e-6;
  EXPECT_NEAR(Q.Zsf, 85 - std::fabs(Q.MD_Simul_Vz_To) * Tp, 1e-9);
  EXPECT_NEAR(Q.Zst, 100 + std::fabs(Q.MD_Simul_Vz_To) * Tp, 1e-9);
  EXPECT_EQ(Q.Sim_Nb_Part, std::lround(20 * (Q.Zst - Q.Zsf) * (Q.Yst - Q.Ysf)));
  // The reference: nearly 50 mm/s away from the probes on every gate.
  for (int32_t j = 1; j <= Q.Nb_Gates; ++j) {
    EXPECT_NEAR(Q.Vz_Ref[j], 50, 0.01);
    EXPECT_NEAR(Q.Vy_Ref[j], 0, 0.01);
    EXPECT_GT(Q.Fd1_Ref[j], 0);
  }
}

TEST_F(Simul_Setup, Particle_Count_Limits) {
  os::Set_Memory_Limit_For_Tests(int64_t{1} << 30);
  // Far more particles than a run can take: cut to 2,000,000, said.
  Two_D(85, 100);
  Q.Densite_Part = 100000000;
  ASSERT_EQ(MD_Compute::Init_ZUZ_MD_Mode(), 0);
  EXPECT_EQ(Q.Sim_Nb_Part, 2000000);
  ASSERT_EQ(Env.Questions.size(), 1u);
  EXPECT_EQ(Env.Questions[0],
            (Asked_Question{"WARNING", "The number of particles is limited to 2000000", "", "", "Continue"}));
  // Less memory than that: cut to what it allows.
  Env.Questions.clear();
  os::Set_Memory_Limit_For_Tests(72 * 1000);
  ASSERT_EQ(MD_Compute::Init_ZUZ_MD_Mode(), 0);
  EXPECT_EQ(Q.Sim_Nb_Part, os::Available_Memory() / 72);
  EXPECT_LE(Q.Sim_Nb_Part, 1000);
  ASSERT_EQ(Env.Questions.size(), 1u);
  EXPECT_EQ(Env.Questions[0].Line1, "The number of particles is limited to " + std::to_string(Q.Sim_Nb_Part));
  // No density, no particle: nothing runs.
  Env.Questions.clear();
  os::Set_Memory_Limit_For_Tests(int64_t{1} << 30);
  Q.Densite_Part = 0;
  ASSERT_EQ(MD_Compute::Init_ZUZ_MD_Mode(), 0);
  EXPECT_EQ(Q.Sim_Nb_Part, 0);
  EXPECT_TRUE(Env.Questions.empty());
  EXPECT_FALSE(Simul_MD_Affi::Ready());
  EXPECT_EQ(Simul_MD_Affi::Run_Simulation(), Err_Failed);
  EXPECT_EQ(Win.Count("Process_Messages"), 0);
}

TEST_F(Simul_Setup, A_Restart_Sets_Up_Again_And_Runs_The_Display_Now_Named) {
  Two_D(85, 100);
  ASSERT_EQ(MD_Compute::Init_ZUZ_MD_Mode(), 0);
  const int32_t first_count = Q.Sim_Nb_Part;
  std::vector<int32_t> modes;
  std::vector<int32_t> counts;
  Win.On_Process_Messages = [&] {
    const std::string at = Win.Last_Caption("Lbl_Simul_Prf_No");
    if (at == "Emission: 1") {
      modes.push_back(Q.MD_Execution_Mode);
      counts.push_back(Q.Sim_Nb_Part);
    }
    if (modes.size() == 1 && at == "Emission: 3") {
      // The user doubles the density and asks for the echo display.
      Q.Densite_Part *= 2;
      Q.MD_Execution_Mode = 7;
      Q.Simulation_Runing = 3;
    }
    if (modes.size() == 2) Q.Simulation_Runing = 2;
  };
  EXPECT_EQ(Simul_MD_Affi::Run_Simulation(), 0);
  EXPECT_EQ(modes, (std::vector<int32_t>{2, 7}));
  EXPECT_EQ(Win.Count("Simul_MD_Fixe_Display"), 2);
  ASSERT_EQ(counts.size(), 2u);
  EXPECT_EQ(counts[0], first_count);
  EXPECT_NEAR(counts[1], 2.0 * first_count, 1);
  EXPECT_EQ(Q.Ptr_SimPart_Base, nullptr);
}

}  // namespace
