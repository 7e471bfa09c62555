/*
 * Fills the global Q with one fixed, consistent set of display parameters, so that expected
 * positions and scales can be worked out by hand. It assigns the listed fields and resets nothing
 * else, so other fields of Q keep what an earlier test left in them.
 */
#include "support/upper/Display_Fixture.h"

#include "engine/Quor_Data.h"

namespace upper_test {

void Set_Display_Globals() {
  Q.Main_Initialize = false;
  Q.Ryn_Model = Model_RynE;
  Q.Current_Channel = 1;
  Q.Nb_Gates = 100;
  Q.Premier_Canal_mm = 5;
  Q.Resolution_mm = 0.5;
  Q.Premier_Canal_mm_Min = 2;
  Q.User_Velocity = 30000;  // 300 mm/s
  Q.Module_Scale = 1024;
  Q.Over_All_Gain_dB = 20;
  Q.FFT_Scale_Pmax = 0;
  Q.Sound_Speed = 1480;
  Q.Prf_Periode_us = 1000;
  Q.Freq_Emi = 4000;
  // Half a turn in mrad: 1480 m/s at 4000 kHz with a 1000 us period gives 1480 / (4 * 4000000) *
  // 1000 = 0.0925 m/s.
  Q.Scale_Angle = 3141;
  Q.Nb_Tir_FFT = 64;
  Q.Nb_Tgc_Cells = 200;
  Q.Freq_Latch_Tgc_kHz = 1000;  // 0.74 mm per cell
  Q.IQ_Scale = 500;
  Q.FT_Time_Scale = 10000;
  Q.Flow_Scale = 100;
  Q.Ctrl_Flow_Rate = 1;
  Q.Histo_Nb_Classes = 32;
  Q.Approx_TBP_us = 10000;
  Q.Sound_Speed_Mode_Fct = 1;
  Q.Cursor_On_Gate[1] = 20;
  Q.Cursor_On_Gate[2] = 80;
  // The index starts at 1: gate 1 lies at 10 mm, gate 100 at 59.5 mm.
  for (int32_t i = 1; i <= Nb_Gates_max; ++i) Q.MD_Depths[i] = 10 + (i - 1) * 0.5;
  Q.MD_Module_Scale_Tr1 = 512;
  Q.MD_Module_Scale_Tr2 = 1024;
  Q.MD_Module_Scale_Tr3 = 2048;
  Q.Coded_Value_To_Frequency_For_Tr1 = 10;
  Q.Coded_Value_To_Frequency_For_Tr2 = 20;
  Q.Coded_Value_To_Frequency_For_Tr3 = 30;
  Q.Coded_Value_To_Frequency_Dealiazed_TR1 = 10;
  Q.Coded_Value_To_Frequency_Dealiazed_TR2 = 20;
  Q.Coded_Value_To_Frequency_Dealiazed_TR3 = 30;
  Q.MD_Vx_Scale = 1000;
  Q.MD_Vy_Scale = 2000;
  Q.MD_Vz_Scale = 3000;
  Q.MD_Mod_Scale = 5000;
  Q.MD_Nb_Skipped_Vectors = 1;
  const int32_t colors[Nb_Channels] = {0xFF, 0x8000, 0xFF0000, 0x808080, 0xFFFF,
                                       0x8080, 0xFF00, 0xFF00FF, 0xFF0000, 0x800080};
  // Channels count from 1 and the table from 0, so channel 1 takes 0xFF.
  for (int32_t k = 1; k <= Nb_Channels; ++k) Q.Color_Channel[k] = colors[k - 1];
  Q.Profil_Plot_Color_Ground = 0xFFFFFF;
  Q.Profil_Plot_Color_Axe = 0x000000;
  Q.Profil_Plot_Color_Text = 0x000000;
}

}  // namespace upper_test
