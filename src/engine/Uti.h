#pragma once
// Small routines used across the program: version numbers, file names, the
// text of fixed byte fields, gates and TGC cells, the false-colour scale.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/os/Arr.h"
#include "platform/os/Numeric.h"

namespace Uti {

// Round: nearest integer, halves to even; Trunc: toward zero. Both saturate.
using os::Round;
using os::Trunc;

// TGC cells of a channel's gain table, numbered 1..Nb_Tgc_Cells.
constexpr int32_t Nb_Tgc_Cells = 2048;

// The number of a version text: its first six characters without the points,
// read as a decimal integer after leading blanks and an optional sign, up to
// the first character that is not a digit ("6.07.3" gives 6073, "" gives 0).
int32_t ValVersion(const std::string& text);

// The name without its data-file extension (".bdd", ".add", ".asc", ".ufd",
// ".cdp" in any case, after the last '/' or '\'); any other name is
// returned unchanged.
std::string RemoveFileExtension(const std::string& name);
// The directory (the home directory for an empty one or a drive root), a '/'
// when it lacks a separator, then the file name without its extension. The
// result has '/' for every '\'.
std::string Make_Path_And_File_Name(const std::string& directory, const std::string& file_name);
// The same with the file name unchanged.
std::string Make_Path_And_File_NameExt(const std::string& directory, const std::string& file_name);

// The text of a byte field of field_size bytes: from byte start (from 0),
// count bytes when count > 0, else field_size - 1 bytes; never past the
// field's end; ends at the first zero byte. The bytes are read as UTF-8, and
// a byte that is not part of valid UTF-8 as Windows-1252 (older files).
std::string ByteArray_To_String(const uint8_t* bytes, int field_size, int start, int count);
template <std::int64_t Last>
std::string ByteArray_To_String(const os::Arr<uint8_t, 0, Last>& field, int start, int count) {
  return ByteArray_To_String(field.data(), static_cast<int>(field.size()), start, count);
}
template <std::size_t N>
std::string ByteArray_To_String(const uint8_t (&field)[N], int start, int count) {
  return ByteArray_To_String(field, static_cast<int>(N), start, count);
}

// Fills the n-byte field with zeros, then copies the UTF-8 bytes of the text
// into it, at most n, cut before a character that would not fit whole.
void String_To_ByteArray(const std::string& text, uint8_t* field, int n);
template <std::int64_t Last>
void String_To_ByteArray(const std::string& text, os::Arr<uint8_t, 0, Last>& field) {
  String_To_ByteArray(text, field.data(), static_cast<int>(field.size()));
}
template <std::size_t N>
void String_To_ByteArray(const std::string& text, uint8_t (&field)[N]) {
  String_To_ByteArray(text, field, static_cast<int>(N));
}

// The TGC cell (1..Nb_Tgc_Cells) at the end of a gate, from the timing
// globals of the current channel and the model in use.
int32_t Tgc_Gate_To_Tgc_Cell(int32_t gate);
// The gate of a TGC cell, limited to 1..Nb_Gates_max so that it can index
// the gates of a profile.
int32_t Tgc_Cell_To_Tgc_Gate(int32_t cell);

// False-colour scale: 0 white, then blue, cyan, green, yellow, red; a $BBGGRR
// colour.
int32_t RainBow(uint8_t value);

}  // namespace Uti
