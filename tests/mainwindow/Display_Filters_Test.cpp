// The Display, Help and Filters menus on the offscreen main window, pressed
// through their bound buttons: the display word (vector views, grids,
// persistence), the about panel, the manual, the start of the guided tour,
// the filter choice with its settings panel, and the aliasing panel's entry.
// The help pages themselves: every page the two manuals link to is there.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Commands.h"
#include "engine/Main_Window_Services.h"
#include "engine/Parameter.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Tour_Services.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Pointer.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Locale.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/upper/Guarded_Pump.h"
#include "support/upper/Main_Window_Fixture.h"
#include "support/upper/Scripted_Questions.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace {

using gui::test::Scripted_Pump;
using upper_test::Question;

const Question Replay_Warning{"WARNING", "Please, return to the measuring mode before runing", "the demo/tutorial", "",
                              "Continue"};
const Question Assisted_Warning{"WARNING", "The auto correction is not available in", "assisted mode", "",
                                "Continue"};

// Shared ground for the menu tests. They write the global Q and press buttons through Win, then
// read back Q, the button states and Asked, which holds the questions the handlers raised. Because
// Q is global, SetUp and the tests themselves must put every value a check depends on into a known
// state first.
class Display_Filters : public ::testing::Test {
 protected:
  upper_test::Main_Window Win;
  upper_test::Scripted_Questions Asked;

  void SetUp() override {
    // A fixed separator keeps typed and displayed numbers independent of the machine's locale.
    // TearDown gives the locale's own back.
    os::Set_Decimal_Separator('.');
    Scripted_Pump::Clear();
    upper_test::Reset_Guarded_Pump();
    // An open panel waits in this pump, which runs the queued steps in place of real user input.
    // That is how a single press can open a panel, act inside it and close it again.
    Panels::Set_Message_Pump(&upper_test::Guarded_Pump);
    Parameter::Install_Parameter_Limits();
    Parameter::Read_Default_Parameters_Fct();
    Q.Main_Initialize = false;
    Q.Ryn_Model = Model_RynC;
    Q.Current_Channel = 1;
    Parameter::Compute_Para();
    // Gives channel 1 a stored copy of its parameters, which the aliasing test later compares
    // against to prove that nothing was stored.
    Parameter::Write_Para_Fct_And_Tgc(1);
    Q.Execution_Code = Cmd_None;
    // Done last, so that the buttons show the globals set above. Several handlers work from the
    // state of the pressed button, which must agree with Q before a press.
    Affi_Ryn::Update_Button_Value();
  }
  void TearDown() override {
    Scripted_Pump::Clear();
    Panels::Set_Message_Pump(nullptr);
    Panels::Reset();
    // The manual's test registers a viewer that is a local of its body and is gone by now, so the
    // global pointer has to be cleared here.
    gui::Set_Help_Viewer(nullptr);
    os::Use_Locale_Decimal_Separator();
  }

  template <class T = gui::Control>
  T& Find(const std::string& Name) {
    // Throwing on an unknown name ends the test with that name in the message, and lets the
    // callers use the reference without a null check.
    T* c = Win.Find<T>(Name);
    if (c == nullptr) throw std::runtime_error("no control " + Name);
    return *c;
  }
  bool Visible(const std::string& Name) { return Find(Name).Visible(); }
  // Only queues f; it runs once a pump is running. Steps for a panel must therefore be queued
  // before the Press_Now that opens it, in the order they should happen.
  static void Step(std::function<void()> f) { Scripted_Pump::Add_Step(std::move(f)); }

  void Press_Now(const std::string& Name) { Win.Press(Name); }
  void Press(const std::string& Name) {
    Step([this, Name] { Press_Now(Name); });
  }
  void Enter_Value(const std::string& Name, double Value) { Win.Enter_Value(Name, Value); }

  // The refresh leaves its in-progress flag set while the start-up runs; it
  // tells whether a handler refreshed.
  template <class F>
  bool Refreshes(F&& Action) {
    // The flag is cleared before Action, so if it is set afterwards Action did it. It has to be
    // read before the two resets below, which return the fixture to its normal state for the next
    // press.
    Q.Main_Initialize = true;
    Q.Initialize_In_Progress = false;
    Action();
    const bool Ran = Q.Initialize_In_Progress;
    Q.Main_Initialize = false;
    Q.Initialize_In_Progress = false;
    return Ran;
  }
};

// ---- Display menu --------------------------------------------------------------------------

TEST_F(Display_Filters, A_Second_Press_On_The_Vector_View_Shown_Hides_It_And_Keeps_The_View) {
  // Bits 1 and 5 (grids, persistence) are not the views' and never move.
  struct Press_Case {
    const char* Button;
    int32_t Display_Mode;  // after the press
  };
  // The presses of one sequence build on each other: Display_Mode is set from Start once, and each
  // later press begins with the word the one before it left.
  struct Sequence {
    int32_t Start;
    std::vector<Press_Case> Presses;
  };
  // Bit 2 shows the vectors, and bits 3-4 hold the view: 1 for Vx-Vz, 2 for Vx-Vy, 0 for Vy-Vz.
  // From 0x22 the first press sets bits 2 and 3, giving 0x2E; the second clears bit 2 alone,
  // giving 0x2A. Going from 0x2E to Vx-Vy swaps bit 3 for bit 4, giving 0x36, and Vy-Vz clears
  // both, giving 0x26.
  const Sequence Sequences[] = {
      {0x22,
       {{"Btn_Show_Vectors_Vx_Vz", 0x2E},
        {"Btn_Show_Vectors_Vx_Vz", 0x2A},  // hidden, the Vx-Vz view kept
        {"Btn_Show_Vectors_Vx_Vz", 0x2E},  // the same view again
        {"Btn_Show_Vectors_Vx_Vy", 0x36},
        {"Btn_Show_Vectors_Vy_Vz", 0x26},
        {"Btn_Show_Vectors_Vy_Vz", 0x22}}},
      // A hidden view: another view's button shows that view at once.
      {0x10, {{"Btn_Show_Vectors_Vx_Vz", 0x0C}, {"Btn_Show_Vectors_Vx_Vy", 0x14}, {"Btn_Show_Vectors_Vx_Vy", 0x10}}},
      // Bits 3-4 hidden at Vx-Vy: its own press shows it again.
      {0x10, {{"Btn_Show_Vectors_Vx_Vy", 0x14}}},
  };
  for (const Sequence& s : Sequences) {
    Q.Display_Mode = s.Start;
    for (const Press_Case& p : s.Presses) {
      SCOPED_TRACE(std::string(p.Button) + " from " + std::to_string(Q.Display_Mode));
      // Cleared before each press, so the restart checked below comes from this press and not from
      // an earlier one.
      Q.Execution_Code = Cmd_None;
      Press_Now(p.Button);
      EXPECT_EQ(Q.Display_Mode, p.Display_Mode);
      EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
    }
  }
}

TEST_F(Display_Filters, Grids_And_Persistence_Write_Their_Bits_And_Restart) {
  struct Case {
    const char* Button;
    int32_t Before, After;
  };
  // The two grid buttons set and clear bit 1 (0x1C to 0x1E, 0x3E to 0x3C), while persistence flips
  // bit 5 (0x0E to 0x2E and back). The rows with equal values show that a press which changes
  // nothing still posts the restart.
  const Case Cases[] = {
      {"Btn_Horiz_grids", 0x1C, 0x1E}, {"Btn_Horiz_grids", 0x02, 0x02}, {"Btn_Vert_grids", 0x3E, 0x3C},
      {"Btn_Vert_grids", 0x00, 0x00},  {"Btn_Persistence", 0x0E, 0x2E}, {"Btn_Persistence", 0x2E, 0x0E},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Button + std::string(" from ") + std::to_string(c.Before));
    Q.Display_Mode = c.Before;
    Q.Execution_Code = Cmd_None;
    Press_Now(c.Button);
    EXPECT_EQ(Q.Display_Mode, c.After);
    EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
  }
  // A pending quit stays.
  Q.Execution_Code = Cmd_Quit;
  // The same button posted Cmd_Restart in the table above, so an unchanged command here means a
  // restart does not overwrite a quit already posted.
  Press_Now("Btn_Persistence");
  EXPECT_EQ(Q.Execution_Code, Cmd_Quit);
}

TEST_F(Display_Filters, A_Display_Entry_Closes_Its_Menu) {
  Q.Flg_Menu.Btn_Name[5] = "Btn_Menu_Display";
  Panels::Enter_Menu(5);
  // Without this the last check would also pass if the menu had never opened.
  ASSERT_TRUE(Visible("Pnl_Display"));
  gui::Pointer::Set_Position(0, 0);  // the press leaves the pointer elsewhere
  Press_Now("Btn_Horiz_grids");
  EXPECT_FALSE(Visible("Pnl_Display"));
}

// ---- Help menu -----------------------------------------------------------------------------

TEST_F(Display_Filters, About_Shows_Its_Panel_Until_Close_Which_Goes_Back_Off) {
  Q.Proc_Board_Info = "RynC 0417";
  Affi_Ryn::Update_Button_Value();
  // Runs while the panel is open. The command is still Cmd_None at that point, so the restart
  // expected at the end is posted only after the close.
  Step([this] {
    EXPECT_TRUE(Visible("Pnl_Quor_Info"));
    EXPECT_EQ(Find<gui::Label>("Lbl_Proc_Board_Version").Caption(), "Board version : RynC 0417");
    EXPECT_EQ(Q.Execution_Code, Cmd_None);
  });
  Press("Btn_Quor_Info_Close");
  // Returns after the queued close has run, so the lines below see the state the panel leaves
  // behind.
  Press_Now("Btn_Quor_Info");
  // Proves that the queued steps ran; otherwise the expectations inside them could be skipped
  // unnoticed.
  EXPECT_TRUE(Scripted_Pump::Done());
  EXPECT_FALSE(Visible("Pnl_Quor_Info"));
  EXPECT_EQ(Q.Exit_Panel, 1);
  EXPECT_EQ(Find<TNv_Button_V1>("Btn_Quor_Info_Close").Status(), Btn_Off);
  EXPECT_EQ(Find<TNv_Button_V1>("Btn_Quor_Info").Status(), Btn_Off);
  EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
}

TEST_F(Display_Filters, The_Manual_Opens_The_Help_File_Of_The_Model_At_Its_First_Page) {
  gui::test::Recording_Help_Viewer Viewer;
  gui::Set_Help_Viewer(&Viewer);
  Main_Window_Services().Set_Help_File("/opt/quor/quor_5300.chm");
  Press_Now("Btn_Open_user_Manual");
  using Call = gui::test::Recording_Help_Viewer::Call;
  // Comparing the whole list also proves that the viewer was called just once, with page 0.
  EXPECT_EQ(Viewer.calls, (std::vector<Call>{{"/opt/quor/quor_5300.chm", 0}}));
  EXPECT_EQ(Find<TNv_Button_V1>("Btn_Open_user_Manual").Status(), Btn_Off);
  EXPECT_EQ(Q.Execution_Code, Cmd_None);
}

// Replaces the tour's two entry points with counters, so the tests see how far the button's
// handler got without running a tour. Demo_Start also copies the globals it finds, which shows
// what the handler had prepared before calling it.
class Tour_Start : public Display_Filters {
 protected:
  int Welcomes = 0;
  int Starts = 0;
  // The globals as Demo_Start finds them.
  int32_t Depth_At_Start = -1, Selected_At_Start = -1, Mode_At_Start = -1;
  bool Simul_At_Start = false;

  void Install_Tour(int32_t Welcome_Answer) {
    Tour_Services().Demo_Show_General_Info = [this, Welcome_Answer] {
      ++Welcomes;
      // The welcome reports its result through Q.Exit_Panel: 1 continues to Demo_Start, 2 leaves.
      Q.Exit_Panel = Welcome_Answer;
    };
    Tour_Services().Demo_Start = [this] {
      ++Starts;
      // Copied at the moment of the call, so the checks prove the order: the state is pushed and
      // the mode set before the tour starts, not after.
      Depth_At_Start = Q.Save_Ryn_State_Counter;
      Selected_At_Start = Q.Selected_Demo;
      Mode_At_Start = Q.Current_Demo_Mode;
      Simul_At_Start = Q.Simul;
    };
  }
  void SetUp() override {
    Display_Filters::SetUp();
    Q.Simul = false;
    // Neither 0 nor the -1 of Selected_At_Start, so a 0 seen in Demo_Start can only have been
    // written by the press.
    Q.Selected_Demo = 37;
  }
};

TEST_F(Tour_Start, During_A_Replay_Only_The_Warning_Is_Shown) {
  // The welcome would continue if it were reached, so the zero counts below show that the replay
  // check comes before it.
  Install_Tour(1);
  Q.Cine_Mode = true;
  Press_Now("Btn_DemoTutorial");
  EXPECT_EQ(Asked.Questions, std::vector<Question>{Replay_Warning});
  EXPECT_EQ(Welcomes, 0);
  EXPECT_EQ(Starts, 0);
  EXPECT_EQ(Q.Save_Ryn_State_Counter, 0);
  EXPECT_EQ(Q.Execution_Code, Cmd_None);
  EXPECT_EQ(Find<TNv_Button_V1>("Btn_DemoTutorial").Status(), Btn_Off);
}

TEST_F(Tour_Start, Without_The_Tour_The_Button_Only_Posts_A_Restart) {
  // The services' defaults, as without the tour.
  Tour_Services() = TTour_Services{};
  Press_Now("Btn_DemoTutorial");
  EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
  EXPECT_EQ(Q.Save_Ryn_State_Counter, 0);
  EXPECT_EQ(Q.Current_Demo_Mode, 0);
  EXPECT_FALSE(Q.Simul);
  EXPECT_TRUE(Asked.Questions.empty());
}

TEST_F(Tour_Start, A_Welcome_Left_With_Exit_Posts_A_Restart_And_Pushes_Nothing) {
  Install_Tour(2);
  Press_Now("Btn_DemoTutorial");
  EXPECT_EQ(Welcomes, 1);
  EXPECT_EQ(Starts, 0);
  EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
  EXPECT_EQ(Q.Save_Ryn_State_Counter, 0);
}

TEST_F(Tour_Start, A_Welcome_Continued_Pushes_The_State_And_Starts_The_Tour_On_The_Simulated_Instrument) {
  Install_Tour(1);
  Press_Now("Btn_DemoTutorial");
  EXPECT_EQ(Welcomes, 1);
  // The copied values mean nothing unless Demo_Start ran, so the test stops here if it did not.
  ASSERT_EQ(Starts, 1);
  EXPECT_EQ(Depth_At_Start, 1);
  EXPECT_EQ(Selected_At_Start, 0);
  EXPECT_EQ(Mode_At_Start, 2);
  EXPECT_TRUE(Simul_At_Start);
  EXPECT_EQ(Q.Execution_Code, Cmd_None);  // the tour posts its own commands
  EXPECT_TRUE(Asked.Questions.empty());
}

// The tour replaces the profile memory with its recordings: profiles the
// user recorded and never stored are asked about first; live profiles are not.
TEST_F(Tour_Start, Recorded_Profiles_Never_Stored_Are_Asked_About_First) {
  const Question Unsaved{"WARNING", "The current data has not been saved", "Would you like to exit anyway?", "No",
                         "Yes"};
  const struct {
    const char* Name;
    // Applied on top of the live state that the loop restores, so each row shows that its one
    // condition is enough to raise the question.
    std::function<void()> State;
    // 1 answers Yes and 2 answers No. This is not the order of the captions in Unsaved, where No
    // comes first.
    std::vector<int32_t> Answers;
    bool Asked, Started;
  } Cases[] = {
      {"live profiles", [] {}, {}, false, true},
      {"recording, No", [] { Q.Record_future = true; }, {2}, true, false},
      {"recording, Yes", [] { Q.Record_future = true; }, {1}, true, true},
      {"paused recorder, No", [] { Q.Pause = -1; }, {2}, true, false},
      {"a second block, Yes", [] { Q.No_Block = 2; }, {1}, true, true},
  };
  Install_Tour(1);
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    // A row that started the tour leaves its mode, counter and simulation flag changed, so
    // everything is put back before c.State() sets up the next row.
    Q.Record_future = false;
    Q.Pause = 0;
    Q.No_Block = 1;
    Q.Current_Demo_Mode = 0;
    Q.Save_Ryn_State_Counter = 0;
    Q.Execution_Code = Cmd_None;
    Q.Simul = false;
    Welcomes = Starts = 0;
    Asked.Questions.clear();
    c.State();
    Asked.Answers.assign(c.Answers.begin(), c.Answers.end());
    Press_Now("Btn_DemoTutorial");
    EXPECT_EQ(Asked.Questions, c.Asked ? std::vector<Question>{Unsaved} : std::vector<Question>{});
    EXPECT_EQ(Welcomes, c.Started ? 1 : 0);
    EXPECT_EQ(Starts, c.Started ? 1 : 0);
    if (!c.Started) {
      // "No": everything stays as it was.
      EXPECT_EQ(Q.Current_Demo_Mode, 0);
      EXPECT_EQ(Q.Save_Ryn_State_Counter, 0);
      EXPECT_EQ(Q.Execution_Code, Cmd_None);
      EXPECT_FALSE(Q.Simul);
    }
  }
}

// ---- Filters menu --------------------------------------------------------------------------

TEST_F(Display_Filters, The_Filter_Choice_Follows_The_Pressed_Button) {
  // 0 is no filter, 1 the moving average and 2 the median. Pressing the chosen filter's button
  // drops the choice to 0; pressing the other one replaces it directly, as in 1 to 2.
  struct Case {
    int32_t Before;
    const char* Button;
    int32_t After;
  };
  // Each row starts from the refreshed menu of Before.
  const Case Cases[] = {
      {0, "Btn_MoveAver", 1}, {1, "Btn_MoveAver", 0}, {0, "Btn_Mediane", 2},
      {2, "Btn_Mediane", 0},  {1, "Btn_Mediane", 2},  {2, "Btn_MoveAver", 1},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(std::to_string(c.Before) + " " + c.Button);
    Q.Filter_Selected = c.Before;
    Affi_Ryn::Update_Button_Value();
    Q.Execution_Code = Cmd_None;
    Press_Now(c.Button);
    EXPECT_EQ(Q.Filter_Selected, c.After);
    EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
  }
}

TEST_F(Display_Filters, The_Length_Goes_To_The_Chosen_Filter_Only) {
  struct Case {
    int32_t Filter;
    double Entered;
    int32_t Moving_Average, Median;
  };
  // The starting lengths are 9 and 7. Entering 1000 with filter 1 changes only the 9, entering 32
  // with filter 2 only the 7, and with no filter chosen the 20 goes nowhere, though the entry
  // still refreshes.
  const Case Cases[] = {{1, 1000, 1000, 7}, {2, 32, 9, 32}, {0, 20, 9, 7}};
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Filter);
    Q.Filter_Selected = c.Filter;
    Q.Moveaver_Used_Profiles = 9;
    Q.Mediane_Used_Profiles = 7;
    Affi_Ryn::Update_Button_Value();
    EXPECT_TRUE(Refreshes([&] { Enter_Value("Btn_Filter_Used_Profiles", c.Entered); }));
    EXPECT_EQ(Q.Moveaver_Used_Profiles, c.Moving_Average);
    EXPECT_EQ(Q.Mediane_Used_Profiles, c.Median);
    EXPECT_EQ(Q.Execution_Code, Cmd_None);
  }
}

TEST_F(Display_Filters, Reject_Zero_Values_Takes_The_Pressed_Button_And_Neither_Refreshes_Nor_Posts) {
  struct Case {
    const char* Pressed;
    TBtn_State Other;  // the other "Reject zero values"
    bool Rejected;
  };
  // In the two comparison rows the other button holds the opposite of the expected result, so a
  // handler reading the wrong button would fail them.
  const Case Cases[] = {
      {"Btn_MoveAver_Zero_Reject", Btn_On, true},
      {"Btn_MoveAver_Zero_Reject", Btn_Off, false},
      // The comparison's button shares the handler: its own state counts.
      {"Btn_CompPro_Reject", Btn_Off, true},
      {"Btn_CompPro_Reject", Btn_On, false},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Pressed);
    const std::string Other =
        std::string(c.Pressed) == "Btn_CompPro_Reject" ? "Btn_MoveAver_Zero_Reject" : "Btn_CompPro_Reject";
    Find<TNv_Button_V1>(c.Pressed).SetStatus(c.Rejected ? Btn_Off : Btn_On);  // the press flips it
    Find<TNv_Button_V1>(Other).SetStatus(c.Other);
    // Starts as the opposite of the expected value, so a press that did nothing would be noticed.
    Q.Zero_Rejected = !c.Rejected;
    EXPECT_FALSE(Refreshes([&] { Press_Now(c.Pressed); }));
    EXPECT_EQ(Q.Zero_Rejected, c.Rejected);
    EXPECT_EQ(Q.Execution_Code, Cmd_None);
  }
}

TEST_F(Display_Filters, The_Settings_Panel_Keeps_Its_Changes_On_Accept_And_Reloads_The_Vector_On_Cancel) {
  for (const char* Close : {"Btn_Filters_Define_Accept", "Btn_Filters_Define_Cancel"}) {
    SCOPED_TRACE(Close);
    // Compared as a std::string because comparing two const char* would compare addresses, not
    // text.
    const bool Accept = std::string(Close) == "Btn_Filters_Define_Accept";
    Q.Filter_Selected = 1;
    Q.Moveaver_Used_Profiles = 12;
    Q.Zero_Rejected = false;
    Affi_Ryn::Update_Button_Value();
    Q.Execution_Code = Cmd_None;
    Step([this] {
      EXPECT_TRUE(Visible("Pnl_Filters_Define"));
      Enter_Value("Btn_Filter_Used_Profiles", 250);
      Press_Now("Btn_MoveAver_Zero_Reject");
      // The new length is in Q as soon as it is entered, before any accept. Cancel therefore has
      // to bring the old 12 back, while Accept just leaves the 250.
      EXPECT_EQ(Q.Moveaver_Used_Profiles, 250);
    });
    Press(Close);
    Press_Now("Btn_Filters_Settings");
    EXPECT_TRUE(Scripted_Pump::Done());
    EXPECT_FALSE(Visible("Pnl_Filters_Define"));
    EXPECT_EQ(Q.Exit_Panel, Accept ? 1 : 2);
    EXPECT_EQ(Q.Moveaver_Used_Profiles, Accept ? 250 : 12);
    EXPECT_EQ(Q.Zero_Rejected, Accept);
    EXPECT_EQ(Find<TNv_Button_V1>(Close).Status(), Btn_Off);
    EXPECT_EQ(Find<TNv_Button_V1>("Btn_Filters_Settings").Status(), Btn_Off);
    EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
  }
}

TEST_F(Display_Filters, The_Aliasing_Panel_Is_Refused_In_Assisted_Mode) {
  Q.Assisted_Mode = true;
  const int32_t Before = Q.Channels_Para_Fct[14];  // channel 1's Nprf
  // Makes the working value differ from the stored one; if they were equal, an unwanted store
  // would not show in the check on Before.
  Q.Nprf = Q.Nprf + 2;  // an edit not stored: the refusal stores nothing
  Press_Now("Btn_Alia_Define");
  EXPECT_EQ(Asked.Questions, std::vector<Question>{Assisted_Warning});
  EXPECT_FALSE(Visible("Pnl_Aliasing_Define"));
  EXPECT_EQ(Panels::Open_Panel_Count(), 0);
  EXPECT_EQ(Q.Channels_Para_Fct[14], Before);
  EXPECT_EQ(Q.Execution_Code, Cmd_None);
  EXPECT_EQ(Find<TNv_Button_V1>("Btn_Alia_Define").Status(), Btn_Off);
}

// ---- The help pages ------------------------------------------------------------------------

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string rather than an error; the page then fails the
// title check.
std::string Read(const fs::path& File) {
  std::ifstream in(File, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Help_Pages, Each_Manual_Starts_At_Its_Index_And_Every_Link_Leads_To_A_Page_Of_It) {
  const fs::path Help = fs::path(QUOR_TEST_SOURCE_DIR) / "resources" / "help";
  for (const char* Manual : {"quor_5300", "quor_5400"}) {
    SCOPED_TRACE(Manual);
    const fs::path Dir = Help / Manual;
    // A missing index ends the whole test here, before the folder is listed, which would throw if
    // the folder did not exist.
    ASSERT_TRUE(fs::exists(Dir / "index.html"));
    // Every page is reached from the index, and every link inside the manual names a page.
    std::set<std::string> Pages, Reached{"index.html"};
    for (const auto& e : fs::directory_iterator(Dir))
      if (e.path().extension() == ".html") Pages.insert(e.path().filename().string());
    // Group 1 is the page without its anchor, so "a.html#b" gives "a.html". A bare "#b" does not
    // match, nor does an address with a scheme, since the colon is excluded.
    const std::regex Href(R"re(href="([^"#:]+)(#[^"]*)?")re");
    for (const std::string& Page : Pages) {
      // Kept in a named variable because the regex iterators point into it for the whole loop.
      const std::string Text = Read(Dir / Page);
      EXPECT_NE(Text.find("<title>"), std::string::npos) << Page;
      for (auto it = std::sregex_iterator(Text.begin(), Text.end(), Href); it != std::sregex_iterator(); ++it) {
        const std::string Target = (*it)[1];
        // Pages holds only the .html files directly in the manual's folder, so a matched href to a
        // style sheet or into a subfolder fails here too.
        EXPECT_TRUE(Pages.contains(Target)) << Page << " links to " << Target;
        Reached.insert(Target);
      }
    }
    // The index needs no link to itself, because Reached already starts with it.
    for (const std::string& Page : Pages) EXPECT_TRUE(Reached.contains(Page)) << Page << " is reached by no link";
  }
}

}  // namespace
