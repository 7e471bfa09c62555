/*
 * Converts doubles to text and back, taking the decimal separator from the system. Both directions
 * work internally with '.': writing swaps in the separator as its last step, reading swaps it out
 * before from_chars. This relies on the C numeric locale, in which snprintf and strtod use '.'.
 */
#include "widgets/Nv_Format.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/os/Locale.h"

namespace Nv_Format {

namespace {

// These limits keep results far below the 400-character buffer: fixed notation needs at most a
// sign, 18 integer digits, the point and 18 decimals.
constexpr int32_t Max_Precision = 18;
constexpr int32_t Max_Digits = 18;

std::string Printf_Number(const char* format, int32_t decimals, double v) {
  std::array<char, 400> buf{};
  std::snprintf(buf.data(), buf.size(), format, static_cast<int>(decimals), v);
  std::string s(buf.data());
  // A value that rounds to zero is shown without a sign.
  if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

bool Is_Digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string Float_To_Str(double Value, TFloat_Format Format, int32_t Precision, int32_t Digits) {
  if (std::isnan(Value)) return "NAN";
  if (std::isinf(Value)) return Value > 0 ? "INF" : "-INF";
  Precision = std::clamp(Precision, 1, Max_Precision);
  Digits = std::clamp(Digits, 0, Max_Digits);
  std::string s;
  switch (Format) {
    case TFloat_Format::ffGeneral:
      s = Printf_Number("%.*G", Precision, Value);
      break;
    case TFloat_Format::ffExponent:
      // %E counts decimals after the first digit, hence one less than Precision.
      s = Printf_Number("%.*E", Precision - 1, Value);
      break;
    case TFloat_Format::ffFixed: {
      // Rounding comes before the size test: 9999.6 at Precision 4 becomes 10000, which reaches
      // 10^4 and is written "1.000E+04". At Precision 5 and 2 Digits, 12345.678 gives "12346.00".
      const double rounded = std::strtod(Printf_Number("%.*e", Precision - 1, Value).c_str(), nullptr);
      s = std::fabs(rounded) >= std::pow(10.0, Precision) ? Printf_Number("%.*E", Precision - 1, rounded)
                                                           : Printf_Number("%.*f", Digits, rounded);
      break;
    }
  }
  std::replace(s.begin(), s.end(), '.', os::Decimal_Separator());
  return s;
}

bool Str_To_Float(const std::string& Text, double& Value) {
  const char Sep = os::Decimal_Separator();
  const auto First = std::find_if_not(Text.begin(), Text.end(), [](unsigned char c) { return std::isspace(c); });
  const auto Last = std::find_if_not(Text.rbegin(), Text.rend(), [](unsigned char c) { return std::isspace(c); }).base();
  // All-blank text leaves First past Last; beyond here s has at least one character.
  if (First >= Last) return false;
  // Checked against the grammar first, then handed to from_chars in the C form.
  std::string s(First, Last);
  size_t i = 0;
  if (s[i] == '+' || s[i] == '-') ++i;
  // Counted on both sides of the separator, so "5," and ",5" pass but a lone "," fails.
  size_t Mantissa_Digits = 0;
  while (i < s.size() && Is_Digit(s[i])) ++i, ++Mantissa_Digits;
  if (i < s.size() && s[i] == Sep) {
    s[i++] = '.';
    while (i < s.size() && Is_Digit(s[i])) ++i, ++Mantissa_Digits;
  }
  if (Mantissa_Digits == 0) return false;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t Exponent_Digits = 0;
    while (i < s.size() && Is_Digit(s[i])) ++i, ++Exponent_Digits;
    if (Exponent_Digits == 0) return false;
  }
  // Stops a second separator or trailing text, as in "1,2,3" with ','.
  if (i != s.size()) return false;
  const char* Begin = s.data() + (s[0] == '+' ? 1 : 0);  // from_chars takes no '+'
  double v = 0;
  const auto [End, Err] = std::from_chars(Begin, s.data() + s.size(), v);
  if (Err != std::errc() || End != s.data() + s.size() || !std::isfinite(v)) return false;
  // Written only after every check, so a failure leaves the caller's value alone.
  Value = v;
  return true;
}

}  // namespace Nv_Format
