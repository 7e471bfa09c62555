// The recorder's pause in the running program on the simulated instrument:
// Pause shows the block's history, Resume records on in a new block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Program_Fixture.h"
#include "datafiles/RW_Settings.h"
#include "engine/Quor_Data.h"
#include "engine/Uti_Profile.h"
#include "widgets/Nv_Sliding_Bar_V1.h"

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

}  // namespace
