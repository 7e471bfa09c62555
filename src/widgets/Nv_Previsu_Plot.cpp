/*
 * Curves are converted to client pixels once, when they are plotted, and every later repaint
 * redraws those stored pixels. Plot erases the slot's old polyline, scales the new points by the
 * slot's limits and the frame that Resize computed, then draws them at once. A size change
 * therefore needs Resize first and then a new Plot for the curves to fit the frame.
 */
#include "widgets/Nv_Previsu_Plot.h"

#include <algorithm>
#include <cmath>

#include "platform/os/Numeric.h"

namespace Nv_Previsu_Plot {

namespace {
constexpr double Max_Pixel_Offset = 32767;

// Pixels from the frame's origin along an axis of Length pixels for a value
// between Vmin and Vmax. Equal or unusable limits give the middle of the axis.
int32_t Axis_Pixels(double Value, double Vmin, double Vmax, int32_t Length) {
  const double Range = Vmax - Vmin;
  if (Range == 0 || !std::isfinite(Range)) return Length / 2;
  // Value 25 between 0 and 100 on 200 pixels gives 200 * 25 / 100 = 50. Limits in descending order
  // make Range negative and simply reverse the axis.
  return Pixel_Offset(Length * (Value - Vmin) / Range);
}
}  // namespace

int32_t Pixel_Offset(double Pixels) {
  // NaN is tested first because it would pass through the clamp, and the clamp precedes the
  // rounding so that the result fits an int32_t.
  if (std::isnan(Pixels)) return 0;
  return os::Round<int32_t>(std::clamp(Pixels, -Max_Pixel_Offset, Max_Pixel_Offset));
}

}  // namespace Nv_Previsu_Plot

using namespace Nv_Previsu_Plot;

TPrevisu_Plot::TPrevisu_Plot(gui::Control* Owner) : gui::Custom_Control(Owner) {
  Set_Bounds(1, 1, 75, 35);
  FLine.reserve(Nb_Points_Max);
  Resize();
}

void TPrevisu_Plot::Resize() {
  FXorg = Marge;
  // A control 75 by 35 gives a bottom row of 33, a width of 71 and a height of 31.
  FYorg = Height() - Marge;
  FLg_Axe_X = Width() - 2 * Marge;
  FLg_Axe_Y = Height() - 2 * Marge;
  Invalidate();
}

void TPrevisu_Plot::Clean() {
  for (TXY_Curve& Curve : XY_Curves) Curve.Nb_Points = 0;
  Invalidate();
}

void TPrevisu_Plot::Plot(std::span<const double> X, std::span<const double> Y, int32_t Nbpts, int32_t No_Curve,
                         int32_t Curve_Color) {
  TXY_Curve& Curve = XY_Curves[No_Curve];
  // The erase redraws the stored pixels, so it must come before they and the count are
  // overwritten.
  if (Curve.Nb_Points > 0) Erase_Curve(No_Curve);
  const auto Available = static_cast<int32_t>(std::min<std::size_t>({X.size(), Y.size(), Nb_Points_Max}));
  Curve.Color = Curve_Color;
  // A negative Nbpts gives 0, which leaves the slot empty and draws nothing.
  Curve.Nb_Points = std::clamp(Nbpts, 0, Available);
  for (int32_t i = 0; i < Curve.Nb_Points; ++i) {
    const auto k = static_cast<std::size_t>(i);
    Curve.XY_Pixels[i] = {FXorg + Axis_Pixels(X[k], Curve.Vmin_X, Curve.Vmax_X, FLg_Axe_X),
                          FYorg - Axis_Pixels(Y[k], Curve.Vmin_Y, Curve.Vmax_Y, FLg_Axe_Y)};
  }
  Plot_Curve(No_Curve);
}

void TPrevisu_Plot::Draw_Polyline(const TXY_Curve& Curve, gui::TColor Color) {
  Canvas().Pen = gui::Pen{Color};
  FLine.assign(Curve.XY_Pixels.data(), Curve.XY_Pixels.data() + Curve.Nb_Points);
  Canvas().Polyline(FLine);
}

void TPrevisu_Plot::Plot_Curve(int32_t No_Curve) {
  const TXY_Curve& Curve = XY_Curves[No_Curve];
  if (Curve.Nb_Points > 0) Draw_Polyline(Curve, Curve.Color);
}

void TPrevisu_Plot::Erase_Curve(int32_t No_Curve) { Draw_Polyline(XY_Curves[No_Curve], FColor_Ground); }

void TPrevisu_Plot::Paint() {
  gui::Canvas& C = Canvas();
  C.Brush = gui::Brush{FColor_Ground};
  C.Fill_Rect(Client_Rect());
  C.Pen = gui::Pen{FColor_Cadre};
  C.Polyline({{FXorg, FYorg},
              {FXorg, FYorg - FLg_Axe_Y},
              {FXorg + FLg_Axe_X, FYorg - FLg_Axe_Y},
              {FXorg + FLg_Axe_X, FYorg},
              {FXorg, FYorg}});
  for (int32_t n = 1; n <= Nb_Curves_Max; ++n) Plot_Curve(n);
}
