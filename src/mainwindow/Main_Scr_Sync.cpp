// The synchronisation panel's handlers: the connectors of the newest model.
#include <cstdint>

#include "engine/Bit_Words.h"
#include "engine/Info.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Handler_Words.h"
#include "mainwindow/Main_Scr.h"

void TMain_Scr::Register_Sync_Handlers() {
  Register_Handler("Btn_RynE_MasterChange_State", &TMain_Scr::Btn_RynE_MasterChange_State);
  Register_Handler("Btn_RynE_Sync1Change_State", &TMain_Scr::Btn_RynE_Sync1Change_State);
  Register_Handler("Btn_RynE_Sync1_Pulse_PRFChange_State", &TMain_Scr::Btn_RynE_Sync1_Pulse_PRFChange_State);
  Register_Handler("Btn_RynE_Sync1_Pulse_gatesChange_State", &TMain_Scr::Btn_RynE_Sync1_Pulse_gatesChange_State);
  Register_Handler("Btn_RynE_Sync1_Pulse_ProChange_State", &TMain_Scr::Btn_RynE_Sync1_Pulse_ProChange_State);
  Register_Handler("Btn_RynE_Sync2Change_State", &TMain_Scr::Btn_RynE_Sync2Change_State);
  Register_Handler("Btn_RynE_Sync2_Pulse_PRFChange_State", &TMain_Scr::Btn_RynE_Sync2_Pulse_PRFChange_State);
  Register_Handler("Btn_RynE_Sync2_Pulse_gatesChange_State", &TMain_Scr::Btn_RynE_Sync2_Pulse_gatesChange_State);
  Register_Handler("Btn_RynE_Sync2_Pulse_ProChange_State", &TMain_Scr::Btn_RynE_Sync2_Pulse_ProChange_State);
  Register_Handler("Btn_Pnl_Sync_CloseChange_State", &TMain_Scr::Btn_Pnl_Sync_CloseChange_State);
}

namespace {

using namespace Bit_Words;

// RynE_IO_definition: one byte per connector, bit 0 of the byte set for an
// output, bits 1-3 its pulse kind.
constexpr int Sync1_Byte = 0;
constexpr int Sync2_Byte = 8;
constexpr int Not_Master_Bit = 16;
constexpr int Trigger_On_Sync2_Bit = 17;

constexpr uint32_t Pulse_Each_Emission = 3;
constexpr uint32_t Pulse_Each_Gate = 5;
constexpr uint32_t Pulse_Each_Profile = 9;

constexpr int Kind_Bit = 1;  // within the byte
constexpr int Kind_Width = 3;

struct Sync_Connector {
  int Byte;
  bool Trigger_On_It(int32_t Io) const { return Test_Bit(Io, Trigger_On_Sync2_Bit) == (Byte == Sync2_Byte); }
  const char* Trigger_Line;
};

constexpr Sync_Connector Sync1{Sync1_Byte, "The Sync 1 BNC is used as a Trigger input"};
constexpr Sync_Connector Sync2{Sync2_Byte, "The Sync 2 BNC is used as a Trigger input"};

// The input button of a connector toggled: Now_Input is its new state.
void Set_Input(const Sync_Connector& c, bool Now_Input) {
  if (Trigger_On(Q.Trigger_Mode) && c.Trigger_On_It(Q.RynE_IO_definition)) {
    // Anything but the accept (also a question that could not be asked)
    // keeps the trigger: the refresh then puts the button back.
    if (Info::Show_Info("Warning", c.Trigger_Line, "Do you want to cancel the Trigger mode", "No", "Yes",
                        Info::TOn_Escape::Cancel) != 1) {
      Affi_Ryn::Update_Button_Value();
      return;
    }
    Q.Trigger_Mode = Clear_Bit(Q.Trigger_Mode, Trig_On_Bit);
  }
  int32_t Io = Clear_Bit(Q.RynE_IO_definition, c.Byte);
  if (!Now_Input) {
    // An output keeps the pulse kind chosen before; a line that never had
    // one (0 is no pulse kind the instrument knows) pulses at each emission.
    if (Get_Field(Io, c.Byte + Kind_Bit, Kind_Width) == 0) Io = Set_Field(Io, c.Byte, 8, Pulse_Each_Emission);
    Io = Set_Bit(Io, c.Byte);
  }
  Q.RynE_IO_definition = Io;
  Affi_Ryn::Update_Button_Value();
}

// A pulse button: taken only when it turns On; a press that turns it Off
// leaves the word, and the refresh shows the kind in force again.
void Set_Pulse(gui::Control* Sender, const Sync_Connector& c, uint32_t Code) {
  if (Handler_Words::Button_On(Sender)) Q.RynE_IO_definition = Set_Field(Q.RynE_IO_definition, c.Byte, 8, Code);
  Affi_Ryn::Update_Button_Value();
}

}  // namespace

void TMain_Scr::Btn_RynE_MasterChange_State(gui::Control* Sender) {
  Q.RynE_IO_definition = Put_Bit(Q.RynE_IO_definition, Not_Master_Bit, !Handler_Words::Button_On(Sender));
  Affi_Ryn::Update_Button_Value();
}

void TMain_Scr::Btn_RynE_Sync1Change_State(gui::Control* Sender) {
  Set_Input(Sync1, Handler_Words::Button_On(Sender));
}
void TMain_Scr::Btn_RynE_Sync2Change_State(gui::Control* Sender) {
  Set_Input(Sync2, Handler_Words::Button_On(Sender));
}

void TMain_Scr::Btn_RynE_Sync1_Pulse_PRFChange_State(gui::Control* Sender) {
  Set_Pulse(Sender, Sync1, Pulse_Each_Emission);
}
void TMain_Scr::Btn_RynE_Sync1_Pulse_gatesChange_State(gui::Control* Sender) {
  Set_Pulse(Sender, Sync1, Pulse_Each_Gate);
}
void TMain_Scr::Btn_RynE_Sync1_Pulse_ProChange_State(gui::Control* Sender) {
  Set_Pulse(Sender, Sync1, Pulse_Each_Profile);
}
void TMain_Scr::Btn_RynE_Sync2_Pulse_PRFChange_State(gui::Control* Sender) {
  Set_Pulse(Sender, Sync2, Pulse_Each_Emission);
}
void TMain_Scr::Btn_RynE_Sync2_Pulse_gatesChange_State(gui::Control* Sender) {
  Set_Pulse(Sender, Sync2, Pulse_Each_Gate);
}
void TMain_Scr::Btn_RynE_Sync2_Pulse_ProChange_State(gui::Control* Sender) {
  Set_Pulse(Sender, Sync2, Pulse_Each_Profile);
}

void TMain_Scr::Btn_Pnl_Sync_CloseChange_State(gui::Control* Sender) {
  Handler_Words::Button_Off(Sender);
  Q.Exit_Panel = 1;
}
