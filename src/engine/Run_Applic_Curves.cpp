/*
 * Walks the sub-blocks of one profile record, turns their coded bytes into curves held in the
 * global Q, and writes corrected values back into calibrated sub-blocks of the same record.
 * Fill_Quor_Curve sets the bounds and starting curve, then calls TDecoder::Decode until it returns
 * false, and last counts the histograms. Order matters: coded sub-blocks fill the curves and
 * Velocity_Record_Factor, which the calibrated ones read, so they must come first in the record. A
 * sub-block is a 16-bit data length, a type at byte 2, then the data after Sub_Block_Header bytes.
 */
#include "engine/Run_Applic_Curves.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/Alia.h"
#include "engine/Bit_Words.h"
#include "engine/Compute.h"
#include "engine/Filters.h"
#include "engine/Flow_2D3D_Services.h"
#include "engine/Mode_Traits.h"
#include "engine/Quor_Data.h"
#include "engine/Record_Bytes.h"
#include "engine/Result_Block.h"
#include "platform/os/Numeric.h"

namespace Run_Applic {

namespace {

using namespace Result_Block;
using Bit_Words::Clear_Bit;
using Bit_Words::Set_Bit;
using Record_Bytes::Rd16;
using Record_Bytes::Wr16;
using Record_Bytes::Wr32;

// Curves are numbered from 1, so 0 can stand for "no curve". Test a computed number here before
// indexing Quor_Curves with it.
bool Valid_Curve(int32_t k) { return k >= 1 && k <= Nb_Quor_Curves; }

void Mark_New_Values(int32_t k) { Q.Quor_Curves[k].Status = Set_Bit(Q.Quor_Curves[k].Status, Curve_New_Values_Bit); }

// One-byte values of a sub-block into curve k through a table of the 256
// codes (the conversion of Compute::Byte_Value).
void Decode_Bytes(int32_t k, int32_t Data_Type, const uint8_t* Data, int32_t n) {
  std::array<double, 256> table;
  Compute::Byte_Values(Data_Type, table);
  auto& y = Q.Quor_Curves[k].Y;
  n = std::min(n, Nb_Curve_Values);
  // Bytes count from 0 and curve values from 1: the first byte lands in y[1].
  for (int32_t i = 0; i < n; ++i) y[i + 1] = table[Data[i]];
}

// Values of curve k times Factor into the n/2 16-bit values of a sub-block.
void Store_I16(uint8_t* Sub_Block, int32_t k, double Factor) {
  // The length is in bytes, two per value: 200 bytes take at most 100 values. An odd last byte is
  // left untouched.
  const int32_t n = std::min(Rd16(Sub_Block) / 2, Nb_Curve_Values);
  uint8_t* data = Sub_Block + Sub_Block_Header;
  const auto& y = Q.Quor_Curves[k].Y;
  for (int32_t i = 0; i < n; ++i)
    Wr16(data + 2 * i, static_cast<uint16_t>(Compute::Round_To_I16(Factor * y[i + 1])));
}

// A velocity sub-block stored by its factor: type 17 (mm/s) for 1, type 16
// (tenths of mm/s) otherwise.
void Store_Velocity(uint8_t* Sub_Block, int32_t k, int32_t Factor) {
  const bool mm_s = Factor == 1;
  // The type byte is rewritten along with the values, so that the record states its own scale:
  // 123.4 mm/s is stored as 1234 under the tenths type.
  Sub_Block[2] = mm_s ? Data_Type_Velocity_mm_s : Data_Type_Velocity_mm_s_10;
  Store_I16(Sub_Block, k, mm_s ? 1 : 10);
}

// Histograms of modes 37-39 from curve k.
void Update_Histograms(int32_t k) {
  // Written as a negated comparison so that a NaN cell size is refused along with zero and
  // negative ones.
  if (!Valid_Curve(k) || !(Q.Histo_Cell_Size > 0)) return;
  const int32_t C = std::clamp(Q.Histo_Nb_Classes, 1, Histo_Nb_Classes_Max);
  const int32_t G = std::clamp(Q.Nb_Gates, 0, Nb_Gates_max);
  const auto& y = Q.Quor_Curves[k].Y;
  for (int32_t g = 1; g <= G; ++g) {
    // Classes count downwards from Histo_Vmax. With Vmax 100 and cell size 10, a value of 75 gives
    // 2.5, hence class 3. The clamp comes before the conversion to an integer, which a huge
    // quotient would overflow; values above Vmax end in class 1, those below the last class in
    // class C, and NaN in class 1.
    const double q = std::clamp((Q.Histo_Vmax - y[g]) / Q.Histo_Cell_Size, -1.0, static_cast<double>(C));
    const int32_t c = std::clamp(os::Trunc<int32_t>(std::isnan(q) ? 0.0 : q) + 1, 1, C);
    const int32_t count = ++Q.Histo_Count[g][c];
    if (count > Q.Histo_max[g]) Q.Histo_max[g] = count;
  }
}

struct TDecoder {
  uint8_t* End;  // where the record's end mark lies
  int32_t First;
  // Number of the last curve used. It starts at First - 1 because Decode increments it before use.
  int32_t k;
  int32_t g;  // curve group of the calibrated receiver frequencies
  bool Jump = Bit_Words::Alia_Jump_Active(Q.Aliasing_Ctrl_1);
  bool Two_Prf = Bit_Words::Alia_Two_Prf_Active(Q.Aliasing_Ctrl_1);
  bool Active = Bit_Words::Alia_Active(Q.Aliasing_Ctrl_1);
  bool Sound_Speed = false;  // a sound-speed sub-block ends the decoding

  // The sub-block at p when it lies whole before the end mark; else nullptr.
  uint8_t* Sub_Block(uint8_t* p) const {
    if (p == nullptr || End - p < Sub_Block_Header) return nullptr;
    const int32_t n = Rd16(p);
    // A zero length ends the walk, as does a sub-block that would reach past End.
    return n > 0 && n <= End - p - Sub_Block_Header ? p : nullptr;
  }
  // Needs a sub-block already accepted by Sub_Block, since it reads the length at p without a
  // test.
  uint8_t* Next(uint8_t* p) const { return Sub_Block(p + Sub_Block_Header + Rd16(p)); }

  // The 2D/3D vector curves into this and the following calibrated
  // sub-blocks; the sub-block after them.
  uint8_t* Store_Vectors(uint8_t* p) {
    // An entry left at 0 fails Valid_Curve, so its sub-block is passed over unchanged.
    int32_t c[3] = {0, 0, 0};
    Flow_2D3D_Services().Compute_ZUZ_MD(Rd16(p) / 2, c[0], c[1], c[2]);
    const Mode_Traits::TMode_Traits m = Mode_Traits::Traits_Of(Q.Measured_Data);
    const int count = m.Receivers;
    const bool angles = m.Record == Mode_Traits::TRecord_Kind::Receiver_Module;
    // A skipped curve still advances p, which keeps curve j paired with the j-th sub-block.
    for (int j = 0; j < count && p != nullptr; ++j, p = Next(p)) {
      if (!Valid_Curve(c[j])) continue;
      if (angles && j > 0)
        Store_I16(p, c[j], 10);  // degrees x 10 (type 30)
      else
        Store_Velocity(p, c[j], Q.Velocity_Record_Factor[j + 1]);
    }
    return p;
  }

  // False when decoding ends with this sub-block.
  bool Decode(uint8_t*& p) {
    const int32_t n = Rd16(p);
    const uint8_t type = p[2];
    uint8_t* data = p + Sub_Block_Header;
    // Every sub-block takes a curve number, even one of a type that decodes nothing.
    ++k;
    // Curves a type writes from k on (0: none).
    auto curves_ok = [&](int32_t count) { return Valid_Curve(k) && Valid_Curve(k + count - 1); };
    switch (type) {
      case Data_Type_Velocity:
        // With Jump the correction needs a second curve, so both are checked before anything is
        // written.
        if (!curves_ok(Jump ? 2 : 1)) return false;
        Decode_Bytes(k, type, data, n);
        Mark_New_Values(k);
        if (Jump) {
          Alia::Aliasing_Jump_Correction(k, k + 1, Q.Coded_Value_To_Velocity);
          // The corrected curve becomes the current one: with First = 1 the velocity is in curve
          // 1, its correction in curve 2, and the next sub-block starts at curve 3.
          ++k;
          Q.Velocity_Record_Factor[1] = Alia::Set_Velocity_Record_Factor(k);
        }
        break;
      case Data_Type_Echo:
      case Data_Type_Energy:
      case Data_Type_Gate_FFT:
      case Data_Type_Phase_deg_10:
      case Data_Type_Echo_TR1:
      case Data_Type_Echo_TR2:
      case Data_Type_Echo_TR3:
        if (!curves_ok(1)) return false;
        Decode_Bytes(k, type, data, n);
        Mark_New_Values(k);
        break;
      case Data_Type_Vitson: {
        if (!curves_ok(1)) return false;
        // The count read from the data is kept to the sub-block and the curve.
        const int32_t M = std::min({n >= 2 ? static_cast<int32_t>(Rd16(data)) : 0, (n - 2) / 2, Nb_Curve_Values});
        Q.Sound_Speed_Nb_Measures = M;
        // Starting at i = 1 skips the count word at the head of the data.
        for (int32_t i = 1; i <= M; ++i) Q.Quor_Curves[k].Y[i] = Rd16(data + 2 * i);
        Mark_New_Values(k);
        Sound_Speed = true;
        return false;
      }
      case Data_Type_Frequency:
        if (!curves_ok(Jump ? 2 : 1)) return false;
        Decode_Bytes(k, type, data, n);
        Mark_New_Values(k);
        if (Jump) {
          Alia::Aliasing_Jump_Correction(k, k + 1, Q.Coded_Value_To_Frequency);
          ++k;
        }
        break;
      case Data_Type_Frequency_TR1:
      case Data_Type_Frequency_TR2:
      case Data_Type_Frequency_TR3: {
        if (!curves_ok(Jump ? 2 : 1)) return false;
        const int32_t j = type - Data_Type_Frequency_TR1 + 1;
        Decode_Bytes(k, type, data, n);
        if (Jump) {
          Alia::Aliasing_Jump_Correction(k, k + 1, Receiver_Factor(j));
          ++k;
          Q.Velocity_Record_Factor[j] = Alia::Set_Velocity_Record_Factor(k);
        }
        // Filtered at once rather than marked, because calibrated sub-blocks further on in this
        // record are filled from this curve.
        Filters::Filter_Curve(k);
        break;
      }
      case Data_Type_Flow_ml_min: {
        // The flow rate belongs to the velocity profile, so k goes back to the first curve, or to
        // its corrected neighbour when aliasing correction is active.
        k = First;
        if (Active) {
          if (Jump) Alia::Aliasing_Jump_Correction(First, First + 1, Q.Coded_Value_To_Velocity);
          k = First + 1;
          Q.Quor_Curves[First].Status = Clear_Bit(Q.Quor_Curves[First].Status, Curve_New_Values_Bit);
        }
        if (!Valid_Curve(k)) return false;
        Filters::Filter_Curve(k);
        Compute::Compute_Flow_Rate(k);
        // The result replaces the first four data bytes; a shorter sub-block is left as it is.
        if (n >= 4) Wr32(data, static_cast<uint32_t>(os::Round<int32_t>(Q.Flow_Rate_ml_min)));
        break;
      }
      case Data_Type_Aliasing_Refer: {
        // The second increment leaves a gap for the corrected curve. If the measured profile is
        // curve 1, the reference goes to curve 3 and the correction is curve 2, hence k - 2 and k
        // - 1 below.
        ++k;
        if (!Valid_Curve(k) || !Valid_Curve(k - 2)) return false;
        const bool frequency = Q.Measured_Data == Meas_Doppler_Frequency;
        Decode_Bytes(k, type, data, n);
        Filters::Filter_Curve(k);
        Alia::Correct_Aliasing_Multi_Prf(k - 2, frequency ? Q.Coded_Value_To_Frequency : Q.Coded_Value_To_Velocity);
        // The factor of what is stored: the corrected curve.
        Q.Velocity_Record_Factor[1] = Alia::Set_Velocity_Record_Factor(k - 1);
        break;
      }
      case Data_Type_Aliasing_Refer_TR1:
      case Data_Type_Aliasing_Refer_TR2:
      case Data_Type_Aliasing_Refer_TR3: {
        ++k;
        if (!Valid_Curve(k) || !Valid_Curve(k - 2)) return false;
        const int32_t j = type - Data_Type_Aliasing_Refer_TR1 + 1;
        Decode_Bytes(k, type, data, n);
        Filters::Filter_Curve(k);
        Alia::Correct_Aliasing_Multi_Prf(k - 2, Receiver_Factor(j));
        Q.Velocity_Record_Factor[j] = Alia::Set_Velocity_Record_Factor(k - 1);
        break;
      }
      case Data_Type_Frequency_Hz_10: {
        // Always the corrected curve of the receiver's group.
        const int32_t c = Active ? g + 2 : g + 1;
        // Steps over the receiver's whole group: measured, corrected and reference curves with two
        // PRFs, measured and corrected with Jump, else one curve. From g = 0 with two PRFs and
        // Active set, the receivers use curves 2, 5 and 8.
        g += Two_Prf ? 3 : Jump ? 2 : 1;
        if (!Valid_Curve(c)) return false;
        Store_I16(p, c, 10);
        break;
      }
      case Data_Type_Velocity_mm_s_10:
      case Data_Type_Velocity_mm_s:
      case Data_Type_Angle_Deg_10:
        switch (Q.Measured_Data) {
          case Meas_Velocity:
          case Meas_Velocity_Echo:
          case Meas_Velocity_Energy:
          case Meas_Velocity_Time:
          case Meas_Velocity_Flow_Rate:
          case Meas_Velocity_Histo:
          case Meas_Space_Time:
            if (Valid_Curve(First + 1)) Store_Velocity(p, First + 1, Q.Velocity_Record_Factor[1]);
            break;
          case Meas_ZUZ_2D_Velocity:
          case Meas_ZUZ_2D_Module:
          case Meas_ZUZ_3D_Velocity:
          case Meas_ZUZ_3D_Module:
            p = Store_Vectors(p);
            // Store_Vectors has already moved p past the sub-blocks it filled, so the common Next
            // below must not run again.
            return p != nullptr;
          default: break;
        }
        break;
      case Data_Type_IQ: {
        if (!curves_ok(3)) return false;
        const int32_t N = std::clamp(Q.Nb_Gates, 0, std::min(n / 4, Nb_Curve_Values));
        for (int32_t j = 1; j <= N; ++j) {
          const double I = static_cast<int16_t>(Rd16(data + 4 * (j - 1)));
          const double Qv = static_cast<int16_t>(Rd16(data + 4 * (j - 1) + 2));
          Q.Quor_Curves[k].Y[j] = I;
          Q.Quor_Curves[k + 1].Y[j] = Qv;
          Q.Quor_Curves[k + 2].Y[j] = std::sqrt(I * I + Qv * Qv);
        }
        for (int32_t c = k; c <= k + 2; ++c) Mark_New_Values(c);
        break;
      }
      default: break;
    }
    p = Next(p);
    return p != nullptr;
  }

  // Callers pass 1 to 3; anything other than 1 or 2 gets the third receiver's factor.
  static double Receiver_Factor(int32_t j) {
    return j == 1 ? Q.Coded_Value_To_Frequency_For_Tr1
                  : j == 2 ? Q.Coded_Value_To_Frequency_For_Tr2 : Q.Coded_Value_To_Frequency_For_Tr3;
  }
};

}  // namespace

namespace {
std::function<void(uint8_t*)> g_decoder_hook;
}  // namespace

void Set_Decoder_Hook(std::function<void(uint8_t* Record)> Hook) { g_decoder_hook = std::move(Hook); }

void Fill_Quor_Curve(uint8_t* Record) {
  // The hook comes before all checks, so it also receives null or short records and must cope with
  // them itself.
  if (g_decoder_hook) return g_decoder_hook(Record);
  if (Record == nullptr || Q.Current_Channel < 1 || Q.Current_Channel > Nb_Channels) return;
  const int32_t L = Rd16(Record);
  // A record shorter than its frame would put End before the first sub-block.
  if (L < Record_Frame) return;
  TDecoder d;
  // L counts from the start of the record, so the end mark is the two bytes just before the
  // trailer.
  d.End = Record + L - Trailer_Bytes - 2;
  d.First = std::max(Q.First_Quor_Curve[Q.Current_Channel], 1);
  d.k = d.First - 1;
  d.g = d.First - 1;
  uint8_t* p = d.Sub_Block(Record + 2);
  // The body is empty because Decode moves p itself, always forward by at least a header.
  while (p != nullptr && d.Decode(p)) {
  }
  // Sound-speed measures are not a velocity or echo profile, so they must not reach the
  // histograms.
  if (d.Sound_Speed) return;
  switch (Q.Measured_Data) {
    case Meas_Velocity_Histo: {
      // With aliasing correction active the histogram counts the corrected curve, which follows
      // the measured one.
      const int32_t c = d.Active ? d.First + 1 : d.First;
      if (Valid_Curve(c)) Update_Histograms(c);
      break;
    }
    case Meas_Echo_Histo:
    case Meas_Energy_Histo:
      if (Valid_Curve(d.First)) Update_Histograms(d.First);
      break;
    default: break;
  }
}

}  // namespace Run_Applic
