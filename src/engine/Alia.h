#pragma once
// De-aliasing of velocity and Doppler-frequency curves: by a reference
// profile measured at a second PRF, or by undoing the jumps of the profile
// from a start gate; and the scale the corrected profile is stored with.
//
// Factor is the coding factor of the curve (value per code): 256 codes span
// S = rnd(factor x 25600) / 100.
#include <cstdint>

namespace Alia {

// The span of the 256 codes for a coding factor.
double Span(double Factor);

// Curve b := curve a with every jump larger than the hysteresis
// (Aliasing_Ctrl_2 bits 16-23, percent of the span) undone, walking both
// ways from the start gate (Aliasing_Ctrl_2 bits 6-15, kept to the gates),
// which itself is never changed. Curve b's bit 2 is set.
void Aliasing_Jump_Correction(int32_t a, int32_t b, double Factor);

// Curve a + 1 := each value of curve a moved by whole spans to the one
// nearest the reference curve a + 2; then the spatial median when curve
// a + 1 asks for it (Status bit 11). Curve a + 1's bit 2 is set.
void Correct_Aliasing_Multi_Prf(int32_t a, double Factor);

// 1 when the largest magnitude of curve k over its gates exceeds 1000
// (stored in mm/s), else 10 (stored in tenths of mm/s).
int32_t Set_Velocity_Record_Factor(int32_t k);

}  // namespace Alia
