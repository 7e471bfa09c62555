#pragma once
// The set-up of a sound-speed measurement: a burst length, gate spacing,
// first gate and gate count that put the reflector at Sound_Speed_Dist well
// inside the measuring window for the expected Sound_Speed. Works on the
// parameter globals of Q.
//   Sound_Speed_Search::Fixed_Set_Up();
//   switch (Sound_Speed_Search::Find_Gates(Transmission)) { ... }
#include <cstdint>

namespace Sound_Speed_Search {

// The search starts at this burst and tries down to the shortest one.
inline constexpr int32_t First_Burst = 32;
inline constexpr int32_t Shortest_Burst = 5;
// The gate counts a solution may have.
inline constexpr int32_t Min_Gates = 10;
inline constexpr int32_t Max_Gates = 500;

enum class TResult {
  Found,
  Distance_Too_Short,  // even the shortest burst overlaps the reflector
  No_Solution,         // no gate spacing within the instrument's range gives 10 to 500 gates
};

// The parameters the measurement fixes: no assisted mode, PRF 5000 us, power
// 0, manual resolution and gate count, 2 emissions, uniform TGC, RynE
// functions 6 and 7 off; on the older models the A/D frequency of
// selector 0. Skip_Gate 0 and the longest burst start the search.
void Fixed_Set_Up();

// Shortens the burst until the echo (or the transmitted burst) clears it,
// then widens or narrows the gate spacing until the gates cover three times
// the distance from the first gate to the reflector with 10 to 500 gates.
// Sets QUOR_Fct_Mode bit 0 (pulse-echo) unless Transmission, and on success
// Burst_Length, Skip_Gate, Nb_Gates, Indice_First_Gate, Premier_Canal_mm and
// Resolution_mm. Shows no message.
TResult Find_Gates(bool Transmission);

}  // namespace Sound_Speed_Search
