// The trigger panel on the offscreen main window: the limits that keep every
// triggered sequence inside the profile memory, the enabling with its sync
// line and multiplexer rounds, the mode and wait buttons, the text-export
// twins, the automatic stores' directory and root name, and Accept and
// Cancel run through the Parameters menu's command and the real modal loop.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Bit_Words.h"
#include "engine/Commands.h"
#include "engine/Execute.h"
#include "engine/Parameter.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Directory_Field.h"
#include "mainwindow/Main_Scr_Trigger_Rules.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Application.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Locale.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/os/Temp_Dir.h"
#include "support/upper/Guarded_Pump.h"
#include "support/upper/Main_Window_Fixture.h"
#include "support/upper/Scripted_Questions.h"
#include "widgets/Nv_Browse_V1.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace {

namespace fs = std::filesystem;
using gui::test::Scripted_Pump;
using upper_test::Question;

// Builds a mask with bit n alone set. The highest bit used in these tests is 30, so each mask
// stays a positive int32_t, and masks can be joined with | into the words the program stores.
constexpr int32_t Bit(int n) { return int32_t{1} << n; }
// The size given to the profile memory, 2^21 profiles. The expected numbers below derive from it:
// two sequences, for example, get 1048576 profiles each.
constexpr int32_t Capacity = 2097152;

// The expected messages are compared as whole values, title, text lines and button together, so a
// changed word in a message fails the tests that name it.
const Question Memory_Warning{"Warning", "You must increase the memory size", "in the option panel", "", "Continue"};
const Question Too_Long{"Warning", "The directory name is too long", "Please choose a shorter path", "", "Continue"};
const Question Bad_Root{"Warning", "The root file name is not valid", "", "", "Continue"};
// Line1 must carry the new count as text, for example "The number of acquired profiles 999",
// because the comparison covers the number too.
Question Updated(const std::string& Line1) { return {"WARNING", Line1, "has been updated", "", "Continue"}; }

// Fixture that puts the shared state Q, the main window and the message pump into a known
// condition for each test. Tests write Q directly, act on controls by name, then check Q and the
// recorded Questions. Questions is a reference into Asked, so Asked has to stay declared before
// it.
class Trigger_Panel : public ::testing::Test {
 protected:
  upper_test::Main_Window Win;
  upper_test::Scripted_Questions Asked;
  std::vector<Question>& Questions = Asked.Questions;
  quor_test::Temp_Dir Dir;

  // The order matters: the default parameters are read first, then the fields the tests depend on
  // are overwritten, and the button refresh comes last so that the controls start out showing
  // these values.
  void SetUp() override {
    os::Set_Decimal_Separator('.');
    Scripted_Pump::Clear();
    upper_test::Reset_Guarded_Pump();
    Panels::Set_Message_Pump(&upper_test::Guarded_Pump);
    Parameter::Install_Parameter_Limits();
    Parameter::Read_Default_Parameters_Fct();
    Q.Main_Initialize = false;
    Q.Ryn_Model = Model_RynE;
    Q.Current_Channel = 1;
    // The limits on the panel are worked out from this field, so changing it changes nearly all
    // the expected counts in the tests below.
    Q.Nb_Profiles_Max = Capacity;
    Q.Trigger_Mode = 0;
    Q.Mpx_Mode = 0;
    Q.Mpx_Nb_Used_Channels = 0;
    Q.RynE_IO_definition = 0;
    Q.Pre_Trigger_Nb_Profiles = 0;
    Q.Trigger_Nb_Profiles = 1000;
    Q.Trigger_Nb_Sequences = 1;
    Q.Record_Format = 1;
    Q.Trigger_Root_FileName = "Ryn_Data";
    Q.Last_Used_Directory = Root() + "/Old";
    Q.No_Block = 1;
    Q.Execution_Code = Cmd_None;
    Affi_Ryn::Update_Button_Value();
  }
  // Q, the pump, the panels and the decimal separator outlive a test, so what SetUp installed is
  // taken out here. Otherwise a later test in the same process would run with this one's pump or
  // queued steps.
  void TearDown() override {
    Scripted_Pump::Clear();
    Panels::Set_Message_Pump(nullptr);
    Panels::Reset();
    gui::Application::Instance().Set_Idle_Handler({});
    os::Use_Locale_Decimal_Separator();
  }

  // Drops the last character of the directory's path, because callers add their own "/" as in
  // Root() + "/Old". The paths are compared as text, so a doubled separator would make equal
  // directories look different.
  std::string Root() const { return Dir.Path().substr(0, Dir.Path().size() - 1); }

  // Throws when no control of that name and type exists, so a renamed control ends the test with
  // its name in the failure instead of a null pointer being dereferenced. The callers can
  // therefore use the result unchecked.
  template <class T = gui::Control>
  T& Get(const std::string& Name) {
    T* c = Win.Find<T>(Name);
    if (c == nullptr) throw std::runtime_error("no control " + Name);
    return *c;
  }
  // A press of the user: the button flips, then its handler runs.
  TNv_Button_V1& Press(const std::string& Name) {
    auto& b = Get<TNv_Button_V1>(Name);
    b.SetStatus(b.Status() == Btn_Off ? Btn_On : Btn_Off);
    b.Change_State();
    return b;
  }
  // The button set to a state first, then pressed into the other one.
  void Press_From(const std::string& Name, bool Was_On) {
    // Was_On is the state before the press: false means the handler sees the button going on, true
    // means it sees it going off. The state is forced on the button and need not agree with what Q
    // holds.
    Get<TNv_Button_V1>(Name).SetStatus(Was_On ? Btn_On : Btn_Off);
    Press(Name);
  }
  // A value committed on a value button (past its limits, to reach the handler).
  void Enter(const std::string& Name, double Value) {
    auto& v = Get<TNv_Value_Button_V1>(Name);
    v.SetBtn_Min(-1e9);
    v.SetBtn_Max(1e9);
    v.SetBtn_Value(Value);
    // A failed ASSERT leaves this helper only, and the calling test carries on. It also needs a
    // function that returns void, so Enter cannot hand back the button.
    ASSERT_TRUE(v.OnNewValue) << Name;
    v.OnNewValue(&v);
  }
  // The root name typed, then the focus leaves the edit.
  void Type_Root(const std::string& Text) {
    auto& e = Get<gui::Edit>("Edit_Trigger_Root_File_Name");
    e.Set_Text(Text);
    ASSERT_TRUE(e.OnExit);
    e.OnExit(&e);
  }
  bool On(const std::string& Name) { return Get<TNv_Button_V1>(Name).Status() == Btn_On; }
  // Queues an action for the modal loop. Nothing in f runs until the pump reaches it, so whatever
  // f refers to must still be alive while the panel is run.
  static void Step(std::function<void()> f) { Scripted_Pump::Add_Step(std::move(f)); }

  // The Parameters menu's trigger entry, its panel run by the dispatcher
  // while the script acts in it.
  int32_t Run_Trigger_Panel() {
    // Queue the steps before calling this: the panel is open only while Execute_Function runs. The
    // checks after it catch a script that was not used up, a panel left visible and a panel still
    // counted as open.
    Q.Execution_Code = Cmd_Trigger_Panel;
    const int32_t r = Execute::Execute_Function();
    EXPECT_TRUE(Scripted_Pump::Done());
    EXPECT_FALSE(Get("Pnl_Trigger").Visible());
    EXPECT_EQ(Panels::Open_Panel_Count(), 0);
    return r;
  }

  // The directory chooser of Btn_Browse_Trig: the user goes to Target and
  // accepts (an empty Target cancels). Returns whether the file list was shown.
  bool Browse(const std::string& Target) { return Win.Browse_To("Btn_Browse_Trig", Target); }
};

// ---- The limits ------------------------------------------------------------------------------

TEST(Trigger_Rules, Limits_Keep_Each_Sequence_In_The_Memory_And_Never_Go_Below_Zero) {
  struct Case {
    const char* Name;
    int32_t Max, Sequences, Pre, Profiles;
    // The expected limits follow from the share of one sequence, Max / Sequences with Sequences
    // taken as at least 1. For the first case 2097152 / 2 = 1048576, which leaves 48576 before the
    // trigger next to 1000000 profiles, and 1048476 profiles next to 100 before it. In the last
    // case the share is 250, less than either count, so both limits stop at 0.
    int32_t Pre_Limit, Profile_Limit, Profile_Limit_Simultaneous;
  };
  const Case Cases[] = {
      {"two sequences", Capacity, 2, 100, 1000000, 48576, 1048476, Capacity},
      {"one sequence", 10000, 1, 0, 1000, 9000, 10000, 10000},
      {"no sequence counts as one", 10000, 0, 200, 1000, 9000, 9800, 10000},
      {"negative sequences count as one", 10000, -3, 200, 1000, 9000, 9800, 10000},
      {"more than fits", 1000, 4, 300, 400, 0, 0, 1000},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    // The third argument is the other half of the sequence: the profiles when the pre-trigger
    // limit is asked for, the pre-trigger count when the profile limit is.
    EXPECT_EQ(Trigger_Rules::Pre_Trigger_Limit(c.Max, c.Sequences, c.Profiles), c.Pre_Limit);
    EXPECT_EQ(Trigger_Rules::Profile_Limit(c.Max, c.Sequences, c.Pre, false), c.Profile_Limit);
    // With the simultaneous flag the limit is the whole memory: neither the number of sequences
    // nor the pre-trigger count reduces it.
    EXPECT_EQ(Trigger_Rules::Profile_Limit(c.Max, c.Sequences, c.Pre, true), c.Profile_Limit_Simultaneous);
  }
}

TEST(Trigger_Rules, Sequences_Are_Cut_To_What_The_Memory_Holds_Unless_A_Sequence_Is_Empty) {
  struct Case {
    const char* Name;
    // Kept is the smaller of Value and Max / (Pre + Profiles): 10000 / (100 + 900) = 10, so 50
    // becomes 10 while 3 stays. A sum of zero or less gives no usable divisor, and the typed value
    // is then kept as it is.
    int32_t Value, Max, Pre, Profiles, Kept;
  };
  const Case Cases[] = {
      {"cut", 50, 10000, 100, 900, 10},  {"under the limit", 3, 10000, 100, 900, 3},
      {"exactly the limit", 10, 10000, 100, 900, 10},
      {"empty sequence: kept", 70, 10000, 0, 0, 70},
      {"negative sum: kept", 70, 10000, -500, 100, 70},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Trigger_Rules::Sequence_Count(c.Value, c.Max, c.Pre, c.Profiles), c.Kept);
  }
}

TEST(Trigger_Rules, Root_Names_And_Directories) {
  // Dots and spaces are accepted inside a root name. What makes a name invalid here is being empty
  // or holding a separator, and both kinds of slash count on every platform.
  for (const char* Good : {"Ryn_Data", "a", "run 2.5MHz"}) EXPECT_TRUE(Trigger_Rules::Root_Name_Valid(Good)) << Good;
  for (const char* Bad : {"", "sub/run", "sub\\run", "/abs"}) EXPECT_FALSE(Trigger_Rules::Root_Name_Valid(Bad)) << Bad;
  // The boundary is tested on both sides: 128 characters still fit, 129 do not.
  EXPECT_TRUE(Directory_Field::Fits(std::string(128, 'd')));
  EXPECT_FALSE(Directory_Field::Fits(std::string(129, 'd')));
}

// ---- Counts on the panel ---------------------------------------------------------------------

TEST_F(Trigger_Panel, Pre_Trigger_Is_Cut_With_The_Memory_Warning_And_A_Count_Clears_Bit_6) {
  struct Case {
    const char* Name;
    int32_t Sequences, Profiles, Typed;
    // The typed count is cut to the share of one sequence minus its profiles. With no sequence
    // set, the share is the whole memory: 2097152 - 2000000 = 97152. With Capacity + 10 profiles
    // the difference is -10, and 0 is stored.
    int32_t Pre, Warned;
    // Bit 6 is cleared when the count that is kept is above zero, not when the typed one is: in
    // the last case 5 is typed, 0 is kept and the bit stays.
    bool Bit_6_Left;
  };
  const Case Cases[] = {
      {"cut to what fits", 2, 1000000, 100000, 48576, true, false},
      {"under the limit", 2, 1000000, 40000, 40000, false, false},
      {"zero keeps bit 6", 1, 1000, 0, 0, false, true},
      {"no sequence counts as one", 0, 2000000, 100000, 97152, true, false},
      {"nothing left: 0", 1, Capacity + 10, 5, 0, true, true},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    Questions.clear();
    Q.Trigger_Mode = Bit(6) | Bit(1);
    Q.Trigger_Nb_Sequences = c.Sequences;
    Q.Trigger_Nb_Profiles = c.Profiles;
    Enter("Btn_Trigger_PreTrig", c.Typed);
    EXPECT_EQ(Q.Pre_Trigger_Nb_Profiles, c.Pre);
    EXPECT_EQ(Questions, c.Warned ? std::vector<Question>{Memory_Warning} : std::vector<Question>{});
    EXPECT_EQ(Q.Trigger_Mode, c.Bit_6_Left ? Bit(6) | Bit(1) : Bit(1));
    EXPECT_EQ(Get<TNv_Value_Button_V1>("Btn_Trigger_PreTrig").IntValue(), c.Pre);  // refreshed
  }
}

// Both count buttons are tried against the same memory rule. The count that was typed is the one
// that gives way; the pre-trigger count and the other field keep their values.
TEST_F(Trigger_Panel, Recorded_Profiles_And_Sequences_Are_Cut_To_The_Memory) {
  struct Case {
    const char* Name;
    const char* Button;
    int32_t Mpx_Trigger;  // bits 12-13
    int32_t Sequences, Pre, Profiles, Typed;
    // Profiles are cut to 2097152 / 2 - 48576 = 1000000, sequences to 2097152 / (48576 + 1000000)
    // = 2. A limit of -1, from a pre-trigger count one above the capacity, stores 0. A sequence
    // count of 0 is treated as one for the limit but stays 0 in Q.
    int32_t Expected_Profiles, Expected_Sequences;
  };
  const Case Cases[] = {
      {"profiles cut per sequence", "Btn_Trigger_Nb_Profiles", 0, 2, 48576, 10, 2000000, 1000000, 2},
      {"profiles under the limit", "Btn_Trigger_Nb_Profiles", 0, 2, 48576, 10, 5000, 5000, 2},
      {"simultaneous multiplexer: the whole memory", "Btn_Trigger_Nb_Profiles", 1, 2, 48576, 10, 2000000, 2000000, 2},
      {"sequential multiplexer: per sequence", "Btn_Trigger_Nb_Profiles", 2, 2, 48576, 10, 2000000, 1000000, 2},
      {"no sequence counts as one", "Btn_Trigger_Nb_Profiles", 0, 0, 97152, 10, Capacity, 2000000, 0},
      {"negative limit stores 0", "Btn_Trigger_Nb_Profiles", 0, 1, Capacity + 1, 10, 50, 0, 1},
      {"sequences cut", "Btn_Trigger_Nb_Sequences", 0, 1, 48576, 1000000, 9, 1000000, 2},
      {"sequences under the limit", "Btn_Trigger_Nb_Sequences", 0, 1, 0, 1000, 30, 1000, 30},
      {"empty sequence keeps the count", "Btn_Trigger_Nb_Sequences", 0, 1, 0, 0, 70, 0, 70},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    // The two-bit field at bits 12 and 13 holds 1 for simultaneous and 2 for sequential; 0 is off.
    // Only the value 1 lifts the limit to the whole memory.
    Q.Trigger_Mode = c.Mpx_Trigger << 12;
    Affi_Ryn::Update_Button_Value();
    // The limit follows the mode stored, whatever the button shows.
    Get<TNv_Button_V1>("Btn_Trig_mpx_simultaneous").SetStatus(Btn_Off);
    Q.Trigger_Nb_Sequences = c.Sequences;
    Q.Pre_Trigger_Nb_Profiles = c.Pre;
    Q.Trigger_Nb_Profiles = c.Profiles;
    Enter(c.Button, c.Typed);
    EXPECT_EQ(Q.Trigger_Nb_Profiles, c.Expected_Profiles);
    EXPECT_EQ(Q.Trigger_Nb_Sequences, c.Expected_Sequences);
    EXPECT_EQ(Q.Pre_Trigger_Nb_Profiles, c.Pre);
  }
  // These two counts are cut silently, unlike the pre-trigger count, which brings up the memory
  // warning.
  EXPECT_TRUE(Questions.empty());
}

TEST_F(Trigger_Panel, The_Wait_After_The_Trigger_Is_Never_Negative) {
  for (const auto& [Typed, Kept] : std::vector<std::pair<int32_t, int32_t>>{{250, 250}, {-5, 0}, {0, 0}}) {
    Enter("Btn_Trigger_Wait", Typed);
    EXPECT_EQ(Q.Trigger_Wait_ms, Kept) << Typed;
  }
}

// ---- Enabling --------------------------------------------------------------------------------

TEST_F(Trigger_Panel, Enabling_Stops_The_Roll_Over_And_Frees_The_RynE_Trigger_Line) {
  struct Case {
    const char* Name;
    // Bit 17 tells which line carries the trigger. While it is clear, enabling clears bit 0; while
    // it is set, enabling clears bit 8. The output bit of the line not used stays, so the trigger
    // input is never driven by its own output.
    int32_t Model, IO_Before, IO_After;
  };
  const Case Cases[] = {
      {"RynE, trigger on sync 1: line 1 no output", Model_RynE, Bit(0) | Bit(8), Bit(8)},
      {"RynE, trigger on sync 2: line 2 no output", Model_RynE, Bit(17) | Bit(0) | Bit(8), Bit(17) | Bit(0)},
      {"older model: its IO word untouched", Model_RynC, Bit(0) | Bit(8), Bit(0) | Bit(8)},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    Q.Ryn_Model = c.Model;
    Q.RynE_IO_definition = c.IO_Before;
    // Bit 4 here and bit 5 in Mpx_Mode are there to show that enabling adds its own bits and
    // leaves the neighbours alone.
    Q.Trigger_Mode = Bit(4);
    Q.Mpx_Mode = Bit(5);
    Press_From("Btn_External_Trigger_Enabled", false);
    EXPECT_EQ(Q.Trigger_Mode, Bit(4) | Bit(1));
    EXPECT_EQ(Q.Mpx_Mode, Bit(5) | Bit(0));
    EXPECT_EQ(Q.RynE_IO_definition, c.IO_After);
    EXPECT_TRUE(On("Btn_External_Trigger_Enabled"));

    Press("Btn_External_Trigger_Enabled");  // off again: only the trigger bit goes
    EXPECT_EQ(Q.Trigger_Mode, Bit(4));
    // Switching the trigger off does not undo the side effects of switching it on: bit 0 of
    // Mpx_Mode stays set and the output bit stays cleared.
    EXPECT_EQ(Q.Mpx_Mode, Bit(5) | Bit(0));
    EXPECT_EQ(Q.RynE_IO_definition, c.IO_After);
    EXPECT_FALSE(On("Btn_External_Trigger_Enabled"));
  }
  EXPECT_TRUE(Questions.empty());
}

TEST_F(Trigger_Panel, Enabling_With_The_Simultaneous_Multiplexer_Makes_Whole_Rounds_Of_Channels) {
  struct Case {
    const char* Name;
    int32_t Channels, Profiles, Pre;
    // Counts are rounded down to a multiple of the channels: 1000 / 3 gives 333 rounds, so 999,
    // and 100 becomes 99. A profile count below one round is raised to one, 2 to 3, while a
    // pre-trigger count of 0 stays 0. With no channel counted there is nothing to divide by and
    // both counts are kept.
    int32_t Expected_Profiles, Expected_Pre;
    // A message is expected for each count that changed, the acquired profiles first and the
    // pre-trigger profiles second. The vectors are compared in order.
    std::vector<Question> Told;
  };
  const std::vector<Case> Cases = {
      {"3 channels",
       3,
       1000,
       100,
       999,
       99,
       {Updated("The number of acquired profiles 999"), Updated("The number of pre Trigger profiles 99")}},
      {"whole rounds already", 3, 999, 0, 999, 0, {}},
      {"fewer than a round: one round", 3, 2, 0, 3, 0, {Updated("The number of acquired profiles 3")}},
      {"no channel counted", 0, 1000, 100, 1000, 100, {}},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    Questions.clear();
    // Bits 1 and 30 together stand for the simultaneous multiplexer. Bit 1 alone, as set after the
    // loop, is the sequential one, for which no rounding takes place.
    Q.Mpx_Mode = Bit(1) | Bit(30);
    Q.Mpx_Nb_Used_Channels = c.Channels;
    Q.Trigger_Nb_Profiles = c.Profiles;
    Q.Pre_Trigger_Nb_Profiles = c.Pre;
    Press_From("Btn_External_Trigger_Enabled", false);
    EXPECT_EQ(Q.Trigger_Nb_Profiles, c.Expected_Profiles);
    EXPECT_EQ(Q.Pre_Trigger_Nb_Profiles, c.Expected_Pre);
    EXPECT_EQ(Questions, c.Told);
  }
  // The sequential multiplexer keeps the counts.
  Questions.clear();
  Q.Mpx_Mode = Bit(1);
  Q.Mpx_Nb_Used_Channels = 3;
  Q.Trigger_Nb_Profiles = 1000;
  Press_From("Btn_External_Trigger_Enabled", false);
  EXPECT_EQ(Q.Trigger_Nb_Profiles, 1000);
  EXPECT_TRUE(Questions.empty());
}

// ---- Mode buttons ----------------------------------------------------------------------------

TEST_F(Trigger_Panel, Level_Keep_All_And_Auto_Record_Set_Their_Bits) {
  struct Case {
    const char* Button;
    bool Was_On;
    // Before and After are whole words, so a handler that touches a bit other than its own fails.
    // The two level buttons share bit 2: Low sets it, High clears it.
    int32_t Before, After;
  };
  const Case Cases[] = {
      {"Btn_Trigger_BNC_Low", false, Bit(1), Bit(1) | Bit(2)},
      {"Btn_Trigger_BNC_High", false, Bit(1) | Bit(2), Bit(1)},
      // A level button pressed again stays the level chosen.
      {"Btn_Trigger_BNC_Low", true, Bit(2), Bit(2)},
      {"Btn_Trigger_Keep_All_Profiles", false, Bit(1), Bit(1) | Bit(4)},
      {"Btn_Trigger_Keep_All_Profiles", true, Bit(1) | Bit(4), Bit(1)},
      {"Btn_Trigger_Auto_Record", false, Bit(1), Bit(1) | Bit(5)},
      {"Btn_Trigger_Auto_Record", true, Bit(1) | Bit(5), Bit(1)},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(std::string(c.Button) + (c.Was_On ? " from On" : " from Off"));
    Q.Trigger_Mode = c.Before;
    Press_From(c.Button, c.Was_On);
    EXPECT_EQ(Q.Trigger_Mode, c.After);
  }
  // Auto record shows its settings and the panel grows under the pointer.
  Q.Trigger_Mode = 0;
  // Brings the panel in line with a mode of 0 before its height is measured; the comparison below
  // means something only if the automatic recording part is hidden at that moment.
  Affi_Ryn::Update_Button_Value();
  const int Small = Get("Pnl_Trigger").Height();
  Press_From("Btn_Trigger_Auto_Record", false);
  EXPECT_TRUE(Get("Pnl_Auto_Trigger").Visible());
  EXPECT_GT(Get("Pnl_Trigger").Height(), Small);
}

TEST_F(Trigger_Panel, Multiplexer_Mode_Buttons_Write_Bits_12_And_13) {
  const std::vector<std::pair<const char*, int32_t>> Cases = {
      {"Btn_Trig_mpx_sequential", 2}, {"Btn_Trig_mpx_simultaneous", 1}, {"Btn_Trig_mpx_off", 0}};
  for (const auto& [Button, Mode] : Cases) {
    SCOPED_TRACE(Button);
    // Both mode bits are set beforehand, so a handler that merely added its bit without clearing
    // the field would leave 3 there. Bits 1 and 15 lie outside the field and must survive.
    Q.Trigger_Mode = Bit(1) | Bit(12) | Bit(13) | Bit(15);
    Press_From(Button, false);
    EXPECT_EQ(Q.Trigger_Mode, Bit(1) | Bit(15) | (Mode << 12));
  }
}

// Bits 11, 14 and 15 stand for the waits between profiles, channels and sequences, and at most one
// is left set after a press. Pressing the active button again clears its bit, which gives the same
// word as Btn_Trig_Only_First.
TEST_F(Trigger_Panel, The_Waits_Between_Exclude_Each_Other) {
  struct Case {
    const char* Button;
    bool Was_On;
    int32_t Before, After;
  };
  // Bit 13 belongs to the multiplexer field and sits between the wait bits, so clearing the range
  // from 11 to 15 as a block would be caught.
  const int32_t Other = Bit(1) | Bit(13);  // bits outside the waits stay
  const Case Cases[] = {
      {"Btn_Trig_between_Profile", false, Other, Other | Bit(11)},
      {"Btn_Trig_between_Channel", false, Other | Bit(11), Other | Bit(14)},
      {"Btn_Trig_between_Channel", true, Other | Bit(14), Other},
      {"Btn_Trig_between_Sequence", false, Other | Bit(11) | Bit(14), Other | Bit(15)},
      {"Btn_Trig_between_Sequence", true, Other | Bit(15), Other},
      {"Btn_Trig_between_Profile", true, Other | Bit(11), Other},
      {"Btn_Trig_Only_First", false, Other | Bit(11) | Bit(14) | Bit(15), Other},
      {"Btn_Trig_Only_First", true, Other | Bit(15), Other},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(std::string(c.Button) + (c.Was_On ? " from On" : " from Off"));
    Q.Trigger_Mode = c.Before;
    Press_From(c.Button, c.Was_On);
    EXPECT_EQ(Q.Trigger_Mode, c.After);
  }
}

// Choosing a line moves bit 17 and clears that line's output bit, 8 for sync 2 and 0 for sync 1.
// The other line's output bit and the unrelated bit 3 are kept.
TEST_F(Trigger_Panel, Sync_Buttons_Choose_The_Trigger_Line) {
  struct Case {
    const char* Button;
    int32_t Before, After;
  };
  const Case Cases[] = {
      {"Btn_RynE_Trig_Sync2", Bit(0) | Bit(8) | Bit(3), Bit(0) | Bit(17) | Bit(3)},
      {"Btn_RynE_Trig_Sync1", Bit(0) | Bit(8) | Bit(17) | Bit(3), Bit(8) | Bit(3)},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Button);
    Q.RynE_IO_definition = c.Before;
    Press_From(c.Button, false);
    EXPECT_EQ(Q.RynE_IO_definition, c.After);
    EXPECT_TRUE(On(c.Button));
  }
}

TEST_F(Trigger_Panel, Text_Export_Options_Keep_The_Store_Panel_Twins_In_Step) {
  struct Case {
    const char* Button;
    const char* Twin;
    // The value is added to Record_Format as a flag: 1 becomes 3 or 5 and goes back to 1 on the
    // second press. The twin button on the store panel reads the same word, so it has to follow in
    // both directions.
    int32_t Value;
  };
  const Case Cases[] = {{"Btn_Trig_Ascii_Record_All", "Btn_Ascii_Record_All", 2},
                        {"Btn_Trig_Ascii_Record_Statistic", "Btn_Ascii_Record_Statistic", 4}};
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Button);
    Q.Record_Format = 1;
    Press_From(c.Button, false);
    EXPECT_EQ(Q.Record_Format, 1 | c.Value);
    EXPECT_TRUE(On(c.Twin));
    EXPECT_TRUE(On(c.Button));
    Press(c.Button);
    EXPECT_EQ(Q.Record_Format, 1);
    EXPECT_FALSE(On(c.Twin));
    EXPECT_FALSE(On(c.Button));
  }
}

// ---- Automatic stores ------------------------------------------------------------------------

TEST_F(Trigger_Panel, Browse_Takes_A_Directory_And_Refuses_One_Too_Long_For_Its_Field) {
  const std::string Old = Q.Last_Used_Directory;
  const std::string Chosen = Root() + "/Trig Runs";
  std::string Long = Root() + "/";
  // Pads the path to exactly 200 characters, above the 128 the field takes. The temporary root has
  // to be short enough for this subtraction, and for Chosen to stay within 128.
  Long.append(200 - Long.size(), 'd');
  // Both directories really exist, so the long one is refused for its length and not because the
  // chooser could not go there.
  fs::create_directories(Chosen);
  fs::create_directories(Long);
  ASSERT_EQ(Long.size(), 200U);

  EXPECT_FALSE(Browse(""));  // cancelled; directories only
  EXPECT_EQ(Q.Last_Used_Directory, Old);

  Browse(Long);
  EXPECT_EQ(Questions, std::vector<Question>{Too_Long});
  EXPECT_EQ(Q.Last_Used_Directory, Old);
  EXPECT_EQ(Get<gui::Label>("Lbl_Trigger_Root_Dir").Caption(), Old);

  Questions.clear();
  Browse(Chosen);
  EXPECT_TRUE(Questions.empty());
  EXPECT_EQ(Q.Last_Used_Directory, Chosen);
  EXPECT_EQ(Get<gui::Label>("Lbl_Trigger_Root_Dir").Caption(), Chosen);
}

TEST_F(Trigger_Panel, The_Root_Name_Is_Taken_Without_Extension_And_Never_Empty_Or_With_A_Directory) {
  struct Case {
    const char* Typed;
    const char* Kept;
  };
  // The rows depend on their order: each refused name must leave "Run_B" from the second row in
  // place. The extension is taken off before the check, so ".bdd" turns into an empty name and is
  // refused like one.
  const Case Cases[] = {{"Run_A.bdd", "Run_A"}, {"Run_B", "Run_B"}, {"", "Run_B"},
                        {"sub/Run", "Run_B"},   {"sub\\Run", "Run_B"}, {".bdd", "Run_B"}};
  for (const Case& c : Cases) {
    Type_Root(c.Typed);
    EXPECT_EQ(Q.Trigger_Root_FileName, c.Kept) << c.Typed;
  }
  // Typed, then a button of the panel pressed: the buttons take no focus, and
  // the name survives the refresh that rewrites the edit.
  Get<gui::Edit>("Edit_Trigger_Root_File_Name").Set_Text("Run_C.bdd");
  Press("Btn_Trigger_Keep_All_Profiles");
  EXPECT_EQ(Q.Trigger_Root_FileName, "Run_C");
  EXPECT_EQ(Get<gui::Edit>("Edit_Trigger_Root_File_Name").Text(), "Run_C");
}

// ---- Accept and Cancel through the Parameters menu's command ---------------------------------

TEST_F(Trigger_Panel, Accept_Copies_The_Comment_Root_Name_And_Counter_Start) {
  Get<gui::Memo>("Memo_Comments").Set_Text("old comment");
  // Differs from the start value entered below, so the final 7 proves that Accept copied the start
  // into the running counter.
  Q.Trigger_Record_Counter = 42;
  Q.Trigger_Mode = Bit(5) | Bit(11);
  Step([this] {
    EXPECT_TRUE(Get("Pnl_Trigger").Visible());
    EXPECT_EQ(Q.Execution_Code, Cmd_Trigger_Panel);
    Get<gui::Memo>("Trig_Memo_Comments").Set_Text("Pipe run\nsecond line");
    // Typed but the focus never left the edit: Accept reads it.
    Get<gui::Edit>("Edit_Trigger_Root_File_Name").Set_Text("Pipe_Run.BDD");
    Enter("Btn_Trigger_Extension_Counter", 7);
  });
  Step([this] { Press("Btn_Pnl_Trigger_Accept"); });
  EXPECT_EQ(Run_Trigger_Panel(), Exec_Reprogram);
  EXPECT_EQ(Get<gui::Memo>("Memo_Comments").Lines(), (std::vector<std::string>{"Pipe run", "second line"}));
  EXPECT_EQ(Q.Trigger_Root_FileName, "Pipe_Run");
  EXPECT_EQ(Q.Trigger_Record_Counter_Start, 7);
  EXPECT_EQ(Q.Trigger_Record_Counter, 7);
  // Exit_Panel tells how the panel was left: 1 after Accept, 2 after Cancel, and 0 while it is
  // still open.
  EXPECT_EQ(Q.Exit_Panel, 1);
  EXPECT_FALSE(On("Btn_Pnl_Trigger_Accept"));
  // The dispatcher's after-Accept: no multiplexer trigger mode, no wait per profile.
  EXPECT_EQ(Q.Trigger_Mode, Bit(5));
  EXPECT_TRUE(Questions.empty());
}

TEST_F(Trigger_Panel, Accept_Refuses_An_Unusable_Root_Name_While_Auto_Record_Is_On) {
  struct Case {
    const char* Typed;
    bool Auto_Record;
  };
  // The root name matters to Accept only while bit 5 asks for automatic stores; the last row has
  // the same empty name without it and closes at once.
  const Case Cases[] = {{"", true}, {"dir/Run", true}, {"dir\\Run", true}, {"", false}};
  for (const Case& c : Cases) {
    SCOPED_TRACE(std::string("\"") + c.Typed + (c.Auto_Record ? "\" auto record" : "\" no auto record"));
    Questions.clear();
    Scripted_Pump::Clear();
    Q.Trigger_Root_FileName = "Ryn_Data";
    Q.Trigger_Mode = c.Auto_Record ? Bit(5) : 0;
    // Start and counter differ on purpose: the counter still reads 9 after a refused Accept and
    // becomes 3 once the panel is accepted.
    Q.Trigger_Record_Counter_Start = 3;
    Q.Trigger_Record_Counter = 9;
    Step([this, c] {
      Get<gui::Edit>("Edit_Trigger_Root_File_Name").Set_Text(c.Typed);
      Press("Btn_Pnl_Trigger_Accept");
    });
    // The correcting step is queued just for the refused cases. In the other one the first press
    // closes the panel, and a further step would be left over and fail the Done check.
    if (c.Auto_Record) {
      Step([this] {
        // Still open, nothing taken; the user corrects the name.
        EXPECT_EQ(Q.Exit_Panel, 0);
        EXPECT_TRUE(Get("Pnl_Trigger").Visible());
        EXPECT_EQ(Panels::Open_Panel_Count(), 1);
        EXPECT_EQ(Q.Trigger_Record_Counter, 9);
        EXPECT_EQ(Questions, std::vector<Question>{Bad_Root});
        Type_Root("Fixed");
        Press("Btn_Pnl_Trigger_Accept");
      });
    }
    Run_Trigger_Panel();
    EXPECT_EQ(Q.Exit_Panel, 1);
    // An empty name accepted without automatic recording does not reach Q: the earlier name stays
    // stored.
    EXPECT_EQ(Q.Trigger_Root_FileName, c.Auto_Record ? "Fixed" : "Ryn_Data");
    EXPECT_EQ(Q.Trigger_Record_Counter, 3);
  }
}

// Cancel leaves the trigger as it was: a trigger left armed would record,
// and with automatic recording store a file, on the next pulse.
TEST_F(Trigger_Panel, Cancel_Gives_Back_Every_Trigger_Setting) {
  Q.Ryn_Model = Model_RynD;
  Q.Trigger_Nb_Profiles = 10;
  Q.Trigger_Nb_Sequences = 2;
  // These starting values all differ from the ones entered in the step, so a field that Cancel
  // forgot would show up in the checks below.
  Q.Trigger_Record_Counter_Start = -1;
  Q.Trigger_Wait_ms = 0;
  Affi_Ryn::Update_Button_Value();
  Step([this] {
    Press_From("Btn_External_Trigger_Enabled", false);
    Enter("Btn_Trigger_PreTrig", 10);
    Enter("Btn_Trigger_Nb_Profiles", 20);
    Press_From("Btn_Trigger_Auto_Record", false);
    Press_From("Btn_Trig_Ascii_Record_All", false);
    Enter("Btn_Trigger_Nb_Sequences", 5);
    Enter("Btn_Trigger_Extension_Counter", 12);
    Enter("Btn_Trigger_Wait", 30);
    Type_Root("Other");
    Get<gui::Memo>("Trig_Memo_Comments").Set_Text("typed, then cancelled");
    // Confirms that the entries reached Q while the panel was open. Without this the checks after
    // Cancel would also pass if the buttons had done nothing.
    EXPECT_EQ(Q.Trigger_Nb_Profiles, 20);
    EXPECT_TRUE(Bit_Words::Trigger_On(Q.Trigger_Mode));
  });
  Step([this] { Press("Btn_Pnl_Trigger_Cancel"); });
  // Cancel returns the same code as Accept, so a caller has to look at Exit_Panel to tell the two
  // apart.
  EXPECT_EQ(Run_Trigger_Panel(), Exec_Reprogram);
  EXPECT_EQ(Q.Exit_Panel, 2);
  EXPECT_FALSE(On("Btn_Pnl_Trigger_Cancel"));
  EXPECT_EQ(Q.Trigger_Mode, 0);  // not armed, no automatic recording
  EXPECT_EQ(Q.Mpx_Mode, 0);      // the roll-over as it was
  EXPECT_EQ(Q.Pre_Trigger_Nb_Profiles, 0);
  EXPECT_EQ(Q.Trigger_Nb_Profiles, 10);
  EXPECT_EQ(Q.Trigger_Nb_Sequences, 2);
  EXPECT_EQ(Q.Trigger_Record_Counter_Start, -1);
  EXPECT_EQ(Q.Trigger_Wait_ms, 0);
  EXPECT_EQ(Q.Trigger_Root_FileName, "Ryn_Data");
  EXPECT_EQ(Q.Record_Format, 1);
  EXPECT_EQ(Get<gui::Memo>("Trig_Memo_Comments").Text(), "");
  Affi_Ryn::Update_Button_Value();  // as the restart that follows does
  EXPECT_FALSE(On("Btn_External_Trigger_Enabled"));
  EXPECT_FALSE(On("Btn_Trigger_Auto_Record"));
  EXPECT_FALSE(On("Btn_Ascii_Record_All"));
}

TEST_F(Trigger_Panel, Shot_Of_The_Panel_With_Automatic_Recording) {
  Q.Trigger_Mode = Bit(1) | Bit(5);
  Q.Trigger_Nb_Profiles = 1000;
  Q.Pre_Trigger_Nb_Profiles = 200;
  Q.Trigger_Nb_Sequences = 3;
  Q.Record_Format = 1 | 4;
  Q.Trigger_Root_FileName = "Pipe_Run";
  Affi_Ryn::Update_Button_Value();  // as the restart that follows each change does
  Step([this] {
    Get<gui::Memo>("Trig_Memo_Comments").Set_Text("Triggered pipe flow");
    // The picture is taken inside the step because the panel is hidden again once the modal loop
    // ends. The test checks that a file path came back and compares no pixels.
    const std::string Path = Win.Shot("trigger_panel.png");
    EXPECT_FALSE(Path.empty());
    Press("Btn_Pnl_Trigger_Accept");
  });
  Run_Trigger_Panel();
}

}  // namespace
