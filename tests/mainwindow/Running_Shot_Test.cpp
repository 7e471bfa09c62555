// The running program on the simulated instrument: a picture of the main
// window with live velocity profiles, written into the build tree's shots.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Program_Fixture.h"
#include "engine/Quor_Data.h"
#include "platform/gui/Canvas.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/upper/Main_Window_Fixture.h"
#include "widgets/Ryn_Plot.h"

namespace {

using startup_test::Program;

// Pixels of a colour inside a plot's image.
int32_t Count_Pixels(TRyn_Plot& Plot, gui::TColor Color) {
  int32_t n = 0;
  gui::Canvas& c = Plot.Canvas();
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x)
      if (c.Pixel(x, y) == Color) ++n;
  return n;
}

TEST(Running_Shot, The_Main_Window_Shows_Live_Velocity_Profiles) {
  Program p;
  p.Quit_After = 30;
  std::string shot;
  int32_t curve_pixels = 0;
  p.On_Profile = [&](int32_t n) {
    if (n != 25) return;
    gui::test::Pump_For(50);
    shot = (std::filesystem::path(upper_test::Shots_Dir()) / "running_main_window.png").string();
    if (!p.Main().Save_Screenshot(shot)) shot.clear();
    curve_pixels = Count_Pixels(*Q.Profil_Plot[1], Q.Color_Channel[1]);
  };
  p.Start();
  p.Main().Set_Client_Size(1280, 800);
  p.Run();
  EXPECT_TRUE(p.Ended());
  ASSERT_FALSE(shot.empty());
  EXPECT_GT(std::filesystem::file_size(shot), 10000u);
  EXPECT_TRUE(Q.Profil_Plot[1]->Visible());
  EXPECT_GT(curve_pixels, 200);  // the velocity profile in channel 1's colour
}

}  // namespace
