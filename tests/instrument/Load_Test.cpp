// The firmware image builder: generated program and filter texts become the
// two images, laid out as documented, which the start-up then reads; every
// input it cannot use is refused by name and leaves the images as they were.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Firmware_Inputs.h"
#include "engine/Quor_Data.h"
#include "engine/Ryn_Init.h"
#include "instrument/Ispac.h"
#include "instrument/Load.h"
#include "platform/gui/Dialogs.h"
#include "support/engine/Cfg_Test_Env.h"
#include "support/os/Temp_Dir.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Firmware_Inputs::TDsp;
using Firmware_Inputs::TFirmware_Set;
using Firmware_Inputs::TProgram_Size;

void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
// Writes v lowest byte first, whatever the host's own byte order: 720 is 0x2D0 and goes out as D0
// 02 00 00.
void Append_32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Reads four bytes in the host's byte order, so it matches Append_32 on a little-endian machine.
int32_t Get_32(const Bytes& b, std::size_t at) {
  // The at() call is there for its bounds check alone: it throws when fewer than four bytes are
  // left, where the memcpy below would read past the end.
  int32_t v = 0;
  (void)b.at(at + 3);
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// A section's instructions as the generator numbered them, zero-padded to Size.
Bytes Section(TDsp Dsp, int32_t Program, bool Kernel, int32_t Instructions, std::size_t Size) {
  Bytes b;
  for (int32_t i = 0; i < Instructions; ++i) {
    const auto w = Firmware_Inputs::Instruction_Bytes(Dsp, Program, Kernel, i);
    b.insert(b.end(), w.begin(), w.end());
  }
  // An instruction takes 6 bytes, so a kernel section of 1536 bytes has room for 256 of them. The
  // resize would also cut off a longer section without a word, so Size must be large enough.
  b.resize(Size, 0);
  return b;
}

// Bytes of code counted in the image: 6 per instruction, rounded up to a multiple of 12 so that
// instructions go in pairs. 21 instructions give 126 bytes, counted 132; 20 give 120, which stays.
uint32_t Code_Count(const TProgram_Size& s) {
  const uint32_t n = 6 * static_cast<uint32_t>(s.Code_Instructions);
  return n % 12 == 0 ? n : n + 6;
}

// An ADSP-21262 program as the image holds it: kernel, count word, address
// word, code.
Bytes Program_21262(int32_t k, const TProgram_Size& s) {
  const uint32_t c = Code_Count(s);
  Bytes b = Section(TDsp::ADSP21262, k, true, s.Kernel_Instructions, 1536);
  // The count goes low byte first into the first half of these 8 bytes, and the address word is
  // zero. Only 16 bits of the count are kept, so c must stay below 65536. Code therefore starts
  // 1544 bytes into the program.
  Append(b, {static_cast<uint8_t>(c & 0xFF), static_cast<uint8_t>(c >> 8), 0, 0, 0, 0, 0, 0});
  Append(b, Section(TDsp::ADSP21262, k, false, s.Code_Instructions, c));
  return b;
}

// Block header: the byte 0x19, then the payload length less one, low byte first. 1536 bytes give
// 19 FF 05, since 1535 is 0x5FF. n must lie between 1 and 65536, as the length less one has two
// bytes.
Bytes Block(uint32_t n) { return {0x19, static_cast<uint8_t>((n - 1) & 0xFF), static_cast<uint8_t>((n - 1) >> 8)}; }

// An ADSP-21488 program: its stream length, then the stream.
Bytes Program_21488(int32_t k, const TProgram_Size& s, uint32_t Para_Words) {
  const uint32_t c = Code_Count(s);
  // The same three bytes as Block(1536), the header of the zero-padded kernel.
  Bytes stream = {0x19, 0xFF, 0x05};
  Append(stream, Section(TDsp::ADSP21488, k, true, s.Kernel_Instructions, 1536));
  // A block of four bytes (length less one is 3) that carries the code count as a 32-bit value,
  // low byte first.
  Append(stream, {0x19, 0x03, 0x00, static_cast<uint8_t>(c & 0xFF), static_cast<uint8_t>(c >> 8), 0, 0});
  Append(stream, Block(c));
  Append(stream, Section(TDsp::ADSP21488, k, false, s.Code_Instructions, c));
  // The last block is zeros, 4 bytes for each parameter word: 544 words make 2176 bytes, and 2175
  // is 0x87F, so its header is 19 7F 08.
  Append(stream, Block(4 * Para_Words));
  stream.resize(stream.size() + 4 * Para_Words, 0);
  Bytes b;
  // The stored length leaves out its own four bytes, so a program takes four more bytes in the
  // image than this value says.
  Append_32(b, static_cast<uint32_t>(stream.size()));
  Append(b, stream);
  return b;
}

// A whole image: identifier, filter slots (ADSP-21262), offsets, length, code.
Bytes Image(bool Older, const std::vector<Bytes>& Programs) {
  // 16 characters with the line end. Six filter slots of 512 bytes put the offsets at 16 + 3072 =
  // 3088 in the ADSP-21262 image; without slots they start at 16.
  const std::string id = "QUORBIN_6.07.3\r\n";
  Bytes b(id.begin(), id.end());
  if (Older) {
    for (int32_t k = 0; k < 6; ++k) {
      const std::string t = Firmware_Inputs::Jedec_Filter_Text(k);
      Bytes slot(t.begin(), t.end());
      slot.resize(512, 0);
      Append(b, slot);
    }
  }
  Bytes code;
  // Twenty offsets of 4 bytes take 80 bytes, so the code length stands at 3168 or 96 and the code
  // begins at 3172 or 100.
  std::vector<uint32_t> offsets(20, 0);
  for (std::size_t k = 0; k < Programs.size(); ++k) {
    Append(code, Programs[k]);
    // The end of program k is the start of program k + 1, counted from the first code byte. Entry
    // 0 stays 0, the entry after the last program holds the whole code size, and the rest stay 0.
    // With twenty entries, at most 19 programs fit.
    offsets[k + 1] = static_cast<uint32_t>(code.size());
  }
  for (uint32_t o : offsets) Append_32(b, o);
  Append_32(b, static_cast<uint32_t>(code.size()));
  Append(b, code);
  return b;
}

const std::string Name_21262 = "QUOR21262_6073.BIN", Name_21488 = "QUOR21488_6073.BIN";

// Joins the builder to the start-up: Make turns the texts in Inputs into images in the program's
// directory, and Read has the start-up load one of them from there. Message boxes are caught and
// kept in Message_Boxes.
class Load_Test : public ::testing::Test {
 protected:
  quor_test::Cfg_Test_Env Env;  // Q reset; the program's directory receives the images
  quor_test::Temp_Dir Inputs;
  std::vector<std::string> Message_Boxes;

  Load_Test() {
    // Answering at once keeps a message from waiting for a user. The handler holds this, so the
    // destructor must remove it before the fixture's members are gone.
    gui::Set_Message_Box_Handler([this](const std::string& text, const std::string&, int) {
      Message_Boxes.push_back(text);
      return gui::id_Ok;
    });
  }
  ~Load_Test() override { gui::Set_Message_Box_Handler({}); }

  Load::TMake_Result Make() { return Load::Make_Quor_Bin_File(Inputs.Path(), Env.Dir.Path()); }

  // The start-up's reading of one image beside the program.
  int32_t Read(int32_t Model, const std::string& Name) {
    Q.Simul = false;
    Q.Ryn_Model = Q.Ryn_Model_Connected = Model;
    Q.Quor_Bin_File_Name = Name;
    return Ryn_Init::Read_Bin_File();
  }
};

TEST_F(Load_Test, Generated_Inputs_Become_Both_Images_That_The_Start_Up_Reads) {
  const TFirmware_Set set;
  Firmware_Inputs::Write_Inputs(Inputs.Path(), set);
  // The connected model's image stays in memory while the builder works.
  Q.Sharc_Ofs_Pgm[1] = 4321;
  Q.Code_Buffer[0] = 0xEE;
  // The first and last bytes of the live buffer serve as markers, together with the offset above.
  // A builder that assembled its images in Q instead of in a buffer of its own would overwrite
  // them.
  Q.Code_Buffer[Code_Buffer_Size - 1] = 0xEE;

  const Load::TMake_Result made = Make();

  ASSERT_TRUE(made.Created) << made.Refusal.File << ": " << made.Refusal.Reason;
  EXPECT_FALSE(made.Refusal.Refused());
  EXPECT_TRUE(Message_Boxes.empty());  // kernels of 256 instructions and fewer pass silently
  EXPECT_EQ(Q.Sharc_Ofs_Pgm[1], 4321);
  EXPECT_EQ(Q.Code_Buffer[0], 0xEE);
  EXPECT_EQ(Q.Code_Buffer[Code_Buffer_Size - 1], 0xEE);

  std::vector<Bytes> programs_21262, programs_21488;
  for (int32_t k = 0; k < 7; ++k) programs_21262.push_back(Program_21262(k, set.Sharc21262[k]));
  // Parameter words cleared at the end of each ADSP-21488 program; they reach the expected image
  // as blocks of 4 * 2152 = 8608 and 4 * 544 = 2176 zero bytes.
  const uint32_t para[4] = {2152, 2152, 2152, 544};
  for (int32_t k = 0; k < 4; ++k) programs_21488.push_back(Program_21488(k, set.Sharc21488[k], para[k]));
  const Bytes image_21262 = Env.Dir.Read_Bytes(Name_21262), image_21488 = Env.Dir.Read_Bytes(Name_21488);
  EXPECT_EQ(image_21262, Image(true, programs_21262));
  EXPECT_EQ(image_21488, Image(false, programs_21488));

  // Offsets at 3088 / 16, code length at 3168 / 96, code at 3172 / 100.
  ASSERT_GT(image_21262.size(), 3172u);
  EXPECT_EQ(Get_32(image_21262, 3088), 0);
  // 120 instructions take 720 bytes, already a multiple of 12, so no padding enters the second
  // program's offset.
  EXPECT_EQ(Get_32(image_21262, 3092), 1536 + 8 + 720);  // safe_locked: 120 instructions
  EXPECT_EQ(Get_32(image_21262, 3168), static_cast<int32_t>(image_21262.size() - 3172));
  EXPECT_EQ(Get_32(image_21488, 16), 0);
  EXPECT_EQ(Get_32(image_21488, 96), static_cast<int32_t>(image_21488.size() - 100));
  // The first four code bytes are the stream length, so the stream's first block header begins at
  // 104.
  EXPECT_EQ(image_21488[100 + 4], 0x19);
  // change_para's 126 bytes of code are counted 132, the last 6 bytes zero.
  const int32_t change_para = Get_32(image_21262, 3088 + 6 * 4);
  EXPECT_EQ(Get_32(image_21262, 3172 + change_para + 1536), 132);
  EXPECT_EQ(Bytes(image_21262.end() - 6, image_21262.end()), Bytes(6, 0));

  // The start-up reads each image of its model.
  ASSERT_EQ(Read(Model_RynD, Name_21262), 0);
  EXPECT_EQ(Q.Code_Buffer_Length, Get_32(image_21262, 3168));
  EXPECT_EQ(std::memcmp(Q.Code_Buffer.data(), &image_21262[3172], Q.Code_Buffer_Length), 0);
  EXPECT_EQ(Q.Sharc_Ofs_Pgm[6], change_para);
  // The fourth filter slot, read back by the start-up, must still be a text the ISPAC packer
  // accepts, zero padding included.
  EXPECT_TRUE(Ispac::Pack_Ispac_Config({Q.Ispac_All_Filters_Bin_Table.data() + 3 * 512, 512}).has_value());
  ASSERT_EQ(Read(Model_RynE, Name_21488), 0);
  EXPECT_EQ(std::memcmp(Q.Code_Buffer.data(), &image_21488[100], Q.Code_Buffer_Length), 0);
  EXPECT_EQ(Q.Sharc_Ofs_Pgm[3],
            static_cast<int32_t>(programs_21488[0].size() + programs_21488[1].size() + programs_21488[2].size()));
  EXPECT_TRUE(Env.Messages.empty());
}

// Checks the rounding of odd instruction counts in both formats, then that the start-up accepts
// the rounded images.
TEST_F(Load_Test, Code_Sections_Take_Whole_Pairs_Of_Instructions) {
  struct Case {
    int32_t Instructions;
    int32_t Count;  // C in the image
  };
  for (const Case c : {Case{20, 120}, Case{21, 132}, Case{1, 12}, Case{2, 12}}) {
    TFirmware_Set set;
    // Only the last program of each set changes, so the offsets before it hold and the ADSP-21262
    // image must end exactly where its padded code ends.
    set.Sharc21262[6].Code_Instructions = c.Instructions;
    set.Sharc21488[3].Code_Instructions = c.Instructions;
    Firmware_Inputs::Write_Inputs(Inputs.Path(), set);
    ASSERT_TRUE(Make().Created) << c.Instructions;
    const Bytes image_21262 = Env.Dir.Read_Bytes(Name_21262), image_21488 = Env.Dir.Read_Bytes(Name_21488);
    const int32_t at_21262 = 3172 + Get_32(image_21262, 3088 + 6 * 4);
    EXPECT_EQ(Get_32(image_21262, at_21262 + 1536), c.Count) << c.Instructions;
    EXPECT_EQ(static_cast<int32_t>(image_21262.size()), at_21262 + 1544 + c.Count) << c.Instructions;
    const int32_t at_21488 = 100 + Get_32(image_21488, 16 + 3 * 4);
    // Skips the stream length (4), the kernel block (3 + 1536) and the header of the count block
    // (3) to reach the count.
    EXPECT_EQ(Get_32(image_21488, at_21488 + 4 + 1539 + 3), c.Count) << c.Instructions;
    // Kernel block, count block, code header, code, parameter header and parameter zeros. For 20
    // instructions that is 1539 + 7 + 3 + 120 + 3 + 2176 = 3848.
    EXPECT_EQ(Get_32(image_21488, at_21488), 1539 + 7 + 3 + c.Count + 3 + 4 * 544) << c.Instructions;
    EXPECT_EQ(Read(Model_RynC, Name_21262), 0) << c.Instructions;
    EXPECT_EQ(Read(Model_RynE, Name_21488), 0) << c.Instructions;
  }
}

TEST_F(Load_Test, Inputs_At_Their_Limits_Are_Taken) {
  TFirmware_Set set;
  // 424 instructions make 2544 bytes of code, and with kernel and two words 4088; the frame is 3
  // bytes longer. One more instruction would round up to a pair and give 4103, past the 4096
  // allowed.
  set.Sharc21262[0].Code_Instructions = 424;  // safe_locked's boot frame of 4091 bytes
  set.Sharc21262[3].Kernel_Instructions = 256;
  Firmware_Inputs::Write_Inputs(Inputs.Path(), set);
  // A program text of exactly 65,536 bytes (anything after its last line is
  // not read).
  std::string text = Firmware_Inputs::Stk_Text(TDsp::ADSP21488, 1, set.Sharc21488[1]);
  text.resize(65536, ' ');
  Firmware_Inputs::Write_File(Inputs.Path(), Firmware_Inputs::Sharc21488_Files[1], text);
  // The largest code of a text of that size.
  const std::string largest = Firmware_Inputs::Stk_Text(TDsp::ADSP21262, 5, {256, (65536 - 52) / 14 - 256});
  ASSERT_LE(largest.size(), 65536u);
  Firmware_Inputs::Write_File(Inputs.Path(), Firmware_Inputs::Sharc21262_Files[5], largest);

  const Load::TMake_Result made = Make();
  ASSERT_TRUE(made.Created) << made.Refusal.File << ": " << made.Refusal.Reason;
  EXPECT_TRUE(Message_Boxes.empty());
  EXPECT_EQ(Read(Model_RynC, Name_21262), 0);
  EXPECT_EQ(Read(Model_RynE, Name_21488), 0);
}

TEST_F(Load_Test, Folders_Are_Found_Whatever_Their_Case_And_Separators) {
  Firmware_Inputs::Write_Inputs(Inputs.Path());
  // On a file system that tells case apart, the builder can find these folders only by comparing
  // names without regard to case.
  std::filesystem::rename(Inputs.File("Sharc21488"), Inputs.File("SHARC21488"));
  std::filesystem::rename(Inputs.File("ISPAC_FLT"), Inputs.File("Ispac_Flt"));
  std::string dir = Inputs.Path();
  // Replaces the separator at the end of the path, so the builder has to accept a backslash there
  // too.
  dir.back() = '\\';
  EXPECT_TRUE(Load::Make_Quor_Bin_File(dir, Env.Dir.Path()).Created);
  EXPECT_TRUE(Message_Boxes.empty());
}

// One way to spoil a good set of inputs and the refusal it must bring. Kernel_Message marks the
// cases where a separate box about the kernel comes before the refusal itself.
struct Refusal_Case {
  const char* Name;
  std::function<void(const quor_test::Temp_Dir& Inputs)> Change;
  std::string File;    // the file named
  std::string Reason;  // a part of the reason
  bool Kernel_Message = false;
};

void Write_Program(const quor_test::Temp_Dir& Inputs, std::size_t k, const std::string& Text) {
  Firmware_Inputs::Write_File(Inputs.Path(), Firmware_Inputs::Sharc21262_Files[k], Text);
}

// Instruction lines of program 2 without a header, so that a case can put them under a header
// whose count disagrees with them.
std::string Lines(TDsp Dsp, bool Kernel, int32_t Count) {
  std::string t;
  for (int32_t i = 0; i < Count; ++i) t += Firmware_Inputs::Stk_Line(Firmware_Inputs::Instruction_Word(Dsp, 2, Kernel, i));
  return t;
}

TEST_F(Load_Test, Unusable_Inputs_Are_Refused_By_Name_And_Leave_The_Images_As_They_Were) {
  using Firmware_Inputs::Stk_Header;
  const TDsp d = TDsp::ADSP21262;
  const std::string fdop = "Sharc21262/mes_fdop.stk";
  const std::string good = Firmware_Inputs::Stk_Text(d, 2, {10, 10});
  const Refusal_Case cases[] = {
      {"missing filter file",
       [](const quor_test::Temp_Dir& in) { std::filesystem::remove(in.File(Firmware_Inputs::Filter_Files[2])); },
       "ISPAC_FLT/LINPHASE_ELIPTIC/150K.JED", "missing or cannot be read"},
      {"missing program",
       [](const quor_test::Temp_Dir& in) { std::filesystem::remove(in.File(Firmware_Inputs::Sharc21488_Files[3])); },
       "Sharc21488/Mes_Vson.stk", "missing or cannot be read"},
      {"a folder in place of a program",
       [](const quor_test::Temp_Dir& in) {
         std::filesystem::remove(in.File(Firmware_Inputs::Sharc21262_Files[3]));
         std::filesystem::create_directory(in.File(Firmware_Inputs::Sharc21262_Files[3]));
       },
       "Sharc21262/gate_fft.stk", "missing or cannot be read"},
      {"filter file of 513 bytes",
       [](const quor_test::Temp_Dir& in) {
         // One byte more than a filter slot holds.
         Firmware_Inputs::Write_File(in.Path(), Firmware_Inputs::Filter_Files[5], std::string(513, '0'));
       },
       "ISPAC_FLT/LINPHASE_ELIPTIC/300K.JED", "513 bytes, more than 512"},
      {"program text of 65,537 bytes",
       [](const quor_test::Temp_Dir& in) {
         std::string t = Firmware_Inputs::Stk_Text(TDsp::ADSP21488, 0, {10, 10});
         // The program itself is good and the added spaces come after its last line, so the size
         // alone is the reason to refuse it.
         t.resize(65537, ' ');
         Firmware_Inputs::Write_File(in.Path(), Firmware_Inputs::Sharc21488_Files[0], t);
       },
       "Sharc21488/Mes_Fdop.stk", "65537 bytes, more than 65536"},
      {"kernel count not hexadecimal",
       [=](const quor_test::Temp_Dir& in) { Write_Program(in, 2, std::string(good).replace(18, 1, "G")); }, fdop,
       "line 1: the kernel byte count \"00G0003C\" is not hexadecimal"},
      {"code count not hexadecimal",
       [=](const quor_test::Temp_Dir& in) {
         // The bad character comes last, so a conversion that stops at the first non-digit would
         // take the count as 3 instead of refusing it.
         Write_Program(in, 2, Stk_Header(true, 60) + Lines(d, true, 10) + "Code bytes      0000003-\r\n" +
                                  Lines(d, false, 10));
       },
       fdop, "line 12: the code byte count \"0000003-\" is not hexadecimal"},
      {"instruction not hexadecimal",
       [=](const quor_test::Temp_Dir& in) {
         Write_Program(in, 2, std::string(good).replace(26 + 14 * 3 + 5, 1, "x"));
       },
       fdop, "line 5: \"124B0x000003\" is not hexadecimal"},
      {"a count with a sign",
       [=](const quor_test::Temp_Dir& in) { Write_Program(in, 2, std::string(good).replace(16, 8, "+000003C")); },
       fdop, "not hexadecimal"},
      {"kernel count not a multiple of 6",
       [=](const quor_test::Temp_Dir& in) {
         Write_Program(in, 2, Stk_Header(true, 61) + Lines(d, true, 10) + Stk_Header(false, 60) + Lines(d, false, 10));
       },
       fdop, "line 1: the kernel byte count 61 is not a multiple of 6"},
      {"code count not a multiple of 6",
       [=](const quor_test::Temp_Dir& in) {
         Write_Program(in, 2, Stk_Header(true, 60) + Lines(d, true, 10) + Stk_Header(false, 64) + Lines(d, false, 10));
       },
       fdop, "line 12: the code byte count 64 is not a multiple of 6"},
      {"kernel lines past the file",
       [=](const quor_test::Temp_Dir& in) {
         // 600 bytes need 100 lines, while only 21 follow the kernel header, the code header among
         // them.
         Write_Program(in, 2, Stk_Header(true, 600) + Lines(d, true, 10) + Stk_Header(false, 60) + Lines(d, false, 10));
       },
       fdop, "the 600 kernel bytes run past the end of the file"},
      {"code lines past the file",
       [=](const quor_test::Temp_Dir& in) {
         // 66 bytes are 11 instructions and ten lines are present, so the text runs out by a
         // single line.
         Write_Program(in, 2, Stk_Header(true, 60) + Lines(d, true, 10) + Stk_Header(false, 66) + Lines(d, false, 10));
       },
       fdop, "the 66 code bytes run past the end of the file"},
      {"largest count past the file",
       [=](const quor_test::Temp_Dir& in) { Write_Program(in, 2, std::string(good).replace(16, 8, "FFFFFFFC")); },
       fdop, "run past the end of the file"},
      {"no code header",
       [=](const quor_test::Temp_Dir& in) { Write_Program(in, 2, Stk_Header(true, 60) + Lines(d, true, 10)); }, fdop,
       "line 12: the code header is missing"},
      {"empty program text", [=](const quor_test::Temp_Dir& in) { Write_Program(in, 2, ""); }, fdop,
       "line 1: the kernel header is missing"},
      {"kernel of 257 instructions",
       [=](const quor_test::Temp_Dir& in) {
         Write_Program(in, 2, Firmware_Inputs::Stk_Text(d, 2, {257, 10}));
       },
       fdop, "the boot kernel holds 257 instructions, more than 256", true},
      {"RynE kernel of 300 instructions",
       [](const quor_test::Temp_Dir& in) {
         Firmware_Inputs::Write_File(in.Path(), Firmware_Inputs::Sharc21488_Files[2],
                                     Firmware_Inputs::Stk_Text(TDsp::ADSP21488, 2, {300, 10}));
       },
       "Sharc21488/Mes_Fdop_md.stk", "300 instructions, more than 256", true},
      {"no code", [=](const quor_test::Temp_Dir& in) { Write_Program(in, 2, Firmware_Inputs::Stk_Text(d, 2, {10, 0})); },
       fdop, "the program holds no code"},
      {"safe_locked's boot frame over 4096 bytes",
       [=](const quor_test::Temp_Dir& in) { Write_Program(in, 0, Firmware_Inputs::Stk_Text(d, 0, {256, 426})); },
       "Sharc21262/safe_locked.stk", "its boot frame takes 4103 bytes, more than 4096"},
  };
  for (const Refusal_Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new folder for each case keeps one case's damage out of the next.
    quor_test::Temp_Dir inputs;
    Firmware_Inputs::Write_Inputs(inputs.Path());
    c.Change(inputs);
    // Short texts stand in for earlier images, so any write to either file shows, even when the
    // spoiled input belongs to the other one.
    Env.Dir.Write(Name_21262, std::string("older image"));
    Env.Dir.Write(Name_21488, std::string("RynE image"));
    Message_Boxes.clear();

    const Load::TMake_Result made = Load::Make_Quor_Bin_File(inputs.Path(), Env.Dir.Path());

    EXPECT_FALSE(made.Created);
    EXPECT_EQ(made.Refusal.File, c.File);
    EXPECT_NE(made.Refusal.Reason.find(c.Reason), std::string::npos) << made.Refusal.Reason;
    // The whole list is compared, so an extra box, a missing one or a wrong order fails the case.
    std::vector<std::string> shown;
    if (c.Kernel_Message) shown.push_back("La zône de boot contient trop d'instructions! (>256) ");
    shown.push_back(c.File + ": " + made.Refusal.Reason + ". Nothing done ...");
    EXPECT_EQ(Message_Boxes, shown);
    EXPECT_NE(Env.Dir.Read("Error_Log.txt").find("In Make_Quor_Bin_File: " + c.File + ": " + made.Refusal.Reason),
              std::string::npos);
    EXPECT_EQ(Env.Dir.Read(Name_21262), "older image");
    EXPECT_EQ(Env.Dir.Read(Name_21488), "RynE image");
  }
}

TEST_F(Load_Test, An_Image_That_Cannot_Be_Written_Is_Named) {
  Firmware_Inputs::Write_Inputs(Inputs.Path());
  Env.Dir.Write("plain_file", std::string("x"));
  // A plain file used as a folder makes the path impossible to open whatever the user's rights, so
  // the test also holds for an administrator.
  const std::string out = Env.Dir.File("plain_file") + "/";
  const Load::TMake_Result made = Load::Make_Quor_Bin_File(Inputs.Path(), out);
  EXPECT_FALSE(made.Created);
  EXPECT_EQ(made.Refusal.File, out + Name_21262);
  ASSERT_EQ(Message_Boxes.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this checks how the
  // message begins and leaves the rest open.
  EXPECT_EQ(Message_Boxes[0].rfind(out + Name_21262 + ": the image cannot be written", 0), 0u);
}

// Starts each converter so that its program ends exactly at the end of the code buffer, then one
// byte later, to pin the bound to the byte.
TEST_F(Load_Test, The_Code_Buffer_Bounds_Each_Conversion) {
  const TProgram_Size size{16, 20};
  Firmware_Inputs::Write_Inputs(Inputs.Path());
  Firmware_Inputs::Write_File(Inputs.Path(), "a.stk", Firmware_Inputs::Stk_Text(TDsp::ADSP21262, 0, size));
  // Program sizes for 20 code instructions: 1664 bytes and 3852 bytes. The 16 kernel instructions
  // don't matter, because the kernel is padded to 1536 bytes.
  const int32_t bytes_21262 = 1544 + 120, bytes_21488 = 4 + 1539 + 7 + 3 + 120 + 3 + 4 * 544;
  struct Case {
    const char* Name;
    bool Older;
    int32_t Offset;
    bool Taken;
  };
  const Case cases[] = {
      {"ADSP-21262 program up to the end", true, Code_Buffer_Size - bytes_21262, true},
      {"ADSP-21262 program one byte past the end", true, Code_Buffer_Size - bytes_21262 + 1, false},
      {"ADSP-21488 program up to the end", false, Code_Buffer_Size - bytes_21488, true},
      {"ADSP-21488 program one byte past the end", false, Code_Buffer_Size - bytes_21488 + 1, false},
  };
  for (const Case& c : cases) {
    Load::TCode_Image image;
    // The converters move this offset on, so they get a copy and the case keeps its starting value
    // for comparison.
    int32_t offset = c.Offset;
    const Load::TRefusal r = c.Older
                                 ? Load::Sharc21262_Stk_To_FiFo_Values(Inputs.Path(), "a.stk", image, offset)
                                 : Load::Sharc_21488_Stk_To_Code21488_Buffer(Inputs.Path(), "a.stk", 544, image, offset);
    EXPECT_EQ(r.Refused(), !c.Taken) << c.Name;
    if (c.Taken) {
      // On success the offset has moved past the program and the code has grown to the same point.
      EXPECT_EQ(offset, Code_Buffer_Size) << c.Name;
      EXPECT_EQ(image.Code.size(), static_cast<std::size_t>(Code_Buffer_Size)) << c.Name;
    } else {
      // A refused program must leave the offset where it was.
      EXPECT_EQ(offset, c.Offset) << c.Name;
      EXPECT_EQ(r.File, "a.stk") << c.Name;
      EXPECT_EQ(r.Reason, "the code passes the 458752 bytes of the code buffer") << c.Name;
    }
  }
}

}  // namespace
