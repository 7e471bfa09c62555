/*
 * Lets a test choose where the simulated time-stamp counter starts, by writing the shared
 * Counter_Start.
 */
#include "instrument/Testing.h"

#include "instrument/Simulated_Counter.h"

namespace Simulation::testing {

void Set_Counter_Start(uint32_t Counts) { Counter_Start = Counts; }

}  // namespace Simulation::testing
