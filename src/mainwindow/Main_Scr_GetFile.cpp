// The get-file panel's handlers of the main window.
#include "mainwindow/Main_Scr.h"

void TMain_Scr::Register_GetFile_Handlers() {}
