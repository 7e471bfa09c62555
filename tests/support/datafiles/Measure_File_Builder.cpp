/*
 * Builds measurement-file headers and records in memory, byte by byte, so that a test can join
 * them into a whole file. Each header starts from the same 16-byte identifier and appends
 * fixed-size fields, cutting or padding what the caller passes, so later offsets don't depend on
 * the input. Records vary with their data and carry their own byte length. Numbers go out low byte
 * first through two small appenders; nothing is kept between calls.
 */
#include "support/datafiles/Measure_File_Builder.h"

#include <cstring>

namespace quor_test {

void Add16(File_Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
// Low half first: 0x12345678 becomes 78 56 34 12.
void Add32(File_Bytes& b, uint32_t v) {
  Add16(b, static_cast<uint16_t>(v));
  Add16(b, static_cast<uint16_t>(v >> 16));
}
void Append(File_Bytes& to, const File_Bytes& from) { to.insert(to.end(), from.begin(), from.end()); }

namespace {

// Writes exactly n bytes: longer text is cut without a terminator, shorter text is zero-filled.
void Add_Text(File_Bytes& b, const std::string& s, size_t n) {
  for (size_t i = 0; i < n; ++i) b.push_back(i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
}
void Comment_Field(File_Bytes& b, const std::string& Comment) {
  Add_Text(b, Comment, 510);
  b.push_back(13);
  b.push_back(10);
}
void Slots_Of(File_Bytes& b, const std::vector<int32_t>& Slots, size_t n) {
  for (size_t i = 0; i < n; ++i) Add32(b, static_cast<uint32_t>(i < Slots.size() ? Slots[i] : 0));
}
// Must run last, on a record whose first and last two bytes were reserved: both are overwritten
// with the total size, which counts the length words themselves.
void Set_Lengths(File_Bytes& r) {
  const auto L = static_cast<uint16_t>(r.size());
  std::memcpy(r.data(), &L, 2);
  std::memcpy(r.data() + r.size() - 2, &L, 2);
}

}  // namespace

// A seven-letter type puts the version at offset 8, and a six-character version then fills the 14
// bytes exactly; anything longer is cut.
File_Bytes File_Identifier(const std::string& Type, const std::string& Version) {
  File_Bytes b;
  Add_Text(b, Type + "V" + Version, 14);
  b.push_back(13);
  b.push_back(10);
  return b;
}

// The slots start at offset 548 (16 + 512 + 20) and the whole header is 31268 bytes.
File_Bytes Current_Header(const std::string& Type, const std::string& Version, const std::string& Comment,
                          const std::vector<int32_t>& Slots, const std::vector<uint8_t>& Tgc, uint8_t Signature_Fill) {
  File_Bytes b = File_Identifier(Type, Version);
  Comment_Field(b, Comment);
  b.insert(b.end(), 20, Signature_Fill);
  Slots_Of(b, Slots, 2560);
  for (size_t i = 0; i < 20480; ++i) b.push_back(i < Tgc.size() ? Tgc[i] : 0);
  return b;
}

// Same first 548 bytes as the current header with a zero signature, then only 256 slots and 800
// filler bytes, so Tgc starts at 2372.
File_Bytes Old_Header(const std::string& Version, const std::string& Comment, const std::vector<int32_t>& Slots_Ch1,
                      const std::vector<uint8_t>& Tgc) {
  File_Bytes b = File_Identifier("BINQUOR", Version);
  Comment_Field(b, Comment);
  b.insert(b.end(), 20, 0);
  Slots_Of(b, Slots_Ch1, 256);
  b.insert(b.end(), 800, 0xEE);
  for (size_t i = 0; i < 20480; ++i) b.push_back(i < Tgc.size() ? Tgc[i] : 0);
  return b;
}

// Adds 19 bytes around the values: 100 values give a count of 100 and a length of 119. Above 65516
// values the 16-bit length wraps.
File_Bytes Profile_Record(uint8_t Type, const std::vector<uint8_t>& Values, uint32_t Stamp, uint16_t Block,
                          uint8_t Channel, uint8_t Mark) {
  File_Bytes r;
  Add16(r, 0);
  Add16(r, static_cast<uint16_t>(Values.size()));
  r.push_back(Type);
  r.insert(r.end(), Values.begin(), Values.end());
  Add16(r, 0);
  Add32(r, Stamp);
  Add16(r, Block);
  r.push_back(Mark);
  r.push_back(0);
  r.push_back(0);
  r.push_back(Channel);
  Add16(r, 0);
  Set_Lengths(r);
  return r;
}

File_Bytes Depth_Record(const std::vector<int16_t>& Depths, uint8_t Channel) {
  File_Bytes r;
  Add16(r, 0);
  // The count is in bytes, not depths: three depths give 6 here and a record length of 25.
  Add16(r, static_cast<uint16_t>(2 * Depths.size()));
  r.push_back(25);
  for (int16_t d : Depths) Add16(r, static_cast<uint16_t>(d));
  Add16(r, 0);
  Add32(r, 0);
  Add16(r, 1);
  r.push_back(0);
  r.push_back(0);
  r.push_back(0);
  r.push_back(Channel);
  Add16(r, 0);
  Set_Lengths(r);
  return r;
}

// The length stands only at the front and counts itself: 2 + values + 12 trailing bytes.
File_Bytes V1_Record(const std::vector<uint8_t>& Values, uint32_t Stamp_us, uint8_t Block, uint8_t Channel) {
  File_Bytes r;
  Add16(r, static_cast<uint16_t>(2 + Values.size() + 12));
  r.insert(r.end(), Values.begin(), Values.end());
  Add32(r, Stamp_us);
  r.insert(r.end(), 4, 0xAB);
  r.push_back(Block);
  r.push_back(Channel);
  r.insert(r.end(), 2, 0xCD);
  return r;
}

}  // namespace quor_test

namespace quor_test {

File_Bytes Plen_Header(const std::string& Version, const std::string& Comment, const std::vector<int32_t>& Slots,
                       const std::vector<int32_t>& Mpx_Arrays, uint8_t Tgc_Fill) {
  File_Bytes b = File_Identifier("BINPLEN", Version);
  b.insert(b.end(), 1024, 'A');
  for (size_t i = 0; i < 476; ++i) b.push_back(i < Comment.size() ? static_cast<uint8_t>(Comment[i]) : 0);
  const std::string Pld = "PLD0407";
  for (size_t i = 0; i < 20; ++i) b.push_back(i < Pld.size() ? static_cast<uint8_t>(Pld[i]) : 0x77);
  // Text comparison: "4.00.0" itself still gets 128 slots, "4.00.1" gets 256, which moves all that
  // follows by 512 bytes.
  const size_t n = Version > "4.00.0" ? 256 : 128;
  for (size_t i = 0; i < n; ++i) Add32(b, static_cast<uint32_t>(i < Slots.size() ? Slots[i] : 0));
  for (size_t i = 0; i < 200; ++i) Add32(b, static_cast<uint32_t>(i < Mpx_Arrays.size() ? Mpx_Arrays[i] : 0));
  b.insert(b.end(), 10240, Tgc_Fill);
  return b;
}

// The closing length is followed by two zero bytes, so it sits at L - 4 rather than at the very
// end.
File_Bytes Plen_Record(const std::vector<uint8_t>& Data, uint32_t Stamp_us, uint8_t Channel) {
  File_Bytes r;
  const auto L = static_cast<uint16_t>(Data.size() + 16);
  Add16(r, L);
  r.insert(r.end(), Data.begin(), Data.end());
  Add32(r, Stamp_us);
  r.insert(r.end(), 4, 0x99);
  r.push_back(0);        // trigger sequence
  r.push_back(Channel);  // L - 5
  Add16(r, L);
  Add16(r, 0);
  return r;
}

}  // namespace quor_test
