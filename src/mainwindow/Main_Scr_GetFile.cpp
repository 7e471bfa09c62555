// The get-file panel's handlers of the main window.
#include "datafiles/File_Browse.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Panels.h"
#include "widgets/Nv_Button_V1.h"

namespace {

void Set_Off(TMain_Scr& Main, const char* Name) {
  if (auto* b = Main.Find_As<TNv_Button_V1>(Name)) b->SetStatus(Btn_Off);
}

}  // namespace

void TMain_Scr::Register_GetFile_Handlers() {
  Register_Handler("Btn_Pnl_GetFile_AcceptChange_State", &TMain_Scr::Btn_Pnl_GetFile_AcceptChange_State);
  Register_Handler("Btn_Pnl_GetFile_CancelChange_State", &TMain_Scr::Btn_Pnl_GetFile_CancelChange_State);
  Register_Handler("Btn_GetFile_previewChange_State", &TMain_Scr::Btn_GetFile_previewChange_State);
  Register_Handler("Pnl_GetFileResize", &TMain_Scr::Pnl_GetFileResize);
}

void TMain_Scr::Btn_Pnl_GetFile_AcceptChange_State(gui::Control* /*Sender*/) {
  Set_Off(*this, "Btn_Pnl_GetFile_Accept");
  Q.Exit_Panel = 1;
}

// The saved state is recalled by whoever saved it (the get-file flow's
// callers), not here.
void TMain_Scr::Btn_Pnl_GetFile_CancelChange_State(gui::Control* /*Sender*/) {
  Set_Off(*this, "Btn_Pnl_GetFile_Cancel");
  Q.Exit_Panel = 2;
}

void TMain_Scr::Btn_GetFile_previewChange_State(gui::Control* /*Sender*/) {
  auto* Preview = Find_As<TNv_Button_V1>("Btn_GetFile_preview");
  if (Preview == nullptr) return;
  // The panel changes size: the pointer is freed meanwhile and confined to
  // it again afterwards.
  gui::Control* Held = Panels::Release_For_Chooser();
  Q.GetFile_Preview = Preview->Status() == Btn_On;
  Panels::Size_Panel_GetFile();
  // Described again in the new state: a file refused stays refused, and
  // says why, with the preview off too.
  File_Browse::Init_Preview_Display();
  Panels::Confine_After_Chooser(Held);
}

void TMain_Scr::Pnl_GetFileResize(gui::Control* /*Sender*/) { Panels::Size_Panel_GetFile(); }
