// The Parameters menu, the default-parameters panel, the assisted-mode
// toggle and the assisted parameters panel on the main window, with the
// channel change that keeps or drops the edits of the channel left and swaps
// the open panel in place.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "support/upper/Scripted_Questions.h"
#include "engine/Bit_Words.h"
#include "engine/Commands.h"
#include "engine/Execute.h"
#include "engine/Info.h"
#include "engine/Parameter.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Channel_Change.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Pointer.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Locale.h"
#include "support/engine/Fake_Instrument.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/upper/Main_Window_Fixture.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Sliding_Bar_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace {

using gui::test::Scripted_Pump;

using upper_test::Question;

// Title, two lines of text, then the button labels. A scripted answer of 1 stands for the last
// label (Yes, Accept), 2 for the one before it (No, Cancel).
const Question Keep_Changes{"WARNING", "Some parameters have been changes", "Would you like to keep these changes?",
                            "No", "Yes"};
const Question Erase_Memory{"WARNING", "All data profils contained in the memory will be",
                            "erased if the changes are accpeted", "Cancel", "Accept"};
const Question Tgc_Back{"Warning", "The TGC is not in auto mode", "Do you want to return to auto mode?", "No", "Yes"};
const Question No_ZUZ{"Sorry", "The assisted is not available in ZUZ 2D/3D mode", "", "", "Continue"};
const Question No_Spectrum{"Sorry", "The assisted is not available if gate spectrum", "is selected", "", "Continue"};

// Unlike the edits of 1400 the tests enter, so a sound speed read back tells which channel it came
// from.
constexpr int32_t Channel_2_Sound_Speed = 1234;

// An edit first lives in the globals Q; the tests then ask whether it reached the channel's stored
// vector. Handlers are called directly, or from scripted steps inside the modal loop of
// Panels::Open_Panel. Questions and Answers refer into Asked, which has to be declared before
// them.
class Parameters_Test : public ::testing::Test {
 protected:
  upper_test::Main_Window Win;
  upper_test::Scripted_Questions Asked;
  std::vector<Question>& Questions = Asked.Questions;
  std::deque<int32_t>& Answers = Asked.Answers;

  void SetUp() override {
    Scripted_Pump::Clear();
    Panels::Set_Message_Pump(&Scripted_Pump::Pump);
    // Channel 1 assisted, channel 2 assisted too with its own sound speed.
    Parameter::Install_Parameter_Limits();
    Parameter::Read_Default_Parameters_Fct();
    Q.Assisted_Mode = true;
    Q.Current_Channel = 2;
    Q.Sound_Speed = Channel_2_Sound_Speed;
    Parameter::Compute_Para();
    Parameter::Write_Para_Fct_And_Tgc(2);
    // The globals still hold channel 2's values here. Without a fresh read of the defaults channel
    // 1 would be written with 1234 as well, and the two channels could not be told apart.
    Parameter::Read_Default_Parameters_Fct();
    Q.Assisted_Mode = true;
    Q.Current_Channel = 1;
    Parameter::Compute_Para();
    Parameter::Write_Para_Fct_And_Tgc(1);
    // The channel, filter and gain the panel is taken to have opened with. Accept compares with
    // them, and several tests press it without opening the panel.
    Q.Current_Channel_Saved = 1;
    Q.No_Flt_ispPAC_Saved = Q.No_Flt_ispPAC;
    Q.Gain_ispPAC_Saved = Q.Gain_ispPAC;
    Q.New_IspPAC_Filter = Q.New_IspPAC_Gain = false;
    Q.No_Block = 0;
    Q.Execution_Code = Cmd_None;
  }
  // Steps left over from a failed test hold references to its locals, so they are dropped before
  // another test can run them.
  void TearDown() override {
    Scripted_Pump::Clear();
    Panels::Set_Message_Pump(nullptr);
    Panels::Reset();
  }

  // Throws rather than asserts, since a function that returns a reference cannot use ASSERT and a
  // missing control must stop the test.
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
  // A value committed on a value button.
  void Enter(const std::string& Name, double Value) {
    auto& v = Get<TNv_Value_Button_V1>(Name);
    // The limits are opened wide first so that the value under test lies inside them, whatever
    // range the panel gave the button.
    v.SetBtn_Min(-1e9);
    v.SetBtn_Max(1e9);
    v.SetBtn_Value(Value);
    ASSERT_TRUE(v.OnNewValue) << Name;
    v.OnNewValue(&v);
  }
  // Any question comes up inside OnChange, so Answers must be filled before this call when the
  // channel left has edits.
  void Choose_Channel(int32_t Channel) {
    auto& c = Get<gui::Combo_Box>("Combo_Channel_Auto_Para");
    // Channels count from 1 and the list from 0: channel 2 is item 1.
    c.Set_Item_Index(Channel - 1);
    ASSERT_TRUE(c.OnChange);
    c.OnChange(&c);
  }
  // The step runs later, from the modal loop, so what it captures by reference has to live until
  // Open_Panel or Execute_Function returns.
  static void Step(std::function<void()> f) { Scripted_Pump::Add_Step(std::move(f)); }
  // What channel n's vector holds, through the globals (restored after).
  static int32_t Stored_Sound_Speed(int32_t n) {
    const int32_t channel = Q.Current_Channel;
    // Save and Recall keep the globals apart from the vector that Read loads. Using
    // Write_Para_Fct_And_Tgc here instead would store a pending edit, and the tests that expect it
    // dropped would see it as kept.
    Parameter::Save_Para_Fct_And_Tgc(channel);
    Parameter::Read_Para_Fct_And_Tgc(n);
    const int32_t s = Q.Sound_Speed;
    Parameter::Recall_Para_Fct_And_Tgc(channel);
    return s;
  }
};

// ---- Parameters menu and default-parameters panel ---------------------------------------

TEST_F(Parameters_Test, Menu_Buttons_Post_Their_Command_And_Go_Off) {
  const std::vector<std::pair<const char*, int32_t>> Buttons = {
      {"Btn_General_Parameters", Cmd_Parameter_Panel}, {"Btn_Force_Default_Para", Cmd_Default_Parameters},
      {"Btn_Save_Para", Cmd_Save_Settings},            {"Btn_Recall_Para", Cmd_Recall_Settings},
      {"Btn_Trigger_Parameters", Cmd_Trigger_Panel},   {"Btn_RynE_SYnc_Def", Cmd_Sync_Panel}};
  for (const auto& [name, code] : Buttons) {
    SCOPED_TRACE(name);
    // Cleared for each button, because a command is posted only when none is pending.
    Q.Execution_Code = Cmd_None;
    EXPECT_EQ(Press(name).Status(), Btn_Off);
    EXPECT_EQ(Q.Execution_Code, code);
  }
  // A pending command wins: with Cmd_Quit waiting the press posts nothing.
  Q.Execution_Code = Cmd_Quit;
  Press("Btn_General_Parameters");
  EXPECT_EQ(Q.Execution_Code, Cmd_Quit);
}

TEST_F(Parameters_Test, Default_Parameters_Panel) {
  auto& all = Get<TNv_Button_V1>("Btn_Default_Para_all");
  auto& ch = Get<TNv_Button_V1>("Btn_Default_Para_ch");
  Press("Btn_Default_Para_ch");
  EXPECT_EQ(ch.Status(), Btn_On);
  EXPECT_EQ(all.Status(), Btn_Off);
  Press("Btn_Default_Para_all");
  EXPECT_EQ(all.Status(), Btn_On);
  EXPECT_EQ(ch.Status(), Btn_Off);
  // A press on the button already chosen keeps it chosen.
  Press("Btn_Default_Para_all");
  EXPECT_EQ(all.Status(), Btn_On);

  EXPECT_EQ(Press("Btn_Default_Para_Accept").Status(), Btn_Off);
  // 1 is the result of Accept and 2 that of Cancel, the same values Open_Panel returns in the
  // tests below.
  EXPECT_EQ(Q.Exit_Panel, 1);
  EXPECT_EQ(Press("Btn_Default_Para_Cancel").Status(), Btn_Off);
  EXPECT_EQ(Q.Exit_Panel, 2);
}

// ---- Assisted-mode toggle ------------------------------------------------------------------

struct Toggle_Case {
  const char* Name;
  int32_t Mpx_Mode;
  int32_t Measured_Data;
  bool Assisted;
  // 2 is the automatic mode; the rows use 1 and 3 as other modes.
  int32_t Tgc_Mode;
  std::deque<int32_t> Answers;
  std::vector<Question> Asked;
  bool Assisted_After;
  int32_t Tgc_Mode_After;
  bool Applied;  // menu closed and Execution_Code 2
};

// A refusal changes neither the mode nor the TGC. The TGC question belongs to switching on only:
// the row that goes off with TGC mode 1 asks nothing. When it is asked, assisted mode comes on
// with either answer: from mode 3, No leaves 3 and Yes sets 2.
const Toggle_Case Toggle_Cases[] = {
    {"refused in ZUZ 2D/3D", Bit_Words::Set_Bit(0, Bit_Words::Mpx_ZUZ_MD_Bit), 1, false, 0, {}, {No_ZUZ}, false, 0,
     false},
    {"refused in gate spectrum", 0, Meas_Velocity_Spectrum, false, 0, {}, {No_Spectrum}, false, 0, false},
    {"on goes off", 0, 1, true, 1, {}, {}, false, 1, true},
    {"off with the TGC auto asks nothing", 0, 1, false, 2, {}, {}, true, 2, true},
    {"off with another TGC, No", 0, 1, false, 3, {2}, {Tgc_Back}, true, 3, true},
    {"off with another TGC, Yes", 0, 1, false, 3, {1}, {Tgc_Back}, true, 2, true},
};

void PrintTo(const Toggle_Case& c, std::ostream* os) { *os << c.Name; }

class Toggle_Table : public Parameters_Test, public ::testing::WithParamInterface<Toggle_Case> {};

TEST_P(Toggle_Table, Assisted_Mode_Toggle) {
  const Toggle_Case& c = GetParam();
  Q.Mpx_Mode = c.Mpx_Mode;
  Q.Measured_Data = c.Measured_Data;
  Q.Assisted_Mode = c.Assisted;
  Q.Tgc_Mode = c.Tgc_Mode;
  Answers = c.Answers;
  Q.Main_Initialize = false;
  Q.Flg_Menu.Btn_Name[2] = "Btn_Menu_Preferences";
  // The menu is really opened, so that NoMenu shows whether the handler closed it: 0 after an
  // applied toggle, still 2 after a refused one.
  Panels::Enter_Menu(2);
  ASSERT_EQ(Q.Flg_Menu.NoMenu, 2);
  const gui::Point o = Win.Window().Client_To_Screen({0, 0});
  gui::Pointer::Set_Position(o.X + 700, o.Y + 600);  // over the plots, away from the menu

  TNv_Button_V1& b = Press("Btn_Assisted_Mode");
  EXPECT_EQ(Questions, c.Asked);
  EXPECT_EQ(Q.Assisted_Mode, c.Assisted_After);
  EXPECT_EQ(Q.Tgc_Mode, c.Tgc_Mode_After);
  EXPECT_EQ(Q.Execution_Code, c.Applied ? Cmd_Restart : Cmd_None);
  EXPECT_EQ(Q.Flg_Menu.NoMenu, c.Applied ? 0 : 2);
  if (!c.Applied) EXPECT_EQ(b.Status(), Btn_Off);
  Panels::Close_All_Menu_Panels();
}

// GoogleTest accepts only letters, digits and underscores in a case name, and the names must
// differ. "refused in ZUZ 2D/3D" becomes refused_in_ZUZ_2D_3D; two names that differ only in
// punctuation would collide.
std::string Case_Name(const char* Name) {
  std::string n;
  // isalnum is undefined for a negative char, hence the cast.
  for (const char* p = Name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return n;
}

INSTANTIATE_TEST_SUITE_P(Cases, Toggle_Table, ::testing::ValuesIn(Toggle_Cases),
                         [](const auto& info) { return Case_Name(info.param.Name); });

// ---- Assisted panel's requests -------------------------------------------------------------

TEST_F(Parameters_Test, Requests_Are_Stored_And_Derived) {
  Enter("Btn_Depth", 120);
  EXPECT_EQ(Q.User_Depth, 120);
  // The velocity is kept in hundredths, rounded to the nearest: 123.456 gives 12345.6 and so
  // 12346, where truncation would give 12345.
  Enter("Btn_Velocity_2", 123.456);
  EXPECT_EQ(Q.User_Velocity, 12346);
  Enter("Btn_Sound_Speed_2", 1480);
  EXPECT_EQ(Q.Sound_Speed, 1480);
  Enter("Btn_Doppler_Angle_2", 70);
  EXPECT_EQ(Q.Doppler_Angle, 70);

  auto& bar = Get<TNv_Sliding_Bar_V1>("Bar_Range_Time_Quality");
  bar.SetCursor1_Position(730);
  ASSERT_TRUE(bar.On_Cursor1_Movement);
  bar.On_Cursor1_Movement(&bar);
  EXPECT_EQ(Q.Quality, 730);
  // The requests do not restart anything while the panel is open.
  EXPECT_EQ(Q.Execution_Code, Cmd_None);
}

// Resolution and gate count may both be automatic, but a press never leaves both manual: switching
// one off switches the other on. From resolution auto and gates manual, a press on the resolution
// button gives manual and auto.
TEST_F(Parameters_Test, The_Two_Auto_Buttons_Keep_One_Automatic) {
  struct Case {
    const char* Button;
    bool Res_Auto, Gates_Auto;  // before
    bool Res_Auto_After, Gates_Auto_After;
  };
  const Case Cases[] = {
      {"Btn_Resolution_Auto", true, false, false, true},  // off turns the other on
      {"Btn_Resolution_Auto", true, true, false, true},
      {"Btn_Resolution_Auto", false, true, true, true},  // on leaves the other
      {"Btn_Nb_Gates_Auto", false, true, true, false},
      {"Btn_Nb_Gates_Auto", true, false, true, true},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(testing::Message() << c.Button << " resolution auto " << c.Res_Auto << ", gates auto "
                                    << c.Gates_Auto);
    Q.Resolution_Auto = c.Res_Auto;
    Q.Nb_Gates_Auto = c.Gates_Auto;
    // The button has to show its flag before the press, since Press flips the status it finds.
    // With the flag true it goes from On to Off.
    const bool own = std::string(c.Button) == "Btn_Resolution_Auto" ? c.Res_Auto : c.Gates_Auto;
    Get<TNv_Button_V1>(c.Button).SetStatus(own ? Btn_On : Btn_Off);
    Press(c.Button);
    EXPECT_EQ(Q.Resolution_Auto, c.Res_Auto_After);
    EXPECT_EQ(Q.Nb_Gates_Auto, c.Gates_Auto_After);
  }
}

TEST_F(Parameters_Test, Free_Prf_And_Tgc_Back_To_Auto) {
  Q.Force_Prf = true;
  EXPECT_EQ(Press("Btn_Prf_Unlocked").Status(), Btn_Off);
  EXPECT_FALSE(Q.Force_Prf);
  Q.Tgc_Mode = 1;
  EXPECT_EQ(Press("Btn_Tgc_Fixe_Auto").Status(), Btn_Off);
  EXPECT_EQ(Q.Tgc_Mode, 2);
  EXPECT_EQ(Q.Execution_Code, Cmd_None);
}

// ---- Channel change ------------------------------------------------------------------------

struct Answer_Case {
  const char* Name;
  // With recorded blocks (3 in the rows) the question is Erase_Memory, without them Keep_Changes.
  int32_t No_Block;
  bool Edited;
  std::deque<int32_t> Answers;
  std::vector<Question> Asked;
  bool Kept;
};

const Answer_Case Answer_Cases[] = {
    {"no change asks nothing", 0, false, {}, {}, false},
    {"Yes keeps the edits", 0, true, {1}, {Keep_Changes}, true},
    {"No drops them", 0, true, {2}, {Keep_Changes}, false},
    {"Accept with recorded blocks keeps them", 3, true, {1}, {Erase_Memory}, true},
    {"Cancel with recorded blocks drops them", 3, true, {2}, {Erase_Memory}, false},
};

void PrintTo(const Answer_Case& c, std::ostream* os) { *os << c.Name; }

class Answer_Table : public Parameters_Test, public ::testing::WithParamInterface<Answer_Case> {};

TEST_P(Answer_Table, The_Channel_Left_Keeps_Or_Drops_Its_Edits) {
  const Answer_Case& c = GetParam();
  const int32_t stored = Q.Sound_Speed;
  Q.No_Block = c.No_Block;
  // The edit stays in the globals until the channel change decides about it; channel 1's vector
  // still holds the stored value.
  if (c.Edited) Enter("Btn_Sound_Speed_2", 1400);
  Answers = c.Answers;
  Choose_Channel(2);
  EXPECT_EQ(Questions, c.Asked);
  // The answer decides only about the edits: even Cancel goes on to channel 2.
  EXPECT_EQ(Q.Current_Channel, 2);
  EXPECT_EQ(Q.Sound_Speed, Channel_2_Sound_Speed);
  EXPECT_EQ(Stored_Sound_Speed(1), c.Kept ? 1400 : stored);
  EXPECT_EQ(Stored_Sound_Speed(2), Channel_2_Sound_Speed);
}

INSTANTIATE_TEST_SUITE_P(Cases, Answer_Table, ::testing::ValuesIn(Answer_Cases),
                         [](const auto& info) { return Case_Name(info.param.Name); });

// Channel 2 in manual mode: choosing it swaps the assisted panel for the
// manual one inside the same modal loop, whose Cancel then ends that loop
// back on channel 1 with its stored parameters.
TEST_F(Parameters_Test, A_Manual_Channel_Swaps_The_Panel_In_Place_And_Cancel_Returns) {
  Q.Current_Channel = 2;
  // Read before it is written back, so that only the mode changes: writing channel 1's globals
  // here would lose channel 2's own sound speed.
  Parameter::Read_Para_Fct_And_Tgc(2);
  Q.Assisted_Mode = false;
  Parameter::Write_Para_Fct_And_Tgc(2);
  Q.Current_Channel = 1;
  Parameter::Read_Para_Fct_And_Tgc(1);
  const int32_t stored = Q.Sound_Speed;

  gui::Control& Auto = Get("Pnl_Auto_Parameters");
  gui::Control& Manual = Get("Pnl_Manual_Parameters");
  int32_t passes_after_swap = 0;
  Step([&] { Enter("Btn_Sound_Speed_2", 1400); });
  Step([&] {
    Answers = {2};  // the edit is dropped
    Choose_Channel(2);
  });
  // Looked at in a step after the choice, while the loop still runs: the manual panel has replaced
  // the assisted one instead of opening over it, and Exit_Panel 0 shows that no result was given.
  Step([&] {
    EXPECT_EQ(Panels::Open_Panel_Count(), 1);
    EXPECT_EQ(Panels::Open_Panel_At(1), &Manual);
    EXPECT_TRUE(Manual.Visible());
    EXPECT_FALSE(Auto.Visible());
    EXPECT_EQ(Panels::Panel_In_Which_Mouse_Is_Forced(), &Manual);
    EXPECT_EQ(Q.Exit_Panel, 0);
    ++passes_after_swap;
  });
  Step([] { Channel_Change::Cancel(); });  // the manual panel's Cancel
  // Blocks until the loop ends. The result is 2 although the Cancel came from a panel other than
  // the one opened here.
  EXPECT_EQ(Panels::Open_Panel(&Auto), 2);
  EXPECT_TRUE(Scripted_Pump::Done());
  // Without this count a loop that ended early could skip the checks unnoticed.
  EXPECT_EQ(passes_after_swap, 1);
  EXPECT_EQ(Panels::Open_Panel_Count(), 0);
  EXPECT_FALSE(Manual.Visible());
  EXPECT_EQ(Q.Current_Channel, 1);
  EXPECT_TRUE(Q.Assisted_Mode);
  EXPECT_EQ(Q.Sound_Speed, stored);
}

// Channel 2 is assisted from SetUp and nothing was edited, so no question comes up and no panel is
// swapped.
TEST_F(Parameters_Test, Back_On_An_Assisted_Channel_The_Assisted_Panel_Stays) {
  gui::Control& Auto = Get("Pnl_Auto_Parameters");
  Step([&] { Choose_Channel(2); });
  Step([&] {
    EXPECT_EQ(Panels::Open_Panel_At(1), &Auto);
    EXPECT_FALSE(Get("Pnl_Manual_Parameters").Visible());
  });
  Step([&] { Press("Btn_Pnl_Auto_Parameters_Cancel"); });
  EXPECT_EQ(Panels::Open_Panel(&Auto), 2);
  EXPECT_EQ(Q.Current_Channel, 1);
  EXPECT_EQ(Get<TNv_Button_V1>("Btn_Pnl_Auto_Parameters_Cancel").Status(), Btn_Off);
}

struct Accept_Case {
  const char* Name;
  int32_t No_Block;
  bool Change_Channel;
  bool Stored;  // the edit reaches the vector of the channel accepted
};

// With blocks recorded and the channel unchanged, Accept leaves the vector as it was; after a
// change to channel 2 the edit is stored even with 3 blocks.
const Accept_Case Accept_Cases[] = {
    {"nothing recorded, same channel", 0, false, true},
    {"nothing recorded, other channel", 0, true, true},
    {"recorded blocks, same channel", 3, false, false},
    {"recorded blocks, other channel", 3, true, true},
};

void PrintTo(const Accept_Case& c, std::ostream* os) { *os << c.Name; }

class Accept_Table : public Parameters_Test, public ::testing::WithParamInterface<Accept_Case> {};

TEST_P(Accept_Table, Accept_Stores_The_Edits) {
  const Accept_Case& c = GetParam();
  Q.No_Block = c.No_Block;
  const int32_t channel = c.Change_Channel ? 2 : 1;
  if (c.Change_Channel) Choose_Channel(2);
  // Taken after the channel change, so it is the value of the channel accepted, 1234 for channel
  // 2.
  const int32_t stored = Q.Sound_Speed;
  Enter("Btn_Sound_Speed_2", 1400);
  EXPECT_EQ(Press("Btn_Pnl_Auto_Parameters_Accept").Status(), Btn_Off);
  EXPECT_EQ(Q.Exit_Panel, 1);
  EXPECT_EQ(Q.Current_Channel, channel);
  EXPECT_EQ(Stored_Sound_Speed(channel), c.Stored ? 1400 : stored);
}

INSTANTIATE_TEST_SUITE_P(Cases, Accept_Table, ::testing::ValuesIn(Accept_Cases),
                         [](const auto& info) { return Case_Name(info.param.Name); });

// A channel whose analog filter or gain differs from the one the panel
// opened with marks it for reloading, unless data is recorded.
// The manual panel's channel choice is the same change, the other way: an
// assisted channel brings the assisted panel in place, in the same loop.
TEST_F(Parameters_Test, From_The_Manual_Panel_An_Assisted_Channel_Brings_The_Assisted_Panel) {
  Q.Current_Channel = 1;
  Parameter::Read_Para_Fct_And_Tgc(1);
  Q.Assisted_Mode = false;
  Parameter::Write_Para_Fct_And_Tgc(1);
  Q.Current_Channel_Saved = 1;

  gui::Control& Auto = Get("Pnl_Auto_Parameters");
  gui::Control& Manual = Get("Pnl_Manual_Parameters");
  Step([&] {
    auto& c = Get<gui::Combo_Box>("Combo_Channel_Manual_Para");
    c.Set_Item_Index(1);
    ASSERT_TRUE(c.OnChange);
    c.OnChange(&c);
  });
  Step([&] {
    EXPECT_EQ(Panels::Open_Panel_Count(), 1);
    EXPECT_EQ(Panels::Open_Panel_At(1), &Auto);
    EXPECT_FALSE(Manual.Visible());
    EXPECT_EQ(Q.Current_Channel, 2);
    EXPECT_TRUE(Q.Assisted_Mode);
  });
  // The loop was opened for the manual panel, yet the assisted panel's Accept ends it with 1;
  // unlike Cancel it stays on channel 2.
  Step([&] { Press("Btn_Pnl_Auto_Parameters_Accept"); });
  EXPECT_EQ(Panels::Open_Panel(&Manual), 1);
  EXPECT_TRUE(Scripted_Pump::Done());
  EXPECT_EQ(Panels::Open_Panel_Count(), 0);
  EXPECT_EQ(Q.Current_Channel, 2);
}

// The manual panel's own Accept and Cancel close it as the assisted panel's do.
TEST_F(Parameters_Test, The_Manual_Panel_Closes_With_Its_Own_Buttons) {
  Q.Assisted_Mode = false;
  gui::Control& Manual = Get("Pnl_Manual_Parameters");
  for (const auto& [Button, Result] : {std::pair{"Btn_Pnl_Manual_Parameters_Accept", 1},
                                       std::pair{"Btn_Pnl_Manual_Parameters_Cancel", 2}}) {
    Step([&, B = std::string(Button)] { EXPECT_EQ(Press(B).Status(), Btn_Off); });
    EXPECT_EQ(Panels::Open_Panel(&Manual), Result) << Button;
    EXPECT_TRUE(Scripted_Pump::Done());
  }
}

TEST_F(Parameters_Test, Accept_Marks_The_Programmable_Filter_For_Reloading) {
  struct Case {
    int32_t No_Block;
    int32_t Filter, Gain;
    bool New_Filter, New_Gain;
  };
  const int32_t f = Q.No_Flt_ispPAC_Saved;
  const int32_t g = Q.Gain_ispPAC_Saved;
  // Each mark follows its own value: f + 1 marks the filter, g + 1 the gain. One block still lets
  // the mark through, three blocks hold back both.
  const Case Cases[] = {
      {0, f, g, false, false},
      {0, f + 1, g, true, false},
      {1, f, g + 1, false, true},
      {3, f + 1, g + 1, false, false},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(testing::Message() << c.No_Block << " " << c.Filter << " " << c.Gain);
    Q.No_Block = c.No_Block;
    Q.No_Flt_ispPAC = c.Filter;
    Q.Gain_ispPAC = static_cast<uint8_t>(c.Gain);
    // Cleared for each row, or a mark from the row before would pass for this one's.
    Q.New_IspPAC_Filter = Q.New_IspPAC_Gain = false;
    Press("Btn_Pnl_Auto_Parameters_Accept");
    EXPECT_EQ(Q.New_IspPAC_Filter, c.New_Filter);
    EXPECT_EQ(Q.New_IspPAC_Gain, c.New_Gain);
  }
}

// The parameter command around the panel: edits kept at a channel change
// while data is recorded ("Accept", the memory will be erased) reprogram the
// instrument even after Cancel; a change and back without edits keeps the
// recorded blocks, the acquisition standing paused over them (the DSP
// program restarted in the block would write over it).
TEST_F(Parameters_Test, Command_16_Restarts_After_Edits_Kept_At_A_Channel_Change) {
  struct Case {
    const char* Name;
    bool Edit;
    std::vector<int32_t> Chain;
  };
  const Case Cases[] = {{"edits kept", true, {Cmd_Parameter_Panel, Cmd_Restart}},
                        {"nothing edited", false, {Cmd_Parameter_Panel, Cmd_Resume_After_Pause, Cmd_Resume}}};
  quor_test::Fake_Instrument Link;  // the resumed or restarted acquisition
  std::vector<int32_t> Chain;
  // The observer writes into a local, so it has to be taken off again before the test returns.
  Execute::Set_Command_Observer([&Chain](int32_t Code) { Chain.push_back(Code); });
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    Scripted_Pump::Clear();
    Questions.clear();
    Q.No_Block = 3;
    Q.Current_Channel = 1;
    // Reloaded in each round: the first round leaves 1400 stored in channel 1, which is then the
    // unedited value of the second.
    Parameter::Read_Para_Fct_And_Tgc(1);
    const int32_t stored = Q.Sound_Speed;
    if (c.Edit) Step([&] { Enter("Btn_Sound_Speed_2", 1400); });
    Step([&] {
      // Used only when a question comes up; without an edit the answer is left over.
      Answers = {1};
      Choose_Channel(2);
    });
    Step([&] { Press("Btn_Pnl_Auto_Parameters_Cancel"); });
    Chain.clear();
    Q.Execution_Code = Cmd_Parameter_Panel;
    // Opens the panel and follows the commands posted from it, so the steps run inside this call.
    // With the edit kept, Cancel returns to channel 1 but the restart still follows.
    Execute::Execute_Function();
    EXPECT_TRUE(Scripted_Pump::Done());
    EXPECT_EQ(Chain, c.Chain);
    EXPECT_EQ(Q.Current_Channel, 1);
    EXPECT_EQ(Q.Sound_Speed, c.Edit ? 1400 : stored);
    EXPECT_EQ(Questions, c.Edit ? std::vector<Question>{Erase_Memory} : std::vector<Question>{});
  }
  Execute::Set_Command_Observer(nullptr);
}

// ---- Screenshot ----------------------------------------------------------------------------

// The assisted panel with the PRF fixed by the artefact search and a custom
// TGC (both offer their way back); look at it after a change of the panel.
TEST_F(Parameters_Test, Shot_Of_The_Assisted_Panel) {
  // Fixed so that the picture does not depend on the machine's locale; it is given back before the
  // first ASSERT, which could leave the test early.
  os::Set_Decimal_Separator('.');
  Q.Main_Initialize = false;
  Q.Ryn_Model = 5300;
  Affi_Ryn::Attach_Cursor_Controls();
  Q.Force_Prf = true;
  Q.Tgc_Mode = 3;
  Q.Resolution_Auto = true;
  Q.Nb_Gates_Auto = false;
  Parameter::Compute_Para();
  Affi_Ryn::Update_Button_Value();
  gui::Control& P = Get("Pnl_Auto_Parameters");
  P.Show();
  P.Bring_To_Front();
  Win.Window().Set_Focus();
  const std::string Path = Win.Shot("assisted_parameters.png");
  os::Use_Locale_Decimal_Separator();
  ASSERT_FALSE(Path.empty());
  const gui::test::Picture Shot = gui::test::Picture::Load(Path);
  ASSERT_TRUE(P.Showing());
  EXPECT_GT(Shot.Count_Other(gui::test::Area_In(P, Win.Window()), 7358528), 300);
  // Positions are relative to the panel, so a visible child must start at 0 or more and its Left
  // plus Width must not pass the panel's width; the same holds downwards. Hidden ones may lie
  // anywhere.
  for (const gui::Control* c : P.Children()) {
    if (!c->Visible()) continue;
    EXPECT_GE(c->Left(), 0) << c->Name();
    EXPECT_GE(c->Top(), 0) << c->Name();
    EXPECT_LE(c->Left() + c->Width(), P.Width()) << c->Name();
    EXPECT_LE(c->Top() + c->Height(), P.Height()) << c->Name();
  }
}

}  // namespace
