#pragma once
// The maintenance window. Created at start-up and never shown by the
// program; until the maintenance tools come it is an empty hidden window.
// The control refresh still mirrors the state it would show into a plain
// record, which the window's controls read once they exist.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/Form.h"

class TMain_Debug : public gui::Form {
 public:
  TMain_Debug();

  // ---- Window events, PLD page, firmware images, Exec page's RynC/RynD panel.
  // (handlers of Main_Debug_PLD.cpp)
  ~TMain_Debug() override;
  void FormCreate(gui::Control* Sender);
  void FormShow(gui::Control* Sender);
  // The user chose another page: the "shown" event of the new page.
  void PageControl_DebugChange(gui::Control* Sender);
  void Tab_ExecShow();
  void Tab_PLDShow();
  void Tab_RynCShow();
  void Tab_RynEShow();
  // The parameter state before a test changes it: saved (the current state
  // and every channel's vector); restored only after a save (false before).
  static void Save_Para_Before_Test_Mode();
  static bool Restore_Para_Before_Test_Mode();

  void Btn_Pld_BrowseCLick(gui::Control* Sender);
  void Btn_Pld_ProgramClick(gui::Control* Sender);
  void Btn_Pld_VerifyClick(gui::Control* Sender);
  void Btn_Pld_Read_SaveCLick(gui::Control* Sender);
  void Btn_Pld_Read_SignatureClick(gui::Control* Sender);

  void Rg_Exec_ShowClick(gui::Control* Sender);
  void Btn_Make_QuorbinCLick(gui::Control* Sender);
  void Rg_Exec_Gain_IspacClick(gui::Control* Sender);
  void Btn_Show_Echo_AutoChange_State(gui::Control* Sender);
  void Btn_Auto_Tgc_NextChange_State(gui::Control* Sender);
  void Btn_Exec_Freq_KHzNewValue(gui::Control* Sender);
  void Btn_Exec_Frequency_ScaleChange_State(gui::Control* Sender);
  void Btn_Exec_No_ProfileNewValue(gui::Control* Sender);

  // ---- RynC and RynE test pages, Exec page's RynE panel.
  // (handlers of Main_Debug_Tests.cpp)
  // RynC page: the three test toggles and the controls of their groups.
  void Btn_RynC_Show_IQChange_State(gui::Control* Sender);
  void Btn_RynC_Test_DDSChange_State(gui::Control* Sender);
  void Btn_RynC_Test_TGCChange_State(gui::Control* Sender);
  void Rg_IQ_ScaleClick(gui::Control* Sender);
  void Rg_EmissionClick(gui::Control* Sender);
  void Rg_Mode_EchoClick(gui::Control* Sender);
  void Rg_Gain_IspacClick(gui::Control* Sender);
  void Rg_Cutting_FrequencyClick(gui::Control* Sender);
  void Btn_Canal_usNewValue(gui::Control* Sender);
  void Btn_Reset_StatChange_State(gui::Control* Sender);
  void Btn_RynC_ValueNewValue(gui::Control* Sender);
  void Btn_Freq_kHzNewValue(gui::Control* Sender);
  void Rg_Tgc_ValuesClick(gui::Control* Sender);
  void Btn_FreezeChange_State(gui::Control* Sender);
  void Btn_ChannelNewValue(gui::Control* Sender);
  void Btn_Tgc_All_ValueNewValue(gui::Control* Sender);
  // RynE page and the Exec page's RynE panel (one handler per control,
  // whichever copy sent it).
  void Btn_RynE_Show_IQChange_State(gui::Control* Sender);
  void Btn_RynE_Test_DAChange_State(gui::Control* Sender);
  void Btn_RynE_Calage_SyncChange_State(gui::Control* Sender);
  void Chk_RynE_Channel_BitClick(gui::Control* Sender);
  void Chk_RynE_BitClick(gui::Control* Sender);
  void Chk_EMI_OnClick(gui::Control* Sender);
  void Btn_Calage_TGCNewValue(gui::Control* Sender);
  void Btn_Nop_CalageNewValue(gui::Control* Sender);
  void Btn_Calage_DANewValue(gui::Control* Sender);
  void Btn_Stab_DANewValue(gui::Control* Sender);
  void Btn_Q_StatNewValue(gui::Control* Sender);
  void Btn_I_StatNewValue(gui::Control* Sender);
  void Chk_Apply_IQ_CalibreClick(gui::Control* Sender);
  void Btn_IQ_CalibreNewValue(gui::Control* Sender);
  void Chk_Test_DA_LinearityClick(gui::Control* Sender);
  void Rg_Emitting_FreqClick(gui::Control* Sender);
  void Btn_Emi_kHzNewValue(gui::Control* Sender);
  void Btn_Skip_GateNewValue(gui::Control* Sender);
  void Btn_SeuilNewValue(gui::Control* Sender);
  void Btn_Nb_GatesNewValue(gui::Control* Sender);
  void Btn_Acqui_IQ_Nb_GatesNewValue(gui::Control* Sender);
  void Btn_NprfNewValue(gui::Control* Sender);
  void Btn_First_Gate_usNewValue(gui::Control* Sender);
  void Btn_RynE_ChannelChange_State(gui::Control* Sender);
  void Btn_Frequency_ScaleChange_State(gui::Control* Sender);
  void Btn_RynE_ResetChange_State(gui::Control* Sender);
  void Btn_Inspect_MemProChange_State(gui::Control* Sender);
  void Btn_Show_DSP_VerifChange_State(gui::Control* Sender);
  void Rg_Tgc_ModeClick(gui::Control* Sender);
  void Btn_Tgc_StartNewValue(gui::Control* Sender);
  void Btn_Tgc_EndNewValue(gui::Control* Sender);
  void Btn_From_GateNewValue(gui::Control* Sender);
  void Btn_To_GateNewValue(gui::Control* Sender);
  void Custom_TgcChange(gui::Control* Sender);
  void Chk_Show_Auto_TgcClick(gui::Control* Sender);
  void Btn_Next_AutoChange_State(gui::Control* Sender);
  // The test pages' visibility while a test runs: Hide_All_Tests leaves the
  // pressed test's button as "End test" and hides the other tests and the
  // "Exec" and "PLD" tabs; Show_All_Tests gives every test button its
  // caption back and shows them and the tabs, the test groups hidden.
  void Hide_All_Tests(gui::Control* Running);
  void Show_All_Tests();
  // Writes Main_Debug_Mirror() into the window's controls (no handler
  // fires); the control refresh calls it after writing the mirror.
  static void Show_Mirror();
  // Unregisters the window as the mirror's target when it goes.
  struct TMirror_Target {
    ~TMirror_Target();
    TMain_Debug* Window = nullptr;
  } Mirror_Target;

 private:
  void Register_PLD_Handlers();
  void Register_Test_Handlers();
};

// What the maintenance window shows of the state. A choice is an item index,
// -1 for none.
struct TMain_Debug_Mirror {
  // Acquisition.
  int32_t Freq_Emi = 0;  // kHz
  double Freq_Emi_Step = 0;  // kHz, as the parameter panels step it
  int32_t Skip_Gate = 0;
  int32_t Sig_Min = 0;
  int32_t Nb_Gates = 0;
  std::string Nb_Pro_DMA_Caption;  // "Nb pro DMA = n"
  double First_Gate_us = 0;
  // The RynE's alignment fields of RynE_Mod_Fct1 (gates) and its flags.
  int32_t Calage_Tgc = 0;         // bits 10-14
  int32_t Nop_Calage_AD9238 = 0;  // bits 15-19
  int32_t Calage_DA = 0;          // bits 20-24
  bool Cal_Active = false;        // bit 0
  bool DA_Cst_Mode = false;       // bit 3
  bool Auto_Clear_Stat = false;   // bit 4
  bool No_Emission = false;       // bit 5
  bool Gate_Avr = false;          // bit 8
  bool View_Module_Stat = false;  // bit 9
  bool Mean_IQ_Profil = false;    // bit 27
  bool Show_Last_PRF = false;     // bit 28
  bool Replace_I_By_DA_Q = false; // bit 29
  bool Test_DA_Linearity = false; // bit 30
  // TGC: Fixed, Slope, Table (Tgc_Mode 0, 1, 3), the bytes of
  // RynE_Tgc_values and the custom gate range.
  int32_t Tgc_Mode_Choice = -1;
  int32_t Tgc_Start_Byte = 0;  // bits 0-7
  int32_t Tgc_End_Byte = 0;    // bits 8-15
  int32_t Tgc_Custom_Gate_From = 0;
  int32_t Tgc_Custom_Gate_To = 0;
  // IQ test options and scale (50, 100, 500, 2000).
  int32_t Emission_Choice = 0;
  int32_t Mode_Echo_Choice = 0;
  int32_t IQ_Scale_Choice = -1;
  // The programmable analog filter and gain.
  int32_t Flt_ispPAC_Choice = -1;
  int32_t Gain_ispPAC_Choice = -1;
  // RynE_DA_values.
  int32_t Q_Stat = 0;    // bits 0-11
  int32_t I_Stat = 0;    // bits 12-23
  int32_t Stab_DA = 0;   // bits 24-28
  // The calibration factor's size, and its sign as the gain-use button.
  int32_t IQ_Calibre = 0;
  bool Apply_IQ_Calibre = false;
  std::array<bool, 4> Channel_On = {};  // channel buttons 1-4
  // Emitting frequency by divider 400, 200, 100, 50, 32, 24, 12.
  int32_t Freq_Choice = -1;
  // Velocity, module, TGC (Measured_Data 0, 1, 28).
  int32_t Measure_Mode_Choice = -1;

  bool operator==(const TMain_Debug_Mirror&) const = default;
};

// The mirror the control refresh writes.
TMain_Debug_Mirror& Main_Debug_Mirror();
