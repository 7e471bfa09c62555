// Reading measurement files back: round trips with the writer, files of the
// older layouts built field by field, damaged files, the version ladder and
// the block table.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "datafiles/Disk.h"
#include "datafiles/Disk_Read.h"
#include "datafiles/Disk_Text.h"
#include "engine/Bit_Words.h"
#include "engine/Error_Codes.h"
#include "engine/Main_Window_Services.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "engine/Record_Bytes.h"
#include "engine/Result_Block.h"
#include "engine/Uti_Profile.h"
#include "platform/os/Locale.h"
#include "support/datafiles/Measure_File_Builder.h"
#include "support/engine/Profile_Memory_Fixture.h"
#include "support/os/Temp_Dir.h"

namespace quor_test {
namespace {

// Checks what Disk::Read_Measure leaves in memory, in the parameter vectors and in the block
// table. A test either stores the fixture's 15 records with Disk::Record_Measure and reads them
// back, or assembles a header, depth blocks and records by hand and writes them into a temporary
// directory. The reader finds its file through Q.Last_Used_Directory and Q.Last_Used_FileName, and
// its argument picks the depth of reading: 0 for everything, -1 for the settings, -2 for the
// preview. Results go into the shared Q, so tests spoil a value first when they need proof that it
// was loaded or left alone.
class Read_Measure_Test : public Profile_Memory_Fixture {
 protected:
  Temp_Dir Dir;
  // Backs the Memo_Comments caption in both directions: the writer takes the comment from here and
  // the reader puts it back here.
  std::string Memo;
  // The 15 records as they were before any read, for comparison byte by byte.
  std::vector<uint8_t> Memory_Before;

  void SetUp() override {
    Profile_Memory_Fixture::SetUp();
    Parameter::Read_Default_Parameters_Fct();
    // Copies the current parameters into the 256-slot vector of each of the ten channels, since
    // the file header carries these vectors.
    for (int c = 1; c <= 10; ++c) Parameter::Write_Para_Fct(Q.Channels_Para_Fct, c);
    Q.Last_Used_Directory = Dir.Path();
    Q.Last_Used_FileName = "run";
    Q.Record_Format = 1;
    Q.Simul = true;
    // A ramp modulo 256, so that a shifted table shows; index 5 holds 15, which the round trip
    // looks for.
    for (int i = 0; i < 20480; ++i) Q.Channels_Tgc[i] = static_cast<uint8_t>(i * 3);
    Main_Window_Services().Get_Caption = [this](const std::string& c) { return c == "Memo_Comments" ? Memo : ""; };
    Main_Window_Services().Set_Caption = [this](const std::string& c, const std::string& t) {
      if (c == "Memo_Comments") Memo = t;
    };
    // Gives the six records of block 3 their channels. It has to come before the copy below, or
    // Memory_Before would differ from what is stored.
    Set_Block3_Channels({2, 2, 3, 3, 3, 2});
    Memory_Before.assign(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Base + 15 * Record_Length);
  }

  // A file of the directory from its bytes.
  void Write_File(const File_Bytes& b, const std::string& Name = "run.bdd") { Dir.Write(Name, b); }

  // All ten vectors in one run, 10 x 256 slots: slot s of channel c is at 256 * (c - 1) + s.
  std::vector<int32_t> Slots_Pattern() const {
    std::vector<int32_t> s(Q.Channels_Para_Fct.data(), Q.Channels_Para_Fct.data() + 2560);
    return s;
  }
};

TEST_F(Read_Measure_Test, Round_Trip_Of_The_Whole_Recording) {
  Memo = "first line\r\nsecond line";
  ASSERT_EQ(Disk::Record_Measure(), 0);
  const auto Para = Slots_Pattern();
  // The comment and one TGC value are spoiled after the store, so finding them again proves that
  // they came from the file.
  Memo.clear();
  Q.Channels_Tgc[5] = 0;
  Q.Display_Info_Byte = 7;  // the user's preferences, not the file's

  ASSERT_EQ(Disk::Read_Measure(0), 0);

  EXPECT_EQ(Q.Display_Info_Byte, 7);

  EXPECT_EQ(Memo, "first line\r\nsecond line");
  EXPECT_EQ(Disk::File_Type_Text, "BINQUOR");
  EXPECT_EQ(Disk::File_Version_Text, "6.07.3");
  EXPECT_EQ(Disk::Val_Version, 6073);
  EXPECT_EQ(Disk::Nb_Bytes_of_Data_In_File, 15 * Record_Length);
  EXPECT_EQ(Q.Channels_Tgc[5], 15);
  // Ptr_Mem_Pro_Max points at the last byte used, not past it, hence the + 1.
  ASSERT_EQ(Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1, 15 * Record_Length);
  EXPECT_EQ(std::vector<uint8_t>(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Base + 15 * Record_Length), Memory_Before);
  EXPECT_EQ(Q.Nb_Blocks_On_File, 3);
  const int32_t Profiles[] = {5, 4, 6};
  for (int b = 1; b <= 3; ++b) {
    EXPECT_EQ(Q.Block_Info[b].Nb_Profiles, Profiles[b - 1]) << b;
    // Blocks of 5, 4 and 6 profiles start at records 0, 5 and 9.
    EXPECT_EQ(Q.Block_Info[b].Start_Address, Q.Ptr_Mem_Pro_Base + Record_Length * (b == 1 ? 0 : b == 2 ? 5 : 9));
  }
  // A null start address marks the end of the table, one entry after the last block.
  EXPECT_EQ(Q.Block_Info[4].Start_Address, nullptr);
  EXPECT_EQ(Disk::Cine_Channels, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(Disk::Nb_Channels_On_File, 3);
  EXPECT_EQ(Q.Current_Channel, 1);
  EXPECT_EQ(Q.Ptr_Mem_Pro, Q.Ptr_Mem_Pro_Base);
  EXPECT_EQ(Q.Nb_Profiles_Max, 15);
  EXPECT_EQ(Disk::Damaged_After_Record, -1);
  EXPECT_TRUE(Questions.empty());
}

TEST_F(Read_Measure_Test, Settings_Only_And_Preview) {
  ASSERT_EQ(Disk::Record_Measure(), 0);
  uint8_t* Base = Q.Ptr_Mem_Pro_Base;
  // Slot 7 of channel 2, set to a value the file does not hold: it must be gone after the settings
  // are read.
  Q.Channels_Para_Fct[256 + 7] = 12345;

  ASSERT_EQ(Disk::Read_Measure(-1), 0);
  EXPECT_EQ(Q.Ptr_Mem_Pro_Base, Base) << "settings only leave the memory";
  EXPECT_NE(Q.Channels_Para_Fct[256 + 7], 12345);

  ASSERT_EQ(Disk::Read_Measure(-2), 0);
  ASSERT_EQ(Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1, Record_Length) << "room for the first record only";
  EXPECT_EQ(std::vector<uint8_t>(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Base + Record_Length),
            std::vector<uint8_t>(Memory_Before.begin(), Memory_Before.begin() + Record_Length));
  EXPECT_EQ(Q.Current_Channel, 1);
}

TEST_F(Read_Measure_Test, Files_That_Change_Nothing) {
  ASSERT_EQ(Disk::Record_Measure(), 0);
  const File_Bytes Whole = Dir.Read_Bytes("run.BDD");
  // Length, sub-block count and type, two bytes a gate, end mark and trailer. The header takes the
  // first 31268 bytes, so the first depth block ends at 31268 plus this.
  const int Depth_Block_Bytes = 2 + 3 + 2 * Gates + 2 + 12;
  struct Case {
    const char* What;
    File_Bytes Bytes;
    int32_t Mode, Result;
  };
  File_Bytes Foreign = Whole;
  Foreign[0] = 'X';
  // One byte short of a complete depth block.
  File_Bytes Cut_Depth(Whole.begin(), Whole.begin() + 31268 + Depth_Block_Bytes - 1);
  File_Bytes No_Record(Whole.begin(), Whole.begin() + 31268 + Depth_Block_Bytes);
  File_Bytes Too_Short(Whole.begin(), Whole.begin() + 10);
  File_Bytes Header_Only(Whole.begin(), Whole.begin() + 31268);
  File_Bytes Garbage = No_Record;
  // Read as a length, EE EE is 61166, far more than the 40 bytes that follow, so no whole record
  // is found.
  Append(Garbage, File_Bytes(40, 0xEE));
  File_Bytes Channel_11 = No_Record;
  // Well formed except for its channel: channels run from 1 to 10.
  File_Bytes Record_11 = Profile_Record(0, {1, 2}, 10, 1, 11);
  Append(Channel_11, Record_11);
  const Case cases[] = {
      {"truncated header", File_Bytes(Whole.begin(), Whole.begin() + 31267), 0, Err_File_Cut},
      {"truncated header, settings", File_Bytes(Whole.begin(), Whole.begin() + 31267), -1, Err_File_Cut},
      {"truncated header, preview", File_Bytes(Whole.begin(), Whole.begin() + 100), -2, Err_File_Cut},
      {"truncated depth block", Cut_Depth, -2, Err_File_Cut},
      {"foreign type", Foreign, 0, Err_File_Type},
      {"shorter than an identifier", Too_Short, -1, Err_File_Type},
      {"the header alone", Header_Only, 0, Err_File_No_Profile},
      {"depth blocks and no record", No_Record, 0, Err_File_No_Profile},
      {"depth blocks and no whole record", Garbage, 0, Err_File_No_Profile},
      {"a first record of channel 11", Channel_11, 0, Err_File_No_Profile},
  };
  // The type is judged before the size: 10 bytes give Err_File_Type, while 100 bytes with a good
  // identifier give Err_File_Cut. Whatever the refusal, it must come before the first change to
  // parameters, memory or comment.
  for (const auto& c : cases) {
    Write_File(c.Bytes, "run.BDD");
    // A marker set anew for each case; a header loaded too early would overwrite it.
    Q.Channels_Para_Fct[3] = 4242;
    uint8_t* Base = Q.Ptr_Mem_Pro_Base;
    Memo = "kept";
    EXPECT_EQ(Disk::Read_Measure(c.Mode), c.Result) << c.What;
    EXPECT_EQ(Q.Channels_Para_Fct[3], 4242) << c.What;
    EXPECT_EQ(Q.Ptr_Mem_Pro_Base, Base) << c.What;
    EXPECT_EQ(Memo, "kept") << c.What;
    EXPECT_EQ(std::vector<uint8_t>(Base, Base + 15 * Record_Length), Memory_Before) << c.What;
    EXPECT_TRUE(Questions.empty()) << c.What;
  }
  Q.Last_Used_FileName = "none";
  EXPECT_EQ(Disk::Read_Measure(0), Err_File_Open);
}

TEST_F(Read_Measure_Test, Depth_Blocks_And_No_Record_Give_The_Settings) {
  ASSERT_EQ(Disk::Record_Measure(), 0);
  const File_Bytes Whole = Dir.Read_Bytes("run.BDD");
  // The header and one complete depth block. A whole read refuses these same bytes with
  // Err_File_No_Profile; the two lighter modes accept them and report the lack through
  // Has_Profile.
  Write_File(File_Bytes(Whole.begin(), Whole.begin() + 31268 + 2 + 3 + 2 * Gates + 2 + 12), "run.BDD");
  EXPECT_EQ(Disk::Read_Measure(-1), 0);
  EXPECT_FALSE(Disk::Has_Profile);
  EXPECT_EQ(Disk::Read_Measure(-2), 0);
  EXPECT_FALSE(Disk::Has_Profile);
  EXPECT_EQ(Disk::Nb_Bytes_of_Data_In_File, 0);
  // The preview reserves nothing for a record the file does not hold.
  EXPECT_EQ(std::vector<uint8_t>(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Base + 15 * Record_Length), Memory_Before);
  // The whole file again, to show that Has_Profile goes back to true and is not left from the read
  // before.
  Write_File(Whole, "run.BDD");
  EXPECT_EQ(Disk::Read_Measure(-1), 0);
  EXPECT_TRUE(Disk::Has_Profile);
}

TEST_F(Read_Measure_Test, A_Damaged_Record_Ends_The_Recording_With_A_Message) {
  const std::vector<int32_t> Slots = Slots_Pattern();
  struct Case {
    const char* What;
    // Being 0-based, it is also the number of sound records before the damage, which is what the
    // checks below expect. It must stay above 0: with no sound record the file would be refused
    // instead.
    int Damaged;  // record index (0-based) that is damaged
    std::function<void(File_Bytes&)> Damage;
  };
  const std::vector<Case> cases = {
      {"zero length", 3, [](File_Bytes& r) { r[0] = r[1] = 0; }},
      {"length past the end", 3, [](File_Bytes& r) { r[0] = 0xFF; r[1] = 0xFF; }},
      {"length copy disagrees", 2, [](File_Bytes& r) { r[r.size() - 2] ^= 1; }},
      {"channel beyond ten", 4, [](File_Bytes& r) { r[r.size() - 3] = 11; }},
  };
  for (const auto& c : cases) {
    File_Bytes f = Current_Header("BINQUOR", "6.07.3", "", Slots, {});
    Append(f, Depth_Record({10, 20}, 1));
    for (int i = 0; i < 6; ++i) {
      File_Bytes r = Profile_Record(0, {1, 2}, 10u * i, 1, 1);
      // Just this record is altered; those after it are well formed and must still not be read, as
      // the reader does not look for a new start past the damage.
      if (i == c.Damaged) c.Damage(r);
      Append(f, r);
    }
    Write_File(f);
    // Each case expects exactly one message, so those of the case before have to go.
    Questions.clear();
    // Damage after a good start is no failure: the read returns 0 and the user is told by a
    // message.
    ASSERT_EQ(Disk::Read_Measure(0), 0) << c.What;
    EXPECT_EQ(Q.Block_Info[1].Nb_Profiles, c.Damaged) << c.What;
    EXPECT_EQ(Disk::Damaged_After_Record, c.Damaged) << c.What;
    ASSERT_EQ(Questions.size(), 1u) << c.What;
    EXPECT_EQ(Questions[0].Line1, "The file is damaged after record " + std::to_string(c.Damaged)) << c.What;
  }
}

TEST_F(Read_Measure_Test, Channel_Zero_In_New_And_Old_Files) {
  const std::vector<int32_t> Slots = Slots_Pattern();
  File_Bytes f = Current_Header("BINQUOR", "6.07.3", "", Slots, {});
  // The last argument is the channel. A current file may not hold 0 and is refused in both modes;
  // the 2.00.0 file below may, and its records are taken as channel 1.
  Append(f, Profile_Record(0, {1, 2}, 10, 1, 0));
  Write_File(f);
  EXPECT_EQ(Disk::Read_Measure(0), Err_File_Channel_Zero);
  EXPECT_EQ(Disk::Read_Measure(-2), Err_File_Channel_Zero);

  File_Bytes g = Old_Header("2.00.0", "", std::vector<int32_t>(Slots.begin(), Slots.begin() + 256), {});
  Append(g, Profile_Record(0, {1, 2}, 10, 1, 0));
  Write_File(g);
  ASSERT_EQ(Disk::Read_Measure(-2), 0);
  // The record is 2 + 3 + 2 + 2 + 12 = 21 bytes long and its channel is the third byte from the
  // end. The 0 of the file has become 1 in memory.
  EXPECT_EQ(Q.Ptr_Mem_Pro_Base[21 - 3], 1);
  ASSERT_EQ(Disk::Read_Measure(0), 0);
  EXPECT_EQ(Disk::Cine_Channels, std::vector<int32_t>{1});
}

TEST_F(Read_Measure_Test, Older_Layouts) {
  std::vector<int32_t> Ch1 = Slots_Pattern();
  Ch1.resize(256);
  // A recognisable value that the version ladder leaves as it is, so it can be looked for in all
  // ten channels.
  Ch1[29] = 0x1234;
  const std::vector<uint8_t> Tgc(20480, 9);
  const File_Bytes Rec = Profile_Record(0, {1, 2, 3}, 10, 1, 2);
  const File_Bytes Depth = Depth_Record({10, 20, 30}, 2);
  {
    // 2.00.0: the short header; channel 1 (after the ladder) in all ten.
    File_Bytes f = Old_Header("2.00.0", "old", Ch1, Tgc);
    Append(f, Rec);
    Write_File(f);
    ASSERT_EQ(Disk::Read_Measure(0), 0);
    EXPECT_EQ(Disk::Nb_Bytes_of_Data_In_File, static_cast<int64_t>(Rec.size()));
    for (int c = 0; c < 10; ++c) EXPECT_EQ(Q.Channels_Para_Fct[256 * c + 29], 0x1234) << c;
    EXPECT_EQ(Q.Channels_Tgc[20479], 9);
    EXPECT_EQ(Memo, "old");
  }
  // The depth block is told from a record by the file's version alone. Up to 3.00.0 it counts as
  // data, giving 2 profiles; from 3.00.1 on it is skipped, giving 1.
  for (const auto& [Version, Skipped] : {std::pair{"3.00.0", false}, {"3.00.1", true}}) {
    // A full-size header with channel 1 filled in and the other nine vectors zero.
    std::vector<int32_t> All(2560, 0);
    std::copy(Ch1.begin(), Ch1.end(), All.begin());
    File_Bytes f = Current_Header("BINQUOR", Version, "", All, Tgc);
    Append(f, Depth);
    Append(f, Rec);
    Write_File(f);
    ASSERT_EQ(Disk::Read_Measure(0), 0) << Version;
    EXPECT_EQ(Disk::Nb_Bytes_of_Data_In_File, static_cast<int64_t>(Rec.size() + (Skipped ? 0 : Depth.size())))
        << Version;
    EXPECT_EQ(Q.Nb_Profiles_Max, Skipped ? 1 : 2) << Version;
  }
}

TEST_F(Read_Measure_Test, Records_Of_The_Oldest_Files_Are_Reformatted) {
  struct Case {
    int32_t Mode;  // slot 31 of the file
    uint8_t Types[2];
    bool Two;
  };
  // 10 is the old code of mode 30 (two curves: velocity and echo).
  const Case cases[] = {{0, {0, 0}, false}, {2, {2, 0}, false}, {10, {0, 1}, true}, {33, {0, 0}, false}};
  for (const auto& c : cases) {
    std::vector<int32_t> Ch1(256, 0);
    Ch1[31] = c.Mode;
    File_Bytes f = Old_Header("1.02.1", "", Ch1, {});
    const std::vector<uint8_t> Values = {1, 2, 3, 4, 5, 6};
    // 123456 us, block 3, channel 2. After the read the stamp is 1234 (in 0.1 ms, the rest
    // dropped), the block is 1 and the channel is still 2.
    Append(f, V1_Record(Values, 123456, 3, 2));
    Write_File(f);
    ASSERT_EQ(Disk::Read_Measure(0), 0) << c.Mode;
    // Modes from 30 on hold two curves of half the values; from 32 on only
    // the first is kept.
    const int32_t n = c.Mode >= 30 || c.Mode == 10 ? 3 : 6;
    // Length, one or two sub-blocks of 3 + n bytes, end mark and trailer. Six values in one curve
    // give 25 bytes, two curves of three give 28, and the single kept half of mode 33 gives 22.
    const int32_t L = c.Two ? 2 + 3 + n + 3 + n + 2 + 12 : 2 + 3 + n + 2 + 12;
    // The expected record is written out field by field, so that a wrong order in the trailer
    // shows as well as a wrong value.
    File_Bytes Expected;
    Add16(Expected, static_cast<uint16_t>(L));
    Add16(Expected, static_cast<uint16_t>(n));
    Expected.push_back(c.Types[0]);
    Expected.insert(Expected.end(), Values.begin(), Values.begin() + n);
    if (c.Two) {
      Add16(Expected, static_cast<uint16_t>(n));
      Expected.push_back(c.Types[1]);
      // The second curve is the second half of the old values, from index n to the end.
      Expected.insert(Expected.end(), Values.begin() + n, Values.end());
    }
    Add16(Expected, 0);
    Add32(Expected, 1234);
    Add16(Expected, 1);  // the only block, numbered 1 in the table
    Expected.push_back(0);
    Expected.push_back(0);
    Expected.push_back(0);
    Expected.push_back(2);
    Add16(Expected, static_cast<uint16_t>(L));
    // One curve: the old length L0 = 20 becomes L0 + 5, two curves L0 + 8.
    if (c.Mode < 30 || c.Two) {
      EXPECT_EQ(L, c.Two ? 20 + 8 : 20 + 5) << c.Mode;
    }
    ASSERT_EQ(Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1, static_cast<int64_t>(Expected.size())) << c.Mode;
    EXPECT_EQ(File_Bytes(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Max + 1), Expected) << c.Mode;
  }
  EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"run.bdd"}) << "nothing written beside the file";
}

TEST(Version_Ladder, Changes_Exactly_The_Documented_Slots) {
  // This test does not use the fixture, so it sets up its own engine environment.
  Engine_Test_Environment Env{{.Virtual_Time = false}};
  // Each slot holds a value that every step's assignment changes.
  auto Fresh = [] {
    Disk::TRyn_File_Header H{};
    // A different large value in each slot, so that both an assignment and a move between slots
    // show as a change.
    for (int i = 0; i < 2560; ++i) H.Channels_Para_Fct[i] = 1000003 + i;
    for (int c = 0; c < 10; ++c) {
      H.Channels_Para_Fct[256 * c + 63] = 5;  // probe indices the renumbering moves
      H.Channels_Para_Fct[256 * c + 64] = 16;
      H.Channels_Para_Fct[256 * c + 52] = 1000000;  // not 2D/3D: slot 1 stays
    }
    return H;
  };
  using Slots = std::set<int>;  // slot numbers changed in every channel
  auto Every = [](std::initializer_list<int> s) { return Slots(s); };
  const Slots s13 = Every({115, 116, 117, 118});
  const Slots s14 = Every({119, 120, 121, 122, 60, 88});
  const Slots s15 = Every({123, 63, 64});
  const Slots s16 = Every({62});
  auto Union = [](std::initializer_list<Slots> l) {
    Slots u;
    for (const auto& s : l) u.insert(s.begin(), s.end());
    return u;
  };
  // The steps build on one another: a file of 4.02.1 goes through all four groups, one of 6.03.4
  // through the last alone.
  const Slots From_13 = Union({s13, s14, s15, s16});
  const Slots From_7 = Union({Every({29, 86, 87, 88, 89, 90, 91, 92, 60, 84, 79, 80, 103, 111, 112, 113, 114}),
                              Every({98, 99, 100, 101, 102, 104, 105, 106, 107, 108, 109, 110}), From_13});
  struct Case {
    int32_t Version;
    Slots Every_Channel;
    Slots Channel_1_Only;
  };
  // Versions are written as plain digits: 6.07.3 is 6073. The steps do not simply apply to
  // everything older than a limit: 4025 and 4030 change nothing, although 4021 before them and
  // 6034 after them do. Slots 94 to 97 change in channel 1 only.
  const Case cases[] = {
      {6073, {}, {}}, {4025, {}, {}}, {4030, {}, {}},
      {4021, From_13, {}},
      {6034, s16, {}},
      {2001, From_7, {94, 95, 96, 97}},
  };
  for (const auto& c : cases) {
    Disk::TRyn_File_Header H = Fresh();
    const Disk::TRyn_File_Header Before = H;
    Disk_uti::Ladder(H, c.Version, nullptr);
    // Every slot of every channel is compared, so a slot changed without being listed fails just
    // as a listed one left alone.
    for (int ch = 0; ch < 10; ++ch)
      for (int s = 0; s < 256; ++s) {
        const bool Changed = H.Channels_Para_Fct[256 * ch + s] != Before.Channels_Para_Fct[256 * ch + s];
        const bool Expected = c.Every_Channel.contains(s) || (ch == 0 && c.Channel_1_Only.contains(s));
        EXPECT_EQ(Changed, Expected) << c.Version << " channel " << ch + 1 << " slot " << s;
      }
    // The first 548 bytes are what the header holds before the parameter vectors.
    EXPECT_EQ(std::memcmp(&H, &Before, 548), 0) << c.Version << ": nothing outside the vectors";
    EXPECT_EQ(std::memcmp(H.Channels_Tgc, Before.Channels_Tgc, sizeof H.Channels_Tgc), 0) << c.Version;
  }
  // Probe renumbering and the factor of ten.
  Disk::TRyn_File_Header H = Fresh();
  // Probe index 5 becomes 7 and 16 becomes 0. Channel 10 is looked at to show that the loop
  // reaches the last vector.
  Disk_uti::Ladder(H, 5001, nullptr);
  EXPECT_EQ(H.Channels_Para_Fct[256 * 9 + 63], 7);
  EXPECT_EQ(H.Channels_Para_Fct[256 * 9 + 64], 0);
  EXPECT_EQ(H.Channels_Para_Fct[62], 10 * (1000003 + 62));
  // The oldest: step 1, then the shift of every vector by one place.
  H = Fresh();
  // The old code 10, which the ladder turns into mode 30. The mode is also handed out through the
  // pointer, as the reformatting of the oldest records depends on it; the -1 shows that it is
  // written.
  H.Channels_Para_Fct[31] = 10;
  int32_t V1_Mode = -1;
  Disk_uti::Ladder(H, 1011, &V1_Mode);
  EXPECT_EQ(V1_Mode, 30);
  EXPECT_EQ(H.Channels_Para_Fct[30], 30) << "slot 31 moved down to 30";
  EXPECT_EQ(H.Channels_Para_Fct[54], 0) << "slot 55 := 0, moved down";
  // Slot 10 of channel 2 now holds what was in its slot 11, so the shift works within each vector
  // and not just in the first.
  EXPECT_EQ(H.Channels_Para_Fct[256 + 10], 1000003 + 256 + 11) << "every channel shifts";
}

TEST_F(Read_Measure_Test, Block_Table_Numbers_Blocks_In_Order_Of_Appearance) {
  struct Case {
    std::vector<uint16_t> Numbers;
    std::vector<int32_t> Profiles;
  };
  // Block numbers in the records need not be consecutive or start at 1: 1, 1, 3 becomes blocks 1
  // and 2, and a lone 7 becomes block 1.
  const Case cases[] = {{{1, 1, 2, 2, 2, 3}, {2, 3, 1}}, {{1, 1, 3}, {2, 1}}, {{7}, {1}}};
  for (const auto& c : cases) {
    uint8_t* p = Q.Ptr_Mem_Pro_Base;
    // Returns the address after the record, so p ends just past the last one and the difference
    // below is the number of bytes used.
    for (uint16_t n : c.Numbers) p = Put_Record(p, Record_Length, 1, n, 1);
    const int64_t Used = p - Q.Ptr_Mem_Pro_Base;
    Disk_uti::Cine_Block_Init(Used);
    ASSERT_EQ(Q.Nb_Blocks_On_File, static_cast<int32_t>(c.Profiles.size()));
    // Profiles are numbered from 1 through all blocks: with 2, 3 and 1 profiles the blocks start
    // at 1, 3 and 6.
    int32_t Start = 1;
    for (size_t b = 0; b < c.Profiles.size(); ++b) {
      const TBlock_Info& I = Q.Block_Info[static_cast<int64_t>(b) + 1];
      EXPECT_EQ(I.Nb_Profiles, c.Profiles[b]) << b;
      EXPECT_EQ(I.No_Start_Profile, Start) << b;
      EXPECT_EQ(I.Start_Address, Q.Ptr_Mem_Pro_Base + (Start - 1) * Record_Length) << b;
      for (int k = 0; k < c.Profiles[b]; ++k)
        EXPECT_EQ(Uti::Get_No_Block_In_Profile(I.Start_Address + k * Record_Length), static_cast<uint16_t>(b + 1)) << b;
      Start += c.Profiles[b];
    }
    EXPECT_EQ(Q.Block_Info[static_cast<int64_t>(c.Profiles.size())].End_Address, Q.Ptr_Mem_Pro_Base + Used - 1);
    // The first case fills three entries and the second needs two, so entry 3 must have been
    // cleared and not left from before.
    EXPECT_EQ(Q.Block_Info[static_cast<int64_t>(c.Profiles.size()) + 1].Start_Address, nullptr);
    EXPECT_EQ(Q.Nb_Profiles_Max, static_cast<int32_t>(c.Numbers.size()));
  }
}

}  // namespace
}  // namespace quor_test

namespace quor_test {
namespace {

TEST_F(Read_Measure_Test, Reformat_For_Flow_Rate_Adds_A_Flow_Sub_Block) {
  ASSERT_EQ(Disk::Record_Measure(), 0);
  // Offset 0 and factor 1 are set before the call, so that the velocity codes are used without
  // shift or scale.
  Q.Velocity_Offset = 0;
  Q.Coded_Value_To_Velocity = 1.0;
  ASSERT_EQ(Disk_uti::Reformat_For_Flow_Rate(), 0);
  // The old record has Gates + 19 bytes; the flow sub-block adds 3 for count and type and 4 of
  // data, which makes Gates + 26.
  constexpr int NL = Gates + 26;
  ASSERT_EQ(Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1, 15 * NL);
  for (int r = 0; r < 15; ++r) {
    const uint8_t* w = Q.Ptr_Mem_Pro_Base + r * NL;
    const uint8_t* o = Memory_Before.data() + r * Record_Length;
    EXPECT_EQ(w[0] | (w[1] << 8), NL) << r;
    EXPECT_EQ(0, std::memcmp(w + 2, o + 2, 3 + Gates)) << r << ": the velocity sub-block unchanged";
    // Past the length (2), the velocity sub-block's count and type (3) and its gates.
    const uint8_t* f = w + 5 + Gates;
    EXPECT_EQ(f[0] | (f[1] << 8), 4) << r;
    EXPECT_EQ(f[2], 18) << r;
    // 12 of the last 14 bytes: the end mark and the trailer without its length copy, which has to
    // differ and is checked next.
    EXPECT_EQ(0, std::memcmp(w + NL - 14, o + Record_Length - 14, 12)) << r << ": end mark and trailer";
    EXPECT_EQ(w[NL - 2] | (w[NL - 1] << 8), NL) << r;
  }
  EXPECT_EQ(Q.Nb_Blocks_On_File, 3);
  EXPECT_EQ(Q.Channels_Para_Fct[31], 36);

  // Older than 6.00.0: refused.
  File_Bytes f = Dir.Read_Bytes("run.BDD");
  // The version text starts at byte 8 of the header. Changing it on disk is enough for the
  // refusal, so the call works from the file and not from the records in memory.
  std::memcpy(f.data() + 8, "5.02.1", 6);
  Write_File(f, "run.BDD");
  EXPECT_EQ(Disk_uti::Reformat_For_Flow_Rate(), Err_File_Open);
}

// Profiles kept from before a recording's time origin (pre-recorded or
// pre-trigger ones) are stored with the counter's bytes below zero: read
// back they are negative times in memory, the value export and the
// time-between-profiles export, and a store of what was read keeps their bytes.
TEST_F(Read_Measure_Test, Stamps_Before_The_Origin_Read_As_Negative_Times) {
  const int32_t Counts[] = {-200, -100, 0, 100, 250};  // 0.1 ms
  File_Bytes Records;
  // The cast stores the two's complement bytes: -200 goes into the file as 0xFFFFFF38, and the
  // reader has to take the first stamp of the block as signed.
  for (int32_t c : Counts) Append(Records, Profile_Record(0, {1, 2}, static_cast<uint32_t>(c), 1, 1));
  File_Bytes f = Current_Header("BINQUOR", "6.07.3", "", Slots_Pattern(), {});
  Append(f, Depth_Record({10, 20}, 1));
  Append(f, Records);
  Write_File(f);
  ASSERT_EQ(Disk::Read_Measure(0), 0);
  ASSERT_EQ(Q.Block_Info[1].Nb_Profiles, 5);
  uint8_t* p = Q.Block_Info[1].Start_Address;
  for (int32_t c : Counts) {
    EXPECT_EQ(Uti::Read_Time_Stamp_Count(p), c);
    EXPECT_DOUBLE_EQ(Uti::Read_Time_Stamp(p), c * 0.1);
    // The leading length gives the step to the next record.
    p += Record_Bytes::Rd16(p);
  }

  // The expected texts use a point. The separator is a program-wide setting, so the locale's own
  // is put back after the exports.
  os::Set_Decimal_Separator('.');
  Q.Last_Used_FileName = "again";
  // 1 asks for the binary file, 2 for the text values; both are read back below.
  Q.Record_Format = 1 + 2;
  ASSERT_EQ(Disk::Record_Measure(), 0);
  ASSERT_EQ(Disk::Create_TBP_ASCI_File(), 0);
  os::Use_Locale_Decimal_Separator();
  const File_Bytes Again = Dir.Read_Bytes("again.BDD");
  ASSERT_GE(Again.size(), Records.size());
  // The records are the last part of the file, so its tail is compared; the size check above keeps
  // the iterator from going before the beginning.
  EXPECT_EQ(File_Bytes(Again.end() - static_cast<std::ptrdiff_t>(Records.size()), Again.end()), Records);
  const std::string Values = Dir.Read("again.ADD");
  for (const char* t : {"\t-20.00\t1\t1\r\n", "\t-10.00\t1\t1\r\n", "\t0.00\t1\t1\r\n", "\t25.00\t1\t1\r\n"})
    EXPECT_NE(Values.find(t), std::string::npos) << t;
  // Each line holds the time and the step from the record before. The first has none before it, so
  // its step counts from zero and equals its time, -20.0; the last is 25.0 - 10.0 = 15.0.
  EXPECT_EQ(Dir.Read("again_TBP.ADD"), "-20.0\t-20.0\r\n-10.0\t10.0\r\n0.0\t10.0\r\n10.0\t10.0\r\n25.0\t15.0\r\n");
}

// Stamps are an unsigned counter that wraps: a recording whose stamps cross
// 2^31, or whose counter runs past 2^32, reads on in time in memory and in
// the time-between-profiles export, and a store keeps its bytes.
TEST_F(Read_Measure_Test, Stamps_Past_2_31_And_Across_The_Counters_Wrap_Read_As_Later_Times) {
  struct Case {
    std::string Name;
    uint32_t First, Step;  // 0.1 ms
  };
  // In the first case the second stamp is already past 2^31. In the second the stamps reach
  // exactly 2^32 at the fourth record, stored as 0, and the fifth is stored as 0x30000000. Each
  // step has to stay below 2^31, or it would read as a step back.
  const std::vector<Case> Cases = {
      {"crossing 2^31, 10 ms apart", 0x7FFFFFB0u, 100u},
      {"the counter wrapping past 2^32", 0x70000000u, 0x30000000u},
  };
  for (const Case& c : Cases) {
    File_Bytes Records;
    // Unsigned arithmetic wraps modulo 2^32 just as the counter does; the expected times below are
    // computed in 64 bits and do not wrap.
    for (uint32_t i = 0; i < 5; ++i) Append(Records, Profile_Record(0, {1, 2}, c.First + c.Step * i, 1, 1));
    File_Bytes f = Current_Header("BINQUOR", "6.07.3", "", Slots_Pattern(), {});
    Append(f, Depth_Record({10, 20}, 1));
    Append(f, Records);
    Write_File(f);
    ASSERT_EQ(Disk::Read_Measure(0), 0) << c.Name;
    ASSERT_EQ(Q.Block_Info[1].Nb_Profiles, 5) << c.Name;
    uint8_t* p = Q.Block_Info[1].Start_Address;
    for (int64_t i = 0; i < 5; ++i) {
      EXPECT_EQ(Uti::Read_Time_Stamp_Count(p), static_cast<int64_t>(c.First) + static_cast<int64_t>(c.Step) * i)
          << c.Name << ", record " << i;
      p += Record_Bytes::Rd16(p);
    }

    os::Set_Decimal_Separator('.');
    Q.Last_Used_FileName = "again";
    Q.Record_Format = 1 + 2;
    ASSERT_EQ(Disk::Record_Measure(), 0) << c.Name;
    ASSERT_EQ(Disk::Create_TBP_ASCI_File(), 0) << c.Name;
    os::Use_Locale_Decimal_Separator();
    const File_Bytes Again = Dir.Read_Bytes("again.BDD");
    ASSERT_GE(Again.size(), Records.size()) << c.Name;
    EXPECT_EQ(File_Bytes(Again.end() - static_cast<std::ptrdiff_t>(Records.size()), Again.end()), Records) << c.Name;
    // One line a record: its time and the step from the one before, in ms.
    const std::string Text = Dir.Read("again_TBP.ADD");
    size_t at = 0;
    for (int64_t i = 0; i < 5; ++i) {
      const size_t tab = Text.find('\t', at), end = Text.find("\r\n", at);
      ASSERT_TRUE(tab != std::string::npos && end != std::string::npos && tab < end) << c.Name;
      const double t = std::stod(Text.substr(at, tab - at)), d = std::stod(Text.substr(tab + 1, end - tab - 1));
      const double Want_t = (static_cast<double>(c.First) + static_cast<double>(c.Step) * i) * 0.1;
      EXPECT_NEAR(t, Want_t, Want_t * 1e-7) << c.Name << ", line " << i;
      // Held much tighter than the time: at 10 ms apart the step must agree to 0.00001 ms, whereas
      // the time, about 2.1e8 ms, may be some 21 ms off. The step is what shows that neighbouring
      // records are kept apart.
      if (i > 0) EXPECT_NEAR(d, c.Step * 0.1, c.Step * 1e-7) << c.Name << ", line " << i;
      at = end + 2;
    }
    // The next case writes run.bdd, and the reader would otherwise open the file just stored as
    // "again".
    Q.Last_Used_FileName = "run";
    Q.Record_Format = 1;
  }
}

// Each record's time is a step (the stamps' difference modulo 2^32, read
// signed) after the one before: a record a little out of order in its block
// is a small step back; the sequences of a multiplexed run count on from
// block 1's origin past 59.65 h and 119.3 h; the blocks of separate
// recordings each count from their own origin. In memory, in both text
// exports, and a store keeps the bytes.
TEST_F(Read_Measure_Test, Each_Record_Is_A_Step_After_The_One_Before) {
  struct Case {
    std::string Name;
    bool Mpx;
    std::vector<std::vector<uint32_t>> Blocks;  // stamps, 0.1 ms
    std::vector<int64_t> Times;                 // of every record, in file order
  };
  // 1200 to 900 is a step of -300. In the multiplexed run, 100 to 0x7FFFFF00 is still a positive
  // step, and 0xFFFFFF00 to 0x100 is one of 0x200, leading to 0x100000100. In the separate
  // recordings each block starts afresh, with 0xFFFFFF9C read as -100 and 0xFFFFFFCE as -50.
  const std::vector<Case> Cases = {
      {"a record a little out of order", false, {{1000u, 1200u, 900u, 1300u, 1400u}}, {1000, 1200, 900, 1300, 1400}},
      {"the sequences of a multiplexed run",
       true,
       {{0u, 100u}, {0x7FFFFF00u, 0x80000100u}, {0xFFFFFF00u, 0x100u}},
       {0, 100, 0x7FFFFF00, 0x80000100, 0xFFFFFF00, 0x100000100}},
      {"separate recordings", false, {{0xFFFFFF9Cu, 0u, 100u}, {0xFFFFFFCEu, 0u, 50u}}, {-100, 0, 100, -50, 0, 50}},
  };
  for (const Case& c : Cases) {
    using namespace Bit_Words;
    // Multiplexing switched on, with channel 1 in use and as the first channel. This mode decides
    // whether the times run on from block to block.
    Q.Mpx_Mode = c.Mpx ? Set_Mpx_First_Channel(Set_Mpx_Channel_Used(Set_Bit(0, Mpx_On_Bit), 1, true), 1) : 0;
    // The header is built from the channels' vectors, so the mode has to be in all ten before
    // Slots_Pattern() copies them.
    for (int32_t ch = 1; ch <= 10; ++ch) Parameter::Write_Para_Mpx_Mode(ch);
    File_Bytes Records;
    for (size_t b = 0; b < c.Blocks.size(); ++b)
      for (uint32_t stamp : c.Blocks[b])
        Append(Records, Profile_Record(0, {1, 2}, stamp, static_cast<uint16_t>(b + 1), 1));
    File_Bytes f = Current_Header("BINQUOR", "6.07.3", "", Slots_Pattern(), {});
    Append(f, Depth_Record({10, 20}, 1));
    Append(f, Records);
    Write_File(f);
    ASSERT_EQ(Disk::Read_Measure(0), 0) << c.Name;
    // Makes sure that the mode came back from the file; otherwise the times would be checked under
    // the wrong rule.
    ASSERT_EQ(Mpx_On(Q.Mpx_Mode), c.Mpx) << c.Name;
    std::vector<int64_t> In_Memory;
    for (const uint8_t* p = Q.Ptr_Mem_Pro_Base; p < Q.Ptr_Mem_Pro_Max; p += Record_Bytes::Rd16(p))
      In_Memory.push_back(Uti::Read_Time_Stamp_Count(p));
    EXPECT_EQ(In_Memory, c.Times) << c.Name;

    os::Set_Decimal_Separator('.');
    Q.Last_Used_FileName = "again";
    Q.Record_Format = 1 + 2;
    ASSERT_EQ(Disk::Record_Measure(), 0) << c.Name;
    ASSERT_EQ(Disk::Create_TBP_ASCI_File(), 0) << c.Name;
    os::Use_Locale_Decimal_Separator();
    const File_Bytes Again = Dir.Read_Bytes("again.BDD");
    ASSERT_GE(Again.size(), Records.size()) << c.Name;
    EXPECT_EQ(File_Bytes(Again.end() - static_cast<std::ptrdiff_t>(Records.size()), Again.end()), Records) << c.Name;
    // The value export's time column, and the time-between-profiles export:
    // each record's time and its step from the one before, in ms.
    std::vector<double> Value_Times, Tbp_Times, Tbp_Steps;
    {
      std::istringstream in(Dir.Read("again.ADD"));
      std::string line;
      bool profiles = false;  // after the column titles
      while (std::getline(in, line)) {
        // Each channel's profiles come under its own titles.
        if (line.rfind("Gate Depth", 0) == 0) profiles = false;
        if (line.find("TBD [ms]") != std::string::npos) {
          profiles = true;
          continue;
        }
        std::vector<std::string> cells;
        std::istringstream cl(line);
        for (std::string cell; std::getline(cl, cell, '\t');) cells.push_back(cell);
        // A profile line ends with the time, the block and the channel.
        if (profiles && cells.size() >= 3) Value_Times.push_back(std::stod(cells[cells.size() - 3]));
      }
    }
    {
      std::istringstream in(Dir.Read("again_TBP.ADD"));
      std::string line;
      while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << c.Name;
        Tbp_Times.push_back(std::stod(line.substr(0, tab)));
        Tbp_Steps.push_back(std::stod(line.substr(tab + 1)));
      }
    }
    ASSERT_EQ(Tbp_Times.size(), c.Times.size()) << c.Name;
    ASSERT_EQ(Value_Times.size(), c.Times.size()) << c.Name;
    for (size_t i = 0; i < c.Times.size(); ++i) {
      const double t = static_cast<double>(c.Times[i]) * 0.1;
      // The step in the export runs across blocks even where the times start afresh: from 10.0 ms
      // at the end of the first recording to -5.0 ms is -15.0 ms.
      const double d = t - (i == 0 ? 0.0 : static_cast<double>(c.Times[i - 1]) * 0.1);
      // The fixed part of each tolerance is one unit of the last printed decimal, two decimals
      // here and one in the other export; the relative part covers the very long times.
      EXPECT_NEAR(Value_Times[i], t, 0.01 + std::abs(t) * 1e-7) << c.Name << ", value line " << i;
      EXPECT_NEAR(Tbp_Times[i], t, 0.1 + std::abs(t) * 1e-7) << c.Name << ", line " << i;
      EXPECT_NEAR(Tbp_Steps[i], d, 0.1 + std::abs(d) * 1e-7) << c.Name << ", line " << i;
    }
    Q.Last_Used_FileName = "run";
    Q.Record_Format = 1;
  }
  Q.Mpx_Mode = 0;
}

// The oldest files count microseconds on a counter of their own: the first
// stamp converts as that counter counts, each later one by its step from the
// one before, so a recording across the old counter's wrap runs on and a
// backward step is a small step back.
TEST_F(Read_Measure_Test, Records_Of_The_Oldest_Files_Keep_Their_Steps) {
  std::vector<int32_t> Ch1(256, 0);
  File_Bytes f = Old_Header("1.02.1", "", Ch1, {});
  // The third stamp lies past the old counter's wrap at 2^32 us and the fourth is a step back of
  // 50000 us.
  for (uint32_t us : {4294000000u, 4294900000u, 100000u, 50000u, 200000u})
    Append(f, V1_Record({1, 2, 3, 4, 5, 6}, us, 1, 1));
  Write_File(f);
  ASSERT_EQ(Disk::Read_Measure(0), 0);
  std::vector<uint32_t> Stamps;
  std::vector<int64_t> Times;
  for (const uint8_t* p = Q.Ptr_Mem_Pro_Base; p < Q.Ptr_Mem_Pro_Max; p += Record_Bytes::Rd16(p)) {
    Stamps.push_back(Uti::Read_Stamp_Counter(p));
    Times.push_back(Uti::Read_Time_Stamp_Count(p));
  }
  // 4294000000 us becomes 42940000, taken unsigned although it is past 2^31. The steps then add
  // 9000, 1672 (167296 us across the wrap, the rest dropped), -500 and 1500.
  EXPECT_EQ(Stamps, (std::vector<uint32_t>{42940000u, 42949000u, 42950672u, 42950172u, 42951672u}));
  EXPECT_EQ(Times, (std::vector<int64_t>{42940000, 42949000, 42950672, 42950172, 42951672}));
}

}  // namespace
}  // namespace quor_test
