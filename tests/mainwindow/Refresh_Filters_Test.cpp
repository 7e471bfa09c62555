// The control refresh of the Filters menu, the filter settings and the
// aliasing panel: what Update_Button_Value writes from the filter choice and
// the two de-aliasing words, and how it lays the panels out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Locale.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/upper/Main_Window_Fixture.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Panel_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace {

// Bits of the two de-aliasing words.
constexpr int32_t Asked = 1 << 1;
// The lower of the two method bits: the method is the number in bits 2 and 3, so this is method 1,
// and both bits clear is the two-PRF method. Asked and the bits down to Jump_Filter belong to
// Aliasing_Ctrl_1.
constexpr int32_t Method_Jump = 1 << 2;
constexpr int32_t Filtered_Reference = 1 << 4;
// Chooses between the two kinds of reference filter: set is the median, clear is the moving
// average. The filter panel itself depends on Filtered_Reference.
constexpr int32_t Median_Reference = 1 << 5;
// Lies just below the length of the jump filter, which starts at bit 25 of the same word.
constexpr int32_t Jump_Filter = 1 << 24;
// The three show bits belong to Aliasing_Ctrl_2. Their numbers overlap those of the first word:
// Show_Corrected and Asked are both 2, so a constant put into the wrong word still compiles and
// means something else.
constexpr int32_t Show_Uncorrected = 1 << 0;
constexpr int32_t Show_Corrected = 1 << 1;
constexpr int32_t Show_Reference = 1 << 2;

class Refresh_Filters : public ::testing::Test {
 protected:
  // Fixes what the expected numbers rest on. 25000 microseconds per profile make 10 profiles last
  // 0.25 s, and the 100 gates are the limit of the reference gate unless a test sets another.
  void SetUp() override {
    os::Set_Decimal_Separator('.');
    Q.Main_Initialize = false;
    Q.Ryn_Model = 5300;
    Q.Measured_Data = 0;
    Q.Nb_Gates = 100;
    Q.Approx_TBP_us = 25000;
  }
  void TearDown() override { os::Use_Locale_Decimal_Separator(); }

  void Refresh() { Affi_Ryn::Update_Button_Value(); }

  // A missing control is reported by name, and the window stands in for it, so the test can go on
  // and report its other results.
  gui::Control& C(const char* Name) {
    auto* c = W.Find<gui::Control>(Name);
    EXPECT_NE(c, nullptr) << Name;
    return c != nullptr ? *c : W.Window();
  }
  bool Is_On(const char* Name) {
    auto* b = W.Find<TNv_Button_V1>(Name);
    EXPECT_NE(b, nullptr) << Name;
    return b != nullptr && b->Status() == Btn_On;
  }
  // Writes the status directly, without a click, to give the refresh a known state to change or to
  // leave.
  void Set_On(const char* Name, bool On) { W.Find<TNv_Button_V1>(Name)->SetStatus(On ? Btn_On : Btn_Off); }
  TNv_Value_Button_V1& V(const char* Name) { return *W.Find<TNv_Value_Button_V1>(Name); }
  std::string Text(const char* Name) { return W.Find<gui::Label>(Name)->Caption(); }
  // Gives access to Height_Button and Width_Button, the sizes of the button's face, on which the
  // panel layout is checked.
  TNv_Button_V1& Face(const char* Name) { return *W.Find<TNv_Button_V1>(Name); }

  upper_test::Main_Window W{1280, 800};
};

// ---- Filters menu and filter settings

TEST_F(Refresh_Filters, The_Filter_Choice_Sets_The_Menu_And_The_Settings_Panel) {
  // Profiles and Cap are the value and the maximum of one button that serves both filters. Time is
  // computed from the window chosen in Q and not from the button: a median of 40 shows 32 in the
  // button but 40 x 25 ms = 1.00 s in the label.
  struct Case {
    int32_t Filter_Selected, Moveaver, Mediane;
    bool Zero_Rejected;
    bool Moving_On, Median_On, Settings_Shown, Zero_Reject_Shown, Zero_Reject_On;
    double Profiles, Cap;
    const char* Time;
  } const Cases[] = {
      // none: the averaging time is 0
      {0, 10, 5, true, false, false, false, true, false, 3, 32, "[ 0.00 s ]"},
      // moving average: 10 profiles of 25 ms
      {1, 10, 5, true, true, false, true, true, true, 10, 1000, "[ 0.25 s ]"},
      {1, 10, 5, false, true, false, true, true, false, 10, 1000, "[ 0.25 s ]"},
      // running median: capped at 32; the time is that of the chosen window
      {2, 10, 4, true, false, true, true, false, false, 4, 32, "[ 0.10 s ]"},
      {2, 10, 40, false, false, true, true, false, false, 32, 32, "[ 1.00 s ]"},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(testing::Message() << "filter " << c.Filter_Selected << " median " << c.Mediane);
    // A known state the choice 0 leaves where it was.
    V("Btn_Filter_Used_Profiles").SetBtn_Value(3);
    // Choice 0 has to leave the zero-reject button off even though Zero_Rejected is true in that
    // row, and to leave it shown. The median has to hide it, so it starts visible.
    Set_On("Btn_MoveAver_Zero_Reject", false);
    C("Btn_MoveAver_Zero_Reject").Show();
    Q.Filter_Selected = c.Filter_Selected;
    Q.Moveaver_Used_Profiles = c.Moveaver;
    Q.Mediane_Used_Profiles = c.Mediane;
    Q.Zero_Rejected = c.Zero_Rejected;
    Refresh();
    EXPECT_EQ(Is_On("Btn_MoveAver"), c.Moving_On);
    EXPECT_EQ(Is_On("Btn_Mediane"), c.Median_On);
    EXPECT_EQ(C("Btn_Filters_Settings").Visible(), c.Settings_Shown);
    EXPECT_EQ(C("Btn_MoveAver_Zero_Reject").Visible(), c.Zero_Reject_Shown);
    EXPECT_EQ(Is_On("Btn_MoveAver_Zero_Reject"), c.Zero_Reject_On);
    EXPECT_EQ(V("Btn_Filter_Used_Profiles").Value(), c.Profiles);
    // Choice 0 leaves the button alone, so its maximum depends on the row before and is not
    // compared.
    if (c.Filter_Selected != 0) {
      EXPECT_EQ(V("Btn_Filter_Used_Profiles").Max(), c.Cap);
    }
    EXPECT_EQ(Text("Lbl_Filter_Average_Time"), c.Time);
    EXPECT_TRUE(C("Btn_Menu_Filters").Visible());
  }
}

// The moving average's window beyond the median's cap is shown as it is:
// the cap of 1000 comes before the value.
TEST_F(Refresh_Filters, A_Long_Moving_Average_After_The_Median_Is_Not_Clamped) {
  Q.Filter_Selected = 2;
  Q.Mediane_Used_Profiles = 20;
  Refresh();
  // Makes sure that the low cap is in force, or the next step would not test the order of maximum
  // and value.
  ASSERT_EQ(V("Btn_Filter_Used_Profiles").Max(), 32);
  Q.Filter_Selected = 1;
  Q.Moveaver_Used_Profiles = 800;
  Refresh();
  EXPECT_EQ(V("Btn_Filter_Used_Profiles").Value(), 800);
  // 800 profiles of 25 ms.
  EXPECT_EQ(Text("Lbl_Filter_Average_Time"), "[ 20.00 s ]");
}

// Another filter code changes no control; the time shows 0.
TEST_F(Refresh_Filters, An_Unknown_Filter_Code_Leaves_The_Controls) {
  Q.Filter_Selected = 1;
  Q.Moveaver_Used_Profiles = 50;
  Q.Zero_Rejected = true;
  Refresh();
  Q.Filter_Selected = 7;
  // Both settings change along with the code. A refresh that took 7 for the moving average would
  // show 60 profiles and turn zero rejection off.
  Q.Moveaver_Used_Profiles = 60;
  Q.Zero_Rejected = false;
  Refresh();
  EXPECT_TRUE(Is_On("Btn_MoveAver"));
  EXPECT_FALSE(Is_On("Btn_Mediane"));
  EXPECT_TRUE(C("Btn_Filters_Settings").Visible());
  EXPECT_TRUE(Is_On("Btn_MoveAver_Zero_Reject"));
  EXPECT_EQ(V("Btn_Filter_Used_Profiles").Value(), 50);
  EXPECT_EQ(Text("Lbl_Filter_Average_Time"), "[ 0.00 s ]");
}

TEST_F(Refresh_Filters, The_Averaging_Time_Uses_The_Locale_Separator) {
  // Replaces the point set by SetUp; TearDown gives the locale's own separator back.
  os::Set_Decimal_Separator(',');
  Q.Filter_Selected = 1;
  Q.Moveaver_Used_Profiles = 10;
  Refresh();
  EXPECT_EQ(Text("Lbl_Filter_Average_Time"), "[ 0,25 s ]");
}

// The gate spectrum has no aliasing entry: the filter entries move up a row.
TEST_F(Refresh_Filters, The_Menu_Rows_Start_Under_The_Aliasing_Entry_Unless_In_Gate_Spectrum) {
  // The rows are 35 pixels apart and the entries 24 high, with 10 left under the last one. With
  // the aliasing entry they stand at 40, 75 and 110, so the full menu is 144 high; in the gate
  // spectrum they stand at 5, 40 and 75, which makes it 109.
  struct Case {
    int32_t Measured_Data, Filter_Selected;
    bool Aliasing_Shown;
    int Moving_Top, Height;
  } const Cases[] = {
      {0, 1, true, 40, 110 + 24 + 10},
      {0, 0, true, 40, 75 + 24 + 10},  // no settings entry: the menu ends under the median
      {32, 1, false, 5, 75 + 24 + 10},
      {32, 0, false, 5, 40 + 24 + 10},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.Measured_Data << " filter " << c.Filter_Selected);
    Q.Measured_Data = c.Measured_Data;
    Q.Filter_Selected = c.Filter_Selected;
    Refresh();
    EXPECT_EQ(C("Btn_Alia_Define").Visible(), c.Aliasing_Shown);
    EXPECT_EQ(C("Lbl_Alia_Correction").Visible(), c.Aliasing_Shown);
    EXPECT_EQ(C("Btn_MoveAver").Top(), c.Moving_Top);
    EXPECT_EQ(C("Btn_Mediane").Top(), c.Moving_Top + 35);
    // The row of the settings entry is checked even when filter 0 hides it: it keeps its place,
    // and only the height of the panel leaves it out.
    EXPECT_EQ(C("Btn_Filters_Settings").Top(), c.Moving_Top + 70);
    EXPECT_EQ(C("Pnl_Filters").Height(), c.Height);
  }
}

// ---- Aliasing panel

TEST_F(Refresh_Filters, The_Aliasing_Words_Fill_The_Value_Buttons) {
  Q.Nb_Gates = 500;
  // Three numbers packed in one word: the jump filter length from bit 25, the reference filter
  // length from bit 16 and the PRF difference from bit 8. All values differ, so a field read from
  // the wrong place shows. The bit Asked is clear: the buttons are filled while the correction is
  // off too.
  Q.Aliasing_Ctrl_1 = (21 << 25) | (17 << 16) | (37 << 8);
  // The jump scale starts at bit 24, the hysteresis at bit 16 and the reference gate at bit 6. The
  // gate has room for numbers below 1024 before it would run into bit 16.
  Q.Aliasing_Ctrl_2 = (9 << 24) | (55 << 16) | (300 << 6);
  Refresh();
  EXPECT_EQ(V("Btn_Alia_Delta_PRF").Value(), 37);
  EXPECT_EQ(V("Btn_alia_Jump_Filter_Length").Value(), 21);
  EXPECT_EQ(V("Btn_Alia_Refer_Filter_Length").Value(), 17);
  EXPECT_EQ(V("Btn_alia_Hyster_Jump").Value(), 55);
  EXPECT_EQ(V("Btn_alia_Refer_Gate").Max(), 500);
  EXPECT_EQ(V("Btn_alia_Refer_Gate").Value(), 300);
  EXPECT_EQ(V("Btn_alia_Jump_Scale").Value(), 9);

  // The reference gate is limited to the gates measured, set before its value.
  Q.Nb_Gates = 200;
  Refresh();
  EXPECT_EQ(V("Btn_alia_Refer_Gate").Max(), 200);
  EXPECT_EQ(V("Btn_alia_Refer_Gate").Value(), 200);
  // The maximum is still 200 from the refresh before. It has to be raised to 900 first, or the new
  // gate 850 would be cut to 200.
  Q.Nb_Gates = 900;
  Q.Aliasing_Ctrl_2 = 850 << 6;
  Refresh();
  EXPECT_EQ(V("Btn_alia_Refer_Gate").Value(), 850);
}

TEST_F(Refresh_Filters, Correction_On_And_Off_By_Method) {
  // Method 0 is the two-PRF one and 1 the jump one. Methods 2 and 3 leave the method buttons as
  // preset, and with the correction on both option panels show. The reference choice is absent for
  // method 1 alone.
  struct Case {
    bool On;
    int32_t Method;
    bool Prf_On, Jump_On;  // the method buttons (preset both On: 2 and 3 leave them)
    bool Prf_Shown, Jump_Shown, Reference_Shown;
  } const Cases[] = {
      {false, 0, true, false, false, false, false}, {false, 1, false, true, false, false, false},
      {false, 2, true, true, false, false, false},  {false, 3, true, true, false, false, false},
      {true, 0, true, false, true, false, true},    {true, 1, false, true, false, true, false},
      {true, 2, true, true, true, true, true},      {true, 3, true, true, true, true, true},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(testing::Message() << (c.On ? "on" : "off") << " method " << c.Method);
    // Both on before the refresh. Method 0 must turn the jump button off and method 1 the PRF
    // button, while 2 and 3 must touch neither.
    Set_On("Btn_Alia_Method_Prf", true);
    Set_On("Btn_Alia_Method_Jump", true);
    for (const char* Name : {"Pnl_Alia_Prf", "Pnl_Alia_Jump", "Btn_Alia_Show_Reference"}) C(Name).Show();
    // Moved away from 10, so that the position checked below has to come from the refresh. It is
    // compared for methods 0 and 1, where a single panel is shown.
    C("Pnl_Alia_Prf").Set_Left(50);
    C("Pnl_Alia_Jump").Set_Left(50);
    Q.Aliasing_Ctrl_1 = (c.On ? Asked : 0) | (c.Method << 2);
    // Uncorrected is chosen and corrected is not, so the two buttons must end in different states
    // and a mix-up between their bits shows.
    Q.Aliasing_Ctrl_2 = Show_Uncorrected | Show_Reference;
    Refresh();
    EXPECT_EQ(Is_On("Btn_Alia_Method_Prf"), c.Prf_On);
    EXPECT_EQ(Is_On("Btn_Alia_Method_Jump"), c.Jump_On);
    EXPECT_EQ(C("Pnl_Alia_Prf").Visible(), c.Prf_Shown);
    EXPECT_EQ(C("Pnl_Alia_Jump").Visible(), c.Jump_Shown);
    EXPECT_EQ(C("Btn_Alia_Show_Reference").Visible(), c.Reference_Shown);
    if (c.On && c.Method == 0) {
      EXPECT_EQ(C("Pnl_Alia_Prf").Left(), 10);
    }
    if (c.On && c.Method == 1) {
      EXPECT_EQ(C("Pnl_Alia_Jump").Left(), 10);
    }
    EXPECT_EQ(Is_On("Btn_Aliasing_Auto_Correct"), c.On);
    // The caption tells what a press will do, while the label tells the present state: with the
    // correction on they read Disable and ON.
    EXPECT_EQ(W.Find<TNv_Button_V1>("Btn_Aliasing_Auto_Correct")->Caption(), c.On ? "Disable" : "Enable");
    EXPECT_EQ(Text("Lbl_Alia_Correction"), c.On ? "ON" : "OFF");
    EXPECT_EQ(C("Btn_Alia_Show_Uncorrected").Visible(), c.On);
    EXPECT_EQ(C("Btn_Alia_Show_Corrected").Visible(), c.On);
    if (c.On) {
      EXPECT_TRUE(Is_On("Btn_Alia_Show_Uncorrected"));
      EXPECT_FALSE(Is_On("Btn_Alia_Show_Corrected"));
      if (c.Method == 0) {
        EXPECT_TRUE(Is_On("Btn_Alia_Show_Reference"));
      }
    }

    // The buttons close the panel under the show choices, or under the
    // method choice while the correction is off.
    const int Cancel_Top =
        c.On ? C("Btn_Alia_Show_Corrected").Top() + Face("Btn_Alia_Show_Corrected").Height_Button() + 20
             : C("Pnl_Alia_Prf").Top();
    // Cancel and Accept share one row. Its height on the panel changes with the correction,
    // because the show choices above it appear and vanish.
    EXPECT_EQ(C("Btn_Aliasing_Define_Cancel").Top(), Cancel_Top);
    EXPECT_EQ(C("Btn_Aliasing_Define_Accept").Top(), Cancel_Top);
    // Uses the height of the face and not that of the control, which takes its size at its paint;
    // no paint is asked for in this test.
    EXPECT_EQ(C("Pnl_Aliasing_Define").Height(), Cancel_Top + Face("Btn_Aliasing_Define_Accept").Height_Button() + 10);
    EXPECT_EQ(C("Pnl_Aliasing_Define").Width(),
              C("Btn_Aliasing_Define_Accept").Left() + Face("Btn_Aliasing_Define_Accept").Width_Button() + 10);
  }
}

// Two PRF: the reference filter and the jump filter belong to the corrected
// curve and show with it.
TEST_F(Refresh_Filters, The_Two_Prf_Options_Follow_The_Corrected_Curve) {
  // Refer_Shown and Jump_Shown follow the corrected curve, and the other options also need their
  // own bit. With Jump_Filter set and the corrected curve shown, the length appears; with the same
  // bit and only the uncorrected curve, it does not.
  struct Case {
    int32_t A1, A2;
    bool Refer_Shown, Refer_On, Filter_Panel_Shown, Median_On, Moving_On;
    bool Jump_Shown, Jump_On, Length_Shown;
  } const Cases[] = {
      // corrected curve hidden: all its options hidden, whatever the bits
      {Filtered_Reference | Jump_Filter, Show_Uncorrected, false, false, false, false, true, false, false, false},
      {0, Show_Corrected, true, false, false, false, true, true, false, false},
      {Filtered_Reference, Show_Corrected, true, true, true, false, true, true, false, false},
      {Filtered_Reference | Median_Reference, Show_Corrected, true, true, true, true, false, true, false, false},
      {Jump_Filter, Show_Corrected | Show_Reference, true, false, false, false, true, true, true, true},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "A1 " << c.A1 << " A2 " << c.A2);
    // The preset is the moving average. The row with Median_Reference has to change both buttons;
    // the others must end with the preset state.
    Set_On("Btn_Alia_Med_Filtering", false);
    Set_On("Btn_Alia_MA_Filtering", true);
    // The method bits stay clear in all rows, which means the two-PRF method.
    Q.Aliasing_Ctrl_1 = Asked | c.A1;
    Q.Aliasing_Ctrl_2 = c.A2;
    Refresh();
    EXPECT_EQ(C("Btn_Alia_Refer_Filter").Visible(), c.Refer_Shown);
    EXPECT_EQ(Is_On("Btn_Alia_Refer_Filter"), c.Refer_On);
    EXPECT_EQ(C("Pnl_Alia_Filter").Visible(), c.Filter_Panel_Shown);
    EXPECT_EQ(Is_On("Btn_Alia_Med_Filtering"), c.Median_On);
    EXPECT_EQ(Is_On("Btn_Alia_MA_Filtering"), c.Moving_On);
    EXPECT_EQ(C("Btn_Alia_Multi_Jump_Filter").Visible(), c.Jump_Shown);
    EXPECT_EQ(Is_On("Btn_Alia_Multi_Jump_Filter"), c.Jump_On);
    EXPECT_EQ(C("Btn_alia_Jump_Filter_Length").Visible(), c.Length_Shown);
    EXPECT_EQ(C("Lbl_alia_flt_Ref").Visible(), c.Length_Shown);
  }
}

// The jump method never shows the two-PRF jump filter, even when its bit is set.
TEST_F(Refresh_Filters, The_Jump_Method_Hides_The_Two_Prf_Jump_Filter) {
  Q.Aliasing_Ctrl_1 = Asked | Jump_Filter;
  Q.Aliasing_Ctrl_2 = Show_Corrected;
  Refresh();
  // The length must be visible first, or its absence after the change of method would prove
  // nothing.
  ASSERT_TRUE(C("Btn_alia_Jump_Filter_Length").Visible());
  Q.Aliasing_Ctrl_1 = Asked | Method_Jump | Jump_Filter;
  Refresh();
  for (const char* Name : {"Btn_Alia_Multi_Jump_Filter", "Btn_alia_Jump_Filter_Length", "Lbl_alia_flt_Ref"})
    EXPECT_FALSE(C(Name).Visible()) << Name;
  EXPECT_FALSE(C("Pnl_Alia_Prf").Visible());
}

// Whatever the refresh shows of the aliasing panel lies inside it and above
// its closing buttons.
TEST_F(Refresh_Filters, Every_Shown_Aliasing_Control_Fits_Its_Panel) {
  // Correction off, the plain two-PRF method, the same with both filters, and the jump method.
  // Each is combined with both display words, which makes eight layouts.
  const int32_t A1s[] = {0, Asked, Asked | Filtered_Reference | Jump_Filter, Asked | Method_Jump};
  const int32_t A2s[] = {Show_Uncorrected, Show_Corrected | Show_Reference};
  for (int32_t A1 : A1s)
    for (int32_t A2 : A2s) {
      SCOPED_TRACE(testing::Message() << std::hex << "A1 " << A1 << " A2 " << A2);
      Q.Aliasing_Ctrl_1 = A1;
      Q.Aliasing_Ctrl_2 = A2;
      Refresh();
      gui::Control& Panel = C("Pnl_Aliasing_Define");
      Panel.Show();
      Panel.Bring_To_Front();
      gui::test::Pump_For(20);  // the controls take their sizes at their paint
      // Read after the pause for the paint, like the sizes it is compared with.
      const int Buttons_Top = C("Btn_Aliasing_Define_Cancel").Top();
      for (const gui::Control* k : Panel.Children()) {
        if (!k->Visible()) continue;
        EXPECT_GE(k->Left(), 0) << k->Name();
        EXPECT_LE(k->Left() + k->Width(), Panel.Width()) << k->Name();
        // The closing buttons are the lower limit for the others, so they are left out of the
        // vertical check but still have to fit in the width.
        const bool Closing = k->Name() == "Btn_Aliasing_Define_Cancel" || k->Name() == "Btn_Aliasing_Define_Accept";
        if (!Closing) {
          EXPECT_LE(k->Top() + k->Height(), Buttons_Top) << k->Name();
        }
        // One level deeper, for the option panels within the panel. The coordinates of these
        // controls count from k, so they are compared with the size of k.
        for (const gui::Control* g : k->Children()) {
          if (!g->Visible()) continue;
          EXPECT_LE(g->Left() + g->Width(), k->Width()) << g->Name();
          EXPECT_LE(g->Top() + g->Height(), k->Height()) << g->Name();
        }
      }
    }
}

// The first refresh, before the panels were ever painted, lays them out as
// every later one does.
TEST_F(Refresh_Filters, The_Layout_Does_Not_Wait_For_A_Paint) {
  Q.Filter_Selected = 1;
  Q.Aliasing_Ctrl_1 = Asked;
  Q.Aliasing_Ctrl_2 = Show_Corrected;
  // What the refresh sets (a centred panel is placed at its paint).
  auto Geometry = [&] {
    return std::vector<int>{C("Pnl_Filters").Height(), C("Pnl_Aliasing_Define").Width(),
                            C("Pnl_Aliasing_Define").Height(), C("Btn_Aliasing_Define_Cancel").Top()};
  };
  // Comes before either panel is shown or painted by this test, so the first set of numbers cannot
  // rest on sizes taken at a paint.
  Refresh();
  const std::vector<int> First = Geometry();
  for (const char* Name : {"Pnl_Filters", "Pnl_Aliasing_Define"}) {
    C(Name).Show();
    C(Name).Bring_To_Front();
  }
  // Lets both panels paint. If the layout used the sizes the controls take then, the second
  // refresh would give other numbers.
  gui::test::Pump_For(20);
  Refresh();
  EXPECT_EQ(Geometry(), First);
}

// ---- Screenshots (look at them after a change of the description)

class Filters_Shots : public Refresh_Filters {
 protected:
  void SetUp() override {
    Refresh_Filters::SetUp();
    // The place in the list is the menu number, counted from 1: Filters is the sixth, which is the
    // number given to Enter_Menu below.
    const char* Menus[] = {"Btn_Menu_File",    "Btn_Menu_Preferences", "Btn_Menu_Parameters", "Btn_Menu_Compute",
                           "Btn_Menu_Display", "Btn_Menu_Filters",     "Btn_Menu_Cursors",    "Btn_Menu_Tools",
                           "Btn_Menu_Help",    "Btn_Menu_Mpx",         "Btn_Menu_ZUZ_MD"};
    for (int k = 1; k <= 11; ++k) Q.Flg_Menu.Btn_Name[k] = Menus[k - 1];
  }
  void Shoot(const std::string& File, const char* Panel) {
    W.Window().Set_Focus();
    const std::string Path = W.Shot(File);
    ASSERT_FALSE(Path.empty());
    // Works on the file as saved and read back, so the check covers the picture that will be
    // looked at.
    const gui::test::Picture Shot = gui::test::Picture::Load(Path);
    gui::Control& P = C(Panel);
    ASSERT_TRUE(P.Showing()) << Panel;
    // More than 300 pixels of the panel's area must differ from the given colour, so a panel that
    // came out blank fails even though the file was written.
    EXPECT_GT(Shot.Count_Other(gui::test::Area_In(P, W.Window()), 7358528), 300) << Panel;
  }
  // Opens a panel directly, without its menu, and puts it in front so that no other control covers
  // it in the picture.
  void Show_Panel(const char* Name) {
    C(Name).Show();
    C(Name).Bring_To_Front();
  }
};

TEST_F(Filters_Shots, The_Filters_Menu) {
  struct Case {
    const char* File;
    int32_t Model, Measured_Data, Filter_Selected, Aliasing;
  } const Cases[] = {
      {"filters_menu_rync.png", 5300, 0, 1, Asked},
      {"filters_menu_ryne.png", 5400, 0, 2, 0},
      {"filters_menu_gate_spectrum.png", 5300, 32, 0, 0},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.File);
    Q.Ryn_Model = c.Model;
    Q.Measured_Data = c.Measured_Data;
    Q.Filter_Selected = c.Filter_Selected;
    Q.Moveaver_Used_Profiles = 10;
    Q.Mediane_Used_Profiles = 5;
    Q.Aliasing_Ctrl_1 = c.Aliasing;
    Refresh();
    Panels::Enter_Menu(6);
    Shoot(c.File, "Pnl_Filters");
    // Checked while the menu is open: it has to line up with the left edge of its button.
    EXPECT_EQ(C("Pnl_Filters").Left(), C("Btn_Menu_Filters").Left());
    // Closed before the next case, which changes the model and the data and enters the menu again.
    Panels::Close_All_Menu_Panels();
  }
}

TEST_F(Filters_Shots, The_Filter_Settings) {
  Q.Filter_Selected = 1;
  Q.Moveaver_Used_Profiles = 10;
  Q.Zero_Rejected = true;
  Refresh();
  Show_Panel("Pnl_Filters_Define");
  Shoot("filter_settings_moving_average.png", "Pnl_Filters_Define");
  Q.Filter_Selected = 2;
  Q.Mediane_Used_Profiles = 9;
  // The panel is still open from the first picture; the refresh alone changes it from the moving
  // average to the median, which also hides the zero-reject button.
  Refresh();
  Shoot("filter_settings_median.png", "Pnl_Filters_Define");
}

TEST_F(Filters_Shots, The_Aliasing_Panel) {
  // The words carry values for the buttons as well. The reference filter row holds a PRF
  // difference of 20, a reference length of 8 and a jump filter length of 5; the jump row holds
  // hysteresis 50, gate 1 and scale 2.
  struct Case {
    const char* File;
    int32_t Model, A1, A2;
  } const Cases[] = {
      {"aliasing_off.png", 5300, 0, 0},
      {"aliasing_two_prf_reference_filter.png", 5300,
       Asked | Filtered_Reference | Jump_Filter | (20 << 8) | (8 << 16) | (5 << 25),
       Show_Uncorrected | Show_Corrected | Show_Reference},
      {"aliasing_two_prf_uncorrected_only.png", 5400, Asked | (20 << 8), Show_Uncorrected},
      {"aliasing_jump_ryne.png", 5400, Asked | Method_Jump, Show_Corrected | (50 << 16) | (1 << 6) | (2 << 24)},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.File);
    Q.Ryn_Model = c.Model;
    Q.Aliasing_Ctrl_1 = c.A1;
    Q.Aliasing_Ctrl_2 = c.A2;
    Refresh();
    // Shown after the refresh, which has already fixed the size and the buttons' row for the case.
    // From the second case on the panel is open already and just changes its layout.
    Show_Panel("Pnl_Aliasing_Define");
    Shoot(c.File, "Pnl_Aliasing_Define");
  }
}

}  // namespace
