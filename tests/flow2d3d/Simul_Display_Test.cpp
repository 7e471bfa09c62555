// The display set-up of the simulation window: the plots' places for one,
// two and three receivers, the frequency and velocity scales, the curves of
// each display, the picture of the sampling volumes, and the parameters
// written into the panels.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "Simul_Window_Fixture.h"
#include "flow2d3d/Simul_MD_Affi_Display.h"
#include "platform/gui/Std_Controls.h"

namespace {

using namespace simul_window_test;

TEST_F(Simul_Window_Test, Plots_Of_One_Two_And_Three_Receivers) {
  struct Case {
    int32_t Mpx;
    int32_t Mode;
    std::array<int, 3> Left, Width;
    int Shown;
  };
  // A client 1000 wide; the strip is 130 high, the plots 700 - 130 - 30 high.
  const Case cases[] = {
      {Mpx_3D, 2, {10, 343, 676}, {313, 313, 313}, 3}, {Mpx_3D, 7, {10, 343, 676}, {313, 313, 313}, 3},
      {Mpx_2D, 3, {10, 510, 0}, {490, 490, 0}, 2},     {Mpx_1D, 2, {10, 0, 0}, {980, 0, 0}, 1},
      {Mpx_2D, 5, {10, 0, 0}, {980, 0, 0}, 1},         {Mpx_2D, 6, {10, 0, 0}, {980, 0, 0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Mode) + " " + std::to_string(c.Shown));
    Open(c.Mpx, 1000, 700);
    Q.MD_Execution_Mode = c.Mode;
    Simul_MD_Affi::Simul_MD_Fixe_Display();
    for (int32_t k = 1; k <= 3; ++k) {
      EXPECT_EQ(Win->Plot(k)->Visible(), k <= c.Shown) << k;
      if (k > c.Shown) continue;
      const auto b = Bounds(k);
      EXPECT_EQ(b[0], c.Left[k - 1]) << k;
      EXPECT_EQ(b[1], 10) << k;
      EXPECT_EQ(b[2], c.Width[k - 1]) << k;
      EXPECT_EQ(b[3], 540) << k;
    }
    // The strip: Stop and the display choice while running.
    EXPECT_TRUE(Visible("Btn_Simul_MD_Stop"));
    EXPECT_FALSE(Visible("Btn_SimulMD_Exit"));
    EXPECT_TRUE(Visible("Pnl_Simul_MD_Run_Selection"));
    EXPECT_EQ(Visible("Pnl_Simul_MD_filter"), c.Mode != 5);
    EXPECT_FALSE(Visible("Pnl_Simul_Md_Cmd"));
  }
}

TEST_F(Simul_Window_Test, The_Curves_Of_A_Display) {
  Open(Mpx_2D);
  Q.Filter_Selected = 1;
  Q.MD_Execution_Mode = 3;
  Simul_MD_Affi::Simul_MD_Fixe_Display();
  // References 1, 2 on plots 1, 2; the simulated 3, 4 on the same plots,
  // each simulated curve with a filter slot.
  struct Case {
    int32_t Curve, Plot, No;
    const char* Label;
    bool Filtered;
  };
  const Case cases[] = {{1, 1, 1, "Vy = ", false}, {2, 2, 1, "Vz = ", false}, {3, 1, 2, "Vy = ", true},
                        {4, 2, 2, "Vz = ", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Curve);
    const TQuor_Curves& q = Q.Quor_Curves[c.Curve];
    EXPECT_EQ(q.Ryn_Plot, Win->Plot(c.Plot));
    EXPECT_EQ(q.No_Curve_Ryn_Plot, c.No);
    EXPECT_EQ(q.Y_Legende, c.Label);
    EXPECT_EQ(q.Y_Unit, " m/s");
    EXPECT_EQ(q.X_Legende, "Depth = ");
    EXPECT_EQ(q.Nb_Values, Q.Nb_Gates);
    EXPECT_EQ(q.Status & 3, 3);
    EXPECT_EQ(((q.Status >> Curve_Filter_Slot_Bit) & 15) != 0, c.Filtered);
    EXPECT_EQ(q.Color, c.Curve <= 2 ? Q.Color_Channel[1] : Q.Color_Channel[2]);
  }
  EXPECT_EQ(Q.Quor_Curves[5].Status, 0);
  EXPECT_EQ(Win->Plot(1)->XY_Curves[1].Legende_X, "Depth [mm]");
  EXPECT_DOUBLE_EQ(Win->Plot(1)->XY_Curves[1].Vmin_X, Q.MD_Depths[1]);
  EXPECT_DOUBLE_EQ(Win->Plot(1)->XY_Curves[1].Range_X, Q.MD_Depths[Q.Nb_Gates] - Q.MD_Depths[1]);
  // Module and angle: the angle plots span -200 to 200 degrees.
  Q.MD_Execution_Mode = 4;
  Simul_MD_Affi::Simul_MD_Fixe_Display();
  EXPECT_EQ(Win->Plot(2)->XY_Curves[1].Legende_Y, "phase [deg]");
  EXPECT_EQ(Win->Plot(2)->XY_Curves[1].Vmin_Y, -200);
  EXPECT_EQ(Win->Plot(2)->XY_Curves[1].Range_Y, 400);
  EXPECT_EQ(Q.Quor_Curves[3].Y_Legende, "Module = ");
  EXPECT_EQ(Q.Quor_Curves[4].Y_Unit, " deg");
}

TEST_F(Simul_Window_Test, Frequency_And_Velocity_Scales) {
  Open(Mpx_2D);
  TRyn_Plot& p = *Win->Plot(1);
  const TRyn_Plot::TXY_Curve& r = p.XY_Curves[1];
  // 127 codes each side of the offset; f Hz per code.
  const double f = 10;
  Q.Aliasing_Ctrl_1 = 0;
  Q.Coded_Value_To_Frequency_For_Tr1 = f;
  Q.Coded_Value_To_Frequency_Dealiazed_TR1 = 3 * f;
  struct Case {
    int32_t Offset;
    bool Dealiased;
    double Low, High;
  };
  const Case cases[] = {{0, false, -127 * f, 127 * f}, {64, false, -190.5 * f, 63.5 * f}, {0, true, -381 * f, 381 * f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Offset);
    Q.Tr1_Frequency_Offset = c.Offset;
    Q.Aliasing_Ctrl_1 = c.Dealiased ? 1 : 0;
    Simul_MD_Affi::Simul_MD_Plot_Frequency_Scale_Init(p, 1);
    EXPECT_DOUBLE_EQ(r.Vmin_Y, c.Low);
    EXPECT_DOUBLE_EQ(r.Vmin_Y + r.Range_Y, c.High);
    EXPECT_TRUE(p.Movable_Y_Scale());
    EXPECT_EQ(r.Legende_Y, "Doppler frequency REC1 [Hz]");
  }
  // The dragged scale becomes the receiver's offset: a scale from -190.5 f
  // to 63.5 f is 64 codes up; a double click clears it.
  Q.Aliasing_Ctrl_1 = 0;
  Q.Tr1_Frequency_Offset = 0;
  p.XY_Curves[1].Vmin_Y = -190.5 * f;
  p.XY_Curves[1].Range_Y = 254 * f;
  p.On_Y_Scale_Changed(&p);
  EXPECT_EQ(Q.Tr1_Frequency_Offset, 64);
  p.On_Y_Scale_DblClick(&p);
  EXPECT_EQ(Q.Tr1_Frequency_Offset, 0);

  struct Speed {
    int32_t Fac;
    double Max, Min, Low, High;
  };
  const Speed speeds[] = {{150, 0, 0, -10, 10}, {120, 100, 100, 90, 110}, {110, 50, -20, -22, 55}};
  for (const Speed& s : speeds) {
    SCOPED_TRACE(s.Max);
    Q.MD_V_Fac = s.Fac;
    Simul_MD_Affi::Simul_MD_Plot_Speed_Scale(p, s.Max, s.Min);
    EXPECT_DOUBLE_EQ(r.Vmin_Y, s.Low);
    EXPECT_DOUBLE_EQ(r.Vmin_Y + r.Range_Y, s.High);
  }
}

TEST_F(Simul_Window_Test, The_Picture_Of_The_Sampling_Volumes) {
  for (const int32_t mpx : {Mpx_1D, Mpx_2D}) {
    const bool one_d = mpx == Mpx_1D;
    SCOPED_TRACE(one_d ? "1D" : "2D");
    Open(mpx);
    ASSERT_GT(Q.Nb_Gates, 10);
    const TRyn_Plot& p = *Win->Plot(1);
    EXPECT_TRUE(p.Visible());
    EXPECT_EQ(p.XY_Curves[1].Legende_Y, "Sampling volumes size [mm]");
    // Beam axes and outline; no receiver axes with one probe.
    for (int32_t c : {1, 4, 5}) EXPECT_TRUE(p.XY_Curves[c].Plotted) << c;
    for (int32_t c : {2, 3}) EXPECT_EQ(p.XY_Curves[c].Plotted, !one_d) << c;
    const int32_t G = Q.Nb_Gates;
    double lo = 1e9, hi = -1e9;
    for (int32_t g = 1; g <= G; ++g) {
      lo = std::min({lo, Q.Yemax_Curve_6dB_Neg[g], Q.Yemax_Curve_6dB_Pos[g]});
      hi = std::max({hi, Q.Yemax_Curve_6dB_Neg[g], Q.Yemax_Curve_6dB_Pos[g]});
      EXPECT_EQ(Q.TR_Us_Emi_Axis[g], 0);
      if (!one_d) {
        lo = std::min({lo, Q.TR_Us_Rec1_Axis[g], Q.TR_Us_Rec2_Axis[g]});
        hi = std::max({hi, Q.TR_Us_Rec1_Axis[g], Q.TR_Us_Rec2_Axis[g]});
        EXPECT_DOUBLE_EQ(Q.TR_Us_Rec2_Axis[g], -Q.TR_Us_Rec1_Axis[g]);
      }
    }
    if (one_d) {
      EXPECT_DOUBLE_EQ(p.XY_Curves[1].Vmin_Y, 1.5 * lo);
      EXPECT_DOUBLE_EQ(p.XY_Curves[1].Range_Y, 1.5 * (hi - lo));
    } else {
      // The receiver axes meet the emitter's at the crossing depth.
      EXPECT_NEAR(Q.TR_Us_Rec1_Axis[1], Q.De / Q.Hc * Q.MD_Depths[1] - Q.De, 1e-9);
      EXPECT_LE(p.XY_Curves[1].Vmin_Y, 1.5 * lo);
    }
  }
}

TEST_F(Simul_Window_Test, The_Panels_Show_The_Parameters) {
  Q.MD_Depth_From = 2049;
  Q.MD_Simul_Depth_To = 4550;
  Q.Densite_Part = 250;
  Q.MD_Liquid_Attenuation = 12;
  Q.MD_Attenuation_Max_dB = 60;
  Q.Simul_IQ_Gate = 33;
  Q.MD_V_Fac = 120;
  Q.MD_Doppler_Angle = 70;
  Q.MD_Dist_EmiRec = 215;
  Q.MD_Dec_Tr3 = -15;
  Q.MD_Scale_Angle_Tr2 = 1571;
  Q.MD_Simul_VField = 1;
  Q.Simul_MD_Omega = 2500;
  Open(Mpx_2D);
  struct Case {
    const char* Button;
    double Shown;
  };
  const Case cases[] = {{"Btn_Simul_From", 20},          {"Btn_Simul_To", 45.5},        {"Btn_Part_Density", 0.25},
                        {"Btn_Liquid_att", 0.012},       {"Btn_Atten_Max_dB", -60},     {"Btn_Simul_IQ_Gate", 33},
                        {"Btn_MD_Simul_Display_Scale_factor", 20}, {"Btn_ZUZ_2D_Angle", 20}, {"Btn_ZUZ_3D_Dist", 21.5},
                        {"Btn_ZUZ_3D_Dec_Tr3", -1.5},    {"Btn_Simul_Rotate", 2.5}};
  for (const Case& c : cases) EXPECT_NEAR(Shown(c.Button), c.Shown, 1e-9) << c.Button;
  EXPECT_NEAR(Shown("Btn_MD_Scale_Angle_TR2"), 1571 / 3141.5926535897932, 1e-9);
  EXPECT_EQ(Find<gui::Label>("Lbl_Simul_MD_Depth")->Caption(), "(Maximum depth = " + std::to_string(Q.MD_PRF_Depth) + " mm)");
  EXPECT_EQ(Find<gui::Label>("Lbl_Simul_MD_Para_Velocity_Title")->Caption(), "Velocity and range (2D)");
  // The rotation field: its speed instead of the speeds at the two depths.
  EXPECT_EQ(Find<gui::Label>("Lbl_MD_Simul_Txt_VField")->Caption(), "Rotation Center at");
  EXPECT_TRUE(Visible("Btn_Simul_Rotate"));
  EXPECT_FALSE(Visible("Btn_Simul_V_From"));
  EXPECT_EQ(Button("Btn_MD_Simul_VField_Rotation").Status(), Btn_On);
  EXPECT_FALSE(Visible("Btn_MD_Scale_Angle_TR3"));
  EXPECT_FALSE(Visible("Btn_Simul_Xsrc"));
  // The probe lists on the set-up's entries.
  EXPECT_EQ(Find<gui::Combo_Box>("Combo_ZUZ_2D_Tr_Emi")->Item_Index(), Q.Tr_Data_Emi_Indice);
  EXPECT_EQ(Find<gui::Combo_Box>("Combo_ZUZ_3D_Tr_Rec")->Item_Index(), Q.Tr_Data_Rec_Indice);

  // 3D: the source field only, the third receiver's scale and X shown.
  Q.Mpx_Mode = Mpx_3D;
  Simul_MD_Affi::Update_Display_Simul_MD_Parameters();
  EXPECT_EQ(Find<gui::Label>("Lbl_Simul_MD_Para_Velocity_Title")->Caption(), "Velocity and range (3D)");
  EXPECT_TRUE(Visible("Btn_MD_Scale_Angle_TR3"));
  EXPECT_TRUE(Visible("Btn_Simul_Xsrc"));
  EXPECT_FALSE(Visible("Btn_MD_Simul_VField_Rotation"));
  EXPECT_EQ(Button("Btn_Simul_Mode_3D").Status(), Btn_On);

  // 1D on the model probe: its frequency instead of "Probe".
  Q.Mpx_Mode = Mpx_1D;
  Q.Tr_Data_Emi_Indice = 17;
  Q.Freq_Emi = 4000;
  Simul_MD_Affi::Update_Display_Simul_MD_Parameters();
  EXPECT_EQ(Find<gui::Label>("Lbl_MD_Probe_1D")->Caption(), "Fe = 4.0MHz");
  EXPECT_TRUE(Visible("Combo_ZUZ_1D_Probe"));
  EXPECT_FALSE(Visible("Btn_Simul_MD_Show_Module"));
  EXPECT_FALSE(Visible("Btn_Simul_Md_Probes"));
  Q.Tr_Data_Emi_Indice = 10;
  Simul_MD_Affi::Update_Display_Simul_MD_Parameters();
  EXPECT_EQ(Find<gui::Label>("Lbl_MD_Probe_1D")->Caption(), "Probe");
  EXPECT_EQ(Find<gui::Combo_Box>("Combo_ZUZ_1D_Probe")->Item_Index(), 10);
}

// The value fields of a control and its children, depth first.
void Value_Fields(gui::Control& c, std::vector<TNv_Value_Button_V1*>& Found) {
  if (auto* b = dynamic_cast<TNv_Value_Button_V1*>(&c)) Found.push_back(b);
  for (gui::Control* child : c.Children()) Value_Fields(*child, Found);
}

// A caption above or below its field is never cut, and the frames of the
// fields of a probe-geometry panel end at one edge whatever their unit.
TEST_F(Simul_Window_Test, Value_Field_Captions_Fit_And_The_Geometry_Frames_Line_Up) {
  for (gui::Form* f : {static_cast<gui::Form*>(&Main.Window()), static_cast<gui::Form*>(Win.get())}) {
    std::vector<TNv_Value_Button_V1*> fields;
    Value_Fields(*f, fields);
    ASSERT_FALSE(fields.empty());
    for (TNv_Value_Button_V1* b : fields) {
      if (b->Caption().empty()) continue;
      if (b->Caption_Pos() != Nv_Value_Button_V2::T_Top && b->Caption_Pos() != Nv_Value_Button_V2::T_Bottom) continue;
      gui::Canvas& c = b->Canvas();
      c.Font = b->Caption_Font();
      c.Font.Height = b->Caption_Height();
      EXPECT_LE(c.Text_Width(b->Caption()), b->Width()) << b->Name() << " \"" << b->Caption() << "\"";
    }
  }
  for (const char* Panel : {"Pnl_ZUZ_2D_Probes", "Pnl_ZUZ_3D_Probes", "Pnl_Simul_ZUZ_2D_Probes",
                            "Pnl_Simul_ZUZ_3D_Probes"}) {
    SCOPED_TRACE(Panel);
    gui::Control* p = Main.Window().Find(Panel);
    if (p == nullptr) p = Win->Find(Panel);
    ASSERT_NE(p, nullptr);
    std::vector<TNv_Value_Button_V1*> fields;
    Value_Fields(*p, fields);
    ASSERT_GE(fields.size(), 4u);
    for (TNv_Value_Button_V1* b : fields) {
      EXPECT_EQ(b->Left(), fields[0]->Left()) << b->Name();
      EXPECT_EQ(b->Left() + b->Width(), fields[0]->Left() + fields[0]->Width()) << b->Name();
    }
  }
}

}  // namespace
