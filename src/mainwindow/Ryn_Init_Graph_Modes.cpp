// The display of each measurement mode: plots, axes and the curves drawn on
// them (Ryn_Init_Graph::Ryn_Plot_Ini_Quor_Curves).
#include <algorithm>
#include <span>
#include <string>

#include "engine/Bit_Words.h"
#include "engine/Error_Codes.h"
#include "engine/Filters.h"
#include "engine/Info.h"
#include "engine/MD_Curves.h"
#include "engine/Mode_Traits.h"
#include "engine/Quor_Data.h"
#include "engine/Uti.h"
#include "engine/Uti_Profile.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Ryn_Init_Graph.h"
#include "mainwindow/Ryn_Init_Graph_Internal.h"
#include "widgets/Ryn_Plot.h"
#include "widgets/vector_plot.h"

namespace Ryn_Init_Graph {

namespace {

using Bit_Words::Test_Bit;
using X_Axis = std::span<const double>;

constexpr int32_t Custom_Tgc_Color = 0x00FFFF;  // yellow
constexpr int32_t Custom_Tgc_Plot_Curve = 2;    // the slot the profile loop draws it in

TRyn_Plot* Plot(int32_t n) { return Q.Profil_Plot[n]; }

X_Axis Depths() { return {Q.Depths.data(), Q.Depths.size()}; }
X_Axis Depths_Tgc() { return {Q.Depths_Tgc.data(), Q.Depths_Tgc.size()}; }
X_Axis Depths_Tgc_Custom() { return {Q.Depths_Tgc_Custom.data(), Q.Depths_Tgc_Custom.size()}; }
X_Axis FFT_Velocities() { return {Q.FFT_Velocities.data(), Q.FFT_Velocities.size()}; }
X_Axis MD_Depths() { return {Q.MD_Depths.data(), Q.MD_Depths.size()}; }

bool Valid_Curve(int32_t n) { return n >= 1 && n <= Nb_Quor_Curves; }

int32_t Tgc_Cells() { return std::clamp(Q.Nb_Tgc_Cells, 1, static_cast<int32_t>(Q.Depths_Tgc.size())); }
int32_t FFT_Lines() { return std::clamp(Q.Nb_Tir_FFT, 1, Nb_FFT_Lines_Max); }
// Colour of channel (or curve) k; the table has 10 entries.
int32_t Color_Of(int32_t k) { return Q.Color_Channel[(std::max(k, 1) - 1) % Nb_Channels + 1]; }

void Legends(int32_t n, const char* X_Legende, const char* X_Unit, const char* Y_Legende, const char* Y_Unit) {
  if (!Valid_Curve(n)) return;
  TQuor_Curves& c = Q.Quor_Curves[n];
  c.X_Legende = X_Legende;
  c.X_Unit = X_Unit;
  c.Y_Legende = Y_Legende;
  c.Y_Unit = Y_Unit;
}

// Plot slot No of a plot set up over X; a slot beyond the plot's curves is
// logged and left out.
bool Init_Slot(TRyn_Plot* p, X_Axis X, int32_t Count, int32_t No, int32_t Color) {
  if (No < 1 || No > Ryn_Plot::Nb_Curves_Max) {
    Info::Err_Log(Err_Failed, "In Ryn_Plot_Ini_Quor_Curves no free curve on the plot");
    return false;
  }
  p->Plot_Initialize(X, std::clamp<int32_t>(Count, 0, static_cast<int32_t>(X.size())), No, Color);
  return true;
}

// Curve n drawn on plot Plot_No over X: its value count, plot, plot curve and
// colour, in use and drawn, its time filter, and the plot's curve slot.
void Attach(int32_t n, int32_t Plot_No, X_Axis X, int32_t Count, int32_t Color) {
  TRyn_Plot* p = Plot(Plot_No);
  if (!Valid_Curve(n) || !p) return;
  TQuor_Curves& c = Q.Quor_Curves[n];
  c.Nb_Values = Count;
  c.Ryn_Plot = p;
  c.No_Curve_Ryn_Plot = p->Next_Free_Curve();
  c.Color = Color;
  c.Status |= 3;
  Filters::Init_Filters(n);
  // Without a slot the curve stays in use but is never drawn.
  if (!Init_Slot(p, X, Count, c.No_Curve_Ryn_Plot, Color)) c.Status = Bit_Words::Clear_Bit(c.Status, Curve_Drawn_Bit);
}

// The period of a curve of angles on its plot (Attach set it up).
void Set_Wrap(int32_t n, double Period) {
  if (!Valid_Curve(n)) return;
  const TQuor_Curves& c = Q.Quor_Curves[n];
  if (c.Ryn_Plot == nullptr || c.No_Curve_Ryn_Plot < 1 || c.No_Curve_Ryn_Plot > Ryn_Plot::Nb_Curves_Max) return;
  c.Ryn_Plot->XY_Curves[c.No_Curve_Ryn_Plot].Wrap = Period;
}

// A curve computed but not drawn (the inputs of the 2D/3D reconstruction).
void In_Use_Only(int32_t n) {
  if (!Valid_Curve(n)) return;
  Q.Quor_Curves[n].Nb_Values = MD_Gate_Count();
  Q.Quor_Curves[n].Status = 1;
  Filters::Init_Filters(n);
}

void Layout(int32_t Count) {
  Q.Nb_Graphiques = Count;
  Size_Ryn_Plot(Q.Display_Mode, Count);
}

void Show(TRyn_Plot* p) {
  p->Set_Visible(true);
  p->Resize();
}

void Fixed_Axes(TRyn_Plot* p) {
  p->SetActive_Y_Arrows(false);
  p->SetMovable_X_Scale(false);
  p->SetMovable_Y_Scale(false);
}

// Width of the full-width and half-width single plots.
int32_t Wide_Width() { return Plot_Area().Width - 30; }

// ---- Curve groups ----------------------------------------------------------------------------

// Velocity (or Doppler frequency) profile on plot 1, or the curves of its
// de-aliasing group.
void Velocity_Group(int32_t& n, int32_t Channel, bool Frequency) {
  const char* y_legende = Frequency ? "Frequency = " : "Velocity = ";
  const char* y_unit = Frequency ? " Hz" : " mm/s";
  if (!Bit_Words::Alia_Active(Q.Aliasing_Ctrl_1)) {
    Legends(n, "Depth = ", " mm", y_legende, y_unit);
    Attach(n, 1, Depths(), Gate_Count(), Color_Of(Channel));
    ++n;
    return;
  }
  const int32_t b = n;
  const int32_t count = Bit_Words::Alia_Method(Q.Aliasing_Ctrl_1) == Bit_Words::Alia_Method_Two_Prf ? 3 : 2;
  for (int32_t k = 0; k < count; ++k, ++n) {
    if (!Valid_Curve(n)) continue;
    Legends(n, "Depth = ", " mm", y_legende, y_unit);
    TQuor_Curves& c = Q.Quor_Curves[n];
    c.Nb_Values = Gate_Count();
    c.Ryn_Plot = Plot(1);
    c.Status = 1;
    Filters::Alia_Init_Filters_And_Curves(n, b, Channel);
  }
}

// Echo or energy profile on a plot; with the two-PRF method also the echo at
// the second PRF.
void Echo_Group(int32_t& n, int32_t Plot_No, int32_t Channel, bool Energy) {
  const int32_t count = Bit_Words::Alia_Two_Prf_Active(Q.Aliasing_Ctrl_1) ? 2 : 1;
  for (int32_t k = 0; k < count; ++k, ++n) {
    Legends(n, "Depth = ", " mm", Energy ? "Energy = " : "Module = ", "");
    Attach(n, Plot_No, Depths(), Gate_Count(), Color_Of(Channel));
  }
}

// Curves per receiver of the 2D/3D frequency modes: the de-aliasing group.
int32_t Receiver_Group_Size() {
  switch (Q.Aliasing_Ctrl_1 & 0xF) {
    case 3: return 3;
    case 7: return 2;
    default: return 1;
  }
}

// Doppler frequency of Receivers receivers, P curves each, from curve n.
void Receiver_Frequency_Curves(int32_t& n, int32_t Receivers, int32_t Channel) {
  const int32_t P = Receiver_Group_Size();
  const int32_t first = n;
  for (int32_t i = 0; i < Receivers * P; ++i, ++n) {
    if (!Valid_Curve(n)) continue;
    const int32_t q = i / P + 1;
    Legends(n, "Depth = ", " mm", "Frequency = ", " Hz");
    TQuor_Curves& c = Q.Quor_Curves[n];
    c.Nb_Values = MD_Gate_Count();
    c.Ryn_Plot = Plot(q);
    c.Status = 1;
    if (P == 1)
      Attach(n, q, MD_Depths(), MD_Gate_Count(), Color_Of(1));
    else
      Filters::Alia_Init_Filters_And_Curves(n, first + (q - 1) * P, Channel);
  }
}

// ---- Mappings of the cell displays -------------------------------------------------------------

// Histogram cells on plot 2: class k at y = rnd(K1 k - K2) (class 1 at the
// top), gate g at x = rnd(K3 g - K4) (gate 1 at the X origin).
void Histogram_Mapping() {
  TRyn_Plot* p = Plot(2);
  const int32_t C = std::clamp(Q.Histo_Nb_Classes, 1, Histo_Nb_Classes_Max);
  const int32_t G = std::clamp(Q.Nb_Gates, 1, Nb_Gates_max);
  Q.Histo_Dx = static_cast<double>(p->Lg_Axe_X()) / G;
  Q.Histo_Dy = static_cast<double>(p->Lg_Axe_Y()) / C;
  const double y_top = p->Yorg() - p->Lg_Axe_Y();
  const double y_bottom = p->Yorg() - Uti::Round<int32_t>(Q.Histo_Dy);
  // One class or one gate is a single cell at the top or at the origin.
  Q.Histo_K1 = C > 1 ? (y_bottom - y_top) / (C - 1) : 0;
  Q.Histo_K2 = C > 1 ? (y_bottom - C * y_top) / (C - 1) : -y_top;
  const double x_left = p->Xorg();
  const double x_right = p->Xorg() + p->Lg_Axe_X() - Uti::Round<int32_t>(Q.Histo_Dx);
  Q.Histo_K3 = G > 1 ? (x_right - x_left) / (G - 1) : 0;
  Q.Histo_K4 = G > 1 ? (x_right - x_left * G) / (G - 1) : -x_left;
  Q.Histo_Vmin = Ref(p).Vmin_Y;
  Q.Histo_Vmax = Q.Histo_Vmin + Ref(p).Range_Y;
  Q.Histo_Cell_Size = (Q.Histo_Vmax - Q.Histo_Vmin) / C;
}

// Space-time history on plot 2: one column per profile over the X axis, one
// band of Lg_Color_Plot pixels per gate.
void History_Mapping() {
  TRyn_Plot* p = Plot(2);
  TRyn_Plot::TXY_Curve& r = Ref(p);
  r.Legende_Y = "Depth [mm] ";
  r.Vmin_Y = Q.Depths[1];
  r.Range_Y = Q.Depths[Gate_Count()] - Q.Depths[1];
  Fixed_Axes(p);
  p->Resize();
  // The time scale changes the labels and so the axis length: the columns
  // are fitted again to the axis they end on.
  for (int32_t pass = 0; pass < 3; ++pass) {
    const int32_t columns = std::clamp(p->Lg_Axe_X(), 1, History_Nb_Profiles_Max);
    if (pass > 0 && columns == Q.History_Nb_Profiles) break;
    Q.History_Nb_Profiles = columns;
    for (int32_t i = 1; i <= columns; ++i) Q.History_Time[i] = (i - 1) * Q.Approx_TBP_us / 1000.0;
    r.Legende_X = "Time [ms]";
    r.Vmin_X = Q.History_Time[1];
    r.Range_X = Q.History_Time[columns] - Q.History_Time[1];
    p->Resize();
  }
  Q.History_Indice = 1;
  // Bands of a whole number of pixels that leave no gap between gates.
  const int32_t gates = std::max(Q.Nb_Gates, 1);
  Q.Lg_Color_Plot = std::max((p->Lg_Axe_Y() + gates - 1) / gates, 1);
  Show(p);
}

// In replay the time axis spans the current block: the time stamp of its
// last record plus 1 ms.
void Replay_Time_Scale() {
  if (!Q.Cine_Mode || Q.No_Block < 1 || Q.No_Block > Nb_Blocks_Max || !Q.Ptr_Mem_Pro_Base) return;
  uint8_t* end = Q.Block_Info[Q.No_Block].End_Address;
  if (!end || end - 1 < Q.Ptr_Mem_Pro_Base || end > Q.Ptr_Mem_Pro_Max) return;
  const int32_t length = end[-1] | (end[0] << 8);
  uint8_t* start = end - length + 1;
  // A damaged length names no record.
  if (length < 16 || start < Q.Ptr_Mem_Pro_Base) return;
  Q.FT_Time_Scale = Uti::Round<int32_t>(Uti::Read_Time_Stamp(start)) + 1;
}

// Plot 2 of the time traces: seconds on X, fixed scales.
void Time_Axis(TRyn_Plot* p) {
  Fixed_Axes(p);
  TRyn_Plot::TXY_Curve& r = Ref(p);
  r.Legende_X = "Time [s]";
  r.Vmin_X = 0;
  Replay_Time_Scale();
  r.Range_X = Q.FT_Time_Scale / 1000.0;
}

void Tgc_X_Axis(TRyn_Plot* p) {
  TRyn_Plot::TXY_Curve& r = Ref(p);
  r.Vmin_X = Q.Depths_Tgc[1];
  r.Range_X = Q.Nb_Tgc_Cells == 1 ? 2 * Q.Depths_Tgc[1] : Q.Depths_Tgc[Tgc_Cells()] - Q.Depths_Tgc[1];
}

// ---- Vector plot ---------------------------------------------------------------------------------

void Vector_Display() {
  Size_Vectors_Plot(1, 1);
  TVector_Plot* v = Q.Vectors_Plot[1];
  if (!v) return;
  const int32_t g = MD_Gate_Count();
  v->SetColor_Vector(Q.Color_Channel[1]);
  v->SetDepth_From(Q.MD_Depths[1]);
  v->SetDepth_To(Q.MD_Depths[g]);
  v->Set_Visible(true);
  v->Resize();
  const int32_t step = std::clamp(Q.MD_Nb_Skipped_Vectors, 0, Nb_Gates_max) + 1;
  const int32_t count = std::max(Q.Nb_Gates / step, 1);
  v->SetNb_Vectors(count);
  const double span = Q.MD_Depths[g] - Q.MD_Depths[1];
  if (span != 0) v->SetK_Depth(v->Lg_Axe_Y() / span);
  int32_t x = 0;
  int32_t y = 0;
  const bool pair = Vector_Components(x, y);
  const int32_t scales[3] = {Q.MD_Vx_Scale, Q.MD_Vy_Scale, Q.MD_Vz_Scale};
  const int32_t sx = pair ? scales[x] : 0;
  const int32_t sy = pair ? scales[y] : 0;
  // A zero scale (from a damaged setting) keeps the previous factor.
  if (sx != 0) v->SetK_Vx(v->Lg_Axe_X() * 10.0 / sx);
  if (sy != 0) v->SetK_Vy(v->Lg_Axe_Y() * v->VScale_Graphic_Ratio() * 0.1 / sy);
  const int32_t shown = std::min(count, vector_plot::Nb_Vectors_Max);
  for (int32_t i = 1; i <= shown; ++i) {
    const int64_t gate = 1 + static_cast<int64_t>(i - 1) * step;
    if (gate > g) break;
    v->Info_Vectors[i].Depth = Q.MD_Depths[gate];
  }
  Bind(v->On_Top_Up_Click, &TMain_Scr::MD_Vectors_Scale_Update);
  Bind(v->On_Bottom_Up_Click, &TMain_Scr::MD_Vectors_Scale_Update);
}

// ---- Modes ---------------------------------------------------------------------------------------

void Velocity_Plot_1(int32_t& n, int32_t Channel, bool Frequency = false) {
  TRyn_Plot* p = Plot(1);
  Ryn_Plot_Depth_X_Scale_Init(p);
  Ryn_Plot_Velocity_Y_Scale_Init(p);
  Show(p);
  Velocity_Group(n, Channel, Frequency);
}

void Echo_Plot(TRyn_Plot* p, bool Energy) {
  Ryn_Plot_Depth_X_Scale_Init(p);
  Ref(p).Legende_Y = Energy ? "Energy amplitude" : "Echo amplitude";
  Ryn_Plot_Module_Y_Scale_Init(p);
  Show(p);
}

void Sound_Speed_Display(int32_t& n, int32_t Channel) {
  TRyn_Plot* p = Plot(1);
  const int32_t f = Q.Sound_Speed_Mode_Fct;
  if (f == 1 || f == 2) {
    Ryn_Plot_Depth_X_Scale_Init(p);
    TRyn_Plot::TXY_Curve& r = Ref(p);
    r.Legende_Y = f == 1 ? "Echo" : "Phase shift";
    p->SetNb_Tics_Y(8);
    r.Vmin_Y = f == 1 ? 0 : -180;
    r.Range_Y = f == 1 ? 2048 : 360;
    p->SetMovable_Y_Scale(false);
    p->SetActive_Y_Arrows(false);
    p->Set_Width(Wide_Width() / 2);
    Legends(n, "Depth = ", " mm", f == 1 ? "Amplitude = " : "Phase Shift = ", "");
    Show(p);
  } else if (f == 3) {
    p->Set_Visible(false);
  }
  Attach(n, 1, Depths(), Gate_Count(), Color_Of(Channel));
  ++n;
}

void Tgc_Cells_Display(int32_t& n, int32_t Channel) {
  TRyn_Plot* p = Plot(1);
  Fixed_Axes(p);
  TRyn_Plot::TXY_Curve& r = Ref(p);
  r.Legende_X = "Indice";
  r.Legende_Y = "Amplitude";
  Tgc_X_Axis(p);
  r.Vmin_Y = 0;
  r.Range_Y = 300;
  p->SetNb_Tics_Y(8);
  p->Set_Width(Wide_Width());
  Show(p);
  const int32_t cells = Tgc_Cells();
  Attach(n, 1, Depths_Tgc(), cells <= 1000 ? cells : cells / 2, Color_Of(Channel));
  ++n;
}

void IQ_Display(int32_t& n) {
  TRyn_Plot* p = Plot(1);
  Fixed_Axes(p);
  for (int32_t k = 1; k <= 3; ++k) {
    TRyn_Plot::TXY_Curve& c = p->XY_Curves[k];
    c.Legende_X = "Depth mm";
    c.Legende_Y = "Amplitude";
    c.Vmin_X = Q.Depths[1];
    c.Range_X = Q.Depths[Gate_Count()] - Q.Depths[1];
    c.Vmin_Y = -Q.IQ_Scale;
    c.Range_Y = 2.0 * Q.IQ_Scale;
  }
  p->SetNb_Tics_Y(8);
  p->Set_Width(Wide_Width());
  Show(p);
  for (int32_t k = 0; k < 3; ++k, ++n) {
    Legends(n, "Depth = ", " mm", "Amplitude = ", "");
    Attach(n, 1, Depths(), Gate_Count(), Color_Of(n));
  }
}

void Spectrum_Display(int32_t& n, int32_t Channel) {
  TRyn_Plot* p1 = Plot(1);
  Ryn_Plot_Depth_X_Scale_Init(p1);
  Ryn_Plot_Velocity_Y_Scale_Init(p1);
  Show(p1);
  const int32_t velocity = n;
  Legends(n, "Depth = ", " mm", "Velocity = ", " mm/s");
  Attach(n, 1, Depths(), Gate_Count(), Color_Of(Channel));
  ++n;
  TRyn_Plot* p2 = Plot(2);
  Ryn_Plot_Spectrum_Y_Scale_Init(p2);
  p2->SetMovable_X_Scale(false);
  TRyn_Plot::TXY_Curve& r = Ref(p2);
  r.Legende_X = "Velocity mm/s";
  r.Vmin_X = Q.FFT_Velocities[1];
  r.Range_X = Q.FFT_Velocities[FFT_Lines()] - Q.FFT_Velocities[1];
  Show(p2);
  Legends(n, "Velocity = ", " mm/s", "Power    = ", "dBm");
  Attach(n, 2, FFT_Velocities(), FFT_Lines(), Color_Of(Channel));
  ++n;
  Q.Show_Cursors = true;
  Remove_All_Cursors();
  Q.Cursor_On_Gate[1] = Clamp_Gate(Q.Cursor_On_Gate[1]);
  Add_Cursor(velocity, Q.Cursor_On_Gate[1]);
}

void Tgc_Display(int32_t& n, int32_t Channel, bool Echo) {
  TRyn_Plot* p1 = Plot(1);
  Ryn_Plot_Depth_X_Scale_Init(p1);
  if (Echo) {
    Ref(p1).Legende_Y = "Echo amplitude";
    Ryn_Plot_Module_Y_Scale_Init(p1);
  } else {
    Ref(p1).Legende_Y = "Velocity mm/s";
    Ryn_Plot_Velocity_Y_Scale_Init(p1);
  }
  Show(p1);
  const int32_t profile = n;
  Legends(n, "Depth = ", " mm", Echo ? "Module = " : "Velocity = ", Echo ? "" : " mm/s");
  Attach(n, 1, Depths(), Gate_Count(), Color_Of(Channel));
  ++n;

  TRyn_Plot* p2 = Plot(2);
  TRyn_Plot::TXY_Curve& r = Ref(p2);
  r.Legende_X = "Depth mm";
  Fixed_Axes(p2);
  r.Legende_Y = "Tgc dB";
  Tgc_X_Axis(p2);
  r.Vmin_Y = -40;
  r.Range_Y = 80;
  Show(p2);
  Legends(n, "Depth = ", " mm", "Tgc", "");
  Attach(n, 2, Depths_Tgc(), Tgc_Cells(), Color_Of(Channel));

  if (Q.Tgc_Mode != 3) return;
  Init_Slot(p1, Depths_Tgc_Custom(), Q.Tgc_Custom_Nb_Gates, Custom_Tgc_Plot_Curve, Custom_Tgc_Color);
  Q.Show_Cursors = true;
  Remove_All_Cursors();
  Add_Cursor(profile, Clamp_Gate(Q.Tgc_Custom_Gate_From));
  Add_Cursor(profile, Clamp_Gate(Q.Tgc_Custom_Gate_To));
}

void Velocity_Time_Display(int32_t& n, int32_t Channel) {
  Velocity_Plot_1(n, Channel);
  TRyn_Plot* p = Plot(2);
  Time_Axis(p);
  TRyn_Plot::TXY_Curve& r = Ref(p);
  r.Legende_Y = "Velocity mm/s";
  r.Vmin_Y = Velocity_Vmin();
  r.Range_Y = Velocity_Range();
  Show(p);
  Ini_Plot_Line_Vt(1);
}

void Flow_Rate_Display(int32_t& n, int32_t Channel) {
  Velocity_Plot_1(n, Channel);
  TRyn_Plot* p = Plot(2);
  Time_Axis(p);
  TRyn_Plot::TXY_Curve& r = Ref(p);
  switch (Q.Ctrl_Flow_Rate & 0xF) {
    case 0: r.Legende_Y = "Flow rate ml/min"; break;
    case 1: r.Legende_Y = "Flow rate ml/s"; break;
    case 2: r.Legende_Y = "Flow rate dl/s"; break;
    default: break;
  }
  r.Vmin_Y = -Q.Flow_Scale;
  r.Range_Y = 2.0 * Q.Flow_Scale;
  Show(p);
  Ini_Plot_Line_Flow(1);
}

void MD_Frequency_Display(int32_t& n, int32_t Receivers, int32_t Channel) {
  for (int32_t q = 1; q <= Receivers; ++q) {
    Ryn_Plot_MD_Depth_Scale_Init(Plot(q));
    Ryn_Plot_MD_Frequency_Scale_Init(Plot(q), q);
    Show(Plot(q));
  }
  Receiver_Frequency_Curves(n, Receivers, Channel);
}

void MD_Echo_Display(int32_t& n, int32_t Receivers, bool Colour_By_Curve) {
  for (int32_t q = 1; q <= Receivers; ++q) {
    Ryn_Plot_MD_Depth_Scale_Init(Plot(q));
    Ryn_Plot_MD_Echo_Scale_Init(Plot(q));
    Show(Plot(q));
  }
  const int32_t P = Bit_Words::Alia_Two_Prf_Active(Q.Aliasing_Ctrl_1) ? 2 : 1;
  for (int32_t i = 0; i < Receivers * P; ++i, ++n) {
    Legends(n, "Depth = ", " mm", "Amplitude = ", "");
    Attach(n, i / P + 1, MD_Depths(), MD_Gate_Count(), Color_Of(Colour_By_Curve ? i % P + 1 : 1));
  }
}

void MD_Velocity_Display(int32_t& n, int32_t Components) {
  if (Bit_Words::Disp_Vectors_Shown(Q.Display_Mode)) {
    Vector_Display();
  } else {
    Layout(Components);
    Ryn_Plot_MD_Velocity_Scale_Init();
    for (int32_t q = 1; q <= Components; ++q) {
      Ryn_Plot_MD_Depth_Scale_Init(Plot(q));
      Show(Plot(q));
    }
  }
  const int32_t P = Receiver_Group_Size();
  for (int32_t i = 0; i < Components * P; ++i, ++n) {
    Legends(n, "Depth = ", " mm", "Frequency = ", " Hz");
    In_Use_Only(n);
  }
  for (int32_t q = 1; q <= Components; ++q, ++n) {
    Legends(n, "Depth = ", " mm", "Velocity = ", " mm/s");
    Attach(n, q, MD_Depths(), MD_Gate_Count(), Color_Of(1));
  }
  // The counter stays on the last velocity curve.
  --n;
}

void MD_Module_Display(int32_t Components) {
  struct TAngle_Axis {
    const char* Legende;
    double Vmin;
    double Range;
  };
  // A module is never negative: its scale starts at 0 (MD_Mod_Scale is in 0.1 mm/s).
  const TAngle_Axis axes[3] = {{"Module mm/s", 0, 0.1 * Q.MD_Mod_Scale},
                               {"Azimut deg", -180, 360},
                               {"Elevation deg", -90, 180}};
  for (int32_t q = 1; q <= Components; ++q) {
    TRyn_Plot* p = Plot(q);
    Ryn_Plot_MD_Depth_Scale_Init(p);
    TRyn_Plot::TXY_Curve& r = Ref(p);
    r.Legende_Y = axes[q - 1].Legende;
    r.Vmin_Y = axes[q - 1].Vmin;
    r.Range_Y = axes[q - 1].Range;
    p->SetActive_Y_Arrows(false);
    p->SetMovable_Y_Scale(false);
    Show(p);
  }
  int32_t in[3] = {0, 0, 0};
  int32_t out[3] = {0, 0, 0};
  MD_Compute::Curves_In_ZUZ_MD(in[0], in[1], in[2], out[0], out[1], out[2]);
  for (int32_t q = 0; q < Components; ++q) In_Use_Only(in[q]);
  for (int32_t q = 0; q < Components; ++q) {
    if (q == 0)
      Legends(out[q], "Depth = ", " mm", "Module = ", " mm/s");
    else
      Legends(out[q], "Depth = ", " mm", "Phase = ", " Deg");
    Attach(out[q], q + 1, MD_Depths(), MD_Gate_Count(), Color_Of(1));
  }
  // The azimuth wraps at +-180 degrees.
  Set_Wrap(out[1], 360);
}

}  // namespace

void Ryn_Plot_Ini_Quor_Curves(int32_t& First_Curve, int32_t Channel) {
  Lay_Out_Channel_Curves(First_Curve, Channel);
  Affi_Ryn::Keep_Cursors_On_Shown_Curves();
}

void Lay_Out_Channel_Curves(int32_t& First_Curve, int32_t Channel) {
  if (Channel < 1 || Channel > Nb_Channels) {
    Info::Err_Log(Err_Para_Bad_Vector, "In Ryn_Plot_Ini_Quor_Curves channel " + std::to_string(Channel));
    Channel = 1;
  }
  // Before the main window has created its plots there is nothing to lay out.
  for (int32_t k = 1; k <= 3; ++k)
    if (!Plot(k)) return;
  int32_t& n = First_Curve;
  const int32_t md = Q.Measured_Data;
  // The field, the 2D/3D components and the modes without a display lay out no plots here.
  if (const int32_t plots = Mode_Traits::Nb_Plots(Mode_Traits::Traits_Of(md)); plots > 0) Layout(plots);

  switch (md) {
    case Meas_Velocity: Velocity_Plot_1(n, Channel); break;
    case Meas_Doppler_Frequency: Velocity_Plot_1(n, Channel, true); break;
    case Meas_Echo:
    case Meas_Energy:
      Echo_Plot(Plot(1), md == Meas_Energy);
      Echo_Group(n, 1, Channel, md == Meas_Energy);
      break;
    case Meas_Sound_Speed: Sound_Speed_Display(n, Channel); break;
    case Meas_Us_Field:
      Ini_Plot_Usf();
      ++n;
      break;
    case Meas_Tgc_Cells: Tgc_Cells_Display(n, Channel); break;
    case Meas_IQ_Acquisition: IQ_Display(n); break;
    case Meas_Velocity_Echo:
    case Meas_Velocity_Energy:
      Velocity_Plot_1(n, Channel);
      Echo_Plot(Plot(2), md == Meas_Velocity_Energy);
      Echo_Group(n, 2, Channel, md == Meas_Velocity_Energy);
      break;
    case Meas_Velocity_Spectrum: Spectrum_Display(n, Channel); break;
    case Meas_Velocity_Time: Velocity_Time_Display(n, Channel); break;
    case Meas_Velocity_Tgc:
    case Meas_Echo_Tgc: Tgc_Display(n, Channel, md == Meas_Echo_Tgc); break;
    case Meas_Velocity_Flow_Rate: Flow_Rate_Display(n, Channel); break;
    case Meas_Velocity_Histo:
      Velocity_Plot_1(n, Channel);
      Ryn_Plot_Depth_X_Scale_Init(Plot(2));
      Ryn_Plot_Velocity_Y_Scale_Init(Plot(2));
      Show(Plot(2));
      Histogram_Mapping();
      break;
    case Meas_Echo_Histo:
    case Meas_Energy_Histo:
      Echo_Plot(Plot(1), md == Meas_Energy_Histo);
      Echo_Group(n, 1, Channel, md == Meas_Energy_Histo);
      Echo_Plot(Plot(2), md == Meas_Energy_Histo);
      Histogram_Mapping();
      break;
    case Meas_ZUZ_2D_Frequency: MD_Frequency_Display(n, 2, Channel); break;
    case Meas_ZUZ_3D_Frequency: MD_Frequency_Display(n, 3, Channel); break;
    case Meas_ZUZ_2D_Echo: MD_Echo_Display(n, 2, false); break;
    case Meas_ZUZ_3D_Echo: MD_Echo_Display(n, 3, true); break;
    case Meas_ZUZ_2D_Velocity: MD_Velocity_Display(n, 2); break;
    case Meas_ZUZ_3D_Velocity: MD_Velocity_Display(n, 3); break;
    case Meas_ZUZ_2D_Module: MD_Module_Display(2); break;
    case Meas_ZUZ_3D_Module: MD_Module_Display(3); break;
    case Meas_Space_Time:
      Velocity_Plot_1(n, Channel);
      History_Mapping();
      break;
    default: break;
  }

  // With the multiplexer on, the first two plots never slide.
  if (Bit_Words::Mpx_On(Q.Mpx_Mode)) {
    for (int32_t k = 1; k <= 2; ++k) {
      if (!Plot(k)) continue;
      Plot(k)->SetMovable_X_Scale(false);
      Plot(k)->SetMovable_Y_Scale(false);
    }
  }
  // At once: a deferred paint of the frame would wipe what the first
  // profiles draw (the time traces are drawn once, never again).
  for (TRyn_Plot* p : Q.Profil_Plot)
    if (p) p->Repaint();
}

bool Vector_Components(int32_t& X, int32_t& Y) {
  X = 1;
  Y = 2;
  if (Q.Measured_Data != Meas_ZUZ_3D_Velocity) return true;
  switch (Bit_Words::Disp_Vector_Pair(Q.Display_Mode)) {
    case Bit_Words::Vector_Pair_Vy_Vz: return true;
    case Bit_Words::Vector_Pair_Vx_Vz: X = 0; return true;
    case Bit_Words::Vector_Pair_Vx_Vy:
      X = 0;
      Y = 1;
      return true;
    default: return false;
  }
}

}  // namespace Ryn_Init_Graph
