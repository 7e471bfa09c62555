// Extraction of a part of a loaded recording: records cut to the gate range
// per sub-block type, profiles, blocks and channels chosen, the block table,
// the channels' vectors and the multiplexer word rebuilt; refusals that
// change nothing; cut IQ and spectrum recordings read back by the reader.
// Also the memory-inspection table of the maintenance window.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "datafiles/Disk.h"
#include "datafiles/Disk_Read.h"
#include "datafiles/Disk_uti.h"
#include "engine/Bit_Words.h"
#include "engine/Error_Codes.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "engine/Record_Bytes.h"
#include "engine/Result_Block.h"
#include "engine/Uti_Profile.h"
#include "support/engine/Profile_Memory_Fixture.h"
#include "support/os/Temp_Dir.h"

namespace quor_test {
namespace {

using namespace Result_Block;
using Record_Bytes::Rd16;

constexpr int32_t Slot_Indice_First_Gate = 9;
constexpr int32_t Slot_Skip_Gate = 10;
constexpr int32_t Slot_Nb_Gates = 13;

// The channels lie one after the other, 256 values each, and count from 1: slot 13 of channel 3 is
// element 2 * 256 + 13 = 525. Returning a reference lets the tests both set and check a value.
int32_t& Para_Slot(int32_t Channel, int32_t Index) { return Q.Channels_Para_Fct[(Channel - 1) * 256 + Index]; }

struct Sub {
  uint8_t Type;
  std::vector<uint8_t> Bytes;
};

// Values that tell their gate: byte g for gate g (1-byte types), g * 10 for
// 2-byte types, I = 1000 e + g and Q = -I for IQ emission e.
Sub Values(uint8_t Type, int32_t Gates, int32_t Emissions = 1) {
  Sub s{Type, {}};
  auto put16 = [&](int32_t v) {
    s.Bytes.push_back(static_cast<uint8_t>(v & 0xFF));
    s.Bytes.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  };
  switch (Type) {
    case Data_Type_Velocity_mm_s:
    case Data_Type_Velocity_mm_s_10:
      for (int32_t g = 1; g <= Gates; ++g) put16(g * 10);
      break;
    case Data_Type_IQ:
      // All emissions go into one sub-block, one after the other, 4 bytes per gate. With 100
      // gates, emission 1, gate 11 lies at byte 4 * 110 = 440 and holds 1011 and -1011.
      for (int32_t e = 0; e < Emissions; ++e)
        for (int32_t g = 1; g <= Gates; ++g) {
          put16(1000 * e + g);
          put16(-(1000 * e + g));
        }
      break;
    case Data_Type_Flow_ml_min:
      // Four bytes whatever Gates says: this type holds one value per record, not one per gate.
      for (uint8_t b : {1, 2, 3, 4}) s.Bytes.push_back(b);
      break;
    case Data_Type_Gate_FFT:
      for (int32_t i = 0; i < 64; ++i) s.Bytes.push_back(static_cast<uint8_t>(200 - i));
      break;
    default:
      for (int32_t g = 1; g <= Gates; ++g) s.Bytes.push_back(static_cast<uint8_t>(g));
      break;
  }
  return s;
}

// Assembles a record front to back and patches the leading length last. One sub-block of 100 bytes
// gives 2 + 3 + 100 + 2 + 12 = 119 bytes, the record size the block-table checks count with.
std::vector<uint8_t> Record(const std::vector<Sub>& Subs, uint32_t Stamp, uint16_t Block, uint8_t Channel) {
  std::vector<uint8_t> r(2);
  for (const Sub& s : Subs) {
    r.push_back(static_cast<uint8_t>(s.Bytes.size() & 0xFF));
    r.push_back(static_cast<uint8_t>(s.Bytes.size() >> 8));
    r.push_back(s.Type);
    r.insert(r.end(), s.Bytes.begin(), s.Bytes.end());
  }
  for (int i = 0; i < 2; ++i) r.push_back(0);  // end mark
  for (int i = 0; i < 4; ++i) r.push_back(static_cast<uint8_t>(Stamp >> (8 * i)));
  r.push_back(static_cast<uint8_t>(Block & 0xFF));
  r.push_back(static_cast<uint8_t>(Block >> 8));
  r.push_back(0);  // mark
  r.push_back(0);  // sync status
  r.push_back(0);
  r.push_back(Channel);
  const auto L = static_cast<uint16_t>(r.size() + 2);
  r.push_back(static_cast<uint8_t>(L & 0xFF));
  r.push_back(static_cast<uint8_t>(L >> 8));
  r[0] = static_cast<uint8_t>(L & 0xFF);
  r[1] = static_cast<uint8_t>(L >> 8);
  return r;
}

// What a recording is made of.
struct Recording {
  std::vector<Sub> Subs;                 // of every record
  std::vector<std::vector<int32_t>> Blocks;  // the channel of each record, block by block
  // Load copies this into the parameters and the gate range only; the size of the sub-blocks comes
  // from Subs, so a test that cuts gates has to build both with the same count.
  int32_t Gates = 100;
  int32_t Mpx_Mode = 0;
};

// One block of 4 records of channel 1.
Recording Plain(std::vector<Sub> Subs, int32_t Blocks = 1) {
  Recording r;
  r.Subs = std::move(Subs);
  r.Blocks.assign(static_cast<size_t>(Blocks), {1, 1, 1, 1});
  return r;
}

constexpr int32_t Mpx_Channels_1_To_3 = (1 << 1) | (0x7 << 4) | (1 << 16);  // on, channels 1-3, first 1

// Loads a synthetic recording, lets a test narrow the Flt_ ranges, runs Filter_Data_Profiles and
// reads the result back through Records and Subs_Of. The members are public because the cases'
// lambdas reach them through an Extract_Test&, and the readers are static so that lambdas without
// a capture can call them.
class Extract_Test : public Profile_Memory_Fixture {
 public:
  void SetUp() override {
    Profile_Memory_Fixture::SetUp();
    Parameter::Read_Default_Parameters_Fct();
  }

  // The recording loaded as the reader leaves it; every channel with Gates
  // gates, Skip_Gate 1 and the first-gate index 20 + channel.
  void Load(const Recording& r) {
    std::vector<uint8_t> Bytes;
    // The stamp runs on across blocks, 10 per record, so it still tells a record's original
    // position after an extraction: the ninth record has 100 + 8 * 10 = 180.
    uint32_t Stamp = 100;
    for (size_t b = 0; b < r.Blocks.size(); ++b)
      for (int32_t c : r.Blocks[b]) {
        const auto Rec = Record(r.Subs, Stamp, static_cast<uint16_t>(b + 1), static_cast<uint8_t>(c));
        Bytes.insert(Bytes.end(), Rec.begin(), Rec.end());
        Stamp += 10;
      }
    ASSERT_EQ(Uti::Allocate_memory(static_cast<int64_t>(Bytes.size()) + 100), 0);
    std::memcpy(Q.Ptr_Mem_Pro_Base, Bytes.data(), Bytes.size());
    // Gets the size of the records alone, without the 100 spare bytes. Nb_Profiles_Max and
    // Nb_Blocks_On_File are read further down for the widest ranges, so this call has to come
    // first.
    Disk_uti::Cine_Block_Init(static_cast<int64_t>(Bytes.size()));
    Q.Cine_Mode = true;
    Q.Mpx_Mode = r.Mpx_Mode;
    for (int32_t c = 1; c <= 10; ++c) {
      Para_Slot(c, Slot_Nb_Gates) = r.Gates;
      Para_Slot(c, Slot_Skip_Gate) = 1;
      Para_Slot(c, Slot_Indice_First_Gate) = 20 + c;
    }
    // The ranges start at their widest and the gate flag is off, so a case states only what it
    // narrows. Ranges set before Load are lost.
    Q.Extract_Flt_Flag = 0;
    Q.Flt_First_Gate = 1;
    Q.Flt_Last_Gate = r.Gates;
    Q.Flt_First_Profile = 1;
    Q.Flt_Last_Profile = Q.Nb_Profiles_Max;
    Q.Flt_First_Block = 1;
    Q.Flt_Last_Block = Q.Nb_Blocks_On_File;
    Q.Flt_First_Channel = 1;
    Q.Flt_Last_Channel = 10;
  }
  void Gates(int32_t First, int32_t Last) {
    Q.Extract_Flt_Flag |= 1;
    Q.Flt_First_Gate = First;
    Q.Flt_Last_Gate = Last;
  }

  // The records of the memory in the new block table's order.
  static std::vector<uint8_t*> Records() {
    std::vector<uint8_t*> v;
    // The first empty entry ends the table, so Nb_Blocks_On_File is not relied on. The pointers
    // lead into the profile memory itself and are good only until it is loaded or extracted again.
    for (int32_t b = 1; Q.Block_Info[b].Start_Address != nullptr; ++b)
      Disk::For_Block_Records(b, [&](uint8_t* p) { v.push_back(p); });
    return v;
  }
  // The sub-blocks of a record: (type, bytes).
  static std::vector<Sub> Subs_Of(const uint8_t* p) {
    std::vector<Sub> v;
    const int32_t L = Rd16(p);
    int32_t r = 2;
    // L - 14 is where the zero count starts: 12 bytes of trailer and 2 of the count itself. For L
    // = 119 that is 105, which is where r = 2 + 3 + 100 stands after the only sub-block, so the
    // loop ends there.
    while (r + 3 <= L - 14) {
      const int32_t n = Rd16(p + r);
      if (n == 0) break;
      v.push_back({p[r + 2], std::vector<uint8_t>(p + r + 3, p + r + 3 + n)});
      r += 3 + n;
    }
    return v;
  }
  static uint64_t Memory_Hash() {
    uint64_t h = 1469598103934665603ull;
    // Order matters in this hash, so moved bytes show as well as changed ones. Ptr_Mem_Pro_Max is
    // the last byte itself, hence the <=.
    for (const uint8_t* p = Q.Ptr_Mem_Pro_Base; p <= Q.Ptr_Mem_Pro_Max; ++p) h = (h ^ *p) * 1099511628211ull;
    return h;
  }
};

// Gates 11 to 20 of gate g's value: the bytes a cut sub-block must hold.
std::vector<uint8_t> Gates_11_To_20(uint8_t Type) {
  const Sub All = Values(Type, 100);
  // Width of one gate in bytes. For the velocities in mm/s the slice is bytes 20 to 39, the values
  // 110 to 200; a further 2-byte type would have to be added to this condition.
  const size_t w = Type == Data_Type_Velocity_mm_s ? 2 : 1;
  return std::vector<uint8_t>(All.Bytes.begin() + static_cast<long>(10 * w), All.Bytes.begin() + static_cast<long>(20 * w));
}

TEST_F(Extract_Test, The_Extraction_Cases) {
  struct Case {
    const char* What;
    Recording Rec;
    std::function<void(Extract_Test&)> Ranges;
    int32_t Result;
    std::function<void()> Check;
  };
  const auto Cut_Of_Type = [](uint8_t Type, size_t Bytes) {
    // Captured by value, because the check runs long after Cut_Of_Type has returned.
    return [Type, Bytes] {
      const auto Recs = Records();
      ASSERT_EQ(Recs.size(), 4u);
      for (uint8_t* p : Recs) {
        const auto s = Subs_Of(p);
        ASSERT_EQ(s.size(), 1u);
        EXPECT_EQ(s[0].Type, Type);
        EXPECT_EQ(s[0].Bytes.size(), Bytes);
        EXPECT_EQ(s[0].Bytes, Gates_11_To_20(Type));
        EXPECT_EQ(Rd16(p), Rd16(p + Rd16(p) - 2)) << "the length at both ends";
      }
      EXPECT_EQ(Para_Slot(1, Slot_Nb_Gates), 10);
      EXPECT_EQ(Q.Nb_Gates, 10);
      // Channel 1 is loaded with index 21. Dropping gates 1-10 moves the first gate by 10 spacings
      // of 2 index steps, to 41.
      EXPECT_EQ(Para_Slot(1, Slot_Indice_First_Gate), 21 + 10 * 2) << "10 gate spacings of Skip_Gate + 1";
    };
  };
  const Case Cases[] = {
      {"gates 11-20 of a velocity recording", Plain({Values(Data_Type_Velocity, 100)}),
       [](Extract_Test& t) { t.Gates(11, 20); }, 0, Cut_Of_Type(Data_Type_Velocity, 10)},
      {"gates 11-20 of a phase recording", Plain({Values(Data_Type_Phase_deg_10, 100)}),
       [](Extract_Test& t) { t.Gates(11, 20); }, 0, Cut_Of_Type(Data_Type_Phase_deg_10, 10)},
      {"gates 11-20 of velocities in mm/s", Plain({Values(Data_Type_Velocity_mm_s, 100)}),
       [](Extract_Test& t) { t.Gates(11, 20); }, 0, Cut_Of_Type(Data_Type_Velocity_mm_s, 20)},
      {"blocks 3 to 4 of five", Plain({Values(Data_Type_Velocity, 100)}, 5),
       [](Extract_Test&) {
         Q.Flt_First_Block = 3;
         Q.Flt_Last_Block = 4;
         // With four records per block, block 3 begins at profile 9. Leaving the first profile at
         // 1 would be refused with Err_Extract_First_Profile_Before.
         Q.Flt_First_Profile = 9;
       },
       0,
       [] {
         EXPECT_EQ(Q.Nb_Blocks_On_File, 2);
         EXPECT_EQ(Q.Nb_Profiles_Max, 8);
         EXPECT_EQ(Q.Block_Info[3].Start_Address, nullptr);
         // The kept blocks are numbered and counted anew: they start at profiles 1 and 5 and at
         // bytes 0 and 476, packed without a gap. Time_Origin still follows the original stamps,
         // 180 and 220, as 18 and 22.
         for (int32_t b = 1; b <= 2; ++b) {
           EXPECT_EQ(Q.Block_Info[b].Nb_Profiles, 4);
           EXPECT_EQ(Q.Block_Info[b].No_Start_Profile, 1 + 4 * (b - 1));
           EXPECT_EQ(Q.Block_Info[b].Start_Address, Q.Ptr_Mem_Pro_Base + (b - 1) * 4 * 119);
           EXPECT_EQ(Q.Block_Info[b].End_Address, Q.Block_Info[b].Start_Address + 4 * 119 - 1);
           // Block 3's first record had the stamp 100 + 8 x 10.
           EXPECT_DOUBLE_EQ(Q.Block_Info[b].Time_Origin, (100 + 10 * (8 + 4 * (b - 1))) * 0.1);
         }
         const auto Recs = Records();
         ASSERT_EQ(Recs.size(), 8u);
         // The block number inside each trailer is rewritten too: records from blocks 3 and 4 now
         // say 1 and 2.
         for (size_t i = 0; i < 8; ++i) EXPECT_EQ(Uti::Get_No_Block_In_Profile(Recs[i]), i / 4 + 1);
         EXPECT_EQ(Rd16(Q.Ptr_Mem_Pro_Base + 8 * 119), 0) << "a zero length ends the used memory";
       }},
      {"a multiplexer recording of channels 1-3 reduced to channel 2",
       Recording{{Values(Data_Type_Velocity, 100)}, {{1, 2, 3, 1, 2, 3}, {1, 2, 3}}, 100, Mpx_Channels_1_To_3},
       [](Extract_Test&) { Q.Flt_First_Channel = Q.Flt_Last_Channel = 2; }, 0,
       [] {
         // One channel left needs no multiplexing, so the word loses its on bit, while the mask
         // keeps the bit of channel 2. That channel had two profiles in the first block and one in
         // the second, three in all.
         EXPECT_FALSE(Bit_Words::Mpx_On(Q.Mpx_Mode));
         EXPECT_EQ(Bit_Words::Mpx_Channel_Mask(Q.Mpx_Mode), 0x2u);
         EXPECT_EQ(Disk::Cine_Channels, (std::vector<int32_t>{2}));
         EXPECT_EQ(Q.Nb_Profiles_Max, 3);
         EXPECT_EQ(Q.Nb_Blocks_On_File, 2);
         EXPECT_EQ(Q.Mpx_Nb_Sequences, 2);
         EXPECT_EQ(Q.Current_Channel, 2);
       }},
      {"gates 11-20 of channels 1-3 recorded one after the other",
       Recording{{Values(Data_Type_Velocity, 100)}, {{1, 2, 3, 1, 2, 3, 1, 2, 3}}, 100, Mpx_Channels_1_To_3},
       [](Extract_Test& t) { t.Gates(11, 20); }, 0,
       [] {
         for (int32_t c = 1; c <= 3; ++c) {
           // Each channel moves from its own index: 20 + c as loaded, plus 10 gates of 2 steps.
           // Taking channel 1's index for all three would show here.
           EXPECT_EQ(Para_Slot(c, Slot_Indice_First_Gate), 20 + c + 20) << c;
           EXPECT_EQ(Para_Slot(c, Slot_Nb_Gates), 10) << c;
         }
         EXPECT_EQ(Para_Slot(4, Slot_Nb_Gates), 100) << "a channel not in the file keeps its gates";
         EXPECT_EQ(Disk::Nb_Channels_On_File, 3);
         EXPECT_EQ(Q.Nb_Channels_On_File, 3);
         EXPECT_TRUE(Bit_Words::Mpx_On(Q.Mpx_Mode));
         EXPECT_EQ(Bit_Words::Mpx_Channel_Mask(Q.Mpx_Mode), 0x7u);
         EXPECT_EQ(Disk::Cine_Channels, (std::vector<int32_t>{1, 2, 3}));
         for (uint8_t* p : Records()) EXPECT_EQ(Subs_Of(p)[0].Bytes, Gates_11_To_20(Data_Type_Velocity));
       }},
      {"a profile range that starts before the first chosen block", Plain({Values(Data_Type_Velocity, 100)}, 3),
       [](Extract_Test&) {
         Q.Flt_First_Block = 2;
         Q.Flt_First_Profile = 3;
       },
       Err_Extract_First_Profile_Before, [] { EXPECT_EQ(Q.Nb_Blocks_On_File, 3); }},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.What);
    Load(c.Rec);
    c.Ranges(*this);
    const uint64_t Before = Memory_Hash();
    ASSERT_EQ(Disk::Filter_Data_Profiles(), c.Result);
    if (c.Result != 0) {
      EXPECT_EQ(Memory_Hash(), Before);
    } else {
      EXPECT_EQ(Q.Ptr_Mem_Pro, Q.Ptr_Mem_Pro_Base);
    }
    c.Check();
  }
}

// A refused range leaves the memory byte for byte, the channels' vectors,
// the block table and the multiplexer word as they were.
TEST_F(Extract_Test, A_Refusal_Changes_Nothing) {
  struct Case {
    const char* What;
    Recording Rec;
    std::function<void(Extract_Test&)> Ranges;
    int32_t Result;
  };
  const Recording Mpx{{Values(Data_Type_Velocity, 100)}, {{2, 3, 2, 3}, {2, 3}}, 100, (1 << 1) | (0x6 << 4)};
  // Channel 3 has fewer gates: the range fits channel 2, which comes first.
  Recording Uneven = Mpx;
  const Case Cases[] = {
      {"first profile before the block", Plain({Values(Data_Type_Velocity, 100)}, 2),
       [](Extract_Test&) {
         Q.Flt_First_Block = 2;
         Q.Flt_First_Profile = 1;
       },
       Err_Extract_First_Profile_Before},
      {"last profile before the block", Plain({Values(Data_Type_Velocity, 100)}, 2),
       [](Extract_Test&) {
         Q.Flt_First_Block = 2;
         Q.Flt_First_Profile = 5;
         Q.Flt_Last_Profile = 4;
       },
       Err_Extract_First_Profile_Beyond},
      {"first gate beyond the gates", Plain({Values(Data_Type_Velocity, 100)}),
       [](Extract_Test& t) { t.Gates(101, 101); }, Err_Extract_First_Gate},
      {"last gate beyond the gates", Plain({Values(Data_Type_Velocity, 100)}),
       [](Extract_Test& t) { t.Gates(11, 120); }, Err_Extract_Last_Gate},
      {"the second channel's gate count", Uneven,
       [](Extract_Test& t) {
         // Set after Load, which gives channels 1 to 10 the same 100 gates. Gates 11-60 fit
         // channel 2 but not channel 3's 50, so both have to be checked before the first is
         // changed; otherwise channel 2's vector would differ below.
         Para_Slot(3, Slot_Nb_Gates) = 50;
         t.Gates(11, 60);
       },
       Err_Extract_Last_Gate},
      {"channels below the file's", Mpx, [](Extract_Test&) { Q.Flt_First_Channel = Q.Flt_Last_Channel = 1; },
       Err_Extract_Last_Channel},
      {"channels above the file's", Mpx,
       [](Extract_Test&) {
         Q.Flt_First_Channel = 4;
         Q.Flt_Last_Channel = 10;
       },
       Err_Extract_First_Channel},
      {"2D/3D gates of one depth",
       Recording{{Values(Data_Type_Velocity, 100)}, {{1, 1}}, 100, 1 << 2},
       [](Extract_Test& t) {
         // All 100 gates get the same depth, so gates 11-20 span no distance at all; the
         // extraction refuses this as a gate-count error.
         for (int32_t g = 1; g <= 100; ++g) Q.MD_Depths[g] = 5.0;
         t.Gates(11, 20);
       },
       Err_Extract_Nb_Gates},
      {"nothing kept", Plain({Values(Data_Type_Velocity, 100)}),
       [](Extract_Test&) { Q.Flt_First_Channel = Q.Flt_Last_Channel = 5; }, 1},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.What);
    Load(c.Rec);
    c.Ranges(*this);
    const uint64_t Hash = Memory_Hash();
    const auto Para = Q.Channels_Para_Fct;
    const auto Blocks = Q.Block_Info;
    const int32_t Mode = Q.Mpx_Mode, Gates = Q.Nb_Gates, First_Gate = Q.Indice_First_Gate;
    const int32_t MD_From = Q.MD_Depth_From, MD_To = Q.MD_Depth_To;
    // EXPECT rather than ASSERT, so that the comparisons below still run when the result code is
    // wrong.
    EXPECT_EQ(Disk::Filter_Data_Profiles(), c.Result);
    EXPECT_EQ(Memory_Hash(), Hash);
    EXPECT_TRUE(Q.Channels_Para_Fct == Para);
    EXPECT_TRUE(Q.Block_Info == Blocks);
    EXPECT_EQ(Q.Mpx_Mode, Mode);
    EXPECT_EQ(Q.Nb_Gates, Gates);
    EXPECT_EQ(Q.Indice_First_Gate, First_Gate);
    EXPECT_EQ(Q.MD_Depth_From, MD_From);
    EXPECT_EQ(Q.MD_Depth_To, MD_To);
  }
}

// The sub-blocks that hold one value per record or the spectrum of one gate
// stay whole; IQ data are cut emission by emission.
TEST_F(Extract_Test, Sub_Blocks_Cut_By_What_They_Hold) {
  Load(Plain({Values(Data_Type_Velocity, 100), Values(Data_Type_Gate_FFT, 100), Values(Data_Type_Flow_ml_min, 100),
              Values(Data_Type_Vitson, 100)}));
  Gates(11, 20);
  ASSERT_EQ(Disk::Filter_Data_Profiles(), 0);
  for (uint8_t* p : Records()) {
    const auto s = Subs_Of(p);
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0].Bytes, Gates_11_To_20(Data_Type_Velocity));
    EXPECT_EQ(s[1].Bytes, Values(Data_Type_Gate_FFT, 100).Bytes);
    EXPECT_EQ(s[2].Bytes, Values(Data_Type_Flow_ml_min, 100).Bytes);
    // This sub-block has 100 bytes, exactly as many as there are gates, so its length cannot tell
    // that it must stay whole: the type has to decide.
    EXPECT_EQ(s[3].Bytes.size(), 100u) << "the sound-speed measures";
  }

  Load(Plain({Values(Data_Type_IQ, 100, 3)}));
  Gates(11, 20);
  ASSERT_EQ(Disk::Filter_Data_Profiles(), 0);
  for (uint8_t* p : Records()) {
    const auto s = Subs_Of(p);
    ASSERT_EQ(s.size(), 1u);
    // 3 emissions of 10 gates at 4 bytes. A single cut over the whole sub-block would leave gates
    // 11-20 of the first emission only, 40 bytes.
    ASSERT_EQ(s[0].Bytes.size(), 3u * 10 * 4);
    for (int32_t e = 0; e < 3; ++e)
      for (int32_t g = 0; g < 10; ++g) {
        // The emissions are now 10 gates apart instead of 100: e = 2, g = 2 lies at byte 88 and
        // holds gate 13's 2013 and -2013.
        const uint8_t* v = s[0].Bytes.data() + 4 * (10 * e + g);
        EXPECT_EQ(static_cast<int16_t>(Rd16(v)), 1000 * e + 11 + g);
        EXPECT_EQ(static_cast<int16_t>(Rd16(v + 2)), -(1000 * e + 11 + g));
      }
  }
}

// IQ and spectrum recordings cut to a gate range are stored and read back
// whole by the reader.
TEST_F(Extract_Test, Cut_Recordings_Read_Back) {
  struct Case {
    const char* What;
    std::vector<Sub> Subs;
    int32_t Measured_Data;
  };
  const Case Cases[] = {
      {"IQ", {Values(Data_Type_IQ, 100, 2)}, Meas_IQ_Acquisition},
      {"velocity and spectrum", {Values(Data_Type_Velocity, 100), Values(Data_Type_Gate_FFT, 100)}, Meas_Velocity},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.What);
    Temp_Dir Dir;
    Load(Plain(c.Subs, 2));
    Q.Measured_Data = c.Measured_Data;
    Q.Last_Used_Directory = Dir.Path();
    Q.Last_Used_FileName = "cut";
    Q.Record_Format = 1;
    Gates(41, 60);
    ASSERT_EQ(Disk::Filter_Data_Profiles(), 0);
    std::vector<std::vector<uint8_t>> Kept;
    // Copied out byte for byte, because Read_Measure fills the profile memory again and the
    // pointers from Records would no longer show the extracted records.
    for (uint8_t* p : Records()) Kept.emplace_back(p, p + Rd16(p));
    ASSERT_EQ(Kept.size(), 8u);
    ASSERT_EQ(Disk::Record_Measure(), 0);

    ASSERT_EQ(Disk::Read_Measure(0), 0);
    EXPECT_EQ(Disk::Damaged_After_Record, -1);
    std::vector<std::vector<uint8_t>> Read;
    for (uint8_t* p : Records()) Read.emplace_back(p, p + Rd16(p));
    EXPECT_EQ(Read, Kept);
    EXPECT_EQ(Q.Nb_Blocks_On_File, 2);
    EXPECT_EQ(Para_Slot(1, Slot_Nb_Gates), 20);
    EXPECT_EQ(Subs_Of(Read.front().data()).front().Bytes.size(), c.Measured_Data == Meas_IQ_Acquisition ? 2u * 20 * 4 : 20u);
  }
}

// The memory-inspection table: a header from the first record's sub-blocks,
// then the chosen records decoded by type, ending with the memory.
TEST_F(Extract_Test, Memory_Inspection_Table) {
  // The table below shows 0xFF as -1: velocity bytes are decoded as signed.
  Sub Velocity{Data_Type_Velocity, {1, 0xFF, 7}};
  Sub IQ = Values(Data_Type_IQ, 2);
  Recording r;
  r.Subs = {Velocity, IQ};
  r.Blocks = {{1, 2}, {3}};
  Load(r);
  // A record is 2 + 6 + 11 + 2 + 12 = 33 bytes, with its mark byte 6 from the end. The third
  // record ends at byte 99, so this is byte 93.
  Q.Ptr_Mem_Pro_Base[Rd16(Q.Ptr_Mem_Pro_Base) * 3 - 6] = 1;  // the third record marked

  const Disk_uti::TCell_Table T = Disk_uti::Show_MemPro(5, 2);
  ASSERT_EQ(T.size(), 3u) << "the header and profiles 2 and 3: the memory ends";
  EXPECT_EQ(T[0], (std::vector<std::string>{"Profil", "Size", "Ngate", "Type", "1", "2", "3", "Ngate", "Type", "1 I",
                                            "1 Q", "2 I", "2 Q", "End", "Time", "Block", "Mark", "Trig", "Free",
                                            "Channel", "size"}));
  const std::string L = std::to_string(Rd16(Q.Ptr_Mem_Pro_Base));
  // Ngate shows the sub-block's length in bytes: 3 for three velocities, but 8 for two IQ gates.
  // Time is the second record's stamp, 110.
  EXPECT_EQ(T[1], (std::vector<std::string>{"2", L, "3", "0", "1", "-1", "7", "8", "29", "1", "-1", "2", "-2", "0",
                                            "110", "1", "0", "0", "0", "2", L}));
  EXPECT_EQ(T[2][0], "3");
  EXPECT_EQ(T[2][14], "120");
  EXPECT_EQ(T[2][15], "2");
  EXPECT_EQ(T[2][16], "1") << "the mark byte";
  EXPECT_EQ(T[2][19], "3");

  EXPECT_EQ(Disk_uti::Show_MemPro(1, 1).size(), 2u) << "Rows rows at most";
  // The length's high byte is already 0, so the length becomes 200. From profile 2's start at byte
  // 33 it would reach 233, while Load asked for 99 bytes of records and 100 spare. The table stops
  // after the header and profile 1.
  Q.Ptr_Mem_Pro_Base[Rd16(Q.Ptr_Mem_Pro_Base)] = 200;  // profile 2's length runs past the memory
  EXPECT_EQ(Disk_uti::Show_MemPro(5, 1).size(), 2u);
}

}  // namespace
}  // namespace quor_test
