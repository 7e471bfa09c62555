// Screenshots of the 2D/3D panels of the main window and of the simulation
// window idle, running and with its panels open; look at them after a
// change of the descriptions or the displays. Each checks that what it
// shows is drawn where it stands.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "Simul_Window_Fixture.h"
#include "mainwindow/Affi_Ryn.h"
#include "support/gui/Gui_Test_Support.h"

namespace {

using namespace simul_window_test;

class Simul_Shots : public Simul_Window_Test {
 protected:
  // Shoots a window with a panel of it shown in front.
  std::string Shoot(gui::Form& F, const std::string& File, const char* Panel = nullptr) {
    if (Panel != nullptr) {
      gui::Control* p = F.Find(Panel);
      EXPECT_NE(p, nullptr) << Panel;
      if (p != nullptr) {
        p->Show();
        p->Bring_To_Front();
      }
    }
    gui::test::Pump_For(50);
    const std::string path = gui::test::Output_Dir() + "/" + File;
    EXPECT_TRUE(F.Save_Screenshot(path)) << path;
    if (Panel != nullptr) {
      const gui::test::Picture shot = gui::test::Picture::Load(path);
      gui::Control* p = F.Find(Panel);
      EXPECT_GT(shot.Count_Other(gui::test::Area_In(*p, F), 7358528), 300) << Panel;
      p->Hide();
    }
    return path;
  }
};

TEST_F(Simul_Shots, The_Panels_Of_The_Main_Window) {
  Q.Mpx_Mode = 4;
  Q.Measured_Data = 40;
  Q.Tr_Data_Indice = 8;
  Affi_Ryn::Update_Button_Value();
  MD_Compute::Main_Scr_Update_Affi_TR_Data();
  gui::Form& m = Main.Window();
  Shoot(m, "zuz_2d_probes.png", "Pnl_ZUZ_2D_Probes");
  Shoot(m, "zuz_3d_probes.png", "Pnl_ZUZ_3D_Probes");
  Shoot(m, "zuz_md_probes_catalogue.png", "Pnl_ZUZMD_Probes");
  Shoot(m, "zuz_md_manual_parameters.png", "Pnl_MD_Manual_Parameters");
  Shoot(m, "zuz_mode_menu.png", "Pnl_ZUZ_MD");
}

TEST_F(Simul_Shots, The_Simulation_Window_Idle_And_With_Its_Panels) {
  Open(Mpx_2D);
  Shoot(*Win, "simul_idle_2d.png");
  // The sampling volumes are drawn: more than the ground on plot 1.
  const gui::test::Picture idle = gui::test::Picture::Load(gui::test::Output_Dir() + "/simul_idle_2d.png");
  EXPECT_GT(idle.Count_Other(gui::test::Area_In(*Win->Plot(1), *Win), Q.Profil_Plot_Color_Ground), 1000);
  Simul_MD_Affi::Update_Display_Simul_MD_Parameters();
  Shoot(*Win, "simul_parameters.png", "Pnl_Simul_MD_Parameters");
  Find("Field_Image_1D")->Hide();
  Shoot(*Win, "simul_velocity_2d.png", "Pnl_Simul_MD_VField");
  Shoot(*Win, "simul_2d_probes.png", "Pnl_Simul_ZUZ_2D_Probes");
  Shoot(*Win, "simul_3d_probes.png", "Pnl_Simul_ZUZ_3D_Probes");
  Q.Tr_Data_Indice = 17;
  MD_Compute::Main_MD_Simul_Scr_Update_Affi_TR_Data();
  Shoot(*Win, "simul_catalogue.png", "Pnl_ZUZMD_Probes");
  Open(Mpx_1D);
  Find("Field_Image_2D")->Hide();
  Find("Field_Image_1D")->Show();
  Shoot(*Win, "simul_idle_1d.png");
  Shoot(*Win, "simul_velocity_1d.png", "Pnl_Simul_MD_VField");
}

TEST_F(Simul_Shots, The_Simulation_Window_Running) {
  Q.Densite_Part = 1000;
  Q.Nprf = 32;
  for (const int32_t mpx : {Mpx_2D, Mpx_3D}) {
    const std::string d = mpx == Mpx_2D ? "2d" : "3d";
    Open(mpx);
    // Several profiles of each display, a shot, then the next display.
    struct Step {
      const char* Shot;
      const char* Then;
    };
    const Step steps[] = {{"frequency", "Btn_Simul_MD_Show_Velocity"},
                          {"velocity", "Btn_Simul_MD_Show_Module"},
                          {"module", "Btn_Simul_MD_Show_Echo"},
                          {"echo", "Btn_Simul_MD_Stop"}};
    size_t next = 0;
    int rounds = 0;
    TMain_MD_Simul_Scr::Set_Message_Pump([&] {
      if (next >= std::size(steps) || ++rounds < 6 * Q.Nprf) return;
      rounds = 0;
      Shoot(*Win, "simul_run_" + d + "_" + steps[next].Shot + ".png");
      Press(steps[next++].Then);
    });
    Press("Btn_Simul_MD_Run");
    EXPECT_EQ(next, std::size(steps));
  }
  // The particles flowing in 2D.
  Open(Mpx_2D);
  int steps = 0;
  TMain_MD_Simul_Scr::Set_Message_Pump([&] {
    if (++steps != 30) return;
    Shoot(*Win, "simul_run_2d_particles.png");
    Press("Btn_Simul_MD_Stop");
  });
  Press("Btn_Simul_MD_Show_Particules");
  EXPECT_GE(steps, 30);
  // The particles and the sampling volumes stay on the plot between the
  // animation's steps: a late repaint once wiped them all.
  const gui::test::Picture flow = gui::test::Picture::Load(gui::test::Output_Dir() + "/simul_run_2d_particles.png");
  EXPECT_GT(flow.Count(gui::test::Area_In(*Win->Plot(1), *Win), 0x008000), 2000);  // seen particles, 6 dB curves
  TMain_MD_Simul_Scr::Set_Message_Pump({});
}

}  // namespace
