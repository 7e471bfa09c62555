#pragma once
// Fakes of what the command dispatcher asks of the main window, the data
// files, the 2D/3D simulation window and the tour: every call is recorded
// as one line of text ("Open_Panel(Pnl_Trigger)",
// "Enter_In_Pause(Resume||Do store|Clear and restart|)", ...); the modal
// panels answer from a script; the recorder pause and the tour run the
// seams' defaults, so that the block, Pause and the captions change as the
// program does. The control refresh (which runs the refresh frame), the
// replay panel and the controls the dispatcher sets (toggles, widths,
// visibility, maxima) are recorded the same way.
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

  // Installs the fakes over the seams' members; Uninstall puts every
  // default back (Reset_All_Services).
  void Install();
  static void Uninstall();

  std::vector<std::string> Calls_Starting(const std::string& Prefix) const;
  bool Called(const std::string& Call) const;
};

}  // namespace quor_test
