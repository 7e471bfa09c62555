#pragma once
// The main window offscreen with the program's tour installed, on a virtual
// clock at the tour's fast unit (1 us), and a scripted user: each action
// runs once its condition holds, at a pass of message processing of any of
// the program's loops (the tour's panels, the modal panels, the stopwatch's
// waits).
//   Tour_Fixture t;                         // (as a test fixture)
//   Press_When_Shown("Btn_Pnl_Info_Demo_Accept");
//   Demo_base::Show_Demo_Pnl("T", "Text", "", "Continue", 0);
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

#include "engine/Main_Window_Services.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Application.h"
#include "platform/gui/Pointer.h"
#include "platform/os/Clock.h"
#include "support/upper/Main_Window_Fixture.h"
#include "tour/Demo_base.h"
#include "widgets/Nv_Timer.h"

namespace tour_test {

class Tour_Fixture : public ::testing::Test {
 protected:
  // Within the offscreen screen (800 x 600), so that every point of the
  // window is a point the pointer can reach.
  upper_test::Main_Window Win{760, 540};
  os::Virtual_Clock Clock;

  struct TAction {
    std::function<bool()> When;
    std::function<void()> Do;
  };
  std::deque<TAction> User;
  int Passes = 0;
  // Runs at every pass, before the user's next action.
  std::function<void()> On_Pass;

  void SetUp() override {
    Current = this;
    os::Set_Clock(&Clock);
    Clock.Set_Step_ns(1000);
    Q.Cst_Demo_Time = Cst_Demo_Time_Fast;
    Q.Demo_Timer = &Timer;
    Main_Window_Services().Process_Messages = [] { Current->Pass(); };
    Panels::Set_Message_Pump(&Pass_Static);
    Nv_Timer::Set_Message_Pump(&Pass_Static);
    gui::Pointer::Clear_Clip();
  }
  void TearDown() override {
    Demo_base::Set_Chapters({});
    Nv_Timer::Set_Message_Pump(&App_Messages);
    Q.Demo_Timer = nullptr;
    os::Set_Clock(nullptr);
    Current = nullptr;
  }

  gui::Control* Find(const std::string& Name) { return Win.Window().Find(Name); }
  template <class T>
  T* Find_As(const std::string& Name) {
    return Win.Window().Find_As<T>(Name);
  }
  bool Shown(const std::string& Name) {
    gui::Control* c = Find(Name);
    return c != nullptr && c->Visible();
  }
  // The user presses the button once it shows (its panel up).
  void Press_When_Shown(const std::string& Button) {
    User.push_back({[this, Button] {
                      gui::Control* b = Find(Button);
                      return b != nullptr && b->Showing();
                    },
                    [this, Button] { Win.Press(Button); }});
  }
  void Then(std::function<bool()> When, std::function<void()> Do) { User.push_back({std::move(When), std::move(Do)}); }
  // The screen centre of a control.
  gui::Point Centre(const std::string& Name) {
    gui::Control* c = Find(Name);
    return c != nullptr ? c->Client_To_Screen({c->Width() / 2, c->Height() / 2}) : gui::Point{};
  }

 private:
  TNv_Timer_V2 Timer;
  static inline Tour_Fixture* Current = nullptr;
  static void Pass_Static() { Current->Pass(); }
  static void App_Messages() { gui::Application::Instance().Process_Messages(); }
  void Pass() {
    ++Passes;
    gui::Application::Instance().Process_Messages();
    if (On_Pass) On_Pass();
    if (!User.empty() && User.front().When()) {
      const TAction a = User.front();
      User.pop_front();
      a.Do();
    }
  }
};

}  // namespace tour_test
