#pragma once
// MD_Compute's own working state, shared by its units only: what the last
// set-up found per gate, the last sampling volume, the probe lists' entries.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Quor_Data_MD.h"
#include "flow2d3d/MD_Compute.h"
#include "platform/os/Arr.h"

namespace MD_Compute::State {

// The probe lists the loader fills: window, name, whether "Ideal" is listed.
struct TProbe_List {
  TProbe_Window Window;
  const char* Name;
  bool With_Ideal;
};
inline constexpr TProbe_List Probe_Lists[] = {
    {TProbe_Window::Main, "Combo_ZUZ_2D_Tr_Emi", false},  {TProbe_Window::Main, "Combo_ZUZ_3D_Tr_Emi", false},
    {TProbe_Window::Main, "Combo_ZUZ_2D_Tr_Rec", false},  {TProbe_Window::Main, "Combo_ZUZ_3D_Tr_Rec", false},
    {TProbe_Window::Main, "Combo_ZUZMD_Probes", false},   {TProbe_Window::Simul, "Combo_ZUZ_1D_Probe", false},
    {TProbe_Window::Simul, "Combo_ZUZ_2D_Tr_Rec", false}, {TProbe_Window::Simul, "Combo_ZUZ_3D_Tr_Rec", false},
    {TProbe_Window::Simul, "Combo_ZUZ_2D_Tr_Emi", true},  {TProbe_Window::Simul, "Combo_ZUZ_3D_Tr_Emi", true},
    {TProbe_Window::Simul, "Combo_ZUZMD_Probes", true},
};
inline constexpr int Nb_Probe_Lists = static_cast<int>(sizeof Probe_Lists / sizeof Probe_Lists[0]);

struct TState {
  TMD_Sampling_Volume Volume;
  TMD_Gate_Receivers Gates[Nb_Gates_max];  // gate j at j - 1
  int32_t Gates_Set_Up;                    // gates with coefficients from the last set-up
  int64_t Scan_Points;
  // Per list of Probe_Lists, the catalogue entry of each item (empty while
  // the list does not exist).
  std::vector<int32_t> List_Entries[Nb_Probe_Lists];
  gui::Form* Simul_Window;
  // The user's catalogue file could not be read when last loaded: the
  // catalogue in memory is the built-in one, kept here as loaded so that the
  // panel can tell whether the user changed anything before it replaces the
  // file.
  bool Probes_File_Refused;
  os::Arr<TTR_Data, 0, Nb_TR_Data - 1> Catalogue_As_Loaded;
};

TState& S();

}  // namespace MD_Compute::State
