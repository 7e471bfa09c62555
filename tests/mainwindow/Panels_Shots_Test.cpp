// Screenshots of the menus, panels and cursors of the main window; look at
// them after a change of the description. Each also checks that the panel it
// shows is drawn where it stands.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Compute.h"
#include "engine/Info.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Cfg.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Panels.h"
#include "mainwindow/Ryn_Init_Graph.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Locale.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/upper/Display_Fixture.h"
#include "support/upper/Main_Window_Fixture.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Panel_V1.h"

namespace {

using gui::test::Scripted_Pump;

// Each test brings the window and the global Q into the state to be pictured, then calls Shoot,
// which saves the picture and counts the pixels in the named panel's area that differ from the
// ground colour. More than 300 of them must differ, so a panel that claims to show but was left
// blank still fails.
class Panels_Shots : public ::testing::Test {
 protected:
  void SetUp() override {
    // Numbers in the pictures must not change with the machine's locale; TearDown goes back to the
    // locale's separator.
    os::Set_Decimal_Separator('.');
    // Enter_Menu does nothing while this flag is set.
    Q.Main_Initialize = false;
    const char* Menus[] = {"Btn_Menu_File", "Btn_Menu_Preferences", "Btn_Menu_Parameters", "Btn_Menu_Compute",
                           "Btn_Menu_Display", "Btn_Menu_Filters", "Btn_Menu_Cursors", "Btn_Menu_Tools",
                           "Btn_Menu_Help", "Btn_Menu_Mpx", "Btn_Menu_ZUZ_MD"};
    // Btn_Name counts from 1 and Menus from 0: Menus[2], "Btn_Menu_Parameters", becomes entry 3,
    // which Enter_Menu(3) drops.
    for (int k = 1; k <= 11; ++k) Q.Flg_Menu.Btn_Name[k] = Menus[k - 1];
    Affi_Ryn::Attach_Cursor_Controls();
  }
  void TearDown() override {
    Ryn_Init_Graph::Release_Trace_Buffers();
    os::Use_Locale_Decimal_Separator();
    // Steps left over by a test that failed early would otherwise run in the next one, with a
    // captured this that is gone.
    Scripted_Pump::Clear();
  }
  // Shoots the window; the panel named must show drawn in it.
  void Shoot(const std::string& File, const char* Panel) {
    W.Window().Set_Focus();
    const std::string Path = W.Shot(File);
    // A failed ASSERT leaves only Shoot, not the test that called it.
    ASSERT_FALSE(Path.empty());
    const gui::test::Picture Shot = gui::test::Picture::Load(Path);
    gui::Control* P = W.Find<gui::Control>(Panel);
    ASSERT_NE(P, nullptr);
    ASSERT_TRUE(P->Showing()) << Panel;
    // Its frame, captions and controls on the house ground.
    EXPECT_GT(Shot.Count_Other(gui::test::Area_In(*P, W.Window()), 7358528), 300) << Panel;
  }
  // As a member it is built before SetUp and destroyed after TearDown, so both run with the window
  // in place.
  upper_test::Main_Window W{1280, 800};
};

TEST_F(Panels_Shots, The_Parameters_Menu_Under_Its_Button) {
  Panels::Enter_Menu(3);
  Shoot("menu_parameters.png", "Pnl_Parameters");
  auto* B = W.Find<gui::Control>("Btn_Menu_Parameters");
  EXPECT_EQ(W.Find<gui::Control>("Pnl_Parameters")->Left(), B->Left());
}

TEST_F(Panels_Shots, A_Message_Over_A_Modal_Panel) {
  Scripted_Pump::Clear();
  Panels::Set_Message_Pump(&Scripted_Pump::Pump);
  Info::Set_Message_Pump(&Scripted_Pump::Pump);
  // Open_Panel returns only once answered, so the steps are queued first. Its loop runs this one,
  // and the message's own loop, nested inside, runs the next.
  Scripted_Pump::Add_Step([] { Info::Show_Info("Warning", "The trigger input is not connected", "", "", "Continue"); });
  Scripted_Pump::Add_Step([this] {
    Shoot("message_over_modal_panel.png", "Pnl_Info");
    Q.Exit_Panel = 1;  // the message's accept
  });
  // Runs in the outer loop, after the message has returned; the 2 is what Open_Panel hands back.
  Scripted_Pump::Add_Step([] { Q.Exit_Panel = 2; });
  EXPECT_EQ(Panels::Open_Panel(W.Find<gui::Control>("Pnl_Trigger")), 2);
  EXPECT_TRUE(Scripted_Pump::Done());
}

TEST_F(Panels_Shots, The_Cursors_Menu_And_Values_With_Three_Cursors_And_Statistics) {
  upper_test::Set_Display_Globals();
  // A straight ramp from -97 to 200: the cursors at 20, 50 and 80 meet it at -40, 50 and 140.
  for (int32_t g = 1; g <= 100; ++g) Q.Quor_Curves[1].Y[g] = 3.0 * g - 100;
  Q.Measured_Data = Meas_Velocity;
  Ryn_Init_Graph::Ryn_Plot_Init();
  int32_t n = 1;
  Ryn_Init_Graph::Ryn_Plot_Ini_Quor_Curves(n, 1);
  Q.Show_Cursors = true;
  Affi_Ryn::Remove_All_Cursors();
  for (int g : {20, 50, 80}) Affi_Ryn::Add_Cursor(1, g);
  Main_Window_Services().Draw_Curve(1);
  auto* Stat = W.Find<TNv_Button_V1>("Btn_Show_Cursors_Stat");
  Stat->SetStatus(Btn_On);
  W.Window().Btn_Show_Cursors_StatChange_State(Stat);
  for (int i = 0; i < 5; ++i) {
    Affi_Ryn::Update_Affi_Cursors();
    Compute::Update_Cursors_Stat(false);
  }
  auto* Values = W.Find<gui::Control>("Pnl_Cursors_Values");
  Values->Set_Left(700);
  Values->Set_Top(560);
  Panels::Enter_Menu(7);
  Shoot("cursors_menu_and_values.png", "Pnl_Cursors_Values");
  // Shoot checked only the values panel, so the menu's panel is checked here.
  EXPECT_TRUE(W.Find<gui::Control>("Pnl_Cursors")->Showing());
}

TEST_F(Panels_Shots, The_Replay_Panel_In_Both_Modes) {
  Q.Nb_Blocks_On_File = 3;
  Q.Nb_Channels_On_File = 2;
  Q.No_Profile = 42;
  Q.Cine_Waiting_Time = 100;
  auto* Setup = W.Find<gui::Control>("Pnl_Cinema_Setup");
  Setup->Set_Left(220);
  Setup->Set_Top(560);
  W.Find<gui::Label>("Lbl_Cine_FileName")->Set_Caption("Playing : Demo1.bdd");
  Q.Cine_Run_Mode = 0;
  Affi_Ryn::Init_Pnl_Cinema(0);
  Shoot("replay_run.png", "Pnl_Cinema_Run_Setup");
  // The flag and the argument of Init_Pnl_Cinema change together, 0 for run and 1 for step.
  Q.Cine_Run_Mode = 1;
  Affi_Ryn::Init_Pnl_Cinema(1);
  Shoot("replay_step.png", "Pnl_Cinema_Step_Setup");
}

TEST_F(Panels_Shots, The_Settings_Panel) {
  for (int32_t s = 2; s <= 10; ++s) String_To_Short_String("Default", Q.Para_Setting[s].Para_Comments);
  // Overwrites the "Default" of setting 3, so it must follow the loop. The literal is split
  // because C is a hex digit and would be read as part of the \xB0 escape.
  String_To_Short_String("Pipe flow 20 mm, water at 20 \xC2\xB0" "C", Q.Para_Setting[3].Para_Comments);
  Q.Selected_Setting.No = 3;
  Q.Start_Up_Setting = 1;
  Affi_Ryn::Init_Affi_SaveRecall_Settings();
  // Shown directly, since Open_Panel would wait for an answer.
  W.Find<gui::Control>("Pnl_Settings_Save_Recall")->Show();
  Shoot("settings_panel.png", "Pnl_Settings_Save_Recall");
}

}  // namespace
