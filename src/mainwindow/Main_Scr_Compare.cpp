// The comparison screen's handlers and the get-file panel's comparison
// selection.
#include "mainwindow/Main_Scr.h"

void TMain_Scr::Register_Compare_Handlers() {}
