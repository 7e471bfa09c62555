// The running program on the simulated instrument: the modes whose cursors
// choose what is measured start with them, and a cursor moved in the
// spectrum mode restarts the acquisition on its new gate.
#include <gtest/gtest.h>

#include "Program_Fixture.h"
#include "engine/Commands.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "widgets/Ryn_Plot.h"

namespace {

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

}  // namespace
