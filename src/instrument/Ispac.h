#pragma once
// The programmable analog filter (ispPAC) of the RynC/RynD board: its gain
// (board command 18) and its configuration, one of the six JEDEC fuse texts
// kept in the ADSP-21262 firmware image file (board command 17).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace Ispac {

// Configurations in the firmware image file: k (0-5) at 16 + 512k.
constexpr int32_t Nb_Configs = 6;
constexpr int64_t Config_Bytes = 512;
constexpr int64_t Config_Offset(int32_t No) { return 16 + int64_t{No} * Config_Bytes; }

// Board command 18: the gain step; no reply.
void Load_ispPAC_Config(uint8_t Gain);

// Reads configuration No (0-5) from the firmware image file beside the
// program (Q.Quor_Bin_File_Name), packs it and sends it (command 17); an ack
// other than 1 is logged. A number outside 0-5 or a text that cannot be
// packed is logged and nothing is sent. A file that cannot be read raises
// EIn_Out_Error.
void Load_Ispac_Filter(int32_t No);

// The two 96-bit fuse strings of a configuration, packed most significant
// bit first.
struct TIspac_Packed {
  std::array<uint8_t, 12> A{};
  std::array<uint8_t, 12> B{};
  bool operator==(const TIspac_Packed&) const = default;
};

// Packs a configuration text (its first 512 bytes count). The fuse string
// starts 6 characters after the first "L" when a "0" follows it, and runs to
// the next "*"; when the "L" is followed by anything else the text is taken
// from its first character. The string needs 167 fuse characters: A takes
// 0-95, B takes 96-166 and then A's 71-95. No "L", no "*" after the field or
// a shorter string: nothing.
std::optional<TIspac_Packed> Pack_Ispac_Config(std::span<const uint8_t> Text);

}  // namespace Ispac
