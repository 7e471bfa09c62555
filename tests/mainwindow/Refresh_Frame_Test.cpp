// The control refresh as one routine: what it leaves of the start-up flag and
// the pending command, and what it mirrors for the maintenance window.
#include <gtest/gtest.h>

#include <climits>

#include "engine/Commands.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Main_Debug.h"
#include "support/upper/Main_Window_Fixture.h"
#include "widgets/Nv_Button_V1.h"

namespace {

// Checks the control refresh through the state around it rather than through the widgets. A table
// first drives Command_After_Refresh as a plain function of the command before and after. The
// fixture then builds a main window per test, writes the global state Q, calls Update_Button_Value
// and reads back Q, one menu button and the maintenance mirror. Main_Initialize has to be false
// for a refresh to do its work, so it is set before the state under test matters.
TEST(Command_After_Refresh, Side_Effects_Dropped_The_Users_Commands_Kept) {
  struct Case {
    const char* What;
    int32_t Entry, Now, Left;
  };
  // Three rules cover the rows: a quit or emergency quit found afterwards wins, otherwise a
  // non-zero entry command is restored, otherwise whatever was posted stays. So 2 then 5 gives 2,
  // while 0 then 2 gives 2.
  const Case Cases[] = {
      {"nothing pending, nothing posted", 0, 0, 0},
      {"a restart pending stays", 2, 2, 2},
      {"a command posted over a pending one is dropped", 2, 5, 2},
      {"a pending command taken during the refresh comes back", 27, 0, 27},
      {"a quit posted over a pending command is kept", 2, Cmd_Quit, Cmd_Quit},
      {"an emergency quit is kept", 7, Cmd_Emergency_Quit, Cmd_Emergency_Quit},
      {"a command given while none was pending is kept", 0, 2, 2},
      {"a pending quit stays", Cmd_Quit, 2, Cmd_Quit},
  };
  for (const Case& c : Cases) EXPECT_EQ(Command_After_Refresh(c.Entry, c.Now), c.Left) << c.What;
}

class Refresh_Frame : public ::testing::Test {
 protected:
  upper_test::Main_Window W;
};

TEST_F(Refresh_Frame, During_The_Start_Up_Nothing_Changes) {
  Q.Main_Initialize = true;
  // Starts at the opposite of the expected value, so the check below proves that the refresh wrote
  // the flag even though it left the controls alone.
  Q.Initialize_In_Progress = false;
  Q.Mpx_Mode = 1 << 2;  // 2D/3D: a refresh would disable the Tools menu
  auto* Tools = W.Find<TNv_Button_V1>("Btn_Menu_Tools");
  Tools->SetDisabled(false);
  Affi_Ryn::Update_Button_Value();
  EXPECT_TRUE(Q.Initialize_In_Progress);
  EXPECT_FALSE(Tools->Disabled());

  Q.Main_Initialize = false;
  Affi_Ryn::Update_Button_Value();
  EXPECT_FALSE(Q.Initialize_In_Progress);
  EXPECT_TRUE(Tools->Disabled());
}

TEST_F(Refresh_Frame, The_Pending_Command_Is_Left_As_Found) {
  Q.Main_Initialize = false;
  // Covers no command, an ordinary one and a quit, since the refresh may touch Execution_Code on
  // its way but has to hand back the value it found.
  for (int32_t Code : {0, 2, Cmd_Quit}) {
    Q.Execution_Code = Code;
    Affi_Ryn::Update_Button_Value();
    EXPECT_EQ(Q.Execution_Code, Code);
  }
}

TEST_F(Refresh_Frame, Mirrors_The_State_For_The_Maintenance_Window) {
  Q.Main_Initialize = false;
  Q.Ryn_Model = Model_RynE;
  Q.Freq_Emi = 2500;
  Q.Div_Freq_Demod = 80;
  Q.Nb_Pro_DMA = 16;
  Q.Indice_First_Gate = 100;
  Q.Freq_AD = 40000;
  Q.Retard_analog_ns = 1500;
  Q.Coupling_Time_us = 0.5;
  // Several fields packed in one word: the 7, 31 and 3 shifted in here must come back as
  // Calage_Tgc, Nop_Calage_AD9238 and Calage_DA, and bit 5 as No_Emission.
  Q.RynE_Mod_Fct1 = (1 << 0) | (1 << 5) | (7 << 10) | (31 << 15) | (3 << 20) | (1 << 30);
  Q.RynE_Tgc_values = 0x40C8;
  // Two 12-bit values with a third above them from bit 24. Three different numbers make a swapped
  // or badly masked field show up.
  Q.RynE_DA_values = 0x123 | (0x456 << 12) | (17 << 24);
  Q.RynE_Calib_Factor = -785;
  Q.Tgc_Mode = 3;
  Q.IQ_Scale = 500;
  Q.No_Flt_ispPAC = 7;
  Q.Current_Channel = 2;
  Q.Measured_Data = 28;
  Affi_Ryn::Update_Button_Value();

  // Bound once and read again after the later refreshes, which works only because it refers to the
  // mirror itself and not to a copy.
  const TMain_Debug_Mirror& M = Main_Debug_Mirror();
  EXPECT_EQ(M.Freq_Emi_Step, 131);
  EXPECT_EQ(M.Nb_Pro_DMA_Caption, "Nb pro DMA = 16");
  // Gate 100 at 40000 kHz lies at 2.5 us; the analogue delay less the coupling time takes off 1.0
  // us, which leaves 1.5 us.
  EXPECT_DOUBLE_EQ(M.First_Gate_us, 100 * 1000.0 / 40000 - (1.5 - 0.5));
  EXPECT_EQ(M.Calage_Tgc, 7);
  EXPECT_EQ(M.Nop_Calage_AD9238, 31);
  EXPECT_EQ(M.Calage_DA, 3);
  EXPECT_TRUE(M.Cal_Active);
  EXPECT_TRUE(M.No_Emission);
  EXPECT_FALSE(M.DA_Cst_Mode);
  EXPECT_TRUE(M.Test_DA_Linearity);
  EXPECT_EQ(M.Tgc_Mode_Choice, 2);
  EXPECT_EQ(M.Tgc_Start_Byte, 0xC8);
  EXPECT_EQ(M.Tgc_End_Byte, 0x40);
  EXPECT_EQ(M.Q_Stat, 0x123);
  EXPECT_EQ(M.I_Stat, 0x456);
  EXPECT_EQ(M.Stab_DA, 17);
  // The mirror holds the size of the factor, and its sign decides Apply_IQ_Calibre: -785 gives 785
  // and not applied.
  EXPECT_EQ(M.IQ_Calibre, 785);
  EXPECT_FALSE(M.Apply_IQ_Calibre);
  EXPECT_EQ(M.IQ_Scale_Choice, 2);
  EXPECT_EQ(M.Flt_ispPAC_Choice, -1);  // no filter of that number
  EXPECT_EQ(M.Channel_On, (std::array<bool, 4>{false, true, false, false}));
  EXPECT_EQ(M.Freq_Choice, -1);  // 80 is not on the maintenance scale
  EXPECT_EQ(M.Measure_Mode_Choice, 2);

  // A divider on the scale selects its frequency; the lowest factor has no
  // positive size and the divider 4 or less no next step.
  Q.Div_Freq_Demod = 24;
  // Negating INT32_MIN overflows a 32-bit integer, so the mirrored size has to stop at INT32_MAX.
  Q.RynE_Calib_Factor = INT32_MIN;
  Affi_Ryn::Update_Button_Value();
  EXPECT_EQ(M.Freq_Choice, 5);
  EXPECT_EQ(M.IQ_Calibre, INT32_MAX);
  Q.Div_Freq_Demod = 4;
  Affi_Ryn::Update_Button_Value();
  EXPECT_EQ(M.Freq_Emi_Step, 0);
}

}  // namespace
