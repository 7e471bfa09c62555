/*
 * Makes boot images for two signal processors and checks a captured byte stream against such an
 * image, listing the boots it contains. An image is first split into programs, and the checkers
 * recognise a program in the stream by its kernel alone, which is why no two programs may share
 * one. The 21262 checker also follows boots in two stages, where program 0 runs first and receives
 * the code of another program in chunks. Checking stops at the first problem, reported with its
 * byte position; the boots accepted before it stay in the result.
 */
#include "support/instrument/Emulated_Dsp_Boot.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "engine/Quor_Data.h"

namespace quor_test {

namespace {

constexpr std::size_t Kernel_Bytes = 1536;
// The kernel, then a 4-byte code count and a 4-byte load address: 1536 + 4 + 4.
constexpr std::size_t Header_Bytes = 1544;
constexpr uint32_t Load_Address = 0x80180;
constexpr int64_t Chunk_Bytes = 960;

uint32_t U32(const uint8_t* p) {
  uint32_t v = 0;
  // Copied rather than read through a cast pointer, because these words can start at any byte
  // offset.
  std::memcpy(&v, p, sizeof v);
  return v;
}
void Put_U32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// A longer kernel is cut and a shorter one filled with zeros, so every kernel has the fixed size
// by which the checkers find and compare it.
std::vector<uint8_t> Padded_Kernel(const TDsp_Program& p) {
  std::vector<uint8_t> k(p.Kernel.begin(), p.Kernel.begin() + static_cast<std::ptrdiff_t>(
                                                                 std::min(p.Kernel.size(), Kernel_Bytes)));
  k.resize(Kernel_Bytes, 0);
  return k;
}
void Mpsse_Block(std::vector<uint8_t>& s, std::span<const uint8_t> Bytes) {
  if (Bytes.empty()) return;
  // The length field holds the size less one, low byte first: 1536 bytes give 1535 = 0x05FF, sent
  // as 0x19 0xFF 0x05. No length can stand for an empty block, so none is written, and one block
  // holds at most 65536 bytes.
  const auto n = static_cast<uint32_t>(Bytes.size() - 1);
  s.insert(s.end(), {0x19, static_cast<uint8_t>(n & 0xFF), static_cast<uint8_t>((n >> 8) & 0xFF)});
  s.insert(s.end(), Bytes.begin(), Bytes.end());
}
std::string At(std::size_t pos) { return " at byte " + std::to_string(pos); }

// One program of an image as the checker compares it.
struct TImage_Program {
  std::vector<uint8_t> Kernel;  // 1536 bytes
  std::vector<uint8_t> Code;
  int32_t Para_Words = 0;
};

// Splits program p of the image into kernel and code. An offset or a count that reaches past the
// image gives no program instead of a read outside it.
std::optional<TImage_Program> Program_21262(const TDsp_Image& Image, int32_t p) {
  const int64_t ofs = Image.Offsets[static_cast<std::size_t>(p)];
  const auto size = static_cast<int64_t>(Image.Code.size());
  if (ofs < 0 || ofs + static_cast<int64_t>(Header_Bytes) > size) return std::nullopt;
  const uint8_t* b = Image.Code.data() + ofs;
  // Only the low 16 bits count, matching what Program_Bytes_21262 writes, so code of 65536 bytes
  // or more cannot be described.
  const int64_t c = U32(b + Kernel_Bytes) & 0xFFFF;
  if (ofs + static_cast<int64_t>(Header_Bytes) + c > size) return std::nullopt;
  return TImage_Program{{b, b + Kernel_Bytes}, {b + Header_Bytes, b + Header_Bytes + c}, 0};
}

// Reads the MPSSE blocks of an ADSP-21488 stream: kernel, count, code and
// parameter area.
std::optional<TImage_Program> Program_21488(const TDsp_Image& Image, int32_t p) {
  const int64_t ofs = Image.Offsets[static_cast<std::size_t>(p)];
  const auto size = static_cast<int64_t>(Image.Code.size());
  if (ofs < 0 || ofs + 4 > size) return std::nullopt;
  // The offset leads to a 4-byte stream length, and the blocks follow it; the length itself is not
  // part of the stream.
  const int64_t l = U32(Image.Code.data() + ofs);
  if (ofs + 4 + l > size) return std::nullopt;
  std::vector<std::vector<uint8_t>> blocks;
  const uint8_t* s = Image.Code.data() + ofs + 4;
  int64_t pos = 0;
  while (pos < l) {
    if (l - pos < 3 || s[pos] != 0x19) return std::nullopt;
    // Undoes the size less one: 0xFF 0x05 is 1535, so 1536 bytes follow.
    const int64_t n = (s[pos + 1] | (s[pos + 2] << 8)) + 1;
    if (pos + 3 + n > l) return std::nullopt;
    blocks.emplace_back(s + pos + 3, s + pos + 3 + n);
    pos += 3 + n;
  }
  // A program without code has no code block.
  if (blocks.size() == 3 && blocks[1].size() == 4 && U32(blocks[1].data()) == 0) blocks.insert(blocks.begin() + 2, {});
  // The blocks must be kernel, count, code and parameters, and the count must equal the code's
  // size. Parameters are required: a program with code but no parameter words leaves three blocks
  // and is not accepted.
  if (blocks.size() != 4 || blocks[0].size() != Kernel_Bytes || blocks[1].size() != 4 ||
      U32(blocks[1].data()) != blocks[2].size() || blocks[3].size() % 4 != 0)
    return std::nullopt;
  return TImage_Program{blocks[0], blocks[2], static_cast<int32_t>(blocks[3].size() / 4)};
}

std::vector<std::optional<TImage_Program>> Programs_Of(
    const TDsp_Image& Image, std::optional<TImage_Program> (*Read)(const TDsp_Image&, int32_t), std::string& Problem) {
  // An unreadable program keeps its place as an empty entry, so an index here is still the program
  // number. It sets no Problem by itself; only a shared kernel does.
  std::vector<std::optional<TImage_Program>> programs;
  for (int32_t p = 0; p < static_cast<int32_t>(Image.Offsets.size()); ++p) programs.push_back(Read(Image, p));
  for (std::size_t p = 0; p < programs.size() && Problem.empty(); ++p)
    for (std::size_t q = p + 1; q < programs.size(); ++q)
      if (programs[p] && programs[q] && programs[p]->Kernel == programs[q]->Kernel) {
        Problem = "programs " + std::to_string(p) + " and " + std::to_string(q) + " share a kernel";
        break;
      }
  return programs;
}

// Kernel must point at 1536 readable bytes; both checkers test what is left of the stream first.
// The result is -1 when no program matches.
int32_t Program_Of_Kernel(const std::vector<std::optional<TImage_Program>>& Programs, const uint8_t* Kernel) {
  for (std::size_t p = 0; p < Programs.size(); ++p)
    if (Programs[p] && std::equal(Programs[p]->Kernel.begin(), Programs[p]->Kernel.end(), Kernel))
      return static_cast<int32_t>(p);
  return -1;
}

// An empty result means equal. The sizes are compared first, so that the byte comparison cannot
// run past the shorter one.
std::string Code_Difference(const std::vector<uint8_t>& Got, const std::vector<uint8_t>& Expected, int32_t p) {
  if (Got.size() != Expected.size())
    return "program " + std::to_string(p) + ": " + std::to_string(Got.size()) + " code bytes instead of " +
           std::to_string(Expected.size());
  const auto d = std::mismatch(Got.begin(), Got.end(), Expected.begin());
  if (d.first == Got.end()) return "";
  return "program " + std::to_string(p) + ": code differs at its byte " + std::to_string(d.first - Got.begin());
}

}  // namespace

// ---- Test images

TDsp_Program Make_Dsp_Program(int32_t Seed, int32_t Code_Bytes, int32_t Kernel_Instructions, int32_t Para_Words) {
  // Odd multipliers: each program's bytes are a shifted sequence of their
  // own, and a byte 960 places further on differs.
  auto byte = [Seed](int64_t i, int32_t salt) {
    // With Seed 1 the code starts 101, 108, 115. A step of 960 adds 6720, which is 64 modulo 256,
    // plus 39 or 52 from the i / 251 term, so the byte always changes. Seeds that differ by a
    // multiple of 256 give the same bytes.
    return static_cast<uint8_t>((Seed * 101 + i * 7 + (i / 251) * 13 + salt) & 0xFF);
  };
  TDsp_Program p;
  // Six bytes per instruction, so 256 instructions fill the kernel exactly. At least one is needed
  // to tell programs apart: without any, the padded kernels are all zeros.
  for (int64_t i = 0; i < int64_t{Kernel_Instructions} * 6; ++i) p.Kernel.push_back(byte(i, 0x55));
  for (int64_t i = 0; i < Code_Bytes; ++i) p.Code.push_back(byte(i, 0));
  p.Para_Words = Para_Words;
  return p;
}

// One program as the FIFO carries it, with the load address filled in; the image made from it has
// zeros there.
std::vector<uint8_t> Program_Bytes_21262(const TDsp_Program& Program) {
  std::vector<uint8_t> b = Padded_Kernel(Program);
  Put_U32(b, static_cast<uint32_t>(Program.Code.size()) & 0xFFFF);
  Put_U32(b, Load_Address);
  b.insert(b.end(), Program.Code.begin(), Program.Code.end());
  return b;
}

TDsp_Image Make_Image_21262(const std::vector<TDsp_Program>& Programs) {
  TDsp_Image image;
  for (const TDsp_Program& p : Programs) {
    image.Offsets.push_back(static_cast<int32_t>(image.Code.size()));
    std::vector<uint8_t> b = Program_Bytes_21262(p);
    // Byte 1540 is the second header word, after the 1536 kernel bytes and the 4-byte count.
    std::fill_n(b.begin() + 1540, 4, uint8_t{0});  // the address word, which the host sets
    image.Code.insert(image.Code.end(), b.begin(), b.end());
  }
  return image;
}

// With 100 code bytes and 32 parameter words the blocks take 1539 + 7 + 103 + 131 = 1780 bytes,
// three of each being the block header.
std::vector<uint8_t> Stream_21488(const TDsp_Program& Program) {
  std::vector<uint8_t> s;
  Mpsse_Block(s, Padded_Kernel(Program));
  std::vector<uint8_t> count;
  Put_U32(count, static_cast<uint32_t>(Program.Code.size()));
  Mpsse_Block(s, count);
  Mpsse_Block(s, Program.Code);
  Mpsse_Block(s, std::vector<uint8_t>(static_cast<std::size_t>(Program.Para_Words) * 4, 0));
  return s;
}

TDsp_Image Make_Image_21488(const std::vector<TDsp_Program>& Programs) {
  TDsp_Image image;
  for (const TDsp_Program& p : Programs) {
    image.Offsets.push_back(static_cast<int32_t>(image.Code.size()));
    const std::vector<uint8_t> s = Stream_21488(p);
    // Each offset points at this length, not at the first block; Program_21488 skips it.
    Put_U32(image.Code, static_cast<uint32_t>(s.size()));
    image.Code.insert(image.Code.end(), s.begin(), s.end());
  }
  return image;
}

void Install_Image(const TDsp_Image& Image) {
  // Cleared first, so that nothing of a longer image installed earlier remains behind this one.
  // Code and offsets that do not fit are left out.
  Q.Code_Buffer.Fill(0);
  Q.Sharc_Ofs_Pgm.Fill(0);
  const std::size_t n = std::min(Image.Code.size(), Q.Code_Buffer.size());
  std::copy_n(Image.Code.begin(), n, Q.Code_Buffer.begin());
  for (std::size_t p = 0; p < Image.Offsets.size() && p < Q.Sharc_Ofs_Pgm.size(); ++p)
    Q.Sharc_Ofs_Pgm[static_cast<int64_t>(p)] = Image.Offsets[p];
  Q.Code_Buffer_Length = static_cast<int32_t>(n);
}

bool Image_From_File(std::span<const uint8_t> File, bool Older_Model, TDsp_Image& Image) {
  const std::size_t offsets = Older_Model ? 16 + 3072 : 16;
  // From the start of the table come 20 offsets of 4 bytes, then the code length at + 80 and the
  // code at + 84. The smallest file is therefore 100 bytes, or 3172 for the older model.
  if (File.size() < offsets + 84) return false;
  const uint32_t t = U32(File.data() + offsets + 80);
  // The subtraction cannot wrap after the test above, whereas adding a large t might in a narrower
  // type. Image is still untouched when this fails.
  if (File.size() - (offsets + 84) < t) return false;
  Image.Offsets.clear();
  for (std::size_t i = 0; i < 20; ++i) Image.Offsets.push_back(static_cast<int32_t>(U32(File.data() + offsets + 4 * i)));
  // Entries past the programs are zeros: keep the programs only.
  while (Image.Offsets.size() > 1 && Image.Offsets.back() == 0) Image.Offsets.pop_back();
  Image.Code.assign(File.begin() + static_cast<std::ptrdiff_t>(offsets + 84),
                    File.begin() + static_cast<std::ptrdiff_t>(offsets + 84 + t));
  return true;
}

// ---- The checker

int32_t Default_Words_21262(int32_t Program) {
  switch (Program) {
    case 1: return 2;
    case 2: return 240;
    default: return 32;
  }
}

// Walks the stream frame by frame, each with a kernel, a count, an address and code. Words_Of
// gives the number of parameter words behind a program's code, because the stream does not say it.
TBoot_Check Check_21262_Boots(std::span<const uint8_t> Fifo_Code, const TDsp_Image& Image,
                              const std::function<int32_t(int32_t)>& Words_Of) {
  TBoot_Check check;
  const auto programs = Programs_Of(Image, Program_21262, check.Problem);
  if (!check.Problem.empty()) return check;
  if (programs.empty() || !programs[0]) {
    check.Problem = "the image has no safe-locked loader";
    return check;
  }
  struct TChunk {
    uint32_t Address;
    std::vector<uint8_t> Bytes;
  };
  bool loader = false;  // the safe-locked loader was booted and waits for chunks
  std::vector<TChunk> chunks;
  int32_t loads = 0;
  std::size_t pos = 0;
  const std::size_t size = Fifo_Code.size();
  while (pos < size) {
    const std::size_t frame = pos;
    if (size - pos < Header_Bytes) {
      check.Problem = "the stream ends inside a program header" + At(frame);
      return check;
    }
    const uint8_t* f = Fifo_Code.data() + pos;
    const int32_t p = Program_Of_Kernel(programs, f);
    const uint32_t count = U32(f + Kernel_Bytes);
    const uint32_t address = U32(f + Kernel_Bytes + 4);
    // The header is known to fit, so pos stays within the stream and the remainder in the next
    // test cannot wrap.
    pos += Header_Bytes;
    if (p < 0) {
      check.Problem = "a kernel of no program of the image" + At(frame);
      return check;
    }
    if (count > size - pos) {
      check.Problem = "a count of " + std::to_string(count) + " bytes runs past the stream" + At(frame);
      return check;
    }
    std::vector<uint8_t> bytes(Fifo_Code.begin() + static_cast<std::ptrdiff_t>(pos),
                               Fifo_Code.begin() + static_cast<std::ptrdiff_t>(pos + count));
    pos += count;
    ++loads;
    // The loader's kernel: the loader's own image, or, once it runs, a chunk
    // (whose address alone does not tell: a chunk below offset 4 has the
    // loader's).
    if (p == 0 && !loader) {
      // With no loader running, the loader's kernel can only begin a new chunked boot, so its
      // frame must carry the normal load address and the loader's own code.
      if (address != Load_Address) {
        check.Problem = "a chunk without the safe-locked loader" + At(frame);
        return check;
      }
      if (const std::string d = Code_Difference(bytes, programs[0]->Code, 0); !d.empty()) {
        check.Problem = d + At(frame);
        return check;
      }
      loader = true;
      chunks.clear();
      // The loader is itself the first load of the boot it begins.
      loads = 1;
      continue;
    }
    if (p == 0) {
      chunks.push_back({address, std::move(bytes)});
      continue;
    }
    if (address != Load_Address) {
      check.Problem = "program " + std::to_string(p) + "'s kernel with load address " + std::to_string(address) +
                      At(frame);
      return check;
    }
    const auto c = static_cast<int64_t>(programs[static_cast<std::size_t>(p)]->Code.size());
    std::vector<uint8_t> code;
    if (loader) {
      // Chunk j (1-based) at C - 960 j, 960 bytes each, loaded at 0x80180 +
      // its offset div 4; the last at 0.
      const int64_t k = std::max<int64_t>(1, (c + Chunk_Bytes - 1) / Chunk_Bytes);
      auto offset = [c](std::size_t j) { return c - static_cast<int64_t>(j + 1) * Chunk_Bytes; };
      bool right = static_cast<int64_t>(chunks.size()) == k - 1 &&
                   static_cast<int64_t>(bytes.size()) == c - (k - 1) * Chunk_Bytes;
      for (std::size_t j = 0; right && j < chunks.size(); ++j)
        right = chunks[j].Address == Load_Address + offset(j) / 4 &&
                static_cast<int64_t>(chunks[j].Bytes.size()) == Chunk_Bytes;
      if (!right) {
        check.Problem = "program " + std::to_string(p) + "'s chunks are not its code from the end down" + At(frame);
        return check;
      }
      code.resize(static_cast<std::size_t>(c));
      // The checks above keep each copy inside code: the chunks fill it from the end down and the
      // last bytes close the gap at the start.
      for (std::size_t j = 0; j < chunks.size(); ++j)
        std::copy(chunks[j].Bytes.begin(), chunks[j].Bytes.end(), code.begin() + offset(j));
      std::copy(bytes.begin(), bytes.end(), code.begin());
    } else {
      code = std::move(bytes);
    }
    if (const std::string d = Code_Difference(code, programs[static_cast<std::size_t>(p)]->Code, p); !d.empty()) {
      check.Problem = d + At(frame);
      return check;
    }
    const int32_t n = Words_Of(p);
    // A negative count turns into a huge unsigned number and is reported here as well, before any
    // word is read.
    if (static_cast<std::size_t>(n) * 4 > size - pos) {
      check.Problem = "program " + std::to_string(p) + "'s parameter words run past the stream" + At(frame);
      return check;
    }
    TDsp_Boot boot;
    boot.Program = p;
    for (int32_t i = 0; i < n; ++i, pos += 4) boot.Parameters.push_back(static_cast<int32_t>(U32(Fifo_Code.data() + pos)));
    // A direct boot counts 1. The 2500-byte program sent through the loader counts 4: the loader,
    // two chunks and the last part.
    boot.Fifo_Loads = loads;
    boot.Through_Loader = loader;
    check.Boots.push_back(std::move(boot));
    // The loader serves one program; the next chunked boot has to send it again.
    loader = false;
    chunks.clear();
    loads = 0;
  }
  if (loader) check.Problem = "a chunked boot without its last chunk";
  return check;
}

// Here the stream carries only contents, without the block headers of the image: kernel, count,
// code and parameter words back to back. Checking begins at From, so a caller can pass over bytes
// sent earlier.
TBoot_Check Check_21488_Boots(std::span<const uint8_t> Spi_Out, const TDsp_Image& Image, std::size_t From) {
  TBoot_Check check;
  const auto programs = Programs_Of(Image, Program_21488, check.Problem);
  if (!check.Problem.empty()) return check;
  std::size_t pos = From;
  const std::size_t size = Spi_Out.size();
  while (pos < size) {
    const std::size_t start = pos;
    if (size - pos < Kernel_Bytes + 4) {
      check.Problem = "the stream ends inside a program header" + At(start);
      return check;
    }
    const int32_t p = Program_Of_Kernel(programs, Spi_Out.data() + pos);
    if (p < 0) {
      check.Problem = "a kernel of no program of the image" + At(start);
      return check;
    }
    const TImage_Program& program = *programs[static_cast<std::size_t>(p)];
    const uint32_t c = U32(Spi_Out.data() + pos + Kernel_Bytes);
    pos += Kernel_Bytes + 4;
    const std::size_t para_bytes = static_cast<std::size_t>(program.Para_Words) * 4;
    // The count must match the image before it is used to move on; the rest of the stream must
    // then hold the code and the parameters.
    if (c != program.Code.size() || size - pos < c + para_bytes) {
      check.Problem = "program " + std::to_string(p) + " sent with " + std::to_string(c) + " code bytes" + At(start);
      return check;
    }
    const std::vector<uint8_t> code(Spi_Out.begin() + static_cast<std::ptrdiff_t>(pos),
                                    Spi_Out.begin() + static_cast<std::ptrdiff_t>(pos + c));
    if (const std::string d = Code_Difference(code, program.Code, p); !d.empty()) {
      check.Problem = d + At(start);
      return check;
    }
    pos += c;
    TDsp_Boot boot;
    boot.Program = p;
    // The image gives only the number of parameter words. Their values are collected for the test
    // to judge, not compared with the zeros in the image.
    for (int32_t i = 0; i < program.Para_Words; ++i, pos += 4)
      boot.Parameters.push_back(static_cast<int32_t>(U32(Spi_Out.data() + pos)));
    check.Boots.push_back(std::move(boot));
  }
  return check;
}

}  // namespace quor_test
