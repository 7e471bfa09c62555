#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Uti.h"
#include "platform/os/Paths.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(Uti, ValVersion_Reads_The_First_Six_Characters_Without_Points) {
  const std::pair<const char*, int32_t> cases[] = {
      {"6.07.3", 6073}, {"4.03.4", 4034}, {"12.3", 123},   {" 6.07", 607},  {"-6.07.3", -607},
      {"+5.1", 51},     {"", 0},          {"6.0a.3", 60},  {"abc", 0},      {"6.07.3\r\n", 6073},
      {"1.2.3.4.5", 123}, {"- 5", 0},
  };
  for (const auto& [text, number] : cases) EXPECT_EQ(Uti::ValVersion(text), number) << '"' << text << '"';
}

TEST(Uti, File_Names_Without_Extension_And_Joined_To_Their_Directory) {
  const std::pair<const char*, const char*> removed[] = {
      {"/data/run1.bdd", "/data/run1"},   {"/data.d/run1", "/data.d/run1"},
      {"C:\\data.d\\run1", "C:\\data.d\\run1"}, {"run1", "run1"},
      {"run1.tar.gz", "run1.tar.gz"},     {"/data/run1.", "/data/run1."},
      {"probe_2.5MHz.BDD", "probe_2.5MHz"}, {"probe_2.5MHz", "probe_2.5MHz"},
      {"a.ADD", "a"}, {"a.Asc", "a"}, {"a.ufd", "a"}, {"a.CDP", "a"}, {"a.bin", "a.bin"},
  };
  for (const auto& [name, base] : removed) EXPECT_EQ(Uti::RemoveFileExtension(name), base) << name;

  const std::string home = os::Home_Dir();
  struct Case {
    const char* dir;
    const char* name;
    std::string without_ext;
    std::string with_ext;
  };
  const Case joined[] = {
      {"/data", "run1.bdd", "/data/run1", "/data/run1.bdd"},
      {"/data/", "run1.bdd", "/data/run1", "/data/run1.bdd"},
      {"C:\\data\\", "run1.bdd", "C:/data/run1", "C:/data/run1.bdd"},
      {"/data.d", "run1", "/data.d/run1", "/data.d/run1"},
      // Where the file would land in a drive's root, it goes to the home directory.
      {"", "run1.bdd", home + "run1", home + "run1.bdd"},
      {"c:\\", "run1.bdd", home + "run1", home + "run1.bdd"},
  };
  for (const auto& c : joined) {
    EXPECT_EQ(Uti::Make_Path_And_File_Name(c.dir, c.name), c.without_ext) << c.dir;
    EXPECT_EQ(Uti::Make_Path_And_File_NameExt(c.dir, c.name), c.with_ext) << c.dir;
  }
}

TEST(Uti, String_To_ByteArray_Zero_Fills_And_Cuts_At_A_Character_Boundary) {
  struct Case {
    std::string text;
    int n;
    Bytes field;
  };
  const Case cases[] = {
      {"abc", 6, {0x61, 0x62, 0x63, 0, 0, 0}},
      {"abcdefghijklmnopqrst", 16, Bytes{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p'}},
      {"", 3, {0, 0, 0}},
      {"a\xC3\xA9", 3, {'a', 0xC3, 0xA9}},             // a 2-byte character that just fits
      {"ab\xC3\xA9", 3, {'a', 'b', 0}},                // ... that straddles the end: left out whole
      {"a\xE2\x82\xAC", 3, {'a', 0, 0}},               // a 3-byte character
      {"\xF0\x9F\x98\x80z", 4, {0xF0, 0x9F, 0x98, 0x80}},  // a 4-byte character that just fits
      {"a\xF0\x9F\x98\x80", 4, {'a', 0, 0, 0}},
  };
  for (const auto& c : cases) {
    Bytes field(c.n, 0xEE);
    Uti::String_To_ByteArray(c.text, field.data(), c.n);
    EXPECT_EQ(field, c.field) << c.text;
  }
  // A 16-byte identifier field whose text ends with a 2-byte character at 15-16 holds 15 bytes.
  uint8_t ident[16];
  Uti::String_To_ByteArray("BINQUORV6.07.3 \xC3\xA9", ident);
  EXPECT_EQ(ident[14], ' ');
  EXPECT_EQ(ident[15], 0);
}

TEST(Uti, ByteArray_To_String_Reads_Up_To_A_Zero_Within_The_Field) {
  const std::string ident = "BINQUORV6.07.3\r\n";
  const Bytes id(ident.begin(), ident.end());
  const Bytes abc = {'a', 'b', 'c', 0, 'x', 0, 0, 0};
  const Bytes full(512, 'A');
  struct Case {
    const Bytes* field;
    int start;
    int count;
    std::string text;
  };
  const Case cases[] = {
      {&abc, 0, 0, "abc"},                    // count 0: stops at the zero
      {&full, 0, 0, std::string(511, 'A')},  // count 0: the field's size less one
      {&id, 0, 7, "BINQUOR"},
      {&id, 8, 6, "6.07.3"},
      {&id, 0, 14, "BINQUORV6.07.3"},
      {&id, 10, 100, "07.3\r\n"},  // never past the field's end
      {&id, 16, 2, ""},
      {&id, -1, 2, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Uti::ByteArray_To_String(c.field->data(), static_cast<int>(c.field->size()), c.start, c.count), c.text)
        << c.start << ' ' << c.count;
  }
}

TEST(Uti, ByteArray_To_String_Decodes_UTF8_Else_Windows_1252) {
  const std::pair<Bytes, std::string> cases[] = {
      {{'c', 'a', 'f', 0xC3, 0xA9}, "caf\xC3\xA9"},                  // UTF-8 é
      {{'c', 'a', 'f', 0xE9}, "caf\xC3\xA9"},                        // 8-bit é of older files
      {{0x80, ' ', 0x9F}, "\xE2\x82\xAC \xC5\xB8"},                  // € and Ÿ
      {{0x81}, "\xC2\x81"},                                          // unassigned: the same control code
      {{0xC0, 0x80}, "\xC3\x80\xE2\x82\xAC"},                        // overlong form: two 8-bit bytes
      {{0xED, 0xA0, 0x80}, "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},          // surrogate: not UTF-8
      {{0xE2, 0x82}, "\xC3\xA2\xE2\x80\x9A"},                        // cut short
      {{0xF0, 0x9F, 0x98, 0x80, 0xE9}, "\xF0\x9F\x98\x80\xC3\xA9"},  // both in one field
  };
  for (const auto& [bytes, text] : cases) {
    Bytes field = bytes;
    field.push_back(0);
    EXPECT_EQ(Uti::ByteArray_To_String(field.data(), static_cast<int>(field.size()), 0, 0), text);
  }
  // What is written is read back.
  os::Arr<uint8_t, 0, 511> comments;
  Uti::String_To_ByteArray("Mesure à 20 °C, débit 3 l/min", comments);
  EXPECT_EQ(Uti::ByteArray_To_String(comments, 0, 0), "Mesure à 20 °C, débit 3 l/min");
}

class Uti_Tgc : public ::testing::Test {
 protected:
  void SetUp() override { Reset_Quor_Data(); }
  void TearDown() override { Reset_Quor_Data(); }
};

struct Tgc_Case {
  int32_t skip_gate;
  int32_t value;
  int32_t expected;
};

TEST_F(Uti_Tgc, RynE_Gates_And_Cells) {
  Q.Ryn_Model = Model_RynE;
  const Tgc_Case gate_to_cell[] = {
      {0, 1, 1},  // 0 raised to 1
      {0, 8, 2},    {0, 7, 1},   {3, 5, 5},   {119, 1, 30},
      {3, 5000, 2048},  // beyond the table
      {0, -3, 1},   {-1, 8, 2},  // a negative spacing counts as 0
  };
  for (const auto& c : gate_to_cell) {
    Q.Skip_Gate = c.skip_gate;
    EXPECT_EQ(Uti::Tgc_Gate_To_Tgc_Cell(c.value), c.expected) << c.skip_gate << ' ' << c.value;
  }
  const Tgc_Case cell_to_gate[] = {
      {0, 2, 8},  {1, 3, 6},  {2, 1, 1},  // 4/3 rounds to 1
      {4, 3, 2},                          // 12/5 = 2.4
      {6, 7, 4},                          // 28/7
      {0, 2048, Nb_Gates_max},            // limited to the gates
      {0, 0, 1}, {-1, 2, 8},
  };
  for (const auto& c : cell_to_gate) {
    Q.Skip_Gate = c.skip_gate;
    EXPECT_EQ(Uti::Tgc_Cell_To_Tgc_Gate(c.value), c.expected) << c.skip_gate << ' ' << c.value;
  }
}

TEST_F(Uti_Tgc, Older_Models_Gates_And_Cells) {
  // Binary-exact timing: 1024 kHz sampling, 512 kHz latch, spacing 2.
  Q.Ryn_Model = Model_RynC;
  Q.Freq_AD = 1024;
  Q.Freq_Latch_Tgc_kHz = 512;
  Q.Indice_First_Gate = 11;
  Q.Skip_Gate = 1;
  // cell = Round((11 + 2 gate) / 2) + 1: halves to even.
  const std::pair<int32_t, int32_t> gate_to_cell[] = {{5, 11}, {6, 13}, {7, 13}, {1000, 1007}};
  for (const auto& [gate, cell] : gate_to_cell) EXPECT_EQ(Uti::Tgc_Gate_To_Tgc_Cell(gate), cell) << gate;
  // gate = Round((2 cell - 11) / 2).
  const std::pair<int32_t, int32_t> cell_to_gate[] = {{10, 4}, {11, 6}, {12, 6}, {1, 1}, {2048, Nb_Gates_max}};
  for (const auto& [cell, gate] : cell_to_gate) EXPECT_EQ(Uti::Tgc_Cell_To_Tgc_Gate(cell), gate) << cell;

  // The analog delay moves the gates to later cells: 1 ms is 512 latch
  // periods. A gate that ends before the delay takes cell 1.
  Q.Retard_analog_ns = 1000000;
  EXPECT_EQ(Uti::Tgc_Gate_To_Tgc_Cell(1000), 495);  // Round(1005.5 - 512) + 1
  EXPECT_EQ(Uti::Tgc_Cell_To_Tgc_Gate(10), 516);    // Round((1024 + 20 - 11) / 2)
  Q.Retard_analog_ns = 4000000;
  EXPECT_EQ(Uti::Tgc_Gate_To_Tgc_Cell(5), 1);
  Q.Retard_analog_ns = 0;
  Q.Skip_Gate = 119;
  EXPECT_EQ(Uti::Tgc_Gate_To_Tgc_Cell(1000), Uti::Nb_Tgc_Cells);

  // Unset timing (zero rates) still gives a cell and a gate within range.
  Reset_Quor_Data();
  Q.Ryn_Model = Model_RynD;
  const int32_t cell = Uti::Tgc_Gate_To_Tgc_Cell(10);
  EXPECT_GE(cell, 1);
  EXPECT_LE(cell, Uti::Nb_Tgc_Cells);
  const int32_t gate = Uti::Tgc_Cell_To_Tgc_Gate(10);
  EXPECT_GE(gate, 1);
  EXPECT_LE(gate, Nb_Gates_max);
}

TEST(Uti, RainBow_Runs_From_White_Through_Blue_To_Red) {
  const std::pair<uint8_t, int32_t> cases[] = {
      {0, 0xFFFFFF},   {1, 0xFF0400},   {63, 0xFFFC00},  {64, 0xFFFC00},  {65, 0xFCFF00},
      {127, 0x04FF00}, {128, 0x04FF00}, {129, 0x00FF04}, {191, 0x00FFFC}, {192, 0x00FFFC},
      {193, 0x00FCFF}, {255, 0x0004FF},
  };
  for (const auto& [value, colour] : cases) EXPECT_EQ(Uti::RainBow(value), colour) << int(value);
}

TEST(Uti, Round_And_Trunc_Under_The_Unit_Name) {
  EXPECT_EQ(Uti::Round(2.5), 2);
  EXPECT_EQ(Uti::Round<int32_t>(-23.5), -24);
  EXPECT_EQ(Uti::Trunc(-3.7), -3);
}

}  // namespace
