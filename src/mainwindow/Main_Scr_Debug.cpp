// The maintenance window's two panels of the main window: the raw profile
// memory and the DSP verification data.
#include "mainwindow/Main_Scr.h"

void TMain_Scr::Register_Debug_Handlers() {}
