#include "mainwindow/Panels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/Commands.h"
#include "engine/Info.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Data.h"
#include "platform/gui/Pointer.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/os/Temp_Dir.h"
#include "support/upper/Main_Window_Fixture.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Panel_V1.h"

namespace {

using gui::test::Scripted_Pump;

// The main window with the panels' loops and the message panel on the
// scripted pump: each pass of a loop runs the next scripted step.
class Panels_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    Scripted_Pump::Clear();
    Panels::Set_Message_Pump(&Scripted_Pump::Pump);
    Info::Set_Message_Pump(&Scripted_Pump::Pump);
    Outer = W.Find<TNv_Panel_V1>("Pnl_Trigger");
    Inner = W.Find<TNv_Panel_V1>("Pnl_Tgc");
    ASSERT_NE(Outer, nullptr);
    ASSERT_NE(Inner, nullptr);
    gui::Pointer::Clear_Clip();
    Screen = gui::Pointer::Clip();
  }
  void TearDown() override { Scripted_Pump::Clear(); }

  // The panel's rectangle on the screen, cut to the screen as the clip
  // rectangle is.
  gui::Rect Screen_Rect(const gui::Control& c) const {
    const gui::Point o = c.Client_To_Screen({0, 0});
    return {std::max(o.X, Screen.Left), std::max(o.Y, Screen.Top), std::min(o.X + c.Width(), Screen.Right),
            std::min(o.Y + c.Height(), Screen.Bottom)};
  }
  gui::Point Centre(const gui::Control& c) const {
    const gui::Point o = c.Client_To_Screen({0, 0});
    const gui::Rect r = Screen_Rect(c);
    return {std::clamp(o.X + c.Width() / 2, r.Left, r.Right - 1), std::clamp(o.Y + c.Height() / 2, r.Top, r.Bottom - 1)};
  }
  void Expect_Confined_To(const gui::Control& c) {
    EXPECT_TRUE(Panels::Mouse_Is_Forced_In_A_Panel());
    EXPECT_EQ(Panels::Panel_In_Which_Mouse_Is_Forced(), &c);
    EXPECT_EQ(gui::Pointer::Clip(), Screen_Rect(c));
  }
  static void Answer(int32_t Result) {
    Scripted_Pump::Add_Step([Result] { Q.Exit_Panel = Result; });
  }
  static void Nothing() {
    Scripted_Pump::Add_Step([] {});
  }

  quor_test::Temp_Program_Dir Dir;  // the error log goes there
  upper_test::Main_Window W{760, 560};  // inside the offscreen screen
  TNv_Panel_V1* Outer = nullptr;
  TNv_Panel_V1* Inner = nullptr;
  gui::Rect Screen{};
};

TEST_F(Panels_Test, One_Panel_Accepted_Returns_One_And_Keeps_The_Result) {
  Nothing();
  Answer(1);
  EXPECT_EQ(Panels::Open_Panel(Outer), 1);
  EXPECT_EQ(Q.Exit_Panel, 1);
  EXPECT_FALSE(Outer->Visible());
  EXPECT_EQ(Panels::Open_Panel_Count(), 0);
  EXPECT_FALSE(Panels::Mouse_Is_Forced_In_A_Panel());
  EXPECT_FALSE(gui::Pointer::Clipped());
}

TEST_F(Panels_Test, An_Inner_Panel_Gives_The_Outer_One_Back) {
  int32_t Inner_Result = -1;
  Scripted_Pump::Add_Step([&] {
    Expect_Confined_To(*Outer);
    EXPECT_EQ(gui::Pointer::Position(), Centre(*Outer));
    Inner_Result = Panels::Open_Panel(Inner);
    // Back in the outer loop's pass: the outer panel waits again.
    EXPECT_EQ(Q.Exit_Panel, 0);
    EXPECT_TRUE(Outer->Visible());
    EXPECT_FALSE(Inner->Visible());
    EXPECT_EQ(Panels::Open_Panel_Count(), 1);
    Expect_Confined_To(*Outer);
    EXPECT_EQ(gui::Pointer::Position(), Centre(*Outer));
  });
  Answer(1);  // the inner panel's accept
  Nothing();  // the outer loop goes on
  Answer(2);
  EXPECT_EQ(Panels::Open_Panel(Outer), 2);
  EXPECT_EQ(Inner_Result, 1);
  EXPECT_TRUE(Scripted_Pump::Done());
  EXPECT_EQ(Panels::Open_Panel_Count(), 0);
}

TEST_F(Panels_Test, A_Message_Inside_A_Modal_Panel_Does_Not_End_It) {
  int32_t Message = -1;
  Scripted_Pump::Add_Step([&] {
    Message = Info::Show_Info("Warning", "A message", "", "", "Continue");
    EXPECT_EQ(Q.Exit_Panel, 0);
    Expect_Confined_To(*Outer);
  });
  Answer(1);  // the message's accept
  Nothing();
  Answer(1);
  EXPECT_EQ(Panels::Open_Panel(Outer), 1);
  EXPECT_EQ(Message, 1);
  EXPECT_TRUE(Scripted_Pump::Done());
}

// A quit ends the panel's wait as its Cancel would, so that no unaccepted
// edit outlives the exit question.
TEST_F(Panels_Test, A_Pending_Quit_Cancels_The_Panel) {
  Scripted_Pump::Add_Step([] { Q.Execution_Code = Cmd_Quit; });
  EXPECT_EQ(Panels::Open_Panel(Outer), 2);
  EXPECT_TRUE(Q.Execution_Code.Quit_Posted());
}

TEST_F(Panels_Test, A_Tour_Step_Returns_After_One_Pass) {
  Q.Current_Demo_Mode = 2;
  Q.Selected_Demo = 61;
  Panels::Show_Panel(Outer);
  Nothing();
  EXPECT_EQ(Panels::Open_Panel(Inner), 0);
  EXPECT_EQ(Scripted_Pump::Calls(), 1);
  EXPECT_TRUE(Inner->Visible());
  EXPECT_FALSE(Panels::Mouse_Is_Forced_In_A_Panel());
  EXPECT_FALSE(gui::Pointer::Clipped());
  EXPECT_EQ(Panels::Open_Panel_Count(), 1);
}

// Escape answers the top panel as its Cancel does (by its name, or by its
// caption where the name says otherwise), as its Close where that is its
// only way out, and leaves a panel that asks for a choice waiting.
TEST_F(Panels_Test, Escape_Answers_The_Top_Panel_As_Its_Cancel_Or_Only_Close) {
  struct Case {
    const char* Panel;
    int32_t Result;  // 0: Escape leaves it waiting
  };
  for (const Case& c : {Case{"Pnl_Trigger", 2}, Case{"Pnl_Update_Files", 2}, Case{"Pnl_Options_Preferences", 1},
                        Case{"Pnl_Acqui_Rate_Info", 1}, Case{"Pnl_CompPro_Edit_Legende", 0}}) {
    SCOPED_TRACE(c.Panel);
    bool Spent = c.Result == 0;
    Scripted_Pump::Add_Step([&] { Spent = Panels::Escape_Pressed(W.Window()); });
    if (c.Result == 0) Answer(1);
    EXPECT_EQ(Panels::Open_Panel(W.Find<gui::Control>(c.Panel)), c.Result == 0 ? 1 : c.Result);
    EXPECT_EQ(Spent, c.Result != 0);
    EXPECT_TRUE(Scripted_Pump::Done());
  }
  // Nothing is open: the key is not spent.
  EXPECT_FALSE(Panels::Escape_Pressed(W.Window()));
}

// A message up over a panel is answered first, by what its question
// declared: the Cancel that keeps everything as it was, or nothing (no
// Cancel, answers that both act, nothing declared); the panel under it is
// never answered by the key.
TEST_F(Panels_Test, Escape_Answers_A_Message_As_It_Declared_And_Not_The_Panel_Under_It) {
  struct Case {
    const char* Name;
    std::function<int32_t()> Ask;
    bool Escape_Answers;  // with 2; else the user answers 1 afterwards
  };
  const std::vector<Case> Cases = {
      {"a Cancel that changes nothing",
       [] { return Info::Show_Info("Warning", "Do you want to go on?", "", "No", "Yes", Info::TOn_Escape::Cancel); },
       true},
      {"no Cancel", [] { return Info::Show_Info("Warning", "A message", "", "", "Continue"); }, false},
      {"answers that both act",
       [] {
         return Info::Show_Info("Sorry", "No more space available", "Erase all blocks or store all blocks?",
                                "Erase all", "Store all", Info::TOn_Escape::Nothing);
       },
       false},
      {"nothing declared", [] { return Info::Show_Info("Warning", "Erase or store?", "", "Erase", "Store"); }, false},
  };
  std::vector<int32_t> Messages;
  std::vector<bool> Spent;
  Scripted_Pump::Add_Step([&] {
    for (const Case& c : Cases) Messages.push_back(c.Ask());
  });
  for (const Case& c : Cases) {
    Scripted_Pump::Add_Step([&] { Spent.push_back(Panels::Escape_Pressed(W.Window())); });
    if (!c.Escape_Answers) Answer(1);  // the user's own click
  }
  Nothing();  // the panel goes on waiting
  Answer(1);
  EXPECT_EQ(Panels::Open_Panel(Outer), 1);
  ASSERT_EQ(Messages.size(), Cases.size());
  ASSERT_EQ(Spent.size(), Cases.size());
  for (size_t i = 0; i < Cases.size(); ++i) {
    EXPECT_EQ(Messages[i], Cases[i].Escape_Answers ? 2 : 1) << Cases[i].Name;
    EXPECT_EQ(Spent[i], Cases[i].Escape_Answers) << Cases[i].Name;
  }
  EXPECT_TRUE(Scripted_Pump::Done());
}

// The tour works the panels it shows itself.
TEST_F(Panels_Test, Escape_Leaves_A_Tour_Step_Alone) {
  Panels::Show_Panel(Outer);
  Q.Current_Demo_Mode = 2;
  Q.Selected_Demo = 61;
  EXPECT_FALSE(Panels::Escape_Pressed(W.Window()));
  EXPECT_EQ(Q.Exit_Panel, 0);
  Q.Current_Demo_Mode = 0;
  Panels::Hide_Panel(Outer);
}

TEST_F(Panels_Test, Hide_Panel_Closes_The_Top_Whatever_It_Is_Given) {
  Panels::Show_Panel(Outer);
  Panels::Show_Panel(Inner);
  Q.Exit_Panel = 1;
  Panels::Hide_Panel(Outer);
  EXPECT_FALSE(Inner->Visible());
  EXPECT_TRUE(Outer->Visible());
  EXPECT_EQ(Panels::Open_Panel_Count(), 1);
  EXPECT_EQ(Q.Exit_Panel, 0);
  Expect_Confined_To(*Outer);
  Panels::Hide_Panel(Outer);
  Panels::Hide_Panel(Outer);  // an empty stack: nothing
  EXPECT_EQ(Panels::Open_Panel_Count(), 0);
  EXPECT_FALSE(gui::Pointer::Clipped());
}

TEST_F(Panels_Test, The_Swap_Keeps_The_Depth) {
  Panels::Show_Panel(Outer);
  Panels::Replace_Top_Panel(Inner);
  EXPECT_EQ(Panels::Open_Panel_Count(), 1);
  EXPECT_EQ(Panels::Open_Panel_At(1), Inner);
  EXPECT_FALSE(Outer->Visible());
  EXPECT_TRUE(Inner->Visible());
  Expect_Confined_To(*Inner);
}

TEST_F(Panels_Test, The_Twenty_First_Panel_Is_Refused) {
  for (int i = 0; i < Panels::Max_Open_Panels; ++i) Panels::Show_Panel(Outer);
  EXPECT_EQ(Panels::Open_Panel(Inner), 2);
  EXPECT_FALSE(Scripted_Pump::Calls() > 0);
  EXPECT_EQ(Panels::Open_Panel_Count(), Panels::Max_Open_Panels);
  EXPECT_NE(Dir.Read("Error_Log.txt").find("Err code = -303  In Panels.Open_Panel"), std::string::npos);

  // A refused Show_Panel answers Cancel to its waiter; its Hide_Panel pops nothing.
  Q.Exit_Panel = 0;
  Panels::Show_Panel(Inner);
  EXPECT_EQ(Q.Exit_Panel, 2);
  Panels::Hide_Panel(Inner);
  EXPECT_EQ(Panels::Open_Panel_Count(), Panels::Max_Open_Panels);
  Panels::Hide_Panel(Outer);
  EXPECT_EQ(Panels::Open_Panel_Count(), Panels::Max_Open_Panels - 1);
}

TEST_F(Panels_Test, A_Combo_List_Frees_The_Pointer_Until_It_Closes) {
  Panels::Show_Panel(Outer);
  Panels::Combo_Drop_Down();
  EXPECT_FALSE(Panels::Mouse_Is_Forced_In_A_Panel());
  EXPECT_FALSE(gui::Pointer::Clipped());
  EXPECT_EQ(Panels::Previous_Mouse_Panel(), Outer);
  Panels::Combo_Close_Up();
  Expect_Confined_To(*Outer);

  // A chooser: the same around a local.
  gui::Control* Held = Panels::Release_For_Chooser();
  EXPECT_EQ(Held, Outer);
  EXPECT_FALSE(gui::Pointer::Clipped());
  Panels::Confine_After_Chooser(Held);
  Expect_Confined_To(*Outer);
}

TEST_F(Panels_Test, The_Service_Opens_A_Panel_By_Name) {
  Answer(1);
  EXPECT_EQ(Main_Window_Services().Open_Panel("Pnl_Trigger"), 1);
  EXPECT_EQ(Main_Window_Services().Open_Panel("Pnl_No_Such"), 2);
}

// ---- The menu bar

constexpr const char* Menu_Buttons[] = {"Btn_Menu_File",    "Btn_Menu_Preferences", "Btn_Menu_Parameters",
                                        "Btn_Menu_Compute", "Btn_Menu_Display",     "Btn_Menu_Filters",
                                        "Btn_Menu_Cursors", "Btn_Menu_Tools",       "Btn_Menu_Help",
                                        "Btn_Menu_Mpx",     "Btn_Menu_ZUZ_MD"};

class Menu_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    Q.Main_Initialize = false;
    for (int k = 1; k <= 11; ++k) Q.Flg_Menu.Btn_Name[k] = Menu_Buttons[k - 1];
    Button = W.Find<TNv_Button_V1>("Btn_Menu_Parameters");
    Drop = W.Find<TNv_Panel_V1>("Pnl_Parameters");
    gui::test::Pump_For(20);  // the buttons take their sizes
  }
  // The pointer at a point of the window's client area.
  void Point_At(int X, int Y) {
    const gui::Point o = W.Window().Client_To_Screen({0, 0});
    gui::Pointer::Set_Position(o.X + X, o.Y + Y);
  }
  upper_test::Main_Window W{760, 560};  // inside the offscreen screen
  TNv_Button_V1* Button = nullptr;
  gui::Control* Drop = nullptr;
};

TEST_F(Menu_Test, The_Menu_Stays_Open_Only_Over_Its_Panel_Or_Above_It_In_Its_Column) {
  struct Case {
    const char* Where;
    int X, Y;  // from the panel's or the button's corner
    bool From_Button;
    bool Open;
  };
  const int Bw = Button->Width();
  const int Dw = Drop->Width();
  const Case Cases[] = {
      {"inside the panel", 5, 5, false, true},
      {"on the panel's left edge", 0, 5, false, false},
      {"on the panel's top edge", 5, 0, false, false},
      {"on the panel's right edge", Dw, 5, false, false},
      {"above the panel in the button's column", 5, 10, true, true},
      {"on the button's right edge", Bw, 10, true, false},
      {"above, beyond the button's column", Bw + 5, 10, true, false},
      {"beside the button", -5, 10, true, false},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Where);
    Panels::Enter_Menu(3);
    ASSERT_TRUE(Drop->Visible());
    Button->SetStatus(Btn_On);
    if (c.From_Button)
      Point_At(Button->Left() + c.X, c.Y);
    else
      Point_At(Drop->Left() + c.X, Drop->Top() + c.Y);
    Panels::Leave_Current_Menu();
    EXPECT_EQ(Drop->Visible(), c.Open);
    EXPECT_EQ(Q.Flg_Menu.NoMenu, c.Open ? 3 : 0);
    EXPECT_EQ(Button->Status(), c.Open ? Btn_On : Btn_Off);
    Panels::Close_All_Menu_Panels();
  }
}

TEST_F(Menu_Test, Leaving_The_Button_Sideways_Closes_Its_Menu) {
  ASSERT_TRUE(Button->OnMouseEnter);
  ASSERT_TRUE(Button->OnMouseLeave);
  Button->OnMouseEnter(Button);
  EXPECT_TRUE(Drop->Visible());
  Point_At(Button->Left() + Button->Width() + 3, 15);
  Button->OnMouseLeave(Button);
  EXPECT_FALSE(Drop->Visible());
  EXPECT_EQ(Q.Flg_Menu.NoMenu, 0);
}

TEST_F(Menu_Test, Entering_Another_Menu_Closes_The_First) {
  Panels::Enter_Menu(3);
  auto* Compute = W.Find<TNv_Button_V1>("Btn_Menu_Compute");
  Point_At(Compute->Left() + 5, 10);
  Panels::Enter_Menu(4);
  EXPECT_FALSE(Drop->Visible());
  EXPECT_EQ(Button->Status(), Btn_Off);
  EXPECT_TRUE(W.Find<gui::Control>("Pnl_Compute")->Visible());
  EXPECT_EQ(Q.Flg_Menu.NoMenu, 4);
}

TEST_F(Menu_Test, The_Compute_Menu_Drops_The_Panel_Its_Button_Names) {
  auto* Compute = W.Find<TNv_Button_V1>("Btn_Menu_Compute");
  for (const char* Panel : {"Pnl_Compute", "Pnl_MD_Compute"}) {
    SCOPED_TRACE(Panel);
    Compute->SetTag_Str(Panel);
    Panels::Enter_Menu(4);
    gui::Control* P = W.Find<gui::Control>(Panel);
    EXPECT_TRUE(P->Visible());
    Point_At(P->Left() + P->Width() + 20, P->Top() + 5);
    Panels::Leave_Current_Menu();
    EXPECT_FALSE(P->Visible());
  }
}

TEST_F(Menu_Test, Nothing_Happens_During_The_Start_Up) {
  Q.Main_Initialize = true;
  Panels::Enter_Menu(3);
  EXPECT_FALSE(Drop->Visible());
  EXPECT_EQ(Q.Flg_Menu.NoMenu, 0);
  Q.Main_Initialize = false;
  Panels::Enter_Menu(3);
  Q.Main_Initialize = true;
  Point_At(900, 600);
  Panels::Leave_Current_Menu();
  EXPECT_TRUE(Drop->Visible());
}

TEST_F(Menu_Test, A_Name_Without_A_Control_Closes_All_Menus) {
  Panels::Enter_Menu(9);
  gui::Control* Help = W.Find<gui::Control>("Pnl_Help");
  EXPECT_TRUE(Help->Visible());
  Point_At(Help->Left() + 5, Help->Top() + 5);
  Q.Flg_Menu.Btn_Name[3] = "Btn_No_Such_Menu";
  Panels::Enter_Menu(3);
  EXPECT_EQ(Q.Flg_Menu.NoMenu, 0);
  EXPECT_FALSE(W.Find<gui::Control>("Pnl_Help")->Visible());
}

}  // namespace
