// The burst and gate search of the sound-speed measurement.
#include "mainwindow/Sound_Speed_Search.h"

#include "engine/Bit_Words.h"
#include "engine/Compute.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Uti.h"

namespace Sound_Speed_Search {

namespace {

constexpr int32_t Measure_Prf_us = 5000;
constexpr int32_t Measure_Nprf = 2;
// RynE_Mod_Fct1: functions the measurement must not run with.
constexpr int RynE_Fct_6_Bit = 6;
constexpr int RynE_Fct_7_Bit = 7;
// Freq_AD_Info: byte 0 the selector, byte 1 the frequency of selector 0 in MHz.
constexpr int Selector_Bit = 0;
constexpr int Freq_0_Bit = 8;
// More passes than the burst and spacing steps can take: a bound, so that no
// set of values can keep the search turning.
constexpr int Max_Passes = 1000;

}  // namespace

void Fixed_Set_Up() {
  Q.Assisted_Mode = false;
  Q.Prf_Periode_us = Measure_Prf_us;
  Q.US_Power_Level = 0;
  Q.Resolution_Auto = false;
  Q.Nb_Gates_Auto = false;
  Q.Nprf = Measure_Nprf;
  Q.Nstb = 1;
  Q.Tgc_Mode = 0;  // uniform
  Q.RynE_Mod_Fct1 = Bit_Words::Clear_Bit(Bit_Words::Clear_Bit(Q.RynE_Mod_Fct1, RynE_Fct_6_Bit), RynE_Fct_7_Bit);
  if (Q.Ryn_Model < Model_RynE) {
    Q.Freq_AD_Info = Bit_Words::Set_Field(Q.Freq_AD_Info, Selector_Bit, 8, 0);
    Q.Freq_AD = Bit_Words::Get_Field(Q.Freq_AD_Info, Freq_0_Bit, 8) * 1000.0;
    Q.Periode_AD_ns = Q.Freq_AD > 0 ? 1'000'000.0 / Q.Freq_AD : 0.0;
  }
  Q.Skip_Gate = 0;
  Q.Burst_Length = First_Burst;
}

TResult Find_Gates(bool Transmission) {
  Q.QUOR_Fct_Mode = Bit_Words::Put_Bit(Q.QUOR_Fct_Mode, 0, !Transmission);
  // Values no set-up can come from (an A/D frequency of 0 in the selector's
  // byte, say) would divide by zero below.
  if (!(Q.Freq_AD > 0) || Q.Freq_Emi <= 0 || Q.Sound_Speed <= 0 || Q.Sound_Speed_Dist <= 0)
    return TResult::No_Solution;
  // Pulse-echo: the sound goes to the reflector and back.
  const int32_t Paths = Transmission ? 1 : 2;
  const double c = Q.Sound_Speed;
  const double Te_us = Q.Sound_Speed_Dist * 10.0 * Paths / c;
  for (int pass = 0; pass < Max_Passes; ++pass) {
    // Twice the burst plus the analog delay: where the first gate can start.
    const double Tb_us = 2.0 * Q.Burst_Length * 1000 / Q.Freq_Emi + Q.Retard_analog_ns / 1000.0;
    Q.Resolution_mm = c * (Q.Skip_Gate + 1) / (Paths * Q.Freq_AD);
    if (Paths * Tb_us > Te_us) {
      --Q.Burst_Length;
      if (Q.Burst_Length >= Shortest_Burst) continue;
      return TResult::Distance_Too_Short;
    }
    Q.Indice_First_Gate = Uti::Round<int32_t>((Q.Coupling_Time_us + Tb_us) * Q.Freq_AD / 1000);
    Q.Premier_Canal_mm = Compute::No_Gate_To_Depth_mm(1, Q.Skip_Gate);
    Q.Nb_Gates = Uti::Round<int32_t>((Q.Sound_Speed_Dist * 0.01 - Q.Premier_Canal_mm) * 3 / Q.Resolution_mm);
    if (Q.Nb_Gates > Max_Gates) {
      // A wider spacing than the instrument's is no solution.
      if (Q.Skip_Gate >= Q.Skip_Gate_Max) return TResult::No_Solution;
      ++Q.Skip_Gate;
      continue;
    }
    if (Q.Nb_Gates < Min_Gates) {
      --Q.Skip_Gate;
      if (Q.Skip_Gate >= 0) continue;
      return TResult::No_Solution;
    }
    return TResult::Found;
  }
  return TResult::No_Solution;
}

}  // namespace Sound_Speed_Search
