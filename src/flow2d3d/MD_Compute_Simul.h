#pragma once
// The steps of the 2D/3D set-up (MD_Compute::Init_ZUZ_MD_Mode) that prepare
// the flow and echo simulator while the simulation window is open
// (MD_Execution_Mode 0 or more): the simulated range and gate spacing, the
// flow field's constants, the gate loop of the simulated single probe, the
// reference values of each gate, the emission intervals and the particle
// box. The set-up calls them at their places; outside the simulation window
// it calls none of them.
#include <cstdint>

#include "flow2d3d/MD_Compute.h"

namespace MD_Compute {

// Flight times (ns) of the first depth (MD_Depth_From) and of the last one
// (MD_Depth_To) for receivers 1..3 at indexes 0..2 (in 1D simulation only
// receiver 1's are meaningful).
struct TMD_Flight_Times {
  double Start_ns[3];
  double End_ns[3];
};

// Step A, first step after the restart point of the PRF adaptation: the
// simulated range (MD_Depth_To from MD_Simul_Depth_To, cut in 1D to what the
// PRF reaches). 0, or Err_MD_Range (-4) after its message: the set-up then
// goes to its final step.
int32_t Simul_Range_Limits();

// Step B: Skip_Gate from the range, about 100 gates over it.
void Simul_Gate_Spacing(const TMD_Flight_Times& Times);

// Step E, after the gate spacing, the burst and the half width: Cp1, Cp2
// and the field's velocities at the first and last depths.
void Simul_Field_Constants();

// Step G, the gate loop of the simulated single probe (in place of the
// 2D/3D gate loop; the gate time starts at MD_Temps_Vol_Start_ns_Tr1):
// MD_Depths, the -6 dB curves, Nb_Gates, the references, MD_T_Vol_Min_ns and
// MD_T_Vol_Max_ns. 0, or -1 after its message when the first gate is beyond
// the reachable depth: the set-up then goes to its final step.
int32_t Simul_Gate_Loop_1D();

// Step H, after the extremes are rounded: true when no reference Doppler
// frequency is above 0 (after its message); the set-up then goes to its
// final step with result 0, before the shot period.
bool Simul_Zero_Field_Stop();

// Step I, after the de-aliasing step: Dt_Prf, the particle box, Sim_Nb_Part
// and the window's controls that show them.
void Simul_Emission_Intervals_And_Box();

// Step J, in the 2D/3D gate loop once MD_Depths[j] is known: true when gate
// j lies beyond MD_Depth_To (Nb_Gates := j - 1; the loop ends). At the last
// gate the loop allows (j = Nb_Gates_max) it sets MD_Depth_To from that
// gate's depth and answers false: the loop ends there anyway.
bool Simul_End_Of_Range(int32_t j);

// Step K, in the 2D/3D gate loop after the gate's coefficients: the
// reference velocity and Doppler frequencies of gate j, with what the set-up
// found for the gate's receivers (K (s . V) is receiver k's frequency).
void Simul_Reference_Values(int32_t j, const TMD_Gate_Receivers& Gate);

}  // namespace MD_Compute
