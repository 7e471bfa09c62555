// Quorview4: the previous release (4.03.4) of the program of the Ryn
// ultrasonic pulsed-Doppler velocimeters, for the RynC and RynD. The same
// windows and subsystems as the current release, with the release-4 forms
// installed over them.
#include <memory>

#include "flow2d3d/MD_Simul_Main.h"
#include "instrument/Packages_Main.h"
#include "mainwindow/Install_Services.h"
#include "mainwindow/Main_Debug.h"
#include "mainwindow/Main_Scr.h"
#include "platform/gui/Application.h"
#include "platform/usb/Libftdi_Driver.h"
#include "release4/Install_Release4.h"

int main(int argc, char** argv) {
  gui::Application app(argc, argv);
  app.Set_Title("Quor");
  {
    // The windows in their order; the main window is the main form.
    auto main_window = std::make_unique<TMain_Scr>();
    app.Set_Main_Form(main_window.get());
    auto packages = std::make_unique<TMain_Packages_Scr>();
    auto md_simul = std::make_unique<TMain_MD_Simul_Scr>();
    auto debug = std::make_unique<TMain_Debug>();
    // The instruments on the USB bus; none (or no USB at all) means simulation.
    usb::Libftdi_Driver usb_devices;
    Install_All_Services(*main_window, *packages, Default_Simulation_Seed, &usb_devices);
    Install_Release4(*main_window, *packages, *debug, &usb_devices);
    main_window->Show();
    main_window->Install_Start_Up();
    app.Run();
    Reset_All_Services();
    app.Set_Main_Form(nullptr);
  }
  return 0;
}
