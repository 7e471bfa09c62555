#pragma once
// The TGC gain byte of a gain in dB: -40 dB is 0, +40 dB is 255, halves to
// the even neighbour (0 dB is 128). A gain outside -40..40 takes the nearer
// limit, so a bad value never wraps around the byte.
#include <algorithm>
#include <cstdint>

#include "platform/os/Numeric.h"

namespace Tgc_Gain {

constexpr double Min_dB = -40;
constexpr double Max_dB = 40;

inline int32_t Byte_Of_dB(double dB) {
  if (!(dB >= Min_dB)) dB = Min_dB;  // NaN too
  dB = std::min(dB, Max_dB);
  return os::Round<int32_t>((dB + 40) * 127.5 / 40);
}

}  // namespace Tgc_Gain
