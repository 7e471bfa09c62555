// The TGC panel's handlers: the gain by slope or by custom cell ranges, accepted
// or abandoned. The panel floats over the running profiles; each change takes
// effect through a restart (command 2).
#include <algorithm>
#include <cstdint>

#include "engine/Commands.h"
#include "engine/Parameter.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Tgc_Gain.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Handler_Words.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Panels.h"
#include "mainwindow/Tgc_Open.h"
#include "platform/gui/Control.h"
#include "platform/gui/Std_Controls.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

void TMain_Scr::Register_Tgc_Handlers() {
#define QUOR_REGISTER(Name) Register_Handler(#Name, &TMain_Scr::Name)
  QUOR_REGISTER(Btn_Tgc_DefineChange_State);
  QUOR_REGISTER(Btn_Tgc_StartNewValue);
  QUOR_REGISTER(Btn_Tgc_EndNewValue);
  QUOR_REGISTER(Btn_Tgc_Force_AllNewValue);
  QUOR_REGISTER(Combo_Tgc_ModeChange);
  QUOR_REGISTER(Btn_Tgc_Auto_RecomputeChange_State);
  QUOR_REGISTER(Btn_Tgc_Display_Profile_TgcChange_State);
  QUOR_REGISTER(Btn_Tgc_Display_Echo_TgcChange_State);
  QUOR_REGISTER(Btn_Tgc_Custom_HelpChange_State);
  QUOR_REGISTER(Btn_Tgc_Custom_Help_CloseChange_State);
  QUOR_REGISTER(Btn_Pnl_Tgc_AcceptChange_State);
  QUOR_REGISTER(Btn_Pnl_Tgc_CancelChange_State);
#undef QUOR_REGISTER
}

namespace {

using Handler_Words::Post;

constexpr int32_t Tgc_Custom = 3;
constexpr int32_t Nb_Tgc_Modes = 4;
constexpr int32_t Nb_Cells = Parameter::Nb_Tgc_Bytes_By_Channel;
constexpr int32_t Extender_Tgc_Bit = 1 << 0;  // of RynE_Mod_Fct1, set while the panel is open

// The gain byte of the value button that sent the event.
int32_t Gain_Byte(gui::Control* Sender) {
  const auto* b = dynamic_cast<const TNv_Value_Button_V1*>(Sender);
  return Tgc_Gain::Byte_Of_dB(b != nullptr ? b->Value() : 0);
}

// Index in Channels_Tgc of cell 1 of the current channel.
int32_t First_Cell_Of_Current_Channel() {
  return (std::clamp(Q.Current_Channel, 1, Nb_Channels) - 1) * Nb_Cells;
}

// Cells From..To (1-based) of the current channel := G; the range is kept
// inside the channel's cells, and an empty one changes nothing.
void Set_Cells(int32_t From, int32_t To, int32_t G) {
  From = std::max(From, 1);
  To = std::min(To, Nb_Cells);
  const int32_t first = First_Cell_Of_Current_Channel();
  for (int32_t n = From; n <= To; ++n) Q.Channels_Tgc[first + n - 1] = static_cast<uint8_t>(G);
}

void Hide_Tgc_Panel(TMain_Scr& W) {
  if (gui::Control* p = W.Find("Pnl_Tgc")) p->Hide();
}

}  // namespace

// ---- Opening from the Tools menu -------------------------------------------------------------

void TMain_Scr::Btn_Tgc_DefineChange_State(gui::Control* Sender) {
  Handler_Words::Button_Off(Sender);
  // The menu closes at once: the panel takes its place under the pointer.
  Q.Flg_Menu.NoMenu = 0;
  if (auto* b = Find_As<TNv_Button_V1>("Btn_Menu_Tools")) b->SetStatus(Btn_Off);
  if (gui::Control* p = Find("Pnl_Tools")) p->Hide();
  // A manual parameters panel still waiting ends its loop first.
  if (gui::Control* p = Find("Pnl_Manual_Parameters")) p->Hide();
  Q.Exit_Panel = 1;
  Tgc_Open::Open_Tgc_Panel(*this);
}

// ---- Values, mode, displays ---------------------------------------------------------------------

void TMain_Scr::Btn_Tgc_StartNewValue(gui::Control* Sender) {
  Q.Tgc_Start = Gain_Byte(Sender);
  if (Q.Tgc_Mode == Tgc_Custom) Set_Cells(Q.Tgc_Custom_Cell_From, Q.Tgc_Custom_Cell_To, Q.Tgc_Start);
  Post(Cmd_Restart);
}

void TMain_Scr::Btn_Tgc_EndNewValue(gui::Control* Sender) {
  Q.Tgc_End = Gain_Byte(Sender);
  Post(Cmd_Restart);
}

void TMain_Scr::Btn_Tgc_Force_AllNewValue(gui::Control* Sender) {
  Set_Cells(1, Nb_Cells, Gain_Byte(Sender));
  Post(Cmd_Restart);
}

void TMain_Scr::Combo_Tgc_ModeChange(gui::Control* Sender) {
  const auto* c = dynamic_cast<const gui::Combo_Box*>(Sender);
  if (c == nullptr) return;
  const int32_t mode = c->Item_Index();
  // No item chosen (-1) is no mode.
  if (mode < 0 || mode >= Nb_Tgc_Modes) return;
  // The two cursors that chose the custom cells go with the custom mode.
  if (Q.Tgc_Mode == Tgc_Custom && mode != Tgc_Custom) Affi_Ryn::Remove_All_Cursors();
  Q.Tgc_Mode = mode;
  Post(Cmd_Restart);
}

void TMain_Scr::Btn_Tgc_Auto_RecomputeChange_State(gui::Control* Sender) {
  // The restart computes the automatic TGC again.
  Handler_Words::Post_Command(Sender, Cmd_Restart);
}

void TMain_Scr::Btn_Tgc_Display_Profile_TgcChange_State(gui::Control*) {
  Q.Measured_Data = Meas_Velocity_Tgc;
  Post(Cmd_Restart);
}

void TMain_Scr::Btn_Tgc_Display_Echo_TgcChange_State(gui::Control*) {
  Q.Measured_Data = Meas_Echo_Tgc;
  Post(Cmd_Restart);
}

// ---- Help panel -------------------------------------------------------------------------------

void TMain_Scr::Btn_Tgc_Custom_HelpChange_State(gui::Control* Sender) {
  Handler_Words::Button_Off(Sender);
  Panels::Open_Panel(Find("Pnl_Tgc_Custom_Help"));
}

void TMain_Scr::Btn_Tgc_Custom_Help_CloseChange_State(gui::Control* Sender) {
  Handler_Words::Button_Off(Sender);
  Q.Exit_Panel = 1;
}

// ---- Accept and Cancel ------------------------------------------------------------------------

void TMain_Scr::Btn_Pnl_Tgc_AcceptChange_State(gui::Control* Sender) {
  Handler_Words::Button_Off(Sender);
  Affi_Ryn::Remove_All_Cursors();
  Q.Measured_Data = Q.Measured_Data_Saved;
  Hide_Tgc_Panel(*this);
  Q.RynE_Mod_Fct1 &= ~Extender_Tgc_Bit;
  Tgc_Open::Tgc_Panel_Closed();
  Post(Cmd_Restart);
}

void TMain_Scr::Btn_Pnl_Tgc_CancelChange_State(gui::Control* Sender) {
  Handler_Words::Button_Off(Sender);
  Q.Assisted_Mode = Q.Assisted_Mode_Saved;
  Q.Tgc_Start = Q.Tgc_Start_Saved;
  Q.Tgc_End = Q.Tgc_End_Saved;
  Q.Tgc_Mode = Q.Tgc_Mode_Saved;
  Q.Measured_Data = Q.Measured_Data_Saved;
  // The channel's cells come back whatever the mode, so that a "Force all"
  // is undone in every mode; outside the custom mode the engine's table too.
  const auto first = Q.Channels_Tgc.begin() + First_Cell_Of_Current_Channel();
  std::copy(Q.Tgc_Values_Saved.begin(), Q.Tgc_Values_Saved.end(), first);
  if (Q.Tgc_Mode != Tgc_Custom) std::copy(Q.Tgc_Values_Saved.begin(), Q.Tgc_Values_Saved.end(), Q.Tgc_Values.begin());
  Hide_Tgc_Panel(*this);
  Affi_Ryn::Remove_All_Cursors();
  Q.RynE_Mod_Fct1 &= ~Extender_Tgc_Bit;
  Tgc_Open::Tgc_Panel_Closed();
  Post(Cmd_Restart);
}
