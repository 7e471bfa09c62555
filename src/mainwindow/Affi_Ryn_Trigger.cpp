// The control refresh of the trigger panel.
#include <iterator>
#include <string>

#include "engine/Bit_Words.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn_Refresh.h"
#include "mainwindow/Control_Lookup.h"
#include "platform/gui/Std_Controls.h"

namespace Affi_Ryn::Refresh {

namespace {

using namespace Bit_Words;

// Trigger_Mode bits 12-13: how the trigger acts with the multiplexer.
enum Mpx_Trigger { Mpx_Trigger_Off = 0, Mpx_Trigger_Simultaneous = 1, Mpx_Trigger_Sequential = 2 };

// RynE_IO_definition bit 17: sync input 2 is the trigger input (clear: sync input 1).
constexpr int IO_Trigger_On_Sync2_Bit = 17;

// Record_Format bit values 2 and 4: a text file of all values, of the statistics.
constexpr int Record_Ascii_All_Bit = 1;
constexpr int Record_Ascii_Statistic_Bit = 2;

// The settings of the pre-trigger sequence (multiplexer off or simultaneous).
constexpr const char* Sequence_Settings[] = {
    "Btn_Trigger_PreTrig", "Lbl_Pre_Trigger",          "Lbl_Trigger_Wait",
    "Lbl_Trigger_Wait_2",  "Btn_Trigger_Wait",         "Btn_Trigger_Nb_Profiles",
    "Lbl_Trigger_Record",  "Btn_Trigger_Nb_Sequences", "Lbl_Trigger_Repeat"};
// The waits of the sequential multiplexer, in their column order.
constexpr const char* Sequential_Waits[] = {"Btn_Trig_Only_First", "Btn_Trig_between_Profile",
                                            "Btn_Trig_between_Channel", "Btn_Trig_between_Sequence"};

void Set_Edit_Text(const char* Name, const std::string& Text) {
  gui::Control* c = Control(Name);
  if (c == nullptr) return;
  if (auto* e = dynamic_cast<gui::Edit*>(c))
    e->Set_Text(Text);
  else
    Report_Control_Fault("Update_Button_Value", Name, "edit", true);
}

// Which sync input the RynE takes the trigger on; the other models have one input.
void Trigger_Input_Choice() {
  const bool E = RynE();
  Shown("Btn_RynE_Trig_Sync1", E);
  Shown("Btn_RynE_Trig_Sync2", E);
  if (!E) return;
  const bool Sync2 = Bit(Q.RynE_IO_definition, IO_Trigger_On_Sync2_Bit);
  On("Btn_RynE_Trig_Sync1", !Sync2);
  On("Btn_RynE_Trig_Sync2", Sync2);
}

void Sequence_Mode(int32_t Mode) {
  On(Mode == Mpx_Trigger_Simultaneous ? "Btn_Trig_mpx_simultaneous" : "Btn_Trig_mpx_off", true);
  Trigger_Input_Choice();
  for (const char* Name : Sequence_Settings) Shown(Name, true);
  // A wait after the trigger only makes sense without profiles kept from before it.
  Disabled("Btn_Trigger_Wait", Q.Pre_Trigger_Nb_Profiles != 0);
  Value("Btn_Trigger_PreTrig", Q.Pre_Trigger_Nb_Profiles);
  Value("Btn_Trigger_Nb_Profiles", Q.Trigger_Nb_Profiles);
  Value("Btn_Trigger_Wait", Q.Trigger_Wait_ms);
  Value("Btn_Trigger_Nb_Sequences", Q.Trigger_Nb_Sequences);
}

void Sequential_Mode() {
  Trigger_Input_Choice();
  On("Btn_Trig_mpx_sequential", true);
  Top(Sequential_Waits[0], 20);
  Shown(Sequential_Waits[0], true);
  for (size_t k = 1; k < std::size(Sequential_Waits); ++k) {
    Below(Sequential_Waits[k], Sequential_Waits[k - 1], 20);
    Shown(Sequential_Waits[k], true);
  }
  const int32_t M = Q.Trigger_Mode;
  const bool Profile = Bit(M, Trig_Between_Profiles_Bit);
  const bool Channel = Bit(M, Trig_Between_Channels_Bit);
  const bool Sequence = Bit(M, Trig_Between_Sequences_Bit);
  On("Btn_Trig_Only_First", !Profile && !Channel && !Sequence);
  On("Btn_Trig_between_Profile", Profile);
  On("Btn_Trig_between_Channel", Channel);
  On("Btn_Trig_between_Sequence", Sequence);
}

// The automatic-storage settings show under the trigger settings only when
// they apply; the panel and its two buttons follow.
void Auto_Record_Layout(bool Auto) {
  On("Btn_Trigger_Auto_Record", Auto);
  Shown("Pnl_Auto_Trigger", Auto);
  const int Mode_Bottom = Bottom_Of("Pnl_Trigger_Mode");
  const int Accept_Height = Height_Of("Btn_Pnl_Trigger_Accept");
  if (Auto) {
    Height("Pnl_Trigger", Mode_Bottom + Height_Of("Pnl_Auto_Trigger") + Accept_Height + 30);
    Below("Btn_Pnl_Trigger_Cancel", "Pnl_Auto_Trigger", 10);
  } else {
    Height("Pnl_Trigger", Mode_Bottom + Accept_Height + 20);
    Below("Btn_Pnl_Trigger_Cancel", "Pnl_Trigger_Mode", 10);
  }
  Top("Btn_Pnl_Trigger_Accept", Top_Of("Btn_Pnl_Trigger_Cancel"));
}

}  // namespace

void Step_17_Trigger_Panel() {
  const int32_t M = Q.Trigger_Mode;
  Shown("Btn_Trig_mpx_simultaneous", RynE());
  for (const char* Name : {"Btn_Trig_mpx_off", "Btn_Trig_mpx_simultaneous", "Btn_Trig_mpx_sequential"}) On(Name, false);
  for (const char* Name : Sequence_Settings) Shown(Name, false);
  for (const char* Name : Sequential_Waits) Shown(Name, false);

  const auto Mode = static_cast<int32_t>(Field(M, Trig_Mpx_Simultaneous_Bit, Trig_Mpx_Sequential_Bit));
  if (Mode == Mpx_Trigger_Off || Mode == Mpx_Trigger_Simultaneous)
    Sequence_Mode(Mode);
  else if (Mode == Mpx_Trigger_Sequential)
    Sequential_Mode();
  // Both bits set is no mode: every choice Off, no settings shown.

  On("Btn_External_Trigger_Enabled", Bit(M, Trig_On_Bit));
  const bool Low = Bit(M, Trig_Active_Low_Bit);
  On("Btn_Trigger_BNC_Low", Low);
  On("Btn_Trigger_BNC_High", !Low);
  On("Btn_Trigger_Keep_All_Profiles", Bit(M, Trig_Keep_All_Bit));

  Auto_Record_Layout(Bit(M, Trig_Auto_Store_Bit));

  // A replay leaves the counter the panel shows.
  if (!Replay()) Value("Btn_Trigger_Extension_Counter", Q.Trigger_Record_Counter_Start);
  Set_Edit_Text("Edit_Trigger_Root_File_Name", Q.Trigger_Root_FileName);
  Caption("Lbl_Trigger_Root_Dir", Q.Last_Used_Directory);

  On("Btn_Trig_Ascii_Record_All", Bit(Q.Record_Format, Record_Ascii_All_Bit));
  On("Btn_Trig_Ascii_Record_Statistic", Bit(Q.Record_Format, Record_Ascii_Statistic_Bit));
}

}  // namespace Affi_Ryn::Refresh
