// The Tools menu's raw-data entry and the raw IQ acquisition panel on the main
// window: the gate and emission limits, Execute's IQ set-up, Cancel's way
// back to the kept set-up; and the Cursors menu's buttons that restart the
// modes whose cursors choose the measure.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/Commands.h"
#include "engine/Main_Window_Services.h"
#include "engine/Parameter.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Main_Scr_Tools_Rules.h"
#include "mainwindow/Panels.h"
#include "mainwindow/Ryn_Init_Graph.h"
#include "platform/gui/Control.h"
#include "platform/os/Locale.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/os/Temp_Dir.h"
#include "support/upper/Display_Fixture.h"
#include "support/upper/Main_Window_Fixture.h"
#include "support/upper/Scripted_Questions.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Value_Button_V2.h"
#include "widgets/Ryn_Plot.h"

namespace {

// ---- The limits alone -------------------------------------------------------------------

TEST(IQ_Rules_Test, First_Gate_Stays_On_A_Gate) {
  struct Case {
    int32_t First, Nb_Gates, Expected;
  };
  const Case Cases[] = {
      {0, 100, 1},     // a vector of an older file
      {-7, 100, 1},    //
      {1, 100, 1},     //
      {100, 100, 100}, // the last gate itself
      {101, 100, 99},  // past the last: the gate before it
      {500, 4, 3},     //
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(std::to_string(c.First) + " of " + std::to_string(c.Nb_Gates));
    EXPECT_EQ(IQ_Rules::First_Gate(c.First, c.Nb_Gates), c.Expected);
  }
}

TEST(IQ_Rules_Test, Gates_And_Emissions_Within_The_Gates_And_The_Record) {
  struct Case {
    int32_t Asked, First, Nb_Gates, Gates;
  };
  const Case Gate_Cases[] = {
      {10, 95, 100, 6},   // no more than lie from the first gate to the last
      {6, 95, 100, 6},    //
      {5, 95, 100, 5},    //
      {0, 1, 100, 1},     // at least one
      {10, 0, 100, 10},   // a first gate below 1 counts from gate 1
      {10, 150, 100, 2},  // past the last: from the gate before it
  };
  for (const Case& c : Gate_Cases) {
    SCOPED_TRACE(std::to_string(c.Asked) + " from " + std::to_string(c.First));
    EXPECT_EQ(IQ_Rules::Gates(c.Asked, c.First, c.Nb_Gates), c.Gates);
  }
  struct Emission_Case {
    int32_t Asked, Gates, Emissions;
  };
  const Emission_Case Emission_Cases[] = {
      {32000, 100, 150}, {32000, 7, 2142}, {32000, 1000, 15}, {150, 100, 150}, {151, 100, 150},
      {0, 10, 1},        // at least one: never a division by zero later
      {32000, 1, 3750},  // the instrument records 4 gates at least
  };
  for (const Emission_Case& c : Emission_Cases) {
    SCOPED_TRACE(std::to_string(c.Asked) + " x " + std::to_string(c.Gates));
    EXPECT_EQ(IQ_Rules::Emissions(c.Asked, c.Gates), c.Emissions);
  }
}

// A vector of an IQ recording keeps its emissions up to the record's limit;
// another mode's vector is held to the profile modes' range.
TEST(IQ_Rules_Test, A_Loaded_Vector_Keeps_The_Emissions_Of_An_IQ_Record) {
  quor_test::Temp_Dir Dir;
  const std::string Kept_Dir = Q.Quor_Dir;
  Q.Quor_Dir = Dir.Path();  // the error log of the repairs
  Parameter::Install_Parameter_Limits();
  Parameter::Read_Default_Parameters_Fct();
  struct Case {
    int32_t Mode, Nprf, Acqui_Nprf, Nprf_After, Acqui_Nprf_After;
  };
  const Case Cases[] = {
      {Meas_IQ_Acquisition, 2142, 2142, 2142, 2142},
      {Meas_IQ_Acquisition, Parameter::Nb_IQ_Acqui_Max + 1, 2142, 100, 2142},
      {Meas_Velocity, 2142, 2142, 100, 2142},  // the panel's value waits for its next acquisition
      {Meas_Velocity, 64, Parameter::Nb_IQ_Acqui_Max + 1, 64, 8},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(std::to_string(c.Mode) + ": " + std::to_string(c.Nprf));
    std::vector<int32_t> v(Parameter::Nb_Para_Slots, 0);
    Parameter::Write_Para_Fct(v, 1);
    v[31] = c.Mode;
    v[14] = c.Nprf;
    v[90] = c.Acqui_Nprf;
    std::vector<std::string> Repaired;
    Parameter::Guard_Para_Vector(v, "test", 1, Repaired);
    EXPECT_EQ(v[14], c.Nprf_After);
    EXPECT_EQ(v[90], c.Acqui_Nprf_After);
  }
  Q.Quor_Dir = Kept_Dir;
}

// ---- On the window ----------------------------------------------------------------------

class Tools_Menu_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    Window = std::make_unique<upper_test::Main_Window>(1280, 800);
    os::Set_Decimal_Separator('.');
    Parameter::Install_Parameter_Limits();
    Q.Quor_Dir = Dir.Path();  // the error log
    Parameter::Read_Default_Parameters_Fct();
    Q.Assisted_Mode = false;  // the raw-data entry is disabled in the assisted mode
    upper_test::Set_Display_Globals();  // 100 gates
    Q.Current_Channel = 1;
    Q.Main_Initialize = false;
    Q.Save_Ryn_State_Counter = 0;
    Affi_Ryn::Attach_Cursor_Controls();
    Build(Meas_Velocity);
    Q.Execution_Code = Cmd_None;
    Q.Exit_Panel = 0;
  }
  void TearDown() override {
    Ryn_Init_Graph::Release_Trace_Buffers();
    os::Use_Locale_Decimal_Separator();
  }

  // The display of a mode as the reprogramming builds it (its own cursors).
  static void Build(int32_t Mode) {
    Q.Measured_Data = Mode;
    Ryn_Init_Graph::Ryn_Plot_Init();
    int32_t n = 1;
    Ryn_Init_Graph::Ryn_Plot_Ini_Quor_Curves(n, 1);
  }
  template <class T = gui::Control>
  T* Find(const char* Name) {
    return Window->Find<T>(Name);
  }
  TMain_Scr& W() { return Window->Window(); }
  // A value typed into one of the panel's buttons and committed.
  void Commit(const char* Name, double Value) {
    auto* b = Find<TNv_Value_Button_V1>(Name);
    ASSERT_NE(b, nullptr) << Name;
    b->SetBtn_Value(Value);
    b->OnNewValue(b);
  }
  void Press(const char* Name) {
    auto* b = Find<TNv_Button_V1>(Name);
    ASSERT_NE(b, nullptr) << Name;
    b->SetStatus(Btn_On);
    b->OnChange_State(b);
    EXPECT_EQ(b->Status(), Btn_Off) << Name;
  }
  static int32_t Cursors_In_Use() {
    int32_t n = 0;
    for (int32_t k = 1; k <= Nb_Quor_Cursors; ++k) n += Q.Quor_Cursors[k].Quor_Curve != -1 ? 1 : 0;
    return n;
  }

  std::unique_ptr<upper_test::Main_Window> Window;
  upper_test::Scripted_Questions Asked;
  quor_test::Temp_Dir Dir;
};

TEST_F(Tools_Menu_Test, Opening_Keeps_The_Set_Up_And_Puts_Cursor_1_On_The_First_Gate) {
  Affi_Ryn::Remove_All_Cursors();
  Affi_Ryn::Add_Cursor(1, 10);
  Affi_Ryn::Add_Cursor(1, 30);
  Q.Show_Cursors = false;
  Q.Acqui_IQ_First_Gate = 40;
  Find("Pnl_Manual_Parameters")->Show();

  Press("Btn_Acquire_IQ");
  EXPECT_EQ(Q.Save_Ryn_State_Counter, 1);
  EXPECT_EQ(Cursors_In_Use(), 1);
  EXPECT_EQ(Affi_Ryn::Measure_Cursor_Gate(1), 40);
  EXPECT_TRUE(Q.Show_Cursors);
  EXPECT_EQ(Find<TNv_Button_V1>("Btn_Show_Cursors")->Status(), Btn_On);
  EXPECT_FALSE(Find("Pnl_Manual_Parameters")->Visible());
  EXPECT_EQ(Q.Exit_Panel, 1);
  EXPECT_TRUE(Find("Pnl_Acqui_IQ")->Visible());
  EXPECT_EQ(Q.Execution_Code, Cmd_Restart);

  // Pressed again while open: the set-up is not pushed twice.
  Press("Btn_Acquire_IQ");
  EXPECT_EQ(Q.Save_Ryn_State_Counter, 1);
  EXPECT_EQ(Cursors_In_Use(), 1);
}

TEST_F(Tools_Menu_Test, Opening_Holds_The_First_Gate_To_The_Gates) {
  struct Case {
    int32_t First, Gate;
  };
  for (const Case c : {Case{0, 1}, Case{150, 99}, Case{100, 100}}) {
    SCOPED_TRACE(c.First);
    Find("Pnl_Acqui_IQ")->Hide();
    Q.Save_Ryn_State_Counter = 0;
    Q.Acqui_IQ_First_Gate = c.First;
    Press("Btn_Acquire_IQ");
    EXPECT_EQ(Q.Acqui_IQ_First_Gate, c.Gate);
    EXPECT_EQ(Affi_Ryn::Measure_Cursor_Gate(1), c.Gate);
  }
}

TEST_F(Tools_Menu_Test, Gates_And_Emissions_On_Every_Model) {
  struct Case {
    int32_t Model, Nb_Gates, First, Gates_Asked, Nprf_Before, Gates, Nprf;
  };
  const Case Cases[] = {
      {Model_RynC, 100, 95, 10, 100, 6, 100},
      {Model_RynC, 100, 1, 100, 32000, 100, 150},
      {Model_RynC, 100, 1, 7, 32000, 7, 2142},
      {Model_RynD, 100, 1, 100, 32000, 100, 150},
      {Model_RynE, 100, 1, 100, 32000, 100, 150},  // the record's length holds on the RynE too
      {Model_RynE, 100, 1, 7, 32000, 7, 2142},
      {Model_RynE, 1000, 1, 1000, 32000, 1000, 15},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(std::to_string(c.Model) + ": " + std::to_string(c.Gates_Asked) + " gates");
    Q.Ryn_Model = c.Model;
    Q.Nb_Gates_max = std::max(Q.Nb_Gates_max, c.Nb_Gates);
    Q.Nb_Gates = c.Nb_Gates;
    Q.Acqui_IQ_First_Gate = c.First;
    Q.Acqui_IQ_Nprf = c.Nprf_Before;
    Find<TNv_Value_Button_V1>("Btn_Acqui_IQ_Nb_Gates")->SetBtn_Max(1000);
    Commit("Btn_Acqui_IQ_Nb_Gates", c.Gates_Asked);
    EXPECT_EQ(Q.Acqui_IQ_Nb_Gates, c.Gates);
    EXPECT_EQ(Q.Acqui_IQ_Nprf, c.Nprf);
    EXPECT_EQ(Find<TNv_Value_Button_V1>("Btn_Acqui_IQ_Nb_Gates")->IntValue(), c.Gates);  // refreshed
    EXPECT_EQ(Find<TNv_Value_Button_V1>("Btn_Acqui_IQ_Nprf")->IntValue(), c.Nprf);

    // The emissions typed after the gates are held the same way.
    Find<TNv_Value_Button_V1>("Btn_Acqui_IQ_Nprf")->SetBtn_Max(32000);
    Commit("Btn_Acqui_IQ_Nprf", 32000);
    EXPECT_EQ(Q.Acqui_IQ_Nprf, Parameter::Nb_IQ_Acqui_Max / std::max(c.Gates, 4));
    Commit("Btn_Acqui_IQ_Nprf", 3);
    EXPECT_EQ(Q.Acqui_IQ_Nprf, 3);
  }
}

TEST_F(Tools_Menu_Test, Execute_Sets_Up_The_IQ_Record) {
  Q.Ryn_Model = Model_RynC;
  Q.Indice_First_Gate = 31;
  Q.Skip_Gate = 2;
  Q.Acqui_IQ_First_Gate = 21;
  Press("Btn_Acquire_IQ");
  Commit("Btn_Acqui_IQ_Nb_Gates", 7);
  Find<TNv_Value_Button_V1>("Btn_Acqui_IQ_Nprf")->SetBtn_Max(32000);
  Commit("Btn_Acqui_IQ_Nprf", 32000);
  const int32_t Kept_Bits = (1 << 26) | (1 << 30) | 1;
  Q.RynE_Mod_Fct1 = (7 << 27) | Kept_Bits;
  Q.Skip_Profiles = 0b111;
  Q.IQ_Scale = 50;
  Q.Nb_Profiles_Max_In_Block = 100;
  Q.Execution_Code = Cmd_None;

  Press("Btn_Acqui_IQ_Execute");
  EXPECT_EQ(Q.Nb_Gates, 7);
  EXPECT_EQ(Q.Nprf, 2142);
  EXPECT_EQ(Q.Indice_First_Gate, 31 + 20 * 3);
  EXPECT_EQ(Q.RynE_Mod_Fct1, Kept_Bits);
  EXPECT_EQ(Q.Skip_Profiles, 0b110);
  EXPECT_EQ(Q.IQ_Scale, 2000);
  EXPECT_EQ(Q.Nb_Profiles_Max_In_Block, 1);
  EXPECT_FALSE(Find("Pnl_Acqui_IQ")->Visible());
  EXPECT_FALSE(Q.Show_Cursors);
  EXPECT_EQ(Find<TNv_Button_V1>("Btn_Show_Cursors")->Status(), Btn_Off);
  EXPECT_EQ(Q.Measured_Data, Meas_IQ_Acquisition);
  EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
  EXPECT_EQ(Q.Save_Ryn_State_Counter, 1);  // given back when the IQ mode is left

  // The restart's derivation keeps what the record was sized for.
  Parameter::Compute_Para();
  EXPECT_EQ(Q.Nprf, 2142);
  EXPECT_EQ(Q.Acqui_IQ_Nprf, 2142);
  EXPECT_EQ(Q.Nb_Gates, 7);
  EXPECT_TRUE(Asked.Questions.empty());
}

TEST_F(Tools_Menu_Test, Execute_Holds_Counts_The_Cursor_Made_Stale) {
  Q.Ryn_Model = Model_RynE;
  Q.Indice_First_Gate = 10;
  Q.Skip_Gate = 0;
  Press("Btn_Acquire_IQ");
  // Chosen for gate 1, then the cursor went to gate 99, and an older vector
  // held more emissions than the record takes.
  Q.Acqui_IQ_Nb_Gates = 50;
  Q.Acqui_IQ_Nprf = 5000;
  Q.Acqui_IQ_First_Gate = 99;
  Press("Btn_Acqui_IQ_Execute");
  EXPECT_EQ(Q.Acqui_IQ_Nb_Gates, 2);
  EXPECT_EQ(Q.Nb_Gates, 4);  // the instrument's least
  EXPECT_EQ(Q.Nprf, 3750);
  EXPECT_LE(int64_t{Q.Nb_Gates} * Q.Nprf, Parameter::Nb_IQ_Acqui_Max);
  EXPECT_EQ(Q.Indice_First_Gate, 10 + 98);
}

TEST_F(Tools_Menu_Test, Cancel_Gives_The_Kept_Set_Up_Back_But_Not_The_Cursors) {
  Q.Acqui_IQ_Nprf = 8;
  Q.Acqui_IQ_Nb_Gates = 10;
  Q.Acqui_IQ_First_Gate = 20;
  Q.Nprf = 64;
  Q.Nb_Gates = 100;
  Parameter::Save_Current_Ryn_State();  // an earlier tool's state below
  const int32_t Depth = Q.Save_Ryn_State_Counter;
  Affi_Ryn::Remove_All_Cursors();
  Affi_Ryn::Add_Cursor(1, 70);
  Affi_Ryn::Add_Cursor(1, 80);
  Q.Show_Cursors = false;

  Press("Btn_Acquire_IQ");
  Commit("Btn_Acqui_IQ_Nb_Gates", 30);
  Commit("Btn_Acqui_IQ_Nprf", 400);
  Q.Acqui_IQ_First_Gate = 33;  // the cursor moved
  Q.Nprf = 128;
  Q.Execution_Code = Cmd_None;

  Press("Btn_Acqui_IQ_Cancel");
  EXPECT_EQ(Q.Save_Ryn_State_Counter, Depth);
  EXPECT_EQ(Q.Acqui_IQ_Nprf, 8);
  EXPECT_EQ(Q.Acqui_IQ_Nb_Gates, 10);
  EXPECT_EQ(Q.Acqui_IQ_First_Gate, 20);
  EXPECT_EQ(Q.Nprf, 64);
  EXPECT_FALSE(Find("Pnl_Acqui_IQ")->Visible());
  EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
  // The open's cursor and Show_Cursors are no part of the kept set-up.
  EXPECT_TRUE(Q.Show_Cursors);
  EXPECT_EQ(Cursors_In_Use(), 1);
  EXPECT_EQ(Affi_Ryn::Measure_Cursor_Gate(1), 20);

  // A second Cancel (the panel already closed) pops nothing more.
  Press("Btn_Acqui_IQ_Cancel");
  EXPECT_EQ(Q.Save_Ryn_State_Counter, Depth);
}

// The cursor moved where no gate fits before the next emission: the gates
// button still offers one gate, never a count below it.
TEST_F(Tools_Menu_Test, A_Cursor_Past_The_Period_Leaves_One_Gate) {
  Q.Tir_Periode_us = 0;
  Press("Btn_Acquire_IQ");
  Affi_Ryn::Update_Affi_Cursors();
  auto* Gates = Find<TNv_Value_Button_V1>("Btn_Acqui_IQ_Nb_Gates");
  EXPECT_EQ(Gates->Max(), 1);
  EXPECT_EQ(Gates->IntValue(), 1);
}

TEST_F(Tools_Menu_Test, A_Pending_Quit_Is_Never_Replaced) {
  Q.Execution_Code = Cmd_Quit;
  Press("Btn_Acquire_IQ");
  EXPECT_EQ(Q.Execution_Code, Cmd_Quit);
  Press("Btn_Acqui_IQ_Execute");
  EXPECT_EQ(Q.Execution_Code, Cmd_Quit);
}

// ---- The menu closes at a choice ----------------------------------------------------------

// A Tools choice closes its menu at once, also when it answers with a
// message: once the message is answered the pointer is no longer over the
// menu, and no leave of it would come to close it.
TEST_F(Tools_Menu_Test, Every_Tool_Choice_Closes_The_Menu) {
  constexpr int32_t Tools_Menu = 8;
  Q.Flg_Menu.Btn_Name[Tools_Menu] = "Btn_Menu_Tools";
  struct Case {
    const char* Button;
    bool Simul;
    int32_t Channel;
    bool Message;  // the choice answers with a message
    const char* Panel_Left_Open;
  };
  const Case Cases[] = {
      {"Btn_Mes_Sound_Speed", true, 1, true, nullptr},   // only with the instrument connected
      {"Btn_Mes_Sound_Speed", false, 2, true, nullptr},  // only on channel 1
      {"Btn_Mes_US_Field", false, 1, false, nullptr},    // its command opens the field measurement
      {"Btn_Artefact_Search", false, 1, false, "Pnl_Artefact_Search"},
      {"Btn_Acquire_IQ", false, 1, false, "Pnl_Acqui_IQ"},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(std::string(c.Button) + " on channel " + std::to_string(c.Channel));
    Q.Simul = c.Simul;
    Q.Current_Channel = c.Channel;
    Q.Execution_Code = Cmd_None;
    Asked.Questions.clear();
    Panels::Enter_Menu(Tools_Menu);
    ASSERT_TRUE(Find("Pnl_Tools")->Visible());
    auto* b = Find<TNv_Button_V1>(c.Button);
    b->SetStatus(Btn_On);
    b->OnChange_State(b);
    EXPECT_FALSE(Find("Pnl_Tools")->Visible());
    EXPECT_EQ(Q.Flg_Menu.NoMenu, 0);
    EXPECT_EQ(Find<TNv_Button_V1>("Btn_Menu_Tools")->Status(), Btn_Off);
    EXPECT_EQ(Asked.Questions.size(), c.Message ? 1u : 0u);
    if (c.Panel_Left_Open != nullptr) Find(c.Panel_Left_Open)->Hide();
  }
}

// ---- Cursors menu: the modes whose cursors choose the measure restart -------------------

TEST_F(Tools_Menu_Test, Cursor_Buttons_Restart_Where_The_Cursors_Choose_The_Measure) {
  struct Case {
    int32_t Mode;
    bool Add_Restarts, Remove_Restarts;
  };
  const Case Cases[] = {
      {Meas_Velocity, false, false},
      {Meas_Velocity_Time, true, true},
      {Meas_Velocity_Flow_Rate, false, true},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Mode);
    Build(c.Mode);
    Q.Show_Cursors = true;  // the menu's Add row is laid out
    Affi_Ryn::Remove_All_Cursors();
    Q.Execution_Code = Cmd_None;
    TNv_Button_V1* Add = Q.Btn_Add_Cursor[1];
    Add->SetStatus(Btn_On);
    W().Btn_Add_Cursor_Change_State(Add);
    EXPECT_EQ(Q.Execution_Code, c.Add_Restarts ? Cmd_Restart : Cmd_None);
    EXPECT_EQ(Affi_Ryn::Measure_Cursor_Gate(1), Q.Nb_Gates / 2);
    Q.Execution_Code = Cmd_None;
    TNv_Button_V1* Remove = Q.Btn_Remove_Cursor[1];
    Remove->SetStatus(Btn_On);
    W().Btn_Remove_Cursor_Change_State(Remove);
    EXPECT_EQ(Remove->Status(), Btn_Off);
    EXPECT_EQ(Q.Quor_Cursors[1].Quor_Curve, -1);
    EXPECT_EQ(Q.Execution_Code, c.Remove_Restarts ? Cmd_Restart : Cmd_None);
  }
}

TEST_F(Tools_Menu_Test, Shot_Of_The_Raw_Data_Panel) {
  Q.Ryn_Model = Model_RynC;
  Q.Acqui_IQ_First_Gate = 40;
  Q.Acqui_IQ_Nb_Gates = 20;
  Q.Acqui_IQ_Nprf = 500;
  Q.Tir_Periode_us = Q.Prf_Periode_us = 1000;  // room for the gates past the cursor
  Q.Freq_AD = 6000;
  Press("Btn_Acquire_IQ");
  Affi_Ryn::Update_Button_Value();
  // The plots repaint their frames first; then a profile under the cursor
  // that chooses the first gate, and the cursor's labels.
  gui::test::Pump_For(50);
  TQuor_Curves& c = Q.Quor_Curves[1];
  for (int32_t g = 1; g <= Q.Nb_Gates; ++g) c.Y[g] = 250.0 * (1 - (g - 50.0) * (g - 50.0) / 2500.0);
  c.Ryn_Plot->Update_Curve_And_Cursor(std::span<const double>(c.Y.data(), Nb_Curve_Values), c.No_Curve_Ryn_Plot);
  Affi_Ryn::Update_Affi_Cursors();
  const std::string Path = Window->Shot("tools_raw_data_panel.png");
  EXPECT_FALSE(Path.empty());
  EXPECT_TRUE(Find("Pnl_Acqui_IQ")->Visible());
}

}  // namespace
