// The menu bar's and the Cursors menu's handlers of the main window.
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Panels.h"

#include "engine/Commands.h"
#include "engine/Compute.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Ryn_Plot.h"

// Ties each handler's name, as text, to its method. A name is matched as a string, so a
// misspelling here compiles without complaint; a renamed method needs its string checked as well.
// The compute menu has two panels with a leave handler, Pnl_Compute and Pnl_MD_Compute, but a
// single button that opens it.
void TMain_Scr::Register_Menu_Handlers() {
  Register_Handler("Btn_Menu_FileMouseEnter", &TMain_Scr::Btn_Menu_FileMouseEnter);
  Register_Handler("Btn_Menu_PreferencesMouseEnter", &TMain_Scr::Btn_Menu_PreferencesMouseEnter);
  Register_Handler("Btn_Menu_ParametersMouseEnter", &TMain_Scr::Btn_Menu_ParametersMouseEnter);
  Register_Handler("Btn_Menu_ComputeMouseEnter", &TMain_Scr::Btn_Menu_ComputeMouseEnter);
  Register_Handler("Btn_Menu_DisplayMouseEnter", &TMain_Scr::Btn_Menu_DisplayMouseEnter);
  Register_Handler("Btn_Menu_FiltersMouseEnter", &TMain_Scr::Btn_Menu_FiltersMouseEnter);
  Register_Handler("Btn_Menu_CursorsMouseEnter", &TMain_Scr::Btn_Menu_CursorsMouseEnter);
  Register_Handler("Btn_Menu_ToolsMouseEnter", &TMain_Scr::Btn_Menu_ToolsMouseEnter);
  Register_Handler("Btn_Menu_HelpMouseEnter", &TMain_Scr::Btn_Menu_HelpMouseEnter);
  Register_Handler("Btn_Menu_MpxMouseEnter", &TMain_Scr::Btn_Menu_MpxMouseEnter);
  Register_Handler("Btn_Menu_ZUZ_MDMouseEnter", &TMain_Scr::Btn_Menu_ZUZ_MDMouseEnter);
  Register_Handler("Pnl_FileMouseLeave", &TMain_Scr::Pnl_FileMouseLeave);
  Register_Handler("Pnl_PreferencesMouseLeave", &TMain_Scr::Pnl_PreferencesMouseLeave);
  Register_Handler("Pnl_ParametersMouseLeave", &TMain_Scr::Pnl_ParametersMouseLeave);
  Register_Handler("Pnl_ComputeMouseLeave", &TMain_Scr::Pnl_ComputeMouseLeave);
  Register_Handler("Pnl_MD_ComputeMouseLeave", &TMain_Scr::Pnl_MD_ComputeMouseLeave);
  Register_Handler("Pnl_DisplayMouseLeave", &TMain_Scr::Pnl_DisplayMouseLeave);
  Register_Handler("Pnl_FiltersMouseLeave", &TMain_Scr::Pnl_FiltersMouseLeave);
  Register_Handler("Pnl_CursorsMouseLeave", &TMain_Scr::Pnl_CursorsMouseLeave);
  Register_Handler("Pnl_ToolsMouseLeave", &TMain_Scr::Pnl_ToolsMouseLeave);
  Register_Handler("Pnl_HelpMouseLeave", &TMain_Scr::Pnl_HelpMouseLeave);
  Register_Handler("Pnl_MpxMouseLeave", &TMain_Scr::Pnl_MpxMouseLeave);
  Register_Handler("Pnl_ZUZ_MDMouseLeave", &TMain_Scr::Pnl_ZUZ_MDMouseLeave);
  Register_Handler("Btn_Show_CursorsChange_State", &TMain_Scr::Btn_Show_CursorsChange_State);
  Register_Handler("Btn_Show_Cursors_StatChange_State", &TMain_Scr::Btn_Show_Cursors_StatChange_State);
  Register_Handler("Btn_Cursor_Stat_ResetChange_State", &TMain_Scr::Btn_Cursor_Stat_ResetChange_State);
  Register_Handler("Btn_Add_Cursor_Change_State", &TMain_Scr::Btn_Add_Cursor_Change_State);
  Register_Handler("Btn_Remove_Cursor_Change_State", &TMain_Scr::Btn_Remove_Cursor_Change_State);
  Register_Handler("Btn_mbleft_Cursor_Change_State", &TMain_Scr::Btn_mbleft_Cursor_Change_State);
  Register_Handler("Btn_mbright_Cursor_Change_State", &TMain_Scr::Btn_mbright_Cursor_Change_State);
}

// The number is all that tells Panels which menu is entered, since the sender is ignored. The
// numbers 1-11 must therefore stay in step with the numbering Panels uses.
void TMain_Scr::Btn_Menu_FileMouseEnter(gui::Control*) { Panels::Enter_Menu(1); }
void TMain_Scr::Btn_Menu_PreferencesMouseEnter(gui::Control*) { Panels::Enter_Menu(2); }
void TMain_Scr::Btn_Menu_ParametersMouseEnter(gui::Control*) { Panels::Enter_Menu(3); }
void TMain_Scr::Btn_Menu_ComputeMouseEnter(gui::Control*) { Panels::Enter_Menu(4); }
void TMain_Scr::Btn_Menu_DisplayMouseEnter(gui::Control*) { Panels::Enter_Menu(5); }
void TMain_Scr::Btn_Menu_FiltersMouseEnter(gui::Control*) { Panels::Enter_Menu(6); }
void TMain_Scr::Btn_Menu_CursorsMouseEnter(gui::Control*) { Panels::Enter_Menu(7); }
void TMain_Scr::Btn_Menu_ToolsMouseEnter(gui::Control*) { Panels::Enter_Menu(8); }
void TMain_Scr::Btn_Menu_HelpMouseEnter(gui::Control*) { Panels::Enter_Menu(9); }
void TMain_Scr::Btn_Menu_MpxMouseEnter(gui::Control*) { Panels::Enter_Menu(10); }
void TMain_Scr::Btn_Menu_ZUZ_MDMouseEnter(gui::Control*) { Panels::Enter_Menu(11); }

// Leaving needs no menu number: each of these handlers makes the same call, and Panels itself
// knows which menu is current.
void TMain_Scr::Pnl_FileMouseLeave(gui::Control*) { Panels::Leave_Current_Menu(); }
void TMain_Scr::Pnl_PreferencesMouseLeave(gui::Control*) { Panels::Leave_Current_Menu(); }
void TMain_Scr::Pnl_ParametersMouseLeave(gui::Control*) { Panels::Leave_Current_Menu(); }
void TMain_Scr::Pnl_ComputeMouseLeave(gui::Control*) { Panels::Leave_Current_Menu(); }
void TMain_Scr::Pnl_MD_ComputeMouseLeave(gui::Control*) { Panels::Leave_Current_Menu(); }
void TMain_Scr::Pnl_DisplayMouseLeave(gui::Control*) { Panels::Leave_Current_Menu(); }
void TMain_Scr::Pnl_FiltersMouseLeave(gui::Control*) { Panels::Leave_Current_Menu(); }
void TMain_Scr::Pnl_CursorsMouseLeave(gui::Control*) { Panels::Leave_Current_Menu(); }
void TMain_Scr::Pnl_ToolsMouseLeave(gui::Control*) { Panels::Leave_Current_Menu(); }
void TMain_Scr::Pnl_HelpMouseLeave(gui::Control*) { Panels::Leave_Current_Menu(); }
void TMain_Scr::Pnl_MpxMouseLeave(gui::Control*) { Panels::Leave_Current_Menu(); }
void TMain_Scr::Pnl_ZUZ_MDMouseLeave(gui::Control*) { Panels::Leave_Current_Menu(); }

// ---- Cursors menu ----------------------------------------------------------------------

namespace {

// Gives null when the sender is null or is not a TNv_Button_V1, so callers test the result before
// using it.
TNv_Button_V1* Button_Of(gui::Control* Sender) { return dynamic_cast<TNv_Button_V1*>(Sender); }

void Refresh() { Main_Window_Services().Update_Button_Value(); }

// The mouse button of a plot given to slot k's cursor: the "X" moves to the
// slot's button of that row.
void Bind_Mouse_Button(gui::Control* Sender, os::Arr<TNv_Button_V1*, 1, Nb_Quor_Cursors>& Row, bool Left) {
  TNv_Button_V1* b = Button_Of(Sender);
  if (b == nullptr) return;
  // The button acts as a push button: it is released at once, even when its tag turns out to be no
  // valid slot, and the "X" caption alone shows the choice.
  b->SetStatus(Btn_Off);
  const int32_t k = b->Tag();
  // The tag is the slot number and indexes arrays that start at 1, so anything outside 1 to
  // Nb_Quor_Cursors must stop here.
  if (k < 1 || k > Nb_Quor_Cursors) return;
  // At most one button of a row carries the "X", hence the stop at the first one found. Clearing
  // comes before marking: with the "X" on slot 2 and slot 4 clicked, 2 is emptied and 4 marked;
  // clicking slot 2 again empties it and marks it anew. In the reverse order the new mark could be
  // the one erased.
  for (int32_t i = 1; i <= Nb_Quor_Cursors; ++i)
    if (Row[i] != nullptr && Row[i]->Caption() == "X") {
      Row[i]->SetCaption("");
      break;
    }
  if (Row[k] != nullptr) Row[k]->SetCaption("X");
  // The slot leads to its curve, and the curve to its plot. A slot whose curve number is out of
  // range, or whose curve has no plot, keeps its "X" but binds nothing. The plot is given
  // No_Cursor, its own number for the cursor, and not the slot number k.
  const int32_t c = Q.Quor_Cursors[k].Quor_Curve;
  if (c >= 1 && c <= Nb_Quor_Curves && Q.Quor_Curves[c].Ryn_Plot != nullptr) {
    if (Left)
      Q.Quor_Curves[c].Ryn_Plot->SetmbLeft_Cursor(Q.Quor_Cursors[k].No_Cursor);
    else
      Q.Quor_Curves[c].Ryn_Plot->SetmbRight_Cursor(Q.Quor_Cursors[k].No_Cursor);
  }
  Refresh();
}

// True in the three velocity modes where the cursors must stay visible; the show-cursors button
// cannot switch them off there.
bool Cursors_Choose_The_Measure() {
  return Q.Measured_Data == Meas_Velocity_Spectrum || Q.Measured_Data == Meas_Velocity_Time ||
         Q.Measured_Data == Meas_Velocity_Flow_Rate;
}

}  // namespace

void TMain_Scr::Btn_Show_CursorsChange_State(gui::Control* /*Sender*/) {
  // The button is looked up by name instead of taken from the sender, so the handler also works
  // when something other than the button calls it.
  auto* b = Find_As<TNv_Button_V1>("Btn_Show_Cursors");
  if (b == nullptr) return;
  if (Cursors_Choose_The_Measure()) {
    // The click is undone on the button and Q.Show_Cursors is left as it was, so no refresh is
    // needed.
    b->SetStatus(Btn_On);
    return;
  }
  Q.Show_Cursors = b->Status() == Btn_On;
  Refresh();
}

void TMain_Scr::Btn_Show_Cursors_StatChange_State(gui::Control* Sender) {
  TNv_Button_V1* b = Button_Of(Sender);
  if (b == nullptr) return;
  Q.Show_Cursors_Stat = b->Status() == Btn_On;
  // Switching the statistics on recomputes them before the refresh, so that the values shown are
  // current ones. Switching them off only needs the refresh.
  if (Q.Show_Cursors_Stat) Compute::Update_Cursors_Stat(true);
  Refresh();
}

void TMain_Scr::Btn_Cursor_Stat_ResetChange_State(gui::Control* Sender) {
  if (TNv_Button_V1* b = Button_Of(Sender)) b->SetStatus(Btn_Off);
  // Runs whatever the sender is and whether or not the statistics are shown; only the release of
  // the button depends on the cast.
  Compute::Update_Cursors_Stat(true);
}

void TMain_Scr::Btn_Add_Cursor_Change_State(gui::Control* Sender) {
  TNv_Button_V1* b = Button_Of(Sender);
  if (b == nullptr) return;
  b->SetStatus(Btn_Off);
  // The second argument shrinks as cursors are added: with 120 gates and 2 cursors it is 120 / 4 =
  // 30. The + 2 also keeps the divisor above zero when there is no cursor yet.
  Affi_Ryn::Add_Cursor(b->Tag(), Q.Nb_Gates / (Q.Quor_Nb_Cursors + 2));
  if (Q.Measured_Data == Meas_Velocity_Time) Post_Restart_Command();
}

void TMain_Scr::Btn_Remove_Cursor_Change_State(gui::Control* Sender) {
  TNv_Button_V1* b = Button_Of(Sender);
  if (b == nullptr) return;
  b->SetStatus(Btn_Off);
  Affi_Ryn::Remove_Cursor(b->Tag());
  // Removal restarts the measure in the flow-rate mode too, whereas adding a cursor restarts it in
  // the velocity-time mode alone.
  if (Q.Measured_Data == Meas_Velocity_Time || Q.Measured_Data == Meas_Velocity_Flow_Rate) Post_Restart_Command();
}

void TMain_Scr::Btn_mbleft_Cursor_Change_State(gui::Control* Sender) {
  // The row passed and the flag must agree: the row holds the "X" marks of the left button, and
  // true selects the left binding on the plot.
  Bind_Mouse_Button(Sender, Q.Btn_mbleft_Cursor, true);
}

void TMain_Scr::Btn_mbright_Cursor_Change_State(gui::Control* Sender) {
  Bind_Mouse_Button(Sender, Q.Btn_mbright_Cursor, false);
}
