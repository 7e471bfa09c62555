// The manual parameters panel, the fast-access column and the dynamic
// extender on the main window: their rules (resolution, velocity scale, TGC
// byte, calage, spatial filter, power, emission, skipped profiles), the
// simultaneous multiplexer's channel vectors, the panel's Accept and Cancel,
// and the TGC panel opened from the extender.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "support/upper/Scripted_Questions.h"
#include "engine/Commands.h"
#include "engine/Info.h"
#include "engine/Main_Window_Services.h"
#include "engine/Parameter.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Tgc_Gain.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Main_Scr_Manual_Rules.h"
#include "mainwindow/Panels.h"
#include "mainwindow/Tgc_Open.h"
#include "platform/gui/Std_Controls.h"
#include "support/upper/Main_Window_Fixture.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Sliding_Bar_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace {

using upper_test::Question;

// Answer 1 lets the power change go ahead and answer 2 refuses it; the power test scripts both.
const Question Power_Question{"Warning", "The TGC is in auto mode. Changing the emitting power",
                              "will modify the TGC mode and amplification ", "Cancel", "Continue"};
const Question Burst_Too_Long{"Warning", "The burst length should be reduced", "", "", "Continue"};
const Question No_Emission{"No emission on the current channel", "The channel uses the ultrasonic frequency",
                           "as defined in channel 1", "", "Continue"};

// Bits 20 to 24. Shifted down by 20 the field reads as a level, and the panel's controls keep it
// between 8 and 12.
constexpr int32_t Calage_Field = 0x01F00000;

class Manual_Panel : public ::testing::Test {
 protected:
  // The order of these members matters: Questions and Answers are references into Asked, so Asked
  // has to be declared, and so built, before them.
  upper_test::Main_Window Win;
  upper_test::Scripted_Questions Asked;
  std::vector<Question>& Questions = Asked.Questions;
  std::deque<int32_t>& Answers = Asked.Answers;

  // Defaults are loaded and the derived values computed before channel 1 is written, so its stored
  // vector matches the globals each test starts from. The command is cleared last, so a test sees
  // only what its own action posts.
  void SetUp() override {
    Parameter::Install_Parameter_Limits();
    Parameter::Read_Default_Parameters_Fct();
    Parameter::Compute_Para();
    Q.Current_Channel = Q.Current_Channel_Saved = 1;
    Parameter::Write_Para_Fct_And_Tgc(1);
    Q.Main_Initialize = false;  // the refresh writes the controls
    Q.Execution_Code = Cmd_None;
  }
  void TearDown() override {
    Panels::Reset();
  }

  // The user commits a value: the button takes it, then fires its event.
  TNv_Value_Button_V1& Enter(const std::string& Name, double V) {
    // The button is returned because a handler may write back a value other than the one entered;
    // the resolution and skipped-profile tests read it from there.
    auto* b = Win.Find<TNv_Value_Button_V1>(Name);
    EXPECT_NE(b, nullptr) << Name;
    b->SetBtn_Value(V);
    EXPECT_TRUE(b->OnNewValue) << Name << " unbound";
    if (b->OnNewValue) b->OnNewValue(b);
    return *b;
  }
  // A press: the button flips, then its handler runs.
  TNv_Button_V1& Press(const std::string& Name) {
    auto* b = Win.Find<TNv_Button_V1>(Name);
    EXPECT_NE(b, nullptr) << Name;
    // The flip comes first because the handler acts on the new state. Off becomes On and every
    // other state becomes Off, so a test that needs a given direction calls Set_Status before
    // pressing.
    b->SetStatus(b->Status() == Btn_Off ? Btn_On : Btn_Off);
    EXPECT_TRUE(b->OnChange_State) << Name << " unbound";
    if (b->OnChange_State) b->OnChange_State(b);
    return *b;
  }
  // Changes the state without calling OnChange_State here; it prepares a Press and doesn't stand
  // for one.
  void Set_Status(const std::string& Name, TBtn_State S) { Win.Find<TNv_Button_V1>(Name)->SetStatus(S); }
  gui::Combo_Box& Choose(const std::string& Name, int Index) {
    auto* c = Win.Find<gui::Combo_Box>(Name);
    EXPECT_NE(c, nullptr) << Name;
    // The index is set before OnChange so the handler finds the new choice. The returned box shows
    // whether the handler kept that choice or put another one back.
    c->Set_Item_Index(Index);
    EXPECT_TRUE(c->OnChange) << Name << " unbound";
    if (c->OnChange) c->OnChange(c);
    return *c;
  }
};

// ---- Resolution and velocity scale ---------------------------------------------------------

TEST_F(Manual_Panel, Resolution_Sets_The_Gate_Spacing_And_Shows_What_Was_Reached) {
  // One sample is Sound_Speed / Freq_AD long, 1480 / 25000 = 0.0592 mm, and half that in pulse
  // echo, 0.0296 mm. The request is rounded to whole samples: 0.74 / 0.0296 = 25, so Skip_Gate is
  // 24. 0.01 gives less than half a sample and is raised to one, so Skip_Gate is 0 and 0.0296 is
  // shown. In transmission 1.0 / 0.0592 = 16.9, hence 17 samples and 1.0064 mm.
  const struct {
    double R;
    bool Pulse_Echo;
    int32_t Skip_Gate;
    double Shown;
  } Cases[] = {
      {0.74, true, 24, 0.74},
      {0.01, true, 0, 0.0296},
      {1.0, false, 16, 1480.0 * 17 / 25000},  // transmission: the path counts once
  };
  for (const auto& c : Cases) {
    Q.Sound_Speed = 1480;
    Q.Freq_AD = 25000;
    // Bit 0 alone selects pulse echo; the other mode bits are left as they were.
    Q.QUOR_Fct_Mode = c.Pulse_Echo ? (Q.QUOR_Fct_Mode | 1) : (Q.QUOR_Fct_Mode & ~1);
    Q.Execution_Code = Cmd_None;
    TNv_Value_Button_V1& b = Enter("Btn_Resolution_mm_3", c.R);
    EXPECT_EQ(Q.Skip_Gate, c.Skip_Gate) << c.R;
    EXPECT_NEAR(b.Value(), c.Shown, 1e-9) << c.R;
    EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
  }
}

// With a zero sound speed a sample has no length to divide by, so the rule hands the request back
// and leaves Skip_Gate alone.
TEST_F(Manual_Panel, Resolution_Without_Sound_Speed_Changes_Nothing) {
  Q.Sound_Speed = 0;
  Q.Freq_AD = 25000;
  Q.Skip_Gate = 7;
  EXPECT_EQ(Manual_Rules::Resolution(0.5), 0.5);
  EXPECT_EQ(Q.Skip_Gate, 7);
}

TEST_F(Manual_Panel, Velocity_Scale_Clamped_And_Snapped_In_The_Gate_Spectrum) {
  // The factor is a share of pi in thousandths, held between 316 and 3141: 0.3 gives 942, 0.05 is
  // raised to 316 and 1.5 is cut to 3141. In the spectrum, with Nb_Tir_FFT at 64, the result snaps
  // to 785, 1571 or 3141, so 942 becomes 785 and 1885 becomes 1571. At 512 the 785 step isn't
  // used, so the same 942 goes up to 1571. At 32 there is no snapping.
  const struct {
    double Factor;
    int32_t Measured_Data, Nb_Tir_FFT, Scale_Angle;
  } Cases[] = {
      {0.05, Meas_Velocity_Echo, 64, 316},  {1.5, Meas_Velocity_Echo, 64, 3141},
      {0.3, Meas_Velocity_Echo, 64, 942},   {0.3, Meas_Velocity_Spectrum, 512, 1571},
      {0.3, Meas_Velocity_Spectrum, 64, 785}, {0.6, Meas_Velocity_Spectrum, 64, 1571},
      {0.9, Meas_Velocity_Spectrum, 256, 3141}, {0.9, Meas_Velocity_Spectrum, 512, 3141},
      {0.3, Meas_Velocity_Spectrum, 32, 942},
  };
  for (const auto& c : Cases) {
    Q.Measured_Data = c.Measured_Data;
    Q.Nb_Tir_FFT = c.Nb_Tir_FFT;
    Manual_Rules::Velocity_Scale(c.Factor);
    EXPECT_EQ(Q.Scale_Angle, c.Scale_Angle) << c.Factor << " " << c.Nb_Tir_FFT;
  }
  // Through the fast-access button.
  Q.Measured_Data = Meas_Velocity_Spectrum;
  // The same 0.3 at 64 as in the table, so 785 rather than 942 shows that the button goes through
  // the snapping rule too.
  Q.Nb_Tir_FFT = 64;
  Enter("Btn_Scale_Angle_2", 0.3);
  EXPECT_EQ(Q.Scale_Angle, 785);
  EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
}

// ---- TGC byte ------------------------------------------------------------------------------

TEST_F(Manual_Panel, Tgc_Byte_Of_A_Gain) {
  // The range -40 to 40 dB maps linearly onto 0 to 255: (dB + 40) * 255 / 80, rounded. 0 dB gives
  // 127.5, hence 128, and 1 dB gives 130.7, hence 131. Gains outside the range take the nearest
  // end, so a byte can't wrap round.
  const struct {
    double dB;
    int32_t Byte;
  } Cases[] = {{-40, 0}, {0, 128}, {1, 131}, {40, 255}, {-41, 0}, {55, 255}};
  for (const auto& c : Cases) EXPECT_EQ(Tgc_Gain::Byte_Of_dB(c.dB), c.Byte) << c.dB;

  // Both buttons write Tgc_Start through the same conversion, so they must agree with the table: 1
  // dB is 131 and -40 dB is 0.
  Enter("Btn_Tgc_Uniform", 1);
  EXPECT_EQ(Q.Tgc_Start, 131);
  EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
  Enter("Btn_Tgc_Opt_Off", -40);
  EXPECT_EQ(Q.Tgc_Start, 0);
}

// ---- Calage ---------------------------------------------------------------------------------

TEST_F(Manual_Panel, Calage_From_The_Bar_And_The_Arrows) {
  // Bits outside the calage field. The register also carries the extender (0x10) and the emission
  // cut (0x20), so every calage change has to leave them standing.
  constexpr int32_t Others = 0x1 | 0x10 | 0x20 | (1 << 27);
  auto Level = [] { return (Q.RynE_Mod_Fct1 & Calage_Field) >> 20; };
  for (const char* Bar_Name : {"Sliding_Calage", "Sliding_MD_Calage"}) {
    auto* bar = Win.Find<TNv_Sliding_Bar_V1>(Bar_Name);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->OnNew_Cursor1_Position && bar->OnClick) << Bar_Name;
    // The level is 8 + Position / 250 with the fraction dropped: 999 gives 8 + 3 = 11, 1000 gives
    // 12 and 500 gives 10. The pair 999 and 1000 would catch rounding to the nearest level.
    const struct {
      int32_t Position, Level;
    } Drags[] = {{999, 11}, {1000, 12}, {0, 8}, {500, 10}};
    for (const auto& d : Drags) {
      Q.RynE_Mod_Fct1 = Others;
      Q.Execution_Code = Cmd_None;
      bar->SetCursor1_Position(d.Position);
      bar->OnNew_Cursor1_Position(bar);
      bar->OnClick(bar);  // the release's click keeps the dragged level
      EXPECT_EQ(Level(), d.Level) << Bar_Name << " " << d.Position;
      EXPECT_EQ(Q.RynE_Mod_Fct1 & ~Calage_Field, Others);
      EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
    }
    // A click away from the cursor.
    bar->SetCursor1_Position(999);
    bar->OnNew_Cursor1_Position(bar);
    bar->OnClick(bar);
    // The click before this one ended the drag and left level 11. This one has no drag before it,
    // so it counts as a click of its own and moves the level from 11 to 10.
    bar->OnClick(bar);
    EXPECT_EQ(Level(), 10) << Bar_Name;
  }
  // An arrow moves the level by one and stops at the ends: 12 stays 12 on plus, 8 stays 8 on
  // minus. Without the stop the level would leave the range the bar can show.
  const struct {
    const char* Button;
    int32_t From, To;
  } Arrows[] = {
      {"Btn_Calage_Dynam_Plus", 12, 12},    {"Btn_Calage_Dynam_Plus", 10, 11},
      {"Btn_Calage_Dynam_Moins", 8, 8},     {"Btn_Calage_Dynam_Moins", 9, 8},
      {"Btn_MD_Calage_Dynam_Plus", 11, 12}, {"Btn_MD_Calage_Dynam_Moins", 12, 11},
  };
  for (const auto& a : Arrows) {
    Q.RynE_Mod_Fct1 = Others | (a.From << 20);
    Q.Execution_Code = Cmd_None;
    TNv_Button_V1& b = Press(a.Button);
    EXPECT_EQ(Level(), a.To) << a.Button << " " << a.From;
    EXPECT_EQ(Q.RynE_Mod_Fct1 & ~Calage_Field, Others);
    // The handler releases the arrow itself. If it stayed On, the next Press would flip it to Off
    // instead of On.
    EXPECT_EQ(b.Status(), Btn_Off);
    EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
  }
}

// ---- Spatial filter, power, emission, skipped profiles -------------------------------------

TEST_F(Manual_Panel, Spatial_Filter_Refused_When_Its_Window_Is_Shorter_Than_The_Burst) {
  // Four cycles at 2500 kHz last 4 / 2.5 = 1.6 microseconds, the 1600 ns that the filter windows
  // are compared with.
  Q.Freq_Emi = 2500;
  Q.Burst_Length = 4;  // 1600 ns
  Q.No_Flt_ispPAC = 5;
  Q.Exit_Panel = 0;
  // Entry 0 selects no filter: the number stays 5 and nothing is asked.
  Choose("Combo_Spatial_Filter", 0);
  EXPECT_EQ(Q.No_Flt_ispPAC, 5);
  EXPECT_TRUE(Questions.empty());

  // The 1200 ns window is shorter than the 1600 ns burst, so the choice is refused: the box falls
  // back to entry 0, the old filter number stays and the panel isn't told to close.
  gui::Combo_Box& c = Choose("Combo_Spatial_Filter", 4);  // 1200 ns
  EXPECT_EQ(Questions, std::vector<Question>{Burst_Too_Long});
  EXPECT_EQ(c.Item_Index(), 0);
  EXPECT_EQ(Q.No_Flt_ispPAC, 5);
  EXPECT_EQ(Q.Exit_Panel, 0);

  // The burst is written again so that the equal case rests on its own inputs. Equality is
  // accepted, since only a shorter window is refused, and entry 3 is stored as 2, one less than
  // its index.
  Q.Burst_Length = 4;
  Q.Freq_Emi = 2500;
  Choose("Combo_Spatial_Filter", 3);  // 1600 ns, equal to the burst
  EXPECT_EQ(Q.No_Flt_ispPAC, 2);
  EXPECT_EQ(Questions.size(), 1u);
}

// Tgc_Mode 2 is the automatic mode. The three boxes share one rule, so each runs the refusal and
// then the acceptance from the same start.
TEST_F(Manual_Panel, Power_With_The_Automatic_Tgc_Asks_First) {
  for (const char* Combo : {"Combo_Emitting_Power_1", "Combo_Emitting_Power_2", "Combo_MD_Emitting_Power_2"}) {
    Questions.clear();
    Q.US_Power_Level = 0;
    Q.Tgc_Mode = 2;
    Q.Execution_Code = Cmd_None;
    Answers = {2};
    gui::Combo_Box& c = Choose(Combo, 2);
    EXPECT_EQ(Questions, std::vector<Question>{Power_Question}) << Combo;
    EXPECT_EQ(Q.US_Power_Level, 0) << Combo;
    EXPECT_EQ(Q.Tgc_Mode, 2);
    // After a refusal the box must go back to the level in force, or it would show a power that
    // isn't applied.
    EXPECT_EQ(c.Item_Index(), 0) << Combo;
    EXPECT_EQ(Q.Execution_Code, Cmd_None);

    Answers = {1};
    Choose(Combo, 2);
    EXPECT_EQ(Q.US_Power_Level, 2) << Combo;
    // Going ahead also takes the TGC out of the automatic mode, to 0, as the question announces.
    EXPECT_EQ(Q.Tgc_Mode, 0);
    EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
  }
  // Another TGC mode asks nothing.
  Questions.clear();
  Q.Tgc_Mode = 1;
  Choose("Combo_Emitting_Power_1", 1);
  EXPECT_TRUE(Questions.empty());
  EXPECT_EQ(Q.US_Power_Level, 1);
  EXPECT_EQ(Q.Tgc_Mode, 1);
}

// From Model_RynE on, the button On cuts the emission: Emission_Enable goes to 0, bit 0x20 is set
// and the message appears, while pulse echo is untouched. On a lower model number the button only
// switches bit 0 of QUOR_Fct_Mode, On meaning transmission, and Emission_Enable stays 1.
TEST_F(Manual_Panel, Emission_Per_Model) {
  const struct {
    int32_t Model;
    TBtn_State Status;
    int32_t Emission_Enable;
    bool No_Emission_Bit, Pulse_Echo;
    bool Asked;
  } Cases[] = {
      {Model_RynE, Btn_On, 0, true, true, true},
      {Model_RynE, Btn_Off, 1, false, true, false},
      {Model_RynE - 1, Btn_On, 1, false, false, false},
      {Model_RynE - 1, Btn_Off, 1, false, true, false},
  };
  for (const auto& c : Cases) {
    Questions.clear();
    Q.Ryn_Model = c.Model;
    // Each starts from the opposite of what the handler has to give.
    const bool RynE = c.Model >= Model_RynE;
    Q.Emission_Enable = RynE ? 1 - c.Emission_Enable : 1;
    Q.RynE_Mod_Fct1 = RynE && !c.No_Emission_Bit ? 0x20 : 0;
    Q.QUOR_Fct_Mode = RynE || !c.Pulse_Echo ? 1 : 0;
    // Press isn't used here because it would flip the state; the table needs the handler to run
    // with exactly the state it gives.
    auto* b = Win.Find<TNv_Button_V1>("Btn_EmiRec");
    b->SetStatus(c.Status);
    b->OnChange_State(b);
    EXPECT_EQ(Q.Emission_Enable, c.Emission_Enable) << c.Model << " " << c.Status;
    EXPECT_EQ((Q.RynE_Mod_Fct1 & 0x20) != 0, c.No_Emission_Bit) << c.Model << " " << c.Status;
    EXPECT_EQ((Q.QUOR_Fct_Mode & 1) != 0, c.Pulse_Echo) << c.Model << " " << c.Status;
    EXPECT_EQ(Questions, c.Asked ? std::vector<Question>{No_Emission} : std::vector<Question>{});
  }
}

TEST_F(Manual_Panel, Skipped_Profiles_Keep_The_Skipping_Bit) {
  auto* b = Win.Find<TNv_Value_Button_V1>("Btn_Skip_Profiles");
  ASSERT_NE(b, nullptr);
  b->SetBtn_Min(-10);  // a value below the button's limit, as a damaged setting could give
  // Bit 0 says whether skipping applies and the count sits above it: 1 | (5 << 1) is 11, a count
  // of 5 with skipping on. Entering a count replaces only the upper part.
  Q.Skip_Profiles = 1 | (5 << 1);
  Enter("Btn_Skip_Profiles", -3);
  // A negative count shifted into the word would also set the high bits, so -3 is raised to 0,
  // leaving only the skipping bit, and the button shows 0.
  EXPECT_EQ(Q.Skip_Profiles, 1);
  EXPECT_EQ(b->Value(), 0);
  Enter("Btn_Skip_Profiles", 7);
  EXPECT_EQ(Q.Skip_Profiles, 1 | 14);
  // 14 is a count of 7 with skipping off. Entering 3 gives 3 << 1 = 6, so a new count doesn't
  // switch skipping on.
  Q.Skip_Profiles = 14;
  Enter("Btn_Skip_Profiles", 3);
  EXPECT_EQ(Q.Skip_Profiles, 6);

  // Starting from Off makes the first press turn skipping on, 6 to 7, and the second turn it off,
  // 7 to 6; the count of 3 stays throughout.
  Set_Status("Btn_Skip_Apply", Btn_Off);
  Press("Btn_Skip_Apply");
  EXPECT_EQ(Q.Skip_Profiles, 7);
  Press("Btn_Skip_Apply");
  EXPECT_EQ(Q.Skip_Profiles, 6);
}

// ---- Fast access -----------------------------------------------------------------------------

TEST_F(Manual_Panel, Fast_Access_In_The_Simultaneous_Multiplexer_Sets_Every_Channel_In_Use) {
  // The channels lie one after another in a flat array and are numbered from 1, hence the minus
  // one. In this test slot 5 holds the PRF period and slot 14 Nprf.
  auto Slot = [](int32_t Channel, int32_t S) { return Q.Channels_Para_Fct[(Channel - 1) * Parameter::Nb_Para_Slots + S]; };
  for (int32_t c = 1; c <= 4; ++c) Parameter::Write_Para_Fct_And_Tgc(c);
  // Values of channels 1 and 3, which aren't in use, kept to show that an edit doesn't spill into
  // them.
  const int32_t Before_1_5 = Slot(1, 5), Before_3_14 = Slot(3, 14);
  // Channel c is in use when bit c + 3 is set: 8 << 2 is bit 5 for channel 2, 8 << 4 is bit 7 for
  // channel 4. Bit 30 makes the run simultaneous; without it, further down, the same button leaves
  // the slots alone.
  Q.Mpx_Mode = (1 << 1) | (1 << 30) | (8 << 2) | (8 << 4);  // channels 2 and 4
  Enter("Btn_Prf_2", 500);
  EXPECT_EQ(Q.Prf_Periode_us, 500);
  EXPECT_EQ(Slot(2, 5), 500);
  EXPECT_EQ(Slot(4, 5), 500);
  EXPECT_EQ(Slot(1, 5), Before_1_5);
  // The channel vectors have changed, so the multiplexer is started again instead of the plain
  // Cmd_Restart of the single-channel case.
  EXPECT_EQ(Q.Execution_Code, Cmd_Mpx_Start);
  Enter("Btn_Nprf_2", 64);
  EXPECT_EQ(Q.Nprf, 64);
  EXPECT_EQ(Slot(2, 14), 64);
  EXPECT_EQ(Slot(4, 14), 64);
  EXPECT_EQ(Slot(3, 14), Before_3_14);
  EXPECT_EQ(Q.Execution_Code, Cmd_Mpx_Start);

  // A sequential run, or no multiplexer: only the globals.
  Q.Mpx_Mode = (1 << 1) | (8 << 2) | (8 << 4);
  Q.Execution_Code = Cmd_None;
  Enter("Btn_Prf_2", 700);
  EXPECT_EQ(Slot(2, 5), 500);
  EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
}

TEST_F(Manual_Panel, Fast_Access_Gates_Forced_In_The_Assisted_Mode) {
  Q.Freq_AD = 25000;
  // This maximum binds only in the assisted mode: the request for 1000 gates passes whole without
  // it and is brought to 200 or less with it.
  Q.Nb_Gates_max = 200;
  Q.Skip_Gate_Min = 0;
  Q.Skip_Gate_Max = 1000;
  Q.Assisted_Mode = false;
  Enter("Btn_Nb_Gates_3", 1000);
  EXPECT_EQ(Q.Nb_Gates, 1000);
  Q.Assisted_Mode = true;
  Enter("Btn_Nb_Gates_3", 1000);
  EXPECT_LE(Q.Nb_Gates, 200);
  EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
}

// Edits normally post Cmd_Restart. If they did so over a waiting Cmd_Quit, the quit would be lost,
// so the value is taken but the command stays.
TEST_F(Manual_Panel, A_Pending_Quit_Is_Kept) {
  Q.Execution_Code = Cmd_Quit;
  Enter("Btn_Doppler_Angle_3", 60);
  Enter("Btn_Freq_Emi_3", 2000);
  EXPECT_EQ(Q.Doppler_Angle, 60);
  EXPECT_EQ(Q.Execution_Code, Cmd_Quit);
}

// ---- Plain values ------------------------------------------------------------------------------

TEST_F(Manual_Panel, Values_Reach_Their_Globals) {
  // Only some buttons restart the acquisition: Btn_Doppler_Angle_1 and Btn_Doppler_Angle_3 write
  // the same global, yet only the second posts Cmd_Restart. Length_Couplant is held in tenths, so
  // 1.5 becomes 15.
  const struct {
    const char* Button;
    double Value;
    int32_t* Global;
    int32_t Expected, Code;
  } Values[] = {
      {"Btn_Sound_Speed_1", 1480, &Q.Sound_Speed, 1480, Cmd_None},
      {"Btn_Doppler_Angle_1", 70, &Q.Doppler_Angle, 70, Cmd_None},
      {"Btn_Nprf", 64, &Q.Nprf, 64, Cmd_Restart},
      {"Btn_Sound_Speed_Wall", 5900, &Q.Sound_Speed_wall, 5900, Cmd_None},
      {"Btn_Length_Couplant", 1.5, &Q.Length_Couplant, 15, Cmd_None},
      {"Btn_Doppler_Angle_3", 45, &Q.Doppler_Angle, 45, Cmd_Restart},
  };
  Q.Assisted_Mode = false;
  for (const auto& v : Values) {
    Q.Execution_Code = Cmd_None;
    Enter(v.Button, v.Value);
    EXPECT_EQ(*v.Global, v.Expected) << v.Button;
    EXPECT_EQ(Q.Execution_Code, v.Code) << v.Button;
  }
  // A box's index is not the value: entry 3 of Combo_Sensitivity stands for 12, entry 4 of
  // Combo_Sensitivity_2 for 20, and entry 6 of the burst list for 16. Both sensitivity boxes write
  // Sig_Min.
  const struct {
    const char* Combo;
    int Index;
    int32_t* Global;
    int32_t Expected, Code;
  } Choices[] = {
      {"Combo_Sensitivity", 3, &Q.Sig_Min, 12, Cmd_Restart},
      {"Combo_Sensitivity_2", 0, &Q.Sig_Min, 2, Cmd_Restart},
      {"Combo_Sensitivity_2", 4, &Q.Sig_Min, 20, Cmd_Restart},
      {"Combo_Burst_Length_1", 6, &Q.Burst_Length, 16, Cmd_None},
  };
  for (const auto& c : Choices) {
    Q.Execution_Code = Cmd_None;
    Choose(c.Combo, c.Index);
    EXPECT_EQ(*c.Global, c.Expected) << c.Combo << " " << c.Index;
    EXPECT_EQ(Q.Execution_Code, c.Code) << c.Combo;
  }
}

// ---- Panel Accept and Cancel -----------------------------------------------------------------

TEST_F(Manual_Panel, Accept_Stores_The_Channel_While_Nothing_Is_Recorded) {
  // Below two blocks the channel is always stored. With No_Block at 3 it is stored only when it
  // differs from the saved channel, so channel 1 is refused while channel 2 is accepted.
  const struct {
    int32_t No_Block, Channel;
    bool Stored;
  } Cases[] = {{0, 1, true}, {1, 2, true}, {3, 1, false}, {3, 2, true}};
  for (const auto& c : Cases) {
    // Both channels are first stored with filter 1 and the global is then moved to 3, so reading 3
    // back from a channel proves that Accept wrote it.
    Q.No_Flt_ispPAC_Saved = Q.No_Flt_ispPAC = 1;
    for (int32_t ch = 1; ch <= 2; ++ch) Parameter::Write_Para_Fct_And_Tgc(ch);
    Q.No_Block = c.No_Block;
    Q.Current_Channel_Saved = 1;
    Q.Current_Channel = c.Channel;
    Q.Gain_ispPAC_Saved = Q.Gain_ispPAC = 0;
    Q.New_IspPAC_Filter = Q.New_IspPAC_Gain = false;
    Q.No_Flt_ispPAC = 3;
    Q.Exit_Panel = 0;
    TNv_Button_V1& b = Press("Btn_Pnl_Manual_Parameters_Accept");
    EXPECT_EQ(b.Status(), Btn_Off);
    EXPECT_EQ(Q.Exit_Panel, 1);
    EXPECT_EQ(Parameter::Read_Para_No_Flt_ispPAC(c.Channel) == 3, c.Stored) << c.No_Block << " " << c.Channel;
    // The filter flag rises because 3 differs from the saved 1, and only below two blocks, even
    // where the channel itself is stored. The gain equals its saved value, so its flag stays down.
    EXPECT_EQ(Q.New_IspPAC_Filter, c.No_Block < 2);
    EXPECT_FALSE(Q.New_IspPAC_Gain);
  }
}

// Cancel returns to the saved channel and reloads its stored vector: 800 comes back and the
// unsaved 1234, typed while on channel 3, is dropped. Exit_Panel becomes 2, where Accept gives 1.
TEST_F(Manual_Panel, Cancel_Goes_Back_To_The_Saved_Channel) {
  Q.Prf_Periode_us = 800;
  Parameter::Write_Para_Fct_And_Tgc(1);
  Q.Current_Channel_Saved = 1;
  Q.Current_Channel = 3;
  Q.Prf_Periode_us = 1234;
  TNv_Button_V1& b = Press("Btn_Pnl_Manual_Parameters_Cancel");
  EXPECT_EQ(b.Status(), Btn_Off);
  EXPECT_EQ(Q.Current_Channel, 1);
  EXPECT_EQ(Q.Prf_Periode_us, 800);
  EXPECT_EQ(Q.Exit_Panel, 2);
}

// ---- Dynamic extender ------------------------------------------------------------------------

TEST_F(Manual_Panel, Extender_Switch) {
  for (const char* Name : {"Btn_Dynamic_Extender", "Btn_MD_Dynamic_Extender", "Btn_Dynamic_Extender_2",
                           "Btn_Dynamic_Extender_3"}) {
    Q.RynE_Mod_Fct1 = 0x1;
    Q.Display_Info_Byte = 0x1;
    Q.Execution_Code = Cmd_None;
    Set_Status(Name, Btn_Off);
    Press(Name);
    EXPECT_EQ(Q.RynE_Mod_Fct1, 0x1 | 0x10) << Name;
    EXPECT_EQ(Q.Display_Info_Byte, 0x1 | 0x4) << Name;
    EXPECT_EQ(Q.Execution_Code, Cmd_Restart) << Name;
    Q.Execution_Code = Cmd_None;
    Win.Find<TNv_Button_V1>(Name)->SetStatus(Btn_On);
    Press(Name);
    EXPECT_EQ(Q.RynE_Mod_Fct1, 0x1) << Name;
    // Switching the extender off clears 0x10 but leaves the display bit 0x4, which switching it on
    // had set. Bit 0x1 of both words is never touched.
    EXPECT_EQ(Q.Display_Info_Byte, 0x1 | 0x4) << Name;
    EXPECT_EQ(Q.Execution_Code, Cmd_Restart) << Name;
  }
}

TEST_F(Manual_Panel, Define_Tgc_Keeps_The_First_Snapshot_While_The_Panel_Is_Open) {
  auto* tgc = Win.Find<gui::Control>("Pnl_Tgc");
  ASSERT_NE(tgc, nullptr);
  for (const char* Name : {"Btn_Tgc_Dynamic_Extender", "Btn_MD_Tgc_Dynamic_Extender"}) {
    tgc->Hide();
    // Hiding the panel is not enough here: this call ends the previous snapshot, so the next press
    // takes a new one.
    Tgc_Open::Tgc_Panel_Closed();
    Q.Current_Channel = 2;
    for (int32_t n = 1; n <= 2048; ++n) {
      // Each channel has 2048 cells, so channel 2 starts at index 2048. Channel 1 is filled with 7
      // to show up a copy from the wrong channel, and the modulo 251 keeps the pattern out of step
      // with powers of two: cell 1000 holds 247, cell 2048 holds 40.
      Q.Channels_Tgc[2048 + n - 1] = static_cast<uint8_t>(n % 251);
      Q.Channels_Tgc[n - 1] = 7;
    }
    Q.Assisted_Mode = true;
    Q.Tgc_Start = 40;
    Q.Tgc_End = 200;
    Q.Tgc_Mode = 3;
    Q.Measured_Data = Meas_Velocity_Echo;
    Q.RynE_Mod_Fct1 = 0x10;
    Q.Execution_Code = Cmd_None;
    TNv_Button_V1& b = Press(Name);
    EXPECT_EQ(b.Status(), Btn_Off);
    EXPECT_TRUE(Q.Assisted_Mode_Saved);
    EXPECT_EQ(Q.Tgc_Start_Saved, 40);
    EXPECT_EQ(Q.Tgc_End_Saved, 200);
    EXPECT_EQ(Q.Tgc_Mode_Saved, 3);
    EXPECT_EQ(Q.Measured_Data_Saved, Meas_Velocity_Echo);
    for (int32_t n : {1, 2, 1000, 2048}) EXPECT_EQ(Q.Tgc_Values_Saved[n - 1], n % 251) << "cell " << n;
    EXPECT_TRUE(tgc->Visible());
    // The panel doesn't capture the mouse, so the extender button can be pressed again while it is
    // open.
    EXPECT_FALSE(Panels::Mouse_Is_Forced_In_A_Panel());
    EXPECT_EQ(Q.RynE_Mod_Fct1, 0x11);
    // Opening the panel changes what is measured. A second snapshot taken now would save
    // Meas_Echo_Tgc over the user's own choice, which is why the first one must be kept.
    EXPECT_EQ(Q.Measured_Data, Meas_Echo_Tgc);
    EXPECT_EQ(Q.Execution_Code, Cmd_Restart);

    // Pressed again while the panel is open: the first state stays.
    Q.Tgc_Start = 99;
    // Index 2048 is the first cell of channel 2. It was 1 when the snapshot was taken, so a saved
    // 1 after the next press shows that nothing was copied again.
    Q.Channels_Tgc[2048] = 250;
    Press(Name);
    EXPECT_EQ(Q.Tgc_Start_Saved, 40);
    EXPECT_EQ(Q.Measured_Data_Saved, Meas_Velocity_Echo);
    EXPECT_EQ(Q.Tgc_Values_Saved[0], 1);

    // Closed, the next opening takes a new snapshot.
    Tgc_Open::Tgc_Panel_Closed();
    Press(Name);
    EXPECT_EQ(Q.Tgc_Start_Saved, 99);
    EXPECT_EQ(Q.Measured_Data_Saved, Meas_Echo_Tgc);
    EXPECT_EQ(Q.Tgc_Values_Saved[0], 250);
  }
  // Leaves no snapshot open behind this test.
  Tgc_Open::Tgc_Panel_Closed();
}

// ---- Coupling sub-panel ------------------------------------------------------------------------

TEST_F(Manual_Panel, Coupling_Parameters_Show_Their_Sub_Panel) {
  auto* panel = Win.Find<gui::Control>("Pnl_Manual_Parameters");
  auto* sub = Win.Find<gui::Control>("Pnl_Use_Coupling_Para");
  ASSERT_TRUE(panel != nullptr && sub != nullptr);
  Q.Ryn_Model = Model_RynE;
  Q.Assisted_Mode = false;
  Q.QUOR_Fct_Mode &= ~2;
  // Brings the controls in line with the globals set above before the panel is shown and its
  // height measured.
  Affi_Ryn::Update_Button_Value();
  panel->Show();
  panel->Bring_To_Front();
  Set_Status("Btn_Use_Coupling_Para", Btn_Off);
  // Read before the press, since showing the sub-panel makes the main panel taller.
  const int Height_Without = panel->Height();
  Press("Btn_Use_Coupling_Para");
  EXPECT_EQ(Q.QUOR_Fct_Mode & 2, 2);
  EXPECT_TRUE(sub->Visible());
  EXPECT_GT(panel->Height(), Height_Without);

  Q.Sound_Speed_wall = 5900;
  Enter("Btn_Length_Wall", 2.25);
  EXPECT_EQ(Q.Length_Wall, 22);  // 22.5 to the even neighbour
  Enter("Btn_Sound_Speed_Couplant", 1450);
  EXPECT_EQ(Q.Sound_Speed_Couplant, 1450);

  Win.Window().Set_Focus();
  EXPECT_FALSE(Win.Shot("manual_panel_coupling.png").empty());

  // The button is On from the first press, so this one turns it Off, which clears bit 2 and hides
  // the sub-panel.
  Press("Btn_Use_Coupling_Para");
  EXPECT_EQ(Q.QUOR_Fct_Mode & 2, 0);
  EXPECT_FALSE(sub->Visible());
}

}  // namespace
