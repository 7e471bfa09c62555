// The guided tour in the running program on the simulated instrument: the
// Help menu's "Demo / tutorial", the welcome panel, the chapter choice (a
// chapter that has not landed brings it back at once), and its exit, after
// which the program measures again with the state it had. Screenshots of
// the welcome panel and the chapter choice go into the build tree's shots.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <filesystem>
#include <string>
#include <vector>

#include "Program_Fixture.h"
#include "engine/Commands.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Application.h"
#include "platform/gui/Pointer.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/upper/Main_Window_Fixture.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Timer.h"
#include "platform/os/Paths.h"
#include "support/os/Temp_Dir.h"
#include "tour/Console.h"
#include "tour/Demo_base.h"

namespace {

using startup_test::Program;

// The user of this test: presses what the tour shows, in order.
struct TUser {
  Program* P = nullptr;
  std::vector<std::string> Presses;  // the buttons still to press, each once shown
  std::vector<std::string> Shots;    // what was seen
  std::function<void()> On_Big;      // at each pass
  void Press(const std::string& Name) {
    auto* b = P->Main().Find_As<TNv_Button_V1>(Name);
    if (b == nullptr) {
      ADD_FAILURE() << Name;
      return;
    }
    b->SetStatus(b->Status() == Btn_Off ? Btn_On : Btn_Off);
    b->Change_State();
  }
  void Pass() {
    gui::Application::Instance().Process_Messages();
    if (On_Big) On_Big();
    if (Presses.empty()) return;
    auto* b = P->Main().Find(Presses.front());
    if (b == nullptr || !b->Showing()) return;
    // What the user sees before each press.
    const std::string Path = (std::filesystem::path(upper_test::Shots_Dir()) /
                              ("tour_live_" + std::to_string(Shots.size() + 1) + "_" + Presses.front() + ".png"))
                                 .string();
    if (P->Main().Save_Screenshot(Path)) Shots.push_back(Path);
    const std::string Name = Presses.front();
    Presses.erase(Presses.begin());
    Press(Name);
  }
};
TUser g_user;
void User_Pass() { g_user.Pass(); }

TEST(Tour_Live, Leaving_The_Tour_The_Program_Measures_Again_With_The_State_It_Had) {
  Program p;
  // Chapter 30 as one that has not landed: the choice comes back at once.
  static constexpr Demo_base::TDemo_Chapter Only_Overview[] = {{10, nullptr, 0, Cmd_None, {}, {}}};
  Demo_base::Set_Chapters(Only_Overview);
  g_user = {&p, {"Btn_Pnl_Info_Demo_Accept", "Btn_Demo_Parameter", "Btn_Demo_Cancel"}, {}};
  struct TState {
    bool Simul = false;
    int32_t Ryn_Model = 0, Current_Channel = 0, Nb_Gates = 0, Measured_Data = 0;
    std::vector<int32_t> Vectors;
    gui::Rect Clip;
  };
  auto State = [] {
    return TState{Q.Simul,
                  Q.Ryn_Model,
                  Q.Current_Channel,
                  Q.Nb_Gates,
                  Q.Measured_Data,
                  std::vector<int32_t>(Q.Channels_Para_Fct.begin(), Q.Channels_Para_Fct.end()),
                  gui::Pointer::Clip()};
  };
  TState Before, After;
  int32_t Profiles_After_Exit = 0;
  bool Left = false;
  p.Quit_After = 0;
  p.On_Profile = [&](int32_t n) {
    if (n == 5) {
      Before = State();
      // The start-up's tour unit (a millisecond) and clip rectangle (none).
      EXPECT_EQ(Q.Cst_Demo_Time, Cst_Demo_Time_Slow);
      EXPECT_EQ(Q.Demo_Org_Clip_Rect, gui::Rect{});
      Q.Cst_Demo_Time = Cst_Demo_Time_Fast;
      Main_Window_Services().Process_Messages = User_Pass;
      Panels::Set_Message_Pump(&User_Pass);
      // The Help menu's button, as its handler runs from the menu.
      g_user.Press("Btn_DemoTutorial");
      Left = Q.Execution_Code == Cmd_Leave_Tour;
      return;
    }
    if (Left && Q.Current_Demo_Mode == 0 && ++Profiles_After_Exit == 5) {
      After = State();
      Q.Execution_Code = Cmd_Quit;
    }
  };
  p.Start();
  p.Main().Set_Client_Size(1024, 700);
  p.Run();
  Panels::Set_Message_Pump(nullptr);
  Demo_base::Set_Chapters({});
  EXPECT_TRUE(p.Ended());
  EXPECT_TRUE(g_user.Presses.empty());
  EXPECT_TRUE(Left);
  ASSERT_EQ(Profiles_After_Exit, 5);
  // Command 8 was taken, and a restart followed.
  const auto at = std::find(p.Commands.begin(), p.Commands.end(), Cmd_Leave_Tour);
  ASSERT_NE(at, p.Commands.end());
  EXPECT_EQ(*(at + 1), Cmd_Restart);
  EXPECT_EQ(After.Simul, Before.Simul);
  EXPECT_EQ(After.Ryn_Model, Before.Ryn_Model);
  EXPECT_EQ(After.Current_Channel, Before.Current_Channel);
  EXPECT_EQ(After.Nb_Gates, Before.Nb_Gates);
  EXPECT_EQ(After.Measured_Data, Before.Measured_Data);
  // Slot 93, the overall gain, is derived at each restart from the TGC that
  // the restart before it programmed: the first one after the start-up
  // differs from the later ones, tour or not.
  for (std::vector<int32_t>* v : {&Before.Vectors, &After.Vectors})
    for (size_t i = 93; i < v->size(); i += 256) (*v)[i] = 0;
  EXPECT_EQ(After.Vectors, Before.Vectors);
  EXPECT_EQ(After.Clip, Before.Clip);
  EXPECT_EQ(Q.Current_Demo_Mode, 0);
  EXPECT_EQ(g_user.Shots.size(), 3u);
}

// ---- A chapter of the tests in the running program ---------------------------------------------
//
// Its opener loads the tour's first recording, which replays under the
// step's legend with the pointer held on Next; its step shows a large panel
// and a tip, then loads a pulsating flow.

void Shots_Opener() {
  Demo_base::Open_Chapter("The parameters is assisted mode",
                          "In assisted mode you do not have to select the ultrasonic parameters such as the PRF. You "
                          "enter the application parameters, such as the measurement depth and velocity scale");
  Q.Selected_Demo = 21;
  Demo_base::Load_Demo_File("Demo1.bdd", Demo_base::TMissing_Message::Error);
}
void Shots_Step() {
  const gui::Point Status = Demo_base::Centre_Of("Lbl_Profile_No");
  Console::Move_Cursor_To(Status.X + 300, Status.Y - 40, 200);
  Demo_base::Show_Demo_Big("The profiles are now more noisy but it takes only a few milliseconds to get it!");
  Demo_base::Show_Demo_Small("A counter gives the profile number", 0);
  Q.Selected_Demo = 22;
  Demo_base::Load_Demo_File("Demo3.bdd", Demo_base::TMissing_Message::Error);
}
constexpr Demo_base::TDemo_Step Shots_Steps[] = {{21, Shots_Step, 22, Cmd_Restart}};
constexpr Demo_base::TDemo_Legende Shots_Legends[] = {
    {21, "Have a look on the bottom of the screen, in the status panel. \r\nA counter gives the profile number and "
         "beside you can see the measured time between the acquired profiles"},
    {22, "The profiles are now more noisy but it takes only a few milliseconds to get it!"}};
constexpr Demo_base::TDemo_Chapter Shots_Chapters[] = {{20, Shots_Opener, 21, Cmd_Restart, Shots_Steps, Shots_Legends}};

TEST(Tour_Live, A_Chapter_Replays_Its_Recordings_Under_Their_Legends) {
  // The recordings the build made beside the tests, beside this program.
  const std::filesystem::path Made = std::filesystem::path(os::Program_Dir()) / "DEMO_DATA";
  Program p;
  p.Copy_Tour_Recordings(Made.string());
  Demo_base::Set_Chapters(Shots_Chapters);
  g_user = {&p, {"Btn_Pnl_Info_Demo_Accept", "Btn_Demo_Assisted", "Btn_Pnl_Info_Demo_Accept"}, {}};
  std::vector<std::string> Shots;
  auto Shot = [&](const std::string& Name) {
    gui::test::Pump_For(30);
    const std::string Path = (std::filesystem::path(upper_test::Shots_Dir()) / ("tour_" + Name + ".png")).string();
    if (p.Main().Save_Screenshot(Path)) Shots.push_back(Path);
  };
  int32_t In_Step_21 = 0, In_Step_22 = 0;
  bool Big_Seen = false;
  std::vector<uint8_t> Cfg_Before;
  p.Quit_After = 0;
  p.On_Profile = [&](int32_t n) {
    if (n == 5) {
      Cfg_Before = p.Cfg();
      Q.Cst_Demo_Time = Cst_Demo_Time_Fast;
      Main_Window_Services().Process_Messages = User_Pass;
      Panels::Set_Message_Pump(&User_Pass);
      // The large panel waits for the space bar: the user looks, then presses it.
      g_user.On_Big = [&] {
        if (Big_Seen || !p.Main().Find("Pnl_Demo_Big")->Visible()) return;
        Big_Seen = true;
        Shot("large_panel");
        char32_t Space = U' ';
        p.Main().FormKeyPress(&p.Main(), Space);
      };
      g_user.Press("Btn_DemoTutorial");
      return;
    }
    if (Q.Selected_Demo == 21 && ++In_Step_21 == 20) {
      EXPECT_TRUE(p.Main().Find("Pnl_Demo_Next")->Visible());
      Shot("next_panel_legend_demo1");
      g_user.Press("Btn_Pnl_Demo_Next");
    }
    if (Q.Selected_Demo == 22 && ++In_Step_22 == 30) {
      EXPECT_TRUE(p.Main().Find("Pnl_Demo_Small")->Visible());
      Shot("tip_and_legend_demo3");
      Q.Execution_Code = Cmd_Quit;
    }
  };
  p.Start();
  p.Main().Set_Client_Size(1024, 700);
  p.Run();
  Panels::Set_Message_Pump(nullptr);
  Demo_base::Set_Chapters({});
  EXPECT_TRUE(p.Ended());
  EXPECT_TRUE(Big_Seen);
  EXPECT_EQ(In_Step_22, 30);
  EXPECT_EQ(Shots.size(), 3u);
  // The tour's close stored nothing: the user's configuration is kept.
  EXPECT_FALSE(Cfg_Before.empty());
  EXPECT_EQ(p.Cfg(), Cfg_Before);
}

// Chapter 140's recordings in turn: the receivers' frequencies (receiver 2
// aliased, then its origin moved), the velocity components and the vectors.
void Two_D_Opener() {
  Demo_base::Open_Chapter("Measuring ZUZ 2D or 3D profiles", "Let's see how to setup an ZUZ 2D measurement");
  Q.Selected_Demo = 141;
  Demo_base::Load_Demo_File("Demo31.bdd", Demo_base::TMissing_Message::Fatal);
}
template <int32_t Code, const char* File>
void Two_D_Step() {
  Q.Selected_Demo = Code + 1;
  Demo_base::Load_Demo_File(File, Demo_base::TMissing_Message::Error);
}
constexpr char Demo32[] = "Demo32.bdd", Demo33[] = "Demo33.bdd", Demo34[] = "Demo34.bdd";
constexpr Demo_base::TDemo_Step Two_D_Steps[] = {{141, Two_D_Step<141, Demo32>, 142, Cmd_Restart},
                                                 {142, Two_D_Step<142, Demo33>, 143, Cmd_Restart},
                                                 {143, Two_D_Step<143, Demo34>, 144, Cmd_Restart}};
constexpr Demo_base::TDemo_Legende Two_D_Legends[] = {
    {141, "We will now adjust some parameters in order to measure the depths of interest and define the velocity scale"},
    {142, "The profil issue from receiver 2 must be corrected. Let's move the origin"},
    {143, "The Doppler frequencies are correctly measured. Let's have a look on the measured velocties"},
    {144, "An other way to display velocities in 2D or 3D mode is to display vectors"}};
constexpr Demo_base::TDemo_Chapter Two_D_Chapters[] = {{140, Two_D_Opener, 141, Cmd_Restart, Two_D_Steps, Two_D_Legends}};

TEST(Tour_Live, The_2D_Recordings_Replay_As_Frequencies_Components_And_Vectors) {
  const std::filesystem::path Made = std::filesystem::path(os::Program_Dir()) / "DEMO_DATA";
  Program p;
  p.Copy_Tour_Recordings(Made.string());
  Demo_base::Set_Chapters(Two_D_Chapters);
  g_user = {&p, {"Btn_Pnl_Info_Demo_Accept", "Btn_Demo_ZUZ_MD", "Btn_Pnl_Info_Demo_Accept"}, {}};
  std::vector<std::string> Shots;
  std::map<int32_t, int32_t> Seen;
  p.Quit_After = 0;
  p.On_Profile = [&](int32_t n) {
    if (n == 5) {
      Q.Cst_Demo_Time = Cst_Demo_Time_Fast;
      Main_Window_Services().Process_Messages = User_Pass;
      Panels::Set_Message_Pump(&User_Pass);
      g_user.Press("Btn_DemoTutorial");
      return;
    }
    if (Q.Selected_Demo < 141 || Q.Selected_Demo > 144 || ++Seen[Q.Selected_Demo] != 15) return;
    gui::test::Pump_For(30);
    const std::string Path = (std::filesystem::path(upper_test::Shots_Dir()) /
                              ("tour_2d_" + std::to_string(Q.Selected_Demo) + ".png"))
                                 .string();
    if (p.Main().Save_Screenshot(Path)) Shots.push_back(Path);
    if (Q.Selected_Demo == 144)
      Q.Execution_Code = Cmd_Quit;
    else
      g_user.Press("Btn_Pnl_Demo_Next");
  };
  p.Start();
  p.Main().Set_Client_Size(1024, 700);
  p.Run();
  Panels::Set_Message_Pump(nullptr);
  Demo_base::Set_Chapters({});
  EXPECT_TRUE(p.Ended());
  EXPECT_EQ(Shots.size(), 4u);
  EXPECT_EQ(Q.Measured_Data, Meas_ZUZ_2D_Velocity);
}

}  // namespace
