// The comparison's curves computed from a profile memory built here from the
// record layout (length, sub-blocks, zero count, 12-byte trailer), and the
// plot ranges opened around degenerate curves.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "datafiles/Compare.h"
#include "engine/Compute.h"
#include "engine/Quor_Data.h"
#include "support/engine/Engine_Test_Environment.h"

namespace quor_test {
namespace {

using Compare::CompPro;
using Compare::TCompPro;

// The length written before the payload is Bytes.size() cast to 16 bits, so a payload has to stay
// below 65536 bytes.
struct Sub {
  uint8_t Type;
  std::vector<uint8_t> Bytes;
};

struct Rec {
  int32_t Channel;
  std::vector<Sub> Subs;
};

void Add16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

std::vector<uint8_t> I16s(const std::vector<int16_t>& v) {
  std::vector<uint8_t> b;
  for (int16_t x : v) Add16(b, static_cast<uint16_t>(x));
  return b;
}

// I and Q of each gate.
std::vector<uint8_t> IQs(const std::vector<std::pair<int16_t, int16_t>>& v) {
  std::vector<uint8_t> b;
  for (auto [i, q] : v) {
    Add16(b, static_cast<uint16_t>(i));
    Add16(b, static_cast<uint16_t>(q));
  }
  return b;
}

// Builds one record front to back, then patches both lengths in. A V record of three gates takes 2
// + 3 + 6 + 2 + 12 = 25 bytes: leading length, sub-block header, three 16-bit values, zero count,
// trailer.
std::vector<uint8_t> Record_Bytes(const Rec& r, int32_t Block) {
  std::vector<uint8_t> b;
  Add16(b, 0);
  for (const Sub& s : r.Subs) {
    Add16(b, static_cast<uint16_t>(s.Bytes.size()));
    b.push_back(s.Type);
    b.insert(b.end(), s.Bytes.begin(), s.Bytes.end());
  }
  Add16(b, 0);
  for (int i = 0; i < 4; ++i) b.push_back(0);  // stamp
  Add16(b, static_cast<uint16_t>(Block));
  b.push_back(0);  // mark
  b.push_back(0);  // sync
  b.push_back(0);
  b.push_back(static_cast<uint8_t>(r.Channel));
  Add16(b, 0);
  // The length counts the whole record, both length fields included. memcpy writes it in the
  // host's byte order, which matches Add16 on a little-endian machine.
  const auto L = static_cast<uint16_t>(b.size());
  std::memcpy(b.data(), &L, 2);
  std::memcpy(b.data() + b.size() - 2, &L, 2);
  return b;
}

// Velocity records of channel c in mm/s (type 17), one value per gate.
Rec V(int32_t c, const std::vector<int16_t>& Gates) { return {c, {{17, I16s(Gates)}}}; }

// Points the global Q at a memory owned by the fixture, so a test lays out blocks with Put_Blocks,
// fills a slot with Mean_Slot and calls Compute_Curve. Q and the comparison slots outlive each
// test, so SetUp clears the slots and TearDown removes the pointers into Memory before it is
// freed.
class Compare_Curve_Test : public ::testing::Test {
 protected:
  Engine_Test_Environment Env{{.Virtual_Time = false}};
  std::vector<uint8_t> Memory = std::vector<uint8_t>(200000, 0);

  void SetUp() override {
    Compare::Clear_CompPro();
    Q.Ptr_Mem_Pro_Base = Memory.data();
    // Address of the last byte, not one past it; End_Address in Block_Info follows the same
    // convention.
    Q.Ptr_Mem_Pro_Max = Memory.data() + Memory.size() - 1;
    Q.Nb_Gates = 3;
    Q.Resolution_mm = 0.5;
    // With the 0.5 mm step this puts gates 1, 2 and 3 at X = 10, 10.5 and 11.
    Q.Premier_Canal_mm = 10;
    Q.CompPro_Mode = Compare::Mode_Screen;
  }
  void TearDown() override {
    Compare::Clear_CompPro();
    Q.Ptr_Mem_Pro_Base = Q.Ptr_Mem_Pro_Max = nullptr;
    for (auto& b : Q.Block_Info) b = {};
  }

  // The blocks, one after the other from the start of the memory.
  void Put_Blocks(const std::vector<std::vector<Rec>>& Blocks) {
    uint8_t* p = Memory.data();
    int32_t n = 0;
    for (const auto& Records : Blocks) {
      ++n;
      Q.Block_Info[n].Start_Address = p;
      for (const Rec& r : Records) {
        const auto b = Record_Bytes(r, n);
        std::memcpy(p, b.data(), b.size());
        p += b.size();
      }
      Q.Block_Info[n].End_Address = p - 1;
      // Counts the records of all channels together: 24 for a block that interleaves 12 of channel
      // 1 with 12 of channel 2.
      Q.Block_Info[n].Nb_Profiles = static_cast<int32_t>(Records.size());
    }
    Q.Nb_Blocks_On_File = n;
  }

  static TCompPro Mean_Slot(int32_t From_Block, int32_t To_Block, int32_t From_Profile, int32_t To_Profile) {
    TCompPro s = Compare::Free_Slot();
    s.No_Channel = 1;
    s.From_Block = From_Block;
    s.To_Block = To_Block;
    s.From_Profile = From_Profile;
    s.To_Profile = To_Profile;
    s.From_Gate = 1;
    s.Multiply = 1;
    s.Data_Type = 17;
    return s;
  }
};

// Record k holds Base + k, 100 + Base + k and -(Base + k), so the mean over profiles 1 to n is
// Base + (n + 1) / 2 at gate 1. Ramp(12, 50) over profiles 1-10 gives 55.5, 155.5 and -55.5.
std::vector<Rec> Ramp(int32_t Count, int16_t Base, int32_t Channel = 1) {
  std::vector<Rec> b;
  for (int16_t k = 1; k <= Count; ++k)
    b.push_back(V(Channel, {static_cast<int16_t>(Base + k), static_cast<int16_t>(100 + Base + k),
                            static_cast<int16_t>(-Base - k)}));
  return b;
}

TEST_F(Compare_Curve_Test, Mean_Curves) {
  // Block 2 interleaves channel 2's records, which the mean never reads.
  std::vector<Rec> Block2;
  // Profile numbers count within the channel: profiles 1-10 of channel 1 are records 1, 3, up to
  // 19 of this block. Counting all records would stop at the fifth of channel 1, and a single 9000
  // let in would shift the mean visibly.
  for (const Rec& r : Ramp(12, 0)) {
    Block2.push_back(r);
    Block2.push_back(V(2, {9000, 9000, 9000}));
  }
  struct Case {
    const char* What;
    std::vector<std::vector<Rec>> Blocks;
    TCompPro Slot;
    int32_t Zero_Rejected;
    double Multiply;
    std::vector<double> Y;
  };
  // The mean weighs samples alike, not blocks: in the short-block case gate 1 is (55 + 156) / 13,
  // about 16.2, while the mean of the two block means would be 28.75. Rejected zeros also leave
  // the divisor: gate 1's 0, 4, 0, 8 give 12 / 2 = 6, against 12 / 4 = 3 when counted.
  const std::vector<Case> Cases = {
      // 10 profiles of block 2 (1..10) and 10 of block 3 (51..60) per gate.
      {"blocks 2-3, profiles 1-10", {Ramp(5, 1000), Block2, Ramp(12, 50)}, Mean_Slot(2, 3, 1, 10), 0, 1,
       {30.5, 130.5, -30.5}},
      {"a factor", {Ramp(5, 1000), Block2, Ramp(12, 50)}, Mean_Slot(2, 3, 1, 10), 0, -2, {-61, -261, 61}},
      // Block 3 holds 3 profiles of the range: 10 + 3 samples.
      {"a later block shorter than the range",
       {Ramp(10, 0), Ramp(3, 50)},
       Mean_Slot(1, 2, 1, 10),
       0,
       1,
       {(55.0 + 156) / 13, (1055.0 + 456) / 13, -(55.0 + 156) / 13}},
      {"profiles 3-4 of one block", {Ramp(6, 0)}, Mean_Slot(1, 1, 3, 4), 0, 1, {3.5, 103.5, -3.5}},
      {"zeros rejected; an all-zero gate gives 0",
       {{V(1, {0, 0, 4}), V(1, {4, 0, 0}), V(1, {0, 0, 0}), V(1, {8, 0, 2})}},
       Mean_Slot(1, 1, 1, 4),
       1,
       1,
       {6, 0, 3}},
      {"zeros counted",
       {{V(1, {0, 0, 4}), V(1, {4, 0, 0}), V(1, {0, 0, 0}), V(1, {8, 0, 2})}},
       Mean_Slot(1, 1, 1, 4),
       0,
       1,
       {3, 0, 1.5}},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.What);
    Put_Blocks(c.Blocks);
    TCompPro s = c.Slot;
    s.Zero_Rejected = c.Zero_Rejected;
    s.Multiply = c.Multiply;
    ASSERT_EQ(Compare::Compute_Curve(s, 1), 0);
    ASSERT_EQ(s.Nb_Points, 3);
    for (int i = 1; i <= 3; ++i) {
      // The slot's X and Y count points from 1, the expected vector from 0.
      EXPECT_DOUBLE_EQ(s.Y[i], c.Y[static_cast<size_t>(i - 1)]) << "gate " << i;
      EXPECT_DOUBLE_EQ(s.X[i], 10 + 0.5 * (i - 1));
    }
  }
}

TEST_F(Compare_Curve_Test, Byte_Samples_Use_The_Decoding) {
  Q.Module_Scale = 3;
  Put_Blocks({{{1, {{1, {10, 20, 30}}}}, {1, {{1, {30, 40, 250}}}}}});
  TCompPro s = Mean_Slot(1, 1, 1, 2);
  ASSERT_EQ(Compare::Compute_Curve(s, 1), 0);
  EXPECT_DOUBLE_EQ(s.Y[1], (Compute::Byte_Value(1, 10) + Compute::Byte_Value(1, 30)) / 2);
  EXPECT_DOUBLE_EQ(s.Y[3], (Compute::Byte_Value(1, 30) + Compute::Byte_Value(1, 250)) / 2);
}

TEST_F(Compare_Curve_Test, Second_Sub_Block) {
  // Echo bytes first, then the velocities.
  Put_Blocks({{{1, {{1, {1, 2, 3}}, {17, I16s({7, 8, 9})}}}, {1, {{1, {1, 2, 3}}, {17, I16s({9, 10, 11})}}}}});
  TCompPro s = Mean_Slot(1, 1, 1, 2);
  ASSERT_EQ(Compare::Compute_Curve(s, 2), 0);
  EXPECT_DOUBLE_EQ(s.Y[1], 8);
  EXPECT_DOUBLE_EQ(s.Y[3], 10);
}

TEST_F(Compare_Curve_Test, IQ_Traces) {
  Q.Nb_Gates = 4;
  // Three emissions of four gates: I = 10 x emission + gate, Q = -I.
  std::vector<Rec> Block;
  for (int16_t e = 1; e <= 3; ++e) {
    std::vector<std::pair<int16_t, int16_t>> g;
    for (int16_t k = 1; k <= 4; ++k)
      g.emplace_back(static_cast<int16_t>(10 * e + k), static_cast<int16_t>(-(10 * e + k)));
    Block.push_back({1, {{29, IQs(g)}}});
  }
  Put_Blocks({Block});
  struct Case {
    const char* What;
    int32_t Mode;
    int32_t From_Gate, To_Gate, From_Profile, To_Profile;
    std::vector<double> X, Y;
  };
  const int32_t IQ = Compare::Mode_Screen | Compare::Mode_IQ;
  // Over gates X is the depth, so gate 2 stands at 10.5 mm. Over emissions X counts the points
  // from 1, whatever the first emission: emissions 2-3 are plotted at 1 and 2. Gates 3-6 of four
  // still give four points, the two missing ones with Y = 0.
  const std::vector<Case> Cases = {
      {"I over gates 2-4 of emission 2", IQ, 2, 4, 2, 2, {10.5, 11, 11.5}, {22, 23, 24}},
      {"Q over gates 1-2 of emission 3", IQ | Compare::Mode_Take_Q, 1, 2, 3, 3, {10, 10.5}, {-31, -32}},
      {"I over emissions 1-3 of gate 3", IQ | Compare::Mode_Over_Emissions, 3, 3, 1, 3, {1, 2, 3}, {13, 23, 33}},
      {"Q over emissions 2-3 of gate 4", IQ | Compare::Mode_Over_Emissions | Compare::Mode_Take_Q, 4, 4, 2, 3,
       {1, 2}, {-24, -34}},
      // Past the last gate or emission nothing is read.
      {"I over gates 3-6", IQ, 3, 6, 1, 1, {11, 11.5, 12, 12.5}, {13, 14, 0, 0}},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.What);
    // The mode is no argument of Compute_Curve but part of Q, so it has to be set before the call.
    Q.CompPro_Mode = c.Mode;
    TCompPro s = Mean_Slot(1, 1, c.From_Profile, c.To_Profile);
    s.Data_Type = 29;
    s.From_Gate = c.From_Gate;
    s.To_Gate = c.To_Gate;
    ASSERT_EQ(Compare::Compute_Curve(s, 1), 0);
    ASSERT_EQ(s.Nb_Points, static_cast<int32_t>(c.Y.size()));
    for (int i = 1; i <= s.Nb_Points; ++i) {
      EXPECT_DOUBLE_EQ(s.X[i], c.X[static_cast<size_t>(i - 1)]) << i;
      EXPECT_DOUBLE_EQ(s.Y[i], c.Y[static_cast<size_t>(i - 1)]) << i;
    }
  }
}

TEST_F(Compare_Curve_Test, Missing_Channel_Or_Sub_Block) {
  // Block 1 holds only channel 2 and block 2 only channel 1. A range that starts in block 1 is
  // therefore refused for channel 1 even though block 2 could supply it.
  Put_Blocks({Ramp(3, 0, 2), Ramp(3, 0)});
  struct Case {
    const char* What;
    TCompPro Slot;
    int32_t Sub_Block, Result;
  };
  const std::vector<Case> Cases = {
      {"no profile of channel 1 in block 1", Mean_Slot(1, 2, 1, 3), 1, Compare::Curve_Unreadable},
      {"fewer profiles than the first asked", Mean_Slot(2, 2, 4, 5), 1, Compare::Curve_Unreadable},
      {"a block that does not exist", Mean_Slot(7, 7, 1, 1), 1, Compare::Curve_Unreadable},
      {"a second sub-block asked of one", Mean_Slot(2, 2, 1, 3), 2, Compare::Curve_No_Sub_Block},
      {"sub-block 0", Mean_Slot(2, 2, 1, 3), 0, Compare::Curve_No_Sub_Block},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.What);
    TCompPro s = c.Slot;
    EXPECT_EQ(Compare::Compute_Curve(s, c.Sub_Block), c.Result);
  }
}

TEST_F(Compare_Curve_Test, Damaged_Records_End_The_Walk) {
  Put_Blocks({Ramp(4, 0)});
  // The third record's length runs past the block.
  uint8_t* third = Memory.data() + 2 * Record_Bytes(V(1, {0, 0, 0}), 1).size();
  // Low byte first this reads 0x7FFF = 32767, against 4 records of 25 bytes, 100 in all.
  third[0] = 0xFF;
  third[1] = 0x7F;
  TCompPro s = Mean_Slot(1, 1, 1, 4);
  ASSERT_EQ(Compare::Compute_Curve(s, 1), 0);
  // The mean of profiles 1 and 2, (1 + 2) / 2. The fourth record is intact but out of reach, since
  // its start is found through the third's length, and the call still succeeds.
  EXPECT_DOUBLE_EQ(s.Y[1], 1.5);
}

TEST_F(Compare_Curve_Test, Arbitrary_Bytes_Are_Walked_Safely) {
  // Blocks of random bytes, with lengths that are sometimes plausible; the
  // walk must stay inside each block's area whatever it finds.
  std::mt19937 Rng(7);
  for (int Round = 0; Round < 300; ++Round) {
    const size_t Size = 64 + Rng() % 4000;
    std::vector<uint8_t> Area(Size);
    // One byte in four falls in 0 to 3, the others are spread over 0 to 255. A small high byte
    // makes lengths below 1024, which fit many of the areas.
    for (uint8_t& b : Area) b = static_cast<uint8_t>(Rng() % 4 == 0 ? Rng() % 4 : Rng());
    // Copied to the end of the memory so that a read past the block's end
    // would leave the buffer.
    uint8_t* Start = Memory.data() + Memory.size() - Size;
    std::memcpy(Start, Area.data(), Size);
    Q.Block_Info[1] = {Start, 1, Start + Size - 1, 5, 0, 0};
    Q.Block_Info[2] = {};
    Q.Nb_Gates = static_cast<int32_t>(Rng() % 1200);
    Q.CompPro_Mode = Compare::Mode_Screen | static_cast<int32_t>(Rng() & 0x70);
    TCompPro s = Mean_Slot(1, static_cast<int32_t>(Rng() % 3), static_cast<int32_t>(Rng() % 4),
                           static_cast<int32_t>(Rng() % 50));
    s.No_Channel = static_cast<int32_t>(Rng() % 4);
    s.From_Gate = static_cast<int32_t>(Rng() % 300);
    s.To_Gate = static_cast<int32_t>(Rng() % 1500);
    const int32_t r = Compare::Compute_Curve(s, static_cast<int32_t>(Rng() % 4));
    // The data are noise, so the curve's values mean nothing; what must hold is a known result
    // code and a point count that fits the slot's arrays.
    EXPECT_TRUE(r == 0 || r == Compare::Curve_Unreadable || r == Compare::Curve_No_Sub_Block);
    ASSERT_GE(s.Nb_Points, 0);
    ASSERT_LE(s.Nb_Points, Compare::CompPro_Max_Points);
    (void)Compare::Sub_Block_Types(1, s.No_Channel);
    (void)Compare::Channel_Profile_Count(1, s.No_Channel);
  }
}

// ---- Ranges -------------------------------------------------------------------------------

void Put_Curve(int32_t Slot, const std::vector<double>& X, const std::vector<double>& Y) {
  TCompPro& s = CompPro[Slot];
  s = Compare::Free_Slot();
  s.No_Curve = 1;
  s.Nb_Points = static_cast<int32_t>(X.size());
  for (size_t i = 0; i < X.size(); ++i) {
    s.X[static_cast<int32_t>(i + 1)] = X[i];
    s.Y[static_cast<int32_t>(i + 1)] = Y[i];
  }
}

TEST(Compare_Range_Test, Extremes_And_Degenerate_Ranges) {
  struct Curve {
    int32_t Slot;
    std::vector<double> X, Y;
  };
  struct Case {
    const char* What;
    std::vector<Curve> Curves;
    Compare::TCurve_Range Range;
  };
  // A flat Y range opens by a tenth of the value's magnitude on either side, so 5 gives 4.5 to
  // 5.5, and by 1 when the value is 0. A single X opens by 1: 7 gives 6 to 8. In the last case
  // slot 9 is flat but the joint range is not, so nothing is opened: X runs from slot 5's -2 to
  // slot 9's 21.
  const std::vector<Case> Cases = {
      {"constant 5", {{1, {1, 2, 3}, {5, 5, 5}}}, {1, 3, 4.5, 5.5}},
      {"constant 0", {{1, {1, 2, 3}, {0, 0, 0}}}, {1, 3, -1, 1}},
      {"constant -5", {{1, {1, 2, 3}, {-5, -5, -5}}}, {1, 3, -5.5, -4.5}},
      {"one point", {{4, {7}, {2}}}, {6, 8, 1.8, 2.2}},
      {"several curves, free slots between",
       {{2, {0, 10}, {-3, 4}}, {5, {-2, 5}, {1, 9}}, {9, {20, 21}, {2, 2}}},
       {-2, 21, -3, 9}},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.What);
    // Curves left by the previous case would widen this one's range.
    Compare::Clear_CompPro();
    for (const Curve& k : c.Curves) Put_Curve(k.Slot, k.X, k.Y);
    Compare::TCurve_Range r;
    ASSERT_TRUE(Compare::Curve_Range(r));
    EXPECT_DOUBLE_EQ(r.X_Min, c.Range.X_Min);
    EXPECT_DOUBLE_EQ(r.X_Max, c.Range.X_Max);
    EXPECT_DOUBLE_EQ(r.Y_Min, c.Range.Y_Min);
    EXPECT_DOUBLE_EQ(r.Y_Max, c.Range.Y_Max);
  }
  Compare::Clear_CompPro();
  Compare::TCurve_Range r;
  EXPECT_FALSE(Compare::Curve_Range(r));
  EXPECT_EQ(Compare::Ini_Gra_Comp_Curves(), -1);
}

}  // namespace
}  // namespace quor_test
