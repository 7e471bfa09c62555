// Profile records: the documented layout of every mode as the writer makes it
// from a raw result, the record sizes, the calibrated room, the time between
// profiles, replay and the re-layout of a replayed memory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/Record_Bytes.h"
#include "engine/Error_Codes.h"
#include "engine/Services.h"
#include "engine/Quor_Data.h"
#include "engine/Run_Applic_Curves.h"
#include "engine/Result_Block.h"
#include "engine/Run_Applic.h"
#include "engine/Uti_Profile.h"
#include "engine/run_applic_uti.h"
#include "platform/os/Memory.h"
#include "support/engine/Profile_Memory_Fixture.h"

namespace {

using quor_test::Put_Record;
using quor_test::Scripted_Result_Reader;

using Record_Bytes::Rd16;
using Record_Bytes::Rd32;

// Calibrated types: the writer reserves their room, the decoder fills it.
bool Calibrated(int type) { return type == 16 || type == 17 || type == 18 || type == 24 || type == 30; }

// One raw result as the DSP sends it: D data bytes (byte j is j x 7 + 3), the
// older models' pad byte when D is odd, the stamp, a byte the host skips
// (older models) and the status.
std::vector<uint8_t> Raw_Result(int64_t D, uint32_t Stamp, uint8_t Status, bool Older) {
  std::vector<uint8_t> raw;
  // The cast wraps modulo 256: byte 36 is 255 and byte 37 is 262 - 256 = 6. As 7 is odd, 256
  // consecutive bytes are all different, so a sub-block copied from the wrong place in the raw
  // data shows up in the comparison.
  for (int64_t j = 0; j < D; ++j) raw.push_back(static_cast<uint8_t>(j * 7 + 3));
  if (Older && D % 2 != 0) raw.push_back(0);
  // Lowest byte first: 123457 (0x1E241) is sent as 41 E2 01 00.
  for (int i = 0; i < 4; ++i) raw.push_back(static_cast<uint8_t>(Stamp >> (8 * i)));
  if (Older) raw.push_back(1);
  raw.push_back(Status);
  return raw;
}

// Fixture for tests that work through the global Q. The test sets the mode, gate count and model
// in Q, calls Write_One, then reads the finished record at Q.Ptr_Mem_Pro. SetUp gives it a fresh
// memory with one open block and a scripted reader in place of the instrument.
class Profile_Record : public ::testing::Test {
 protected:
  Scripted_Result_Reader Reader;
  static constexpr int64_t Memory_Bytes = 200000;

  void SetUp() override {
    Reset_Quor_Data();
    os::Set_Memory_Limit_For_Tests(-1);
    ASSERT_EQ(Uti::Allocate_memory(Memory_Bytes), 0);
    // Block 1 starts at profile 1, holds no profiles yet and spans the whole memory. Blocks are
    // numbered from 1, so entry 0 is not used here. The line needs the base and end pointers,
    // hence its place after the allocation.
    Q.Block_Info[1] = {Q.Ptr_Mem_Pro_Base, 1, Q.Ptr_Mem_Pro_Max, 0, 0, 0.0};
    Q.No_Block = 1;
    Q.No_Profile = 1;
    Q.No_Profile_In_Block = 1;
    Q.Ptr_Mem_Pro = Q.Ptr_Mem_Pro_Base;
    Q.Current_Channel = 4;
    Q.Ryn_Model = Model_RynE;
    // The reader is a member of the fixture, so TearDown has to uninstall it before the object
    // goes away.
    Result_Block::Install_Instrument_Reader(&Reader);
    // The records stay as the writer laid them out.
    Run_Applic::Set_Decoder_Hook([](uint8_t*) {});
  }
  void TearDown() override {
    Result_Block::Install_Instrument_Reader(nullptr);
    Reset_All_Services();
    os::Set_Memory_Limit_For_Tests(-1);
    // Ptr_Mem_Pro_Max is the last byte of the memory, not one past it, hence the + 1. The size is
    // taken from the pointers and not from Memory_Bytes because a re-layout replaces the memory
    // with one of another size. The final reset must come after the release, which still needs
    // both pointers.
    if (Q.Ptr_Mem_Pro_Base != nullptr)
      os::Release_Memory(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1);
    Reset_Quor_Data();
  }
  // Sizes the set-up and hands one raw result to the writer.
  int32_t Write_One(const std::vector<uint8_t>& raw) {
    // The sizing comes before the copy because the raw buffer is dimensioned for the current
    // set-up: RawSizesPerModel checks its size right after this same call. Copying first could run
    // past a buffer sized for a smaller set-up.
    Q.Nbytes_By_Profile = Uti::Fixe_Nb_Bytes_By_Profile();
    std::memcpy(Q.Tmp_Profile_Data.data(), raw.data(), raw.size());
    Reader.Count = 1;
    return Run_Applic::Get_Data_Profile();
  }
};

// ---- The documented layouts ---------------------------------------------------------------

struct Variant {
  // Each sub-block is a 2-byte count, a type byte and the data. Raw types hold N bytes (type 3:
  // one per spectrum point); the calibrated types hold 2N, except 18, which holds 4 bytes.
  std::vector<int> Types;  // sub-block types in record order
  // The constant is 2 for the leading length, 3 per sub-block header and 14 from the end mark to
  // the closing length. For {0, 20, 17}: a = 1 + 1 + 2 = 4 and c = 2 + 3 x 3 + 14 = 25. For {0,
  // 18} the 4 fixed bytes of type 18 go into c: 2 + 6 + 4 + 14 = 26.
  int a, c;                // length a x N + c
};
struct Mode_Layout {
  // Base applies to Aliasing_Ctrl_1 = 0, Two_Prf to 1 and Jump to 5.
  int Mode;
  Variant Base, Two_Prf, Jump;
};

std::vector<Mode_Layout> Documented_Layouts() {
  const Variant v0{{0}, 1, 19}, v0_2p{{0, 20, 17}, 4, 25}, v0_j{{0, 17}, 3, 22};
  // Echo-type modes have no calibrated sub-block: two PRFs repeat the same type, and the jump
  // filter changes nothing.
  auto echo = [](int t) { return Mode_Layout{0, {{t}, 1, 19}, {{t, t}, 2, 22}, {{t}, 1, 19}}; };
  // The layout is taken by value, so the shared velocity entry keeps its own mode number.
  auto with = [](Mode_Layout m, int mode) {
    m.Mode = mode;
    return m;
  };
  // For modes whose record does not depend on the de-aliasing setting: all three variants are the
  // same.
  auto single = [](int mode, std::vector<int> types, int a, int c) {
    const Variant v{types, a, c};
    return Mode_Layout{mode, v, v, v};
  };
  const Mode_Layout velocity{0, v0, v0_2p, v0_j};
  return {
      velocity,
      with(velocity, 33),
      with(velocity, 37),
      with(velocity, 50),
      with(echo(1), 1),
      with(echo(2), 2),
      with(echo(1), 38),
      with(echo(2), 39),
      {30, {{0, 1}, 2, 22}, {{0, 20, 1, 1, 17}, 6, 31}, {{0, 1, 17}, 4, 25}},
      {31, {{0, 2}, 2, 22}, {{0, 20, 2, 2, 17}, 6, 31}, {{0, 2, 17}, 4, 25}},
      {36, {{0, 18}, 1, 26}, {{0, 20, 17, 18}, 4, 32}, {{0, 17, 18}, 3, 29}},
      {40, {{7, 8}, 2, 22}, {{7, 21, 8, 22, 24, 24}, 8, 34}, {{7, 8, 24, 24}, 6, 28}},
      {41, {{10, 11}, 2, 22}, {{10, 10, 11, 11}, 4, 28}, {{10, 11}, 2, 22}},
      {42, {{7, 8, 17, 17}, 6, 28}, {{7, 21, 8, 22, 17, 17}, 8, 34}, {{7, 8, 17, 17}, 6, 28}},
      {43, {{7, 8, 17, 30}, 6, 28}, {{7, 21, 8, 22, 17, 30}, 8, 34}, {{7, 8, 17, 30}, 6, 28}},
      {60, {{7, 8, 9}, 3, 25}, {{7, 21, 8, 22, 9, 23, 24, 24, 24}, 12, 43}, {{7, 8, 9, 24, 24, 24}, 9, 34}},
      {61, {{10, 11, 12}, 3, 25}, {{10, 10, 11, 11, 12, 12}, 6, 34}, {{10, 11, 12}, 3, 25}},
      {62, {{7, 8, 9, 17, 17, 17}, 9, 34}, {{7, 21, 8, 22, 9, 23, 17, 17, 17}, 12, 43},
       {{7, 8, 9, 17, 17, 17}, 9, 34}},
      {63, {{7, 8, 9, 17, 30, 30}, 9, 34}, {{7, 21, 8, 22, 9, 23, 17, 30, 30}, 12, 43},
       {{7, 8, 9, 17, 30, 30}, 9, 34}},
      single(4, {1}, 1, 19),
      single(5, {6}, 1, 19),
      single(6, {1}, 1, 19),
      single(34, {0}, 1, 19),
      single(35, {1}, 1, 19),
      single(32, {0, 3}, 1, 64 + 22),  // with 64 spectrum points
  };
}

// Walks the record's sub-blocks: their types, and whether the raw data were
// copied in order; false when the walk does not end on the end mark at L - 14.
bool Walk_Record(const uint8_t* rec, std::vector<int>& Types, const std::vector<uint8_t>& Raw, std::string& Why) {
  // The last 14 bytes are the end mark (L - 14), the stamp (L - 12), the block number (L - 8),
  // further single bytes with the channel at L - 3, and the length again (L - 2). Why must be
  // empty on entry, since the result is read from it.
  const int L = Rd16(rec);
  const uint8_t* p = rec + 2;
  size_t raw_at = 0;
  while (p < rec + L - 14) {
    const int n = Rd16(p);
    const int type = p[2];
    Types.push_back(type);
    // Calibrated sub-blocks have no counterpart in the raw data, so raw_at stands still for them.
    // With {0, 20, 17} and N = 32, raw_at goes 0, 32, 64 and stays at 64 past type 17.
    if (!Calibrated(type)) {
      if (std::memcmp(p + 3, Raw.data() + raw_at, static_cast<size_t>(n)) != 0) Why = "raw data differ";
      raw_at += static_cast<size_t>(n);
    }
    // The step is at least the 3 header bytes, so an empty sub-block cannot hold the walk in
    // place.
    p += 3 + n;
  }
  if (p != rec + L - 14) Why = "sub-blocks run past the end mark";
  if (Rd16(rec + L - 14) != 0) Why = "no end mark";
  return Why.empty();
}

TEST_F(Profile_Record, EveryModeMatchesItsDocumentedLayout) {
  // The constant 64 + 22 of mode 32 in the layout table is built on this value; the two must
  // change together.
  const int F = 64;
  for (const Mode_Layout& m : Documented_Layouts()) {
    const std::pair<int32_t, const Variant*> variants[] = {{0, &m.Base}, {1, &m.Two_Prf}, {5, &m.Jump}};
    for (const auto& [aliasing, variant] : variants) {
      // Odd and even counts exercise the older models' pad byte, and 333 needs both bytes of the
      // sub-block count.
      for (int32_t N : {1, 32, 101, 333}) {
        for (int32_t model : {Model_RynC, Model_RynE}) {
          const std::string name = "mode " + std::to_string(m.Mode) + " aliasing " + std::to_string(aliasing) +
                                   " N " + std::to_string(N) + " model " + std::to_string(model);
          Q.Measured_Data = m.Mode;
          Q.Nb_Gates = N;
          Q.Nb_Tir_FFT = F;
          Q.Aliasing_Ctrl_1 = aliasing;
          Q.Ryn_Model = model;
          // Each record is written over the previous one at the base, so the memory does not fill
          // up over the combinations.
          Q.Ptr_Mem_Pro = Q.Ptr_Mem_Pro_Base;
          int64_t D = 0;
          // Only raw sub-blocks come from the DSP. Mode 60 with two PRFs and N = 32 has six of
          // them, so D = 192, while the record takes 12 x 32 + 43 = 427 bytes.
          for (int t : variant->Types) D += Calibrated(t) ? 0 : (t == 3 ? F : N);
          const std::vector<uint8_t> raw = Raw_Result(D, 123456 + N, 0, model < Model_RynE);

          ASSERT_EQ(Write_One(raw), 1) << name;
          const uint8_t* rec = Q.Ptr_Mem_Pro;
          const int L = variant->a * N + variant->c;
          EXPECT_EQ(Q.Nbytes_By_Profile, L) << name;
          EXPECT_EQ(Rd16(rec), L) << name;
          EXPECT_EQ(Rd16(rec + L - 2), L) << name;
          std::vector<int> types;
          std::string why;
          EXPECT_TRUE(Walk_Record(rec, types, raw, why)) << name << ": " << why;
          ASSERT_EQ(types.size(), variant->Types.size()) << name;
          for (size_t i = 0; i < types.size(); ++i) {
            // Type 16 is accepted where the table says 17; every other type has to match exactly.
            const bool same = types[i] == variant->Types[i] || (variant->Types[i] == 17 && types[i] == 16);
            EXPECT_TRUE(same) << name << " sub-block " << i << " type " << types[i];
          }
          EXPECT_EQ(Rd32(rec + L - 12), 123456u + N) << name;
          EXPECT_EQ(Rd16(rec + L - 8), 1) << name;
          EXPECT_EQ(rec[L - 6], 0) << name;
          EXPECT_EQ(rec[L - 3], 4) << name;
          // The trailer readers find the same fields in every layout.
          EXPECT_EQ(Uti::Get_No_Block_In_Profile(rec), 1) << name;
          EXPECT_EQ(Uti::Get_Mpx_No_Channel_In_Profile(rec), 4) << name;
          // Stamps count tenths of a millisecond, so 123457 reads as 12345.7 ms.
          EXPECT_DOUBLE_EQ(Uti::Read_Time_Stamp(rec), (123456 + N) * 0.1) << name;
        }
      }
    }
  }
}

TEST_F(Profile_Record, DocumentedExampleLengths) {
  struct Case {
    int32_t Mode, Aliasing, N, F, Length;
  };
  // By the layout table: 100 + 19 = 119, 4 x 100 + 25 = 425, 3 x 100 + 22 = 322, and for the
  // spectrum 100 + 256 + 22 = 378.
  for (const Case& c : {Case{0, 0, 100, 0, 119}, Case{0, 1, 100, 0, 425}, Case{0, 5, 100, 0, 322},
                        Case{32, 0, 100, 256, 378}}) {
    Q.Measured_Data = c.Mode;
    Q.Aliasing_Ctrl_1 = c.Aliasing;
    Q.Nb_Gates = c.N;
    Q.Nb_Tir_FFT = c.F;
    EXPECT_EQ(Uti::Fixe_Nb_Bytes_By_Profile(), c.Length) << c.Mode << " " << c.Aliasing;
  }
}

TEST_F(Profile_Record, ReferenceProfileOfA2D3DSetUpIsTypedForReceiver1) {
  Q.Measured_Data = 0;
  Q.Nb_Gates = 8;
  Q.Aliasing_Ctrl_1 = 1;
  // With this bit set the second PRF's sub-block is typed 21 instead of 20; the length and the
  // order stay those of a two-PRF velocity record.
  Q.Mpx_Mode = 0x4;
  const std::vector<uint8_t> raw = Raw_Result(16, 9, 0, false);
  ASSERT_EQ(Write_One(raw), 1);
  std::vector<int> types;
  std::string why;
  EXPECT_TRUE(Walk_Record(Q.Ptr_Mem_Pro, types, raw, why)) << why;
  EXPECT_EQ(types, (std::vector<int>{0, 21, 17}));
}

TEST_F(Profile_Record, TgcCellsModeKeepsItsRoomWithoutASubBlock) {
  Q.Measured_Data = 28;
  Q.Nb_Gates = 12;
  // The filler makes any byte the writer leaves untouched visible as 0xEE in the checks for zero
  // below.
  std::memset(Q.Ptr_Mem_Pro, 0xEE, 64);
  // No data bytes at all: the raw result is just the stamp and the status, 5 bytes. The gates
  // still count in the record length, 12 + 19 = 31.
  ASSERT_EQ(Write_One(Raw_Result(0, 31, 0, false)), 1);
  const uint8_t* rec = Q.Ptr_Mem_Pro;
  EXPECT_EQ(Rd16(rec), 12 + 19);
  EXPECT_EQ(Rd16(rec + 2), 0);  // the end mark follows the length
  for (int i = 4; i < 31 - 12; ++i) EXPECT_EQ(rec[i], 0) << i;
  EXPECT_EQ(Rd32(rec + 31 - 12), 31u);
  EXPECT_EQ(Rd16(rec + 31 - 2), 31);
}

TEST_F(Profile_Record, SpectrumAndIQRecords) {
  Q.Measured_Data = 32;
  Q.Nb_Gates = 20;
  Q.Nb_Tir_FFT = 16;
  std::vector<uint8_t> raw = Raw_Result(36, 7, 0, false);
  ASSERT_EQ(Write_One(raw), 1);
  std::vector<int> types;
  std::string why;
  EXPECT_TRUE(Walk_Record(Q.Ptr_Mem_Pro, types, raw, why)) << why;
  EXPECT_EQ(types, (std::vector<int>{0, 3}));
  EXPECT_EQ(Q.Nbytes_By_Profile, 20 + 16 + 22);

  Q.Measured_Data = 29;
  Q.Nb_Gates = 5;
  Q.Nprf = 3;
  EXPECT_EQ(Uti::Fixe_Nb_Bytes_By_Profile(), 4 * 5 * 3 + 19);
  // This mode's transfer on the newest model is 20 bytes over the data, not the 5 of the modes in
  // RawSizesPerModel; the older model below adds the usual 6.
  EXPECT_EQ(Q.Sharc_Nbytes_To_Read, 4 * 5 * 3 + 20);
  Q.RynE_Mod_Fct1 = 1 << 27;  // one emission per transfer
  // Nprf drops out of the size: 4 x 5 + 19 = 39 bytes instead of 79.
  EXPECT_EQ(Uti::Fixe_Nb_Bytes_By_Profile(), 4 * 5 + 19);
  Q.Ryn_Model = Model_RynD;  // the older models ignore that bit
  EXPECT_EQ(Uti::Fixe_Nb_Bytes_By_Profile(), 4 * 5 * 3 + 19);
  EXPECT_EQ(Q.Sharc_Nbytes_To_Read, 4 * 5 * 3 + 6);
}

TEST_F(Profile_Record, SoundSpeedFunctions) {
  Q.Measured_Data = 4;
  Q.Nb_Gates = 100;
  struct Case {
    int32_t Function;
    int Type;
  };
  for (const Case& c : {Case{1, 1}, Case{2, 4}}) {
    Q.Sound_Speed_Mode_Fct = c.Function;
    Q.Ptr_Mem_Pro = Q.Ptr_Mem_Pro_Base;
    ASSERT_EQ(Write_One(Raw_Result(100, 5, 0, false)), 1);
    // Offset 4 is the type of the first sub-block, after the record length (2 bytes) and the
    // sub-block's count (2 bytes).
    EXPECT_EQ(Q.Ptr_Mem_Pro[4], c.Type) << c.Function;
    EXPECT_EQ(Q.Nbytes_By_Profile, 119);
  }

  // Measured values: the DSP reserves 1000 bytes and gives the byte count in
  // its first word, which the record's room limits.
  Q.Sound_Speed_Mode_Fct = 3;
  struct Measure {
    uint16_t Word;
    int Count;
  };
  // A word of 8 is taken as it is; 5000 is cut to 100, the data room of a 119-byte record with 100
  // gates.
  for (const Measure& m : {Measure{8, 8}, Measure{5000, 100}}) {
    for (int32_t model : {Model_RynC, Model_RynE}) {
      Q.Ryn_Model = model;
      Q.Ptr_Mem_Pro = Q.Ptr_Mem_Pro_Base;
      std::memset(Q.Ptr_Mem_Pro, 0xEE, 200);
      std::vector<uint8_t> raw = Raw_Result(1000, 77, 0, model < Model_RynE);
      raw[0] = static_cast<uint8_t>(m.Word);
      raw[1] = static_cast<uint8_t>(m.Word >> 8);
      ASSERT_EQ(Write_One(raw), 1);
      // 1000 data bytes are even, so no pad is added: plus 6 for the older model, plus 5 for the
      // newest. The stamp follows the full 1000 bytes, whatever the first word says.
      EXPECT_EQ(Q.Sharc_Nbytes_To_Read, model < Model_RynE ? 1006 : 1005);
      const uint8_t* rec = Q.Ptr_Mem_Pro;
      EXPECT_EQ(Rd16(rec), 119);
      EXPECT_EQ(Rd16(rec + 2), m.Count) << m.Word;
      EXPECT_EQ(rec[4], 5);
      // The count includes its own word, which is copied as the first two data bytes: a count of 8
      // is the word and six bytes after it.
      EXPECT_EQ(std::memcmp(rec + 5, raw.data(), static_cast<size_t>(m.Count)), 0);
      // Everything between the data and the stamp must be zero, the end mark included: bytes 13 to
      // 106 for a count of 8, bytes 105 and 106 for a count of 100.
      for (int i = 5 + m.Count; i < 119 - 12; ++i) ASSERT_EQ(rec[i], 0) << "byte " << i;
      EXPECT_EQ(Rd32(rec + 119 - 12), 77u) << m.Word << " " << model;
      EXPECT_EQ(Rd16(rec + 119 - 2), 119);
    }
  }
}

TEST_F(Profile_Record, RawSizesPerModel) {
  struct Case {
    std::string Name;
    int32_t Model, Mode, N, Aliasing;
    int32_t Bytes;
    bool Even;
  };
  const std::vector<Case> cases = {
      {"older, odd data: pad", Model_RynC, 0, 101, 0, 102 + 6, false},
      {"older, even data", Model_RynD, 0, 100, 0, 100 + 6, true},
      {"older, dual PRF", Model_RynC, 0, 101, 1, 202 + 6, true},
      {"newest, odd data: no pad", Model_RynE, 0, 101, 0, 101 + 5, true},
      {"newest, 3D dual PRF", Model_RynE, 60, 10, 1, 60 + 5, true},
      {"older, sound-speed profile", Model_RynC, 4, 10, 0, 10 + 6, true},
  };
  for (const Case& c : cases) {
    Q.Ryn_Model = c.Model;
    Q.Measured_Data = c.Mode;
    Q.Nb_Gates = c.N;
    Q.Aliasing_Ctrl_1 = c.Aliasing;
    Uti::Fixe_Nb_Bytes_By_Profile();
    EXPECT_EQ(Q.Sharc_Nbytes_To_Read, c.Bytes) << c.Name;
    // The flag is false only for odd data on an older model, where the pad was added. The newest
    // model keeps it true even for 101 data bytes.
    EXPECT_EQ(Q.Sharc_Nb_To_Read_Pair, c.Even) << c.Name;
    // The buffer must take 255 results and 16 spare bytes: for 108 bytes per result, 255 x 108 +
    // 16 = 27556. The LL suffix has the product computed in 64 bits.
    EXPECT_GE(static_cast<int64_t>(Q.Tmp_Profile_Data.size()), 255LL * c.Bytes + 16) << c.Name;
  }
}

TEST_F(Profile_Record, SimultaneousMultiplexingSumsTheChannelsOfTheRun) {
  Q.Ryn_Model = Model_RynE;
  Q.Mpx_Mode = 0x2 | (1 << 30) | (1 << 4) | (1 << 5) | (1 << 6);  // channels 1-3
  Q.Current_Channel = 1;
  Q.Measured_Data = 0;
  Q.Nb_Gates = 100;
  // Parameters are stored 256 per channel and slot 13 is the gate count, so these two entries are
  // those of channels 2 and 3.
  Q.Channels_Para_Fct[256 + 13] = 50;
  Q.Channels_Para_Fct[512 + 13] = 99999;  // a damaged vector: kept to the largest record
  EXPECT_EQ(Uti::Fixe_Nb_Bytes_By_Profile(), 119);
  // Each of the three channels adds its data and 5 bytes, with the third cut to 2048 gates: 105 +
  // 55 + 2053 = 2213. The record size above covers the current channel alone.
  EXPECT_EQ(Q.Sharc_Nbytes_To_Read, 105 + 55 + 2048 + 5);
  // Sizing the other channels must leave the current channel's gate count as it was.
  EXPECT_EQ(Q.Nb_Gates, 100);
}

TEST_F(Profile_Record, CalibratedRoomIsAppendedOnlyWhereTheModeHasIt) {
  // A jump-filter velocity record grows by the calibrated sub-block.
  Q.Measured_Data = 0;
  Q.Nb_Gates = 10;
  Q.Aliasing_Ctrl_1 = 5;
  uint8_t* rec = Q.Ptr_Mem_Pro;
  Put_Record(rec, 3 * 10 + 22, 5, 1, 4);
  rec[2] = 10;  // [0: 10], then the room of the calibrated velocity
  uint8_t* p = nullptr;
  run_applic_uti::Init_MemPro_For_Calibrated_Values(p);
  // Past the length (2), the raw sub-block (3 + 10) and the calibrated one (3 + 20), p stands at
  // 38, which is 52 - 14: the place of the end mark.
  EXPECT_EQ(p, rec + 2 + 13 + 23);
  EXPECT_EQ(Rd16(rec + 15), 20);
  EXPECT_EQ(rec[17], 17);

  // Mode 5 has none, whatever the de-aliasing; a record too short for the
  // calibrated room is left alone.
  Q.Measured_Data = 5;
  p = nullptr;
  run_applic_uti::Init_MemPro_For_Calibrated_Values(p);
  EXPECT_EQ(p, nullptr);
  Q.Measured_Data = 0;
  // The jump filter is still on, which would need 52 bytes; this record has 29. The function must
  // leave both the bytes and p alone.
  Put_Record(rec, 10 + 19, 5, 1, 4);
  std::vector<uint8_t> before(rec, rec + 29);
  run_applic_uti::Init_MemPro_For_Calibrated_Values(p);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(rec, rec + 29), before);
}

TEST_F(Profile_Record, ReplayDecodesTheRecordInPlace) {
  Q.Cine_Mode = true;
  Q.Measured_Data = 0;
  Q.Nb_Gates = 10;
  Put_Record(Q.Ptr_Mem_Pro, 29, 4321, 1, 4);
  int decoded = 0;
  // The hook counts a call only when it gets the stored record itself, so decoding a copy would
  // leave the count at 0.
  Run_Applic::Set_Decoder_Hook([&](uint8_t* r) { decoded += r == Q.Ptr_Mem_Pro; });
  EXPECT_EQ(Run_Applic::Get_Data_Profile(), 1);
  EXPECT_EQ(decoded, 1);
  // Replay takes its data from the profile memory; the instrument reader must not be called.
  EXPECT_EQ(Reader.Calls, 0);
  EXPECT_DOUBLE_EQ(Q.TBP_Mean, 432.1);
  EXPECT_TRUE(Q.Profiles_Completed);
}

TEST_F(Profile_Record, TimeBetweenProfiles) {
  Q.Measured_Data = 0;
  Q.Nb_Gates = 10;
  // The expected interval, 2 ms. It is what the stamp of a late profile is rebuilt from.
  Q.Approx_TBP_us = 2000;
  Q.Block_Buffer_Profile_Full = true;  // no settling profiles
  Q.TBP_i = 1;
  // Stamps every 1 ms, then one that goes back in time.
  std::vector<uint32_t> stamps;
  for (uint32_t i = 1; i <= 10; ++i) stamps.push_back(i * 10);
  stamps.push_back(50);
  uint8_t* last = nullptr;
  for (uint32_t s : stamps) {
    Q.Ptr_Mem_Pro = Q.Ptr_Mem_Pro_Base;
    ASSERT_EQ(Write_One(Raw_Result(10, s, 0, false)), 1);
    last = Q.Ptr_Mem_Pro;
    // Nine profiles give eight intervals of 1 ms, which fill the window: the sum is 8.0 and the
    // display is allowed.
    if (s == 90) {
      EXPECT_TRUE(Q.Allow_Display_TBP);
      EXPECT_DOUBLE_EQ(Q.TBP_Som, 8.0);
    }
  }
  // The late profile gets the expected stamp (10 ms + 2 ms), the window keeps
  // its negative interval.
  EXPECT_EQ(Rd32(last + 29 - 12), 120u);
  // The corrected stamp is kept as the reference for the next interval, not the 5 ms that was
  // received.
  EXPECT_DOUBLE_EQ(Q.Old_Time_Stamp, 12.0);
  EXPECT_DOUBLE_EQ(Q.TBP_Min, -5.0);
  // The window of eight now holds seven intervals of 1 ms and the one of 5 - 10 = -5 ms, so the
  // mean is 2 / 8 = 0.25 ms.
  EXPECT_DOUBLE_EQ(Q.TBP_Mean, (7.0 - 5.0) / 8);
}

// ---- Re-layout of a replayed memory ---------------------------------------------------------

class Relayout : public Profile_Record {
 protected:
  // Two blocks of velocity records (N = 10, length 29): block 1 holds 3
  // records, block 2 holds 2; channel 2 records interleave when Mpx is set.
  std::vector<std::vector<uint8_t>> Others;
  void Fill(bool Multiplexed) {
    uint8_t* p = Q.Ptr_Mem_Pro_Base;
    const int32_t channels[] = {1, Multiplexed ? 2 : 1, 1, 1, Multiplexed ? 2 : 1};
    const int32_t blocks[] = {1, 1, 1, 2, 2};
    for (int i = 0; i < 5; ++i) {
      // At i = 3, p is the start of the fourth record: block 1 ends one byte before it and block 2
      // begins there. The start is stored now because p has moved on when the rest of block 2 is
      // filled in.
      if (i == 3) Q.Block_Info[1].End_Address = p - 1;
      if (i == 3) Q.Block_Info[2].Start_Address = p;
      uint8_t* r = p;
      p = Put_Record(p, 29, 10 * (i + 1), blocks[i], channels[i], static_cast<uint8_t>(i + 1));
      // The bytes are copied out, since the re-layout replaces the memory r points into.
      if (channels[i] == 2) Others.emplace_back(r, p);
    }
    Q.Block_Info[1].Nb_Profiles = 3;
    Q.Block_Info[2] = {Q.Block_Info[2].Start_Address, 4, p - 1, 2, 0, 0.0};
    Q.Block_Info[3].Start_Address = nullptr;
    Q.Cine_Mode = true;
    // Records of this channel are re-laid out; those of channel 2 must come through unchanged.
    Q.Current_Channel = 1;
    Q.Measured_Data = 0;
    Q.Nb_Gates = 10;
    Q.Aliasing_Ctrl_1 = 5;  // jump filter switched on
  }
};

TEST_F(Relayout, JumpFilterGrowsEveryRecordAndKeepsTheBlocks) {
  Fill(false);
  int decoded = 0;
  Run_Applic::Set_Decoder_Hook([&](uint8_t*) { ++decoded; });
  run_applic_uti::Reformat_Mem_Pro_Space();
  const int32_t L = 3 * 10 + 22;  // 29 + 2N + 3
  // The new memory is cut to the records: 5 x 52 = 260 bytes in place of 200000.
  EXPECT_EQ(Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1, 5 * L);
  EXPECT_EQ(Q.Block_Info[1].Start_Address, Q.Ptr_Mem_Pro_Base);
  EXPECT_EQ(Q.Block_Info[1].End_Address, Q.Ptr_Mem_Pro_Base + 3 * L - 1);
  EXPECT_EQ(Q.Block_Info[2].Start_Address, Q.Ptr_Mem_Pro_Base + 3 * L);
  EXPECT_EQ(Q.Block_Info[2].End_Address, Q.Ptr_Mem_Pro_Base + 5 * L - 1);
  // Only the addresses move; profile numbers and counts stay.
  EXPECT_EQ(Q.Block_Info[2].No_Start_Profile, 4);
  EXPECT_EQ(Q.Block_Info[2].Nb_Profiles, 2);
  EXPECT_EQ(Q.Ptr_Mem_Pro, Q.Ptr_Mem_Pro_Base);
  EXPECT_EQ(decoded, 5);
  for (int i = 0; i < 5; ++i) {
    const uint8_t* r = Q.Ptr_Mem_Pro_Base + i * L;
    EXPECT_EQ(Rd16(r), L);
    EXPECT_EQ(Rd16(r + L - 2), L);
    EXPECT_EQ(r[5], i + 1);                 // the velocity data are kept
    EXPECT_EQ(r[2 + 13 + 2], 17);           // the calibrated room is laid out
    EXPECT_EQ(Rd16(r + L - 14), 0);        // end mark
    EXPECT_EQ(Rd32(r + L - 12), 10u * (i + 1));
    EXPECT_EQ(Uti::Get_No_Block_In_Profile(r), i < 3 ? 1 : 2);
  }
}

TEST_F(Relayout, OtherChannelsAreKeptByteForByte) {
  Fill(true);
  run_applic_uti::Reformat_Mem_Pro_Space();
  const int32_t L = 52;
  const uint8_t* second = Q.Ptr_Mem_Pro_Base + L;  // record 2, channel 2
  EXPECT_EQ(std::vector<uint8_t>(second, second + 29), Others[0]);
  // Block 2 opens with a channel 1 record, now 52 bytes long, so its channel 2 record lies L
  // further on.
  const uint8_t* fifth = Q.Block_Info[2].Start_Address + L;
  EXPECT_EQ(std::vector<uint8_t>(fifth, fifth + 29), Others[1]);
  // Three records grown to 52 bytes and two kept at 29 give 214 bytes.
  EXPECT_EQ(Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1, 3 * L + 2 * 29);
}

TEST_F(Relayout, WithoutMemoryTheOldLayoutStays) {
  Fill(false);
  uint8_t* base = Q.Ptr_Mem_Pro_Base;
  const std::vector<uint8_t> before(base, base + 5 * 29);
  // Room for the copy of the memory, none for the new layout beside it.
  os::Set_Memory_Limit_For_Tests(Memory_Bytes + Memory_Bytes + 4096);
  run_applic_uti::Reformat_Mem_Pro_Space();
  // The pointer itself must be unchanged, and the block table below must still describe 29-byte
  // records, or replay would read at wrong places.
  EXPECT_EQ(Q.Ptr_Mem_Pro_Base, base);
  EXPECT_EQ(std::vector<uint8_t>(base, base + 5 * 29), before);
  EXPECT_EQ(Q.Block_Info[2].Start_Address, base + 3 * 29);

  // The limit equals what is already allocated, so the first allocation of the re-layout fails.
  os::Set_Memory_Limit_For_Tests(Memory_Bytes);  // not even the copy
  run_applic_uti::Reformat_Mem_Pro_Space();
  EXPECT_EQ(std::vector<uint8_t>(base, base + 5 * 29), before);
}

}  // namespace
