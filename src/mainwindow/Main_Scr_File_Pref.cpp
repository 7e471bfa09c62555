// The File menu's and the Preferences menu's handlers of the main window: the
// comparison entry, the options panel and the record-options panel with its
// colour and directory choices.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Bit_Words.h"
#include "engine/Commands.h"
#include "engine/Info.h"
#include "engine/Quor_Cfg.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Directory_Field.h"
#include "mainwindow/Handler_Words.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Binary_File.h"
#include "platform/os/Paths.h"
#include "widgets/Nv_Browse_V1.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

// Binds each event name to the method that answers it. The names are plain strings, so the
// compiler can't check them against the methods: a method renamed here keeps its old key until the
// string is changed too. Their exact spelling counts, including the capital L in the two names
// that end in CLick.
void TMain_Scr::Register_File_Pref_Handlers() {
  Register_Handler("Btn_CompProChange_State", &TMain_Scr::Btn_CompProChange_State);
  Register_Handler("Btn_OptionsChange_State", &TMain_Scr::Btn_OptionsChange_State);
  Register_Handler("Btn_Record_OptionsChange_State", &TMain_Scr::Btn_Record_OptionsChange_State);
  Register_Handler("Btn_BackgroundColorChange_State", &TMain_Scr::Btn_BackgroundColorChange_State);
  Register_Handler("Btn_AxeColorChange_State", &TMain_Scr::Btn_AxeColorChange_State);
  Register_Handler("Btn_TextColorChange_State", &TMain_Scr::Btn_TextColorChange_State);
  Register_Handler("Combo_CurveColorChange", &TMain_Scr::Combo_CurveColorChange);
  Register_Handler("Btn_CurveColorChange_State", &TMain_Scr::Btn_CurveColorChange_State);
  Register_Handler("Btn_Never_Warn_RemoveChange_State", &TMain_Scr::Btn_Never_Warn_RemoveChange_State);
  Register_Handler("Btn_Show_Flt_PRF_PnlChange_State", &TMain_Scr::Btn_Show_Flt_PRF_PnlChange_State);
  Register_Handler("Btn_Show_Fast_Access_Para_PnlChange_State",
                   &TMain_Scr::Btn_Show_Fast_Access_Para_PnlChange_State);
  Register_Handler("Btn_RynE_Interog_PeriodeNewValue", &TMain_Scr::Btn_RynE_Interog_PeriodeNewValue);
  Register_Handler("Btn_Adapt_PRF_StepNewValue", &TMain_Scr::Btn_Adapt_PRF_StepNewValue);
  Register_Handler("Btn_Freq_Emi_IncrNewValue", &TMain_Scr::Btn_Freq_Emi_IncrNewValue);
  Register_Handler("Btn_Pnl_Options_Pref_AcceptChange_State", &TMain_Scr::Btn_Pnl_Options_Pref_AcceptChange_State);
  Register_Handler("Btn_Browse_Working_DirCLick", &TMain_Scr::Btn_Browse_Working_DirCLick);
  Register_Handler("Btn_Browse_Usf_DirCLick", &TMain_Scr::Btn_Browse_Usf_DirCLick);
  Register_Handler("Btn_Record_Pref_PreRecordNewValue", &TMain_Scr::Btn_Record_Pref_PreRecordNewValue);
  Register_Handler("Btn_Memory_SizeNewValue", &TMain_Scr::Btn_Memory_SizeNewValue);
  Register_Handler("Btn_Same_Default_DirChange_State", &TMain_Scr::Btn_Same_Default_DirChange_State);
  Register_Handler("Btn_Pnl_Options_Rec_AcceptChange_State", &TMain_Scr::Btn_Pnl_Options_Rec_AcceptChange_State);
}

namespace {

using Handler_Words::Button_Off;
using Handler_Words::Button_On;

// Display_Info_Byte
constexpr int No_Remove_Warning_Bit = 0;
// These are bit positions, not masks: position 1 is the bit of value 2.
constexpr int Flt_PRF_Panel_Bit = 1;
// The same bit that Extender_Switch in Main_Scr_Manual.cpp sets through the mask 1 << 2, so the
// two constants must change together.
constexpr int Fast_Access_Bit = 2;

// Redraws the controls from Q. Handlers call it after they have stored their value, since a
// refresh made earlier would show the old one.
void Refresh() { Affi_Ryn::Update_Button_Value(); }

// A sender that is null or no value button reads as 0, and callers that need a higher minimum
// apply their own floor to the result.
int32_t Value_Of(gui::Control* Sender) {
  const auto* b = dynamic_cast<const TNv_Value_Button_V1*>(Sender);
  return b != nullptr ? b->IntValue() : 0;
}

// Writes the button's state both ways, so releasing the button clears the bit, while the other
// flags in Display_Info_Byte are carried over.
void Set_Display_Bit(int Bit, gui::Control* Sender) {
  Q.Display_Info_Byte = Bit_Words::Put_Bit(Q.Display_Info_Byte, Bit, Button_On(Sender));
}

// The colour dialog opens on the colour it showed last, as the program's one
// colour dialog does.
gui::TColor Dialog_Colour = gui::clBlack;

// The colour dialog over the panel holding the pointer; true and Colour set
// when the user confirmed.
bool Choose_Colour(gui::Control* Sender, int32_t& Colour) {
  // The button is released here for the callers, before the dialog opens, so it doesn't stay down
  // when the user cancels.
  Button_Off(Sender);
  // The panel that held the pointer is remembered, because the dialog lies outside it and couldn't
  // be reached with the pointer confined.
  gui::Control* Held = Panels::Release_For_Chooser();
  // The dialog works on a copy: a cancelled choice changes neither the remembered colour nor the
  // caller's.
  gui::TColor c = Dialog_Colour;
  const bool Chosen = gui::Choose_Color(c);
  if (Chosen) {
    Dialog_Colour = c;
    Colour = static_cast<int32_t>(c);
  }
  // Runs after a cancel as well as after a choice; a return placed before it would leave the
  // pointer free while the panel is still open.
  Panels::Confine_After_Chooser(Held);
  return Chosen;
}

// The curve Combo_CurveColor chooses (1-10), 0 when none is chosen.
int32_t Chosen_Curve(TMain_Scr& W) {
  // The list counts from 0 and the curves from 1: index 0 gives curve 1, index 9 gives curve 10.
  // An index of -1 (nothing selected) and a missing combo box both give 0, which callers treat as
  // no curve.
  const auto* c = W.Find_As<gui::Combo_Box>("Combo_CurveColor");
  if (c == nullptr) return 0;
  const int i = c->Item_Index();
  return i >= 0 && i < 10 ? i + 1 : 0;
}

void Show_Curve_Colour(TMain_Scr& W, int32_t Curve) {
  // Guards the index into Color_Channel, and lets callers pass the 0 of Chosen_Curve without
  // testing it first.
  if (Curve < 1 || Curve > 10) return;
  if (auto* b = W.Find_As<TNv_Button_V1>("Btn_CurveColor")) {
    b->SetColor_Button_Off(static_cast<gui::TColor>(Q.Color_Channel[Curve]));
    b->Invalidate();
  }
}

// The directory chooser of a record-options browse button, opened on
// Directory with its file list hidden; a choice that fits the stored field
// becomes Directory and is shown in Edit_Name.
void Choose_Directory(TMain_Scr& W, gui::Control* Sender, std::string& Directory, const char* Edit_Name) {
  // Released before the type check, so the button comes up even when the sender turns out not to
  // be a browse button.
  Button_Off(Sender);
  auto* b = dynamic_cast<TNv_Browse_V1*>(Sender);
  if (b == nullptr) return;
  gui::Control* Held = Panels::Release_For_Chooser();
  // Everything the chooser starts from is set before it opens, and the file name is emptied
  // because only a directory is wanted.
  b->SetSelected_Directory(Directory);
  b->SetSelected_File("");
  b->SetShowFilesList(false);
  b->Open_Fiche_Browse();
  Panels::Confine_After_Chooser(Held);
  // Canceled is tested first, so that a cancelled chooser doesn't bring up the warning about a
  // directory that doesn't fit.
  if (!b->Canceled() && Directory_Field::Fits_Or_Warn(b->Selected_Directory())) {
    // Directory refers to the field of Q itself, so this assignment is what stores the choice; the
    // edit field only mirrors it.
    Directory = b->Selected_Directory();
    if (auto* e = W.Find_As<gui::Edit>(Edit_Name)) e->Set_Text(Directory);
  }
  Refresh();
}

}  // namespace

// ---- File menu -----------------------------------------------------------------------------

void TMain_Scr::Btn_CompProChange_State(gui::Control* Sender) {
  // The comparison isn't run from inside the click: the handler only posts the command.
  Handler_Words::Post_Command(Sender, Cmd_Compare);
}

// ---- Preferences menu ----------------------------------------------------------------------

void TMain_Scr::Btn_OptionsChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  // Index 0 is curve 1, so the combo box and the colour button are set to the same curve before
  // the panel shows.
  if (auto* c = Find_As<gui::Combo_Box>("Combo_CurveColor")) c->Set_Item_Index(0);
  Show_Curve_Colour(*this, 1);
  Panels::Open_Panel(Find("Pnl_Options_Preferences"));
  // Posted without a look at how the panel was left.
  Post_Restart_Command();
}

void TMain_Scr::Btn_Record_OptionsChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  // Shown as stored: on Linux the case names another directory.
  if (auto* e = Find_As<gui::Edit>("Edit_Working_Dir")) e->Set_Text(Q.Last_Used_Directory);
  // Both fields are filled before the panel opens. The working directory field matters most, as
  // the accept handler reads its text back.
  if (auto* e = Find_As<gui::Edit>("Edit_Usf_Directory")) e->Set_Text(Q.Usf_Directory);
  Panels::Open_Panel(Find("Pnl_Record_Options"));
  Post_Restart_Command();
}

// ---- Options panel -------------------------------------------------------------------------

void TMain_Scr::Btn_BackgroundColorChange_State(gui::Control* Sender) {
  // The result isn't needed: a cancelled dialog leaves the colour in Q as it was, and the refresh
  // is harmless then.
  Choose_Colour(Sender, Q.Profil_Plot_Color_Ground);
  Refresh();
}

void TMain_Scr::Btn_AxeColorChange_State(gui::Control* Sender) {
  Choose_Colour(Sender, Q.Profil_Plot_Color_Axe);
  Refresh();
}

void TMain_Scr::Btn_TextColorChange_State(gui::Control* Sender) {
  Choose_Colour(Sender, Q.Profil_Plot_Color_Text);
  Refresh();
}

void TMain_Scr::Combo_CurveColorChange(gui::Control* /*Sender*/) { Show_Curve_Colour(*this, Chosen_Curve(*this)); }

void TMain_Scr::Btn_CurveColorChange_State(gui::Control* Sender) {
  const int32_t Curve = Chosen_Curve(*this);
  // With no curve chosen Choose_Colour isn't reached, so the button has to be released here.
  if (Curve == 0) {
    Button_Off(Sender);
    return;
  }
  // The colour goes straight into the curve's entry of Color_Channel, and the button is repainted
  // only after a confirmed choice.
  if (Choose_Colour(Sender, Q.Color_Channel[Curve])) Show_Curve_Colour(*this, Curve);
  Refresh();
}

void TMain_Scr::Btn_Never_Warn_RemoveChange_State(gui::Control* Sender) {
  Set_Display_Bit(No_Remove_Warning_Bit, Sender);
}

void TMain_Scr::Btn_Show_Flt_PRF_PnlChange_State(gui::Control* Sender) {
  Set_Display_Bit(Flt_PRF_Panel_Bit, Sender);
  Refresh();
}

void TMain_Scr::Btn_Show_Fast_Access_Para_PnlChange_State(gui::Control* Sender) {
  Set_Display_Bit(Fast_Access_Bit, Sender);
  Refresh();
}

void TMain_Scr::Btn_RynE_Interog_PeriodeNewValue(gui::Control* Sender) {
  Q.Interog_Periode_ms = Value_Of(Sender);
  Refresh();
}

void TMain_Scr::Btn_Adapt_PRF_StepNewValue(gui::Control* Sender) {
  // A step of the PRF period in us: below 1 the arrows would not move it.
  Q.Adapt_PRF_Step = std::max(1, Value_Of(Sender));
}

void TMain_Scr::Btn_Freq_Emi_IncrNewValue(gui::Control* Sender) { Q.Freq_Emi_Incr = Value_Of(Sender); }

// The options are already in Q, since each handler of this panel stores its value at once.
// Accepting therefore has nothing to copy and only sets the exit code.
void TMain_Scr::Btn_Pnl_Options_Pref_AcceptChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  Q.Exit_Panel = 1;
}

// ---- Record-options panel ------------------------------------------------------------------

void TMain_Scr::Btn_Browse_Working_DirCLick(gui::Control* Sender) {
  // A copy is taken because Choose_Directory writes through a reference to this very field;
  // comparing afterwards tells whether a new directory was stored, and only then is the second
  // edit field updated.
  const std::string Before = Q.Last_Used_Directory;
  Choose_Directory(*this, Sender, Q.Last_Used_Directory, "Edit_Working_Dir");
  if (Q.Last_Used_Directory != Before)
    if (auto* e = Find_As<gui::Edit>("Edit_Working_Dir_2")) e->Set_Text(Q.Last_Used_Directory);
}

void TMain_Scr::Btn_Browse_Usf_DirCLick(gui::Control* Sender) {
  Choose_Directory(*this, Sender, Q.Usf_Directory, "Edit_Usf_Directory");
}

void TMain_Scr::Btn_Record_Pref_PreRecordNewValue(gui::Control* Sender) {
  // A negative entry is stored as 0.
  Q.Pre_Recorded_Nb_Profiles = std::max(0, Value_Of(Sender));
  Refresh();
}

void TMain_Scr::Btn_Memory_SizeNewValue(gui::Control* Sender) {
  // A block holds at least one profile.
  Q.Nb_Profiles_Max_In_Block = std::max(1, Value_Of(Sender));
  Refresh();
}

void TMain_Scr::Btn_Same_Default_DirChange_State(gui::Control* Sender) { Q.Same_Default_Dir = Button_On(Sender); }

void TMain_Scr::Btn_Pnl_Options_Rec_AcceptChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  const auto* Edit = Find_As<gui::Edit>("Edit_Working_Dir");
  // The user may have typed the path by hand, which no other handler here stores, so the edit
  // field is the source. Without that field the stored directory is checked again instead.
  const std::string Typed = Edit != nullptr ? Edit->Text() : Q.Last_Used_Directory;
  // Refused before it is taken: the stored directory stays the old one.
  if (!Directory_Field::Fits_Or_Warn(Typed)) {
    // 0 keeps the panel open for a correction, while 1 closes it.
    Q.Exit_Panel = 0;
    return;
  }
  Q.Last_Used_Directory = Typed;
  // The test is made on the directory that Directory_Or_Home returns, while Q keeps the text as
  // typed.
  if (!os::Directory_Exists(os::Directory_Or_Home(Q.Last_Used_Directory))) {
    // Only the answer 1, the Yes button, goes on to create the directory; No and Escape both take
    // the branch below.
    if (Info::Show_Info("Warning", "The selected directory does not exists", "Do you want to create it?", "No", "Yes",
                        Info::TOn_Escape::Cancel) != 1) {
      // The panel closes; the stored settings keep their own directories.
      Q.Exit_Panel = 1;
      return;
    }
    if (!os::Create_Directory(Q.Last_Used_Directory)) {
      Info::Show_Info("Error", "Unable to create the new directory", "", "", "Continue");
      Q.Exit_Panel = 0;
      return;
    }
    Info::Show_Info("", "The selected directory has been created", "", "", "Continue");
  }
  // Reached only when the directory was found or has just been created, so the parameter settings
  // aren't given a path the user declined to create. The length was checked by Fits_Or_Warn above,
  // before the copy into the short strings.
  if (Q.Same_Default_Dir)
    for (TPara_Setting& s : Q.Quor_Cfg.All_Para_Fct) String_To_Short_String(Q.Last_Used_Directory, s.Last_Used_Directory);
  Q.Exit_Panel = 1;
}
