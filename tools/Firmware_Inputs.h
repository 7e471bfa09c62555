#pragma once
// Test inputs of the firmware image builder, written from their documented
// formats: DSP program texts (".stk") and the programmable filter's JEDEC
// texts, in the folders the builder reads. Every instruction word tells its
// family, program, section and position, so an image or a boot stream that
// puts a piece in the wrong place shows it byte for byte.
//   Firmware_Inputs::Write_Inputs(dir);                 // the default set
//   Firmware_Inputs::TFirmware_Set set;
//   set.Sharc21262[2].Code_Instructions = 482;          // mes_fdop, 2892 bytes
//   Firmware_Inputs::Write_Inputs(dir, set);
// It takes the input names from the builder; tests, fuzz seeds and the command-line
// tool (firmware_inputs DIR) share it.
#include <array>
#include <cstdint>
#include <string>

#include "instrument/Load.h"

namespace Firmware_Inputs {

enum class TDsp { ADSP21262, ADSP21488 };

// A DSP program's size, in instructions of 6 bytes.
struct TProgram_Size {
  int32_t Kernel_Instructions;
  int32_t Code_Instructions;
};

// The inputs, relative to the input folder, in the order of the images: the
// builder's own list, so that the generated set is what it reads.
inline constexpr const auto& Filter_Files = Load::Filter_Files;
inline constexpr const auto& Sharc21262_Files = Load::Sharc21262_Programs;
inline constexpr const auto& Sharc21488_Files = Load::Sharc21488_Programs;

// The sizes of a whole set. The defaults are of the order of real programs
// and cover the cases of the loaders: full and short kernels, a code section
// that takes 6 padding bytes, mes_fdop's 2892 bytes that the older models
// load in chunks, safe_locked small enough for its boot frame.
struct TFirmware_Set {
  std::array<TProgram_Size, 7> Sharc21262 = {{
      {256, 120},  // safe_locked
      {200, 60},   // fixe_dds_freq
      {256, 482},  // mes_fdop
      {256, 300},  // gate_fft
      {256, 201},  // mes_vitson
      {256, 400},  // mes_fdop_md
      {128, 21},   // change_para: 126 bytes of code
  }};
  std::array<TProgram_Size, 4> Sharc21488 = {{
      {256, 500},  // Mes_Fdop
      {256, 350},  // Gate_fft
      {230, 450},  // Mes_Fdop_md
      {256, 221},  // Mes_Vson
  }};
};

// The 48-bit instruction at Index (0-based) of a program's kernel or code:
// bits 40-47 the program's tag (0x10 + program for the ADSP-21262, 0x20 +
// program for the ADSP-21488), bits 32-39 'K' or 'C', bits 0-31 the index.
uint64_t Instruction_Word(TDsp Dsp, int32_t Program, bool Kernel, int32_t Index);
// The same as an image stores it: 6 bytes, least significant first.
std::array<uint8_t, 6> Instruction_Bytes(TDsp Dsp, int32_t Program, bool Kernel, int32_t Index);

// A section header: 26 characters whose characters 16-23 are the byte count
// in 8 hexadecimal digits, ending in CR LF.
std::string Stk_Header(bool Kernel, uint32_t Byte_Count);
// One instruction line: 12 hexadecimal digits, most significant first, CR LF.
std::string Stk_Line(uint64_t Word);
// A whole program text: kernel header and lines, code header and lines.
std::string Stk_Text(TDsp Dsp, int32_t Program, TProgram_Size Size);

// The JEDEC text of filter configuration Config (0-5): a header, the fuse
// field "L0000 " with 167 fuse characters whose pattern depends on Config,
// the checksum and the end character. Shorter than 512 bytes.
std::string Jedec_Filter_Text(int32_t Config);
// The 167 fuse characters of that text.
std::string Jedec_Filter_Fuses(int32_t Config);
constexpr int32_t Filter_File_Bytes = 512;  // the files are padded with zero bytes to this

// Writes every input into Dir (its folders made): the six filter files of 512
// bytes and the eleven program texts. Raises std::runtime_error when a file
// cannot be written.
void Write_Inputs(const std::string& Dir, const TFirmware_Set& Set = {});
// Writes one file of Dir (its folders made).
void Write_File(const std::string& Dir, const std::string& Name, const std::string& Bytes);

}  // namespace Firmware_Inputs
