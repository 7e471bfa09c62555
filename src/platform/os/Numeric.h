#pragma once
// Rounding of the system: Round is to the nearest integer with halves to even,
// Trunc toward zero. Both saturate instead of being undefined: a NaN gives 0,
// an infinity or an out-of-range value the nearest bound of the target type,
// and each such case writes an error-log line.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/os/Diagnostics.h"

namespace os {

namespace detail {
template <typename T>
T Saturate(double r, double x, const char* what) {
  constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
  // The largest double strictly below max+1 (max+1 is a power of two).
  constexpr double hi_excl = static_cast<double>(std::numeric_limits<T>::max() / 2 + 1) * 2.0;
  if (std::isnan(r)) {
    Report_Error(Err_Numeric_Saturated, std::string(what) + " of NaN");
    return T{0};
  }
  if (r < lo) {
    Report_Error(Err_Numeric_Saturated, std::string(what) + " of " + std::to_string(x) + " below range");
    return std::numeric_limits<T>::min();
  }
  if (r >= hi_excl) {
    Report_Error(Err_Numeric_Saturated, std::string(what) + " of " + std::to_string(x) + " above range");
    return std::numeric_limits<T>::max();
  }
  return static_cast<T>(r);
}
}  // namespace detail

// std::nearbyint in the default rounding mode (to nearest, halves to even),
// without its library call in per-gate loops. Below 2^52 in magnitude, adding
// and subtracting 2^52 leaves the nearest integer; the sign is put back so
// that -0.4 gives -0, as nearbyint does. Larger magnitudes are integers
// already and, like infinities and NaN, come back unchanged.
inline double Round_Half_Even(double x) {
  static_assert(FLT_EVAL_METHOD == 0, "the 2^52 trick needs doubles evaluated as doubles");
  constexpr double two_52 = 4503599627370496.0;
  const double a = std::fabs(x);
  if (!(a < two_52)) return x;
  return std::copysign((a + two_52) - two_52, x);
}

template <typename T = std::int64_t>
T Round(double x) {
  static_assert(std::numeric_limits<T>::is_integer);
  return detail::Saturate<T>(Round_Half_Even(x), x, "Round");
}

template <typename T = std::int64_t>
T Trunc(double x) {
  static_assert(std::numeric_limits<T>::is_integer);
  return detail::Saturate<T>(std::trunc(x), x, "Trunc");
}

}  // namespace os
