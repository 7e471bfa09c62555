// The running program on the simulated instrument with the two-PRF
// correction: the channel chosen, the assisted mode left, the velocity scale
// factor set and the correction set up in the Filters menu's aliasing panel
// as the user does, the parameters the program derives drive the
// simulated instrument, and the decoded, corrected profile shows the flow the
// instrument shows without the correction, inside the first range and
// beyond it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "Program_Fixture.h"
#include "engine/Bit_Words.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Panels.h"
#include "support/gui/Gui_Test_Support.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace {

using gui::test::Scripted_Pump;
using startup_test::Program;

// The user's entry of a value into a value button.
void Enter(Program& p, const std::string& Name, double V) {
  auto& b = p.Find<TNv_Value_Button_V1>(Name);
  b.SetBtn_Value(V);
  ASSERT_TRUE(b.OnNewValue) << Name;
  b.OnNewValue(&b);
}

// The aliasing panel of the Filters menu as the user fills it in: the
// correction enabled with the two-PRF method, a second period 20 % longer,
// the reference unfiltered, the three profiles shown; then Accept.
void Set_Two_Prf_Correction(Program& p, bool& Panel_Seen) {
  auto Later = [](std::function<void()> Step) { Scripted_Pump::Add_Step(std::move(Step)); };
  Later([&p, &Panel_Seen] {
    Panel_Seen = p.Find<gui::Control>("Pnl_Aliasing_Define").Visible();
    p.Press("Btn_Aliasing_Auto_Correct");
  });
  Later([&p] { p.Press("Btn_Alia_Method_Prf"); });
  Later([&p] { Enter(p, "Btn_Alia_Delta_PRF", 20); });
  Later([&p] {
    if (Bit_Words::Test_Bit(Q.Aliasing_Ctrl_1, Bit_Words::Alia_Ref_Filter_On_Bit)) p.Press("Btn_Alia_Refer_Filter");
    for (const auto& [Name, Curve] : {std::pair{"Btn_Alia_Show_Uncorrected", Bit_Words::Alia_Curve_Uncorrected},
                                      std::pair{"Btn_Alia_Show_Corrected", Bit_Words::Alia_Curve_Corrected},
                                      std::pair{"Btn_Alia_Show_Reference", Bit_Words::Alia_Curve_Reference}})
      if (!Bit_Words::Alia_Curve_Shown(Q.Aliasing_Ctrl_2, Curve)) p.Press(Name);
  });
  Later([&p] { p.Press("Btn_Aliasing_Define_Accept"); });
  p.Press("Btn_Alia_Define");
}

TEST(Two_Prf_Live, The_Corrected_Profile_Shows_The_Simulated_Flow) {
  // The simulated flow of channel c is 20 c codes of the first period
  // (beyond the first range from 128 on): RynE channel 3 inside it, channel
  // 8 of the older models beyond it.
  struct Case {
    std::string Model;
    int32_t Channel;
    double Codes;
  };
  for (const Case& c : {Case{"RynE", 3, 60}, Case{"RynC", 8, 160}}) {
    SCOPED_TRACE(c.Model + " channel " + std::to_string(c.Channel));
    Program p;
    p.Choose = c.Model;
    p.Quit_After = 50;
    double Plain = NAN;  // the flow shown without the correction, in codes
    int32_t Curve = 0;
    double Measured[3] = {NAN, NAN, NAN}, Factor = NAN, Range = NAN, Period_Ratio = NAN;
    bool Active = false, Panel_Seen = false;
    p.On_Profile = [&](int32_t n) {
      if (n == 3) {
        p.Press("Btn_Select_CH" + std::to_string(c.Channel));
      } else if (n == 10) {
        ASSERT_EQ(Q.Current_Channel, c.Channel);
        Plain = 0;
        for (int32_t g = 1; g <= Q.Nb_Gates; ++g) Plain += Q.Quor_Curves[Q.First_Quor_Curve[c.Channel]].Y[g];
        Plain /= Q.Nb_Gates * Q.Coded_Value_To_Velocity;
        // The correction is offered in manual mode only: Preferences >
        // assisted mode off.
        if (Q.Assisted_Mode) p.Press("Btn_Assisted_Mode");
      } else if (n == 15) {
        // It needs the velocity scale factor 1 (manual parameters panel).
        Enter(p, "Btn_Scale_Angle", 1);
      } else if (n == 20) {
        Set_Two_Prf_Correction(p, Panel_Seen);
      } else if (n == 45) {
        Active = (Q.Aliasing_Ctrl_1 & 0xD) == 1;
        Curve = Q.First_Quor_Curve[Q.Current_Channel];
        for (int k = 0; k < 3; ++k) Measured[k] = Q.Quor_Curves[Curve + k].Y[Q.Nb_Gates / 2];
        Factor = Q.Coded_Value_To_Velocity;
        Range = 128 * Q.Coded_Value_To_Velocity;
        Period_Ratio = static_cast<double>(Q.Prf_Periode_us_Dealiazed) / Q.Prf_Periode_us;
      }
    };
    p.Start();
    Scripted_Pump::Clear();
    Panels::Set_Message_Pump(&Scripted_Pump::Pump);
    p.Run();
    Panels::Set_Message_Pump(nullptr);
    EXPECT_TRUE(p.Ended());
    EXPECT_TRUE(Panel_Seen);
    EXPECT_TRUE(Scripted_Pump::Done());
    ASSERT_TRUE(Active);
    EXPECT_NEAR(Period_Ratio, 1.2, 0.01);
    const double Flow = c.Codes * Factor;
    // Inside the first range the plain profile already shows the flow
    // (its noise averages out to within a code).
    if (c.Codes < 128) EXPECT_NEAR(Plain, c.Codes, 1.5);
    // The measured profile is the flow folded into the first range; the
    // reference shows it within one of its codes (five of the first
    // period's); the corrected profile shows it within a code.
    const double Folded = Flow - 2 * Range * std::round(Flow / (2 * Range));
    EXPECT_NEAR(Measured[0], Folded, 1.5 * Factor);
    EXPECT_NEAR(Measured[2], Flow, 5 * Factor);
    EXPECT_NEAR(Measured[1], Flow, 1.5 * Factor);
  }
}

}  // namespace
