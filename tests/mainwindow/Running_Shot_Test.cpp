// The running program on the simulated instrument: pictures of the main
// window with live velocity profiles and with the floating panels of the
// two-plot modes, written into the build tree's shots.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Live_Record_Support.h"
#include "Program_Fixture.h"
#include "engine/Bit_Words.h"
#include "engine/Commands.h"
#include "engine/MD_Curves.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Panels.h"
#include "mainwindow/Tgc_Open.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Std_Controls.h"
#include "platform/gui/Types.h"
#include "platform/os/Paths.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/upper/Main_Window_Fixture.h"
#include "widgets/Nv_Value_Button_V2.h"
#include "widgets/Ryn_Plot.h"
#include "widgets/vector_plot.h"

namespace {

using gui::test::Scripted_Pump;
using startup_test::Program;

// Pixels of a colour inside a plot's image.
int32_t Count_Pixels(TRyn_Plot& Plot, gui::TColor Color) {
  int32_t n = 0;
  gui::Canvas& c = Plot.Canvas();
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x)
      if (c.Pixel(x, y) == Color) ++n;
  return n;
}

TEST(Running_Shot, The_Main_Window_Shows_Live_Velocity_Profiles) {
  Program p;
  p.Quit_After = 30;
  std::string shot;
  int32_t curve_pixels = 0;
  p.On_Profile = [&](int32_t n) {
    if (n != 25) return;
    gui::test::Pump_For(50);
    shot = (std::filesystem::path(upper_test::Shots_Dir()) / "running_main_window.png").string();
    if (!p.Main().Save_Screenshot(shot)) shot.clear();
    curve_pixels = Count_Pixels(*Q.Profil_Plot[1], Q.Color_Channel[1]);
  };
  p.Start();
  p.Main().Set_Client_Size(1280, 800);
  p.Run();
  EXPECT_TRUE(p.Ended());
  ASSERT_FALSE(shot.empty());
  EXPECT_GT(std::filesystem::file_size(shot), 10000u);
  EXPECT_TRUE(Q.Profil_Plot[1]->Visible());
  EXPECT_GT(curve_pixels, 200);  // the velocity profile in channel 1's colour
}

// Which part of a floating panel lies over what a plot draws: the pixels of
// its curves, histograms and cursors (whatever is neither the plot's ground,
// its grid and frame, nor its text) inside its frame, and whether the panel
// touches the plot's axis titles (with their arrows).
struct Hidden {
  int32_t Curve_Pixels = 0;
  bool Title = false;
  bool Ticks = false;  // the tick values left of the frame or below it
};

Hidden Hidden_By(TRyn_Plot& Plot, const gui::Rect& Panel) {
  Hidden h;
  const gui::Rect p = Plot.Bounds_Rect();
  const auto Touches = [&](int l, int t, int r, int b) {
    return Panel.Left < p.Left + r && p.Left + l < Panel.Right && Panel.Top < p.Top + b && p.Top + t < Panel.Bottom;
  };
  // The titles run between the boxes of their arrows, drawn or not; a
  // drawn arrow counts with its title.
  const gui::Point Up = Plot.Arrow_Up_Box(), Down = Plot.Arrow_Down_Box();
  const gui::Point Left = Plot.Arrow_Left_Box(), Right = Plot.Arrow_Right_Box();
  const int Y_Arrows = Plot.Movable_Y_Scale() || Plot.Active_Y_Arrows() ? 0 : 20 + Plot.Marge();
  const int X_Arrows = Plot.Movable_X_Scale() || Plot.Active_X_Arrows() ? 0 : 20 + Plot.Marge();
  h.Title = Touches(Up.X, Up.Y + Y_Arrows, Up.X + 20, Down.Y + 20 - Y_Arrows) ||
            Touches(Right.X + X_Arrows, Right.Y, Left.X + 20 - X_Arrows, Left.Y + 20);
  gui::Canvas& c = Plot.Canvas();
  const int Frame_Left = Plot.Xorg() + 1, Frame_Right = Plot.Xorg() + Plot.Lg_Axe_X();
  const int Frame_Top = Plot.Yorg() - Plot.Lg_Axe_Y() + 1, Frame_Bottom = Plot.Yorg();
  h.Ticks = Touches(Up.X + 20, Frame_Top - 8, Frame_Left, Frame_Bottom + 8) ||
            Touches(Frame_Left - 10, Frame_Bottom + 2, Frame_Right + 10, Frame_Bottom + 20);
  for (int y = std::max(Frame_Top, Panel.Top - p.Top); y < std::min(Frame_Bottom, Panel.Bottom - p.Top); ++y)
    for (int x = std::max(Frame_Left, Panel.Left - p.Left); x < std::min(Frame_Right, Panel.Right - p.Left); ++x) {
      const gui::TColor k = c.Pixel(x, y);
      if (k != Plot.Color_Ground() && k != Plot.Color_Axe() && k != Plot.Color_Text()) ++h.Curve_Pixels;
    }
  return h;
}

bool Overlap(const gui::Rect& a, const gui::Rect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// The visible controls a panel must leave uncovered, in the main window's
// client coordinates: every visible control without a visible control
// inside it, below the window's own visible parts (plots, floating panels
// and modal panels are looked at otherwise).
void Collect_Controls(const gui::Control& c, const gui::Control& Window, std::vector<const gui::Control*>& Out) {
  bool Inner = false;
  for (const gui::Control* k : c.Children())
    if (k->Visible()) {
      Inner = true;
      Collect_Controls(*k, Window, Out);
    }
  if (!Inner) Out.push_back(&c);
}

// An open modal panel must show whole: nothing drawn over it in the window.
// The window's picture is compared with the panel's own over the panel.
int32_t Pixels_Drawn_Over(const gui::Control& Panel, const gui::Control& Window, const std::string& Name) {
  const std::string Whole = gui::test::Shot_Path(Name + "_window.png");
  const std::string Alone = gui::test::Shot_Path(Name + "_alone.png");
  if (!Window.Save_Screenshot(Whole) || !Panel.Save_Screenshot(Alone)) return -1;
  const gui::test::Picture w = gui::test::Picture::Load(Whole), a = gui::test::Picture::Load(Alone);
  const gui::Rect r = gui::test::Area_In(Panel, Window);
  int32_t n = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (w.Pixel(r.Left + x, r.Top + y) != a.Pixel(x, y)) ++n;
  return n;
}

// The mode as "Apply" of a 2D or 3D set-up panel leaves it, with the data
// to show.
void Enter_ZUZ(bool Three_D, int32_t Measured_Data) {
  Q.Mpx_Mode = static_cast<int32_t>((static_cast<uint32_t>(Q.Mpx_Mode) & 0xFFFF3FF1u) | (Three_D ? 12u : 4u));
  Q.Tgc_Mode = 0;
  Q.QUOR_Fct_Mode = Bit_Words::Clear_Bit(Q.QUOR_Fct_Mode, Bit_Words::Fct_Pulse_Echo_Bit);
  Q.Measured_Data = Measured_Data;
  Q.MD_Execution_Mode = -1;
  Q.Execution_Code = Cmd_Restart;
}

// A measuring cursor on the first curve that the 2D/3D computation gives
// out, or on every curve drawn (on the given plot only, when one is given).
void Cursor_On_First_Output() {
  int32_t in[3] = {0, 0, 0}, out[3] = {0, 0, 0};
  MD_Compute::Curves_In_ZUZ_MD(in[0], in[1], in[2], out[0], out[1], out[2]);
  Q.Show_Cursors = true;
  Affi_Ryn::Add_Cursor(out[0], Q.Nb_Gates / 2);
}
void Cursor_On_Each_Curve(const TRyn_Plot* On = nullptr) {
  Q.Show_Cursors = true;
  for (int32_t c = 1; c <= Nb_Quor_Curves; ++c)
    if ((Q.Quor_Curves[c].Status & 3) == 3 && (On == nullptr || Q.Quor_Curves[c].Ryn_Plot == On))
      Affi_Ryn::Add_Cursor(c, Q.Nb_Gates / 2);
}

// The running program walked through displays, with the floating panels
// that each shows checked there: each opens where it hides no control of
// the window (the fast-access column's included), nothing of an open
// parameter panel, nothing a plot drew (curves, cursor marks, arrows,
// bars) and no axis title of the plots (nor their tick values where the
// display has room for it), and no other floating panel, between the menu
// bar and the status line.
class Display_Walk;

// A display of the walk: how the user gets there from the one before it
// (at profile n), the panels it shows at least, and whether it leaves them
// room off the tick values too. In the runs named Crowded the window
// leaves a panel no room off what the plots drew: there it may cover a
// part of a plot's drawing, never more than a quarter of it.
struct TStop {
  const char* Name;
  std::vector<const char*> Panels;
  bool Ticks_Clear;
  std::function<void(Display_Walk&, int32_t)> Go;
  std::vector<std::string> Crowded = {};
};

class Display_Walk {
 public:
  struct TSize {
    int Width, Height;
    const char* Name;
  };
  static constexpr TSize Sizes[] = {{1180, 750, "default"}, {1000, 714, "1024x768"}};
  static constexpr int32_t Steps = 20;  // profiles from a stop's set-up to its check

  Program p;
  std::string Run;
  std::vector<std::string> Faults, Checked;
  const TStop* Now = nullptr;  // the stop the walk goes to
  int32_t Due = 6;             // the profile of the next check
  // What the user does once a pause shows (its view counts a profile).
  std::function<void()> In_Pause;
  // A stop checked otherwise than at its due profile (in a pause, over a
  // panel); what the user does once a stop was checked; actions due at a
  // given profile.
  bool Checked_Otherwise = false;
  std::function<void()> After_Check;
  std::map<int32_t, std::function<void()>> At;
  // The places each floating panel the display placed took since the user
  // last acted and the display (its plots' frames, the fast-access column,
  // the floating panels shown and their sizes) last changed: a panel moves
  // on when the plots draw under it, never back to a place it left.
  struct TPlaces {
    std::string Display;
    std::vector<gui::Point> Taken;
  };
  std::map<std::string, TPlaces> Places;

  // The walk through the stops, with the fast-access column shown or not,
  // on the model chosen in the simulation start window ("" keeps RynC).
  void Walk(const std::vector<TStop>& Stops, const TSize& s, bool Column, const std::string& Model) {
    Run = std::string(s.Name) + (Column ? "_column" : "") + (Model.empty() ? "" : "_" + Model);
    SCOPED_TRACE(Run);
    p.Quit_After = 0;
    p.Choose = Model;
    Panels::Set_Message_Pump(&Scripted_Pump::Pump);
    size_t Next = 0;
    p.On_Profile = [&](int32_t n) {
      Watch_Places();
      if (const auto i = At.find(n); i != At.end()) {
        const std::function<void()> f = i->second;
        At.erase(i);
        f();
        Places.clear();
      }
      if (n == 3) {
        // Out of the assisted mode, with the floating PRF panel.
        Q.Assisted_Mode = false;
        Q.Display_Info_Byte = Bit_Words::Put_Bit(Bit_Words::Put_Bit(Q.Display_Info_Byte, 1, true), 2, Column);
        Q.Execution_Code = Cmd_Restart;
        return;
      }
      if (Q.Pause > 0 && In_Pause) {
        std::exchange(In_Pause, nullptr)();
        Places.clear();
        return;
      }
      if (n != Due || Next > Stops.size()) return;
      if (Next > 0 && !std::exchange(Checked_Otherwise, false)) Check(Stops[Next - 1], nullptr);
      if (After_Check) std::exchange(After_Check, nullptr)();
      Places.clear();
      Due = n + Steps;
      if (Next == Stops.size()) {
        Q.Execution_Code = Cmd_Quit;
        ++Next;
        return;
      }
      Now = &Stops[Next++];
      Now->Go(*this, n);
    };
    p.Start();
    // A new configuration sizes the window 100 x 50 pixels smaller than
    // it found it, frame included.
    p.Main().Set_Client_Size(s.Width + 100 + p.Main().Width() - p.Main().Client_Width(),
                             s.Height + 50 + p.Main().Height() - p.Main().Client_Height());
    p.Run();
    Panels::Set_Message_Pump(nullptr);
    Scripted_Pump::Clear();
    EXPECT_TRUE(p.Ended());
    EXPECT_EQ(p.Main().Client_Width(), s.Width);
    EXPECT_EQ(p.Main().Client_Height(), s.Height);
    EXPECT_EQ(Checked.size(), Stops.size());
    for (const std::string& f : Faults) ADD_FAILURE() << f;
  }

  // The checks of one stop: the window as it shows, over a modal panel
  // when one is open.
  void Check(const TStop& t, const gui::Control* Open_Panel) {
    gui::test::Pump_For(20);
    const std::string At_Stop = Run + ", " + t.Name + ": ";
    EXPECT_TRUE(p.Main().Save_Screenshot(gui::test::Shot_Path("running_floating_" + Run + "_" + t.Name + ".png")));
    const gui::Control& W = p.Main();
    const int Menu_Bottom = p.Find<gui::Control>("Pnl_Menu").Height();
    const int Status_Top = W.Client_Height() - p.Find<gui::Control>("Pnl_Status").Height();
    const std::vector<std::string>& Floating = Affi_Ryn::Floating_Panels();
    std::vector<const gui::Control*> Shown, Controls;
    for (const std::string& Name : Floating)
      if (const gui::Control* k = W.Find(Name); k != nullptr && k->Visible()) Shown.push_back(k);
    for (const char* Name : t.Panels)
      if (std::none_of(Shown.begin(), Shown.end(), [&](const gui::Control* k) { return k->Name() == Name; }))
        Faults.push_back(At_Stop + Name + " not shown");
    const auto Plot = [](const gui::Control* k) {
      return std::any_of(Q.Profil_Plot.begin(), Q.Profil_Plot.end(), [&](TRyn_Plot* P) { return P == k; }) ||
             std::any_of(Q.Vectors_Plot.begin(), Q.Vectors_Plot.end(), [&](TVector_Plot* V) { return V == k; });
    };
    for (const gui::Control* k : W.Children()) {
      if (!k->Visible() || k == Open_Panel || Plot(k)) continue;
      if (std::find(Floating.begin(), Floating.end(), k->Name()) != Floating.end()) continue;
      Collect_Controls(*k, W, Controls);
    }
    for (size_t i = 0; i < Shown.size(); ++i) {
      const gui::Control& a = *Shown[i];
      const gui::Rect r = a.Bounds_Rect();
      if (r.Top < Menu_Bottom || r.Bottom > Status_Top) Faults.push_back(At_Stop + a.Name() + " over a bar");
      for (size_t j = i + 1; j < Shown.size(); ++j)
        if (Overlap(r, Shown[j]->Bounds_Rect())) Faults.push_back(At_Stop + a.Name() + " over " + Shown[j]->Name());
      for (const gui::Control* c : Controls)
        if (Overlap(r, gui::test::Area_In(*c, W))) Faults.push_back(At_Stop + a.Name() + " over " + c->Name());
      for (int32_t i = 1; i <= Nb_Profil_Plots; ++i) {
        TRyn_Plot* Plot = Q.Profil_Plot[i];
        if (Plot == nullptr || !Plot->Visible()) continue;
        Hidden h = Hidden_By(*Plot, r);
        if (!t.Ticks_Clear) h.Ticks = false;
        const int32_t All = Hidden_By(*Plot, Plot->Bounds_Rect()).Curve_Pixels;
        if (h.Curve_Pixels > (Crowded(t) ? All / 4 : 0) || h.Title || h.Ticks)
          Faults.push_back(At_Stop + a.Name() + " over plot " + std::to_string(i) + ": " +
                           std::to_string(h.Curve_Pixels) + " of its " + std::to_string(All) + " curve pixels" +
                           (h.Title ? ", an axis title" : "") + (h.Ticks ? ", tick values" : ""));
      }
      for (TVector_Plot* V : Q.Vectors_Plot) {
        if (V == nullptr || !V->Visible()) continue;
        const int32_t n = Vector_Pixels_Under(*V, r), All = Vector_Pixels_Under(*V, V->Bounds_Rect());
        if (n > (Crowded(t) ? All / 4 : 0))
          Faults.push_back(At_Stop + a.Name() + " over the vector plot: " + std::to_string(n) + " of its " +
                           std::to_string(All) + " pixels drawn");
      }
    }
    if (Open_Panel != nullptr) {
      const int32_t Over = Pixels_Drawn_Over(*Open_Panel, W, "running_floating_" + Run + "_" + t.Name);
      if (Over != 0) Faults.push_back(At_Stop + std::to_string(Over) + " pixels drawn over " + Open_Panel->Name());
    }
    Checked.push_back(t.Name);
  }

  // At every profile: the places of the floating panels the display placed.
  void Watch_Places() {
    if (Now == nullptr) return;
    std::string Display;
    const auto Add = [&Display](const gui::Rect& r) {
      for (const int v : {r.Left, r.Top, r.Right, r.Bottom}) Display += std::to_string(v) + ",";
    };
    for (const TRyn_Plot* P : Q.Profil_Plot)
      if (P != nullptr && P->Visible()) Add(P->Bounds_Rect());
    for (const TVector_Plot* V : Q.Vectors_Plot)
      if (V != nullptr && V->Visible()) Add(V->Bounds_Rect());
    for (const char* Column : {"Pnl_Fast_Access_Para", "Pnl_MD_Fast_Access_Para"})
      if (const gui::Control* c = p.Main().Find(Column); c != nullptr && c->Visible()) Add(c->Bounds_Rect());
    for (const std::string& Name : Affi_Ryn::Floating_Panels())
      if (const gui::Control* k = p.Main().Find(Name); k != nullptr && k->Visible())
        Display += Name + " " + std::to_string(k->Width()) + "x" + std::to_string(k->Height()) + ",";
    for (const std::string& Name : Affi_Ryn::Floating_Panels()) {
      const gui::Control* k = p.Main().Find(Name);
      if (k == nullptr || !k->Visible() || Affi_Ryn::Placed_By_User(k)) continue;
      TPlaces& h = Places[Name];
      if (h.Display != Display) h = {Display, {}};
      const gui::Point At_Now{k->Left(), k->Top()};
      if (!h.Taken.empty() && h.Taken.back() == At_Now) continue;
      if (std::find(h.Taken.begin(), h.Taken.end(), At_Now) != h.Taken.end())
        Faults.push_back(Run + ", " + Now->Name + ": " + Name + " went back to a place it had left");
      h.Taken.push_back(At_Now);
    }
  }

  bool Crowded(const TStop& t) const { return std::find(t.Crowded.begin(), t.Crowded.end(), Run) != t.Crowded.end(); }

  // A pause of the stop the walk goes to, checked while it waits for the
  // user, who then does Then (by default Clear and restart: a Resume would
  // record a second block, which the later stops' panels and restarts keep,
  // standing paused).
  void Pause_And_Check(std::function<void()> Then = nullptr) {
    In_Pause = [this, Stop = Now, Then] {
      Check(*Stop, nullptr);
      Due = p.Profiles_Shown + 2;
      if (Then)
        Then();
      else
        p.Press("Btn_Recorder_ClearAll");
    };
    p.Press("Btn_Recorder_Pause");
    Due = -1;
    Checked_Otherwise = true;
  }

  // File > Get data file: the file chosen in the chooser, then Accept.
  void Get_File(const std::string& Directory, const std::string& Name) {
    Q.Last_Used_Directory = Directory;
    Scripted_Pump::Add_Step([Name] { Q.Last_Used_FileName = Name; });
    Scripted_Pump::Add_Step([] { Q.Exit_Panel = 1; });
    Q.Execution_Code = Cmd_Get_File;
  }

 private:
  // Pixels of a vector plot's image under a rectangle of the window that
  // are neither its ground nor its frame's.
  static int32_t Vector_Pixels_Under(TVector_Plot& V, const gui::Rect& r) {
    gui::Canvas& c = V.Canvas();
    const gui::Rect b = V.Bounds_Rect();
    int32_t n = 0;
    for (int y = std::max(1, r.Top - b.Top); y < std::min(V.Height() - 1, r.Bottom - b.Top); ++y)
      for (int x = std::max(1, r.Left - b.Left); x < std::min(V.Width() - 1, r.Right - b.Left); ++x)
        if (c.Pixel(x, y) != V.Color_Ground()) ++n;
    return n;
  }
};

// The modes with their own panels (the spectrum chosen from the Compute
// menu), a pause (the bar grown by its history), the echo display of the
// TGC definition (and its slope from 20 dB), the 3D display's cursor
// values, the operating parameters open; with the fast-access column shown
// and hidden, at the window's default size and at the size a 1024 x 768
// screen leaves it (its narrowest width).
TEST(Running_Shot, The_Floating_Panels_Hide_No_Control_Curve_Nor_Axis_Title) {
  const std::vector<TStop> Stops = {
      {"velocity", {"Pnl_Recorder", "Pnl_Flt_PRF"}, true,
       [](Display_Walk&, int32_t) {
         Q.Measured_Data = Meas_Velocity;
         Q.Execution_Code = Cmd_Restart;
       }},
      {"paused", {"Pnl_Recorder", "Pnl_Flt_PRF"}, true,
       [](Display_Walk& w, int32_t) { w.Pause_And_Check(); }},
      {"operating_parameters", {"Pnl_Recorder", "Pnl_Flt_PRF"}, true,
       [](Display_Walk& w, int32_t n) {
         Scripted_Pump::Add_Step([] {});
         Scripted_Pump::Add_Step([&w] {
           w.Check(*w.Now, &w.p.Find<gui::Control>(Q.Assisted_Mode ? "Pnl_Auto_Parameters" : "Pnl_Manual_Parameters"));
           Q.Exit_Panel = 2;
         });
         Q.Execution_Code = Cmd_Parameter_Panel;
         w.Due = n + 4;
         w.Checked_Otherwise = true;
       }},
      {"echo", {"Pnl_Recorder", "Pnl_Flt_PRF"}, true, [](Display_Walk& w, int32_t) { w.p.Press("Btn_Compute_Echo"); }},
      {"spectrum", {"Pnl_FFT_Parameters", "Pnl_Recorder", "Pnl_Cursors_Values", "Pnl_Flt_PRF"}, true,
       [](Display_Walk& w, int32_t) { w.p.Press("Btn_Compute_Profile_And_Gate_FFT"); }},
      {"spectrum_paused", {"Pnl_FFT_Parameters", "Pnl_Recorder", "Pnl_Cursors_Values", "Pnl_Flt_PRF"}, false,
       [](Display_Walk& w, int32_t) { w.Pause_And_Check(); }},
      {"vt", {"Pnl_Flow_Parameters", "Pnl_Recorder", "Pnl_Cursors_Values", "Pnl_Flt_PRF"}, true,
       [](Display_Walk& w, int32_t) { w.p.Press("Btn_Compute_Profile_And_Vt"); }},
      {"flow_rate", {"Pnl_Flow_Parameters", "Pnl_Recorder", "Pnl_Cursors_Values", "Pnl_Flt_PRF"}, false,
       [](Display_Walk& w, int32_t) {
         Q.Doppler_Angle = 60;
         w.p.Press("Btn_Compute_Profile_And_Flow");
       }},
      {"flow_rate_paused", {"Pnl_Flow_Parameters", "Pnl_Recorder", "Pnl_Cursors_Values", "Pnl_Flt_PRF"}, false,
       [](Display_Walk& w, int32_t) { w.Pause_And_Check(); }},
      {"histogram", {"Pnl_Histo_Parameters", "Pnl_Recorder", "Pnl_Flt_PRF"}, true,
       [](Display_Walk& w, int32_t) { w.p.Press("Btn_Compute_Profile_Histo"); }},
      {"tgc", {"Pnl_Tgc", "Pnl_Flt_PRF"}, false,
       [](Display_Walk& w, int32_t) { Tgc_Open::Open_Tgc_Panel(w.p.Main()); }},
      {"tgc_slope", {"Pnl_Tgc", "Pnl_Flt_PRF"}, false,
       [](Display_Walk& w, int32_t) {
         // Mode Slope, Start 20 dB, as typed.
         auto& Mode = w.p.Find<gui::Combo_Box>("Combo_Tgc_Mode");
         Mode.Set_Item_Index(1);
         Mode.OnChange(&Mode);
         auto& Start = w.p.Find<TNv_Value_Button_V1>("Btn_Tgc_Start");
         Start.SetBtn_Value(20);
         Start.OnNewValue(&Start);
         w.After_Check = [&w] { w.p.Press("Btn_Pnl_Tgc_Cancel"); };
       },
       // The panel is wider than the room the two plots leave beside the column.
       {"1024x768_column"}},
      {"3d_cursors", {"Pnl_Cursors_Values", "Pnl_Recorder", "Pnl_Flt_PRF"}, false,
       [](Display_Walk& w, int32_t n) {
         // As the 3D set-up panel's Apply leaves it, with a cursor on the
         // module whose values panel lists the module and both angles.
         Enter_ZUZ(true, Meas_ZUZ_3D_Module);
         w.At[n + 8] = [] { Cursor_On_First_Output(); };
       }},
  };
  for (const Display_Walk::TSize& s : Display_Walk::Sizes)
    for (const bool Column : {false, true}) Display_Walk().Walk(Stops, s, Column, "");
}

// The 2D and 3D displays and the replays, on the two models that measure in
// 2D/3D: the vectors (live, paused, recording and paused with the
// recording, then stored), the 2D velocities with a cursor on Vy, the 2D
// module and angles with a cursor per curve in a pause, the 3D frequencies
// in a pause, the 3D velocities live and paused, then recorded, stored and
// replayed; the tour's 2D recording replayed step by step with a cursor on
// REC2, and a 1D recording replayed.
TEST(Running_Shot, The_Floating_Panels_Hide_Nothing_Of_The_2D_3D_Displays_Nor_Of_A_Replay) {
  const std::string Tour_Data = (std::filesystem::path(os::Program_Dir()) / "DEMO_DATA").string();
  const std::vector<TStop> Stops = {
      {"vectors_2d", {"Pnl_Recorder"}, true,
       [](Display_Walk&, int32_t) {
         Q.Display_Mode = Bit_Words::Set_Bit(Q.Display_Mode, Bit_Words::Disp_Vectors_Bit);
         Enter_ZUZ(false, Meas_ZUZ_2D_Velocity);
       }},
      // Beside the column at 1024 x 768 half the vector plot is narrower than the paused bar.
      {"vectors_2d_paused", {"Pnl_Recorder"}, true, [](Display_Walk& w, int32_t) { w.Pause_And_Check(); },
       {"1024x768_column_RynD"}},
      {"vectors_2d_recording", {"Pnl_Recorder"}, true,
       [](Display_Walk& w, int32_t) { w.p.Press("Btn_Recorder_Record"); }},
      // As the pause before it, with the recording stored.
      {"vectors_2d_recording_paused", {"Pnl_Recorder"}, true,
       [](Display_Walk& w, int32_t) {
         w.Pause_And_Check([&w] { live_record_test::Store_Run(w.p, w.p.Dir.File("data"), {}, "Run2D"); });
       },
       {"1024x768_column_RynD"}},
      {"velocities_2d_cursor", {"Pnl_Recorder", "Pnl_Cursors_Values"}, true,
       [](Display_Walk& w, int32_t n) {
         Q.Display_Mode = Bit_Words::Clear_Bit(Q.Display_Mode, Bit_Words::Disp_Vectors_Bit);
         Q.Execution_Code = Cmd_Restart;
         w.At[n + 6] = [] { Cursor_On_First_Output(); };
       }},
      {"module_2d_paused", {"Pnl_Recorder", "Pnl_Cursors_Values"}, false,
       [](Display_Walk& w, int32_t n) {
         Enter_ZUZ(false, Meas_ZUZ_2D_Module);
         w.At[n + 6] = [] { Cursor_On_Each_Curve(); };
         w.At[n + 12] = [&w] { w.Pause_And_Check(); };
       },
       // The paused bar and a values panel of two cursors beside the column at 1024 x 768.
       {"1024x768_column_RynD"}},
      {"frequencies_3d_paused", {"Pnl_Recorder"}, false,
       [](Display_Walk& w, int32_t n) {
         Enter_ZUZ(true, Meas_ZUZ_3D_Frequency);
         w.At[n + 10] = [&w] { w.Pause_And_Check(); };
       }},
      {"velocities_3d", {"Pnl_Recorder"}, false,
       [](Display_Walk&, int32_t) { Enter_ZUZ(true, Meas_ZUZ_3D_Velocity); }},
      {"velocities_3d_paused", {"Pnl_Recorder"}, false, [](Display_Walk& w, int32_t) { w.Pause_And_Check(); }},
      {"velocities_3d_recording_paused", {"Pnl_Recorder"}, false,
       [](Display_Walk& w, int32_t n) {
         w.p.Press("Btn_Recorder_Record");
         w.At[n + 10] = [&w] {
           w.Pause_And_Check([&w] { live_record_test::Store_Run(w.p, w.p.Dir.File("data"), {}, "Run3D"); });
         };
       }},
      // The replay panel is as wide as the three plots but at the default size without the column.
      {"replay_3d", {"Pnl_Cinema_Setup"}, false,
       [](Display_Walk& w, int32_t) { w.Get_File(w.p.Dir.File("data/"), "Run3D"); },
       {"default_column_RynE", "1024x768_RynE", "1024x768_column_RynD"}},
      {"replay_2d_step", {"Pnl_Cinema_Setup", "Pnl_Cursors_Values"}, false,
       [](Display_Walk& w, int32_t n) {
         w.Get_File(w.p.Dir.File("DEMO_DATA/"), "Demo31");
         // A cursor on REC2, then one profile after the other.
         w.At[n + 6] = [] { Cursor_On_Each_Curve(Q.Profil_Plot[2]); };
         w.At[n + 10] = [&w] {
           w.In_Pause = [&w] {
             w.Check(*w.Now, nullptr);
             w.Due = w.p.Profiles_Shown + 2;
             w.p.Press("Btn_Cinema_Mode");
           };
           w.p.Press("Btn_Cinema_Mode");
           w.Due = -1;
           w.Checked_Otherwise = true;
         };
       },
       // Beside the column the two plots leave the taller replay panel no band off both curves.
       {"default_column_RynE", "1024x768_column_RynD"}},
      {"replay_1d", {"Pnl_Cinema_Setup"}, true,
       [](Display_Walk& w, int32_t) { w.Get_File(w.p.Dir.File("DEMO_DATA/"), "Demo1"); }},
  };
  const struct {
    Display_Walk::TSize Size;
    bool Column;
    const char* Model;
  } Runs[] = {{Display_Walk::Sizes[0], true, "RynE"},
              {Display_Walk::Sizes[0], false, "RynD"},
              {Display_Walk::Sizes[1], false, "RynE"},
              {Display_Walk::Sizes[1], true, "RynD"}};
  for (const auto& r : Runs) {
    Display_Walk w;
    w.p.Copy_Tour_Recordings(Tour_Data);
    w.Walk(Stops, r.Size, r.Column, r.Model);
  }
}

}  // namespace
