// Recording the future in the running program on the simulated instrument,
// from Clear and restart to a stored file: what the pause view shows is what
// the statistics count and the files hold, and the profiles kept from before
// Record have negative times everywhere they are read.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "datafiles/File_Preview.h"
#include "datafiles/RW_Settings.h"
#include "engine/Bit_Words.h"
#include "engine/Commands.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "engine/Record_Bytes.h"
#include "engine/Uti_Profile.h"
#include "instrument/Testing.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Application.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Binary_File.h"
#include "support/gui/Gui_Test_Support.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Timer.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace {

using gui::test::Scripted_Pump;
using startup_test::Program;
using live_record_test::Press_During_Wait;
using live_record_test::Pump_With_Press;
using live_record_test::Store_Run;
using live_record_test::Value_File_Times;

// "Statistical values based on :N values": N.
int32_t Statistics_Count(const std::string& Text) {
  const std::string key = "based on :";
  const size_t at = Text.find(key);
  return at == std::string::npos ? -1 : std::atoi(Text.c_str() + at + key.size());
}

class Record_Store_Live : public ::testing::TestWithParam<int64_t> {
 protected:
  static constexpr int32_t Pre_Recorded = 10;
  Program P;
};

// Clear and restart, Record some time later, record until the memory is
// full, Continue, Do store with both text exports.
TEST_P(Record_Store_Live, Pause_View_Statistics_And_Files_Hold_The_Same_Profiles) {
  const int64_t delay_ns = GetParam() * 1'000'000;
  enum { Live, Cleared, Recording, Stored } state = Live;
  int64_t cleared_at = 0;
  int32_t shown = 0, block_profiles = 0;  // in the pause view
  int32_t waiting_profiles = 0;            // shown while Record waited
  P.Quit_After = 0;
  P.Start();
  Nv_Timer::Set_Message_Pump(&Pump_With_Press);
  Scripted_Pump::Clear();
  Panels::Set_Message_Pump(&Scripted_Pump::Pump);
  const std::string data_dir = P.Dir.File("data");
  ASSERT_TRUE(os::Create_Directory(data_dir));

  P.On_Profile = [&](int32_t n) {
    switch (state) {
      case Live:
        Q.Pre_Recorded_Nb_Profiles = Pre_Recorded;
        // Left in the trigger panel when the trigger was switched off: it is
        // not this recording's.
        Q.Pre_Trigger_Nb_Profiles = 2 * Pre_Recorded;
        if (n < 5) break;
        P.Press("Btn_Recorder_ClearAll");
        cleared_at = P.Clock.Now_ns();
        state = Cleared;
        break;
      case Cleared: {
        // Record shows once the pre-recorded profiles are there; until then
        // no other button sits where it shows.
        const TNv_Button_V1& record = P.Find<TNv_Button_V1>("Btn_Recorder_Record");
        if (!record.Visible()) {
          ++waiting_profiles;
          for (const char* n : {"Btn_Recorder_Pause", "Btn_Recorder_Store", "Btn_Recorder_ClearAll"}) {
            const TNv_Button_V1& b = P.Find<TNv_Button_V1>(n);
            if (b.Visible()) {
              EXPECT_TRUE(b.Left() >= record.Left() + record.Width() || b.Left() + b.Width() <= record.Left())
                  << n << " where Record shows";
            }
          }
        }
        if (P.Clock.Now_ns() - cleared_at < delay_ns || !record.Visible()) break;
        Press_During_Wait = [&] { P.Press("Btn_Recorder_Record"); };
        state = Recording;
        break;
      }
      case Recording: {
        if (Q.Pause == 0) break;  // until the memory is full
        const RW_Settings::TRecorder_Cursors& c = RW_Settings::Cursors();
        shown = c.No_Profile_Cursor2 - c.No_Profile_Cursor1 + 1;
        block_profiles = Q.Block_Info[1].Nb_Profiles;
        Store_Run(P, data_dir, {"Btn_Ascii_Record_All", "Btn_Ascii_Record_Statistic"});
        state = Stored;
        break;
      }
      case Stored:
        Q.Execution_Code = 1;
        break;
    }
  };
  P.Run();
  Panels::Set_Message_Pump(nullptr);
  Press_During_Wait = nullptr;
  ASSERT_EQ(state, Stored);
  EXPECT_GT(waiting_profiles, 0);
  EXPECT_TRUE(P.Shown("WARNING"));  // "The internal memory is full"
  // Do store asked nothing about removing profiles: none was marked.
  for (const startup_test::Shown_Message& m : P.Messages)
    EXPECT_EQ(m.Line1.find("marked in red"), std::string::npos) << m.Line1;

  const std::vector<double> times = Value_File_Times(P.Dir.Read("data/Run.ADD"));
  EXPECT_EQ(block_profiles, shown);
  EXPECT_EQ(static_cast<int32_t>(times.size()), shown);
  EXPECT_EQ(Statistics_Count(P.Dir.Read("data/Run_Stat.ADD")), shown);
  // The profiles kept from before Record come first, with negative times.
  ASSERT_GT(times.size(), static_cast<size_t>(Pre_Recorded));
  for (size_t i = 0; i < times.size(); ++i) {
    if (i < Pre_Recorded)
      EXPECT_LT(times[i], 0.0) << "profile " << i + 1;
    else
      EXPECT_GE(times[i], 0.0) << "profile " << i + 1;
    EXPECT_GT(times[i], -10'000.0) << "profile " << i + 1;
  }
  // The profile shown at the press is the time origin, and none is missing
  // around it: the profiles follow each other at the pace of the acquisition.
  EXPECT_EQ(times[Pre_Recorded], 0.0);
  for (size_t i = 1; i < times.size(); ++i)
    EXPECT_NEAR(times[i] - times[i - 1], times[1] - times[0], 1.0) << "profile " << i + 1;

  // The stored file read back: the preview's count and the replayed stamps.
  Q.Last_Used_Directory = data_dir;
  Q.Last_Used_FileName = "Run";
  ASSERT_EQ(Disk::Read_Measure(-2), 0);
  EXPECT_EQ(File_Browse::Decode_Preview(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Max, File_Browse::TPreview_Settings::Of_Q())
                .Nb_Profiles,
            shown);
  ASSERT_EQ(Disk::Read_Measure(0), 0);
  EXPECT_EQ(Q.Block_Info[1].Nb_Profiles, shown);
  EXPECT_LT(Uti::Read_Time_Stamp(Q.Block_Info[1].Start_Address), 0.0);
  EXPECT_NEAR(Uti::Read_Time_Stamp(Q.Block_Info[1].Start_Address), times.front(), 0.01);
}

// Record once the ring has gone round, and Stop while the loop waits for
// the next profile: the place it would have written holds a profile of the
// run before Record, which the recording never takes in.
TEST(Record_Stop_Live, A_Stop_During_The_Wait_Keeps_Only_The_Recorded_Profiles) {
  constexpr int32_t Pre = 10, After = 20;
  Program P;
  P.Quit_After = 0;
  P.Start();
  Nv_Timer::Set_Message_Pump(&Pump_With_Press);
  Scripted_Pump::Clear();
  Panels::Set_Message_Pump(&Scripted_Pump::Pump);
  const std::string data_dir = P.Dir.File("data");
  ASSERT_TRUE(os::Create_Directory(data_dir));
  enum { Live, Recording, Stopping, Stored } state = Live;
  int32_t recorded_at = 0, shown = 0;
  P.On_Profile = [&](int32_t n) {
    switch (state) {
      case Live:
        Q.Pre_Recorded_Nb_Profiles = Pre;
        if (n < 3 * Q.Nb_Profiles_Max_In_Block / 2 || !Q.Block_Buffer_Profile_Full) break;
        Press_During_Wait = [&] { P.Press("Btn_Recorder_Record"); };
        recorded_at = n;
        state = Recording;
        break;
      case Recording:
        if (n < recorded_at + After) break;
        Press_During_Wait = [&] { P.Press("Btn_Recorder_Record"); };  // now "Stop"
        state = Stopping;
        break;
      case Stopping: {
        if (Q.Pause == 0) break;
        const RW_Settings::TRecorder_Cursors& c = RW_Settings::Cursors();
        shown = c.No_Profile_Cursor2 - c.No_Profile_Cursor1 + 1;
        Store_Run(P, data_dir, {"Btn_Ascii_Record_All"});
        state = Stored;
        break;
      }
      case Stored:
        Q.Execution_Code = 1;
        break;
    }
  };
  P.Run();
  Panels::Set_Message_Pump(nullptr);
  Press_During_Wait = nullptr;
  ASSERT_EQ(state, Stored);
  const std::vector<double> times = Value_File_Times(P.Dir.Read("data/Run.ADD"));
  EXPECT_EQ(static_cast<int32_t>(times.size()), shown);
  ASSERT_GT(times.size(), static_cast<size_t>(Pre + 1));
  EXPECT_EQ(times[Pre], 0.0);
  for (size_t i = 1; i < times.size(); ++i)
    EXPECT_NEAR(times[i] - times[i - 1], times[1] - times[0], 1.0) << "profile " << i + 1;
}

// The RynE with the external trigger, 20 profiles kept from before it and
// 50 recorded after it, stored automatically with both text exports: the
// file holds the 70, the pre-trigger ones first with their times below zero.
TEST(Trigger_Store_Live, The_Automatic_File_Holds_The_Pre_Trigger_Profiles) {
  constexpr int32_t Pre = 20, After = 50;
  Program P;
  P.Choose = "RynE";
  P.Quit_After = 0;
  P.Start();
  const std::string data_dir = P.Dir.File("data");
  ASSERT_TRUE(os::Create_Directory(data_dir));
  enum { Live, Armed, Triggered } state = Live;
  int32_t armed_at = 0;
  P.On_Profile = [&](int32_t n) {
    switch (state) {
      case Live:
        if (n < 3) break;
        Q.Trigger_Mode = Bit_Words::Set_Bit(Bit_Words::Set_Bit(Q.Trigger_Mode, 1), Bit_Words::Trig_Auto_Store_Bit);
        Q.Pre_Trigger_Nb_Profiles = Pre;
        Q.Trigger_Nb_Profiles = After;
        Q.Trigger_Nb_Sequences = 1;
        Q.Trigger_Record_Counter = 1;
        Q.Record_Format = 7;
        Q.Last_Used_Directory = data_dir;
        Q.Execution_Code = Cmd_Restart;
        state = Armed;
        armed_at = n;
        break;
      case Armed:
        // The simulated trigger comes once the pre-trigger profiles are there.
        if (n < armed_at + 2 * Pre) break;
        Press_During_Wait = [&] { P.Press("Btn_Recorder_ClearAll"); };
        state = Triggered;
        break;
      case Triggered:
        if (P.Dir.Exists("data/Ryn_Data_Auto_Trig_1.BDD")) Q.Execution_Code = Cmd_Quit;
        break;
    }
  };
  Nv_Timer::Set_Message_Pump(&Pump_With_Press);
  P.Run();
  Press_During_Wait = nullptr;
  ASSERT_TRUE(P.Dir.Exists("data/Ryn_Data_Auto_Trig_1.BDD"));
  const std::vector<double> times = Value_File_Times(P.Dir.Read("data/Ryn_Data_Auto_Trig_1.ADD"));
  ASSERT_EQ(times.size(), static_cast<size_t>(Pre + After));
  EXPECT_EQ(Statistics_Count(P.Dir.Read("data/Ryn_Data_Auto_Trig_1_Stat.ADD")), Pre + After);
  // The last pre-trigger record is the time origin.
  for (size_t i = 0; i < times.size(); ++i) {
    if (i + 1 < Pre)
      EXPECT_LT(times[i], 0.0) << "profile " << i + 1;
    else if (i + 1 == Pre)
      EXPECT_EQ(times[i], 0.0);
    else
      EXPECT_GT(times[i], 0.0) << "profile " << i + 1;
  }
}

// Record as soon as it shows (the ring then holds exactly the pre-recorded
// profiles and the one shown at the press), and later.
INSTANTIATE_TEST_SUITE_P(Delays, Record_Store_Live, ::testing::Values(300, 1000, 2000));

// What a multiplexed recording left in its first block when it ended.
struct TMpx_Recording {
  bool Ended = false;
  int32_t Mpx_Mode = 0;           // at the pause
  std::vector<int32_t> Channels;  // of the block's records
  std::vector<uint32_t> Stamps;   // as stored
};

// The program on the RynE: Start begins a multiplexer run at the third
// profile; Record is pressed, as the user presses while the run goes on, once
// Ready holds (given the profiles since the start), and the recording runs to
// its end (its sequences done, or the memory full).
TMpx_Recording Record_Mpx(Program& P, const std::function<void()>& Start, const std::function<bool(int32_t)>& Ready) {
  P.Choose = "RynE";
  P.Quit_After = 0;
  P.Start();
  Nv_Timer::Set_Message_Pump(&Pump_With_Press);
  enum { Live, Running, Recording, Paused } state = Live;
  int32_t run_at = 0;
  TMpx_Recording out;
  P.On_Profile = [&](int32_t n) {
    if (n > 3000) Q.Execution_Code = Cmd_Quit;  // stuck somewhere
    switch (state) {
      case Live:
        if (n < 3) break;
        Start();
        run_at = n;
        state = Running;
        break;
      case Running:
        if (!Bit_Words::Mpx_On(Q.Mpx_Mode) || !Ready(n - run_at) || Q.Execution_Code != Cmd_None) break;
        Press_During_Wait = [&] { P.Press("Btn_Recorder_Record"); };
        state = Recording;
        break;
      case Recording: {
        if (Q.Pause == 0) break;
        out.Mpx_Mode = Q.Mpx_Mode;
        const TBlock_Info& b = Q.Block_Info[1];
        uint8_t* r = b.Start_Address;
        for (int32_t i = 0; i < b.Nb_Profiles && r != nullptr && r < b.End_Address; ++i) {
          out.Channels.push_back(Uti::Get_Mpx_No_Channel_In_Profile(r));
          out.Stamps.push_back(Uti::Read_Stamp_Counter(r));
          Uti::Point_To_Next_Profile(r, 1);
        }
        state = Paused;
        Q.Execution_Code = Cmd_Quit;
        break;
      }
      case Paused:
        break;
    }
  };
  P.Run();
  Press_During_Wait = nullptr;
  out.Ended = state == Paused;
  return out;
}

// Room for a short simultaneous recording: a block of 90 instants.
void Room_For_90_Instants() {
  Q.Nb_Profiles_Max = Q.Nb_Profiles_Max_Acquisition = 900;
  Q.Nb_Profiles_Max_In_Block = 90;
}

// The RynE's multiplexer on channels 1 to 3, started by its Run button, one
// channel after the other or all at once; Record pressed once the run shows
// its time between profiles. The press restarts the run at its first channel,
// and the recording holds every profile from that restart on with the time
// the instrument stamped: each channel's profiles follow each other at the
// pace of the acquisition, with no gap and no guessed time where the press
// came, and the channels of one instant share its stamp.
class Mpx_Record_Live : public ::testing::TestWithParam<bool> {};

TEST_P(Mpx_Record_Live, A_Recording_Keeps_Every_Profile_And_Its_Time_From_The_Press) {
  using namespace Bit_Words;
  const bool simultaneous = GetParam();
  Program P;
  const TMpx_Recording rec = Record_Mpx(
      P,
      [&] {
        int32_t m = Put_Bit(0, Mpx_Simultaneous_Bit, simultaneous);
        // Channels 2 and 3 set as channel 1 (a simultaneous run wants them
        // alike), all in manual mode, which the multiplexer asks for.
        constexpr int32_t S = Parameter::Nb_Para_Slots;
        for (int32_t c : {1, 2, 3}) {
          m = Set_Mpx_Channel_Used(m, c, true);
          std::copy_n(Q.Channels_Para_Fct.begin(), S, Q.Channels_Para_Fct.begin() + (c - 1) * S);
          Q.Channels_Para_Fct[(c - 1) * S + 1] = 0;
        }
        Q.Mpx_Mode = Set_Mpx_First_Channel(m, 1);
        if (simultaneous) Room_For_90_Instants();
        P.Press("Btn_Mpx_Run");
      },
      // Well into the run, once its time between profiles is shown.
      [](int32_t n) { return n >= 80 && Q.Allow_Display_TBP; });
  ASSERT_TRUE(rec.Ended) << P.Log() << (P.Messages.empty() ? std::string() : P.Messages.front().Line1);
  const std::vector<int32_t>& channels = rec.Channels;
  const std::vector<uint32_t>& stamps = rec.Stamps;
  ASSERT_GE(channels.size(), 30u) << ::testing::PrintToString(channels);
  EXPECT_EQ(channels.front(), 1);
  for (const int32_t c : {1, 2, 3}) {
    std::vector<uint32_t> own;
    for (size_t i = 0; i < channels.size(); ++i)
      if (channels[i] == c) own.push_back(stamps[i]);
    ASSERT_GE(own.size(), 10u) << "channel " << c;
    const int64_t step = int64_t{own[1]} - own[0];
    EXPECT_GT(step, 0) << "channel " << c;
    for (size_t i = 1; i < own.size(); ++i)
      EXPECT_NEAR(int64_t{own[i]} - own[i - 1], step, 10)
          << "channel " << c << "'s profile " << i + 1 << " " << ::testing::PrintToString(own);
  }
  if (simultaneous)
    for (size_t i = 0; i + 2 < stamps.size(); i += 3) {
      const auto [lo, hi] = std::minmax({stamps[i], stamps[i + 1], stamps[i + 2]});
      EXPECT_LE(hi - lo, 10u) << "instant " << i / 3 + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, Mpx_Record_Live, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                           return i.param ? std::string("Simultaneous") : std::string("Sequential");
                         });

// The RynE's multiplexer on channels 1 to 3 at once (one record per channel
// at each instant, of different lengths); Record pressed while the run goes
// on. The recording fills its block with whole instants and ends there with
// the memory full, the run and the recorded profiles kept.
TEST(Mpx_Record_Full_Live, A_Simultaneous_Recording_Fills_Its_Block_With_Whole_Instants) {
  using namespace Bit_Words;
  Program P;
  const TMpx_Recording rec = Record_Mpx(
      P,
      [] {
        int32_t m = Set_Bit(Set_Bit(0, Mpx_On_Bit), Mpx_Simultaneous_Bit);
        for (int32_t c : {1, 2, 3}) m = Set_Mpx_Channel_Used(m, c, true);
        Q.Mpx_Mode = Set_Mpx_First_Channel(m, 1);
        Room_For_90_Instants();
        Q.Execution_Code = Cmd_Mpx_Start;
      },
      [](int32_t n) { return n >= 20; });
  for (const auto& m : P.Messages) EXPECT_NE(m.Line1, "Incoherent set of parameters") << P.Log();
  ASSERT_TRUE(rec.Ended) << P.Log();
  EXPECT_TRUE(Mpx_On(rec.Mpx_Mode) && Test_Bit(rec.Mpx_Mode, Mpx_Simultaneous_Bit));
  // The block's 90 instants, each whole from channel 1 to channel 3.
  ASSERT_EQ(rec.Channels.size(), 270u) << ::testing::PrintToString(rec.Channels);
  for (size_t i = 0; i < rec.Channels.size(); ++i)
    EXPECT_EQ(rec.Channels[i], static_cast<int32_t>(i % 3) + 1) << "record " << i + 1;
}

// The records of a block: channel and stamp as stored.
struct TBlock_Records {
  std::vector<int32_t> Channels;
  std::vector<uint32_t> Stamps;
  bool operator==(const TBlock_Records&) const = default;
};

std::vector<TBlock_Records> Blocks_In_Memory() {
  std::vector<TBlock_Records> v;
  for (int32_t n = 1; n <= Uti::Nb_Blocks(); ++n) {
    const TBlock_Info& b = Q.Block_Info[n];
    TBlock_Records r;
    uint8_t* p = b.Start_Address;
    for (int32_t i = 0; i < b.Nb_Profiles && p != nullptr && p < b.End_Address; ++i, p += Record_Bytes::Rd16(p)) {
      r.Channels.push_back(Uti::Get_Mpx_No_Channel_In_Profile(p));
      r.Stamps.push_back(Uti::Read_Stamp_Counter(p));
    }
    v.push_back(std::move(r));
  }
  return v;
}

// The RynE's multiplexer on channels 1 to 3, one channel after the other, its
// sequence repeated ("Repeat the acquisition sequence") with the run rolling
// over; Record pressed through the recorder bar while the run goes on. The
// recording ends with its last sequence, whatever their number: the recorder
// pauses with Do store, and the stored file holds every profile of every
// sequence, a block each, in time order from the press on. The sequences
// follow each other at once, or hours apart, as when each waits for its
// trigger: the instrument's counter then runs ahead before each next
// sequence, so that the recording's stamps, counted from its first profile,
// pass 2^31 (59.65 h) inside its second sequence and, with a third, wrap at
// 2^32 (119.3 h) inside that one.
struct TMpx_Sequences {
  const char* Name;
  int32_t Sequences;
  bool Hours_Apart;
};

class Mpx_Sequences_Live : public ::testing::TestWithParam<TMpx_Sequences> {};

TEST_P(Mpx_Sequences_Live, A_Recording_Ends_With_Its_Last_Sequence_And_Keeps_Every_Profile) {
  using namespace Bit_Words;
  constexpr int32_t Per_Channel = 20;
  const TMpx_Sequences& c = GetParam();
  Program P;
  P.Choose = "RynE";
  P.Quit_After = 0;
  P.Start();
  Nv_Timer::Set_Message_Pump(&Pump_With_Press);
  Scripted_Pump::Clear();
  Panels::Set_Message_Pump(&Scripted_Pump::Pump);
  const std::string data_dir = P.Dir.File("data");
  ASSERT_TRUE(os::Create_Directory(data_dir));
  enum { Live, Running, Recording, Stored } state = Live;
  int32_t run_at = 0;
  uint32_t counter_start = 0;
  int32_t ran_ahead_in = 0;  // the last sequence the counter ran ahead after
  bool do_store_offered = false;
  std::vector<TBlock_Records> recorded;
  P.On_Profile = [&](int32_t n) {
    if (n > 4000) Q.Execution_Code = Cmd_Quit;  // the recording never ended
    switch (state) {
      case Live: {
        if (n < 3) break;
        // Channels 2 and 3 set as channel 1, each with its profiles per
        // sequence, all in manual mode, which the multiplexer asks for.
        Q.Mpx_Nb_Profiles = Per_Channel;
        Parameter::Write_Para_Fct(Q.Channels_Para_Fct, 1);
        int32_t m = 0;
        constexpr int32_t S = Parameter::Nb_Para_Slots;
        for (int32_t ch : {1, 2, 3}) {
          m = Set_Mpx_Channel_Used(m, ch, true);
          std::copy_n(Q.Channels_Para_Fct.begin(), S, Q.Channels_Para_Fct.begin() + (ch - 1) * S);
          Q.Channels_Para_Fct[(ch - 1) * S + 1] = 0;
        }
        Q.Mpx_Mode = Set_Mpx_First_Channel(m, 1);  // one after the other, rolling over
        auto& repeat = P.Find<TNv_Value_Button_V1>("Btn_Mpx_Nb_Sequences");
        repeat.SetBtn_Value(c.Sequences);
        repeat.OnNewValue(&repeat);
        P.Press("Btn_Mpx_Run");
        run_at = n;
        state = Running;
        break;
      }
      case Running:
        // Well into the run: its first sequence has rolled over once.
        if (!Mpx_On(Q.Mpx_Mode) || n < run_at + 3 * Per_Channel * c.Sequences + 10 || Q.Execution_Code != Cmd_None)
          break;
        Press_During_Wait = [&] { P.Press("Btn_Recorder_Record"); };
        state = Recording;
        break;
      case Recording: {
        if (Q.Pause == 0) {
          // The last profile of a sequence: the next one starts 1 s before
          // the next multiple of 2^31 counts after the recording's first.
          const int32_t sequence = Q.No_Block;
          if (!c.Hours_Apart || Q.No_Profile_In_Block != 3 * Per_Channel || sequence >= c.Sequences ||
              sequence <= ran_ahead_in)
            break;
          const uint32_t first = Uti::Read_Stamp_Counter(Q.Block_Info[1].Start_Address);
          const uint32_t next = first + static_cast<uint32_t>(sequence) * 0x80000000u - 10000u;
          counter_start += next - Uti::Read_Stamp_Counter(Q.Ptr_Mem_Pro);
          Simulation::testing::Set_Counter_Start(counter_start);
          ran_ahead_in = sequence;
          break;
        }
        const TNv_Button_V1& store = P.Find<TNv_Button_V1>("Btn_Recorder_Store");
        do_store_offered = store.Visible() && store.Caption() == "Do store";
        recorded = Blocks_In_Memory();
        Store_Run(P, data_dir);
        state = Stored;
        break;
      }
      case Stored:
        Q.Execution_Code = Cmd_Quit;
        break;
    }
  };
  P.Run();
  Simulation::testing::Set_Counter_Start(0);
  Panels::Set_Message_Pump(nullptr);
  Press_During_Wait = nullptr;
  ASSERT_EQ(state, Stored) << P.Log();
  EXPECT_TRUE(do_store_offered);
  EXPECT_EQ(ran_ahead_in, c.Hours_Apart ? c.Sequences - 1 : 0);
  // Every sequence recorded whole: its channels in turn, each with its profiles.
  ASSERT_EQ(static_cast<int32_t>(recorded.size()), c.Sequences);
  for (size_t b = 0; b < recorded.size(); ++b) {
    std::vector<int32_t> want;
    for (int32_t ch : {1, 2, 3}) want.insert(want.end(), Per_Channel, ch);
    EXPECT_EQ(recorded[b].Channels, want) << "sequence " << b + 1;
  }
  if (c.Hours_Apart) {
    // Counted from the first profile, the stamps pass 2^31 inside the second
    // sequence and wrap inside the third.
    for (size_t b = 1; b < recorded.size(); ++b) {
      const std::vector<uint32_t>& s = recorded[b].Stamps;
      ASSERT_FALSE(s.empty());
      if (b == 1) {
        EXPECT_LT(s.front(), 0x80000000u) << "sequence 2";
        EXPECT_GE(s.back(), 0x80000000u) << "sequence 2";
      } else {
        EXPECT_GT(s.front(), s.back()) << "sequence " << b + 1 << " does not wrap";
      }
    }
  }

  // The file read back holds them all, with their stamps, in time order.
  Q.Last_Used_Directory = data_dir;
  Q.Last_Used_FileName = "Run";
  ASSERT_EQ(Disk::Read_Measure(0), 0);
  EXPECT_EQ(Blocks_In_Memory(), recorded);
  std::vector<std::vector<double>> in_memory;  // by sequence
  for (int32_t n = 1; n <= Uti::Nb_Blocks(); ++n) {
    in_memory.emplace_back();
    uint8_t* p = Q.Block_Info[n].Start_Address;
    for (int32_t i = 0; i < Q.Block_Info[n].Nb_Profiles; ++i, p += Record_Bytes::Rd16(p))
      in_memory.back().push_back(Uti::Read_Time_Stamp(p));
  }
  ASSERT_EQ(static_cast<int32_t>(in_memory.size()), c.Sequences);
  EXPECT_EQ(in_memory[0].front(), 0.0);
  double before = -1.0;
  for (size_t b = 0; b < in_memory.size(); ++b) {
    ASSERT_EQ(in_memory[b].size(), static_cast<size_t>(3 * Per_Channel));
    // Each sequence starts when it was recorded: at once (the whole
    // recording lasts seconds), or 1 s before the next 2^31 counts of 0.1 ms.
    if (c.Hours_Apart && b > 0) EXPECT_NEAR(in_memory[b].front(), b * 0x80000000u * 0.1 - 1000.0, 100.0);
    if (!c.Hours_Apart) EXPECT_LT(in_memory[b].back(), 600'000.0) << "sequence " << b + 1;
    for (size_t i = 0; i < in_memory[b].size(); ++i) {
      // The next profile comes after; a sequence lasts seconds.
      EXPECT_GT(in_memory[b][i], before) << "sequence " << b + 1 << ", profile " << i + 1;
      EXPECT_LT(in_memory[b][i] - in_memory[b].front(), 60'000.0) << "sequence " << b + 1 << ", profile " << i + 1;
      before = in_memory[b][i];
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, Mpx_Sequences_Live,
                         ::testing::Values(TMpx_Sequences{"Two", 2, false}, TMpx_Sequences{"Three", 3, false},
                                           TMpx_Sequences{"Two_Across_2_31", 2, true},
                                           TMpx_Sequences{"Three_Across_The_Wrap", 3, true}),
                         [](const ::testing::TestParamInfo<TMpx_Sequences>& i) { return std::string(i.param.Name); });

}  // namespace
