#include "mainwindow/Install_Services.h"

#include <string>
#include <variant>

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
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Timer.h"
#include "widgets/Nv_Value_Button_V2.h"
#include "widgets/Ryn_Plot.h"

namespace {

gui::Control* Control_Named(const std::string& Name) { return Main_Scr != nullptr ? Main_Scr->Find(Name) : nullptr; }

template <class T>
T* Control_As(const std::string& Name) {
  return Main_Scr != nullptr ? Main_Scr->Find_As<T>(Name) : nullptr;
}

void Process_Messages() { gui::Application::Instance().Process_Messages(); }

// A handler of the main window's table, when a later unit registered it.
void Run_Handler(const std::string& Name) {
  if (Main_Scr == nullptr) return;
  if (const gui::Event_Handler* h = Main_Scr->Find_Handler(Name))
    if (const auto* f = std::get_if<gui::TNotify_Event>(h)) (*f)(Main_Scr);
}

// The 2D/3D set-up, shared by the start-up and the reprogramming; until the
// reconstruction comes the set-up is accepted.
int32_t Init_ZUZ_MD_Mode() { return 0; }

void Install_Restart_Services() {
  TRestart_Services& R = Restart_Services();
  R.Set_Visible = [](const std::string& Name, bool Visible) {
    if (gui::Control* c = Control_Named(Name)) c->Set_Visible(Visible);
  };
  R.Bring_To_Front = [](const std::string& Name) {
    if (gui::Control* c = Control_Named(Name)) c->Bring_To_Front();
  };
  R.Set_Height = [](const std::string& Name, int32_t Height) {
    if (gui::Control* c = Control_Named(Name)) c->Set_Bounds(c->Left(), c->Top(), c->Width(), Height);
  };
  R.Bottom_Of = [](const std::string& Name) {
    gui::Control* c = Control_Named(Name);
    return c != nullptr ? c->Top() + c->Height() : 0;
  };
  R.Set_Max = [](const std::string& Name, double Max) {
    if (auto* b = Control_As<TNv_Value_Button_V1>(Name)) b->SetBtn_Max(Max);
  };
  R.Sound_Speed_Exit = [] { Run_Handler("Btn_Sound_Speed_ExitChange_State"); };
  R.Ryn_Plot_Init = Ryn_Init_Graph::Ryn_Plot_Init;
  R.Ryn_Plot_Ini_Quor_Curves = Ryn_Init_Graph::Ryn_Plot_Ini_Quor_Curves;
  R.Ryn_Plot_Init_Mpx_All_Display = Ryn_Init_Graph::Ryn_Plot_Init_Mpx_All_Display;
  R.Ini_Plot_Line_Vt = Ryn_Init_Graph::Ini_Plot_Line_Vt;
  R.Ini_Plot_Line_Flow = Ryn_Init_Graph::Ini_Plot_Line_Flow;
  R.Repaint_Plot = [](int32_t n) {
    if (n >= 1 && n <= Nb_Profil_Plots && Q.Profil_Plot[n] != nullptr) Q.Profil_Plot[n]->Repaint();
  };
  R.Init_ZUZ_MD_Mode = Init_ZUZ_MD_Mode;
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
  s.Init_ZUZ_MD_Mode = Init_ZUZ_MD_Mode;
  s.Release_Trace_Buffers = Ryn_Init_Graph::Release_Trace_Buffers;
  Ryn_Init::Set_Init_Services(std::move(s));
}

void Install_Upper_Services() {
  TUpper_Services& U = Upper_Services();
  U.Set_On = [](const std::string& Name, bool On) {
    if (auto* b = Control_As<TNv_Button_V1>(Name)) b->SetStatus(On ? Btn_On : Btn_Off);
  };
  U.Get_Left = [](const std::string& Name) {
    gui::Control* c = Control_Named(Name);
    return c != nullptr ? c->Left() : 0;
  };
  U.Get_Width = [](const std::string& Name) {
    gui::Control* c = Control_Named(Name);
    return c != nullptr ? c->Width() : 0;
  };
  U.Set_Width = [](const std::string& Name, int32_t Width) {
    if (gui::Control* c = Control_Named(Name)) c->Set_Bounds(c->Left(), c->Top(), Width, c->Height());
  };
  U.Check_For_Panel_Visibility = [](const std::string& Name) {
    if (gui::Control* c = Control_Named(Name)) Affi_Ryn::Check_For_Panel_Visibility(c);
  };

  Filters::TFilters_Display_Services& F = Filters::Filters_Display_Services();
  F.SetBtn_Min = [](const std::string& Name, double Min) {
    if (auto* b = Control_As<TNv_Value_Button_V1>(Name)) b->SetBtn_Min(Min);
  };
  F.SetBtn_Max = [](const std::string& Name, double Max) {
    if (auto* b = Control_As<TNv_Value_Button_V1>(Name)) b->SetBtn_Max(Max);
  };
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
  Install_Upper_Services();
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
  Filters::Filters_Display_Services() = Filters::TFilters_Display_Services{};
  Run_Applic::Start_Up_Services() = Run_Applic::TStart_Up_Services{};
  Ryn_Init::Set_Init_Window({});
  Ryn_Init::Set_Init_Services({});
  Parameter::Set_Floating_Panels({});
}
