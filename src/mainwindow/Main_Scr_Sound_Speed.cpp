// The artefact search (a PRF sweep), the floating PRF panel's arrows and the
// sound-speed measurement.
#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/Bit_Words.h"
#include "engine/Commands.h"
#include "engine/Info.h"
#include "engine/Parameter.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Ryn_Init_Restart.h"
#include "engine/Uti.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Handler_Words.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Panels.h"
#include "mainwindow/Sound_Speed_Search.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

// Ties each button event's name to its handler; the handlers change the shared parameter record Q
// and mostly end by posting an engine command, so that a change takes effect at the next restart.
// The artefact search and the sound-speed measurement both save the channel's parameters before
// altering them, and their Keep and Exit handlers recall that copy, Keep then putting back the one
// value worth retaining. The measurement first opens a set-up panel whose buttons answer through
// Exit_Panel, then looks for usable gates, and starts only when some are found. The PRF arrows
// just step the period within its limits.
void TMain_Scr::Register_Sound_Speed_Handlers() {
  Register_Handler("Btn_Artefact_SearchChange_State", &TMain_Scr::Btn_Artefact_SearchChange_State);
  Register_Handler("Btn_Artefact_Search_StartChange_State", &TMain_Scr::Btn_Artefact_Search_StartChange_State);
  Register_Handler("Btn_SweepPRF_Range_FineChange_State", &TMain_Scr::Btn_SweepPRF_Range_FineChange_State);
  Register_Handler("Btn_SweepPRF_Range_MediumChange_State", &TMain_Scr::Btn_SweepPRF_Range_MediumChange_State);
  Register_Handler("Btn_SweepPR_Range_LargeChange_State", &TMain_Scr::Btn_SweepPR_Range_LargeChange_State);
  Register_Handler("Btn_SweepPRF_Time_FastChange_State", &TMain_Scr::Btn_SweepPRF_Time_FastChange_State);
  Register_Handler("Btn_SweepPRF_Time_MediumChange_State", &TMain_Scr::Btn_SweepPRF_Time_MediumChange_State);
  Register_Handler("Btn_SweepPRF_Time_SlowChange_State", &TMain_Scr::Btn_SweepPRF_Time_SlowChange_State);
  Register_Handler("Btn_Artefact_Show_EchoesChange_State", &TMain_Scr::Btn_Artefact_Show_EchoesChange_State);
  Register_Handler("Btn_Artefact_Show_FrequenciesChange_State",
                   &TMain_Scr::Btn_Artefact_Show_FrequenciesChange_State);
  Register_Handler("Btn_Artefact_Search_KeepChange_State", &TMain_Scr::Btn_Artefact_Search_KeepChange_State);
  Register_Handler("Btn_Artefact_Search_ExitChange_State", &TMain_Scr::Btn_Artefact_Search_ExitChange_State);
  Register_Handler("Btn_Prf_Flt_UPChange_State", &TMain_Scr::Btn_Prf_Flt_UPChange_State);
  Register_Handler("Btn_PRF_Flt_DownChange_State", &TMain_Scr::Btn_PRF_Flt_DownChange_State);
  Register_Handler("Btn_Mes_Sound_SpeedChange_State", &TMain_Scr::Btn_Mes_Sound_SpeedChange_State);
  Register_Handler("Btn_Sound_Speed_DistNewValue", &TMain_Scr::Btn_Sound_Speed_DistNewValue);
  Register_Handler("Btn_Sound_Speed_ExpectValueNewValue", &TMain_Scr::Btn_Sound_Speed_ExpectValueNewValue);
  Register_Handler("Btn_Sound_Speed_Echo_ModeChange_State", &TMain_Scr::Btn_Sound_Speed_Echo_ModeChange_State);
  Register_Handler("Btn_Sound_Speed_Transmission_ModeChange_State",
                   &TMain_Scr::Btn_Sound_Speed_Transmission_ModeChange_State);
  Register_Handler("Btn_Sound_Speed_Pnl_1_ContinueChange_State",
                   &TMain_Scr::Btn_Sound_Speed_Pnl_1_ContinueChange_State);
  Register_Handler("Btn_Sound_Speed_Continue_Current_ParaChange_State",
                   &TMain_Scr::Btn_Sound_Speed_Continue_Current_ParaChange_State);
  Register_Handler("Btn_Sound_Speed_Pnl_1_CancelChange_State", &TMain_Scr::Btn_Sound_Speed_Pnl_1_CancelChange_State);
  Register_Handler("Btn_Sound_Speed_Show_EchoChange_State", &TMain_Scr::Btn_Sound_Speed_Show_EchoChange_State);
  Register_Handler("Btn_Sound_Speed_Show_PhaseChange_State", &TMain_Scr::Btn_Sound_Speed_Show_PhaseChange_State);
  Register_Handler("Btn_Sound_Speed_Show_MeasuresChange_State",
                   &TMain_Scr::Btn_Sound_Speed_Show_MeasuresChange_State);
  Register_Handler("Btn_Sound_Speed_KeepChange_State", &TMain_Scr::Btn_Sound_Speed_KeepChange_State);
  Register_Handler("Btn_Sound_Speed_ExitChange_State", &TMain_Scr::Btn_Sound_Speed_ExitChange_State);
}

namespace {

using Handler_Words::Button_Off;
using Handler_Words::Button_On;
using Handler_Words::Post;

// Lower limit of the period for both arrows. It also serves as the upper limit when
// Prf_Periode_Max_us is smaller still.
constexpr int32_t Shortest_Prf_us = 64;
// Sweep ranges (percent) and times.
constexpr int32_t Range_Fine = 5, Range_Medium = 10, Range_Large = 20;
constexpr int32_t Time_Fast = 500, Time_Medium = 1000, Time_Slow = 5000;
// Set-up values of the engine's sound-speed measurement.
constexpr int32_t Sound_Speed_Phases_Incr = 24;
constexpr int32_t Sound_Speed_Tours = 2;
constexpr int32_t Sound_Speed_Amplitude = 700;
// Display_Mode bit 1: the two displays stacked; Trigger_Mode bit 1: trigger on.
constexpr int Stacked_Bit = 1;

// The comparison is by order, so a model numbered above Model_RynE counts as one too.
bool RynE() { return Q.Ryn_Model >= Model_RynE; }
void Refresh() { Affi_Ryn::Update_Button_Value(); }

// The free functions here have no window of their own and go through the global Main_Scr. The
// result can be null, so callers must test it before use.
gui::Control* Control(const char* Name) { return Main_Scr != nullptr ? Main_Scr->Find(Name) : nullptr; }
TNv_Button_V1* Button(const char* Name) {
  return Main_Scr != nullptr ? Main_Scr->Find_As<TNv_Button_V1>(Name) : nullptr;
}
// A name that gives no control is passed over silently, and the handler's remaining steps still
// run.
void Shown(const char* Name, bool Visible) {
  if (gui::Control* c = Control(Name)) c->Set_Visible(Visible);
}
void Status(const char* Name, TBtn_State S) {
  if (TNv_Button_V1* b = Button(Name)) b->SetStatus(S);
}
// A button that can't be found counts as off. For the transmission button this means the
// measurement falls back to pulse-echo.
bool Is_On(const char* Name) {
  const TNv_Button_V1* b = Button(Name);
  return b != nullptr && b->Status() == Btn_On;
}

// ---- Artefact search

// The sweep's limits from the period the search opened with; the sweep
// posts command 4 itself, which must not replace a pending quit.
void Start_Sweep() {
  // Read before the call below, which overwrites Execution_Code. Only a quit command is put back;
  // any other pending command gives way to the sweep's own.
  const int32_t Pending = Q.Execution_Code;
  Ryn_Init::Initialize_Sweep_Prf();
  if (Is_Quit_Command(Pending)) Q.Execution_Code = Pending;
}

// Resets only the caption and the flag and posts nothing. Each caller picks the command that
// follows: a resume when the user stops the sweep, a restart when the display changes or the
// search closes.
void Sweep_Off() {
  if (TNv_Button_V1* b = Button("Btn_Artefact_Search_Start")) b->SetCaption("Start");
  Q.Prf_Periode_us_Sweep_Mode = false;
}

void Close_Artefact_Search() {
  Sweep_Off();
  Shown("Pnl_Artefact_Search", false);
}

void Set_Sweep_Range(gui::Control* Sender, int32_t Range) {
  Button_Off(Sender);
  Q.Prf_Periode_us_Sweep_Range = Range;
  Refresh();
  // A running sweep has already worked out its limits from the old range, so it is set up again.
  // When no sweep runs, the range just waits in Q for Start.
  if (Q.Prf_Periode_us_Sweep_Mode) Start_Sweep();
}

void Set_Sweep_Time(gui::Control* Sender, int32_t Time) {
  Button_Off(Sender);
  Q.Prf_Periode_us_Sweep_Time = Time;
  Refresh();
  // As for the range, a new time reaches a running sweep only by setting it up again.
  if (Q.Prf_Periode_us_Sweep_Mode) Start_Sweep();
}

// The 2D/3D display of the search: 2D when bits 2-3 of Mpx_Mode are 1.
void Show_2D3D(int32_t Data_2D, int32_t Data_3D) {
  const bool Is_2D = Bit_Words::Mpx_ZUZ_MD(Q.Mpx_Mode) && !Bit_Words::Mpx_3D(Q.Mpx_Mode);
  Q.Measured_Data = Is_2D ? Data_2D : Data_3D;
  // Changing the display ends a running sweep, and the user has to press Start again. The period
  // stays where the sweep left it.
  Sweep_Off();
  Post(Cmd_Restart);
}

// ---- Sound speed

// Back to the vector and TGC saved when the measurement was set up; the
// reference distance keeps what the user gave.
void Recall_Keeping_Distance() {
  // The recall rewrites the distance along with the other parameters, hence the copy taken before
  // it and written back after.
  const int32_t D = Q.Sound_Speed_Dist;
  Parameter::Recall_Para_Fct_And_Tgc(Q.Current_Channel);
  Q.Sound_Speed_Dist = D;
}

// The user answers the message first; then the measurement's set-up is undone and the restart runs
// with the channel's own parameters.
void Search_Failed(const char* Line1, const char* Line2) {
  Info::Show_Info("Error", Line1, Line2, "", "Continue");
  Recall_Keeping_Distance();
  Post(Cmd_Restart);
}

// Mode 1 shows the echo, 2 the phase and 3 the measured values. Mode 0 has no button: it is set
// when the measurement begins with the gain calibration.
void Set_Sound_Speed_Display(gui::Control* Sender, int32_t Mode) {
  Button_Off(Sender);
  Q.Sound_Speed_Mode_Fct = Mode;
  Post(Cmd_Restart);
}

}  // namespace

// ---- Artefact search -----------------------------------------------------------------------

void TMain_Scr::Btn_Artefact_SearchChange_State(gui::Control* /*Sender*/) {
  Panels::Close_Current_Menu();
  // Both copies are taken before the filter and the display are changed below; taken later, they
  // would hold the search's settings instead of the user's.
  Parameter::Write_Para_Fct_And_Tgc(Q.Current_Channel);
  // Kept aside too for Keep and Exit: every restart of the search rewrites
  // the channel's vector with its echo display.
  Parameter::Save_Para_Fct_And_Tgc(Q.Current_Channel);
  // Recorded before a sweep can move the period, so that each new start works from this value and
  // not from wherever the last sweep stopped.
  Q.Prf_Periode_us_Before_Search_Artefact = Q.Prf_Periode_us;
  if (!Bit_Words::Mpx_ZUZ_MD(Q.Mpx_Mode)) {
    if (Q.Filter_Selected != 0) {
      Info::Show_Info("Warning", "The selected applied filter will be removed", "during the search", "", "Continue");
      Q.Filter_Selected = 0;
    }
    Q.Measured_Data = Meas_Echo;
    if (gui::Control* p = Find("Pnl_Artefact_Search")) {
      p->Show();
      p->Bring_To_Front();
      p->Repaint();
      Panels::Place_Mouse_In_Panel(p);
    }
    // Until the first Start there is no swept period to show or to keep, so the label and the Keep
    // button stay hidden; Start brings both back.
    Shown("Lbl_Prf_Sweep_Value", false);
    Shown("Btn_Artefact_Search_Keep", false);
  }
  // Ends a modal parameter panel that may be open behind the menu.
  Shown("Pnl_Manual_Parameters", false);
  Q.Exit_Panel = 1;
  Post(Cmd_Restart);
}

void TMain_Scr::Btn_Artefact_Search_StartChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  // One button both starts and stops. The sweep flag decides which, not the state of the button,
  // which has just been put off.
  if (Q.Prf_Periode_us_Sweep_Mode) {
    // The last swept period stays in use.
    Sweep_Off();
    Post(Cmd_Resume_After_Pause);
    return;
  }
  if (TNv_Button_V1* b = Button("Btn_Artefact_Search_Start")) b->SetCaption("Stop");
  Shown("Lbl_Prf_Sweep_Value", true);
  Q.Prf_Periode_us_Sweep_Mode = true;
  Shown("Btn_Artefact_Search_Keep", true);
  // No Post follows, because setting up the sweep issues its own command.
  Start_Sweep();
}

void TMain_Scr::Btn_SweepPRF_Range_FineChange_State(gui::Control* Sender) { Set_Sweep_Range(Sender, Range_Fine); }
void TMain_Scr::Btn_SweepPRF_Range_MediumChange_State(gui::Control* Sender) { Set_Sweep_Range(Sender, Range_Medium); }
void TMain_Scr::Btn_SweepPR_Range_LargeChange_State(gui::Control* Sender) { Set_Sweep_Range(Sender, Range_Large); }
void TMain_Scr::Btn_SweepPRF_Time_FastChange_State(gui::Control* Sender) { Set_Sweep_Time(Sender, Time_Fast); }
void TMain_Scr::Btn_SweepPRF_Time_MediumChange_State(gui::Control* Sender) { Set_Sweep_Time(Sender, Time_Medium); }
void TMain_Scr::Btn_SweepPRF_Time_SlowChange_State(gui::Control* Sender) { Set_Sweep_Time(Sender, Time_Slow); }

void TMain_Scr::Btn_Artefact_Show_EchoesChange_State(gui::Control* /*Sender*/) {
  Show_2D3D(Meas_ZUZ_2D_Echo, Meas_ZUZ_3D_Echo);
}

void TMain_Scr::Btn_Artefact_Show_FrequenciesChange_State(gui::Control* /*Sender*/) {
  Show_2D3D(Meas_ZUZ_2D_Frequency, Meas_ZUZ_3D_Frequency);
}

void TMain_Scr::Btn_Artefact_Search_KeepChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  // The tour closes the search itself.
  if (Q.Current_Demo_Mode != 0) return;
  // The period is the one value carried across the recall. If the search opened at 500 and was
  // stopped at 520, the recall brings back 500 with the other saved settings, and the next
  // assignment makes it 520 again.
  const int32_t P = Q.Prf_Periode_us;
  Parameter::Recall_Para_Fct_And_Tgc(Q.Current_Channel);
  Q.Prf_Periode_us = P;
  Status("Btn_Artefact_Search", Btn_Off);
  // Clears the sweep flag before the restart is posted, so that the restart finds no sweep in
  // progress.
  Close_Artefact_Search();
  Q.Force_Prf = true;
  Post(Cmd_Restart);
}

void TMain_Scr::Btn_Artefact_Search_ExitChange_State(gui::Control* Sender) {
  Status("Btn_Artefact_Search", Btn_Off);
  // Unlike Keep, nothing is carried over: the period returns to its saved value with the rest.
  // This handler also has no demo-mode check.
  Parameter::Recall_Para_Fct_And_Tgc(Q.Current_Channel);
  Button_Off(Sender);
  Close_Artefact_Search();
  Q.Force_Prf = false;
  Post(Cmd_Restart);
}

// ---- Floating PRF panel --------------------------------------------------------------------

void TMain_Scr::Btn_Prf_Flt_UPChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  // The arrow moves the period, not the frequency: up makes it longer. The sum is made in 64 bits
  // so that a large step can't overflow before the limits are applied.
  const int64_t P = int64_t{Q.Prf_Periode_us} + Q.Adapt_PRF_Step;
  // With a period of 70, a step of 10 and a maximum of 75, the sum 80 is cut to 75. std::clamp
  // needs its lower limit not to exceed the upper one, so a maximum below 64 is raised to 64, and
  // the period then becomes exactly 64.
  Q.Prf_Periode_us = static_cast<int32_t>(std::clamp<int64_t>(P, Shortest_Prf_us,
                                                              std::max(Q.Prf_Periode_Max_us, Shortest_Prf_us)));
  Post(Cmd_Restart);
}

void TMain_Scr::Btn_PRF_Flt_DownChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  // The lower limit matters here: a period of 70 less a step of 10 gives 60, which is brought back
  // to 64.
  const int64_t P = int64_t{Q.Prf_Periode_us} - Q.Adapt_PRF_Step;
  Q.Prf_Periode_us = static_cast<int32_t>(std::clamp<int64_t>(P, Shortest_Prf_us,
                                                              std::max(Q.Prf_Periode_Max_us, Shortest_Prf_us)));
  Post(Cmd_Restart);
}

// ---- Sound speed ---------------------------------------------------------------------------

void TMain_Scr::Btn_Mes_Sound_SpeedChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  // The menu closes before any message: once the message is answered the
  // pointer is no longer over it, and nothing else would close it.
  Panels::Close_Current_Menu();
  // Told first, before the channel and the set-up panel: without an
  // instrument nothing the user would change there can be measured.
  if (Q.Simul) {
    // Titled as the handler's other refusal: a message without a title
    // line reads as a fragment.
    Info::Show_Info("Warning", "The sound speed measurement is only", "possible when the instrument is connected",
                    "", "Continue");
    Post(Cmd_Restart);
    return;
  }
  // Checked before the parameters are saved and the panel opens, so a refusal leaves nothing to
  // undo.
  if (Q.Current_Channel != 1) {
    Info::Show_Info("Warning", "The sound speed can only be measured when the",
                    "channel 1 is selected. Please select \"Only channel 1\"", "", "Continue");
    return;
  }
  // Saved before the panel writes the expected speed into Sound_Speed: Keep,
  // Exit and a failed search give back the channel's own values.
  Parameter::Save_Para_Fct_And_Tgc(Q.Current_Channel);
  // Both Continue buttons set Exit_Panel to 1 and differ only in Sound_Speed_User_Para; Cancel
  // sets 2. Any result but 1 ends the handler here with a plain restart.
  if (Panels::Open_Panel(Find("Pnl_Sound_Speed_1")) != 1) {
    Post(Cmd_Restart);
    return;
  }
  // Both value buttons are read again after the panel closes, so that a value the user left
  // untouched also reaches Q.
  if (const auto* v = Find_As<TNv_Value_Button_V1>("Btn_Sound_Speed_ExpectValue")) Q.Sound_Speed = v->IntValue();
  // The distance is held in hundredths of the unit shown: 12.34 on the button becomes 1234.
  if (const auto* v = Find_As<TNv_Value_Button_V1>("Btn_Sound_Speed_Dist"))
    Q.Sound_Speed_Dist = Uti::Round<int32_t>(v->Value() * 100);

  // An earlier measurement may have left these visible, and its results must not pass for those of
  // the new one.
  for (const char* Name :
       {"Lbl_Sound_Speed_Calibrate", "Btn_Sound_Speed_Show_Measures", "Btn_Sound_Speed_Keep", "Pnl_Sound_Speed_Value"})
    Shown(Name, false);
  if (gui::Control* p = Find("Pnl_Sound_Speed_2")) {
    p->Show();
    p->Bring_To_Front();
  }

  // The expected speed and the distance must be in Q by now, since the gate search can refuse a
  // distance that is too short for that speed.
  Sound_Speed_Search::Fixed_Set_Up();
  // The RynE measures in pulse-echo only.
  const bool Transmission = !RynE() && Is_On("Btn_Sound_Speed_Transmission_Mode");
  // Both failures tell the user, recall the saved parameters and leave. Only Found goes on to the
  // settings below.
  switch (Sound_Speed_Search::Find_Gates(Transmission)) {
    case Sound_Speed_Search::TResult::Distance_Too_Short:
      Search_Failed("The reference distance is to short for", "the expected sound velocity");
      return;
    case Sound_Speed_Search::TResult::No_Solution:
      Search_Failed("Can't find any solution", "try the manual mode");
      return;
    case Sound_Speed_Search::TResult::Found:
      break;
  }

  // This and the following assignments are reached only with gates found; a failed search makes
  // none of them.
  Q.Display_Mode = Bit_Words::Clear_Bit(Q.Display_Mode, Stacked_Bit);
  Q.Current_Channel = 1;
  Q.Trigger_Mode = Bit_Words::Clear_Bit(Q.Trigger_Mode, Bit_Words::Trig_On_Bit);
  Q.Filter_Selected = 0;
  Q.Mode_Echo = 0;
  Q.Sound_Speed_Nb_Phases_Incr = Sound_Speed_Phases_Incr;
  Q.Sound_Speed_Nb_Tours = Sound_Speed_Tours;
  Q.Measured_Data = Meas_Sound_Speed;
  Q.Sound_Speed_Fact_Amplitude = Sound_Speed_Amplitude;
  // Set by the button that closed the set-up panel. With the user's own parameters the calibration
  // is skipped and the echo display comes up at once.
  if (Q.Sound_Speed_User_Para) {
    Shown("Btn_Sound_Speed_Show_Echo", true);
    Q.Sound_Speed_Mode_Fct = 1;
    if (RynE()) {
      Q.Show_Cursors = true;
      Affi_Ryn::Remove_All_Cursors();
      // The old cursors are removed first, so this is the only one left. It is placed at half the
      // number of gates: 100 for 200 gates.
      Affi_Ryn::Add_Cursor(1, Q.Nb_Gates / 2);
    }
  } else {
    // The engine calibrates the gain first.
    Shown("Btn_Sound_Speed_Show_Echo", false);
    Q.Sound_Speed_Mode_Fct = 0;
  }
  Post(Cmd_Restart);
}

// Stores the value without a restart, as the set-up panel is still open. A sender of another type
// gives a null cast and changes nothing.
void TMain_Scr::Btn_Sound_Speed_DistNewValue(gui::Control* Sender) {
  if (const auto* v = dynamic_cast<const TNv_Value_Button_V1*>(Sender))
    Q.Sound_Speed_Dist = Uti::Round<int32_t>(v->Value() * 100);
}

// Writes over the channel's own speed while the panel is open, which is why the parameters are
// saved before it opens and why Cancel reads them back.
void TMain_Scr::Btn_Sound_Speed_ExpectValueNewValue(gui::Control* Sender) {
  if (const auto* v = dynamic_cast<const TNv_Value_Button_V1*>(Sender)) Q.Sound_Speed = v->IntValue();
}

void TMain_Scr::Btn_Sound_Speed_Echo_ModeChange_State(gui::Control* /*Sender*/) {
  // Only the other button clears the echo mode; the RynE keeps it.
  if (RynE() || Is_On("Btn_Sound_Speed_Echo_Mode")) {
    Status("Btn_Sound_Speed_Echo_Mode", Btn_On);
    Status("Btn_Sound_Speed_Transmission_Mode", Btn_Off);
  } else {
    // The press has turned the button off, so it is put on again: pressing the active mode can't
    // leave both modes off.
    Status("Btn_Sound_Speed_Echo_Mode", Btn_On);
  }
}

void TMain_Scr::Btn_Sound_Speed_Transmission_ModeChange_State(gui::Control* /*Sender*/) {
  // On this model either press ends with echo on and transmission off, in line with the
  // measurement, which ignores the transmission button there.
  if (RynE()) {
    Status("Btn_Sound_Speed_Echo_Mode", Btn_On);
    Status("Btn_Sound_Speed_Transmission_Mode", Btn_Off);
    return;
  }
  // The echo button takes the opposite state of the transmission button, so exactly one of the two
  // is on.
  Status("Btn_Sound_Speed_Echo_Mode", Is_On("Btn_Sound_Speed_Transmission_Mode") ? Btn_Off : Btn_On);
}

void TMain_Scr::Btn_Sound_Speed_Pnl_1_ContinueChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  // False makes the measurement begin with the gain calibration; the other Continue button sets it
  // true to keep the current parameters.
  Q.Sound_Speed_User_Para = false;
  Q.Exit_Panel = 1;
}

void TMain_Scr::Btn_Sound_Speed_Continue_Current_ParaChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  Q.Sound_Speed_User_Para = true;
  Q.Exit_Panel = 1;
}

void TMain_Scr::Btn_Sound_Speed_Pnl_1_CancelChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  // Drops the speed and distance that the value buttons wrote into Q while the panel was open.
  Parameter::Read_Para_Fct_And_Tgc(Q.Current_Channel);
  Q.Exit_Panel = 2;
}

void TMain_Scr::Btn_Sound_Speed_Show_EchoChange_State(gui::Control* Sender) { Set_Sound_Speed_Display(Sender, 1); }
void TMain_Scr::Btn_Sound_Speed_Show_PhaseChange_State(gui::Control* Sender) { Set_Sound_Speed_Display(Sender, 2); }
void TMain_Scr::Btn_Sound_Speed_Show_MeasuresChange_State(gui::Control* Sender) {
  Set_Sound_Speed_Display(Sender, 3);
}

void TMain_Scr::Btn_Sound_Speed_KeepChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  // The recall has to come before the measured speed is stored, as it would otherwise overwrite it
  // with the saved one. A computed speed of 1482 then becomes the channel's speed, while 0 leaves
  // the saved speed in place.
  Recall_Keeping_Distance();
  // Nothing measured yet (the button shows only with measured values): the
  // channel keeps its speed rather than 0.
  if (Q.Computed_Sound_Speed > 0) Q.Sound_Speed = Q.Computed_Sound_Speed;
  Shown("Pnl_Sound_Speed_2", false);
  Post(Cmd_Restart);
}

// Also the engine's, when the restart for the measurement finds no echo
// (Sender is then the window).
void TMain_Scr::Btn_Sound_Speed_ExitChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  // Ends as Keep does but without taking the measured speed: the saved speed returns, and only the
  // reference distance outlasts the measurement.
  Recall_Keeping_Distance();
  Shown("Pnl_Sound_Speed_2", false);
  Post(Cmd_Restart);
}
