#pragma once
// Conversions between gates and depths of the current set-up.
#include <cstdint>

namespace Compute {

// Depth in mm of gate n (1 = first gate) for a gate spacing of skip + 1 A/D
// samples, from Indice_First_Gate, the A/D frequency, the analog delay and the
// coupling time. 0 when the A/D frequency is not known yet.
double No_Gate_To_Depth_mm(int32_t n, int32_t skip);

// Gates of spacing skip + 1 samples that fit in a period of prf_us
// microseconds after the first gate at sample first_gate; -1 when none fits.
int32_t Nb_Possible_Gates(int32_t prf_us, int32_t first_gate, int32_t skip);

}  // namespace Compute
