// The profile loop on the simulated instrument, on a virtual clock: profiles
// paced as the instrument sends them become records of the profile memory
// in every model, with skipped profiles, a sequential multiplexer run, the
// trigger with pre-trigger profiles, the ring's wrap and a full memory; the
// display fake records what the loop asked of the window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Bit_Words.h"
#include "engine/Data_File_Services.h"
#include "engine/Quor_Data.h"
#include "engine/Result_Block.h"
#include "engine/Run_Applic.h"
#include "engine/Ryn_Init_Restart.h"
#include "engine/Services.h"
#include "engine/Uti_Profile.h"
#include "engine/run_applic_uti.h"
#include "instrument/Simulation.h"
#include "platform/os/Clock.h"
#include "platform/os/Memory.h"
#include "support/engine/Engine_Test_Environment.h"
#include "support/engine/Loop_Fakes.h"

namespace {

using quor_test::Asked_Question;
using quor_test::Display_Recorder;

constexpr int32_t Approx_TBP_us = 1000;

class Run_Acquisition_Sim_Test : public ::testing::Test {
 protected:
  // Every reading of the counter moves 10 us.
  quor_test::Engine_Test_Environment Env{
      {.Clock_Step_ns = 10'000, .Waiting_Timer = true, .Profile_Timer = true, .Pump_Display_Messages = true}};
  os::Virtual_Clock& Clock = Env.Clock;
  std::vector<Asked_Question>& Questions = Env.Questions;
  Simulation::TSeeded_Random Random{11};
  Simulation::TSimulated_Instrument Instrument{Random};
  Display_Recorder Display;
  std::vector<int32_t> Mpx_Updates;
  int32_t Stores = 0;

  void SetUp() override {
    Env.Profile_Timer->Start();
    os::Set_Memory_Limit_For_Tests(-1);
    ASSERT_EQ(Uti::Allocate_memory(200000), 0);
    Q.Simul = true;
    Result_Block::Install_Simulated_Reader(&Instrument);
    Q.Ryn_Model = Model_RynE;
    Q.Current_Channel = 1;
    Q.Measured_Data = Meas_Velocity;
    Q.Nb_Gates = 10;
    Q.Nprf = 8;
    Q.Nstb = 4;
    Q.Nb_Tir_FFT = 64;
    Q.Coeff_IIR = 500;
    Q.Prf_Periode_us = 100;
    Q.Approx_TBP_us = Approx_TBP_us;

    Display.Install();
    Data_File_Services().Store_All_Blocks = [this] {
    ++Stores;
    return true;
  };
    // The multiplexer update of a channel change: the request is answered and
    // the simulated instrument gives the new channel its profiles.
    run_applic_uti::Set_Mpx_Quor_Update_Hook([this](int32_t mode) {
      Mpx_Updates.push_back(mode);
      Q.Mpx_Change_Channel_Requested = false;
      Q.Simul_Byte_Info = Bit_Words::Clear_Bit(Q.Simul_Byte_Info, Simul_Change_Channel_Bit);
      Q.Simul_Mpx_Cnt_Pro = Q.Mpx_Nb_Profiles;
      return 0;
    });
  }

  void TearDown() override {
    Result_Block::Install_Simulated_Reader(nullptr);
    if (Q.Ptr_Mem_Pro_Base != nullptr)
      os::Release_Memory(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1);
    Reset_Quor_Data();
  }

  // The restart state: block 1 a ring of Records records at the memory's
  // start, the counters at 1, the simulator's counters put back.
  void Restart(int32_t Records) {
    Q.Nbytes_By_Profile = Uti::Fixe_Nb_Bytes_By_Profile();
    const int64_t L = Q.Nbytes_By_Profile;
    Q.Block_Info[1] = {Q.Ptr_Mem_Pro_Base, 1, Q.Ptr_Mem_Pro_Base + Records * L - 1, 0, 0, 0.0};
    Q.Block_Info[2].Start_Address = nullptr;
    Q.Ptr_Mem_Pro = Q.Ptr_Mem_Pro_Base;
    Q.No_Block = 1;
    Q.No_Profile = 1;
    Q.No_Profile_In_Block = 1;
    Q.Block_Buffer_Profile_Full = false;
    Q.Execution_Code.Withdraw_Quit();  // the quit that ended the run before
    Simulation::Restart_Counters();
  }
  static uint8_t* Slot(int32_t i) { return Q.Ptr_Mem_Pro_Base + static_cast<int64_t>(i - 1) * Q.Nbytes_By_Profile; }
  static uint32_t Stamp(const uint8_t* r) { return static_cast<uint32_t>(Uti::Read_Time_Stamp(r) * 10.0 + 0.5); }

  // The quit command once n profiles were shown.
  void Quit_After(int32_t n) {
    Display.On_Messages = [this, n] {
      if (Display.Profiles_Shown >= n && Q.Execution_Code == 0) Q.Execution_Code = 1;
    };
  }
  // The main loop: enters the loop again while no command is posted.
  static void Run_Until_Command() {
    for (int i = 0; i < 1000 && Q.Execution_Code == 0; ++i) Run_Applic::Run_Acquisition();
  }
  // The records of slots First..Last in this order: stamps one profile
  // period apart (0.1 ms), each a whole record of the block and channel.
  static void Expect_Paced_Records(const std::vector<int32_t>& Slots, int32_t Block,
                                   const std::vector<int32_t>& Channels, uint32_t Periods = 1) {
    for (size_t i = 0; i < Slots.size(); ++i) {
      const uint8_t* r = Slot(Slots[i]);
      EXPECT_EQ(r[0] | (r[1] << 8), Q.Nbytes_By_Profile) << "slot " << Slots[i];
      EXPECT_EQ(Uti::Get_No_Block_In_Profile(r), Block) << "slot " << Slots[i];
      EXPECT_EQ(Uti::Get_Mpx_No_Channel_In_Profile(r), Channels[i % Channels.size()]) << "slot " << Slots[i];
      if (i == 0) continue;
      const uint32_t d = Stamp(r) - Stamp(Slot(Slots[i - 1]));
      EXPECT_GE(d, 10u * Periods) << "slot " << Slots[i];
      EXPECT_LE(d, 12u * Periods) << "slot " << Slots[i];
    }
  }
};

TEST_F(Run_Acquisition_Sim_Test, EveryModelFillsTheRingAtTheInstrumentsPace) {
  for (int32_t model : {Model_RynC, Model_RynD, Model_RynE}) {
    SCOPED_TRACE(model);
    Q.Ryn_Model = model;
    Display = Display_Recorder{};
    Display.Install();
    Restart(8);
    Quit_After(12);
    const int64_t t0 = Clock.Now_ns();
    Run_Until_Command();

    EXPECT_EQ(Q.Execution_Code, 1);
    EXPECT_FALSE(Q.Inside_Run_Acquisition);
    EXPECT_EQ(Display.Profiles_Shown, 12);
    EXPECT_EQ(Display.Calls_Starting("Draw_All_Curves").size(), 12u);
    const int64_t elapsed_us = (Clock.Now_ns() - t0) / 1000;
    EXPECT_GE(elapsed_us, 12 * Approx_TBP_us);
    EXPECT_LT(elapsed_us, 12 * Approx_TBP_us * 12 / 10);
    // Twelve profiles in a ring of eight: the oldest four were replaced.
    EXPECT_EQ(Q.Ptr_Mem_Pro, Slot(4));
    Expect_Paced_Records({5, 6, 7, 8, 1, 2, 3, 4}, 1, {1});
    EXPECT_EQ(Q.Block_Info[1].Nb_Profiles, 8);
    EXPECT_EQ(Display.Captions["Lbl_Profile_No"], "Profile : 4");
    EXPECT_EQ(Display.Captions["Lbl_Buffer_Status"], "Memory : Full ");
    EXPECT_EQ(Display.Captions["Lbl_Time_bewteen_profile"].rfind("Time bewteen profile = ", 0), 0u);
    EXPECT_TRUE(Questions.empty());
  }
}

TEST_F(Run_Acquisition_Sim_Test, SkippedProfilesAreOverwritten) {
  Q.Skip_Profiles = (2 << 1) | 1;
  Q.Skip_Profiles_Cnt = 2;
  Restart(8);
  Quit_After(9);
  Run_Until_Command();

  EXPECT_EQ(Display.Profiles_Shown, 9);
  // Profiles 3, 6 and 9 are kept, three periods apart.
  EXPECT_EQ(Q.Ptr_Mem_Pro, Slot(3));
  Expect_Paced_Records({1, 2, 3}, 1, {1}, 3);
  EXPECT_EQ(Slot(4)[0], 0);  // never written
}

class Sim_Sequential_Mpx_Test : public Run_Acquisition_Sim_Test {
 protected:
  void SetUp() override {
    Run_Acquisition_Sim_Test::SetUp();
    int32_t m = Bit_Words::Set_Bit(0, Bit_Words::Mpx_On_Bit);
    for (int32_t c = 1; c <= 3; ++c) m = Bit_Words::Set_Mpx_Channel_Used(m, c, true);
    Q.Mpx_Mode = Bit_Words::Set_Mpx_First_Channel(m, 1);
    Q.Mpx_Nb_Sequences = 3;
    Q.Mpx_Nb_Profiles = 2;
  }
};

TEST_F(Sim_Sequential_Mpx_Test, ThreeSequencesThenTheStop) {
  Q.Mpx_Mode = Bit_Words::Set_Bit(Q.Mpx_Mode, Bit_Words::Mpx_Stop_At_End_Bit);
  Restart(6);  // a block holds one sequence: two profiles of each channel
  Run_Until_Command();

  EXPECT_EQ(Q.Execution_Code, Cmd_Recorder_Pause);
  EXPECT_EQ(Display.Profiles_Shown, 18);
  EXPECT_EQ(Uti::Nb_Blocks(), 3);
  for (int32_t b = 1; b <= 3; ++b) {
    SCOPED_TRACE(b);
    const int32_t first = (b - 1) * 6 + 1;
    Expect_Paced_Records({first, first + 1, first + 2, first + 3, first + 4, first + 5}, b, {1, 1, 2, 2, 3, 3});
    EXPECT_EQ(Q.Block_Info[b].Start_Address, Slot(first));
    EXPECT_EQ(Q.Block_Info[b].No_Start_Profile, first);
  }
  EXPECT_EQ(Q.Block_Info[1].Nb_Profiles, 6);
  EXPECT_EQ(Q.Ptr_Mem_Pro, Slot(18));
  EXPECT_EQ(Mpx_Updates, std::vector<int32_t>(8, 0));
}

TEST_F(Sim_Sequential_Mpx_Test, TheFourthSequenceRollsOverToBlockOne) {
  Restart(6);
  Quit_After(20);
  Run_Until_Command();

  EXPECT_EQ(Q.Execution_Code, 1);
  EXPECT_EQ(Q.No_Block, 1);
  EXPECT_EQ(Uti::Nb_Blocks(), 3);
  EXPECT_EQ(Q.Ptr_Mem_Pro, Slot(2));
  // Block 1 starts again one period after block 3's last profile; its
  // other records are still the first sequence's.
  Expect_Paced_Records({1, 2}, 1, {1});
  EXPECT_GE(Stamp(Slot(1)) - Stamp(Slot(18)), 10u);
  EXPECT_LE(Stamp(Slot(1)) - Stamp(Slot(18)), 12u);
  Expect_Paced_Records({3, 4, 5, 6}, 1, {2, 2, 3, 3});
  EXPECT_LT(Stamp(Slot(6)), Stamp(Slot(7)));
  EXPECT_EQ(Display.Calls_Starting("Init_Pnl_Recorder"),
            (std::vector<std::string>{"Init_Pnl_Recorder(Pause|Record||Clear and restart|)"}));
  EXPECT_EQ(Display.Captions["Lbl_Buffer_Status"], "Memory : Full ");
}

TEST_F(Sim_Sequential_Mpx_Test, AFullMemoryStoresEverythingAndRestarts) {
  Q.Nbytes_By_Profile = Uti::Fixe_Nb_Bytes_By_Profile();
  ASSERT_EQ(Uti::Allocate_memory(13LL * Q.Nbytes_By_Profile), 0);  // two sequences and a little
  Restart(6);
  Run_Until_Command();

  EXPECT_EQ(Q.Execution_Code, 2);
  EXPECT_EQ(Stores, 1);
  EXPECT_EQ(Display.Profiles_Shown, 12);
  EXPECT_EQ(Questions, (std::vector<Asked_Question>{{"Warning", "No more memory space available",
                                                     "All data will be recorded", "", "Continue"}}));
  Expect_Paced_Records({7, 8, 9, 10, 11, 12}, 2, {1, 1, 2, 2, 3, 3});
}

TEST_F(Run_Acquisition_Sim_Test, TriggerKeepsThePreTriggerProfilesFirst) {
  Q.Trigger_Mode = Bit_Words::Set_Bit(Bit_Words::Set_Bit(0, Bit_Words::Trig_On_Bit), Bit_Words::Trig_Waiting_Bit);
  Q.Pre_Trigger_Nb_Profiles = 3;
  Q.Trigger_Nb_Profiles = 4;
  Restart(3);  // the ring of the pre-trigger profiles
  // The trigger comes after five profiles.
  Display.On_Messages = [this] {
    if (Display.Profiles_Shown == 5)
      Q.Simul_Byte_Info = Bit_Words::Clear_Bit(Q.Simul_Byte_Info, Simul_Waiting_Trigger_Bit);
  };
  Run_Until_Command();

  EXPECT_EQ(Q.Execution_Code, Cmd_Recorder_Pause);
  EXPECT_EQ(Display.Profiles_Shown, 10);
  EXPECT_EQ(Q.Block_Info[1].End_Address, Slot(8) - 1);
  EXPECT_EQ(Q.Ptr_Mem_Pro, Slot(7));
  Expect_Paced_Records({1, 2, 3, 4, 5, 6, 7}, 1, {1});
  EXPECT_EQ(Q.Ptr_Mem_Pro_Stamp_Origin, Slot(3));
  EXPECT_EQ(Display.Calls_Starting("Init_Pnl_Recorder").front(), "Init_Pnl_Recorder(||||)");
}

TEST_F(Run_Acquisition_Sim_Test, RecordingTheFutureStopsWhenTheRingIsFull) {
  Restart(5);
  Q.Record_future = true;
  Run_Until_Command();

  EXPECT_EQ(Q.Execution_Code, Cmd_Recorder_Pause);
  EXPECT_EQ(Display.Profiles_Shown, 5);
  Expect_Paced_Records({1, 2, 3, 4, 5}, 1, {1});
  EXPECT_EQ(Display.Captions["Lbl_Buffer_Status"], "Memory : Full ");
}

}  // namespace
