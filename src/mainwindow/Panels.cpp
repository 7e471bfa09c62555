#include "mainwindow/Panels.h"

#include <string>

#include "engine/Commands.h"
#include "engine/Error_Codes.h"
#include "engine/Info.h"
#include "engine/Quor_Data.h"
#include "engine/Ryn_Init_Restart.h"
#include "mainwindow/Main_Scr.h"
#include "platform/gui/Application.h"
#include "platform/gui/Form.h"
#include "platform/gui/Pointer.h"
#include "platform/os/Arr.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Panel_V1.h"

namespace Panels {

namespace {

// A wait for the user's next action wakes up this often, so that a command
// posted without a window message is seen.
constexpr int Wake_Up_ms = 20;

struct TClip {
  bool Clipped = false;
  gui::Rect Rect{};
};

struct TPanels_State {
  os::Arr<gui::Control*, 1, Max_Open_Panels> Current_Open_Panel{};
  int32_t Current_Open_Panel_Indice = 0;
  // Show_Panel calls refused by the full stack whose Hide_Panel is to come.
  int32_t Refused_Shows = 0;
  bool Mouse_Is_Forced_In_A_Panel = false;
  gui::Control* Panel_In_Which_Mouse_Is_Forced = nullptr;
  gui::Control* Previous_Mouse_Panel = nullptr;
  TClip Org_Clip_Rect;
  gui::Rect Clip_Rect{};
};

TPanels_State S;
Message_Pump g_pump = nullptr;

void Pump() {
  if (g_pump != nullptr)
    g_pump();
  else
    gui::Application::Instance().Process_Messages();
}

gui::Control* Top() { return S.Current_Open_Panel_Indice > 0 ? S.Current_Open_Panel[S.Current_Open_Panel_Indice] : nullptr; }

// A panel that waits for the user's answer opens wholly on the screen,
// whatever the window's size and place: its buttons must be within reach.
void Keep_In_View(gui::Control* P) {
  if (auto* Panel = dynamic_cast<TNv_Panel_V1*>(P)) Panel->Keep_In_View(true);
}

void Show_In_Front(gui::Control* P) {
  if (P == nullptr) return;
  P->Set_Visible(true);
  P->Bring_To_Front();
  P->Repaint();
}

// The panel below the one just closed goes on waiting.
void Reshow_Top() {
  gui::Control* P = Top();
  if (P == nullptr) return;
  Show_In_Front(P);
  Force_Mouse_In_Panel(P);
  Q.Exit_Panel = 0;
}

bool Push(gui::Control* P) {
  if (S.Current_Open_Panel_Indice >= Max_Open_Panels) {
    Info::Err_Log(Err_Panel_Stack, "In Panels.Open_Panel: " + std::to_string(Max_Open_Panels) +
                                       " panels are open, " + P->Name() + " refused");
    return false;
  }
  ++S.Current_Open_Panel_Indice;
  S.Current_Open_Panel[S.Current_Open_Panel_Indice] = P;
  Keep_In_View(P);
  Show_In_Front(P);
  if (S.Mouse_Is_Forced_In_A_Panel) {
    S.Previous_Mouse_Panel = S.Panel_In_Which_Mouse_Is_Forced;
    Free_Mouse_From_Panel();
  } else {
    S.Previous_Mouse_Panel = nullptr;
  }
  Force_Mouse_In_Panel(P);
  Q.Exit_Panel = 0;
  return true;
}

void Pop() {
  Free_Mouse_From_Panel();
  if (gui::Control* P = Top()) P->Set_Visible(false);
  S.Current_Open_Panel[S.Current_Open_Panel_Indice] = nullptr;
  --S.Current_Open_Panel_Indice;
}

bool Tour_Step_Running() { return Q.Current_Demo_Mode != 0 && Q.Selected_Demo % 10 > 0; }

gui::Point Centre_On_Screen(gui::Control* P) {
  const gui::Point o = P->Client_To_Screen({0, 0});
  return {o.X + P->Width() / 2, o.Y + P->Height() / 2};
}

gui::Control* Named(const std::string& Name) {
  return Main_Scr != nullptr && !Name.empty() ? Main_Scr->Find(Name) : nullptr;
}

// The button of menu n and its drop panel, both found, or false.
bool Menu_Controls(int32_t n, TNv_Button_V1*& Button, gui::Control*& Drop) {
  if (n < 1 || n > 20) return false;
  Button = dynamic_cast<TNv_Button_V1*>(Named(Q.Flg_Menu.Btn_Name[n]));
  Drop = Button != nullptr ? Named(Button->Tag_Str()) : nullptr;
  return Button != nullptr && Drop != nullptr;
}

// The panel's Cancel: its shown button named "..._Cancel", or nil.
TNv_Button_V1* Cancel_Button(gui::Control* P) {
  static const std::string Suffix = "_Cancel";
  for (gui::Control* c : P->Children()) {
    const std::string& n = c->Name();
    if (!c->Visible() || n.size() <= Suffix.size() || n.compare(n.size() - Suffix.size(), Suffix.size(), Suffix) != 0)
      continue;
    if (auto* b = dynamic_cast<TNv_Button_V1*>(c)) return b;
  }
  return nullptr;
}

// What Escape presses on a panel: its Cancel, else its shown button that
// says "Cancel", else the one that says "Close" (a panel whose only way out
// is Close applied each change as it was made: closing it keeps them, as
// the button does). Nil for a panel that asks for a choice (Done, Accept,
// an instrument).
TNv_Button_V1* Escape_Button(gui::Control* P) {
  if (TNv_Button_V1* b = Cancel_Button(P)) return b;
  TNv_Button_V1* Close = nullptr;
  for (gui::Control* c : P->Children()) {
    auto* b = dynamic_cast<TNv_Button_V1*>(c);
    if (b == nullptr || !b->Visible()) continue;
    if (b->Caption() == "Cancel") return b;
    if (b->Caption() == "Close" && Close == nullptr) Close = b;
  }
  return Close;
}

void Press(TNv_Button_V1* b) {
  b->SetStatus(Btn_On);
  b->Change_State();
}

// A quit ends the panel's wait as a press on its Cancel would: whatever the
// user changed and did not accept is given back before the program asks
// whether to close, so neither answer keeps a half-made edit (a closing
// program saves its state, "No" measures on with it). A panel without a
// Cancel ends with 0.
int32_t Cancel_For_Quit(gui::Control* P) {
  TNv_Button_V1* b = Cancel_Button(P);
  if (b == nullptr) return 0;
  Q.Exit_Panel = 0;
  Press(b);
  return Q.Exit_Panel;
}

}  // namespace

int32_t Open_Panel(gui::Control* P) {
  if (P == nullptr) return 2;
  if (!Push(P)) return 2;
  gui::Application& app = gui::Application::Instance();
  for (;;) {
    if (gui::Control* t = Top()) t->Bring_To_Front();
    Pump();
    if (Q.Execution_Code.Quit_Posted()) return Q.Exit_Panel != 0 ? Q.Exit_Panel : Cancel_For_Quit(P);
    if (app.Terminated()) return 0;
    if (Tour_Step_Running()) {
      // The tour presses the panel's buttons itself; the caller goes on.
      Free_Mouse_From_Panel();
      S.Current_Open_Panel[S.Current_Open_Panel_Indice] = nullptr;
      --S.Current_Open_Panel_Indice;
      return 0;
    }
    if (Q.Exit_Panel != 0) break;
    app.Wait_Message(Wake_Up_ms);
  }
  const int32_t Result = Q.Exit_Panel;
  Ryn_Init::Restart_Time_Between_Profiles();
  Pop();
  Reshow_Top();
  return Result;
}

void Show_Panel(gui::Control* P) {
  if (P == nullptr || !Push(P)) {
    // Whoever waits on this panel must not wait for ever.
    ++S.Refused_Shows;
    Q.Exit_Panel = 2;
  }
}

bool Loop_Pass() {
  gui::Application& app = gui::Application::Instance();
  if (gui::Control* t = Top()) t->Bring_To_Front();
  Pump();
  const bool quit = Q.Execution_Code.Quit_Posted() || app.Terminated();
  if (!quit && Q.Exit_Panel == 0 && !Tour_Step_Running()) app.Wait_Message(Wake_Up_ms);
  return quit;
}

void Hide_Panel(gui::Control* /*P*/) {
  if (S.Refused_Shows > 0) {
    --S.Refused_Shows;
    return;
  }
  if (S.Current_Open_Panel_Indice == 0) return;
  Ryn_Init::Restart_Time_Between_Profiles();
  Pop();
  Reshow_Top();
}

void Replace_Top_Panel(gui::Control* New_Top) {
  if (New_Top == nullptr) return;
  if (S.Current_Open_Panel_Indice == 0) {
    Show_In_Front(New_Top);
    return;
  }
  Free_Mouse_From_Panel();
  if (gui::Control* Old = Top(); Old != New_Top) Old->Set_Visible(false);
  Keep_In_View(New_Top);
  Show_In_Front(New_Top);
  S.Current_Open_Panel[S.Current_Open_Panel_Indice] = New_Top;
  Force_Mouse_In_Panel(New_Top);
}

bool Escape_Pressed(const gui::Form& Form) {
  // The tour works the panels it shows itself.
  if (Tour_Step_Running()) return false;
  // A question is answered first (by what it declared), never the panel under it.
  if (Info::Question_Up_On(Form)) return Info::Escape_Pressed(Form);
  gui::Control* P = nullptr;
  if (gui::Control* t = Top(); t != nullptr && t->Visible() && t->Owner_Form() == &Form) P = t;
  TNv_Button_V1* b = P != nullptr ? Escape_Button(P) : nullptr;
  if (b == nullptr || b->Disabled()) return false;
  Press(b);
  return true;
}

int32_t Open_Panel_Count() { return S.Current_Open_Panel_Indice; }

gui::Control* Open_Panel_At(int32_t Index) {
  if (Index < 1 || Index > S.Current_Open_Panel_Indice) return nullptr;
  return S.Current_Open_Panel[Index];
}

// ---- The pointer ----------------------------------------------------------------------

void Force_Mouse_In_Panel(gui::Control* P) {
  if (P == nullptr) return;
  S.Org_Clip_Rect = {gui::Pointer::Clipped(), gui::Pointer::Clip()};
  const gui::Point o = P->Client_To_Screen({0, 0});
  S.Clip_Rect = {o.X, o.Y, o.X + P->Width(), o.Y + P->Height()};
  // Confined first: a move outside the old clip rectangle would be clamped.
  gui::Pointer::Set_Clip(S.Clip_Rect);
  gui::Pointer::Set_Position(Centre_On_Screen(P));
  S.Mouse_Is_Forced_In_A_Panel = true;
  S.Panel_In_Which_Mouse_Is_Forced = P;
}

void Free_Mouse_From_Panel() {
  if (S.Panel_In_Which_Mouse_Is_Forced == nullptr) return;
  if (S.Org_Clip_Rect.Clipped)
    gui::Pointer::Set_Clip(S.Org_Clip_Rect.Rect);
  else
    gui::Pointer::Clear_Clip();
  S.Mouse_Is_Forced_In_A_Panel = false;
  S.Panel_In_Which_Mouse_Is_Forced = nullptr;
}

void Place_Mouse_In_Panel(gui::Control* P) {
  if (S.Mouse_Is_Forced_In_A_Panel) Free_Mouse_From_Panel();
  if (P != nullptr) gui::Pointer::Set_Position(Centre_On_Screen(P));
}

bool Mouse_Is_Forced_In_A_Panel() { return S.Mouse_Is_Forced_In_A_Panel; }
gui::Control* Panel_In_Which_Mouse_Is_Forced() { return S.Panel_In_Which_Mouse_Is_Forced; }
gui::Control* Previous_Mouse_Panel() { return S.Previous_Mouse_Panel; }

gui::Control* Release_For_Chooser() {
  gui::Control* Held = S.Mouse_Is_Forced_In_A_Panel ? S.Panel_In_Which_Mouse_Is_Forced : nullptr;
  Free_Mouse_From_Panel();
  return Held;
}

void Confine_After_Chooser(gui::Control* Panel) {
  if (Panel != nullptr) Force_Mouse_In_Panel(Panel);
}

void Combo_Drop_Down() {
  S.Previous_Mouse_Panel = S.Mouse_Is_Forced_In_A_Panel ? S.Panel_In_Which_Mouse_Is_Forced : nullptr;
  Free_Mouse_From_Panel();
}

void Combo_Close_Up() {
  if (S.Previous_Mouse_Panel != nullptr) Force_Mouse_In_Panel(S.Previous_Mouse_Panel);
}

void Release_Mouse_For_Message() {
  if (!S.Mouse_Is_Forced_In_A_Panel) return;
  S.Previous_Mouse_Panel = S.Panel_In_Which_Mouse_Is_Forced;
  Free_Mouse_From_Panel();
}

void Reshow_Open_Panel_Stack() { Reshow_Top(); }

void Close_Open_Panels() {
  while (S.Current_Open_Panel_Indice > 0) Pop();
  S.Refused_Shows = 0;
  // Each pop gave back the clip of the panel below, which is gone too.
  gui::Pointer::Clear_Clip();
  S.Mouse_Is_Forced_In_A_Panel = false;
  S.Panel_In_Which_Mouse_Is_Forced = nullptr;
  S.Previous_Mouse_Panel = nullptr;
}

// ---- The menu bar --------------------------------------------------------------------

void Enter_Menu(int32_t n) {
  if (Q.Main_Initialize) return;
  if (Q.Flg_Menu.NoMenu != 0 && Q.Flg_Menu.NoMenu != n) Leave_Current_Menu();
  TNv_Button_V1* Button = nullptr;
  gui::Control* Drop = nullptr;
  if (n < 1 || n > 20) {
    Close_All_Menu_Panels();
    return;
  }
  Button = dynamic_cast<TNv_Button_V1*>(Named(Q.Flg_Menu.Btn_Name[n]));
  if (Button == nullptr) {
    Close_All_Menu_Panels();
    return;
  }
  Q.Flg_Menu.NoMenu = n;
  if (Button->Tag_Str().empty()) return;
  Drop = Named(Button->Tag_Str());
  if (Drop == nullptr) {
    Close_All_Menu_Panels();
    return;
  }
  // Its width may have changed since the window was laid out.
  Keep_Drop_Panel_In_Window(Drop);
  Drop->Set_Visible(true);
  Drop->Bring_To_Front();
}

void Keep_Drop_Panel_In_Window(gui::Control* Drop) {
  // Sideways only: a drop panel hangs under the bar.
  if (auto* Panel = dynamic_cast<TNv_Panel_V1*>(Drop)) Panel->Keep_In_View(false);
}

void Leave_Current_Menu() {
  if (Q.Main_Initialize || Main_Scr == nullptr) return;
  const gui::Point Screen = gui::Pointer::Position();
  const gui::Point Origin = Main_Scr->Client_To_Screen({0, 0});
  const int X = Screen.X - Origin.X;
  const int Y = Screen.Y - Origin.Y;
  if (Q.Flg_Menu.NoMenu == 0) return;
  TNv_Button_V1* B = nullptr;
  gui::Control* D = nullptr;
  if (!Menu_Controls(Q.Flg_Menu.NoMenu, B, D)) {
    Close_All_Menu_Panels();
    return;
  }
  // Strict comparisons: the edges count as outside.
  const bool Above_In_Column = Y < D->Top() && B->Left() < X && X < B->Left() + B->Width();
  const bool Inside = D->Left() < X && X < D->Left() + D->Width() && D->Top() < Y && Y < D->Top() + D->Height();
  if (Above_In_Column || Inside) return;
  Q.Flg_Menu.NoMenu = 0;
  B->SetStatus(Btn_Off);
  D->Set_Visible(false);
  Pump();
}

void Close_Current_Menu() {
  if (Q.Main_Initialize || Main_Scr == nullptr || Q.Flg_Menu.NoMenu == 0) return;
  TNv_Button_V1* B = nullptr;
  gui::Control* D = nullptr;
  if (!Menu_Controls(Q.Flg_Menu.NoMenu, B, D)) {
    Close_All_Menu_Panels();
    return;
  }
  Q.Flg_Menu.NoMenu = 0;
  B->SetStatus(Btn_Off);
  D->Set_Visible(false);
}

void Keep_Open_Menu_In_Front() {
  // A panel waiting for its answer stays above everything, an open menu too.
  if (Main_Scr == nullptr || Q.Flg_Menu.NoMenu == 0 || S.Current_Open_Panel_Indice > 0) return;
  TNv_Button_V1* B = nullptr;
  gui::Control* D = nullptr;
  if (!Menu_Controls(Q.Flg_Menu.NoMenu, B, D) || !D->Visible()) return;
  D->Bring_To_Front();
  // The tour's panels explain what the tour opened: they stay in front of
  // it (the tip above the others).
  for (const char* Name : {"Pnl_Demo_Next", "Pnl_Demo_Info", "Pnl_Demo_Big", "Pnl_Demo_Small"})
    if (gui::Control* t = Named(Name); t != nullptr && t->Visible()) t->Bring_To_Front();
}

void Close_All_Menu_Panels() {
  // Help and the 2D/3D Compute panel too: once no menu counts as open,
  // nothing else would ever close them.
  for (const char* Name : {"Pnl_File", "Pnl_Preferences", "Pnl_Parameters", "Pnl_Compute", "Pnl_Cursors",
                           "Pnl_Filters", "Pnl_Tools", "Pnl_Mpx", "Pnl_ZUZ_MD", "Pnl_Display", "Pnl_Help",
                           "Pnl_MD_Compute"})
    if (gui::Control* c = Named(Name)) c->Set_Visible(false);
  Q.Flg_Menu.NoMenu = 0;
}

// ---- Set-up ----------------------------------------------------------------------------

void Set_Message_Pump(Message_Pump P) { g_pump = P; }

void Reset() { S = TPanels_State{}; }

}  // namespace Panels
