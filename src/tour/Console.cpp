#include "tour/Console.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "engine/Main_Window_Services.h"
#include "engine/Quor_Data.h"
#include "platform/gui/Input_Injector.h"
#include "platform/gui/Pointer.h"
#include "platform/os/Numeric.h"
#include "widgets/Nv_Timer.h"

namespace Console {

namespace {

// The glide gives up its steps after Speed x this many microseconds.
constexpr int64_t Glide_Limit_us_Per_Unit = 2000;

TNv_Timer_V2& Demo_Timer() {
  if (Q.Demo_Timer != nullptr) return *Q.Demo_Timer;
  static TNv_Timer_V2 Spare;  // before the start-up created the tour's stopwatch
  return Spare;
}

uint32_t Clamped_us(int64_t us) {
  return static_cast<uint32_t>(std::clamp<int64_t>(us, 0, std::numeric_limits<uint32_t>::max()));
}

// One axis of the glide: the major axis moves Step pixels a pass, the other
// follows the straight line to the target.
struct TAxis {
  int32_t gui::Point::*Major;
  int32_t gui::Point::*Minor;
};

}  // namespace

namespace {
// The program closes: the script's waits and glides pass at once.
bool Closing() { return Q.Execution_Code.Quit_Posted(); }
}  // namespace

void Wait_Units(int64_t Units) {
  if (Closing()) return;
  Demo_Timer().wait(Clamped_us(Units * Q.Cst_Demo_Time), false, nullptr);
}

void Move_Cursor_To(int32_t Ix, int32_t Iy, int32_t Speed) {
  TNv_Timer_V2 Own;
  Own.Start();
  Speed = std::max(Speed, 0);
  const int32_t Dv = Speed / 10;
  gui::Point P = gui::Pointer::Position();
  const gui::Point Target{Ix, Iy};
  // Ties go to Y.
  const TAxis a = std::abs(P.X - Ix) > std::abs(P.Y - Iy) ? TAxis{&gui::Point::X, &gui::Point::Y}
                                                           : TAxis{&gui::Point::Y, &gui::Point::X};
  const int32_t I_Major = Target.*a.Major;
  const int32_t I_Minor = Target.*a.Minor;
  const int32_t Distance = I_Major - P.*a.Major;
  if (Distance == 0 || Closing()) return;  // already there, or nothing more to show
  int32_t Step = Distance;
  if (Dv != 0) Step = Distance / Dv;
  if (Step == 0) Step = Distance > 0 ? 1 : -1;
  const int64_t wt = std::llabs(int64_t{Speed} * Step / Distance);
  const int64_t Limit_us = int64_t{Speed} * Glide_Limit_us_Per_Unit;

  while (P.*a.Major != I_Major) {
    // A pointer moved by someone else is followed from where it is.
    P = gui::Pointer::Position();
    const int64_t d = I_Major - P.*a.Major;
    gui::Point Next = Target;
    if (d != 0) {
      Next.*a.Minor = static_cast<int32_t>(
          I_Minor - os::Round<int64_t>(static_cast<double>((d - Step) * (I_Minor - P.*a.Minor)) / static_cast<double>(d)));
      Next.*a.Major = P.*a.Major + Step;
      // The last step snaps onto the target.
      if (std::llabs(int64_t{Next.*a.Major} - I_Major) < std::abs(Step)) Next = Target;
    }
    gui::Pointer::Set_Position(Next);
    P = Next;
    Wait_Units(wt);
    Main_Window_Services().Process_Messages();
    if (Closing()) return;
    if (Own.Get_Delta_Time_us() > Limit_us) {
      gui::Pointer::Set_Position(Target);
      break;
    }
  }
}

// The script's presses stop too: the window no longer shows what they
// would press.
void Mouse_Drag_Mode_On() {
  if (!Closing()) gui::Injector().Left_Down();
}
// A release always goes: no button stays held.
void Mouse_Drag_Mode_Off() { gui::Injector().Left_Up(); }

void Mouse_Left_Click() {
  if (Closing()) return;
  gui::Injector().Left_Down();
  gui::Injector().Left_Up();
}

void Mouse_Right_Click() {
  if (Closing()) return;
  gui::Injector().Right_Down();
  gui::Injector().Right_Up();
}

gui::Rect Get_Clip_Cursor() { return gui::Pointer::Clipped() ? gui::Pointer::Clip() : gui::Rect{}; }

void Clip_Cursor(const gui::Rect& R) {
  if (R.Width() <= 0 || R.Height() <= 0)
    gui::Pointer::Clear_Clip();
  else
    gui::Pointer::Set_Clip(R);
}

gui::Rect Freeze_Pointer() {
  const gui::Rect Before = Get_Clip_Cursor();
  const gui::Point P = gui::Pointer::Position();
  gui::Pointer::Set_Clip({P.X, P.Y, P.X + 1, P.Y + 1});
  return Before;
}

}  // namespace Console
