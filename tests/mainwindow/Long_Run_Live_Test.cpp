// A long run in the running program on the simulated instrument: its counter
// of 0.1 ms started just below 2^31 (59.65 h) or just below its wrap at 2^32
// (119.3 h), as an instrument that has run that long without a restart. The
// live ring keeps the instrument's stamps and its count of time while the
// counter passes there, and a recording made then is stored and read back
// with its times from the Record press.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Live_Record_Support.h"
#include "Program_Fixture.h"
#include "datafiles/Disk_Read.h"
#include "engine/Commands.h"
#include "engine/Quor_Data.h"
#include "engine/Record_Bytes.h"
#include "engine/Result_Block.h"
#include "engine/Uti_Profile.h"
#include "instrument/Testing.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Application.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Binary_File.h"
#include "support/gui/Gui_Test_Support.h"
#include "widgets/Nv_Timer.h"

namespace {

using gui::test::Scripted_Pump;
using Result_Block::Record_Frame;
using startup_test::Program;
using live_record_test::Press_During_Wait;
using live_record_test::Pump_With_Press;
using live_record_test::Store_Run;
using live_record_test::Value_File_Times;

// Block 1's records from its oldest on, around its ring, up to the newest
// (the one at the pointer).
std::vector<const uint8_t*> Ring_In_Time_Order() {
  std::vector<const uint8_t*> v;
  const TBlock_Info& b = Q.Block_Info[1];
  const auto next = [&](const uint8_t* r) {
    const uint8_t* q = r + Record_Bytes::Rd16(r);
    return q + Record_Frame > b.End_Address + 1 ? b.Start_Address : q;
  };
  const uint8_t* p = Q.Block_Buffer_Profile_Full ? next(Q.Ptr_Mem_Pro) : b.Start_Address;
  for (int32_t i = 0; i <= b.Nb_Profiles + Q.No_Profile_In_Block; ++i) {
    v.push_back(p);
    if (p == Q.Ptr_Mem_Pro) break;
    p = next(p);
  }
  return v;
}

// The counter passes Boundary (2^31, or its wrap: 0) some seconds into the run.
class Long_Run_Live : public ::testing::TestWithParam<uint32_t> {};

TEST_P(Long_Run_Live, The_Ring_And_A_Recording_Keep_The_Instruments_Stamps_Across_The_Counter) {
  constexpr int32_t Pre_Recorded = 10;
  const uint32_t Boundary = GetParam();
  Program P;
  P.Quit_After = 0;
  P.Start();
  Nv_Timer::Set_Message_Pump(&Pump_With_Press);
  Scripted_Pump::Clear();
  Panels::Set_Message_Pump(&Scripted_Pump::Pump);
  const std::string data_dir = P.Dir.File("data");
  ASSERT_TRUE(os::Create_Directory(data_dir));

  enum { Live, Recording, Stored } state = Live;
  bool newest_passed = false;
  int32_t passed_at = 0;  // live profiles when the oldest record had passed the boundary
  uint32_t previous_stamp = 0;
  int64_t previous_time = 0;
  int32_t live_profiles = 0, recorded_at = 0, restarts = 0;
  std::vector<uint32_t> paused_stamps;
  P.On_Profile = [&](int32_t n) {
    if (n > 3000) Q.Execution_Code = Cmd_Quit;  // stuck somewhere
    switch (state) {
      case Live: {
        Q.Pre_Recorded_Nb_Profiles = Pre_Recorded;
        // A restart starts the instrument's count again.
        if (P.Restarts != restarts) live_profiles = 0;
        restarts = P.Restarts;
        if (Q.Pause != 0 || Q.No_Block != 1 || !Q.Profiles_Completed || Q.Ptr_Mem_Pro == nullptr ||
            Record_Bytes::Rd16(Q.Ptr_Mem_Pro) < Record_Frame)
          break;
        const uint32_t stamp = Uti::Read_Stamp_Counter(Q.Ptr_Mem_Pro);
        const int64_t time = Uti::Read_Time_Stamp_Count(Q.Ptr_Mem_Pro);
        if (live_profiles > 0) {
          // The instrument's step, kept: no guess replaced it, and the time
          // read goes on by that step.
          const int64_t step = Uti::Stamp_Step(previous_stamp, stamp);
          EXPECT_GT(step, Q.Approx_TBP_us / 200) << "profile " << n;
          EXPECT_LT(step, Q.Approx_TBP_us / 50) << "profile " << n;
          EXPECT_EQ(time - previous_time, step) << "profile " << n;
        }
        EXPECT_GE(time, 0) << "profile " << n;
        if (Q.Allow_Display_TBP) {
          EXPECT_GT(Q.TBP_Min, 0.0) << "profile " << n;
        }
        newest_passed = newest_passed || Uti::Stamp_Step(Boundary, stamp) >= 0;
        previous_stamp = stamp;
        previous_time = time;
        ++live_profiles;
        // The whole ring, from its oldest: each record a step after the one before.
        const std::vector<const uint8_t*> ring = Ring_In_Time_Order();
        for (size_t i = 1; i < ring.size(); ++i) {
          const int64_t step = Uti::Stamp_Step(Uti::Read_Stamp_Counter(ring[i - 1]), Uti::Read_Stamp_Counter(ring[i]));
          EXPECT_GT(step, 0) << "profile " << n << ", ring record " << i;
          EXPECT_EQ(Uti::Read_Time_Stamp_Count(ring[i]) - Uti::Read_Time_Stamp_Count(ring[i - 1]), step)
              << "profile " << n << ", ring record " << i;
        }
        if (Q.Block_Buffer_Profile_Full && !ring.empty() && passed_at == 0 &&
            Uti::Stamp_Step(Boundary, Uti::Read_Stamp_Counter(ring.front())) >= 0)
          passed_at = live_profiles;
        if (::testing::Test::HasFailure()) Q.Execution_Code = Cmd_Quit;
        // Once the oldest record is past the boundary, the ring turns once more.
        if (passed_at == 0 || live_profiles < passed_at + static_cast<int32_t>(ring.size()) + 10) break;
        Press_During_Wait = [&] { P.Press("Btn_Recorder_Record"); };
        recorded_at = n;
        state = Recording;
        break;
      }
      case Recording: {
        if (Q.Pause == 0) break;  // until the memory is full
        const TBlock_Info& b = Q.Block_Info[1];
        uint8_t* p = b.Start_Address;
        for (int32_t i = 0; i < b.Nb_Profiles; ++i, p += Record_Bytes::Rd16(p))
          paused_stamps.push_back(Uti::Read_Stamp_Counter(p));
        Store_Run(P, data_dir, {"Btn_Ascii_Record_All"});
        state = Stored;
        break;
      }
      case Stored:
        Q.Execution_Code = Cmd_Quit;
        break;
    }
  };
  Simulation::testing::Set_Counter_Start(Boundary - 40000u);  // 4 s before
  P.Run();
  Simulation::testing::Set_Counter_Start(0);
  Panels::Set_Message_Pump(nullptr);
  Press_During_Wait = nullptr;
  EXPECT_TRUE(newest_passed);
  EXPECT_GT(passed_at, 0);
  ASSERT_EQ(state, Stored) << P.Log();
  EXPECT_GT(recorded_at, 0);

  // The file read back: the stamps as the pause left them, counted from the
  // Record press; the pre-recorded profiles before it; each a step after the
  // one before; the value export says the same.
  Q.Last_Used_Directory = data_dir;
  Q.Last_Used_FileName = "Run";
  ASSERT_EQ(Disk::Read_Measure(0), 0);
  const TBlock_Info& b = Q.Block_Info[1];
  ASSERT_EQ(b.Nb_Profiles, static_cast<int32_t>(paused_stamps.size()));
  ASSERT_GT(paused_stamps.size(), static_cast<size_t>(Pre_Recorded + 1));
  std::vector<double> times;
  uint8_t* p = b.Start_Address;
  for (int32_t i = 0; i < b.Nb_Profiles; ++i, p += Record_Bytes::Rd16(p)) {
    EXPECT_EQ(Uti::Read_Stamp_Counter(p), paused_stamps[static_cast<size_t>(i)]) << "profile " << i + 1;
    times.push_back(Uti::Read_Time_Stamp(p));
  }
  EXPECT_EQ(times[Pre_Recorded], 0.0);
  for (size_t i = 0; i < times.size(); ++i) {
    if (i < Pre_Recorded) {
      EXPECT_LT(times[i], 0.0) << "profile " << i + 1;
    }
    if (i > 0) {
      EXPECT_GT(times[i] - times[i - 1], Q.Approx_TBP_us / 2000.0) << "profile " << i + 1;
      EXPECT_LT(times[i] - times[i - 1], Q.Approx_TBP_us / 500.0) << "profile " << i + 1;
    }
  }
  const std::vector<double> exported = Value_File_Times(P.Dir.Read("data/Run.ADD"));
  ASSERT_EQ(exported.size(), times.size());
  for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(exported[i], times[i], 0.01) << "profile " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(Counters, Long_Run_Live, ::testing::Values(0x80000000u, 0u),
                         [](const ::testing::TestParamInfo<uint32_t>& i) {
                           return i.param == 0 ? std::string("Across_The_Wrap") : std::string("Across_2_31");
                         });

}  // namespace
