/*
 * Pins down the conversions from double to whole numbers: halves go to the even neighbour,
 * truncation goes toward zero, and NaN or out-of-range input gets a defined result. The integer
 * forms are checked against tables, the form that returns a double against std::nearbyint.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/os/Numeric.h"

namespace {

struct Round_Case {
  double x;
  int64_t round;
  int64_t trunc;
};

TEST(Numeric, Round_Halves_To_Even_And_Trunc_Toward_Zero) {
  // 1e15 + 0.5 is held exactly by a double, so it is a true half and goes down to the even 1e15.
  const Round_Case cases[] = {
      {0.5, 0, 0}, {1.5, 2, 1}, {2.5, 2, 2}, {-0.5, 0, 0}, {-1.5, -2, -1},
      {-2.5, -2, -2}, {2.4999, 2, 2}, {2.5001, 3, 2}, {-3.7, -4, -3}, {1e15 + 0.5, 1000000000000000, 1000000000000000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(os::Round(c.x), c.round) << c.x;
    EXPECT_EQ(os::Trunc(c.x), c.trunc) << c.x;
  }
}

// The library-free rounding must give exactly what std::nearbyint gives in the
// default rounding mode, sign of zero included, on both sides of 2^52.
TEST(Numeric, Round_Half_Even_Matches_Nearbyint) {
  const double inf = std::numeric_limits<double>::infinity();
  // From 2^52 on, doubles have no fractional part; two_52 - 0.5 is the last value below it that
  // still needs rounding.
  const double two_52 = 4503599627370496.0;
  const double cases[] = {
      0.0, -0.0, 0.4, -0.4, 0.5, -0.5, 1.5, -1.5, 2.5, -2.5, 3.5, -3.5,
      0.49999999999999994, -0.49999999999999994, 2.4999999999999996, 1e-300, -1e-300,
      32767.5, -32768.5, 1e15 + 0.5, -(1e15 + 0.5),
      two_52 - 0.5, -(two_52 - 0.5), two_52 - 1.5, two_52, -two_52, two_52 + 1, two_52 * 2 + 2, 1e300, -1e300,
      std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max(), inf, -inf,
  };
  for (const double x : cases) {
    const double r = os::Round_Half_Even(x);
    EXPECT_EQ(r, std::nearbyint(x)) << x;
    // 0.0 and -0.0 compare equal, so the sign needs its own check: -0.4 must give -0.0.
    EXPECT_EQ(std::signbit(r), std::signbit(x)) << x;
  }
  // NaN is unequal to itself and so can't go through the table's comparison.
  EXPECT_TRUE(std::isnan(os::Round_Half_Even(std::nan(""))));
}

// A plain cast of an out-of-range double is undefined in C++. These conversions clamp to the
// type's limits and turn NaN into 0; 255.6 rounds to 256 and is clamped to 255.
TEST(Numeric, Saturates_Instead_Of_Undefined) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(os::Round<int32_t>(std::nan("")), 0);
  EXPECT_EQ(os::Round<int32_t>(inf), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(os::Round<int32_t>(-inf), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(os::Round<int32_t>(3e9), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(os::Trunc<int16_t>(-40000.2), std::numeric_limits<int16_t>::min());
  EXPECT_EQ(os::Round<uint8_t>(-1.0), 0);
  EXPECT_EQ(os::Round<uint8_t>(255.4), 255);
  EXPECT_EQ(os::Round<uint8_t>(255.6), 255);
  EXPECT_EQ(os::Round<int64_t>(1e19), std::numeric_limits<int64_t>::max());
  // The largest in-range value is kept.
  EXPECT_EQ(os::Trunc<int32_t>(2147483647.9), 2147483647);
}

}  // namespace
