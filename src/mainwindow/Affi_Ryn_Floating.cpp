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

// Where the curves of a plot usually run: bands of its frame's height, as
// fractions from its top (the largest value) to its bottom. A velocity, a
// frequency, a trace or a histogram of velocities runs about the middle, an
// echo, an energy or a spectrum along the foot; the azimuth of 2D/3D at both
// ends of its scale, the module over most of it. The TGC curve is where its
// gains put it.
struct TBand {
  double From, To;
};
using TBands = std::vector<TBand>;
const TBands Middle{{0.25, 0.65}};
const TBands Foot{{0.7, 1.0}};
const TBands Whole{{0.0, 1.0}};
const TBands Both_Ends{{0.0, 0.15}, {0.85, 1.0}};
const TBands Most{{0.0, 0.9}};

TBands Tgc_Bands() {
  // Gain of a cell: -40 dB for byte 0 to +40 dB for 255, over a scale of
  // -40..40 dB.
  const int32_t Cells = std::clamp<int32_t>(Q.Nb_Tgc_Cells, 1, static_cast<int32_t>(Q.Tgc_Values.size()));
  int Low = 255, High = 0;
  for (int32_t c = 0; c < Cells; ++c) {
    Low = std::min<int>(Low, Q.Tgc_Values[c]);
    High = std::max<int>(High, Q.Tgc_Values[c]);
  }
  return {{std::max(0.0, 1.0 - High / 255.0 - 0.01), std::min(1.0, 1.0 - Low / 255.0 + 0.01)}};
}

TBands Curve_Bands(int32_t Plot) {
  const bool First = Plot == 1;
  switch (Q.Measured_Data) {
    case Meas_Velocity:
    case Meas_Doppler_Frequency: return Middle;
    case Meas_Echo:
    case Meas_Energy: return Foot;
    case Meas_Velocity_Echo:
    case Meas_Velocity_Energy:
    case Meas_Velocity_Spectrum: return First ? Middle : Foot;
    case Meas_Velocity_Time:
    case Meas_Velocity_Flow_Rate:
    case Meas_Velocity_Histo: return Middle;
    case Meas_Velocity_Tgc: return First ? Middle : Tgc_Bands();
    case Meas_Echo_Tgc: return First ? Foot : Tgc_Bands();
    case Meas_Echo_Histo:
    case Meas_Energy_Histo: return Foot;
    case Meas_Space_Time: return First ? Middle : Whole;
    case Meas_ZUZ_2D_Frequency:
    case Meas_ZUZ_2D_Velocity:
    case Meas_ZUZ_3D_Frequency:
    case Meas_ZUZ_3D_Velocity: return Middle;
    case Meas_ZUZ_2D_Echo:
    case Meas_ZUZ_3D_Echo: return Foot;
    case Meas_ZUZ_2D_Module:
    case Meas_ZUZ_3D_Module: return First ? Most : Plot == 2 ? Both_Ends : Middle;
    default: return Whole;
  }
}

// A shown plot: its frame, where its curves run, its axis titles with their
// arrows, and its tick values left of the frame and below it.
struct TPlot_Zones {
  gui::Rect Frame;
  std::vector<gui::Rect> Curves, Titles, Labels;
};

std::vector<TPlot_Zones> Shown_Plots() {
  std::vector<TPlot_Zones> z;
  for (int32_t i = 1; i <= Nb_Profil_Plots; ++i) {
    const TRyn_Plot* P = Q.Profil_Plot[i];
    if (P == nullptr || !P->Visible() || P->Parent() != Main_Scr) continue;
    TPlot_Zones p;
    const int L = P->Left(), T = P->Top();
    p.Frame = {L + P->Xorg() + 1, T + P->Yorg() - P->Lg_Axe_Y() + 1, L + P->Xorg() + P->Lg_Axe_X(), T + P->Yorg()};
    const int H = p.Frame.Bottom - p.Frame.Top;
    for (const TBand& b : Curve_Bands(i))
      p.Curves.push_back({p.Frame.Left, p.Frame.Top + static_cast<int>(b.From * H), p.Frame.Right,
                          p.Frame.Top + static_cast<int>(b.To * H + 0.999)});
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
  return z;
}

// ---- Where a panel may go

// What a place must leave uncovered, from the strictest test to the loosest:
// the tick values; the curves; the axis titles; the window's controls and
// the other panels; the window itself.
enum class TRule { Labels, Curves, Titles, Controls, Window };

struct TRoom {
  int Width = 0;
  Free_Rows Rows;
  std::vector<TPlot_Zones> Plots;
  std::vector<gui::Rect> Taken;  // controls and panels already placed
};

bool Free(const TRoom& r, const gui::Rect& p, TRule Loosest) {
  if (p.Left < 0 || p.Right > r.Width || p.Top < r.Rows.Top || p.Bottom > r.Rows.Bottom) return false;
  const auto Any = [&](const std::vector<gui::Rect>& v) {
    return std::any_of(v.begin(), v.end(), [&](const gui::Rect& k) { return Overlap(p, k); });
  };
  if (Loosest >= TRule::Window) return true;
  if (Any(r.Taken)) return false;
  for (const TPlot_Zones& z : r.Plots) {
    if (Loosest < TRule::Controls && Any(z.Titles)) return false;
    if (Loosest < TRule::Titles && Any(z.Curves)) return false;
    if (Loosest < TRule::Curves && Any(z.Labels)) return false;
  }
  return true;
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

// The first free place for a panel of size W x H along its ways, then along
// every side of every shown plot; the strictest rule that any place keeps.
// Without a plot, the top left of the free rows.
gui::Point Free_Place(const TRoom& r, const std::string& Name, int W, int H) {
  const gui::Point Fallback{Gap, r.Rows.Top + Gap};
  if (r.Plots.empty()) return Fallback;
  std::vector<TWay> Ways = Ways_Of(Name);
  for (int i = 1; i <= static_cast<int>(r.Plots.size()); ++i)
    for (const bool Right : {false, true})
      for (const bool Up : {false, true}) Ways.push_back({i, Right, Up});
  for (const TRule Rule : {TRule::Labels, TRule::Curves, TRule::Titles, TRule::Controls, TRule::Window})
    for (const TWay& w : Ways) {
      const int k = w.Plot > 0 ? std::min<int>(w.Plot, r.Plots.size()) : static_cast<int>(r.Plots.size());
      const gui::Rect& F = r.Plots[k - 1].Frame;
      const int x = w.Right ? F.Right - Step - W : F.Left + Step;
      if (!w.Up) {
        for (int y = r.Rows.Top + Gap; y + H <= r.Rows.Bottom; y += Step)
          if (Free(r, {x, y, x + W, y + H}, Rule)) return {x, y};
      } else {
        for (int y = std::min(F.Bottom, r.Rows.Bottom) - Step - H; y >= r.Rows.Top; y -= Step)
          if (Free(r, {x, y, x + W, y + H}, Rule)) return {x, y};
      }
    }
  return Fallback;
}

// The order in which the panels the user never placed take their places:
// the larger and the more specific first.
constexpr std::array<const char*, 10> Placing_Order = {
    "Pnl_Tgc",          "Pnl_Artefact_Search", "Pnl_Acqui_IQ",       "Pnl_FFT_Parameters", "Pnl_Histo_Parameters",
    "Pnl_Flow_Parameters", "Pnl_Recorder",     "Pnl_Cinema_Setup",   "Pnl_Cursors_Values", "Pnl_Flt_PRF"};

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
  // The fast-access columns and the vector plots are the window's controls
  // beside the plots.
  for (const char* Name : {"Pnl_Fast_Access_Para", "Pnl_MD_Fast_Access_Para"})
    if (const gui::Control* c = Named(Name); c != nullptr && c->Visible()) r.Taken.push_back(c->Bounds_Rect());
  for (const TVector_Plot* v : Q.Vectors_Plot)
    if (v != nullptr && v->Visible() && v->Parent() == Main_Scr) r.Taken.push_back(v->Bounds_Rect());
  // The shown panels the user placed stay where they are.
  for (const std::string& Name : Floating_Panels())
    if (const gui::Control* c = Named(Name); c != nullptr && c->Visible() && Placed_By_User(c))
      r.Taken.push_back(c->Bounds_Rect());
  // The shown ones first, each clear of those placed before it; then the
  // hidden ones, for the moment they show.
  for (const bool Shown : {true, false})
    for (const char* Name : Placing_Order) {
      gui::Control* c = Named(Name);
      if (c == nullptr || c->Visible() != Shown || Placed_By_User(c) || c->Parent() != Main_Scr) continue;
      const gui::Point p = Free_Place(r, Name, c->Width(), c->Height());
      if (p.X != c->Left() || p.Y != c->Top()) c->Set_Bounds(p.X, p.Y, c->Width(), c->Height());
      if (Shown) r.Taken.push_back({p.X - Gap, p.Y - Gap, p.X + c->Width() + Gap, p.Y + c->Height() + Gap});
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
  for (const std::string& Name : Floating_Panels())
    if (auto* p = Main_Scr != nullptr ? Main_Scr->Find_As<TNv_Panel_V1>(Name) : nullptr)
      p->OnMove_Panel = [](gui::Control* Sender) {
        g_user_placed[Sender] = true;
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
