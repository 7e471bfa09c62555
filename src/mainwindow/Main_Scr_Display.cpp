// The Display, Help and Filters menus' handlers and the aliasing panel.
#include "mainwindow/Main_Scr.h"

void TMain_Scr::Register_Display_Handlers() {}
