// The running program on the simulated instrument: pictures of the main
// window with live velocity profiles and with the floating panels of the
// two-plot modes, written into the build tree's shots.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Program_Fixture.h"
#include "engine/Bit_Words.h"
#include "engine/Commands.h"
#include "engine/MD_Curves.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Panels.h"
#include "mainwindow/Tgc_Open.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Types.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/upper/Main_Window_Fixture.h"
#include "widgets/Ryn_Plot.h"

namespace {

using gui::test::Scripted_Pump;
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
  bool Ticks = false;  // the tick values left of the frame or below it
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
  h.Ticks = Touches(Up.X + 20, Frame_Top - 8, Frame_Left, Frame_Bottom + 8) ||
            Touches(Frame_Left - 10, Frame_Bottom + 2, Frame_Right + 10, Frame_Bottom + 20);
  for (int y = std::max(Frame_Top, Panel.Top - p.Top); y < std::min(Frame_Bottom, Panel.Bottom - p.Top); ++y)
    for (int x = std::max(Frame_Left, Panel.Left - p.Left); x < std::min(Frame_Right, Panel.Right - p.Left); ++x) {
      const gui::TColor k = c.Pixel(x, y);
      if (k != Plot.Color_Ground() && k != Plot.Color_Axe() && k != Plot.Color_Text()) ++h.Curve_Pixels;
    }
  return h;
}

bool Overlap(const gui::Rect& a, const gui::Rect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// The visible controls a panel must leave uncovered, in the main window's
// client coordinates: every visible control without a visible control
// inside it, below the window's own visible parts (plots, floating panels
// and modal panels are looked at otherwise).
void Collect_Controls(const gui::Control& c, const gui::Control& Window, std::vector<const gui::Control*>& Out) {
  bool Inner = false;
  for (const gui::Control* k : c.Children())
    if (k->Visible()) {
      Inner = true;
      Collect_Controls(*k, Window, Out);
    }
  if (!Inner) Out.push_back(&c);
}

// An open modal panel must show whole: nothing drawn over it in the window.
// The window's picture is compared with the panel's own over the panel.
int32_t Pixels_Drawn_Over(const gui::Control& Panel, const gui::Control& Window, const std::string& Name) {
  const std::string Whole = gui::test::Shot_Path(Name + "_window.png");
  const std::string Alone = gui::test::Shot_Path(Name + "_alone.png");
  if (!Window.Save_Screenshot(Whole) || !Panel.Save_Screenshot(Alone)) return -1;
  const gui::test::Picture w = gui::test::Picture::Load(Whole), a = gui::test::Picture::Load(Alone);
  const gui::Rect r = gui::test::Area_In(Panel, Window);
  int32_t n = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (w.Pixel(r.Left + x, r.Top + y) != a.Pixel(x, y)) ++n;
  return n;
}

// Every floating panel shown opens where it hides no control of the window
// (the fast-access column's included), nothing of an open parameter panel,
// no curve and no axis title of the plots (nor their tick values where the
// display has room for it), and no other floating panel, between the menu
// bar and the status line: in the modes with their own panels (the spectrum
// chosen from the Compute menu), in a pause (the bar grown by its history),
// in the echo display of the TGC definition, over the 3D display's cursor
// values, with the operating parameters open; with the fast-access column
// shown and hidden, at the window's default size and at the size a
// 1024 x 768 screen leaves it (its narrowest width).
TEST(Running_Shot, The_Floating_Panels_Hide_No_Control_Curve_Nor_Axis_Title) {
  struct Stop {
    const char* Name;
    std::vector<const char*> Panels;  // shown at least
    // The display leaves its panels room off the tick values too (the
    // others' panels are wider than a plot at the smaller sizes).
    bool Ticks_Clear;
  };
  const Stop Stops[] = {
      {"velocity", {"Pnl_Recorder", "Pnl_Flt_PRF"}, true},
      {"paused", {"Pnl_Recorder", "Pnl_Flt_PRF"}, true},
      {"operating_parameters", {"Pnl_Recorder", "Pnl_Flt_PRF"}, true},
      {"echo", {"Pnl_Recorder", "Pnl_Flt_PRF"}, true},
      {"spectrum", {"Pnl_FFT_Parameters", "Pnl_Recorder", "Pnl_Cursors_Values", "Pnl_Flt_PRF"}, true},
      {"vt", {"Pnl_Flow_Parameters", "Pnl_Recorder", "Pnl_Cursors_Values", "Pnl_Flt_PRF"}, true},
      {"flow_rate", {"Pnl_Flow_Parameters", "Pnl_Recorder", "Pnl_Cursors_Values", "Pnl_Flt_PRF"}, false},
      {"histogram", {"Pnl_Histo_Parameters", "Pnl_Recorder", "Pnl_Flt_PRF"}, true},
      {"tgc", {"Pnl_Tgc", "Pnl_Flt_PRF"}, false},
      {"3d_cursors", {"Pnl_Cursors_Values", "Pnl_Recorder", "Pnl_Flt_PRF"}, false},
  };
  constexpr int32_t Steps = 20;  // profiles from a stop's set-up to its check
  struct Size {
    int Width, Height;
    const char* Name;
  };
  for (const Size s : {Size{1180, 750, "default"}, Size{1000, 714, "1024x768"}}) {
    for (const bool Column : {false, true}) {
      const std::string Run = std::string(s.Name) + (Column ? "_column" : "");
      SCOPED_TRACE(Run);
      Program p;
      p.Quit_After = 0;
      std::vector<std::string> Faults, Checked;
      // The checks of one stop: the window as it shows, over a modal panel
      // when one is open.
      const auto Check = [&](const Stop& t, const gui::Control* Open_Panel) {
        gui::test::Pump_For(20);
        const std::string At = Run + ", " + t.Name + ": ";
        EXPECT_TRUE(p.Main().Save_Screenshot(gui::test::Shot_Path("running_floating_" + Run + "_" + t.Name + ".png")));
        const gui::Control& W = p.Main();
        const int Menu_Bottom = p.Find<gui::Control>("Pnl_Menu").Height();
        const int Status_Top = W.Client_Height() - p.Find<gui::Control>("Pnl_Status").Height();
        const std::vector<std::string>& Floating = Affi_Ryn::Floating_Panels();
        std::vector<const gui::Control*> Shown, Controls;
        for (const std::string& Name : Floating)
          if (const gui::Control* k = W.Find(Name); k != nullptr && k->Visible()) Shown.push_back(k);
        for (const char* Name : t.Panels)
          if (std::none_of(Shown.begin(), Shown.end(), [&](const gui::Control* k) { return k->Name() == Name; }))
            Faults.push_back(At + Name + " not shown");
        for (const gui::Control* k : W.Children()) {
          if (!k->Visible() || k == Open_Panel) continue;
          if (std::find(Floating.begin(), Floating.end(), k->Name()) != Floating.end()) continue;
          if (std::any_of(Q.Profil_Plot.begin(), Q.Profil_Plot.end(), [&](TRyn_Plot* Plot) { return Plot == k; }))
            continue;
          Collect_Controls(*k, W, Controls);
        }
        for (size_t i = 0; i < Shown.size(); ++i) {
          const gui::Control& a = *Shown[i];
          const gui::Rect r = a.Bounds_Rect();
          if (r.Top < Menu_Bottom || r.Bottom > Status_Top) Faults.push_back(At + a.Name() + " over a bar");
          for (size_t j = i + 1; j < Shown.size(); ++j)
            if (Overlap(r, Shown[j]->Bounds_Rect())) Faults.push_back(At + a.Name() + " over " + Shown[j]->Name());
          for (const gui::Control* c : Controls)
            if (Overlap(r, gui::test::Area_In(*c, W))) Faults.push_back(At + a.Name() + " over " + c->Name());
          for (int32_t i = 1; i <= Nb_Profil_Plots; ++i) {
            TRyn_Plot* Plot = Q.Profil_Plot[i];
            if (Plot == nullptr || !Plot->Visible()) continue;
            Hidden h = Hidden_By(*Plot, r);
            if (!t.Ticks_Clear) h.Ticks = false;
            if (h.Curve_Pixels > 0 || h.Title || h.Ticks)
              Faults.push_back(At + a.Name() + " over plot " + std::to_string(i) + ": " +
                               std::to_string(h.Curve_Pixels) + " curve pixels" + (h.Title ? ", an axis title" : "") +
                               (h.Ticks ? ", tick values" : ""));
          }
        }
        if (Open_Panel != nullptr) {
          const int32_t Over = Pixels_Drawn_Over(*Open_Panel, W, "running_floating_" + Run + "_" + t.Name);
          if (Over != 0) Faults.push_back(At + std::to_string(Over) + " pixels drawn over " + Open_Panel->Name());
        }
        Checked.push_back(t.Name);
      };
      // What the user does once a pause shows (its view counts a profile).
      std::function<void()> In_Pause;
      size_t Next = 0;
      int32_t Due = 6, Cursor_Due = -1;
      p.On_Profile = [&](int32_t n) {
        if (n == Cursor_Due) {
          int32_t in[3] = {0, 0, 0}, out[3] = {0, 0, 0};
          MD_Compute::Curves_In_ZUZ_MD(in[0], in[1], in[2], out[0], out[1], out[2]);
          Q.Show_Cursors = true;
          Affi_Ryn::Add_Cursor(out[0], Q.Nb_Gates / 2);
        }
        if (n == 3) {
          // Out of the assisted mode, with the floating PRF panel.
          Q.Assisted_Mode = false;
          Q.Display_Info_Byte = Bit_Words::Put_Bit(Bit_Words::Put_Bit(Q.Display_Info_Byte, 1, true), 2, Column);
          Q.Execution_Code = Cmd_Restart;
          return;
        }
        if (Q.Pause > 0 && In_Pause) {
          std::exchange(In_Pause, nullptr)();
          return;
        }
        if (n != Due || Next > std::size(Stops)) return;
        if (Next > 0) {
          const Stop& Done = Stops[Next - 1];
          if (std::string(Done.Name) != "operating_parameters" && std::string(Done.Name) != "paused")
            Check(Done, nullptr);
          if (std::string(Done.Name) == "tgc") p.Press("Btn_Pnl_Tgc_Cancel");
        }
        Due = n + Steps;
        if (Next == std::size(Stops)) {
          Q.Execution_Code = Cmd_Quit;
          ++Next;
          return;
        }
        const std::string Name = Stops[Next].Name;
        const Stop& Now = Stops[Next++];
        if (Name == "velocity") {
          Q.Measured_Data = Meas_Velocity;
          Q.Execution_Code = Cmd_Restart;
        } else if (Name == "paused") {
          // Checked while the pause waits for the user, then Clear and
          // restart: a Resume would record a second block, which the later
          // stops' panels and restarts keep, standing paused.
          In_Pause = [&p, &Check, &Now, &Due] {
            Check(Now, nullptr);
            Due = p.Profiles_Shown + 2;
            p.Press("Btn_Recorder_ClearAll");
          };
          p.Press("Btn_Recorder_Pause");
          Due = -1;
        } else if (Name == "operating_parameters") {
          Panels::Set_Message_Pump(&Scripted_Pump::Pump);
          Scripted_Pump::Add_Step([] {});
          Scripted_Pump::Add_Step([&p, &Check, &Now] {
            Check(Now, &p.Find<gui::Control>(Q.Assisted_Mode ? "Pnl_Auto_Parameters" : "Pnl_Manual_Parameters"));
            Q.Exit_Panel = 2;
          });
          Q.Execution_Code = Cmd_Parameter_Panel;
          Due = n + 4;
        } else if (Name == "echo") {
          Panels::Set_Message_Pump(nullptr);
          p.Press("Btn_Compute_Echo");
        } else if (Name == "spectrum") {
          p.Press("Btn_Compute_Profile_And_Gate_FFT");
        } else if (Name == "vt") {
          p.Press("Btn_Compute_Profile_And_Vt");
        } else if (Name == "flow_rate") {
          Q.Doppler_Angle = 60;
          p.Press("Btn_Compute_Profile_And_Flow");
        } else if (Name == "histogram") {
          p.Press("Btn_Compute_Profile_Histo");
        } else if (Name == "tgc") {
          Tgc_Open::Open_Tgc_Panel(p.Main());
        } else if (Name == "3d_cursors") {
          // As the 3D set-up panel's Apply leaves it, with a cursor on the
          // module whose values panel lists the module and both angles.
          Q.Mpx_Mode = static_cast<int32_t>((static_cast<uint32_t>(Q.Mpx_Mode) & 0xFFFF3FF1u) | 12u);
          Q.Tgc_Mode = 0;
          Q.QUOR_Fct_Mode = Bit_Words::Clear_Bit(Q.QUOR_Fct_Mode, Bit_Words::Fct_Pulse_Echo_Bit);
          Q.Measured_Data = Meas_ZUZ_3D_Module;
          Q.MD_Execution_Mode = -1;
          Q.Execution_Code = Cmd_Restart;
          Cursor_Due = n + 8;
        }
      };
      p.Start();
      // A new configuration sizes the window 100 x 50 pixels smaller than
      // it found it, frame included.
      p.Main().Set_Client_Size(s.Width + 100 + p.Main().Width() - p.Main().Client_Width(),
                               s.Height + 50 + p.Main().Height() - p.Main().Client_Height());
      p.Run();
      Panels::Set_Message_Pump(nullptr);
      Scripted_Pump::Clear();
      EXPECT_TRUE(p.Ended());
      EXPECT_EQ(p.Main().Client_Width(), s.Width);
      EXPECT_EQ(p.Main().Client_Height(), s.Height);
      EXPECT_EQ(Checked.size(), std::size(Stops));
      for (const std::string& f : Faults) ADD_FAILURE() << f;
    }
  }
}

}  // namespace
