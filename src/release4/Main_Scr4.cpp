/*
 * Takes new values from five buttons of the main window and turns them into acquisition parameters
 * in Q. Four handlers check the sender themselves and finish by recomputing the derived parameters
 * and refreshing the buttons, in that order, so that the display follows the computed state. The
 * fifth leaves the check and the conversion to Main_Scr_ZUZ_MD. Install makes them reachable by
 * name and binds them to their buttons.
 */
#include "release4/Main_Scr4.h"

#include <algorithm>

#include "engine/Bit_Words.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "flow2d3d/MD_Compute.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Main_Scr_ZUZ_MD.h"
#include "platform/os/Numeric.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace Main_Scr4 {

namespace {

// Gives null for a null sender as well as for a control of another type, so callers test the
// result.
TNv_Value_Button_V1* Value_Button(gui::Control* Sender) { return dynamic_cast<TNv_Value_Button_V1*>(Sender); }

double Value(gui::Control* Sender) {
  const auto* b = Value_Button(Sender);
  return b != nullptr ? b->Value() : 0;
}

void Compute_And_Refresh() {
  Parameter::Compute_Para();
  Affi_Ryn::Update_Button_Value();
}

// The gate spacing the model allows, in A/D samples minus one.
int32_t Allowed_Skip_Gate(int64_t Skip) {
  // Raising both limits keeps low <= high, which std::clamp requires: a minimum of -1 with a
  // maximum of -5 allows only 0.
  const int32_t low = std::max(Q.Skip_Gate_Min, 0);
  const int32_t high = std::max(Q.Skip_Gate_Max, low);
  return static_cast<int32_t>(std::clamp<int64_t>(Skip, low, high));
}

}  // namespace

void Btn_Nb_Gates_2NewValue(gui::Control* Sender) {
  const auto* b = Value_Button(Sender);
  if (b == nullptr) return;
  Q.Nb_Gates = b->IntValue();
  // Runs after the new count is stored, as the rule is not passed the value, and before anything
  // is derived from it.
  Parameter::Check_Forced_Nb_Gates_In_Assisted_Mode();
  Compute_And_Refresh();
}

void Btn_Premier_Canal_mm_2NewValue(gui::Control* Sender) {
  if (Value_Button(Sender) == nullptr) return;
  if (Q.Sound_Speed > 0) {
    const double mm = Value(Sender);
    // A speed in m/s is also mm/ms, so the quotient is in ms. For 75 mm at 1500 m/s, 2 us of
    // coupling and 500 ns of delay: 0.1 + 0.002 + 0.0005 = 0.1025 ms, which at 10,000 kHz is gate
    // index 1025.
    const double ms = mm * 2 / Q.Sound_Speed + Q.Coupling_Time_us * 0.001 + Q.Retard_analog_ns * 0.000001;
    Q.Indice_First_Gate = os::Round<int32_t>(ms * Q.Freq_AD);
  }
  Compute_And_Refresh();
}

void Btn_Freq_Emi_2NewValue(gui::Control* Sender) {
  const auto* b = Value_Button(Sender);
  if (b == nullptr) return;
  // A refused value leaves the old frequency in place, and the refresh below still runs.
  if (b->IntValue() >= 1) Q.Freq_Emi = b->IntValue();
  Compute_And_Refresh();
}

void Btn_Resolution_mm2NewValue(gui::Control* Sender) {
  auto* b = Value_Button(Sender);
  if (b == nullptr) return;
  if (Q.Sound_Speed > 0 && Q.Freq_AD > 0) {
    // mm of sound path per A/D sample: the path counts twice in pulse-echo.
    const double paths = Bit_Words::Fct_Pulse_Echo(Q.QUOR_Fct_Mode) ? 2.0 : 1.0;
    const double mm = b->Value();
    // In pulse-echo, 0.8 mm at 10,000 kHz and 1500 m/s is 10.67 samples; minus one and rounded,
    // Skip_Gate is 10. The button then shows 1500 * 11 / 20,000 = 0.825 mm.
    Q.Skip_Gate = Allowed_Skip_Gate(os::Round<int64_t>(mm * paths * Q.Freq_AD / Q.Sound_Speed - 1));
    b->SetBtn_Value(Q.Sound_Speed * (Q.Skip_Gate + 1.0) / (paths * Q.Freq_AD));
  }
  Compute_And_Refresh();
}

void Btn_MD_Manual_Resol_mmNewValue(gui::Control* Sender) {
  // When the value is not taken, neither the 2D/3D set-up nor the refresh runs.
  if (!Main_Scr_ZUZ_MD::MD_Resolution(Sender)) return;
  MD_Compute::Init_ZUZ_MD_Mode();
  Affi_Ryn::Update_Button_Value();
}

void Install(TMain_Scr& Main) {
  struct THandler {
    const char* Button;
    const char* Name;
    void (*Handler)(gui::Control*);
  };
  // The resolution handler's name has no underscore before the 2 while its button's name has one.
  // Both are used as text keys, so neither may be aligned with the other.
  static constexpr THandler Handlers[] = {
      {"Btn_Nb_Gates_2", "Btn_Nb_Gates_2NewValue", Btn_Nb_Gates_2NewValue},
      {"Btn_Premier_Canal_mm_2", "Btn_Premier_Canal_mm_2NewValue", Btn_Premier_Canal_mm_2NewValue},
      {"Btn_Freq_Emi_2", "Btn_Freq_Emi_2NewValue", Btn_Freq_Emi_2NewValue},
      {"Btn_Resolution_mm_2", "Btn_Resolution_mm2NewValue", Btn_Resolution_mm2NewValue},
      {"Btn_MD_Manual_Resol_mm", "Btn_MD_Manual_Resol_mmNewValue", Btn_MD_Manual_Resol_mmNewValue},
  };
  for (const THandler& h : Handlers) {
    const gui::Event_Handler handler{gui::TNotify_Event(h.Handler)};
    // Registered even when the button is not found; only the binding below needs the control.
    Main.Register_Handler(h.Name, handler);
    if (gui::Control* c = Main.Find(h.Button)) c->Bind_Event("OnNewValue", handler);
  }
}

}  // namespace Main_Scr4
