// The ZUZ mode menu and the probe-geometry panels of the main window: the
// commands "ZUZ 2D" and "ZUZ 3D" through the dispatcher and the real modal
// panel (the channel-10 question, Apply and Cancel, the mode words), the
// menu's buttons, the geometry values and the frequency check of Apply.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Bit_Words.h"
#include "engine/Commands.h"
#include "engine/Execute.h"
#include "engine/Main_Window_Services.h"
#include "engine/Parameter.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "flow2d3d/MD_Compute.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Application.h"
#include "platform/gui/Std_Controls.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/os/Temp_Dir.h"
#include "support/upper/Guarded_Pump.h"
#include "support/upper/Main_Window_Fixture.h"
#include "support/upper/Scripted_Questions.h"
#include "widgets/Nv_Button_V1.h"

namespace {

using gui::test::Scripted_Pump;
using upper_test::Question;

// Emissions per profile stored for channels 1, 3 and 10: they tell which
// channel's vector is loaded.
constexpr int32_t Nprf_Of_Channel[] = {0, 11, 0, 33, 0, 0, 0, 0, 0, 0, 110};

class ZUZ_Mode : public ::testing::Test {
 protected:
  quor_test::Temp_Program_Dir Dir;
  upper_test::Main_Window Win;
  upper_test::Scripted_Questions Asked;
  std::vector<std::string> Panels_Seen;

  void SetUp() override {
    Scripted_Pump::Clear();
    upper_test::Reset_Guarded_Pump();
    Panels::Set_Message_Pump(&upper_test::Guarded_Pump);
    Parameter::Install_Parameter_Limits();
    Parameter::Read_Default_Parameters_Fct();
    Q.Main_Initialize = false;
    Q.Freq_Emi = 2000;
    MD_Compute::Ini_ZUZ_MD_Probes_Parameters();
    Q.Tr_Data_Emi_Indice = 4;  // 2 MHz
    Q.Tr_Data_Rec_Indice = 7;  // 2 MHz
    Q.Assisted_Mode = false;    // the channels carry it: only the case that wants it sets it
    for (int32_t c : {1, 3, 10}) {
      Q.Nprf = Nprf_Of_Channel[c];
      Parameter::Write_Para_Fct_And_Tgc(c);
    }
    Q.No_Block = 1;
    Q.Execution_Code = Cmd_None;
  }
  void TearDown() override {
    Scripted_Pump::Clear();
    Panels::Set_Message_Pump(nullptr);
    Panels::Reset();
  }

  TNv_Button_V1& Button(const std::string& Name) {
    auto* b = Win.Find<TNv_Button_V1>(Name);
    if (b == nullptr) throw std::runtime_error("no button " + Name);
    return *b;
  }
  // The panel on top when the script runs, then a press on one of its buttons.
  void Script_Panel_Press(const std::string& Name) {
    Scripted_Pump::Add_Step([this, Name] {
      gui::Control* top = Panels::Open_Panel_At(1);
      Panels_Seen.push_back(top != nullptr ? top->Name() : "(none)");
      Win.Press(Name);
    });
  }
  int32_t Dispatch(int32_t Command) {
    Q.Execution_Code = Command;
    return Execute::Execute_Function();
  }
};

TEST_F(ZUZ_Mode, Entering_2D_Or_3D_By_Model_Channel_Mode_Answer_And_Panel_Result) {
  constexpr int32_t Start_Off = 0x40000031;  // simultaneous, channels 1 and 2, roll-over off
  constexpr int32_t Older_2D = 0x40000035;
  constexpr int32_t RynE_2D = 0x35;
  struct Case {
    const char* Name;
    bool RynE;
    int32_t Channel;
    bool On_2D;      // 2D already on (channel 10 in use, channel 3 before it)
    int32_t Command;
    int32_t Answer;  // to the channel-10 question, when it comes
    bool Apply;
    bool Asked;
    int32_t Channel_After, Before_After, Mpx_After, Nprf_After, Measured_After;
  };
  // Edits of channel 10 not yet stored while 2D is on: 120 emissions.
  const Case cases[] = {
      {"older, ch 3, Continue, Apply", false, 3, false, Cmd_ZUZ_2D, 1, true, true, 10, 3, Older_2D, 110, 40},
      {"older, ch 3, Continue, Cancel", false, 3, false, Cmd_ZUZ_2D, 1, false, true, 3, 3, Start_Off, 33, 0},
      {"older, ch 3, question Cancel", false, 3, false, Cmd_ZUZ_2D, 2, true, true, 3, 0, Start_Off, 33, 0},
      {"older, ch 3, 3D Apply", false, 3, false, Cmd_ZUZ_3D, 1, true, true, 10, 3, 0x4000003D, 110, 60},
      {"older, ch 10, Apply", false, 10, false, Cmd_ZUZ_2D, 1, true, false, 10, 10, Older_2D, 110, 40},
      {"older, ch 10, Cancel", false, 10, false, Cmd_ZUZ_2D, 1, false, false, 10, 10, Start_Off, 110, 0},
      {"RynE, ch 3, Apply", true, 3, false, Cmd_ZUZ_2D, 1, true, false, 10, 3, RynE_2D, 110, 40},
      {"RynE, ch 3, Cancel", true, 3, false, Cmd_ZUZ_2D, 1, false, false, 3, 3, Start_Off, 33, 0},
      {"RynE, ch 3, 3D Apply", true, 3, false, Cmd_ZUZ_3D, 1, true, false, 10, 3, 0x7D, 110, 60},
      {"RynE, ch 10, Cancel", true, 10, false, Cmd_ZUZ_2D, 1, false, false, 10, 10, Start_Off, 110, 0},
      // "ZUZ 3D" while 2D is on: no question, channel 10 kept on Cancel with
      // the edits it held, the channel of before 2D/3D kept.
      {"older, 2D on, 3D Apply", false, 10, true, Cmd_ZUZ_3D, 1, true, false, 10, 3, 0x4000003D, 120, 60},
      {"older, 2D on, 3D Cancel", false, 10, true, Cmd_ZUZ_3D, 1, false, false, 10, 3, Older_2D, 120, 40},
      {"RynE, 2D on, 3D Apply", true, 10, true, Cmd_ZUZ_3D, 1, true, false, 10, 3, 0x7D, 120, 60},
      {"RynE, 2D on, 3D Cancel", true, 10, true, Cmd_ZUZ_3D, 1, false, false, 10, 3, RynE_2D, 120, 40},
      // A channel other than 10 current while 2D is on: the question, and a
      // Cancel of the panel stays on channel 10.
      {"older, 2D on, ch 3, Cancel", false, 3, true, Cmd_ZUZ_3D, 1, false, true, 10, 3, Older_2D, 110, 0},
  };
  const Question Channel_10_2D{"Warning", "ZUZ 2D uses the parameters from channel 10", "Channel 10 will be selected",
                               "Cancel", "Continue"};
  const Question Channel_10_3D{"Warning", "ZUZ 3D uses the parameters from channel 10", "Channel 10 will be selected",
                               "Cancel", "Continue"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SetUp();
    Asked.Questions.clear();
    Panels_Seen.clear();
    Q.Ryn_Model = c.RynE ? Model_RynE : Model_RynC;
    Q.Current_Channel = c.Channel;
    Parameter::Read_Para_Fct_And_Tgc(c.Channel);
    Q.Assisted_Mode = false;
    Q.Tgc_Mode = 2;
    Q.QUOR_Fct_Mode = 1;
    Q.Measured_Data = 0;
    Q.Mpx_Mode = Start_Off;
    Q.Current_Channel_Before_ZUZ_MD = 0;
    if (c.On_2D) {
      Q.Mpx_Mode = c.RynE ? RynE_2D : Older_2D;
      Q.Current_Channel_Before_ZUZ_MD = 3;
      Q.Measured_Data = 40;
      Q.Tgc_Mode = 0;
      Q.QUOR_Fct_Mode = 0;
      if (c.Channel == 10) Q.Nprf = 120;
    }
    Asked.Answers = {c.Answer};
    const bool opens = !(c.Asked && c.Answer == 2);
    const bool three = c.Command == Cmd_ZUZ_3D;
    if (opens) Script_Panel_Press(three ? (c.Apply ? "Btn_ZUZ_3D_Apply" : "Btn_ZUZ_3D_Cancel")
                                        : (c.Apply ? "Btn_ZUZ_2D_Apply" : "Btn_ZUZ_2D_Cancel"));

    EXPECT_EQ(Dispatch(c.Command), Exec_Reprogram);
    EXPECT_EQ(Panels_Seen, opens ? std::vector<std::string>{three ? "Pnl_ZUZ_3D_Probes" : "Pnl_ZUZ_2D_Probes"}
                                 : std::vector<std::string>{});
    EXPECT_EQ(Asked.Questions, c.Asked ? std::vector<Question>{three ? Channel_10_3D : Channel_10_2D}
                                       : std::vector<Question>{});
    EXPECT_EQ(Q.Current_Channel, c.Channel_After);
    EXPECT_EQ(Q.Current_Channel_Before_ZUZ_MD, c.Before_After);
    EXPECT_EQ(Q.Mpx_Mode, c.Mpx_After);
    EXPECT_EQ(Q.Nprf, c.Nprf_After);
    EXPECT_EQ(Q.Measured_Data, c.Measured_After);
    if (c.Apply && opens) {
      // Uniform TGC, no pulse-echo, the real 2D/3D measurement.
      EXPECT_EQ(Q.Tgc_Mode, 0);
      EXPECT_FALSE(Bit_Words::Fct_Pulse_Echo(Q.QUOR_Fct_Mode));
      EXPECT_EQ(Q.MD_Execution_Mode, -1);
    }
    EXPECT_TRUE(Scripted_Pump::Done());
    TearDown();
  }
}

// The cursors sit on the curves of a mode: leaving the mode takes them down
// (with their values panel); staying in it keeps them.
TEST_F(ZUZ_Mode, Leaving_Or_Changing_The_Mode_Takes_Its_Cursors_Down) {
  struct Case {
    const char* Name;
    int32_t Mpx_Mode, Measured_Data;  // the mode left
    int32_t Command;
    const char* Press;  // in the probe-geometry panel, when it opens
    int32_t Cursors_After;
  };
  const Case cases[] = {
      {"ZUZ 1D from 3D module and angles", 0xC, 63, Cmd_Leave_ZUZ_MD, nullptr, 0},
      {"ZUZ 3D from 1D, Apply", 0, 0, Cmd_ZUZ_3D, "Btn_ZUZ_3D_Apply", 0},
      {"ZUZ 3D from 1D, Cancel", 0, 0, Cmd_ZUZ_3D, "Btn_ZUZ_3D_Cancel", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SetUp();
    Q.Ryn_Model = Model_RynE;
    Q.Current_Channel = 10;
    Q.Current_Channel_Before_ZUZ_MD = 3;
    Q.Mpx_Mode = c.Mpx_Mode;
    Q.Measured_Data = c.Measured_Data;
    Q.Show_Cursors = true;
    Affi_Ryn::Attach_Cursor_Controls();  // every slot free
    if (c.Mpx_Mode != 0) MD_Compute::Init_ZUZ_MD_Mode();  // the gates' depths
    Main_Window_Services().Ryn_Plot_Init();
    int32_t first = 1;
    Main_Window_Services().Ryn_Plot_Ini_Quor_Curves(first, Q.Current_Channel);
    // On the velocity curve, or on the elevation.
    int32_t in[3] = {0, 0, 0}, out[3] = {0, 0, 0};
    MD_Compute::Curves_In_ZUZ_MD(in[0], in[1], in[2], out[0], out[1], out[2]);
    const int32_t curve = c.Mpx_Mode != 0 ? out[2] : 1;
    Affi_Ryn::Add_Cursor(curve, 10);
    Affi_Ryn::Add_Cursor(curve, 20);
    ASSERT_EQ(Q.Quor_Nb_Cursors, 2);
    if (c.Press != nullptr) Script_Panel_Press(c.Press);
    EXPECT_EQ(Dispatch(c.Command), Exec_Reprogram);
    EXPECT_EQ(Q.Quor_Nb_Cursors, c.Cursors_After);
    int32_t held = 0;
    for (const TQuor_Cursors& k : Q.Quor_Cursors) held += k.Quor_Curve != -1 ? 1 : 0;
    EXPECT_EQ(held, c.Cursors_After);
    EXPECT_EQ(Win.Find<gui::Control>("Pnl_Cursors_Values")->Visible(), c.Cursors_After > 0);
    EXPECT_TRUE(Scripted_Pump::Done());
    TearDown();
  }
}

TEST_F(ZUZ_Mode, The_Mode_Already_On_Only_Refreshes_And_Restarts) {
  Q.Ryn_Model = Model_RynC;
  Q.Current_Channel = 10;
  for (const auto& [mode, command] : {std::pair{0x4, Cmd_ZUZ_2D}, std::pair{0xC, Cmd_ZUZ_3D}}) {
    Q.Mpx_Mode = mode;
    Q.Measured_Data = mode == 4 ? 40 : 60;
    Q.Assisted_Mode = true;
    EXPECT_EQ(Dispatch(command), Exec_Reprogram);
    EXPECT_EQ(Q.Mpx_Mode, mode);
    EXPECT_TRUE(Q.Assisted_Mode);
    // The refresh shows the mode in use.
    EXPECT_EQ(Button(mode == 4 ? "Btn_ZUZ_2D" : "Btn_ZUZ_3D").Status(), Btn_On);
  }
  EXPECT_TRUE(Asked.Questions.empty());
}

TEST_F(ZUZ_Mode, The_Menu_Posts_Its_Commands) {
  struct Case {
    const char* Button;
    int32_t Command;
    bool Off_After;  // the simulation button goes back to Off; the mode buttons wait for the refresh
  };
  const Case cases[] = {{"Btn_ZUZ_1D", Cmd_Leave_ZUZ_MD, false},
                        {"Btn_ZUZ_2D", Cmd_ZUZ_2D, false},
                        {"Btn_ZUZ_3D", Cmd_ZUZ_3D, false},
                        {"Btn_ZUZ_MD_Simul", Cmd_MD_Simulation, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Button);
    Q.Execution_Code = Cmd_None;
    Button(c.Button).SetStatus(Btn_Off);
    Win.Press(c.Button);
    EXPECT_EQ(Q.Execution_Code, c.Command);
    EXPECT_EQ(Button(c.Button).Status(), c.Off_After ? Btn_Off : Btn_On);
  }
  // A pending quit is never replaced.
  Q.Execution_Code = Cmd_Quit;
  Win.Press("Btn_ZUZ_2D");
  EXPECT_EQ(Q.Execution_Code, Cmd_Quit);
}

TEST_F(ZUZ_Mode, Geometry_Values_Of_Both_Panels) {
  struct Case {
    const char* Button;
    double Value;
    int32_t* Global;
    int32_t Stored;
  };
  const Case cases[] = {
      {"Btn_ZUZ_2D_Angle", 15, &Q.MD_Doppler_Angle, 75},  {"Btn_ZUZ_3D_Angle", 89, &Q.MD_Doppler_Angle, 1},
      {"Btn_ZUZ_2D_Dist", 12.34, &Q.MD_Dist_EmiRec, 123}, {"Btn_ZUZ_3D_Dist", 40, &Q.MD_Dist_EmiRec, 400},
      {"Btn_ZUZ_2D_Dec_Tr1", -5.05, &Q.MD_Dec_Tr1, -50},  {"Btn_ZUZ_3D_Dec_Tr1", 2.5, &Q.MD_Dec_Tr1, 25},
      {"Btn_ZUZ_2D_Dec_Tr2", 1.25, &Q.MD_Dec_Tr2, 12},    {"Btn_ZUZ_3D_Dec_Tr2", -1, &Q.MD_Dec_Tr2, -10},
      {"Btn_ZUZ_3D_Dec_Tr3", -5.05, &Q.MD_Dec_Tr3, -50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Button);
    Q.Execution_Code = Cmd_None;
    Win.Enter_Value(c.Button, c.Value);
    EXPECT_EQ(*c.Global, c.Stored);
    EXPECT_EQ(Q.Execution_Code, Cmd_None);  // they post nothing
  }
  // The lists: the entry each item was filled from.
  auto* emi = Win.Find<gui::Combo_Box>("Combo_ZUZ_3D_Tr_Emi");
  auto* rec = Win.Find<gui::Combo_Box>("Combo_ZUZ_2D_Tr_Rec");
  ASSERT_NE(emi, nullptr);
  ASSERT_NE(rec, nullptr);
  emi->Set_Item_Index(9);
  emi->OnChange(emi);
  rec->Set_Item_Index(12);
  rec->OnChange(rec);
  EXPECT_EQ(Q.Tr_Data_Emi_Indice, 9);
  EXPECT_EQ(Q.Tr_Data_Rec_Indice, 12);
  // No item chosen: nothing changes.
  rec->Set_Item_Index(-1);
  rec->OnChange(rec);
  EXPECT_EQ(Q.Tr_Data_Rec_Indice, 12);
}

TEST_F(ZUZ_Mode, Apply_Keeps_The_Panel_Open_Until_The_Frequencies_Match) {
  Q.Ryn_Model = Model_RynE;
  Q.Current_Channel = 10;
  Q.Mpx_Mode = 0;
  auto* rec = Win.Find<gui::Combo_Box>("Combo_ZUZ_2D_Tr_Rec");
  ASSERT_NE(rec, nullptr);
  Scripted_Pump::Add_Step([&] {
    rec->Set_Item_Index(10);  // 4 MHz receivers against the 2 MHz emitter
    rec->OnChange(rec);
    Win.Press("Btn_ZUZ_2D_Apply");
  });
  Scripted_Pump::Add_Step([&] {
    EXPECT_EQ(Panels::Open_Panel_Count(), 1);
    rec->Set_Item_Index(6);  // 2 MHz
    rec->OnChange(rec);
    Win.Press("Btn_ZUZ_2D_Apply");
  });
  EXPECT_EQ(Dispatch(Cmd_ZUZ_2D), Exec_Reprogram);
  EXPECT_EQ(Asked.Questions, (std::vector<Question>{{"Error", "The emiter and the receivers",
                                                     "must be operated at the same ultrasonic frequency!", "",
                                                     "Continue"}}));
  EXPECT_EQ(Q.Tr_Data_Rec_Indice, 6);
  EXPECT_EQ(Q.Measured_Data, 40);
  EXPECT_EQ(Button("Btn_ZUZ_2D_Apply").Status(), Btn_Off);
}

}  // namespace
