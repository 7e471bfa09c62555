// The control refresh of the TGC panel, the Tools menu, the artefact-search,
// sound-speed, raw-data and ultrasonic-field panels.
#include "mainwindow/Affi_Ryn_Refresh.h"

namespace Affi_Ryn::Refresh {

void Step_20_Tgc_Panel() {}

void Step_22_Artefact_Search() {}

void Step_24_Tools_Menu() {}

void Step_25_Sound_Speed() {}

void Step_29_Raw_Data_And_Field() {}

} // namespace Affi_Ryn::Refresh
