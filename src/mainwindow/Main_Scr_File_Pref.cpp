// The File menu's and the Preferences menu's handlers of the main window.
#include "mainwindow/Main_Scr.h"

void TMain_Scr::Register_File_Pref_Handlers() {}
