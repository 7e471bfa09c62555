// The control refresh of the File, Preferences and Help menus, the options and
// recording-options panels, the floating PRF panel and the recorder's history
// unit.
#include <string>

#include "engine/Quor_Data.h"
#include "engine/Ryn_Init.h"
#include "mainwindow/Affi_Ryn_Refresh.h"
#include "platform/gui/Control.h"
#include "widgets/Nv_Button_V1.h"

namespace Affi_Ryn::Refresh {

namespace {

// A colour button shows its colour as its off colour.
void Colour_Of(const char* Name, int32_t Colour) {
  if (auto* b = Button(Name)) b->SetColor_Button_Off(static_cast<gui::TColor>(Colour));
}

}  // namespace

void Step_03_Colours_Versions() {
  Colour_Of("Btn_BackgroundColor", Q.Profil_Plot_Color_Ground);
  Colour_Of("Btn_TextColor", Q.Profil_Plot_Color_Text);
  Colour_Of("Btn_AxeColor", Q.Profil_Plot_Color_Axe);
  Caption("Lbl_Software_Version", "Software version : " + Ryn_Init::Program_Version_Text());
  Caption("Lbl_Proc_Board_Version", "Board version : " + Q.Proc_Board_Info);
}

void Step_04_File_Menu() {
  const bool R = Replay();
  for (const char* Name : {"Btn_Extract_From_File_Data", "Btn_Extract_From_File_TBP", "Btn_Store_As"}) Shown(Name, R);
  for (const char* Name : {"Btn_Update_Files", "Btn_CompPro"}) Shown(Name, !R);
  if (R) {
    Below("Btn_Extract_From_File_Data", "Btn_Get_File", 20);
    Below("Btn_Extract_From_File_TBP", "Btn_Extract_From_File_Data", 20);
    Below("Btn_Store_As", "Btn_Extract_From_File_TBP", 20);
    Height_To("Pnl_File", "Btn_Store_As", 20);
  } else {
    Height_To("Pnl_File", "Btn_CompPro", 20);
  }
}

void Step_07_Preferences() {
  const bool Assisted = Q.Assisted_Mode;
  Caption("Btn_Assisted_Mode", Assisted ? "Assisted mode is enabled" : "Assisted mode is disabled");
  On("Btn_Assisted_Mode", Assisted);
  On("Btn_General_Parameters", Assisted);

  const bool Flt_PRF = Bit(Q.Display_Info_Byte, 1);
  Value("Btn_Adapt_PRF_Step", Q.Adapt_PRF_Step);
  Shown("Btn_Adapt_PRF_Step", Flt_PRF);
  On("Btn_Never_Warn_Remove", Bit(Q.Display_Info_Byte, 0));
  On("Btn_Show_Flt_PRF_Pnl", Flt_PRF);
  // The RynC has no fast-access column.
  On("Btn_Show_Fast_Access_Para_Pnl", Bit(Q.Display_Info_Byte, 2));
  if (RynC()) Shown("Btn_Show_Fast_Access_Para_Pnl", false);
  if (RynD()) Shown("Btn_Show_Fast_Access_Para_Pnl", true);

  Shown("Btn_RynE_Interog_Periode", RynE());
  if (RynE()) Value("Btn_RynE_Interog_Periode", Q.Interog_Periode_ms);
  Shown("Btn_Freq_Emi_Incr", RynD());
  if (RynD()) {
    Value("Btn_Freq_Emi_Incr", Q.Freq_Emi_Incr);
    if (const gui::Control* Row = Control("Btn_RynE_Interog_Periode")) Left("Btn_Freq_Emi_Incr", Row->Left());
  }

  // The last row of the panel carries the Close button.
  const char* Last_Row = RynC() ? "Btn_Show_Flt_PRF_Pnl" : "Btn_RynE_Interog_Periode";
  Height_To("Pnl_Options_Preferences", Last_Row, 20);
  Top("Btn_Pnl_Options_Pref_Accept", Top_Of(Last_Row));

  Shown("Pnl_Flt_PRF", false);
  if (!Replay() && !Assisted && Flt_PRF) {
    Caption("Lbl_PRF_Flt", "PRF = " + std::to_string(Q.Prf_Periode_us) + "us");
    Shown("Pnl_Flt_PRF", true);
    Front("Pnl_Flt_PRF");
  }
}

void Step_08_Recording_Options() {
  Value("Btn_Record_Pref_PreRecord", Q.Pre_Recorded_Nb_Profiles);
  Value("Btn_Memory_Size", Q.Nb_Profiles_Max_In_Block);
  // Bit 0 switches the skipping on; the count is held above it.
  Value("Btn_Skip_Profiles", static_cast<uint32_t>(Q.Skip_Profiles) >> 1);
  On("Btn_Skip_Apply", Bit(Q.Skip_Profiles, 0) && Q.Skip_Profiles > 1);
  On("Btn_Same_Default_Dir", Q.Same_Default_Dir);
  // Step 7 set the button from the assisted mode.
  Caption("Btn_General_Parameters", Q.Assisted_Mode ? "Assisted mode parameters" : "Operating parameters");
}

void Step_12_Recorder_History_Unit() {
  const bool Seconds = Q.Profile_Previsu_Unit != 0;
  On("Btn_Recorder_History_Unit_sec", Seconds);
  On("Btn_Recorder_History_Unit_pro", !Seconds);
}

void Step_33_Help_Menu() {
  Top("Btn_Quor_Info", 10);
  Top("Btn_Open_user_Manual", 45);
  // The guided tour does not know the RynE.
  if (RynE()) {
    Shown("Btn_DemoTutorial", false);
    Height("Pnl_Help", 2 * 35 + 20);
  } else {
    Shown("Btn_DemoTutorial", true);
    Top("Btn_DemoTutorial", 80);
    Height("Pnl_Help", 3 * 35 + 20);
  }
}

}  // namespace Affi_Ryn::Refresh
