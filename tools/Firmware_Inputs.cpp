/*
 * Generates the builder's input files as text computed from a few numbers, so the same sizes give
 * the same bytes on every run. Write_Inputs goes through the three name lists, has a text made for
 * each entry and hands it to Write_File. Program texts are built from instruction words, and
 * Instruction_Bytes derives its bytes from the same words, so both forms agree. No state is kept
 * between calls.
 */
#include "Firmware_Inputs.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace Firmware_Inputs {

namespace {

std::string Hex(uint64_t value, int digits) {
  static const char digit[] = "0123456789ABCDEF";
  std::string s(static_cast<std::size_t>(digits), '0');
  // Fills from the right, so short values keep leading zeros and bits beyond the requested digits
  // are dropped.
  for (int i = digits - 1; i >= 0; --i, value >>= 4) s[static_cast<std::size_t>(i)] = digit[value & 0xF];
  return s;
}

constexpr const char* Filter_Names[6] = {"50K", "100K", "150K", "200K", "250K", "300K"};
constexpr int32_t Filter_Fuse_Count = 167;

}  // namespace

uint64_t Instruction_Word(TDsp Dsp, int32_t Program, bool Kernel, int32_t Index) {
  const uint64_t tag = (Dsp == TDsp::ADSP21262 ? 0x10u : 0x20u) + static_cast<uint32_t>(Program);
  const uint64_t section = Kernel ? 'K' : 'C';
  // Program 2 of the ADSP21262, code index 5, gives 0x124300000005. Index goes through uint32_t so
  // that a negative one cannot spread its sign into the section and tag bits.
  return (tag << 40) | (section << 32) | static_cast<uint32_t>(Index);
}

std::array<uint8_t, 6> Instruction_Bytes(TDsp Dsp, int32_t Program, bool Kernel, int32_t Index) {
  const uint64_t word = Instruction_Word(Dsp, Program, Kernel, Index);
  std::array<uint8_t, 6> b{};
  for (int i = 0; i < 6; ++i) b[static_cast<std::size_t>(i)] = static_cast<uint8_t>(word >> (8 * i));
  return b;
}

std::string Stk_Header(bool Kernel, uint32_t Byte_Count) {
  return std::string(Kernel ? "Kernel bytes    " : "Code bytes      ") + Hex(Byte_Count, 8) + "\r\n";
}

std::string Stk_Line(uint64_t Word) { return Hex(Word, 12) + "\r\n"; }

std::string Stk_Text(TDsp Dsp, int32_t Program, TProgram_Size Size) {
  std::string t;
  // Two headers of 26 characters make the 52; each instruction line takes 14.
  t.reserve(static_cast<std::size_t>(52 + 14 * (Size.Kernel_Instructions + Size.Code_Instructions)));
  t += Stk_Header(true, static_cast<uint32_t>(Size.Kernel_Instructions) * 6);
  for (int32_t i = 0; i < Size.Kernel_Instructions; ++i) t += Stk_Line(Instruction_Word(Dsp, Program, true, i));
  // The header counts bytes, not lines: 482 instructions give 2892, written 00000B4C.
  t += Stk_Header(false, static_cast<uint32_t>(Size.Code_Instructions) * 6);
  for (int32_t i = 0; i < Size.Code_Instructions; ++i) t += Stk_Line(Instruction_Word(Dsp, Program, false, i));
  return t;
}

std::string Jedec_Filter_Fuses(int32_t Config) {
  std::string f;
  // Configuration 0 tests 3 * i % 7, so its fuses begin 1001010.
  for (int32_t i = 0; i < Filter_Fuse_Count; ++i) f += (i * (Config + 3) + Config) % 7 < 3 ? '1' : '0';
  return f;
}

std::string Jedec_Filter_Text(int32_t Config) {
  const std::string fuses = Jedec_Filter_Fuses(Config);
  uint32_t sum = 0;
  for (char c : fuses) sum += static_cast<uint8_t>(c);
  return "\x02ispPAC filter " + std::string(Filter_Names[Config % 6]) + "\r\nQF" + std::to_string(Filter_Fuse_Count) +
         "*\r\nL0000 " + fuses + "*\r\nC" + Hex(sum & 0xFFFF, 4) + "*\r\n\x03";
}

void Write_File(const std::string& Dir, const std::string& Name, const std::string& Bytes) {
  const fs::path path = fs::path(Dir) / Name;
  std::error_code ec;
  // A failure here is not reported by itself; the open below then fails and the final check
  // throws.
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
  // Closing flushes the buffer, so the check after it also catches late write errors.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void Write_Inputs(const std::string& Dir, const TFirmware_Set& Set) {
  for (std::size_t k = 0; k < Filter_Files.size(); ++k) {
    std::string text = Jedec_Filter_Text(static_cast<int32_t>(k));
    text.resize(Filter_File_Bytes, '\0');
    Write_File(Dir, Filter_Files[k], text);
  }
  // k picks the name, the size and the tag, so the size array must follow the order of the name
  // list.
  for (std::size_t k = 0; k < Sharc21262_Files.size(); ++k)
    Write_File(Dir, Sharc21262_Files[k], Stk_Text(TDsp::ADSP21262, static_cast<int32_t>(k), Set.Sharc21262[k]));
  for (std::size_t k = 0; k < Sharc21488_Files.size(); ++k)
    Write_File(Dir, Sharc21488_Files[k], Stk_Text(TDsp::ADSP21488, static_cast<int32_t>(k), Set.Sharc21488[k]));
}

}  // namespace Firmware_Inputs
