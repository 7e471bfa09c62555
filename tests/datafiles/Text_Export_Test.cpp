// The text exports: first line, depth and unit lines, value lines, the
// statistics and time-between-profiles files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafiles/Disk.h"
#include "datafiles/Disk_Text.h"
#include "engine/Bit_Words.h"
#include "engine/Main_Window_Services.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "platform/os/Locale.h"
#include "support/datafiles/Measure_File_Builder.h"
#include "support/engine/Profile_Memory_Fixture.h"
#include "support/os/Temp_Dir.h"

namespace quor_test {
namespace {

// Drives the text exports in Disk and compares their output, character by character in most cases,
// with text built in the test. The profile memory comes from the base fixture, and the globals in
// Q choose and scale what is exported: Record_Format 2 ends in run.ADD, 4 in run_Stat.ADD. SetUp
// must therefore fix the parameters, the file name, the memo and the decimal separator before a
// test adds its own settings and calls Disk. Results are read back from a temporary directory,
// while the legend tests pass single hand-made records straight to the function.
std::string Repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}
// The search resumes one character after each hit, so overlapping occurrences count too.
int Count(const std::string& s, const std::string& what) {
  int n = 0;
  for (size_t i = s.find(what); i != std::string::npos; i = s.find(what, i + 1)) ++n;
  return n;
}

class Text_Export_Test : public Profile_Memory_Fixture {
 protected:
  Temp_Dir Dir;
  std::string Memo;

  void SetUp() override {
    Profile_Memory_Fixture::SetUp();
    Parameter::Read_Default_Parameters_Fct();
    // Copies the current parameters into the vectors of channels 1 to 10, so the defaults have to
    // be loaded first.
    for (int c = 1; c <= 10; ++c) Parameter::Write_Para_Fct(Q.Channels_Para_Fct, c);
    Q.Last_Used_Directory = Dir.Path();
    Q.Last_Used_FileName = "run";
    // Reads Memo when it is called, so a test can change the comment after SetUp.
    Main_Window_Services().Get_Caption = [this](const std::string& c) { return c == "Memo_Comments" ? Memo : ""; };
    // Expected numbers are written with a point; without this they would depend on the machine's
    // locale.
    os::Set_Decimal_Separator('.');
  }
  void TearDown() override {
    // A test may end with the comma set, so the locale's separator is put back before the next
    // one.
    os::Use_Locale_Decimal_Separator();
    Profile_Memory_Fixture::TearDown();
  }
  // The globals a velocity line reads: no offset, 1.5 mm/s per code, gates
  // every half millimetre.
  void Velocity_Globals() {
    Q.Mpx_Mode = 0;
    Q.Aliasing_Ctrl_1 = 0;
    Q.Velocity_Offset = 0;
    // A code of 1 prints as 1.500 and a code of 2 as 3.000, the values expected below for blocks 1
    // and 2.
    Q.Coded_Value_To_Velocity = 1.5;
    for (int k = 1; k <= Gates; ++k) Q.Depths[k] = 0.5 * k;
  }
};

TEST_F(Text_Export_Test, First_Line) {
  const std::string Id = "ASCQUORV6.07.3\r\n";
  // Fills with zero bytes up to 510 and then ends the line. Text may be at most 510 bytes, or the
  // subtraction would wrap around.
  auto Padded = [](const std::string& Text) { return Text + std::string(510 - Text.size(), '\0') + "\r\n"; };
  const std::string a509(509, 'a');
  struct Case {
    std::string Memo, Line;
  };
  // An empty memo gives a bare line end and no 510-byte field. "ab" takes 4 bytes with its own
  // line end, then 506 zeros; 600 letters fill the field and leave no room for that inner line
  // end.
  const Case cases[] = {
      {"", Id + "\r\n"},
      {"ab", Id + Padded("ab\r\n")},
      {"x\r\ny", Id + Padded("x\r\ny\r\n")},
      {std::string(600, 'b'), Id + std::string(510, 'b') + "\r\n"},
      // The character that would cross byte 510 stays out whole.
      {a509 + "\xC3\xA9", Id + Padded(a509)},
  };
  for (const auto& c : cases) {
    Memo = c.Memo;
    EXPECT_EQ(Disk::Asci_First_Line(), c.Line) << c.Memo.substr(0, 10);
    if (!c.Memo.empty()) {
      // 16 bytes of identifier line, 510 of comment and 2 of line end.
      EXPECT_EQ(Disk::Asci_First_Line().size(), 528u);
    }
  }
}

TEST_F(Text_Export_Test, Value_File_Of_A_Velocity_Recording) {
  // Empties block 3, so only blocks 1 and 2 are exported.
  Q.Block_Info[3] = TBlock_Info{};
  Slot(1, 2)[Record_Length - 6] = 1;  // marked: no line
  Velocity_Globals();
  Q.Record_Format = 2;
  for (char Sep : {'.', ','}) {
    os::Set_Decimal_Separator(Sep);
    auto N = [Sep](std::string s) {
      for (char& ch : s)
        if (ch == '.') ch = Sep;
      return s;
    };
    // The second pass writes the same run.ADD, so the exact comparison also shows that an export
    // replaces the file instead of appending to it.
    ASSERT_EQ(Disk::Record_Measure(), 0);
    std::string Depth;
    for (int k = 1; k <= Gates; ++k) {
      char b[16];
      std::snprintf(b, sizeof b, "%.2f\t", 0.5 * k);
      Depth += N(b);
    }
    const std::string Legend = "Gate Depth [mm]\r\n" + Depth + "\r\n" + Repeat("mm/s\t", Gates) +
                               "TBD [ms]\tNo block\tChannel\r\n";
    std::string Expected = "ASCQUORV6.07.3\r\n\r\n" + Legend;
    // Time 2 is absent because that record was marked above. Each line holds one value per gate,
    // then time, block and channel.
    for (int i : {1, 3, 4, 5}) Expected += Repeat(N("1.500\t"), Gates) + N(std::to_string(i) + ".00") + "\t1\t1\r\n";
    Expected += Legend;
    // Block 2 is expected in this order, not sorted by time.
    for (int t : {9, 10, 7, 8}) Expected += Repeat(N("3.000\t"), Gates) + N(std::to_string(t) + ".00") + "\t2\t1\r\n";
    EXPECT_EQ(Dir.Read("run.ADD"), Expected) << Sep;
    EXPECT_FALSE(Dir.Exists("run.BDD"));
  }
}

TEST_F(Text_Export_Test, Sequential_Multiplexing_Repeats_Depth_And_Legend_Lines) {
  Velocity_Globals();
  int32_t m = Bit_Words::Set_Bit(0, Bit_Words::Mpx_On_Bit);
  for (int c : {1, 2, 3}) m = Bit_Words::Set_Mpx_Channel_Used(m, c, true);
  Q.Mpx_Mode = m;
  Q.Record_Format = 2;
  ASSERT_EQ(Disk::Record_Measure(), 0);
  const std::string f = Dir.Read("run.ADD");
  // Blocks 1 and 2 once each; block 3 (channels 2, 2, 3, 3, 3, 2) three times.
  EXPECT_EQ(Count(f, "Gate Depth [mm]\r\n"), 5);
  // Finds the first value line of block 3, which already lies behind that block's first legend.
  // Two legends remain: one for the change to channel 3, one for the return to channel 2.
  const size_t b3 = f.find("\t3\t2\r\n");
  ASSERT_NE(b3, std::string::npos);
  EXPECT_EQ(Count(f.substr(b3), "Gate Depth [mm]\r\n"), 2);
}

TEST_F(Text_Export_Test, Spectrum_Axis_Flow_And_IQ_Columns) {
  Velocity_Globals();
  // These settings give the axis ends: 1500 m/s x 1000 Hz / (4 x 4,000,000 Hz) = 93.75 mm/s. Four
  // FFT points span -93.75 to 93.75 with both ends included, hence steps of 62.5.
  Q.Sound_Speed = 1500;
  Q.Prf_Periode_us = 1000;
  Q.Freq_Emi = 4000;
  Q.Scale_Angle = 3141;
  Q.Nb_Tir_FFT = 4;
  Q.Freq_AD = 0;  // no depth for the cursor's gate
  // Stored in tenths: 254 is printed as 25.4.
  Q.Flow_Diameter = 254;
  const File_Bytes Spectrum = Profile_Record(3, {0, 0, 0, 0}, 1, 1, 1);
  EXPECT_EQ(Disk::Make_String_Depth_And_Legende(Spectrum.data()),
            "Spectrum at gate depth = 0.00 [mm] \r\n Gate depth [mm], Velocity [mm/s]\r\n"
            "-93.750\t-31.250\t31.250\t93.750\t\r\nAmp\tAmp\tAmp\tAmp\tTBD [ms]\tNo block\tChannel\r\n");
  const File_Bytes Flow = Profile_Record(18, {0, 0, 0, 0}, 1, 1, 1);
  EXPECT_EQ(Disk::Make_String_Depth_And_Legende(Flow.data()),
            "Gate Depth [mm]\r\nDiameter = 25.400000\t\r\nmml/min\tTBD [ms]\tNo block\tChannel\r\n");
  // An IQ acquisition of 2 gates over 2 emissions: an I and a Q column per
  // gate and emission, each under its gate's depth; the depths the table
  // still holds beyond the acquired gates stay out.
  Q.Nb_Gates = 2;
  const File_Bytes IQ = Profile_Record(29, std::vector<uint8_t>(16, 0), 1, 1, 1);
  EXPECT_EQ(Disk::Make_String_Depth_And_Legende(IQ.data()),
            "Gate Depth [mm]\r\n" + Repeat("0.50\t0.50\t1.00\t1.00\t", 2) + "\r\n" + Repeat("No unit\t", 8) +
                "TBD [ms]\tNo block\tChannel\r\n");
}

TEST_F(Text_Export_Test, Statistics_File_Per_Block) {
  Q.Block_Info[3] = TBlock_Info{};
  Velocity_Globals();
  Q.Record_Format = 4;
  ASSERT_EQ(Disk::Record_Measure(), 0);
  const std::string f = Dir.Read("run_Stat.ADD");
  // With start position 0, rfind can only match at the beginning, so this checks how the file
  // starts.
  EXPECT_EQ(f.rfind("ASCQUORV6.07.3\r\n\r\nGate Depth [mm]\r\n", 0), 0u);
  EXPECT_EQ(Count(f, "Gate Depth [mm]\r\n"), 2);
  EXPECT_EQ(Count(f, "Standart deviation"), 2);
  EXPECT_FALSE(Dir.Exists("run.ADD"));
}

TEST_F(Text_Export_Test, Time_Stamps_Of_Every_Record) {
  Slot(2, 1)[Record_Length - 6] = 1;  // marked records are exported too
  ASSERT_EQ(Disk::Create_TBP_ASCI_File(), 0);
  std::string Expected;
  double Previous = 0;
  // The second column is the difference from the line before, and the first line counts from 0.
  // Where the order steps back from 10 to 7 the difference is negative: -3.0.
  for (int t : {1, 2, 3, 4, 5, 9, 10, 7, 8, 11, 12, 13, 14, 15, 16}) {
    char b[64];
    std::snprintf(b, sizeof b, "%.1f\t%.1f\r\n", static_cast<double>(t), t - Previous);
    Expected += b;
    Previous = t;
  }
  EXPECT_EQ(Dir.Read("run_TBP.ADD"), Expected);
  // A directory that does not exist makes the export return 1.
  Q.Last_Used_Directory = Dir.File("missing/dir");
  EXPECT_EQ(Disk::Create_TBP_ASCI_File(), 1);
}

}  // namespace
}  // namespace quor_test
