// The artefact search's panel (open, sweep start and stop, range and time,
// Keep and Exit, the 2D/3D display choice) and the floating PRF panel's
// arrows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Program_Fixture.h"
#include "engine/Commands.h"
#include "engine/Parameter.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Pointer.h"
#include "platform/gui/Std_Controls.h"
#include "support/upper/Main_Window_Fixture.h"
#include "support/upper/Scripted_Questions.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace {

using upper_test::Question;

// The one message expected when the search opens with a filter selected. The test compares the
// whole list of recorded questions with it, so an extra message or a changed text fails.
const Question Filter_Removed{"Warning", "The selected applied filter will be removed", "during the search", "",
                              "Continue"};

// Period in microseconds that the search opens with. The sweep ranges of 5, 10 and 20 % give whole
// offsets from it: 100, 200 and 400.
constexpr int32_t Channel_Prf = 2000;
// Must not be 0, which stands for no filter: only a selected filter brings up the message and has
// to be restored afterwards.
constexpr int32_t Channel_Filter = 2;

// Fixture that drives the real panel handlers through the main window and reads their effect in
// the global Q. No profile loop runs here, so the tests play its part: Swept_To moves the period,
// and a posted command stays in Q.Execution_Code until a test clears it.
class Artefact_Search : public ::testing::Test {
 protected:
  upper_test::Main_Window Win;
  upper_test::Scripted_Questions Asked;
  // Refers into Asked, so it has to stay declared after it: members are initialised in the order
  // of declaration.
  std::vector<Question>& Questions = Asked.Questions;

  // The defaults are read and computed first and the values the tests rely on are written after
  // them, so that these stand whatever the defaults hold. The refresh comes last, so the buttons
  // start from the finished state.
  void SetUp() override {
    Q.Ryn_Model = Q.Ryn_Model_Connected = Model_RynD;
    Parameter::Install_Parameter_Limits();
    Parameter::Read_Default_Parameters_Fct();
    Q.Current_Channel = 1;
    Parameter::Compute_Para();
    Q.Prf_Periode_us = Channel_Prf;
    Q.Measured_Data = Meas_Velocity_Echo;
    Q.Filter_Selected = Channel_Filter;
    Q.Prf_Periode_us_Sweep_Range = 10;
    Q.Prf_Periode_us_Sweep_Time = 1000;
    Q.Main_Initialize = false;
    Q.Execution_Code = Cmd_None;
    Affi_Ryn::Update_Button_Value();
  }
  // The panels' state is not held by the fixture, so it is reset here and does not reach the next
  // test.
  void TearDown() override { Panels::Reset(); }

  // Throws instead of asserting, because a fatal gtest assertion needs a function that returns
  // void. The exception ends the test and names the control.
  template <class T = gui::Control>
  T& Get(const std::string& Name) {
    T* c = Win.Find<T>(Name);
    if (c == nullptr) throw std::runtime_error("no control " + Name);
    return *c;
  }
  bool Shown(const std::string& Name) { return Get(Name).Visible(); }
  std::string Caption(const std::string& Name) { return Get<TNv_Button_V1>(Name).Caption(); }
  // Flips the status before calling the handler, so the handler sees the button as it stands after
  // a click. Pressing the same button twice therefore gives it On and then Off, unless the handler
  // sets the status back itself.
  void Press(const std::string& Name) {
    auto& b = Get<TNv_Button_V1>(Name);
    b.SetStatus(b.Status() == Btn_Off ? Btn_On : Btn_Off);
    // A failure here leaves only Press; the calling test goes on with its next line.
    ASSERT_TRUE(b.OnChange_State) << Name << " unbound";
    b.OnChange_State(&b);
  }
  void Open() {
    Press("Btn_Artefact_Search");
    // Drops the restart that opening posted, so that a later check of Execution_Code sees only
    // what its own press posts.
    Q.Execution_Code = Cmd_None;
    // The restart it posts stores the echo display in the channel's vector,
    // as every restart does.
    Parameter::Write_Para_Fct_And_Tgc(Q.Current_Channel);
    Affi_Ryn::Update_Button_Value();
  }
  // The profile loop's sweep moved the period.
  static void Swept_To(int32_t P) { Q.Prf_Periode_us = P; }
};

TEST_F(Artefact_Search, Open_Stores_The_Vector_And_Shows_The_Echo) {
  // Cleared first, so that the 1 checked below must come from the press.
  Q.Exit_Panel = 0;
  // Pressed directly and not through Open, which would clear the command checked below.
  Press("Btn_Artefact_Search");
  EXPECT_EQ(Questions, std::vector<Question>{Filter_Removed});
  EXPECT_EQ(Q.Filter_Selected, 0);
  EXPECT_EQ(Q.Measured_Data, Meas_Echo);
  EXPECT_EQ(Q.Prf_Periode_us_Before_Search_Artefact, Channel_Prf);
  EXPECT_EQ(Q.Exit_Panel, 1);
  EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
  gui::Control& P = Get("Pnl_Artefact_Search");
  EXPECT_TRUE(P.Visible());
  // The value label and Keep stay hidden until a sweep has been started.
  EXPECT_FALSE(Shown("Lbl_Prf_Sweep_Value"));
  EXPECT_FALSE(Shown("Btn_Artefact_Search_Keep"));
  EXPECT_FALSE(Shown("Pnl_Manual_Parameters"));
  const gui::Point o = P.Client_To_Screen({0, 0});
  const gui::Point c = gui::Pointer::Position();
  // The pointer is put in the middle of the panel; one pixel of tolerance covers the halving of an
  // odd width or height.
  EXPECT_NEAR(c.X, o.X + P.Width() / 2, 1);
  EXPECT_NEAR(c.Y, o.Y + P.Height() / 2, 1);
  // The vector holds the state before the search: the filter and the display.
  Q.Prf_Periode_us = 999;
  // Reading the vector back must replace the 999 just written with 2000, which shows that the
  // period comes from the vector and is not merely left over in Q.
  Parameter::Read_Para_Fct_And_Tgc(1);
  EXPECT_EQ(Q.Filter_Selected, Channel_Filter);
  EXPECT_EQ(Q.Measured_Data, Meas_Velocity_Echo);
  EXPECT_EQ(Q.Prf_Periode_us, Channel_Prf);
}

TEST_F(Artefact_Search, Without_Filter_No_Message_And_In_2D3D_No_Panel) {
  Q.Filter_Selected = 0;
  Press("Btn_Artefact_Search");
  EXPECT_TRUE(Questions.empty());
  EXPECT_TRUE(Shown("Pnl_Artefact_Search"));

  // Hidden by hand, so that a visible panel after the second press could only come from that
  // press.
  Get("Pnl_Artefact_Search").Hide();
  Q.Mpx_Mode = 0x4;  // ZUZ 2D
  Q.Measured_Data = Meas_ZUZ_2D_Frequency;
  Q.Execution_Code = Cmd_None;
  Press("Btn_Artefact_Search");
  EXPECT_FALSE(Shown("Pnl_Artefact_Search"));
  // In 2D mode the display is left as it was, yet the restart is still posted.
  EXPECT_EQ(Q.Measured_Data, Meas_ZUZ_2D_Frequency);
  EXPECT_EQ(Q.Exit_Panel, 1);
  EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
}

TEST_F(Artefact_Search, Start_Sweeps_And_Stop_Keeps_The_Last_Period) {
  Open();
  Press("Btn_Artefact_Search_Start");
  EXPECT_TRUE(Q.Prf_Periode_us_Sweep_Mode);
  EXPECT_EQ(Caption("Btn_Artefact_Search_Start"), "Stop");
  // The button does not latch: its handler sets it back to Off, and the caption alone tells
  // whether the next press starts or stops.
  EXPECT_EQ(Get<TNv_Button_V1>("Btn_Artefact_Search_Start").Status(), Btn_Off);
  EXPECT_TRUE(Shown("Lbl_Prf_Sweep_Value"));
  EXPECT_TRUE(Shown("Btn_Artefact_Search_Keep"));
  EXPECT_EQ(Q.Execution_Code, Cmd_Resume_After_Pause);
  // 10 % around the period the search opened with.
  EXPECT_EQ(Q.Prf_Search_Arte_Start, 1800);
  EXPECT_EQ(Q.Prf_Search_Arte_End, 2200);
  // The sweep begins at its lower limit: 10 % of 2000 is 200, so it runs from 1800 to 2200.
  EXPECT_EQ(Q.Prf_Periode_us_Sweep, 1800);

  // Lies inside the limits but differs from both of them and from 2000, so a stop that put back
  // any of these would be noticed.
  Swept_To(2123);
  Q.Execution_Code = Cmd_None;
  Press("Btn_Artefact_Search_Start");
  EXPECT_FALSE(Q.Prf_Periode_us_Sweep_Mode);
  EXPECT_EQ(Caption("Btn_Artefact_Search_Start"), "Start");
  EXPECT_EQ(Q.Execution_Code, Cmd_Resume_After_Pause);
  EXPECT_EQ(Q.Prf_Periode_us, 2123);
}

TEST_F(Artefact_Search, Range_And_Time_Restart_A_Running_Sweep_Only) {
  struct Case {
    const char* Button;
    int32_t Range, Time;
    const char* Chosen;
  };
  const Case Cases[] = {
      {"Btn_SweepPRF_Range_Fine", 5, 1000, "Btn_SweepPRF_Range_Fine"},
      {"Btn_SweepPRF_Range_Medium", 10, 1000, "Btn_SweepPRF_Range_Medium"},
      {"Btn_SweepPRF_Range_Large", 20, 1000, "Btn_SweepPRF_Range_Large"},
      {"Btn_SweepPRF_Time_Fast", 10, 500, "Btn_SweepPRF_Time_Fast"},
      {"Btn_SweepPRF_Time_Medium", 10, 1000, "Btn_SweepPRF_Time_Medium"},
      {"Btn_SweepPRF_Time_Slow", 10, 5000, "Btn_SweepPRF_Time_Slow"},
  };
  // Each button is tried with the sweep at rest and running: the setting is stored both times, but
  // only a running sweep gets new limits and a command.
  for (const bool Running : {false, true}) {
    for (const Case& c : Cases) {
      // Each button changes one setting only, so both return to their base before every case;
      // Range_Fine, for example, must leave the time at 1000.
      Q.Prf_Periode_us_Sweep_Range = 10;
      Q.Prf_Periode_us_Sweep_Time = 1000;
      Open();
      if (Running) Press("Btn_Artefact_Search_Start");
      // No sweep can yield -1 as its end, so the value shows whether the limits were computed
      // again.
      Q.Prf_Search_Arte_End = -1;
      Q.Prf_Search_Arte_Inc = -1;
      Q.Execution_Code = Cmd_None;
      Press(c.Button);
      EXPECT_EQ(Q.Prf_Periode_us_Sweep_Range, c.Range) << c.Button;
      EXPECT_EQ(Q.Prf_Periode_us_Sweep_Time, c.Time) << c.Button;
      EXPECT_EQ(Get<TNv_Button_V1>(c.Chosen).Status(), Btn_On) << c.Button;  // the refresh
      if (Running) {
        EXPECT_EQ(Q.Execution_Code, Cmd_Resume_After_Pause) << c.Button;
        // The end is the start plus twice the range. For 5 % that is 2000 - 100 + 200 = 2100, for
        // 20 % it is 2000 - 400 + 800 = 2400.
        EXPECT_EQ(Q.Prf_Search_Arte_End, Channel_Prf - c.Range * Channel_Prf / 100 + c.Range * Channel_Prf / 50)
            << c.Button;
        EXPECT_GT(Q.Prf_Search_Arte_Inc, 0) << c.Button;
      } else {
        EXPECT_EQ(Q.Execution_Code, Cmd_None) << c.Button;
        EXPECT_EQ(Q.Prf_Search_Arte_End, -1) << c.Button;
      }
      // The sweep is stopped and the search left, so that the next case opens again from the
      // channel's own period.
      if (Running) Press("Btn_Artefact_Search_Start");
      Press("Btn_Artefact_Search_Exit");
    }
  }
}

// Start, a range change and Stop each post a resume when nothing is pending. A waiting quit must
// survive all three, or the program would carry on instead of ending.
TEST_F(Artefact_Search, A_Pending_Quit_Stays) {
  Open();
  Q.Execution_Code = Cmd_Quit;
  Press("Btn_Artefact_Search_Start");
  // Only the command is held back; the sweep mode itself still changes.
  EXPECT_TRUE(Q.Prf_Periode_us_Sweep_Mode);
  EXPECT_EQ(Q.Execution_Code, Cmd_Quit);
  Press("Btn_SweepPRF_Range_Large");
  EXPECT_EQ(Q.Execution_Code, Cmd_Quit);
  Press("Btn_Artefact_Search_Start");
  EXPECT_EQ(Q.Execution_Code, Cmd_Quit);
}

// Keep and Exit both close the search and bring back display and filter; they differ in the
// period. After a sweep to 2123, Keep leaves 2123 and sets Force_Prf, while Exit returns to 2000.
// In demo mode 2 Keep changes none of this and the sweep goes on.
TEST_F(Artefact_Search, Keep_Forces_The_Period_And_Exit_Restores_Everything) {
  struct Case {
    const char* Button;
    int32_t Demo;
    bool Closed;
    int32_t Prf;
    bool Force_Prf;
  };
  const Case Cases[] = {
      {"Btn_Artefact_Search_Keep", 0, true, 2123, true},
      {"Btn_Artefact_Search_Exit", 0, true, Channel_Prf, false},
      {"Btn_Artefact_Search_Keep", 2, false, 2123, false},  // the tour closes the search itself
  };
  for (const Case& c : Cases) {
    // Set again for every case, because a Keep leaves 2123 and Force_Prf behind.
    Q.Force_Prf = false;
    Q.Prf_Periode_us = Channel_Prf;
    Q.Measured_Data = Meas_Velocity_Echo;
    Q.Filter_Selected = Channel_Filter;
    Q.Current_Demo_Mode = c.Demo;
    Open();
    Press("Btn_Artefact_Search_Start");
    Swept_To(2123);
    Q.Execution_Code = Cmd_None;
    Press(c.Button);
    EXPECT_EQ(Get<TNv_Button_V1>(c.Button).Status(), Btn_Off) << c.Button;
    EXPECT_EQ(Q.Prf_Periode_us, c.Prf) << c.Button;
    EXPECT_EQ(Q.Force_Prf, c.Force_Prf) << c.Button;
    EXPECT_EQ(Shown("Pnl_Artefact_Search"), !c.Closed) << c.Button;
    if (c.Closed) {
      EXPECT_FALSE(Q.Prf_Periode_us_Sweep_Mode) << c.Button;
      EXPECT_EQ(Caption("Btn_Artefact_Search_Start"), "Start") << c.Button;
      EXPECT_EQ(Get<TNv_Button_V1>("Btn_Artefact_Search").Status(), Btn_Off) << c.Button;
      EXPECT_EQ(Q.Measured_Data, Meas_Velocity_Echo) << c.Button;
      EXPECT_EQ(Q.Filter_Selected, Channel_Filter) << c.Button;
      EXPECT_EQ(Q.Execution_Code, Cmd_Restart) << c.Button;
    } else {
      EXPECT_TRUE(Q.Prf_Periode_us_Sweep_Mode);
      EXPECT_EQ(Q.Measured_Data, Meas_Echo);
      EXPECT_EQ(Q.Execution_Code, Cmd_None);
      Press("Btn_Artefact_Search_Exit");
    }
    Q.Current_Demo_Mode = 0;
  }
}

TEST_F(Artefact_Search, Show_Buttons_Choose_The_2D3D_Display) {
  struct Case {
    int32_t Mpx_Mode;
    const char* Button;
    int32_t Measured_Data;
  };
  const Case Cases[] = {
      {0x4, "Btn_Artefact_Show_Echoes", Meas_ZUZ_2D_Echo},
      {0x4, "Btn_Artefact_Show_Frequencies", Meas_ZUZ_2D_Frequency},
      {0xC, "Btn_Artefact_Show_Echoes", Meas_ZUZ_3D_Echo},
      {0xC, "Btn_Artefact_Show_Frequencies", Meas_ZUZ_3D_Frequency},
  };
  for (const Case& c : Cases) {
    Q.Mpx_Mode = c.Mpx_Mode;
    // The running sweep is set up by hand, flag and caption, so that the press can be seen to end
    // it and turn the caption back to Start.
    Q.Prf_Periode_us_Sweep_Mode = true;
    Get<TNv_Button_V1>("Btn_Artefact_Search_Start").SetCaption("Stop");
    Q.Execution_Code = Cmd_None;
    Press(c.Button);
    EXPECT_EQ(Q.Measured_Data, c.Measured_Data) << c.Mpx_Mode << " " << c.Button;
    EXPECT_FALSE(Q.Prf_Periode_us_Sweep_Mode);
    EXPECT_EQ(Caption("Btn_Artefact_Search_Start"), "Start");
    EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
  }
}

TEST_F(Artefact_Search, Floating_PRF_Arrows_Stay_Within_The_Limits) {
  struct Case {
    const char* Arrow;
    int32_t Prf, Step, Max, After;
  };
  // A step that would pass a limit ends on it: 49995 + 10 gives 50000 and not 50005, and 70 - 10
  // gives 64 and not 60. In the last case 2147483000 + 1000 does not fit in an int32_t, so the
  // limit has to be applied without forming that sum in 32 bits.
  const Case Cases[] = {
      {"Btn_Prf_Flt_UP", 1000, 10, 50000, 1010},
      {"Btn_Prf_Flt_UP", 49995, 10, 50000, 50000},
      {"Btn_Prf_Flt_UP", 50000, 10, 50000, 50000},
      {"Btn_PRF_Flt_Down", 1000, 10, 50000, 990},
      {"Btn_PRF_Flt_Down", 70, 10, 50000, 64},
      {"Btn_PRF_Flt_Down", 64, 10, 50000, 64},
      {"Btn_Prf_Flt_UP", 2'147'483'000, 1000, 2'147'483'647, 2'147'483'647},  // no overflow
  };
  for (const Case& c : Cases) {
    Q.Prf_Periode_us = c.Prf;
    Q.Adapt_PRF_Step = c.Step;
    Q.Prf_Periode_Max_us = c.Max;
    Q.Execution_Code = Cmd_None;
    Press(c.Arrow);
    EXPECT_EQ(Q.Prf_Periode_us, c.After) << c.Arrow << " " << c.Prf;
    // The restart is posted even when the period already stands at its limit and does not change.
    EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
    EXPECT_EQ(Get<TNv_Button_V1>(c.Arrow).Status(), Btn_Off);
  }
}

TEST_F(Artefact_Search, Shot_Of_The_Panel_While_Sweeping) {
  Open();
  Press("Btn_Artefact_Search_Start");
  // What the profile loop writes at each new period.
  Get<gui::Label>("Lbl_Prf_Sweep_Value").Set_Caption("1934 us");
  Affi_Ryn::Update_Button_Value();
  const std::string Path = Win.Shot("artefact_search_sweeping.png");
  EXPECT_FALSE(Path.empty());
  EXPECT_TRUE(Get("Pnl_Artefact_Search").Showing());
}

// The program on its simulated instrument: the search opens on the echo, the
// sweep moves the period and its label, and Stop keeps the last period.
TEST(Artefact_Search_Live, Sweep_Runs_And_Stop_Keeps_The_Last_Period) {
  startup_test::Program P;
  auto Press = [&P](const char* Name) {
    auto* b = P.Main().Find_As<TNv_Button_V1>(Name);
    ASSERT_NE(b, nullptr) << Name;
    b->SetStatus(b->Status() == Btn_Off ? Btn_On : Btn_Off);
    b->Change_State();
  };
  // Gives "?" when the label is missing, so the comparisons below fail with a readable text
  // instead of a null dereference.
  auto Label = [&P] {
    const auto* l = P.Main().Find_As<gui::Label>("Lbl_Prf_Sweep_Value");
    return l != nullptr ? l->Caption() : std::string("?");
  };
  // The test runs as a state machine inside the profile callback, moving on by at most one state
  // per profile: open the search, start the sweep, take samples, stop it, watch the period, quit.
  enum { Live, Opened, Sweeping, Stopped, Done } state = Live;
  int32_t opened_at = 0, swept = 0, stopped_period = 0, after_stop = 0, centre = 0;
  bool period_held = true;
  std::vector<std::string> labels, column;
  std::vector<int32_t> periods;

  P.Quit_After = 0;
  P.Start();
  // Captures the local variables by reference, which holds because Run returns before they go out
  // of scope.
  P.On_Profile = [&](int32_t n) {
    switch (state) {
      case Live:
        if (n < 3) break;
        Press("Btn_Artefact_Search");
        // The period at opening, the centre of the limits checked after the run.
        centre = Q.Prf_Periode_us;
        opened_at = n;
        state = Opened;
        break;
      case Opened:
        // The restart to the echo display has run.
        if (n < opened_at + 2 || Q.Measured_Data != Meas_Echo) break;
        Press("Btn_Artefact_Search_Start");
        state = Sweeping;
        break;
      case Sweeping:
        // Label, period and column are read in the same callback, so entries with the same index
        // belong to the same profile.
        labels.push_back(Label());
        periods.push_back(Q.Prf_Periode_us);
        if (const auto* b = P.Main().Find_As<TNv_Value_Button_V1>("Btn_Prf")) column.push_back(b->TextValue());
        // Eleven samples pass through here; the twelfth goes on to press Stop.
        if (++swept < 12) break;
        Press("Btn_Artefact_Search_Start");
        stopped_period = Q.Prf_Periode_us;
        state = Stopped;
        break;
      case Stopped:
        // Once false it stays false, so a single change of the period in the five profiles after
        // Stop is enough to fail.
        period_held = period_held && Q.Prf_Periode_us == stopped_period;
        if (++after_stop < 5) break;
        state = Done;
        Q.Execution_Code = Cmd_Quit;
        break;
      case Done:
        break;
    }
  };
  P.Run();

  EXPECT_TRUE(P.Ended());
  // Fatal, because a run that ended early leaves the samples below incomplete.
  ASSERT_EQ(state, Done);
  EXPECT_FALSE(Q.Prf_Periode_us_Sweep_Mode);
  EXPECT_TRUE(period_held) << stopped_period;
  // The period moved within the sweep's limits around the opening period,
  // and the label followed it.
  std::vector<int32_t> distinct = periods;
  // Sorted first, since std::unique removes only equal neighbours.
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  EXPECT_GE(distinct.size(), 3u);
  for (const int32_t p : periods) {
    // The extra 1 allows for rounding. With a centre of 2000 and a range of 10 the period may lie
    // between 1799 and 2201, and it is never expected below 64.
    EXPECT_GE(p, std::max(64, centre - Q.Prf_Periode_us_Sweep_Range * centre / 100 - 1));
    EXPECT_LE(p, centre + Q.Prf_Periode_us_Sweep_Range * centre / 100 + 1);
  }
  ASSERT_FALSE(labels.empty());
  EXPECT_EQ(labels.back(), std::to_string(periods.back()) + " us");
  EXPECT_NE(labels.front(), labels.back());
  // The parameter column shows the period the instrument runs with, as the
  // sweep's label does, at every step.
  ASSERT_EQ(column.size(), labels.size());
  // The column holds the bare number, so the unit is added before comparing. A profile where the
  // button was not found would already have failed the size check.
  for (size_t i = 0; i < labels.size(); ++i) EXPECT_EQ(column[i] + " us", labels[i]) << "step " << i;
}

}  // namespace
