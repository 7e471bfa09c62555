// The control refresh of the File, Preferences and Help menus, the options and
// recording-options panels, the floating PRF panel and the recorder's history
// unit.
#include "mainwindow/Affi_Ryn_Refresh.h"

namespace Affi_Ryn::Refresh {

void Step_03_Colours_Versions() {}

void Step_04_File_Menu() {}

void Step_07_Preferences() {}

void Step_08_Recording_Options() {}

void Step_12_Recorder_History_Unit() {}

void Step_33_Help_Menu() {}

} // namespace Affi_Ryn::Refresh
