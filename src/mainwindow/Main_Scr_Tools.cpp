// The Cursors and Tools menus' handlers and the raw IQ acquisition panel.
// The Cursors menu's handlers live with the menu bar's (Main_Scr_Menus.cpp);
// here are the Tools menu's raw-data entry and the panel Pnl_Acqui_IQ, which
// is shown without a modal loop: the profiles keep coming behind it and the
// cursor 1 chooses the first recorded gate.
#include <algorithm>
#include <cstdint>

#include "engine/Commands.h"
#include "engine/Main_Window_Services.h"
#include "engine/Parameter.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Handler_Words.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Main_Scr_Tools_Rules.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Control.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

void TMain_Scr::Register_Tools_Handlers() {
#define QUOR_REGISTER(Name) Register_Handler(#Name, &TMain_Scr::Name)
  QUOR_REGISTER(Btn_Acquire_IQChange_State);
  QUOR_REGISTER(Btn_Acqui_IQ_Nb_GatesNewValue);
  QUOR_REGISTER(Btn_Acqui_IQ_NprfNewValue);
  QUOR_REGISTER(Btn_Acqui_IQ_ExecuteChange_State);
  QUOR_REGISTER(Btn_Acqui_IQ_CancelChange_State);
#undef QUOR_REGISTER
}

namespace {

// RynE_Mod_Fct1 bits 27-29: the RynE's processing options that an IQ record
// does not go through.
constexpr int32_t RynE_IQ_Cleared_Bits = 7 << 27;

void Refresh() { Main_Window_Services().Update_Button_Value(); }

int32_t Int_Value(gui::Control* Sender) {
  const auto* b = dynamic_cast<const TNv_Value_Button_V1*>(Sender);
  return b != nullptr ? b->IntValue() : 0;
}

bool Shown(const gui::Control* P) { return P != nullptr && P->Visible(); }

// The Show-cursors button set to a state and its handler run, as a press
// would: the cursors shown or hidden with the menu in step.
void Set_Show_Cursors(TMain_Scr& W, bool On) {
  auto* b = W.Find_As<TNv_Button_V1>("Btn_Show_Cursors");
  if (b == nullptr) return;
  b->SetStatus(On ? Btn_On : Btn_Off);
  W.Btn_Show_CursorsChange_State(b);
}

}  // namespace

void TMain_Scr::Btn_Acquire_IQChange_State(gui::Control* Sender) {
  Handler_Words::Button_Off(Sender);
  Panels::Close_Current_Menu();
  gui::Control* Panel = Find("Pnl_Acqui_IQ");
  // Opened once: a second press must not push the set-up a second time,
  // which one Cancel would then not give back.
  if (!Shown(Panel)) {
    Parameter::Save_Current_Ryn_State();
    for (int32_t k = 1; k <= Nb_Quor_Cursors; ++k)
      if (Q.Quor_Cursors[k].Quor_Curve != -1) Affi_Ryn::Remove_Cursor(k);
    if (!Q.Show_Cursors) Set_Show_Cursors(*this, true);
    Q.Acqui_IQ_First_Gate = IQ_Rules::First_Gate(Q.Acqui_IQ_First_Gate, Q.Nb_Gates);
    Affi_Ryn::Add_Cursor(1, Q.Acqui_IQ_First_Gate);
  }
  // A modal parameter panel that may be open ends its loop.
  if (gui::Control* Manual = Find("Pnl_Manual_Parameters")) Manual->Hide();
  Q.Exit_Panel = 1;
  if (Panel != nullptr) {
    Affi_Ryn::Check_For_Panel_Visibility(Panel);
    Panel->Show();
    Panel->Bring_To_Front();
    Panel->Repaint();
    Panels::Place_Mouse_In_Panel(Panel);
  }
  Handler_Words::Post(Cmd_Restart);
}

void TMain_Scr::Btn_Acqui_IQ_Nb_GatesNewValue(gui::Control* Sender) {
  Q.Acqui_IQ_Nb_Gates = IQ_Rules::Gates(Int_Value(Sender), Q.Acqui_IQ_First_Gate, Q.Nb_Gates);
  Q.Acqui_IQ_Nprf = IQ_Rules::Emissions(Q.Acqui_IQ_Nprf, Q.Acqui_IQ_Nb_Gates);
  Refresh();
}

void TMain_Scr::Btn_Acqui_IQ_NprfNewValue(gui::Control* Sender) {
  Q.Acqui_IQ_Nprf = IQ_Rules::Emissions(Int_Value(Sender), Q.Acqui_IQ_Nb_Gates);
  Refresh();
}

void TMain_Scr::Btn_Acqui_IQ_ExecuteChange_State(gui::Control* Sender) {
  Handler_Words::Button_Off(Sender);
  // The cursor may have moved since the counts were chosen: they are held to
  // the gates and the record once more.
  const int32_t First = IQ_Rules::First_Gate(Q.Acqui_IQ_First_Gate, Q.Nb_Gates);
  Q.Acqui_IQ_First_Gate = First;
  Q.Acqui_IQ_Nb_Gates = IQ_Rules::Gates(Q.Acqui_IQ_Nb_Gates, First, Q.Nb_Gates);
  Q.Acqui_IQ_Nprf = IQ_Rules::Emissions(Q.Acqui_IQ_Nprf, Q.Acqui_IQ_Nb_Gates);

  Q.Nb_Gates = std::max(Q.Acqui_IQ_Nb_Gates, IQ_Rules::Least_Gates);
  Q.Nprf = Q.Acqui_IQ_Nprf;
  Q.Indice_First_Gate += (First - 1) * (Q.Skip_Gate + 1);  // the first recorded gate is the cursor's
  Q.RynE_Mod_Fct1 &= ~RynE_IQ_Cleared_Bits;
  Q.IQ_Scale = Parameter::IQ_Acquisition_Scale;
  Q.Nb_Profiles_Max_In_Block = 1;
  Q.Skip_Profiles &= ~1;

  if (gui::Control* Panel = Find("Pnl_Acqui_IQ")) Panel->Hide();
  // The mode first: where the cursors choose the measure they could not be
  // hidden.
  Q.Measured_Data = Meas_IQ_Acquisition;
  Set_Show_Cursors(*this, false);
  Handler_Words::Post(Cmd_Restart);
}

void TMain_Scr::Btn_Acqui_IQ_CancelChange_State(gui::Control* Sender) {
  Handler_Words::Button_Off(Sender);
  gui::Control* Panel = Find("Pnl_Acqui_IQ");
  // Only an open panel has a set-up on the stack to give back.
  if (!Shown(Panel)) return;
  Parameter::Recall_Saved_Ryn_State();
  Panel->Hide();
  Handler_Words::Post(Cmd_Restart);
}
