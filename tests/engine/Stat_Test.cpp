// Cursor statistics, block statistics with their text, and the flow rate.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/Compute.h"
#include "engine/Quor_Data.h"
#include "platform/gui/Form.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Locale.h"
#include "support/engine/Profile_Memory_Fixture.h"
#include "support/gui/Gui_Test_Support.h"

namespace {

using quor_test::Profile_Memory_Fixture;

// ---- Cursor statistics ------------------------------------------------------------------------------

class Cursor_Stat_Test : public ::testing::Test, public gui::test::With_Application {
 protected:
  // The base With_Application is constructed before this form and destroyed after it. TearDown
  // runs before either goes, so Q is reset while the form still exists.
  gui::Form form;
  void SetUp() override {
    Reset_Quor_Data();
    // The captions are compared as text, so the separator must not depend on the machine's locale.
    // TearDown restores the locale's own for the tests that follow.
    os::Set_Decimal_Separator('.');
    Q.Quor_Curves[2].Y_Unit = " mm/s";
    for (int32_t k = 1; k <= 2; ++k) {
      TQuor_Cursors& c = Q.Quor_Cursors[k];
      // Both cursors read curve 2, whose Y_Unit ends their captions. The unit brings its own
      // leading space.
      c.Quor_Curve = 2;
      c.Lbl_Mean = new gui::Label(&form);
      c.Lbl_Sdev = new gui::Label(&form);
      c.Lbl_Max = new gui::Label(&form);
      c.Lbl_Min = new gui::Label(&form);
    }
    Q.Lbl_Cursor_Stat_Counter = new gui::Label(&form);
    // Cursor 2 stays hidden but has the same curve and labels, so visibility alone decides that
    // its values are left out.
    Q.Quor_Cursors[1].Visible = true;
  }
  void TearDown() override {
    Reset_Quor_Data();
    os::Use_Locale_Decimal_Separator();
  }
};

TEST_F(Cursor_Stat_Test, RunningStatisticsOfTheVisibleCursors) {
  for (double y : {5.0, 7.0}) {  // values before the reset do not count
    Q.Quor_Cursors[1].Y_Value = y;
    Compute::Update_Cursors_Stat(false);
  }
  // With true the call clears the count and its label; with false it adds the current Y_Value of
  // the visible cursors.
  Compute::Update_Cursors_Stat(true);
  EXPECT_EQ(Q.Quor_Cursors_Stat_Cnt, 0);
  EXPECT_EQ(Q.Lbl_Cursor_Stat_Counter->Caption(), "0");
  for (double y : {2.0, 4.0, 6.0}) {
    Q.Quor_Cursors[1].Y_Value = y;
    Q.Quor_Cursors[2].Y_Value = 100;
    Compute::Update_Cursors_Stat(false);
  }
  const TQuor_Cursors& c = Q.Quor_Cursors[1];
  EXPECT_EQ(c.Mean, 4);
  EXPECT_EQ(c.Max, 6);
  EXPECT_EQ(c.Min, 2);
  // 1.2910 is sqrt(5/3): 2, 4 and 6 are measured from the mean so far (2, 3, 4), which gives
  // squares 0, 1 and 4. Measured from the final mean 4 they would give sqrt(8/3).
  EXPECT_NEAR(c.Sdev, 1.2910, 5e-5);  // the running form, not the population 1.633
  EXPECT_EQ(c.Lbl_Mean->Caption(), "Mean = 4.0 mm/s");
  EXPECT_EQ(c.Lbl_Sdev->Caption(), "Sdev = 1.3 mm/s");
  EXPECT_EQ(c.Lbl_Max->Caption(), "Max = 6.0 mm/s");
  EXPECT_EQ(c.Lbl_Min->Caption(), "Min = 2.0 mm/s");
  EXPECT_EQ(Q.Lbl_Cursor_Stat_Counter->Caption(), "3");
  EXPECT_EQ(Q.Quor_Cursors[2].Som, 0);  // hidden: takes no values
  EXPECT_EQ(Q.Quor_Cursors[2].Lbl_Mean->Caption(), "");
}

// ---- Block statistics --------------------------------------------------------------------------------

class Block_Stat_Test : public Profile_Memory_Fixture {
 protected:
  void SetUp() override {
    Profile_Memory_Fixture::SetUp();
    Q.Coded_Value_To_Velocity = 1;  // the stored byte is the velocity
    // The block text is expected with decimal commas, as in "3,00".
    os::Set_Decimal_Separator(',');
  }
  void TearDown() override {
    os::Use_Locale_Decimal_Separator();
    Profile_Memory_Fixture::TearDown();
  }
  struct Result {
    // The -1 shows that an expected 0 was written by the call and not left over from here.
    int32_t count = -1, columns = -1;
    double i_min = 0, i_max = 0, i_sdev = 0, i_mean = 0;
  };
  // Interval figures come back in the Result, but the figures per gate go to the shared arrays in
  // Q, so read those before the next call.
  static Result Stat(int32_t Block, int32_t Channel) {
    Result r;
    Compute::Compute_Stat_Block(Block, Channel, r.count, r.i_min, r.i_max, r.i_sdev, r.i_mean, Q.Min1_V, Q.Max1_V,
                                Q.Ecart1_V, Q.Mean1_V, r.columns);
    return r;
  }
  // Sets only the lowest bit of the byte six from the record's end; block statistics skip a record
  // that has it.
  static void Mark(uint8_t* Record) { Record[Record_Length - 6] |= 1; }
  static std::string Repeat(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
  }
};

TEST_F(Block_Stat_Test, ColumnsAndIntervalsOfABlock) {
  const uint8_t gate1[] = {2, 4, 6, 4, 4};
  // Byte 5 of a record is gate 1. The other gates keep the fixture's value, hence mean 1 and
  // deviation 0 for gate 2.
  for (int32_t i = 1; i <= 5; ++i) Slot(1, i)[5] = gate1[i - 1];
  const Result r = Stat(1, 1);
  EXPECT_EQ(r.count, 5);
  EXPECT_EQ(r.columns, Gates);
  EXPECT_EQ(Q.Mean1_V[1], 4);
  EXPECT_EQ(Q.Max1_V[1], 6);
  EXPECT_EQ(Q.Min1_V[1], 2);
  // Here the deviation is the population form: squares 4, 0, 4, 0, 0 around the mean 4 give 8/5 =
  // 1.6.
  EXPECT_NEAR(Q.Ecart1_V[1], std::sqrt(1.6), 1e-12);
  EXPECT_EQ(Q.Mean1_V[2], 1);
  EXPECT_EQ(Q.Ecart1_V[2], 0);
  EXPECT_EQ(r.i_min, 1);
  EXPECT_EQ(r.i_max, 1);
  EXPECT_EQ(r.i_mean, 1);
  EXPECT_EQ(r.i_sdev, 0);
  EXPECT_EQ(Q.Previous_Time_Stamp, 5);  // left on the last record visited
}

// A walk from any other record would include the step from 10 ms back to 7 ms, and i_min would be
// -3.
TEST_F(Block_Stat_Test, UnrotatedRingIsWalkedFromItsOldestRecord) {
  const int32_t no_profile = Q.No_Profile, in_block = Q.No_Profile_In_Block;
  const Result r = Stat(2, 1);
  EXPECT_EQ(r.count, 4);
  EXPECT_EQ(r.i_min, 1);  // 7, 8, 9, 10 ms: no negative interval
  EXPECT_EQ(r.i_max, 1);
  EXPECT_EQ(r.i_mean, 1);
  EXPECT_EQ(r.i_sdev, 0);
  // The walk left the memory and the walkers' counters as they were.
  EXPECT_EQ(Q.No_Profile, no_profile);
  EXPECT_EQ(Q.No_Profile_In_Block, in_block);
  EXPECT_FALSE(Q.Block_Buffer_Profile_Full);
  EXPECT_EQ(Q.Block_Info[2].Nb_Profiles, 4);
}

TEST_F(Block_Stat_Test, TwoRecordsGiveTheirOneIntervalAndAZeroMean) {
  // Channel 5 holds positions 2 and 5, three records apart, which makes the single interval of 3
  // ms.
  Set_Block3_Channels({2, 5, 2, 2, 5, 2});
  Q.Previous_Time_Stamp = 1000;  // stale: never an interval
  const Result r = Stat(3, 5);
  EXPECT_EQ(r.count, 2);
  EXPECT_EQ(r.i_mean, 0);
  EXPECT_EQ(r.i_min, 3);
  EXPECT_EQ(r.i_max, 3);
  // With the mean left at 0, the one interval lies 3 away from it, so the deviation equals the
  // interval.
  EXPECT_EQ(r.i_sdev, 3);

  std::string text;
  Compute::Compute_Stat_For_A_Block(3, 5, text);
  // Each row has one column per gate, then the interval column, then block and channel.
  const std::string tail = "\t3\t5\r\n";
  EXPECT_EQ(text, "Statistical values based on :2 values\r\n" + Repeat("3,00\t", Gates) + "0,00" + tail +
                      "Standart deviation\r\n" + Repeat("0,00\t", Gates) + "3,00" + tail + "Maximum\r\n" +
                      Repeat("3,00\t", Gates) + "3,00" + tail + "Minimum\r\n" + Repeat("3,00\t", Gates) + "3,00" +
                      tail);
}

TEST_F(Block_Stat_Test, MarkedOrMissingRecordsGiveTheErrorText) {
  Set_Block3_Channels({2, 2, 2, 2, 2, 4});
  // The only record of channel 4 is the marked one, so nothing remains to count.
  Mark(Slot(3, 6));
  std::string text;
  Compute::Compute_Stat_For_A_Block(3, 4, text);
  EXPECT_EQ(text, "Error: no profiles fit the requirements\r\n");
  EXPECT_EQ(Stat(3, 4).count, 0);
  EXPECT_EQ(Stat(3, 9).count, 0);   // no record of the channel
  EXPECT_EQ(Stat(40, 1).count, 0);  // no such block
  EXPECT_EQ(Stat(0, 1).columns, 0);
  // A marked record is left out of a block that has others.
  Mark(Slot(1, 1));
  EXPECT_EQ(Stat(1, 1).count, 4);
}

// ---- Flow rate -----------------------------------------------------------------------------------------

class Flow_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset_Quor_Data();
    // With a factor of 1 the flow rate equals the plain ring sum.
    Q.Cst_Debit_2 = 1;
  }
  static double Flow(int32_t g1, int32_t g2, const std::vector<double>& Y, bool Mirror = false) {
    // Y[0] goes to gate 1. Gates past the end of Y keep what an earlier call wrote, so Y must
    // reach the higher cursor.
    for (size_t i = 0; i < Y.size(); ++i) Q.Quor_Curves[2].Y[static_cast<int32_t>(i) + 1] = Y[i];
    Q.Cursor_On_Gate[1] = g1;
    Q.Cursor_On_Gate[2] = g2;
    // 0x10 switches mirroring on; the low bits stay 0, which leaves Flow_Rate in ml/min.
    Q.Ctrl_Flow_Rate = Mirror ? 0x10 : 0;
    Compute::Compute_Flow_Rate(2);
    return Q.Flow_Rate;
  }
};

TEST_F(Flow_Test, RingSumsAcrossTheDiameter) {
  struct Case {
    int32_t g1, g2;
    std::vector<double> Y;
    bool mirror;
    double F;
  };
  // A gate weighs twice its distance from the middle of the diameter, and the middle gate of an
  // odd count weighs 0.5. Gates 3 to 5 with 1, 2, 1 give 2 + 1 + 2 = 5. Mirrored, gates 2 to 6
  // count as 1, 2, 4, 2, 1 with weights 4, 2, 0.5, 2, 4, which gives 18.
  const std::vector<Case> cases{
      {3, 3, {9, 9, 2, 9}, false, 1},
      {3, 4, {9, 9, 1, 2, 9}, false, 3},
      {3, 5, {9, 9, 1, 2, 1, 9}, false, 5},
      {6, 3, {9, 9, 1, 2, 2, 1, 9}, false, 10},  // cursors in either order
      // Mirrored: the second half takes the gates symmetric inside the diameter.
      {3, 6, {9, 9, 1, 2, 5, 9, 9}, true, 10},
      {2, 6, {9, 1, 2, 4, 7, 9, 9}, true, 18},
      {1, 2, {4, 8, 9}, true, 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Flow(c.g1, c.g2, c.Y, c.mirror), c.F) << c.g1 << ".." << c.g2;
    EXPECT_EQ(Q.Flow_Rate_ml_min, c.F);
  }
  EXPECT_EQ(Q.Quor_Curves[2].Y[2], 8);  // the curve itself is not changed
}

TEST_F(Flow_Test, UnitsAndRounding) {
  Q.Cst_Debit_2 = 0.5;
  Flow(3, 5, {0, 0, 1, 2, 1});  // F = 5: 2.5 ml/min
  EXPECT_EQ(Q.Flow_Rate_ml_min, 2);  // halves to even
  EXPECT_EQ(Q.Flow_Rate, 2);
  struct Case {
    int32_t unit;
    double expected;
  };
  // Units 1 and 2 divide the unrounded 2.5, not the rounded 2. Unit 3 writes nothing, so the 77
  // set before each call survives.
  for (const Case& c : std::vector<Case>{{1, 2.5 / 60}, {2, 2.5 / 6000}, {3, 77}}) {
    Q.Flow_Rate = 77;
    Q.Ctrl_Flow_Rate = c.unit;
    Compute::Compute_Flow_Rate(2);
    EXPECT_DOUBLE_EQ(Q.Flow_Rate, c.expected) << c.unit;
  }
}

}  // namespace
