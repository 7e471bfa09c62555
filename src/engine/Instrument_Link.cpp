#include "engine/Instrument_Link.h"

#include <string>

#include "engine/Error_Codes.h"
#include "engine/Info.h"
#include "engine/Quor_Const.h"
#include "platform/os/Exceptions.h"

namespace {

// No USB link: nothing is found, and anything that would reach a device
// fails as a driver call on a closed device does.
class TNo_Device_Link final : public TInstrument_Link {
 public:
  int32_t USB_RYN_Connection() override { return 0; }
  int32_t USB_Close_And_Reopen() override { return Fail("USB_Close_And_Reopen"); }
  void USB_Close() override { Fail("USB_Close"); }
  void USB_Set_Times_Out(int32_t, int32_t) override { Fail("USB_Set_Times_Out"); }
  void USB_Purge_Input_Buffer() override { Fail("USB_Purge_Input_Buffer"); }
  uint8_t Read_SX_Version() override { return static_cast<uint8_t>(Fail("Read_SX_Version")); }
  void Reset_Proc_Board() override { Fail("Reset_Proc_Board"); }
  TPld_Signature_2032E Read_Lattice_Signature() override {
    Fail("Read_Lattice_Signature");
    return {};
  }
  void Fill_RAM_TGC_All_Channels() override { Fail("Fill_RAM_TGC_All_Channels"); }
  void Program_Exec_Reg() override { Fail("Program_Exec_Reg"); }
  void Program_Status_Reg() override { Fail("Program_Status_Reg"); }
  void Ini_Analog_RynC() override { Fail("Ini_Analog_RynC"); }
  void Ini_Analog_RynE() override { Fail("Ini_Analog_RynE"); }
  void Run_Sharc_Fdop() override { Fail("Run_Sharc_Fdop"); }
  void Run_Sharc_Sound_Speed() override { Fail("Run_Sharc_Sound_Speed"); }
  void Run_Sharc_Gate_FFT() override { Fail("Run_Sharc_Gate_FFT"); }
  void Run_Sharc_Fdop_MD() override { Fail("Run_Sharc_Fdop_MD"); }
  int32_t Read_Result_ADSP21262(int32_t, int32_t, bool&) override { return Fail("Read_Result_ADSP21262"); }
  int32_t Read_Result_ADSP21488() override { return Fail("Read_Result_ADSP21488"); }

 private:
  [[noreturn]] static int32_t Fail(const std::string& Routine) {
    Info::Err_Log(Err_D2XX_Call, "In " + Routine + ": no instrument connected");
    throw EUSB_Driver_Error("no instrument connected");
  }
};

TNo_Device_Link g_no_device;
TInstrument_Link* g_link = &g_no_device;

}  // namespace

void Install_Instrument_Link(TInstrument_Link* Link) {
  g_link = Link != nullptr ? Link : &g_no_device;
  Result_Block::Install_Instrument_Reader(Link);
}

TInstrument_Link& Instrument_Link() { return *g_link; }

namespace Instrument_Links {

TDsp_Program Dsp_Program_Of(int32_t Measured_Data) {
  return Mode_Traits::Traits_Of(Measured_Data).Program;
}

bool Run_Dsp_Program(int32_t Measured_Data) {
  TInstrument_Link& link = Instrument_Link();
  switch (Dsp_Program_Of(Measured_Data)) {
    case TDsp_Program::Fdop:
      link.Run_Sharc_Fdop();
      return true;
    case TDsp_Program::Sound_Speed:
      link.Run_Sharc_Sound_Speed();
      return true;
    case TDsp_Program::Gate_FFT:
      link.Run_Sharc_Gate_FFT();
      return true;
    case TDsp_Program::Fdop_MD:
      link.Run_Sharc_Fdop_MD();
      return true;
    case TDsp_Program::None:
      break;
  }
  return false;
}

}  // namespace Instrument_Links
