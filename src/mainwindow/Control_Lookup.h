#pragma once
// What the main window's controls by name (Main_Window_Services) do with a name
// they cannot serve: a name no control of the window has, or a control of
// another kind than the call needs (Set_On on a label). The call still does
// nothing (a getter answers "", 0 or false), and the fault is reported:
// one error-log line by default, a failed test under the test fixtures.
// An event handler bound or run by a name the window's table lacks is
// reported the same way.
//   Set_Control_Fault_Handler([](const std::string& m) { ADD_FAILURE() << m; });
//   Set_Control_Fault_Handler(nullptr);  // the error log again
#include <array>
#include <functional>
#include <string>
#include <string_view>

// Controls the code names whose panel is still to come: a call on one of
// them is not reported at all, not even in the log (the name is right, only
// its panel is missing). The control-names test fails once a name on the
// list exists in a window description: it then leaves the list.
// None today; a name to come goes in with the count:
// std::array<std::string_view, 1> Controls_To_Come{"Btn_Name"}.
inline constexpr std::array<std::string_view, 0> Controls_To_Come{};

bool Control_To_Come(std::string_view Name);

// Reports that Routine (a member of Main_Window_Services) could not use the
// control Name as a Kind ("toggle button", "control", ...): Exists tells a
// control of another kind from no control at all. Names to come are skipped.
void Report_Control_Fault(const std::string& Routine, const std::string& Name, const std::string& Kind,
                          bool Exists);

// Reports that Routine found no event handler Name (of the kind it needs) in
// the main window's table, like a control fault (Err_Handler_Unknown).
void Report_Handler_Fault(const std::string& Routine, const std::string& Name);

// Runs the main window's handler Name (a notify handler, whichever unit
// registered it: the name is looked up at each call) with the window as
// Sender. An unknown name runs nothing and is reported.
void Run_Main_Handler(const std::string& Name);

// Where the reports go; nullptr restores the error log (Err_Control_Unknown,
// Err_Control_Kind, Err_Handler_Unknown).
void Set_Control_Fault_Handler(std::function<void(const std::string& Message)> Handler);
