// The tour's recordings: the files the build made beside the program, read
// back as the tour reads them and checked against their recipes; the same
// bytes from a second run of the tool; the replay pace found in a
// recording; and what a missing or damaged recording does.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "Tour_Fixture.h"
#include "datafiles/Disk_Read.h"
#include "engine/Bit_Words.h"
#include "engine/Commands.h"
#include "engine/Compute.h"
#include "engine/Quor_Data.h"
#include "engine/Record_Bytes.h"
#include "engine/Result_Block.h"
#include "engine/Uti.h"
#include "engine/Uti_Profile.h"
#include "platform/os/Memory.h"
#include "platform/os/Paths.h"
#include "support/engine/Profile_Memory_Fixture.h"
#include "support/os/Temp_Dir.h"
#include "support/upper/Scripted_Questions.h"
#include "tour/Demo_base.h"

namespace {

namespace fs = std::filesystem;
using Record_Bytes::Rd16;
using Record_Bytes::Rd32;
using tour_test::Tour_Fixture;

// A file that cannot be opened gives an empty vector, not an error, so comparing it with a
// recording that has content fails by itself.
std::vector<uint8_t> Bytes_Of(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The recordings beside the test program, made by the build.
fs::path Demo_Dir() { return fs::path(os::Program_Dir()) / "DEMO_DATA"; }

// One recording and what it must hold. The fixed columns are compared with what the reader leaves
// in Q and Disk; More, when set, then checks what is particular to that recording, so it relies on
// the file having just been read.
struct TRecipe_Row {
  const char* File;
  int32_t Measured_Data;
  int32_t Gates;  // 0: the assisted mode chose them
  std::vector<int32_t> Channels;
  int32_t Blocks;
  // A lower bound: the recording may hold more profiles than this.
  int32_t Least_Profiles;  // in block 1
  std::function<void()> More = nullptr;
};

// Chapter 140's probes and geometry, and step 141's values when given.
void Two_D_Set_Up(bool Step_141) {
  EXPECT_TRUE(Bit_Words::Mpx_ZUZ_MD(Q.Mpx_Mode));
  EXPECT_FALSE(Bit_Words::Mpx_3D(Q.Mpx_Mode));
  // Entries 8 and 10 are the ones the chapter 140 picks in Tour_Picks_Test.cpp must land on in the
  // two probe lists.
  EXPECT_EQ(Q.Tr_Data_Emi_Indice, 8);
  EXPECT_EQ(Q.Tr_Data_Rec_Indice, 10);
  EXPECT_EQ(Q.Freq_Emi, 4000);
  EXPECT_EQ(Q.MD_Dist_EmiRec, 250);
  EXPECT_EQ(Q.MD_Doppler_Angle, 75);
  // Demo30 is checked up to here; Demo31 to Demo34 must hold the values below as well.
  if (!Step_141) return;
  EXPECT_EQ(Q.MD_Depth_From, 4000);
  EXPECT_EQ(Q.Prf_Periode_us, 418);
  EXPECT_EQ(Q.MD_Scale_Angle_Tr1, 2136);
  EXPECT_EQ(Q.MD_Scale_Angle_Tr2, 942);
}

// A record starts with its own length in 16 bits, and the time stamp sits at a fixed distance from
// the record's end. Going back from the end finds it whatever the number of gates or channels
// makes the length. The unit is 0.1 ms.
uint32_t Stamp_Of(const uint8_t* Record) { return Rd32(Record + Rd16(Record) - Result_Block::Trailer_Time_Stamp); }

class Tour_Recordings : public Tour_Fixture {
 protected:
  // The base set-up comes first, as it installs the virtual clock and the message pumps. The
  // folder name is joined to Quor_Dir without a separator of its own, hence the trailing one added
  // here.
  void SetUp() override {
    Tour_Fixture::SetUp();
    Q.Quor_Dir = os::Include_Trailing_Separator(os::Program_Dir());
  }
  // Collects the questions the program puts to the user, so that a test can compare their texts
  // and buttons.
  upper_test::Scripted_Questions Asked;
};

TEST_F(Tour_Recordings, Each_Recording_Holds_What_Its_Chapter_Shows) {
  const std::vector<TRecipe_Row> Rows = {
      {"Demo1", Meas_Velocity, 0, {1}, 1, 200,
       [] {
         EXPECT_TRUE(Q.Assisted_Mode);
         EXPECT_EQ(Q.Freq_Emi, 8000);
         EXPECT_EQ(Q.Sound_Speed, 1480);
         EXPECT_EQ(Q.User_Depth, 50);
         // The first gate lies 5 mm deep, give or take 0.5 mm, since a depth can only fall on a
         // whole gate step.
         EXPECT_NEAR(Compute::No_Gate_To_Depth_mm(1, Q.Skip_Gate), 5, 0.5);
       }},
      {"Demo2", Meas_Velocity, 0, {1}, 1, 130, [] { EXPECT_EQ(Q.Quality, 1000); }},
      {"Demo3", Meas_Velocity, 0, {1}, 1, 200,
       [] {
         EXPECT_EQ(Q.Quality, 1);
         EXPECT_LT(Q.Demo_TBP_us, 10000);  // a few milliseconds
       }},
      {"Demo4", Meas_Velocity, 0, {1}, 1, 100, [] { EXPECT_EQ(Q.Velocity_Offset, 0); }},
      {"Demo5", Meas_Velocity, 0, {1}, 1, 100, [] { EXPECT_NEAR(Compute::No_Gate_To_Depth_mm(1, Q.Skip_Gate), 15, 0.5); }},
      {"Demo6", Meas_Velocity, 300, {1}, 1, 100, [] { EXPECT_FALSE(Q.Assisted_Mode); }},
      {"Demo7", Meas_Velocity, 150, {1}, 1, 100, [] { EXPECT_FALSE(Q.Assisted_Mode); }},
      {"Demo8", Meas_Velocity, 0, {1}, 1, 100,
       [] {
         EXPECT_FALSE(Q.Assisted_Mode);
         // The distance between two neighbouring gates, 4 mm, taken as a difference so that the
         // depth of the first gate does not matter.
         EXPECT_NEAR(Compute::No_Gate_To_Depth_mm(2, Q.Skip_Gate) - Compute::No_Gate_To_Depth_mm(1, Q.Skip_Gate), 4, 0.5);
       }},
      {"Demo9", Meas_Velocity_Echo, 0, {1}, 1, 100},
      {"Demo12", Meas_Space_Time, 0, {1}, 1, 100},
      {"Demo14", Meas_Echo_Tgc, 250, {2}, 1, 100},
      {"Demo15", Meas_Echo, 200, {1}, 1, 100},
      {"Demo16", Meas_Echo, 200, {1}, 1, 58},
      {"Demo17", Meas_Echo, 200, {1}, 1, 100},
      {"Demo19", Meas_Echo_Tgc, 250, {2}, 1, 100, [] { EXPECT_EQ(Q.Tgc_Mode, 1); }},
      {"Demo20", Meas_Echo_Tgc, 250, {2}, 1, 100},
      {"Demo21", Meas_Echo_Tgc, 250, {2}, 1, 100, [] { EXPECT_EQ(Q.Tgc_Mode, 3); }},
      {"Demo22", Meas_Echo_Tgc, 250, {2}, 1, 100, [] { EXPECT_EQ(Q.Tgc_Mode, 3); }},
      {"Demo23", Meas_Velocity, 0, {4}, 1, 100},
      {"Demo24", Meas_Velocity_Echo, 0, {3}, 1, 100},
      {"Demo25", Meas_Velocity_Echo, 0, {3, 4, 1}, 4, 75,
       [] {
         // Channel 4 at 4 MHz, each sequence 20, 35 and 20 profiles.
         EXPECT_EQ(Q.Channels_Para_Fct[3 * 256 + 0], 4000);  // slot 0: the emitting frequency, kHz
         // One block is one pass through the sequence: 20 + 35 + 20 = 75 profiles.
         for (int32_t b = 1; b <= 4; ++b) EXPECT_EQ(Q.Block_Info[b].Nb_Profiles, 75) << b;
       }},
      {"Demo30", Meas_ZUZ_2D_Frequency, 0, {10}, 1, 60, [] { Two_D_Set_Up(false); }},
      {"Demo31", Meas_ZUZ_2D_Frequency, 58, {10}, 1, 60,
       [] {
         Two_D_Set_Up(true);
         EXPECT_EQ(Q.Tr2_Frequency_Offset, 0);
       }},
      {"Demo32", Meas_ZUZ_2D_Frequency, 58, {10}, 1, 60,
       [] {
         Two_D_Set_Up(true);
         EXPECT_EQ(Q.Tr2_Frequency_Offset, -95);
       }},
      {"Demo33", Meas_ZUZ_2D_Velocity, 58, {10}, 1, 60,
       [] {
         Two_D_Set_Up(true);
         EXPECT_EQ(Q.Tr2_Frequency_Offset, -95);
         EXPECT_EQ(Q.Display_Mode & 0x1C, 0);
       }},
      {"Demo34", Meas_ZUZ_2D_Velocity, 58, {10}, 1, 60,
       [] {
         Two_D_Set_Up(true);
         EXPECT_EQ(Q.Tr2_Frequency_Offset, -95);
         EXPECT_EQ(Q.Display_Mode & 0x1C, 0x04);  // the Vy-Vz vectors
       }},
  };
  // The reader repairs nothing in them: no error log is begun. The
  // recordings are reached through a folder of the test's own, so that no
  // other test's log lines count.
  quor_test::Temp_Dir Dir;
  fs::create_directory_symlink(Demo_Dir(), fs::path(Dir.Path()) / "DEMO_DATA");
  // Replaces the folder given in SetUp, so this must come before the first read.
  Q.Quor_Dir = Dir.Path();
  const fs::path Log = fs::path(Dir.Path()) / "Error_Log.txt";
  for (const TRecipe_Row& r : Rows) {
    SCOPED_TRACE(r.File);
    // A failed read ends the whole test, because the checks below would otherwise look at values
    // left by the recording before.
    ASSERT_TRUE(Demo_base::Read_Demo_Data_File(std::string(r.File) + ".bdd"));
    EXPECT_EQ(Q.Measured_Data, r.Measured_Data);
    if (r.Gates != 0) {
      EXPECT_EQ(Q.Nb_Gates, r.Gates);
    }
    // Compared in order too: Demo25 must give 3, 4, 1 and not a sorted list.
    EXPECT_EQ(Disk::Cine_Channels, r.Channels);
    EXPECT_EQ(Q.Nb_Blocks_On_File, r.Blocks);
    EXPECT_GE(Q.Block_Info[1].Nb_Profiles, r.Least_Profiles);
    // The tour's button exists below the RynE.
    EXPECT_LT(Q.Ryn_Model, Model_RynE);
    EXPECT_FALSE(Uti::ByteArray_To_String(Disk::Ryn_File_Header.Comments, 0, Disk::Comment_Text_Bytes).empty());
    const uint8_t* First = Q.Block_Info[1].Start_Address;
    ASSERT_NE(First, nullptr);
    // Records follow each other without a gap, so the length of the first leads to the second.
    const uint8_t* Second = First + Rd16(First);
    EXPECT_EQ(Rd16(Second), Rd16(First));
    EXPECT_EQ(Stamp_Of(First), 0u);
    EXPECT_GT(Stamp_Of(Second), 0u);
    // The pace is the second stamp turned from 0.1 ms into microseconds: a stamp of 250 gives
    // 25000 us. The first stamp must be 0 for the second to be the time between the two profiles.
    EXPECT_EQ(Q.Demo_TBP_us, 100 * static_cast<int32_t>(Stamp_Of(Second)));
    if (r.More) r.More();
  }
  EXPECT_FALSE(fs::exists(Log)) << std::string(Bytes_Of(Log).begin(), Bytes_Of(Log).end());
}

#ifdef QUOR_MAKE_DEMO_DATA
// Compiled only where the build gives the tool's path. The variable set in front of the command
// needs a POSIX shell, and both paths are quoted in case they hold spaces.
TEST(Tour_Recordings_Tool, A_Second_Run_Writes_The_Same_Bytes) {
  quor_test::Temp_Dir Dir;
  const std::string Command = std::string("QT_QPA_PLATFORM=offscreen \"") + QUOR_MAKE_DEMO_DATA + "\" \"" + Dir.Path() + "\"";
  ASSERT_EQ(std::system(Command.c_str()), 0);
  const fs::path Again = fs::path(Dir.Path()) / "DEMO_DATA";
  int Files = 0;
  for (const auto& e : fs::directory_iterator(Demo_Dir())) {
    SCOPED_TRACE(e.path().filename().string());
    // A file the second run did not write reads as empty and so differs from the build's.
    EXPECT_EQ(Bytes_Of(e.path()), Bytes_Of(Again / e.path().filename()));
    ++Files;
  }
  // One file for each row of the table in the test above; a recording added there changes this
  // number too.
  EXPECT_EQ(Files, 26);
}
#endif

// ---- The replay pace ------------------------------------------------------------------------------

TEST(Tour_Pace, The_Second_Stamp_Of_Block_1_Sets_The_Pace) {
  // The second stamp is used from above 0 up to 200000, which is 20 s; otherwise the pace falls
  // back to 50000 us. 0xFFFFFF00 is -256 when read as signed, so it falls back as well.
  const struct {
    const char* Name;
    std::vector<uint32_t> Stamps;  // block 1, 0.1 ms
    int32_t Pace_us;
  } Cases[] = {
      {"250 after 0", {0, 250, 500}, 25000},
      {"one record", {0}, 50000},
      {"a zero stamp", {0, 0, 250}, 50000},
      {"the longest pace", {0, 200000}, 20000000},
      {"beyond 20 s", {0, 200001}, 50000},
      {"a negative stamp", {0, 0xFFFFFF00u}, 50000},
  };
  os::Set_Memory_Limit_For_Tests(-1);
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    // Each case starts from fresh data, so that no stamp of the case before can set the pace.
    Reset_Quor_Data();
    ASSERT_EQ(Uti::Allocate_memory(4000), 0);
    quor_test::Put_Block(1, 40, c.Stamps, {}, 10, true);
    EXPECT_EQ(Demo_base::Demo_Replay_Pace_us(), c.Pace_us);
  }
  Reset_Quor_Data();
}

// ---- A recording that cannot be read --------------------------------------------------------------

TEST_F(Tour_Recordings, A_Missing_Or_Damaged_Recording_Is_Told_And_Quits) {
  using upper_test::Question;
  quor_test::Temp_Dir Dir;
  Q.Quor_Dir = Dir.Path();
  // No DEMO_DATA folder at all.
  EXPECT_FALSE(Demo_base::Read_Demo_Data_File("Demo1.bdd"));
  // Directory and file name are set even though the read failed.
  EXPECT_EQ(Q.Last_Used_Directory, Dir.Path() + "DEMO_DATA/");
  EXPECT_EQ(Q.Last_Used_FileName, "Demo1.bdd");

  const std::vector<uint8_t> Good = Bytes_Of(Demo_Dir() / "Demo2.bdd");
  ASSERT_GT(Good.size(), 40000u);
  // Damaged after its first record: the length of the second is broken.
  std::vector<uint8_t> Damaged = Good;
  // The last two bytes of the file give the record length. Block 1 is taken as 160 records of that
  // length at the end of the file, so stepping back over them finds the first one.
  const size_t First_Record = Good.size() - 160 * Rd16(Good.data() + Good.size() - 2);
  // Overwrites both bytes of the second record's length, leaving the first record whole: the
  // reader must then report damage after record 1.
  Damaged[First_Record + Rd16(Good.data() + First_Record) + 0] = 3;
  Damaged[First_Record + Rd16(Good.data() + First_Record) + 1] = 0;
  Dir.Write("DEMO_DATA/Demo2.bdd", Damaged);
  // The first 100 bytes alone are no recording, so the reader asks nothing itself and just the
  // tour's own message appears.
  Dir.Write("DEMO_DATA/Demo3.bdd", std::vector<uint8_t>(Good.begin(), Good.begin() + 100));
  const struct {
    const char* Name;
    const char* File;
    Demo_base::TMissing_Message Message;
    std::vector<Question> Told;
  } Cases[] = {
      {"missing", "Demo1.bdd", Demo_base::TMissing_Message::Error,
       {{"Error ...", "The demonstration demo data file can not be found", "", "", "Exit"}}},
      {"damaged", "Demo2.bdd", Demo_base::TMissing_Message::Fatal,
       {{"Error", "The file is damaged after record 1", "The records before it are read", "", "Continue"},
        {"Fatal error in demonstration program", "No demonstration data found", "", "", "Exit"}}},
      {"not a recording", "Demo3.bdd", Demo_base::TMissing_Message::Fatal,
       {{"Fatal error in demonstration program", "No demonstration data found", "", "", "Exit"}}},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    // Questions and the execution code are cleared for each case, or a Cmd_Quit left by the case
    // before would pass for this one.
    Asked.Questions.clear();
    Q.Execution_Code = Cmd_None;
    // One readable record is not enough: the damaged file is refused like the missing one, after
    // the reader's own message has been shown.
    EXPECT_FALSE(Demo_base::Load_Demo_File(c.File, c.Message));
    EXPECT_EQ(Asked.Questions, c.Told);
    EXPECT_EQ(Q.Execution_Code, Cmd_Quit);
  }
}

}  // namespace
