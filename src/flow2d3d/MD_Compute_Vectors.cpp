// The velocity vectors of each 2D/3D profile: from the receivers' Doppler
// frequency curves, with the coefficients of the last set-up, the components
// or the module and angles of every gate, time-filtered, with the factors
// they are recorded with.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Bit_Words.h"
#include "engine/Filters.h"
#include "engine/Quor_Data.h"
#include "flow2d3d/MD_Compute.h"
#include "flow2d3d/MD_Compute_Vectors.h"

namespace MD_Compute {

namespace {

bool Valid_Curve(int32_t k) { return k >= 1 && k <= Nb_Quor_Curves; }

// A curve's first n values: any magnitude above 1000 mm/s?
bool Above(int32_t k, int32_t n) { return Above_1000(Q.Quor_Curves[k].Y.data(), n); }

// Stored with 1 mm/s when a magnitude passed 1000 mm/s, else with 0.1.
int32_t Record_Factor(bool Above_1000) { return Above_1000 ? 1 : 10; }

}  // namespace

int32_t Compute_ZUZ_MD(int32_t Nb_Valeurs, int32_t& Nd1, int32_t& Nd2, int32_t& Nd3) {
  int32_t Ns1 = 1, Ns2 = 1, Ns3 = 1;
  Nd1 = 1;
  Curves_In_ZUZ_MD(Ns1, Ns2, Ns3, Nd1, Nd2, Nd3);
  const bool three = Bit_Words::Mpx_3D(Q.Mpx_Mode);
  const int32_t last = three ? Nd3 : Nd2;
  const int32_t m = Q.Measured_Data;
  const bool two_d = m == Meas_ZUZ_2D_Velocity || m == Meas_ZUZ_2D_Module;
  const bool three_d = m == Meas_ZUZ_3D_Velocity || m == Meas_ZUZ_3D_Module;
  if (!two_d && !three_d) return last;
  const int32_t Ns[3] = {Ns1, Ns2, Ns3}, Nd[3] = {Nd1, Nd2, Nd3};
  const int outputs = three_d ? 3 : 2;
  for (int i = 0; i < outputs; ++i)
    if (!Valid_Curve(Ns[i]) || !Valid_Curve(Nd[i])) return last;

  // The gates set up and no more; further gates of the profile read 0.
  const int32_t count = std::clamp(Nb_Valeurs, 0, Nb_Curve_Values);
  const int32_t n = std::min({count, std::max(Q.Nb_Gates, 0), Nb_Gates_max});
  const double* f1 = Q.Quor_Curves[Ns1].Y.data();
  const double* f2 = Q.Quor_Curves[Ns2].Y.data();
  const double* f3 = Q.Quor_Curves[three_d ? Ns3 : Ns2].Y.data();
  double* o1 = Q.Quor_Curves[Nd1].Y.data();
  double* o2 = Q.Quor_Curves[Nd2].Y.data();
  double* o3 = Q.Quor_Curves[three_d ? Nd3 : Nd2].Y.data();
  const TVector_Coefficients c = Vector_Coefficients();
  // Modes 42 and 63 count the raw values too, modes 43 and 62 only the
  // filtered ones.
  bool raw1 = false, raw2 = false;
  switch (m) {
    case Meas_ZUZ_2D_Velocity:
      Components_2D(c, f1, f2, o1, o2, n);
      raw1 = Above(Nd1, n);
      raw2 = Above(Nd2, n);
      break;
    case Meas_ZUZ_2D_Module: Module_Angle_2D(c, f1, f2, o1, o2, n); break;
    case Meas_ZUZ_3D_Velocity: Components_3D(c, f1, f2, f3, o1, o2, o3, n); break;
    case Meas_ZUZ_3D_Module:
      Module_Angles_3D(c, f1, f2, f3, o1, o2, o3, n);
      raw1 = Above(Nd1, n);
      break;
    default: break;
  }
  for (int i = 0; i < outputs; ++i)
    std::fill(Q.Quor_Curves[Nd[i]].Y.data() + n, Q.Quor_Curves[Nd[i]].Y.data() + count, 0.0);

  for (int i = 0; i < outputs; ++i) Filters::Filter_Curve(Nd[i]);

  Q.Velocity_Record_Factor[1] = Record_Factor(raw1 || Above(Nd1, count));
  switch (m) {
    case Meas_ZUZ_2D_Velocity:
      Q.Velocity_Record_Factor[2] = Record_Factor(raw2 || Above(Nd2, count));
      Q.No_Curve_Vector_Plot_Vx = Nd1;
      Q.No_Curve_Vector_Plot_Vy = Nd2;
      break;
    case Meas_ZUZ_3D_Velocity:
      Q.Velocity_Record_Factor[2] = Record_Factor(Above(Nd2, count));
      Q.Velocity_Record_Factor[3] = Record_Factor(Above(Nd3, count));
      Q.No_Curve_Vector_Plot_Vx = Nd1;
      Q.No_Curve_Vector_Plot_Vy = Nd2;
      Q.No_Curve_Vector_Plot_Vz = Nd3;
      break;
    case Meas_ZUZ_2D_Module: Q.Velocity_Record_Factor[2] = 0; break;
    case Meas_ZUZ_3D_Module:
      Q.Velocity_Record_Factor[2] = 0;
      Q.Velocity_Record_Factor[3] = 0;
      break;
    default: break;
  }
  return last;
}

}  // namespace MD_Compute
