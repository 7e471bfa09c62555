// The control refresh of the Parameters menu and the assisted and manual
// parameter panels.
#include "mainwindow/Affi_Ryn_Refresh.h"

namespace Affi_Ryn::Refresh {

void Step_09_Parameters_Menu() {}

void Step_15_Assisted_Parameters() {}

void Step_16_Replay_Locks() {}

void Step_18_Manual_Parameters() {}

void Step_19_Emission_Controls() {}

} // namespace Affi_Ryn::Refresh
