#pragma once
// The previous release, Quorview4 (4.03.4), over the program's own wiring:
// after Install_All_Services its main() installs the release-4 forms through
// the seams of the shared subsystems: the release in force (version, ladder,
// newest file version, simulated models, microcontroller versions, the
// vectors of its files), its instrument link and the board's byte transport
// over its USB link (FT245_cmd), its IQ record builder (Get_IQ_Data), its
// second parameter handlers, its built-in 2D/3D probe table (Probes4) and
// the maintenance window's SX test page.
// Reset_All_Services puts the current release back.
//   Install_All_Services(main, packages, seed, &usb);
//   Install_Release4(main, packages, debug, &usb);
#include "engine/Release.h"

class TMain_Scr;
class TMain_Packages_Scr;
class TMain_Debug;
namespace usb {
class Ftdi_Driver;
}

// Release 4.03.4: the ladder stops after step 13 and files of a later
// version are refused; the RynC and RynD only; microcontroller versions 4.4
// and 4.5 driven; slot 62 (Sound_Speed_Dist) in its files in 0.1 mm, ten
// times the program's unit (the current ladder's step 16 multiplies it back).
const TRelease& Release4_Profile();

// Driver: the USB devices (nil: none, simulation); the caller keeps the
// windows and the driver until Reset_All_Services.
void Install_Release4(TMain_Scr& Main, TMain_Packages_Scr& Packages, TMain_Debug& Debug, usb::Ftdi_Driver* Driver);
