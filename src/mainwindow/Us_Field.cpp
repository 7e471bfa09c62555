/*
 * Measures an ultrasound field as slices across the beam, one per depth, stores them and evaluates
 * their width, divergence and attenuation. The memory at Q.Ptr_Usf_Base is a chain of slices, each
 * a header followed by couples of position and amplitude, closed by an end mark. Usf_Init and
 * Usf_Ini_Measure prepare the set-up, Usf_Add_Slice reserves a place in the chain, and
 * Usf_Add_Point fills it until the last point completes the header. Usf_Mode is 0 during set-up, 1
 * while points are taken and 2 once slices are on show. The arrays of S() are working buffers
 * shared by measurement, selection and computations, so each use overwrites the one before.
 */
#include "mainwindow/Us_Field.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "datafiles/Disk_UFD.h"
#include "engine/Bit_Words.h"
#include "engine/Commands.h"
#include "engine/Compute.h"
#include "engine/Info.h"
#include "engine/Main_Window_Services.h"
#include "engine/Parameter.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Uti.h"
#include "engine/Uti_Profile.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Std_Controls.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Format.h"
#include "widgets/Ryn_Plot.h"

namespace Us_Field {

TState& S() {
  static TState s;
  return s;
}

// ---- Pure rules -----------------------------------------------------------------------------

TSlice_Geometry Geometry_Of(int32_t Width, int32_t Step) {
  // Width counts tenths of a millimetre and Step hundredths. The number of intervals is made even
  // so that one point falls on X = 0. Width 100 with Step 30 gives 33, cut to 32: width 96, 33
  // couples, first point at -4.8 mm. A step below 1 counts as 1, which avoids a division by zero.
  const int64_t step = std::max(Step, 1);
  int64_t k = std::max<int64_t>(int64_t{Width} * 10 / step, 0);
  k &= ~int64_t{1};
  const int64_t width = k * step / 10;
  const int64_t couples = k + 1;
  return {static_cast<int32_t>(std::min<int64_t>(k, INT32_MAX - 1)), static_cast<int32_t>(std::min<int64_t>(width, INT32_MAX)),
          static_cast<int32_t>(std::min<int64_t>(couples, INT32_MAX)), -static_cast<double>(k) * step / 200.0,
          step / 100.0};
}

// The window opens 5 mm before the slice depth and closes 5 mm beyond the slanted distance to the
// slice's edge. Half width 30 and depth 40 give 50 + 5 - 35 = 20 mm.
double Depth_Span_mm(double Half_mm, double Depth_mm) {
  return std::sqrt(Half_mm * Half_mm + Depth_mm * Depth_mm) + 5 - (Depth_mm - 5);
}

// Each 20 dB of gain divides the result by ten; at -20 dB the power term is 1.
double Cst_AD_uv(int32_t Module_Scale, double Gain_dB) {
  return Module_Scale * 1000000.0 / (522240.0 * std::pow(10.0, (Gain_dB + 20) / 20));
}

// Maps 0..255 linearly onto -40..+40 dB: the 191 set by Usf_Init gives 19.9, rounded to 20.
int32_t Gain_dB_Of(int32_t Tgc_Start) { return Uti::Round<int32_t>(Tgc_Start * 40 / 127.5 - 40); }

// Searches inwards from both ends for the first amplitude above half, so dips between the two
// flanks do not matter, then interpolates the crossings. A must be normalised to a maximum of 1.
// With X = -1, 0, 1 and A = 0.25, 1, 0 the crossings are -0.67 and 0.5, and the width is 117
// hundredths of a millimetre.
TWidth_6dB Width_6dB_Of(std::span<const double> X, std::span<const double> A) {
  const int64_t N = static_cast<int64_t>(std::min(X.size(), A.size()));
  // 1-based as the scan is numbered.
  const auto x = [&](int64_t i) { return X[static_cast<size_t>(i - 1)]; };
  const auto a = [&](int64_t i) { return A[static_cast<size_t>(i - 1)]; };
  int64_t i = 1;
  while (i <= N && !(a(i) > 0.5)) ++i;
  int64_t j = N;
  while (j >= 1 && !(a(j) > 0.5)) --j;
  // A side whose crossing lies outside the scan leaves the width unknown.
  if (i < 2 || i > N || j < 1 || j > N - 1) return {0, 0, 0};
  // The outer neighbour is at or below 0.5 and the inner sample above it, so the difference of
  // amplitudes divided by is above zero.
  const double n = x(i - 1) + (0.5 - a(i - 1)) * (x(i) - x(i - 1)) / (a(i) - a(i - 1));
  const double p = x(j + 1) - (0.5 - a(j + 1)) * (x(j + 1) - x(j)) / (a(j) - a(j + 1));
  return {Uti::Round<int32_t>((p - n) * 100), n, p};
}

// Least squares line Y = Ka * X + Kb over the first Nbp points, limited to the shorter span. On
// false Ka and Kb are left untouched, so callers set them beforehand. The points (0,1), (1,3),
// (2,5) give a denominator of 6, Ka = 2 and Kb = 1.
bool Droite_De_Regression(std::span<const double> Tab_X, std::span<const double> Tab_Y, int32_t Nbp, double& Ka,
                          double& Kb) {
  const int64_t n = std::min<int64_t>({Nbp, static_cast<int64_t>(Tab_X.size()), static_cast<int64_t>(Tab_Y.size())});
  if (n < 2) return false;
  double Sx = 0, Sxx = 0, Sy = 0, Sxy = 0;
  for (int64_t k = 0; k < n; ++k) {
    const double x = Tab_X[static_cast<size_t>(k)];
    const double y = Tab_Y[static_cast<size_t>(k)];
    Sx += x;
    Sxx += x * x;
    Sy += y;
    Sxy += x * y;
  }
  const double Den = n * Sxx - Sx * Sx;
  // Fewer than two distinct X: no line (rounding leaves a tiny denominator).
  if (!(std::fabs(Den) > 1e-12 * std::max(1.0, n * Sxx))) return false;
  Ka = (n * Sxy - Sx * Sy) / Den;
  Kb = (Sxx * Sy - Sxy * Sx) / Den;
  return true;
}

// Walks the chain by the couple count of each header and returns word offsets, not pointers. The
// walk stops at the end mark, at a negative count, or at a slice that would leave no word for the
// end mark; the slices found before that point still count. Null memory gives an empty list.
std::vector<int64_t> Slice_Starts(const int32_t* M, int64_t Words) {
  std::vector<int64_t> s;
  if (M == nullptr) return s;
  int64_t At = 0;
  while (At + Header_Words + 1 <= Words && M[At] != Disk::Usf_End_Mark) {
    const int64_t n = M[At + H_Couples];
    if (n < 0 || At + Header_Words + 2 * n + 1 > Words) break;
    s.push_back(At);
    At += Header_Words + 2 * n;
  }
  return s;
}

// Offset of the word just behind the last slice, where the end mark belongs; 0 when there are no
// slices.
int64_t End_Word(const int32_t* M, int64_t Words) {
  const std::vector<int64_t> s = Slice_Starts(M, Words);
  return s.empty() ? 0 : s.back() + Header_Words + 2 * int64_t{M[s.back() + H_Couples]};
}

// ---- Window ---------------------------------------------------------------------------------

namespace {

TMain_Window_Services& W() { return Main_Window_Services(); }

int32_t* Mem() { return Q.Ptr_Usf_Base; }

gui::Control* Named(const char* Name) { return Main_Scr != nullptr ? Main_Scr->Find(Name) : nullptr; }

gui::List_Box* Slice_List() {
  return Main_Scr != nullptr ? Main_Scr->Find_As<gui::List_Box>("List_Usf_Slices") : nullptr;
}

std::string Fixed(double v, int32_t Precision, int32_t Digits) {
  return Nv_Format::Float_To_Str(v, Nv_Format::TFloat_Format::ffFixed, Precision, Digits);
}

// Index counts from 1, and an index outside the array prompts for X = 0. The origin is kept in
// tenths of a millimetre, hence the factor 0.1.
void Prompt(int32_t Index) {
  const TState& s = S();
  const double x = Index >= 1 && Index <= Max_Points ? s.Xpos[static_cast<size_t>(Index - 1)] : 0.0;
  W().Set_Caption("Lbl_Usf_Add",
                  "Press space bar to add a data point at X = " + Fixed(Q.Usf_Xorg * 0.1 + x, 6, 1) + " mm");
}

void Post_Restart() {
  // A quit command already waiting must not be overwritten by the restart.
  if (!Is_Quit_Command(Q.Execution_Code)) Q.Execution_Code = Cmd_Restart;
}

// A header value loaded into a parameter: outside the parameter's range it
// takes the safe value, with an error-log line; the names are collected.
int32_t Guarded(const char* Name, int32_t Value, int32_t Depth, std::vector<std::string>& Repaired) {
  for (const Parameter::TSlot_Range& r : Parameter::Slot_Ranges()) {
    if (std::strcmp(r.Name, Name) != 0) continue;
    if (Parameter::In_Range(r, Value)) return Value;
    Info::Err_Log(0, "In Usf_Select_Slice: slice " + std::to_string(Depth) + " " + Name + " = " +
                         std::to_string(Value) + " outside " + std::to_string(r.Min) + ".." + std::to_string(r.Max) +
                         ", replaced by " + std::to_string(r.Safe));
    Repaired.emplace_back(Name);
    return r.Safe;
  }
  // A name without an entry in the range table passes unchecked.
  return Value;
}

// Divides by Amp_Max_In_Slice, which the caller must have brought up to date. Only the first n
// entries are written, and a slice of maximum 0 gives zeros instead of a division by zero.
void Normalise(int32_t n) {
  TState& s = S();
  for (int32_t i = 0; i < n; ++i)
    s.Amp_Norm[static_cast<size_t>(i)] = s.Amp_Max_In_Slice > 0 ? s.Amp[static_cast<size_t>(i)] / s.Amp_Max_In_Slice : 0.0;
}

}  // namespace

std::vector<int32_t> Slice_Depths() {
  std::vector<int32_t> d;
  for (const int64_t s : Slice_Starts(Mem(), Memory_Words)) d.push_back(Mem()[s + H_Depth]);
  return d;
}

// An index of -1, or one past the last item, leaves no line selected.
void Rebuild_List(int32_t Select) {
  gui::List_Box* l = Slice_List();
  if (l == nullptr) return;
  std::vector<std::string> items;
  for (const int32_t d : Slice_Depths()) items.push_back(std::to_string(d));
  l->Set_Items(items);
  l->Set_Item_Index(Select < static_cast<int32_t>(items.size()) ? Select : -1);
}

// ---- Entering and leaving --------------------------------------------------------------------

int32_t Usf_Init() {
  // Reserved before any parameter is touched, so a failure leaves the set-up as it was.
  if (Disk::Reserve_Usf_Memory() != 0) {
    Info::Show_Info("ERROR", "Memory allocation error", "", "", "Continue");
    return -1;
  }
  TState& s = S();
  s.Slice = 0;
  s.Current = 0;
  s.Cnt_Points = 0;
  Rebuild_List(-1);

  if (auto* b = Main_Scr != nullptr ? Main_Scr->Find_As<TNv_Button_V1>("Btn_Show_Cursors") : nullptr)
    b->SetStatus(Btn_Off);
  W().Btn_Show_Cursors_Change_State();

  Q.Trigger_Mode = Bit_Words::Clear_Bit(Q.Trigger_Mode, 1);
  Q.Tgc_Mode = 0;
  Q.Doppler_Angle = 0;
  // Usf_Ini_Measure only ever widens the gate spacing, so it has to start from the narrowest.
  Q.Skip_Gate = 0;
  Q.Nb_Profiles_Max_In_Block = 100;
  Q.Skip_Profiles = Bit_Words::Clear_Bit(Q.Skip_Profiles, 0);
  Q.QUOR_Fct_Mode = Bit_Words::Set_Bit(Q.QUOR_Fct_Mode, 0);
  Q.Filter_Selected = 1;
  Q.Moveaver_Used_Profiles = 10;
  Q.Nprf = 8;
  Q.Prf_Periode_us = 2000;
  Q.US_Power_Level = 0;
  Q.Burst_Length = 4;
  Q.Assisted_Mode = false;
  // The change flag depends on the old gain, so the comparison comes before the assignment.
  if (Q.Gain_ispPAC != 3) Q.New_IspPAC_Gain = true;
  Q.Gain_ispPAC = 3;
  Q.Tgc_Start = 191;
  Q.USF_Slice_Depth = 50;
  Q.Measured_Data = Meas_Us_Field;

  Usf_Ini_Measure();
  // Nothing has been measured yet, so Usf_Exit has no reason to ask.
  Q.Usf_Saved_Done = true;
  return 0;
}

void Usf_Ini_Measure() {
  Q.Usf_Mode = 0;
  TState& s = S();
  // Width 10 with Step 3 gives 32 intervals and a stored width of 9. Deriving from 9 again would
  // give only 30, which is why the interval count is remembered along with the width and step it
  // belongs to.
  TSlice_Geometry g = Geometry_Of(Q.Usf_Width, Q.Usf_Step);
  // The kept width is the truncated one: derived again it would lose steps.
  if (Q.Usf_Width == s.Kept_Width && Q.Usf_Step == s.Kept_Step && s.Kept_K >= 0 && s.Kept_K != g.K) {
    const int64_t step = std::max(Q.Usf_Step, 1);
    g = {s.Kept_K, Q.Usf_Width, s.Kept_K + 1, -static_cast<double>(s.Kept_K) * step / 200.0, step / 100.0};
  }
  Q.Usf_Width = g.Width;
  s.Slice_Nb_Couplets = g.Couples;
  s.Kept_K = g.K;
  s.Kept_Width = g.Width;
  s.Kept_Step = Q.Usf_Step;

  const double span = Depth_Span_mm(-g.First_mm, Q.USF_Slice_Depth);
  const int32_t gates_max = Q.Nb_Gates_max > 0 ? Q.Nb_Gates_max : Nb_Gates_max;
  // Without a sound speed and an A/D frequency there is no gate spacing to divide by, and the gate
  // count stays as it is.
  if (Q.Sound_Speed > 0 && Q.Freq_AD > 0) {
    for (;;) {
      // Millimetres per gate, halved for the way there and back. At 1500 m/s, 5000 kHz and
      // Skip_Gate 0 this is 0.15 mm, so a span of 20 mm takes 133 gates.
      const double spacing = Q.Sound_Speed * (Q.Skip_Gate + 1.0) / (2 * Q.Freq_AD);
      const double n = std::max(4.0, std::nearbyint(span / spacing));
      // The spacing cannot grow without end: at its largest the gates are cut.
      const bool at_most = Q.Skip_Gate_Max > 0 ? Q.Skip_Gate >= Q.Skip_Gate_Max : Q.Skip_Gate >= 255;
      if (n <= gates_max || at_most) {
        Q.Nb_Gates = static_cast<int32_t>(std::min<double>(n, gates_max));
        break;
      }
      Q.Nb_Gates = gates_max;
      ++Q.Skip_Gate;
    }
  }
  // The same 5 mm lead that Depth_Span_mm counts into the span; the two must change together.
  Q.Indice_First_Gate = Compute::Depth_mm_To_Indice_First_Gate(Q.USF_Slice_Depth - 5.0);
  Panels::Show_Panel(Named("Pnl_Usf_Main"));
  W().Set_Visible("Lbl_Usf_File", false);
}

int32_t Usf_Exit() {
  // Answer 2 abandons the exit before anything is released, and the caller sees -1.
  if (!Q.Usf_Saved_Done &&
      Info::Show_Info("WARNING", "The current data has not been saved", "Would you like to exit anyway?", "No", "Yes",
                      Info::TOn_Escape::Cancel) == 2)
    return -1;
  Disk::Release_Usf_Memory();
  Panels::Hide_Panel(Named("Pnl_Usf_Main"));
  Q.Usf_Mode = 0;
  // Saved, or let go at the question: the profiles the field showed are no
  // recording, and its held display no paused one.
  Uti::Memory_Let_Go();
  return 0;
}

// ---- Slices ----------------------------------------------------------------------------------

int32_t Usf_Remove_Slice_if_Exist(int32_t Depth) {
  int32_t* M = Mem();
  if (M == nullptr) return 0;
  // The sign is a switch: a positive depth asks before removing, a negative one removes the slice
  // at its absolute value without a question. The result is 0 when no such slice exists, -1 when
  // the user refuses and 1 after a removal.
  const int32_t d = Depth < 0 ? -Depth : Depth;
  const std::vector<int64_t> starts = Slice_Starts(M, Memory_Words);
  const auto it = std::find_if(starts.begin(), starts.end(), [&](int64_t s) { return M[s + H_Depth] == d; });
  if (it == starts.end()) return 0;
  if (Depth > 0 &&
      Info::Show_Info("WARNING", "The current depth has already been measured",
                      "Would you like to replace it or remove it?", "No", "Yes", Info::TOn_Escape::Cancel) == 2)
    return -1;
  const int64_t at = *it;
  const int64_t len = Header_Words + 2 * int64_t{M[at + H_Couples]};
  const int64_t end = End_Word(M, Memory_Words);
  // The slices behind close the gap and the end mark is written anew behind them. With slices of
  // 40 and 60 words, removing the first moves 60 words to offset 0 and puts the mark at word 60.
  std::memmove(M + at, M + at + len, static_cast<size_t>(end - at - len) * sizeof(int32_t));
  M[end - len] = Disk::Usf_End_Mark;
  Rebuild_List(-1);
  return 1;
}

int32_t Usf_Add_Slice() {
  if (Mem() == nullptr) return -1;
  TState& s = S();
  // The points of the set-up in force (or of the slice shown).
  const int64_t n = std::max(s.Slice_Nb_Couplets, 1);
  const double step_mm = std::max(Q.Usf_Step, 1) / 100.0;
  // Centres the points on X = 0: 33 points at 0.3 mm run from -4.8 to +4.8 mm.
  const double first_mm = -static_cast<double>(n - 1) * step_mm / 2;
  const int64_t len = Header_Words + 2 * n;
  const auto Refuse = [] {
    Info::Show_Info("WARNING", "Too many points in the slice", "Increase the step or reduce the width", "", "Continue");
    return -1;
  };
  // The point arrays of S() are filled below for n entries and must not be overrun.
  if (n > Max_Points) return Refuse();
  // Room counted before the question: a refused slice asks nothing. An
  // existing slice of the same depth gives its place back.
  int32_t* M = Mem();
  int64_t end = End_Word(M, Memory_Words);
  int64_t same = 0;
  for (const int64_t st : Slice_Starts(M, Memory_Words))
    if (M[st + H_Depth] == Q.USF_Slice_Depth) same = Header_Words + 2 * int64_t{M[st + H_Couples]};
  // The extra word is for the end mark.
  if (end - same + len + 1 > Memory_Words) return Refuse();

  if (Usf_Remove_Slice_if_Exist(Q.USF_Slice_Depth) == -1) return -1;
  // The removal may have shortened the chain, so the end is found again, and the slice goes in
  // front of the first deeper one to keep the depths ascending.
  end = End_Word(M, Memory_Words);
  int64_t at = end;
  for (const int64_t st : Slice_Starts(M, Memory_Words))
    if (M[st + H_Depth] > Q.USF_Slice_Depth) {
      at = st;
      break;
    }
  // The + 1 takes the end mark along; when the new slice goes last, the mark is the only word
  // moved.
  std::memmove(M + at + len, M + at, static_cast<size_t>(end + 1 - at) * sizeof(int32_t));
  std::fill(M + at, M + at + len, 0);
  // Depth and count at once: the reserved place is a slice of the list, so
  // Cancel finds it wherever it stands.
  M[at + H_Depth] = Q.USF_Slice_Depth;
  M[at + H_Couples] = static_cast<int32_t>(n);
  s.Slice = at;
  // Offset where Usf_Add_Point writes its next couple.
  s.Current = at + Header_Words;
  s.Slice_Nb_Couplets = static_cast<int32_t>(n);

  Q.Usf_Mode = 1;
  s.Cnt_Points = 0;
  s.Amp_Max_In_Slice = 0;
  s.Cst_AD_uv = Cst_AD_uv(Q.Module_Scale, Gain_dB_Of(Q.Tgc_Start));
  for (int64_t i = 0; i < n; ++i) {
    s.Xpos[static_cast<size_t>(i)] = first_mm + static_cast<double>(i) * step_mm;
    s.Amp[static_cast<size_t>(i)] = 0;
  }
  // Prompt reads Xpos, so the positions have to be filled first.
  Prompt(1);
  Panels::Hide_Panel(Named("Pnl_Usf_Main"));
  Panels::Show_Panel(Named("Pnl_Usf_Reduced"));
  return 0;
}

// Takes the amplitude already in Amp at index Cnt_Points as the next point; Usf_Add_Slice left 0
// there. Calls outside mode 1 or beyond the last point do nothing.
void Usf_Add_Point() {
  TState& s = S();
  int32_t* M = Mem();
  if (M == nullptr || Q.Usf_Mode != 1 || s.Cnt_Points >= s.Slice_Nb_Couplets) return;
  const int32_t k = ++s.Cnt_Points;
  const size_t ki = static_cast<size_t>(k - 1);
  // A new maximum rescales the earlier points too, so the whole curve is normalised again at every
  // point.
  s.Amp_Max_In_Slice = 0;
  for (int32_t i = 0; i < k; ++i) s.Amp_Max_In_Slice = std::max(s.Amp_Max_In_Slice, s.Amp[static_cast<size_t>(i)]);
  Normalise(k);
  if (TRyn_Plot* p = Q.Profil_Plot[2]) {
    TRyn_Plot::TXY_Curve& c = p->XY_Curves[1];
    // The old curve has to be erased while Nb_Points still describes what was drawn. A line needs
    // two points, so the first one draws nothing.
    if (k > 2 && c.Plotted) p->Erase_Curve(1);
    c.Nb_Points = std::min(c.Nb_Points + 1, Ryn_Plot::Nb_Points_Max);
    if (k > 1) p->Update_Curve_And_Cursor(std::span<const double>(s.Amp_Norm.data(), s.Amp_Norm.size()), 1);
  }
  if (k < s.Slice_Nb_Couplets) Prompt(k + 1);

  // Positions are stored in hundredths of a millimetre: -4.8 becomes -480, and Usf_Select_Slice
  // multiplies by 0.01 to get it back.
  M[s.Current] = Uti::Round<int32_t>(s.Xpos[ki] * 100);
  // Capped at the largest int32_t before the conversion.
  M[s.Current + 1] = Uti::Round<int32_t>(std::min(s.Amp[ki], 2147483647.0));
  s.Current += 2;

  if (k != s.Slice_Nb_Couplets) return;
  // Comes before the header is written, which takes Width_6dB from the state.
  Usf_Compute_Width_6dB();
  int32_t* h = M + s.Slice;
  h[H_Depth] = Q.USF_Slice_Depth;
  h[H_Couples] = s.Slice_Nb_Couplets;
  h[H_Width] = Q.Usf_Width;
  h[H_Step] = Q.Usf_Step;
  h[H_Xorg] = Q.Usf_Xorg;
  h[H_Yorg] = Q.Usf_Yorg;
  h[H_Freq_Emi] = Q.Freq_Emi;
  h[H_Power] = Q.US_Power_Level;
  h[H_Burst] = Q.Burst_Length;
  h[H_Width_6dB] = s.Width_6dB;
  h[H_Prf] = Q.Prf_Periode_us;
  // The header holds the gain in dB rather than Tgc_Start, so Usf_Select_Slice can pass it to
  // Cst_AD_uv directly.
  h[H_Gain_dB] = Gain_dB_Of(Q.Tgc_Start);
  h[H_Module_Scale] = Q.Module_Scale;
  for (int32_t w = 13; w < Header_Words; ++w) h[w] = 0;
  s.Tgc = h[H_Gain_dB];
  Rebuild_List(static_cast<int32_t>(Slice_Depths().size()) - 1);
  Panels::Hide_Panel(Named("Pnl_Usf_Reduced"));
  Panels::Show_Panel(Named("Pnl_Usf_Main"));
  Q.Usf_Mode = 2;
  // From here on Usf_Exit asks before it drops the data.
  Q.Usf_Saved_Done = false;
  Post_Restart();
}

// Makes a stored slice the current one: its header goes into the parameters of Q and its couples
// into the arrays of S(). A depth that is not in the list changes nothing.
void Usf_Select_Slice(int32_t Depth) {
  int32_t* M = Mem();
  if (M == nullptr) return;
  const std::vector<int64_t> starts = Slice_Starts(M, Memory_Words);
  int32_t index = -1;
  for (size_t k = 0; k < starts.size(); ++k)
    if (M[starts[k] + H_Depth] == Depth) {
      index = static_cast<int32_t>(k);
      break;
    }
  if (index < 0) return;
  TState& s = S();
  s.Slice = starts[static_cast<size_t>(index)];
  if (gui::List_Box* l = Slice_List(); l != nullptr && index < l->Count()) l->Set_Item_Index(index);

  const int32_t* h = M + s.Slice;
  std::vector<std::string> repaired;
  Q.USF_Slice_Depth = h[H_Depth];
  // A slice may hold more couples than the arrays; only the first Max_Points are loaded.
  s.Slice_Nb_Couplets = std::min(h[H_Couples], Max_Points);
  Q.Usf_Width = h[H_Width];
  Q.Usf_Step = h[H_Step];
  Q.Usf_Xorg = h[H_Xorg];
  Q.Usf_Yorg = h[H_Yorg];
  // Header values can come from a file, so these are checked against the parameter's range before
  // they take effect. The repaired names are gathered for a single message below.
  Q.Freq_Emi = Guarded("Freq_Emi", h[H_Freq_Emi], Depth, repaired);
  Q.US_Power_Level = h[H_Power];
  Q.Burst_Length = Guarded("Burst_Length", h[H_Burst], Depth, repaired);
  s.Width_6dB = h[H_Width_6dB];
  Q.Prf_Periode_us = Guarded("Prf_Periode_us", h[H_Prf], Depth, repaired);
  s.Tgc = h[H_Gain_dB];
  Q.Module_Scale = Guarded("Module_Scale", h[H_Module_Scale], Depth, repaired);
  if (!repaired.empty()) {
    std::string names;
    for (const std::string& r : repaired) names += (names.empty() ? "" : ", ") + r;
    Info::Show_Info("WARNING", "Unusable values in the slice were replaced", names, "", "Continue");
  }
  s.Cst_AD_uv = Cst_AD_uv(Q.Module_Scale, s.Tgc);

  s.Amp_Max_In_Slice = 0;
  const int32_t n = s.Slice_Nb_Couplets;
  for (int32_t i = 0; i < n; ++i) {
    s.Xpos[static_cast<size_t>(i)] = h[Header_Words + 2 * i] * 0.01;
    s.Amp[static_cast<size_t>(i)] = h[Header_Words + 2 * i + 1];
    s.Amp_Max_In_Slice = std::max(s.Amp_Max_In_Slice, s.Amp[static_cast<size_t>(i)]);
  }
  Normalise(n);
}

void Usf_Ini_Visualisation() {
  W().Set_Visible("Lbl_Usf_File", true);
  W().Set_Caption("Lbl_Usf_File", "FILE : " + Q.Last_Used_FileName);
  Rebuild_List(-1);
  Q.Usf_Mode = 2;
  const std::vector<int32_t> depths = Slice_Depths();
  // A file without slices keeps the parameters in force.
  if (depths.empty()) return;
  Q.USF_Slice_Depth = depths.front();
  Usf_Select_Slice(Q.USF_Slice_Depth);
}

// ---- Computations -----------------------------------------------------------------------------

void Usf_Compute_Width_6dB() {
  TState& s = S();
  const size_t n = static_cast<size_t>(std::clamp(s.Slice_Nb_Couplets, 0, Max_Points));
  const TWidth_6dB w = Width_6dB_Of({s.Xpos.data(), n}, {s.Amp_Norm.data(), n});
  s.Width_6dB = w.Width;
  s.Depth_6dB_N = w.N;
  s.Depth_6dB_P = w.P;
}

// Fits a line through depth against half width beyond the narrowest slice to get the beam's half
// angle and its diameter at depth 0. Xpos and Ypos end up holding this curve instead of the points
// of a slice.
void Usf_Compute_Div() {
  TState& s = S();
  const int32_t* M = Mem();
  const std::vector<int64_t> starts = Slice_Starts(M, Memory_Words);
  const int32_t count = static_cast<int32_t>(std::min<size_t>(starts.size(), Max_Points));
  // Selecting loads parameters as well, so afterwards those of the last slice are in force.
  for (int32_t i = 0; i < count; ++i) Usf_Select_Slice(M[starts[static_cast<size_t>(i)] + H_Depth]);
  s.Nb_Coupes = count;
  int32_t wmax = 0;
  int32_t narrowest = -1;
  int32_t wmin = 1000000;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t* h = M + starts[static_cast<size_t>(i)];
    const size_t k = static_cast<size_t>(i);
    s.Ypos[k] = h[H_Depth];
    // Half the width, from hundredths of a millimetre to millimetres: 240 gives 1.2. Xpos_Inv
    // mirrors it for the other side of the beam.
    s.Xpos[k] = h[H_Width_6dB] * 0.005;
    s.Xpos_Inv[k] = -s.Xpos[k];
    wmax = std::max(wmax, h[H_Width_6dB]);
    // Unknown widths (0) are no candidates.
    if (h[H_Width_6dB] > 0 && h[H_Width_6dB] < wmin) {
      wmin = h[H_Width_6dB];
      narrowest = i;
    }
  }
  if (TRyn_Plot* p = Q.Profil_Plot[1]) {
    TRyn_Plot::TXY_Curve& r = p->XY_Curves[p->Ref_Curve()];
    // Symmetrical about the axis: a largest width of 240 gives -1.2 to +1.2 mm.
    r.Vmin_X = wmax > 0 ? -0.005 * wmax : -1.0;
    r.Range_X = wmax > 0 ? 0.01 * wmax : 2.0;
    r.Vmin_Y = 0;
    r.Range_Y = count > 0 && s.Ypos[static_cast<size_t>(count - 1)] > 0 ? s.Ypos[static_cast<size_t>(count - 1)] : 100.0;
  }
  // Depth against half width, from the narrowest slice on, known widths only.
  std::vector<double> x, y;
  // With no known width narrowest stays -1, the loop does not run and the angle becomes "?".
  for (int32_t i = std::max(narrowest, 0); narrowest >= 0 && i < count; ++i) {
    const size_t k = static_cast<size_t>(i);
    if (s.Xpos[k] <= 0) continue;
    x.push_back(s.Xpos[k]);
    y.push_back(s.Ypos[k]);
  }
  double a = 0, b = 0;
  // A slope of 0 is turned away as well, since the diameter divides by it.
  if (!Droite_De_Regression(x, y, static_cast<int32_t>(x.size()), a, b) || a == 0) {
    s.Div_Demi_Angle = "?";
    return;
  }
  s.Xa1_Div = a;
  s.Xa0_Div = b;
  // The slope is depth over half width, so its arc tangent is measured from the width axis and 90
  // degrees minus it from the beam axis. A slope of 10 gives 5.71 degrees.
  s.Div_Demi_Angle = Fixed(90 - std::atan(a) * 57.29577951308232, 5, 2);
  // At depth 0 the half width is -b / a, and twice that is the diameter: a = 10 and b = -20 give 4
  // mm.
  s.Diam_Origine = Fixed(-2 * b / a, 5, 2);
}

// Takes the highest amplitude of each slice and expresses it in dB below the strongest slice.
void Usf_Compute_Attenuation() {
  TState& s = S();
  const int32_t* M = Mem();
  const std::vector<int64_t> starts = Slice_Starts(M, Memory_Words);
  const int32_t count = static_cast<int32_t>(std::min<size_t>(starts.size(), Max_Points));
  s.Amp_Max = 0;
  double amin = 1e9;
  // Slices of maximum 0 have no attenuation: they stay out.
  int32_t kept = 0;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t* h = M + starts[static_cast<size_t>(i)];
    double m = 0;
    for (int32_t c = 0; c < h[H_Couples]; ++c) m = std::max<double>(m, h[Header_Words + 2 * c + 1]);
    if (!(m > 0)) continue;
    // Filled by kept, not by i, so skipped slices leave no holes and an index here need not match
    // the slice's place in the chain.
    s.Ypos[static_cast<size_t>(kept)] = h[H_Depth];
    s.Xpos[static_cast<size_t>(kept)] = m;
    s.Amp_Max = std::max(s.Amp_Max, m);
    amin = std::min(amin, m);
    ++kept;
  }
  s.Nb_Coupes = kept;
  // Needs the final Amp_Max, hence a second pass. Maxima of 1000 and 100 become 0 and 20 dB.
  for (int32_t i = 0; i < kept; ++i)
    s.Xpos[static_cast<size_t>(i)] = -20 * std::log10(s.Xpos[static_cast<size_t>(i)] / s.Amp_Max);
  double ka = 0, kb = 0;
  Droite_De_Regression(s.Xpos, s.Ypos, kept, ka, kb);
  if (TRyn_Plot* p = Q.Profil_Plot[1]) {
    TRyn_Plot::TXY_Curve& r = p->XY_Curves[p->Ref_Curve()];
    const double range_x = kept > 0 ? -20 * std::log10(amin / s.Amp_Max) : 0.0;
    r.Vmin_X = 0;
    r.Range_X = range_x > 0 ? range_x : 10.0;
    const double top = kept > 0 ? s.Ypos[0] : 0.0;
    const double range_y = kept > 0 ? s.Ypos[static_cast<size_t>(kept - 1)] - top : 0.0;
    // A single depth has no range of its own and is centred in 20 mm: a slice at 50 shows 40 to
    // 60. Near the surface the axis starts at 0.
    r.Vmin_Y = range_y > 0 ? top : std::max(0.0, top - 10);
    r.Range_Y = range_y > 0 ? range_y : 20.0;
  }
}

// ---- Field files -----------------------------------------------------------------------------

namespace {

// The parameters a field file brings, kept to be given back.
struct TKept_Parameters {
  // Copied from Q on construction, so the object must exist before the reader runs.
  TQuor_Data_Para Para = Q;
  TQuor_Data_Cfg Cfg = Q;
  void Restore() const {
    static_cast<TQuor_Data_Para&>(Q) = Para;
    static_cast<TQuor_Data_Cfg&>(Q) = Cfg;
  }
};

// Reads the chosen file into a memory of its own: the live list is put aside
// and comes back as it was. The result of the reader and the memory read
// (nil when none could be had).
int32_t Read_Aside(int32_t*& Read) {
  int32_t* live = Q.Ptr_Usf_Base;
  Q.Ptr_Usf_Base = nullptr;
  int32_t r = -2;
  try {
    r = Disk::Read_UFD_File();
  } catch (...) {
    // Whatever was reserved before the exception is handed out, so the caller can still release
    // it.
    Read = Q.Ptr_Usf_Base;
    Q.Ptr_Usf_Base = live;
    throw;
  }
  Read = Q.Ptr_Usf_Base;
  Q.Ptr_Usf_Base = live;
  return r;
}

// The release works on the current base pointer, so Block takes its place for the call and the
// live list is put back afterwards.
void Release(int32_t* Block) {
  int32_t* live = Q.Ptr_Usf_Base;
  Q.Ptr_Usf_Base = Block;
  Disk::Release_Usf_Memory();
  Q.Ptr_Usf_Base = live;
}

}  // namespace

// Reads the file only for the reader's result; the memory read is released and the parameters are
// restored, also when the reader throws.
int32_t Peek_Field_File() {
  const TKept_Parameters kept;
  int32_t* read = nullptr;
  int32_t r = -2;
  try {
    r = Read_Aside(read);
  } catch (...) {
    Release(read);
    kept.Restore();
    throw;
  }
  Release(read);
  kept.Restore();
  return r;
}

void Read_Field_File() {
  const TKept_Parameters kept;
  int32_t* read = nullptr;
  int32_t r = -2;
  try {
    r = Read_Aside(read);
  } catch (...) {
    // An exception is treated like a failed read and ends in the same message.
    r = -2;
  }
  // After a failure the previous list and parameters are still in force.
  if (r < 0 || read == nullptr) {
    Release(read);
    kept.Restore();
    Info::Show_Info("ERROR", "Can't read the data file", "", "", "Continue");
    Rebuild_List(-1);
    Panels::Show_Panel(Named("Pnl_Usf_Main"));
    return;
  }
  // A file without slices has nothing to show the parameters of.
  if (Slice_Starts(read, Memory_Words).empty()) kept.Restore();
  // The old list is given up only now that the new one has been read.
  Disk::Release_Usf_Memory();
  Q.Ptr_Usf_Base = read;
  // The old offset pointed into the memory just released.
  S().Slice = 0;
  Q.Usf_Saved_Done = true;
  Panels::Show_Panel(Named("Pnl_Usf_Main"));
  // Lists the slices and selects the first through Q.Ptr_Usf_Base, so the new memory must already
  // be in place.
  Usf_Ini_Visualisation();
}

}  // namespace Us_Field
