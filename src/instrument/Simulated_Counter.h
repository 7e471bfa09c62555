#pragma once
// The simulated instrument's counter of 0.1 ms: its value when the profile
// stopwatch starts. The program starts it at 0; a test plays an instrument
// that has counted for a long time (instrument/Testing.h).
#include <cstdint>

namespace Simulation {

extern uint32_t Counter_Start;

}  // namespace Simulation
