// The tour's engine on the main window: the chapter choice and its buttons,
// leaving the tour, the step machine over the chapters' tables, the
// explanation panel, the Next panel with its legend, the large panel and
// the tips.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Tour_Fixture.h"
#include "engine/Commands.h"
#include "engine/Execute.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Pointer.h"
#include "platform/gui/Std_Controls.h"
#include "support/gui/Gui_Test_Support.h"
#include "tour/Console.h"
#include "tour/Demo_base.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Panel_V1.h"

namespace {

using Demo_base::TDemo_Chapter;
using Demo_base::TDemo_Legende;
using Demo_base::TDemo_Step;
using tour_test::Tour_Fixture;

class Tour_Engine : public Tour_Fixture {
 protected:
  // Where the explanation panel's glide ends: its accept button.
  static gui::Point Continue_Point() { return {Q.Mouse_Btn_Continue_X, Q.Mouse_Btn_Continue_Y}; }
};

// ---- The chapter choice ---------------------------------------------------------------------

TEST_F(Tour_Engine, Each_Chapter_Button_Chooses_Its_Chapter) {
  const struct {
    const char* Button;
    int32_t Code;
  } Cases[] = {{"Btn_Demo_Overview", 10},  {"Btn_Demo_Assisted", 20}, {"Btn_Demo_Parameter", 30},
               {"Btn_Demo_Moving_Scale", 40}, {"Btn_Demo_Filters", 50},  {"Btn_Demo_Compute", 60},
               {"Btn_Demo_Cursors", 70},  {"Btn_Demo_Store", 80},    {"Btn_Demo_Save_Para", 90},
               {"Btn_Demo_Read", 100},    {"Btn_Demo_Tgc", 110},     {"Btn_Demo_Artefacts", 120},
               {"Btn_Demo_Mpx", 130},     {"Btn_Demo_ZUZ_MD", 140}};
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Button);
    Q.Selected_Demo = 0;
    Q.Exit_Panel = 0;
    Win.Press(c.Button);
    EXPECT_EQ(Q.Selected_Demo, c.Code);
    EXPECT_EQ(Q.Exit_Panel, 1);
    EXPECT_EQ(Find_As<TNv_Button_V1>(c.Button)->Status(), Btn_Off);
  }
}

// The user accepts the welcome, tries a chapter that has not landed (the
// choice comes back at once), and leaves; command 8 then gives back the
// state the tour started from.
TEST_F(Tour_Engine, Leaving_The_Choice_Gives_Back_The_State_The_Tour_Started_From) {
  // The overview as a chapter that does nothing: the choice comes back.
  static constexpr TDemo_Chapter Idle_Overview[] = {{10, nullptr, 0, Cmd_None, {}, {}}};
  Demo_base::Set_Chapters(Idle_Overview);
  Parameter::Read_Default_Parameters_Fct();
  Q.Simul = false;
  Q.Ryn_Model = Model_RynD;
  Q.Ryn_Model_Connected = Model_RynD;
  Q.Nb_Gates = 77;
  Q.Current_Channel = 1;
  Q.Demo_Org_Clip_Rect = {30, 30, 700, 500};
  int Choices = 0;
  Press_When_Shown("Btn_Pnl_Info_Demo_Accept");
  Then([this] { return Shown("Pnl_Demo_Selection"); },
       [&] {
         ++Choices;
         EXPECT_EQ(Find_As<gui::Label>("Pnl_Demo_Title")->Caption(), "Select a tutorial");
         EXPECT_EQ(Find_As<TNv_Button_V1>("Btn_Demo_Cancel")->Caption(), "Cancel");
         EXPECT_TRUE(Q.Simul);
         // What a chapter changes, as the tour's recordings would.
         Q.Nb_Gates = 300;
         Q.Ryn_Model = Model_RynC;
         gui::Pointer::Set_Clip({100, 100, 101, 101});
         Win.Press("Btn_Demo_Overview");
       });
  Then([this] { return Shown("Pnl_Demo_Selection"); },
       [&] {
         ++Choices;
         Win.Press("Btn_Demo_Cancel");
       });

  Win.Press("Btn_DemoTutorial");
  EXPECT_TRUE(User.empty());
  EXPECT_EQ(Choices, 2);
  EXPECT_EQ(Q.Execution_Code, Cmd_Leave_Tour);
  EXPECT_EQ(Q.Current_Demo_Mode, 2);
  EXPECT_FALSE(Shown("Pnl_Demo_Selection"));

  EXPECT_EQ(Execute::Execute_Function(), Exec_Reprogram);
  EXPECT_EQ(Q.Current_Demo_Mode, 0);
  EXPECT_EQ(Q.Save_Ryn_State_Counter, 0);
  EXPECT_EQ(Q.Nb_Gates, 77);
  EXPECT_FALSE(Q.Simul);
  EXPECT_EQ(Q.Ryn_Model, Model_RynD);
  EXPECT_EQ(gui::Pointer::Clip(), (gui::Rect{30, 30, 700, 500}));
}

TEST_F(Tour_Engine, The_Welcome_Left_With_Exit_Starts_Nothing) {
  Q.Simul = false;
  Press_When_Shown("Btn_Pnl_Demo_Info_Cancel");
  Win.Press("Btn_DemoTutorial");
  EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
  EXPECT_EQ(Q.Current_Demo_Mode, 0);
  EXPECT_EQ(Q.Save_Ryn_State_Counter, 0);
  EXPECT_FALSE(Q.Simul);
  EXPECT_EQ(Q.Demo_Saved_Ryn_Model, 0);
}

TEST_F(Tour_Engine, Closing_The_Window_During_The_Choice_Quits_The_Program) {
  Q.Current_Demo_Mode = 2;
  Then([this] { return Shown("Pnl_Demo_Selection"); }, [this] { Win.Window().FormClose(&Win.Window()); });
  Demo_base::Demo_Start();
  EXPECT_EQ(Q.Execution_Code, Cmd_Quit);
}

// ---- Openers and steps --------------------------------------------------------------------------

std::vector<std::string> g_calls;

void Overview_Opener() {
  g_calls.push_back("overview");
  Q.Selected_Demo = 0;  // back to the choice at once
}
void Chapter_Opener() {
  g_calls.push_back("opener");
  Q.Last_Used_FileName = "Demo1.bdd";
  Q.Selected_Demo = 21;
  Q.Execution_Code = Cmd_Restart;
}
void Step_21() {
  g_calls.push_back("step 21");
  Q.Selected_Demo = 22;
  Q.Execution_Code = Cmd_Tour_Step;
}
void Step_22() {
  g_calls.push_back("step 22");
  Q.Selected_Demo = 23;
  Q.Execution_Code = Cmd_Restart;
}

constexpr TDemo_Step Test_Steps[] = {{21, Step_21, 22, Cmd_Tour_Step}, {22, Step_22, 23, Cmd_Restart}};
constexpr TDemo_Legende Test_Legends[] = {
    {21, "Have a look on the bottom of the screen, in the status panel. \r\nA counter gives the profile number"},
    {23, ""}};
constexpr TDemo_Chapter Test_Chapters[] = {{10, Overview_Opener, 0, Cmd_None, {}, {}},
                                           {20, Chapter_Opener, 21, Cmd_Restart, Test_Steps, Test_Legends}};

TEST_F(Tour_Engine, The_Choice_Runs_Openers_Until_One_Leaves_A_Step_And_The_Steps_Follow_Their_Table) {
  Demo_base::Set_Chapters(Test_Chapters);
  g_calls.clear();
  Q.Current_Demo_Mode = 2;
  Q.Last_Used_Directory = "/data/";
  Q.Last_Used_FileName = "flow.bdd";
  Press_When_Shown("Btn_Demo_Overview");
  Press_When_Shown("Btn_Demo_Assisted");
  Demo_base::Demo_Start();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"overview", "opener"}));
  EXPECT_EQ(Q.Selected_Demo, 21);
  EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
  EXPECT_EQ(Q.Last_Used_Directory, "/data/");
  EXPECT_EQ(Q.Last_Used_FileName, "flow.bdd");

  // Next: step 21 chains into step 22, which restarts the replay.
  Q.Execution_Code = Cmd_Tour_Next;
  EXPECT_EQ(Execute::Execute_Function(), Exec_Reprogram);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"overview", "opener", "step 21", "step 22"}));
  EXPECT_EQ(Q.Selected_Demo, 23);
}

// At a Next prompt the user can leave the chapter: its Exit goes to the
// chapter's end (no further step runs) and the choice shows, whose Cancel
// leaves the tour.
TEST_F(Tour_Engine, The_Next_Prompts_Exit_Leaves_The_Chapter_For_The_Choice) {
  Demo_base::Set_Chapters(Test_Chapters);
  g_calls.clear();
  const gui::Rect Org{10, 10, 790, 590};
  Q.Demo_Org_Clip_Rect = Org;
  Q.Current_Demo_Mode = 2;
  Q.Selected_Demo = 21;
  Demo_base::Define_Demo_Legende();
  ASSERT_TRUE(Shown("Pnl_Demo_Next"));
  int32_t Choices = 0;
  Then([this] { return Shown("Pnl_Demo_Selection"); }, [&] { ++Choices; });
  Press_When_Shown("Btn_Demo_Cancel");
  Win.Press("Btn_Pnl_Demo_Next_Exit");
  EXPECT_EQ(Q.Execution_Code, Cmd_Tour_Next);
  Execute::Execute_Function();
  EXPECT_EQ(g_calls, std::vector<std::string>{});
  EXPECT_EQ(Choices, 1);
  EXPECT_EQ(Q.Current_Demo_Mode, 0);  // left at the choice
  EXPECT_FALSE(Shown("Pnl_Demo_Next"));
  EXPECT_EQ(Demo_base::Chapter_End_Code(21), 23);
  EXPECT_EQ(Demo_base::Chapter_End_Code(10), 0);
}

TEST_F(Tour_Engine, A_Step_Without_Its_Routine_Goes_Back_To_The_Choice) {
  Demo_base::Set_Chapters(Test_Chapters);
  Q.Current_Demo_Mode = 2;
  Press_When_Shown("Btn_Demo_Cancel");
  Demo_base::Demo_Step(31);
  EXPECT_EQ(Q.Execution_Code, Cmd_Leave_Tour);
  EXPECT_EQ(Q.Selected_Demo, 0);
}

// The faults of a list of chapters: a position that command 200 reaches
// without an entry of the dispatcher or a routine of the chapters, and a
// position the profile loop replays without a legend (83 marks a step in
// progress, 124 runs by itself: neither has one).
std::vector<std::string> Table_Faults(std::span<const TDemo_Chapter> Chapters) {
  std::vector<std::string> faults;
  auto has_legend = [&](int32_t code) {
    for (const TDemo_Chapter& c : Chapters)
      for (const TDemo_Legende& l : c.Legends)
        if (l.Code == code) return true;
    return false;
  };
  auto has_routine = [&](int32_t code) {
    for (const TDemo_Chapter& c : Chapters)
      for (const TDemo_Step& s : c.Steps)
        if (s.Code == code && s.Routine != nullptr) return true;
    return false;
  };
  auto check = [&](const std::string& where, int32_t next, int32_t command) {
    if (command == Cmd_Tour_Step) {
      const Execute::TTour_Entry e = Execute::Tour_Entry(next);
      if (e == Execute::TTour_Entry::None || (e == Execute::TTour_Entry::Step && !has_routine(next)))
        faults.push_back(where + ": " + std::to_string(next) + " has no step");
    } else if ((command == Cmd_None || command == Cmd_Restart || command == Cmd_Resume_After_Pause) && next != 0 &&
               next != 83 && next != 124 && !has_legend(next)) {
      faults.push_back(where + ": " + std::to_string(next) + " has no legend");
    }
  };
  for (const TDemo_Chapter& c : Chapters) {
    check("opener " + std::to_string(c.Chapter), c.First_Code, c.First_Command);
    for (const TDemo_Step& s : c.Steps) {
      if (Execute::Tour_Entry(s.Code) != Execute::TTour_Entry::Step)
        faults.push_back("step " + std::to_string(s.Code) + " is not in the dispatcher's table");
      check("step " + std::to_string(s.Code), s.Next, s.Command);
    }
  }
  return faults;
}

TEST(Tour_Tables, Every_Position_Reached_Has_Its_Step_And_Every_Replayed_One_Its_Legend) {
  EXPECT_EQ(Table_Faults(Demo_base::Chapters()), std::vector<std::string>{});
  EXPECT_EQ(Table_Faults(Test_Chapters), std::vector<std::string>{});
  // The check finds what it is meant to find.
  static constexpr TDemo_Step Broken_Steps[] = {{31, nullptr, 32, Cmd_Restart}, {32, Step_22, 34, Cmd_Tour_Step}};
  static constexpr TDemo_Chapter Broken[] = {{30, Chapter_Opener, 31, Cmd_Restart, Broken_Steps, {}}};
  EXPECT_EQ(Table_Faults(Broken), (std::vector<std::string>{"opener 30: 31 has no legend", "step 31: 32 has no legend",
                                                             "step 32: 34 has no step"}));
}

// ---- The Next panel and the legends ---------------------------------------------------------

TEST_F(Tour_Engine, The_Legend_Shows_Bottom_Right_With_The_Pointer_Held_On_Next_Until_Command_201) {
  Demo_base::Set_Chapters(Test_Chapters);
  const gui::Rect Org{10, 10, 790, 590};
  Q.Demo_Org_Clip_Rect = Org;
  Q.Current_Demo_Mode = 2;
  gui::Control& Pnl = *Find("Pnl_Demo_Next");
  auto& Memo = *Find_As<gui::Memo>("Memo_Demo_Next");
  const gui::Control& Next = *Find("Btn_Pnl_Demo_Next");
  for (const int32_t Code : {21, 23}) {
    SCOPED_TRACE(Code);
    Pnl.Set_Visible(false);
    Q.Selected_Demo = Code;
    Demo_base::Define_Demo_Legende();
    ASSERT_TRUE(Pnl.Visible());
    EXPECT_EQ(Q.Demo_Next_Txt, Code == 21 ? Test_Legends[0].Text : "");
    EXPECT_EQ(Memo.Line_Count() > 1, Code == 21);
    // Above the status bar, 10 pixels from the right edge.
    EXPECT_EQ(Pnl.Left(), Win.Window().Width() - Pnl.Width() - 10);
    EXPECT_EQ(Pnl.Top() + Pnl.Height() + 2, Find("Pnl_Status")->Top());
    EXPECT_GE(Pnl.Height(), Next.Height());
    // The pointer waits on Next (its centre, the window's side border left
    // out of the column), held in the panel, whose Exit it can reach.
    const gui::Point At = gui::Pointer::Position();
    const gui::Point Origin = Pnl.Client_To_Screen({0, 0});
    EXPECT_EQ(gui::Pointer::Clip(), (gui::Rect{Origin.X, Origin.Y, Origin.X + Pnl.Width(), Origin.Y + Pnl.Height()}));
    EXPECT_EQ(gui::Pointer::Clip(), Q.Demo_Local_Clip_Rect);
    EXPECT_EQ(At, (gui::Point{Win.Window().Left() + Pnl.Left() + Next.Left() + Next.Width() / 2,
                              Next.Client_To_Screen({0, Next.Height() / 2}).Y}));
    EXPECT_TRUE(Next.Client_Rect().Contains(Next.Screen_To_Client(At)));
    EXPECT_TRUE(gui::Pointer::Clip().Contains(Centre("Btn_Pnl_Demo_Next_Exit")));
    EXPECT_TRUE(Shown("Btn_Pnl_Demo_Next_Exit"));
  }
  // A position without a legend row leaves the panel and the pointer alone.
  Pnl.Set_Visible(false);
  gui::Pointer::Set_Clip(Org);
  Q.Selected_Demo = 22;
  Demo_base::Define_Demo_Legende();
  EXPECT_FALSE(Pnl.Visible());
  EXPECT_EQ(gui::Pointer::Clip(), Org);

  // Next: the pointer is free again in the tour's clip rectangle.
  Q.Selected_Demo = 21;
  Demo_base::Define_Demo_Legende();
  Q.Selected_Demo = 24;  // no entry: the dispatcher resumes
  Q.Execution_Code = Cmd_Tour_Next;
  EXPECT_EQ(Execute::Execute_Function(), Exec_Resume);
  EXPECT_FALSE(Pnl.Visible());
  EXPECT_EQ(gui::Pointer::Clip(), Org);
}

// A legend shown after an empty one (the end of a chapter, then the first
// legend of the next) reads from its beginning, as when shown alone.
TEST_F(Tour_Engine, A_Legend_After_An_Empty_One_Shows_Whole) {
  const std::string Legend = "The way data are displayed is controled by means of a panel which can be placed anywhere";
  const gui::Control& Memo = *Find("Memo_Demo_Next");
  auto Shot = [&](const std::string& Name) {
    gui::test::Pump_For(20);
    const std::string Path = gui::test::Shot_Path(Name);
    EXPECT_TRUE(Memo.Save_Screenshot(Path));
    return gui::test::Picture::Load(Path);
  };
  Demo_base::Show_Demo_Pnl_Next(Legend, 4);
  const gui::test::Picture Alone = Shot("tour_legend_alone.png");
  Demo_base::Show_Demo_Pnl_Next("", 4);
  Shot("tour_legend_empty.png");
  Demo_base::Show_Demo_Pnl_Next(Legend, 4);
  const gui::test::Picture After_Empty = Shot("tour_legend_after_empty.png");
  ASSERT_FALSE(Alone.Empty());
  ASSERT_EQ(After_Empty.Width(), Alone.Width());
  ASSERT_EQ(After_Empty.Height(), Alone.Height());
  int Differ = 0;
  for (int y = 0; y < Alone.Height(); ++y)
    for (int x = 0; x < Alone.Width(); ++x)
      if (Alone.Pixel(x, y) != After_Empty.Pixel(x, y)) ++Differ;
  EXPECT_EQ(Differ, 0);
}

// ---- The explanation panel ------------------------------------------------------------------

TEST_F(Tour_Engine, The_Explanation_Panel_Ends_On_Its_Buttons_Or_Its_Time_And_Drops_Commands) {
  const struct {
    const char* Name;
    const char* Press;  // nullptr: nobody presses
    int32_t Auto_Exit;
    int32_t Posted;
    int32_t Result, Exit_Demo_Panel;
  } Cases[] = {
      {"accepted", "Btn_Pnl_Info_Demo_Accept", 0, Cmd_None, 0, 1},
      {"left with Exit", "Btn_Pnl_Demo_Info_Cancel", 0, Cmd_None, 1, 2},
      {"timed out", nullptr, Demo_AutoExit_Info, Cmd_None, 0, 1},
      {"a quit posted meanwhile", "Btn_Pnl_Info_Demo_Accept", 0, Cmd_Quit, 0, 1},
  };
  gui::Control& Pnl = *Find("Pnl_Demo_Info");
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    User.clear();
    gui::Point Pointer_While_Open;
    bool Was_Confined = false;
    // Once the pointer has glided onto Continue.
    Then([this] { return Shown("Pnl_Demo_Info") && gui::Pointer::Position() == Continue_Point(); },
         [&] {
           Pointer_While_Open = gui::Pointer::Position();
           Was_Confined = gui::Pointer::Clipped();
           Q.Execution_Code = c.Posted;
         });
    // Nobody presses: each pass takes 5 ms, and the panel closes by itself.
    On_Pass = c.Press != nullptr ? std::function<void()>() : [this] { Clock.Advance_us(5000); };
    if (c.Press != nullptr) Press_When_Shown(c.Press);
    const int32_t r = Demo_base::Show_Demo_Pnl("Overview of QUOR software", "Line one\r\nLine two", " Exit", "Continue",
                                               c.Auto_Exit);
    EXPECT_EQ(r, c.Result);
    EXPECT_EQ(Q.Exit_Demo_Panel, c.Exit_Demo_Panel);
    // A quit posted meanwhile stays: the program closes.
    EXPECT_EQ(Q.Execution_Code, c.Posted);
    Q.Execution_Code.Withdraw_Quit();
    EXPECT_FALSE(Pnl.Visible());
    EXPECT_FALSE(gui::Pointer::Clipped());
    // While it was open the pointer sat on Continue, confined to the panel.
    EXPECT_TRUE(Was_Confined);
    const gui::Control& A = *Find("Btn_Pnl_Info_Demo_Accept");
    const gui::Point On = A.Screen_To_Client(Pointer_While_Open);
    EXPECT_TRUE(A.Client_Rect().Contains(On)) << On.X << ", " << On.Y;
  }
  On_Pass = nullptr;
  // Its texts and buttons as asked.
  User.clear();
  Then([this] { return Shown("Pnl_Demo_Info"); },
       [this] {
         EXPECT_EQ(Find_As<gui::Label>("Lbl_Demo_Title")->Caption(), "Welcome");
         EXPECT_EQ(Find_As<gui::Memo>("Memo_Demo_Txt")->Lines(), (std::vector<std::string>{"a", "", "b"}));
         EXPECT_FALSE(Shown("Btn_Pnl_Demo_Info_Cancel"));
         EXPECT_EQ(Find_As<TNv_Button_V1>("Btn_Pnl_Info_Demo_Accept")->Caption(), "Go on");
         const gui::Control& A = *Find("Btn_Pnl_Info_Demo_Accept");
         EXPECT_EQ(A.Left() + A.Width() + 10, Find("Pnl_Demo_Info")->Width());
       });
  Press_When_Shown("Btn_Pnl_Info_Demo_Accept");
  Demo_base::Show_Demo_Pnl("Welcome", "a\r\n\r\nb", "", "Go on", 0);
  EXPECT_TRUE(User.empty());
}

// ---- The large panel and the tips ----------------------------------------------------------------

// The panels the window shows over its display, hidden: nothing in the
// large panel's way.
void Hide_Shown_Panels(TMain_Scr& W) {
  for (gui::Control* c : W.Children())
    if (dynamic_cast<TNv_Panel_V1*>(c) != nullptr && c->Name() != "Pnl_Menu" && c->Name() != "Pnl_Status")
      c->Set_Visible(false);
}

bool Overlapping(const gui::Rect& a, const gui::Rect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

TEST_F(Tour_Engine, The_Large_Panel_Opens_Beside_The_Frozen_Pointer_Until_The_Space_Bar_Or_Its_Time) {
  gui::Control& Pnl = *Find("Pnl_Demo_Big");
  TMain_Scr& W = Win.Window();
  Hide_Shown_Panels(W);
  const struct {
    const char* Name;
    gui::Point Client;  // where the pointer is, in the window
    bool Left_Of, Above;
    bool Space;
  } Cases[] = {
      {"top left, space bar", {100, 80}, false, false, true},
      {"bottom right, space bar", {700, 500}, true, true, true},
      {"bottom right, time-out", {700, 500}, true, true, false},
  };
  const gui::Rect Before{5, 5, 790, 590};
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    gui::Pointer::Set_Clip(Before);
    const gui::Point P = W.Client_To_Screen(c.Client);
    gui::Pointer::Set_Position(P);
    User.clear();
    bool Frozen = false;
    Then([] { return true; },
         [&] {
           Frozen = gui::Pointer::Clip() == gui::Rect{P.X, P.Y, P.X + 1, P.Y + 1};
           EXPECT_TRUE(Pnl.Visible());
           EXPECT_EQ(Find_As<gui::Memo>("Memo_Demo_Big")->Lines(), (std::vector<std::string>{"First", "Second"}));
           if (c.Space) {
             char32_t Key = U' ';
             Q.Current_Demo_Mode = 2;
             W.FormKeyPress(&W, Key);
           } else {
             Clock.Advance_us(int64_t{Demo_AutoExit_Big} * Q.Cst_Demo_Time);
           }
         });
    Demo_base::Show_Demo_Big("First\r\nSecond");
    EXPECT_TRUE(User.empty());
    EXPECT_TRUE(Frozen);
    EXPECT_FALSE(Pnl.Visible());
    EXPECT_EQ(gui::Pointer::Clip(), Before);
    const int X = P.X - W.Left(), Y = P.Y - W.Top();
    EXPECT_EQ(Pnl.Left(), c.Left_Of ? X - Pnl.Width() + 5 : X + 5);
    EXPECT_EQ(Pnl.Top(), c.Above ? Y - Pnl.Height() + 10 : Y + 10);
  }
}

// Where the place beside the pointer would cover a panel the window shows
// (the one under the pointer, which the step explains, or another beside
// it), the large panel goes to a place that covers none, between the menu
// bar and the status line, the pointer uncovered.
TEST_F(Tour_Engine, The_Large_Panel_Leaves_The_Panels_Shown_Uncovered) {
  TMain_Scr& W = Win.Window();
  const gui::Control& Pnl = *Find("Pnl_Demo_Big");
  const struct {
    const char* Name;
    const char* Panel;
    gui::Point Panel_At;  // {-1, -1}: its own place
    gui::Point Pointer;   // from the panel's top-left corner
  } Cases[] = {
      {"the pointer in a floating panel", "Pnl_Artefact_Search", {100, 100}, {50, 50}},
      {"a panel beside the pointer", "Pnl_Flt_PRF", {120, 100}, {-20, -20}},
      {"the pointer in a menu's drop panel", "Pnl_Compute", {-1, -1}, {100, 40}},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    Hide_Shown_Panels(W);
    gui::Control& Shown = *Find(c.Panel);
    if (c.Panel_At.X >= 0) Shown.Set_Bounds(c.Panel_At.X, c.Panel_At.Y, Shown.Width(), Shown.Height());
    Shown.Set_Visible(true);
    const gui::Point P = W.Client_To_Screen({Shown.Left() + c.Pointer.X, Shown.Top() + c.Pointer.Y});
    gui::Pointer::Set_Position(P);
    User.clear();
    gui::Rect At{};
    Then([] { return true; },
         [&] {
           At = Pnl.Bounds_Rect();
           Clock.Advance_us(int64_t{Demo_AutoExit_Big} * Q.Cst_Demo_Time);
         });
    Demo_base::Show_Demo_Big("First\r\nSecond");
    EXPECT_TRUE(User.empty());
    EXPECT_FALSE(Overlapping(At, Shown.Bounds_Rect()));
    EXPECT_FALSE(At.Contains(W.Screen_To_Client(P)));
    EXPECT_GE(At.Top, Find("Pnl_Menu")->Top() + Find("Pnl_Menu")->Height());
    EXPECT_LE(At.Bottom, Find("Pnl_Status")->Top());
    EXPECT_GE(At.Left, 0);
    EXPECT_LE(At.Right, W.Client_Width());
    Shown.Set_Visible(false);
  }
}

// The large panel stays in front of an open menu that the refresh keeps in
// front while the panel waits (the typed value's Enter reaches its field
// during that wait and refreshes the controls): where the two overlap the
// window shows the panel.
TEST_F(Tour_Engine, The_Large_Panel_Stays_In_Front_Of_An_Open_Menu) {
  TMain_Scr& W = Win.Window();
  gui::Control& Pnl = *Find("Pnl_Demo_Big");
  const gui::Control& Menu = *Find("Pnl_Mpx");
  Q.Main_Initialize = false;
  Q.Flg_Menu.Btn_Name[10] = "Btn_Menu_Mpx";
  Panels::Enter_Menu(10);
  ASSERT_TRUE(Menu.Visible());
  gui::Pointer::Set_Position(W.Client_To_Screen({Menu.Left() + 100, Menu.Top() + 10}));
  User.clear();
  gui::Rect Overlap{};
  int Covered = -1;
  Then([] { return true; },
       [&] {
         // Over the menu's left part, as where the window leaves it no other place.
         Pnl.Set_Bounds(Menu.Left() - 100, Menu.Top() + 20, Pnl.Width(), Pnl.Height());
         const gui::Rect a = Pnl.Bounds_Rect(), b = Menu.Bounds_Rect();
         Overlap = {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                    std::min(a.Bottom, b.Bottom)};
         Panels::Keep_Open_Menu_In_Front();
       });
  Then([] { return true; },
       [&] {
         const std::string Whole = gui::test::Shot_Path("tour_big_over_menu_window.png");
         const std::string Own = gui::test::Shot_Path("tour_big_over_menu_panel.png");
         ASSERT_TRUE(W.Save_Screenshot(Whole) && Pnl.Save_Screenshot(Own));
         const gui::test::Picture In_Window = gui::test::Picture::Load(Whole);
         const gui::test::Picture Alone = gui::test::Picture::Load(Own);
         const gui::Rect In_Client = gui::test::Area_In(Pnl, W);
         Covered = 0;
         for (int y = Overlap.Top; y < Overlap.Bottom; ++y)
           for (int x = Overlap.Left; x < Overlap.Right; ++x) {
             const int wx = x - Pnl.Left() + In_Client.Left, wy = y - Pnl.Top() + In_Client.Top;
             if (In_Window.Pixel(wx, wy) != Alone.Pixel(x - Pnl.Left(), y - Pnl.Top())) ++Covered;
           }
         Clock.Advance_us(int64_t{Demo_AutoExit_Big} * Q.Cst_Demo_Time);
       });
  Demo_base::Show_Demo_Big("Now, 3 channels have been defined. They must be included in the multiplexing sequence.");
  ASSERT_GT(Overlap.Width(), 20);
  ASSERT_GT(Overlap.Height(), 20);
  EXPECT_EQ(Covered, 0);
  Panels::Close_All_Menu_Panels();
}

// Chapter 20's longest text fits: every line shows whole above the button,
// inside the panel; a short text gets a shorter panel, two lines high.
TEST_F(Tour_Engine, The_Large_Panel_Holds_Its_Whole_Text) {
  gui::Control& Pnl = *Find("Pnl_Demo_Big");
  const gui::Control& Button = *Find("Btn_Pnl_Demo_Big_Accept");
  auto& Memo = *Find_As<gui::Memo>("Memo_Demo_Big");
  const int Design_Height = Pnl.Height();
  const std::string Long =
      "The cursors will be used to define the velocity scale.\r\n\r\nBy clicking and moving the big red cursor you "
      "change the value over the whole range. The small red cursor changes the value around its initial value.\r\n\r\n"
      "Please note that by default, the range allocated to the positive and negative velocities are the same. We will "
      "see further how to modifiy this";
  for (const std::string& Text : {Long, std::string("First\r\nSecond")}) {
    SCOPED_TRACE(Text.substr(0, 20));
    gui::Pointer::Set_Position(Win.Window().Client_To_Screen({100, 80}));
    User.clear();
    int Shown_Lines = 0, Text_Lines = 0;
    Then([] { return true; },
         [&] {
           Shown_Lines = Memo.Visible_Line_Count();
           Text_Lines = Memo.Display_Line_Count();
           Clock.Advance_us(int64_t{Demo_AutoExit_Big} * Q.Cst_Demo_Time);
         });
    Demo_base::Show_Demo_Big(Text);
    EXPECT_GE(Shown_Lines, Text_Lines);
    EXPECT_LE(Memo.Top() + Memo.Height(), Button.Top());
    EXPECT_LE(Button.Top() + Button.Height(), Pnl.Height());
    if (Text == Long) {
      EXPECT_GT(Text_Lines, 8);
    } else {
      EXPECT_EQ(Text_Lines, 2);
      EXPECT_LT(Pnl.Height(), Design_Height);
    }
  }
}

TEST_F(Tour_Engine, A_Tip_Shows_Beside_The_Pointer_And_Hides_After_Its_Time) {
  TMain_Scr& W = Win.Window();
  gui::Control& Pnl = *Find("Pnl_Demo_Small");
  auto& Lbl = *Find_As<gui::Label>("Lbl_Mouse_Info");
  const gui::Point P = W.Client_To_Screen({300, 200});
  gui::Pointer::Set_Position(P);
  const int64_t Start = Clock.Now_ns();
  Demo_base::Show_Demo_Small("A click enables the cursors", Show_Demo_Small_Delay);
  EXPECT_FALSE(Pnl.Visible());
  EXPECT_GE(Clock.Now_ns() - Start, int64_t{Show_Demo_Small_Delay} * Q.Cst_Demo_Time * 1000);
  EXPECT_EQ(Lbl.Caption(), "A click enables the cursors");
  EXPECT_EQ(Pnl.Left(), P.X - W.Left() + 5);
  EXPECT_EQ(Pnl.Top(), P.Y - W.Top() + 10);
  EXPECT_EQ(Pnl.Width(), Lbl.Text_Width("A click enables the cursors") + Lbl.Left() + 10);
  // Without a time it stays.
  Demo_base::Show_Demo_Small("QUOR is recording ...", 0);
  EXPECT_TRUE(Pnl.Visible());
  // Near the window's right edge it shows left of the pointer, whole.
  const gui::Point Edge = W.Client_To_Screen({W.Client_Width() - 20, 200});
  gui::Pointer::Set_Position(Edge);
  Demo_base::Show_Demo_Small("Let's select a 4 MHz 10 mm probe for the emitter", 0);
  EXPECT_LE(Pnl.Left() + Pnl.Width(), W.Width());
  EXPECT_EQ(Pnl.Left() + Pnl.Width(), Edge.X - W.Left() + 5);
}

}  // namespace
