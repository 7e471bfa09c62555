// Quorview4's modal panels on the screens users have, as the current
// release's (tests/mainwindow/Modal_Panels_On_Screen_Test.cpp): each opens
// wholly inside the screen, and Escape answers it as its Cancel (or only
// Close) does.
#include <gtest/gtest.h>

#include "Modal_Panel_User.h"
#include "Program_Fixture.h"
#include "release4/Install_Release4.h"

namespace {

using namespace modal_panel_test;

TEST_P(On_Screen, Every_Modal_Panel_Of_Quorview4_Opens_Inside_It_And_Escape_Answers_It) {
  startup_test::Program p;
  p.Install_Forms = [](TMain_Scr& Main, TMain_Packages_Scr& Packages, TMain_Debug& Debug, usb::Ftdi_Driver* Driver) {
    Install_Release4(Main, Packages, Debug, Driver);
  };
  Open_Every_Modal_Panel(p, true, Area);
}

INSTANTIATE_TEST_SUITE_P(Screens, On_Screen, ::testing::ValuesIn(Screens), Screen_Name);

}  // namespace
