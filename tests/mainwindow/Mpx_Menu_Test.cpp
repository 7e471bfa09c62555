// The Channels menu on the main window: the current channel (menu buttons
// and fast-access labels), the channels in use and the sequence, the copies
// of a channel's parameters, the seconds entry, and the multiplexer's start
// and stop.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Program_Fixture.h"
#include "engine/Bit_Words.h"
#include "engine/Commands.h"
#include "engine/Main_Window_Services.h"
#include "engine/Parameter.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Tour_Services.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Pointer.h"
#include "platform/gui/Std_Controls.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/os/Temp_Dir.h"
#include "support/upper/Main_Window_Fixture.h"
#include "support/upper/Scripted_Questions.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace {

using namespace Bit_Words;
using upper_test::Question;

// Both copy buttons ask this. In the tests below the answer 1 means Yes and 2 means No.
const Question Replace_All{"Warning", "All parameters will be replaced", "Are you sure ?", "No", "Yes"};

// Positions inside one channel's block of Q.Channels_Para_Fct. The first test stores known values
// and checks that these four positions hold them.
constexpr int32_t Slot_Sound_Speed = 19;
constexpr int32_t Slot_Pre_Trigger = 35;
constexpr int32_t Slot_Trigger_Profiles = 48;
constexpr int32_t Slot_Mpx_Nb_Profiles = 51;

// Channel n's own sound speed and TGC byte: who holds which channel's
// parameters shows at once.
int32_t Speed_Of(int32_t n) { return 1400 + n; }
// Channels 1 to 10 give 10 to 100, which fits a byte.
uint8_t Tgc_Of(int32_t n) { return static_cast<uint8_t>(10 * n); }

// Starts from 0, so no first channel is chosen and no run flag is set; a test adds those itself.
// Mask({1, 3}) marks channels 1 and 3 as used.
int32_t Mask(std::initializer_list<int32_t> Channels) {
  int32_t m = 0;
  for (int32_t c : Channels) m = Set_Mpx_Channel_Used(m, c, true);
  return m;
}

// Tests press the real main window's controls and read the result in the global Q and in the
// stored blocks of the channels. Questions are answered from Asked, and panel loops take their
// steps from the scripted pump. Q outlives a test, so SetUp writes the state the tests depend on,
// and some tests call it again between their cases.
class Mpx_Menu : public ::testing::Test {
 protected:
  quor_test::Temp_Program_Dir Dir;  // the error log goes there
  upper_test::Main_Window Win;
  upper_test::Scripted_Questions Asked;

  void SetUp() override {
    gui::test::Scripted_Pump::Clear();
    Panels::Set_Message_Pump(&gui::test::Scripted_Pump::Pump);
    Q.Main_Initialize = false;
    Q.Ryn_Model = Q.Ryn_Model_Simul = Model_RynC;  // the defaults take the model again
    Main_Window_Services().Setup_Model_Controls(Nb_Channels);
    Parameter::Install_Parameter_Limits();
    // Counts down so that channel 1 is the last one set up: Q then holds its values and it is the
    // current channel, which the tests take for granted.
    for (int32_t n = Nb_Channels; n >= 1; --n) {
      // Each channel starts again from the defaults, so the values given here do not carry over
      // from the channel before.
      Parameter::Read_Default_Parameters_Fct();
      Q.Current_Channel = n;
      Q.Sound_Speed = Speed_Of(n);
      Q.Assisted_Mode = false;  // a multiplexer run refuses the assisted mode
      Parameter::Compute_Para();
      // Filled after Compute_Para, so the table stored for channel n is flat at 10 * n whatever
      // the computation left in it.
      std::fill(Q.Tgc_Values.begin(), Q.Tgc_Values.end(), Tgc_Of(n));
      Parameter::Write_Para_Fct_And_Tgc(n);
    }
    ASSERT_EQ(Q.Current_Channel, 1);
    // Channel 1 is the only one in use and also the first of the sequence.
    Q.Mpx_Mode = Set_Mpx_First_Channel(Mask({1}), 1);
    Q.Trigger_Mode = 0;
    Q.Execution_Code = Cmd_None;
  }
  void TearDown() override {
    // The pump and the panel list are shared by the whole process, so steps left over or a panel
    // still open would reach the next test.
    gui::test::Scripted_Pump::Clear();
    Panels::Set_Message_Pump(nullptr);
    Panels::Reset();
  }

  template <class T = gui::Control>
  T& Get(const std::string& Name) {
    T* c = Win.Find<T>(Name);
    // Throwing ends the test with the control's name in the report, where a null reference would
    // bring the whole test program down.
    if (c == nullptr) throw std::runtime_error("no control " + Name);
    return *c;
  }
  // A press of the user: the button flips, then its bound handler runs.
  TNv_Button_V1& Press(const std::string& Name) {
    auto& b = Get<TNv_Button_V1>(Name);
    b.SetStatus(b.Status() == Btn_Off ? Btn_On : Btn_Off);
    b.Change_State();
    // Handed back so that a test can see whether the handler released the button, as the run and
    // copy buttons must.
    return b;
  }
  void Click_Label(const std::string& Name) {
    auto& l = Get<gui::Label>(Name);
    // An ASSERT leaves only this helper: a label without a handler is reported as a failure and
    // the calling test goes on.
    ASSERT_TRUE(l.OnClick) << Name;
    l.OnClick(&l);
  }
  void Enter(const std::string& Name, double Value) {
    auto& v = Get<TNv_Value_Button_V1>(Name);
    // The button's own range is opened wide first, so the value reaches the handler uncut and the
    // test sees the handler's limits, not the button's.
    v.SetBtn_Min(-1e12);
    v.SetBtn_Max(1e12);
    v.SetBtn_Value(Value);
    ASSERT_TRUE(v.OnNewValue) << Name;
    v.OnNewValue(&v);
  }
  void Choose(const std::string& Combo, int Index) {
    auto& c = Get<gui::Combo_Box>(Combo);
    // Items count from 0 and channels from 1, so index 3 is channel 4.
    c.Set_Item_Index(Index);
    if (c.OnChange) c.OnChange(&c);
  }
  static int32_t Slot(int32_t Channel, int32_t Slot_No) {
    // Channels count from 1 and their blocks follow one another: slot 19 of channel 3 is at 2 *
    // Nb_Para_Slots + 19.
    return Q.Channels_Para_Fct[(Channel - 1) * Parameter::Nb_Para_Slots + Slot_No];
  }
  // Reads only the first byte of the channel's table, which is enough because SetUp gives all its
  // bytes the same value.
  static uint8_t Tgc_Row(int32_t Channel) { return Q.Channels_Tgc[(Channel - 1) * Parameter::Nb_Tgc_Bytes_By_Channel]; }
  bool On(const std::string& Name) { return Get<TNv_Button_V1>(Name).Status() == Btn_On; }
};

TEST_F(Mpx_Menu, Vector_Slots_Used_Here_Hold_What_They_Are_Named_For) {
  EXPECT_EQ(Slot(3, Slot_Sound_Speed), Speed_Of(3));
  // Three different values, so two slots taken for each other would show.
  Q.Trigger_Nb_Profiles = 77;
  Q.Pre_Trigger_Nb_Profiles = 7;
  Q.Mpx_Nb_Profiles = 777;
  Parameter::Write_Para_Fct_And_Tgc(1);
  EXPECT_EQ(Slot(1, Slot_Trigger_Profiles), 77);
  EXPECT_EQ(Slot(1, Slot_Pre_Trigger), 7);
  EXPECT_EQ(Slot(1, Slot_Mpx_Nb_Profiles), 777);
}

// ---- The current channel

TEST_F(Mpx_Menu, Choosing_A_Channel_Keeps_The_Edits_Of_The_One_Left) {
  // The menu buttons and the fast-access labels must behave alike, so the same steps run once
  // through each.
  for (const bool Label : {false, true}) {
    SCOPED_TRACE(Label ? "fast-access labels" : "menu buttons");
    const auto Choose_Channel = [&](int32_t n) {
      if (Label)
        Click_Label("Lbl_Use_CH" + std::to_string(n));
      else
        Press("Btn_Select_CH" + std::to_string(n));
    };
    Q.Current_Channel = 1;
    Parameter::Read_Para_Fct_And_Tgc(1);
    // The edit is only in Q, not in channel 1's block. It can come back as 1234 further down only
    // if leaving the channel stored it.
    Q.Sound_Speed = 1234;  // an edit on channel 1
    Q.Execution_Code = Cmd_None;
    Choose_Channel(2);
    EXPECT_EQ(Q.Current_Channel, 2);
    EXPECT_EQ(Q.Sound_Speed, Speed_Of(2));
    EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
    EXPECT_TRUE(On("Btn_Select_CH2"));
    EXPECT_FALSE(On("Btn_Select_CH1"));
    Choose_Channel(1);
    EXPECT_EQ(Q.Current_Channel, 1);
    EXPECT_EQ(Q.Sound_Speed, 1234);
    // The last channel, and the only one with two digits in its control's name.
    Choose_Channel(10);
    EXPECT_EQ(Q.Current_Channel, 10);
    EXPECT_EQ(Q.Sound_Speed, Speed_Of(10));
    EXPECT_TRUE(On("Btn_Select_CH10"));
    // Put back for the second pass.
    Q.Sound_Speed = Speed_Of(10);
    Choose_Channel(1);
    // Coming back to channel 1 loaded the edited 1234 again; its own 1401 is put back and stored,
    // or the second pass would start from the edit.
    Q.Sound_Speed = Speed_Of(1);
    Parameter::Write_Para_Fct_And_Tgc(1);
  }
  // A quit already asked for must survive: choosing a channel may not replace it with a restart.
  Q.Execution_Code = Cmd_Quit;
  Press("Btn_Select_CH3");
  EXPECT_EQ(Q.Execution_Code, Cmd_Quit);
}

TEST_F(Mpx_Menu, Use_Toggles_Store_The_Current_Channel_Before_Loading_Another) {
  Q.Sound_Speed = 1234;  // an edit on channel 1, not stored yet
  EXPECT_FALSE(On("Btn_Mpx_Channel_Use3"));
  Press("Btn_Mpx_Channel_Use3");
  // Compared through Mpx_Channel_Mask because Q.Mpx_Mode also holds the first channel set in
  // SetUp.
  EXPECT_EQ(Mpx_Channel_Mask(Q.Mpx_Mode), Mpx_Channel_Mask(Mask({1, 3})));
  // Putting a channel in use also makes it the current one, with its own values loaded.
  EXPECT_EQ(Q.Current_Channel, 3);
  EXPECT_EQ(Q.Sound_Speed, Speed_Of(3));
  EXPECT_EQ(Slot(1, Slot_Sound_Speed), 1234);
  EXPECT_EQ(Q.Execution_Code, Cmd_Restart);

  // Channel 3 edited, then taken out: the next used channel after it is current.
  Q.Sound_Speed = 1333;
  Q.Execution_Code = Cmd_None;
  Press("Btn_Mpx_Channel_Use3");
  EXPECT_EQ(Mpx_Channel_Mask(Q.Mpx_Mode), Mpx_Channel_Mask(Mask({1})));
  // No used channel lies above 3, so the search goes round to 1, whose stored edit 1234 is loaded.
  EXPECT_EQ(Q.Current_Channel, 1);
  EXPECT_EQ(Q.Sound_Speed, 1234);
  EXPECT_EQ(Slot(3, Slot_Sound_Speed), 1333);
  EXPECT_EQ(Q.Execution_Code, Cmd_Restart);

  // The bit decides, not the button's look.
  Q.Mpx_Mode = Mask({1, 2, 7});
  Q.Current_Channel = 2;
  // Q must really hold channel 2's values here, since the toggle stores Q into the current
  // channel's block before it loads another.
  Parameter::Read_Para_Fct_And_Tgc(2);
  Get<TNv_Button_V1>("Btn_Mpx_Channel_Use2").SetStatus(Btn_On);
  Press("Btn_Mpx_Channel_Use2");
  EXPECT_EQ(Mpx_Channel_Mask(Q.Mpx_Mode), Mpx_Channel_Mask(Mask({1, 7})));
  // From {1, 2, 7} without 2 the next one upwards is 7, not the lowest, 1.
  EXPECT_EQ(Q.Current_Channel, 7);
  EXPECT_EQ(Q.Sound_Speed, Speed_Of(7));
}

// ---- The sequence

TEST_F(Mpx_Menu, Sequence_Choices_Set_Their_Bits) {
  // Index 6 is channel 7. The checks further down look for 7 again, to show that the other choices
  // leave this field alone.
  Choose("Combo_Mpx_First_Channel", 6);
  EXPECT_EQ(Mpx_First_Channel(Q.Mpx_Mode), 7);
  EXPECT_EQ(Get<gui::Combo_Box>("Combo_Mpx_First_Channel").Item_Index(), 6);
  // Choices about the sequence ask for no restart, unlike a change of channel.
  EXPECT_EQ(Q.Execution_Code, Cmd_None);

  struct Case {
    const char* Button;
    int Bit;
    // False where the button and the bit say opposite things: with Btn_Mpx_Roll_Over on, the
    // stop-at-end bit must be clear.
    bool Set_When_On;
  };
  const Case Cases[] = {
      {"Btn_Mpx_Roll_Over", Mpx_Stop_At_End_Bit, false},
      {"Btn_Mpx_Display", Mpx_All_In_One_Bit, true},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Button);
    // On, off and on again goes through both changes, whatever the button showed at first.
    for (const TBtn_State s : {Btn_On, Btn_Off, Btn_On}) {
      auto& b = Get<TNv_Button_V1>(c.Button);
      b.SetStatus(s);
      b.Change_State();
      EXPECT_EQ(Test_Bit(Q.Mpx_Mode, c.Bit), (s == Btn_On) == c.Set_When_On);
      EXPECT_EQ(Mpx_First_Channel(Q.Mpx_Mode), 7);
    }
  }
  // Simultaneous acquisition toggles its bit, whatever the button shows.
  const int32_t Before = Q.Mpx_Mode;
  Press("Btn_Mpx_Simultaneous");
  // The bit is clear at first, so the first press sets it and the second brings the whole word
  // back to what it was.
  EXPECT_EQ(Q.Mpx_Mode, Set_Bit(Before, Mpx_Simultaneous_Bit));
  Press("Btn_Mpx_Simultaneous");
  EXPECT_EQ(Q.Mpx_Mode, Before);
  EXPECT_EQ(Q.Execution_Code, Cmd_None);

  // Values go to the nearest whole number: 12.4 gives 12 and 250.6 gives 251. The profile count is
  // also stored in the current channel's block at once.
  Enter("Btn_Mpx_Nb_Sequences", 12.4);
  EXPECT_EQ(Q.Mpx_Nb_Sequences, 12);
  Enter("Btn_Mpx_Nb_Profiles", 250.6);
  EXPECT_EQ(Q.Mpx_Nb_Profiles, 251);
  EXPECT_EQ(Slot(1, Slot_Mpx_Nb_Profiles), 251);
  // A value past the buttons' range keeps to it.
  Enter("Btn_Mpx_Nb_Profiles", 5e9);
  // 5e9 does not fit 32 bits, so it has to be limited before it is converted; the upper limit is
  // 1000000 and the lower one, seen with the sequences below, is 1.
  EXPECT_EQ(Q.Mpx_Nb_Profiles, 1000000);
  Enter("Btn_Mpx_Nb_Sequences", 0);
  EXPECT_EQ(Q.Mpx_Nb_Sequences, 1);
  EXPECT_EQ(Q.Execution_Code, Cmd_None);
}

TEST_F(Mpx_Menu, Seconds_Turn_Into_Profiles_Within_The_Profiles_Range) {
  struct Case {
    const char* Name;
    int32_t Tbp_us;
    double Seconds;
    int32_t Profiles;
  };
  // Profiles are seconds * 1000000 / Tbp_us: 0.4 s at 25000 us gives 16. 0.05 s at 20000 us is
  // 2.5, which rounds to the even 2. 3000 s is 3e9 us, past a 32-bit integer, and must still give
  // 120000. 5000 s at 1000 us would be 5000000 and stops at 1000000; 0.001 s at 25000 us is 0.04
  // and rises to 1.
  const Case Cases[] = {
      {"0.4 s", 25000, 0.4, 16},
      {"2.5 s", 25000, 2.5, 100},
      {"half a profile rounds to even", 20000, 0.05, 2},
      {"above 2,147 s", 25000, 3000, 120000},
      {"beyond the range", 1000, 5000, 1000000},
      {"below one profile", 25000, 0.001, 1},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    Q.Approx_TBP_us = c.Tbp_us;
    // No case expects 5, so a handler that did nothing could not pass.
    Q.Mpx_Nb_Profiles = 5;
    Enter("Btn_Mpx_Nb_Seconds", c.Seconds);
    EXPECT_EQ(Q.Mpx_Nb_Profiles, c.Profiles);
    EXPECT_EQ(Slot(1, Slot_Mpx_Nb_Profiles), c.Profiles);
    // The refresh shows the duration of the count.
    EXPECT_DOUBLE_EQ(Get<TNv_Value_Button_V1>("Btn_Mpx_Nb_Profiles").Value(), c.Profiles);
  }
  // With a period of zero or below there is nothing to divide by: the count stays at 77 and the
  // error log says so.
  for (const int32_t Tbp : {0, -40}) {
    SCOPED_TRACE(Tbp);
    Q.Approx_TBP_us = Tbp;
    Q.Mpx_Nb_Profiles = 77;
    Enter("Btn_Mpx_Nb_Seconds", 3);
    EXPECT_EQ(Q.Mpx_Nb_Profiles, 77);
  }
  EXPECT_NE(Dir.Read("Error_Log.txt").find("the profile count is kept"), std::string::npos);
}

// ---- Use only one channel

TEST_F(Mpx_Menu, Use_Only_Channel_Stops_The_Multiplexer_On_The_Highest_Chosen_Channel) {
  const char* const Menus[] = {"Btn_Menu_File",    "Btn_Menu_Preferences", "Btn_Menu_Parameters",
                               "Btn_Menu_Compute", "Btn_Menu_Cursors",     "Btn_Menu_Filters",
                               "Btn_Menu_Tools",   "Btn_Menu_Display"};
  struct Case {
    const char* Name;
    std::set<int32_t> Chosen;
    int32_t Trigger_Mode, Channel, Trigger_After;
  };
  const int32_t Trig = 1 << Trig_On_Bit;
  const int32_t Each_File = 1 << Trig_Store_Each_File_Bit;
  // The trigger is switched off only where it is on together with the store of each file, as in
  // the second row; Trig alone stays on in the first. With no channel chosen the current one, 3,
  // is kept.
  const Case Cases[] = {
      {"the highest wins", {2, 5}, Trig, 5, Trig},
      {"none keeps the channel", {}, Trig | Each_File, 3, Each_File},
      {"one", {8}, Each_File, 8, Each_File},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    // The multiplexer counts as running. Stopping it clears that bit only, and the channels in use
    // stay marked.
    Q.Mpx_Mode = Set_Bit(Mask({2, 3, 5, 8}), Mpx_On_Bit);
    Q.Current_Channel = 3;
    // No channel's own speed. The value expected afterwards comes from the stored block, even when
    // channel 3 stays current, so this edit is dropped and not stored.
    Q.Sound_Speed = 1;
    Q.Trigger_Mode = c.Trigger_Mode;
    Q.Execution_Code = Cmd_None;
    // The menus are disabled by hand, so finding them enabled afterwards is the stop's doing.
    for (const char* m : Menus) Get<TNv_Button_V1>(m).SetDisabled(true);
    for (int32_t n = 1; n <= 10; ++n)
      Get<TNv_Button_V1>("Btn_Select_CH" + std::to_string(n)).SetStatus(c.Chosen.count(n) ? Btn_On : Btn_Off);
    // Only the handler is run here; the choice is read from the channel buttons set just above.
    Get<TNv_Button_V1>("Btn_Mpx_Off").Change_State();
    EXPECT_FALSE(Mpx_On(Q.Mpx_Mode));
    EXPECT_EQ(Mpx_Channel_Mask(Q.Mpx_Mode), Mpx_Channel_Mask(Mask({2, 3, 5, 8})));
    EXPECT_EQ(Q.Current_Channel, c.Channel);
    EXPECT_EQ(Q.Sound_Speed, Speed_Of(c.Channel));
    EXPECT_EQ(Q.Trigger_Mode, c.Trigger_After);
    for (const char* m : Menus) EXPECT_FALSE(Get<TNv_Button_V1>(m).Disabled()) << m;
    EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
  }
}

// ---- Copies

TEST_F(Mpx_Menu, Copy_To_The_Current_Channel_Only_When_Answered_Yes) {
  // No comes first: it must leave channel 2 as it was, while Yes overwrites its block, and nothing
  // is set up again between the two.
  for (const int32_t Answer : {2, 1}) {
    SCOPED_TRACE(Answer);
    Asked.Questions.clear();
    Asked.Answers = {Answer};
    Q.Current_Channel = 2;
    Parameter::Read_Para_Fct_And_Tgc(2);
    Q.Execution_Code = Cmd_None;
    Choose("Combo_Mpx_Ch_Copy_Para", 3);  // channel 4
    EXPECT_EQ(Press("Btn_Mpx_SamePara_Current").Status(), Btn_Off);
    EXPECT_EQ(Asked.Questions, std::vector<Question>{Replace_All});
    // After Yes channel 2 holds channel 4's 1404 and 40, both in its block and in Q; after No it
    // keeps 1402 and 20. The restart is asked for either way.
    const bool Yes = Answer == 1;
    EXPECT_EQ(Slot(2, Slot_Sound_Speed), Speed_Of(Yes ? 4 : 2));
    EXPECT_EQ(Tgc_Row(2), Tgc_Of(Yes ? 4 : 2));
    EXPECT_EQ(Q.Sound_Speed, Speed_Of(Yes ? 4 : 2));
    EXPECT_EQ(Slot(4, Slot_Sound_Speed), Speed_Of(4));
    EXPECT_EQ(Slot(1, Slot_Sound_Speed), Speed_Of(1));
    EXPECT_EQ(Q.Current_Channel, 2);
    EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
  }
}

TEST_F(Mpx_Menu, Copy_To_All_Used_Channels_Leaves_The_Current_Channel_Its_Own_Values) {
  struct Case {
    const char* Name;
    int32_t Model, Answer;
    std::set<int32_t> Copied;
  };
  // Channel 4 is the source and one of the used channels 1, 3, 4 and 7. On the RynE channel 7 is
  // out of range and keeps its own values.
  const Case Cases[] = {
      {"answered No", Model_RynC, 2, {}},
      {"older model", Model_RynC, 1, {1, 3, 7}},
      {"RynE: channels 1-4 only", Model_RynE, 1, {1, 3}},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    // The case before may have overwritten several blocks, so all ten are written again. The model
    // is set after this call because SetUp puts Model_RynC back.
    SetUp();
    Q.Ryn_Model = c.Model;
    Q.Mpx_Mode = Mask({1, 3, 4, 7});
    Q.Current_Channel = 2;  // not in use
    Parameter::Read_Para_Fct_And_Tgc(2);
    Asked.Questions.clear();
    Asked.Answers = {c.Answer};
    Choose("Combo_Mpx_Ch_Copy_Para", 3);  // channel 4, itself in use
    EXPECT_EQ(Press("Btn_Mpx_SamePara_All").Status(), Btn_Off);
    EXPECT_EQ(Asked.Questions, std::vector<Question>{Replace_All});
    for (int32_t n = 1; n <= 10; ++n) {
      const int32_t From = c.Copied.count(n) ? 4 : n;
      EXPECT_EQ(Slot(n, Slot_Sound_Speed), Speed_Of(From)) << n;
      EXPECT_EQ(Tgc_Row(n), Tgc_Of(From)) << n;
    }
    // Channel 2 is current but not in use. The copy must end with it still current and its own
    // 1402 loaded.
    EXPECT_EQ(Q.Current_Channel, 2);
    EXPECT_EQ(Q.Sound_Speed, Speed_Of(2));
    EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
  }
}

// ---- Run

TEST_F(Mpx_Menu, A_Refused_Run_Posts_Nothing_And_Brings_The_Pointer_To_The_Channels_Button) {
  struct Glide {
    int32_t X, Y, Time_ms;
    bool operator==(const Glide&) const = default;
  };
  std::vector<Glide> Glides;
  // The program's own glide moves in steps: the pointer at each message pass.
  const auto Installed = Tour_Services().Move_Cursor_To;
  std::vector<gui::Point> Steps;
  // Each message pass notes where the pointer is, which tells a glide in steps from a jump.
  Main_Window_Services().Process_Messages = [&] { Steps.push_back(gui::Pointer::Position()); };
  enum TGlide { Hooked, Default, Program };
  for (const TGlide How : {Hooked, Default, Program}) {
    SCOPED_TRACE(How == Hooked ? "tour hook" : How == Default ? "default" : "the program's glide");
    Glides.clear();
    Steps.clear();
    if (How == Hooked)
      Tour_Services().Move_Cursor_To = [&](int32_t X, int32_t Y, int32_t T) { Glides.push_back({X, Y, T}); };
    else if (How == Default)
      Tour_Services().Move_Cursor_To = TTour_Services{}.Move_Cursor_To;
    else
      Tour_Services().Move_Cursor_To = Installed;
    Asked.Questions.clear();
    // Starts well away from the button, so a pointer that did not move would fail.
    gui::Pointer::Set_Position(5, 5);
    // One channel only: the check refuses with its own message.
    Q.Mpx_Mode = Mask({2}) | (1 << Mpx_Simultaneous_Bit) | (1 << Mpx_Simul_1D_Bit) | (1 << Mpx_ZUZ_MD_Bit);
    Q.Execution_Code = Cmd_None;
    Q.Current_Channel = 1;
    EXPECT_EQ(Press("Btn_Mpx_Run").Status(), Btn_Off);
    EXPECT_EQ(Asked.Questions.size(), 1u);
    // A refused run still clears the two simultaneous bits, leaves the ZUZ_MD bit alone and does
    // not set the bit that marks a run.
    EXPECT_EQ(Q.Mpx_Mode, Mask({2}) | (1 << Mpx_ZUZ_MD_Bit));
    EXPECT_EQ(Q.Execution_Code, Cmd_None);
    EXPECT_EQ(Q.Current_Channel, 1);

    const gui::Control& Button = Get("Btn_Menu_Mpx");
    const gui::Control& Menu = Get("Pnl_Menu");
    // Across, the middle of the button; down, the middle of the whole menu panel; in 100 ms.
    const Glide Expected{Button.Client_To_Screen({0, 0}).X + Button.Width() / 2,
                         Menu.Client_To_Screen({0, 0}).Y + Menu.Height() / 2, 100};
    if (How == Hooked) {
      EXPECT_EQ(Glides, std::vector<Glide>{Expected});
    } else {
      EXPECT_EQ(gui::Pointer::Position().X, Expected.X);
      EXPECT_EQ(gui::Pointer::Position().Y, Expected.Y);
      // The default puts it there at once; the program's glide takes steps.
      EXPECT_EQ(Steps.size() > 1, How == Program);
    }
  }
}

TEST_F(Mpx_Menu, An_Accepted_Run_Starts_On_The_Checked_Channel) {
  struct Case {
    const char* Name;
    int32_t Model, Mpx_Mode;
    int32_t Channel, Mpx_Mode_After, Used;
    bool Slots_Copied;
  };
  const int32_t Simultaneous = 1 << Mpx_Simultaneous_Bit;
  const int32_t All_In_One = 1 << Mpx_All_In_One_Bit;
  const int32_t On_ = 1 << Mpx_On_Bit;
  const int32_t Check = 1 << Mpx_Check_Bit;
  // Channels 2, 3 and 6 in use, starting at 3. The older models keep all three; the RynE takes
  // only channels 1 to 4, loses 6 and is left with two.
  const int32_t Seq = Set_Mpx_First_Channel(Mask({2, 3, 6}), 3);
  const Case Cases[] = {
      {"older model, sequential", Model_RynC, Seq | (1 << Mpx_ZUZ_MD_Bit), 3, Seq | On_ | Check, 3, false},
      {"older model: no simultaneous run", Model_RynD, Seq | Simultaneous, 3, Seq | On_ | Check, 3, false},
      {"RynE drops channels 5-10", Model_RynE, Set_Mpx_First_Channel(Mask({2, 3, 6}), 2), 2,
       Set_Mpx_First_Channel(Mask({2, 3}), 2) | On_ | Check, 2, false},
      {"RynE simultaneous: one graph, slots copied", Model_RynE, Mask({2, 3, 6}) | Simultaneous, 2,
       Mask({2, 3}) | Simultaneous | All_In_One | On_ | Check, 2, true},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    SetUp();
    Q.Ryn_Model = c.Model;
    // The last row sets no first channel, and the run then starts on the lowest one in use, 2. It
    // also gains the all-in-one bit.
    Q.Mpx_Mode = c.Mpx_Mode;
    // 321 and 12 are put in Q only, so finding them in a channel's block shows that the run copied
    // them there.
    Q.Trigger_Nb_Profiles = 321;
    Q.Pre_Trigger_Nb_Profiles = 12;
    Asked.Questions.clear();
    EXPECT_EQ(Press("Btn_Mpx_Run").Status(), Btn_Off);
    EXPECT_EQ(Q.Mpx_Nb_Used_Channels, c.Used);
    EXPECT_EQ(Q.Execution_Code, Cmd_Mpx_Start) << ::testing::PrintToString(Asked.Questions);
    EXPECT_EQ(Q.Current_Channel, c.Channel);
    EXPECT_EQ(Q.Mpx_Mode, c.Mpx_Mode_After);
    for (int32_t n = 1; n <= 10; ++n) {
      const bool Copied = c.Slots_Copied && n <= 4;
      // Checks both ways at once: channels 1 to 4 must hold 321 when the slots are copied, and the
      // other channels must not.
      EXPECT_EQ(Slot(n, Slot_Trigger_Profiles) == 321, Copied) << n;
      EXPECT_EQ(Slot(n, Slot_Pre_Trigger) == 12, Copied) << n;
    }
  }
}

}  // namespace

// ---- Pictures

namespace {

TEST_F(Mpx_Menu, Shot_Of_The_Channels_Menu_With_Three_Channels_In_Use) {
  Q.Approx_TBP_us = 25000;
  Q.Mpx_Nb_Sequences = 2;
  const gui::TColor Palette[10] = {0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF80FF, 0x4080FF,
                                   0xFFFFFF, 0x80FF80, 0x8080FF, 0xFF8040, 0x40C0C0};
  // Color_Channel counts from 1 and the palette from 0.
  for (int k = 1; k <= 10; ++k) Q.Color_Channel[k] = Palette[k - 1];
  // Channel 1 is in use from SetUp. Putting 5 in use makes it current, so channel 2 is selected
  // afterwards to be the one the caption names.
  Press("Btn_Mpx_Channel_Use2");
  Press("Btn_Mpx_Channel_Use5");
  Press("Btn_Select_CH2");
  // Some values above were written straight into Q, so the controls have to be refreshed before
  // the picture.
  Affi_Ryn::Update_Button_Value();
  // The pointer over the menu, as when the user works in it; the events of
  // where it was before (over a menu button, which opens that menu) are
  // taken first.
  gui::Control& Menu = Get("Pnl_Mpx");
  // A clip left on the pointer would keep it from reaching the middle of the menu.
  gui::Pointer::Clear_Clip();
  gui::Pointer::Set_Position(Menu.Client_To_Screen({Menu.Width() / 2, Menu.Height() / 2}));
  gui::test::Pump_For(20);
  Menu.Set_Visible(true);
  Menu.Bring_To_Front();
  Win.Window().Set_Focus();
  for (int32_t n = 1; n <= 10; ++n)
    EXPECT_EQ(On("Btn_Mpx_Channel_Use" + std::to_string(n)), n == 1 || n == 2 || n == 5) << n;
  EXPECT_TRUE(On("Btn_Select_CH2"));
  EXPECT_EQ(Get<gui::Label>("Lbl_Channel_Para").Caption(), "For the current channel (channel 2)");
  const std::string Path = Win.Shot("mpx_channels_menu_3_channels.png");
  ASSERT_FALSE(Path.empty());
  const gui::test::Picture Shot = gui::test::Picture::Load(Path);
  EXPECT_TRUE(Menu.Showing());
  EXPECT_GT(Shot.Count_Other(gui::test::Area_In(Menu, Win.Window()), 7358528), 300);
}

}  // namespace

namespace {

// The running program on the simulated instrument: three channels put in
// use from the menu, a few profiles each, the multiplexer started; the
// profiles then come from one channel after the other.
TEST(Mpx_Live, The_Multiplexer_Cycles_Through_The_Channels_In_Use) {
  startup_test::Program P;
  P.Quit_After = 0;
  std::vector<int32_t> Channels;  // of each profile shown once the run started
  std::string Shot;
  bool Started = false;
  const auto Button = [&](const std::string& Name) -> TNv_Button_V1& {
    return *P.Main().Find_As<TNv_Button_V1>(Name);
  };
  const auto Press = [&](const std::string& Name) {
    TNv_Button_V1& b = Button(Name);
    b.SetStatus(b.Status() == Btn_Off ? Btn_On : Btn_Off);
    b.Change_State();
  };
  // Sets the count of the current channel only. It is called again after each channel is put in
  // use, as that channel is then the current one and has a count of its own.
  const auto Profiles_Per_Channel = [&](double n) {
    auto* v = P.Main().Find_As<TNv_Value_Button_V1>("Btn_Mpx_Nb_Profiles");
    v->SetBtn_Value(n);
    v->OnNewValue(v);
  };
  // Everything is driven from here, once for each profile the program shows; the test's own code
  // gets control back only when Run ends.
  P.On_Profile = [&](int32_t n) {
    // The program starts in the assisted mode, which a run refuses.
    if (n == 3) Press("Btn_Assisted_Mode");
    if (!Started && n == 5) {
      Profiles_Per_Channel(4);
      Press("Btn_Mpx_Channel_Use2");
      Profiles_Per_Channel(4);
      Press("Btn_Mpx_Channel_Use4");
      Profiles_Per_Channel(4);
      Press("Btn_Mpx_Run");
      Started = true;
      return;
    }
    // Without this limit a refused run would leave the program measuring for ever.
    if (n > 300) Q.Execution_Code = Cmd_Quit;  // the run never started
    // Profiles between the press and the real start of the multiplexer are not counted.
    if (!Started || !Mpx_On(Q.Mpx_Mode)) return;
    Channels.push_back(Q.Current_Channel);
    if (Channels.size() == 30) {
      // Messages are served for 50 ms so that the window can paint before the picture; a picture
      // that fails empties Shot, which the check at the end reports.
      gui::test::Pump_For(50);
      Shot = (std::filesystem::path(upper_test::Shots_Dir()) / "mpx_cycling_simulation.png").string();
      if (!P.Main().Save_Screenshot(Shot)) Shot.clear();
    }
    // Three channels of four profiles make a round of 12, so 36 profiles leave time for three
    // rounds.
    if (Channels.size() >= 36) Q.Execution_Code = Cmd_Quit;
  };
  P.Start();
  P.Main().Set_Client_Size(1280, 800);
  P.Run();
  EXPECT_TRUE(P.Ended());
  ASSERT_TRUE(Started);
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(P.Messages.empty()) << P.Messages.front().Line1;
  std::map<int32_t, int32_t> Seen;
  for (int32_t c : Channels) ++Seen[c];
  // The size is checked before the lookups below, because [] on a map adds an entry for a channel
  // that is not there.
  EXPECT_EQ(Seen.size(), 3u) << ::testing::PrintToString(Channels);
  EXPECT_GT(Seen[1], 0);
  EXPECT_GT(Seen[2], 0);
  EXPECT_GT(Seen[4], 0);
  ASSERT_FALSE(Shot.empty());
  EXPECT_GT(std::filesystem::file_size(Shot), 10000u);
}

}  // namespace

namespace {

// The running RynE, simulated: three channels recorded by the multiplexer,
// stored with Do store, got back from the File menu and replayed. Storing
// ends the multiplexed run, says so and leaves the user's roll-over as it
// was; the replay offers every recorded channel and plays them all, or the
// one chosen.
TEST(Mpx_Live, A_Multiplexed_Recording_Is_Stored_And_Replayed_On_Every_Channel) {
  using gui::test::Scripted_Pump;
  startup_test::Program P;
  P.Quit_After = 0;
  P.Choose = "RynE";
  // The stages of the test in order. On_Profile looks at the current stage at each profile and
  // moves on when its condition holds.
  enum { Live, Running, Recording, Stored, Replaying, One_Channel, Done } State = Live;
  // Both start at the opposite of what is expected, so a test that does not get as far as the
  // store cannot pass on them.
  bool Roll_Over_After_Store = false, Mpx_After_Store = true;
  std::vector<std::string> Replay_Items;
  int32_t Channels_On_File = 0;
  bool All_Channels_Offered = false;
  std::set<int32_t> Replayed, Replayed_Alone;
  int32_t Replay_Profiles = 0, Chosen_Profiles = 0;
  const auto Find = [&](const std::string& Name) -> gui::Control& { return *P.Main().Find(Name); };
  const auto Press = [&](const std::string& Name) {
    auto& b = dynamic_cast<TNv_Button_V1&>(Find(Name));
    b.SetStatus(b.Status() == Btn_Off ? Btn_On : Btn_Off);
    b.Change_State();
  };
  const auto Profiles_Per_Channel = [&](double n) {
    auto& v = dynamic_cast<TNv_Value_Button_V1&>(Find("Btn_Mpx_Nb_Profiles"));
    v.SetBtn_Value(n);
    v.OnNewValue(&v);
  };
  const std::string Data = P.Dir.File("data");
  P.On_Profile = [&](int32_t n) {
    // Ends a run that hangs in some stage; the check for Done after Run then reports the stage
    // reached.
    if (n > 2000) Q.Execution_Code = Cmd_Quit;  // stuck somewhere
    switch (State) {
      case Live:
        if (n == 3) Press("Btn_Assisted_Mode");  // a run refuses the assisted mode on its first channel
        if (n != 5) break;
        Profiles_Per_Channel(4);
        Press("Btn_Mpx_Channel_Use2");
        Profiles_Per_Channel(4);
        Press("Btn_Mpx_Channel_Use3");
        Profiles_Per_Channel(4);
        Press("Btn_Mpx_Run");
        State = Running;
        break;
      case Running:
        // Once the run goes from channel to channel (its start is over).
        if (!Mpx_On(Q.Mpx_Mode) || Q.Current_Channel != 2 || Q.Execution_Code != Cmd_None) break;
        Press("Btn_Recorder_Record");
        State = Recording;
        break;
      case Recording:
        if (Q.Pause == 0) break;  // the recording pauses when its sequence is done
        // The steps are queued before the button is pressed, because the press stays in the
        // panel's loop until the panel closes and only the pump can act there. The names go in
        // first and Accept follows as a step of its own.
        Scripted_Pump::Add_Step([&] {
          dynamic_cast<gui::Edit&>(Find("Edit_Working_Dir_2")).Set_Text(Data);
          dynamic_cast<gui::Edit&>(Find("Edit_Filename_Save")).Set_Text("Three");
        });
        Scripted_Pump::Add_Step([&] { Press("Btn_Pnl_Store_Accept"); });
        Press("Btn_Recorder_Store");
        State = Stored;
        break;
      case Stored:
        // Waits until the store is over and the program is live again, with no replay, no pause
        // and no command pending; the multiplexer bits are read only then.
        if (Q.Cine_Mode || Q.Pause != 0 || Q.Execution_Code != Cmd_None) break;
        Mpx_After_Store = Mpx_On(Q.Mpx_Mode);
        Roll_Over_After_Store = !Test_Bit(Q.Mpx_Mode, Mpx_Stop_At_End_Bit);
        // As with the store, Accept has to be waiting before the press opens the panel.
        Scripted_Pump::Add_Step([&] { Press("Btn_Pnl_GetFile_Accept"); });
        Press("Btn_Get_File");
        State = Replaying;
        break;
      case Replaying: {
        if (!Q.Cine_Mode) break;
        // Profiles are counted from the start of the replay, and the panel is read at the third.
        if (++Replay_Profiles == 3) {  // the panel set up for the file
          Channels_On_File = Q.Nb_Channels_On_File;
          const auto& c = dynamic_cast<gui::Combo_Box&>(Find("Combo_Cine_Channel"));
          for (int i = 0; i < c.Count(); ++i) Replay_Items.push_back(c.Item(i));
          All_Channels_Offered = Find("Btn_Cinema_All_Channels_Selected").Visible() &&
                                 Main_Window_Services().Is_On("Btn_Cinema_All_Channels_Selected");
        }
        Replayed.insert(Q.Current_Channel);
        // 24 profiles are as many as two rounds of three channels with four profiles each.
        if (Replay_Profiles < 24) break;
        // Channel 2 alone, as the user chooses it (the choice shows its
        // profile at once: the state moves first).
        State = One_Channel;
        Press("Btn_Cinema_Channel_Selected");
        auto& c = dynamic_cast<gui::Combo_Box&>(Find("Combo_Cine_Channel"));
        // The items are 1, 2 and 3, so index 1 is channel 2.
        c.Set_Item_Index(1);
        P.Main().Combo_Cine_ChannelChange(&c);
        // Drops what was shown while the choice was being made, so the set holds only the profiles
        // replayed after it.
        Replayed_Alone.clear();
        break;
      }
      case One_Channel:
        Replayed_Alone.insert(Q.Current_Channel);
        if (++Chosen_Profiles < 12) break;
        Q.Execution_Code = Cmd_Quit;
        State = Done;
        break;
      case Done: break;
    }
  };
  P.Start();
  Scripted_Pump::Clear();
  // Set after Start and before Run, so that the store and file panels opened during the run take
  // the queued steps.
  Panels::Set_Message_Pump(&Scripted_Pump::Pump);
  ASSERT_TRUE(std::filesystem::create_directories(Data));
  P.Run();
  // Taken out before the checks, since an ASSERT that fails would leave the test with the scripted
  // pump still installed.
  Panels::Set_Message_Pump(nullptr);

  EXPECT_TRUE(P.Ended());
  ASSERT_EQ(State, Done);
  EXPECT_FALSE(Mpx_After_Store);
  EXPECT_TRUE(Roll_Over_After_Store);
  // The program may show other messages too, so this one is looked for anywhere in the list.
  EXPECT_TRUE(std::any_of(P.Messages.begin(), P.Messages.end(), [](const startup_test::Shown_Message& m) {
    return m.Line1 == "The multiplexer is stopped after the store";
  }));
  EXPECT_EQ(Channels_On_File, 3);
  EXPECT_EQ(Replay_Items, (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_TRUE(All_Channels_Offered);
  EXPECT_EQ(Replayed, (std::set<int32_t>{1, 2, 3}));
  // Once channel 2 is chosen, no profile of channel 1 or 3 may appear.
  EXPECT_EQ(Replayed_Alone, (std::set<int32_t>{2}));
}

}  // namespace
