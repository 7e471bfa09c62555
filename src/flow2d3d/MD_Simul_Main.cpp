/*
 * Runs the modal simulation window, whose buttons write their values into the shared state Q and
 * in many cases run the set-up again before anything is drawn. Handlers are registered by name in
 * the constructor, and the first initialisation waits for the idle handler that showing the window
 * installs. A run is started from inside a click handler and handles messages while it lasts, so
 * later clicks reach it only through Q.Simulation_Runing and Q.MD_Execution_Mode. For that reason
 * leaving is put off until the run has returned. The last methods are what the run loops call to
 * reach controls and plots, addressed by name or by plot number 1 to 3.
 */
#include "flow2d3d/MD_Simul_Main.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/Bit_Words.h"
#include "engine/Filters.h"
#include "engine/Info.h"
#include "engine/Parameter.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Release.h"
#include "flow2d3d/MD_Compute.h"
#include "flow2d3d/Probe_Panels.h"
#include "flow2d3d/Simul_MD_Affi.h"
#include "flow2d3d/Simul_MD_Affi_Display.h"
#include "flow2d3d/simul_md.h"
#include "mainwindow/Control_Lookup.h"
#include "mainwindow/Handler_Words.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Application.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Numeric.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Panel_V1.h"
#include "widgets/Nv_Value_Button_V2.h"
#include "widgets/Ryn_Plot.h"
#include "widgets/Widget_Classes.h"

// Set by the constructor and cleared by the destructor, but only if it still points at the window
// being destroyed.
TMain_MD_Simul_Scr* Main_MD_Simul_Scr = nullptr;

namespace {

using MD_Compute::TProbe_Field;
using MD_Compute::TProbe_Window;
using Handler_Words::Button_Off;

constexpr TProbe_Window Simul = TProbe_Window::Simul;
// Turns an angle entered as a fraction of pi into thousandths of a radian.
constexpr double Thousand_Pi = 3141.5926535897932;
constexpr int32_t Scale_Angle_Min = 316;
constexpr int32_t Scale_Angle_Max = 3141;
constexpr int32_t Nprf_Min = 8;
constexpr int32_t Nprf_Max = 512;
constexpr int32_t Shot_Period_Min_us = 64;
constexpr int32_t Plot_Value_Font_Height = -20;
// Bits of Mpx_Mode the simulation window changes.
constexpr int Mpx_1D_Simul_Bit = 22;

// The run bar: the display buttons on their two rows, each as wide as its
// caption beside its mark needs, the I/Q gate after its button, the filter
// switch after the first row. A first-row button that would reach Right (in
// the strip) goes to the start of the second row.
void Lay_Out_Run_Bar(gui::Form& W, gui::Control& Selection, gui::Control& Filter, int Right) {
  constexpr int Gap = 10;
  static constexpr const char* First_Row[] = {"Btn_Simul_MD_Show_Freq", "Btn_Simul_MD_Show_Velocity",
                                              "Btn_Simul_MD_Show_Module", "Btn_Simul_MD_Show_Echo"};
  static constexpr const char* Second_Row[] = {"Btn_Simul_MD_Show_IQ", "Btn_Simul_MD_Show_Nb_Part"};
  // Returns null when the window lacks the button, so each use of the result has to be tested.
  // Fitting changes the button's width, which is why it comes before any position is worked out.
  const auto Fitted = [&W](const char* Name) {
    auto* b = W.Find_As<TNv_Button_V1>(Name);
    if (b != nullptr) b->Fit_Face_To_Caption();
    return b;
  };
  TNv_Button_V1* Switch = Fitted("Btn_Simul_Filter");
  // The strip gets the switch's left margin again on its right: a switch at 8 and 90 wide gives a
  // strip of 106.
  if (Switch != nullptr) Filter.Set_Width(Switch->Left() + Switch->Width() + Switch->Left());
  // These two buttons only supply the tops of the two rows. If either is absent the layout stops
  // here, with the filter strip's width already set.
  TNv_Button_V1* Top_Left = W.Find_As<TNv_Button_V1>(First_Row[0]);
  TNv_Button_V1* Bottom_Right = W.Find_As<TNv_Button_V1>(Second_Row[1]);
  if (Top_Left == nullptr || Bottom_Right == nullptr) return;
  // Right is counted in the strip, while the buttons are placed inside Selection, so its offset is
  // taken off first.
  const int Room = Right - Selection.Left();
  std::vector<TNv_Button_V1*> Wrapped;
  int x = Gap;
  for (const char* Name : First_Row) {
    TNv_Button_V1* b = Fitted(Name);
    if (b == nullptr) continue;
    // Once one button has wrapped, all later ones follow it, which keeps their order. With Room
    // 500 and a filter strip of 106, a first-row button has to end at 384 or before.
    if (Wrapped.empty() && x + b->Width() <= Room - Filter.Width() - Gap) {
      b->Set_Bounds(x, Top_Left->Top(), b->Width(), b->Height());
      x += b->Width() + Gap;
    } else {
      Wrapped.push_back(b);
    }
  }
  const int First_End = x;
  // An absent button goes in as null here and is skipped in the loop below.
  for (const char* Name : Second_Row) Wrapped.push_back(Fitted(Name));
  x = Gap;
  for (TNv_Button_V1* b : Wrapped) {
    if (b == nullptr) continue;
    b->Set_Bounds(x, Bottom_Right->Top(), b->Width(), b->Height());
    x += b->Width() + Gap;
    // The I/Q gate is tied to its button by name, because wrapped first-row buttons may stand
    // before it. Only its left edge is moved.
    if (b->Name() == Second_Row[0]) {
      if (gui::Control* Gate = W.Find("Btn_Simul_IQ_Gate")) {
        Gate->Set_Left(x);
        x += Gate->Width() + Gap;
      }
    }
  }
  // Both ends already include a trailing gap, so the longer row decides the width and still keeps
  // its right margin.
  Selection.Set_Width(std::max(First_End, x));
  Filter.Set_Left(Selection.Left() + First_End);
}

// A static inside the function is built on first use, so a source can be set at any moment, even
// before a window exists. The message pump below is held the same way.
std::function<uint64_t()>& Seed_Source() {
  static std::function<uint64_t()> f;
  return f;
}

std::function<void()>& Message_Pump() {
  static std::function<void()> f;
  return f;
}

// Gives each showing of the window its own random sequence. Repeatable runs need a source set
// through Set_Seed_Source.
uint64_t Clock_Seed() {
  return static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

// A null sender, or one that is not a value button, reads as 0, because the cast then gives null.
double Value(gui::Control* Sender) {
  const auto* b = dynamic_cast<const TNv_Value_Button_V1*>(Sender);
  return b != nullptr ? b->Value() : 0;
}
int32_t Int_Value(gui::Control* Sender) {
  const auto* b = dynamic_cast<const TNv_Value_Button_V1*>(Sender);
  return b != nullptr ? b->IntValue() : 0;
}

// Drops the set-up's result code. Emission_Period calls the set-up directly because it needs that
// code to undo a refused period.
void Setup() { MD_Compute::Init_ZUZ_MD_Mode(); }

// An entry of 0.5 gives 1571. An entry of 1 would round to 3142 and is held at 3141, and 0.1 would
// give 314 and is raised to 316.
int32_t Scale_Angle_Of(gui::Control* Sender) {
  return std::clamp(os::Round<int32_t>(Value(Sender) * Thousand_Pi), Scale_Angle_Min, Scale_Angle_Max);
}

// The masking is done on the unsigned form so that the top bit is handled like the others;
// clearing 0x3F in 0x7F leaves 0x40.
int32_t Clear_Bits(int32_t Word, uint32_t Mask) { return static_cast<int32_t>(static_cast<uint32_t>(Word) & ~Mask); }
int32_t Set_Bits(int32_t Word, uint32_t Mask) { return static_cast<int32_t>(static_cast<uint32_t>(Word) | Mask); }
// n has to stay within 0 to 31, since a larger shift is undefined.
constexpr uint32_t Bit(int n) { return 1u << n; }

// Measured_Data of a 2D display for a 3D one and the reverse (the 2D/3D
// codes 40-42 and 60-62); another code stays.
int32_t Measured_Data_For(int32_t Code, bool Three_D) {
  // The two code groups lie 20 apart, so 41 becomes 61 in 3D and goes back to 41 in 2D.
  if (Three_D && Code >= 40 && Code <= 42) return Code + 20;
  if (!Three_D && Code >= 60 && Code <= 62) return Code - 20;
  return Code;
}

}  // namespace

// ---- Creation ---------------------------------------------------------------------------

TMain_MD_Simul_Scr::TMain_MD_Simul_Scr() : gui::Form(nullptr) {
  // Handler names and widget classes are registered before the description is loaded, so that the
  // names in it can be resolved while the controls are created.
  Register_Handlers();
  Widgets::Register_Classes();
  Info::Add_Message_Panel(*this);
  Load_Description("MD_Simul_Scr");
  OnCloseQuery = [this](gui::Control* Sender, bool& Can_Close) { FormCloseQuery(Sender, Can_Close); };
  // From here on other modules hold this window's address. A new holder added here also has to be
  // cleared in the destructor.
  Main_MD_Simul_Scr = this;
  Info::Set_Simul_MD_Message_Form(this);
  MD_Compute::Set_Simul_Window(this);
  Simul_MD_Window::Install(this);
}

// The addresses given out by the constructor are withdrawn in reverse order, before the plots and
// the form go, so that nobody can reach a half-destroyed window.
TMain_MD_Simul_Scr::~TMain_MD_Simul_Scr() {
  Simul_MD_Window::Install(nullptr);
  MD_Compute::Set_Simul_Window(nullptr);
  Info::Set_Simul_MD_Message_Form(nullptr);
  Free_Plots();
  if (Main_MD_Simul_Scr == this) Main_MD_Simul_Scr = nullptr;
}

// Set it before the window is shown, as FormShow reads it once. An empty function brings back the
// clock seed.
void TMain_MD_Simul_Scr::Set_Seed_Source(std::function<uint64_t()> Source) { Seed_Source() = std::move(Source); }
// An empty function brings back the application's own message processing.
void TMain_MD_Simul_Scr::Set_Message_Pump(std::function<void()> Pump) { Message_Pump() = std::move(Pump); }

void TMain_MD_Simul_Scr::Show_Over(const gui::Form& Over) {
  // Shown first so that its frame sizes can be read, then hidden again before Show_Modal. With the
  // other window at left 100 and borders of 8 and 4, this one goes to 104, and both client areas
  // begin at 108.
  Set_Visible(true);
  // Its client area over the other's: this window's own frame is not known
  // before the window manager has framed it, and the other's outer place and
  // size taken for its client area would push its frame past the screen.
  Set_Bounds(Over.Left() + Over.Border_Width() - Border_Width(), Over.Top() + Over.Title_Height() - Title_Height(),
             Width(), Height());
  Set_Client_Size(Over.Client_Width(), Over.Client_Height());
  Set_Visible(false);
  // Clears a leave request left from an earlier showing, which would otherwise close the window
  // after its first run.
  Leave_After_Run_ = false;
  // Returns once Leave has set the modal result.
  Show_Modal();
  // However it was left, nothing of the window's own stays behind.
  gui::Application::Instance().Set_Idle_Handler({});
  // Leave has normally freed the plots already; a second call finds null pointers and does no
  // harm.
  Free_Plots();
}

// Plots count from 1 and slot 0 stays unused. A number out of range gives null, like a plot that
// does not exist, so callers need one test for both.
TRyn_Plot* TMain_MD_Simul_Scr::Plot(int32_t k) const { return k >= 1 && k <= 3 ? Plots_[static_cast<size_t>(k)] : nullptr; }

int32_t TMain_MD_Simul_Scr::Plot_Of(const gui::Control* Sender) const {
  // The null test matters: while the plots do not exist their slots are null, and a null sender
  // would match plot 1.
  for (int32_t k = 1; k <= 3; ++k)
    if (Sender != nullptr && Plots_[static_cast<size_t>(k)] == Sender) return k;
  return 0;
}

// Frees the old plots first, so showing the window again neither leaks them nor leaves curves tied
// to them.
void TMain_MD_Simul_Scr::Create_Plots() {
  Free_Plots();
  for (int32_t k = 1; k <= 3; ++k) {
    auto* p = new TRyn_Plot(this);
    p->Set_Name("Simul_MD_Plot" + std::to_string(k));
    p->Hide();
    gui::Font f = p->Font_Value();
    f.Height = Plot_Value_Font_Height;
    p->SetFont_Value(f);
    p->SetColor_Ground(Q.Profil_Plot_Color_Ground);
    p->SetShow_X_Value_Label(true);
    p->SetShow_Y_Value_Label(true);
    p->SetShow_X_Grid(true);
    p->SetShow_Y_Grid(true);
    // Curve 1 is the reference curve, the one that Plot_Frame and the Y scale setters read and
    // write.
    p->SetRef_Curve(1);
    p->SetActive_X_Arrows(false);
    p->SetActive_Y_Arrows(false);
    p->SetMovable_X_Scale(false);
    p->SetMovable_Y_Scale(false);
    Plots_[static_cast<size_t>(k)] = p;
  }
}

void TMain_MD_Simul_Scr::Free_Plots() {
  // The logical curves drawn on them point nowhere once they go.
  for (TQuor_Curves& c : Q.Quor_Curves) {
    // Plot_Of compares addresses with the slots, so the curves have to be detached before the
    // plots are deleted. Curves drawn on another window's plots are left as they are.
    if (c.Ryn_Plot != nullptr && Plot_Of(c.Ryn_Plot) != 0) {
      c.Ryn_Plot = nullptr;
      c.Status = 0;
    }
  }
  for (size_t k = 1; k <= 3; ++k) {
    delete Plots_[k];
    Plots_[k] = nullptr;
  }
}

// ---- Window events ----------------------------------------------------------------------

void TMain_MD_Simul_Scr::FormShow(gui::Control*) {
  // The plots have to exist before FormResize is called below, since it returns early without plot
  // 1 and would leave them unplaced.
  Create_Plots();
  for (const char* n : {"Pnl_Simul_MD_Parameters", "Pnl_Simul_MD_VField", "Pnl_Simul_ZUZ_2D_Probes",
                        "Pnl_Simul_ZUZ_3D_Probes"})
    Set_Control_Visible(n, false);
  Set_Control_Visible("Btn_Simul_MD_Show_IQ", true);
  Set_Control_Visible("Btn_Simul_MD_Show_Nb_Part", true);
  // Seeded once per showing, so successive runs in one showing continue the same sequence.
  simul_md::Seed(Seed_Source() ? Seed_Source()() : Clock_Seed());
  FormResize(this);
  // The first set-up and drawing wait until the window is idle.
  gui::Application::Instance().Set_Idle_Handler([this](bool& Done) { GoInitialize(Done); });
}

void TMain_MD_Simul_Scr::GoInitialize(bool& Done) {
  Done = true;
  // The handler removes itself before the work starts, so the initialisation runs once even if
  // something below processes messages.
  gui::Application::Instance().Set_Idle_Handler({});
  // Of the three curves of the de-aliasing triple only the second is shown.
  if (Release().Simul_Sets_Aliasing_Ctrl_2) Q.Aliasing_Ctrl_2 = Set_Bits(Clear_Bits(Q.Aliasing_Ctrl_2, 0x3F), 0x10);
  Q.Simulation_Runing = 0;
  // Has to be 0 before Setup, since the simulator's steps of the set-up run only when the mode is
  // 0 or more.
  Q.MD_Execution_Mode = 0;
  simul_md::Save_Current_Simul_MD_Para();
  Setup();
  Simul_MD_Affi::Simul_MD_Fixe_Display();
  Simul_MD_Affi::Show_MD_Measuring_Volumes();
}

// Each control is looked up and skipped when absent. Order counts: the info strip is placed first,
// and the buttons, the run bar and the plot heights are then measured from its new size.
void TMain_MD_Simul_Scr::FormResize(gui::Control*) {
  const int32_t cw = Client_Width(), ch = Client_Height();
  const auto Named = [this](const char* n) { return Find(n); };
  gui::Control* v_from = Named("Btn_Simul_V_From");
  if (gui::Control* r = Named("Btn_Simul_Rotate"); r != nullptr && v_from != nullptr) r->Set_Top(v_from->Top());
  if (gui::Control* p = Named("Pnl_Simul_MD_Parameters")) p->Set_Left((cw - p->Width()) / 2 - 10);
  if (gui::Control* p = Named("Pnl_Simul_MD_VField")) {
    p->Set_Left((cw - p->Width()) / 2 - 10);
    p->Set_Top((ch - p->Height()) / 2);
  }
  gui::Control* strip = Named("Pnl_Simul_MD_Info");
  if (strip == nullptr) return;
  // A client height of 900 puts the strip at 760. The plots below get 900 - 130 - 30 = 740, so
  // they end at 750 with a gap of 10 above the strip.
  strip->Set_Bounds(10, ch - 140, cw - 20, 130);
  const int32_t sw = strip->Width(), sh = strip->Height();
  gui::Control* help = Named("Btn_SimulMD_Help");
  gui::Control* exit = Named("Btn_SimulMD_Exit");
  gui::Control* clear = Named("Btn_Simul_MD_Clear");
  gui::Control* stop = Named("Btn_Simul_MD_Stop");
  if (help != nullptr && exit != nullptr) {
    // Help is aligned by the width of Exit, because Stop and Exit take over its left edge and the
    // three form one column.
    help->Set_Left(sw - exit->Width() - 10);
    help->Set_Top(10);
    if (clear != nullptr) {
      clear->Set_Left(help->Left() - clear->Width() - 20);
      clear->Set_Top(help->Top() + help->Height() + 10);
      if (stop != nullptr) {
        stop->Set_Left(help->Left());
        stop->Set_Top(clear->Top());
      }
    }
    exit->Set_Left(help->Left());
    exit->Set_Top(sh - exit->Height() - 10);
  }
  gui::Control* lbl = Named("Lbl_Simul_Prf_No");
  if (lbl != nullptr) {
    lbl->Set_Left(sw - 120);
    lbl->Set_Top(sh - 30);
  }
  gui::Control* cmd = Named("Pnl_Simul_Md_Cmd");
  gui::Control* sel = Named("Pnl_Simul_MD_Run_Selection");
  gui::Control* flt = Named("Pnl_Simul_MD_filter");
  if (sel != nullptr && cmd != nullptr && flt != nullptr) {
    sel->Set_Left(10);
    sel->Set_Top(cmd->Top());
    // While a simulation runs the column on the right holds Help, Stop and
    // the emission count.
    int Room = sw;
    // The leftmost of the three sets the limit: with Help at 1100 and the count at 1080, the run
    // bar has to end by 1070.
    for (const gui::Control* c : {help, stop, lbl})
      if (c != nullptr) Room = std::min(Room, c->Left());
    Lay_Out_Run_Bar(*this, *sel, *flt, Room - 10);
  }
  // The plots of the idle window and of the first displays; the others keep
  // the places the display set-up gave them.
  const int32_t h = ch - sh - 30;
  TRyn_Plot* p1 = Plot(1);
  TRyn_Plot* p2 = Plot(2);
  if (p1 == nullptr) return;
  const int32_t mode = Q.MD_Execution_Mode;
  // Modes 0 and 1 use one plot over the full width. The lower limit of 1 keeps the sizes positive
  // in a very small window.
  if (mode == 0 || mode == 1) {
    p1->Set_Bounds(10, 10, std::max(cw - 20, 1), std::max(h, 1));
    p1->Resize();
  } else if (mode >= 2 && mode <= 5) {
    // Two plots side by side: a client width of 1200 gives 590 each, the first from 10 to 600 and
    // the second from 610 to 1200.
    p1->Set_Bounds(10, 10, std::max((cw - 20) / 2, 1), std::max(h, 1));
    p1->Resize();
    if (p2 != nullptr) {
      p2->Set_Bounds(cw / 2 + 10, 10, p1->Width(), p1->Height());
      p2->Resize();
    }
  }
}

void TMain_MD_Simul_Scr::FormCloseQuery(gui::Control*, bool& Can_Close) {
  // The window has no close button: a close request is an Exit.
  const bool running = Runs_ > 0;
  if (Ask_Exit()) {
    // Inside the modal loop it is the modal result set by Leave that ends the window, so the close
    // request itself is refused. During a run it is refused as well, since the run still uses the
    // window.
    Can_Close = !running && !In_Modal_Loop();
  } else {
    Can_Close = false;
    // During a run the picture belongs to the run loop and is left alone.
    if (!running) Idle_Picture();
  }
}

// ---- Run control ------------------------------------------------------------------------

void TMain_MD_Simul_Scr::Idle_Picture() {
  // The set-up comes first because both drawings use what it computes.
  Setup();
  Simul_MD_Affi::Simul_MD_Fixe_Display();
  Simul_MD_Affi::Show_MD_Measuring_Volumes();
}

void TMain_MD_Simul_Scr::Run(gui::Control* Sender, bool Particles) {
  Button_Off(Sender);
  // Counts runs in progress. The run handles messages, so other handlers execute before it
  // returns, and Leave and FormCloseQuery look at this count.
  ++Runs_;
  int32_t r;
  if (Particles) {
    // Kept so that Stop can put the mode word back after a particle run.
    Mpx_Mode_Saved_ = Q.Mpx_Mode;
    r = Simul_MD_Affi::Run_Flowing_Particles();
  } else {
    r = Simul_MD_Affi::Run_Simulation();
  }
  --Runs_;
  // Tested after the count has gone down: Leave puts itself off while the count is above 0, so
  // calling it earlier would only repeat the request.
  if (Leave_After_Run_) {
    Leave();
    return;
  }
  // A refused start leaves the window idle: its picture again.
  if (r != 0) Idle_Picture();
}

void TMain_MD_Simul_Scr::Stop(gui::Control* Sender) {
  Button_Off(Sender);
  // Has to come before the execution mode is zeroed below, since that mode tells a particle run
  // from the others, and before the idle set-up, which reads Mpx_Mode.
  if (Q.MD_Execution_Mode == 1) Q.Mpx_Mode = Mpx_Mode_Saved_;
  // 2 asks the run to end; the run loop returns to Run only after this handler has finished.
  Q.Simulation_Runing = 2;
  Set_Control_Visible("Pnl_Simul_Md_Cmd", true);
  Set_Control_Visible("Btn_Simul_MD_Stop", false);
  Set_Control_Visible("Btn_SimulMD_Exit", true);
  Set_Control_Visible("Pnl_Simul_MD_Run_Selection", true);
  Q.MD_Execution_Mode = 0;
  for (int32_t k = 1; k <= 3; ++k)
    if (TRyn_Plot* p = Plot(k)) p->Resize();
  // Drawn here because Run redraws the idle picture only when the run returned a non-zero result.
  Idle_Picture();
}

// True means that Leave was called, not that the window is gone: with a run in progress the
// leaving is still to come. Answers other than Yes, Escape included, keep the window open.
bool TMain_MD_Simul_Scr::Ask_Exit() {
  // The question is the panel's text; the window's name is its title.
  if (Info::Show_Simul_MD_Info("ZUZ simulation", "Exit the simuation software", "", "No", "Yes",
                               Info::TOn_Escape::Cancel) != 1)
    return false;
  Leave();
  return true;
}

void TMain_MD_Simul_Scr::Leave() {
  // The particle store and the plots are in use during a run, so they cannot be freed yet. The
  // request is noted, the run is told to stop, and Run calls this method again.
  if (Runs_ > 0) {
    // The run going on stops first; its handler leaves once it returned.
    Leave_After_Run_ = true;
    Q.Simulation_Runing = 2;
    Q.MD_Execution_Mode = 0;
    return;
  }
  Leave_After_Run_ = false;
  // By now no run is in progress, so the store has no user left.
  if (Q.Ptr_SimPart_Base != nullptr) simul_md::Release_Particle_Store();
  Free_Plots();
  // Ends Show_Modal in Show_Over, which then does the last clean-up.
  Set_Modal_Result(gui::mrOk);
}

// ---- Parameter panels -------------------------------------------------------------------

void TMain_MD_Simul_Scr::Parameter_Panel(gui::Control* Sender, const char* Panel, bool Fill, bool Probes) {
  // Edits in the panel go straight into Q, so the parameters are saved before it opens and
  // recalled when it is cancelled. Accepting needs no copy. Fill loads the controls with the
  // current values first, and Probes runs the set-up at once after an accepted change.
  Button_Off(Sender);
  simul_md::Save_Current_Simul_MD_Para();
  if (Fill) Simul_MD_Affi::Update_Display_Simul_MD_Parameters();
  const int32_t r = Panels::Open_Panel(Find(Panel));
  if (r == 2)
    simul_md::Recall_Current_Simul_MD_Para();
  else if (Probes)
    Setup();
  // The set-up and the idle picture once the panel has closed.
  gui::Application::Instance().Set_Idle_Handler([this](bool& Done) { GoInitialize(Done); });
}

void TMain_MD_Simul_Scr::Mode_1D() {
  // A single probe both emits and receives, so the receiver entry follows the emitter.
  Q.Tr_Data_Rec_Indice = Q.Tr_Data_Emi_Indice;
  // The 2D/3D bit itself is left as it was, so going back to 2D or 3D from here takes the short
  // branch of Mode_2D_3D.
  Q.Mpx_Mode = Set_Bits(Clear_Bits(Q.Mpx_Mode, Bit(Bit_Words::Mpx_3D_Bit)), Bit(Mpx_1D_Simul_Bit));
  // The codes for several receivers are replaced by their single-probe counterparts; 41 and 61,
  // for example, both become 1. Other codes stay.
  switch (Q.Measured_Data) {
    case 40:
    case 42:
    case 60:
    case 62: Q.Measured_Data = Meas_Velocity; break;
    case 41:
    case 61: Q.Measured_Data = 1; break;
    default: break;
  }
  Setup();
}

void TMain_MD_Simul_Scr::Mode_2D_3D(bool Three_D) {
  // With the 2D/3D bit already set, only the dimension bits and the measured data change.
  // Otherwise the window was opened in 1D and the parameters of another channel may have to be
  // loaded first.
  if (Bit_Words::Mpx_ZUZ_MD(Q.Mpx_Mode)) {
    Q.Mpx_Mode = Clear_Bits(Q.Mpx_Mode, Bit(Mpx_1D_Simul_Bit));
    Q.Mpx_Mode = Three_D ? Set_Bits(Q.Mpx_Mode, Bit(Bit_Words::Mpx_3D_Bit))
                         : Clear_Bits(Q.Mpx_Mode, Bit(Bit_Words::Mpx_3D_Bit));
    Q.Measured_Data = Measured_Data_For(Q.Measured_Data, Three_D);
  } else {
    // Opened in 1D: the 2D/3D set-up lives in channel 10.
    if (Q.Current_Channel != ZUZ_MD_Channel) {
      // The click ticked the button pressed: while the user is asked, and
      // after a Cancel, the mode buttons show the mode in force.
      Simul_MD_Affi::Update_Display_Simul_MD_Parameters();
      if (Info::Show_Simul_MD_Info("Warning", "The simulation will use the parameters from Channel 10", "", "Cancel",
                                   "Continue", Info::TOn_Escape::Cancel) != 1)
        return;
      // A later "ZUZ 1D" of the main window goes back to the channel left.
      Q.Current_Channel_Before_ZUZ_MD = Q.Current_Channel;
      // Reached only after the user agreed. A Cancel returns earlier, with channel and mode
      // unchanged.
      Q.Current_Channel = ZUZ_MD_Channel;
      Parameter::Read_Para_Fct_And_Tgc(ZUZ_MD_Channel);
    }
    Q.Assisted_Mode = false;
    // Tested after the channel's parameters were read, so that the speed really in force is
    // judged. 1450 and 1550 are accepted; 1449 becomes 1500.
    if (Q.Sound_Speed < 1450 || Q.Sound_Speed > 1550) {
      Info::Show_Simul_MD_Info("Warning", "The sound speed value is out of range as the US field",
                               " is only known for water. It will be set to 1500 m/s", "", "Continue");
      Q.Sound_Speed = 1500;
    }
    Q.Mpx_Mode = Set_Bits(Clear_Bits(Q.Mpx_Mode, Bit(Mpx_1D_Simul_Bit)), Bit(Bit_Words::Mpx_ZUZ_MD_Bit));
    Q.Mpx_Mode = Three_D ? Set_Bits(Q.Mpx_Mode, Bit(Bit_Words::Mpx_3D_Bit))
                         : Clear_Bits(Q.Mpx_Mode, Bit(Bit_Words::Mpx_3D_Bit));
  }
  Setup();
}

void TMain_MD_Simul_Scr::Emission_Period(gui::Control* Sender) {
  // The old period comes back in two cases: when a 2D/3D shot would be too short, and when the
  // set-up fails with -1.
  const int32_t saved = Q.Prf_Periode_us;
  Q.Prf_Periode_us = Int_Value(Sender);
  const bool one_d = simul_md::Simul_1D();
  // Number of shots that share one period: 1 in 1D, 2 in 2D and 3 in 3D. The limits below hold per
  // shot and are multiplied by it.
  const int32_t f = one_d ? 1 : (static_cast<uint32_t>(Q.Mpx_Mode) & 0xCu) == 0x4u ? 2 : 3;
  // The smallest periods are therefore 64, 128 and 192 us. The upper limit is applied afterwards
  // and wins if the two conflict; a maximum of 0 or less is ignored.
  Q.Prf_Periode_us = std::max(Q.Prf_Periode_us, Shot_Period_Min_us * f);
  if (Q.Prf_Periode_Max_us > 0) Q.Prf_Periode_us = std::min(Q.Prf_Periode_us, f * Q.Prf_Periode_Max_us);
  // With a shortest shot of 100 us in 3D, a period of 290 is refused and 300 is taken.
  if (!one_d && Q.Prf_Periode_us < f * Q.MD_Tir_Periode_Min_us) {
    Info::Show_Simul_MD_Info("WARNING", "This value does not allow to reach the", "maximum simulation depth", "",
                             "Continue");
    Q.Prf_Periode_us = saved;
  }
  // In 1D, -1 comes back when even the first gate lies beyond the reachable depth. The set-up then
  // runs again with the old period, so that the derived values match it.
  if (MD_Compute::Init_ZUZ_MD_Mode() == -1) {
    Q.Prf_Periode_us = saved;
    Setup();
  }
}

void TMain_MD_Simul_Scr::Automatic_Dealiasing(gui::Control* Sender) {
  if (Handler_Words::Button_On(Sender))
    Q.Aliasing_Ctrl_1 = Set_Bits(Clear_Bits(Q.Aliasing_Ctrl_1, 0xF), 2);
  else
    Q.Aliasing_Ctrl_1 = Clear_Bits(Q.Aliasing_Ctrl_1, 3);
  // The two periods alternate: an even number of emissions.
  if ((Q.Aliasing_Ctrl_1 & 0xE) == 2 && Q.Nprf % 2 != 0) {
    Info::Show_Simul_MD_Info("WARNING", "The number of emissions/profile will be increased by 1",
                             "as it is an odd number(only even numbers are allowed", "", "Continue");
    // An odd count within the limits is at most 511, so the increase cannot pass Nprf_Max.
    ++Q.Nprf;
  }
  // Only the display is refreshed; the set-up is not run here.
  Simul_MD_Affi::Update_Display_Simul_MD_Parameters();
}

// ---- Offsets of the frequency displays --------------------------------------------------

void TMain_MD_Simul_Scr::Velocity_Offset_Changed(gui::Control* Sender) {
  const int32_t k = Plot_Of(Sender);
  int32_t offset = 0;
  // A sender that is not one of the plots, or a scale that yields no offset, leaves the offsets
  // and the filters as they are.
  if (k == 0 || !Velocity_Offset_From_Scale(Plot(k), offset)) return;
  (k == 1 ? Q.Tr1_Frequency_Offset : k == 2 ? Q.Tr2_Frequency_Offset : Q.Tr3_Frequency_Offset) = offset;
  // The averages of all three probes restart, so that curves from before and after the new offset
  // are not mixed.
  for (int32_t s = 1; s <= 3; ++s) Filters::MA_Filter_Initialize(s, 100, Q.Moveaver_Used_Profiles);
}

void TMain_MD_Simul_Scr::Velocity_Offset_Clear(gui::Control* Sender) {
  const int32_t k = Plot_Of(Sender);
  if (k == 0) return;
  (k == 1 ? Q.Tr1_Frequency_Offset : k == 2 ? Q.Tr2_Frequency_Offset : Q.Tr3_Frequency_Offset) = 0;
  for (int32_t s = 1; s <= 3; ++s) Filters::MA_Filter_Initialize(s, 100, Q.Moveaver_Used_Profiles);
}

void TMain_MD_Simul_Scr::FormKeyDown(gui::Control* /*Sender*/, std::uint16_t& Key, gui::Shift_State /*Shift*/) {
  constexpr std::uint16_t Vk_Escape = 27;
  // Zeroing the key marks it as used when Escape acted on a panel; otherwise it goes on to the
  // window's normal handling.
  if (Key == Vk_Escape && Panels::Escape_Pressed(*this)) Key = 0;
}

// ---- Handlers ---------------------------------------------------------------------------

void TMain_MD_Simul_Scr::Register_Handlers() {
  Register_Handler("FormShow", &TMain_MD_Simul_Scr::FormShow);
  Register_Handler("FormResize", &TMain_MD_Simul_Scr::FormResize);
  Register_Handler("FormKeyDown", &TMain_MD_Simul_Scr::FormKeyDown);
  // The name has to match the one in the window's description letter for letter, since the text is
  // the only link between the two.
  const auto H = [this](const char* Name, std::function<void(gui::Control*)> F) {
    Register_Handler(Name, gui::Event_Handler(gui::TNotify_Event(std::move(F))));
  };
  // A value, then the set-up again.
  const auto With_Setup = [H](const char* Name, std::function<void(gui::Control*)> F) {
    // The value is stored before the set-up runs, because the set-up reads it from Q. F and H are
    // captured by copy, as the handler outlives this method.
    H(Name, [F](gui::Control* s) {
      F(s);
      Setup();
    });
  };

  // The command strip.
  H("Btn_Simul_MD_parametersChange_State",
    [this](gui::Control* s) { Parameter_Panel(s, "Pnl_Simul_MD_Parameters", true, false); });
  // The picture that fits the mode is chosen before the panel opens.
  H("Btn_Simul_MD_VFieldChange_State", [this](gui::Control* s) {
    const bool one_d = simul_md::Simul_1D();
    Set_Control_Visible("Field_Image_1D", one_d);
    Set_Control_Visible("Field_Image_2D", !one_d);
    Parameter_Panel(s, "Pnl_Simul_MD_VField", true, false);
  });
  H("Btn_Simul_Md_ProbesChange_State", [this](gui::Control* s) {
    // Bits 2 and 3 hold the dimension: 0x4 means 2D, and another pattern opens the 3D panel.
    const bool two_d = (static_cast<uint32_t>(Q.Mpx_Mode) & 0xCu) == 0x4u;
    Parameter_Panel(s, two_d ? "Pnl_Simul_ZUZ_2D_Probes" : "Pnl_Simul_ZUZ_3D_Probes", false, true);
  });
  for (const char* n : {"Btn_Simul_MD_Para_AcceptChange_State", "Btn_Simul_MD_VField_AcceptChange_State"})
    H(n, [](gui::Control* s) {
      Button_Off(s);
      Q.Exit_Panel = 1;
    });
  // The handler only records the answer, 1 for Accept and 2 for Cancel. Parameter_Panel acts on it
  // once the panel has closed, and recalls the saved parameters on 2.
  for (const char* n : {"Btn_Simul_MD_Para_CancelChange_State", "Btn_Simul_MD_VField_CancelChange_State"})
    H(n, [](gui::Control* s) {
      Button_Off(s);
      Q.Exit_Panel = 2;
    });
  H("Btn_Simul_MD_Show_ParticulesChange_State", [this](gui::Control* s) { Run(s, true); });
  H("Btn_Simul_MD_RunChange_State", [this](gui::Control* s) { Run(s, false); });
  static constexpr std::pair<const char*, int32_t> Displays[] = {
      {"Btn_Simul_MD_Show_FreqChange_State", 2},   {"Btn_Simul_MD_Show_VelocityChange_State", 3},
      {"Btn_Simul_MD_Show_ModuleChange_State", 4}, {"Btn_Simul_MD_Show_IQChange_State", 5},
      {"Btn_Simul_MD_Show_Nb_PartChange_State", 6}, {"Btn_Simul_MD_Show_EchoChange_State", 7}};
  // The mode is copied into each handler, which therefore keeps its own number after the loop has
  // ended.
  for (const auto& [name, mode] : Displays)
    H(name, [mode = mode](gui::Control*) {
      // Unlike the 2 written by Stop, 3 lets the run go on and only asks for a fresh display. The
      // filter, clear and I/Q gate handlers use it too.
      Q.Simulation_Runing = 3;
      Q.MD_Execution_Mode = mode;
    });
  H("Btn_Simul_FilterChange_State", [](gui::Control* s) {
    Q.Filter_Selected = Handler_Words::Button_On(s) ? 1 : 0;
    Q.Simulation_Runing = 3;
  });
  H("Btn_Simul_MD_ClearChange_State", [this](gui::Control* s) {
    Button_Off(s);
    // Repainting wipes the particle trails, which exist only on the plot's canvas.
    Invalidate_Plot(1);
    Q.Simulation_Runing = 3;
  });
  H("Btn_Simul_MD_StopChange_State", [this](gui::Control* s) { Stop(s); });
  H("Btn_SimulMD_ExitChange_State", [this](gui::Control* s) {
    Button_Off(s);
    if (!Ask_Exit()) Idle_Picture();
  });
  H("Btn_SimulMD_HelpChange_State", [](gui::Control* s) {
    Button_Off(s);
    // The help file of the model, as the main window's manual opens it.
    gui::Help().Show_Page(Q.Quor_Dir + (Q.Ryn_Model >= Model_RynE ? "quor_5400.chm" : "quor_5300.chm"),
                          "simulation.html");
  });
  H("Combo_ZUZ_1D_ProbeChange", [](gui::Control* s) { Probe_Panels::Emitter_Chosen(Simul, s); });

  // The mode of the simulation.
  H("Btn_Simul_Mode_1DChange_State", [this](gui::Control*) { Mode_1D(); });
  H("Btn_Simul_Mode_2DChange_State", [this](gui::Control*) { Mode_2D_3D(false); });
  H("Btn_Simul_Mode_3DChange_State", [this](gui::Control*) { Mode_2D_3D(true); });

  // Velocity and depth.
  With_Setup("Btn_Simul_FromNewValue", [](gui::Control* s) {
    // Depths are kept in 0.01 mm, so an entry of 25 is stored as 2500.
    Q.MD_Depth_From = Int_Value(s) * 100;
    // A start beyond the end is moved to 1 mm before it: with the end at 5000, an entry of 60
    // gives 4900. An equal start is not moved, and in 2D and 3D the set-up then reports it.
    if (Q.MD_Depth_From > Q.MD_Simul_Depth_To) Q.MD_Depth_From = Q.MD_Simul_Depth_To - 100;
  });
  With_Setup("Btn_Simul_ToNewValue", [](gui::Control* s) {
    // An end before the start goes to 1 mm after it: with the start at 2500, an entry of 12.34
    // gives 1234 and then 2600.
    Q.MD_Simul_Depth_To = os::Round<int32_t>(Value(s) * 100);
    if (Q.MD_Simul_Depth_To < Q.MD_Depth_From) Q.MD_Simul_Depth_To = Q.MD_Depth_From + 100;
  });
  // Velocities are kept in tenths: 12.5 becomes 125, and the set-up multiplies by 0.1 when it
  // works out the field constants.
  With_Setup("Btn_Simul_V_FromNewValue", [](gui::Control* s) { Q.MD_Simul_V_From = os::Round<int32_t>(Value(s) * 10); });
  With_Setup("Btn_Simul_V_ToNewValue", [](gui::Control* s) { Q.MD_Simul_V_To = os::Round<int32_t>(Value(s) * 10); });
  With_Setup("Btn_MD_Simul_VField_SourceChange_State", [](gui::Control*) { Q.MD_Simul_VField = 0; });
  With_Setup("Btn_MD_Simul_VField_RotationChange_State", [](gui::Control*) { Q.MD_Simul_VField = 1; });
  With_Setup("Btn_Simul_RotateNewValue", [](gui::Control* s) { Q.Simul_MD_Omega = os::Round<int32_t>(Value(s) * 1000); });
  With_Setup("Btn_Simul_XsrcNewValue", [](gui::Control* s) { Q.Xsrc = Int_Value(s); });
  With_Setup("Btn_Simul_YsrcNewValue", [](gui::Control* s) { Q.Ysrc = Int_Value(s); });
  With_Setup("Btn_Simul_ZsrcNewValue", [](gui::Control* s) { Q.Zsrc = Int_Value(s); });

  // Simulation parameters.
  With_Setup("Btn_Atten_Max_dBNewValue", [](gui::Control* s) { Q.MD_Attenuation_Max_dB = -Int_Value(s); });
  With_Setup("Btn_Liquid_attNewValue",
             [](gui::Control* s) { Q.MD_Liquid_Attenuation = os::Round<int32_t>(Value(s) * 1000); });
  // The scale angles are stored without running the set-up.
  H("Btn_MD_Scale_Angle_TR1NewValue", [](gui::Control* s) { Q.MD_Scale_Angle_Tr1 = Scale_Angle_Of(s); });
  H("Btn_MD_Scale_Angle_TR2NewValue", [](gui::Control* s) { Q.MD_Scale_Angle_Tr2 = Scale_Angle_Of(s); });
  H("Btn_MD_Scale_Angle_TR3NewValue", [](gui::Control* s) { Q.MD_Scale_Angle_Tr3 = Scale_Angle_Of(s); });
  // Entered as the part above 100, so 20 is stored as 120. An entry of 0 is raised to 101.
  With_Setup("Btn_MD_Simul_Display_Scale_factorNewValue",
             [](gui::Control* s) { Q.MD_V_Fac = std::max(Int_Value(s) + 100, 101); });
  // Kept in thousandths, which the set-up takes back with a factor 0.001 when it counts the
  // particles in the box.
  With_Setup("Btn_Part_DensityNewValue", [](gui::Control* s) { Q.Densite_Part = os::Round<int32_t>(Value(s) * 1000); });
  With_Setup("Btn_Simul_NprfNewValue", [](gui::Control* s) { Q.Nprf = std::clamp(Int_Value(s), Nprf_Min, Nprf_Max); });
  // Registered without the automatic set-up, since Emission_Period runs it itself and may have to
  // undo the value.
  H("Btn_Simul_PrfNewValue", [this](gui::Control* s) { Emission_Period(s); });
  H("Btn_Simul_Aliasing_Auto_CorrectChange_State", [this](gui::Control* s) { Automatic_Dealiasing(s); });
  H("Btn_Simul_Alia_Delta_PRFNewValue", [](gui::Control* s) {
    // The second period is kept as a percentage in bits 8 to 15. A difference of 10 gives 90,
    // stored as 0x5A00. The limits 0 and 255 keep it from spilling into neighbouring bits.
    const uint32_t p = static_cast<uint32_t>(std::clamp(100 - Int_Value(s), 0, 255));
    Q.Aliasing_Ctrl_1 = static_cast<int32_t>((static_cast<uint32_t>(Q.Aliasing_Ctrl_1) & ~0xFF00u) | (p << 8));
    Simul_MD_Affi::Update_Display_Simul_MD_Parameters();
  });
  H("Btn_Simul_IQ_GateNewValue", [](gui::Control* s) {
    // With no gates the inner minimum gives 0 or less and the outer maximum still gives 1.
    // std::clamp would be undefined there, its upper limit being below the lower.
    Q.Simul_IQ_Gate = std::max(1, std::min(Int_Value(s), Q.Nb_Gates));
    Q.Simulation_Runing = 3;
  });

  // The probe-geometry panels.
  H("Combo_ZUZ_2D_Tr_EmiChange", [](gui::Control* s) { Probe_Panels::Emitter_Chosen(Simul, s); });
  H("Combo_ZUZ_3D_Tr_EmiChange", [](gui::Control* s) { Probe_Panels::Emitter_Chosen(Simul, s); });
  H("Combo_ZUZ_2D_Tr_RecChange", [](gui::Control* s) { Probe_Panels::Receivers_Chosen(Simul, s); });
  H("Combo_ZUZ_3D_Tr_RecChange", [](gui::Control* s) { Probe_Panels::Receivers_Chosen(Simul, s); });
  H("Combo_ZUZ_ProbesDropDown", Probe_Panels::List_Drop_Down);
  H("Combo_ZUZ_ProbesCloseUp", Probe_Panels::List_Close_Up);
  H("Btn_ZUZ_Dec_Tr1NewValue", [](gui::Control* s) { Probe_Panels::Shift(1, s); });
  H("Btn_ZUZ_Dec_Tr2NewValue", [](gui::Control* s) { Probe_Panels::Shift(2, s); });
  H("Btn_ZUZ_Dec_Tr3NewValue", [](gui::Control* s) { Probe_Panels::Shift(3, s); });
  H("Btn_ZUZ_DistNewValue", Probe_Panels::Distance);
  H("Btn_ZUZ_AngleNewValue", Probe_Panels::Angle);
  for (const char* n : {"Btn_ZUZ2D_Define_ProbesChange_State", "Btn_Simul_ZUZ3D_Define_ProbesChange_State"})
    H(n, [](gui::Control* s) { Probe_Panels::Define_Probes(Simul, s); });
  for (const char* n : {"Btn_Simul_2D_Probes_AcceptChange_State", "Btn_Simul_3D_Probes_AcceptChange_State"})
    H(n, [](gui::Control* s) { Probe_Panels::Apply(Simul, s); });
  for (const char* n : {"Btn_Simul_2D_Probes_CancelChange_State", "Btn_Simul_3D_Probes_CancelChange_State"})
    H(n, Probe_Panels::Cancel);

  // The probe catalogue panel.
  H("Combo_ZUZMD_ProbesChange", [](gui::Control*) { MD_Compute::Probes_Panel_Choose(Simul); });
  H("Edit_ZUZMD_Probe_RefChange", [](gui::Control*) { MD_Compute::Probes_Panel_Ref_Edit(Simul); });
  static constexpr std::pair<const char*, TProbe_Field> Fields[] = {
      {"Btn_ZUZMD_Probe_Diam_ProbeNewValue", TProbe_Field::Diam_Us_Tr},
      {"Btn_ZUZMD_Probe_Diam_FocalNewValue", TProbe_Field::Diam_Us_Foc},
      {"Btn_ZUZMD_Probe_Z_FocalNewValue", TProbe_Field::Z_Foc},
      {"Btn_ZUZMD_Probe_DivergenceNewValue", TProbe_Field::Divergence},
      {"Btn_ZUZMD_Probe_FreqNewValue", TProbe_Field::Freq},
      {"Btn_ZUZMD_Probe_AttenNewValue", TProbe_Field::Atten}};
  for (const auto& [name, field] : Fields)
    H(name, [field = field](gui::Control* s) { MD_Compute::Probes_Panel_Value(field, Value(s)); });
  H("Btn_ZUZMD_Probes_AddChange_State", [](gui::Control* s) {
    Button_Off(s);
    MD_Compute::Probes_Panel_Add(Simul);
  });
  H("Btn_ZUZMD_Probes_RemoveChange_State", [](gui::Control* s) {
    Button_Off(s);
    MD_Compute::Probes_Panel_Remove(Simul);
  });
  H("Btn_ZUZMD_Probes_DefaultChange_State", [](gui::Control* s) {
    Button_Off(s);
    MD_Compute::Probes_Panel_Default(Simul);
  });
  H("Btn_ZUZMD_Probes_DoneChange_State", [](gui::Control* s) {
    Button_Off(s);
    MD_Compute::Probes_Panel_Done(Simul);
  });
}

// ---- What the run loops ask of the window -----------------------------------------------

void TMain_MD_Simul_Scr::Set_Control_Visible(const std::string& Name, bool Visible) {
  gui::Control* c = Find(Name);
  if (c == nullptr) {
    // A missing control is reported and the call ignored, so a wrong name does not end a run. The
    // last argument tells whether a control of that name exists with another type.
    Report_Control_Fault("Simul_MD_Window::Set_Control_Visible", Name, "control", false);
    return;
  }
  c->Set_Visible(Visible);
}

void TMain_MD_Simul_Scr::Set_Button_On(const std::string& Name, bool On) {
  auto* b = Find_As<TNv_Button_V1>(Name);
  if (b == nullptr) {
    Report_Control_Fault("Simul_MD_Window::Set_Button_On", Name, "toggle button", Find(Name) != nullptr);
    return;
  }
  b->SetStatus(On ? Btn_On : Btn_Off);
}

void TMain_MD_Simul_Scr::Set_Caption(const std::string& Name, const std::string& Text) {
  // Labels and buttons take their captions through different methods, so both types are tried
  // before a fault is reported.
  if (auto* l = Find_As<gui::Label>(Name)) {
    l->Set_Caption(Text);
    return;
  }
  if (auto* b = Find_As<TNv_Button_V1>(Name)) {
    b->SetCaption(Text);
    return;
  }
  Report_Control_Fault("Simul_MD_Window::Set_Caption", Name, "label", Find(Name) != nullptr);
}

void TMain_MD_Simul_Scr::Simul_MD_Fixe_Display() { Simul_MD_Affi::Simul_MD_Fixe_Display(); }

void TMain_MD_Simul_Scr::Process_Messages() {
  if (Message_Pump())
    Message_Pump()();
  else
    gui::Application::Instance().Process_Messages();
}

Simul_MD_Window::TPlot_Frame TMain_MD_Simul_Scr::Plot_Frame(int32_t k) {
  const TRyn_Plot* p = Plot(k);
  if (p == nullptr) return {};
  // The limits keep the index inside the curve table whatever reference curve the plot reports.
  const TRyn_Plot::TXY_Curve& r = p->XY_Curves[std::clamp(p->Ref_Curve(), 1, Ryn_Plot::Nb_Curves_Max)];
  return {p->Xorg(), p->Yorg(), p->Lg_Axe_X(), p->Lg_Axe_Y(), r.Vmin_X, r.Range_X, r.Vmin_Y, r.Range_Y};
}

void TMain_MD_Simul_Scr::Set_Plot_Visible(int32_t k, bool Visible) {
  if (TRyn_Plot* p = Plot(k)) p->Set_Visible(Visible);
}

void TMain_MD_Simul_Scr::Set_Plot_Y_Range(int32_t k, double Range) {
  // Only the stored scale changes; nothing is redrawn here.
  if (TRyn_Plot* p = Plot(k)) p->XY_Curves[std::clamp(p->Ref_Curve(), 1, Ryn_Plot::Nb_Curves_Max)].Range_Y = Range;
}

void TMain_MD_Simul_Scr::Set_Plot_Y_Scale(int32_t k, double Vmin, double Range) {
  if (TRyn_Plot* p = Plot(k)) {
    TRyn_Plot::TXY_Curve& r = p->XY_Curves[std::clamp(p->Ref_Curve(), 1, Ryn_Plot::Nb_Curves_Max)];
    r.Vmin_Y = Vmin;
    r.Range_Y = Range;
  }
}

void TMain_MD_Simul_Scr::Resize_Plot(int32_t k) {
  if (TRyn_Plot* p = Plot(k)) p->Resize();
}

void TMain_MD_Simul_Scr::Plot_Initialize(int32_t k, std::span<const double> X, int32_t Nb_Points, int32_t No_Curve,
                                         int32_t Color) {
  TRyn_Plot* p = Plot(k);
  if (p == nullptr || No_Curve < 1 || No_Curve > Ryn_Plot::Nb_Curves_Max) return;
  // The count is cut to the size of X, so the plot cannot read past the caller's data.
  p->Plot_Initialize(X, std::min<int32_t>(Nb_Points, static_cast<int32_t>(X.size())), No_Curve, Color);
}

void TMain_MD_Simul_Scr::Update_Plot_Curve(int32_t k, std::span<const double> Y, int32_t No_Curve) {
  TRyn_Plot* p = Plot(k);
  if (p == nullptr || No_Curve < 1 || No_Curve > Ryn_Plot::Nb_Curves_Max || Y.empty()) return;
  p->Update_Curve_And_Cursor(Y, No_Curve);
}

void TMain_MD_Simul_Scr::Set_Plot_Pixels(int32_t k, std::span<const Simul_MD_Window::TPixel> Pixels) {
  TRyn_Plot* p = Plot(k);
  if (p == nullptr) return;
  gui::Canvas& c = p->Canvas();
  // The points go straight to the canvas and are not kept by the plot, so a repaint loses them.
  for (const Simul_MD_Window::TPixel& x : Pixels) c.Set_Pixel(x.X, x.Y, x.Color);
}

void TMain_MD_Simul_Scr::Invalidate_Plot(int32_t k) {
  // Painted again at once, without the trails: a paint left to the next
  // message processing would wipe the particles drawn meanwhile.
  if (TRyn_Plot* p = Plot(k)) p->Repaint();
}

void TMain_MD_Simul_Scr::Update_Plot(int32_t) {
  // What the curves drew on the plot's canvas reaches the screen at the next
  // message processing; painting the plot again here would wipe them.
}

void TMain_MD_Simul_Scr::Draw_Curve(int32_t c, std::span<const double> Y) {
  if (c < 1 || c > Nb_Quor_Curves) return;
  const TQuor_Curves& q = Q.Quor_Curves[c];
  // A curve tied to no plot, or to one outside this window, is skipped without a report, so
  // callers need not know what is on display.
  if (q.Ryn_Plot == nullptr || Plot_Of(q.Ryn_Plot) == 0) return;
  // Turns the logical curve number into a plot number and the curve's own number on that plot.
  Update_Plot_Curve(Plot_Of(q.Ryn_Plot), Y, q.No_Curve_Ryn_Plot);
}
