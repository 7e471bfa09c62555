// The running program on the simulated instrument: pictures of the main
// window with live velocity profiles and with the floating panels of the
// two-plot modes, written into the build tree's shots.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Program_Fixture.h"
#include "engine/Commands.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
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

// The modes with a second plot open the recorder bar, the cursor values, the
// mode's parameter panel and (assisted mode off) the floating PRF panel: at
// the window's default size each has its own place, between the menu bar and
// the status line, and the mode's panel is off the second plot, whose trace,
// spectrum or histogram it sets.
TEST(Running_Shot, The_Floating_Panels_Of_A_Mode_Neither_Overlap_Nor_Cover_The_Bars) {
  struct Case {
    int32_t Mode;
    const char* Own_Panel;
    const char* Shot;
  };
  for (const Case& c : {Case{Meas_Velocity_Time, "Pnl_Flow_Parameters", "running_floating_vt.png"},
                        Case{Meas_Velocity_Spectrum, "Pnl_FFT_Parameters", "running_floating_spectrum.png"},
                        Case{Meas_Velocity_Histo, "Pnl_Histo_Parameters", "running_floating_histogram.png"},
                        Case{Meas_Velocity_Flow_Rate, "Pnl_Flow_Parameters", "running_floating_flow_rate.png"}}) {
    SCOPED_TRACE(c.Shot);
    Program p;
    p.Quit_After = 22;
    struct Placed {
      std::string Name;
      int Left, Top, Right, Bottom;
    };
    std::vector<Placed> Shown;
    int Menu_Bottom = 0, Status_Top = 0;
    gui::Rect Second_Plot;
    p.On_Profile = [&](int32_t n) {
      if (n == 3) {
        Q.Measured_Data = c.Mode;
        Q.Assisted_Mode = false;
        Q.Display_Info_Byte |= 2;  // the floating PRF panel
        Q.Execution_Code = Cmd_Restart;
      } else if (n == 20) {
        gui::test::Pump_For(20);
        const std::string Path = (std::filesystem::path(upper_test::Shots_Dir()) / c.Shot).string();
        EXPECT_TRUE(p.Main().Save_Screenshot(Path));
        Menu_Bottom = p.Main().Find_As<gui::Control>("Pnl_Menu")->Height();
        Status_Top = p.Main().Client_Height() - p.Main().Find_As<gui::Control>("Pnl_Status")->Height();
        Second_Plot = Q.Profil_Plot[2]->Bounds_Rect();
        for (const std::string& Name : Affi_Ryn::Floating_Panels()) {
          const gui::Control* k = p.Main().Find_As<gui::Control>(Name);
          if (k != nullptr && k->Visible())
            Shown.push_back({Name, k->Left(), k->Top(), k->Left() + k->Width(), k->Top() + k->Height()});
        }
      }
    };
    p.Start();
    p.Run();
    EXPECT_TRUE(p.Ended());
    EXPECT_GE(Shown.size(), 3u);  // recorder, PRF and the mode's own panels at least
    const auto Own = std::find_if(Shown.begin(), Shown.end(), [&](const Placed& k) { return k.Name == c.Own_Panel; });
    ASSERT_NE(Own, Shown.end());
    EXPECT_TRUE(Own->Right <= Second_Plot.Left || Own->Left >= Second_Plot.Right || Own->Bottom <= Second_Plot.Top ||
                Own->Top >= Second_Plot.Bottom);
    for (size_t i = 0; i < Shown.size(); ++i) {
      const Placed& a = Shown[i];
      EXPECT_GE(a.Top, Menu_Bottom) << a.Name;
      EXPECT_LE(a.Bottom, Status_Top) << a.Name;
      for (size_t j = i + 1; j < Shown.size(); ++j) {
        const Placed& b = Shown[j];
        const bool Overlap = a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
        EXPECT_FALSE(Overlap) << a.Name << " and " << b.Name;
      }
    }
  }
}

}  // namespace
