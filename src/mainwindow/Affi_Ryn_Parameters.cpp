// The control refresh of the Parameters menu and the assisted and manual
// parameter panels.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Quor_Data.h"
#include "engine/Uti.h"
#include "mainwindow/Affi_Ryn_Refresh.h"
#include "platform/gui/Std_Controls.h"
#include "widgets/Nv_Sliding_Bar_V1.h"

namespace Affi_Ryn::Refresh {

namespace {

// The time between profiles in whole milliseconds, rounded up.
int64_t Time_Between_Profiles_ms(int32_t Approx_TBP_us) {
  // 1 to 1000 us give 1 ms and 1001 us give 2; a negative time counts as 0. The sum is formed in
  // 64 bits, so adding 999 cannot overflow near the top of the 32-bit range.
  return (static_cast<int64_t>(std::max(Approx_TBP_us, 0)) + 999) / 1000;
}

// The sampling volume of the older models.
void Older_Models_Sampling_Volume() {
  // The label is placed and the button shown here, but whether the label is visible is decided by
  // Sampling_Volume, which also stores the new volume in Q.
  Shown("Btn_Spatial_Filter", true);
  Below("Lbl_Overlapped", "Btn_Spatial_Filter", 5);
  Sampling_Volume("Combo_Spatial_Filter", "Lbl_Overlapped");
}

}  // namespace

// The rows are 35 apart and counted from the bottom of the default-parameters button. With B = 100
// the trigger button stands at 170 and the panel is 215 high; the RynE adds its synchronisation
// button at 205 and makes the panel 250 high.
void Step_09_Parameters_Menu() {
  const int B = Bottom_Of("Btn_Force_Default_Para");
  for (const char* Name : {"Btn_Save_Para", "Btn_Recall_Para", "Btn_Trigger_Parameters"}) Shown(Name, true);
  Top("Btn_Trigger_Parameters", B + 70);
  if (RynE()) {
    Shown("Btn_RynE_SYnc_Def", true);
    Top("Btn_RynE_SYnc_Def", B + 105);
    Height("Pnl_Parameters", B + 4 * 35 + 10);
  } else {
    Shown("Btn_RynE_SYnc_Def", false);
    Top("Btn_RynE_SYnc_Def", B + 70);
    Height("Pnl_Parameters", B + 3 * 35 + 10);
  }
}

// In 2D/3D mode the channel list, the Doppler angle and the emitting frequency are hidden. Their
// buttons still receive their values, so they are current when shown again.
void Step_15_Assisted_Parameters() {
  if (Mode_2D3D()) {
    Caption("Lbl_Assisted_Parameters", "Assisted mode parameters");
    Left("Lbl_Assisted_Parameters", 135);
    Shown("Combo_Channel_Auto_Para", false);
  } else {
    Caption("Lbl_Assisted_Parameters", "Assisted mode parameters for channel ");
    Left("Lbl_Assisted_Parameters", 76);
    Shown("Combo_Channel_Auto_Para", true);
    // Channels count from 1, list entries from 0.
    Item_Index("Combo_Channel_Auto_Para", Q.Current_Channel - 1);
  }
  Value("Btn_Depth", Q.User_Depth);
  if (TNv_Sliding_Bar_V1* Bar = Sliding_Bar("Bar_Range_Time_Quality")) {
    Bar->SetCursor1_Position(Q.Quality);
    // The text carries the rounded-up time: 2400 us is shown as 3 ms with one decimal.
    Bar->SetCursor1_Txt("~ " + Fixed(static_cast<double>(Time_Between_Profiles_ms(Q.Approx_TBP_us)), 8, 1) + " ms");
  }
  // The velocity is held in hundredths of a mm/s: 1250 is 12.5 mm/s. Dividing by 100.0 rather than
  // 100 keeps the fraction.
  Value("Btn_Velocity_2", Q.User_Velocity / 100.0);
  Value("Btn_Sound_Speed_2", Q.Sound_Speed);
  Value("Btn_Doppler_Angle_2", Q.Doppler_Angle);
  for (const char* Name : {"Btn_Doppler_Angle_2", "Lbl_Doppler_Angle_2"}) Shown(Name, !Mode_2D3D());
  Value("Btn_Freq_Emi_2", Q.Freq_Emi);
  Step("Btn_Freq_Emi_2", Freq_Emi_Step());
  Disabled("Btn_Freq_Emi_2", Replay());
  for (const char* Name : {"Btn_Freq_Emi_2", "Lbl_emitting_Frequency_2"}) Shown(Name, !Mode_2D3D());
  Value("Btn_Premier_Canal_mm_2", Q.Premier_Canal_mm);
  Disabled("Btn_Premier_Canal_mm_2", Replay());
  Value("Btn_Nb_Gates_2", Q.Nb_Gates);
  Value("Btn_Resolution_mm", Resolution_mm());
}

// Has to follow step 15: that step writes the values of the gate and resolution buttons, and this
// one decides whether they can be changed.
void Step_16_Replay_Locks() {
  if (Replay()) {
    for (const char* Name : {"Btn_Prf_Unlocked", "Lbl_Warning_Prf_Locked", "Btn_Tgc_Fixe_Auto", "Lbl_Warning_Tgc_Auto"})
      Shown(Name, false);
    // In replay both buttons are locked whatever the automatic toggles say. The toggles still show
    // their state, and the return keeps the live rules below from unlocking the buttons.
    Disabled("Btn_Nb_Gates_2", true);
    Disabled("Btn_Resolution_mm", true);
    On("Btn_Nb_Gates_Auto", Q.Nb_Gates_Auto);
    On("Btn_Resolution_Auto", Q.Resolution_Auto);
    return;
  }
  for (const char* Name : {"Lbl_Warning_Prf_Locked", "Btn_Prf_Unlocked"}) Shown(Name, Q.Force_Prf);
  for (const char* Name : {"Btn_Tgc_Fixe_Auto", "Lbl_Warning_Tgc_Auto"}) Shown(Name, Q.Tgc_Mode != 2);
  On("Btn_Resolution_Auto", Q.Resolution_Auto);
  // A value chosen automatically cannot be edited by hand, so each automatic toggle locks its own
  // value button.
  Disabled("Btn_Resolution_mm", Q.Resolution_Auto);
  On("Btn_Nb_Gates_Auto", Q.Nb_Gates_Auto);
  Disabled("Btn_Nb_Gates_2", Q.Nb_Gates_Auto);
}

void Step_18_Manual_Parameters() {
  // Title and channel list, centred as one.
  Caption("Lbl_Manual_Parameters", "Operating parameters for channel ");
  Shown("Combo_Channel_Manual_Para", true);
  Item_Index("Combo_Channel_Manual_Para", Q.Current_Channel - 1);
  gui::Label* Title = Label("Lbl_Manual_Parameters");
  gui::Control* List = Control("Combo_Channel_Manual_Para");
  gui::Control* Box = Control("Pnl_Manual_Parameters");
  if (Title != nullptr && List != nullptr && Box != nullptr) {
    // The width of the text is measured, not that of the label. In a box 500 wide, a text of 200
    // and a list of 60 make Total 280: the title goes to 110 and the list to 320.
    const int w = Title->Text_Width(Title->Caption());
    const int Total = w + List->Width() + 20;
    Title->Set_Left((Box->Width() - Total) / 2);
    List->Set_Left(Title->Left() + w + 10);
  }

  // Bit 1 turns the coupling parameters on. Their panel then sets the height of the whole panel;
  // otherwise the Cancel button does.
  if (Bit(Q.QUOR_Fct_Mode, 1)) {
    On("Btn_Use_Coupling_Para", true);
    Shown("Pnl_Use_Coupling_Para", true);
    Value("Btn_Sound_Speed_Wall", Q.Sound_Speed_wall);
    // Wall and couplant lengths are held in tenths of the unit shown: 25 appears as 2.5.
    Value("Btn_Length_Wall", Q.Length_Wall / 10.0);
    Value("Btn_Sound_Speed_Couplant", Q.Sound_Speed_Couplant);
    Value("Btn_Length_Couplant", Q.Length_Couplant / 10.0);
    Height_To("Pnl_Manual_Parameters", "Pnl_Use_Coupling_Para", 20);
  } else {
    On("Btn_Use_Coupling_Para", false);
    Shown("Pnl_Use_Coupling_Para", false);
    Height_To("Pnl_Manual_Parameters", "Btn_Pnl_Manual_Parameters_Cancel", 20);
  }

  Caption("Lbl_Depth", "Depth = " + std::to_string(Q.User_Depth) + " mm");
  Caption("Lbl_Velocity_Scale", "Velocity scale = " + Fixed(Q.User_Velocity / 100.0, 8, 1) + " mm/s");
  Value("Btn_Sound_Speed_1", Q.Sound_Speed);
  Value("Btn_Nprf", Q.Nprf);
  Value("Btn_Prf", Q.Prf_Periode_us);
  // The increment is the one the user sets in the preferences, written by step 7 into its own
  // button.
  Step("Btn_Prf", Q.Adapt_PRF_Step);
  Value("Btn_Scale_Angle", Velocity_Scale_Factor());
  // Two-PRF de-aliasing fixes the velocity scale.
  if (!Replay()) Disabled("Btn_Scale_Angle", Field(Q.Aliasing_Ctrl_1, 0, 3) == 3);
  Sensitivity_Choice("Combo_Sensitivity");
  Value("Btn_Freq_Emi_1", Q.Freq_Emi);
  Step("Btn_Freq_Emi_1", Freq_Emi_Step());
  Disabled("Btn_Freq_Emi_1", Replay());
  Value("Btn_Resolution_mm_2", Resolution_mm());
  Disabled("Btn_Resolution_mm_2", Replay());
  if (gui::Combo_Box* c = Combo("Combo_Burst_Length_1")) c->Set_Text(std::to_string(Q.Burst_Length));
  Disabled("Btn_Bust_Length_1", Replay());
  List_Enabled("Combo_Burst_Length_1", !Replay());
  Value("Btn_Nb_Gates", Q.Nb_Gates);
  Disabled("Btn_Nb_Gates", Replay());
  Value("Btn_Tgc_Opt_Off", Tgc_Byte_To_dB_Panel(Q.Tgc_Start));
  Item_Index("Combo_Emitting_Power_1", Q.US_Power_Level);
  Value("Btn_Doppler_Angle_1", Q.Doppler_Angle);
  Value("Btn_Premier_Canal_mm_1", Q.Premier_Canal_mm);
  Disabled("Btn_Premier_Canal_mm_1", Replay());

  // On the RynE the spatial filter and its label are hidden, and this step leaves Volume_Size_um
  // as it was.
  if (RynE()) {
    Shown("Btn_Spatial_Filter", false);
    Shown("Lbl_Overlapped", false);
  } else {
    Older_Models_Sampling_Volume();
  }
  Disabled("Btn_Spatial_Filter", Replay());
  List_Enabled("Combo_Spatial_Filter", !Replay());
}

// Runs after steps 15 and 18 because it refines the locks they put on the frequency buttons and
// the burst list.
void Step_19_Emission_Controls() {
  if (!RynE()) {
    // The older models light the button while bit 0 of QUOR_Fct_Mode is clear; the RynE lights it
    // while bit 5 of RynE_Mod_Fct1 is set.
    On("Btn_EmiRec", !Bit(Q.QUOR_Fct_Mode, 0));
    Shown("Btn_Dynamic_Extender_3", false);
    return;
  }
  static constexpr const char* Frequencies[] = {"Btn_Freq_Emi_1", "Btn_Freq_Emi_2", "Btn_Freq_Emi_3"};
  static constexpr const char* Lists[] = {"Combo_Burst_Length_1", "Combo_Emitting_Power_1", "Combo_Emitting_Power_2"};
  // Lifts the locks left by a channel without emission before the current channel is judged. In
  // replay nothing is lifted, so the locks of the earlier steps stay.
  if (!Replay()) {
    for (const char* Name : Frequencies) Disabled(Name, false);
    for (const char* Name : Lists) Disabled(Name, false);
  }
  // Channel 1 provides the emission that receive-only channels use, so it cannot be made
  // receive-only itself.
  if (Q.Current_Channel == 1) {
    Disabled("Btn_EmiRec", true);
    On("Btn_EmiRec", false);
  } else {
    // Needed after a change from channel 1, which leaves the button disabled.
    Disabled("Btn_EmiRec", false);
    // This probe only receives: it uses channel 1's emission.
    const bool No_Emission = Bit(Q.RynE_Mod_Fct1, 5);
    if (No_Emission) {
      for (const char* Name : Frequencies) Disabled(Name, true);
      for (const char* Name : Lists) Disabled(Name, true);
    }
    On("Btn_EmiRec", No_Emission);
  }
  Shown("Btn_Dynamic_Extender_3", true);
  On("Btn_Dynamic_Extender_3", Bit(Q.RynE_Mod_Fct1, 4));
}

}  // namespace Affi_Ryn::Refresh
