// The store panel's handlers of the main window.
#include "mainwindow/Main_Scr.h"

void TMain_Scr::Register_Store_Handlers() {}
