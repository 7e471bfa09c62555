// The control refresh of the store, extraction and synchronisation panels and
// of the cursors, and the replay locks of the acquisition controls.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/Compute.h"
#include "engine/Main_Window_Services.h"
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
#include "widgets/Ryn_Plot.h"

namespace {

// Fixture for the refresh tests: a test writes settings into the shared Q, calls Refresh, then
// looks controls up by name and compares their state. Each test gets its own window because
// GoogleTest builds a new fixture object per test.
class Refresh_Store : public ::testing::Test {
 protected:
  void SetUp() override {
    // Expected captions such as "12.3mm" contain a point, so the separator is fixed here rather
    // than taken from the machine's locale; TearDown gives the locale's separator back.
    os::Set_Decimal_Separator('.');
    Q.Main_Initialize = false;
    Q.Ryn_Model = 5300;
    // The window W is a member, so it is already built when SetUp runs and its cursor controls
    // exist to be attached.
    Affi_Ryn::Attach_Cursor_Controls();
  }
  void TearDown() override { os::Use_Locale_Decimal_Separator(); }

  // A missing name records a non-fatal failure and still returns null. The helpers below test for
  // null, but a test that dereferences the result directly would crash after the message.
  template <class T = gui::Control>
  T* Find(const char* Name) {
    T* c = W.Find<T>(Name);
    EXPECT_NE(c, nullptr) << Name;
    return c;
  }
  // A missing button reads as off. The failure recorded by Find still fails the test, even where
  // off is the expected answer.
  bool On(const char* Name) {
    auto* b = Find<TNv_Button_V1>(Name);
    return b != nullptr && b->Status() == Btn_On;
  }
  bool Shown(const char* Name) {
    gui::Control* c = Find(Name);
    return c != nullptr && c->Visible();
  }
  // The two button types carry a Disabled state of their own, so they are asked before falling
  // back to Enabled. A null pointer passes through both casts and ends up reported as disabled.
  bool Disabled(const char* Name) {
    gui::Control* c = Find(Name);
    if (auto* b = dynamic_cast<TNv_Button_V1*>(c)) return b->Disabled();
    if (auto* v = dynamic_cast<TNv_Value_Button_V1*>(c)) return v->Disabled();
    return c == nullptr || !c->Enabled();
  }
  // The -1 for a missing control differs from every value the tests expect, which are all
  // positive.
  double Value(const char* Name) {
    auto* v = Find<TNv_Value_Button_V1>(Name);
    return v != nullptr ? v->Value() : -1;
  }
  static void Refresh() { Affi_Ryn::Update_Button_Value(); }

  upper_test::Main_Window W{1280, 800};
};

// ---- Store panel ------------------------------------------------------------------------------

TEST_F(Refresh_Store, The_Text_Export_Options_Follow_The_Record_Format) {
  // Value 2 in the format turns on the full text export and value 4 the statistics; the two are
  // independent.
  struct Case {
    int32_t Format;
    bool All, Statistic;
  };
  // Format 1 shows that the lowest bit selects neither option, and 7 = 1 + 2 + 4 shows that it
  // does not disturb the other two.
  for (const Case& c : {Case{0, false, false}, Case{1, false, false}, Case{2, true, false}, Case{4, false, true},
                        Case{7, true, true}}) {
    SCOPED_TRACE(c.Format);
    Q.Record_Format = c.Format;
    Refresh();
    EXPECT_EQ(On("Btn_Ascii_Record_All"), c.All);
    EXPECT_EQ(On("Btn_Ascii_Record_Statistic"), c.Statistic);
  }
}

TEST_F(Refresh_Store, The_Store_Panel_Has_Its_Texts) {
  EXPECT_EQ(Find<gui::Label>("Lbl_Pnl_Store_Title")->Caption(), "Store");
  EXPECT_EQ(Find<TNv_Button_V1>("Btn_Ascii_Record_All")->Caption(), "Add an ASCII file containing all data values");
  EXPECT_EQ(Find<TNv_Button_V1>("Btn_Ascii_Record_Statistic")->Caption(),
            "Add an ASCII file containing  only statistical values");
  EXPECT_EQ(Find<TNv_Button_V1>("Btn_Pnl_Store_Accept")->Caption(), "Do store");
  EXPECT_EQ(Find<TNv_Button_V1>("Btn_Pnl_Store_Cancel")->Caption(), "Cancel");
  // The options sit in their own group, which the store flow hides for a field.
  EXPECT_EQ(Find("Btn_Ascii_Record_All")->Parent(), Find("Pnl_Ascii_Stat_Setting"));
  EXPECT_NE(Find<gui::Memo>("Memo_Comments"), nullptr);
  EXPECT_NE(Find<gui::Label>("Lbl_Pnl_Wait_Info"), nullptr);
  // There is no Refresh in this test, so both panels must already be hidden in the window as it
  // was built.
  EXPECT_FALSE(Shown("Pnl_Store"));
  EXPECT_FALSE(Shown("Pnl_Wait_Info"));
}

// ---- Extraction panel -------------------------------------------------------------------------

struct Extract_Row {
  const char* Keep_Range;
  const char* Keep_All;
  const char* From;
  const char* To;
};
// The order matters: row k belongs to bit k of Q.Extract_Flt_Flag, so gates are 1, profiles 2,
// blocks 4 and channels 8. Reordering the rows would check the wrong controls.
constexpr Extract_Row Extract_Rows[] = {
    {"Btn_Extract_Gates", "Btn_Extract_All_Gates", "Btn_Extract_Gate_From", "Btn_Extract_Gate_To"},
    {"Btn_Extract_Profiles", "Btn_Extract_All_profiles", "Btn_Extract_Profile_From", "Btn_Extract_Profile_To"},
    {"Btn_Extract_Blocks", "Btn_Extract_All_blocks", "Btn_Extract_Block_From", "Btn_Extract_Block_To"},
    {"Btn_Extract_Channels", "Btn_Extract_All_Channels", "Btn_Extract_Channel_From", "Btn_Extract_Channel_To"},
};

TEST_F(Refresh_Store, Each_Extraction_Flag_Chooses_A_Range_Or_Everything) {
  // 16 (the time-stamp export) does not touch the four pairs.
  for (int32_t Flag : {0, 15, 5, 10, 16}) {
    SCOPED_TRACE(Flag);
    Q.Extract_Flt_Flag = Flag;
    Refresh();
    for (int k = 0; k < 4; ++k) {
      const Extract_Row& r = Extract_Rows[k];
      SCOPED_TRACE(r.Keep_Range);
      // For flag 5 (binary 0101) this gives true, false, true, false: gates and blocks use a
      // range, profiles and channels are kept whole.
      const bool Range = (Flag >> k) & 1;
      EXPECT_EQ(On(r.Keep_Range), Range);
      // The two buttons of a pair exclude each other, and the From and To fields can be used just
      // when the range is chosen.
      EXPECT_EQ(On(r.Keep_All), !Range);
      EXPECT_EQ(Disabled(r.From), !Range);
      EXPECT_EQ(Disabled(r.To), !Range);
    }
  }
}

TEST_F(Refresh_Store, The_Extraction_Ranges_Are_Shown) {
  // The two ends of each range differ, so a From and To that were swapped would be noticed. The
  // profile number 250000 also checks that a large value is displayed whole.
  Q.Flt_First_Gate = 3;
  Q.Flt_Last_Gate = 40;
  Q.Flt_First_Profile = 101;
  Q.Flt_Last_Profile = 250000;
  Q.Flt_First_Block = 2;
  Q.Flt_Last_Block = 7;
  Q.Flt_First_Channel = 2;
  Q.Flt_Last_Channel = 9;
  Refresh();
  EXPECT_EQ(Value("Btn_Extract_Gate_From"), 3);
  EXPECT_EQ(Value("Btn_Extract_Gate_To"), 40);
  EXPECT_EQ(Value("Btn_Extract_Profile_From"), 101);
  EXPECT_EQ(Value("Btn_Extract_Profile_To"), 250000);
  EXPECT_EQ(Value("Btn_Extract_Block_From"), 2);
  EXPECT_EQ(Value("Btn_Extract_Block_To"), 7);
  EXPECT_EQ(Value("Btn_Extract_Channel_From"), 2);
  EXPECT_EQ(Value("Btn_Extract_Channel_To"), 9);
}

TEST_F(Refresh_Store, The_Gate_Range_In_Millimetres) {
  // 1D: the depths of the gates at the current spacing.
  Q.Freq_AD = 10000;
  Q.Sound_Speed = 1500;
  Q.Skip_Gate = 1;
  Q.Indice_First_Gate = 20;
  Q.Flt_First_Gate = 2;
  Q.Flt_Last_Gate = 50;
  Refresh();
  // The expected depths come from the engine's own conversion, called after the settings above are
  // in place, so the test checks which gates and format the label uses and not the depth formula
  // itself.
  const double From = Compute::No_Gate_To_Depth_mm(2, 1), To = Compute::No_Gate_To_Depth_mm(50, 1);
  // Stops here if the settings give no increasing depth; otherwise two equal depths could let a
  // label with its ends swapped pass.
  ASSERT_GT(To, From);
  char Text[80];
  std::snprintf(Text, sizeof Text, "(from %.1fmm to %.1fmm)", From, To);
  EXPECT_EQ(Find<gui::Label>("Lbl_Extract_Gate_mm")->Caption(), Text);

  // 2D/3D: the depth table; gates outside it (a damaged range) show 0.
  Q.Mpx_Mode = 4;
  // Only the two gates used below are filled in. With one decimal, 12.34 becomes 12.3 and 56.78
  // becomes 56.8, so rounding up and rounding down are both covered.
  Q.MD_Depths[3] = 12.34;
  Q.MD_Depths[40] = 56.78;
  struct Case {
    int32_t First, Last;
    const char* Text;
  };
  // Each end is judged by itself: with -5 and 40 the first shows 0.0 while the second keeps its
  // 56.8 from the table.
  for (const Case& c : {Case{3, 40, "(from 12.3mm to 56.8mm)"}, Case{0, 1001, "(from 0.0mm to 0.0mm)"},
                        Case{-5, 40, "(from 0.0mm to 56.8mm)"}}) {
    Q.Flt_First_Gate = c.First;
    Q.Flt_Last_Gate = c.Last;
    Refresh();
    EXPECT_EQ(Find<gui::Label>("Lbl_Extract_Gate_mm")->Caption(), c.Text);
  }
}

// ---- Synchronisation panel --------------------------------------------------------------------

TEST_F(Refresh_Store, The_Synchronisation_Word_Sets_The_Lines) {
  Q.Ryn_Model = 5400;
  struct Case {
    int32_t Io;
    bool Master;
    bool Input1, Input2;      // the lines' input buttons On
    int Pulse1, Pulse2;       // the pulse kind On (0 PRF, 1 gates, 2 profile), -1 none
  };
  const Case Cases[] = {
      {0x00000, true, true, true, -1, -1},
      {0x00503, true, false, false, 0, 1},
      {0x00009, true, false, true, 2, -1},
      {0x00900, true, true, false, -1, 2},
      // Not the master: the lines' panels hidden whatever bits 0-11 hold.
      {0x10000, false, false, false, -1, -1},
      {0x10903, false, false, false, -1, -1},
      // Bit 17 (the trigger's input line) changes nothing here.
      {0x20003, true, false, true, 0, -1},
  };
  // The first index is the line and the second the pulse number used in Pulse1 and Pulse2, so the
  // names must stay in the order PRF, gates, profile.
  const char* Pulses[2][3] = {
      {"Btn_RynE_Sync1_Pulse_PRF", "Btn_RynE_Sync1_Pulse_gates", "Btn_RynE_Sync1_Pulse_Pro"},
      {"Btn_RynE_Sync2_Pulse_PRF", "Btn_RynE_Sync2_Pulse_gates", "Btn_RynE_Sync2_Pulse_Pro"},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Io);
    Q.RynE_IO_definition = c.Io;
    Refresh();
    EXPECT_EQ(On("Btn_RynE_Master"), c.Master);
    for (const char* n : {"Pnl_RynE_Sync1", "Pnl_RynE_Sync2", "Lbl_RynE_Sync1", "Lbl_RynE_Sync2"})
      EXPECT_EQ(Shown(n), c.Master) << n;
    // The input and pulse columns of the rows that are not master are fillers; with the panels
    // hidden, their buttons are not compared.
    if (!c.Master) continue;
    const bool Input[2] = {c.Input1, c.Input2};
    const int Pulse[2] = {c.Pulse1, c.Pulse2};
    for (int l = 0; l < 2; ++l) {
      SCOPED_TRACE(l + 1);
      EXPECT_EQ(On(l == 0 ? "Btn_RynE_Sync1" : "Btn_RynE_Sync2"), Input[l]);
      for (int k = 0; k < 3; ++k) {
        // A line used as input sends no pulse, so its three pulse choices must disappear.
        EXPECT_EQ(Shown(Pulses[l][k]), !Input[l]) << Pulses[l][k];
        // Which pulse button is On is compared for an output line only. Going through all three
        // kinds also proves that the other two are off.
        if (!Input[l]) {
          EXPECT_EQ(On(Pulses[l][k]), Pulse[l] == k) << Pulses[l][k];
        }
      }
    }
  }
}

TEST_F(Refresh_Store, The_Synchronisation_Panel_Has_Its_Captions) {
  EXPECT_EQ(Find<TNv_Panel_V1>("Pnl_Sync_Definition")->Caption(), "Sync signal definition");
  EXPECT_EQ(Find<TNv_Button_V1>("Btn_RynE_Master")->Caption(), "Use this RynE as a master");
  EXPECT_EQ(Find<TNv_Button_V1>("Btn_RynE_Sync1")->Caption(), "Use Sync1 as input");
  EXPECT_EQ(Find<TNv_Button_V1>("Btn_RynE_Sync2")->Caption(), "Use Sync2 as input");
  EXPECT_EQ(Find<gui::Label>("Lbl_RynE_Sync2")->Caption(), "Sync 2");
  EXPECT_EQ(Find<TNv_Button_V1>("Btn_RynE_Sync2_Pulse_gates")->Caption(), "Pulse acquired gates");
  EXPECT_EQ(Find<TNv_Button_V1>("Btn_Pnl_Sync_Close")->Caption(), "Close");
}

// ---- Cursors ----------------------------------------------------------------------------------

TEST_F(Refresh_Store, No_Cursor_Is_Added_Or_Removed_In_The_Time_Trace_Modes) {
  // Three curves drawn on a plot on screen and a cursor in use on the first,
  // so that the Cursors menu's layout shows add and remove buttons.
  Q.Profil_Plot[1]->Set_Visible(true);
  // Curves, cursors, plots and their buttons are numbered from 1 here, so slot 0 is left alone.
  for (int32_t j = 1; j <= 3; ++j) {
    Q.Quor_Curves[j].Status = 3;
    Q.Quor_Curves[j].Ryn_Plot = Q.Profil_Plot[1];
  }
  Q.Show_Cursors = true;
  Q.Quor_Nb_Cursors = 1;
  Q.Quor_Cursors[1].Quor_Curve = 1;
  // Adds up the visible add and remove buttons over their whole arrays, so a stray button beyond
  // the expected ones changes the total too.
  auto Visible_Buttons = [] {
    int n = 0;
    for (int32_t k = 1; k <= Nb_Add_Cursor_Buttons; ++k) n += Q.Btn_Add_Cursor[k]->Visible();
    for (int32_t k = 1; k <= Nb_Quor_Cursors; ++k) n += Q.Btn_Remove_Cursor[k]->Visible();
    return n;
  };
  // The time-trace modes 33 and 36 are placed between other modes, so the buttons must vanish and
  // also come back: 0 shows them, 33 hides them, 1 shows them again, and so on.
  for (int32_t Mode : {0, 33, 1, 36, 32}) {
    SCOPED_TRACE(Mode);
    Q.Measured_Data = Mode;
    Refresh();
    const bool Trace = Mode == 33 || Mode == 36;
    EXPECT_EQ(Disabled("Btn_Show_Cursors"), Trace);
    // Three add buttons, one per drawn curve, plus one remove button for the single cursor in use.
    EXPECT_EQ(Visible_Buttons(), Trace ? 0 : 3 + 1);
    // The menu button itself stays visible in every mode tried; only the contents of its menu
    // change.
    EXPECT_TRUE(Shown("Btn_Menu_Cursors"));
  }
}

// ---- Replay locks -----------------------------------------------------------------------------

// The controls the replay locks whatever the mode.
const char* const Always_Locked[] = {
    "Btn_Assisted_Mode", "Btn_Force_Default_Para", "Btn_Save_Para", "Btn_Recall_Para", "Btn_Record_Pref_PreRecord",
    "Btn_Memory_Size", "Btn_Tgc_Define", "Btn_Artefact_Search", "Btn_Mes_Sound_Speed", "Btn_Acquire_IQ",
    "Btn_Mes_US_Field", "Btn_Compute_Profile_And_Echo", "Btn_Compute_Profile_And_Energy",
    "Btn_Compute_Profile_And_Gate_FFT", "Btn_Tgc_Start", "Btn_Tgc_End", "Combo_Tgc_Mode",
    "Btn_Tgc_Display_Profile_Tgc", "Btn_Tgc_Display_Echo_Tgc", "Btn_Tgc_Auto_Recompute", "Btn_Pnl_Tgc_Accept",
    "Btn_Depth", "Bar_Range_Time_Quality", "Btn_Velocity_2", "Btn_Freq_Emi_2", "Btn_Premier_Canal_mm_2",
    "Btn_Resolution_Auto", "Btn_Nb_Gates_Auto", "Btn_Nprf", "Btn_Prf", "Btn_Scale_Angle", "Btn_Freq_Emi_1",
    "Combo_Sensitivity", "Btn_Resolution_mm_2", "Combo_Burst_Length_1", "Combo_Emitting_Power_1",
    "Btn_Bust_Length_1", "Btn_Nb_Gates", "Btn_Premier_Canal_mm_1", "Btn_Tgc_Opt_Off", "Combo_Channel_Manual_Para",
    "Btn_External_Trigger_Enabled", "Btn_Trigger_BNC_High", "Btn_Trigger_BNC_Low", "Btn_Trigger_Keep_All_Profiles",
    "Btn_Trigger_Auto_Record", "Btn_Trigger_PreTrig", "Btn_Trigger_Wait", "Btn_Trigger_Nb_Profiles",
    "Btn_Trigger_Nb_Sequences", "Btn_Pnl_Trigger_Accept", "Btn_Pnl_Settings_From_File", "Combo_Nbp_FFT",
    "Btn_FFT_Window", "Btn_Mpx_Off", "Btn_Mpx_Run", "Pnl_Mpx_Used_Channels", "Btn_Mpx_Nb_Sequences",
    "Combo_Mpx_First_Channel", "Pnl_Mpx_Define", "Pnl_Mpx_Select_Channels", "Btn_ZUZ_1D", "Btn_ZUZ_2D", "Btn_ZUZ_3D",
    "Btn_MD_Nb_Gates", "Btn_MD_Premier_Canal_mm", "Btn_MD_Prf", "Btn_MD_Manual_Resol_mm", "Btn_MD_Scale_Angle_Tr1",
    "Btn_MD_Scale_Angle_Tr2", "Btn_MD_Scale_Angle_Tr3", "Combo_MD_Burst_Length", "Combo_MD_Emitting_Power",
    "Btn_MD_Nprf", "Combo_MD_Sensitivity", "Btn_MD_Tgc", "Combo_MD_Spatial_Filter", "Btn_ZUZ_2D_Angle",
    "Combo_ZUZ_2D_Tr_Emi", "Combo_ZUZ_2D_Tr_Rec", "Btn_ZUZ_2D_Dist", "Btn_ZUZ_2D_Dec_Tr1", "Btn_ZUZ_2D_Dec_Tr2",
    "Btn_ZUZ_2D_Apply", "Btn_ZUZ_3D_Angle", "Combo_ZUZ_3D_Tr_Emi", "Combo_ZUZ_3D_Tr_Rec", "Btn_ZUZ_3D_Dist",
    "Btn_ZUZ_3D_Dec_Tr1", "Btn_ZUZ_3D_Dec_Tr2", "Btn_ZUZ_3D_Dec_Tr3", "Btn_ZUZ_3D_Apply",
    "Btn_Show_Fast_Access_Para_Pnl", "Btn_Freq_Emi_3", "Btn_Prf_2", "Btn_Nb_Gates_3", "Btn_Resolution_mm_3",
    "Btn_Scale_Angle_2", "Btn_Nprf_2", "Combo_Sensitivity_2", "Btn_Dynamic_Extender", "Sliding_Calage",
    "Btn_Calage_Dynam_Moins", "Btn_Calage_Dynam_Plus", "Btn_Tgc_Dynamic_Extender",
};

// The computation choices are grouped by the kind of data they need. During a replay, a 1D group
// stays usable only if the recording holds that kind.
const char* const Velocity_Choices[] = {"Btn_Compute_Profile", "Btn_Compute_Profile_Histo", "Btn_Compute_Profile_And_Vt",
                                        "Btn_Compute_Profile_And_Flow", "Btn_Compute_Profile_And_Time_Space"};
const char* const Echo_Choices[] = {"Btn_Compute_Echo", "Btn_Compute_Echo_Histo"};
const char* const Energy_Choices[] = {"Btn_Compute_Energy", "Btn_Compute_Energy_Histo"};
const char* const MD_Echo_Choice[] = {"Btn_Compute_Md_Echo"};
const char* const MD_Velocity_Choices[] = {"Btn_Compute_Md_Freq", "Btn_Compute_Md_Velocity_Comp",
                                           "Btn_Compute_Md_Velocity_Mod"};

// Adds lock checks to the refresh fixture. Unlike Disabled, its Locked helper also knows the
// sliding bars and keeps a missing control apart from a locked one.
class Replay_Locks : public Refresh_Store {
 protected:
  // The lock of a control of the window.
  std::optional<bool> Locked(const char* Name) {
    // Looks in the window directly instead of through Find, so that a missing control is reported
    // once, with this helper's own message.
    gui::Control* c = W.Find<gui::Control>(Name);
    if (c == nullptr) {
      ADD_FAILURE() << "no control " << Name;
      // An empty result is neither locked nor unlocked, so Expect_Locked skips its comparison
      // instead of adding a second, misleading failure.
      return std::nullopt;
    }
    if (auto* b = dynamic_cast<TNv_Button_V1*>(c)) return b->Disabled();
    if (auto* v = dynamic_cast<TNv_Value_Button_V1*>(c)) return v->Disabled();
    if (auto* s = dynamic_cast<TNv_Sliding_Bar_V1*>(c)) return s->Disabled();
    return !c->Enabled();
  }
  void Expect_Locked(const char* Name, bool Expected) {
    if (std::optional<bool> l = Locked(Name)) {
      EXPECT_EQ(*l, Expected) << Name;
    }
  }
  // Taking the array by reference lets the compiler deduce its length, so names can be added to a
  // list without keeping a count.
  template <size_t N>
  void Expect_Locked(const char* const (&Names)[N], bool Expected) {
    for (const char* n : Names) Expect_Locked(n, Expected);
  }
};

TEST_F(Replay_Locks, Locked_For_A_Replay_And_Unlocked_After_With_The_Choices_The_Data_Allow) {
  // Other stands for modes whose data fits none of the groups, such as 32 and 6; all three 1D
  // groups are then locked.
  enum Kind { Velocity, Echo, Energy, MD_Velocity, MD_Echo, Other };
  struct Case {
    int32_t Mode;
    Kind Data;
  };
  const Case Cases[] = {{0, Velocity},     {30, Velocity},  {31, Velocity},    {33, Velocity},    {36, Velocity},
                        {37, Velocity},    {1, Echo},       {2, Energy},       {32, Other},       {40, MD_Velocity},
                        {42, MD_Velocity}, {63, MD_Velocity}, {41, MD_Echo},   {61, MD_Echo},     {6, Other}};
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Mode);
    Q.Measured_Data = c.Mode;
    Affi_Ryn::Btn_Status_In_Cine_Mode(true);
    Expect_Locked(Always_Locked, true);
    // In mode 1, for example, the data is Echo: the velocity and energy groups are locked and the
    // echo group stays free. The 2D/3D modes match none of these kinds, so they lock all three.
    Expect_Locked(Velocity_Choices, c.Data != Velocity);
    Expect_Locked(Echo_Choices, c.Data != Echo);
    Expect_Locked(Energy_Choices, c.Data != Energy);
    // A 2D/3D recording keeps its own kind of computation: echo data cannot
    // be decoded as velocities, nor velocities as echoes.
    if (c.Data == MD_Velocity) Expect_Locked(MD_Echo_Choice, true);
    // Only the opposite 2D/3D group is compared. The state of the recording's own group is not
    // asserted.
    if (c.Data == MD_Echo) Expect_Locked(MD_Velocity_Choices, true);
    EXPECT_FALSE(Shown("Btn_Tgc_Define"));
    EXPECT_FALSE(Shown("Pnl_Fast_Access_Para"));
    EXPECT_FALSE(Shown("Pnl_MD_Fast_Access_Para"));
    // 12566463 is 0xBFBFBF, a grey with all three components at 191, which marks the locked list.
    EXPECT_EQ(Find("Combo_Burst_Length_1")->Color(), 12566463u);

    // Leaving the replay happens in the same mode that set the locks, so each lock just checked
    // must be undone, and the next mode starts from free controls.
    Affi_Ryn::Btn_Status_In_Cine_Mode(false);
    Expect_Locked(Always_Locked, false);
    Expect_Locked(Velocity_Choices, false);
    Expect_Locked(Echo_Choices, false);
    Expect_Locked(Energy_Choices, false);
    if (c.Data == MD_Velocity) Expect_Locked(MD_Echo_Choice, false);
    if (c.Data == MD_Echo) Expect_Locked(MD_Velocity_Choices, false);
    EXPECT_TRUE(Shown("Btn_Tgc_Define"));
    // The fast-access columns are the preference's (off here), not the replay's.
    EXPECT_FALSE(Shown("Pnl_Fast_Access_Para"));
    EXPECT_FALSE(Shown("Pnl_MD_Fast_Access_Para"));
    // The refresh that follows the replay gives the list its colours again.
    EXPECT_EQ(Find("Combo_Burst_Length_1")->Color(), 0u);
  }
}

TEST_F(Replay_Locks, The_Fast_Access_Column_Follows_The_Preference_In_And_Out_Of_Replay) {
  struct Case {
    const char* Name;
    // Value 4 in Display_Info_Byte asks for the fast-access column, and 1 << 2 in Mpx_Mode selects
    // the 2D column instead of the 1D one. Assisted mode hides the 1D column even when it is asked
    // for.
    int32_t Display_Info_Byte, Mpx_Mode;
    bool Assisted;
    bool One_D, Two_D;  // shown
  };
  const Case Cases[] = {
      {"asked for", 4, 0, false, true, false},
      {"not asked for", 0, 0, false, false, false},
      {"asked for, assisted mode", 4, 0, true, false, false},
      {"asked for in 2D", 4, 1 << 2, false, false, true},
      {"not asked for in 2D", 0, 1 << 2, false, false, false},
  };
  for (const Case& c : Cases) {
    // Both directions expect the same visibility, because the replay must neither open nor close a
    // column by itself.
    for (bool Etat : {true, false}) {
      SCOPED_TRACE(std::string(c.Name) + (Etat ? ", replay" : ", measuring"));
      Q.Display_Info_Byte = c.Display_Info_Byte;
      Q.Mpx_Mode = c.Mpx_Mode;
      Q.Assisted_Mode = c.Assisted;
      Q.Cine_Mode = Etat;
      Affi_Ryn::Btn_Status_In_Cine_Mode(Etat);
      EXPECT_EQ(Shown("Pnl_Fast_Access_Para"), c.One_D);
      EXPECT_EQ(Shown("Pnl_MD_Fast_Access_Para"), c.Two_D);
      // The call may hide or show the panels but must leave the stored preference as it was, or
      // the user's choice would be lost after a replay.
      EXPECT_EQ(Q.Display_Info_Byte, c.Display_Info_Byte);
    }
  }
}

TEST_F(Replay_Locks, The_Aliasing_Controls_By_Method) {
  struct Case {
    int32_t Ctrl, Mode;
    bool Method_Prf, Delta;  // locked by the replay
    // The value of Q.Aliasing_Ctrl_1 expected after the call, which can rewrite the method bits.
    int32_t Ctrl_After;
  };
  // Bit 0 means de-aliasing is on, and bits 2 and 3 hold the method. 0x0D has both method bits,
  // and bit 3 wins, so it counts as another method. When off, only the method bits are replaced:
  // 0x0C becomes 0x04, and 0x70 keeps its upper bits and becomes 0x74.
  const Case Cases[] = {
      // De-aliasing on with the PRF method (bit 2, not bit 3): only its button.
      {0x05, 0, true, false, 0x05},
      {0x07, 0, true, false, 0x07},
      // On with another method: the jump and auto-correction, the PRF method free.
      {0x09, 0, false, true, 0x09},
      {0x0D, 0, false, true, 0x0D},
      {0x01, 0, false, true, 0x01},
      // Off: the PRF method's button, and the method bits back to the PRF method...
      {0x08, 0, true, false, 0x04},
      {0x0C, 33, true, false, 0x04},
      {0x70, 0, true, false, 0x74},
      // ... except in mode 29, which has none.
      {0x08, 29, true, false, 0x00},
  };
  for (const Case& c : Cases) {
    // Packs both inputs into one decimal number for the failure message: 0x0C in mode 33 gives
    // 1233. This stays readable because the modes are below 100.
    SCOPED_TRACE(c.Ctrl * 100 + c.Mode);
    for (bool Etat : {true, false}) {
      // Set again for each direction because the previous call may have changed it; the release is
      // thus tested from the original bits too.
      Q.Aliasing_Ctrl_1 = c.Ctrl;
      Q.Measured_Data = c.Mode;
      Affi_Ryn::Btn_Status_In_Cine_Mode(Etat);
      // For rows with another method the expected lock is false even during the replay, which
      // checks that the PRF method button stays free.
      Expect_Locked("Btn_Alia_Method_Prf", Etat && c.Method_Prf);
      // The jump and auto-correction controls are compared only in the rows that lock them; the
      // other rows make no statement about them.
      if (c.Delta) {
        Expect_Locked("Btn_Alia_Delta_PRF", Etat);
        Expect_Locked("Btn_Aliasing_Auto_Correct", Etat);
      }
      EXPECT_EQ(Q.Aliasing_Ctrl_1, c.Ctrl_After);
    }
  }
}

TEST_F(Replay_Locks, The_Start_Up_List_Shows_The_Start_Up_Setting) {
  auto* List = Find<gui::Combo_Box>("Combo_Settings_Startup");
  List->Clear();
  // Ten entries are supplied so that the selected index exists: setting 4 needs index 3, since
  // settings count from 1 and list entries from 0.
  for (int k = 0; k < 10; ++k) List->Add_Item(std::to_string(k));
  for (bool Etat : {true, false}) {
    // The setting differs between the two calls, so the second cannot pass on the selection left
    // by the first: index 3, then index 0.
    Q.Start_Up_Setting = Etat ? 4 : 1;
    Affi_Ryn::Btn_Status_In_Cine_Mode(Etat);
    EXPECT_EQ(List->Item_Index(), Q.Start_Up_Setting - 1);
  }
}

TEST_F(Replay_Locks, Installed_For_The_Engine) {
  Q.Measured_Data = 1;
  // Goes through the engine's service table instead of calling Affi_Ryn, so it fails if that entry
  // does not reach the real locks. One control from the always-locked list is enough to show this
  // in both directions.
  Main_Window_Services().Btn_Status_In_Cine_Mode(true);
  Expect_Locked("Btn_Nprf", true);
  Main_Window_Services().Btn_Status_In_Cine_Mode(false);
  Expect_Locked("Btn_Nprf", false);
}

}  // namespace
