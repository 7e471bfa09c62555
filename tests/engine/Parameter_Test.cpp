/*
 * Checks the parameter derivation on one shared global state, Q: a test loads defaults, changes a
 * few fields, runs Compute_Para or one of its helper routines, and reads the derived fields back.
 * The fixture resets that state and the services before each test and collects panel messages and
 * the error log, so a test can tell a silent correction from a logged one or from a recall of the
 * defaults. Tables of cases carry expected values worked out by hand. Since Q keeps its contents
 * between the rows of a table, each row has to set every input it depends on.
 */
#include "engine/Parameter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/Compute.h"
#include "engine/Info.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Data.h"
#include "engine/Services.h"
#include "support/os/Temp_Dir.h"

namespace {

constexpr int32_t RynC = 5300;
constexpr int32_t RynE = 5400;

// A fresh state with the limits of the start-up, a message panel that records
// each message and accepts it, and the error log in a temporary directory.
class Parameter_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    // The resets come first, so that the limits, the clock and the message handler installed below
    // are not undone by them.
    Reset_Quor_Data();
    Reset_All_Services();
    Parameter::Install_Parameter_Limits();
    Info::Set_Time_Of_Day_Source([] { return std::string("12:00:00"); });
    // The handler captures this and writes to Messages, so it is usable only while the fixture
    // lives. It keeps the title, the first line and the button text and drops the two middle
    // lines.
    Info::Set_Show_Info_Handler([this](const std::string& t, const std::string& l1, const std::string&,
                                       const std::string&, const std::string& accept) {
      Messages.push_back(t + " / " + l1 + " / " + accept);
      return 1;
    });
  }
  void TearDown() override { Reset_All_Services(); }

  // The factory defaults of a model, as a first start sets them (filter and
  // gain 3).
  static void Defaults_Of(int32_t model) {
    Q.Ryn_Model_Simul = model;
    // The defaults are chosen from the model, so the model has to be set before this call. Filter
    // and gain are set after it, so that the loaded defaults cannot replace them.
    Parameter::Read_Default_Parameters_Fct();
    Q.No_Flt_ispPAC = 3;
    Q.Gain_ispPAC = 3;
  }

  // A manual set-up of 100 gates in a long enough period.
  static void Manual_100_Gates(int32_t model) {
    // Order matters: loading the defaults turns assisted mode on (see the factory table), so
    // manual mode and the gate count must be written afterwards or they would be lost.
    Defaults_Of(model);
    Q.Assisted_Mode = false;
    Q.Prf_Periode_us = 1000;
    Q.Nb_Gates = 100;
  }

  std::string Log() const { return Dir.Read("Error_Log.txt"); }

  // Ranges that must hold after any derivation, whether the set-up was accepted, corrected or
  // replaced by the defaults. At least 4 gates remain, the TGC span stays ordered within 1 to
  // 2048, and a transfer holds at least one profile. The checks are EXPECTs, so one broken rule
  // does not hide the others.
  static void Expect_Invariants() {
    EXPECT_GE(Q.Indice_First_Gate, Q.Indice_First_Gate_Min);
    EXPECT_GE(Q.Nb_Gates, 4);
    EXPECT_LE(Q.Nb_Gates, Q.Nb_Gates_max);
    EXPECT_GE(Q.Skip_Gate, Q.Skip_Gate_Min);
    EXPECT_LE(Q.Skip_Gate, Q.Skip_Gate_Max);
    EXPECT_GE(Q.Idep_Tgc, 1);
    EXPECT_LE(Q.Idep_Tgc, Q.Ifin_Tgc);
    EXPECT_LE(Q.Ifin_Tgc, 2048);
    EXPECT_GE(Q.Nb_Pro_DMA, 1);
  }

  // GoogleTest builds a new fixture object for each test, so the directory and the message list
  // start afresh each time, unlike the global Q.
  quor_test::Temp_Program_Dir Dir;
  std::vector<std::string> Messages;
};

TEST_F(Parameter_Test, GateDepthAndGatesThatFit) {
  Q.Freq_AD = 40000;
  Q.Indice_First_Gate = 31;
  Q.Sound_Speed = 1500;
  Q.QUOR_Fct_Mode = 1;
  // 31 samples at 40 MHz last 0.775 us, and sound at 1500 m/s covers 1.1625 mm in that time. Mode
  // 1 counts the way out and back and halves it to 0.58125 mm; mode 0 below keeps the full path.
  EXPECT_DOUBLE_EQ(Compute::No_Gate_To_Depth_mm(1, 0), 0.58125);
  EXPECT_DOUBLE_EQ(Compute::No_Gate_To_Depth_mm(2, 1), 0.61875);  // two samples further
  Q.QUOR_Fct_Mode = 0;
  EXPECT_DOUBLE_EQ(Compute::No_Gate_To_Depth_mm(1, 0), 1.1625);
  // A delay of 775 ns is exactly the time of 31 samples, so the first gate lands at depth zero.
  // The tolerance absorbs floating-point rounding.
  Q.Retard_analog_ns = 775;
  EXPECT_NEAR(Compute::No_Gate_To_Depth_mm(1, 0), 0, 1e-12);

  Q.Ryn_Model = RynE;
  Q.Retard_analog_ns = 0;
  Q.Temps_Mort_Entre_Tir_us = 10;
  EXPECT_EQ(Compute::Nb_Possible_Gates(100, 400, 0), 3200);  // (100 - 10 - 10) us at 40 MHz
  // Skipping 3 samples makes each gate take 4, so the 3200 samples hold 800 gates.
  EXPECT_EQ(Compute::Nb_Possible_Gates(100, 400, 3), 800);
  // The 10 us before the first gate and the 10 us dead time use up the whole 20 us period. No
  // window is left, which is reported as -1, as are a negative spacing and a zero sampling
  // frequency.
  EXPECT_EQ(Compute::Nb_Possible_Gates(20, 400, 0), -1);
  EXPECT_EQ(Compute::Nb_Possible_Gates(100, 400, -1), -1);
  Q.Freq_AD = 0;
  EXPECT_EQ(Compute::Nb_Possible_Gates(100, 400, 0), -1);
  EXPECT_EQ(Compute::No_Gate_To_Depth_mm(1, 0), 0);
}

TEST_F(Parameter_Test, DefaultsAreTheFactoryValues) {
  Q.Ryn_Model_Simul = RynC;
  Parameter::Read_Default_Parameters_Fct();
  struct Case {
    const char* Name;
    int64_t Actual, Expected;
  };
  // The table copies the values when it is built, so it must come after the defaults are loaded.
  // The int64_t columns let fields of different integer types share one comparison.
  const Case cases[] = {
      {"Mpx_Mode", Q.Mpx_Mode, 65552},
      {"Freq_Emi", Q.Freq_Emi, 4000},
      {"Assisted_Mode", Q.Assisted_Mode, 1},
      {"User_Depth", Q.User_Depth, 50},
      {"User_Velocity", Q.User_Velocity, 30000},
      {"Quality", Q.Quality, 600},
      {"Prf_Periode_us", Q.Prf_Periode_us, 200},
      {"Burst_Length", Q.Burst_Length, 4},
      {"Indice_First_Gate", Q.Indice_First_Gate, 31},
      {"Nb_Gates", Q.Nb_Gates, 100},
      {"Nprf", Q.Nprf, 100},
      {"Scale_Angle", Q.Scale_Angle, 3141},
      {"Nstb", Q.Nstb, 16},
      {"Sound_Speed", Q.Sound_Speed, 1500},
      {"Module_Scale", Q.Module_Scale, 2048},
      {"Tgc_Mode", Q.Tgc_Mode, 2},
      {"Tgc_Start", Q.Tgc_Start, 255},
      {"Ryn_Model", Q.Ryn_Model, RynC},
      {"Freq_AD_Info", Q.Freq_AD_Info, 0x280C0600},
      {"Trigger_Mode", Q.Trigger_Mode, 4},
      {"Moveaver_Used_Profiles", Q.Moveaver_Used_Profiles, 20},
      {"Zero_Rejected", Q.Zero_Rejected, 1},
      {"Trigger_Nb_Profiles", Q.Trigger_Nb_Profiles, 10},
      {"Nb_Tir_FFT", Q.Nb_Tir_FFT, 256},
      {"Tgc_Custom_Gate_To", Q.Tgc_Custom_Gate_To, 40},
      {"Sound_Speed_Dist", Q.Sound_Speed_Dist, 4500},
      {"QUOR_Fct_Mode", Q.QUOR_Fct_Mode, 1},
      {"MD_Doppler_Angle", Q.MD_Doppler_Angle, 70},
      {"MD_Simul_Depth_To", Q.MD_Simul_Depth_To, 10000},
      {"Acqui_IQ_First_Gate", Q.Acqui_IQ_First_Gate, 20},
      {"Cursor_On_Gate[1]", Q.Cursor_On_Gate[1], 20},
      {"Cursor_On_Gate[4]", Q.Cursor_On_Gate[4], 50},
      {"Zsrc", Q.Zsrc, 60},
      {"Aliasing_Ctrl_1", Q.Aliasing_Ctrl_1, 0x07081430},
      {"Aliasing_Ctrl_2", Q.Aliasing_Ctrl_2, 0x02320082},
      {"Interog_Periode_ms", Q.Interog_Periode_ms, 20},
      {"Div_Freq_Demod", Q.Div_Freq_Demod, 100},
      {"Div_Freq_AD", Q.Div_Freq_AD, 34},
      {"RynE_Mod_Fct1", Q.RynE_Mod_Fct1, 0x10A8B508},
      {"RynE_Tgc_values", Q.RynE_Tgc_values, 0x0101FFFF},
      {"Nb_Pro_DMA", Q.Nb_Pro_DMA, 1},
      {"Histo_Nb_Classes", Q.Histo_Nb_Classes, 32},
  };
  for (const Case& c : cases) EXPECT_EQ(c.Actual, c.Expected) << c.Name;
}

TEST_F(Parameter_Test, DefaultsTakeTheConnectedModelFirst) {
  Q.Ryn_Model_Simul = RynC;
  // Simulated and connected models differ on purpose, so the result shows which one wins. The
  // sampling word ends in 3 here, where the RynC defaults end in 0.
  Q.Ryn_Model_Connected = RynE;
  Parameter::Read_Default_Parameters_Fct();
  EXPECT_EQ(Q.Ryn_Model, RynE);
  EXPECT_EQ(Q.Freq_AD_Info, 0x280C0603);
}

TEST_F(Parameter_Test, EmittingFrequency) {
  struct Case {
    int32_t Model, Asked, Freq_Emi, Divider, Incr;
  };
  // On the RynE the frequency is 200000 kHz over a divider that is a multiple of 4. Asking for
  // 4000 gives 50, which becomes 52, and 200000 / 52 is 3846. Freq_Emi_Incr is the step to the
  // next divider, 56: 3571 - 3846 = -275. The RynC takes the asked value as it is and leaves
  // divider and step at 0.
  const Case cases[] = {
      {RynE, 4000, 3846, 52, -275},  // divider 50: a remainder of 2 goes up
      {RynE, 3000, 2941, 68, 200000 / 72 - 2941},
      {RynE, 2000, 2000, 100, 200000 / 104 - 2000},
      {RynE, 1000000, 50000, 4, 200000 / 8 - 50000},  // the divider never falls to 0
      {RynC, 4000, 4000, 0, 0},
  };
  for (const Case& c : cases) {
    // The reset clears the divider and the step of the previous row, so the zeros expected for the
    // RynC cannot be passed or failed by leftovers.
    Reset_Quor_Data();
    Q.Ryn_Model = c.Model;
    Parameter::Compute_Freq_Emi(c.Asked);
    EXPECT_EQ(Q.Freq_Emi, c.Freq_Emi) << c.Asked;
    EXPECT_EQ(Q.Div_Freq_Demod, c.Divider) << c.Asked;
    EXPECT_EQ(Q.Freq_Emi_Incr, c.Incr) << c.Asked;
  }
  // The last row left the RynC at 4000 kHz, and a request for 0 must still end with 4000 rather
  // than a zero frequency.
  Parameter::Compute_Freq_Emi(0);
  EXPECT_EQ(Q.Freq_Emi, 4000);
}

TEST_F(Parameter_Test, DerivedTimingOfTheDefaultsPerModel) {
  Defaults_Of(RynC);
  Parameter::Compute_Para();
  EXPECT_DOUBLE_EQ(Q.Freq_AD, 6000);
  EXPECT_NEAR(Q.Periode_AD_ns, 166.667, 0.001);
  EXPECT_EQ(Q.Retard_analog_ns, 2800);
  EXPECT_DOUBLE_EQ(Q.Temps_Mort_Entre_Tir_us, 5.0);
  EXPECT_DOUBLE_EQ(Q.Coupling_Time_us, 0);
  // The time between profiles of the set-up in force: the assisted layout
  // chose 150 emissions of 169 us, (150 + 1 + 16) x 169.
  EXPECT_EQ(Q.Nprf, 150);
  EXPECT_EQ(Q.Prf_Periode_us, 169);
  EXPECT_EQ(Q.Approx_TBP_us, 28223);
  // 3.8 us at 6 MHz is 22.8 samples, cut to 22. The default first gate, 31, lies above this
  // minimum and is therefore kept.
  EXPECT_EQ(Q.Indice_First_Gate_Min, 22);  // (1 us burst + 2.8 us delay) x 6 MHz
  EXPECT_EQ(Q.Indice_First_Gate, 31);
  EXPECT_DOUBLE_EQ(Q.Para_Limits.Btn_Depth_Max, 1500);  // 1500 x 16368 / 4000 = 6138, cut
  EXPECT_DOUBLE_EQ(Q.Para_Limits.Btn_Prf_Max, 100000);
  EXPECT_DOUBLE_EQ(Q.Para_Limits.Btn_Resolution_mm_Min, 0.125);
  EXPECT_DOUBLE_EQ(Q.Para_Limits.Btn_Resolution_mm_Max, 15);
  EXPECT_TRUE(Q.Freq_Latch_Tgc_kHz == 1000 || Q.Freq_Latch_Tgc_kHz == 500);
  EXPECT_EQ(Q.Over_All_Gain_dB, 0 * 80 / 255 - 40 + 20);  // TGC bytes 0, gain step 3
  Expect_Invariants();
  EXPECT_TRUE(Messages.empty());

  Defaults_Of(RynE);
  // With this bit set the time between profiles counts 150 + 2 + 16 emissions, where the RynC case
  // above counts 150 + 1 + 16.
  Q.RynE_Mod_Fct1 |= 1 << 4;  // two more emissions counted
  Parameter::Compute_Para();
  EXPECT_NEAR(Q.Freq_AD, 5882.35, 0.01);  // 400000 / 68
  // The divider 34 gives 170 ns per sample, the inverse of 400000 / 68 kHz.
  EXPECT_DOUBLE_EQ(Q.Periode_AD_ns, 170);
  EXPECT_EQ(Q.Freq_Emi, 2000);
  EXPECT_EQ(Q.Retard_analog_ns, 1200);
  EXPECT_DOUBLE_EQ(Q.Temps_Mort_Entre_Tir_us, 10.0);
  EXPECT_EQ(Q.Approx_TBP_us, (150 + 2 + 16) * Q.Prf_Periode_us);
  // A burst of 4 cycles at 2000 kHz lasts 2000 ns, and the analogue delay adds 1200 ns. The
  // minimum of 32 is above the default 31, so the first gate is moved up to it.
  EXPECT_EQ(Q.Indice_First_Gate_Min, 32);  // 3200 / 170 = 18, + offset 13 + 1
  EXPECT_EQ(Q.Indice_First_Gate, 32);
  EXPECT_DOUBLE_EQ(Q.Freq_Latch_Tgc_kHz, 25000.0 / 17);
  EXPECT_EQ(Q.Idep_Tgc, 1);
  Expect_Invariants();
  EXPECT_TRUE(Messages.empty());
}

TEST_F(Parameter_Test, FilterOutsideItsRangeKeepsTheDelay) {
  Defaults_Of(RynC);
  // An arbitrary marker value: finding it again after the derivation shows that a filter number
  // without a delay of its own leaves the field untouched.
  Q.Retard_analog_ns = 1234;
  Q.No_Flt_ispPAC = 6;
  Parameter::Compute_Para();
  EXPECT_EQ(Q.Retard_analog_ns, 1234);
}

TEST_F(Parameter_Test, AssistedChoiceFollowsTheQualityCursor) {
  struct Case {
    int32_t Quality, Prf_Depth, Prf_Velocity;
    int32_t Prf, Scale_Angle, Nprf, Color;
  };
  // In the first six rows the depth-limited period is a tenth of the velocity-limited one (r =
  // 0.1). Scale_Angle shrinks by the same factor as the period: 500 of 1000 us gives 1570 of 3141,
  // and 100 us gives 314, which keeps their ratio nearly constant. Above the upper threshold the
  // period stays at its longest and more quality only adds emissions, up to 512.
  const Case cases[] = {
      {1000, 100, 1000, 1000, 3141, 512, 0x008000},
      {751, 100, 1000, 1000, 3141, 151, 0x008000},
      {750, 100, 1000, 1000, 3141, 150, 0xFF0000},  // u = 1
      {500, 100, 1000, 500, 1570, 150, 0x00FFFF},   // u = 0.5
      {100, 100, 1000, 100, 314, 36, 0x0000FF},     // at Qlo = 1000 r: the depth-limited period
      {0, 100, 1000, 100, 314, 8, 0x0000FF},
      {0, 1000, 1000, 1000, 3141, 8, 0x0000FF},     // r = 1: a single threshold at 625
      {626, 1000, 1000, 1000, 3141, 150, 0x008000},
  };
  for (const Case& c : cases) {
    Q.Quality = c.Quality;
    Q.Prf_Depth_us = c.Prf_Depth;
    Q.Prf_Velocity_us = c.Prf_Velocity;
    EXPECT_EQ(Parameter::Compute_Best_PRF(), c.Color) << c.Quality;
    EXPECT_EQ(Q.Prf_Periode_us, c.Prf) << c.Quality;
    EXPECT_EQ(Q.Scale_Angle, c.Scale_Angle) << c.Quality;
    EXPECT_EQ(Q.Nprf, c.Nprf) << c.Quality;
  }
  // With the period forced, the quality cursor must leave 321 alone, although quality 0 would
  // otherwise choose the depth-limited period.
  Q.Force_Prf = true;
  Q.Prf_Periode_us = 321;
  Q.Quality = 0;
  Parameter::Compute_Best_PRF();
  EXPECT_EQ(Q.Prf_Periode_us, 321);
}

TEST_F(Parameter_Test, AssistedQualityExtremesThroughTheDerivation) {
  for (int32_t model : {RynC, RynE}) {
    // The two ends of the cursor must reach the emission limits 8 and 512 on both models, also
    // when the periods come from the full derivation instead of being written by hand.
    for (auto [quality, nprf] : {std::pair{0, 8}, std::pair{1000, 512}}) {
      Defaults_Of(model);
      Q.Quality = quality;
      Parameter::Compute_Para();
      EXPECT_EQ(Q.Nprf, nprf) << model << " " << quality;
      if (quality == 1000) {
        EXPECT_EQ(Q.Scale_Angle, 3141);
      }
      EXPECT_EQ(Q.Para_Limits.Bar_Range_Time_Quality_Cursor1_Color, quality == 0 ? 0x0000FF : 0x008000);
      Expect_Invariants();
    }
  }
}

// The assisted window for the gates: 1000 us less the dead time, after the
// first gate, at 40 MHz.
void Assisted_Window(int32_t prf_depth_us) {
  Q.Freq_AD = 40000;
  Q.Temps_Mort_Entre_Tir_us = 5;
  Q.Indice_First_Gate = 40;  // 1 us
  Q.Prf_Depth_us = prf_depth_us;
}

TEST_F(Parameter_Test, ForcedLayouts) {
  struct Case {
    const char* Name;
    int32_t Prf_Depth_us, Skip_Gate, Nb_Gates;
    std::function<void()> Routine;
    int32_t Expected_Skip, Expected_Gates;
  };
  // The two routines are mirror images: the first keeps the spacing and derives the gate count,
  // the second keeps the count and derives the spacing. The field a routine derives is 0 in its
  // rows. Where the derived value breaks a limit, the kept one gives way.
  const auto resolution = Parameter::Check_Forced_Resolution_In_Assisted_Mode;
  const auto gates = Parameter::Check_Forced_Nb_Gates_In_Assisted_Mode;
  // Window (prf - 5 - 1) us: 994 us hold 39760 samples.
  const Case cases[] = {
      {"spacing fills the window", 1000, 99, 0, resolution, 99, 397},
      {"negative spacing taken as 0, too many gates", 1000, -3, 0, resolution, 38, 1000},
      {"too short for 4 gates", 7, 10, 0, resolution, 9, 4},
      {"window shorter than 4 samples", 6, 10, 0, resolution, 0, 4},
      {"gate count fills the window", 1000, 0, 400, gates, 98, 400},
      {"spacing below its minimum", 30, 0, 1000, gates, 0, 960},
      {"spacing above its maximum: count kept within the limit", 5000, 0, 4, gates, 119, 1000},
      {"count below 4 raised", 1000, 0, 1, gates, 119, 331},
  };
  for (const Case& c : cases) {
    // Limits on count and spacing come from SetUp, since Compute_Para is not run here. The window
    // is written again for each row because the routines are called on the shared state.
    Assisted_Window(c.Prf_Depth_us);
    Q.Skip_Gate = c.Skip_Gate;
    Q.Nb_Gates = c.Nb_Gates;
    c.Routine();
    EXPECT_EQ(Q.Skip_Gate, c.Expected_Skip) << c.Name;
    EXPECT_EQ(Q.Nb_Gates, c.Expected_Gates) << c.Name;
  }
}

TEST_F(Parameter_Test, DealiasingIsActiveOnlyInModesThatCorrect) {
  struct Case {
    int32_t Measured_Data;
    bool Active;
  };
  for (Case c : {Case{0, true}, Case{31, true}, Case{4, false}, Case{32, false}, Case{29, false}}) {
    Manual_100_Gates(RynC);
    Q.Measured_Data = c.Measured_Data;
    // Bit 1 asks for dealiasing and bit 0 reports that it is active. The second byte of the
    // default word is 0x14, so the dual period is 20 % above 1000 us, that is 1200 us.
    Q.Aliasing_Ctrl_1 |= 2;  // asked, two-PRF method, 20 % longer
    Parameter::Compute_Para();
    EXPECT_EQ((Q.Aliasing_Ctrl_1 & 1) != 0, c.Active) << c.Measured_Data;
    if (c.Active) {
      EXPECT_EQ(Q.Prf_Periode_us_Dealiazed, 1200);
    }
  }
}

TEST_F(Parameter_Test, FifoAndTransferSizes) {
  Manual_100_Gates(RynC);
  Parameter::Compute_Para();
  EXPECT_EQ(Q.Nb_Gates, 100);
  EXPECT_EQ(Q.Max_Profile_In_FiFo, 38);  // 4096 div (100 + 6)

  Manual_100_Gates(RynC);
  // Two periods double the values stored per profile, so about half as many profiles fit.
  Q.Aliasing_Ctrl_1 |= 2;
  Parameter::Compute_Para();
  EXPECT_EQ(Q.Max_Profile_In_FiFo, 19);  // 4096 div (200 + 6)

  // 3D with two PRFs above 681 gates: one result is more than the FIFO,
  // yet the FIFO's emptying must stop after it.
  Manual_100_Gates(RynC);
  Q.Measured_Data = Meas_ZUZ_3D_Velocity;
  Q.Mpx_Mode = 0x0E;
  Q.Prf_Periode_us = 20000;
  Q.Nb_Gates = 700;
  // At 3 components and 2 periods a gate takes 6 values. 681 gates need 6 x 681 + 6 = 4092 of the
  // 4096 places, while 682 need 4098. With 700 gates the division gives 0, which has to be raised
  // to 1.
  Q.Aliasing_Ctrl_1 = (Q.Aliasing_Ctrl_1 & ~0xD) | 1;  // active, two-PRF method, as a setting stores it
  Parameter::Compute_Para();
  // The derivation may lower the gate count or clear the active bit. These two stop the test if it
  // did, because the expected 1 would then no longer come from an overfull FIFO.
  ASSERT_GT(Q.Nb_Gates, 681);
  ASSERT_NE(Q.Aliasing_Ctrl_1 & 1, 0);
  EXPECT_EQ(Q.Max_Profile_In_FiFo, 1);

  Manual_100_Gates(RynE);
  Q.Prf_Periode_us = 64;
  Q.Nb_Gates = 4;
  Q.Interog_Periode_ms = 200;
  Parameter::Compute_Para();
  // A profile takes (100 + 16) x 64 + 10 = 7434 us. The 200 ms refresh interval holds 26 whole
  // ones, and one more is added.
  EXPECT_EQ(Q.Nb_Pro_DMA, 27);  // 200000 / (116 x 64 + 10) + 1
  // With this trigger bit set, the transfer follows the number of profiles per trigger instead of
  // the refresh interval. A count of 0 is raised to 1.
  Q.Trigger_Mode |= 2;
  Q.Trigger_Nb_Profiles = 5;
  Parameter::Compute_Para();
  EXPECT_EQ(Q.Nb_Pro_DMA, 5);
  Q.Trigger_Nb_Profiles = 0;
  Parameter::Compute_Para();
  EXPECT_EQ(Q.Nb_Pro_DMA, 1);
}

TEST_F(Parameter_Test, CursorBeyondTheLastGateMovesOntoIt) {
  std::vector<int32_t> plot_gates = {0, 80, 0, 30, 0};  // cursors 1..4; 0: on no curve
  // Both callbacks hold a reference to the local vector, so they are valid only until the test
  // body ends; TearDown resets the services after that. Index 0 is padding, because cursors count
  // from 1.
  Main_Window_Services().Measure_Cursor_Gate = [&](int32_t k) { return plot_gates[k]; };
  Main_Window_Services().Move_Measure_Cursor = [&](int32_t k, int32_t gate) { plot_gates[k] = gate; };
  Manual_100_Gates(RynC);
  Q.Nb_Gates = 50;
  Q.Cursor_On_Gate[1] = 80;
  Q.Cursor_On_Gate[3] = 30;
  Parameter::Compute_Para();
  // Cursor 1 at gate 80 is pulled back to the last gate, 50. Cursor 3 at 30 already fits, and
  // cursors 2 and 4 are on no curve and must not be placed on one.
  EXPECT_EQ(plot_gates, (std::vector<int32_t>{0, 50, 0, 30, 0}));
  EXPECT_EQ(Q.Cursor_On_Gate[1], 50);
  EXPECT_EQ(Q.Cursor_On_Gate[3], 30);
}

TEST_F(Parameter_Test, OverAllGainAtTheFirstCursor) {
  Manual_100_Gates(RynC);
  // Full-scale TGC bytes give 255 x 80 / 255 - 40 + 20 = 60 dB, the upper end opposite the -20 dB
  // found with bytes of 0.
  Q.Tgc_Values.Fill(255);
  Parameter::Compute_Para();
  EXPECT_EQ(Q.Over_All_Gain_dB, 60);
}

TEST_F(Parameter_Test, ManualSetUpWithoutLayoutRecallsTheDefaultsFromTheFirstStep) {
  Manual_100_Gates(RynC);
  Q.Freq_AD_Info = 0x280C0602;  // 40 MHz
  // The dead time of the RynC alone is 5 us, so nothing of the period is left for gates.
  Q.Prf_Periode_us = 5;         // no gate fits
  Q.Skip_Gate = 5;
  Parameter::Compute_Para();
  EXPECT_EQ(Messages, (std::vector<std::string>{
                          "Unable to define a set of parameters /  The default parameters will be recalled / Continue"}));
  // The set-up was manual, so assisted mode being on shows that the defaults were really loaded.
  EXPECT_TRUE(Q.Assisted_Mode);
  // The A/D frequency comes from the defaults, not from the refused set-up.
  EXPECT_DOUBLE_EQ(Q.Freq_AD, 6000);
  Expect_Invariants();
  EXPECT_NE(Log().find("Err code = -41"), std::string::npos);
}

TEST_F(Parameter_Test, DepthRaiseEndsWithAThickWall) {
  Defaults_Of(RynC);
  Q.QUOR_Fct_Mode = 3;
  // The length is in tenths of a millimetre. 30 mm there and back at 1500 m/s is 60 / 1.5 = 40 us,
  // more than a depth of 10 can make up for, so the derivation must raise the depth until gates
  // fit, and without any message.
  Q.Length_Wall = 300;  // 30 mm of wall: 40 us of travel
  Q.User_Depth = 10;
  Parameter::Compute_Para();
  EXPECT_TRUE(Messages.empty());
  EXPECT_GT(Q.User_Depth, 10);
  Expect_Invariants();
}

TEST_F(Parameter_Test, DepthThatCanNeverBeReachedFallsBackToTheDefaults) {
  Defaults_Of(RynC);
  Q.QUOR_Fct_Mode = 3;
  Q.Length_Wall = 100000;  // 10 m of wall: no depth within 1500 mm is reachable
  Parameter::Compute_Para();
  // An ASSERT on exactly one message: the search for a depth has to end, and the recall of the
  // defaults must not repeat itself. Mode 1 below is the default, which replaces the mode 3 set
  // above.
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Q.QUOR_Fct_Mode, 1);
  Expect_Invariants();
}

TEST_F(Parameter_Test, UnusableValuesAreReplacedOneByOne) {
  struct Case {
    const char* Name;
    int32_t Model;
    std::function<void()> Spoil;
    std::function<bool()> Check;
    bool Logged;
  };
  // A value that would be divided by or would spoil a result is replaced and logged, and the rest
  // of the set-up stays. The same zero in a field the model or mode does not use stays as it is
  // and leaves no log entry. The paired rows for dividers and wall speed hold both sides of this
  // rule.
  const Case cases[] = {
      {"period 0", RynC, [] { Q.Prf_Periode_us = 0; }, [] { return Q.Prf_Periode_us > 0 && Q.Approx_TBP_us == (Q.Nprf + 1 + Q.Nstb) * Q.Prf_Periode_us; }, true},
      {"negative spacing", RynC, [] { Q.Assisted_Mode = false, Q.Skip_Gate = -1; },
       [] { return Q.Skip_Gate == 0 && Q.Nb_Gates == 100; }, true},
      {"Nprf + Nstb = 0", RynE, [] { Q.Nprf = 0, Q.Nstb = 0; }, [] { return Q.Nstb == 0; }, true},
      {"A/D divider 0 on the RynE", RynE, [] { Q.Div_Freq_AD = 0; },
       [] { return Q.Div_Freq_AD == 34 && Q.Freq_AD > 5882 && Q.Freq_AD < 5883; }, true},
      {"A/D divider 0 unused by selector 0", RynC, [] { Q.Div_Freq_AD = 0; }, [] { return Q.Div_Freq_AD == 0; },
       false},
      {"demodulation divider 0 on the RynE", RynE, [] { Q.Div_Freq_Demod = 0; },
       [] { return Q.Div_Freq_Demod == 100 && Q.Freq_Emi == 2000; }, true},
      {"demodulation divider unused by the older models", RynC, [] { Q.Div_Freq_Demod = 0; },
       [] { return Q.Div_Freq_Demod == 0; }, false},
      {"wall speed 0 with a wall", RynC, [] { Q.QUOR_Fct_Mode = 3, Q.Sound_Speed_wall = 0; },
       [] { return Q.Sound_Speed_wall == 1500 && Q.Sound_Speed_Couplant == 1500; }, true},
      {"wall speed 0 without a wall", RynC, [] { Q.Sound_Speed_wall = 0; }, [] { return Q.Sound_Speed_wall == 0; },
       false},
      {"no used channel in simultaneous multiplexing", RynE,
       [] { Q.Assisted_Mode = false, Q.Mpx_Mode |= (1 << 1) | (1 << 30) | (1 << 5), Q.Mpx_Nb_Used_Channels = 0; },
       [] { return Q.Mpx_Nb_Used_Channels == 2 && Q.Tir_Periode_us == 100; }, true},
      {"spectrum of 0 emissions", RynC, [] { Q.Assisted_Mode = false, Q.Measured_Data = 32, Q.Nb_Tir_FFT = 0; },
       [] { return Q.Nb_Tir_FFT == 256 && Q.Nprf == 256; }, true},
      {"Doppler angle of 90 degrees", RynC, [] { Q.Doppler_Angle = 90; }, [] { return Q.Doppler_Angle == 0; }, true},
      {"dual period equal to the period", RynC,
       [] { Q.Assisted_Mode = false, Q.Aliasing_Ctrl_1 = (Q.Aliasing_Ctrl_1 & ~0xFF00) | 2; },
       [] { return Q.Prf_Periode_us_Dealiazed == Q.Prf_Periode_us + 1 && std::isfinite(Q.Coded_Value_To_Velocity_Dealiazed); },
       true},
  };
  for (const Case& c : cases) {
    // The log is emptied for each row; otherwise an entry from an earlier row would make a later
    // one look logged.
    Dir.Write("Error_Log.txt", "");
    Defaults_Of(c.Model);
    c.Spoil();
    Parameter::Compute_Para();
    EXPECT_TRUE(c.Check()) << c.Name;
    // Code -40 marks a single replaced value, whereas -41 goes with the recall of all defaults.
    // The empty message list confirms that no row went as far as that recall.
    EXPECT_EQ(Log().find("Err code = -40") != std::string::npos, c.Logged) << c.Name << ": " << Log();
    EXPECT_TRUE(Messages.empty()) << c.Name;
    Expect_Invariants();
  }
}

TEST_F(Parameter_Test, MissingLimitsAreInstalledBeforeTheDerivation) {
  Defaults_Of(RynC);
  // Both fields are zeroed after SetUp installed the limits. With a maximum of 0 gates no layout
  // could satisfy the minimum of 4, so Compute_Para has to put the limits back before it uses
  // them.
  Q.Nb_Gates_max = 0;
  Q.Skip_Gate_Inc = 0;
  Parameter::Compute_Para();
  EXPECT_EQ(Q.Nb_Gates_max, 1000);
  EXPECT_EQ(Q.Skip_Gate_Inc, 1);
  Expect_Invariants();
}

}  // namespace
