#pragma once
// Hooks for the tests only; the program never includes this header, and its
// definitions sit in an object file of their own, so they never reach the
// program's link.
//   Simulation::testing::Set_Counter_Start(0x80000000u - 15000u);
#include <cstdint>

namespace Simulation::testing {

// The simulated time stamp counts 0.1 ms from the start of the profile
// stopwatch, from 0. A test plays an instrument that has counted for a long
// time (its counter near 2^31 or near its wrap at 2^32) by starting it at
// Counts; 0 gives the program's counter back.
void Set_Counter_Start(uint32_t Counts);

}  // namespace Simulation::testing
