#pragma once
// The per-gate kernels of the vector reconstruction, written so that the
// compiler vectorises them: no branches but selects, no library calls but
// the square root (the arctangent is our own rational approximation).
// Gate j of every array is at index j - 1.
#include <cmath>
#include <cstdint>
#include <numbers>

#include "engine/Quor_Data.h"

namespace MD_Compute {

struct TVector_Coefficients {
  const double *Vx1, *Vx2, *Vx3, *Vy1, *Vy2, *Vy3, *Vz1, *Vz2, *Vz3, *Deter;
};

inline TVector_Coefficients Vector_Coefficients() {
  return {Q.MD_Fact_Vx_Fd1.data(), Q.MD_Fact_Vx_Fd2.data(), Q.MD_Fact_Vx_Fd3.data(),
          Q.MD_Fact_Vy_Fd1.data(), Q.MD_Fact_Vy_Fd2.data(), Q.MD_Fact_Vy_Fd3.data(),
          Q.MD_Fact_Vz_Fd1.data(), Q.MD_Fact_Vz_Fd2.data(), Q.MD_Fact_Vz_Fd3.data(),
          Q.MD_Deter.data()};
}

// The arctangent of Num / Den (Den not 0) in radians, within 2 units of the
// last place of the library's arctangent of the quotient: the reduction to
// |x| <= 0.66 and the rational approximation of the classic
// double-precision arctangent, with the reduction taken on the two terms so
// that it costs one division, and no branch, so that the loops vectorise.
inline double Atan_Of_Ratio(double Num, double Den) {
  constexpr double T3P8 = 2.41421356237309504880;  // tan(3 pi / 8)
  constexpr double More_Bits = 6.123233995736765886130e-17;
  constexpr double P0 = -8.750608600031904122785e-1, P1 = -1.615753718733365076637e1,
                   P2 = -7.500855792314704667340e1, P3 = -1.228866684490136173410e2,
                   P4 = -6.485021904942025371773e1;
  constexpr double Q0 = 2.485846490142306297962e1, Q1 = 1.650270098316988542046e2,
                   Q2 = 4.328810604912902668951e2, Q3 = 4.853903996359136964868e2,
                   Q4 = 1.945506571482613964425e2;
  const double n = std::fabs(Num), d = std::fabs(Den);
  const bool big = n > T3P8 * d;  // |x| above tan(3 pi / 8): pi/2 - atan(1 / |x|)
  const bool mid = n > 0.66 * d;  // above 0.66: pi/4 + atan((|x| - 1) / (|x| + 1))
  const double r = (big ? -d : mid ? n - d : n) / (big ? n : mid ? n + d : d);
  const double base = big ? std::numbers::pi / 2 : mid ? std::numbers::pi / 4 : 0.0;
  const double more = big ? More_Bits : mid ? 0.5 * More_Bits : 0.0;
  const double z = r * r;
  const double p = (((P0 * z + P1) * z + P2) * z + P3) * z + P4;
  const double q = ((((z + Q0) * z + Q1) * z + Q2) * z + Q3) * z + Q4;
  const double t = r * (z * p / q) + r;
  return std::copysign(base + (t + more), Num) * std::copysign(1.0, Den);
}

inline double Atan(double x) { return Atan_Of_Ratio(x, 1.0); }

// The angle (radians) of the vector (a, b) as the instrument gives it: the
// arctangent of b / a, moved by pi into the left half-plane (+pi above the
// axis, -pi on or below it), +-pi/2 on the b axis by the sign of b, and
// +pi/2 at the origin.
inline double Angle_Of(double a, double b) {
  const bool zero = a == 0;
  double A = Atan_Of_Ratio(b, zero ? 1.0 : a);
  A += a < 0 ? (b > 0 ? std::numbers::pi : -std::numbers::pi) : 0.0;
  return zero ? (b < 0 ? -std::numbers::pi / 2 : std::numbers::pi / 2) : A;
}

constexpr double Radians_To_Degrees = 180 / std::numbers::pi;

// Whether a value of the n first has a magnitude above 1000 (mm/s): the
// record factor's test.
inline bool Above_1000(const double* __restrict y, int32_t n) {
  int32_t above = 0;
  for (int32_t j = 0; j < n; ++j) above |= std::fabs(y[j]) > 1000.0;
  return above != 0;
}

// Mode 42: Vy into o1, Vz into o2.
inline void Components_2D(const TVector_Coefficients& c, const double* __restrict f1, const double* __restrict f2,
                          double* __restrict o1, double* __restrict o2, int32_t n) {
  for (int32_t j = 0; j < n; ++j) {
    o1[j] = (c.Vy1[j] * f1[j] + c.Vy2[j] * f2[j]) * c.Deter[j];
    o2[j] = (c.Vz1[j] * f1[j] + c.Vz2[j] * f2[j]) * c.Deter[j];
  }
}

// Mode 43: the module into o1, the angle of (Vy, Vz) in degrees into o2.
inline void Module_Angle_2D(const TVector_Coefficients& c, const double* __restrict f1, const double* __restrict f2,
                            double* __restrict o1, double* __restrict o2, int32_t n) {
  for (int32_t j = 0; j < n; ++j) {
    const double vy = (c.Vy1[j] * f1[j] + c.Vy2[j] * f2[j]) * c.Deter[j];
    const double vz = (c.Vz1[j] * f1[j] + c.Vz2[j] * f2[j]) * c.Deter[j];
    o1[j] = std::sqrt(vy * vy + vz * vz);
    o2[j] = Angle_Of(vy, vz) * Radians_To_Degrees;
  }
}

// Mode 62: Vx, Vy, Vz into o1, o2, o3.
inline void Components_3D(const TVector_Coefficients& c, const double* __restrict f1, const double* __restrict f2,
                          const double* __restrict f3, double* __restrict o1, double* __restrict o2,
                          double* __restrict o3, int32_t n) {
  for (int32_t j = 0; j < n; ++j) {
    o1[j] = (c.Vx1[j] * f1[j] + c.Vx2[j] * f2[j] + c.Vx3[j] * f3[j]) * c.Deter[j];
    o2[j] = (c.Vy1[j] * f1[j] + c.Vy2[j] * f2[j] + c.Vy3[j] * f3[j]) * c.Deter[j];
    o3[j] = (c.Vz1[j] * f1[j] + c.Vz2[j] * f2[j] + c.Vz3[j] * f3[j]) * c.Deter[j];
  }
}

// Mode 63: the module into o1, the azimuth of (Vx, Vy) into o2 and the
// elevation into o3, in degrees.
inline void Module_Angles_3D(const TVector_Coefficients& c, const double* __restrict f1, const double* __restrict f2,
                             const double* __restrict f3, double* __restrict o1, double* __restrict o2,
                             double* __restrict o3, int32_t n) {
  for (int32_t j = 0; j < n; ++j) {
    const double vx = (c.Vx1[j] * f1[j] + c.Vx2[j] * f2[j] + c.Vx3[j] * f3[j]) * c.Deter[j];
    const double vy = (c.Vy1[j] * f1[j] + c.Vy2[j] * f2[j] + c.Vy3[j] * f3[j]) * c.Deter[j];
    const double vz = (c.Vz1[j] * f1[j] + c.Vz2[j] * f2[j] + c.Vz3[j] * f3[j]) * c.Deter[j];
    const double h = std::sqrt(vx * vx + vy * vy);
    o1[j] = std::sqrt(vx * vx + vy * vy + vz * vz);
    o2[j] = Angle_Of(vx, vy) * Radians_To_Degrees;
    const double e = Atan_Of_Ratio(vz, h != 0 ? h : 1.0);
    o3[j] = (h != 0 ? e : 0.0) * Radians_To_Degrees;
  }
}

}  // namespace MD_Compute
