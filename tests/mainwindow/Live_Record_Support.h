#pragma once
// What the recording tests on the running program share: a press the user
// makes while the program waits for the instrument, a Do store through the
// real store panel, and the times a stored value file holds.
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Program_Fixture.h"
#include "platform/gui/Application.h"
#include "platform/gui/Std_Controls.h"
#include "support/gui/Gui_Test_Support.h"

namespace live_record_test {

// A press the user makes while the program waits for the instrument, as a
// click usually comes: set it, and the next pump makes it once.
inline std::function<void()> Press_During_Wait;
inline void Pump_With_Press() {
  gui::Application::Instance().Process_Messages();
  if (Press_During_Wait) std::exchange(Press_During_Wait, nullptr)();
}

// The recorder's Store (Do store in a pause) through the real store panel:
// into Dir under the name given ("Run" by default), with the text exports
// whose buttons are given pressed, then Accept.
inline void Store_Run(startup_test::Program& P, const std::string& Dir, const std::vector<std::string>& Exports = {},
                      const std::string& Name = "Run") {
  gui::test::Scripted_Pump::Add_Step([&P, Dir, Exports, Name] {
    P.Find<gui::Edit>("Edit_Working_Dir_2").Set_Text(Dir);
    P.Find<gui::Edit>("Edit_Filename_Save").Set_Text(Name);
    for (const std::string& e : Exports) P.Press(e);
  });
  gui::test::Scripted_Pump::Add_Step([&P] { P.Press("Btn_Pnl_Store_Accept"); });
  P.Press("Btn_Recorder_Store");
}

// The time column (the third from the end) of the value file's profile lines.
inline std::vector<double> Value_File_Times(const std::string& Text) {
  std::vector<double> t;
  std::istringstream in(Text);
  std::string line;
  bool profiles = false;
  while (std::getline(in, line)) {
    if (line.find("TBD [ms]") != std::string::npos) {
      profiles = true;
      continue;
    }
    if (!profiles || line.size() < 2) continue;
    std::vector<std::string> cells;
    std::istringstream c(line);
    for (std::string cell; std::getline(c, cell, '\t');) cells.push_back(cell);
    if (cells.size() >= 3) t.push_back(std::strtod(cells[cells.size() - 3].c_str(), nullptr));
  }
  return t;
}

}  // namespace live_record_test
