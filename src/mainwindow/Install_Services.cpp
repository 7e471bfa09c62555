/*
 * Connects the layers of the program at start-up. The engine's service tables are filled with
 * functions of the main window, data files, 2D/3D flow and tour, so that engine code can call them
 * through the tables. Install_All_Services sets up messages and logging first, then the window,
 * the instrument and the rest. Many entries are plain function addresses; the lambdas adapt
 * arguments, check ranges or look a control up by name when they are called.
 */
#include "mainwindow/Install_Services.h"

#include <string>

#include "datafiles/Compare.h"
#include "datafiles/Disk.h"
#include "datafiles/Disk_Text.h"
#include "datafiles/Disk_uti.h"
#include "datafiles/File_Browse.h"
#include "datafiles/RW_Settings.h"
#include "engine/Data_File_Services.h"
#include "engine/Error_Codes.h"
#include "engine/Flow_2D3D_Services.h"
#include "engine/Info.h"
#include "engine/Instrument_Link.h"
#include "engine/Main_Window_Services.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "engine/Tour_Services.h"
#include "flow2d3d/MD_Compute.h"
#include "flow2d3d/MD_Simul_Main.h"
#include "instrument/FTDI_USB.h"
#include "instrument/Packages_Main.h"
#include "instrument/Ryn_Link.h"
#include "instrument/Simulation.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Control_Lookup.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Panels.h"
#include "mainwindow/Ryn_Init_Graph.h"
#include "mainwindow/Us_Field.h"
#include "platform/gui/Application.h"
#include "platform/gui/Std_Controls.h"
#include "tour/Console.h"
#include "tour/Demo_base.h"
#include "widgets/Ryn_Plot.h"
#include "widgets/Nv_Timer.h"

namespace {

// Answers null both before the main window exists and for an unknown name. The lookup is made at
// each call, so no control pointer is kept.
gui::Control* Control_Named(const std::string& Name) { return Main_Scr != nullptr ? Main_Scr->Find(Name) : nullptr; }

void Process_Messages() { gui::Application::Instance().Process_Messages(); }
void Wait_Message(uint32_t Timeout_ms) { gui::Application::Instance().Wait_Message(static_cast<int>(Timeout_ms)); }

// The floating panels of the main window take the positions of the settings
// and give theirs back when a setting or a state is stored.
const char* Floating_Panel_Name(Parameter::TFloating_Panel Panel) {
  // There is no default, so a compiler that warns about unhandled enumerators can point at a panel
  // added without a name. A value outside the enumeration gets the empty name below.
  switch (Panel) {
    case Parameter::TFloating_Panel::Pnl_Recorder: return "Pnl_Recorder";
    case Parameter::TFloating_Panel::Pnl_Cinema_Setup: return "Pnl_Cinema_Setup";
    case Parameter::TFloating_Panel::Pnl_Cursors_Values: return "Pnl_Cursors_Values";
    case Parameter::TFloating_Panel::Pnl_Flow_Parameters: return "Pnl_Flow_Parameters";
    case Parameter::TFloating_Panel::Pnl_Histo_Parameters: return "Pnl_Histo_Parameters";
  }
  return "";
}

// The window's own services and the plot services go in first, so an entry that is set both there
// and below ends with the value given below.
void Install_Main_Window(TMain_Scr& Main) {
  Main.Install_Window_Services();
  Ryn_Init_Graph::Install_Plot_Services();
  TMain_Window_Services& S = Main_Window_Services();
  // A panel that cannot be found is logged and answered with 2, the same number that
  // Channel_Change::Cancel puts in Exit_Panel. Callers get an answer without any panel having been
  // opened.
  S.Open_Panel = [](const std::string& Name) {
    gui::Control* P = Control_Named(Name);
    if (P == nullptr) {
      Info::Err_Log(Err_Control_Unknown, "In Panels.Open_Panel: no panel " + Name);
      return 2;
    }
    return Panels::Open_Panel(P);
  };
  S.Free_Mouse_From_Panel = Panels::Free_Mouse_From_Panel;
  S.Leave_Current_Menu = Panels::Leave_Current_Menu;
  S.Release_Mouse_From_Panel = Panels::Release_Mouse_For_Message;
  S.Reshow_Open_Panel_Stack = Panels::Reshow_Open_Panel_Stack;
  S.Close_Open_Panels = Panels::Close_Open_Panels;
  S.Update_Button_Value = Affi_Ryn::Update_Button_Value;
  S.Add_Cursor = Affi_Ryn::Add_Cursor;
  S.Remove_Cursor = Affi_Ryn::Remove_Cursor;
  S.Remove_All_Cursors = Affi_Ryn::Remove_All_Cursors;
  // The handler is found by its text name at each call. Renaming it in the window still compiles,
  // and the mismatch is reported only when the service is used.
  S.Btn_Show_Cursors_Change_State = [] { Run_Main_Handler("Btn_Show_CursorsChange_State"); };
  S.Update_Affi_Cursors = [] { Affi_Ryn::Update_Affi_Cursors(); };
  S.Plot_Ft_Line = Affi_Ryn::Plot_Ft_Line;
  S.Keep_Panels_Off_The_Drawing = Affi_Ryn::Keep_Panels_Off_The_Drawing;
  S.Measure_Cursor_Gate = Affi_Ryn::Measure_Cursor_Gate;
  S.Cursor_Depth_Caption = Affi_Ryn::Cursor_Depth_Caption;
  // Each number is checked before it is used as an index: k for the cursor table, then the curve
  // and the cursor number found in that entry. An entry with curve 0 or cursor 0 is passed over,
  // so the call is harmless for a cursor that is not placed on a curve.
  S.Move_Measure_Cursor = [](int32_t k, int32_t Gate) {
    if (k < 1 || k > Nb_Quor_Cursors) return;
    const TQuor_Cursors& c = Q.Quor_Cursors[k];
    if (c.Quor_Curve < 1 || c.Quor_Curve > Nb_Quor_Curves || c.No_Cursor < 1 || c.No_Cursor > Ryn_Plot::Nb_Cursors_Max)
      return;
    // A curve without a plot has a null pointer here and is skipped.
    if (TRyn_Plot* p = Q.Quor_Curves[c.Quor_Curve].Ryn_Plot) p->Move_Cursor_At_Gate(c.No_Cursor, Gate);
  };
  S.Btn_Status_In_Cine_Mode = Affi_Ryn::Btn_Status_In_Cine_Mode;
  S.Init_Pnl_Cinema = Affi_Ryn::Init_Pnl_Cinema;
  S.Init_Affi_SaveRecall_Settings = Affi_Ryn::Init_Affi_SaveRecall_Settings;
  // Blocks count from 1 and list items from 0. With Count 5 and Selected 3 the list reads 1 to 5
  // and item 2 is chosen, which shows "3". A Selected of 0 or 6 gives -1, no selection. The list
  // is cleared first, so repeated calls do not add the same blocks twice.
  S.Fill_Combo_Show_Block = [](int32_t Count, int32_t Selected) {
    auto* c = Main_Scr != nullptr ? Main_Scr->Find_As<gui::Combo_Box>("Combo_Show_Block") : nullptr;
    if (c == nullptr) return;
    c->Clear();
    for (int32_t k = 1; k <= Count; ++k) c->Add_Item(std::to_string(k));
    c->Set_Item_Index(Selected >= 1 && Selected <= Count ? Selected - 1 : -1);
  };
  // The items are the channel numbers given, which need not be consecutive: {2, 5} gives two
  // items, and item 1 means channel 5. Code that reads the choice must use the item's text or the
  // same vector, not the index. The first channel is selected, or none when the vector is empty.
  S.Fill_Combo_Cine_Channel = [](const std::vector<int32_t>& Channels) {
    auto* c = Main_Scr != nullptr ? Main_Scr->Find_As<gui::Combo_Box>("Combo_Cine_Channel") : nullptr;
    if (c == nullptr) return;
    c->Clear();
    for (int32_t k : Channels) c->Add_Item(std::to_string(k));
    c->Set_Item_Index(c->Count() > 0 ? 0 : -1);
  };
  S.Sound_Speed_Exit = [] { Run_Main_Handler("Btn_Sound_Speed_ExitChange_State"); };
  // Reading and moving a floating panel both go through the same name table, so a position is
  // given back to the panel it was taken from.
  S.Floating_Panel_Position = [](Parameter::TFloating_Panel Panel) {
    return Affi_Ryn::Kept_Place(Control_Named(Floating_Panel_Name(Panel)));
  };
  S.Move_Floating_Panel = [](Parameter::TFloating_Panel Panel, Parameter::TPanel_Position Position) {
    Affi_Ryn::Take_Kept_Place(Control_Named(Floating_Panel_Name(Panel)), Position);
  };
  S.Usf_Init = Us_Field::Usf_Init;
  S.Show_Us_Field = Us_Field::Show_Us_Field;
}

// The instrument layer's link: the USB devices, the simulation start window
// and the simulated instrument, which live as long as the program.
void Install_Instrument(TMain_Packages_Scr& Packages, uint64_t Simulation_Seed, usb::Ftdi_Driver* Driver) {
  // The link is static because its address is handed out below and is used after this function has
  // returned. A second call assigns new contents to the same object, so the address stays valid.
  static TRyn_Link Link;
  Link = TRyn_Link(&Packages, Driver);
  // The link and the USB layer get the same driver pointer, so both work on one driver.
  FTDI_USB::Set_Driver(Driver);
  Install_Instrument_Link(&Link);
  Simulation::Install_Simulated_Instrument(Simulation_Seed);
}

}  // namespace

// The error log and the message form come first, so that the steps after them can already report a
// fault. The pump and the wait are set as a pair, before any window service that could need them.
void Install_All_Services(TMain_Scr& Main, TMain_Packages_Scr& Packages, uint64_t Simulation_Seed,
                          usb::Ftdi_Driver* Driver) {
  Info::Install_Error_Log();
  Info::Set_Message_Form(&Main);
  Nv_Timer::Set_Message_Pump(Process_Messages);
  Nv_Timer::Set_Message_Wait(Wait_Message);

  Panels::Reset();
  Install_Main_Window(Main);
  Install_Instrument(Packages, Simulation_Seed, Driver);
  Data_File_Services().Record_Measure = Disk::Record_Measure_Service;
  // A failure is logged; the extract flow does not report it.
  Data_File_Services().Create_TBP_ASCI_File = [] { Disk::Create_TBP_ASCI_File(); };
  // The recorder's pause with its history view and the removal question.
  RW_Settings::Install();
  Data_File_Services().Filter_Data_Profiles = Disk::Filter_Data_Profiles;
  Data_File_Services().Store_Data_After_Error = Disk_uti::Store_Data_After_Error;
  Data_File_Services().Emergency_File_Name = Disk_uti::Emergency_File_Name;
  Data_File_Services().Close_GetFile_Browse = File_Browse::Close_GetFile_Browse;
  Compare::Install();

  // The 2D/3D flow measurement: reconstruction, probe catalogue, simulator.
  MD_Compute::Install();
  // The simulation window, modally at the main window's place.
  Flow_2D3D_Services().Show_MD_Simul_Window = [] {
    // Both windows are tested when the service is called, not when it is installed, so the
    // simulation window may be created later. Without either window the call does nothing.
    if (Main_MD_Simul_Scr != nullptr && Main_Scr != nullptr) Main_MD_Simul_Scr->Show_Over(*Main_Scr);
  };

  // The guided tour.
  TTour_Services& T = Tour_Services();
  // T refers to the shared table itself, so these assignments are seen by every later caller. A
  // copy would leave the table unchanged.
  T.Demo_Start = Demo_base::Demo_Start;
  T.Demo_Show_General_Info = Demo_base::Demo_Show_General_Info;
  T.Demo_Step = Demo_base::Demo_Step;
  T.Read_Demo_Data_File = Demo_base::Read_Demo_Data_File;
  T.Restore_Demo_Clip_Rect = Demo_base::Restore_Demo_Clip_Rect;
  T.Define_Demo_Legende = Demo_base::Define_Demo_Legende;
  T.Move_Cursor_To = Console::Move_Cursor_To;
}
