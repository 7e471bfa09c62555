// The replay panel's and the settings panel's state on the main window.
#include <gtest/gtest.h>

#include <string>

#include "engine/Quor_Cfg.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "platform/gui/Std_Controls.h"
#include "support/upper/Main_Window_Fixture.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Sliding_Bar_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace {

class Panel_State_Test : public ::testing::Test {
 protected:
  template <class T = gui::Control>
  T* Find(const char* Name) {
    T* c = W.Find<T>(Name);
    EXPECT_NE(c, nullptr) << Name;
    return c;
  }
  bool On(const char* Name) { return Find<TNv_Button_V1>(Name)->Status() == Btn_On; }
  bool Shown(const char* Name) { return Find(Name)->Visible(); }
  upper_test::Main_Window W;
};

TEST_F(Panel_State_Test, Replay_Panel_For_The_File_And_The_Mode) {
  // The step slider's knob stands where profile 17 stands: in its block of
  // 33 profiles when one block is replayed, else among all 99.
  struct Case {
    int32_t Blocks, Channels, Run_Mode;
    bool All_Blocks, All_Channels, Step;
    int32_t Knob;
  };
  const Case Cases[] = {
      {1, 1, 1, false, false, true, 500},
      {3, 4, 1, true, true, true, 163},
      {3, 1, 0, true, false, false, 0},
      {1, 2, 8, false, true, false, 0},
  };
  uint8_t Record = 0;
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Blocks * 100 + c.Channels * 10 + c.Run_Mode);
    Q.Nb_Blocks_On_File = c.Blocks;
    Q.Nb_Channels_On_File = c.Channels;
    Q.Cine_Run_Mode = c.Run_Mode;
    for (int32_t b = 1; b <= 3; ++b) {
      Q.Block_Info[b].Start_Address = b <= c.Blocks ? &Record : nullptr;
      Q.Block_Info[b].Nb_Profiles = 33;
    }
    Q.No_Block = 1;
    Q.No_Profile = 17;
    Q.No_Profile_In_Block = 17;
    Q.Cine_Waiting_Time = 250;
    Affi_Ryn::Init_Pnl_Cinema(0);
    EXPECT_TRUE(Shown("Pnl_Cinema_Setup"));
    EXPECT_EQ(Shown("Btn_Cinema_All_Blocks_Selected"), c.All_Blocks);
    EXPECT_EQ(On("Btn_Cinema_All_Blocks_Selected"), c.All_Blocks);
    EXPECT_EQ(On("Btn_Cinema_Block_Selected"), !c.All_Blocks);
    EXPECT_EQ(Shown("Btn_Cinema_All_Channels_Selected"), c.All_Channels);
    EXPECT_EQ(On("Btn_Cinema_Channel_Selected"), !c.All_Channels);
    auto* No_Block = Find<TNv_Value_Button_V1>("Btn_Cinema_No_Block");
    EXPECT_EQ(No_Block->Max(), c.Blocks);
    EXPECT_EQ(No_Block->Value(), 1);
    EXPECT_FALSE(Find("Combo_Cine_Channel")->Enabled());
    EXPECT_EQ(Shown("Pnl_Cinema_Step_Setup"), c.Step);
    EXPECT_EQ(Shown("Pnl_Cinema_Run_Setup"), !c.Step);
    auto* Mode = Find<TNv_Button_V1>("Btn_Cinema_Mode");
    EXPECT_EQ(Mode->Caption(), c.Step ? "Run" : "Step");
    if (c.Step) {
      EXPECT_EQ(Find<TNv_Sliding_Bar_V1>("Sliding_Bar_Cinema_Step")->Cursor1_Txt(), "17");
      EXPECT_EQ(Find<TNv_Sliding_Bar_V1>("Sliding_Bar_Cinema_Step")->Cursor1_Position(), c.Knob);
      EXPECT_TRUE(On("Btn_Cinema_Step_Unit_Profile"));
      // The speed slider sizes itself for its text when it is painted: its
      // frame stays inside the group.
      gui::test::Pump_For(20);
      gui::Control* Bar = Find("Sliding_Bar_Cinema_Step");
      EXPECT_LE(Bar->Top() + Bar->Height(), Find("Pnl_Cinema_Step_Setup")->Height());
    } else {
      EXPECT_EQ(On("Btn_Cinema_RealTime"), c.Run_Mode == 8);
      EXPECT_EQ(Find<TNv_Value_Button_V1>("Btn_Cinema_UserTime_Value")->Value(), 250);
    }
    // The groups follow the shown sub-panel and the panel fits them.
    gui::Control* S = Find(c.Step ? "Pnl_Cinema_Step_Setup" : "Pnl_Cinema_Run_Setup");
    gui::Control* Blocks = Find("Pnl_Cinema_Blocks");
    gui::Control* Channels = Find("Pnl_Cinema_Channels");
    EXPECT_EQ(Blocks->Left(), S->Left() + S->Width() + 10);
    EXPECT_EQ(Channels->Left(), Blocks->Left() + Blocks->Width() + 10);
    EXPECT_EQ(Find("Pnl_Cinema_Setup")->Width(), Channels->Left() + Channels->Width() + 10);
  }
}

TEST_F(Panel_State_Test, The_Replay_Panel_Is_Kept_Inside_The_Window) {
  // A stored position near the right or bottom edge would leave the block
  // and channel groups of the widened panel out of sight.
  Q.Nb_Blocks_On_File = 2;
  Q.Nb_Channels_On_File = 2;
  Q.Cine_Run_Mode = 8;
  gui::Control* Setup = Find("Pnl_Cinema_Setup");
  const int Cw = Setup->Parent()->Client_Width();
  const int Ch = Setup->Parent()->Client_Height();
  struct Case {
    int Left, Top;
    bool Moved_Left, Moved_Up;
  };
  const Case Cases[] = {
      {220, 300, false, false},
      {Cw / 2, 300, true, false},
      {Cw - 60, Ch - 60, true, true},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Left);
    Setup->Set_Left(c.Left);
    Setup->Set_Top(c.Top);
    Affi_Ryn::Init_Pnl_Cinema(0);
    ASSERT_LT(Setup->Width(), Cw);
    EXPECT_LE(Setup->Left() + Setup->Width(), Cw);
    EXPECT_LE(Setup->Top() + Setup->Height(), Ch);
    EXPECT_EQ(Setup->Left() != c.Left, c.Moved_Left);
    EXPECT_EQ(Setup->Top() != c.Top, c.Moved_Up);
  }
}

TEST_F(Panel_State_Test, Re_Showing_The_Replay_Panel_Keeps_The_Choices) {
  Q.Nb_Blocks_On_File = 3;
  Q.Nb_Channels_On_File = 3;
  Q.Cine_Run_Mode = 0;
  Affi_Ryn::Init_Pnl_Cinema(0);
  Find<TNv_Button_V1>("Btn_Cinema_All_Blocks_Selected")->SetStatus(Btn_Off);
  Find<TNv_Button_V1>("Btn_Cinema_Block_Selected")->SetStatus(Btn_On);
  Find<TNv_Value_Button_V1>("Btn_Cinema_No_Block")->SetBtn_Value(2);
  Q.Cine_Run_Mode = 1;
  Affi_Ryn::Init_Pnl_Cinema(1);
  EXPECT_TRUE(On("Btn_Cinema_Block_Selected"));
  EXPECT_FALSE(On("Btn_Cinema_All_Blocks_Selected"));
  EXPECT_EQ(Find<TNv_Value_Button_V1>("Btn_Cinema_No_Block")->Value(), 2);
  EXPECT_TRUE(Shown("Pnl_Cinema_Step_Setup"));
  EXPECT_FALSE(Shown("Pnl_Cinema_Run_Setup"));
}

TEST_F(Panel_State_Test, A_Setting_Shows_The_First_15_Characters_Of_Its_Comment) {
  struct Case {
    std::string Comment, Caption;
  };
  const Case Cases[] = {
      {"abcdefghijklmn", "abcdefghijklmn"},
      {"abcdefghijklmno", "abcdefghijklmno"},
      {"abcdefghijklmnop", "abcdefghijklmno"},
      {"\xC3\xA9t\xC3\xA9 \xC3\xA0 l'\xC3\xA9" "cole du d\xC3\xA9" "bit", "\xC3\xA9t\xC3\xA9 \xC3\xA0 l'\xC3\xA9" "cole d"},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Comment);
    String_To_Short_String(c.Comment, Q.Para_Setting[4].Para_Comments);
    Q.Selected_Setting.No = 4;
    Q.Start_Up_Setting = 4;
    Affi_Ryn::Init_Affi_SaveRecall_Settings();
    auto* b = Find<TNv_Button_V1>("Btn_Save_Para_3");
    EXPECT_EQ(b->Status(), Btn_On);
    EXPECT_EQ(b->Caption(), "3: " + c.Caption);
    EXPECT_EQ(Find<gui::Memo>("Memo_Pnl_Save_Para")->Text(), c.Comment);
    auto* Combo = Find<gui::Combo_Box>("Combo_Settings_Startup");
    EXPECT_EQ(Combo->Count(), 10);
    EXPECT_EQ(Combo->Item(0), "Last QUOR state");
    EXPECT_EQ(Combo->Item(3), "3: " + c.Caption);
    EXPECT_EQ(Combo->Item_Index(), 3);
  }
  for (int n : {1, 2, 4, 9}) EXPECT_FALSE(On(("Btn_Save_Para_" + std::to_string(n)).c_str())) << n;
}

TEST_F(Panel_State_Test, A_Setting_Number_Outside_2_To_10_Selects_No_Button) {
  Q.Selected_Setting.No = 4;
  Affi_Ryn::Init_Affi_SaveRecall_Settings();
  for (int32_t No : {0, 1, 11, -5}) {
    Q.Selected_Setting.No = No;
    Affi_Ryn::Init_Affi_SaveRecall_Settings();
    for (int n = 1; n <= 9; ++n) EXPECT_FALSE(On(("Btn_Save_Para_" + std::to_string(n)).c_str())) << No;
  }
}

}  // namespace
