// The Multiplexer menu's handlers: channels chosen, copied, run and stopped.
#include "mainwindow/Main_Scr.h"

void TMain_Scr::Register_Mpx_Handlers() {}
