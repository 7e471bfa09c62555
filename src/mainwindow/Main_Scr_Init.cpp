// The main window's part of the start-up, the main loop and the shutdown:
// the thin idle handlers over the engine's routines and the window steps
// that Ryn_Init and Run_Applic ask for.
#include <algorithm>
#include <string>
#include <variant>

#include "datafiles/File_Browse.h"
#include "engine/Bit_Words.h"
#include "engine/Main_Window_Services.h"
#include "engine/Filters.h"
#include "engine/Mode_Traits.h"
#include "engine/Quor_Data.h"
#include "engine/Run_Applic_Main.h"
#include "engine/Ryn_Init.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Main_Scr.h"
#include "platform/gui/Application.h"
#include "platform/gui/Std_Controls.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Panel_V1.h"
#include "widgets/Nv_Value_Button_V2.h"
#include "widgets/Ryn_Plot.h"

namespace {

gui::Application& App() { return gui::Application::Instance(); }

// Controls of the window's description; a name it lacks is skipped (the
// description decides what exists).
void Show_Control(gui::Form& Form, const std::string& Name, bool Visible) {
  if (gui::Control* c = Form.Find(Name)) c->Set_Visible(Visible);
}

void Set_Toggle(gui::Form& Form, const std::string& Name, bool On) {
  if (auto* b = Form.Find_As<TNv_Button_V1>(Name)) b->SetStatus(On ? Btn_On : Btn_Off);
}

void Enable_Control(gui::Form& Form, const std::string& Name) {
  if (gui::Control* c = Form.Find(Name)) c->Set_Enabled(true);
}

// Limits of a value button; a side given as Keep is left alone.
constexpr double Keep = -1;
void Set_Limits(gui::Form& Form, const std::string& Name, double Min, double Max) {
  auto* b = Form.Find_As<TNv_Value_Button_V1>(Name);
  if (b == nullptr) return;
  if (Min >= 0) b->SetBtn_Min(Min);
  if (Max >= 0) b->SetBtn_Max(Max);
}

// Places a menu button 10 pixels right of another.
void Place_Right_Of(gui::Form& Form, const std::string& Name, const std::string& Left_Of) {
  gui::Control* c = Form.Find(Name);
  gui::Control* l = Form.Find(Left_Of);
  if (c != nullptr && l != nullptr) c->Set_Left(l->Left() + l->Width() + 10);
}

// A combo box laid over the edit zone of its value button, which only frames
// it: the button's value field is never used. The box covers the field and
// the line the button draws along its left and top side (a drop-down list
// is not taller than its font needs here, so a box of the edit zone's
// height less 4 would leave them showing under it), and the field is hidden
// so that it takes no focus under the box.
void Lay_Combo_Over(gui::Form& Form, const std::string& Combo, const std::string& Button, bool Caption_Before) {
  auto* c = Form.Find_As<gui::Combo_Box>(Combo);
  auto* b = Form.Find_As<TNv_Value_Button_V1>(Button);
  if (c == nullptr || b == nullptr) return;
  int left = b->Marge();
  int width = b->Width_Edit_Zone() + 4;
  if (Caption_Before) {
    b->Canvas().Font = Form.Font();
    left = b->Canvas().Text_Width(b->Caption()) + 5 * b->Marge() - 3;
    width = b->Width_Edit_Zone() + 8;
  }
  const gui::Control* Field = b->Num();
  const int right = std::max(left + width, Field->Left() + Field->Width() + 1);
  const int bottom = std::max(b->Marge() + b->Height_Edit_Zone() - 4, Field->Top() + Field->Height() + 1);
  c->Set_Bounds(left, b->Marge(), right - left, bottom - b->Marge());
  b->Num()->Hide();
}

// A stored geometry is used when the window has a usable size and its top
// left part lies on the screen (a file of another screen, or a damaged one,
// must not put the window out of reach).
bool Usable_On_Screen(const TScr_Geometry& g) {
  const int sw = App().Screen_Width(), sh = App().Screen_Height();
  const bool size_ok = g.Width >= 200 && g.Height >= 150;
  const bool left_ok = g.Left + g.Width > 50 && (sw <= 0 || g.Left < sw - 50);
  const bool top_ok = g.Top >= 0 && (sh <= 0 || g.Top < sh - 50);
  return size_ok && left_ok && top_ok;
}

}  // namespace

// ---- Idle handlers ------------------------------------------------------------------------

void TMain_Scr::Install_Start_Up() {
  App().Set_Idle_Handler([this](bool& Done) { GoInitialize(Done); });
}

void TMain_Scr::GoInitialize(bool& /*Done*/) {
  App().Set_Idle_Handler({});
  Run_Applic::TRun_End end = Run_Applic::TRun_End::Close;
  try {
    // The file chooser of the get-file panel, once for the program's life.
    File_Browse::Create_GetFile_Browse();
    end = Run_Applic::GoInitialize();
  } catch (...) {
    App().Handle_Exception();
  }
  if (end == Run_Applic::TRun_End::Measure) {
    Install_GoMesure();
  } else {
    App().Terminate();
  }
}

void TMain_Scr::Install_GoMesure() {
  if (Main_Loop_Running) return;
  App().Set_Idle_Handler([this](bool& Done) { GoMesure(Done); });
}

void TMain_Scr::GoMesure(bool& /*Done*/) {
  App().Set_Idle_Handler({});
  Run_Applic::TRun_End end = Run_Applic::TRun_End::Close;
  try {
    Main_Loop_Running = true;
    end = Run_Applic::GoMesure();
    Main_Loop_Running = false;
  } catch (...) {
    Main_Loop_Running = false;
    // Nothing more can be measured: the failure is reported and the
    // program ends without storing a state it cannot vouch for.
    App().Handle_Exception();
  }
  if (end == Run_Applic::TRun_End::Close) App().Terminate();
}

// ---- Services of the start-up --------------------------------------------------------------

void TMain_Scr::Install_Start_Up_Window(TMain_Window_Services& S) {
  S.Show_Main_Window = [this](bool Visible) { Set_Visible(Visible); };
  S.Set_Help_File = [this](const std::string& Path) { FHelp_File = Path; };
  S.Get_Scr_Geometry = [this] {
    return TScr_Geometry{
        Top(), Left(), Width(), Height(), Client_Width(), Client_Height(), State() == gui::Window_State::Normal};
  };
  S.Set_Scr_Geometry = [this](const TScr_Geometry& g) {
    Set_State(gui::Window_State::Normal);
    if (Usable_On_Screen(g)) Set_Bounds(g.Left, g.Top, g.Width, g.Height);
    if (!g.Normal_State) Set_State(gui::Window_State::Maximized);
  };
  S.Get_Pnl_Flt_PRF = [this] { return Affi_Ryn::Kept_Place(Find("Pnl_Flt_PRF")); };
  S.Set_Pnl_Flt_PRF = [this](Parameter::TPanel_Position Position) {
    Affi_Ryn::Take_Kept_Place(Find("Pnl_Flt_PRF"), Position);
  };
  S.Instal_Options_Controls = [this] { Instal_Options_Controls(); };
  S.Setup_Model_Controls = [this](int32_t n) { Setup_Model_Controls(n); };
  S.Setup_Control_Limits = [this] { Setup_Control_Limits(); };
  S.Set_Window_Caption = [this](const std::string& Text) { Set_Caption(Text); };
  S.Finish_Start_Up = [this] { Finish_Start_Up(); };
  S.Tgc_Panel_Cancel = [this] {
    // Only a panel opened in this run has a snapshot to give back.
    if (!Q.Tgc_Panel_Open) return;
    if (const gui::Event_Handler* h = Find_Handler("Btn_Pnl_Tgc_CancelChange_State"))
      if (const auto* f = std::get_if<gui::TNotify_Event>(h)) (*f)(this);
  };
}

// ---- Window steps of the start-up -------------------------------------------------------

void TMain_Scr::Setup_Model_Controls(int32_t Nb_Channels) {
  const bool RynE = Nb_Channels < ::Nb_Channels;
  for (int32_t k = 5; k <= ::Nb_Channels; ++k) {
    Show_Control(*this, "Btn_Select_CH" + std::to_string(k), !RynE);
    Show_Control(*this, "Btn_Mpx_Channel_Use" + std::to_string(k), !RynE);
  }
  Main_Window_Services().Set_Caption("Btn_EmiRec", RynE ? "No emission" : "No emission on Probe In/Out");
  gui::Control* Above = Find(RynE ? "Btn_Resolution_mm_2" : "Btn_Spatial_Filter");
  if (gui::Control* Overlapped = Find("Lbl_Overlapped"); Overlapped != nullptr && Above != nullptr)
    Overlapped->Set_Top(Above->Top() + Above->Height() + 5);

  const char* const Channel_Combos[] = {"Combo_Mpx_First_Channel", "Combo_Channel_Manual_Para",
                                        "Combo_Channel_Auto_Para", "Combo_Mpx_Ch_Copy_Para", "Combo_CurveColor"};
  for (const char* Name : Channel_Combos) {
    auto* c = Find_As<gui::Combo_Box>(Name);
    if (c == nullptr) continue;
    c->Clear();
    if (std::string(Name) != "Combo_CurveColor") c->Set_Drop_Down_Count(Nb_Channels);
    for (int32_t k = 1; k <= Nb_Channels; ++k) c->Add_Item(std::to_string(k));
  }
  if (auto* c = Find_As<gui::Combo_Box>("Combo_Mpx_Ch_Copy_Para")) c->Set_Item_Index(0);
}

void TMain_Scr::Setup_Control_Limits() {
  for (const char* Name : {"Btn_Nprf", "Btn_Nprf_2", "Btn_MD_Nprf"}) Set_Limits(*this, Name, 8, 512);
  for (const char* Name : {"Btn_Nb_Gates", "Btn_Nb_Gates_2", "Btn_Nb_Gates_3"}) Set_Limits(*this, Name, 4, Keep);
  for (const char* Name : {"Btn_MD_Nb_Gates", "Btn_MD_Nb_Gates_2"}) Set_Limits(*this, Name, 4, 1000);
  for (const char* Name : {"Btn_Prf", "Btn_Prf_2"}) Set_Limits(*this, Name, 64, Keep);
  for (const char* Name : {"Btn_MD_Prf", "Btn_MD_Prf_2"}) Set_Limits(*this, Name, 64, 100000);
  for (const char* Name : {"Btn_Mpx_Nb_Sequences", "Btn_Trigger_Nb_Sequences"}) Set_Limits(*this, Name, Keep, 65536);
  Set_Limits(*this, "Btn_Acqui_IQ_Nprf", Keep, 15000);
  Set_Limits(*this, "Btn_Alia_Refer_Filter_Length", Keep, 32);
  for (const char* Name : {"Btn_Tgc_Define", "Pnl_Demo_Info", "Pnl_Demo_Small"}) Show_Control(*this, Name, false);
  Set_Toggle(*this, "Btn_Cinema_Step_Unit_Time", true);
  Set_Toggle(*this, "Btn_Cinema_Step_Unit_Profile", false);
  Set_Toggle(*this, "Btn_Default_Para_all", true);
  Set_Toggle(*this, "Btn_Default_Para_ch", false);
}

void TMain_Scr::Instal_Options_Controls() {
  for (const char* Name : {"Lbl_Disable_EmiRec", "Btn_EmiRec", "Btn_Record_Pref_PreRecord", "Btn_Memory_Size",
                           "Btn_Skip_Profiles", "Btn_Skip_Apply", "Btn_Same_Default_Dir", "Btn_CompPro",
                           "Btn_Aliasing_Auto_Correct", "Btn_Default_Para_all", "Btn_Default_Para_ch",
                           // The bar below lays the ZUZ mode menu out: it is reachable like the others.
                           "Btn_Menu_ZUZ_MD"})
    Show_Control(*this, Name, true);
  for (const char* Name : {"Btn_Memory_Size", "Btn_Trigger_Nb_Profiles"})
    Set_Limits(*this, Name, Keep, Q.Nb_Profiles_Max);
  for (const char* Name : {"Btn_Nb_Gates", "Btn_Nb_Gates_2", "Btn_Nb_Gates_3"})
    Set_Limits(*this, Name, Keep, Q.Nb_Gates_max);
  for (const char* Name : {"Btn_Resolution_Auto", "Btn_Nb_Gates_Auto", "Btn_Nprf"}) Enable_Control(*this, Name);
  Place_Right_Of(*this, "Btn_Menu_Tools", "Btn_Menu_Filters");
  Place_Right_Of(*this, "Btn_Menu_Mpx", "Btn_Menu_Tools");
  Place_Right_Of(*this, "Btn_Menu_ZUZ_MD", "Btn_Menu_Mpx");
  Place_Right_Of(*this, "Btn_Menu_Display", "Btn_Menu_ZUZ_MD");
  Set_Min_Client_Size(Narrowest_Client_Width(), 0);
  FormResize(this);
}

void TMain_Scr::Finish_Start_Up() {
  Lay_Combo_Over(*this, "Combo_Emitting_Power_1", "Btn_Emitting_Power_1", true);
  Lay_Combo_Over(*this, "Combo_Burst_Length_1", "Btn_Bust_Length_1", true);
  Lay_Combo_Over(*this, "Combo_Sensitivity", "Btn_Sensitivity", true);
  Lay_Combo_Over(*this, "Combo_Spatial_Filter", "Btn_Spatial_Filter", true);
  Lay_Combo_Over(*this, "Combo_Sensitivity_2", "Btn_Sensitivity_2", false);
  Lay_Combo_Over(*this, "Combo_Emitting_Power_2", "Btn_Emitting_Power_2", false);

  Affi_Ryn::Attach_Cursor_Controls();
  for (int32_t k = 1; k <= Nb_Profil_Plots; ++k)
    if (Q.Profil_Plot[k] != nullptr) Q.Profil_Plot[k]->SetNb_Cursors(0);

  Show_Control(*this, "Pnl_Recorder", true);
  for (const char* Name :
       {"Pnl_GetFile", "Pnl_Auto_Parameters", "Pnl_Manual_Parameters", "Pnl_Demo_Info", "Pnl_Demo_Selection"})
    Show_Control(*this, Name, false);
  gui::Control* Status = Find("Pnl_Status");
  gui::Control* Exit = Find("Btn_Exit");
  if (Status != nullptr && Exit != nullptr) Exit->Set_Left(Status->Width() - Exit->Width() - 10);

  // The TGC displays start with the cursors shown on curve 1.
  if (Mode_Traits::Traits_Of(Q.Measured_Data).Tgc_Display) {
    Q.Show_Cursors = true;
    Q.Quor_Curves[1].Status =
        Bit_Words::Set_Bit(Bit_Words::Set_Bit(Q.Quor_Curves[1].Status, Curve_In_Use_Bit), Curve_Drawn_Bit);
    TNv_Button_V1* Add = Q.Btn_Add_Cursor[1];
    gui::Control* Lbl = Find("Lbl_Add_Cursor");
    if (Add != nullptr && Lbl != nullptr) {
      Add->Set_Left(Lbl->Left() + Lbl->Width() + 20);
      Add->Set_Tag(1);
      Add->SetColor_Ground(Q.Color_Channel[1]);
      Add->Show();
    }
    Filters::Init_Filters(1);
    Main_Window_Services().Draw_Curve(1);
    Affi_Ryn::Add_Cursor(1, Q.Cursor_On_Gate[1]);
  }
  // Last: the floating panels are at their stored places, which the resize
  // then moves with the edge each is near.
  Fit_Into_Screen();
  Set_Focus();
}
