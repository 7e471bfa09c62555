#include "widgets/Nv_Timer.h"

#include <algorithm>

#include "platform/os/Clock.h"

namespace {

constexpr int64_t Us_Per_Second = 1'000'000;
constexpr int64_t Ps_Per_Second = 1'000'000'000'000;
constexpr int64_t Tick_Frequency = 1000;  // the tick count is in milliseconds

// Without a message wait, a wait that processes messages sleeps at most
// this long between two processings.
constexpr uint32_t Deaf_Slice_us = 10000;

struct Nv_Timer_State {
  Nv_Timer::Message_Pump Pump = nullptr;
  Nv_Timer::Message_Wait Wait = nullptr;
};
Nv_Timer_State S;

// Blocks for part of the Remaining_us of a wait, so that the caller's next
// count reading comes shortly before the end: waits for messages (which it
// processes) until Message_Margin_us before it, or sleeps until Spin_us
// before it; does nothing in the last Spin_us.
void Block_Before_End(int64_t Remaining_us, bool Process_Mes) {
  using namespace Nv_Timer;
  if (Remaining_us <= Spin_us) return;
  if (Process_Mes && S.Wait != nullptr && Remaining_us >= Message_Margin_us + 1000) {
    S.Wait(static_cast<uint32_t>((Remaining_us - Message_Margin_us) / 1000));
    return;
  }
  int64_t sleep_us = Remaining_us - Spin_us;
  if (Process_Mes) sleep_us = std::min<int64_t>(sleep_us, Deaf_Slice_us);
  os::Sleep_us(static_cast<uint32_t>(sleep_us));
}

}  // namespace

namespace Nv_Timer {

int64_t GetTimerCount(bool Query_Method) {
  os::Clock& clock = os::Current_Clock();
  if (Query_Method) return clock.Query_Counter();
  return static_cast<int64_t>(clock.Tick_Count());
}

void Set_Message_Pump(Message_Pump pump) { S.Pump = pump; }
void Set_Message_Wait(Message_Wait wait) { S.Wait = wait; }

}  // namespace Nv_Timer

TNv_Timer_V2::TNv_Timer_V2() {
  int64_t frequency = 0;
  // A counter that reports no usable rate falls back to the tick count, so no
  // division below ever sees a zero frequency.
  if (os::Current_Clock().Query_Frequency(frequency) && frequency > 0) {
    FQueryPerformance_Method = true;
    FlpFrequency = frequency;
    FResolution = static_cast<uint32_t>(Ps_Per_Second / frequency);
  } else {
    FQueryPerformance_Method = false;
    FlpFrequency = Tick_Frequency;
    FResolution = static_cast<uint32_t>(Ps_Per_Second / Tick_Frequency);
  }
}

uint32_t TNv_Timer_V2::Elapsed_us(int64_t Earlier, int64_t Later) const {
  // The 128-bit intermediate of os::Elapsed_us cannot overflow, unlike
  // delta * 1,000,000 in 64 bits (after about 2.6 hours of nanosecond counts).
  return static_cast<uint32_t>(os::Elapsed_us(Earlier, Later, FlpFrequency));
}

void TNv_Timer_V2::Start() {
  FCnt_Start = Nv_Timer::GetTimerCount(FQueryPerformance_Method);
  FStopped = false;
}

uint32_t TNv_Timer_V2::Stop() {
  if (FStopped) return 0;
  FCnt_Stop = Nv_Timer::GetTimerCount(FQueryPerformance_Method);
  FStopped = true;
  FDelta_Time_us = Elapsed_us(FCnt_Start, FCnt_Stop);
  return FDelta_Time_us;
}

uint32_t TNv_Timer_V2::Get_Delta_Time_us() {
  if (FStopped) return FDelta_Time_us;
  FCnt_Now = Nv_Timer::GetTimerCount(FQueryPerformance_Method);
  FDelta_Time_us = Elapsed_us(FCnt_Start, FCnt_Now);
  return FDelta_Time_us;
}

int32_t TNv_Timer_V2::wait(uint32_t Time_To_Wait_us, bool Process_Mes, const int32_t* Ptr_Int) {
  const uint32_t minimum_us = FQueryPerformance_Method ? 1 : 1000;
  FWaiting = true;
  if (Time_To_Wait_us < minimum_us) {
    FWaiting = false;
    return 0;
  }
  const int64_t target = static_cast<int64_t>(
      static_cast<__int128>(Time_To_Wait_us) * FlpFrequency / Us_Per_Second);
  FCnt_Start = Nv_Timer::GetTimerCount(FQueryPerformance_Method);
  FCnt_Now = FCnt_Start;
  const bool blocking = os::Current_Clock().Blocking_Waits();
  while (FCnt_Now - FCnt_Start < target) {
    if (blocking) Block_Before_End(Elapsed_us(FCnt_Now - FCnt_Start, target), Process_Mes);
    FCnt_Now = Nv_Timer::GetTimerCount(FQueryPerformance_Method);
    if (Process_Mes) {
      // Event handlers run inside this call and may store a command.
      if (S.Pump) S.Pump();
      // Without a watched integer the wait simply runs its full length.
      const int32_t watched = Ptr_Int ? *Ptr_Int : 0;
      if (watched != 0) {
        FWaiting = false;
        return watched;
      }
    }
  }
  FWaiting = false;
  return 0;
}
