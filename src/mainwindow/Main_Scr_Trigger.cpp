// The trigger panel's handlers: trigger modes, pre-trigger profiles, sequences
// and the automatic storing of triggered recordings. Each writes its global
// and refreshes; the dispatcher stored the channel before the panel opened and
// applies the result once it closes.
#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/Bit_Words.h"
#include "engine/Info.h"
#include "engine/Parameter.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Uti.h"
#include "engine/Uti_Profile.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Directory_Field.h"
#include "mainwindow/Handler_Words.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Main_Scr_Trigger_Rules.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Std_Controls.h"
#include "widgets/Nv_Browse_V1.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

void TMain_Scr::Register_Trigger_Handlers() {
  Register_Handler("Btn_External_Trigger_EnabledChange_State", &TMain_Scr::Btn_External_Trigger_EnabledChange_State);
  Register_Handler("Btn_Trigger_BNC_HighChange_State", &TMain_Scr::Btn_Trigger_BNC_HighChange_State);
  Register_Handler("Btn_Trigger_BNC_LowChange_State", &TMain_Scr::Btn_Trigger_BNC_LowChange_State);
  Register_Handler("Btn_Trigger_Keep_All_ProfilesChange_State",
                   &TMain_Scr::Btn_Trigger_Keep_All_ProfilesChange_State);
  Register_Handler("Btn_Trigger_Auto_RecordChange_State", &TMain_Scr::Btn_Trigger_Auto_RecordChange_State);
  Register_Handler("Btn_RynE_Trig_Sync1Change_State", &TMain_Scr::Btn_RynE_Trig_Sync1Change_State);
  Register_Handler("Btn_RynE_Trig_Sync2Change_State", &TMain_Scr::Btn_RynE_Trig_Sync2Change_State);
  Register_Handler("Btn_Trig_mpx_offChange_State", &TMain_Scr::Btn_Trig_mpx_offChange_State);
  Register_Handler("Btn_Trig_mpx_simultaneousChange_State", &TMain_Scr::Btn_Trig_mpx_simultaneousChange_State);
  Register_Handler("Btn_Trig_mpx_sequentialChange_State", &TMain_Scr::Btn_Trig_mpx_sequentialChange_State);
  Register_Handler("Btn_Trig_Only_FirstChange_State", &TMain_Scr::Btn_Trig_Only_FirstChange_State);
  Register_Handler("Btn_Trig_between_ProfileChange_State", &TMain_Scr::Btn_Trig_between_ProfileChange_State);
  Register_Handler("Btn_Trig_between_ChannelChange_State", &TMain_Scr::Btn_Trig_between_ChannelChange_State);
  Register_Handler("Btn_Trig_between_SequenceChange_State", &TMain_Scr::Btn_Trig_between_SequenceChange_State);
  Register_Handler("Btn_Trigger_PreTrigNewValue", &TMain_Scr::Btn_Trigger_PreTrigNewValue);
  Register_Handler("Btn_Trigger_WaitNewValue", &TMain_Scr::Btn_Trigger_WaitNewValue);
  Register_Handler("Btn_Trigger_Nb_ProfilesNewValue", &TMain_Scr::Btn_Trigger_Nb_ProfilesNewValue);
  Register_Handler("Btn_Trigger_Nb_SequencesNewValue", &TMain_Scr::Btn_Trigger_Nb_SequencesNewValue);
  Register_Handler("Btn_Trigger_Extension_CounterNewValue", &TMain_Scr::Btn_Trigger_Extension_CounterNewValue);
  Register_Handler("Btn_Browse_TrigCLick", &TMain_Scr::Btn_Browse_TrigCLick);
  Register_Handler("Edit_Trigger_Root_File_NameExit", &TMain_Scr::Edit_Trigger_Root_File_NameExit);
  Register_Handler("Btn_Pnl_Trigger_CancelChange_State", &TMain_Scr::Btn_Pnl_Trigger_CancelChange_State);
  Register_Handler("Btn_Pnl_Trigger_AcceptChange_State", &TMain_Scr::Btn_Pnl_Trigger_AcceptChange_State);
  Register_Handler("Btn_Trig_Ascii_Record_AllChange_State", &TMain_Scr::Btn_Trig_Ascii_Record_AllChange_State);
  Register_Handler("Btn_Trig_Ascii_Record_StatisticChange_State",
                   &TMain_Scr::Btn_Trig_Ascii_Record_StatisticChange_State);
}

namespace {

using namespace Bit_Words;
using Handler_Words::Button_Off;
using Handler_Words::Button_On;

// Trigger_Mode bits 12-13: how the trigger acts with the multiplexer.
constexpr uint32_t Mpx_Trigger_Off = 0;
constexpr uint32_t Mpx_Trigger_Simultaneous = 1;
constexpr uint32_t Mpx_Trigger_Sequential = 2;

// RynE_IO_definition: bit 17 takes the trigger on sync line 2 (clear: line 1);
// bits 0 and 8 make lines 1 and 2 outputs.
constexpr int IO_Trigger_On_Sync2_Bit = 17;
constexpr int IO_Sync1_Output_Bit = 0;
constexpr int IO_Sync2_Output_Bit = 8;

// Record_Format bit values 2 and 4: a text file of all values, of the statistics.
constexpr int Record_Ascii_All_Bit = 1;
constexpr int Record_Ascii_Statistic_Bit = 2;

std::string Root_Name_Typed(TMain_Scr& W) {
  const auto* e = W.Find_As<gui::Edit>("Edit_Trigger_Root_File_Name");
  return e != nullptr ? Uti::RemoveFileExtension(e->Text()) : Q.Trigger_Root_FileName;
}

// A usable root name typed so far becomes the global.
void Take_Root_Name(TMain_Scr& W) {
  const std::string Name = Root_Name_Typed(W);
  if (Trigger_Rules::Root_Name_Valid(Name)) Q.Trigger_Root_FileName = Name;
}

// The panel's buttons take no focus, so the edit's OnExit has not run when
// one is pressed: the name typed is taken before the refresh rewrites the edit.
void Refresh() {
  if (Main_Scr != nullptr) Take_Root_Name(*Main_Scr);
  Affi_Ryn::Update_Button_Value();
}

int32_t Value_Of(gui::Control* Sender) {
  const auto* b = dynamic_cast<const TNv_Value_Button_V1*>(Sender);
  return b != nullptr ? b->IntValue() : 0;
}

bool Mpx_Trigger_Simultaneous_Chosen() {
  return Get_Field(Q.Trigger_Mode, Trig_Mpx_Simultaneous_Bit, 2) == Mpx_Trigger_Simultaneous;
}

void Set_Mpx_Trigger(uint32_t Mode) {
  Q.Trigger_Mode = Set_Field(Q.Trigger_Mode, Trig_Mpx_Simultaneous_Bit, 2, Mode);
  Refresh();
}

// The waits of the sequential multiplexer exclude each other; Bit < 0 (wait
// only once) clears them all.
void Set_Wait_Between(gui::Control* Sender, int Bit) {
  int32_t M = Q.Trigger_Mode;
  for (int b : {Trig_Between_Profiles_Bit, Trig_Between_Channels_Bit, Trig_Between_Sequences_Bit})
    M = Clear_Bit(M, b);
  if (Bit >= 0 && Button_On(Sender)) M = Set_Bit(M, Bit);
  Q.Trigger_Mode = M;
  Refresh();
}

// With every channel in each profile, each count must hold whole rounds of
// the channels in use.
void Fit_Counts_To_Channels() {
  const int32_t Channels = Q.Mpx_Nb_Used_Channels;
  if (Channels < 1) return;
  int32_t Profiles = Trigger_Rules::Multiple_Of_Channels(Q.Trigger_Nb_Profiles, Channels);
  // Fewer recorded profiles than channels would leave nothing to record.
  if (Profiles < 1) Profiles = Channels;
  if (Profiles != Q.Trigger_Nb_Profiles) {
    Q.Trigger_Nb_Profiles = Profiles;
    Info::Show_Info("WARNING", "The number of acquired profiles " + std::to_string(Profiles), "has been updated", "",
                    "Continue");
  }
  const int32_t Pre = Trigger_Rules::Multiple_Of_Channels(Q.Pre_Trigger_Nb_Profiles, Channels);
  if (Pre != Q.Pre_Trigger_Nb_Profiles) {
    Q.Pre_Trigger_Nb_Profiles = Pre;
    Info::Show_Info("WARNING", "The number of pre Trigger profiles " + std::to_string(Pre), "has been updated", "",
                    "Continue");
  }
}

// One text-export option of the automatic stores and its twin of the store panel.
void Text_Export_Option(TMain_Scr& W, gui::Control* Sender, int Bit, const char* Twin) {
  const bool On = Button_On(Sender);
  Q.Record_Format = Put_Bit(Q.Record_Format, Bit, On);
  if (auto* b = W.Find_As<TNv_Button_V1>(Twin)) b->SetStatus(On ? Btn_On : Btn_Off);
  Refresh();
}

}  // namespace

// ---- Trigger input ---------------------------------------------------------------------------

void TMain_Scr::Btn_External_Trigger_EnabledChange_State(gui::Control* Sender) {
  if (!Button_On(Sender)) {
    Q.Trigger_Mode = Clear_Bit(Q.Trigger_Mode, Trig_On_Bit);
    Refresh();
    return;
  }
  Q.Trigger_Mode = Set_Bit(Q.Trigger_Mode, Trig_On_Bit);
  // Triggered sequences stop at the end of the memory instead of rolling over.
  Q.Mpx_Mode = Set_Bit(Q.Mpx_Mode, Mpx_Stop_At_End_Bit);
  if (Q.Ryn_Model >= Model_RynE) {
    // The sync line that takes the trigger is no output.
    const int Line = Test_Bit(Q.RynE_IO_definition, IO_Trigger_On_Sync2_Bit) ? IO_Sync2_Output_Bit : IO_Sync1_Output_Bit;
    Q.RynE_IO_definition = Clear_Bit(Q.RynE_IO_definition, Line);
  }
  if (Uti::Mpx_Simultaneous()) Fit_Counts_To_Channels();
  Refresh();
}

void TMain_Scr::Btn_Trigger_BNC_HighChange_State(gui::Control* /*Sender*/) {
  Q.Trigger_Mode = Clear_Bit(Q.Trigger_Mode, Trig_Active_Low_Bit);
  Refresh();
}

void TMain_Scr::Btn_Trigger_BNC_LowChange_State(gui::Control* /*Sender*/) {
  Q.Trigger_Mode = Set_Bit(Q.Trigger_Mode, Trig_Active_Low_Bit);
  Refresh();
}

void TMain_Scr::Btn_Trigger_Keep_All_ProfilesChange_State(gui::Control* Sender) {
  Q.Trigger_Mode = Put_Bit(Q.Trigger_Mode, Trig_Keep_All_Bit, Button_On(Sender));
  Refresh();
}

void TMain_Scr::Btn_Trigger_Auto_RecordChange_State(gui::Control* Sender) {
  Q.Trigger_Mode = Put_Bit(Q.Trigger_Mode, Trig_Auto_Store_Bit, Button_On(Sender));
  // The refresh resizes the panel: the pointer is confined again to its new size.
  gui::Control* Held = Panels::Release_For_Chooser();
  Refresh();
  if (Held != nullptr) Held->Repaint();
  Panels::Confine_After_Chooser(Held);
}

void TMain_Scr::Btn_RynE_Trig_Sync1Change_State(gui::Control* /*Sender*/) {
  Q.RynE_IO_definition = Clear_Bit(Clear_Bit(Q.RynE_IO_definition, IO_Sync1_Output_Bit), IO_Trigger_On_Sync2_Bit);
  Refresh();
}

void TMain_Scr::Btn_RynE_Trig_Sync2Change_State(gui::Control* /*Sender*/) {
  Q.RynE_IO_definition = Clear_Bit(Set_Bit(Q.RynE_IO_definition, IO_Trigger_On_Sync2_Bit), IO_Sync2_Output_Bit);
  Refresh();
}

// ---- Multiplexer trigger mode and its waits --------------------------------------------------

void TMain_Scr::Btn_Trig_mpx_offChange_State(gui::Control* /*Sender*/) { Set_Mpx_Trigger(Mpx_Trigger_Off); }

void TMain_Scr::Btn_Trig_mpx_simultaneousChange_State(gui::Control* /*Sender*/) {
  Set_Mpx_Trigger(Mpx_Trigger_Simultaneous);
}

void TMain_Scr::Btn_Trig_mpx_sequentialChange_State(gui::Control* /*Sender*/) {
  Set_Mpx_Trigger(Mpx_Trigger_Sequential);
}

void TMain_Scr::Btn_Trig_Only_FirstChange_State(gui::Control* Sender) { Set_Wait_Between(Sender, -1); }

void TMain_Scr::Btn_Trig_between_ProfileChange_State(gui::Control* Sender) {
  Set_Wait_Between(Sender, Trig_Between_Profiles_Bit);
}

void TMain_Scr::Btn_Trig_between_ChannelChange_State(gui::Control* Sender) {
  Set_Wait_Between(Sender, Trig_Between_Channels_Bit);
}

void TMain_Scr::Btn_Trig_between_SequenceChange_State(gui::Control* Sender) {
  Set_Wait_Between(Sender, Trig_Between_Sequences_Bit);
}

// ---- Counts ----------------------------------------------------------------------------------

void TMain_Scr::Btn_Trigger_PreTrigNewValue(gui::Control* Sender) {
  const int32_t V = std::max(0, Value_Of(Sender));
  const int32_t L = Trigger_Rules::Pre_Trigger_Limit(Q.Nb_Profiles_Max, Q.Trigger_Nb_Sequences, Q.Trigger_Nb_Profiles);
  if (V > L) {
    Q.Pre_Trigger_Nb_Profiles = L;
    Info::Show_Info("Warning", "You must increase the memory size", "in the option panel", "", "Continue");
  } else {
    Q.Pre_Trigger_Nb_Profiles = V;
  }
  if (Q.Pre_Trigger_Nb_Profiles > 0) Q.Trigger_Mode = Clear_Bit(Q.Trigger_Mode, Trig_Store_Each_File_Bit);
  Refresh();
}

void TMain_Scr::Btn_Trigger_WaitNewValue(gui::Control* Sender) {
  Q.Trigger_Wait_ms = std::max(0, Value_Of(Sender));
  Refresh();
}

void TMain_Scr::Btn_Trigger_Nb_ProfilesNewValue(gui::Control* Sender) {
  const int32_t L = Trigger_Rules::Profile_Limit(Q.Nb_Profiles_Max, Q.Trigger_Nb_Sequences,
                                                 Q.Pre_Trigger_Nb_Profiles, Mpx_Trigger_Simultaneous_Chosen());
  Q.Trigger_Nb_Profiles = std::max(0, std::min(Value_Of(Sender), L));
  Refresh();
}

void TMain_Scr::Btn_Trigger_Nb_SequencesNewValue(gui::Control* Sender) {
  Q.Trigger_Nb_Sequences = std::max(
      0, Trigger_Rules::Sequence_Count(Value_Of(Sender), Q.Nb_Profiles_Max, Q.Pre_Trigger_Nb_Profiles,
                                       Q.Trigger_Nb_Profiles));
  Refresh();
}

void TMain_Scr::Btn_Trigger_Extension_CounterNewValue(gui::Control* Sender) {
  Q.Trigger_Record_Counter_Start = Value_Of(Sender);
}

// ---- Automatic stores ------------------------------------------------------------------------

void TMain_Scr::Btn_Browse_TrigCLick(gui::Control* Sender) {
  Button_Off(Sender);
  auto* b = dynamic_cast<TNv_Browse_V1*>(Sender);
  if (b == nullptr) return;
  gui::Control* Held = Panels::Release_For_Chooser();
  b->SetSelected_Directory(Q.Last_Used_Directory);
  b->SetSelected_File("");
  b->SetShowFilesList(false);
  b->Open_Fiche_Browse();
  if (!b->Canceled()) {
    if (Directory_Field::Fits_Or_Warn(b->Selected_Directory())) {
      Q.Last_Used_Directory = b->Selected_Directory();
      if (auto* l = Find_As<gui::Label>("Lbl_Trigger_Root_Dir")) l->Set_Caption(Q.Last_Used_Directory);
    }
  }
  Panels::Confine_After_Chooser(Held);
}

void TMain_Scr::Edit_Trigger_Root_File_NameExit(gui::Control* /*Sender*/) {
  // An unusable name is left in the edit for a correction; Accept refuses it.
  Take_Root_Name(*this);
}

void TMain_Scr::Btn_Pnl_Trigger_CancelChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  Parameter::Read_Para_Fct_And_Tgc(Q.Current_Channel);
  Q.Exit_Panel = 2;
}

void TMain_Scr::Btn_Pnl_Trigger_AcceptChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  const std::string Name = Root_Name_Typed(*this);
  if (!Trigger_Rules::Root_Name_Valid(Name)) {
    // Without automatic stores the name is not used: the last good one stays.
    if (Test_Bit(Q.Trigger_Mode, Trig_Auto_Store_Bit)) {
      Info::Show_Info("Warning", "The root file name is not valid", "", "", "Continue");
      Q.Exit_Panel = 0;
      return;
    }
  } else {
    Q.Trigger_Root_FileName = Name;
  }
  const auto* Memo_From = Find_As<gui::Memo>("Trig_Memo_Comments");
  if (auto* Memo_To = Find_As<gui::Memo>("Memo_Comments"); Memo_From != nullptr && Memo_To != nullptr) {
    Memo_To->Set_Text(Memo_From->Text());
    Q.Live_Comments = Memo_From->Text();  // the comment of the recordings to come
  }
  Q.Trigger_Record_Counter = Q.Trigger_Record_Counter_Start;
  Q.Exit_Panel = 1;
}

// ---- Text exports of the automatic stores ----------------------------------------------------

void TMain_Scr::Btn_Trig_Ascii_Record_AllChange_State(gui::Control* Sender) {
  Text_Export_Option(*this, Sender, Record_Ascii_All_Bit, "Btn_Ascii_Record_All");
}

void TMain_Scr::Btn_Trig_Ascii_Record_StatisticChange_State(gui::Control* Sender) {
  Text_Export_Option(*this, Sender, Record_Ascii_Statistic_Bit, "Btn_Ascii_Record_Statistic");
}
