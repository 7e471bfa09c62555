// The synchronisation panel of the RynE on the main window: the input
// buttons that ask before taking the running trigger's input, the pulse
// buttons, the master button, and the panel run by its command.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Commands.h"
#include "engine/Execute.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Panels.h"
#include "support/engine/Fake_Instrument.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/upper/Main_Window_Fixture.h"
#include "support/upper/Scripted_Questions.h"
#include "widgets/Nv_Button_V1.h"

namespace {

using gui::test::Scripted_Pump;
using upper_test::Question;

const Question Sync1_Is_Trigger{"Warning", "The Sync 1 BNC is used as a Trigger input",
                                "Do you want to cancel the Trigger mode", "No", "Yes"};
const Question Sync2_Is_Trigger{"Warning", "The Sync 2 BNC is used as a Trigger input",
                                "Do you want to cancel the Trigger mode", "No", "Yes"};

// Trigger_Mode: on (bit 1) among other bits that no handler here may touch.
constexpr int32_t Trigger_Off = 0x30;
constexpr int32_t Trigger_On = 0x32;
// RynE_IO_definition bits 16 (not the master) and 17 (the trigger listens on Sync 2).
constexpr int32_t Not_Master = 0x10000;
constexpr int32_t Trigger_On_Sync2 = 0x20000;

class Sync_Panel_Test : public ::testing::Test {
 protected:
  upper_test::Main_Window Win;
  upper_test::Scripted_Questions Asked;

  void SetUp() override {
    Scripted_Pump::Clear();
    Panels::Set_Message_Pump(&Scripted_Pump::Pump);
    Q.Main_Initialize = false;  // the refresh runs, as after the start-up
    Affi_Ryn::Attach_Cursor_Controls();
    Q.Ryn_Model = 5400;
    Q.Execution_Code = Cmd_None;
  }
  void TearDown() override {
    Scripted_Pump::Clear();
    Panels::Set_Message_Pump(nullptr);
    Panels::Reset();
  }

  TNv_Button_V1& Button(const std::string& Name) {
    auto* b = Win.Find<TNv_Button_V1>(Name);
    if (b == nullptr) throw std::runtime_error("no button " + Name);
    return *b;
  }
  bool Is_On(const std::string& Name) { return Button(Name).Status() == Btn_On; }
  // The panel shows the word and the trigger; then the user presses.
  void Start(int32_t Io, int32_t Trigger) {
    Q.RynE_IO_definition = Io;
    Q.Trigger_Mode = Trigger;
    Asked.Questions.clear();
    Affi_Ryn::Update_Button_Value();
  }
  // A press of the user: the button flips, then its bound handler runs.
  TNv_Button_V1& Press(const std::string& Name) {
    auto& b = Button(Name);
    b.SetStatus(b.Status() == Btn_Off ? Btn_On : Btn_Off);
    b.Change_State();
    return b;
  }
};

// ---- Input or output -------------------------------------------------------------------

TEST_F(Sync_Panel_Test, Input_Buttons_Ask_Before_Taking_The_Trigger_Input) {
  struct Case {
    const char* What;
    int Line;  // 1 or 2
    int32_t Trigger, Io;
    bool Now_Input;   // the input button after the press
    int32_t Answer;   // to the question, when one is asked
    bool Asked;
    int32_t Io_After, Trigger_After;
  };
  const Case Cases[] = {
      // Trigger off: never a question; the output keeps its kind.
      {"1 to input, trigger off", 1, Trigger_Off, 0x0503, true, 1, false, 0x0502, Trigger_Off},
      {"1 to output, trigger off", 1, Trigger_Off, 0x0502, false, 1, false, 0x0503, Trigger_Off},
      {"1 to output, no kind yet", 1, Trigger_Off, 0x0900, false, 1, false, 0x0903, Trigger_Off},
      {"2 to output, no kind yet", 2, Trigger_Off, 0x0009, false, 1, false, 0x0309, Trigger_Off},
      {"2 to output, trigger off", 2, Trigger_Off, 0x0402, false, 1, false, 0x0502, Trigger_Off},
      // The trigger listens on this line: asked in both directions.
      {"1 to output, Yes", 1, Trigger_On, 0x0504, false, 1, true, 0x0505, Trigger_Off},
      {"1 to output, No", 1, Trigger_On, 0x0504, false, 2, true, 0x0504, Trigger_On},
      {"1 to input, Yes", 1, Trigger_On, 0x0509, true, 1, true, 0x0508, Trigger_Off},
      {"1 to input, No", 1, Trigger_On, 0x0509, true, 2, true, 0x0509, Trigger_On},
      {"1 to input, not answered", 1, Trigger_On, 0x0509, true, 0, true, 0x0509, Trigger_On},
      {"2 to output, Yes", 2, Trigger_On, Trigger_On_Sync2 | 0x0003, false, 1, true,
       Trigger_On_Sync2 | 0x0303, Trigger_Off},
      {"2 to output, No", 2, Trigger_On, Trigger_On_Sync2 | 0x0003, false, 2, true, Trigger_On_Sync2 | 0x0003,
       Trigger_On},
      {"2 to input, Yes", 2, Trigger_On, Trigger_On_Sync2 | 0x0903, true, 1, true, Trigger_On_Sync2 | 0x0803,
       Trigger_Off},
      {"2 to input, No", 2, Trigger_On, Trigger_On_Sync2 | 0x0903, true, 2, true, Trigger_On_Sync2 | 0x0903,
       Trigger_On},
      // The trigger listens on the other line: no question, the trigger stays.
      {"1 while the trigger is on 2", 1, Trigger_On, Trigger_On_Sync2 | 0x0503, true, 1, false,
       Trigger_On_Sync2 | 0x0502, Trigger_On},
      {"2 while the trigger is on 1", 2, Trigger_On, 0x0802, false, 1, false, 0x0902, Trigger_On},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.What);
    const std::string Input = c.Line == 1 ? "Btn_RynE_Sync1" : "Btn_RynE_Sync2";
    Start(c.Io, c.Trigger);
    Asked.Answers = {c.Answer};
    ASSERT_EQ(Is_On(Input), !c.Now_Input);
    Press(Input);
    EXPECT_EQ(Q.RynE_IO_definition, c.Io_After);
    EXPECT_EQ(Q.Trigger_Mode, c.Trigger_After);
    const Question Expected = c.Line == 1 ? Sync1_Is_Trigger : Sync2_Is_Trigger;
    EXPECT_EQ(Asked.Questions, c.Asked ? std::vector<Question>{Expected} : std::vector<Question>{});
    // The refresh shows the word: a refused press puts the button back.
    const int Byte = c.Line == 1 ? 0 : 8;
    EXPECT_EQ(Is_On(Input), ((c.Io_After >> Byte) & 1) == 0);
  }
}

// ---- Pulse kinds and master ----------------------------------------------------------------

TEST_F(Sync_Panel_Test, Pulse_Buttons_Write_Their_Kind_Into_Their_Own_Byte) {
  struct Case {
    const char* Name;
    int32_t Io, Io_After;
  };
  const Case Cases[] = {
      {"Btn_RynE_Sync1_Pulse_PRF", Trigger_On_Sync2 | 0x0905, Trigger_On_Sync2 | 0x0903},
      {"Btn_RynE_Sync1_Pulse_gates", Trigger_On_Sync2 | 0x0903, Trigger_On_Sync2 | 0x0905},
      {"Btn_RynE_Sync1_Pulse_Pro", Trigger_On_Sync2 | 0x0903, Trigger_On_Sync2 | 0x0909},
      {"Btn_RynE_Sync2_Pulse_PRF", Trigger_On_Sync2 | 0x0905, Trigger_On_Sync2 | 0x0305},
      {"Btn_RynE_Sync2_Pulse_gates", Trigger_On_Sync2 | 0x0305, Trigger_On_Sync2 | 0x0505},
      {"Btn_RynE_Sync2_Pulse_Pro", Trigger_On_Sync2 | 0x0305, Trigger_On_Sync2 | 0x0905},
      // A byte holding stray bits becomes the code alone.
      {"Btn_RynE_Sync1_Pulse_PRF", 0x05F1, 0x0503},
      {"Btn_RynE_Sync2_Pulse_Pro", 0xF103, 0x0903},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(std::string(c.Name) + " from " + std::to_string(c.Io));
    Start(c.Io, Trigger_On);
    ASSERT_FALSE(Is_On(c.Name));
    EXPECT_EQ(Press(c.Name).Status(), Btn_On);
    EXPECT_EQ(Q.RynE_IO_definition, c.Io_After);
    EXPECT_EQ(Q.Trigger_Mode, Trigger_On);
    EXPECT_TRUE(Asked.Questions.empty());
  }
}

// A press that turns a pulse button Off writes nothing, even when the byte
// read from a settings file shows two kinds at once.
TEST_F(Sync_Panel_Test, Pulse_Button_Turned_Off_Changes_Nothing) {
  struct Case {
    const char* Name;
    int32_t Io;
  };
  const Case Cases[] = {{"Btn_RynE_Sync1_Pulse_PRF", 0x0503},
                        {"Btn_RynE_Sync1_Pulse_gates", 0x0907},
                        {"Btn_RynE_Sync2_Pulse_Pro", 0x0B03}};
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    Start(c.Io, Trigger_Off);
    ASSERT_TRUE(Is_On(c.Name));
    EXPECT_EQ(Press(c.Name).Status(), Btn_On);
    EXPECT_EQ(Q.RynE_IO_definition, c.Io);
  }
}

TEST_F(Sync_Panel_Test, Master_Button_Drives_Bit_16_And_The_Lines_Shown) {
  struct Case {
    int32_t Io;
    bool Now_Master;
    int32_t Io_After;
  };
  const Case Cases[] = {{Trigger_On_Sync2 | 0x0503, false, Not_Master | Trigger_On_Sync2 | 0x0503},
                        {Not_Master | Trigger_On_Sync2 | 0x0503, true, Trigger_On_Sync2 | 0x0503},
                        {Not_Master, true, 0}};
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Io);
    Start(c.Io, Trigger_On);
    ASSERT_EQ(Is_On("Btn_RynE_Master"), !c.Now_Master);
    EXPECT_EQ(Press("Btn_RynE_Master").Status() == Btn_On, c.Now_Master);
    EXPECT_EQ(Q.RynE_IO_definition, c.Io_After);
    EXPECT_EQ(Q.Trigger_Mode, Trigger_On);
    EXPECT_EQ(Win.Find<gui::Control>("Pnl_RynE_Sync1")->Visible(), c.Now_Master);
    EXPECT_EQ(Win.Find<gui::Control>("Pnl_RynE_Sync2")->Visible(), c.Now_Master);
  }
}

// ---- The panel run by its command --------------------------------------------------------

// Command 40 opens the panel modally; Close ends it and the acquisition
// restarts with the new word, which the restart does not take back.
TEST_F(Sync_Panel_Test, Command_Runs_The_Panel_Until_Close_Then_Restarts) {
  quor_test::Fake_Instrument Link;
  Parameter::Install_Parameter_Limits();
  Parameter::Read_Default_Parameters_Fct();
  Q.Current_Channel = 1;
  Parameter::Write_Para_Fct_And_Tgc(1);
  // The trigger listens on Sync 2, an input that pulsed at each gate before.
  Q.RynE_IO_definition = Trigger_On_Sync2 | 0x0403;
  Q.Trigger_Mode = Trigger_On;
  Affi_Ryn::Update_Button_Value();  // the window shows the state, as after any change
  std::vector<int32_t> Chain;
  Execute::Set_Command_Observer([&Chain](int32_t Code) { Chain.push_back(Code); });
  Asked.Answers = {1};
  Scripted_Pump::Add_Step([&] {
    ASSERT_TRUE(Win.Find<gui::Control>("Pnl_Sync_Definition")->Visible());
    EXPECT_TRUE(Is_On("Btn_RynE_Master"));
    EXPECT_TRUE(Is_On("Btn_RynE_Sync1_Pulse_PRF"));
    Press("Btn_RynE_Sync1_Pulse_Pro");
  });
  Scripted_Pump::Add_Step([&] { EXPECT_EQ(Press("Btn_RynE_Sync2").Status(), Btn_Off); });  // to output
  Scripted_Pump::Add_Step([&] {
    EXPECT_TRUE(Is_On("Btn_RynE_Sync2_Pulse_gates"));
    EXPECT_FALSE(Win.Shot("sync_panel_both_outputs.png").empty());
    EXPECT_EQ(Press("Btn_Pnl_Sync_Close").Status(), Btn_Off);
  });
  Q.Execution_Code = Cmd_Sync_Panel;
  Execute::Execute_Function();
  Execute::Set_Command_Observer(nullptr);
  EXPECT_TRUE(Scripted_Pump::Done());
  EXPECT_EQ(Chain, (std::vector<int32_t>{Cmd_Sync_Panel, Cmd_Restart}));
  EXPECT_EQ(Asked.Questions, std::vector<Question>{Sync2_Is_Trigger});
  EXPECT_FALSE(Win.Find<gui::Control>("Pnl_Sync_Definition")->Visible());
  EXPECT_EQ(Q.RynE_IO_definition, Trigger_On_Sync2 | 0x0509);
  EXPECT_EQ(Q.Trigger_Mode, Trigger_Off);
}

}  // namespace
