// The artefact search (a PRF sweep) and the sound-speed measurement.
#include "mainwindow/Main_Scr.h"

void TMain_Scr::Register_Sound_Speed_Handlers() {}
