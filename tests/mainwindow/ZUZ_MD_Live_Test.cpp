// ZUZ 2D and 3D in the running program on the simulated instrument: the mode
// set as the set-up panels set it, the profiles' velocity components, then
// module and angles, reach the plots and the vector plot with finite values;
// a picture of each is written into the build tree's shots.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "Program_Fixture.h"
#include "engine/Bit_Words.h"
#include "engine/MD_Curves.h"
#include "engine/Quor_Data.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Std_Controls.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/upper/Main_Window_Fixture.h"
#include "widgets/Ryn_Plot.h"
#include "widgets/vector_plot.h"

namespace {

using startup_test::Program;

// The mode as "Apply" of a 2D or 3D set-up panel leaves it on the older
// models, with the data to show.
void Enter(bool Three_D, int32_t Measured_Data) {
  const uint32_t m = static_cast<uint32_t>(Q.Mpx_Mode);
  Q.Mpx_Mode = static_cast<int32_t>((m & 0xFFFF3FF1u) | (Three_D ? 12u : 4u));
  Q.Tgc_Mode = 0;
  Q.QUOR_Fct_Mode = Bit_Words::Clear_Bit(Q.QUOR_Fct_Mode, Bit_Words::Fct_Pulse_Echo_Bit);
  Q.Measured_Data = Measured_Data;
  Q.MD_Execution_Mode = -1;
  Q.Execution_Code = 2;
}

// Whether every output curve holds finite values over the gates, and some
// of them are not zero.
bool Finite_Outputs(int Count) {
  int32_t in[3] = {0, 0, 0}, out[3] = {0, 0, 0};
  MD_Compute::Curves_In_ZUZ_MD(in[0], in[1], in[2], out[0], out[1], out[2]);
  bool some = false;
  for (int k = 0; k < Count; ++k)
    for (int32_t j = 1; j <= Q.Nb_Gates; ++j) {
      const double y = Q.Quor_Curves[out[k]].Y[j];
      if (!std::isfinite(y)) return false;
      some = some || y != 0;
    }
  return some;
}

// Pixels of a control's image that are not its ground colour.
int32_t Drawn_Pixels(gui::Canvas& c) {
  const gui::TColor ground = c.Pixel(1, 1);
  int32_t n = 0;
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x)
      if (c.Pixel(x, y) != ground) ++n;
  return n;
}

std::string Shot(Program& p, const std::string& Name) {
  gui::test::Pump_For(50);
  const std::string file = (std::filesystem::path(upper_test::Shots_Dir()) / Name).string();
  return p.Main().Save_Screenshot(file) ? file : std::string();
}

TEST(ZUZ_MD_Live, Components_Then_Module_And_Angles_Reach_The_Plots) {
  Program p;
  p.Quit_After = 0;
  enum { Velocity, In_2D, In_2D_Vectors, In_3D, Done } state = Velocity;
  int32_t shown = 0;
  std::string shot_2d, shot_vectors, shot_3d;
  bool finite_2d = false, finite_3d = false, vectors_shown = false, vectors_finite = false;
  int32_t vector_pixels = 0, emitter_item = -2, receiver_items = 0;
  double deter = 0;
  p.On_Profile = [&](int32_t n) {
    ++shown;
    switch (state) {
      case Velocity:
        if (n < 3) break;
        Enter(false, Meas_ZUZ_2D_Velocity);
        state = In_2D;
        shown = 0;
        break;
      case In_2D:
        if (Q.Measured_Data != Meas_ZUZ_2D_Velocity || shown < 6) break;
        finite_2d = Finite_Outputs(2);
        deter = Q.MD_Deter[1];
        if (auto* c = p.Main().Find_As<gui::Combo_Box>("Combo_ZUZ_2D_Tr_Emi")) emitter_item = c->Item_Index();
        if (auto* c = p.Main().Find_As<gui::Combo_Box>("Combo_ZUZ_3D_Tr_Rec")) receiver_items = c->Count();
        shot_2d = Shot(p, "zuz_2d_components.png");
        // The Display menu's vectors.
        Q.Display_Mode = Bit_Words::Set_Bit(Q.Display_Mode, Bit_Words::Disp_Vectors_Bit);
        Q.Execution_Code = 2;
        state = In_2D_Vectors;
        shown = 0;
        break;
      case In_2D_Vectors:
        if (shown < 6) break;
        vectors_shown = Q.Vectors_Plot[1] != nullptr && Q.Vectors_Plot[1]->Visible();
        if (vectors_shown) vector_pixels = Drawn_Pixels(Q.Vectors_Plot[1]->Canvas());
        vectors_finite = Finite_Outputs(2);
        shot_vectors = Shot(p, "zuz_2d_vectors.png");
        Q.Display_Mode = Bit_Words::Clear_Bit(Q.Display_Mode, Bit_Words::Disp_Vectors_Bit);
        Enter(true, Meas_ZUZ_3D_Module);
        state = In_3D;
        shown = 0;
        break;
      case In_3D:
        if (Q.Measured_Data != Meas_ZUZ_3D_Module || shown < 6) break;
        finite_3d = Finite_Outputs(3);
        shot_3d = Shot(p, "zuz_3d_module_angles.png");
        state = Done;
        Q.Execution_Code = 1;
        break;
      case Done: break;
    }
  };
  p.Start();
  p.Main().Set_Client_Size(1280, 800);
  p.Run();
  EXPECT_TRUE(p.Ended());
  ASSERT_EQ(state, Done);
  EXPECT_TRUE(finite_2d);
  EXPECT_TRUE(finite_3d);
  EXPECT_NE(deter, 0);
  EXPECT_TRUE(vectors_shown);
  EXPECT_TRUE(vectors_finite);
  EXPECT_GT(vector_pixels, 500);
  // The catalogue was read at start-up and the refresh chose the set-up's probes.
  EXPECT_EQ(receiver_items, 17);
  EXPECT_EQ(emitter_item, Q.Tr_Data_Emi_Indice);
  EXPECT_FALSE(shot_2d.empty());
  EXPECT_FALSE(shot_3d.empty());
  EXPECT_FALSE(shot_vectors.empty());
  EXPECT_EQ(p.Log().find("cannot be used"), std::string::npos) << p.Log();
}

}  // namespace
