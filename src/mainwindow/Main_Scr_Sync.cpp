// The synchronisation panel's handlers: the connectors of the newest model.
#include "mainwindow/Main_Scr.h"

void TMain_Scr::Register_Sync_Handlers() {}
