#pragma once
// A 2D/3D set-up in real measurement on an older model, in a temporary
// program directory, with the built-in catalogue: emitter entry 4 and
// receivers entry 7 (2 MHz), 20 mm, 70 degrees, 100 gates from 20 mm.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/Bit_Words.h"
#include "engine/Main_Window_Services.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "engine/Services.h"
#include "flow2d3d/MD_Compute.h"
#include "support/engine/Engine_Test_Environment.h"
#include "support/os/Temp_Dir.h"

namespace md_test {

using MD_Compute::TVec3;

inline TVec3 Sub(const TVec3& a, const TVec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline double Dot(const TVec3& a, const TVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline double Norm(const TVec3& a) { return std::sqrt(Dot(a, a)); }
inline TVec3 Scaled(const TVec3& a, double k) { return {a.x * k, a.y * k, a.z * k}; }

// Receiver k's face (k = 1..3) as the set-up placed it.
inline TVec3 Receiver(int k) {
  return k == 1 ? TVec3{Q.R1_Kx, Q.R1_Ky, Q.R1_Kz} : k == 2 ? TVec3{Q.R2_Kx, Q.R2_Ky, Q.R2_Kz}
                                                            : TVec3{Q.R3_Kx, Q.R3_Ky, Q.R3_Kz};
}

// The exact bistatic Doppler frequency (Hz) of receiver k (1..3) for a
// scatterer at P moving at V (mm/s): f0/c times the sum of the unit vectors
// from the emitter and from the receiver to P, projected on V.
inline double Bistatic_Frequency(const TVec3& P, int k, const TVec3& V) {
  const TVec3 pr = Sub(P, Receiver(k));
  const TVec3 s = {P.x / Norm(P) + pr.x / Norm(pr), P.y / Norm(P) + pr.y / Norm(pr), P.z / Norm(P) + pr.z / Norm(pr)};
  return static_cast<double>(Q.Freq_Emi) / Q.Sound_Speed * Dot(s, V);
}

// The components of gate j from receiver frequencies f[0..2] through the
// set-up's coefficient arrays.
inline TVec3 Reconstruct(int32_t j, const double f[3]) {
  const double D = Q.MD_Deter[j];
  return {(Q.MD_Fact_Vx_Fd1[j] * f[0] + Q.MD_Fact_Vx_Fd2[j] * f[1] + Q.MD_Fact_Vx_Fd3[j] * f[2]) * D,
          (Q.MD_Fact_Vy_Fd1[j] * f[0] + Q.MD_Fact_Vy_Fd2[j] * f[1] + Q.MD_Fact_Vy_Fd3[j] * f[2]) * D,
          (Q.MD_Fact_Vz_Fd1[j] * f[0] + Q.MD_Fact_Vz_Fd2[j] * f[1] + Q.MD_Fact_Vz_Fd3[j] * f[2]) * D};
}

class MD_Fixture : public ::testing::Test {
 public:
  quor_test::Temp_Program_Dir Dir;

 protected:
  quor_test::Engine_Test_Environment Env{{}};

  MD_Fixture() {
    MD_Compute::Reset();
    Parameter::Read_Default_Parameters_Fct();  // probes 4 and 7, 20 mm, 70 degrees
    Parameter::Install_Parameter_Limits();
    Q.Freq_Emi = 2000;
    MD_Compute::Default_ZUZMD_Probes_File();
    Q.Ryn_Model = Model_RynC;
    Q.No_Flt_ispPAC = 3;
    Q.Freq_AD = 20000;  // kHz
    Q.Sound_Speed = 1480;
    Q.Prf_Periode_us = 1000;
    Q.Nprf = 64;
    Q.Nstb = 16;
    Q.Nb_Gates = 100;
    Q.Skip_Gate = 9;  // 0.37 mm between gates
    Q.MD_Depth_From = 2000;
    Q.Aliasing_Ctrl_1 = 0;
    Set_2D();
  }
  ~MD_Fixture() override { MD_Compute::Reset(); }

  static void Set_2D() {
    Q.Mpx_Mode = Bit_Words::Set_Bit(0, Bit_Words::Mpx_ZUZ_MD_Bit);
    Q.Measured_Data = Meas_ZUZ_2D_Velocity;
    Q.MD_Execution_Mode = -1;
  }
  static void Set_3D() {
    Q.Mpx_Mode = Bit_Words::Set_Bit(Bit_Words::Set_Bit(0, Bit_Words::Mpx_ZUZ_MD_Bit), Bit_Words::Mpx_3D_Bit);
    Q.Measured_Data = Meas_ZUZ_3D_Velocity;
    Q.MD_Execution_Mode = -1;
  }
  static void Set_1D_Simulation() {
    Q.Mpx_Mode = Bit_Words::Set_Bit(Bit_Words::Set_Bit(0, Bit_Words::Mpx_Simul_1D_Bit), Bit_Words::Mpx_Simul_Window_Bit);
    Q.MD_Execution_Mode = 0;
  }
  // Receivers in use.
  static int Receivers() { return Bit_Words::Mpx_3D(Q.Mpx_Mode) ? 3 : 2; }
  // Flight time (ns) of gate j for receiver k (1..3).
  static double Gate_Time(int32_t j, int k) {
    const double S = k == 1 ? Q.MD_Temps_Vol_Start_ns_Tr1 : k == 2 ? Q.MD_Temps_Vol_Start_ns_Tr2
                                                                   : Q.MD_Temps_Vol_Start_ns_Tr3;
    return S + (j - 1) * (Q.Skip_Gate + 1) * 1e6 / Q.Freq_AD;
  }
};

}  // namespace md_test
