#include "mainwindow/Install_Services.h"

#include <string>
#include <variant>

#include "engine/Control_Services.h"
#include "engine/Display_Services.h"
#include "engine/Filters.h"
#include "engine/Info.h"
#include "engine/Instrument_Link.h"
#include "engine/Parameter.h"
#include "engine/Profile_Services.h"
#include "engine/Quor_Data.h"
#include "engine/Restart_Services.h"
#include "engine/Run_Applic_Main.h"
#include "engine/Ryn_Init.h"
#include "engine/Ryn_Init_Restart.h"
#include "engine/Upper_Services.h"
#include "instrument/Packages_Main.h"
#include "instrument/Simulation.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Ryn_Init_Graph.h"
#include "platform/gui/Application.h"
#include "platform/os/Diagnostics.h"
#include "widgets/Nv_Timer.h"
#include "widgets/Ryn_Plot.h"

namespace {

gui::Control* Control_Named(const std::string& Name) { return Main_Scr != nullptr ? Main_Scr->Find(Name) : nullptr; }

void Process_Messages() { gui::Application::Instance().Process_Messages(); }

// A handler of the main window's table, when a later unit registered it.
void Run_Handler(const std::string& Name) {
  if (Main_Scr == nullptr) return;
  if (const gui::Event_Handler* h = Main_Scr->Find_Handler(Name))
    if (const auto* f = std::get_if<gui::TNotify_Event>(h)) (*f)(Main_Scr);
}

void Install_Restart_Services() {
  TRestart_Services& R = Restart_Services();
  R.Sound_Speed_Exit = [] { Run_Handler("Btn_Sound_Speed_ExitChange_State"); };
  R.Ryn_Plot_Init = Ryn_Init_Graph::Ryn_Plot_Init;
  R.Ryn_Plot_Ini_Quor_Curves = Ryn_Init_Graph::Ryn_Plot_Ini_Quor_Curves;
  R.Ryn_Plot_Init_Mpx_All_Display = Ryn_Init_Graph::Ryn_Plot_Init_Mpx_All_Display;
  R.Ini_Plot_Line_Vt = Ryn_Init_Graph::Ini_Plot_Line_Vt;
  R.Ini_Plot_Line_Flow = Ryn_Init_Graph::Ini_Plot_Line_Flow;
  R.Repaint_Plot = [](int32_t n) {
    if (n >= 1 && n <= Nb_Profil_Plots && Q.Profil_Plot[n] != nullptr) Q.Profil_Plot[n]->Repaint();
  };
  // The 2D/3D set-up, run by the start-up and the reprogramming alike; until
  // the reconstruction comes the set-up is accepted.
  R.Init_ZUZ_MD_Mode = [] { return 0; };
  R.Restart_Simulator = Simulation::Restart_Counters;
}

void Install_Init_Services() {
  Ryn_Init::TInit_Services s;
  s.Read_Lattice_Signature = [] { return Instrument_Link().Read_Lattice_Signature(); };
  s.Prepare_Instrument = [] {
    Instrument_Link().Fill_RAM_TGC_All_Channels();
    Instrument_Link().USB_Set_Times_Out(1000, 1000);
  };
  s.Set_Freq_AD = Ryn_Init::Set_Freq_AD;
  s.Release_Trace_Buffers = Ryn_Init_Graph::Release_Trace_Buffers;
  Ryn_Init::Set_Init_Services(std::move(s));
}

// The floating panels of the main window take the positions of the settings
// and give theirs back when a setting or a state is stored.
const char* Floating_Panel_Name(Parameter::TFloating_Panel Panel) {
  switch (Panel) {
    case Parameter::TFloating_Panel::Pnl_Recorder: return "Pnl_Recorder";
    case Parameter::TFloating_Panel::Pnl_Cinema_Setup: return "Pnl_Cinema_Setup";
    case Parameter::TFloating_Panel::Pnl_Cursors_Values: return "Pnl_Cursors_Values";
    case Parameter::TFloating_Panel::Pnl_Flow_Parameters: return "Pnl_Flow_Parameters";
    case Parameter::TFloating_Panel::Pnl_Histo_Parameters: return "Pnl_Histo_Parameters";
  }
  return "";
}

void Install_Floating_Panels() {
  Parameter::Set_Floating_Panels(
      {[](Parameter::TFloating_Panel Panel) {
         gui::Control* c = Control_Named(Floating_Panel_Name(Panel));
         return c != nullptr ? Parameter::TPanel_Position{c->Top(), c->Left()} : Parameter::TPanel_Position{0, 0};
       },
       [](Parameter::TFloating_Panel Panel, Parameter::TPanel_Position Position) {
         gui::Control* c = Control_Named(Floating_Panel_Name(Panel));
         if (c == nullptr) return;
         c->Set_Bounds(Position.Left, Position.Top, c->Width(), c->Height());
         // A position saved on a larger screen must not put the panel out of reach.
         Affi_Ryn::Check_For_Panel_Visibility(c);
       }});
}

}  // namespace

void Install_All_Services(TMain_Scr& Main, TMain_Packages_Scr& Packages, uint64_t Simulation_Seed) {
  Info::Install_Error_Log();
  Info::Set_Message_Form(&Main);
  Nv_Timer::Set_Message_Pump(Process_Messages);

  Main.Install_Display_Services();
  Ryn_Init_Graph::Install_Plot_Services();
  Install_Restart_Services();
  Ryn_Init::Install_Mpx_Quor_Update();
  Filters::Install_Profile_Services();
  Install_Init_Services();
  Install_Floating_Panels();

  Main.Install_Start_Up_Window();
  Run_Applic::Start_Up_Services().Show_Simulation_Start_Window = [&Packages] {
    return Packages.Show_Modal() == gui::mrCancel ? 2 : 1;
  };
  Simulation::Install_Simulated_Instrument(Simulation_Seed);
}

void Remove_All_Services() {
  os::Set_Error_Sink(nullptr);
  Info::Set_Message_Form(nullptr);
  Nv_Timer::Set_Message_Pump(nullptr);
  Display_Services() = TDisplay_Services{};
  Restart_Services() = TRestart_Services{};
  Profile_Services() = TProfile_Services{};
  Upper_Services() = Upper_Service_Stand_Ins();
  Control_Services() = TControl_Services{};
  Run_Applic::Start_Up_Services() = Run_Applic::TStart_Up_Services{};
  Ryn_Init::Set_Init_Window({});
  Ryn_Init::Set_Init_Services({});
  Parameter::Set_Floating_Panels({});
}
