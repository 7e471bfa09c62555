#pragma once
// The settings and the configuration keep a directory in a 128-byte field; a
// longer one would be stored cut, naming another directory, so the panels
// that choose a directory refuse it.
#include <cstddef>
#include <string>

namespace Directory_Field {

constexpr std::size_t Max_Bytes = 128;

inline bool Fits(const std::string& Directory) { return Directory.size() <= Max_Bytes; }

// Fits, or says so ("The directory name is too long") and answers false.
bool Fits_Or_Warn(const std::string& Directory);

}  // namespace Directory_Field
