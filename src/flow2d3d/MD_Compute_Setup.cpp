// The 2D/3D set-up: beams, receivers, gate timing, the sampling volume of
// every gate and receiver, the reconstruction coefficients and the shot
// period; and the simulator's values it computes in every mode.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/Bit_Words.h"
#include "engine/Error_Codes.h"
#include "engine/Info.h"
#include "engine/Main_Window_Services.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "engine/Uti.h"
#include "flow2d3d/MD_Compute.h"
#include "flow2d3d/MD_Compute_Simul.h"
#include "flow2d3d/MD_Compute_State.h"
#include "flow2d3d/Simul_MD_Affi.h"

namespace MD_Compute {

namespace {

using State::S;
using std::numbers::pi;

constexpr double Ln2 = std::numbers::ln2;
constexpr double Scan_Step_mm = 0.01;
// 256 pi: a coded value of 128 is half a turn of phase per shot.
constexpr double Two_Five_Six_Pi = 256 * pi;
constexpr double Sqrt3_2 = 0.86602540378443864676;  // cos(-30 degrees)

// Analog delay of the older models' chain by programmable filter (ns).
constexpr int32_t Retard_By_Filter_ns[] = {10500, 6300, 3500, 2800, 2100, 1800};

// A probe's beam: radius at the face and at the focus, focal distance, the
// far- and near-field slopes.
struct TBeam {
  double R_Tr, R_Foc, Z_Foc, Far, Near;
  double Radius(double z) const { return z > Z_Foc ? R_Foc + (z - Z_Foc) * Far : R_Foc + (Z_Foc - z) * Near; }
};

TBeam Emitter_Beam() {
  return {Q.MD_Emit_Rayon_Tr, Q.MD_Emit_Rayon_Foc, Q.MD_Emit_Z_Foc, Q.Tang_Emi_Far, Q.Tang_Emi_Near};
}
TBeam Receiver_Beam() {
  return {Q.MD_Rec_Rayon_Tr, Q.MD_Rec_Rayon_Foc, Q.MD_Rec_Z_Foc, Q.Tang_Rec_Far, Q.Tang_Rec_Near};
}

TBeam Beam_Of(const TTR_Data& e) {
  TBeam b;
  b.R_Tr = e.Diam_Us_Tr / 2;
  b.R_Foc = e.Diam_Us_Foc / 2;
  b.Z_Foc = e.Z_Foc;
  b.Far = std::tan(e.Divergence * pi / 180);
  // The tangent of the slope ratio, as the instrument's beam model has it.
  b.Near = e.Z_Foc > 0 ? std::tan((b.R_Tr - b.R_Foc) / e.Z_Foc) : 0;
  return b;
}

bool One_D_Simulation() {
  return Bit_Words::Test_Bit(Q.Mpx_Mode, Bit_Words::Mpx_Simul_Window_Bit) &&
         Bit_Words::Test_Bit(Q.Mpx_Mode, Bit_Words::Mpx_Simul_1D_Bit);
}

// r^2 / R^2 of a beam level 0.5^(r^2/R^2), with a zero radius as a line.
inline double Level_Exponent(double r2, double R) {
  const double R2 = R * R;
  return R2 > 0 ? r2 / R2 : r2 > 0 ? HUGE_VAL : 0.0;
}

// ---- Checks of the values that reach divisions -----------------------------------------

std::string Fault_Of(const TTR_Data& e) {
  const double values[] = {e.Diam_Us_Tr, e.Diam_Us_Foc, e.Z_Foc, e.Divergence, e.Atten};
  if (!std::all_of(std::begin(values), std::end(values), [](double v) { return std::isfinite(v); }))
    return "a value is not a finite number";
  if (e.Freq <= 0) return "frequency " + std::to_string(e.Freq) + " kHz";
  if (!(e.Diam_Us_Tr > 0)) return "face diameter " + std::to_string(e.Diam_Us_Tr) + " mm";
  if (!(e.Diam_Us_Foc > 0)) return "focal diameter " + std::to_string(e.Diam_Us_Foc) + " mm";
  if (!(e.Divergence >= 0 && e.Divergence < 90)) return "divergence " + std::to_string(e.Divergence) + " degrees";
  if (!(e.Atten >= 0)) return "attenuation " + std::to_string(e.Atten) + " dB/mm";
  return {};
}

// -3 with its error-log line when a probe, the sound speed, the A/D
// frequency or the angle cannot be used; else 0.
int32_t Check_Inputs(bool One_D) {
  auto Refuse = [](const std::string& What) {
    return Info::Err_Log(Err_MD_Bad_Probe, "In Init_ZUZ_MD_Mode: " + What + " cannot be used");
  };
  const struct {
    const char* Role;
    int32_t Index;
  } probes[] = {{"emitter", Q.Tr_Data_Emi_Indice}, {"receiver", Q.Tr_Data_Rec_Indice}};
  for (int i = 0; i < (One_D ? 1 : 2); ++i) {
    const int32_t n = probes[i].Index;
    const std::string role = std::string(probes[i].Role) + " probe";
    if (n < 0 || n >= Nb_TR_Data) return Refuse(role + " entry " + std::to_string(n) + " (no such entry)");
    const TTR_Data& e = Q.TR_Data[n];
    const std::string name = role + " entry " + std::to_string(n) + " \"" + Probe_Ref(e) + "\"";
    if (e.NV_Probe == Probe_Free) return Refuse(name + " (a free entry)");
    if (const std::string f = Fault_Of(e); !f.empty()) return Refuse(name + ": " + f + ",");
  }
  if (Q.Sound_Speed <= 0) return Refuse("sound speed " + std::to_string(Q.Sound_Speed) + " m/s");
  if (!(Q.Freq_AD > 0) || !std::isfinite(Q.Freq_AD)) return Refuse("A/D frequency " + std::to_string(Q.Freq_AD) + " kHz");
  if (Q.MD_Doppler_Angle <= -90 || Q.MD_Doppler_Angle >= 90)
    return Refuse("receiver angle " + std::to_string(Q.MD_Doppler_Angle) + " degrees");
  return 0;
}

// ---- Geometry ------------------------------------------------------------------------------------

// Azimuths of the receivers (cos, sin) around the emitter axis.
struct TAzimuth {
  double c, s;
};
constexpr TAzimuth Azimuth_2D[3] = {{0, -1}, {0, 1}, {0, 0}};
constexpr TAzimuth Azimuth_3D[3] = {{Sqrt3_2, -0.5}, {0, 1}, {-Sqrt3_2, -0.5}};

int32_t Offset_Of(int k) { return k == 0 ? Q.MD_Dec_Tr1 : k == 1 ? Q.MD_Dec_Tr2 : Q.MD_Dec_Tr3; }

TVec3 Operator_Minus(const TVec3& a, const TVec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Norm(const TVec3& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

// One call's geometry: the receivers' lateral distance and depth of their
// faces, the first-depth times.
struct TGeometry {
  double cos_a, sin_a;
  double L[3], h[3];
  TVec3 R[3];
};

TGeometry Receivers_Geometry(bool Azimuths_3D) {
  TGeometry g{};
  const double a = Q.MD_Doppler_Angle * pi / 180;
  g.cos_a = std::cos(a);
  g.sin_a = std::sin(a);
  const TAzimuth* az = Azimuths_3D ? Azimuth_3D : Azimuth_2D;
  for (int k = 0; k < 3; ++k) {
    const double d = 0.1 * Offset_Of(k);
    g.L[k] = Q.De - d * g.cos_a;
    g.h[k] = d * g.sin_a;
    g.R[k] = {g.L[k] * az[k].c, g.L[k] * az[k].s, g.h[k]};
  }
  return g;
}

// 1 / |C - R|^2 of a receiver, C the crossing point; 0 when they coincide.
double Inverse_Square_To_Crossing(const TVec3& R) {
  const double d2 = R.x * R.x + R.y * R.y + (Q.Hc - R.z) * (Q.Hc - R.z);
  return d2 > 0 ? 1 / d2 : 0;
}

// ---- Reconstruction coefficients -------------------------------------------------------------------

struct TCoefficients {
  double Vx[3], Vy[3], Vz[3];
  double Deter;
};

// From the bistatic directions s_k and scales K_k of the receivers in use:
// zero for a singular gate.
TCoefficients Coefficients(const TMD_Gate_Receivers& g, bool Three_D, bool Usable) {
  TCoefficients c{};
  if (!Usable) return c;
  if (Three_D) {
    const TVec3 &r1 = g.s[0], &r2 = g.s[1], &r3 = g.s[2];
    const double a = r1.x, b = r1.y, cc = r1.z, d = r2.x, e = r2.y, f = r2.z, gg = r3.x, h = r3.y, i = r3.z;
    const double C[3][3] = {{e * i - f * h, -(d * i - f * gg), d * h - e * gg},
                            {-(b * i - cc * h), a * i - cc * gg, -(a * h - b * gg)},
                            {b * f - cc * e, -(a * f - cc * d), a * e - b * d}};
    const double det = a * C[0][0] + b * C[0][1] + cc * C[0][2];
    const double scale = Norm(r1) * Norm(r2) * Norm(r3);
    if (!(std::fabs(det) >= Singular_Gate_Ratio * scale) || !std::isfinite(det)) return c;
    for (int k = 0; k < 3; ++k) {
      c.Vx[k] = C[k][0] / g.K[k];
      c.Vy[k] = C[k][1] / g.K[k];
      c.Vz[k] = C[k][2] / g.K[k];
    }
    c.Deter = 1 / det;
  } else {
    const TVec3 &s1 = g.s[0], &s2 = g.s[1];
    const double det = s1.y * s2.z - s2.y * s1.z;
    const double scale = std::hypot(s1.y, s1.z) * std::hypot(s2.y, s2.z);
    if (!(std::fabs(det) >= Singular_Gate_Ratio * scale) || !std::isfinite(det)) return c;
    c.Vy[0] = s2.z / g.K[0];
    c.Vy[1] = -s1.z / g.K[1];
    c.Vz[0] = -s2.y / g.K[0];
    c.Vz[1] = s1.y / g.K[1];
    c.Deter = 1 / det;
  }
  for (const double v : {c.Vx[0], c.Vx[1], c.Vx[2], c.Vy[0], c.Vy[1], c.Vy[2], c.Vz[0], c.Vz[1], c.Vz[2], c.Deter})
    if (!std::isfinite(v)) return TCoefficients{};
  return c;
}

void Store_Coefficients(int32_t j, const TCoefficients& c) {
  Q.MD_Fact_Vx_Fd1[j] = c.Vx[0];
  Q.MD_Fact_Vx_Fd2[j] = c.Vx[1];
  Q.MD_Fact_Vx_Fd3[j] = c.Vx[2];
  Q.MD_Fact_Vy_Fd1[j] = c.Vy[0];
  Q.MD_Fact_Vy_Fd2[j] = c.Vy[1];
  Q.MD_Fact_Vy_Fd3[j] = c.Vy[2];
  Q.MD_Fact_Vz_Fd1[j] = c.Vz[0];
  Q.MD_Fact_Vz_Fd2[j] = c.Vz[1];
  Q.MD_Fact_Vz_Fd3[j] = c.Vz[2];
  Q.MD_Deter[j] = c.Deter;
}

// ---- The steps -----------------------------------------------------------------------------------

void Analog_Delay() {
  if (Q.Ryn_Model >= Model_RynE) {
    Q.Retard_analog_ns = 1200;
    Q.Temps_Mort_Entre_Tir_us = 10.0;
  } else if (Q.No_Flt_ispPAC >= 0 && Q.No_Flt_ispPAC <= 5) {
    Q.Retard_analog_ns = Retard_By_Filter_ns[Q.No_Flt_ispPAC];
  }
}

// 0, or -2 when the receivers work at another frequency than the emitter.
int32_t Emitting_Frequency(bool One_D) {
  const TTR_Data& emi = Q.TR_Data[Q.Tr_Data_Emi_Indice];
  if (!One_D) {
    const TTR_Data& rec = Q.TR_Data[Q.Tr_Data_Rec_Indice];
    if (Is_Ideal(emi)) {
      Q.Freq_Emi = rec.Freq;
    } else {
      Q.Freq_Emi = emi.Freq;
      if (rec.Freq != emi.Freq) return Err_MD_Probe_Frequency;
    }
  } else {
    if (!Is_Ideal(emi)) Q.Freq_Emi = emi.Freq;
    Q.Tr_Data_Rec_Indice = Q.Tr_Data_Emi_Indice;
  }
  if (Q.Ryn_Model >= Model_RynE) Parameter::Compute_Freq_Emi(Q.Freq_Emi);
  return 0;
}

void Beams() {
  const TTR_Data& emi = Q.TR_Data[Q.Tr_Data_Emi_Indice];
  const TTR_Data& rec = Q.TR_Data[Q.Tr_Data_Rec_Indice];
  const TBeam e = Beam_Of(emi), r = Beam_Of(rec);
  Q.MD_Emit_Rayon_Tr = e.R_Tr;
  Q.MD_Emit_Rayon_Foc = e.R_Foc;
  Q.MD_Emit_Z_Foc = e.Z_Foc;
  Q.Tang_Emi_Far = e.Far;
  Q.Tang_Emi_Near = e.Near;
  Q.MD_Rec_Rayon_Tr = r.R_Tr;
  Q.MD_Rec_Rayon_Foc = r.R_Foc;
  Q.MD_Rec_Z_Foc = r.Z_Foc;
  Q.Tang_Rec_Far = r.Far;
  Q.Tang_Rec_Near = r.Near;
  Q.TR_Emi_Atten_dB_mm = emi.Atten;
  Q.TR_Rec_Atten_dB_mm = rec.Atten;
}

// The first A/D sample of a gate at flight time S (ns).
int32_t First_Gate_Sample(double S_ns) {
  if (Q.Ryn_Model >= Model_RynE)
    return Uti::Trunc<int32_t>((Q.Retard_analog_ns + S_ns) / (5.0 * std::max(Q.Div_Freq_AD, 1)));
  return Uti::Round<int32_t>((Q.Retard_analog_ns + S_ns) * Q.Freq_AD * 1e-6);
}

// Step 7: the flight times of the first and last depths of every receiver.
TMD_Flight_Times Flight_Times(bool One_D, bool Three_D, const TGeometry& g) {
  TMD_Flight_Times t{};
  const double z0 = 0.01 * Q.MD_Depth_From, z1 = 0.01 * Q.MD_Depth_To;
  if (One_D) {
    t.Start_ns[0] = 2 * z0 * Q.Dist_To_Time;
    t.End_ns[0] = 2 * z1 * Q.Dist_To_Time;
    Q.MD_Temps_Vol_Start_ns_Tr1 = t.Start_ns[0];
    Q.MD_Indice_First_Gate_Tr1 = First_Gate_Sample(t.Start_ns[0]);
    return t;
  }
  for (int k = 0; k < 3; ++k) {
    const auto T = [&](double z) { return (z + std::hypot(g.L[k], z - g.h[k])) * Q.Dist_To_Time; };
    t.Start_ns[k] = T(z0);
    t.End_ns[k] = T(z1);
  }
  Q.MD_Temps_Vol_Start_ns_Tr1 = t.Start_ns[0];
  Q.MD_Temps_Vol_Start_ns_Tr2 = t.Start_ns[1];
  Q.MD_Temps_Vol_Start_ns_Tr3 = t.Start_ns[2];
  Q.MD_Indice_First_Gate_Tr1 = First_Gate_Sample(t.Start_ns[0]);
  Q.MD_Indice_First_Gate_Tr2 = First_Gate_Sample(t.Start_ns[1]);
  Q.MD_Indice_First_Gate_Tr3 = First_Gate_Sample(t.Start_ns[2]);
  const double vx = Q.MD_Vx_Scale, vy = Q.MD_Vy_Scale, vz = Q.MD_Vz_Scale;
  Q.MD_Mod_Scale = Three_D ? std::sqrt(vx * vx + vy * vy + vz * vz) : std::sqrt(vy * vy + vz * vz);
  return t;
}

// Step 10: the receivers' faces and their inverse squared axis lengths.
void Receiver_Positions(const TGeometry& g, bool Two_D) {
  double* K[3][3] = {{&Q.R1_Kx, &Q.R1_Ky, &Q.R1_Kz}, {&Q.R2_Kx, &Q.R2_Ky, &Q.R2_Kz}, {&Q.R3_Kx, &Q.R3_Ky, &Q.R3_Kz}};
  double* CC2[3] = {&Q.R1_CC2, &Q.R2_CC2, &Q.R3_CC2};
  for (int k = 0; k < 3; ++k) {
    const bool used = !Two_D || k < 2;
    const TVec3 r = used ? g.R[k] : TVec3{0, 0, 0};
    *K[k][0] = r.x;
    *K[k][1] = r.y;
    *K[k][2] = r.z;
    *CC2[k] = used ? Inverse_Square_To_Crossing(r) : 0;
  }
}

// Step 12 in 2D and 3D: every gate's sampling volumes, depth, coefficients
// and -6 dB outline.
void Gate_Loop(bool Three_D, bool Simulation, const TGeometry& g, const TMD_Flight_Times& t) {
  State::TState& s = S();
  const int N = Three_D ? 3 : 2;
  const TAzimuth* az = Three_D ? Azimuth_3D : Azimuth_2D;
  const int32_t last = std::min(Q.Nb_Gates_max, Nb_Gates_max);
  const double dt = (Q.Skip_Gate + 1.0) * 1e6 / Q.Freq_AD;
  const double K = static_cast<double>(Q.Freq_Emi) / Q.Sound_Speed;
  double T[3] = {t.Start_ns[0], t.Start_ns[1], t.Start_ns[2]};
  double previous_neg = 0, previous_pos = 0;
  for (int32_t j = 1; j <= last; ++j) {
    TMD_Gate_Receivers& gr = s.Gates[j - 1];
    gr = {};
    double y1 = 0, y2 = 0, z1 = 0, depth = 0;
    for (int k = 0; k < N; ++k) {
      MD_Find_Pos_Of_Energy_Max(T[k], Offset_Of(k));
      const TMD_Sampling_Volume& v = s.Volume;
      gr.P[k] = {v.Yemax * az[k].c, v.Yemax * az[k].s, v.Zemax};
      gr.E_Max[k] = v.E_Max;
      depth += v.Zemax;
      if (k == 0) y1 = -v.Yemax_6dB, z1 = v.Zemax_6dB;
      if (k == 1) y2 = v.Yemax_6dB;
    }
    Q.MD_Depths[j] = depth / N;
    if (Simulation && Simul_End_Of_Range(j)) break;

    // Bistatic directions: the unit vectors from the emitter and from the
    // receiver's face to the centre of the volume.
    bool usable = true;
    for (int k = 0; k < N; ++k) {
      const TVec3& P = gr.P[k];
      const TVec3 PR = Operator_Minus(P, g.R[k]);
      const double ne = Norm(P), nr = Norm(PR);
      gr.K[k] = K;
      if (!(ne > 0) || !(nr > 0) || !std::isfinite(ne) || !std::isfinite(nr)) {
        usable = false;
        continue;
      }
      gr.s[k] = {P.x / ne + PR.x / nr, P.y / ne + PR.y / nr, P.z / ne + PR.z / nr};
    }
    Store_Coefficients(j, Coefficients(gr, Three_D, usable));
    s.Gates_Set_Up = j;

    Q.Zemax_Curve_6dB[j] = z1;
    const double neg = std::min(y1, y2), pos = std::max(y1, y2);
    Q.Yemax_Curve_6dB_Neg[j] = neg > 0 ? previous_neg : neg;
    Q.Yemax_Curve_6dB_Pos[j] = pos < 0 ? previous_pos : pos;
    previous_neg = Q.Yemax_Curve_6dB_Neg[j];
    previous_pos = Q.Yemax_Curve_6dB_Pos[j];

    if (Simulation) Simul_Reference_Values(j, gr);
    if (!Simulation && j == Q.Nb_Gates) {
      Q.MD_Depth_To = Uti::Round<int32_t>(100 * Q.MD_Depths[j]);
      break;
    }
    for (int k = 0; k < 3; ++k) T[k] = t.Start_ns[k] + j * dt;
    for (int k = 0; k < N; ++k) {
      Q.MD_T_Vol_Min_ns = std::min(Q.MD_T_Vol_Min_ns, T[k]);
      Q.MD_T_Vol_Max_ns = std::max(Q.MD_T_Vol_Max_ns, T[k]);
    }
  }
}

// Step 16: the de-aliasing by two PRFs and the time between profiles.
void Dealiasing(int N) {
  const int32_t m = Q.Measured_Data;
  const bool md_mode = m == Meas_Velocity || (m >= Meas_ZUZ_2D_Frequency && m <= Meas_ZUZ_2D_Module) ||
                       (m >= Meas_ZUZ_3D_Frequency && m <= Meas_ZUZ_3D_Module);
  if (!md_mode)
    Q.Aliasing_Ctrl_1 = Bit_Words::Clear_Bit(Q.Aliasing_Ctrl_1, Bit_Words::Alia_Active_Bit);
  else if (Bit_Words::Alia_Asked(Q.Aliasing_Ctrl_1))
    Q.Aliasing_Ctrl_1 = Bit_Words::Set_Bit(Q.Aliasing_Ctrl_1, Bit_Words::Alia_Active_Bit);
  const int64_t P = Q.Prf_Periode_us;
  const int64_t cycle = int64_t{Q.Nprf} + 2 + Q.Nstb;
  if ((Q.Aliasing_Ctrl_1 & 0xD) == 1) {
    const double p = Bit_Words::Get_Field(Q.Aliasing_Ctrl_1, Bit_Words::Alia_Factor_Bit, 8);
    // The second period is at least 1 us longer, so that the difference
    // the factors divide by is never 0.
    Q.Prf_Periode_us_Dealiazed = std::max(Uti::Trunc<int32_t>((1 + 0.01 * p) * static_cast<double>(P)),
                                          static_cast<int32_t>(std::min<int64_t>(P + 1, INT32_MAX)));
    const double diff = static_cast<double>(Q.Prf_Periode_us_Dealiazed) - static_cast<double>(P);
    const int32_t A[3] = {Q.MD_Scale_Angle_Tr1, Q.MD_Scale_Angle_Tr2, Q.MD_Scale_Angle_Tr3};
    double* F[3] = {&Q.Coded_Value_To_Frequency_Dealiazed_TR1, &Q.Coded_Value_To_Frequency_Dealiazed_TR2,
                    &Q.Coded_Value_To_Frequency_Dealiazed_TR3};
    for (int k = 0; k < N; ++k) *F[k] = A[k] * 1000.0 / (Two_Five_Six_Pi * diff);
    Q.Approx_TBP_us = static_cast<int32_t>(
        std::clamp<int64_t>((P + Q.Prf_Periode_us_Dealiazed) * (cycle / 2), INT32_MIN, INT32_MAX));
  } else {
    Q.Approx_TBP_us = static_cast<int32_t>(std::clamp<int64_t>(cycle * P, INT32_MIN, INT32_MAX));
  }
}

// The whole set-up but its final step; its result.
int32_t Set_Up() {
  State::TState& s = S();
  s.Gates_Set_Up = 0;
  s.Scan_Points = 0;
  const bool One_D = One_D_Simulation();
  const bool Three_D = !One_D && Bit_Words::Mpx_3D(Q.Mpx_Mode);
  const bool Simulation = Q.MD_Execution_Mode >= 0;
  const int N = One_D ? 1 : Three_D ? 3 : 2;

  bool adapted = false;
  Analog_Delay();
  if (const int32_t r = Check_Inputs(One_D); r < 0) return r;
  if (const int32_t r = Emitting_Frequency(One_D); r < 0) return r;
  Beams();
  Q.De = 0.1 * Q.MD_Dist_EmiRec;
  Q.Hc = std::tan(Q.MD_Doppler_Angle * pi / 180) * Q.De;
  Q.Fact_Sigma2_6dB = 1 / std::log(0.5);
  Q.MD_Attenuation_Max = std::pow(10.0, -Q.MD_Attenuation_Max_dB / 20.0);
  Q.Dist_To_Time = 1e6 / Q.Sound_Speed;
  // Receivers 1 to 3 at the 3D azimuths unless in 2D (in 1D simulation
  // they are not used).
  const bool Two_D = !One_D && !Three_D;
  const TGeometry g = Receivers_Geometry(!Two_D);

  for (;;) {
    // The PRF adaptation starts again here.
    if (Simulation)
      if (const int32_t r = Simul_Range_Limits(); r < 0) return r;
    const TMD_Flight_Times t = Flight_Times(One_D, Three_D, g);
    if (Simulation) Simul_Gate_Spacing(t);
    Q.Resolution_ns = Uti::Round<int32_t>((Q.Skip_Gate + 1.0) * 1e6 / Q.Freq_AD);
    Q.Resolution_mm = Q.Sound_Speed * (Q.Skip_Gate + 1.0) / (2 * Q.Freq_AD);
    Main_Window_Services().Set_Increment("Btn_MD_Manual_Resol_mm", Q.Sound_Speed / (2 * Q.Freq_AD));
    Simul_Burst();
    Simul_Half_Width_Band();
    if (Simulation) Simul_Field_Constants();
    Receiver_Positions(g, Two_D);

    // The TGC window covers every gate of the receivers in use, the first too.
    Q.MD_T_Vol_Max_ns = 0;
    Q.MD_T_Vol_Min_ns = 1e16;
    for (int k = 0; k < N; ++k) {
      Q.MD_T_Vol_Min_ns = std::min(Q.MD_T_Vol_Min_ns, t.Start_ns[k]);
      Q.MD_T_Vol_Max_ns = std::max(Q.MD_T_Vol_Max_ns, t.Start_ns[k]);
    }
    Reset_Reference_Extremes();

    if (One_D) {
      if (const int32_t r = Simul_Gate_Loop_1D(); r < 0) return r;
    } else {
      Gate_Loop(Three_D, Simulation, g, t);
    }

    Round_Reference_Extremes();
    if (Simulation && Simul_Zero_Field_Stop()) return 0;

    // Shot period: the instrument serves the receivers one emission each.
    const double A[3] = {static_cast<double>(Q.MD_Scale_Angle_Tr1), static_cast<double>(Q.MD_Scale_Angle_Tr2),
                         static_cast<double>(Q.MD_Scale_Angle_Tr3)};
    double* F[3] = {&Q.Coded_Value_To_Frequency_For_Tr1, &Q.Coded_Value_To_Frequency_For_Tr2,
                    &Q.Coded_Value_To_Frequency_For_Tr3};
    if (One_D) {
      Q.Tir_Periode_us = Q.Prf_Periode_us;
      Q.Coded_Value_To_Frequency_For_Tr1 = A[0] * 1000 / (Two_Five_Six_Pi * std::max(Q.Prf_Periode_us, 1));
      break;
    }
    Q.Tir_Periode_us = Q.Prf_Periode_us / N;
    if (Q.Tir_Periode_us < 64) {
      Q.Prf_Periode_us = 64 * N;
      continue;
    }
    const double T_late = *std::max_element(t.Start_ns, t.Start_ns + N);
    Q.MD_Tir_Periode_Min_us = Uti::Round<int32_t>(
        (Q.Retard_analog_ns + T_late + static_cast<double>(Q.Nb_Gates) * (Q.Skip_Gate + 1.0) * 1e6 / Q.Freq_AD) / 1000 +
        Q.Temps_Mort_Entre_Tir_us);
    if (!adapted && Q.MD_Tir_Periode_Min_us > Q.Tir_Periode_us) {
      adapted = true;
      Q.Tir_Periode_us = std::min(Q.MD_Tir_Periode_Min_us, INT32_MAX / N);
      Q.Prf_Periode_us = N * Q.Tir_Periode_us;
      continue;
    }
    for (int k = 0; k < N; ++k) *F[k] = A[k] * 1000 / (Two_Five_Six_Pi * Q.Prf_Periode_us);
    break;
  }

  Q.MD_PRF_Depth = Uti::Round<int32_t>(((Q.Tir_Periode_us - Q.Temps_Mort_Entre_Tir_us) * 1000 - Q.Retard_analog_ns) *
                                       Q.Sound_Speed / 2e6);
  Dealiasing(N);
  if (Simulation) Simul_Emission_Intervals_And_Box();
  return 0;
}

}  // namespace

double Emitter_Radius(double z) { return Emitter_Beam().Radius(z); }
double Receiver_Radius(double z) { return Receiver_Beam().Radius(z); }

void Simul_Burst() {
  Q.Simul_Burst_Length = std::max(Uti::Round<int32_t>(Q.Resolution_ns * static_cast<double>(Q.Freq_Emi) * 1e-6), 2);
  Q.Omega_Emi = 2 * pi * Q.Freq_Emi * 1e-6;
  Q.Omega_Amp_Burst = Q.Omega_Emi / (2 * Q.Simul_Burst_Length);
}

void Simul_Half_Width_Band() {
  const double z = 0.01 * Q.MD_Simul_Depth_To;
  const double R_max =
      z > Q.MD_Emit_Z_Foc ? (z - Q.MD_Emit_Z_Foc) * Q.Tang_Emi_Far + Q.MD_Emit_Rayon_Foc : Q.MD_Emit_Rayon_Tr;
  const double sigma2 = R_max * R_max / Ln2;
  const double w = std::sqrt(-sigma2 * std::log(Q.MD_Attenuation_Max));
  // A beam too wide for a number (a probe of absurd size) gives a band of
  // 1000 km, not an overflow.
  constexpr double Widest_mm = 1e9;
  Q.Simul_Half_Width = w >= 0 && w < Widest_mm ? static_cast<double>(Uti::Round(w)) : w >= Widest_mm ? Widest_mm : 0;
  if (Bit_Words::Mpx_3D(Q.Mpx_Mode)) Q.MD_Simul_VField = 0;
}

void Reset_Reference_Extremes() {
  Q.MD_Fd_Max = 0;
  Q.Vmod_Ref_Min = 100000;
  Q.Vmod_Ref_Max = 0;
  Q.Fd1_Ref_Max = Q.Fd2_Ref_Max = Q.Fd3_Ref_Max = -100000;
  Q.Fd1_Ref_Min = Q.Fd2_Ref_Min = Q.Fd3_Ref_Min = 100000;
  Q.Vx_Ref_Max = Q.Vy_Ref_Max = Q.Vz_Ref_Max = -1000000;
  Q.Vx_Ref_Min = Q.Vy_Ref_Min = Q.Vz_Ref_Min = 1000000;
}

void Round_Reference_Extremes() {
  for (double* v : {&Q.Vx_Ref_Max, &Q.Vx_Ref_Min, &Q.Vy_Ref_Max, &Q.Vy_Ref_Min, &Q.Vz_Ref_Max, &Q.Vz_Ref_Min})
    *v = static_cast<double>(Uti::Round(10 * *v)) / 10;
}

void MD_Find_Pos_Of_Energy_Max(double Tvol, int32_t Decalage) {
  State::TState& s = S();
  TMD_Sampling_Volume& out = s.Volume;
  const TBeam E = Emitter_Beam();
  if (One_D_Simulation()) {
    out.Yemax = 0;
    out.Zemax = Q.Sound_Speed * Tvol / 2e6;
    out.Zemax_6dB = out.Zemax;
    out.Yemax_6dB = E.Radius(out.Zemax);
    out.E_Max = 1;
    return;
  }
  const TBeam Rc = Receiver_Beam();
  const double beta = Q.MD_Doppler_Angle * pi / 180;
  const double d = 0.1 * Decalage;
  const double Y_r = Q.De - d * std::cos(beta), X_r = d * std::sin(beta);
  const double alpha = Y_r != 0 ? std::atan(X_r / Y_r) : 0;
  const double ca = std::cos(alpha), sa = std::sin(alpha);
  const double theta = beta + alpha;  // the receiver axis against the line of the faces
  const double ct = std::cos(theta), st = std::sin(theta);
  const double D = Y_r / ca;
  const double L = Q.Sound_Speed * Tvol * 1e-6;
  const double a2 = L * L / 4, b2 = (L * L - D * D) / 4;
  // The deep half of the ellipse of this flight time.
  const double b_a = a2 > 0 && b2 > 0 ? std::sqrt(b2 / a2) : 0;
  const auto V = [&](double u) {
    const double w = a2 - (u - D / 2) * (u - D / 2);
    return w > 0 ? b_a * std::sqrt(w) : 0.0;
  };
  // 0.5 to the power of this is the product of the two beam levels.
  const auto Exponent = [&](double u, double v) {
    const double r_e = u * ca - v * sa;       // off the emitter axis
    const double z_e = v * ca + u * sa;       // along it
    const double r_r = v * ct + (u - D) * st;  // off the receiver axis
    const double z_r = v * st + (D - u) * ct;  // along it from the receiver's face
    const double Re = E.Radius(z_e), Rr = Rc.Radius(z_r);
    const double Re2 = Re * Re, Rr2 = Rr * Rr, both = Re2 * Rr2;
    // One division for both levels, unless a radius is 0.
    if (both > 0 && std::isfinite(both)) return (r_e * r_e * Rr2 + r_r * r_r * Re2) / both;
    return Level_Exponent(r_e * r_e, Re) + Level_Exponent(r_r * r_r, Rr);
  };
  const double L_c = Q.De * std::tan(beta) + Q.De / std::cos(beta) - d;

  // Where the two axes meet the ellipse.
  const auto Meet = [&](double k, double m, double Anchor, bool Larger) {
    const double L2 = L * L, D2 = D * D;
    const double Fa = 4 * L2 - 4 * D2 + 4 * L2 * k * k;
    const double Fb = 4 * D2 * D - 4 * D * L2 + 8 * L2 * k * m;
    const double Fc = 2 * D2 * L2 - D2 * D2 - L2 * L2 + 4 * L2 * m * m;
    if (!(Fa > 0) || !std::isfinite(Fa) || !std::isfinite(Fb) || !std::isfinite(Fc)) return Anchor;
    const double delta = Fb * Fb - 4 * Fa * Fc;
    if (!(delta > 0)) return -Fb / (2 * Fa);
    const double r = std::sqrt(delta);
    const double u1 = (-Fb - r) / (2 * Fa), u2 = (-Fb + r) / (2 * Fa);
    return Larger ? std::max(u1, u2) : std::min(u1, u2);
  };
  const double u_e = alpha == 0 ? 0 : Meet(std::tan(pi / 2 - alpha), 0, 0, alpha > 0);
  const double u_r = Meet(-std::tan(theta), std::tan(theta) * D, D, false);

  // The scan along the ellipse for the largest product. Products are
  // compared through their exponents (the order is the same); where both
  // are so small that they may round to one product (beams that do not
  // overlap), the products themselves decide, the later point winning ties.
  constexpr double Far_Exponent = 1000;
  const double u_start = std::min(u_e, u_r), u_end = std::max(u_e, u_r);
  const double span = std::fabs(u_end - u_start) / Scan_Step_mm;
  // At most 1 m of the ellipse, as for the walk.
  const int64_t N = std::isfinite(span) ? std::min<int64_t>(Uti::Round(span), Walk_Steps_Max) : 0;
  double u_c = u_start, v_c = V(u_start), q_min = 0;
  if (N >= 2) {
    q_min = HUGE_VAL;
    for (int64_t i = 1; i <= N; ++i) {
      const double u = u_start + static_cast<double>(i - 1) * Scan_Step_mm;
      const double v = V(u);
      const double q = Exponent(u, v);
      bool take = q <= q_min;
      if (!take && q_min > Far_Exponent) take = std::exp(-Ln2 * q) >= std::exp(-Ln2 * q_min);
      if (take || i == 1) {
        q_min = q;
        u_c = u;
        v_c = v;
      }
    }
    s.Scan_Points += N;
  }
  // The half-maximum walk, towards the crossing point.
  const double step = L_c >= L ? Scan_Step_mm : -Scan_Step_mm;
  const double E_half = std::exp(-Ln2 * q_min) / 2;
  double u = u_c, v = v_c;
  for (int32_t n = 0; n < Walk_Steps_Max; ++n) {
    const double q = n == 0 ? q_min : Exponent(u, v);
    const bool above = q_min > Far_Exponent ? std::exp(-Ln2 * q) > E_half : q < q_min + 1;
    if (!above) break;
    u += step;
    v = V(u);
    ++s.Scan_Points;
  }
  const double y6 = u * ca - v * sa;
  out.Yemax_6dB = L_c < L ? -y6 : y6;
  out.Zemax_6dB = v * ca + u * sa;
  out.E_Max = 2 * E_half;
  out.Yemax = u_c * ca - v_c * sa;
  out.Zemax = v_c * ca + u_c * sa;
}

int32_t Init_ZUZ_MD_Mode() {
  // The simulator may run only on a set-up that reaches its particle box.
  Q.Simul_Setup_Done = false;
  const int32_t result = Set_Up();
  // A refused set-up leaves no coefficients behind: the restart does not
  // look at the result, and the last geometry's would still be used.
  if (result < 0) {
    Q.MD_Deter.Fill(0);
    S().Gates_Set_Up = 0;
  } else {
    for (int32_t j = S().Gates_Set_Up + 1; j <= Nb_Gates_max; ++j) Q.MD_Deter[j] = 0;
  }
  Simul_MD_Affi::Update_Display_Simul_MD_Parameters();
  return result;
}

}  // namespace MD_Compute
