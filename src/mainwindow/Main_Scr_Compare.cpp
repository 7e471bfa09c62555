// The comparison screen's handlers and the get-file panel's comparison
// selection.
#include <algorithm>
#include <string>
#include <vector>

#include "datafiles/Compare.h"
#include "datafiles/File_Browse.h"
#include "engine/Data_File_Services.h"
#include "engine/Info.h"
#include "engine/Quor_Data.h"
#include "engine/Uti_Profile.h"
#include "mainwindow/Handler_Words.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Std_Controls.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Value_Button_V2.h"
#include "widgets/Ryn_Plot.h"

void TMain_Scr::Register_Compare_Handlers() {
  Register_Handler("Btn_CompPro_GetChange_State", &TMain_Scr::Btn_CompPro_GetChange_State);
  Register_Handler("Btn_CompPro_NewChange_State", &TMain_Scr::Btn_CompPro_NewChange_State);
  Register_Handler("Btn_CompIQ_NewChange_State", &TMain_Scr::Btn_CompIQ_NewChange_State);
  Register_Handler("Btn_CompPro_AddChange_State", &TMain_Scr::Btn_CompPro_AddChange_State);
  Register_Handler("Btn_CompPro_SaveChange_State", &TMain_Scr::Btn_CompPro_SaveChange_State);
  Register_Handler("Btn_CompPro_ExitChange_State", &TMain_Scr::Btn_CompPro_ExitChange_State);
  Register_Handler("CompPro_Edit_Curve", &TMain_Scr::CompPro_Edit_Curve);
  Register_Handler("Btn_CompPro_Edit_AcceptChange_State", &TMain_Scr::Btn_CompPro_Edit_AcceptChange_State);
  Register_Handler("Btn_CompPro_Edit_RemoveChange_State", &TMain_Scr::Btn_CompPro_Edit_RemoveChange_State);
  Register_Handler("Combo_CompPro_ChannelChange", &TMain_Scr::Combo_CompPro_ChannelChange);
  Register_Handler("Btn_CompIQ_On_GatesChange_State", &TMain_Scr::Btn_CompIQ_On_GatesChange_State);
  Register_Handler("Btn_CompIQ_On_PrfChange_State", &TMain_Scr::Btn_CompIQ_On_PrfChange_State);
  Register_Handler("Btn_CompIQ_Get_IChange_State", &TMain_Scr::Btn_CompIQ_Get_IChange_State);
  Register_Handler("Btn_CompIQ_Get_QChange_State", &TMain_Scr::Btn_CompIQ_Get_QChange_State);
}

namespace {

using Handler_Words::Button_Off;

// A name that finds no control is skipped.
void Show(TMain_Scr& W, const char* Name, bool Visible) {
  if (gui::Control* c = W.Find(Name)) c->Set_Visible(Visible);
}

// The screen as it opens: nothing drawn, nothing to add to or save.
void Opening_State(TMain_Scr& W) {
  for (const char* Name : {"Pnl_CompPro_Legende", "Btn_CompPro_Add", "Btn_CompPro_Save"}) Show(W, Name, false);
  if (Q.CompPro_Plot != nullptr) Q.CompPro_Plot->Hide();
}

// Undoes only the button part of Opening_State. The legend panel and the plot are not touched
// here; both callers run Compare::Show_Comp_Curves next.
void Curves_Shown(TMain_Scr& W) {
  Show(W, "Btn_CompPro_Add", true);
  Show(W, "Btn_CompPro_Save", true);
}

// A source file is chosen with its preview, whatever the user's choice of
// preview, which is given back afterwards.
class TForced_Preview {
 public:
  explicit TForced_Preview(TMain_Scr& W)
      : FButton(W.Find_As<TNv_Button_V1>("Btn_GetFile_preview")), FPreview(Q.GetFile_Preview) {
    // The initialiser list has already copied the user's choice into FPreview, so overwriting the
    // global here loses nothing.
    Q.GetFile_Preview = true;
    // While the object lives the user cannot switch the preview off again.
    if (FButton != nullptr) FButton->Set_Enabled(false);
  }
  // Runs on each way out of the owner's scope, so the handlers need no restoring code of their
  // own.
  ~TForced_Preview() {
    Q.GetFile_Preview = FPreview;
    if (FButton != nullptr) FButton->Set_Enabled(true);
  }
  // A copy would write the saved choice back a second time, at the end of its own life.
  TForced_Preview(const TForced_Preview&) = delete;
  TForced_Preview& operator=(const TForced_Preview&) = delete;

 private:
  // Borrowed from the window and null when the button is not found.
  TNv_Button_V1* FButton;
  bool FPreview;
};

// Source files are chosen until a curve is added (true) or the choice is
// cancelled; a file whose curve is refused gives the slots back. Fresh: the
// slots are freed once a file is chosen (a new comparison).
bool Choose_Source(bool Fresh) {
  // One backup serves the whole loop, so it must survive being restored: a refused file followed
  // by a cancel restores it twice.
  Compare::Save_Slots();
  for (;;) {
    Q.Read_Only_Settings = false;
    // A pending quit counts as a cancel even when a file was chosen; otherwise a refused curve
    // would open the chooser again while the program is closing.
    if (Data_File_Services().Select_File_To_Read() != 1 || Is_Quit_Command(Q.Execution_Code)) {
      Compare::Restore_Slots();
      return false;
    }
    if (Fresh) Compare::Clear_CompPro();
    // Zero means the curve was added. With three curves shown and Fresh set, a refused file goes
    // from 3 slots to 0 and back to 3 before the chooser reopens.
    if (Compare::Add_Curve() == 0) return true;
    Compare::Restore_Slots();
  }
}

void New_Comparison(TMain_Scr& W, gui::Control* Sender, bool IQ) {
  Button_Off(Sender);
  const TForced_Preview Preview(W);
  // Cleared holds masks. The IQ variant also drops Mode_Old_IQ, which the plain one leaves as it
  // was.
  const int32_t Cleared = IQ ? (Compare::Mode_IQ | Compare::Mode_Old_IQ | Compare::Mode_Source)
                             : (Compare::Mode_IQ | Compare::Mode_Source);
  // Clearing comes before setting, so bits outside Cleared keep the user's earlier choices.
  Q.CompPro_Mode = (Q.CompPro_Mode & ~Cleared) | Compare::Mode_Source | (IQ ? Compare::Mode_IQ : 0);
  if (Choose_Source(true)) Curves_Shown(W);
  // Runs after a cancel too, and then draws the slots that Choose_Source put back.
  Compare::Show_Comp_Curves();
  Q.Exit_Panel = 0;
}

// Bit is a mask, not a bit number. The preview is refreshed at once because the mode changes what
// it has to show.
void Set_Mode_Bit(int32_t Bit, bool On) {
  Q.CompPro_Mode = On ? (Q.CompPro_Mode | Bit) : (Q.CompPro_Mode & ~Bit);
  File_Browse::Update_Preview_Display();
}

}  // namespace

void TMain_Scr::Btn_CompPro_GetChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  // A comparison file is wanted here, not a source file; New and Add set this same bit.
  Q.CompPro_Mode &= ~Compare::Mode_Source;
  Q.Read_Only_Settings = false;
  // The chooser's identification of a comparison file already loads it.
  Compare::Save_Slots();
  // The backup has to precede this call, since the chooser itself fills the slots. Any result but
  // 1 brings the earlier curves back.
  if (Data_File_Services().Select_File_To_Read() == 1) {
    Curves_Shown(*this);
    Compare::Show_Comp_Curves();
  } else {
    Compare::Restore_Slots();
  }
  Q.Exit_Panel = 0;
}

void TMain_Scr::Btn_CompPro_NewChange_State(gui::Control* Sender) { New_Comparison(*this, Sender, false); }

void TMain_Scr::Btn_CompIQ_NewChange_State(gui::Control* Sender) { New_Comparison(*this, Sender, true); }

void TMain_Scr::Btn_CompPro_AddChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  if (Compare::Used_Slot_Count() >= Nb_CompPro_Curves) {
    // The text spells the limit out, so it must follow a change of Nb_CompPro_Curves.
    Info::Show_Info("WARNING", "Ten curves are already shown", "", "", "Continue");
    Q.Exit_Panel = 0;
    return;
  }
  // Created after the limit test, so a refused Add never touches the preview setting.
  const TForced_Preview Preview(*this);
  Q.CompPro_Mode |= Compare::Mode_Source;
  // The result is not needed: the slots hold either the added curve or what they held before.
  Choose_Source(false);
  Compare::Show_Comp_Curves();
  Q.Exit_Panel = 0;
}

void TMain_Scr::Btn_CompPro_SaveChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  Compare::Store_Compare();
  Compare::Show_Comp_Curves();
  Q.Exit_Panel = 0;
}

void TMain_Scr::Btn_CompPro_ExitChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  Q.Exit_Panel = 1;
}

void TMain_Scr::CompPro_Edit_Curve(gui::Control* Sender) {
  auto* b = dynamic_cast<TNv_Button_V1*>(Sender);
  if (b == nullptr) return;
  b->SetStatus(Btn_On);
  const int32_t Slot = b->Tag();
  // The button's tag is its slot number, counted from 1. The range is tested before the slot is
  // read, so a tag of 0 never becomes an index.
  if (Slot < 1 || Slot > Nb_CompPro_Curves || !Compare::Used(Compare::CompPro[Slot])) return;
  Compare::No_Curve_Edditing = Slot;
  auto* Edit = Find_As<gui::Edit>("Edit_CompPro_Legende");
  if (Edit != nullptr) Edit->Set_Text(b->Caption());
  // Waits for the panel to close. Accept gives 1 and Remove gives 2; another result leaves the
  // curve as it was.
  const int32_t r = Panels::Open_Panel(Find("Pnl_CompPro_Edit_Legende"));
  if (r == 1 && Edit != nullptr) Compare::Set_Legende(Compare::CompPro[Slot], Edit->Text());
  // The other slots keep their numbers: removing slot 2 of three leaves 1 and 3 in use.
  if (r == 2) Compare::CompPro[Slot] = Compare::Free_Slot();
  if (Compare::Used_Slot_Count() == 0)
    Opening_State(*this);
  else
    Compare::Show_Comp_Curves();
  // Accept or Remove left its code here, and the same global closes the comparison screen.
  Q.Exit_Panel = 0;
}

void TMain_Scr::Btn_CompPro_Edit_AcceptChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  Q.Exit_Panel = 1;
}

void TMain_Scr::Btn_CompPro_Edit_RemoveChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  Q.Exit_Panel = 2;
}

void TMain_Scr::Combo_CompPro_ChannelChange(gui::Control* /*Sender*/) {
  auto* Channels = Find_As<gui::Combo_Box>("Combo_CompPro_Channel");
  if (Channels == nullptr) return;
  int32_t Channel = 0;
  // Digits are gathered from the text: "12" gives 1, then 1 * 10 + 2 = 12, and no digit gives 0.
  // The limit is tested before each digit, so the result stays at or below 9999.
  for (char c : Channels->Text())
    if (c >= '0' && c <= '9' && Channel < 1000) Channel = Channel * 10 + (c - '0');
  if (Uti::Point_To_Channel(1, Channel) != 0) Q.Ptr_Mem_Pro = Q.Ptr_Mem_Pro_Base;
  const int32_t Count = Compare::Channel_Profile_Count(1, Channel);
  // A channel without profiles still gets a maximum of 1, which keeps the buttons' range from
  // being empty.
  for (const char* Name : {"Btn_CompPro_From_Profile", "Btn_CompPro_To_Profile"})
    if (auto* v = Find_As<TNv_Value_Button_V1>(Name)) v->SetBtn_Max(std::max(Count, 1));
  auto* Kinds = Find_As<gui::Combo_Box>("Combo_CompPro_Curve");
  if (Kinds == nullptr) return;
  Kinds->Clear();
  // An unknown type adds an empty line instead of being skipped, so a line's index still matches
  // its place in Sub_Block_Types.
  for (int32_t t : Compare::Sub_Block_Types(1, Channel))
    Kinds->Add_Item(t >= 0 && t < Nb_Data_Types ? Q.Measured_Data_Txt[t] : std::string());
  Kinds->Set_Item_Index(Kinds->Count() > 0 ? 0 : -1);
}

void TMain_Scr::Btn_CompIQ_On_GatesChange_State(gui::Control* /*Sender*/) {
  Set_Mode_Bit(Compare::Mode_Over_Emissions, false);
}
void TMain_Scr::Btn_CompIQ_On_PrfChange_State(gui::Control* /*Sender*/) {
  Set_Mode_Bit(Compare::Mode_Over_Emissions, true);
}
void TMain_Scr::Btn_CompIQ_Get_IChange_State(gui::Control* /*Sender*/) { Set_Mode_Bit(Compare::Mode_Take_Q, false); }
void TMain_Scr::Btn_CompIQ_Get_QChange_State(gui::Control* /*Sender*/) { Set_Mode_Bit(Compare::Mode_Take_Q, true); }
