#pragma once
// Fakes of the services above the engine that the command dispatcher calls:
// every call is recorded as one line of text ("Open_Panel(Pnl_Trigger)",
// "Enter_In_Pause(Resume||Do store|Clear and restart|)", ...); the modal
// panels answer from a script; the recorder pause runs the stand-ins, so
// that the block, Pause and the captions change as the program does. The
// reprogramming's window services (the replay panel, the control refresh,
// which runs the refresh frame) and the controls the dispatcher sets
// (Control_Services: toggles, widths, visibility, maxima) are recorded the
// same way.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace quor_test {

struct Fake_Upper_Services {
  std::vector<std::string> Calls;
  // Answers of Open_Panel by panel, in order; a panel without one answers as
  // the stand-in (2, or 0 when the quit is pending).
  std::map<std::string, std::deque<int32_t>> Panel_Answers;
  // Runs while a panel is open (a handler of the test), before it answers.
  std::function<void(const std::string& Panel)> On_Panel;
  int32_t Remove_Profile_Answer = 0;
  std::deque<int32_t> Filter_Results;  // empty: 1 (nothing kept)
  // The tour's step routines; empty: the stand-in (posts 0).
  std::function<void(int32_t Selected_Demo)> On_Demo_Step;

  // Installs the fakes in Upper_Services, Restart_Services and
  // Control_Services; Uninstall puts the stand-ins back.
  void Install();
  static void Uninstall();

  std::vector<std::string> Calls_Starting(const std::string& Prefix) const;
  bool Called(const std::string& Call) const;
};

}  // namespace quor_test
