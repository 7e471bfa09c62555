// Screenshots of the Channels and ZUZ-mode menus, the 2D/3D panels and the
// fast-access columns after a refresh; look at them after a change of the
// description. Each checks that the panel it shows is drawn where it stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Main_Window_Services.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Locale.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/upper/Main_Window_Fixture.h"
#include "widgets/Nv_Panel_V1.h"

namespace {

// Fixture that fills the global Q with fixed values, so the pictures do not depend on a stored
// configuration. A test picks the model, sets the mode, refreshes the window and then shoots the
// panel.
class Channels_Shots : public ::testing::Test {
 protected:
  void SetUp() override {
    // Fixes the decimal point, so that numbers look the same in the pictures under any locale;
    // TearDown goes back to the locale's own.
    os::Set_Decimal_Separator('.');
    Q.Main_Initialize = false;
    Q.Current_Channel = 2;
    Q.Sound_Speed = 1480;
    Q.Freq_AD = 25000;
    Q.Freq_Emi = 4000;
    Q.Burst_Length = 4;
    Q.Nb_Gates = 100;
    Q.Nprf = 64;
    Q.Prf_Periode_us = 500;
    Q.Skip_Gate = 9;
    Q.Scale_Angle = 1571;
    Q.Sig_Min = 8;
    Q.Tgc_Start = 128;
    Q.Mpx_Nb_Profiles = 100;
    Q.Approx_TBP_us = 25000;
    Q.Mpx_Nb_Sequences = 3;
    Q.MD_Doppler_Angle = 70;
    Q.MD_Dist_EmiRec = 250;
    Q.MD_Scale_Angle_Tr1 = Q.MD_Scale_Angle_Tr2 = Q.MD_Scale_Angle_Tr3 = 1571;
    Q.MD_Vx_Scale = Q.MD_Vy_Scale = Q.MD_Vz_Scale = 1000;
    Q.MD_Depth_From = 500;
    Q.MD_PRF_Depth = 370;
    Q.MD_Depth_To = 6450;
    // Channels count from 1 and the palette from 0, hence k - 1.
    for (int k = 1; k <= 10; ++k) Q.Color_Channel[k] = Palette[k - 1];
  }
  void TearDown() override { os::Use_Locale_Decimal_Separator(); }

  // Models from 5400 up pass 4 and lower ones 10, so 5300 gives 10. Call it before the refresh,
  // which then works on controls already set up for the model.
  void Model(int32_t M) {
    Q.Ryn_Model = M;
    Main_Window_Services().Setup_Model_Controls(M >= 5400 ? 4 : 10);
  }
  // Refreshes first and shows the panel afterwards, so the refresh cannot undo the visibility.
  // Bringing it to the front keeps other panels from covering it in the picture.
  void Show(const char* Panel) {
    Affi_Ryn::Update_Button_Value();
    gui::Control* P = W.Find<gui::Control>(Panel);
    ASSERT_NE(P, nullptr);
    P->Set_Visible(true);
    P->Bring_To_Front();
  }
  // Saves the picture, loads it back and checks the panel's area in it. Someone still has to judge
  // the look; this only catches a panel that is hidden or not drawn.
  void Shoot(const std::string& File, const char* Panel) {
    W.Window().Set_Focus();
    const std::string Path = W.Shot(File);
    ASSERT_FALSE(Path.empty());
    const gui::test::Picture Shot = gui::test::Picture::Load(Path);
    gui::Control* P = W.Find<gui::Control>(Panel);
    ASSERT_TRUE(P->Showing()) << Panel;
    // More than 300 pixels of the area must differ from this colour, so an area filled with it
    // alone fails.
    EXPECT_GT(Shot.Count_Other(gui::test::Area_In(*P, W.Window()), 7358528), 300) << Panel;
  }

  // Red sits in the lowest byte of a TColor, so the first entry, 0x00FFFF, is yellow.
  static constexpr gui::TColor Palette[10] = {0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF80FF, 0x4080FF,
                                              0xFFFFFF, 0x80FF80, 0x8080FF, 0xFF8040, 0x40C0C0};
  upper_test::Main_Window W{1280, 800};
};

TEST_F(Channels_Shots, Channels_Menu) {
  const struct {
    const char* File;
    int32_t Model, Mpx_Mode;
  } Cases[] = {
      {"channels_menu_rync.png", 5300, (1 << 4) | (1 << 5) | (1 << 8) | (1 << 16)},
      {"channels_menu_rync_running.png", 5300, 2 | (1 << 4) | (1 << 5)},
      {"channels_menu_ryne.png", 5400, (1 << 4) | (1 << 5)},
      {"channels_menu_ryne_simultaneous.png", 5400, (1 << 4) | (1 << 5) | (1 << 30)},
  };
  for (const auto& c : Cases) {
    Model(c.Model);
    Q.Mpx_Mode = c.Mpx_Mode;
    Show("Pnl_Mpx");
    Shoot(c.File, "Pnl_Mpx");
  }
}

// The selected channel's tab is written in the channel's curve colour on its
// face: with the configuration's default colours every number stays
// readable there (the grey of channel 4 among them).
TEST_F(Channels_Shots, The_Selected_Channel_Number_Reads_On_Its_Tab) {
  const gui::TColor Defaults[10] = {0xFF, 0x8000, 0xFF0000, 0x808080, 0xFFFF,
                                    0x8080, 0xFF00, 0xFF00FF, 0xFF0000, 0x800080};
  // Relative luminance as WCAG defines it, from 0 for black to 1 for white; pure red, 0xFF, gives
  // 0.2126.
  const auto Luminance = [](gui::TColor c) {
    // Undoes the sRGB gamma, since the weights hold only for linear light.
    const auto Linear = [](int v) {
      const double x = v / 255.0;
      return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * Linear(c & 0xFF) + 0.7152 * Linear((c >> 8) & 0xFF) + 0.0722 * Linear((c >> 16) & 0xFF);
  };
  // Contrast ratio from 1 for equal colours to 21 for black on white. The order of the arguments
  // does not matter, and the 0.05 keeps the divisor above zero.
  const auto Contrast = [&](gui::TColor a, gui::TColor b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
  };
  for (int k = 1; k <= 10; ++k) Q.Color_Channel[k] = Defaults[k - 1];
  Model(5300);
  Q.Mpx_Mode = (1 << 4) | (1 << 16);
  for (int32_t Channel = 1; Channel <= 10; ++Channel) {
    SCOPED_TRACE("channel " + std::to_string(Channel));
    Q.Current_Channel = Channel;
    Show("Pnl_Mpx");
    // Every channel uses the same file name, so the picture is loaded before the next channel is
    // shot.
    const std::string Path = W.Shot("channels_selected_tab.png");
    ASSERT_FALSE(Path.empty());
    const gui::test::Picture Shot = gui::test::Picture::Load(Path);
    gui::Control* Tab = W.Find<gui::Control>("Btn_Select_CH" + std::to_string(Channel));
    ASSERT_NE(Tab, nullptr);
    const gui::Rect r = gui::test::Area_In(*Tab, W.Window());
    // The face, right of the number and inside the border.
    const gui::TColor Face = Shot.Pixel(r.Right - 4, (r.Top + r.Bottom) / 2);
    // For the grey 0x808080, with a luminance of about 0.216, a ratio of 1.6 asks for a face of at
    // least about 0.375 or at most about 0.116.
    EXPECT_GE(Contrast(Face, Defaults[Channel - 1]), 1.6) << std::hex << Face;
  }
}

TEST_F(Channels_Shots, ZUZ_Mode_Menu) {
  Model(5300);
  Q.Mpx_Mode = 4;
  Show("Pnl_ZUZ_MD");
  Shoot("zuz_mode_menu.png", "Pnl_ZUZ_MD");
}

TEST_F(Channels_Shots, Probe_Geometry_Panels_With_Their_Pictures) {
  Model(5300);
  for (const char* D : {"2D", "3D"}) {
    const std::string Name = std::string("Pnl_ZUZ_") + D + "_Probes";
    Show(Name.c_str());
    auto* Img = W.Find<gui::Image>(std::string("Img_ZUZ_") + D + "_Probes");
    ASSERT_NE(Img, nullptr);
    EXPECT_FALSE(Img->Picture().Empty()) << D;
    Shoot(std::string("zuz_") + D + "_probes.png", Name.c_str());
    // Hidden again, so that the 2D panel is not left standing in the 3D picture.
    W.Find<gui::Control>(Name)->Set_Visible(false);
  }
  // The field set-up picture is there for its panel.
  EXPECT_FALSE(gui::Bitmap::Picture("Usf_Setup").Empty());
  for (const char* Lamp : {"Channel_green", "CHANNEL_RED"}) EXPECT_TRUE(gui::Bitmap::Exists(Lamp)) << Lamp;
}

TEST_F(Channels_Shots, Manual_2D3D_Parameters) {
  Model(5300);
  // 12 is the 2D value 4 with bit 8 added, which makes it the 3D mode.
  for (int32_t Mode : {4, 12}) {
    Q.Mpx_Mode = Mode;
    Show("Pnl_MD_Manual_Parameters");
    Shoot(Mode == 4 ? "md_manual_parameters_2d.png" : "md_manual_parameters_3d.png", "Pnl_MD_Manual_Parameters");
  }
}

// Show is not used here: the refresh alone has to bring up the right column, the plain one for
// mode 0 and the MD one for modes 4 and 12. Shoot fails if the expected panel is not showing.
TEST_F(Channels_Shots, Fast_Access_Columns) {
  const struct {
    const char* File;
    const char* Panel;
    int32_t Model, Mpx_Mode, Fct1;
  } Cases[] = {
      {"fast_access_rync.png", "Pnl_Fast_Access_Para", 5300, 0, 0},
      {"fast_access_ryne_extender.png", "Pnl_Fast_Access_Para", 5400, 0, (1 << 4) | (10 << 20)},
      {"fast_access_md_3d_ryne_extender.png", "Pnl_MD_Fast_Access_Para", 5400, 12, (1 << 4) | (10 << 20)},
      {"fast_access_md_2d_rync.png", "Pnl_MD_Fast_Access_Para", 5300, 4, 0},
  };
  Q.Display_Info_Byte = 4;
  for (const auto& c : Cases) {
    Model(c.Model);
    Q.Mpx_Mode = c.Mpx_Mode;
    Q.RynE_Mod_Fct1 = c.Fct1;
    Affi_Ryn::Update_Button_Value();
    Shoot(c.File, c.Panel);
  }
}

}  // namespace
