#include "engine/Info.h"

#include <cstdio>
#include <ctime>
#include <utility>

#include "engine/Quor_Data.h"
#include "platform/os/Diagnostics.h"
#include "platform/os/Paths.h"

namespace Info {
namespace {

Time_Of_Day_Source g_time_source;
Show_Info_Handler g_show_info;

std::string Wall_Clock_Time_Of_Day() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return "--:--:--";
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return text;
}

std::string Log_File_Name() {
  std::string dir = Q.Quor_Dir.empty() ? os::Program_Dir() : os::Include_Trailing_Separator(Q.Quor_Dir);
  return os::To_Slashes(dir) + "Error_Log.txt";
}

}  // namespace

int32_t Err_Log(int32_t code, const std::string& text) {
  try {
    std::string line = (g_time_source ? g_time_source() : Wall_Clock_Time_Of_Day()) +
                       ", Err code = " + std::to_string(code) + "  " + text + "\r\n";
    if (std::FILE* f = std::fopen(Log_File_Name().c_str(), "ab")) {
      std::fwrite(line.data(), 1, line.size(), f);
      std::fclose(f);
    }
  } catch (...) {
    // The log is a help, never a failure of its own: an entry that cannot be
    // written is dropped.
  }
  return code;
}

void Install_Error_Log() {
  os::Set_Error_Sink([](int code, const std::string& text) { Err_Log(code, text); });
}

void Set_Time_Of_Day_Source(Time_Of_Day_Source source) { g_time_source = std::move(source); }

int32_t Show_Info(const std::string& Title, const std::string& Line1, const std::string& Line2,
                  const std::string& Cancel_Caption, const std::string& Accept_Caption) {
  if (g_show_info) return g_show_info(Title, Line1, Line2, Cancel_Caption, Accept_Caption);
  // No panel yet: keep the message in the log and take the accept answer.
  Err_Log(0, "Message: " + Title + " / " + Line1 + " / " + Line2);
  return 1;
}

void Set_Show_Info_Handler(Show_Info_Handler handler) { g_show_info = std::move(handler); }

}  // namespace Info
