#include "instrument/Ryn_Link.h"

#include "instrument/Packages_Main.h"
#include "instrument/Simulation.h"

int32_t TRyn_Link::Show_Simulation_Start_Window() {
  if (FStart_Window == nullptr) return TInstrument_Link::Show_Simulation_Start_Window();
  return FStart_Window->Show_Modal() == gui::mrCancel ? 2 : 1;
}

void TRyn_Link::Restart_Simulator() { Simulation::Restart_Counters(); }
