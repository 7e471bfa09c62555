#pragma once
// Where a plot has drawn its data (curves, cursor marks, arrows, bars and
// traces) since its last layout, on a grid of square cells of its client
// area: what the floating panels of its window keep off. It only grows until
// the next Reset, so a place found clear stays clear of what was drawn.
//   TDrawn_Area a;
//   a.Reset(600, 300);                 // a layout: nothing drawn
//   a.Mark_Line({10, 20}, {14, 80});   // as the plot draws
//   if (a.Any_In({0, 0, 200, 40})) ... // something drawn under that rectangle
#include <cstdint>
#include <span>
#include <vector>

#include "platform/gui/Types.h"

class TDrawn_Area {
 public:
  static constexpr int Cell = 8;  // side of a cell, pixels

  // Nothing drawn, over a client area of that size.
  void Reset(int Width, int Height);
  // The pixels of a rectangle (right and bottom excluded) were drawn; the
  // part outside the client area is left out.
  void Mark(const gui::Rect& r);
  // A line from a to b, both ends included.
  void Mark_Line(gui::Point a, gui::Point b);
  // The lines between consecutive points, and the first point: a curve.
  void Mark_Polyline(std::span<const gui::Point> Line);
  // Whether anything was drawn in a cell that the rectangle touches, and
  // in how many.
  bool Any_In(const gui::Rect& r) const { return Count_In(r) > 0; }
  int64_t Count_In(const gui::Rect& r) const;
  bool Empty() const { return Marked_ == 0; }

 private:
  // The cells of a rectangle within the client area, as columns and rows
  // (last ones included).
  struct TCells {
    int Col0, Col1, Row0, Row1;
  };
  bool Clip(const gui::Rect& r, TCells& c) const;
  bool All_Marked(const TCells& c) const;
  void Mark_Cells(const TCells& c);
  // Whether every cell that the line from a to b would mark is marked: it
  // runs for each step of each curve drawn, the marking itself seldom.
  bool Marked_Already(gui::Point a, gui::Point b) const;
  [[gnu::noinline]] void Mark_Pieces(gui::Point a, gui::Point b);
  bool Marked(int Col, int Row) const {
    return (Bits_[static_cast<size_t>(Col) * Words_ + Row / 64] >> (Row % 64) & 1) != 0;
  }
  // Marked cells of the columns before c and the rows before r, rebuilt
  // when a mark came since the last query.
  int64_t Before(int c, int r) const { return Sums_[static_cast<size_t>(r) * (Cols_ + 1) + c]; }

  int Width_ = 0, Height_ = 0, Cols_ = 0, Rows_ = 0;
  int64_t Marked_ = 0;
  // One bit a cell, a column after another (Words_ words a column): a
  // curve's step mostly falls in one column, where one mask tells whether
  // its rows are marked already, as they mostly are after a few profiles.
  int Words_ = 0;
  std::vector<uint64_t> Bits_;
  mutable std::vector<int64_t> Sums_;
  mutable bool Sums_Stale_ = true;
};
