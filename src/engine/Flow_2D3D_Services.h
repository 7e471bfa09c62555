#pragma once
// What the engine asks of the 2D/3D flow measurement and its simulation
// window: the vector reconstruction of the curve decoding, the set-up of the
// mode, the probe catalogue and the simulation window.
//
// The 2D/3D layer installs the members it provides at start-up
// (Install_All_Services); tests install fakes the same way. Every member
// starts as the documented default written beside it. Replace a member,
// never empty it; Reset_All_Services (Services.h) puts every default back.
#include <cstdint>
#include <functional>

namespace Flow_2D3D_Defaults {
// Names the output curves of MD_Compute::Curves_In_ZUZ_MD and leaves their
// values as they are, with the record factor 10; the last one's number.
int32_t Compute_ZUZ_MD(int32_t n, int32_t& c1, int32_t& c2, int32_t& c3);
}  // namespace Flow_2D3D_Defaults

struct TFlow_2D3D_Services {
  // MD_Compute::Compute_ZUZ_MD: the vector curves of gates 1..n from the
  // receivers' curves, time-filtered, with their Velocity_Record_Factor;
  // their curve numbers in c1..c3 (c3 in 3D only); the last one's number.
  std::function<int32_t(int32_t n, int32_t& c1, int32_t& c2, int32_t& c3)> Compute_ZUZ_MD =
      Flow_2D3D_Defaults::Compute_ZUZ_MD;
  // MD_Compute::Init_ZUZ_MD_Mode: the 2D/3D set-up, at the start-up and at
  // each restart in 2D/3D; negative refuses it (accepted, 0, by default).
  std::function<int32_t()> Init_ZUZ_MD_Mode = [] { return 0; };
  // MD_Compute::Ini_ZUZ_MD_Probes_Parameters: loads the probe catalogue and
  // fills the probe lists (nothing by default).
  std::function<void()> Ini_ZUZ_MD_Probes_Parameters = [] {};
  // Shows the 2D/3D simulation window modally at the main window's place.
  std::function<void()> Show_MD_Simul_Window = [] {};
};

// The services in force (one instance for the program).
TFlow_2D3D_Services& Flow_2D3D_Services();
