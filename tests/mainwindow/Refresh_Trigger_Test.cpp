// The trigger panel as the control refresh writes it from the trigger state.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Locale.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/upper/Main_Window_Fixture.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Format.h"
#include "widgets/Nv_Panel_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace {

// The multiplexer mode is a two-bit number in bits 12 and 13 of Trigger_Mode. The remaining bits
// are separate flags, which the tests add with OR without disturbing it.
constexpr int32_t Mpx_Off = 0;
constexpr int32_t Mpx_Simultaneous = 1 << 12;
constexpr int32_t Mpx_Sequential = 2 << 12;
// The fourth value of the field, which matches none of the three choices. The tests use it to see
// what the refresh clears and what it leaves alone when no mode applies.
constexpr int32_t Mpx_Both = 3 << 12;

// Shown together in the off and simultaneous modes, hidden together in the other two.
constexpr const char* Sequence_Settings[] = {
    "Btn_Trigger_PreTrig", "Lbl_Pre_Trigger",          "Lbl_Trigger_Wait",
    "Lbl_Trigger_Wait_2",  "Btn_Trigger_Wait",         "Btn_Trigger_Nb_Profiles",
    "Lbl_Trigger_Record",  "Btn_Trigger_Nb_Sequences", "Lbl_Trigger_Repeat"};
// Listed from top to bottom: the layout check compares each entry with the one before it, so the
// order here must stay that of the panel.
constexpr const char* Sequential_Waits[] = {"Btn_Trig_Only_First", "Btn_Trig_between_Profile",
                                            "Btn_Trig_between_Channel", "Btn_Trig_between_Sequence"};

// Same scheme as the tools tests: fill Q, refresh, read the controls. Most cases never open the
// trigger panel, because the refresh writes and lays out its controls while it is closed. The
// window has a fixed size, and the two profile counts get a known start value for tests that do
// not set their own.
class Refresh_Trigger : public ::testing::Test {
 protected:
  void SetUp() override {
    os::Set_Decimal_Separator('.');
    Q.Main_Initialize = false;
    Q.Ryn_Model = Model_RynC;
    Q.Trigger_Nb_Profiles = 1000;
    Q.Trigger_Nb_Sequences = 1;
  }
  void TearDown() override { os::Use_Locale_Decimal_Separator(); }

  // The default type is enough for position and visibility. Status, value, text and caption need
  // the derived class named by the caller.
  template <class T = gui::Control>
  T* Find(const char* Name) {
    T* c = W.Find<T>(Name);
    EXPECT_NE(c, nullptr) << Name;
    return c;
  }
  bool On(const char* Name) { return Find<TNv_Button_V1>(Name)->Status() == Btn_On; }
  bool Shown(const char* Name) { return Find(Name)->Visible(); }
  double Value(const char* Name) { return Find<TNv_Value_Button_V1>(Name)->Value(); }
  int Top(const char* Name) { return Find(Name)->Top(); }
  // The first pixel row below the control, so a neighbour whose Top equals it touches without
  // overlapping. Positions count from the parent's edge, which is why the bottom of a button can
  // be compared with the height of its panel.
  int Bottom(const char* Name) { return Find(Name)->Top() + Find(Name)->Height(); }
  int Height(const char* Name) { return Find(Name)->Height(); }

  void Refresh() { Affi_Ryn::Update_Button_Value(); }

  // The trigger panel shown in front, as the modal loop shows it.
  void Show_Panel() {
    // Needed just by the tests that paint the window; the others read the controls of the closed
    // panel.
    gui::Control* P = Find("Pnl_Trigger");
    P->Set_Visible(true);
    P->Bring_To_Front();
  }
  void Shoot(const std::string& File) {
    Show_Panel();
    W.Window().Set_Focus();
    const std::string Path = W.Shot(File);
    // An empty path means that no picture was written, so it is checked before the file is loaded.
    ASSERT_FALSE(Path.empty());
    const gui::test::Picture Shot = gui::test::Picture::Load(Path);
    gui::Control* P = Find("Pnl_Trigger");
    ASSERT_TRUE(P->Showing());
    // A picture file alone proves little. More than 300 pixels have to be counted within the
    // panel's own area, so a panel that stayed blank fails.
    EXPECT_GT(Shot.Count_Other(gui::test::Area_In(*P, W.Window()), 7358528), 300);
  }

  upper_test::Main_Window W{1280, 800};
};

TEST_F(Refresh_Trigger, Multiplexer_Trigger_Modes_Per_Model) {
  // The model changes nothing but the visibility of the simultaneous button. On a RynC that button
  // is hidden and yet has to be On in its mode, so state and visibility are checked separately.
  // With Mpx_Both the three choices are Off and both groups of settings are hidden.
  struct Case {
    int32_t Model, Mode;
    bool Off, Simultaneous, Sequential;  // the three choices On
    bool Settings, Waits;                // pre-trigger settings, sequential waits shown
  };
  const Case Cases[] = {
      {Model_RynC, Mpx_Off, true, false, false, true, false},
      {Model_RynC, Mpx_Simultaneous, false, true, false, true, false},
      {Model_RynC, Mpx_Sequential, false, false, true, false, true},
      {Model_RynC, Mpx_Both, false, false, false, false, false},
      {Model_RynE, Mpx_Off, true, false, false, true, false},
      {Model_RynE, Mpx_Simultaneous, false, true, false, true, false},
      {Model_RynE, Mpx_Sequential, false, false, true, false, true},
      {Model_RynE, Mpx_Both, false, false, false, false, false},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(testing::Message() << "model " << c.Model << " mode " << (c.Mode >> 12));
    Q.Ryn_Model = c.Model;
    // Start from the other extreme, so that every control is rewritten.
    Q.Trigger_Mode = c.Mode == Mpx_Sequential ? Mpx_Off : Mpx_Sequential;
    // For Mpx_Both, for example, this first refresh runs with Mpx_Sequential, turns that choice On
    // and shows the waits. The second refresh then has to undo both.
    Refresh();
    Q.Trigger_Mode = c.Mode;
    Refresh();
    EXPECT_EQ(On("Btn_Trig_mpx_off"), c.Off);
    EXPECT_EQ(On("Btn_Trig_mpx_simultaneous"), c.Simultaneous);
    EXPECT_EQ(On("Btn_Trig_mpx_sequential"), c.Sequential);
    // Only the RynE runs all channels at once.
    EXPECT_EQ(Shown("Btn_Trig_mpx_simultaneous"), c.Model == Model_RynE);
    for (const char* Name : Sequence_Settings) EXPECT_EQ(Shown(Name), c.Settings) << Name;
    for (const char* Name : Sequential_Waits) EXPECT_EQ(Shown(Name), c.Waits) << Name;
  }
}

TEST_F(Refresh_Trigger, Trigger_Input_Is_Sync1_Or_Sync2_On_The_RynE_Only) {
  // Bit 17 of the IO word decides: clear is Sync1, set is Sync2, in each of the three modes. The
  // bits of 0x303 are there to show that they have no influence, as 0x303 alone still gives Sync1.
  struct Case {
    int32_t Model, Mode, IO;
    bool Shown, Sync1, Sync2;
  };
  const Case Cases[] = {
      {Model_RynE, Mpx_Off, 0, true, true, false},
      {Model_RynE, Mpx_Off, 1 << 17, true, false, true},
      {Model_RynE, Mpx_Simultaneous, (1 << 17) | 0x303, true, false, true},
      {Model_RynE, Mpx_Sequential, 0x303, true, true, false},
      {Model_RynE, Mpx_Sequential, 1 << 17, true, false, true},
      {Model_RynC, Mpx_Off, 1 << 17, false, false, false},
      {Model_RynD, Mpx_Sequential, 0, false, false, false},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(testing::Message() << "model " << c.Model << " mode " << (c.Mode >> 12) << " IO " << c.IO);
    Q.Ryn_Model = c.Model;
    Q.Trigger_Mode = c.Mode;
    Q.RynE_IO_definition = c.IO;
    Refresh();
    EXPECT_EQ(Shown("Btn_RynE_Trig_Sync1"), c.Shown);
    EXPECT_EQ(Shown("Btn_RynE_Trig_Sync2"), c.Shown);
    // On the other models the buttons are hidden and their state is not specified, so the two
    // false entries of those rows are not compared.
    if (!c.Shown) continue;
    EXPECT_EQ(On("Btn_RynE_Trig_Sync1"), c.Sync1);
    EXPECT_EQ(On("Btn_RynE_Trig_Sync2"), c.Sync2);
  }
}

TEST_F(Refresh_Trigger, No_Multiplexer_Mode_Leaves_The_Input_Choice) {
  // The first refresh puts Sync2 On. An IO word of 0 would select Sync1 in a valid mode, as the
  // table above shows, so Sync2 still being On afterwards means that the refresh skipped the
  // choice for Mpx_Both.
  Q.Ryn_Model = Model_RynE;
  Q.Trigger_Mode = Mpx_Off;
  Q.RynE_IO_definition = 1 << 17;
  Refresh();
  Q.Trigger_Mode = Mpx_Both;
  Q.RynE_IO_definition = 0;
  Refresh();
  EXPECT_TRUE(Shown("Btn_RynE_Trig_Sync2"));
  EXPECT_TRUE(On("Btn_RynE_Trig_Sync2"));
  EXPECT_FALSE(On("Btn_RynE_Trig_Sync1"));
}

TEST_F(Refresh_Trigger, Sequence_Values_And_The_Wait_Only_Without_Pre_Trigger) {
  for (const int32_t Mode : {Mpx_Off, Mpx_Simultaneous}) {
    // 0 is the one value that leaves the wait enabled, and 1 is the smallest that disables it. The
    // largest fills a round memory size: (48576 + 1000000) x 2 sequences = 2097152, the number
    // used for the format check below.
    for (const int32_t Pre : {0, 1, 48576}) {
      SCOPED_TRACE(testing::Message() << "mode " << (Mode >> 12) << " pre-trigger " << Pre);
      Q.Trigger_Mode = Mode;
      Q.Pre_Trigger_Nb_Profiles = Pre;
      Q.Trigger_Nb_Profiles = 1000000;
      Q.Trigger_Wait_ms = 250;
      Q.Trigger_Nb_Sequences = 2;
      Refresh();
      EXPECT_EQ(Find<TNv_Value_Button_V1>("Btn_Trigger_Wait")->Disabled(), Pre != 0);
      EXPECT_EQ(Value("Btn_Trigger_PreTrig"), Pre);
      EXPECT_EQ(Value("Btn_Trigger_Nb_Profiles"), 1000000);
      // The wait is written in every pass, also when the pre-trigger has disabled its button.
      EXPECT_EQ(Value("Btn_Trigger_Wait"), 250);
      EXPECT_EQ(Value("Btn_Trigger_Nb_Sequences"), 2);
    }
  }
  // The counts show as plain integers, up to the largest memory.
  for (const char* Name : {"Btn_Trigger_PreTrig", "Btn_Trigger_Nb_Profiles", "Btn_Trigger_Nb_Sequences",
                           "Btn_Trigger_Wait", "Btn_Trigger_Extension_Counter"}) {
    // Tests the number format set on the button and not its present value. All seven digits have
    // to appear, without exponent, separator or decimals.
    const auto* b = Find<TNv_Value_Button_V1>(Name);
    EXPECT_EQ(Nv_Format::Float_To_Str(2097152, b->FloatFormat(), b->Precision(), b->Ndigit()), "2097152") << Name;
  }
}

TEST_F(Refresh_Trigger, Sequential_Waits_Follow_Bits_11_14_15_Below_Each_Other) {
  // The three waits are independent flags and may be On together, as bits 11 and 15 show.
  // Only_First has no bit of its own: it is On exactly when the other three are Off.
  struct Case {
    int32_t Bits;
    bool Only_First, Profile, Channel, Sequence;
  };
  const Case Cases[] = {
      {0, true, false, false, false},
      {1 << 11, false, true, false, false},
      {1 << 14, false, false, true, false},
      {1 << 15, false, false, false, true},
      {(1 << 11) | (1 << 15), false, true, false, true},
      // Bits outside the three waits do not count.
      {(1 << 10) | (1 << 1) | (1 << 4), true, false, false, false},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(testing::Message() << "bits " << std::hex << c.Bits);
    // Bits 11, 14 and 15 lie on either side of the mode field in bits 12 and 13, so adding them
    // does not change the mode.
    Q.Trigger_Mode = Mpx_Sequential | c.Bits;
    Refresh();
    EXPECT_EQ(On("Btn_Trig_Only_First"), c.Only_First);
    EXPECT_EQ(On("Btn_Trig_between_Profile"), c.Profile);
    EXPECT_EQ(On("Btn_Trig_between_Channel"), c.Channel);
    EXPECT_EQ(On("Btn_Trig_between_Sequence"), c.Sequence);
  }
  // The first wait is fixed at 20, and each further one starts 20 below the bottom of its
  // predecessor. With a first button 30 high, the second would have to be at 20 + 30 + 20 = 70.
  EXPECT_EQ(Top("Btn_Trig_Only_First"), 20);
  for (int k = 1; k < 4; ++k)
    EXPECT_EQ(Top(Sequential_Waits[k]), Bottom(Sequential_Waits[k - 1]) + 20) << Sequential_Waits[k];
}

TEST_F(Refresh_Trigger, Enable_Level_And_Keep_Bits) {
  // Bit 1 enables the trigger, bit 2 selects the low level and bit 4 keeps the profiles. High has
  // no column, since it must be the opposite of Low: without any bit it is On.
  struct Case {
    int32_t Bits;
    bool Enabled, Low, Keep;
  };
  const Case Cases[] = {
      {0, false, false, false},
      {1 << 1, true, false, false},
      {1 << 2, false, true, false},
      {1 << 4, false, false, true},
      {(1 << 1) | (1 << 2) | (1 << 4), true, true, true},
      // The waiting and automatic-storage bits are not these.
      {(1 << 0) | (1 << 3) | (1 << 6), false, false, false},
  };
  // These flags are expected to be read whatever the multiplexer mode is, including Mpx_Both, for
  // which other parts of the panel are left as they were.
  for (const int32_t Mode : {Mpx_Off, Mpx_Sequential, Mpx_Both}) {
    for (const Case& c : Cases) {
      SCOPED_TRACE(testing::Message() << "mode " << (Mode >> 12) << " bits " << std::hex << c.Bits);
      Q.Trigger_Mode = Mode | c.Bits;
      Refresh();
      EXPECT_EQ(On("Btn_External_Trigger_Enabled"), c.Enabled);
      EXPECT_EQ(On("Btn_Trigger_BNC_Low"), c.Low);
      EXPECT_EQ(On("Btn_Trigger_BNC_High"), !c.Low);
      EXPECT_EQ(On("Btn_Trigger_Keep_All_Profiles"), c.Keep);
    }
  }
}

TEST_F(Refresh_Trigger, Auto_Record_Sizes_The_Panel_And_Places_Its_Buttons) {
  // The third pass checks that the panel grows again after it has shrunk, and that sizes do not
  // add up from one refresh to the next.
  for (const bool Auto : {true, false, true}) {
    SCOPED_TRACE(Auto ? "auto record" : "no auto record");
    Q.Trigger_Mode = Auto ? 1 << 5 : 0;
    Refresh();
    EXPECT_EQ(On("Btn_Trigger_Auto_Record"), Auto);
    EXPECT_EQ(Shown("Pnl_Auto_Trigger"), Auto);
    // Read after the refresh and used as the base of the sums below, so the test fixes the gaps
    // between the parts and not their absolute sizes.
    const int Mode_Bottom = Bottom("Pnl_Trigger_Mode");
    const int Accept_Height = Height("Btn_Pnl_Trigger_Accept");
    if (Auto) {
      // The 30 is three gaps of 10: above the auto-record panel, between it and the buttons, and
      // below the buttons. With a mode panel ending at 300, an auto panel of 200 and buttons of
      // 40, the height would be 570.
      EXPECT_EQ(Height("Pnl_Trigger"), Mode_Bottom + Height("Pnl_Auto_Trigger") + Accept_Height + 30);
      EXPECT_EQ(Top("Btn_Pnl_Trigger_Cancel"), Bottom("Pnl_Auto_Trigger") + 10);
    } else {
      // Without the auto-record panel one gap disappears, which leaves 10 above and 10 below the
      // buttons.
      EXPECT_EQ(Height("Pnl_Trigger"), Mode_Bottom + Accept_Height + 20);
      EXPECT_EQ(Top("Btn_Pnl_Trigger_Cancel"), Mode_Bottom + 10);
    }
    EXPECT_EQ(Top("Btn_Pnl_Trigger_Accept"), Top("Btn_Pnl_Trigger_Cancel"));
    // Nothing of the panel falls outside it.
    EXPECT_LE(Bottom("Btn_Pnl_Trigger_Accept"), Height("Pnl_Trigger"));
    if (Auto) {
      EXPECT_LE(Bottom("Pnl_Auto_Trigger"), Top("Btn_Pnl_Trigger_Cancel"));
    }
  }
}

// The refresh lays the panel out before it is first shown: the sizes it
// reads then are those the buttons keep once drawn.
TEST_F(Refresh_Trigger, Layout_Is_The_Same_Before_And_After_The_Panel_Is_Drawn) {
  const char* Placed[] = {"Pnl_Trigger",
                          "Btn_Pnl_Trigger_Cancel",
                          "Btn_Pnl_Trigger_Accept",
                          "Btn_Trig_Only_First",
                          "Btn_Trig_between_Profile",
                          "Btn_Trig_between_Channel",
                          "Btn_Trig_between_Sequence"};
  // Both panel heights are tried, with and without auto record, in the mode that also stacks the
  // four waits.
  for (const int32_t Mode : {Mpx_Sequential | (1 << 5), Mpx_Sequential}) {
    SCOPED_TRACE(testing::Message() << "mode " << std::hex << Mode);
    Q.Trigger_Mode = Mode;
    Refresh();
    std::vector<std::pair<int, int>> Before;
    // Recorded before anything is painted. The loop below pairs these entries with Placed by
    // index.
    for (const char* Name : Placed) Before.emplace_back(Top(Name), Height(Name));
    Show_Panel();
    W.Shot("trigger_layout_check.png");  // paints every shown control
    // This second refresh calculates the layout from the sizes the controls have after painting. A
    // size that painting changed would move or resize one of the listed controls here.
    Refresh();
    for (size_t k = 0; k < std::size(Placed); ++k) {
      EXPECT_EQ(Top(Placed[k]), Before[k].first) << Placed[k];
      EXPECT_EQ(Height(Placed[k]), Before[k].second) << Placed[k];
    }
    // Closed again so that the next mode, too, is laid out while the panel is not shown.
    Find("Pnl_Trigger")->Set_Visible(false);
  }
}

TEST_F(Refresh_Trigger, Replay_Leaves_The_Extension_Counter) {
  Q.Trigger_Record_Counter_Start = 7;
  Refresh();
  EXPECT_EQ(Value("Btn_Trigger_Extension_Counter"), 7);
  Q.Trigger_Record_Counter_Start = -1;
  Refresh();
  EXPECT_EQ(Value("Btn_Trigger_Extension_Counter"), -1);  // no numbering
  // 12 differs from the -1 left by the refresh before, so a counter that was written during replay
  // would be noticed.
  Q.Trigger_Record_Counter_Start = 12;
  Q.Cine_Mode = true;
  Refresh();
  EXPECT_EQ(Value("Btn_Trigger_Extension_Counter"), -1);
}

TEST_F(Refresh_Trigger, File_Name_And_Directory) {
  Q.Trigger_Root_FileName = "Pipe_Test";
  Q.Last_Used_Directory = "/data/ryn/2026";
  Refresh();
  EXPECT_EQ(Find<gui::Edit>("Edit_Trigger_Root_File_Name")->Text(), "Pipe_Test");
  EXPECT_EQ(Find<gui::Label>("Lbl_Trigger_Root_Dir")->Caption(), "/data/ryn/2026");
  // The longest directory kept stays clear of the Browse button.
  Q.Last_Used_Directory = "/" + std::string(126, 'd');
  Refresh();
  gui::Control* Dir = Find("Lbl_Trigger_Root_Dir");
  // Left plus Width is the first column right of the label, so label and button may touch but not
  // overlap.
  EXPECT_LE(Dir->Left() + Dir->Width(), Find("Btn_Browse_Trig")->Left());
}

TEST_F(Refresh_Trigger, Text_Export_Options_From_Record_Format) {
  // Bit 1 (value 2) is the full text export and bit 2 (value 4) the statistic. The values 1 and 8
  // have no influence: 1 alone leaves both Off, and 2 + 4 + 8 = 14 turns both On.
  struct Case {
    int32_t Format;
    bool All, Statistic;
  };
  const Case Cases[] = {
      {1, false, false}, {1 | 2, true, false}, {4, false, true}, {2 | 4 | 8, true, true}, {0, false, false}};
  for (const Case& c : Cases) {
    SCOPED_TRACE(testing::Message() << "format " << c.Format);
    Q.Record_Format = c.Format;
    Refresh();
    EXPECT_EQ(On("Btn_Trig_Ascii_Record_All"), c.All);
    EXPECT_EQ(On("Btn_Trig_Ascii_Record_Statistic"), c.Statistic);
  }
}

// Screenshots of the panel in its main states; look at them after a change.
TEST_F(Refresh_Trigger, Shots) {
  struct Case {
    const char* File;
    int32_t Model, Mode, IO;
  };
  const Case Cases[] = {
      {"trigger_rync_mode0.png", Model_RynC, Mpx_Off | (1 << 1), 0},
      {"trigger_rync_mode0_auto.png", Model_RynC, Mpx_Off | (1 << 1) | (1 << 5), 0},
      {"trigger_rync_sequential.png", Model_RynC, Mpx_Sequential | (1 << 14), 0},
      {"trigger_ryne_mode0_auto.png", Model_RynE, Mpx_Off | (1 << 1) | (1 << 2) | (1 << 5), 1 << 17},
      {"trigger_ryne_simultaneous.png", Model_RynE, Mpx_Simultaneous | (1 << 4), 0},
      {"trigger_ryne_sequential_auto.png", Model_RynE, Mpx_Sequential | (1 << 11) | (1 << 5), 0},
  };
  // Shared by all the pictures. With 100 pre-trigger profiles the wait button appears disabled in
  // the modes that show it, and Record_Format 1 + 4 = 5 turns the statistic export On but not the
  // full one.
  Q.Pre_Trigger_Nb_Profiles = 100;
  Q.Trigger_Nb_Profiles = 2000;
  Q.Trigger_Nb_Sequences = 3;
  Q.Trigger_Record_Counter_Start = 1;
  Q.Trigger_Root_FileName = "Ryn_Data";
  Q.Last_Used_Directory = "/home/user/measurements/2026-12-12";
  Q.Record_Format = 1 | 4;
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.File);
    Q.Ryn_Model = c.Model;
    Q.Trigger_Mode = c.Mode;
    Q.RynE_IO_definition = c.IO;
    Refresh();
    // An assertion that fails inside Shoot leaves that function alone, so the loop goes on and the
    // remaining pictures are still taken.
    Shoot(c.File);
  }
}

}  // namespace
