// The settings panel's handlers: parameter settings saved, recalled and chosen
// for start-up.
#include "mainwindow/Main_Scr.h"

void TMain_Scr::Register_Settings_Handlers() {}
