// The floating panels of the main window: the rows they may take, the places
// of the panels the user never placed, and what keeps them within reach after
// the user moved them.
#include <algorithm>
#include <array>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Ryn_Init_Graph.h"
#include "widgets/Drawn_Area.h"
#include "widgets/Nv_Panel_V1.h"
#include "widgets/Ryn_Plot.h"
#include "widgets/vector_plot.h"

namespace Affi_Ryn {

namespace {

constexpr int Reach = 50;  // pixels of a panel kept inside the window, sideways
constexpr int Gap = 10;    // between a panel and its neighbours, the bars or an edge
constexpr int Step = 2;    // of the search for a free place, in pixels

gui::Control* Named(const std::string& Name) { return Main_Scr != nullptr ? Main_Scr->Find(Name) : nullptr; }

// The panels the user placed (a drag, a place read from a setting); the
// others go where the display leaves room for them.
std::map<const gui::Control*, bool> g_user_placed;

bool Overlap(const gui::Rect& a, const gui::Rect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// ---- What a plot shows where

// A shown plot: its frame, what it has drawn (its curves, marks, bars,
// traces or arrows, in its own coordinates), its axis titles with their
// arrows, and its tick values left of the frame and below it.
struct TPlot_Zones {
  gui::Rect Frame;
  gui::Point Origin;  // the plot's top-left corner in the window
  const TDrawn_Area* Drawn = nullptr;
  std::vector<gui::Rect> Titles, Labels;

  // How much of what the plot drew lies under a rectangle of the window.
  int64_t Drawn_Under(const gui::Rect& p) const {
    return Drawn != nullptr ? Drawn->Count_In({p.Left - Origin.X, p.Top - Origin.Y, p.Right - Origin.X,
                                                p.Bottom - Origin.Y})
                            : 0;
  }
};

bool Shown_Here(const gui::Control* c) { return c != nullptr && c->Visible() && c->Parent() == Main_Scr; }

std::vector<TPlot_Zones> Shown_Plots() {
  std::vector<TPlot_Zones> z;
  for (int32_t i = 1; i <= Nb_Profil_Plots; ++i) {
    const TRyn_Plot* P = Q.Profil_Plot[i];
    if (!Shown_Here(P)) continue;
    TPlot_Zones p;
    const int L = P->Left(), T = P->Top();
    p.Frame = {L + P->Xorg() + 1, T + P->Yorg() - P->Lg_Axe_Y() + 1, L + P->Xorg() + P->Lg_Axe_X(), T + P->Yorg()};
    p.Origin = {L, T};
    p.Drawn = &P->Drawn();
    // A title runs between the boxes of its arrows; drawn arrows count
    // with it.
    const gui::Point Up = P->Arrow_Up_Box(), Down = P->Arrow_Down_Box();
    const gui::Point Left = P->Arrow_Left_Box(), Right = P->Arrow_Right_Box();
    const int Y_Arrows = P->Movable_Y_Scale() || P->Active_Y_Arrows() ? 0 : 20 + P->Marge();
    const int X_Arrows = P->Movable_X_Scale() || P->Active_X_Arrows() ? 0 : 20 + P->Marge();
    p.Titles.push_back({L + Up.X, T + Up.Y + Y_Arrows, L + Up.X + 20, T + Down.Y + 20 - Y_Arrows});
    p.Titles.push_back({L + Right.X + X_Arrows, T + Right.Y, L + Left.X + 20 - X_Arrows, T + Left.Y + 20});
    p.Labels.push_back({L + Up.X + 20, p.Frame.Top - 10, p.Frame.Left, p.Frame.Bottom + 10});
    p.Labels.push_back({p.Frame.Left - 20, p.Frame.Bottom, p.Frame.Right + 20, p.Frame.Bottom + 22});
    z.push_back(p);
  }
  // The vector plot's axis, its depths and its arrows are what it draws.
  for (const TVector_Plot* V : Q.Vectors_Plot) {
    if (!Shown_Here(V)) continue;
    TPlot_Zones p;
    p.Frame = {V->Left() + V->Marge(), V->Top() + V->Marge(), V->Left() + V->Width() - V->Marge(),
               V->Top() + V->Height() - V->Marge()};
    p.Origin = {V->Left(), V->Top()};
    p.Drawn = &V->Drawn();
    z.push_back(p);
  }
  return z;
}

// ---- Where a panel may go

// What a place must leave uncovered, from the strictest test to the loosest:
// the tick values; what the plots drew; the axis titles; the window's
// controls and the other panels; the window itself. None: not even inside
// the window.
enum class TRule { Labels, Curves, Titles, Controls, Window, None };
constexpr TRule Rules[] = {TRule::Labels, TRule::Curves, TRule::Titles, TRule::Controls, TRule::Window};

struct TRoom {
  int Width = 0;
  Free_Rows Rows;
  std::vector<TPlot_Zones> Plots;
  std::vector<gui::Rect> Taken;  // controls and panels already placed
};

// The strictest rule a place keeps.
TRule Rule_Kept(const TRoom& r, const gui::Rect& p) {
  if (p.Left < 0 || p.Right > r.Width || p.Top < r.Rows.Top || p.Bottom > r.Rows.Bottom) return TRule::None;
  const auto Any = [&](const std::vector<gui::Rect>& v) {
    return std::any_of(v.begin(), v.end(), [&](const gui::Rect& k) { return Overlap(p, k); });
  };
  if (Any(r.Taken)) return TRule::Window;
  const auto Any_Plot = [&](auto Covers) { return std::any_of(r.Plots.begin(), r.Plots.end(), Covers); };
  if (Any_Plot([&](const TPlot_Zones& z) { return Any(z.Titles); })) return TRule::Controls;
  if (Any_Plot([&](const TPlot_Zones& z) { return z.Drawn_Under(p) > 0; })) return TRule::Titles;
  if (Any_Plot([&](const TPlot_Zones& z) { return Any(z.Labels); })) return TRule::Curves;
  return TRule::Labels;
}

// A way to look for a place: along one side of a plot's frame (the left or
// the right edge inside it), from its top down or from its foot up.
struct TWay {
  int Plot;  // 1 = the first shown, -1 = the last
  bool Right, Up;
};

std::vector<TWay> Ways_Of(const std::string& Name) {
  // The cursor values at the top left of the first plot, the PRF panel at
  // the top right of the last one, the recorder bar and the replay panel at
  // the foot of the first one, a mode's parameters at the foot (the
  // spectrum's at the top) of the last one, the tools over the first plot
  // (the raw-data panel and the PRF sweep off it, where cursor 1 chooses a
  // gate and the echoes are watched).
  if (Name == "Pnl_Cursors_Values") return {{1, false, false}, {1, true, false}, {-1, false, false}};
  if (Name == "Pnl_Flt_PRF") return {{-1, true, false}, {1, true, false}, {-1, true, true}};
  if (Name == "Pnl_Recorder" || Name == "Pnl_Cinema_Setup")
    return {{1, false, true}, {1, false, false}, {1, true, true}, {-1, false, true}};
  if (Name == "Pnl_FFT_Parameters") return {{-1, true, false}, {-1, true, true}};
  if (Name == "Pnl_Histo_Parameters" || Name == "Pnl_Flow_Parameters") return {{-1, true, true}, {-1, true, false}};
  if (Name == "Pnl_Tgc") return {{1, false, false}, {1, false, true}};
  return {{-1, true, false}, {-1, true, true}};
}

struct TPlace {
  gui::Point At;
  TRule Rule;
};

gui::Rect Place_Rect(const TPlace& p, const gui::Control& c) {
  return {p.At.X, p.At.Y, p.At.X + c.Width(), p.At.Y + c.Height()};
}

// How much of what the plots drew a place covers.
int64_t Drawn_Covered(const TRoom& r, const gui::Rect& p) {
  int64_t n = 0;
  for (const TPlot_Zones& z : r.Plots) n += z.Drawn_Under(p);
  return n;
}

// The place for a panel of size W x H: under the strictest rule that any
// place keeps, the first place along its ways, then along every side of
// every shown plot, else the place nearest the start of its first way
// anywhere in the window. Where every place covers some of what the plots
// drew, the one that covers least. A hidden panel looks along the sides
// only (the refresh that shows it places it again).
TPlace Free_Place(const TRoom& r, const std::string& Name, int W, int H, bool Shown) {
  const TPlace Fallback{{Gap, r.Rows.Top + Gap}, TRule::None};
  if (r.Plots.empty()) return Fallback;
  std::vector<TWay> Ways = Ways_Of(Name);
  for (int i = 1; i <= static_cast<int>(r.Plots.size()); ++i)
    for (const bool Right : {false, true})
      for (const bool Up : {false, true}) Ways.push_back({i, Right, Up});
  std::vector<gui::Point> Along;
  for (const TWay& w : Ways) {
    const int k = w.Plot > 0 ? std::min<int>(w.Plot, r.Plots.size()) : static_cast<int>(r.Plots.size());
    const gui::Rect& F = r.Plots[k - 1].Frame;
    const int x = w.Right ? F.Right - Step - W : F.Left + Step;
    if (!w.Up)
      for (int y = r.Rows.Top + Gap; y + H <= r.Rows.Bottom; y += Step) Along.push_back({x, y});
    else
      for (int y = std::min(F.Bottom, r.Rows.Bottom) - Step - H; y >= r.Rows.Top; y -= Step) Along.push_back({x, y});
  }
  // The best place found under each rule: the first along the ways, else
  // the nearest; where the rule lets it cover drawings, the one covering
  // least first.
  struct TBest {
    bool Found = false;
    gui::Point At;
    int64_t Covered = 0, Distance = 0;
  };
  std::array<TBest, std::size(Rules)> Best;
  const auto Try = [&](gui::Point a, int64_t Distance) {
    const gui::Rect p{a.X, a.Y, a.X + W, a.Y + H};
    const TRule k = Rule_Kept(r, p);
    if (k == TRule::None) return k;
    const int64_t Covered = k >= TRule::Titles ? Drawn_Covered(r, p) : 0;
    TBest& b = Best[static_cast<size_t>(k)];
    if (!b.Found || Covered < b.Covered || (Covered == b.Covered && Distance < b.Distance))
      b = {true, a, Covered, Distance};
    return k;
  };
  for (const gui::Point a : Along)
    if (Try(a, -1) == TRule::Labels) return {a, TRule::Labels};
  if (Shown) {
    const gui::Point Start = Along.empty() ? Fallback.At : Along.front();
    constexpr int Grid = 8;  // of the search over the whole window, pixels
    for (int y = r.Rows.Top; y + H <= r.Rows.Bottom; y += Grid)
      for (int x = 0; x + W <= r.Width; x += Grid)
        Try({x, y}, int64_t{x - Start.X} * (x - Start.X) + int64_t{y - Start.Y} * (y - Start.Y));
  }
  for (const TRule Rule : Rules)
    if (const TBest& b = Best[static_cast<size_t>(Rule)]; b.Found) return {b.At, Rule};
  return Fallback;
}

// The order in which the panels the user never placed take their places:
// the larger and the more specific first.
constexpr std::array<const char*, 10> Placing_Order = {
    "Pnl_Tgc",          "Pnl_Artefact_Search", "Pnl_Acqui_IQ",       "Pnl_FFT_Parameters", "Pnl_Histo_Parameters",
    "Pnl_Flow_Parameters", "Pnl_Recorder",     "Pnl_Cinema_Setup",   "Pnl_Cursors_Values", "Pnl_Flt_PRF"};

// A shown panel the display placed: the rule its place kept then, how much
// of the plots' drawings it covered, and its size. The same display keeps
// it there while that place stays about as good as any; another display
// (other plots, another window size, other controls) or another size of the
// panel places it afresh.
struct TDisplay_Place {
  TRule Rule;
  int64_t Covered;
  int Width, Height;
};
std::map<const gui::Control*, TDisplay_Place> g_display_placed;

// The panels of Placing_Order on the window, looked up once for it: after
// each profile they are looked at, and the window keeps them while it lives.
struct TPlacing_Panels {
  const TMain_Scr* Form = nullptr;
  std::array<gui::Control*, Placing_Order.size()> Panel{};
};
TPlacing_Panels g_placing;

const std::array<gui::Control*, Placing_Order.size()>& Placing_Panels() {
  if (g_placing.Form != Main_Scr) {
    g_placing.Form = Main_Scr;
    for (size_t i = 0; i < Placing_Order.size(); ++i) g_placing.Panel[i] = Named(Placing_Order[i]);
  }
  return g_placing.Panel;
}
// The display the panels were placed for: the window's size, the frames of
// its plots and the controls beside them.
std::vector<gui::Rect> g_display;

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

bool Placed_By_User(const gui::Control* Panel) {
  const auto i = g_user_placed.find(Panel);
  return i != g_user_placed.end() && i->second;
}

Parameter::TPanel_Position Kept_Place(const gui::Control* Panel) {
  if (Panel == nullptr) return {0, 0};
  return Placed_By_User(Panel) ? Parameter::TPanel_Position{Panel->Top(), Panel->Left()} : Parameter::Display_Place;
}

void Take_Kept_Place(gui::Control* Panel, Parameter::TPanel_Position Place) {
  if (Panel == nullptr) return;
  g_user_placed[Panel] = Place != Parameter::Display_Place;
  g_display_placed.erase(Panel);
  if (Place == Parameter::Display_Place) {
    Place_Panels_Of_The_Display();
    return;
  }
  // As a drag by the user ends: a place kept for a larger window, or
  // damaged, must not leave the panel partly out of it.
  Panel->Set_Bounds(Place.Left, Place.Top, Panel->Width(), Panel->Height());
  Keep_Dragged_Panel_Inside(Panel);
}

void Place_Panels_Of_The_Display() {
  if (Main_Scr == nullptr) return;
  TRoom r;
  r.Width = Main_Scr->Client_Width();
  r.Rows = Floating_Rows(Named("Pnl_Recorder"));
  r.Plots = Shown_Plots();
  if (r.Plots.empty()) {
    // No plot: the panels go where the plots would be.
    const Ryn_Init_Graph::TPlot_Area a = Ryn_Init_Graph::Plot_Area();
    TPlot_Zones Area;
    Area.Frame = {a.Left, a.Top, a.Left + a.Width - 20, a.Top + a.Height - 20};
    r.Plots.push_back(Area);
  }
  // The fast-access columns are the window's controls beside the plots.
  for (const char* Name : {"Pnl_Fast_Access_Para", "Pnl_MD_Fast_Access_Para"})
    if (const gui::Control* c = Named(Name); c != nullptr && c->Visible()) r.Taken.push_back(c->Bounds_Rect());
  std::vector<gui::Rect> Display{{0, r.Rows.Top, r.Width, r.Rows.Bottom}};
  for (const TPlot_Zones& z : r.Plots) Display.push_back(z.Frame);
  Display.insert(Display.end(), r.Taken.begin(), r.Taken.end());
  if (Display != g_display) g_display_placed.clear();
  g_display = Display;
  // The shown panels the user placed stay where they are.
  for (const std::string& Name : Floating_Panels())
    if (const gui::Control* c = Named(Name); c != nullptr && c->Visible() && Placed_By_User(c))
      r.Taken.push_back(c->Bounds_Rect());
  // The shown ones first, each clear of those placed before it; then the
  // hidden ones, for the moment they show.
  for (const bool Shown : {true, false})
    for (size_t i = 0; i < Placing_Order.size(); ++i) {
      const std::string Name = Placing_Order[i];
      gui::Control* c = Placing_Panels()[i];
      if (c == nullptr || c->Visible() != Shown || Placed_By_User(c) || c->Parent() != Main_Scr) continue;
      // Hidden a moment (a replay starting again, a store), a panel keeps
      // the place this display gave it.
      if (!Shown && g_display_placed.count(c) != 0) continue;
      TPlace p = Free_Place(r, Name, c->Width(), c->Height(), Shown);
      // Where the display put it before stays its place while it is about
      // as good as any (where every place covers drawings, while it covers
      // no more than a quarter more than the best one): it moves only when
      // what it covers now asks for it, not at each new profile.
      if (const auto i = g_display_placed.find(c);
          i != g_display_placed.end() && i->second.Width == c->Width() && i->second.Height == c->Height()) {
        const gui::Rect Now = c->Bounds_Rect();
        const TRule Here = Rule_Kept(r, Now);
        if (Here < p.Rule || (Here == p.Rule && 4 * Drawn_Covered(r, Now) <= 5 * Drawn_Covered(r, Place_Rect(p, *c))))
          p = {{c->Left(), c->Top()}, Here};
      }
      if (p.At.X != c->Left() || p.At.Y != c->Top()) c->Set_Bounds(p.At.X, p.At.Y, c->Width(), c->Height());
      // A hidden panel's place is a first guess: the refresh that shows it
      // places it afresh.
      if (!Shown) continue;
      g_display_placed[c] = {p.Rule, Drawn_Covered(r, Place_Rect(p, *c)), c->Width(), c->Height()};
      r.Taken.push_back({p.At.X - Gap, p.At.Y - Gap, p.At.X + c->Width() + Gap, p.At.Y + c->Height() + Gap});
    }
}

void Keep_Panels_Off_The_Drawing() {
  if (Main_Scr == nullptr) return;
  // A panel shown since the last refresh has no place of this display yet.
  for (const gui::Control* c : Placing_Panels())
    if (Shown_Here(c) && !Placed_By_User(c) && g_display_placed.count(c) == 0) {
      Place_Panels_Of_The_Display();
      return;
    }
  TRoom r;
  r.Plots = Shown_Plots();
  for (const auto& [c, Place] : g_display_placed) {
    if (!c->Visible() || Placed_By_User(c)) continue;
    // A panel placed clear of the drawings looks again as soon as one
    // reaches under it; one that had to cover some, once it covers an
    // eighth more than it did.
    if (Drawn_Covered(r, c->Bounds_Rect()) > Place.Covered + Place.Covered / 8) {
      Place_Panels_Of_The_Display();
      return;
    }
  }
}

const std::vector<std::string>& Floating_Panels() {
  static const std::vector<std::string> Names = {
      "Pnl_Recorder",         "Pnl_Cinema_Setup", "Pnl_Cursors_Values", "Pnl_Flt_PRF",         "Pnl_FFT_Parameters",
      "Pnl_Histo_Parameters", "Pnl_Flow_Parameters", "Pnl_Tgc",         "Pnl_Artefact_Search", "Pnl_Acqui_IQ"};
  return Names;
}

void Attach_Floating_Panels() {
  g_user_placed.clear();
  g_display_placed.clear();
  g_display.clear();
  g_placing = {};  // a new window, maybe where an old one was
  for (const std::string& Name : Floating_Panels())
    if (auto* p = Main_Scr != nullptr ? Main_Scr->Find_As<TNv_Panel_V1>(Name) : nullptr)
      p->OnMove_Panel = [](gui::Control* Sender) {
        g_user_placed[Sender] = true;
        g_display_placed.erase(Sender);
        Keep_Dragged_Panel_Inside(Sender);
      };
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
    // Nearer the right (bottom) edge than the left (top) one: that distance
    // is kept. (The display laid out again for the new size places the
    // panels the user never placed.)
    if (const int Right_Gap = Old_Client_Width - (L + W); Right_Gap < L) L = Cw - W - Right_Gap;
    if (const int Bottom_Gap = Old_Client_Height - (T + H); Bottom_Gap < T) T = Ch - H - Bottom_Gap;
    const Free_Rows Rows = Floating_Rows(c);
    L = std::max(std::min(L, Cw - W), 0);
    T = std::max(std::min(T, Rows.Bottom - H), Rows.Top);
    if (L != c->Left() || T != c->Top()) c->Set_Bounds(L, T, W, H);
  }
}

}  // namespace Affi_Ryn
