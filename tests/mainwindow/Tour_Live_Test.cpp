// The guided tour in the running program on the simulated instrument: the
// Help menu's "Demo / tutorial", the welcome panel, the chapter choice (a
// chapter that has not landed brings it back at once), and its exit, after
// which the program measures again with the state it had. Screenshots of
// the welcome panel and the chapter choice go into the build tree's shots.
#include <gtest/gtest.h>

#include <algorithm>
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

namespace {

using startup_test::Program;

// The user of this test: presses what the tour shows, in order.
struct TUser {
  Program* P = nullptr;
  std::vector<std::string> Presses;  // the buttons still to press, each once shown
  std::vector<std::string> Shots;    // what was seen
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

}  // namespace
