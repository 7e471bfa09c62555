#pragma once
// The display set-up of the 2D/3D simulation window: the plots and the
// logical curves of each display mode, the Y scales of the frequency and
// velocity displays, and the idle picture of the sampling volumes. Each
// works on the simulation window's plots and does nothing while the window
// is not shown. (The parameter display, Update_Display_Simul_MD_Parameters,
// is declared with the run loops in Simul_MD_Affi.h.)
#include <cstdint>

class TRyn_Plot;

namespace Simul_MD_Affi {

// Lays the three plots out and binds the logical curves for
// MD_Execution_Mode (0 to 7) and the simulation's dimension; shows the
// controls of the strip that the mode uses.
void Simul_MD_Fixe_Display();

// The Y scale of a Doppler-frequency plot of receiver No_Tr (1-3): 127
// codes on each side of the receiver's offset, movable, its events bound
// to the window's offset handlers.
void Simul_MD_Plot_Frequency_Scale_Init(TRyn_Plot& Graph, int32_t No_Tr);

// The Y scale of a velocity plot from the reference's extremes (mm/s),
// widened by the display scale factor; -10 to 10 for a field at rest.
void Simul_MD_Plot_Speed_Scale(TRyn_Plot& Graph, double V_Ref_Max, double V_Ref_Min);

// The idle picture on plot 1: the beam axes and the -6 dB outline of the
// sampling volumes against depth.
void Show_MD_Measuring_Volumes();

}  // namespace Simul_MD_Affi
