// The trigger panel's handlers: trigger modes, pre-trigger profiles, sequences
// and the automatic storing of triggered recordings.
#include "mainwindow/Main_Scr.h"

void TMain_Scr::Register_Trigger_Handlers() {}
