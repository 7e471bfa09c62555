// Raw DSP results as the instrument sends them, and the records the profile
// writer makes of them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/Record_Bytes.h"
#include "engine/Bit_Words.h"
#include "engine/Error_Codes.h"
#include "engine/Services.h"
#include "engine/Quor_Data.h"
#include "engine/Run_Applic_Curves.h"
#include "engine/Ryn_Init_Restart.h"
#include "engine/run_applic_uti.h"
#include "engine/Result_Block.h"
#include "engine/Run_Applic.h"
#include "engine/Uti_Profile.h"
#include "instrument/Sharc.h"
#include "platform/os/Memory.h"
#include "support/engine/Profile_Memory_Fixture.h"

namespace {

using quor_test::Scripted_Result_Reader;

using Record_Bytes::Rd16;
using Record_Bytes::Rd32;

// Checks the end bytes of a raw result on their own, then runs raw results through
// Run_Applic::Get_Data_Profile and inspects the records it leaves in profile memory. The fixture
// lays raw bytes in Q.Tmp_Profile_Data, and a scripted reader supplies the result count or error
// code that the call receives. Input, output position and flags all live in the global Q, so the
// fixture resets it around each test. Gates, model and measured data must be set before
// Lay_Results, which sizes records and raw results from them.
TEST(Sharc_Result_End, PadStampAndStatusPerModel) {
  struct Case {
    std::string Name;
    int32_t Model;
    int64_t Data_Bytes;
    std::vector<uint8_t> End;
    bool Pad;
  };
  // The stamp goes out low byte first. The older models put a byte 1 between stamp and status,
  // making six end bytes against five on the newest. A leading zero appears only for an older
  // model with an odd data count: 101 + 1 + 6 = 108 bytes.
  const std::vector<Case> cases = {
      {"older, odd data", Model_RynC, 101, {0, 0x44, 0x33, 0x22, 0x11, 1, 0x0D}, true},
      {"older, even data", Model_RynD, 100, {0x44, 0x33, 0x22, 0x11, 1, 0x0D}, false},
      {"newest, odd data", Model_RynE, 101, {0x44, 0x33, 0x22, 0x11, 0x0D}, false},
  };
  for (const Case& c : cases) {
    uint8_t buffer[16] = {};
    // Starts as the opposite of the expected value, so the check fails if the call leaves the flag
    // untouched.
    bool pad = !c.Pad;
    uint8_t* end = Sharc::Write_Result_End(buffer, c.Data_Bytes, 0x11223344, 0x0D, c.Model, pad);
    EXPECT_EQ(std::vector<uint8_t>(buffer, end), c.End) << c.Name;
    EXPECT_EQ(pad, c.Pad) << c.Name;
  }
}

class Raw_To_Record : public ::testing::Test {
 protected:
  Scripted_Result_Reader Reader;
  std::vector<int32_t> Mpx_Updates;
  // Counts decoder calls: one per velocity record, but one for a whole IQ block.
  int32_t Decoded = 0;

  void SetUp() override {
    Reset_Quor_Data();
    os::Set_Memory_Limit_For_Tests(-1);
    ASSERT_EQ(Uti::Allocate_memory(100000), 0);
    // Block 1 spans the whole allocation; its end address is the last usable byte, not one past
    // it.
    Q.Block_Info[1] = {Q.Ptr_Mem_Pro_Base, 1, Q.Ptr_Mem_Pro_Max, 0, 0, 0.0};
    Q.No_Block = 1;
    Q.No_Profile = 1;
    Q.No_Profile_In_Block = 1;
    Q.Ptr_Mem_Pro = Q.Ptr_Mem_Pro_Base;
    Q.Current_Channel = 3;
    Q.Ryn_Model = Model_RynE;
    Q.Measured_Data = 0;
    // A velocity record takes one byte per gate plus 19, so ten gates give the 29-byte records
    // that several tests use as a literal.
    Q.Nb_Gates = 10;
    Result_Block::Install_Instrument_Reader(&Reader);
    Run_Applic::Set_Decoder_Hook([this](uint8_t*) { ++Decoded; });
    run_applic_uti::Set_Mpx_Quor_Update_Hook([this](int32_t mode) {
      Mpx_Updates.push_back(mode);
      return 0;
    });
  }
  void TearDown() override {
    Result_Block::Install_Instrument_Reader(nullptr);
    Result_Block::Install_Simulated_Reader(nullptr);
    Reset_All_Services();
    // The size needs + 1 because Ptr_Mem_Pro_Max is inclusive. The release comes before the reset
    // of Q, while both pointers still describe the allocation.
    if (Q.Ptr_Mem_Pro_Base != nullptr)
      os::Release_Memory(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1);
    Reset_Quor_Data();
  }

  // Sizes the set-up, then lays k raw results of the set-up one after the
  // other in Tmp_Profile_Data: data byte j of result i is i x 16 + j, stamp
  // 1000 + i, the given status.
  void Lay_Results(int32_t k, uint8_t Status = 0) {
    // Must follow any change of gates or measured data, since Record() steps by this size.
    Q.Nbytes_By_Profile = Uti::Fixe_Nb_Bytes_By_Profile();
    const int64_t D = Result_Block::Layout_Of(Result_Block::Current_Setup()).Raw_Data_Count;
    uint8_t* p = Q.Tmp_Profile_Data.data();
    for (int32_t i = 0; i < k; ++i) {
      // The cast keeps the low eight bits. Byte 0 of result 2 is 32, which tells the results of a
      // batch apart.
      for (int64_t j = 0; j < D; ++j) *p++ = static_cast<uint8_t>(i * 16 + j);
      bool pad = false;
      p = Sharc::Write_Result_End(p, D, 1000 + i, Status, Q.Ryn_Model, pad);
    }
    Reader.Count = k;
  }
  // Counts from 1: with 29-byte records, Record(3) lies 58 bytes after the base.
  uint8_t* Record(int32_t i) { return Q.Ptr_Mem_Pro_Base + (i - 1) * Q.Nbytes_By_Profile; }
};

TEST_F(Raw_To_Record, PadByteOnTheOlderModelsOnly) {
  for (int32_t model : {Model_RynC, Model_RynE}) {
    Q.Ryn_Model = model;
    // An odd data count is what makes the older model insert its pad byte; the record must come
    // out the same for both models.
    Q.Nb_Gates = 101;
    Q.Ptr_Mem_Pro = Q.Ptr_Mem_Pro_Base;
    Lay_Results(1, 0);
    EXPECT_EQ(Q.Sharc_Nb_To_Read_Pair, model == Model_RynE);
    ASSERT_EQ(Run_Applic::Get_Data_Profile(), 1);
    const uint8_t* rec = Q.Ptr_Mem_Pro;
    EXPECT_EQ(Rd16(rec), 120);
    EXPECT_EQ(rec[5 + 100], 100);  // the last velocity byte
    // The stamp sits 12 bytes before the record's end. A pad byte taken as data would shift it and
    // give another value.
    EXPECT_EQ(Rd32(rec + 120 - 12), 1000u) << model;
    EXPECT_EQ(rec[120 - 3], 3);
    // The reader is shared by both passes, so its call count accumulates.
    EXPECT_EQ(Reader.Calls, model == Model_RynE ? 2 : 1);
  }
}

TEST_F(Raw_To_Record, OlderModelsReadWithTheirArguments) {
  Q.Ryn_Model = Model_RynD;
  Lay_Results(1);
  ASSERT_EQ(Run_Applic::Get_Data_Profile(), 1);
  // Ten data bytes plus four of stamp, the byte 1 and the status; the even count needs no pad.
  EXPECT_EQ(Reader.Bytes_Pro_Transfert, 10 + 6);
  EXPECT_EQ(Reader.SX_Timer_ms, 255);
  EXPECT_TRUE(Reader.Clear_FiFo_On_Entry);
}

TEST_F(Raw_To_Record, StatusBits) {
  struct Case {
    std::string Name;
    int32_t Model;
    uint8_t Status;
    bool Mpx, Trigger;
    int Sync;
    bool Change_Channel;
    int32_t Trg_Dbg, Jitter, Trigger_Bits;  // Trigger_Mode bits 0 and 3
  };
  // Status bit 0 adds 1 to the sync state and bit 2 adds 2, so 0x05 gives 3. Bit 1 asks for a
  // channel change and counts only with the multiplexer on. Bit 4 marks lateness on the newest
  // model alone, and reaches Trg_Dbg only while multiplexing.
  const std::vector<Case> cases = {
      {"nothing", Model_RynE, 0x00, false, false, 0, false, 0, 0, 0},
      {"sync states", Model_RynC, 0x05, false, false, 3, false, 0, 0, 0},
      {"second sync state", Model_RynE, 0x04, false, false, 2, false, 0, 0, 0},
      {"channel change asked", Model_RynC, 0x02, true, false, 0, true, 0, 0, 0},
      {"change ignored without multiplexer", Model_RynE, 0x02, false, false, 0, false, 0, 0, 0},
      {"late profile on the newest model", Model_RynE, 0x10, false, false, 0, false, 0, 1, 0},
      {"late profile while multiplexing", Model_RynE, 0x10, true, false, 0, false, 1, 1, 0},
      {"older model: bit 4 is no lateness", Model_RynC, 0x10, false, false, 0, false, 0, 0, 0},
      {"trigger state", Model_RynE, 0x09, false, true, 1, false, 0, 0, 0x9},
      {"trigger bits ignored out of trigger mode", Model_RynE, 0x09, false, false, 1, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Q.Ryn_Model = c.Model;
    Q.Mpx_Mode = c.Mpx ? 0x2 | (1 << 6) : 0;
    Q.Trigger_Mode = c.Trigger ? 0x2 : 0;
    // These flags outlive a call, so each case clears them to keep an earlier result from showing
    // through.
    Q.Mpx_Change_Channel_Requested = false;
    Q.Trg_Dbg = 0;
    Q.Timing_Jitter_Flag = 0;
    Q.Ptr_Mem_Pro = Q.Ptr_Mem_Pro_Base;
    Lay_Results(1, c.Status);
    ASSERT_EQ(Run_Applic::Get_Data_Profile(), 1) << c.Name;
    const int L = Q.Nbytes_By_Profile;
    // The sync state is stored five bytes before the record's end, offset 24 of 29.
    EXPECT_EQ(Q.Ptr_Mem_Pro[L - 5], c.Sync) << c.Name;
    EXPECT_EQ(Q.Sync_Status, c.Sync) << c.Name;
    EXPECT_EQ(Q.Mpx_Change_Channel_Requested, c.Change_Channel) << c.Name;
    EXPECT_EQ(Q.Trg_Dbg, c.Trg_Dbg) << c.Name;
    EXPECT_EQ(Q.Timing_Jitter_Flag, c.Jitter) << c.Name;
    if (c.Trigger) {
      EXPECT_EQ(Q.Trigger_Mode & 0x9, c.Trigger_Bits) << c.Name;
    }
  }
}

TEST_F(Raw_To_Record, IQRecord) {
  Q.Measured_Data = 29;
  // Three gates times Nprf 2 times four bytes give 24 data bytes.
  Q.Nb_Gates = 3;
  Q.Nprf = 2;
  Lay_Results(1, 0x05);
  Reader.Count = 2;  // the IQ block is written once, whatever the count
  ASSERT_EQ(Run_Applic::Get_Data_Profile(), 2);
  const uint8_t* rec = Q.Ptr_Mem_Pro;
  // The write position stays at the base although the call returns 2.
  EXPECT_EQ(rec, Q.Ptr_Mem_Pro_Base);
  EXPECT_EQ(Rd16(rec), 24 + 19);
  EXPECT_EQ(Rd16(rec + 2), 24);
  EXPECT_EQ(rec[4], 29);
  EXPECT_EQ(rec[5 + 23], 23);
  EXPECT_EQ(Rd16(rec + 29), 0);
  EXPECT_EQ(Rd32(rec + 31), 0u);  // IQ records hold no stamp
  EXPECT_EQ(Rd16(rec + 35), 1);
  // The status is kept raw here, where a velocity record would hold the sync state 3.
  EXPECT_EQ(rec[38], 0x05);
  EXPECT_EQ(rec[40], 3);
  // The record length is repeated in the last two bytes.
  EXPECT_EQ(Rd16(rec + 41), 43);
  EXPECT_EQ(Decoded, 1);
  EXPECT_TRUE(Q.Profiles_Completed);
}

TEST_F(Raw_To_Record, BatchOfKResultsAdvancesKMinusOne) {
  Lay_Results(3);
  ASSERT_EQ(Run_Applic::Get_Data_Profile(), 3);
  // The position ends on the last record written, not after it, so three results move it by two
  // records.
  EXPECT_EQ(Q.Ptr_Mem_Pro, Record(3));
  EXPECT_EQ(Q.No_Profile_In_Block, 3);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(Rd32(Record(i) + 29 - 12), 1000u + i - 1);
    EXPECT_EQ(Record(i)[5], (i - 1) * 16);
  }
  EXPECT_EQ(Decoded, 3);
}

TEST_F(Raw_To_Record, SimultaneousBatchWalksTheChannels) {
  Q.Mpx_Mode = 0x2 | (1 << 30) | (1 << 4) | (1 << 5);
  Q.Current_Channel = 1;
  Q.Channels_Para_Fct[256 + 13] = 10;
  Lay_Results(2);
  ASSERT_EQ(Run_Applic::Get_Data_Profile(), 2);
  EXPECT_EQ(Record(1)[29 - 3], 1);
  EXPECT_EQ(Record(2)[29 - 3], 2);
  EXPECT_EQ(Q.Current_Channel, 2);
  // One update for two results: the channel steps between records, not after the last one.
  EXPECT_EQ(Mpx_Updates, std::vector<int32_t>{4});
}

TEST_F(Raw_To_Record, TriggerModeAdvancesThroughTheLoopAndStopsOnACommand) {
  Q.Trigger_Mode = 0x2;
  // A triggered block of one record: the trigger-mode step after the first
  // record finds it full and posts the pause.
  Q.Block_Info[1].End_Address = Q.Ptr_Mem_Pro_Base + Q.Nbytes_By_Profile - 1;
  Lay_Results(3);
  // The posted command replaces the count of 3 as the return value.
  EXPECT_EQ(Run_Applic::Get_Data_Profile(), Err_Interrupted);
  EXPECT_EQ(Q.Execution_Code, 27);
}

TEST_F(Raw_To_Record, RecordingTheFutureStopsTheBatchAtTheWrap) {
  Q.Record_future = true;
  Q.Block_Info[1].End_Address = Q.Ptr_Mem_Pro_Base + 2 * 29 - 1;  // a ring of two records
  Lay_Results(3);
  // The third result would land on record 1; the batch is cut to two, and stamp 1000 below shows
  // that record 1 survived.
  EXPECT_EQ(Run_Applic::Get_Data_Profile(), 2);
  EXPECT_EQ(Q.Nb_Available_Profiles, 2);
  EXPECT_EQ(Q.Ptr_Mem_Pro, Record(2));
  EXPECT_EQ(Rd32(Record(1) + 29 - 12), 1000u);
  EXPECT_EQ(Rd32(Record(2) + 29 - 12), 1001u);
  EXPECT_FALSE(Q.Block_Buffer_Profile_Full);
}

TEST_F(Raw_To_Record, PreviousGenerationConversionTakesTheFilesBlockAndChannel) {
  Q.RynB_Flg = 1;
  Q.RynB_Block = 7;
  Q.RynB_Channel = 2;
  Lay_Results(1);
  // The count comes from here in this mode; the instrument reader is not called.
  Q.Nb_Available_Profiles = 1;
  ASSERT_EQ(Run_Applic::Get_Data_Profile(), 1);
  EXPECT_EQ(Reader.Calls, 0);
  EXPECT_EQ(Uti::Get_No_Block_In_Profile(Q.Ptr_Mem_Pro), 7);
  EXPECT_EQ(Uti::Get_Mpx_No_Channel_In_Profile(Q.Ptr_Mem_Pro), 2);

  Q.Mpx_Mode = 0x4;  // 2D/3D: the channel in use
  // A single result does not advance the position, so this call rewrites the same record from the
  // same raw bytes.
  ASSERT_EQ(Run_Applic::Get_Data_Profile(), 1);
  EXPECT_EQ(Uti::Get_Mpx_No_Channel_In_Profile(Q.Ptr_Mem_Pro), 3);
}

TEST_F(Raw_To_Record, SimulationReadsThroughTheSimulatedReader) {
  Scripted_Result_Reader simulated;
  Result_Block::Install_Simulated_Reader(&simulated);
  Q.Simul = true;
  // This also gives the instrument reader a count of 1, so only the call counters tell which
  // reader was used.
  Lay_Results(1);
  simulated.Count = 1;
  ASSERT_EQ(Run_Applic::Get_Data_Profile(), 1);
  EXPECT_EQ(simulated.Calls, 1);
  EXPECT_EQ(Reader.Calls, 0);
}

TEST_F(Raw_To_Record, FailedReadsWriteNothing) {
  Lay_Results(1);
  // 64 bytes cover two whole 29-byte records and the start of a third.
  const std::vector<uint8_t> before(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Base + 64);
  // Zero and error codes come back unchanged.
  for (int32_t code : {0, Err_Interrupted, Err_DSP_TimeOut}) {
    Reader.Count = code;
    EXPECT_EQ(Run_Applic::Get_Data_Profile(), code);
    EXPECT_FALSE(Q.Profiles_Completed);
  }
  Reader.Count = 1000000;  // more results than the buffer can hold
  EXPECT_EQ(Run_Applic::Get_Data_Profile(), Err_DSP_TimeOut);
  // With no reader installed, the call reports the same timeout as an oversized count.
  Result_Block::Install_Instrument_Reader(nullptr);
  EXPECT_EQ(Run_Applic::Get_Data_Profile(), Err_DSP_TimeOut);
  // Compared once at the end, this covers all five failed calls.
  EXPECT_EQ(std::vector<uint8_t>(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Base + 64), before);
  EXPECT_EQ(Decoded, 0);
}

}  // namespace
