// The running program on the simulated instrument with the two-PRF
// correction: the channel chosen, the assisted mode left and the correction
// set up as the user does, the parameters the program derives drive the
// simulated instrument, and the decoded, corrected profile shows the flow the
// instrument shows without the correction, inside the first range and
// beyond it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Program_Fixture.h"
#include "engine/Bit_Words.h"
#include "engine/Commands.h"
#include "engine/Quor_Data.h"

namespace {

using startup_test::Program;

// Asked, two-PRF method, second period 20 % longer.
constexpr int32_t Two_Prf_20 = 0x2 | (20 << 8);
// The uncorrected, corrected and reference profiles shown.
constexpr int32_t Show_All = 0x7 | (0x7 << 3);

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
    p.Quit_After = 40;
    double Plain = NAN;  // the flow shown without the correction, in codes
    int32_t Curve = 0;
    double Measured[3] = {NAN, NAN, NAN}, Factor = NAN, Range = NAN, Period_Ratio = NAN;
    bool Active = false;
    p.On_Profile = [&](int32_t n) {
      if (n == 3) {
        p.Press("Btn_Select_CH" + std::to_string(c.Channel));
      } else if (n == 10) {
        ASSERT_EQ(Q.Current_Channel, c.Channel);
        Plain = 0;
        for (int32_t g = 1; g <= Q.Nb_Gates; ++g) Plain += Q.Quor_Curves[Q.First_Quor_Curve[c.Channel]].Y[g];
        Plain /= Q.Nb_Gates * Q.Coded_Value_To_Velocity;
        // Manual mode, velocity scale factor 1 and the correction, as the
        // preferences menu and the aliasing panel's Accept leave them.
        Q.Assisted_Mode = false;
        Q.Scale_Angle = 3141;
        Q.Aliasing_Ctrl_1 = Two_Prf_20;
        Q.Aliasing_Ctrl_2 = Show_All;
        Q.Execution_Code = Cmd_Restart;
      } else if (n == 35) {
        Active = (Q.Aliasing_Ctrl_1 & 0xD) == 1;
        Curve = Q.First_Quor_Curve[Q.Current_Channel];
        for (int k = 0; k < 3; ++k) Measured[k] = Q.Quor_Curves[Curve + k].Y[Q.Nb_Gates / 2];
        Factor = Q.Coded_Value_To_Velocity;
        Range = 128 * Q.Coded_Value_To_Velocity;
        Period_Ratio = static_cast<double>(Q.Prf_Periode_us_Dealiazed) / Q.Prf_Periode_us;
      }
    };
    p.Start();
    p.Run();
    EXPECT_TRUE(p.Ended());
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
