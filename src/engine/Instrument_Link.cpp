/*
 * Holds the link through which the engine reaches the instrument, with base-class behaviour that
 * applies until another link is installed. Install_Instrument_Link swaps one pointer,
 * Instrument_Link hands out its target, and Run_Dsp_Program turns a measurement mode into one
 * virtual call on it. The pointer does not own its target, so a link must stay alive until another
 * one, or nullptr, is installed.
 */
#include "engine/Instrument_Link.h"

#include <string>

#include "engine/Error_Codes.h"
#include "engine/Info.h"
#include "engine/Quor_Const.h"
#include "platform/os/Exceptions.h"

namespace {

// Without a device every operation fails as a driver call on a closed device
// does.
[[noreturn]] int32_t No_Device(const std::string& Routine) {
  // Logged before the throw so that the log names the operation; the exception's own text is the
  // same for every routine.
  Info::Err_Log(Err_D2XX_Call, "In " + Routine + ": no instrument connected");
  throw EUSB_Driver_Error("no instrument connected");
}

TInstrument_Link g_no_device;
// Never null: it starts at the default object, and a null Link is replaced by that object, so
// Instrument_Link dereferences it unchecked.
TInstrument_Link* g_link = &g_no_device;

}  // namespace

// Returns 0 instead of raising, so the search for an instrument can run with none connected.
int32_t TInstrument_Link::USB_RYN_Connection() { return 0; }
int32_t TInstrument_Link::USB_Close_And_Reopen() { return No_Device("USB_Close_And_Reopen"); }
void TInstrument_Link::USB_Close() { No_Device("USB_Close"); }
void TInstrument_Link::USB_Set_Times_Out(int32_t, int32_t) { No_Device("USB_Set_Times_Out"); }
void TInstrument_Link::USB_Purge_Input_Buffer() { No_Device("USB_Purge_Input_Buffer"); }
uint8_t TInstrument_Link::Read_SX_Version() { No_Device("Read_SX_Version"); }
void TInstrument_Link::Reset_Proc_Board() { No_Device("Reset_Proc_Board"); }
TPld_Signature_2032E TInstrument_Link::Read_Lattice_Signature() { No_Device("Read_Lattice_Signature"); }
void TInstrument_Link::Fill_RAM_TGC_All_Channels() { No_Device("Fill_RAM_TGC_All_Channels"); }
void TInstrument_Link::Fill_RAM_TGC(int32_t) { No_Device("Fill_RAM_TGC"); }
void TInstrument_Link::Program_Exec_Reg() { No_Device("Program_Exec_Reg"); }
void TInstrument_Link::Program_Status_Reg() { No_Device("Program_Status_Reg"); }
void TInstrument_Link::Ini_Analog_RynC() { No_Device("Ini_Analog_RynC"); }
void TInstrument_Link::Ini_Analog_RynE() { No_Device("Ini_Analog_RynE"); }
void TInstrument_Link::Run_Sharc_Fdop() { No_Device("Run_Sharc_Fdop"); }
void TInstrument_Link::Run_Sharc_Fixe_DDS(int32_t) { No_Device("Run_Sharc_Fixe_DDS"); }
void TInstrument_Link::Run_Sharc_Sound_Speed() { No_Device("Run_Sharc_Sound_Speed"); }
void TInstrument_Link::Run_Sharc_Gate_FFT() { No_Device("Run_Sharc_Gate_FFT"); }
void TInstrument_Link::Run_Sharc_Fdop_MD() { No_Device("Run_Sharc_Fdop_MD"); }
int32_t TInstrument_Link::Read_Result_ADSP21262(int32_t, int32_t, bool&) {
  return No_Device("Read_Result_ADSP21262");
}
int32_t TInstrument_Link::Read_Result_ADSP21488() { return No_Device("Read_Result_ADSP21488"); }
int32_t TInstrument_Link::Show_Simulation_Start_Window() { return 1; }
void TInstrument_Link::Restart_Simulator() {}

void Install_Instrument_Link(TInstrument_Link* Link) {
  g_link = Link != nullptr ? Link : &g_no_device;
  // Passes Link itself, not g_link: on nullptr the reader becomes null rather than g_no_device,
  // whose reads would raise.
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
      // Leaves the switch without touching the link, so the caller gets false and no program was
      // started.
      break;
  }
  return false;
}

}  // namespace Instrument_Links
