// De-aliasing: the two-PRF correction, the jump correction and the record
// factor of the corrected profile.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Alia.h"
#include "engine/Bit_Words.h"
#include "engine/Quor_Data.h"

namespace {

// Checks the de-aliasing routines on small hand-made profiles held in the global Q. SetUp resets Q
// before each test, then Set loads a curve, an Alia routine runs, and Get or a direct read
// compares the result. The two-PRF correction takes curves 1 and 3 and writes curve 2, while the
// jump correction gets its source and destination as arguments and its settings from
// Q.Aliasing_Ctrl_2.
class Alia_Test : public ::testing::Test {
 protected:
  void SetUp() override { Reset_Quor_Data(); }
  static void Set(int32_t k, const std::vector<double>& v) {
    // The gate count is shared by all curves, so the last Set decides it. Values beyond a shorter
    // vector stay in the curve.
    Q.Nb_Gates = static_cast<int32_t>(v.size());
    for (size_t i = 0; i < v.size(); ++i) Q.Quor_Curves[k].Y[static_cast<int32_t>(i) + 1] = v[i];
  }
  static std::vector<double> Get(int32_t k) {
    std::vector<double> v;
    for (int32_t i = 1; i <= Q.Nb_Gates; ++i) v.push_back(Q.Quor_Curves[k].Y[i]);
    return v;
  }
  // Hysteresis in percent and start gate of the jump filter.
  static void Jump_Setup(int32_t Percent, int32_t Start_Gate) {
    // The percentage takes 8 bits from bit 16 and the gate 10 bits from bit 6, so a start gate of
    // 900 still fits.
    Q.Aliasing_Ctrl_2 = Bit_Words::Set_Field(Bit_Words::Set_Field(0, 16, 8, static_cast<uint32_t>(Percent)), 6, 10,
                                             static_cast<uint32_t>(Start_Gate));
  }
};

TEST_F(Alia_Test, SpanOfTheCodes) {
  EXPECT_EQ(Alia::Span(1), 256);
  EXPECT_EQ(Alia::Span(0.123456), 31.6);  // rnd(3160.47) / 100
}

TEST_F(Alia_Test, TwoPrfMovesEachValueByWholeSpansToTheReference) {
  struct Case {
    double measured, reference, corrected;
  };
  // With a span of 256, 120 against -500 differs by -620, nearest to -2 spans, giving 120 - 512 =
  // -392.
  const std::vector<Case> cases{{100, 400, 356}, {-100, 150, 156}, {100, 120, 100}, {120, -500, -392}, {0, 0, 0}};
  for (const Case& c : cases) {
    Set(1, {c.measured});
    Set(3, {c.reference});
    Alia::Correct_Aliasing_Multi_Prf(1, 1);
    EXPECT_EQ(Q.Quor_Curves[2].Y[1], c.corrected) << c.measured << " " << c.reference;
    EXPECT_TRUE(Bit_Words::Test_Bit(Q.Quor_Curves[2].Status, Curve_New_Values_Bit));
  }
}

TEST_F(Alia_Test, TwoPrfThenSpatialMedianWhenTheCorrectedCurveAsksForIt) {
  Set(1, {1, 9, 2, 8, 3});
  Set(3, {1, 9, 2, 8, 3});
  Q.Quor_Curves[2].Status = Bit_Words::Set_Field(Bit_Words::Set_Bit(0, Curve_Space_Median_Bit),
                                                 Curve_Space_Median_Window_Bit, Curve_Space_Median_Window_Width, 3);
  Alia::Correct_Aliasing_Multi_Prf(1, 1);
  // Equal inputs need no span, so only the median acts. Its window looks forward: 1, 9, 2 gives 2,
  // and the last two gates, lacking a full window, keep 8 and 3.
  EXPECT_EQ(Get(2), (std::vector<double>{2, 8, 3, 8, 3}));
}

TEST_F(Alia_Test, ZeroSpanAndGroupsPastTheLastCurveChangeNothing) {
  Set(1, {100});
  Set(3, {400});
  Alia::Correct_Aliasing_Multi_Prf(1, 0);
  EXPECT_EQ(Q.Quor_Curves[2].Y[1], 100);  // no span: the measured value
  Q.Quor_Curves[20].Y[1] = 7;
  Alia::Correct_Aliasing_Multi_Prf(19, 1);  // its reference would be curve 21
  EXPECT_EQ(Q.Quor_Curves[20].Y[1], 7);
}

TEST_F(Alia_Test, JumpCorrectionWalksBothWaysFromTheStartGate) {
  struct Case {
    int32_t start;
    std::vector<double> in, out;
  };
  // From gate 1, the step 120 to -120 is a jump, so 256 is added to give 136, and -100 then
  // follows to 156.
  const std::vector<Case> cases{
      {1, {100, 120, -120, -100}, {100, 120, 136, 156}},
      {4, {100, 120, -120, -100}, {-156, -136, -120, -100}},
      {0, {100, 120, -120, -100}, {100, 120, 136, 156}},    // start gate 0: gate 1
      {900, {100, 120, -120, -100}, {-156, -136, -120, -100}},  // beyond the gates: the last
      {2, {-100, 120, 100, 127, -127}, {156, 120, 100, 127, 129}},
  };
  for (const Case& c : cases) {
    Jump_Setup(50, c.start);
    Set(1, c.in);
    Alia::Aliasing_Jump_Correction(1, 2, 1);
    EXPECT_EQ(Get(2), c.out) << c.start;
    EXPECT_EQ(Get(1), c.in);
    EXPECT_TRUE(Bit_Words::Test_Bit(Q.Quor_Curves[2].Status, Curve_New_Values_Bit));
  }
}

TEST_F(Alia_Test, RecordFactorFromTheLargestMagnitude) {
  struct Case {
    std::vector<double> v;
    int32_t factor;
  };
  // A magnitude of exactly 1000 still gets factor 10, and 1000.5 drops to 1.
  const std::vector<Case> cases{
      {{0, 1000, -999}, 10}, {{0, -1000.5}, 1}, {{1500, 0}, 1}, {{900, -900}, 10}, {{}, 10}};
  for (const Case& c : cases) {
    Set(4, c.v);
    EXPECT_EQ(Alia::Set_Velocity_Record_Factor(4), c.factor);
  }
}

}  // namespace
