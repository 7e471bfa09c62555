#include "flow2d3d/MD_Compute_Simul.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/Error_Codes.h"
#include "engine/Info.h"
#include "engine/Quor_Data.h"
#include "flow2d3d/Simul_MD_Window.h"
#include "flow2d3d/simul_md.h"
#include "platform/os/Numeric.h"

// The simulator's steps of the 2D/3D set-up: they run only while the
// simulation window is open, and prepare the simulated range and gates, the
// flow field, the reference values, the emission intervals and the particle
// box.
namespace MD_Compute {

namespace {

constexpr double Pi = std::numbers::pi;

Simul_MD_Window::TSimul_MD_Window& W() { return Simul_MD_Window::Window(); }

// The set-up's refusals, on the simulation window's message panel.
void Warn(const std::string& Line1, const std::string& Line2) {
  Info::Show_Simul_MD_Info("WARNING", Line1, Line2, "", "Continue");
}

// The polar angle of a depth z on the emitter axis, seen from the source.
double Alpha(double z) {
  const double y = std::fabs(static_cast<double>(Q.Ysrc));
  if (z > Q.Zsrc) return std::atan(y / (z - Q.Zsrc));
  if (z < Q.Zsrc) return std::atan(y / (z - Q.Zsrc)) + Pi;
  return Pi / 2;
}

struct TVel {
  double x, y, z;
};

TVel Field_On_Axis(double z) {
  simul_md::Simul_Get_Vp(0, 0, z);
  return {Q.Vx_P, Q.Vy_P, Q.Vz_P};
}

void Extremes(double v, double& Max, double& Min) {
  Max = std::max(Max, v);
  Min = std::min(Min, v);
}

// The angle of (a, b) in degrees, a on the first axis.
double Angle_Deg(double a, double b) {
  double A;
  if (a != 0) {
    A = std::atan(b / a);
    if (a < 0) A += b > 0 ? Pi : -Pi;
  } else {
    A = b < 0 ? -Pi / 2 : Pi / 2;
  }
  return A * 180 / Pi;
}

}  // namespace

int32_t Simul_Range_Limits() {
  // Until step I the box, count and intervals belong to older parameters.
  Q.Simul_Setup_Done = false;
  if (simul_md::Simul_1D()) {
    // The deepest depth whose echo comes back within one period, 0.01 mm.
    const int64_t D = int64_t{Q.Sound_Speed} *
                      (int64_t{Q.Prf_Periode_us} - os::Round<int64_t>(Q.Temps_Mort_Entre_Tir_us) -
                       Q.Retard_analog_ns / 1000) /
                      20;
    if (Q.MD_Simul_Depth_To > D) {
      Q.MD_Depth_To = static_cast<int32_t>(std::max<int64_t>(D, INT32_MIN));
      W().Set_Control_Visible("Lbl_MD_Previous_PRF", true);
    } else {
      Q.MD_Depth_To = Q.MD_Simul_Depth_To;
      W().Set_Control_Visible("Lbl_MD_Previous_PRF", false);
    }
    return 0;
  }
  W().Set_Control_Visible("Lbl_MD_Previous_PRF", false);
  Q.MD_Depth_To = Q.MD_Simul_Depth_To;
  if (Q.MD_Depth_From >= Q.MD_Depth_To) {
    W().Set_Control_Visible("Btn_Simul_MD_VField_Accept", false);
    Warn("The simulation range is not compatible ", "(From above To)");
    return Err_MD_Range;
  }
  return 0;
}

void Simul_Gate_Spacing(const TMD_Flight_Times& Times) {
  const int32_t n = simul_md::Nb_Receivers();
  double dT = 0;
  for (int32_t k = 0; k < n; ++k) dT = std::max(dT, Times.End_ns[k] - Times.Start_ns[k]);
  // About 100 gates over the range; an empty range still has a spacing of
  // one sample.
  const double samples = dT / 100 * Q.Freq_AD * 1e-6;
  Q.Skip_Gate = std::isfinite(samples) ? os::Round<int32_t>(std::clamp(samples, 0.0, 1e6)) : 0;
}

void Simul_Field_Constants() {
  const double z1 = 0.01 * Q.MD_Depth_From, z2 = 0.01 * Q.MD_Simul_Depth_To;
  const double a1 = Alpha(z1), a2 = Alpha(z2);
  if (a2 == a1) {
    Q.Cp1 = 0;
    Q.Cp2 = 0.1 * Q.MD_Simul_V_To;
  } else {
    Q.Cp1 = 0.1 * (Q.MD_Simul_V_To - Q.MD_Simul_V_From) / (a2 - a1);
    Q.Cp2 = 0.1 * (Q.MD_Simul_V_From * a2 - Q.MD_Simul_V_To * a1) / (a2 - a1);
  }
  const TVel f = Field_On_Axis(z1);
  Q.MD_Simul_Vx_From = f.x;
  Q.MD_Simul_Vy_From = f.y;
  Q.MD_Simul_Vz_From = f.z;
  const TVel t = Field_On_Axis(z2);
  Q.MD_Simul_Vx_To = t.x;
  Q.MD_Simul_Vy_To = t.y;
  Q.MD_Simul_Vz_To = t.z;
}

int32_t Simul_Gate_Loop_1D() {
  const double S1 = Q.MD_Temps_Vol_Start_ns_Tr1;
  const double dt = Q.Freq_AD > 0 ? (Q.Skip_Gate + 1) * 1e6 / Q.Freq_AD : 0;
  const double Depth_To = 0.01 * Q.MD_Depth_To;
  double T = S1;
  for (int32_t j = 1; j <= Nb_Gates_max; ++j) {
    // The sampling volume lies on the axis, as wide as the beam.
    const double Zemax = Q.Sound_Speed * T / 2e6;
    const double Yemax_6dB = Emitter_Radius(Zemax);
    Q.MD_Depths[j] = Zemax;
    if (!(Q.MD_Depths[j] <= Depth_To)) {
      if (j == 1) {
        Warn("The PRF value does do not allow to", "reach to strating depth");
        return Err_Failed;
      }
      Q.Nb_Gates = j - 1;
      return 0;
    }
    Q.Zemax_Curve_6dB[j] = Zemax;
    Q.Yemax_Curve_6dB_Neg[j] = -Yemax_6dB;
    Q.Yemax_Curve_6dB_Pos[j] = Yemax_6dB;
    const TVel v = Field_On_Axis(Q.MD_Depths[j]);
    Q.Vz_Ref[j] = v.z;
    Extremes(v.z, Q.Vz_Ref_Max, Q.Vz_Ref_Min);
    Q.Fd1_Ref[j] = Q.Sound_Speed != 0 ? 2.0 * Q.Freq_Emi * v.z / Q.Sound_Speed : 0;
    Extremes(Q.Fd1_Ref[j], Q.Fd1_Ref_Max, Q.Fd1_Ref_Min);
    Q.MD_Fd_Max = std::max(Q.MD_Fd_Max, std::fabs(Q.Fd1_Ref_Max));
    T = S1 + j * dt;
    Q.MD_T_Vol_Min_ns = std::min(Q.MD_T_Vol_Min_ns, T);
    Q.MD_T_Vol_Max_ns = std::max(Q.MD_T_Vol_Max_ns, T);
  }
  // Every gate the tables hold lies in the range: the range ends there.
  Q.MD_Depth_To = os::Trunc<int32_t>(100 * Q.MD_Depths[Nb_Gates_max]);
  return 0;
}

bool Simul_Zero_Field_Stop() {
  if (Q.MD_Fd_Max != 0) return false;
  Warn("At least one velocity field must be above zero", "");
  return true;
}

void Simul_Emission_Intervals_And_Box() {
  const bool dual = (static_cast<uint32_t>(Q.Aliasing_Ctrl_1) & 0xDu) == 1u;
  const double P = Q.Prf_Periode_us, Pd = Q.Prf_Periode_us_Dealiazed;
  if (dual) {
    if (simul_md::Simul_1D()) {
      Q.Dt_Prf[1] = 1e-6 * P;
      Q.Dt_Prf[2] = 1e-6 * Pd;
      Q.Dt_Prf_Indice_Max = 2;
    } else if (!simul_md::Simul_3D()) {
      for (int32_t k = 1; k <= 3; ++k) Q.Dt_Prf[k] = 1e-6 * P / 2;
      Q.Dt_Prf[4] = 1e-6 * (Pd - Q.Prf_Periode_us / 2);
      Q.Dt_Prf_Indice_Max = 4;
    } else {
      for (int32_t k = 1; k <= 5; ++k) Q.Dt_Prf[k] = 1e-6 * P / 3;
      Q.Dt_Prf[6] = 1e-6 * (Pd - 2 * P / 3);
      Q.Dt_Prf_Indice_Max = 6;
    }
  } else {
    Q.Dt_Prf[1] = 1e-6 * Q.Tir_Periode_us;
    Q.Dt_Prf_Indice_Max = 1;
  }
  // Duration of one profile's emissions, s.
  const double Tp = dual ? 5e-7 * Q.Nprf * (P + Pd) : 1e-6 * Q.Nprf * P;
  // The box holds the range and the band, widened by what the field moves
  // over one profile.
  const double Vz = std::max(std::fabs(Q.MD_Simul_Vz_From), std::fabs(Q.MD_Simul_Vz_To));
  const double Vy = std::max(std::fabs(Q.MD_Simul_Vy_From), std::fabs(Q.MD_Simul_Vy_To));
  const double Vx = std::max(std::fabs(Q.MD_Simul_Vx_From), std::fabs(Q.MD_Simul_Vx_To));
  Q.Zsf = 0.01 * Q.MD_Depth_From - Vz * Tp;
  Q.Zst = 0.01 * Q.MD_Simul_Depth_To + Vz * Tp;
  Q.Ysf = -Q.Simul_Half_Width;
  Q.Yst = Q.Simul_Half_Width + Vy * Tp;
  const bool three = simul_md::Simul_3D();
  if (three) {
    Q.Xsf = -Q.Simul_Half_Width;
    Q.Xst = Q.Simul_Half_Width + Vx * Tp;
  } else {
    Q.Xsf = Q.Xst = 0;
  }
  double n = 0.001 * Q.Densite_Part * (Q.Zst - Q.Zsf) * (Q.Yst - Q.Ysf);
  if (three) n *= Q.Xst - Q.Xsf;
  if (!(n > 0)) n = 0;
  // The store takes 72 bytes a particle: the count is kept to what the
  // memory allows, and to a count that a run can get through.
  const int32_t cap = simul_md::Nb_Part_Allowed();
  if (n > cap + 0.5) {
    Q.Sim_Nb_Part = cap;
    Info::Err_Log(Err_Failed, "In the simulation set-up: " + std::to_string(n) + " particles cut to " + std::to_string(cap));
    Warn("The number of particles is limited to " + std::to_string(cap), "");
  } else {
    Q.Sim_Nb_Part = os::Round<int32_t>(n);
  }
  W().Set_Control_Visible("Btn_Simul_MD_Para_Accept", true);
  W().Set_Control_Visible("Btn_Simul_MD_VField_Accept", true);
  W().Set_Caption("Lbl_Nb_Tot_Particules", "=> " + std::to_string(Q.Sim_Nb_Part) + " simulated particules");
  Q.Simul_Setup_Done = true;
}

bool Simul_End_Of_Range(int32_t j) {
  if (j < 1 || j > Nb_Gates_max) return false;
  if (Q.MD_Depths[j] > 0.01 * Q.MD_Depth_To) {
    Q.Nb_Gates = j - 1;
    return true;
  }
  if (j == Nb_Gates_max) Q.MD_Depth_To = os::Trunc<int32_t>(100 * Q.MD_Depths[j]);
  return false;
}

void Simul_Reference_Values(int32_t j, const TMD_Gate_Receivers& Gate) {
  if (j < 1 || j > Nb_Gates_max) return;
  const TVel v = Field_On_Axis(Q.MD_Depths[j]);
  Q.Vx_Ref[j] = v.x;
  Q.Vy_Ref[j] = v.y;
  Q.Vz_Ref[j] = v.z;
  Extremes(v.x, Q.Vx_Ref_Max, Q.Vx_Ref_Min);
  Extremes(v.y, Q.Vy_Ref_Max, Q.Vy_Ref_Min);
  Extremes(v.z, Q.Vz_Ref_Max, Q.Vz_Ref_Min);
  const bool three = simul_md::Simul_3D();
  const int32_t n = three ? 3 : 2;
  for (int32_t k = 0; k < n; ++k) {
    const TVec3& s = Gate.s[k];
    const double f = Gate.K[k] * ((three ? s.x * v.x : 0) + s.y * v.y + s.z * v.z);
    if (k == 0) {
      Q.Fd1_Ref[j] = f;
      Extremes(f, Q.Fd1_Ref_Max, Q.Fd1_Ref_Min);
    } else if (k == 1) {
      Q.Fd2_Ref[j] = f;
      Extremes(f, Q.Fd2_Ref_Max, Q.Fd2_Ref_Min);
    } else {
      Q.Fd3_Ref[j] = f;
      Extremes(f, Q.Fd3_Ref_Max, Q.Fd3_Ref_Min);
    }
  }
  Q.MD_Fd_Max = std::max({Q.MD_Fd_Max, std::fabs(Q.Fd1_Ref_Max), std::fabs(Q.Fd2_Ref_Max)});
  if (three) Q.MD_Fd_Max = std::max(Q.MD_Fd_Max, std::fabs(Q.Fd3_Ref_Max));
  if (Q.MD_Execution_Mode == 4) {
    // The module display compares module and angles.
    const double m = three ? std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) : std::sqrt(v.y * v.y + v.z * v.z);
    Q.Vx_Ref[j] = m;
    Extremes(m, Q.Vmod_Ref_Max, Q.Vmod_Ref_Min);
    if (three) {
      Q.Vy_Ref[j] = Angle_Deg(v.x, v.y);
      const double h = std::sqrt(v.x * v.x + v.y * v.y);
      Q.Vz_Ref[j] = h != 0 ? std::atan(v.z / h) * 180 / Pi : 0;
    } else {
      Q.Vy_Ref[j] = Angle_Deg(v.y, v.z);
    }
  }
}

}  // namespace MD_Compute
