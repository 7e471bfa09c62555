#pragma once
// The board tests' set-up: an empty Q with its stopwatches on a virtual
// clock, a program directory of the test's own (error log, firmware image),
// the emulated instrument as the link's driver with one device open as the
// instrument, and the message boxes recorded.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "instrument/FTDI_USB.h"
#include "instrument/Lattice.h"
#include "platform/gui/Dialogs.h"
#include "support/engine/Engine_Test_Environment.h"
#include "support/instrument/Emulated_Instrument.h"
#include "support/os/Temp_Dir.h"
#include "widgets/Nv_Timer.h"

namespace quor_test {

using Bytes = std::vector<uint8_t>;

inline Bytes Cat(std::initializer_list<Bytes> Parts) {
  Bytes all;
  for (const Bytes& p : Parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

class Board_Fixture : public ::testing::Test {
 protected:
  Temp_Program_Dir Dir;
  Engine_Test_Environment Env{{.Virtual_Time = true, .Waiting_Timer = true}};
  Emulated_Instrument Emu{Env.Clock};
  TNv_Timer_V2 USB_Timer;
  std::string Serial;
  std::vector<std::string> Message_Boxes;

  // The instrument: a RynC (the older boards) or a RynE in MPSSE mode.
  void Open(int32_t Model = Model_RynC) {
    const TEmu_Device& d = Model >= Model_RynE ? Emu.Add_RynE() : Emu.Add_RynC();
    Serial = d.Serial;
    FTDI_USB::Set_Driver(&Emu);
    usb::Handle h = 0;
    ASSERT_EQ(Emu.Open_By_Serial(Serial, h), usb::Status::Ok);
    Q.USB_Handle = h;
    Q.Ryn_Model = Q.Ryn_Model_Connected = Model;
    Q.USB_Timer = &USB_Timer;
    if (Model >= Model_RynE) FTDI_USB::USB_FT2232_MPSSE_Mode(h);
    Emu.Clear_Transcript();
  }

  void SetUp() override {
    gui::Set_Message_Box_Handler([this](const std::string& text, const std::string&, int) {
      Message_Boxes.push_back(text);
      return gui::id_Ok;
    });
  }

  void TearDown() override {
    FTDI_USB::Set_Driver(nullptr);
    gui::Set_Message_Box_Handler({});
    Lattice::Reset_Lattice_Display();
    Q.USB_Timer = nullptr;
  }

  TEmu_Device& Device() { return *Emu.Find(Serial); }
  TEmu_SX_Board& Board() { return Device().Board; }
  // Every byte written to the instrument since Open.
  Bytes Written() const { return Emu.Written(Serial); }
  // The writes one by one.
  std::vector<Bytes> Writes() const {
    std::vector<Bytes> w;
    for (const TEmu_Record& r : Emu.Transcript())
      if (r.Call == TEmu_Call::Write && r.Serial == Serial) w.push_back(r.Bytes);
    return w;
  }
  int32_t Calls(TEmu_Call Call) const {
    int32_t n = 0;
    for (const TEmu_Record& r : Emu.Transcript()) n += r.Call == Call ? 1 : 0;
    return n;
  }
  std::string Error_Log() const { return Dir.Read("Error_Log.txt"); }
  bool Logged(int32_t Code, const std::string& Text) const {
    return Error_Log().find("Err code = " + std::to_string(Code) + "  " + Text) != std::string::npos;
  }
};

}  // namespace quor_test
