#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Application.h"
#include "platform/gui/Form.h"
#include "platform/gui/Input_Injector.h"
#include "platform/gui/Pointer.h"
#include "platform/gui/Testing.h"
#include "platform/os/Locale.h"
#include "support/gui/Gui_Test_Support.h"
#include "widgets/Ryn_Plot.h"

namespace {

using Ryn_Plot::TFloat_Format;

constexpr gui::TColor Ground = 0xFFFFFF;
constexpr gui::TColor Axe = 0x000000;
constexpr gui::TColor Text = 0x800000;
constexpr gui::TColor Red = 0x0000FF;
constexpr gui::TColor Green = 0x00A000;

// The mouse handlers are the toolkit's protected operations: the tests call
// them as the toolkit does.
class Testable_Plot : public TRyn_Plot {
 public:
  using TRyn_Plot::TRyn_Plot;
  using TRyn_Plot::Dbl_Click;
  using TRyn_Plot::Mouse_Down;
  using TRyn_Plot::Mouse_Move;
  using TRyn_Plot::Mouse_Up;
};

void Pump() {
  for (int i = 0; i < 4; ++i) gui::Application::Instance().Process_Messages();
}

// A plot of 461 x 300 with both titles and no value labels, so that its
// geometry is exact: Xorg 51, Yorg 225, axis box 400 x 210; X and Y scales
// of one unit per pixel, tics every 100 on X and every 50 on Y.
class Ryn_Plot_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    gui::test::Ensure_Application();
    os::Set_Decimal_Separator('.');
    Form = std::make_unique<gui::Form>();
    gui::Font f;
    f.Height = -11;
    Form->Set_Font(f);
    Form->Set_Client_Size(900, 600);
    Form->Set_Visible(true);
    Plot = new Testable_Plot(Form.get());
    Plot->Set_Bounds(10, 10, 461, 300);
    Plot->SetColor_Ground(Ground);
    Plot->SetColor_Axe(Axe);
    Plot->SetColor_Text(Text);
    Plot->SetShow_X_Value_Label(false);
    Plot->SetShow_Y_Value_Label(false);
    Plot->SetNb_Tics_X(4);
    Plot->SetNb_Tics_Y(3);
    auto& r = Plot->XY_Curves[1];
    r.Legende_X = "Depth mm";
    r.Legende_Y = "Velocity mm/s";
    r.Vmin_X = 0;
    r.Range_X = 400;
    r.Vmin_Y = 0;
    r.Range_Y = 210;
    Pump();
    Plot->Resize();
  }

  void TearDown() override {
    Form.reset();
    Pump();
    os::Use_Locale_Decimal_Separator();
  }

  gui::TColor Pixel(int x, int y) { return Plot->Canvas().Pixel(x, y); }

  std::vector<gui::TColor> Image() {
    std::vector<gui::TColor> v;
    for (int y = 0; y < Plot->Height(); ++y)
      for (int x = 0; x < Plot->Width(); ++x) v.push_back(Pixel(x, y));
    return v;
  }

  // Number of pixels of a colour inside a rectangle (right/bottom exclusive).
  int Count(gui::TColor c, gui::Rect r) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) n += Pixel(x, y) == c;
    return n;
  }

  // X values 0, 1, ..., n - 1 (one pixel each on the fixture's scale).
  static std::vector<double> Ramp(int n, double from = 0, double step = 1) {
    std::vector<double> v(2048, 0.0);
    for (int i = 0; i < n; ++i) v[i] = from + i * step;
    return v;
  }

  // Sets up curve n over 0..400 and draws it with the given Y values.
  void Draw_Curve(int n, const std::vector<double>& y, gui::TColor color = Red) {
    Plot->Plot_Initialize(Ramp(401), 401, n, color);
    Plot->Update_Curve_And_Cursor(y, n);
  }

  std::unique_ptr<gui::Form> Form;
  Testable_Plot* Plot = nullptr;
};

// ------------------------------------------------------------ tics

TEST(Ryn_Plot_Scale, Valeur_Tic_Gives_Nice_Steps) {
  struct Case {
    int n;
    double range, step;
  };
  for (const Case& c : {
           Case{5, 10, 2},
           Case{5, 0.1, 0.02},
           Case{2, 9, 3},      // mantissa 4.5 rounds to 4 (halves to even): factor 3
           Case{4, 1, 0.2},    // 2.5 rounds to 2
           Case{2, 7, 3},      // 3.5 rounds to 4: factor 3
           Case{5, -10, 2},    // the sign of the range does not matter
           Case{3, 100, 20},   // 33.3: mantissa 3 gives factor 2
           Case{1, 8, 10},     // 8 gives factor 10
           Case{5, 2500, 500},
           Case{4, 0.001, 0.0002},
           Case{0, 10, 0},     // no interval, no range: no step
           Case{-3, 10, 0},
           Case{5, 0, 0},
           Case{5, NAN, 0},
       }) {
    SCOPED_TRACE(testing::Message() << c.n << " intervals over " << c.range);
    EXPECT_NEAR(TRyn_Plot::Valeur_Tic(c.n, c.range), c.step, 1e-12);
  }
}

TEST_F(Ryn_Plot_Test, Resize_Computes_Tics_And_Label_Decimals) {
  struct Case {
    int nb;
    double vmin, range;
    std::vector<double> tics;
    int digits;
  };
  const std::vector<Case> cases{
      {5, 0, 10, {0, 2, 4, 6, 8, 10}, 0},
      {5, 0, 0.1, {0, 0.02, 0.04, 0.06, 0.08, 0.1}, 2},
      {2, 0, 9, {0, 3, 6, 9}, 0},
      {2, 0, 1, {0, 0.5, 1}, 1},
      {5, -2.3, 10, {-2, 0, 2, 4, 6}, 0},  // truncation is already above the minimum
      {5, 2.3, 5, {3, 4, 5, 6, 7}, 0},
      {5, -3.82, 0.1, {-3.82, -3.80, -3.78, -3.76, -3.74, -3.72}, 2},  // the tic at the minimum stays
      {5, 0, 0, {0}, 0},                                               // zero range: one tic
      {0, 5, 10, {5}, 0},                                              // no interval: one tic
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.nb << " intervals from " << c.vmin << " over " << c.range);
    Plot->SetNb_Tics_Y(c.nb);
    Plot->XY_Curves[1].Vmin_Y = c.vmin;
    Plot->XY_Curves[1].Range_Y = c.range;
    Plot->Resize();
    ASSERT_EQ(Plot->NTics_Y(), static_cast<int>(c.tics.size()));
    for (int k = 1; k <= Plot->NTics_Y(); ++k) EXPECT_NEAR(Plot->Vtic_Y(k), c.tics[k - 1], 1e-9) << "tic " << k;
    EXPECT_EQ(Plot->Ndigits_Y(), c.digits);
  }
}

TEST_F(Ryn_Plot_Test, An_Axis_Keeps_At_Most_The_Grid_Table_Of_Tics) {
  Plot->SetNb_Tics_X(60);  // step 5 over 400: 81 tics wanted
  Plot->Resize();
  ASSERT_EQ(Plot->NTics_X(), Ryn_Plot::Nb_Max_Lignes_Grid);
  EXPECT_DOUBLE_EQ(Plot->Vtic_X(20), 95);
}

TEST(Ryn_Plot_Scale, Float_To_Str_Writes_The_Locale_Separator) {
  os::Set_Decimal_Separator(',');
  struct Case {
    double v;
    TFloat_Format f;
    int precision, digits;
    std::string text;
  };
  for (const Case& c : {
           Case{-3.82, TFloat_Format::ffFixed, 10, 2, "-3,82"},
           Case{2.5, TFloat_Format::ffFixed, 10, 0, "2"},        // halves to even
           Case{-1e-17, TFloat_Format::ffFixed, 10, 1, "0,0"},   // no sign on a zero
           Case{0.123456, TFloat_Format::ffFixed, 4, 6, "0,123500"},
           Case{12346, TFloat_Format::ffFixed, 4, 0, "1,235E+04"},  // integer part longer than the precision
           Case{1234.6, TFloat_Format::ffGeneral, 4, 0, "1235"},
           Case{0.00025, TFloat_Format::ffExponent, 3, 0, "2,50E-04"},
           Case{NAN, TFloat_Format::ffFixed, 10, 2, "NAN"},
       }) {
    EXPECT_EQ(Ryn_Plot::Float_To_Str(c.v, c.f, c.precision, c.digits), c.text) << c.v;
  }
  os::Use_Locale_Decimal_Separator();
}

// ------------------------------------------------------------ layout

TEST_F(Ryn_Plot_Test, Layout_Follows_The_Titles) {
  struct Case {
    std::string x_title, y_title;
    int xorg, yorg, lg_x, lg_y;
  };
  // Margins 5, tics 10, fonts of height -20, own font -11, no value labels.
  for (const Case& c : {
           Case{"Depth mm", "Velocity mm/s", 51, 225, 400, 210},
           Case{"", "Velocity mm/s", 51, 299, 400, 284},  // X axis on the bottom row
           Case{"Depth mm", "", 26, 225, 425, 210},       // box moved left by Marge + 20
           Case{"", "", 26, 299, 425, 284},
       }) {
    SCOPED_TRACE(testing::Message() << "'" << c.x_title << "' / '" << c.y_title << "'");
    Plot->XY_Curves[1].Legende_X = c.x_title;
    Plot->XY_Curves[1].Legende_Y = c.y_title;
    Plot->Resize();
    EXPECT_EQ(Plot->Xorg(), c.xorg);
    EXPECT_EQ(Plot->Yorg(), c.yorg);
    EXPECT_EQ(Plot->Lg_Axe_X(), c.lg_x);
    EXPECT_EQ(Plot->Lg_Axe_Y(), c.lg_y);
  }
}

TEST_F(Ryn_Plot_Test, Value_Labels_Take_Room_Beside_And_Below_The_Box) {
  Plot->SetShow_X_Value_Label(true);
  Plot->SetShow_Y_Value_Label(true);
  Plot->Resize();
  gui::Canvas probe(10, 10);
  probe.Font = Plot->Font_Value();
  // The widest Y label is the last one ("200"); the last X label is "400".
  EXPECT_EQ(Plot->Xorg(), 51 + probe.Text_Width("200"));
  EXPECT_EQ(Plot->Lg_Axe_X(), 461 - Plot->Xorg() - 10 - probe.Text_Width("400") / 2);
  // Labels in the text colour left of the Y axis and below the X axis.
  EXPECT_GT(Count(Text, {Plot->Xorg() - 10 - probe.Text_Width("200"), 15, Plot->Xorg() - 10, 225}), 0);
  EXPECT_GT(Count(Text, {Plot->Xorg(), 245, 461, 268}), 0);
  EXPECT_EQ(Count(Text, {Plot->Xorg() + 1, 16, Plot->Xorg() + Plot->Lg_Axe_X(), 225}), 0);
}

TEST_F(Ryn_Plot_Test, Y_Title_Reads_Upwards_Centred_On_The_Box) {
  // The title lies left of the axis, between the glyph rows, taller than wide.
  int top = 1000, bottom = -1, left = 1000, right = -1;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 51; ++x)
      if (Pixel(x, y) == Text) {
        top = std::min(top, y), bottom = std::max(bottom, y);
        left = std::min(left, x), right = std::max(right, x);
      }
  ASSERT_GE(bottom, 0);
  EXPECT_GT(bottom - top, 3 * (right - left));
  const int box_middle = 225 - 210 / 2;
  EXPECT_NEAR((top + bottom) / 2.0, box_middle, 4);
}

TEST_F(Ryn_Plot_Test, Paint_Draws_Nothing_When_Not_Allowed) {
  Plot->Canvas().Brush.Color = Green;
  Plot->Canvas().Fill_Rect({0, 0, 461, 300});
  Plot->SetAllow_Paint(false);
  Plot->Resize();
  EXPECT_EQ(Count(Green, {0, 0, 461, 300}), 461 * 300);
}

// ------------------------------------------------------------ frame

TEST_F(Ryn_Plot_Test, Axis_Box_And_Grid_Lines_Cover_Their_Extents) {
  // Box: columns 51 and 451, rows 15 and 225, corners included.
  for (int x = 51; x <= 451; ++x) {
    EXPECT_EQ(Pixel(x, 225), Axe) << x;
    EXPECT_EQ(Pixel(x, 15), Axe) << x;
  }
  for (int y = 15; y <= 225; ++y) {
    EXPECT_EQ(Pixel(51, y), Axe) << y;
    EXPECT_EQ(Pixel(451, y), Axe) << y;
  }
  // Y tics 0..200 by 50 on 208 pixels, one pixel inside the box.
  ASSERT_EQ(Plot->NTics_Y(), 5);
  const std::vector<int> rows{224, 174, 125, 75, 26};
  for (int k = 1; k <= 5; ++k) {
    const int row = Plot->Y_Grid(k);
    EXPECT_EQ(row, rows[k - 1]);
    EXPECT_EQ(Pixel(55, row), Ground) << "row " << row;  // the grid leaves half a tic at the Y axis
    for (int x = 56; x <= 448; ++x) ASSERT_EQ(Pixel(x, row), Axe) << x << ", " << row;
    EXPECT_EQ(Pixel(449, row), Ground);
  }
  // X tics 0..400 by 100 on 398 pixels.
  ASSERT_EQ(Plot->NTics_X(), 5);
  const std::vector<int> cols{52, 152, 251, 350, 450};
  for (int k = 1; k <= 5; ++k) {
    const int col = Plot->X_Grid(k);
    EXPECT_EQ(col, cols[k - 1]);
    EXPECT_EQ(Pixel(col, 221), Ground) << "column " << col;  // half a tic clear above the X axis
    for (int y = 220; y >= 23; --y) ASSERT_EQ(Pixel(col, y), Axe) << col << ", " << y;
    EXPECT_EQ(Pixel(col, 22), Ground);
  }
}

TEST_F(Ryn_Plot_Test, Grids_Are_Drawn_Only_When_Shown) {
  Plot->SetShow_X_Grid(false);
  Plot->SetShow_Y_Grid(false);
  Plot->Resize();
  EXPECT_EQ(Count(Axe, {52, 16, 451, 225}), 0);
}

using Mask = std::vector<std::string>;

const Mask Arrow_Up{
    "....................", "....................", "...........#........", "..........###.......",
    ".........#####......", "........#######.....", ".......#########....", "..........###.......",
    "..........###.......", "..........###.......", "..........###.......", "..........###.......",
    "..........###.......", "..........###.......", "..........###.......", "..........###.......",
    "..........###.......", "..........###.......", "....................", "....................",
};
const Mask Arrow_Down{
    "....................", "....................", "....................", "..........###.......",
    "..........###.......", "..........###.......", "..........###.......", "..........###.......",
    "..........###.......", "..........###.......", "..........###.......", "..........###.......",
    "..........###.......", ".......#########....", "........#######.....", ".........#####......",
    "..........###.......", "...........#........", "....................", "....................",
};
// Drawn right of the X title: points right.
const Mask Arrow_Left{
    "....................", "....................", "....................", "....................",
    "....................", "....................", "....................", ".............#......",
    ".............##.....", ".............###....", "...##############...", "...###############..",
    "...##############...", ".............###....", ".............##.....", ".............#......",
    "....................", "....................", "....................", "....................",
};
// Drawn left of the X title: points left.
const Mask Arrow_Right{
    "....................", "....................", "....................", "....................",
    "....................", "....................", "....................", "......#.............",
    ".....##.............", "....###.............", "...##############...", "..###############...",
    "...##############...", "....###.............", ".....##.............", "......#.............",
    "....................", "....................", "....................", "....................",
};

// The 20 x 20 box at p as a mask: '#' for the text colour, '.' otherwise.
Mask Read_Mask(gui::Canvas& c, gui::Point p) {
  Mask m;
  for (int y = 0; y < 20; ++y) {
    std::string row;
    for (int x = 0; x < 20; ++x) row += c.Pixel(p.X + x, p.Y + y) == Text ? '#' : '.';
    m.push_back(row);
  }
  return m;
}

TEST_F(Ryn_Plot_Test, Arrow_Glyphs_Match_Their_Masks) {
  struct Case {
    const char* name;
    void (TRyn_Plot::*draw)(int32_t, int32_t);
    const Mask& mask;
  };
  for (const Case& c : {Case{"up", &TRyn_Plot::Draw_Arrow_Up, Arrow_Up}, Case{"down", &TRyn_Plot::Draw_Arrow_Down, Arrow_Down},
                        Case{"left", &TRyn_Plot::Draw_Arrow_Left, Arrow_Left},
                        Case{"right", &TRyn_Plot::Draw_Arrow_Right, Arrow_Right}}) {
    Plot->Canvas().Brush.Color = Ground;
    Plot->Canvas().Fill_Rect({100, 50, 140, 90});
    (Plot->*c.draw)(110, 60);
    EXPECT_EQ(Read_Mask(Plot->Canvas(), {110, 60}), c.mask) << c.name;
    EXPECT_EQ(Count(Text, {100, 50, 140, 90}), Count(Text, {110, 60, 130, 80})) << c.name << " leaves its box";
  }
}

TEST_F(Ryn_Plot_Test, Arrow_Glyphs_Sit_Beside_The_Titles_Of_Movable_Scales) {
  Plot->SetMovable_X_Scale(true);
  Plot->SetActive_Y_Arrows(true);
  Plot->Resize();
  auto& c = Plot->Canvas();
  EXPECT_EQ(Read_Mask(c, Plot->Arrow_Up_Box()), Arrow_Up);
  EXPECT_EQ(Read_Mask(c, Plot->Arrow_Down_Box()), Arrow_Down);
  EXPECT_EQ(Read_Mask(c, Plot->Arrow_Left_Box()), Arrow_Left);
  EXPECT_EQ(Read_Mask(c, Plot->Arrow_Right_Box()), Arrow_Right);
  // Up above the Y title, down below it; left and right of the X title.
  EXPECT_LT(Plot->Arrow_Up_Box().Y + 20, 120 - 30);
  EXPECT_GT(Plot->Arrow_Down_Box().Y, 120 + 30);
  EXPECT_LT(Plot->Arrow_Right_Box().X, Plot->Arrow_Left_Box().X - 60);
  EXPECT_GT(Plot->Arrow_Left_Box().Y, 225 + 40);
}

TEST_F(Ryn_Plot_Test, No_Glyph_Without_A_Y_Title) {
  Plot->SetMovable_X_Scale(true);
  Plot->SetMovable_Y_Scale(true);
  Plot->XY_Curves[1].Legende_Y = "";
  Plot->Resize();
  // Only the X title is in the text colour: nothing left of the axis.
  EXPECT_EQ(Count(Text, {0, 0, Plot->Xorg(), 300}), 0);
  const int title_only = Count(Text, {0, 0, 461, 300});
  Plot->SetMovable_X_Scale(false);
  Plot->SetMovable_Y_Scale(false);
  Plot->Resize();
  EXPECT_EQ(Count(Text, {0, 0, 461, 300}), title_only);
}

// ------------------------------------------------------------ curves

TEST_F(Ryn_Plot_Test, Plot_Initialize_Keeps_The_Points_Inside_The_Box) {
  struct Case {
    const char* name;
    double from, step;
    int n;
    int first, points, first_x, last_x;
  };
  for (const Case& c : {
           Case{"inside", 10, 2, 100, 1, 100, 61, 259},
           Case{"starting left", -20.5, 1, 100, 21, 80, 51, 129},   // -0.5 and 78.5 round to even
           Case{"cut at the right end", 300, 3, 100, 1, 34, 351, 450},
           Case{"exactly the box", 0, 1, 401, 1, 401, 51, 451},
           Case{"all left", -500, 1, 100, 0, 0, 0, 0},
           Case{"all right", 401, 1, 100, 0, 0, 0, 0},
       }) {
    SCOPED_TRACE(c.name);
    const int free_before = Plot->Next_Free_Curve();
    Plot->Plot_Initialize(Ramp(c.n, c.from, c.step), c.n, 2, Red);
    const auto& curve = Plot->XY_Curves[2];
    EXPECT_EQ(Plot->Next_Free_Curve(), free_before + 1);
    EXPECT_EQ(curve.Indice_First, c.first);
    ASSERT_EQ(curve.Nb_Points, c.points);
    EXPECT_EQ(curve.Color, Red);
    EXPECT_FALSE(curve.Plotted);
    EXPECT_EQ(curve.XY_Pixels[0].Y, -1);
    if (c.points == 0) continue;
    EXPECT_EQ(curve.XY_Pixels[0].X, c.first_x);
    EXPECT_EQ(curve.XY_Pixels[c.points - 1].X, c.last_x);
  }
}

TEST_F(Ryn_Plot_Test, A_Curve_With_No_Point_Inside_Is_Never_Drawn) {
  const auto frame = Image();
  Plot->Plot_Initialize(Ramp(50, 600), 50, 1, Red);
  Plot->Update_Curve_And_Cursor(Ramp(2048, 100, 0), 1);
  EXPECT_FALSE(Plot->XY_Curves[1].Plotted);
  Plot->RePlot();
  EXPECT_FALSE(Plot->XY_Curves[1].Plotted);
  EXPECT_EQ(Image(), frame);
}

TEST_F(Ryn_Plot_Test, Update_Takes_Values_From_The_First_Index_And_Clamps_To_The_Box) {
  // X from -10: value 11 is the first inside, at column 51.
  Plot->Plot_Initialize(Ramp(300, -10), 300, 1, Red);
  ASSERT_EQ(Plot->XY_Curves[1].Indice_First, 11);
  std::vector<double> y(2048, 100.0);
  y[10] = 50;      // point 0
  y[11] = 1000;    // above the scale: top row of the box
  y[12] = -1000;   // below: on the X axis
  y[13] = 209.4;   // highest row inside the box
  y[14] = NAN;     // unreadable: on the X axis
  Plot->Update_Curve_And_Cursor(y, 1);
  const auto& p = Plot->XY_Curves[1].XY_Pixels;
  EXPECT_EQ(p[0].Y, 175);
  EXPECT_EQ(p[1].Y, 16);
  EXPECT_EQ(p[2].Y, 225);
  EXPECT_EQ(p[3].Y, 16);
  EXPECT_EQ(p[4].Y, 225);
  EXPECT_EQ(p[5].Y, 125);
  EXPECT_TRUE(Plot->XY_Curves[1].Plotted);
  EXPECT_EQ(Pixel(60, 125), Red);
}

TEST_F(Ryn_Plot_Test, Draw_Erase_And_Grid_Leave_Exactly_The_Frame) {
  const auto frame = Image();
  std::vector<double> zigzag(2048), flat(2048, 120.0);
  for (int i = 0; i < 401; ++i) zigzag[i] = (i * 7) % 230 - 10.0;  // crosses every grid line and both sides
  Draw_Curve(1, zigzag);
  Plot->Update_Curve_And_Cursor(flat, 1);  // two updates: the first trace leaves nothing
  ASSERT_NE(Image(), frame);
  Plot->Erase_Curve(1);
  Plot->Plot_Grid();
  EXPECT_EQ(Image(), frame);
  EXPECT_FALSE(Plot->XY_Curves[1].Plotted);
}

// A curve of angles with a period: a step of more than half of it between
// two points is a wrap, drawn as a break (a point alone between two breaks
// is a dot), and erased as it was drawn.
TEST_F(Ryn_Plot_Test, A_Wrap_Is_A_Break_In_The_Curve) {
  const auto frame = Image();
  std::vector<double> y(2048, 195.0);
  for (int i = 200; i < 401; ++i) y[i] = 5;
  y[300] = 195;  // alone between two wraps
  struct Case {
    double Wrap;
    bool Joined;
  };
  for (const Case c : {Case{0, true}, Case{200, false}}) {
    SCOPED_TRACE(c.Wrap);
    Plot->Plot_Initialize(Ramp(401), 401, 1, Red);
    Plot->XY_Curves[1].Wrap = c.Wrap;
    Plot->Update_Curve_And_Cursor(y, 1);
    // Between the two levels, at the columns of the steps.
    EXPECT_EQ(Count(Red, {248, 60, 254, 190}) > 0, c.Joined);
    EXPECT_EQ(Count(Red, {348, 60, 354, 190}) > 0, c.Joined);
    EXPECT_EQ(Pixel(351, 225 - 195), Red);
    Plot->Erase_Curve(1);
    Plot->Plot_Grid();
    EXPECT_EQ(Image(), frame);
  }
  // A curve set up again has no period of its own.
  Plot->Plot_Initialize(Ramp(401), 401, 1, Red);
  EXPECT_EQ(Plot->XY_Curves[1].Wrap, 0);
}

TEST_F(Ryn_Plot_Test, Persistence_Accumulates_The_Traces) {
  struct Case {
    bool persistence;
    bool first_trace_stays;
  };
  for (const Case& c : {Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(c.persistence);
    Plot->SetPersistence(c.persistence);
    Plot->Resize();
    Draw_Curve(1, std::vector<double>(2048, 60.0));
    Plot->Update_Curve_And_Cursor(std::vector<double>(2048, 140.0), 1);
    EXPECT_EQ(Pixel(200, 225 - 140), Red);
    EXPECT_EQ(Pixel(200, 225 - 60) == Red, c.first_trace_stays);
  }
  // A Resize clears the accumulated traces.
  Plot->Resize();
  EXPECT_EQ(Count(Red, {0, 0, 461, 300}), 0);
}

// What the plot drew since its layout, which the panels of its window keep
// off: every pixel its traces took, also once erased and drawn elsewhere,
// and not the rows between them; the next Resize forgets it.
TEST_F(Ryn_Plot_Test, Its_Drawn_Area_Holds_Every_Trace_Until_The_Next_Layout) {
  EXPECT_TRUE(Plot->Drawn().Empty());
  std::vector<gui::Point> Taken;
  for (const double v : {60.0, 140.0}) {
    Draw_Curve(1, std::vector<double>(2048, v));
    for (int y = 0; y < Plot->Height(); ++y)
      for (int x = 0; x < Plot->Width(); ++x)
        if (Pixel(x, y) == Red) Taken.push_back({x, y});
  }
  ASSERT_GT(Taken.size(), 700u);
  for (const gui::Point p : Taken) ASSERT_TRUE(Plot->Drawn().Any_In({p.X, p.Y, p.X + 1, p.Y + 1})) << p.X << "," << p.Y;
  EXPECT_FALSE(Plot->Drawn().Any_In({0, 100, 461, 150}));  // between the traces at rows 85 and 165
  Plot->Resize();
  EXPECT_TRUE(Plot->Drawn().Empty());
}

TEST_F(Ryn_Plot_Test, Remove_All_Curves_Erases_And_Frees_The_Slots) {
  Draw_Curve(1, std::vector<double>(2048, 60.0));
  Draw_Curve(2, std::vector<double>(2048, 90.0), Green);
  Plot->Remove_All_Curves();
  EXPECT_EQ(Plot->Next_Free_Curve(), 1);
  EXPECT_EQ(Count(Red, {0, 0, 461, 300}) + Count(Green, {0, 0, 461, 300}), 0);
  Plot->RePlot();  // nothing left to draw
  EXPECT_EQ(Count(Red, {0, 0, 461, 300}), 0);
  EXPECT_EQ(Plot->XY_Curves[2].XY_Pixels[0], (gui::Point{-1, -1}));
}

TEST_F(Ryn_Plot_Test, Zero_Ranges_Draw_Without_Dividing_By_Zero) {
  Plot->XY_Curves[1].Range_X = 0;
  Plot->XY_Curves[1].Range_Y = 0;
  Plot->SetNb_Tics_X(0);
  Plot->Resize();
  Plot->Plot_Initialize(Ramp(10), 10, 1, Red);
  Plot->Update_Curve_And_Cursor(Ramp(2048, 5), 1);
  EXPECT_EQ(Plot->NTics_X(), 1);
  EXPECT_EQ(Plot->XY_Curves[1].Nb_Points, 10);  // every point on the origin
  EXPECT_EQ(Plot->XY_Curves[1].XY_Pixels[9], (gui::Point{51, 225}));
}

// ------------------------------------------------------------ cursors

class Ryn_Plot_Cursor_Test : public Ryn_Plot_Test {
 protected:
  void SetUp() override {
    Ryn_Plot_Test::SetUp();
    // 101 values, one every 4 pixels: value g on column 51 + 4 (g - 1), row 225 - g.
    Plot->Plot_Initialize(Ramp(101, 0, 4), 101, 1, Red);
    Update();
  }
  void Update() {
    std::vector<double> y(2048);
    for (int i = 0; i < 101; ++i) y[i] = i + 1;
    Plot->Update_Curve_And_Cursor(y, 1);
  }
  int Add(int gate) { return Plot->Add_New_Cursor(1, gate, 8, Green); }
};

TEST_F(Ryn_Plot_Cursor_Test, Slots_Mouse_Bindings_And_The_Fifth_Cursor) {
  EXPECT_EQ(Add(10), 1);
  EXPECT_EQ(Plot->mbLeft_Cursor(), 1);
  EXPECT_EQ(Add(20), 2);
  EXPECT_EQ(Plot->mbLeft_Cursor(), 1);
  EXPECT_EQ(Plot->mbRight_Cursor(), 2);
  EXPECT_EQ(Add(30), 3);
  EXPECT_EQ(Add(40), 4);
  EXPECT_EQ(Add(50), 0);
  EXPECT_EQ(Plot->Nb_Cursors(), 4);

  // A removed slot is the next one taken.
  Plot->Remove_Cursor(2);
  EXPECT_EQ(Plot->Nb_Cursors(), 3);
  EXPECT_NE(Plot->mbRight_Cursor(), 2);  // bound to a slot in use again
  EXPECT_GT(Plot->Cursors[Plot->mbRight_Cursor()].Size, 0);
  EXPECT_EQ(Add(60), 2);
  EXPECT_EQ(Plot->Cursors[2].On_Gate, 60);
}

TEST_F(Ryn_Plot_Cursor_Test, Bindings_Follow_The_Slots_In_Use) {
  struct Step {
    char op;  // 'a' add, 'r' remove
    int arg;
    int left, right;
  };
  const std::vector<Step> steps{
      {'a', 10, 1, 0}, {'a', 20, 1, 2}, {'a', 30, 1, 2},
      {'r', 1, 3, 2},   // the left button leaves the removed slot
      {'r', 2, 3, 3},   // only slot 3 is left: both buttons on it
      {'a', 40, 3, 1},  // second cursor in use: slot 1, on the right button
      {'r', 3, 1, 1},
      {'r', 1, 1, 1},   // none left: the bindings stay
      {'a', 50, 1, 1},
  };
  for (const Step& s : steps) {
    if (s.op == 'a')
      Add(s.arg);
    else
      Plot->Remove_Cursor(s.arg);
    SCOPED_TRACE(testing::Message() << s.op << " " << s.arg);
    EXPECT_EQ(Plot->mbLeft_Cursor(), s.left);
    EXPECT_EQ(Plot->mbRight_Cursor(), s.right);
  }
}

TEST_F(Ryn_Plot_Cursor_Test, Marks_Follow_Their_Points_And_Are_Erased_Cleanly) {
  const int n = Add(26);  // column 151, row 199
  Update();
  EXPECT_TRUE(Plot->Cursors[n].Plotted);
  EXPECT_EQ(Plot->Cursors[n].Xpixel, 151);
  EXPECT_EQ(Plot->Cursors[n].Ypixel, 199);
  EXPECT_EQ(Pixel(151 - 8, 199 + 8), Green);  // first point of a stroke drawn
  EXPECT_EQ(Pixel(151 + 8, 199 - 8), Ground);  // end point left out
  EXPECT_EQ(Pixel(151 + 7, 199 - 7), Green);
  Plot->Move_Cursor_At_Gate(n, 51);
  EXPECT_EQ(Plot->Cursors[n].Xpixel, 251);
  EXPECT_EQ(Pixel(151 + 7, 199 - 7), Ground);
  // A gate beyond the curve stands on its last point.
  Plot->Move_Cursor_At_Gate(n, 500);
  EXPECT_EQ(Plot->Cursors[n].Xpixel, 451);
  Plot->Remove_Cursor(n);
  Plot->Erase_Curve(1);
  Plot->Plot_Grid();
  EXPECT_EQ(Count(Green, {0, 0, 461, 300}), 0);
}

TEST_F(Ryn_Plot_Cursor_Test, A_Cursor_Stands_On_Gate_Minus_The_First_Index) {
  // Values from X = -40: value 11 is pixel point 0.
  Plot->Plot_Initialize(Ramp(101, -40, 4), 101, 2, Red);
  std::vector<double> y(2048, 100.0);
  y[14] = 30;  // value 15, pixel point 4
  Plot->Update_Curve_And_Cursor(y, 2);
  const int n = Plot->Add_New_Cursor(2, 15, 8, Green);
  EXPECT_EQ(Plot->Cursors[n].Xpixel, 51 + 16);
  Plot->Update_Curve_And_Cursor(y, 2);
  EXPECT_EQ(Plot->Cursors[n].Ypixel, 225 - 30);
  Plot->Move_Cursor_At_Gate(n, 3);  // before the first value inside: point 0
  EXPECT_EQ(Plot->Cursors[n].Xpixel, 51);
}

TEST_F(Ryn_Plot_Cursor_Test, A_Curve_With_No_Point_Shows_No_Cursor) {
  Plot->Plot_Initialize(Ramp(10, -100), 10, 3, Red);
  const int n = Plot->Add_New_Cursor(3, 5, 8, Green);
  ASSERT_GT(n, 0);
  Plot->Update_Curve_And_Cursor(Ramp(2048), 3);
  Plot->Move_Cursor_At_Gate(n, 2);
  Plot->Place_Cursor_At_Mouse_Depth(n, 200, 100);
  EXPECT_FALSE(Plot->Cursors[n].Plotted);
  EXPECT_EQ(Count(Green, {0, 0, 461, 300}), 0);
}

TEST_F(Ryn_Plot_Cursor_Test, Resize_Forgets_Every_Slot_In_Use) {
  Add(10);
  Add(20);
  Add(30);
  Plot->Remove_Cursor(2);  // slots 1 and 3 in use, count 2
  Update();
  ASSERT_TRUE(Plot->Cursors[3].Plotted);
  Plot->Resize();
  for (int n : {1, 3}) {
    EXPECT_FALSE(Plot->Cursors[n].Plotted) << n;
    EXPECT_EQ(Plot->Cursors[n].Ypixel, -1) << n;
  }
}

TEST_F(Ryn_Plot_Cursor_Test, A_Press_Places_The_Buttons_Cursor_By_Interpolation) {
  Add(10);  // left button
  Add(90);  // right button
  Update();
  struct Case {
    gui::Mouse_Button button;
    int x;
    int cursor, gate;
  };
  for (const Case& c : {
           Case{gui::Mouse_Button::Left, 51 + 80 + 1, 1, 21},    // 20.25 points from the first
           Case{gui::Mouse_Button::Left, 51 + 120 + 2, 1, 31},   // 30.5 rounds to 30
           Case{gui::Mouse_Button::Left, 51 + 164 + 2, 1, 43},   // 41.5 rounds to 42
           Case{gui::Mouse_Button::Left, 30, 1, 1},              // left of the curve
           Case{gui::Mouse_Button::Right, 300, 2, 63},           // 62.25
           Case{gui::Mouse_Button::Right, 449, 2, 101},          // 99.5 rounds to 100
       }) {
    SCOPED_TRACE(c.x);
    Plot->Mouse_Move(0, c.x, 120);
    Plot->Mouse_Down(c.button, 0, c.x, 120);
    Plot->Mouse_Up(c.button, 0, c.x, 120);
    EXPECT_EQ(Plot->Cursors[c.cursor].On_Gate, c.gate);
  }
  // The middle button moves nothing, nor does a press above the box.
  Plot->Mouse_Down(gui::Mouse_Button::Middle, 0, 250, 120);
  Plot->Mouse_Down(gui::Mouse_Button::Left, 0, 250, 10);
  EXPECT_EQ(Plot->Cursors[1].On_Gate, 1);
  EXPECT_EQ(Plot->Cursors[2].On_Gate, 101);
}

TEST_F(Ryn_Plot_Cursor_Test, A_Press_On_A_Mark_Drags_That_Mark_Only) {
  Add(10);  // left button, column 87
  Add(60);  // column 287, row 165
  Update();
  Plot->Mouse_Move(0, 290, 160);
  Plot->Mouse_Down(gui::Mouse_Button::Left, 0, 290, 160);  // within 10 pixels of cursor 2
  EXPECT_EQ(Plot->Cursors[1].On_Gate, 10);
  Plot->Mouse_Move(0, 331, 160);
  EXPECT_EQ(Plot->Cursors[2].On_Gate, 71);
  EXPECT_EQ(Plot->Cursors[2].Xpixel, 331);
  Plot->Mouse_Up(gui::Mouse_Button::Left, 0, 331, 160);
  Plot->Mouse_Move(0, 400, 160);  // released: the mark stays
  EXPECT_EQ(Plot->Cursors[2].On_Gate, 71);
  EXPECT_EQ(Plot->Cursors[1].On_Gate, 10);
  // A press within the band of the left cursor's column but away from its
  // mark moves nothing.
  Plot->Mouse_Down(gui::Mouse_Button::Left, 0, 90, 60);
  EXPECT_EQ(Plot->Cursors[1].On_Gate, 10);
}

// The drag of a mark ends at its release, whoever drags (the user at the
// device, or the tour's injector) and though the plot was hidden and shown
// again meanwhile (a restart lays the display out again), which sends the
// release nowhere: the pointer moving on afterwards leaves the mark where
// it was released.
TEST_F(Ryn_Plot_Cursor_Test, A_Drag_Of_A_Mark_Ends_At_Its_Release) {
  Add(10);
  const int n = Add(60);  // column 287, row 165
  const auto Point_At = [this](int x) {
    const gui::Point p = Plot->Client_To_Screen({x, 165});
    gui::testing::System_Move(p);
    gui::Pointer::Set_Position(p);
    Pump();
  };
  struct Case {
    bool Injected;
    bool Hidden;
  };
  for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    SCOPED_TRACE(testing::Message() << (c.Injected ? "the tour's injector" : "the user")
                                    << (c.Hidden ? ", the plot hidden during the drag" : ""));
    Plot->Move_Cursor_At_Gate(n, 60);
    Update();
    Point_At(287);
    if (c.Injected)
      gui::Injector().Left_Down();
    else
      gui::testing::System_Press(Plot->Client_To_Screen({287, 165}), gui::Mouse_Button::Left);
    Pump();
    Point_At(331);
    EXPECT_EQ(Plot->Cursors[n].On_Gate, 71);
    if (c.Hidden) {
      Plot->Hide();
      Pump();
      Plot->Show();
      Pump();
      Update();
    }
    if (c.Injected)
      gui::Injector().Left_Up();
    else
      gui::testing::System_Release(Plot->Client_To_Screen({331, 165}), gui::Mouse_Button::Left);
    Pump();
    Point_At(400);
    EXPECT_EQ(Plot->Cursors[n].On_Gate, 71);
    EXPECT_EQ(Plot->Cursors[n].Xpixel, 331);
  }
}

// ------------------------------------------------------------ scales and arrows

class Ryn_Plot_Mouse_Test : public Ryn_Plot_Test {
 protected:
  void SetUp() override {
    Ryn_Plot_Test::SetUp();
    auto& r = Plot->XY_Curves[1];
    r.Scale_X_Range = 400;
    r.Scale_X_Min = -50;
    r.Scale_X_Max = 600;
    r.Vmin_X = 50;
    r.Scale_Y_Range = 210;
    r.Scale_Y_Min = -150;
    r.Scale_Y_Max = 250;
    r.Vmin_Y = 0;
    Plot->SetMovable_X_Scale(true);
    Plot->SetMovable_Y_Scale(true);
    Plot->On_X_Scale_Changed = [this](gui::Control* s) { Events += "X"; EXPECT_EQ(s, Plot); };
    Plot->On_Y_Scale_Changed = [this](gui::Control*) { Events += "Y"; };
    Plot->On_X_Scale_DblClick = [this](gui::Control*) { Events += "x"; };
    Plot->On_Y_Scale_DblClick = [this](gui::Control*) { Events += "y"; };
    Plot->On_Arrow_Up_Click = [this](gui::Control*) { Events += "U"; };
    Plot->On_Arrow_Down_Click = [this](gui::Control*) { Events += "D"; };
    Plot->Resize();
  }
  void Press(int x, int y) {
    Plot->Mouse_Move(0, x, y);
    Plot->Mouse_Down(gui::Mouse_Button::Left, 0, x, y);
  }
  void Release(int x, int y) { Plot->Mouse_Up(gui::Mouse_Button::Left, 0, x, y); }
  std::string Events;
};

TEST_F(Ryn_Plot_Mouse_Test, Scale_Slides_Follow_The_Pointer_Within_Their_Limits) {
  struct Case {
    bool x_axis;
    int dx_or_dy;  // pointer travel in pixels (right, or up)
    double vmin;
  };
  for (const Case& c : {
           Case{true, 40, 10},       // 40 pixels of a 400-pixel axis spanning 400
           Case{true, 100, -50},     // never below Scale_X_Min
           Case{true, -100, 150},
           Case{true, -300, 200},    // Vmin + range never above Scale_X_Max
           Case{false, 21, -21},     // 21 pixels up of 210
           Case{false, -30, 30},
           Case{false, 300, -150},
           Case{false, -300, 40},
       }) {
    SCOPED_TRACE(testing::Message() << (c.x_axis ? "X " : "Y ") << c.dx_or_dy);
    auto& r = Plot->XY_Curves[1];
    r.Vmin_X = 50;
    r.Vmin_Y = 0;
    Plot->Resize();
    Events.clear();
    const int x0 = c.x_axis ? 200 : 20, y0 = c.x_axis ? 260 : 120;
    const int x1 = c.x_axis ? x0 + c.dx_or_dy : x0, y1 = c.x_axis ? y0 : y0 - c.dx_or_dy;
    Press(x0, y0);
    Plot->Mouse_Move(0, (x0 + x1) / 2, (y0 + y1) / 2);
    Plot->Mouse_Move(0, x1, y1);
    EXPECT_DOUBLE_EQ(c.x_axis ? r.Vmin_X : r.Vmin_Y, c.vmin);
    EXPECT_EQ(Events, "");
    Release(x1, y1);
    EXPECT_EQ(Events, c.x_axis ? "X" : "Y");
  }
}

TEST_F(Ryn_Plot_Mouse_Test, Slides_Need_A_Movable_Scale) {
  Plot->SetMovable_X_Scale(false);
  Press(200, 260);
  Plot->Mouse_Move(0, 240, 260);
  Release(240, 260);
  EXPECT_DOUBLE_EQ(Plot->XY_Curves[1].Vmin_X, 50);
  EXPECT_EQ(Events, "");
}

TEST_F(Ryn_Plot_Mouse_Test, Double_Click_Resets_The_Scale) {
  struct Case {
    int x, y;  // in the X or the Y strip
    double vmin;
    const char* events;
  };
  auto& r = Plot->XY_Curves[1];
  for (const Case& c : {Case{200, 260, -50, "Xx"}, Case{20, 120, -105, "Yy"}}) {
    SCOPED_TRACE(c.events);
    r.Vmin_X = 50;
    r.Vmin_Y = 30;
    Plot->Resize();
    Events.clear();
    // As the toolkit delivers a double click: press, release, double click,
    // a press marked double, release. The first release ends a slide of
    // nothing; the ignored press starts none.
    Press(c.x, c.y);
    Release(c.x, c.y);
    Plot->Dbl_Click();
    Plot->Mouse_Down(gui::Mouse_Button::Left, gui::Ss_Double, c.x, c.y);
    Plot->Mouse_Move(0, c.x + 30, c.y - 30);
    Release(c.x + 30, c.y - 30);
    EXPECT_DOUBLE_EQ(c.x == 200 ? r.Vmin_X : r.Vmin_Y, c.vmin);
    EXPECT_EQ(Events, c.events);
  }
}

// The same through the toolkit: real button events at the pointer.
TEST_F(Ryn_Plot_Mouse_Test, Double_Click_Through_The_Toolkit) {
  gui::Pointer::Set_Position(Plot->Client_To_Screen({200, 260}));
  Pump();
  for (int i = 0; i < 2; ++i) {
    gui::Injector().Left_Down();
    gui::Injector().Left_Up();
  }
  gui::test::Pump_Until([&] { return Events.size() >= 2; }, 1000);
  Pump();
  EXPECT_EQ(Events, "Xx");
  EXPECT_DOUBLE_EQ(Plot->XY_Curves[1].Vmin_X, -50);
}

TEST_F(Ryn_Plot_Mouse_Test, Arrow_Clicks_Fire_Only_When_Active) {
  const auto centre = [](gui::Point p) { return gui::Point{p.X + 10, p.Y + 10}; };
  struct Case {
    bool active;
    const char* events;
  };
  for (const Case& c : {Case{true, "UD"}, Case{false, ""}}) {
    SCOPED_TRACE(c.active);
    Plot->SetMovable_Y_Scale(false);
    Plot->SetActive_Y_Arrows(c.active);
    Plot->SetMovable_X_Scale(true);  // the X glyphs show but have no zone
    Plot->Resize();
    Events.clear();
    for (gui::Point p : {centre(Plot->Arrow_Up_Box()), centre(Plot->Arrow_Down_Box()),
                         centre(Plot->Arrow_Left_Box()), centre(Plot->Arrow_Right_Box())}) {
      Press(p.X, p.Y);
      Release(p.X, p.Y);
    }
    // The X glyphs lie in the X-scale strip: their presses are slides.
    EXPECT_EQ(Events, std::string(c.events) + "XX");
  }
}

// ------------------------------------------------------------ screenshot

TEST(Ryn_Plot_Screenshot, Instrument_Display) {
  gui::test::Ensure_Application();
  os::Set_Decimal_Separator('.');
  gui::Form form;
  form.Set_Client_Size(760, 420);
  form.Set_Visible(true);
  auto* plot = new TRyn_Plot(&form);
  plot->Set_Bounds(0, 0, 760, 420);
  plot->SetColor_Ground(0x202020);
  plot->SetColor_Axe(0x909090);
  plot->SetColor_Text(0xF0F0F0);
  plot->SetNb_Tics_X(8);
  plot->SetNb_Tics_Y(8);
  plot->SetMovable_X_Scale(true);
  plot->SetMovable_Y_Scale(true);
  plot->SetActive_Y_Arrows(true);
  auto& r = plot->XY_Curves[1];
  r.Legende_X = "Depth mm";
  r.Legende_Y = "Velocity mm/s";
  r.Vmin_X = 5;
  r.Range_X = 60;
  r.Vmin_Y = -400;
  r.Range_Y = 800;
  Pump();
  plot->Resize();
  std::vector<double> depth(2048), v1(2048), v2(2048), v3(2048);
  for (int i = 0; i < 2048; ++i) {
    depth[i] = 5 + i * 0.03;
    const double s = (depth[i] - 5) / 60;
    v1[i] = 320 * std::sin(3.14159 * s) * (1 - 0.3 * s);
    v2[i] = 200 * std::sin(2 * 3.14159 * s) - 50;
    v3[i] = -250 + 500 * s * s;
  }
  const gui::TColor colors[3] = {0x4040FF, 0x40FF40, 0xFFB040};
  const std::vector<double>* curves[3] = {&v1, &v2, &v3};
  for (int n = 1; n <= 3; ++n) plot->Plot_Initialize(depth, 2000, plot->Next_Free_Curve(), colors[n - 1]);
  plot->Add_New_Cursor(1, 300, 8, 0x00FFFF);
  plot->Add_New_Cursor(1, 1200, 8, 0xFF00FF);
  plot->Add_New_Cursor(2, 700, 8, 0xFFFF00);
  plot->Add_New_Cursor(3, 1700, 8, 0x80C0FF);
  for (int n = 1; n <= 3; ++n) plot->Update_Curve_And_Cursor(*curves[n - 1], n);
  for (int n = 1; n <= 4; ++n) EXPECT_TRUE(plot->Cursors[n].Plotted) << n;

  const std::string path = gui::test::Shot_Path("Ryn_Plot.png");
  EXPECT_TRUE(plot->Canvas().Save_Png(path));
  const gui::test::Picture shot = gui::test::Picture::Load(path);
  // The ground, the grid, each curve and cursor mark in its colour, and the
  // scales' figures and legends in the text colour beside and below.
  EXPECT_EQ(shot.Pixel(5, shot.Height() - 5), plot->Color_Ground());
  EXPECT_GT(shot.Count(shot.Whole(), plot->Color_Axe()), 3000);
  for (int n = 1; n <= 3; ++n) EXPECT_GT(shot.Count(shot.Whole(), colors[n - 1]), 400) << "curve " << n;
  for (int n = 1; n <= 4; ++n) EXPECT_GT(shot.Count(shot.Whole(), plot->Cursors[n].Color), 15) << "cursor " << n;
  EXPECT_GT(shot.Count({0, 0, plot->Xorg(), plot->Yorg()}, plot->Color_Text()), 500);
  EXPECT_GT(shot.Count({0, plot->Yorg() + 30, shot.Width(), shot.Height()}, plot->Color_Text()), 100);
  os::Use_Locale_Decimal_Separator();
}

}  // namespace
