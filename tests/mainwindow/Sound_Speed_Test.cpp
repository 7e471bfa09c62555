// The sound-speed measurement: the search of a burst and gates for the
// reference distance, the set-up panel and its guards, the echo and
// transmission buttons, and the floating panel's Keep and Exit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Program_Fixture.h"
#include "engine/Bit_Words.h"
#include "engine/Commands.h"
#include "engine/Compute.h"
#include "engine/Result_Block.h"
#include "engine/Uti.h"
#include "engine/Main_Window_Services.h"
#include "engine/Parameter.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Panels.h"
#include "mainwindow/Ryn_Init_Graph.h"
#include "mainwindow/Sound_Speed_Search.h"
#include "platform/gui/Std_Controls.h"
#include "support/engine/Fake_Instrument.h"
#include "support/engine/Loop_Fakes.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/upper/Guarded_Pump.h"
#include "support/upper/Main_Window_Fixture.h"
#include "support/upper/Scripted_Questions.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace {

using gui::test::Scripted_Pump;
using Sound_Speed_Search::TResult;
using upper_test::Question;

// The four messages are compared whole, so the way the text is split over the lines counts as
// well.
const Question Not_Channel_1{"Warning", "The sound speed can only be measured when the",
                             "channel 1 is selected. Please select \"Only channel 1\"", "", "Continue"};
const Question No_Instrument{"Warning", "The sound speed measurement is only", "possible when the instrument is connected",
                             "", "Continue"};
const Question Too_Short{"Error", "The reference distance is to short for", "the expected sound velocity", "",
                         "Continue"};
const Question No_Solution{"Error", "Can't find any solution", "try the manual mode", "", "Continue"};

// ---- The search ----------------------------------------------------------------------------

struct Search_Case {
  // One row of the search: the inputs from Model to Coupling_us, then the result and the values
  // expected in Q. The last four are checked when the result is Found and are zero in the other
  // rows.
  const char* What;
  int32_t Model;
  int32_t Dist;  // 0.01 mm
  int32_t Speed;
  bool Echo;
  int32_t Freq_Emi;       // kHz
  int32_t Freq_AD_Info;   // older models: byte 1 gives the A/D frequency in MHz
  double Freq_AD;         // kHz, the RynE's
  int32_t Retard_ns;
  double Coupling_us;
  TResult Result;
  int32_t Burst, Skip_Gate, Nb_Gates, First_Gate;
};

// A/D frequency bytes 12, 6 and 40 MHz with selector 2, 1 or 0.
constexpr int32_t AD_12 = 0x280C0C02;
// Selector 1, with 6 in byte 1. The set-up clears the selector, so the measurement runs at the 6
// MHz of that byte.
constexpr int32_t AD_6 = 0x280C0601;

// In the first row 45 mm there and back at 1480 m/s take 60.8 us, or 730 periods at 12 MHz. The
// first gate comes after two bursts of 8 us, at 192. Three times the 538 periods from there to the
// echo make about 1613, too many for 500 gates at up to three periods each, so every fourth period
// is used: skip 3 and 403 gates.
const Search_Case Search_Cases[] = {
    {"echo, spacing widened to 3", Model_RynC, 4500, 1480, true, 4000, AD_12, 40000, 0, 0, TResult::Found, 32, 3, 403, 192},
    {"transmission counts the path once", Model_RynD, 4500, 1480, false, 4000, AD_12, 40000, 0, 0, TResult::Found, 32,
     1, 259, 192},
    {"RynE keeps its A/D frequency; delay and coupling", Model_RynE, 4500, 1480, true, 8000, AD_12, 40000, 600, 1.5,
     TResult::Found, 32, 12, 487, 404},
    {"a 5-cycle burst is tried", Model_RynE, 185, 1480, true, 8000, AD_12, 40000, 0, 0, TResult::Found, 5, 0, 150, 50},
    {"a 4-cycle burst would be needed", Model_RynE, 184, 1480, true, 8000, AD_12, 40000, 0, 0,
     TResult::Distance_Too_Short, 0, 0, 0, 0},
    {"exactly 500 gates", Model_RynC, 1990, 1480, true, 4000, AD_12, 0, 0, 0, TResult::Found, 26, 0, 500, 156},
    {"501 gates widen the spacing", Model_RynC, 1991, 1480, true, 4000, AD_12, 0, 0, 0, TResult::Found, 26, 1, 250, 156},
    {"exactly 10 gates", Model_RynC, 2447, 1480, false, 4000, AD_6, 0, 0, 0, TResult::Found, 32, 0, 10, 96},
    {"9 gates and no narrower spacing", Model_RynC, 2446, 1480, false, 4000, AD_6, 0, 0, 0, TResult::No_Solution, 0, 0,
     0, 0},
    {"spacing beyond the instrument's", Model_RynC, 50000, 500, true, 4000, AD_12, 0, 0, 0, TResult::No_Solution, 0, 0,
     0, 0},
    {"no A/D frequency in the selector's byte", Model_RynC, 4500, 1480, true, 4000, 0x280C0002, 40000, 0, 0,
     TResult::No_Solution, 0, 0, 0, 0},
};

// The limits are tried from both sides. At 19.90 mm the gates come to 500 and fit; at 19.91 mm
// they come to 501, so the spacing doubles and 250 remain. The burst shrinks with the distance: at
// 1.85 mm one way lasts 1.25 us, just twice a 5-cycle burst at 8 MHz, and at 1.84 mm the search
// gives up.
TEST(Sound_Speed_Search, Finds_Burst_And_Gates_Or_Fails) {
  for (const Search_Case& c : Search_Cases) {
    // A fresh Q for each row, so the burst and spacing found for one row cannot help the next.
    Q = TQuor_Data{};
    Q.Ryn_Model = c.Model;
    // The limits are installed for the model, so the model is set first.
    Parameter::Install_Parameter_Limits();
    Q.Sound_Speed_Dist = c.Dist;
    Q.Sound_Speed = c.Speed;
    Q.Freq_Emi = c.Freq_Emi;
    Q.Freq_AD_Info = c.Freq_AD_Info;
    Q.Freq_AD = c.Freq_AD;
    Q.Retard_analog_ns = c.Retard_ns;
    Q.Coupling_Time_us = c.Coupling_us;
    // The mode is set to the wrong one on purpose, so the check of bit 0 fails if the search does
    // not write it.
    Q.QUOR_Fct_Mode = c.Echo ? 0 : 1;  // the search sets the mode itself
    // Runs before the search because it puts the burst at 32 cycles and the spacing at 0, the
    // values from which Find_Gates starts.
    Sound_Speed_Search::Fixed_Set_Up();
    EXPECT_EQ(Q.Burst_Length, 32) << c.What;
    EXPECT_EQ(Q.Skip_Gate, 0) << c.What;
    // The argument asks for transmission, hence the negation.
    EXPECT_EQ(Sound_Speed_Search::Find_Gates(!c.Echo), c.Result) << c.What;
    // Checked before the rows without a solution are skipped: the mode is set even when the search
    // fails.
    EXPECT_EQ(Bit_Words::Test_Bit(Q.QUOR_Fct_Mode, 0), c.Echo) << c.What;
    if (c.Result != TResult::Found) continue;
    EXPECT_EQ(Q.Burst_Length, c.Burst) << c.What;
    EXPECT_EQ(Q.Skip_Gate, c.Skip_Gate) << c.What;
    EXPECT_EQ(Q.Nb_Gates, c.Nb_Gates) << c.What;
    EXPECT_EQ(Q.Indice_First_Gate, c.First_Gate) << c.What;
  }
}

TEST(Sound_Speed_Search, Older_Models_Measure_With_The_First_AD_Frequency) {
  Q = TQuor_Data{};
  Q.Ryn_Model = Model_RynC;
  Q.Freq_AD_Info = AD_12;
  Q.Freq_AD = 40000;
  Sound_Speed_Search::Fixed_Set_Up();
  // The low byte, the selector, goes from 2 to 0 and the rest of the word stays. Byte 1 is 0x0C,
  // so the frequency becomes 12 MHz, or 12000 in kHz.
  EXPECT_EQ(Q.Freq_AD_Info, 0x280C0C00);
  EXPECT_EQ(Q.Freq_AD, 12000);
  EXPECT_NEAR(Q.Periode_AD_ns, 1e6 / 12000, 1e-9);

  // For the RynE the word and the frequency must both come through unchanged, although byte 1
  // would give 6 MHz on an older model.
  Q.Ryn_Model = Model_RynE;
  Q.Freq_AD_Info = 0x280C0603;
  Q.Freq_AD = 40000;
  Sound_Speed_Search::Fixed_Set_Up();
  EXPECT_EQ(Q.Freq_AD_Info, 0x280C0603);
  EXPECT_EQ(Q.Freq_AD, 40000);
}

// ---- The panels ----------------------------------------------------------------------------

constexpr int32_t Channel_Speed = 1234;
// In hundredths of a millimetre, so 45.0 mm.
constexpr int32_t Channel_Dist = 4500;
constexpr int32_t Channel_Prf = 3000;

// Everything is public because the tables below hold functions that take a Sound_Speed&; code in a
// test's own derived class could not reach protected members through a reference to the base.
class Sound_Speed : public ::testing::Test {
 public:
  upper_test::Main_Window Win;
  upper_test::Scripted_Questions Asked;
  // A short name for the list inside Asked, which has to be declared first.
  std::vector<Question>& Questions = Asked.Questions;

  void SetUp() override { Set_Up(Model_RynC); }
  // Takes the model, so a test can start again for another one in the middle of its loop.
  void Set_Up(int32_t Model) {
    Scripted_Pump::Clear();
    upper_test::Reset_Guarded_Pump();
    Panels::Set_Message_Pump(&upper_test::Guarded_Pump);
    Q.Ryn_Model = Q.Ryn_Model_Connected = Model;
    Parameter::Install_Parameter_Limits();
    Parameter::Read_Default_Parameters_Fct();
    Q.Sound_Speed = Channel_Speed;
    Q.Sound_Speed_Dist = Channel_Dist;
    Q.Freq_Emi = 4000;
    // These values, with the filter and Mode_Echo below, differ from what the measurement sets. A
    // test can so tell that the measurement changed them and that leaving it brought them back.
    Q.Display_Mode = 0x2;
    Q.Trigger_Mode = 0x2;
    Q.Filter_Selected = 2;
    Q.Mode_Echo = 1;
    Q.Current_Channel = 1;
    Q.Freq_AD_Info = AD_12;
    Parameter::Compute_Para();
    // Written after Compute_Para, so nothing it works out can replace them. With no delay and no
    // coupling time the gates agree with the first row of the search table.
    Q.Retard_analog_ns = 0;
    Q.Coupling_Time_us = 0;
    Q.Prf_Periode_us = Channel_Prf;
    Q.Simul = false;
    // The values to be given back at the end are those of channel 1, so the set-up has to be
    // written there before a test begins.
    Parameter::Write_Para_Fct_And_Tgc(1);
    Q.Main_Initialize = false;
    Q.Execution_Code = Cmd_None;
    Affi_Ryn::Update_Button_Value();
  }
  void TearDown() override {
    Scripted_Pump::Clear();
    Panels::Set_Message_Pump(nullptr);
    Panels::Reset();
  }

  template <class T = gui::Control>
  T& Get(const std::string& Name) {
    T* c = Win.Find<T>(Name);
    if (c == nullptr) throw std::runtime_error("no control " + Name);
    return *c;
  }
  bool Shown(const std::string& Name) { return Get(Name).Visible(); }
  bool On(const std::string& Name) { return Get<TNv_Button_V1>(Name).Status() == Btn_On; }
  // A press of the user: the button flips, then its handler runs.
  void Press(const std::string& Name) {
    auto& b = Get<TNv_Button_V1>(Name);
    b.SetStatus(b.Status() == Btn_Off ? Btn_On : Btn_Off);
    // The handler is called directly, so an unbound one is reported by the button's name instead
    // of an exception from the empty function.
    ASSERT_TRUE(b.OnChange_State) << Name << " unbound";
    b.OnChange_State(&b);
  }
  void Enter(const std::string& Name, double V) {
    // Sets the value, then runs the handler that takes it, as at the end of the user's typing.
    auto& b = Get<TNv_Value_Button_V1>(Name);
    b.SetBtn_Value(V);
    ASSERT_TRUE(b.OnNewValue) << Name << " unbound";
    b.OnNewValue(&b);
  }
  // The Tools entry; in its set-up panel the user types the distance and
  // the expected speed, then presses Close.
  void Measure(double Dist_mm, double Expected, const std::string& Close = "Btn_Sound_Speed_Pnl_1_Continue") {
    // Queued before the press below, because that press returns when the set-up panel has closed;
    // a step added after it would come too late. The values are copied into the step.
    Scripted_Pump::Add_Step([=, this] {
      EXPECT_TRUE(Shown("Pnl_Sound_Speed_1"));
      Enter("Btn_Sound_Speed_Dist", Dist_mm);
      Enter("Btn_Sound_Speed_ExpectValue", Expected);
      Press(Close);
    });
    Press("Btn_Mes_Sound_Speed");
  }
};

// A guard that stops the measurement must leave no trace: the channel's values, the panels and the
// button all have to be as they were.
TEST_F(Sound_Speed, Guards_Leave_The_Channel_As_It_Was) {
  struct Guard {
    const char* What;
    std::function<void(Sound_Speed&)> Do;
    std::vector<Question> Told;
    bool Panel_Opened;
    // The command left behind. On channel 2 nothing was started, so it stays Cmd_None; the other
    // cases end with a restart.
    int32_t Command;
  };
  const Guard Guards[] = {
      {"channel 2", [](Sound_Speed& t) { Q.Current_Channel = 2; t.Press("Btn_Mes_Sound_Speed"); }, {Not_Channel_1},
       false, Cmd_None},
      // Told before the set-up panel, which would take the typed values.
      {"no instrument", [](Sound_Speed& t) { Q.Simul = true; t.Press("Btn_Mes_Sound_Speed"); }, {No_Instrument}, false,
       Cmd_Restart},
      // The missing instrument first: choosing channel 1 would not help.
      {"no instrument, channel 3",
       [](Sound_Speed& t) {
         // Both guards apply here, and the expected list holds one message, so the order in which
         // they are tested matters.
         Q.Simul = true;
         Q.Current_Channel = 3;
         t.Press("Btn_Mes_Sound_Speed");
       },
       {No_Instrument}, false, Cmd_Restart},
      {"panel cancelled", [](Sound_Speed& t) { t.Measure(80.0, 1500, "Btn_Sound_Speed_Pnl_1_Cancel"); }, {}, true,
       Cmd_Restart},
  };
  for (const Guard& g : Guards) {
    Set_Up(Model_RynC);
    Questions.clear();
    g.Do(*this);
    EXPECT_EQ(Questions, g.Told) << g.What;
    // The pump runs while a panel waits, so a call count above zero means that the set-up panel
    // was opened.
    EXPECT_EQ(Scripted_Pump::Calls() > 0, g.Panel_Opened) << g.What;
    EXPECT_EQ(Q.Execution_Code, g.Command) << g.What;
    EXPECT_EQ(Q.Sound_Speed, Channel_Speed) << g.What;
    EXPECT_EQ(Q.Sound_Speed_Dist, Channel_Dist) << g.What;
    EXPECT_EQ(Q.Prf_Periode_us, Channel_Prf) << g.What;
    EXPECT_NE(Q.Measured_Data, Meas_Sound_Speed) << g.What;
    EXPECT_FALSE(Shown("Pnl_Sound_Speed_1")) << g.What;
    EXPECT_FALSE(Shown("Pnl_Sound_Speed_2")) << g.What;
    EXPECT_FALSE(On("Btn_Mes_Sound_Speed")) << g.What;
    EXPECT_EQ(Panels::Open_Panel_Count(), 0) << g.What;
    Scripted_Pump::Clear();
  }
}

// A press flips the button before the handler decides. In echo mode a press of the echo button
// switches it off, and the handler has to light it again; a second press of the transmission
// button goes back to echo.
TEST_F(Sound_Speed, Echo_And_Transmission_Buttons_Per_Model) {
  struct Case {
    int32_t Model;
    std::vector<const char*> Presses;
    bool Echo, Transmission;
  };
  const char* E = "Btn_Sound_Speed_Echo_Mode";
  const char* T = "Btn_Sound_Speed_Transmission_Mode";
  const Case Cases[] = {
      {Model_RynC, {T}, false, true},
      {Model_RynC, {T, E}, true, false},
      {Model_RynC, {T, T}, true, false},
      {Model_RynC, {E}, true, false},  // only the other button clears the echo mode
      {Model_RynD, {T, E, E}, true, false},
      {Model_RynE, {E}, true, false},
      {Model_RynE, {T}, true, false},  // the RynE cannot leave it
  };
  for (const Case& c : Cases) {
    Set_Up(c.Model);
    // Collects the presses for the failure message, as several cases share a model.
    std::string Seq;
    for (const char* p : c.Presses) {
      Press(p);
      Seq += std::string(p) + " ";
    }
    EXPECT_EQ(On(E), c.Echo) << c.Model << " " << Seq;
    EXPECT_EQ(On(T), c.Transmission) << c.Model << " " << Seq;
    // Choosing the mode in the panel must not restart the acquisition; that waits for the panel's
    // end.
    EXPECT_EQ(Q.Execution_Code, Cmd_None);
  }
}

// The inputs are those of the first row of the search table, so the same 32 cycles, spacing of 3,
// 403 gates and first gate 192 must arrive through the panel.
TEST_F(Sound_Speed, Continue_Sets_Up_The_Measurement) {
  Measure(45.0, 1480);
  EXPECT_TRUE(Questions.empty());
  // The program chose the parameters itself; the other way on from the panel keeps the user's and
  // sets this flag.
  EXPECT_FALSE(Q.Sound_Speed_User_Para);
  EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
  EXPECT_EQ(Q.Sound_Speed, 1480);
  EXPECT_EQ(Q.Sound_Speed_Dist, 4500);
  EXPECT_EQ(Q.Freq_AD, 12000);
  EXPECT_EQ(Q.Burst_Length, 32);
  EXPECT_EQ(Q.Skip_Gate, 3);
  EXPECT_EQ(Q.Nb_Gates, 403);
  EXPECT_EQ(Q.Indice_First_Gate, 192);
  EXPECT_TRUE(Bit_Words::Test_Bit(Q.QUOR_Fct_Mode, 0));
  // Fixed set-up
  EXPECT_FALSE(Q.Assisted_Mode);
  // 5000 us replaces the channel's 3000, which makes it visible later whether the channel's value
  // came back.
  EXPECT_EQ(Q.Prf_Periode_us, 5000);
  EXPECT_EQ(Q.US_Power_Level, 0);
  EXPECT_FALSE(Q.Resolution_Auto);
  EXPECT_FALSE(Q.Nb_Gates_Auto);
  EXPECT_EQ(Q.Nprf, 2);
  EXPECT_EQ(Q.Nstb, 1);
  EXPECT_EQ(Q.Tgc_Mode, 0);
  // Success
  EXPECT_EQ(Q.Display_Mode & 0x2, 0);
  EXPECT_EQ(Q.Trigger_Mode & 0x2, 0);
  EXPECT_EQ(Q.Current_Channel, 1);
  EXPECT_EQ(Q.Filter_Selected, 0);
  EXPECT_EQ(Q.Mode_Echo, 0);
  EXPECT_EQ(Q.Sound_Speed_Nb_Phases_Incr, 24);
  EXPECT_EQ(Q.Sound_Speed_Nb_Tours, 2);
  EXPECT_EQ(Q.Sound_Speed_Fact_Amplitude, 700);
  EXPECT_EQ(Q.Measured_Data, Meas_Sound_Speed);
  EXPECT_EQ(Q.Sound_Speed_Mode_Fct, 0);  // the engine calibrates first
  EXPECT_FALSE(Shown("Pnl_Sound_Speed_1"));
  EXPECT_TRUE(Shown("Pnl_Sound_Speed_2"));
  // During the calibration there is no echo or speed to show yet, so these controls stay hidden.
  EXPECT_FALSE(Shown("Btn_Sound_Speed_Show_Echo"));
  for (const char* Name : {"Btn_Sound_Speed_Show_Measures", "Btn_Sound_Speed_Keep", "Pnl_Sound_Speed_Value"})
    EXPECT_FALSE(Shown(Name)) << Name;
}

TEST_F(Sound_Speed, Transmission_Chosen_In_The_Panel_Is_Measured) {
  // Queued ahead of the step that Measure adds, so the mode is chosen in the open panel before
  // Continue is pressed.
  Scripted_Pump::Add_Step([this] { Press("Btn_Sound_Speed_Transmission_Mode"); });
  Measure(45.0, 1480);
  EXPECT_FALSE(Bit_Words::Test_Bit(Q.QUOR_Fct_Mode, 0));
  EXPECT_EQ(Q.Measured_Data, Meas_Sound_Speed);
  // 45 mm one way take 30.4 us, or 365 periods. Three times the 173 periods after the first gate
  // at 192 make 519, which fit with every second period used: skip 1 and 259 gates.
  EXPECT_EQ(Q.Skip_Gate, 1);  // the path counts once
  EXPECT_EQ(Q.Nb_Gates, 259);
}

// With the current parameters kept there is no calibration, so the mode goes straight to 1, the
// echo display, and its button is there at once.
TEST_F(Sound_Speed, Here_Shows_The_Echo_And_On_The_RynE_A_Cursor) {
  for (const int32_t Model : {Model_RynC, Model_RynE}) {
    Set_Up(Model);
    Q.Measured_Data = Meas_Velocity;
    Ryn_Init_Graph::Ryn_Plot_Init();
    int32_t n = 1;
    Ryn_Init_Graph::Ryn_Plot_Ini_Quor_Curves(n, 1);
    // No cursor may be left from before, so the single one counted on the RynE is the one the
    // measurement placed, at the middle gate.
    Affi_Ryn::Remove_All_Cursors();
    Q.Show_Cursors = false;
    Measure(45.0, 1480, "Btn_Sound_Speed_Continue_Current_Para");
    EXPECT_TRUE(Q.Sound_Speed_User_Para) << Model;
    EXPECT_EQ(Q.Sound_Speed_Mode_Fct, 1) << Model;
    EXPECT_TRUE(Shown("Btn_Sound_Speed_Show_Echo")) << Model;
    EXPECT_EQ(Q.Measured_Data, Meas_Sound_Speed) << Model;
    if (Model == Model_RynE) {
      EXPECT_TRUE(Q.Show_Cursors);
      ASSERT_EQ(Q.Quor_Nb_Cursors, 1);
      EXPECT_EQ(Affi_Ryn::Measure_Cursor_Gate(1), Q.Nb_Gates / 2);
    } else {
      EXPECT_FALSE(Q.Show_Cursors);
      EXPECT_EQ(Q.Quor_Nb_Cursors, 0);
    }
    Scripted_Pump::Clear();
  }
}

TEST_F(Sound_Speed, Show_Buttons_Choose_The_Display) {
  const std::pair<const char*, int32_t> Cases[] = {
      {"Btn_Sound_Speed_Show_Echo", 1}, {"Btn_Sound_Speed_Show_Phase", 2}, {"Btn_Sound_Speed_Show_Measures", 3}};
  for (const auto& [Name, Mode] : Cases) {
    // Cleared before each press, so every button has to ask for its own restart.
    Q.Execution_Code = Cmd_None;
    Press(Name);
    EXPECT_EQ(Q.Sound_Speed_Mode_Fct, Mode) << Name;
    EXPECT_EQ(Q.Execution_Code, Cmd_Restart) << Name;
  }
}

TEST_F(Sound_Speed, Shots_Of_The_Set_Up_And_Measurement_Panels) {
  // Set inside the step. If the panel never opened, the checks in the step would not run and could
  // not fail, but this flag would still be false.
  bool Set_Up_Shown = false;
  // Runs before the step that Measure queues, so the picture shows the panel before the values are
  // typed.
  Scripted_Pump::Add_Step([this, &Set_Up_Shown] {
    Set_Up_Shown = Get("Pnl_Sound_Speed_1").Showing();
    EXPECT_FALSE(Win.Shot("sound_speed_set_up.png").empty());
  });
  Measure(45.0, 1480, "Btn_Sound_Speed_Continue_Current_Para");
  EXPECT_TRUE(Set_Up_Shown);
  Affi_Ryn::Update_Button_Value();
  EXPECT_TRUE(Get("Pnl_Sound_Speed_2").Showing());
  EXPECT_FALSE(Win.Shot("sound_speed_echo.png").empty());
  // The engine's measured values.
  Q.Sound_Speed_Mode_Fct = 3;
  // The controls follow the mode when the buttons are updated; mode 3 brings the Keep button.
  Affi_Ryn::Update_Button_Value();
  EXPECT_TRUE(Shown("Btn_Sound_Speed_Keep"));
  EXPECT_FALSE(Win.Shot("sound_speed_measured.png").empty());
}

// Keep, Exit (the user's or the engine's when no echo is found) and a failed
// search give back the channel's values; the distance keeps what was typed.
TEST_F(Sound_Speed, Leaving_Gives_Back_The_Channel_And_Keeps_The_Distance) {
  struct Case {
    const char* What;
    double Dist_mm;
    int32_t Expected;
    // Before runs ahead of the measurement and may queue steps for the set-up panel; Leave runs
    // once the panel has closed.
    std::function<void(Sound_Speed&)> Before, Leave;
    std::vector<Question> Told;
    int32_t Sound_Speed_After;
    bool Panel_2_Shown;
  };
  const auto Nothing = [](Sound_Speed&) {};
  // The speed is written by hand in place of the engine's result. Exit below sets the same 1503,
  // so the two differ only in whether the channel takes it.
  const auto Keep = [](Sound_Speed& t) {
    Q.Computed_Sound_Speed = 1503;
    t.Press("Btn_Sound_Speed_Keep");
  };
  // Nothing measured yet: no speed of 0 for the channel.
  const auto Keep_Unmeasured = [](Sound_Speed& t) {
    Q.Computed_Sound_Speed = 0;
    t.Press("Btn_Sound_Speed_Keep");
  };
  const auto Exit = [](Sound_Speed& t) {
    Q.Computed_Sound_Speed = 1503;
    t.Press("Btn_Sound_Speed_Exit");
  };
  // The engine leaves through the service, not through a button, and the outcome has to be that of
  // Exit.
  const auto Engine_Exit = [](Sound_Speed&) {
    Q.Computed_Sound_Speed = 1503;
    Main_Window_Services().Sound_Speed_Exit();
  };
  // At 6 MHz, with the path counted once.
  const auto Transmission_6MHz = [](Sound_Speed& t) {
    // 24.46 mm one way at 1480 m/s are 99.2 periods at 6 MHz. The first gate is at 96, and three
    // times the remaining 3.2 periods round to 9 gates, one short of the minimum.
    Q.Freq_AD_Info = AD_6;
    Scripted_Pump::Add_Step([&t] { t.Press("Btn_Sound_Speed_Transmission_Mode"); });
  };
  const Case Cases[] = {
      {"keep", 45.0, 1500, Nothing, Keep, {}, 1503, false},
      {"keep with nothing measured", 45.0, 1500, Nothing, Keep_Unmeasured, {}, Channel_Speed, false},
      {"exit", 45.0, 1500, Nothing, Exit, {}, Channel_Speed, false},
      {"engine finds no echo", 45.0, 1500, Nothing, Engine_Exit, {}, Channel_Speed, false},
      // 1 MHz: even 5 cycles last longer than the echo's way.
      {"distance too short", 5.0, 1500, [](Sound_Speed&) { Q.Freq_Emi = 1000; }, Nothing, {Too_Short}, Channel_Speed,
       true},
      {"fewer than 10 gates", 24.46, 1480, Transmission_6MHz, Nothing, {No_Solution}, Channel_Speed, true},
      {"more than 500 gates at the widest spacing", 500.0, 500, Nothing, Nothing, {No_Solution}, Channel_Speed, true},
  };
  for (const Case& c : Cases) {
    Set_Up(Model_RynC);
    Questions.clear();
    // Comes after Set_Up, which would overwrite the frequencies, and before Measure, so that its
    // step is first in the queue.
    c.Before(*this);
    Measure(c.Dist_mm, c.Expected);
    if (c.Told.empty()) EXPECT_EQ(Q.Measured_Data, Meas_Sound_Speed) << c.What;
    EXPECT_EQ(Q.Execution_Code, Cmd_Restart) << c.What;
    // The start has already asked for a restart; it is cleared so that leaving must ask for one of
    // its own.
    Q.Execution_Code = Cmd_None;
    c.Leave(*this);
    if (c.Told.empty()) EXPECT_EQ(Q.Execution_Code, Cmd_Restart) << c.What;
    EXPECT_EQ(Questions, c.Told) << c.What;
    EXPECT_EQ(Q.Sound_Speed, c.Sound_Speed_After) << c.What;
    // The typed distance stays even after a failed search. It is rounded, not cut, because 24.46 *
    // 100 need not be exactly 2446 in floating point.
    EXPECT_EQ(Q.Sound_Speed_Dist, std::lround(c.Dist_mm * 100)) << c.What;
    EXPECT_EQ(Q.Prf_Periode_us, Channel_Prf) << c.What;
    EXPECT_EQ(Q.Filter_Selected, 2) << c.What;
    EXPECT_EQ(Q.Display_Mode, 0x2) << c.What;
    EXPECT_NE(Q.Measured_Data, Meas_Sound_Speed) << c.What;
    // After a failed search the floating panel is up, so the user can go on in the manual mode.
    EXPECT_EQ(Shown("Pnl_Sound_Speed_2"), c.Panel_2_Shown) << c.What;
    Scripted_Pump::Clear();
  }
}

// ---- With an instrument -------------------------------------------------------------------

// The instrument's answers: while the sound speed is calibrated, echo bytes
// with the reflector's echo at the gate of the reference distance; while it
// is measured, the measured speed; an automatic TGC's search finds its gain
// at once; every other read is a profile of Loop.
struct Reflector_Reader : Result_Block::TResult_Reader {
  // Loop is held by reference and not owned, so it has to outlive this reader.
  explicit Reflector_Reader(Result_Block::TResult_Reader& Loop) : Loop_(Loop) {}
  // The speed the instrument reports. The test checks that the channel starts with another one.
  int32_t Measured = 1496;
  int32_t Calibration_Reads = 0, Measure_Reads = 0;
  double Echo_Gate_Depth_mm = 0;
  std::function<void(int32_t)> On_Measure;  // after each measured value, with its count

  int32_t Read_Result_ADSP21262(int32_t Bytes, int32_t SX_Timer_ms, bool& Clear_FiFo_Flg) override {
    // Answer gives 0 when the read is an ordinary one, which then goes on to Loop; both kinds of
    // read share this rule.
    if (const int32_t r = Answer(); r != 0) return r;
    return Loop_.Read_Result_ADSP21262(Bytes, SX_Timer_ms, Clear_FiFo_Flg);
  }
  int32_t Read_Result_ADSP21488() override {
    if (const int32_t r = Answer(); r != 0) return r;
    return Loop_.Read_Result_ADSP21488();
  }

 private:
  int32_t Answer() {
    auto& d = Q.Tmp_Profile_Data;
    if (Q.Measured_Data == Meas_Echo_Tgc) {
      // A flat level over the whole buffer gives the gain search nothing to correct.
      std::fill(d.begin(), d.end(), uint8_t{50});
      return 1;
    }
    if (Q.Measured_Data != Meas_Sound_Speed) return 0;
    if (Q.Sound_Speed_Mode_Fct == 0) {
      ++Calibration_Reads;
      // Grown before the bytes are written, never shrunk, as the buffer is shared with the other
      // reads.
      if (d.size() < 1024) d.resize(1024);
      std::fill(d.begin(), d.end(), uint8_t{40});
      // The gate nearest the reflector, with its two neighbours.
      int32_t best = 1;
      // Keeps the gate whose depth is nearest the reference distance. The comparison is strict, so
      // of two equally near gates the first stays.
      for (int32_t g = 1; g <= Q.Nb_Gates; ++g)
        if (std::abs(Compute::No_Gate_To_Depth_mm(g, Q.Skip_Gate) - Q.Sound_Speed_Dist * 0.01) <
            std::abs(Compute::No_Gate_To_Depth_mm(best, Q.Skip_Gate) - Q.Sound_Speed_Dist * 0.01))
          best = g;
      Echo_Gate_Depth_mm = Compute::No_Gate_To_Depth_mm(best, Q.Skip_Gate);
      // Gates count from 1 and bytes from 0, hence g - 1. The max keeps the loop from gate 0,
      // which would write before the buffer, when the nearest gate is the first. The 150 stands
      // out from the 40 around it.
      for (int32_t g = std::max(best - 1, 1); g <= best + 1; ++g) d[g - 1] = 150;
      return 1;
    }
    if (Q.Sound_Speed_Mode_Fct == 3) {
      if (d.size() < 8) d.resize(8);
      // Low byte first: 1496 is 0x05D8, so the bytes are 0xD8 and 0x05. The pair is sent twice, so
      // that the value and the mean on the panel agree.
      d[0] = static_cast<uint8_t>(Measured & 0xFF);
      d[1] = static_cast<uint8_t>(Measured >> 8);
      d[2] = d[0];
      d[3] = d[1];
      // The reads are counted while a callback is set, and it runs before the read returns, so the
      // program has not yet handled this value.
      if (On_Measure) On_Measure(++Measure_Reads);
      return 1;
    }
    // In the two other displays of the measurement the program reads ordinary profiles.
    return 0;
  }
  Result_Block::TResult_Reader& Loop_;
};

// Starts the whole program on a fake link. Loop_Reader is declared before Reader, which refers to
// it, so it is built first and destroyed last.
struct Reflector_Program : startup_test::Program {
  quor_test::Fake_Instrument Link;
  quor_test::Loop_Fake_Reader Loop_Reader;
  Reflector_Reader Reader{Loop_Reader};
  Reflector_Program() {
    Link.Identity.Model = Model_RynD;
    Uti::String_To_ByteArray("12ABA1C", Link.Signature.Pld_Version);
    Link.Reader = &Reader;
    Write_Bin_File(true);
  }
  void Press(const char* Name) {
    auto* b = Main().Find_As<TNv_Button_V1>(Name);
    ASSERT_NE(b, nullptr) << Name;
    b->SetStatus(b->Status() == Btn_Off ? Btn_On : Btn_Off);
    b->Change_State();
  }
  std::string Caption(const char* Name) {
    const auto* l = Main().Find_As<gui::Label>(Name);
    // A missing label gives a text that no check expects, so the test fails there instead of using
    // a null pointer.
    return l != nullptr ? l->Caption() : std::string("?");
  }
};

// The program's own loop runs inside P.Run, and the test acts from two callbacks, one per shown
// profile and one per measured speed. Variable state tells how far it has come: the set-up panel
// is filled in, the echo appears after the calibration, measuring begins, Keep is pressed, and
// after a few more profiles the program is told to quit.
TEST(Sound_Speed_Live, Calibrates_On_The_Reflector_Measures_And_Keep_Takes_The_Speed) {
  Reflector_Program P;
  enum { Live, Set_Up, Echo, Measuring, Kept, Done } state = Live;
  // -1 is no mode at all, so it shows when the calibration was never passed.
  int32_t channel_speed = 0, kept_at = 0, before_data = 0, mode_after_calibration = -1;
  double echo_depth = 0;
  std::string value, mean;
  bool floating_shown = false;

  P.Quit_After = 0;
  P.Start();
  Scripted_Pump::Clear();
  // Installed after Start, so that the set-up panel, when it waits, runs the step queued below.
  Panels::Set_Message_Pump(&Scripted_Pump::Pump);
  P.Reader.On_Measure = [&](int32_t n) {
    // The labels show speeds from earlier reads, since the current one is not handled yet, so the
    // first two reads are let by.
    if (n < 3) return;
    value = P.Caption("Lbl_Sound_Speed_Value");
    mean = P.Caption("Lbl_Sound_Speed_Value_Mean");
    P.Press("Btn_Sound_Speed_Keep");
    state = Kept;
  };
  P.On_Profile = [&](int32_t n) {
    switch (state) {
      case Live:
        // Waits for profiles from the instrument itself; while the program simulates, the
        // measurement would be refused.
        if (n < 3 || Q.Simul) break;
        channel_speed = Q.Sound_Speed;
        before_data = Q.Measured_Data;
        // Queued before the button is pressed, because the press stays in the set-up panel until
        // this step closes it.
        Scripted_Pump::Add_Step([&P] {
          auto* d = P.Main().Find_As<TNv_Value_Button_V1>("Btn_Sound_Speed_Dist");
          d->SetBtn_Value(60.0);
          d->OnNewValue(d);
          auto* e = P.Main().Find_As<TNv_Value_Button_V1>("Btn_Sound_Speed_ExpectValue");
          e->SetBtn_Value(1480);
          e->OnNewValue(e);
          P.Press("Btn_Sound_Speed_Pnl_1_Continue");
        });
        P.Press("Btn_Mes_Sound_Speed");
        state = Set_Up;
        break;
      case Set_Up:
        // The calibration ran in the restart; the echo is shown.
        if (Q.Measured_Data != Meas_Sound_Speed || Q.Sound_Speed_Mode_Fct == 0) break;
        mode_after_calibration = Q.Sound_Speed_Mode_Fct;
        echo_depth = Q.Sound_Speed_Depth_Echo_Max;
        floating_shown = P.Main().Find("Pnl_Sound_Speed_2")->Visible();
        P.Press("Btn_Sound_Speed_Show_Measures");
        state = Measuring;
        break;
      case Kept:
        // A few profiles are shown after Keep before quitting, so the program has to have gone
        // back to its normal work.
        if (++kept_at < 3) break;
        state = Done;
        Q.Execution_Code = Cmd_Quit;
        break;
      default:
        break;
    }
  };
  P.Run();
  // The pump is a global pointer and must not stay set for the tests that follow.
  Panels::Set_Message_Pump(nullptr);

  EXPECT_TRUE(P.Ended());
  // An ASSERT, as the values checked below mean nothing when the sequence stopped early; the
  // message tells where the program was.
  ASSERT_EQ(state, Done) << P.Log() << " shown " << P.Profiles_Shown << " simul " << Q.Simul << " start window " << P.Start_Window_Shows << " messages " << P.Messages.size() << " " << (P.Messages.empty() ? "" : P.Messages[0].Title + "/" + P.Messages[0].Line1);
  EXPECT_TRUE(P.Messages.empty());
  EXPECT_GT(P.Reader.Calibration_Reads, 0);
  EXPECT_EQ(mode_after_calibration, 1);
  EXPECT_TRUE(floating_shown);
  // The echo found where the reflector stands.
  EXPECT_NEAR(echo_depth, 60.0, 1.0);
  // Without this the final check of 1496 would prove nothing, as the channel could have held it
  // from the start.
  EXPECT_NE(channel_speed, 1496);
  EXPECT_EQ(value, "1496 m/s");
  EXPECT_EQ(mean, "Mean = 1496 m/s");
  EXPECT_EQ(Q.Sound_Speed, 1496);
  EXPECT_EQ(Q.Sound_Speed_Dist, 6000);
  EXPECT_EQ(Q.Measured_Data, before_data);
  EXPECT_FALSE(P.Main().Find("Pnl_Sound_Speed_2")->Visible());
}

}  // namespace
