// The display set-up of the 2D/3D simulation window (plots and curves of
// each display mode, the frequency and velocity scales, the picture of the
// sampling volumes) and the display of the simulation parameters in its
// panels.
#include "flow2d3d/Simul_MD_Affi_Display.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Compute.h"
#include "engine/Filters.h"
#include "engine/Quor_Data.h"
#include "flow2d3d/MD_Compute.h"
#include "flow2d3d/MD_Simul_Main.h"
#include "flow2d3d/Simul_MD_Affi.h"
#include "flow2d3d/simul_md.h"
#include "mainwindow/Ryn_Init_Graph.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Numeric.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Format.h"
#include "widgets/Nv_Panel_V1.h"
#include "widgets/Nv_Value_Button_V2.h"
#include "widgets/Ryn_Plot.h"

namespace Simul_MD_Affi {

namespace {

// The scale angles are stored in thousandths of a radian and shown as multiples of pi: 1571 shows
// as about 0.5.
constexpr double Thousand_Pi = 3141.5926535897932;
constexpr int32_t Nb_Tics = 8;

TMain_MD_Simul_Scr* W() { return Main_MD_Simul_Scr; }

// Null while the window or the plot does not exist; callers test it, so the display functions can
// run without a window.
TRyn_Plot* P(int32_t k) { return W() != nullptr ? W()->Plot(k) : nullptr; }

int32_t Gates() { return std::clamp(Q.Nb_Gates, 0, Nb_Gates_max); }

std::string Fixed(double X, int32_t Decimals) {
  return Nv_Format::Float_To_Str(X, Nv_Format::TFloat_Format::ffFixed, 15, Decimals);
}

// ---- Controls of the window by name ----

void Shown(const char* Name, bool Visible) {
  if (W() != nullptr) W()->Set_Control_Visible(Name, Visible);
}
void On(const char* Name, bool On) {
  if (W() != nullptr) W()->Set_Button_On(Name, On);
}
void Caption(const char* Name, const std::string& Text) {
  if (W() != nullptr) W()->Set_Caption(Name, Text);
}
void Value(const char* Name, double V) {
  if (W() == nullptr) return;
  if (auto* b = W()->Find_As<TNv_Value_Button_V1>(Name)) b->SetBtn_Value(V);
}
// The list item filled from catalogue entry Entry (a list without it keeps
// its selection).
void Select_Probe(const char* Name, int32_t Entry) {
  if (W() == nullptr) return;
  auto* c = W()->Find_As<gui::Combo_Box>(Name);
  // The list may be in another order than the catalogue, so the index is translated first; a
  // negative item means that the entry is not in this list.
  const int32_t item = MD_Compute::Probe_List_Item(MD_Compute::TProbe_Window::Simul, Name, Entry);
  if (c != nullptr && item >= 0) c->Set_Item_Index(item);
}

// ---- Plots ----

TRyn_Plot::TXY_Curve& Ref(TRyn_Plot& p) { return p.XY_Curves[p.Ref_Curve()]; }

// A scale that cannot be drawn (empty or not a number) becomes -10..10.
void Set_Y_Scale(TRyn_Plot& p, double Vmin, double Range) {
  // The negated test rejects a zero or negative range. Callers rely on this fallback for empty
  // data, for example when the lowest and highest values are both 0.
  if (!std::isfinite(Vmin) || !std::isfinite(Range) || !(Range > 0)) {
    Vmin = -10;
    Range = 20;
  }
  Ref(p).Vmin_Y = Vmin;
  Ref(p).Range_Y = Range;
}

void Depth_Axis(TRyn_Plot& p) {
  TRyn_Plot::TXY_Curve& r = Ref(p);
  r.Legende_X = "Depth [mm]";
  const int32_t G = Gates();
  // Runs from the first gate to the last: depths of 10 to 110 mm give an origin of 10 and a range
  // of 100.
  r.Vmin_X = G >= 1 ? Q.MD_Depths[1] : 0;
  r.Range_X = G >= 1 ? Q.MD_Depths[G] - Q.MD_Depths[1] : 0;
  // A single gate (or none) still needs an axis.
  if (!(r.Range_X > 0)) r.Range_X = 1;
}

// The common part: every plot hidden, placed at the top left over the
// whole height above the strip, in the window's colours, with nothing on it.
void Reset_Plots(int32_t Height) {
  for (int32_t k = 1; k <= 3; ++k) {
    TRyn_Plot* p = P(k);
    if (p == nullptr) continue;
    Ryn_Init_Graph::Reset_Profile_Plot(p);
    // The width is left as it is here; Lay_Out sets it later and takes over the top and height
    // given now.
    p->Set_Bounds(10, 10, p->Width(), std::max(Height, 1));
    p->SetPersistence(false);
    p->SetNb_Tics_X(Nb_Tics);
    p->SetNb_Tics_Y(Nb_Tics);
    p->SetMovable_X_Scale(false);
    p->SetMovable_Y_Scale(false);
    // Handlers installed by the frequency display are removed, so that they do not act on the
    // scale of the next display.
    p->On_Y_Scale_Changed = nullptr;
    p->On_Y_Scale_DblClick = nullptr;
  }
}

// Widths and places of the plots in use: one over the whole width, two
// side by side, three in a row.
void Lay_Out(int32_t Count, int32_t Client_Width) {
  // Changes the left edge and width but keeps the vertical place, so Reset_Plots must have run
  // before. The width never falls below 1 in a very narrow window.
  const auto place = [](int32_t k, int32_t Left, int32_t Width) {
    if (TRyn_Plot* p = P(k)) p->Set_Bounds(Left, p->Top(), std::max(Width, 1), p->Height());
  };
  switch (Count) {
    case 2: {
      // For a client width of 1000 both plots are 490 wide, at 10 and 510.
      const int32_t w = (Client_Width - 20) / 2;
      place(1, 10, w);
      place(2, Client_Width / 2 + 10, w);
      break;
    }
    case 3: {
      // For a client width of 1000 the plots are 313 wide, at 10, 343 and 676; the integer
      // division leaves the odd pixel at the right.
      const int32_t w = (Client_Width - 60) / 3;
      place(1, 10, w);
      place(2, 10 + w + 20, w);
      place(3, 10 + w + 20 + w + 20, w);
      break;
    }
    default: place(1, 10, Client_Width - 20); break;
  }
}

// Logical curve c set up on plot k: depth values, its colour and value
// label, the next free curve number of the plot; a simulated curve also
// gets its time-filter slot.
void Curve_On(int32_t c, int32_t k, int32_t Color, const std::string& Y_Legende, const std::string& Y_Unit,
              bool Simulated) {
  TRyn_Plot* p = P(k);
  if (p == nullptr) return;
  TQuor_Curves& q = Q.Quor_Curves[c];
  q.X_Legende = "Depth = ";
  q.X_Unit = " mm";
  q.Y_Legende = Y_Legende;
  q.Y_Unit = Y_Unit;
  q.Nb_Values = Gates();
  // Overwrites the whole word, including the filter slot kept in it, which is why the filter is
  // initialised at the end of the function.
  q.Status = (1 << Curve_In_Use_Bit) | (1 << Curve_Drawn_Bit);
  q.Ryn_Plot = p;
  // The plot hands out its own numbers, so the order of the calls decides them: a reference set up
  // first comes before the simulated curve on the same plot.
  q.No_Curve_Ryn_Plot = p->Next_Free_Curve();
  q.Color = Color;
  p->Plot_Initialize(std::span<const double>(Q.MD_Depths.data(), static_cast<size_t>(Gates())), Gates(),
                     q.No_Curve_Ryn_Plot, Color);
  if (Simulated) Filters::Init_Filters(c);
}

void Show_Plot(int32_t k) {
  if (TRyn_Plot* p = P(k)) {
    p->Show();
    // Called after the scale has been written, so that the plot is laid out with the new values.
    p->Resize();
  }
}

// The module plot of the module-and-angle display.
void Module_Scale(TRyn_Plot& p) {
  // f is the margin in percent: MD_V_Fac = 120 leaves 20.
  const double M = Q.Vmod_Ref_Max, m = Q.Vmod_Ref_Min, f = Q.MD_V_Fac - 100;
  if (M - m < 0.1) {
    // A nearly constant module gets a band around its value: 50 with a margin of 20 gives h = 5
    // and a scale from 45 to 55. A module of 0 gives an empty range, which Set_Y_Scale replaces.
    const double h = std::fabs(M * f / 200);
    Set_Y_Scale(p, M - h, 2 * h);
  } else {
    // Both ends are widened: a module from 10 to 50 with a margin of 20 gives a scale from 8 to
    // 60.
    const double lo = m - m * f / 100;
    Set_Y_Scale(p, lo, (M + M * f / 100) - lo);
  }
}

}  // namespace

// ---- Scales ----

void Simul_MD_Plot_Frequency_Scale_Init(TRyn_Plot& Graph, int32_t No_Tr) {
  No_Tr = std::clamp(No_Tr, 1, 3);
  TRyn_Plot::TXY_Curve& r = Ref(Graph);
  r.Legende_Y = "Doppler frequency REC" + std::to_string(No_Tr) + " [Hz]";
  // The same bit selects the factor in Receiver_Frequencies, so the axis and the plotted values
  // use one conversion.
  const bool dealias = (Q.Aliasing_Ctrl_1 & 1) != 0;
  int32_t o;
  double factor;
  switch (No_Tr) {
    case 2:
      o = Q.Tr2_Frequency_Offset;
      factor = dealias ? Q.Coded_Value_To_Frequency_Dealiazed_TR2 : Q.Coded_Value_To_Frequency_For_Tr2;
      break;
    case 3:
      o = Q.Tr3_Frequency_Offset;
      factor = dealias ? Q.Coded_Value_To_Frequency_Dealiazed_TR3 : Q.Coded_Value_To_Frequency_For_Tr3;
      break;
    default:
      o = Q.Tr1_Frequency_Offset;
      factor = dealias ? Q.Coded_Value_To_Frequency_Dealiazed_TR1 : Q.Coded_Value_To_Frequency_For_Tr1;
      break;
  }
  // Frequency of the highest positive code without offset, that is half the height of the scale.
  const double Y1 = Compute::Byte_To_Frequency(127, 0, factor);
  // The offset shifts the window while its height stays 2 * Y1: 0 shows -Y1 to Y1, and 64 shows
  // -1.5 * Y1 to 0.5 * Y1.
  Set_Y_Scale(Graph, -(o / 128.0 + 1) * Y1, 2 * Y1);
  r.Scale_Y_Range = 2 * Y1;
  // The limits for moving the scale are twice the unshifted span, which leaves room for an offset
  // of up to 128 either way.
  r.Scale_Y_Min = -2 * Y1;
  r.Scale_Y_Max = 2 * Y1;
  Graph.SetMovable_Y_Scale(true);
  if (TMain_MD_Simul_Scr* w = W()) {
    // The handler keeps a plain pointer to the window, so it must not outlive it; Reset_Plots
    // drops it at the next display set-up.
    Graph.On_Y_Scale_Changed = [w](gui::Control* s) { w->Velocity_Offset_Changed(s); };
    Graph.On_Y_Scale_DblClick = [w](gui::Control* s) { w->Velocity_Offset_Clear(s); };
  }
}

void Simul_MD_Plot_Speed_Scale(TRyn_Plot& Graph, double V_Ref_Max, double V_Ref_Min) {
  // Margin in percent, as for the module: MD_V_Fac = 120 leaves 20.
  const double f = Q.MD_V_Fac - 100;
  if (std::fabs(V_Ref_Max - V_Ref_Min) < 0.1) {
    // A field at rest offers no value to take a margin from, so a fixed scale from -10 to 10 is
    // used.
    if (V_Ref_Max == 0) {
      Set_Y_Scale(Graph, -10, 20);
    } else {
      // A constant velocity of -50 with a margin of 20 gives h = 5, so the scale runs from -55 to
      // -45. The absolute value keeps the range positive for negative velocities.
      const double h = std::fabs(f * V_Ref_Max / 200);
      Set_Y_Scale(Graph, V_Ref_Min - h, 2 * h);
    }
    return;
  }
  // Margins are taken from absolute values so that they widen the scale for either sign: extremes
  // of -50 and -10 with a margin of 20 give -60 to -8.
  const double top = V_Ref_Max + std::fabs(V_Ref_Max) * f / 100;
  const double bottom = V_Ref_Min - std::fabs(V_Ref_Min) * f / 100;
  Set_Y_Scale(Graph, bottom, top - bottom);
}

// ---- Display set-up ----

void Simul_MD_Fixe_Display() {
  TMain_MD_Simul_Scr* w = W();
  if (w == nullptr) return;
  const int32_t mode = Q.MD_Execution_Mode;
  const int32_t R = simul_md::Nb_Receivers();
  const bool one_d = simul_md::Simul_1D();
  const bool three_d = simul_md::Simul_3D();
  w->Set_Color(Q.Profil_Plot_Color_Ground);
  const gui::Control* strip = w->Find("Pnl_Simul_MD_Info");
  const int32_t cw = w->Client_Width();
  // The 30 pixels are the 10 above the plots and 20 below them: a client height of 800 with a
  // strip of 100 gives plots 670 high.
  const int32_t height = w->Client_Height() - (strip != nullptr ? strip->Height() : 0) - 30;
  Reset_Plots(height);
  // Old curves are released and their filters removed before Curve_On runs, so that the new
  // display starts with no curve in use and no filter left from the last one.
  for (TQuor_Curves& c : Q.Quor_Curves) c.Status = 0;
  Filters::Remove_MA_MED_Filters();

  // The controls of the strip.
  static constexpr const char* Display_Buttons[] = {"Btn_Simul_MD_Show_Freq", "Btn_Simul_MD_Show_Velocity",
                                                    "Btn_Simul_MD_Show_Module", "Btn_Simul_MD_Show_IQ",
                                                    "Btn_Simul_MD_Show_Nb_Part", "Btn_Simul_MD_Show_Echo"};
  // Idle: the command panel and Exit are offered, while the controls that act on a run are hidden.
  if (mode == 0) {
    Shown("Lbl_Simul_Prf_No", false);
    Shown("Pnl_Simul_Md_Cmd", true);
    for (const char* n : {"Btn_Simul_MD_Clear", "Btn_Simul_MD_Stop", "Pnl_Simul_MD_Run_Selection", "Pnl_Simul_MD_filter"})
      Shown(n, false);
    Shown("Btn_SimulMD_Exit", true);
  } else if (mode == 1) {
    Shown("Lbl_Simul_Prf_No", false);
    Shown("Btn_Simul_MD_Clear", true);
    Shown("Btn_Simul_MD_Stop", true);
    for (const char* n : {"Btn_SimulMD_Exit", "Pnl_Simul_MD_Run_Selection", "Pnl_Simul_MD_filter", "Pnl_Simul_Md_Cmd"})
      Shown(n, false);
  } else {
    Shown("Lbl_Simul_Prf_No", true);
    Shown("Btn_Simul_MD_Stop", true);
    Shown("Btn_Simul_MD_Clear", false);
    Shown("Btn_SimulMD_Exit", false);
    // The array lists the buttons in the order of modes 2 to 7, so mode 5 lights
    // Btn_Simul_MD_Show_IQ. A new display must keep this order.
    for (int32_t b = 2; b <= 7; ++b) On(Display_Buttons[b - 2], b == mode);
    if (mode != 5) On("Btn_Simul_Filter", Q.Filter_Selected == 1);
    Shown("Pnl_Simul_MD_Run_Selection", true);
    // The I/Q run does not filter its curves, so its display hides the switch.
    Shown("Pnl_Simul_MD_filter", mode != 5);
    Shown("Pnl_Simul_Md_Cmd", false);
  }

  // The plots exist while the window is shown.
  if (P(1) == nullptr || P(2) == nullptr || P(3) == nullptr) return;
  const int32_t c_ch1 = Q.Color_Channel[1], c_ch2 = Q.Color_Channel[2];
  switch (mode) {
    case 2: {
      // One plot per receiver, holding the reference and the simulated frequency together.
      Lay_Out(R, cw);
      for (int32_t k = 1; k <= R; ++k) {
        Depth_Axis(*P(k));
        Simul_MD_Plot_Frequency_Scale_Init(*P(k), k);
        Show_Plot(k);
      }
      for (int32_t k = 1; k <= R; ++k) Curve_On(k, k, c_ch1, "Frequency = ", " Hz", false);
      // Must give the same first simulated curve as Display_Profile, which fills and draws the
      // curves by these numbers.
      const int32_t c0 = R == 1 ? 1 : R;
      for (int32_t k = 1; k <= R; ++k) Curve_On(c0 + k, k, c_ch2, "Frequency = ", " Hz", true);
      break;
    }
    case 3: {
      Lay_Out(R, cw);
      struct TComp {
        const char* Legend;
        const char* Label;
        double Max, Min;
      };
      const TComp X{"Vx [mm/s]", "Vx = ", Q.Vx_Ref_Max, Q.Vx_Ref_Min};
      const TComp Y{"Vy [mm/s]", "Vy = ", Q.Vy_Ref_Max, Q.Vy_Ref_Min};
      const TComp Z{"Vz [mm/s]", "Vz = ", Q.Vz_Ref_Max, Q.Vz_Ref_Min};
      const TComp comps_1d[] = {Z};
      const TComp comps_2d[] = {Y, Z};
      const TComp comps_3d[] = {X, Y, Z};
      // The list has as many components as there are receivers: Vz in 1D, Vy and Vz in 2D, and
      // three in 3D. The loops below index it with k - 1.
      const std::span<const TComp> comps = one_d ? std::span<const TComp>(comps_1d)
                                           : three_d ? std::span<const TComp>(comps_3d)
                                                     : std::span<const TComp>(comps_2d);
      for (int32_t k = 1; k <= R; ++k) {
        TRyn_Plot& p = *P(k);
        Depth_Axis(p);
        Ref(p).Legende_Y = comps[static_cast<size_t>(k - 1)].Legend;
        Simul_MD_Plot_Speed_Scale(p, comps[static_cast<size_t>(k - 1)].Max, comps[static_cast<size_t>(k - 1)].Min);
        Show_Plot(k);
      }
      for (int32_t k = 1; k <= R; ++k) Curve_On(k, k, c_ch1, comps[static_cast<size_t>(k - 1)].Label, " m/s", false);
      const int32_t c0 = R == 1 ? 1 : R;
      for (int32_t k = 1; k <= R; ++k)
        Curve_On(c0 + k, k, c_ch2, comps[static_cast<size_t>(k - 1)].Label, " m/s", true);
      break;
    }
    case 4: {
      if (one_d) break;  // no module in 1D
      Lay_Out(R, cw);
      const char* legends_2d[] = {"Module [mm/s]", "phase [deg]"};
      const char* legends_3d[] = {"Module [mm/s]", "Azimut [deg]", "Elevation [deg]"};
      const char* labels_2d[] = {"Module =", "Phase = "};
      const char* labels_3d[] = {"Module =", "Azimut = ", "Elevation = "};
      for (int32_t k = 1; k <= R; ++k) {
        TRyn_Plot& p = *P(k);
        Depth_Axis(p);
        Ref(p).Legende_Y = three_d ? legends_3d[k - 1] : legends_2d[k - 1];
        // Only the first plot shows a module; the others show angles, and -200 to 200 leaves 20
        // degrees of room beyond +-180.
        if (k == 1)
          Module_Scale(p);
        else
          Set_Y_Scale(p, -200, 400);
        Show_Plot(k);
      }
      for (int32_t k = 1; k <= R; ++k)
        Curve_On(k, k, c_ch1, three_d ? labels_3d[k - 1] : labels_2d[k - 1], k == 1 ? " m/s" : " deg", false);
      // 1D has already left this case, so the simulated curves simply follow the R references: 3
      // and 4 in 2D, 4 to 6 in 3D.
      for (int32_t k = 1; k <= R; ++k) {
        const char* label = three_d ? labels_3d[k - 1] : k == 1 ? "Module = " : labels_2d[k - 1];
        Curve_On(R + k, k, c_ch2, label, k == 1 ? " m/s" : " deg", true);
      }
      // The phase (azimuth) wraps at +-180 degrees.
      for (const int32_t c : {2, R + 2}) P(2)->XY_Curves[Q.Quor_Curves[c].No_Curve_Ryn_Plot].Wrap = 360;
      break;
    }
    case 5: {
      Lay_Out(1, cw);
      // No curve and no Y scale are set up here: Show_IQ initialises curves 1 and 2 itself once a
      // full series of emissions has given the extremes.
      TRyn_Plot& p = *P(1);
      TRyn_Plot::TXY_Curve& r = Ref(p);
      r.Legende_X = "Emission";
      r.Vmin_X = 1;
      r.Range_X = std::max(Q.Nprf, 1);
      r.Legende_Y = "Amplitude";
      Show_Plot(1);
      break;
    }
    case 6: {
      Lay_Out(1, cw);
      TRyn_Plot& p = *P(1);
      Depth_Axis(p);
      // The Y scale is left to Show_Nb_Part_In_Gates, which derives it from the first counts.
      Ref(p).Legende_Y = "Nb particles";
      Show_Plot(1);
      // Marked as simulated although there is no reference, because that is what gives the curve
      // the filter slot used during the run.
      Curve_On(1, 1, c_ch1, "", "", true);
      break;
    }
    case 7: {
      Lay_Out(R, cw);
      for (int32_t k = 1; k <= R; ++k) {
        TRyn_Plot& p = *P(k);
        Depth_Axis(p);
        Ref(p).Legende_Y = "Module REC" + std::to_string(k);
        // A provisional scale; Show_MD_Profiles replaces it with the simulated maximum after the
        // first profile.
        Set_Y_Scale(p, 0, 255);
        Show_Plot(k);
      }
      for (int32_t k = 1; k <= R; ++k) Curve_On(k, k, c_ch1, "Module =", " ", true);
      break;
    }
    default: {
      // The idle window and the particles: plot 1 alone, its axes those of
      // the picture of the sampling volumes.
      Lay_Out(1, cw);
      if (TRyn_Plot* p = P(1)) {
        Ref(*p).Legende_X = "Depth [mm]";
        p->Show();
      }
      // The particle animation draws over these curves and takes its scale and lateral limits from
      // this picture, so it must be prepared before the run starts.
      if (mode == 1) Show_MD_Measuring_Volumes();
      break;
    }
  }
}

// ---- Idle picture ----

void Show_MD_Measuring_Volumes() {
  TRyn_Plot* p = P(1);
  if (p == nullptr) return;
  const int32_t G = Gates();
  // Start values outside the expected data, so that the first finite value replaces them.
  double lo = 1000000, hi = -100000;
  const auto extremes = [&](double v) {
    // One infinite or undefined value would spoil the common scale, so it is left out of the
    // extremes.
    if (!std::isfinite(v)) return;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  };
  const bool one_d = simul_md::Simul_1D();
  // Slope of the receiver axis; a zero Hc gives a flat line instead of a division by zero.
  const double a = Q.Hc != 0 ? Q.De / Q.Hc : 0;
  for (int32_t g = 1; g <= G; ++g) {
    Q.TR_Us_Emi_Axis[g] = 0;
    extremes(Q.Yemax_Curve_6dB_Neg[g]);
    extremes(Q.Yemax_Curve_6dB_Pos[g]);
    if (one_d) continue;
    // The line starts at -De at depth 0 and meets the emitter axis at depth Hc: with De = 20 and
    // Hc = 100 it is at -10 at a depth of 50. The second receiver mirrors it.
    Q.TR_Us_Rec1_Axis[g] = a * Q.MD_Depths[g] - Q.De;
    Q.TR_Us_Rec2_Axis[g] = -Q.TR_Us_Rec1_Axis[g];
    extremes(Q.TR_Us_Rec1_Axis[g]);
    extremes(Q.TR_Us_Rec2_Axis[g]);
    // The lateral places of the receivers' sampling-volume centres.
    const MD_Compute::TMD_Gate_Receivers& r = MD_Compute::Gate_Receivers(g);
    // The centres are not drawn; they only widen the scale so that it takes in the receivers'
    // volumes.
    for (int32_t k = 0; k < simul_md::Nb_Receivers(); ++k) extremes(r.P[k].y);
  }
  TRyn_Plot::TXY_Curve& ref = Ref(*p);
  Depth_Axis(*p);
  ref.Legende_Y = "Sampling volumes size [mm]";
  // Without gates the start values would make a meaningless scale; equal zeros lead Set_Y_Scale to
  // -10 to 10.
  if (G < 1) lo = hi = 0;
  // Leaves half as much again on both sides: extremes of -20 and 20 give -30 to 30. The animation
  // uses the absolute value of this minimum as its limit in Y.
  Set_Y_Scale(*p, 1.5 * lo, 1.5 * (hi - lo));
  p->Resize();
  if (G < 1) return;
  const std::span<const double> depths(Q.MD_Depths.data(), static_cast<size_t>(G));
  const std::span<const double> depths_6dB(Q.Zemax_Curve_6dB.data(), static_cast<size_t>(G));
  for (int32_t c = 1; c <= 3; ++c) p->Plot_Initialize(depths, G, c, Q.Color_Channel[1]);
  // The 6 dB edges have depths of their own, so curves 4 and 5 get another abscissa than the three
  // axes.
  for (int32_t c = 4; c <= 5; ++c) p->Plot_Initialize(depths_6dB, G, c, Q.Color_Channel[2]);
  const auto first = [G](const os::Arr<double, 1, Nb_Gates_max>& v) {
    return std::span<const double>(v.data(), static_cast<size_t>(G));
  };
  p->Update_Curve_And_Cursor(first(Q.TR_Us_Emi_Axis), 1);
  if (!one_d) {
    p->Update_Curve_And_Cursor(first(Q.TR_Us_Rec1_Axis), 2);
    p->Update_Curve_And_Cursor(first(Q.TR_Us_Rec2_Axis), 3);
  }
  p->Update_Curve_And_Cursor(first(Q.Yemax_Curve_6dB_Pos), 4);
  p->Update_Curve_And_Cursor(first(Q.Yemax_Curve_6dB_Neg), 5);
}

// ---- Parameter display ----

void Update_Display_Simul_MD_Parameters() {
  TMain_MD_Simul_Scr* w = W();
  if (w == nullptr) return;
  // Rounded to a whole number, unlike the end depth below: 1234 shows as 12.
  Value("Btn_Simul_From", os::Round<int32_t>(Q.MD_Depth_From / 100.0));
  Value("Btn_Simul_To", Q.MD_Simul_Depth_To / 100.0);
  Value("Btn_Part_Density", Q.Densite_Part / 1000.0);
  Value("Btn_Liquid_att", Q.MD_Liquid_Attenuation / 1000.0);
  Value("Btn_Atten_Max_dB", -Q.MD_Attenuation_Max_dB);
  Value("Btn_Simul_IQ_Gate", Q.Simul_IQ_Gate);
  Value("Btn_Simul_Nprf", Q.Nprf);
  Value("Btn_MD_Simul_Display_Scale_factor", Q.MD_V_Fac - 100);
  Value("Btn_Simul_Prf", Q.Prf_Periode_us);
  Caption("Lbl_Simul_MD_Depth", "(Maximum depth = " + std::to_string(Q.MD_PRF_Depth) + " mm)");
  Value("Btn_MD_Scale_Angle_TR1", Q.MD_Scale_Angle_Tr1 / Thousand_Pi);
  Value("Btn_MD_Scale_Angle_TR2", Q.MD_Scale_Angle_Tr2 / Thousand_Pi);
  Value("Btn_MD_Scale_Angle_TR3", Q.MD_Scale_Angle_Tr3 / Thousand_Pi);
  for (const char* n : {"Combo_ZUZ_2D_Tr_Emi", "Combo_ZUZ_3D_Tr_Emi"}) Select_Probe(n, Q.Tr_Data_Emi_Indice);
  for (const char* n : {"Combo_ZUZ_2D_Tr_Rec", "Combo_ZUZ_3D_Tr_Rec"}) Select_Probe(n, Q.Tr_Data_Rec_Indice);
  // Undoes the complement taken in Probe_Panels::Angle, so a stored 15 shows as 75. The 2D and 3D
  // panels are both refreshed, whichever one is in use.
  for (const char* n : {"Btn_ZUZ_2D_Angle", "Btn_ZUZ_3D_Angle"}) Value(n, 90 - Q.MD_Doppler_Angle);
  // Tenths of a millimetre back to millimetres, the inverse of the handlers in Probe_Panels: 123
  // shows as 12.3.
  for (const char* n : {"Btn_ZUZ_2D_Dist", "Btn_ZUZ_3D_Dist"}) Value(n, Q.MD_Dist_EmiRec / 10.0);
  for (const char* n : {"Btn_ZUZ_2D_Dec_Tr1", "Btn_ZUZ_3D_Dec_Tr1"}) Value(n, Q.MD_Dec_Tr1 / 10.0);
  for (const char* n : {"Btn_ZUZ_2D_Dec_Tr2", "Btn_ZUZ_3D_Dec_Tr2"}) Value(n, Q.MD_Dec_Tr2 / 10.0);
  Value("Btn_ZUZ_3D_Dec_Tr3", Q.MD_Dec_Tr3 / 10.0);
  Caption("Lbl_Simul_Resol", "Resolution = " + Fixed(Q.Resolution_mm, 2) + " mm");
  Caption("Lbl_Simul_Vx_From", "Vx = " + Fixed(Q.MD_Simul_Vx_From, 1));
  Caption("Lbl_Simul_Vy_From", "Vy = " + Fixed(Q.MD_Simul_Vy_From, 1));
  Caption("Lbl_Simul_Vz_From", "Vz = " + Fixed(Q.MD_Simul_Vz_From, 1));
  Caption("Lbl_Simul_Vx_To", "Vx = " + Fixed(Q.MD_Simul_Vx_To, 1));
  Caption("Lbl_Simul_Vy_To", "Vy = " + Fixed(Q.MD_Simul_Vy_To, 1));
  Caption("Lbl_Simul_Vz_To", "Vz = " + Fixed(Q.MD_Simul_Vz_To, 1));
  Value("Btn_Simul_V_From", Q.MD_Simul_V_From / 10.0);
  Value("Btn_Simul_V_To", Q.MD_Simul_V_To / 10.0);
  Value("Btn_Simul_Xsrc", Q.Xsrc);
  Value("Btn_Simul_Ysrc", Q.Ysrc);
  Value("Btn_Simul_Zsrc", Q.Zsrc);
  const bool rotation = Q.MD_Simul_VField == 1;
  if (rotation) Value("Btn_Simul_Rotate", Q.Simul_MD_Omega / 1000.0);
  const bool auto_dealias = (Q.Aliasing_Ctrl_1 & 2) != 0;
  On("Btn_Simul_Aliasing_Auto_Correct", auto_dealias);
  Shown("Btn_Simul_Alia_Delta_PRF", auto_dealias);
  // The reduction is kept in bits 8 to 15 and shown as what remains of 100: a stored 10 shows as
  // 90.
  if (auto_dealias) Value("Btn_Simul_Alia_Delta_PRF", 100 - ((Q.Aliasing_Ctrl_1 >> 8) & 255));

  // By dimension.
  const bool one_d = simul_md::Simul_1D();
  const bool three_d = simul_md::Simul_3D();
  // The controls that 1D changes are first put back to their usual state, so that leaving 1D
  // restores them.
  Shown("Btn_Simul_Md_Probes", true);
  Shown("Btn_Simul_MD_Show_Module", true);
  Shown("Lbl_MD_Probe_1D", false);
  Shown("Combo_ZUZ_1D_Probe", false);
  // Source and rotation exclude each other, so one flag sets both buttons, the caption and the
  // value buttons that belong to the chosen field.
  const auto field_buttons = [](bool Source) {
    On("Btn_MD_Simul_VField_Source", Source);
    On("Btn_MD_Simul_VField_Rotation", !Source);
    Caption("Lbl_MD_Simul_Txt_VField", Source ? "Source of particles" : "Rotation Center at");
    Shown("Btn_Simul_V_From", Source);
    Shown("Btn_Simul_V_To", Source);
    Shown("Btn_Simul_Rotate", !Source);
  };
  if (three_d) {
    Caption("Lbl_Simul_MD_Para_Velocity_Title", "Velocity and range (3D)");
    Shown("Btn_Simul_Xsrc", true);
    On("Btn_Simul_Mode_1D", false);
    On("Btn_Simul_Mode_2D", false);
    On("Btn_Simul_Mode_3D", true);
    Shown("Btn_MD_Scale_Angle_TR2", true);
    Shown("Btn_MD_Scale_Angle_TR3", true);
    for (const char* n : {"Lbl_Simul_Vx_From", "Lbl_Simul_Vx_To"}) Shown(n, true);
    Shown("Btn_MD_Simul_VField_Rotation", false);
    // 3D offers the source field alone, so it is shown as selected whatever MD_Simul_VField holds,
    // and the rotation button is hidden.
    field_buttons(true);
  } else {
    // This branch also serves 1D, whose own block further down then changes what differs; that
    // block must therefore stay after it.
    Shown("Btn_Simul_Xsrc", false);
    On("Btn_Simul_Mode_1D", false);
    On("Btn_Simul_Mode_2D", true);
    On("Btn_Simul_Mode_3D", false);
    Shown("Btn_MD_Scale_Angle_TR2", true);
    Shown("Btn_MD_Scale_Angle_TR3", false);
    for (const char* n : {"Lbl_Simul_Vx_From", "Lbl_Simul_Vx_To"}) Shown(n, false);
    Shown("Btn_MD_Simul_VField_Rotation", true);
    Caption("Lbl_Simul_MD_Para_Velocity_Title", "Velocity and range (2D)");
    field_buttons(!rotation);
  }
  if (one_d) {
    Shown("Btn_Simul_MD_Show_Module", false);
    On("Btn_Simul_Mode_1D", true);
    On("Btn_Simul_Mode_2D", false);
    Shown("Btn_MD_Scale_Angle_TR2", false);
    Shown("Btn_Simul_Md_Probes", false);
    Select_Probe("Combo_ZUZ_1D_Probe", Q.Tr_Data_Emi_Indice);
    Shown("Combo_ZUZ_1D_Probe", true);
    Shown("Lbl_MD_Probe_1D", true);
    Caption("Lbl_Simul_MD_Para_Velocity_Title", "Velocity and range (1D)");
    // The index is checked before the catalogue is read, so a missing emitter falls back to the
    // plain label. For an ideal probe Freq_Emi = 4000 is shown as "Fe = 4.0MHz".
    const bool ideal =
        Q.Tr_Data_Emi_Indice >= 0 && Q.Tr_Data_Emi_Indice < Nb_TR_Data && MD_Compute::Is_Ideal(Q.TR_Data[Q.Tr_Data_Emi_Indice]);
    Caption("Lbl_MD_Probe_1D", ideal ? "Fe = " + Fixed(Q.Freq_Emi / 1000.0, 1) + "MHz" : "Probe");
  }
}

}  // namespace Simul_MD_Affi
