#pragma once
// What the main window's controls by name (Main_Window_Services) do with a name
// they cannot serve: a name no control of the window has, or a control of
// another kind than the call needs (Set_On on a label). The call still does
// nothing (a getter answers "", 0 or false), and the fault is reported:
// one error-log line by default, a failed test under the test fixtures.
//   Set_Control_Fault_Handler([](const std::string& m) { ADD_FAILURE() << m; });
//   Set_Control_Fault_Handler(nullptr);  // the error log again
#include <functional>
#include <string>
#include <string_view>

// Controls the code names whose panels are still to come (replay toggles,
// the replay locks' menus and parameter panels, settings save and recall,
// 2D/3D probes). A
// call on one of them is not reported at all, not even in the log: the name
// is right, only its panel is missing, and the commands that write these
// names would add the same lines at every use. The list shrinks as panels land; the
// control-names test fails while a name on it exists in a window description.
inline constexpr std::string_view Controls_To_Come[] = {
    "Bar_Range_Time_Quality",
    "Btn_Acquire_IQ",
    "Btn_Alia_Delta_PRF",
    "Btn_Alia_Method_Prf",
    "Btn_Artefact_Search",
    "Btn_Assisted_Mode",
    "Btn_Calage_Dynam_Moins",
    "Btn_Calage_Dynam_Plus",
    "Btn_Compute_Echo",
    "Btn_Compute_Echo_Histo",
    "Btn_Compute_Energy",
    "Btn_Compute_Energy_Histo",
    "Btn_Compute_Md_Echo",
    "Btn_Compute_Md_Freq",
    "Btn_Compute_Md_Velocity_Comp",
    "Btn_Compute_Md_Velocity_Mod",
    "Btn_Compute_Profile",
    "Btn_Compute_Profile_And_Echo",
    "Btn_Compute_Profile_And_Energy",
    "Btn_Compute_Profile_And_Flow",
    "Btn_Compute_Profile_And_Gate_FFT",
    "Btn_Compute_Profile_And_Time_Space",
    "Btn_Compute_Profile_And_Vt",
    "Btn_Compute_Profile_Histo",
    "Btn_Depth",
    "Btn_External_Trigger_Enabled",
    "Btn_FFT_Window",
    "Btn_Force_Default_Para",
    "Btn_Freq_Emi_1",
    "Btn_Freq_Emi_2",
    "Btn_MD_Manual_Resol_mm",
    "Btn_MD_Premier_Canal_mm",
    "Btn_MD_Scale_Angle_Tr1",
    "Btn_MD_Scale_Angle_Tr2",
    "Btn_MD_Scale_Angle_Tr3",
    "Btn_MD_Tgc",
    "Btn_Mes_Sound_Speed",
    "Btn_Mes_US_Field",
    "Btn_Mpx_Off",
    "Btn_Pnl_GetFile_Accept",
    "Btn_Pnl_Tgc_Accept",
    "Btn_Pnl_Trigger_Accept",
    "Btn_Premier_Canal_mm_1",
    "Btn_Premier_Canal_mm_2",
    "Btn_Recall_Para",
    "Btn_Resolution_mm",
    "Btn_Save_Para",
    "Btn_Scale_Angle",
    "Btn_Show_Fast_Access_Para_Pnl",
    "Btn_Tgc_Auto_Recompute",
    "Btn_Tgc_Display_Echo_Tgc",
    "Btn_Tgc_Display_Profile_Tgc",
    "Btn_Tgc_End",
    "Btn_Tgc_Opt_Off",
    "Btn_Tgc_Start",
    "Btn_Trigger_Auto_Record",
    "Btn_Trigger_BNC_High",
    "Btn_Trigger_BNC_Low",
    "Btn_Trigger_Keep_All_Profiles",
    "Btn_Trigger_PreTrig",
    "Btn_Trigger_Wait",
    "Btn_Velocity_2",
    "Btn_ZUZ_1D",
    "Btn_ZUZ_2D",
    "Btn_ZUZ_2D_Angle",
    "Btn_ZUZ_2D_Apply",
    "Btn_ZUZ_2D_Dec_Tr1",
    "Btn_ZUZ_2D_Dec_Tr2",
    "Btn_ZUZ_2D_Dist",
    "Btn_ZUZ_3D",
    "Btn_ZUZ_3D_Angle",
    "Btn_ZUZ_3D_Apply",
    "Btn_ZUZ_3D_Dec_Tr1",
    "Btn_ZUZ_3D_Dec_Tr2",
    "Btn_ZUZ_3D_Dec_Tr3",
    "Btn_ZUZ_3D_Dist",
    "Combo_MD_Burst_Length",
    "Combo_MD_Emitting_Power",
    "Combo_MD_Sensitivity",
    "Combo_MD_Spatial_Filter",
    "Combo_Nbp_FFT",
    "Combo_Tgc_Mode",
    "Combo_ZUZ_2D_Tr_Emi",
    "Combo_ZUZ_2D_Tr_Rec",
    "Combo_ZUZ_3D_Tr_Emi",
    "Combo_ZUZ_3D_Tr_Rec",
    "Pnl_Default_Para",
    "Pnl_Mpx_Define",
    "Pnl_Mpx_Select_Channels",
    "Pnl_Mpx_Used_Channels",
    "Pnl_ZUZ_2D_Probes",
    "Pnl_ZUZ_3D_Probes",
    "Sliding_Calage",
};

bool Control_To_Come(std::string_view Name);

// Reports that Routine (a member of Main_Window_Services) could not use the
// control Name as a Kind ("toggle button", "control", ...): Exists tells a
// control of another kind from no control at all. Names to come are skipped.
void Report_Control_Fault(const std::string& Routine, const std::string& Name, const std::string& Kind,
                          bool Exists);

// Where the reports go; nullptr restores the error log (Err_Control_Unknown,
// Err_Control_Kind).
void Set_Control_Fault_Handler(std::function<void(const std::string& Message)> Handler);
