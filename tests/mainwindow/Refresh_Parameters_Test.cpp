// The control refresh of the Parameters menu and of the assisted and manual
// parameter panels: what each shows for the state, their layouts, and
// screenshots of them.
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
#include "widgets/Nv_Sliding_Bar_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace {

// Checks what the refresh puts into the Parameters menu and the assisted and manual panels, for
// different models, channels and replay. The fixture loads a consistent base state into Q; a test
// changes the fields it is about, calls Refresh and reads the controls by name. Parameterised
// classes derived from it run one check over tables of states, where both sides of a limit sit
// next to each other. The refresh also writes back to Q, since the sampling volume is computed
// there. The last tests need the panels drawn: one compares columns of value buttons, the others
// save pictures.
class Refresh_Parameters : public ::testing::Test {
 protected:
  // A base state whose numbers are easy to work with: a burst of 4 periods at 4000 kHz lasts 1000
  // ns, and Tgc_Mode 2 raises no automatic-gain warning. Tests lean on these values without
  // repeating them, so a change here alters expected results further down.
  void SetUp() override {
    os::Set_Decimal_Separator('.');
    Q.Main_Initialize = false;
    Q.Ryn_Model = Model_RynC;
    Q.Current_Channel = 1;
    Q.Sound_Speed = 1480;
    Q.Freq_AD = 25000;
    Q.Freq_Emi = 4000;
    Q.Burst_Length = 4;
    Q.Scale_Angle = 3141;
    Q.Tgc_Mode = 2;
    Q.Adapt_PRF_Step = 10;
  }
  void TearDown() override { os::Use_Locale_Decimal_Separator(); }

  void Refresh() { Affi_Ryn::Update_Button_Value(); }
  gui::Control& C(const char* Name) {
    auto* c = W.Find<gui::Control>(Name);
    EXPECT_NE(c, nullptr) << Name;
    return *c;
  }
  TNv_Value_Button_V1& V(const char* Name) {
    auto* b = W.Find<TNv_Value_Button_V1>(Name);
    EXPECT_NE(b, nullptr) << Name;
    return *b;
  }
  TNv_Button_V1& T(const char* Name) {
    auto* b = W.Find<TNv_Button_V1>(Name);
    EXPECT_NE(b, nullptr) << Name;
    return *b;
  }
  // For the drop-down lists, whose Item_Index counts from 0 while channels count from 1: channel 3
  // is index 2.
  gui::Combo_Box& L(const char* Name) {
    auto* b = W.Find<gui::Combo_Box>(Name);
    EXPECT_NE(b, nullptr) << Name;
    return *b;
  }
  std::string Caption(const char* Name) { return W.Find<gui::Label>(Name)->Caption(); }
  bool Is_On(const char* Name) { return T(Name).Status() == Btn_On; }
  int Bottom(const char* Name) { return C(Name).Top() + C(Name).Height(); }

  upper_test::Main_Window W{1280, 800};
};

// ---- Parameters menu

struct Menu_Case {
  int32_t Model;
  bool Sync_Shown;
  // Counts the 35-pixel rows below the default entry, the base of the expected height: 3 rows give
  // 115 pixels with the 10-pixel margin, 4 give 150.
  int Rows;
};

class Parameters_Menu : public Refresh_Parameters, public ::testing::WithParamInterface<Menu_Case> {};

TEST_P(Parameters_Menu, Has_Its_Rows_Below_The_Default_Entry) {
  const Menu_Case& c = GetParam();
  Q.Ryn_Model = c.Model;
  Refresh();
  const int B = Bottom("Btn_Force_Default_Para");
  for (const char* n : {"Btn_Save_Para", "Btn_Recall_Para", "Btn_Trigger_Parameters"}) EXPECT_TRUE(C(n).Visible()) << n;
  EXPECT_EQ(C("Btn_RynE_SYnc_Def").Visible(), c.Sync_Shown);
  EXPECT_EQ(C("Btn_Trigger_Parameters").Top(), B + 70);
  // Without its own row the synchronisation entry rests hidden at the same height as the trigger
  // entry, so only its visibility keeps the two apart.
  EXPECT_EQ(C("Btn_RynE_SYnc_Def").Top(), c.Sync_Shown ? B + 105 : B + 70);
  EXPECT_EQ(C("Pnl_Parameters").Height(), B + c.Rows * 35 + 10);
  // The entries are 35-pixel rows that do not overlap.
  EXPECT_EQ(C("Btn_Save_Para").Top(), B);
  EXPECT_EQ(C("Btn_Recall_Para").Top(), B + 35);
  EXPECT_EQ(C("Btn_Trigger_Parameters").Height(), 35);
}

// The number 5410 is not one of the named models and gets the same four rows as the RynE.
INSTANTIATE_TEST_SUITE_P(Models, Parameters_Menu,
                         ::testing::Values(Menu_Case{Model_RynC, false, 3}, Menu_Case{Model_RynD, false, 3},
                                           Menu_Case{Model_RynE, true, 4}, Menu_Case{5410, true, 4}));

// ---- Assisted parameters panel

TEST_F(Refresh_Parameters, Assisted_Panel_Names_The_Channel_Outside_2D3D) {
  Q.Current_Channel = 3;
  Q.User_Depth = 120;
  // Held in hundredths of a mm/s, so the button shows 123.45.
  Q.User_Velocity = 12345;
  Q.Doppler_Angle = 20;
  Q.Premier_Canal_mm = 4.5;
  Q.Nb_Gates = 64;
  // The spacing is one more than the skip, 25 samples, and the division by 50000 is twice the
  // 25000 kHz sampling rate, for the way there and back.
  Q.Skip_Gate = 24;  // 1480 x 25 / 50000 = 0.74 mm
  Refresh();
  EXPECT_EQ(Caption("Lbl_Assisted_Parameters"), "Assisted mode parameters for channel ");
  EXPECT_EQ(C("Lbl_Assisted_Parameters").Left(), 76);
  EXPECT_TRUE(C("Combo_Channel_Auto_Para").Visible());
  EXPECT_EQ(L("Combo_Channel_Auto_Para").Item_Index(), 2);
  for (const char* n : {"Btn_Doppler_Angle_2", "Lbl_Doppler_Angle_2", "Btn_Freq_Emi_2", "Lbl_emitting_Frequency_2"})
    EXPECT_TRUE(C(n).Visible()) << n;
  EXPECT_EQ(V("Btn_Depth").Value(), 120);
  EXPECT_DOUBLE_EQ(V("Btn_Velocity_2").Value(), 123.45);
  EXPECT_EQ(V("Btn_Sound_Speed_2").Value(), 1480);
  EXPECT_EQ(V("Btn_Doppler_Angle_2").Value(), 20);
  EXPECT_EQ(V("Btn_Freq_Emi_2").Value(), 4000);
  EXPECT_DOUBLE_EQ(V("Btn_Premier_Canal_mm_2").Value(), 4.5);
  EXPECT_EQ(V("Btn_Nb_Gates_2").Value(), 64);
  EXPECT_DOUBLE_EQ(V("Btn_Resolution_mm").Value(), 0.74);
}

TEST_F(Refresh_Parameters, Assisted_Panel_In_2D3D_Has_No_Channel_Angle_Or_Frequency) {
  // Bit 2 selects 2D/3D. The title then drops the channel, and its left edge moves from 76 to 135
  // because no list follows it.
  Q.Mpx_Mode = 1 << 2;
  Refresh();
  EXPECT_EQ(Caption("Lbl_Assisted_Parameters"), "Assisted mode parameters");
  EXPECT_EQ(C("Lbl_Assisted_Parameters").Left(), 135);
  for (const char* n :
       {"Combo_Channel_Auto_Para", "Btn_Doppler_Angle_2", "Lbl_Doppler_Angle_2", "Btn_Freq_Emi_2", "Lbl_emitting_Frequency_2"})
    EXPECT_FALSE(C(n).Visible()) << n;
}

struct Tbp_Case {
  int32_t Approx_TBP_us;
  const char* Shown;
};

class Time_Between_Profiles : public Refresh_Parameters, public ::testing::WithParamInterface<Tbp_Case> {};

TEST_P(Time_Between_Profiles, Is_Shown_In_Whole_Milliseconds_Rounded_Up) {
  Q.Approx_TBP_us = GetParam().Approx_TBP_us;
  Q.Quality = 700;
  Refresh();
  auto* Bar = W.Find<TNv_Sliding_Bar_V1>("Bar_Range_Time_Quality");
  ASSERT_NE(Bar, nullptr);
  EXPECT_EQ(Bar->Cursor1_Txt(), GetParam().Shown);
  EXPECT_EQ(Bar->Cursor1_Position(), 700);
}

// The values sit around a whole millisecond: 24000 stays 24, one microsecond more gives 25, and
// 500 gives 1. Zero and negative times both show as 0.0.
INSTANTIATE_TEST_SUITE_P(Times, Time_Between_Profiles,
                         ::testing::Values(Tbp_Case{24000, "~ 24.0 ms"}, Tbp_Case{25000, "~ 25.0 ms"},
                                           Tbp_Case{24001, "~ 25.0 ms"}, Tbp_Case{500, "~ 1.0 ms"},
                                           Tbp_Case{0, "~ 0.0 ms"}, Tbp_Case{-5000, "~ 0.0 ms"}));

// A limit the derivation gives above the description's placeholder is set
// before the value, so the value shows unclamped.
TEST_F(Refresh_Parameters, A_Derived_Limit_Above_The_Placeholder_Lets_The_Value_Through) {
  // Read before the refresh, while the button still has the limit of the window description. The
  // new limit is four times as high and the value three times, so a value set first would be cut
  // to the old limit.
  const double Placeholder = V("Btn_Depth").Max();
  Q.Para_Limits.Btn_Depth_Min = 1;
  Q.Para_Limits.Btn_Depth_Max = Placeholder * 4;
  Q.User_Depth = static_cast<int32_t>(Placeholder * 3);
  Q.Para_Limits.Btn_Premier_Canal_mm_1_Min = 0;
  Q.Para_Limits.Btn_Premier_Canal_mm_1_Max = V("Btn_Premier_Canal_mm_1").Max() * 4;
  // Both gate-position buttons show the same field but have limits of their own, so both must be
  // raised for the value to pass through each.
  Q.Para_Limits.Btn_Premier_Canal_mm_2_Min = 0;
  Q.Para_Limits.Btn_Premier_Canal_mm_2_Max = Q.Para_Limits.Btn_Premier_Canal_mm_1_Max;
  Q.Premier_Canal_mm = V("Btn_Premier_Canal_mm_1").Max() * 2;
  Refresh();
  EXPECT_EQ(V("Btn_Depth").Value(), Placeholder * 3);
  EXPECT_EQ(V("Btn_Premier_Canal_mm_1").Value(), Q.Premier_Canal_mm);
  EXPECT_EQ(V("Btn_Premier_Canal_mm_2").Value(), Q.Premier_Canal_mm);
}

// ---- Replay and automatic-setting locks

struct Lock_Case {
  bool Replay;
  bool Resolution_Auto;
  bool Nb_Gates_Auto;
  bool Force_Prf;
  int32_t Tgc_Mode;
  bool Prf_Warning;
  bool Tgc_Warning;
  bool Resolution_Disabled;
  bool Nb_Gates_Disabled;
};

class Replay_Locks : public Refresh_Parameters, public ::testing::WithParamInterface<Lock_Case> {};

TEST_P(Replay_Locks, Show_The_Automatic_Settings_And_Lock_What_They_Fix) {
  const Lock_Case& c = GetParam();
  Q.Cine_Mode = c.Replay;
  Q.Resolution_Auto = c.Resolution_Auto;
  Q.Nb_Gates_Auto = c.Nb_Gates_Auto;
  Q.Force_Prf = c.Force_Prf;
  Q.Tgc_Mode = c.Tgc_Mode;
  Refresh();
  EXPECT_EQ(C("Btn_Prf_Unlocked").Visible(), c.Prf_Warning);
  EXPECT_EQ(C("Lbl_Warning_Prf_Locked").Visible(), c.Prf_Warning);
  EXPECT_EQ(C("Btn_Tgc_Fixe_Auto").Visible(), c.Tgc_Warning);
  EXPECT_EQ(C("Lbl_Warning_Tgc_Auto").Visible(), c.Tgc_Warning);
  EXPECT_EQ(Is_On("Btn_Resolution_Auto"), c.Resolution_Auto);
  EXPECT_EQ(Is_On("Btn_Nb_Gates_Auto"), c.Nb_Gates_Auto);
  EXPECT_EQ(V("Btn_Resolution_mm").Disabled(), c.Resolution_Disabled);
  EXPECT_EQ(V("Btn_Nb_Gates_2").Disabled(), c.Nb_Gates_Disabled);
  // In replay the acquisition settings of both panels are locked.
  for (const char* n : {"Btn_Freq_Emi_1", "Btn_Freq_Emi_2", "Btn_Premier_Canal_mm_1", "Btn_Premier_Canal_mm_2",
                        "Btn_Resolution_mm_2", "Btn_Nb_Gates", "Btn_Bust_Length_1", "Btn_Spatial_Filter"})
    EXPECT_EQ(V(n).Disabled(), c.Replay) << n;
  for (const char* n : {"Combo_Burst_Length_1", "Combo_Spatial_Filter"}) {
    EXPECT_EQ(L(n).Enabled(), !c.Replay) << n;
    EXPECT_EQ(L(n).Color(), c.Replay ? 0xDFDFDFu : 0xFFFFFFu) << n;
  }
}

// The fourth row has a forced PRF and gain mode 0, which raise both warnings in the second row; in
// replay they stay hidden.
INSTANTIATE_TEST_SUITE_P(
    States, Replay_Locks,
    ::testing::Values(
        // replay, res auto, gates auto, force prf, tgc mode -> prf warn, tgc warn, res dis, gates dis
        Lock_Case{false, true, false, false, 2, false, false, true, false},
        Lock_Case{false, false, true, true, 0, true, true, false, true},
        Lock_Case{false, true, true, true, 3, true, true, true, true},
        Lock_Case{true, false, true, true, 0, false, false, true, true},
        Lock_Case{true, true, false, false, 2, false, false, true, true}));

// ---- Manual parameters panel

TEST_F(Refresh_Parameters, Manual_Panel_Shows_The_Operating_Parameters) {
  Q.User_Depth = 85;
  Q.User_Velocity = 25050;
  Q.Nprf = 64;
  Q.Prf_Periode_us = 420;
  // Thousandths of a radian, shown as a fraction of pi: 1.571 / 3.14159 = 0.50007. The tolerance
  // is there because the result is not a round number.
  Q.Scale_Angle = 1571;
  Q.Sig_Min = 12;
  Q.Burst_Length = 8;
  Q.Nb_Gates = 200;
  // The 19.9 is shown as a whole number, hence the 20 expected below.
  Q.Tgc_Start = 191;  // 191 x 40 / 127.5 - 40 = 19.9
  Q.US_Power_Level = 2;
  Q.Doppler_Angle = 15;
  Q.Premier_Canal_mm = 3.25;
  Q.Current_Channel = 2;
  Refresh();
  EXPECT_EQ(Caption("Lbl_Manual_Parameters"), "Operating parameters for channel ");
  EXPECT_EQ(L("Combo_Channel_Manual_Para").Item_Index(), 1);
  EXPECT_EQ(Caption("Lbl_Depth"), "Depth = 85 mm");
  EXPECT_EQ(Caption("Lbl_Velocity_Scale"), "Velocity scale = 250.5 mm/s");
  EXPECT_EQ(V("Btn_Sound_Speed_1").Value(), 1480);
  EXPECT_EQ(V("Btn_Nprf").Value(), 64);
  EXPECT_EQ(V("Btn_Prf").Value(), 420);
  // The step comes from Adapt_PRF_Step in the base state.
  EXPECT_EQ(V("Btn_Prf").Increment(), 10);
  EXPECT_NEAR(V("Btn_Scale_Angle").Value(), 0.50007, 1e-5);
  EXPECT_EQ(L("Combo_Sensitivity").Item_Index(), 3);
  EXPECT_EQ(V("Btn_Freq_Emi_1").Value(), 4000);
  EXPECT_EQ(L("Combo_Burst_Length_1").Text(), "8");
  EXPECT_EQ(V("Btn_Nb_Gates").Value(), 200);
  EXPECT_EQ(V("Btn_Tgc_Opt_Off").Value(), 20);
  EXPECT_EQ(L("Combo_Emitting_Power_1").Item_Index(), 2);
  EXPECT_EQ(V("Btn_Doppler_Angle_1").Value(), 15);
  EXPECT_DOUBLE_EQ(V("Btn_Premier_Canal_mm_1").Value(), 3.25);
}

// Sig_Min 4 first puts the list on index 1, so that there is a choice to keep when 5, which has no
// entry, follows.
TEST_F(Refresh_Parameters, A_Sensitivity_Without_An_Entry_Leaves_The_Choice) {
  Q.Sig_Min = 4;
  Refresh();
  ASSERT_EQ(L("Combo_Sensitivity").Item_Index(), 1);
  Q.Sig_Min = 5;
  Refresh();
  EXPECT_EQ(L("Combo_Sensitivity").Item_Index(), 1);
}

TEST_F(Refresh_Parameters, Two_Prf_Dealiasing_Locks_The_Velocity_Scale_Outside_Replay) {
  // Only the low four bits count: 0x13 locks and 0x12 does not, although the upper bits are the
  // same.
  Q.Aliasing_Ctrl_1 = 0x13;  // low four bits 3
  Refresh();
  EXPECT_TRUE(V("Btn_Scale_Angle").Disabled());
  Q.Aliasing_Ctrl_1 = 0x12;
  Refresh();
  EXPECT_FALSE(V("Btn_Scale_Angle").Disabled());
  // In replay its enabling stays as it was.
  Q.Cine_Mode = true;
  Q.Aliasing_Ctrl_1 = 0x13;
  Refresh();
  EXPECT_FALSE(V("Btn_Scale_Angle").Disabled());
}

TEST_F(Refresh_Parameters, Manual_Title_And_List_Are_Centred_As_One) {
  auto* Title = W.Find<gui::Label>("Lbl_Manual_Parameters");
  const gui::Control& List = C("Combo_Channel_Manual_Para");
  const int Panel_Width = C("Pnl_Manual_Parameters").Width();
  // The added 101 is odd, so one of the two widths leaves an odd remainder and the rounding of the
  // halving is covered as well.
  for (int Width : {Panel_Width, Panel_Width + 101}) {
    C("Pnl_Manual_Parameters").Set_Width(Width);
    Refresh();
    // The title sizes itself to its caption in its own (bold) font.
    const int w = Title->Width();
    ASSERT_GT(w, 0);
    // Title, list and 20 pixels of spacing are centred as one block; 10 of those pixels separate
    // the title from the list.
    EXPECT_EQ(Title->Left(), (Width - (w + List.Width() + 20)) / 2) << Width;
    EXPECT_EQ(List.Left(), Title->Left() + w + 10) << Width;
  }
}

// The zeros would be divisors in the resolution, burst and frequency-step formulas. The resolution
// then falls to the button's minimum. The step is 0 on the RynE, which derives it from the
// divider, while the RynC keeps its configured one.
TEST_F(Refresh_Parameters, A_State_Without_Frequencies_Refreshes_Safely) {
  for (int32_t Model : {Model_RynC, Model_RynE}) {
    Q.Ryn_Model = Model;
    Q.Freq_AD = 0;
    Q.Freq_Emi = 0;
    Q.Div_Freq_Demod = 0;
    Q.Current_Channel = 0;
    Q.US_Power_Level = 7;
    Refresh();
    EXPECT_EQ(V("Btn_Resolution_mm").Value(), V("Btn_Resolution_mm").Min()) << Model;
    EXPECT_EQ(V("Btn_Freq_Emi_1").Increment(), Model == Model_RynE ? 0 : Q.Freq_Emi_Incr) << Model;
  }
}

TEST_F(Refresh_Parameters, Coupling_Parameters_Show_Their_Group_And_Size_The_Panel) {
  // Bit 1 turns the coupling parameters on. The lengths are held in tenths of a millimetre, so 25
  // shows as 2.5 and 7 as 0.7.
  Q.QUOR_Fct_Mode = 0x2;
  Q.Sound_Speed_wall = 2700;
  Q.Length_Wall = 25;
  Q.Sound_Speed_Couplant = 1500;
  Q.Length_Couplant = 7;
  Refresh();
  EXPECT_TRUE(Is_On("Btn_Use_Coupling_Para"));
  EXPECT_TRUE(C("Pnl_Use_Coupling_Para").Visible());
  EXPECT_EQ(V("Btn_Sound_Speed_Wall").Value(), 2700);
  EXPECT_DOUBLE_EQ(V("Btn_Length_Wall").Value(), 2.5);
  EXPECT_EQ(V("Btn_Sound_Speed_Couplant").Value(), 1500);
  EXPECT_DOUBLE_EQ(V("Btn_Length_Couplant").Value(), 0.7);
  // The panel ends 20 pixels below whatever comes last: the coupling group when it shows, the
  // Cancel button when it does not.
  EXPECT_EQ(C("Pnl_Manual_Parameters").Height(), Bottom("Pnl_Use_Coupling_Para") + 20);
  // The group lies below the panel's buttons, which the closed panel ends with.
  EXPECT_GT(C("Pnl_Use_Coupling_Para").Top(), Bottom("Btn_Pnl_Manual_Parameters_Cancel"));

  Q.QUOR_Fct_Mode = 0;
  Refresh();
  EXPECT_FALSE(Is_On("Btn_Use_Coupling_Para"));
  EXPECT_FALSE(C("Pnl_Use_Coupling_Para").Visible());
  EXPECT_EQ(C("Pnl_Manual_Parameters").Height(), Bottom("Btn_Pnl_Manual_Parameters_Cancel") + 20);
}

// ---- Sampling volume of the older models

struct Volume_Case {
  int32_t Burst_Length;
  int32_t Freq_Emi;
  int32_t No_Flt_ispPAC;
  int32_t Volume_Size_um;
};

class Sampling_Volume : public Refresh_Parameters, public ::testing::WithParamInterface<Volume_Case> {};

TEST_P(Sampling_Volume, Is_The_Longer_Of_Filter_And_Burst) {
  const Volume_Case& c = GetParam();
  Q.Burst_Length = c.Burst_Length;
  Q.Freq_Emi = c.Freq_Emi;
  Q.No_Flt_ispPAC = c.No_Flt_ispPAC;
  Refresh();
  EXPECT_EQ(Q.Volume_Size_um, c.Volume_Size_um);
  gui::Combo_Box& List = L("Combo_Spatial_Filter");
  // Six filter lengths follow one entry for the volume in force, which is the one selected. Filter
  // 0 is therefore item 1, and the list shows millimetres with three decimals.
  ASSERT_EQ(List.Count(), 7);
  EXPECT_EQ(List.Item_Index(), 0);
  const std::vector<std::string> Filters = {"3.700", "1.776", "1.184", "0.888", "0.740", "0.592"};
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(List.Item(k), Filters[k - 1]) << k;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Sampling_Volume,
    ::testing::Values(Volume_Case{8, 1000, 0, 5920},  // burst 8000 ns over the 5000 ns filter
                      Volume_Case{4, 4000, 0, 3700},  // the filter is the longer
                      Volume_Case{4, 4000, 5, 740},   // burst 1000 ns over 800 ns
                      Volume_Case{2, 4000, 5, 592},
                      Volume_Case{2, 4000, 9, 592},    // beyond the last filter: the last
                      Volume_Case{2, 4000, -3, 3700},  // below the first: the first
                      Volume_Case{8, 0, 3, 888}));     // no frequency: no burst, the filter alone

TEST_F(Refresh_Parameters, Sampling_Volume_Lists_Its_Own_Length_First) {
  Q.Burst_Length = 8;
  Q.Freq_Emi = 1000;
  Q.No_Flt_ispPAC = 0;
  Refresh();
  // 5.920 comes from the burst and equals none of the six filter lengths, so it could not be shown
  // without an entry of its own.
  EXPECT_EQ(L("Combo_Spatial_Filter").Item(0), "5.920");
}

struct Overlap_Case {
  int32_t Resolution_ns;
  bool Shown;
};

class Overlap_Label : public Refresh_Parameters, public ::testing::WithParamInterface<Overlap_Case> {};

TEST_P(Overlap_Label, Tells_When_The_Volume_Reaches_The_Next_Gate) {
  Q.No_Flt_ispPAC = 3;  // 1200 ns, longer than the 1000 ns burst
  Q.Resolution_ns = GetParam().Resolution_ns;
  Refresh();
  EXPECT_TRUE(C("Btn_Spatial_Filter").Visible());
  EXPECT_EQ(C("Lbl_Overlapped").Visible(), GetParam().Shown);
  EXPECT_EQ(C("Lbl_Overlapped").Top(), Bottom("Btn_Spatial_Filter") + 5);
}

// Equality still counts as overlap: a spacing of 1200 ns shows the label and 1201 hides it. The
// row at 1000 equals the burst, and passes only if the longer filter time is used.
INSTANTIATE_TEST_SUITE_P(Spacings, Overlap_Label,
                         ::testing::Values(Overlap_Case{1000, true}, Overlap_Case{1200, true},
                                           Overlap_Case{1201, false}, Overlap_Case{5000, false}));

TEST_F(Refresh_Parameters, The_Newest_Model_Has_No_Sampling_Volume_Choice) {
  Q.Ryn_Model = Model_RynE;
  // A spacing this small would bring up the overlap label on an older model, so it is the model
  // that hides it here.
  Q.Resolution_ns = 1;
  Refresh();
  EXPECT_FALSE(C("Btn_Spatial_Filter").Visible());
  EXPECT_FALSE(C("Lbl_Overlapped").Visible());
}

// ---- Emitting frequency step and emission controls

TEST_F(Refresh_Parameters, Frequency_Step_Follows_The_Model) {
  Q.Ryn_Model = Model_RynE;
  // 131 is the whole part of 2500 x 80 / 76 - 2500 = 131.6, the gain in frequency when the divider
  // drops by 4. A divider of 4 would drop to zero, hence the step 0 below.
  Q.Div_Freq_Demod = 80;
  Q.Freq_Emi = 2500;
  Refresh();
  for (const char* n : {"Btn_Freq_Emi_1", "Btn_Freq_Emi_2"}) EXPECT_EQ(V(n).Increment(), 131) << n;
  // A divider that leaves no step (from a damaged state) gives 0, no fault.
  Q.Div_Freq_Demod = 4;
  Refresh();
  EXPECT_EQ(V("Btn_Freq_Emi_1").Increment(), 0);

  Q.Ryn_Model = Model_RynD;
  // Outside the RynE the step is the configured increment, whatever the divider left over from the
  // previous state.
  Q.Freq_Emi_Incr = 50;
  Refresh();
  for (const char* n : {"Btn_Freq_Emi_1", "Btn_Freq_Emi_2"}) EXPECT_EQ(V(n).Increment(), 50) << n;
}

// Bit 5 only has an effect from channel 2 on. On channel 1 the receive-only button is disabled and
// off even with the bit set, and the frequency, burst and power controls stay usable.
struct Emission_Case {
  int32_t Channel;
  bool No_Emission;  // RynE_Mod_Fct1 bit 5
  bool EmiRec_Disabled;
  bool EmiRec_On;
  bool Emission_Disabled;
};

class RynE_Emission : public Refresh_Parameters, public ::testing::WithParamInterface<Emission_Case> {};

TEST_P(RynE_Emission, Channel_1_Always_Emits_Others_May_Only_Receive) {
  const Emission_Case& c = GetParam();
  Q.Ryn_Model = Model_RynE;
  Q.Div_Freq_Demod = 80;
  Q.Current_Channel = c.Channel;
  // Bit 4 is set in all the rows, as the dynamic extender toggle must not depend on the channel or
  // on bit 5.
  Q.RynE_Mod_Fct1 = (c.No_Emission ? 1 << 5 : 0) | (1 << 4);
  Refresh();
  EXPECT_EQ(T("Btn_EmiRec").Disabled(), c.EmiRec_Disabled);
  EXPECT_EQ(Is_On("Btn_EmiRec"), c.EmiRec_On);
  for (const char* n : {"Btn_Freq_Emi_1", "Btn_Freq_Emi_2", "Btn_Freq_Emi_3"})
    EXPECT_EQ(V(n).Disabled(), c.Emission_Disabled) << n;
  for (const char* n : {"Combo_Burst_Length_1", "Combo_Emitting_Power_1", "Combo_Emitting_Power_2"})
    EXPECT_EQ(L(n).Enabled(), !c.Emission_Disabled) << n;
  EXPECT_TRUE(C("Btn_Dynamic_Extender_3").Visible());
  EXPECT_TRUE(Is_On("Btn_Dynamic_Extender_3"));
}

INSTANTIATE_TEST_SUITE_P(Channels, RynE_Emission,
                         ::testing::Values(Emission_Case{1, false, true, false, false},
                                           Emission_Case{1, true, true, false, false},
                                           Emission_Case{2, false, false, false, false},
                                           Emission_Case{2, true, false, true, true}));

// Channel 2 has its emission controls enabled or disabled by the RynE rule; the replay lock has to
// hold after that rule has run.
TEST_F(Refresh_Parameters, Replay_Keeps_The_Newest_Models_Emission_Locked) {
  Q.Ryn_Model = Model_RynE;
  Q.Cine_Mode = true;
  Q.Current_Channel = 2;
  Refresh();
  for (const char* n : {"Btn_Freq_Emi_1", "Btn_Freq_Emi_2"}) EXPECT_TRUE(V(n).Disabled()) << n;
  EXPECT_FALSE(L("Combo_Burst_Length_1").Enabled());
}

// The button tells receive-only, so it is the inverse of bit 0: pulse-echo set means off.
TEST_F(Refresh_Parameters, Older_Models_Show_Pulse_Echo_As_Emission) {
  Q.QUOR_Fct_Mode = 1;  // pulse-echo
  Refresh();
  EXPECT_FALSE(Is_On("Btn_EmiRec"));
  EXPECT_FALSE(C("Btn_Dynamic_Extender_3").Visible());
  Q.QUOR_Fct_Mode = 0;  // the probe only receives
  Refresh();
  EXPECT_TRUE(Is_On("Btn_EmiRec"));
}

// ---- Layout

// The edit zone's left inside the window.
int Edit_Left(TNv_Value_Button_V1& b) {
  for (gui::Control* c : b.Children())
    if (dynamic_cast<gui::Edit*>(c) != nullptr) return b.Left() + c->Left();
  return -1;
}

TEST_F(Refresh_Parameters, Value_Columns_Line_Up) {
  Refresh();
  // The panels must be visible for the picture to lay them out, and before that the edit positions
  // are not settled. The coupling group is shown by hand because this state leaves it closed.
  for (const char* p : {"Pnl_Manual_Parameters", "Pnl_Auto_Parameters", "Pnl_Use_Coupling_Para"}) {
    C(p).Set_Visible(true);
    C(p).Bring_To_Front();
  }
  W.Shot("parameters_columns.png");  // lays the value buttons out
  // The names in a column run from top to bottom, since the overlap check compares each with the
  // one before it. A new row has to be entered at its place.
  const std::vector<std::vector<const char*>> Columns = {
      {"Btn_Freq_Emi_1", "Btn_Prf", "Btn_Nprf", "Btn_Nb_Gates", "Btn_Resolution_mm_2", "Btn_Premier_Canal_mm_1",
       "Btn_Scale_Angle", "Btn_Sound_Speed_1", "Btn_Doppler_Angle_1", "Btn_Tgc_Opt_Off"},
      {"Btn_Sensitivity", "Btn_Emitting_Power_1", "Btn_Bust_Length_1", "Btn_Spatial_Filter"},
      {"Btn_Sound_Speed_Wall", "Btn_Sound_Speed_Couplant"},
      {"Btn_Length_Wall", "Btn_Length_Couplant"},
      {"Btn_Depth", "Btn_Velocity_2", "Btn_Sound_Speed_2", "Btn_Doppler_Angle_2", "Btn_Freq_Emi_2",
       "Btn_Premier_Canal_mm_2", "Btn_Nb_Gates_2", "Btn_Resolution_mm"}};
  for (const auto& Column : Columns) {
    const int x = Edit_Left(V(Column.front()));
    for (const char* n : Column) {
      EXPECT_EQ(Edit_Left(V(n)), x) << n;
      // Keeps a margin of 8 pixels to both sides of the parent, so widening one button for
      // alignment cannot push it against the edge.
      EXPECT_GE(V(n).Left(), 8) << n;
      EXPECT_LE(V(n).Left() + V(n).Width(), V(n).Parent()->Width() - 8) << n;
    }
  }
  // No row overlaps the next.
  for (const auto& Column : Columns)
    for (size_t k = 1; k < Column.size(); ++k)
      EXPECT_LE(Bottom(Column[k - 1]), C(Column[k]).Top()) << Column[k];
}

// ---- Screenshots (look at them after a change of the description)

class Parameters_Shots : public Refresh_Parameters, public ::testing::WithParamInterface<int32_t> {
 protected:
  // The model goes into the file name so that the two runs do not overwrite each other's pictures.
  std::string Name(const std::string& Stem) {
    return Stem + (GetParam() == Model_RynE ? "_ryne" : "_rync") + ".png";
  }
  void Show(const char* Panel) {
    C(Panel).Set_Visible(true);
    C(Panel).Bring_To_Front();
  }
};

TEST_P(Parameters_Shots, Menu_And_Panels) {
  Q.Ryn_Model = GetParam();
  Q.User_Depth = 80;
  Q.User_Velocity = 50000;
  Q.Quality = 600;
  Q.Approx_TBP_us = 25000;
  Q.Doppler_Angle = 10;
  Q.Premier_Canal_mm = 5;
  Q.Nb_Gates = 100;
  Q.Skip_Gate = 24;
  Q.Nprf = 64;
  Q.Prf_Periode_us = 500;
  Q.Sig_Min = 8;
  Q.Tgc_Start = 128;
  Q.Resolution_ns = 1000;
  Q.Div_Freq_Demod = 80;
  Q.Current_Channel = 2;
  // Chosen so that the panels show their fuller state: the automatic gate count, the forced PRF
  // and gain mode 0 bring up the locked field and both warnings.
  Q.Nb_Gates_Auto = true;
  Q.Force_Prf = true;
  Q.Tgc_Mode = 0;
  // Sets pulse-echo in bit 0 and the coupling parameters in bit 1. The last picture clears only
  // bit 1, so it differs by the closed group and the shorter panel.
  Q.QUOR_Fct_Mode = 0x3;
  Q.Sound_Speed_wall = 2700;
  Q.Length_Wall = 20;
  Q.Sound_Speed_Couplant = 1480;
  Q.Length_Couplant = 10;
  Refresh();

  Show("Pnl_Parameters");
  EXPECT_FALSE(W.Shot(Name("menu_parameters")).empty());
  // Each panel is hidden after its picture, so that it cannot show behind the next one.
  C("Pnl_Parameters").Set_Visible(false);

  Show("Pnl_Default_Para");
  EXPECT_FALSE(W.Shot(Name("panel_default_para")).empty());
  C("Pnl_Default_Para").Set_Visible(false);

  Show("Pnl_Auto_Parameters");
  EXPECT_FALSE(W.Shot(Name("panel_assisted_parameters")).empty());
  C("Pnl_Auto_Parameters").Set_Visible(false);

  Show("Pnl_Manual_Parameters");
  Refresh();
  EXPECT_FALSE(W.Shot(Name("panel_manual_parameters")).empty());
  Q.QUOR_Fct_Mode = 0x1;
  Refresh();
  EXPECT_FALSE(W.Shot(Name("panel_manual_parameters_no_coupling")).empty());
}

INSTANTIATE_TEST_SUITE_P(Models, Parameters_Shots, ::testing::Values(Model_RynC, Model_RynE));

}  // namespace
