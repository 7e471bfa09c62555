/*
 * Drives a test page that writes one byte to a port of the board microcontroller over USB and
 * shows the byte it answers. Install keeps the window in the page state P, registers the handlers
 * and then loads the page; the handlers find their controls by name through P, so Install must run
 * first. The value button stores the byte; each write masks it for the port, sends it, reads the
 * echo and may prepare the next byte by flipping a bit. USB failures come back as codes and end in
 * a message box. The help panel is separate and lives on the main window.
 */
#include "release4/Debug4.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "engine/Commands.h"
#include "engine/Quor_Data.h"
#include "instrument/Board_Uti.h"
#include "mainwindow/Main_Debug.h"
#include "mainwindow/Main_Scr.h"
#include "platform/gui/Application.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Std_Controls.h"
#include "platform/gui/Window_Loader.h"
#include "release4/FT245_cmd.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Panel_V1.h"
#include "widgets/Nv_Timer.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace Debug4 {

namespace {

constexpr const char* End_Test = "End test";
constexpr const char* Test_Group = "DBG_Test_Grp_USB_SX";
constexpr uint8_t Write_Port_Command = 3;
constexpr int32_t Test_Time_Out_ms = 100;
constexpr uint32_t Echo_Wait_us = 50'000;
constexpr int32_t Echo_Time_Out_ms = 1000;
// The ports: A, B, A all, B all (the port byte sent).
constexpr int32_t Port_B = 1;
constexpr int32_t Port_A_All = 2;
constexpr int32_t Port_B_All = 3;

// Byte_To_Write is masked only when it is sent, because the port can still be changed after the
// byte was entered.
struct TPage {
  TMain_Debug* Debug = nullptr;
  uint8_t Byte_To_Write = 0;
};
TPage P;

// Null before Install as well as for a control that is not found, so callers test the result and
// skip the step or use a default.
template <class T>
T* Named(const char* Name) {
  return P.Debug != nullptr ? P.Debug->Find_As<T>(Name) : nullptr;
}

void Message(const std::string& Text) { gui::Message_Box(Text, "Main_Debug"); }

// Everything but port B's two codes counts as port A, an out-of-range port included.
bool Port_A_Lines(int32_t Port) { return Port != Port_B && Port != Port_B_All; }

}  // namespace

uint8_t Byte_For_Port(uint8_t Byte, int32_t Port) {
  // Port B's bits 2 and 3 are the FIFO's read and write lines: kept as the
  // board needs them.
  if (Port_A_Lines(Port)) return Byte & 0x07;
  // Sets bit 2, clears bit 3 and drops bits 5 to 7: 0xFF becomes 0x17 and 0x00 becomes 0x04.
  return static_cast<uint8_t>(((Byte | 0x04) & ~0x08) & 0x1F);
}

uint8_t Echo_For_Port(uint8_t Echo, int32_t Port) {
  // An echo of 0xFF shows as 07 for port A, 1F for port B and FF for either "all" choice.
  if (Port == Port_A_All || Port == Port_B_All) return Echo;
  return Port == Port_B ? (Echo & 0x1F) : (Echo & 0x07);
}

void DBG_Test_USBClick(gui::Control* Sender) {
  auto* b = dynamic_cast<TNv_Button_V1*>(Sender);
  if (P.Debug == nullptr || b == nullptr) return;
  // The caption decides between starting and ending the test; ending returns before the time-outs
  // are touched.
  if (b->Caption() == End_Test) {
    P.Debug->Show_All_Tests();
    Q.Execution_Code = Cmd_Stop_Loop;
    return;
  }
  P.Debug->Hide_All_Tests(Sender);
  b->Show();
  if (gui::Control* g = P.Debug->Find(Test_Group)) {
    // The group follows the button: with its top at 40 and a height of 25, the group starts at 70.
    g->Set_Left(b->Left());
    g->Set_Top(b->Top() + b->Height() + 5);
    g->Show();
  }
  (void)FT245_cmd::USB_Set_Times_Out(Test_Time_Out_ms, Test_Time_Out_ms);
}

void DBG_TEST_USB_SX_Byte_ValueNewValue(gui::Control* Sender) {
  const auto* v = dynamic_cast<const TNv_Value_Button_V1*>(Sender);
  if (v == nullptr) return;
  // Clamped before the cast, which would otherwise turn 256 into 0.
  P.Byte_To_Write = static_cast<uint8_t>(std::clamp(v->IntValue(), 0, 255));
  if (auto* b = Named<TNv_Button_V1>("DBG_Test_USB_SX_Write_Again")) b->Show();
}

void DBG_Test_USB_SX_Write_AgainClick(gui::Control* Sender) {
  if (auto* b = dynamic_cast<TNv_Button_V1*>(Sender)) b->SetStatus(Btn_Off);
  const auto* ports = Named<gui::Radio_Group>("DBG_Test_USB_SX_Port");
  // A missing radio group or a negative index selects port A; the clamp also keeps the port byte
  // within 0 to 3.
  const int32_t port = ports != nullptr ? std::clamp(ports->Item_Index(), 0, Port_B_All) : 0;
  const uint8_t byte = Byte_For_Port(P.Byte_To_Write, port);
  const std::array<uint8_t, 4> command = {Write_Port_Command, static_cast<uint8_t>(port), byte, 1};
  // A short write counts as a failure too, and then no echo is waited for.
  if (FT245_cmd::USB_Write(command.data(), static_cast<int32_t>(command.size())) !=
      static_cast<int32_t>(command.size())) {
    Message("Unable to write to USB port");
  } else {
    (void)Board_Uti::Timer(Q.Waiting_Timer).wait(Echo_Wait_us, false, nullptr);
    uint8_t echo = 0;
    // Any result but 1 means no echo: nothing arrived, the driver failed, or a posted command
    // stopped the read.
    if (FT245_cmd::USB_Read(&echo, 1, Echo_Time_Out_ms) != 1) {
      Message("pas de lecture possible sur le port USB");
    } else if (auto* l = Named<gui::Label>("DBG_Test_USB_SX_Byte_Echo")) {
      // Two digits and the terminating zero; a byte never needs more.
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02X", Echo_For_Port(echo, port));
      l->Set_Caption(std::string("Byte echo : ") + hex + "H");
    }
  }
  const auto* toggle = Named<gui::Check_Box>("DBG_TEST_USB_SX_Toggle_Byte");
  if (toggle != nullptr && toggle->Checked()) {
    // Runs even after a failed write or read. It starts from the masked byte that was sent, not
    // from the one entered: on port B, 0x04 with bit 0 chosen gives 0x05.
    const auto* bit = Named<TNv_Value_Button_V1>("DBG_TEST_USB_SX_Toggle_bit");
    const int32_t n = bit != nullptr ? std::clamp(bit->IntValue(), 0, 7) : 0;
    P.Byte_To_Write = Byte_For_Port(static_cast<uint8_t>(byte ^ (1u << n)), port);
    if (auto* v = Named<TNv_Value_Button_V1>("DBG_TEST_USB_SX_Byte_Value")) v->SetBtn_Value(P.Byte_To_Write);
  }
  (void)FT245_cmd::USB_Purge_Input_Buffer();
  (void)FT245_cmd::USB_Purge_Ouput_Buffer();
}

void DBG_Test_USB_SX_HelpChange_State(gui::Control* Sender) {
  if (auto* b = dynamic_cast<TNv_Button_V1*>(Sender)) b->SetStatus(Btn_Off);
  Help::Show_SX_Test_Help();
}

void Install(TMain_Debug& Debug) {
  // A second call starts afresh: the stored byte returns to 0 and the handlers work on the new
  // window.
  P = TPage{};
  P.Debug = &Debug;
  Debug.Register_Handler("DBG_Test_USBClick", gui::Event_Handler{gui::TNotify_Event(DBG_Test_USBClick)});
  Debug.Register_Handler("DBG_TEST_USB_SX_Byte_ValueNewValue",
                         gui::Event_Handler{gui::TNotify_Event(DBG_TEST_USB_SX_Byte_ValueNewValue)});
  Debug.Register_Handler("DBG_Test_USB_SX_Write_AgainClick",
                         gui::Event_Handler{gui::TNotify_Event(DBG_Test_USB_SX_Write_AgainClick)});
  Debug.Register_Handler("DBG_Test_USB_SX_HelpChange_State",
                         gui::Event_Handler{gui::TNotify_Event(DBG_Test_USB_SX_HelpChange_State)});
  if (gui::Control* page = Debug.Find("Tab_RynC")) gui::Load_Part(Debug, *page, "Main_Debug_SX_Test");
}

}  // namespace Debug4

namespace Help {

namespace {

constexpr const char* Help_Panel = "Pnl_SX_Test_Help";
constexpr const char* Help_Part = "Main_Scr_SX_Test_Help";

// Closed by a click on it: the panel has no other way out.
void Pnl_SX_Test_HelpClick(gui::Control* Sender) {
  if (Sender != nullptr) Sender->Hide();
}

}  // namespace

void Show_SX_Test_Help() {
  if (Main_Scr == nullptr) return;
  // Looked up by name on each call, so a panel built earlier is reused and the part is not loaded
  // twice.
  auto* panel = Main_Scr->Find_As<TNv_Panel_V1>(Help_Panel);
  if (panel == nullptr) {
    // Built on the main window the first time it is asked for.
    Main_Scr->Register_Handler("Pnl_SX_Test_HelpClick", gui::Event_Handler{gui::TNotify_Event(Pnl_SX_Test_HelpClick)});
    gui::Load_Part(*Main_Scr, *Main_Scr, Help_Part);
    panel = Main_Scr->Find_As<TNv_Panel_V1>(Help_Panel);
    if (panel == nullptr) return;
  }
  // Centred again at each showing, so a resized window is followed: a client width of 1000 and a
  // panel of 400 give a left edge of 300.
  panel->Set_Left((Main_Scr->Client_Width() - panel->Width()) / 2);
  panel->Set_Top((Main_Scr->Client_Height() - panel->Height()) / 2);
  panel->Bring_To_Front();
  panel->Show();
  gui::Application::Instance().Process_Messages();
}

}  // namespace Help
