#pragma once
// The one place that connects the program's units: what the engine asks of
// the main window, the data files, the 2D/3D flow measurement, the tour and
// the instrument (Services.h), and the error log, message panel and
// stopwatch pump, is installed here. The program and the tests that build
// the windows run the same wiring, and undo it with Reset_All_Services.
//   TMain_Scr main; TMain_Packages_Scr packages;
//   Install_All_Services(main, packages);
//   main.Install_Start_Up(); app.Run();
//   Reset_All_Services();                  // before the windows go
#include <cstdint>

#include "engine/Services.h"

class TMain_Scr;
class TMain_Packages_Scr;
namespace usb {
class Ftdi_Driver;
}

// The simulated instrument's default noise seed.
inline constexpr uint64_t Default_Simulation_Seed = 6073;

// Driver: the USB devices where the instruments are looked for (nil: none,
// the program runs in simulation); the caller keeps it until
// Reset_All_Services.
void Install_All_Services(TMain_Scr& Main, TMain_Packages_Scr& Packages,
                          uint64_t Simulation_Seed = Default_Simulation_Seed, usb::Ftdi_Driver* Driver = nullptr);
