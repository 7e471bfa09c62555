// The message panel on a window that carries its controls, driven by
// injected clicks through a scripted message pump.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/Info.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Data.h"
#include "engine/Services.h"
#include "platform/gui/Application.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Form.h"
#include "platform/gui/Input_Injector.h"
#include "platform/gui/Pointer.h"
#include "platform/gui/Std_Controls.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/os/Temp_Dir.h"
#include "widgets/Nv_Button_V1.h"

namespace {

using gui::test::Scripted_Pump;

gui::Rect Screen_Rect(const gui::Control& c) {
  const gui::Point o = c.Client_To_Screen({0, 0});
  return {o.X, o.Y, o.X + c.Width(), o.Y + c.Height()};
}

// A window of the main window's size with the message panel on it.
struct Message_Window {
  std::unique_ptr<gui::Form> Form = std::make_unique<gui::Form>();
  gui::Control* Pnl_Info;
  gui::Label* Title;
  gui::Label* Msg1;
  gui::Label* Msg2;
  TNv_Button_V1* Accept;
  TNv_Button_V1* Cancel;

  explicit Message_Window(const std::string& caption) {
    Form->Set_Caption(caption);
    Form->Set_Color(0x5A3A30);
    Form->Set_Client_Size(640, 360);
    Info::Add_Message_Panel(*Form);
    Pnl_Info = Form->Find("Pnl_Info");
    Pnl_Info->Set_Bounds((640 - 392) / 2, (360 - 132) / 2, Pnl_Info->Width(), Pnl_Info->Height());
    Title = Form->Find_As<gui::Label>("Lbl_Info_Title");
    Msg1 = Form->Find_As<gui::Label>("Lbl_Info_Msg1");
    Msg2 = Form->Find_As<gui::Label>("Lbl_Info_Msg2");
    Accept = Form->Find_As<TNv_Button_V1>("Btn_Pnl_Info_Accept");
    Cancel = Form->Find_As<TNv_Button_V1>("Btn_Pnl_Info_Cancel");
    Form->Set_Visible(true);
  }
};

class Info_Panel_Test : public gui::test::With_Application, public ::testing::Test {
 protected:
  void SetUp() override {
    Reset_Quor_Data();
    Scripted_Pump::Clear();
    Info::Set_Message_Pump(&Scripted_Pump::Pump);
    Info::Set_Message_Form(W.Form.get());
  }
  void TearDown() override {
    Reset_All_Services();
    Scripted_Pump::Clear();
    gui::Pointer::Clear_Clip();
  }

  // The user's click on a button, as the next pump step. Clicks are kept
  // apart by more than the double-click time: the second press of a double
  // click does not toggle a button.
  static void Click_Step(TNv_Button_V1* b) {
    Scripted_Pump::Add_Step([b] {
      static auto last_click = std::chrono::steady_clock::time_point{};
      std::this_thread::sleep_until(last_click + std::chrono::milliseconds(gui::Application::Double_Click_Time_ms + 50));
      gui::Pointer::Set_Position(b->Client_To_Screen({b->Width() / 2, b->Height() / 2}));
      gui::Injector().Left_Down();
      gui::Injector().Left_Up();
      last_click = std::chrono::steady_clock::now();
    });
  }
  // Should the click never arrive, the quit command ends the wait after a
  // few more rounds, so that a fault fails the test instead of hanging it.
  static void Watchdog_Steps() {
    for (int i = 0; i < 20; ++i) Scripted_Pump::Add_Step([] {});
    Scripted_Pump::Add_Step([] { Q.Execution_Code = 1; });
  }

  quor_test::Temp_Program_Dir Dir;  // the error log of the early fallback lands here
  Message_Window W{"Quor - message panel"};
};

TEST_F(Info_Panel_Test, The_Pressed_Button_Is_The_Answer_And_The_Panel_Goes_Down) {
  struct Case {
    const char* Cancel_Caption;
    TNv_Button_V1* Message_Window::*Pressed;
    int32_t Answer;
  };
  const Case cases[] = {
      {"", &Message_Window::Accept, 1},
      {"Cancel", &Message_Window::Accept, 1},
      {"Cancel", &Message_Window::Cancel, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Cancel_Caption) + " / answer " + std::to_string(c.Answer));
    Scripted_Pump::Clear();
    Click_Step(W.*c.Pressed);
    Watchdog_Steps();
    EXPECT_EQ(Info::Show_Info("WARNING", "Some parameters have been changed", "Keep them?", c.Cancel_Caption,
                              "Continue"),
              c.Answer);
    EXPECT_FALSE(W.Pnl_Info->Visible());
    EXPECT_FALSE(Q.Show_Info_In_Progress);
    EXPECT_EQ(Q.Exit_Panel, c.Answer);
    EXPECT_FALSE(gui::Pointer::Clipped());
    EXPECT_EQ((W.*c.Pressed)->Status(), Btn_Off);
    EXPECT_EQ(Q.Execution_Code, 0);
  }
}

TEST_F(Info_Panel_Test, Layout_Follows_The_Texts) {
  Q.Execution_Code = 1;  // show it and leave it up

  EXPECT_EQ(Info::Show_Info("WARNING", "", "The second line", "", "Continue"), 0);
  EXPECT_TRUE(W.Pnl_Info->Visible());
  // Labels centred, as wide as their text + 20, chained from the top; a
  // hidden label keeps its place.
  EXPECT_TRUE(W.Title->Visible());
  EXPECT_EQ(W.Title->Caption(), "WARNING");
  EXPECT_EQ(W.Title->Width(), W.Title->Text_Width("WARNING") + 20);
  EXPECT_EQ(W.Title->Left(), (392 - W.Title->Width()) / 2);
  EXPECT_EQ(W.Title->Top(), 10);
  EXPECT_FALSE(W.Msg1->Visible());
  EXPECT_EQ(W.Msg1->Top(), W.Title->Top() + W.Title->Height() + 10);
  EXPECT_TRUE(W.Msg2->Visible());
  EXPECT_EQ(W.Msg2->Top(), W.Msg1->Top() + W.Msg1->Height() + 10);
  EXPECT_EQ(W.Msg2->Width(), W.Msg1->Text_Width("The second line") + 20);
  // A lone accept button sits 10 pixels from the right and bottom edges.
  EXPECT_TRUE(W.Accept->Visible());
  EXPECT_FALSE(W.Cancel->Visible());
  EXPECT_EQ(W.Accept->Caption(), "Continue");
  EXPECT_EQ(W.Accept->Left() + W.Accept->Width(), 392 - 10);
  EXPECT_EQ(W.Accept->Top() + W.Accept->Height(), 132 - 10);
  EXPECT_EQ(W.Accept->Height(), 25);

  Q.Show_Info_In_Progress = false;  // the caller takes it down
  EXPECT_EQ(Info::Show_Info("Question", "Line one", "", "No, thanks", "Yes"), 0);
  EXPECT_FALSE(W.Msg2->Visible());
  EXPECT_TRUE(W.Cancel->Visible());
  EXPECT_EQ(W.Cancel->Left() + W.Cancel->Width(), W.Accept->Left() - 10);
  EXPECT_EQ(W.Cancel->Top(), W.Accept->Top());
  EXPECT_GT(W.Cancel->Width(), W.Accept->Width());  // it follows its caption
}

// A line wider than the panel (the repaired values of a damaged setting, a
// long file name without a blank) runs over as many rows as it needs, each
// whole inside the panel, the panel growing below them to keep its buttons
// under the text; the next short message has the panel's own size again.
TEST_F(Info_Panel_Test, A_Line_Wider_Than_The_Panel_Runs_Over_Rows_Inside_It) {
  Q.Execution_Code = 1;  // show it and leave it up
  const std::string Names =
      "Freq_Emi, User_Depth, User_Velocity, Quality, Prf_Periode_us, Emission_Enable, US_Power_Level, "
      "Burst_Length, Indice_First_Gate, Skip_Gate, Nb_Gates, Nprf, Scale_Angle, Nb_Profiles_Max_In_Block";
  const std::string File = "Values out of range repaired in the file " + std::string(70, 'x') + "\xC3\xA9t\xC3\xA9";
  struct Case {
    std::string Line1, Line2;
  };
  for (const Case& c : {Case{"Values out of range repaired in setting 2", Names}, Case{File, "Nb_Gates"}}) {
    SCOPED_TRACE(c.Line1);
    Q.Show_Info_In_Progress = false;
    EXPECT_EQ(Info::Show_Info("WARNING", c.Line1, c.Line2, "", "Continue"), 0);
    const std::string Path = gui::test::Shot_Path(c.Line2 == "Nb_Gates" ? "Info_Panel_Wrapped_Name.png" : "Info_Panel_Wrapped_List.png");
    ASSERT_TRUE(W.Form->Save_Screenshot(Path));
    const gui::test::Picture Shot = gui::test::Picture::Load(Path);
    const gui::Rect Panel = gui::test::Area_In(*W.Pnl_Info, *W.Form);
    for (gui::Label* l : {W.Msg1, W.Msg2}) {
      // The rows say all of it, in its order (the blanks where a row
      // ends are left out).
      const std::string Text = l->Caption();
      const auto Without_Blanks = [](std::string t) {
        std::erase_if(t, [](char k) { return k == ' ' || k == '\n'; });
        return t;
      };
      EXPECT_EQ(Without_Blanks(Text), Without_Blanks(l == W.Msg1 ? c.Line1 : c.Line2));
      const gui::Rect r = gui::test::Area_In(*l, *W.Form);
      EXPECT_GE(r.Left, Panel.Left);
      EXPECT_LE(r.Right, Panel.Right);
      // Every row drawn: text on the last row of the label too.
      const int Rows = static_cast<int>(std::count(Text.begin(), Text.end(), '\n')) + 1;
      const gui::Rect Last{r.Left, r.Bottom - r.Height() / Rows, r.Right, r.Bottom};
      EXPECT_GT(Shot.Count_Other(Last, 7358528), 20);
    }
    EXPECT_GT(std::count(W.Msg1->Caption().begin(), W.Msg1->Caption().end(), '\n') +
                  std::count(W.Msg2->Caption().begin(), W.Msg2->Caption().end(), '\n'),
              0);
    EXPECT_GE(W.Accept->Top(), W.Msg2->Top() + W.Msg2->Height() + 10);
    EXPECT_EQ(W.Accept->Top() + W.Accept->Height(), W.Pnl_Info->Height() - 10);
    EXPECT_LE(Panel.Bottom, W.Form->Client_Height());
  }
  Q.Show_Info_In_Progress = false;
  EXPECT_EQ(Info::Show_Info("WARNING", "Values out of range repaired in setting 2", "Nb_Gates", "", "Continue"), 0);
  EXPECT_EQ(W.Msg2->Caption(), "Nb_Gates");
  EXPECT_EQ(W.Msg2->Height(), W.Msg1->Height());
  EXPECT_EQ(W.Pnl_Info->Height(), 132);
  EXPECT_EQ(W.Accept->Top() + W.Accept->Height(), 132 - 10);
}

TEST_F(Info_Panel_Test, A_Second_Message_While_One_Is_Up_Returns_At_Once_And_Changes_Nothing) {
  int32_t second = -1;
  std::string title_during, line_during;
  Scripted_Pump::Add_Step([&] {
    second = Info::Show_Info("Other", "Another message", "", "", "OK");
    title_during = W.Title->Caption();
    line_during = W.Msg1->Caption();
  });
  Scripted_Pump::Add_Step([this] {
    // The panel as the user sees it, waiting for the answer: on the house
    // ground, the title, both lines and both buttons with their captions.
    const std::string path = gui::test::Shot_Path("Info_Panel.png");
    EXPECT_TRUE(W.Form->Save_Screenshot(path));
    const gui::test::Picture shot = gui::test::Picture::Load(path);
    auto area = [this](const gui::Control* c) { return gui::test::Area_In(*c, *W.Form); };
    constexpr gui::TColor Ground = 7358528;
    const gui::Rect panel = area(W.Pnl_Info);
    EXPECT_EQ(shot.Pixel(5, 5), W.Form->Color());
    EXPECT_EQ(shot.Pixel(panel.Left + 10, panel.Bottom - 10), Ground);
    EXPECT_GT(shot.Count(area(W.Title), gui::clWhite), 60);
    EXPECT_GT(shot.Count_Other(area(W.Msg1), Ground), 300);
    EXPECT_GT(shot.Count_Other(area(W.Msg2), Ground), 100);
    for (const TNv_Button_V1* b : {W.Cancel, W.Accept}) {
      SCOPED_TRACE(b->Caption());
      EXPECT_GT(shot.Count(area(b), b->Color_Button_Off()), 500);
      EXPECT_GT(shot.Count_Other(gui::test::Inset(area(b), 5), b->Color_Button_Off()), 40);
    }
  });
  Click_Step(W.Accept);
  Watchdog_Steps();
  EXPECT_EQ(Info::Show_Info("WARNING", "All data profils contained in the memory will be", "lost. Continue?",
                            "Cancel", "Continue"),
            1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(title_during, "WARNING");
  EXPECT_EQ(line_during, "All data profils contained in the memory will be");
}

TEST_F(Info_Panel_Test, Pending_Quit_Or_Tour_Step_Returns_After_One_Round_Leaving_The_Panel_Up) {
  struct Case {
    const char* What;
    int32_t Execution_Code, Current_Demo_Mode, Selected_Demo;
    bool Pointer_Stays_Confined;
  };
  const Case cases[] = {
      {"quit pending", 1, 0, 0, true},
      {"tour step", 0, 2, 123, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Reset_Quor_Data();
    Scripted_Pump::Clear();
    W.Pnl_Info->Set_Visible(false);
    gui::Pointer::Clear_Clip();
    Q.Execution_Code = c.Execution_Code;
    Q.Current_Demo_Mode = c.Current_Demo_Mode;
    Q.Selected_Demo = c.Selected_Demo;

    EXPECT_EQ(Info::Show_Info("USB error detected", "Trying to recover", "", "", ""), 0);
    EXPECT_EQ(Scripted_Pump::Calls(), 1);
    EXPECT_TRUE(W.Pnl_Info->Visible());
    EXPECT_TRUE(Q.Show_Info_In_Progress);
    EXPECT_FALSE(W.Accept->Visible());
    EXPECT_EQ(gui::Pointer::Clipped(), c.Pointer_Stays_Confined);
    if (c.Pointer_Stays_Confined) {
      EXPECT_EQ(gui::Pointer::Clip(), Screen_Rect(*W.Pnl_Info));
    }
  }
}

// A message left up (quit pending, or a tour step running) taken down: the
// panel hidden, the pointer free and the flag cleared, so that the next
// message of the program is shown and answered instead of returning 0.
TEST_F(Info_Panel_Test, A_Message_Left_Up_Taken_Down_Lets_The_Next_One_Be_Answered) {
  struct Case {
    const char* What;
    int32_t Execution_Code, Current_Demo_Mode, Selected_Demo;
  };
  const Case cases[] = {
      {"quit pending", 1, 0, 0},
      {"tour step", 0, 2, 132},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Reset_Quor_Data();
    Scripted_Pump::Clear();
    Q.Execution_Code = c.Execution_Code;
    Q.Current_Demo_Mode = c.Current_Demo_Mode;
    Q.Selected_Demo = c.Selected_Demo;
    ASSERT_EQ(Info::Show_Info("Copy", "Copy the parameters", "", "", ""), 0);
    ASSERT_TRUE(Q.Show_Info_In_Progress);

    Info::Take_Down_Info();
    EXPECT_FALSE(W.Pnl_Info->Visible());
    EXPECT_FALSE(Q.Show_Info_In_Progress);
    EXPECT_FALSE(gui::Pointer::Clipped());

    Reset_Quor_Data();
    Scripted_Pump::Clear();
    Click_Step(W.Cancel);
    Watchdog_Steps();
    EXPECT_EQ(Info::Show_Info("WARNING", "Some parameters have been changed", "Keep them?", "Cancel", "Continue"), 2);
    EXPECT_EQ(Q.Execution_Code, 0);
    EXPECT_FALSE(W.Pnl_Info->Visible());
  }
}

TEST_F(Info_Panel_Test, The_Modal_Panel_Hooks_Frame_A_Message_That_Ends_With_A_Button) {
  std::vector<std::string> calls;
  Main_Window_Services().Release_Mouse_From_Panel = [&] { calls.push_back("release"); };
  Main_Window_Services().Reshow_Open_Panel_Stack = [&] {
    calls.push_back("reshow");
    Q.Exit_Panel = 0;
  };
  Click_Step(W.Accept);
  Watchdog_Steps();
  EXPECT_EQ(Info::Show_Info("WARNING", "Text", "", "", "Continue"), 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"release", "reshow"}));
  EXPECT_EQ(Q.Exit_Panel, 0);  // the panel below waits for its own answer

  calls.clear();
  Q.Execution_Code = 1;
  EXPECT_EQ(Info::Show_Info("WARNING", "Text", "", "", "Continue"), 0);
  EXPECT_EQ(calls, std::vector<std::string>{"release"});
}

TEST_F(Info_Panel_Test, The_Simulation_Window_Panel_Ignores_Tour_Steps_And_Answers_On_Its_Own_Window) {
  Message_Window md("Quor - 2D/3D simulation");
  Info::Set_Simul_MD_Message_Form(md.Form.get());
  Q.Current_Demo_Mode = 2;
  Q.Selected_Demo = 123;
  Click_Step(md.Cancel);
  Watchdog_Steps();
  EXPECT_EQ(Info::Show_Simul_MD_Info("Exit", "Do you really want to exit?", "", "No", "Yes"), 2);
  EXPECT_FALSE(W.Pnl_Info->Visible());
  EXPECT_EQ(md.Title->Caption(), "Exit");
}

TEST_F(Info_Panel_Test, On_A_Hidden_Window_The_Message_Box_Asks) {
  W.Form->Set_Visible(false);
  std::vector<std::string> asked;
  int answer = gui::id_Cancel;
  gui::Set_Message_Box_Handler([&](const std::string& text, const std::string& caption, int flags) {
    asked.push_back(caption + ": " + text + " " + std::to_string(flags & 0xF));
    return answer;
  });
  EXPECT_EQ(Info::Show_Info("WARNING", "Keep it?", "", "No", "Yes"), 2);
  answer = gui::id_Ok;
  EXPECT_EQ(Info::Show_Info("Fatal error", "Can not create the configuration file", "", "", "Continue"), 1);
  gui::Set_Message_Box_Handler({});
  EXPECT_EQ(asked, (std::vector<std::string>{"WARNING: Keep it?\n 1",
                                             "Fatal error: Can not create the configuration file\n 0"}));
  EXPECT_FALSE(W.Pnl_Info->Visible());
  EXPECT_FALSE(Q.Show_Info_In_Progress);
}

TEST_F(Info_Panel_Test, A_Form_Without_The_Panel_Is_Refused_By_Name) {
  gui::Form bare;
  try {
    Info::Set_Message_Form(&bare);
    FAIL() << "accepted a form without Pnl_Info";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("Pnl_Info"), std::string::npos);
  }
}

}  // namespace
