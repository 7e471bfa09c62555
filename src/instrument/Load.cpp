/*
 * Builds the firmware image files of two processors from hexadecimal program texts. Each text is
 * read, parsed into kernel and code bytes and placed in a TCode_Image at a running offset; the
 * offsets, the total length and the code then follow an identifier and, for the 21262, the filter
 * texts. Problems travel up as TRefusal values to Refuse, which logs and shows them. Make_Room
 * must come before the Put functions, which check no bounds and rely on it for zeroed space.
 */
#include "instrument/Load.h"

#include <algorithm>
#include <cstring>

#include "engine/Error_Codes.h"
#include "engine/Info.h"
#include "engine/Ryn_Init.h"
#include "platform/gui/Dialogs.h"
#include "platform/os/Binary_File.h"
#include "platform/os/Exceptions.h"
#include "platform/os/Paths.h"

namespace Load {

namespace {

// A header is 16 characters, 8 digits and CR LF; a line is 12 digits, two for each of its 6 bytes,
// and CR LF. Parsing steps by these widths without looking at the line ends, so a text with bare
// LF would be read out of step.
constexpr int64_t Header_Chars = 26;  // a section header, CR LF included
constexpr int64_t Count_Column = 16;  // its 8 hexadecimal digits of byte count
constexpr int64_t Line_Chars = 14;    // an instruction line, CR LF included
constexpr int32_t Instruction_Bytes = 6;
constexpr int32_t Code_Granule = 12;  // the code is sent in whole pairs of instructions
// The length field has 16 bits and holds the count minus 1, hence 65536 and not 65535.
constexpr int32_t Max_Block_Bytes = 65536;  // of one MPSSE block
// A program text within its size limit holds fewer code bytes than one block
// or the 16 bits of the count word take.
static_assert(Program_File_Max_Bytes / Line_Chars * Instruction_Bytes + Instruction_Bytes <= Max_Block_Bytes);

int Hex_Digit(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  // Tells Hex_Field that the character is no digit, which makes the whole field invalid.
  return -1;
}

// The value of Digits hexadecimal characters at At, or nothing.
std::optional<uint64_t> Hex_Field(std::span<const uint8_t> Text, int64_t At, int Digits) {
  // No bounds are checked: the caller makes sure that At + Digits lies in the text. Up to 16
  // digits fit into the result.
  uint64_t v = 0;
  for (int i = 0; i < Digits; ++i) {
    const int d = Hex_Digit(Text[static_cast<std::size_t>(At + i)]);
    if (d < 0) return std::nullopt;
    v = (v << 4) | static_cast<uint64_t>(d);
  }
  return v;
}

std::string Field_Text(std::span<const uint8_t> Text, int64_t At, int Digits) {
  std::string s;
  for (int i = 0; i < Digits; ++i) {
    const uint8_t c = Text[static_cast<std::size_t>(At + i)];
    // Bytes outside printable ASCII become "?", so a binary file given by mistake still yields a
    // readable message.
    s += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
  }
  return s;
}

// One section (kernel or code): its header at Pos, then its lines, read into
// Bytes; Pos and Line (1-based) move past it. False with Reason on a refusal.
bool Parse_Section(std::span<const uint8_t> Text, int64_t& Pos, int64_t& Line, const char* Name,
                   std::vector<uint8_t>& Bytes, std::string& Reason) {
  const int64_t size = static_cast<int64_t>(Text.size());
  // Built before Line moves, so the messages using it name the header's line even after the header
  // has been passed.
  const std::string where = "line " + std::to_string(Line) + ": ";
  if (Pos + Header_Chars > size) {
    Reason = where + "the " + Name + " header is missing";
    return false;
  }
  const std::optional<uint64_t> count = Hex_Field(Text, Pos + Count_Column, 8);
  if (!count) {
    Reason = where + "the " + Name + " byte count \"" + Field_Text(Text, Pos + Count_Column, 8) +
             "\" is not hexadecimal";
    return false;
  }
  if (*count % Instruction_Bytes != 0) {
    Reason = where + "the " + Name + " byte count " + std::to_string(*count) + " is not a multiple of 6";
    return false;
  }
  // A count of "0000000C" is 12 bytes, thus 2 instructions and 28 characters of lines.
  const int64_t instructions = static_cast<int64_t>(*count / Instruction_Bytes);
  Pos += Header_Chars;
  ++Line;
  // The lines must lie in the text (the comparison cannot overflow: the
  // count has 32 bits).
  if (instructions * Line_Chars > size - Pos) {
    Reason = where + "the " + std::to_string(*count) + " " + Name + " bytes run past the end of the file";
    return false;
  }
  // Sized only after the length test, so a corrupt count cannot ask for gigabytes.
  Bytes.resize(static_cast<std::size_t>(*count));
  for (int64_t i = 0; i < instructions; ++i, Pos += Line_Chars, ++Line) {
    const std::optional<uint64_t> word = Hex_Field(Text, Pos, 12);
    if (!word) {
      Reason = "line " + std::to_string(Line) + ": \"" + Field_Text(Text, Pos, 12) + "\" is not hexadecimal";
      return false;
    }
    // The lowest byte goes first: "112233445566" is stored as 66 55 44 33 22 11.
    for (int b = 0; b < Instruction_Bytes; ++b)
      Bytes[static_cast<std::size_t>(i * Instruction_Bytes + b)] = static_cast<uint8_t>(*word >> (8 * b));
  }
  return true;
}

std::string Input_Path(const std::string& Input_Dir, const std::string& Name) {
  return os::Include_Trailing_Separator(os::To_Slashes(Input_Dir)) + Name;
}

// The whole of an input of at most Max_Bytes; a refusal otherwise.
TRefusal Read_Input(const std::string& Input_Dir, const std::string& Name, int64_t Max_Bytes,
                    std::vector<uint8_t>& Bytes) {
  try {
    os::Binary_File f;
    f.Open_Read(Input_Path(Input_Dir, Name));
    const int64_t size = f.Size();
    if (size > Max_Bytes) {
      return {Name, "the file holds " + std::to_string(size) + " bytes, more than " + std::to_string(Max_Bytes)};
    }
    Bytes.resize(static_cast<std::size_t>(size));
    f.Read(Bytes.data(), size);
    f.Close();
  } catch (const EIn_Out_Error& e) {
    return {Name, std::string("the file is missing or cannot be read (") + e.what() + ")"};
  }
  // An empty refusal stands for success; callers test it with Refused().
  return {};
}

// A program text read and parsed, its kernel and code checked.
TRefusal Read_Program(const std::string& Input_Dir, const std::string& Pg_Name, TStk_Program& Program) {
  std::vector<uint8_t> text;
  TRefusal r = Read_Input(Input_Dir, Pg_Name, Program_File_Max_Bytes, text);
  if (r.Refused()) return r;
  std::string reason;
  std::optional<TStk_Program> parsed = Parse_Stk(text, reason);
  if (!parsed) return {Pg_Name, reason};
  // The kernel gets an area of fixed size in the image, so its length is limited before it is
  // placed. This case shows a message box of its own besides the one from Refuse.
  if (parsed->Kernel.size() > std::size_t{Kernel_Max_Instructions} * Instruction_Bytes) {
    gui::Message_Box(Kernel_Too_Long_Message, "Quor");
    return {Pg_Name, "the boot kernel holds " + std::to_string(parsed->Kernel.size() / Instruction_Bytes) +
                         " instructions, more than 256"};
  }
  if (parsed->Code.empty()) return {Pg_Name, "the program holds no code"};
  // Assigned after the last check, so a refusal leaves the caller's object as it was.
  Program = std::move(*parsed);
  return {};
}

// The code count C of N code bytes: whole pairs of instructions.
int32_t Code_Count(std::size_t N) {
  const auto n = static_cast<int32_t>(N);
  // Parse_Section has made N a multiple of 6, so one more instruction completes an odd pair: 18
  // becomes 24, while 24 stays.
  return n % Code_Granule == 0 ? n : n + Instruction_Bytes;
}

// Room for Bytes more bytes of code at Offset; a refusal naming the program
// when the code buffer would overflow.
TRefusal Make_Room(TCode_Image& Image, const std::string& Pg_Name, int32_t Offset, int64_t Bytes) {
  // The sum is formed in 64 bits and cannot overflow. A refusal leaves the image untouched.
  if (Offset < 0 || Offset + Bytes > Code_Buffer_Size) {
    return {Pg_Name, "the code passes the " + std::to_string(Code_Buffer_Size) + " bytes of the code buffer"};
  }
  const auto end = static_cast<std::size_t>(Offset + Bytes);
  if (Image.Code.size() < end) Image.Code.resize(end, 0);
  // Callers skip the unused end of the kernel area, the padding and the parameter area, and count
  // on zeros there.
  std::fill(Image.Code.begin() + Offset, Image.Code.begin() + static_cast<std::ptrdiff_t>(end), uint8_t{0});
  return {};
}

void Put_Bytes(std::vector<uint8_t>& Code, int64_t& At, const std::vector<uint8_t>& Bytes) {
  std::copy(Bytes.begin(), Bytes.end(), Code.begin() + At);
  At += static_cast<int64_t>(Bytes.size());
}

void Put_32(std::vector<uint8_t>& Code, int64_t& At, uint32_t Value) {
  // Low byte first on every host: 0x1234 is stored as 34 12 00 00.
  for (int i = 0; i < 4; ++i) Code[static_cast<std::size_t>(At++)] = static_cast<uint8_t>(Value >> (8 * i));
}

// An MPSSE block header: clock Count bytes out.
void Put_Block(std::vector<uint8_t>& Code, int64_t& At, int32_t Count) {
  // A Count of 4 is stored as 03 00 and 65536 as FF FF. Count must be at least 1, as 0 would wrap
  // round to the largest length.
  const auto n = static_cast<uint32_t>(Count - 1);
  Code[static_cast<std::size_t>(At++)] = Ryn_Init::Mpsse_Clock_Bytes_Out;
  Code[static_cast<std::size_t>(At++)] = static_cast<uint8_t>(n & 0xFF);
  Code[static_cast<std::size_t>(At++)] = static_cast<uint8_t>(n >> 8);
}

std::vector<uint8_t> Identifier() {
  // Eight characters, the version text and CR LF: the version text must take 6 characters for the
  // first filter slot to begin at byte 16, where Ispac::Config_Offset expects it.
  const std::string id = "QUORBIN_" + Ryn_Init::Program_Version_Text() + "\r\n";
  return {id.begin(), id.end()};
}

void Append_32(std::vector<uint8_t>& b, int32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

// The file's bytes after the identifier and the filter slots.
void Append_Code_Image(std::vector<uint8_t>& b, const TCode_Image& Image, int32_t Length) {
  // Readers depend on this order. Length must not exceed the size of Image.Code, which holds for
  // the final offset of the build loops because Make_Room has grown the buffer that far.
  for (int32_t ofs : Image.Ofs_Pgm) Append_32(b, ofs);
  Append_32(b, Length);
  b.insert(b.end(), Image.Code.begin(), Image.Code.begin() + Length);
}

// The boot frame of the first ADSP-21262 program, as the start-up checks it.
TRefusal Check_Boot_Frame(const TCode_Image& Image) {
  uint32_t count = 0;
  // Reads back the count word stored behind the kernel area at offset 0, so the first program must
  // already be in place. The word was stored low byte first, so this copy expects a little-endian
  // host.
  std::memcpy(&count, Image.Code.data() + Ryn_Init::Kernel_Bytes, sizeof count);
  const int64_t frame = int64_t{Ryn_Init::Program_Header_21262} + count + 3;
  if (frame <= Ryn_Init::Boot_Frame_Size) return {};
  return {Sharc21262_Programs[0], "its boot frame takes " + std::to_string(frame) + " bytes, more than " +
                                      std::to_string(Ryn_Init::Boot_Frame_Size)};
}

TRefusal Build_21262(const std::string& Input_Dir, std::vector<uint8_t>& File) {
  File = Identifier();
  // The texts go in by the order of Filter_Files, each in a slot of the same size, so a slot's
  // position follows from its index alone.
  for (const char* name : Filter_Files) {
    std::vector<uint8_t> text;
    if (TRefusal r = Read_Input(Input_Dir, name, Filter_File_Max_Bytes, text); r.Refused()) return r;
    // A shorter text leaves zeros in its slot, never a previous file's end.
    text.resize(static_cast<std::size_t>(Filter_File_Max_Bytes), 0);
    File.insert(File.end(), text.begin(), text.end());
  }
  TCode_Image image;
  int32_t offset = 0;
  for (std::size_t k = 0; k < Sharc21262_Programs.size(); ++k) {
    TRefusal r = Sharc21262_Stk_To_FiFo_Values(Input_Dir, Sharc21262_Programs[k], image, offset);
    if (r.Refused()) return r;
    // Entry k + 1 is the end of program k and so the start of the next one; the last entry filled
    // equals the total length.
    image.Ofs_Pgm[k + 1] = offset;
  }
  if (TRefusal r = Check_Boot_Frame(image); r.Refused()) return r;
  Append_Code_Image(File, image, offset);
  return {};
}

TRefusal Build_21488(const std::string& Input_Dir, std::vector<uint8_t>& File) {
  File = Identifier();
  TCode_Image image;
  int32_t offset = 0;
  // Programs and parameter sizes are matched by index, so both arrays must keep the same order.
  for (std::size_t k = 0; k < Sharc21488_Programs.size(); ++k) {
    TRefusal r = Sharc_21488_Stk_To_Code21488_Buffer(Input_Dir, Sharc21488_Programs[k],
                                                      Ryn_Init::Para_Words_21488[k], image, offset);
    if (r.Refused()) return r;
    image.Ofs_Pgm[k + 1] = offset;
  }
  Append_Code_Image(File, image, offset);
  return {};
}

TMake_Result Refuse(TRefusal Refusal) {
  // The text is put together before the refusal is moved into the result, as the move may empty
  // its strings.
  const std::string text = Refusal.File + ": " + Refusal.Reason;
  Info::Err_Log(Err_Board_Ack, "In Make_Quor_Bin_File: " + text);
  gui::Message_Box(text + ". Nothing done ...", "Quor");
  return {false, std::move(Refusal)};
}

}  // namespace

std::string Image_File_Name_21262() { return "QUOR21262_" + std::to_string(Ryn_Init::Program_Version()) + ".BIN"; }
std::string Image_File_Name_21488() { return "QUOR21488_" + std::to_string(Ryn_Init::Program_Version()) + ".BIN"; }

std::optional<TStk_Program> Parse_Stk(std::span<const uint8_t> Text, std::string& Reason) {
  TStk_Program p;
  // Both sections share pos and line, so the code header is sought right after the last kernel
  // line and messages count lines through the whole text. Whatever follows the code section is
  // ignored.
  int64_t pos = 0, line = 1;
  if (!Parse_Section(Text, pos, line, "kernel", p.Kernel, Reason)) return std::nullopt;
  if (!Parse_Section(Text, pos, line, "code", p.Code, Reason)) return std::nullopt;
  return p;
}

TRefusal Sharc21262_Stk_To_FiFo_Values(const std::string& Input_Dir, const std::string& Pg_Name, TCode_Image& Image,
                                       int32_t& Offset) {
  // The program takes up a kernel area, a count word, an address word, the code and its padding.
  // With 18 code bytes the count is 24, and Offset grows by Program_Header_21262 + 24. A refusal
  // leaves Image and Offset unchanged.
  TStk_Program program;
  if (TRefusal r = Read_Program(Input_Dir, Pg_Name, program); r.Refused()) return r;
  const int32_t count = Code_Count(program.Code.size());
  if (TRefusal r = Make_Room(Image, Pg_Name, Offset, int64_t{Ryn_Init::Program_Header_21262} + count); r.Refused())
    return r;
  int64_t at = Offset;
  Put_Bytes(Image.Code, at, program.Kernel);
  // Continues behind the fixed kernel area, not behind the kernel copied; a shorter kernel leaves
  // zeros between.
  at = Offset + Ryn_Init::Kernel_Bytes;
  // Low byte, high byte and two zeros; the address word stays zero (the
  // loader sets it).
  Put_32(Image.Code, at, static_cast<uint32_t>(count) & 0xFFFF);
  at += 4;
  Put_Bytes(Image.Code, at, program.Code);
  Offset += Ryn_Init::Program_Header_21262 + count;
  return {};
}

TRefusal Sharc_21488_Stk_To_Code21488_Buffer(const std::string& Input_Dir, const std::string& Pg_Name,
                                             int32_t Taille_Buf_Para, TCode_Image& Image, int32_t& Offset) {
  // Each block's count - 1 has 16 bits: the parameter area must fit one.
  if (Taille_Buf_Para < 1 || Taille_Buf_Para > Max_Block_Bytes / 4) {
    return {Pg_Name, "a parameter area of " + std::to_string(Taille_Buf_Para) + " words does not fit one block"};
  }
  TStk_Program program;
  if (TRefusal r = Read_Program(Input_Dir, Pg_Name, program); r.Refused()) return r;
  const int32_t count = Code_Count(program.Code.size());
  const int32_t para_bytes = 4 * Taille_Buf_Para;
  // Counts all that follows the length word, but not that word itself. Four block headers and the
  // count word make 16 bytes; with 18 code bytes and 10 parameter words the length is Kernel_Bytes
  // + 16 + 24 + 40, and Offset grows by 4 more.
  const int32_t length = 3 + Ryn_Init::Kernel_Bytes + 3 + 4 + 3 + count + 3 + para_bytes;
  if (TRefusal r = Make_Room(Image, Pg_Name, Offset, int64_t{4} + length); r.Refused()) return r;
  int64_t at = Offset;
  Put_32(Image.Code, at, static_cast<uint32_t>(length));
  Put_Block(Image.Code, at, Ryn_Init::Kernel_Bytes);
  const int64_t kernel = at;
  Put_Bytes(Image.Code, at, program.Kernel);
  at = kernel + Ryn_Init::Kernel_Bytes;
  Put_Block(Image.Code, at, 4);
  Put_32(Image.Code, at, static_cast<uint32_t>(count) & 0xFFFF);
  Put_Block(Image.Code, at, count);
  Put_Bytes(Image.Code, at, program.Code);
  // Steps over the padding, 6 zero bytes or none, so that the next header starts where the code
  // block ends.
  at += count - static_cast<int32_t>(program.Code.size());
  // Only the header is written; the parameter bytes behind it keep the zeros from Make_Room.
  Put_Block(Image.Code, at, para_bytes);
  Offset += 4 + length;
  return {};
}

TMake_Result Make_Quor_Bin_File(const std::string& Input_Dir, const std::string& Output_Dir) {
  // Both images are complete in memory before the first write, so a refused input leaves the
  // existing files as they were.
  std::vector<uint8_t> image_21262, image_21488;
  if (TRefusal r = Build_21262(Input_Dir, image_21262); r.Refused()) return Refuse(std::move(r));
  if (TRefusal r = Build_21488(Input_Dir, image_21488); r.Refused()) return Refuse(std::move(r));
  const std::string dir = os::Include_Trailing_Separator(os::To_Slashes(Output_Dir));
  for (const auto& [name, bytes] : {std::pair{Image_File_Name_21262(), &image_21262},
                                    std::pair{Image_File_Name_21488(), &image_21488}}) {
    try {
      os::Write_File_Atomic(dir + name, bytes->data(), static_cast<int64_t>(bytes->size()));
    } catch (const EIn_Out_Error& e) {
      // A failed write takes the same way out as a bad input, with the full output path as its
      // file name.
      return Refuse({dir + name, std::string("the image cannot be written (") + e.what() + ")"});
    }
  }
  return {true, {}};
}

}  // namespace Load
