// The field's display: the plots of each Usf_Mode, the -6 dB arrows and
// the profile loop's field step.
#include <algorithm>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/Filters.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Uti.h"
#include "mainwindow/Ryn_Init_Graph.h"
#include "mainwindow/Ryn_Init_Graph_Internal.h"
#include "mainwindow/Us_Field.h"
#include "mainwindow/Us_Field_Plot.h"
#include "widgets/Nv_Format.h"
#include "widgets/Ryn_Plot.h"

namespace Us_Field {

// Plots sit side by side: any number but 1 gets the right half. With Left 10 and Width 1000, plot
// 1 starts at 10 and plot 2 at 510, both 480 wide, which leaves 20 between them and 20 at the
// right edge. A width below 40 yields zero or less here; Place raises that to 1.
TPlot_Rect Plot_Rect(const Ryn_Init_Graph::TPlot_Area& A, int32_t Plot_No) {
  const TPlot_Rect r1{A.Left, A.Top, A.Width / 2 - 20, A.Height - 20};
  if (Plot_No == 1) return r1;
  return {r1.Left + r1.Width + 20, r1.Top, r1.Width, r1.Height};
}

namespace {

std::span<const double> All(const std::vector<double>& v) { return {v.data(), v.size()}; }

TRyn_Plot* Plot(int32_t n) { return Q.Profil_Plot[n]; }

void Place(TRyn_Plot* p, int32_t Plot_No) {
  const TPlot_Rect r = Plot_Rect(Ryn_Init_Graph::Plot_Area(), Plot_No);
  p->Set_Bounds(r.Left, r.Top, std::max(r.Width, 1), std::max(r.Height, 1));
}

void Fixed(TRyn_Plot* p) {
  p->SetMovable_X_Scale(false);
  p->SetMovable_Y_Scale(false);
}

// Curve n drawn as plot curve No of plot Plot_No over X (Count values).
void Attach(int32_t n, int32_t Plot_No, std::span<const double> X, int32_t Count, int32_t No, int32_t Color) {
  // A missing plot leaves the curve record untouched too, so record and plot are bound together or
  // not at all.
  TRyn_Plot* p = Plot(Plot_No);
  if (p == nullptr) return;
  // Count never exceeds the positions X really holds, since the plot is handed both.
  Count = std::clamp<int32_t>(Count, 0, static_cast<int32_t>(X.size()));
  // A number outside 1 to Nb_Quor_Curves draws a plot curve without a Quor_Curves record or filter
  // set-up; the mirrored half widths use 0 for this.
  if (n >= 1 && n <= Nb_Quor_Curves) {
    TQuor_Curves& c = Q.Quor_Curves[n];
    c.Nb_Values = Count;
    c.Ryn_Plot = p;
    c.No_Curve_Ryn_Plot = No;
    c.Color = Color;
    c.Status |= 3;
    Filters::Init_Filters(n);
  }
  p->Plot_Initialize(X, Count, No, Color);
}

// Plot 1 with the live echo profile (modes 0 and 1).
void Echo_Profile(bool X_Legend) {
  TRyn_Plot* p = Plot(1);
  Place(p, 1);
  p->SetNb_Tics_X(4);
  p->SetNb_Tics_Y(8);
  p->Set_Visible(true);
  TRyn_Plot::TXY_Curve& r = Ryn_Init_Graph::Ref(p);
  p->SetMovable_X_Scale(false);
  const int32_t g = Ryn_Init_Graph::Gate_Count();
  r.Vmin_X = Q.Depths[1];
  // With a single gate the span would be 0, so a range of 1.0 stands in to keep the X scale usable
  // as a divisor.
  r.Range_X = g > 1 ? Q.Depths[g] - Q.Depths[1] : 1.0;
  r.Legende_Y = "Echo amplitude";
  if (X_Legend) r.Legende_X = "Depth mm";
  Ryn_Init_Graph::Ryn_Plot_Module_Y_Scale_Init(p);
  p->Resize();
  Attach(1, 1, {Q.Depths.data(), Q.Depths.size()}, g, 1, Q.Color_Channel[1]);
}

}  // namespace

// Draws straight onto the plot's canvas from the crossings left in the state, so
// Usf_Compute_Width_6dB has to run first. An unknown width (0) draws nothing.
void Usf_Show_Width_6dB() {
  const TState& s = S();
  TRyn_Plot* p = Plot(1);
  if (s.Width_6dB <= 0 || p == nullptr) return;
  const TRyn_Plot::TXY_Curve& r = p->XY_Curves[p->Ref_Curve()];
  if (!(r.Range_X != 0)) return;
  // Millimetres to canvas column: with Vmin_X -5, Range_X 10 and an axis of 400 pixels, x = -2
  // lands 120 pixels right of the origin. The zero range was rejected above because it divides
  // here.
  const auto col = [&](double x) { return p->Xorg() + Uti::Round<int32_t>((x - r.Vmin_X) * p->Lg_Axe_X() / r.Range_X); };
  const int32_t xn = col(s.Depth_6dB_N);
  const int32_t xp = col(s.Depth_6dB_P);
  // Half the axis height is the -6 dB level only because Ini_Plot_Usf scales Y from 0 to 1 for
  // normalised amplitudes; another Y range would put the arrows at the wrong level.
  const int32_t y = p->Yorg() - Uti::Round<int32_t>(0.5 * p->Lg_Axe_Y());
  gui::Canvas& c = p->Canvas();
  c.Pen = gui::Pen{};
  c.Pen.Color = 0xFF0000;
  c.Move_To(xn, y);
  // Each head is a closed triangle with its tip on the crossing, and the shaft runs between the
  // two bases, 10 pixels in from either tip.
  c.Line_To(xn + 10, y - 5);
  c.Line_To(xn + 10, y + 5);
  c.Line_To(xn, y);
  c.Move_To(xn + 10, y);
  c.Line_To(xp - 10, y);
  c.Move_To(xp - 10, y + 5);
  c.Line_To(xp, y);
  c.Line_To(xp - 10, y - 5);
  c.Line_To(xp - 10, y + 5);
  // Width_6dB counts hundredths of a millimetre: 1234 becomes 12.34 and is shown with one decimal.
  const std::string text = Nv_Format::Float_To_Str(s.Width_6dB * 0.01, Nv_Format::TFloat_Format::ffFixed, 7, 1);
  c.Font = p->Font_Value();
  c.Font.Color = 0xFF0000;
  const int32_t h = c.Font.Height;
  // The font height keeps its sign here: -12 starts the text 18 pixels above the arrow line, +12
  // starts it 18 below.
  c.Text_Out((xn + xp) / 2 - c.Text_Width(text) / 2, y + (3 * h) / 2, text);
}

// Judges by Xpos as the last compute step left it, so in modes 3 and 4 Ini_Plot_Usf must have run
// for the current mode before the answer means anything.
std::string Empty_Display_Note() {
  const TState& s = S();
  if (Q.Usf_Mode != 3 && Q.Usf_Mode != 4) return "";
  if (s.Nb_Coupes <= 2) return "At least 3 slices are needed";
  // Half widths in the divergence display (0 unknown), attenuations below
  // the strongest slice in the attenuation display.
  const int32_t n = std::min<int32_t>(s.Nb_Coupes, static_cast<int32_t>(s.Xpos.size()));
  // One positive value is enough to draw; unknown widths and the strongest slice itself count as
  // 0.
  for (int32_t i = 0; i < n; ++i)
    if (s.Xpos[static_cast<size_t>(i)] > 0) return "";
  return Q.Usf_Mode == 3 ? "No slice falls to -6 dB within its width" : "All slices have the same maximum";
}

namespace {

// The note in the middle of the plot's axis box.
void Show_Note(TRyn_Plot* p, const std::string& Note) {
  gui::Canvas& cv = p->Canvas();
  cv.Font = p->Font_Value();
  // A solid brush in the ground colour fills behind the letters, so repeated passes replace the
  // note instead of piling up on it.
  cv.Brush.Color = p->Color_Ground();
  cv.Brush.Style = gui::Brush_Style::Solid;
  const int32_t h = std::abs(cv.Font.Height);
  // Drawn on every pass, as the rest of the field's drawing: a repaint of
  // the plot clears it only until the next pass.
  cv.Text_Out(p->Xorg() + p->Lg_Axe_X() / 2 - cv.Text_Width(Note) / 2, p->Yorg() - p->Lg_Axe_Y() / 2 - h / 2, Note);
}

}  // namespace

// One pass of the display for the current mode. It relies on the curves Ini_Plot_Usf attached, and
// in mode 1 it also feeds the measurement by keeping the pending point's amplitude up to date.
void Show_Us_Field() {
  TState& s = S();
  TRyn_Plot* p1 = Plot(1);
  if (p1 != nullptr) {
    if (const std::string Note = Empty_Display_Note(); !Note.empty()) {
      Show_Note(p1, Note);
      return;
    }
  }
  switch (Q.Usf_Mode) {
    case 0:
    case 1: {
      const TQuor_Curves& c = Q.Quor_Curves[1];
      if (p1 != nullptr && c.Ryn_Plot != nullptr)
        c.Ryn_Plot->Update_Curve_And_Cursor({c.Y.data(), c.Y.size()}, c.No_Curve_Ryn_Plot);
      const int32_t n = std::clamp<int32_t>(c.Nb_Values, 0, static_cast<int32_t>(c.Y.size()));
      // Starting from 0 means an empty or wholly negative echo curve gives an amplitude of 0.
      double m = 0;
      for (int32_t i = 0; i < n; ++i) m = std::max(m, c.Y.data()[i]);
      // The slot at Cnt_Points is overwritten on every pass until the count moves on, so it holds
      // the latest maximum: 200 curve units at 2.5 microvolts each store 500. Once the slice is
      // full nothing is written, which protects the last point.
      if (Q.Usf_Mode == 1 && s.Cnt_Points < s.Slice_Nb_Couplets && s.Cnt_Points < Max_Points)
        s.Amp[static_cast<size_t>(s.Cnt_Points)] = m * s.Cst_AD_uv;
      break;
    }
    case 2:
      if (p1 == nullptr || Slice_Depths().empty()) break;
      if (s.Slice_Nb_Couplets > 2) p1->Update_Curve_And_Cursor(All(s.Amp_Norm), 1);
      // Computed before drawing, because the arrows read the width and crossings from the state.
      Usf_Compute_Width_6dB();
      Usf_Show_Width_6dB();
      break;
    case 3:
      if (p1 == nullptr || s.Nb_Coupes <= 2) break;
      // Both curves share the depths as Y; their X differ, Xpos for one and Xpos_Inv for the
      // other, which gives the two edges of the beam.
      p1->Update_Curve_And_Cursor(All(s.Ypos), 1);
      p1->Update_Curve_And_Cursor(All(s.Ypos), 2);
      {
        gui::Canvas& cv = p1->Canvas();
        cv.Font = p1->Font_Value();
        const int32_t h = std::abs(cv.Font.Height);
        const int32_t top = p1->Yorg() - p1->Lg_Axe_Y();
        const int32_t mid = p1->Xorg() + p1->Lg_Axe_X() / 2;
        const std::string t1 = "Half angle (-6dB)";
        const std::string t2 = s.Div_Demi_Angle + "\u00BA";
        // Above the axis box when the plot leaves room there, else just
        // inside its top.
        const int32_t row = top - 5 * h >= 0 ? top - 5 * h : top + h / 2;
        cv.Text_Out(mid - cv.Text_Width(t1) / 2, row, t1);
        cv.Text_Out(mid - cv.Text_Width(t2) / 2, row + 2 * h, t2);
      }
      break;
    case 4:
      if (p1 == nullptr || s.Nb_Coupes <= 2) break;
      p1->Update_Curve_And_Cursor(All(s.Ypos), 1);
      break;
    default: break;
  }
}

}  // namespace Us_Field

namespace Ryn_Init_Graph {

// Prepares both plots for the current mode and does nothing unless both exist. Run it again after
// a mode change: the meaning of Xpos, the scales and the attached curves all depend on the mode.
void Ini_Plot_Usf() {
  using namespace Us_Field;
  TState& s = S();
  TRyn_Plot* p1 = Q.Profil_Plot[1];
  TRyn_Plot* p2 = Q.Profil_Plot[2];
  if (p1 == nullptr || p2 == nullptr) return;
  const int32_t n = std::clamp(s.Slice_Nb_Couplets, 1, Max_Points);
  // A view, not a copy: modes 3 and 4 refill Xpos further down and X then shows the new values,
  // provided the vector is never resized.
  const std::span<const double> X = All(s.Xpos);
  switch (Q.Usf_Mode) {
    case 0:
      Echo_Profile(true);
      p2->Set_Visible(false);
      break;
    case 1: {
      Echo_Profile(false);
      Place(p2, 2);
      p2->SetNb_Tics_X(4);
      p2->SetNb_Tics_Y(8);
      p2->Set_Visible(true);
      p2->SetRef_Curve(1);
      TRyn_Plot::TXY_Curve& r = p2->XY_Curves[1];
      r.Legende_X = "";
      r.Legende_Y = "";
      Fixed(p2);
      p2->SetActive_Y_Arrows(false);
      r.Vmin_Y = 0;
      r.Range_Y = 1;
      r.Vmin_X = s.Xpos[0];
      r.Range_X = n > 1 ? s.Xpos[static_cast<size_t>(n - 1)] - s.Xpos[0] : 1.0;
      // Positions that do not increase would give a range of zero or less; a window 1 mm wide
      // centred on the first position replaces it.
      if (!(r.Range_X > 0)) {
        r.Vmin_X = s.Xpos[0] - 0.5;
        r.Range_X = 1.0;
      }
      p2->Resize();
      Attach(2, 2, X.first(Max_Points - 1), n, 1, Q.Color_Channel[2]);
      // Has to follow Attach, which sets the curve up for all n positions; the curve then starts
      // with no points.
      p2->XY_Curves[1].Nb_Points = 0;
      break;
    }
    case 2: {
      Place(p1, 1);
      if (Slice_Depths().empty()) {
        p1->Set_Visible(false);
      } else {
        p1->Set_Visible(true);
        TRyn_Plot::TXY_Curve& r = Ref(p1);
        Fixed(p1);
        p1->SetActive_Y_Arrows(false);
        r.Legende_X = "Width(-6dB) mm";
        r.Vmin_X = s.Xpos[0];
        r.Range_X = n > 1 ? s.Xpos[static_cast<size_t>(n - 1)] - s.Xpos[0] : 1.0;
        if (!(r.Range_X > 0)) {
          r.Vmin_X = s.Xpos[0] - 0.5;
          r.Range_X = 1.0;
        }
        r.Legende_Y = "";
        r.Vmin_Y = 0;
        r.Range_Y = 1;
        p1->Resize();
        Attach(1, 1, X, n, 1, Q.Color_Channel[1]);
      }
      p2->Set_Visible(false);
      break;
    }
    case 3:
    case 4: {
      Place(p1, 1);
      Fixed(p1);
      p1->SetActive_X_Arrows(false);
      p1->SetActive_Y_Arrows(false);
      TRyn_Plot::TXY_Curve& r = Ref(p1);
      r.Legende_Y = "Depth [mm]";
      p1->Set_Visible(true);
      if (Q.Usf_Mode == 3) {
        // Must come before the Attach calls, which use the half widths, their negated copies and
        // the slice count.
        Usf_Compute_Div();
        r.Legende_X = "Width(-6dB) [mm]";
        p1->Resize();
        Attach(1, 1, X, s.Nb_Coupes, 1, Q.Color_Channel[1]);
        Attach(0, 1, All(s.Xpos_Inv), s.Nb_Coupes, 2, Q.Color_Channel[1]);
      } else {
        Usf_Compute_Attenuation();
        r.Legende_X = "Attenuation [dB]";
        p1->Resize();
        Attach(1, 1, X, s.Nb_Coupes, 1, Q.Color_Channel[1]);
      }
      p2->Set_Visible(false);
      break;
    }
    default: break;
  }
}

}  // namespace Ryn_Init_Graph
