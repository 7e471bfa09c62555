#include "engine/Uti.h"

#include <algorithm>
#include <cctype>

#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "platform/os/Paths.h"

namespace Uti {

namespace {

// Code points of the Windows-1252 bytes 0x80 to 0x9F; the bytes from 0xA0 on
// are their own code points. The five unassigned bytes map to the control
// characters of the same value, as Windows decodes them.
constexpr char16_t kCp1252_High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// UTF-8 of a code point below U+10000 (all that Windows-1252 decodes to).
void Append_Utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Length of the well-formed UTF-8 sequence at p (n bytes left), 0 when the
// bytes there are not one (stray continuation, overlong form, surrogate,
// beyond U+10FFFF, or cut short).
int Utf8_Sequence_Length(const uint8_t* p, int n) {
  const uint8_t b = p[0];
  if (b < 0x80) return 1;
  int len;
  uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (b >= 0xC2 && b <= 0xDF) {
    len = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3;
    if (b == 0xE0) lo = 0xA0;
    if (b == 0xED) hi = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (n < len || p[1] < lo || p[1] > hi) return 0;
  for (int i = 2; i < len; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
  }
  return len;
}

// Gate spacing in samples; a stored negative Skip_Gate would divide by zero.
int64_t Gate_Spacing() { return std::max(Q.Skip_Gate, 0) + int64_t{1}; }

int32_t Clamp(int64_t v, int32_t lo, int32_t hi) { return static_cast<int32_t>(std::clamp<int64_t>(v, lo, hi)); }

}  // namespace

int32_t ValVersion(const std::string& text) {
  std::string chars;
  for (std::size_t i = 0; i < text.size() && i < 6; ++i) {
    if (text[i] != '.') chars += text[i];
  }
  std::size_t i = 0;
  while (i < chars.size() && chars[i] == ' ') ++i;
  bool negative = false;
  if (i < chars.size() && (chars[i] == '+' || chars[i] == '-')) negative = chars[i++] == '-';
  int32_t value = 0;  // at most six digits: no overflow
  for (; i < chars.size() && chars[i] >= '0' && chars[i] <= '9'; ++i) value = value * 10 + (chars[i] - '0');
  return negative ? -value : value;
}

std::string RemoveFileExtension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  const std::size_t sep = os::Last_Separator(name);
  if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return name;
  // Only the extensions of the data files: a chosen "probe_2.5MHz" keeps its
  // ".5MHz", which belongs to the name.
  std::string ext = name.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* known : {".bdd", ".add", ".asc", ".ufd", ".cdp"})
    if (ext == known) return name.substr(0, dot);
  return name;
}

std::string Make_Path_And_File_NameExt(const std::string& directory, const std::string& file_name) {
  return os::To_Slashes(os::Include_Trailing_Separator(os::Directory_Or_Home(directory)) + file_name);
}

std::string Make_Path_And_File_Name(const std::string& directory, const std::string& file_name) {
  return Make_Path_And_File_NameExt(directory, RemoveFileExtension(file_name));
}

std::string ByteArray_To_String(const uint8_t* bytes, int field_size, int start, int count) {
  if (bytes == nullptr || start < 0 || start >= field_size) return {};
  const int wanted = count > 0 ? count : field_size - 1;
  const uint8_t* p = bytes + start;
  const int n = static_cast<int>(std::find(p, p + std::min(wanted, field_size - start), 0) - p);
  std::string text;
  for (int i = 0; i < n;) {
    const int len = Utf8_Sequence_Length(p + i, n - i);
    if (len > 0) {
      text.append(reinterpret_cast<const char*>(p + i), static_cast<std::size_t>(len));
      i += len;
    } else {
      const uint8_t b = p[i++];
      Append_Utf8(text, b < 0xA0 ? kCp1252_High[b - 0x80] : char32_t{b});
    }
  }
  return text;
}

void String_To_ByteArray(const std::string& text, uint8_t* field, int n) {
  if (field == nullptr || n <= 0) return;
  std::fill(field, field + n, uint8_t{0});
  std::size_t cut = std::min(text.size(), static_cast<std::size_t>(n));
  if (cut < text.size()) {
    // Leave out a character that would not fit whole: step back over its
    // continuation bytes to its first byte (at most three back).
    std::size_t lead = cut;
    while (lead > 0 && cut - lead < 3 && (static_cast<uint8_t>(text[lead]) & 0xC0) == 0x80) --lead;
    if ((static_cast<uint8_t>(text[lead]) & 0xC0) == 0xC0) cut = lead;
  }
  std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(cut), field);
}

int32_t Tgc_Gate_To_Tgc_Cell(int32_t gate) {
  int64_t cell;
  if (Q.Ryn_Model >= Model_RynE) {
    cell = gate * Gate_Spacing() / 4;
  } else {
    // The time of the gate's end in ms, less the analog delay, in latch
    // periods, counted from 1.
    const double ms = (Q.Indice_First_Gate + static_cast<double>(gate) * Gate_Spacing()) / Q.Freq_AD -
                      Q.Retard_analog_ns * 0.000001;
    cell = int64_t{Round<int32_t>(ms * Q.Freq_Latch_Tgc_kHz)} + 1;
  }
  // A gate before the first cell (possible on the older models for a first
  // gate below its minimum) takes the first cell; one beyond the table the last.
  return Clamp(cell, 1, Nb_Tgc_Cells);
}

int32_t Tgc_Cell_To_Tgc_Gate(int32_t cell) {
  double gate;
  if (Q.Ryn_Model >= Model_RynE) {
    gate = cell * 4.0 / Gate_Spacing();
  } else {
    gate = ((Q.Retard_analog_ns * 0.000001 + cell / Q.Freq_Latch_Tgc_kHz) * Q.Freq_AD - Q.Indice_First_Gate) /
           Gate_Spacing();
  }
  return Clamp(Round<int32_t>(gate), 1, Nb_Gates_max);
}

int32_t RainBow(uint8_t value) {
  if (value == 0) return 0xFFFFFF;
  int s = value >> 6;
  int f = value & 63;
  if (f == 0) {  // 64, 128, 192 end the band below
    s -= 1;
    f = 63;
  }
  int blue = 0, green = 0, red = 0;
  switch (s) {
    case 0:  // blue to cyan
      blue = 255;
      green = 4 * f;
      break;
    case 1:  // cyan to green
      blue = 256 - 4 * f;
      green = 255;
      break;
    case 2:  // green to yellow
      green = 255;
      red = 4 * f;
      break;
    default:  // yellow to red
      green = 256 - 4 * f;
      red = 255;
      break;
  }
  return (blue << 16) | (green << 8) | red;
}

}  // namespace Uti
