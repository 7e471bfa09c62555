/*
 * Checks a running mean, sigma, maximum and minimum fed one value at a time. Mean and Sigma cover
 * the last Length() values, while Max and Min can also remember values that have left the window.
 * Initialize, or a window of one value, makes them start afresh with the next value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "widgets/Nv_MathCompo.h"

namespace {

TEST(Nv_MathCompo, One_Value) {
  // 1e300 squared lies beyond the range of a double, so a sigma built from plain squares would not
  // come out as 0.
  for (double v : {5.5, -3.0, 0.0, 1e300}) {
    TNv_StatValue_V1 stat;
    stat.Add(v);
    EXPECT_EQ(stat.Mean(), v);
    EXPECT_EQ(stat.Sigma(), 0.0);
    EXPECT_EQ(stat.Max(), v);
    EXPECT_EQ(stat.Min(), v);
  }
}

TEST(Nv_MathCompo, Window_Statistics) {
  struct Case {
    int32_t length;
    std::vector<double> values;
    double mean, sigma, max, min;
  };
  // Sigma divides by the number of values held: {2, 4, 4, 4} has mean 3.5 and squared deviations
  // adding up to 3, so sqrt(3 / 4).
  const Case cases[] = {
      // Not yet full.
      {4, {2, 4, 4, 4}, 3.5, std::sqrt(0.75), 4, 2},
      // 10 replaces 1: the window is {10, 2, 3}, but 1 stays the minimum.
      {3, {1, 2, 3, 10}, 5, std::sqrt(38.0 / 3.0), 10, 1},
      // The ring goes round more than once: {5, 4}.
      {2, {1, 2, 3, 4, 5}, 4.5, 0.5, 5, 1},
      // A one-value window starts afresh at every value.
      {1, {7, 3}, 3, 0, 3, 3},
  };
  for (const auto& c : cases) {
    TNv_StatValue_V1 stat;
    stat.SetLength(c.length);
    for (double v : c.values) stat.Add(v);
    EXPECT_DOUBLE_EQ(stat.Mean(), c.mean) << c.length;
    EXPECT_DOUBLE_EQ(stat.Sigma(), c.sigma) << c.length;
    EXPECT_EQ(stat.Max(), c.max) << c.length;
    EXPECT_EQ(stat.Min(), c.min) << c.length;
  }
}

TEST(Nv_MathCompo, Length_Is_Kept_Between_One_And_The_Maximum) {
  struct Case {
    int32_t asked, kept;
  };
  const Case cases[] = {{15000, 10000}, {10000, 10000}, {3, 3}, {1, 1}, {0, 1}, {-5, 1}};
  EXPECT_EQ(TNv_StatValue_V1().Length(), 1000);
  for (const auto& c : cases) {
    TNv_StatValue_V1 stat;
    stat.SetLength(c.asked);
    EXPECT_EQ(stat.Length(), c.kept) << c.asked;
    // The window works at that length: the last value always counts.
    stat.Add(4);
    stat.Add(6);
    EXPECT_TRUE(std::isfinite(stat.Mean())) << c.asked;
    EXPECT_EQ(stat.Max(), 6) << c.asked;
  }
}

TEST(Nv_MathCompo, Capped_Window_Replaces_Its_Oldest_Value) {
  TNv_StatValue_V1 stat;
  stat.SetLength(15000);
  // One value more than the capped length of 10000, so 1 leaves the window, yet stays the minimum;
  // the mean is (2 + 10001) / 2 = 5001.5.
  for (int i = 1; i <= 10001; ++i) stat.Add(i);
  // The window holds 2..10001.
  EXPECT_DOUBLE_EQ(stat.Mean(), 5001.5);
  EXPECT_EQ(stat.Max(), 10001);
  EXPECT_EQ(stat.Min(), 1);
}

TEST(Nv_MathCompo, Initialize_Keeps_Max_And_Min_Until_The_Next_Add) {
  TNv_StatValue_V1 stat;
  stat.Add(1);
  stat.Add(9);
  stat.Initialize();
  EXPECT_EQ(stat.Mean(), 0.0);
  EXPECT_EQ(stat.Sigma(), 0.0);
  EXPECT_EQ(stat.Max(), 9);
  EXPECT_EQ(stat.Min(), 1);

  // The first value after Initialize replaces both 9 and 1.
  stat.Add(4);
  EXPECT_EQ(stat.Mean(), 4);
  EXPECT_EQ(stat.Max(), 4);
  EXPECT_EQ(stat.Min(), 4);
  stat.Add(2);
  EXPECT_EQ(stat.Mean(), 3);
  EXPECT_EQ(stat.Sigma(), 1);
  EXPECT_EQ(stat.Max(), 4);
  EXPECT_EQ(stat.Min(), 2);
}

}  // namespace
