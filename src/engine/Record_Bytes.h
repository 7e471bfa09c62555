#pragma once
// Little-endian 16- and 32-bit fields at any byte position of a profile
// record or a raw result (records are packed, so fields are unaligned).
#include <bit>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "records are stored as little-endian bytes");

namespace Record_Bytes {

inline uint16_t Rd16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline uint32_t Rd32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void Wr16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, sizeof v); }
inline void Wr32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, sizeof v); }

}  // namespace Record_Bytes
