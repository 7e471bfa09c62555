#pragma once
// Where the field's plots stand: both inside the plot area, plot 1 on its
// left half, plot 2 (the slice in progress) beside it.
#include <cstdint>

#include "mainwindow/Ryn_Init_Graph.h"

namespace Us_Field {

struct TPlot_Rect {
  int32_t Left;
  int32_t Top;
  int32_t Width;
  int32_t Height;
  bool operator==(const TPlot_Rect&) const = default;
};
TPlot_Rect Plot_Rect(const Ryn_Init_Graph::TPlot_Area& A, int32_t Plot_No);

}  // namespace Us_Field
