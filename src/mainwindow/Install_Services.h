#pragma once
// The one place that connects the program's units: every service the engine
// calls through an interface (display, plots, reprogramming, profile
// writer, start-up, message panel, error log, stopwatch pump, simulated
// instrument) is installed here from the main window and the units above
// the engine. The program and the scenario tests run the same wiring.
//   TMain_Scr main; TMain_Packages_Scr packages;
//   Install_All_Services(main, packages);
//   main.Install_Start_Up(); app.Run();
//   Remove_All_Services();                 // before the windows go
#include <cstdint>

class TMain_Scr;
class TMain_Packages_Scr;

// The simulated instrument's default noise seed.
inline constexpr uint64_t Default_Simulation_Seed = 6073;

void Install_All_Services(TMain_Scr& Main, TMain_Packages_Scr& Packages,
                          uint64_t Simulation_Seed = Default_Simulation_Seed);

// Puts every service back to its stand-in and detaches the windows (the
// simulated instrument stays installed: it lives as long as the program).
void Remove_All_Services();
