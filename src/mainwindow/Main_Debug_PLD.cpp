// The maintenance window's events, its PLD page (the board's PLD image and
// the firmware image builder) and the Exec page's RynC/RynD panel.
#include "mainwindow/Main_Debug.h"

void TMain_Debug::Register_PLD_Handlers() {}
