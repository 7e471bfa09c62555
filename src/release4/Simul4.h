#pragma once
// The previous release's forms of two handlers of the 2D/3D simulation
// window, registered in the window's handler table under the current names.
#include "platform/gui/Control.h"

namespace gui {
class Form;
}

namespace Simul4 {

// Combo_ZUZ_1D_Probe: the emitter entry of the chosen item, then the set-up
// and the sampling volumes drawn, so the idle picture follows the probe.
void Combo_ZUZ_1D_ProbeChange(gui::Control* Sender);
// Btn_Simul_Filter: the filter on or off; turned on, the moving averages 1
// to 3 start again (100 points over Moveaver_Used_Profiles profiles); then
// the simulation restarts.
void Btn_Simul_FilterChange_State(gui::Control* Sender);

// Registers both in the window's table and binds its controls to them.
void Install(gui::Form& Simul);

}  // namespace Simul4
