/*
 * Turns the raw codes of measurement records into physical values and text, converts between gates
 * and depths, and derives statistics and a flow rate. One conversion chosen by data type serves
 * single bytes and whole 256-entry tables, and the block statistics read their byte values through
 * it. Set-up, curves, cursors and record memory come from the global Q, so a result follows what
 * is set there at the time of the call. Cursor statistics build up in Q over successive calls,
 * whereas those of a block are computed afresh in two passes over its records.
 */
#include "engine/Compute.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/Bit_Words.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Record_Bytes.h"
#include "engine/Result_Block.h"
#include "engine/Uti_Profile.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Numeric.h"
#include "widgets/Nv_Format.h"

namespace Compute {

namespace {

using namespace Result_Block;
using Record_Bytes::Rd16;
using Record_Bytes::Rd32;

std::string Fixed(double Value, int32_t Precision, int32_t Digits) {
  return Nv_Format::Float_To_Str(Value, Nv_Format::TFloat_Format::ffFixed, Precision, Digits);
}

// The product is taken in 64 bits so that a large scale cannot overflow, and the division drops
// the fraction before the value becomes a double. With a scale of 1000, byte 128 gives 500 and
// byte 255 gives 996, so the full scale itself is not reached.
double Scaled_Module(int32_t Scale, uint8_t Byte) { return static_cast<double>((int64_t{Scale} * Byte) / 256); }

// Reads the byte as two's complement: 127 stays 127, 128 becomes -128 and 200 becomes -56.
double Signed(uint8_t Byte) { return static_cast<int8_t>(Byte); }

int16_t I16(const uint8_t* p) { return static_cast<int16_t>(Rd16(p)); }

}  // namespace

// The test relies on the numbering of the type constants: whatever lies between the two ends of a
// range counts as one byte wide. A constant added inside a range therefore also needs a case in
// With_Byte_Conversion, or its values read as 0.
bool Is_Byte_Type(int32_t Data_Type) {
  return (Data_Type >= Data_Type_Velocity && Data_Type <= Data_Type_Phase_deg_10) ||
         (Data_Type >= Data_Type_Frequency && Data_Type <= Data_Type_Energy_TR3) ||
         (Data_Type >= Data_Type_Aliasing_Refer && Data_Type <= Data_Type_Aliasing_Refer_TR3);
}

namespace {

// Calls Use with the conversion of one byte of Data_Type, its set-up values
// read once, so that a table of the 256 codes resolves them only once.
template <typename Use>
auto With_Byte_Conversion(int32_t Data_Type, Use use) {
  // Offset and factor are captured by value, so the converter no longer looks at Q once it is
  // built.
  auto coded = [](int32_t Offset, double Factor) {
    return [Offset, Factor](uint8_t Byte) { return Byte_To_Velocity(Byte, Offset, Factor); };
  };
  auto module = [](int32_t Scale) { return [Scale](uint8_t Byte) { return Scaled_Module(Scale, Byte); }; };
  auto signed_times = [](double Factor) { return [Factor](uint8_t Byte) { return Signed(Byte) * Factor; }; };
  // Each case builds a lambda of its own type, which is why the converter is handed to Use instead
  // of being returned. Use must give the same result type for every case, since the function's
  // return type is deduced from all of them.
  switch (Data_Type) {
    case Data_Type_Velocity: return use(coded(Q.Velocity_Offset, Q.Coded_Value_To_Velocity));
    case Data_Type_Echo:
    case Data_Type_Energy: return use(module(Q.Module_Scale));
    case Data_Type_Gate_FFT:
      return use([Pmax = Q.FFT_Scale_Pmax, Gain = Q.Over_All_Gain_dB](uint8_t Byte) {
        // Linear from -50 - Gain at byte 0 to Pmax - Gain at byte 255. With Pmax 30 and Gain 10
        // that is -60 to 20 dB.
        return Byte * (Pmax + 50.0) / 255 - 50 - Gain;  // dB
      });
    // Byte 64 gives 90 degrees and byte 128 gives -180, so +180 itself does not occur.
    case Data_Type_Phase_deg_10: return use([](uint8_t Byte) { return Signed(Byte) * 180 / 128; });  // degrees
    case Data_Type_Frequency: return use(coded(Q.Velocity_Offset, Q.Coded_Value_To_Frequency));
    case Data_Type_Frequency_TR1: return use(coded(Q.Tr1_Frequency_Offset, Q.Coded_Value_To_Frequency_For_Tr1));
    case Data_Type_Frequency_TR2: return use(coded(Q.Tr2_Frequency_Offset, Q.Coded_Value_To_Frequency_For_Tr2));
    case Data_Type_Frequency_TR3: return use(coded(Q.Tr3_Frequency_Offset, Q.Coded_Value_To_Frequency_For_Tr3));
    case Data_Type_Echo_TR1:
    case Data_Type_Energy_TR1: return use(module(Q.MD_Module_Scale_Tr1));
    case Data_Type_Echo_TR2:
    case Data_Type_Energy_TR2: return use(module(Q.MD_Module_Scale_Tr2));
    case Data_Type_Echo_TR3:
    case Data_Type_Energy_TR3: return use(module(Q.MD_Module_Scale_Tr3));
    case Data_Type_Aliasing_Refer:
      // The Doppler-frequency test mode codes its reference without an offset.
      if (Q.Measured_Data == Meas_Doppler_Frequency) return use(signed_times(Q.Coded_Value_To_Frequency_Dealiazed));
      return use(coded(Q.Velocity_Offset, Q.Coded_Value_To_Velocity_Dealiazed));
    case Data_Type_Aliasing_Refer_TR1: return use(signed_times(Q.Coded_Value_To_Frequency_Dealiazed_TR1));
    case Data_Type_Aliasing_Refer_TR2: return use(signed_times(Q.Coded_Value_To_Frequency_Dealiazed_TR2));
    case Data_Type_Aliasing_Refer_TR3: return use(signed_times(Q.Coded_Value_To_Frequency_Dealiazed_TR3));
    default: return use([](uint8_t) { return 0.0; });
  }
}

}  // namespace

double Byte_Value(int32_t Data_Type, uint8_t Byte) {
  return With_Byte_Conversion(Data_Type, [Byte](auto Convert) { return Convert(Byte); });
}

// Suits callers that convert many bytes of one type: the result for code b stands in Table[b]. The
// table is a snapshot and must be built again when the scale, offset or factor in Q changes.
void Byte_Values(int32_t Data_Type, std::array<double, 256>& Table) {
  With_Byte_Conversion(Data_Type, [&Table](auto Convert) {
    for (size_t b = 0; b < Table.size(); ++b) Table[b] = Convert(static_cast<uint8_t>(b));
  });
}

// Index counts bytes from Base, not values. The number goes to Value and its text is the result; a
// type that neither branch knows gives 0 and an empty text.
std::string Calibre_Value(double& Value, const uint8_t* Base, int32_t Index, int32_t Data_Type) {
  const uint8_t* p = Base + Index;
  if (Is_Byte_Type(Data_Type)) {
    Value = Byte_Value(Data_Type, *p);
    // The de-aliasing reference counts as a velocity except in the Doppler-frequency mode,
    // matching the choice of factor in With_Byte_Conversion. Velocities get three decimals, the
    // other byte types one.
    const bool velocity = Data_Type == Data_Type_Velocity ||
                          (Data_Type == Data_Type_Aliasing_Refer && Q.Measured_Data != Meas_Doppler_Frequency);
    return velocity ? Fixed(Value, 6, 3) : Fixed(Value, 5, 1);
  }
  switch (Data_Type) {
    case Data_Type_Vitson: Value = Rd16(p); return Fixed(Value, 5, 1);
    case Data_Type_Velocity_mm_s_10:
    case Data_Type_Frequency_Hz_10:
    // These types hold ten times the value as a signed 16-bit number, so a stored -125 reads as
    // -12.5.
    case Data_Type_Angle_Deg_10: Value = I16(p) / 10.0; return Fixed(Value, 6, 3);
    case Data_Type_Velocity_mm_s:
    case Data_Type_IQ: Value = I16(p); return Fixed(Value, 6, 3);
    case Data_Type_Flow_ml_min: Value = static_cast<int32_t>(Rd32(p)); return Fixed(Value, 10, 4);
    default: Value = 0.0; return std::string();
  }
}

// ---- Gates and depths ------------------------------------------------------------------------

double No_Gate_To_Depth_mm(int32_t n, int32_t skip) {
  // Gates count from 1 and lie skip + 1 samples apart, starting Indice_First_Gate samples after
  // the origin. The sample count over Freq_AD gives microseconds, from which the analog delay and
  // the coupling time are taken off. Gate 11 with skip 1, first index 20 and Freq_AD 8000 lies at
  // 40 samples or 5 us; without delays, at 1500 m/s in pulse-echo, that is 3.75 mm. Delays longer
  // than the gate's time give a negative depth.
  if (!(Q.Freq_AD > 0)) return 0.0;
  double t_us = ((static_cast<double>(n) - 1) * (static_cast<double>(skip) + 1) + Q.Indice_First_Gate) * 1000 /
                    Q.Freq_AD -
                Q.Retard_analog_ns * 0.001 - Q.Coupling_Time_us;
  // Pulse-echo: the sound travels the depth twice.
  return t_us * Q.Sound_Speed * (Bit_Words::Fct_Pulse_Echo(Q.QUOR_Fct_Mode) ? 0.0005 : 0.001);
}

// The inverse of No_Gate_To_Depth_mm for gate 1: the delays taken off there are added back here,
// so the two must change together. With the same set-up, 3.75 mm in pulse-echo needs 5 us and
// gives index 40. The result is not limited to a range.
int32_t Depth_mm_To_Indice_First_Gate(double Depth_mm) {
  if (Q.Sound_Speed <= 0) return 0;
  const double path = (Bit_Words::Fct_Pulse_Echo(Q.QUOR_Fct_Mode) ? 2 : 1) * Depth_mm * 1000 / Q.Sound_Speed;
  return os::Round<int32_t>(Q.Freq_AD * 0.001 * (Q.Coupling_Time_us + path + Q.Retard_analog_ns * 0.001));
}

// Counts the gates that fit between the first gate and the end of the period, less the dead time.
// prf_us is the period in microseconds, not a rate. With Freq_AD 8000, a period of 110, first gate
// 40 (5 us), a dead time of 5 and skip 1, and no model-dependent extra, 100 us remain and hold 400
// gates. When not even one fits the result is -1, so callers never get 0.
int32_t Nb_Possible_Gates(int32_t prf_us, int32_t first_gate, int32_t skip) {
  // A skip of -1 would make the divisor below zero.
  if (!(Q.Freq_AD > 0) || skip < 0) return -1;
  double e = first_gate * 1000.0 / Q.Freq_AD + Q.Temps_Mort_Entre_Tir_us;
  // Models before the RynE lose further time in each period, the more the lower the emitting
  // frequency. The test on Freq_Emi guards the divisions.
  if (Q.Ryn_Model < Model_RynE && Q.Freq_Emi > 0) e += 649.71 / Q.Freq_Emi + 0.490277 + 1000.0 / Q.Freq_Emi;
  // Rounded in 64 bits first, so that a huge count can be cut to INT32_MAX below instead of
  // wrapping to a negative number.
  int64_t n = os::Round<int64_t>(Q.Freq_AD * (prf_us - e) / ((static_cast<double>(skip) + 1) * 1000));
  if (n <= 0) return -1;
  return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
}

// ---- Cursor statistics -----------------------------------------------------------------------

namespace {

// Labels are optional: a null one is skipped, and the statistics are computed all the same.
void Show(gui::Label* Label, const std::string& Text) {
  if (Label != nullptr) Label->Set_Caption(Text);
}

// What a cursor takes its values from now: its curve (0 when it takes none),
// its gate and the quantity its curve shows.
struct TStat_Source {
  int32_t Curve = 0;
  int32_t Gate = 0;
  // Legend and unit of the curve's Y axis, joined. Comparing this text reveals that the same curve
  // number now shows something else, or the same thing in another unit.
  std::string Quantity;
};

// A hidden cursor, or one whose curve number is out of range, gives the default source with Curve
// 0. That test also keeps the index into Quor_Curves valid.
TStat_Source Source_Of(int32_t i) {
  const TQuor_Cursors& k = Q.Quor_Cursors[i];
  if (!k.Visible || k.Quor_Curve < 1 || k.Quor_Curve > Nb_Quor_Curves) return {};
  const TQuor_Curves& c = Q.Quor_Curves[k.Quor_Curve];
  return {k.Quor_Curve, Main_Window_Services().Measure_Cursor_Gate(i), c.Y_Legende + "|" + c.Y_Unit};
}

// Only the count and the sums are cleared. Mean, minimum, maximum and deviation keep their last
// values until the next counted value overwrites them, so the labels do not go blank.
void Reset_Sums() {
  Q.Quor_Cursors_Stat_Cnt = 0;
  Show(Q.Lbl_Cursor_Stat_Counter, "0");
  for (int32_t i = 1; i <= Nb_Quor_Cursors; ++i) Q.Quor_Cursors[i].Som = Q.Quor_Cursors[i].Som_Sdev = 0;
}

// A cursor added, shown again, moved to another gate or curve, a curve that
// now shows another quantity, or another measurement mode: the values
// counted so far are not those of what the cursors show now.
bool Sources_Changed() {
  if (Q.Quor_Cursors_Stat_Mode != Q.Measured_Data) return true;
  for (int32_t i = 1; i <= Nb_Quor_Cursors; ++i) {
    const TQuor_Cursors& k = Q.Quor_Cursors[i];
    // Compares with what Note_Sources recorded at the first value. A cursor that was idle then has
    // Stat_Curve 0, and one that missed a value since has -1; neither equals a valid curve number,
    // so both force a restart as soon as they take values again.
    const TStat_Source s = Source_Of(i);
    if (s.Curve == 0) continue;  // takes no values: its statistics stay as they were
    if (s.Curve != k.Stat_Curve || s.Gate != k.Stat_Gate || s.Quantity != k.Stat_Quantity) return true;
  }
  return false;
}

// Called only while the count is zero, so the record describes the first value of the running
// series. Idle cursors are recorded too, with curve 0.
void Note_Sources() {
  Q.Quor_Cursors_Stat_Mode = Q.Measured_Data;
  for (int32_t i = 1; i <= Nb_Quor_Cursors; ++i) {
    TQuor_Cursors& k = Q.Quor_Cursors[i];
    TStat_Source s = Source_Of(i);
    k.Stat_Curve = s.Curve;
    k.Stat_Gate = s.Gate;
    k.Stat_Quantity = std::move(s.Quantity);
  }
}

}  // namespace

// The statistics of all cursors run over the same profiles, counted from the
// first value each of them shows: whatever changes what a cursor shows
// starts them all again, so that the counter, the mean, the minimum and the
// maximum describe the same values.
void Update_Cursors_Stat(bool Reset) {
  // An explicit reset takes no value; the next call notes the sources and counts as the first.
  if (Reset) {
    Reset_Sums();
    return;
  }
  // This check must come before the sources are noted: a change puts the count to zero, and that
  // in turn makes the next line record the new sources for the value about to be added.
  if (Q.Quor_Cursors_Stat_Cnt > 0 && Sources_Changed()) Reset_Sums();
  if (Q.Quor_Cursors_Stat_Cnt <= 0) Note_Sources();
  // One count serves all cursors. It is a valid divisor for each of them because a cursor that
  // takes values now has done so since the count was 1; otherwise Sources_Changed would have
  // restarted the series.
  const int32_t c = ++Q.Quor_Cursors_Stat_Cnt;
  for (int32_t i = 1; i <= Nb_Quor_Cursors; ++i) {
    TQuor_Cursors& k = Q.Quor_Cursors[i];
    if (Source_Of(i).Curve == 0) {
      // It misses this value: when it takes values again they start anew.
      if (k.Stat_Curve != 0) k.Stat_Curve = -1;
      continue;
    }
    const double y = k.Y_Value;
    k.Som += y;
    // The first value replaces the extremes left over from the previous series.
    if (c == 1) {
      k.Max = k.Min = y;
    } else {
      if (y > k.Max) k.Max = y;
      if (y < k.Min) k.Min = y;
    }
    // The rounding of the sum never puts the mean beside the extremes.
    k.Mean = std::clamp(k.Som / c, k.Min, k.Max);
    k.Som_Sdev += (y - k.Mean) * (y - k.Mean);
    k.Sdev = std::sqrt(k.Som_Sdev / c);
    const std::string unit =
        k.Quor_Curve >= 1 && k.Quor_Curve <= Nb_Quor_Curves ? Q.Quor_Curves[k.Quor_Curve].Y_Unit : std::string();
    Show(k.Lbl_Mean, "Mean = " + Fixed(k.Mean, 5, 1) + unit);
    Show(k.Lbl_Sdev, "Sdev = " + Fixed(k.Sdev, 5, 1) + unit);
    Show(k.Lbl_Max, "Max = " + Fixed(k.Max, 5, 1) + unit);
    Show(k.Lbl_Min, "Min = " + Fixed(k.Min, 5, 1) + unit);
  }
  Show(Q.Lbl_Cursor_Stat_Counter, std::to_string(c));
}

// ---- Block statistics ----------------------------------------------------------------------------

namespace {

// Where one statistics value lies in a record. The offsets are found once, in the first fitting
// record, and reused for the others, so they hold only for records that pass Fits.
struct TColumn {
  int32_t Offset;  // from the record's start
  int32_t Data_Type;
};

// Width in bytes of one value of a sub-block that gives statistics columns, 0
// for one that gives none.
int32_t Column_Width(uint8_t Type) {
  // Outside the 2D/3D mode de-aliasing decides which form of a profile counts: the one-byte types
  // while it is off, the two-byte types while it is on. Echo and energy count either way.
  const bool active = Bit_Words::Alia_Active(Q.Aliasing_Ctrl_1);
  if (Type == Data_Type_Flow_ml_min && !Bit_Words::Mpx_ZUZ_MD(Q.Mpx_Mode)) return 4;
  if (Bit_Words::Mpx_ZUZ_MD(Q.Mpx_Mode)) {
    switch (Type) {
      case Data_Type_Frequency_TR1:
      case Data_Type_Frequency_TR2:
      case Data_Type_Frequency_TR3:
        // In the 2D/3D mode the receivers' frequencies count only in the frequency modes and
        // without de-aliasing, while their echoes and the two-byte results always do.
        return !active && (Q.Measured_Data == Meas_ZUZ_2D_Frequency || Q.Measured_Data == Meas_ZUZ_3D_Frequency)
                   ? 1
                   : 0;
      case Data_Type_Echo_TR1:
      case Data_Type_Echo_TR2:
      case Data_Type_Echo_TR3: return 1;
      case Data_Type_Velocity_mm_s_10:
      case Data_Type_Velocity_mm_s:
      case Data_Type_Frequency_Hz_10:
      case Data_Type_Angle_Deg_10: return 2;
      default: return 0;
    }
  }
  switch (Type) {
    case Data_Type_Echo:
    case Data_Type_Energy: return 1;
    case Data_Type_Velocity:
    case Data_Type_Gate_FFT:
    case Data_Type_Frequency:
    case Data_Type_TGC: return active ? 0 : 1;
    case Data_Type_Velocity_mm_s_10:
    case Data_Type_Velocity_mm_s:
    case Data_Type_Frequency_Hz_10: return active ? 2 : 0;
    default: return 0;
  }
}

// The columns of a record's layout, at most Nb_Stat_Columns.
int32_t Layout_Columns(const uint8_t* Record, std::vector<TColumn>& Out) {
  // Walks the sub-blocks of one record: after the record's two-byte length, each has a header with
  // its data length and, at byte 2, its type. Every value of a statistics type becomes a column,
  // in the order of storage.
  Out.clear();
  const int32_t L = Rd16(Record);
  const uint8_t* end = Record + L - Trailer_Bytes - 2;  // before the end mark
  const uint8_t* p = Record + 2;
  while (p + Sub_Block_Header <= end) {
    const int32_t n = Rd16(p);
    // A zero length, or one reaching past the end, stops the walk, so a damaged record can neither
    // loop forever nor yield offsets outside itself. Columns found before that point are kept.
    if (n == 0 || p + Sub_Block_Header + n > end) break;
    const int32_t w = Column_Width(p[2]);
    // A width of 0 skips the sub-block, and a remainder narrower than one value gives no column: 5
    // data bytes of a two-byte type make 2 columns.
    for (int32_t i = 0; w > 0 && i + w <= n && static_cast<int32_t>(Out.size()) < Nb_Stat_Columns; i += w)
      Out.push_back({static_cast<int32_t>(p + Sub_Block_Header + i - Record), p[2]});
    p += Sub_Block_Header + n;
  }
  return static_cast<int32_t>(Out.size());
}

// Equal length is taken as the sign of an equal layout, and it also keeps the column offsets
// inside the record. A record of the right channel but another length is left out of the
// statistics.
bool Fits(const uint8_t* Record, int32_t Channel, int32_t Length) {
  return (Uti::Get_Mark_Byte_In_Profile(Record) & 1) == 0 && Uti::Get_Mpx_No_Channel_In_Profile(Record) == Channel &&
         Rd16(Record) == Length;
}

// Keeps the walkers' counters and the ring state as they were: the
// statistics only read the memory.
struct TWalk_Guard {
  // The initialisers save the state before the constructor body sets the flag, so the destructor
  // puts back the original values, on an early return or an exception as well.
  int32_t No_Profile = Q.No_Profile;
  int32_t No_Profile_In_Block = Q.No_Profile_In_Block;
  bool Full = Q.Block_Buffer_Profile_Full;
  TWalk_Guard() { Q.Block_Buffer_Profile_Full = true; }  // never re-count a ring while reading it
  ~TWalk_Guard() {
    Q.No_Profile = No_Profile;
    Q.No_Profile_In_Block = No_Profile_In_Block;
    Q.Block_Buffer_Profile_Full = Full;
  }
};

}  // namespace

void Compute_Stat_Block(int32_t Block, int32_t Channel, int32_t& Count, double& Interval_Min, double& Interval_Max,
                        double& Interval_Sdev, double& Interval_Mean, TStat_Columns& Minima, TStat_Columns& Maxima,
                        TStat_Columns& Sdev, TStat_Columns& Means, int32_t& Columns) {
  // Every output scalar is set before the first return, so a caller may test Count alone. The
  // column arrays stay untouched when nothing fits; their entries run from 1 to Columns.
  Count = 0;
  Columns = 0;
  Interval_Min = 1e12;
  Interval_Max = 0;
  Interval_Sdev = 0;
  Interval_Mean = 0;
  if (Block < 1 || Block > Nb_Blocks_Max || Q.Block_Info[Block].Start_Address == nullptr) return;
  const TBlock_Info& b = Q.Block_Info[Block];
  const int32_t nb = std::max(b.Nb_Profiles, 0);
  if (nb == 0) return;
  // Must stand before the first walker call, since the walkers change the profile counters in Q.
  TWalk_Guard guard;

  // The oldest record (the first of equal stamps).
  uint8_t* const oldest = Uti::Point_Oldest_Time_Stamp_In_Block(Block, Block);
  // The first fitting record from there.
  uint8_t* start = oldest;
  // Counts the steps so that the search ends after the block's nb records even if the ring walk
  // does not come back to the oldest one.
  int32_t steps = 0;
  while (!((Uti::Get_Mark_Byte_In_Profile(start) & 1) == 0 && Uti::Get_Mpx_No_Channel_In_Profile(start) == Channel)) {
    Uti::Point_To_Next_Profile_In_Block(start, 1);
    if (start == oldest || ++steps >= nb) return;
  }
  // The first fitting record fixes the length, and with it the layout, for the whole evaluation.
  const int32_t length = Rd16(start);
  std::vector<TColumn> cols;
  Columns = Layout_Columns(start, cols);

  // Visits every fitting record once, in ring order from the start record.
  auto walk = [&](auto&& Visit) {
    // Starting from the oldest fitting record lets the time stamps rise along the walk, which the
    // interval statistics need. The walk ends after nb records or on return to the start,
    // whichever comes first.
    uint8_t* p = start;
    for (int32_t i = 0; i < nb; ++i) {
      if (Fits(p, Channel, length)) Visit(p);
      Uti::Point_To_Next_Profile_In_Block(p, 1);
      if (p == start) break;
    }
  };

  // First pass: extremes, sums and intervals.
  double interval_sum = 0;
  double value = 0;
  walk([&](const uint8_t* p) {
    ++Count;
    for (int32_t j = 1; j <= Columns; ++j) {
      Calibre_Value(value, p, cols[j - 1].Offset, cols[j - 1].Data_Type);
      // The first record initialises the columns, because the caller's arrays may still hold the
      // results of an earlier block.
      if (Count == 1) {
        Minima[j] = Maxima[j] = Means[j] = value;
      } else {
        if (value < Minima[j]) Minima[j] = value;
        if (value > Maxima[j]) Maxima[j] = value;
        Means[j] += value;
      }
    }
    const double t = Uti::Read_Time_Stamp(p);
    // The first record has no predecessor, so n records give n - 1 intervals.
    if (Count > 1) {
      const double interval = t - Q.Previous_Time_Stamp;
      if (interval < Interval_Min) Interval_Min = interval;
      if (interval > Interval_Max) Interval_Max = interval;
      interval_sum += interval;
    }
    Q.Previous_Time_Stamp = t;
  });
  if (Count == 0) {
    Columns = 0;
    return;
  }
  // Until here Means held sums. The second pass needs the finished means, which is why the records
  // are read twice.
  for (int32_t j = 1; j <= Columns; ++j) Means[j] /= Count;
  if (Count >= 3) Interval_Mean = interval_sum / (Count - 1);

  // Second pass: deviations.
  for (int32_t j = 1; j <= Columns; ++j) Sdev[j] = 0;
  double interval_dev = 0;
  int32_t visited = 0;
  double previous = 0;
  walk([&](const uint8_t* p) {
    ++visited;
    for (int32_t j = 1; j <= Columns; ++j) {
      Calibre_Value(value, p, cols[j - 1].Offset, cols[j - 1].Data_Type);
      Sdev[j] += (value - Means[j]) * (value - Means[j]);
    }
    const double t = Uti::Read_Time_Stamp(p);
    if (visited > 1) interval_dev += (t - previous - Interval_Mean) * (t - previous - Interval_Mean);
    previous = t;
  });
  // Divides by the number of values, not by one less: 2 and 4 have the mean 3, squared deviations
  // adding up to 2, and a deviation of 1.
  for (int32_t j = 1; j <= Columns; ++j) Sdev[j] = std::sqrt(Sdev[j] / Count);
  Interval_Sdev = Count >= 2 ? std::sqrt(interval_dev / (Count - 1)) : 0.0;
}

// Writes one tab-separated row per statistic: the columns, the time interval, the block and the
// channel. The column results stay in the four arrays of Q, where each call overwrites those of
// the one before.
void Compute_Stat_For_A_Block(int32_t Block, int32_t Channel, std::string& Text) {
  int32_t count = 0, columns = 0;
  double i_min = 0, i_max = 0, i_sdev = 0, i_mean = 0;
  Compute_Stat_Block(Block, Channel, count, i_min, i_max, i_sdev, i_mean, Q.Min1_V, Q.Max1_V, Q.Ecart1_V, Q.Mean1_V,
                     columns);
  if (count == 0) {
    Text = "Error: no profiles fit the requirements\r\n";
    return;
  }
  const std::string tail = "\t" + std::to_string(Block) + "\t" + std::to_string(Channel) + "\r\n";
  auto line = [&](const TStat_Columns& v, const std::string& Interval) {
    std::string s;
    for (int32_t j = 1; j <= columns; ++j) s += Fixed(v[j], 5, 2) + "\t";
    return s + Interval + tail;
  };
  Text = "Statistical values based on :" + std::to_string(count) + " values\r\n";
  // The means follow the count line directly, without a heading of their own.
  Text += line(Q.Mean1_V, Fixed(i_mean, 8, 2));
  Text += "Standart deviation\r\n" + line(Q.Ecart1_V, Fixed(i_sdev, 5, 2));
  Text += "Maximum\r\n" + line(Q.Max1_V, Fixed(i_max, 5, 2));
  Text += "Minimum\r\n" + line(Q.Min1_V, Fixed(i_min, 5, 2));
}

// ---- Flow rate --------------------------------------------------------------------------------------

void Compute_Flow_Rate(int32_t k) {
  if (k < 1 || k > Nb_Quor_Curves) return;
  const os::Arr<double, 1, Nb_Curve_Values>& Y = Q.Quor_Curves[k].Y;
  // The cursors may stand in either order, and both are held inside the curve's array. The range
  // includes both ends, so n is at least 1.
  const int32_t g1 = std::clamp(std::min(Q.Cursor_On_Gate[1], Q.Cursor_On_Gate[2]), 1, Nb_Curve_Values);
  const int32_t g2 = std::clamp(std::max(Q.Cursor_On_Gate[1], Q.Cursor_On_Gate[2]), 1, Nb_Curve_Values);
  const int32_t n = g2 - g1 + 1;
  // With mirroring the second half of the diameter takes the values of the
  // gates symmetric to it inside the diameter.
  const bool mirror = Bit_Words::Test_Bit(Q.Ctrl_Flow_Rate, 4);
  // With gates 10 to 20 the middle is 15 and gate 18 takes the value of gate 12. With 10 to 13 it
  // rounds down to 11, so gate 12 takes the value of gate 11.
  const int32_t m = (g2 - g1) / 2 + g1;
  auto v = [&](int32_t i) { return mirror && i > m ? Y[g1 + g2 - i] : Y[i]; };

  double F = 0;
  // Pairs gates from the outside in, as two points of the same ring around the middle, each pair
  // weighted by the distance between its gates and so in proportion to the ring's circumference.
  // Five gates give the weights 4 and 2 for the pairs; four gates give 3 for the outer pair.
  const int32_t pairs = n % 2 == 0 ? n / 2 - 1 : (n - 1) / 2;
  for (int32_t i = 1; i <= pairs; ++i) F += (v(g1 - 1 + i) + v(g2 + 1 - i)) * (n - 2 * i + 1);
  // What the loop leaves over: for an even n the innermost pair, one gate apart and so of weight
  // 1, for an odd n the middle gate with 0.5. A single gate therefore gives half its value.
  F += n % 2 == 0 ? v(g1 - 1 + n / 2) + v(g1 + n / 2) : 0.5 * v(g1 + (n - 1) / 2);

  const double ml_min = F * Q.Cst_Debit_2;
  Q.Flow_Rate_ml_min = os::Round<int32_t>(ml_min);
  // The low four bits choose the unit, apart from bit 4, which switches mirroring. Choice 0 takes
  // the rounded figure, 1 and 2 the unrounded one: 1234.6 ml/min gives 1235 for 0 and about 20.58
  // for 1. Any other choice leaves Q.Flow_Rate as it was, though Flow_Rate_ml_min is updated.
  switch (Bit_Words::Get_Field(Q.Ctrl_Flow_Rate, 0, 4)) {
    case 0: Q.Flow_Rate = Q.Flow_Rate_ml_min; break;
    case 1: Q.Flow_Rate = ml_min / 60; break;
    case 2: Q.Flow_Rate = ml_min / 6000; break;
    default: break;
  }
}

}  // namespace Compute
