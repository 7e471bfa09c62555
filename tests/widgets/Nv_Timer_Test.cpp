#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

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

// ---- Blocking waits: the machine's clock lets the wait block ---------------------------

// Stands in for the GUI layer's wait for the next message: records what it
// was asked, lets virtual time pass (up to the time-out, or until the
// message it delivers), and processes that message as the pump would.
struct Scripted_Message_Wait {
  os::Virtual_Clock* Clock = nullptr;
  std::vector<uint32_t> Timeouts_ms;
  int64_t Message_After_us = -1;  // a message comes this long after the first wait began (-1: none)
  int64_t Late_us = 0;            // a time-out is seen this much late
  int64_t First_ns = -1;
};
Scripted_Message_Wait g_wait;

void Run_Message_Wait(uint32_t Timeout_ms) {
  g_wait.Timeouts_ms.push_back(Timeout_ms);
  if (g_wait.First_ns < 0) g_wait.First_ns = g_wait.Clock->Now_ns();
  const int64_t timeout_ns = int64_t{Timeout_ms} * Ns_Per_Ms + g_wait.Late_us * Ns_Per_Us;
  if (g_wait.Message_After_us >= 0) {
    const int64_t message_ns = g_wait.First_ns + g_wait.Message_After_us * Ns_Per_Us;
    if (message_ns <= g_wait.Clock->Now_ns() + timeout_ns) {
      g_wait.Clock->Set_Now_ns(std::max(message_ns, g_wait.Clock->Now_ns()));
      g_wait.Message_After_us = -1;
      Run_Pump();
      return;
    }
  }
  g_wait.Clock->Advance_ns(timeout_ns);
}

class Nv_Timer_Blocking_Test : public Nv_Timer_Test {
 protected:
  void SetUp() override {
    Nv_Timer_Test::SetUp();
    g_wait = Scripted_Message_Wait{};
    g_wait.Clock = &clock;
    clock.Set_Blocking_Waits(true);
    // Every reading of the counter takes 1 us: a wait that read it over and
    // over would show thousands of readings.
    clock.Set_Step_ns(Ns_Per_Us);
    Nv_Timer::Set_Message_Wait(&Run_Message_Wait);
  }
  void TearDown() override {
    Nv_Timer::Set_Message_Wait(nullptr);
    Nv_Timer_Test::TearDown();
  }
};

TEST_F(Nv_Timer_Blocking_Test, A_Wait_Blocks_Until_Shortly_Before_Its_End_And_Ends_On_Time) {
  struct Case {
    const char* name;
    uint32_t wait_us;
    bool process;
    bool message_wait;  // the GUI layer's wait is installed
    int64_t late_us;    // the machine wakes the message wait up this late
    std::vector<uint32_t> timeouts_ms;
    int64_t slept_us;
  };
  const Case cases[] = {
      // A simulated profile's period: the messages until 2 ms before the end,
      // a sleep until 0.2 ms before it, the counter for the rest.
      {"period of 23.4 ms", 23400, true, true, 0, {21}, 2200},
      {"a late wake-up is not slept again", 23400, true, true, 1500, {21}, 700},
      {"short: no message wait", 2500, true, true, 0, {}, 2300},
      {"the counter only", 150, true, true, 0, {}, 0},
      {"without processing it sleeps", 23400, false, true, 0, {}, 23200},
      // Without the GUI layer's wait, sleeps no longer than 10 ms between
      // two processings.
      {"no message wait installed", 23400, true, false, 0, {}, 23200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_pump = Scripted_Pump{};
    g_wait = Scripted_Message_Wait{};
    g_wait.Clock = &clock;
    g_wait.Late_us = c.late_us;
    Nv_Timer::Set_Message_Wait(c.message_wait ? &Run_Message_Wait : nullptr);
    const int64_t slept = clock.Slept_us();
    const int64_t readings = clock.Readings();
    TNv_Timer_V2 timer;
    const int64_t start_ns = clock.Now_ns();
    int32_t watched = 0;
    EXPECT_EQ(timer.wait(c.wait_us, c.process, &watched), 0);
    const int64_t waited_us = (clock.Now_ns() - start_ns) / Ns_Per_Us;
    EXPECT_GE(waited_us, c.wait_us);
    EXPECT_LE(waited_us, int64_t{c.wait_us} + std::max<int64_t>(c.late_us - 2000, 0) + 5);
    EXPECT_EQ(g_wait.Timeouts_ms, c.timeouts_ms);
    EXPECT_NEAR(static_cast<double>(clock.Slept_us() - slept), static_cast<double>(c.slept_us), 2.0);
    // No spinning: at most about 200 readings (the last 0.2 ms at 1 us each).
    EXPECT_LE(clock.Readings() - readings, 210);
    if (c.process) {
      EXPECT_GE(g_pump.Passes, 1);
    } else {
      EXPECT_EQ(g_pump.Passes, 0);
    }
  }
}

TEST_F(Nv_Timer_Blocking_Test, A_Message_During_The_Wait_Is_Processed_At_Once_And_A_Command_Ends_It) {
  TNv_Timer_V2 timer;
  int32_t watched = 0;
  g_pump.Watched = &watched;
  g_pump.Set_On_Pass = 1;  // the first message processed posts a command
  g_pump.Value = 27;
  g_wait.Message_After_us = 5000;
  const int64_t start_ns = clock.Now_ns();
  EXPECT_EQ(timer.wait(1'000'000, true, &watched), 27);
  EXPECT_EQ(g_wait.Timeouts_ms, (std::vector<uint32_t>{998}));
  EXPECT_LE(clock.Now_ns() - start_ns, 5010 * Ns_Per_Us);
  EXPECT_FALSE(timer.Waiting());

  // A message that posts nothing: the wait goes on to its end.
  g_pump = Scripted_Pump{};
  g_wait = Scripted_Message_Wait{};
  g_wait.Clock = &clock;
  g_wait.Message_After_us = 5000;
  watched = 0;
  EXPECT_EQ(timer.wait(20'000, true, &watched), 0);
  EXPECT_EQ(g_wait.Timeouts_ms, (std::vector<uint32_t>{18, 12}));
  EXPECT_GE(g_pump.Passes, 2);
}

}  // namespace
