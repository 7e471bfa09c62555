#include "mainwindow/Affi_Ryn.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "engine/Commands.h"
#include "engine/Quor_Const.h"
#include "mainwindow/Affi_Ryn_Refresh.h"
#include "mainwindow/Main_Debug.h"
#include "widgets/Nv_Sliding_Bar_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

#include "engine/Bit_Words.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Panels.h"
#include "widgets/Nv_Button_V1.h"

namespace Affi_Ryn {

void Update_Button_Value() {
  using namespace Refresh;
  Q.Initialize_In_Progress = true;
  if (Q.Main_Initialize) return;
  const int32_t Entry_Code = Q.Execution_Code;

  Step_02_Floating_Panels();
  Apply_Para_Limits();
  Step_03_Colours_Versions();
  Step_04_File_Menu();
  Step_05_Menu_Bar();
  Step_06_Mode_Panels();
  Step_07_Preferences();
  Step_08_Recording_Options();
  Step_09_Parameters_Menu();
  Step_10_Compute_Menus();
  Step_11_Display_Menu();
  Step_12_Recorder_History_Unit();
  Step_13_Filters_Menu();
  Step_14_Aliasing_Panel();
  Step_15_Assisted_Parameters();
  Step_16_Replay_Locks();
  Step_17_Trigger_Panel();
  Step_18_Manual_Parameters();
  Step_19_Emission_Controls();
  Step_20_Tgc_Panel();
  Step_21_Text_Export_Options();
  Step_22_Artefact_Search();
  Step_23_Cursors();
  Step_24_Tools_Menu();
  Step_25_Sound_Speed();
  Step_26_Channels_Menu();
  Step_27_ZUZ_Mode_Buttons();
  Step_28_ZUZ_2D3D_Panels();
  Step_29_Raw_Data_And_Field();
  Step_30_Extraction_Panel();
  Step_31_Synchronisation_Panel();
  Step_32_Fast_Access_Panels();
  Step_33_Help_Menu();
  Step_34_Maintenance_Mirror();
  Place_Panels_Of_The_Display();
  Panels::Keep_Open_Menu_In_Front();

  Q.Execution_Code = Command_After_Refresh(Entry_Code, Q.Execution_Code);
  Q.Initialize_In_Progress = false;
}

namespace Refresh {

void Step_02_Floating_Panels() {
  for (const std::string& Name : Floating_Panels()) Check_For_Panel_Visibility(Control(Name.c_str()));
}

void Apply_Para_Limits() {
  const TPara_Control_Limits& L = Q.Para_Limits;
  // A range the derivation has not filled yet (before the first
  // Compute_Para) leaves the button's own.
  auto Limits = [](const char* Name, double Min, double Max) {
    if (!(Max > Min)) return;
    if (auto* b = Value_Button(Name)) {
      b->SetBtn_Min(Min);
      b->SetBtn_Max(Max);
    }
  };
  Limits("Btn_Depth", L.Btn_Depth_Min, L.Btn_Depth_Max);
  if (L.Btn_Prf_Max > 0)
    for (const char* Name : {"Btn_Prf", "Btn_Prf_2"})
      if (auto* b = Value_Button(Name)) b->SetBtn_Max(L.Btn_Prf_Max);
  for (const char* Name : {"Btn_Resolution_mm", "Btn_Resolution_mm_2", "Btn_Resolution_mm_3"}) {
    Limits(Name, L.Btn_Resolution_mm_Min, L.Btn_Resolution_mm_Max);
    if (L.Btn_Resolution_mm_Increment > 0) Step(Name, L.Btn_Resolution_mm_Increment);
  }
  Limits("Btn_Premier_Canal_mm_1", L.Btn_Premier_Canal_mm_1_Min, L.Btn_Premier_Canal_mm_1_Max);
  Limits("Btn_Premier_Canal_mm_2", L.Btn_Premier_Canal_mm_2_Min, L.Btn_Premier_Canal_mm_2_Max);
  Limits("Btn_Velocity_2", L.Btn_Velocity_2_Min, L.Btn_Velocity_2_Max);
  if (auto* Bar = Sliding_Bar("Bar_Range_Time_Quality"))
    if (L.Bar_Range_Time_Quality_Cursor1_Color != 0) Bar->SetCursor1_Color(L.Bar_Range_Time_Quality_Cursor1_Color);
}

void Step_05_Menu_Bar() {
  static constexpr const char* Menus[] = {"Btn_Menu_File",   "Btn_Menu_Preferences", "Btn_Menu_Parameters",
                                          "Btn_Menu_Compute", "Btn_Menu_Cursors",     "Btn_Menu_Filters",
                                          "Btn_Menu_Display", "Btn_Menu_Tools",       "Btn_Menu_Mpx",
                                          "Btn_Menu_ZUZ_MD"};
  const bool Busy = Is_Shown("Pnl_Artefact_Search") || Is_Shown("Pnl_Tgc") || Is_Shown("Pnl_Acqui_IQ") ||
                    Q.Measured_Data == Meas_Sound_Speed || Q.Measured_Data == Meas_Us_Field ||
                    Q.Measured_Data == Meas_IQ_Acquisition;
  for (const char* Name : Menus) Disabled(Name, Busy);
  if (!Busy) {
    Disabled("Btn_Menu_Tools", Mode_2D3D());
    Shown("Btn_Menu_Display", true);
  }
  if (Q.Measured_Data == Meas_Sound_Speed && Q.Sound_Speed_User_Para == 1) Disabled("Btn_Menu_Parameters", false);
  if (Mode_2D3D()) {
    Shown("Btn_Menu_Display", true);
    Shown("Btn_Menu_Mpx", false);
  } else {
    // Back from 2D/3D the Channels menu returns; hidden, it could never be reached again.
    Shown("Btn_Menu_Mpx", true);
  }
  // Help stays reachable whatever the state.
  Disabled("Btn_Menu_Help", false);
}

void Step_34_Maintenance_Mirror() {
  // The index of Value among Items, -1 when it is none of them.
  auto Choice = [](int32_t Value, std::initializer_list<int32_t> Items) {
    int32_t k = 0;
    for (int32_t Item : Items) {
      if (Item == Value) return k;
      ++k;
    }
    return -1;
  };
  TMain_Debug_Mirror& M = Main_Debug_Mirror();
  M.Freq_Emi = Q.Freq_Emi;
  M.Freq_Emi_Step = Freq_Emi_Step();
  M.Skip_Gate = Q.Skip_Gate;
  M.Sig_Min = Q.Sig_Min;
  M.Nb_Gates = Q.Nb_Gates;
  M.Nb_Pro_DMA_Caption = "Nb pro DMA = " + std::to_string(Q.Nb_Pro_DMA);
  M.First_Gate_us = Q.Freq_AD > 0 ? Q.Indice_First_Gate * 1000.0 / Q.Freq_AD -
                                         (Q.Retard_analog_ns / 1000.0 - Q.Coupling_Time_us)
                                   : 0;
  const int32_t F = Q.RynE_Mod_Fct1;
  M.Calage_Tgc = static_cast<int32_t>(Field(F, 10, 14));
  M.Nop_Calage_AD9238 = static_cast<int32_t>(Field(F, 15, 19));
  M.Calage_DA = static_cast<int32_t>(Field(F, 20, 24));
  M.Cal_Active = Bit(F, 0);
  M.DA_Cst_Mode = Bit(F, 3);
  M.Auto_Clear_Stat = Bit(F, 4);
  M.No_Emission = Bit(F, 5);
  M.Gate_Avr = Bit(F, 8);
  M.View_Module_Stat = Bit(F, 9);
  M.Mean_IQ_Profil = Bit(F, 27);
  M.Show_Last_PRF = Bit(F, 28);
  M.Replace_I_By_DA_Q = Bit(F, 29);
  M.Test_DA_Linearity = Bit(F, 30);
  M.Tgc_Mode_Choice = Choice(Q.Tgc_Mode, {0, 1, 3});
  M.Tgc_Start_Byte = static_cast<int32_t>(Field(Q.RynE_Tgc_values, 0, 7));
  M.Tgc_End_Byte = static_cast<int32_t>(Field(Q.RynE_Tgc_values, 8, 15));
  M.Tgc_Custom_Gate_From = Q.Tgc_Custom_Gate_From;
  M.Tgc_Custom_Gate_To = Q.Tgc_Custom_Gate_To;
  M.Emission_Choice = Choice(Q.Emission_Enable, {0, 1});
  M.Mode_Echo_Choice = Choice(Q.Mode_Echo, {0, 1});
  M.IQ_Scale_Choice = Choice(Q.IQ_Scale, {50, 100, 500, 2000});
  M.Flt_ispPAC_Choice = Choice(Q.No_Flt_ispPAC, {0, 1, 2, 3, 4, 5});
  M.Gain_ispPAC_Choice = Choice(Q.Gain_ispPAC, {0, 1, 2, 3});
  M.Q_Stat = static_cast<int32_t>(Field(Q.RynE_DA_values, 0, 11));
  M.I_Stat = static_cast<int32_t>(Field(Q.RynE_DA_values, 12, 23));
  M.Stab_DA = static_cast<int32_t>(Field(Q.RynE_DA_values, 24, 28));
  // The sign says whether the factor is applied; its size is the value.
  M.IQ_Calibre = Q.RynE_Calib_Factor == INT32_MIN ? INT32_MAX : std::abs(Q.RynE_Calib_Factor);
  M.Apply_IQ_Calibre = Q.RynE_Calib_Factor >= 0;
  for (int32_t k = 0; k < 4; ++k) M.Channel_On[static_cast<size_t>(k)] = Q.Current_Channel == k + 1;
  M.Freq_Choice = Choice(Q.Div_Freq_Demod, {400, 200, 100, 50, 32, 24, 12});
  M.Measure_Mode_Choice = Choice(Q.Measured_Data, {0, 1, 28});
  TMain_Debug::Show_Mirror();
}

}  // namespace Refresh

namespace {

// The width a recorder button needs for a caption and its bitmap.
int Recorder_Button_Width(TNv_Button_V1& Button, const std::string& Caption) {
  gui::Canvas& C = Button.Canvas();
  C.Font = Button.Caption_Font();
  C.Font.Height = Button.Caption_Height();
  return C.Text_Width(Caption) + Button.Image_Size() + 20;
}

// While the acquisition runs (Pause offered) Record is hidden only until the
// profiles to keep before it are in: it comes back at its own place, and
// until then that place stays empty, so that a click meant for Record never
// lands on the button that would otherwise slide there.
bool Record_Waits(const std::string& Pause, const std::string& Record) { return Pause == "Pause" && Record.empty(); }

// A recording started from the running acquisition (a multiplexed run, or a
// trigger that came) leaves only "Clear and restart": it keeps the place the
// acquisition's bar gives it, after Pause and Record, so that a second click
// where Record was lands on nothing.
bool Recording_Runs(const std::string& Pause, const std::string& Record, const std::string& Store,
                    const std::string& Clear_All, const std::string& Remove_Block) {
  return Pause.empty() && Record.empty() && Store.empty() && Clear_All == "Clear and restart" && Remove_Block.empty();
}

}  // namespace

void Init_Pnl_Recorder(const std::string& Pause, const std::string& Record, const std::string& Store,
                       const std::string& Clear_All, const std::string& Remove_Block) {
  if (Main_Scr == nullptr) return;
  gui::Control* Bar = Main_Scr->Find("Pnl_Recorder");
  const gui::Control* Artefact = Main_Scr->Find("Pnl_Artefact_Search");
  if ((Artefact != nullptr && Artefact->Visible()) || Bit_Words::Test_Bit(Q.CompPro_Mode, 0) ||
      Q.Measured_Data == Meas_Sound_Speed) {
    Bar->Hide();
    return;
  }
  // In simulation the waiting button stands for the trigger: a click on it
  // fires the trigger (command 30), which its tooltip says.
  if (auto* Clear = Main_Scr->Find_As<TNv_Button_V1>("Btn_Recorder_ClearAll")) {
    const bool Fires_Trigger = Q.Simul && Clear_All == "Waiting for Trigger .... ";
    Clear->Set_Hint(Fires_Trigger ? "Simulation: a click here fires the trigger" : "");
    Clear->Set_Show_Hint(Fires_Trigger);
  }
  const std::string* Captions[] = {&Pause, &Record, &Store, &Clear_All, &Remove_Block};
  const char* Names[] = {"Btn_Recorder_Pause", "Btn_Recorder_Record", "Btn_Recorder_Store", "Btn_Recorder_ClearAll",
                         "Btn_Recorder_RemoveBlock"};
  bool Any = false;
  for (const std::string* c : Captions) Any = Any || !c->empty();
  Bar->Set_Visible(Any);

  const bool Recording = Recording_Runs(Pause, Record, Store, Clear_All, Remove_Block);
  int x = 10;
  for (int i = 0; i < 5; ++i) {
    auto* b = Main_Scr->Find_As<TNv_Button_V1>(Names[i]);
    b->SetCaption(*Captions[i]);
    b->SetStatus(Btn_Off);
    if (Captions[i]->empty()) {
      b->Hide();
      if (i == 0 && Recording) x += Recorder_Button_Width(*b, "Pause") + 10;
      if (i == 1 && (Recording || Record_Waits(Pause, Record))) x += Recorder_Button_Width(*b, "Record") + 10;
      continue;
    }
    const int w = Recorder_Button_Width(*b, *Captions[i]);
    b->SetWidth_Button(w);
    b->Set_Left(x);
    b->Show();
    x += w + 10;
  }
  // In the pause the history row shows below the buttons: the bar holds it
  // whole ("second" included) and leaves its slider a usable length.
  int Width = x + 10;
  const gui::Control* Unit_Label = Main_Scr->Find("Lbl_Recorder_History_Unit");
  if (Unit_Label != nullptr && Unit_Label->Visible()) {
    constexpr int History_Bar_Min_Width = 460;  // a slider of about 300 pixels
    Width = std::max(Width, History_Bar_Min_Width);
    if (const gui::Control* Last = Main_Scr->Find("Btn_Recorder_History_Unit_sec"))
      Width = std::max(Width, Last->Left() + Last->Width() + 10);
  }
  Bar->Set_Width(Width);
}

void Update_Display_Active_Channel(int32_t Channel) {
  if (Main_Scr == nullptr) return;
  for (int32_t k = 1; k <= 10; ++k)
    if (auto* b = Main_Scr->Find_As<TNv_Button_V1>("Btn_Select_CH" + std::to_string(k)))
      b->SetStatus(k == Channel ? Btn_On : Btn_Off);
}

}  // namespace Affi_Ryn
