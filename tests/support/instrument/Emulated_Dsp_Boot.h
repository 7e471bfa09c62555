#pragma once
// The DSP side of the emulated instrument's boot: test images of DSP programs
// built from the documented layout, and a checker that reassembles what the
// host booted (the ADSP-21262's FIFO loads from TEmu_SX_Board::Fifo_Code, the
// ADSP-21488's SPI stream from TEmu_MPSSE::Spi_Out), compares it with the
// image and gives each boot's program and parameter words.
//
// ADSP-21262 program: a 1536-byte kernel, a 32-bit code count C (low 16
// bits), a 32-bit load address word, C code bytes. The host boots it in one
// FIFO load (kernel, C, 0x80180, code, parameter words), or through the
// safe-locked loader (program 0): the loader's own image first, then chunks
// (the loader's kernel, byte count, 0x80180 + offset / 4, bytes) from the end
// of the code down, the last one at offset 0 behind the program's own kernel
// and followed by the parameter words.
//
// ADSP-21488 program: a 32-bit stream length L, then MPSSE blocks [0x19,
// (n - 1) low, high, n bytes]: the 1536-byte kernel, the 4-byte count C, the
// C code bytes, the 4P-byte parameter area. The SPI lines carry the blocks'
// bytes only.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace quor_test {

// ---- Test images

// A program's kernel and code. Make_ fills them with bytes that depend on
// the program's seed and on each byte's position, so that a misplaced chunk
// or another program's bytes show.
struct TDsp_Program {
  std::vector<uint8_t> Kernel;  // the kernel's instructions (6 bytes each), at most 1536 bytes
  std::vector<uint8_t> Code;    // C bytes
  int32_t Para_Words = 0;       // ADSP-21488: the parameter area P
};
TDsp_Program Make_Dsp_Program(int32_t Seed, int32_t Code_Bytes, int32_t Kernel_Instructions = 256,
                              int32_t Para_Words = 0);

// The code area of an image and its program offsets.
struct TDsp_Image {
  std::vector<uint8_t> Code;
  std::vector<int32_t> Offsets;  // one per program
};
// ADSP-21262 image: each program as kernel (padded to 1536), count word
// [C low, C high, 0, 0], an address word of zeros, the code.
TDsp_Image Make_Image_21262(const std::vector<TDsp_Program>& Programs);
// ADSP-21488 image: each program as its length L and its MPSSE stream.
TDsp_Image Make_Image_21488(const std::vector<TDsp_Program>& Programs);
// The ADSP-21262 image's bytes of one program (kernel to code), as the
// host sends them in a single load (the address word set).
std::vector<uint8_t> Program_Bytes_21262(const TDsp_Program& Program);
// The ADSP-21488 stream of one program (without its length word).
std::vector<uint8_t> Stream_21488(const TDsp_Program& Program);

// Puts an image into Q.Code_Buffer, Q.Sharc_Ofs_Pgm and Q.Code_Buffer_Length.
void Install_Image(const TDsp_Image& Image);
// An image file's code area and offsets (the documented file layout: 16
// identifier bytes, the 3072 filter bytes of the older models' file, 80
// offset bytes, the length T, T code bytes). False when the bytes do not hold
// that layout.
bool Image_From_File(std::span<const uint8_t> File, bool Older_Model, TDsp_Image& Image);

// ---- The checker

struct TDsp_Boot {
  int32_t Program = -1;             // index of the image's program
  std::vector<int32_t> Parameters;  // the words that followed the code
  int32_t Fifo_Loads = 0;           // ADSP-21262: the loads it took, the safe-locked loader's included
  bool Through_Loader = false;      // ADSP-21262: chunked through the safe-locked loader
};
struct TBoot_Check {
  std::vector<TDsp_Boot> Boots;
  // Empty when every byte was understood and matched the image; otherwise
  // what went wrong first (the boots before it are kept).
  std::string Problem;
};

// The number of parameter words an ADSP-21262 program receives: 2 for the
// DDS program (1), 240 for the Doppler program (2), 32 for the others.
int32_t Default_Words_21262(int32_t Program);

// Reassembles the ADSP-21262 boots in a FIFO stream. Programs are told apart
// by their kernels; the image's program 0 is the safe-locked loader. An
// image whose programs share a kernel cannot be checked (Problem says so).
TBoot_Check Check_21262_Boots(std::span<const uint8_t> Fifo_Code, const TDsp_Image& Image,
                              const std::function<int32_t(int32_t)>& Words_Of = Default_Words_21262);
// Reassembles the ADSP-21488 boots in the SPI output from byte From on.
TBoot_Check Check_21488_Boots(std::span<const uint8_t> Spi_Out, const TDsp_Image& Image, std::size_t From = 0);

}  // namespace quor_test
