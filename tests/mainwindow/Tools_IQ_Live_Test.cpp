// The raw IQ acquisition in the running program on the simulated instrument:
// the Tools entry opens the panel, the user asks for more emissions than the
// record holds, Execute switches to the IQ mode and the restart records
// blocks of exactly the gates and emissions the panel allowed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Live_IQ_Support.h"
#include "Program_Fixture.h"
#include "engine/Commands.h"
#include "engine/Parameter.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Record_Bytes.h"
#include "platform/os/Binary_File.h"
#include "platform/gui/Control.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace {

using startup_test::Program;

class Tools_IQ_Live : public ::testing::Test {
 protected:
  Program P;

  template <class T>
  T& Find(const std::string& Name) {
    T* c = P.Main().Find_As<T>(Name);
    EXPECT_NE(c, nullptr) << Name;
    return *c;
  }
  // A press of the user: the button flips, then its handler runs.
  void Press(const std::string& Name) {
    auto& b = Find<TNv_Button_V1>(Name);
    b.SetStatus(b.Status() == Btn_Off ? Btn_On : Btn_Off);
    b.Change_State();
  }
  void Type(const std::string& Name, double Value) {
    auto& b = Find<TNv_Value_Button_V1>(Name);
    b.SetBtn_Value(Value);
    b.OnNewValue(&b);
  }
};

TEST_F(Tools_IQ_Live, Execute_Records_The_Gates_And_Emissions_The_Panel_Allowed) {
  enum { Live, Manual, Panel, Acquiring, Done } state = Live;
  int32_t IQ_Profiles = 0;
  int32_t Gates = 0, Emissions = 0, Sub_Type = -1, Sub_Bytes = 0;

  P.Quit_After = 0;
  P.Start();
  P.On_Profile = [&](int32_t n) {
    switch (state) {
      case Live:
        if (n < 3) break;
        // The entry is refused in the assisted mode: the manual mode first.
        if (Q.Assisted_Mode) Press("Btn_Assisted_Mode");
        state = Manual;
        break;
      case Manual:
        if (Q.Assisted_Mode || Find<TNv_Button_V1>("Btn_Acquire_IQ").Disabled()) break;
        Press("Btn_Acquire_IQ");
        state = Panel;
        break;
      case Panel:
        if (!Find<gui::Control>("Pnl_Acqui_IQ").Visible()) break;
        Type("Btn_Acqui_IQ_Nb_Gates", 7);
        Type("Btn_Acqui_IQ_Nprf", 32000);
        Press("Btn_Acqui_IQ_Execute");
        state = Acquiring;
        break;
      case Acquiring:
        if (Q.Measured_Data != Meas_IQ_Acquisition || Q.Ptr_Mem_Pro == nullptr) break;
        if (++IQ_Profiles < 2) break;
        Gates = Q.Nb_Gates;
        Emissions = Q.Nprf;
        Sub_Bytes = Record_Bytes::Rd16(Q.Ptr_Mem_Pro + 2);
        Sub_Type = Q.Ptr_Mem_Pro[4];
        state = Done;
        Q.Execution_Code = Cmd_Quit;
        break;
      case Done:
        break;
    }
  };
  P.Run();
  EXPECT_TRUE(P.Ended());
  ASSERT_EQ(state, Done) << P.Log();
  EXPECT_EQ(Gates, 7);
  EXPECT_EQ(Emissions, Parameter::Nb_IQ_Acqui_Max / 7);
  EXPECT_EQ(Sub_Type, 29);
  EXPECT_EQ(Sub_Bytes, 4 * 7 * (Parameter::Nb_IQ_Acqui_Max / 7));
  EXPECT_EQ(P.Log().find("Nprf"), std::string::npos) << P.Log();
}

// The stored raw data replay on the plot they were acquired on: the value
// axis of the acquisition, every I, Q and module value on it.
TEST_F(Tools_IQ_Live, A_Stored_Acquisition_Replays_On_Its_Own_Scale) {
  const std::string Dir = P.Dir.File("data");
  ASSERT_TRUE(os::Create_Directory(Dir));
  const live_iq_test::TIQ_Round_Trip r = live_iq_test::IQ_Round_Trip(P, Dir);
  EXPECT_TRUE(P.Ended());
  ASSERT_TRUE(r.Replayed) << P.Log();
  EXPECT_EQ(r.Model, Model_RynC);
  EXPECT_EQ(r.File_Type, "BIQQUOR");
  EXPECT_EQ(r.Live.Vmin_Y, -Parameter::IQ_Acquisition_Scale);
  EXPECT_EQ(r.Live.Range_Y, 2 * Parameter::IQ_Acquisition_Scale);
  EXPECT_TRUE(r.Live.Inside()) << r.Live.Low << " .. " << r.Live.High;
  EXPECT_EQ(r.Replay.Vmin_Y, r.Live.Vmin_Y);
  EXPECT_EQ(r.Replay.Range_Y, r.Live.Range_Y);
  EXPECT_TRUE(r.Replay.Inside()) << r.Replay.Low << " .. " << r.Replay.High << " on " << r.Replay.Vmin_Y << " + "
                                 << r.Replay.Range_Y;
}

}  // namespace
