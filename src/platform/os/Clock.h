#pragma once
// The high-resolution counter and the millisecond tick count that every delay
// and time measurement of the system reads, behind one replaceable clock so
// that tests run on virtual time.
#include <cstdint>

namespace os {

class Clock {
 public:
  virtual ~Clock() = default;
  // Counts per second of the high-resolution counter; false when the machine
  // has none (the stopwatch then falls back to the tick count).
  virtual bool Query_Frequency(std::int64_t& frequency) = 0;
  virtual std::int64_t Query_Counter() = 0;
  // Milliseconds since an arbitrary origin, wrapping at 2^32.
  virtual std::uint32_t Tick_Count() = 0;
  virtual void Sleep_ms(std::uint32_t ms) = 0;
  virtual void Sleep_us(std::uint32_t us) = 0;
  // True when time passes while the thread sleeps or waits for window
  // messages, so that a wait may block instead of reading the counter over
  // and over. A virtual clock moves only when read or told: waits on it keep
  // reading it, unless a test lets them block (its sleeps then move it).
  virtual bool Blocking_Waits() const = 0;
};

// Monotonic clock of the machine: nanosecond counts.
class Real_Clock final : public Clock {
 public:
  bool Query_Frequency(std::int64_t& frequency) override;
  std::int64_t Query_Counter() override;
  std::uint32_t Tick_Count() override;
  void Sleep_ms(std::uint32_t ms) override;
  void Sleep_us(std::uint32_t us) override;
  bool Blocking_Waits() const override { return true; }
};

// A clock that moves only when told to, or by a fixed step at every reading,
// so that busy waits end in tests without real time passing.
class Virtual_Clock final : public Clock {
 public:
  explicit Virtual_Clock(std::int64_t frequency = 1'000'000'000, bool has_counter = true)
      : frequency_(frequency), has_counter_(has_counter) {}

  bool Query_Frequency(std::int64_t& frequency) override;
  std::int64_t Query_Counter() override;
  std::uint32_t Tick_Count() override;
  void Sleep_ms(std::uint32_t ms) override;
  // Moves virtual time by us, counted in Slept_us.
  void Sleep_us(std::uint32_t us) override;
  bool Blocking_Waits() const override { return blocking_waits_; }
  void Set_Blocking_Waits(bool v) { blocking_waits_ = v; }

  // Moves virtual time forward.
  void Advance_ns(std::int64_t ns) { now_ns_ += ns; }
  void Advance_us(std::int64_t us) { now_ns_ += us * 1000; }
  // Every counter or tick reading advances time by this much afterwards.
  void Set_Step_ns(std::int64_t ns) { step_ns_ = ns; }
  void Set_Has_Counter(bool has) { has_counter_ = has; }
  void Set_Frequency(std::int64_t f) { frequency_ = f; }
  std::int64_t Now_ns() const { return now_ns_; }
  void Set_Now_ns(std::int64_t ns) { now_ns_ = ns; }
  std::int64_t Readings() const { return readings_; }
  std::int64_t Slept_ms() const { return slept_ms_; }
  std::int64_t Slept_us() const { return slept_us_; }

 private:
  std::int64_t frequency_;
  bool has_counter_;
  std::int64_t now_ns_ = 0;
  std::int64_t step_ns_ = 0;
  std::int64_t readings_ = 0;
  std::int64_t slept_ms_ = 0;
  std::int64_t slept_us_ = 0;
  bool blocking_waits_ = false;
};

// The clock in force (the real one unless a test installed another).
Clock& Current_Clock();
// Installs a clock; nullptr restores the real one. The caller keeps ownership.
void Set_Clock(Clock* clock);

// Sleeps on the clock in force.
void Sleep_ms(std::uint32_t ms);
void Sleep_us(std::uint32_t us);

// Elapsed microseconds between two counts at a frequency, computed without
// overflow for any count difference (128-bit intermediate), truncated toward
// zero.
std::int64_t Elapsed_us(std::int64_t earlier, std::int64_t later, std::int64_t frequency);

}  // namespace os
