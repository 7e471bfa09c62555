#include "flow2d3d/MD_Compute_Simul.h"

// The simulator's steps of the set-up. Until the flow and echo simulator
// exists they leave every value as it is, so the set-up runs as in real
// measurement.
namespace MD_Compute {

int32_t Simul_Range_Limits() { return 0; }

void Simul_Gate_Spacing(const TMD_Flight_Times&) {}

void Simul_Field_Constants() {}

int32_t Simul_Gate_Loop_1D() { return 0; }

bool Simul_Zero_Field_Stop() { return false; }

void Simul_Emission_Intervals_And_Box() {}

bool Simul_End_Of_Range(int32_t) { return false; }

void Simul_Reference_Values(int32_t, const TMD_Gate_Receivers&) {}

}  // namespace MD_Compute
