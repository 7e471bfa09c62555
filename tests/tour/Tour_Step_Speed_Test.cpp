// The stepped replay's period in chapter 100: Factor times the recorded
// pace in tour units, taken in 64 bits so that a slow recording at the slow
// tour unit does not wrap to a negative period (which would step backwards).
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/Quor_Data_Tour.h"
#include "tour/Demo_Next_3.h"

namespace {

TEST(Tour_Step_Speed, The_Period_Is_Taken_In_64_Bits) {
  const struct {
    int32_t Pace_us, Factor, Unit;
    int32_t Expected_ms;
  } Cases[] = {
      {50000, 8, Cst_Demo_Time_Slow, 50000 * 8 * Cst_Demo_Time_Slow / 1000000 + 1},
      {50000, 2, Cst_Demo_Time_Fast, 1},
      // 268,436 us x 8 x 1000 passes 2^31: the 32-bit product wrapped.
      {268436, 8, 1000, 2148},
      // The slowest pace a recording can set (20 s).
      {20000000, 8, 1000, 160001},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Pace_us);
    EXPECT_EQ(Demo_Next_3::Step_Speed_ms(c.Pace_us, c.Factor, c.Unit), c.Expected_ms);
  }
}

}  // namespace
