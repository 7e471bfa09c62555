/*
 * Holds the fallback vector reconstruction and the one service table through which callers reach
 * it or its replacement.
 */
#include "engine/Flow_2D3D_Services.h"

#include "engine/Bit_Words.h"
#include "engine/MD_Curves.h"
#include "engine/Quor_Data.h"

namespace Flow_2D3D_Defaults {

int32_t Compute_ZUZ_MD(int32_t, int32_t& c1, int32_t& c2, int32_t& c3) {
  int32_t in1 = 0, in2 = 0, in3 = 0;
  MD_Compute::Curves_In_ZUZ_MD(in1, in2, in3, c1, c2, c3);
  for (int32_t i = 1; i <= 3; ++i) Q.Velocity_Record_Factor[i] = 10;
  // Without the 3D bit the last vector curve is c2.
  return Bit_Words::Mpx_3D(Q.Mpx_Mode) ? c3 : c2;
}

}  // namespace Flow_2D3D_Defaults

TFlow_2D3D_Services& Flow_2D3D_Services() {
  // Built on the first call, so static initialisation order cannot expose an unbuilt table.
  static TFlow_2D3D_Services Services;
  return Services;
}
