// The PLD of the RynC/RynD board through its ISP port: the signature read
// byte for byte, programming, reading and verifying on the emulated PLD,
// what a quit does on the way, and the conversion of JEDEC fuse files.
#include "instrument/Lattice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Board_Fixture.h"
#include "engine/Commands.h"
#include "engine/Error_Codes.h"
#include "engine/Main_Window_Services.h"
#include "platform/os/Exceptions.h"

namespace {

using quor_test::Bytes;
using quor_test::TEmu_Call;

// Builds a signature whose bytes can be told apart after a round trip. The struct starts zeroed
// and at most 7 characters are copied, so a shorter version text such as "AB" stays padded with
// zeros. The serial number is split by byte: 0x1234 gives SN_Low 0x34 and SN_High 0x12. The 11
// remaining bytes count up from Other.
TPld_Signature_2032E Signature(const std::string& Version, uint16_t Serial, uint8_t Other) {
  TPld_Signature_2032E s{};
  std::memcpy(s.Pld_Version.data(), Version.data(), std::min<std::size_t>(Version.size(), 7));
  s.SN_Low = static_cast<uint8_t>(Serial & 0xFF);
  s.SN_High = static_cast<uint8_t>(Serial >> 8);
  for (int i = 0; i <= 10; ++i) s.Pld_Other[i] = static_cast<uint8_t>(Other + i);
  return s;
}

// Takes the struct's raw bytes in memory order. The tests compare them with the PLD's 20 signature
// bytes, so a reordered or padded TPld_Signature_2032E would show up here.
Bytes Bytes_Of(const TPld_Signature_2032E& s) {
  const auto* p = reinterpret_cast<const uint8_t*>(&s);
  return Bytes(p, p + sizeof s);
}

// Makes a reproducible image in which misplaced rows are noticed. The i / 40 term adds one per
// row, so from one row to the next the pattern moves by 40 * 31 + 1 = 1241, which is 217 modulo
// 256. As 217 is odd, the 134 rows all start with different bytes. The two 20-byte halves of a row
// differ as well, by 620, or 108 modulo 256. The heap allocation is value-initialized.
std::unique_ptr<TLattice_Bin_File_2032E> Image(const std::string& Version, uint8_t Seed) {
  auto image = std::make_unique<TLattice_Bin_File_2032E>();
  image->Signature = Signature(Version, 0x0102 * Seed, Seed);
  for (int32_t i = 0; i < Pld_Data_Bytes; ++i) image->Data[i] = static_cast<uint8_t>(i * 31 + Seed + i / 40);
  return image;
}

// Opens a RynC board on the emulated link and hooks the two callbacks that the PLD routines use
// while they work: the progress text, collected in Progress, and the message processing, counted
// in Pumps. A test sets Quit_At_Pump to have a quit arrive at a chosen point of an operation.
class Lattice_Test : public quor_test::Board_Fixture {
 protected:
  std::vector<std::string> Progress;
  int32_t Pumps = 0;
  int32_t Quit_At_Pump = 0;  // the message processing that posts a quit (0: none)

  void SetUp() override {
    Board_Fixture::SetUp();
    Open(Model_RynC);
    // The ISP waits spin on the clock: 50 us a reading.
    Env.Clock.Set_Step_ns(50'000);
    // The board after its reset.
    Q.SX_Port_A = Board().Port_A = 3;
    // The program's copy and the emulated port must start equal, because the expected port writes
    // derive from these values: 23 with bits 0 and 4 cleared is the 0x06 seen in the write lists.
    Q.SX_Port_B = Board().Port_B = 23;
    Lattice::Lattice_Display().Show_Processing = [this](const std::string& t) { Progress.push_back(t); };
    Main_Window_Services().Process_Messages = [this] {
      // The count is raised before the comparison, so the first call is number 1 and a
      // Quit_At_Pump of 0 never matches. The test is for equality, so the quit is posted once per
      // count.
      if (++Pumps == Quit_At_Pump) Q.Execution_Code = Cmd_Quit;
    };
  }

  // Copies straight into the emulated PLD's memory without using the link, so neither the recorded
  // writes nor the erase and program counts change.
  void Put_In_Pld(const TLattice_Bin_File_2032E& image) {
    std::memcpy(Board().Pld.Signature.data(), &image.Signature, 20);
    std::memcpy(Board().Pld.Fuses.data(), image.Data.data(), Pld_Data_Bytes);
  }

  // Bit 1 of port A high means disabled. Both the program's copy and the board's port are checked,
  // since a copy that was updated without the write reaching the board would otherwise pass.
  bool Port_Disabled() { return (Q.SX_Port_A & 2) != 0 && (Board().Port_A & 2) != 0; }

  // Counts the writes equal to w as a whole. A longer data write that happens to contain the same
  // bytes is not counted.
  int32_t Count_Writes(const Bytes& w) {
    int32_t n = 0;
    for (const Bytes& x : Writes()) n += x == w ? 1 : 0;
    return n;
  }
};

// The serial number has two different bytes, so swapping them would fail the test. The signature
// must come back both as the return value and in Q.Pld_Hard_Signature.
TEST_F(Lattice_Test, Signature_Read_Byte_For_Byte) {
  const TPld_Signature_2032E s = Signature("12ABA1C", 0x1234, 0x40);
  std::memcpy(Board().Pld.Signature.data(), &s, 20);

  EXPECT_EQ(Lattice::Read_Lattice_Signature(), s);
  EXPECT_EQ(Q.Pld_Hard_Signature, s);

  const std::vector<Bytes> expected = {
      {3, 0, 3, 0},     // port A: (A and 0x0B) or 3, port disabled
      {3, 1, 0x06, 0},  // port B: SDI and bit 0 low
      {3, 0, 1, 0},     // port enabled
      {13},             // idle
      {12},             // shift state
      {11, 17},         // read the signature
      {7, 1, 6},        // executed: MODE and SDI low, latched
      {12},
      {11, 2},          // data shift
      {9, 20},          // 20 bytes out
      {12},
      {13},
      {3, 0, 3, 0},  // port disabled
  };
  EXPECT_EQ(Writes(), expected);
  EXPECT_TRUE(Port_Disabled());
  EXPECT_EQ(Emu.Settings(Serial).Read_Timeout_ms, 2000u);
  EXPECT_EQ(Emu.Settings(Serial).Write_Timeout_ms, 2000u);
}

// The text ends at the zero padding, so "AB" is shown with two characters, and the serial number
// is put together again from its two bytes. In simulation the signature passed in is ignored and
// "SIMUL" with -1 is shown.
TEST_F(Lattice_Test, Signature_Shown_As_Text_And_Serial_Number) {
  std::vector<std::pair<std::string, int32_t>> shown;
  Lattice::Lattice_Display().Show_Signature = [&](const std::string& v, int32_t n) { shown.emplace_back(v, n); };
  Lattice::Read_Options_From_Signature(Signature("12ABA1C", 0x1234, 0));
  Lattice::Read_Options_From_Signature(Signature("AB", 7, 0));
  Q.Simul = true;
  Lattice::Read_Options_From_Signature(Signature("12ABA1C", 0x1234, 0));
  EXPECT_EQ(shown, (std::vector<std::pair<std::string, int32_t>>{{"12ABA1C", 0x1234}, {"AB", 7}, {"SIMUL", -1}}));
}

// The PLD holds another image beforehand, so the final comparison can only succeed if the
// signature and the fuses were really replaced.
TEST_F(Lattice_Test, Program_Erases_Then_Writes_Signature_And_Rows) {
  Put_In_Pld(*Image("OLDOLD1", 9));
  const auto image = Image("12ACA1A", 3);

  EXPECT_EQ(Lattice::Program_Lattice(*image), 0);

  EXPECT_EQ(Board().Pld.Erase_Count, 1);
  // One program step for the signature and two for the halves of each row: 1 + 2 * 134 = 269.
  EXPECT_EQ(Board().Pld.Program_Count, 1 + 2 * Pld_Rows);
  EXPECT_EQ(Bytes(Board().Pld.Signature.begin(), Board().Pld.Signature.end()), Bytes_Of(image->Signature));
  EXPECT_EQ(Bytes(Board().Pld.Fuses.begin(), Board().Pld.Fuses.end()),
            Bytes(image->Data.begin(), image->Data.end()));
  EXPECT_TRUE(Port_Disabled());
  ASSERT_EQ(Progress.size(), 2u + Pld_Rows);
  EXPECT_EQ(Progress[0], "Erasing...");
  EXPECT_EQ(Progress[1], "Progr. signature...");
  EXPECT_EQ(Progress[2], "Programing 1 %");
  // The two texts before the rows shift the index, so this is row 67 of 134, exactly half. Row 1
  // is 0.75 % and is shown as 1, so the percentage is not cut down to 0.
  EXPECT_EQ(Progress[2 + 66], "Programing 50 %");
  EXPECT_EQ(Progress.back(), "Programing 100 %");
  // The erase, the signature and the first row, byte for byte: each
  // program step ends with the pulse (MODE and SDI high, latched) and both
  // lines low again.
  const Bytes sig = Bytes_Of(image->Signature);
  const Bytes half_1(image->Data.begin(), image->Data.begin() + 20);
  const Bytes half_2(image->Data.begin() + 20, image->Data.begin() + 40);
  const Bytes pulse_end = {7, 5, 0x16};
  // In the row part, the half is shifted in before its program command: 11, 7 for the first 20
  // bytes and 11, 8 for the second. The row is selected once for both halves. The list runs on
  // into the selection of row 2 to show that the row number moves up.
  const std::vector<Bytes> start = {
      {3, 0, 3, 0}, {3, 1, 6, 0}, {3, 0, 1, 0}, {13}, {12},     // port enabled, shift state
      {11, 16}, {7, 1, 6}, pulse_end, {8},                       // bulk erase
      {11, 2}, quor_test::Cat({{10, 20}, sig}),                  // the signature in
      {12}, {11, 15}, {7, 1, 6}, pulse_end, {8},                 // programmed
      {11, 1}, {14, 1, 134}, {12},                               // row 1
      {11, 2}, quor_test::Cat({{10, 20}, half_1}), {12}, {11, 7}, {7, 1, 6}, pulse_end, {8},
      {11, 2}, quor_test::Cat({{10, 20}, half_2}), {12}, {11, 8}, {7, 1, 6}, pulse_end, {8},
      {11, 1}, {14, 2, 134}};
  const std::vector<Bytes> w = Writes();
  // Must stop the test on failure: the iterator ranges below would otherwise reach outside the
  // list of writes.
  ASSERT_GT(w.size(), start.size());
  EXPECT_EQ(std::vector<Bytes>(w.begin(), w.begin() + static_cast<std::ptrdiff_t>(start.size())), start);
  EXPECT_EQ(std::vector<Bytes>(w.end() - 3, w.end()), (std::vector<Bytes>{{8}, {13}, {3, 0, 3, 0}}));
  EXPECT_EQ(Count_Writes({11, 7}), Pld_Rows);
  EXPECT_EQ(Count_Writes({11, 8}), Pld_Rows);
}

TEST_F(Lattice_Test, Read_Gives_The_Rows_In_Order) {
  const auto image = Image("12ADA1A", 5);
  Put_In_Pld(*image);
  auto read = std::make_unique<TLattice_Bin_File_2032E>();

  EXPECT_TRUE(Lattice::Read_Lattice_Data(*read));

  EXPECT_EQ(read->Data, image->Data);
  EXPECT_TRUE(Port_Disabled());
  ASSERT_EQ(Progress.size(), static_cast<std::size_t>(Pld_Rows));
  EXPECT_EQ(Progress.front(), "Reading 1 %");
  EXPECT_EQ(Progress.back(), "Reading 100 %");
  // Two reads of 20 bytes per row and no more. Reading the signature sends the same command, so
  // the exact count also shows that the signature is not read here.
  EXPECT_EQ(Count_Writes({9, 20}), 2 * Pld_Rows);
  EXPECT_EQ(Board().Pld.Erase_Count, 0);
  EXPECT_EQ(Board().Pld.Program_Count, 0);
}

// The result adds 1 for a differing signature and 2 for differing fuses, so 3 reports both. The
// comparison therefore has to go on to the fuses after the signature has failed.
TEST_F(Lattice_Test, Verify_Tells_Signature_And_Fuses_Apart) {
  struct Case {
    const char* name;
    bool other_signature, other_fuse;
    int32_t result;
  };
  const Case cases[] = {{"same", false, false, 0},
                        {"signature differs", true, false, 1},
                        {"one fuse byte differs", false, true, 2},
                        {"both differ", true, true, 3}};
  for (const Case& c : cases) {
    const auto image = Image("12AEA1A", 7);
    // Loaded afresh in each round, which undoes the bits flipped in the round before.
    Put_In_Pld(*image);
    if (c.other_signature) Board().Pld.Signature[8] ^= 1;  // the serial number's high byte
    // The last byte is changed so that a comparison ending too early is caught.
    if (c.other_fuse) Board().Pld.Fuses[Pld_Data_Bytes - 1] ^= 0x80;
    EXPECT_EQ(Lattice::Verify_Lattice(*image), c.result) << c.name;
    EXPECT_TRUE(Port_Disabled()) << c.name;
  }
}

// The row's text is shown first, then messages are processed, then the row is read. A quit at the
// 10th processing thus leaves ten texts but only nine rows read, and the call returns false.
TEST_F(Lattice_Test, Quit_During_The_Fuse_Read_Ends_It_At_Once) {
  const auto image = Image("12AFA1A", 2);
  Put_In_Pld(*image);
  Quit_At_Pump = 10;
  auto read = std::make_unique<TLattice_Bin_File_2032E>();

  EXPECT_FALSE(Lattice::Read_Lattice_Data(*read));

  EXPECT_EQ(Count_Writes({9, 20}), 2 * 9);  // rows 1 to 9
  EXPECT_EQ(Progress.size(), 10u);
  EXPECT_TRUE(Port_Disabled());
  EXPECT_EQ(std::memcmp(read->Data.data(), image->Data.data(), 9 * 40), 0);
  // The buffer starts zeroed, and the image's byte here is 360 * 31 + 2 + 9 = 11171, or 163 modulo
  // 256. A zero therefore proves that row 10 was not stored.
  EXPECT_EQ(read->Data[9 * 40], 0);
}

// The first message processing comes after the "Erasing..." text but before the erase itself,
// which is the last moment at which a quit can still keep the old contents.
TEST_F(Lattice_Test, Quit_Before_The_Erase_Leaves_The_Pld_Untouched) {
  const auto old = Image("12ABA1C", 4);
  Put_In_Pld(*old);
  Quit_At_Pump = 1;

  EXPECT_EQ(Lattice::Program_Lattice(*Image("12AGA1A", 6)), Err_Interrupted);

  EXPECT_EQ(Board().Pld.Erase_Count, 0);
  EXPECT_EQ(Board().Pld.Program_Count, 0);
  EXPECT_EQ(Bytes(Board().Pld.Fuses.begin(), Board().Pld.Fuses.end()), Bytes(old->Data.begin(), old->Data.end()));
  EXPECT_TRUE(Port_Disabled());
  EXPECT_EQ(Progress, (std::vector<std::string>{"Erasing..."}));
}

// Once the PLD is erased the old contents are gone, so a quit no longer stops the programming: it
// returns 0 with the whole image written, and the quit stays posted for the caller.
TEST_F(Lattice_Test, Quit_After_The_Erase_Lets_The_Programming_End) {
  for (int32_t quit_at : {2, 3, 70}) {
    // The count has to restart, as the quit is tied to an exact number. The image's seed follows
    // quit_at too, so fuses left from the round before cannot pass for the new ones.
    Pumps = 0;
    Quit_At_Pump = quit_at;
    Q.Execution_Code.Withdraw_Quit();  // the quit of the round before
    Board().Pld.Erase_Count = Board().Pld.Program_Count = 0;
    const auto image = Image("12AGA1A", static_cast<uint8_t>(quit_at));

    EXPECT_EQ(Lattice::Program_Lattice(*image), 0) << quit_at;

    EXPECT_EQ(Q.Execution_Code, Cmd_Quit) << quit_at;
    EXPECT_EQ(Board().Pld.Program_Count, 1 + 2 * Pld_Rows) << quit_at;
    EXPECT_EQ(Bytes(Board().Pld.Fuses.begin(), Board().Pld.Fuses.end()),
              Bytes(image->Data.begin(), image->Data.end()))
        << quit_at;
    EXPECT_TRUE(Port_Disabled()) << quit_at;
  }
}

TEST_F(Lattice_Test, Failing_Link_Still_Disables_The_Port) {
  // The 30th read (a half row) stays short: the read fails, the port is
  // disabled before the failure goes on.
  Put_In_Pld(*Image("12ABA1C", 1));
  Emu.Fail({.Call = TEmu_Call::Read, .Kind = quor_test::TEmu_Fault::Time_Out, .Nth = 30, .Repeat = 0});
  auto read = std::make_unique<TLattice_Bin_File_2032E>();
  EXPECT_THROW(Lattice::Read_Lattice_Data(*read), EUSB_TimeOut_Error);
  // The disabling write must be the last one, so nothing more is sent to the PLD after the failed
  // read.
  EXPECT_EQ(Writes().back(), (Bytes{3, 0, 3, 0}));
  EXPECT_TRUE(Port_Disabled());
}

// ---- JEDEC conversion

// A JEDEC text of the PLD whose image holds Data: its rows from the image's
// last to its first, 4 lines of 80 fuse characters each.
std::string Jedec_Text(const TLattice_Bin_File_2032E& Image, const std::string& Eol = "\r\n") {
  // The header fields and the C1234 sum are the same for any image, so the conversions that
  // succeed below do not depend on a matching sum.
  std::string t = "\x02Fuse file of a 2032E" + Eol + "QP44*" + Eol + "QF5360*" + Eol + "G0*" + Eol + "F0*" + Eol +
                  "L00000" + Eol;
  // The text starts with row 133 of the image and ends with row 0, so the converter has to turn
  // the row order round. Within a row, the 40 bytes keep their order as 4 lines of 10.
  for (int32_t row = Pld_Rows - 1; row >= 0; --row) {
    for (int32_t line = 0; line < 4; ++line) {
      for (int32_t b = 0; b < 10; ++b) {
        const uint8_t v = Image.Data[row * 40 + line * 10 + b];
        // The highest bit comes first: 0x05 is written as 00000101.
        for (int32_t bit = 7; bit >= 0; --bit) t += (v >> bit) & 1 ? '1' : '0';
      }
      t += Eol;
    }
  }
  // The literal is split after \x03 because a hexadecimal escape takes in all hex digits that
  // follow; joined up, the zeros would become part of it.
  return t + "*" + Eol + "C1234*" + Eol + "\x03" + "0000";
}

// The image file is expected to be the struct's bytes as they stand in memory, so a change to the
// struct's layout changes the file format.
Bytes File_Image(const TLattice_Bin_File_2032E& Image) {
  const auto* p = reinterpret_cast<const uint8_t*>(&Image);
  return Bytes(p, p + sizeof Image);
}

// The image file takes the upper-cased name with .BIN, while the directory part keeps its case.
// The version is the first 7 characters of that name: abc12345 gives ABC1234.
TEST_F(Lattice_Test, Jedec_File_Becomes_The_Image_File_Beside_It) {
  struct Case {
    const char* name;
    std::string file, eol;
    std::string image_file, version;
  };
  const Case cases[] = {
      {"lower-case name", "abc12345.jed", "\r\n", "ABC12345.BIN", "ABC1234"},
      {"line feeds only", "Pld/x9.JED", "\n", "Pld/X9.BIN", "X9"},
  };
  for (const Case& c : cases) {
    auto source = Image("", 11);
    Dir.Write(c.file, Jedec_Text(*source, c.eol));

    ASSERT_TRUE(Lattice::Convert_Jedec_To_Bin(Dir.File(c.file))) << c.name;

    // The fuse text carries no signature, so the serial number and other bytes that Image set are
    // cleared, and only the version taken from the file name is expected.
    source->Signature = TPld_Signature_2032E{};
    std::memcpy(source->Signature.Pld_Version.data(), c.version.data(), c.version.size());
    EXPECT_EQ(Q.Pld_2032E, *source) << c.name;
    EXPECT_EQ(Dir.Read_Bytes(c.image_file), File_Image(*source)) << c.name;
    // A converter that dropped the directory would write into the current directory instead.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / std::filesystem::path(c.image_file).filename()))
        << c.name;
  }
  EXPECT_TRUE(Message_Boxes.empty());
}

TEST_F(Lattice_Test, Jedec_Text_At_The_Size_Limit_Is_Converted) {
  const auto source = Image("", 12);
  std::string text = Jedec_Text(*source);
  // The text must be shorter than the limit, or the resize would cut it rather than pad it. One
  // byte more, 45,077, is refused in the next test.
  ASSERT_LT(text.size(), 45076u);
  text.resize(45076, ' ');
  Dir.Write("limit.jed", text);
  EXPECT_TRUE(Lattice::Convert_Jedec_To_Bin(Dir.File("limit.jed")));
  EXPECT_TRUE(Dir.Exists("LIMIT.BIN"));
}

// A refused file gives false and one message, and leaves both the directory and Q.Pld_2032E as
// they were.
TEST_F(Lattice_Test, Files_That_Are_Not_Jedec_Files_Of_The_Pld_Are_Refused) {
  const auto source = Image("", 13);
  const std::string good = Jedec_Text(*source);
  // Skips the 6 characters of the field and its CR LF, to the first fuse character. From there a
  // line takes 80 + 2 = 82 characters.
  const std::size_t first_row = good.find("L00000") + 8;
  struct Case {
    const char* name;
    std::string file, text;
  };
  std::string bad_char = good;
  // Character 18 of the sixth line; the length stays right, so only the character itself can be
  // the reason for refusal.
  bad_char[first_row + 5 * 82 + 17] = '2';
  std::string short_line = good;
  short_line.erase(first_row + 82 * 100, 1);
  const Case cases[] = {
      {"wrong extension", "abc12345.txt", good},
      {"no extension", "jed", good},
      {"larger than 45,076 bytes", "big.jed", good + std::string(45077 - good.size(), ' ')},
      {"no L00000", "nofield.jed", std::string(good).replace(good.find("L00000"), 6, "L00001")},
      {"133 rows", "short.jed", good.substr(0, first_row + 133 * 4 * 82)},
      {"a line of 79 characters", "line.jed", short_line},
      {"a character other than 0 and 1", "char.jed", bad_char},
      {"empty", "empty.jed", ""},
  };
  // A recognizable signature is put in first, so that clearing or partly filling the global image
  // would be noticed.
  Q.Pld_2032E.Signature = Signature("KEEPME1", 1, 1);
  const TLattice_Bin_File_2032E before = Q.Pld_2032E;
  for (const Case& c : cases) {
    Message_Boxes.clear();
    Dir.Write(c.file, c.text);
    // Listed after the source file is written, so any difference afterwards comes from the
    // conversion.
    const std::vector<std::string> files_before = Dir.Entries();

    EXPECT_FALSE(Lattice::Convert_Jedec_To_Bin(Dir.File(c.file))) << c.name;

    EXPECT_EQ(Message_Boxes, (std::vector<std::string>{" Not a Lattice Jedec file. Nothing done ..."})) << c.name;
    EXPECT_EQ(Dir.Entries(), files_before) << c.name;
    EXPECT_EQ(Q.Pld_2032E, before) << c.name;
  }
}

// A file that is not there ends in an exception, unlike an unsuitable one, which is reported by a
// message and false.
TEST_F(Lattice_Test, Missing_Jedec_File_Raises_The_File_Error) {
  EXPECT_THROW(Lattice::Convert_Jedec_To_Bin(Dir.File("none.jed")), EIn_Out_Error);
}

}  // namespace
