// The Parameters menu's and the assisted parameters panel's handlers of the main window.
#include "mainwindow/Main_Scr.h"

void TMain_Scr::Register_Parameters_Handlers() {}
