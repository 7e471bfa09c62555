// The configuration file at start-up, the exchange with the globals, the
// options of the model, the firmware image file and the start-up steps that
// need neither the main window nor the instrument.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Error_Codes.h"
#include "engine/Flow_2D3D_Services.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Data.h"
#include "engine/Ryn_Init.h"
#include "engine/Services.h"
#include "engine/Uti.h"
#include "platform/os/Paths.h"
#include "support/engine/Cfg_Test_Env.h"
#include "support/engine/Fake_Instrument.h"

namespace {

using quor_test::Cfg_Test_Env;
using quor_test::Shown_Message;

// The copy is in the machine's own byte order and needs no alignment of the offset. `at()` throws
// when the offset lies past the end; the caller picks one with four bytes left, as `at()` looks at
// the first byte only.
void Put_I32(std::vector<uint8_t>& bytes, std::size_t offset, int32_t value) {
  std::memcpy(&bytes.at(offset), &value, sizeof value);
}

int32_t Get_I32(const std::vector<uint8_t>& bytes, std::size_t offset) {
  int32_t value = 0;
  std::memcpy(&value, &bytes.at(offset), sizeof value);
  return value;
}

// The default file's bytes, made by the program in a directory of its own.
std::vector<uint8_t> Default_File_Bytes() {
  // The environment lives only for this call, so the tests fetch the default bytes first and build
  // their own environment afterwards.
  Cfg_Test_Env maker;
  EXPECT_EQ(Ryn_Init::Create_Default_Cfg_File(), 0);
  return maker.Dir.Read_Bytes(maker.Cfg_Name);
}

const Shown_Message Version_Message{"Configuration file error", "different software version",
                                    " a new file will be created", "", "Continue"};
const Shown_Message Damaged_Message{"Configuration file error", "the configuration file is damaged",
                                    " a new file will be created", "", "Continue"};

// ---- Configuration file at start-up

struct Load_Case {
  // One start-up file and what must come of it. The damage works on a copy of the default bytes,
  // so a case states only how its file differs from a good one.
  const char* name;
  std::function<void(std::vector<uint8_t>&)> damage;  // null: no file at all
  const Shown_Message* message;                        // null: none
  int32_t usf_xorg;                                    // as read back
};

TEST(Ryn_Init, Load_Cfg_File_Replaces_Missing_Old_And_Damaged_Files_By_The_Defaults) {
  const std::vector<uint8_t> defaults = Default_File_Bytes();
  // A fixed seed gives the same bytes on each run, so a failure can be repeated. The unsigned
  // product wraps modulo 2^32 and the top byte is taken: the first step gives x = 3554416254, and
  // 3554416254 >> 24 = 211.
  const auto random = [](std::vector<uint8_t>& b) {
    uint32_t x = 12345;
    for (uint8_t& byte : b) byte = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 24);
  };
  // Two kinds of bad file are told apart. Whole files with version 6072 or 4034 give the version
  // message; wrong lengths, random bytes and zeros give the damage message, so a version word of 0
  // does not count as an old version.
  const Load_Case cases[] = {
      {"missing file", nullptr, nullptr, 1000},
      {"right version is read as it is", [](auto& b) { Put_I32(b, 315044, 777); }, nullptr, 777},
      {"version 6072",
       [](auto& b) {
         // The file carries 777 as well as the old version, and 1000 is expected back: nothing of
         // an old file is carried over into the new one.
         Put_I32(b, 0, 6072);
         Put_I32(b, 315044, 777);
       },
       &Version_Message, 1000},
      {"the other release's version", [](auto& b) { Put_I32(b, 0, 4034); }, &Version_Message, 1000},
      {"truncated file", [](auto& b) { b.resize(1000); }, &Damaged_Message, 1000},
      {"one byte short", [](auto& b) { b.pop_back(); }, &Damaged_Message, 1000},
      {"empty file", [](auto& b) { b.clear(); }, &Damaged_Message, 1000},
      {"random bytes, short", [&](auto& b) {
         b.resize(1000);
         random(b);
       }, &Damaged_Message, 1000},
      {"random bytes, whole length", random, &Damaged_Message, 1000},
      {"whole length of zeros", [](auto& b) { std::fill(b.begin(), b.end(), 0); }, &Damaged_Message, 1000},
  };
  for (const auto& c : cases) {
    Cfg_Test_Env env;
    // An empty function means that no file is written, so the load finds none. The empty file is
    // another case: it exists with 0 bytes and gives the damage message, while a missing file
    // gives none.
    if (c.damage) {
      std::vector<uint8_t> bytes = defaults;
      c.damage(bytes);
      env.Dir.Write(env.Cfg_Name, bytes);
    }
    // Replacing a file is not an error for the caller: the result is 0 in every case here, and
    // only the message tells the user.
    EXPECT_EQ(Ryn_Init::Load_Cfg_File(), 0) << c.name;
    // The whole list is compared, so a second message or an unexpected one fails the case too.
    EXPECT_EQ(env.Messages, c.message ? std::vector<Shown_Message>{*c.message} : std::vector<Shown_Message>{})
        << c.name;
    // The file is read again after the load, to show that the replacement was stored on disk and
    // not just put into the globals.
    const std::vector<uint8_t> file = env.Dir.Read_Bytes(env.Cfg_Name);
    // The size is asserted before the version word is taken from the bytes. A wrong size ends the
    // whole test, with the remaining cases.
    ASSERT_EQ(file.size(), 315088u) << c.name;
    EXPECT_EQ(Get_I32(file, 0), 6073) << c.name;
    EXPECT_EQ(Q.Quor_Cfg.Quor_Version, 6073) << c.name;
    EXPECT_EQ(Q.Usf_Xorg, c.usf_xorg) << c.name;
    // The saved settings became the working settings, the display settings
    // the globals, and the window took the stored geometry.
    EXPECT_TRUE(Q.Para_Setting[10] == Q.Quor_Cfg.All_Para_Fct[9]) << c.name;
    EXPECT_EQ(Q.Color_Channel[1], 0xFF) << c.name;
    EXPECT_EQ(Q.Color_Channel[10], 0x800080) << c.name;
    EXPECT_EQ(Q.Usf_Directory, os::Home_Dir()) << c.name;
    EXPECT_EQ(env.Window.Top, 50) << c.name;
    EXPECT_EQ(env.Window.Left, 50) << c.name;
    EXPECT_EQ(env.Window.Width, 1184 - 100) << c.name;
    EXPECT_EQ(env.Window.Height, 861 - 50) << c.name;
  }
}

TEST(Ryn_Init, A_Configuration_File_That_Cannot_Be_Written_Gives_24) {
  // Each place makes writing fail in its own way, and it has to be set up before the path is asked
  // for below, since the first one moves the program's directory.
  const std::function<void(Cfg_Test_Env&)> places[] = {
      // The program's directory does not exist.
      [](Cfg_Test_Env& env) { os::Set_Program_Dir(env.Dir.File("no_such_dir/")); },
      // A directory holds the file's name.
      [](Cfg_Test_Env& env) { env.Dir.Write(env.Cfg_Name + "/inside", std::string("x")); },
  };
  for (const auto& place : places) {
    Cfg_Test_Env env;
    place(env);
    Q.File_Name = Ryn_Init::Cfg_File_Path();
    EXPECT_EQ(Ryn_Init::Create_Default_Cfg_File(), 1);
    // Creating the file may already have shown messages. They are dropped so that the last message
    // checked below comes from the load.
    env.Messages.clear();
    // The load turns the plain 1 of the failed creation into its own error code, which the
    // start-up can hand on.
    EXPECT_EQ(Ryn_Init::Load_Cfg_File(), Err_Cfg_File_Create);
    // Taking the last element of an empty list is undefined, so the test stops here when no
    // message came.
    ASSERT_FALSE(env.Messages.empty());
    EXPECT_EQ(env.Messages.back(),
              (Shown_Message{"Fatal Error", "can not create the configuration file", "", "", "Exit"}));
  }
}

TEST(Ryn_Init, Simulated_Model_Byte_Outside_0_To_2_Reads_As_RynC) {
  const std::vector<uint8_t> defaults = Default_File_Bytes();
  // Values 0, 1 and 2 pass through; 3, the first one outside, and 255, the largest a byte holds,
  // both become 0.
  const struct {
    uint8_t stored, read;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {255, 0}};
  for (const auto& c : cases) {
    Cfg_Test_Env env;
    std::vector<uint8_t> bytes = defaults;
    // The simulated model is the first byte of Simul_Packages and lies at 315060 in the file. The
    // next byte, at 315061, gets a value of its own to show that the repair touches the first byte
    // alone.
    bytes[315060] = c.stored;
    bytes[315061] = 0x5A;  // reserved bytes are kept
    env.Dir.Write(env.Cfg_Name, bytes);
    TQuor_Cfg cfg{};
    // Read_Cfg_File is called directly, so the repair is seen in the reader itself, before any
    // exchange with the globals. An out-of-range byte still counts as a good read, not as damage.
    ASSERT_EQ(Ryn_Init::Read_Cfg_File(env.Dir.File(env.Cfg_Name), cfg), Ryn_Init::TCfg_File_State::Read);
    EXPECT_EQ(cfg.Simul_Packages[0], c.read) << int(c.stored);
    EXPECT_EQ(cfg.Simul_Packages[1], 0x5A) << int(c.stored);
  }
}

TEST(Ryn_Init, A_Short_File_Leaves_The_Record_As_It_Was) {
  Cfg_Test_Env env;
  // One byte less than the full 315088. All bytes are 1, so even a partial copy into the record
  // would show: the version would become 0x01010101 = 16843009 instead of 0.
  env.Dir.Write(env.Cfg_Name, std::string(315087, '\x01'));
  TQuor_Cfg cfg{};
  // A value that neither the file nor a zeroed record holds, so that clearing the record on
  // failure would be noticed as well.
  cfg.Usf_Step = 42;
  EXPECT_EQ(Ryn_Init::Read_Cfg_File(env.Dir.File(env.Cfg_Name), cfg), Ryn_Init::TCfg_File_State::Damaged);
  EXPECT_EQ(cfg.Usf_Step, 42);
  EXPECT_EQ(cfg.Quor_Version, 0);
  EXPECT_EQ(Ryn_Init::Read_Cfg_File(env.Dir.File("none.BIN"), cfg), Ryn_Init::TCfg_File_State::Missing);
}

TEST(Ryn_Init, A_Saved_Directory_That_Is_Gone_Becomes_Home_In_The_Working_Setting_Only) {
  std::vector<uint8_t> bytes = Default_File_Bytes();
  Cfg_Test_Env env;
  const std::string gone = "/no/such/directory";
  const std::string kept = env.Dir.Path();
  // The saved settings start at byte 40 and take 31456 bytes each, so setting 2 begins at 31496
  // and setting 3 at 62952. The first field of a setting is its last used directory.
  const std::size_t setting2 = 40 + 31456, setting3 = 40 + 2 * 31456;
  // A stored string is a length byte followed by its characters. Here 18 is written at 31496 and
  // the text from 31497 on; bytes after the text are left over and do not count.
  bytes[setting2] = static_cast<uint8_t>(gone.size());
  std::memcpy(&bytes[setting2 + 1], gone.data(), gone.size());
  // The counterpart: a directory that does exist must come through unchanged. Its length has to
  // fit in the one length byte.
  bytes[setting3] = static_cast<uint8_t>(kept.size());
  std::memcpy(&bytes[setting3 + 1], kept.data(), kept.size());
  // A stored drive root stands for the home directory.
  bytes[314652] = 3;
  std::memcpy(&bytes[314653], "C:\\", 3);
  env.Dir.Write(env.Cfg_Name, bytes);

  ASSERT_EQ(Ryn_Init::Load_Cfg_File(), 0);
  // Working settings count from 1 and saved ones from 0, so Para_Setting[2] and All_Para_Fct[1]
  // are the same setting. Only the working copy is changed to the home directory; the record keeps
  // the path as stored.
  EXPECT_EQ(Short_String_To_String(Q.Para_Setting[2].Last_Used_Directory), os::Home_Dir());
  EXPECT_EQ(Short_String_To_String(Q.Quor_Cfg.All_Para_Fct[1].Last_Used_Directory), gone);
  EXPECT_EQ(Short_String_To_String(Q.Para_Setting[3].Last_Used_Directory), kept);
  EXPECT_EQ(Q.Usf_Directory, os::Home_Dir());
  // The replacement of a directory is silent, unlike the repairs of the start-up setting.
  EXPECT_TRUE(env.Messages.empty());
}

// ---- Exchange with the globals

TEST(Ryn_Init, Display_Settings_Survive_Save_And_Read) {
  Cfg_Test_Env env;
  // The last member, false, is what becomes Scr_Mode 1 in the record. The two sizes before it, 990
  // and 660, are not brought back by the read, as the check after it shows.
  env.Window = {33, 44, 1000, 700, 990, 660, false};
  env.Pnl_Flt_PRF = {123, 456};
  Q.Freq_Emi_Incr = 25;
  Q.Profil_Plot_Color_Ground = 0x102030;
  Q.Profil_Plot_Color_Axe = 0x405060;
  Q.Profil_Plot_Color_Text = 0x708090;
  // The colours count from 1 to 10, and each channel gets a different one, so that a shift by one
  // channel would be found.
  for (int32_t k = 1; k <= 10; ++k) Q.Color_Channel[k] = 0x010101 * k;
  Q.Profile_Previsu_Unit = 2;
  Q.Display_Info_Byte = 5;
  Q.Same_Default_Dir = true;
  Q.Usf_Directory = env.Dir.Path() + "field";
  Q.Update_Src_Directory = env.Dir.Path() + "src";
  Q.Update_Dest_Directory = std::string(200, 'd');  // kept as its first 128 characters
  Q.Usf_Xorg = 1;
  Q.Usf_Yorg = 2;
  Q.Usf_Width = 3;
  Q.Usf_Step = 4;
  // Copies the globals and the window's geometry into Q.Quor_Cfg. It must come before the snapshot
  // below, which carries the filled record over the reset.
  Ryn_Init::Save_Global_Para_from_Cfg_File();
  EXPECT_EQ(Q.Quor_Cfg.Scr_Mode, 1);
  EXPECT_EQ(Q.Quor_Cfg.Pnl_Flt_PRF_Top, 123);

  // Copies on the heap: the records are large.
  const auto saved = std::make_unique<TQuor_Data_Cfg>(static_cast<const TQuor_Data_Cfg&>(Q));
  // Taken after the save and before the reset, since the globals lose it there.
  const int32_t incr = Q.Freq_Emi_Incr;
  // After the reset only the record is put back, so every value that matches in the end must have
  // come out of it.
  Reset_Quor_Data();
  Q.Quor_Cfg = saved->Quor_Cfg;
  // Different from the saved geometry in every member, the flag included, so that a member left
  // untouched can be told from a restored one.
  env.Window = {0, 0, 10, 10, 5, 5, true};
  env.Pnl_Flt_PRF = {0, 0};
  Ryn_Init::Read_Global_Para_from_Cfg_File();

  // Position, size and flag come from the record, while 5 and 5 are still those set just before
  // the read.
  EXPECT_EQ(env.Window, (TScr_Geometry{33, 44, 1000, 700, 5, 5, false}));
  EXPECT_EQ(env.Pnl_Flt_PRF, (Parameter::TPanel_Position{123, 456}));
  EXPECT_EQ(Q.Freq_Emi_Incr, incr);
  EXPECT_EQ(Q.Update_Dest_Directory, std::string(128, 'd'));
  // The record holds 128 of the 200 characters, checked just above. The full text is put back so
  // that this one known difference does not fail the comparison of the whole data.
  Q.Update_Dest_Directory = saved->Update_Dest_Directory;
  EXPECT_TRUE(static_cast<const TQuor_Data_Cfg&>(Q) == *saved);
}

TEST(Ryn_Init, Instal_Options_Sets_Capacity_And_Clears_Bit_2_On_RynC_Only) {
  // The display byte starts as 0x7, with bits 0 to 2 set. Clearing bit 2, worth 4, leaves 0x3 on
  // the 5300; the other two models keep 0x7.
  const struct {
    int32_t model, display_info_byte;
  } cases[] = {{5300, 0x3}, {5310, 0x7}, {5400, 0x7}};
  for (const auto& c : cases) {
    Cfg_Test_Env env;
    int options_controls = 0;
    TMain_Window_Services& w = Main_Window_Services();
    // Stands in for the main window and counts the calls: the controls must be set up exactly once
    // for each call of Instal_Options.
    w.Instal_Options_Controls = [&] { ++options_controls; };
    Q.Ryn_Model = c.model;
    Q.Display_Info_Byte = 0x7;
    Ryn_Init::Instal_Options();
    EXPECT_EQ(Q.Display_Info_Byte, c.display_info_byte) << c.model;
    EXPECT_EQ(Q.Nb_Profiles_Max, 2097152) << c.model;
    EXPECT_EQ(Q.Prf_Periode_Max_us, 100000) << c.model;
    EXPECT_EQ(Q.Skip_Gate_Max, 119) << c.model;
    EXPECT_EQ(options_controls, 1) << c.model;
  }
}

// ---- Firmware image file

// An image of the documented layout. Each program gets Code bytes of code:
// an ADSP-21262 program is a 1536-byte kernel, the count word, the address
// word and the code; an ADSP-21488 program its stream length, then the
// blocks [0x19, n - 1 low, high] of the kernel, the count, the code and its
// parameter area. Gap bytes lie between programs.
struct Bin_Image {
  // Fourteen characters with CR and LF make the 16 bytes of the identifier field.
  std::string identifier = "QUORBIN_6.07.3\r\n";
  bool older = true;        // the ADSP-21262's, with the six filter configurations
  // When a case sets this list it needs one entry for each program, seven for the older image and
  // four for the other, because Bytes() reads an entry for each.
  std::vector<int32_t> code;  // code bytes of each program; empty: 100 each
  int32_t gap = 0;
  // Kept apart from the number of bytes present, so that a file can claim more code than it holds,
  // such as 20000 with 19000 there.
  std::optional<int32_t> length;      // the stored code length; default: what the programs take
  std::optional<int32_t> code_bytes;  // code bytes present; default: the stored length
  // Changes to the code and the offsets once they are laid out.
  std::function<void(std::vector<uint8_t>& code, std::vector<int32_t>& offsets)> damage;

  // The table has 20 words whatever the number of programs, which puts the stored length 80 bytes
  // and the code 84 bytes after its start.
  std::vector<int32_t> offsets = std::vector<int32_t>(20, 0);  // as laid out by Bytes()

  // The block length is stored less one, low byte first: 1536 gives 1535 = 0x05FF, so the bytes
  // are 0x19, 0xFF, 0x05. Two bytes allow lengths from 1 to 65536.
  static void Block(std::vector<uint8_t>& c, int32_t n) {
    c.push_back(0x19);
    c.push_back(static_cast<uint8_t>((n - 1) & 0xFF));
    c.push_back(static_cast<uint8_t>((n - 1) >> 8));
  }
  static void Push32(std::vector<uint8_t>& c, int32_t v) {
    c.insert(c.end(), reinterpret_cast<const uint8_t*>(&v), reinterpret_cast<const uint8_t*>(&v) + 4);
  }
  // Gives 1, 8, 15 and so on modulo 256. As 7 is odd, the values repeat only after 256 bytes, so
  // code copied from a slightly wrong place does not compare equal.
  static void Pattern(std::vector<uint8_t>& c, int32_t n) {
    for (int32_t i = 0; i < n; ++i) c.push_back(static_cast<uint8_t>(i * 7 + 1));
  }

  // Lays the programs out, applies the damage, then settles the lengths and joins the parts. It
  // also fills the offsets and an empty code list of the image, so the offsets may be read only
  // after this call.
  std::vector<uint8_t> Bytes() {
    std::vector<uint8_t> b(identifier.begin(), identifier.end());
    // Pads a short identifier with zeros. The case without CR LF relies on this: assigning a
    // literal stops at its first zero character, so 14 characters arrive and two zeros are added
    // here.
    b.resize(16, 0);
    if (older) {
      // Each of the six configurations takes 512 bytes filled with its own number, from 1 to 6;
      // the byte at 5 * 512 is therefore 6.
      for (int i = 0; i < 3072; ++i) b.push_back(static_cast<uint8_t>(i / 512 + 1));
    }
    const std::size_t programs = older ? 7 : 4;
    if (code.empty()) code.assign(programs, 100);
    std::vector<uint8_t> c;
    for (std::size_t k = 0; k < programs; ++k) {
      // Taken before the program is added, so it is the position of its first byte in the code,
      // not in the file.
      offsets[k] = static_cast<int32_t>(c.size());
      if (older) {
        // An older program takes 1536 + 4 + 4 = 1544 bytes and its code. With 100 bytes each and
        // no gap, the programs start at 0, 1644, 3288 and so on, and the seventh ends at 11508.
        Pattern(c, 1536);
        Push32(c, code[k]);
        Push32(c, 0);
        Pattern(c, code[k]);
      } else {
        // The fourth program has the smaller parameter area, 544 words or 2176 bytes; the other
        // three have 2152 words or 8608 bytes.
        const int32_t para = 4 * (k == 3 ? 544 : 2152);
        // The length does not count its own four bytes. With 100 bytes of code it is 10260 for the
        // first three programs and 3828 for the last, and the next program starts four bytes
        // further than that.
        Push32(c, 3 + 1536 + 3 + 4 + 3 + code[k] + 3 + para);
        Block(c, 1536);
        Pattern(c, 1536);
        Block(c, 4);
        Push32(c, code[k]);
        Block(c, code[k]);
        Pattern(c, code[k]);
        Block(c, para);
        c.resize(c.size() + static_cast<std::size_t>(para), 0);
      }
      Pattern(c, gap);
    }
    // The entry after the last program marks the end of the code. The cases use it to find the
    // last program's end; entries behind it stay 0.
    offsets[programs] = static_cast<int32_t>(c.size());
    // Runs when all offsets are known but before the table and the lengths are written, so changes
    // to either argument reach the file.
    if (damage) damage(c, offsets);
    const int32_t stored = length.value_or(static_cast<int32_t>(c.size()));
    // A negative stored length still goes into the file as it is, but no code bytes follow it.
    const int32_t present = code_bytes.value_or(std::max(stored, 0));
    // A length beyond the programs is filled up with the pattern, and the resize below cuts the
    // code when fewer bytes are wanted.
    if (static_cast<int32_t>(c.size()) < present) Pattern(c, present - static_cast<int32_t>(c.size()));
    c.resize(static_cast<std::size_t>(present));
    for (int32_t o : offsets) Push32(b, o);
    Push32(b, stored);
    b.insert(b.end(), c.begin(), c.end());
    return b;
  }
};

// Takes the signed offsets of the image's table. A negative one turns into a huge index, and
// `at()` throws instead of writing before the buffer.
void Set32(std::vector<uint8_t>& c, int32_t at, int32_t v) { std::memcpy(&c.at(static_cast<std::size_t>(at)), &v, 4); }
int32_t Get32(const std::vector<uint8_t>& c, int32_t at) {
  int32_t v = 0;
  std::memcpy(&v, &c.at(static_cast<std::size_t>(at)), 4);
  return v;
}

struct Bin_Case {
  const char* name;
  int32_t model;
  std::function<void(Bin_Image&)> change;
  bool write_file;
  int32_t result;
  std::string line1;  // of the message; empty: none
};

TEST(Ryn_Init, Read_Bin_File_Checks_Identifier_Sizes_And_Programs) {
  const std::string name_21262 = "QUOR21262_6073.BIN", name_21488 = "QUOR21488_6073.BIN";
  const std::string bad_21262 = "Incorrect QUOR21262_6073.BIN file", bad_21488 = "Incorrect QUOR21488_6073.BIN file";
  const auto none = [](Bin_Image&) {};
  // Switches the image to the newer layout before the case's own change runs. The change may be
  // null, for the plain image, and is captured by value because the returned function outlives
  // this call.
  const auto ryne = [](std::function<void(Bin_Image&)> more) {
    return [more](Bin_Image& i) {
      i.older = false;
      if (more) more(i);
    };
  };
  const auto damage = [](std::function<void(std::vector<uint8_t>&, std::vector<int32_t>&)> d) {
    return [d](Bin_Image& i) { i.damage = d; };
  };
  // The ADSP-21262's count word of program k, the ADSP-21488's stream length.
  const auto count_21262 = [](std::vector<uint8_t>& c, const std::vector<int32_t>& o, int k) -> int32_t {
    // The count word follows the 1536-byte kernel, so for program 2 of the usual image it lies at
    // 3288 + 1536 = 4824.
    return o[k] + 1536;
  };
  // Limits are tried from both sides. For the boot frame, 1544 + 2549 + 3 = 4096 bytes of the
  // first program pass and one byte more is refused; a code length of 458752 passes and 458753
  // does not. A file that ends early is reported as missing, not as incorrect.
  const Bin_Case cases[] = {
      {"RynC image", 5300, none, true, 0, ""},
      {"RynE image", 5400, ryne(nullptr), true, 0, ""},
      {"programs with room between them", 5310, [](Bin_Image& i) { i.gap = 10; }, true, 0, ""},
      {"RynE programs with room between them", 5400, ryne([](Bin_Image& i) { i.gap = 10; }), true, 0, ""},
      {"RynE code of the whole buffer", 5400, ryne([](Bin_Image& i) { i.length = 458752; }), true, 0, ""},
      {"identifier of another version", 5300, [](Bin_Image& i) { i.identifier = "QUORBIN_6.07.2\r\n"; }, true,
       Err_Bin_File, bad_21262},
      {"only CR LF differs", 5300, [](Bin_Image& i) { i.identifier = "QUORBIN_6.07.3\0\0"; }, true, 0, ""},
      {"missing file", 5300, none, false, Err_Bin_File, "The File QUOR21262_6073.BIN is missing ..."},
      {"code shorter than its length", 5310,
       [](Bin_Image& i) {
         i.length = 20000;
         i.code_bytes = 19000;
       },
       true, Err_Bin_File, "The File QUOR21262_6073.BIN is missing ..."},
      {"code length beyond the code buffer", 5400, ryne([](Bin_Image& i) { i.length = 458753; }), true,
       Err_Bin_File, bad_21488},
      {"negative code length", 5300, [](Bin_Image& i) { i.length = -1; }, true, Err_Bin_File, bad_21262},
      {"boot frame beyond 4096 bytes", 5300, [](Bin_Image& i) { i.code = {4096 - 1544 - 3 + 1, 100, 100, 100, 100, 100, 100}; },
       true, Err_Bin_File, bad_21262},
      {"boot frame of exactly 4096 bytes", 5300,
       [](Bin_Image& i) { i.code = {4096 - 1544 - 3, 100, 100, 100, 100, 100, 100}; }, true, 0, ""},
      {"boot frame beyond the code", 5300, [](Bin_Image& i) { i.length = 1600; }, true, Err_Bin_File, bad_21262},
      // Each program lies whole in the code, before the next one.
      {"code count into the next program", 5300,
       damage([=](std::vector<uint8_t>& c, std::vector<int32_t>& o) {
         // Program 2 ends exactly where program 3 begins, at 4932. One more byte of code makes
         // them overlap.
         Set32(c, count_21262(c, o, 2), Get32(c, count_21262(c, o, 2)) + 1);
       }),
       true, Err_Bin_File, bad_21262},
      {"last program past the code", 5310,
       damage([=](std::vector<uint8_t>& c, std::vector<int32_t>& o) {
         Set32(c, count_21262(c, o, 6), Get32(c, count_21262(c, o, 6)) + 1);
       }),
       true, Err_Bin_File, bad_21262},
      {"count word with its high half set", 5300,
       damage([=](std::vector<uint8_t>& c, std::vector<int32_t>& o) {
         // The count goes from 100 to 65636 while its low 16 bits stay 100, so the case passes
         // only if the whole word is checked.
         Set32(c, count_21262(c, o, 4), Get32(c, count_21262(c, o, 4)) | 0x10000);
       }),
       true, Err_Bin_File, bad_21262},
      {"program without room for its header", 5300,
       damage([](std::vector<uint8_t>&, std::vector<int32_t>& o) { o[6] = o[7] - 1000; }), true, Err_Bin_File,
       bad_21262},
      {"negative program offset", 5300, damage([](std::vector<uint8_t>&, std::vector<int32_t>& o) { o[3] = -8; }),
       true, Err_Bin_File, bad_21262},
      {"program offset beyond the code", 5310,
       damage([](std::vector<uint8_t>&, std::vector<int32_t>& o) { o[5] = 400000; }), true, Err_Bin_File,
       bad_21262},
      {"RynE stream into the next program", 5400,
       ryne([](Bin_Image& i) {
         // Program 1 starts at 10264 and its stream ends at 20528, the start of program 2. The
         // raised length would end it at 20529.
         i.damage = [](std::vector<uint8_t>& c, std::vector<int32_t>& o) { Set32(c, o[1], Get32(c, o[1]) + 1); };
       }),
       true, Err_Bin_File, bad_21488},
      {"RynE last stream past the code", 5400,
       ryne([](Bin_Image& i) {
         i.damage = [](std::vector<uint8_t>& c, std::vector<int32_t>& o) { Set32(c, o[3], Get32(c, o[3]) + 1); };
       }),
       true, Err_Bin_File, bad_21488},
      {"RynE negative stream length", 5400,
       ryne([](Bin_Image& i) {
         i.damage = [](std::vector<uint8_t>& c, std::vector<int32_t>& o) { Set32(c, o[0], -1); };
       }),
       true, Err_Bin_File, bad_21488},
      {"RynE stream shorter than its parameter area", 5400,
       ryne([](Bin_Image& i) {
         // 100 bytes are fewer than the kernel block alone, and far fewer than the 8608 bytes of
         // the parameter area that is looked for at the stream's end.
         i.damage = [](std::vector<uint8_t>& c, std::vector<int32_t>& o) { Set32(c, o[0], 100); };
       }),
       true, Err_Bin_File, bad_21488},
      {"RynE parameter area without its block header", 5400,
       ryne([](Bin_Image& i) {
         i.damage = [](std::vector<uint8_t>& c, std::vector<int32_t>& o) {
           // With no gap, program 2 ends where program 3 starts. Going back over its 8608
           // parameter bytes and the three header bytes finds the 0x19 of that block, which is
           // spoiled here.
           c.at(static_cast<std::size_t>(o[3] - 4 * 2152 - 3)) = 0x18;
         };
       }),
       true, Err_Bin_File, bad_21488},
      {"RynE parameter area of another size", 5400,
       ryne([](Bin_Image& i) {
         // Mes_Vson's stream ends with an area of 2152 words instead of 544.
         i.damage = [](std::vector<uint8_t>& c, std::vector<int32_t>& o) {
           // Two bytes into the header is the high byte of the block length. It changes from 0x08
           // to 0x21, so the header no longer agrees with the area of 2176 bytes that is really
           // there.
           c.at(static_cast<std::size_t>(o[4] - 4 * 544 - 3 + 2)) = static_cast<uint8_t>((4 * 2152 - 1) >> 8);
         };
       }),
       true, Err_Bin_File, bad_21488},
  };
  for (const auto& c : cases) {
    Cfg_Test_Env env;
    Q.Ryn_Model = c.model;
    Q.Quor_Bin_File_Name = c.model < 5400 ? name_21262 : name_21488;
    Bin_Image image;
    c.change(image);
    // Built even for the missing file, since the later checks take the offsets and the bytes from
    // it.
    const std::vector<uint8_t> bytes = image.Bytes();
    if (c.write_file) env.Dir.Write(Q.Quor_Bin_File_Name, bytes);

    EXPECT_EQ(Ryn_Init::Read_Bin_File(), c.result) << c.name;
    if (c.line1.empty()) {
      EXPECT_TRUE(env.Messages.empty()) << c.name;
    } else {
      // A refusal shows one message and also leaves its code in the error log; the log is searched
      // for the text, so other content may stand around it.
      EXPECT_EQ(env.Messages, (std::vector<Shown_Message>{{"Fatal error", c.line1, "", "", "Exit"}})) << c.name;
      EXPECT_NE(env.Dir.Read("Error_Log.txt").find("Err code = -25  Error in Initialize_General at line 13"),
                std::string::npos)
          << c.name;
    }
    if (c.result == 0) {
      // The filter configurations come before the offset table in the older image, which moves the
      // table from byte 16 to byte 3088.
      const std::size_t table = image.older ? 16 + 3072 : 16;
      EXPECT_EQ(Q.Sharc_Ofs_Pgm[3], image.offsets[3]) << c.name;
      // The expected length is taken from the file's bytes, so cases with a length of their own
      // need no extra value in the table.
      const int32_t length = Get_I32(bytes, table + 80);
      EXPECT_EQ(Q.Code_Buffer_Length, length) << c.name;
      EXPECT_EQ(std::memcmp(Q.Code_Buffer.data(), &bytes[table + 84], length), 0) << c.name;
      if (image.older) {
        EXPECT_EQ(Q.Ispac_All_Filters_Bin_Table[5 * 512], 6) << c.name;
      }
    }
  }
}

// ---- Start-up

TEST(Ryn_Init, First_Start_In_Simulation_Writes_The_Defaults_And_Applies_Setting_1) {
  // The RynD's mark in its signature is what tells its files from the
  // RynC's when they are read back.
  const struct {
    int32_t model;
    const char* version;
    uint8_t rynd_mark;
  } cases[] = {{5300, "12", 0}, {5310, "12", 1}, {5400, "13", 0}};
  for (const auto& c : cases) {
    Cfg_Test_Env env;
    // Both the model in use and the simulated one are set, so the start does not find two
    // different models.
    Q.Ryn_Model = Q.Ryn_Model_Simul = c.model;
    std::string caption;
    TMain_Window_Services& w = Main_Window_Services();
    w.Get_Scr_Geometry = [&] { return env.Window; };
    // Only the top position is passed on, which is enough to see that the stored geometry reached
    // the window.
    w.Set_Scr_Geometry = [&](const TScr_Geometry& g) { env.Window.Top = g.Top; };
    w.Set_Window_Caption = [&](const std::string& text) { caption = text; };
    Q.Ryn_Info = "Simul";
    // Set as at program start; the last check of the loop expects the start-up to clear it.
    Q.Main_Initialize = true;

    EXPECT_EQ(Ryn_Init::Initialize_General(), 0) << c.model;
    EXPECT_TRUE(env.Messages.empty()) << c.model;
    EXPECT_EQ(env.Dir.Read_Bytes(env.Cfg_Name).size(), 315088u) << c.model;
    EXPECT_EQ(Q.Start_Up_Setting, 1) << c.model;
    EXPECT_EQ(Q.Current_Channel, 1) << c.model;
    EXPECT_EQ(Q.Freq_Emi, 4000) << c.model;
    EXPECT_EQ(Q.Mpx_Mode, 65552) << c.model;
    EXPECT_EQ(Uti::ByteArray_To_String(Q.Pld_Signature.Pld_Version, 0, 7), c.version) << c.model;
    // Masked to bit 0, because only this mark is meant here and the other bits of the byte are
    // left open.
    EXPECT_EQ(Q.Pld_Signature.Pld_Other[11 - 9] & 1, c.rynd_mark) << c.model;
    EXPECT_EQ(caption, "QUOR Simul") << c.model;
    EXPECT_EQ(env.Window.Top, 50) << c.model;
    EXPECT_FALSE(Q.Main_Initialize) << c.model;
  }
}

TEST(Ryn_Init, The_Start_Up_Names_The_Data_Types_Of_The_Record) {
  Cfg_Test_Env env;
  Q.Main_Initialize = true;
  // The names and the compatibility numbers are filled in by the start-up, so nothing below would
  // make sense if it failed.
  ASSERT_EQ(Ryn_Init::Initialize_General(), 0);
  const struct {
    int32_t code;
    const char* name;
    int32_t compatibility;
  } cases[] = {{0, "Coded velocity", 1},
               {9, "Coded Doppler frequency from TR3", 6},
               {17, "Velocity in mm/s", 1},
               {18, "Flowrate in ml/min", 11},
               {23, "Coded frequency of reference profile TR3", 6},
               {26, "", 0},
               {27, "", 0},
               {29, "IQ value", 8},
               {30, "Phase in deg*10", 4}};
  for (const auto& c : cases) {
    EXPECT_EQ(Q.Measured_Data_Txt[c.code], c.name) << c.code;
    EXPECT_EQ(Q.Measured_Data_Compatibility[c.code], c.compatibility) << c.code;
  }
}

// A start-up choice outside the saved settings is repaired alone (the start
// takes setting 1, the rest of the file stays); a setting without an emitting
// frequency brings the defaults back.
TEST(Ryn_Init, An_Unusable_Start_Up_Setting_Is_Repaired_Or_Brings_The_Defaults_Back) {
  const std::vector<uint8_t> defaults = Default_File_Bytes();
  const Shown_Message Repaired{"WARNING", "Values out of range repaired in the configuration file",
                               "Start_Up_Setting", "", "Continue"};
  const Shown_Message Corrupted{"ERROR", "Corrupted configuration file", "Default initialization will be performed",
                                "", "Continue"};
  const struct {
    const char* name;
    std::size_t offset;  // an Integer of the file set to value
    int32_t value;
    const Shown_Message* message;
    bool defaults_back;
  } cases[] = {
      {"setting 0", 4, 0, &Repaired, false},
      {"setting 11", 4, 11, &Repaired, false},
      {"setting 999", 4, 999, &Repaired, false},
      {"setting -1", 4, -1, &Repaired, false},
      {"no emitting frequency", 40 + 644, 0, &Corrupted, true},  // slot 0 of channel 1 of setting 1
  };
  for (const auto& c : cases) {
    Cfg_Test_Env env;
    std::vector<uint8_t> bytes = defaults;
    Put_I32(bytes, c.offset, c.value);
    // A marker far from the damaged value: 777 afterwards means that the file's settings were
    // used, 1000 that the defaults took their place.
    Put_I32(bytes, 315044, 777);  // lost only with the whole file
    env.Dir.Write(env.Cfg_Name, bytes);

    EXPECT_EQ(Ryn_Init::Initialize_General(), 0) << c.name;
    EXPECT_EQ(env.Messages, std::vector<Shown_Message>{*c.message}) << c.name;
    EXPECT_EQ(Q.Start_Up_Setting, 1) << c.name;
    // The repair goes into the record too, not only into the working value, so that a later save
    // stores a valid choice.
    EXPECT_EQ(Q.Quor_Cfg.Start_Up_Setting, 1) << c.name;
    EXPECT_EQ(Q.Usf_Xorg, c.defaults_back ? 1000 : 777) << c.name;
    EXPECT_EQ(Q.Freq_Emi, 4000) << c.name;
    // Rewritten with the defaults, or left for the shutdown to store.
    const std::vector<uint8_t> file = env.Dir.Read_Bytes(env.Cfg_Name);
    // Both ways are checked at once: the file must be unchanged after a repair and must differ
    // after a return to the defaults.
    EXPECT_EQ(file == bytes, !c.defaults_back) << c.name;
    if (c.defaults_back) EXPECT_EQ(Get_I32(file, 315044), 1000) << c.name;
  }
}

TEST(Ryn_Init, The_Start_Up_Setting_Is_Applied_With_Its_Mode_And_Channel_Checked) {
  const std::vector<uint8_t> defaults = Default_File_Bytes();
  // Positions in the file: setting 1 starts at 40, its channel vectors at 684 and its current
  // channel at 31404.
  constexpr std::size_t Setting1 = 40, Vectors = Setting1 + 644, Current_Channel = Setting1 + 31364;
  // Channels count from 1 and slots from 0, with 256 slots of four bytes to a channel. Slot 31 of
  // channel 1 is at 684 + 124 = 808, slot 0 of channel 3 at 684 + 2048 = 2732.
  const auto slot = [&](int32_t channel, int32_t n) { return Vectors + 4 * (256 * (channel - 1) + n); };
  const struct {
    const char* name;
    int32_t model;
    // File offsets with the values to put there. Slot 31 holds the measured data type and slot 0
    // the emitting frequency, so a frequency other than the default 4000 shows which channel's
    // values were applied.
    std::vector<std::pair<std::size_t, int32_t>> patch;
    int32_t measured_data, current_channel, freq_emi;
    bool channel_repaired = false;
  } cases[] = {
      {"velocity and energy is kept", 5300, {{slot(1, 31), 31}, {slot(1, 0), 2000}}, 31, 1, 2000},
      {"IQ acquisition becomes velocity", 5300, {{slot(1, 31), 29}, {slot(1, 0), 2000}}, 0, 1, 2000},
      {"ultrasonic field recalls the defaults", 5300, {{slot(1, 31), 6}, {slot(1, 0), 2000}}, 0, 1, 4000},
      {"channel 3", 5300, {{Current_Channel, 3}, {slot(3, 0), 2500}}, 0, 3, 2500},
      {"channel 11 is taken as 1, and told", 5300, {{Current_Channel, 11}, {slot(1, 0), 2000}}, 0, 1, 2000, true},
      {"channel 10 on the RynE outside 2D/3D is 1", 5400, {{Current_Channel, 10}, {slot(1, 0), 2000}}, 0, 1,
       2000},
      {"channel 10 on an older model", 5300, {{Current_Channel, 10}, {slot(10, 0), 2500}}, 0, 10, 2500},
  };
  for (const auto& c : cases) {
    Cfg_Test_Env env;
    Q.Ryn_Model = Q.Ryn_Model_Simul = c.model;
    std::vector<uint8_t> bytes = defaults;
    for (const auto& [offset, value] : c.patch) Put_I32(bytes, offset, value);
    env.Dir.Write(env.Cfg_Name, bytes);

    EXPECT_EQ(Ryn_Init::Initialize_General(), 0) << c.name;
    const std::vector<Shown_Message> repaired{
        {"WARNING", "Values out of range repaired in the last QUOR state", "Current_Channel", "", "Continue"}};
    // Only channel 11, outside the range, is reported. The changes of mode and the switch from
    // channel 10 to 1 on the RynE happen without a message.
    EXPECT_EQ(env.Messages, c.channel_repaired ? repaired : std::vector<Shown_Message>()) << c.name;
    EXPECT_EQ(Q.Measured_Data, c.measured_data) << c.name;
    EXPECT_EQ(Q.Current_Channel, c.current_channel) << c.name;
    EXPECT_EQ(Q.Freq_Emi, c.freq_emi) << c.name;
  }
}

TEST(Ryn_Init, A_Start_Up_In_2D_3D_Sets_Up_The_Mode_Through_The_Restart_Service) {
  const std::vector<uint8_t> defaults = Default_File_Bytes();
  // Setting 1 as a start in ZUZ 2D leaves it: channel 10, in its first mode.
  constexpr std::size_t Mpx_Mode_Of_Setting1 = 40 + 31376, Current_Channel_Of_Setting1 = 40 + 31364;
  // The same place as slot 31 of channel 10 in the test above: 684 + 4 * 2335 = 10024.
  constexpr std::size_t Mode_Of_Channel_10 = 40 + 644 + 4 * (256 * 9 + 31);
  // The bit worth 4 is not set in the default 65552, so the mode becomes 65556 and differs from
  // what the defaults would give.
  constexpr int32_t ZUZ_MD_Mode = 65552 | 4;
  const struct {
    const char* name;
    int32_t answer;
    int32_t mpx_mode;
    bool message;
  } cases[] = {{"accepted", 0, ZUZ_MD_Mode, false}, {"refused: the defaults", -1, 65552, true}};
  for (const auto& c : cases) {
    Cfg_Test_Env env;
    std::vector<uint8_t> bytes = defaults;
    Put_I32(bytes, Mpx_Mode_Of_Setting1, ZUZ_MD_Mode);
    Put_I32(bytes, Current_Channel_Of_Setting1, 10);
    Put_I32(bytes, Mode_Of_Channel_10, Meas_ZUZ_2D_Frequency);
    env.Dir.Write(env.Cfg_Name, bytes);
    int32_t calls = 0;
    // Replaces the service after the environment is built and answers as the case wants; 0 accepts
    // the mode, -1 refuses it.
    Flow_2D3D_Services().Init_ZUZ_MD_Mode = [&] {
      ++calls;
      return c.answer;
    };

    EXPECT_EQ(Ryn_Init::Initialize_General(), 0) << c.name;
    // One call even when refused: the defaults that follow do not go through this service again.
    EXPECT_EQ(calls, 1) << c.name;
    EXPECT_EQ(Q.Mpx_Mode, c.mpx_mode) << c.name;
    const std::vector<Shown_Message> refused{
        {"WARNING", "ZUZ 2D/3D parameters errors", "Recall default parameters", "", "Continue"}};
    EXPECT_EQ(env.Messages, c.message ? refused : std::vector<Shown_Message>()) << c.name;
  }
}

TEST(Ryn_Init, Older_Board_With_An_Unknown_Pld_Version_Is_Refused) {
  // The versions differ in the fourth character only: D and G are accepted, H is refused.
  const struct {
    const char* version;
    int32_t result;
  } cases[] = {{"12ADA1A", 0}, {"12AGA1A", 0}, {"12AHA1A", Err_Hardware_Not_Compatible}};
  for (const auto& c : cases) {
    Cfg_Test_Env env;
    // Leaves simulation, so the start-up takes the path that deals with the instrument and, on
    // this model, its firmware image.
    Q.Simul = false;
    Q.Ryn_Model = Q.Ryn_Model_Connected = 5310;
    Q.Quor_Bin_File_Name = "QUOR21262_6073.BIN";
    // The default image is the older one with seven programs, which fits this model, so a refusal
    // can only come from the version.
    env.Dir.Write(Q.Quor_Bin_File_Name, Bin_Image().Bytes());
    quor_test::Fake_Instrument instrument;
    Uti::String_To_ByteArray(c.version, instrument.Signature.Pld_Version);

    EXPECT_EQ(Ryn_Init::Initialize_General(), c.result) << c.version;
    // The version is kept even when the board is refused, and the message shown to the user begins
    // with it.
    EXPECT_EQ(Q.Proc_Board_Version, c.version);
    if (c.result == 0) {
      EXPECT_TRUE(env.Messages.empty()) << c.version;
      EXPECT_EQ(instrument.Count("Fill_RAM_TGC_All_Channels"), 1) << c.version;
    } else {
      EXPECT_EQ(env.Messages,
                (std::vector<Shown_Message>{
                    {"Fatal error", std::string(c.version) + "Hardware not compatible ...", "", "", "Exit"}}));
      // The refusal comes before anything is filled into the instrument's memory, so a board that
      // is not known is not written to by this step.
      EXPECT_EQ(instrument.Count("Fill_RAM_TGC_All_Channels"), 0) << c.version;
    }
  }
}

TEST(Ryn_Init, RynE_Signature_Comes_From_The_Board_Info) {
  Cfg_Test_Env env;
  Q.Simul = false;
  Q.Ryn_Model = Q.Ryn_Model_Connected = 5400;
  // The first seven characters become the version in the hardware signature; no firmware image is
  // written for this start.
  Q.Proc_Board_Info = "RYNE-01 SN 1234";
  Q.Ryn_Info_SN = "1234";
  EXPECT_EQ(Ryn_Init::Initialize_General(), 0);
  EXPECT_EQ(Uti::ByteArray_To_String(Q.Pld_Hard_Signature.Pld_Version, 0, 7), "RYNE-01");
  // The serial number is split into two bytes: 1234 = 4 * 256 + 210, so the low byte is 210 and
  // the high byte 4.
  EXPECT_EQ(Q.Pld_Hard_Signature.SN_Low, 1234 % 256);
  EXPECT_EQ(Q.Pld_Hard_Signature.SN_High, 1234 / 256);
}

}  // namespace
