// The manual parameters panel's, fast-access column's and dynamic extender's handlers of the main window.
#include <algorithm>
#include <string>

#include "engine/Commands.h"
#include "engine/Compute.h"
#include "engine/Info.h"
#include "engine/Main_Window_Services.h"
#include "engine/Parameter.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Tgc_Gain.h"
#include "engine/Uti_Profile.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Handler_Words.h"
#include "mainwindow/Channel_Change.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Main_Scr_Manual_Rules.h"
#include "mainwindow/Panels.h"
#include "mainwindow/Tgc_Open.h"
#include "platform/gui/Std_Controls.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Sliding_Bar_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

// The macro makes the event name from the method's own name, so the two can't drift apart, and a
// misspelt method fails to compile. Renaming a method also renames its event, so whatever refers
// to that event by name must follow. The macro is undefined again after the list to keep it local
// to this function.
void TMain_Scr::Register_Manual_Handlers() {
#define QUOR_REGISTER(Name) Register_Handler(#Name, &TMain_Scr::Name)
  QUOR_REGISTER(Btn_Freq_Emi_1NewValue);
  QUOR_REGISTER(Btn_PrfNewValue);
  QUOR_REGISTER(Btn_Nb_GatesNewValue);
  QUOR_REGISTER(Btn_Resolution_mm_2NewValue);
  QUOR_REGISTER(Btn_Scale_AngleNewValue);
  QUOR_REGISTER(Btn_NprfNewValue);
  QUOR_REGISTER(Btn_Sound_Speed_1NewValue);
  QUOR_REGISTER(Btn_Doppler_Angle_1NewValue);
  QUOR_REGISTER(Combo_SensitivityChange);
  QUOR_REGISTER(Combo_Emitting_Power_1Change);
  QUOR_REGISTER(Combo_Burst_Length_1Change);
  QUOR_REGISTER(Btn_Premier_Canal_mm_1NewValue);
  QUOR_REGISTER(Btn_Tgc_Opt_OffNewValue);
  QUOR_REGISTER(Combo_Spatial_FilterChange);
  QUOR_REGISTER(Btn_EmiRecChange_State);
  QUOR_REGISTER(Btn_Use_Coupling_ParaChange_State);
  QUOR_REGISTER(Btn_Sound_Speed_WallNewValue);
  QUOR_REGISTER(Btn_Sound_Speed_CouplantNewValue);
  QUOR_REGISTER(Btn_Length_WallNewValue);
  QUOR_REGISTER(Btn_Length_CouplantNewValue);
  QUOR_REGISTER(Btn_Skip_ProfilesNewValue);
  QUOR_REGISTER(Btn_Skip_ApplyChange_State);
  QUOR_REGISTER(Btn_Dynamic_Extender_3Change_State);
  QUOR_REGISTER(Btn_Pnl_Manual_Parameters_CancelChange_State);
  QUOR_REGISTER(Btn_Pnl_Manual_Parameters_AcceptChange_State);
  QUOR_REGISTER(Combo_Channel_Manual_ParaChange);
  QUOR_REGISTER(Btn_Freq_Emi_3NewValue);
  QUOR_REGISTER(Btn_Prf_2NewValue);
  QUOR_REGISTER(Btn_Nprf_2NewValue);
  QUOR_REGISTER(Btn_Nb_Gates_3NewValue);
  QUOR_REGISTER(Btn_Resolution_mm_3NewValue);
  QUOR_REGISTER(Btn_Scale_Angle_2NewValue);
  QUOR_REGISTER(Combo_Sensitivity_2Change);
  QUOR_REGISTER(Btn_Doppler_Angle_3NewValue);
  QUOR_REGISTER(Btn_Tgc_UniformNewValue);
  QUOR_REGISTER(Btn_Dynamic_ExtenderChange_State);
  QUOR_REGISTER(Btn_Tgc_Dynamic_ExtenderChange_State);
  QUOR_REGISTER(Sliding_CalageClick);
  QUOR_REGISTER(Sliding_CalageNew_Cursor1_Position);
  QUOR_REGISTER(Btn_Calage_Dynam_MoinsChange_State);
  QUOR_REGISTER(Btn_Calage_Dynam_PlusChange_State);
#undef QUOR_REGISTER
}

namespace {

// Masks, ready to be combined with | and & ~. This one and Coupling_Bit belong to QUOR_Fct_Mode,
// while the extender and no-emission masks belong to RynE_Mod_Fct1.
constexpr int32_t Pulse_Echo_Bit = 1 << 0;
constexpr int32_t Coupling_Bit = 1 << 1;
constexpr int32_t Extender_On_Bit = 1 << 4;
constexpr int32_t No_Emission_Bit = 1 << 5;
constexpr int32_t Show_Fast_Access_Bit = 1 << 2;  // of Display_Info_Byte
// Bit 0 of Skip_Profiles is the on/off switch; the bits above it hold the count.
constexpr int32_t Skip_On_Bit = 1;
// Set_Calage clamps to this range, and the minus and plus buttons stop at its ends.
constexpr int32_t Calage_Low = 8;
constexpr int32_t Calage_High = 12;
constexpr int32_t Calage_Default = 10;
// Slots of a channel's parameter vector that the simultaneous multiplexer
// keeps in step across its channels.
constexpr int32_t Slot_Prf_Periode_us = 5;
// The slot numbers must match the layout of Channels_Para_Fct: a wrong one would overwrite another
// parameter in every channel in use.
constexpr int32_t Slot_Nprf = 14;

// A pending quit is never replaced.
using Handler_Words::Post;

// Gives null for a null sender or another kind of control, and the readers below turn that into 0.
TNv_Value_Button_V1* Value_Button(gui::Control* Sender) { return dynamic_cast<TNv_Value_Button_V1*>(Sender); }
int32_t Int_Value(gui::Control* Sender) {
  const auto* b = Value_Button(Sender);
  return b != nullptr ? b->IntValue() : 0;
}
double Value(gui::Control* Sender) {
  const auto* b = Value_Button(Sender);
  return b != nullptr ? b->Value() : 0;
}
// An empty string stands for a sender that is no combo box, so the rules that parse the text must
// cope with one.
std::string Combo_Text(gui::Control* Sender) {
  const auto* c = dynamic_cast<gui::Combo_Box*>(Sender);
  return c != nullptr ? c->Text() : std::string();
}

// The computation comes first, so that the buttons show the values derived from the new entry and
// not the earlier ones. Callers store their value in Q before calling this.
void Compute_And_Refresh() {
  Parameter::Compute_Para();
  Affi_Ryn::Update_Button_Value();
}

// The resolution rule, the button then showing what was reached.
void Resolution_From(gui::Control* Sender) {
  // The entered value isn't always reachable, so the rule returns the one it arrived at, and that
  // is written back to the button.
  const double reached = Manual_Rules::Resolution(Value(Sender));
  if (auto* b = Value_Button(Sender)) b->SetBtn_Value(reached);
  if (Q.Assisted_Mode) Parameter::Check_Forced_Resolution_In_Assisted_Mode();
}

// While the multiplexer runs all channels at once, the value goes into the
// vector of every channel in use too, and the run restarts with them.
void Store_In_Channels_In_Use(int32_t Slot, int32_t V) {
  // Outside simultaneous multiplexing the value in Q is enough, and an ordinary restart is posted.
  if (!Uti::Mpx_Simultaneous()) {
    Post(Cmd_Restart);
    return;
  }
  // Channel k is in use when bit k + 3 of Mpx_Mode is set: bit 4 for channel 1, bit 5 for channel
  // 2. The vectors lie one after the other, so slot 14 of channel 3 is at 2 * Nb_Para_Slots + 14.
  for (int32_t k = 1; k <= Nb_Channels; ++k) {
    if ((static_cast<uint32_t>(Q.Mpx_Mode) & (1u << (k + 3))) != 0)
      Q.Channels_Para_Fct[(k - 1) * Parameter::Nb_Para_Slots + Slot] = V;
  }
  // Posted after the loop, so that the new run finds the value in all the vectors concerned.
  Post(Cmd_Mpx_Start);
}

// Switching the extender on also turns on the fast-access column; switching it off leaves the
// column as it is. Both directions post a restart.
void Extender_Switch(gui::Control* Sender) {
  if (Handler_Words::Button_On(Sender)) {
    Q.RynE_Mod_Fct1 |= Extender_On_Bit;
    Q.Display_Info_Byte |= Show_Fast_Access_Bit;
  } else {
    Q.RynE_Mod_Fct1 &= ~Extender_On_Bit;
  }
  Post(Cmd_Restart);
}

// The one way the handlers below change the level. The clamp covers whatever they pass, so a level
// of 14 is stored as 12.
void Set_Calage(int32_t Level) {
  Manual_Rules::Set_Calage(std::clamp(Level, Calage_Low, Calage_High));
  Post(Cmd_Restart);
}

}  // namespace

// ---- Manual panel --------------------------------------------------------------------------

void TMain_Scr::Btn_Freq_Emi_1NewValue(gui::Control* Sender) {
  // The frequency goes through a rule of its own and isn't written to Q directly, unlike the
  // period or the gate count below.
  Parameter::Compute_Freq_Emi(Int_Value(Sender));
  Compute_And_Refresh();
  Post(Cmd_Restart);
}

void TMain_Scr::Btn_PrfNewValue(gui::Control* Sender) {
  Q.Prf_Periode_us = Int_Value(Sender);
  Compute_And_Refresh();
  Post(Cmd_Restart);
}

void TMain_Scr::Btn_Nb_GatesNewValue(gui::Control* Sender) {
  Q.Nb_Gates = Int_Value(Sender);
  // The check comes before the computation, so that the parameters are computed from whatever gate
  // count it leaves in Q.
  if (Q.Assisted_Mode) Parameter::Check_Forced_Nb_Gates_In_Assisted_Mode();
  Compute_And_Refresh();
  Post(Cmd_Restart);
}

void TMain_Scr::Btn_Resolution_mm_2NewValue(gui::Control* Sender) {
  Resolution_From(Sender);
  Compute_And_Refresh();
  Post(Cmd_Restart);
}

void TMain_Scr::Btn_Scale_AngleNewValue(gui::Control* Sender) {
  // The scale isn't a stored field of its own here: the rule turns it into parameters, which are
  // then recomputed and shown.
  Manual_Rules::Velocity_Scale(Value(Sender));
  Compute_And_Refresh();
  Post(Cmd_Restart);
}

void TMain_Scr::Btn_NprfNewValue(gui::Control* Sender) {
  Q.Nprf = Int_Value(Sender);
  Compute_And_Refresh();
  Post(Cmd_Restart);
}

void TMain_Scr::Btn_Sound_Speed_1NewValue(gui::Control* Sender) {
  // Recomputed and shown, but no restart is posted from here.
  Q.Sound_Speed = Int_Value(Sender);
  Compute_And_Refresh();
}

void TMain_Scr::Btn_Doppler_Angle_1NewValue(gui::Control* Sender) {
  Q.Doppler_Angle = Int_Value(Sender);
  Compute_And_Refresh();
}

void TMain_Scr::Combo_SensitivityChange(gui::Control* Sender) {
  // A text the rule doesn't accept ends the handler before anything is recomputed or restarted.
  if (!Manual_Rules::Sensitivity(Combo_Text(Sender))) return;
  Compute_And_Refresh();
  Post(Cmd_Restart);
}

// The power rule; three combo boxes share it. Changing the power leaves the
// automatic TGC, so the user is asked first; a refusal shows the power in
// use again at once on the combo box that asked.
void TMain_Scr::Combo_Emitting_Power_1Change(gui::Control* Sender) {
  // A negative level means the text names no power, and this is settled before the user is asked
  // anything.
  const int32_t level = Manual_Rules::Power_Level_Of(Combo_Text(Sender));
  if (level < 0) return;
  if (Q.Tgc_Mode == 2) {
    const int32_t answer =
        Info::Show_Info("Warning", "The TGC is in auto mode. Changing the emitting power",
                        "will modify the TGC mode and amplification ", "Cancel", "Continue", Info::TOn_Escape::Cancel);
    if (answer != 1) {
      // The clamp keeps the index within the three entries 0 to 2, even if the stored level lies
      // outside them.
      if (auto* c = dynamic_cast<gui::Combo_Box*>(Sender)) c->Set_Item_Index(std::clamp(Q.US_Power_Level, 0, 2));
      return;
    }
    // The mode is left only after the user agreed, and before the computation, which must already
    // see the new mode.
    Q.Tgc_Mode = 0;
  }
  Q.US_Power_Level = level;
  Compute_And_Refresh();
  Post(Cmd_Restart);
}

void TMain_Scr::Combo_Burst_Length_1Change(gui::Control* Sender) {
  const std::string text = Combo_Text(Sender);
  int32_t cycles = 0;
  // Builds the number digit by digit: "12" gives 1, then 12. A character that is no digit rejects
  // the whole text, a sign or a space included. The test against 1000 comes before each
  // multiplication, so cycles can't grow past 10009 and a long text can't overflow.
  for (char ch : text) {
    if (ch < '0' || ch > '9' || cycles > 1000) return;
    cycles = cycles * 10 + (ch - '0');
  }
  // An empty text passes the loop untouched and "0" gives no cycles at all; both leave the burst
  // length as it was.
  if (text.empty() || cycles <= 0) return;
  Q.Burst_Length = cycles;
  Compute_And_Refresh();
}

void TMain_Scr::Btn_Premier_Canal_mm_1NewValue(gui::Control* Sender) {
  // The entry is a depth in mm, while Q holds the index of the first gate, so it is converted
  // before it is stored.
  Q.Indice_First_Gate = Compute::Depth_mm_To_Indice_First_Gate(Value(Sender));
  Compute_And_Refresh();
}

void TMain_Scr::Btn_Tgc_Opt_OffNewValue(gui::Control* Sender) {
  // The gain is entered in dB and kept as a byte.
  Q.Tgc_Start = Tgc_Gain::Byte_Of_dB(Value(Sender));
  Affi_Ryn::Update_Button_Value();
}

// An analog filter whose time window is shorter than the burst would cut the
// echo: refused, the panel staying open.
void TMain_Scr::Combo_Spatial_FilterChange(gui::Control* Sender) {
  auto* c = dynamic_cast<gui::Combo_Box*>(Sender);
  const int32_t item = c != nullptr ? c->Item_Index() : 0;
  // Entry 0 names no filter, and a missing combo box counts as entry 0. Past this line c can't be
  // null.
  if (item <= 0) return;
  if (Manual_Rules::Spatial_Filter_Fits(item)) {
    // Entries count from 1 and filter numbers from 0: entry 3 selects filter 2.
    Q.No_Flt_ispPAC = item - 1;
    Affi_Ryn::Update_Button_Value();
    return;
  }
  Info::Show_Info("Warning", "The burst length should be reduced", "", "", "Continue");
  // Back to entry 0, so the box doesn't show a filter that was refused.
  c->Set_Item_Index(0);
  Q.Exit_Panel = 0;
}

void TMain_Scr::Btn_EmiRecChange_State(gui::Control* Sender) {
  // The button reads in the negative: pressed means no emission, so "on" clears what enables the
  // emission.
  const bool on = Handler_Words::Button_On(Sender);
  // From this model on, the state is kept twice, in Emission_Enable and in a bit of RynE_Mod_Fct1,
  // and both must change together. Other models have only the pulse-echo bit.
  if (Q.Ryn_Model >= Model_RynE) {
    if (!on) {
      Q.Emission_Enable = 1;
      Q.RynE_Mod_Fct1 &= ~No_Emission_Bit;
    } else {
      Q.Emission_Enable = 0;
      Q.RynE_Mod_Fct1 |= No_Emission_Bit;
      // Computed before the message is shown, so the parameters already match the new state while
      // the user reads it.
      Parameter::Compute_Para();
      Info::Show_Info("No emission on the current channel", "The channel uses the ultrasonic frequency",
                      "as defined in channel 1", "", "Continue");
    }
  } else if (!on) {
    Q.QUOR_Fct_Mode |= Pulse_Echo_Bit;
  } else {
    Q.QUOR_Fct_Mode &= ~Pulse_Echo_Bit;
  }
  Affi_Ryn::Update_Button_Value();
}

// The refresh shows or hides the coupling sub-panel and resizes the panel:
// the pointer is freed meanwhile and confined to the new size afterwards.
void TMain_Scr::Btn_Use_Coupling_ParaChange_State(gui::Control* Sender) {
  if (Handler_Words::Button_On(Sender))
    Q.QUOR_Fct_Mode |= Coupling_Bit;
  else
    Q.QUOR_Fct_Mode &= ~Coupling_Bit;
  // Noted before the pointer is freed, so that it is confined again only if it was confined
  // before.
  const bool confined = Panels::Mouse_Is_Forced_In_A_Panel();
  Panels::Free_Mouse_From_Panel();
  Affi_Ryn::Update_Button_Value();
  // Queued messages are handled here, ahead of the confinement, which must use the panel's new
  // size.
  Main_Window_Services().Process_Messages();
  if (confined) Panels::Force_Mouse_In_Panel(Find("Pnl_Manual_Parameters"));
}

void TMain_Scr::Btn_Sound_Speed_WallNewValue(gui::Control* Sender) {
  Q.Sound_Speed_wall = Int_Value(Sender);
  Compute_And_Refresh();
}

void TMain_Scr::Btn_Sound_Speed_CouplantNewValue(gui::Control* Sender) {
  Q.Sound_Speed_Couplant = Int_Value(Sender);
  Compute_And_Refresh();
}

void TMain_Scr::Btn_Length_WallNewValue(gui::Control* Sender) {
  // Kept as a whole number of tenths: 2.5 is stored as 25. It is rounded, not cut off, because a
  // product that comes out just under 25 would otherwise become 24.
  Q.Length_Wall = os::Round<int32_t>(Value(Sender) * 10);
  Compute_And_Refresh();
}

void TMain_Scr::Btn_Length_CouplantNewValue(gui::Control* Sender) {
  Q.Length_Couplant = os::Round<int32_t>(Value(Sender) * 10);
  Compute_And_Refresh();
}

void TMain_Scr::Btn_Skip_ProfilesNewValue(gui::Control* Sender) {
  int32_t n = Int_Value(Sender);
  // A negative count becomes 0, and the button is corrected as well so that it doesn't go on
  // showing the rejected entry.
  if (n < 0) {
    n = 0;
    if (auto* b = Value_Button(Sender)) b->SetBtn_Value(0);
  }
  n = std::min(n, 0x3FFFFFFF);  // the count sits above bit 0
  // Doubling moves the count above the switch bit, which is kept: 5 with the switch on gives 11,
  // with it off 10. The largest count allowed gives 0x7FFFFFFF with the switch on, which just fits
  // in 32 bits.
  Q.Skip_Profiles = (Q.Skip_Profiles & Skip_On_Bit) | (n * 2);
  Affi_Ryn::Update_Button_Value();
}

void TMain_Scr::Btn_Skip_ApplyChange_State(gui::Control* Sender) {
  // Changes bit 0 only, so the count survives while skipping is off.
  if (Handler_Words::Button_On(Sender))
    Q.Skip_Profiles |= Skip_On_Bit;
  else
    Q.Skip_Profiles &= ~Skip_On_Bit;
}

void TMain_Scr::Btn_Dynamic_Extender_3Change_State(gui::Control* Sender) {
  Extender_Switch(Sender);
  Affi_Ryn::Update_Button_Value();
}

void TMain_Scr::Btn_Pnl_Manual_Parameters_CancelChange_State(gui::Control* Sender) {
  Handler_Words::Button_Off(Sender);
  // What is given back on a cancel is left to Channel_Change; the handler only releases the button
  // first.
  Channel_Change::Cancel();
}

void TMain_Scr::Btn_Pnl_Manual_Parameters_AcceptChange_State(gui::Control* Sender) {
  Handler_Words::Button_Off(Sender);
  Channel_Change::Accept();
}

void TMain_Scr::Combo_Channel_Manual_ParaChange(gui::Control* Sender) {
  const auto* combo = dynamic_cast<const gui::Combo_Box*>(Sender);
  if (combo == nullptr) return;
  // The list counts from 0 and the channels from 1, so its third entry, index 2, is channel 3.
  Channel_Change::Change_Channel(combo->Item_Index() + 1, Channel_Change::TFrom::Manual_Panel);
}

// ---- Fast-access column ----------------------------------------------------------------------

void TMain_Scr::Btn_Freq_Emi_3NewValue(gui::Control* Sender) {
  // Unlike the manual panel's handler for the same value, this one neither recomputes nor
  // refreshes; it applies the frequency and posts the restart. Most handlers of this column work
  // the same way.
  Parameter::Compute_Freq_Emi(Int_Value(Sender));
  Post(Cmd_Restart);
}

void TMain_Scr::Btn_Prf_2NewValue(gui::Control* Sender) {
  Q.Prf_Periode_us = Int_Value(Sender);
  // Q was set just before, so the running channel and the stored vectors receive the same value.
  Store_In_Channels_In_Use(Slot_Prf_Periode_us, Q.Prf_Periode_us);
}

void TMain_Scr::Btn_Nprf_2NewValue(gui::Control* Sender) {
  Q.Nprf = Int_Value(Sender);
  Store_In_Channels_In_Use(Slot_Nprf, Q.Nprf);
}

void TMain_Scr::Btn_Nb_Gates_3NewValue(gui::Control* Sender) {
  Q.Nb_Gates = Int_Value(Sender);
  if (Q.Assisted_Mode) Parameter::Check_Forced_Nb_Gates_In_Assisted_Mode();
  Post(Cmd_Restart);
}

void TMain_Scr::Btn_Resolution_mm_3NewValue(gui::Control* Sender) {
  // The button shows the resolution reached even though no refresh follows, because
  // Resolution_From writes it back itself.
  Resolution_From(Sender);
  Post(Cmd_Restart);
}

void TMain_Scr::Btn_Scale_Angle_2NewValue(gui::Control* Sender) {
  Manual_Rules::Velocity_Scale(Value(Sender));
  Post(Cmd_Restart);
}

void TMain_Scr::Combo_Sensitivity_2Change(gui::Control* Sender) {
  // The restart depends on the rule having accepted the text.
  if (Manual_Rules::Sensitivity(Combo_Text(Sender))) Post(Cmd_Restart);
}

void TMain_Scr::Btn_Doppler_Angle_3NewValue(gui::Control* Sender) {
  Q.Doppler_Angle = Int_Value(Sender);
  Post(Cmd_Restart);
}

void TMain_Scr::Btn_Tgc_UniformNewValue(gui::Control* Sender) {
  Q.Tgc_Start = Tgc_Gain::Byte_Of_dB(Value(Sender));
  Post(Cmd_Restart);
}

// ---- Dynamic extender ------------------------------------------------------------------------

void TMain_Scr::Btn_Dynamic_ExtenderChange_State(gui::Control* Sender) { Extender_Switch(Sender); }

void TMain_Scr::Btn_Tgc_Dynamic_ExtenderChange_State(gui::Control* Sender) {
  // The button is released before the panel opens, so it isn't left pressed.
  Handler_Words::Button_Off(Sender);
  Tgc_Open::Open_Tgc_Panel(*this);
}

void TMain_Scr::Sliding_CalageClick(gui::Control*) {
  // A drag ends with a click as well. The flag set by the position handler marks that click, which
  // is used up here; without it each drag would jump back to the default level of 10. Only a click
  // with no move before it resets the level.
  if (Calage_Dragged) {
    Calage_Dragged = false;
    return;
  }
  Set_Calage(Calage_Default);
}

void TMain_Scr::Sliding_CalageNew_Cursor1_Position(gui::Control* Sender) {
  const auto* bar = dynamic_cast<TNv_Sliding_Bar_V1*>(Sender);
  if (bar == nullptr) return;
  // Set after the type check, so a sender that is no sliding bar can't cause the next real click
  // to be ignored.
  Calage_Dragged = true;
  Set_Calage(Manual_Rules::Calage_Of_Position(bar->Cursor1_Position()));
}

void TMain_Scr::Btn_Calage_Dynam_MoinsChange_State(gui::Control* Sender) {
  Handler_Words::Button_Off(Sender);
  const int32_t level = Manual_Rules::Calage();
  // At the lower end the level stays where it is: 9 goes to 8, and 8 remains 8. The restart is
  // posted in either case.
  Set_Calage(level > Calage_Low ? level - 1 : level);
}

void TMain_Scr::Btn_Calage_Dynam_PlusChange_State(gui::Control* Sender) {
  Handler_Words::Button_Off(Sender);
  const int32_t level = Manual_Rules::Calage();
  // The mirror of the minus button: 11 goes to 12, and 12 remains 12.
  Set_Calage(level < Calage_High ? level + 1 : level);
}
