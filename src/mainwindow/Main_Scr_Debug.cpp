// The maintenance window's two panels of the main window: the raw profile
// memory and the DSP verification data.
#include <algorithm>
#include <string>

#include "datafiles/Disk_uti.h"
#include "engine/Commands.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Handler_Words.h"
#include "mainwindow/Main_Debug_Rules.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Std_Controls.h"
#include "widgets/Nv_Panel_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

// Shows two diagnostic panels: a grid of raw profile memory starting at a chosen profile, and
// grids of DSP verification tables. Opening the memory panel saves the profile position and pause
// globals, and its Exit handler must run to put them back before work resumes. The verification
// panel works differently: it keeps its caller in a loop until a button posts a command into
// Q.Execution_Code. The registration macro makes each lookup name from the method's own name, so
// renaming a method also changes the name it is found by.
void TMain_Scr::Register_Debug_Handlers() {
#define QUOR_REGISTER(Name) Register_Handler(#Name, &TMain_Scr::Name)
  QUOR_REGISTER(DBG_Btn_Inspec_No_ProfileNewValue);
  QUOR_REGISTER(DBG_Btn_Inspec_ExitChange_State);
  QUOR_REGISTER(DBG_Pnl_Inspec_MemProResize);
  QUOR_REGISTER(Btn_ADSP_ExitChange_State);
  QUOR_REGISTER(Btn_ADSP_Next_PRFChange_State);
#undef QUOR_REGISTER
}

namespace {

// The position in this list is the table index in a shot's Tables, so the order must follow the
// one used there.
constexpr const char* ADSP_Grids[Debug_Rules::Verif_Tables] = {
    "Tab_ADSP_Sin", "Tab_ADSP_Cos",    "Tab_ADSP_Sin_i1", "Tab_ADSP_Cos_i1", "Tab_ADSP_Sfi",  "Tab_ADSP_Sfi_i1",
    "Tab_ADSP_Cfi", "Tab_ADSP_Cfi_i1", "Tab_ADSP_Num",    "Tab_ADSP_Den",    "Tab_ADSP_Resul"};

void Show_In_Front(gui::Control* P) {
  if (P == nullptr) return;
  P->Show();
  P->Bring_To_Front();
  P->Repaint();
}

}  // namespace

// ---- Memory inspection --------------------------------------------------------------------------

void TMain_Scr::Inspect_Mem_Pro() {
  // The Exit handler restores these same five globals; one added here must be added there too.
  Q.DBG_Block_Buffer_Profile_Full_Saved = Q.Block_Buffer_Profile_Full;
  Q.DBG_No_Profile_Saved = Q.No_Profile;
  Q.DBG_No_Profile_In_Block_Saved = Q.No_Profile_In_Block;
  Q.DBG_Ptr_Mem_Pro_Saved = Q.Ptr_Mem_Pro;
  Q.DBG_Pause_Saved = Q.Pause;
  // Set only after the old value is saved above.
  Q.Pause = -1;
  Show_In_Front(Find("DBG_Pnl_Inspec_MemPro"));
  if (auto* Goto = Find_As<TNv_Value_Button_V1>("DBG_Btn_Inspec_No_Profile")) {
    Goto->SetBtn_Min(1);
    // Once the buffer is full, its whole length can be inspected; before that, only what has been
    // recorded. With a length of 1000 and 37 profiles recorded the maximum is 37, with a full
    // buffer 1000, and with none 1.
    Goto->SetBtn_Max(std::max(Q.Block_Buffer_Profile_Full ? Q.Nb_Profiles_Max : Q.No_Profile, 1));
    Goto->SetBtn_Value(1);
  }
  // Comes after the button is set, because the fill reads its first profile from it.
  Fill_MemPro_Grid();
}

void TMain_Scr::Fill_MemPro_Grid() {
  auto* Grid = Find_As<gui::String_Grid>("DBG_MemPro_Content");
  if (Grid == nullptr) return;
  const auto* Goto = Find_As<TNv_Value_Button_V1>("DBG_Btn_Inspec_No_Profile");
  const int32_t First = std::max(Goto != nullptr ? Goto->IntValue() : 1, 1);
  // One row fewer than the grid has is requested: 21 grid rows ask for 20, and never fewer than 1.
  const Disk_uti::TCell_Table T = Disk_uti::Show_MemPro(std::max(Grid->Row_Count() - 1, 1), First);
  size_t Cols = 1;
  // Rows may differ in length, so the longest one decides the number of columns.
  for (const auto& Row : T) Cols = std::max(Cols, Row.size());
  Grid->Set_Col_Count(static_cast<int>(std::max<size_t>(Cols, 2)));
  for (int r = 0; r < Grid->Row_Count(); ++r) {
    for (int c = 0; c < Grid->Col_Count(); ++c) {
      // Cells beyond the table or beyond a short row are written empty, so text from the previous
      // fill does not remain.
      const bool Has = static_cast<size_t>(r) < T.size() && static_cast<size_t>(c) < T[static_cast<size_t>(r)].size();
      Grid->Set_Cell(c, r, Has ? T[static_cast<size_t>(r)][static_cast<size_t>(c)] : std::string());
    }
  }
  // The number of columns may have changed, so the width is shared out again.
  DBG_Pnl_Inspec_MemProResize(nullptr);
}

void TMain_Scr::DBG_Btn_Inspec_No_ProfileNewValue(gui::Control* /*Sender*/) { Fill_MemPro_Grid(); }

void TMain_Scr::DBG_Btn_Inspec_ExitChange_State(gui::Control* Sender) {
  // The position is restored before Cmd_Resume is posted, so that work resumes from where it was
  // interrupted.
  Q.Block_Buffer_Profile_Full = Q.DBG_Block_Buffer_Profile_Full_Saved;
  Q.No_Profile = Q.DBG_No_Profile_Saved;
  Q.No_Profile_In_Block = Q.DBG_No_Profile_In_Block_Saved;
  Q.Ptr_Mem_Pro = Q.DBG_Ptr_Mem_Pro_Saved;
  Q.Pause = Q.DBG_Pause_Saved;
  if (gui::Control* P = Find("DBG_Pnl_Inspec_MemPro")) P->Hide();
  Handler_Words::Post_Command(Sender, Cmd_Resume);
}

void TMain_Scr::DBG_Pnl_Inspec_MemProResize(gui::Control* /*Sender*/) {
  gui::Control* P = Find("DBG_Pnl_Inspec_MemPro");
  auto* Grid = Find_As<gui::String_Grid>("DBG_MemPro_Content");
  if (P == nullptr || Grid == nullptr) return;
  // Keeps 20 free at the right. A panel 800 wide with the grid at 10 gives 770, or 77 for each of
  // 10 columns; the lower limits hold for a very narrow panel.
  const int W = std::max(P->Width() - Grid->Left() - 20, 40);
  Grid->Set_Bounds(Grid->Left(), Grid->Top(), W, Grid->Height());
  Grid->Set_Default_Col_Width(std::max(W / std::max(Grid->Col_Count(), 1), 24));
}

// ---- DSP verification data ----------------------------------------------------------------------

void TMain_Scr::Show_ADSP21488_Verif_Data() {
  // A pending quit is never cleared: the wait below then ends at once.
  if (!Is_Quit_Command(Q.Execution_Code)) Q.Execution_Code = Cmd_None;
  gui::Control* P = Find("Pnl_DSP21488_Simul_Data");
  Show_In_Front(P);
  const auto Shots = Debug_Rules::Verif_Shots_Run();
  for (size_t s = 0; s < Shots.size(); ++s) {
    for (int t = 0; t < Debug_Rules::Verif_Tables; ++t) {
      auto* Grid = Find_As<gui::String_Grid>(ADSP_Grids[t]);
      // A missing grid loses only its own table.
      if (Grid == nullptr) continue;
      Grid->Set_Col_Width(0, 24);
      // Gate index g sits in row g + 1, so row 0 is left alone.
      for (int g = 0; g < Debug_Rules::Verif_Gates; ++g) Grid->Set_Cell(0, g + 1, std::to_string(g + 1));
      for (int g = 0; g < Debug_Rules::Verif_Gates; ++g)
        Grid->Set_Cell(1, g + 1, Debug_Rules::Verif_Text(Shots[s].Tables[static_cast<size_t>(t)][static_cast<size_t>(g)]));
    }
    if (auto* L = Find_As<gui::Label>("Lbl_ADSP_Tir")) L->Set_Caption("Tir " + std::to_string(s + 1));
  }
  // The handlers run inside Loop_Pass; a command they post, or a true result from the pass, ends
  // the wait.
  while (Q.Execution_Code == Cmd_None)
    if (Panels::Loop_Pass()) break;
  if (P != nullptr) P->Hide();
}

void TMain_Scr::Btn_ADSP_ExitChange_State(gui::Control* Sender) { Handler_Words::Post_Command(Sender, Cmd_Restart); }

void TMain_Scr::Btn_ADSP_Next_PRFChange_State(gui::Control* Sender) {
  Handler_Words::Post_Command(Sender, Cmd_Restart);
}
