// The previous release's 2D/3D forms on the main window: its built-in probe
// table standing for the probes its files name, its probe lists chosen by
// position without "Define probes", no 2D/3D fast-access panel, and the
// manual 2D/3D resolution set up at once.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Commands.h"
#include "engine/Filters.h"
#include "engine/Flow_2D3D_Services.h"
#include "engine/Parameter.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Release.h"
#include "engine/Services.h"
#include "flow2d3d/MD_Compute.h"
#include "mainwindow/Affi_Ryn.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Binary_File.h"
#include "release4/Install_Release4.h"
#include "release4/Main_Scr4.h"
#include "release4/Probes4.h"
#include "release4/Simul4.h"
#include "support/os/Temp_Dir.h"
#include "support/upper/Main_Window_Fixture.h"
#include "widgets/Nv_Button_V1.h"

namespace {

// A depth the set-up never gives: it tells whether the set-up ran.
constexpr int32_t Not_Set_Up = -7777;

class Probes4_Test : public ::testing::Test {
 protected:
  quor_test::Temp_Program_Dir Dir;
  upper_test::Main_Window Win;

  void SetUp() override {
    Parameter::Install_Parameter_Limits();
    Parameter::Read_Default_Parameters_Fct();
    Q.Main_Initialize = false;
    Q.Assisted_Mode = false;
    Q.Ryn_Model = Model_RynC;
    Q.Freq_Emi = 2000;
    Install_Release(&Release4_Profile());
    Main_Scr4::Install(Win.Window());
    Probes4::Install(Win.Window());
    Flow_2D3D_Services().Ini_ZUZ_MD_Probes_Parameters();
    Q.Tr_Data_Emi_Indice = 4;
    Q.Tr_Data_Rec_Indice = 4;
    Q.Mpx_Mode = 4;  // ZUZ 2D
    Q.Measured_Data = 40;
    Q.MD_Execution_Mode = -1;
    Q.Freq_AD = 10000;
    Q.Sound_Speed = 1480;
    Q.Prf_Periode_us = 3000;
    Q.Display_Info_Byte |= 4;  // the fast-access column asked for
    Affi_Ryn::Update_Button_Value();
    Q.Execution_Code = Cmd_None;
  }
  void TearDown() override { Reset_All_Services(); }

  bool Shown(const std::string& Name) {
    const gui::Control* c = Win.Window().Find(Name);
    return c != nullptr && c->Visible();
  }
};

TEST_F(Probes4_Test, The_Table_Holds_The_Probes_The_Ladder_Renumbers_Its_Entries_To) {
  MD_Compute::Built_In_Catalogue();
  const auto current = Q.TR_Data;
  struct Case {
    int32_t Entry;    // in this release's table and files
    int32_t Current;  // the current built-in entry the ladder makes of it
  };
  const Case cases[] = {{0, 2}, {7, 9}, {12, 14}, {13, 16}, {15, 15}, {16, 0}, {17, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Entry);
    const TTR_Data e = Probes4::Entry(c.Entry);
    EXPECT_EQ(MD_Compute::Probe_Ref(e), MD_Compute::Probe_Ref(current[c.Current]));
    EXPECT_EQ(e.Freq, current[c.Current].Freq);
    EXPECT_DOUBLE_EQ(e.Atten, current[c.Current].Atten);
  }
  // The simulator's model probe has no counterpart the ladder reaches.
  EXPECT_TRUE(MD_Compute::Is_Ideal(Probes4::Entry(14)));
  for (int32_t k : {Probes4::Vide_Entry, Probes4::Nb_Entries - 1})
    EXPECT_EQ(MD_Compute::Probe_Ref(Probes4::Entry(k)), "vide") << k;
  EXPECT_EQ(MD_Compute::Probe_Ref(Probes4::Entry(Probes4::Nb_Entries)), "");
}

TEST_F(Probes4_Test, The_2D_Probe_Panel_Chooses_By_Position_Without_Define_Probes) {
  EXPECT_FALSE(Shown("Btn_ZUZ2D_Define_Probes"));
  EXPECT_FALSE(Shown("Btn_ZUZ3D_Define_Probes"));
  // No catalogue file: the table is built in.
  EXPECT_FALSE(os::File_Exists(MD_Compute::Probes_File_Name()));

  auto* emitters = Win.Find<gui::Combo_Box>("Combo_ZUZ_2D_Tr_Emi");
  ASSERT_NE(emitters, nullptr);
  // Entries 0-17 up to "vide", without the model probe in the main window.
  ASSERT_EQ(emitters->Count(), 17);
  struct Case {
    int Item;
    int32_t Entry;
  };
  for (const Case c : {Case{0, 0}, Case{13, 13}, Case{14, 15}, Case{16, 17}}) {
    SCOPED_TRACE(c.Item);
    emitters->Set_Item_Index(c.Item);
    emitters->OnChange(emitters);
    EXPECT_EQ(Q.Tr_Data_Emi_Indice, c.Entry);
    EXPECT_EQ(emitters->Item(c.Item), MD_Compute::Probe_Ref(Probes4::Entry(c.Entry)));
  }

  // The panel as the user sees it, for a look.
  gui::Control* panel = Win.Window().Find("Pnl_ZUZ_2D_Probes");
  ASSERT_NE(panel, nullptr);
  panel->Set_Visible(true);
  panel->Bring_To_Front();
  EXPECT_FALSE(Win.Shot("quorview4_2d_probes.png").empty());
}

TEST_F(Probes4_Test, The_Factory_Probes_Work_Together_And_The_Manual_Panel_Has_No_Define_Probes) {
  Parameter::Read_Default_Parameters_Fct();
  const TTR_Data emitter = Probes4::Entry(Q.Tr_Data_Emi_Indice);
  const TTR_Data receivers = Probes4::Entry(Q.Tr_Data_Rec_Indice);
  EXPECT_EQ(MD_Compute::Probe_Ref(emitter), "2 MHz 9.2 mm");
  EXPECT_EQ(MD_Compute::Probe_Ref(receivers), "2 MHz 3.8 mm");
  EXPECT_EQ(emitter.Freq, receivers.Freq);
  EXPECT_FALSE(Shown("Btn_MD_Manual_Probes"));
}

TEST_F(Probes4_Test, No_2D3D_Fast_Access_Panel_And_The_Resolution_Is_Set_Up_At_Once) {
  // The current release shows its 2D/3D column here; this one none.
  Install_Release(nullptr);
  Affi_Ryn::Update_Button_Value();
  ASSERT_TRUE(Shown("Pnl_MD_Fast_Access_Para"));
  Install_Release(&Release4_Profile());
  Affi_Ryn::Update_Button_Value();
  EXPECT_FALSE(Shown("Pnl_MD_Fast_Access_Para"));
  EXPECT_FALSE(Shown("Pnl_Fast_Access_Para"));

  Q.MD_PRF_Depth = Not_Set_Up;
  Win.Enter_Value("Btn_MD_Manual_Resol_mm", 0.15);
  EXPECT_EQ(Q.Skip_Gate, 1);
  EXPECT_EQ(Q.Execution_Code, Cmd_None);  // no restart posted
  EXPECT_NE(Q.MD_PRF_Depth, Not_Set_Up);  // the set-up ran
}

}  // namespace

namespace {

// The simulation window's filter switch: turning the filter on starts the
// moving averages again, turning it off leaves them.
TEST_F(Probes4_Test, The_Simulation_Filter_Switch_Turned_On_Restarts_The_Moving_Averages) {
  Q.Moveaver_Used_Profiles = 4;
  auto& Switch = *new TNv_Button_V1(&Win.Window());  // the window owns it
  struct Case {
    const char* Name;
    TBtn_State Status;
    bool Restarted;
  };
  for (const Case c : {Case{"on", Btn_On, true}, Case{"off", Btn_Off, false}}) {
    SCOPED_TRACE(c.Name);
    Filters::MA_Filter_Initialize(1, 100, 4);
    std::vector<double> v(1);
    for (int i = 0; i < 3; ++i) {
      v[0] = 40;
      Filters::MA_Filter_Compute(v, 1);
    }
    Switch.SetStatus(c.Status);
    Q.Simulation_Runing = 0;
    Simul4::Btn_Simul_FilterChange_State(&Switch);
    EXPECT_EQ(Q.Filter_Selected, c.Status == Btn_On ? 1 : 0);
    EXPECT_EQ(Q.Simulation_Runing, 3);
    v[0] = 0;
    Filters::MA_Filter_Compute(v, 1);
    EXPECT_EQ(v[0] == 0, c.Restarted) << v[0];
  }
}

}  // namespace
