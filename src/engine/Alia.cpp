#include "engine/Alia.h"

#include <algorithm>
#include <cmath>

#include "engine/Bit_Words.h"
#include "engine/Filters.h"
#include "engine/Quor_Data.h"
#include "platform/os/Numeric.h"

namespace Alia {

namespace {

bool Valid_Curve(int32_t k) { return k >= 1 && k <= Nb_Quor_Curves; }

// Gates of a profile, kept to the curve's values.
int32_t Gates() { return std::clamp(Q.Nb_Gates, 0, Nb_Curve_Values); }

void Mark_New_Values(int32_t k) {
  Q.Quor_Curves[k].Status = Bit_Words::Set_Bit(Q.Quor_Curves[k].Status, Curve_New_Values_Bit);
}

}  // namespace

double Span(double Factor) { return static_cast<double>(os::Round<int64_t>(Factor * 25600)) / 100; }

void Aliasing_Jump_Correction(int32_t a, int32_t b, double Factor) {
  if (!Valid_Curve(a) || !Valid_Curve(b)) return;
  const double S = Span(Factor);
  const double T = Bit_Words::Alia_Hysteresis(Q.Aliasing_Ctrl_2) * S / 100;
  const int32_t N = Gates();
  auto& m = Q.Quor_Curves[a].Y;
  auto& y = Q.Quor_Curves[b].Y;
  for (int32_t i = 1; i <= N; ++i) y[i] = m[i];
  Mark_New_Values(b);
  if (N == 0) return;
  const int32_t g0 = std::clamp(Bit_Words::Alia_Start_Gate(Q.Aliasing_Ctrl_2), 1, N);
  auto step = [&](double& off, double d) {
    if (std::fabs(d) > T) off += d > 0 ? -S : S;
  };
  double off = 0;
  for (int32_t n = g0; n >= 2; --n) {  // toward the probe
    step(off, y[n - 1] + off - y[n]);
    y[n - 1] += off;
  }
  off = 0;
  for (int32_t n = g0; n <= N - 1; ++n) {  // away from the probe
    step(off, y[n + 1] + off - y[n]);
    y[n + 1] += off;
  }
}

void Correct_Aliasing_Multi_Prf(int32_t a, double Factor) {
  if (!Valid_Curve(a) || !Valid_Curve(a + 2)) return;
  const double S = Span(Factor);
  const int32_t N = Gates();
  const auto& m = Q.Quor_Curves[a].Y;
  const auto& r = Q.Quor_Curves[a + 2].Y;
  TQuor_Curves& c = Q.Quor_Curves[a + 1];
  // Whole spans, rounded halves to even (the default rounding mode).
  if (S > 0)
    for (int32_t i = 1; i <= N; ++i) c.Y[i] = m[i] + S * os::Round_Half_Even((r[i] - m[i]) / S);
  else
    for (int32_t i = 1; i <= N; ++i) c.Y[i] = m[i];
  Mark_New_Values(a + 1);
  if (Bit_Words::Test_Bit(c.Status, Curve_Space_Median_Bit))
    Filters::Space_Median_Filter(std::span<double>(c.Y.data(), Nb_Curve_Values),
                                 static_cast<int32_t>(Bit_Words::Get_Field(c.Status, Curve_Space_Median_Window_Bit,
                                                                           Curve_Space_Median_Window_Width)));
}

int32_t Set_Velocity_Record_Factor(int32_t k) {
  if (!Valid_Curve(k)) return 10;
  const int32_t N = Gates();
  const auto& y = Q.Quor_Curves[k].Y;
  // Whole mm/s once any gate passes 1000 in magnitude. A NaN first gate
  // keeps the tenths (the largest magnitude starts from it); a NaN
  // elsewhere never counts.
  if (N < 1 || std::isnan(y[1])) return 10;
  bool above = false;  // an OR over the gates, which vectorises
  for (int32_t i = 1; i <= N; ++i) above |= std::fabs(y[i]) > 1000;
  return above ? 1 : 10;
}

}  // namespace Alia
