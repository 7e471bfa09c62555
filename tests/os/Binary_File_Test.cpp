/*
 * Exercises the os file layer on real files, with a fresh temporary directory per test. Positioned
 * reads and writes go through Binary_File, whole-file replacement through Write_File_Atomic, and
 * existence, deletion, directories and dates through free functions. Outcomes are mostly judged
 * from outside, by reading bytes back or listing entries through Temp_Dir. Failing calls run
 * inside Io_Error, which turns the exception into text that is then searched for the operation,
 * the path or the cause. Several tests pass a name in another case than the one on disk, because
 * lookups must still find the existing entry.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/os/Binary_File.h"
#include "support/os/Temp_Dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The message of the EIn_Out_Error that f raises ("" when it raises none).
std::string Io_Error(const std::function<void()>& f) {
  // Other exception types are not caught here, so they escape and fail the test.
  try {
    f();
  } catch (const EIn_Out_Error& e) {
    return e.what();
  }
  return "";
}

TEST(Binary_File, Writes_And_Reads_Bytes_Exactly_At_Positions) {
  quor_test::Temp_Dir dir;
  // NUL, CR LF and 0x1A are included because text-mode or C-string handling could change them or
  // stop at them.
  const Bytes data = {0x00, 0x0D, 0x0A, 0xFF, 0x1A, 0x80, 0x00, 0x42};
  os::Binary_File f;
  f.Rewrite(dir.File("run1.bdd"));
  f.Write(data.data(), static_cast<std::int64_t>(data.size()));
  EXPECT_EQ(f.Position(), 8);
  EXPECT_EQ(f.Size(), 8);
  EXPECT_TRUE(f.Eof());
  f.Seek(3);
  std::uint8_t two[2] = {};
  f.Read(two, 2);
  EXPECT_EQ(two[0], 0xFF);
  EXPECT_EQ(two[1], 0x1A);
  // Writing past the end extends the file; the gap reads as zeros.
  f.Seek(10);
  // The file holds 8 bytes, so a byte written at 10 leaves offsets 8 and 9 as the gap and makes
  // the size 11.
  f.Write("\x07", 1);
  f.Close();
  EXPECT_FALSE(f.Is_Open());
  Bytes expected = data;
  expected.insert(expected.end(), {0, 0, 7});
  EXPECT_EQ(dir.Read_Bytes("run1.bdd"), expected);

  // Read-write opening changes bytes in place and keeps the rest.
  f.Open_Read_Write(dir.File("run1.bdd"));
  f.Seek(1);
  f.Write("\x55", 1);
  f.Close();
  expected[1] = 0x55;
  EXPECT_EQ(dir.Read_Bytes("run1.bdd"), expected);
}

TEST(Binary_File, Every_Failure_Raises_With_The_File_And_The_Operation) {
  quor_test::Temp_Dir dir;
  dir.Write("short.bin", "abc");
  // Writing sub/x also creates the directory sub, which a case below tries to open as a file.
  dir.Write("sub/x", "");
  const std::string missing = dir.File("missing.bdd");
  const std::string short_file = dir.File("short.bin");
  struct Case {
    const char* what;
    std::function<void(os::Binary_File&)> act;
    std::string expected_text;  // part of the message
  };
  std::uint8_t buf[16];
  const Case cases[] = {
      {"open a missing file", [&](os::Binary_File& f) { f.Open_Read(missing); }, "Open for reading \"" + missing},
      {"open read-write a missing file", [&](os::Binary_File& f) { f.Open_Read_Write(missing); }, missing},
      {"open a directory", [&](os::Binary_File& f) { f.Open_Read(dir.File("sub")); }, "Is a directory"},
      {"create in a missing directory", [&](os::Binary_File& f) { f.Rewrite(dir.File("no/run.bdd")); }, "Create"},
      {"read past the end",
       [&](os::Binary_File& f) {
         f.Open_Read(short_file);
         // short.bin holds 3 bytes, so asking for 4 must fail, and the message reports the 3 that
         // were there.
         f.Read(buf, 4);
       },
       "end of file after 3 bytes"},
      {"write to a read-only opening",
       [&](os::Binary_File& f) {
         f.Open_Read(short_file);
         f.Write("x", 1);
       },
       "Write of 1 bytes \"" + short_file},
      {"seek before the start",
       [&](os::Binary_File& f) {
         f.Open_Read(short_file);
         f.Seek(-1);
       },
       "Seek to -1"},
      {"read a closed file", [&](os::Binary_File& f) { f.Read(buf, 1); }, "file not open"},
  };
  for (const auto& c : cases) {
    os::Binary_File f;
    // On a mismatch the action runs again on the same f to print its message, so a new case should
    // behave alike when repeated.
    EXPECT_NE(Io_Error([&] { c.act(f); }).find(c.expected_text), std::string::npos)
        << c.what << ": " << Io_Error([&] { c.act(f); });
  }
}

TEST(Binary_File, Read_Some_Is_Short_Only_At_The_End) {
  quor_test::Temp_Dir dir;
  dir.Write("five.bin", "abcde");
  os::Binary_File f;
  f.Open_Read(dir.File("five.bin"));
  char text[8] = {};
  EXPECT_EQ(f.Read_Some(text, 3), 3);
  // With 3 of 5 bytes consumed, a request for 8 returns the remaining 2 without raising; they
  // overwrite the start of text. The next call returns 0, which is how a caller sees the end.
  EXPECT_EQ(f.Read_Some(text, 8), 2);
  EXPECT_EQ(std::string(text, 2), "de");
  EXPECT_EQ(f.Read_Some(text, 8), 0);
  EXPECT_EQ(f.Position(), 5);
  EXPECT_NE(Io_Error([&] { f.Read_Some(text, -1); }).find("Read of -1 bytes"), std::string::npos);
}

TEST(Binary_File, Opens_An_Existing_Name_Without_Regard_To_Case) {
  quor_test::Temp_Dir dir;
  dir.Write("DEMO_DATA/Demo1.BDD", "demo");
  os::Binary_File f;
  f.Open_Read(dir.File("demo_data/demo1.bdd"));
  EXPECT_EQ(f.Path(), dir.File("DEMO_DATA/Demo1.BDD"));
  char text[4];
  f.Read(text, 4);
  EXPECT_EQ(std::string(text, 4), "demo");
  // Rewriting an existing name replaces that file rather than adding a second.
  f.Rewrite(dir.File("demo_data/DEMO1.bdd"));
  f.Close();
  EXPECT_EQ(dir.Read("DEMO_DATA/Demo1.BDD"), "");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"DEMO_DATA"});
}

TEST(Write_File_Atomic, Replaces_The_Whole_File_And_Leaves_No_Temporary) {
  quor_test::Temp_Dir dir;
  dir.Write("REROZUD_6073.BIN", "old contents, longer");
  // The explicit length 9 (3 + 1 + 5) keeps the embedded NUL and what follows it; without it the
  // string would end at "new".
  const std::string data("new\0bytes", 9);
  os::Write_File_Atomic(dir.File("rerozud_6073.bin"), data.data(), static_cast<std::int64_t>(data.size()));
  EXPECT_EQ(dir.Read("REROZUD_6073.BIN"), data);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"REROZUD_6073.BIN"});

  os::Write_File_Atomic(dir.File("ZUZMD_Probes.bin"), "p", 1);
  EXPECT_EQ(dir.Read("ZUZMD_Probes.bin"), "p");
  struct stat st;
  ASSERT_EQ(stat(dir.File("ZUZMD_Probes.bin").c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IRUSR, 0u);  // an ordinary file, not the temporary's private mode
  EXPECT_NE(st.st_mode & S_IRGRP, 0u);
}

TEST(Write_File_Atomic, A_Failure_Raises_And_Leaves_The_Directory_As_It_Was) {
  quor_test::Temp_Dir dir;
  dir.Write("target/keep", "k");  // the target name is a directory: the rename fails
  EXPECT_NE(Io_Error([&] { os::Write_File_Atomic(dir.File("target"), "x", 1); }).find(dir.File("target")),
            std::string::npos);
  // The listing shows that the temporary is removed when the rename fails.
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"target"});
  EXPECT_EQ(dir.Read("target/keep"), "k");
  EXPECT_NE(Io_Error([&] { os::Write_File_Atomic(dir.File("no/file.bin"), "x", 1); }), "");
}

TEST(File_Routines, Existence_Deletion_Directories_And_Dates) {
  quor_test::Temp_Dir dir;
  dir.Write("Error_Log.txt", "x");
  EXPECT_TRUE(os::File_Exists(dir.File("error_log.TXT")));
  EXPECT_FALSE(os::File_Exists(dir.Path()));  // a directory is not a file
  EXPECT_FALSE(os::File_Exists(dir.File("none.txt")));

  EXPECT_TRUE(os::Directory_Exists(dir.Path()));
  EXPECT_FALSE(os::Directory_Exists(dir.File("Error_Log.txt")));
  EXPECT_TRUE(os::Create_Directory(dir.File("a/b/c")));
  EXPECT_TRUE(os::Directory_Exists(dir.File("A/B/C")));
  // A parent that is a regular file gives false, not an exception.
  EXPECT_FALSE(os::Create_Directory(dir.File("Error_Log.txt/sub")));

  // The fields are access time, then modification time. They differ so that the check below proves
  // File_Date returns the second.
  const utimbuf times{1700000000, 1700000123};
  ASSERT_EQ(utime(dir.File("Error_Log.txt").c_str(), &times), 0);
  EXPECT_EQ(os::File_Date(dir.File("Error_Log.txt")), 1700000123);
  EXPECT_EQ(os::File_Date(dir.File("none.txt")), -1);

  EXPECT_TRUE(os::Delete_File(dir.File("ERROR_LOG.txt")));
  EXPECT_FALSE(os::File_Exists(dir.File("Error_Log.txt")));
  EXPECT_FALSE(os::Delete_File(dir.File("Error_Log.txt")));
}

}  // namespace
