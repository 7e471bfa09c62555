/*
 * Checks how paths are split, completed and resolved, and where the home and program directories
 * come from. Both slashes and backslashes count as separators on input. The tests that change HOME
 * or the program directory put them back at the end, since both are shared by the whole process.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/os/Paths.h"
#include "support/os/Temp_Dir.h"

namespace {

// The cut comes after the last separator of either kind, and the directory keeps it, so directory
// and name joined give the path again.
TEST(Paths, Splitting_Accepts_Both_Separators) {
  struct Case {
    const char* path;
    const char* dir;
    const char* name;
  };
  const Case cases[] = {
      {"/data/run1.bdd", "/data/", "run1.bdd"},
      {"C:\\data\\run1.bdd", "C:\\data\\", "run1.bdd"},
      {"/data\\sub/run1.bdd", "/data\\sub/", "run1.bdd"},
      {"run1.bdd", "", "run1.bdd"},
      {"/data/", "/data/", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(os::Extract_File_Dir(c.path), c.dir) << c.path;
    EXPECT_EQ(os::Extract_File_Name(c.path), c.name) << c.path;
  }
  EXPECT_EQ(os::To_Slashes("C:\\data\\run1"), "C:/data/run1");
}

// A closing backslash is replaced, not followed, by a slash; inner backslashes stay, and an empty
// path stays empty rather than becoming the root.
TEST(Paths, Trailing_Separator_Is_A_Slash) {
  const std::pair<const char*, const char*> cases[] = {
      {"/data", "/data/"}, {"/data/", "/data/"}, {"C:\\data\\", "C:\\data/"}, {"", ""}};
  for (const auto& [dir, expected] : cases) EXPECT_EQ(os::Include_Trailing_Separator(dir), expected) << dir;
}

TEST(Paths, Drive_Roots_And_Empty_Directories_Become_The_Home_Directory) {
  const std::string home = os::Home_Dir();
  for (const char* dir : {"", "C:\\", "c:\\", "c:", "D:/", "\\"}) EXPECT_EQ(os::Directory_Or_Home(dir), home) << dir;
  // "/" is kept as a real directory, and "ab:\" is kept because two letters before the colon don't
  // make a drive.
  for (const char* dir : {"/data", "/", "C:\\data", "ab:\\"}) EXPECT_EQ(os::Directory_Or_Home(dir), dir) << dir;
}

TEST(Paths, Home_Dir_From_The_Environment_Else_The_Password_Database) {
  const char* saved = std::getenv("HOME");
  // Copied before setenv, which may invalidate the pointer that getenv returned.
  const std::string saved_home = saved != nullptr ? saved : "";
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(os::Home_Dir(), "/home/someone/");
  unsetenv("HOME");
  const std::string fallback = os::Home_Dir();
  EXPECT_FALSE(fallback.empty());
  EXPECT_EQ(fallback.back(), '/');
  if (saved != nullptr) setenv("HOME", saved_home.c_str(), 1);
}

TEST(Paths, Program_Dir_Is_The_Executable_Directory_Unless_Set) {
  char exe[4096] = {};
  // readlink adds no terminator; the zeroed buffer, with its last byte held back, supplies it.
  ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
  const std::string exe_path = exe;
  const std::string real_dir = exe_path.substr(0, exe_path.rfind('/') + 1);
  EXPECT_EQ(os::Program_Dir(), real_dir);
  {
    // The other program directory lasts as long as this object; the check after the block expects
    // the executable's directory again.
    quor_test::Temp_Program_Dir dir;
    EXPECT_EQ(os::Program_Dir(), dir.Path());
  }
  EXPECT_EQ(os::Program_Dir(), real_dir);
  os::Set_Program_Dir("/opt/quor");
  EXPECT_EQ(os::Program_Dir(), "/opt/quor/");
  // An empty name drops the setting instead of making the directory empty.
  os::Set_Program_Dir("");
  EXPECT_EQ(os::Program_Dir(), real_dir);
}

TEST(Paths, Existing_Names_Are_Found_Without_Regard_To_Case) {
  quor_test::Temp_Dir dir;
  dir.Write("Data/Run1.BDD", "x");
  dir.Write("Data/exact.bdd", "x");
  dir.Write("Data/EXACT.BDD", "x");
  const std::string p = dir.Path();
  struct Case {
    std::string asked;
    std::string found;
  };
  // For "Exact.Bdd" both files differ only by case, and "EXACT.BDD" wins because capitals come
  // before small letters in byte order. The two names can coexist only on a case-sensitive file
  // system.
  const Case cases[] = {
      {p + "Data/Run1.BDD", p + "Data/Run1.BDD"},  // exact
      {p + "data/run1.bdd", p + "Data/Run1.BDD"},  // directory and file differ by case
      {p + "Data/exact.bdd", p + "Data/exact.bdd"},  // an exact match wins over another case
      {p + "Data/Exact.Bdd", p + "Data/EXACT.BDD"},  // first of several in byte order
      {p + "DATA/new.bdd", p + "Data/new.bdd"},    // the directory is found, the new name kept
      {p + "Other/run1.bdd", p + "Other/run1.bdd"},  // nothing matches: unchanged
  };
  for (const auto& c : cases) EXPECT_EQ(os::Resolve_Case_Insensitive(c.asked), c.found) << c.asked;
}

}  // namespace
