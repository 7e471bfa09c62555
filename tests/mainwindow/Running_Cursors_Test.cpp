// The running program on the simulated instrument: the modes whose cursors
// choose what is measured start with them, and a cursor moved in the
// spectrum mode restarts the acquisition on its new gate; a replayed
// recording keeps the cursor's values panel at each replay start.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Program_Fixture.h"
#include "engine/Commands.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Binary_File.h"
#include "support/gui/Gui_Test_Support.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Ryn_Plot.h"

namespace {

using gui::test::Scripted_Pump;
using startup_test::Program;

TEST(Running_Cursors, The_Cursor_Modes_Start_With_Their_Cursors) {
  // The TGC displays have cursors with a custom TGC, its window between them.
  struct Case {
    int32_t Mode, Cursors;
  };
  for (const Case& c : {Case{Meas_Velocity_Spectrum, 1}, Case{Meas_Velocity_Time, 1}, Case{Meas_Velocity_Tgc, 2},
                        Case{Meas_Echo_Tgc, 2}, Case{Meas_Velocity_Flow_Rate, 2}}) {
    SCOPED_TRACE(c.Mode);
    Program p;
    p.Quit_After = 40;
    int32_t Cursors = -1, Gate = -1;
    bool Shown = false;
    p.On_Profile = [&](int32_t n) {
      if (n == 5) {
        Q.Measured_Data = c.Mode;
        Q.Tgc_Mode = 3;
        Q.Tgc_Custom_Gate_From = 10;
        Q.Tgc_Custom_Gate_To = 30;
        Q.Execution_Code = Cmd_Restart;
      } else if (n == 30) {
        Cursors = Q.Quor_Nb_Cursors;
        Gate = Affi_Ryn::Measure_Cursor_Gate(1);
        Shown = Q.Show_Cursors;
      }
    };
    p.Start();
    p.Run();
    EXPECT_TRUE(p.Ended());
    EXPECT_GE(Cursors, c.Cursors);
    EXPECT_GT(Gate, 0);
    EXPECT_TRUE(Shown);
  }
}

TEST(Running_Cursors, A_Cursor_Moved_In_The_Spectrum_Mode_Restarts_On_Its_Gate) {
  Program p;
  p.Quit_After = 60;
  int32_t Restarts_Before = 0, Moved_To = 0;
  p.On_Profile = [&](int32_t n) {
    if (n == 5) {
      Q.Measured_Data = Meas_Velocity_Spectrum;
      Q.Execution_Code = Cmd_Restart;
    } else if (n == 30) {
      const TQuor_Cursors& k = Q.Quor_Cursors[1];
      ASSERT_GE(k.Quor_Curve, 1);
      Moved_To = Affi_Ryn::Measure_Cursor_Gate(1) + 3;
      Q.Quor_Curves[k.Quor_Curve].Ryn_Plot->Move_Cursor_At_Gate(k.No_Cursor, Moved_To);
      Restarts_Before = p.Restarts;
    }
  };
  p.Start();
  p.Run();
  EXPECT_TRUE(p.Ended());
  EXPECT_EQ(Q.Cursor_On_Gate[1], Moved_To);
  EXPECT_GT(p.Restarts, Restarts_Before);
}

// A recording replayed with a cursor shown: its values panel is there at
// each replay start, after an Accept of the file and after a Cancel of the
// file panel in replay.
TEST(Running_Cursors, The_Cursor_Values_Stay_At_Each_Replay_Start) {
  Program p;
  p.Quit_After = 0;
  p.Start();
  Scripted_Pump::Clear();
  Panels::Set_Message_Pump(&Scripted_Pump::Pump);
  const std::string Data_Dir = p.Dir.File("data");
  ASSERT_TRUE(os::Create_Directory(Data_Dir));
  auto Find = [&](const std::string& Name) -> gui::Control& {
    gui::Control* c = p.Main().Find_As<gui::Control>(Name);
    EXPECT_NE(c, nullptr) << Name;
    return *c;
  };
  auto Press = [&](const std::string& Name) {
    auto& b = dynamic_cast<TNv_Button_V1&>(Find(Name));
    b.SetStatus(b.Status() == Btn_Off ? Btn_On : Btn_Off);
    b.Change_State();
  };
  auto Later = [](std::function<void()> Step) { Scripted_Pump::Add_Step(std::move(Step)); };
  enum { Live, Paused, Stored, Accepted, Cancelled, Done } state = Live;
  int32_t In_State = 0;
  bool Clear_Of_Replay_Panel = false;
  bool Values_After_Accept = false, Values_After_Cancel = false, Cursor_After_Accept = false;
  p.On_Profile = [&](int32_t n) {
    ++In_State;
    switch (state) {
      case Live:
        if (n == 5) {
          Q.Show_Cursors = true;
          Affi_Ryn::Add_Cursor(1, Q.Nb_Gates / 2);
        }
        if (n == 8) Press("Btn_Recorder_Pause");
        if (Q.Pause != 0) state = Paused;
        if (state != Paused) break;
        [[fallthrough]];
      case Paused:
        if (Q.Pause == 0 || !Find("Slide_Bar_Pnl_Recorder").Visible()) break;
        Later([&] {
          dynamic_cast<gui::Edit&>(Find("Edit_Working_Dir_2")).Set_Text(Data_Dir);
          dynamic_cast<gui::Edit&>(Find("Edit_Filename_Save")).Set_Text("Cursor_run.bdd");
        });
        Later([&] { Press("Btn_Pnl_Store_Accept"); });
        Press("Btn_Recorder_Store");
        state = Stored;
        break;
      case Stored:
        if (Q.Cine_Mode) break;
        Later([] {});
        Later([&] { Press("Btn_Pnl_GetFile_Accept"); });
        Press("Btn_Get_File");
        state = Accepted, In_State = 0;
        break;
      case Accepted:
        if (!Q.Cine_Mode || In_State < 3) break;
        Values_After_Accept = Find("Pnl_Cursors_Values").Visible();
        {
          // Not hidden behind the replay panel either.
          const gui::Control& v = Find("Pnl_Cursors_Values");
          const gui::Control& r = Find("Pnl_Cinema_Setup");
          Clear_Of_Replay_Panel = r.Visible() && (v.Left() + v.Width() <= r.Left() || r.Left() + r.Width() <= v.Left() ||
                                                  v.Top() + v.Height() <= r.Top() || r.Top() + r.Height() <= v.Top());
        }
        Cursor_After_Accept = Q.Quor_Nb_Cursors >= 1 && Affi_Ryn::Measure_Cursor_Gate(1) > 0;
        Later([] {});
        Later([&] { Press("Btn_Pnl_GetFile_Cancel"); });
        Press("Btn_Get_File");
        state = Cancelled, In_State = 0;
        break;
      case Cancelled:
        if (!Q.Cine_Mode || In_State < 3) break;
        Values_After_Cancel = Find("Pnl_Cursors_Values").Visible();
        state = Done;
        Q.Execution_Code = Cmd_Quit;
        break;
      case Done:
        break;
    }
  };
  p.Run();
  Panels::Set_Message_Pump(nullptr);
  EXPECT_TRUE(p.Ended());
  EXPECT_EQ(state, Done);
  EXPECT_TRUE(Q.Show_Cursors);
  EXPECT_TRUE(Cursor_After_Accept);
  EXPECT_TRUE(Values_After_Accept);
  EXPECT_TRUE(Clear_Of_Replay_Panel);
  EXPECT_TRUE(Values_After_Cancel);
}

}  // namespace
