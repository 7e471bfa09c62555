// The Parameters menu's and the assisted parameters panel's handlers of the main window.
#include <cstdint>

#include "engine/Bit_Words.h"
#include "engine/Commands.h"
#include "engine/Info.h"
#include "engine/Parameter.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Channel_Change.h"
#include "mainwindow/Handler_Words.h"
#include "mainwindow/Affi_Ryn_Refresh.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Numeric.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Sliding_Bar_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

// Turns the clicks, committed values and cursor moves of the Parameters menu and its panels into
// changes of the shared state Q or into posted commands. Registration ties each handler's name, as
// text, to its method, so a renamed handler needs both changed. The menu entries just post a
// command. The default-parameters buttons end their panel through Q.Exit_Panel, while the assisted
// panel hands accept and cancel to Channel_Change. Assisted requests are first written to Q, then
// the operating parameters are derived from them and the buttons redrawn.
void TMain_Scr::Register_Parameters_Handlers() {
  Register_Handler("Btn_General_ParametersChange_State", &TMain_Scr::Btn_General_ParametersChange_State);
  Register_Handler("Btn_Force_Default_ParaChange_State", &TMain_Scr::Btn_Force_Default_ParaChange_State);
  Register_Handler("Btn_Save_ParaChange_State", &TMain_Scr::Btn_Save_ParaChange_State);
  Register_Handler("Btn_Recall_ParaChange_State", &TMain_Scr::Btn_Recall_ParaChange_State);
  Register_Handler("Btn_Trigger_ParametersChange_State", &TMain_Scr::Btn_Trigger_ParametersChange_State);
  Register_Handler("Btn_RynE_SYnc_DefChange_State", &TMain_Scr::Btn_RynE_SYnc_DefChange_State);
  Register_Handler("Btn_Default_Para_allChange_State", &TMain_Scr::Btn_Default_Para_allChange_State);
  Register_Handler("Btn_Default_Para_chChange_State", &TMain_Scr::Btn_Default_Para_chChange_State);
  Register_Handler("Btn_Default_Para_AcceptChange_State", &TMain_Scr::Btn_Default_Para_AcceptChange_State);
  Register_Handler("Btn_Default_Para_CancelChange_State", &TMain_Scr::Btn_Default_Para_CancelChange_State);
  Register_Handler("Btn_Assisted_ModeChange_State", &TMain_Scr::Btn_Assisted_ModeChange_State);
  Register_Handler("Btn_DepthNewValue", &TMain_Scr::Btn_DepthNewValue);
  Register_Handler("Btn_Velocity_2NewValue", &TMain_Scr::Btn_Velocity_2NewValue);
  Register_Handler("Bar_Range_Time_QualityCursor1_Movement", &TMain_Scr::Bar_Range_Time_QualityCursor1_Movement);
  Register_Handler("Btn_Sound_Speed_2NewValue", &TMain_Scr::Btn_Sound_Speed_2NewValue);
  Register_Handler("Btn_Doppler_Angle_2NewValue", &TMain_Scr::Btn_Doppler_Angle_2NewValue);
  Register_Handler("Btn_Resolution_AutoChange_State", &TMain_Scr::Btn_Resolution_AutoChange_State);
  Register_Handler("Btn_Nb_Gates_AutoChange_State", &TMain_Scr::Btn_Nb_Gates_AutoChange_State);
  Register_Handler("Btn_Prf_UnlockedChange_State", &TMain_Scr::Btn_Prf_UnlockedChange_State);
  Register_Handler("Btn_Tgc_Fixe_AutoChange_State", &TMain_Scr::Btn_Tgc_Fixe_AutoChange_State);
  Register_Handler("Combo_Channel_Auto_ParaChange", &TMain_Scr::Combo_Channel_Auto_ParaChange);
  Register_Handler("Btn_Pnl_Auto_Parameters_CancelChange_State",
                   &TMain_Scr::Btn_Pnl_Auto_Parameters_CancelChange_State);
  Register_Handler("Btn_Pnl_Auto_Parameters_AcceptChange_State",
                   &TMain_Scr::Btn_Pnl_Auto_Parameters_AcceptChange_State);
}

namespace {

// Value of Q.Tgc_Mode that the assisted toggle tests for and sets, and that the panel's own TGC
// button sets too.
constexpr int32_t Tgc_Auto = 2;

// A command button goes back to Off and posts its command; a pending quit is
// never replaced.
using Handler_Words::Post_Command;

// Works by control name instead of Sender, so a handler can also switch a button other than the
// one clicked.
void Set_Toggle(const char* Name, bool On) { Affi_Ryn::Refresh::On(Name, On); }

// The value the user committed on a value button (0 from another sender).
double Value_Of(gui::Control* Sender) {
  // dynamic_cast gives null for a null Sender as well, so that case also reads as 0.
  const auto* v = dynamic_cast<const TNv_Value_Button_V1*>(Sender);
  return v != nullptr ? v->Value() : 0.0;
}
// Rounds instead of truncating: a committed 59.9999 becomes 60, where a plain cast would give 59.
int32_t Int_Value_Of(gui::Control* Sender) { return os::Round<int32_t>(Value_Of(Sender)); }

// An assisted request changed: the engine derives the operating parameters again.
void Compute_And_Refresh() {
  // Must come before the refresh, which would otherwise show the parameters derived from the
  // previous request.
  Parameter::Compute_Para();
  Affi_Ryn::Update_Button_Value();
}

// Puts the clicked toggle back to Off after the message, as the mode was not entered. It does not
// stop the caller, which has to return by itself.
void Refuse_Assisted(gui::Control* Sender, const char* Line1, const char* Line2) {
  Info::Show_Info("Sorry", Line1, Line2, "", "Continue");
  Handler_Words::Button_Off(Sender);
}

}  // namespace

// ---- Parameters menu

void TMain_Scr::Btn_General_ParametersChange_State(gui::Control* Sender) {
  Post_Command(Sender, Cmd_Parameter_Panel);
}
void TMain_Scr::Btn_Force_Default_ParaChange_State(gui::Control* Sender) {
  Post_Command(Sender, Cmd_Default_Parameters);
}
void TMain_Scr::Btn_Save_ParaChange_State(gui::Control* Sender) { Post_Command(Sender, Cmd_Save_Settings); }
void TMain_Scr::Btn_Recall_ParaChange_State(gui::Control* Sender) { Post_Command(Sender, Cmd_Recall_Settings); }
void TMain_Scr::Btn_Trigger_ParametersChange_State(gui::Control* Sender) { Post_Command(Sender, Cmd_Trigger_Panel); }
void TMain_Scr::Btn_RynE_SYnc_DefChange_State(gui::Control* Sender) { Post_Command(Sender, Cmd_Sync_Panel); }

// ---- Default-parameters panel

void TMain_Scr::Btn_Default_Para_allChange_State(gui::Control*) {
  // The two buttons work as an exclusive pair. Setting the clicked one On explicitly means that
  // clicking it a second time cannot leave both Off.
  Set_Toggle("Btn_Default_Para_all", true);
  Set_Toggle("Btn_Default_Para_ch", false);
}
void TMain_Scr::Btn_Default_Para_chChange_State(gui::Control*) {
  Set_Toggle("Btn_Default_Para_ch", true);
  Set_Toggle("Btn_Default_Para_all", false);
}
void TMain_Scr::Btn_Default_Para_AcceptChange_State(gui::Control* Sender) {
  Handler_Words::Button_Off(Sender);
  // Ends the panel with result 1, accepted; Cancel gives 2. The all/channel choice is not read
  // here and stays in the two toggles.
  Q.Exit_Panel = 1;
}
void TMain_Scr::Btn_Default_Para_CancelChange_State(gui::Control* Sender) {
  Handler_Words::Button_Off(Sender);
  Q.Exit_Panel = 2;
}

// ---- Assisted-mode toggle of the Preferences menu

void TMain_Scr::Btn_Assisted_ModeChange_State(gui::Control* Sender) {
  // Both refusals come before any change to Q, so a refused click leaves the mode and the TGC as
  // they were and posts no restart.
  if (Bit_Words::Mpx_ZUZ_MD(Q.Mpx_Mode)) {
    Refuse_Assisted(Sender, "The assisted is not available in ZUZ 2D/3D mode", "");
    return;
  }
  if (Q.Measured_Data == Meas_Velocity_Spectrum) {
    Refuse_Assisted(Sender, "The assisted is not available if gate spectrum", "is selected");
    return;
  }
  // The direction comes from the stored mode, not from the state of the button.
  if (Q.Assisted_Mode) {
    Q.Assisted_Mode = false;
  } else {
    // The question is asked only when the TGC is not already in auto. Answer 1 switches it; any
    // other answer, Escape included, keeps the TGC mode, and assisted mode is still turned on.
    if (Q.Tgc_Mode != Tgc_Auto &&
        Info::Show_Info("Warning", "The TGC is not in auto mode", "Do you want to return to auto mode?", "No", "Yes",
                        Info::TOn_Escape::Cancel) == 1)
      Q.Tgc_Mode = Tgc_Auto;
    Q.Assisted_Mode = true;
  }
  Panels::Leave_Current_Menu();
  // Both directions need the restart. Post is used because Post_Command would also put the toggle
  // back to Off.
  Handler_Words::Post(Cmd_Restart);
}

// ---- Assisted parameters panel

void TMain_Scr::Btn_DepthNewValue(gui::Control* Sender) {
  Q.User_Depth = Int_Value_Of(Sender);
  Compute_And_Refresh();
}
void TMain_Scr::Btn_Velocity_2NewValue(gui::Control* Sender) {
  // Q.User_Velocity is held in hundredths of the displayed unit: 1.25 is stored as 125. Rounding
  // matters after the product, since 0.29 * 100.0 falls just below 29 in floating point.
  Q.User_Velocity = os::Round<int32_t>(Value_Of(Sender) * 100.0);
  Compute_And_Refresh();
}
void TMain_Scr::Bar_Range_Time_QualityCursor1_Movement(gui::Control* Sender) {
  const auto* bar = dynamic_cast<const TNv_Sliding_Bar_V1*>(Sender);
  // Another kind of sender leaves Q.Quality untouched and triggers no computation.
  if (bar == nullptr) return;
  Q.Quality = bar->Cursor1_Position();
  Compute_And_Refresh();
}
void TMain_Scr::Btn_Sound_Speed_2NewValue(gui::Control* Sender) {
  Q.Sound_Speed = Int_Value_Of(Sender);
  Compute_And_Refresh();
}
void TMain_Scr::Btn_Doppler_Angle_2NewValue(gui::Control* Sender) {
  Q.Doppler_Angle = Int_Value_Of(Sender);
  Compute_And_Refresh();
}

void TMain_Scr::Btn_Resolution_AutoChange_State(gui::Control* Sender) {
  Q.Resolution_Auto = Handler_Words::Button_On(Sender);
  // Resolution and number of gates are never both manual after a click: releasing one puts the
  // other in auto. With gates manual and resolution auto, turning resolution auto off gives manual
  // resolution and automatic gates. Turning an auto on leaves the other alone, so both may be
  // auto.
  if (!Q.Resolution_Auto) Q.Nb_Gates_Auto = true;
  Compute_And_Refresh();
}
void TMain_Scr::Btn_Nb_Gates_AutoChange_State(gui::Control* Sender) {
  Q.Nb_Gates_Auto = Handler_Words::Button_On(Sender);
  // Mirror of the rule in the resolution handler.
  if (!Q.Nb_Gates_Auto) Q.Resolution_Auto = true;
  Compute_And_Refresh();
}

void TMain_Scr::Btn_Prf_UnlockedChange_State(gui::Control* Sender) {
  // The button acts as a one-way command: it springs back to Off, and a further click just clears
  // the flag again.
  Handler_Words::Button_Off(Sender);
  Q.Force_Prf = false;
  Affi_Ryn::Update_Button_Value();
}
void TMain_Scr::Btn_Tgc_Fixe_AutoChange_State(gui::Control* Sender) {
  Handler_Words::Button_Off(Sender);
  // Returns to auto from within the panel, without the question and restart of the assisted-mode
  // toggle.
  Q.Tgc_Mode = Tgc_Auto;
  Affi_Ryn::Update_Button_Value();
}

void TMain_Scr::Combo_Channel_Auto_ParaChange(gui::Control* Sender) {
  const auto* combo = dynamic_cast<const gui::Combo_Box*>(Sender);
  if (combo == nullptr) return;
  // List items count from 0 and channels from 1, so the first item selects channel 1. The TFrom
  // value tells Change_Channel which panel asked.
  Channel_Change::Change_Channel(combo->Item_Index() + 1, Channel_Change::TFrom::Assisted_Panel);
}

void TMain_Scr::Btn_Pnl_Auto_Parameters_CancelChange_State(gui::Control* Sender) {
  Handler_Words::Button_Off(Sender);
  // Leaving the panel goes through Channel_Change, the same module that handles the channel
  // switches made in it, instead of setting Q.Exit_Panel here.
  Channel_Change::Cancel();
}
void TMain_Scr::Btn_Pnl_Auto_Parameters_AcceptChange_State(gui::Control* Sender) {
  Handler_Words::Button_Off(Sender);
  Channel_Change::Accept();
}
