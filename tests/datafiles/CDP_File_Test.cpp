// Comparison files: the image against one built here from the documented
// offsets, round trips, the text export and damaged files.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "datafiles/Compare_Files.h"
#include "datafiles/Disk_Read.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Data.h"
#include "platform/os/Locale.h"
#include "support/engine/Engine_Test_Environment.h"
#include "support/os/Temp_Dir.h"

namespace quor_test {
namespace {

using Bytes = std::vector<uint8_t>;
using Compare::CompPro;

// 528 bytes of heading and ten slots of 16360 bytes: 528 + 163600 = 164128.
constexpr size_t File_Bytes = 164128;
constexpr size_t Slot_Bytes = 16360;
constexpr size_t First_Slot = 528;

template <typename T>
void Put(Bytes& b, size_t at, T v) {
  // Copies the value in the host's byte order, at any alignment. The caller must keep at + sizeof
  // v within the buffer.
  std::memcpy(b.data() + at, &v, sizeof v);
}
void Put_Text(Bytes& b, size_t at, const std::string& s) {
  // One length byte, then the characters without a terminator. The rest of the field keeps the
  // zeros that Expected_File put there.
  b[at] = static_cast<uint8_t>(s.size());
  std::memcpy(b.data() + at + 1, s.data(), s.size());
}

// Sentinels of slot k: every field its own value.
void Fill_Slot(int k) {
  Compare::TCompPro& s = CompPro[k];
  // Starting from a free slot gives a known value to whatever is not set below, which the
  // comparisons of whole slots rely on.
  s = Compare::Free_Slot();
  String_To_Short_String("/data/dir" + std::to_string(k), s.Directory);
  String_To_Short_String("file" + std::to_string(k), s.File_Name);
  String_To_Short_String("legend " + std::to_string(k), s.Legende);
  s.From_Block = 1000 * k + 1;
  s.To_Block = 1000 * k + 2;
  s.From_Gate = 1000 * k + 3;
  s.To_Gate = 1000 * k + 4;
  s.No_Channel = 1000 * k + 5;
  s.No_Curve = k;
  s.Nb_Curves = 1000 * k + 7;
  // Data_Type and Nb_Points have to stay within 0 to 100 and 0 to 1000, or the slot would be
  // loaded as free. Slot 10 gets 30 and 100.
  s.Data_Type = k + 20;
  s.Nb_Points = 10 * k;
  s.From_Profile = 1000 * k + 9;
  s.To_Profile = 1000 * k + 10;
  s.Nb_Profiles_In_Block = 1000 * k + 11;
  s.Multiply = k + 0.25;
  s.Zero_Rejected = 1;
  s.Color_Curve = 0x010203 * k;
  // All 1000 points are filled although Nb_Points is only 10 * k, so the test also shows that the
  // file carries the unused part of the arrays.
  for (int i = 1; i <= 1000; ++i) {
    s.X[i] = k * 10000.0 + i;
    s.Y[i] = -k - i / 8.0;
  }
}

// The same slot as the documented layout places it.
void Put_Slot(Bytes& b, int k) {
  // Slots count from 1: slot 2 starts at 528 + 16360 = 16888.
  const size_t o = First_Slot + Slot_Bytes * (k - 1);
  Put_Text(b, o + 0, "/data/dir" + std::to_string(k));
  Put_Text(b, o + 129, "file" + std::to_string(k));
  Put_Text(b, o + 258, "legend " + std::to_string(k));
  // Twelve integers from offset 292 on, in file order. No_Curve is the sixth, at 292 + 4 * 5 =
  // 312; Data_Type follows at 320 and Nb_Points at 324, the offsets that the damage test
  // overwrites. They end at 340, and the four bytes before Multiply stay zero.
  const int32_t Ints[] = {1000 * k + 1, 1000 * k + 2, 1000 * k + 3, 1000 * k + 4, 1000 * k + 5, k,
                          1000 * k + 7, k + 20,       10 * k,       1000 * k + 9, 1000 * k + 10, 1000 * k + 11};
  for (size_t i = 0; i < std::size(Ints); ++i) Put(b, o + 292 + 4 * i, Ints[i]);
  Put(b, o + 344, k + 0.25);
  Put(b, o + 352, int32_t{1});
  Put(b, o + 356, int32_t{0x010203 * k});
  for (int i = 1; i <= 1000; ++i) {
    // X takes 8000 bytes from 360, so Y starts at 8360 and ends at 16360, the slot size.
    Put(b, o + 360 + 8 * (i - 1), k * 10000.0 + i);
    Put(b, o + 8360 + 8 * (i - 1), -k - i / 8.0);
  }
}
// Offset 312 is No_Curve, where -1 marks a free slot. The other bytes of the slot stay zero.
void Put_Free_Slot(Bytes& b, int k) { Put(b, First_Slot + Slot_Bytes * (k - 1) + 312, int32_t{-1}); }

Bytes Expected_File(const std::string& Comment, const std::vector<int>& Used) {
  Bytes b(File_Bytes, 0);
  // Fourteen characters with CR LF make exactly 16 bytes; the literal's terminating zero is not
  // copied.
  std::memcpy(b.data(), "CDPFILEV1.00.1\r\n", 16);
  // The comment has the 512 bytes from 16 up to the first slot, so at most 511 characters leave a
  // zero after it.
  std::memcpy(b.data() + 16, Comment.data(), Comment.size());
  for (int k = 1; k <= 10; ++k) {
    if (std::find(Used.begin(), Used.end(), k) != Used.end()) Put_Slot(b, k);
    else Put_Free_Slot(b, k);
  }
  return b;
}

class CDP_File_Test : public ::testing::Test {
 protected:
  Engine_Test_Environment Env{{.Virtual_Time = false}};
  Temp_Dir Dir;
  std::string Memo;
  bool Wait_Hidden = false;

  void SetUp() override {
    // The slots are global, so they are cleared before and after each test to keep one test's
    // curves out of the next.
    Compare::Clear_CompPro();
    Q.Last_Used_Directory = Dir.Path();
    Q.Last_Used_FileName = "set";
    Q.Record_Format = 1;
    os::Set_Decimal_Separator('.');
    auto& W = Main_Window_Services();
    // These services connect Memo_Comments with Memo in both directions, and note when
    // Pnl_Wait_Info is hidden. Any other caption reads as empty.
    W.Get_Caption = [this](const std::string& c) { return c == "Memo_Comments" ? Memo : ""; };
    W.Set_Caption = [this](const std::string& c, const std::string& t) {
      if (c == "Memo_Comments") Memo = t;
    };
    W.Set_Visible = [this](const std::string& c, bool v) {
      if (c == "Pnl_Wait_Info" && !v) Wait_Hidden = true;
    };
  }
  void TearDown() override {
    Compare::Clear_CompPro();
    os::Use_Locale_Decimal_Separator();
  }

  static Bytes Slots_Bytes() {
    Bytes b(sizeof(Compare::TCompPro) * 10);
    // Takes the ten slots as raw memory, so that one comparison covers every field.
    std::memcpy(b.data(), CompPro.data(), b.size());
    return b;
  }
};

TEST_F(CDP_File_Test, Every_Field_At_Its_Offset_And_Back) {
  // The first, an inner and the last slot are used, with free ones between them, so a wrong slot
  // size or start shows up.
  for (int k : {1, 4, 10}) Fill_Slot(k);
  Memo = "two curves\r\nand a third";
  ASSERT_EQ(Compare::Record_CDP_File(), 0);
  EXPECT_TRUE(Wait_Hidden);
  EXPECT_TRUE(Env.Questions.empty());
  // Record_Format is 1 here, which writes no text export; the export test sets 3.
  EXPECT_FALSE(Dir.Exists("set_ASCI.ASC"));
  const Bytes File = Dir.Read_Bytes("set.cdp");
  ASSERT_EQ(File.size(), File_Bytes);
  const Bytes Expected = Expected_File("two curves\r\nand a third", {1, 4, 10});
  // Compared byte by byte so that a failure names the place: byte 16888 is reported as slot 2,
  // offset 0.
  for (size_t i = 0; i < File_Bytes; ++i)
    ASSERT_EQ(File[i], Expected[i]) << "byte " << i << " (slot " << (i < First_Slot ? 0 : 1 + (i - First_Slot) / Slot_Bytes)
                                    << ", offset " << (i < First_Slot ? i : (i - First_Slot) % Slot_Bytes) << ")";

  const Bytes Written = Slots_Bytes();
  Compare::Clear_CompPro();
  Fill_Slot(7);  // a slot that the file has free
  Memo.clear();
  ASSERT_EQ(Compare::Read_CDP_File(), 0);
  EXPECT_EQ(Slots_Bytes(), Written);
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(CompPro[k].No_Curve, k == 1 || k == 4 || k == 10 ? k : -1) << k;
  EXPECT_EQ(Short_String_To_String(CompPro[4].Legende), "legend 4");
  EXPECT_EQ(CompPro[10].Color_Curve, 0x010203 * 10);
  EXPECT_EQ(Memo, "two curves\r\nand a third");
  EXPECT_EQ(Disk::File_Type_Text, "CDPFILE");
  EXPECT_EQ(Disk::File_Version_Text, "1.00.1");
  EXPECT_EQ(Disk::File_Size_In_Bytes, static_cast<int64_t>(File_Bytes));
  EXPECT_FALSE(Disk::File_Time_And_Date.empty());
  EXPECT_EQ(0, std::memcmp(&Compare::CompPro_File, File.data(), File_Bytes));
}

// Texts: UTF-8 cut at a character boundary; an older program's 8-bit text is
// written as UTF-8; the comment keeps a zero byte after it.
TEST_F(CDP_File_Test, Texts_Are_Written_As_UTF8) {
  Compare::TCompPro& s = CompPro[2];
  s.No_Curve = 1;
  // The characters are set directly, without String_To_Short_String, so that the lone 8-bit byte
  // is in the slot when the file is written.
  s.Legende.Length = 4;
  std::memcpy(s.Legende.Chars, "caf\xE9", 4);  // Windows-1252
  // 127 letters and a two-byte character make 129 bytes, one more than the field holds after its
  // length byte. The whole character goes, which leaves a length of 127 and a zero in the last
  // byte.
  String_To_Short_String(std::string(127, 'd') + "\xC3\xA9", s.Directory);
  Memo = std::string(600, 'm');
  ASSERT_EQ(Compare::Record_CDP_File(), 0);
  const Bytes File = Dir.Read_Bytes("set.cdp");
  const size_t o = First_Slot + Slot_Bytes;
  // The four 8-bit characters take five bytes in UTF-8, and the length byte counts bytes.
  EXPECT_EQ(File[o + 258], 5);
  EXPECT_EQ(std::string(File.begin() + o + 259, File.begin() + o + 264), "caf\xC3\xA9");
  EXPECT_EQ(File[o], 127);
  EXPECT_EQ(File[o + 1 + 127], 0);
  // Of the 600 letters 511 are kept. The last is at byte 526 and the zero at 527, just before the
  // first slot.
  EXPECT_EQ(File[16 + 510], 'm');
  EXPECT_EQ(File[16 + 511], 0);
  Memo.clear();
  ASSERT_EQ(Compare::Read_CDP_File(), 0);
  EXPECT_EQ(Short_String_To_String(CompPro[2].Legende), "caf\xC3\xA9");
  EXPECT_EQ(Memo, std::string(511, 'm'));
}

TEST_F(CDP_File_Test, Text_Export_Of_Two_Curves) {
  for (int k : {3, 6}) {
    Compare::TCompPro& s = CompPro[k];
    s.No_Curve = 1;
    s.Nb_Points = 100;
    for (int i = 1; i <= 100; ++i) {
      s.X[i] = i * 0.5;
      s.Y[i] = k * 1000.0 + i / 3.0;
    }
  }
  CompPro[6].Y[100] = 12345678901.0;  // beyond ten digits: exponent form
  CompPro[8].No_Curve = 2;            // a used slot without points writes no line
  Q.Record_Format = 3;
  os::Set_Decimal_Separator(',');
  ASSERT_EQ(Compare::Record_CDP_File(), 0);
  const std::string Text = Dir.Read("set_ASCI.ASC");
  std::vector<std::vector<std::string>> Lines;
  size_t at = 0;
  while (at < Text.size()) {
    const size_t end = Text.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << "a line without CR LF";
    std::vector<std::string> Values;
    std::stringstream in(Text.substr(at, end - at));
    for (std::string v; std::getline(in, v, '\t');) Values.push_back(v);
    Lines.push_back(Values);
    at = end + 2;
  }
  ASSERT_EQ(Lines.size(), 4u);
  for (const auto& l : Lines) EXPECT_EQ(l.size(), 100u);
  EXPECT_EQ(Lines[0][0], "0,500");
  EXPECT_EQ(Lines[0][99], "50,000");
  EXPECT_EQ(Lines[1][0], "3000,333");
  EXPECT_EQ(Lines[3][0], "6000,333");
  EXPECT_NE(Lines[3][99].find('E'), std::string::npos) << Lines[3][99];
  // Checked apart from the value counts, because std::getline returns no extra empty value for a
  // tab at the end of a line.
  EXPECT_EQ(Text.find("\t\r\n"), std::string::npos);
}

TEST_F(CDP_File_Test, Short_Or_Missing_File_Leaves_The_Slots) {
  Fill_Slot(5);
  Memo = "kept";
  ASSERT_EQ(Compare::Record_CDP_File(), 0);
  Bytes File = Dir.Read_Bytes("set.cdp");
  File.resize(File_Bytes - 1);
  Dir.Write("set.cdp", File);
  // Changed after saving, so a read that took over any of the short file's slot 5 would bring the
  // old colour back and fail the comparison.
  CompPro[5].Color_Curve = 77;
  const Bytes Changed = Slots_Bytes();
  for (const char* Name : {"set", "absent"}) {
    SCOPED_TRACE(Name);
    Q.Last_Used_FileName = Name;
    // Cleared for each name, so the count of one below belongs to this read alone.
    Env.Questions.clear();
    EXPECT_EQ(Compare::Read_CDP_File(), -1);
    ASSERT_EQ(Env.Questions.size(), 1u);
    EXPECT_EQ(Env.Questions[0], (Asked_Question{"ERROR", "The comparison file can not be read",
                                                std::string(Name) + ".cdp", "", "Continue"}));
    EXPECT_EQ(Slots_Bytes(), Changed);
    EXPECT_EQ(Memo, "kept");
  }
}

// A slot whose counts or text lengths are out of range is loaded free; the
// others as they are.
TEST_F(CDP_File_Test, Damaged_Slots_Are_Loaded_Free) {
  // Offset is counted from the start of the slot. Byte tells the text lengths, which take one
  // byte, from the four-byte integers.
  struct Case {
    const char* Name;
    size_t Offset;
    int32_t Value;
    bool Byte;
  };
  const Case Cases[] = {
      {"1001 points", 324, 1001, false},     {"negative points", 324, -1, false},
      {"data type 101", 320, 101, false},    {"negative data type", 320, -1, false},
      {"curve number -2", 312, -2, false},   {"directory length 129", 0, 129, true},
      {"file name length 200", 129, 200, true}, {"legend length 33", 258, 33, true},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    Bytes b = Expected_File("", {1, 2});
    // The damage goes into slot 2. Slot 1 stays intact and must still load with its 10 points.
    const size_t o = First_Slot + Slot_Bytes + c.Offset;
    if (c.Byte) b[o] = static_cast<uint8_t>(c.Value);
    else Put(b, o, c.Value);
    Dir.Write("set.cdp", b);
    Compare::Clear_CompPro();
    ASSERT_EQ(Compare::Read_CDP_File(), 0);
    EXPECT_EQ(CompPro[1].No_Curve, 1);
    EXPECT_EQ(CompPro[1].Nb_Points, 10);
    const Compare::TCompPro Free = Compare::Free_Slot();
    EXPECT_EQ(0, std::memcmp(&CompPro[2], &Free, sizeof Free));
  }
  // Limits that are allowed.
  Bytes b = Expected_File("", {1});
  // The largest values that still load. The legend's 32 characters and its length byte fill
  // offsets 258 to 290, below the integers at 292.
  Put(b, First_Slot + 324, int32_t{1000});
  Put(b, First_Slot + 320, int32_t{100});
  b[First_Slot + 258] = 32;
  Dir.Write("set.cdp", b);
  ASSERT_EQ(Compare::Read_CDP_File(), 0);
  EXPECT_EQ(CompPro[1].Nb_Points, 1000);
  EXPECT_EQ(CompPro[1].Data_Type, 100);
  EXPECT_EQ(CompPro[1].Legende.Length, 32);
}

TEST_F(CDP_File_Test, Unwritable_File_Says_The_Data_Was_Not_Saved) {
  // This directory does not exist, so the file cannot be created, and the question has to carry
  // the system's error text.
  Q.Last_Used_Directory = Dir.File("missing/");
  EXPECT_EQ(Compare::Record_CDP_File(), -1);
  ASSERT_EQ(Env.Questions.size(), 1u);
  EXPECT_EQ(Env.Questions[0], (Asked_Question{"ERROR", "The data was not saved", "No such file or directory", "", "Continue"}));
  // The wait panel must be hidden after a failed save too.
  EXPECT_TRUE(Wait_Hidden);
}

}  // namespace
}  // namespace quor_test
