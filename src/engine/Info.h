#pragma once
// The error log beside the program and the message panel's entry point.
#include <cstdint>
#include <functional>
#include <string>

namespace Info {

// Appends one line to "Error_Log.txt" in the program's directory: time of day,
// ", Err code = ", the code, two blanks, the text. Never throws: a log that
// cannot be written is skipped. Returns the code.
int32_t Err_Log(int32_t code, const std::string& text);

// Makes Err_Log the target of the platform layer's error reports.
void Install_Error_Log();

// Source of the time of day written in the log ("hh:mm:ss"); tests pin it.
// An empty function restores the wall clock.
using Time_Of_Day_Source = std::function<std::string()>;
void Set_Time_Of_Day_Source(Time_Of_Day_Source source);

// Shows the message panel and waits for the answer: 1 accept, 2 cancel, 0 when
// it could not be shown or the program is quitting.
int32_t Show_Info(const std::string& Title, const std::string& Line1, const std::string& Line2,
                  const std::string& Cancel_Caption, const std::string& Accept_Caption);

// The panel itself is installed by the window layer; until then (and in tests
// that do not install one) the call is written to the error log and answered 1.
using Show_Info_Handler =
    std::function<int32_t(const std::string& Title, const std::string& Line1, const std::string& Line2,
                          const std::string& Cancel_Caption, const std::string& Accept_Caption)>;
// An empty function restores that default.
void Set_Show_Info_Handler(Show_Info_Handler handler);

}  // namespace Info
