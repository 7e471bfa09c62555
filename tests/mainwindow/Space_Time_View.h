#pragma once
// What the space-time history plot shows: the columns that hold a colour of
// its scale, compared with the profile shown in the pause and replay tests.
#include <cstdint>
#include <set>
#include <vector>

#include "engine/Quor_Data.h"
#include "engine/Uti.h"
#include "widgets/Ryn_Plot.h"

namespace space_time_test {

// The columns of the history plot (1 at its X origin) that hold a colour of
// its scale but its ground's, in one of three rows across its gates.
inline std::vector<int32_t> Coloured_History_Columns() {
  TRyn_Plot& h = *Q.Profil_Plot[2];
  std::set<gui::TColor> scale;
  for (int b = 0; b <= 255; ++b) scale.insert(Uti::RainBow(static_cast<uint8_t>(b)));
  scale.erase(h.Color_Ground());
  std::vector<int32_t> v;
  for (int x = h.Xorg(); x < h.Xorg() + h.Lg_Axe_X(); ++x)
    for (int k = 1; k <= 3; ++k)
      if (scale.count(h.Canvas().Pixel(x, h.Yorg() - k * h.Lg_Axe_Y() / 4)) != 0) {
        v.push_back(x - h.Xorg() + 1);
        break;
      }
  return v;
}

}  // namespace space_time_test
