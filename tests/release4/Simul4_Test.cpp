// Quorview4's forms of the 2D/3D simulation window: opening it leaves the
// de-aliasing display word as it is, and a 1D probe chosen sets the window
// up at once.
#include <gtest/gtest.h>

#include <cstdint>

#include "../flow2d3d/Simul_Window_Fixture.h"
#include "engine/Release.h"
#include "engine/Services.h"
#include "platform/gui/Std_Controls.h"
#include "release4/Install_Release4.h"
#include "release4/Simul4.h"

namespace {

using simul_window_test::Mpx_1D;
using simul_window_test::Simul_Window_Test;

class Simul4_Test : public Simul_Window_Test {
 protected:
  void TearDown() override { Reset_All_Services(); }
};

TEST_F(Simul4_Test, Opening_Leaves_The_Dealiasing_Display_Word_In_Release_4_Only) {
  struct Case {
    const char* Name;
    const TRelease* Release;
    int32_t Expected;
  };
  const Case Cases[] = {{"current", nullptr, 0x10}, {"release 4", &Release4_Profile(), 0x2B}};
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    Install_Release(c.Release);
    Q.Aliasing_Ctrl_2 = 0x2B;
    Open(Mpx_1D);
    EXPECT_EQ(Q.Aliasing_Ctrl_2 & 0x3F, c.Expected);
  }
}

TEST_F(Simul4_Test, A_1D_Probe_Chosen_Sets_The_Window_Up_At_Once) {
  Open(Mpx_1D);
  auto* Probe = Find<gui::Combo_Box>("Combo_ZUZ_1D_Probe");
  ASSERT_NE(Probe, nullptr);
  ASSERT_GT(Probe->Count(), 3);
  struct Case {
    const char* Name;
    bool Release_4;
    bool Set_Up;
  };
  for (const Case c : {Case{"current", false, false}, Case{"release 4", true, true}}) {
    SCOPED_TRACE(c.Name);
    if (c.Release_4) Simul4::Install(*Win);
    // A coefficient past every gate: only a set-up clears it.
    Q.MD_Deter[Nb_Gates_max] = 12345;
    Q.Tr_Data_Emi_Indice = -1;
    Probe->Set_Item_Index(3);
    ASSERT_TRUE(Probe->OnChange);
    Probe->OnChange(Probe);
    EXPECT_EQ(Q.Tr_Data_Emi_Indice, MD_Compute::Probe_List_Entry(MD_Compute::TProbe_Window::Simul, "Combo_ZUZ_1D_Probe", 3));
    EXPECT_EQ(Q.MD_Deter[Nb_Gates_max] == 0, c.Set_Up);
  }
}

}  // namespace
