// The recorder's pause in the running program on the simulated instrument:
// Pause shows the block's history, Resume records on in a new block; a
// display change declined in the pause leaves the space-time history drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "Program_Fixture.h"
#include "datafiles/RW_Settings.h"
#include "engine/Commands.h"
#include "engine/Quor_Data.h"
#include "engine/Uti.h"
#include "engine/Uti_Profile.h"
#include "platform/gui/Application.h"
#include "widgets/Nv_Sliding_Bar_V1.h"
#include "widgets/Ryn_Plot.h"

namespace {

using startup_test::Program;

TEST(Recorder_Pause_Live, Pause_Shows_The_Block_And_Resume_Records_In_A_New_One) {
  Program p;
  p.Quit_After = 14;
  int32_t paused_at = 0;
  int32_t kept = 0;
  int64_t recorded = 0;
  bool bar_shown = false;
  int32_t cursor2 = -1;
  uint8_t* under_cursor2 = nullptr;
  uint8_t* shown = nullptr;
  p.On_Profile = [&](int32_t n) {
    if (n == 5) {
      Q.Execution_Code = 27;  // Pause
      recorded = Q.Profiles_Acquired;
    }
    if (paused_at == 0 && Q.Pause != 0) {
      paused_at = n;
      kept = Q.Block_Info[1].Nb_Profiles;
      auto* bar = p.Main().Find_As<TNv_Sliding_Bar_V1>("Slide_Bar_Pnl_Recorder");
      bar_shown = bar->Visible();
      cursor2 = bar->Cursor2_Position();
      under_cursor2 = RW_Settings::Cursors().Ptr_Mem_Pro_Cursor2;
      shown = Q.Ptr_Mem_Pro;
      Q.Execution_Code = 27;  // Resume
    }
  };
  p.Start();
  p.Run();
  EXPECT_TRUE(p.Ended());
  ASSERT_NE(paused_at, 0);
  EXPECT_GT(recorded, 0);
  EXPECT_EQ(kept, recorded);  // every profile recorded is in the closed block
  EXPECT_TRUE(bar_shown);
  EXPECT_EQ(cursor2, 1000);
  EXPECT_EQ(shown, under_cursor2);  // the last profile of the block is shown
  EXPECT_EQ(Q.Last_Acquired_Block, 1);
  EXPECT_EQ(Q.No_Block, 2);  // recording went on in a second block
  EXPECT_EQ(Q.Pause, 0);
  const std::vector<int32_t> pause_resume{27, 27};
  EXPECT_TRUE(std::search(p.Commands.begin(), p.Commands.end(), pause_resume.begin(), pause_resume.end()) !=
              p.Commands.end());
}

// A paused recording in the space-time display, then Compute > Echo and
// Cancel at "This will remove all the data": the recording stays, and so
// does its history on the second plot, one coloured column per recorded
// profile up to the one shown, not that one's column alone.
TEST(Recorder_Pause_Live, A_Declined_Display_Change_Keeps_The_Space_Time_History) {
  Program p;
  p.Quit_After = 0;
  p.Answer = [](const startup_test::Shown_Message& m) { return m.Line1 == "This will remove all the data" ? 2 : 1; };
  enum { Live, Space_Time, Paused, Declined, Done } state = Live;
  int32_t recorded = 0, columns = 0, axis = 0;
  // The columns of the history plot that hold a colour of its scale (but
  // its ground's).
  auto Coloured_Columns = [] {
    TRyn_Plot& h = *Q.Profil_Plot[2];
    std::set<gui::TColor> scale;
    for (int b = 0; b <= 255; ++b) scale.insert(Uti::RainBow(static_cast<uint8_t>(b)));
    scale.erase(h.Color_Ground());
    const int y = h.Yorg() - h.Lg_Axe_Y() / 2;
    int32_t n = 0;
    for (int x = h.Xorg(); x < h.Xorg() + h.Lg_Axe_X(); ++x) n += scale.count(h.Canvas().Pixel(x, y)) != 0 ? 1 : 0;
    return n;
  };
  p.On_Profile = [&](int32_t n) {
    switch (state) {
      case Live:
        if (n != 3) break;
        p.Press("Btn_Compute_Profile_And_Time_Space");
        state = Space_Time;
        break;
      case Space_Time:
        if (Q.Measured_Data != Meas_Space_Time || Q.No_Profile < 30) break;
        p.Press("Btn_Recorder_Pause");
        state = Paused;
        break;
      case Paused:
        if (Q.Pause == 0) break;
        recorded = Q.Block_Info[1].Nb_Profiles;
        gui::Application::Instance().Run_After(1, [&] {
          p.Press("Btn_Compute_Echo");
          state = Declined;
        });
        break;
      case Declined:
        // The profile shown again once the change was declined: it is drawn
        // when this pass ends.
        gui::Application::Instance().Run_After(1, [&] {
          columns = Coloured_Columns();
          axis = Q.Profil_Plot[2]->Lg_Axe_X();
          Q.Execution_Code = Cmd_Quit;
        });
        state = Done;
        break;
      case Done:
        break;
    }
  };
  p.Start();
  p.Run();
  EXPECT_TRUE(p.Ended());
  ASSERT_EQ(state, Done);
  EXPECT_EQ(Q.Measured_Data, Meas_Space_Time);
  ASSERT_GE(recorded, 30);
  EXPECT_GE(columns, std::min(recorded, axis));
}

}  // namespace
