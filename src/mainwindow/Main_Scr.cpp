/*
 * Builds the main window, keeps it laid out and turns its events into changes of the shared state
 * Q. The constructor registers the handlers by name and then loads the window's description, which
 * binds those names and runs FormCreate; FormCreate makes the plots and buttons created at run
 * time, stores them in Q and ends with a first FormResize. Handlers of the plot axes do no
 * computing in the event: they change a field of Q and post a restart, which never replaces a
 * quit. Other code reaches the window's controls by name, through the service table that
 * Install_Window_Services fills.
 */
#include "mainwindow/Main_Scr.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <variant>

#include "datafiles/Compare.h"
#include "datafiles/File_Browse.h"
#include "engine/Bit_Words.h"
#include "engine/Compute.h"
#include "engine/Main_Window_Services.h"
#include "engine/Info.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Affi_Ryn_Refresh.h"
#include "mainwindow/Handler_Words.h"
#include "mainwindow/Control_Lookup.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Application.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Clock.h"
#include "platform/os/Numeric.h"
#include "platform/os/Paths.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Panel_V1.h"
#include "widgets/Nv_Previsu_Plot.h"
#include "widgets/Nv_Sliding_Bar_V1.h"
#include "widgets/Nv_Value_Button_V2.h"
#include "widgets/Ryn_Plot.h"
#include "widgets/Widget_Classes.h"
#include "widgets/vector_plot.h"

// Set by the constructor before the description is loaded, and null again after a failed load or
// the destructor. The named-control services test it on each call.
TMain_Scr* Main_Scr = nullptr;

namespace {

// The house palette of panels and bars.
constexpr gui::TColor Color_House_Ground = 7358528;
constexpr gui::TColor Color_Caption = 0xFFFFFF;

// The drop panel of each menu button whose Left follows the button's
// (Pnl_File keeps its own Left, Pnl_Help is right-aligned with the bar).
struct TDrop_Panel {
  const char* Panel;
  const char* Button;
};
// Pnl_Compute and Pnl_MD_Compute share one button, so both drop at the same place.
constexpr TDrop_Panel Drop_Panels[] = {
    {"Pnl_Preferences", "Btn_Menu_Preferences"}, {"Pnl_Parameters", "Btn_Menu_Parameters"},
    {"Pnl_Compute", "Btn_Menu_Compute"},         {"Pnl_MD_Compute", "Btn_Menu_Compute"},
    {"Pnl_Filters", "Btn_Menu_Filters"},         {"Pnl_Cursors", "Btn_Menu_Cursors"},
    {"Pnl_Tools", "Btn_Menu_Tools"},             {"Pnl_Display", "Btn_Menu_Display"},
    {"Pnl_Mpx", "Btn_Menu_Mpx"},                 {"Pnl_ZUZ_MD", "Btn_Menu_ZUZ_MD"},
};

constexpr int Bar_Gap = 10;      // between the menu buttons, and at the bar's ends
constexpr int Help_Margin = 40;  // from Help to the bar's right end, where there is room

// The right end of the menu buttons laid out from the left: every one the
// bar may show, so that the bar's layout does not change with what it shows.
int Left_Buttons_End(const gui::Control& Menu, const gui::Control* Help_Button) {
  // Starts at 0, which is also the result for a bar with no child but Help.
  int End = 0;
  for (const gui::Control* b : Menu.Children())
    if (b != Help_Button) End = std::max(End, b->Left() + b->Width());
  return End;
}

// The number (1-based) of the profile plot that sent an event, 0 for another sender.
int32_t Plot_Number(const gui::Control* Sender) {
  // The null test matters for a null Sender, which would otherwise match an empty slot and be
  // taken for a plot.
  for (int32_t k = 1; k <= Nb_Profil_Plots; ++k)
    if (Q.Profil_Plot[k] != nullptr && Q.Profil_Plot[k] == Sender) return k;
  return 0;
}

// Asked anew at each event: it decides whether a handler changes the globals of one plot or the
// common one.
bool In_ZUZ_MD() { return Bit_Words::Mpx_ZUZ_MD(Q.Mpx_Mode); }

// The 2D/3D per-plot globals of plots 1-3, or nullptr for another plot.
int32_t* Per_Plot(int32_t k, int32_t& Tr1, int32_t& Tr2, int32_t& Tr3) {
  // The result is the address of the caller's own variable, so writing through it changes Q.
  // Number 0, an unknown sender, gives nullptr like plots above 3, and the callers then leave
  // without posting a restart.
  switch (k) {
    case 1: return &Tr1;
    case 2: return &Tr2;
    case 3: return &Tr3;
    default: return nullptr;
  }
}

// The reference curve of a plot, or nullptr when its number is out of range.
const TRyn_Plot::TXY_Curve* Reference_Curve(const TRyn_Plot* Plot) {
  if (Plot == nullptr) return nullptr;
  const int32_t r = Plot->Ref_Curve();
  // Curves are numbered from 1, so 0 and negative numbers are refused before XY_Curves is indexed.
  if (r < 1 || r > Ryn_Plot::Nb_Curves_Max) return nullptr;
  return &Plot->XY_Curves[r];
}

// The offset global that a velocity-scale event of plot k changes: the
// plot's own in 2D/3D, else Velocity_Offset.
int32_t* Velocity_Offset_Of(int32_t k) {
  // Only this branch can give nullptr. Outside 2D/3D the result is valid even for k = 0.
  if (In_ZUZ_MD()) return Per_Plot(k, Q.Tr1_Frequency_Offset, Q.Tr2_Frequency_Offset, Q.Tr3_Frequency_Offset);
  return &Q.Velocity_Offset;
}

// A control of the window's description; one missing from it (or of another
// class) is a fault of the description, reported by name.
template <class T = gui::Control>
T* Named(const gui::Control& Form, const std::string& Name) {
  // Throwing here is what lets callers use the result without a null test. Where a missing control
  // must be tolerated, Find is used instead.
  T* c = Form.Find_As<T>(Name);
  if (c == nullptr) throw std::logic_error("Main_Scr: no control " + Name);
  return c;
}

}  // namespace

void Post_Restart_Command() {
  // A quit already posted is kept, so a resize or scale event that arrives after it cannot bring
  // the program back to a restart. Any other pending code is overwritten.
  if (!Is_Quit_Command(Q.Execution_Code)) Q.Execution_Code = Cmd_Restart;
}

bool Velocity_Offset_From_Scale(const TRyn_Plot* Plot, int32_t& Offset) {
  const TRyn_Plot::TXY_Curve* c = Reference_Curve(Plot);
  // False leaves Offset untouched. A zero range would divide by zero, and a value that is not
  // finite has no meaningful rounding to an integer.
  if (c == nullptr || !std::isfinite(c->Range_Y) || !std::isfinite(c->Vmin_Y) || c->Range_Y == 0) return false;
  // The two ends of the scale are Vmin_Y and Vmin_Y + Range_Y, and their sum measures how far it
  // is off centre. With a range of 2, a Vmin_Y of -1 gives 0, a Vmin_Y of 0 gives -127 and a
  // Vmin_Y of -2 gives 127.
  Offset = os::Round<int32_t>(-127.0 * (2.0 * c->Vmin_Y + c->Range_Y) / c->Range_Y);
  return true;
}

TMain_Scr::TMain_Scr() : gui::Form(nullptr) {
  // Every registration has to come before Load_Description: the description refers to handlers by
  // these names, and FormCreate, run during the load, looks up more of them through
  // Bind_Registered.
  Register_Handler("FormCreate", &TMain_Scr::FormCreate);
  Register_Handler("FormResize", &TMain_Scr::FormResize);
  Register_Handler("FormClose", &TMain_Scr::FormClose);
  Register_Handler("FormKeyPress", &TMain_Scr::FormKeyPress);
  Register_Handler("FormKeyDown", &TMain_Scr::FormKeyDown);
  Register_Handler("Btn_ExitChange_State", &TMain_Scr::Btn_ExitChange_State);
  Register_Handler("Btn_Ryn1Change_State", &TMain_Scr::Btn_Ryn1Change_State);
  Register_Handler("Btn_Ryn2Change_State", &TMain_Scr::Btn_Ryn2Change_State);
  Register_Handler("Btn_Ryn3Change_State", &TMain_Scr::Btn_Ryn3Change_State);
  Register_Handler("Btn_Ryn4Change_State", &TMain_Scr::Btn_Ryn4Change_State);
  Register_Handler("Btn_Ryn5Change_State", &TMain_Scr::Btn_Ryn5Change_State);
  Register_Handler("Nv_Button_V11Change_State", &TMain_Scr::Nv_Button_V11Change_State);
  Register_Handler("Lbl_Time_bewteen_profileClick", &TMain_Scr::Lbl_Time_bewteen_profileClick);
  Register_Handler("Pnl_RecorderMouseLeave", &TMain_Scr::Pnl_RecorderMouseLeave);
  Register_Handler("Pnl_Flt_PRFMouseLeave", &TMain_Scr::Pnl_Flt_PRFMouseLeave);
  Register_Handler("Pnl_CompProResize", &TMain_Scr::Pnl_CompProResize);
  Register_Menu_Handlers();
  Register_Recorder_Handlers();
  Register_Cinema_Handlers();
  Register_GetFile_Handlers();
  Register_Store_Handlers();
  Register_Update_Extract_Handlers();
  Register_File_Pref_Handlers();
  Register_Parameters_Handlers();
  Register_Manual_Handlers();
  Register_Trigger_Handlers();
  Register_Tgc_Handlers();
  Register_Sync_Handlers();
  Register_Compute_Handlers();
  Register_Tools_Handlers();
  Register_Sound_Speed_Handlers();
  Register_Mpx_Handlers();
  Register_Settings_Handlers();
  Register_Display_Handlers();
  Register_Debug_Handlers();
  Register_Compare_Handlers();
  Register_Usf_Handlers();
  Register_Demo_Handlers();
  Register_ZUZ_MD_Handlers();
  // The description names these widget classes too, so they must be known before it is loaded.
  Widgets::Register_Classes();
  OnCloseQuery = [this](gui::Control* Sender, bool& Can_Close) { FormCloseQuery(Sender, Can_Close); };
  // Set before the load because code that runs during it, FormCreate included, may look for the
  // window here.
  Main_Scr = this;
  try {
    // The message panel first: its own load must not run FormCreate, which
    // the main description binds.
    Info::Add_Message_Panel(*this);
    Load_Description("Main_Scr");
  } catch (...) {
    // When a constructor throws, the destructor of that class does not run, so the pointer has to
    // be cleared here or it would dangle.
    Main_Scr = nullptr;
    throw;
  }
}

TMain_Scr::~TMain_Scr() {
  // The message panel dies with the window.
  Info::Set_Message_Form(nullptr);
  // Cleared only when it still points here, so that another window's registration would survive.
  if (Main_Scr == this) Main_Scr = nullptr;
  // The run-time objects die with the window: forget them.
  for (int32_t k = 1; k <= Nb_Profil_Plots; ++k) Q.Profil_Plot[k] = nullptr;
  // These arrays are used from index 1, as in FormCreate. Null is what tells later code that an
  // object is gone, as the tests in Plot_Number and Pnl_CompProResize do.
  for (int32_t k = 1; k <= Nb_Vectors_Plots; ++k) Q.Vectors_Plot[k] = nullptr;
  Q.Ryn_Previsu = nullptr;
  Q.CompPro_Plot = nullptr;
  Q.Lbl_Cursor_Stat_Counter = nullptr;
  for (int32_t k = 1; k <= Nb_Add_Cursor_Buttons; ++k) Q.Btn_Add_Cursor[k] = nullptr;
  for (int32_t k = 1; k <= Nb_Quor_Cursors; ++k) {
    Q.Btn_Remove_Cursor[k] = nullptr;
    Q.Btn_mbleft_Cursor[k] = nullptr;
    Q.Btn_mbright_Cursor[k] = nullptr;
  }
  for (int32_t k = 1; k <= Nb_CompPro_Curves; ++k) Q.Btn_CompPro_Legende[k] = nullptr;
}

void TMain_Scr::Bind_Registered(gui::Control& Control, const std::string& Event, const std::string& Handler) {
  // Gives a control made at run time the same kind of binding by name that the description gives
  // the others. An unknown name is reported and the control stays without that event, but creation
  // goes on.
  const gui::Event_Handler* h = Find_Handler(Handler);
  if (h == nullptr) {
    Report_Handler_Fault("Bind_Registered", Handler);
    return;
  }
  Control.Bind_Event(Event, *h);
}

// ---- Creation -------------------------------------------------------------------------

void TMain_Scr::FormCreate(gui::Control* /*Sender*/) {
  // Runs inside the constructor's Load_Description, once the described controls can be found by
  // name.
  Q.Quor_Dir = os::Program_Dir();
  Q.Ptr_Mem_Pro_Base = nullptr;
  Q.Main_Initialize = true;
  Q.Ryn_Model_Connected = 0;
  Panels::Reset();

  // The Left each status control has now is kept as its own place, before Lay_Out_Status_Line
  // moves any. Btn_Exit is left out because FormResize ties it to the right end.
  Status_Labels.clear();
  for (gui::Control* c : Named(*this, "Pnl_Status")->Children())
    if (c->Name() != "Btn_Exit") Status_Labels.emplace_back(c, c->Left());
  // Lay_Out_Status_Line walks this list from left to right and depends on the order. Controls with
  // equal Left keep the order they have in the panel.
  std::stable_sort(Status_Labels.begin(), Status_Labels.end(),
                   [](const auto& a, const auto& b) { return a.second < b.second; });

  auto* Auto = Named<TNv_Panel_V1>(*this, "Pnl_Auto_Parameters");
  auto* Manual = Named<TNv_Panel_V1>(*this, "Pnl_Manual_Parameters");
  Auto->Hide();
  Auto->SetCentered(true);
  Manual->SetCentered(true);
  for (const char* Name : {"Pnl_Preferences", "Pnl_Info", "Pnl_GetFile", "Pnl_Compute", "Pnl_Display", "Pnl_CompPro"})
    Named(*this, Name)->Hide();

  // The window is the parent and owns the plots, so Q holds plain pointers that nobody deletes
  // through it. They start hidden, and the name with its number lets Find reach them.
  for (int32_t k = 1; k <= Nb_Profil_Plots; ++k) {
    auto* Plot = new TRyn_Plot(this);
    Plot->Set_Name("Profil_Plot" + std::to_string(k));
    Plot->Hide();
    Plot->Set_Left(200);
    // The sender is ignored: whichever plot's cursor was moved, the same update runs.
    Plot->On_Cursor_Moved = [](gui::Control*) { Affi_Ryn::Cursor_Moved_By_Mouse(); };
    Q.Profil_Plot[k] = Plot;
  }
  for (int32_t k = 1; k <= Nb_Vectors_Plots; ++k) {
    auto* Plot = new TVector_Plot(this);
    Plot->Set_Name("Vectors_Plot" + std::to_string(k));
    Plot->Hide();
    Q.Vectors_Plot[k] = Plot;
  }

  auto* Previsu_Parent = Named(*this, "Pnl_GetFile_Profiles_Previsu");
  auto* Previsu = new TPrevisu_Plot(Previsu_Parent);
  Previsu->Set_Name("Ryn_Previsu");
  Previsu->SetColor_Ground(Q.Profil_Plot_Color_Ground);
  Previsu->SetColor_Cadre(0xFFFFFF);
  // Leaves a margin of 2 on each side: in a client area 300 wide the plot is 296 wide and ends at
  // 298.
  Previsu->Set_Bounds(2, 2, Previsu_Parent->Client_Width() - 4, Previsu_Parent->Client_Height() - 4);
  Previsu->Show();
  Q.Ryn_Previsu = Previsu;

  // A child of Pnl_CompPro, so it shows only when that panel does. It gets no bounds here;
  // Pnl_CompProResize sets them, through the FormResize below.
  auto* Comp = new TRyn_Plot(Named(*this, "Pnl_CompPro"));
  Comp->Set_Name("CompPro_Plot");
  Comp->Hide();
  // The font is copied, changed and handed back whole; changing the copy alone would not reach the
  // plot.
  gui::Font Value_Font = Comp->Font_Value();
  Value_Font.Height = -20;
  Comp->SetFont_Value(Value_Font);
  Comp->SetColor_Ground(Q.Profil_Plot_Color_Ground);
  Comp->SetShow_X_Value_Label(true);
  Comp->SetShow_Y_Value_Label(true);
  Comp->SetShow_X_Grid(true);
  Comp->SetShow_Y_Grid(true);
  Comp->SetRef_Curve(1);
  // This plot is not in Q.Profil_Plot, so the axis handlers of this class would know it only as
  // number 0. Its arrows and movable scales are therefore off.
  Comp->SetActive_X_Arrows(false);
  Comp->SetActive_Y_Arrows(false);
  Comp->SetMovable_X_Scale(false);
  Comp->SetMovable_Y_Scale(false);
  Q.CompPro_Plot = Comp;

  Create_Cursor_Buttons();
  Create_CompPro_Legend_Buttons();
  Affi_Ryn::Attach_Floating_Panels();

  // Only the width gets a minimum. It is worked out from the menu buttons, which the description
  // has already placed.
  Set_Min_Client_Size(Narrowest_Client_Width(), 0);
  // Called last because it lays out what was made above. It also records the first client size and
  // posts a restart.
  FormResize(this);
}

void TMain_Scr::Create_Cursor_Buttons() {
  auto* Pnl_Cursors = Named(*this, "Pnl_Cursors");
  // Makes one hidden button. Its Top comes from the label of its row, so the buttons follow the
  // description's rows; its Left is not set here.
  auto Make = [&](const std::string& Name, const char* Row_Label, bool Caption_Inside, const char* Handler) {
    auto* b = new TNv_Button_V1(Pnl_Cursors);
    b->Set_Name(Name);
    b->Hide();
    b->SetWidth_Button(15);
    b->SetHeight_Button(15);
    b->SetAllow_MC_Change(true);
    b->SetAllow_MO_Change(false);
    b->SetColor_Ground(Color_House_Ground);
    b->SetCaption_Color(Color_Caption);
    if (Caption_Inside) b->SetCaption_Pos(T_Inside);
    b->Set_Top(Named(*this, Row_Label)->Top());
    Bind_Registered(*b, "OnChange_State", Handler);
    return b;
  };
  for (int32_t k = 1; k <= Nb_Add_Cursor_Buttons; ++k)
    Q.Btn_Add_Cursor[k] = Make("Btn_Add_Cursor" + std::to_string(k), "Lbl_Add_Cursor", false,
                               "Btn_Add_Cursor_Change_State");
  // Each cursor gets one button in each of three rows: remove, left and right. The number in the
  // name is the index in Q.
  for (int32_t k = 1; k <= Nb_Quor_Cursors; ++k) {
    const std::string n = std::to_string(k);
    Q.Btn_Remove_Cursor[k] =
        Make("Btn_Remove_Cursor" + n, "Lbl_Remove_Cursor", false, "Btn_Remove_Cursor_Change_State");
    Q.Btn_mbleft_Cursor[k] =
        Make("Btn_mbleft_Cursor" + n, "Lbl_mbleft_Cursor", true, "Btn_mbleft_Cursor_Change_State");
    Q.Btn_mbright_Cursor[k] =
        Make("Btn_mbright_Cursor" + n, "Lbl_mbright_Cursor", true, "Btn_mbright_Cursor_Change_State");
  }
}

void TMain_Scr::Create_CompPro_Legend_Buttons() {
  auto* Legende = Named(*this, "Pnl_CompPro_Legende");
  // Counts from 0 for the grid arithmetic below, while names and the slots in Q count from 1.
  for (int32_t k = 0; k < Nb_CompPro_Curves; ++k) {
    auto* b = new TNv_Button_V1(Legende);
    b->Set_Name("Btn_CompPro_Legende" + std::to_string(k + 1));
    b->Hide();
    b->SetWidth_Button(15);
    b->SetHeight_Button(15);
    b->SetCaption_Pos(T_right);
    // Borders in the colour of the ground make the frame disappear.
    b->SetColor_BorderTL(Color_House_Ground);
    b->SetColor_BorderBR(Color_House_Ground);
    b->SetColor_Ground(Color_House_Ground);
    b->SetCaption_Color(Color_Caption);
    b->SetAllow_MC_Change(true);
    b->SetAllow_MO_Change(false);
    // Fills columns of two rows: k = 0 goes to (10, 5), k = 1 to (10, 25), k = 2 to (160, 5) and k
    // = 5 to (310, 25). The lower row ends at 40, within the legend panel's height of 50.
    b->Set_Left(10 + 150 * (k / 2));
    b->Set_Top(5 + 20 * (k % 2));
    Bind_Registered(*b, "OnChange_State", "CompPro_Edit_Curve");
    Q.Btn_CompPro_Legende[k + 1] = b;
  }
}

// ---- Frame ----------------------------------------------------------------------------

void TMain_Scr::Lay_Out_Status_Line() {
  constexpr int Gap = 5;  // about a blank
  // Each visible label stands at its own Left unless the one before reaches into it. With own
  // places 10 and 100, a first label 120 wide pushes the second to 135; when the first shrinks to
  // 60, the second returns to 100, since the start is always the own place and not the current
  // one. Hidden labels take no room.
  int Reached = 0;
  for (const auto& [c, Own_Left] : Status_Labels) {
    if (!c->Visible()) continue;
    const int Left = std::max(Own_Left, Reached);
    if (Left != c->Left()) c->Set_Left(Left);
    Reached = Left + c->Width() + Gap;
  }
}

void TMain_Scr::FormResize(gui::Control* /*Sender*/) {
  // The order matters: the menu bar gets its size before Help is placed on it, and the drop panels
  // come after the bar because they hang from its lower edge.
  const int Cw = Client_Width();
  const int Ch = Client_Height();

  auto* Status = Named(*this, "Pnl_Status");
  Status->Set_Bounds(0, Ch - Status->Height(), Cw, Status->Height());
  auto* Exit = Named(*this, "Btn_Exit");
  Exit->Set_Left(Status->Width() - Exit->Width() - 20);

  auto* Menu = Named(*this, "Pnl_Menu");
  Menu->Set_Bounds(0, 0, Cw, Menu->Height());
  // With a Help button 60 wide and the other buttons ending at 700, a bar of 1000 puts Help at
  // 900. A bar of 790 would put it at 690, over the others, so it goes to 710 instead.
  auto* Help_Button = Named(*this, "Btn_Menu_Help");
  // Help keeps its margin from the bar's end where there is room, and is
  // never drawn over the buttons laid out from the left.
  Help_Button->Set_Left(std::max(Menu->Left() + Menu->Width() - Help_Button->Width() - Help_Margin,
                                 Left_Buttons_End(*Menu, Help_Button) + Bar_Gap));

  const int Drop_Top = Menu->Top() + Menu->Height();
  Named(*this, "Pnl_File")->Set_Top(Drop_Top);
  for (const TDrop_Panel& d : Drop_Panels) {
    auto* p = Named(*this, d.Panel);
    // Placed exactly under its button first, then corrected, because a wide panel under a button
    // far to the right could pass the window's edge. Its size is kept.
    p->Set_Bounds(Named(*this, d.Button)->Left(), Drop_Top, p->Width(), p->Height());
    Panels::Keep_Drop_Panel_In_Window(p);
  }
  auto* Help = Named(*this, "Pnl_Help");
  Help->Set_Bounds(Menu->Left() + Menu->Width() - Help->Width(), Drop_Top, Help->Width(), Help->Height());

  auto* Usf_Main = Named(*this, "Pnl_Usf_Main");
  Usf_Main->Set_Bounds(Cw - Usf_Main->Width() - 10, Ch / 2 - Usf_Main->Height() / 2, Usf_Main->Width(),
                       Usf_Main->Height());
  auto* Usf_Reduced = Named(*this, "Pnl_Usf_Reduced");
  // Centred on three quarters of the width: in a client area of 1000, a panel 200 wide starts at
  // 650.
  Usf_Reduced->Set_Bounds(Cw * 3 / 4 - Usf_Reduced->Width() / 2, Ch / 2 - Usf_Reduced->Height() / 2,
                          Usf_Reduced->Width(), Usf_Reduced->Height());

  for (const char* Name : {"Pnl_Auto_Parameters", "Pnl_Manual_Parameters", "Pnl_GetFile"})
    Named(*this, Name)->Repaint();

  // The sound-speed panels go by the window's outer size.
  auto* Ss1 = Named(*this, "Pnl_Sound_Speed_1");
  Ss1->Set_Bounds(Width() / 2 - Ss1->Width() / 2, (Height() - Ss1->Height()) / 2, Ss1->Width(), Ss1->Height());
  auto* Ss2 = Named(*this, "Pnl_Sound_Speed_2");
  Ss2->Set_Bounds(Width() * 3 / 4 - Ss2->Width() / 2, (Height() - Ss2->Height()) / 2, Ss2->Width(), Ss2->Height());

  // The comparison screen covers the client area; open, it is kept on the
  // screen as it was when it opened.
  auto* CompPro = Named<TNv_Panel_V1>(*this, "Pnl_CompPro");
  CompPro->Set_Bounds(0, 0, Cw, Ch);
  if (CompPro->Visible()) CompPro->Keep_In_View(true);
  // Works from the panel's current size, so it has to follow the Set_Bounds above.
  Pnl_CompProResize(CompPro);

  // The first layout has no earlier size to compare with, so nothing follows then. The call takes
  // the old size, so the new one is stored only after it.
  if (Laid_Out_Width > 0 && Laid_Out_Height > 0)
    Affi_Ryn::Follow_Window_Resize(Laid_Out_Width, Laid_Out_Height);
  Laid_Out_Width = Cw;
  Laid_Out_Height = Ch;
  Affi_Ryn::Check_For_Panel_Visibility(Named(*this, "Pnl_Recorder"));

  // What the outer size has beyond the client area: with 1016 by 839 outside and 1000 by 800
  // inside, the border is 8 on each side and the client area starts 31 from the top.
  Q.Main_Border = (Width() - Cw) / 2;
  Q.Client_Top = Height() - Ch - Q.Main_Border;

  Post_Restart_Command();
}

void TMain_Scr::Pnl_CompProResize(gui::Control* /*Sender*/) {
  auto* CompPro = Named(*this, "Pnl_CompPro");
  // The legend is at the top, the commands at the bottom, and the plot takes what is left with
  // gaps of 10. For a height of 700 and a command panel 60 high, the legend ends at 60, the plot
  // runs from 70 to 620 and the commands start at 630.
  const int W = CompPro->Width();
  const int H = CompPro->Height();
  auto* Legende = Named(*this, "Pnl_CompPro_Legende");
  Legende->Set_Bounds(10, 10, W - 20, 50);
  auto* Cmd = Named(*this, "Pnl_CompPro_Cmd");
  Cmd->Set_Bounds(10, H - Cmd->Height() - 10, Legende->Width(), Cmd->Height());
  // The plot exists only from FormCreate to the destructor; outside that time the other panels are
  // still placed.
  if (Q.CompPro_Plot != nullptr) {
    const int Top = Legende->Top() + Legende->Height() + 10;
    Q.CompPro_Plot->Set_Bounds(10, Top, Legende->Width(), Cmd->Top() - 10 - Top);
  }
  auto* CompPro_Exit = Named<TNv_Button_V1>(*this, "Btn_CompPro_Exit");
  CompPro_Exit->Set_Left(Cmd->Width() - CompPro_Exit->Width_Button() - 10);
  auto* Edit_Legende = Named(*this, "Pnl_CompPro_Edit_Legende");
  Edit_Legende->Set_Bounds((W - Edit_Legende->Width()) / 2, (H - Edit_Legende->Height()) / 2, Edit_Legende->Width(),
                           Edit_Legende->Height());
  // An open comparison is drawn again at the plot's new size.
  if (Bit_Words::Test_Bit(Q.CompPro_Mode, 0)) Compare::Show_Comp_Curves();
}

int TMain_Scr::Narrowest_Client_Width() const {
  // Uses Find and not Named, so a missing control means no minimum rather than an exception.
  const gui::Control* Menu = Find("Pnl_Menu");
  const gui::Control* Help_Button = Find("Btn_Menu_Help");
  if (Menu == nullptr || Help_Button == nullptr) return 0;
  // Help at its leftmost place plus a gap at the end: buttons ending at 700 and a Help 60 wide
  // give 780. The larger Help_Margin is not counted, since FormResize gives it up when room is
  // short.
  return Left_Buttons_End(*Menu, Help_Button) + Bar_Gap + Help_Button->Width() + Bar_Gap;
}

void TMain_Scr::Fit_Into_Screen() {
  const gui::Rect Area = gui::Application::Instance().Work_Area();
  // A window that is not in its normal state keeps its bounds, and an empty work area gives
  // nothing to fit into.
  if (Area.Width() <= 0 || Area.Height() <= 0 || State() != gui::Window_State::Normal) return;
  // Shrinks to the work area, but not below the minimum client width plus the frame. With a
  // minimum of 780 and a frame of 16, a window 1400 wide becomes 1280 in an area of 1280, but 796
  // in an area of 700.
  const int W = std::max(std::min(Width(), Area.Width()), Min_Client_Width() + Width() - Client_Width());
  const int H = std::max(std::min(Height(), Area.Height()), Min_Client_Height() + Height() - Client_Height());
  // First pulls the right edge in, then the left. The left limit is applied last and wins, so a
  // window wider than the area keeps its left edge on the screen.
  const int L = std::max(std::min(Left(), Area.Right - W), Area.Left);
  const int T = std::max(std::min(Top(), Area.Bottom - H), Area.Top);
  // Skipped when nothing changes, because a change of size leads to FormResize, which posts a
  // restart.
  if (L != Left() || T != Top() || W != Width() || H != Height()) Set_Bounds(L, T, W, H);
}

void TMain_Scr::FormClose(gui::Control* /*Sender*/) {
  Named(*this, "Pnl_CompPro")->Hide();
  // Closing only posts the command, replacing any code still pending; it destroys nothing here.
  Q.Execution_Code = Cmd_Quit;
}

void TMain_Scr::FormCloseQuery(gui::Control* Sender, bool& Can_Close) {
  // Before the main loop starts or after it ends nobody would act on a posted quit, so the close
  // is left to go ahead.
  if (!Main_Loop_Running) return;
  FormClose(Sender);
  // An open modal loop would keep control away from the main loop, which has to see the quit. The
  // close itself is refused below, so the window lives on until then.
  gui::Application::Instance().End_Modal_Loops();
  Can_Close = false;
}

void TMain_Scr::FormKeyPress(gui::Control* /*Sender*/, char32_t& Key) {
  // During a demo any other key sets this back to false, so only the latest key counts. The key
  // itself is not consumed here.
  if (Q.Current_Demo_Mode != 0) Q.SpaceBar_Pressed = Key == U' ';
  if (Q.Measured_Data == Meas_Us_Field && Q.Usf_Mode == 1 && Key == U' ') {
    // One point per press: a held key's repeats add none, and no focused
    // control gets the space.
    const bool repeat = gui::Application::Key_Auto_Repeat();
    Key = 0;
    if (repeat) return;
    // Runs the handler registered under this name, with the window as its sender. If the name is
    // missing, or registered with another signature, the key press does nothing more.
    if (const gui::Event_Handler* h = Find_Handler("Lbl_Usf_AddDblClick"))
      if (const auto* f = std::get_if<gui::TNotify_Event>(h)) (*f)(this);
  }
}

void TMain_Scr::FormKeyDown(gui::Control* /*Sender*/, std::uint16_t& Key, gui::Shift_State /*Shift*/) {
  constexpr std::uint16_t Vk_Escape = 27;
  if (Key != Vk_Escape) return;
  // While a new folder's name is not empty, Escape is left as it is, so that it does not also
  // close a panel.
  if (TBrowse_Method* b = File_Browse::Browse_Method(); b != nullptr && !b->New_Folder().New_Dir().empty()) return;
  // The key is consumed only when a panel made use of it; otherwise it passes on unchanged.
  if (Panels::Escape_Pressed(*this)) Key = 0;
}

// ---- Small handlers ------------------------------------------------------------------

using Handler_Words::Button_Off;

void TMain_Scr::Btn_ExitChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  Q.Execution_Code = Cmd_Quit;
}

void TMain_Scr::Btn_Ryn1Change_State(gui::Control* Sender) {
  Button_Off(Sender);
  // The five Btn_Ryn handlers differ only in the number they leave in Exit_Panel. Nv_Button_V11
  // leaves 1 too, so a reader of the field cannot tell it from the first.
  Q.Exit_Panel = 1;
}
void TMain_Scr::Btn_Ryn2Change_State(gui::Control* Sender) {
  Button_Off(Sender);
  Q.Exit_Panel = 2;
}
void TMain_Scr::Btn_Ryn3Change_State(gui::Control* Sender) {
  Button_Off(Sender);
  Q.Exit_Panel = 3;
}
void TMain_Scr::Btn_Ryn4Change_State(gui::Control* Sender) {
  Button_Off(Sender);
  Q.Exit_Panel = 4;
}
void TMain_Scr::Btn_Ryn5Change_State(gui::Control* Sender) {
  Button_Off(Sender);
  Q.Exit_Panel = 5;
}

void TMain_Scr::Nv_Button_V11Change_State(gui::Control* Sender) {
  Button_Off(Sender);
  Q.Exit_Panel = 1;
}

void TMain_Scr::Lbl_Time_bewteen_profileClick(gui::Control*) {
  Panels::Open_Panel(Named(*this, "Pnl_Acqui_Rate_Info"));
}

void TMain_Scr::Pnl_RecorderMouseLeave(gui::Control*) { Affi_Ryn::Update_Button_Value(); }
void TMain_Scr::Pnl_Flt_PRFMouseLeave(gui::Control*) { Affi_Ryn::Update_Button_Value(); }

// ---- Plot axis events ----------------------------------------------------------------

void TMain_Scr::FFT_Scale_Down(gui::Control* /*Sender*/) {
  // Steps of 10 held between -30 and 10: from 10, repeated events give 0, -10, -20 and -30, and
  // then no further change. The restart is posted even at the limit.
  Q.FFT_Scale_Pmax = std::max(Q.FFT_Scale_Pmax - 10, -30);
  Post_Restart_Command();
}

void TMain_Scr::FFT_Scale_Up(gui::Control* /*Sender*/) {
  Q.FFT_Scale_Pmax = std::min(Q.FFT_Scale_Pmax + 10, 10);
  Post_Restart_Command();
}

void TMain_Scr::First_Gate_Origin(gui::Control* /*Sender*/) {
  // In 2D/3D the event is ignored altogether, without a restart.
  if (In_ZUZ_MD()) return;
  Q.Indice_First_Gate = Q.Indice_First_Gate_Min;
  Post_Restart_Command();
}

void TMain_Scr::MD_Scale_Angle_Down(gui::Control* Sender) {
  // Halves the angle scale of the sending plot, with 196 as the floor: 3141 goes to 1570, 785, 392
  // and 196. A sender that is not plot 1 to 3 changes nothing.
  int32_t* s = Per_Plot(Plot_Number(Sender), Q.MD_Scale_Angle_Tr1, Q.MD_Scale_Angle_Tr2, Q.MD_Scale_Angle_Tr3);
  if (s == nullptr) return;
  *s = std::max(*s / 2, 196);
  Post_Restart_Command();
}

void TMain_Scr::MD_Scale_Angle_Up(gui::Control* Sender) {
  // Doubles up to a ceiling of 3141: 196 goes to 392, 784, 1568, 3136 and 3141. The product is
  // taken in 64 bits so that a large value cannot overflow before it is capped.
  int32_t* s = Per_Plot(Plot_Number(Sender), Q.MD_Scale_Angle_Tr1, Q.MD_Scale_Angle_Tr2, Q.MD_Scale_Angle_Tr3);
  if (s == nullptr) return;
  *s = static_cast<int32_t>(std::min<int64_t>(int64_t{*s} * 2, 3141));
  Post_Restart_Command();
}

// Stores nothing in Q; the restart alone is the response.
void TMain_Scr::MD_Vectors_Scale_Update(gui::Control* /*Sender*/) { Post_Restart_Command(); }

void TMain_Scr::Module_Scale_Down(gui::Control* Sender) {
  // In 2D/3D each plot has a scale of its own and an unknown sender is ignored; otherwise any
  // sender changes the common scale.
  int32_t* s = In_ZUZ_MD()
                   ? Per_Plot(Plot_Number(Sender), Q.MD_Module_Scale_Tr1, Q.MD_Module_Scale_Tr2, Q.MD_Module_Scale_Tr3)
                   : &Q.Module_Scale;
  if (s == nullptr) return;
  // The limit is tested before the step: from 2048 the values are 1024, 512 and 256, where it
  // stays.
  if (*s > 256) *s /= 2;
  Post_Restart_Command();
}

void TMain_Scr::Module_Scale_Up(gui::Control* Sender) {
  int32_t* s = In_ZUZ_MD()
                   ? Per_Plot(Plot_Number(Sender), Q.MD_Module_Scale_Tr1, Q.MD_Module_Scale_Tr2, Q.MD_Module_Scale_Tr3)
                   : &Q.Module_Scale;
  if (s == nullptr) return;
  // The counterpart of the step down: 256 goes to 512, 1024 and 2048, and stays there.
  if (*s < 2048) *s *= 2;
  Post_Restart_Command();
}

void TMain_Scr::Move_First_Gate(gui::Control* Sender) {
  // Any sender other than plot 1, an unknown one included, is read as plot 2.
  const TRyn_Plot* Plot = Q.Profil_Plot[Plot_Number(Sender) == 1 ? 1 : 2];
  if (Plot == nullptr) return;
  // The start of curve 1's X scale, a depth in mm, is converted to the index of a gate.
  Q.Indice_First_Gate = Compute::Depth_mm_To_Indice_First_Gate(Plot->XY_Curves[1].Vmin_X);
  Post_Restart_Command();
}

void TMain_Scr::Velocity_Offset_Changed(gui::Control* Sender) {
  const int32_t k = Plot_Number(Sender);
  // In 2D/3D a result that is not null also proves that k is 1 to 3, so k can index Profil_Plot
  // below.
  int32_t* Offset = Velocity_Offset_Of(k);
  if (Offset == nullptr) return;
  // Outside 2D/3D the offset is read from plot 1, whichever plot sent the event.
  int32_t v = 0;
  // Read into a local first, so a scale that gives no usable offset leaves the global as it was
  // and posts no restart.
  if (!Velocity_Offset_From_Scale(Q.Profil_Plot[In_ZUZ_MD() ? k : 1], v)) return;
  *Offset = v;
  Post_Restart_Command();
}

void TMain_Scr::Velocity_Offset_Clear(gui::Control* Sender) {
  // Zero, set below, is the offset that Velocity_Offset_From_Scale finds for a scale centred on
  // zero.
  int32_t* Offset = Velocity_Offset_Of(Plot_Number(Sender));
  if (Offset == nullptr) return;
  *Offset = 0;
  Post_Restart_Command();
}

// ---- Display and control services -----------------------------------------------------

namespace {

constexpr const char* Caption_Kind = "label, button or panel";

// The control that Routine (wanting a Kind) names, reported when the window
// has none of that name (Control_Lookup.h). Without a window there is nothing
// to report.
gui::Control* Control_Named(const std::string& Name, const char* Routine, const char* Kind = "control") {
  if (Main_Scr == nullptr) return nullptr;
  gui::Control* c = Main_Scr->Find(Name);
  // A wrong name is reported and the caller gets null. Named throws instead: it serves the
  // window's own layout, this one serves calls from outside.
  if (c == nullptr) Report_Control_Fault(Routine, Name, Kind, false);
  return c;
}

// The same for a control of one class: another class is reported too.
template <class T>
T* Control_As(const std::string& Name, const char* Routine, const char* Kind) {
  if (Main_Scr == nullptr) return nullptr;
  gui::Control* c = Main_Scr->Find(Name);
  // A null control gives a null cast, so a missing control and one of another class share the
  // branch below; the last argument tells the report which it was.
  auto* t = dynamic_cast<T*>(c);
  if (t == nullptr) Report_Control_Fault(Routine, Name, Kind, c != nullptr);
  return t;
}

void Install_Controls_By_Name(TMain_Window_Services& C) {
  // The services keep no pointer to a control: each looks its name up again at every call, so they
  // can be installed before the window exists and outlive it.
  C.Set_Caption = [](const std::string& Name, const std::string& Text) {
    gui::Control* c = Control_Named(Name, "Set_Caption", Caption_Kind);
    if (auto* l = dynamic_cast<gui::Label*>(c)) {
      l->Set_Caption(Text);
      // A new text can change the label's width, so its neighbours on the status line are placed
      // again. Main_Scr cannot be null here, since the label was found through it.
      if (l->Parent() != nullptr && l->Parent()->Name() == "Pnl_Status") Main_Scr->Lay_Out_Status_Line();
    } else if (auto* b = dynamic_cast<TNv_Button_V1*>(c)) b->SetCaption(Text);
    else if (auto* s = dynamic_cast<TNv_Sliding_Bar_V1*>(c)) s->SetCursor1_Txt(Text);  // the cursor's text
    else if (auto* p = dynamic_cast<TNv_Panel_V1*>(c)) p->SetCaption(Text);
    else if (auto* m = dynamic_cast<gui::Memo*>(c)) m->Set_Text(Text);  // the comment the files carry
    else if (c != nullptr) Report_Control_Fault("Set_Caption", Name, Caption_Kind, true);
  };
  C.Get_Caption = [](const std::string& Name) -> std::string {
    // Tries the same classes as Set_Caption, so a text set by name can be read back by name. A
    // failure gives an empty string, which looks the same as an empty caption.
    gui::Control* c = Control_Named(Name, "Get_Caption", Caption_Kind);
    if (auto* l = dynamic_cast<gui::Label*>(c)) return l->Caption();
    if (auto* b = dynamic_cast<TNv_Button_V1*>(c)) return b->Caption();
    if (auto* s = dynamic_cast<TNv_Sliding_Bar_V1*>(c)) return s->Cursor1_Txt();
    if (auto* p = dynamic_cast<TNv_Panel_V1*>(c)) return p->Caption();
    if (auto* m = dynamic_cast<gui::Memo*>(c)) return m->Text();
    if (c != nullptr) Report_Control_Fault("Get_Caption", Name, Caption_Kind, true);
    return {};
  };
  C.Set_Font_Color = [](const std::string& Name, int32_t Color) {
    gui::Control* c = Control_Named(Name, "Set_Font_Color");
    // This button keeps its caption colour apart from the font; any other control gets a copy of
    // its font with only the colour changed.
    if (auto* b = dynamic_cast<TNv_Button_V1*>(c)) {
      b->SetCaption_Color(Color);
    } else if (c != nullptr) {
      gui::Font f = c->Font();
      f.Color = Color;
      c->Set_Font(f);
    }
  };
  C.Get_Left = [](const std::string& Name) {
    gui::Control* c = Control_Named(Name, "Get_Left");
    // A missing control reads as 0, like the width and bottom below, so sums over positions still
    // work.
    return c != nullptr ? c->Left() : 0;
  };
  C.Set_Left = [](const std::string& Name, int32_t Left) {
    if (gui::Control* c = Control_Named(Name, "Set_Left")) c->Set_Left(Left);
  };
  C.Get_Width = [](const std::string& Name) {
    gui::Control* c = Control_Named(Name, "Get_Width");
    return c != nullptr ? c->Width() : 0;
  };
  C.Set_Width = [](const std::string& Name, int32_t Width) {
    // Set_Bounds takes all four values, so the other three are passed back unchanged.
    if (gui::Control* c = Control_Named(Name, "Set_Width")) c->Set_Bounds(c->Left(), c->Top(), Width, c->Height());
  };
  C.Set_Height = [](const std::string& Name, int32_t Height) {
    if (gui::Control* c = Control_Named(Name, "Set_Height")) c->Set_Bounds(c->Left(), c->Top(), c->Width(), Height);
  };
  C.Get_Bottom = [](const std::string& Name) {
    gui::Control* c = Control_Named(Name, "Get_Bottom");
    // Measured in the parent's coordinates: a Top of 30 and a height of 20 give 50.
    return c != nullptr ? c->Top() + c->Height() : 0;
  };
  C.Is_Visible = [](const std::string& Name) {
    gui::Control* c = Control_Named(Name, "Is_Visible");
    return c != nullptr && c->Visible();
  };
  C.Set_Visible = [](const std::string& Name, bool Visible) {
    if (gui::Control* c = Control_Named(Name, "Set_Visible")) c->Set_Visible(Visible);
  };
  C.Bring_To_Front = [](const std::string& Name) {
    if (gui::Control* c = Control_Named(Name, "Bring_To_Front")) c->Bring_To_Front();
  };
  C.Check_For_Panel_Visibility = [](const std::string& Name) {
    if (gui::Control* c = Control_Named(Name, "Check_For_Panel_Visibility")) Affi_Ryn::Check_For_Panel_Visibility(c);
  };
  C.Is_On = [](const std::string& Name) {
    auto* b = Control_As<TNv_Button_V1>(Name, "Is_On", "toggle button");
    // A missing button, or a control of another class, counts as off.
    return b != nullptr && b->Status() == Btn_On;
  };
  C.Set_On = [](const std::string& Name, bool On) {
    if (auto* b = Control_As<TNv_Button_V1>(Name, "Set_On", "toggle button")) b->SetStatus(On ? Btn_On : Btn_Off);
  };
  C.Set_Value = [](const std::string& Name, double Value) {
    constexpr const char* Kind = "value button or sliding bar";
    // Accepts two classes, so the lookup is by name alone and a control of neither class is
    // reported in the last branch.
    gui::Control* c = Control_Named(Name, "Set_Value", Kind);
    if (auto* v = dynamic_cast<TNv_Value_Button_V1*>(c)) {
      v->SetBtn_Value(Value);
    } else if (auto* s = dynamic_cast<TNv_Sliding_Bar_V1*>(c)) {
      // A sliding bar's value is its first cursor's position; while the user
      // drags that cursor, it stays in the user's hand.
      if (s->Dragged_Cursor() != 1) s->SetCursor1_Position(os::Round<int32_t>(Value));
    } else if (c != nullptr) {
      Report_Control_Fault("Set_Value", Name, Kind, true);
    }
  };
  C.Set_Min = [](const std::string& Name, double Min) {
    if (auto* v = Control_As<TNv_Value_Button_V1>(Name, "Set_Min", "value button")) v->SetBtn_Min(Min);
  };
  C.Set_Max = [](const std::string& Name, double Max) {
    if (auto* v = Control_As<TNv_Value_Button_V1>(Name, "Set_Max", "value button")) v->SetBtn_Max(Max);
  };
  C.Set_Increment = [](const std::string& Name, double Increment) {
    // No lookup here: the name is passed on, and its character pointer is good only during this
    // call.
    Affi_Ryn::Refresh::Step(Name.c_str(), Increment);
  };
}

}  // namespace

void TMain_Scr::Install_Window_Services() {
  // A reference to the shared table, so the assignments below take effect at once for everyone who
  // uses it.
  TMain_Window_Services& S = Main_Window_Services();
  Install_Controls_By_Name(S);
  S.Process_Messages = [] { gui::Application::Instance().Process_Messages(); };
  S.Wait_Message = [](int32_t Timeout_ms) {
    // On the tests' virtual clock no time would pass meanwhile.
    if (os::Current_Clock().Blocking_Waits()) gui::Application::Instance().Wait_Message(Timeout_ms);
  };
  S.Init_Pnl_Recorder = [](const TRecorder_Captions& c) {
    // The five captions are passed by position, so their order has to match the parameters of
    // Init_Pnl_Recorder.
    Affi_Ryn::Init_Pnl_Recorder(c.Pause, c.Record, c.Store, c.Clear, c.Remove);
  };
  Install_Start_Up_Window(S);
}
