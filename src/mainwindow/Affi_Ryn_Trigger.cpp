// The control refresh of the trigger panel.
#include "mainwindow/Affi_Ryn_Refresh.h"

namespace Affi_Ryn::Refresh {

void Step_17_Trigger_Panel() {}

} // namespace Affi_Ryn::Refresh
