// Ultrasonic-field files: the writer against files built here from the
// documented layout, round trips, the older layout's conversion and order,
// and damaged files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "datafiles/Disk_Read.h"
#include "datafiles/Disk_UFD.h"
#include "engine/Main_Window_Services.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "platform/os/Memory.h"
#include "support/engine/Engine_Test_Environment.h"
#include "support/os/Temp_Dir.h"

namespace quor_test {
namespace {

using Bytes = std::vector<uint8_t>;
using Ints = std::vector<int32_t>;

// Builds ultrasonic-field files byte by byte and checks what Disk writes and reads against them.
// Slices travel between a file and the memory at Q.Ptr_Usf_Base, where the list ends with -1: Load
// fills that memory before a write, and List walks it after a read. Current files start with
// UFDQUOR and hold slices as they lie in memory; UFD_RYN files hold length-prefixed records that
// the reader converts and sorts. The fixture catches captions and questions, so the comment, the
// wait panel and error messages can be checked as well.
void Add32(Bytes& b, int32_t v) {
  // Lowest byte first. The shift works on the unsigned value, so negative numbers keep their bit
  // pattern: -1 becomes four 0xFF bytes.
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}
// Adds the bytes alone, with neither a length nor a terminator; callers write the length
// themselves.
void Add(Bytes& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }
void Add(Bytes& b, const Ints& v) {
  for (int32_t x : v) Add32(b, x);
}

// A current slice: 16 header values (value 0 = Key, value 1 = n, the others
// Key + i), then n couples (Key * 100 + k, -k).
Ints Slice(int32_t Key, int32_t n) {
  // Slice(5, 2) gives 5, 2, 7, 8 and so on up to 20, then 501, -1, 502, -2: 16 + 2n values. Key
  // must not be -1, which would read as the end mark.
  Ints s;
  for (int i = 0; i < 16; ++i) s.push_back(i == 0 ? Key : i == 1 ? n : Key + i);
  for (int k = 1; k <= n; ++k) {
    s.push_back(Key * 100 + k);
    s.push_back(-k);
  }
  return s;
}

// An older slice record: length, then o[0..15 + 2n]: o[0] Key, o[1] n,
// o[i] = 1000 + i for the other header values, couple k at o[14 + 2k] and
// o[15 + 2k] from the given lists.
Bytes Older_Record(int32_t Key, const Ints& First, const Ints& Second, int32_t Stated_n = -1) {
  // Stated_n puts a count in the header that differs from the couples really present; a negative
  // value means the true count. Second needs at least as many entries as First.
  Ints o;
  for (int i = 0; i < 16; ++i) o.push_back(i == 0 ? Key : i == 1 ? (Stated_n >= 0 ? Stated_n : int32_t(First.size())) : 1000 + i);
  for (size_t k = 0; k < First.size(); ++k) {
    o.push_back(First[k]);
    o.push_back(Second[k]);
  }
  Bytes b;
  // The length counts its own four bytes: two couples make 20 values, so 84.
  Add32(b, static_cast<int32_t>(4 + 4 * o.size()));
  Add(b, o);
  return b;
}

// Identifier, comment length, comment, then the parameter block filled with one repeated value.
// The slices are appended by the caller.
Bytes Header(const std::string& Id, const Bytes& Comment, int32_t Para_Bytes, int32_t Fill = 0) {
  Bytes b;
  Add(b, Id);
  Add32(b, static_cast<int32_t>(Comment.size()));
  b.insert(b.end(), Comment.begin(), Comment.end());
  for (int i = 0; i < Para_Bytes / 4; ++i) Add32(b, Fill);
  return b;
}

class UFD_File_Test : public ::testing::Test {
 protected:
  Engine_Test_Environment Env{{.Virtual_Time = false}};
  Temp_Dir Dir;
  std::string Memo, GetFile_Comments;
  bool Wait_Hidden = false;

  void SetUp() override {
    Parameter::Read_Default_Parameters_Fct();
    Parameter::Write_Para_Fct(Q.Channels_Para_Fct, 1);
    Q.Last_Used_Directory = Dir.Path();
    Q.Last_Used_FileName = "field";
    auto& W = Main_Window_Services();
    W.Get_Caption = [this](const std::string& c) { return c == "Memo_Comments" ? Memo : ""; };
    // Keeps only the two captions the tests look at: the memo and the comment shown when choosing
    // a file.
    W.Set_Caption = [this](const std::string& c, const std::string& t) {
      if (c == "Memo_Comments") Memo = t;
      if (c == "Pnl_GetFile_Comments") GetFile_Comments = t;
    };
    W.Set_Visible = [this](const std::string& c, bool v) {
      // Only hiding the panel is noted, so the flag shows that the wait notice was taken down at
      // the end.
      if (c == "Pnl_Wait_Info" && !v) Wait_Hidden = true;
    };
  }
  void TearDown() override {
    Disk::Release_Usf_Memory();
    // Undoes the limit set by the memory tests, which would otherwise hit the tests that follow.
    os::Set_Memory_Limit_For_Tests(-1);
  }

  // The slice memory holding these slices and the end mark.
  static void Load(const std::vector<Ints>& Slices) {
    ASSERT_EQ(Disk::Reserve_Usf_Memory(), 0);
    int32_t* p = Q.Ptr_Usf_Base;
    for (const Ints& s : Slices) {
      std::memcpy(p, s.data(), 4 * s.size());
      p += s.size();
    }
    *p = -1;
  }
  // The memory's list up to and including the end mark (at most the memory).
  static Ints List() {
    Ints v;
    const int32_t* p = Q.Ptr_Usf_Base;
    if (p == nullptr) {
      // An ASSERT cannot be used in a function that returns a value, so the failure is added by
      // hand and an empty list returned.
      ADD_FAILURE() << "no slice memory";
      return v;
    }
    const int64_t Max = Disk::Usf_Memory_Bytes / 4;
    int64_t i = 0;
    while (i < Max && p[i] != -1) {
      // Each slice tells where the next one starts: with 2 couples it takes 20 values. The sum is
      // done in 64 bits so that a large count cannot overflow it.
      const int64_t n = 16 + 2 * int64_t{p[i + 1]};
      v.insert(v.end(), p + i, p + i + n);
      i += n;
    }
    EXPECT_LT(i, Max) << "no end mark inside the memory";
    // The end mark is kept, so the result compares directly with Joined.
    if (i < Max) v.push_back(p[i]);
    return v;
  }
  static Ints Joined(const std::vector<Ints>& Slices) {
    Ints v;
    for (const Ints& s : Slices) v.insert(v.end(), s.begin(), s.end());
    v.push_back(-1);
    return v;
  }
  // Channel 1's parameters are the first 256 values, 1024 bytes in a file.
  static Ints Channel1() { return Ints(Q.Channels_Para_Fct.data(), Q.Channels_Para_Fct.data() + 256); }
};

TEST_F(UFD_File_Test, Writes_The_Documented_Layout_And_Reads_It_Back) {
  // The numbers are out of order and one slice has no couples: the current layout must keep both
  // as they are.
  const std::vector<Ints> Slices = {Slice(20, 3), Slice(5, 0), Slice(40, 1)};
  Load(Slices);
  Memo = "Probe 4 MHz \xC3\xA9tang";  // UTF-8
  Q.Nb_Gates = 77;
  Disk::Record_UFD_File();
  EXPECT_TRUE(Wait_Hidden);
  EXPECT_TRUE(Env.Questions.empty());
  // Taken after the write, because the 77 gates were set after SetUp filled this vector and have
  // to reach it before it goes into the file.
  const Ints Para = Channel1();

  Bytes Expected;
  Add(Expected, "UFDQUORV6.07.3\r\n");
  // The length is in bytes, not characters: this memo has 17 characters but 18 bytes.
  Add32(Expected, static_cast<int32_t>(Memo.size()));
  Add(Expected, Memo);
  Add(Expected, Para);
  // The -1 that ends the list in memory is not part of the file, which stops after the last slice.
  for (const Ints& s : Slices) Add(Expected, s);
  EXPECT_EQ(Dir.Read_Bytes("field.UFD"), Expected);

  // Everything the read fills, changed first.
  Load({Slice(99, 2)});
  Q.Channels_Para_Fct[0] += 1;
  Q.Nb_Gates = 10;
  Memo = "untouched";
  ASSERT_EQ(Disk::Read_UFD_File(), 0);
  EXPECT_EQ(List(), Joined(Slices));
  EXPECT_EQ(Channel1(), Para);
  EXPECT_EQ(Q.Nb_Gates, 77);
  EXPECT_EQ(GetFile_Comments, "Probe 4 MHz \xC3\xA9tang");
  // Reading a current file fills only the file-choice caption; the older layout also replaces the
  // memo, as tested further down.
  EXPECT_EQ(Memo, "untouched");
  EXPECT_EQ(Disk::File_Type_Text, "UFDQUOR");
  EXPECT_EQ(Disk::File_Version_Text, "6.07.3");
  // The version's digits without the points: 6.07.3 becomes 6073.
  EXPECT_EQ(Disk::Val_Version, 6073);
  EXPECT_EQ(Disk::File_Size_In_Bytes, static_cast<int64_t>(Expected.size()));
  EXPECT_FALSE(Disk::File_Time_And_Date.empty());
}

TEST_F(UFD_File_Test, Empty_Comment_Puts_The_Vector_At_Offset_20) {
  Load({});
  Memo.clear();
  Disk::Record_UFD_File();
  const Bytes b = Dir.Read_Bytes("field.UFD");
  // 16 bytes of identifier and 4 of length, followed by 256 parameters of 4 bytes.
  ASSERT_EQ(b.size(), 20u + 1024u);
  EXPECT_EQ(Bytes(b.begin() + 16, b.begin() + 20), Bytes(4, 0));
  EXPECT_EQ(0, std::memcmp(b.data() + 20, Q.Channels_Para_Fct.data(), 1024));
  GetFile_Comments = "old";
  ASSERT_EQ(Disk::Read_UFD_File(), 0);
  // An empty comment must still clear the text left from an earlier file.
  EXPECT_EQ(GetFile_Comments, "");
  EXPECT_EQ(List(), Ints{-1});
}

TEST_F(UFD_File_Test, Long_Comment_Is_Cut_At_A_Character_Boundary) {
  Load({});
  // The limit is 512 bytes. Keeping 512 would split the last character, so 511 remain.
  Memo = std::string(511, 'a') + "\xC3\xA9";  // the two-byte character would end at byte 513
  Disk::Record_UFD_File();
  const Bytes b = Dir.Read_Bytes("field.UFD");
  // Two bytes of the length are enough here, since the comment cannot exceed 512.
  EXPECT_EQ(b[16] | (b[17] << 8), 511);
  ASSERT_EQ(b.size(), 20u + 511u + 1024u);
}

// Files before 5.00.0 get the newest model's settings; later ones keep theirs.
TEST_F(UFD_File_Test, Older_Release_Gets_The_Newest_Model_Defaults) {
  struct Case {
    const char* Version;
    bool Defaults;
  };
  for (const Case c : {Case{"4.03.4", true}, Case{"5.00.0", false}}) {
    SCOPED_TRACE(c.Version);
    Parameter::Read_Default_Parameters_Fct();
    // Values that differ from the expected defaults, so that a replacement shows. They must be set
    // before Write_Para_Fct copies them into the vector that goes into the file.
    Q.Div_Freq_Demod = 50;
    Q.Div_Freq_AD = 17;
    Q.RynE_Mod_Fct1 = 0x11;
    Q.RynE_Tgc_values = 0x22;
    Q.Interog_Periode_ms = 40;
    Parameter::Write_Para_Fct(Q.Channels_Para_Fct, 1);
    Bytes f;
    Add(f, std::string("UFDQUORV") + c.Version + "\r\n");
    Add32(f, 0);
    Add(f, Channel1());
    Add(f, Slice(7, 2));
    Dir.Write("field.ufd", f);
    Q.Nb_Pro_DMA = 5;

    ASSERT_EQ(Disk::Read_UFD_File(), 0);
    EXPECT_EQ(Q.Div_Freq_Demod, c.Defaults ? 100 : 50);
    EXPECT_EQ(Q.Div_Freq_AD, c.Defaults ? 34 : 17);
    EXPECT_EQ(Q.RynE_Mod_Fct1, c.Defaults ? 0x10A8B508 : 0x11);
    EXPECT_EQ(Q.RynE_Tgc_values, c.Defaults ? 0x0101FFFF : 0x22);
    EXPECT_EQ(Q.Interog_Periode_ms, c.Defaults ? 20 : 40);
    if (c.Defaults) {
      EXPECT_EQ(Q.Nb_Pro_DMA, 1);
    }
    // Value 119 of the vector holds Div_Freq_Demod. The defaults have to arrive in the channel's
    // stored parameters too, not just in the globals.
    EXPECT_EQ(Q.Channels_Para_Fct[119], c.Defaults ? 100 : 50);
    EXPECT_EQ(List(), Joined({Slice(7, 2)}));
  }
}

TEST_F(UFD_File_Test, Older_Layout_Is_Converted_And_Sorted) {
  // The single byte 0xE9 has to come out as the two UTF-8 bytes C3 A9.
  Bytes f = Header("UFD_RYNV4.00.1\r\n", {'o', 'l', 'd', 0xE9}, 1024);  // Windows-1252 text
  const Bytes R30 = Older_Record(30, {100, 200, 300}, {2048, 4096, 1});
  const Bytes R10a = Older_Record(10, {0, 1000}, {3, 5});
  const Bytes R20 = Older_Record(20, {-50, 50, 150, 250, 350}, {0, 0, 0, 0, 0});
  const Bytes R10b = Older_Record(10, {7}, {9});  // one couple
  // File order is 30, 10, 20, 10, so the result shows both the sorting and the treatment of equal
  // numbers.
  for (const Bytes* r : {&R30, &R10a, &R20, &R10b}) f.insert(f.end(), r->begin(), r->end());
  Dir.Write("field.ufd", f);

  ASSERT_EQ(Disk::Read_UFD_File(), 0);
  EXPECT_EQ(GetFile_Comments, "old\xC3\xA9");
  EXPECT_EQ(Memo, "old\xC3\xA9");
  // Header: o[0], n, width / 10, step, o[2], o[3], o[6], o[7], o[8], o[5],
  // 2000, 40, 2048, 0, 0, 0; second values x 1,000,000 / 2,048,000, halves to even.
  auto Converted = [](int32_t Key, int32_t n, int32_t Width, int32_t Step, const Ints& Couples) {
    Ints s = {Key, n, Width, Step, 1002, 1003, 1006, 1007, 1008, 1005, 2000, 40, 2048, 0, 0, 0};
    s.insert(s.end(), Couples.begin(), Couples.end());
    return s;
  };
  const Ints Expected = Joined({
      Converted(10, 1, 0, 0, {7, 4}),                                      // later of the two 10s first
      Converted(10, 2, 100, 1000, {0, 1, 1000, 2}),                        // 1.46 -> 1, 2.44 -> 2
      Converted(20, 5, 40, 100, {-50, 0, 50, 0, 150, 0, 250, 0, 350, 0}),  //
      Converted(30, 3, 20, 100, {100, 1000, 200, 2000, 300, 0}),           // 0.49 -> 0
  });
  EXPECT_EQ(List(), Expected);
  // Follows file order, not sorted order: the last slice of the sorted list would have left 20 and
  // 100.
  EXPECT_EQ(Q.Usf_Width, 0);  // the last record converted (one couple)
  EXPECT_EQ(Q.Usf_Step, 0);
}

TEST_F(UFD_File_Test, Older_Layout_Before_4001_Has_A_Short_Parameter_Block) {
  // Here the records start after 512 parameter bytes, at offset 532. The -1 fill makes a wrong
  // start visible, because parameters taken for a record would not give the expected slice.
  Bytes f = Header("UFD_RYNV3.02.1\r\n", {}, 512, -1);
  const Bytes R = Older_Record(5, {1, 2}, {0, 0});
  f.insert(f.end(), R.begin(), R.end());
  Dir.Write("field.ufd", f);
  ASSERT_EQ(Disk::Read_UFD_File(), 0);
  const Ints l = List();
  ASSERT_EQ(l.size(), 16u + 4u + 1u);
  EXPECT_EQ(l[0], 5);
  EXPECT_EQ(l[1], 2);
}

TEST_F(UFD_File_Test, Couple_Count_Beyond_The_Record_Takes_The_Couples_It_Holds) {
  Bytes f = Header("UFD_RYNV4.00.1\r\n", {}, 1024);
  // The first record claims a million couples but its length covers two, and the second claims
  // three but holds none. The length decides, both for the couples taken and for where the next
  // record begins.
  for (const Bytes& r : {Older_Record(5, {10, 30}, {0, 0}, 1000000), Older_Record(6, {}, {}, 3)})
    f.insert(f.end(), r.begin(), r.end());
  Dir.Write("field.ufd", f);
  ASSERT_EQ(Disk::Read_UFD_File(), 0);
  const Ints l = List();
  // 16 + 4 values for the first slice, 16 for the second, and the end mark; the second slice
  // therefore starts at index 20.
  ASSERT_EQ(l.size(), 20u + 16u + 1u);
  EXPECT_EQ(l[1], 2);
  EXPECT_EQ(l[2], 2);   // width 20 / 10
  EXPECT_EQ(l[3], 20);  // step
  EXPECT_EQ(l[20], 6);
  EXPECT_EQ(l[21], 0);
}

TEST_F(UFD_File_Test, Unknown_Type_Gives_An_Empty_List) {
  // Leaves an older list in memory, which the read must empty although it returns 0.
  Load({Slice(3, 1)});
  Bytes f = Header("SOMETHINGV6.07.3", {}, 1024);
  Add(f, Slice(1, 1));
  Dir.Write("field.ufd", f);
  EXPECT_EQ(Disk::Read_UFD_File(), 0);
  EXPECT_EQ(List(), Ints{-1});
}

// Damaged or cut files: the result, the comment and the slices kept.
TEST_F(UFD_File_Test, Damaged_Files) {
  const Bytes Good = [] {
    Bytes b = Header("UFDQUORV6.07.3\r\n", {'a', 'b'}, 1024);
    Add(b, Slice(1, 2));
    Add(b, Slice(2, 3));
    return b;
  }();
  // Offset of the first slice: identifier, comment length, the two comment bytes and the
  // parameters.
  const size_t Slices_At = 16 + 4 + 2 + 1024;
  Bytes Huge_Comment = Good;
  // Highest byte of the comment length, which becomes 0x7F000002, far beyond the file.
  Huge_Comment[19] = 0x7F;
  Bytes Long_Comment = Header("UFDQUORV6.07.3\r\n", Bytes(600, 'c'), 1024);
  // This slice lies behind all 600 comment bytes. Finding it shows that the reader skips the
  // stated length and not just the 512 bytes it keeps.
  Add(Long_Comment, Slice(4, 1));
  Bytes Negative = Good;
  Negative[Slices_At + 7] = 0x80;  // the first slice's n below zero
  Bytes Numbered_End = Good;
  // The first slice takes 16 + 2 x 2 values, so this overwrites the second slice's number. A -1
  // there reads as the end mark, and the list stops after the first slice.
  std::memset(Numbered_End.data() + Slices_At + 4 * (16 + 2 * 2), 0xFF, 4);  // second slice numbered -1
  struct Case {
    const char* Name;
    Bytes File;
    int32_t Result;
    std::string Comment;  // "?" when none is read
    Ints List;
  };
  // Damage before the slices gives -2 and leaves the comment caption alone, even when the comment
  // itself was complete. Damage among the slices still returns 0 and keeps the whole slices ahead
  // of it; a slice that is cut is dropped entirely.
  const Case Cases[] = {
      {"shorter than the identifier", Bytes(Good.begin(), Good.begin() + 10), -2, "?", {-1}},
      {"cut inside the parameters", Bytes(Good.begin(), Good.begin() + 500), -2, "?", {-1}},
      {"comment longer than the file", Huge_Comment, -2, "?", {-1}},
      {"comment longer than 512 bytes", Long_Comment, 0, std::string(512, 'c'), Joined({Slice(4, 1)})},
      {"cut inside the second slice's couples", Bytes(Good.begin(), Good.end() - 4), 0, "ab", Joined({Slice(1, 2)})},
      {"cut inside the second slice's header", Bytes(Good.begin(), Good.end() - 8 * 3 - 10), 0, "ab",
       Joined({Slice(1, 2)})},
      {"negative couple count", Negative, 0, "ab", {-1}},
      {"slice numbered -1", Numbered_End, 0, "ab", Joined({Slice(1, 2)})},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    // A slice that is in none of the files, so a list left over from before the read cannot pass
    // for a result.
    Load({Slice(9, 1)});
    GetFile_Comments = "?";
    Dir.Write("field.ufd", c.File);
    EXPECT_EQ(Disk::Read_UFD_File(), c.Result);
    EXPECT_EQ(GetFile_Comments, c.Comment);
    EXPECT_EQ(List(), c.List);
  }
}

TEST_F(UFD_File_Test, Missing_File_Gives_Minus_2) {
  EXPECT_EQ(Disk::Read_UFD_File(), -2);
  // Nothing was loaded here: the read itself reserves the memory and leaves an empty list, even
  // without a file.
  EXPECT_EQ(List(), Ints{-1});
}

// Slices of 80,064 bytes: twelve fit in the 1,000,000-byte memory with the
// end mark, the thirteenth does not, in either layout.
TEST_F(UFD_File_Test, Oversized_List_Stops_Inside_The_Memory) {
  const int32_t n = 10000;
  Bytes Current = Header("UFDQUORV6.07.3\r\n", {}, 1024);
  Bytes Older = Header("UFD_RYNV4.00.1\r\n", {}, 1024);
  const Ints First(n, 1), Second(n, 0);
  // The numbers rise with k, so sorting the older layout leaves the order unchanged and both files
  // must end in the same list.
  for (int k = 1; k <= 13; ++k) {
    Add(Current, Slice(k, n));
    const Bytes r = Older_Record(k, First, Second);
    Older.insert(Older.end(), r.begin(), r.end());
  }
  for (const Bytes* f : {&Current, &Older}) {
    Dir.Write("field.ufd", *f);
    ASSERT_EQ(Disk::Read_UFD_File(), 0);
    const Ints l = List();
    EXPECT_EQ(l.size(), 12u * (16u + 2u * n) + 1u);
    // Index of the twelfth slice's number: 12 x 20,016 - 20,016 = 220,176.
    EXPECT_EQ(l[12 * (16 + 2 * n) - (16 + 2 * n)], 12);  // the last slice kept
  }
}

TEST_F(UFD_File_Test, Memory_That_Cannot_Be_Had) {
  // Far below the 1,000,000 bytes of the slice memory, so the reservation fails. That gives -1 and
  // one message, unlike the -2 for a missing or cut file.
  os::Set_Memory_Limit_For_Tests(1000);
  Dir.Write("field.ufd", Header("UFDQUORV6.07.3\r\n", {}, 1024));
  EXPECT_EQ(Disk::Read_UFD_File(), -1);
  ASSERT_EQ(Env.Questions.size(), 1u);
  EXPECT_EQ(Env.Questions[0], (Asked_Question{"ERROR", "Memory allocation error", "", "", "Continue"}));
  EXPECT_EQ(Q.Ptr_Usf_Base, nullptr);
}

TEST_F(UFD_File_Test, Older_Layout_Without_Room_For_The_Work_Area) {
  // The slice memory fits, the work area beside it does not.
  os::Set_Memory_Limit_For_Tests(Disk::Usf_Memory_Bytes * 3 / 2);
  Dir.Write("field.ufd", Header("UFD_RYNV4.00.1\r\n", {}, 1024));
  EXPECT_EQ(Disk::Read_UFD_File(), -1);
  ASSERT_EQ(Env.Questions.size(), 1u);
  EXPECT_EQ(Env.Questions[0].Line1, "Memory allocation error");
  // The slice memory was obtained before the failure, so it must hold a valid empty list.
  EXPECT_EQ(List(), Ints{-1});
}

TEST_F(UFD_File_Test, Unwritable_File_Says_The_Data_Was_Not_Saved) {
  Load({Slice(1, 1)});
  Q.Last_Used_Directory = Dir.File("missing/");
  Disk::Record_UFD_File();
  ASSERT_EQ(Env.Questions.size(), 1u);
  // The second line is the system's own text for the failed open.
  EXPECT_EQ(Env.Questions[0], (Asked_Question{"ERROR", "The data was not saved", "No such file or directory", "", "Continue"}));
  // The wait panel has to disappear on the failure path as well.
  EXPECT_TRUE(Wait_Hidden);
}

}  // namespace
}  // namespace quor_test
