// Screenshots of the Tools menu and of the TGC, artefact-search, sound-speed,
// raw-data and ultrasonic-field panels in their main states, RynC and RynE,
// as the control refresh leaves them; look at them after a change of the
// description. Each also checks that the panel is drawn where it stands.
#include <gtest/gtest.h>

#include <string>

#include "engine/Main_Window_Services.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Locale.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/upper/Main_Window_Fixture.h"

namespace {

// Puts chosen values into the shared state Q, lets the control refresh carry them to the window,
// and saves a picture of the panel under test. Each test gets its own fixture, whose window W is
// built before SetUp fills Q, so a value reaches the controls only at the next
// Affi_Ryn::Update_Button_Value. Floating panels go through Shoot_Panel, which refreshes, shows,
// shoots and hides; the Tools menu is opened through Panels and handed straight to Shoot. Within
// one test Q keeps what earlier shots set, so the order of the shots matters.
class Tools_Shots : public ::testing::Test {
 protected:
  void SetUp() override {
    os::Set_Decimal_Separator('.');
    Q.Main_Initialize = false;
    const char* Menus[] = {"Btn_Menu_File", "Btn_Menu_Preferences", "Btn_Menu_Parameters", "Btn_Menu_Compute",
                           "Btn_Menu_Display", "Btn_Menu_Filters", "Btn_Menu_Cursors", "Btn_Menu_Tools",
                           "Btn_Menu_Help", "Btn_Menu_Mpx", "Btn_Menu_ZUZ_MD"};
    // Btn_Name is filled from 1 while Menus counts from 0: entry 8 takes Menus[7],
    // "Btn_Menu_Tools", the same number the menu test passes to Enter_Menu.
    for (int k = 1; k <= 11; ++k) Q.Flg_Menu.Btn_Name[k] = Menus[k - 1];
    Q.Ryn_Model = Model_RynC;
    Q.Freq_Emi = 4000;
    Q.Sound_Speed = 1480;
    Q.Sound_Speed_Dist = 5000;
    Q.QUOR_Fct_Mode = 1;
    Q.Tgc_Start = 159;
    Q.Tgc_End = 200;
    Q.Prf_Periode_us_Sweep_Range = 10;
    Q.Prf_Periode_us_Sweep_Time = 1000;
    Q.Acqui_IQ_Nb_Gates = 20;
    Q.Acqui_IQ_Nprf = 500;
    Q.USF_Slice_Depth = 30;
    Q.Usf_Width = 200;
    Q.Usf_Step = 50;
    Q.Usf_Xorg = 10;
    Q.Usf_Yorg = 10;
  }
  // The separator outlives the fixture, so it is handed back to the locale for the tests that
  // follow.
  void TearDown() override { os::Use_Locale_Decimal_Separator(); }

  // Refreshes, shows the floating panel alone over the plots and shoots it.
  void Shoot_Panel(const std::string& File, const char* Panel) {
    Affi_Ryn::Update_Button_Value();
    gui::Control* P = W.Find<gui::Control>(Panel);
    // A failed assertion here leaves only this helper; the calling test goes on with its next
    // shot.
    ASSERT_NE(P, nullptr) << Panel;
    P->Show();
    P->Bring_To_Front();
    Shoot(File, P);
    // Reached even when an assertion inside Shoot fails, so the panel does not stay up over the
    // next shot.
    P->Hide();
  }
  // P must be non-null and already up: Shoot neither refreshes nor shows anything.
  void Shoot(const std::string& File, gui::Control* P) {
    W.Window().Set_Focus();
    const std::string Path = W.Shot(File);
    ASSERT_FALSE(Path.empty());
    const gui::test::Picture Shot = gui::test::Picture::Load(Path);
    ASSERT_TRUE(P->Showing());
    // Only the panel's own area is counted, and the count must exceed 300; exactly 300 fails.
    EXPECT_GT(Shot.Count_Other(gui::test::Area_In(*P, W.Window()), 7358528), 300) << File;
  }
  upper_test::Main_Window W{1280, 800};
};

TEST_F(Tools_Shots, Tools_Menu_Per_Model) {
  for (const int32_t Model : {Model_RynC, Model_RynE}) {
    Q.Ryn_Model = Model;
    // Gives 16 for the RynE and 0 for the RynC.
    Q.RynE_Mod_Fct1 = Model == Model_RynE ? 1 << 4 : 0;
    Affi_Ryn::Update_Button_Value();
    Panels::Enter_Menu(8);
    Shoot(Model == Model_RynE ? "tools_menu_ryne.png" : "tools_menu_rync.png", W.Find<gui::Control>("Pnl_Tools"));
    Panels::Leave_Current_Menu();
  }
  // 2D/3D: the search alone (the menu button is disabled there; dropped
  // here only to look at the panel).
  Q.Mpx_Mode = 1 << 2;
  // The loop ended on the RynE, so this shot still has that model and its extender bit.
  Affi_Ryn::Update_Button_Value();
  Panels::Enter_Menu(8);
  Shoot("tools_menu_2d3d.png", W.Find<gui::Control>("Pnl_Tools"));
  Panels::Leave_Current_Menu();
}

TEST_F(Tools_Shots, Tgc_Panel_In_Each_Mode) {
  const char* Files[] = {"tgc_uniform.png", "tgc_slope.png", "tgc_auto.png", "tgc_custom.png"};
  Q.Measured_Data = Meas_Echo_Tgc;
  for (int Mode = 0; Mode <= 3; ++Mode) {
    Q.Tgc_Mode = Mode;
    Shoot_Panel(Files[Mode], "Pnl_Tgc");
  }
  // The RynE with its extender on: no TGC display choice.
  Q.Ryn_Model = Model_RynE;
  Q.RynE_Mod_Fct1 = 1 << 4;
  // The loop left mode 3 behind; this returns to the slope.
  Q.Tgc_Mode = 1;
  Shoot_Panel("tgc_ryne_extender.png", "Pnl_Tgc");
  Shoot_Panel("tgc_custom_help.png", "Pnl_Tgc_Custom_Help");
}

TEST_F(Tools_Shots, Raw_Data_And_Artefact_Search) {
  Shoot_Panel("acqui_iq.png", "Pnl_Acqui_IQ");
  // Shown ahead of Shoot_Panel so that its refresh already finds the panel up. The shot hides it
  // again, hence the second Show before the 2D picture.
  W.Find<gui::Control>("Pnl_Artefact_Search")->Show();
  W.Find<gui::Control>("Lbl_Prf_Sweep_Value")->Show();
  Main_Window_Services().Set_Caption("Lbl_Prf_Sweep_Value", "12234 us");
  Shoot_Panel("artefact_search.png", "Pnl_Artefact_Search");
  Q.Mpx_Mode = 1 << 2;
  Q.Measured_Data = Meas_ZUZ_2D_Echo;
  W.Find<gui::Control>("Pnl_Artefact_Search")->Show();
  Shoot_Panel("artefact_search_2d.png", "Pnl_Artefact_Search");
}

TEST_F(Tools_Shots, Sound_Speed_Panels) {
  Shoot_Panel("sound_speed_setup_rync.png", "Pnl_Sound_Speed_1");
  // The RynE stays selected for all the later shots of this test.
  Q.Ryn_Model = Model_RynE;
  Shoot_Panel("sound_speed_setup_ryne.png", "Pnl_Sound_Speed_1");
  Q.Measured_Data = Meas_Sound_Speed;
  auto& S = Main_Window_Services();
  S.Set_Caption("Lbl_Sound_Speed_Value", "1482 m/s");
  S.Set_Caption("Lbl_Sound_Speed_Cnt", "Count = 25");
  S.Set_Caption("Lbl_Sound_Speed_Value_Mean", "Mean = 1500 m/s");
  S.Set_Caption("Lbl_Sound_Speed_Value_Std", "Std = 4.5 m/s");
  const char* Files[] = {"sound_speed_calibration.png", "sound_speed_echo.png", "sound_speed_phase.png",
                         "sound_speed_result.png"};
  // Phase is both the mode stored in Q and the index of the file name, so the two must keep the
  // same order.
  for (int Phase = 0; Phase <= 3; ++Phase) {
    Q.Sound_Speed_Mode_Fct = Phase;
    Shoot_Panel(Files[Phase], "Pnl_Sound_Speed_2");
  }
}

TEST_F(Tools_Shots, Field_Panels) {
  Q.Measured_Data = Meas_Us_Field;
  Q.Usf_Mode = 0;
  Shoot_Panel("usf_setup.png", "Pnl_Usf_Main");
  auto* List = W.Find<gui::List_Box>("List_Usf_Slices");
  ASSERT_NE(List, nullptr);
  List->Set_Items({"10", "20", "30"});
  // The index counts from 0, so 2 selects "30", the last item.
  List->Set_Item_Index(2);
  Q.Usf_Mode = 2;
  Shoot_Panel("usf_slices.png", "Pnl_Usf_Main");
  Q.Usf_Mode = 1;
  Shoot_Panel("usf_reduced.png", "Pnl_Usf_Reduced");
}

}  // namespace
