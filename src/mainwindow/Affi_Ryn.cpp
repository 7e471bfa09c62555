#include "mainwindow/Affi_Ryn.h"

#include "engine/Bit_Words.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Main_Scr.h"
#include "widgets/Nv_Button_V1.h"

namespace Affi_Ryn {

void Check_For_Panel_Visibility(gui::Control* Panel) {
  if (Panel == nullptr || Panel->Parent() == nullptr) return;
  const int Cw = Panel->Parent()->Client_Width();
  const int Ch = Panel->Parent()->Client_Height();
  if (Panel->Left() + Panel->Width() < 50) Panel->Set_Left(50 - Panel->Width());
  if (Panel->Left() > Cw - 50) Panel->Set_Left(Cw - 50);
  if (Panel->Top() > Ch - 50) Panel->Set_Top(Ch - 50);
  if (Panel->Top() + Panel->Height() < 50) Panel->Set_Top(50 - Panel->Height());
  Panel->Repaint();
}

namespace {

// The width a recorder button needs for its caption and its bitmap.
int Recorder_Button_Width(TNv_Button_V1& Button) {
  gui::Canvas& C = Button.Canvas();
  C.Font = Button.Caption_Font();
  C.Font.Height = Button.Caption_Height();
  return C.Text_Width(Button.Caption()) + Button.Image_Size() + 20;
}

}  // namespace

void Init_Pnl_Recorder(const std::string& Pause, const std::string& Record, const std::string& Store,
                       const std::string& Clear_All, const std::string& Remove_Block) {
  if (Main_Scr == nullptr) return;
  gui::Control* Bar = Main_Scr->Find("Pnl_Recorder");
  const gui::Control* Artefact = Main_Scr->Find("Pnl_Artefact_Search");
  if ((Artefact != nullptr && Artefact->Visible()) || Bit_Words::Test_Bit(Q.CompPro_Mode, 0) ||
      Q.Measured_Data == Meas_Sound_Speed) {
    Bar->Hide();
    return;
  }
  const std::string* Captions[] = {&Pause, &Record, &Store, &Clear_All, &Remove_Block};
  const char* Names[] = {"Btn_Recorder_Pause", "Btn_Recorder_Record", "Btn_Recorder_Store", "Btn_Recorder_ClearAll",
                         "Btn_Recorder_RemoveBlock"};
  bool Any = false;
  for (const std::string* c : Captions) Any = Any || !c->empty();
  Bar->Set_Visible(Any);

  int x = 10;
  for (int i = 0; i < 5; ++i) {
    auto* b = Main_Scr->Find_As<TNv_Button_V1>(Names[i]);
    b->SetCaption(*Captions[i]);
    b->SetStatus(Btn_Off);
    if (Captions[i]->empty()) {
      b->Hide();
      continue;
    }
    const int w = Recorder_Button_Width(*b);
    b->SetWidth_Button(w);
    b->Set_Left(x);
    b->Show();
    x += w + 10;
  }
  Bar->Set_Width(x + 10);
}

void Update_Display_Active_Channel(int32_t Channel) {
  if (Main_Scr == nullptr) return;
  for (int32_t k = 1; k <= 10; ++k)
    if (auto* b = Main_Scr->Find_As<TNv_Button_V1>("Btn_Select_CH" + std::to_string(k)))
      b->SetStatus(k == Channel ? Btn_On : Btn_Off);
}

}  // namespace Affi_Ryn
