// The ultrasonic-field measurement: the geometry of a slice and its gate
// window, the sorted slice list with its reserved place, the -6 dB width,
// the divergence and attenuation fits and the plots of each phase.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "datafiles/Disk_UFD.h"
#include "engine/Commands.h"
#include "engine/Parameter.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Panels.h"
#include "mainwindow/Ryn_Init_Graph.h"
#include "mainwindow/Us_Field.h"
#include "mainwindow/Us_Field_Plot.h"
#include "platform/gui/Std_Controls.h"
#include "support/upper/Main_Window_Fixture.h"
#include "support/upper/Scripted_Questions.h"
#include "widgets/Ryn_Plot.h"

namespace {

using upper_test::Question;
using namespace Us_Field;

// Compared field by field with the questions the program raises, so the wording and the empty or
// filled button texts must match exactly. The tests answer this one with 2 for "No" and 1 for
// "Yes".
const Question Replace_Question{"WARNING", "The current depth has already been measured",
                                "Would you like to replace it or remove it?", "No", "Yes"};
const Question Too_Many{"WARNING", "Too many points in the slice", "Increase the step or reduce the width", "",
                        "Continue"};

// Input for Write_List, which lays a slice straight into memory without measuring it. Depth is in
// mm and Width_6dB in 0.01 mm, with 0 standing for an unknown width.
struct TSlice {
  int32_t Depth;
  int32_t Width_6dB;
  std::vector<int32_t> Amplitudes;  // positions 0, 10, 20 ... (0.01 mm)
};

// Builds the main window and an empty slice memory for each test. Lists are then made in one of
// two ways: Measure goes through the program's own point entry, while Write_List writes the words
// directly when a test needs widths or amplitudes that do not depend on the scan geometry.
class Field : public ::testing::Test {
 protected:
  upper_test::Main_Window Win;
  // Declared after Win, so it is built after the window and destroyed before it.
  upper_test::Scripted_Questions Asked;

  // Limits and defaults come first because the later steps work on the parameters they set. The
  // scan is 10 mm wide (100 x 0.1 mm) with 0.5 mm steps (50 x 0.01 mm). Execution_Code is cleared
  // again after Usf_Init so that a test sees only the command its own actions leave.
  void SetUp() override {
    Parameter::Install_Parameter_Limits();
    Parameter::Read_Default_Parameters_Fct();
    Parameter::Compute_Para();
    Q.Current_Channel = 1;
    Q.Main_Initialize = false;
    Q.Execution_Code = Cmd_None;
    Q.Usf_Width = 100;
    Q.Usf_Step = 50;
    Q.Usf_Xorg = 0;
    ASSERT_EQ(Usf_Init(), 0);
    Q.Execution_Code = Cmd_None;
  }
  void TearDown() override { Disk::Release_Usf_Memory(); }

  int32_t* M() { return Q.Ptr_Usf_Base; }
  // Copies the used words including the end mark, hence the + 1. Comparing two such copies shows a
  // changed header, a shifted slice or a displaced end mark alike.
  std::vector<int32_t> List_Words() {
    const int64_t n = End_Word(M(), Memory_Words) + 1;
    return {M(), M() + n};
  }
  gui::List_Box& List() { return *Win.Find<gui::List_Box>("List_Usf_Slices"); }
  std::vector<std::string> Items() {
    std::vector<std::string> v;
    for (int i = 0; i < List().Count(); ++i) v.push_back(List().Item(i));
    return v;
  }

  // A new depth as its handler sets it: the top panel closed, the slice set up.
  void Set_Depth(int32_t Depth) {
    // The depth must be set before Usf_Ini_Measure, which fits the gates to it.
    Q.USF_Slice_Depth = Depth;
    Panels::Hide_Panel();
    Usf_Ini_Measure();
  }
  // A whole slice measured at Depth with the amplitudes given point by point.
  void Measure(int32_t Depth, const std::vector<double>& Amplitudes) {
    // Set_Depth also fixes the number of points, so the amplitude count can be checked against it
    // before a place is reserved. A failed ASSERT here leaves only this helper; the calling test
    // goes on.
    Set_Depth(Depth);
    ASSERT_EQ(static_cast<size_t>(S().Slice_Nb_Couplets), Amplitudes.size());
    ASSERT_EQ(Usf_Add_Slice(), 0);
    for (double a : Amplitudes) {
      // The amplitude goes in at the current point before Usf_Add_Point takes it and moves on. The
      // last call completes the slice, which puts Usf_Mode at 2.
      S().Amp[static_cast<size_t>(S().Cnt_Points)] = a;
      Usf_Add_Point();
    }
  }

  // A list written straight into the memory.
  void Write_List(const std::vector<TSlice>& Slices) {
    // Slices are written in the order given, without sorting, so callers pass them by increasing
    // depth. Each takes Header_Words plus two words per amplitude: a slice of three amplitudes
    // moves the next start on by Header_Words + 6.
    int64_t at = 0;
    for (const TSlice& s : Slices) {
      int32_t* h = M() + at;
      // Header words not set below, such as H_Width and H_Step, stay 0 instead of keeping what an
      // earlier list left there.
      std::fill(h, h + Header_Words, 0);
      h[H_Depth] = s.Depth;
      h[H_Couples] = static_cast<int32_t>(s.Amplitudes.size());
      h[H_Width_6dB] = s.Width_6dB;
      // The current settings are copied into the header so that selecting the slice finds
      // acceptable values. The parameter guard test overwrites two of them afterwards.
      h[H_Freq_Emi] = Q.Freq_Emi;
      h[H_Burst] = Q.Burst_Length;
      h[H_Prf] = Q.Prf_Periode_us;
      h[H_Module_Scale] = Q.Module_Scale;
      for (size_t i = 0; i < s.Amplitudes.size(); ++i) {
        h[Header_Words + 2 * i] = static_cast<int32_t>(10 * i);
        h[Header_Words + 2 * i + 1] = s.Amplitudes[i];
      }
      at += Header_Words + 2 * static_cast<int64_t>(s.Amplitudes.size());
    }
    // The end mark goes right after the last slice, or at word 0 for an empty list. It must be in
    // place before Rebuild_List reads the memory.
    M()[at] = Disk::Usf_End_Mark;
    Rebuild_List(-1);
  }
};

// ---- Geometry and gate window ----------------------------------------------------------------

TEST(Us_Field_Geometry, Points_Positions_And_Width) {
  // Width is in 0.1 mm and Step in 0.01 mm. For 100 / 30, 10 mm holds 33 whole steps, made even to
  // 32: that gives 33 points, a kept width of 9.6 mm and a first point at -4.8 mm. An even number
  // of steps puts a point on the axis.
  struct Case {
    int32_t Width, Step;
    int32_t Couples, Width_Kept;
    double First;
  } cases[] = {
      {100, 30, 33, 96, -4.8},     // 33 steps made even
      {100, 7, 143, 99, -4.97},    // centred: the truncated width would lose a point
      {100, 600, 1, 0, 0.0},       // a step over half the width
      {100, 0, 1001, 100, -5.0},   // a step of 0 counts as 0.01 mm
      {1000, 1, 10001, 1000, -50.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Width) + " / " + std::to_string(c.Step));
    const TSlice_Geometry g = Geometry_Of(c.Width, c.Step);
    EXPECT_EQ(g.Couples, c.Couples);
    EXPECT_EQ(g.Width, c.Width_Kept);
    EXPECT_NEAR(g.First_mm, c.First, 1e-9);
    // The last point must mirror the first, so the scan is symmetrical even where the kept width
    // was truncated, as with 9.94 mm kept as 99.
    EXPECT_NEAR(g.First_mm + (g.Couples - 1) * g.Step_mm, -c.First, 1e-9);
  }
}

TEST(Us_Field_Geometry, Depth_Span_Reaches_The_Slice_Edge) {
  // A 100 mm slice at 10 mm: its edge lies at sqrt(50^2 + 10^2) = 51.0 mm.
  // The gates start 5 mm before the depth and end 5 mm beyond the edge.
  EXPECT_NEAR((10 - 5) + Depth_Span_mm(50, 10), std::sqrt(50.0 * 50 + 10 * 10) + 5, 1e-9);
  // With no width the edge lies at the depth itself, so only the two 5 mm margins remain.
  EXPECT_NEAR(Depth_Span_mm(0, 40), 10.0, 1e-9);
}

// Checks that the set-up writes the rounded width back to Q and picks enough gates for the span.
// The gate count may differ by one from span / spacing because it is a whole number.
TEST_F(Field, Ini_Measure_Keeps_The_Even_Width_And_Fits_The_Gates) {
  Q.Usf_Width = 100;
  Q.Usf_Step = 30;
  Q.USF_Slice_Depth = 40;
  Q.Skip_Gate = 0;
  Usf_Ini_Measure();
  EXPECT_EQ(Q.Usf_Width, 96);
  EXPECT_EQ(S().Slice_Nb_Couplets, 33);
  EXPECT_EQ(Q.Usf_Mode, 0);
  EXPECT_EQ(Q.Skip_Gate, 0);
  EXPECT_GE(Q.Nb_Gates, 4);
  const double spacing = Q.Sound_Speed / (2 * Q.Freq_AD);
  EXPECT_NEAR(Q.Nb_Gates, Depth_Span_mm(4.8, 40) / spacing, 1.0);

  // A span above the model's gate count coarsens the gate spacing.
  Q.Usf_Width = 100000;
  // 100000 is a width of 10 m, so the span needs more gates than Nb_Gates_max at the finest
  // spacing. Skip_Gate must then rise above 0 to bring the count back within the limit.
  Q.USF_Slice_Depth = 400;
  Usf_Ini_Measure();
  EXPECT_GT(Q.Skip_Gate, 0);
  EXPECT_LE(Q.Nb_Gates, Q.Nb_Gates_max);
}

// With a step of 0.07 mm, 142 steps cover 9.94 mm, stored as 99. Computing afresh from 9.9 mm
// would give 141 steps, made even to 140, and so 141 points. The second set-up must still give
// 143, with point 71 on the axis.
TEST_F(Field, Add_Slice_Places_The_Points_Around_The_Axis) {
  Q.Usf_Width = 100;
  Q.Usf_Step = 7;
  Usf_Ini_Measure();
  EXPECT_EQ(Q.Usf_Width, 99);
  Set_Depth(30);  // set up again: the kept width keeps its points
  EXPECT_EQ(Q.Usf_Width, 99);
  EXPECT_EQ(S().Slice_Nb_Couplets, 143);
  ASSERT_EQ(Usf_Add_Slice(), 0);
  EXPECT_EQ(Q.Usf_Mode, 1);
  EXPECT_NEAR(S().Xpos[0], -4.97, 1e-9);
  EXPECT_NEAR(S().Xpos[142], 4.97, 1e-9);
  EXPECT_NEAR(S().Xpos[71], 0.0, 1e-9);
  EXPECT_EQ(Win.Find<gui::Label>("Lbl_Usf_Add")->Caption().find("Press space bar to add a data point at X = "), 0u);
}

// 100 mm in 0.01 mm steps makes 10001 points. The refusal must come before anything is reserved:
// the mode stays 0 and the list words are unchanged.
TEST_F(Field, A_Slice_Beyond_The_Working_Arrays_Is_Refused) {
  Q.Usf_Width = 1000;
  Q.Usf_Step = 1;
  Usf_Ini_Measure();
  const std::vector<int32_t> before = List_Words();
  EXPECT_EQ(Usf_Add_Slice(), -1);
  EXPECT_EQ(Asked.Questions, std::vector<Question>{Too_Many});
  EXPECT_EQ(Q.Usf_Mode, 0);
  EXPECT_EQ(List_Words(), before);
}

// ---- Slice list ------------------------------------------------------------------------------

TEST_F(Field, Slices_Stay_Sorted_And_A_Completed_Slice_Is_Listed) {
  Q.Usf_Width = 20;
  Q.Usf_Step = 50;  // 5 points
  Measure(50, {1, 2, 4, 2, 1});
  EXPECT_EQ(Q.Usf_Mode, 2);
  EXPECT_FALSE(Q.Usf_Saved_Done);
  EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
  Measure(20, {1, 2, 4, 2, 1});  // front
  Measure(80, {1, 2, 4, 2, 1});  // end
  Measure(30, {1, 2, 4, 2, 1});  // middle
  EXPECT_EQ(Slice_Depths(), (std::vector<int32_t>{20, 30, 50, 80}));
  EXPECT_EQ(Items(), (std::vector<std::string>{"20", "30", "50", "80"}));
  // The completed slice is the list's selection and keeps its set-up.
  const int32_t* h = M() + Slice_Starts(M(), Memory_Words)[1];
  EXPECT_EQ(h[H_Couples], 5);
  EXPECT_EQ(h[H_Width], 20);
  EXPECT_EQ(h[H_Step], 50);
  EXPECT_EQ(h[H_Gain_dB], 20);
  EXPECT_EQ(h[Header_Words], -100);   // -1.00 mm
  EXPECT_EQ(h[Header_Words + 1], 1);  // microvolts
  EXPECT_EQ(h[Header_Words + 5], 4);
}

TEST_F(Field, Cancel_Of_A_Point_Entry_Restores_The_List_Word_For_Word) {
  Q.Usf_Width = 20;
  Q.Usf_Step = 50;
  Measure(30, {1, 2, 4, 2, 1});
  Measure(60, {1, 3, 4, 3, 1});
  const std::vector<int32_t> before = List_Words();
  // The three depths reserve a place before, between and after the existing slices, so closing the
  // gap is checked with words to move back and with none.
  for (int32_t depth : {10, 45, 90}) {
    SCOPED_TRACE(depth);
    Set_Depth(depth);
    ASSERT_EQ(Usf_Add_Slice(), 0);
    S().Amp[0] = 7;
    Usf_Add_Point();  // part of the slice entered
    // The negative depth takes out the entry under way; the empty question list checked at the end
    // shows that this asks nothing of the user.
    EXPECT_EQ(Usf_Remove_Slice_if_Exist(-depth), 1);
    EXPECT_EQ(List_Words(), before);
    EXPECT_EQ(Items(), (std::vector<std::string>{"30", "60"}));
  }
  EXPECT_TRUE(Asked.Questions.empty());
}

TEST_F(Field, No_To_The_Replace_Question_Keeps_The_Slice) {
  Q.Usf_Width = 20;
  Q.Usf_Step = 50;
  Measure(30, {1, 2, 4, 2, 1});
  const std::vector<int32_t> before = List_Words();
  Q.Execution_Code = Cmd_None;
  Asked.Answers = {2};
  Q.USF_Slice_Depth = 30;
  EXPECT_EQ(Usf_Add_Slice(), -1);
  EXPECT_EQ(Asked.Questions, std::vector<Question>{Replace_Question});
  EXPECT_EQ(List_Words(), before);

  // Yes: the old slice gives way to the new entry.
  Asked.Answers = {1};
  EXPECT_EQ(Usf_Add_Slice(), 0);
  EXPECT_EQ(Slice_Depths(), std::vector<int32_t>{30});
  // The word now belongs to the new entry's header, whose width stays 0 until the slice is
  // complete.
  EXPECT_EQ(M()[H_Width_6dB], 0);
}

TEST_F(Field, A_Slice_That_Does_Not_Fit_The_Memory_Is_Refused) {
  // Big slices until the memory is nearly full.
  Q.Usf_Width = 999;
  Q.Usf_Step = 1;  // 9991 points, 19,998 words
  int32_t depth = 1;
  // The sum is the header of 16 words, 9991 pairs and one word for the end mark. The loop stops at
  // the first depth whose slice no longer fits, and that depth is then tried below. 999 is used
  // because a width of 1000 would already be refused for its number of points.
  for (; End_Word(M(), Memory_Words) + 16 + 2 * 9991 + 1 <= Memory_Words; ++depth) {
    Set_Depth(depth);
    ASSERT_EQ(Usf_Add_Slice(), 0);
    // Ends the entry without removing its place, so the next depth can be reserved without
    // entering thousands of points.
    Q.Usf_Mode = 0;  // the entry left as a reserved place
  }
  const std::vector<int32_t> before = List_Words();
  Set_Depth(depth);
  EXPECT_EQ(Usf_Add_Slice(), -1);
  EXPECT_EQ(Asked.Questions.back(), Too_Many);
  EXPECT_EQ(List_Words(), before);
}

// ---- -6 dB width -----------------------------------------------------------------------------

TEST(Us_Field_Width, Crossings_Inside_The_Scan_Only) {
  // The crossings are interpolated at half amplitude. In "inside" the amplitude rises from 0.25 at
  // -1 to 1 at 0, so it reaches 0.5 at -1 + 0.25 / 0.75 = -0.6667; the mirrored crossing gives
  // 1.333 mm, stored as 133. If one side has no crossing, the width and both positions are 0.
  const std::vector<double> X5{-2, -1, 0, 1, 2};
  struct Case {
    const char* Name;
    std::vector<double> X, A;
    int32_t Width;
    double N, P;
  } cases[] = {
      {"inside", X5, {0, 0.25, 1, 0.25, 0}, 133, -0.6667, 0.6667},
      {"at points 2 and N-1", X5, {0.25, 0.75, 1, 0.75, 0.25}, 300, -1.5, 1.5},
      {"first point above", X5, {0.6, 0.8, 1, 0.25, 0}, 0, 0, 0},
      {"last point above", X5, {0, 0.25, 1, 0.8, 0.6}, 0, 0, 0},
      {"never above", X5, {0.1, 0.3, 0.5, 0.3, 0.1}, 0, 0, 0},
      {"all zero", X5, {0, 0, 0, 0, 0}, 0, 0, 0},
      {"one point", {0}, {1}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const TWidth_6dB w = Width_6dB_Of(c.X, c.A);
    EXPECT_EQ(w.Width, c.Width);
    EXPECT_NEAR(w.N, c.N, 1e-4);
    EXPECT_NEAR(w.P, c.P, 1e-4);
  }
}

TEST_F(Field, No_Arrows_When_The_Width_Is_Unknown) {
  Q.Usf_Width = 20;
  Q.Usf_Step = 50;
  Measure(30, {3, 4, 4, 4, 3});  // never below half: unknown
  EXPECT_EQ(M()[H_Width_6dB], 0);
  Measure(40, {0, 1, 4, 1, 0});
  // The points lie 0.5 mm apart, so the crossings fall at -0.333 and 0.333 mm and the width of
  // 0.667 mm is stored as 67.
  EXPECT_EQ(M()[Slice_Starts(M(), Memory_Words)[1] + H_Width_6dB], 67);

  Q.Usf_Mode = 2;
  TRyn_Plot* p = Q.Profil_Plot[1];
  for (int32_t depth : {30, 40}) {
    SCOPED_TRACE(depth);
    Usf_Select_Slice(depth);
    Ryn_Init_Graph::Ryn_Plot_Init();
    Ryn_Init_Graph::Ini_Plot_Usf();
    Win.Shot("usf_slice_" + std::to_string(depth) + ".png");
    Show_Us_Field();
    // The arrows are drawn at half the height of the Y axis, the -6 dB level of the normalised
    // profile. Counting blue pixels along that one row tells whether they are there; more than 20
    // are asked for so that a stray pixel does not pass.
    const int32_t y = p->Yorg() - static_cast<int32_t>(std::nearbyint(0.5 * p->Lg_Axe_Y()));
    int32_t blue = 0;
    for (int32_t x = p->Xorg(); x <= p->Xorg() + p->Lg_Axe_X(); ++x)
      if (p->Canvas().Pixel(x, y) == 0xFF0000) ++blue;
    if (depth == 30) EXPECT_EQ(blue, 0);
    else EXPECT_GT(blue, 20);
  }
  Win.Shot("usf_slice_arrows.png");
}

// ---- Fits ------------------------------------------------------------------------------------

TEST(Us_Field_Fit, Regression_On_A_Known_Line) {
  const std::vector<double> x{1, 2, 3, 4}, y{5, 7, 9, 11};
  double a = 0, b = 0;
  ASSERT_TRUE(Droite_De_Regression(x, y, 4, a, b));
  EXPECT_NEAR(a, 2, 1e-12);
  EXPECT_NEAR(b, 3, 1e-12);
  a = b = 42;
  EXPECT_FALSE(Droite_De_Regression(std::vector<double>{2, 2, 2}, y, 3, a, b));
  EXPECT_FALSE(Droite_De_Regression(x, y, 1, a, b));
  EXPECT_EQ(a, 42);
}

TEST_F(Field, Divergence_Gives_Back_A_Known_Half_Angle) {
  // Half width 1 mm + depth x tan 5 deg from 40 mm on; a wider, shallower
  // near-field slice and a slice of unknown width stay out of the fit.
  const double t = std::tan(5.0 * 3.14159265358979 / 180);
  std::vector<TSlice> slices{{10, 1000, {1}}, {20, 0, {1}}};
  // The full width in 0.01 mm is twice the half width, hence 200. At 40 mm it is 200 x (1 + 40 x
  // 0.08749), or 900, less than the 1000 given to the slice at 10 mm. The fit therefore starts
  // from the narrowest known width.
  for (int32_t d : {40, 60, 80, 100}) slices.push_back({d, static_cast<int32_t>(std::lround(200 * (1 + d * t))), {1}});
  slices[1].Width_6dB = 0;
  Write_List(slices);
  Usf_Compute_Div();
  // Slices left out of the fit are still counted and keep their places in the arrays, so index 2
  // is the slice at 40 mm.
  EXPECT_EQ(S().Nb_Coupes, 6);
  EXPECT_NEAR(std::stod(S().Div_Demi_Angle), 5.0, 0.05);
  // 0.005 turns a full width in 0.01 mm into a half width in mm: 900 gives 4.5. Xpos_Inv holds the
  // opposite edge of the beam.
  EXPECT_NEAR(S().Xpos[2], 0.005 * slices[2].Width_6dB, 1e-12);
  EXPECT_EQ(S().Xpos_Inv[2], -S().Xpos[2]);
  const TRyn_Plot::TXY_Curve& r = Q.Profil_Plot[1]->XY_Curves[Q.Profil_Plot[1]->Ref_Curve()];
  EXPECT_NEAR(r.Range_X, 0.01 * slices.back().Width_6dB, 1e-9);
  EXPECT_NEAR(r.Range_Y, 100.0, 1e-9);
}

TEST_F(Field, Divergence_Without_A_Fit_Reads_A_Question_Mark) {
  struct Case {
    const char* Name;
    std::vector<TSlice> Slices;
  } cases[] = {
      {"equal widths", {{20, 300, {1}}, {40, 300, {1}}, {60, 300, {1}}}},
      {"one slice from the narrowest on", {{20, 500, {1}}, {40, 400, {1}}, {60, 300, {1}}}},
      {"no slice", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A leftover angle from an earlier fit, which must be replaced by the question mark and not
    // shown for the new list. In the second case the narrowest slice is the deepest, so a single
    // point remains for the line.
    S().Div_Demi_Angle = "12.00";
    Write_List(c.Slices);
    Q.Usf_Mode = 3;
    Ryn_Init_Graph::Ryn_Plot_Init();
    Ryn_Init_Graph::Ini_Plot_Usf();
    EXPECT_EQ(S().Div_Demi_Angle, "?");
    Show_Us_Field();
    const TRyn_Plot::TXY_Curve& r = Q.Profil_Plot[1]->XY_Curves[Q.Profil_Plot[1]->Ref_Curve()];
    // Even an empty list must leave both ranges above 0, since a range of 0 cannot be scaled to
    // the axis.
    EXPECT_GT(r.Range_X, 0);
    EXPECT_GT(r.Range_Y, 0);
    // The edges are drawn still, with at least three slices.
    EXPECT_EQ(Q.Profil_Plot[1]->XY_Curves[1].Plotted, c.Slices.size() >= 3);
  }
}

TEST_F(Field, Empty_Displays_Say_Why) {
  // Three slices of the flat field the simulated instrument gives: the
  // amplitude never falls to half, every maximum is the same.
  const std::vector<TSlice> Flat{{20, 0, {50, 50, 50}}, {40, 0, {50, 50, 50}}, {60, 0, {50, 50, 50}}};
  const std::vector<TSlice> Beam{{20, 300, {10, 50, 10}}, {40, 400, {5, 25, 5}}, {60, 500, {2, 12, 2}}};
  struct Case {
    const char* Name;
    int32_t Mode;
    std::vector<TSlice> Slices;
    std::string Note;
  };
  const Case Cases[] = {
      {"divergence of a flat field", 3, Flat, "No slice falls to -6 dB within its width"},
      {"attenuation of a flat field", 4, Flat, "All slices have the same maximum"},
      {"divergence of two slices", 3, {Beam[0], Beam[1]}, "At least 3 slices are needed"},
      {"attenuation of no slice", 4, {}, "At least 3 slices are needed"},
      {"divergence of a beam", 3, Beam, ""},
      {"attenuation of a beam", 4, Beam, ""},
  };
  // Dark text on a light ground.
  Q.Profil_Plot_Color_Ground = 0xFFFFFF;
  Q.Profil_Plot_Color_Text = Q.Profil_Plot_Color_Axe = 0;
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    // The list must be in memory before Ini_Plot_Usf runs, since the fit and the note are worked
    // out from it.
    Write_List(c.Slices);
    Q.Usf_Mode = c.Mode;
    Ryn_Init_Graph::Ryn_Plot_Init();
    Ryn_Init_Graph::Ini_Plot_Usf();
    EXPECT_EQ(Empty_Display_Note(), c.Note);
    // The note stands in the middle of the plot, where nothing else is drawn.
    TRyn_Plot* p = Q.Profil_Plot[1];
    // Draws the plot without the note, giving the reference row that the row after Show_Us_Field
    // is compared with.
    p->Repaint();
    const int32_t y = p->Yorg() - p->Lg_Axe_Y() / 2;
    auto Row = [&] {
      std::vector<gui::TColor> r;
      for (int32_t x = p->Xorg() + 1; x < p->Xorg() + p->Lg_Axe_X(); ++x) r.push_back(p->Canvas().Pixel(x, y));
      return r;
    };
    const std::vector<gui::TColor> Before = Row();
    Show_Us_Field();
    // The beam cases have no note, so the pixel comparison would say nothing about one.
    if (c.Note.empty()) continue;
    EXPECT_NE(Row(), Before);
    Win.Shot("usf_note_" + std::to_string(&c - Cases) + ".png");
  }
}

TEST_F(Field, Attenuation_Of_A_Known_Decay) {
  // 0.5 dB per mm from 20 mm; a slice of maximum 0 stays out.
  std::vector<TSlice> slices;
  // The maxima fall by 0.5 x 20 = 10 dB from slice to slice: 100000, 31623, 10000, 3162. Starting
  // from a large amplitude keeps the rounding to whole numbers below the tolerance of 0.001 dB.
  for (int32_t d : {20, 40, 60, 80})
    slices.push_back({d, 100, {0, static_cast<int32_t>(std::lround(100000 * std::pow(10.0, -0.5 * (d - 20) / 20))), 0}});
  slices.push_back({90, 100, {0, 0, 0}});
  Write_List(slices);
  Usf_Compute_Attenuation();
  // Unlike the divergence, the attenuation counts only the slices it uses: a maximum of 0 has no
  // finite level in dB.
  ASSERT_EQ(S().Nb_Coupes, 4);
  for (int32_t i = 0; i < 4; ++i) {
    // X is the loss in dB relative to the first slice and Y the depth in mm, so the axes run over
    // 30 dB and from 20 to 80 mm.
    EXPECT_NEAR(S().Xpos[static_cast<size_t>(i)], 10.0 * i, 1e-3);
    EXPECT_EQ(S().Ypos[static_cast<size_t>(i)], 20 + 20 * i);
  }
  const TRyn_Plot::TXY_Curve& r = Q.Profil_Plot[1]->XY_Curves[Q.Profil_Plot[1]->Ref_Curve()];
  EXPECT_NEAR(r.Range_X, 30.0, 1e-3);
  EXPECT_EQ(r.Vmin_Y, 20);
  EXPECT_EQ(r.Range_Y, 60);
}

// One slice spans neither loss nor depth, so ranges taken directly from the data would be 0. The
// axes must still get finite, positive ranges.
TEST_F(Field, Attenuation_With_One_Slice_Has_Finite_Axes) {
  Write_List({{20, 100, {0, 500, 0}}});
  Q.Usf_Mode = 4;
  Ryn_Init_Graph::Ryn_Plot_Init();
  Ryn_Init_Graph::Ini_Plot_Usf();
  const TRyn_Plot::TXY_Curve& r = Q.Profil_Plot[1]->XY_Curves[Q.Profil_Plot[1]->Ref_Curve()];
  EXPECT_TRUE(std::isfinite(r.Range_X) && r.Range_X > 0);
  EXPECT_TRUE(std::isfinite(r.Range_Y) && r.Range_Y > 0);
  EXPECT_EQ(S().Xpos[0], 0);
}

TEST_F(Field, A_Slice_Of_Maximum_Zero_Normalises_To_Zero) {
  Write_List({{20, 0, {0, 0, 0}}});
  Usf_Select_Slice(20);
  // Dividing by the maximum would give 0 / 0 here. EXPECT_EQ also catches that, because NaN equals
  // nothing.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(S().Amp_Norm[static_cast<size_t>(i)], 0.0);
}

TEST_F(Field, A_Loaded_Slice_Header_Passes_The_Parameter_Guard) {
  Write_List({{20, 100, {1, 2, 1}}});
  // Both values are put in after Write_List, so they reach the parameters only through
  // Usf_Select_Slice. The guard must replace both and name them together in a single question.
  M()[H_Freq_Emi] = 500000;
  M()[H_Prf] = -5;
  Usf_Select_Slice(20);
  EXPECT_EQ(Q.Freq_Emi, 4000);
  EXPECT_EQ(Q.Prf_Periode_us, 200);
  ASSERT_EQ(Asked.Questions.size(), 1u);
  EXPECT_EQ(Asked.Questions[0].Line2, "Freq_Emi, Prf_Periode_us");
}

// ---- Plots -----------------------------------------------------------------------------------

TEST_F(Field, Plots_Stay_Inside_The_Plot_Area_In_Every_Phase) {
  Write_List({{20, 100, {0, 4, 0}}});
  Usf_Select_Slice(20);
  for (bool column : {false, true}) {
    // Bit 4 of Display_Info_Byte switches the information column, which changes the area left for
    // the plots; the other bits are kept.
    Q.Display_Info_Byte = column ? (Q.Display_Info_Byte | 4) : (Q.Display_Info_Byte & ~4);
    Q.Assisted_Mode = false;
    for (int32_t mode = 0; mode <= 4; ++mode) {
      SCOPED_TRACE(std::to_string(mode) + (column ? " with the column" : ""));
      Q.Usf_Mode = mode;
      // Gives the point entry phase a slice length without reserving a slice. The second plot is
      // visible only in this phase and starts without points.
      if (mode == 1) S().Slice_Nb_Couplets = 3;
      Ryn_Init_Graph::Ryn_Plot_Init();
      Ryn_Init_Graph::Ini_Plot_Usf();
      const Ryn_Init_Graph::TPlot_Area a = Ryn_Init_Graph::Plot_Area();
      const TRyn_Plot* p1 = Q.Profil_Plot[1];
      const TRyn_Plot* p2 = Q.Profil_Plot[2];
      EXPECT_EQ((TPlot_Rect{p1->Left(), p1->Top(), p1->Width(), p1->Height()}), Plot_Rect(a, 1));
      EXPECT_GE(p1->Left(), a.Left);
      EXPECT_EQ(p2->Visible(), mode == 1);
      if (mode == 1) {
        EXPECT_EQ((TPlot_Rect{p2->Left(), p2->Top(), p2->Width(), p2->Height()}), Plot_Rect(a, 2));
        EXPECT_LE(p2->Left() + p2->Width(), a.Left + a.Width);
        EXPECT_EQ(p2->XY_Curves[1].Nb_Points, 0);
      }
    }
  }
  // The area is 1000 wide from x = 200, so each plot gets a half of 500 less 20. The second starts
  // at 200 + 500 = 700, and both heights are 600 less 20.
  EXPECT_EQ(Plot_Rect({1000, 200, 40, 600}, 1), (TPlot_Rect{200, 40, 480, 580}));
  EXPECT_EQ(Plot_Rect({1000, 200, 40, 600}, 2), (TPlot_Rect{700, 40, 480, 580}));
}

}  // namespace
