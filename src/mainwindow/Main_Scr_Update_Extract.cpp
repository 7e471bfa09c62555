// The update-files and extract panels' handlers of the main window. The
// update panel's buttons only answer its flow (RW_Settings'
// Select_Files_To_Update_And_Update); the extract handlers keep the ranges
// the extraction reads (Flt_First_/Flt_Last_*, Extract_Flt_Flag) and the
// value buttons' limits consistent with each other.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/Bit_Words.h"
#include "engine/Filters.h"
#include "engine/Info.h"
#include "engine/Parameter.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Handler_Words.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Std_Controls.h"
#include "widgets/Nv_Browse_V1.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

void TMain_Scr::Register_Update_Extract_Handlers() {
  Register_Handler("Btn_Ascii_Add_Update_FilesChange_State", &TMain_Scr::Btn_Ascii_Add_Update_FilesChange_State);
  Register_Handler("Btn_Ascii_Stat_Update_FilesChange_State", &TMain_Scr::Btn_Ascii_Stat_Update_FilesChange_State);
  Register_Handler("Btn_Execute_Update_FilesChange_State", &TMain_Scr::Btn_Execute_Update_FilesChange_State);
  Register_Handler("Btn_Cancel_Update_FilesChange_State", &TMain_Scr::Btn_Cancel_Update_FilesChange_State);
  Register_Handler("Btn_Update_Files_Proc_CancelChange_State", &TMain_Scr::Btn_Update_Files_Proc_CancelChange_State);
  Register_Handler("Browse_Src_Update_FilesCLick", &TMain_Scr::Browse_Src_Update_FilesCLick);
  Register_Handler("Browse_Dest_Update_FilesCLick", &TMain_Scr::Browse_Dest_Update_FilesCLick);
  Register_Handler("Btn_Extract_All_GatesChange_State", &TMain_Scr::Btn_Extract_All_GatesChange_State);
  Register_Handler("Btn_Extract_GatesChange_State", &TMain_Scr::Btn_Extract_GatesChange_State);
  Register_Handler("Btn_Extract_Gate_FromNewValue", &TMain_Scr::Btn_Extract_Gate_FromNewValue);
  Register_Handler("Btn_Extract_Gate_ToNewValue", &TMain_Scr::Btn_Extract_Gate_ToNewValue);
  Register_Handler("Btn_Extract_All_profilesChange_State", &TMain_Scr::Btn_Extract_All_profilesChange_State);
  Register_Handler("Btn_Extract_ProfilesChange_State", &TMain_Scr::Btn_Extract_ProfilesChange_State);
  Register_Handler("Btn_Extract_Profile_FromNewValue", &TMain_Scr::Btn_Extract_Profile_FromNewValue);
  Register_Handler("Btn_Extract_Profile_ToNewValue", &TMain_Scr::Btn_Extract_Profile_ToNewValue);
  Register_Handler("Btn_Extract_All_blocksChange_State", &TMain_Scr::Btn_Extract_All_blocksChange_State);
  Register_Handler("Btn_Extract_BlocksChange_State", &TMain_Scr::Btn_Extract_BlocksChange_State);
  Register_Handler("Btn_Extract_Block_FromNewValue", &TMain_Scr::Btn_Extract_Block_FromNewValue);
  Register_Handler("Btn_Extract_Block_ToNewValue", &TMain_Scr::Btn_Extract_Block_ToNewValue);
  Register_Handler("Btn_Extract_All_ChannelsChange_State", &TMain_Scr::Btn_Extract_All_ChannelsChange_State);
  Register_Handler("Btn_Extract_ChannelsChange_State", &TMain_Scr::Btn_Extract_ChannelsChange_State);
  Register_Handler("Btn_Extract_Channel_FromNewValue", &TMain_Scr::Btn_Extract_Channel_FromNewValue);
  Register_Handler("Btn_Extract_Channel_ToNewValue", &TMain_Scr::Btn_Extract_Channel_ToNewValue);
  Register_Handler("Btn_Extract_File_AcceptChange_State", &TMain_Scr::Btn_Extract_File_AcceptChange_State);
  Register_Handler("Btn_Extract_File_CancelChange_State", &TMain_Scr::Btn_Extract_File_CancelChange_State);
}

namespace {

// Extract_Flt_Flag: which ranges are chosen (clear: everything is kept).
constexpr int Gate_Range_Bit = 0;
constexpr int Profile_Range_Bit = 1;
constexpr int Block_Range_Bit = 2;
constexpr int Channel_Range_Bit = 3;

// The configuration keeps a directory in 127 bytes; a longer one is cut at a
// character boundary so that the stored text stays valid UTF-8.
constexpr std::size_t Max_Directory_Bytes = 127;

std::string Cut_Directory(const std::string& Dir) {
  if (Dir.size() <= Max_Directory_Bytes) return Dir;
  std::size_t n = Max_Directory_Bytes;
  while (n > 0 && (static_cast<unsigned char>(Dir[n]) & 0xC0) == 0x80) --n;
  return Dir.substr(0, n);
}

void Refresh() { Affi_Ryn::Update_Button_Value(); }

using Handler_Words::Button_Off;
using Handler_Words::Button_On;

using Bit_Words::Test_Bit;

void Set_Flag(int Bit, bool On) { Q.Extract_Flt_Flag = Bit_Words::Put_Bit(Q.Extract_Flt_Flag, Bit, On); }

void Set_Record_Format_Bit(int Bit, bool On) { Q.Record_Format = Bit_Words::Put_Bit(Q.Record_Format, Bit, On); }

// A block of the table that holds a recording.
bool Valid_Block(int32_t b) { return b >= 1 && b <= Nb_Blocks_Max && Q.Block_Info[b].Start_Address != nullptr; }
int32_t First_Profile_Of(int32_t b) { return Q.Block_Info[b].No_Start_Profile; }
int32_t Last_Profile_Of(int32_t b) { return Q.Block_Info[b].No_Start_Profile + Q.Block_Info[b].Nb_Profiles - 1; }

}  // namespace

// ---- Update-files panel ------------------------------------------------------------------

void TMain_Scr::Btn_Ascii_Add_Update_FilesChange_State(gui::Control* Sender) {
  Set_Record_Format_Bit(1, Button_On(Sender));
}

void TMain_Scr::Btn_Ascii_Stat_Update_FilesChange_State(gui::Control* Sender) {
  Set_Record_Format_Bit(2, Button_On(Sender));
}

void TMain_Scr::Btn_Execute_Update_FilesChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  Q.Exit_Panel = 1;
}

void TMain_Scr::Btn_Cancel_Update_FilesChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  Q.Exit_Panel = 2;
}

void TMain_Scr::Btn_Update_Files_Proc_CancelChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  Q.Exit_Panel = 1;
}

namespace {

// The directory chooser of a browse button of the update panel, opened on
// Directory; a choice is kept there and shown in the edit field.
void Browse_Update_Directory(TMain_Scr& W, const char* Button, const char* Edit_Name, std::string& Directory) {
  auto* b = W.Find_As<TNv_Browse_V1>(Button);
  if (b == nullptr) return;
  b->SetStatus(Btn_Off);
  gui::Control* Held = Panels::Release_For_Chooser();
  b->SetSelected_Directory(Directory);
  b->SetSelected_File("");
  b->SetFilterType("(*.BDD)|*.BDD|  (*.*)|*.*");
  b->Open_Fiche_Browse();
  if (!b->Canceled()) {
    Directory = Cut_Directory(b->Selected_Directory());
    if (auto* e = W.Find_As<gui::Edit>(Edit_Name)) e->Set_Text(Directory);
  }
  Panels::Confine_After_Chooser(Held);
}

}  // namespace

void TMain_Scr::Browse_Src_Update_FilesCLick(gui::Control* /*Sender*/) {
  Browse_Update_Directory(*this, "Browse_Src_Update_Files", "Edit_Src_Update_Files", Q.Update_Src_Directory);
}

void TMain_Scr::Browse_Dest_Update_FilesCLick(gui::Control* /*Sender*/) {
  Browse_Update_Directory(*this, "Browse_Dest_Update_Files", "Edit_Dest_Update_Files", Q.Update_Dest_Directory);
}

// ---- Extract panels --------------------------------------------------------------------------

namespace {

// The value of a range's value button, as a whole number.
int32_t Value_Of(TMain_Scr& W, const char* Name) {
  auto* b = W.Find_As<TNv_Value_Button_V1>(Name);
  return b != nullptr ? b->IntValue() : 0;
}

void Set_Limits(TMain_Scr& W, const char* Name, int32_t Min, int32_t Max) {
  if (auto* b = W.Find_As<TNv_Value_Button_V1>(Name)) {
    // The maximum first when it grows, so that the button never sees a
    // minimum above its maximum.
    if (Max >= b->Min()) {
      b->SetBtn_Max(Max);
      b->SetBtn_Min(Min);
    } else {
      b->SetBtn_Min(Min);
      b->SetBtn_Max(Max);
    }
  }
}

void Set_Min(TMain_Scr& W, const char* Name, int32_t Min) {
  if (auto* b = W.Find_As<TNv_Value_Button_V1>(Name)) b->SetBtn_Min(Min);
}

void Set_Max(TMain_Scr& W, const char* Name, int32_t Max) {
  if (auto* b = W.Find_As<TNv_Value_Button_V1>(Name)) b->SetBtn_Max(Max);
}

void Profiles_Checked_And_Refresh() {
  Filters::Check_Limits_Extract_Profiles_Filter();
  Refresh();
}

}  // namespace

void TMain_Scr::Btn_Extract_All_GatesChange_State(gui::Control* /*Sender*/) {
  Set_Flag(Gate_Range_Bit, false);
  Q.Flt_First_Gate = 1;
  Q.Flt_Last_Gate = Q.Nb_Gates;
  Set_Limits(*this, "Btn_Extract_Gate_From", 1, Q.Nb_Gates);
  Set_Limits(*this, "Btn_Extract_Gate_To", 1, Q.Nb_Gates);
  Refresh();
}

void TMain_Scr::Btn_Extract_GatesChange_State(gui::Control* /*Sender*/) {
  Set_Flag(Gate_Range_Bit, true);
  Q.Flt_First_Gate = Value_Of(*this, "Btn_Extract_Gate_From");
  Q.Flt_Last_Gate = Value_Of(*this, "Btn_Extract_Gate_To");
  Refresh();
}

void TMain_Scr::Btn_Extract_Gate_FromNewValue(gui::Control* /*Sender*/) {
  Q.Flt_First_Gate = Value_Of(*this, "Btn_Extract_Gate_From");
  Set_Min(*this, "Btn_Extract_Gate_To", Q.Flt_First_Gate);
  Refresh();
}

void TMain_Scr::Btn_Extract_Gate_ToNewValue(gui::Control* /*Sender*/) {
  Q.Flt_Last_Gate = Value_Of(*this, "Btn_Extract_Gate_To");
  Set_Max(*this, "Btn_Extract_Gate_From", Q.Flt_Last_Gate);
  Refresh();
}

void TMain_Scr::Btn_Extract_All_profilesChange_State(gui::Control* /*Sender*/) {
  Set_Flag(Profile_Range_Bit, false);
  if (Test_Bit(Q.Extract_Flt_Flag, Block_Range_Bit) && Valid_Block(Q.Flt_First_Block) &&
      Valid_Block(Q.Flt_Last_Block)) {
    Q.Flt_First_Profile = First_Profile_Of(Q.Flt_First_Block);
    Q.Flt_Last_Profile = Last_Profile_Of(Q.Flt_Last_Block);
  } else {
    Q.Flt_First_Profile = 1;
    Q.Flt_Last_Profile = Q.Nb_Profiles_Max;
  }
  Profiles_Checked_And_Refresh();
}

void TMain_Scr::Btn_Extract_ProfilesChange_State(gui::Control* /*Sender*/) {
  Set_Flag(Profile_Range_Bit, true);
  Q.Flt_First_Profile = Value_Of(*this, "Btn_Extract_Profile_From");
  Q.Flt_Last_Profile = Value_Of(*this, "Btn_Extract_Profile_To");
  Refresh();
}

void TMain_Scr::Btn_Extract_Profile_FromNewValue(gui::Control* /*Sender*/) {
  Q.Flt_First_Profile = Value_Of(*this, "Btn_Extract_Profile_From");
  Set_Min(*this, "Btn_Extract_Profile_To", Q.Flt_First_Profile);
  Refresh();
}

void TMain_Scr::Btn_Extract_Profile_ToNewValue(gui::Control* /*Sender*/) {
  Q.Flt_Last_Profile = Value_Of(*this, "Btn_Extract_Profile_To");
  Set_Max(*this, "Btn_Extract_Profile_From", Q.Flt_Last_Profile);
  Refresh();
}

void TMain_Scr::Btn_Extract_All_blocksChange_State(gui::Control* /*Sender*/) {
  Set_Flag(Block_Range_Bit, false);
  Q.Flt_First_Block = 1;
  Q.Flt_Last_Block = Q.Nb_Blocks_On_File;
  if (!Test_Bit(Q.Extract_Flt_Flag, Profile_Range_Bit)) {
    Q.Flt_First_Profile = 1;
    Q.Flt_Last_Profile = Q.Nb_Profiles_Max;
  }
  Filters::Check_Limits_Extract_Profiles_Filter();
  for (const char* b : {"Btn_Extract_Block_From", "Btn_Extract_Block_To"})
    Set_Limits(*this, b, Q.Flt_First_Block, Q.Flt_Last_Block);
  Refresh();
}

void TMain_Scr::Btn_Extract_BlocksChange_State(gui::Control* /*Sender*/) {
  Set_Flag(Block_Range_Bit, true);
  Q.Flt_First_Block = Value_Of(*this, "Btn_Extract_Block_From");
  Q.Flt_Last_Block = Value_Of(*this, "Btn_Extract_Block_To");
  Refresh();
}

// A first block chosen with the profile range on keeps the profile range
// when the first profile already lies in that block or after it; when it
// lies before, the user decides whether the range moves to the block's
// start. "No" leaves block and profiles as they were, and the refresh puts
// the button back on the block kept.
void TMain_Scr::Btn_Extract_Block_FromNewValue(gui::Control* /*Sender*/) {
  const int32_t b = Value_Of(*this, "Btn_Extract_Block_From");
  if (Valid_Block(b)) {
    bool Take_Block = true;
    bool Move_Profiles = true;
    if (Test_Bit(Q.Extract_Flt_Flag, Profile_Range_Bit)) {
      if (Q.Flt_First_Profile >= First_Profile_Of(b)) {
        Move_Profiles = false;
      } else {
        Take_Block = Info::Show_Info("Warning", "The first profile is contained in a previous block",
                                     "Would you like to adapt its value?", "No", "Yes", Info::TOn_Escape::Cancel) == 1;
      }
    }
    if (Take_Block) {
      Q.Flt_First_Block = b;
      if (Move_Profiles) Q.Flt_First_Profile = First_Profile_Of(b);
      Set_Min(*this, "Btn_Extract_Block_To", b);
    }
  }
  Profiles_Checked_And_Refresh();
}

// The same for the last block and the last profile.
void TMain_Scr::Btn_Extract_Block_ToNewValue(gui::Control* /*Sender*/) {
  const int32_t b = Value_Of(*this, "Btn_Extract_Block_To");
  if (Valid_Block(b)) {
    bool Take_Block = true;
    bool Move_Profiles = true;
    if (Test_Bit(Q.Extract_Flt_Flag, Profile_Range_Bit)) {
      if (Q.Flt_Last_Profile <= Last_Profile_Of(b)) {
        Move_Profiles = false;
      } else {
        Take_Block = Info::Show_Info("Warning", "The last profile is contained in a next block",
                                     "Would you like to adapt its value?", "No", "Yes", Info::TOn_Escape::Cancel) == 1;
      }
    }
    if (Take_Block) {
      Q.Flt_Last_Block = b;
      if (Move_Profiles) Q.Flt_Last_Profile = Last_Profile_Of(b);
      Set_Max(*this, "Btn_Extract_Block_From", b);
    }
  }
  Profiles_Checked_And_Refresh();
}

void TMain_Scr::Btn_Extract_All_ChannelsChange_State(gui::Control* /*Sender*/) {
  Set_Flag(Channel_Range_Bit, false);
  Q.Flt_First_Channel = 1;
  Q.Flt_Last_Channel = Nb_Channels;
  // The limits follow, as for the gates: a minimum left from an earlier
  // choice would hold the "to" button above the first channel.
  Set_Limits(*this, "Btn_Extract_Channel_From", 1, Nb_Channels);
  Set_Limits(*this, "Btn_Extract_Channel_To", 1, Nb_Channels);
  Refresh();
}

void TMain_Scr::Btn_Extract_ChannelsChange_State(gui::Control* /*Sender*/) {
  Set_Flag(Channel_Range_Bit, true);
  Q.Flt_First_Channel = Value_Of(*this, "Btn_Extract_Channel_From");
  Q.Flt_Last_Channel = Value_Of(*this, "Btn_Extract_Channel_To");
  Refresh();
}

void TMain_Scr::Btn_Extract_Channel_FromNewValue(gui::Control* /*Sender*/) {
  Q.Flt_First_Channel = Value_Of(*this, "Btn_Extract_Channel_From");
  Set_Min(*this, "Btn_Extract_Channel_To", Q.Flt_First_Channel);
  Refresh();
}

void TMain_Scr::Btn_Extract_Channel_ToNewValue(gui::Control* /*Sender*/) {
  Q.Flt_Last_Channel = Value_Of(*this, "Btn_Extract_Channel_To");
  Set_Max(*this, "Btn_Extract_Channel_From", Q.Flt_Last_Channel);
  Refresh();
}

// Both serve the time-stamp panel's buttons too.
void TMain_Scr::Btn_Extract_File_AcceptChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  Q.Exit_Panel = 1;
}

void TMain_Scr::Btn_Extract_File_CancelChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  if (Q.Current_Channel >= 1 && Q.Current_Channel <= Nb_Channels) Parameter::Read_Para_Fct_And_Tgc(Q.Current_Channel);
  Q.Exit_Panel = 2;
}
