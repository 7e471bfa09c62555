#pragma once
// What the main window's controls by name (Main_Window_Services) do with a name
// they cannot serve: a name no control of the window has, or a control of
// another kind than the call needs (Set_On on a label). The call still does
// nothing (a getter answers "", 0 or false), and the fault is reported:
// one error-log line by default, a failed test under the test fixtures.
//   Set_Control_Fault_Handler([](const std::string& m) { ADD_FAILURE() << m; });
//   Set_Control_Fault_Handler(nullptr);  // the error log again
#include <array>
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
// A name to come goes in with the count:
// std::array<std::string_view, 1> Controls_To_Come{"Btn_Name"}.
// The probe lists of the catalogue panel and of the simulation window's 1D
// set-up. The simulation window's controls that its set-up and run loops
// name.
inline constexpr std::array<std::string_view, 8> Controls_To_Come{
    "Combo_ZUZMD_Probes",   "Combo_ZUZ_1D_Probe",  "Btn_Simul_MD_Para_Accept", "Btn_Simul_MD_VField_Accept",
    "Btn_Simul_MD_Show_IQ", "Lbl_MD_Previous_PRF", "Lbl_Nb_Tot_Particules",    "Lbl_Simul_Prf_No"};

bool Control_To_Come(std::string_view Name);

// Reports that Routine (a member of Main_Window_Services) could not use the
// control Name as a Kind ("toggle button", "control", ...): Exists tells a
// control of another kind from no control at all. Names to come are skipped.
void Report_Control_Fault(const std::string& Routine, const std::string& Name, const std::string& Kind,
                          bool Exists);

// Where the reports go; nullptr restores the error log (Err_Control_Unknown,
// Err_Control_Kind).
void Set_Control_Fault_Handler(std::function<void(const std::string& Message)> Handler);
