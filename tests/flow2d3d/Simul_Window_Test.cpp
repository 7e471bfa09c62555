// The 2D/3D simulation window: its values and their clamps, the emission
// period, the automatic de-aliasing, the mode buttons, the parameter panels
// kept or cancelled, the runs of every display with their restarts and
// Stop, Exit, a close request of the window manager, Help, and the main
// window's command that shows it and asks what to keep when it closes.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Simul_Window_Fixture.h"
#include "engine/Bit_Words.h"
#include "engine/Commands.h"
#include "engine/Execute.h"
#include "engine/Flow_2D3D_Services.h"
#include "engine/Info.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Main_Scr.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Std_Controls.h"

namespace {

using namespace simul_window_test;

// The bits the simulation command is expected to add to the mode word before the window shows. The
// low bits of the measurement in progress, such as 0x30, have to survive beside them. They are the
// same two bits as in Mpx_1D, so the window opens in 1D.
constexpr int32_t Mpx_Window_Bits = static_cast<int32_t>((1u << 22) | (1u << 31));

// Runs a table of entries through the handlers of the value buttons and compares what lands in Q.
// All cases share one window and run in order, so a case whose clamp depends on another value sets
// that value itself in Before.
TEST_F(Simul_Window_Test, Values_And_Their_Clamps) {
  Open(Mpx_2D);
  // Before may be empty. Stored is a function rather than a value because Q has to be read after
  // the entry. Expected is in the stored unit, not in the unit typed by the user.
  struct Case {
    const char* Name;
    std::function<void()> Before;
    const char* Button;
    double Value;
    std::function<int32_t()> Stored;
    int32_t Expected;
  };
  // Depths are stored in hundredths of a millimetre, and From and To stay at least 100 (1 mm)
  // apart: From 60 would be 6000, above To at 5000, and becomes 4900. To 20 would be 2000, below
  // From at 3000, and becomes 3100. Other entries are scaled too: a density of 0.25 is stored as
  // 250, a velocity of 12.34 as 123, a rotation of -1.5 as -1500. The display factor is offset by
  // 100, and the lowest level loses its sign.
  const Case cases[] = {
      {"From above To", [] { Q.MD_Simul_Depth_To = 5000; }, "Btn_Simul_From", 60, [] { return Q.MD_Depth_From; }, 4900},
      {"From below To", [] { Q.MD_Simul_Depth_To = 5000; }, "Btn_Simul_From", 25, [] { return Q.MD_Depth_From; }, 2500},
      {"To below From", [] { Q.MD_Depth_From = 3000; }, "Btn_Simul_To", 20, [] { return Q.MD_Simul_Depth_To; }, 3100},
      {"To above From", [] { Q.MD_Depth_From = 2000; }, "Btn_Simul_To", 45.5, [] { return Q.MD_Simul_Depth_To; }, 4550},
      {"Nprf 7", nullptr, "Btn_Simul_Nprf", 7, [] { return Q.Nprf; }, 8},
      {"Nprf 600", nullptr, "Btn_Simul_Nprf", 600, [] { return Q.Nprf; }, 512},
      {"Nprf 16", nullptr, "Btn_Simul_Nprf", 16, [] { return Q.Nprf; }, 16},
      {"scale 0.1", nullptr, "Btn_MD_Scale_Angle_TR1", 0.1, [] { return Q.MD_Scale_Angle_Tr1; }, 316},
      {"scale 1.0", nullptr, "Btn_MD_Scale_Angle_TR2", 1.0, [] { return Q.MD_Scale_Angle_Tr2; }, 3141},
      {"scale 0.5", nullptr, "Btn_MD_Scale_Angle_TR3", 0.5, [] { return Q.MD_Scale_Angle_Tr3; }, 1571},
      {"display factor 1", nullptr, "Btn_MD_Simul_Display_Scale_factor", 1,
       [] { return Q.MD_V_Fac; }, 101},
      {"display factor 30", nullptr, "Btn_MD_Simul_Display_Scale_factor", 30,
       [] { return Q.MD_V_Fac; }, 130},
      {"density", nullptr, "Btn_Part_Density", 0.25, [] { return Q.Densite_Part; }, 250},
      {"liquid attenuation", nullptr, "Btn_Liquid_att", 0.012, [] { return Q.MD_Liquid_Attenuation; }, 12},
      {"lowest level", nullptr, "Btn_Atten_Max_dB", -60, [] { return Q.MD_Attenuation_Max_dB; }, 60},
      {"V at 1", nullptr, "Btn_Simul_V_From", 12.34, [] { return Q.MD_Simul_V_From; }, 123},
      {"V at 2", nullptr, "Btn_Simul_V_To", 250, [] { return Q.MD_Simul_V_To; }, 2500},
      {"source Y", nullptr, "Btn_Simul_Ysrc", -40, [] { return Q.Ysrc; }, -40},
      {"source Z", nullptr, "Btn_Simul_Zsrc", 35, [] { return Q.Zsrc; }, 35},
      {"rotation", nullptr, "Btn_Simul_Rotate", -1.5, [] { return Q.Simul_MD_Omega; }, -1500},
      {"IQ gate 900 of 500",
       [] {
         // Two results are packed into one number, gate * 10 + Simulation_Runing. 5003 therefore
         // means that gate 900 was limited to the 500 available and that the running state went
         // from 1 to 3; 203 means gate 20 was taken as it is, with the same change of state.
         Q.Nb_Gates = 500;
         Q.Simulation_Runing = 1;
       },
       "Btn_Simul_IQ_Gate", 900, [] { return Q.Simul_IQ_Gate * 10 + Q.Simulation_Runing; }, 5003},
      {"IQ gate 20", [] { Q.Simulation_Runing = 1; }, "Btn_Simul_IQ_Gate", 20,
       [] { return Q.Simul_IQ_Gate * 10 + Q.Simulation_Runing; }, 203},
  };
  // The trace carries the case's name, since the expectation below is one source line shared by
  // the whole table.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Before) c.Before();
    Enter(c.Button, c.Value);
    EXPECT_EQ(c.Stored(), c.Expected);
  }
  // The set-up writes the clamped values back.
  Enter("Btn_Simul_Nprf", 600);
  EXPECT_EQ(Shown("Btn_Simul_Nprf"), 512);
  // The scale factors wait for the next set-up: the entry stays shown.
  Enter("Btn_MD_Scale_Angle_TR1", 0.05);
  EXPECT_EQ(Shown("Btn_MD_Scale_Angle_TR1"), 0.05);
}

// Drives the period button through both outcomes. A refusal shows in Q as the period set just
// before the entry, so that period always differs from the value entered.
TEST_F(Simul_Window_Test, The_Emission_Period) {
  const Question Depth{"WARNING", "This value does not allow to reach the", "maximum simulation depth", "", "Continue"};
  // 3D: 100 us is first raised to three shots of 64 us, then compared with
  // three of the shortest shot period the gates allow.
  Open(Mpx_3D);
  // With 3000 as the previous period, an accepted entry and a refused one cannot be confused.
  Q.Prf_Periode_us = 3000;
  Q.MD_Tir_Periode_Min_us = 60;  // 180 < 192: taken
  Enter("Btn_Simul_Prf", 100);
  EXPECT_TRUE(Asked.Questions.empty());
  // Only the lower bound of three 64 us shots is checked here; the exact period is left to the
  // set-up.
  EXPECT_GE(Q.Prf_Periode_us, 192);
  Q.Prf_Periode_us = 3000;
  Q.MD_Tir_Periode_Min_us = 70;  // 210 > 192: the previous period stays
  Enter("Btn_Simul_Prf", 100);
  // The first entry recorded nothing, so this list also proves that the refused entry warned
  // exactly once.
  EXPECT_EQ(Asked.Questions, std::vector<Question>{Depth});
  EXPECT_EQ(Q.Prf_Periode_us, 3000);

  // 1D: never the warning; a period too short to reach the first depth is
  // refused by the set-up, and the previous one set up again.
  Asked.Questions.clear();
  Q.Mpx_Mode = Mpx_1D;
  Q.Prf_Periode_us = 3000;
  // Three times this minimum is far above the 2000 us entered, so the comparison made in 3D would
  // warn. No question may appear in 1D.
  Q.MD_Tir_Periode_Min_us = 100000;
  Enter("Btn_Simul_Prf", 2000);
  EXPECT_TRUE(Asked.Questions.empty());
  EXPECT_EQ(Q.Prf_Periode_us, 2000);
  // At a sound speed near 1500 m/s, 64 us covers about 48 mm there and back, well short of 80 mm.
  // Both depths move together so that From stays under To.
  Q.MD_Depth_From = 8000;  // 80 mm: beyond what 64 us reaches
  Q.MD_Simul_Depth_To = 9000;
  Enter("Btn_Simul_Prf", 64);
  // The check has to stop the test here, because front() on an empty list is undefined. Only the
  // first question is compared, so later ones from the repeated set-up do not matter.
  ASSERT_FALSE(Asked.Questions.empty());
  EXPECT_EQ(Asked.Questions.front(),
            (Question{"WARNING", "The PRF value does do not allow to", "reach to strating depth", "", "Continue"}));
  EXPECT_EQ(Q.Prf_Periode_us, 2000);
  // Enter left 64 on the button, so reading 2000 proves that the restored period was also written
  // back to the display.
  EXPECT_EQ(Shown("Btn_Simul_Prf"), 2000);
}

TEST_F(Simul_Window_Test, Automatic_Dealiasing_Needs_An_Even_Number_Of_Emissions) {
  const Question Odd{"WARNING", "The number of emissions/profile will be increased by 1",
                     "as it is an odd number(only even numbers are allowed", "", "Continue"};
  Open(Mpx_2D);
  // The high byte 0x14 (20) is the factor, the low bits the method. Switching on must keep the
  // factor and replace the whole method 0xC by 2, which gives 0x1402.
  Q.Aliasing_Ctrl_1 = 0x140C;  // a method and a factor of before
  Q.Nprf = 63;
  // Press flips the present status, so the button has to start at Off for the press to switch the
  // correction on.
  Button("Btn_Simul_Aliasing_Auto_Correct").SetStatus(Btn_Off);
  Press("Btn_Simul_Aliasing_Auto_Correct");
  EXPECT_EQ(Q.Aliasing_Ctrl_1, 0x1402);
  EXPECT_EQ(Q.Nprf, 64);
  EXPECT_EQ(Asked.Questions, std::vector<Question>{Odd});
  EXPECT_TRUE(Visible("Btn_Simul_Alia_Delta_PRF"));
  // The button shows 100 minus the stored factor: 0x14 is 20, so 80 is displayed. The next entry
  // goes the other way, 75 being stored as 25 in the high byte.
  EXPECT_EQ(Shown("Btn_Simul_Alia_Delta_PRF"), 100 - 0x14);
  Enter("Btn_Simul_Alia_Delta_PRF", 75);
  EXPECT_EQ(Q.Aliasing_Ctrl_1, (25 << 8) | 2);
  // Off, then on again with 64: no warning.
  Press("Btn_Simul_Aliasing_Auto_Correct");
  // Only the two method bits are tested; what becomes of the factor while the correction is off is
  // left open.
  EXPECT_EQ(Q.Aliasing_Ctrl_1 & 3, 0);
  EXPECT_FALSE(Visible("Btn_Simul_Alia_Delta_PRF"));
  Press("Btn_Simul_Aliasing_Auto_Correct");
  EXPECT_EQ(Q.Nprf, 64);
  // The count is still the one of the first switch-on, so the second, with 64 emissions, added no
  // question.
  EXPECT_EQ(Asked.Questions.size(), 1u);
}

// Presses 2D in a window opened in 1D, with several sound speeds stored in channel 10, and checks
// that a refusal changes nothing while an acceptance moves everything over to channel 10.
TEST_F(Simul_Window_Test, Two_D_In_A_Window_Opened_In_1D) {
  const Question Channel_10{"Warning", "The simulation will use the parameters from Channel 10", "", "Cancel",
                            "Continue"};
  const Question Speed{"Warning", "The sound speed value is out of range as the US field",
                       " is only known for water. It will be set to 1500 m/s", "", "Continue"};
  // Channel_10_Speed is what the stored channel holds and Speed_After what is in force after the
  // press. With a refusal, Speed_After is the 1480 of channel 3.
  struct Case {
    int32_t Channel_10_Speed;
    int32_t Answer;
    bool Switched;
    int32_t Speed_After;
    bool Speed_Warned;
  };
  // The speeds sit on both sides of the accepted range, whose ends are included: 1450 and 1550 are
  // kept, 1449 and 1551 are warned about and replaced by 1500. The first case refuses the channel,
  // so its bad speed is never looked at.
  const Case cases[] = {{1449, 2, false, 1480, false},
                        {1449, 1, true, 1500, true},
                        {1450, 1, true, 1450, false},
                        {1550, 1, true, 1550, false},
                        {1551, 1, true, 1500, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Channel_10_Speed) + " answer " + std::to_string(c.Answer));
    // The speed is put in Q first because the parameters are written to channel 10 from there.
    // 1480 is set only afterwards, so that the two channels differ and a change of channel shows
    // in the speed.
    Q.Sound_Speed = c.Channel_10_Speed;
    Parameter::Write_Para_Fct_And_Tgc(10);
    Q.Sound_Speed = 1480;
    Q.Current_Channel = 3;
    Q.Current_Channel_Before_ZUZ_MD = 0;
    Q.Assisted_Mode = true;
    // An accepted case leaves the window in 2D, so each round goes back to 1D. Questions are
    // cleared after opening, to leave out whatever the set-up asked.
    Open(Mpx_1D);
    Asked.Questions.clear();
    // One answer is enough: it goes to the channel question, and the speed warning, if it comes,
    // finds the list empty and gets 1, the accept button.
    Asked.Answers = {c.Answer};
    // While the user is asked, the mode buttons show the mode in force only.
    Info::Set_Show_Info_Handler([&](const std::string& t, const std::string& l1, const std::string& l2,
                                    const std::string& ca, const std::string& a) {
      const Question q{t, l1, l2, ca, a};
      Asked.Questions.push_back(q);
      if (q == Channel_10) {
        EXPECT_EQ(Button("Btn_Simul_Mode_1D").Status(), Btn_On);
        EXPECT_EQ(Button("Btn_Simul_Mode_2D").Status(), Btn_Off);
        EXPECT_EQ(Button("Btn_Simul_Mode_3D").Status(), Btn_Off);
      }
      if (Asked.Answers.empty()) return 1;
      const int32_t r = Asked.Answers.front();
      Asked.Answers.pop_front();
      return r;
    });
    Press("Btn_Simul_Mode_2D");
    // The order counts as well: the speed can only be judged after the user has agreed to take the
    // parameters of channel 10.
    std::vector<Question> expected{Channel_10};
    if (c.Speed_Warned) expected.push_back(Speed);
    EXPECT_EQ(Asked.Questions, expected);
    EXPECT_EQ(Q.Current_Channel, c.Switched ? 10 : 3);
    EXPECT_EQ(Q.Current_Channel_Before_ZUZ_MD, c.Switched ? 3 : 0);
    EXPECT_EQ(Q.Sound_Speed, c.Speed_After);
    EXPECT_EQ(Q.Mpx_Mode, c.Switched ? Mpx_2D : Mpx_1D);
    // Assisted mode was switched on before the press; it is left only when the change to 2D really
    // happens.
    EXPECT_EQ(Q.Assisted_Mode, !c.Switched);
    // The set-up follows: the mode buttons show the mode.
    EXPECT_EQ(Button("Btn_Simul_Mode_2D").Status(), c.Switched ? Btn_On : Btn_Off);
    EXPECT_EQ(Button("Btn_Simul_Mode_1D").Status(), c.Switched ? Btn_Off : Btn_On);
  }
  // Between 2D and 3D and back to 1D, the display codes follow.
  Q.Measured_Data = 41;
  // This goes on from the 2D state left by the last case. The display codes differ by 20 between
  // 2D and 3D, so 41 becomes 61 and then 41 again; in 1D the same display has code 1.
  Press("Btn_Simul_Mode_3D");
  EXPECT_EQ(Q.Mpx_Mode, Mpx_3D);
  EXPECT_EQ(Q.Measured_Data, 61);
  Press("Btn_Simul_Mode_2D");
  EXPECT_EQ(Q.Mpx_Mode, Mpx_2D);
  EXPECT_EQ(Q.Measured_Data, 41);
  // A value of its own on the emitter, so that the receiver index reading 9 afterwards can be
  // recognised as taken from it.
  Q.Tr_Data_Emi_Indice = 9;
  Press("Btn_Simul_Mode_1D");
  // Going back to 1D adds bit 22 and leaves the 2D bit 2 set, so the word is not equal to Mpx_1D.
  // Code that asks for the dimension cannot rely on bit 2 alone.
  EXPECT_EQ(Q.Mpx_Mode, Mpx_2D | (1 << 22));
  EXPECT_EQ(Q.Measured_Data, 1);
  EXPECT_EQ(Q.Tr_Data_Rec_Indice, 9);
  EXPECT_TRUE(Visible("Combo_ZUZ_1D_Probe"));
  EXPECT_FALSE(Visible("Btn_Simul_Md_Probes"));
}

// Each case opens a modal panel, enters one value and closes it by Accept or Cancel. The entry
// must reach Q at once, while the panel is open; Cancel then has to put the former value back.
TEST_F(Simul_Window_Test, Parameter_Panels_Keep_Or_Give_Back_Their_Entries) {
  Open(Mpx_2D);
  // Kept is the stored value while the panel is still open, Given_Back the one after it has
  // closed. The two are equal for Accept.
  struct Case {
    const char* Opener;
    const char* Panel;
    const char* Value;
    double Entry;
    const char* Closer;
    std::function<int32_t()> Stored;
    int32_t Kept, Given_Back;
  };
  const Case cases[] = {
      {"Btn_Simul_MD_VField", "Pnl_Simul_MD_VField", "Btn_Simul_V_From", 55, "Btn_Simul_MD_VField_Cancel",
       [] { return Q.MD_Simul_V_From; }, 550, 3000},
      {"Btn_Simul_MD_VField", "Pnl_Simul_MD_VField", "Btn_Simul_V_From", 55, "Btn_Simul_MD_VField_Accept",
       [] { return Q.MD_Simul_V_From; }, 550, 550},
      {"Btn_Simul_MD_parameters", "Pnl_Simul_MD_Parameters", "Btn_Part_Density", 0.5, "Btn_Simul_MD_Para_Cancel",
       [] { return Q.Densite_Part; }, 500, 200},
      {"Btn_Simul_MD_parameters", "Pnl_Simul_MD_Parameters", "Btn_Part_Density", 0.5, "Btn_Simul_MD_Para_Accept",
       [] { return Q.Densite_Part; }, 500, 500},
      {"Btn_Simul_Md_Probes", "Pnl_Simul_ZUZ_2D_Probes", "Btn_ZUZ_2D_Dist", 30, "Btn_Simul_2D_Probes_Cancel",
       [] { return Q.MD_Dist_EmiRec; }, 300, 200},
      {"Btn_Simul_Md_Probes", "Pnl_Simul_ZUZ_2D_Probes", "Btn_ZUZ_2D_Dist", 30, "Btn_Simul_2D_Probes_Accept",
       [] { return Q.MD_Dist_EmiRec; }, 300, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Opener) + " " + c.Closer);
    // Accept cases leave their entry in Q, so the starting values are set again for every case.
    // They are also the values the Cancel cases expect back.
    Q.MD_Simul_V_From = 3000;
    Q.Densite_Part = 200;
    Q.MD_Dist_EmiRec = 200;
    std::string panel;
    // The step has to be queued before the opener is pressed, because that press returns only once
    // the panel has closed. The panel's name is noted inside the step for the same reason:
    // afterwards no panel is open to ask.
    Scripted_Pump::Add_Step([&] {
      panel = Panels::Open_Panel_At(1) != nullptr ? Panels::Open_Panel_At(1)->Name() : "";
      Enter(c.Value, c.Entry);
      EXPECT_EQ(c.Stored(), c.Kept);
      Press(c.Closer);
    });
    Press(c.Opener);
    // An empty name here means that the step did not run or found no panel open.
    EXPECT_EQ(panel, c.Panel);
    EXPECT_EQ(c.Stored(), c.Given_Back);
    EXPECT_FALSE(Visible(c.Panel));
    // The set-up and the idle picture once the panel has closed.
    EXPECT_TRUE(gui::Application::Instance().Has_Idle_Handler());
    // No application loop runs in the test, so the idle pass is made by hand. It removes its own
    // handler when the work is done, which the next line checks.
    bool done = true;
    Win->GoInitialize(done);
    EXPECT_FALSE(gui::Application::Instance().Has_Idle_Handler());
  }
  // The velocity panel shows the picture of the dimension.
  Q.Mpx_Mode = Mpx_1D;
  // The step also has to close the panel, since a modal panel left open fails the test.
  Scripted_Pump::Add_Step([&] {
    EXPECT_TRUE(Visible("Field_Image_1D"));
    EXPECT_FALSE(Visible("Field_Image_2D"));
    Press("Btn_Simul_MD_VField_Cancel");
  });
  Press("Btn_Simul_MD_VField");
}

TEST_F(Simul_Window_Test, The_Ideal_Emitter_Closes_The_Geometry_Panel_Whatever_The_Frequencies) {
  Open(Mpx_2D);
  // The two indices stand for different frequencies, so the first Accept is refused with a message
  // and the panel stays open for the second step.
  Q.Tr_Data_Rec_Indice = 10;  // 4 MHz
  Q.Tr_Data_Emi_Indice = 4;   // 2 MHz
  Scripted_Pump::Add_Step([&] { Press("Btn_Simul_2D_Probes_Accept"); });
  Scripted_Pump::Add_Step([&] {
    // Still open after the message: the emitter becomes "Ideal" (item 17 of
    // this window's emitter list).
    auto* emi = Find<gui::Combo_Box>("Combo_ZUZ_2D_Tr_Emi");
    // The change handler is called explicitly, as if the user had picked the item.
    emi->Set_Item_Index(17);
    emi->OnChange(emi);
    Press("Btn_Simul_2D_Probes_Accept");
  });
  Press("Btn_Simul_Md_Probes");
  EXPECT_EQ(Q.Tr_Data_Emi_Indice, 17);
  // Exactly one message: the second Accept passed although the receiver's frequency was left as it
  // was.
  EXPECT_EQ(Asked.Questions, (std::vector<Question>{{"Error", "The emiter and the receivers",
                                                     "must be operated at the same ultrasonic frequency!", "",
                                                     "Continue"}}));
  // Had the first Accept closed the panel, the second step would still be waiting here.
  EXPECT_TRUE(Scripted_Pump::Done());
}

// The run loops with the user's presses played between emissions.
class Simul_Run : public Simul_Window_Test {
 protected:
  // After_Rounds counts from the previous step, not from the start of the run.
  struct TStep {
    int After_Rounds;
    const char* Press;
  };
  // A snapshot taken just before a press, so it shows the effect of the press before it.
  struct TSeen {
    int32_t Mode;
    std::string Legend;  // Y legend of plot 1
    int Plots;           // plots shown
  };
  // Play does not empty this list; a test that plays more than one script clears it in between.
  std::vector<TSeen> Seen;
  std::vector<TStep> Steps;
  size_t Next = 0;
  int Rounds = 0;

  // Plays the steps, each after that many message rounds since the last;
  // before each press notes what is shown.
  void Play(std::vector<TStep> Script) {
    // Play only installs the script. The steps run later, inside the blocking press that starts a
    // run, so a script has to end with a press that stops it: after the last step the pump does
    // nothing more.
    Steps = std::move(Script);
    Next = 0;
    Rounds = 0;
    TMain_MD_Simul_Scr::Set_Message_Pump([this] {
      // With After_Rounds at 20, nineteen rounds pass and the twentieth plays the step.
      if (Next >= Steps.size() || ++Rounds < Steps[Next].After_Rounds) return;
      Rounds = 0;
      int plots = 0;
      for (int32_t k = 1; k <= 3; ++k) plots += Win->Plot(k)->Visible() ? 1 : 0;
      Seen.push_back({Q.MD_Execution_Mode, Win->Plot(1)->XY_Curves[1].Legende_Y, plots});
      // Next moves on before the handler runs, so if the press pumps messages itself, the same
      // step is not played again.
      Press(Steps[Next++].Press);
    });
  }
};

TEST_F(Simul_Run, Every_Display_Runs_Restarts_And_Stops) {
  Open(Mpx_2D);
  Play({{20, "Btn_Simul_MD_Show_Velocity"},
        {20, "Btn_Simul_MD_Show_Module"},
        {20, "Btn_Simul_MD_Show_IQ"},
        {20, "Btn_Simul_MD_Show_Nb_Part"},
        {20, "Btn_Simul_MD_Show_Echo"},
        {20, "Btn_Simul_Filter"},
        {20, "Btn_Simul_MD_Clear"},
        {20, "Btn_Simul_MD_Stop"}});
  Press("Btn_Simul_MD_Run");
  // Entry i shows the result of press i - 1. The first is therefore the display a run starts with,
  // and the last three are all mode 7, because neither the filter nor Clear changes the display.
  const std::vector<std::pair<int32_t, std::string>> expected = {
      {2, "Doppler frequency REC1 [Hz]"}, {3, "Vy [mm/s]"}, {4, "Module [mm/s]"}, {5, "Amplitude"},
      {6, "Nb particles"},                {7, "Module REC1"}, {7, "Module REC1"}, {7, "Module REC1"}};
  ASSERT_EQ(Seen.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Seen[i].Mode, expected[i].first);
    EXPECT_EQ(Seen[i].Legend, expected[i].second);
    // In 2D the IQ (5) and particle count (6) displays use a single plot, the others one for each
    // of two components.
    EXPECT_EQ(Seen[i].Plots, expected[i].first == 5 || expected[i].first == 6 ? 1 : 2);
  }
  EXPECT_EQ(Q.Filter_Selected, 1);
  // Stopped: the idle window and its picture again, the store given back.
  EXPECT_EQ(Q.MD_Execution_Mode, 0);
  EXPECT_EQ(Q.Ptr_SimPart_Base, nullptr);
  EXPECT_TRUE(Visible("Pnl_Simul_Md_Cmd"));
  EXPECT_FALSE(Visible("Pnl_Simul_MD_Run_Selection"));
  EXPECT_FALSE(Visible("Btn_Simul_MD_Stop"));
  EXPECT_TRUE(Visible("Btn_SimulMD_Exit"));
  EXPECT_EQ(Win->Plot(1)->XY_Curves[1].Legende_Y, "Sampling volumes size [mm]");
  EXPECT_EQ(Button("Btn_Simul_MD_Run").Status(), Btn_Off);
}

TEST_F(Simul_Run, The_Displays_Of_1D_And_3D) {
  for (const int32_t mpx : {Mpx_1D, Mpx_3D}) {
    SCOPED_TRACE(mpx == Mpx_1D ? "1D" : "3D");
    // Both dimensions share the fixture, so the notes of the 1D run would otherwise be counted
    // with those of the 3D run.
    Seen.clear();
    Q.Tr_Data_Emi_Indice = Q.Tr_Data_Rec_Indice = 7;
    Open(mpx);
    Play({{20, "Btn_Simul_MD_Show_Velocity"}, {20, "Btn_Simul_MD_Stop"}});
    Press("Btn_Simul_MD_Run");
    ASSERT_EQ(Seen.size(), 2u);
    // The first note is taken in the starting display, the second after the press on velocity. One
    // plot per component gives 1 in 1D and 3 in 3D, and plot 1 then carries Vz or Vx.
    EXPECT_EQ(Seen[0].Plots, mpx == Mpx_1D ? 1 : 3);
    EXPECT_EQ(Seen[1].Legend, mpx == Mpx_1D ? "Vz [mm/s]" : "Vx [mm/s]");
    EXPECT_EQ(Q.MD_Execution_Mode, 0);
  }
}

// The run bar at the widths the main window can have (it gives this window
// its size), from a wide screen's down to the narrowest: while a simulation
// runs, every control of the bottom strip shows whole, inside the strip,
// over no other.
TEST_F(Simul_Run, The_Run_Bar_Shows_Every_Control_Whole_At_Any_Window_Width) {
  struct TPlaced {
    std::string Name;
    gui::Rect Area;  // in the strip
  };
  for (const int Width : {1684, 1280, 1180, 1024, 1000}) {
    SCOPED_TRACE(Width);
    Open(Mpx_2D, Width, 740);
    gui::Control* Strip = Find("Pnl_Simul_MD_Info");
    std::vector<TPlaced> Shown;
    // The controls are measured on the first message round, while the run is on; the filled list
    // makes later rounds return at once. Stop is pressed from here too, since the press on Run
    // does not return before the run ends.
    TMain_MD_Simul_Scr::Set_Message_Pump([&] {
      if (!Shown.empty()) return;
      // Controls sit at different depths of nesting, so each position is taken on the screen and
      // the strip's origin subtracted, which makes them comparable.
      const gui::Point Origin = Strip->Client_To_Screen({0, 0});
      const auto Place = [&](const gui::Control* c) {
        const gui::Point p = c->Client_To_Screen({0, 0});
        Shown.push_back({c->Name(), {p.X - Origin.X, p.Y - Origin.Y, p.X - Origin.X + c->Width(),
                                     p.Y - Origin.Y + c->Height()}});
      };
      for (const gui::Control* c : Strip->Children()) {
        if (!c->Visible()) continue;
        // These two panels are replaced by their children. Placed themselves, they would count as
        // overlapping the controls they contain.
        if (c->Name() == "Pnl_Simul_MD_Run_Selection" || c->Name() == "Pnl_Simul_MD_filter") {
          for (const gui::Control* k : c->Children())
            if (k->Visible()) Place(k);
        } else {
          Place(c);
        }
      }
      if (Width == 1000) {
        gui::test::Pump_For(50);
        EXPECT_TRUE(Win->Save_Screenshot(gui::test::Output_Dir() + "/simul_run_bar_1000.png"));
      }
      Press("Btn_Simul_MD_Stop");
    });
    Press("Btn_Simul_MD_Run");
    ASSERT_FALSE(Shown.empty());
    for (size_t i = 0; i < Shown.size(); ++i) {
      const TPlaced& a = Shown[i];
      EXPECT_GE(a.Area.Left, 0) << a.Name;
      EXPECT_GE(a.Area.Top, 0) << a.Name;
      EXPECT_LE(a.Area.Right, Strip->Client_Width()) << a.Name;
      EXPECT_LE(a.Area.Bottom, Strip->Client_Height()) << a.Name;
      for (size_t j = i + 1; j < Shown.size(); ++j) {
        const gui::Rect& r = Shown[j].Area;
        // The comparisons are strict, so neighbours may touch: a control ending at 100 and the
        // next starting at 100 do not overlap.
        const bool Overlap =
            a.Area.Left < r.Right && r.Left < a.Area.Right && a.Area.Top < r.Bottom && r.Top < a.Area.Bottom;
        EXPECT_FALSE(Overlap) << a.Name << " and " << Shown[j].Name;
      }
    }
  }
}

TEST_F(Simul_Run, The_Particles_Flow_Until_Stop) {
  Open(Mpx_2D);
  // The mode word is kept to check that the animation leaves it as it found it.
  const int32_t mode = Q.Mpx_Mode;
  Play({{5, "Btn_Simul_MD_Clear"}, {5, "Btn_Simul_MD_Stop"}});
  // This button starts the animation and the press blocks until Stop, as Run does for the other
  // displays. Clear in between must leave it in mode 1.
  Press("Btn_Simul_MD_Show_Particules");
  ASSERT_EQ(Seen.size(), 2u);
  EXPECT_EQ(Seen[0].Mode, 1);
  EXPECT_EQ(Seen[1].Mode, 1);
  EXPECT_EQ(Seen[0].Plots, 1);
  EXPECT_EQ(Q.Mpx_Mode, mode);
  EXPECT_EQ(Q.MD_Execution_Mode, 0);
  EXPECT_EQ(Q.Ptr_SimPart_Base, nullptr);
  EXPECT_TRUE(Visible("Btn_SimulMD_Exit"));
}

// The I and Q traces of the gate stay on the plot after each cycle.
TEST_F(Simul_Run, The_IQ_Of_The_Gate_Are_Drawn) {
  Open(Mpx_2D);
  // The number of gates comes from the set-up, so the middle gate can only be chosen after
  // opening.
  Q.Simul_IQ_Gate = Q.Nb_Gates / 2;
  int rounds = 0;
  int32_t i_pixels = 0, q_pixels = 0;
  TMain_MD_Simul_Scr::Set_Message_Pump([&] {
    ++rounds;
    // The display changes on round 5 and the pixels are counted on round 80, which leaves many
    // cycles in which the traces could have been wiped.
    if (rounds == 5) Press("Btn_Simul_MD_Show_IQ");
    if (rounds != 80) return;
    EXPECT_EQ(Q.MD_Execution_Mode, 5);
    gui::Canvas& c = Win->Plot(1)->Canvas();
    for (int y = 0; y < c.Height(); ++y)
      for (int x = 0; x < c.Width(); ++x) {
        // Counting by colour works because the fixture gives channels 1 and 2 colours different
        // from each other and from the ground, axes and text.
        i_pixels += c.Pixel(x, y) == Q.Color_Channel[1] ? 1 : 0;
        q_pixels += c.Pixel(x, y) == Q.Color_Channel[2] ? 1 : 0;
      }
    Press("Btn_Simul_MD_Stop");
  });
  Press("Btn_Simul_MD_Run");
  EXPECT_GE(rounds, 80);
  EXPECT_GT(i_pixels, 50);
  EXPECT_GT(q_pixels, 50);
}

TEST_F(Simul_Run, A_Run_Refused_Leaves_The_Idle_Picture) {
  // Both velocities are zeroed before opening, so the set-up already warns there; the questions
  // are cleared afterwards. No pump is installed, as the press on Run has to come back by itself.
  Q.MD_Simul_V_From = Q.MD_Simul_V_To = 0;  // a field at rest: no set-up to run on
  Open(Mpx_2D);
  Asked.Questions.clear();
  Press("Btn_Simul_MD_Run");
  EXPECT_EQ(Q.MD_Execution_Mode, 0);
  EXPECT_EQ(Q.Simulation_Runing, 0);
  EXPECT_TRUE(Visible("Pnl_Simul_Md_Cmd"));
  EXPECT_EQ(Win->Plot(1)->XY_Curves[1].Legende_Y, "Sampling volumes size [mm]");
}

TEST_F(Simul_Window_Test, Exit_Asks_And_No_Keeps_The_Window) {
  const Question Exit{"ZUZ simulation", "Exit the simuation software", "", "No", "Yes"};
  Open(Mpx_2D);
  Asked.Questions.clear();
  Asked.Answers = {2};
  // Zero serves as a marker: a positive depth after the refusal shows that the window went through
  // its set-up again.
  Q.MD_Depth_To = 0;
  Press("Btn_SimulMD_Exit");
  EXPECT_EQ(Asked.Questions, std::vector<Question>{Exit});
  EXPECT_EQ(Win->Modal_Result(), gui::mrNone);
  ASSERT_NE(Win->Plot(1), nullptr);
  EXPECT_GT(Q.MD_Depth_To, 0);  // set up again
  EXPECT_EQ(Button("Btn_SimulMD_Exit").Status(), Btn_Off);
  // "Yes": the plots go and the window's result ends its modal loop.
  Asked.Answers = {1};
  Press("Btn_SimulMD_Exit");
  EXPECT_EQ(Win->Modal_Result(), gui::mrOk);
  EXPECT_EQ(Win->Plot(1), nullptr);
  // Q outlives the window's plots, so every curve has to drop its pointer when they are destroyed.
  for (const TQuor_Curves& c : Q.Quor_Curves) EXPECT_EQ(c.Ryn_Plot, nullptr);
}

TEST_F(Simul_Window_Test, A_Close_Request_Is_An_Exit) {
  const Question Exit{"ZUZ simulation", "Exit the simuation software", "", "No", "Yes"};
  Open(Mpx_2D);
  Asked.Questions.clear();
  Asked.Answers = {2};
  // Closing goes through the same question as the Exit button; the answer 2 keeps the window shown
  // and its plots alive.
  Win->Close();
  EXPECT_EQ(Asked.Questions, std::vector<Question>{Exit});
  EXPECT_TRUE(Win->Visible());
  ASSERT_NE(Win->Plot(1), nullptr);

  // During a run: the run stops first, then the window closes.
  Asked.Questions.clear();
  TMain_MD_Simul_Scr::Set_Message_Pump([&] {
    // The empty list makes the request happen once only: the exit question it raises is recorded,
    // and later rounds no longer close.
    if (Q.Simulation_Runing == 1 && Asked.Questions.empty()) {
      Asked.Answers = {1};
      Win->Close();
    }
  });
  Press("Btn_Simul_MD_Run");
  EXPECT_EQ(Asked.Questions, std::vector<Question>{Exit});
  EXPECT_EQ(Win->Modal_Result(), gui::mrOk);
  EXPECT_EQ(Win->Plot(1), nullptr);
  // The particle store is released on this way out as well, not just after Stop.
  EXPECT_EQ(Q.Ptr_SimPart_Base, nullptr);
}

TEST_F(Simul_Window_Test, Help_Opens_The_Simulation_Page) {
  gui::test::Recording_Help_Viewer help;
  gui::Set_Help_Viewer(&help);
  Open(Mpx_2D);
  Q.Ryn_Model = Model_RynE;
  Press("Btn_SimulMD_Help");
  // The viewer is a local object, so it is taken out again before it goes out of scope.
  gui::Set_Help_Viewer(nullptr);
  EXPECT_EQ(help.pages, std::vector<std::string>{Q.Quor_Dir + "quor_5400.chm#simulation.html"});
  EXPECT_EQ(Button("Btn_SimulMD_Help").Status(), Btn_Off);
}

TEST_F(Simul_Window_Test, Closing_Keeps_Or_Restores_The_Measurement) {
  const Question Keep_2D{"ZUZ simulation", "Keep the simulation parameters", "and enter in ZUZ MD mode?", "No",
                         "Yes"};
  // The mode word loses the window's bits in both cases. Yes adds the 2D bit 2 to the channels in
  // use, 0x30 | 4 = 0x34, and No returns to 0x30.
  struct Case {
    int32_t Answer;
    int32_t Mpx_After, Measured_After, Tgc_After, Channel_After, Speed_After;
  };
  // Opened in 1D on channel 3 (measuring velocity, automatic TGC, 1480 m/s),
  // then 2D on channel 10 (1449 m/s stored there, set to 1500).
  const Case cases[] = {{1, 0x34, 40, 0, 10, 1500}, {2, 0x30, 0, 2, 3, 1480}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Answer == 1 ? "Yes" : "No");
    // Channel 10 is written first and channel 3 last, each from the values then in Q, so Q ends up
    // holding the measurement of channel 3 when the command starts.
    Q.Sound_Speed = 1449;
    Parameter::Write_Para_Fct_And_Tgc(10);
    Q.Sound_Speed = 1480;
    Q.Current_Channel = 3;
    Q.Mpx_Mode = 0x30;  // channels 1 and 2 in use
    Q.Measured_Data = 0;
    Q.Tgc_Mode = 2;
    Q.QUOR_Fct_Mode = 1;
    Parameter::Write_Para_Fct_And_Tgc(3);
    // This replaces the modal showing of the window and plays the whole visit before returning, as
    // the command expects. It runs inside Execute_Function, while c is still valid.
    Flow_2D3D_Services().Show_MD_Simul_Window = [&] {
      EXPECT_EQ(Q.Mpx_Mode, 0x30 | Mpx_Window_Bits);
      Open(Q.Mpx_Mode);
      Asked.Answers = {1, 1, 1};  // channel 10, sound speed, exit
      Press("Btn_Simul_Mode_2D");
      Press("Btn_SimulMD_Exit");
      // The next question comes from the command after this function returns, so its answer is
      // prepared here and the earlier questions are dropped.
      Asked.Answers = {c.Answer};
      Asked.Questions.clear();
      Win->Hide();
    };
    Q.Execution_Code = Cmd_MD_Simulation;
    EXPECT_EQ(Execute::Execute_Function(), Exec_Reprogram);
    EXPECT_EQ(Asked.Questions, std::vector<Question>{Keep_2D});
    EXPECT_EQ(Q.Mpx_Mode, c.Mpx_After);
    EXPECT_EQ(Q.Measured_Data, c.Measured_After);
    EXPECT_EQ(Q.Tgc_Mode, c.Tgc_After);
    EXPECT_EQ(Q.Current_Channel, c.Channel_After);
    EXPECT_EQ(Q.Sound_Speed, c.Speed_After);
    EXPECT_EQ(Q.MD_Execution_Mode, -1);
  }
}

// Here the command shows the real window modally, and the handler of the messages plays the user.
TEST_F(Simul_Window_Test, The_Command_Shows_The_Window_Modally_Until_It_Is_Left) {
  // A field at rest warns as the window sets up; the user then closes the
  // window, leaves it, and keeps nothing.
  int asked = 0;
  std::vector<std::string> titles;
  Info::Set_Show_Info_Handler([&](const std::string& t, const std::string& l1, const std::string&, const std::string&,
                                  const std::string&) {
    titles.push_back(t + "|" + l1);
    // Closing from inside the first message can raise the exit question before this call returns.
    // The counter is read again afterwards, and only the third question, about keeping the
    // parameters, gets 2 for No.
    if (++asked == 1) Win->Close();
    return asked == 3 ? 2 : 1;
  });
  Q.MD_Simul_V_From = Q.MD_Simul_V_To = 0;
  Q.Current_Channel = 1;
  Q.Mpx_Mode = 0;
  // The size is unlike the fixture's design width, so equal widths at the end show that the
  // simulation window took the main window's.
  Main.Window().Set_Bounds(30, 40, 1100, 760);
  Q.Execution_Code = Cmd_MD_Simulation;
  EXPECT_EQ(Execute::Execute_Function(), Exec_Reprogram);
  // The handler refers to local variables, so it is removed before they disappear.
  Info::Set_Show_Info_Handler(nullptr);
  EXPECT_EQ(titles, (std::vector<std::string>{"WARNING|At least one velocity field must be above zero",
                                              "ZUZ simulation|Exit the simuation software",
                                              "ZUZ simulation|Keep the simulation parameters"}));
  EXPECT_FALSE(Win->Visible());
  EXPECT_EQ(Win->Modal_Result(), gui::mrOk);
  EXPECT_EQ(Win->Width(), Main.Window().Width());
  // Nothing was kept, so the mode word is back at its value from before the command, without the
  // window's bits.
  EXPECT_EQ(Q.Mpx_Mode, 0);
  EXPECT_FALSE(gui::Application::Instance().Has_Idle_Handler());
}

}  // namespace
