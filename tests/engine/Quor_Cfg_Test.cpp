// The configuration file's bytes: the default file against the documented
// layout, written here one field at a time, and the short-string fields.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Parameter.h"
#include "engine/Quor_Cfg.h"
#include "engine/Quor_Data.h"
#include "engine/Ryn_Init.h"
#include "platform/os/Paths.h"
#include "support/engine/Cfg_Test_Env.h"

namespace {

// A little-endian byte image built field by field.
class Layout {
 public:
  explicit Layout(std::size_t size) : bytes_(size, 0) {}
  void I32(std::size_t offset, int32_t value) {
    for (int i = 0; i < 4; ++i) bytes_.at(offset + i) = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
  }
  void U8(std::size_t offset, uint8_t value) { bytes_.at(offset) = value; }
  void Short_String(std::size_t offset, const std::string& text) {
    bytes_.at(offset) = static_cast<uint8_t>(text.size());
    std::memcpy(&bytes_.at(offset + 1), text.data(), text.size());
  }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// First offset at which two images differ, for a readable failure.
std::size_t First_Difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    if (a[i] != b[i]) return i;
  }
  return std::min(a.size(), b.size());
}

TEST(Quor_Cfg, Default_File_Matches_The_Documented_Layout) {
  quor_test::Cfg_Test_Env env;  // window 1200 x 900, client 1184 x 861
  ASSERT_EQ(Ryn_Init::Create_Default_Cfg_File(), 0);
  const std::vector<uint8_t> file = env.Dir.Read_Bytes(env.Cfg_Name);
  ASSERT_EQ(file.size(), 315088u);

  // The channel vector of the factory parameters, as the parameter unit packs
  // it; a few slots are checked against the documented defaults.
  std::vector<int32_t> vector(256);
  Parameter::Write_Para_Fct(vector, 1);
  EXPECT_EQ(vector[0], 4000);    // Freq_Emi
  EXPECT_EQ(vector[13], 100);    // Nb_Gates
  EXPECT_EQ(vector[27], 3);      // No_Flt_ispPAC of the defaults file
  EXPECT_EQ(vector[28], 3);      // Gain_ispPAC
  EXPECT_EQ(vector[34], 4);      // Trigger_Mode
  EXPECT_EQ(vector[52], 65552);  // Mpx_Mode
  for (int slot = 124; slot < 256; ++slot) EXPECT_EQ(vector[slot], 0) << "slot " << slot;

  const std::string home = os::Home_Dir();
  ASSERT_LE(home.size(), 128u);
  Layout expected(315088);
  expected.I32(0, 6073);
  expected.I32(4, 1);
  expected.I32(8, 50);
  expected.I32(12, 50);
  expected.I32(16, 1184 - 100);
  expected.I32(20, 861 - 50);
  expected.I32(24, 0);
  expected.I32(28, 0);
  expected.I32(32, 4);
  expected.U8(36, 1);
  for (int k = 0; k < 10; ++k) {
    const std::size_t s = 40 + 31456 * static_cast<std::size_t>(k);
    expected.Short_String(s + 0, home);
    expected.Short_String(s + 129, "Ryn_Data");
    expected.Short_String(s + 258, "Ryn_Data_Auto_Trig");
    expected.Short_String(s + 387, "Default factory settings");
    for (int ch = 0; ch < 10; ++ch) {
      for (int slot = 0; slot < 256; ++slot) expected.I32(s + 644 + 4 * (256 * ch + slot), vector[slot]);
    }
    for (int b = 0; b < 20480; ++b) expected.U8(s + 10884 + b, 255);
    expected.I32(s + 31364, 1);          // Current_Channel
    expected.I32(s + 31368, 771);        // RynE_IO_definition
    expected.I32(s + 31372, 0x2686686);  // RynE_DA_values
    expected.I32(s + 31376, 65552);      // Mpx_Mode
    expected.I32(s + 31384, 1);          // Mpx_Nb_sequences
    expected.I32(s + 31388, 4);          // Trigger_Mode
    expected.I32(s + 31400, 100);        // Nb_Profiles_Max_In_Block
    expected.I32(s + 31404, 1);          // Record_Format
    expected.I32(s + 31412, 50);         // Cine_Waiting_Time
    // No user placed the floating panels yet: their places stay 0 (the
    // window puts each where the display leaves room).
  }
  expected.I32(314600, 0xFFFFFF);
  const int32_t colors[10] = {0xFF, 0x8000, 0xFF0000, 0x808080, 0xFFFF, 0x8080, 0xFF00, 0xFF00FF, 0xFF0000, 0x800080};
  for (int k = 0; k < 10; ++k) expected.I32(314612 + 4 * k, colors[k]);
  expected.Short_String(314652, home);
  expected.Short_String(314781, home);
  expected.Short_String(314910, home);
  expected.I32(315040, 50);
  expected.I32(315044, 1000);
  expected.I32(315048, 1000);
  expected.I32(315052, 200);
  expected.I32(315056, 50);
  expected.U8(315060, 0);

  EXPECT_EQ(First_Difference(file, expected.Bytes()), file.size());
}

TEST(Quor_Cfg, Default_File_Starts_From_A_Zeroed_Record) {
  quor_test::Cfg_Test_Env env;
  std::memset(&Q.Quor_Cfg, 0xAB, sizeof Q.Quor_Cfg);
  ASSERT_EQ(Ryn_Init::Create_Default_Cfg_File(), 0);
  const std::vector<uint8_t> file = env.Dir.Read_Bytes(env.Cfg_Name);
  ASSERT_EQ(file.size(), 315088u);
  EXPECT_EQ(file[37], 0);  // reserved
  for (std::size_t i = 315061; i < 315080; ++i) EXPECT_EQ(file[i], 0) << "byte " << i;
}

struct Short_String_Case {
  const char* name;
  std::string text;
  std::string stored;  // bytes after the length byte
};

TEST(Quor_Cfg, Short_Strings_Are_Utf8_Cut_At_A_Character_Boundary) {
  const std::string a127(127, 'a');
  const Short_String_Case cases[] = {
      {"empty", "", ""},
      {"plain", "/home/user/data", "/home/user/data"},
      {"200 characters keep 128", std::string(200, 'x'), std::string(128, 'x')},
      {"a two-byte character across the end is dropped", a127 + "\xC3\xA9", a127},
      {"a two-byte character that fits", std::string(126, 'a') + "\xC3\xA9", std::string(126, 'a') + "\xC3\xA9"},
  };
  for (const auto& c : cases) {
    TShort_String<128> field{};
    String_To_Short_String(c.text, field);
    EXPECT_EQ(field.Length, c.stored.size()) << c.name;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(field.Chars), field.Length), c.stored) << c.name;
    EXPECT_EQ(Short_String_To_String(field), c.stored) << c.name;
  }
}

TEST(Quor_Cfg, Short_Strings_Of_Older_Files_And_Damaged_Lengths_Read_Safely) {
  TShort_String<128> field{};
  // 8-bit text of the older programs: "été" in Windows-1252.
  field.Length = 3;
  field.Chars[0] = 0xE9;
  field.Chars[1] = 't';
  field.Chars[2] = 0xE9;
  EXPECT_EQ(Short_String_To_String(field), "\xC3\xA9t\xC3\xA9");

  // A length byte beyond the field reads no further than the field.
  std::memset(field.Chars, 'z', sizeof field.Chars);
  field.Length = 200;
  EXPECT_EQ(Short_String_To_String(field), std::string(128, 'z'));
}

}  // namespace
