/*
 * Supplies real and virtual time behind one global pointer, which the free sleep functions and
 * Current_Clock go through. The real clock reads the steady clock; the virtual one derives both
 * its counter and its ticks from a single nanosecond count, which sleeps and readings advance.
 */
#include "platform/os/Clock.h"

#include <chrono>
#include <thread>

namespace os {

bool Real_Clock::Query_Frequency(std::int64_t& frequency) {
  frequency = 1'000'000'000;
  return true;
}

std::int64_t Real_Clock::Query_Counter() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

// The narrowing cast gives the wrap at 2^32.
std::uint32_t Real_Clock::Tick_Count() {
  using namespace std::chrono;
  return static_cast<std::uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void Real_Clock::Sleep_ms(std::uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
void Real_Clock::Sleep_us(std::uint32_t us) { std::this_thread::sleep_for(std::chrono::microseconds(us)); }

bool Virtual_Clock::Query_Frequency(std::int64_t& frequency) {
  if (!has_counter_) return false;
  frequency = frequency_;
  return true;
}

// The product needs 128 bits: 10 seconds at 1 GHz is already 10^19, beyond a signed 64-bit value.
// The step is added after the count is taken, so a reading returns the time before its own step.
std::int64_t Virtual_Clock::Query_Counter() {
  // Counts at the virtual frequency, from the virtual nanoseconds.
  __int128 counts = static_cast<__int128>(now_ns_) * frequency_ / 1'000'000'000;
  ++readings_;
  now_ns_ += step_ns_;
  return static_cast<std::int64_t>(counts);
}

std::uint32_t Virtual_Clock::Tick_Count() {
  auto ms = static_cast<std::uint32_t>(static_cast<std::uint64_t>(now_ns_ / 1'000'000));
  ++readings_;
  now_ns_ += step_ns_;
  return ms;
}

void Virtual_Clock::Sleep_ms(std::uint32_t ms) {
  slept_ms_ += ms;
  now_ns_ += static_cast<std::int64_t>(ms) * 1'000'000;
}

namespace {
Real_Clock g_real;
Clock* g_clock = &g_real;
}  // namespace

void Virtual_Clock::Sleep_us(std::uint32_t us) {
  slept_us_ += us;
  now_ns_ += static_cast<std::int64_t>(us) * 1000;
}

Clock& Current_Clock() { return *g_clock; }
void Set_Clock(Clock* clock) { g_clock = clock ? clock : &g_real; }
void Sleep_ms(std::uint32_t ms) { g_clock->Sleep_ms(ms); }
void Sleep_us(std::uint32_t us) { g_clock->Sleep_us(us); }

// Truncates: 3 counts at 2,000,000 per second give 1 microsecond. A frequency of 0 or less yields
// 0 instead of a division by zero.
std::int64_t Elapsed_us(std::int64_t earlier, std::int64_t later, std::int64_t frequency) {
  if (frequency <= 0) return 0;
  __int128 d = static_cast<__int128>(later) - earlier;
  return static_cast<std::int64_t>(d * 1'000'000 / frequency);
}

}  // namespace os
