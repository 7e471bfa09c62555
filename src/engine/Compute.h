#pragma once
// Conversions of stored samples into physical values, gates and depths of the
// current set-up, the cursor and block statistics and the flow rate.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/Quor_Data_Curves.h"
#include "platform/os/Arr.h"
#include "platform/os/Numeric.h"

namespace Compute {

// ---- Coded values --------------------------------------------------------------------------
// (code + offset) taken modulo 256 as -128..127, less the offset, times the
// factor: the offset moves the wrap-around point of the coded range.
inline double Byte_To_Velocity(uint8_t Code, int32_t Offset, double Factor) {
  const auto wrapped = static_cast<int8_t>(static_cast<uint8_t>(Code + static_cast<uint32_t>(Offset)));
  return static_cast<double>(int64_t{wrapped} - Offset) * Factor;
}
inline double Byte_To_Frequency(uint8_t Code, int32_t Offset, double Factor) {
  return Byte_To_Velocity(Code, Offset, Factor);
}

// Types stored as one byte per value, and the physical value of such a byte
// (0 for any other type).
bool Is_Byte_Type(int32_t Data_Type);
double Byte_Value(int32_t Data_Type, uint8_t Byte);
// The same for each of the 256 codes: Table[b] is Byte_Value(Data_Type, b).
void Byte_Values(int32_t Data_Type, std::array<double, 256>& Table);

// The value scaled and rounded (halves to even) into a 16-bit field,
// saturating at both ends; NaN gives 0.
inline int16_t Round_To_I16(double Value) {
  if (std::isnan(Value)) return 0;
  return static_cast<int16_t>(os::Round_Half_Even(std::clamp(Value, -32768.0, 32767.0)));
}

// The physical value of the sample of data type Data_Type stored at
// Base + Index, and its fixed-point text. Every type the curve decoding knows
// gets the decoding's own conversion; a type that no record carries gives 0
// and an empty text.
std::string Calibre_Value(double& Value, const uint8_t* Base, int32_t Index, int32_t Data_Type);

// ---- Gates and depths -------------------------------------------------------------------------
// Depth in mm of gate n (1 = first gate) for a gate spacing of skip + 1 A/D
// samples, from Indice_First_Gate, the A/D frequency, the analog delay and the
// coupling time. 0 when the A/D frequency is not known yet.
double No_Gate_To_Depth_mm(int32_t n, int32_t skip);

// The A/D sample index of a first gate at Depth_mm; 0 while the sound speed
// is not known.
int32_t Depth_mm_To_Indice_First_Gate(double Depth_mm);

// Gates of spacing skip + 1 samples that fit in a period of prf_us
// microseconds after the first gate at sample first_gate; -1 when none fits.
int32_t Nb_Possible_Gates(int32_t prf_us, int32_t first_gate, int32_t skip);

// ---- Statistics -------------------------------------------------------------------------------------
// Reset: clears the sums of the 4 cursors and the counter; otherwise adds the
// values under the visible cursors and shows mean, deviation, maximum and
// minimum in their labels.
void Update_Cursors_Stat(bool Reset);

using TStat_Columns = os::Arr<double, 1, Nb_Stat_Columns>;

// Statistics of every value column of the unmarked records of Channel in
// Block, walking the ring from its oldest record, and of the time between
// those records (ms). Count 0 when no record qualifies. The walk changes
// nothing in the profile memory nor the walkers' counters.
void Compute_Stat_Block(int32_t Block, int32_t Channel, int32_t& Count, double& Interval_Min, double& Interval_Max,
                        double& Interval_Sdev, double& Interval_Mean, TStat_Columns& Minima, TStat_Columns& Maxima,
                        TStat_Columns& Sdev, TStat_Columns& Means, int32_t& Columns);

// The statistics text of one block and channel (lines ending with CR LF,
// fields separated by TAB, the user's decimal separator), computed into
// Mean1_V, Ecart1_V, Max1_V and Min1_V.
void Compute_Stat_For_A_Block(int32_t Block, int32_t Channel, std::string& Text);

// Flow_Rate_ml_min and Flow_Rate from the velocities (mm/s) of curve k
// between the gates of cursors 1 and 2.
void Compute_Flow_Rate(int32_t k);

}  // namespace Compute
