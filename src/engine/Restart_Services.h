#pragma once
// What the reprogramming (Ryn_Init::Update_And_Restart and its relatives)
// asks of the layers above the engine besides Display_Services and
// Control_Services: the control refresh, the display set-up of the mode, the
// automatic TGC, the 2D/3D set-up (which the start-up runs too) and the
// simulated instrument's counters. Each is installed at start-up; each
// starts as a stand-in that does nothing and answers 0 (the TGC searches:
// found, with the TGC unchanged); the control refresh starts as its frame
// (Update_Button_Value_Frame). Replace a service, never empty it.
#include <cstdint>
#include <functional>

#include "engine/Upper_Services.h"

struct TRestart_Services {
  // ---- Main window
  // Affi_Ryn::Update_Button_Value: refreshes every control from the state.
  std::function<void()> Update_Button_Value = Update_Button_Value_Frame;
  // Affi_Ryn::Init_Pnl_Cinema(Mode): the replay panel.
  std::function<void(int32_t Mode)> Init_Pnl_Cinema = [](int32_t) {};
  // TMain_Scr::Btn_Sound_Speed_ExitChange_State: leaves the sound-speed mode.
  std::function<void()> Sound_Speed_Exit = [] {};

  // ---- Display set-up of the mode (Ryn_Init_Graph)
  std::function<void()> Ryn_Plot_Init = [] {};
  // First_Curve: the first free curve on entry, the next one on return.
  std::function<void(int32_t& First_Curve, int32_t Channel)> Ryn_Plot_Ini_Quor_Curves = [](int32_t&, int32_t) {};
  std::function<void()> Ryn_Plot_Init_Mpx_All_Display = [] {};
  std::function<void(int32_t Index)> Ini_Plot_Line_Vt = [](int32_t) {};
  std::function<void(int32_t Index)> Ini_Plot_Line_Flow = [](int32_t) {};
  // Repaints profile plot n.
  std::function<void(int32_t Plot)> Repaint_Plot = [](int32_t) {};

  // ---- Automatic TGC (Auto_Tgc): 0 found, 2 found but not optimum (echo
  // search), -6 a command arrived, other values failed.
  std::function<int32_t()> Define_Tgc_For_Sound_Speed_Measurement = [] { return 0; };
  std::function<int32_t(int32_t Threshold)> Auto_Define_Tgc_1 = [](int32_t) { return 0; };
  std::function<int32_t(int32_t Threshold)> Auto_Define_Tgc_ZUZ_MD = [](int32_t) { return 0; };

  // ---- 2D/3D set-up (MD_Compute::Init_ZUZ_MD_Mode), at the start-up and at
  // each restart in 2D/3D; negative refuses it.
  std::function<int32_t()> Init_ZUZ_MD_Mode = [] { return 0; };

  // ---- Simulated instrument: its counters back to the start of a run
  // (Simulation::Restart_Counters), after the restart set the simulated
  // amplitude.
  std::function<void()> Restart_Simulator = [] {};
};

// The services in force (one instance for the program).
TRestart_Services& Restart_Services();
