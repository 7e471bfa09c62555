// The control refresh of the File, Preferences and Help menus, the options and
// record-settings panels, the floating PRF panel and the recorder's history
// unit, on the window built from its description; with screenshots of each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Locale.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/upper/Main_Window_Fixture.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Panel_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace {

// Runs the control refresh on a 1280 by 800 window and compares captions, toggles, visibility and
// pixel positions with the state in Q. A test sets fields of Q, calls Refresh and looks the
// controls up by name; nothing reaches the controls until that call. Many loops go through several
// states on one window, so they also show that a refresh undoes what the previous one set. The
// derived screenshot fixture fills in presentable values, opens a menu or panel, and checks that
// the saved picture has content there.
class Refresh_Menus : public ::testing::Test {
 protected:
  // The fixed decimal point keeps captions the same on machines with another locale; TearDown
  // gives the locale's separator back, as the setting outlives the test. Main_Initialize must be
  // false or the refresh leaves the controls unchanged.
  void SetUp() override {
    os::Set_Decimal_Separator('.');
    Q.Main_Initialize = false;
    Q.Ryn_Model = Model_RynC;
  }
  void TearDown() override { os::Use_Locale_Decimal_Separator(); }

  void Refresh() { Affi_Ryn::Update_Button_Value(); }
  // A wrong name is reported by the EXPECT, which does not stop the test, so the dereference after
  // it still runs. Names therefore have to match the window description.
  gui::Control& C(const char* Name) {
    gui::Control* c = W.Find<gui::Control>(Name);
    EXPECT_NE(c, nullptr) << Name;
    return *c;
  }
  TNv_Button_V1& B(const char* Name) {
    auto* b = W.Find<TNv_Button_V1>(Name);
    EXPECT_NE(b, nullptr) << Name;
    return *b;
  }
  TNv_Value_Button_V1& V(const char* Name) {
    auto* b = W.Find<TNv_Value_Button_V1>(Name);
    EXPECT_NE(b, nullptr) << Name;
    return *b;
  }
  bool Is_On(const char* Name) { return B(Name).Status() == Btn_On; }
  int Bottom(const char* Name) { return C(Name).Top() + C(Name).Height(); }

  upper_test::Main_Window W{1280, 800};
};

// ---- File menu: replay offers the extractions and "Store as", live
// acquisition the update and the comparison; 20 pixels between the rows.

TEST_F(Refresh_Menus, File_Menu_In_Replay_And_Acquisition) {
  // Replay comes twice so that the rows hidden for acquisition are seen to return to their places,
  // not just to start there.
  for (bool Replay : {true, false, true}) {
    SCOPED_TRACE(Replay ? "replay" : "acquisition");
    Q.Cine_Mode = Replay;
    Refresh();
    for (const char* Name : {"Btn_Extract_From_File_Data", "Btn_Extract_From_File_TBP", "Btn_Store_As"})
      EXPECT_EQ(C(Name).Visible(), Replay) << Name;
    for (const char* Name : {"Btn_Update_Files", "Btn_CompPro"}) EXPECT_EQ(C(Name).Visible(), !Replay) << Name;
    EXPECT_TRUE(C("Btn_Get_File").Visible());
    if (Replay) {
      // The replay rows are stacked from the bottom of Btn_Get_File, each 20 pixels below the one
      // before, and the panel ends 20 below the last. A changed button height therefore moves the
      // expected positions with it.
      EXPECT_EQ(C("Btn_Extract_From_File_Data").Top(), Bottom("Btn_Get_File") + 20);
      EXPECT_EQ(C("Btn_Extract_From_File_TBP").Top(), Bottom("Btn_Extract_From_File_Data") + 20);
      EXPECT_EQ(C("Btn_Store_As").Top(), Bottom("Btn_Extract_From_File_TBP") + 20);
      EXPECT_EQ(C("Pnl_File").Height(), Bottom("Btn_Store_As") + 20);
    } else {
      EXPECT_EQ(C("Pnl_File").Height(), Bottom("Btn_CompPro") + 20);
      // The rows the refresh does not move lie inside the menu, in order.
      EXPECT_LT(Bottom("Btn_Get_File"), C("Btn_Update_Files").Top());
      EXPECT_LT(Bottom("Btn_Update_Files"), C("Btn_CompPro").Top());
    }
  }
}

// ---- Preferences

TEST_F(Refresh_Menus, Assisted_Mode_Caption_And_State) {
  struct Case {
    bool Assisted;
    const char* Caption;
  } Cases[] = {{true, "Assisted mode is enabled"}, {false, "Assisted mode is disabled"}};
  for (const Case& c : Cases) {
    Q.Assisted_Mode = c.Assisted;
    Refresh();
    EXPECT_EQ(B("Btn_Assisted_Mode").Caption(), c.Caption);
    EXPECT_EQ(Is_On("Btn_Assisted_Mode"), c.Assisted);
  }
}

TEST_F(Refresh_Menus, Display_Info_Bits_Drive_The_Option_Toggles) {
  Q.Adapt_PRF_Step = 25;
  // Bit 0 drives the warning toggle, bit 1 the floating PRF panel and bit 2 the fast-access panel.
  // The single-bit rows catch crossed bits, and 7 shows that the three work together.
  struct Case {
    int32_t Bits;
    bool Never_Warn, Flt_PRF, Fast_Access;
  } Cases[] = {{0, false, false, false}, {1, true, false, false}, {2, false, true, false},
               {4, false, false, true},  {7, true, true, true}};
  Q.Ryn_Model = Model_RynD;
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Bits);
    Q.Display_Info_Byte = c.Bits;
    Refresh();
    EXPECT_EQ(Is_On("Btn_Never_Warn_Remove"), c.Never_Warn);
    EXPECT_EQ(Is_On("Btn_Show_Flt_PRF_Pnl"), c.Flt_PRF);
    EXPECT_EQ(Is_On("Btn_Show_Fast_Access_Para_Pnl"), c.Fast_Access);
    // The PRF step belongs to the floating panel and shows with it.
    EXPECT_EQ(C("Btn_Adapt_PRF_Step").Visible(), c.Flt_PRF);
    // Checked in the hidden state too: the value is refreshed whether or not the button shows.
    EXPECT_EQ(V("Btn_Adapt_PRF_Step").Value(), 25);
  }
}

TEST_F(Refresh_Menus, Options_Panel_Per_Model) {
  Q.Interog_Periode_ms = 40;
  Q.Freq_Emi_Incr = 50;
  // RynC stands at both ends of the table, so the panel must also shrink back and hide the extra
  // rows after a larger model.
  struct Case {
    int32_t Model;
    const char* Last_Row;
    bool Interog, Freq_Step, Fast_Access;
  } Cases[] = {
      {Model_RynC, "Btn_Show_Flt_PRF_Pnl", false, false, false},
      {Model_RynD, "Btn_RynE_Interog_Periode", false, true, true},
      {Model_RynE, "Btn_RynE_Interog_Periode", true, false, true},
      {Model_RynC, "Btn_Show_Flt_PRF_Pnl", false, false, false},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Model);
    Q.Ryn_Model = c.Model;
    // The RynE keeps the fast-access toggle as it stands: it shows from a RynD.
    C("Btn_Show_Fast_Access_Para_Pnl").Set_Visible(true);
    Refresh();
    // On the RynD the interrogation button is hidden but still marks the last row, because the
    // frequency step takes exactly its place. That is why its bottom can serve as the measure for
    // both models.
    EXPECT_EQ(C("Pnl_Options_Preferences").Height(), Bottom(c.Last_Row) + 20);
    EXPECT_EQ(C("Btn_Pnl_Options_Pref_Accept").Top(), C(c.Last_Row).Top());
    EXPECT_EQ(C("Btn_RynE_Interog_Periode").Visible(), c.Interog);
    EXPECT_EQ(C("Btn_Freq_Emi_Incr").Visible(), c.Freq_Step);
    EXPECT_EQ(C("Btn_Show_Fast_Access_Para_Pnl").Visible(), c.Fast_Access);
    if (c.Interog) {
      EXPECT_EQ(V("Btn_RynE_Interog_Periode").Value(), 40);
    }
    if (c.Freq_Step) {
      EXPECT_EQ(V("Btn_Freq_Emi_Incr").Value(), 50);
      EXPECT_EQ(C("Btn_Freq_Emi_Incr").Left(), C("Btn_RynE_Interog_Periode").Left());
      EXPECT_EQ(C("Btn_Freq_Emi_Incr").Top(), C("Btn_RynE_Interog_Periode").Top());
    }
    // Every control shown lies inside the panel, the Close button too.
    const int H = C("Pnl_Options_Preferences").Height();
    // Hidden children are passed over, as they may lie below the edge when the panel is short: on
    // a RynC the rows of the other models need no room.
    for (const gui::Control* k : C("Pnl_Options_Preferences").Children())
      if (k->Visible()) {
        EXPECT_LE(k->Top() + k->Height(), H) << k->Name();
      }
  }
}

TEST_F(Refresh_Menus, Floating_PRF_Panel_Only_Live_Manual_And_Asked_For) {
  Q.Prf_Periode_us = 1234;
  // Goes through all eight combinations; just one, with replay and assisted mode off and the panel
  // asked for, may show it.
  for (int Replay = 0; Replay <= 1; ++Replay)
    for (int Assisted = 0; Assisted <= 1; ++Assisted)
      for (int Asked = 0; Asked <= 1; ++Asked) {
        SCOPED_TRACE(testing::Message() << "replay " << Replay << " assisted " << Assisted << " asked " << Asked);
        Q.Cine_Mode = Replay == 1;
        Q.Assisted_Mode = Assisted == 1;
        // Bit 2 stays set in both cases, so only bit 1 can make the difference.
        Q.Display_Info_Byte = Asked == 1 ? 0x02 | 0x04 : 0x04;
        Refresh();
        const bool Expected = Replay == 0 && Assisted == 0 && Asked == 1;
        EXPECT_EQ(C("Pnl_Flt_PRF").Visible(), Expected);
        if (Expected) {
          EXPECT_EQ(W.Find<gui::Label>("Lbl_PRF_Flt")->Caption(), "PRF = 1234us");
        }
      }
}

// ---- Record settings

TEST_F(Refresh_Menus, Record_Settings_And_Skipping) {
  // Skip_Profiles packs two settings: bit 0 is the apply toggle and the bits above it are the
  // count, so 7 reads as 3 and on, 6 as 3 and off. With a count of zero there is nothing to apply,
  // and 1 reads as off.
  struct Case {
    int32_t Skip;
    double Count;
    bool Apply;
  } Cases[] = {{0, 0, false}, {1, 0, false}, {6, 3, false}, {7, 3, true}, {3, 1, true}, {2, 1, false}};
  Q.Pre_Recorded_Nb_Profiles = 250;
  Q.Nb_Profiles_Max_In_Block = 5000;
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Skip);
    Q.Skip_Profiles = c.Skip;
    // Borrows the expected apply state as a second on/off input, which gives the directory toggle
    // both values without another column.
    Q.Same_Default_Dir = c.Apply;
    Refresh();
    EXPECT_EQ(V("Btn_Skip_Profiles").Value(), c.Count);
    EXPECT_EQ(Is_On("Btn_Skip_Apply"), c.Apply);
    EXPECT_EQ(Is_On("Btn_Same_Default_Dir"), c.Apply);
    EXPECT_EQ(V("Btn_Record_Pref_PreRecord").Value(), 250);
    EXPECT_EQ(V("Btn_Memory_Size").Value(), 5000);
  }
}

TEST_F(Refresh_Menus, Record_Settings_Close_Button_Below_The_Last_Row) {
  // No refresh comes first: this is the layout as the window description builds it.
  auto& Close = C("Btn_Pnl_Options_Rec_Accept");
  EXPECT_EQ(Close.Top(), Bottom("Btn_Same_Default_Dir") + 10);
  EXPECT_EQ(B("Btn_Pnl_Options_Rec_Accept").Caption(), "Close");
  EXPECT_LE(Close.Top() + Close.Height(), C("Pnl_Record_Options").Height());
  EXPECT_EQ(W.Find<TNv_Panel_V1>("Pnl_Record_Options")->Caption(), "Record settings");
}

// ---- Recorder history unit

TEST_F(Refresh_Menus, History_Unit_Follows_The_Setting) {
  // Zero means profiles and other values mean seconds, 5 included, so exactly one of the two
  // buttons is on. The order 1, 0, 5 switches in both directions.
  for (int32_t Unit : {1, 0, 5}) {
    Q.Profile_Previsu_Unit = Unit;
    Refresh();
    EXPECT_EQ(Is_On("Btn_Recorder_History_Unit_sec"), Unit != 0) << Unit;
    EXPECT_EQ(Is_On("Btn_Recorder_History_Unit_pro"), Unit == 0) << Unit;
  }
}

// ---- Help menu and the about panel

TEST_F(Refresh_Menus, Help_Menu_Per_Model) {
  // The guided tour adds one 35-pixel row, 90 against 125. The unnamed number 5401 gets the same
  // short menu as the RynE.
  struct Case {
    int32_t Model;
    int Height;
    bool Tour;
  } Cases[] = {{Model_RynE, 90, false}, {Model_RynC, 125, true}, {Model_RynD, 125, true}, {5401, 90, false}};
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Model);
    Q.Ryn_Model = c.Model;
    Refresh();
    EXPECT_EQ(C("Pnl_Help").Height(), c.Height);
    EXPECT_EQ(C("Btn_DemoTutorial").Visible(), c.Tour);
    EXPECT_EQ(C("Btn_Quor_Info").Top(), 10);
    EXPECT_EQ(C("Btn_Open_user_Manual").Top(), 45);
    if (c.Tour) {
      EXPECT_EQ(C("Btn_DemoTutorial").Top(), 80);
    }
    // The entries shown are evenly spaced, none touching the next, and the
    // panel ends the same distance below the last as below the others.
    std::vector<const gui::Control*> Entries = {&C("Btn_Quor_Info"), &C("Btn_Open_user_Manual")};
    if (c.Tour) Entries.push_back(&C("Btn_DemoTutorial"));
    // Taken from the first two entries, which are present for all the models, and then required of
    // the third.
    const int Pitch = Entries[1]->Top() - Entries[0]->Top();
    for (size_t k = 1; k < Entries.size(); ++k) {
      EXPECT_EQ(Entries[k]->Top() - Entries[k - 1]->Top(), Pitch) << k;
      EXPECT_GT(Entries[k]->Top(), Entries[k - 1]->Top() + Entries[k - 1]->Height()) << k;
    }
    const gui::Control* Last = Entries.back();
    // Allows the usual gap between entries plus the 10-pixel top margin. With a pitch of 35 and
    // the last entry at 45 in a 90-pixel panel, both sides come to 45 less the entry's height, so
    // the limit is just met.
    EXPECT_LE(C("Pnl_Help").Height() - (Last->Top() + Last->Height()), Pitch - Last->Height() + 10);
  }
}

TEST_F(Refresh_Menus, Version_Labels_And_Plot_Colours) {
  // The three plot colours differ in all their bytes, so a swapped channel or a button given
  // another's colour would be noticed.
  Q.Proc_Board_Info = "DOP-5300 #0421";
  Q.Profil_Plot_Color_Ground = 0x102030;
  Q.Profil_Plot_Color_Text = 0x405060;
  Q.Profil_Plot_Color_Axe = 0x708090;
  Refresh();
  EXPECT_EQ(W.Find<gui::Label>("Lbl_Software_Version")->Caption(), "Software version : 6.07.3");
  EXPECT_EQ(W.Find<gui::Label>("Lbl_Proc_Board_Version")->Caption(), "Board version : DOP-5300 #0421");
  EXPECT_EQ(B("Btn_BackgroundColor").Color_Button_Off(), 0x102030u);
  EXPECT_EQ(B("Btn_TextColor").Color_Button_Off(), 0x405060u);
  EXPECT_EQ(B("Btn_AxeColor").Color_Button_Off(), 0x708090u);
  // An empty board text still reads as a label.
  Q.Proc_Board_Info.clear();
  Refresh();
  EXPECT_EQ(W.Find<gui::Label>("Lbl_Proc_Board_Version")->Caption(), "Board version : ");
}

// ---- Screenshots: each menu and panel in its main states, RynC and RynE.

class Refresh_Menus_Shots : public Refresh_Menus {
 protected:
  // The base SetUp has to run first for the separator, the start-up flag and the model; the values
  // added here only make the pictures presentable.
  void SetUp() override {
    Refresh_Menus::SetUp();
    const char* Menus[] = {"Btn_Menu_File", "Btn_Menu_Preferences", "Btn_Menu_Parameters", "Btn_Menu_Compute",
                           "Btn_Menu_Display", "Btn_Menu_Filters", "Btn_Menu_Cursors", "Btn_Menu_Tools",
                           "Btn_Menu_Help", "Btn_Menu_Mpx", "Btn_Menu_ZUZ_MD"};
    // Btn_Name is filled from index 1, so a menu's number is its position in the list counted from
    // one: 1 is File, 2 Preferences and 9 Help, the numbers passed to Menu.
    for (int k = 1; k <= 11; ++k) Q.Flg_Menu.Btn_Name[k] = Menus[k - 1];
    Q.Proc_Board_Info = "DOP-5300 #0421";
    Q.Profil_Plot_Color_Ground = 0x000000;
    Q.Profil_Plot_Color_Text = 0xFFFFFF;
    Q.Profil_Plot_Color_Axe = 0x808080;
    Q.Prf_Periode_us = 1024;
    Q.Adapt_PRF_Step = 10;
    Q.Interog_Periode_ms = 50;
    Q.Freq_Emi_Incr = 100;
    Q.Pre_Recorded_Nb_Profiles = 100;
    Q.Nb_Profiles_Max_In_Block = 100000;
    Q.Skip_Profiles = 7;
  }
  // Refreshes before showing, so the panel has its final size and contents, then raises it so that
  // no overlapping panel covers it in the picture.
  void Show_Panel(const char* Name) {
    Refresh();
    C(Name).Set_Visible(true);
    C(Name).Bring_To_Front();
  }
  // The refresh comes before the menu opens so that it opens with the rows and height of the
  // current state.
  void Menu(int n) {
    Refresh();
    Panels::Enter_Menu(n);
  }
  // Takes the picture, then requires the panel to be showing and more than 300 pixels in its area
  // to differ from the given colour, so a blank panel fails. A failed ASSERT leaves only this
  // helper; the calling test carries on with its next picture.
  void Shoot(const std::string& File, const char* Panel) {
    W.Window().Set_Focus();
    const std::string Path = W.Shot(File);
    ASSERT_FALSE(Path.empty());
    const gui::test::Picture Shot = gui::test::Picture::Load(Path);
    ASSERT_TRUE(C(Panel).Showing()) << Panel;
    EXPECT_GT(Shot.Count_Other(gui::test::Area_In(C(Panel), W.Window()), 7358528), 300) << Panel;
  }
};

TEST_F(Refresh_Menus_Shots, File_Menu) {
  Menu(1);
  Shoot("menus_file.png", "Pnl_File");
  // The menu is left before the state changes, so that the second Menu call opens it afresh with
  // the replay rows.
  Panels::Leave_Current_Menu();
  Q.Cine_Mode = true;
  Menu(1);
  Shoot("menus_file_replay.png", "Pnl_File");
}

TEST_F(Refresh_Menus_Shots, Preferences_Menu) {
  Menu(2);
  Shoot("menus_preferences.png", "Pnl_Preferences");
  Panels::Leave_Current_Menu();
  Q.Assisted_Mode = true;
  Menu(2);
  Shoot("menus_preferences_assisted.png", "Pnl_Preferences");
}

TEST_F(Refresh_Menus_Shots, Options_Panel_Per_Model) {
  // The three values turn different toggles on: 2 the floating PRF one with its step button, 5 the
  // other two, and 7 all three.
  Q.Display_Info_Byte = 0x02;
  Show_Panel("Pnl_Options_Preferences");
  Shoot("menus_options_rync.png", "Pnl_Options_Preferences");
  Q.Ryn_Model = Model_RynD;
  Q.Display_Info_Byte = 0x05;
  Show_Panel("Pnl_Options_Preferences");
  Shoot("menus_options_rynd.png", "Pnl_Options_Preferences");
  Q.Ryn_Model = Model_RynE;
  Q.Display_Info_Byte = 0x07;
  Show_Panel("Pnl_Options_Preferences");
  Shoot("menus_options_ryne.png", "Pnl_Options_Preferences");
}

TEST_F(Refresh_Menus_Shots, Record_Settings) {
  // These texts are put in directly to fill the panel with lines of a realistic length; the test
  // is about the picture, not about where they come from.
  W.Find<gui::Edit>("Edit_Working_Dir")->Set_Text("/HOME/USER/QUOR/DATA");
  W.Find<gui::Edit>("Edit_Usf_Directory")->Set_Text("/HOME/USER/QUOR/USF");
  W.Find<gui::Label>("Lbl_Max_Memory")->Set_Caption("Your memory can record up to 2097152 profiles");
  Show_Panel("Pnl_Record_Options");
  Shoot("menus_record_settings.png", "Pnl_Record_Options");
}

TEST_F(Refresh_Menus_Shots, Floating_PRF_Panel) {
  Q.Display_Info_Byte = 0x02;
  // The panel is not forced visible here, unlike in Show_Panel: the refresh has to show it, or the
  // Showing check in Shoot fails.
  Refresh();
  Shoot("menus_flt_prf.png", "Pnl_Flt_PRF");
}

TEST_F(Refresh_Menus_Shots, Help_Menu_And_About) {
  Menu(9);
  Shoot("menus_help_rync.png", "Pnl_Help");
  Panels::Leave_Current_Menu();
  Q.Ryn_Model = Model_RynE;
  Menu(9);
  Shoot("menus_help_ryne.png", "Pnl_Help");
  Panels::Leave_Current_Menu();
  // The about panel is raised directly and not through a menu entry, hence the menu is left first.
  Show_Panel("Pnl_Quor_Info");
  Shoot("menus_about.png", "Pnl_Quor_Info");
}

TEST_F(Refresh_Menus_Shots, Recorder_History_Unit) {
  for (const char* Name : {"Lbl_Recorder_History_Unit", "Btn_Recorder_History_Unit_pro", "Btn_Recorder_History_Unit_sec"})
    C(Name).Set_Visible(true);
  // Height and position are set by hand so that the unit buttons, shown one step earlier, have a
  // visible strip of the window to appear in.
  C("Pnl_Recorder").Set_Height(80);
  C("Pnl_Recorder").Set_Top(600);
  Q.Profile_Previsu_Unit = 1;
  Refresh();
  Shoot("menus_recorder_history_unit.png", "Pnl_Recorder");
}

}  // namespace
