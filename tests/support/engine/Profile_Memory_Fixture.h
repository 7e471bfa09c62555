#pragma once
// The profile memory of the tests: 4000 bytes holding three blocks of 40-byte
// velocity records (21 gates), written from the documented record layout:
//
//   block 1: 5 records, slots 1-5, stamps 10..50, channel 1, never wrapped
//   block 2: a ring of 4 slots that has wrapped: stamps 90, 100, 70, 80
//            (the oldest record is in slot 3), channel 1
//   block 3: 6 records, channels 2, 2, 3, 3, 3, 2, stamps 110..160; the
//            current block; the memory after it is unused (zero)
//
// Stamps are in 0.1 ms. The message panel records each question and answers
// with Answer; the services record what they were asked. Time is real.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Quor_Data.h"
#include "engine/Result_Block.h"
#include "support/engine/Engine_Test_Environment.h"

namespace quor_test {

// Writes one record of length L at p: [0: L - 19] filled with Fill, end
// mark, trailer. Returns the byte after it.
uint8_t* Put_Record(uint8_t* p, int32_t L, uint32_t Stamp, int32_t Block, int32_t Channel, uint8_t Fill = 0);

// Block n of records of length L opened after the block before it (block 1
// at Q.Ptr_Mem_Pro_Base), with room for Slots records (at least one per
// stamp), holding records of the given stamps (0.1 ms) and channels (1 when
// not given), as the acquisition leaves it: the current block, Ptr_Mem_Pro on
// its last record. Its profile count is the records' when Counted (a block
// closed by the pause), else 0 (still being written).
void Put_Block(int32_t n, int32_t L, const std::vector<uint32_t>& Stamps, const std::vector<int32_t>& Channels,
               int32_t Slots, bool Counted);

// A result reader that answers with a count set by the test (which fills
// Q.Tmp_Profile_Data itself) and records its arguments.
class Scripted_Result_Reader : public Result_Block::TResult_Reader {
 public:
  int32_t Count = 1;
  int32_t Calls = 0;
  int32_t Bytes_Pro_Transfert = 0;
  int32_t SX_Timer_ms = 0;
  bool Clear_FiFo_On_Entry = false;
  int32_t Read_Result_ADSP21262(int32_t Bytes, int32_t Timer_ms, bool& Clear_FiFo_Flg) override {
    ++Calls;
    Bytes_Pro_Transfert = Bytes;
    SX_Timer_ms = Timer_ms;
    Clear_FiFo_On_Entry = Clear_FiFo_Flg;
    return Count;
  }
  int32_t Read_Result_ADSP21488() override {
    ++Calls;
    return Count;
  }
};

class Profile_Memory_Fixture : public ::testing::Test {
 protected:
  static constexpr int32_t Record_Length = 40;
  static constexpr int32_t Gates = Record_Length - 19;
  static constexpr int64_t Memory_Bytes = 4000;

  Engine_Test_Environment Env{{.Virtual_Time = false}};
  std::vector<Asked_Question>& Questions = Env.Questions;
  int32_t Answer = 1;
  int32_t Stores = 0;
  std::vector<int32_t> Mpx_Updates;

  void SetUp() override;
  void TearDown() override;

  // Record i (1-based, physical slot) of block b.
  static uint8_t* Slot(int32_t Block, int32_t i);
  // Writes the channels of block 3's records.
  static void Set_Block3_Channels(const std::vector<int32_t>& Channels);
  // Block 3 left open: its area reaches 10 slots, only 6 of them written.
  static void Open_Block3();
};

}  // namespace quor_test
