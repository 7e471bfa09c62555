// The ultrasonic-field panels' handlers (Pnl_Usf_Main, Pnl_Usf_Reduced) and
// the Tools menu's entry into the field mode.
#include <cstdint>
#include <string>

#include "datafiles/RW_Settings.h"
#include "engine/Commands.h"
#include "engine/Info.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "engine/Uti.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Handler_Words.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Panels.h"
#include "mainwindow/Us_Field.h"
#include "platform/gui/Std_Controls.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

// Ties the field mode's controls to their handlers by name; the macro takes the string and the
// method from one token, so the two cannot drift apart. A handler writes a setting to Q or calls
// Us_Field, and in most cases then posts Cmd_Restart. Depth, width and step pass through
// Set_Up_Again, which sets the slice up anew, while the two origins only refresh the buttons. The
// slice list holds each depth as text, and the click, show and remove handlers read it back from
// there to tell Us_Field which slice is meant.
void TMain_Scr::Register_Usf_Handlers() {
#define QUOR_REGISTER(Name) Register_Handler(#Name, &TMain_Scr::Name)
  QUOR_REGISTER(Btn_Mes_US_FieldChange_State);
  QUOR_REGISTER(Btn_Usf_Slice_DepthNewValue);
  QUOR_REGISTER(Btn_Usf_WidthNewValue);
  QUOR_REGISTER(Btn_Usf_StepNewValue);
  QUOR_REGISTER(Btn_Usf_XorgNewValue);
  QUOR_REGISTER(Btn_Usf_YorgNewValue);
  QUOR_REGISTER(Btn_Usf_Add_SliceChange_State);
  QUOR_REGISTER(Lbl_Usf_AddDblClick);
  QUOR_REGISTER(Btn_Usf_Measure_CancelChange_State);
  QUOR_REGISTER(List_Usf_SlicesClick);
  QUOR_REGISTER(Btn_Usf_Show_SlicesChange_State);
  QUOR_REGISTER(Btn_Usf_Show_DivChange_State);
  QUOR_REGISTER(Btn_Usf_Show_atteChange_State);
  QUOR_REGISTER(Btn_Usf_Remove_SliceChange_State);
  QUOR_REGISTER(Btn_Usf_ParametersChange_State);
  QUOR_REGISTER(Btn_Usf_SaveChange_State);
  QUOR_REGISTER(Btn_Usf_RecallChange_State);
  QUOR_REGISTER(Btn_Usf_ExitChange_State);
#undef QUOR_REGISTER
}

namespace {

using Handler_Words::Button_Off;
using Handler_Words::Post;
using Handler_Words::Post_Command;

// A sender that is not a value button counts as 0, and the callers store that 0 like any entered
// value.
double Value(gui::Control* Sender) {
  const auto* b = dynamic_cast<TNv_Value_Button_V1*>(Sender);
  return b != nullptr ? b->Value() : 0;
}

gui::List_Box* Slices(TMain_Scr& W) { return W.Find_As<gui::List_Box>("List_Usf_Slices"); }

// The depth of item i of the slice list; -1 when there is none.
int32_t Depth_Of_Item(TMain_Scr& W, int i) {
  const gui::List_Box* l = Slices(W);
  // Item_Index() of -1, nothing selected, may be passed straight in and comes back as depth -1.
  if (l == nullptr || i < 0 || i >= l->Count()) return -1;
  try {
    // stoi reads a leading whole number and ignores what follows, so "12 mm" gives 12. Text
    // without a number, or one too large for an int, throws and ends as -1.
    return std::stoi(l->Item(i));
  } catch (const std::exception&) {
    return -1;
  }
}

// A new width, step or depth sets the slice up again in the same panel.
void Set_Up_Again(TMain_Scr& W) {
  Panels::Hide_Panel(W.Find("Pnl_Usf_Main"));
  // The caller must have written its new value to Q before this. The buttons are refreshed after
  // the set-up so that they show its results, and the restart comes last.
  Us_Field::Usf_Ini_Measure();
  Affi_Ryn::Update_Button_Value();
  Post(Cmd_Restart);
}

// A name that is not found is passed over silently, so a misspelt one shows no error.
void Enable(TMain_Scr& W, const char* Name, bool On) {
  if (gui::Control* c = W.Find(Name)) c->Set_Enabled(On);
}
void Set_Shown(TMain_Scr& W, const char* Name, bool On) {
  if (gui::Control* c = W.Find(Name)) c->Set_Visible(On);
}

}  // namespace

void TMain_Scr::Btn_Mes_US_FieldChange_State(gui::Control* Sender) {
  // Closed now: the command may refuse with a message, after which nothing
  // would close it.
  Panels::Close_Current_Menu();
  Post_Command(Sender, Cmd_Us_Field);
}

void TMain_Scr::Btn_Usf_Slice_DepthNewValue(gui::Control* Sender) {
  // Stored unscaled, unlike the other values: 12.4 becomes 12.
  Q.USF_Slice_Depth = Uti::Round<int32_t>(Value(Sender));
  Set_Up_Again(*this);
}

void TMain_Scr::Btn_Usf_WidthNewValue(gui::Control* Sender) {
  // Kept in tenths: 12.5 is stored as 125.
  Q.Usf_Width = Uti::Round<int32_t>(Value(Sender) * 10);
  Set_Up_Again(*this);
}

void TMain_Scr::Btn_Usf_StepNewValue(gui::Control* Sender) {
  // Kept in hundredths, not tenths: 0.25 is stored as 25.
  Q.Usf_Step = Uti::Round<int32_t>(Value(Sender) * 100);
  Set_Up_Again(*this);
}

void TMain_Scr::Btn_Usf_XorgNewValue(gui::Control* Sender) {
  // Tenths, as for the width. Moving the origin needs neither a new set-up nor a restart here,
  // only a refresh.
  Q.Usf_Xorg = Uti::Round<int32_t>(Value(Sender) * 10);
  Affi_Ryn::Update_Button_Value();
}

void TMain_Scr::Btn_Usf_YorgNewValue(gui::Control* Sender) {
  Q.Usf_Yorg = Uti::Round<int32_t>(Value(Sender) * 10);
  Affi_Ryn::Update_Button_Value();
}

void TMain_Scr::Btn_Usf_Add_SliceChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  // -1 means that no slice was added, and the measurement then goes on without a restart.
  if (Us_Field::Usf_Add_Slice() != -1) Post(Cmd_Restart);
}

void TMain_Scr::Lbl_Usf_AddDblClick(gui::Control* /*Sender*/) { Us_Field::Usf_Add_Point(); }

void TMain_Scr::Btn_Usf_Measure_CancelChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  // The depth goes in negated, 30 as -30, whereas the Remove button passes the list's depth as it
  // is. It is read before the set-up below, so the slice meant is the one being cancelled.
  Us_Field::Usf_Remove_Slice_if_Exist(-Q.USF_Slice_Depth);
  Panels::Hide_Panel(Find("Pnl_Usf_Reduced"));
  Us_Field::Usf_Ini_Measure();
  Post(Cmd_Restart);
}

void TMain_Scr::List_Usf_SlicesClick(gui::Control* /*Sender*/) {
  const gui::List_Box* l = Slices(*this);
  const int32_t d = Depth_Of_Item(*this, l != nullptr ? l->Item_Index() : -1);
  // Covers a missing list, a click with nothing selected and an item that holds no number.
  if (d < 0) return;
  Us_Field::Usf_Select_Slice(d);
  Affi_Ryn::Update_Button_Value();
  Post(Cmd_Restart);
}

void TMain_Scr::Btn_Usf_Show_SlicesChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  if (gui::List_Box* l = Slices(*this); l != nullptr && l->Count() > 0) {
    // With nothing selected the first item is taken, so a filled list has a selection before the
    // mode changes. An empty list skips this block, yet mode 2 is still set.
    if (l->Item_Index() < 0) l->Set_Item_Index(0);
    Us_Field::Usf_Select_Slice(Depth_Of_Item(*this, l->Item_Index()));
  }
  Q.Usf_Mode = 2;
  Post(Cmd_Restart);
}

void TMain_Scr::Btn_Usf_Show_DivChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  Q.Usf_Mode = 3;
  Post(Cmd_Restart);
}

void TMain_Scr::Btn_Usf_Show_atteChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  Q.Usf_Mode = 4;
  Post(Cmd_Restart);
}

void TMain_Scr::Btn_Usf_Remove_SliceChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  gui::List_Box* l = Slices(*this);
  if (l == nullptr || l->Item_Index() < 0) return;
  // Read before the removal, since the item's index may mean another slice afterwards.
  const int32_t d = Depth_Of_Item(*this, l->Item_Index());
  // Neither -1, an unreadable item, nor depth 0 is removed.
  if (d > 0) Us_Field::Usf_Remove_Slice_if_Exist(d);
  // The deepest slice left is shown, whether or not one was removed.
  l->Set_Item_Index(l->Count() - 1);
  // Count() is read again after the removal. With three slices left, item 2 is selected and its
  // depth shown; with none, the index has become -1 and the mode returns to 0.
  if (l->Count() == 0)
    Q.Usf_Mode = 0;
  else
    Us_Field::Usf_Select_Slice(Depth_Of_Item(*this, l->Count() - 1));
  Post(Cmd_Restart);
}

void TMain_Scr::Btn_Usf_ParametersChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  Btn_General_ParametersChange_State(Sender);
}

void TMain_Scr::Btn_Usf_SaveChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  Panels::Hide_Panel(Find("Pnl_Usf_Main"));
  Set_Shown(*this, "Btn_Pnl_GetFile_Accept", false);
  Q.Read_Only_Settings = false;
  // Saved only when the field file was written.
  if (RW_Settings::Store_Measure_Settings()) Q.Usf_Saved_Done = true;
  Post(Cmd_Restart);
}

void TMain_Scr::Btn_Usf_RecallChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  // The question is put only when there are slices and they are unsaved; answer 2 keeps them and
  // leaves the panel open.
  if (!Q.Usf_Saved_Done && !Us_Field::Slice_Depths().empty() &&
      Info::Show_Info("WARNING", "The current data has not been saved", "Would you like to replace it?", "No", "Yes",
                      Info::TOn_Escape::Cancel) == 2)
    return;
  Panels::Hide_Panel(Find("Pnl_Usf_Main"));
  Set_Shown(*this, "Btn_Pnl_GetFile_Accept", false);
  Q.Read_Only_Settings = false;
  // A field file has no profiles to preview; the user's choice comes back.
  const bool preview = Q.GetFile_Preview;
  Enable(*this, "Btn_GetFile_preview", false);
  Q.GetFile_Preview = false;
  RW_Settings::Select_File_To_Read();
  // The preview is off just for the call above. Code added in between must not return early, or
  // the user's choice would be lost and the button left disabled.
  Q.GetFile_Preview = preview;
  Enable(*this, "Btn_GetFile_preview", true);
}

void TMain_Scr::Btn_Usf_ExitChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  // A non-zero result stays in the field mode: the saved state is not recalled and nothing
  // restarts.
  if (Us_Field::Usf_Exit() != 0) return;
  // Recalled before the restart is posted, so that the restart finds the earlier settings in Q.
  Parameter::Recall_Saved_Ryn_State();
  Post(Cmd_Restart);
}
