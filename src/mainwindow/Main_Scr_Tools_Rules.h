#pragma once
// The limits of a raw IQ acquisition: which gates from the cursor's gate and
// how many emissions the IQ record can hold.
#include <cstdint>

#include "engine/Parameter.h"

namespace IQ_Rules {

// The instrument records at least this many gates.
constexpr int32_t Least_Gates = 4;

// The first recorded gate for the cursor's gate: below 1 (a vector of an
// older file) it is 1, past the last gate it is the gate before the last.
int32_t First_Gate(int32_t First, int32_t Nb_Gates);
// The gates asked, at least 1 and no more than lie from the first gate to
// the last.
int32_t Gates(int32_t Asked, int32_t First, int32_t Nb_Gates);
// The emissions asked, at least 1, lowered so that the gates (counted as at
// least Least_Gates, as the instrument records them) times the emissions
// stay within Parameter::Nb_IQ_Acqui_Max.
int32_t Emissions(int32_t Asked, int32_t Gates);

}  // namespace IQ_Rules
