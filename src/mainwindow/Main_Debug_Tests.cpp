// The maintenance window's hardware test pages of both board generations and
// the Exec page's RynE panel.
#include "mainwindow/Main_Debug.h"

void TMain_Debug::Register_Test_Handlers() {}
