// Quorview4 as its main() builds it, offscreen on a virtual clock: it starts
// in simulation with its two models, its version and its configuration file,
// and falls back to simulation when its USB link fails. Every seam it installs
// goes back to the current release's at the end.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Program_Fixture.h"
#include "engine/Board_Transport.h"
#include "engine/Quor_Cfg.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Release.h"
#include "platform/gui/Std_Controls.h"
#include "release4/Install_Release4.h"
#include "support/instrument/Emulated_Instrument.h"
#include "widgets/Nv_Button_V1.h"

namespace {

void Install_Quorview4(startup_test::Program& P) {
  P.Install_Forms = [](TMain_Scr& Main, TMain_Packages_Scr& Packages, TMain_Debug& Debug, usb::Ftdi_Driver* Driver) {
    Install_Release4(Main, Packages, Debug, Driver);
  };
}

int32_t Cfg_Version(const std::vector<uint8_t>& Cfg) {
  int32_t v = 0;
  if (Cfg.size() >= 4) std::memcpy(&v, Cfg.data(), 4);
  return v;
}

TEST(Program4_Test, Quorview4_Starts_In_Simulation_With_Its_Models_And_Version) {
  struct Case {
    const char* Name;
    std::string Choose;
    int32_t Model;
  };
  // The RynE is not offered: a press where its button was changes nothing.
  const Case cases[] = {{"RynC", "", Model_RynC}, {"RynD", "RynD", Model_RynD}, {"no RynE", "RynE", Model_RynC}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    startup_test::Program p;
    Install_Quorview4(p);
    p.Choose = c.Choose;
    p.Quit_After = 3;
    int32_t model = 0;
    std::string version;
    p.On_Profile = [&](int32_t) {
      model = Q.Ryn_Model;
      if (auto* l = p.Main().Find_As<gui::Label>("Lbl_Software_Version")) version = l->Caption();
    };
    p.Start();
    p.Run();
    EXPECT_TRUE(p.Ended());
    EXPECT_EQ(p.Start_Window_Shows, 1);
    EXPECT_EQ(p.Start_Window_Marked, "RynC");
    EXPECT_FALSE(p.Packages().Find("Btn_Simul_RynE")->Visible());
    EXPECT_TRUE(p.Packages().Find("Btn_Simul_RynD")->Visible());
    EXPECT_EQ(model, c.Model);
    EXPECT_EQ(version, "Software version : 4.03.4");
    EXPECT_GE(p.Profiles_Shown, 3);
    // Its own configuration file, of its version.
    EXPECT_EQ(p.Cfg("REROZUD_4034.BIN").size(), sizeof(TQuor_Cfg));
    EXPECT_EQ(Cfg_Version(p.Cfg("REROZUD_4034.BIN")), 4034);
    EXPECT_FALSE(p.Dir.Exists("REROZUD_6073.BIN"));
    p.Stop();
    // The current release is back.
    EXPECT_EQ(Release().Version_Txt, "6.07.3");
    EXPECT_EQ(Installed_Board_Transport(), nullptr);
  }
}

TEST(Program4_Test, A_Failing_USB_Link_Leaves_Quorview4_In_Simulation) {
  startup_test::Program p;
  Install_Quorview4(p);
  quor_test::Emulated_Instrument emu(p.Clock);
  emu.Add_RynD("12345B10", "RYN5310");
  quor_test::TEmu_Fault open_fails;
  open_fails.Call = quor_test::TEmu_Call::Open;
  emu.Fail(open_fails);
  p.Driver = &emu;
  p.Quit_After = 2;
  p.Start();
  p.Run();
  EXPECT_TRUE(p.Ended());
  std::vector<std::string> lines;
  for (const auto& m : p.Messages) lines.push_back(m.Line1);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Unable to initialise the USB interface");
  EXPECT_EQ(lines[1], "The USB port can't be initialized");
  EXPECT_EQ(p.Start_Window_Shows, 1);
  EXPECT_FALSE(p.Cfg("REROZUD_4034.BIN").empty());
}

}  // namespace
