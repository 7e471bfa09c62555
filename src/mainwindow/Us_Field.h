#pragma once
// The ultrasonic-field measurement (Measured_Data 6): a transducer's beam
// measured slice by slice. A slice is a row of lateral positions at one
// depth; for each the user stores the current echo maximum (space bar or a
// double click on the prompt). Completed slices are kept sorted by depth in
// the slice memory at Q.Ptr_Usf_Base (layout in datafiles/Disk_UFD.h) and
// shown one by one with their -6 dB width, as the divergence of the beam or
// as the attenuation of the slice maxima.
//   Us_Field::Usf_Init();            // command 22: empty list, field set-up
//   Us_Field::Usf_Add_Slice();       // a slice at USF_Slice_Depth, Usf_Mode 1
//   Us_Field::Usf_Add_Point();       // per point; the last one completes it
//   Us_Field::Show_Us_Field();       // the profile loop's field step
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Us_Field {

// Points of a slice the working arrays hold.
inline constexpr int32_t Max_Points = 10000;
// Words of the slice memory.
inline constexpr int64_t Memory_Words = 250000;
inline constexpr int32_t Header_Words = 16;

// Header words of a slice (0-based offsets from its start).
enum THeader : int32_t {
  H_Depth = 0,
  H_Couples = 1,
  H_Width = 2,
  H_Step = 3,
  H_Xorg = 4,
  H_Yorg = 5,
  H_Freq_Emi = 6,
  H_Power = 7,
  H_Burst = 8,
  H_Width_6dB = 9,
  H_Prf = 10,
  H_Gain_dB = 11,
  H_Module_Scale = 12,
};

// The unit's state besides the globals of Q (Usf_Mode, Usf_Saved_Done, the
// configured width, step and origins). Arrays are 0-based: value i of the
// descriptions is element i - 1.
struct TState {
  std::vector<double> Xpos = std::vector<double>(Max_Points, 0.0);      // mm; half widths; attenuations
  std::vector<double> Xpos_Inv = std::vector<double>(Max_Points, 0.0);  // negated half widths
  std::vector<double> Ypos = std::vector<double>(Max_Points, 0.0);      // slice depths
  std::vector<double> Amp = std::vector<double>(Max_Points, 0.0);       // microvolts
  std::vector<double> Amp_Norm = std::vector<double>(Max_Points, 0.0);  // Amp / slice maximum
  int32_t Slice_Nb_Couplets = 1;
  int32_t Cnt_Points = 0;
  double Amp_Max_In_Slice = 0;
  double Cst_AD_uv = 0;
  double Depth_6dB_N = 0;
  double Depth_6dB_P = 0;
  int32_t Width_6dB = 0;  // 0.01 mm; 0 unknown
  int32_t Nb_Coupes = 0;
  double Xa1_Div = 0;
  double Xa0_Div = 0;
  std::string Div_Demi_Angle = "?";
  std::string Diam_Origine = "?";
  double Amp_Max = 0;
  int32_t Tgc = 0;       // gain in dB of the slice shown
  // The last set-up's steps and the width they kept: set up again with that
  // width and step, a slice keeps its points.
  int32_t Kept_K = -1;
  int32_t Kept_Width = -1;
  int32_t Kept_Step = -1;
  int64_t Slice = 0;     // word of the slice measured or shown
  int64_t Current = 0;   // word of the next couple to write
};
TState& S();

// ---- Pure rules -----------------------------------------------------------------------------

// Points of a slice for a width (0.1 mm) and a step (0.01 mm; below 1 counts
// as 1): k steps, made even; the width kept is k x step div 10.
struct TSlice_Geometry {
  int32_t K;
  int32_t Width;     // 0.1 mm
  int32_t Couples;   // k + 1
  double First_mm;   // -k x step / 200
  double Step_mm;    // step / 100
};
TSlice_Geometry Geometry_Of(int32_t Width, int32_t Step);
// Depth span (mm) the gates cover for a slice at Depth (mm) of half width
// Half_mm: from 5 mm before the depth to 5 mm beyond its edge.
double Depth_Span_mm(double Half_mm, double Depth_mm);
// Microvolts per unit of the echo curve.
double Cst_AD_uv(int32_t Module_Scale, double Gain_dB);
// Gain in dB of a TGC start byte.
int32_t Gain_dB_Of(int32_t Tgc_Start);

// The -6 dB crossing of normalised amplitudes A over positions X (same
// length N): the width in 0.01 mm, 0 when a side has no crossing inside the
// scan (then N and P are 0).
struct TWidth_6dB {
  int32_t Width;
  double N;
  double P;
};
TWidth_6dB Width_6dB_Of(std::span<const double> X, std::span<const double> A);

// Least-squares line Y = Ka x X + Kb over the first Nbp values: false (Ka
// and Kb unchanged) with fewer than two distinct X.
bool Droite_De_Regression(std::span<const double> Tab_X, std::span<const double> Tab_Y, int32_t Nbp, double& Ka,
                          double& Kb);

// Slices of the list at M (Words words): the start word of each, in order.
// A slice that does not fit ends the walk.
std::vector<int64_t> Slice_Starts(const int32_t* M, int64_t Words);
// The list's end mark word.
int64_t End_Word(const int32_t* M, int64_t Words);

// ---- The unit's routines ---------------------------------------------------------------------

// Enters the mode: 0, or -1 when the slice memory cannot be had.
int32_t Usf_Init();
// Point count and gate window of a slice at USF_Slice_Depth; Usf_Mode 0;
// Pnl_Usf_Main shown.
void Usf_Ini_Measure();
// A new slice at USF_Slice_Depth and its point entry: 0, or -1 (the user
// keeps an existing slice of that depth, or the slice is refused).
int32_t Usf_Add_Slice();
// Stores the current echo maximum at the next position.
void Usf_Add_Point();
// A field file read: its slices listed, the first one shown.
void Usf_Ini_Visualisation();
void Usf_Select_Slice(int32_t Depth);
// 0 not found, 1 removed, -1 the user keeps it; a negative depth removes
// without asking.
int32_t Usf_Remove_Slice_if_Exist(int32_t Depth);
void Usf_Compute_Width_6dB();
void Usf_Show_Width_6dB();
void Usf_Compute_Div();
void Usf_Compute_Attenuation();
// 0 left (the profile memory let go: the restart that follows asks
// nothing more), -1 the user stays.
int32_t Usf_Exit();

// The depths of the list's slices, in order.
std::vector<int32_t> Slice_Depths();
// List_Usf_Slices filled with the depths, Select its item (-1 none).
void Rebuild_List(int32_t Select);

// ---- Field files -----------------------------------------------------------------------------

// The get-file flow's Accept in the field mode: the chosen file
// (Last_Used_Directory / Last_Used_FileName) read into a fresh slice memory
// that replaces the list only when it was read; else "Can't read the data
// file" and the list and parameters stay. Pnl_Usf_Main is shown again and a
// read file is shown (Usf_Ini_Visualisation).
void Read_Field_File();
// The chooser's look at a field file: read into a scratch memory, the list
// and the parameters untouched. 0 read, else the reader's result.
int32_t Peek_Field_File();

// The profile loop's field step for Usf_Mode.
void Show_Us_Field();
// What the divergence or attenuation display writes on its plot when it
// has nothing to draw (too few slices, no slice with a -6 dB width, no
// slice weaker than another); "" when it draws, and in the other modes.
std::string Empty_Display_Note();

}  // namespace Us_Field
