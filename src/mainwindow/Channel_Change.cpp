/*
 * Moves the operating parameters between the globals in Q and the vectors stored per channel, and
 * ends the panels by setting Exit_Panel. The globals hold one channel at a time, so each change
 * stores, switches and loads in that order.
 */
#include "mainwindow/Channel_Change.h"

#include "engine/Parameter.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Panels.h"

namespace Channel_Change {

namespace {

// Answers of Parameter::Check_Para_Change.
constexpr int32_t Kept = 1;                 // "Yes", nothing recorded
constexpr int32_t Accepted_With_Blocks = 3; // "Accept", the recording will be erased

// Does nothing when the main window or the named panel does not exist, so the open panel then
// stays.
void Swap_To(const char* Panel) {
  if (Main_Scr == nullptr) return;
  if (gui::Control* p = Main_Scr->Find(Panel)) Panels::Replace_Top_Panel(p);
}

}  // namespace

void Change_Channel(int32_t Channel, TFrom From) {
  if (Channel < 1 || Channel > Nb_Channels) return;
  const int32_t left = Q.Current_Channel;
  const int32_t answer = Parameter::Check_Para_Change();
  // A kept edit must reach the left channel's vector before another
  // channel is loaded over the globals.
  if ((answer == Kept || answer == Accepted_With_Blocks) && left >= 1 && left <= Nb_Channels)
    Parameter::Write_Para_Fct_And_Tgc(left);
  // From here on the globals are loaded for the new channel, so the Assisted_Mode tested below is
  // the new channel's.
  Q.Current_Channel = Channel;
  Parameter::Read_Para_Fct_And_Tgc(Channel);
  Parameter::Compute_Para();
  Parameter::Write_Para_Fct_And_Tgc(Channel);
  if (From == TFrom::Assisted_Panel) {
    if (!Q.Assisted_Mode) Swap_To("Pnl_Manual_Parameters");
    Affi_Ryn::Update_Button_Value();
  } else {
    Affi_Ryn::Update_Button_Value();
    if (Q.Assisted_Mode) Swap_To("Pnl_Auto_Parameters");
  }
}

void Accept() {
  if (Q.No_Block < 2) {
    // The flags are only raised here, never cleared, so a reload already pending survives.
    if (Q.No_Flt_ispPAC != Q.No_Flt_ispPAC_Saved) Q.New_IspPAC_Filter = true;
    if (Q.Gain_ispPAC != Q.Gain_ispPAC_Saved) Q.New_IspPAC_Gain = true;
    Parameter::Write_Para_Fct_And_Tgc(Q.Current_Channel);
  } else if (Q.Current_Channel != Q.Current_Channel_Saved) {
    Parameter::Write_Para_Fct_And_Tgc(Q.Current_Channel);
  }
  Q.Exit_Panel = 1;
}

void Cancel() {
  Q.Current_Channel = Q.Current_Channel_Saved;
  Parameter::Read_Para_Fct_And_Tgc(Q.Current_Channel);
  Q.Exit_Panel = 2;
}

}  // namespace Channel_Change
