// The TGC panel in the running program on the simulated instrument: a custom
// TGC defined from the Tools menu and accepted; opened again, the acquisition
// restarts on the echo with the TGC curve, and a "Force all" is abandoned by
// Cancel, or by closing the program with the panel still open: the cells and
// the stored setting are those from before.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Program_Fixture.h"
#include "engine/Commands.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "platform/gui/Std_Controls.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace {

using startup_test::Program;

constexpr int32_t Custom = 3;

class Tgc_Panel_Live : public ::testing::TestWithParam<bool> {
 protected:
  Program P;

  template <class T>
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
  void Enter(const std::string& Name, double V) {
    auto& b = Find<TNv_Value_Button_V1>(Name);
    b.SetBtn_Value(V);
    ASSERT_TRUE(b.OnNewValue) << Name;
    b.OnNewValue(&b);
  }
  void Choose_Mode(int Index) {
    auto& c = Find<gui::Combo_Box>("Combo_Tgc_Mode");
    c.Set_Item_Index(Index);
    ASSERT_TRUE(c.OnChange);
    c.OnChange(&c);
  }
  static std::vector<uint8_t> All_Cells() { return {Q.Channels_Tgc.begin(), Q.Channels_Tgc.end()}; }
};

TEST_P(Tgc_Panel_Live, Force_All_Abandoned) {
  const bool Quit_With_Panel_Open = GetParam();
  enum { Measuring, Custom_Accepted, Opened, Forced, Closed } state = Measuring;
  int32_t mode_before = -1, echo_profiles = 0, profiles_after = 0, restarts_at_opening = 0;
  std::vector<uint8_t> cells_before;
  bool forced_kept = false;

  P.Quit_After = 0;
  P.Start();
  P.On_Profile = [&](int32_t n) {
    switch (state) {
      case Measuring:
        if (n < 3) break;
        // The custom cells are the definition: first chosen and accepted.
        mode_before = Q.Measured_Data;
        Press("Btn_Tgc_Define");
        Choose_Mode(Custom);
        Press("Btn_Pnl_Tgc_Accept");
        state = Custom_Accepted;
        break;
      case Custom_Accepted:
        if (Q.Measured_Data != mode_before || Q.Tgc_Mode != Custom) break;
        cells_before = All_Cells();
        restarts_at_opening = P.Restarts;
        Press("Btn_Tgc_Define");
        state = Opened;
        break;
      case Opened:
        // The restart shows the echo with the TGC curve.
        if (Q.Measured_Data != Meas_Echo_Tgc || ++echo_profiles < 2) break;
        Enter("Btn_Tgc_Force_All", -40);
        state = Forced;
        break;
      case Forced:
        // The restart keeps the forced cells.
        forced_kept = Q.Channels_Tgc[(Q.Current_Channel - 1) * 2048] == 0;
        if (Quit_With_Panel_Open) {
          Q.Execution_Code = Cmd_Quit;
        } else {
          Press("Btn_Pnl_Tgc_Cancel");
          state = Closed;
        }
        break;
      case Closed:
        if (++profiles_after == 3) Q.Execution_Code = Cmd_Quit;
        break;
    }
  };
  P.Run();

  EXPECT_TRUE(P.Ended());
  EXPECT_EQ(state, Quit_With_Panel_Open ? Forced : Closed);
  EXPECT_GE(echo_profiles, 2);
  EXPECT_TRUE(forced_kept);
  EXPECT_EQ(Q.Tgc_Mode, Custom);
  EXPECT_GE(P.Restarts - restarts_at_opening, 2);  // the opening, the forced cells
  EXPECT_EQ(Q.Measured_Data, mode_before);
  EXPECT_EQ(All_Cells(), cells_before);
  EXPECT_FALSE(Q.Tgc_Panel_Open);
  EXPECT_FALSE(Find<gui::Control>("Pnl_Tgc").Visible());
  // The setting stored at the end holds the cells from before.
  ASSERT_FALSE(cells_before.empty());
  EXPECT_EQ(std::memcmp(Q.Quor_Cfg.All_Para_Fct[0].Channels_Tgc, cells_before.data(), cells_before.size()), 0);
}

INSTANTIATE_TEST_SUITE_P(Cancel_Or_Quit, Tgc_Panel_Live, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) {
                           return i.param ? std::string("quit_with_the_panel_open") : std::string("cancel");
                         });

}  // namespace
