#pragma once
// The decoded curves and the measurement cursors: what each profile becomes
// once its coded bytes are physical values, the cursor statistics, the block
// statistics, the per-gate histograms and the settings of the
// profile extraction.
#include <cstdint>
#include <string>

#include "engine/Quor_Const.h"
#include "platform/os/Arr.h"

class TRyn_Plot;
class TNv_Panel_V1;
namespace gui {
class Label;
}

// Values a curve holds (gates or spectrum points).
constexpr int32_t Nb_Curve_Values = 2048;
// Columns of the block statistics (one per stored value of a record).
constexpr int32_t Nb_Stat_Columns = 20000;
// Largest number of histogram classes.
constexpr int32_t Histo_Nb_Classes_Max = 256;

// Bits of TQuor_Curves::Status.
constexpr int Curve_In_Use_Bit = 0;
constexpr int Curve_Drawn_Bit = 1;
constexpr int Curve_New_Values_Bit = 2;     // new values not yet time-filtered
constexpr int Curve_Filter_Kind_Bit = 4;    // 2 bits: Filter_Kind_ values
constexpr int Curve_Filter_Kind_Width = 2;
constexpr int Curve_Alia_Reference_Bit = 6;  // reference curve of an aliasing group
constexpr int Curve_Filter_Slot_Bit = 7;     // 4 bits: filter slot 1-15
constexpr int Curve_Filter_Slot_Width = 4;
constexpr int Curve_Space_Median_Bit = 11;   // spatial median after the correction
constexpr int Curve_Space_Median_Window_Bit = 24;  // 5 bits: its window in gates
constexpr int Curve_Space_Median_Window_Width = 5;

constexpr int32_t Filter_Kind_None = 0;
constexpr int32_t Filter_Kind_Moving_Average = 1;
constexpr int32_t Filter_Kind_Running_Median = 2;

// One logical curve.
struct TQuor_Curves {
  int32_t Data_Type;
  int32_t Nb_Values;  // values shown
  std::string X_Legende;
  std::string X_Unit;
  std::string Y_Legende;
  std::string Y_Unit;
  int32_t Color;  // $BBGGRR
  TRyn_Plot* Ryn_Plot;
  int32_t No_Curve_Ryn_Plot;
  int32_t Status;  // Curve_ bits above
  os::Arr<double, 1, Nb_Curve_Values> Y;
  bool operator==(const TQuor_Curves&) const = default;
};

// One measurement cursor.
struct TQuor_Cursors {
  bool Visible;
  int32_t Quor_Curve;  // curve it sits on, -1 none
  int32_t No_Cursor;   // cursor number on the plot
  double X_Value;      // depth at its gate
  double Y_Value;      // value at its gate
  double Som;
  double Som_Sdev;
  double Mean;
  double Sdev;
  double Max;
  double Min;
  gui::Label* X_Lbl_Value;
  gui::Label* Y_Lbl_Value;
  gui::Label* Lbl_Mean;
  gui::Label* Lbl_Sdev;
  gui::Label* Lbl_Max;
  gui::Label* Lbl_Min;
  int32_t Mouse_Button;
  TNv_Panel_V1* Pnl_Values;
  // What the statistics were taken from since their reset: the curve (0 when
  // the cursor took no values), its gate and the quantity the curve shows.
  int32_t Stat_Curve;
  int32_t Stat_Gate;
  std::string Stat_Quantity;
  bool operator==(const TQuor_Cursors&) const = default;
};

struct TQuor_Data_Curves {
  os::Arr<TQuor_Curves, 1, Nb_Quor_Curves> Quor_Curves;
  os::Arr<int32_t, 1, Nb_Channels> First_Quor_Curve;  // first curve of each channel

  // Coding factors of the 2D/3D receivers (value per code), derived with
  // the other coding factors.
  double Coded_Value_To_Frequency_For_Tr1;
  double Coded_Value_To_Frequency_For_Tr2;
  double Coded_Value_To_Frequency_For_Tr3;
  double Coded_Value_To_Frequency_Dealiazed_TR1;
  double Coded_Value_To_Frequency_Dealiazed_TR2;
  double Coded_Value_To_Frequency_Dealiazed_TR3;

  // Scale of the stored calibrated velocities: 10 (mm/s x 10) or 1 (mm/s).
  os::Arr<int32_t, 1, 3> Velocity_Record_Factor;
  int32_t Sound_Speed_Nb_Measures;  // measures of the last sound-speed record

  // X values of the curves: the depths of the gates (1D and 2D/3D).
  os::Arr<double, 1, Nb_Curve_Values> Depths;
  os::Arr<double, 1, Nb_Gates_max> MD_Depths;

  // Per-gate histograms: class counts, the colour each cell was last drawn
  // with, and the largest count of each gate.
  double Histo_Vmax;
  double Histo_Cell_Size;  // value span of one class
  os::Arr<os::Arr<int32_t, 1, Histo_Nb_Classes_Max>, 1, Nb_Gates_max> Histo_Count;
  os::Arr<os::Arr<int32_t, 1, Histo_Nb_Classes_Max>, 1, Nb_Gates_max> Histo_Color;
  os::Arr<int32_t, 1, Nb_Gates_max> Histo_max;

  // Names of the sub-block data types of a profile record, by type code,
  // and their class (which types the comparison may put together); filled
  // at start-up.
  os::Arr<std::string, 0, Nb_Data_Types - 1> Measured_Data_Txt;
  os::Arr<int32_t, 0, Nb_Data_Types - 1> Measured_Data_Compatibility;

  // Measurement cursors and their running statistics.
  os::Arr<TQuor_Cursors, 1, Nb_Quor_Cursors> Quor_Cursors;
  int32_t Quor_Nb_Cursors;
  int32_t Quor_Cursors_Stat_Cnt;
  int32_t Quor_Cursors_Stat_Mode;  // Measured_Data of the values counted
  gui::Label* Lbl_Cursor_Stat_Counter;

  // Block statistics: one entry per value column.
  os::Arr<double, 1, Nb_Stat_Columns> Mean1_V;
  os::Arr<double, 1, Nb_Stat_Columns> Ecart1_V;
  os::Arr<double, 1, Nb_Stat_Columns> Max1_V;
  os::Arr<double, 1, Nb_Stat_Columns> Min1_V;
  // (the statistics leave Previous_Time_Stamp on the last record visited)

  // Profile extraction from a file: bit 0 of Extract_Flt_Flag filters the
  // gates; the ranges kept.
  int32_t Extract_Flt_Flag;
  int32_t Flt_First_Gate;
  int32_t Flt_Last_Gate;
  int32_t Flt_First_Block;
  int32_t Flt_Last_Block;
  int32_t Flt_First_Profile;
  int32_t Flt_Last_Profile;

  bool operator==(const TQuor_Data_Curves&) const = default;
};
