#include "engine/Compute.h"

#include "engine/Bit_Words.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "platform/os/Numeric.h"

namespace Compute {

double No_Gate_To_Depth_mm(int32_t n, int32_t skip) {
  if (!(Q.Freq_AD > 0)) return 0.0;
  double t_us = ((static_cast<double>(n) - 1) * (static_cast<double>(skip) + 1) + Q.Indice_First_Gate) * 1000 /
                    Q.Freq_AD -
                Q.Retard_analog_ns * 0.001 - Q.Coupling_Time_us;
  // Pulse-echo: the sound travels the depth twice.
  return t_us * Q.Sound_Speed * (Bit_Words::Fct_Pulse_Echo(Q.QUOR_Fct_Mode) ? 0.0005 : 0.001);
}

int32_t Nb_Possible_Gates(int32_t prf_us, int32_t first_gate, int32_t skip) {
  if (!(Q.Freq_AD > 0) || skip < 0) return -1;
  double e = first_gate * 1000.0 / Q.Freq_AD + Q.Temps_Mort_Entre_Tir_us;
  if (Q.Ryn_Model < Model_RynE && Q.Freq_Emi > 0) e += 649.71 / Q.Freq_Emi + 0.490277 + 1000.0 / Q.Freq_Emi;
  int64_t n = os::Round<int64_t>(Q.Freq_AD * (prf_us - e) / ((static_cast<double>(skip) + 1) * 1000));
  if (n <= 0) return -1;
  return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
}

}  // namespace Compute
