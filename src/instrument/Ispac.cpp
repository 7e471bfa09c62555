/*
 * Loads a filter configuration into the board's ispPAC and sets its gain. A fixed-size table is
 * read from the program's binary file, its text of '0' and '1' characters is packed into two
 * 96-bit strings, and both go out in one board command through Board_Uti. A table that cannot be
 * packed is logged and nothing is sent, so the board keeps what it had.
 */
#include "instrument/Ispac.h"

#include <algorithm>
#include <string>

#include "engine/Error_Codes.h"
#include "engine/Info.h"
#include "engine/Quor_Data.h"
#include "instrument/Board_Uti.h"
#include "platform/os/Binary_File.h"
#include "platform/os/Paths.h"
#include "widgets/Nv_Timer.h"

namespace Ispac {

namespace {

constexpr int32_t Fuse_Bits = 96;        // bits of each of the two strings
constexpr int32_t Shared_From = 71;      // A's bits 71-95 end both strings
constexpr int32_t Fuses_Needed = Fuse_Bits + Shared_From;  // 167
constexpr int32_t Field_Length = 6;      // "L" and its five characters

// A fuse string packed into bytes, the first character in bit 7.
void Pack(std::span<const uint8_t> Fuses, std::array<uint8_t, 12>& Out) {
  // Cleared first because the loop only sets bits; a character other than '1' therefore counts as
  // 0.
  Out.fill(0);
  for (int32_t i = 0; i < Fuse_Bits; ++i) {
    // Character 10 goes to byte 1 as 0x80 >> 2 = 0x20.
    if (Fuses[static_cast<std::size_t>(i)] == '1') Out[static_cast<std::size_t>(i / 8)] |= 0x80 >> (i % 8);
  }
}

// The file name must be set beforehand; the USB connection does so when it identifies the
// instrument.
std::string Bin_File_Path() {
  const std::string dir = Q.Quor_Dir.empty() ? os::Program_Dir() : Q.Quor_Dir;
  return os::To_Slashes(os::Include_Trailing_Separator(dir)) + Q.Quor_Bin_File_Name;
}

}  // namespace

std::optional<TIspac_Packed> Pack_Ispac_Config(std::span<const uint8_t> Text) {
  const std::span<const uint8_t> table = Text.first(std::min<std::size_t>(Text.size(), Config_Bytes));
  const auto l = std::find(table.begin(), table.end(), uint8_t{'L'});
  if (l == table.end()) return std::nullopt;
  // Stays the whole table, from its first byte, when the first 'L' is not followed by '0'.
  std::span<const uint8_t> fuses = table;
  if (l + 1 != table.end() && l[1] == '0') {
    // With the 'L' at index 10 the fuses start at index 16 and run up to the next '*'.
    const auto start = static_cast<std::size_t>(l - table.begin()) + Field_Length;
    if (start >= table.size()) return std::nullopt;
    const std::span<const uint8_t> rest = table.subspan(start);
    const auto star = std::find(rest.begin(), rest.end(), uint8_t{'*'});
    if (star == rest.end()) return std::nullopt;
    fuses = rest.first(static_cast<std::size_t>(star - rest.begin()));
  }
  // Guards the fixed-length copies below; fuses beyond the first 167 are ignored.
  if (fuses.size() < static_cast<std::size_t>(Fuses_Needed)) return std::nullopt;

  std::array<uint8_t, Fuse_Bits> a{}, b{};
  std::copy_n(fuses.begin(), Fuse_Bits, a.begin());
  // B takes fuses 96-166 as its bits 0-70, then fuses 71-95 as its bits 71-95, the same places
  // they have in A.
  std::copy_n(fuses.begin() + Fuse_Bits, Shared_From, b.begin());
  std::copy_n(fuses.begin() + Shared_From, Fuse_Bits - Shared_From, b.begin() + Shared_From);
  TIspac_Packed packed;
  Pack(a, packed.A);
  Pack(b, packed.B);
  return packed;
}

// No reply is read for this command.
void Load_ispPAC_Config(uint8_t Gain) { Board_Uti::Send_Command({18, 8, Gain}); }

void Load_Ispac_Filter(int32_t No) {
  if (No < 0 || No >= Nb_Configs) {
    Info::Err_Log(Err_Board_Ack, "In Load_Ispac_Filter: no filter configuration " + std::to_string(No));
    return;
  }
  std::array<uint8_t, Config_Bytes> Ispac_ASC_Data_Table{};
  os::Binary_File f;
  f.Open_Read(Bin_File_Path());
  f.Seek(Config_Offset(No));
  f.Read(Ispac_ASC_Data_Table.data(), Config_Bytes);
  f.Close();

  const std::optional<TIspac_Packed> packed = Pack_Ispac_Config(Ispac_ASC_Data_Table);
  if (!packed) {
    Info::Err_Log(Err_Board_Ack, "In Load_Ispac_Filter: filter configuration " + std::to_string(No) + " of " +
                                     Q.Quor_Bin_File_Name + " is not a fuse text");
    return;
  }
  // Layout of the 28 bytes: header at 0-2, string A at 3-14, the bit count again at 15, string B
  // at 16-27.
  std::array<uint8_t, 28> command{17, 8, Fuse_Bits};
  std::copy(packed->A.begin(), packed->A.end(), command.begin() + 3);
  command[15] = Fuse_Bits;
  std::copy(packed->B.begin(), packed->B.end(), command.begin() + 16);
  std::copy(command.begin(), command.end(), Q.USB_Bytes_Buffer.begin());
  Board_Uti::Send_Buffer(static_cast<int32_t>(command.size()));
  // Started once the command is written and before the ack is awaited, so the time counted
  // includes the wait for the ack.
  Board_Uti::Timer(Q.USB_Timer).Start();
  if (Board_Uti::Read_Reply(1) != 1) Info::Err_Log(Err_Board_Ack, "In Load_Ispac_Filter at line 161");
}

}  // namespace Ispac
