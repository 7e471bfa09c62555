// The control refresh of the Compute and Display menus and the spectrum,
// time-trace and histogram panels.
#include "mainwindow/Affi_Ryn_Refresh.h"

namespace Affi_Ryn::Refresh {

void Step_06_Mode_Panels() {}

void Step_10_Compute_Menus() {}

void Step_11_Display_Menu() {}

} // namespace Affi_Ryn::Refresh
