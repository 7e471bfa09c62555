// The manual 2D/3D parameters panel and its fast-access twins: each value
// from either panel, what it writes, whether the 2D/3D set-up runs and
// whether the acquisition restarts; the resolution, the emitting power with
// the automatic TGC, the sampling-volume filter, the probe geometry stacked
// over the panel, and Accept and Cancel.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Commands.h"
#include "engine/Parameter.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "flow2d3d/MD_Compute.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Std_Controls.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/os/Temp_Dir.h"
#include "support/upper/Guarded_Pump.h"
#include "support/upper/Main_Window_Fixture.h"
#include "support/upper/Scripted_Questions.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace {

using gui::test::Scripted_Pump;
using upper_test::Question;

// A depth the set-up never gives: it tells whether the set-up ran.
constexpr int32_t Not_Set_Up = -7777;

// Drives the manual 2D/3D panel through the main window's own controls: a test enters a value,
// picks a list item or presses a button, then checks the globals in Q, the command posted and
// whether the set-up ran. SetUp puts a RynC in 2D mode on channel 10 and writes these values to
// that channel, which is where Cancel later reads them back. The set-up is detected through
// Q.MD_PRF_Depth, given the Not_Set_Up mark before an action and compared with it afterwards.
// Panels that open over this one are served by steps queued in the scripted pump before the press
// that opens them.
class MD_Manual_Panel : public ::testing::Test {
 protected:
  quor_test::Temp_Program_Dir Dir;
  upper_test::Main_Window Win;
  upper_test::Scripted_Questions Asked;

  void SetUp() override {
    Scripted_Pump::Clear();
    upper_test::Reset_Guarded_Pump();
    Panels::Set_Message_Pump(&upper_test::Guarded_Pump);
    // Limits and defaults come first, because the assignments below replace some of the default
    // values.
    Parameter::Install_Parameter_Limits();
    Parameter::Read_Default_Parameters_Fct();
    Q.Main_Initialize = false;
    Q.Ryn_Model = Model_RynC;
    Q.Freq_Emi = 2000;
    MD_Compute::Ini_ZUZ_MD_Probes_Parameters();
    Q.Tr_Data_Emi_Indice = 4;
    Q.Tr_Data_Rec_Indice = 7;
    Q.Mpx_Mode = 4;  // ZUZ 2D
    Q.Measured_Data = 40;
    Q.MD_Execution_Mode = -1;  // a measurement, not the simulator
    Q.Current_Channel = 10;
    Q.Current_Channel_Saved = 10;
    Q.Freq_AD = 10000;
    Q.Sound_Speed = 1480;
    Q.Prf_Periode_us = 3000;
    Q.Display_Info_Byte |= 4;  // the fast-access panel shown
    // Writes the values above to channel 10, so the stored channel and the live state start out
    // equal.
    Parameter::Write_Para_Fct_And_Tgc(10);
    Affi_Ryn::Update_Button_Value();
    // Cleared last, so that a command found by a test was posted by the test's own action.
    Q.Execution_Code = Cmd_None;
  }
  // The pump and the open panels are global state; left in place they would reach into the next
  // test.
  void TearDown() override {
    Scripted_Pump::Clear();
    Panels::Set_Message_Pump(nullptr);
    Panels::Reset();
  }

  // Setting the index alone is not relied on to run the handler, so OnChange is called by hand
  // once the new item is in place. A failed ASSERT leaves only this helper; the calling test goes
  // on.
  void Choose(const std::string& List, int Item) {
    auto* c = Win.Find<gui::Combo_Box>(List);
    ASSERT_NE(c, nullptr) << List;
    ASSERT_TRUE(c->OnChange) << List << " is not bound";
    c->Set_Item_Index(Item);
    c->OnChange(c);
  }
  double Shown(const std::string& Name) { return Win.Find<TNv_Value_Button_V1>(Name)->Value(); }
};

// All rows run on the same window, so a row starts from the values the earlier rows left, apart
// from the three globals reset at the top of the loop.
TEST_F(MD_Manual_Panel, Each_Value_From_Either_Panel) {
  struct Case {
    const char* Control;
    double Value;              // a value button's entry, or a list's item
    // A function rather than a value, so that Q is read after the entry and not while the table is
    // built.
    std::function<int32_t()> Stored;
    int32_t Expected;
    bool Restart;              // command 2 posted
    bool Set_Up;               // the 2D/3D set-up ran
  };
  const auto list = [](double item) { return item; };
  // Many stored values are scaled integers. Depth is kept in hundredths (12.34 gives 1234) and
  // velocity scales in tenths, cut down (12.34 gives 123, 0.05 gives 0). Angle scales fit pi times
  // 1000: 0.5 gives 1571 and 0.25 gives 785, while 0.1 and 2.0, which would give 314 and 6283, are
  // expected at 316 and 3141. The TGC entries -40, 0 and 40 span 0, 128 and 255, and skipped
  // vectors are stored as one less than typed.
  const Case cases[] = {
      {"Btn_MD_Nb_Gates", 60, [] { return Q.Nb_Gates; }, 60, false, true},
      {"Btn_MD_Nb_Gates_2", 80, [] { return Q.Nb_Gates; }, 80, true, true},
      {"Btn_MD_Prf", 4000, [] { return Q.Prf_Periode_us; }, 4000, false, true},
      {"Btn_MD_Prf_2", 5000, [] { return Q.Prf_Periode_us; }, 5000, true, true},
      {"Btn_MD_Nprf", 64, [] { return Q.Nprf; }, 64, false, true},
      {"Btn_MD_Nprf_2", 96, [] { return Q.Nprf; }, 96, true, true},
      {"Btn_MD_Scale_Angle_Tr1", 0.1, [] { return Q.MD_Scale_Angle_Tr1; }, 316, false, true},
      {"Btn_MD_Scale_Angle_Tr1_2", 2.0, [] { return Q.MD_Scale_Angle_Tr1; }, 3141, true, true},
      {"Btn_MD_Scale_Angle_Tr2", 0.5, [] { return Q.MD_Scale_Angle_Tr2; }, 1571, false, true},
      {"Btn_MD_Scale_Angle_Tr2_2", 0.5, [] { return Q.MD_Scale_Angle_Tr2; }, 1571, true, true},
      {"Btn_MD_Scale_Angle_Tr3", 0.25, [] { return Q.MD_Scale_Angle_Tr3; }, 785, false, true},
      {"Btn_MD_Scale_Angle_Tr3_2", 1.0, [] { return Q.MD_Scale_Angle_Tr3; }, 3141, true, true},
      {"Btn_MD_Manual_Resol_mm", 0.15, [] { return Q.Skip_Gate; }, 1, true, false},
      {"Btn_MD_Manual_Resol_mm_2", 0.01, [] { return Q.Skip_Gate; }, 0, true, false},
      {"Btn_MD_Premier_Canal_mm", 12.34, [] { return Q.MD_Depth_From; }, 1234, false, true},
      {"Btn_MD_Sound_Speed", 1500, [] { return Q.Sound_Speed; }, 1500, false, true},
      {"Btn_MD_Vx_Scale", 12.34, [] { return Q.MD_Vx_Scale; }, 123, false, false},
      {"Btn_MD_Vy_Scale", 0.05, [] { return Q.MD_Vy_Scale; }, 0, false, false},
      {"Btn_MD_Vz_Scale", 200, [] { return Q.MD_Vz_Scale; }, 2000, false, false},
      {"Btn_MD_Tgc", -40, [] { return Q.Tgc_Start; }, 0, false, false},
      {"Btn_MD_Tgc", 0, [] { return Q.Tgc_Start; }, 128, false, false},
      {"Btn_MD_Tgc", 40, [] { return Q.Tgc_Start; }, 255, false, false},
      {"Btn_MD_Nb_Skipped_Vectors", 1, [] { return Q.MD_Nb_Skipped_Vectors; }, 0, true, false},
      {"Btn_MD_Nb_Skipped_Vectors", 5, [] { return Q.MD_Nb_Skipped_Vectors; }, 4, true, false},
      // Lists: the item chosen.
      {"Combo_MD_Sensitivity", list(3), [] { return Q.Sig_Min; }, 12, false, false},
      {"Combo_MD_Sensitivity_2", list(0), [] { return Q.Sig_Min; }, 2, true, false},
      {"Combo_MD_Burst_Length", list(3), [] { return Q.Burst_Length; }, 8, false, true},
      {"Combo_MD_Emitting_Power", list(1), [] { return Q.US_Power_Level; }, 1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Control) + " " + std::to_string(c.Value));
    Q.Execution_Code = Cmd_None;
    // With the TGC out of automatic mode the emitting power row is applied without a question; in
    // mode 2 it would ask first.
    Q.Tgc_Mode = 0;
    Q.MD_PRF_Depth = Not_Set_Up;
    const std::string name = c.Control;
    if (name.starts_with("Combo_"))
      Choose(name, static_cast<int>(c.Value));
    else
      Win.Enter_Value(name, c.Value);
    EXPECT_EQ(c.Stored(), c.Expected);
    EXPECT_EQ(Q.Execution_Code, c.Restart ? Cmd_Restart : Cmd_None);
    // Any depth other than the mark means the set-up wrote it, whatever value it computed.
    EXPECT_EQ(Q.MD_PRF_Depth != Not_Set_Up, c.Set_Up);
  }
}

TEST_F(MD_Manual_Panel, The_Resolution_Shows_The_Spacing_Reached) {
  // 10 MHz sampling, 1480 m/s: one sample is 0.074 mm of depth.
  struct Case {
    const char* Control;
    double Typed, Shown;
    int32_t Skip_Gate;
  };
  // The echo travels both ways, so 0.1 us at 1480 m/s is 0.148 mm of path and 0.074 mm of depth.
  // Typing 0.15 gives two samples, shown as 0.148 with one gate skipped; 0.01 is less than one
  // sample, so the button shows 0.074 and no gate is skipped.
  const Case cases[] = {{"Btn_MD_Manual_Resol_mm", 0.15, 0.148, 1},
                        {"Btn_MD_Manual_Resol_mm", 0.01, 0.074, 0},
                        {"Btn_MD_Manual_Resol_mm_2", 0.15, 0.148, 1},
                        {"Btn_MD_Manual_Resol_mm_2", 0.01, 0.074, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Control);
    // Set again for each row, so that the 0.074 mm step holds whatever the entry before it
    // changed.
    Q.Freq_AD = 10000;
    Q.Sound_Speed = 1480;
    Win.Enter_Value(c.Control, c.Typed);
    EXPECT_EQ(Q.Skip_Gate, c.Skip_Gate);
    EXPECT_NEAR(Shown(c.Control), c.Shown, 1e-9);
  }
}

TEST_F(MD_Manual_Panel, The_Power_Leaves_The_Automatic_TGC_Only_When_The_User_Agrees) {
  const Question Auto{"Warning", "The TGC is in auto mode. Changing the emitting power",
                      "will modify the TGC mode and amplification ", "Cancel", "Continue"};
  Q.US_Power_Level = 0;
  Q.Tgc_Mode = 2;
  // The answers are used in order: 2 declines the first change and 1 agrees to the second.
  Asked.Answers = {2, 1};
  Choose("Combo_MD_Emitting_Power", 2);
  EXPECT_EQ(Q.US_Power_Level, 0);
  EXPECT_EQ(Q.Tgc_Mode, 2);
  // After a refusal the list must return to the power still in use, or it would show item 2 while
  // the power is 0.
  EXPECT_EQ(Win.Find<gui::Combo_Box>("Combo_MD_Emitting_Power")->Item_Index(), 0);
  Choose("Combo_MD_Emitting_Power", 2);
  EXPECT_EQ(Q.US_Power_Level, 2);
  EXPECT_EQ(Q.Tgc_Mode, 0);
  // The same question appears twice: a refusal is not remembered for the next attempt.
  EXPECT_EQ(Asked.Questions, (std::vector<Question>{Auto, Auto}));
}

TEST_F(MD_Manual_Panel, A_Filter_Shorter_Than_The_Burst_Is_Refused) {
  // 4 cycles at 1600 kHz last 2500 ns: item 1 (5000 ns) fits, item 2 (2400 ns) does not.
  Q.Burst_Length = 4;
  Q.Freq_Emi = 1600;
  // A start value other than 0, so that the 0 checked next must come from the choice.
  Q.No_Flt_ispPAC = 3;
  Choose("Combo_MD_Spatial_Filter", 1);
  EXPECT_EQ(Q.No_Flt_ispPAC, 0);
  EXPECT_TRUE(Asked.Questions.empty());
  Q.Freq_Emi = 1600;
  Choose("Combo_MD_Spatial_Filter", 2);
  EXPECT_EQ(Q.No_Flt_ispPAC, 0);
  EXPECT_EQ(Asked.Questions,
            (std::vector<Question>{{"Warning", "The burst length should be reduced", "", "", "Continue"}}));
  EXPECT_EQ(Win.Find<gui::Combo_Box>("Combo_MD_Spatial_Filter")->Item_Index(), 0);
}

TEST_F(MD_Manual_Panel, The_Probe_Geometry_Over_The_Panel) {
  // Cancel gives the saved state back; Apply keeps the edits and drops it.
  for (const bool apply : {false, true}) {
    SCOPED_TRACE(apply ? "Apply" : "Cancel");
    Q.MD_Dist_EmiRec = 200;
    Parameter::Write_Para_Fct_And_Tgc(10);
    // The number of saved states before the panel opens; it must be the same again after either
    // way of closing.
    const int32_t depth = Q.Save_Ryn_State_Counter;
    std::string panel;
    // Queued before the press, because the press returns only after the step has closed the
    // geometry panel.
    Scripted_Pump::Add_Step([&] {
      // Index 1 is the panel stacked over the manual one.
      panel = Panels::Open_Panel_At(1)->Name();
      EXPECT_EQ(Q.Save_Ryn_State_Counter, depth + 1);
      Win.Enter_Value("Btn_ZUZ_2D_Dist", 35);
      Win.Press(apply ? "Btn_ZUZ_2D_Apply" : "Btn_ZUZ_2D_Cancel");
    });
    Q.MD_PRF_Depth = Not_Set_Up;
    Win.Press("Btn_MD_Manual_Probes");
    EXPECT_EQ(panel, "Pnl_ZUZ_2D_Probes");
    // The distance is stored in tenths: the 35 typed becomes 350 with Apply, while Cancel brings
    // back the 200 set above.
    EXPECT_EQ(Q.MD_Dist_EmiRec, apply ? 350 : 200);
    EXPECT_EQ(Q.Save_Ryn_State_Counter, depth);
    // The set-up runs after Cancel as well as after Apply.
    EXPECT_NE(Q.MD_PRF_Depth, Not_Set_Up);
  }
  // In 3D the 3D panel opens.
  Q.Mpx_Mode = 0xC;
  std::string panel;
  Scripted_Pump::Add_Step([&] {
    panel = Panels::Open_Panel_At(1)->Name();
    Win.Press("Btn_ZUZ_3D_Cancel");
  });
  Win.Press("Btn_MD_Manual_Probes");
  EXPECT_EQ(panel, "Pnl_ZUZ_3D_Probes");
}

TEST_F(MD_Manual_Panel, Accept_Marks_The_Filter_And_Cancel_Reloads_The_Saved_Channel) {
  // The filter differs from its saved value (1 against 3) and the gain does not (2 against 2), so
  // Accept must raise only the filter's flag.
  Q.No_Flt_ispPAC_Saved = 3;
  Q.Gain_ispPAC_Saved = 2;
  Q.No_Flt_ispPAC = 1;
  Q.Gain_ispPAC = 2;
  Q.New_IspPAC_Filter = Q.New_IspPAC_Gain = false;
  Q.Exit_Panel = 0;
  Win.Press("Btn_Pnl_MD_Manual_Parameters_Accept");
  EXPECT_EQ(Q.Exit_Panel, 1);
  EXPECT_TRUE(Q.New_IspPAC_Filter);
  EXPECT_FALSE(Q.New_IspPAC_Gain);

  // The values were applied as they were entered: Cancel takes the stored
  // ones back and sets up again.
  Q.Nprf = 64;
  // Puts 64 into the stored channel; this is the value Cancel has to bring back.
  Parameter::Write_Para_Fct_And_Tgc(10);
  Win.Enter_Value("Btn_MD_Nprf", 200);
  // Shows that 200 was already live before Cancel, so the 64 found afterwards can only come from
  // the reload.
  ASSERT_EQ(Q.Nprf, 200);
  Q.MD_PRF_Depth = Not_Set_Up;
  Win.Press("Btn_Pnl_MD_Manual_Parameters_Cancel");
  // Exit_Panel tells the two ways out apart: 1 for Accept, 2 for Cancel.
  EXPECT_EQ(Q.Exit_Panel, 2);
  EXPECT_EQ(Q.Nprf, 64);
  EXPECT_EQ(Q.Current_Channel, 10);
  EXPECT_NE(Q.MD_PRF_Depth, Not_Set_Up);
}

}  // namespace
