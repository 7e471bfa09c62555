#pragma once
// State of the 2D/3D flow measurement shared with the engine, the main
// window and the simulation window: the probe catalogue, the geometry, beam
// and timing of the set-up, the per-gate reconstruction coefficients, and
// the simulator's command word, references and particle box.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/Quor_Cfg.h"
#include "engine/Quor_Const.h"
#include "platform/os/Arr.h"

// --- Probe catalogue record ---

// Entries of the catalogue (0..31) and the size of its file, the raw image
// of the table.
constexpr int32_t Nb_TR_Data = 32;
constexpr int64_t TR_Data_File_Size = 2560;

// Kinds of entry (NV_Probe).
constexpr int32_t Probe_Built_In = 1;  // read-only in the catalogue panel
constexpr int32_t Probe_User = 0;      // defined by the user
constexpr int32_t Probe_Free = -1;     // free slot, listed nowhere

#pragma pack(push, 1)

// One probe; the record in memory and in "ZUZMD_Probes.bin" are the same
// 80 bytes. Padding bytes are kept as read and carry no meaning.
struct alignas(8) TTR_Data {
  TShort_String<16> Ref;  // the probe's reference text, names it in every list
  uint8_t Pad_17[7];
  double Diam_Us_Tr;      // face diameter, mm
  double Diam_Us_Foc;     // beam diameter at the focus, mm
  double Z_Foc;           // focal distance, mm; 0 unfocused
  double Divergence;      // far-field divergence half-angle, degrees
  int32_t Freq;           // working frequency, kHz
  uint8_t Pad_60[4];
  double Atten;           // attenuation of the beam, dB/mm
  int32_t NV_Probe;       // Probe_Built_In, Probe_User or Probe_Free
  uint8_t Pad_76[4];
  // Raw records: two are equal when their bytes are.
  bool operator==(const TTR_Data& o) const { return std::memcmp(this, &o, sizeof(TTR_Data)) == 0; }
};

#pragma pack(pop)

static_assert(sizeof(TTR_Data) == 80);
static_assert(offsetof(TTR_Data, Ref) == 0);
static_assert(offsetof(TTR_Data, Pad_17) == 17);
static_assert(offsetof(TTR_Data, Diam_Us_Tr) == 24);
static_assert(offsetof(TTR_Data, Diam_Us_Foc) == 32);
static_assert(offsetof(TTR_Data, Z_Foc) == 40);
static_assert(offsetof(TTR_Data, Divergence) == 48);
static_assert(offsetof(TTR_Data, Freq) == 56);
static_assert(offsetof(TTR_Data, Pad_60) == 60);
static_assert(offsetof(TTR_Data, Atten) == 64);
static_assert(offsetof(TTR_Data, NV_Probe) == 72);
static_assert(offsetof(TTR_Data, Pad_76) == 76);
static_assert(sizeof(TTR_Data) * Nb_TR_Data == TR_Data_File_Size);

// --- Reconstruction: catalogue, geometry, beam, timing, coefficients ---

struct TQuor_Data_MD_Measure {
  // The catalogue (entry order is list order everywhere) and the entry shown
  // in the catalogue panel. Tr_Data_Emi_Indice and Tr_Data_Rec_Indice, the
  // emitter's and the receivers' entries, are parameters (Quor_Data_Para.h).
  os::Arr<TTR_Data, 0, Nb_TR_Data - 1> TR_Data;
  int32_t Tr_Data_Indice;

  // Beam model of the emitter and of the receivers (mm, dB/mm): radius at
  // the face and at the focus, focal distance, far- and near-field slopes.
  double TR_Emi_Atten_dB_mm;
  double MD_Emit_Rayon_Tr;
  double MD_Emit_Rayon_Foc;
  double MD_Emit_Z_Foc;
  double Tang_Emi_Far;
  double Tang_Emi_Near;
  double TR_Rec_Atten_dB_mm;
  double MD_Rec_Rayon_Tr;
  double MD_Rec_Rayon_Foc;
  double MD_Rec_Z_Foc;
  double Tang_Rec_Far;
  double Tang_Rec_Near;
  double Fact_Sigma2_6dB;     // 1 / ln 0.5: the Gaussian level is 0.5 at the beam radius
  double MD_Attenuation_Max;  // lowest echo level of the simulator, amplitude ratio
  double Dist_To_Time;        // ns per mm of sound path

  // Geometry (mm): the receivers' lateral distance from the emitter axis,
  // the depth where their axes cross it, each receiver's face centre and
  // 1 / |crossing point - face centre|^2 (1/mm^2).
  double De;
  double Hc;
  double R1_Kx, R1_Ky, R1_Kz;
  double R2_Kx, R2_Ky, R2_Kz;
  double R3_Kx, R3_Ky, R3_Kz;
  double R1_CC2, R2_CC2, R3_CC2;

  // Timing: flight time (ns) from the emitter to the first depth and back to
  // each receiver; the shortest shot period the gates allow (us).
  double MD_Temps_Vol_Start_ns_Tr1;
  double MD_Temps_Vol_Start_ns_Tr2;
  double MD_Temps_Vol_Start_ns_Tr3;
  int32_t MD_Tir_Periode_Min_us;

  // Per gate: the coefficients that turn the receivers' Doppler frequencies
  // (Hz) into the velocity components (mm/s), each component being MD_Deter
  // times the sum of its coefficients times the frequencies; 0 for a gate
  // that cannot be reconstructed. The -6 dB outline of the sampling volumes.
  os::Arr<double, 1, Nb_Gates_max> MD_Fact_Vx_Fd1;
  os::Arr<double, 1, Nb_Gates_max> MD_Fact_Vx_Fd2;
  os::Arr<double, 1, Nb_Gates_max> MD_Fact_Vx_Fd3;
  os::Arr<double, 1, Nb_Gates_max> MD_Fact_Vy_Fd1;
  os::Arr<double, 1, Nb_Gates_max> MD_Fact_Vy_Fd2;
  os::Arr<double, 1, Nb_Gates_max> MD_Fact_Vy_Fd3;
  os::Arr<double, 1, Nb_Gates_max> MD_Fact_Vz_Fd1;
  os::Arr<double, 1, Nb_Gates_max> MD_Fact_Vz_Fd2;
  os::Arr<double, 1, Nb_Gates_max> MD_Fact_Vz_Fd3;
  os::Arr<double, 1, Nb_Gates_max> MD_Deter;
  os::Arr<double, 1, Nb_Gates_max> Zemax_Curve_6dB;
  os::Arr<double, 1, Nb_Gates_max> Yemax_Curve_6dB_Neg;
  os::Arr<double, 1, Nb_Gates_max> Yemax_Curve_6dB_Pos;

  // The curves the vector plots read their components from.
  int32_t No_Curve_Vector_Plot_Vx;
  int32_t No_Curve_Vector_Plot_Vy;
  int32_t No_Curve_Vector_Plot_Vz;

  // Burst of the simulated emission (also set up in real measurement):
  // carrier cycles, carrier and envelope angular frequencies (rad/ns).
  int32_t Simul_Burst_Length;
  double Omega_Emi;
  double Omega_Amp_Burst;
  // Half width (mm, a whole number) of the band where particles are placed.
  double Simul_Half_Width;

  // Extremes of the simulator's reference values, reset at every set-up and
  // rounded to 0.1 after its gate loop.
  double MD_Fd_Max;  // Hz
  double Vmod_Ref_Min, Vmod_Ref_Max;
  double Fd1_Ref_Max, Fd1_Ref_Min;
  double Fd2_Ref_Max, Fd2_Ref_Min;
  double Fd3_Ref_Max, Fd3_Ref_Min;
  double Vx_Ref_Max, Vx_Ref_Min;
  double Vy_Ref_Max, Vy_Ref_Min;
  double Vz_Ref_Max, Vz_Ref_Min;

  bool operator==(const TQuor_Data_MD_Measure&) const = default;
};

// --- Simulator: command word, references, emission intervals, particle box ---

// One simulated particle: 72 bytes, nine doubles in this order.
struct TSim_Particle {
  double X, Y, Z;     // current position, mm
  double X0, Y0, Z0;  // position at placement
  double Vx, Vy, Vz;  // velocity at placement, mm/s (source field only)
};
static_assert(sizeof(TSim_Particle) == 72);

struct TQuor_Data_MD_Simul {
  // Run request polled by the run loops after every emission: 0 idle, 1 run,
  // 2 stop, 3 restart with the new settings.
  int32_t Simulation_Runing;
  // The particle store of the running loop; nil when none.
  TSim_Particle* Ptr_SimPart_Base;
  int32_t Sim_Nb_Part;
  // Particle box, mm.
  double Xsf, Xst, Ysf, Yst, Zsf, Zst;
  // Source field: speed = Cp1 x polar angle + Cp2 (mm/s).
  double Cp1, Cp2;
  // The field on the emitter axis at the first and the last depth, mm/s.
  double MD_Simul_Vx_From, MD_Simul_Vy_From, MD_Simul_Vz_From;
  double MD_Simul_Vx_To, MD_Simul_Vy_To, MD_Simul_Vz_To;
  // Motion clock: time since the placement (s) and the rotation angle reached.
  double Tot_Time;
  double Delta_Angle;
  // Time after each shot (s), used in turn; the next one and how many.
  os::Arr<double, 1, 8> Dt_Prf;
  int32_t Dt_Prf_Indice;
  int32_t Dt_Prf_Indice_Max;
  // Field velocity found by Simul_Get_Vp, mm/s.
  double Vx_P, Vy_P, Vz_P;
  // The 27 simulation parameters a cancelled panel restores (1..27 used).
  os::Arr<double, 1, 32> Simul_MD_Para_Saved;
  // Reference field of each gate: the field's velocity on the emitter axis
  // (mm/s; module and angles in degrees for the module display) and the
  // Doppler frequency it gives each receiver (Hz).
  os::Arr<double, 1, Nb_Gates_max> Vx_Ref, Vy_Ref, Vz_Ref;
  os::Arr<double, 1, Nb_Gates_max> Fd1_Ref, Fd2_Ref, Fd3_Ref;
  // The idle picture's lines at each gate depth, which the particle
  // animation draws again: lateral position (mm) of the emitter axis and of
  // the two receiver axes of the Y-Z plane.
  os::Arr<double, 1, Nb_Gates_max> TR_Us_Emi_Axis, TR_Us_Rec1_Axis, TR_Us_Rec2_Axis;
  // A set-up has gone through the emission intervals and the particle box:
  // the count, box and intervals belong to the parameters in force.
  bool Simul_Setup_Done;
  bool operator==(const TQuor_Data_MD_Simul&) const = default;
};

struct TQuor_Data_MD : TQuor_Data_MD_Measure, TQuor_Data_MD_Simul {
  bool operator==(const TQuor_Data_MD&) const = default;
};
