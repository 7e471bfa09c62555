/*
 * Simulates the echoes that particles carried by a flow send to up to three receivers, and
 * estimates echo strength and Doppler phase from them. The set-up comes from the global Q; the
 * particles, the I/Q arrays and the results live in one static state. A store must be reserved
 * first; Simulate_Profile then places the particles, clears the arrays, and alternates one
 * receiver pass with one movement step. Passes add to the arrays, so samples pile up unless they
 * are cleared. Compute_Module_Echo and Compute_Frequency read the finished arrays, and the getters
 * return their results.
 */
#include "flow2d3d/simul_md.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <numbers>
#include <random>
#include <vector>

#include "engine/Bit_Words.h"
#include "engine/Error_Codes.h"
#include "engine/Info.h"
#include "platform/os/Memory.h"
#include "platform/os/Numeric.h"

namespace simul_md {

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double Ln10 = std::numbers::ln10;
// Particles between two calls of the pass pacer.
constexpr int32_t Pacer_Stride = 4096;
// Used at start and again by Reset, so that a run after either draws the same particle positions.
constexpr uint64_t First_Seed = 1;

// Receivers, emissions and gates count from 1, and the gates of one emission lie side by side: (1,
// 1, 1) is 0, (1, 2, 1) is Gates_Max. The range is not checked here.
constexpr size_t Echo_Index(int32_t k, int32_t e, int32_t g) {
  return (static_cast<size_t>(k - 1) * Nprf_Max + static_cast<size_t>(e - 1)) * Gates_Max + static_cast<size_t>(g - 1);
}
constexpr size_t Echo_Size = static_cast<size_t>(Receivers) * Nprf_Max * Gates_Max;

// The arrays come from calloc, so they must go back through free and not delete[].
struct Free_Echo {
  void operator()(double* p) const { std::free(p); }
};
using Echo_Array = std::unique_ptr<double[], Free_Echo>;

struct TState {
  // I/Q of the three receivers, emission by emission, gate by gate (24 MB,
  // taken from the system as zero pages, touched only where written).
  Echo_Array I = Echo_Array(static_cast<double*>(std::calloc(Echo_Size, sizeof(double))));
  Echo_Array Q = Echo_Array(static_cast<double*>(std::calloc(Echo_Size, sizeof(double))));
  // Highest emission and gate that may hold a non-zero sample.
  int32_t Used_Emissions = 0;
  int32_t Used_Gates = 0;
  // Samples added to each gate by the latest pass of receiver 1.
  int32_t Nb_Part[Gates_Max] = {};
  double Module[Receivers][Gates_Max] = {};
  int8_t Code[Receivers][Gates_Max] = {};
  int8_t Code_Dealiazed[Receivers][Gates_Max] = {};
  double Echo_Max = 0;
  // Left by Level_Of_Insonification; in 1D Level_Of_Energy_Received takes it as its own distance.
  double Dist_Part_Emi = 0;
  double Dist_Part_Rec = 0;
  // The particle store (Q.Ptr_SimPart_Base while it exists).
  TSim_Particle* Store = nullptr;
  int32_t Store_Count = 0;
  // While this is above 0, Release_Particle_Store leaves the memory in place for whoever is still
  // walking through it.
  int32_t Store_Owners = 0;
  std::mt19937_64 Generator{First_Seed};
  std::function<void()> Pacer;
};

// If an array cannot be allocated the initialiser throws, the state stays unbuilt, and the next
// call tries again.
TState& S() {
  static TState s = [] {
    TState t;
    if (t.I == nullptr || t.Q == nullptr) throw std::bad_alloc();
    return t;
  }();
  return s;
}

// These bounds only grow until Reset, which clears just that part and so leaves untouched pages
// alone.
void Mark_Used(int32_t e, int32_t g) {
  S().Used_Emissions = std::max(S().Used_Emissions, e);
  S().Used_Gates = std::max(S().Used_Gates, g);
}

// Emissions of the profile, as the echo arrays hold them.
int32_t Emissions() { return std::clamp(Q.Nprf, 0, Nprf_Max); }
int32_t Gates_In_Use() { return std::clamp(Q.Nb_Gates, 0, Gates_Max); }

struct TReceiver_Position {
  double Kx, Ky, Kz, CC2;
};

TReceiver_Position Receiver_Position(int32_t TR) {
  switch (TR) {
    case 2: return {Q.R2_Kx, Q.R2_Ky, Q.R2_Kz, Q.R2_CC2};
    case 3: return {Q.R3_Kx, Q.R3_Ky, Q.R3_Kz, Q.R3_CC2};
    default: return {Q.R1_Kx, Q.R1_Ky, Q.R1_Kz, Q.R1_CC2};
  }
}

double Start_Time_ns(int32_t TR) {
  switch (TR) {
    case 2: return Q.MD_Temps_Vol_Start_ns_Tr2;
    case 3: return Q.MD_Temps_Vol_Start_ns_Tr3;
    default: return Q.MD_Temps_Vol_Start_ns_Tr1;
  }
}

// Squared distance of a point from receiver TR's axis, its squared distance
// from the receiver's face centre, the cross-product way.
inline void Receiver_Distances(const TReceiver_Position& R, double Hc, double Xp, double Yp, double Zp, double& L2,
                               double& D2) {
  // C1 to C3 are the cross product of two vectors from the face centre: one to the point, one to
  // (0, 0, Hc), where the receiver's axis meets the Z axis. CC2 has to be 1 over the squared
  // length of the second. Face centre (0, 30, 0), Hc 40 and the origin as point give C1 = -1200
  // and CC2 = 1/2500, so L2 = 576: the point is 24 off the axis.
  const double C1 = (Yp - R.Ky) * (Hc - R.Kz) + (Zp - R.Kz) * R.Ky;
  const double C2 = (R.Kz - Zp) * R.Kx - (Hc - R.Kz) * (Xp - R.Kx);
  const double C3 = (R.Kx - Xp) * R.Ky + (Yp - R.Ky) * R.Kx;
  L2 = (C1 * C1 + C2 * C2 + C3 * C3) * R.CC2;
  const double dx = Xp - R.Kx, dy = Yp - R.Ky, dz = Zp - R.Kz;
  D2 = dx * dx + dy * dy + dz * dz;
}

// ---- One pass over the particles ----

// The burst's envelope t ns after its start: sin^2 over the burst's length
// pi / Omega_Amp (Simul_Burst_Length carrier periods, at least 2), 0 outside.
// A whole number of carrier periods under this envelope has no mean: a
// cloud of particles spread over the range then sends no steady echo that
// would pull every Doppler estimate towards 0.
inline double Burst_Envelope(double t, double Omega_Amp) {
  const double a = t * Omega_Amp;
  // Written as a negation so that an angle that is not a number gives 0 too.
  if (!(a > 0 && a < Pi)) return 0;
  const double s = std::sin(a);
  return s * s;
}

// What a pass reads of Q, taken once at its start: a handler run by the
// pacer may start a new set-up, which then applies from the next pass.
struct TPass {
  int32_t TR;
  TLevel_Model Levels;
  double Dist_To_Time;
  double Start_ns;
  int32_t Res_ns;
  double Omega_Emi, Omega_Amp;
  double Burst_ns;
  double T_Tir;
  int32_t Nprf, Gates;
  explicit TPass(int32_t k)
      : TR(k),
        Levels(k),
        Dist_To_Time(Q.Dist_To_Time),
        Start_ns(Start_Time_ns(k)),
        Res_ns(Q.Resolution_ns),
        Omega_Emi(Q.Omega_Emi),
        Omega_Amp(Q.Omega_Amp_Burst),
        Burst_ns(Q.Omega_Amp_Burst > 0 ? Pi / Q.Omega_Amp_Burst : 0),
        T_Tir(Q.Tir_Periode_us * 1000.0),
        Nprf(Emissions()),
        Gates(Gates_In_Use()) {}
};

// The pass of receiver TR for emission No_Echo.
void Echo_Pass(int32_t TR, int32_t No_Echo) {
  const TPass p(TR);
  TState& s = S();
  // Done before the checks below, so a refused pass leaves counts of 0 and not those of the pass
  // before.
  if (TR == 1) std::fill(std::begin(s.Nb_Part), std::end(s.Nb_Part), 0);
  if (!p.Levels.Valid() || p.Res_ns <= 0 || No_Echo < 1 || No_Echo > p.Nprf || p.Gates < 1) return;
  // Marks the whole profile, not just No_Echo, because folded echoes land in later emissions.
  Mark_Used(p.Nprf, p.Gates);
  const std::span<const TSim_Particle> parts = Particles();
  double* const I = s.I.get() + Echo_Index(TR, 1, 1);
  double* const Qv = s.Q.get() + Echo_Index(TR, 1, 1);
  const double Res = p.Res_ns;
  const double Ln_Max = p.Levels.Ln_Lowest();
  // A copy, so that a handler may replace the pacer while it is itself being run.
  const std::function<void()> pacer = s.Pacer;
  const size_t n = parts.size();
  for (size_t i = 0; i < n; ++i) {
    // The first call comes at the 4096th particle; a smaller store is passed over without one.
    if (pacer && i % Pacer_Stride == Pacer_Stride - 1) pacer();
    const TSim_Particle& P = parts[i];
    const double X = P.X, Y = P.Y, Z = P.Z;
    if (Z < 0) continue;
    // Levels compared in the log domain: a particle skipped costs no
    // exponential. A level that is not a number is skipped too.
    double dE, dR;
    const double ln_Ci = p.Levels.Ln_Emitter(X, Y, Z, dE);
    if (!(ln_Ci > Ln_Max)) continue;
    // Tested in two steps: a particle too weak at the emitter is dropped before the receiver
    // geometry is worked out.
    const double ln_Cr = ln_Ci + p.Levels.Ln_Receiver(X, Y, Z, dE, dR);
    if (!(ln_Cr > Ln_Max)) continue;
    // Delay after the first gate; receiver 1 folds late echoes into the
    // following emissions of the profile.
    double Delta = (dE + dR) * p.Dist_To_Time - p.Start_ns;
    if (!(Delta > 0)) continue;
    int32_t e = No_Echo;
    if (TR == 1 && p.T_Tir > 0 && Delta > p.T_Tir) {
      // With a period of 100000 ns, a delay of 250000 ns in emission 3 gives 2 folds: 50000 ns in
      // emission 5. If that lies past the last emission, the echo stays in No_Echo with the
      // shortened delay. The comparison is made in double, before the cast.
      const double folds = std::trunc(Delta / p.T_Tir);
      Delta -= folds * p.T_Tir;
      if (No_Echo + folds <= p.Nprf) e = No_Echo + static_cast<int32_t>(folds);
    }
    if (!(Delta / Res < p.Gates)) continue;  // beyond the last gate
    // Every gate whose sampling instant falls within the burst samples it.
    const int32_t kd = static_cast<int32_t>(std::trunc(Delta / Res)) + 1;
    // Gate j samples at j * Res. With Res 200, Delta 450 and a burst of 500, kd is 3 and kf is
    // trunc(950 / 200) = 4, so gates 3 and 4 see the burst at 150 and 350 ns. A burst of 100 would
    // end before gate 3 and leave kf = 2, hence the test that follows. The minimum is taken in
    // double so that the cast stays in range.
    const int32_t kf = static_cast<int32_t>(std::min<double>(p.Gates, std::trunc((Delta + p.Burst_ns) / Res)));
    if (kd > kf) continue;
    const double Cr = std::exp(ln_Cr);
    double* const Ie = I + static_cast<size_t>(e - 1) * Gates_Max;
    double* const Qe = Qv + static_cast<size_t>(e - 1) * Gates_Max;
    for (int32_t j = kd; j <= kf; ++j) {
      // The product is formed in 64 bits, since resolution times gate number could overflow 32.
      const double t = static_cast<double>(int64_t{p.Res_ns} * j) - Delta;
      const double B = Burst_Envelope(t, p.Omega_Amp) * Cr;
      const double phi = t * p.Omega_Emi;
      Ie[j - 1] += std::sin(phi) * B;
      Qe[j - 1] += std::cos(phi) * B;
      // Counts samples rather than particles: one particle adds 1 in each gate its burst reaches.
      if (TR == 1) ++s.Nb_Part[j - 1];
    }
  }
}

// A(y, x): the phase of x + iy as the estimators take it.
double Phase_Of(double y, double x) {
  // Differs from atan2 on the axes: any y with x = 0 gives 0, which also covers a gate without
  // echo, and y = 0 with x negative gives -Pi.
  if (x == 0) return 0;
  const double a = std::atan(y / x);
  if (x > 0) return a;
  return y > 0 ? a + Pi : a - Pi;
}

// The coding scale of receiver k in milliradians, kept to the window's range.
int32_t Scale_Angle(int32_t k) {
  const int32_t s = k == 1 ? Q.MD_Scale_Angle_Tr1 : k == 2 ? Q.MD_Scale_Angle_Tr2 : Q.MD_Scale_Angle_Tr3;
  // The lower bound also keeps the divisor in Compute_Frequency away from 0.
  return std::clamp(s, 316, 3141);
}

// The size to give back is worked out from Store_Count, so the count is reset last. If the release
// fails, the error is logged and the pointers are dropped all the same.
void Release_Now() {
  TState& s = S();
  if (s.Store != nullptr && !os::Release_Memory(s.Store, int64_t{s.Store_Count} * Particle_Bytes))
    Info::Err_Log(Err_Failed, "In simul_md: the particle store could not be released");
  s.Store = nullptr;
  Q.Ptr_SimPart_Base = nullptr;
  s.Store_Count = 0;
}

}  // namespace

// ---- Dimension ----

bool Simul_1D() {
  return Bit_Words::Test_Bit(Q.Mpx_Mode, Bit_Words::Mpx_Simul_1D_Bit) &&
         Bit_Words::Test_Bit(Q.Mpx_Mode, Bit_Words::Mpx_Simul_Window_Bit);
}

// The 1D setting wins: with both set, the 3D bit is ignored.
bool Simul_3D() { return !Simul_1D() && Bit_Words::Test_Bit(Q.Mpx_Mode, Bit_Words::Mpx_3D_Bit); }

int32_t Nb_Receivers() { return Simul_1D() ? 1 : Simul_3D() ? 3 : 2; }

// ---- Random placement ----

void Seed(uint64_t Value) { S().Generator.seed(Value); }

// The top 53 bits, as many as a double holds exactly, scaled by 2^-53: the result runs from 0 up
// to but not including 1.
double Random() { return static_cast<double>(S().Generator() >> 11) * 0x1.0p-53; }

// ---- Particle store ----

int32_t Nb_Part_Allowed() {
  // The present store counts as available, because Reserve_Particle_Store gives it back before
  // taking the new one.
  const int64_t held = int64_t{S().Store_Count} * Particle_Bytes;
  const int64_t n = (os::Available_Memory() + held) / Particle_Bytes;
  return static_cast<int32_t>(std::clamp<int64_t>(n, 0, Nb_Part_Max));
}

bool Reserve_Particle_Store(int32_t Count) {
  // Released before the count is checked, so a false answer means that there is no store at all.
  Release_Now();
  if (Count <= 0 || Count > Nb_Part_Max) return false;
  void* p = os::Reserve_Memory(int64_t{Count} * Particle_Bytes);
  if (p == nullptr) return false;
  S().Store = static_cast<TSim_Particle*>(p);
  S().Store_Count = Count;
  Q.Ptr_SimPart_Base = S().Store;
  return true;
}

void Release_Particle_Store() {
  // With an owner present the simulation is only asked to stop (1 becomes 2); the memory goes when
  // the last TStore_Owner is destroyed.
  if (S().Store_Owners > 0) {
    if (Q.Simulation_Runing == 1) Q.Simulation_Runing = 2;
    return;
  }
  Release_Now();
}

// 0 without a store, which makes Particles() an empty span and turns the loops over it into
// no-ops.
int32_t Particle_Count() { return S().Store != nullptr ? S().Store_Count : 0; }

std::span<TSim_Particle> Particles() { return {S().Store, static_cast<size_t>(Particle_Count())}; }

TStore_Owner::TStore_Owner() { ++S().Store_Owners; }

TStore_Owner::~TStore_Owner() {
  if (--S().Store_Owners == 0) Release_Now();
}

// ---- Flow field and particles ----

void Place_Particles() {
  // Move_Particules works from the placement and the total time, so both the time and the step
  // index must restart with new positions.
  Q.Dt_Prf_Indice = 1;
  Q.Tot_Time = 0;
  const bool source = Q.MD_Simul_VField != 1;
  const double x0 = Q.Xsf, dx = Q.Xst - Q.Xsf, y0 = Q.Ysf, dy = Q.Yst - Q.Ysf, z0 = Q.Zsf, dz = Q.Zst - Q.Zsf;
  const std::function<void()> pacer = S().Pacer;
  size_t i = 0;
  for (TSim_Particle& P : Particles()) {
    if (pacer && ++i % Pacer_Stride == 0) pacer();
    P.X = x0 + Random() * dx;
    P.Y = y0 + Random() * dy;
    P.Z = z0 + Random() * dz;
    P.X0 = P.X;
    P.Y0 = P.Y;
    P.Z0 = P.Z;
    if (source) {
      // The result comes back in Q.Vx_P, Vy_P and Vz_P and must be copied before the next call. It
      // is taken once per particle, which then flies straight at constant speed. A rotation leaves
      // these fields alone, as its movement does not read them.
      Simul_Get_Vp(P.X, P.Y, P.Z);
      P.Vx = Q.Vx_P;
      P.Vy = Q.Vy_P;
      P.Vz = Q.Vz_P;
    }
  }
}

void Move_Particules() {
  // Dt_Prf is used from 1 to at most 8; an index or limit outside that falls back to 1 before it
  // is used.
  if (Q.Dt_Prf_Indice_Max < 1 || Q.Dt_Prf_Indice_Max > 8) Q.Dt_Prf_Indice_Max = 1;
  if (Q.Dt_Prf_Indice < 1 || Q.Dt_Prf_Indice > Q.Dt_Prf_Indice_Max) Q.Dt_Prf_Indice = 1;
  Q.Tot_Time += Q.Dt_Prf[Q.Dt_Prf_Indice];
  Q.Delta_Angle = Q.Simul_MD_Omega * 0.001 * Q.Tot_Time;
  const double T = Q.Tot_Time;
  if (Q.MD_Simul_VField != 1) {
    for (TSim_Particle& P : Particles()) {
      // Computed from the placement and not from the previous position, so rounding errors do not
      // build up over many steps.
      P.X = P.X0 + P.Vx * T;
      P.Y = P.Y0 + P.Vy * T;
      P.Z = P.Z0 + P.Vz * T;
    }
  } else {
    // Rotation about the axis through (Ysrc, Zsrc) parallel to X: the angle
    // of the placement, turned by Delta_Angle, with A = Z0 - Zsrc and
    // B = Ysrc - Y0 as the sine and cosine parts of the radius.
    const double c = std::cos(Q.Delta_Angle), sn = std::sin(Q.Delta_Angle);
    const double ys = Q.Ysrc, zs = Q.Zsrc;
    for (TSim_Particle& P : Particles()) {
      // Check with a quarter turn (c = 0, sn = 1): a particle 1 above the axis has A = 1, B = 0
      // and ends at Y = ys + 1, Z = zs. X does not change.
      const double A = P.Z0 - zs, B = ys - P.Y0;
      P.Y = ys - (B * c - A * sn);
      P.Z = zs + (A * c + B * sn);
    }
  }
  // Steps round the intervals in turn: with a limit of 3 the index runs 1, 2, 3, 1.
  if (++Q.Dt_Prf_Indice > Q.Dt_Prf_Indice_Max) Q.Dt_Prf_Indice = 1;
}

// Writes the flow velocity at a point into Q.Vx_P, Vy_P and Vz_P, cleared first so that components
// a branch does not set are 0.
void Simul_Get_Vp(double Xp, double Yp, double Zp) {
  Q.Vx_P = Q.Vy_P = Q.Vz_P = 0;
  if (Q.MD_Simul_VField == 1) {
    // Rotation: tangential speed omega R, in the sense of the particles' turn.
    const double A = Zp - Q.Zsrc, B = Q.Ysrc - Yp;
    const double w = Q.Simul_MD_Omega * 0.001;
    Q.Vy_P = w * A;
    Q.Vz_P = w * B;
    return;
  }
  if (Simul_3D()) {
    const double A = Xp - Q.Xsrc, B = Yp - Q.Ysrc, C = Zp - Q.Zsrc;
    const double D = std::sqrt(A * A + B * B), E = std::sqrt(A * A + B * B + C * C);
    // The angle from the +Z direction, 0 to Pi. atan alone is negative below the source, so Pi is
    // added: D = 1, C = -1 gives 3 Pi / 4. C = 0 is handled apart to avoid the division.
    const double phi = C == 0 ? Pi / 2 : C < 0 ? std::atan(D / C) + Pi : std::atan(D / C);
    // The speed is linear in the angle and cut at 0, so the flow does not turn back towards the
    // source.
    const double V = std::max(0.0, Q.Cp1 * phi + Q.Cp2);
    if (E == 0) return;
    Q.Vx_P = V * A / E;
    Q.Vy_P = V * B / E;
    Q.Vz_P = V * C / E;
    return;
  }
  const double A = Yp - Q.Ysrc, B = Zp - Q.Zsrc;
  const double C = std::sqrt(A * A + B * B);
  // Taking |A| makes the speed the same on both sides of the source; the sign of A returns in the
  // direction below. A = -3, B = 4 and V = 10 give Vy = -6, Vz = 8.
  const double phi = B == 0 ? Pi / 2 : B < 0 ? std::atan(std::fabs(A) / B) + Pi : std::atan(std::fabs(A) / B);
  const double V = std::max(0.0, Q.Cp1 * phi + Q.Cp2);
  // At the source itself there is no direction.
  if (C == 0) return;
  Q.Vy_P = V * A / C;
  Q.Vz_P = V * B / C;
}

namespace {
// The 27 saved parameters, in their order.
template <class F>
void For_Each_Saved(F&& f) {
  // The order of these calls decides the slot in Simul_MD_Para_Saved, and saving and recalling
  // both rely on it. A parameter put in the middle shifts the slots after it.
  f(Q.Tr_Data_Emi_Indice);
  f(Q.Tr_Data_Rec_Indice);
  f(Q.MD_Doppler_Angle);
  f(Q.MD_Dist_EmiRec);
  f(Q.Mpx_Mode);
  // f takes an int32_t by reference, so the flag passes through a local and is written back; on a
  // save this leaves it unchanged.
  int32_t assisted = Q.Assisted_Mode ? 1 : 0;
  f(assisted);
  Q.Assisted_Mode = assisted != 0;
  f(Q.MD_Quality);
  f(Q.Densite_Part);
  f(Q.MD_V_Fac);
  f(Q.Nprf);
  f(Q.Prf_Periode_us);
  f(Q.Sound_Speed);
  f(Q.MD_Scale_Angle_Tr1);
  f(Q.MD_Scale_Angle_Tr2);
  f(Q.MD_Scale_Angle_Tr3);
  f(Q.MD_Depth_From);
  f(Q.MD_Simul_Depth_To);
  f(Q.MD_Simul_V_From);
  f(Q.MD_Simul_V_To);
  f(Q.Xsrc);
  f(Q.Ysrc);
  f(Q.Zsrc);
  f(Q.MD_Dec_Tr1);
  f(Q.MD_Dec_Tr2);
  f(Q.MD_Dec_Tr3);
  f(Q.Simul_MD_Omega);
  f(Q.MD_Simul_VField);
}
}  // namespace

void Save_Current_Simul_MD_Para() {
  int32_t k = 0;
  // k is raised before use, so the first parameter goes into slot 1. A double holds each int32_t
  // exactly, so a recall restores the same values.
  For_Each_Saved([&k](int32_t& v) { Q.Simul_MD_Para_Saved[++k] = static_cast<double>(v); });
}

void Recall_Current_Simul_MD_Para() {
  int32_t k = 0;
  For_Each_Saved([&k](int32_t& v) { v = os::Round<int32_t>(Q.Simul_MD_Para_Saved[++k]); });
}

// ---- Echo synthesis ----

namespace {
// Narrowest at the focus when both slopes are positive, and linear on either side. With radius 2
// at depth 30, Far 0.1 gives 2 + 20 * 0.1 = 4 at depth 50.
double Beam_Radius(double R_Foc, double Z_Foc, double Far, double Near, double z) {
  return z > Z_Foc ? R_Foc + (z - Z_Foc) * Far : R_Foc + (Z_Foc - z) * Near;
}
}  // namespace

double Level_Of_Insonification(double Xp, double Yp, double Zp) {
  const double L2 = Xp * Xp + Yp * Yp;
  S().Dist_Part_Emi = std::sqrt(Zp * Zp + L2);
  const double d = S().Dist_Part_Emi;
  const double R = Beam_Radius(Q.MD_Emit_Rayon_Foc, Q.MD_Emit_Z_Foc, Q.Tang_Emi_Far, Q.Tang_Emi_Near, Zp);
  // With Fact_Sigma2_6dB = 1 / ln 0.5, a point at exactly the beam radius gets the factor 0.5,
  // which is -6 dB.
  const double G = std::exp(L2 / (R * R * Q.Fact_Sigma2_6dB));
  return G * std::sqrt(std::pow(10.0, -Q.TR_Emi_Atten_dB_mm * d / 20)) *
         std::pow(10.0, -Q.MD_Liquid_Attenuation * d / 2e5);
}

// In 1D the distance is the one stored by Level_Of_Insonification, so that must be called first
// for the same point.
double Level_Of_Energy_Received(double Xp, double Yp, double Zp, int32_t TR) {
  double L2;
  if (Simul_1D()) {
    S().Dist_Part_Rec = S().Dist_Part_Emi;
    L2 = Yp * Yp;
  } else {
    double D2;
    Receiver_Distances(Receiver_Position(TR), Q.Hc, Xp, Yp, Zp, L2, D2);
    S().Dist_Part_Rec = std::sqrt(D2);
  }
  const double d = S().Dist_Part_Rec;
  // Depth along the receiver's axis by Pythagoras: d = 13 and L2 = 25 give 12. The maximum stops a
  // rounding error from putting a negative number under the root.
  const double A = std::sqrt(std::max(0.0, d * d - L2));
  const double R = Beam_Radius(Q.MD_Rec_Rayon_Foc, Q.MD_Rec_Z_Foc, Q.Tang_Rec_Far, Q.Tang_Rec_Near, A);
  return std::exp(L2 / (R * R * Q.Fact_Sigma2_6dB)) * std::pow(10.0, -Q.MD_Liquid_Attenuation * d / 2e5);
}

// Copies from Q what the level formulas need, so that a whole pass uses one set-up even if Q
// changes meanwhile.
TLevel_Model::TLevel_Model(int32_t TR) {
  One_D_ = Simul_1D();
  Emi_ = {Q.MD_Emit_Rayon_Foc, Q.MD_Emit_Z_Foc, Q.Tang_Emi_Far, Q.Tang_Emi_Near};
  Rec_ = {Q.MD_Rec_Rayon_Foc, Q.MD_Rec_Z_Foc, Q.Tang_Rec_Far, Q.Tang_Rec_Near};
  // exp(L2 / (R2 Fact_Sigma2_6dB)): Fact_Sigma2_6dB = 1 / ln 0.5 once a set-up ran.
  Valid_ = Q.Fact_Sigma2_6dB < 0 && std::isfinite(Q.Fact_Sigma2_6dB);
  Ln_Half_ = Valid_ ? 1.0 / Q.Fact_Sigma2_6dB : 0;
  // The probe term is the square root of 10^(-a d / 20), the liquid term
  // 10^(-b d / 2e5) on each path.
  const double Liquid = Ln10 * Q.MD_Liquid_Attenuation / 2e5;
  // Divided by 40 and not 20 because the probe term is a square root, which halves its logarithm.
  kE_ = Ln10 * Q.TR_Emi_Atten_dB_mm / 40.0 + Liquid;
  kR_ = Liquid;
  // Without a positive limit the threshold is minus infinity, whose logarithmic comparison cuts no
  // finite level.
  Ln_Max_ = Q.MD_Attenuation_Max > 0 ? std::log(Q.MD_Attenuation_Max) : -HUGE_VAL;
  const TReceiver_Position R = Receiver_Position(TR);
  Kx_ = R.Kx;
  Ky_ = R.Ky;
  Kz_ = R.Kz;
  CC2_ = R.CC2;
  Hc_ = Q.Hc;
}

// The natural logarithm of what Level_Of_Insonification computes, so products become sums. A
// particle at the beam radius loses ln 2, about 0.69, before attenuation.
double TLevel_Model::Ln_Emitter(double X, double Y, double Z, double& dE) const {
  const double L2 = X * X + Y * Y;
  dE = std::sqrt(Z * Z + L2);
  const double R = Emi_.Radius(Z);
  return L2 / (R * R) * Ln_Half_ - kE_ * dE;
}

double TLevel_Model::Ln_Receiver(double X, double Y, double Z, double dE, double& dR) const {
  double L2;
  if (One_D_) {
    dR = dE;
    L2 = Y * Y;
  } else {
    double D2;
    Receiver_Distances({Kx_, Ky_, Kz_, CC2_}, Hc_, X, Y, Z, L2, D2);
    dR = std::sqrt(D2);
  }
  const double A = std::sqrt(std::max(0.0, dR * dR - L2));
  const double R = Rec_.Radius(A);
  return L2 / (R * R) * Ln_Half_ - kR_ * dR;
}

// Belongs to the last point given to Level_Of_Insonification; the echo passes use their own
// distances and do not update it.
double Dist_Part_Emi() { return S().Dist_Part_Emi; }
double Dist_Part_Rec() { return S().Dist_Part_Rec; }

void Generate_Echo_From_Tr1(int32_t No_Echo) { Echo_Pass(1, No_Echo); }
void Generate_Echo_From_Tr2(int32_t No_Echo) { Echo_Pass(2, No_Echo); }
void Generate_Echo_From_Tr3(int32_t No_Echo) { Echo_Pass(3, No_Echo); }
void Generate_Echo_From_Tr(int32_t TR, int32_t No_Echo) {
  if (TR >= 1 && TR <= Receivers) Echo_Pass(TR, No_Echo);
}

// A pass under way keeps the pacer it started with. An empty function turns pacing off.
void Set_Pass_Pacer(std::function<void()> Pacer) { S().Pacer = std::move(Pacer); }

// Clears all three receivers whatever the dimension, and leaves the used bounds as they are.
void Clear_Echoes(int32_t Nprf, int32_t Gates_To_Clear) {
  const int32_t ne = std::clamp(Nprf, 0, Nprf_Max), ng = std::clamp(Gates_To_Clear, 0, Gates_Max);
  TState& s = S();
  for (int32_t k = 1; k <= Receivers; ++k)
    for (int32_t e = 1; e <= ne; ++e) {
      std::fill_n(s.I.get() + Echo_Index(k, e, 1), ng, 0.0);
      std::fill_n(s.Q.get() + Echo_Index(k, e, 1), ng, 0.0);
    }
}

namespace {
bool In_Echo(int32_t k, int32_t e, int32_t g) {
  return k >= 1 && k <= Receivers && e >= 1 && e <= Nprf_Max && g >= 1 && g <= Gates_Max;
}
}  // namespace

double Echo_I(int32_t k, int32_t e, int32_t g) { return In_Echo(k, e, g) ? S().I[Echo_Index(k, e, g)] : 0; }
double Echo_Q(int32_t k, int32_t e, int32_t g) { return In_Echo(k, e, g) ? S().Q[Echo_Index(k, e, g)] : 0; }

void Add_Echo(int32_t k, int32_t e, int32_t g, double I, double Qv) {
  if (!In_Echo(k, e, g)) return;
  // Needed so that Reset also clears samples put in by hand.
  Mark_Used(e, g);
  S().I[Echo_Index(k, e, g)] += I;
  S().Q[Echo_Index(k, e, g)] += Qv;
}

int32_t EchoR1_Nb_Part(int32_t g) { return g >= 1 && g <= Gates_Max ? S().Nb_Part[g - 1] : 0; }

bool Simulate_Profile(const std::function<bool(int32_t n)>& After_Emission) {
  Place_Particles();
  const int32_t N = Emissions();
  Clear_Echoes(N, Gates_In_Use());
  const int32_t R = Nb_Receivers();
  for (int32_t n = 1; n <= N; ++n) {
    for (int32_t k = 1; k <= R; ++k) {
      Echo_Pass(k, n);
      // Moves after each receiver and not after each emission, so receivers see the particles at
      // different instants: 2 receivers and 3 emissions make 6 steps.
      Move_Particules();
    }
    // Later passes add nothing to emission n, since echoes fold forwards only; rows after n may
    // already hold receiver 1 echoes. A false answer ends the profile and leaves the rows so far
    // in place.
    if (After_Emission && !After_Emission(n)) return false;
  }
  return true;
}

// ---- Estimators ----

void Compute_Module_Echo() {
  TState& s = S();
  const int32_t N = Emissions(), G = Gates_In_Use();
  const bool three = Simul_3D();
  double Sum[Receivers][Gates_Max] = {};
  s.Echo_Max = 0;
  for (int32_t e = 1; e <= N; ++e)
    for (int32_t g = 1; g <= G; ++g)
      for (int32_t k = 1; k <= Receivers; ++k) {
        if (k == 3 && !three) continue;
        const size_t x = Echo_Index(k, e, g);
        const double M = std::sqrt(s.I[x] * s.I[x] + s.Q[x] * s.Q[x]);
        // One maximum for all receivers, so their means stay comparable with each other.
        s.Echo_Max = std::max(s.Echo_Max, M);
        Sum[k - 1][g - 1] += M;
      }
  // No echo at all: every mean is 0.
  const double Norm = N > 0 && s.Echo_Max > 0 ? 1.0 / (N * s.Echo_Max) : 0;
  for (int32_t k = 0; k < Receivers; ++k)
    for (int32_t g = 0; g < Gates_Max; ++g) s.Module[k][g] = g < G ? Sum[k][g] * Norm : 0;
  s.Echo_Max = 1;
}

int8_t Phase_Code(double C, double Phase) {
  const double r = os::Round_Half_Even(C * Phase);
  // Reduced before the cast so the value fits, then wrapped to a signed byte: C = 128 and 1.5 rad
  // give 192, stored as -64. A result that is not finite becomes code 0.
  const int64_t v = std::isfinite(r) ? static_cast<int64_t>(std::fmod(r, 256.0)) : 0;
  return static_cast<int8_t>(static_cast<uint8_t>(static_cast<uint64_t>(v) & 0xFFu));
}

void Compute_Frequency() {
  TState& s = S();
  const int32_t Nprf = Emissions(), G = Gates_In_Use();
  const bool dealias = Bit_Words::Test_Bit(Q.Aliasing_Ctrl_1, 0);
  // 13 selects bits 0, 2 and 3: true when bit 0 is set and the other two are clear.
  const bool dual = (static_cast<uint32_t>(Q.Aliasing_Ctrl_1) & 13u) == 1u;
  const int32_t N = dealias ? Nprf / 2 : Nprf;
  const int32_t R = Nb_Receivers();
  for (int32_t k = 1; k <= R; ++k) {
    // Codes per radian: a phase equal to the receiver's scale angle comes out as 128 codes.
    const double C = 128000.0 / Scale_Angle(k);
    const int32_t bound = k == 3 ? Nprf / 2 : N;
    for (int32_t g = 1; g <= G; ++g) {
      double Num1 = 0, Den1 = 0, Num2 = 0, Den2 = 0;
      auto sample = [&](int32_t e, double& I, double& Qv) {
        const size_t x = Echo_Index(k, e, g);
        I = s.I[x];
        Qv = s.Q[x];
      };
      // A pair (j - 1, j) adds its cross and dot products; pairs beyond the
      // emissions of the profile are left out.
      auto pair = [&](int32_t j, double& Num, double& Den) {
        if (j > Nprf) return;
        double I0, Q0, I1, Q1;
        sample(j - 1, I0, Q0);
        sample(j, I1, Q1);
        Num += I1 * Q0 - I0 * Q1;
        Den += I1 * I0 + Q0 * Q1;
      };
      // In dual mode the pairs go to the two sums in turn: (1, 2) to the first, (2, 3) to the
      // second, (3, 4) to the first. The body runs at least once; with fewer than two emissions
      // pair adds nothing and the code is 0.
      int32_t j = 2;
      do {
        pair(j, Num1, Den1);
        ++j;
        if (dual) {
          pair(j, Num2, Den2);
          ++j;
        }
      } while (j <= bound);
      s.Code[k - 1][g - 1] = Phase_Code(C, -Phase_Of(Num1, Den1));
      // The arguments are the sine and cosine of the first phase minus the second, so the
      // difference needs no separate unwrapping. Outside dual mode the earlier dealiased codes
      // stay.
      if (dual)
        s.Code_Dealiazed[k - 1][g - 1] = Phase_Code(C, Phase_Of(Num1 * Den2 - Num2 * Den1, Num1 * Num2 + Den1 * Den2));
    }
  }
}

double Simul_Echo_Max() { return S().Echo_Max; }

double EchoR(int32_t k, int32_t g) {
  return k >= 1 && k <= Receivers && g >= 1 && g <= Gates_Max ? S().Module[k - 1][g - 1] : 0;
}

int8_t Fd_Code(int32_t k, int32_t g) {
  return k >= 1 && k <= Receivers && g >= 1 && g <= Gates_Max ? S().Code[k - 1][g - 1] : 0;
}

int8_t Fd_Code_Dealiazed(int32_t k, int32_t g) {
  return k >= 1 && k <= Receivers && g >= 1 && g <= Gates_Max ? S().Code_Dealiazed[k - 1][g - 1] : 0;
}

void Reset() {
  TState& s = S();
  s.Store_Owners = 0;
  Release_Now();
  // Has to come before the bounds are set to 0, since they say how much to clear.
  Clear_Echoes(s.Used_Emissions, s.Used_Gates);
  s.Used_Emissions = s.Used_Gates = 0;
  std::fill(std::begin(s.Nb_Part), std::end(s.Nb_Part), 0);
  std::memset(s.Module, 0, sizeof s.Module);
  std::memset(s.Code, 0, sizeof s.Code);
  std::memset(s.Code_Dealiazed, 0, sizeof s.Code_Dealiazed);
  s.Echo_Max = 0;
  s.Dist_Part_Emi = s.Dist_Part_Rec = 0;
  s.Generator.seed(First_Seed);
  s.Pacer = nullptr;
}

}  // namespace simul_md
