#pragma once
// The flow and echo simulator of the 2D/3D simulation window: a cloud of
// point scatterers moving through the source or rotation field, the I/Q
// echoes they send each receiver at every emission, and the estimators that
// turn those echoes into echo amplitudes and coded Doppler frequencies as the
// instrument does.
//
// Everything here works on Q (set up by MD_Compute::Init_ZUZ_MD_Mode) and on
// this unit's own state (the particle store and the echo arrays); none of it
// needs a window, so the guided tour can simulate recordings with it too.
#include <cstdint>
#include <functional>
#include <span>

#include "engine/Quor_Data.h"

namespace simul_md {

// Largest emissions per profile, gates and receivers the echo arrays hold.
constexpr int32_t Nprf_Max = 512;
constexpr int32_t Gates_Max = 1000;
constexpr int32_t Receivers = 3;
// Most particles a store may hold, whatever the memory.
constexpr int32_t Nb_Part_Max = 2000000;
constexpr int64_t Particle_Bytes = sizeof(TSim_Particle);

// ---- Dimension of the simulation (Mpx_Mode) ----

// One probe emits and receives (bits 22 and 31).
bool Simul_1D();
// Three receivers (bit 3, not 1D).
bool Simul_3D();
// Receivers in use: 1, 2 or 3.
int32_t Nb_Receivers();

// ---- Random placement ----

// Seeds the generator of the particle positions (the window seeds it from
// the clock when it is shown; tests with a fixed seed).
void Seed(uint64_t Seed);
// Uniform in [0, 1).
double Random();

// ---- Particle store ----

// The most particles the memory allows now (72 bytes each), at most
// Nb_Part_Max; a store held now counts as available.
int32_t Nb_Part_Allowed();
// Reserves a store of Count particles (Ptr_SimPart_Base); false, with no
// store, when Count is not positive or the memory refuses. A store already
// held is released first.
bool Reserve_Particle_Store(int32_t Count);
// Gives the store back; Ptr_SimPart_Base := nil. While a run loop owns the
// store it asks that loop to stop (Simulation_Runing := 2) and the loop
// releases it on its way out.
void Release_Particle_Store();
// Particles in the store (0 when none).
int32_t Particle_Count();
std::span<TSim_Particle> Particles();

// Run loops: while one lives the store belongs to the loop (a release from a
// handler is deferred to the loop's end), and its destruction releases the
// store, however the loop is left.
class TStore_Owner {
 public:
  TStore_Owner();
  ~TStore_Owner();
  TStore_Owner(const TStore_Owner&) = delete;
  TStore_Owner& operator=(const TStore_Owner&) = delete;
};

// ---- Flow field and particles ----

// A new random cloud in the box (Xsf..Zst); the motion clock back to 0.
void Place_Particles();
// Every particle by the next interval of Dt_Prf.
void Move_Particules();
// The field's velocity at a point into Vx_P, Vy_P, Vz_P (mm/s).
void Simul_Get_Vp(double Xp, double Yp, double Zp);
// The 27 simulation parameters into / out of Simul_MD_Para_Saved.
void Save_Current_Simul_MD_Para();
void Recall_Current_Simul_MD_Para();

// ---- Echo synthesis ----

// Amplitude of the emitter's field at a point (sets the distance to the
// emitter); receiving sensitivity of receiver TR (1-3) at the point, called
// after Level_Of_Insonification for the same point.
double Level_Of_Insonification(double Xp, double Yp, double Zp);
double Level_Of_Energy_Received(double Xp, double Yp, double Zp, int32_t TR);
double Dist_Part_Emi();
double Dist_Part_Rec();

// The same levels for many particles, in the log domain: the beams,
// attenuations, receiver position and lowest echo level of the set-up in
// force are taken once, at construction.
class TLevel_Model {
 public:
  explicit TLevel_Model(int32_t TR);
  // False when no set-up has given the beams (no level can be computed).
  bool Valid() const { return Valid_; }
  // ln of the lowest echo level (MD_Attenuation_Max).
  double Ln_Lowest() const { return Ln_Max_; }
  // ln of the emitter's level at the point, and its distance from the emitter.
  double Ln_Emitter(double X, double Y, double Z, double& dE) const;
  // ln of the receiver's sensitivity at the point, and its distance from the
  // receiver (dE is the emitter distance, which 1D reuses).
  double Ln_Receiver(double X, double Y, double Z, double dE, double& dR) const;

 private:
  struct TBeam {
    double R_Foc, Z_Foc, Far, Near;
    double Radius(double z) const { return z > Z_Foc ? R_Foc + (z - Z_Foc) * Far : R_Foc + (Z_Foc - z) * Near; }
  };
  bool Valid_ = false;
  bool One_D_ = false;
  TBeam Emi_{}, Rec_{};
  double Ln_Half_ = 0;  // 1 / Fact_Sigma2_6dB: the exponent per (r / R)^2
  double kE_ = 0, kR_ = 0;  // log attenuation per mm of the two paths
  double Ln_Max_ = 0;
  double Kx_ = 0, Ky_ = 0, Kz_ = 0, CC2_ = 0, Hc_ = 0;
};

// Adds the echoes of every particle at emission No_Echo (1..Nprf) to
// receiver 1's (with range folding and the count per gate), 2's or 3's I/Q.
// A particle's burst (Simul_Burst_Length carrier periods under a sin^2
// envelope) is sampled by every gate whose sampling instant falls within it.
void Generate_Echo_From_Tr1(int32_t No_Echo);
void Generate_Echo_From_Tr2(int32_t No_Echo);
void Generate_Echo_From_Tr3(int32_t No_Echo);
void Generate_Echo_From_Tr(int32_t TR, int32_t No_Echo);

// A long pass over the particles calls this every few thousand particles
// (the run loops process the window's messages from it); nullptr: none.
void Set_Pass_Pacer(std::function<void()> Pacer);

// Clears the I/Q of the three receivers for emissions 1..Nprf, gates
// 1..Gates (each kept to its array).
void Clear_Echoes(int32_t Nprf, int32_t Gates);
// Receiver k (1-3), emission e (1..Nprf_Max), gate g (1..Gates_Max).
double Echo_I(int32_t k, int32_t e, int32_t g);
double Echo_Q(int32_t k, int32_t e, int32_t g);
// Adds to one sample (tests build synthetic signals this way).
void Add_Echo(int32_t k, int32_t e, int32_t g, double I, double Q);
// Particles that reached each gate (1..Gates_Max) of receiver 1 in the last
// emission.
int32_t EchoR1_Nb_Part(int32_t g);

// One simulated profile, as the profile loop runs it: a new cloud, the I/Q
// cleared, then for each emission every receiver's echoes followed by a move
// (one shot per receiver in turn). After_Emission(n) runs after emission n;
// when it answers false the profile stops there and false is returned.
bool Simulate_Profile(const std::function<bool(int32_t n)>& After_Emission);

// ---- Estimators ----

// Mean echo module of each gate and receiver, over the emissions of the
// profile, divided by the strongest single sample (0 everywhere when there
// is no echo at all).
void Compute_Module_Echo();
// Pulse-pair Doppler phase of each gate and receiver, coded as a signed byte
// on the receiver's scale; with the dual-PRF de-aliasing also the phase
// difference between the two periods.
void Compute_Frequency();
// Largest single module of the last Compute_Module_Echo (1 after it).
double Simul_Echo_Max();
// Receiver k (1-3), gate g (1..Gates_Max).
double EchoR(int32_t k, int32_t g);
int8_t Fd_Code(int32_t k, int32_t g);
int8_t Fd_Code_Dealiazed(int32_t k, int32_t g);

// The low eight bits of round(C x Phase) as a signed byte (the coding of a
// phase on a scale of C codes per radian).
int8_t Phase_Code(double C, double Phase);

// Everything of this unit back to its state at program load (the store
// released, the echoes cleared, the generator at its first seed).
void Reset();

}  // namespace simul_md
