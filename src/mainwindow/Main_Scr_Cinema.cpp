// The replay panel's handlers of the main window.
#include "mainwindow/Main_Scr.h"

void TMain_Scr::Register_Cinema_Handlers() {}
