// Time filters (moving average, running median), the median selection, the
// spatial median, the filter slots of the curves and the extraction limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/Bit_Words.h"
#include "engine/Main_Window_Services.h"
#include "engine/Filters.h"
#include "engine/Services.h"
#include "engine/Quor_Data.h"
#include "platform/gui/Form.h"
#include "support/gui/Gui_Test_Support.h"
#include "widgets/Ryn_Plot.h"

namespace {

using Bit_Words::Get_Field;
using Bit_Words::Test_Bit;

// The filters keep their settings in the global Q and their history in numbered slots, so state
// would carry over from one test to the next. A test sets the fields of Q it depends on,
// initialises a slot or a curve, then feeds profiles in time order, because each output depends on
// what the slot has already been given.
class Filters_Test : public ::testing::Test {
 protected:
  // Clears the curve data, the filter slots and the service callbacks, then sets one gate, which
  // is what Feed and the single-value cases rely on. Tests with more gates must set Nb_Gates
  // themselves, before they compute.
  void SetUp() override {
    Reset_Quor_Data();
    Filters::Remove_MA_MED_Filters();
    Reset_All_Services();
    Q.Nb_Gates = 1;
  }
  // Feeds one gate's value per profile through a slot; the outputs.
  static std::vector<double> Feed(bool Median, int32_t Slot, const std::vector<double>& In) {
    std::vector<double> out;
    for (double v : In) {
      // The buffer has the full Filter_Values size even for one gate. The compute calls work in
      // place, so values[0] is the input before the call and the filtered result after it. A fresh
      // buffer per profile keeps the previous output from being fed back in.
      std::vector<double> values(Filters::Filter_Values, 0.0);
      values[0] = v;
      if (Median)
        Filters::MED_Filter_Compute(values, Slot);
      else
        Filters::MA_Filter_Compute(values, Slot);
      out.push_back(values[0]);
    }
    return out;
  }
  // Status packs the filter kind, the slot number and single flags into one word, so the tests
  // read the kind through its bit field rather than comparing the whole word.
  static int32_t Kind(int32_t n) {
    return static_cast<int32_t>(Get_Field(Q.Quor_Curves[n].Status, Curve_Filter_Kind_Bit, Curve_Filter_Kind_Width));
  }
  static int32_t Slot(int32_t n) {
    return static_cast<int32_t>(Get_Field(Q.Quor_Curves[n].Status, Curve_Filter_Slot_Bit, Curve_Filter_Slot_Width));
  }
};

// While the window fills, the sum is divided by the profiles seen so far: 3, 6, 9, 12 with length
// 3 gives 3/1, 9/2, 18/3 and then 27/3. With zero rejection a zero adds nothing to the divisor
// either, so 4, 0, 8 gives 4/1, 4/1 and 12/2.
TEST_F(Filters_Test, MovingAverageWithAndWithoutZeroRejection) {
  struct Case {
    bool zero_reject;
    int32_t length;
    std::vector<double> in, out;
  };
  const std::vector<Case> cases{
      {false, 3, {3, 6, 9, 12}, {3, 4.5, 6, 9}},
      {false, 1, {3, -6}, {3, -6}},
      {true, 3, {4, 0, 8}, {4, 4, 6}},
      {true, 2, {0, 0}, {0, 0}},  // a window of zeros gives 0
      // Full window: a rejected zero leaving, another arriving, the last value leaving.
      {true, 2, {4, 0, 8, 0, 0, 6}, {4, 4, 8, 8, 0, 6}},
      {false, 0, {5, 7}, {5, 7}},  // no window: unchanged
  };
  // All cases reuse slot 1, so the initialisation must also discard the history of the case
  // before. The expected values are exactly representable, which allows a comparison without
  // tolerance.
  for (const Case& c : cases) {
    Q.Zero_Rejected = c.zero_reject;
    Filters::MA_Filter_Initialize(1, 1, c.length);
    EXPECT_EQ(Feed(false, 1, c.in), c.out) << c.zero_reject << " " << c.length;
  }
}

// The moving average against the running sums taken one step at a time,
// bit for bit (values that round, zeros of both signs, zero rejection on and
// off, windows filling and full, several lengths and gate counts).
TEST_F(Filters_Test, MovingAverageMatchesTheStepwiseSumsBitForBit) {
  std::mt19937 rng(777);
  // Both zeros compare equal to 0 and are therefore rejected alike, but their bit patterns differ,
  // which the comparison below can see.
  const double zeros[] = {0.0, -0.0};
  for (int32_t length : {1, 2, 3, 8, 13, 100}) {
    for (bool zero_reject : {false, true}) {
      const int32_t gates = static_cast<int32_t>(rng() % 40) + 1;
      Q.Nb_Gates = gates;
      Q.Zero_Rejected = zero_reject;
      Filters::MA_Filter_Initialize(5, gates, length);
      // Reference model: for each gate a ring of the last values, their running sum and the number
      // of values that count in the average.
      std::vector<std::vector<double>> ring(static_cast<size_t>(gates), std::vector<double>(length, 0.0));
      std::vector<double> sum(static_cast<size_t>(gates), 0.0);
      std::vector<int32_t> count(static_cast<size_t>(gates), 0);
      // The first length profiles fill the window and the rest run with it full, so each ring
      // position is overwritten at least twice.
      for (int32_t p = 0; p < 3 * length + 5; ++p) {
        // Once the window is full, slot points at the oldest value, which is read as o before v
        // replaces it.
        const bool full = p >= length;
        const size_t slot = static_cast<size_t>(p % length);
        std::vector<double> values(Filters::Filter_Values, 0.0);
        for (int32_t i = 0; i < gates; ++i)
          values[static_cast<size_t>(i)] =
              rng() % 3 == 0 ? zeros[rng() % 2] : std::uniform_real_distribution<double>(-1e3, 1e3)(rng);
        // The inputs are copied because the filter overwrites values with its results.
        const std::vector<double> in = values;
        Filters::MA_Filter_Compute(values, 5);
        for (size_t i = 0; i < static_cast<size_t>(gates); ++i) {
          const double v = in[i], o = ring[i][slot];
          const bool reject = zero_reject && v == 0;
          if (full) {
            // With a full window one value leaves and one arrives, so the count normally stays the
            // same. A leaving zero had never been counted, hence the increment; a rejected arrival
            // takes one off. Zero out and 5 in gives +1, 5 out and zero in gives -1, zero for zero
            // gives no change.
            if (zero_reject && o == 0) ++count[i];
            // The old value is subtracted before the new one is added. Floating-point sums round
            // differently in another order, so swapping the two steps would break the bitwise
            // match.
            sum[i] -= o;
            if (reject)
              --count[i];
            else
              sum[i] += v;
          } else if (!reject) {
            sum[i] += v;
            ++count[i];
          }
          ring[i][slot] = v;
          // A window of rejected zeros has a count of 0. The explicit 0.0 avoids a division by
          // zero and also hides any rounding residue left in the sum.
          const double expected = count[i] > 0 ? sum[i] / count[i] : 0.0;
          // Comparing the bits tells 0.0 from -0.0, which == would not.
          ASSERT_EQ(std::bit_cast<uint64_t>(values[i]), std::bit_cast<uint64_t>(expected))
              << "length " << length << " zero_reject " << zero_reject << " profile " << p << " gate " << i;
        }
      }
    }
  }
}

// Unlike the moving average, the median uses the whole window from the first profile, with
// unwritten rows as 0. For length 3, the first 10 is seen as {0, 0, 10} and gives 0, then {0, 10,
// 20} gives 10. The final 5 makes {30, 40, 5}, whose median is 30.
TEST_F(Filters_Test, RunningMedianStartsOnZeroRows) {
  struct Case {
    int32_t length;
    std::vector<double> in, out;
  };
  const std::vector<Case> cases{
      {3, {10, 20, 30, 40, 5}, {0, 10, 20, 30, 30}},
      {2, {10, 20, -5}, {10, 20, 20}},  // even window: the upper median
      {1, {4, -2}, {4, -2}},
      {0, {4}, {4}},
  };
  for (const Case& c : cases) {
    Filters::MED_Filter_Initialize(2, 1, c.length);
    EXPECT_EQ(Feed(true, 2, c.in), c.out) << c.length;
  }
}

TEST_F(Filters_Test, RunningMedianAgreesWithGetMedianeOnEveryGate) {
  const int32_t gates = 50, length = 7;
  Q.Nb_Gates = gates;
  Filters::MED_Filter_Initialize(1, gates, length);
  std::vector<std::vector<double>> history;
  uint32_t seed = 12345;
  for (int p = 0; p < 40; ++p) {
    std::vector<double> values(Filters::Filter_Values, 0.0);
    for (int32_t i = 0; i < gates; ++i) {
      // Unsigned arithmetic wraps by definition, so this sequence is the same on every platform.
      // The higher bits are reduced to 0..20 and converted to double before 10 is subtracted,
      // giving -10..10 without unsigned wrap-around.
      seed = seed * 1103515245u + 12345u;
      values[static_cast<size_t>(i)] = static_cast<double>((seed >> 16) % 21) - 10;  // many equal values
    }
    history.push_back(values);
    Filters::MED_Filter_Compute(values, 1);
    for (int32_t i = 0; i < gates; ++i) {
      // The window is rebuilt for each gate, newest value first, because Get_Mediane sorts what it
      // is given. Rows older than the first profile keep their 0.
      std::vector<double> window(length, 0.0);
      for (int32_t r = 0; r < length && r < static_cast<int32_t>(history.size()); ++r)
        window[static_cast<size_t>(r)] = history[history.size() - 1 - static_cast<size_t>(r)][static_cast<size_t>(i)];
      ASSERT_EQ(values[static_cast<size_t>(i)], Filters::Get_Mediane(window, length)) << p << " " << i;
    }
  }
}

// Two slots fed side by side over many profiles, window lengths and gate
// counts (not whole blocks of gates), with many equal values, infinities and
// NaN (counted as 0), against the plain median of each gate's last values
// (rows not yet written are 0; zeros count whatever Zero_Rejected says).
TEST_F(Filters_Test, RunningMedianMatchesAPlainMedianOverRandomWindows) {
  std::mt19937 rng(20261212);
  const double special[] = {0.0, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN(), 1e300, -1e-300};
  // About one draw in sixteen is a special value; the others are multiples of 0.25, which are
  // exact. The cast to a signed type must come before spread is subtracted, or values below zero
  // would wrap. A spread of 1 yields just -0.25, 0 and 0.25, so ties are frequent.
  auto draw = [&](int32_t spread) {
    if (rng() % 16 == 0) return special[rng() % std::size(special)];
    return static_cast<double>(static_cast<int32_t>(rng() % static_cast<uint32_t>(2 * spread + 1)) - spread) * 0.25;
  };
  // Takes its argument by value, so the caller's window keeps its order. NaN has to be replaced
  // beforehand, since std::sort needs a consistent ordering and NaN has none.
  auto plain_median = [](std::vector<double> w) {
    std::sort(w.begin(), w.end());
    return w[w.size() / 2];
  };
  const int32_t lengths[] = {1, 2, 3, 4, 5, 7, 8, 9, 16, 31, 32, 33, 64, 255};
  for (int32_t length : lengths) {
    const int32_t other = static_cast<int32_t>(rng() % 40) + 1;
    const int32_t gates = static_cast<int32_t>(rng() % (length > 32 ? 12 : 70)) + 1;  // long windows: few gates
    const int32_t spread = static_cast<int32_t>(rng() % 4) == 0 ? 1 : 1000;
    Q.Nb_Gates = gates;
    Q.Zero_Rejected = rng() % 2 == 1;
    Filters::MED_Filter_Initialize(3, gates, length);
    // The slots share the gate count but usually differ in length, and they are fed alternately,
    // so any state shared between them would show up as a wrong median.
    Filters::MED_Filter_Initialize(4, gates, other);
    std::vector<std::vector<double>> history[2];
    for (int32_t p = 0; p < 2 * std::max(length, other) + 10; ++p) {  // every window wraps at least twice
      for (int32_t k = 0; k < 2; ++k) {
        const int32_t slot = 3 + k, window = k == 0 ? length : other;
        std::vector<double> values(Filters::Filter_Values, 0.0);
        for (int32_t i = 0; i < gates; ++i) values[static_cast<size_t>(i)] = draw(spread);
        values[static_cast<size_t>(gates)] = 99;  // past the gates: left alone
        // The history takes the raw inputs before the filter overwrites them; NaN is turned into 0
        // later, when the window is rebuilt.
        history[k].emplace_back(values.begin(), values.begin() + gates);
        Filters::MED_Filter_Compute(values, slot);
        ASSERT_EQ(values[static_cast<size_t>(gates)], 99);
        for (int32_t i = 0; i < gates; ++i) {
          std::vector<double> w(static_cast<size_t>(window), 0.0);
          for (size_t r = 0; r < w.size() && r < history[k].size(); ++r) {
            const double v = history[k][history[k].size() - 1 - r][static_cast<size_t>(i)];
            w[r] = std::isnan(v) ? 0.0 : v;
          }
          const double expected = plain_median(w);
          ASSERT_EQ(Filters::Get_Mediane(w, window), expected);
          ASSERT_EQ(values[static_cast<size_t>(i)], expected)
              << "length " << window << " gates " << gates << " profile " << p << " gate " << i;
        }
      }
    }
  }
}

// The result is the element at index n / 2 after sorting: 1, 2, 4, 5 gives index 2, which is 4.
// The count argument limits both the sort and the choice, so {8, 1, 0} with a count of 2 sorts to
// 1, 8 and leaves the third value in place. A count of 0 returns 0.
TEST_F(Filters_Test, GetMedianeSortsInPlaceAndTakesTheUpperMedian) {
  std::vector<double> v{5, 1, 4, 2};
  EXPECT_EQ(Filters::Get_Mediane(v, 4), 4);
  EXPECT_EQ(v, (std::vector<double>{1, 2, 4, 5}));
  std::vector<double> w{9, -3, 7, 7, 0};
  EXPECT_EQ(Filters::Get_Mediane(w, 5), 7);
  std::vector<double> one{3};
  EXPECT_EQ(Filters::Get_Mediane(one, 1), 3);
  std::vector<double> part{8, 1, 0};
  EXPECT_EQ(Filters::Get_Mediane(part, 2), 8);  // only the first two
  EXPECT_EQ(part[2], 0);
  EXPECT_EQ(Filters::Get_Mediane(part, 0), 0);
}

// The window starts at the gate and reaches forward: with width 3, gate 0 takes the median of 1,
// 9, 2, which is 2. The last w - 1 gates lack a full window and stay unchanged. Even widths take
// the lower middle value, unlike Get_Mediane: width 4 over 1, 9, 2, 8 gives 2, not 8. Widths 0 and
// 1 change nothing.
TEST_F(Filters_Test, SpatialMedianOverWindowsOfTheGates) {
  struct Case {
    int32_t w;
    std::vector<double> out;
  };
  const std::vector<Case> cases{
      {3, {2, 8, 3, 8, 3}}, {0, {1, 9, 2, 8, 3}}, {1, {1, 9, 2, 8, 3}}, {2, {1, 2, 2, 3, 3}},
      {4, {2, 3, 2, 8, 3}}, {6, {1, 9, 2, 8, 3}},  // wider than the profile
  };
  for (const Case& c : cases) {
    std::vector<double> v{1, 9, 2, 8, 3, 77};
    Q.Nb_Gates = 5;
    Filters::Space_Median_Filter(v, c.w);
    EXPECT_EQ(std::vector<double>(v.begin(), v.begin() + 5), c.out) << c.w;
    EXPECT_EQ(v[5], 77);  // past the gates
  }
}

// Slot numbers run from 1 to 15, and 0 stands for no slot. Curve 16 must end up with neither kind
// nor slot, because a kind without a slot would name a filter that has no history of its own.
TEST_F(Filters_Test, SlotsAreHandedOutInOrderAndASixteenthGetsNone) {
  Q.Filter_Selected = 1;
  Q.Moveaver_Used_Profiles = 4;
  Q.Mediane_Used_Profiles = 3;
  for (int32_t n = 1; n <= 16; ++n) Filters::Init_Filters(n);
  EXPECT_EQ(Filters::Cnt_MA_flt(), 15);
  EXPECT_EQ(Kind(15), Filter_Kind_Moving_Average);
  EXPECT_EQ(Slot(15), 15);
  EXPECT_EQ(Kind(16), Filter_Kind_None);
  EXPECT_EQ(Slot(16), 0);
  EXPECT_FALSE(Test_Bit(Q.Quor_Curves[15].Status, Curve_Space_Median_Bit));  // no spill

  // Removing the filters frees the slots, so numbering starts again at 1 for the next curve.
  Filters::Remove_MA_MED_Filters();
  EXPECT_EQ(Filters::Cnt_MA_flt(), 0);
  Q.Filter_Selected = 2;
  Filters::Init_Filters(17);
  EXPECT_EQ(Kind(17), Filter_Kind_Running_Median);
  EXPECT_EQ(Slot(17), 1);
  EXPECT_EQ(Filters::Cnt_MED_flt(), 1);

  Q.Mediane_Used_Profiles = 0;  // a length of 0: no filter, no slot
  Filters::Init_Filters(18);
  EXPECT_EQ(Kind(18), Filter_Kind_None);
  EXPECT_EQ(Filters::Cnt_MED_flt(), 1);
  Q.Filter_Selected = 7;  // none: the old kind is cleared
  Filters::Init_Filters(17);
  EXPECT_EQ(Kind(17), Filter_Kind_None);
}

// Channel 2 starts at curve 3, which leaves curves 1 and 2 outside it. Curve 5 lies past that
// start too but carries the reference bit, so it tests the exclusion by flag and not by position.
TEST_F(Filters_Test, ApplyFilterTakesNewValuesAndLeavesReferenceCurvesOut) {
  Q.Current_Channel = 2;
  Q.First_Quor_Curve[2] = 3;
  Q.Filter_Selected = 1;
  Q.Moveaver_Used_Profiles = 2;
  for (int32_t n = 1; n <= 5; ++n) Filters::Init_Filters(n);
  auto feed = [](double v) {
    for (int32_t n = 1; n <= 5; ++n) {
      Q.Quor_Curves[n].Y[1] = v;
      Q.Quor_Curves[n].Status = Bit_Words::Set_Bit(Q.Quor_Curves[n].Status, Curve_New_Values_Bit);
    }
    Q.Quor_Curves[5].Status = Bit_Words::Set_Bit(Q.Quor_Curves[5].Status, Curve_Alia_Reference_Bit);
    Filters::Apply_Filter();
  };
  // With a window of two profiles the second feed averages 2 and 6 to 4, while a curve that is
  // left out still shows its raw 6.
  feed(2);
  feed(6);
  EXPECT_EQ(Q.Quor_Curves[3].Y[1], 4);  // filtered
  EXPECT_EQ(Q.Quor_Curves[4].Y[1], 4);
  EXPECT_EQ(Q.Quor_Curves[1].Y[1], 6);  // another channel's curve
  EXPECT_EQ(Q.Quor_Curves[5].Y[1], 6);  // the reference is filtered while decoding
  // Apply_Filter clears the flag on a curve it has filtered; the skipped reference keeps its flag,
  // so its values still count as new.
  EXPECT_FALSE(Test_Bit(Q.Quor_Curves[3].Status, Curve_New_Values_Bit));
  EXPECT_TRUE(Test_Bit(Q.Quor_Curves[5].Status, Curve_New_Values_Bit));
}

// The second argument is the first curve of the group, and the offset from it sets the role: 4 is
// the measured curve, 5 the corrected one, 6 the reference. Moving averages and medians number
// their slots separately, so curve 5 gets moving average slot 2 after curve 4, while curve 6 gets
// median slot 1.
TEST_F(Filters_Test, AliasingGroupCurvesGetTheirBitsAndFilters) {
  Q.Filter_Selected = 1;
  Q.Moveaver_Used_Profiles = 5;
  Q.Color_Channel[2] = 0x123456;
  // Draw the corrected and reference curves; reference: running median of 9;
  // spatial median of window 7 on the corrected curve.
  Q.Aliasing_Ctrl_2 = Bit_Words::Set_Bit(Bit_Words::Set_Bit(0, 4), 5);
  // Bits 4-5 hold 3 for a running median on the reference, the field at bit 16 its length, bit 24
  // switches the spatial median on and the field from bit 25 holds its window.
  Q.Aliasing_Ctrl_1 = static_cast<int32_t>(0x1u | (3u << 4) | (9u << 16) | (1u << 24) | (7u << 25));
  for (int32_t n = 4; n <= 6; ++n) {
    Q.Quor_Curves[n].Status = 1;
    Filters::Alia_Init_Filters_And_Curves(n, 4, 2);
  }
  const TQuor_Curves& m = Q.Quor_Curves[4];
  const TQuor_Curves& c = Q.Quor_Curves[5];
  const TQuor_Curves& r = Q.Quor_Curves[6];
  EXPECT_FALSE(Test_Bit(m.Status, Curve_Drawn_Bit));
  EXPECT_EQ(Kind(4), Filter_Kind_Moving_Average);
  EXPECT_TRUE(Test_Bit(c.Status, Curve_Drawn_Bit));
  EXPECT_EQ(c.Color, 0x123456);
  EXPECT_EQ(Kind(5), Filter_Kind_Moving_Average);
  EXPECT_EQ(Slot(5), 2);
  EXPECT_TRUE(Test_Bit(c.Status, Curve_Space_Median_Bit));
  EXPECT_EQ(Get_Field(c.Status, Curve_Space_Median_Window_Bit, Curve_Space_Median_Window_Width), 7u);
  EXPECT_TRUE(Test_Bit(r.Status, Curve_Alia_Reference_Bit));
  EXPECT_TRUE(Test_Bit(r.Status, Curve_Drawn_Bit));
  EXPECT_EQ(Kind(6), Filter_Kind_Running_Median);
  EXPECT_EQ(Slot(6), 1);
  EXPECT_FALSE(Test_Bit(m.Status, Curve_Alia_Reference_Bit));

  // Reference filter on as a moving average (bits 4-5 = 1), or off.
  Q.Aliasing_Ctrl_1 = static_cast<int32_t>(0x1u | (1u << 4) | (3u << 16));
  Filters::Alia_Init_Filters_And_Curves(9, 7, 2);
  EXPECT_EQ(Kind(9), Filter_Kind_Moving_Average);
  // A 2 in bits 4-5 leaves bit 4 clear, which turns the reference filter off. Curve 9 had a moving
  // average from the call before, so this also checks that the old kind is cleared.
  Q.Aliasing_Ctrl_1 = static_cast<int32_t>(0x1u | (2u << 4) | (3u << 16));
  Filters::Alia_Init_Filters_And_Curves(9, 7, 2);
  EXPECT_EQ(Kind(9), Filter_Kind_None);
}

// Curves get their number on the plot in the order they are initialised, counting just the drawn
// ones. Curve 3 therefore becomes number 2, and the next free number is 3.
TEST_F(Filters_Test, DrawnGroupCurvesAreInitialisedOnTheirPlot) {
  gui::test::Ensure_Application();
  gui::Form form;
  auto* plot = new TRyn_Plot(&form);
  Q.Color_Channel[1] = 0x00FF00;
  Q.Aliasing_Ctrl_2 = Bit_Words::Set_Bit(Bit_Words::Set_Bit(0, 3), 5);  // measured and reference drawn
  Q.Aliasing_Ctrl_1 = 1;
  for (int32_t n = 1; n <= 3; ++n) {
    Q.Quor_Curves[n].Status = 1;
    Q.Quor_Curves[n].Nb_Values = 10;
    Q.Quor_Curves[n].Ryn_Plot = plot;
    Q.Depths[n] = n;
    Filters::Alia_Init_Filters_And_Curves(n, 1, 1);
  }
  EXPECT_EQ(Q.Quor_Curves[1].No_Curve_Ryn_Plot, 1);
  EXPECT_EQ(Q.Quor_Curves[1].Color, 0x00FF00);
  EXPECT_EQ(Q.Quor_Curves[2].No_Curve_Ryn_Plot, 0);  // not drawn: not on the plot
  EXPECT_FALSE(Test_Bit(Q.Quor_Curves[2].Status, Curve_Drawn_Bit));
  EXPECT_EQ(Q.Quor_Curves[3].No_Curve_Ryn_Plot, 2);
  EXPECT_EQ(plot->Next_Free_Curve(), 3);
  // Q is global and outlives the form and plot of this test, so the curves must not keep pointing
  // at the plot.
  for (int32_t n = 1; n <= 3; ++n) Q.Quor_Curves[n].Ryn_Plot = nullptr;
}

// With flag 1 the chosen limits 10 to 50 are checked against the gate count and left as they are:
// 9 gates miss the first limit (-3), 49 miss the last (-4), and exactly 50 is accepted. With flag
// 0x10 the limits are replaced by the full range, 1 to the given count.
TEST_F(Filters_Test, GateLimitsOfTheExtraction) {
  Q.Extract_Flt_Flag = 1;
  Q.Flt_First_Gate = 10;
  Q.Flt_Last_Gate = 50;
  EXPECT_EQ(Filters::Define_Limits_Extract_Gates_Filter(9), -3);
  EXPECT_EQ(Filters::Define_Limits_Extract_Gates_Filter(49), -4);
  EXPECT_EQ(Filters::Define_Limits_Extract_Gates_Filter(50), 0);
  EXPECT_EQ(Q.Flt_Last_Gate, 50);
  Q.Extract_Flt_Flag = 0x10;
  EXPECT_EQ(Filters::Define_Limits_Extract_Gates_Filter(20), 0);
  EXPECT_EQ(Q.Flt_First_Gate, 1);
  EXPECT_EQ(Q.Flt_Last_Gate, 20);
}

TEST_F(Filters_Test, ProfileLimitsFollowTheChosenBlocks) {
  uint8_t memory[2];
  Q.Block_Info[1] = {memory, 1, memory, 100, 0, 0};
  // Block 2 starts at profile 101 and holds 50, so its last profile is 101 + 50 - 1 = 150. The
  // requested 7 and 400 lie outside on either side and are pulled in to 101 and 150.
  Q.Block_Info[2] = {memory + 1, 101, memory + 1, 50, 0, 0};
  Q.Flt_First_Block = 2;
  Q.Flt_Last_Block = 2;
  Q.Flt_First_Profile = 7;
  Q.Flt_Last_Profile = 400;
  std::vector<std::pair<std::string, double>> mins, maxs;
  Main_Window_Services().Set_Min = [&](const std::string& b, double v) { mins.emplace_back(b, v); };
  Main_Window_Services().Set_Max = [&](const std::string& b, double v) { maxs.emplace_back(b, v); };
  Filters::Check_Limits_Extract_Profiles_Filter();
  EXPECT_EQ(Q.Flt_First_Profile, 101);
  EXPECT_EQ(Q.Flt_Last_Profile, 150);
  using P = std::pair<std::string, double>;
  // Both controls receive the same range, 101 to 150. The vectors also fix the order of the calls
  // within each kind: minimums go to From and then To, maximums to To and then From.
  EXPECT_EQ(mins, (std::vector<P>{{"Btn_Extract_Profile_From", 101}, {"Btn_Extract_Profile_To", 101}}));
  EXPECT_EQ(maxs, (std::vector<P>{{"Btn_Extract_Profile_To", 150}, {"Btn_Extract_Profile_From", 150}}));
}

}  // namespace
