// The layout of the get-file panel around its file chooser.
#include <algorithm>

#include "datafiles/File_Browse.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Panels.h"
#include "mainwindow/Panels_GetFile.h"
#include "platform/gui/Std_Controls.h"
#include "widgets/Nv_Button_V1.h"

namespace Panels {

namespace {

// Comparison state bits (CompPro_Mode).
constexpr int32_t CompPro_Screen = 1;
constexpr int32_t CompPro_Source = 2;
constexpr int32_t CompPro_IQ = 16;

}  // namespace

void Size_Panel_GetFile() {
  if (Main_Scr == nullptr) return;
  gui::Control* Panel = Main_Scr->Find("Pnl_GetFile");
  gui::Control* Title = Main_Scr->Find("Lbl_Pnl_GetFile");
  gui::Control* Browse = Main_Scr->Find("Pnl_GetFile_Browse");
  gui::Control* Info = Main_Scr->Find("Pnl_GetFile_Info");
  gui::Control* No_Selection = Main_Scr->Find("Lbl_Pnl_Get_File_No_Selection");
  gui::Control* Sel_Curve = Main_Scr->Find("Pnl_CompPro_SelCurve");
  gui::Control* Sel_IQ = Main_Scr->Find("Pnl_CompPro_SelIQ");
  gui::Control* Channel_Info = Main_Scr->Find("Pnl_GetFile_Channel_Info");
  gui::Control* Comments = Main_Scr->Find("Pnl_GetFile_Comments");
  auto* Preview = Main_Scr->Find_As<TNv_Button_V1>("Btn_GetFile_preview");
  auto* Accept = Main_Scr->Find_As<TNv_Button_V1>("Btn_Pnl_GetFile_Accept");
  auto* Cancel = Main_Scr->Find_As<TNv_Button_V1>("Btn_Pnl_GetFile_Cancel");
  if (Panel == nullptr || Title == nullptr || Browse == nullptr || Info == nullptr || No_Selection == nullptr ||
      Sel_Curve == nullptr || Sel_IQ == nullptr || Channel_Info == nullptr || Comments == nullptr ||
      Preview == nullptr || Accept == nullptr || Cancel == nullptr)
    return;

  const int32_t m = Q.CompPro_Mode;
  const bool Screen = (m & CompPro_Screen) != 0;
  const bool Source = Screen && (m & CompPro_Source) != 0;
  gui::Control* S = (m & CompPro_IQ) != 0 ? Sel_IQ : Sel_Curve;
  gui::Control* Other = S == Sel_IQ ? Sel_Curve : Sel_IQ;
  // The panel is widened once to hold the selection; the layout then starts
  // again from the new width.
  if (Source && Panel->Width() < S->Left() + S->Width() + 20) Panel->Set_Width(10 + S->Width() + 20);

  const int W = Panel->Width();
  const int H = Panel->Height();
  Title->Set_Bounds((W - Title->Width()) / 2, 10, Title->Width(), Title->Height());
  const int Below_Title = Title->Top() + Title->Height() + 10;
  int Browse_Top = Below_Title;
  int Browse_Height = H - Title->Top() - Title->Height() - Accept->Height() - 30;
  int Browse_Width = W - Info->Width() - 30;
  Sel_Curve->Set_Bounds(10, Below_Title, Sel_Curve->Width(), Sel_Curve->Height());
  Sel_IQ->Set_Bounds(10, Below_Title, Sel_IQ->Width(), Sel_IQ->Height());

  // Each use shows or hides the Preview button and the curve choices
  // itself: none is left as the previous use set it.
  if (Source) {
    Browse_Top = S->Top() + S->Height() + 10;
    Browse_Height -= S->Height() + 10;
    Channel_Info->Show();
    S->Show();
    Other->Hide();
    Preview->Show();
  } else if (Screen) {
    // A comparison file has no profile to preview.
    Sel_Curve->Hide();
    Sel_IQ->Hide();
    Info->Hide();
    Preview->Hide();
  } else {
    if (Q.GetFile_Preview) {
      Preview->SetStatus(Btn_On);
      Info->Show();
    } else {
      Browse_Width = W - 20;
      Preview->SetStatus(Btn_Off);
      Info->Hide();
    }
    Preview->Show();
    Sel_Curve->Hide();
    Sel_IQ->Hide();
  }
  Browse->Set_Bounds(10, Browse_Top, std::max(Browse_Width, 0), std::max(Browse_Height, 0));

  const int Buttons_Top = H - Cancel->Height() - 10;
  const int Accept_Left = Browse->Left() + Browse->Width() - Accept->Width();
  Accept->Set_Bounds(Accept_Left, Buttons_Top, Accept->Width(), Accept->Height());
  Cancel->Set_Bounds(Accept_Left - Cancel->Width() - 10, Buttons_Top, Cancel->Width(), Cancel->Height());
  Preview->Set_Bounds(10, Buttons_Top, Preview->Width(), Preview->Height());

  File_Browse::Resize_Pnl_GetFile_Browse();

  Info->Set_Bounds(Browse->Left() + Browse->Width() + 10, Browse->Top(), Info->Width(),
                   std::max(H - Browse->Top() - 10, 0));
  Place_GetFile_Message();
  // The comment takes the room left below its caption.
  Comments->Set_Bounds(Comments->Left(), Comments->Top(), Comments->Width(),
                       std::max(Info->Height() - Comments->Top() - 10, 0));
}

void Place_GetFile_Message() {
  if (Main_Scr == nullptr) return;
  gui::Control* Panel = Main_Scr->Find("Pnl_GetFile");
  gui::Control* Browse = Main_Scr->Find("Pnl_GetFile_Browse");
  gui::Control* Message = Main_Scr->Find("Lbl_Pnl_Get_File_No_Selection");
  gui::Control* Preview = Main_Scr->Find("Btn_GetFile_preview");
  gui::Control* Cancel = Main_Scr->Find("Btn_Pnl_GetFile_Cancel");
  if (Panel == nullptr || Browse == nullptr || Message == nullptr || Preview == nullptr || Cancel == nullptr) return;
  const int W = Panel->Width();
  const int w = Message->Width();
  const int h = Message->Height();
  // The message ("No file selected", a file refused) stands where the file's
  // description would (its information is hidden while a message shows),
  // never across the chooser's lists.
  const int Free_Left = Browse->Left() + Browse->Width() + 10;
  if (W - 10 - Free_Left >= w) {
    Message->Set_Bounds(Free_Left + (W - 10 - Free_Left - w) / 2, Panel->Height() / 2, w, h);
    return;
  }
  // Without that room, in the buttons' row: between Preview and Cancel, or
  // else after Cancel, in Accept's place (Accept is hidden while a message
  // shows).
  const int Row_Top = Cancel->Top() + (Cancel->Height() - h) / 2;
  const int After_Preview = Preview->Left() + Preview->Width() + 20;
  if (Cancel->Left() - 10 - After_Preview >= w)
    Message->Set_Bounds(After_Preview, Row_Top, w, h);
  else
    Message->Set_Bounds(std::min(Cancel->Left() + Cancel->Width() + 10, std::max(W - 10 - w, 0)), Row_Top, w, h);
}

}  // namespace Panels
