/*
 * Writes one IQ record at the start of the block numbered No_Block. The block's bounds are checked
 * before the first byte is written to it, since the writes that follow check nothing themselves.
 * The pairs are then computed in place in simulation, or read into Tmp_Profile_Data and copied
 * over. The end mark, the trailer and the two curves follow only once the pairs are there, so a
 * failed or interrupted read leaves the previous curves alone.
 */
#include "release4/Get_IQ_Data.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "engine/Bit_Words.h"
#include "engine/Error_Codes.h"
#include "engine/Info.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Record_Bytes.h"
#include "engine/Result_Block.h"
#include "platform/os/Numeric.h"
#include "release4/Ryn4_Link.h"

namespace Run_Applic {

namespace {

using Record_Bytes::Wr16;
using Record_Bytes::Wr32;

// The board's time-out byte for result reads (the initialisation's value).
constexpr int32_t SX_Timeout = 255;
// Length, byte count and data type; end mark; trailer.
constexpr int64_t Frame_Bytes = 2 + Result_Block::Sub_Block_Header + 2 + Result_Block::Trailer_Bytes;
constexpr double Amplitude = 1000.0;

int32_t Refuse(const std::string& Why) { return Info::Err_Log(Err_Failed, "In Get_IQ_Data: " + Why); }

// Both tests are needed: de-aliasing active with another method still runs on the single period.
bool Dual_Prf() {
  return Bit_Words::Alia_Active(Q.Aliasing_Ctrl_1) &&
         Bit_Words::Alia_Method(Q.Aliasing_Ctrl_1) == Bit_Words::Alia_Method_Two_Prf;
}

// A sine or cosine stays within -1 to 1, so the result stays within -1000 to 1000 and fits 16
// bits: 0.7071 gives 707.
int16_t Sample(double Phase_Function) { return os::Round<int16_t>(Amplitude * Phase_Function); }

// The simulated pairs: every gate of an emission has the same phase.
void Simulate(uint8_t* Values, int32_t Gates, int32_t Emissions) {
  // In rad/us, to match t in us. With a single period the phase moves on by pi/4 per emission: (I,
  // Q) runs (0, 1000), (707, 707), (1000, 0) and is back at the start after eight emissions.
  const double w = Simul_IQ_Rate();
  const bool dual = Dual_Prf();
  double t = 0;
  for (int32_t e = 0; e < Emissions; ++e) {
    const int16_t I = Sample(std::sin(w * t));
    const int16_t Qv = Sample(std::cos(w * t));
    for (int32_t g = 0; g < Gates; ++g) {
      // Widened to 64 bits before the product. With 100 gates, emission 2 and gate 3 give (200 +
      // 3) * 4 = 812.
      uint8_t* p = Values + (int64_t{e} * Gates + g) * 4;
      Wr16(p, static_cast<uint16_t>(I));
      Wr16(p + 2, static_cast<uint16_t>(Qv));
    }
    // The 1st, 3rd, ... emission is followed by the de-aliasing period.
    t += dual && e % 2 == 0 ? Q.Prf_Periode_us_Dealiazed : Q.Prf_Periode_us;
  }
}

}  // namespace

double Simul_IQ_Rate() {
  // The test avoids a division by zero; at rate 0 each pair is I = 0, Q = 1000.
  return Q.Prf_Periode_us > 0 ? std::numbers::pi / (4.0 * Q.Prf_Periode_us) : 0.0;
}

int32_t Get_IQ_Data() {
  const int32_t Gates = Q.Nb_Gates;
  const int32_t Emissions = Q.Nprf;
  if (Gates < 1 || Emissions < 1) return Refuse("no gates or no emissions");
  // Four bytes per pair: 100 gates and 64 emissions give 25,600. The 64-bit product cannot wrap
  // before it is compared.
  const int64_t n = int64_t{Gates} * Emissions * 4;
  const int64_t L = Q.Nbytes_By_Profile;
  if (n + Frame_Bytes != L || L > Result_Block::Max_Record_Length)
    return Refuse("the record size does not match the IQ data");
  if (Q.No_Block < 1 || Q.No_Block > Nb_Blocks_Max) return Refuse("no current block");
  const TBlock_Info& block = Q.Block_Info[Q.No_Block];
  uint8_t* rec = block.Start_Address;
  // A block without an end address reaches up to Ptr_Mem_Pro_Max.
  const uint8_t* last = block.End_Address != nullptr ? block.End_Address : Q.Ptr_Mem_Pro_Max;
  // The null tests come before the pointers are compared. The byte at last is usable, hence the +
  // 1: offsets 0 to 99 hold 100 bytes.
  if (rec == nullptr || last == nullptr || rec < Q.Ptr_Mem_Pro_Base || rec > last || L > last - rec + 1 ||
      last > Q.Ptr_Mem_Pro_Max)
    return Refuse("the record does not fit in the block");

  Wr16(rec, static_cast<uint16_t>(L));
  Wr16(rec + 2, static_cast<uint16_t>(n));
  rec[4] = Result_Block::Data_Type_IQ;
  uint8_t* values = rec + 2 + Result_Block::Sub_Block_Header;

  if (Q.Simul) {
    Simulate(values, Gates, Emissions);
  } else {
    if (n > static_cast<int64_t>(Q.Tmp_Profile_Data.size())) return Refuse("the result buffer cannot hold the data");
    Q.Clear_FiFo_Flg = true;
    const int32_t r = Release4::Read_Result_ADSP21262(static_cast<int32_t>(n), SX_Timeout, Q.Clear_FiFo_Flg);
    // Tested ahead of the error branch, because Err_Interrupted is negative too and would be
    // reported as an acquisition error.
    if (r == Err_Interrupted) return 0;
    // A read that brought no data (the link failed, or the DSP never
    // answered in time) stores nothing: the block would otherwise keep the
    // previous record's values as a new record.
    if (r <= 0) {
      Info::Show_Info("Acquisition error", "Could not transfert the data...", "", "", "Continue");
      Info::Err_Log(r, "in \"Get_IQ_Data\" at line 1386");
      return -1;
    }
    std::memcpy(values, Q.Tmp_Profile_Data.data(), static_cast<std::size_t>(n));
  }

  uint8_t* end = values + n;
  Wr16(end, 0);
  uint8_t* trailer = end + 2;
  Wr32(trailer, 0);
  Wr16(trailer + 4, static_cast<uint16_t>(Q.No_Block));
  trailer[6] = 0;
  trailer[7] = 0;
  trailer[8] = 0;
  trailer[9] = static_cast<uint8_t>(Q.Current_Channel);
  Wr16(trailer + 10, static_cast<uint16_t>(L));

  // The first emission's pairs, as numbers.
  const int32_t shown = std::min(Gates, Nb_Curve_Values);
  // Curve values count from 1 and pairs from 0. The first emission lies at the front of the
  // values, so no emission offset is needed.
  for (int32_t g = 1; g <= shown; ++g) {
    const uint8_t* p = values + int64_t{g - 1} * 4;
    // The cast brings the sign back: the bits 0xFC18 are read as -1000.
    Q.Quor_Curves[1].Y[g] = static_cast<int16_t>(Record_Bytes::Rd16(p));
    Q.Quor_Curves[2].Y[g] = static_cast<int16_t>(Record_Bytes::Rd16(p + 2));
  }
  return static_cast<int32_t>(n);
}

}  // namespace Run_Applic
