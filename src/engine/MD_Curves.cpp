#include "engine/MD_Curves.h"

#include "engine/Bit_Words.h"
#include "engine/Quor_Data.h"

namespace MD_Compute {

void Curves_In_ZUZ_MD(int32_t& Ns1, int32_t& Ns2, int32_t& Ns3, int32_t& Nd1, int32_t& Nd2, int32_t& Nd3) {
  struct TRow {
    int32_t Ns[3];
    int32_t Nd[3];
  };
  // Without de-aliasing, with the two-PRF method (groups of 3 curves), with
  // the jump filter (groups of 2); 2D then 3D.
  static constexpr TRow Rows[3][2] = {
      {{{1, 2, 0}, {3, 4, 0}}, {{1, 2, 3}, {4, 5, 6}}},
      {{{2, 5, 0}, {7, 8, 0}}, {{2, 5, 8}, {10, 11, 12}}},
      {{{2, 4, 0}, {5, 6, 0}}, {{2, 4, 6}, {8, 9, 10}}},
  };
  const int32_t a = Q.Aliasing_Ctrl_1;
  const int set = !Bit_Words::Alia_Active(a) ? 0 : Bit_Words::Alia_Method(a) == 0 ? 1 : 2;
  const bool three = Bit_Words::Mpx_3D(Q.Mpx_Mode);
  const TRow& r = Rows[set][three ? 1 : 0];
  Ns1 = r.Ns[0], Ns2 = r.Ns[1], Nd1 = r.Nd[0], Nd2 = r.Nd[1];
  if (three) Ns3 = r.Ns[2], Nd3 = r.Nd[2];
}

}  // namespace MD_Compute
