// A configuration of the programmable filter as the firmware image file
// holds it (a 512-byte slot of JEDEC text): the input is the slot's text.
// A packed configuration shares its last 25 fuses between both strings. The
// packing touches no state, so the input needs no program set-up.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "instrument/Ispac.h"

namespace {

bool Bit(const std::array<std::uint8_t, 12>& s, int i) { return (s[static_cast<std::size_t>(i / 8)] >> (7 - i % 8)) & 1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto packed = Ispac::Pack_Ispac_Config(std::span<const std::uint8_t>(data, size));
  if (packed) {
    for (int i = 71; i < 96; ++i)
      if (Bit(packed->A, i) != Bit(packed->B, i)) std::abort();
  }
  return 0;
}
