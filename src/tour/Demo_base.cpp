#include "tour/Demo_base.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

#include "datafiles/Disk_Read.h"
#include "engine/Commands.h"
#include "engine/Error_Codes.h"
#include "engine/Execute.h"
#include "engine/Info.h"
#include "engine/Main_Window_Services.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "engine/Record_Bytes.h"
#include "engine/Result_Block.h"
#include "engine/Ryn_Init_Restart.h"
#include "engine/Uti_Profile.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Handler_Words.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Application.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Input_Injector.h"
#include "platform/gui/Pointer.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Binary_File.h"
#include "platform/os/Paths.h"
#include "tour/Console.h"
#include "tour/Demo_Next_3.h"
#include "tour/Demo_Next_4.h"
#include "tour/Demo_Next_5.h"
#include "tour/Demo_Next_6.h"
#include "tour/Demo_next_1.h"
#include "tour/Demo_next_2.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Panel_V1.h"
#include "widgets/Nv_Timer.h"

namespace Demo_base {

namespace {

using Record_Bytes::Rd16;

// The chapters of the program: the rows of each chapter unit, one block per
// unit. A chapter that is in no unit's rows brings the choice back.
const std::vector<TDemo_Chapter>& Program_Chapters() {
  static const std::vector<TDemo_Chapter> List = [] {
    std::vector<TDemo_Chapter> l;
    // Chapters 10 to 50.
    for (const TDemo_Chapter& c : Demo_next_1::Chapters()) l.push_back(c);
    // Chapters 60 to 80.
    for (const TDemo_Chapter& c : Demo_next_2::Chapters()) l.push_back(c);
    // Chapters 90 to 140.
    for (const auto Unit : {Demo_Next_3::Chapters, Demo_Next_4::Chapters, Demo_Next_5::Chapters, Demo_Next_6::Chapters})
      for (const TDemo_Chapter& c : Unit()) l.push_back(c);
    return l;
  }();
  return List;
}

std::span<const TDemo_Chapter> g_chapters;  // empty: the program's

// What a chapter changes beyond the parameters its opener sets, as the
// chapter found it: the choice that follows it shows the program so.
struct TChapter_Entry {
  bool Open = false;  // a chapter ran since the choice last showed
  bool Force_Prf = false;
  bool Prf_Sweep = false;
  int32_t Mpx_Mode = 0;
  int32_t Current_Channel = 1;
  bool Cine_Mode = false;
  // Floating panels that stay up between a chapter's steps.
  bool Cinema_Setup = false, Artefact_Search = false;
  // Where the floating panels were kept: a drag or a place of the chapter's
  // own is never taken for the user's.
  std::vector<std::pair<gui::Control*, Parameter::TPanel_Position>> Places;
} g_entry;

bool Panel_Shown(const char* Name) {
  const gui::Control* c = Main_Scr != nullptr ? Main_Scr->Find(Name) : nullptr;
  return c != nullptr && c->Visible();
}

void Hide_Unless(const char* Name, bool Shown) {
  if (gui::Control* c = Main_Scr != nullptr ? Main_Scr->Find(Name) : nullptr; c != nullptr && !Shown) c->Set_Visible(false);
}

void Begin_Chapter() {
  g_entry = {true,
             Q.Force_Prf,
             Q.Prf_Periode_us_Sweep_Mode,
             Q.Mpx_Mode,
             Q.Current_Channel,
             Q.Cine_Mode,
             Panel_Shown("Pnl_Cinema_Setup"),
             Panel_Shown("Pnl_Artefact_Search"),
             {}};
  for (const std::string& Name : Affi_Ryn::Floating_Panels())
    if (gui::Control* c = Main_Scr != nullptr ? Main_Scr->Find(Name) : nullptr)
      g_entry.Places.emplace_back(c, Affi_Ryn::Kept_Place(c));
}

void End_Chapter() {
  if (!g_entry.Open) return;
  g_entry.Open = false;
  // The kept PRF of the artefact search would warn in the next chapter; a
  // multiplexer left running (or the 2D/3D mode) keeps menus disabled.
  Q.Force_Prf = g_entry.Force_Prf;
  Q.Prf_Periode_us_Sweep_Mode = g_entry.Prf_Sweep;
  // The plots and the status line follow the mode and channel given back
  // (the 2D/3D chapter would otherwise leave its plots and "ZUZ 2D/3D").
  const bool Mode_Changed = Q.Mpx_Mode != g_entry.Mpx_Mode || Q.Current_Channel != g_entry.Current_Channel;
  Q.Mpx_Mode = g_entry.Mpx_Mode;
  Q.Current_Channel = g_entry.Current_Channel;
  // A chapter left before its end: the replay it entered, the panels it
  // keeps up between its steps.
  if (Q.Cine_Mode && !g_entry.Cine_Mode) {
    Q.Cine_Mode = false;
    Affi_Ryn::Btn_Status_In_Cine_Mode(false);
  }
  Hide_Unless("Pnl_Cinema_Setup", g_entry.Cinema_Setup);
  Hide_Unless("Pnl_Artefact_Search", g_entry.Artefact_Search);
  for (const auto& [Panel, Place] : g_entry.Places) Affi_Ryn::Take_Kept_Place(Panel, Place);
  // A message a step left up without an answer is taken down.
  if (Q.Show_Info_In_Progress) Info::Take_Down_Info();
  for (const char* Name : {"Pnl_Demo_Small", "Pnl_Demo_Big", "Pnl_Demo_Next"}) Hide_Unless(Name, false);
  if (Mode_Changed) Ryn_Init::Mpx_Quor_Update(3);
  Affi_Ryn::Update_Button_Value();
}

// A panel that waits wakes up this often to look at its clock.
constexpr int Wake_Up_ms = 20;

// The replay pace without a usable second record, and the stamps accepted
// (0.1 ms units: 0.1 ms to 20 s).
constexpr int32_t Default_Pace_us = 50000;
constexpr int32_t Pace_Stamp_Min = 1;
constexpr int32_t Pace_Stamp_Max = 200000;

constexpr int32_t Next_Panel_Bottom_Right = 4;

// The large panel's memo holds at least this many lines.
constexpr int Least_Large_Panel_Lines = 2;

// The virtual-key code of Shift.
constexpr uint16_t Shift_Key = 16;

const char* const Welcome_Text[] = {
    "You will see how QUOR software controls the RynC. ",
    ("This demonstration program will also highlights the available tools attached to it and shows how it is "
     "easy to use the RynC, even in complicated situations!"),
    "",
    "Please DO NOT USE THE MOUSE OR STRIKE ANY KEYS during the execution except when asked",
};

// The private target of the parameter-panel openings (the chapters use the
// pair of Q).
struct TTarget {
  int32_t Mouse_X = 0;
  int32_t Mouse_Y = 0;
} g_target;

TMain_Window_Services& W() { return Main_Window_Services(); }

template <class T = gui::Control>
T* Named(const std::string& Name) {
  return Main_Scr != nullptr ? Main_Scr->Find_As<T>(Name) : nullptr;
}

TNv_Timer_V2& Demo_Timer() {
  if (Q.Demo_Timer != nullptr) return *Q.Demo_Timer;
  static TNv_Timer_V2 Spare;  // before the start-up created the tour's stopwatch
  return Spare;
}

// The lines of a text whose lines are separated by CR LF.
std::vector<std::string> Lines_Of(const std::string& Text) {
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  for (;;) {
    const auto end = Text.find("\r\n", start);
    lines.push_back(Text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  return lines;
}

void Fill_Memo(gui::Memo& Memo, const std::string& Text) {
  Memo.Clear();
  Memo.Set_Lines(Lines_Of(Text));
}

// The caption's width in the button's own caption font.
int Caption_Width(TNv_Button_V1& Button, const std::string& Text) {
  gui::Canvas& c = Button.Canvas();
  c.Font = Button.Caption_Font();
  c.Font.Height = Button.Caption_Height();
  return c.Text_Width(Text);
}

// A button of the explanation panel's bottom line, width = caption width +
// 20, its right edge at Right; hidden without a caption. Returns its Left.
int Place_Button(TNv_Button_V1& Button, const std::string& Caption, int Right, int Panel_Height) {
  if (Caption.empty()) {
    Button.Set_Visible(false);
    return Button.Left();
  }
  const int width = Caption_Width(Button, Caption) + 20;
  Button.SetCaption(Caption);
  Button.SetWidth_Button(width);
  Button.Set_Bounds(Right - width, Panel_Height - Button.Height() - 10, width, Button.Height());
  Button.SetStatus(Btn_Off);
  Button.Set_Visible(true);
  return Right - width;
}

// The large panel as tall as its text needs (two lines at least): the memo
// shows every line whole, the button and the margins keep their places
// below it. No taller: the smaller it is, the more places it finds beside
// what its step explains.
void Fit_Large_Panel(gui::Control& Pnl, gui::Memo& Memo, gui::Control* Button) {
  struct TDesign {
    int Gap, Bottom;
  };
  static const TDesign Design = [&] {
    const int Button_Top = Button != nullptr ? Button->Top() : Memo.Top() + Memo.Height();
    const int Button_Height = Button != nullptr ? Button->Height() : 0;
    return TDesign{Button_Top - (Memo.Top() + Memo.Height()), Pnl.Height() - (Button_Top + Button_Height)};
  }();
  const int h = std::max(Memo.Height_For_Lines(Least_Large_Panel_Lines), Memo.Height_For_Whole_Text());
  Memo.Set_Height(h);
  int Bottom = Memo.Top() + h + Design.Gap;
  if (Button != nullptr) {
    Button->Set_Top(Bottom);
    Bottom += Button->Height();
  }
  Pnl.Set_Height(Bottom + Design.Bottom);
}

// ---- Where the large panel goes

// The panels of the window that a large panel must leave uncovered: every
// shown panel over the display (the menus' drop panels, the modal and the
// floating panels, the fast-access columns, the tour's tip), not the menu
// bar and the status line.
std::vector<const gui::Control*> Panels_To_Keep_Clear(const gui::Control& Big) {
  std::vector<const gui::Control*> v;
  if (Main_Scr == nullptr) return v;
  for (const gui::Control* c : Main_Scr->Children()) {
    if (c == &Big || !c->Visible() || dynamic_cast<const TNv_Panel_V1*>(c) == nullptr) continue;
    if (c->Name() == "Pnl_Menu" || c->Name() == "Pnl_Status") continue;
    v.push_back(c);
  }
  return v;
}

int64_t Overlap_Area(const gui::Rect& a, const gui::Rect& b) {
  const int64_t w = std::min(a.Right, b.Right) - std::max(a.Left, b.Left);
  const int64_t h = std::min(a.Bottom, b.Bottom) - std::max(a.Top, b.Top);
  return w > 0 && h > 0 ? w * h : 0;
}

int64_t Distance_2(gui::Point p, const gui::Rect& r) {
  const int64_t dx = p.X < r.Left ? r.Left - p.X : p.X >= r.Right ? p.X - r.Right + 1 : 0;
  const int64_t dy = p.Y < r.Top ? r.Top - p.Y : p.Y >= r.Bottom ? p.Y - r.Bottom + 1 : 0;
  return dx * dx + dy * dy;
}

}  // namespace

gui::Point Large_Panel_Place(const gui::Control& Big, gui::Point Pointer, gui::Point Beside) {
  if (Main_Scr == nullptr) return Beside;
  const std::vector<const gui::Control*> Clear = Panels_To_Keep_Clear(Big);
  // What the step explains: the smallest of those panels under the pointer.
  const gui::Control* Subject = nullptr;
  for (const gui::Control* c : Clear)
    if (c->Bounds_Rect().Contains(Pointer) &&
        (Subject == nullptr || int64_t{c->Width()} * c->Height() < int64_t{Subject->Width()} * Subject->Height()))
      Subject = c;
  // Beside the pointer where that covers no panel; else, best first: the
  // least of the subject's controls covered, then of the other panels, then
  // of the subject's margins; the pointer left uncovered; the place nearest
  // to the pointer.
  struct TScore {
    int64_t Subject_Controls, Others, Subject;
    bool Pointer;
    int64_t Distance;
    auto operator<=>(const TScore&) const = default;
  };
  std::vector<gui::Rect> Subject_Controls;
  if (Subject != nullptr)
    for (const gui::Control* c : Subject->Children())
      if (c->Visible())
        Subject_Controls.push_back({Subject->Left() + c->Left(), Subject->Top() + c->Top(),
                                    Subject->Left() + c->Left() + c->Width(), Subject->Top() + c->Top() + c->Height()});
  const auto Score = [&](gui::Point At) {
    const gui::Rect r{At.X, At.Y, At.X + Big.Width(), At.Y + Big.Height()};
    TScore s{0, 0, 0, r.Contains(Pointer), Distance_2(Pointer, r)};
    for (const gui::Rect& c : Subject_Controls) s.Subject_Controls += Overlap_Area(r, c);
    for (const gui::Control* c : Clear) (c == Subject ? s.Subject : s.Others) += Overlap_Area(r, c->Bounds_Rect());
    return s;
  };
  gui::Point Best = Beside;
  TScore Best_Score = Score(Beside);
  if (Best_Score.Subject_Controls == 0 && Best_Score.Others == 0 && Best_Score.Subject == 0) return Beside;
  const Affi_Ryn::Free_Rows Rows = Affi_Ryn::Floating_Rows(&Big);
  const int Right = std::max(0, Main_Scr->Client_Width() - Big.Width());
  const int Bottom = std::max(Rows.Top, Rows.Bottom - Big.Height());
  const auto Try = [&](int x, int y) {
    const TScore s = Score({x, y});
    if (s < Best_Score) {
      Best_Score = s;
      Best = {x, y};
    }
  };
  constexpr int Step = 8;
  for (int y = Rows.Top;; y = std::min(y + Step, Bottom)) {
    for (int x = 0;; x = std::min(x + Step, Right)) {
      Try(x, y);
      if (x == Right) break;
    }
    if (y == Bottom) break;
  }
  return Best;
}

namespace {

void Show_In_Front(gui::Control& Panel) {
  Panel.Set_Visible(true);
  Panel.Bring_To_Front();
  Panel.Repaint();
  for (gui::Control* c : Panel.Children())
    if (c->Visible()) c->Repaint();
}

// Waits for the next window message, at most the time left (microseconds)
// and never longer than the wake-up period: a waiting panel looks at its
// clock at least that often and never spins.
void Wait_Next_Message(int64_t Left_us) {
  if (!gui::Application::Exists()) return;
  const int64_t ms = std::clamp<int64_t>((Left_us + 999) / 1000, 0, Wake_Up_ms);
  if (ms > 0) gui::Application::Instance().Wait_Message(static_cast<int>(ms));
}

// The program closes: the panels stop waiting for their answer or time-out.
bool Program_Ending() {
  return Q.Execution_Code.Quit_Posted() || (gui::Application::Exists() && gui::Application::Instance().Terminated());
}

const TDemo_Chapter* Chapter_Of(int32_t Chapter) {
  for (const TDemo_Chapter& c : Chapters())
    if (c.Chapter == Chapter) return &c;
  return nullptr;
}

const TDemo_Step* Step_Of(int32_t Code) {
  for (const TDemo_Chapter& c : Chapters())
    for (const TDemo_Step& s : c.Steps)
      if (s.Code == Code) return &s;
  return nullptr;
}

const TDemo_Legende* Legende_Of(int32_t Code) {
  for (const TDemo_Chapter& c : Chapters())
    for (const TDemo_Legende& l : c.Legends)
      if (l.Code == Code) return &l;
  return nullptr;
}

// The common part of the two openings of a parameter panel.
void Open_Parameter_Panel(bool Assisted, bool Mouse_Info) {
  TNv_Button_V1* Preferences = Named<TNv_Button_V1>("Btn_Menu_Preferences");
  TNv_Button_V1* Parameters = Named<TNv_Button_V1>("Btn_Menu_Parameters");
  gui::Control* Menu = Named("Pnl_Menu");
  if (Preferences == nullptr || Parameters == nullptr || Menu == nullptr) return;
  const int32_t Menu_Row = Screen_Y(Menu->Top() + Menu->Height() / 2);
  // The drop panels of the menu bar all share one Top.
  auto Drop_Row = [](TNv_Button_V1& Menu_Button, const std::string& Item) {
    gui::Control* Drop = Named(Menu_Button.Tag_Str());
    gui::Control* Button = Named(Item);
    if (Drop == nullptr || Button == nullptr) return g_target.Mouse_Y;
    return Screen_Y(Drop->Top() + Button->Top() + Button->Height() / 2);
  };

  g_target.Mouse_X = Screen_X(Menu->Left() + Preferences->Left() + Preferences->Width() / 2);
  g_target.Mouse_Y = Menu_Row;
  Console::Move_Cursor_To(g_target.Mouse_X, g_target.Mouse_Y, 2000);
  g_target.Mouse_Y = Drop_Row(*Preferences, "Btn_Assisted_Mode");
  Console::Move_Cursor_To(g_target.Mouse_X, g_target.Mouse_Y, 1000);

  const TBtn_State State = Assisted ? Btn_On : Btn_Off;
  if (auto* b = Named<TNv_Button_V1>("Btn_Assisted_Mode")) b->SetStatus(State);
  if (auto* b = Named<TNv_Button_V1>("Btn_General_Parameters")) b->SetStatus(State);
  Q.Assisted_Mode = Assisted;
  if (Mouse_Info)
    Show_Demo_Small(Assisted ? "Be sure that the assisted mode is enabled" : "Be sure that the assisted mode is disabled",
                    Show_Demo_Small_Delay);
  else
    Console::Wait_Units(1000);

  g_target.Mouse_Y = Menu_Row;
  Console::Move_Cursor_To(g_target.Mouse_X, g_target.Mouse_Y, 1000);
  if (Q.Flg_Menu.NoMenu != 0) Panels::Leave_Current_Menu();
  g_target.Mouse_X = Screen_X(Menu->Left() + Parameters->Left() + Parameters->Width() / 2);
  Console::Move_Cursor_To(g_target.Mouse_X, g_target.Mouse_Y, 1000);
  g_target.Mouse_Y = Drop_Row(*Parameters, "Btn_General_Parameters");
  Console::Move_Cursor_To(g_target.Mouse_X, g_target.Mouse_Y, 1000);
  if (Q.Flg_Menu.NoMenu != 3) Panels::Enter_Menu(3);
  if (Mouse_Info)
    Show_Demo_Small("A left mouse click opens the panel ...", Show_Demo_Small_Delay);
  else
    Console::Wait_Units(1000);

  // Command 16 opens the panel; in a tour step it stays shown and the
  // dispatcher goes on at once.
  Panels::Leave_Current_Menu();
  if (Main_Scr != nullptr) Main_Scr->Btn_General_ParametersChange_State(Named("Btn_General_Parameters"));
  Execute::Execute_Function();
}

}  // namespace

// ---- Chapters ------------------------------------------------------------------------------------

std::span<const TDemo_Chapter> Chapters() { return g_chapters.empty() ? std::span(Program_Chapters()) : g_chapters; }
void Set_Chapters(std::span<const TDemo_Chapter> List) {
  g_chapters = List;
  g_entry = {};
}

// ---- Starting, the choice, the steps ---------------------------------------------------------------

void Demo_Show_General_Info() {
  std::string text = Welcome_Text[0];
  for (size_t k = 1; k < std::size(Welcome_Text); ++k) text += std::string("\r\n") + Welcome_Text[k];
  const int32_t Left = Show_Demo_Pnl("Welcome to the demonstration/tutorial software", text, " Exit", "Continue", 0);
  Q.Exit_Panel = Left == 1 ? 2 : 1;
  if (Q.Exit_Panel == 1) {
    g_entry = {};  // a new tour: no chapter has run
    Q.Demo_Saved_Simul = Q.Simul;
    Q.Demo_Saved_Ryn_Model = Q.Ryn_Model;
    Q.Demo_Saved_GetFile_Preview = Q.GetFile_Preview;
    const Parameter::TPanel_Position Setup =
        Main_Window_Services().Floating_Panel_Position(Parameter::TFloating_Panel::Pnl_Cinema_Setup);
    Q.Demo_Saved_Cinema_Setup_Top = Setup.Top;
    Q.Demo_Saved_Cinema_Setup_Left = Setup.Left;
  }
}

void Demo_Start() {
  End_Chapter();
  Q.Selected_Demo = 0;
  const std::string Directory = Q.Last_Used_Directory;
  const std::string File_Name = Q.Last_Used_FileName;
  do {
    Q.Exit_Panel = 0;
    Panels::Open_Panel(Named("Pnl_Demo_Selection"));
    if (Q.Exit_Panel != 1) {
      // A quit posted meanwhile (the window closed) stays: the program ends.
      if (!Is_Quit_Command(Q.Execution_Code)) Q.Execution_Code = Cmd_Leave_Tour;
      break;
    }
    if (const TDemo_Chapter* c = Chapter_Of(Q.Selected_Demo); c != nullptr && c->Opener != nullptr) {
      Begin_Chapter();
      c->Opener();
    }
    // A chapter that went back to the choice at once (the overview).
    if (Q.Selected_Demo % 10 == 0) End_Chapter();
  } while (Q.Selected_Demo % 10 == 0);
  Q.Last_Used_Directory = Directory;
  Q.Last_Used_FileName = File_Name;
}

int32_t Chapter_End_Code(int32_t Position) {
  const TDemo_Chapter* c = Chapter_Of(Position / 10 * 10);
  int32_t End = 0;
  if (c != nullptr)
    for (const TDemo_Step& s : c->Steps) End = std::max(End, s.Next);
  return End;
}

void Demo_Step(int32_t Selected_Demo) {
  if (const TDemo_Step* s = Step_Of(Selected_Demo); s != nullptr && s->Routine != nullptr) {
    s->Routine();
    return;
  }
  // Its chapter has not landed.
  Demo_Start();
}

void Define_Demo_Legende() {
  const TDemo_Legende* l = Legende_Of(Q.Selected_Demo);
  if (l == nullptr) return;
  Q.Demo_Next_Txt = l->Text != nullptr ? l->Text : "";
  Show_Demo_Pnl_Next(Q.Demo_Next_Txt, Next_Panel_Bottom_Right);
}

void Restore_Demo_Clip_Rect() { Console::Clip_Cursor(Q.Demo_Org_Clip_Rect); }

// ---- Explanation panels ------------------------------------------------------------------------------

int32_t Show_Demo_Pnl(const std::string& Title, const std::string& Txt_Info, const std::string& Txt_Btn_Cancel,
                      const std::string& Txt_Btn_Accept, int32_t Auto_Exit_Time) {
  gui::Control* Pnl = Named("Pnl_Demo_Info");
  auto* Lbl = Named<gui::Label>("Lbl_Demo_Title");
  auto* Memo = Named<gui::Memo>("Memo_Demo_Txt");
  auto* Accept = Named<TNv_Button_V1>("Btn_Pnl_Info_Demo_Accept");
  auto* Cancel = Named<TNv_Button_V1>("Btn_Pnl_Demo_Info_Cancel");
  if (Main_Scr == nullptr || Pnl == nullptr || Lbl == nullptr || Memo == nullptr || Accept == nullptr ||
      Cancel == nullptr) {
    Info::Err_Log(Err_Control_Unknown, "In Show_Demo_Pnl: the explanation panel is incomplete");
    return 0;
  }
  const int w = Pnl->Width();
  const int h = Pnl->Height();
  if (!Title.empty()) {
    Lbl->Set_Caption(Title);
    const int lw = Lbl->Text_Width(Title);
    Lbl->Set_Bounds((w - lw) / 2, 10, lw, Lbl->Height());
  }
  Lbl->Set_Visible(!Title.empty());
  if (!Txt_Info.empty()) Fill_Memo(*Memo, Txt_Info);
  Memo->Set_Visible(!Txt_Info.empty());
  const int Accept_Left = Place_Button(*Accept, Txt_Btn_Accept, w - 10, h);
  Place_Button(*Cancel, Txt_Btn_Cancel, Accept_Left - 10, h);

  Show_In_Front(*Pnl);
  Panels::Force_Mouse_In_Panel(Pnl);
  Q.Exit_Demo_Panel = 0;
  Q.Mouse_Btn_Continue_X = Main_Scr->Left() + Pnl->Left() + Accept->Left() + Accept->Width() / 2;
  Q.Mouse_Btn_Continue_Y = Main_Scr->Top() + Q.Client_Top + Pnl->Top() + Accept->Top() + Accept->Height() / 2;
  Console::Move_Cursor_To(Q.Mouse_Btn_Continue_X, Q.Mouse_Btn_Continue_Y, 50);

  TNv_Timer_V2& Timer = Demo_Timer();
  Timer.Start();
  const int64_t Limit_us = int64_t{Q.Cst_Demo_Time} * Auto_Exit_Time;
  for (;;) {
    Pump();
    // What the messages brought forward (an open menu kept in front by the
    // refresh) stays behind the tour's panel.
    Pnl->Bring_To_Front();
    if (Q.Exit_Demo_Panel != 0 || Program_Ending()) break;
    const int64_t Elapsed = Timer.Get_Delta_Time_us();
    if (Auto_Exit_Time != 0 && Elapsed > Limit_us) {
      Q.Exit_Demo_Panel = 1;  // a time-out counts as accepted
      break;
    }
    Wait_Next_Message(Auto_Exit_Time != 0 ? Limit_us - Elapsed + 1 : Wake_Up_ms * 1000);
  }
  Panels::Free_Mouse_From_Panel();
  Pnl->Set_Visible(false);
  Q.Execution_Code = Cmd_None;
  return Q.Exit_Demo_Panel == 2 ? 1 : 0;
}

void Show_Demo_Pnl_Next(const std::string& Texte, int32_t Panel_Pos) {
  gui::Control* Pnl = Named("Pnl_Demo_Next");
  auto* Memo = Named<gui::Memo>("Memo_Demo_Next");
  auto* Next = Named<TNv_Button_V1>("Btn_Pnl_Demo_Next");
  if (Main_Scr == nullptr || Pnl == nullptr || Memo == nullptr || Next == nullptr) {
    Info::Err_Log(Err_Control_Unknown, "In Show_Demo_Pnl_Next: the Next panel is incomplete");
    return;
  }
  Fill_Memo(*Memo, Texte);
  const int Lines = Texte.empty() ? 0 : std::max(Memo->Display_Line_Count(), 1);
  Memo->Set_Height(
      std::max(Lines * (std::abs(Memo->Font().Height) + 4) + 4, Lines > 0 ? Memo->Height_For_Lines(Lines) : 0));
  // Filled again at its new height: a text set while the memo was shorter
  // (an empty legend before) would show scrolled, its beginning cut.
  Fill_Memo(*Memo, Texte);
  Memo->Repaint();
  // Without a legend the panel still holds its button.
  Pnl->Set_Height(std::max(2 * Memo->Top() + Memo->Height(), Next->Height() + 2 * Memo->Top()));
  Pnl->Repaint();
  Next->Set_Top((Pnl->Height() - Next->Height()) / 2);
  Next->Repaint();
  if (gui::Control* Exit = Named("Btn_Pnl_Demo_Next_Exit")) Exit->Set_Top((Pnl->Height() - Exit->Height()) / 2);

  const int Window_W = Main_Scr->Width();
  const int Window_H = Main_Scr->Height();
  gui::Control* Menu = Named("Pnl_Menu");
  gui::Control* Status = Named("Pnl_Status");
  const int Below_Menu = Menu != nullptr ? Menu->Top() + Menu->Height() + 2 : 2;
  const int Above_Status = (Status != nullptr ? Status->Top() : Window_H) - Pnl->Height() - 2;
  switch (Panel_Pos) {
    case 0: Pnl->Set_Bounds((Window_W - Pnl->Width()) / 2, (Window_H - Pnl->Height()) / 2, Pnl->Width(), Pnl->Height()); break;
    case 1: Pnl->Set_Bounds(2, Below_Menu, Pnl->Width(), Pnl->Height()); break;
    case 2: Pnl->Set_Bounds(Window_W - Pnl->Width() - 10, Below_Menu, Pnl->Width(), Pnl->Height()); break;
    case 3: Pnl->Set_Bounds(2, Above_Status, Pnl->Width(), Pnl->Height()); break;
    case 4: Pnl->Set_Bounds(Window_W - Pnl->Width() - 10, Above_Status, Pnl->Width(), Pnl->Height()); break;
    default: break;
  }
  Pnl->Repaint();

  const int X = Main_Scr->Left() + Pnl->Left() + Next->Left() + Next->Width() / 2;
  const int Y = Main_Scr->Top() + Q.Client_Top + Pnl->Top() + Next->Top() + Next->Height() / 2;
  if (Panels::Mouse_Is_Forced_In_A_Panel()) Panels::Free_Mouse_From_Panel();
  // The moves of the glides before are through first: one arriving later,
  // outside the panel, would be brought back to its edge instead of Next.
  Pump();
  // The pointer waits on Next and stays in the panel, whose Exit leaves the
  // chapter: a user is never held without a way out.
  const gui::Point Origin = Pnl->Client_To_Screen({0, 0});
  Q.Demo_Local_Clip_Rect = {Origin.X, Origin.Y, Origin.X + Pnl->Width(), Origin.Y + Pnl->Height()};
  Console::Clip_Cursor(Q.Demo_Local_Clip_Rect);
  gui::Pointer::Set_Position({X, Y});
  Show_In_Front(*Pnl);
}

void Show_Demo_Small(const std::string& Txt_Info, int32_t Waiting_Before_Close) {
  gui::Control* Pnl = Named("Pnl_Demo_Small");
  auto* Lbl = Named<gui::Label>("Lbl_Mouse_Info");
  if (Main_Scr == nullptr || Pnl == nullptr || Lbl == nullptr) return;
  const gui::Point P = gui::Pointer::Position();
  Lbl->Set_Caption(Txt_Info);
  const int X = P.X - Main_Scr->Left();
  const int Width = Lbl->Text_Width(Txt_Info) + Lbl->Left() + 10;
  // Left of the pointer where it would run past the window's edge, as the large panel.
  const int Left = X + 5 + Width > Main_Scr->Width() ? std::max(0, X - Width + 5) : X + 5;
  Pnl->Set_Bounds(Left, P.Y - Main_Scr->Top() + 10, Width, Pnl->Height());
  Show_In_Front(*Pnl);
  if (Waiting_Before_Close > 0) {
    Console::Wait_Units(Waiting_Before_Close);
    Pnl->Set_Visible(false);
  }
}

void Show_Demo_Big(const std::string& Txt_Info) {
  gui::Control* Pnl = Named("Pnl_Demo_Big");
  auto* Memo = Named<gui::Memo>("Memo_Demo_Big");
  if (Main_Scr == nullptr || Pnl == nullptr || Memo == nullptr) return;
  Fill_Memo(*Memo, Txt_Info);
  Fit_Large_Panel(*Pnl, *Memo, Named("Btn_Pnl_Demo_Big_Accept"));
  const gui::Point P = gui::Pointer::Position();
  const int X = P.X - Main_Scr->Left();
  const int Y = P.Y - Main_Scr->Top();
  const int Left = X + 5 + Pnl->Width() > Main_Scr->Width() ? X - Pnl->Width() + 5 : X + 5;
  const int Top = Y + 5 + Pnl->Height() > Main_Scr->Height() ? Y - Pnl->Height() + 10 : Y + 10;
  // Never past the window's left or top edge: its text would be cut.
  const gui::Point Beside{std::max(0, Left), std::max(0, Top)};
  const gui::Point At = Large_Panel_Place(*Pnl, Main_Scr->Screen_To_Client(P), Beside);
  Pnl->Set_Bounds(At.X, At.Y, Pnl->Width(), Pnl->Height());
  const gui::Rect Saved = Console::Freeze_Pointer();
  Show_In_Front(*Pnl);

  Q.SpaceBar_Pressed = false;
  TNv_Timer_V2& Timer = Demo_Timer();
  Timer.Start();
  const int64_t Limit_us = int64_t{Q.Cst_Demo_Time} * Demo_AutoExit_Big;
  for (;;) {
    Pump();
    Pnl->Bring_To_Front();
    const int64_t Elapsed = Timer.Get_Delta_Time_us();
    if (Q.SpaceBar_Pressed || Elapsed >= Limit_us || Program_Ending()) break;
    Wait_Next_Message(Limit_us - Elapsed);
  }
  Console::Clip_Cursor(Saved);
  Pnl->Set_Visible(false);
}

// ---- Recordings ---------------------------------------------------------------------------------------

int32_t Demo_Replay_Pace_us() {
  const TBlock_Info& b = Q.Block_Info[1];
  const uint8_t* First = b.Start_Address;
  const uint8_t* Last = b.End_Address;
  if (First == nullptr || Last == nullptr || b.Nb_Profiles < 2 || Last - First + 1 < 2) return Default_Pace_us;
  const int64_t Room = Last - First + 1;
  const int64_t m = Rd16(First);
  // The second record lies whole in block 1, after the first.
  if (m < Result_Block::Record_Frame || m + 2 > Room) return Default_Pace_us;
  const uint8_t* Second = First + m;
  const int64_t L2 = Rd16(Second);
  if (L2 < Result_Block::Record_Frame || m + L2 > Room) return Default_Pace_us;
  const int64_t Stamp = Uti::Read_Time_Stamp_Count(Second);
  if (Stamp < Pace_Stamp_Min || Stamp > Pace_Stamp_Max) return Default_Pace_us;
  return static_cast<int32_t>(100 * Stamp);
}

bool Read_Demo_Data_File(const std::string& Name) {
  const std::string Folder = Q.Quor_Dir + "DEMO_DATA/";
  Q.Last_Used_Directory = Folder;
  Q.Last_Used_FileName = Name;
  // A missing folder would send the reader to the home directory.
  if (!os::Directory_Exists(Folder)) return false;
  if (Disk::Read_Measure(0) != 0) return false;
  // The reader told the user which record is damaged.
  if (Disk::Damaged_After_Record >= 0) return false;
  Q.Demo_TBP_us = Demo_Replay_Pace_us();
  // The status line's times between profiles are the new recording's own,
  // from its first record on.
  Q.TBP_Mean = Q.TBP_Min = Q.TBP_Max = Q.Demo_TBP_us / 1000.0;
  if (Q.Block_Info[1].Start_Address != nullptr) Q.Old_Time_Stamp = Uti::Read_Time_Stamp(Q.Block_Info[1].Start_Address);
  return true;
}

bool Load_Demo_File(const std::string& Name, TMissing_Message Message) {
  // A recording that cannot be read ends the program: the messages that say
  // so wait for the user, even in the middle of a step.
  const Info::TAnswer_Awaited Awaited;
  if (Read_Demo_Data_File(Name)) {
    if (!Is_Quit_Command(Q.Execution_Code)) Q.Execution_Code = Cmd_Restart;
    return true;
  }
  if (Message == TMissing_Message::Error)
    Info::Show_Info("Error ...", "The demonstration demo data file can not be found", "", "", "Exit");
  else
    Info::Show_Info("Fatal error in demonstration program", "No demonstration data found", "", "", "Exit");
  Q.Execution_Code = Cmd_Quit;
  return false;
}

void Open_Chapter(const std::string& Title, const std::string& Text) {
  Parameter::Read_Default_Parameters_Fct();
  Ryn_Init::Update_And_Restart();
  Pump();
  Restore_Demo_Clip_Rect();
  Show_Demo_Pnl(Title, Text, "", "Continue", 0);
}

// ---- Typing and the parameter panels -------------------------------------------------------------------

void Slow_Number_Introduction(const std::string& Number, int32_t Delay) {
  const gui::Rect Saved = Console::Freeze_Pointer();
  Console::Wait_Units(Delay);
  // A double click selects the field's value; the keys replace it.
  Console::Mouse_Left_Click();
  Console::Mouse_Left_Click();
  Pump();
  Console::Wait_Units(Delay);
  for (char c : Number) {
    gui::Injector().Key_Down(c == '.' ? 110 : static_cast<uint8_t>(c));
    Console::Wait_Units(Delay);
  }
  gui::Injector().Key_Down(13);
  // The keys reach the field now: a step that hides its panel next would
  // otherwise lose the value.
  Pump();
  Console::Clip_Cursor(Saved);
}

void Slow_text_Introduction(const std::string& Sadd, int32_t Delay) {
  const gui::Rect Saved = Console::Freeze_Pointer();
  Console::Wait_Units(Delay);
  for (char c : Sadd) {
    // Keys are sent by their upper-case codes; a capital is preceded by
    // Shift, so the field receives the text as it is written.
    const auto u = static_cast<unsigned char>(c);
    if (std::isupper(u) != 0) gui::Injector().Key_Down(Shift_Key);
    gui::Injector().Key_Down(static_cast<uint8_t>(std::toupper(u)));
    Console::Wait_Units(Delay);
  }
  Console::Clip_Cursor(Saved);
}

void Open_Assisted_Panel(bool Mouse_Info) { Open_Parameter_Panel(true, Mouse_Info); }
void Open_Normal_Panel(bool Mouse_Info) { Open_Parameter_Panel(false, Mouse_Info); }

// ---- Screen points ---------------------------------------------------------------------------------------

int32_t Screen_X(int32_t Client_X) { return (Main_Scr != nullptr ? Main_Scr->Left() : 0) + Q.Main_Border + Client_X; }
int32_t Screen_Y(int32_t Client_Y) { return (Main_Scr != nullptr ? Main_Scr->Top() : 0) + Q.Client_Top + Client_Y; }

gui::Control* Control_Named(const std::string& Name) { return Named(Name); }

gui::Point Client_Position(const gui::Control& C) {
  gui::Point p{C.Left(), C.Top()};
  for (const gui::Control* c = C.Parent(); c != nullptr && c != Main_Scr; c = c->Parent()) {
    p.X += c->Left();
    p.Y += c->Top();
  }
  return p;
}

gui::Point Centre_Of(const std::string& Name) {
  const gui::Control* c = Named(Name);
  if (c == nullptr) return {};
  const gui::Point p = Client_Position(*c);
  return {Screen_X(p.X + c->Width() / 2), Screen_Y(p.Y + c->Height() / 2)};
}

gui::Point Menu_Bar_Point(const std::string& Name) {
  const gui::Control* Menu = Named("Pnl_Menu");
  if (Menu == nullptr) return {};
  return {Centre_Of(Name).X, Screen_Y(Menu->Top() + Menu->Height() / 2)};
}

int32_t Row_Of(const std::string& Name) { return Centre_Of(Name).Y; }

void Pump() { W().Process_Messages(); }

}  // namespace Demo_base

// ---- The main window's tour handlers ----------------------------------------------------------------------

namespace {

void Choose_Chapter(gui::Control* Sender, int32_t Chapter) {
  Handler_Words::Button_Off(Sender);
  Q.Selected_Demo = Chapter;
  Q.Exit_Panel = 1;
}

}  // namespace

void TMain_Scr::Register_Demo_Handlers() {
#define QUOR_REGISTER(Name) Register_Handler(#Name, &TMain_Scr::Name)
  QUOR_REGISTER(Btn_Demo_overviewChange_State);
  QUOR_REGISTER(Btn_Demo_AssistedChange_State);
  QUOR_REGISTER(Btn_Demo_ParameterChange_State);
  QUOR_REGISTER(Btn_Demo_Moving_ScaleChange_State);
  QUOR_REGISTER(Btn_Demo_FiltersChange_State);
  QUOR_REGISTER(Btn_Demo_ComputeChange_State);
  QUOR_REGISTER(Btn_Demo_CursorsChange_State);
  QUOR_REGISTER(Btn_Demo_StoreChange_State);
  QUOR_REGISTER(Btn_Demo_Save_ParaChange_State);
  QUOR_REGISTER(Btn_Demo_ReadChange_State);
  QUOR_REGISTER(Btn_Demo_TgcChange_State);
  QUOR_REGISTER(Btn_Demo_ArtefactsChange_State);
  QUOR_REGISTER(Btn_Demo_MpxChange_State);
  QUOR_REGISTER(Btn_Demo_ZUZ_MDChange_State);
  QUOR_REGISTER(Btn_Demo_CancelChange_State);
  QUOR_REGISTER(Btn_Pnl_Info_Demo_AcceptChange_State);
  QUOR_REGISTER(Btn_Pnl_Demo_Info_CancelChange_State);
  QUOR_REGISTER(Btn_Pnl_Demo_NextChange_State);
#undef QUOR_REGISTER
  // The Next panel's Exit: the chapter ends there, through its last
  // position, which puts back what the chapter set up, and the choice shows.
  Register_Handler("Btn_Pnl_Demo_Next_ExitChange_State", gui::Event_Handler(gui::TNotify_Event([](gui::Control* Sender) {
                     Handler_Words::Button_Off(Sender);
                     if (Q.Current_Demo_Mode == 0) return;
                     Q.Selected_Demo = Demo_base::Chapter_End_Code(Q.Selected_Demo);
                     Handler_Words::Post_Command(Sender, Cmd_Tour_Next);
                   })));
}

void TMain_Scr::Btn_Demo_overviewChange_State(gui::Control* Sender) { Choose_Chapter(Sender, 10); }
void TMain_Scr::Btn_Demo_AssistedChange_State(gui::Control* Sender) { Choose_Chapter(Sender, 20); }
void TMain_Scr::Btn_Demo_ParameterChange_State(gui::Control* Sender) { Choose_Chapter(Sender, 30); }
void TMain_Scr::Btn_Demo_Moving_ScaleChange_State(gui::Control* Sender) { Choose_Chapter(Sender, 40); }
void TMain_Scr::Btn_Demo_FiltersChange_State(gui::Control* Sender) { Choose_Chapter(Sender, 50); }
void TMain_Scr::Btn_Demo_ComputeChange_State(gui::Control* Sender) { Choose_Chapter(Sender, 60); }
void TMain_Scr::Btn_Demo_CursorsChange_State(gui::Control* Sender) { Choose_Chapter(Sender, 70); }
void TMain_Scr::Btn_Demo_StoreChange_State(gui::Control* Sender) { Choose_Chapter(Sender, 80); }
void TMain_Scr::Btn_Demo_Save_ParaChange_State(gui::Control* Sender) { Choose_Chapter(Sender, 90); }
void TMain_Scr::Btn_Demo_ReadChange_State(gui::Control* Sender) { Choose_Chapter(Sender, 100); }
void TMain_Scr::Btn_Demo_TgcChange_State(gui::Control* Sender) { Choose_Chapter(Sender, 110); }
void TMain_Scr::Btn_Demo_ArtefactsChange_State(gui::Control* Sender) { Choose_Chapter(Sender, 120); }
void TMain_Scr::Btn_Demo_MpxChange_State(gui::Control* Sender) { Choose_Chapter(Sender, 130); }
void TMain_Scr::Btn_Demo_ZUZ_MDChange_State(gui::Control* Sender) { Choose_Chapter(Sender, 140); }

void TMain_Scr::Btn_Demo_CancelChange_State(gui::Control* Sender) {
  Handler_Words::Button_Off(Sender);
  if (gui::Control* p = Find("Pnl_Demo_Selection")) p->Set_Visible(false);
  Q.Exit_Panel = 2;
}

void TMain_Scr::Btn_Pnl_Info_Demo_AcceptChange_State(gui::Control* Sender) {
  Handler_Words::Button_Off(Sender);
  Q.Exit_Demo_Panel = 1;
}

void TMain_Scr::Btn_Pnl_Demo_Info_CancelChange_State(gui::Control* Sender) {
  Handler_Words::Button_Off(Sender);
  Q.Exit_Demo_Panel = 2;
}

void TMain_Scr::Btn_Pnl_Demo_NextChange_State(gui::Control* Sender) { Handler_Words::Post_Command(Sender, Cmd_Tour_Next); }
