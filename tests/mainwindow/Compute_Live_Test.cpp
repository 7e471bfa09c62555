// The Compute menu in the running program on the simulated instrument: the
// gate spectrum comes up with its panel and its cursor, its number of points
// reaches the emissions, and the flow rate follows with its own panel.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Program_Fixture.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "platform/gui/Std_Controls.h"
#include "widgets/Nv_Button_V1.h"

namespace {

using startup_test::Program;

class Compute_Live : public ::testing::Test {
 protected:
  Program P;

  template <class T = gui::Control>
  T& Find(const std::string& Name) {
    T* c = P.Main().Find_As<T>(Name);
    if (c == nullptr) throw std::runtime_error("no control " + Name);
    return *c;
  }
  void Press(const std::string& Name) {
    auto& b = Find<TNv_Button_V1>(Name);
    b.SetStatus(b.Status() == Btn_Off ? Btn_On : Btn_Off);
    b.Change_State();
  }
};

TEST_F(Compute_Live, Gate_Spectrum_Then_Flow_Rate) {
  enum { Velocity, Spectrum, Points, Flow, Done } state = Velocity;
  int32_t shown_in_state = 0;
  bool fft_panel = false, flow_panel = false;
  int32_t spectrum_cursors = 0, spectrum_nprf = 0, flow_cursors = 0;

  P.Quit_After = 0;
  P.Start();
  P.On_Profile = [&](int32_t n) {
    ++shown_in_state;
    switch (state) {
      case Velocity:
        if (n < 3) break;
        Q.Doppler_Angle = 70;
        Press("Btn_Compute_Profile_And_Gate_FFT");
        state = Spectrum;
        shown_in_state = 0;
        break;
      case Spectrum:
        if (Q.Measured_Data != Meas_Velocity_Spectrum || shown_in_state < 2) break;
        fft_panel = Find("Pnl_FFT_Parameters").Visible();
        spectrum_cursors = Q.Quor_Nb_Cursors;
        {
          auto& combo = Find<gui::Combo_Box>("Combo_Nbp_FFT");
          combo.Set_Item_Index(3);
          combo.OnChange(&combo);
        }
        state = Points;
        shown_in_state = 0;
        break;
      case Points:
        if (shown_in_state < 2) break;
        spectrum_nprf = Q.Nprf;
        Press("Btn_Compute_Profile_And_Flow");
        state = Flow;
        shown_in_state = 0;
        break;
      case Flow:
        if (Q.Measured_Data != Meas_Velocity_Flow_Rate || shown_in_state < 2) break;
        flow_panel = Find("Pnl_Flow_Parameters").Visible();
        flow_cursors = Q.Quor_Nb_Cursors;
        state = Done;
        Q.Execution_Code = 1;
        break;
      case Done: break;
    }
    if (n > 200) Q.Execution_Code = 1;
  };
  P.Run();

  EXPECT_EQ(state, Done);
  EXPECT_TRUE(fft_panel);
  EXPECT_EQ(spectrum_cursors, 1);
  EXPECT_EQ(Q.Nb_Tir_FFT, 512);
  EXPECT_EQ(spectrum_nprf, 512);
  EXPECT_TRUE(flow_panel);
  // The walls of the pipe: the display set-up puts its two cursors.
  EXPECT_EQ(flow_cursors, 2);
  EXPECT_TRUE(P.Ended());
}

}  // namespace
