#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "widgets/Drawn_Area.h"

namespace {

constexpr int W = 600, H = 700;
constexpr int C = TDrawn_Area::Cell;
constexpr int Cols = W / C, Rows = (H + C - 1) / C;

bool Cell_Marked(const TDrawn_Area& a, int Col, int Row) {
  return a.Any_In({Col * C, Row * C, Col * C + 1, Row * C + 1});
}

// Profiles drawn over the ones before them, as a live plot draws them, mark
// all told just what their segments mark each on an area where nothing was
// drawn: a segment that runs where curves ran before still marks the cells
// it adds, and only those.
TEST(Drawn_Area, Curves_Drawn_Over_Each_Other_Mark_What_Each_Segment_Marks_Alone) {
  struct TCurve {
    const char* Name;
    int Step;    // pixels between points
    int Spread;  // of the noise about the centre, pixels
    int Centre;  // row the curve runs along
  } const Curves[] = {
      {"smooth", 1, 3, 200},        {"noisy", 1, 60, 350},   {"steep", 3, 700, 350},
      {"along cell edges", 2, 8, 64 * C}, {"sparse", 17, 40, 100}, {"mostly off the area", 5, 900, 350},
  };
  for (const TCurve& k : Curves) {
    SCOPED_TRACE(k.Name);
    TDrawn_Area Live, Poly;  // marked a segment at a time, a whole curve at a time
    Live.Reset(W, H);
    Poly.Reset(W, H);
    std::vector<uint8_t> Alone(static_cast<size_t>(Cols) * Rows, 0);
    uint32_t Seed = 12345;
    for (int Profile = 0; Profile < 10; ++Profile) {
      gui::Point Last{-20, k.Centre};
      std::vector<gui::Point> Curve{Last};
      for (int x = -20; x < W + 20; x += k.Step) {
        Seed = Seed * 1664525u + 1013904223u;
        const gui::Point p{x, k.Centre + static_cast<int>((Seed >> 8) % (2 * k.Spread + 1)) - k.Spread};
        Live.Mark_Line(Last, p);
        Curve.push_back(p);
        TDrawn_Area One;
        One.Reset(W, H);
        One.Mark_Line(Last, p);
        // The cells of the segment's columns and their neighbours: all
        // that it marked.
        int64_t Seen = 0;
        for (int Col = std::max(std::min(Last.X, p.X) / C - 1, 0);
             Col <= std::min(std::max(Last.X, p.X) / C + 1, Cols - 1); ++Col)
          for (int Row = 0; Row < Rows; ++Row)
            if (Cell_Marked(One, Col, Row)) {
              Alone[static_cast<size_t>(Row) * Cols + Col] = 1;
              ++Seen;
            }
        ASSERT_EQ(Seen, One.Count_In({0, 0, W, H}));
        Last = p;
      }
      Poly.Mark_Polyline(Curve);
    }
    int64_t Expected = 0;
    for (int Row = 0; Row < Rows; ++Row)
      for (int Col = 0; Col < Cols; ++Col) {
        const bool a = Alone[static_cast<size_t>(Row) * Cols + Col] != 0;
        Expected += a ? 1 : 0;
        ASSERT_EQ(Cell_Marked(Live, Col, Row), a) << "cell " << Col << "," << Row;
        ASSERT_EQ(Cell_Marked(Poly, Col, Row), a) << "cell " << Col << "," << Row << " of the curves";
      }
    EXPECT_EQ(Live.Count_In({0, 0, W, H}), Expected);
    EXPECT_EQ(Poly.Count_In({0, 0, W, H}), Expected);
  }
}

}  // namespace
