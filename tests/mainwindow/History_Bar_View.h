#pragma once
// What the recorder's history bar shows: its cursors' positions and texts,
// compared as one value in the pause and recorder-bar tests.
#include <cstdint>
#include <ostream>
#include <string>

#include "widgets/Nv_Sliding_Bar_V1.h"

namespace history_test {

struct Shown {
  int32_t Cursor1, Cursor2;
  std::string Txt1, Txt2, Delta;
  bool operator==(const Shown&) const = default;
};

inline std::ostream& operator<<(std::ostream& o, const Shown& s) {
  return o << s.Cursor1 << "/" << s.Cursor2 << " '" << s.Txt1 << "' '" << s.Txt2 << "' '" << s.Delta << "'";
}

inline Shown On_Bar(const TNv_Sliding_Bar_V1& b) {
  return {b.Cursor1_Position(), b.Cursor2_Position(), b.Cursor1_Txt(), b.Cursor2_Txt(), b.Delta_Cursor_Txt()};
}

}  // namespace history_test
