#pragma once
// What the simulator's tests share: an empty Q on a virtual clock, the
// simulator's own state and the simulation window's stand-in reset before
// and after each test, the questions of the message panels recorded (each
// answered by Answer, accept when empty).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/Bit_Words.h"
#include "engine/Quor_Data.h"
#include "flow2d3d/Simul_MD_Affi.h"
#include "flow2d3d/Simul_MD_Window.h"
#include "flow2d3d/simul_md.h"
#include "platform/os/Memory.h"
#include "support/engine/Engine_Test_Environment.h"

namespace simul_test {

inline void Reset_Simulator() {
  simul_md::Reset();
  Simul_MD_Window::Reset();
  Simul_MD_Affi::Reset_Run_State();
}

class Simul_Test : public ::testing::Test {
 protected:
  quor_test::Engine_Test_Environment Env{{.Virtual_Time = true, .Clock_Step_ns = 1000}};
  Simul_MD_Window::TStand_In& Win = Simul_MD_Window::Stand_In();

  Simul_Test() { Reset_Simulator(); }
  ~Simul_Test() override {
    Reset_Simulator();
    os::Set_Memory_Limit_For_Tests(-1);
  }

  static constexpr int32_t Mpx_1D = static_cast<int32_t>((1u << 22) | (1u << 31));
  static constexpr int32_t Mpx_2D = static_cast<int32_t>((1u << 2) | (1u << 31));
  static constexpr int32_t Mpx_3D = static_cast<int32_t>((1u << 2) | (1u << 3) | (1u << 31));

  // A 1D set-up made by hand (4 MHz, 1480 m/s, one gate every microsecond):
  // a probe of 1 mm radius at its face, widening slowly, no attenuation,
  // lowest echo level -40 dB; the first gate at z0 mm.
  static void Hand_1D(double z0 = 20) {
    Q.Mpx_Mode = Mpx_1D;
    Q.MD_Emit_Rayon_Foc = Q.MD_Rec_Rayon_Foc = 1;
    Q.MD_Emit_Z_Foc = Q.MD_Rec_Z_Foc = 0;
    Q.Tang_Emi_Far = Q.Tang_Rec_Far = 0.02;
    Q.Tang_Emi_Near = Q.Tang_Rec_Near = 0;
    Q.Fact_Sigma2_6dB = 1 / std::log(0.5);
    Q.MD_Attenuation_Max = 0.01;
    Q.Sound_Speed = 1480;
    Q.Dist_To_Time = 1e6 / 1480;
    Q.MD_Temps_Vol_Start_ns_Tr1 = 2 * z0 * Q.Dist_To_Time;
    Q.Resolution_ns = 1000;
    Q.Nb_Gates = 100;
    Q.Nprf = 8;
    Q.Freq_Emi = 4000;
    Q.Omega_Emi = 2 * std::numbers::pi * 4000e-6;
    Q.Simul_Burst_Length = 4;
    Q.Omega_Amp_Burst = Q.Omega_Emi / 8;
    Q.Prf_Periode_us = Q.Tir_Periode_us = 500;
    Q.Dt_Prf[1] = 500e-6;
    Q.Dt_Prf_Indice_Max = 1;
    Q.Dt_Prf_Indice = 1;
    Q.MD_Scale_Angle_Tr1 = Q.MD_Scale_Angle_Tr2 = Q.MD_Scale_Angle_Tr3 = 3141;
    Q.Coded_Value_To_Frequency_For_Tr1 = 3141.0 * 1000 / (256 * std::numbers::pi * 500);
  }

  // One particle at (X, Y, Z) moving at (Vx, Vy, Vz), alone in the store.
  static TSim_Particle& One_Particle(double X, double Y, double Z, double Vx = 0, double Vy = 0, double Vz = 0) {
    EXPECT_TRUE(simul_md::Reserve_Particle_Store(1));
    TSim_Particle& P = simul_md::Particles()[0];
    P = {X, Y, Z, X, Y, Z, Vx, Vy, Vz};
    Q.Tot_Time = 0;
    Q.Dt_Prf_Indice = 1;
    return P;
  }
};

// The phase of x + iy in (-pi, pi].
inline double Arg(double x, double y) { return std::atan2(y, x); }

// The low eight bits of round(v) as a signed byte.
inline int Wrap8(double v) {
  const long r = std::lround(v);
  return static_cast<int>(static_cast<int8_t>(static_cast<uint8_t>(r & 0xFF)));
}

}  // namespace simul_test
