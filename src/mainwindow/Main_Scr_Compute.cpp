// The Compute menu's handlers: what is measured and the parameters of spectra,
// histograms, time traces and flow rate.
#include "mainwindow/Main_Scr.h"

void TMain_Scr::Register_Compute_Handlers() {}
