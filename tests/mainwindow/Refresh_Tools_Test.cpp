// The control refresh of the TGC panel, the Tools menu, the artefact-search,
// sound-speed, raw-data and ultrasonic-field panels: each case sets the state
// globals, runs the whole refresh and reads the controls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Locale.h"
#include "support/upper/Main_Window_Fixture.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Panel_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace {

// Bit 4 of RynE_Mod_Fct1, value 16. It has an effect on the RynE alone, so the cases pair it with
// the model instead of testing it by itself.
constexpr int32_t Extender_Bit = 1 << 4;

// Gain bytes and the dB the panels show for them.
constexpr int32_t Byte_Plus_10_dB = 159;   // 159 x 40 / 127.5 - 40 = 9.88
// On the same scale 64 x 40 / 127.5 - 40 = -19.92. The buttons are expected to hold whole dB, 10
// for 9.88 and -20 for -19.92, which is why the tests can compare them exactly.
constexpr int32_t Byte_Minus_20_dB = 64;   // -19.92

// Drives the refresh through Q and reads the outcome from the controls of a real main window.
// gtest builds a new fixture object for each test, so control states carry over between the rows
// of one test but not from one test to the next. Several tables below depend on that carry-over,
// and their rows must not be reordered.
class Refresh_Tools : public ::testing::Test {
 protected:
  // W already exists here, since members are built before SetUp runs. The decimal separator is
  // fixed so that captions such as "2.5 MHz" compare equal under any locale, and the model is set
  // so that tests which do not choose one still start from the RynC.
  void SetUp() override {
    os::Set_Decimal_Separator('.');
    Q.Main_Initialize = false;
    Q.Ryn_Model = Model_RynC;
  }
  // gtest calls this after a failed assertion too, so the fixed separator does not outlive the
  // test.
  void TearDown() override { os::Use_Locale_Decimal_Separator(); }

  // Takes no argument: whatever a case wants to influence has to be in Q, or in the controls
  // themselves, before this call.
  static void Refresh() { Affi_Ryn::Update_Button_Value(); }
  // Adds the name to the failure message, as a table-driven test would otherwise not tell which
  // control is missing. ASSERT_NE could not be used in its place: it returns without a value,
  // which does not compile in a function that returns a pointer.
  gui::Control* C(const std::string& Name) {
    gui::Control* c = W.Find<gui::Control>(Name);
    EXPECT_NE(c, nullptr) << Name;
    return c;
  }
  bool Shown(const std::string& Name) { return C(Name)->Visible(); }
  TNv_Button_V1* B(const std::string& Name) { return W.Find<TNv_Button_V1>(Name); }
  TNv_Value_Button_V1* V(const std::string& Name) { return W.Find<TNv_Value_Button_V1>(Name); }
  // A status other than Btn_On counts as off, so false does not tell which other status the button
  // has.
  bool Is_On(const std::string& Name) { return B(Name)->Status() == Btn_On; }

  upper_test::Main_Window W;
};

// ---- TGC panel

TEST_F(Refresh_Tools, Tgc_Modes_Show_Their_Controls_And_Values) {
  // Mode is the input, the rest is expected after the refresh. Custom stands for two controls, the
  // help and the "force all" button. Start_Color holds red in its lowest byte, so 0x00FFFF is full
  // red plus full green, the yellow of the custom caption.
  struct Case {
    int32_t Mode;
    bool Start, End, Recompute, Custom;  // shown
    const char* Start_Caption;
    gui::TColor Start_Color;
    double Start_Value, End_Value;
  };
  // In order: each row starts from the state the row above left.
  const Case Cases[] = {
      {0, true, false, false, false, "Start [dB]", 0xFFFFFF, 10, 0},
      {1, true, true, false, false, "Start [dB]", 0xFFFFFF, 10, -20},
      {2, false, false, true, false, "Start [dB]", 0xFFFFFF, 10, -20},
      // Custom: the cell value keeps what it shows, under a yellow caption.
      {3, true, false, false, true, "Cell Value [dB]", 0x00FFFF, 7, -20},
      // A mode the panel does not know leaves everything as it was.
      {9, true, false, false, true, "Cell Value [dB]", 0x00FFFF, 7, -20},
      {1, true, true, false, false, "Start [dB]", 0xFFFFFF, 10, -20},
  };
  // Set once for the whole table. The start byte stays at 159 even in the custom rows, so a 7
  // there proves that the refresh did not write the start value, and the 10 in the last row that
  // it writes it again in mode 1.
  Q.Tgc_Start = Byte_Plus_10_dB;
  Q.Tgc_End = Byte_Minus_20_dB;
  // A known value for the first row: mode 0 must leave the end value at this 0, and mode 1 then
  // replaces it with -20.
  V("Btn_Tgc_End")->SetBtn_Value(0);
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Mode);
    // Without this the button would still hold the 10 of the earlier modes, and a refresh that
    // wrongly rewrote it could not be told from one that kept it. The row for mode 9 then inherits
    // the 7.
    if (c.Mode == 3) V("Btn_Tgc_Start")->SetBtn_Value(7);  // the user's last cell value
    Q.Tgc_Mode = c.Mode;
    Refresh();
    // The combo index equals the mode for 0 to 3. For the unknown mode 9 no index is expected, so
    // none is compared.
    if (c.Mode <= 3) EXPECT_EQ(W.Find<gui::Combo_Box>("Combo_Tgc_Mode")->Item_Index(), c.Mode);
    EXPECT_EQ(Shown("Btn_Tgc_Start"), c.Start);
    EXPECT_EQ(Shown("Btn_Tgc_End"), c.End);
    EXPECT_EQ(Shown("Btn_Tgc_Auto_Recompute"), c.Recompute);
    EXPECT_EQ(Shown("Btn_Tgc_Custom_Help"), c.Custom);
    EXPECT_EQ(Shown("Btn_Tgc_Force_All"), c.Custom);
    EXPECT_EQ(V("Btn_Tgc_Start")->Caption(), c.Start_Caption);
    EXPECT_EQ(V("Btn_Tgc_Start")->Caption_Color(), c.Start_Color);
    EXPECT_EQ(V("Btn_Tgc_Start")->Value(), c.Start_Value);
    EXPECT_EQ(V("Btn_Tgc_End")->Value(), c.End_Value);
  }
}

TEST_F(Refresh_Tools, Tgc_Display_Buttons_Follow_The_Mode_And_The_Extender) {
  // Two independent rules share the table. Shown, which holds for both buttons, depends on model
  // and extender bit and is false just for a RynE with the bit set. The On states depend on
  // Measured_Data and are written even while the buttons are hidden, as the two rows with Shown
  // false check.
  struct Case {
    int32_t Model, Mod_Fct1, Measured_Data;
    bool Shown, Profile_On, Echo_On;
  };
  const Case Cases[] = {
      {Model_RynC, 0, Meas_Velocity_Tgc, true, true, false},
      {Model_RynC, 0, Meas_Echo_Tgc, true, false, true},
      {Model_RynD, Extender_Bit, Meas_Echo_Tgc, true, false, true},  // no extender but on the RynE
      {Model_RynE, 0, Meas_Velocity_Tgc, true, true, false},
      {Model_RynE, Extender_Bit, Meas_Velocity_Tgc, false, true, false},
      {Model_RynE, Extender_Bit, Meas_Echo_Tgc, false, false, true},
      // Other modes leave both as they were (both On here).
      {Model_RynC, 0, Meas_Velocity, true, true, true},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(testing::Message() << c.Model << " " << c.Mod_Fct1 << " " << c.Measured_Data);
    Q.Ryn_Model = c.Model;
    Q.RynE_Mod_Fct1 = c.Mod_Fct1;
    Q.Measured_Data = c.Measured_Data;
    // Both start On in each row. An Off result must then come from the refresh, and the plain
    // velocity row can show that neither button was touched.
    B("Btn_Tgc_Display_Profile_Tgc")->SetStatus(Btn_On);
    B("Btn_Tgc_Display_Echo_Tgc")->SetStatus(Btn_On);
    Refresh();
    EXPECT_EQ(Shown("Btn_Tgc_Display_Profile_Tgc"), c.Shown);
    EXPECT_EQ(Shown("Btn_Tgc_Display_Echo_Tgc"), c.Shown);
    EXPECT_EQ(Is_On("Btn_Tgc_Display_Profile_Tgc"), c.Profile_On);
    EXPECT_EQ(Is_On("Btn_Tgc_Display_Echo_Tgc"), c.Echo_On);
  }
}

// ---- Tools menu

TEST_F(Refresh_Tools, Tools_Menu_Rows_Per_Model_And_In_2D3D) {
  // Height follows from the number of rows: 40 pixels for each plus 20, so five rows give 220 and
  // a single one 60. Hidden names just the controls whose absence is checked; it is not a full
  // list of what the menu leaves out.
  struct Case {
    int32_t Model;
    int32_t Mpx_Mode;
    std::vector<const char*> Rows;    // shown, in this order, 40 pixels apart
    std::vector<const char*> Hidden;
    int Height;
  };
  // Bit 2 marks 2D, and 3D sets bit 3 in addition, which gives 4 and 12.
  const int32_t ZUZ_2D = 1 << 2, ZUZ_3D = (1 << 2) | (1 << 3);
  const Case Cases[] = {
      {Model_RynC, 0,
       {"Btn_Tgc_Define", "Btn_Artefact_Search", "Btn_Acquire_IQ", "Btn_Mes_Sound_Speed", "Btn_Mes_US_Field"},
       {"Btn_Dynamic_Extender_2"}, 220},
      {Model_RynD, 0,
       {"Btn_Tgc_Define", "Btn_Artefact_Search", "Btn_Acquire_IQ", "Btn_Mes_Sound_Speed", "Btn_Mes_US_Field"},
       {"Btn_Dynamic_Extender_2"}, 220},
      {Model_RynE, 0,
       {"Btn_Tgc_Define", "Btn_Acquire_IQ", "Btn_Mes_Sound_Speed", "Btn_Mes_US_Field", "Btn_Dynamic_Extender_2"},
       {"Btn_Artefact_Search"}, 220},
      {Model_RynC, ZUZ_2D, {"Btn_Artefact_Search"}, {"Btn_Tgc_Define"}, 60},
      {Model_RynE, ZUZ_3D, {"Btn_Artefact_Search"}, {"Btn_Tgc_Define"}, 60},
      // Back from 2D/3D the RynE's menu has nothing left under "Define TGC".
      {Model_RynE, 0,
       {"Btn_Tgc_Define", "Btn_Acquire_IQ", "Btn_Mes_Sound_Speed", "Btn_Mes_US_Field", "Btn_Dynamic_Extender_2"},
       {"Btn_Artefact_Search"}, 220},
  };
  gui::Control* Menu = C("Pnl_Tools");
  for (const Case& c : Cases) {
    SCOPED_TRACE(testing::Message() << c.Model << " Mpx_Mode " << c.Mpx_Mode);
    Q.Ryn_Model = c.Model;
    Q.Mpx_Mode = c.Mpx_Mode;
    Refresh();
    // The index is the expected position. The first row sits at 10, the fifth at 4 x 40 + 10 =
    // 170, so in a menu 220 high the fifth may be at most 50 pixels tall. A row that stays visible
    // but is not moved up after a hidden one fails the Top check.
    for (size_t k = 0; k < c.Rows.size(); ++k) {
      gui::Control* Row = C(c.Rows[k]);
      EXPECT_TRUE(Row->Visible()) << c.Rows[k];
      EXPECT_EQ(Row->Top(), static_cast<int>(k) * 40 + 10) << c.Rows[k];
      EXPECT_LE(Row->Top() + Row->Height(), Menu->Height()) << c.Rows[k] << " inside the menu";
    }
    for (const char* Name : c.Hidden) EXPECT_FALSE(Shown(Name)) << Name;
    EXPECT_EQ(Menu->Height(), c.Height);
  }
}

TEST_F(Refresh_Tools, Tools_Menu_Extender_Caption_And_Raw_Data_Lock) {
  Q.Ryn_Model = Model_RynE;
  // The button has to follow the bit both ways, with status and caption changing together. The
  // model is the RynE because its menu is the one that contains this button.
  for (const bool Ext : {true, false}) {
    Q.RynE_Mod_Fct1 = Ext ? Extender_Bit : 0;
    Refresh();
    EXPECT_EQ(Is_On("Btn_Dynamic_Extender_2"), Ext);
    EXPECT_EQ(B("Btn_Dynamic_Extender_2")->Caption(), Ext ? "Dynamic extender is ON" : "Dynamic extender is OFF");
  }
  // The assisted mode chooses its own gates: no raw acquisition from it.
  for (const bool Assisted : {true, false, true}) {
    // The sequence true, false, true checks that the lock is released when the assisted mode ends
    // and is set again when it returns.
    Q.Assisted_Mode = Assisted;
    Refresh();
    EXPECT_EQ(B("Btn_Acquire_IQ")->Disabled(), Assisted);
  }
}

// ---- Sound speed

TEST_F(Refresh_Tools, Sound_Speed_Phases) {
  // Phase 1 turns the echo button On, phase 2 the phase button and phase 3 the measures button,
  // while the other two go Off. Phase 0 does not write these states: after phase 3 the measures
  // button is hidden but still On. The last row goes from 0 straight to 3, so the label stays and
  // the show buttons remain hidden although the result appears.
  struct Case {
    int32_t Phase;
    bool Calibrate, Echo, Phase_Btn, Measures;  // shown
    bool Echo_On, Phase_On, Measures_On;
    bool Result;  // Pnl_Sound_Speed_Value and Btn_Sound_Speed_Keep shown
  };
  // In order: phase 3 leaves the label and the show buttons' visibility as
  // phase 2 left them; phase 0 after it hides everything but the label.
  const Case Cases[] = {
      {0, true, false, false, false, false, false, false, false},
      {1, false, true, true, true, true, false, false, false},
      {2, false, true, true, true, false, true, false, false},
      {3, false, true, true, true, false, false, true, true},
      {0, true, false, false, false, false, false, true, false},
      {3, true, false, false, false, false, false, true, true},
  };
  // Kept for the whole table, so the panel has to be open in every phase, including phase 0.
  Q.Measured_Data = Meas_Sound_Speed;
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Phase);
    Q.Sound_Speed_Mode_Fct = c.Phase;
    Refresh();
    EXPECT_TRUE(Shown("Pnl_Sound_Speed_2"));
    EXPECT_EQ(Shown("Lbl_Sound_Speed_Calibrate"), c.Calibrate);
    EXPECT_EQ(Shown("Btn_Sound_Speed_Show_Echo"), c.Echo);
    EXPECT_EQ(Shown("Btn_Sound_Speed_Show_Phase"), c.Phase_Btn);
    EXPECT_EQ(Shown("Btn_Sound_Speed_Show_Measures"), c.Measures);
    EXPECT_EQ(Is_On("Btn_Sound_Speed_Show_Echo"), c.Echo_On);
    EXPECT_EQ(Is_On("Btn_Sound_Speed_Show_Phase"), c.Phase_On);
    EXPECT_EQ(Is_On("Btn_Sound_Speed_Show_Measures"), c.Measures_On);
    EXPECT_EQ(Shown("Pnl_Sound_Speed_Value"), c.Result);
    EXPECT_EQ(Shown("Btn_Sound_Speed_Keep"), c.Result);
  }
}

TEST_F(Refresh_Tools, Sound_Speed_Panel_Only_Opens_In_Its_Mode) {
  // Has to come first, while nothing has opened the panel yet. After the sound-speed refresh the
  // same mode finds it still open, as the last check shows.
  Q.Measured_Data = Meas_Velocity;
  Refresh();
  EXPECT_FALSE(Shown("Pnl_Sound_Speed_2"));
  Q.Measured_Data = Meas_Sound_Speed;
  Refresh();
  EXPECT_TRUE(Shown("Pnl_Sound_Speed_2"));
  // Leaving the mode is the panel's own Exit, not the refresh's.
  Q.Measured_Data = Meas_Velocity;
  Refresh();
  EXPECT_TRUE(Shown("Pnl_Sound_Speed_2"));
}

TEST_F(Refresh_Tools, Sound_Speed_Set_Up_Values_And_Mode) {
  // On the RynC the lowest bit of QUOR_Fct_Mode decides: 1 is echo, 0 is transmission. On the RynE
  // both values must give echo. Echo_On also fixes the other button, since exactly one of the two
  // is expected On.
  struct Case {
    int32_t Model, Fct_Mode;
    bool Transmission_Shown, Echo_On;
  };
  const Case Cases[] = {
      {Model_RynC, 1, true, true},
      {Model_RynC, 0, true, false},
      {Model_RynE, 1, false, true},
      // The RynE has no transmission mode: a state without the pulse-echo
      // bit must not turn its hidden transmission button on.
      {Model_RynE, 0, false, true},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(testing::Message() << c.Model << " QUOR_Fct_Mode " << c.Fct_Mode);
    Q.Ryn_Model = c.Model;
    Q.QUOR_Fct_Mode = c.Fct_Mode;
    Refresh();
    EXPECT_EQ(Shown("Btn_Sound_Speed_Transmission_Mode"), c.Transmission_Shown);
    EXPECT_EQ(Is_On("Btn_Sound_Speed_Echo_Mode"), c.Echo_On);
    EXPECT_EQ(Is_On("Btn_Sound_Speed_Transmission_Mode"), !c.Echo_On);
  }
  // These checks run on the state of the last row, a RynE with QUOR_Fct_Mode 0. The speed is taken
  // over as it is, the distance is divided by 100 (4525 becomes 45.25) and the frequency by 1000
  // (2500 becomes 2.5 in the caption).
  Q.Sound_Speed = 1480;
  Q.Sound_Speed_Dist = 4525;  // 45.25 mm
  Q.Freq_Emi = 2500;
  Refresh();
  EXPECT_EQ(V("Btn_Sound_Speed_ExpectValue")->Value(), 1480);
  // EXPECT_DOUBLE_EQ tolerates the last few bits, so it does not matter whether the scaling
  // multiplies by 0.01 or divides by 100.
  EXPECT_DOUBLE_EQ(V("Btn_Sound_Speed_Dist")->Value(), 45.25);
  EXPECT_EQ(W.Find<gui::Label>("Lbl_Sound_Speed_Freq")->Caption(), "Current US Frequency  : 2.5 MHz");
}

// ---- Artefact search

TEST_F(Refresh_Tools, Artefact_Search_Choices_And_Width) {
  gui::Control* Pnl = C("Pnl_Artefact_Search");
  // Hidden: nothing is written.
  Q.Prf_Periode_us_Sweep_Range = 10;
  Refresh();
  // With the panel shown, the same range of 10 turns this button On in the second row below. Off
  // here therefore means that the refresh skipped the hidden panel.
  EXPECT_FALSE(Is_On("Btn_SweepPRF_Range_Medium"));

  // The test opens the panel itself, because the rows below need it visible for the refresh to
  // write into it.
  Pnl->Show();
  // A null name means that no button of the group may be On. The row with 7 and 700 matches no
  // choice and follows one that left Large and Slow On, so the refresh has to clear them. Likewise
  // the final velocity row has to clear the echo button of the row before it.
  struct Case {
    int32_t Range, Time, Mpx_Mode, Measured_Data;
    const char *Range_On, *Time_On;  // nullptr: none of the group
    bool Frequencies_On, Echoes_On;
  };
  const Case Cases[] = {
      {5, 500, 0, Meas_Echo, "Btn_SweepPRF_Range_Fine", "Btn_SweepPRF_Time_Fast", false, false},
      {10, 1000, 0, Meas_Echo, "Btn_SweepPRF_Range_Medium", "Btn_SweepPRF_Time_Medium", false, false},
      {20, 5000, 0, Meas_Echo, "Btn_SweepPRF_Range_Large", "Btn_SweepPRF_Time_Slow", false, false},
      {7, 700, 0, Meas_Echo, nullptr, nullptr, false, false},
      {5, 500, 1 << 2, Meas_ZUZ_2D_Frequency, "Btn_SweepPRF_Range_Fine", "Btn_SweepPRF_Time_Fast", true, false},
      {5, 500, 1 << 2, Meas_ZUZ_2D_Echo, "Btn_SweepPRF_Range_Fine", "Btn_SweepPRF_Time_Fast", false, true},
      {5, 500, 12, Meas_ZUZ_3D_Frequency, "Btn_SweepPRF_Range_Fine", "Btn_SweepPRF_Time_Fast", true, false},
      {5, 500, 12, Meas_ZUZ_3D_Echo, "Btn_SweepPRF_Range_Fine", "Btn_SweepPRF_Time_Fast", false, true},
      {5, 500, 12, Meas_ZUZ_3D_Velocity, "Btn_SweepPRF_Range_Fine", "Btn_SweepPRF_Time_Fast", false, false},
  };
  const char* Ranges[] = {"Btn_SweepPRF_Range_Fine", "Btn_SweepPRF_Range_Medium", "Btn_SweepPRF_Range_Large"};
  const char* Times[] = {"Btn_SweepPRF_Time_Fast", "Btn_SweepPRF_Time_Medium", "Btn_SweepPRF_Time_Slow"};
  for (const Case& c : Cases) {
    SCOPED_TRACE(testing::Message() << c.Range << " " << c.Time << " " << c.Measured_Data);
    Q.Prf_Periode_us_Sweep_Range = c.Range;
    Q.Prf_Periode_us_Sweep_Time = c.Time;
    Q.Mpx_Mode = c.Mpx_Mode;
    Q.Measured_Data = c.Measured_Data;
    Refresh();
    // The null test must stand first, since comparing a std::string with a null pointer is
    // undefined. Going through std::string compares the text of the names and not their addresses.
    for (const char* Name : Ranges) EXPECT_EQ(Is_On(Name), c.Range_On && std::string(Name) == c.Range_On) << Name;
    for (const char* Name : Times) EXPECT_EQ(Is_On(Name), c.Time_On && std::string(Name) == c.Time_On) << Name;
    // The rows use 0, 4 and 12 for Mpx_Mode, so non-zero is enough to recognise 2D/3D here. It
    // also decides which control is the last column: the show panel in 2D/3D, the start button
    // otherwise.
    const bool ZUZ = c.Mpx_Mode != 0;
    EXPECT_EQ(Shown("Pnl_Artefact_Show"), ZUZ);
    // The panel closes 10 pixels right of its last column, also before
    // the panel was ever drawn.
    if (ZUZ) {
      gui::Control* Show = C("Pnl_Artefact_Show");
      EXPECT_EQ(Pnl->Width(), Show->Left() + Show->Width() + 10);
    } else {
      TNv_Button_V1* Start = B("Btn_Artefact_Search_Start");
      EXPECT_EQ(Pnl->Width(), Start->Left() + Start->Width_Button() + 10);
    }
    // Outside 2D/3D the false entries of the table are fillers and are not compared.
    if (ZUZ) {
      EXPECT_EQ(Is_On("Btn_Artefact_Show_Frequencies"), c.Frequencies_On);
      EXPECT_EQ(Is_On("Btn_Artefact_Show_Echoes"), c.Echoes_On);
    }
  }
}

// ---- Raw data and ultrasonic field

TEST_F(Refresh_Tools, Raw_Data_And_Field_Values) {
  // Each field gets a different number, so a value that lands on the wrong button is noticed.
  // Width and both origins are divided by 10 (205 gives 20.5, 12 gives 1.2), the step by 100 (25
  // gives 0.25), while the slice depth and the two raw-data counts are not scaled.
  Q.Acqui_IQ_Nprf = 150;
  Q.Acqui_IQ_Nb_Gates = 100;
  Q.Usf_Width = 205;    // 0.1 mm
  Q.Usf_Step = 25;      // 0.01 mm
  Q.USF_Slice_Depth = 40;
  Q.Usf_Xorg = 12;
  Q.Usf_Yorg = 345;
  Refresh();
  EXPECT_EQ(V("Btn_Acqui_IQ_Nprf")->Value(), 150);
  EXPECT_EQ(V("Btn_Acqui_IQ_Nb_Gates")->Value(), 100);
  EXPECT_DOUBLE_EQ(V("Btn_Usf_Width")->Value(), 20.5);
  EXPECT_DOUBLE_EQ(V("Btn_Usf_Step")->Value(), 0.25);
  EXPECT_EQ(V("Btn_Usf_Slice_Depth")->Value(), 40);
  EXPECT_DOUBLE_EQ(V("Btn_Usf_Xorg")->Value(), 1.2);
  EXPECT_DOUBLE_EQ(V("Btn_Usf_Yorg")->Value(), 34.5);
}

TEST_F(Refresh_Tools, Field_Slice_Controls_Follow_The_List) {
  auto* List = W.Find<gui::List_Box>("List_Usf_Slices");
  // The pointer is used directly in the loop below, so a missing list has to end the test here.
  ASSERT_NE(List, nullptr);
  // Three conditions that do not depend on each other: the list and its label follow Usf_Mode, the
  // slice buttons need at least one item, and Remove needs a selected one. The last row separates
  // them, with the list hidden in mode 0 while its single selected slice still keeps the buttons
  // and Remove visible.
  struct Case {
    int32_t Usf_Mode;
    std::vector<std::string> Slices;
    int Selected;
    bool List_Shown, Slice_Buttons, Remove;
  };
  const Case Cases[] = {
      {0, {}, -1, false, false, false},
      {2, {}, -1, true, false, false},
      {2, {"20", "40"}, -1, true, true, false},
      {3, {"20", "40"}, 1, true, true, true},
      {0, {"20"}, 0, false, true, true},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(testing::Message() << "Usf_Mode " << c.Usf_Mode << ", " << c.Slices.size() << " slices");
    Q.Usf_Mode = c.Usf_Mode;
    // The items go in before the index, because index 1 exists only once both slices are there.
    // The index is set in every row, -1 for no selection, so that none is left from the row
    // before.
    List->Set_Items(c.Slices);
    List->Set_Item_Index(c.Selected);
    Refresh();
    EXPECT_EQ(Shown("List_Usf_Slices"), c.List_Shown);
    EXPECT_EQ(Shown("Lbl_Usf_Known_Slices"), c.List_Shown);
    for (const char* Name : {"Btn_Usf_Show_Div", "Btn_Usf_Save", "Btn_Usf_Show_atte"})
      EXPECT_EQ(Shown(Name), c.Slice_Buttons) << Name;
    EXPECT_EQ(Shown("Btn_Usf_Remove_Slice"), c.Remove);
  }
}

}  // namespace
