#include "widgets/Drawn_Area.h"

#include <algorithm>
#include <cstdlib>

void TDrawn_Area::Reset(int Width, int Height) {
  Width_ = std::max(Width, 0);
  Height_ = std::max(Height, 0);
  Cols_ = (Width_ + Cell - 1) / Cell;
  Rows_ = (Height_ + Cell - 1) / Cell;
  Cells_.assign(static_cast<size_t>(Cols_) * Rows_, 0);
  Marked_ = 0;
  Sums_Stale_ = true;
}

void TDrawn_Area::Mark_Cell(int Col, int Row) {
  uint8_t& c = Cells_[static_cast<size_t>(Row) * Cols_ + Col];
  if (c != 0) return;
  c = 1;
  ++Marked_;
  Sums_Stale_ = true;
}

void TDrawn_Area::Mark(const gui::Rect& r) {
  const int l = std::max(r.Left, 0), t = std::max(r.Top, 0);
  const int rt = std::min(r.Right, Width_), b = std::min(r.Bottom, Height_);
  if (l >= rt || t >= b) return;
  for (int row = t / Cell; row <= (b - 1) / Cell; ++row)
    for (int col = l / Cell; col <= (rt - 1) / Cell; ++col) Mark_Cell(col, row);
}

void TDrawn_Area::Mark_Line(gui::Point a, gui::Point b) {
  // Pieces of at most half a cell along the longer side, each marked with
  // the rectangle between its ends: every cell the line crosses, a corner
  // too; a short line (the usual step of a curve) is one piece.
  const int dx = b.X - a.X, dy = b.Y - a.Y;
  const int n = std::max(std::abs(dx), std::abs(dy)) / (Cell / 2) + 1;
  gui::Point p = a;
  for (int i = 1; i <= n; ++i) {
    const gui::Point q{a.X + static_cast<int>(static_cast<int64_t>(dx) * i / n),
                       a.Y + static_cast<int>(static_cast<int64_t>(dy) * i / n)};
    Mark({std::min(p.X, q.X), std::min(p.Y, q.Y), std::max(p.X, q.X) + 1, std::max(p.Y, q.Y) + 1});
    p = q;
  }
}

int64_t TDrawn_Area::Count_In(const gui::Rect& r) const {
  if (Marked_ == 0) return 0;
  const int l = std::max(r.Left, 0), t = std::max(r.Top, 0);
  const int rt = std::min(r.Right, Width_), b = std::min(r.Bottom, Height_);
  if (l >= rt || t >= b) return 0;
  if (Sums_Stale_) {
    Sums_.assign(static_cast<size_t>(Cols_ + 1) * (Rows_ + 1), 0);
    for (int row = 0; row < Rows_; ++row)
      for (int col = 0; col < Cols_; ++col)
        Sums_[static_cast<size_t>(row + 1) * (Cols_ + 1) + col + 1] =
            Cells_[static_cast<size_t>(row) * Cols_ + col] + Before(col, row + 1) + Before(col + 1, row) -
            Before(col, row);
    Sums_Stale_ = false;
  }
  const int c0 = l / Cell, c1 = (rt - 1) / Cell + 1, r0 = t / Cell, r1 = (b - 1) / Cell + 1;
  return Before(c1, r1) - Before(c0, r1) - Before(c1, r0) + Before(c0, r0);
}
