// The simulated instrument: its raw results, read through the profile
// writer, become the records of every mode's layout, at the instrument's
// pace on a virtual clock.
#include "instrument/Simulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Error_Codes.h"
#include "engine/Quor_Data.h"
#include "engine/Record_Bytes.h"
#include "engine/Result_Block.h"
#include "engine/Run_Applic.h"
#include "engine/Run_Applic_Curves.h"
#include "engine/Ryn_Init_Restart.h"
#include "engine/Services.h"
#include "engine/Uti_Profile.h"
#include "engine/run_applic_uti.h"
#include "platform/os/Clock.h"
#include "platform/os/Memory.h"
#include "widgets/Nv_Timer.h"

namespace {

using Result_Block::Layout_Of;
using Result_Block::TRecord_Layout;

using Record_Bytes::Rd16;
using Record_Bytes::Rd32;

constexpr int32_t Mpx_On = 1 << 1;
constexpr int32_t Mpx_ZUZ = 1 << 2;
constexpr int32_t Mpx_3D = 1 << 3;
constexpr int32_t Mpx_Simultaneous = 1 << 30;
constexpr int32_t Channel_Used(int32_t c) { return 1 << (c + 3); }
constexpr int32_t Trigger_On = 1 << 1;
constexpr int32_t Two_Prf = 1;
constexpr int32_t Jump_Filter = 5;

// The message pump of the waits: posts Command once the virtual clock has
// reached Post_At_ns.
os::Virtual_Clock* Pump_Clock = nullptr;
int64_t Post_At_ns = 0;
int32_t Command = 0;
void Posting_Pump() {
  if (Pump_Clock->Now_ns() >= Post_At_ns) Q.Execution_Code = Command;
}

// A generator without noise: every byte sits on its level.
class Quiet_Random : public Simulation::TRandom {
 public:
  int32_t Random(int32_t n) override { return n / 2; }
};

class Simulation_Test : public ::testing::Test {
 protected:
  os::Virtual_Clock Clock;
  std::unique_ptr<TNv_Timer_V2> Waiting_Timer, Profile_Timer;
  Simulation::TSeeded_Random Random{7};
  Simulation::TSimulated_Instrument Instrument{Random};

  void SetUp() override {
    Reset_Quor_Data();
    os::Set_Clock(&Clock);
    Clock.Set_Step_ns(1000);  // every reading of the counter moves time 1 us
    Waiting_Timer = std::make_unique<TNv_Timer_V2>();
    Profile_Timer = std::make_unique<TNv_Timer_V2>();
    Q.Waiting_Timer = Waiting_Timer.get();
    Q.Profile_Timer = Profile_Timer.get();
    Profile_Timer->Start();
    Pump_Clock = &Clock;

    os::Set_Memory_Limit_For_Tests(-1);
    ASSERT_EQ(Uti::Allocate_memory(200000), 0);
    Q.Block_Info[1] = {Q.Ptr_Mem_Pro_Base, 1, Q.Ptr_Mem_Pro_Max, 0, 0, 0.0};
    Q.No_Block = 1;
    Q.No_Profile = 1;
    Q.No_Profile_In_Block = 1;
    Q.Ptr_Mem_Pro = Q.Ptr_Mem_Pro_Base;

    Q.Simul = true;
    Result_Block::Install_Simulated_Reader(&Instrument);
    // The records stay as the writer laid them out.
    Run_Applic::Set_Decoder_Hook([](uint8_t*) {});
    Q.Ryn_Model = Model_RynE;
    Q.Current_Channel = 1;
    Q.Measured_Data = 0;
    Q.Nb_Gates = 10;
    Q.Nprf = 8;
    Q.Nstb = 4;
    Q.Nb_Tir_FFT = 64;
    Q.Coeff_IIR = 500;
    Q.Prf_Periode_us = 100;
    Q.Prf_Periode_us_Dealiazed = 130;
    Q.Approx_TBP_us = 1000;
    // The receiver at full gain: the echoes at their simulated levels.
    for (int32_t c = 0; c < 2048; ++c) Q.Tgc_Values[c] = 255;
    // A run starts paced afresh, not from another test's last result.
    Simulation::Restart_Counters();
  }
  void TearDown() override {
    Result_Block::Install_Simulated_Reader(nullptr);
    Nv_Timer::Set_Message_Pump(nullptr);
    Reset_All_Services();
    if (Q.Ptr_Mem_Pro_Base != nullptr)
      os::Release_Memory(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1);
    Reset_Quor_Data();
    os::Set_Clock(nullptr);
  }

  // Sizes the set-up as a restart does and points at the block's start.
  void Prepare() {
    Q.Nbytes_By_Profile = Uti::Fixe_Nb_Bytes_By_Profile();
    Q.Ptr_Mem_Pro = Q.Ptr_Mem_Pro_Base;
  }
  // The status byte that ends raw result k (0-based) of equal results.
  static uint8_t Raw_Status(int32_t k) {
    const int64_t n = Result_Block::Raw_Result_Bytes(Result_Block::Current_Setup());
    return Q.Tmp_Profile_Data[static_cast<size_t>((k + 1) * n - 1)];
  }
};

struct Mode_Case {
  int32_t Measured_Data;
  int32_t Sound_Speed_Mode_Fct;
  bool Variants;  // the layout has de-aliasing variants
};

TEST_F(Simulation_Test, EveryModeAndModelParsesIntoItsLayout) {
  const std::vector<Mode_Case> modes = {
      {0, 0, true},   {1, 0, true},   {2, 0, true},   {4, 1, false},  {4, 2, false},  {4, 3, false},
      {5, 0, false},  {6, 0, false},  {28, 0, false}, {29, 0, false}, {30, 0, true},  {31, 0, true},
      {32, 0, false}, {33, 0, true},  {34, 0, false}, {35, 0, false}, {36, 0, true},  {37, 0, true},
      {38, 0, true},  {39, 0, true},  {40, 0, true},  {41, 0, true},  {42, 0, true},  {43, 0, true},
      {50, 0, true},  {60, 0, true},  {61, 0, true},  {62, 0, true},  {63, 0, true},
  };
  Q.Simul_Byte_Info = 0x05;  // both sync states: the record's sync-status byte is 3
  for (const Mode_Case& m : modes) {
    for (int32_t model : {Model_RynC, Model_RynD, Model_RynE}) {
      for (int32_t aliasing : {0, Two_Prf, Jump_Filter}) {
        if (aliasing != 0 && !m.Variants) continue;
        for (int32_t gates : {7, 100}) {
          const std::string name = "mode " + std::to_string(m.Measured_Data) + "/" +
                                   std::to_string(m.Sound_Speed_Mode_Fct) + " model " + std::to_string(model) +
                                   " aliasing " + std::to_string(aliasing) + " gates " + std::to_string(gates);
          SCOPED_TRACE(name);
          Q.Measured_Data = m.Measured_Data;
          Q.Sound_Speed_Mode_Fct = m.Sound_Speed_Mode_Fct;
          Q.Ryn_Model = model;
          Q.Aliasing_Ctrl_1 = aliasing;
          Q.Nb_Gates = gates;
          Q.Nprf = m.Measured_Data == 29 ? 3 : 8;
          const bool zuz = m.Measured_Data >= 40 && m.Measured_Data != 50;
          Q.Mpx_Mode = zuz ? (m.Measured_Data >= 60 ? Mpx_ZUZ | Mpx_3D : Mpx_ZUZ) : 0;
          Prepare();
          const uint32_t before = Profile_Timer->Get_Delta_Time_us() / 100;
          ASSERT_EQ(Run_Applic::Get_Data_Profile(), 1);
          const uint32_t after = Profile_Timer->Get_Delta_Time_us() / 100;

          const TRecord_Layout layout = Layout_Of(Result_Block::Current_Setup());
          const uint8_t* rec = Q.Ptr_Mem_Pro;
          const int64_t L = Rd16(rec);
          ASSERT_EQ(L, layout.Record_Length());
          EXPECT_EQ(Rd16(rec + L - 2), L);
          EXPECT_EQ(rec[L - 3], 1);  // channel
          EXPECT_EQ(Rd16(rec + L - 8), 1);  // block
          if (m.Measured_Data != 29) {
            EXPECT_EQ(rec[L - 5], 3);
            EXPECT_GE(Rd32(rec + L - 12), before);
            EXPECT_LE(Rd32(rec + L - 12), after);
          }

          // The sub-blocks: the raw ones, then the calibrated ones, in order.
          std::vector<Result_Block::TSection> expected = layout.Raw;
          expected.insert(expected.end(), layout.Calibrated.begin(), layout.Calibrated.end());
          std::vector<Result_Block::TSection> found;
          const uint8_t* p = rec + 2;
          while (Rd16(p) != 0 && p < rec + L - 12) {
            found.push_back({p[2], Rd16(p)});
            p += 3 + Rd16(p);
          }
          // The sound-speed measures carry their own count (20 bytes here).
          for (Result_Block::TSection& s : expected)
            if (s.Data_Type == Result_Block::Data_Type_Vitson) s.Nbytes = std::min(20, s.Nbytes);
          EXPECT_EQ(found, expected);
        }
      }
    }
  }
}

TEST_F(Simulation_Test, AResultEveryApproxTBP) {
  Q.Approx_TBP_us = 5000;
  Prepare();
  std::vector<uint32_t> stamps;
  for (int i = 0; i < 5; ++i) {
    const int64_t start_ns = Clock.Now_ns();
    ASSERT_EQ(Run_Applic::Get_Data_Profile(), 1);
    EXPECT_GE(Clock.Now_ns() - start_ns, 5000 * 1000);
    EXPECT_LT(Clock.Now_ns() - start_ns, 5100 * 1000);
    stamps.push_back(Rd32(Q.Ptr_Mem_Pro + Q.Nbytes_By_Profile - 12));
  }
  for (size_t i = 1; i < stamps.size(); ++i) {
    EXPECT_GE(stamps[i] - stamps[i - 1], 50u) << i;  // 0.1 ms
    EXPECT_LE(stamps[i] - stamps[i - 1], 51u) << i;
  }
}

// The machine's wait for window messages, on the virtual clock: no message
// comes, and the wait ends Wake_Late_us after its time-out.
int64_t Wake_Late_us = 0;
void Late_Message_Wait(uint32_t Timeout_ms) { Pump_Clock->Advance_us(int64_t{Timeout_ms} * 1000 + Wake_Late_us); }

TEST_F(Simulation_Test, TheResultsKeepTheirPeriodWhenTheMachineWakesUpLate) {
  Clock.Set_Blocking_Waits(true);
  Nv_Timer::Set_Message_Wait(Late_Message_Wait);
  // The wait for messages is asked for 3 ms (whole milliseconds, 2 ms
  // before the end), or for 2 ms when the period is 0.5 ms shorter.
  Q.Approx_TBP_us = 5500;
  Prepare();
  struct Case {
    int64_t late_us;
    std::vector<int64_t> intervals_us;  // between the results
  };
  const Case cases[] = {
      {0, {5500, 5500, 5500, 5500}},
      // The wait for messages ends 3 ms late, the result 0.5 ms after its
      // time: the next one is asked for 0.5 ms earlier, so the period holds
      // on average.
      {3000, {6000, 5000, 6000, 5000}},
      // 1.5 ms late: made up over the next results (5.5 ms on average).
      {4000, {7000, 5000, 6000, 5000}},
      // Held up more than a whole period: counted afresh, no run of results
      // at once.
      {9000, {12000, 12000, 12000, 12000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.late_us);
    Wake_Late_us = c.late_us;
    Simulation::Restart_Counters();
    std::vector<int64_t> stamps;
    for (int i = 0; i < 5; ++i) {
      ASSERT_EQ(Run_Applic::Get_Data_Profile(), 1);
      stamps.push_back(Rd32(Q.Ptr_Mem_Pro + Q.Nbytes_By_Profile - 12));
    }
    for (size_t i = 1; i < stamps.size(); ++i)
      EXPECT_NEAR(static_cast<double>((stamps[i] - stamps[i - 1]) * 100), static_cast<double>(c.intervals_us[i - 1]),
                  100.0)
          << i;
  }
  Wake_Late_us = 0;
  Nv_Timer::Set_Message_Wait(nullptr);
}

TEST_F(Simulation_Test, APostedCommandEndsTheWaitWithNothingWritten) {
  for (int32_t model : {Model_RynC, Model_RynE}) {
    Q.Ryn_Model = model;
    Q.Approx_TBP_us = 5000;
    Q.Execution_Code = 0;
    Prepare();
    const std::vector<uint8_t> memory(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Base + 64);
    Post_At_ns = Clock.Now_ns() + 1000 * 1000;
    Command = 2;
    Nv_Timer::Set_Message_Pump(Posting_Pump);
    const int64_t start_ns = Clock.Now_ns();
    EXPECT_EQ(Run_Applic::Get_Data_Profile(), Err_Interrupted) << model;
    EXPECT_LT(Clock.Now_ns() - start_ns, 1100 * 1000) << model;
    EXPECT_EQ(std::vector<uint8_t>(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Base + 64), memory) << model;
    Nv_Timer::Set_Message_Pump(nullptr);
  }
}

TEST_F(Simulation_Test, TriggerModeWaitsForTheSimulatedTrigger) {
  Q.Trigger_Mode = Trigger_On;
  Simulation::Restart_Counters();
  EXPECT_EQ(Q.Simul_Byte_Info, 0x08);
  Prepare();

  // No trigger: the wait lasts until a command comes, however long.
  Post_At_ns = Clock.Now_ns() + 200'000'000;
  Command = 30;
  Nv_Timer::Set_Message_Pump(Posting_Pump);
  EXPECT_EQ(Run_Applic::Get_Data_Profile(), Err_Interrupted);
  EXPECT_GE(Clock.Now_ns(), Post_At_ns);

  // The dispatcher simulates the trigger: the next result comes after one period.
  Nv_Timer::Set_Message_Pump(nullptr);
  Q.Execution_Code = 0;
  Q.Simul_Byte_Info &= ~0x08;
  const int64_t start_ns = Clock.Now_ns();
  EXPECT_EQ(Run_Applic::Get_Data_Profile(), 1);
  EXPECT_LT(Clock.Now_ns() - start_ns, 1100 * 1000);
  EXPECT_EQ(Q.Trigger_Mode & 0x08, 0);

  // With pre-trigger profiles they come while the trigger is awaited.
  Q.Pre_Trigger_Nb_Profiles = 5;
  Simulation::Restart_Counters();
  EXPECT_EQ(Run_Applic::Get_Data_Profile(), 1);
  EXPECT_EQ(Q.Trigger_Mode & 0x08, 0x08);
}

TEST_F(Simulation_Test, SequentialMultiplexerAsksForTheNextChannel) {
  struct Case {
    std::string Name;
    int32_t Trigger_Mode, Pre_Trigger;
    std::vector<uint8_t> Statuses;
    int32_t Count_Left;
  };
  const std::vector<Case> cases = {
      {"plain run: the third profile asks, and the request stays", 0, 0, {0, 0, 2, 2}, 0},
      {"awaiting the trigger: the count stands still", Trigger_On, 5, {8, 8, 8, 8}, 3},
  };
  for (const Case& c : cases) {
    Q.Mpx_Mode = Mpx_On | Channel_Used(1) | Channel_Used(2);
    Q.Mpx_Nb_Profiles = 3;
    Q.Trigger_Mode = c.Trigger_Mode;
    Q.Pre_Trigger_Nb_Profiles = c.Pre_Trigger;
    Q.Simul_Byte_Info = 0x02;  // a request left from the previous channel
    Simulation::Restart_Counters();
    Prepare();
    std::vector<uint8_t> statuses;
    for (int i = 0; i < 4; ++i) {
      ASSERT_EQ(Instrument.Scale_Profil_Simul(), 1) << c.Name;
      statuses.push_back(Raw_Status(0));
    }
    EXPECT_EQ(statuses, c.Statuses) << c.Name;
    EXPECT_EQ(Q.Simul_Mpx_Cnt_Pro, c.Count_Left) << c.Name;
  }
}

TEST_F(Simulation_Test, SimultaneousMultiplexingWritesEveryChannel) {
  Q.Mpx_Mode = Mpx_On | Mpx_Simultaneous | Channel_Used(1) | Channel_Used(2) | Channel_Used(4);
  const int32_t gates[] = {10, 25, 0, 7};
  for (int32_t c = 1; c <= 4; ++c) Q.Channels_Para_Fct[(c - 1) * 256 + 13] = gates[c - 1];
  Simulation::Restart_Counters();
  Prepare();
  // The multiplexer update brings each channel's gate count and record size.
  run_applic_uti::Set_Mpx_Quor_Update_Hook([](int32_t) {
    Q.Nb_Gates = Q.Mpx_Simultaneous_Simul_Info[Q.Current_Channel].Nb_Gates;
    Q.Nbytes_By_Profile = static_cast<int32_t>(Layout_Of(Result_Block::Current_Setup()).Record_Length());
    return 0;
  });
  ASSERT_EQ(Run_Applic::Get_Data_Profile(), 3);
  EXPECT_EQ(Q.Nb_Available_Profiles, 3);
  const uint8_t* rec = Q.Ptr_Mem_Pro_Base;
  for (int32_t c : {1, 2, 4}) {
    const int32_t L = gates[c - 1] + 19;
    ASSERT_EQ(Rd16(rec), L) << c;
    EXPECT_EQ(rec[L - 3], c);
    EXPECT_GE(rec[5], 20 * c - 5);
    EXPECT_LE(rec[5], 20 * c + 4);
    rec += L;
  }
}

TEST_F(Simulation_Test, SimultaneousTwoPrfRingsHoldTheGatesOfAllChannels) {
  Q.Mpx_Mode = Mpx_On | Mpx_Simultaneous;
  for (int32_t c = 1; c <= 4; ++c) {
    Q.Mpx_Mode |= Channel_Used(c);
    Q.Channels_Para_Fct[(c - 1) * 256 + 13] = 1000;  // 4000 gates together
  }
  Q.Nb_Gates = 1000;
  Q.Aliasing_Ctrl_1 = Two_Prf;
  Q.Nstb = 30;  // the stationary-echo filter settled
  Q.Nprf = 2;
  Q.Current_Channel = 1;
  Simulation::Restart_Counters();
  Prepare();
  ASSERT_EQ(Instrument.Scale_Profil_Simul(), 4);
  EXPECT_EQ(Q.Current_Channel, 1);
  EXPECT_EQ(Q.Nb_Gates, 1000);
  const int64_t n = 2 * 1000 + 5;
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Raw_Status(k), 0x02) << k;  // each asks for the next channel
  EXPECT_EQ(Q.Sharc_Nbytes_To_Read, 4 * n);
  // Each channel's first-PRF phase is its own flow, as without two PRFs:
  // 20 codes per channel number.
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(static_cast<int8_t>(Q.Tmp_Profile_Data[k * n + 500]), 20 * (k + 1)) << k;
}

TEST_F(Simulation_Test, TwoPrfDopplerFrequencyFollowsTheChannel) {
  // Equal periods: the Doppler phase per emission is the channel's flow, 20
  // codes per channel number (the byte wraps beyond the first range).
  struct Case {
    int32_t Channel;
    uint8_t Code;
  };
  const std::vector<Case> cases = {{3, 60}, {5, 100}, {7, 140}, {9, 180}};
  Q.Aliasing_Ctrl_1 = Two_Prf;
  Q.Prf_Periode_us_Dealiazed = Q.Prf_Periode_us;
  Q.Nstb = 30;
  Q.Nprf = 16;
  Q.Nb_Gates = 5;
  Prepare();
  for (const Case& c : cases) {
    Q.Current_Channel = c.Channel;
    ASSERT_EQ(Instrument.Scale_Profil_Simul(), 1);
    const std::vector<uint8_t> first(Q.Tmp_Profile_Data.begin(), Q.Tmp_Profile_Data.begin() + 5);
    const std::vector<uint8_t> second(Q.Tmp_Profile_Data.begin() + 5, Q.Tmp_Profile_Data.begin() + 10);
    EXPECT_EQ(first, std::vector<uint8_t>(5, c.Code)) << c.Channel;
    EXPECT_EQ(second, std::vector<uint8_t>(5, 0)) << c.Channel;  // no difference between the PRFs
  }
}

TEST_F(Simulation_Test, TwoPrfPairDecodesToTheVelocityTheModelSimulates) {
  // The model's tone on channel c is the flow the instrument shows without
  // two PRFs, 20 c codes of the first period: inside the first range up to
  // channel 6, beyond it from channel 7. A second period 20 % longer widens
  // the range five times.
  constexpr double Vmax = 600;  // mm/s at a half turn per first period
  struct Case {
    int32_t Channel;
    double Velocity;
  };
  const std::vector<Case> cases = {
      {1, 20 * Vmax / 128}, {3, 60 * Vmax / 128}, {6, 120 * Vmax / 128}, {7, 140 * Vmax / 128}, {10, 200 * Vmax / 128}};
  Q.Aliasing_Ctrl_1 = Two_Prf;
  Q.Prf_Periode_us_Dealiazed = 120;
  Q.Coded_Value_To_Velocity = Vmax / 128;
  Q.Coded_Value_To_Velocity_Dealiazed = 5 * Vmax / 128;
  Q.Nstb = 4;
  Q.Nprf = 16;
  Q.Nb_Gates = 5;
  Run_Applic::Set_Decoder_Hook(nullptr);  // the records decoded as the program does
  for (const Case& c : cases) {
    SCOPED_TRACE("channel " + std::to_string(c.Channel));
    Q.Current_Channel = c.Channel;
    Q.First_Quor_Curve[c.Channel] = 1;
    Prepare();
    ASSERT_EQ(Run_Applic::Get_Data_Profile(), 1);
    Run_Applic::Fill_Quor_Curve(Q.Ptr_Mem_Pro);
    for (int32_t g = 1; g <= Q.Nb_Gates; ++g) {
      // Measured within the coded range, reference and corrected at the
      // simulated velocity, each within one of its codes.
      EXPECT_LE(std::abs(Q.Quor_Curves[1].Y[g]), Vmax) << g;
      EXPECT_NEAR(Q.Quor_Curves[3].Y[g], c.Velocity, Q.Coded_Value_To_Velocity_Dealiazed) << g;
      EXPECT_NEAR(Q.Quor_Curves[2].Y[g], c.Velocity, Q.Coded_Value_To_Velocity) << g;
    }
  }
}

TEST_F(Simulation_Test, LevelsAndNoise) {
  Quiet_Random quiet;
  Simulation::TSimulated_Instrument noiseless(quiet);
  struct Case {
    std::string Name;
    int32_t Measured_Data, Mpx_Mode, Channel;
    std::vector<uint8_t> Quiet_Levels;  // one byte per section
    std::vector<std::pair<int, int>> Ranges;
  };
  const std::vector<Case> cases = {
      {"velocity on channel 1", 0, 0, 1, {20}, {{15, 24}}},
      {"velocity and echo on channel 3", 30, 0, 3, {60, 50}, {{55, 64}, {45, 54}}},
      {"3D frequencies", 60, Mpx_ZUZ | Mpx_3D, 1, {13, 6, 4}, {{8, 17}, {4, 8}, {2, 5}}},
  };
  Q.Nb_Gates = 200;
  for (const Case& c : cases) {
    Q.Measured_Data = c.Measured_Data;
    Q.Mpx_Mode = c.Mpx_Mode;
    Q.Current_Channel = c.Channel;
    Prepare();
    ASSERT_EQ(noiseless.Scale_Profil_Simul(), 1) << c.Name;
    for (size_t s = 0; s < c.Quiet_Levels.size(); ++s)
      EXPECT_EQ(Q.Tmp_Profile_Data[s * 200 + 100], c.Quiet_Levels[s]) << c.Name << " section " << s;
    ASSERT_EQ(Instrument.Scale_Profil_Simul(), 1) << c.Name;
    for (size_t s = 0; s < c.Ranges.size(); ++s) {
      const auto [low, high] = c.Ranges[s];
      int seen_low = 255, seen_high = 0;
      for (size_t g = 0; g < 200; ++g) {
        seen_low = std::min<int>(seen_low, Q.Tmp_Profile_Data[s * 200 + g]);
        seen_high = std::max<int>(seen_high, Q.Tmp_Profile_Data[s * 200 + g]);
      }
      EXPECT_EQ(seen_low, low) << c.Name << " section " << s;
      EXPECT_EQ(seen_high, high) << c.Name << " section " << s;
    }
  }
}

TEST_F(Simulation_Test, EchoesFollowTheGainOfTheirTgcCells) {
  // Gates 40 to 60 lie in TGC cells of a lower gain (RynE, four samples a
  // gate: cell = gate); the others stay at full gain.
  Quiet_Random quiet;
  Simulation::TSimulated_Instrument noiseless(quiet);
  struct Case {
    std::string Name;
    int32_t Measured_Data;
    size_t Section;
    uint8_t Gain;  // of the lowered cells: 255 less 3.1875 a dB
    uint8_t Full, Lowered;
  };
  const std::vector<Case> cases = {
      {"echo of the TGC display, 30 dB lower", Meas_Echo_Tgc, 0, 159, 20, 1},
      {"echo beside the velocity, 10 dB lower", Meas_Velocity_Echo, 1, 223, 50, 16},
      {"energy beside the velocity, 10 dB lower", Meas_Velocity_Energy, 1, 223, 50, 5},
  };
  Q.Nb_Gates = 100;
  Q.Skip_Gate = 3;
  for (const Case& c : cases) {
    Q.Measured_Data = c.Measured_Data;
    for (int32_t cell = 40; cell <= 60; ++cell) Q.Tgc_Values[cell - 1] = c.Gain;
    Prepare();
    ASSERT_EQ(noiseless.Scale_Profil_Simul(), 1) << c.Name;
    const uint8_t* section = Q.Tmp_Profile_Data.data() + c.Section * 100;
    for (int32_t gate : {1, 39, 61, 100}) EXPECT_EQ(section[gate - 1], c.Full) << c.Name << " gate " << gate;
    for (int32_t gate : {40, 50, 60}) EXPECT_EQ(section[gate - 1], c.Lowered) << c.Name << " gate " << gate;
  }
}

TEST_F(Simulation_Test, TheSameSeedGivesTheSameResults) {
  Q.Measured_Data = 31;
  Q.Aliasing_Ctrl_1 = Two_Prf;
  Prepare();
  auto run = [](uint64_t seed) {
    Simulation::TSeeded_Random random(seed);
    Simulation::TSimulated_Instrument instrument(random);
    Q.Profile_Timer->Stop();  // equal time stamps
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(instrument.Scale_Profil_Simul(), 1);
      bytes.insert(bytes.end(), Q.Tmp_Profile_Data.begin(), Q.Tmp_Profile_Data.begin() + Q.Sharc_Nbytes_To_Read);
    }
    return bytes;
  };
  EXPECT_EQ(run(42), run(42));
  EXPECT_NE(run(42), run(43));
}

TEST_F(Simulation_Test, ReadsThatCannotBeMadeAreRefused) {
  Prepare();
  Q.Waiting_Timer = nullptr;  // no stopwatch to pace with
  EXPECT_EQ(Run_Applic::Get_Data_Profile(), Err_DSP_TimeOut);
  Q.Waiting_Timer = Waiting_Timer.get();

  Q.Tmp_Profile_Data.assign(10, 0xAA);  // results larger than the buffer
  EXPECT_EQ(Instrument.Scale_Profil_Simul(), Err_DSP_TimeOut);
  EXPECT_EQ(Q.Nb_Available_Profiles, 0);
  EXPECT_EQ(Q.Tmp_Profile_Data, std::vector<uint8_t>(10, 0xAA));
}

}  // namespace
