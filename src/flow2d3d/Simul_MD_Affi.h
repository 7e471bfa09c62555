#pragma once
// The 2D/3D simulation window's displays: its parameter panels and the runs
// of the flow and echo simulator.

namespace Simul_MD_Affi {

// Refreshes the simulation window's parameter panels from the set-up; the
// last step of every 2D/3D set-up, whatever its result.
void Update_Display_Simul_MD_Parameters();

}  // namespace Simul_MD_Affi
