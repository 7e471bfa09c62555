#pragma once
// The curve numbering of the 2D/3D curves that the curve decoding and the
// display set-up share.
#include <cstdint>

namespace MD_Compute {

// The receivers' input curves Ns1..Ns3 and the output curves Nd1..Nd3 for
// the de-aliasing set-up (Aliasing_Ctrl_1) and 2D or 3D (Mpx_Mode bit 3).
// In 2D, Ns3 and Nd3 are left as they are.
void Curves_In_ZUZ_MD(int32_t& Ns1, int32_t& Ns2, int32_t& Ns3, int32_t& Nd1, int32_t& Nd2, int32_t& Nd3);

}  // namespace MD_Compute
