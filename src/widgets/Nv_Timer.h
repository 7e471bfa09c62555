#pragma once
// The microsecond stopwatch: every delay and time measurement of the program
// goes through it. Its wait can process the window messages and ends early
// when a watched integer (normally the command mailbox) turns non-zero. It
// never spins for long: it waits for the window messages (or sleeps) until
// shortly before its end, and reads the counter only for the last fraction
// of a millisecond, so that its end stays as exact as a busy wait's.
#include <cstdint>

class TNv_Timer_V2 {
 public:
  TNv_Timer_V2();

  // Starts measuring from now.
  void Start();
  // Stops and holds the elapsed microseconds; 0 (nothing changed) when already stopped.
  uint32_t Stop();
  // Elapsed microseconds since Start without stopping; the held value when stopped.
  uint32_t Get_Delta_Time_us();
  // Waits Time_To_Wait_us. With Process_Mes the window messages are processed
  // as they come and at least once, after the last count reading, and
  // *Ptr_Int is tested after each processing: a non-zero value ends the wait
  // and is returned. Returns 0 when the time has passed. Restarts the
  // measurement from the beginning of the wait, without starting or stopping
  // the stopwatch. On a clock without blocking waits (the tests' virtual
  // clock) it reads the counter and processes the messages on every pass.
  int32_t wait(uint32_t Time_To_Wait_us, bool Process_Mes, const int32_t* Ptr_Int);

  // Length of one count in picoseconds.
  uint32_t Resolution() const { return FResolution; }
  uint32_t Delta_Time_us() const { return FDelta_Time_us; }
  // True: the high-resolution counter; false: the millisecond tick count.
  bool Performance_Method() const { return FQueryPerformance_Method; }
  bool Waiting() const { return FWaiting; }
  bool Stopped() const { return FStopped; }

 private:
  // Microseconds from Earlier to Later, kept to the low 32 bits (wraps after
  // about 71.6 minutes, as every caller expects).
  uint32_t Elapsed_us(int64_t Earlier, int64_t Later) const;

  uint32_t FDelta_Time_us = 0;
  int64_t FlpFrequency = 0;  // counts per second
  int64_t FCnt_Start = 0;
  int64_t FCnt_Stop = 0;
  int64_t FCnt_Now = 0;
  bool FQueryPerformance_Method = false;
  bool FStopped = true;
  uint32_t FResolution = 0;
  bool FWaiting = false;
};

namespace Nv_Timer {

// The current count: the high-resolution counter when Query_Method is true,
// else the 32-bit millisecond tick count widened with a zero high half.
int64_t GetTimerCount(bool Query_Method);

// Installs the routine that processes the pending window messages during a
// wait (the GUI layer plugs in here); nullptr: no processing.
using Message_Pump = void (*)();
void Set_Message_Pump(Message_Pump pump);

// Installs the routine that blocks until a window message arrives or
// Timeout_ms has passed, and processes the messages (the GUI layer plugs in
// here); nullptr: a wait that processes messages sleeps in slices shorter
// than a display frame and processes them between slices.
using Message_Wait = void (*)(uint32_t Timeout_ms);
void Set_Message_Wait(Message_Wait wait);

// How a blocking wait ends: it stops waiting for messages this long before
// its end (the toolkit's timers are only good to the millisecond), sleeps
// until Spin_us before it, and reads the counter for the rest.
inline constexpr uint32_t Message_Margin_us = 2000;
inline constexpr uint32_t Spin_us = 200;

}  // namespace Nv_Timer
