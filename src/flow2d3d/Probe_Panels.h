#pragma once
// The probe-geometry panels of both windows (ZUZ 2D and ZUZ 3D; the main
// window's Pnl_ZUZ_2D_Probes and Pnl_ZUZ_3D_Probes, the simulation window's
// Pnl_Simul_ZUZ_2D_Probes and Pnl_Simul_ZUZ_3D_Probes): which catalogue probe
// emits and which receives, the distance, the angle and the receivers'
// shifts. The handlers write the globals only and post no command: what they
// set takes effect when the panel has closed (the main window's dispatcher
// switches the mode, the simulation window sets up again).
//   Probe_Panels::Emitter_Chosen(TProbe_Window::Main, Sender);   // a list's OnChange
//   Probe_Panels::Apply(TProbe_Window::Simul, Sender);           // Exit_Panel 1, or 0 after the message
#include <cstdint>

#include "flow2d3d/MD_Compute.h"

namespace gui {
class Control;
}

namespace Probe_Panels {

using MD_Compute::TProbe_Window;

// A list's choice: the catalogue entry its item was filled from becomes the
// emitter's (Tr_Data_Emi_Indice) or the receivers' (Tr_Data_Rec_Indice);
// an item the loader did not fill changes nothing.
void Emitter_Chosen(TProbe_Window Window, gui::Control* Sender);
void Receivers_Chosen(TProbe_Window Window, gui::Control* Sender);
// The list drops down: the pointer leaves the modal panel while it is open.
void List_Drop_Down(gui::Control* Sender);
void List_Close_Up(gui::Control* Sender);

// Receiver k's shift (1-3), the distance (0.1 mm) and the angle shown as 90
// minus MD_Doppler_Angle.
void Shift(int32_t k, gui::Control* Sender);
void Distance(gui::Control* Sender);
void Angle(gui::Control* Sender);

// "Define probes": the catalogue panel of the same window opens on the
// emitter's entry, above the geometry panel; when it closes the catalogue is
// read again, the probe lists of both windows refilled and the window
// refreshed.
void Define_Probes(TProbe_Window Window, gui::Control* Sender);
// "Apply": Exit_Panel := 1 when the emitter and the receivers work at one
// frequency (in the simulation window also when the emitter is "Ideal");
// else the message on the window's panel and the panel stays open.
void Apply(TProbe_Window Window, gui::Control* Sender);
// "Cancel": Exit_Panel := 2.
void Cancel(gui::Control* Sender);

// The catalogue entries of the emitter and of the receivers exist and have
// one frequency.
bool Same_Frequency();

}  // namespace Probe_Panels
