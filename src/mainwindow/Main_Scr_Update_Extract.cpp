// The update-files and extract panels' handlers of the main window.
#include "mainwindow/Main_Scr.h"

void TMain_Scr::Register_Update_Extract_Handlers() {}
