// Screenshots of the main window with the display of each family of
// measurement modes, drawn from fixture curves (a pipe-flow velocity
// profile, its echo, spectrum, traces, histograms, history and 2D/3D
// components). Look at them after a change of the display set-up; each is
// read back for the curves, vectors or colour map its plots must show.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "engine/Main_Window_Services.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Data.h"
#include "engine/Services.h"
#include "engine/Uti.h"
#include "engine/run_applic_uti.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Ryn_Init_Graph.h"
#include "platform/os/Locale.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/upper/Display_Fixture.h"
#include "support/upper/Main_Window_Fixture.h"
#include "widgets/Ryn_Plot.h"
#include "widgets/vector_plot.h"

namespace {

// A laminar-like profile across a pipe from gate 15 to gate 95, with a
// little ripple, in mm/s.
double Velocity(int32_t g) {
  const double r = (g - 55) / 40.0;
  const double flow = std::abs(r) < 1 ? 220 * (1 - r * r) : 0;
  return flow + 6 * std::sin(g * 1.7);
}

// Echo of the two pipe walls over the particles' scatter.
double Echo(int32_t g) {
  return 180 + 60 * std::sin(g * 0.9) * std::sin(g * 0.37) + 650 * std::exp(-std::pow((g - 15) / 2.5, 2)) +
         520 * std::exp(-std::pow((g - 95) / 2.5, 2));
}

void Fill(int32_t Curve, int32_t Count, const std::function<double(int32_t)>& f) {
  for (int32_t i = 1; i <= Count; ++i) Q.Quor_Curves[Curve].Y[i] = f(i);
}

// A time trace on plot 2 (what the trace buffers show live): Count points
// over the time axis.
void Trace(int32_t Count, const std::function<double(double)>& f, int32_t Color) {
  TRyn_Plot& p = *Q.Profil_Plot[2];
  const TRyn_Plot::TXY_Curve& r = p.XY_Curves[p.Ref_Curve()];
  std::vector<double> t(Count), v(Count);
  for (int32_t i = 0; i < Count; ++i) {
    t[i] = r.Vmin_X + r.Range_X * i / (Count - 1);
    v[i] = f(t[i]);
  }
  p.Plot_Initialize(t, Count, p.Next_Free_Curve(), Color);
  p.Update_Curve_And_Cursor(v, p.Next_Free_Curve() - 1);
}

// Histogram cells of plot 2 from per-gate class counts around the profile
// (the decoder puts the highest values in class 1).
void Draw_Histograms() {
  const int32_t C = Q.Histo_Nb_Classes;
  for (int32_t g = 1; g <= Q.Nb_Gates; ++g) {
    const double centre = (Q.Histo_Vmax - Velocity(g)) / Q.Histo_Cell_Size + 1;  // class 1 on top
    Q.Histo_max[g] = 0;
    for (int32_t c = 1; c <= C; ++c) {
      Q.Histo_Count[g][c] = static_cast<int32_t>(100 * std::exp(-std::pow((c - centre) / 1.5, 2)));
      Q.Histo_max[g] = std::max(Q.Histo_max[g], Q.Histo_Count[g][c]);
    }
  }
  const int32_t dx = std::max(Uti::Round<int32_t>(Q.Histo_Dx), 1);
  const int32_t dy = Uti::Round<int32_t>(Q.Histo_Dy);
  for (int32_t g = 1; g <= Q.Nb_Gates; ++g) {
    const int32_t x = Uti::Round<int32_t>(g * Q.Histo_K3 - Q.Histo_K4);
    for (int32_t c = 1; c <= C; ++c) {
      const int32_t color = run_applic_uti::Histo_Cell_Color(Q.Histo_Count[g][c], Q.Histo_max[g],
                                                             Q.Profil_Plot_Color_Ground, Q.Color_Channel[1]);
      const int32_t y = Uti::Round<int32_t>(c * Q.Histo_K1 - Q.Histo_K2);
      Main_Window_Services().Fill_Rect(2, x, y, x + dx, y + dy, color);
    }
  }
  Main_Window_Services().Plot_Grid(2);
}

// Space-time history of plot 2: a pulsating profile over the columns.
void Draw_History() {
  const TPlot_Frame values = Main_Window_Services().Plot_Frame(1);
  const TPlot_Frame history = Main_Window_Services().Plot_Frame(2);
  for (int32_t col = 1; col <= Q.History_Nb_Profiles; ++col) {
    const double beat = 0.65 + 0.35 * std::sin(col * 2 * std::numbers::pi / 180);
    for (int32_t g = 1; g <= Q.Nb_Gates; ++g) {
      const int32_t y = history.Yorg - 1 - (g - 1) * history.Lg_Axe_Y / Q.Nb_Gates;
      const uint8_t b = run_applic_uti::History_Color_Byte(Velocity(g) * beat, values.Vmin_Y, values.Range_Y);
      Main_Window_Services().Vertical_Line(2, history.Xorg + col - 1, y, Q.Lg_Color_Plot, Uti::RainBow(b));
    }
  }
}

// What one plot of a display must show: at least Min pixels of the
// channel's curve colour, or of anything but the plot ground for a colour
// map. Plot is the profile plot's number, or Vectors.
constexpr int32_t Vectors = 0;
enum class Shows { Curve, Colour_Map };
struct Ink {
  int32_t Plot;
  int Min;
  Shows What = Shows::Curve;
};

struct Shot_Case {
  const char* File;
  int32_t Mode;
  int32_t Mpx_Mode;
  int32_t Display_Mode;
  std::function<void()> Draw;
  std::vector<Ink> Inks;
};

class Display_Shots : public ::testing::TestWithParam<Shot_Case> {};

TEST_P(Display_Shots, Mode_Family) {
  const Shot_Case& c = GetParam();
  os::Set_Decimal_Separator('.');
  upper_test::Main_Window w(1280, 800);
  upper_test::Set_Display_Globals();
  Q.Mpx_Mode = c.Mpx_Mode;
  Q.Display_Mode = c.Display_Mode;
  Q.Measured_Data = c.Mode;
  // The measurement cursors as plot cursors of the curve's plot.
  Main_Window_Services().Add_Cursor = [](int32_t Curve, int32_t Gate) {
    const TQuor_Curves& q = Q.Quor_Curves[Curve];
    q.Ryn_Plot->Add_New_Cursor(q.No_Curve_Ryn_Plot, Gate, 8, 0x0080FF);
  };
  Ryn_Init_Graph::Install_Plot_Services();
  Ryn_Init_Graph::Ryn_Plot_Init();
  int32_t n = 1;
  Ryn_Init_Graph::Ryn_Plot_Ini_Quor_Curves(n, 1);
  // The plots repaint their frames before the first profile is drawn.
  gui::test::Pump_For(50);
  c.Draw();
  // The floating recorder bar would hide the depth titles: the shots show
  // the plots alone.
  Affi_Ryn::Init_Pnl_Recorder("", "", "", "", "");
  w.Window().Set_Focus();
  // Failures fall through to the clean-up below.
  const std::string path = w.Shot(c.File);
  EXPECT_FALSE(path.empty());
  const gui::test::Picture shot = gui::test::Picture::Load(path);
  for (const Ink& ink : c.Inks) {
    SCOPED_TRACE("plot " + std::to_string(ink.Plot));
    const gui::Control* plot = ink.Plot == Vectors ? static_cast<const gui::Control*>(Q.Vectors_Plot[1])
                                                   : static_cast<const gui::Control*>(Q.Profil_Plot[ink.Plot]);
    if (plot == nullptr || !plot->Showing()) {
      ADD_FAILURE() << "the plot is not shown";
      continue;
    }
    const gui::Rect area = gui::test::Area_In(*plot, w.Window());
    EXPECT_GE(ink.What == Shows::Curve ? shot.Count(area, Q.Color_Channel[1])
                                       : shot.Count_Other(area, Q.Profil_Plot_Color_Ground),
              ink.Min);
  }
  Ryn_Init_Graph::Release_Trace_Buffers();
  Reset_All_Services();
}

void Draw_All() { Main_Window_Services().Draw_All_Curves(); }

const Shot_Case Cases[] = {
    {"Display_Velocity.png", Meas_Velocity, 0, 0,
     [] {
       Fill(1, 100, Velocity);
       Draw_All();
     },
     {{1, 700}}},
    {"Display_Velocity_Echo.png", Meas_Velocity_Echo, 0, 0x2,
     [] {
       Fill(1, 100, Velocity);
       Fill(2, 100, Echo);
       Draw_All();
     },
     {{1, 700}, {2, 900}}},
    {"Display_Energy.png", Meas_Energy, 0, 0,
     [] {
       Fill(1, 100, [](int32_t g) { return 3.2 * std::abs(Velocity(g)) + 40 + 15 * std::sin(g * 1.3); });
       Draw_All();
     },
     {{1, 1000}}},
    {"Display_Spectrum.png", Meas_Velocity_Spectrum, 0, 0,
     [] {
       Fill(1, 100, Velocity);
       Fill(2, 64, [](int32_t i) { return -66 + 38 * std::exp(-std::pow((i - 50) / 2.5, 2)) + 2 * std::sin(i * 2.3); });
       Draw_All();
     },
     {{1, 500}, {2, 1500}}},
    {"Display_Velocity_Time.png", Meas_Velocity_Time, 0, 0,
     [] {
       Fill(1, 100, Velocity);
       Draw_All();
       Trace(400, [](double t) { return Velocity(20) + 40 * std::sin(t * 2 * std::numbers::pi / 2.5); },
             Q.Color_Channel[1]);
     },
     {{1, 500}, {2, 450}}},
    {"Display_Tgc.png", Meas_Echo_Tgc, 0, 0,
     [] {
       Fill(1, 100, Echo);
       Fill(2, 200, [](int32_t i) { return -20 + 45.0 * i / 200; });
       Draw_All();
     },
     {{1, 1600}, {2, 300}}},
    {"Display_Flow_Rate.png", Meas_Velocity_Flow_Rate, 0, 0,
     [] {
       Fill(1, 100, Velocity);
       Draw_All();
       Trace(400, [](double t) { return 42 + 18 * std::sin(t * 2 * std::numbers::pi / 4) + 3 * std::sin(t * 17); },
             Q.Color_Channel[1]);
     },
     {{1, 500}, {2, 700}}},
    {"Display_Histograms.png", Meas_Velocity_Histo, 0, 0,
     [] {
       Fill(1, 100, Velocity);
       Draw_All();
       Draw_Histograms();
     },
     {{1, 500}, {2, 6000}}},
    {"Display_History.png", Meas_Space_Time, 0, 0,
     [] {
       Fill(1, 100, Velocity);
       Draw_All();
       Draw_History();
     },
     {{1, 500}, {2, 200000, Shows::Colour_Map}}},
    {"Display_Zuz2D_Frequency.png", Meas_ZUZ_2D_Frequency, 0x4, 0,
     [] {
       Fill(1, 100, [](int32_t g) { return 4.5 * Velocity(g); });
       Fill(2, 100, [](int32_t g) { return -6 * Velocity(g); });
       Draw_All();
     },
     {{1, 500}, {2, 400}}},
    {"Display_Zuz3D_Module.png", Meas_ZUZ_3D_Module, 0xC, 0,
     [] {
       Fill(4, 100, [](int32_t g) { return 1.6 * std::abs(Velocity(g)); });
       Fill(5, 100, [](int32_t g) { return 35 + 20 * std::sin(g / 12.0); });
       Fill(6, 100, [](int32_t g) { return -15 + 10 * std::cos(g / 9.0); });
       Draw_All();
     },
     {{1, 400}, {2, 180}, {3, 200}}},
    {"Display_Zuz2D_Vectors.png", Meas_ZUZ_2D_Velocity, 0x4, 0x4,
     [] {
       Fill(3, 100, [](int32_t g) { return 0.55 * Velocity(g); });
       Fill(4, 100, [](int32_t g) { return 25 * std::sin(g / 8.0); });
       Main_Window_Services().Update_Vectors();
     },
     {{Vectors, 7000}}},
    {"Display_Zuz3D_Vectors.png", Meas_ZUZ_3D_Velocity, 0xC, 0x4,
     [] {
       Fill(5, 100, [](int32_t g) { return 0.55 * Velocity(g); });
       Fill(6, 100, [](int32_t g) { return 30 * std::cos(g / 10.0); });
       Main_Window_Services().Update_Vectors();
     },
     {{Vectors, 7000}}},
};

INSTANTIATE_TEST_SUITE_P(Families, Display_Shots, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Shot_Case>& i) {
                           std::string name = i.param.File;
                           return name.substr(8, name.size() - 12);
                         });

}  // namespace
