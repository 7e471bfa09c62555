// The Cursors and Tools menus' handlers and the raw IQ acquisition panel.
#include "mainwindow/Main_Scr.h"

void TMain_Scr::Register_Tools_Handlers() {}
