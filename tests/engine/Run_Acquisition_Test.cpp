// The profile loop: reading, showing and storing profiles until a command,
// its read errors, the skip-profile function, the advance after a profile
// (replay pacing, PRF sweep, multiplexer sequences, trigger mode, recording
// the future) and the guarded colours of the mode displays.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/Bit_Words.h"
#include "engine/Cine.h"
#include "engine/Commands.h"
#include "engine/Data_File_Services.h"
#include "engine/Error_Codes.h"
#include "engine/Quor_Data.h"
#include "engine/Result_Block.h"
#include "engine/Run_Applic.h"
#include "engine/Run_Applic_Curves.h"
#include "engine/Ryn_Init_Restart.h"
#include "engine/Services.h"
#include "engine/Tour_Services.h"
#include "engine/Uti_Profile.h"
#include "engine/run_applic_uti.h"
#include "platform/os/Clock.h"
#include "platform/os/Memory.h"
#include "support/engine/Engine_Test_Environment.h"
#include "support/engine/Loop_Fakes.h"
#include "support/engine/Profile_Memory_Fixture.h"
#include "widgets/Nv_MathCompo.h"

namespace {

using quor_test::Asked_Question;
using quor_test::Display_Recorder;
using quor_test::Loop_Fake_Reader;

// One velocity record of 10 gates on the RynE.
constexpr int32_t Gates = 10;
constexpr int32_t L = 29;

class Run_Acquisition_Test : public ::testing::Test {
 protected:
  // Every reading of the counter moves 0.1 ms.
  quor_test::Engine_Test_Environment Env{
      {.Clock_Step_ns = 100'000, .Waiting_Timer = true, .Demo_Timer = true, .Pump_Display_Messages = true}};
  os::Virtual_Clock& Clock = Env.Clock;
  std::vector<Asked_Question>& Questions = Env.Questions;
  Loop_Fake_Reader Reader;
  Display_Recorder Display;
  std::vector<int32_t> Mpx_Updates;
  int32_t Emergency_Saves = 0;

  void SetUp() override {
    os::Set_Memory_Limit_For_Tests(-1);
    ASSERT_EQ(Uti::Allocate_memory(64 * 1024), 0);
    Q.Ryn_Model = Model_RynE;
    Q.Measured_Data = Meas_Velocity;
    Q.Nb_Gates = Gates;
    Q.Current_Channel = 1;
    Q.Nbytes_By_Profile = Uti::Fixe_Nb_Bytes_By_Profile();
    ASSERT_EQ(Q.Nbytes_By_Profile, L);
    Open_Block1(5);

    Result_Block::Install_Instrument_Reader(&Reader);
    // The loop's own work: the curves are the test's, not decoded.
    Run_Applic::Set_Decoder_Hook([](uint8_t*) {});
    Display.Install();
    Data_File_Services().Store_Data_After_Error = [this] { ++Emergency_Saves; };
    run_applic_uti::Set_Mpx_Quor_Update_Hook([this](int32_t mode) {
      Mpx_Updates.push_back(mode);
      Q.Mpx_Change_Channel_Requested = false;  // as the multiplexer update does first
      return 0;
    });
  }

  void TearDown() override {
    Result_Block::Install_Instrument_Reader(nullptr);
    if (Q.Ptr_Mem_Pro_Base != nullptr)
      os::Release_Memory(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1);
    Reset_Quor_Data();
  }

  // The restart state: block 1 a ring of Records records, the pointer at its start.
  static void Open_Block1(int32_t Records) {
    Q.Block_Info[1] = {Q.Ptr_Mem_Pro_Base, 1, Q.Ptr_Mem_Pro_Base + Records * Q.Nbytes_By_Profile - 1, 0, 0, 0.0};
    Q.Block_Info[2].Start_Address = nullptr;
    Q.No_Block = 1;
    Q.No_Profile = 1;
    Q.No_Profile_In_Block = 1;
    Q.Ptr_Mem_Pro = Q.Ptr_Mem_Pro_Base;
    Q.Block_Buffer_Profile_Full = false;
  }
  // Another measurement mode and gate count, with its record size.
  static void Set_Mode(int32_t Mode, int32_t Nb_Gates = Gates) {
    Q.Measured_Data = Mode;
    Q.Nb_Gates = Nb_Gates;
    Q.Nbytes_By_Profile = Uti::Fixe_Nb_Bytes_By_Profile();
    Open_Block1(5);
  }
  static uint8_t* Slot(int32_t i) { return Q.Ptr_Mem_Pro_Base + (i - 1) * Q.Nbytes_By_Profile; }
  // Serial of the raw result a record was made of (its first data byte).
  static int32_t Serial_In(int32_t i) { return Slot(i)[5]; }

  // A window handler that posts Command at message round Round.
  void Post_At_Round(int32_t Round, int32_t Command) {
    Display.On_Messages = [this, Round, Command] {
      if (Display.Message_Rounds == Round) Q.Execution_Code = Command;
    };
  }
  // The main loop's resumes: the loop is entered again while no command is posted.
  void Run_Until_Command(int32_t Max_Entries = 100) {
    for (int32_t i = 0; i < Max_Entries && Q.Execution_Code == 0; ++i) Run_Applic::Run_Acquisition();
  }
  double Elapsed_ms(int64_t From_ns) const { return (Clock.Now_ns() - From_ns) / 1e6; }
};

TEST_F(Run_Acquisition_Test, StoresProfilesInTheRingUntilACommand) {
  Display.Captions["Lbl_Buffer_Status"] = "Memory : Full ";  // the block stored before
  Post_At_Round(7, 29);
  Run_Applic::Run_Acquisition();

  EXPECT_EQ(Q.Execution_Code, 29);
  EXPECT_FALSE(Q.Inside_Run_Acquisition);
  EXPECT_EQ(Reader.Calls, 7);
  // Seven profiles in a ring of five: the last two replaced the oldest.
  EXPECT_EQ((std::vector<int32_t>{Serial_In(1), Serial_In(2), Serial_In(3), Serial_In(4), Serial_In(5)}),
            (std::vector<int32_t>{5, 6, 2, 3, 4}));
  EXPECT_DOUBLE_EQ(Uti::Read_Time_Stamp(Slot(2)), Reader.Stamp_Of(6) / 10.0);
  EXPECT_EQ(Q.Ptr_Mem_Pro, Slot(2));  // the command came before the advance
  EXPECT_EQ(Q.Block_Info[1].Nb_Profiles, 5);
  EXPECT_EQ(Display.Captions["Lbl_Profile_No"], "Profile : 2");
  EXPECT_EQ(Display.Captions["Lbl_Block_No"], "Block : 1");
  EXPECT_EQ(Display.Calls_Starting("Draw_All_Curves").size(), 7u);
  // With each profile shown the memory label says whether the ring it is
  // in has wrapped: "Filling" up to the fifth, "Full" from the sixth, also
  // when the label read "Full" before the first.
  std::vector<std::string> shown;
  std::string profile;
  for (const std::string& c : Display.Caption_Log) {
    if (c.rfind("Lbl_Profile_No=", 0) == 0) profile = c.substr(15);
    if (c.rfind("Lbl_Buffer_Status=", 0) == 0 && !profile.empty()) {
      shown.push_back(profile + " | " + c.substr(18));
      profile.clear();
    }
  }
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "Profile : 1 | Memory : Filling ", "Profile : 2 | Memory : Filling ",
                       "Profile : 3 | Memory : Filling ", "Profile : 4 | Memory : Filling ",
                       "Profile : 5 | Memory : Filling ", "Profile : 1 | Memory : Full ",
                       "Profile : 2 | Memory : Full "}));
}

TEST_F(Run_Acquisition_Test, RecordingTheFutureEndsAtTheWrapWithoutOverwriting) {
  Q.Record_future = true;
  Open_Block1(4);
  Run_Applic::Run_Acquisition();

  EXPECT_EQ(Q.Execution_Code, Cmd_Recorder_Pause);
  EXPECT_EQ(Reader.Calls, 4);
  for (int32_t i = 1; i <= 4; ++i) EXPECT_EQ(Serial_In(i), i - 1);
  EXPECT_TRUE(Q.Block_Buffer_Profile_Full);
  EXPECT_EQ(Q.Block_Info[1].Nb_Profiles, 4);
  EXPECT_EQ(Display.Captions["Lbl_Buffer_Status"], "Memory : Full ");
}

TEST_F(Run_Acquisition_Test, ReadErrors) {
  struct Case {
    std::string Name;
    int32_t Code;
    int32_t Command_Posted_By_Reader;
    bool Last_Good_Parameters;
    int32_t Expected_Command;
    int32_t Expected_Prf;
    std::vector<Asked_Question> Expected_Questions;
    int32_t Expected_Saves;
  };
  const Asked_Question incoherent{"Fatal error", "Incoherent set of parameters",
                                  "Quor will use the previous settings", "", "Continue"};
  const std::vector<Case> cases = {
      {"DSP time-out, last good parameters", Err_DSP_TimeOut, 0, true, 2, 777, {incoherent}, 0},
      {"a command ended the read", Err_Interrupted, 12, true, 12, 999, {}, 0},
      {"unknown error: everything saved, then quit", -105, 0, true, 1, 999,
       {{"Fatal error...", "All data will be saved in a file", "named Quor_data_After_error.BDD", "", "Continue"}},
       1},
      {"DSP time-out, none kept: defaults", Err_DSP_TimeOut, 0, false, 2, 200, {incoherent}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Open_Block1(5);
    Questions.clear();
    Emergency_Saves = 0;
    Q.Execution_Code.Withdraw_Quit();  // the quit of the case before
    Q.Buffer_Last_Parameters_OK = {};
    Q.Freq_Emi = 4000;  // a stored vector starts with the emitting frequency, never 0
    Q.Prf_Periode_us = 777;
    Q.Retry_After_Error_Cnt = c.Last_Good_Parameters ? -1 : 0;
    Reader.Script = {{1, 0, [] {}}, {1, 0, [] { Q.Prf_Periode_us = 999; }},
                     {c.Code, 0, [&c] { Q.Execution_Code = c.Command_Posted_By_Reader; }}};
    Reader.Serial = 0;
    Run_Applic::Run_Acquisition();

    EXPECT_EQ(Q.Execution_Code, c.Expected_Command);
    EXPECT_EQ(Q.Prf_Periode_us, c.Expected_Prf);
    EXPECT_EQ(Questions, c.Expected_Questions);
    EXPECT_EQ(Emergency_Saves, c.Expected_Saves);
    EXPECT_FALSE(Q.Inside_Run_Acquisition);
    // The two profiles read stay as they were.
    EXPECT_EQ(Serial_In(1), 0);
    EXPECT_EQ(Serial_In(2), 1);
    EXPECT_EQ(Q.Ptr_Mem_Pro, Slot(3));
  }
}

TEST_F(Run_Acquisition_Test, AReadWithoutProfilesLeavesThePointer) {
  Reader.Script = {{0, 0, nullptr}, {0, 0, nullptr}, {1, 0, nullptr}};
  Post_At_Round(3, 29);
  Run_Applic::Run_Acquisition();

  EXPECT_EQ(Reader.Calls, 3);
  EXPECT_EQ(Q.Ptr_Mem_Pro, Slot(1));
  EXPECT_EQ(Serial_In(1), 0);
  EXPECT_EQ(Q.No_Profile, 1);
  EXPECT_EQ(Display.Calls_Starting("Draw_All_Curves").size(), 1u);
}

TEST_F(Run_Acquisition_Test, SkipProfilesAdvancesEveryFourthRecord) {
  Q.Skip_Profiles = (3 << 1) | 1;
  Q.Skip_Profiles_Cnt = 3;
  Post_At_Round(12, 29);
  Run_Until_Command();

  EXPECT_EQ(Reader.Calls, 12);
  // The skipped profiles were overwritten by the next ones.
  EXPECT_EQ(Serial_In(1), 3);
  EXPECT_EQ(Serial_In(2), 7);
  EXPECT_EQ(Serial_In(3), 11);
  EXPECT_EQ(Q.Ptr_Mem_Pro, Slot(3));
  EXPECT_TRUE(Questions.empty());
}

// In simultaneous multiplexing the count is one per channel: the largest
// stored count of every channel saturates.
TEST_F(Run_Acquisition_Test, SkipProfilesOfAllChannelsSaturates) {
  Q.Mpx_Mode = Bit_Words::Set_Bit(Bit_Words::Set_Bit(0, Bit_Words::Mpx_On_Bit), Bit_Words::Mpx_Simultaneous_Bit);
  for (int32_t c : {1, 2}) Q.Mpx_Mode = Bit_Words::Set_Mpx_Channel_Used(Q.Mpx_Mode, c, true);
  Q.Mpx_Nb_Used_Channels = 2;
  Q.Skip_Profiles = -1;  // on, 2^31 - 1 profiles
  Q.Skip_Profiles_Cnt = 0;
  Post_At_Round(2, 29);  // after the first advance
  Run_Until_Command();

  EXPECT_EQ(Q.Skip_Profiles_Cnt, INT32_MAX);
}

TEST_F(Run_Acquisition_Test, SkipProfilesIsSwitchedOffWhenAReadBringsTwo) {
  Q.Skip_Profiles = (3 << 1) | 1;
  Reader.Script = {{2, 0, nullptr}};
  Post_At_Round(1, 29);
  Run_Applic::Run_Acquisition();

  EXPECT_EQ(Questions, (std::vector<Asked_Question>{{"Warning",
                                                     "To fast acquisition rate to apply the Skip Profile function!",
                                                     "The skip profile function will be disabled", "", "Continue"}}));
  EXPECT_EQ(Q.Skip_Profiles, 3 << 1);
}

TEST_F(Run_Acquisition_Test, PrfSweepRestartsOnlyWhenTheRoundedPeriodChanges) {
  Q.Prf_Periode_us_Sweep_Mode = true;
  Q.Prf_Search_Arte_Start = 100;
  Q.Prf_Search_Arte_End = 110;
  Q.Prf_Search_Arte_Inc = 0.5;
  Q.Prf_Periode_us_Sweep = 100;
  Q.Prf_Periode_us = 100;
  std::vector<int32_t> restarts;
  for (int i = 0; i < 27; ++i) {
    const int32_t r = run_applic_uti::Next_profile_And_Action();
    if (Q.Execution_Code != 0) {
      EXPECT_EQ(r, Err_Interrupted);
      EXPECT_EQ(Q.Execution_Code, Cmd_Resume_After_Pause);
      restarts.push_back(Q.Prf_Periode_us);
      Q.Execution_Code = 0;
    } else {
      EXPECT_EQ(r, 0);
    }
  }
  EXPECT_EQ(restarts, (std::vector<int32_t>{101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 109, 108, 107}));
  EXPECT_EQ(Display.Captions["Lbl_Prf_Sweep_Value"], "107 us");
  EXPECT_LT(Q.Prf_Search_Arte_Inc, 0.0);
}

// ---- Replay ------------------------------------------------------------------------------------

class Replay_Test : public Run_Acquisition_Test {
 protected:
  // Block 1 holds records with these stamps (0.1 ms), the pointer on the first.
  void Replay(const std::vector<uint32_t>& Stamps) {
    uint8_t* p = Q.Ptr_Mem_Pro_Base;
    for (uint32_t s : Stamps) p = quor_test::Put_Record(p, L, s, 1, 1);
    Q.Block_Info[1] = {Q.Ptr_Mem_Pro_Base, 1, p - 1, static_cast<int32_t>(Stamps.size()), 0, 0.0};
    Q.Block_Info[2].Start_Address = nullptr;
    Q.Ptr_Mem_Pro = Q.Ptr_Mem_Pro_Base;
    Q.Cine_Mode = true;
  }
};

TEST_F(Replay_Test, RealTimeWaitsTheRecordedIntervalWithinLimits) {
  Replay({0, 250000, 250000, 240000});
  Q.Cine_Run_Mode = 0xC;
  struct Step {
    std::string Name;
    double Expected_ms;
  };
  for (const Step& s : std::vector<Step>{{"25 s apart: at most 10 s", 10000.0},
                                         {"equal stamps: no wait", 0.0},
                                         {"an earlier stamp: 1 ms", 1.0}}) {
    const int64_t t0 = Clock.Now_ns();
    EXPECT_EQ(run_applic_uti::Next_profile_And_Action(), 0) << s.Name;
    EXPECT_NEAR(Elapsed_ms(t0), s.Expected_ms, 0.5) << s.Name;
  }
  EXPECT_EQ(Q.Ptr_Mem_Pro, Q.Ptr_Mem_Pro_Base + 3 * L);
  EXPECT_EQ(Display.Captions["Lbl_Buffer_Status"], "Memory : Full ");
}

TEST_F(Replay_Test, SteppingWaitsAndStepsBothWays) {
  Replay({10, 20, 30});
  Q.Cine_Run_Mode = 1;
  Q.Cine_Step_Speed_ms = 40;
  int64_t t0 = Clock.Now_ns();
  EXPECT_EQ(run_applic_uti::Next_profile_And_Action(), 0);
  EXPECT_NEAR(Elapsed_ms(t0), 40.0, 0.5);
  EXPECT_EQ(Q.Ptr_Mem_Pro, Q.Ptr_Mem_Pro_Base + L);
  Q.Cine_Step_Speed_ms = -20;
  t0 = Clock.Now_ns();
  EXPECT_EQ(run_applic_uti::Next_profile_And_Action(), 0);
  EXPECT_NEAR(Elapsed_ms(t0), 20.0, 0.5);
  EXPECT_EQ(Q.Ptr_Mem_Pro, Q.Ptr_Mem_Pro_Base);
  Q.Cine_Step_Speed_ms = 0;
  t0 = Clock.Now_ns();
  EXPECT_EQ(run_applic_uti::Next_profile_And_Action(), 0);
  EXPECT_EQ(Clock.Now_ns(), t0);
  EXPECT_EQ(Q.Ptr_Mem_Pro, Q.Ptr_Mem_Pro_Base);
}

TEST_F(Replay_Test, ACommandDuringTheWaitEndsTheLoopAtOnce) {
  Replay({10, 20, 30});
  Q.Cine_Waiting_Time = 5000;
  Post_At_Round(3, 6);  // round 1 is the pass's own, the wait's follow
  const int64_t t0 = Clock.Now_ns();
  Run_Applic::Run_Acquisition();

  EXPECT_EQ(Q.Execution_Code, 6);
  EXPECT_LT(Elapsed_ms(t0), 1.0);
  EXPECT_EQ(Reader.Calls, 0);  // replay reads the memory, not the instrument
  EXPECT_EQ(Display.Captions["Lbl_Time_bewteen_profile"], "Time stamp = 1.0 ms");
  EXPECT_EQ(Display.Captions["Lbl_Time_bewteen_profile_Stat"], "[ ? ]") << "the first profile has none before it";
}

// The time label, the interval and the jog of a replay stepped in time to
// its second profile. Profiles kept from before a recording's origin
// (pre-recorded or pre-trigger profiles) carry stamps below zero and read as
// negative times; the stamp is an unsigned counter, so one past 2^31 counts
// (59.65 h) reads as a later time, with the recorded interval before it.
TEST_F(Replay_Test, TheSecondProfilesTimeReadsItsStampAsTheRecordersCounter) {
  struct Case {
    const char* Name;
    std::vector<uint32_t> Stamps;
    const char* Time, *Interval, *Jog;
  };
  const Case Cases[] = {
      {"before the origin", {static_cast<uint32_t>(-600), static_cast<uint32_t>(-100), 0},  // -60, -10, 0 ms
       "Time stamp = -10.0 ms", "[ 50.0 ]", "-0.01"},
      {"past the counter's half", {0x7FFFFFF6u, 0x80000000u, 0x8000000Au},
       "Time stamp = 2.1474836E+08 ms", "[ 1.0 ]", "214748.36"},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    Replay(c.Stamps);
    Q.Cine_Run_Mode = 1;
    Display.On["Btn_Cinema_Step_Unit_Time"] = true;
    Display.On_Messages = [] { Q.Execution_Code = Cmd_Leave_Replay; };
    Cine::Point_To_Next_Profile_In_CineMode();
    Q.Pause = 1;
    Run_Applic::Run_Acquisition();
    EXPECT_EQ(Display.Captions["Lbl_Time_bewteen_profile"], c.Time);
    EXPECT_EQ(Display.Captions["Lbl_Time_bewteen_profile_Stat"], c.Interval);
    EXPECT_EQ(Display.Captions["Sliding_Bar_Cinema_Step"], c.Jog);
  }
}

// Each replayed profile shown puts the step slider's knob where the profile
// stands, in per mille of its block when one block is replayed, else of all
// the profiles: at the start, the middle and the end of a 5-profile block,
// and in a 10-profile file whose second block is that one.
TEST_F(Replay_Test, TheStepSlidersKnobStandsWhereTheProfileShownStands) {
  struct Case {
    bool One_Block;
    int32_t Steps;  // from the block's first profile
    std::string Knob;
  };
  const Case Cases[] = {
      {true, 0, "0"}, {true, 2, "500"}, {true, 4, "1000"}, {false, 0, "555"}, {false, 4, "1000"},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(std::to_string(c.One_Block) + " " + std::to_string(c.Steps));
    Replay({10, 20, 30, 40, 50});
    // The same records stand as the file's second block too.
    Q.Block_Info[2] = Q.Block_Info[1];
    Q.Block_Info[2].No_Start_Profile = 6;
    Q.Block_Info[3].Start_Address = nullptr;
    Q.No_Block = 2;
    Q.No_Profile = 6 + c.Steps;
    Q.No_Profile_In_Block = 1 + c.Steps;
    Q.Ptr_Mem_Pro = Q.Ptr_Mem_Pro_Base + c.Steps * L;
    Q.Cine_Run_Mode = 1;
    Display.On["Btn_Cinema_Block_Selected"] = c.One_Block;
    Display.Calls.clear();
    Display.On_Messages = [] { Q.Execution_Code = Cmd_Leave_Replay; };
    Q.Pause = Q.No_Profile;
    Run_Applic::Run_Acquisition();
    EXPECT_EQ(Display.Calls_Starting("Set_Value(Sliding_Bar_Cinema_Step"),
              std::vector<std::string>{"Set_Value(Sliding_Bar_Cinema_Step," + c.Knob + ")"});
  }
}

// The interval label of replay: the recorded time between the profile shown
// and the one before it in recording order, whatever way the replay went.
TEST_F(Replay_Test, TheIntervalIsTheRecordedOneBeforeTheProfileShown) {
  Replay({10, 30, 60, 100});  // 1.0, 3.0, 6.0 and 10.0 ms
  Q.Cine_Run_Mode = 1;         // step mode: the loop shows what a step left
  std::vector<std::string> labels;
  const auto Show = [&] {
    Display.On_Messages = [] { Q.Execution_Code = Cmd_Leave_Replay; };
    Q.Execution_Code = 0;
    Q.Pause = 1;
    Run_Applic::Run_Acquisition();
    labels.push_back(Display.Captions["Lbl_Time_bewteen_profile_Stat"]);
  };
  Show();
  for (bool forward : {true, true, false, false, false, true}) {
    if (forward) Cine::Point_To_Next_Profile_In_CineMode();
    else Cine::Point_To_Previous_Profile_In_CineMode();
    Show();
  }
  // 1, 2, 3, back to 2, 1, back past the first to the last (4), on to the first.
  EXPECT_EQ(labels, (std::vector<std::string>{"[ ? ]", "[ 2.0 ]", "[ 3.0 ]", "[ 2.0 ]", "[ ? ]", "[ 4.0 ]", "[ ? ]"}));

  struct Case {
    const char* What;
    std::vector<uint8_t> Channels;
    std::vector<uint32_t> Stamps;
    bool One_Channel;
    std::string Label;  // of the third record
  };
  for (const Case& c : std::vector<Case>{
           {"all channels: the record before", {1, 2, 1}, {10, 20, 35}, false, "[ 1.5 ]"},
           {"one channel: its own record before", {1, 2, 1}, {10, 20, 35}, true, "[ 2.5 ]"},
           {"stamps out of order", {1, 1, 1}, {10, 50, 30}, false, "[ ? ]"},
       }) {
    uint8_t* p = Q.Ptr_Mem_Pro_Base;
    for (size_t i = 0; i < c.Stamps.size(); ++i) p = quor_test::Put_Record(p, L, c.Stamps[i], 1, c.Channels[i]);
    Q.Block_Info[1] = {Q.Ptr_Mem_Pro_Base, 1, p - 1, 3, 0, 0.0};
    Display.On["Btn_Cinema_Channel_Selected"] = c.One_Channel;
    Q.Current_Channel = 1;
    Q.Ptr_Mem_Pro = Q.Ptr_Mem_Pro_Base + 2 * L;
    labels.clear();
    Show();
    EXPECT_EQ(labels.back(), c.Label) << c.What;
  }
}

TEST_F(Replay_Test, TourHooks) {
  Replay({10, 20, 30});
  Q.Current_Demo_Mode = 2;
  int32_t legends = 0;
  Tour_Services().Define_Demo_Legende = [&] { ++legends; };

  // Step 124 stops at profile 58 with the tour's next step.
  Q.Selected_Demo = 124;
  Q.No_Profile = 58;
  Run_Applic::Run_Acquisition();
  EXPECT_EQ(Q.Execution_Code, Cmd_Tour_Step);
  EXPECT_EQ(legends, 1);
  EXPECT_EQ(Q.Ptr_Mem_Pro, Q.Ptr_Mem_Pro_Base);

  // Step 136 steps through the replay itself.
  Q.Execution_Code = 0;
  Q.Selected_Demo = 136;
  Post_At_Round(Display.Message_Rounds + 2, 29);
  Run_Applic::Run_Acquisition();
  EXPECT_EQ(Q.Ptr_Mem_Pro, Q.Ptr_Mem_Pro_Base + L);
  EXPECT_EQ(legends, 2);

  // Paused in the tour: one pass shows the record, and the loop returns
  // still marked as running.
  Q.Execution_Code = 0;
  Q.Pause = 1;
  Display.On_Messages = nullptr;
  Run_Applic::Run_Acquisition();
  EXPECT_EQ(Q.Execution_Code, 0);
  EXPECT_EQ(Q.Pause, -1);
  EXPECT_TRUE(Q.Inside_Run_Acquisition);
}

TEST_F(Run_Acquisition_Test, TgcCellsViewShowsTheChannelsBytesEveryTenthOfASecond) {
  Q.Measured_Data = Meas_Tgc_Cells;
  Q.Current_Channel = 2;
  Q.Quor_Curves[1].Nb_Values = 3;
  for (int32_t i = 0; i < 3; ++i) Q.Channels_Tgc[2048 + i] = static_cast<uint8_t>(7 * (i + 1));
  // The second drawing is followed by a command during its wait.
  Display.On_Messages = [this] {
    if (Display.Calls_Starting("Draw_Curve(1)").size() == 2) Q.Execution_Code = 29;
  };
  const int64_t t0 = Clock.Now_ns();
  Run_Applic::Run_Acquisition();

  EXPECT_EQ(Q.Execution_Code, 29);
  EXPECT_EQ(Reader.Calls, 0);
  EXPECT_EQ(Q.Quor_Curves[1].Y[1], 7.0);
  EXPECT_EQ(Q.Quor_Curves[1].Y[3], 21.0);
  EXPECT_NEAR(Elapsed_ms(t0), 100.0, 1.0);  // one whole wait, the second one ended at once
}

// ---- Multiplexer ------------------------------------------------------------------------------

class Sequential_Mpx_Test : public Run_Acquisition_Test {
 protected:
  void SetUp() override {
    Run_Acquisition_Test::SetUp();
    int32_t m = Bit_Words::Set_Bit(0, Bit_Words::Mpx_On_Bit);
    for (int32_t c = 1; c <= 3; ++c) m = Bit_Words::Set_Mpx_Channel_Used(m, c, true);
    Q.Mpx_Mode = Bit_Words::Set_Mpx_First_Channel(m, 1);
    Q.Mpx_Nb_Sequences = 3;
    Open_Block1(4);  // room for a sequence of one profile per channel
    // Every profile asks for the next channel.
    for (int i = 0; i < 40; ++i) Reader.Script.push_back({1, Result_Block::Status_Change_Channel, nullptr});
  }
  // The channels of the records of block b.
  static std::vector<int32_t> Channels_Of_Block(int32_t b) {
    std::vector<int32_t> r;
    uint8_t* p = Q.Block_Info[b].Start_Address;
    for (int32_t i = 0; i < Q.Block_Info[b].Nb_Profiles; ++i, p += L)
      r.push_back(Uti::Get_Mpx_No_Channel_In_Profile(p));
    return r;
  }
};

TEST_F(Sequential_Mpx_Test, StopsAfterTheLastSequence) {
  Q.Mpx_Mode = Bit_Words::Set_Bit(Q.Mpx_Mode, Bit_Words::Mpx_Stop_At_End_Bit);
  Run_Until_Command();

  EXPECT_EQ(Q.Execution_Code, Cmd_Recorder_Pause);
  EXPECT_EQ(Reader.Calls, 9);
  EXPECT_EQ(Uti::Nb_Blocks(), 3);
  for (int32_t b = 1; b <= 2; ++b) {
    EXPECT_EQ(Channels_Of_Block(b), (std::vector<int32_t>{1, 2, 3})) << b;
    EXPECT_EQ(Q.Block_Info[b].Nb_Profiles, 3);
  }
  EXPECT_EQ(Q.Block_Info[2].Start_Address, Q.Block_Info[1].End_Address + 1);
  EXPECT_EQ(Q.Block_Info[2].No_Start_Profile, 4);
  EXPECT_EQ(Uti::Get_No_Block_In_Profile(Q.Ptr_Mem_Pro), 3);
  EXPECT_EQ(Uti::Get_Mpx_No_Channel_In_Profile(Q.Ptr_Mem_Pro), 3);
  EXPECT_EQ(Mpx_Updates, (std::vector<int32_t>(8, 0)));
}

TEST_F(Sequential_Mpx_Test, RollsOverToBlockOneWithoutTheStopBit) {
  Post_At_Round(11, 29);
  Run_Until_Command();

  EXPECT_EQ(Reader.Calls, 11);
  // The fourth sequence overwrites block 1; the table still ends after block 3.
  EXPECT_EQ(Q.No_Block, 1);
  EXPECT_EQ(Uti::Nb_Blocks(), 3);
  EXPECT_EQ(Serial_In(1), 9);
  EXPECT_EQ(Serial_In(2), 10);
  EXPECT_EQ(Q.Ptr_Mem_Pro, Slot(2));
  EXPECT_EQ(Q.Block_Info[3].Nb_Profiles, 3);
  EXPECT_TRUE(Q.Block_Buffer_Profile_Full);
  EXPECT_EQ(Display.Calls_Starting("Init_Pnl_Recorder"),
            (std::vector<std::string>{"Init_Pnl_Recorder(Pause|Record||Clear and restart|)"}));
}

TEST_F(Sequential_Mpx_Test, ANewSequenceInTriggerModeShowsTheWait) {
  Q.Trigger_Mode = Bit_Words::Set_Bit(0, Bit_Words::Trig_Mpx_Sequence_Wait_Bit);
  Post_At_Round(4, 29);
  Run_Until_Command();
  EXPECT_EQ(Q.No_Block, 2);
  EXPECT_EQ(Display.Captions["Btn_Recorder_ClearAll"], "Waiting for Trigger .... ");
}

TEST_F(Sequential_Mpx_Test, AFullMemoryAtANewSequenceStopsWithTheStoreCommand) {
  int32_t stores = 0;
  Data_File_Services().Store_All_Blocks = [&] {
    ++stores;
    return true;
  };
  // Block 1 fills the memory but for less than one block.
  Q.Block_Info[1].End_Address = Q.Ptr_Mem_Pro_Max - 2 * L;
  Run_Until_Command();
  EXPECT_EQ(Q.Execution_Code, 2);
  EXPECT_EQ(stores, 1);
  EXPECT_EQ(Reader.Calls, 3);
  EXPECT_EQ(Questions.size(), 1u);
}

// ---- Trigger mode -----------------------------------------------------------------------------

class Trigger_Test : public Run_Acquisition_Test {
 protected:
  void SetUp() override {
    Run_Acquisition_Test::SetUp();
    Q.Trigger_Mode = Bit_Words::Set_Bit(Bit_Words::Set_Bit(0, Bit_Words::Trig_On_Bit), Bit_Words::Trig_Waiting_Bit);
    Q.Pre_Trigger_Nb_Profiles = 3;
    Q.Trigger_Nb_Profiles = 4;
    Open_Block1(3);  // the ring of the pre-trigger profiles
  }
};

TEST_F(Trigger_Test, PreTriggerProfilesComeFirstThenTheBlockFillsAndPauses) {
  // Five profiles while waiting (the ring wraps), then the trigger.
  for (int i = 0; i < 5; ++i) Reader.Script.push_back({1, Result_Block::Status_Trigger, nullptr});
  for (int i = 0; i < 10; ++i) Reader.Script.push_back({1, 0, nullptr});
  Run_Until_Command();

  EXPECT_EQ(Q.Execution_Code, Cmd_Recorder_Pause);
  // The ring as the trigger came (3, 4 and the first triggered profile 5),
  // oldest first, then the triggered ones 6 to 9; the pointer on the last.
  EXPECT_EQ(Q.Block_Info[1].End_Address, Q.Ptr_Mem_Pro_Base + 7 * L - 1);
  std::vector<int32_t> serials;
  for (int32_t i = 1; i <= 7; ++i) serials.push_back(Serial_In(i));
  EXPECT_EQ(serials, (std::vector<int32_t>{3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(Q.Ptr_Mem_Pro, Slot(7));
  EXPECT_EQ(Reader.Calls, 10);
  EXPECT_EQ(Q.Ptr_Mem_Pro_Stamp_Origin, Slot(3));
  EXPECT_EQ(Display.Calls_Starting("Init_Pnl_Recorder").front(), "Init_Pnl_Recorder(||||)");
}

TEST_F(Trigger_Test, GrowthStopsAtTheEndOfTheMemory) {
  // The pre-trigger ring sits at the very end of the memory.
  uint8_t* start = Q.Ptr_Mem_Pro_Max + 1 - 4 * L;
  Q.Block_Info[1].Start_Address = start;
  Q.Block_Info[1].End_Address = start + 3 * L - 1;
  Q.Ptr_Mem_Pro = start;
  for (int i = 0; i < 3; ++i) Reader.Script.push_back({1, Result_Block::Status_Trigger, nullptr});
  for (int i = 0; i < 10; ++i) Reader.Script.push_back({1, 0, nullptr});
  Run_Until_Command();

  EXPECT_EQ(Q.Execution_Code, Cmd_Recorder_Pause);
  EXPECT_EQ(Q.Block_Info[1].End_Address, Q.Ptr_Mem_Pro_Max);
  EXPECT_EQ(Q.Ptr_Mem_Pro, start + 3 * L);
}

// ---- Mode displays ----------------------------------------------------------------------------

TEST_F(Run_Acquisition_Test, PausedLoopShowsTheRecordOnceWithoutReading) {
  Q.Pause = 5;
  Post_At_Round(5, 7);
  Run_Applic::Run_Acquisition();
  EXPECT_EQ(Reader.Calls, 0);
  EXPECT_EQ(Q.Pause, -1);
  EXPECT_EQ(Display.Calls_Starting("Draw_All_Curves").size(), 1u);
  EXPECT_EQ(Display.Message_Rounds, 5);
  // Between its passes the paused loop waits for the user's next action
  // (the fifth message posts the command): it does not go round and round.
  using W = Display_Recorder::TMessage_Wait;
  EXPECT_EQ(Display.Message_Waits, (std::vector<W>{{1, 100}, {3, 100}}));

  // A handler asks to show the current record again: the next pass shows
  // it without waiting first.
  Display = Display_Recorder{};
  Display.Install();
  Q.Execution_Code = 0;
  Display.On_Messages = [this] {
    if (Display.Message_Rounds == 2) Q.Pause = Q.No_Profile;
    if (Display.Message_Rounds == 3) Q.Execution_Code = 7;
  };
  Run_Applic::Run_Acquisition();
  EXPECT_EQ(Display.Message_Waits, (std::vector<W>{{1, 100}}));
  EXPECT_EQ(Display.Calls_Starting("Draw_All_Curves").size(), 1u);
  EXPECT_EQ(Q.Pause, -1);
}

TEST_F(Run_Acquisition_Test, VelocityTimeTracesAndAMovedCursorRestarts) {
  Set_Mode(Meas_Velocity_Time);
  Q.Cursor_On_Gate[1] = 4;
  Q.Cursor_On_Gate[3] = 7;
  Display.Measure_Cursors = {{1, 4}, {3, 7}};
  Display.On_Messages = [this] {
    if (Display.Message_Rounds == 2) Display.Measure_Cursors[3] = 8;  // the user moves cursor 3
  };
  Run_Applic::Run_Acquisition();

  EXPECT_EQ(Q.Execution_Code, 2);
  EXPECT_EQ(Q.Cursor_On_Gate[3], 8);
  EXPECT_EQ(Display.Calls_Starting("Plot_Ft_Line"),
            (std::vector<std::string>{"Plot_Ft_Line(2,1,4)", "Plot_Ft_Line(2,3,7)", "Plot_Ft_Line(2,1,4)",
                                      "Plot_Ft_Line(2,3,7)", "Plot_Ft_Line(2,1,4)", "Plot_Ft_Line(2,3,7)"}));
  EXPECT_EQ(Reader.Calls, 3);
}

TEST_F(Run_Acquisition_Test, FlowLabelShowsAQuestionMarkForATinyFlow) {
  Set_Mode(Meas_Velocity_Flow_Rate);
  struct Case {
    double Flow, Flow_ml_min;
    std::string Text;
  };
  for (const Case& c : std::vector<Case>{{12.34, 12.34, "Flow = 12.3"},
                                         {0.01, 0.01, "Flow = ?"},
                                         {-0.01, -0.01, "Flow = ?"},
                                         {0.0, 0.0, "Flow = 0.0"}}) {
    Q.Flow_Rate = c.Flow;
    Q.Flow_Rate_ml_min = c.Flow_ml_min;
    Q.Execution_Code = 0;
    Post_At_Round(Display.Message_Rounds + 1, 29);
    Run_Applic::Run_Acquisition();
    EXPECT_EQ(Display.Captions["Lbl_Flow_Rate"], c.Text);
  }
}

TEST_F(Run_Acquisition_Test, TgcDisplayAndItsCustomWindow) {
  Set_Mode(Meas_Velocity_Tgc);
  Q.Nb_Tgc_Cells = 8;
  for (int32_t i = 0; i < 2048; ++i) Q.Tgc_Values[i] = static_cast<uint8_t>(i % 2 == 0 ? 255 : 0);
  Q.Tgc_Values[2047] = 0;
  Q.Quor_Curves[2].Nb_Values = 4;  // fewer points than cells: every second cell
  Q.Quor_Curves[1].Nb_Values = Gates;
  for (int32_t g = 1; g <= Gates; ++g) Q.Quor_Curves[1].Y[g] = g * 10;
  Q.Tgc_Mode = 3;
  Q.Tgc_Custom_Gate_From = 3;
  Q.Tgc_Custom_Gate_To = 5;
  Q.Tgc_Custom_Nb_Gates = 3;
  Display.Plot_Cursors = {{{1, 1}, 3}, {{1, 2}, 5}};
  Post_At_Round(1, 29);
  Run_Applic::Run_Acquisition();

  EXPECT_EQ(Q.Execution_Code, 29);
  for (int32_t i = 1; i <= 4; ++i) EXPECT_EQ(Q.Quor_Curves[2].Y[i], 40.0) << i;
  EXPECT_EQ(Q.Quor_Curves[3].Nb_Values, 3);
  EXPECT_EQ(Q.Quor_Curves[3].Y[1], 30.0);
  EXPECT_EQ(Q.Quor_Curves[3].Y[3], 50.0);
  EXPECT_EQ(Display.Calls_Starting("Draw_Curve"),
            (std::vector<std::string>{"Draw_Curve(1)", "Draw_Curve(2)", "Draw_Curve_On(3,1,2)"}));

  // Cursor 1 dragged past cursor 2: it is put on cursor 2's gate and the
  // acquisition restarts with the new window.
  Q.Execution_Code = 0;
  Display.Plot_Cursors[{1, 1}] = 9;
  Display.On_Messages = nullptr;
  Run_Applic::Run_Acquisition();
  EXPECT_EQ(Q.Execution_Code, 2);
  EXPECT_EQ(Q.Tgc_Custom_Gate_From, 5);
  EXPECT_EQ(Display.Plot_Cursors[(std::pair<int32_t, int32_t>{1, 1})], 5);
}

TEST_F(Run_Acquisition_Test, HistogramCellsAreFilledWhenTheirColourChanges) {
  Set_Mode(Meas_Velocity_Histo, 2);
  Q.Histo_Nb_Classes = 2;
  Q.Profil_Plot_Color_Ground = 0x000000;
  Q.Color_Channel[1] = 0x0000FF;
  Q.Histo_Dx = 10;
  Q.Histo_Dy = 5;
  Q.Histo_K1 = 5;
  Q.Histo_K2 = 0;
  Q.Histo_K3 = 10;
  Q.Histo_K4 = 0;
  Q.Histo_Count[1][1] = 2;
  Q.Histo_Count[1][2] = 1;
  Q.Histo_max[1] = 2;  // gate 2 is empty: its maximum is 0
  Post_At_Round(1, 29);
  Run_Applic::Run_Acquisition();
  EXPECT_EQ(Display.Calls_Starting("Fill_Rect"),
            (std::vector<std::string>{"Fill_Rect(2,10,5,20,10,255)", "Fill_Rect(2,10,10,20,15,128)"}));
  EXPECT_EQ(Display.Calls_Starting("Plot_Grid"), (std::vector<std::string>{"Plot_Grid(2)"}));
}

TEST_F(Run_Acquisition_Test, HistoryColumnAdvancesAndWraps) {
  Set_Mode(Meas_Space_Time, 2);
  Q.Quor_Curves[1].Y[1] = 0.0;
  Q.Quor_Curves[1].Y[2] = 10.0;
  Q.Lg_Color_Plot = 3;
  Q.History_Indice = 2;
  Display.Frames[1] = {0, 0, 0, 0, 0.0, 10.0};
  Display.Frames[2] = {50, 100, 2, 60, 0.0, 0.0};
  Post_At_Round(2, 29);
  Run_Applic::Run_Acquisition();
  // Column 51 then 50: past the axis length the column returns to the first.
  EXPECT_EQ(
      Display.Calls_Starting("Vertical_Line"),
      (std::vector<std::string>{
          "Vertical_Line(2,51,99,3,16777215)", "Vertical_Line(2,51,69,3," + std::to_string(Uti::RainBow(255)) + ")",
          "Vertical_Line(2,50,99,3,16777215)", "Vertical_Line(2,50,69,3," + std::to_string(Uti::RainBow(255)) + ")"}));
  EXPECT_EQ(Q.History_Indice, 2);
}

TEST_F(Run_Acquisition_Test, SoundSpeedMeasuresAndTheirStatistics) {
  Q.Measured_Data = Meas_Sound_Speed;
  Q.Sound_Speed_Mode_Fct = 3;
  TNv_StatValue_V1 stat;
  stat.SetLength(1000);
  Q.Computed_Sound_Speed_Stat = &stat;
  // Two measures (1480 then 1490 m/s, the RynE's approximation 1500), then no echo.
  for (uint16_t v : {1480, 1490}) {
    Reader.Script.push_back({0, 0, [v] {
                               std::memcpy(Q.Tmp_Profile_Data.data(), &v, 2);
                               const uint16_t approx = 1500;
                               std::memcpy(Q.Tmp_Profile_Data.data() + 2, &approx, 2);
                             }});
  }
  // The reader answers 1 for the measures: the script's 0 only fills the bytes.
  struct Measure_Reader : Result_Block::TResult_Reader {
    Loop_Fake_Reader* Inner;
    int32_t Read_Result_ADSP21262(int32_t, int32_t, bool&) override { return 0; }
    int32_t Read_Result_ADSP21488() override {
      const bool measure = !Inner->Script.empty();
      Inner->Read_Result_ADSP21488();
      return measure ? 1 : 0;
    }
  } measures;
  measures.Inner = &Reader;
  Result_Block::Install_Instrument_Reader(&measures);
  Q.Computed_Sound_Speed_Stat_Cnt = 0;
  Run_Applic::Run_Acquisition();

  EXPECT_EQ(Display.Captions["Lbl_Sound_Speed_Value"], "1490 m/s  (approx = 1500 )");
  EXPECT_EQ(Display.Captions["Lbl_Sound_Speed_Value_Mean"], "Mean = 1485 m/s");
  EXPECT_EQ(Display.Captions["Lbl_Sound_Speed_Value_Std"], "Std = 5.0 m/s");
  EXPECT_EQ(Display.Captions["Lbl_Sound_Speed_Cnt"], "2");
  EXPECT_EQ(Display.Captions["Btn_Sound_Speed_Keep"], "Keep 1485 m/s and exit");
  EXPECT_EQ(Q.Computed_Sound_Speed, 1485);
  // The third read found nothing: back to the echo display.
  EXPECT_EQ(Questions,
            (std::vector<Asked_Question>{{"Error", "Could not find any compatible echo", "", "", "Continue"}}));
  EXPECT_EQ(Q.Sound_Speed_Mode_Fct, 1);
  EXPECT_EQ(Q.Execution_Code, 2);
  Q.Computed_Sound_Speed_Stat = nullptr;
}

// ---- Guarded colours ---------------------------------------------------------------------------

TEST(Loop_Colours, HistogramCellColour) {
  struct Case {
    int32_t Count, Max, Ground, Channel, Expected;
  };
  for (const Case& c : std::vector<Case>{{1, 2, 0x000000, 0x0000FF, 0x000080},
                                         {2, 2, 0x102030, 0xFF0000, 0xFF0000},
                                         {0, 0, 0x102030, 0xFF0000, 0x102030},   // empty gate
                                         {5, 0, 0x102030, 0xFF0000, 0x102030},   // no maximum yet
                                         {3, 2, 0x000000, 0x00FF00, 0x00FF00},   // above the maximum
                                         {1, 2, 0xFFFFFF, 0x000000, 0x7F7F7F}}) {  // darker than the ground
    EXPECT_EQ(run_applic_uti::Histo_Cell_Color(c.Count, c.Max, c.Ground, c.Channel), c.Expected)
        << c.Count << "/" << c.Max;
  }
}

TEST(Loop_Colours, HistoryColourByte) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double V, Vmin, Range;
    int Expected;
  };
  for (const Case& c : std::vector<Case>{{5, 0, 10, 128},
                                         {-20, 0, 10, 0},
                                         {30, 0, 10, 255},
                                         {5, 0, 0, 0},
                                         {nan, 0, 10, 0},
                                         {5, 0, nan, 0},
                                         {-5, 0, -10, 128}}) {
    EXPECT_EQ(run_applic_uti::History_Color_Byte(c.V, c.Vmin, c.Range), c.Expected) << c.V << " " << c.Range;
  }
}

TEST(Loop_Colours, TgcCurvePastTheTableKeepsTheLastCell) {
  Reset_Quor_Data();
  for (int32_t i = 0; i < 2048; ++i) Q.Tgc_Values[i] = 0;
  Q.Tgc_Values[2047] = 255;
  Q.Nb_Tgc_Cells = 2048;
  // 1500 points for 2048 cells: every second cell, so points from 1025 on lie past the table.
  const std::vector<double> dB = run_applic_uti::Tgc_Curve_dB(1500);
  ASSERT_EQ(dB.size(), 1500u);
  EXPECT_EQ(dB[0], -40.0);
  EXPECT_EQ(dB[1023], -40.0);
  EXPECT_EQ(dB[1024], 40.0);
  EXPECT_EQ(dB[1499], 40.0);
  Reset_Quor_Data();
}

}  // namespace
