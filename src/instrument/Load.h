#pragma once
// The firmware image files: everything loaded into the instrument, built by
// the maintenance window's "Make Quorbin" from the DSP program texts (".stk")
// and the programmable filter's JEDEC texts. The start-up reads the image of
// the connected model (Ryn_Init::Read_Bin_File).
//
// Image file (integers 32-bit little-endian): the identifier "QUORBIN_" and
// the version of the release in force ("QUORBIN_6.07.3") CR LF; for the ADSP-21262 only, the six filter texts in 512-byte slots;
// the 20 program offsets; the code length T; the T bytes of code, the
// programs back to back.
//
// The builder works in its own buffers: Q.Code_Buffer and Q.Sharc_Ofs_Pgm
// keep the image of the connected model, which its next restart boots.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/Quor_Data_Cfg.h"

namespace Load {

// The inputs, relative to the input folder, in the order written.
inline constexpr std::array<const char*, 6> Filter_Files = {
    "ISPAC_FLT/LINPHASE_ELIPTIC/50K.JED",  "ISPAC_FLT/LINPHASE_ELIPTIC/100K.JED",
    "ISPAC_FLT/LINPHASE_ELIPTIC/150K.JED", "ISPAC_FLT/LINPHASE_ELIPTIC/200K.JED",
    "ISPAC_FLT/LINPHASE_ELIPTIC/250K.JED", "ISPAC_FLT/LINPHASE_ELIPTIC/300K.JED"};
inline constexpr std::array<const char*, 7> Sharc21262_Programs = {
    "Sharc21262/safe_locked.stk", "Sharc21262/fixe_dds_freq.stk", "Sharc21262/mes_fdop.stk",
    "Sharc21262/gate_fft.stk",    "Sharc21262/mes_vitson.stk",    "Sharc21262/mes_fdop_md.stk",
    "Sharc21262/change_para.stk"};
inline constexpr std::array<const char*, 4> Sharc21488_Programs = {
    "Sharc21488/Mes_Fdop.stk", "Sharc21488/Gate_fft.stk", "Sharc21488/Mes_Fdop_md.stk", "Sharc21488/Mes_Vson.stk"};

// The image files' names.
std::string Image_File_Name_21262();  // "QUOR21262_6073.BIN"
std::string Image_File_Name_21488();  // "QUOR21488_6073.BIN"

// The largest inputs: a filter text fills one slot of the image, a program
// text the converters' buffer.
constexpr int64_t Filter_File_Max_Bytes = 512;
constexpr int64_t Program_File_Max_Bytes = 65536;
// A boot kernel holds at most 256 instructions.
constexpr int32_t Kernel_Max_Instructions = 256;
// Shown when a program's kernel holds more.
inline constexpr char Kernel_Too_Long_Message[] = "La zône de boot contient trop d'instructions! (>256) ";

// ---- Program texts

// A ".stk" text: a 26-character header whose characters 16-23 give the
// kernel's byte count N1 in hexadecimal, N1 / 6 instruction lines (12
// hexadecimal digits, most significant first, then CR LF), a second header
// with the code's byte count N, N / 6 instruction lines. Each instruction
// becomes 6 bytes, least significant first.
struct TStk_Program {
  std::vector<uint8_t> Kernel;
  std::vector<uint8_t> Code;
};
// Parses a program text. A count field or instruction that is not
// hexadecimal, a count that is not a multiple of 6, or lines that run past
// the text refuse it: nothing, and the reason (with its line) in Reason.
std::optional<TStk_Program> Parse_Stk(std::span<const uint8_t> Text, std::string& Reason);

// ---- Building

// One image's code as it is built: the program offsets and the code.
struct TCode_Image {
  std::array<int32_t, Sharc_Ofs_Pgm_Count> Ofs_Pgm{};
  std::vector<uint8_t> Code;  // at most Code_Buffer_Size bytes
};

// What was refused: the file at fault (an input named as above, or an image
// file) and why. An empty Reason: nothing refused.
struct TRefusal {
  std::string File;
  std::string Reason;
  bool Refused() const { return !Reason.empty(); }
};

// Converts one ADSP-21262 program text (Pg_Name, relative to Input_Dir) into
// Image.Code at Offset and advances Offset by the bytes written: the kernel
// padded with zeros to 1536 bytes, the code count C (N, or N + 6 when N is
// not a multiple of 12) as low byte, high byte and two zeros, a zero address
// word, the code and its zero padding. A kernel of more than 256
// instructions is refused after the message box Kernel_Too_Long_Message.
TRefusal Sharc21262_Stk_To_FiFo_Values(const std::string& Input_Dir, const std::string& Pg_Name, TCode_Image& Image,
                                       int32_t& Offset);
// Converts one ADSP-21488 program text into a length-prefixed MPSSE stream
// at Offset and advances Offset: the blocks [0x19, count - 1 low, high] of
// the kernel (1536 bytes), of the code count C (4 bytes), of the code (C
// bytes) and of the parameter area (4 x Taille_Buf_Para zero bytes). Refuses
// as the ADSP-21262 converter does.
TRefusal Sharc_21488_Stk_To_Code21488_Buffer(const std::string& Input_Dir, const std::string& Pg_Name,
                                             int32_t Taille_Buf_Para, TCode_Image& Image, int32_t& Offset);

// The outcome of Make_Quor_Bin_File. The maintenance window says
// "QuorBin.bin file created ..." only when Created.
struct TMake_Result {
  bool Created = false;
  TRefusal Refusal;  // when not created: as the message box named it
};

// Builds both image files into Output_Dir from the inputs in Input_Dir. Both
// images are built in memory before either file is written, and each file
// is replaced whole, so a refused input leaves the image files as they were. A
// refusal is shown in a message box that names the file at fault and is
// written to the error log: an input that is missing or cannot be read, a
// filter text over 512 bytes, a program text over 65,536 bytes or that
// Parse_Stk refuses, a kernel over 256 instructions (after its own message),
// a program without code, code beyond the code buffer, a first ADSP-21262
// program whose boot frame exceeds 4096 bytes, or an image file that cannot
// be written.
TMake_Result Make_Quor_Bin_File(const std::string& Input_Dir, const std::string& Output_Dir);

}  // namespace Load
