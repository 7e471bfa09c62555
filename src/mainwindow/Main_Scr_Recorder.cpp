// The recorder bar's and the File menu's file-entry handlers of the main window.
#include "mainwindow/Main_Scr.h"

void TMain_Scr::Register_Recorder_Handlers() {}
