// Previous-generation files converted on reading: the header mapping, the
// records through the profile builder, the converted file and its failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "datafiles/Disk.h"
#include "datafiles/Disk_Read.h"
#include "datafiles/Disk_RynB.h"
#include "datafiles/Disk_UFD.h"
#include "engine/Error_Codes.h"
#include "engine/Main_Window_Services.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "engine/Uti_Profile.h"
#include "platform/os/Binary_File.h"
#include "support/datafiles/Measure_File_Builder.h"
#include "support/engine/Profile_Memory_Fixture.h"
#include "support/os/Temp_Dir.h"

namespace quor_test {
namespace {

constexpr int Gates_Old = 20;

// A single-channel velocity recording of 20 gates: 1 ms period, gates every
// 500 ns from 2000 ns, 4 MHz emission, 1480 m/s.
std::vector<int32_t> Single_Channel_Slots() {
  std::vector<int32_t> O(256, 0);
  O[1] = 1000;
  O[2] = 1;
  O[70] = 4000;
  O[5] = Gates_Old;
  O[6] = 32;
  O[9] = 1480;
  O[10] = 2;
  O[11] = 500;
  O[12] = 2000;
  O[20] = 1000;
  O[26] = 0;
  O[27] = 64;
  O[30] = 8;
  return O;
}

class Previous_Generation_Test : public Profile_Memory_Fixture {
 protected:
  Temp_Dir Dir;
  std::string Memo;

  void SetUp() override {
    Profile_Memory_Fixture::SetUp();
    Q.Last_Used_Directory = Dir.Path();
    Q.Last_Used_FileName = "old";
    Main_Window_Services().Set_Caption = [this](const std::string& c, const std::string& t) {
      if (c == "Memo_Comments") Memo = t;
    };
  }

  File_Bytes File(const std::string& Version, const std::vector<int32_t>& Slots, int Records,
                  std::vector<int32_t> Mpx = {}) {
    File_Bytes f = Plen_Header(Version, "old comment", Slots, Mpx, 7);
    for (int i = 0; i < Records; ++i)
      Append(f, Plen_Record(std::vector<uint8_t>(Gates_Old, static_cast<uint8_t>(i)), 100000u * (i + 1), 1));
    return f;
  }
};

TEST_F(Previous_Generation_Test, Converted_Beside_The_Source_And_Read) {
  Dir.Write("old.bdd", File("4.00.1", Single_Channel_Slots(), 3));
  ASSERT_EQ(Disk::Read_Measure(0), 0);
  EXPECT_EQ(Disk::File_Type_Text, "BINPLEN") << "the file chosen, not its converted copy";
  // The version line, an empty line, the old comment.
  EXPECT_EQ(Memo, "Converted data from RynB, version: 4.00.1\r\n\r\nold comment");
  EXPECT_TRUE(Dir.Exists("old_quorformat.bdd"));
  ASSERT_EQ(Q.Nb_Profiles_Max, 3);
  const uint8_t* p = Q.Ptr_Mem_Pro_Base;
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(Uti::Read_Time_Stamp(p), 100.0 * (i + 1)) << "stamps in 0.1 ms, read in ms";
    EXPECT_EQ(Uti::Get_Mpx_No_Channel_In_Profile(p), 1);
    EXPECT_EQ(p[5], i) << "the old values are the record's";
    p += p[0] | (p[1] << 8);
  }
  EXPECT_EQ(Q.Measured_Data, 0);
  EXPECT_EQ(Q.Sound_Speed, 1480);

  // The converted file is a current one: read again, it is not converted.
  const auto Before = Dir.Entries();
  Q.Last_Used_FileName = "old_quorformat";
  ASSERT_EQ(Disk::Read_Measure(0), 0);
  EXPECT_EQ(Q.Nb_Profiles_Max, 3);
  EXPECT_EQ(Dir.Entries(), Before);
}

// The converted file kept beside the source cannot be written (a full
// disk): the user, who was opening a file, is told that it could not be
// converted, nothing is left under its name, nothing is
// replayed; a preview's scratch copy failing only says no.
TEST_F(Previous_Generation_Test, A_Converted_File_That_Cannot_Be_Written_Is_Told) {
  Dir.Write("old.bdd", File("4.00.1", Single_Channel_Slots(), 3));
  os::Set_Write_Fault({os::Write_Stage::Write, 1000, ENOSPC, ".bdd"});
  EXPECT_EQ(Disk::Read_Measure(0), Err_RynB_Create);
  EXPECT_EQ(Disk::Read_Measure(-2), Err_RynB_Create);
  os::Set_Write_Fault({});
  ASSERT_EQ(Questions.size(), 1u);
  EXPECT_EQ(Questions[0],
            (Asked_Question{"ERROR", "The file could not be converted", std::strerror(ENOSPC), "", "Continue"}));
  EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"old.bdd"});
}

TEST_F(Previous_Generation_Test, Versions_And_Header_Sizes) {
  Dir.Write("old.bdd", File("3.02.0", Single_Channel_Slots(), 2));
  EXPECT_EQ(Disk::Read_Measure(0), Err_RynB_Too_Old);
  EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"old.bdd"});

  // 4.00.0: 128 old slots, a 13,088-byte header.
  EXPECT_EQ(Disk_uti::RynB_Header_Bytes(4000), 13088);
  EXPECT_EQ(Disk_uti::RynB_Header_Bytes(4001), 13600);
  Dir.Write("old.bdd", File("4.00.0", Single_Channel_Slots(), 2));
  ASSERT_EQ(Disk::Read_Measure(0), 0);
  EXPECT_EQ(Q.Nb_Profiles_Max, 2);
}

TEST_F(Previous_Generation_Test, Settings_Only_Write_Nothing_Beside_The_Source) {
  std::vector<int32_t> O = Single_Channel_Slots();
  O[11] = 750;  // 3 periods at 4 MHz, 4.5 at the 6 MHz of the settings
  Dir.Write("old.bdd", File("4.00.1", O, 2));
  EXPECT_EQ(Disk::Read_Measure(-1), Err_RynB_Gate_Spacing);
  EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"old.bdd"});
  EXPECT_EQ(Disk::Read_Measure(-2), 0);
  EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"old.bdd"});
  EXPECT_EQ(Disk::Read_Measure(0), 0) << "at 4 MHz the spacing is kept";
}

TEST_F(Previous_Generation_Test, Curve_Codes_Of_Single_And_Multiplexed_Files) {
  std::vector<int32_t> O = Single_Channel_Slots();
  O[26] = 14;
  Dir.Write("old.bdd", File("4.00.1", O, 1));
  ASSERT_EQ(Disk::Read_Measure(-1), 0);
  EXPECT_EQ(Q.Channels_Para_Fct[31], 50);

  O[26] = 3;  // no counterpart
  Dir.Write("old.bdd", File("4.00.1", O, 1));
  EXPECT_EQ(Disk::Read_Measure(-1), Err_RynB_Mode);

  // Multiplexed: every channel from the arrays, curve code 14 in channel 2.
  O[26] = 0;
  O[46] = 1;
  std::vector<int32_t> Mpx(200, 0);
  auto set = [&](int array, int channel, int32_t v) { Mpx[static_cast<size_t>(array * 10 + channel - 1)] = v; };
  for (int c = 1; c <= 10; ++c) {
    set(2, c, 1000);
    set(3, c, Gates_Old);
    set(4, c, 500);
    set(5, c, 4000);
    set(13, c, 32);
    set(14, c, 2);
  }
  set(17, 2, 14);
  Dir.Write("old.bdd", File("4.00.1", O, 1, Mpx));
  ASSERT_EQ(Disk::Read_Measure(-1), 0);
  EXPECT_EQ(Q.Channels_Para_Fct[256 + 31], 37);

  // Records of channels 1 and 2, read whole: the channels are loaded for the
  // builder without reprogramming an instrument's front end (mode 0).
  set(17, 2, 0);
  File_Bytes f = Plen_Header("4.00.1", "", O, Mpx, 7);
  for (int i = 0; i < 4; ++i)
    Append(f, Plen_Record(std::vector<uint8_t>(Gates_Old, 1), 1000u * (i + 1), static_cast<uint8_t>(1 + i % 2)));
  Dir.Write("old.bdd", f);
  Mpx_Updates.clear();
  ASSERT_EQ(Disk::Read_Measure(0), 0);
  EXPECT_EQ(std::count(Mpx_Updates.begin(), Mpx_Updates.end(), 0), 0);
  EXPECT_EQ(Disk::Cine_Channels, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(Q.Nb_Blocks_On_File, 2) << "a block per sequence";
}

TEST_F(Previous_Generation_Test, Extreme_Old_Values_Are_Held_To_Their_Range) {
  std::vector<int32_t> O = Single_Channel_Slots();
  O[16] = INT32_MAX;  // TGC start and end in dB
  O[17] = INT32_MIN;
  O[11] = INT32_MAX;  // gate spacing
  O[139] = 1;         // 2D, with the receivers' velocity scales
  O[149] = INT32_MAX;
  O[150] = INT32_MIN;
  Dir.Write("old.bdd", File("4.03.2", O, 1));
  const int32_t r = Disk::Read_Measure(-1);
  EXPECT_TRUE(r == 0 || r == Err_RynB_Gate_Spacing) << r;
  // The loaded vector passes the parameter guard.
  for (int32_t v : {Q.Tgc_Start, Q.Tgc_End}) {
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 255);
  }
}

TEST_F(Previous_Generation_Test, A_Corrupt_Record_Ends_The_Conversion) {
  struct Case {
    const char* What;
    File_Bytes Bad;
  };
  File_Bytes Copy = Plen_Record(std::vector<uint8_t>(Gates_Old, 1), 1000, 1);
  Copy[Copy.size() - 4] ^= 1;
  const Case cases[] = {
      {"length copy disagrees", Copy},
      {"wrong data size", Plen_Record(std::vector<uint8_t>(Gates_Old + 2, 1), 1000, 1)},
      {"zero length", File_Bytes{0, 0, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    File_Bytes f = File("4.00.1", Single_Channel_Slots(), 2);
    Append(f, c.Bad);
    Append(f, Plen_Record(std::vector<uint8_t>(Gates_Old, 9), 9000, 1));
    Dir.Write("old.bdd", f);
    Questions.clear();
    ASSERT_EQ(Disk::Read_Measure(0), 0) << c.What;
    ASSERT_EQ(Questions.size(), 1u) << c.What;
    EXPECT_EQ(Questions[0], (Asked_Question{"Error", "corrupted profile", "Profiles read = 2", "", "Continue"}))
        << c.What;
    EXPECT_EQ(Q.Nb_Profiles_Max, 2) << c.What << ": the records before it are read";
  }
}

// Each converted record keeps its own stamp (in 0.1 ms), in the replay and
// in the converted file, whatever the live acquisition's pace was.
TEST_F(Previous_Generation_Test, Records_Keep_Their_Own_Time_Stamps) {
  // What a live acquisition leaves: a time base far ahead and its pace.
  Q.Old_Time_Stamp = 1490.0;
  Q.Allow_Display_TBP = true;
  Q.Approx_TBP_us = 23400;
  Q.Block_Buffer_Profile_Full = true;
  File_Bytes f = Plen_Header("4.03.2", "", Single_Channel_Slots(), {}, 7);
  for (uint32_t i = 0; i < 5; ++i)
    Append(f, Plen_Record(std::vector<uint8_t>(Gates_Old, 3), 1000000u + 10000u * i, 1));
  Dir.Write("old.bdd", f);
  ASSERT_EQ(Disk::Read_Measure(0), 0);

  const std::vector<uint32_t> Expected{10000, 10100, 10200, 10300, 10400};
  std::vector<uint32_t> In_Memory;
  for (const uint8_t* p = Q.Ptr_Mem_Pro_Base; p < Q.Ptr_Mem_Pro_Max; p += p[0] | (p[1] << 8))
    In_Memory.push_back(static_cast<uint32_t>(std::lround(Uti::Read_Time_Stamp(p) * 10)));
  EXPECT_EQ(In_Memory, Expected);

  // The converted file: header, one depth block, the records.
  const File_Bytes Converted = Dir.Read_Bytes("old_quorformat.bdd");
  std::vector<uint32_t> In_File;
  size_t pos = 31268;
  bool depth = true;
  while (pos + 2 <= Converted.size()) {
    const size_t L = Converted[pos] | (Converted[pos + 1] << 8);
    ASSERT_GE(L, 16u);
    ASSERT_LE(pos + L, Converted.size());
    if (!depth) {
      uint32_t stamp = 0;
      std::memcpy(&stamp, &Converted[pos + L - 12], 4);
      In_File.push_back(stamp);
    }
    depth = false;
    pos += L;
  }
  EXPECT_EQ(In_File, Expected);
}

// The old stamps count microseconds on a counter that wraps every 71.6
// minutes. The first converts as that counter counts (its value div 100,
// however far the counter had run when the recording began), each later one
// by its step from the one before: a recording across the old counter's wrap
// keeps running on, and a backward step is a small step back.
TEST_F(Previous_Generation_Test, Old_Stamps_Across_The_Old_Counters_Half_And_Wrap) {
  struct Case {
    std::string Name;
    std::vector<int64_t> Stamps_us;  // as the old counter holds them, modulo 2^32
    std::vector<int64_t> Times;      // 0.1 ms
  };
  const std::vector<Case> Cases = {
      {"the first past 2^31 us",
       {0x80001000, 0x80001000 + 10000, 0x80001000 + 20000, 0x80001000 + 30000, 0x80001000 + 40000},
       {21474877, 21474977, 21475077, 21475177, 21475277}},
      {"the first just below the old counter's wrap",
       {-20000, -10050, 0, 10000, 25000},
       {42949472, 42949572, 42949672, 42949772, 42949922}},
      {"a backward step", {1000000, 1010000, 1005000, 1020000, 1030000}, {10000, 10100, 10050, 10200, 10300}},
      {"across the old counter's wrap",
       {2000000000, 3000000000, 4000000000, 5000000000, 6000000000},
       {20000000, 30000000, 40000000, 50000000, 60000000}},
  };
  for (const Case& c : Cases) {
    File_Bytes f = Plen_Header("4.03.2", "", Single_Channel_Slots(), {}, 7);
    for (int64_t us : c.Stamps_us)
      Append(f, Plen_Record(std::vector<uint8_t>(Gates_Old, 3), static_cast<uint32_t>(us), 1));
    Dir.Write("old.bdd", f);
    ASSERT_EQ(Disk::Read_Measure(0), 0) << c.Name;
    ASSERT_EQ(Q.Nb_Profiles_Max, 5) << c.Name;
    std::vector<int64_t> In_Memory;
    for (const uint8_t* p = Q.Ptr_Mem_Pro_Base; p < Q.Ptr_Mem_Pro_Max; p += p[0] | (p[1] << 8))
      In_Memory.push_back(Uti::Read_Time_Stamp_Count(p));
    EXPECT_EQ(In_Memory, c.Times) << c.Name;
  }
}

// The converted file is made from the source file alone: the same bytes
// whatever set-up the program held when it converted it, single-channel
// or multiplexed.
TEST_F(Previous_Generation_Test, The_Converted_File_Is_The_Same_Whatever_The_Set_Up) {
  std::vector<int32_t> Mpx(200, 0);
  auto set = [&](int array, int channel, int32_t v) { Mpx[static_cast<size_t>(array * 10 + channel - 1)] = v; };
  for (int c = 1; c <= 2; ++c) {
    set(2, c, 1000);
    set(3, c, Gates_Old);
    set(4, c, 500 * c);
    set(5, c, 4000);
    set(7, c, 3000);
    set(13, c, 32);
    set(14, c, 2);
  }
  std::vector<int32_t> Multiplexed = Single_Channel_Slots();
  Multiplexed[46] = 1;
  const struct {
    const char* Name;
    std::vector<int32_t> Slots, Mpx;
    int Channels;
  } Files[] = {{"single channel", Single_Channel_Slots(), {}, 1}, {"multiplexed", Multiplexed, Mpx, 2}};
  // Two set-ups as unlike as a user can leave them.
  const std::function<void()> Set_Ups[] = {
      [] {
        Q.Ryn_Model_Simul = Model_RynD;
        Parameter::Read_Default_Parameters_Fct();
        Q.Tgc_Values.Fill(0);
        Parameter::Compute_Para();
        for (int32_t i = 1; i <= Q.Depths.High; ++i) Q.Depths[i] = 1.8 + 0.1 * i;
      },
      [] {
        Q.Ryn_Model_Simul = Model_RynE;
        Parameter::Read_Default_Parameters_Fct();
        Q.Assisted_Mode = false;
        Q.Indice_First_Gate = 200;
        Q.Skip_Gate = 7;
        Q.Nb_Gates = 150;
        Q.Sound_Speed = 1000;
        Q.Trigger_Mode = 2;
        Q.Tgc_Values.Fill(255);
        Q.Cursor_On_Gate[1] = 90;
        Parameter::Compute_Para();
        for (int32_t i = 1; i <= Q.Depths.High; ++i) Q.Depths[i] = 3.2 + 0.3 * i;
      },
  };
  for (const auto& f : Files) {
    SCOPED_TRACE(f.Name);
    File_Bytes Old = Plen_Header("4.03.2", "old comment", f.Slots, f.Mpx, 7);
    for (int i = 0; i < 4; ++i)
      Append(Old, Plen_Record(std::vector<uint8_t>(Gates_Old, static_cast<uint8_t>(i)), 1000u * (i + 1),
                              static_cast<uint8_t>(1 + i % f.Channels)));
    Dir.Write("old.bdd", Old);
    std::vector<File_Bytes> Converted;
    for (const auto& Set_Up : Set_Ups) {
      Set_Up();
      const long Live_Depth = std::lround(10 * Q.Depths[1]);
      ASSERT_EQ(Disk::Read_Measure(0), 0);
      Converted.push_back(Dir.Read_Bytes("old_quorformat.bdd"));
      // The first gate's depth (0.1 mm) is the file's, not the live one.
      int16_t First_Depth = 0;
      std::memcpy(&First_Depth, &Converted.back()[31268 + 5], 2);
      EXPECT_NE(First_Depth, Live_Depth);
    }
    ASSERT_EQ(Converted[0].size(), Converted[1].size());
    std::vector<size_t> Differ;
    for (size_t i = 0; i < Converted[0].size(); ++i)
      if (Converted[0][i] != Converted[1][i]) Differ.push_back(i);
    EXPECT_EQ(Differ, std::vector<size_t>{}) << "first header slot offset 548, records after 31268";
  }
}

// A previous-generation file is described as the file chosen: its own
// type, version, size and date, in every depth of reading.
TEST_F(Previous_Generation_Test, The_File_Chosen_Is_Described) {
  Dir.Write("old.bdd", File("4.03.2", Single_Channel_Slots(), 2));
  const std::string Path = Dir.File("old.bdd");
  for (int32_t Mode : {-2, -1, 0}) {
    ASSERT_EQ(Disk::Read_Measure(Mode), 0) << Mode;
    EXPECT_EQ(Disk::File_Type_Text, "BINPLEN") << Mode;
    EXPECT_EQ(Disk::File_Version_Text, "4.03.2") << Mode;
    EXPECT_EQ(Disk::Val_Version, 4032) << Mode;
    EXPECT_EQ(Disk::File_Size_In_Bytes, static_cast<int64_t>(Dir.Read_Bytes("old.bdd").size())) << Mode;
    EXPECT_EQ(Disk::File_Time_And_Date, Disk::File_Date_Text(Path)) << Mode;
  }
}

// Files that cannot be replayed are refused before anything changes.
TEST_F(Previous_Generation_Test, Files_Cut_Short_Or_Without_Records) {
  const File_Bytes Whole = File("4.03.2", Single_Channel_Slots(), 0);
  struct Case {
    const char* What;
    File_Bytes Bytes;
    int32_t Mode, Result;
  };
  const Case cases[] = {
      {"cut inside the header", File_Bytes(Whole.begin(), Whole.begin() + 13000), 0, Err_File_Cut},
      {"cut inside the header, preview", File_Bytes(Whole.begin(), Whole.begin() + 13000), -2, Err_File_Cut},
      {"the header alone", Whole, 0, Err_File_No_Profile},
  };
  for (const Case& c : cases) {
    Dir.Write("old.bdd", c.Bytes);
    Q.Channels_Para_Fct[3] = 4242;
    uint8_t* const Base = Q.Ptr_Mem_Pro_Base;
    EXPECT_EQ(Disk::Read_Measure(c.Mode), c.Result) << c.What;
    EXPECT_EQ(Q.Channels_Para_Fct[3], 4242) << c.What;
    EXPECT_EQ(Q.Ptr_Mem_Pro_Base, Base) << c.What;
    EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"old.bdd"}) << c.What;
  }
  // Its settings alone can still be taken.
  Dir.Write("old.bdd", Whole);
  EXPECT_EQ(Disk::Read_Measure(-1), 0);
  EXPECT_FALSE(Disk::Has_Profile);
}

}  // namespace
}  // namespace quor_test
