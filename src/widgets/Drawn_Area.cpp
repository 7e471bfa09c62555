#include "widgets/Drawn_Area.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace {

// Bits Lo..Hi of a word (0 <= Lo <= Hi <= 63).
uint64_t Bits(int Lo, int Hi) { return (~uint64_t{0} >> (63 - (Hi - Lo))) << Lo; }

}  // namespace

void TDrawn_Area::Reset(int Width, int Height) {
  Width_ = std::max(Width, 0);
  Height_ = std::max(Height, 0);
  Cols_ = (Width_ + Cell - 1) / Cell;
  Rows_ = (Height_ + Cell - 1) / Cell;
  Words_ = (Rows_ + 63) / 64;
  Bits_.assign(static_cast<size_t>(Cols_) * Words_, 0);
  Marked_ = 0;
  Sums_Stale_ = true;
}

bool TDrawn_Area::Clip(const gui::Rect& r, TCells& c) const {
  const int l = std::max(r.Left, 0), t = std::max(r.Top, 0);
  const int rt = std::min(r.Right, Width_), b = std::min(r.Bottom, Height_);
  if (l >= rt || t >= b) return false;
  c = {l / Cell, (rt - 1) / Cell, t / Cell, (b - 1) / Cell};
  return true;
}

bool TDrawn_Area::All_Marked(const TCells& c) const {
  for (int col = c.Col0; col <= c.Col1; ++col) {
    const uint64_t* w = &Bits_[static_cast<size_t>(col) * Words_];
    for (int k = c.Row0 / 64; k <= c.Row1 / 64; ++k) {
      const uint64_t m = Bits(std::max(c.Row0 - 64 * k, 0), std::min(c.Row1 - 64 * k, 63));
      if ((w[k] & m) != m) return false;
    }
  }
  return true;
}

void TDrawn_Area::Mark_Cells(const TCells& c) {
  for (int col = c.Col0; col <= c.Col1; ++col) {
    uint64_t* w = &Bits_[static_cast<size_t>(col) * Words_];
    for (int k = c.Row0 / 64; k <= c.Row1 / 64; ++k) {
      const uint64_t New = Bits(std::max(c.Row0 - 64 * k, 0), std::min(c.Row1 - 64 * k, 63)) & ~w[k];
      if (New == 0) continue;
      w[k] |= New;
      Marked_ += std::popcount(New);
      Sums_Stale_ = true;
    }
  }
}

void TDrawn_Area::Mark(const gui::Rect& r) {
  if (TCells c; Clip(r, c)) Mark_Cells(c);
}

// Every piece that Mark_Pieces marks lies within the rectangle between the
// ends: where all of its cells are marked already (a curve drawn again
// where one ran before, as at each profile), the line marks nothing new.
// The usual step of a curve lies inside the area, in one column and one
// word of it: one mask tells.
inline bool TDrawn_Area::Marked_Already(gui::Point a, gui::Point b) const {
  const int x0 = std::min(a.X, b.X), x1 = std::max(a.X, b.X), y0 = std::min(a.Y, b.Y), y1 = std::max(a.Y, b.Y);
  TCells Box;
  if (x0 >= 0 && y0 >= 0 && x1 < Width_ && y1 < Height_) {
    const unsigned c0 = static_cast<unsigned>(x0) / Cell, c1 = static_cast<unsigned>(x1) / Cell;
    const unsigned r0 = static_cast<unsigned>(y0) / Cell, r1 = static_cast<unsigned>(y1) / Cell;
    if (c0 == c1 && r0 / 64 == r1 / 64) {
      const uint64_t m = Bits(static_cast<int>(r0 % 64), static_cast<int>(r1 % 64));
      return (Bits_[static_cast<size_t>(c0) * Words_ + r0 / 64] & m) == m;
    }
    Box = {static_cast<int>(c0), static_cast<int>(c1), static_cast<int>(r0), static_cast<int>(r1)};
  } else if (!Clip({x0, y0, x1 + 1, y1 + 1}, Box)) {
    return true;  // wholly outside: nothing to mark
  }
  return All_Marked(Box);
}

void TDrawn_Area::Mark_Line(gui::Point a, gui::Point b) {
  if (!Marked_Already(a, b)) Mark_Pieces(a, b);
}

// A curve has many points to a column of cells: the steps of a run of
// points inside one column mark only its rows between the run's lowest and
// highest point, so one look at those rows tells whether the whole run
// marks anything new; only then is each of its steps looked at.
void TDrawn_Area::Mark_Polyline(std::span<const gui::Point> Line) {
  const size_t n = Line.size();
  const auto Inside = [this](gui::Point p) {
    return static_cast<unsigned>(p.X) < static_cast<unsigned>(Width_) &&
           static_cast<unsigned>(p.Y) < static_cast<unsigned>(Height_);
  };
  const auto Step = [&](size_t k) {
    const gui::Point a = Line[k > 0 ? k - 1 : 0], b = Line[k];
    if (!Marked_Already(a, b)) Mark_Pieces(a, b);
  };
  size_t k = 0;
  while (k < n) {
    const gui::Point a = Line[k > 0 ? k - 1 : 0], b = Line[k];
    const unsigned Col = static_cast<unsigned>(a.X) / Cell;
    if (!Inside(a) || !Inside(b) || static_cast<unsigned>(b.X) / Cell != Col) {
      Step(k++);
      continue;
    }
    int Lo = std::min(a.Y, b.Y), Hi = std::max(a.Y, b.Y);
    size_t m = k + 1;
    for (; m < n; ++m) {
      const gui::Point p = Line[m];
      if (!Inside(p) || static_cast<unsigned>(p.X) / Cell != Col) break;
      Lo = std::min(Lo, p.Y);
      Hi = std::max(Hi, p.Y);
    }
    const int c = static_cast<int>(Col);
    if (!All_Marked({c, c, Lo / Cell, Hi / Cell}))
      for (size_t j = k; j < m; ++j) Step(j);
    k = m;
  }
}

void TDrawn_Area::Mark_Pieces(gui::Point a, gui::Point b) {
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
  TCells c;
  if (!Clip(r, c)) return 0;
  if (Sums_Stale_) {
    Sums_.assign(static_cast<size_t>(Cols_ + 1) * (Rows_ + 1), 0);
    for (int row = 0; row < Rows_; ++row)
      for (int col = 0; col < Cols_; ++col)
        Sums_[static_cast<size_t>(row + 1) * (Cols_ + 1) + col + 1] =
            (Marked(col, row) ? 1 : 0) + Before(col, row + 1) + Before(col + 1, row) - Before(col, row);
    Sums_Stale_ = false;
  }
  return Before(c.Col1 + 1, c.Row1 + 1) - Before(c.Col0, c.Row1 + 1) - Before(c.Col1 + 1, c.Row0) +
         Before(c.Col0, c.Row0);
}
