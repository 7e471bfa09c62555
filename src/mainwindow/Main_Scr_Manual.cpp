// The manual parameters panel's, fast-access column's and dynamic extender's handlers of the main window.
#include "mainwindow/Main_Scr.h"

void TMain_Scr::Register_Manual_Handlers() {}
