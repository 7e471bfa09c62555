// The acquisition controls locked while a recording is replayed.
#include <initializer_list>

#include "engine/Bit_Words.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Affi_Ryn_Refresh.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Ryn_Init_Graph.h"
#include "platform/gui/Std_Controls.h"

namespace Affi_Ryn {

namespace {

// The burst-length list's ground while it is locked.
constexpr gui::TColor Locked_List_Color = 12566463;

void Lock(const char* Name, bool Locked) { Refresh::Disabled(Name, Locked); }

void Lock(std::initializer_list<const char*> Names, bool Locked) {
  for (const char* n : Names) Lock(n, Locked);
}

using Refresh::Shown;

bool Is_One_Of(int32_t x, std::initializer_list<int32_t> Set) {
  for (int32_t v : Set)
    if (x == v) return true;
  return false;
}

// The Compute choices: all locked, then those that the recorded data can
// still show enabled again.
void Compute_Choices(bool Etat) {
  const char* Velocity[] = {"Btn_Compute_Profile", "Btn_Compute_Profile_Histo", "Btn_Compute_Profile_And_Vt",
                            "Btn_Compute_Profile_And_Flow", "Btn_Compute_Profile_And_Time_Space"};
  const char* Echo[] = {"Btn_Compute_Echo", "Btn_Compute_Echo_Histo"};
  const char* Energy[] = {"Btn_Compute_Energy", "Btn_Compute_Energy_Histo"};
  Lock({"Btn_Compute_Profile", "Btn_Compute_Profile_Histo", "Btn_Compute_Echo", "Btn_Compute_Profile_And_Echo",
        "Btn_Compute_Energy", "Btn_Compute_Profile_And_Energy", "Btn_Compute_Profile_And_Gate_FFT",
        "Btn_Compute_Profile_And_Vt", "Btn_Compute_Profile_And_Time_Space", "Btn_Compute_Profile_And_Flow",
        "Btn_Compute_Echo_Histo", "Btn_Compute_Energy_Histo"},
       Etat);
  if (!Etat) return;
  const int32_t m = Q.Measured_Data;
  if (Is_One_Of(m, {0, 30, 31, 33, 36, 37}))
    for (const char* n : Velocity) Lock(n, false);
  else if (m == 1)
    for (const char* n : Echo) Lock(n, false);
  else if (m == 2)
    for (const char* n : Energy) Lock(n, false);
}

// The de-aliasing controls by the method in use; with de-aliasing off the
// method goes back to the PRF method's bits (none in mode 29).
void Aliasing_Controls(bool Etat) {
  int32_t& a = Q.Aliasing_Ctrl_1;
  if (Bit_Words::Test_Bit(a, 0)) {
    if ((a & 13) == 5) {
      Lock("Btn_Alia_Method_Prf", Etat);
    } else {
      Lock({"Btn_Alia_Delta_PRF", "Btn_Aliasing_Auto_Correct"}, Etat);
      Lock("Btn_Alia_Method_Prf", false);
    }
    return;
  }
  Lock("Btn_Alia_Method_Prf", Etat);
  a &= ~12;
  if (Q.Measured_Data != 29) a |= 4;
}

}  // namespace

void Btn_Status_In_Cine_Mode(bool Etat) {
  if (Main_Scr == nullptr) return;

  // Preferences and Parameters menus, record options.
  Lock({"Btn_Assisted_Mode", "Btn_Force_Default_Para", "Btn_Save_Para", "Btn_Recall_Para",
        "Btn_Record_Pref_PreRecord", "Btn_Memory_Size"},
       Etat);
  // Tools menu.
  Lock({"Btn_Tgc_Define", "Btn_Artefact_Search", "Btn_Mes_Sound_Speed", "Btn_Acquire_IQ", "Btn_Mes_US_Field"}, Etat);
  Compute_Choices(Etat);
  // TGC panel.
  Lock({"Btn_Tgc_Start", "Btn_Tgc_End", "Combo_Tgc_Mode", "Btn_Tgc_Display_Profile_Tgc", "Btn_Tgc_Display_Echo_Tgc",
        "Btn_Tgc_Auto_Recompute", "Btn_Pnl_Tgc_Accept"},
       Etat);
  // Assisted parameters.
  Lock({"Btn_Depth", "Bar_Range_Time_Quality", "Btn_Velocity_2", "Btn_Freq_Emi_2", "Btn_Premier_Canal_mm_2",
        "Btn_Resolution_Auto", "Btn_Nb_Gates_Auto"},
       Etat);
  // Manual parameters.
  Lock({"Btn_Nprf", "Btn_Prf", "Btn_Scale_Angle", "Btn_Freq_Emi_1", "Combo_Sensitivity", "Btn_Resolution_mm_2",
        "Combo_Burst_Length_1", "Combo_Emitting_Power_1", "Btn_Bust_Length_1", "Btn_Nb_Gates",
        "Btn_Premier_Canal_mm_1", "Btn_Tgc_Opt_Off", "Combo_Channel_Manual_Para"},
       Etat);
  // The refresh that follows gives the list its own colours again.
  if (gui::Control* c = Refresh::Control("Combo_Burst_Length_1")) c->Set_Color(Etat ? Locked_List_Color : 0);
  Shown("Btn_Tgc_Define", !Etat);
  // Trigger panel.
  Lock({"Btn_External_Trigger_Enabled", "Btn_Trigger_BNC_High", "Btn_Trigger_BNC_Low", "Btn_Trigger_Keep_All_Profiles",
        "Btn_Trigger_Auto_Record", "Btn_Trigger_PreTrig", "Btn_Trigger_Wait", "Btn_Trigger_Nb_Profiles",
        "Btn_Trigger_Nb_Sequences", "Btn_Pnl_Trigger_Accept"},
       Etat);
  // Settings panel.
  Lock("Btn_Pnl_Settings_From_File", Etat);
  Refresh::Item_Index("Combo_Settings_Startup", Q.Start_Up_Setting - 1);
  // Spectrum.
  Lock({"Combo_Nbp_FFT", "Btn_FFT_Window"}, Etat);
  // Channels menu.
  Lock({"Btn_Mpx_Off", "Btn_Mpx_Run", "Pnl_Mpx_Used_Channels", "Btn_Mpx_Nb_Sequences", "Combo_Mpx_First_Channel",
        "Pnl_Mpx_Define", "Pnl_Mpx_Select_Channels"},
       Etat);
  // ZUZ modes; a 2D/3D recording keeps only the computations its data allow.
  Lock({"Btn_ZUZ_1D", "Btn_ZUZ_2D", "Btn_ZUZ_3D"}, Etat);
  const int32_t m = Q.Measured_Data;
  if (Is_One_Of(m, {40, 42, 43, 60, 62, 63})) Lock("Btn_Compute_Md_Echo", Etat);
  else if (m == 41 || m == 61)
    Lock({"Btn_Compute_Md_Freq", "Btn_Compute_Md_Velocity_Comp", "Btn_Compute_Md_Velocity_Mod"}, Etat);
  // ZUZ 2D/3D manual panel.
  Lock({"Btn_MD_Nb_Gates", "Btn_MD_Premier_Canal_mm", "Btn_MD_Prf", "Btn_MD_Manual_Resol_mm", "Btn_MD_Scale_Angle_Tr1",
        "Btn_MD_Scale_Angle_Tr2", "Btn_MD_Scale_Angle_Tr3", "Combo_MD_Burst_Length", "Combo_MD_Emitting_Power",
        "Btn_MD_Nprf", "Combo_MD_Sensitivity", "Btn_MD_Tgc", "Combo_MD_Spatial_Filter"},
       Etat);
  // ZUZ 2D and 3D set-up panels.
  Lock({"Btn_ZUZ_2D_Angle", "Combo_ZUZ_2D_Tr_Emi", "Combo_ZUZ_2D_Tr_Rec", "Btn_ZUZ_2D_Dist", "Btn_ZUZ_2D_Dec_Tr1",
        "Btn_ZUZ_2D_Dec_Tr2", "Btn_ZUZ_2D_Apply", "Btn_ZUZ_3D_Angle", "Combo_ZUZ_3D_Tr_Emi", "Combo_ZUZ_3D_Tr_Rec",
        "Btn_ZUZ_3D_Dist", "Btn_ZUZ_3D_Dec_Tr1", "Btn_ZUZ_3D_Dec_Tr2", "Btn_ZUZ_3D_Dec_Tr3", "Btn_ZUZ_3D_Apply"},
       Etat);
  Aliasing_Controls(Etat);
  // Fast-access panels.
  Lock({"Btn_Show_Fast_Access_Para_Pnl", "Btn_Freq_Emi_3", "Btn_Prf_2", "Btn_Nb_Gates_3", "Btn_Resolution_mm_3",
        "Btn_Scale_Angle_2", "Btn_Nprf_2", "Combo_Sensitivity_2"},
       Etat);
  // The column stands by the preference's rule, in replay as out of it:
  // its controls are locked above.
  const bool Column = Ryn_Init_Graph::Fast_Access_Column_Shown();
  const bool Two_D_Three_D = Bit_Words::Mpx_ZUZ_MD(Q.Mpx_Mode);
  Shown("Pnl_Fast_Access_Para", Column && !Two_D_Three_D);
  Shown("Pnl_MD_Fast_Access_Para", Column && Two_D_Three_D);
  // Dynamic extender.
  Lock({"Btn_Dynamic_Extender", "Sliding_Calage", "Btn_Calage_Dynam_Moins", "Btn_Calage_Dynam_Plus",
        "Btn_Tgc_Dynamic_Extender"},
       Etat);
}

}  // namespace Affi_Ryn
