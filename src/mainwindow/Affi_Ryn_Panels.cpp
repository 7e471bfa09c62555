// The replay panel's and the settings panel's state.
#include <algorithm>
#include <string>

#include "engine/Bit_Words.h"
#include "engine/Cine.h"
#include "engine/Quor_Cfg.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Main_Scr.h"
#include "platform/gui/Std_Controls.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Panel_V1.h"
#include "widgets/Nv_Sliding_Bar_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace Affi_Ryn {

namespace {

// Gives null while there is no main window, so callers test each result before use and skip a
// control they cannot reach.
template <class T = gui::Control>
T* Named(const std::string& Name) {
  return Main_Scr != nullptr ? Main_Scr->Find_As<T>(Name) : nullptr;
}

void Set_Toggle(const char* Name, bool On) {
  if (auto* b = Named<TNv_Button_V1>(Name)) b->SetStatus(On ? Btn_On : Btn_Off);
}

void Show(const char* Name, bool Visible) {
  if (gui::Control* c = Named(Name)) c->Set_Visible(Visible);
}

}  // namespace

// Gives the longest start of Text that holds at most Count characters. A Count of 0 gives an empty
// string.
std::string First_Characters(const std::string& Text, int32_t Count) {
  // Counted in characters of the UTF-8 text: a cut inside a character would
  // leave a broken one on the button.
  int32_t Seen = 0;
  for (size_t i = 0; i < Text.size(); ++i) {
    const auto b = static_cast<unsigned char>(Text[i]);
    // Bytes of the form 10xxxxxx continue a character; any other byte starts one. The cut falls
    // before the start of character Count + 1. With Count 2, the bytes 61 C3 A9 62 are cut at i =
    // 3, which keeps the two-byte character whole.
    if ((b & 0xC0) != 0x80) {
      if (Seen == Count) return Text.substr(0, i);
      ++Seen;
    }
  }
  return Text;
}

// An Ini_Mode of 0 or less also resets the choice of blocks and channels to its default. A
// positive one leaves that choice alone and redoes only the run or step group and the layout.
void Init_Pnl_Cinema(int32_t Ini_Mode) {
  auto* Setup = Named<TNv_Panel_V1>("Pnl_Cinema_Setup");
  if (Setup == nullptr) return;
  Setup->Show();
  Setup->Bring_To_Front();

  if (Ini_Mode <= 0) {
    Show("Pnl_Cinema_Blocks", true);
    if (auto* n = Named<TNv_Value_Button_V1>("Btn_Cinema_No_Block")) {
      // The maximum goes in before the value, because the button clamps its value to its limits.
      // It is at least 1, so that block 1 stays valid even with no block counted.
      n->SetBtn_Max(std::max(Q.Nb_Blocks_On_File, 1));
      n->SetBtn_Value(1);
      n->SetDisabled(true);
    }
    // With two or more blocks the default is all of them; otherwise the choice is hidden and the
    // single-block toggle is on. The channels below follow the same rule.
    const bool Several_Blocks = Q.Nb_Blocks_On_File >= 2;
    Show("Btn_Cinema_All_Blocks_Selected", Several_Blocks);
    Set_Toggle("Btn_Cinema_All_Blocks_Selected", Several_Blocks);
    Set_Toggle("Btn_Cinema_Block_Selected", !Several_Blocks);
    Show("Pnl_Cinema_Channels", true);
    if (auto* c = Named<gui::Combo_Box>("Combo_Cine_Channel")) {
      c->Set_Item_Index(0);
      c->Set_Enabled(false);
    }
    const bool Several_Channels = Q.Nb_Channels_On_File >= 2;
    Show("Btn_Cinema_All_Channels_Selected", Several_Channels);
    Set_Toggle("Btn_Cinema_All_Channels_Selected", Several_Channels);
    Set_Toggle("Btn_Cinema_Channel_Selected", !Several_Channels);
  }

  // S becomes the group of the current mode, while the other group is hidden. The layout further
  // down starts from it.
  gui::Control* S = nullptr;
  auto* Mode = Named<TNv_Button_V1>("Btn_Cinema_Mode");
  // Bit 0 set means stepping, clear means running. The button's caption names the other mode:
  // "Run" while stepping, "Step" while running.
  if (Bit_Words::Test_Bit(Q.Cine_Run_Mode, 0)) {
    Show("Pnl_Cinema_Run_Setup", false);
    S = Named("Pnl_Cinema_Step_Setup");
    if (Mode != nullptr) {
      Mode->SetStatus(Btn_Off);
      Mode->SetCaption("Run");
    }
    Set_Toggle("Btn_Cinema_Step_Unit_Time", false);
    Set_Toggle("Btn_Cinema_Step_Unit_Profile", true);
    if (auto* Bar = Named<TNv_Sliding_Bar_V1>("Sliding_Bar_Cinema_Step")) {
      Bar->SetCursor1_Txt(std::to_string(Q.No_Profile));
      Bar->SetCursor1_Position(Cine::Place_Of_Shown_Profile());
    }
  } else {
    Show("Pnl_Cinema_Step_Setup", false);
    S = Named("Pnl_Cinema_Run_Setup");
    if (Mode != nullptr) {
      Mode->SetCaption("Step");
      Mode->SetStatus(Btn_On);
    }
    const bool Real_Time = Bit_Words::Test_Bit(Q.Cine_Run_Mode, 3);
    Set_Toggle("Btn_Cinema_RealTime", Real_Time);
    Set_Toggle("Btn_Cinema_UserTime", !Real_Time);
    if (auto* v = Named<TNv_Value_Button_V1>("Btn_Cinema_UserTime_Value")) {
      // In real time the waiting time is locked but still written, so the button shows the stored
      // value.
      v->SetDisabled(Real_Time);
      v->SetBtn_Value(Q.Cine_Waiting_Time);
    }
  }
  if (S == nullptr) return;
  S->Show();
  S->Bring_To_Front();
  // X is the next free left edge and ends as the width the panel needs. With S at 10 and 200 wide,
  // the blocks go to 220; if they are 150 wide, the channels go to 380; if those are 100 wide, the
  // panel becomes 490 wide.
  int32_t X = S->Left() + S->Width() + 10;
  for (const char* Name : {"Pnl_Cinema_Blocks", "Pnl_Cinema_Channels"})
    if (gui::Control* g = Named(Name)) {
      g->Set_Left(X);
      X = g->Left() + g->Width() + 10;
    }
  // Widened for its groups, the panel would leave them out of sight beyond
  // the window's edge: it is brought back inside when it fits.
  int32_t Left = Setup->Left();
  int32_t Top = Setup->Top();
  if (const gui::Control* Window = Setup->Parent()) {
    // In a client area 1000 wide, a panel of 490 at 600 would end at 1090, so it moves to 510. One
    // wider than the window starts at 0.
    if (Left + X > Window->Client_Width()) Left = std::max(Window->Client_Width() - X, 0);
    if (Top + Setup->Height() > Window->Client_Height()) Top = std::max(Window->Client_Height() - Setup->Height(), 0);
  }
  Setup->Set_Bounds(Left, Top, X, Setup->Height());
}

// Settings 2 to 10 belong to buttons 1 to 9, so a button's number is its setting's number less
// one.
void Init_Affi_SaveRecall_Settings() {
  const int32_t No = Q.Selected_Setting.No;
  const bool Valid = No >= 2 && No <= 10;
  // Every button names its setting by the comment it holds now: one typed
  // and then cancelled, or changed by a recall, shows nowhere as it was.
  for (int32_t n = 1; n <= 9; ++n) {
    // All nine go off first, so that only the selected setting's button can be on afterwards.
    Set_Toggle(("Btn_Save_Para_" + std::to_string(n)).c_str(), false);
    if (auto* b = Named<TNv_Button_V1>("Btn_Save_Para_" + std::to_string(n)))
      b->SetCaption(std::to_string(n) + ": " +
                    First_Characters(Short_String_To_String(Q.Para_Setting[n + 1].Para_Comments), 15));
  }
  if (Valid) {
    const std::string Comment = Short_String_To_String(Q.Para_Setting[No].Para_Comments);
    Q.Selected_Setting.On_Button = No - 1;
    if (auto* b = Named<TNv_Button_V1>("Btn_Save_Para_" + std::to_string(No - 1))) b->SetStatus(Btn_On);
    // Written only when it differs: writing puts the caret back to the
    // start, under the user who is typing the comment.
    if (auto* m = Named<gui::Memo>("Memo_Pnl_Save_Para"); m != nullptr && m->Text() != Comment) m->Set_Text(Comment);
  }
  if (auto* c = Named<gui::Combo_Box>("Combo_Settings_Startup")) {
    c->Clear();
    c->Add_Item("Last QUOR state");
    for (int32_t s = 2; s <= 10; ++s)
      c->Add_Item(std::to_string(s - 1) + ": " +
                  First_Characters(Short_String_To_String(Q.Para_Setting[s].Para_Comments), 15));
    // Entry 0 stands for start-up setting 1, and settings 2 to 10 follow as entries 1 to 9. A
    // number outside 1 to 10 selects nothing.
    c->Set_Item_Index(Q.Start_Up_Setting >= 1 && Q.Start_Up_Setting <= 10 ? Q.Start_Up_Setting - 1 : -1);
  }
}

}  // namespace Affi_Ryn
