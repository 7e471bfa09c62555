// The control refresh of the Filters menu and the aliasing panel.
#include "mainwindow/Affi_Ryn_Refresh.h"

namespace Affi_Ryn::Refresh {

void Step_13_Filters_Menu() {}

void Step_14_Aliasing_Panel() {}

} // namespace Affi_Ryn::Refresh
