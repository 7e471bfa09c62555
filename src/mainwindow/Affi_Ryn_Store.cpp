// The control refresh of the store panel's text-export options, the cursors,
// the extraction and synchronisation panels.
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Affi_Ryn_Refresh.h"

namespace Affi_Ryn::Refresh {

void Step_21_Text_Export_Options() {}

void Step_23_Cursors() { Affi_Ryn_Pnl_Cursors(); }

void Step_30_Extraction_Panel() {}

void Step_31_Synchronisation_Panel() {}

} // namespace Affi_Ryn::Refresh
