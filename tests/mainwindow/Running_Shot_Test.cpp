// The running program on the simulated instrument: pictures of the main
// window with live velocity profiles and with the floating panels of the
// two-plot modes, written into the build tree's shots.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Program_Fixture.h"
#include "engine/Bit_Words.h"
#include "engine/Commands.h"
#include "engine/MD_Curves.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Tgc_Open.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Types.h"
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

// Which part of a floating panel lies over what a plot draws: the pixels of
// its curves, histograms and cursors (whatever is neither the plot's ground,
// its grid and frame, nor its text) inside its frame, and whether the panel
// touches the plot's axis titles (with their arrows).
struct Hidden {
  int32_t Curve_Pixels = 0;
  bool Title = false;
};

Hidden Hidden_By(TRyn_Plot& Plot, const gui::Rect& Panel) {
  Hidden h;
  const gui::Rect p = Plot.Bounds_Rect();
  const auto Touches = [&](int l, int t, int r, int b) {
    return Panel.Left < p.Left + r && p.Left + l < Panel.Right && Panel.Top < p.Top + b && p.Top + t < Panel.Bottom;
  };
  // The titles run between the boxes of their arrows, drawn or not; a
  // drawn arrow counts with its title.
  const gui::Point Up = Plot.Arrow_Up_Box(), Down = Plot.Arrow_Down_Box();
  const gui::Point Left = Plot.Arrow_Left_Box(), Right = Plot.Arrow_Right_Box();
  const int Y_Arrows = Plot.Movable_Y_Scale() || Plot.Active_Y_Arrows() ? 0 : 20 + Plot.Marge();
  const int X_Arrows = Plot.Movable_X_Scale() || Plot.Active_X_Arrows() ? 0 : 20 + Plot.Marge();
  h.Title = Touches(Up.X, Up.Y + Y_Arrows, Up.X + 20, Down.Y + 20 - Y_Arrows) ||
            Touches(Right.X + X_Arrows, Right.Y, Left.X + 20 - X_Arrows, Left.Y + 20);
  gui::Canvas& c = Plot.Canvas();
  const int Frame_Left = Plot.Xorg() + 1, Frame_Right = Plot.Xorg() + Plot.Lg_Axe_X();
  const int Frame_Top = Plot.Yorg() - Plot.Lg_Axe_Y() + 1, Frame_Bottom = Plot.Yorg();
  for (int y = std::max(Frame_Top, Panel.Top - p.Top); y < std::min(Frame_Bottom, Panel.Bottom - p.Top); ++y)
    for (int x = std::max(Frame_Left, Panel.Left - p.Left); x < std::min(Frame_Right, Panel.Right - p.Left); ++x) {
      const gui::TColor k = c.Pixel(x, y);
      if (k != Plot.Color_Ground() && k != Plot.Color_Axe() && k != Plot.Color_Text()) ++h.Curve_Pixels;
    }
  return h;
}

// The modes with a second plot open the recorder bar, the cursor values, the
// mode's parameter panel and (assisted mode off) the floating PRF panel; the
// TGC definition opens its own panel over the echo and the TGC curve. At the
// window's default size and at its smallest width each panel has its own
// place between the menu bar and the status line, and none of them hides a
// curve or an axis title of the plots shown.
TEST(Running_Shot, The_Floating_Panels_Of_A_Mode_Hide_No_Curve_Nor_Axis_Title) {
  struct Case {
    int32_t Mode;
    const char* Own_Panel;
    const char* Shot;
  };
  const Case Cases[] = {{Meas_Velocity_Time, "Pnl_Flow_Parameters", "running_floating_vt"},
                        {Meas_Velocity_Spectrum, "Pnl_FFT_Parameters", "running_floating_spectrum"},
                        {Meas_Velocity_Histo, "Pnl_Histo_Parameters", "running_floating_histogram"},
                        {Meas_Velocity_Flow_Rate, "Pnl_Flow_Parameters", "running_floating_flow_rate"},
                        {Meas_Echo_Tgc, "Pnl_Tgc", "running_floating_tgc"},
                        {Meas_ZUZ_3D_Module, "Pnl_Cursors_Values", "running_floating_3d_cursors"}};
  for (const bool Smallest : {false, true}) {
    for (const Case& c : Cases) {
      const std::string Shot = std::string(c.Shot) + (Smallest ? "_smallest.png" : ".png");
      SCOPED_TRACE(Shot);
      Program p;
      p.Quit_After = 22;
      struct Placed {
        std::string Name;
        gui::Rect Bounds;
      };
      std::vector<Placed> Shown;
      std::vector<std::string> Faults;
      int Menu_Bottom = 0, Status_Top = 0;
      p.On_Profile = [&](int32_t n) {
        if (n == 3) {
          Q.Assisted_Mode = false;
          // The floating PRF panel (its corner is the top of the TGC scale,
          // where an automatic TGC runs: not asked for with the TGC panel).
          if (c.Mode != Meas_Echo_Tgc) Q.Display_Info_Byte |= 2;
          if (c.Mode == Meas_Echo_Tgc) {
            Tgc_Open::Open_Tgc_Panel(p.Main());
          } else if (c.Mode == Meas_ZUZ_3D_Module) {
            // As the 3D set-up panel's Apply leaves it.
            Q.Mpx_Mode = static_cast<int32_t>((static_cast<uint32_t>(Q.Mpx_Mode) & 0xFFFF3FF1u) | 12u);
            Q.Tgc_Mode = 0;
            Q.QUOR_Fct_Mode = Bit_Words::Clear_Bit(Q.QUOR_Fct_Mode, Bit_Words::Fct_Pulse_Echo_Bit);
            Q.Measured_Data = c.Mode;
            Q.MD_Execution_Mode = -1;
            Q.Execution_Code = Cmd_Restart;
          } else {
            Q.Measured_Data = c.Mode;
            Q.Execution_Code = Cmd_Restart;
          }
        } else if (n == 10 && c.Mode == Meas_ZUZ_3D_Module) {
          // A cursor on the module: its values panel lists the module and both angles.
          int32_t in[3] = {0, 0, 0}, out[3] = {0, 0, 0};
          MD_Compute::Curves_In_ZUZ_MD(in[0], in[1], in[2], out[0], out[1], out[2]);
          Q.Show_Cursors = true;
          Affi_Ryn::Add_Cursor(out[0], Q.Nb_Gates / 2);
        } else if (n == 20) {
          gui::test::Pump_For(20);
          EXPECT_TRUE(p.Main().Save_Screenshot((std::filesystem::path(upper_test::Shots_Dir()) / Shot).string()));
          Menu_Bottom = p.Main().Find_As<gui::Control>("Pnl_Menu")->Height();
          Status_Top = p.Main().Client_Height() - p.Main().Find_As<gui::Control>("Pnl_Status")->Height();
          for (const std::string& Name : Affi_Ryn::Floating_Panels()) {
            const gui::Control* k = p.Main().Find_As<gui::Control>(Name);
            if (k == nullptr || !k->Visible()) continue;
            Shown.push_back({Name, k->Bounds_Rect()});
            // The 3D display is checked for the cursor values it lists.
            if (c.Mode == Meas_ZUZ_3D_Module && Name != c.Own_Panel) continue;
            for (int32_t i = 1; i <= 3; ++i) {
              TRyn_Plot* Plot = Q.Profil_Plot[i];
              if (Plot == nullptr || !Plot->Visible()) continue;
              const Hidden h = Hidden_By(*Plot, k->Bounds_Rect());
              if (h.Curve_Pixels > 0 || h.Title)
                Faults.push_back(Name + " over plot " + std::to_string(i) + ": " + std::to_string(h.Curve_Pixels) +
                                 " curve pixels" + (h.Title ? ", an axis title" : ""));
            }
          }
        }
      };
      p.Start();
      p.Main().Set_Client_Size(Smallest ? p.Main().Narrowest_Client_Width() : 1180, 750);
      p.Run();
      EXPECT_TRUE(p.Ended());
      // The mode's own, the recorder bar and the cursor values at least; the
      // TGC panel alone (the recorder bar hides while a tool is open).
      EXPECT_GE(Shown.size(), c.Mode == Meas_Echo_Tgc ? 1u : 3u);
      EXPECT_TRUE(std::any_of(Shown.begin(), Shown.end(), [&](const Placed& k) { return k.Name == c.Own_Panel; }));
      for (const std::string& f : Faults) ADD_FAILURE() << f;
      for (size_t i = 0; i < Shown.size(); ++i) {
        const Placed& a = Shown[i];
        EXPECT_GE(a.Bounds.Top, Menu_Bottom) << a.Name;
        EXPECT_LE(a.Bounds.Bottom, Status_Top) << a.Name;
        for (size_t j = i + 1; j < Shown.size(); ++j) {
          const Placed& b = Shown[j];
          const bool Overlap = a.Bounds.Left < b.Bounds.Right && b.Bounds.Left < a.Bounds.Right &&
                               a.Bounds.Top < b.Bounds.Bottom && b.Bounds.Top < a.Bounds.Bottom;
          EXPECT_FALSE(Overlap) << a.Name << " and " << b.Name;
        }
      }
    }
  }
}

}  // namespace
