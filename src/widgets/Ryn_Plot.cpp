// Profile plot: properties, tics and axis layout, frame painting.
#include "widgets/Ryn_Plot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/os/Numeric.h"

using namespace Ryn_Plot;

namespace {

// Tics closer than this fraction of a step to the ends of the scale still
// count as inside it (a minimum of -3.82 with step 0.02 keeps its tic).
constexpr double Tic_Tolerance = 1e-6;
// Decimals are looked for up to this power of ten.
constexpr double Max_Label_Scale = 1e18;

}  // namespace

// Both fonts start from the canvas font, and SetColor_Text then gives them the text colour. FLine
// gets room for the longest curve here, so that Draw_Polyline can refill it for every profile
// without a new allocation.
TRyn_Plot::TRyn_Plot(gui::Control* Owner) : gui::Custom_Control(Owner) {
  Set_Bounds(1, 1, 75, 35);
  gui::Font f = Canvas().Font;
  // Font heights are negative, and the layout counts on that sign: in Resize, "- h_leg" adds room
  // for a line of text and "+ h_val / 2" takes some away.
  f.Height = -20;
  FFont_Value = f;
  FFont_Legende = f;
  SetColor_Text(FColor_Text);
  FLine.reserve(Nb_Points_Max);
}

TRyn_Plot::~TRyn_Plot() = default;

void TRyn_Plot::SetColor_Text(gui::TColor v) {
  FColor_Text = v;
  FFont_Value.Color = v;
  FFont_Legende.Color = v;
}

void TRyn_Plot::SetFont_Value(const gui::Font& f) {
  FFont_Value = f;
  FFont_Value.Color = FColor_Text;
}

void TRyn_Plot::SetFont_Legende(const gui::Font& f) {
  FFont_Legende = f;
  FFont_Legende.Color = FColor_Text;
}

// The raw step |Range| / n is split into a power of ten e and a leading digit m, and Factor turns
// m into 1, 2, 3, 5 or 10. Range 0.1 with n = 5 gives x = 0.02, e = -2, m = 2 and a step of 0.02;
// range 37 gives 7.4, m = 7 and a step of 5.
double TRyn_Plot::Valeur_Tic(int32_t n, double Range) {
  if (n <= 0 || Range == 0 || !std::isfinite(Range)) return 0;
  static constexpr std::array<double, 11> Factor{1, 1, 2, 2, 3, 5, 5, 5, 10, 10, 10};
  const double x = std::fabs(Range) / n;
  const double l = std::log10(x);
  // Trunc cuts toward zero, so a negative logarithm needs one less. An exact power still works: x
  // = 0.1 gives e = -2 and m = 10, and 10 x 0.01 is 0.1 again.
  const int32_t e = os::Trunc<int32_t>(l) - (l < 0 ? 1 : 0);
  const int32_t m = std::clamp(os::Round<int32_t>(x * std::pow(10.0, -e)), 0, 10);
  return Factor[m] * std::pow(10.0, e);
}

// At least one tic comes back and Vtic[1] is set in each case, because Resize measures the labels
// of the first and last tics without testing the count.
int32_t TRyn_Plot::Compute_Tics(int32_t Nb_Tics, double Vmin, double Range, Tic_Values& Vtic) {
  const double step = Valeur_Tic(Nb_Tics, Range);
  if (step == 0 || !std::isfinite(Vmin)) {
    Vtic[1] = Vmin;
    return 1;
  }
  const double tolerance = step * Tic_Tolerance;
  // trunc goes toward zero, so for a positive Vmin it can land below the scale and the next line
  // moves it up one step. Vmin 5 with step 10 gives 0, then 10; Vmin -7 with step 5 gives -5 at
  // once.
  double first = std::trunc(Vmin / step) * step;
  if (first < Vmin - tolerance) first += step;
  const double last = Vmin + Range + tolerance;
  Vtic[1] = first;
  int32_t n = 1;
  // Each tic is computed from the first one, so rounding errors do not add up. The limit is the
  // size of FX_Grid and FY_Grid, which Paint fills with one entry per tic.
  while (n < Nb_Max_Lignes_Grid && first + n * step <= last) {
    Vtic[n + 1] = first + n * step;
    ++n;
  }
  return n;
}

// Finds the smallest power of ten at which neighbouring tics round to different integers. For 0,
// 0.02, 0.04 the factors 1 and 10 still give equal neighbours, while 100 gives 0, 2, 4, hence 2
// decimals. A single tic needs none. Tics too close to be told apart would never pass, so
// Max_Label_Scale ends the search.
int32_t TRyn_Plot::Label_Digits(const Tic_Values& Vtic, int32_t NTics) {
  double q = 1;
  const auto distinct = [&] {
    for (int32_t k = 1; k < NTics; ++k)
      if (std::nearbyint(Vtic[k] * q) == std::nearbyint(Vtic[k + 1] * q)) return false;
    return true;
  };
  while (q < Max_Label_Scale && !distinct()) q *= 10;
  return os::Round<int32_t>(std::log10(q));
}

std::string TRyn_Plot::Tic_Label(double Value, int32_t Digits) const {
  return Float_To_Str(Value, TFloat_Format::ffFixed, 10, Digits);
}

// The order matters: the tics give the decimals, these give the label widths, and the widths give
// the box. Paint then works from the stored results.
void TRyn_Plot::Resize() {
  const TXY_Curve& r = Ref();
  FNTics_X = Compute_Tics(FNb_Tics_X, r.Vmin_X, r.Range_X, FVtic_X);
  FNdigits_X = Label_Digits(FVtic_X, FNTics_X);
  FNTics_Y = Compute_Tics(FNb_Tics_Y, r.Vmin_Y, r.Range_Y, FVtic_Y);
  FNdigits_Y = Label_Digits(FVtic_Y, FNTics_Y);

  gui::Canvas& c = Canvas();
  c.Font = FFont_Value;
  const auto label_width = [&](double v, int32_t digits) {
    return c.Text_Width(Float_To_Str(v, r.Format, r.Precision, digits));
  };
  const int32_t h_leg = FFont_Legende.Height;
  const int32_t h_val = FFont_Value.Height;

  int32_t w_y = 0;
  if (FShow_Y_Value_Label)
    w_y = std::max(label_width(FVtic_Y[1], FNdigits_Y), label_width(FVtic_Y[FNTics_Y], FNdigits_Y));
  FXorg = 2 * FMarge + w_y + FHt_Tic / 2 - Font().Height;
  if (!r.Legende_Y.empty()) FXorg += FMarge - h_leg;

  const int32_t k = r.Legende_X.empty() ? 0 : 3;
  // With the initial margin, tic and font sizes, an X title puts the axis 75 pixels above the
  // bottom edge. Without a title the terms cancel to Height(), which lies just outside the
  // control, so the next line moves the axis up one pixel.
  FYorg = Height() + k * h_leg - (k - 1) * FMarge - FHt_Tic / 2;
  if (FYorg == Height()) FYorg = Height() - 1;
  FLg_Axe_Y = FYorg + h_val / 2 - FMarge;

  // The last X label is centred on its tic, so half its width is kept free at the right of the
  // box.
  const int32_t w_x = FShow_X_Value_Label ? label_width(FVtic_X[FNTics_X], FNdigits_X) : 0;
  FLg_Axe_X = Width() - FXorg - 2 * FMarge - w_x / 2;

  // The stored pixels belong to the old layout. The mark in point 0 keeps Plot_Curve and
  // Plot_Cursor from using them until Update_Curve_And_Cursor has computed new rows. The columns
  // change only in Plot_Initialize, so a new X scale needs that call too.
  for (TXY_Curve& curve : XY_Curves) {
    curve.Plotted = false;
    curve.XY_Pixels[0].Y = -1;
  }
  FDrawn.Reset(Width(), Height());
  for (TCursor& cursor : Cursors) {
    if (cursor.Size <= 0) continue;
    cursor.Ypixel = -1;
    cursor.Plotted = false;
  }
  Repaint();
}

// Lines of the plot are one pixel wide, solid and copied: a horizontal or
// vertical one is the run of pixels from its first point up to, not
// including, its end, filled as a rectangle (the grid is redrawn for every
// profile and this is its cost).
void TRyn_Plot::Draw_Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  gui::Canvas& c = Canvas();
  if (x1 != x2 && y1 != y2) {
    c.Move_To(x1, y1);
    c.Line_To(x2, y2);
    return;
  }
  // Without this test the two ternaries below would make a rectangle of one pixel.
  if (x1 == x2 && y1 == y2) return;  // an empty line
  const auto run = [](int32_t from, int32_t to) {
    // Going backwards, the start pixel still belongs to the run and the end does not: 10 to 4
    // covers 5 to 10, which is the half-open pair {5, 11}.
    return from <= to ? std::pair{from, to} : std::pair{to + 1, from + 1};
  };
  const auto [left, right] = x1 == x2 ? std::pair{x1, x1 + 1} : run(x1, x2);
  const auto [top, bottom] = y1 == y2 ? std::pair{y1, y1 + 1} : run(y1, y2);
  // Paint draws the arrow glyphs while its brush is clear for the texts, so the caller's brush has
  // to come back.
  const gui::Brush saved = c.Brush;
  c.Brush = gui::Brush{c.Pen.Color, gui::Brush_Style::Solid};
  c.Fill_Rect({left, top, right, bottom});
  c.Brush = saved;
}

// The four strokes go round the box in one direction. Each leaves out its end, which is the first
// pixel of the next, so every corner is drawn. The pen is the caller's.
void TRyn_Plot::Draw_Axis_Box() {
  const int32_t top = FYorg - FLg_Axe_Y;
  const int32_t right = FXorg + FLg_Axe_X;
  Draw_Line(FXorg, FYorg, FXorg, top);
  Draw_Line(FXorg, top, right, top);
  Draw_Line(right, top, right, FYorg);
  Draw_Line(right, FYorg, FXorg, FYorg);
}

namespace {

// Offset in pixels of a value on an axis of len pixels; a zero range puts
// every value at the origin.
int32_t Tic_Offset(int32_t len, double v, double vmin, double range) {
  if (range == 0) return 0;
  // Far outside the axis a tic cannot be; the bound only keeps the rounding defined.
  const double limit = 4.0 * (std::abs(len) + 1);
  return os::Round<int32_t>(std::clamp(len * (v - vmin) / range, -limit, limit));
}

}  // namespace

// Besides drawing, this stores the grid positions that Plot_Grid reuses and the glyph boxes that
// Mouse_Move tests.
void TRyn_Plot::Paint() {
  if (!FAllow_Paint) return;
  const TXY_Curve& r = Ref();
  gui::Canvas& c = Canvas();
  // A movable scale shows its glyphs too, but Mouse_Move treats the Y glyphs as buttons only while
  // FActive_Y_Arrows is set.
  FShow_X_Arrows = FMovable_X_Scale || FActive_X_Arrows;
  FShow_Y_Arrows = FMovable_Y_Scale || FActive_Y_Arrows;

  c.Brush.Style = gui::Brush_Style::Solid;
  c.Brush.Color = FColor_Ground;
  c.Fill_Rect({0, 0, Width(), Height()});
  c.Pen = gui::Pen{FColor_Axe};
  Draw_Axis_Box();

  // Texts leave what lies under them.
  c.Brush.Style = gui::Brush_Style::Clear;
  const int32_t h_leg = FFont_Legende.Height;
  const int32_t h_val = FFont_Value.Height;
  const bool x_title = !r.Legende_X.empty();
  if (x_title) {
    c.Font = FFont_Legende;
    const int32_t w = c.Text_Width(r.Legende_X);
    const int32_t x = FXorg + (FLg_Axe_X - w) / 2;
    const int32_t y = Height() + h_leg - FMarge;
    c.Text_Out(x, y, r.Legende_X);
    FX_Arrow_Area_Left = x - 2 * FMarge - Arrow_Size;
    FX_Arrow_Area_Right = x + w + 2 * FMarge;
    FY_Arrow_Area_Left = y + FMarge / 2;
  }

  c.Font = FFont_Value;
  int32_t w_max = 0;
  for (int32_t k = 1; k <= FNTics_Y; ++k) {
    // The 2 and the 1 keep tics just inside the box. On an axis of 200 pixels the offset runs from
    // 0 to 198, so the rows go from FYorg - 1 to FYorg - 199.
    FY_Grid[k] = FYorg - Tic_Offset(FLg_Axe_Y - 2, FVtic_Y[k], r.Vmin_Y, r.Range_Y) - 1;
    if (!FShow_Y_Value_Label) continue;
    const std::string label = Tic_Label(FVtic_Y[k], FNdigits_Y);
    const int32_t w = c.Text_Width(label);
    c.Text_Out(FXorg - FHt_Tic - w, FY_Grid[k] + h_val, label);
    w_max = std::max(w_max, w);
  }
  for (int32_t k = 1; k <= FNTics_X; ++k) {
    FX_Grid[k] = FXorg + 1 + Tic_Offset(FLg_Axe_X - 2, FVtic_X[k], r.Vmin_X, r.Range_X);
    if (!FShow_X_Value_Label) continue;
    const std::string label = Tic_Label(FVtic_X[k], FNdigits_X);
    c.Text_Out(FX_Grid[k] - c.Text_Width(label) / 2, FYorg - h_val, label);
  }

  if (!r.Legende_Y.empty()) {
    gui::Font turned = FFont_Legende;
    turned.Orientation = 900;
    c.Font = turned;
    const int32_t w = c.Text_Width(r.Legende_Y);
    const int32_t x = FXorg + h_leg - FHt_Tic - w_max - 2 * FMarge;
    // The turned text runs upward from y. With an axis of 200 and a text of 80 it starts 60 pixels
    // above FYorg and ends 140 above it, which is centred.
    const int32_t y = FYorg - (FLg_Axe_Y - w) / 2;
    FX_Arrow_Area_UP = x - h_leg / 4;
    FY_Arrow_Area_Down = y + 2 * FMarge;
    FY_Arrow_Area_Up = y - w - 2 * FMarge - Arrow_Size;
    c.Text_Out(x, y, r.Legende_Y);
    // The X glyphs have their place only beside an X title.
    if (FShow_X_Arrows && x_title) {
      Draw_Arrow_Left(FX_Arrow_Area_Right, FY_Arrow_Area_Left);
      Draw_Arrow_Right(FX_Arrow_Area_Left, FY_Arrow_Area_Left);
    }
    if (FShow_Y_Arrows) {
      Draw_Arrow_Up(FX_Arrow_Area_UP, FY_Arrow_Area_Up);
      Draw_Arrow_Down(FX_Arrow_Area_UP, FY_Arrow_Area_Down);
    }
  }
  c.Brush.Style = gui::Brush_Style::Solid;
  Plot_Grid();
}

// FShow_X_Grid governs the horizontal lines, at the Y tics, and FShow_Y_Grid the vertical ones.
// The box comes last so that it is whole again after a curve was erased across it.
void TRyn_Plot::Plot_Grid() {
  Canvas().Pen = gui::Pen{FColor_Axe};
  const int32_t half_tic = FHt_Tic / 2;
  if (FShow_X_Grid)
    for (int32_t k = 1; k <= FNTics_Y; ++k) Draw_Line(FXorg + half_tic, FY_Grid[k], FXorg + FLg_Axe_X - 2, FY_Grid[k]);
  if (FShow_Y_Grid)
    for (int32_t k = 1; k <= FNTics_X; ++k)
      Draw_Line(FX_Grid[k], FYorg - half_tic, FX_Grid[k], FYorg - FLg_Axe_Y + half_tic + 2);
  Draw_Axis_Box();
}

// The glyphs: one-pixel strokes inside a 20 x 20 box, first point drawn, end left out.

void TRyn_Plot::Draw_Arrow_Up(int32_t x, int32_t y) {
  Canvas().Pen = gui::Pen{FColor_Text};
  Draw_Line(x + 10, y + 3, x + 10, y + 18);
  Draw_Line(x + 12, y + 3, x + 12, y + 18);
  Draw_Line(x + 11, y + 2, x + 11, y + 18);
  // The head is a triangle beside the shaft: column 7 has row 6 only, column 9 rows 4 to 6,
  // mirrored about column 11.
  static constexpr std::array<int32_t, 6> Col{7, 8, 9, 13, 14, 15};
  static constexpr std::array<int32_t, 6> From{6, 5, 4, 4, 5, 6};
  for (size_t i = 0; i < Col.size(); ++i) Draw_Line(x + Col[i], y + From[i], x + Col[i], y + 7);
}

void TRyn_Plot::Draw_Arrow_Down(int32_t x, int32_t y) {
  Canvas().Pen = gui::Pen{FColor_Text};
  Draw_Line(x + 10, y + 3, x + 10, y + 17);
  Draw_Line(x + 12, y + 3, x + 12, y + 17);
  Draw_Line(x + 11, y + 3, x + 11, y + 18);
  static constexpr std::array<int32_t, 6> Col{7, 8, 9, 13, 14, 15};
  static constexpr std::array<int32_t, 6> To{14, 15, 16, 16, 15, 14};
  for (size_t i = 0; i < Col.size(); ++i) Draw_Line(x + Col[i], y + 13, x + Col[i], y + To[i]);
}

// The tip is at x + 17, so this glyph points right; Paint puts it to the right of the X title.
void TRyn_Plot::Draw_Arrow_Left(int32_t x, int32_t y) {
  Canvas().Pen = gui::Pen{FColor_Text};
  Draw_Line(x + 3, y + 10, x + 17, y + 10);
  Draw_Line(x + 3, y + 12, x + 17, y + 12);
  Draw_Line(x + 3, y + 11, x + 18, y + 11);
  static constexpr std::array<int32_t, 6> Row{7, 8, 9, 13, 14, 15};
  static constexpr std::array<int32_t, 6> To{14, 15, 16, 16, 15, 14};
  for (size_t i = 0; i < Row.size(); ++i) Draw_Line(x + 13, y + Row[i], x + To[i], y + Row[i]);
}

// The tip is at x + 2, so this glyph points left; Paint puts it to the left of the X title.
void TRyn_Plot::Draw_Arrow_Right(int32_t x, int32_t y) {
  Canvas().Pen = gui::Pen{FColor_Text};
  Draw_Line(x + 3, y + 10, x + 17, y + 10);
  Draw_Line(x + 2, y + 11, x + 17, y + 11);
  Draw_Line(x + 3, y + 12, x + 17, y + 12);
  static constexpr std::array<int32_t, 6> Row{7, 8, 9, 13, 14, 15};
  static constexpr std::array<int32_t, 6> From{6, 5, 4, 4, 5, 6};
  for (size_t i = 0; i < Row.size(); ++i) Draw_Line(x + From[i], y + Row[i], x + 7, y + Row[i]);
}
