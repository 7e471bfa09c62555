// Profile plot: curves, cursors and the mouse.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/os/Diagnostics.h"
#include "platform/os/Numeric.h"
#include "widgets/Ryn_Plot.h"

using namespace Ryn_Plot;

namespace {

// len x (v - vmin) / range rounded, kept within lo..hi before rounding so
// that values far off the scale (or NaN, which goes to lo) round safely. A
// zero range puts every value at offset 0.
int32_t Pixel_Offset(int32_t len, double v, double vmin, double range, double lo, double hi) {
  double t = range == 0 ? 0 : len * (v - vmin) / range;
  // The test is negated because every comparison with NaN is false: "t < lo" would let a NaN
  // through to the rounding.
  if (!(t > lo)) t = lo;
  if (t > hi) t = hi;
  return os::Round<int32_t>(t);
}

void Fire(const gui::TNotify_Event& event, gui::Control* sender) {
  if (event) event(sender);
}

}  // namespace

// ---------------------------------------------------------------- curves

void TRyn_Plot::Plot_Initialize(std::span<const double> X_Curve, int32_t Nbpts, int32_t No_Curve,
                                int32_t Curve_Color) {
  TXY_Curve& curve = XY_Curves[No_Curve];
  // Erasing draws the old figure again from its stored pixels, so it has to happen before the loop
  // below overwrites them. Plot_Grid then mends the lines the erasing cut.
  if (curve.Plotted) {
    for (int32_t n = 1; n <= Nb_Cursors_Max; ++n)
      if (In_Use(n) && Cursors[n].On_Curve == No_Curve) Erase_Cursor(n);
    Erase_Curve(No_Curve);
    Plot_Grid();
  }
  curve.Color = Curve_Color;

  if (Nbpts > static_cast<int64_t>(X_Curve.size())) {
    os::Index_Out_Of_Range(Nbpts, 1, static_cast<int64_t>(X_Curve.size()));
    Nbpts = static_cast<int32_t>(X_Curve.size());
  }
  const TXY_Curve& r = Ref();
  int32_t first = 0;
  int32_t stored = 0;
  // X values must rise: those left of the box are skipped and the first one beyond its right end
  // stops the loop. Update_Curve_And_Cursor pairs point i with value Indice_First + i, so the kept
  // run may have no gaps.
  for (int32_t j = 1; j <= Nbpts && stored < Nb_Points_Max; ++j) {
    // The bounds lie one pixel outside the box, so values off the scale stay recognisable. With
    // FXorg 50, length 200, Vmin 0 and range 100, the value 40 gives column 130, -3 gives 49 and
    // is skipped, and 120 gives 251 and ends the run.
    const int32_t px = FXorg + Pixel_Offset(FLg_Axe_X, X_Curve[j - 1], r.Vmin_X, r.Range_X, -1, FLg_Axe_X + 1);
    if (px < FXorg) continue;
    if (px > FXorg + FLg_Axe_X) break;
    if (first == 0) first = j;
    curve.XY_Pixels[stored++].X = px;
  }
  curve.Nb_Points = stored;
  curve.Indice_First = first;
  curve.XY_Pixels[0].Y = -1;
  curve.Plotted = false;
  curve.Wrap = 0;
  curve.Break_Before.Fill(false);
  ++FNext_Free_Curve;

  for (TCursor& c : Cursors) {
    if (c.Size <= 0 || c.On_Curve != No_Curve) continue;
    // A cursor keeps its gate, cut to the new number of values, and takes its new column. Its mark
    // is not drawn before the curve has rows.
    c.On_Gate = std::min(c.On_Gate, Nbpts);
    Cursor_To_Point(c);
  }
}

// Old figures are erased while their pixels are still stored, then the grid is mended, the new
// rows are computed and the cursors follow them. The curve is drawn next and the marks last, on
// top. With FPersistence the earlier curves stay on the screen, but the cursor marks are still
// erased.
void TRyn_Plot::Update_Curve_And_Cursor(std::span<const double> Y_Curve, int32_t No_Curve) {
  TXY_Curve& curve = XY_Curves[No_Curve];
  if (!FPersistence && curve.Plotted) Erase_Curve(No_Curve);
  for (int32_t n = 1; n <= Nb_Cursors_Max; ++n)
    if (In_Use(n) && Cursors[n].On_Curve == No_Curve) Erase_Cursor(n);
  Plot_Grid();

  const int64_t available = static_cast<int64_t>(Y_Curve.size());
  // The highest 1-based value number read: first value 3 and 10 points need 12 values. If there
  // are fewer, this is reported and the last value stands in for the missing ones.
  const int64_t needed = int64_t{curve.Indice_First} - 1 + curve.Nb_Points;
  if (curve.Nb_Points > 0 && needed > available) os::Index_Out_Of_Range(needed, 1, available);
  // An empty span leaves the stored rows alone, so Plot_Curve draws the previous line again, if
  // there was one.
  if (available > 0) {
    const TXY_Curve& r = Ref();
    double previous = 0;
    for (int32_t i = 0; i < curve.Nb_Points; ++i) {
      const int64_t index = std::min<int64_t>(int64_t{curve.Indice_First} - 1 + i, available - 1);
      const double v = Y_Curve[static_cast<size_t>(index)];
      // Values off the scale stick to the edge of the box. With FYorg 220, length 200, Vmin 0 and
      // range 0.1, the value 0.05 gives row 120, and 0.3 is held at offset 199, row 21.
      curve.XY_Pixels[i].Y = FYorg - Pixel_Offset(FLg_Axe_Y, v, r.Vmin_Y, r.Range_Y, 0, FLg_Axe_Y - 1);
      // The values are compared, not the rows, which may have been held at an edge. With Wrap 360,
      // going from 350 to 10 is a step of 340, more than 180, so the line breaks there.
      curve.Break_Before[i] = i > 0 && curve.Wrap > 0 && std::abs(v - previous) > curve.Wrap / 2;
      previous = v;
    }
  }
  for (TCursor& c : Cursors)
    if (c.Size > 0 && c.On_Curve == No_Curve) Cursor_To_Point(c);

  Plot_Curve(No_Curve);
  // Marks on other curves are redrawn as well, since the erasing and the grid may have cut through
  // them.
  for (int32_t n = 1; n <= Nb_Cursors_Max; ++n)
    if (In_Use(n) && Cursors[n].Visible) Plot_Cursor(n);
}

// One polyline per run of points between two breaks; a point alone between
// two breaks is a dot.
void TRyn_Plot::Draw_Polyline(const TXY_Curve& Curve, gui::TColor Color) {
  Canvas().Pen = gui::Pen{Color};
  int32_t start = 0;
  // The loop goes one past the last point so that the final run is drawn too. With 6 points and a
  // break before point 4, the runs are 0 to 3 and 4 to 5.
  for (int32_t i = 1; i <= Curve.Nb_Points; ++i) {
    if (i < Curve.Nb_Points && !Curve.Break_Before[i]) continue;
    FLine.assign(Curve.XY_Pixels.data() + start, Curve.XY_Pixels.data() + i);
    if (FLine.size() == 1 && Curve.Nb_Points > 1) FLine.push_back({FLine[0].X + 1, FLine[0].Y});
    Canvas().Polyline(FLine);
    // Drawing in the ground colour is erasing and does not add to the drawn area.
    if (Color != FColor_Ground) FDrawn.Mark_Polyline(FLine);
    start = i;
  }
}

void TRyn_Plot::Plot_Curve(int32_t No_Curve) {
  TXY_Curve& curve = XY_Curves[No_Curve];
  if (curve.XY_Pixels[0].Y < 1) return;
  Draw_Polyline(curve, curve.Color);
  curve.Plotted = true;
}

// This repeats the last drawing in the ground colour, so XY_Pixels and Break_Before must not
// change between Plot_Curve and this call.
void TRyn_Plot::Erase_Curve(int32_t No_Curve) {
  TXY_Curve& curve = XY_Curves[No_Curve];
  if (!curve.Plotted) return;
  Draw_Polyline(curve, FColor_Ground);
  curve.Plotted = false;
}

void TRyn_Plot::Remove_All_Curves() {
  for (int32_t n = 1; n <= Nb_Curves_Max; ++n) {
    // The curve is erased before point 0 is overwritten, because the erasing line passes through
    // that point.
    Erase_Curve(n);
    XY_Curves[n].XY_Pixels[0] = {-1, -1};
    XY_Curves[n].Wrap = 0;
  }
  FNext_Free_Curve = 1;
}

// Higher slots are drawn over lower ones. Cursor marks are not redrawn, and a curve without rows,
// as after Resize, is passed over.
void TRyn_Plot::RePlot() {
  for (int32_t n = 1; n <= Nb_Curves_Max; ++n) Plot_Curve(n);
}

// ---------------------------------------------------------------- cursors

int32_t TRyn_Plot::Point_Of_Gate(const TXY_Curve& Curve, int32_t Gate) const {
  if (Curve.Nb_Points <= 0) return -1;
  // With first value 3 and 10 points, gate 5 is point 2; gates 1 and 20 go to the end points 0 and
  // 9.
  return std::clamp(Gate - Curve.Indice_First, 0, Curve.Nb_Points - 1);
}

// Changes the place of the mark without drawing it. A plotted cursor must be erased first, because
// Erase_Cursor relies on the old place. If the curve has no points, the place stays as it was.
void TRyn_Plot::Cursor_To_Point(TCursor& C) {
  const TXY_Curve& curve = XY_Curves[C.On_Curve];
  const int32_t p = Point_Of_Gate(curve, C.On_Gate);
  if (p < 0) return;
  C.Xpixel = curve.XY_Pixels[p].X;
  C.Ypixel = curve.XY_Pixels[p].Y;
}

void TRyn_Plot::Draw_Cursor_Mark(const TCursor& C, gui::TColor Color) {
  Canvas().Pen = gui::Pen{Color};
  const int32_t s = C.Size;
  Draw_Line(C.Xpixel - s, C.Ypixel + s, C.Xpixel + s, C.Ypixel - s);
  Draw_Line(C.Xpixel + s, C.Ypixel + s, C.Xpixel - s, C.Ypixel - s);
  if (Color != FColor_Ground) FDrawn.Mark({C.Xpixel - s, C.Ypixel - s, C.Xpixel + s + 1, C.Ypixel + s + 1});
}

void TRyn_Plot::Plot_Cursor(int32_t N) {
  TCursor& c = Cursors[N];
  if (c.Size <= 0) return;
  // A cursor shows only on a curve that has pixels to stand on.
  const TXY_Curve& curve = XY_Curves[c.On_Curve];
  if (curve.Nb_Points <= 0 || curve.XY_Pixels[0].Y < 1) return;
  Draw_Cursor_Mark(c, c.Color);
  c.Plotted = true;
}

void TRyn_Plot::Erase_Cursor(int32_t N) {
  TCursor& c = Cursors[N];
  if (!c.Plotted) return;
  Draw_Cursor_Mark(c, FColor_Ground);
  c.Plotted = false;
}

// A binding of 0 means no cursor and stays 0, and a binding to a used slot is kept. With slots 1
// and 3 in use, left on 2 and right on 1, left goes to 3. If only the other button's slot is left,
// both share it; if no slot is in use, nothing changes.
void TRyn_Plot::Bind_Buttons_To_Slots_In_Use() {
  const auto in_use = [&](int32_t n) { return n >= 1 && n <= Nb_Cursors_Max && In_Use(n); };
  // Preferably a slot the other button does not hold, the lowest such.
  const auto rebind = [&](int32_t& binding, int32_t other) {
    if (binding == 0 || in_use(binding)) return;
    int32_t lowest = 0;
    int32_t lowest_not_other = 0;
    // Counting down makes the last assignment the lowest slot.
    for (int32_t n = Nb_Cursors_Max; n >= 1; --n) {
      if (!in_use(n)) continue;
      lowest = n;
      if (n != other) lowest_not_other = n;
    }
    if (lowest_not_other != 0)
      binding = lowest_not_other;
    else if (lowest != 0)
      binding = lowest;
  };
  rebind(FmbLeft_Cursor, FmbRight_Cursor);
  rebind(FmbRight_Cursor, FmbLeft_Cursor);
}

// The cursor is set up but not drawn; the next Update_Curve_And_Cursor does that. A size of 0 or
// less is refused, because Size > 0 is what marks a slot as used.
int32_t TRyn_Plot::Add_New_Cursor(int32_t No_Curve, int32_t No_Gate, int32_t Size, int32_t Color) {
  if (FNb_Cursors >= Nb_Cursors_Max || Size <= 0) return 0;
  int32_t n = 1;
  while (n <= Nb_Cursors_Max && In_Use(n)) ++n;
  // SetNb_Cursors can change the count without touching the slots, so the search tests for a full
  // set itself.
  if (n > Nb_Cursors_Max) return 0;
  ++FNb_Cursors;
  TCursor& c = Cursors[n];
  c = TCursor{};
  c.Xpixel = -1;
  c.Ypixel = -1;
  c.On_Gate = No_Gate;
  c.Color = Color;
  c.Size = Size;
  c.On_Curve = No_Curve;
  c.Visible = true;
  Cursor_To_Point(c);
  // The first cursor answers the left button, the second the right one.
  if (FNb_Cursors == 1) {
    FmbLeft_Cursor = n;
  } else if (FNb_Cursors == 2) {
    FmbRight_Cursor = n;
    // The other cursor may be in any slot. If slot 1 was removed and is filled again while 2 stays
    // in use, right gets 1 and left gets 2.
    for (int32_t k = 1; k <= Nb_Cursors_Max; ++k)
      if (k != n && In_Use(k)) FmbLeft_Cursor = k;
  }
  Bind_Buttons_To_Slots_In_Use();
  return n;
}

// The gate is stored as given, even outside the plotted points; the mark then stands on the
// nearest end point.
void TRyn_Plot::Move_Cursor_At_Gate(int32_t No_Cursor, int32_t No_Gate) {
  if (!In_Use(No_Cursor)) return;
  Erase_Cursor(No_Cursor);
  TCursor& c = Cursors[No_Cursor];
  c.On_Gate = No_Gate;
  Cursor_To_Point(c);
  Plot_Cursor(No_Cursor);
}

// Only X counts, as the mark stays on its curve. The point comes from the pointer's share of the
// way between the first and last columns, which fits evenly spaced points: columns 50 to 250 with
// 101 points put X = 130 on point 40.
void TRyn_Plot::Place_Cursor_At_Mouse_Depth(int32_t No_Cursor, int32_t X, int32_t Y) {
  if (!In_Use(No_Cursor)) return;
  Erase_Cursor(No_Cursor);
  TCursor& c = Cursors[No_Cursor];
  const TXY_Curve& curve = XY_Curves[c.On_Curve];
  const int32_t n = curve.Nb_Points;
  if (n <= 0) return;
  const int32_t x0 = curve.XY_Pixels[0].X;
  const int32_t xn = curve.XY_Pixels[n - 1].X;
  int32_t p = 0;
  if (X > xn)
    p = n - 1;
  else if (X > x0)  // then xn > x0
    p = os::Round<int32_t>(static_cast<double>(int64_t{X - x0} * (n - 1)) / (xn - x0));
  c.On_Gate = curve.Indice_First + p;
  Cursor_To_Point(c);
  Plot_Cursor(No_Cursor);
}

void TRyn_Plot::Remove_Cursor(int32_t N) {
  if (!In_Use(N)) return;
  // The mark is erased while Size still holds its extent; the next line frees the slot.
  Erase_Cursor(N);
  Cursors[N].Size = 0;
  --FNb_Cursors;
  // Ends a drag of this cursor, which Mouse_Move would otherwise go on handling for a free slot.
  if (FMouse_Over_Cursor == N) FMouse_Over_Cursor = 0;
  if (FNb_Cursors > 0) Bind_Buttons_To_Slots_In_Use();
}

// ---------------------------------------------------------------- mouse

void TRyn_Plot::Slide_Scale(double& Vmin, double Shift, double Range, double Min, double Max) {
  // The shift is counted from the value saved at the press, not from the last move, so rounding
  // and the limits do not add up during a drag.
  Vmin = FVmin_Saved - Shift;
  if (Vmin < Min) Vmin = Min;
  // Applied last, so the upper limit wins. With limits 0 to 100 and range 40, a wanted start of 80
  // becomes 60.
  if (Vmin + Range > Max) Vmin = Max - Range;
  Resize();
}

void TRyn_Plot::Mouse_Move(gui::Shift_State, int X, int Y) {
  TXY_Curve& r = Ref();
  // A slide returns before the hit tests, so FMouse_Over_Object keeps the scale bit from the
  // press. Mouse_Up needs that bit to end the slide, even when the pointer has left the scale.
  if (FSliding_X_Active) {
    // On an axis of 200 pixels with range 100, a move of 50 pixels to the right lowers Vmin by 25,
    // so the scale follows the pointer. The Y shift below is reversed because rows count downward.
    const double shift = FLg_Axe_X > 0 ? (X - FStart) * r.Scale_X_Range / FLg_Axe_X : 0;
    Slide_Scale(r.Vmin_X, shift, r.Scale_X_Range, r.Scale_X_Min, r.Scale_X_Max);
    return;
  }
  if (FSliding_Y_Active) {
    const double shift = FLg_Axe_Y > 0 ? (FStart - Y) * r.Scale_Y_Range / FLg_Axe_Y : 0;
    Slide_Scale(r.Vmin_Y, shift, r.Scale_Y_Range, r.Scale_Y_Min, r.Scale_Y_Max);
    return;
  }
  int32_t over = Over_Plot;
  if (FMovable_X_Scale && FYorg < Y && Y < Height()) over |= Over_X_Scale;
  if (FMovable_Y_Scale && 0 < X && X < FXorg) over |= Over_Y_Scale;
  if (FActive_Y_Arrows && FX_Arrow_Area_UP < X && X < FX_Arrow_Area_UP + Arrow_Size) {
    if (FY_Arrow_Area_Up < Y && Y < FY_Arrow_Area_Up + Arrow_Size) over |= Over_Arrow_Up;
    if (FY_Arrow_Area_Down < Y && Y < FY_Arrow_Area_Down + Arrow_Size) over |= Over_Arrow_Down;
  }
  FMouse_Over_Object = over;
  Set_Cursor(over == Over_Plot ? gui::Cursor_Shape::Arrow : gui::Cursor_Shape::Hand);
  if (FMouse_Over_Cursor != 0) {
    const int32_t gate = Cursors[FMouse_Over_Cursor].On_Gate;
    Place_Cursor_At_Mouse_Depth(FMouse_Over_Cursor, X, Y);
    if (Cursors[FMouse_Over_Cursor].On_Gate != gate) Fire(On_Cursor_Moved, this);
  }
}

void TRyn_Plot::Mouse_Down(gui::Mouse_Button Button, gui::Shift_State, int X, int Y) {
  // A double click that reset a scale swallows the next press, which would otherwise start a
  // slide.
  if (FDblClick_Executed) {
    FDblClick_Executed = false;
    return;
  }
  // The target is the one found by the last Mouse_Move. The arrows are tested first, because their
  // boxes can lie within the Y scale zone.
  const int32_t over = FMouse_Over_Object;
  if ((over & Over_Arrow_Up) && FActive_Y_Arrows) {
    Fire(On_Arrow_Up_Click, this);
  } else if ((over & Over_Arrow_Down) && FActive_Y_Arrows) {
    Fire(On_Arrow_Down_Click, this);
  } else if ((over & Over_X_Scale) && FMovable_X_Scale) {
    FSliding_X_Active = true;
    FStart = X;
    FVmin_Saved = Ref().Vmin_X;
  } else if ((over & Over_Y_Scale) && FMovable_Y_Scale) {
    FSliding_Y_Active = true;
    FStart = Y;
    FVmin_Saved = Ref().Vmin_Y;
  } else if (FNb_Cursors != 0 && Y > FYorg - FLg_Axe_Y && X < FXorg + FLg_Axe_X) {
    int32_t bound = 0;
    if (Button == gui::Mouse_Button::Left)
      bound = FmbLeft_Cursor;
    else if (Button == gui::Mouse_Button::Right)
      bound = FmbRight_Cursor;
    else
      return;
    const auto near = [](int32_t a, int32_t b) { return std::abs(a - b) < Mouse_Cursor_Marge; };
    int32_t grabbed = 0;
    for (int32_t n = 1; n <= Nb_Cursors_Max; ++n) {
      const TCursor& c = Cursors[n];
      // Where marks overlap, the highest slot is taken.
      if (In_Use(n) && c.Plotted && near(X, c.Xpixel) && near(Y, c.Ypixel)) grabbed = n;
    }
    // A press on a mark drags that mark only; elsewhere it brings the
    // button's cursor to the pointer's depth.
    if (grabbed != 0) {
      FMouse_Over_Cursor = grabbed;
    } else if (bound >= 1 && bound <= Nb_Cursors_Max && In_Use(bound) && Cursors[bound].Plotted &&
               !near(X, Cursors[bound].Xpixel)) {
      Place_Cursor_At_Mouse_Depth(bound, X, Y);
      Fire(On_Cursor_Moved, this);
    }
  }
}

void TRyn_Plot::Mouse_Up(gui::Mouse_Button, gui::Shift_State, int, int) {
  if ((FMouse_Over_Object & Over_X_Scale) && FSliding_X_Active) {
    // The flag is cleared before the event, so the handler finds the slide finished. Resize has
    // removed the curves during the slide, so this is where a client can draw them on the new
    // scale.
    FSliding_X_Active = false;
    Fire(On_X_Scale_Changed, this);
  }
  if ((FMouse_Over_Object & Over_Y_Scale) && FSliding_Y_Active) {
    FSliding_Y_Active = false;
    Fire(On_Y_Scale_Changed, this);
  }
  FMouse_Over_Cursor = 0;
}

void TRyn_Plot::Dbl_Click() {
  TXY_Curve& r = Ref();
  if ((FMouse_Over_Object & Over_X_Scale) && FMovable_X_Scale) {
    // X goes back to the start of its permitted scale, while Y is centred on zero: a range of 0.1
    // starts at -0.05. Resize runs before the event, so the handler already sees the new layout.
    r.Vmin_X = r.Scale_X_Min;
    Resize();
    Fire(On_X_Scale_DblClick, this);
    FDblClick_Executed = true;
  }
  if ((FMouse_Over_Object & Over_Y_Scale) && FMovable_Y_Scale) {
    r.Vmin_Y = -r.Range_Y / 2;
    Resize();
    Fire(On_Y_Scale_DblClick, this);
    FDblClick_Executed = true;
  }
}
