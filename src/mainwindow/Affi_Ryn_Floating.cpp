// The floating panels of the main window: the rows they may take, their own
// default places, and what keeps them within reach after the user moved them.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Ryn_Init_Graph.h"
#include "widgets/Nv_Panel_V1.h"

namespace Affi_Ryn {

namespace {

constexpr int Reach = 50;  // pixels of a panel kept inside the window, sideways
constexpr int Gap = 10;    // between a default place and its neighbours or the bars
// What a plot keeps outside its frame: its tick values and axis title on the
// left (the title and its arrows alone in the first Left_Title pixels), its
// tick values and axis title below; the frame ends short of the plot's right.
constexpr int Left_Labels = 90;
constexpr int Left_Title = 45;
constexpr int Bottom_Labels = 70;
constexpr int Right_Margin = 20;

gui::Control* Named(const std::string& Name) { return Main_Scr != nullptr ? Main_Scr->Find(Name) : nullptr; }

int Height_Of(const char* Name) {
  const gui::Control* c = Named(Name);
  return c != nullptr && c->Visible() ? c->Height() : 0;
}

struct TExtent {
  int Width = 0, Height = 0;
};

// The largest a panel grows to: its own size, or as far as its children
// reach (the recorder bar shows its history row only in the pause).
TExtent Extent_Of(const char* Name) {
  const gui::Control* c = Named(Name);
  if (c == nullptr) return {};
  TExtent e{c->Width(), c->Height()};
  for (const gui::Control* k : c->Children()) {
    e.Width = std::max(e.Width, k->Left() + k->Width() + Gap);
    e.Height = std::max(e.Height, k->Top() + k->Height() + Gap);
  }
  return e;
}

// The panels that may be shown together each have their own place; the ones
// of one group never show at the same time and share theirs.
TExtent Extent_Of(std::initializer_list<const char*> Group) {
  TExtent e;
  for (const char* Name : Group) {
    const TExtent k = Extent_Of(Name);
    e.Width = std::max(e.Width, k.Width);
    e.Height = std::max(e.Height, k.Height);
  }
  return e;
}

bool In(const std::string& Name, std::initializer_list<const char*> Group) {
  return std::any_of(Group.begin(), Group.end(), [&](const char* g) { return Name == g; });
}

// Acquisition or replay: the recorder bar or the replay panel.
constexpr std::initializer_list<const char*> Bottom_Bars = {"Pnl_Recorder", "Pnl_Cinema_Setup"};
// The parameters of the mode shown (one mode at a time).
constexpr std::initializer_list<const char*> Mode_Panels = {"Pnl_FFT_Parameters", "Pnl_Histo_Parameters",
                                                            "Pnl_Flow_Parameters"};
// The tools, each of which locks the menus while it is open.
constexpr std::initializer_list<const char*> Tool_Panels = {"Pnl_Tgc", "Pnl_Artefact_Search", "Pnl_Acqui_IQ"};

}  // namespace

Free_Rows Floating_Rows(const gui::Control* Panel) {
  if (Panel == nullptr || Panel->Parent() == nullptr) return {};
  Free_Rows r{0, Panel->Parent()->Client_Height()};
  if (Main_Scr == nullptr || Panel->Parent() != Main_Scr) return r;
  if (const gui::Control* Menu = Named("Pnl_Menu"); Menu != nullptr && Menu->Visible())
    r.Top = Menu->Top() + Menu->Height();
  if (const gui::Control* Status = Named("Pnl_Status"); Status != nullptr && Status->Visible())
    r.Bottom = std::min(r.Bottom, Status->Top());
  return r;
}

void Check_For_Panel_Visibility(gui::Control* Panel) {
  if (Panel == nullptr || Panel->Parent() == nullptr) return;
  const int Cw = Panel->Parent()->Client_Width();
  const Free_Rows Rows = Floating_Rows(Panel);
  int L = Panel->Left();
  int T = Panel->Top();
  if (L + Panel->Width() < Reach) L = Reach - Panel->Width();
  if (L > Cw - Reach) L = Cw - Reach;
  // Never over the status line nor over the menu bar: a panel taller than
  // the rows between them keeps its top (and its title) reachable.
  if (T + Panel->Height() > Rows.Bottom) T = Rows.Bottom - Panel->Height();
  if (T < Rows.Top) T = Rows.Top;
  if (L != Panel->Left() || T != Panel->Top()) Panel->Set_Bounds(L, T, Panel->Width(), Panel->Height());
  Panel->Repaint();
}

void Keep_Dragged_Panel_Inside(gui::Control* Panel) {
  if (Panel == nullptr || Panel->Parent() == nullptr) return;
  // A drag ends with the whole panel in the window, between the bars, where
  // it fits; the rule of every refresh then finds nothing to do.
  const int Cw = Panel->Parent()->Client_Width();
  const Free_Rows Rows = Floating_Rows(Panel);
  const int L = std::max(std::min(Panel->Left(), Cw - Panel->Width()), 0);
  const int T = std::max(std::min(Panel->Top(), Rows.Bottom - Panel->Height()), Rows.Top);
  if (L != Panel->Left() || T != Panel->Top()) Panel->Set_Bounds(L, T, Panel->Width(), Panel->Height());
  Check_For_Panel_Visibility(Panel);
}

Parameter::TPanel_Position Default_Panel_Place(const std::string& Name, int32_t Client_Width, int32_t Client_Height) {
  const int Top = Height_Of("Pnl_Menu") + Gap;
  // The two plots of the modes that have floating panels, as they are laid
  // out in a window of this size. A plot keeps its tick values and axis
  // titles left of its frame and below it; its curves run inside the frame.
  const Ryn_Init_Graph::TPlot_Area Area = Ryn_Init_Graph::Plot_Area(Client_Width, Client_Height);
  const gui::Rect First = Ryn_Init_Graph::Plot_Tile(Area, Q.Display_Mode, 2, 1);
  const gui::Rect Second = Ryn_Init_Graph::Plot_Tile(Area, Q.Display_Mode, 2, 2);
  const int First_Inside = First.Left + Left_Labels;
  const int Second_Inside = Second.Right - Right_Margin;  // the frame's right edge
  const int Second_Floor = Second.Bottom - Bottom_Labels - Gap;
  const int First_Floor = First.Bottom - Bottom_Labels - Gap;
  const TExtent Values = Extent_Of("Pnl_Cursors_Values");
  const TExtent PRF = Extent_Of("Pnl_Flt_PRF");
  // A velocity, a trace or a histogram runs about the middle of its frame,
  // an echo along its foot: the top corners take the cursor values (first
  // plot) and the PRF panel (second plot), the bottom corners the recorder
  // bar (first plot) and the mode's parameters (second plot, under the
  // trace, spectrum or histogram they set). The TGC panel takes the first
  // plot below the cursor values, over echo amplitudes seldom reached, off
  // the TGC curve of the second plot and right of the first plot's title.
  const int Second_Row = Top + std::max(Values.Height, PRF.Height) + Gap;
  Parameter::TPanel_Position p{Top, First_Inside};
  if (Name == "Pnl_Flt_PRF") {
    const gui::Control* c = Named(Name);
    p = {Top, Second_Inside - (c != nullptr ? c->Width() : PRF.Width)};
  } else if (In(Name, Mode_Panels)) {
    const TExtent e = Extent_Of(Name.c_str());
    p = {Second_Floor - e.Height, Second.Right - Gap - e.Width};
  } else if (Name == "Pnl_Tgc") {
    // Where the first plot is too narrow for it, above the second plot's
    // axis title, which stands in the middle of its height.
    const bool Reaches_Second = First.Left + Left_Title + Extent_Of(Name.c_str()).Width > Second.Left;
    p = {Reaches_Second ? Top : Second_Row, First.Left + Left_Title};
  } else if (In(Name, Tool_Panels))
    p = {Second_Row, Client_Width - Gap - Extent_Of(Name.c_str()).Width};
  else if (Name == "Pnl_Recorder")
    p = {First_Floor - Extent_Of(Bottom_Bars).Height, First_Inside};
  else if (In(Name, Bottom_Bars))  // the replay panel, wider: from the plot's edge
    p = {First_Floor - Extent_Of(Bottom_Bars).Height, First.Left};
  else if (Name != "Pnl_Cursors_Values")
    if (const gui::Control* c = Named(Name)) p = {c->Top(), c->Left()};
  // A small window: the panel moved in as far as it fits, its top left
  // corner first.
  const TExtent e = Extent_Of(Name.c_str());
  p.Left = std::max(std::min(p.Left, Client_Width - e.Width), 0);
  p.Top = std::max(std::min(p.Top, Client_Height - Height_Of("Pnl_Status") - e.Height), Height_Of("Pnl_Menu"));
  return p;
}

const std::vector<std::string>& Floating_Panels() {
  static const std::vector<std::string> Names = {
      "Pnl_Recorder",         "Pnl_Cinema_Setup", "Pnl_Cursors_Values", "Pnl_Flt_PRF",         "Pnl_FFT_Parameters",
      "Pnl_Histo_Parameters", "Pnl_Flow_Parameters", "Pnl_Tgc",         "Pnl_Artefact_Search", "Pnl_Acqui_IQ"};
  return Names;
}

void Attach_Floating_Panels() {
  for (const std::string& Name : Floating_Panels())
    if (auto* p = Main_Scr != nullptr ? Main_Scr->Find_As<TNv_Panel_V1>(Name) : nullptr)
      p->OnMove_Panel = [](gui::Control* Sender) { Keep_Dragged_Panel_Inside(Sender); };
}

void Follow_Window_Resize(int Old_Client_Width, int Old_Client_Height) {
  if (Main_Scr == nullptr) return;
  const int Cw = Main_Scr->Client_Width();
  const int Ch = Main_Scr->Client_Height();
  for (const std::string& Name : Floating_Panels()) {
    gui::Control* c = Named(Name);
    if (c == nullptr || c->Parent() != Main_Scr) continue;
    int L = c->Left(), T = c->Top();
    const int W = c->Width(), H = c->Height();
    // Nearer the right (bottom) edge than the left (top) one: that distance is kept.
    if (const int Right_Gap = Old_Client_Width - (L + W); Right_Gap < L) L = Cw - W - Right_Gap;
    if (const int Bottom_Gap = Old_Client_Height - (T + H); Bottom_Gap < T) T = Ch - H - Bottom_Gap;
    const Free_Rows Rows = Floating_Rows(c);
    L = std::max(std::min(L, Cw - W), 0);
    T = std::max(std::min(T, Rows.Bottom - H), Rows.Top);
    if (L != c->Left() || T != c->Top()) c->Set_Bounds(L, T, W, H);
  }
}

void Place_Unstored_Panels() {
  if (Main_Scr == nullptr) return;
  for (const char* Name : {"Pnl_FFT_Parameters", "Pnl_Tgc", "Pnl_Artefact_Search", "Pnl_Acqui_IQ"}) {
    gui::Control* c = Named(Name);
    if (c == nullptr) continue;
    const Parameter::TPanel_Position p = Default_Panel_Place(Name, Main_Scr->Client_Width(), Main_Scr->Client_Height());
    c->Set_Bounds(p.Left, p.Top, c->Width(), c->Height());
    Check_For_Panel_Visibility(c);
  }
}

}  // namespace Affi_Ryn
