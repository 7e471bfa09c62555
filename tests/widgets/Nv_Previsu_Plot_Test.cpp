/*
 * Drives a curve plot control on a live form and checks it through its canvas pixels and the
 * points it stores. The fixture builds a fresh form and plot for each test and gives curves 1 to 3
 * their value limits. Plot scales values with those limits and the current frame, keeps the
 * resulting pixels in XY_Curves and draws them, so size and limits have to be set before it. The
 * last test saves the whole form as a picture and samples that instead of the canvas.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Application.h"
#include "platform/gui/Form.h"
#include "support/gui/Gui_Test_Support.h"
#include "widgets/Nv_Previsu_Plot.h"

namespace {

// The pixel counts compare colours exactly, so ground, frame and curves must all differ.
constexpr gui::TColor Ground = 0x202020;
constexpr gui::TColor Cadre = 0xFFFFFF;
constexpr gui::TColor Red = 0x0000FF;
constexpr gui::TColor Green = 0x00FF00;
constexpr gui::TColor Yellow = 0x00FFFF;

void Pump() {
  for (int i = 0; i < 4; ++i) gui::Application::Instance().Process_Messages();
}

// A 200 x 100 preview: frame from column 2 to 198 and from row 98 up to 2
// (196 x 96 pixels), so that one unit is one pixel on limits 0..196 and 0..96.
class Previsu_Plot_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    gui::test::Ensure_Application();
    Form = std::make_unique<gui::Form>();
    Form->Set_Client_Size(260, 160);
    Form->Set_Visible(true);
    // Plot is a bare pointer tied to the form it is built with: TearDown resets only Form, and
    // Plot must not be used after that.
    Plot = new TPrevisu_Plot(Form.get());
    Plot->Set_Bounds(10, 10, 200, 100);
    Plot->SetColor_Ground(Ground);
    Plot->SetColor_Cadre(Cadre);
    // The frame is measured from the bounds, so each change of bounds in these tests is followed
    // by Resize before anything is plotted.
    Plot->Resize();
    for (int n = 1; n <= 3; ++n) Limits(n, 0, 196, 0, 96);
    Pump();
  }

  void TearDown() override {
    Form.reset();
    Pump();
  }

  // Sets only the scale of curve n. Call it before Plot, which turns values into pixels with the
  // limits it finds.
  void Limits(int n, double x0, double x1, double y0, double y1) {
    auto& c = Plot->XY_Curves[n];
    c.Vmin_X = x0;
    c.Vmax_X = x1;
    c.Vmin_Y = y0;
    c.Vmax_Y = y1;
  }

  // A horizontal line at value y over the whole X range.
  void Plot_Flat(int n, double y, gui::TColor color) {
    // With the fixture's limits and size, value y lands on row 98 - y, so 20 is drawn on row 78.
    const std::vector<double> x{0, 196};
    const std::vector<double> v{y, y};
    Plot->Plot(x, v, 2, n, color);
  }

  int Count(gui::TColor c) {
    int k = 0;
    for (int y = 0; y < Plot->Height(); ++y)
      for (int x = 0; x < Plot->Width(); ++x) k += Plot->Canvas().Pixel(x, y) == c;
    return k;
  }

  int Count_Row(gui::TColor c, int y) {
    int k = 0;
    for (int x = 0; x < Plot->Width(); ++x) k += Plot->Canvas().Pixel(x, y) == c;
    return k;
  }

  std::unique_ptr<gui::Form> Form;
  TPrevisu_Plot* Plot = nullptr;
};

TEST_F(Previsu_Plot_Test, Frame_Follows_The_Size) {
  EXPECT_EQ(Plot->Xorg(), 2);
  EXPECT_EQ(Plot->Yorg(), 98);
  EXPECT_EQ(Plot->Lg_Axe_X(), 196);
  EXPECT_EQ(Plot->Lg_Axe_Y(), 96);
  // The frame's four corners, and the ground inside and outside it.
  const gui::Canvas& C = Plot->Canvas();
  for (gui::Point p : {gui::Point{2, 98}, {2, 2}, {198, 2}, {198, 98}, {100, 2}, {2, 50}}) EXPECT_EQ(C.Pixel(p.X, p.Y), Cadre);
  EXPECT_EQ(C.Pixel(0, 0), Ground);
  EXPECT_EQ(C.Pixel(199, 99), Ground);
  EXPECT_EQ(C.Pixel(100, 50), Ground);
}

// One value pair, the limits to scale it with and the pixel it must give.
struct Mapping_Case {
  const char* What;
  double X, Y;
  double Vmin_X, Vmax_X, Vmin_Y, Vmax_Y;
  gui::Point Pixel;
};

TEST_F(Previsu_Plot_Test, Maps_Values_To_Pixels) {
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  // The offset case works out as (11 - 1) / 49 * 196 = 40 columns right of the origin and (25 +
  // 100) / 200 * 96 = 60 rows above it. For the half pixels, 1 / 392 * 196 = 0.5 goes to 0 and 1.5
  // goes to 2. Points outside the limits keep their place beyond the frame, up to an offset of
  // 32767.
  const Mapping_Case Cases[] = {
      {"origin", 0, 0, 0, 196, 0, 96, {2, 98}},
      {"far corner", 196, 96, 0, 196, 0, 96, {198, 2}},
      {"offset limits", 11, 25, 1, 50, -100, 100, {2 + 40, 98 - 60}},
      {"half pixel rounds to even (down)", 1, 0, 0, 392, 0, 96, {2, 98}},
      {"half pixel rounds to even (up)", 3, 0, 0, 392, 0, 96, {4, 98}},
      {"above Vmax lands above the frame", 0, 120, 0, 196, 0, 96, {2, -22}},
      {"left of Vmin lands left of the frame", -10, 0, 0, 196, 0, 96, {-8, 98}},
      {"equal Y limits: middle row", 5, 7, 0, 196, 7, 7, {7, 50}},
      {"equal X limits: middle column", 5, 0, 3, 3, 0, 96, {100, 98}},
      {"NaN sits on the origin line", NaN, NaN, 0, 196, 0, 96, {2, 98}},
      {"a wild value is held off", 0, 1e300, 0, 196, 0, 96, {2, 98 - 32767}},
  };
  for (const Mapping_Case& c : Cases) {
    SCOPED_TRACE(c.What);
    Limits(1, c.Vmin_X, c.Vmax_X, c.Vmin_Y, c.Vmax_Y);
    const std::vector<double> x{c.X};
    const std::vector<double> y{c.Y};
    Plot->Plot(x, y, 1, 1, Red);
    // Stops here if no point was stored, before element 0 is read.
    ASSERT_EQ(Plot->XY_Curves[1].Nb_Points, 1);
    EXPECT_EQ(Plot->XY_Curves[1].XY_Pixels[0], c.Pixel);
  }
}

TEST_F(Previsu_Plot_Test, Point_Count_Is_Kept_Within_The_Values_Given) {
  const std::vector<double> ten(10, 1.0);
  const std::vector<double> many(3000, 1.0);
  // The count kept is the smallest of Nbpts, the number of values and 2048, and 0 for a negative
  // Nbpts. The last case follows one that stored 2048 points, so a count left over from it would
  // show.
  struct {
    const std::vector<double>* X;
    int Nbpts;
    int Expected;
  } const Cases[] = {{&ten, 5, 5}, {&ten, 5000, 10}, {&many, 3000, 2048}, {&ten, -3, 0}};
  for (const auto& c : Cases) {
    Plot->Plot(*c.X, *c.X, c.Nbpts, 2, Green);
    EXPECT_EQ(Plot->XY_Curves[2].Nb_Points, c.Expected) << c.Nbpts;
  }
}

TEST_F(Previsu_Plot_Test, Replotting_A_Curve_Erases_Its_Old_Polyline) {
  Plot_Flat(1, 20, Red);
  // Columns 2 to 198 are 197 pixels, but the line leaves one end pixel unpainted, hence 196.
  EXPECT_EQ(Count_Row(Red, 78), 196);
  Plot_Flat(1, 60, Red);
  EXPECT_EQ(Count_Row(Red, 78), 0);
  EXPECT_EQ(Count_Row(Red, 38), 196);
  // The total equals the one row's count, so no red is left anywhere else.
  EXPECT_EQ(Count(Red), 196);
  // Another curve is not touched by the replot.
  Plot_Flat(2, 40, Green);
  Plot_Flat(1, 10, Red);
  EXPECT_EQ(Count_Row(Green, 58), 196);
  EXPECT_EQ(Count(Red), 196);
}

TEST_F(Previsu_Plot_Test, Repaint_Draws_The_Stored_Curves_And_Clean_Leaves_The_Frame) {
  Plot->Plot(std::vector<double>{}, std::vector<double>{}, 0, 3, Yellow);  // an empty slot draws nothing
  Plot->Repaint();
  // Taken before any curve is drawn, because a flat line starts on the frame's left edge and
  // covers a frame pixel there. Clean has to bring that pixel back.
  const int Frame = Count(Cadre);
  Plot_Flat(1, 20, Red);
  Plot_Flat(2, 70, Green);
  Plot->Repaint();
  EXPECT_EQ(Count(Red), 196);
  EXPECT_EQ(Count(Green), 196);
  EXPECT_EQ(Count(Yellow), 0);

  Plot->Clean();
  Pump();
  EXPECT_EQ(Count(Red), 0);
  EXPECT_EQ(Count(Green), 0);
  EXPECT_EQ(Count(Cadre), Frame);
  // Ground and frame together account for every pixel, so no other colour remains.
  EXPECT_EQ(Count(Ground), 200 * 100 - Frame);
}

TEST_F(Previsu_Plot_Test, Resize_Keeps_Old_Pixels_Until_The_Next_Plot) {
  Plot_Flat(1, 0, Red);  // on the frame's bottom row, 98
  Plot->Set_Bounds(10, 10, 200, 60);
  Plot->Resize();
  Pump();
  EXPECT_EQ(Plot->Yorg(), 58);
  // Resize moves the origin but leaves stored points alone: row 98 is outside a control 60 rows
  // high, so no red shows until Plot scales the value again.
  EXPECT_EQ(Plot->XY_Curves[1].XY_Pixels[0].Y, 98);  // now below the control
  EXPECT_EQ(Count(Red), 0);
  Plot_Flat(1, 0, Red);
  EXPECT_EQ(Count_Row(Red, 58), 196);
}

// The file chooser's preview: velocity, echo and energy profiles of one file.
TEST_F(Previsu_Plot_Test, Screenshot_Of_A_Preview) {
  Form->Set_Color(0x704840);
  Plot->Set_Bounds(10, 10, 240, 140);
  Plot->SetColor_Ground(0x000000);
  Plot->Resize();
  Pump();
  const int Gates = 200;
  std::vector<double> g(Gates), v(Gates), e(Gates), n(Gates);
  for (int i = 0; i < Gates; ++i) {
    // Dividing by Gates - 1 makes d run from 0 to exactly 1.
    const double d = static_cast<double>(i) / (Gates - 1);
    g[i] = i + 1;
    v[i] = 420 * std::sin(3.14159 * d) * (1 - 0.3 * d) + 25 * std::sin(40 * d);
    e[i] = 60 * std::exp(-3 * d) + 10 + 6 * std::cos(55 * d);
    n[i] = 30 + 25 * std::exp(-std::pow((d - 0.45) / 0.2, 2)) + 4 * std::sin(70 * d);
  }
  // The X limits match g, which runs from 1 to 200, so each profile spans the frame. The Y limits
  // leave headroom: v stays under 445 in size, and e peaks at 76 of 80.
  Limits(1, 1, Gates, -500, 500);
  Limits(2, 1, Gates, 0, 80);
  Limits(3, 1, Gates, 0, 80);
  Plot->Plot(g, v, Gates, 1, Red);
  Plot->Plot(g, e, Gates, 2, Green);
  Plot->Plot(g, n, Gates, 3, Yellow);
  gui::test::Pump_For(50);
  const std::string path = gui::test::Output_Dir() + "/previsu_plot.png";
  ASSERT_TRUE(Form->Save_Screenshot(path));
  const gui::test::Picture shot = gui::test::Picture::Load(path);
  // The form around, the plot's frame and ground, and each profile in its
  // colour inside the plot.
  const gui::Rect plot = gui::test::Area_In(*Plot, *Form);
  EXPECT_EQ(shot.Pixel(plot.Right + 4, plot.Bottom + 4), 0x704840);
  EXPECT_EQ(shot.Pixel(plot.Left + Plot->Xorg() + Plot->Lg_Axe_X() / 2, plot.Top + Plot->Yorg() - Plot->Lg_Axe_Y()),
            Plot->Color_Cadre());
  EXPECT_EQ(shot.Pixel(plot.Left + 5, plot.Top + 5), Plot->Color_Ground());
  // Lower bounds rather than exact counts, since a profile drawn later covers earlier ones where
  // they cross.
  EXPECT_GT(shot.Count(plot, Red), 150);
  EXPECT_GT(shot.Count(plot, Green), 250);
  EXPECT_GT(shot.Count(plot, Yellow), 200);
}

}  // namespace
