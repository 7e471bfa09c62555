// The TGC panel's handlers: the gain by slope or by custom cell ranges, accepted
// or abandoned.
#include "mainwindow/Main_Scr.h"

void TMain_Scr::Register_Tgc_Handlers() {}
