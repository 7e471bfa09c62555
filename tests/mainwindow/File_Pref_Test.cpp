// The File menu's comparison entry and the Preferences menu's two panels on
// the offscreen main window: the options (display bits and which of them
// refresh, the steps, the colour choices) and the record options (the
// directories as given, too long ones refused, the closing rule with its
// missing-directory questions and the rewrite of the ten stored settings),
// each panel run by its menu entry through the real modal loop.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/upper/Guarded_Pump.h"
#include "support/upper/Scripted_Questions.h"
#include "engine/Commands.h"
#include "engine/Info.h"
#include "engine/Quor_Cfg.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Application.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Locale.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/os/Temp_Dir.h"
#include "support/upper/Main_Window_Fixture.h"
#include "widgets/Nv_Browse_V1.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace {

namespace fs = std::filesystem;
using gui::test::Scripted_Pump;

// Background colour the screenshot test counts against: a pixel of the panel's area in another
// colour is taken as something drawn on the panel.
constexpr int32_t Panel_Colour = 7358528;

using upper_test::Question;

// The five texts are compared as a whole with what was asked. In the scripted answers 1 picks the
// last text and 2 the one before it, so here 1 is Yes and 2 is No.
const Question Create_Dir{"Warning", "The selected directory does not exists", "Do you want to create it?", "No",
                          "Yes"};
const Question Dir_Created{"", "The selected directory has been created", "", "", "Continue"};
const Question Dir_Not_Created{"Error", "Unable to create the new directory", "", "", "Continue"};
// Raised from two places, the closing rule of the record options and the browse buttons, which
// share the limit of 128 bytes.
const Question Too_Long{"Warning", "The directory name is too long", "Please choose a shorter path", "", "Continue"};

// Fixture for both panels. Q and Panels are global and outlive a test, so SetUp sets the values
// the tests start from and TearDown takes the pump and the handlers away again. A press that opens
// a panel returns only when the panel has closed, so the script has to be queued before that
// press.
class File_Pref : public ::testing::Test {
 protected:
  upper_test::Main_Window Win;
  quor_test::Temp_Dir Dir;
  upper_test::Scripted_Questions Asked;
  // Aliases into Asked; they stay below it because members are initialised in the order they are
  // declared.
  std::vector<Question>& Questions = Asked.Questions;
  std::deque<int32_t>& Answers = Asked.Answers;

  void SetUp() override {
    // Fixed so that the results do not depend on the locale of the machine; TearDown gives the
    // locale its say back.
    os::Set_Decimal_Separator('.');
    Q.Main_Initialize = false;
    Q.Ryn_Model = Model_RynE;
    Q.Execution_Code = Cmd_None;
    Scripted_Pump::Clear();
    upper_test::Reset_Guarded_Pump();
    // In place before any panel opens: the modal loop runs on this pump, and the queued steps run
    // from it.
    Panels::Set_Message_Pump(&upper_test::Guarded_Pump);
    // A marker no test types as a directory, so the closing test can tell a rewritten setting from
    // an untouched one.
    for (TPara_Setting& s : Q.Quor_Cfg.All_Para_Fct) String_To_Short_String("/old/setting", s.Last_Used_Directory);
    // Neither this directory nor the Usf one is created here. Accepting the record options with
    // this one unchanged would raise the missing-directory question, so the tests type another
    // directory first.
    Q.Last_Used_Directory = Root() + "/Old";
    Q.Usf_Directory = Root() + "/Usf";
    // Carries the values just set into the controls, which still show those of the window's
    // creation.
    Affi_Ryn::Update_Button_Value();
  }
  void TearDown() override {
    Scripted_Pump::Clear();
    Panels::Set_Message_Pump(nullptr);
    Panels::Reset();
    // The handlers installed by the tests capture locals of the test body by reference, so none
    // may stay installed once that body has returned.
    gui::Set_Color_Dialog_Handler(nullptr);
    gui::Application::Instance().Set_Idle_Handler({});
    os::Use_Locale_Decimal_Separator();
  }

  // Drops the last character of the path, its closing separator, so that callers can append
  // "/Name" without doubling it.
  std::string Root() const { return Dir.Path().substr(0, Dir.Path().size() - 1); }

  // Name must belong to a control of type T in the window; the failure message gives the name that
  // was not found.
  template <class T>
  T& Find(const std::string& Name) {
    T* c = Win.Find<T>(Name);
    EXPECT_NE(c, nullptr) << Name;
    return *c;
  }
  bool Visible(const std::string& Name) { return Find<gui::Control>(Name).Visible(); }
  // Only queues the step; it runs later, inside the modal loop. Whatever it captures by reference
  // must live until the press that opens the panel has returned.
  static void Step(std::function<void()> f) { Scripted_Pump::Add_Step(std::move(f)); }

  // A press of the user: the button flips, then its handler runs.
  void Press_Now(const std::string& Name) {
    auto& b = Find<TNv_Button_V1>(Name);
    b.SetStatus(b.Status() == Btn_Off ? Btn_On : Btn_Off);
    b.Change_State();
  }
  // The queued form of Press_Now. Name is copied into the step because the argument is gone by the
  // time the step runs.
  void Press(const std::string& Name) {
    Step([this, Name] { Press_Now(Name); });
  }
  void Type(const std::string& Edit, const std::string& Text) {
    Step([this, Edit, Text] { Find<gui::Edit>(Edit).Set_Text(Text); });
  }
  // A value committed in a value button.
  void Enter_Value(const std::string& Name, double Value) {
    auto& b = Find<TNv_Value_Button_V1>(Name);
    if (Value < b.Min()) b.SetBtn_Min(Value);  // what the button would refuse, to reach the handler
    b.SetBtn_Value(Value);
    // A failed assertion leaves this helper only, and the calling test goes on.
    ASSERT_TRUE(b.OnNewValue) << Name;
    b.OnNewValue(&b);
  }

  // The refresh leaves its in-progress flag set while the start-up runs; it
  // tells whether a handler refreshed.
  template <class F>
  bool Refreshes(F&& Action) {
    // The in-progress flag is cleared before the action, so finding it set afterwards means the
    // action itself refreshed. Both flags then go back to false, the state SetUp gives, or later
    // refreshes in the same test would still count as part of the start-up.
    Q.Main_Initialize = true;
    Q.Initialize_In_Progress = false;
    Action();
    const bool Ran = Q.Initialize_In_Progress;
    Q.Main_Initialize = false;
    Q.Initialize_In_Progress = false;
    return Ran;
  }

  // The directory chooser of a browse button: the user goes to Target and
  // accepts (an empty Target cancels). Returns whether the file list was shown.
  bool Browse(const std::string& Button, const std::string& Target) { return Win.Browse_To(Button, Target); }

  // A directory path of exactly Bytes bytes under the test's directory.
  std::string Path_Of_Bytes(std::size_t Bytes) {
    // Pads one last path component up to the length: with a root of 20 bytes, the separator and
    // 107 letters make 128. The root has to be shorter than Bytes, as nothing is ever cut off.
    std::string p = Root() + "/";
    while (p.size() < Bytes) p += 'd';
    return p;
  }
};

// ---- File menu -----------------------------------------------------------------------------

TEST_F(File_Pref, The_Compare_Entry_Posts_11_But_Never_Over_A_Quit) {
  Press_Now("Btn_CompPro");
  EXPECT_EQ(Q.Execution_Code, Cmd_Compare);
  EXPECT_EQ(Find<TNv_Button_V1>("Btn_CompPro").Status(), Btn_Off);
  // There is one slot for the posted command, so a second post would replace the first; a pending
  // quit has to survive it.
  Q.Execution_Code = Cmd_Quit;
  Press_Now("Btn_CompPro");
  EXPECT_EQ(Q.Execution_Code, Cmd_Quit);
}

// ---- Options panel -------------------------------------------------------------------------

TEST_F(File_Pref, Options_Runs_Its_Panel_From_Curve_1_And_Then_Posts_A_Restart) {
  // Moved away from the first entry so that the reset on opening shows: entry 0 stands for curve
  // 1, whose colour the button must then take.
  Find<gui::Combo_Box>("Combo_CurveColor").Set_Item_Index(6);
  Q.Color_Channel[1] = 0x00FF00;
  Step([this] {
    EXPECT_TRUE(Visible("Pnl_Options_Preferences"));
    EXPECT_EQ(Panels::Open_Panel_At(1), &Find<gui::Control>("Pnl_Options_Preferences"));
    EXPECT_EQ(Find<gui::Combo_Box>("Combo_CurveColor").Item_Index(), 0);
    EXPECT_EQ(Find<TNv_Button_V1>("Btn_CurveColor").Color_Button_Off(), 0x00FF00);
    EXPECT_EQ(Find<TNv_Button_V1>("Btn_Options").Status(), Btn_Off);
    EXPECT_EQ(Q.Execution_Code, Cmd_None);  // nothing posted while it is open
  });
  Press("Btn_Pnl_Options_Pref_Accept");
  Press_Now("Btn_Options");
  EXPECT_TRUE(Scripted_Pump::Done());
  EXPECT_FALSE(Visible("Pnl_Options_Preferences"));
  EXPECT_EQ(Panels::Open_Panel_Count(), 0);
  // Accepting leaves 1 here; the value is 0 as long as the panel stays open.
  EXPECT_EQ(Q.Exit_Panel, 1);
  EXPECT_EQ(Find<TNv_Button_V1>("Btn_Pnl_Options_Pref_Accept").Status(), Btn_Off);
  EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
}

TEST_F(File_Pref, The_Display_Bits_Follow_Their_Buttons_And_Only_Bits_1_And_2_Refresh) {
  struct Case {
    const char* Button;
    int Bit;
    bool Refreshes;
  };
  const Case Cases[] = {{"Btn_Never_Warn_Remove", 0, false},
                        {"Btn_Show_Flt_PRF_Pnl", 1, true},
                        {"Btn_Show_Fast_Access_Para_Pnl", 2, true}};
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Button);
    Q.Display_Info_Byte = 0x70;  // bits the buttons do not own
    // From Off, the first press switches on and the second off. For bit 1 the byte goes from 0x70
    // to 0x72 and back, which also shows that the other bits are left alone.
    Find<TNv_Button_V1>(c.Button).SetStatus(Btn_Off);
    EXPECT_EQ(Refreshes([&] { Press_Now(c.Button); }), c.Refreshes);
    EXPECT_EQ(Q.Display_Info_Byte, 0x70 | (1 << c.Bit));
    Press_Now(c.Button);
    EXPECT_EQ(Q.Display_Info_Byte, 0x70);
  }
  // The refresh acts on what the bit shows: the floating PRF panel.
  Q.Display_Info_Byte = 0;
  // Pressed outside Refreshes, with the start-up flag off, so the refresh has its normal effect on
  // the window.
  Press_Now("Btn_Show_Flt_PRF_Pnl");
  EXPECT_TRUE(Visible("Pnl_Flt_PRF"));
  EXPECT_TRUE(Visible("Btn_Adapt_PRF_Step"));
}

TEST_F(File_Pref, The_Period_And_Steps_Take_Their_Value_And_Only_The_USB_Period_Refreshes) {
  struct Case {
    const char* Button;
    int32_t* Global;
    double Entered;
    int32_t Stored;
    bool Refreshes;
  };
  const Case Cases[] = {{"Btn_RynE_Interog_Periode", &Q.Interog_Periode_ms, 120, 120, true},
                        {"Btn_Adapt_PRF_Step", &Q.Adapt_PRF_Step, 25, 25, false},
                        {"Btn_Adapt_PRF_Step", &Q.Adapt_PRF_Step, 0, 1, false},  // a step of 0 us would stick
                        {"Btn_Freq_Emi_Incr", &Q.Freq_Emi_Incr, 250, 250, false}};
  // The order of the cases matters for the PRF step: 25 is stored first, so the 1 expected after
  // entering 0 can be neither a value left from before nor the 0 itself.
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Button);
    EXPECT_EQ(Refreshes([&] { Enter_Value(c.Button, c.Entered); }), c.Refreshes);
    EXPECT_EQ(*c.Global, c.Stored);
  }
  const auto& Step_Button = Find<TNv_Value_Button_V1>("Btn_Adapt_PRF_Step");
  EXPECT_EQ(Step_Button.Caption(), "PRF step increment [us]");
}

TEST_F(File_Pref, Colours_Chosen_Are_Stored_And_Cancelled_Ones_Kept_Both_Refreshed) {
  // Each opening of the dialog takes one entry from the front, so there must be one for every
  // press.
  std::deque<gui::TColor> Choices;  // -1: the user cancels
  std::vector<gui::TColor> Opened_On;
  gui::Set_Color_Dialog_Handler([&](gui::TColor& c) {
    // Noted before the choice overwrites it: this is the colour the dialog was opened on.
    Opened_On.push_back(c);
    const gui::TColor r = Choices.front();
    Choices.pop_front();
    if (r < 0) return false;
    c = r;
    return true;
  });
  struct Case {
    const char* Button;
    int32_t* Global;
  };
  const Case Cases[] = {{"Btn_BackgroundColor", &Q.Profil_Plot_Color_Ground},
                        {"Btn_AxeColor", &Q.Profil_Plot_Color_Axe},
                        {"Btn_TextColor", &Q.Profil_Plot_Color_Text}};
  gui::TColor Next = 0x102030;
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Button);
    *c.Global = 0x0000FF;
    // The first press chooses Next and the second cancels, so the second must leave the stored
    // colour as the first set it.
    Choices = {Next, -1};
    EXPECT_TRUE(Refreshes([&] { Press_Now(c.Button); }));
    EXPECT_EQ(*c.Global, Next);
    EXPECT_EQ(Find<TNv_Button_V1>(c.Button).Status(), Btn_Off);
    EXPECT_TRUE(Refreshes([&] { Press_Now(c.Button); }));
    EXPECT_EQ(*c.Global, Next);
    Affi_Ryn::Update_Button_Value();
    EXPECT_EQ(Find<TNv_Button_V1>(c.Button).Color_Button_Off(), Next);
    // A different colour for each button (0x102030, 0x112131, 0x122232), so that the openings
    // below can be told apart.
    Next += 0x010101;
  }
  // The dialog opens on the colour it showed last, whichever button opened it.
  ASSERT_EQ(Opened_On.size(), 6u);
  // Each button opens the dialog twice, so the openings 0 and 1 belong to the first button, 2 and
  // 3 to the second, 4 and 5 to the third. Opening 2 still shows the first button's 0x102030, and
  // opening 4 the second's 0x112131. Opening 0 is not checked, since it depends on what was shown
  // before this test.
  EXPECT_EQ(Opened_On[1], 0x102030);
  EXPECT_EQ(Opened_On[2], 0x102030);
  EXPECT_EQ(Opened_On[4], 0x112131);
  EXPECT_EQ(Opened_On[5], 0x122232);
}

TEST_F(File_Pref, A_Curve_Colour_Goes_To_The_Chosen_Curve_And_Its_Button) {
  // Each curve gets its own colour, so a write to the wrong curve shows up.
  for (int k = 1; k <= 10; ++k) Q.Color_Channel[k] = 0x10 * k;
  auto& Combo = Find<gui::Combo_Box>("Combo_CurveColor");
  auto& Button = Find<TNv_Button_V1>("Btn_CurveColor");
  // Entries count from 0 and curves from 1: entry 3 is curve 4, whose colour is 0x40.
  Combo.Set_Item_Index(3);
  ASSERT_TRUE(Combo.OnChange);
  Combo.OnChange(&Combo);
  EXPECT_EQ(Button.Color_Button_Off(), 0x40);

  bool Confirm = true;
  gui::Set_Color_Dialog_Handler([&](gui::TColor& c) {
    // The colour is changed even when the dialog is cancelled, so the code under test has to go by
    // the returned value and not by the colour it gets back.
    c = 0xABCDEF;
    return Confirm;
  });
  Confirm = false;
  EXPECT_TRUE(Refreshes([&] { Press_Now("Btn_CurveColor"); }));
  EXPECT_EQ(Q.Color_Channel[4], 0x40);
  EXPECT_EQ(Button.Color_Button_Off(), 0x40);
  Confirm = true;
  Press_Now("Btn_CurveColor");
  EXPECT_EQ(Q.Color_Channel[4], 0xABCDEF);
  EXPECT_EQ(Button.Color_Button_Off(), 0xABCDEF);
  EXPECT_EQ(Button.Status(), Btn_Off);
  // The curves next to number 4 catch an index off by one, and 1 and 10 cover the ends of the
  // range.
  for (int k : {1, 3, 5, 10}) EXPECT_EQ(Q.Color_Channel[k], 0x10 * k) << k;
}

TEST_F(File_Pref, The_Colour_Dialog_Frees_The_Pointer_And_Confines_It_Again_To_The_Panel) {
  gui::Control* Panel = &Find<gui::Control>("Pnl_Options_Preferences");
  // Set only inside the dialog handler, so it also stays false if the dialog never opens.
  bool Freed = false;
  gui::Set_Color_Dialog_Handler([&](gui::TColor&) {
    Freed = !Panels::Mouse_Is_Forced_In_A_Panel();
    return false;
  });
  Press("Btn_BackgroundColor");
  // Runs in the pass after the dialog has closed and before the accept, while the panel is still
  // open and should hold the pointer again.
  Step([&] {
    EXPECT_TRUE(Panels::Mouse_Is_Forced_In_A_Panel());
    EXPECT_EQ(Panels::Panel_In_Which_Mouse_Is_Forced(), Panel);
  });
  Press("Btn_Pnl_Options_Pref_Accept");
  Press_Now("Btn_Options");
  EXPECT_TRUE(Scripted_Pump::Done());
  EXPECT_TRUE(Freed);
}

// ---- Record-options panel ------------------------------------------------------------------

TEST_F(File_Pref, Record_Options_Shows_The_Directories_As_Stored_And_Then_Posts_A_Restart) {
  // Mixed case and a space, to show that the path reaches the field without being altered.
  Q.Last_Used_Directory = Root() + "/Mixed/Case Data";
  Q.Usf_Directory = Root() + "/Field/Usf";
  Step([this] {
    EXPECT_TRUE(Visible("Pnl_Record_Options"));
    EXPECT_EQ(Find<gui::Edit>("Edit_Working_Dir").Text(), Root() + "/Mixed/Case Data");
    EXPECT_EQ(Find<gui::Edit>("Edit_Usf_Directory").Text(), Root() + "/Field/Usf");
  });
  // An existing directory, so that the accept closes the panel without a question.
  Type("Edit_Working_Dir", Dir.Path());
  Press("Btn_Pnl_Options_Rec_Accept");
  Press_Now("Btn_Record_Options");
  EXPECT_TRUE(Scripted_Pump::Done());
  EXPECT_FALSE(Visible("Pnl_Record_Options"));
  EXPECT_EQ(Find<TNv_Button_V1>("Btn_Record_Options").Status(), Btn_Off);
  EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
}

// One run of the closing rule. Answers are used up in the order of the questions in Asked; Closes
// tells whether the first accept closes the panel, and Settings_Rewritten whether all stored
// settings take the typed directory.
struct Close_Case {
  const char* Name;
  std::function<void(quor_test::Temp_Dir&)> Arrange;
  std::string Typed;  // under the test's directory; "@128" a path of exactly 128 bytes, "@129" of 129
  bool Same_Default_Dir;
  std::deque<int32_t> Answers;
  std::vector<Question> Asked;
  bool Closes;
  bool Settings_Rewritten;
};

// Stands in for an empty Arrange, which is called without a test; calling an empty std::function
// throws.
void Nothing(quor_test::Temp_Dir&) {}

// A No closes the panel but rewrites no setting, even with one directory for all. Only a failed
// creation and a path of 129 bytes keep the panel open. The plain file "Blocker" makes the
// creation fail, since no directory can be made below a file.
const Close_Case Close_Cases[] = {
    {"existing directory kept as typed", [](quor_test::Temp_Dir& d) { fs::create_directories(d.File("MyData")); },
     "MyData", false, {}, {}, true, false},
    {"existing directory, one for all settings",
     [](quor_test::Temp_Dir& d) { fs::create_directories(d.File("MyData")); }, "MyData", true, {}, {}, true, true},
    {"missing directory, No", Nothing, "New/Sub", true, {2}, {Create_Dir}, true, false},
    {"missing directory, Yes, created", Nothing, "New/Sub", true, {1, 1}, {Create_Dir, Dir_Created}, true, true},
    {"missing directory, Yes, creation failing",
     [](quor_test::Temp_Dir& d) { d.Write("Blocker", "a file where the directory would go"); }, "Blocker/Sub", true,
     {1}, {Create_Dir, Dir_Not_Created}, false, false},
    {"128 bytes fit the stored field", Nothing, "@128", true, {1, 1}, {Create_Dir, Dir_Created}, true, true},
    {"129 bytes refused", Nothing, "@129", true, {}, {Too_Long}, false, false},
};

class Record_Close : public File_Pref, public ::testing::WithParamInterface<Close_Case> {};

TEST_P(Record_Close, Closing_Rule) {
  const Close_Case& c = GetParam();
  c.Arrange(Dir);
  const std::string Typed = c.Typed == "@128"   ? Path_Of_Bytes(128)
                            : c.Typed == "@129" ? Path_Of_Bytes(129)
                                                : Dir.File(c.Typed);
  // A path refused for its length must leave this value in place.
  const std::string Before = Q.Last_Used_Directory;
  Q.Same_Default_Dir = c.Same_Default_Dir;
  Answers = c.Answers;
  Type("Edit_Working_Dir", Typed);
  Press("Btn_Pnl_Options_Rec_Accept");
  // The first accept leaves the panel open in these cases, so the script needs a second one, or
  // the modal loop would have nothing to end it.
  if (!c.Closes) {
    Step([this] {
      EXPECT_TRUE(Visible("Pnl_Record_Options"));
      EXPECT_EQ(Panels::Open_Panel_Count(), 1);
      EXPECT_EQ(Q.Exit_Panel, 0);
      EXPECT_EQ(Find<TNv_Button_V1>("Btn_Pnl_Options_Rec_Accept").Status(), Btn_Off);
    });
    // The user gives up and chooses the directory the test works in.
    Step([this, &c, Before, Typed] {
      // The two refusals differ: a path that is too long is never stored, while one whose creation
      // failed has been stored already.
      EXPECT_EQ(Q.Last_Used_Directory, c.Typed == "@129" ? Before : Typed);
      Answers.clear();
      // Without this the second accept would write its directory into all the settings, and the
      // check for the old marker at the end would fail.
      Q.Same_Default_Dir = false;
    });
    // The root exists, so the second accept adds no question to those compared below.
    Type("Edit_Working_Dir", Root());
    Press("Btn_Pnl_Options_Rec_Accept");
  }
  Press_Now("Btn_Record_Options");
  EXPECT_TRUE(Scripted_Pump::Done());
  EXPECT_EQ(Questions, c.Asked);
  EXPECT_FALSE(Visible("Pnl_Record_Options"));
  EXPECT_EQ(Panels::Open_Panel_Count(), 0);
  EXPECT_EQ(Q.Exit_Panel, 1);
  EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
  if (c.Closes) {
    EXPECT_EQ(Q.Last_Used_Directory, Typed);  // as typed, case kept
    // The directory is missing at the end only after a No. The cases without answers that close
    // had it created beforehand, and a Yes creates it.
    EXPECT_EQ(fs::is_directory(Typed), c.Answers != std::deque<int32_t>{2});
  }
  for (const TPara_Setting& s : Q.Quor_Cfg.All_Para_Fct)
    EXPECT_EQ(Short_String_To_String(s.Last_Used_Directory), c.Settings_Rewritten ? Typed : "/old/setting");
}

// GoogleTest takes only letters, digits and underscores in these names, so "missing directory, No"
// becomes "missing_directory__No". Two names must still differ after the replacement. The cast is
// there because std::isalnum is undefined for negative values.
std::string Case_Name(const ::testing::TestParamInfo<Close_Case>& info) {
  std::string n;
  for (const char* p = info.param.Name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return n;
}

INSTANTIATE_TEST_SUITE_P(Cases, Record_Close, ::testing::ValuesIn(Close_Cases), Case_Name);

TEST_F(File_Pref, Browse_Sets_The_Directory_As_Chosen_And_Refuses_One_Too_Long_For_Its_Field) {
  struct Case {
    const char* Button;
    std::string* Global;
    const char* Edit;
    const char* Store_Edit;  // the store panel's copy, or nullptr
  };
  const Case Cases[] = {{"Btn_Browse_Working_Dir", &Q.Last_Used_Directory, "Edit_Working_Dir", "Edit_Working_Dir_2"},
                        {"Btn_Browse_Usf_Dir", &Q.Usf_Directory, "Edit_Usf_Directory", nullptr}};
  const std::string Chosen = Root() + "/Mixed Case";
  const std::string Long = Path_Of_Bytes(129);
  fs::create_directories(Chosen);
  // Created for real, so that it can only be refused for its length.
  fs::create_directories(Long);
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Button);
    // Each round compares the whole list, so the questions of the round before have to go.
    Questions.clear();
    const std::string Old = *c.Global;
    // The fields start from the stored value, so that a refused choice can be seen to leave them
    // unchanged.
    Find<gui::Edit>(c.Edit).Set_Text(Old);
    if (c.Store_Edit) Find<gui::Edit>(c.Store_Edit).Set_Text(Old);

    EXPECT_FALSE(Browse(c.Button, ""));  // cancelled; directories only
    EXPECT_EQ(*c.Global, Old);

    Browse(c.Button, Long);
    EXPECT_EQ(Questions, std::vector<Question>{Too_Long});
    EXPECT_EQ(*c.Global, Old);
    EXPECT_EQ(Find<gui::Edit>(c.Edit).Text(), Old);

    EXPECT_TRUE(Refreshes([&] { Browse(c.Button, Chosen); }));
    EXPECT_EQ(*c.Global, Chosen);
    EXPECT_EQ(Find<gui::Edit>(c.Edit).Text(), Chosen);
    if (c.Store_Edit) EXPECT_EQ(Find<gui::Edit>(c.Store_Edit).Text(), Chosen);
  }
  EXPECT_EQ(Q.Last_Used_Directory, Chosen);
}

TEST_F(File_Pref, Record_Values_And_The_Same_Directory_Switch) {
  // The handler holds the count at 0 or above: -5 is stored as 0.
  Enter_Value("Btn_Record_Pref_PreRecord", -5);
  EXPECT_EQ(Q.Pre_Recorded_Nb_Profiles, 0);
  EXPECT_EQ(Find<TNv_Value_Button_V1>("Btn_Record_Pref_PreRecord").IntValue(), 0);  // refreshed
  EXPECT_TRUE(Refreshes([&] { Enter_Value("Btn_Record_Pref_PreRecord", 250); }));
  EXPECT_EQ(Q.Pre_Recorded_Nb_Profiles, 250);

  EXPECT_TRUE(Refreshes([&] { Enter_Value("Btn_Memory_Size", 5000); }));
  EXPECT_EQ(Q.Nb_Profiles_Max_In_Block, 5000);

  Q.Same_Default_Dir = false;
  Press_Now("Btn_Same_Default_Dir");
  EXPECT_TRUE(Q.Same_Default_Dir);
  Press_Now("Btn_Same_Default_Dir");
  EXPECT_FALSE(Q.Same_Default_Dir);
}

// ---- The two panels as their menu entries open them ------------------------------------------

TEST_F(File_Pref, Shots_Of_The_Two_Preferences_Panels) {
  // Called from a queued step, while the panel is open. A failed assertion ends only this lambda,
  // so the rest of the script still runs and closes the panel.
  const auto Shoot = [this](const std::string& File, const char* Panel) {
    Win.Window().Set_Focus();
    const std::string Path = Win.Shot(File);
    ASSERT_FALSE(Path.empty());
    const gui::test::Picture Shot = gui::test::Picture::Load(Path);
    gui::Control& P = Find<gui::Control>(Panel);
    ASSERT_TRUE(P.Showing()) << Panel;
    // More than 300 pixels off the background colour show that the controls were drawn and not
    // just an empty panel.
    EXPECT_GT(Shot.Count_Other(gui::test::Area_In(P, Win.Window()), Panel_Colour), 300) << Panel;
  };
  // Fixed values, so that the pictures do not depend on the defaults; 0x07 switches on all three
  // display bits that have a button.
  Q.Display_Info_Byte = 0x07;
  Q.Profil_Plot_Color_Ground = 0x000000;
  Q.Profil_Plot_Color_Axe = 0x808080;
  Q.Profil_Plot_Color_Text = 0xFFFFFF;
  Q.Color_Channel[1] = 0x0000FF;
  Q.Prf_Periode_us = 1024;
  Q.Interog_Periode_ms = 50;
  Q.Adapt_PRF_Step = 10;
  Q.Pre_Recorded_Nb_Profiles = 100;
  Q.Nb_Profiles_Max_In_Block = 10000;
  Q.Last_Used_Directory = "/home/user/Quor/Data";
  Q.Usf_Directory = "/home/user/Quor/Usf";
  Affi_Ryn::Update_Button_Value();
  Find<gui::Label>("Lbl_Max_Memory").Set_Caption("Your memory can record up to 2097152 profiles");
  Step([&] { Shoot("file_pref_options.png", "Pnl_Options_Preferences"); });
  Press("Btn_Pnl_Options_Pref_Accept");
  Press_Now("Btn_Options");
  Step([&] { Shoot("file_pref_record_options.png", "Pnl_Record_Options"); });
  Step([] { Q.Exit_Panel = 2; });  // closed without its rule: the directories do not exist
  Press_Now("Btn_Record_Options");
  EXPECT_TRUE(Scripted_Pump::Done());
}

}  // namespace
