#pragma once
// The instrument layer's link to the engine (Instrument_Link): the
// simulation start window and the simulated instrument's counters. Its
// device operations are those of the "no device" link, so the program runs
// in simulation.
#include <cstdint>

#include "engine/Instrument_Link.h"

class TMain_Packages_Scr;

class TRyn_Link : public TInstrument_Link {
 public:
  // Start_Window: the simulation start window (nil: the choice stays the
  // one in Ryn_Model_Simul, as without a window).
  explicit TRyn_Link(TMain_Packages_Scr* Start_Window = nullptr) : FStart_Window(Start_Window) {}

  // Shows the simulation start window modally: 2 when the user ends the
  // program there, 1 otherwise.
  int32_t Show_Simulation_Start_Window() override;
  // Simulation::Restart_Counters.
  void Restart_Simulator() override;

 private:
  TMain_Packages_Scr* FStart_Window;
};
