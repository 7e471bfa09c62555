// Every modal panel of the running program, opened as the user opens it, on
// the screens users have: on the smallest (800 x 600, smaller than the
// window's bars need) as on larger ones the panel opens wholly inside the
// screen's work area; where the screen holds the window, a centred panel is
// centred in it as it always was. Escape answers it as its Cancel does (as
// its Close where that is its only way out) and leaves a panel that asks for
// a choice waiting.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Modal_Panel_User.h"
#include "Program_Fixture.h"
#include "platform/os/Paths.h"

namespace {

using namespace modal_panel_test;

TEST_P(On_Screen, Every_Modal_Panel_Opens_Inside_It_And_Escape_Answers_It) {
  // The tour's recordings the build made, named before the program's own
  // directory stands in for the test program's.
  const std::string Recordings = (std::filesystem::path(os::Program_Dir()) / "DEMO_DATA").string();
  startup_test::Program p;
  p.Choose = "RynE";
  p.Copy_Tour_Recordings(Recordings);
  Open_Every_Modal_Panel(p, false, Area);
}

INSTANTIATE_TEST_SUITE_P(Screens, On_Screen, ::testing::ValuesIn(Screens), Screen_Name);

}  // namespace
