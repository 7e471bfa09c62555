#pragma once
// What the curve decoding asks of the 2D/3D reconstruction, installed by it
// at start-up, and the curve numbering of the 2D/3D curves that the decoding
// and the display set-up share.
#include <cstdint>
#include <functional>

struct TMD_Services {
  // MD_Compute::Compute_ZUZ_MD: the vector curves of gates 1..n from the
  // receivers' curves, time-filtered, with their Velocity_Record_Factor;
  // their curve numbers in c1..c3 (c3 in 3D only); the last one's number.
  std::function<int32_t(int32_t n, int32_t& c1, int32_t& c2, int32_t& c3)> Compute_ZUZ_MD;
};

// The services in force. Until the reconstruction is installed, a stand-in
// names the output curves of Curves_In_ZUZ_MD and leaves their values as
// they are, with the factor 10.
TMD_Services& MD_Services();
int32_t Compute_ZUZ_MD(int32_t n, int32_t& c1, int32_t& c2, int32_t& c3);

namespace MD_Compute {

// The receivers' input curves Ns1..Ns3 and the output curves Nd1..Nd3 for
// the de-aliasing set-up (Aliasing_Ctrl_1) and 2D or 3D (Mpx_Mode bit 3).
// In 2D, Ns3 and Nd3 are left as they are.
void Curves_In_ZUZ_MD(int32_t& Ns1, int32_t& Ns2, int32_t& Ns3, int32_t& Nd1, int32_t& Nd2, int32_t& Nd3);

}  // namespace MD_Compute
