// The previous release's second parameter handlers on the main window and
// the microcontroller test page of the maintenance window, driven through
// the controls their descriptions and the release's installation bind.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Commands.h"
#include "engine/Parameter.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Main_Debug.h"
#include "mainwindow/Main_Scr.h"
#include "platform/gui/Application.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Clock.h"
#include "release4/Debug4.h"
#include "release4/FT245_cmd.h"
#include "release4/Main_Scr4.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/instrument/Emulated_Instrument.h"
#include "support/upper/Main_Window_Fixture.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Panel_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Joins the main window, the maintenance window and an emulated instrument on one virtual clock.
// The handlers under test are bound by Main_Scr4::Install and Debug4::Install in SetUp, so both
// windows have to exist by then; the tests then work through control names and read the results
// from Q, the captions and the emulator's transcript.
class Panels4_Test : public ::testing::Test {
 protected:
  // Declared first and so destroyed last: the emulated instrument is constructed on this clock.
  os::Virtual_Clock Clock;
  upper_test::Main_Window W;
  std::unique_ptr<TMain_Debug> D;
  std::unique_ptr<quor_test::Emulated_Instrument> Emu;
  // Texts of the message boxes in the order they came. The tests compare the whole list, so it has
  // to be cleared between two expected messages.
  std::vector<std::string> Message_Boxes;

  void SetUp() override {
    // Each reading moves the clock 100 us, so a time-out can run out without real waiting.
    Clock.Set_Step_ns(100'000);
    os::Set_Clock(&Clock);
    Parameter::Read_Default_Parameters_Fct();
    Q.Main_Initialize = false;
    Q.Assisted_Mode = false;
    Q.Skip_Gate_Min = 0;
    // 119 is the upper end the resolution test reaches: 119 skipped samples put the gates 120
    // samples apart.
    Q.Skip_Gate_Max = 119;
    // Answers each box with OK at once, so that a failing transfer does not stop the test on a
    // dialog.
    gui::Set_Message_Box_Handler([this](const std::string& Text, const std::string&, int) {
      Message_Boxes.push_back(Text);
      return gui::id_Ok;
    });
    D = std::make_unique<TMain_Debug>();
    Main_Scr4::Install(W.Window());
    Debug4::Install(*D);
    Emu = std::make_unique<quor_test::Emulated_Instrument>(Clock);
    FT245_cmd::Reset_State();
    FT245_cmd::Set_Driver(Emu.get());
  }
  void TearDown() override {
    // Closing needs the driver, so it comes before the driver is taken away; the emulator itself
    // is destroyed only after TearDown.
    if (Q.USB_Handle != 0) (void)FT245_cmd::USB_Close();
    FT245_cmd::Set_Driver(nullptr);
    FT245_cmd::Reset_State();
    // The handler captures this fixture and must not outlive it.
    gui::Set_Message_Box_Handler({});
    os::Set_Clock(nullptr);
  }

  // A missing control or one of another type is recorded as a failure but does not end the test;
  // the caller gets null.
  template <class T>
  T* Get(const std::string& Name) {
    T* c = D->Find_As<T>(Name);
    EXPECT_NE(c, nullptr) << Name;
    return c;
  }
  // The user's press on a button of the maintenance window: it flips, then
  // the handler bound to it runs.
  void Press(const std::string& Name) {
    auto* b = Get<TNv_Button_V1>(Name);
    ASSERT_TRUE(b != nullptr && b->OnChange_State) << Name;
    b->SetStatus(b->Status() == Btn_On ? Btn_Off : Btn_On);
    b->OnChange_State(b);
  }
  // Sets the value first, because the handler gets only the button and has to read the value from
  // it. Unlike in Press, a button without a handler is no failure here.
  void Enter(const std::string& Name, double v) {
    auto* b = Get<TNv_Value_Button_V1>(Name);
    ASSERT_TRUE(b != nullptr) << Name;
    b->SetBtn_Value(v);
    if (b->OnNewValue) b->OnNewValue(b);
  }
  // A control that does not exist counts as hidden, so a false result alone does not prove that
  // the name is right.
  bool Shown(const std::string& Name) { return D->Find(Name) != nullptr && D->Find(Name)->Visible(); }
};

TEST_F(Panels4_Test, Second_Parameter_Buttons_Set_Their_Parameter) {
  struct Case {
    const char* Name;
    std::function<void()> Before;
    const char* Button;
    double Value;
    std::function<void()> Check;
  };
  const Case cases[] = {
      {"gates", [] { Q.Nb_Gates = 100; }, "Btn_Nb_Gates_2", 50, [] { EXPECT_EQ(Q.Nb_Gates, 50); }},
      {"emitting frequency", [] { Q.Freq_Emi = 4000; }, "Btn_Freq_Emi_2", 2000, [] { EXPECT_EQ(Q.Freq_Emi, 2000); }},
      // round((0 + 2.5 us + 500 ns) x 40,000 kHz) = 120 samples.
      {"a first gate at 0 mm",
       [] {
         Q.Freq_AD = 40000;
         Q.Coupling_Time_us = 2.5;
         Q.Retard_analog_ns = 500;
       },
       "Btn_Premier_Canal_mm_2", 0, [] { EXPECT_EQ(Q.Indice_First_Gate, 120); }},
      // 10 mm at 1480 m/s there and back: 13.51 us, + 3 us, x 40,000 kHz.
      {"a first gate at 10 mm",
       [] {
         // 13.51 us + 3 us = 16.51 us, which at 40 samples a us is 660.5 and rounds up to 661.
         Q.Freq_AD = 40000;
         Q.Sound_Speed = 1480;
         Q.Coupling_Time_us = 2.5;
         Q.Retard_analog_ns = 500;
       },
       "Btn_Premier_Canal_mm_2", 10, [] { EXPECT_EQ(Q.Indice_First_Gate, 661); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The defaults are read again for each case, before Before(), so that its settings are not
    // overwritten and nothing is left from the previous case.
    Parameter::Read_Default_Parameters_Fct();
    Q.Assisted_Mode = false;
    c.Before();
    W.Enter_Value(c.Button, c.Value);
    c.Check();
  }
}

TEST_F(Panels4_Test, The_Resolution_Snaps_To_The_Sampling) {
  // The gates lie Skip_Gate + 1 samples apart. In pulse-echo 0.5 / 0.12333 = 4.05 gives 4 samples,
  // so 3 are skipped; in transmission 0.8 / 0.24667 = 3.24 gives 3, so 2 are skipped. 0.01 mm is
  // less than a sample and ends at the lower limit, 0.
  struct Case {
    const char* Name;
    bool Pulse_Echo;
    double Asked_mm;
    int32_t Skip_Gate;
    double Shown_mm;
  };
  // 1480 m/s sampled at 6,000 kHz: 0.24667 mm of path a sample, 0.12333 mm
  // of depth in pulse-echo.
  const Case cases[] = {
      {"pulse-echo", true, 0.5, 3, 4 * 0.123333},
      // The spacing follows the path; the refresh then shows, as everywhere,
      // the depth the gates are apart.
      {"transmission", false, 0.8, 2, 3 * 0.123333},
      {"finer than one sample", true, 0.01, 0, 0.123333},
      {"the coarsest the model allows", true, 14.8, 119, 120 * 0.123333},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Parameter::Read_Default_Parameters_Fct();
    Q.Assisted_Mode = false;
    Q.Resolution_Auto = false;
    Q.Nb_Gates_Auto = false;
    Q.Nb_Gates = 4;
    Q.Sound_Speed = 1480;
    Q.QUOR_Fct_Mode = c.Pulse_Echo ? 1 : 0;
    Parameter::Compute_Para();
    // The expected spacings hold only at this sampling frequency, so the case ends here if the
    // set-up gives another.
    ASSERT_DOUBLE_EQ(Q.Freq_AD, 6000);
    W.Enter_Value("Btn_Resolution_mm_2", c.Asked_mm);
    EXPECT_EQ(Q.Skip_Gate, c.Skip_Gate);
    auto* b = W.Find<TNv_Value_Button_V1>("Btn_Resolution_mm_2");
    ASSERT_NE(b, nullptr);
    // The tolerance is far below one sample's 0.123 mm, so a result one step off still fails.
    EXPECT_NEAR(b->Value(), c.Shown_mm, 1e-3);
  }
}

TEST_F(Panels4_Test, The_SX_Test_Page_Writes_A_Port_And_Shows_Its_Echo) {
  quor_test::TEmu_Device& board = Emu->Add_RynD("12345B10", "RYN5310");
  ASSERT_EQ(FT245_cmd::USB_RYN_Connection(), FT245_cmd::Connected);

  // "Test USB": the other tests and tabs go, the group comes 5 pixels below
  // the button, the time-outs become 100 ms.
  ASSERT_FALSE(Shown("DBG_Test_Grp_USB_SX"));
  Press("DBG_Test_USB");
  EXPECT_EQ(Get<TNv_Button_V1>("DBG_Test_USB")->Caption(), "End test");
  EXPECT_TRUE(Shown("DBG_Test_Grp_USB_SX"));
  EXPECT_FALSE(Shown("Btn_RynC_Show_IQ"));
  const gui::Control* button = D->Find("DBG_Test_USB");
  EXPECT_EQ(D->Find("DBG_Test_Grp_USB_SX")->Top(), button->Top() + button->Height() + 5);
  EXPECT_EQ(Emu->Settings("12345B10").Read_Timeout_ms, 100u);
  EXPECT_EQ(Emu->Settings("12345B10").Write_Timeout_ms, 100u);
  EXPECT_FALSE(Shown("DBG_Test_USB_SX_Write_Again"));

  // Sent is the byte after the port's mask: 0xFD & 0x07 = 0x05 on A, 255 gives 0x17 on B. Without
  // the toggle, Next stays the byte as entered. With it, the byte sent is changed: 0x05 with bit 1
  // flipped is 0x07; on B 0x15 with bit 3 flipped is 0x1D, and the mask 0x17 brings it back to
  // 0x15. A spoiled echo, 0x05 ^ 0xF0 = 0xF5, shows which ports mask what they read.
  struct Case {
    const char* Name;
    int Port;  // A, B, A all, B all
    double Byte;
    bool Toggle;
    uint8_t Echo_Xor;  // spoils the board's echo of either port
    uint8_t Sent;
    std::string Echo;
    double Next;  // the byte to write shown afterwards
  };
  const Case cases[] = {
      {"B with 255", 1, 255, false, 0, 0x17, "Byte echo : 17H", 255},
      {"A keeps bits 0-2", 0, 0xFD, false, 0, 0x05, "Byte echo : 05H", 0xFD},
      {"A echo keeps bits 0-2", 0, 5, false, 0xF0, 0x05, "Byte echo : 05H", 5},
      {"A all keeps every echo bit", 2, 5, false, 0xF0, 0x05, "Byte echo : F5H", 5},
      {"toggle bit 1 after the write", 0, 5, true, 0, 0x05, "Byte echo : 05H", 7},
      {"toggle bit 3 on B: masked again", 1, 0x11, true, 0, 0x15, "Byte echo : 15H", 0x15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    board.Board.Echo_Xor_A = board.Board.Echo_Xor_B = c.Echo_Xor;
    Get<gui::Radio_Group>("DBG_Test_USB_SX_Port")->Set_Item_Index(c.Port);
    Get<gui::Check_Box>("DBG_TEST_USB_SX_Toggle_Byte")->Set_Checked(c.Toggle);
    // Set before the byte is entered and written, since the toggle is applied as part of the
    // write.
    Get<TNv_Value_Button_V1>("DBG_TEST_USB_SX_Toggle_bit")->SetBtn_Value(c.Port == 1 ? 3 : 1);
    Enter("DBG_TEST_USB_SX_Byte_Value", c.Byte);
    EXPECT_TRUE(Shown("DBG_Test_USB_SX_Write_Again"));
    // Forgets the traffic so far, so that the bytes and purges checked below belong to this press
    // alone.
    Emu->Clear_Transcript();
    Press("DBG_Test_USB_SX_Write_Again");
    EXPECT_EQ(Emu->Written("12345B10"), (Bytes{3, static_cast<uint8_t>(c.Port), c.Sent, 1}));
    EXPECT_EQ(Get<gui::Label>("DBG_Test_USB_SX_Byte_Echo")->Caption(), c.Echo);
    EXPECT_EQ(Get<TNv_Value_Button_V1>("DBG_TEST_USB_SX_Byte_Value")->Value(), c.Next);
    // Both queues purged at the end.
    const auto& t = Emu->Transcript();
    ASSERT_GE(t.size(), 2u);
    EXPECT_EQ(t[t.size() - 2].Call, quor_test::TEmu_Call::Purge);
    EXPECT_EQ(t.back().Call, quor_test::TEmu_Call::Purge);
    EXPECT_TRUE(Message_Boxes.empty());
  }

  // The page as the window shows it.
  if (auto* pages = D->Find_As<gui::Page_Control>("PageControl_Debug"))
    pages->Set_Active_Page(D->Find_As<gui::Tab_Sheet>("Tab_RynC"));
  D->Show();
  gui::test::Pump_For(50);
  EXPECT_TRUE(D->Save_Screenshot(gui::test::Shot_Path("release4_sx_page.png")));
  D->Hide();

  // A board that does not answer: the message box, and the page goes on.
  quor_test::TEmu_Fault silent;
  silent.Call = quor_test::TEmu_Call::Read;
  silent.Kind = quor_test::TEmu_Fault::Time_Out;
  // With 0 the fault lasts until Clear_Faults, instead of going after a number of reads.
  silent.Repeat = 0;
  Emu->Fail(silent);
  Press("DBG_Test_USB_SX_Write_Again");
  EXPECT_EQ(Message_Boxes, std::vector<std::string>{"pas de lecture possible sur le port USB"});
  // Without this the time-out could still be in force when the closed port is tried next.
  Emu->Clear_Faults();
  Message_Boxes.clear();
  (void)FT245_cmd::USB_Close();
  Press("DBG_Test_USB_SX_Write_Again");
  EXPECT_EQ(Message_Boxes, std::vector<std::string>{"Unable to write to USB port"});

  // "End test": every test back, the main loop stopped.
  Q.Execution_Code = Cmd_None;
  // The second press flips the button back, which ends the test. The command was cleared just
  // before, so Cmd_Stop_Loop can come only from this press.
  Press("DBG_Test_USB");
  EXPECT_EQ(Q.Execution_Code, Cmd_Stop_Loop);
  EXPECT_EQ(Get<TNv_Button_V1>("DBG_Test_USB")->Caption(), "Test USB");
  EXPECT_FALSE(Shown("DBG_Test_Grp_USB_SX"));
  EXPECT_TRUE(Shown("Btn_RynC_Show_IQ"));
  // Q is global: a command left here would still be pending for the next test.
  Q.Execution_Code = Cmd_None;
}

TEST_F(Panels4_Test, The_Help_Panel_Opens_Centred_And_Closes_On_A_Click) {
  Press("DBG_Test_USB_SX_Help");
  // Press has flipped the button, so the handler must have put it back to Off.
  EXPECT_EQ(Get<TNv_Button_V1>("DBG_Test_USB_SX_Help")->Status(), Btn_Off);
  // The panel is looked for in the main window, though the button that opens it is in the
  // maintenance window.
  auto* p = W.Find<TNv_Panel_V1>("Pnl_SX_Test_Help");
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->Visible());
  EXPECT_EQ(p->Caption(), "Test de l'interface USB");
  EXPECT_EQ(p->Width(), 400);
  EXPECT_EQ(p->Height(), 400);
  EXPECT_EQ(p->Left(), (W.Window().Client_Width() - 400) / 2);
  auto* memo = p->Find_As<gui::Memo>("Memo_SX_Test_Help");
  ASSERT_NE(memo, nullptr);
  // The memo leaves equal margins in the 400 x 400 panel: 400 - 2 x 20 = 360 wide and 400 - 2 x 40
  // = 320 high.
  EXPECT_EQ(memo->Left(), 20);
  EXPECT_EQ(memo->Top(), 40);
  EXPECT_EQ(memo->Width(), 360);
  EXPECT_EQ(memo->Height(), 320);
  EXPECT_NE(memo->Text().find("RD_USB"), std::string::npos);
  W.Shot("release4_sx_help.png");
  ASSERT_TRUE(static_cast<bool>(p->OnClick));
  // The click hides the panel and does not destroy it, which is why p may still be used below.
  p->OnClick(p);
  EXPECT_FALSE(p->Visible());
  // Asked again, the same panel comes back.
  Press("DBG_Test_USB_SX_Help");
  EXPECT_EQ(W.Find<TNv_Panel_V1>("Pnl_SX_Test_Help"), p);
  EXPECT_TRUE(p->Visible());
}

}  // namespace
