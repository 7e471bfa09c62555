// The control refresh of the Channels and ZUZ-mode menus, the 2D/3D parameter
// panels and the fast-access columns.
#include "mainwindow/Affi_Ryn_Refresh.h"

namespace Affi_Ryn::Refresh {

void Step_26_Channels_Menu() {}

void Step_27_ZUZ_Mode_Buttons() {}

void Step_28_ZUZ_2D3D_Panels() {}

void Step_32_Fast_Access_Panels() {}

} // namespace Affi_Ryn::Refresh
