/*
 * Sets up the profile and vector plots for a display mode: resets their look, tiles them over the
 * free part of the main window, scales their axes and binds the handlers of their scales and
 * arrows. Almost everything passes through the shared state Q. A reset first fills the depth and
 * velocity tables there, and the axis functions then read those tables and write into the plot's
 * reference curve. When several channels share one display, each channel is loaded into Q in turn,
 * once to gather the common extremes and once to lay out its curves. The time traces also own draw
 * and erase buffers, whose size depends on plot 2.
 */
#include "mainwindow/Ryn_Init_Graph.h"
#include "mainwindow/Affi_Ryn.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "engine/Bit_Words.h"
#include "engine/Error_Codes.h"
#include "engine/Filters.h"
#include "engine/Main_Window_Services.h"
#include "engine/Info.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "engine/Release.h"
#include "engine/Uti.h"
#include "engine/Uti_Profile.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Ryn_Init_Graph_Internal.h"
#include "platform/gui/Form.h"
#include "platform/os/Memory.h"
#include "widgets/Ryn_Plot.h"
#include "widgets/vector_plot.h"

namespace Ryn_Init_Graph {

using Bit_Words::Test_Bit;

namespace {

// Value font and legend font of the profile plots, label font of the vector
// plots: character heights in pixels.
constexpr int Plot_Font_Height = -14;
constexpr int Vector_Font_Height = -20;

// Half the span of the spectrum at the scale angles the spectrum mode
// allows; 0 for any other angle or a period or frequency of 0.
double Spectrum_Half_Span() {
  // The product is taken in floating point. A zero or negative one gives a span of 0, which
  // Fill_FFT_Velocities takes as a reason to leave its table alone.
  const double denominator_base = static_cast<double>(Q.Prf_Periode_us) * Q.Freq_Emi;
  if (denominator_base <= 0) return 0;
  // With a period of 200, an emission frequency of 4000 and a sound speed of 1500, base is 1875,
  // and angle 1571 gives a half span of 234.375. The angle must match one of the cases exactly.
  const double base = Q.Sound_Speed * 1000000.0 / denominator_base;
  switch (Q.Scale_Angle) {
    case 785: return base / 16;
    case 1571: return base / 8;
    case 3141: return base / 4;
    default: return 0;
  }
}

// Spreads the spectrum lines evenly from -d to +d, both ends included: five lines with d = 100
// give -100, -50, 0, 50, 100. On the early return the table keeps its former values.
void Fill_FFT_Velocities() {
  const double b = Spectrum_Half_Span();
  const double cosine = std::cos(Q.Doppler_Angle * std::numbers::pi / 180);
  const int32_t n = std::min(Q.Nb_Tir_FFT, Nb_FFT_Lines_Max);
  // An angle near 90 degrees has no velocity axis.
  if (b == 0 || std::abs(cosine) < 1e-9 || n < 1) return;
  // Dividing by the cosine turns the speed along the beam into the speed along the flow. Past 90
  // degrees d is negative and the axis runs the other way.
  const double d = b / cosine;
  // A single line would divide by n - 1 = 0 below, so it is put at velocity 0.
  if (n == 1) {
    Q.FFT_Velocities[1] = 0;
    return;
  }
  for (int32_t i = 1; i <= n; ++i) Q.FFT_Velocities[i] = -d + 2 * d * (i - 1) / (n - 1);
}

void Fill_Depths_Tgc() {
  const int32_t n = std::min(Q.Nb_Tgc_Cells, static_cast<int32_t>(Q.Depths_Tgc.size()));
  if (Q.Freq_Latch_Tgc_kHz <= 0) return;
  // The 0.5 is there because sound travels to the depth and back: a latch frequency of 1000 kHz
  // and a sound speed of 1500 give cells of 0.75 mm.
  const double mm_per_cell = 0.5 / Q.Freq_Latch_Tgc_kHz * Q.Sound_Speed;
  // From Model_RynE on, cell 1 lies one cell beyond the first gate; on lower models the cells
  // count from depth 0, cell 1 lying Idep_Tgc cells deep.
  for (int32_t i = 1; i <= n; ++i)
    Q.Depths_Tgc[i] = Q.Ryn_Model >= Model_RynE ? Q.Premier_Canal_mm + i * mm_per_cell
                                                  : (Q.Idep_Tgc + i - 1) * mm_per_cell;
}

// Copies a run of gate depths starting at Tgc_Custom_Gate_From, so Fill_Depths must have run for
// the same parameters. The run stops at the first gate outside the depth table; a start below 1
// therefore copies nothing.
void Fill_Depths_Tgc_Custom() {
  const int32_t n = std::min(Q.Tgc_Custom_Nb_Gates, static_cast<int32_t>(Q.Depths_Tgc_Custom.size()));
  for (int32_t k = 1; k <= n; ++k) {
    // Widened to 64 bits so that a very large stored start gate cannot overflow before the range
    // test rejects it.
    const int64_t g = static_cast<int64_t>(Q.Tgc_Custom_Gate_From) + k - 1;
    if (g < 1 || g > static_cast<int64_t>(Q.Depths.size())) break;
    Q.Depths_Tgc_Custom[k] = Q.Depths[g];
  }
}

}  // namespace

// Gives a plot the common look and empties it, hidden meanwhile. Fonts are read, changed in height
// only and set again, so that their other attributes stay. Reference curve 1 is the entry that Ref
// then uses until a set-up chooses another.
void Reset_Profile_Plot(TRyn_Plot* p) {
  p->Set_Visible(false);
  gui::Font value = p->Font_Value();
  value.Height = Plot_Font_Height;
  p->SetFont_Value(value);
  gui::Font legend = p->Font_Legende();
  legend.Height = Plot_Font_Height;
  p->SetFont_Legende(legend);
  p->SetColor_Ground(Q.Profil_Plot_Color_Ground);
  p->SetColor_Axe(Q.Profil_Plot_Color_Axe);
  p->SetColor_Text(Q.Profil_Plot_Color_Text);
  p->SetRef_Curve(1);
  p->SetShow_X_Value_Label(true);
  p->SetShow_Y_Value_Label(true);
  p->SetShow_X_Grid(true);
  p->SetShow_Y_Grid(true);
  p->Remove_All_Curves();
}

namespace {

// Loads channel c's parameters into the globals and derives the rest.
void Load_Channel(int32_t c) {
  // Compute_Para works from what was just read, so the order matters. Q holds one channel at a
  // time: code that walks the channels must finish by loading the one it wants to keep.
  Parameter::Read_Para_Fct(std::span<const int32_t>(Q.Channels_Para_Fct.data(), Q.Channels_Para_Fct.size()), c);
  Parameter::Compute_Para();
}

// Gate 1 lies at Premier_Canal_mm and each further gate one resolution deeper: from 10 mm in steps
// of 0.5 mm, gate 3 is at 11 mm. Entries beyond the gate count keep older values.
void Fill_Depths() {
  const int32_t n = Gate_Count();
  for (int32_t i = 1; i <= n; ++i) Q.Depths[i] = (i - 1) * Q.Resolution_mm + Q.Premier_Canal_mm;
}

// Finds a plot's number by comparing pointers; 0 means that it is not one of the profile plots.
int32_t Plot_Number(const TRyn_Plot* Plot) {
  for (int32_t n = 1; n <= Nb_Profil_Plots; ++n)
    if (Q.Profil_Plot[n] == Plot) return n;
  return 0;
}

// Point buffers of trace Index: released, then reserved again for one point
// of 4 bytes per pixel of plot 2's X axis.
void Renew_Trace_Buffers(int32_t Index) {
  auto release = [Index](os::Arr<uint8_t*, 1, Nb_Time_Traces>& base) {
    if (base[Index] && !os::Release_Memory(base[Index], Q.Ft_Buffer_Bytes[Index]))
      Info::Err_Log(Err_Failed, "In Ini_Plot_Line release of a trace buffer");
    // Cleared even when the release failed, so that the same address is not released a second
    // time.
    base[Index] = nullptr;
  };
  // The old buffers go first, while Ft_Buffer_Bytes still holds the size they were reserved with.
  release(Q.Ptr_Erase_Base);
  release(Q.Ptr_Draw_Base);
  TRyn_Plot* p = Q.Profil_Plot[2];
  // Plot 2 sets the size whatever the trace index, so it must have its final width by now: an axis
  // of 600 pixels needs 2400 bytes per buffer.
  const int64_t bytes = p ? 4 * static_cast<int64_t>(p->Lg_Axe_X()) : 0;
  Q.Ft_Buffer_Bytes[Index] = bytes;
  Q.Ptr_Erase_Base[Index] = static_cast<uint8_t*>(os::Reserve_Memory(bytes));
  Q.Ptr_Draw_Base[Index] = static_cast<uint8_t*>(os::Reserve_Memory(bytes));
  // A trace has both buffers or neither. If one reservation fails the other is given back, and the
  // size is set to 0 only afterwards because the release needs it.
  if (!Q.Ptr_Erase_Base[Index] || !Q.Ptr_Draw_Base[Index]) {
    Info::Err_Log(Err_Mem_Reserve, "In Ini_Plot_Line no memory for the trace buffers");
    release(Q.Ptr_Erase_Base);
    release(Q.Ptr_Draw_Base);
    Q.Ft_Buffer_Bytes[Index] = 0;
  }
  Q.Ptr_Erase[Index] = Q.Ptr_Erase_Base[Index];
  Q.Ptr_Draw[Index] = Q.Ptr_Draw_Base[Index];
  Affi_Ryn::Reset_Time_Trace(Index);
  // These counters are shared by the traces, not kept per index: renewing one trace restarts the
  // count for the others too.
  Q.Ft_Nb_Draw = 0;
  Q.Ft_Nb_Erase = 0;
  Q.Xt_Ofs = 0;
  if (p) p->Repaint();  // at once: a deferred paint would wipe the first points of the trace
}

// The curve whose gate a time trace follows.
int32_t Trace_Cursor_Curve() {
  // Without dealiasing the profile is curve 1; with it, bit 1 of the second control word chooses
  // between curves 2 and 3.
  if (!Bit_Words::Alia_Active(Q.Aliasing_Ctrl_1)) return 1;
  return Test_Bit(Q.Aliasing_Ctrl_2, 1) ? 2 : 3;
}

}  // namespace

// ---- Shared with the set-up per mode ------------------------------------------------------

int32_t Gate_Count() { return std::clamp(Q.Nb_Gates, 1, static_cast<int32_t>(Q.Depths.size())); }
// The count doubles as an index into the depth table, so it stays between 1 and the table's size
// even when Nb_Gates is 0 or too large.
int32_t MD_Gate_Count() { return std::clamp(Q.Nb_Gates, 1, static_cast<int32_t>(Q.MD_Depths.size())); }

// Both bits must be set: the all-in-one choice may remain stored while multiplexing is off, and
// then counts for nothing.
bool All_In_One() {
  constexpr uint32_t Mask = (1u << Bit_Words::Mpx_All_In_One_Bit) | (1u << Bit_Words::Mpx_On_Bit);
  return (static_cast<uint32_t>(Q.Mpx_Mode) & Mask) == Mask;
}

// Returns the plot's own curve entry, not a copy, so that writing to it changes the axes. The plot
// must not be null.
TRyn_Plot::TXY_Curve& Ref(TRyn_Plot* p) { return p->XY_Curves[p->Ref_Curve()]; }

// Replaces whatever handler the event had. Main_Scr is looked up when the event fires, not here,
// so an event without a main window does nothing.
void Bind(gui::TNotify_Event& Event, TMain_Handler Handler) {
  Event = [Handler](gui::Control* Sender) {
    if (Main_Scr) (Main_Scr->*Handler)(Sender);
  };
}

void Add_Cursor(int32_t Curve, int32_t Gate) { Main_Window_Services().Add_Cursor(Curve, Gate); }

void Remove_All_Cursors() { Main_Window_Services().Remove_All_Cursors(); }

// User_Velocity counts hundredths, and the offset shifts the axis in 128ths of its half range. For
// 12000 the axis runs from -120 to 120; an offset of 64 moves it to -180 to 60, with the range
// still 240.
double Velocity_Vmin() { return -(1 + Q.Velocity_Offset / 128.0) * Q.User_Velocity / 100; }
double Velocity_Range() { return 2.0 * Q.User_Velocity / 100; }

// The inner max keeps the upper bound at 1 or more, since std::clamp needs bounds in order even
// when no gates are set.
int32_t Clamp_Gate(int32_t Gate) { return std::clamp(Gate, 1, std::max(Q.Nb_Gates, 1)); }

gui::Form* Main_Form() { return Main_Scr; }

// ---- Reset and layout -------------------------------------------------------------------------

void Ryn_Plot_Init() {
  if (gui::Form* f = Main_Form()) {
    f->Set_Color(Q.Profil_Plot_Color_Ground);
    // The channel numbers of the status bar are written in their channels'
    // colours, chosen to show on the plots' ground: they stand on it too.
    for (int32_t k = 1; k <= 4; ++k)
      if (gui::Control* l = f->Find("Lbl_Channel_" + std::to_string(k))) l->Set_Color(Q.Profil_Plot_Color_Ground);
  }
  for (TRyn_Plot* p : Q.Profil_Plot) {
    if (!p) continue;
    Reset_Profile_Plot(p);
    p->SetPersistence(Test_Bit(Q.Display_Mode, Bit_Words::Disp_Persistence_Bit));
  }
  // The stored channel number may lie outside the table, hence the test before it serves as an
  // index.
  if (Q.Current_Channel >= 1 && Q.Current_Channel <= Nb_Channels) Q.First_Quor_Curve[Q.Current_Channel] = 1;
  for (TQuor_Curves& c : Q.Quor_Curves) c.Status = 0;
  Filters::Remove_MA_MED_Filters();
  for (TVector_Plot* v : Q.Vectors_Plot) {
    if (!v) continue;
    v->Set_Visible(false);
    // Axis and labels in the profile plots' colours, so that they show on
    // any ground.
    gui::Font label = v->Font_Label();
    label.Height = Vector_Font_Height;
    label.Color = Q.Profil_Plot_Color_Text;
    v->SetFont_Label(label);
    v->SetColor_Ground(Q.Profil_Plot_Color_Ground);
    v->SetColor_Axe(Q.Profil_Plot_Color_Axe);
  }
  // Depths come first: the custom TGC table is copied from them.
  Fill_Depths();
  Fill_Depths_Tgc();
  Fill_Depths_Tgc_Custom();
  Fill_FFT_Velocities();
}

void Ryn_Plot_Init_Mpx_All_Display() {
  for (TRyn_Plot* p : Q.Profil_Plot) {
    if (!p) continue;
    Reset_Profile_Plot(p);
    p->SetMovable_X_Scale(false);
    p->SetMovable_Y_Scale(false);
    p->SetActive_Y_Arrows(false);
  }
  Filters::Remove_MA_MED_Filters();

  // Starting values that the first channel's minimum replaces. Without a velocity channel,
  // Yv_Min_Extreme keeps this value and its range stays 0.
  Q.X_Min_Extreme = 10000000;
  Q.X_Max_Extreme = 0;
  Q.X_Range_Extreme = 0;
  Q.Yv_Min_Extreme = 10000000;
  double velocity_max = 0;
  Q.Yv_Range_Extreme = 0;
  Q.Ym_Range_Extreme = 0;

  int32_t first = 0;
  if (Uti::Mpx_Simultaneous()) {
    for (int32_t n = 1; n <= Nb_Channels && first == 0; ++n)
      if (Bit_Words::Mpx_Channel_Used(Q.Mpx_Mode, n)) first = n;
  } else {
    first = Bit_Words::Mpx_First_Channel(Q.Mpx_Mode);
  }
  // A stored word may name no channel: nothing to gather.
  if (first < 1 || first > Nb_Channels) {
    Info::Err_Log(Err_Para_Bad_Vector, "In Ryn_Plot_Init_Mpx_All_Display no first channel");
    return;
  }
  // Each used channel once, from the first one on.
  auto for_each_channel = [first](auto&& f) {
    int32_t c = first;
    // The walk normally ends on coming back to the first channel; the count limits it to
    // Nb_Channels steps should the chain never return there.
    for (int32_t i = 0; i < Nb_Channels; ++i) {
      f(c);
      c = Uti::Get_Next_Mpx_Channel(c);
      if (c == first) break;
    }
  };

  // First pass: the common axes must cover every used channel before any curve is laid out.
  for_each_channel([&](int32_t c) {
    Load_Channel(c);
    switch (Q.Measured_Data) {
      // The Doppler frequency display takes the velocity axis, as on one channel.
      case Meas_Velocity:
      case Meas_Doppler_Frequency:
      case Meas_Velocity_Echo:
      case Meas_Velocity_Energy: {
        const double vmin = Velocity_Vmin();
        Q.Yv_Min_Extreme = std::min(Q.Yv_Min_Extreme, vmin);
        velocity_max = std::max(velocity_max, vmin + Velocity_Range());
        // Channels spanning -120 to 120 and -180 to 60 together give -180 to 120, a range of 300.
        Q.Yv_Range_Extreme = velocity_max - Q.Yv_Min_Extreme;
        break;
      }
      default: break;
    }
    // A second switch, because the velocity with echo or energy modes count towards both the
    // velocity and the module extremes.
    switch (Q.Measured_Data) {
      case Meas_Echo:
      case Meas_Energy:
      case Meas_Velocity_Echo:
      case Meas_Velocity_Energy: Q.Ym_Range_Extreme = std::max<double>(Q.Ym_Range_Extreme, Q.Module_Scale); break;
      default: break;
    }
    Q.X_Min_Extreme = std::min(Q.X_Min_Extreme, Q.Premier_Canal_mm);
    // Counts one resolution step beyond the last gate: 100 gates of 0.5 mm from 10 mm reach 60 mm,
    // while the last gate lies at 59.5 mm.
    Q.X_Max_Extreme = std::max(Q.X_Max_Extreme, Q.Nb_Gates * Q.Resolution_mm + Q.Premier_Canal_mm);
    Q.X_Range_Extreme = Q.X_Max_Extreme - Q.X_Min_Extreme;
  });

  for (TQuor_Curves& c : Q.Quor_Curves) c.Status = 0;
  // Channels that are not used keep 0 here, which tells them from those that own curves.
  for (int32_t& f : Q.First_Quor_Curve) f = 0;
  int32_t nc = 1;
  for_each_channel([&](int32_t c) {
    Q.First_Quor_Curve[c] = nc;
    Load_Channel(c);
    // The depths depend on the channel's first gate and resolution, so they are filled again after
    // each load and before its curves are laid out.
    Fill_Depths();
    Lay_Out_Channel_Curves(nc, c);
  });
  // The passes above left the last channel in the globals; the first one is put back before the
  // cursors are checked.
  Load_Channel(first);
  Affi_Ryn::Keep_Cursors_On_Shown_Curves();
}

bool Fast_Access_Column_Shown() {
  if (Bit_Words::Mpx_ZUZ_MD(Q.Mpx_Mode) && !Release().MD_Fast_Access_Panel) return false;
  return Test_Bit(Q.Display_Info_Byte, 2) && !Q.Assisted_Mode && !Bit_Words::Mpx_On(Q.Mpx_Mode);
}

namespace {

// Computes the room between menu bar and status bar, less the fast access column. With a menu 30
// high at the top, the status bar at 700 and a client width of 1000, the area is 1000 wide and 670
// high from (10, 40); a column of 150 makes it 850 wide from 160. Plot_Tile takes 20 off each
// tile, which leaves a margin of 10 at the right and bottom.
TPlot_Area Area_Above(const gui::Form& f, int32_t Client_Width, int32_t Status_Top) {
  const gui::Control* menu = f.Find("Pnl_Menu");
  const int32_t menu_top = menu ? menu->Top() : 0;
  const int32_t menu_bottom = menu ? menu->Top() + menu->Height() : 0;
  TPlot_Area a{Client_Width, 10, menu_bottom + 10, Status_Top - menu_top - (menu ? menu->Height() : 0)};
  if (Fast_Access_Column_Shown()) {
    const char* name = Bit_Words::Mpx_ZUZ_MD(Q.Mpx_Mode) ? "Pnl_MD_Fast_Access_Para" : "Pnl_Fast_Access_Para";
    if (const gui::Control* c = f.Find(name)) {
      a.Width -= c->Width();
      a.Left = c->Width() + 10;
    }
  }
  return a;
}

}  // namespace

TPlot_Area Plot_Area() {
  gui::Form* f = Main_Form();
  if (!f) return {0, 10, 10, 0};
  const gui::Control* status = f->Find("Pnl_Status");
  return Area_Above(*f, f->Client_Width(), status ? status->Top() : f->Client_Height());
}

// For a client size the window may not have yet: the status bar's height is used, since its
// present top belongs to the present size.
TPlot_Area Plot_Area(int32_t Client_Width, int32_t Client_Height) {
  gui::Form* f = Main_Form();
  if (!f) return {0, 10, 10, 0};
  const gui::Control* status = f->Find("Pnl_Status");
  return Area_Above(*f, Client_Width, Client_Height - (status ? status->Height() : 0));
}

// Tiles count from 1 and lie 20 pixels apart. A height of 670 from top 40 stacked in three gives
// tiles 203 high at 40, 263 and 486. Count must not be 0; the sizing functions clamp it before
// they call.
gui::Rect Plot_Tile(const TPlot_Area& a, int32_t Flags, int32_t Count, int32_t i) {
  if (Test_Bit(Flags, Bit_Words::Disp_Horizontal_Grids_Bit)) {
    const int32_t h = a.Height / Count - 20;
    const int32_t top = a.Top + (i - 1) * (h + 20);
    return {a.Left, top, a.Left + a.Width - 20, top + h};
  }
  const int32_t w = a.Width / Count - 20;
  const int32_t left = a.Left + (i - 1) * (w + 20);
  return {left, a.Top, left + w, a.Top + a.Height - 20};
}

namespace {

// Bounds of tile i of Count: stacked (Flags bit 1) or side by side.
gui::Rect Tile(int32_t Flags, int32_t Count, int32_t i) { return Plot_Tile(Plot_Area(), Flags, Count, i); }

}  // namespace

void Size_Ryn_Plot(int32_t Flags, int32_t Count) {
  Count = std::clamp(Count, 1, Nb_Profil_Plots);
  const bool stacked = Test_Bit(Flags, Bit_Words::Disp_Horizontal_Grids_Bit);
  for (int32_t i = 1; i <= Count; ++i) {
    TRyn_Plot* p = Q.Profil_Plot[i];
    if (!p) continue;
    const gui::Rect r = Tile(Flags, Count, i);
    p->Set_Bounds(r.Left, r.Top, r.Width(), r.Height());
    // About eight tics are shared among the plots along the split direction, so three side by side
    // get two X tics each. Several Y axis functions set the Y tics to 8 again, so for stacked
    // plots the later call decides.
    p->SetNb_Tics_X(stacked ? 8 : 8 / Count);
    p->SetNb_Tics_Y(stacked ? 8 / Count : 8);
  }
}

void Size_Vectors_Plot(int32_t Flags, int32_t Count) {
  Count = std::clamp(Count, 1, Nb_Vectors_Plots);
  for (int32_t i = 1; i <= Count; ++i) {
    if (TVector_Plot* v = Q.Vectors_Plot[i]) {
      const gui::Rect r = Tile(Flags, Count, i);
      v->Set_Bounds(r.Left, r.Top, r.Width(), r.Height());
    }
  }
}

// ---- Standard axes ----------------------------------------------------------------------------

void Ryn_Plot_Depth_X_Scale_Init(TRyn_Plot* Plot) {
  TRyn_Plot::TXY_Curve& r = Ref(Plot);
  const int32_t g = Gate_Count();
  r.Legende_X = "Depth mm";
  if (All_In_One()) {
    // The channels share one axis here, so it takes the gathered extremes rather than the depths
    // of the channel now loaded.
    r.Vmin_X = Q.X_Min_Extreme;
    r.Range_X = Q.X_Range_Extreme;
  } else {
    r.Vmin_X = Q.Depths[1];
    // Runs from the first gate to the last, not one step beyond, and so is 0 with a single gate.
    // The depth table must be filled beforehand.
    r.Range_X = Q.Depths[g] - Q.Depths[1];
  }
  if (All_In_One() || Q.Cine_Mode) {
    Plot->SetMovable_X_Scale(false);
  } else {
    Plot->SetMovable_X_Scale(true);
    const double span = Q.Nb_Gates * Q.Resolution_mm;
    const double period_us = Q.Assisted_Mode ? Q.Prf_Periode_Max_us : Q.Prf_Periode_us;
    r.Scale_X_Min = Q.Premier_Canal_mm_Min;
    r.Scale_X_Range = span;
    // The deepest start that still lets the last echo return within the period. Times are in ns,
    // and 2000000 covers the way there and back and the change to mm: a sound speed of 1500, a
    // period of 200 us and no delays reach 150 mm, so a span of 50 mm may start at 100 mm.
    r.Scale_X_Max = Uti::Round<int32_t>(Q.Sound_Speed *
                                        (period_us * 1000 - Q.Retard_analog_ns - Q.Temps_Mort_Entre_Tir_us * 1000) /
                                        2000000) -
                    span;
  }
  Bind(Plot->On_X_Scale_Changed, &TMain_Scr::Move_First_Gate);
  Bind(Plot->On_X_Scale_DblClick, &TMain_Scr::First_Gate_Origin);
}

void Ryn_Plot_Module_Y_Scale_Init(TRyn_Plot* Plot) {
  TRyn_Plot::TXY_Curve& r = Ref(Plot);
  Plot->SetNb_Tics_Y(8);
  r.Vmin_Y = 0;
  if (All_In_One()) {
    r.Range_Y = Q.Ym_Range_Extreme;
    // The scale is the largest of several channels, so arrows that step the scale of one channel
    // have no place here.
    Plot->SetActive_Y_Arrows(false);
    return;
  }
  r.Range_Y = Q.Module_Scale;
  Plot->SetMovable_Y_Scale(false);
  Plot->SetActive_Y_Arrows(!Q.Cine_Mode);
  if (Q.Cine_Mode) return;
  Bind(Plot->On_Arrow_Up_Click, &TMain_Scr::Module_Scale_Up);
  Bind(Plot->On_Arrow_Down_Click, &TMain_Scr::Module_Scale_Down);
}

void Ryn_Plot_Spectrum_Y_Scale_Init(TRyn_Plot* Plot) {
  TRyn_Plot::TXY_Curve& r = Ref(Plot);
  r.Legende_Y = "Power spectrum dBm";
  Plot->SetNb_Tics_Y(8);
  // The top of the axis comes out at FFT_Scale_Pmax less the gain: a gain of 20 and a maximum of
  // 30 give an axis from -70 to 10.
  r.Vmin_Y = -Q.Over_All_Gain_dB - 50;
  r.Range_Y = Q.FFT_Scale_Pmax + 50;
  Plot->SetMovable_Y_Scale(false);
  Plot->SetActive_Y_Arrows(!Q.Cine_Mode);
  if (Q.Cine_Mode) return;
  Bind(Plot->On_Arrow_Up_Click, &TMain_Scr::FFT_Scale_Up);
  Bind(Plot->On_Arrow_Down_Click, &TMain_Scr::FFT_Scale_Down);
}

void Ryn_Plot_Velocity_Y_Scale_Init(TRyn_Plot* Plot) {
  TRyn_Plot::TXY_Curve& r = Ref(Plot);
  Plot->SetNb_Tics_Y(8);
  r.Legende_Y = "Velocity mm/s";
  if (All_In_One()) {
    r.Vmin_Y = Q.Yv_Min_Extreme;
    r.Range_Y = Q.Yv_Range_Extreme;
    Plot->SetMovable_Y_Scale(false);
    return;
  }
  r.Vmin_Y = Velocity_Vmin();
  r.Range_Y = Velocity_Range();
  Plot->SetActive_Y_Arrows(false);
  Plot->SetMovable_Y_Scale(true);
  // The axis may be dragged within twice its shown range: one showing -120 to 120 has limits of
  // -240 and 240.
  r.Scale_Y_Min = -Velocity_Range();
  r.Scale_Y_Max = Velocity_Range();
  r.Scale_Y_Range = Velocity_Range();
  Bind(Plot->On_Y_Scale_Changed, &TMain_Scr::Velocity_Offset_Changed);
  Bind(Plot->On_Y_Scale_DblClick, &TMain_Scr::Velocity_Offset_Clear);
}

void Ryn_Plot_MD_Depth_Scale_Init(TRyn_Plot* Plot) {
  TRyn_Plot::TXY_Curve& r = Ref(Plot);
  r.Legende_X = "Depth mm";
  // MD_Depths is a table of its own that Ryn_Plot_Init does not fill; it must be ready before this
  // call.
  r.Vmin_X = Q.MD_Depths[1];
  r.Range_X = Q.MD_Depths[MD_Gate_Count()] - Q.MD_Depths[1];
  Plot->SetMovable_X_Scale(false);
}

void Ryn_Plot_MD_Echo_Scale_Init(TRyn_Plot* Plot) {
  TRyn_Plot::TXY_Curve& r = Ref(Plot);
  Plot->SetNb_Tics_Y(8);
  r.Legende_Y = "Module";
  r.Vmin_Y = 0;
  // Each of the first three plots has its own module scale. Another plot keeps the range it had.
  switch (Plot_Number(Plot)) {
    case 1: r.Range_Y = Q.MD_Module_Scale_Tr1; break;
    case 2: r.Range_Y = Q.MD_Module_Scale_Tr2; break;
    case 3: r.Range_Y = Q.MD_Module_Scale_Tr3; break;
    default: break;
  }
  Plot->SetActive_Y_Arrows(true);
  Plot->SetMovable_Y_Scale(false);
  Bind(Plot->On_Arrow_Up_Click, &TMain_Scr::Module_Scale_Up);
  Bind(Plot->On_Arrow_Down_Click, &TMain_Scr::Module_Scale_Down);
}

void Ryn_Plot_MD_Frequency_Scale_Init(TRyn_Plot* Plot, int32_t Receiver) {
  const bool two_prf = Bit_Words::Alia_Two_Prf_Active(Q.Aliasing_Ctrl_1);
  double b = 0;
  int32_t a = 0;
  switch (Receiver) {
    case 1:
      b = two_prf ? Q.Coded_Value_To_Frequency_Dealiazed_TR1 : Q.Coded_Value_To_Frequency_For_Tr1;
      a = Q.Tr1_Frequency_Offset;
      break;
    case 2:
      b = two_prf ? Q.Coded_Value_To_Frequency_Dealiazed_TR2 : Q.Coded_Value_To_Frequency_For_Tr2;
      a = Q.Tr2_Frequency_Offset;
      break;
    case 3:
      b = two_prf ? Q.Coded_Value_To_Frequency_Dealiazed_TR3 : Q.Coded_Value_To_Frequency_For_Tr3;
      a = Q.Tr3_Frequency_Offset;
      break;
    default: return;
  }
  // Coded values run from -127 to 127 and the offset slides that window: 10 Hz per step and an
  // offset of 27 give -1540 to 1000 Hz. The range of 2540 Hz does not depend on the offset.
  double vmin = b * (-127 - a);
  double vmax = b * (127 - a);
  if (Bit_Words::Alia_Jump_Active(Q.Aliasing_Ctrl_1)) {
    const double factor = Bit_Words::Get_Field(Q.Aliasing_Ctrl_2, Bit_Words::Alia_Range_Multiplier_Bit, 3);
    vmin *= factor;
    vmax *= factor;
  }
  TRyn_Plot::TXY_Curve& r = Ref(Plot);
  r.Legende_Y = "REC" + std::to_string(Receiver) + " Frequency [Hz]";
  r.Vmin_Y = vmin;
  r.Range_Y = vmax - vmin;
  r.Scale_Y_Min = -255 * b;
  r.Scale_Y_Max = 255 * b;
  r.Scale_Y_Range = 255 * b;
  Plot->SetMovable_Y_Scale(true);
  Plot->SetActive_Y_Arrows(!Q.Assisted_Mode);
  Bind(Plot->On_Y_Scale_Changed, &TMain_Scr::Velocity_Offset_Changed);
  Bind(Plot->On_Y_Scale_DblClick, &TMain_Scr::Velocity_Offset_Clear);
  Bind(Plot->On_Arrow_Up_Click, &TMain_Scr::MD_Scale_Angle_Up);
  Bind(Plot->On_Arrow_Down_Click, &TMain_Scr::MD_Scale_Angle_Down);
}

void Ryn_Plot_MD_Velocity_Scale_Init() {
  struct TComponent {
    const char* Legende;
    int32_t Scale;
  };
  const TComponent vx{"Vx mm/s", Q.MD_Vx_Scale};
  const TComponent vy{"Vy mm/s", Q.MD_Vy_Scale};
  const TComponent vz{"Vz mm/s", Q.MD_Vz_Scale};
  // Two components are shown when, of bits 2 and 3, only bit 2 is set. Vy and Vz then move up to
  // plots 1 and 2; otherwise Vx, Vy and Vz take plots 1 to 3.
  const bool two_d = (static_cast<uint32_t>(Q.Mpx_Mode) & 0xCu) == 4u;
  const std::vector<TComponent> shown = two_d ? std::vector<TComponent>{vy, vz} : std::vector<TComponent>{vx, vy, vz};
  for (size_t i = 0; i < shown.size(); ++i) {
    TRyn_Plot* p = Q.Profil_Plot[static_cast<int64_t>(i) + 1];
    if (!p) continue;
    TRyn_Plot::TXY_Curve& r = Ref(p);
    r.Legende_Y = shown[i].Legende;
    // The scales count tenths: 500 gives an axis from -50 to 50 mm/s.
    r.Vmin_Y = -0.1 * shown[i].Scale;
    r.Range_Y = 0.2 * shown[i].Scale;
    p->SetActive_Y_Arrows(false);
    p->SetMovable_Y_Scale(false);
  }
}

// ---- Time traces ------------------------------------------------------------------------------

void Ini_Plot_Line_Vt(int32_t Index) {
  if (Index < 1 || Index > Nb_Time_Traces) return;
  const int32_t curve = Trace_Cursor_Curve();
  // Old cursors go first, so that the profile shows only those of the trace being set up.
  Remove_All_Cursors();
  Q.Show_Cursors = true;
  // Every mode keeps the followed gate on the profile.
  Q.Cursor_On_Gate[Index] = Clamp_Gate(Q.Cursor_On_Gate[Index]);
  Add_Cursor(curve, Q.Cursor_On_Gate[Index]);
  Renew_Trace_Buffers(Index);
}

void Ini_Plot_Line_Flow(int32_t Index) {
  if (Index < 1 || Index > Nb_Time_Traces) return;
  const int32_t curve = Trace_Cursor_Curve();
  Remove_All_Cursors();
  Q.Show_Cursors = true;
  Q.Cursor_On_Gate[1] = Clamp_Gate(Q.Cursor_On_Gate[1]);
  Q.Cursor_On_Gate[2] = Clamp_Gate(Q.Cursor_On_Gate[2]);
  // The two gates bound the flow section, so the second must lie beyond the first. Otherwise they
  // are put at a third and two thirds: 90 gates give 30 and 60. With one or two gates both end on
  // gate 1.
  if (Q.Cursor_On_Gate[2] - Q.Cursor_On_Gate[1] < 1) {
    Q.Cursor_On_Gate[1] = Clamp_Gate(Q.Nb_Gates / 3);
    Q.Cursor_On_Gate[2] = Clamp_Gate(Q.Nb_Gates * 2 / 3);
  }
  Add_Cursor(curve, Q.Cursor_On_Gate[1]);
  Add_Cursor(curve, Q.Cursor_On_Gate[2]);
  Renew_Trace_Buffers(Index);
}

void Release_Trace_Buffers() {
  for (int32_t i = 1; i <= Nb_Time_Traces; ++i) {
    for (auto* base : {&Q.Ptr_Erase_Base, &Q.Ptr_Draw_Base}) {
      if ((*base)[i]) os::Release_Memory((*base)[i], Q.Ft_Buffer_Bytes[i]);
      (*base)[i] = nullptr;
    }
    Q.Ptr_Erase[i] = nullptr;
    Q.Ptr_Draw[i] = nullptr;
    // Cleared only after both buffers are released, as each release needs the size. A second call
    // finds null pointers and releases nothing.
    Q.Ft_Buffer_Bytes[i] = 0;
  }
}

}  // namespace Ryn_Init_Graph
