// The display set-up of every measurement mode on the main window: which
// plots are shown and where, their axes and sliding, and which curves are
// drawn on which plot slot; the tiling, the axis arrays, the traces and the
// all-channels display of the multiplexer.
#include "mainwindow/Ryn_Init_Graph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/Bit_Words.h"
#include "engine/Main_Window_Services.h"
#include "engine/Main_Window_Services.h"
#include "engine/Parameter.h"
#include "engine/Services.h"
#include "engine/Quor_Data.h"
#include "support/engine/Profile_Memory_Fixture.h"
#include "support/os/Temp_Dir.h"
#include "support/upper/Display_Fixture.h"
#include "support/upper/Main_Window_Fixture.h"
#include "widgets/Nv_Panel_V1.h"
#include "widgets/Ryn_Plot.h"
#include "widgets/vector_plot.h"

namespace {

using Ryn_Init_Graph::Ryn_Plot_Ini_Quor_Curves;
using Ryn_Init_Graph::Ryn_Plot_Init;

// NaN never compares equal, even to itself, so Expect_Display tests for it with isnan; a Skip in
// Vmin_X drops the check of Range_X as well.
constexpr double Skip = NAN;  // an axis value the case does not check

// Main window of 1280 x 800 whose frame the test places itself: menu bar
// 40 pixels high at the top, status bar from row 770, fast-access columns
// 200 (1D) and 240 (2D/3D) pixels wide; the plot area is 1280 x 730 from
// row 50. The channel of Set_Display_Globals.
class Display_Test : public ::testing::Test {
 protected:
  // The window has to exist before Place can look up its panels, and the panels get their bounds
  // before a test builds anything, since the expected plot rectangles derive from them.
  void SetUp() override {
    Window = std::make_unique<upper_test::Main_Window>(1280, 800);
    Q.Quor_Dir = Dir.Path();
    Place("Pnl_Menu", 0, 0, 1280, 40);
    Place("Pnl_Status", 0, 770, 1280, 30);
    Place("Pnl_Fast_Access_Para", 0, 40, 200, 730);
    Place("Pnl_MD_Fast_Access_Para", 0, 40, 240, 730);
    Set_Globals();
    // Replaces the real cursor calls with recorders that append text, for instance "Add 1 20" for
    // curve 1 at gate 20. The lambdas hold this, so they must not be called once the fixture is
    // gone.
    Main_Window_Services().Add_Cursor = [this](int32_t c, int32_t g) {
      Cursor_Calls.push_back("Add " + std::to_string(c) + " " + std::to_string(g));
    };
    Main_Window_Services().Remove_All_Cursors = [this] { Cursor_Calls.push_back("Remove"); };
  }
  // The trace buffers are released while the globals still point to them. The profile memory
  // pointer is cleared because the replay test aims it at a local vector that no longer exists
  // here.
  void TearDown() override {
    Ryn_Init_Graph::Release_Trace_Buffers();
    Reset_All_Services();
    Q.Ptr_Mem_Pro_Base = nullptr;
  }

  // The assertion returns from Place alone, so a missing panel marks the test as failed but SetUp
  // carries on with the next one.
  void Place(const char* Name, int L, int T, int W, int H) {
    gui::Control* c = Window->Window().Find(Name);
    ASSERT_NE(c, nullptr) << Name;
    c->Set_Bounds(L, T, W, H);
  }

  // The fixture's channel with a grey ground, so that a colour test never
  // meets the ground.
  static void Set_Globals() {
    upper_test::Set_Display_Globals();
    for (int32_t k = 1; k <= Nb_Channels; ++k) Q.Color_Channel[k] = 0x101010 * k;
    Q.Profil_Plot_Color_Ground = 0x202020;
    Q.Profil_Plot_Color_Axe = 0xC0C0C0;
    Q.Profil_Plot_Color_Text = 0xFFFFFF;
  }

  // One rebuild of the display as the reprogramming does it; the counter
  // after it.
  int32_t Build(int32_t Mode) {
    // The mode is stored first because both calls below take it from Q. The counter goes in by
    // reference as 1 and comes back as the next curve number: 3 after mode 30, still 1 for a mode
    // without a display.
    Q.Measured_Data = Mode;
    Ryn_Plot_Init();
    int32_t n = 1;
    Ryn_Plot_Ini_Quor_Curves(n, 1);
    return n;
  }

  static TRyn_Plot& P(int n) { return *Q.Profil_Plot[n]; }
  // Axis limits and legends belong to a curve of the plot, not to the plot itself, so they are
  // read from the curve the plot names as its reference.
  static const TRyn_Plot::TXY_Curve& Ref(int n) { return P(n).XY_Curves[P(n).Ref_Curve()]; }

  std::unique_ptr<upper_test::Main_Window> Window;
  quor_test::Temp_Dir Dir;
  std::vector<std::string> Cursor_Calls;
};

// Bits of the sliding and arrow flags of a plot.
constexpr int MovX = 1, MovY = 2, ArrY = 4;
// Packs three switches into one number, so that a single comparison covers them all: a plot that
// slides in X and has arrows gives 1 + 4 = 5, one that is entirely fixed gives 0.
int Flags_Of(const TRyn_Plot& p) {
  return (p.Movable_X_Scale() ? MovX : 0) | (p.Movable_Y_Scale() ? MovY : 0) | (p.Active_Y_Arrows() ? ArrY : 0);
}

// Axes are given as a start and a length, not as two ends: -300 with 600 means -300 to 300. Plot
// numbers start at 1.
struct Plot_Expect {
  int Plot;
  gui::Rect Bounds;  // left, top, right, bottom
  double Vmin_X, Range_X, Vmin_Y, Range_Y;
  const char* Legende_Y;
  int Flags;
};

// Slot is the index into XY_Curves of the plot, which is independent of the curve number: in mode
// 30 curve 2 takes slot 1 of plot 2.
struct Curve_Expect {
  int Curve;
  int Plot;  // 0: in use, not drawn
  int Slot;
  int Nb_Values;
};

// Plots and curves that a case does not list are expected to be hidden and unused, and an empty
// Cursors list means that no cursor call at all may be made.
struct Mode_Case {
  const char* Name;
  int32_t Mode;
  int32_t Mpx_Mode;
  // Not always one more than the number of curves in use: modes 34 and 35 also fill curve 2 yet
  // return 2, and the module modes 43 and 63 return 1 with four and six curves in use.
  int32_t Counter;  // after the set-up
  std::vector<Plot_Expect> Plots;
  std::vector<Curve_Expect> Curves;
  std::vector<std::string> Cursors = {};
};

// Plot rectangles of the layouts (plot area 1280 x 730 from row 50).
constexpr gui::Rect One{10, 50, 1270, 760};
// A margin of 10 on each side leaves 1260 pixels; less a gap of 20 between the plots, that is 620
// for each: 10 to 630 and 650 to 1270.
constexpr gui::Rect Half1{10, 50, 630, 760}, Half2{650, 50, 1270, 760};
// Two gaps of 20 leave 1220 pixels for three plots, 406 each after integer division. The 2 pixels
// left over stay free on the right, so the last plot ends at 1268 and not at 1270.
constexpr gui::Rect Third1{10, 50, 416, 760}, Third2{436, 50, 842, 760}, Third3{862, 50, 1268, 760};

// The 3D value contains the 2D bit (0xC is 0x8 with 0x4), so a test of 0x4 alone is true in both
// modes.
constexpr int MD2 = 0x4, MD3 = 0xC;  // Mpx_Mode of ZUZ 2D and 3D

// The velocity, echo and energy plots of the 1D modes.
Plot_Expect Velocity(int p, gui::Rect r) { return {p, r, 5, 49.5, -300, 600, "Velocity mm/s", MovX | MovY}; }
// The energy modes share the axis and the arrows of the echo and differ in the legend alone, hence
// the parameter.
Plot_Expect Echo(int p, gui::Rect r, const char* l = "Echo amplitude") {
  return {p, r, 5, 49.5, 0, 1024, l, MovX | ArrY};
}

// clang-format off
const std::vector<Mode_Case>& Mode_Cases() {
  // The depth range 49.5 is 99 steps of 0.5 mm between 100 gates. For the TGC, 200 cells 0.74
  // apart starting at 5.74 span 199 * 0.74 = 147.26. The spectrum runs from -92.5 over 185, the
  // result of the 3141 mrad case in Spectrum_Axis_By_Scale_Angle.
  static const std::vector<Mode_Case> cases = {
      {"velocity", 0, 0, 2, {Velocity(1, One)}, {{1, 1, 1, 100}}},
      {"echo", 1, 0, 2, {Echo(1, One)}, {{1, 1, 1, 100}}},
      {"energy", 2, 0, 2, {Echo(1, One, "Energy amplitude")}, {{1, 1, 1, 100}}},
      {"mode 3 has no display", 3, 0, 1, {}, {}},
      {"sound speed echo", 4, 0, 2, {{1, {10, 50, 635, 760}, 5, 49.5, 0, 2048, "Echo", MovX}}, {{1, 1, 1, 100}}},
      {"Doppler frequency", 5, 0, 2, {Velocity(1, One)}, {{1, 1, 1, 100}}},
      {"ultrasonic field", 6, 0, 2, {{1, Half1, 5, 49.5, 0, 1024, "Echo amplitude", ArrY}}, {{1, 1, 1, 100}}},
      {"TGC cells", 28, 0, 2, {{1, {10, 50, 1260, 760}, 5.74, 147.26, 0, 300, "Amplitude", 0}}, {{1, 1, 1, 200}}},
      {"IQ", 29, 0, 4, {{1, {10, 50, 1260, 760}, 5, 49.5, -500, 1000, "Amplitude", 0}},
       {{1, 1, 1, 100}, {2, 1, 2, 100}, {3, 1, 3, 100}}},
      {"velocity + echo", 30, 0, 3, {Velocity(1, Half1), Echo(2, Half2)}, {{1, 1, 1, 100}, {2, 2, 1, 100}}},
      {"velocity + energy", 31, 0, 3, {Velocity(1, Half1), Echo(2, Half2, "Energy amplitude")},
       {{1, 1, 1, 100}, {2, 2, 1, 100}}},
      {"velocity + spectrum", 32, 0, 3,
       {Velocity(1, Half1), {2, Half2, -92.5, 185, -70, 50, "Power spectrum dBm", ArrY}},
       {{1, 1, 1, 100}, {2, 2, 1, 64}},
       {"Remove", "Add 1 20"}},
      {"velocity + V(t)", 33, 0, 2, {Velocity(1, Half1), {2, Half2, 0, 10, -300, 600, "Velocity mm/s", 0}},
       {{1, 1, 1, 100}},
       {"Remove", "Add 1 20"}},
      {"velocity + TGC", 34, 0, 2, {Velocity(1, Half1), {2, Half2, 5.74, 147.26, -40, 80, "Tgc dB", 0}},
       {{1, 1, 1, 100}, {2, 2, 1, 200}}},
      {"echo + TGC", 35, 0, 2, {Echo(1, Half1), {2, Half2, 5.74, 147.26, -40, 80, "Tgc dB", 0}},
       {{1, 1, 1, 100}, {2, 2, 1, 200}}},
      {"velocity + flow", 36, 0, 2, {Velocity(1, Half1), {2, Half2, 0, 10, -100, 200, "Flow rate ml/s", 0}},
       {{1, 1, 1, 100}},
       {"Remove", "Add 1 20", "Add 1 80"}},
      {"velocity histogram", 37, 0, 2, {Velocity(1, Half1), Velocity(2, Half2)}, {{1, 1, 1, 100}}},
      {"echo histogram", 38, 0, 2, {Echo(1, Half1), Echo(2, Half2)}, {{1, 1, 1, 100}}},
      {"energy histogram", 39, 0, 2, {Echo(1, Half1, "Energy amplitude"), Echo(2, Half2, "Energy amplitude")},
       {{1, 1, 1, 100}}},
      {"2D frequency", 40, MD2, 3,
       {{1, Half1, 10, 49.5, -1270, 2540, "REC1 Frequency [Hz]", MovY | ArrY},
        {2, Half2, 10, 49.5, -2540, 5080, "REC2 Frequency [Hz]", MovY | ArrY}},
       {{1, 1, 1, 100}, {2, 2, 1, 100}}},
      {"2D echo", 41, MD2, 3,
       {{1, Half1, 10, 49.5, 0, 512, "Module", ArrY}, {2, Half2, 10, 49.5, 0, 1024, "Module", ArrY}},
       {{1, 1, 1, 100}, {2, 2, 1, 100}}},
      {"2D components", 42, MD2, 4,
       {{1, Half1, 10, 49.5, -200, 400, "Vy mm/s", 0}, {2, Half2, 10, 49.5, -300, 600, "Vz mm/s", 0}},
       {{1, 0, 0, 100}, {2, 0, 0, 100}, {3, 1, 1, 100}, {4, 2, 1, 100}}},
      {"2D module", 43, MD2, 1,
       {{1, Half1, 10, 49.5, 0, 500, "Module mm/s", 0}, {2, Half2, 10, 49.5, -180, 360, "Azimut deg", 0}},
       {{1, 0, 0, 100}, {2, 0, 0, 100}, {3, 1, 1, 100}, {4, 2, 1, 100}}},
      {"history", 50, 0, 2, {Velocity(1, Half1), {2, Half2, Skip, Skip, 5, 49.5, "Depth [mm] ", 0}}, {{1, 1, 1, 100}}},
      {"3D frequency", 60, MD3, 4,
       {{1, Third1, 10, 49.5, -1270, 2540, "REC1 Frequency [Hz]", MovY | ArrY},
        {2, Third2, 10, 49.5, -2540, 5080, "REC2 Frequency [Hz]", MovY | ArrY},
        {3, Third3, 10, 49.5, -3810, 7620, "REC3 Frequency [Hz]", MovY | ArrY}},
       {{1, 1, 1, 100}, {2, 2, 1, 100}, {3, 3, 1, 100}}},
      {"3D echo", 61, MD3, 4,
       {{1, Third1, 10, 49.5, 0, 512, "Module", ArrY},
        {2, Third2, 10, 49.5, 0, 1024, "Module", ArrY},
        {3, Third3, 10, 49.5, 0, 2048, "Module", ArrY}},
       {{1, 1, 1, 100}, {2, 2, 1, 100}, {3, 3, 1, 100}}},
      {"3D components", 62, MD3, 6,
       {{1, Third1, 10, 49.5, -100, 200, "Vx mm/s", 0},
        {2, Third2, 10, 49.5, -200, 400, "Vy mm/s", 0},
        {3, Third3, 10, 49.5, -300, 600, "Vz mm/s", 0}},
       {{1, 0, 0, 100}, {2, 0, 0, 100}, {3, 0, 0, 100}, {4, 1, 1, 100}, {5, 2, 1, 100}, {6, 3, 1, 100}}},
      {"3D module", 63, MD3, 1,
       {{1, Third1, 10, 49.5, 0, 500, "Module mm/s", 0},
        {2, Third2, 10, 49.5, -180, 360, "Azimut deg", 0},
        {3, Third3, 10, 49.5, -90, 180, "Elevation deg", 0}},
       {{1, 0, 0, 100}, {2, 0, 0, 100}, {3, 0, 0, 100}, {4, 1, 1, 100}, {5, 2, 1, 100}, {6, 3, 1, 100}}},
      {"mode 7 has no display", 7, 0, 1, {}, {}},
      {"mode 44 has no display", 44, 0, 1, {}, {}},
      {"mode 64 has no display", 64, 0, 1, {}, {}},
  };
  return cases;
}
// clang-format on

// Compares the display with a case: the plots shown (and only them), their
// bounds, axes and flags, the curves in use (and only them).
void Expect_Display(const Mode_Case& c, int32_t Counter, const std::vector<std::string>& Cursor_Calls) {
  SCOPED_TRACE(c.Name);
  EXPECT_EQ(Counter, c.Counter);
  // One element more than there are plots, because plots are numbered from 1; element 0 stays
  // unused.
  std::vector<bool> shown(Nb_Profil_Plots + 1, false);
  for (const Plot_Expect& e : c.Plots) {
    SCOPED_TRACE("plot " + std::to_string(e.Plot));
    shown[e.Plot] = true;
    const TRyn_Plot& p = *Q.Profil_Plot[e.Plot];
    const TRyn_Plot::TXY_Curve& r = p.XY_Curves[p.Ref_Curve()];
    EXPECT_EQ(p.Bounds_Rect(), e.Bounds);
    // Only the history case skips this, as its time axis depends on the plot's width in pixels;
    // History_Columns_And_Bands checks it.
    if (!std::isnan(e.Vmin_X)) {
      EXPECT_NEAR(r.Vmin_X, e.Vmin_X, 1e-9);
      EXPECT_NEAR(r.Range_X, e.Range_X, 1e-9);
    }
    EXPECT_NEAR(r.Vmin_Y, e.Vmin_Y, 1e-9);
    EXPECT_NEAR(r.Range_Y, e.Range_Y, 1e-9);
    EXPECT_EQ(r.Legende_Y, e.Legende_Y);
    EXPECT_EQ(Flags_Of(p), e.Flags);
  }
  // Runs over every plot, so one left visible by an earlier mode fails just as a missing one does.
  for (int32_t k = 1; k <= Nb_Profil_Plots; ++k) EXPECT_EQ(Q.Profil_Plot[k]->Visible(), shown[k]) << "plot " << k;
  std::vector<bool> used(Nb_Quor_Curves + 1, false);
  for (const Curve_Expect& e : c.Curves) {
    SCOPED_TRACE("curve " + std::to_string(e.Curve));
    used[e.Curve] = true;
    const TQuor_Curves& q = Q.Quor_Curves[e.Curve];
    // The two low bits of Status tell the states apart: 1 is in use but not drawn, 3 is in use and
    // drawn. Higher bits are masked out and not judged here.
    EXPECT_EQ(q.Status & 3, e.Plot == 0 ? 1 : 3);
    EXPECT_EQ(q.Nb_Values, e.Nb_Values);
    // A curve that is not drawn has no plot or slot to compare, and 0 is not a plot number.
    if (e.Plot == 0) continue;
    EXPECT_EQ(q.Ryn_Plot, Q.Profil_Plot[e.Plot]);
    EXPECT_EQ(q.No_Curve_Ryn_Plot, e.Slot);
    // The slot the curve names is the one set up on its plot.
    EXPECT_GT(q.Ryn_Plot->XY_Curves[e.Slot].Nb_Points, 0);
  }
  for (int32_t n = 1; n <= Nb_Quor_Curves; ++n) {
    if (used[n]) continue;
    // Here the whole word must be zero, not just the two low bits, so any flag remaining from a
    // previous mode is caught.
    EXPECT_EQ(Q.Quor_Curves[n].Status, 0) << "curve " << n;
  }
  // The order counts too: the old cursors must be removed before the new ones are added.
  EXPECT_EQ(Cursor_Calls, c.Cursors);
}

// All modes run one after the other in the same window with no clean-up in between, so each case
// also proves that the set-up clears what the mode before it left behind.
TEST_F(Display_Test, Every_Mode) {
  for (const Mode_Case& c : Mode_Cases()) {
    Q.Mpx_Mode = c.Mpx_Mode;
    // The recorder only appends; without this the calls of earlier modes would be compared with
    // this case.
    Cursor_Calls.clear();
    const int32_t n = Build(c.Mode);
    Expect_Display(c, n, Cursor_Calls);
    // Only the azimuth (plot 2 of the module modes) wraps, at +-180 degrees.
    for (int32_t k = 1; k <= 3; ++k)
      EXPECT_EQ(Q.Profil_Plot[k]->XY_Curves[1].Wrap, (c.Mode == 43 || c.Mode == 63) && k == 2 ? 360 : 0)
          << c.Name << " plot " << k;
  }
}

// De-aliasing groups, the multiplexer, replay and the 2D/3D groups, each as
// a variant of a mode of the table above.
TEST_F(Display_Test, Variants) {
  // The settings come from the outer fields. The Mpx_Mode inside Expect is not read in this test,
  // which is why it can stay 0 even for the 2D case.
  struct Variant {
    const char* Name;
    int32_t Aliasing_Ctrl_1, Aliasing_Ctrl_2, Mpx_Mode;
    bool Cine_Mode;
    Mode_Case Expect;
  };
  // clang-format off
  const Variant cases[] = {
      // Two-PRF: aliased, corrected and reference; the aliased and the
      // corrected ones applied to the plot.
      {"two-PRF", 0x1, 0x18, 0, false,
       {"two-PRF", 0, 0, 4, {Velocity(1, One)}, {{1, 1, 1, 100}, {2, 1, 2, 100}, {3, 0, 0, 100}}}},
      // Jump filter: aliased and corrected, the corrected one shown.
      {"jump", 0x5, 0x10, 0, false, {"jump", 0, 0, 3, {Velocity(1, One)}, {{1, 0, 0, 100}, {2, 1, 1, 100}}}},
      {"two-PRF echo", 0x1, 0x08, 0, false,
       {"two-PRF echo", 30, 0, 6, {Velocity(1, Half1), Echo(2, Half2)},
        {{1, 1, 1, 100}, {2, 0, 0, 100}, {3, 0, 0, 100}, {4, 2, 1, 100}, {5, 2, 2, 100}}}},
      {"2D two-PRF groups", 0x3, 0x38, MD2, false,
       {"2D two-PRF groups", 40, 0, 7,
        {{1, Half1, 10, 49.5, -1270, 2540, "REC1 Frequency [Hz]", MovY | ArrY},
         {2, Half2, 10, 49.5, -2540, 5080, "REC2 Frequency [Hz]", MovY | ArrY}},
        {{1, 1, 1, 100}, {2, 1, 2, 100}, {3, 1, 3, 100}, {4, 2, 1, 100}, {5, 2, 2, 100}, {6, 2, 3, 100}}}},
      // The multiplexer fixes both plots, whatever the initialisers set.
      {"multiplexer", 0, 0, 0x2, false,
       {"multiplexer", 30, 0, 3,
        {{1, Half1, 5, 49.5, -300, 600, "Velocity mm/s", 0}, {2, Half2, 5, 49.5, 0, 1024, "Echo amplitude", ArrY}},
        {{1, 1, 1, 100}, {2, 2, 1, 100}}}},
      // Replay: the depth axis and the echo arrows are fixed, the velocity
      // axis still slides.
      {"replay", 0, 0, 0, true,
       {"replay", 30, 0, 3,
        {{1, Half1, 5, 49.5, -300, 600, "Velocity mm/s", MovY}, {2, Half2, 5, 49.5, 0, 1024, "Echo amplitude", 0}},
        {{1, 1, 1, 100}, {2, 2, 1, 100}}}},
  };
  // clang-format on
  for (const Variant& v : cases) {
    // Every setting is written for every case, so nothing carries over from the variant before it.
    Q.Aliasing_Ctrl_1 = v.Aliasing_Ctrl_1;
    Q.Aliasing_Ctrl_2 = v.Aliasing_Ctrl_2;
    Q.Mpx_Mode = v.Mpx_Mode;
    Q.Cine_Mode = v.Cine_Mode;
    Cursor_Calls.clear();
    const int32_t n = Build(v.Expect.Mode);
    Expect_Display(v.Expect, n, Cursor_Calls);
  }
}

// With two-PRF each of the three receivers owns two curves, so curves 1 and 2 go to plot 1, 3 and
// 4 to plot 2, 5 and 6 to plot 3. The counter ends at 7.
TEST_F(Display_Test, Two_Prf_Echo_Curves_Of_The_3D_Receivers_Take_Their_Group_Colours) {
  Q.Mpx_Mode = MD3;
  Q.Aliasing_Ctrl_1 = 0x1;
  EXPECT_EQ(Build(61), 7);
  for (int32_t n = 1; n <= 6; ++n) {
    EXPECT_EQ(Q.Quor_Curves[n].Ryn_Plot, Q.Profil_Plot[(n + 1) / 2]) << n;
    // The colour index alternates 1, 2, 1, 2 and so restarts with each receiver's group: curve 3
    // has colour 1 again.
    EXPECT_EQ(Q.Quor_Curves[n].Color, Q.Color_Channel[(n - 1) % 2 + 1]) << n;
  }
  // Aliasing_Ctrl_1 is still set from above, so there are again two curves per receiver, but in 2D
  // all four take the colour of channel 1.
  Q.Mpx_Mode = MD2;
  Build(41);
  for (int32_t n = 1; n <= 4; ++n) EXPECT_EQ(Q.Quor_Curves[n].Color, Q.Color_Channel[1]) << n;
}

// Legend and unit are joined with a bar so that one comparison also fixes the spaces around them
// and shows which of the two strings holds what.
TEST_F(Display_Test, Zuz_Legends_Carry_Hz_And_No_Unit) {
  Q.Mpx_Mode = MD2;
  Build(40);
  EXPECT_EQ(Q.Quor_Curves[1].Y_Legende + "|" + Q.Quor_Curves[1].Y_Unit, "Frequency = | Hz");
  Build(42);
  // In the component mode curves 1 and 2 remain the measured frequencies in Hz; the velocities in
  // mm/s begin at curve 3.
  EXPECT_EQ(Q.Quor_Curves[1].Y_Unit, " Hz");
  EXPECT_EQ(Q.Quor_Curves[3].Y_Legende + "|" + Q.Quor_Curves[3].Y_Unit, "Velocity = | mm/s");
  Build(41);
  EXPECT_EQ(Q.Quor_Curves[1].Y_Legende + "|" + Q.Quor_Curves[1].Y_Unit, "Amplitude = |");
}

// ---- Guards ------------------------------------------------------------------------------------

TEST_F(Display_Test, Cursor_Gates_Stay_On_The_Profile) {
  // Gate1 and Gate2 are the stored cursor gates before the build, Kept1 and Kept2 the ones after
  // it. From and To matter only for the custom TGC case of mode 35.
  struct Case {
    int32_t Mode, Gate1, Gate2, Tgc_Mode, From, To;
    std::vector<std::string> Calls;
    int32_t Kept1, Kept2;
  };
  // Gates are brought into 1 to 100, the length of the profile. Walls 90 and 400 are in order, so
  // the second is just cut to 100; 70 and 30 are not, which gives 100 / 3 = 33 and 200 / 3 = 66.
  // The TGC window 0 to 150 is cut for its cursors only: the stored gates 20 and 80 stay.
  const Case cases[] = {
      {32, 500, 0, 0, 0, 0, {"Remove", "Add 1 100"}, 100, 0},
      {32, -3, 0, 0, 0, 0, {"Remove", "Add 1 1"}, 1, 0},
      {33, 0, 0, 0, 0, 0, {"Remove", "Add 1 1"}, 1, 0},
      {33, 250, 0, 0, 0, 0, {"Remove", "Add 1 100"}, 100, 0},
      // Walls in the wrong order or on one gate: the thirds of the profile.
      {36, 70, 30, 0, 0, 0, {"Remove", "Add 1 33", "Add 1 66"}, 33, 66},
      {36, 40, 40, 0, 0, 0, {"Remove", "Add 1 33", "Add 1 66"}, 33, 66},
      {36, 90, 400, 0, 0, 0, {"Remove", "Add 1 90", "Add 1 100"}, 90, 100},
      {35, 20, 80, 3, 0, 150, {"Remove", "Add 1 1", "Add 1 100"}, 20, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Mode);
    // Both gates are set again for each case because the build writes the corrected ones back.
    Q.Cursor_On_Gate[1] = c.Gate1;
    Q.Cursor_On_Gate[2] = c.Gate2;
    Q.Tgc_Mode = c.Tgc_Mode;
    Q.Tgc_Custom_Gate_From = c.From;
    Q.Tgc_Custom_Gate_To = c.To;
    Cursor_Calls.clear();
    Build(c.Mode);
    EXPECT_EQ(Cursor_Calls, c.Calls);
    EXPECT_EQ(Q.Cursor_On_Gate[1], c.Kept1);
    EXPECT_EQ(Q.Cursor_On_Gate[2], c.Kept2);
    EXPECT_TRUE(Q.Show_Cursors);
  }
}

// A window of 20 gates from gate 11 ends at gate 11 + 20 - 1 = 30, so entry 1 of the custom depths
// is gate 11 and entry 20 is gate 30.
TEST_F(Display_Test, Custom_Tgc_Window_Is_Plot_Curve_2_In_Yellow) {
  Q.Tgc_Mode = 3;
  Q.Tgc_Custom_Gate_From = 11;
  Q.Tgc_Custom_Nb_Gates = 20;
  Build(34);
  EXPECT_EQ(Q.Depths_Tgc_Custom[1], Q.Depths[11]);
  EXPECT_EQ(Q.Depths_Tgc_Custom[20], Q.Depths[30]);
  EXPECT_EQ(P(1).XY_Curves[2].Color, 0x00FFFF);
  EXPECT_GT(P(1).XY_Curves[2].Nb_Points, 0);
  // The profile holds slot 1 and the TGC window slot 2, so the next curve added to the plot would
  // get 3.
  EXPECT_EQ(P(1).Next_Free_Curve(), 3);
}

// The automatic TGC builds mode 35 over the plots as they are: the profile
// curve takes the next free slot of plot 1, and that slot is the one set up.
TEST_F(Display_Test, Tgc_Display_Without_Reset_Uses_The_Slot_It_Records) {
  // Takes slot 1 of plot 1. The second set-up below calls Ryn_Plot_Ini_Quor_Curves alone, since
  // Ryn_Plot_Init would empty the plots and hand out slot 1 again.
  Build(0);
  ASSERT_EQ(P(1).Next_Free_Curve(), 2);
  Q.Measured_Data = 35;
  int32_t n = 1;
  Ryn_Plot_Ini_Quor_Curves(n, 1);
  EXPECT_EQ(n, 2);
  // The curve number and the slot differ here: curve 1 is drawn through slot 2, as slot 1 still
  // belongs to the velocity display.
  EXPECT_EQ(Q.Quor_Curves[1].No_Curve_Ryn_Plot, 2);
  EXPECT_EQ(P(1).Next_Free_Curve(), 3);
  EXPECT_EQ(Q.Quor_Curves[2].Ryn_Plot, Q.Profil_Plot[2]);
  // A plot with no free slot left keeps the curve in use but never drawn.
  for (int32_t k = 0; k < 9; ++k) {
    // Starting from 1 each time sets up the same curve again, while every round uses up another
    // slot of plot 1 until none is free.
    n = 1;
    Ryn_Plot_Ini_Quor_Curves(n, 1);
  }
  EXPECT_EQ(Q.Quor_Curves[1].Status & 3, 1);
}

// The histogram constants map a class to a pixel row and a gate to a pixel column, both linearly.
// Zero classes must behave like one, hence the lower bound of C.
TEST_F(Display_Test, Histogram_Mapping_Puts_First_And_Last_Cells_On_The_Axis_Box) {
  struct Case {
    int32_t Classes, Gates;
  };
  for (const Case c : {Case{32, 100}, Case{1, 100}, Case{32, 1}, Case{1, 1}, Case{0, 100}}) {
    SCOPED_TRACE(std::to_string(c.Classes) + " classes, " + std::to_string(c.Gates) + " gates");
    Q.Histo_Nb_Classes = c.Classes;
    Q.Nb_Gates = c.Gates;
    Build(37);
    const TRyn_Plot& p = P(2);
    const int32_t C = std::max(c.Classes, 1);
    auto y_of = [](int32_t k) { return std::nearbyint(Q.Histo_K1 * k - Q.Histo_K2); };
    auto x_of = [](int32_t g) { return std::nearbyint(Q.Histo_K3 * g - Q.Histo_K4); };
    // With a single class or gate the first and the last cell coincide, and a slope taken as a
    // distance over (count - 1) would divide by zero; the constants must stay finite numbers.
    EXPECT_TRUE(std::isfinite(Q.Histo_K1) && std::isfinite(Q.Histo_K2));
    EXPECT_TRUE(std::isfinite(Q.Histo_K3) && std::isfinite(Q.Histo_K4));
    // Rows grow downwards, so class 1 lies at the top of the axis and the last class starts one
    // cell height above the origin, where its rectangle just reaches the axis. With one class both
    // rows are the same and the cell fills the full height.
    EXPECT_EQ(y_of(1), p.Yorg() - p.Lg_Axe_Y());
    EXPECT_EQ(y_of(C), p.Yorg() - std::nearbyint(Q.Histo_Dy));
    EXPECT_EQ(x_of(1), p.Xorg());
    // The last gate starts one cell width before the end of the axis, so that its cell ends on the
    // box instead of passing it.
    EXPECT_EQ(x_of(c.Gates), p.Xorg() + p.Lg_Axe_X() - std::nearbyint(Q.Histo_Dx));
    EXPECT_DOUBLE_EQ(Q.Histo_Vmin, Ref(2).Vmin_Y);
    // The classes together cover the whole velocity range: 32 classes over 600 mm/s are 18.75
    // each.
    EXPECT_DOUBLE_EQ(Q.Histo_Cell_Size * C, Ref(2).Range_Y);
  }
}

TEST_F(Display_Test, History_Columns_And_Bands) {
  Build(50);
  // One column per pixel of the axis, one band per gate without gaps.
  EXPECT_EQ(Q.History_Nb_Profiles, P(2).Lg_Axe_X());
  EXPECT_EQ(Q.History_Indice, 1);
  // Columns are 10 apart and the first is at time 0, so N columns span N - 1 steps, which is the
  // range checked below.
  EXPECT_DOUBLE_EQ(Q.History_Time[2], 10);
  EXPECT_DOUBLE_EQ(Ref(2).Vmin_X, 0);
  EXPECT_DOUBLE_EQ(Ref(2).Range_X, (Q.History_Nb_Profiles - 1) * 10.0);
  // These two lines pin the band height to the axis height over 100 gates, rounded up: 650 pixels
  // would give 7, because 7 * 100 covers them and 6 * 100 does not.
  EXPECT_GE(Q.Lg_Color_Plot * 100, P(2).Lg_Axe_Y());
  EXPECT_LT((Q.Lg_Color_Plot - 1) * 100, P(2).Lg_Axe_Y());
  // A plot wider than 1000 pixels keeps 1000 columns; more gates than
  // pixels give one pixel per gate.
  Q.Display_Mode = 0x2;
  // Stacked plots are 1260 pixels wide, enough to pass the limit of 1000 columns, and 1000 gates
  // exceed the height of the axis in pixels.
  Q.Nb_Gates = 1000;
  Build(50);
  // The limit is put to the test only if the axis really is longer than 1000 pixels, so this
  // premise is checked first.
  ASSERT_GT(P(2).Lg_Axe_X(), 1000);
  EXPECT_EQ(Q.History_Nb_Profiles, 1000);
  EXPECT_EQ(Q.Lg_Color_Plot, 1);
}

// Builds a block of two records in memory and sets the replay on it. The time trace must then take
// its scale from the recorded times instead of the user's setting.
TEST_F(Display_Test, Replay_Time_Axis_Spans_The_Current_Block) {
  std::vector<uint8_t> memory(200, 0);
  Q.Ptr_Mem_Pro_Base = memory.data();
  // Ptr_Mem_Pro_Max is the address of the last byte, not one past it; End_Address of the block
  // follows the same rule.
  Q.Ptr_Mem_Pro_Max = memory.data() + memory.size() - 1;
  uint8_t* next = quor_test::Put_Record(memory.data(), 40, 100, 1, 1);
  next = quor_test::Put_Record(next, 40, 54321, 1, 1);  // 5432.1 ms
  Q.Block_Info[1].Start_Address = memory.data();
  Q.Block_Info[1].End_Address = next - 1;
  Q.No_Block = 1;
  Q.Cine_Mode = true;
  for (int32_t mode : {33, 36}) {
    // Set again for each mode, because the build overwrites the scale and the second mode would
    // otherwise start with the right answer.
    Q.FT_Time_Scale = 10000;
    Build(mode);
    // The last record's 5432.1 ms are rounded up, so that the final point still fits on the axis.
    // The 10 ms of the first record are not subtracted; the axis starts at 0. On the plot the
    // scale is in seconds, 5.433.
    EXPECT_EQ(Q.FT_Time_Scale, 5433) << mode;
    EXPECT_DOUBLE_EQ(Ref(2).Range_X, 5.433) << mode;
  }
  // A damaged length leaves the user's scale.
  next[-1] = 0;
  // Overwrites the two bytes that close the last record with a length that cannot be right, so its
  // time cannot be relied on.
  next[-2] = 3;
  Q.FT_Time_Scale = 10000;
  Build(33);
  EXPECT_EQ(Q.FT_Time_Scale, 10000);
}

TEST_F(Display_Test, Trace_Buffers_Hold_One_Point_Per_Pixel_Of_Plot_2) {
  Build(33);
  // Four bytes are kept for each pixel of the axis of plot 2, the plot that carries the time
  // trace.
  const int64_t bytes = 4 * static_cast<int64_t>(P(2).Lg_Axe_X());
  EXPECT_EQ(Q.Ft_Buffer_Bytes[1], bytes);
  ASSERT_NE(Q.Ptr_Draw_Base[1], nullptr);
  ASSERT_NE(Q.Ptr_Erase_Base[1], nullptr);
  // The working pointers of the draw and erase buffers start at the base of their buffers.
  EXPECT_EQ(Q.Ptr_Draw[1], Q.Ptr_Draw_Base[1]);
  EXPECT_EQ(Q.Ptr_Erase[1], Q.Ptr_Erase_Base[1]);
  // Values a running trace could have left; a rebuild must set both back to 0 or the new trace
  // would begin in the middle.
  Q.Ft_Nb_Draw = 7;
  Q.Xt_Ofs = 12;
  Build(36);
  EXPECT_EQ(Q.Ft_Nb_Draw, 0);
  EXPECT_EQ(Q.Xt_Ofs, 0);
  Ryn_Init_Graph::Release_Trace_Buffers();
  // Pointer and size are cleared together, so no one can take a released buffer for a usable one.
  EXPECT_EQ(Q.Ptr_Draw_Base[1], nullptr);
  EXPECT_EQ(Q.Ft_Buffer_Bytes[1], 0);
}

// The time trace follows the corrected (or reference) curve of a
// de-aliasing group.
TEST_F(Display_Test, Trace_Cursor_Curve_Follows_The_Aliasing_Display) {
  struct Case {
    int32_t A1, A2;
    const char* Add;
  };
  // Without de-aliasing there is only curve 1. In a two-PRF group the cursor goes to curve 2, the
  // corrected one, if the display word has 0x2, and to curve 3, the reference, if it has not.
  for (const Case c : {Case{0, 0, "Add 1 20"}, Case{1, 0x2, "Add 2 20"}, Case{1, 0, "Add 3 20"}}) {
    Q.Aliasing_Ctrl_1 = c.A1;
    Q.Aliasing_Ctrl_2 = c.A2;
    Cursor_Calls.clear();
    Build(33);
    // Stops the test here if a call is absent, as the next line reads the second element; the
    // first is "Remove".
    ASSERT_EQ(Cursor_Calls.size(), 2u);
    EXPECT_EQ(Cursor_Calls[1], c.Add);
  }
}

TEST_F(Display_Test, Flow_Legend_By_Unit_Code) {
  struct Case {
    int32_t Code;
    const char* Legende;
  };
  // The legend comes from the unit code alone, and different codes can lead to the same text: 0x12
  // and 3 both give dl/s.
  for (const Case c : {Case{0, "Flow rate ml/min"}, Case{0x12, "Flow rate dl/s"}, Case{3, "Flow rate dl/s"}}) {
    Q.Ctrl_Flow_Rate = c.Code;
    Build(36);
    EXPECT_EQ(Ref(2).Legende_Y, c.Legende) << c.Code;
  }
}

TEST_F(Display_Test, Sound_Speed_Phase_And_Hidden_Plot) {
  Q.Sound_Speed_Mode_Fct = 2;
  Build(4);
  EXPECT_EQ(Ref(1).Legende_Y, "Phase shift");
  EXPECT_EQ(Ref(1).Vmin_Y, -180);
  EXPECT_EQ(Ref(1).Range_Y, 360);
  EXPECT_EQ(Q.Quor_Curves[1].Y_Legende, "Phase Shift = ");
  // This setting hides the plot, yet its curve remains in use and marked as drawn, so whoever uses
  // the curve cannot conclude from Status that the plot is visible.
  Q.Sound_Speed_Mode_Fct = 3;
  Build(4);
  EXPECT_FALSE(P(1).Visible());
  EXPECT_EQ(Q.Quor_Curves[1].Status & 3, 3);
}

TEST_F(Display_Test, Tgc_Cells_Display_Halves_Long_Tables) {
  struct Case {
    int32_t Cells, Values;
    double Range_X;
  };
  // Up to 1000 cells are taken one to one; 2000 cells become 1000 values while the axis still
  // covers all 1999 steps. A single cell has no extent, so the range becomes twice its depth,
  // 11.48, rather than 0.
  for (const Case c : {Case{1, 1, 2 * 5.74}, Case{1000, 1000, 999 * 0.74}, Case{2000, 1000, 1999 * 0.74}}) {
    Q.Nb_Tgc_Cells = c.Cells;
    Build(28);
    EXPECT_EQ(Q.Quor_Curves[1].Nb_Values, c.Values) << c.Cells;
    EXPECT_NEAR(Ref(1).Range_X, c.Range_X, 1e-9) << c.Cells;
  }
}

// ---- Vector plot -----------------------------------------------------------------------------------

TEST_F(Display_Test, Vector_Display_Replaces_The_Profile_Plots) {
  Q.Mpx_Mode = MD2;
  // Bit 0x4 selects the vector plot in place of the profile plots; the bits for stacking and for
  // the component pair live in the same word.
  Q.Display_Mode = 0x4;
  Q.MD_Nb_Skipped_Vectors = 2;
  EXPECT_EQ(Build(42), 4);
  TVector_Plot& v = *Q.Vectors_Plot[1];
  EXPECT_TRUE(v.Visible());
  EXPECT_EQ(v.Bounds_Rect(), One);
  for (int32_t k = 1; k <= Nb_Profil_Plots; ++k) EXPECT_FALSE(P(k).Visible()) << k;
  // Two skipped vectors mean a step of 3 gates: 100 / 3 gives 33 vectors, and vector 2 sits at
  // gate 4.
  EXPECT_EQ(v.Nb_Vectors(), 33);
  EXPECT_DOUBLE_EQ(v.Info_Vectors[1].Depth, 10);
  EXPECT_DOUBLE_EQ(v.Info_Vectors[2].Depth, Q.MD_Depths[4]);
  EXPECT_DOUBLE_EQ(v.K_Depth(), v.Lg_Axe_Y() / 49.5);
  // The scales 2000 and 3000 are ten times the 200 and 300 mm/s of the component plots, and the
  // constants 10.0 and 0.1 in the two factors belong to them.
  EXPECT_DOUBLE_EQ(v.K_Vx(), v.Lg_Axe_X() * 10.0 / 2000);
  EXPECT_DOUBLE_EQ(v.K_Vy(), v.Lg_Axe_Y() * v.VScale_Graphic_Ratio() * 0.1 / 3000);
  EXPECT_EQ(v.Color_Vector(), Q.Color_Channel[1]);
  // The component curves stay marked as drawn although the profile plots are hidden, since the
  // vectors are fed from them.
  EXPECT_EQ(Q.Quor_Curves[3].Status & 3, 3);
  // More skipped vectors than gates: one vector at the first depth.
  Q.MD_Nb_Skipped_Vectors = 500;
  Build(42);
  // 100 / 501 is 0 in whole numbers, so the count is held at one at least.
  EXPECT_EQ(v.Nb_Vectors(), 1);
  EXPECT_DOUBLE_EQ(v.Info_Vectors[1].Depth, 10);
}

TEST_F(Display_Test, Vector_Scales_Follow_The_3D_Pair) {
  Q.Mpx_Mode = MD3;
  struct Case {
    int32_t Pair;
    double Sx, Sy;
  };
  // Pair 0 is Vy with Vz, pair 1 Vx with Vz, pair 2 Vx with Vy, whose scales are 1000, 2000 and
  // 3000 for Vx, Vy and Vz.
  for (const Case c : {Case{0, 2000, 3000}, Case{1, 1000, 3000}, Case{2, 1000, 2000}}) {
    Q.Display_Mode = Bit_Words::Set_Disp_Vector_Pair(0x4, c.Pair);
    Build(62);
    const TVector_Plot& v = *Q.Vectors_Plot[1];
    EXPECT_DOUBLE_EQ(v.K_Vx(), v.Lg_Axe_X() * 10.0 / c.Sx) << c.Pair;
    EXPECT_DOUBLE_EQ(v.K_Vy(), v.Lg_Axe_Y() * v.VScale_Graphic_Ratio() * 0.1 / c.Sy) << c.Pair;
  }
  // Pair 3 names no pair: the factors stay.
  const double kx = Q.Vectors_Plot[1]->K_Vx();
  Q.Display_Mode = Bit_Words::Set_Disp_Vector_Pair(0x4, 3);
  // Changed on purpose, so that a factor computed anew would differ from the kept one and fail the
  // test.
  Q.MD_Vx_Scale = 7;
  Build(62);
  EXPECT_DOUBLE_EQ(Q.Vectors_Plot[1]->K_Vx(), kx);
}

// ---- Tiling ------------------------------------------------------------------------------------------

TEST_F(Display_Test, Tiling) {
  // Tics_X and Tics_Y fall from 8 to 4 to 2 as two or three plots share that direction; the other
  // direction keeps 8.
  struct Case {
    const char* Name;
    int32_t Display_Mode, Count, Display_Info_Byte, Mpx_Mode;
    bool Assisted;
    std::vector<gui::Rect> Rects;
    int32_t Tics_X, Tics_Y;
  };
  // A column moves the left edge to its width plus 10: 210 in 1D, 250 in 2D. It is left out when
  // the multiplexer is on or in assisted mode. Stacked plots divide 710 pixels less the gaps of
  // 20: 345 each for two, 223 for three, which leaves one pixel at the bottom.
  const Case cases[] = {
      {"one", 0, 1, 0, 0, false, {One}, 8, 8},
      {"two side by side", 0, 2, 0, 0, false, {Half1, Half2}, 4, 8},
      {"three side by side", 0, 3, 0, 0, false, {Third1, Third2, Third3}, 2, 8},
      {"one stacked", 2, 1, 0, 0, false, {One}, 8, 8},
      {"two stacked", 2, 2, 0, 0, false, {{10, 50, 1270, 395}, {10, 415, 1270, 760}}, 8, 4},
      {"three stacked", 2, 3, 0, 0, false, {{10, 50, 1270, 273}, {10, 293, 1270, 516}, {10, 536, 1270, 759}}, 8, 2},
      {"column", 0, 1, 4, 0, false, {{210, 50, 1270, 760}}, 8, 8},
      {"column, two", 0, 2, 4, 0, false, {{210, 50, 730, 760}, {750, 50, 1270, 760}}, 4, 8},
      {"column, three stacked", 2, 3, 4, 0, false,
       {{210, 50, 1270, 273}, {210, 293, 1270, 516}, {210, 536, 1270, 759}}, 8, 2},
      {"2D column", 0, 1, 4, MD2, false, {{250, 50, 1270, 760}}, 8, 8},
      {"column, multiplexer on", 0, 1, 4, 0x2, false, {One}, 8, 8},
      {"column, assisted mode", 0, 1, 4, 0, true, {One}, 8, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Q.Display_Info_Byte = c.Display_Info_Byte;
    Q.Mpx_Mode = c.Mpx_Mode;
    Q.Assisted_Mode = c.Assisted;
    // Called directly, without building a mode, so the rectangles depend on the arguments and the
    // three settings above alone.
    Ryn_Init_Graph::Size_Ryn_Plot(c.Display_Mode, c.Count);
    for (int32_t i = 1; i <= c.Count; ++i) {
      EXPECT_EQ(P(i).Bounds_Rect(), c.Rects[i - 1]) << i;
      EXPECT_EQ(P(i).Nb_Tics_X(), c.Tics_X);
      EXPECT_EQ(P(i).Nb_Tics_Y(), c.Tics_Y);
    }
  }
}

// The vector plots follow the same rule as the profile plots.
TEST_F(Display_Test, Vector_Plots_Leave_Room_For_The_Column) {
  Q.Display_Info_Byte = 4;
  Q.Mpx_Mode = MD2;
  Ryn_Init_Graph::Size_Vectors_Plot(2, 2);
  EXPECT_EQ(Q.Vectors_Plot[1]->Bounds_Rect(), (gui::Rect{250, 50, 1270, 395}));
  EXPECT_EQ(Q.Vectors_Plot[2]->Bounds_Rect(), (gui::Rect{250, 415, 1270, 760}));
}

// Sizes 4, 28 and 29 narrow the single plot from the same width.
TEST_F(Display_Test, Narrow_Single_Plots_Leave_Room_For_The_Column) {
  Q.Display_Info_Byte = 4;
  Build(28);
  EXPECT_EQ(P(1).Bounds_Rect(), (gui::Rect{210, 50, 1260, 760}));
  // This plot is half the available width less 15: 1080 / 2 - 15 = 525 beside the column, 1280 / 2
  // - 15 = 625 without it.
  Build(4);
  EXPECT_EQ(P(1).Bounds_Rect(), (gui::Rect{210, 50, 735, 760}));
}

// ---- Axis arrays and the reset -----------------------------------------------------------------------

TEST_F(Display_Test, Spectrum_Axis_By_Scale_Angle) {
  struct Case {
    int32_t Scale_Angle, Doppler_Angle, Lines;
    double Half_Span;  // 0: the axis is left as it was
  };
  const double base = 1480 * 1e6 / (1000.0 * 4000);  // sound speed over PRF period and frequency
  // With base at 370, the angles 785, 1571 and 3141 give half spans of 23.125, 46.25 and 92.5. A
  // Doppler angle of 60 degrees divides by its cosine 0.5 and doubles the last one to 185. An
  // angle outside the known ones, no lines, or a cosine of zero at 90 degrees leaves the axis
  // untouched.
  const Case cases[] = {
      {785, 0, 64, base / 16}, {1571, 0, 64, base / 8}, {3141, 0, 64, base / 4}, {3141, 60, 64, base / 4 / 0.5},
      {1000, 0, 64, 0},        {1571, 0, 0, 0},         {1571, 90, 64, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Scale_Angle) + " mrad, " + std::to_string(c.Doppler_Angle) + " deg");
    // Fills the axis with a value that no valid case produces at its ends, which makes an
    // untouched array recognisable.
    for (int32_t i = 1; i <= 64; ++i) Q.FFT_Velocities[i] = -1;
    Q.Scale_Angle = c.Scale_Angle;
    Q.Doppler_Angle = c.Doppler_Angle;
    Q.Nb_Tir_FFT = c.Lines;
    Ryn_Plot_Init();
    if (c.Half_Span == 0) {
      EXPECT_EQ(Q.FFT_Velocities[1], -1);
      EXPECT_EQ(Q.FFT_Velocities[64], -1);
      continue;
    }
    EXPECT_NEAR(Q.FFT_Velocities[1], -c.Half_Span, 1e-9);
    EXPECT_NEAR(Q.FFT_Velocities[64], c.Half_Span, 1e-9);
    // 64 points have 63 gaps, so the step is the full span over 63; checking it in the middle
    // shows that the axis is linear and not just right at its ends.
    EXPECT_NEAR(Q.FFT_Velocities[33] - Q.FFT_Velocities[32], 2 * c.Half_Span / 63, 1e-9);
  }
}

// For the first model cell i lies at 5 + i * 0.74 and Idep_Tgc plays no part. For the second the
// depth counts from Idep_Tgc: cell 1 is at 10 * 0.74 and cell 3 at 12 * 0.74.
TEST_F(Display_Test, Tgc_Cell_Depths_By_Model) {
  Q.Nb_Tgc_Cells = 3;
  Q.Idep_Tgc = 10;
  Q.Ryn_Model = Model_RynE;
  Ryn_Plot_Init();
  EXPECT_NEAR(Q.Depths_Tgc[1], 5 + 0.74, 1e-9);
  EXPECT_NEAR(Q.Depths_Tgc[3], 5 + 3 * 0.74, 1e-9);
  Q.Ryn_Model = Model_RynC;
  Ryn_Plot_Init();
  EXPECT_NEAR(Q.Depths_Tgc[1], 10 * 0.74, 1e-9);
  EXPECT_NEAR(Q.Depths_Tgc[3], 12 * 0.74, 1e-9);
  // No cells: the table is left as it was.
  Q.Nb_Tgc_Cells = 0;
  // A depth no computation would give, so that any rewrite of the table would show.
  Q.Depths_Tgc[1] = -7;
  Ryn_Plot_Init();
  EXPECT_EQ(Q.Depths_Tgc[1], -7);
}

TEST_F(Display_Test, Reset_Hides_And_Clears_Every_Plot) {
  // Gives the reset something to clear: two visible plots with a curve each.
  Build(30);
  Q.Display_Mode = 0x20;
  Ryn_Plot_Init();
  for (int32_t k = 1; k <= Nb_Profil_Plots; ++k) {
    SCOPED_TRACE(k);
    EXPECT_FALSE(P(k).Visible());
    EXPECT_EQ(P(k).Next_Free_Curve(), 1);
    EXPECT_EQ(P(k).Color_Ground(), 0x202020);
    EXPECT_EQ(P(k).Font_Value().Height, -14);
    EXPECT_TRUE(P(k).Persistence());
  }
  for (int32_t n = 1; n <= Nb_Quor_Curves; ++n) EXPECT_EQ(Q.Quor_Curves[n].Status, 0);
  EXPECT_EQ(Window->Window().Color(), 0x202020);
  EXPECT_FALSE(Q.Vectors_Plot[1]->Visible());
  EXPECT_EQ(Q.Vectors_Plot[1]->Font_Label().Height, -20);
  EXPECT_EQ(Q.Vectors_Plot[1]->Font_Label().Color, 0xFFFFFF);
  EXPECT_EQ(Q.Vectors_Plot[1]->Color_Axe(), 0xC0C0C0);
  // Gate 100 lies 99 steps of 0.5 mm behind the first at 5 mm.
  EXPECT_DOUBLE_EQ(Q.Depths[100], 54.5);
}

// ---- Events bound to the main window ------------------------------------------------------------------

TEST_F(Display_Test, Axis_Events_Post_The_Restart) {
  // Mode 30 offers all the controls at once: sliding axes on plot 1 and scale arrows on plot 2.
  Build(30);
  struct Case {
    const char* Name;
    int Plot;
    // A pointer to member, so that one loop can reach each event by name on whichever plot the
    // case gives.
    gui::TNotify_Event TRyn_Plot::*Event;
  };
  const Case cases[] = {
      {"depth dragged", 1, &TRyn_Plot::On_X_Scale_Changed},
      {"depth double click", 1, &TRyn_Plot::On_X_Scale_DblClick},
      {"velocity dragged", 1, &TRyn_Plot::On_Y_Scale_Changed},
      {"velocity double click", 1, &TRyn_Plot::On_Y_Scale_DblClick},
      {"echo up", 2, &TRyn_Plot::On_Arrow_Up_Click},
      {"echo down", 2, &TRyn_Plot::On_Arrow_Down_Click},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const gui::TNotify_Event& event = P(c.Plot).*c.Event;
    ASSERT_TRUE(event);
    // Cleared before each event; otherwise the 2 left by the previous one would let an event that
    // does nothing pass.
    Q.Execution_Code = 0;
    event(&P(c.Plot));
    EXPECT_EQ(Q.Execution_Code, 2);
  }
  // Set explicitly because the loop has already clicked both arrows; one click up doubles the
  // scale.
  Q.Module_Scale = 512;
  P(2).On_Arrow_Up_Click(&P(2));
  EXPECT_EQ(Q.Module_Scale, 1024);
}

// ---- What the profile loop draws ----------------------------------------------------------------------

TEST_F(Display_Test, Plot_Services_Act_On_The_Plots) {
  Ryn_Init_Graph::Install_Plot_Services();
  // A reference to the same table of services, so the entries just installed are the ones called
  // through it.
  TMain_Window_Services& D = Main_Window_Services();
  // The reprogramming builds the display through its services.
  Q.Measured_Data = 30;
  Main_Window_Services().Ryn_Plot_Init();
  int32_t first = 1;
  Main_Window_Services().Ryn_Plot_Ini_Quor_Curves(first, 1);
  EXPECT_EQ(first, 3);
  EXPECT_TRUE(P(2).Visible());
  for (int32_t g = 1; g <= 100; ++g) {
    // Both values lie inside their axes, 100 within -300 to 300 and 512 in the middle of 0 to
    // 1024, so the curves really land on the plot.
    Q.Quor_Curves[1].Y[g] = 100;
    Q.Quor_Curves[2].Y[g] = 512;
  }
  D.Draw_All_Curves();
  EXPECT_TRUE(P(1).XY_Curves[1].Plotted);
  EXPECT_TRUE(P(2).XY_Curves[1].Plotted);
  // Drawn in the channel's colour.
  const gui::Point pt = P(1).XY_Curves[1].XY_Pixels[10];
  EXPECT_EQ(P(1).Canvas().Pixel(pt.X, pt.Y), Q.Color_Channel[1]);

  const TPlot_Frame f = D.Plot_Frame(2);
  EXPECT_EQ(f.Xorg, P(2).Xorg());
  EXPECT_EQ(f.Lg_Axe_Y, P(2).Lg_Axe_Y());
  EXPECT_EQ(f.Range_Y, 1024);
  // The right and bottom edges are exclusive: the corner at +15, -10 is not painted, and the last
  // painted pixel is at +14, -11.
  D.Fill_Rect(2, f.Xorg + 10, f.Yorg - 20, f.Xorg + 15, f.Yorg - 10, 0x00FF00);
  EXPECT_EQ(P(2).Canvas().Pixel(f.Xorg + 14, f.Yorg - 11), 0x00FF00);
  EXPECT_NE(P(2).Canvas().Pixel(f.Xorg + 15, f.Yorg - 11), 0x00FF00);
  // The line goes upwards from its start and is 3 pixels long: rows -5, -6 and -7 are painted, -8
  // is not.
  D.Vertical_Line(2, f.Xorg + 30, f.Yorg - 5, 3, 0x0000FF);
  EXPECT_EQ(P(2).Canvas().Pixel(f.Xorg + 30, f.Yorg - 7), 0x0000FF);
  EXPECT_NE(P(2).Canvas().Pixel(f.Xorg + 30, f.Yorg - 8), 0x0000FF);

  ASSERT_EQ(P(1).Add_New_Cursor(1, 10, 8, 0xFFFFFF), 1);
  EXPECT_EQ(D.Plot_Cursor_Gate(1, 1), 10);
  D.Set_Plot_Cursor_Gate(1, 1, 30);
  EXPECT_EQ(D.Plot_Cursor_Gate(1, 1), 30);
  // A cursor that does not exist and a plot number out of range both give gate 0, which is no
  // valid gate.
  EXPECT_EQ(D.Plot_Cursor_Gate(1, 2), 0);
  EXPECT_EQ(D.Plot_Cursor_Gate(11, 1), 0);

  // The vectors take the two component curves at every shown gate.
  Q.Mpx_Mode = MD2;
  Q.Display_Mode = 0x4;
  Q.MD_Nb_Skipped_Vectors = 1;
  Build(42);
  for (int32_t g = 1; g <= 100; ++g) {
    // Opposite signs make the two components distinguishable. With one skipped vector the step is
    // 2, so vector 2 reads gate 3 and must show 3 and -3.
    Q.Quor_Curves[3].Y[g] = g;
    Q.Quor_Curves[4].Y[g] = -g;
  }
  D.Update_Vectors();
  EXPECT_EQ(Q.Vectors_Plot[1]->Info_Vectors[2].Vx, 3);
  EXPECT_EQ(Q.Vectors_Plot[1]->Info_Vectors[2].Vy, -3);
  // In 3D the pair of Display_Mode: curves 4, 5, 6 are Vx, Vy, Vz.
  Q.Mpx_Mode = MD3;
  struct Case {
    int32_t Pair, Cx, Cy;
  };
  for (const Case c : {Case{0, 5, 6}, Case{1, 4, 6}, Case{2, 4, 5}}) {
    Q.Display_Mode = Bit_Words::Set_Disp_Vector_Pair(0x4, c.Pair);
    Build(62);
    // The value names its origin: 5001 can come only from curve 5 at gate 1, so a wrong pair or a
    // wrong gate shows at once.
    for (int32_t n = 4; n <= 6; ++n)
      for (int32_t g = 1; g <= 100; ++g) Q.Quor_Curves[n].Y[g] = n * 1000 + g;
    D.Update_Vectors();
    EXPECT_EQ(Q.Vectors_Plot[1]->Info_Vectors[1].Vx, c.Cx * 1000 + 1) << c.Pair;
    EXPECT_EQ(Q.Vectors_Plot[1]->Info_Vectors[1].Vy, c.Cy * 1000 + 1) << c.Pair;
  }
}

// ---- All channels in one graph -------------------------------------------------------------------------

TEST_F(Display_Test, All_Channels_Share_One_Depth_And_Velocity_Axis) {
  // The parameter limits are installed and the defaults read first, so that the channels written
  // below differ from a complete set only in the four values under test.
  Parameter::Install_Parameter_Limits();
  Q.Ryn_Model_Simul = Model_RynE;
  Parameter::Read_Default_Parameters_Fct();
  Q.Assisted_Mode = false;
  Q.Measured_Data = 0;
  Q.Prf_Periode_us = 1000;
  std::span<int32_t> table(Q.Channels_Para_Fct.data(), Q.Channels_Para_Fct.size());
  struct Channel {
    int32_t Gates, First_Gate, User_Velocity, Offset;
  };
  // The channels differ in length, start, velocity scale and offset, so neither one's axes can
  // pass for the common ones.
  const Channel channels[] = {{100, 40, 30000, 0}, {50, 120, 50000, 64}};
  for (int32_t c = 1; c <= 2; ++c) {
    // The globals serve as the working set: they are filled for one channel, then Write_Para_Fct
    // stores them in that channel's part of the table.
    Q.Nb_Gates = channels[c - 1].Gates;
    Q.Indice_First_Gate = channels[c - 1].First_Gate;
    Q.User_Velocity = channels[c - 1].User_Velocity;
    Q.Velocity_Offset = channels[c - 1].Offset;
    Parameter::Write_Para_Fct(table, c);
  }
  // What each channel's own axes are, once derived.
  double first[3], last[3], vmin[3], vmax[3];
  int32_t gates[3];
  for (int32_t c = 1; c <= 2; ++c) {
    Parameter::Read_Para_Fct(table, c);
    Parameter::Compute_Para();
    gates[c] = Q.Nb_Gates;
    first[c] = Q.Premier_Canal_mm;
    // The end counts a full resolution step for every gate, one step past the last gate's depth,
    // unlike the 99 steps of the single-channel axis.
    last[c] = Q.Premier_Canal_mm + Q.Nb_Gates * Q.Resolution_mm;
    // An offset of 64 shifts the axis by half the scale: 50000 gives -1.5 * 500 = -750, and with
    // the full width of 1000 a top of 250. Offset 0 is symmetric, -300 to 300 for 30000.
    vmin[c] = -(1 + Q.Velocity_Offset / 128.0) * Q.User_Velocity / 100;
    vmax[c] = vmin[c] + 2.0 * Q.User_Velocity / 100;
  }
  // If both channels started at the same depth or had as many gates, the checks of the common axis
  // would prove nothing.
  ASSERT_NE(first[1], first[2]);
  ASSERT_NE(gates[1], gates[2]);
  Q.Mpx_Mode = 0x2 | (1 << 20) | (1 << 4) | (1 << 5) | (1 << 16);
  Ryn_Init_Graph::Ryn_Plot_Init_Mpx_All_Display();

  EXPECT_EQ(Q.First_Quor_Curve[1], 1);
  EXPECT_EQ(Q.First_Quor_Curve[2], 2);
  // A channel that takes no part in the display has no first curve, and 0 marks that.
  EXPECT_EQ(Q.First_Quor_Curve[3], 0);
  EXPECT_EQ(Q.Quor_Curves[1].Nb_Values, gates[1]);
  EXPECT_EQ(Q.Quor_Curves[2].Nb_Values, gates[2]);
  EXPECT_EQ(Q.Quor_Curves[2].Color, Q.Color_Channel[2]);
  for (int32_t n = 1; n <= 2; ++n) {
    EXPECT_EQ(Q.Quor_Curves[n].Ryn_Plot, Q.Profil_Plot[1]);
    EXPECT_EQ(Q.Quor_Curves[n].No_Curve_Ryn_Plot, n);
    EXPECT_EQ(Q.Quor_Curves[n].Status & 3, 3);
  }
  // The common axis is the union of the two: it runs from the smaller start to the larger end, so
  // neither curve is cut off.
  EXPECT_NEAR(Ref(1).Vmin_X, std::min(first[1], first[2]), 1e-9);
  EXPECT_NEAR(Ref(1).Range_X, std::max(last[1], last[2]) - std::min(first[1], first[2]), 1e-9);
  EXPECT_NEAR(Ref(1).Vmin_Y, std::min(vmin[1], vmin[2]), 1e-9);
  EXPECT_NEAR(Ref(1).Range_Y, std::max(vmax[1], vmax[2]) - std::min(vmin[1], vmin[2]), 1e-9);
  // One axis stands for channels with different settings, so neither sliding nor arrows are
  // offered on it.
  EXPECT_EQ(Flags_Of(P(1)), 0);
  // Channel 1's parameters are in the globals again.
  EXPECT_EQ(Q.Nb_Gates, gates[1]);
  EXPECT_DOUBLE_EQ(Q.Premier_Canal_mm, first[1]);
}

}  // namespace
