// The recorder bar's and the File menu's file-entry handlers of the main window.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/RW_Settings.h"
#include "engine/Bit_Words.h"
#include "engine/Commands.h"
#include "engine/Quor_Data.h"
#include "engine/Run_Applic_Curves.h"
#include "engine/Ryn_Init_Restart.h"
#include "engine/Uti_Profile.h"
#include "mainwindow/Handler_Words.h"
#include "mainwindow/Main_Scr.h"
#include "platform/gui/Std_Controls.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Sliding_Bar_V1.h"

void TMain_Scr::Register_Recorder_Handlers() {
  Register_Handler("Btn_Recorder_PauseChange_State", &TMain_Scr::Btn_Recorder_PauseChange_State);
  Register_Handler("Btn_Recorder_RecordChange_State", &TMain_Scr::Btn_Recorder_RecordChange_State);
  Register_Handler("Btn_Recorder_StoreChange_State", &TMain_Scr::Btn_Recorder_StoreChange_State);
  Register_Handler("Btn_Recorder_ClearAllChange_State", &TMain_Scr::Btn_Recorder_ClearAllChange_State);
  Register_Handler("Btn_Recorder_RemoveBlockChange_State", &TMain_Scr::Btn_Recorder_RemoveBlockChange_State);
  Register_Handler("Btn_Recorder_History_Unit_proChange_State",
                   &TMain_Scr::Btn_Recorder_History_Unit_proChange_State);
  Register_Handler("Btn_Recorder_History_Unit_secChange_State",
                   &TMain_Scr::Btn_Recorder_History_Unit_secChange_State);
  Register_Handler("Slide_Bar_Pnl_Recorder_Cursor1_Movement", &TMain_Scr::Slide_Bar_Pnl_Recorder_Cursor1_Movement);
  Register_Handler("Slide_Bar_Pnl_Recorder_Cursor2_Movement", &TMain_Scr::Slide_Bar_Pnl_Recorder_Cursor2_Movement);
  Register_Handler("Combo_Mpx_Show_ChannelChange", &TMain_Scr::Combo_Mpx_Show_ChannelChange);
  Register_Handler("Combo_Show_BlockChange", &TMain_Scr::Combo_Show_BlockChange);
  Register_Handler("Btn_Get_FileChange_State", &TMain_Scr::Btn_Get_FileChange_State);
  Register_Handler("Btn_Store_AsChange_State", &TMain_Scr::Btn_Store_AsChange_State);
  Register_Handler("Btn_Update_FilesChange_State", &TMain_Scr::Btn_Update_FilesChange_State);
  Register_Handler("Btn_Extract_From_File_DataChange_State", &TMain_Scr::Btn_Extract_From_File_DataChange_State);
  Register_Handler("Btn_Extract_From_File_TBPChange_State", &TMain_Scr::Btn_Extract_From_File_TBPChange_State);
}

namespace {

// Extract_Flt_Flag: the next extraction writes the time stamps between
// profiles (the dispatcher clears it once it has run).
constexpr int Extract_Time_Stamps_Bit = 4;

// Per mille of the bar kept between the two cursors.
constexpr int32_t Cursor_Gap = 20;

using Handler_Words::Post_Command;

TNv_Sliding_Bar_V1* Recorder_Bar(TMain_Scr& W) { return W.Find_As<TNv_Sliding_Bar_V1>("Slide_Bar_Pnl_Recorder"); }

bool Shown_Block_Valid() {
  return Q.No_Block >= 1 && Q.No_Block <= Nb_Blocks_Max && Q.Block_Info[Q.No_Block].Start_Address != nullptr;
}

// The paused profile loop shows the profile at Ptr_Mem_Pro once.
void Show_Current_Profile() { Q.Pause = Q.No_Profile > 0 ? Q.No_Profile : -1; }

// Every channel's profile of the instant of First (a simultaneous
// acquisition records one per channel in use with the same stamp), each with
// its channel's set-up. The walk is bounded by the channels in use and ends
// at the block's last record.
void Draw_Instant(uint8_t* First) {
  const int32_t used = std::clamp(Q.Mpx_Nb_Used_Channels, 1, Nb_Channels);
  for (uint8_t* r : RW_Settings::Records_Of_Instant(Q.No_Block, First, used)) {
    const int32_t c = Uti::Get_Mpx_No_Channel_In_Profile(r);
    if (c < 1 || c > Nb_Channels) break;
    Q.Current_Channel = c;
    Ryn_Init::Mpx_Quor_Update(4);
    Run_Applic::Fill_Quor_Curve(r);
  }
}

// A cursor dragged: the cursors stay Cursor_Gap apart, the profiles outside
// them are marked, and the profile under the moved cursor is shown.
void Move_Cursor(TMain_Scr& W, int32_t Cursor) {
  TNv_Sliding_Bar_V1* bar = Recorder_Bar(W);
  if (bar == nullptr) return;
  const int32_t c1 = bar->Cursor1_Position();
  const int32_t c2 = bar->Cursor2_Position();
  if (Cursor == 1 && c2 < c1 + Cursor_Gap) bar->SetCursor1_Position(c2 - Cursor_Gap);
  if (Cursor == 2 && c2 - Cursor_Gap < c1) bar->SetCursor2_Position(c1 + Cursor_Gap);
  if (!Shown_Block_Valid()) return;  // an empty recording: nothing under the cursors
  const bool simultaneous = Uti::Mpx_Simultaneous();
  // A simultaneous acquisition is reviewed on its lowest channel's records.
  if (simultaneous) {
    const int32_t lowest = Q.Mpx_Lowest_Channel;
    Q.Current_Channel = lowest >= 1 && lowest <= Nb_Channels ? lowest : Uti::Get_First_Mpx_Channel();
  }
  uint8_t* r = RW_Settings::Point_Cursor(Cursor);
  RW_Settings::Update_Marking_Profiles();
  if (r != nullptr) {
    if (simultaneous)
      Draw_Instant(r);
    else
      Run_Applic::Fill_Quor_Curve(r);
    Show_Current_Profile();
  }
  RW_Settings::Update_Cursor_Recorder_Sliding_Bar();
}

// The cursors on the unmarked run of the shown block and channel, the profile
// under cursor 2 shown.
void Show_Block_And_Channel() {
  RW_Settings::Ini_Cursor_Sliding_Bar(Q.No_Block, Q.Current_Channel);
  RW_Settings::Update_Cursor_Recorder_Sliding_Bar();
  if (RW_Settings::Cursors().Ptr_Mem_Pro_Cursor2 == nullptr) {
    Q.Pause = -1;  // the channel has no profile in this block
    return;
  }
  Run_Applic::Fill_Quor_Curve(Q.Ptr_Mem_Pro);
  Show_Current_Profile();
}

// The channel number of the combo box's chosen item; 0 when none.
int32_t Chosen_Channel(const gui::Combo_Box& c) {
  const int i = c.Item_Index();
  if (i < 0 || i >= c.Count()) return 0;
  const std::string s = c.Item(i);
  int32_t n = 0;
  for (char ch : s) {
    if (ch < '0' || ch > '9' || n > Nb_Channels) return 0;
    n = n * 10 + (ch - '0');
  }
  return n >= 1 && n <= Nb_Channels ? n : 0;
}

void Set_Unit(TMain_Scr& W, int32_t Unit) {
  if (auto* b = W.Find_As<TNv_Button_V1>("Btn_Recorder_History_Unit_pro")) b->SetStatus(Unit == 0 ? Btn_On : Btn_Off);
  if (auto* b = W.Find_As<TNv_Button_V1>("Btn_Recorder_History_Unit_sec")) b->SetStatus(Unit == 1 ? Btn_On : Btn_Off);
  Q.Profile_Previsu_Unit = Unit;
  RW_Settings::Update_Cursor_Recorder_Sliding_Bar();
}

}  // namespace

// ---- Recorder bar ------------------------------------------------------------------------

void TMain_Scr::Btn_Recorder_PauseChange_State(gui::Control* Sender) { Post_Command(Sender, Cmd_Recorder_Pause); }
void TMain_Scr::Btn_Recorder_RecordChange_State(gui::Control* Sender) { Post_Command(Sender, Cmd_Record); }
void TMain_Scr::Btn_Recorder_StoreChange_State(gui::Control* Sender) { Post_Command(Sender, Cmd_Store); }
void TMain_Scr::Btn_Recorder_ClearAllChange_State(gui::Control* Sender) { Post_Command(Sender, Cmd_Clear); }
void TMain_Scr::Btn_Recorder_RemoveBlockChange_State(gui::Control* Sender) {
  Post_Command(Sender, Cmd_Remove_Block);
}

void TMain_Scr::Btn_Recorder_History_Unit_proChange_State(gui::Control* /*Sender*/) { Set_Unit(*this, 0); }
void TMain_Scr::Btn_Recorder_History_Unit_secChange_State(gui::Control* /*Sender*/) { Set_Unit(*this, 1); }

void TMain_Scr::Slide_Bar_Pnl_Recorder_Cursor1_Movement(gui::Control* /*Sender*/) { Move_Cursor(*this, 1); }
void TMain_Scr::Slide_Bar_Pnl_Recorder_Cursor2_Movement(gui::Control* /*Sender*/) { Move_Cursor(*this, 2); }

void TMain_Scr::Combo_Mpx_Show_ChannelChange(gui::Control* /*Sender*/) {
  auto* c = Find_As<gui::Combo_Box>("Combo_Mpx_Show_Channel");
  if (c == nullptr) return;
  const int32_t channel = Chosen_Channel(*c);
  if (channel == 0) return;
  // The range chosen on the channel shown so far is kept in its marks.
  RW_Settings::Update_Marking_Profiles();
  Q.Current_Channel = channel;
  Ryn_Init::Mpx_Quor_Update(3);
  Show_Block_And_Channel();
}

void TMain_Scr::Combo_Show_BlockChange(gui::Control* /*Sender*/) {
  auto* blocks = Find_As<gui::Combo_Box>("Combo_Show_Block");
  if (blocks == nullptr) return;
  const int32_t block = blocks->Item_Index() + 1;
  if (block < 1 || block > Nb_Blocks_Max || Q.Block_Info[block].Start_Address == nullptr) return;
  // The range chosen on the block shown so far is kept in its marks.
  RW_Settings::Update_Marking_Profiles();
  Q.No_Block = block;
  Q.Ptr_Mem_Pro = Uti::Point_To_First_Profile_In_Block(block);
  // Interleaved channels (a simultaneous or sequence-wise recording) are
  // listed once each.
  const std::vector<int32_t> channels = RW_Settings::Channels_In_Block(block);
  if (auto* c = Find_As<gui::Combo_Box>("Combo_Mpx_Show_Channel")) {
    c->Clear();
    for (int32_t k : channels) c->Add_Item(std::to_string(k));
    c->Set_Item_Index(channels.empty() ? -1 : 0);
  }
  if (!channels.empty() && channels.front() != Q.Current_Channel) {
    Q.Current_Channel = channels.front();
    // The profiles are decoded and drawn with their own channel's set-up.
    if (Bit_Words::Mpx_On(Q.Mpx_Mode)) Ryn_Init::Mpx_Quor_Update(3);
  }
  Show_Block_And_Channel();
}

// ---- File menu ---------------------------------------------------------------------------

void TMain_Scr::Btn_Get_FileChange_State(gui::Control* Sender) { Post_Command(Sender, Cmd_Get_File); }
void TMain_Scr::Btn_Store_AsChange_State(gui::Control* Sender) { Post_Command(Sender, Cmd_Store_Settings); }
void TMain_Scr::Btn_Update_FilesChange_State(gui::Control* Sender) { Post_Command(Sender, Cmd_Update_Files); }
void TMain_Scr::Btn_Extract_From_File_DataChange_State(gui::Control* Sender) { Post_Command(Sender, Cmd_Extract); }
void TMain_Scr::Btn_Extract_From_File_TBPChange_State(gui::Control* Sender) {
  if (!Is_Quit_Command(Q.Execution_Code))
    Q.Extract_Flt_Flag = Bit_Words::Set_Bit(Q.Extract_Flt_Flag, Extract_Time_Stamps_Bit);
  Post_Command(Sender, Cmd_Extract);
}
