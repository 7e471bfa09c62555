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

#include <algorithm>
#include <vector>

#include "engine/Parameter.h"
#include "flow2d3d/MD_Compute.h"
#include "support/os/Temp_Dir.h"

namespace simul_test {

// The simulation window's set-up on an older model, in a temporary program
// directory with the built-in catalogue: 4 MHz, 1480 m/s, PRF 500 us, 64
// emissions, lowest echo level -40 dB, no liquid attenuation, 20 particles
// per mm2, the source far above on the axis (a nearly uniform flow away
// from the probes at 50 mm/s), seed 1.
class Simul_Setup_Test : public Simul_Test {
 protected:
  quor_test::Temp_Program_Dir Dir;

  Simul_Setup_Test() {
    MD_Compute::Reset();
    Parameter::Install_Parameter_Limits();
    Q.Freq_Emi = 4000;
    MD_Compute::Default_ZUZMD_Probes_File();
    Q.Ryn_Model = Model_RynC;
    Q.No_Flt_ispPAC = 3;
    Q.Freq_AD = 6000;
    Q.Sound_Speed = 1480;
    Q.Prf_Periode_us = 500;
    Q.Nprf = 64;
    Q.Nstb = 16;
    Q.Nb_Gates = 100;
    Q.Measured_Data = Meas_Velocity;
    Q.Aliasing_Ctrl_1 = 0;
    Q.MD_Scale_Angle_Tr1 = Q.MD_Scale_Angle_Tr2 = Q.MD_Scale_Angle_Tr3 = 3141;
    Q.MD_Attenuation_Max_dB = 40;
    Q.MD_Liquid_Attenuation = 0;
    Q.Densite_Part = 20000;
    Q.MD_Simul_VField = 0;
    Q.Xsrc = Q.Ysrc = 0;
    Q.Zsrc = -10000;
    Q.MD_Simul_V_From = Q.MD_Simul_V_To = 500;
    Q.MD_Execution_Mode = 0;
    simul_md::Seed(1);
  }
  ~Simul_Setup_Test() override { MD_Compute::Reset(); }

  // 1D on catalogue entry 10 ("4 MHz 3 mm", a face of 2.6 mm), range From..To mm.
  static void One_D(double From, double To) {
    Q.Mpx_Mode = Mpx_1D;
    Q.Tr_Data_Emi_Indice = Q.Tr_Data_Rec_Indice = 10;
    Q.MD_Depth_From = static_cast<int32_t>(From * 100);
    Q.MD_Simul_Depth_To = static_cast<int32_t>(To * 100);
  }
  // 2D: emitter entry 8, receivers entry 10, 25 mm apart, receiver axes
  // crossing the emitter's at 93.3 mm; range From..To mm.
  static void Two_D(double From, double To) {
    Q.Mpx_Mode = Mpx_2D;
    Q.Measured_Data = Meas_ZUZ_2D_Velocity;
    Q.Tr_Data_Emi_Indice = 8;
    Q.Tr_Data_Rec_Indice = 10;
    Q.MD_Dist_EmiRec = 250;
    Q.MD_Doppler_Angle = 75;
    Q.MD_Dec_Tr1 = Q.MD_Dec_Tr2 = Q.MD_Dec_Tr3 = 0;
    Q.MD_Depth_From = static_cast<int32_t>(From * 100);
    Q.MD_Simul_Depth_To = static_cast<int32_t>(To * 100);
  }
};

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace simul_test
