#include <gtest/gtest.h>

#include <cstdint>

#include "platform/os/Clock.h"
#include "widgets/Nv_Timer.h"

namespace {

constexpr int64_t Ns_Per_Us = 1000;
constexpr int64_t Ns_Per_Ms = 1'000'000;

// Stands in for the GUI layer's message processing: counts the passes, sees
// whether the wait is flagged as running, and on a chosen pass stores a value
// in the watched integer as an event handler posting a command would.
struct Scripted_Pump {
  int Passes = 0;
  int Set_On_Pass = 0;  // 0: never
  int32_t Value = 0;
  int32_t* Watched = nullptr;
  const TNv_Timer_V2* Timer = nullptr;
  bool Seen_Not_Waiting = false;
};
Scripted_Pump g_pump;

void Run_Pump() {
  ++g_pump.Passes;
  if (g_pump.Timer && !g_pump.Timer->Waiting()) g_pump.Seen_Not_Waiting = true;
  if (g_pump.Passes == g_pump.Set_On_Pass) *g_pump.Watched = g_pump.Value;
}

class Nv_Timer_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    g_pump = Scripted_Pump{};
    os::Set_Clock(&clock);
    Nv_Timer::Set_Message_Pump(&Run_Pump);
  }
  void TearDown() override {
    Nv_Timer::Set_Message_Pump(nullptr);
    os::Set_Clock(nullptr);
  }

  os::Virtual_Clock clock;
};

TEST_F(Nv_Timer_Test, Mode_And_Resolution_Follow_The_Counter) {
  struct Case {
    bool has_counter;
    int64_t frequency;
    bool performance;
    uint32_t resolution_ps;
  };
  const Case cases[] = {
      {true, 1'000'000'000, true, 1000},
      {true, 3'579'545, true, 279'365},
      {false, 1'000'000'000, false, 1'000'000'000},
      // A counter that reports a zero rate is as good as none.
      {true, 0, false, 1'000'000'000},
  };
  for (const auto& c : cases) {
    clock.Set_Has_Counter(c.has_counter);
    clock.Set_Frequency(c.frequency);
    TNv_Timer_V2 timer;
    EXPECT_EQ(timer.Performance_Method(), c.performance) << c.frequency;
    EXPECT_EQ(timer.Resolution(), c.resolution_ps) << c.frequency;
    EXPECT_TRUE(timer.Stopped());
    EXPECT_FALSE(timer.Waiting());
  }
}

TEST_F(Nv_Timer_Test, Elapsed_Microseconds_In_Both_Modes) {
  struct Case {
    const char* what;
    bool has_counter;
    int64_t frequency;
    int64_t elapsed_ns;
    uint32_t expected_us;
  };
  const Case cases[] = {
      {"counter, 25 us", true, 1'000'000'000, 25 * Ns_Per_Us, 25},
      {"counter, truncated", true, 1'000'000'000, 1'999, 1},
      {"counter at 3.579545 MHz, 1 s", true, 3'579'545, 1'000'000'000, 1'000'000},
      // 10,800,000,000 us kept to the low 32 bits; delta x 1,000,000 would
      // overflow 64 bits here.
      {"counter, 3 hours", true, 1'000'000'000, 3LL * 3600 * 1'000'000'000, 2'210'065'408u},
      {"ticks, 25 ms", false, 1'000'000'000, 25 * Ns_Per_Ms, 25'000},
      {"ticks, 25.9 ms is 25 ticks", false, 1'000'000'000, 25'900'000, 25'000},
  };
  for (const auto& c : cases) {
    clock.Set_Has_Counter(c.has_counter);
    clock.Set_Frequency(c.frequency);
    clock.Set_Now_ns(1'000'000'000'000'000);  // about 11.6 days of uptime
    TNv_Timer_V2 timer;
    timer.Start();
    EXPECT_FALSE(timer.Stopped());
    clock.Advance_ns(c.elapsed_ns);
    EXPECT_EQ(timer.Get_Delta_Time_us(), c.expected_us) << c.what;
    EXPECT_FALSE(timer.Stopped()) << c.what;
    EXPECT_EQ(timer.Stop(), c.expected_us) << c.what;
    EXPECT_EQ(timer.Delta_Time_us(), c.expected_us) << c.what;
  }
}

TEST_F(Nv_Timer_Test, Start_And_Stop_States) {
  TNv_Timer_V2 timer;
  clock.Advance_us(50);
  // Never started: nothing measured.
  EXPECT_EQ(timer.Get_Delta_Time_us(), 0u);
  EXPECT_EQ(timer.Stop(), 0u);

  timer.Start();
  clock.Advance_us(10);
  EXPECT_EQ(timer.Get_Delta_Time_us(), 10u);
  clock.Advance_us(5);
  EXPECT_EQ(timer.Stop(), 15u);
  EXPECT_TRUE(timer.Stopped());

  // Stopped: the held value stays, and a second Stop returns 0 without touching it.
  clock.Advance_us(100);
  EXPECT_EQ(timer.Get_Delta_Time_us(), 15u);
  EXPECT_EQ(timer.Stop(), 0u);
  EXPECT_EQ(timer.Delta_Time_us(), 15u);
  EXPECT_EQ(timer.Get_Delta_Time_us(), 15u);

  // A new Start measures from now.
  timer.Start();
  clock.Advance_us(7);
  EXPECT_EQ(timer.Get_Delta_Time_us(), 7u);
}

TEST_F(Nv_Timer_Test, Tick_Count_Is_Widened_Without_Sign) {
  clock.Set_Now_ns(static_cast<int64_t>(0xFFFF'FFF0u) * Ns_Per_Ms);
  EXPECT_EQ(Nv_Timer::GetTimerCount(false), 0xFFFF'FFF0LL);
  EXPECT_EQ(Nv_Timer::GetTimerCount(true), static_cast<int64_t>(0xFFFF'FFF0u) * Ns_Per_Ms);
}

TEST_F(Nv_Timer_Test, Wait_Below_The_Minimum_Returns_At_Once) {
  struct Case {
    bool has_counter;
    uint32_t wait_us;
  };
  const Case cases[] = {{true, 0}, {false, 0}, {false, 999}};
  for (const auto& c : cases) {
    clock.Set_Has_Counter(c.has_counter);
    TNv_Timer_V2 timer;
    int32_t watched = 3;
    const int64_t readings = clock.Readings();
    EXPECT_EQ(timer.wait(c.wait_us, true, &watched), 0) << c.wait_us;
    EXPECT_EQ(clock.Readings(), readings) << "no count taken";
    EXPECT_EQ(g_pump.Passes, 0);
    EXPECT_FALSE(timer.Waiting());
  }
}

TEST_F(Nv_Timer_Test, Full_Wait_Processes_Messages_Once_Per_Pass_And_After_The_Last_Reading) {
  struct Case {
    bool has_counter;
    int64_t step_ns;
    uint32_t wait_us;
    int passes;
  };
  const Case cases[] = {
      {true, 100 * Ns_Per_Us, 1000, 10},
      {true, 1, 1, 1000},
      {false, Ns_Per_Ms, 5000, 5},
      {false, Ns_Per_Ms, 1000, 1},
  };
  for (const auto& c : cases) {
    g_pump = Scripted_Pump{};
    clock.Set_Has_Counter(c.has_counter);
    clock.Set_Step_ns(c.step_ns);
    TNv_Timer_V2 timer;
    g_pump.Timer = &timer;
    int32_t watched = 0;
    const int64_t readings = clock.Readings();
    EXPECT_EQ(timer.wait(c.wait_us, true, &watched), 0) << c.wait_us;
    EXPECT_EQ(g_pump.Passes, c.passes) << c.wait_us;
    // One reading at the start, then one per pass.
    EXPECT_EQ(clock.Readings() - readings, c.passes + 1) << c.wait_us;
    EXPECT_FALSE(g_pump.Seen_Not_Waiting);
    EXPECT_FALSE(timer.Waiting());
  }
}

TEST_F(Nv_Timer_Test, Watched_Integer_Ends_The_Wait_After_A_Message_Pass) {
  struct Case {
    int32_t before;
    int set_on_pass;
    int32_t value;
    int passes;
    int32_t result;
  };
  const Case cases[] = {
      // A handler posts a command on the third pass.
      {0, 3, 11, 3, 11},
      // Already set before the call: tested only after the first processing.
      {-1, 0, 0, 1, -1},
  };
  clock.Set_Step_ns(Ns_Per_Us);
  for (const auto& c : cases) {
    g_pump = Scripted_Pump{};
    TNv_Timer_V2 timer;
    int32_t watched = c.before;
    g_pump.Watched = &watched;
    g_pump.Set_On_Pass = c.set_on_pass;
    g_pump.Value = c.value;
    g_pump.Timer = &timer;
    EXPECT_EQ(timer.wait(1'000'000, true, &watched), c.result);
    EXPECT_EQ(g_pump.Passes, c.passes);
    EXPECT_FALSE(g_pump.Seen_Not_Waiting);
    EXPECT_FALSE(timer.Waiting());
  }
}

TEST_F(Nv_Timer_Test, Wait_Without_Processing_Neither_Pumps_Nor_Reads_The_Integer) {
  clock.Set_Step_ns(10 * Ns_Per_Us);
  TNv_Timer_V2 timer;
  EXPECT_EQ(timer.wait(1000, false, nullptr), 0);
  EXPECT_EQ(g_pump.Passes, 0);
  EXPECT_GE(clock.Now_ns(), 1000 * Ns_Per_Us);
}

TEST_F(Nv_Timer_Test, Wait_Processing_Messages_With_No_Watched_Integer_Runs_Its_Length) {
  clock.Set_Step_ns(100 * Ns_Per_Us);
  TNv_Timer_V2 timer;
  EXPECT_EQ(timer.wait(1000, true, nullptr), 0);
  EXPECT_EQ(g_pump.Passes, 10);
}

TEST_F(Nv_Timer_Test, Wait_Restarts_The_Measurement_But_Not_The_State) {
  clock.Set_Step_ns(100 * Ns_Per_Us);
  TNv_Timer_V2 running;
  running.Start();                    // reading at 0, clock moves to 100 us
  clock.Advance_us(4900);             // the wait begins at 5000 us
  EXPECT_EQ(running.wait(1000, false, nullptr), 0);  // last reading at 6000 us
  EXPECT_FALSE(running.Stopped());
  // The reading happens at 6100 us: measured from the beginning of the wait.
  EXPECT_EQ(running.Get_Delta_Time_us(), 1100u);

  TNv_Timer_V2 stopped;
  EXPECT_EQ(stopped.wait(1000, false, nullptr), 0);
  EXPECT_TRUE(stopped.Stopped());
  EXPECT_EQ(stopped.Get_Delta_Time_us(), 0u);
}

}  // namespace
