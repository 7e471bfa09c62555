// The control refresh of the menu bar, the Compute and Display menus and the
// panels of the gate spectrum, the time traces and the histograms.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Locale.h"
#include "support/upper/Main_Window_Fixture.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Format.h"
#include "widgets/Nv_Panel_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace {

// Sets fields of Q, runs the full control refresh on a real main window and reads the controls
// back: visibility, status, caption colour, text and geometry. The expected results sit in tables
// of cases, and the fixture's helpers find the controls by name. Many tests first bring the
// controls to a contrary state, by hand or by a refresh with other data, so that a refresh that
// does nothing cannot pass. The order is therefore part of the tests: prepare, set Q, refresh,
// compare. The fixture at the end also numbers the menus and saves pictures of opened panels.
constexpr gui::TColor Green = 0x00FF00;
constexpr gui::TColor White = 0xFFFFFF;

// The 3D value contains the 2D bit: 0xC is 0x4 plus 0x8. The tests also use 0x8 alone, which has
// bit 3 but not the bit both modes share, to tell a bit test from a comparison with the whole
// value.
constexpr int32_t Mpx_2D = 0x4;
constexpr int32_t Mpx_3D = 0xC;

// Btn_Menu_Help is left out on purpose: it stays enabled while these ten are disabled, so the
// tests check it apart.
const char* const Menu_Buttons[] = {"Btn_Menu_File",    "Btn_Menu_Preferences", "Btn_Menu_Parameters",
                                    "Btn_Menu_Compute", "Btn_Menu_Cursors",     "Btn_Menu_Filters",
                                    "Btn_Menu_Display", "Btn_Menu_Tools",       "Btn_Menu_Mpx",
                                    "Btn_Menu_ZUZ_MD"};

const char* const Compute_Entries[] = {"Btn_Compute_Profile",
                                       "Btn_Compute_Echo",
                                       "Btn_Compute_Energy",
                                       "Btn_Compute_Profile_And_Echo",
                                       "Btn_Compute_Profile_And_Energy",
                                       "Btn_Compute_Profile_And_Gate_FFT",
                                       "Btn_Compute_Profile_And_Vt",
                                       "Btn_Compute_Profile_And_Flow",
                                       "Btn_Compute_Profile_Histo",
                                       "Btn_Compute_Echo_Histo",
                                       "Btn_Compute_Energy_Histo",
                                       "Btn_Compute_Profile_And_Time_Space"};

// In the order of the data codes: 40 to 43 in 2D and 60 to 63 in 3D turn these four green one
// after the other.
const char* const MD_Entries[] = {"Btn_Compute_Md_Freq", "Btn_Compute_Md_Echo", "Btn_Compute_Md_Velocity_Comp",
                                  "Btn_Compute_Md_Velocity_Mod"};

// In the order of the plane number held in bits 3 and 4 of the display word: 0 is Vy_Vz, 1 is
// Vx_Vz, 2 is Vx_Vy.
const char* const Vector_Views[] = {"Btn_Show_Vectors_Vy_Vz", "Btn_Show_Vectors_Vx_Vz", "Btn_Show_Vectors_Vx_Vy"};

class Refresh_Compute : public ::testing::Test {
 protected:
  // Runs after the window W is built, so these values replace whatever the construction left in Q.
  // The fixed point as separator makes the formatted text, such as 0.001, independent of the
  // machine's locale.
  void SetUp() override {
    os::Set_Decimal_Separator('.');
    Q.Main_Initialize = false;
    Q.Ryn_Model = Model_RynD;
  }
  // The separator is not part of the fixture object and would outlive the test, so it is given
  // back here.
  void TearDown() override { os::Use_Locale_Decimal_Separator(); }

  // The refresh takes no argument: its input is Q and the present state of the controls, which is
  // why the tests prepare both.
  void Refresh() { Affi_Ryn::Update_Button_Value(); }

  TNv_Button_V1& Btn(const char* Name) {
    auto* b = W.Find<TNv_Button_V1>(Name);
    EXPECT_NE(b, nullptr) << Name;
    return *b;
  }
  TNv_Value_Button_V1& Value_Btn(const char* Name) {
    auto* b = W.Find<TNv_Value_Button_V1>(Name);
    EXPECT_NE(b, nullptr) << Name;
    return *b;
  }
  // Looks for the base type, so panels, labels and buttons can all be reached for their geometry
  // and visibility.
  gui::Control& Ctl(const char* Name) {
    auto* c = W.Find<gui::Control>(Name);
    EXPECT_NE(c, nullptr) << Name;
    return *c;
  }
  // Reads Visible and not Showing, so that the entries of a menu can be checked while the menu
  // itself is closed.
  bool Shown(const char* Name) { return Ctl(Name).Visible(); }
  bool Is_On(const char* Name) { return Btn(Name).Status() == Btn_On; }
  // Counted in the parent's coordinates, like Top. A button at Top 40 and 24 high gives 64, and a
  // panel that ends 10 below it is 74 high.
  int Bottom(const char* Name) { return Ctl(Name).Top() + Ctl(Name).Height(); }
  // The entries of a menu that are green.
  std::vector<std::string> Greens(const char* const* Names, size_t Count) {
    // Keeps the order of Names and collects all the green entries, so a comparison with a one-name
    // list fails on a second green entry as well as on a missing one.
    std::vector<std::string> g;
    for (size_t k = 0; k < Count; ++k) {
      const gui::TColor c = Btn(Names[k]).Caption_Color();
      // A third colour fails here instead of passing for white.
      EXPECT_TRUE(c == Green || c == White) << Names[k];
      if (c == Green) g.push_back(Names[k]);
    }
    return g;
  }

  // A new window for each test, since the test framework builds the fixture anew. It exists before
  // SetUp and is destroyed after TearDown.
  upper_test::Main_Window W{1280, 800};
};

// ---- Menu bar -------------------------------------------------------------------

TEST_F(Refresh_Compute, Menu_Bar_Busy_States_Disable_Every_Menu_But_Help) {
  // Parameters stays enabled in one case alone: sound speed with user parameters. The ultrasonic
  // field and the IQ panel also carry the user flag at 1 and still disable it, so neither
  // condition is enough by itself.
  struct Case {
    const char* Name;
    int32_t Measured_Data;
    int32_t Sound_Speed_User_Para;
    const char* Open_Panel;  // a tool panel open, or nullptr
    bool Parameters_Enabled;
  };
  const Case Cases[] = {
      {"sound speed", Meas_Sound_Speed, 0, nullptr, false},
      {"sound speed, user parameters", Meas_Sound_Speed, 1, nullptr, true},
      {"ultrasonic field", Meas_Us_Field, 1, nullptr, false},
      {"raw IQ", Meas_IQ_Acquisition, 0, nullptr, false},
      {"TGC panel", Meas_Velocity, 0, "Pnl_Tgc", false},
      {"artefact search", Meas_Echo, 0, "Pnl_Artefact_Search", false},
      {"IQ panel", Meas_Velocity, 1, "Pnl_Acqui_IQ", false},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    // Both states are tried because a busy refresh must keep the Display button as it finds it,
    // neither showing nor hiding it.
    for (bool Display_Shown : {false, true}) {
      // Back to an idle bar first. Without this refresh the buttons disabled by the former case
      // would still be disabled, and the busy refresh would have nothing to prove. The three
      // panels are closed because one open panel is enough to make the bar busy.
      Q.Measured_Data = Meas_Velocity;
      Q.Sound_Speed_User_Para = 0;
      for (const char* p : {"Pnl_Tgc", "Pnl_Artefact_Search", "Pnl_Acqui_IQ"}) Ctl(p).Set_Visible(false);
      Refresh();
      // Set after the idle refresh, which would enable Help and show the Display button again. The
      // busy refresh then has to enable Help itself.
      Btn("Btn_Menu_Help").SetDisabled(true);
      Ctl("Btn_Menu_Display").Set_Visible(Display_Shown);

      Q.Measured_Data = c.Measured_Data;
      Q.Sound_Speed_User_Para = c.Sound_Speed_User_Para;
      if (c.Open_Panel != nullptr) Ctl(c.Open_Panel).Set_Visible(true);
      Refresh();
      for (const char* b : Menu_Buttons) {
        // The name is compared as a string, since comparing two char pointers would compare
        // addresses.
        const bool Enabled = c.Parameters_Enabled && std::string(b) == "Btn_Menu_Parameters";
        EXPECT_EQ(Btn(b).Disabled(), !Enabled) << b;
      }
      EXPECT_FALSE(Btn("Btn_Menu_Help").Disabled());
      EXPECT_EQ(Shown("Btn_Menu_Display"), Display_Shown) << "busy keeps the Display button as it was";
    }
  }
}

TEST_F(Refresh_Compute, Menu_Bar_Idle_In_1D_And_2D3D) {
  struct Case {
    const char* Name;
    int32_t Mpx_Mode;
    bool Tools_Disabled;
    bool Channels_Shown;
  };
  const Case Cases[] = {{"1D", 0, false, true}, {"2D", Mpx_2D, true, false}, {"3D", Mpx_3D, true, false}};
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    // The bar starts contrary to the idle one, with all the buttons disabled and Display hidden,
    // so each expected state has to be written by the refresh.
    for (const char* b : Menu_Buttons) Btn(b).SetDisabled(true);
    Btn("Btn_Menu_Help").SetDisabled(true);
    Ctl("Btn_Menu_Display").Set_Visible(false);
    // Each case starts from the other's bar: 1D follows a 2D/3D that hid Channels.
    Ctl("Btn_Menu_Mpx").Set_Visible(!c.Channels_Shown);
    Q.Mpx_Mode = c.Mpx_Mode;
    // The 3D case also takes the 2D frequency as its data: within this table the bar differs by
    // the mode alone.
    Q.Measured_Data = c.Mpx_Mode == 0 ? Meas_Velocity : Meas_ZUZ_2D_Frequency;
    Refresh();
    for (const char* b : Menu_Buttons) {
      const bool Disabled = c.Tools_Disabled && std::string(b) == "Btn_Menu_Tools";
      EXPECT_EQ(Btn(b).Disabled(), Disabled) << b;
    }
    EXPECT_FALSE(Btn("Btn_Menu_Help").Disabled());
    EXPECT_TRUE(Shown("Btn_Menu_Display"));
    EXPECT_EQ(Shown("Btn_Menu_Mpx"), c.Channels_Shown);
  }
}

// ---- Compute menus --------------------------------------------------------------

TEST_F(Refresh_Compute, The_Compute_Button_Opens_The_Menu_Of_The_Mode) {
  // The expected panel follows bit 2 of the mode: 0x4 and 0xC have it and open the 2D/3D menu,
  // while 0x8 and 0 do not and open the 1D one.
  const std::pair<int32_t, const char*> Cases[] = {
      {0, "Pnl_Compute"}, {Mpx_2D, "Pnl_MD_Compute"}, {Mpx_3D, "Pnl_MD_Compute"}, {0x8, "Pnl_Compute"}};
  for (const auto& [Mpx, Panel] : Cases) {
    Q.Mpx_Mode = Mpx;
    Refresh();
    // The button carries the name of the panel it opens in its Tag_Str, so the choice of the menu
    // can be read without opening it.
    EXPECT_EQ(Btn("Btn_Menu_Compute").Tag_Str(), Panel) << Mpx;
  }
}

TEST_F(Refresh_Compute, One_Green_Compute_Entry_Per_Measured_Data) {
  const std::pair<int32_t, const char*> Cases[] = {
      {0, "Btn_Compute_Profile"},
      {1, "Btn_Compute_Echo"},
      {2, "Btn_Compute_Energy"},
      {30, "Btn_Compute_Profile_And_Echo"},
      {31, "Btn_Compute_Profile_And_Energy"},
      {32, "Btn_Compute_Profile_And_Gate_FFT"},
      {33, "Btn_Compute_Profile_And_Vt"},
      {36, "Btn_Compute_Profile_And_Flow"},
      {37, "Btn_Compute_Profile_Histo"},
      {38, "Btn_Compute_Echo_Histo"},
      {39, "Btn_Compute_Energy_Histo"},
      {50, "Btn_Compute_Profile_And_Time_Space"},
      // No entry: the former green one turns white.
      {34, nullptr},
      {3, nullptr},
      {42, nullptr},
      {-1, nullptr},
  };
  for (const auto& [M, Entry] : Cases) {
    // Starts from Profile green. For code 30 the second refresh must turn Profile white and Echo
    // green; for 34 it must turn Profile white and nothing green.
    Q.Measured_Data = 0;
    Refresh();
    Q.Measured_Data = M;
    Refresh();
    // A null entry becomes an empty list: no green entry is then the expected result.
    const std::vector<std::string> Expected = Entry ? std::vector<std::string>{Entry} : std::vector<std::string>{};
    EXPECT_EQ(Greens(Compute_Entries, std::size(Compute_Entries)), Expected) << M;
  }
}

TEST_F(Refresh_Compute, The_Compute_Menu_Holds_All_Its_Entries) {
  // Two disturbances for the refresh to repair: a hidden entry and one moved out of its row. The
  // row is checked below against the neighbour, Profile_And_Energy, which was not moved.
  Ctl("Btn_Compute_Energy").Set_Visible(false);
  Ctl("Btn_Compute_Profile_And_Echo").Set_Top(300);
  Refresh();
  auto& P = Ctl("Pnl_Compute");
  EXPECT_TRUE(Shown("Btn_Compute_Energy"));
  EXPECT_EQ(Ctl("Btn_Compute_Profile_And_Echo").Top(), Ctl("Btn_Compute_Profile_And_Energy").Top());
  // The panel is sized by its outermost entries: the lowest is Profile_And_Gate_FFT with 10 pixels
  // under it, and the right column is that of Profile_Histo with 20 beside it.
  EXPECT_EQ(P.Height(), Bottom("Btn_Compute_Profile_And_Gate_FFT") + 10);
  auto& H = Ctl("Btn_Compute_Profile_Histo");
  EXPECT_EQ(P.Width(), H.Left() + H.Width() + 20);
  // Checks the other entries against that size, with at least 10 pixels left on both sides. An
  // entry added below or to the right of the two that fix the size fails here.
  for (const char* e : Compute_Entries) {
    auto& b = Ctl(e);
    EXPECT_LE(b.Top() + b.Height() + 10, P.Height()) << e;
    EXPECT_LE(b.Left() + b.Width() + 10, P.Width()) << e;
  }
  auto& MD = Ctl("Pnl_MD_Compute");
  EXPECT_EQ(MD.Height(), Bottom("Btn_Compute_Md_Velocity_Mod") + 10);
  for (const char* e : MD_Entries) EXPECT_LE(Bottom(e) + 10, MD.Height()) << e;
}

// The set-up panels of the compute modes hold their controls with a margin
// on the right as on the left: a frame never runs to the panel's edge.
TEST_F(Refresh_Compute, The_Mode_Panels_Hold_Their_Controls_With_A_Margin) {
  // No refresh runs first: the two panels are measured as the window was built.
  for (const char* Name : {"Pnl_Histo_Parameters", "Pnl_FFT_Parameters"}) {
    auto& P = Ctl(Name);
    for (gui::Control* c : P.Children()) {
      // Hidden controls take no part in the margin.
      if (!c->Visible()) continue;
      EXPECT_LE(c->Left() + c->Width() + 10, P.Width()) << Name << ": " << c->Name();
    }
  }
}

TEST_F(Refresh_Compute, The_2D3D_Compute_Menu_Names_The_Measured_Components) {
  struct Case {
    int32_t Mpx_Mode;
    int32_t Measured_Data;
    const char* Caption;
    const char* Green_Entry;
  };
  // The caption names two components for mode 0x4 and three for the other modes listed. The green
  // entry follows the data code: 42 and 62 both mark the component entry.
  const Case Cases[] = {
      {Mpx_2D, 40, "Velocities Vy, Vz", "Btn_Compute_Md_Freq"},
      {Mpx_2D, 41, "Velocities Vy, Vz", "Btn_Compute_Md_Echo"},
      {Mpx_2D, 42, "Velocities Vy, Vz", "Btn_Compute_Md_Velocity_Comp"},
      {Mpx_2D, 43, "Velocities Vy, Vz", "Btn_Compute_Md_Velocity_Mod"},
      {Mpx_3D, 60, "Velocities Vx, Vy, Vz", "Btn_Compute_Md_Freq"},
      {Mpx_3D, 61, "Velocities Vx, Vy, Vz", "Btn_Compute_Md_Echo"},
      {Mpx_3D, 62, "Velocities Vx, Vy, Vz", "Btn_Compute_Md_Velocity_Comp"},
      {Mpx_3D, 63, "Velocities Vx, Vy, Vz", "Btn_Compute_Md_Velocity_Mod"},
      {Mpx_3D, 0, "Velocities Vx, Vy, Vz", nullptr},
      // Bit 3 alone is not 2D.
      {0x8, 42, "Velocities Vx, Vy, Vz", "Btn_Compute_Md_Velocity_Comp"},
  };
  for (const Case& c : Cases) {
    Q.Mpx_Mode = c.Mpx_Mode;
    // Starts from the velocity module, whose entry is then green. The row with data 0 expects no
    // green entry at all, so it shows that the old mark is cleared.
    Q.Measured_Data = 43;
    Refresh();
    Q.Measured_Data = c.Measured_Data;
    Refresh();
    EXPECT_EQ(Btn("Btn_Compute_Md_Velocity_Comp").Caption(), c.Caption) << c.Measured_Data;
    const std::vector<std::string> Expected =
        c.Green_Entry ? std::vector<std::string>{c.Green_Entry} : std::vector<std::string>{};
    EXPECT_EQ(Greens(MD_Entries, std::size(MD_Entries)), Expected) << c.Measured_Data;
  }
}

// ---- Mode panels ----------------------------------------------------------------

TEST_F(Refresh_Compute, Each_Mode_Panel_Shows_Only_In_Its_Modes) {
  struct Case {
    int32_t Measured_Data;
    const char* Panel;  // nullptr: none
  };
  // 33 and 36 share the flow panel, and 37 to 39 share the histogram panel. The codes next to
  // them, such as 31, 34, 35 and 40, show none of the three.
  const Case Cases[] = {{32, "Pnl_FFT_Parameters"},   {33, "Pnl_Flow_Parameters"},  {36, "Pnl_Flow_Parameters"},
                        {37, "Pnl_Histo_Parameters"}, {38, "Pnl_Histo_Parameters"}, {39, "Pnl_Histo_Parameters"},
                        {0, nullptr},                 {31, nullptr},                {34, nullptr},
                        {35, nullptr},                {40, nullptr},                {50, nullptr}};
  for (const Case& c : Cases) {
    // All three start shown, so the refresh has to hide those that do not belong to the mode. For
    // data 0 that means all of them.
    for (const char* p : {"Pnl_FFT_Parameters", "Pnl_Flow_Parameters", "Pnl_Histo_Parameters"})
      Ctl(p).Set_Visible(true);
    Q.Measured_Data = c.Measured_Data;
    Refresh();
    for (const char* p : {"Pnl_FFT_Parameters", "Pnl_Flow_Parameters", "Pnl_Histo_Parameters"})
      EXPECT_EQ(Shown(p), c.Panel != nullptr && std::string(p) == c.Panel) << c.Measured_Data << " " << p;
  }
}

TEST_F(Refresh_Compute, The_Gate_Spectrum_Panel_Shows_Its_Points_And_Window) {
  Q.Measured_Data = Meas_Velocity_Spectrum;
  auto* Points = W.Find<gui::Combo_Box>("Combo_Nbp_FFT");
  ASSERT_NE(Points, nullptr);
  // Stops the test here if the list is shorter, because the index 3 is read from it below.
  ASSERT_EQ(Points->Count(), 4);
  // The order of the rows matters: the last three expect index 3 because the 512 row left it
  // there. Moved before 512, they would meet another index.
  const std::pair<int32_t, int> Cases[] = {{64, 0}, {128, 1}, {256, 2}, {512, 3},
                                           // Off the list: the choice stays.
                                           {100, 3}, {0, 3}, {1024, 3}};
  for (const auto& [N, Index] : Cases) {
    Q.Nb_Tir_FFT = N;
    Refresh();
    EXPECT_EQ(Points->Item_Index(), Index) << N;
  }
  EXPECT_EQ(Points->Item(3), "512");
  // The window is a flag and not a code: 7 counts as on like 1. The 0 between the two makes the
  // button go off and come on again.
  for (int32_t Window : {1, 0, 7}) {
    Q.Window_Gate_FFT = Window;
    Refresh();
    EXPECT_EQ(Is_On("Btn_FFT_Window"), Window != 0) << Window;
  }
}

TEST_F(Refresh_Compute, The_Velocity_Scale_Steps_Coarser_In_The_Gate_Spectrum) {
  auto* Scale = W.Find<TNv_Value_Button_V1>("Btn_Scale_Angle");
  ASSERT_NE(Scale, nullptr);
  // 32 comes first so that 0 has to bring the step back from 0.3 to 0.1. 33 then shows that the
  // coarser step belongs to 32 and not to the neighbouring mode.
  for (const auto& [M, Increment] : {std::pair{32, 0.3}, std::pair{0, 0.1}, std::pair{33, 0.1}}) {
    Q.Measured_Data = M;
    Refresh();
    EXPECT_DOUBLE_EQ(Scale->Increment(), Increment) << M;
  }
}

TEST_F(Refresh_Compute, The_Time_Trace_Panel_In_VT_And_Flow_Rate) {
  auto& P = Ctl("Pnl_Flow_Parameters");
  auto* Title = W.Find<gui::Label>("Lbl_Ft_Pnl_Title");
  ASSERT_NE(Title, nullptr);
  const char* Units[] = {"Btn_Flow_Unit_ml_min", "Btn_Flow_Unit_l_min", "Btn_Flow_Unit_dl_s"};

  Q.FT_Time_Scale = 1;  // 1 ms, the smallest scale
  Q.Flow_Scale = 2500;
  Q.Ctrl_Flow_Rate = 1;
  // The flow rate comes first because it shows the most controls. The change to V(t) further down
  // then has to hide the scale and the units and to shorten the panel.
  Q.Measured_Data = Meas_Velocity_Flow_Rate;
  Refresh();
  EXPECT_EQ(Title->Caption(), "Flow rate parameter");
  // Centred by the width of the caption just written. The halving is an integer one, so an odd
  // remainder rounds down, and the same formula must hold for the shorter V(t) title.
  EXPECT_EQ(Title->Left(), (P.Width() - Title->Text_Width(Title->Caption())) / 2);
  EXPECT_EQ(P.Height(), Bottom("Lbl_Flow_Rate_Diameter") + 10);
  // Q holds milliseconds and the button seconds: 1 becomes 0.001 here, and 2500 becomes 2.5 below.
  EXPECT_DOUBLE_EQ(Value_Btn("Btn_Ft_Time_Scale").Value(), 0.001);
  // Shown with its three decimals, not rounded away to 0.00.
  auto& T = Value_Btn("Btn_Ft_Time_Scale");
  // Formats the value with the button's own settings, so the test covers the number of decimals as
  // well as the number stored.
  EXPECT_EQ(Nv_Format::Float_To_Str(T.Value(), T.FloatFormat(), T.Precision(), T.Ndigit()), "0.001");
  EXPECT_DOUBLE_EQ(Value_Btn("Btn_Flow_Scale").Value(), 2500);
  EXPECT_TRUE(Shown("Btn_Flow_Scale"));
  for (const char* u : Units) EXPECT_TRUE(Shown(u)) << u;
  // Every control of the flow-rate layout lies inside the panel.
  for (const char* c : {"Btn_Ft_Time_Scale", "Btn_Flow_Scale", "Btn_Flow_Unit_ml_min", "Btn_Flow_Unit_dl_s",
                        "Btn_Flow_Rate_Mirror", "Lbl_Flow_Rate", "Lbl_Flow_Rate_Diameter"})
    EXPECT_LE(Bottom(c), P.Height()) << c;

  Q.FT_Time_Scale = 2500;
  Q.Measured_Data = Meas_Velocity_Time;
  Refresh();
  EXPECT_EQ(Title->Caption(), "V(t) parameter");
  EXPECT_EQ(Title->Left(), (P.Width() - Title->Text_Width(Title->Caption())) / 2);
  // In V(t) the time scale is the last control shown, so the panel ends under it instead of under
  // the diameter label.
  EXPECT_EQ(P.Height(), Bottom("Btn_Ft_Time_Scale") + 10);
  EXPECT_DOUBLE_EQ(Value_Btn("Btn_Ft_Time_Scale").Value(), 2.5);
  EXPECT_FALSE(Shown("Btn_Flow_Scale"));
  for (const char* u : Units) EXPECT_FALSE(Shown(u)) << u;
}

TEST_F(Refresh_Compute, The_Flow_Unit_Code_Turns_One_Unit_On) {
  struct Case {
    int32_t Ctrl_Flow_Rate;
    const char* On_Unit;  // nullptr: all Off
    const char* Caption;
  };
  // The unit is the low part of the word and 0x10 is the mirror: 0x11 is unit 1 with the mirror
  // on. 3 and 15 name no unit. The button named Btn_Flow_Unit_l_min carries the caption ml/s.
  const Case Cases[] = {
      {0, "Btn_Flow_Unit_ml_min", "ml/min"},
      {1, "Btn_Flow_Unit_l_min", "ml/s"},
      {2, "Btn_Flow_Unit_dl_s", "dl/s"},
      {0x11, "Btn_Flow_Unit_l_min", "ml/s"},  // the mirror bit is not a unit
      {3, nullptr, nullptr},
      {15, nullptr, nullptr},
  };
  Q.Measured_Data = Meas_Velocity_Flow_Rate;
  for (const Case& c : Cases) {
    // All three start on, so a unit code that matches none, such as 3, has to turn all of them
    // off.
    for (const char* u : {"Btn_Flow_Unit_ml_min", "Btn_Flow_Unit_l_min", "Btn_Flow_Unit_dl_s"})
      Btn(u).SetStatus(Btn_On);
    Q.Ctrl_Flow_Rate = c.Ctrl_Flow_Rate;
    Refresh();
    for (const char* u : {"Btn_Flow_Unit_ml_min", "Btn_Flow_Unit_l_min", "Btn_Flow_Unit_dl_s"})
      EXPECT_EQ(Is_On(u), c.On_Unit != nullptr && std::string(u) == c.On_Unit) << c.Ctrl_Flow_Rate << " " << u;
    // Without a unit there is no button whose caption could be compared.
    if (c.On_Unit != nullptr) {
      EXPECT_EQ(Btn(c.On_Unit).Caption(), c.Caption);
    }
    EXPECT_EQ(Is_On("Btn_Flow_Rate_Mirror"), (c.Ctrl_Flow_Rate & 0x10) != 0) << c.Ctrl_Flow_Rate;
  }
}

TEST_F(Refresh_Compute, The_Histogram_Panel_Shows_The_Classes) {
  for (int32_t M : {37, 38, 39}) {
    Q.Measured_Data = M;
    // Gives 57, 58 and 59, a different number for each mode, so a value left from the mode before
    // does not pass.
    Q.Histo_Nb_Classes = 20 + M;
    Refresh();
    EXPECT_DOUBLE_EQ(Value_Btn("Btn_Histo_Nb_Classes").Value(), 20 + M);
  }
}

// ---- Display menu ---------------------------------------------------------------

TEST_F(Refresh_Compute, Display_Grids_And_Persistence_Follow_The_Display_Word) {
  const struct {
    int32_t Display_Mode;
    bool Persistence;
    bool Horizontal;
  } Cases[] = {{0, false, false}, {0x2, false, true}, {0x20, true, false}, {0x22, true, true}};
  // The same display word must give the same marks in 1D and in 2D, where the 2D data is one that
  // keeps the grid entries.
  for (int32_t Mpx : {0, Mpx_2D}) {
    Q.Mpx_Mode = Mpx;
    Q.Measured_Data = Mpx == 0 ? Meas_Velocity : Meas_ZUZ_2D_Frequency;
    for (const auto& c : Cases) {
      Q.Display_Mode = c.Display_Mode;
      Refresh();
      EXPECT_EQ(Is_On("Btn_Persistence"), c.Persistence) << c.Display_Mode;
      // Marked as the menus mark the state in force.
      EXPECT_EQ(Btn("Btn_Persistence").Caption_Color(), c.Persistence ? Green : White) << c.Display_Mode;
      EXPECT_EQ(Btn("Btn_Horiz_grids").Caption_Color(), c.Horizontal ? Green : White) << c.Display_Mode;
      // One bit, 0x2, decides both grid entries: exactly one of them is green, and a clear bit
      // means the vertical one.
      EXPECT_EQ(Btn("Btn_Vert_grids").Caption_Color(), c.Horizontal ? White : Green) << c.Display_Mode;
    }
  }
}

TEST_F(Refresh_Compute, Display_Menu_Layouts) {
  struct Case {
    const char* Name;
    int32_t Mpx_Mode;
    int32_t Measured_Data;
    int32_t Display_Mode;
    std::vector<std::string> Shown;  // in the order from top to bottom
  };
  const std::vector<std::string> Base = {"Btn_Vert_grids", "Btn_Horiz_grids", "Btn_Persistence"};
  // Only the component codes 42 and 62 bring in the vector views. With them, bit 0x4 removes the
  // grids and Persistence; with other data, as in the first three rows, the same bit changes
  // nothing in the layout.
  const Case Cases[] = {
      {"1D", 0, Meas_Velocity, 0x04, Base},
      {"2D frequency", Mpx_2D, 40, 0x04, Base},
      {"3D module", Mpx_3D, 63, 0x14, Base},
      {"2D components with vectors", Mpx_2D, 42, 0x04, {"Btn_Show_Vectors_Vy_Vz"}},
      {"2D components, no vectors",
       Mpx_2D,
       42,
       0x08,
       {"Btn_Vert_grids", "Btn_Horiz_grids", "Btn_Persistence", "Btn_Show_Vectors_Vy_Vz"}},
      {"3D components with vectors",
       Mpx_3D,
       62,
       0x0C,
       {"Btn_Show_Vectors_Vy_Vz", "Btn_Show_Vectors_Vx_Vz", "Btn_Show_Vectors_Vx_Vy"}},
      {"3D components, no vectors",
       Mpx_3D,
       62,
       0x20,
       {"Btn_Vert_grids", "Btn_Horiz_grids", "Btn_Persistence", "Btn_Show_Vectors_Vy_Vz", "Btn_Show_Vectors_Vx_Vz",
        "Btn_Show_Vectors_Vx_Vy"}},
  };
  const char* All[] = {"Btn_Vert_grids",         "Btn_Horiz_grids",        "Btn_Persistence",
                       "Btn_Show_Vectors_Vy_Vz", "Btn_Show_Vectors_Vx_Vz", "Btn_Show_Vectors_Vx_Vy"};
  // Read before this test refreshes anything. The first entry of a component layout must start at
  // this height, even when the grids that normally stand there are hidden.
  const int First_Row = Ctl("Btn_Vert_grids").Top();
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    // From the opposite layout, so that every rule has something to change.
    Q.Mpx_Mode = Mpx_3D;
    Q.Measured_Data = 62;
    // Takes the other value of the vector bit: a case with 0x0C starts from 0, and one with 0x08
    // starts from 0x4.
    Q.Display_Mode = (c.Display_Mode & 0x4) ? 0 : 0x4;
    Refresh();
    Q.Mpx_Mode = c.Mpx_Mode;
    Q.Measured_Data = c.Measured_Data;
    Q.Display_Mode = c.Display_Mode;
    Refresh();
    std::vector<std::string> Visible;
    for (const char* b : All)
      if (Shown(b)) Visible.push_back(b);
    // A copy is sorted, because c.Shown must keep its order from top to bottom for the position
    // checks below. The sorted lists compare which buttons are visible, not where they stand.
    std::vector<std::string> Expected = c.Shown;
    std::sort(Expected.begin(), Expected.end());
    std::sort(Visible.begin(), Visible.end());
    EXPECT_EQ(Visible, Expected);
    // Stacked 10 pixels apart from the first row, and the panel ends 10 below the last.
    const bool Stacked = c.Measured_Data == 42 || c.Measured_Data == 62;
    if (Stacked) {
      EXPECT_EQ(Ctl(c.Shown[0].c_str()).Top(), First_Row);
    }
    // Compares each button with the one listed before it. A vector view must follow at exactly 10
    // pixels, while a grid or Persistence row only has to lie lower.
    for (size_t k = 1; k < c.Shown.size(); ++k) {
      const bool Vector = c.Shown[k].find("Vectors") != std::string::npos;
      if (Vector) {
        EXPECT_EQ(Ctl(c.Shown[k].c_str()).Top(), Bottom(c.Shown[k - 1].c_str()) + 10) << c.Shown[k];
      } else {
        EXPECT_GT(Ctl(c.Shown[k].c_str()).Top(), Bottom(c.Shown[k - 1].c_str())) << c.Shown[k];
      }
    }
    EXPECT_EQ(Ctl("Pnl_Display").Height(), Bottom(c.Shown.back().c_str()) + 10);
  }
}

TEST_F(Refresh_Compute, The_Vector_View_Plane_Turns_One_Button_On_And_Green) {
  struct Case {
    int32_t Display_Mode;
    const char* On_View;
  };
  // Bit 0x4 turns the vectors on, and bits 3 and 4 give the plane. 0x0C is on with plane 1, so
  // Vx_Vz. 0x2C has the same bits plus 0x20, which must not count. 0x1C is plane 3, which has no
  // view.
  const Case Cases[] = {{0x04, "Btn_Show_Vectors_Vy_Vz"}, {0x0C, "Btn_Show_Vectors_Vx_Vz"},
                        {0x14, "Btn_Show_Vectors_Vx_Vy"}, {0x2C, "Btn_Show_Vectors_Vx_Vz"},
                        // Vectors off, or a plane no view has.
                        {0x08, nullptr},
                        {0x10, nullptr},
                        {0x1C, nullptr},
                        {0x00, nullptr}};
  Q.Mpx_Mode = Mpx_3D;
  Q.Measured_Data = 62;
  for (const Case& c : Cases) {
    // All views start on and green, so the refresh has to clear the status and the colour of those
    // not chosen. A word such as 0x08 clears all three.
    for (const char* v : Vector_Views) {
      Btn(v).SetStatus(Btn_On);
      Btn(v).SetCaption_Color(Green);
    }
    Q.Display_Mode = c.Display_Mode;
    Refresh();
    for (const char* v : Vector_Views) {
      const bool Active = c.On_View != nullptr && std::string(v) == c.On_View;
      EXPECT_EQ(Is_On(v), Active) << c.Display_Mode << " " << v;
      EXPECT_EQ(Btn(v).Caption_Color(), Active ? Green : White) << c.Display_Mode << " " << v;
    }
  }
}

TEST_F(Refresh_Compute, Back_To_1D_Hides_The_Vector_Views_And_Keeps_The_Grids) {
  for (const auto& [Mpx, M] : {std::pair{Mpx_2D, 42}, std::pair{Mpx_3D, 62}}) {
    // 0x24 shows vectors with Persistence on and the vertical grid; 0x0A has no vectors,
    // Persistence off and the horizontal grid. The two are contrary in each property compared
    // below.
    for (int32_t Display : {0x04 | 0x20, 0x08 | 0x02}) {
      SCOPED_TRACE(testing::Message() << M << " display " << Display);
      Q.Mpx_Mode = Mpx;
      Q.Measured_Data = M;
      Q.Display_Mode = Display;
      Refresh();
      // Read before the mode changes. With 0x24 these three buttons are hidden at this moment, yet
      // their state is still the one 1D must show.
      const bool Persistence = Is_On("Btn_Persistence");
      const gui::TColor Vert = Btn("Btn_Vert_grids").Caption_Color();
      const gui::TColor Horiz = Btn("Btn_Horiz_grids").Caption_Color();

      // Display_Mode is left as it is: the change of mode and data alone must bring back the 1D
      // menu.
      Q.Mpx_Mode = 0;
      Q.Measured_Data = Meas_Velocity;
      Refresh();
      for (const char* v : Vector_Views) EXPECT_FALSE(Shown(v)) << v;
      EXPECT_EQ(Is_On("Btn_Persistence"), Persistence);
      EXPECT_EQ(Btn("Btn_Vert_grids").Caption_Color(), Vert);
      EXPECT_EQ(Btn("Btn_Horiz_grids").Caption_Color(), Horiz);
      // The 1D menu is never left empty by a vector view that hid the grids.
      for (const char* b : {"Btn_Vert_grids", "Btn_Horiz_grids", "Btn_Persistence"}) EXPECT_TRUE(Shown(b)) << b;
      EXPECT_EQ(Ctl("Pnl_Display").Height(), Bottom("Btn_Persistence") + 10);
    }
  }
}

TEST_F(Refresh_Compute, A_Hidden_Display_Button_Leaves_The_Display_Menu_Alone) {
  Q.Display_Mode = 0x20;
  Refresh();
  // Persistence must be on beforehand, or its state at the end would prove nothing.
  ASSERT_TRUE(Is_On("Btn_Persistence"));
  // Busy (sound speed) with the Display button hidden: step 5 keeps it hidden.
  Ctl("Btn_Menu_Display").Set_Visible(false);
  Q.Measured_Data = Meas_Sound_Speed;
  // A refresh that reached the Display menu would now turn Persistence off, as bit 0x20 is clear.
  // That it stays on shows that the menu was left alone.
  Q.Display_Mode = 0;
  Refresh();
  EXPECT_FALSE(Shown("Btn_Menu_Display"));
  EXPECT_TRUE(Is_On("Btn_Persistence"));
}

// ---- Screenshots ----------------------------------------------------------------

class Refresh_Compute_Shots : public Refresh_Compute {
 protected:
  void SetUp() override {
    Refresh_Compute::SetUp();
    // The place in this list is the menu number: Compute is 4 and Display is 5, the numbers passed
    // to Show_Menu. Changing the order opens other menus.
    const char* Menus[] = {"Btn_Menu_File", "Btn_Menu_Preferences", "Btn_Menu_Parameters", "Btn_Menu_Compute",
                           "Btn_Menu_Display", "Btn_Menu_Filters", "Btn_Menu_Cursors", "Btn_Menu_Tools",
                           "Btn_Menu_Help", "Btn_Menu_Mpx", "Btn_Menu_ZUZ_MD"};
    // The names are stored from index 1, so menu 4 takes Menus[3].
    for (int k = 1; k <= 11; ++k) Q.Flg_Menu.Btn_Name[k] = Menus[k - 1];
  }
  // The panel is tested with Showing, which suits an opened panel, where the other tests read
  // Visible. A failed assertion leaves this helper alone; the calling test goes on to its next
  // picture.
  void Shoot(const std::string& File, const char* Panel) {
    W.Window().Set_Focus();
    ASSERT_FALSE(W.Shot(File).empty());
    ASSERT_TRUE(Ctl(Panel).Showing()) << Panel;
  }
  void Show_Menu(int32_t No) {
    Panels::Enter_Menu(No);
  }
};

TEST_F(Refresh_Compute_Shots, Compute_Menus) {
  Q.Measured_Data = 32;
  Refresh();
  // The refresh comes before the menu is opened, since it writes the panel name into the Compute
  // button and marks the green entry.
  Show_Menu(4);
  Shoot("menu_compute.png", "Pnl_Compute");
  // Closed before the mode changes, so that the next picture holds the 2D panel without the 1D
  // one.
  Panels::Close_All_Menu_Panels();
  Q.Mpx_Mode = Mpx_2D;
  Q.Measured_Data = 42;
  Refresh();
  Show_Menu(4);
  Shoot("menu_compute_2d.png", "Pnl_MD_Compute");
  Panels::Close_All_Menu_Panels();
  Q.Mpx_Mode = Mpx_3D;
  Q.Measured_Data = 61;
  Refresh();
  Show_Menu(4);
  Shoot("menu_compute_3d.png", "Pnl_MD_Compute");
}

TEST_F(Refresh_Compute_Shots, Mode_Panels) {
  // These panels are shown by the refresh itself for their modes, so no menu is entered here.
  Q.Measured_Data = 32;
  Q.Nb_Tir_FFT = 128;
  Q.Window_Gate_FFT = 1;
  Refresh();
  Shoot("panel_fft.png", "Pnl_FFT_Parameters");
  Q.Measured_Data = 33;
  Q.FT_Time_Scale = 2500;
  Refresh();
  Shoot("panel_vt.png", "Pnl_Flow_Parameters");
  Q.Measured_Data = 36;
  // Unit ml/s together with the mirror, so both marks appear in the picture.
  Q.Ctrl_Flow_Rate = 0x11;
  Q.Flow_Scale = 500;
  Refresh();
  // Written after the refresh and by hand, to have texts of a realistic length in the picture.
  if (auto* l = W.Find<gui::Label>("Lbl_Flow_Rate")) l->Set_Caption("Flow = 12.3");
  if (auto* l = W.Find<gui::Label>("Lbl_Flow_Rate_Diameter")) l->Set_Caption("D = 21.5mm");
  Shoot("panel_flow_rate.png", "Pnl_Flow_Parameters");
  Q.Measured_Data = 38;
  Q.Histo_Nb_Classes = 64;
  Refresh();
  Shoot("panel_histogram.png", "Pnl_Histo_Parameters");
}

TEST_F(Refresh_Compute_Shots, Display_Menus) {
  Q.Display_Mode = 0x22;
  Refresh();
  Show_Menu(5);
  Shoot("menu_display_1d.png", "Pnl_Display");
  Panels::Close_All_Menu_Panels();
  Q.Mpx_Mode = Mpx_2D;
  Q.Measured_Data = 42;
  Q.Display_Mode = 0x04;
  Refresh();
  Show_Menu(5);
  Shoot("menu_display_2d_vectors.png", "Pnl_Display");
  Panels::Close_All_Menu_Panels();
  Q.Mpx_Mode = Mpx_3D;
  Q.Measured_Data = 62;
  // Gives 0x08: the plane bit stays and the vector bit is taken out, so the grids, Persistence and
  // the three vector views all appear.
  Q.Display_Mode = 0x0C & ~0x04;
  Refresh();
  Show_Menu(5);
  Shoot("menu_display_3d.png", "Pnl_Display");
}

}  // namespace
