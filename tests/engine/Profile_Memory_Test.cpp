// The profile memory on the three-block fixture: walkers, positions, marks,
// block creation and removal, ring rotation and replay stepping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/Bit_Words.h"
#include "engine/Cine.h"
#include "engine/Commands.h"
#include "engine/Data_File_Services.h"
#include "engine/Error_Codes.h"
#include "engine/Info.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Data.h"
#include "engine/Services.h"
#include "engine/Uti_Profile.h"
#include "platform/gui/Form.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Memory.h"
#include "support/engine/Profile_Memory_Fixture.h"
#include "support/gui/Gui_Test_Support.h"

namespace {

using quor_test::Profile_Memory_Fixture;

// Where a walk ends: the record (block and physical slot) and the counters.
struct Position {
  int32_t Block, Slot, No_Profile, No_Profile_In_Block;
};

// Stamps in 0.1 ms of the records of a block, in physical order.
std::vector<uint32_t> Stamps(int32_t Block) {
  std::vector<uint32_t> out;
  const TBlock_Info& b = Q.Block_Info[Block];
  for (uint8_t* r = b.Start_Address; r <= b.End_Address; r += 40)
    out.push_back(static_cast<uint32_t>(Uti::Read_Time_Stamp(r) * 10 + 0.5));
  return out;
}

class Profile_Memory : public Profile_Memory_Fixture {
 protected:
  Position Where(const uint8_t* p) const {
    for (int32_t b = 1; b <= 3; ++b) {
      const TBlock_Info& info = Q.Block_Info[b];
      if (p >= info.Start_Address && p <= info.End_Address)
        return {b, static_cast<int32_t>((p - info.Start_Address) / Record_Length) + 1, Q.No_Profile,
                Q.No_Profile_In_Block};
    }
    return {0, static_cast<int32_t>(p - Q.Ptr_Mem_Pro_Base), Q.No_Profile, Q.No_Profile_In_Block};
  }
  void Start_At(int32_t Block, int32_t i) {
    Q.Ptr_Mem_Pro = Slot(Block, i);
    Q.No_Profile = Q.Block_Info[Block].No_Start_Profile + i - 1;
    Q.No_Profile_In_Block = i;
  }
};

void Expect_Position(const Position& got, const Position& want, const std::string& name) {
  EXPECT_EQ(got.Block, want.Block) << name;
  EXPECT_EQ(got.Slot, want.Slot) << name;
  EXPECT_EQ(got.No_Profile, want.No_Profile) << name;
  EXPECT_EQ(got.No_Profile_In_Block, want.No_Profile_In_Block) << name;
}

TEST_F(Profile_Memory, Walkers) {
  using Walker = void (*)(uint8_t*&, int32_t);
  struct Case {
    std::string Name;
    int32_t Block, Slot;
    Walker Walk;
    int32_t k;
    Position Want;
  };
  const std::vector<Case> cases = {
      {"ring forward inside", 1, 2, Uti::Point_To_Next_Profile_In_Block, 2, {1, 4, 4, 4}},
      {"ring forward wraps", 2, 4, Uti::Point_To_Next_Profile_In_Block, 1, {2, 1, 6, 1}},
      {"ring forward wraps and goes on", 2, 3, Uti::Point_To_Next_Profile_In_Block, 3, {2, 2, 7, 2}},
      {"ring forward by 0", 2, 3, Uti::Point_To_Next_Profile_In_Block, 0, {2, 3, 8, 3}},
      {"ring back inside", 3, 4, Uti::Point_To_Previous_Profile_In_Block, 2, {3, 2, 11, 2}},
      {"ring back wraps to the last", 2, 1, Uti::Point_To_Previous_Profile_In_Block, 1, {2, 4, 9, 4}},
      {"memory forward into the next block", 1, 5, Uti::Point_To_Next_Profile, 1, {2, 1, 6, 1}},
      {"memory forward after the last block", 3, 6, Uti::Point_To_Next_Profile, 1, {1, 1, 1, 1}},
      {"memory back into the previous block", 2, 1, Uti::Point_To_Previous_Profile, 1, {1, 5, 5, 5}},
      {"memory back from the base", 1, 1, Uti::Point_To_Previous_Profile, 1, {3, 6, 15, 6}},
      {"memory back from the base and on", 1, 1, Uti::Point_To_Previous_Profile, 3, {3, 4, 13, 4}},
  };
  for (const Case& c : cases) {
    Start_At(c.Block, c.Slot);
    c.Walk(Q.Ptr_Mem_Pro, c.k);
    Expect_Position(Where(Q.Ptr_Mem_Pro), c.Want, c.Name);
  }
}

TEST_F(Profile_Memory, ForwardFromTheLastRecordOfAFreshRingCountsItAndMarksItFull) {
  Q.Block_Info[1].Nb_Profiles = 0;  // never wrapped: not counted yet
  Start_At(1, 5);
  Uti::Point_To_Next_Profile_In_Block(Q.Ptr_Mem_Pro, 1);
  Expect_Position(Where(Q.Ptr_Mem_Pro), {1, 1, 1, 1}, "wrap");
  EXPECT_EQ(Q.Block_Info[1].Nb_Profiles, 5);
  EXPECT_TRUE(Q.Block_Buffer_Profile_Full);
}

TEST_F(Profile_Memory, WhileAcquiringTheRingWrapsBeforeARecordWouldStraddleItsEnd) {
  // Block 3 is being written; its area ends 30 bytes after its sixth record.
  Q.Block_Info[3].End_Address = Slot(3, 6) + Record_Length + 30 - 1;
  Start_At(3, 6);
  Uti::Point_To_Next_Profile_In_Block(Q.Ptr_Mem_Pro, 1);
  Expect_Position(Where(Q.Ptr_Mem_Pro), {3, 1, 10, 1}, "wrap");
  EXPECT_EQ(Q.Block_Info[3].End_Address, Slot(3, 6) + Record_Length - 1);
  EXPECT_EQ(Q.Block_Info[3].Nb_Profiles, 6);
  // The backward walk finds the last record through the length copy there.
  Uti::Point_To_Previous_Profile_In_Block(Q.Ptr_Mem_Pro, 1);
  Expect_Position(Where(Q.Ptr_Mem_Pro), {3, 6, 15, 6}, "back");
}

TEST_F(Profile_Memory, DamagedOrUnusedMemoryEndsTheWalkInsteadOfLooping) {
  Open_Block3();  // zero bytes follow the sixth record of block 3
  Start_At(3, 6);
  Uti::Point_To_Next_Profile(Q.Ptr_Mem_Pro, 1);
  Expect_Position(Where(Q.Ptr_Mem_Pro), {1, 1, 1, 1}, "zero length after the last record");

  // A length below the smallest record inside block 2.
  uint8_t* broken = Slot(2, 2);
  broken[0] = 3;
  broken[1] = 0;
  Start_At(2, 2);
  Uti::Point_To_Next_Profile(Q.Ptr_Mem_Pro, 1);
  Expect_Position(Where(Q.Ptr_Mem_Pro), {1, 1, 1, 1}, "length 3");
  Start_At(2, 1);
  Uti::Point_To_Next_Profile(Q.Ptr_Mem_Pro, 1);
  Expect_Position(Where(Q.Ptr_Mem_Pro), {1, 1, 1, 1}, "the next record is damaged");
}

TEST_F(Profile_Memory, FirstProfileOfABlock) {
  EXPECT_EQ(Uti::Point_To_First_Profile_In_Block(2), Slot(2, 1));
  EXPECT_EQ(Q.No_Profile, 6);
  EXPECT_EQ(Q.No_Profile_In_Block, 1);
  EXPECT_EQ(Uti::Nb_Blocks(), 3);
}

TEST_F(Profile_Memory, TrailerReaders) {
  uint8_t* r = Slot(3, 3);
  EXPECT_DOUBLE_EQ(Uti::Read_Time_Stamp(r), 13.0);
  EXPECT_EQ(Uti::Get_No_Block_In_Profile(r), 3);
  EXPECT_EQ(Uti::Get_Mpx_No_Channel_In_Profile(r), 3);
  EXPECT_EQ(Uti::Get_Mark_Byte_In_Profile(r), 0);
  // A record read on its own (outside the profile memory) is the first of
  // its sequence: its stamp reads signed, below the time origin negative.
  std::vector<uint8_t> alone(r, r + Record_Length);
  uint8_t* stamp = alone.data() + Record_Length - 12;
  for (uint32_t raw : {0xFFFFFF9Cu, 0x80000000u}) {
    std::memcpy(stamp, &raw, 4);
    EXPECT_EQ(Uti::Read_Stamp_Counter(alone.data()), raw);
    EXPECT_EQ(Uti::Read_Time_Stamp_Count(alone.data()), static_cast<int32_t>(raw));
    EXPECT_DOUBLE_EQ(Uti::Read_Time_Stamp(alone.data()), static_cast<int32_t>(raw) * 0.1);
  }
  uint8_t short_record[4] = {4, 0, 9, 9};
  EXPECT_EQ(Uti::Get_No_Block_In_Profile(short_record), 0);
  EXPECT_DOUBLE_EQ(Uti::Read_Time_Stamp(short_record), 0.0);
}

TEST_F(Profile_Memory, MarksOfAChannelBetweenTwoRecords) {
  Uti::Set_Mark_Profiles_Bits(Slot(3, 2), Slot(3, 5), 3, 0x01);
  std::vector<int> marks;
  for (int i = 1; i <= 6; ++i) marks.push_back(Uti::Get_Mark_Byte_In_Profile(Slot(3, i)));
  EXPECT_EQ(marks, (std::vector<int>{0, 0, 1, 1, 1, 0}));

  Uti::Set_Mark_Profiles_Bits(Slot(3, 1), Slot(3, 6), -1, 0x04);
  Uti::Clr_Mark_Profiles_Bits(Slot(3, 1), Slot(3, 4), 3, 0xFE);
  marks.clear();
  for (int i = 1; i <= 6; ++i) marks.push_back(Uti::Get_Mark_Byte_In_Profile(Slot(3, i)));
  EXPECT_EQ(marks, (std::vector<int>{4, 4, 4, 4, 5, 4}));

  Uti::Set_Mark_Profiles_Bits(Slot(3, 5), Slot(3, 2), -1, 0x80);  // to before from: nothing
  EXPECT_EQ(Uti::Get_Mark_Byte_In_Profile(Slot(3, 5)), 5);
}

TEST_F(Profile_Memory, PerMillePositions) {
  struct Case {
    std::string Name;
    int32_t Mpx_Mode;
    std::vector<int32_t> Channels;  // of block 3
    int32_t Block, Channel, Per_Mille;
    int32_t Index;
  };
  const int32_t sequential = 0x2 | (1 << 5) | (1 << 6);  // channels 2 and 3
  const int32_t simultaneous = 0x2 | (1 << 4) | (1 << 5) | (1 << 30);  // channels 1 and 2
  const std::vector<Case> cases = {
      {"off, start", 0, {}, 2, 1, 0, 1},
      {"off, end", 0, {}, 2, 1, 1000, 4},
      {"off, middle rounds half to even", 0, {}, 2, 1, 500, 3},
      {"off, beyond 1000 is the end", 0, {}, 3, 2, 4000, 6},
      {"sequential, start of the run", sequential, {}, 3, 3, 0, 3},
      {"sequential, end of the run", sequential, {}, 3, 3, 1000, 5},
      {"sequential, middle of the run", sequential, {}, 3, 3, 500, 4},
      {"sequential, run at the block start", sequential, {}, 3, 2, 1000, 2},
      {"sequential, run to the block end", sequential, {2, 2, 2, 3, 3, 3}, 3, 3, 1000, 6},
      {"sequential, channel without records", sequential, {}, 3, 5, 500, 2},
      {"simultaneous, start", simultaneous, {1, 2, 1, 2, 1, 2}, 3, 2, 0, 2},
      {"simultaneous, middle", simultaneous, {1, 2, 1, 2, 1, 2}, 3, 2, 500, 4},
      {"simultaneous, end", simultaneous, {1, 2, 1, 2, 1, 2}, 3, 2, 1000, 6},
      {"simultaneous, lowest channel", simultaneous, {1, 2, 1, 2, 1, 2}, 3, 1, 1000, 5},
  };
  for (const Case& c : cases) {
    Set_Block3_Channels(c.Channels.empty() ? std::vector<int32_t>{2, 2, 3, 3, 3, 2} : c.Channels);
    Q.Mpx_Mode = c.Mpx_Mode;
    Q.Block_Buffer_Profile_Full = false;
    int32_t index = -1;
    uint8_t* record = nullptr;
    Uti::Point_A_Profile_In_Block(c.Block, c.Channel, c.Per_Mille, index, record);
    EXPECT_EQ(index, c.Index) << c.Name;
    EXPECT_EQ(record, Slot(c.Block, c.Index)) << c.Name;
    EXPECT_EQ(Q.Ptr_Mem_Pro, record) << c.Name;
    EXPECT_FALSE(Q.Block_Buffer_Profile_Full) << c.Name;
  }
}

TEST_F(Profile_Memory, PointToChannelFindsTheOldestRecordOfTheChannel) {
  struct Case {
    std::string Name;
    int32_t Block, Channel, Result, Slot;
  };
  const std::vector<Case> cases = {
      {"wrapped ring", 2, 1, 0, 3},
      {"fresh ring", 1, 1, 0, 1},
      {"first run of a channel", 3, 3, 0, 3},
      {"channel at both ends of the ring", 3, 2, 0, 1},
      {"no record of the channel", 3, 7, -1, 1},
  };
  for (const Case& c : cases) {
    Q.Block_Buffer_Profile_Full = true;
    EXPECT_EQ(Uti::Point_To_Channel(c.Block, c.Channel), c.Result) << c.Name;
    EXPECT_EQ(Q.Ptr_Mem_Pro, Slot(c.Block, c.Slot)) << c.Name;
    EXPECT_EQ(Q.No_Profile_In_Block, c.Slot) << c.Name;
    EXPECT_TRUE(Q.Block_Buffer_Profile_Full) << c.Name;
  }
}

// The stamp is an unsigned counter of 0.1 ms that wraps, and each record is a
// step (the difference modulo 2^32, read signed) after the one before. A
// block closed from a time origin counts from its first record read signed,
// so that profiles before the origin are negative, later ones positive over
// any length, and one a little out of order a small step back. A ring the
// acquisition writes holds the instrument's counter: it counts from its
// oldest record as the counter counts, past 2^31 and across the wrap.
TEST_F(Profile_Memory, StampsReadAsTimesFromTheirBlocksFirstRecord) {
  struct Case {
    std::string Name;
    std::vector<uint32_t> Stamps;  // block 1's five records, in address order
    std::vector<int64_t> Times;    // 0.1 ms
    std::vector<int32_t> Written;  // slots in the order the acquisition wrote them; none: closed
  };
  const std::vector<Case> cases = {
      {"crossing 2^31",
       {0x7FFFFFE0u, 0x7FFFFFEAu, 0x7FFFFFF4u, 0x7FFFFFFEu, 0x80000008u},
       {2147483616, 2147483626, 2147483636, 2147483646, 2147483656}},
      {"counting past 2^31 from the origin",
       {0u, 0x30000000u, 0x60000000u, 0x90000000u, 0xA0000000u},
       {0, 0x30000000, 0x60000000, 0x90000000, 0xA0000000}},
      {"the counter wrapping past 2^32",
       {0x7FFFFFF0u, 0xA0000000u, 0xE0000000u, 0x10u, 0x20000000u},
       {0x7FFFFFF0, 0xA0000000, 0xE0000000, 0x100000010, 0x120000000}},
      {"counting past the counter's whole range from the origin",
       {0u, 0x70000000u, 0xE0000000u, 0x50000000u, 0xC0000000u},
       {0, 0x70000000, 0xE0000000, 0x150000000, 0x1C0000000}},
      {"pre-trigger profiles", {0xFFFFFF38u, 0xFFFFFF9Cu, 0u, 100u, 250u}, {-200, -100, 0, 100, 250}},
      {"pre-trigger profiles and past 2^31",
       {0xFFFFFF9Cu, 0u, 0x40000000u, 0x80000000u, 0x80000064u},
       {-100, 0, 0x40000000, 0x80000000, 0x80000064}},
      {"a record a little out of order", {1000u, 1200u, 900u, 1300u, 1400u}, {1000, 1200, 900, 1300, 1400}},
      {"a live ring across 2^31",
       {0x80000010u, 0x8000001Au, 0x7FFFFFF2u, 0x7FFFFFFCu, 0x80000006u},
       {2147483664, 2147483674, 2147483634, 2147483644, 2147483654},
       {3, 4, 5, 1, 2}},
      {"a live ring past 2^31",
       {0x80000064u, 0x8000006Eu, 0x80000046u, 0x80000050u, 0x8000005Au},
       {2147483748, 2147483758, 2147483718, 2147483728, 2147483738},
       {3, 4, 5, 1, 2}},
      {"a live ring across the counter's wrap",
       {5u, 15u, 0xFFFFFFE7u, 0xFFFFFFF1u, 0xFFFFFFFBu},
       {0x100000005, 0x10000000F, 0xFFFFFFE7, 0xFFFFFFF1, 0xFFFFFFFB},
       {3, 4, 5, 1, 2}},
  };
  for (const Case& c : cases) {
    // Memory reserved again: nothing written by the acquisition yet.
    uint8_t* base = Q.Ptr_Mem_Pro_Base;
    std::vector<uint8_t> memory(base, base + Memory_Bytes);
    ASSERT_EQ(Uti::Allocate_memory(Memory_Bytes), 0);
    ASSERT_EQ(Q.Ptr_Mem_Pro_Base, base);
    std::copy(memory.begin(), memory.end(), base);
    for (int32_t i = 1; i <= 5; ++i) std::memcpy(Slot(1, i) + Record_Length - 12, &c.Stamps[i - 1], 4);
    for (int32_t i : c.Written) Uti::Instrument_Stamp_Written(1, c.Stamps[i - 1]);
    for (int32_t i = 1; i <= 5; ++i) {
      EXPECT_EQ(Uti::Read_Time_Stamp_Count(Slot(1, i)), c.Times[i - 1]) << c.Name << ", record " << i;
      EXPECT_DOUBLE_EQ(Uti::Read_Time_Stamp(Slot(1, i)), c.Times[i - 1] * 0.1) << c.Name << ", record " << i;
    }
  }
}

// A ring the acquisition writes keeps its count of time while it turns: the
// time of each new record follows the one before by its step, also once its
// oldest record has passed 2^31 or the counter's wrap; and the recorder's
// rebase to a time origin makes it count from its first record again.
TEST_F(Profile_Memory, ALiveRingKeepsItsCountOfTimeWhileItTurns) {
  for (const uint32_t Start : {0x80000000u - 300u, 0u - 300u}) {
    uint8_t* base = Q.Ptr_Mem_Pro_Base;
    ASSERT_EQ(Uti::Allocate_memory(Memory_Bytes), 0);
    ASSERT_EQ(Q.Ptr_Mem_Pro_Base, base);
    // Block 1's five slots written round and round, 10 counts apart.
    int64_t previous = 0;
    for (int32_t k = 0; k < 40; ++k) {
      const uint32_t stamp = Start + 10u * static_cast<uint32_t>(k);
      quor_test::Put_Record(Slot(1, k % 5 + 1), Record_Length, stamp, 1, 1);
      Uti::Instrument_Stamp_Written(1, stamp);
      const int64_t t = Uti::Read_Time_Stamp_Count(Slot(1, k % 5 + 1));
      EXPECT_EQ(t, int64_t{Start} + 10 * k) << Start << ", record " << k;
      if (k > 0) EXPECT_EQ(t - previous, 10) << Start << ", record " << k;
      previous = t;
    }
    // Closed by the recorder from its oldest record (slot 1, the next to write).
    Uti::Fixe_Origin_Time_Stamp_In_Block(1, Slot(1, 1), Uti::Read_Time_Stamp(Slot(1, 1)));
    for (int32_t i = 1; i <= 5; ++i) EXPECT_EQ(Uti::Read_Time_Stamp_Count(Slot(1, i)), 10 * (i - 1)) << Start;
  }
}

// In a multiplexed memory the blocks are the sequences of one run, counted
// from block 1's time origin: a sequence that begins 59.65 h or 119.3 h
// after it reads on from the sequence before, not as a negative time.
TEST_F(Profile_Memory, TheSequencesOfAMultiplexedRunCountOnFromBlock1) {
  const std::vector<std::vector<uint32_t>> stamps = {
      {0u, 100u, 200u, 300u, 400u},
      {0x7FFFFF00u, 0x7FFFFF64u, 0x7FFFFFC8u, 0x8000002Cu},
      {0xFFFFFF00u, 0xFFFFFF64u, 0xFFFFFFC8u, 0x2Cu, 0x90u, 0xF4u}};
  for (int32_t b = 1; b <= 3; ++b)
    for (size_t i = 0; i < stamps[b - 1].size(); ++i)
      std::memcpy(Slot(b, static_cast<int32_t>(i) + 1) + Record_Length - 12, &stamps[b - 1][i], 4);
  Q.Mpx_Mode = Bit_Words::Set_Bit(0, Bit_Words::Mpx_On_Bit);
  // Block 3 lies past the counter's wrap: 2^32 on from its stamps read signed.
  for (int32_t b = 1; b <= 3; ++b)
    for (size_t i = 0; i < stamps[b - 1].size(); ++i) {
      const uint32_t stamp = stamps[b - 1][i];
      const int64_t want = b < 3 ? int64_t{stamp} : (int64_t{1} << 32) + static_cast<int32_t>(stamp);
      EXPECT_EQ(Uti::Read_Time_Stamp_Count(Slot(b, static_cast<int32_t>(i) + 1)), want)
          << "block " << b << ", record " << i + 1;
    }
  // Blocks of separate recordings, each from its own origin, read alone.
  Q.Mpx_Mode = 0;
  EXPECT_EQ(Uti::Read_Time_Stamp_Count(Slot(3, 1)), -256);
}

// The oldest record of a ring, from the counters as the instrument wrote
// them: across 2^31 and across the counter's wrap.
TEST_F(Profile_Memory, OldestRecordOfARingAcrossTheCountersHalfAndWrap) {
  struct Case {
    std::string Name;
    std::vector<uint32_t> Stamps;
    int32_t Oldest;  // slot
  };
  const std::vector<Case> cases = {
      {"across 2^31", {0x80000010u, 0x8000001Au, 0x7FFFFFF2u, 0x7FFFFFFCu, 0x80000006u}, 3},
      {"across 2^32", {5u, 15u, 0xFFFFFFE7u, 0xFFFFFFF1u, 0xFFFFFFFBu}, 3},
      {"just after the wrap", {0xFFFFFFFBu, 5u, 15u, 0xFFFFFFE7u, 0xFFFFFFF1u}, 4},
      {"longer than half the counter", {0x90000000u, 0x90000010u, 0u, 0x30000000u, 0x60000000u}, 3},
      {"equal stamps: the first of them", {40u, 40u, 20u, 20u, 30u}, 3},
  };
  for (const Case& c : cases) {
    for (int32_t i = 1; i <= 5; ++i) std::memcpy(Slot(1, i) + Record_Length - 12, &c.Stamps[i - 1], 4);
    EXPECT_EQ(Uti::Point_Oldest_Time_Stamp_In_Block(1, 1), Slot(1, c.Oldest)) << c.Name;
  }
}

TEST_F(Profile_Memory, CountsAndOldestRecord) {
  EXPECT_EQ(Uti::Get_Nb_Profiles_For_Channel(Slot(3, 1), 3), 3);
  EXPECT_EQ(Uti::Get_Nb_Profiles_For_Channel(Slot(3, 1), 2), 3);
  EXPECT_EQ(Uti::Get_Nb_Profiles_For_Channel(Slot(2, 4), 1), 4);
  EXPECT_EQ(Uti::Point_Oldest_Time_Stamp_In_Block(2, 2), Slot(2, 3));
  EXPECT_EQ(Uti::Point_Oldest_Time_Stamp_In_Block(1, 3), Slot(1, 1));
}

TEST_F(Profile_Memory, RotationOfAWrappedRingReadsThroughACopy) {
  Q.No_Block = 2;
  Q.Block_Buffer_Profile_Full = true;
  uint8_t* p = Slot(2, 3);
  Uti::Move_Profiles_Inside_Block(2, p, 4);
  EXPECT_EQ(Stamps(2), (std::vector<uint32_t>{70, 80, 90, 100}));
  EXPECT_EQ(p, Slot(2, 4));
  EXPECT_EQ(Q.No_Profile, 9);
  EXPECT_EQ(Q.No_Profile_In_Block, 4);
  EXPECT_EQ(Stamps(3).front(), 110u);  // the next block is untouched
}

TEST_F(Profile_Memory, RotationOfAFreshRingMovesTheRecordsDown) {
  Q.Block_Buffer_Profile_Full = false;
  uint8_t* p = Slot(1, 3);
  Uti::Move_Profiles_Inside_Block(1, p, 3);
  EXPECT_EQ(Stamps(1), (std::vector<uint32_t>{30, 40, 50, 40, 50}));
  EXPECT_EQ(p, Slot(1, 3));
  EXPECT_EQ(Q.No_Profile_In_Block, 3);

  uint8_t* start = Slot(1, 1);
  Start_At(1, 1);
  Uti::Move_Profiles_Inside_Block(1, start, 3);  // already first: nothing moves
  EXPECT_EQ(Stamps(1).front(), 30u);
  // but the pointer and the counters end on the last of them, as after a move
  EXPECT_EQ(start, Slot(1, 3));
  EXPECT_EQ(Q.No_Profile, 3);
  EXPECT_EQ(Q.No_Profile_In_Block, 3);
}

// A command given while the loop waited for the instrument finds the pointer
// on the write position, where nothing of this pass was written.
TEST_F(Profile_Memory, BackToTheLastProfileWritten) {
  struct Case {
    std::string Name;
    int32_t Block, Slot;  // the pointer
    bool Completed, Full;
    Position Want;
  };
  const std::vector<Case> cases = {
      {"the record before the write position", 3, 5, false, false, {3, 4, 13, 4}},
      {"after a wrap, the ring's last record", 2, 1, false, true, {2, 4, 9, 4}},
      {"a profile written at the pointer stays", 3, 5, true, false, {3, 5, 14, 5}},
      {"nothing written in the block yet", 3, 1, false, false, {3, 1, 10, 1}},
  };
  for (const Case& c : cases) {
    Q.No_Block = c.Block;
    Q.Block_Buffer_Profile_Full = c.Full;
    Q.Profiles_Completed = c.Completed;
    Start_At(c.Block, c.Slot);
    Uti::Point_To_Last_Written_Profile();
    Expect_Position(Where(Q.Ptr_Mem_Pro), c.Want, c.Name);
  }
}

TEST_F(Profile_Memory, RotationWithoutMemoryForTheCopyLeavesTheBlock) {
  os::Set_Memory_Limit_For_Tests(0);
  Q.Block_Buffer_Profile_Full = true;
  uint8_t* p = Slot(2, 3);
  Uti::Move_Profiles_Inside_Block(2, p, 4);
  EXPECT_EQ(Stamps(2), (std::vector<uint32_t>{90, 100, 70, 80}));
  EXPECT_EQ(p, Slot(2, 3));
}

TEST_F(Profile_Memory, TimeOriginShiftsTheStampsAndPutsTheOriginFirst) {
  Q.Block_Buffer_Profile_Full = true;
  Q.Block_Info[2].Time_Origin = 5.0;
  Uti::Fixe_Origin_Time_Stamp_In_Block(2, Slot(2, 3), 7.0);
  EXPECT_EQ(Stamps(2), (std::vector<uint32_t>{0, 10, 20, 30}));
  EXPECT_EQ(Q.Block_Info[2].Time_Origin, 0.0);
}

// ---- New block -------------------------------------------------------------------------

TEST_F(Profile_Memory, ClosingTheCurrentBlockEndsItAtThePointerOnlyWhileItIsWritten) {
  // Block 3 is the current one: 6 slots, the pointer on its fourth record,
  // written in this pass only when the loop says its profiles are complete.
  struct Case {
    std::string Name;
    std::function<void()> Arrange;
    int32_t Slots_Kept;  // the block's end after the closing, in records
    int32_t Nb_Profiles;
  };
  const std::vector<Case> cases = {
      {"nothing written at the pointer yet: an earlier run's record there is left out",
       [] { Q.Block_Buffer_Profile_Full = false; }, 3, 3},
      {"a full ring keeps its end", [] { Q.Block_Buffer_Profile_Full = true; }, 6, 6},
      {"a pointer outside the block changes nothing in it",
       [] {
         Q.Block_Buffer_Profile_Full = false;
         Q.Ptr_Mem_Pro = Slot(1, 2);
       },
       6, 6},
      {"a record at the pointer without its length ends the block before it",
       [] {
         Q.Block_Buffer_Profile_Full = false;
         Q.Ptr_Mem_Pro[0] = Q.Ptr_Mem_Pro[1] = 0;
       },
       3, 3},
      {"a half-written record at the pointer ends the block before it, even when flagged complete",
       [] {
         Q.Block_Buffer_Profile_Full = false;
         Q.Profiles_Completed = true;
         Q.Ptr_Mem_Pro[Record_Length - 2] = 0;  // its length copy not written yet
       },
       3, 3},
      {"a complete record: the stale records after it are left out",
       [] {
         Q.Block_Buffer_Profile_Full = false;
         Q.Profiles_Completed = true;
       },
       4, 4},
  };
  const TBlock_Info block3 = Q.Block_Info[3];
  const std::vector<uint8_t> record4(Slot(3, 4), Slot(3, 4) + Record_Length);
  for (const Case& c : cases) {
    Q.Block_Info[3] = block3;
    std::copy(record4.begin(), record4.end(), Slot(3, 4));
    Start_At(3, 4);
    Q.Profiles_Completed = false;
    Q.Block_Info[4].Start_Address = Slot(3, 6) + Record_Length;  // a block opened after it
    c.Arrange();
    Uti::Close_Current_Block();
    EXPECT_EQ(Q.Block_Info[3].End_Address, Slot(3, c.Slots_Kept) + Record_Length - 1) << c.Name;
    EXPECT_EQ(Q.Block_Info[3].Nb_Profiles, c.Nb_Profiles) << c.Name;
    EXPECT_EQ(Q.Block_Info[4].Start_Address, nullptr) << c.Name;
    EXPECT_TRUE(Q.Block_Buffer_Profile_Full) << c.Name;
  }
  // Without a current block nothing is touched.
  Q.No_Block = 0;
  Q.Block_Buffer_Profile_Full = false;
  Uti::Close_Current_Block();
  EXPECT_FALSE(Q.Block_Buffer_Profile_Full);
}

TEST_F(Profile_Memory, NewBlockThatFits) {
  Q.Nb_Profiles_Max_In_Block = 5;
  Q.Block_Info[4].Start_Address = Q.Ptr_Mem_Pro_Base;  // stale entry after the list
  Q.Record_future = true;
  EXPECT_EQ(Uti::Initialize_A_New_Block(), 4);
  const TBlock_Info& b = Q.Block_Info[4];
  EXPECT_EQ(b.Start_Address, Q.Block_Info[3].End_Address + 1);
  EXPECT_EQ(b.End_Address - b.Start_Address + 1, 5 * Record_Length);
  EXPECT_EQ(b.No_Start_Profile, 16);
  EXPECT_EQ(Q.No_Block, 4);
  EXPECT_EQ(Q.No_Profile, 16);
  EXPECT_EQ(Q.No_Profile_In_Block, 1);
  EXPECT_EQ(Q.Ptr_Mem_Pro, b.Start_Address);
  EXPECT_FALSE(Q.Record_future);
  EXPECT_EQ(Q.Block_Info[5].Start_Address, nullptr);
  EXPECT_TRUE(Questions.empty());
}

TEST_F(Profile_Memory, NewBlockShortenedToTheRecordsThatFit) {
  Q.Nb_Profiles_Max_In_Block = 1000;
  EXPECT_EQ(Uti::Initialize_A_New_Block(), 4);
  ASSERT_EQ(Questions.size(), 1u);
  EXPECT_EQ(Questions[0].Line1, "The added block may be shorter due to a lack");
  EXPECT_EQ(Questions[0].Line2, "of memeory");
  // 4000 - 600 bytes are free: 85 records of 40 bytes.
  const TBlock_Info& b = Q.Block_Info[4];
  EXPECT_EQ(b.End_Address - b.Start_Address + 1, 85 * Record_Length);
  EXPECT_LE(b.End_Address, Q.Ptr_Mem_Pro_Max);
}

TEST_F(Profile_Memory, NewBlockThatCannotHoldOneRecordAsksToEraseOrStore) {
  Q.Nb_Profiles_Max_In_Block = 1000;
  Q.Block_Info[3].End_Address = Q.Ptr_Mem_Pro_Max - 10;
  Answer = 1;
  EXPECT_EQ(Uti::Initialize_A_New_Block(), 2);
  ASSERT_EQ(Questions.size(), 2u);
  EXPECT_EQ(Questions[1].Title, "Sorry");
  EXPECT_EQ(Stores, 1);
  EXPECT_EQ(Q.No_Block, 3);
}

TEST_F(Profile_Memory, TriggerBlockThatDoesNotFit) {
  Q.Trigger_Mode = Bit_Words::Set_Bit(0, Bit_Words::Trig_On_Bit);
  Q.Trigger_Nb_Profiles = 100;
  Q.Pre_Trigger_Nb_Profiles = 10;
  const TBlock_Info block3 = Q.Block_Info[3];
  struct Case {
    int32_t Answer, Result, No_Block, Stores;
  };
  for (const Case& c : {Case{1, 2, 3, 1}, Case{0, 7, 3, 0}, Case{2, 4, 3, 0}}) {
    Questions.clear();
    Stores = 0;
    Answer = c.Answer;
    Q.Block_Info[3] = block3;
    Q.No_Block = 3;
    EXPECT_EQ(Uti::Initialize_A_New_Block(), c.Result) << c.Answer;
    ASSERT_EQ(Questions.size(), 1u);
    EXPECT_EQ(Questions[0], (quor_test::Asked_Question{"Sorry", "No more space available",
                                                       "Erase all blocks or store all blocks?", "Erase all",
                                                       "Store all"}));
    EXPECT_EQ(Q.No_Block, c.No_Block) << c.Answer;
    EXPECT_EQ(Stores, c.Stores) << c.Answer;
  }
  // Erase: block 3 is opened again at its place with the records that fit
  // after block 2, waiting for the trigger.
  EXPECT_EQ(Q.Block_Info[3].Start_Address, block3.Start_Address);
  EXPECT_EQ(Q.Block_Info[3].End_Address - Q.Block_Info[3].Start_Address + 1, 91 * Record_Length);
  EXPECT_TRUE(Bit_Words::Test_Bit(Q.Trigger_Mode, Bit_Words::Trig_Waiting_Bit));
}

TEST_F(Profile_Memory, TriggerBlockThatFitsWaitsForTheTrigger) {
  Q.Trigger_Mode = Bit_Words::Set_Bit(0, Bit_Words::Trig_On_Bit);
  Q.Trigger_Nb_Profiles = 8;
  Q.Pre_Trigger_Nb_Profiles = 2;
  EXPECT_EQ(Uti::Initialize_A_New_Block(), 4);
  EXPECT_EQ(Q.Block_Info[4].End_Address - Q.Block_Info[4].Start_Address + 1, 10 * Record_Length);
  EXPECT_TRUE(Bit_Words::Test_Bit(Q.Trigger_Mode, Bit_Words::Trig_Waiting_Bit));
}

TEST_F(Profile_Memory, MultiplexerBlockTakesTheCurrentSizeOrStores) {
  Q.Mpx_Mode = 0x2 | (1 << 4) | (1 << 5);
  EXPECT_EQ(Uti::Initialize_A_New_Block(), 4);
  EXPECT_EQ(Q.Block_Info[4].End_Address - Q.Block_Info[4].Start_Address + 1, 6 * Record_Length);

  Q.Block_Info[4].End_Address = Q.Ptr_Mem_Pro_Max - 100;
  EXPECT_EQ(Uti::Initialize_A_New_Block(), 2);
  ASSERT_FALSE(Questions.empty());
  EXPECT_EQ(Questions.back().Line1, "No more memory space available");
  EXPECT_EQ(Stores, 1);
}

TEST_F(Profile_Memory, LastBlockNumberAsksAndEraseReopensItInPlace) {
  // The last two blocks that can be opened: 10 records each.
  Q.No_Block = Nb_Blocks_Opened_Max;
  Q.Block_Info[Nb_Blocks_Opened_Max - 1].Start_Address = Q.Ptr_Mem_Pro_Base;
  Q.Block_Info[Nb_Blocks_Opened_Max - 1].End_Address = Q.Ptr_Mem_Pro_Base + 399;
  Q.Block_Info[Nb_Blocks_Opened_Max].Start_Address = Q.Ptr_Mem_Pro_Base + 400;
  Q.Block_Info[Nb_Blocks_Opened_Max].End_Address = Q.Ptr_Mem_Pro_Base + 799;
  Answer = 2;
  EXPECT_EQ(Uti::Initialize_A_New_Block(), 4);
  ASSERT_EQ(Questions.size(), 1u);
  EXPECT_EQ(Questions[0].Line1, "No more blocks available");
  EXPECT_EQ(Q.No_Block, Nb_Blocks_Opened_Max);
  EXPECT_EQ(Q.Block_Info[Nb_Blocks_Opened_Max].Start_Address, Q.Ptr_Mem_Pro_Base + 400);

  Questions.clear();
  Answer = 1;
  EXPECT_EQ(Uti::Initialize_A_New_Block(), 2);
  EXPECT_EQ(Stores, 1);
  EXPECT_EQ(Q.No_Block, Nb_Blocks_Opened_Max);
}

// A full memory that the store did not empty (Cancel, a failed write) or
// whose question got no answer (a quit pending): no block is opened and the
// recorder is paused again, so that it writes over nothing. A block the
// pause closed already is only shown again; the block a multiplexer run was
// writing is closed once.
TEST_F(Profile_Memory, AFullMemoryNotStoredPausesTheRecorderAgain) {
  std::vector<std::string> pauses;
  Data_File_Services().Enter_In_Pause = [&](const TRecorder_Captions& c) {
    pauses.push_back("Enter:" + c.Pause + "|" + c.Store + "|" + c.Remove);
    Data_File_Defaults::Enter_In_Pause(c);
  };
  Data_File_Services().Show_Pause = [&](const TRecorder_Captions& c) {
    pauses.push_back("Show:" + c.Pause + "|" + c.Store + "|" + c.Remove);
    Data_File_Defaults::Show_Pause(c);
  };
  struct Case {
    const char* Name;
    bool Multiplexer;
    int32_t Answer;  // to the memory question; 1 runs the store, which writes nothing
    const char* Pause;
  };
  const Case cases[] = {
      {"store wrote nothing", false, 1, "Show:Resume|Do store|Remove current block"},
      {"no answer", false, 0, "Show:Resume|Do store|Remove current block"},
      {"multiplexer run, store wrote nothing", true, 1, "Enter:|Do store|"},
  };
  const TBlock_Info block3 = Q.Block_Info[3];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    pauses.clear();
    Stores = 0;
    Data_File_Services().Store_All_Blocks = [this] {
      ++Stores;
      return false;
    };
    Q.Block_Info[3] = block3;
    Q.Block_Info[4] = TBlock_Info{};
    Q.No_Block = 3;
    Q.Pause = 0;
    Q.Ptr_Mem_Pro = Slot(3, 6);
    Q.No_Profile_In_Block = 6;
    Answer = c.Answer;
    if (c.Multiplexer) {
      // The run's block is still being written when the next one is asked for.
      Q.Mpx_Mode = 0x2 | (1 << 4) | (1 << 5);
      Q.Block_Buffer_Profile_Full = false;
      Q.Profiles_Completed = true;
      Q.Block_Info[3].End_Address = Q.Ptr_Mem_Pro_Max - 100;
    } else {
      // Closed by the pause before the resume asked for the block.
      Q.Mpx_Mode = 0;
      Q.Nb_Profiles_Max_In_Block = 1000;
      Q.Block_Info[3].End_Address = Q.Ptr_Mem_Pro_Max - 10;
      Q.Block_Buffer_Profile_Full = true;
    }
    EXPECT_EQ(Uti::Initialize_A_New_Block(), 7);
    EXPECT_EQ(Stores, c.Answer == 1 ? 1 : 0);
    EXPECT_EQ(pauses, std::vector<std::string>{c.Pause});
    EXPECT_EQ(Q.No_Block, c.Multiplexer ? 1 : 3);  // a run's pause shows its first sequence
    EXPECT_EQ(Q.Block_Info[4].Start_Address, nullptr);
    EXPECT_NE(Q.Pause, 0);
  }
}

TEST_F(Profile_Memory, EraseWithOneBlockReopensBlockOne) {
  Q.Block_Info[2].Start_Address = nullptr;
  Q.No_Block = 1;
  Q.Trigger_Mode = Bit_Words::Set_Bit(0, Bit_Words::Trig_On_Bit);
  Q.Trigger_Nb_Profiles = 1000;
  Answer = 2;
  EXPECT_EQ(Uti::Initialize_A_New_Block(), 4);
  EXPECT_EQ(Q.No_Block, 1);
  EXPECT_EQ(Q.Block_Info[1].Start_Address, Q.Ptr_Mem_Pro_Base);
  EXPECT_EQ(Q.Block_Info[1].No_Start_Profile, 1);
  EXPECT_EQ(Q.Block_Info[1].End_Address - Q.Ptr_Mem_Pro_Base + 1, 100 * Record_Length);
}

// ---- Remove block ----------------------------------------------------------------------

TEST_F(Profile_Memory, RemoveTheLastBlock) {
  const TBlock_Info block2 = Q.Block_Info[2];
  EXPECT_EQ(Uti::Remove_A_Block(3), 2);
  EXPECT_EQ(Q.Block_Info[3].Start_Address, nullptr);
  EXPECT_EQ(Q.Block_Info[2], block2);
  EXPECT_EQ(Q.Last_Acquired_Block, 2);
}

TEST_F(Profile_Memory, RemoveAMiddleBlockMovesTheNextOneDown) {
  const TBlock_Info block2 = Q.Block_Info[2];
  Q.Block_Info[3].Available_Pre_Trig_Pro = 2;
  Q.Block_Info[3].Time_Origin = 4.5;
  EXPECT_EQ(Uti::Remove_A_Block(2), 2);
  const TBlock_Info& b = Q.Block_Info[2];
  EXPECT_EQ(b.Start_Address, block2.Start_Address);
  EXPECT_EQ(b.End_Address, block2.Start_Address + 6 * Record_Length - 1);
  EXPECT_EQ(b.No_Start_Profile, 6);
  EXPECT_EQ(b.Nb_Profiles, 6);
  EXPECT_EQ(b.Available_Pre_Trig_Pro, 2);
  EXPECT_EQ(b.Time_Origin, 4.5);
  EXPECT_EQ(Stamps(2), (std::vector<uint32_t>{110, 120, 130, 140, 150, 160}));
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(Uti::Get_No_Block_In_Profile(Slot(2, i)), 2);
  EXPECT_EQ(Q.Block_Info[3].Start_Address, nullptr);
  EXPECT_EQ(Uti::Remove_A_Block(7), 2);  // no such block
}

// ---- Multiplexer channels --------------------------------------------------------------

TEST_F(Profile_Memory, MultiplexerChannels) {
  Q.Mpx_Mode = 0x2 | (1 << 5) | (1 << 8);  // channels 2 and 5
  EXPECT_EQ(Uti::Get_Next_Mpx_Channel(2), 5);
  EXPECT_EQ(Uti::Get_Next_Mpx_Channel(5), 2);
  EXPECT_EQ(Uti::Get_Next_Mpx_Channel(10), 2);
  EXPECT_FALSE(Uti::Mpx_Simultaneous());
  Q.Mpx_Mode = Bit_Words::Set_Mpx_First_Channel(Q.Mpx_Mode, 5);
  EXPECT_EQ(Uti::Get_First_Mpx_Channel(), 5);
  Q.Mpx_Mode = Bit_Words::Set_Bit(Q.Mpx_Mode, Bit_Words::Mpx_Simultaneous_Bit);
  EXPECT_TRUE(Uti::Mpx_Simultaneous());
  EXPECT_EQ(Uti::Get_First_Mpx_Channel(), 2);

  // The selected channel's parameters are loaded (its gate count, slot 13).
  Q.Channels_Para_Fct[(2 - 1) * 256 + 13] = 77;
  Q.Channels_Para_Fct[(7 - 1) * 256 + 13] = 55;
  Uti::Select_Mpx_Channel(-5);
  EXPECT_FALSE(Bit_Words::Mpx_Channel_Used(Q.Mpx_Mode, 5));
  EXPECT_EQ(Q.Current_Channel, 2);
  EXPECT_EQ(Q.Nb_Gates, 77);
  Uti::Select_Mpx_Channel(7);
  EXPECT_TRUE(Bit_Words::Mpx_Channel_Used(Q.Mpx_Mode, 7));
  EXPECT_EQ(Q.Current_Channel, 7);
  EXPECT_EQ(Q.Nb_Gates, 55);

  Q.Mpx_Mode = 0;  // no channel used: ten steps end where they started
  EXPECT_EQ(Uti::Get_Next_Mpx_Channel(4), 4);
}

// ---- Reservation -----------------------------------------------------------------------

TEST_F(Profile_Memory, AllocateReplacesTheMemoryOrReportsNoMemory) {
  EXPECT_EQ(Uti::Allocate_memory(8000), 0);
  EXPECT_EQ(Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1, 8000);
  os::Set_Memory_Limit_For_Tests(0);
  EXPECT_EQ(Uti::Allocate_memory(8000), Err_Mem_Reserve);
  EXPECT_EQ(Q.Ptr_Mem_Pro_Base, nullptr);
}

TEST_F(Profile_Memory, ARestartKeepsAMemoryThatHoldsTheSizeAndFindsNoOldRecordInIt) {
  constexpr int64_t K64 = 64 * 1024;
  const struct {
    const char* what;
    int64_t size;
    bool same_place;
  } cases[] = {
      {"the same size", Memory_Bytes, true},
      {"smaller", Memory_Bytes / 2, true},
      {"larger than its pages", 4 * K64, false},
      {"the same size again", 4 * K64, true},
      {"a quarter", K64, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    uint8_t* const before = Q.Ptr_Mem_Pro_Base;
    // Records everywhere: the walkers take any non-zero length for one.
    for (uint8_t* p = Q.Ptr_Mem_Pro_Base; Q.Ptr_Mem_Pro_Max - p + 1 >= Record_Length;)
      p = quor_test::Put_Record(p, Record_Length, 10, 1, 1, 1);
    ASSERT_EQ(Uti::Allocate_memory(c.size), 0);
    EXPECT_EQ(Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1, c.size);
    if (c.same_place) {
      EXPECT_EQ(Q.Ptr_Mem_Pro_Base, before);
    }
    EXPECT_TRUE(std::all_of(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Max + 1, [](uint8_t b) { return b == 0; }));
  }

  // What the shrink gave back can be had again; the kept memory is bounded as
  // a new one, so a smaller machine gets the -2 that halves the capacity.
  os::Set_Memory_Limit_For_Tests(2 * K64);
  EXPECT_EQ(os::Available_Memory(), K64);
  EXPECT_EQ(Uti::Allocate_memory(2 * K64), 0);
  os::Set_Memory_Limit_For_Tests(K64);
  EXPECT_EQ(Uti::Allocate_memory(2 * K64), Err_Mem_Reserve);
  EXPECT_EQ(Q.Ptr_Mem_Pro_Base, nullptr);
}

// ---- Replay stepping -------------------------------------------------------------------

class Replay_Stepping : public Profile_Memory {
 protected:
  bool One_Block = false;
  bool One_Channel = false;
  std::vector<int32_t> Shown_Blocks;
  void SetUp() override {
    Profile_Memory::SetUp();
    Q.Cine_Mode = true;
    // The replay panel's toggles and block number.
    TMain_Window_Services& w = Main_Window_Services();
    w.Is_On = [this](const std::string& c) {
      return c == "Btn_Cinema_Block_Selected" ? One_Block : c == "Btn_Cinema_Channel_Selected" && One_Channel;
    };
    w.Set_Value = [this](const std::string& c, double v) {
      if (c == "Btn_Cinema_No_Block") Shown_Blocks.push_back(static_cast<int32_t>(v));
    };
  }
};

TEST_F(Replay_Stepping, Steps) {
  struct Case {
    std::string Name;
    bool One_Block, One_Channel, Forward;
    int32_t Channel, From_Block, From_Slot;
    Position Want;
    int32_t Channel_After;
  };
  const std::vector<Case> cases = {
      {"block: forward wraps", true, false, true, 1, 2, 4, {2, 1, 6, 1}, 1},
      {"block: back wraps", true, false, false, 1, 2, 1, {2, 4, 9, 4}, 1},
      {"block: forward inside", true, false, true, 1, 1, 2, {1, 3, 3, 3}, 1},
      {"block and channel: forward to the channel", true, true, true, 3, 3, 5, {3, 3, 12, 3}, 3},
      {"block and channel: back to the channel", true, true, false, 3, 3, 3, {3, 5, 14, 5}, 3},
      {"all blocks: forward into the next block", false, false, true, 1, 1, 5, {2, 1, 6, 1}, 1},
      {"all blocks: back from the base", false, false, false, 2, 1, 1, {3, 6, 15, 6}, 2},
      {"all blocks: another channel is taken", false, false, true, 3, 3, 5, {3, 6, 15, 6}, 2},
      {"all blocks and channel: on to the channel", false, true, true, 2, 2, 3, {3, 1, 10, 1}, 2},
  };
  for (const Case& c : cases) {
    One_Block = c.One_Block;
    One_Channel = c.One_Channel;
    Q.Current_Channel = c.Channel;
    Q.No_Block = c.From_Block;
    Start_At(c.From_Block, c.From_Slot);
    Mpx_Updates.clear();
    if (c.Forward)
      Cine::Point_To_Next_Profile_In_CineMode();
    else
      Cine::Point_To_Previous_Profile_In_CineMode();
    Expect_Position(Where(Q.Ptr_Mem_Pro), c.Want, c.Name);
    EXPECT_EQ(Q.Current_Channel, c.Channel_After) << c.Name;
    EXPECT_EQ(Mpx_Updates, c.Channel_After == c.Channel ? std::vector<int32_t>{} : std::vector<int32_t>{3})
        << c.Name;
    if (!c.One_Block) {
      EXPECT_EQ(Q.No_Block, c.Want.Block) << c.Name;
    }
  }
}

TEST_F(Replay_Stepping, AllBlocksKeepsThePreviousStampAndShowsTheBlock) {
  One_Channel = true;
  Q.Current_Channel = 3;
  Start_At(2, 4);
  Cine::Point_To_Next_Profile_In_CineMode();
  EXPECT_EQ(Q.Ptr_Mem_Pro, Slot(3, 3));
  EXPECT_DOUBLE_EQ(Q.Cine_Previous_TBP, 12.0);
  EXPECT_EQ(Shown_Blocks, (std::vector<int32_t>{3, 3, 3}));

  // A channel that has no record: the search ends after one lap.
  Q.Current_Channel = 9;
  Cine::Point_To_Next_Profile_In_CineMode();
  EXPECT_NE(Q.Ptr_Mem_Pro, nullptr);
}

// The full memory's two questions on the real message panel: both answers
// act on the recording (erase or store), so Escape answers neither. The
// question stays up; a wait then ended without an answer (a quit) opens no
// block, erases and stores nothing, and pauses the recorder over what it holds.
TEST_F(Profile_Memory, Escape_On_A_Full_Memory_Question_Erases_Nothing) {
  struct Case {
    const char* Line1;
    std::function<void()> Fill;  // the memory as full as the question needs
  };
  const Case Cases[] = {
      {"No more space available",
       [] {
         Q.Trigger_Mode = Bit_Words::Set_Bit(0, Bit_Words::Trig_On_Bit);
         Q.Trigger_Nb_Profiles = 100;
         Q.Pre_Trigger_Nb_Profiles = 10;
       }},
      {"No more blocks available",
       [] {
         Q.Trigger_Mode = 0;
         Q.No_Block = Nb_Blocks_Opened_Max;
         Q.Block_Info[Nb_Blocks_Opened_Max - 1].Start_Address = Q.Ptr_Mem_Pro_Base;
         Q.Block_Info[Nb_Blocks_Opened_Max - 1].End_Address = Q.Ptr_Mem_Pro_Base + 399;
         Q.Block_Info[Nb_Blocks_Opened_Max].Start_Address = Q.Ptr_Mem_Pro_Base + 400;
         Q.Block_Info[Nb_Blocks_Opened_Max].End_Address = Q.Ptr_Mem_Pro_Base + 799;
       }},
  };
  gui::test::Ensure_Application();
  gui::Form Window;
  Window.Set_Client_Size(640, 360);
  Info::Add_Message_Panel(Window);
  Window.Set_Visible(true);
  gui::Control* Panel = Window.Find("Pnl_Info");
  ASSERT_NE(Panel, nullptr);
  Info::Set_Show_Info_Handler(nullptr);
  Info::Set_Message_Form(&Window);
  Info::Set_Message_Pump(&gui::test::Scripted_Pump::Pump);
  Data_File_Services().Store_All_Blocks = [this] {
    ++Stores;
    return true;
  };
  for (const Case& c : Cases) {
    c.Fill();
    Q.Block_Buffer_Profile_Full = true;  // closed before the next one is asked for
    const int32_t block = Q.No_Block;
    const TBlock_Info kept = Q.Block_Info[block];
    const std::vector<uint8_t> memory(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Max + 1);
    bool Spent = true, Up = false;
    std::string Asked;
    gui::test::Scripted_Pump::Clear();
    gui::test::Scripted_Pump::Add_Step([&] {
      Asked = Window.Find_As<gui::Label>("Lbl_Info_Msg1")->Caption();
      Spent = Info::Escape_Pressed(Window);
    });
    gui::test::Scripted_Pump::Add_Step([&] {
      Up = Panel->Visible() && Q.Exit_Panel == 0;
      Q.Execution_Code = Cmd_Quit;
    });
    EXPECT_EQ(Uti::Initialize_A_New_Block(), Cmd_Resume) << c.Line1;
    Q.Execution_Code.Withdraw_Quit();
    Info::Take_Down_Info();
    EXPECT_EQ(Asked, c.Line1);
    EXPECT_FALSE(Spent) << c.Line1;
    EXPECT_TRUE(Up) << c.Line1 << ": the question is left to the user";
    EXPECT_EQ(Q.No_Block, block) << c.Line1;
    EXPECT_EQ(Q.Block_Info[block].Start_Address, kept.Start_Address) << c.Line1;
    EXPECT_EQ(Q.Block_Info[block].End_Address, kept.End_Address) << c.Line1;
    EXPECT_EQ(Q.Block_Info[block].Nb_Profiles, kept.Nb_Profiles) << c.Line1;
    EXPECT_TRUE(std::equal(memory.begin(), memory.end(), Q.Ptr_Mem_Pro_Base)) << c.Line1;
    EXPECT_NE(Q.Pause, 0) << c.Line1 << ": the recorder writes over nothing";
    EXPECT_EQ(Stores, 0) << c.Line1;
  }
  Info::Set_Message_Pump(nullptr);
  Info::Set_Message_Form(nullptr);
  gui::test::Scripted_Pump::Clear();
}

}  // namespace
