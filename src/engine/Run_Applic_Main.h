#pragma once
// The start-up and the main loop of the program. The main window runs them
// as one-shot idle handlers (TMain_Scr::GoInitialize, TMain_Scr::GoMesure):
// the start-up brings the instrument or the simulation up and initialises
// everything; the main loop alternates the reprogramming, the profile loop
// and the command dispatcher, and recovers from USB failures. Neither
// includes a window: what they ask of it is in Main_Window_Services.
//   switch (Run_Applic::GoInitialize()) {
//     case Run_Applic::TRun_End::Measure: ...install GoMesure...; break;
//     default: ...terminate...; }
#include <cstdint>
#include <string>

namespace Run_Applic {

// The maker's contact, completing the line "by email at ".
inline constexpr char Contact_Address[] = "support@norvane.com";

enum class TRun_End {
  Measure,  // the start-up succeeded: run the main loop
  Stop,     // the main loop stopped; the window stays open without acquisition
  Close,    // end the program (End_And_Close has run where it must)
};

// The start-up: stopwatches and statistics object, the instrument or the
// simulation (with the simulation start window), the help file, then
// Ryn_Init::Initialize_General. Every failure is shown on the message panel
// and gives Close.
TRun_End GoInitialize();

// The main loop, until the dispatcher ends it: Close after End_And_Close
// (quit, or a fatal USB or memory failure), Stop for Cmd_Stop_Loop.
//
// A USB driver error while reprogramming: up to 3 reopen attempts, then the
// end; during acquisition (or in the dispatcher's USB commands): up to 3
// announced attempts, success going on in a new block (Cmd_Recorder_Pause), failure
// saving every profile (Cmd_Emergency_Quit). A time-out during acquisition saves
// every profile; while reprogramming it ends the program. A reprogramming
// that failed goes straight to the dispatcher.
TRun_End GoMesure();

}  // namespace Run_Applic
