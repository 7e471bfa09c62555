// The recorder's pause in the running program on the simulated instrument:
// Pause shows the block's history, Resume records on in a new block; a
// display change declined in the pause leaves the space-time history drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "Program_Fixture.h"
#include "Space_Time_View.h"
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

// A paused recording in the space-time display browsed with the history
// bar's cursors, back and forth, to its first and last profiles: each
// profile shown brings the history of the block up to it, one column per
// profile, and nothing after it (the recording's end is never passed).
TEST(Recorder_Pause_Live, Browsing_The_Pause_Draws_The_Space_Time_History_Up_To_The_Profile_Shown) {
  struct Move {
    int32_t Cursor, To;
  };
  const std::vector<Move> moves{{2, 500}, {2, 800}, {2, 300}, {1, 0}, {2, 1000}, {2, 600}};
  struct Seen {
    int32_t Shown = 0, Last = 0, Count = 0;
  };
  std::vector<Seen> seen;
  Program p;
  p.Quit_After = 0;
  enum { Live, Space_Time, Paused, Browsing, Done } state = Live;
  int32_t recorded = 0;
  size_t next = 0;
  auto Drag = [&] {
    auto& bar = p.Find<TNv_Sliding_Bar_V1>("Slide_Bar_Pnl_Recorder");
    const Move m = moves[next++];
    if (m.Cursor == 1) {
      bar.SetCursor1_Position(m.To);
      bar.On_Cursor1_Movement(&bar);
    } else {
      bar.SetCursor2_Position(m.To);
      bar.On_Cursor2_Movement(&bar);
    }
  };
  auto Look = [&] {
    const std::vector<int32_t> c = space_time_test::Coloured_History_Columns();
    const int32_t cursor = moves[next - 1].Cursor;
    const auto& rc = RW_Settings::Cursors();
    seen.push_back({cursor == 1 ? rc.No_Profile_Cursor1 : rc.No_Profile_Cursor2, c.empty() ? 0 : c.back(),
                    static_cast<int32_t>(c.size())});
  };
  p.On_Profile = [&](int32_t n) {
    switch (state) {
      case Live:
        if (n != 3) break;
        p.Press("Btn_Compute_Profile_And_Time_Space");
        state = Space_Time;
        break;
      case Space_Time:
        if (Q.Measured_Data != Meas_Space_Time || Q.No_Profile < 40) break;
        p.Press("Btn_Recorder_Pause");
        state = Paused;
        break;
      case Paused:
        if (Q.Pause == 0) break;
        recorded = Q.Block_Info[1].Nb_Profiles;
        gui::Application::Instance().Run_After(1, Drag);
        state = Browsing;
        break;
      case Browsing:
        // The dragged cursor's profile, drawn when this pass ends.
        gui::Application::Instance().Run_After(1, [&] {
          Look();
          if (next < moves.size())
            Drag();
          else
            Q.Execution_Code = Cmd_Quit;
        });
        if (next == moves.size()) state = Done;
        break;
      case Done:
        break;
    }
  };
  p.Start();
  p.Run();
  EXPECT_TRUE(p.Ended());
  ASSERT_EQ(state, Done);
  ASSERT_EQ(seen.size(), moves.size());
  ASSERT_GE(recorded, 40);
  ASSERT_LT(recorded, Q.Profil_Plot[2]->Lg_Axe_X());  // the history holds the whole block
  for (size_t i = 0; i < moves.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "cursor " << moves[i].Cursor << " to " << moves[i].To);
    EXPECT_GE(seen[i].Shown, 1);
    EXPECT_LE(seen[i].Shown, recorded);
    EXPECT_EQ(seen[i].Last, seen[i].Shown);
    EXPECT_EQ(seen[i].Count, seen[i].Shown);
  }
  EXPECT_EQ(seen[3].Shown, 1);         // the first profile
  EXPECT_EQ(seen[4].Shown, recorded);  // the last one
}

}  // namespace
