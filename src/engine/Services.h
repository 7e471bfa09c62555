#pragma once
// The engine's seams to the subsystems above it, one per providing
// subsystem, each a table of functions whose every member has a documented
// default:
//   Main_Window_Services()  the main window (Main_Window_Services.h)
//   Data_File_Services()    the data files (Data_File_Services.h)
//   Flow_2D3D_Services()    the 2D/3D flow measurement (Flow_2D3D_Services.h)
//   Tour_Services()         the guided tour (Tour_Services.h)
//   Instrument_Link()       the instrument, with its result readers
//                           (Instrument_Link.h, Result_Block.h)
// The program installs them all in one place (Install_All_Services, in the
// main window's library); tests install fakes over the defaults.

// Puts every seam back to its defaults: the four tables above, the
// instrument link and both result readers, the release in force
// (Release.h), the board's byte transport (Board_Transport.h) and the IQ
// record builder of the profile loop (Run_Applic.h), what the defaults keep (window
// geometry, panel positions), the error log's sink, the message panel's
// form, pump and scripted answers, the stopwatches' message pump, and the
// engine's test hooks (command observer, decode observer, multiplexer
// update). The program calls it at the end, and every test fixture between
// tests.
void Reset_All_Services();
