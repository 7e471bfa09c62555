// What the reprogramming and the profile loop ask of the plots: the display
// set-up of the mode, and what the loop draws on it (the curves, the cells
// of the histograms and the history, the vectors) and the plot cursors it
// reads or moves.
#include <algorithm>
#include <span>

#include "engine/Main_Window_Services.h"
#include "engine/MD_Curves.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Ryn_Init_Graph.h"
#include "mainwindow/Ryn_Init_Graph_Internal.h"
#include "widgets/Ryn_Plot.h"
#include "widgets/vector_plot.h"

namespace Ryn_Init_Graph {

namespace {

// Curve numbers are 1-based, so the 0 that stands for no curve fails here as well as a number past
// the table.
bool Valid_Curve(int32_t n) { return n >= 1 && n <= Nb_Quor_Curves; }
bool Valid_Slot(int32_t No) { return No >= 1 && No <= Ryn_Plot::Nb_Curves_Max; }

// A view of the whole array, element 0 included, so an index in the span equals the gate number.
// It does not check n: callers run Valid_Curve first.
std::span<const double> Values(int32_t n) { return {Q.Quor_Curves[n].Y.data(), Q.Quor_Curves[n].Y.size()}; }

// Draws curve n where the mode set-up attached it. A curve with no plot, or whose slot lies beyond
// the plot's curves, is skipped silently.
void Draw_Curve(int32_t n) {
  if (!Valid_Curve(n)) return;
  const TQuor_Curves& c = Q.Quor_Curves[n];
  if (c.Ryn_Plot && Valid_Slot(c.No_Curve_Ryn_Plot))
    c.Ryn_Plot->Update_Curve_And_Cursor(Values(n), c.No_Curve_Ryn_Plot);
}

// The caller picks plot and slot here; the binding stored in the curve is neither used nor
// changed.
void Draw_Curve_On(int32_t n, int32_t Plot, int32_t No) {
  if (!Valid_Curve(n) || Plot < 1 || Plot > Nb_Profil_Plots || !Valid_Slot(No) || !Q.Profil_Plot[Plot]) return;
  Q.Profil_Plot[Plot]->Update_Curve_And_Cursor(Values(n), No);
}

void Draw_All_Curves() {
  // Both low Status bits are needed, in use and drawn. Inputs of the 2D/3D reconstruction have
  // Status 1 and so are computed but skipped here.
  for (int32_t n = 1; n <= Nb_Quor_Curves; ++n)
    if ((Q.Quor_Curves[n].Status & 3) == 3) Draw_Curve(n);
}

TRyn_Plot* Plot_Of(int32_t Plot) { return Plot >= 1 && Plot <= Nb_Profil_Plots ? Q.Profil_Plot[Plot] : nullptr; }

TPlot_Frame Plot_Frame(int32_t Plot) {
  const TRyn_Plot* p = Plot_Of(Plot);
  // A missing plot gives a zeroed frame, so a caller that divides by its lengths or range must
  // test them first.
  if (!p) return {};
  const TRyn_Plot::TXY_Curve& r = p->XY_Curves[p->Ref_Curve()];
  return {p->Xorg(), p->Yorg(), p->Lg_Axe_X(), p->Lg_Axe_Y(), r.Vmin_Y, r.Range_Y};
}

void Fill_Rect(int32_t Plot, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t Color) {
  TRyn_Plot* p = Plot_Of(Plot);
  if (!p) return;
  p->Canvas().Brush.Color = Color;
  p->Canvas().Fill_Rect({X1, Y1, X2, Y2});
  // A fill in the ground colour erases, so only other colours are reported as drawn.
  if (Color != p->Color_Ground()) p->Mark_Drawn({X1, Y1, X2, Y2});
}

void Vertical_Line(int32_t Plot, int32_t X, int32_t Y, int32_t Length, int32_t Color) {
  TRyn_Plot* p = Plot_Of(Plot);
  if (!p) return;
  gui::Canvas& canvas = p->Canvas();
  canvas.Pen.Style = gui::Pen_Style::Solid;
  canvas.Pen.Mode = gui::Pen_Mode::Copy;
  canvas.Pen.Color = Color;
  canvas.Move_To(X, Y);
  canvas.Line_To(X, Y - Length);
  // The rectangle excludes its right and bottom edges: with Y = 100 and Length = 20 it spans rows
  // 81 to 100, one pixel wide.
  if (Color != p->Color_Ground()) p->Mark_Drawn({X, Y - Length + 1, X + 1, Y + 1});
}

// The vectors of the vector plot from the two components shown.
void Update_Vectors() {
  TVector_Plot* v = Q.Vectors_Plot[1];
  if (!v) return;
  int32_t in[3] = {0, 0, 0};
  int32_t out[3] = {0, 0, 0};
  MD_Compute::Curves_In_ZUZ_MD(in[0], in[1], in[2], out[0], out[1], out[2]);
  int32_t x = 0;
  int32_t y = 0;
  if (!Vector_Components(x, y)) return;
  // The 2D output curves are the Vy and Vz components.
  const int32_t first = Q.Measured_Data == Meas_ZUZ_3D_Velocity ? 0 : 1;
  // Components count from Vx = 0, but the 2D outputs start at Vy. In 2D, x = 1 and y = 2 read
  // out[0] and out[1]; in 3D the component is the index itself.
  const int32_t cx = out[x - first];
  const int32_t cy = out[y - first];
  if (!Valid_Curve(cx) || !Valid_Curve(cy)) return;
  // Must stay the same step as in Vector_Display, which set the depth of each vector. Skipping 3
  // gives step 4: vectors 1, 2, 3 take gates 1, 5, 9.
  const int32_t step = std::clamp(Q.MD_Nb_Skipped_Vectors, 0, Nb_Gates_max) + 1;
  for (int32_t i = 1; i <= v->Nb_Vectors(); ++i) {
    // Computed in 64 bits so that a large vector count times the step cannot overflow before the
    // range test.
    const int64_t j = 1 + static_cast<int64_t>(i - 1) * step;
    if (j > Nb_Curve_Values) break;
    v->Info_Vectors[i].Vx = Q.Quor_Curves[cx].Y[j];
    v->Info_Vectors[i].Vy = Q.Quor_Curves[cy].Y[j];
  }
  v->Update_Vectors();
}

TRyn_Plot* Plot_With_Cursor(int32_t Plot, int32_t Cursor) {
  return Cursor >= 1 && Cursor <= Ryn_Plot::Nb_Cursors_Max ? Plot_Of(Plot) : nullptr;
}

}  // namespace

// Plots are passed by number through this table, so its callers need no widget pointers.
void Install_Plot_Services() {
  TMain_Window_Services& S = Main_Window_Services();
  S.Ryn_Plot_Init = Ryn_Plot_Init;
  S.Ryn_Plot_Ini_Quor_Curves = Ryn_Plot_Ini_Quor_Curves;
  S.Ryn_Plot_Init_Mpx_All_Display = Ryn_Plot_Init_Mpx_All_Display;
  S.Ini_Plot_Line_Vt = Ini_Plot_Line_Vt;
  S.Ini_Plot_Line_Flow = Ini_Plot_Line_Flow;
  S.Release_Trace_Buffers = Release_Trace_Buffers;
  S.Repaint_Plot = [](int32_t Plot) {
    if (TRyn_Plot* p = Plot_Of(Plot)) p->Repaint();
  };
  S.Draw_Curve = Draw_Curve;
  S.Draw_Curve_On = Draw_Curve_On;
  S.Draw_All_Curves = Draw_All_Curves;
  S.Plot_Frame = Plot_Frame;
  S.Fill_Rect = Fill_Rect;
  S.Vertical_Line = Vertical_Line;
  S.Plot_Grid = [](int32_t Plot) {
    if (TRyn_Plot* p = Plot_Of(Plot)) p->Plot_Grid();
  };
  S.Update_Vectors = Update_Vectors;
  // Returns 0 for a missing plot, a bad cursor number or a cursor of size 0; gates start at 1, so
  // 0 is free to mean none.
  S.Plot_Cursor_Gate = [](int32_t Plot, int32_t Cursor) {
    const TRyn_Plot* p = Plot_With_Cursor(Plot, Cursor);
    return p && p->Cursors[Cursor].Size > 0 ? p->Cursors[Cursor].On_Gate : 0;
  };
  S.Set_Plot_Cursor_Gate = [](int32_t Plot, int32_t Cursor, int32_t Gate) {
    if (TRyn_Plot* p = Plot_With_Cursor(Plot, Cursor)) p->Move_Cursor_At_Gate(Cursor, Gate);
  };
}

}  // namespace Ryn_Init_Graph
