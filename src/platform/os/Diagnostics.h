#pragma once
// Reports of programming errors and numeric saturations from below the engine.
// The engine installs its error log as the sink at start-up; until then the
// reports go to standard error.
#include <cstdint>
#include <string>

namespace os {

using Error_Sink = void (*)(int code, const std::string& text);

// Installs the sink (nullptr restores the standard-error sink).
void Set_Error_Sink(Error_Sink sink);
void Report_Error(int code, const std::string& text);

// Called by Arr on an index outside its bounds. In strict mode (the test
// programs turn it on) it aborts; otherwise it reports and the caller clamps.
void Set_Strict_Checks(bool on);
bool Strict_Checks();
void Index_Out_Of_Range(std::int64_t index, std::int64_t first, std::int64_t last);

// Code used in error-log lines for a value that had to be saturated.
constexpr int Err_Numeric_Saturated = -900;
constexpr int Err_Index_Out_Of_Range = -901;

}  // namespace os
