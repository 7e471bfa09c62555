#pragma once
// Numbers shown and read with the user's decimal separator, as the controls
// and plots write them.
//   Nv_Format::Float_To_Str(3.14159, Nv_Format::TFloat_Format::ffFixed, 4, 2)   // "3,14" with ','
//   double v; if (Nv_Format::Str_To_Float("2,5E3", v)) ...                     // 2500
#include <cstdint>
#include <string>

namespace Nv_Format {

enum class TFloat_Format { ffGeneral, ffExponent, ffFixed };

// Value written as the system's float-to-text conversion writes it: the value
// rounded to Precision significant digits, then shown with Digits decimals
// (fixed) or as a mantissa and exponent, with the locale's decimal separator.
// Fixed notation falls back to the exponent form when the integer part needs
// more than Precision digits.
std::string Float_To_Str(double Value, TFloat_Format Format, int32_t Precision, int32_t Digits);

// Reads a number written with the locale's decimal separator: optional sign,
// digits with at most one separator, optional exponent ("E" or "e", optional
// sign, digits); blanks around it are allowed. False (Value unchanged) for
// anything else, and for a number beyond the range of a double.
bool Str_To_Float(const std::string& Text, double& Value);

}  // namespace Nv_Format
