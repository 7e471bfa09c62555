// Chapter 80's second block cut out of the replayed recording: whole
// records only, block 2's records numbered 2, and nothing changed when the
// block holds too few records or records too short for their trailer.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/Quor_Data.h"
#include "tour/Demo_next_2.h"

namespace {

struct TSplit_Case {
  const char* Name;
  int32_t Records;      // in the memory
  int32_t Length;       // bytes of each
  int32_t Nb_Profiles;  // block 1's count
  bool Split;
  int32_t Block_2;  // records of block 2 when split
};

TEST(Store_Split, Block_2_Takes_The_Whole_Records_After_The_Kept_Ones) {
  const TSplit_Case Cases[] = {
      {"ten records", 10, 40, 10, true, 6},
      {"a count past the block's end is cut to its records", 5, 40, 10, true, 1},
      {"no more records than kept", 4, 40, 4, false, 0},
      {"records too short for their trailer", 10, 6, 10, false, 0},
      {"an empty length", 10, 0, 10, false, 0},
  };
  for (const TSplit_Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    std::vector<uint8_t> Memory(static_cast<size_t>(c.Records) * (c.Length > 0 ? c.Length : 1) + 16, 0);
    for (int32_t k = 0; k < c.Records; ++k) {
      uint8_t* r = Memory.data() + static_cast<size_t>(k) * c.Length;
      r[0] = static_cast<uint8_t>(c.Length & 0xFF);
      r[1] = static_cast<uint8_t>(c.Length >> 8);
      if (c.Length >= 8) r[c.Length - 8] = 1;
    }
    Q.Block_Info[1] = {};
    Q.Block_Info[2] = {};
    Q.Block_Info[1].Start_Address = Memory.data();
    Q.Block_Info[1].End_Address = Memory.data() + static_cast<size_t>(c.Records) * c.Length - 1;
    Q.Block_Info[1].Nb_Profiles = c.Nb_Profiles;
    Q.No_Block = 1;
    const auto Before = Q.Block_Info[1];

    EXPECT_EQ(Demo_next_2::Split_Into_Second_Block(4), c.Split);
    if (!c.Split) {
      EXPECT_EQ(Q.No_Block, 1);
      EXPECT_EQ(Q.Block_Info[1], Before);
      EXPECT_EQ(Q.Block_Info[2].Start_Address, nullptr);
      continue;
    }
    EXPECT_EQ(Q.No_Block, 2);
    EXPECT_EQ(Q.Last_Acquired_Block, 2);
    EXPECT_EQ(Q.Block_Info[1].Nb_Profiles, 4);
    EXPECT_EQ(Q.Block_Info[2].Nb_Profiles, c.Block_2);
    EXPECT_EQ(Q.Block_Info[2].Start_Address, Memory.data() + 4 * c.Length);
    EXPECT_EQ(Q.Block_Info[1].End_Address, Memory.data() + 4 * c.Length - 1);
    EXPECT_EQ(Q.Ptr_Mem_Pro, Q.Block_Info[2].Start_Address);
    for (int32_t k = 0; k < c.Records; ++k)
      EXPECT_EQ(Memory[static_cast<size_t>(k) * c.Length + c.Length - 8], k < 4 || k >= 4 + c.Block_2 ? 1 : 2) << k;
    Q.Ptr_Mem_Pro = nullptr;
  }
  Q.Block_Info[1] = {};
  Q.Block_Info[2] = {};
}

}  // namespace
