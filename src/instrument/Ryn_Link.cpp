/*
 * Passes the engine's calls on to the modules that drive the USB link, the board, the front end
 * and the DSP. A device call tests FDriver first: without a driver the base class answers, with
 * one the call goes to a free function of the module concerned. The link itself holds nothing but
 * its two pointers; the USB handle lives in Q. USB_RYN_Connection has to come before the other
 * device calls, because it alone hands the driver on. The start window and the simulator's
 * counters do not depend on the driver.
 */
#include "instrument/Ryn_Link.h"

#include "engine/Quor_Data.h"
#include "instrument/Analog.h"
#include "instrument/Board_Uti.h"
#include "instrument/FTDI_USB.h"
#include "instrument/Lattice.h"
#include "instrument/Packages_Main.h"
#include "instrument/Sharc.h"
#include "instrument/Sharc_Results.h"
#include "instrument/Simulation.h"

// Without a driver there is no instrument: the connection finds none and the
// other device operations fail as the "no device" link's do.
int32_t TRyn_Link::USB_RYN_Connection() {
  if (FDriver == nullptr) return TInstrument_Link::USB_RYN_Connection();
  // The driver is handed over at each connection, before the search for the instrument. The other
  // methods use FDriver just as a test and rely on this call having been made.
  FTDI_USB::Set_Driver(FDriver);
  return FTDI_USB::USB_RYN_Connection();
}

int32_t TRyn_Link::USB_Close_And_Reopen() {
  if (FDriver == nullptr) return TInstrument_Link::USB_Close_And_Reopen();
  return FTDI_USB::USB_Close_And_Reopen();
}

void TRyn_Link::USB_Close() {
  if (FDriver == nullptr) return TInstrument_Link::USB_Close();
  // The handle is read from Q at the time of the call, so one that changes between two calls needs
  // no update in this object.
  FTDI_USB::USB_Close(Q.USB_Handle);
}

void TRyn_Link::USB_Set_Times_Out(int32_t Read_Timeout_ms, int32_t Write_Timeout_ms) {
  if (FDriver == nullptr) return TInstrument_Link::USB_Set_Times_Out(Read_Timeout_ms, Write_Timeout_ms);
  FTDI_USB::USB_Set_Times_Out(Q.USB_Handle, Read_Timeout_ms, Write_Timeout_ms);
}

void TRyn_Link::USB_Purge_Input_Buffer() {
  if (FDriver == nullptr) return TInstrument_Link::USB_Purge_Input_Buffer();
  FTDI_USB::USB_Purge_Input_Buffer(Q.USB_Handle);
}

uint8_t TRyn_Link::Read_SX_Version() {
  if (FDriver == nullptr) return TInstrument_Link::Read_SX_Version();
  return Board_Uti::Read_SX_Version();
}

void TRyn_Link::Reset_Proc_Board() {
  if (FDriver == nullptr) return TInstrument_Link::Reset_Proc_Board();
  Board_Uti::Reset_Proc_Board();
}

TPld_Signature_2032E TRyn_Link::Read_Lattice_Signature() {
  if (FDriver == nullptr) return TInstrument_Link::Read_Lattice_Signature();
  return Lattice::Read_Lattice_Signature();
}

void TRyn_Link::Fill_RAM_TGC_All_Channels() {
  if (FDriver == nullptr) return TInstrument_Link::Fill_RAM_TGC_All_Channels();
  Analog::Fill_RAM_TGC_All_Channels();
}

void TRyn_Link::Fill_RAM_TGC(int32_t Channel) {
  if (FDriver == nullptr) return TInstrument_Link::Fill_RAM_TGC(Channel);
  Analog::Fill_RAM_TGC(Channel);
}

void TRyn_Link::Program_Exec_Reg() {
  if (FDriver == nullptr) return TInstrument_Link::Program_Exec_Reg();
  Analog::Program_Exec_Reg();
}

void TRyn_Link::Program_Status_Reg() {
  if (FDriver == nullptr) return TInstrument_Link::Program_Status_Reg();
  Analog::Program_Status_Reg();
}

void TRyn_Link::Ini_Analog_RynC() {
  if (FDriver == nullptr) return TInstrument_Link::Ini_Analog_RynC();
  Analog::Ini_Analog_RynC();
}

void TRyn_Link::Run_Sharc_Fixe_DDS(int32_t DDS_Frequency_Hz) {
  if (FDriver == nullptr) return TInstrument_Link::Run_Sharc_Fixe_DDS(DDS_Frequency_Hz);
  Sharc::Run_Sharc_Fixe_DDS(DDS_Frequency_Hz);
}

void TRyn_Link::Ini_Analog_RynE() {
  if (FDriver == nullptr) return TInstrument_Link::Ini_Analog_RynE();
  Analog::Ini_Analog_RynE();
}

void TRyn_Link::Run_Sharc_Fdop() {
  if (FDriver == nullptr) return TInstrument_Link::Run_Sharc_Fdop();
  Sharc::Run_Sharc_Fdop();
}

void TRyn_Link::Run_Sharc_Sound_Speed() {
  if (FDriver == nullptr) return TInstrument_Link::Run_Sharc_Sound_Speed();
  Sharc::Run_Sharc_Sound_Speed();
}

void TRyn_Link::Run_Sharc_Gate_FFT() {
  if (FDriver == nullptr) return TInstrument_Link::Run_Sharc_Gate_FFT();
  Sharc::Run_Sharc_Gate_FFT();
}

void TRyn_Link::Run_Sharc_Fdop_MD() {
  if (FDriver == nullptr) return TInstrument_Link::Run_Sharc_Fdop_MD();
  Sharc::Run_Sharc_Fdop_MD();
}

int32_t TRyn_Link::Read_Result_ADSP21262(int32_t Bytes_Pro_Transfert, int32_t SX_Timer_ms, bool& Clear_FiFo_Flg) {
  if (FDriver == nullptr)
    return TInstrument_Link::Read_Result_ADSP21262(Bytes_Pro_Transfert, SX_Timer_ms, Clear_FiFo_Flg);
  // Clear_FiFo_Flg goes through by reference, so a change made to it further down reaches the
  // caller's own variable.
  return Sharc::Read_Result_ADSP21262(Bytes_Pro_Transfert, SX_Timer_ms, Clear_FiFo_Flg);
}

int32_t TRyn_Link::Read_Result_ADSP21488() {
  if (FDriver == nullptr) return TInstrument_Link::Read_Result_ADSP21488();
  return Sharc::Read_Result_ADSP21488();
}

int32_t TRyn_Link::Show_Simulation_Start_Window() {
  if (FStart_Window == nullptr) return TInstrument_Link::Show_Simulation_Start_Window();
  // Any result but mrCancel counts as going on. The Exit button and a configuration file that
  // cannot be created both close the window with mrCancel, which gives 2.
  return FStart_Window->Show_Modal() == gui::mrCancel ? 2 : 1;
}

// No driver test here: the counters belong to the simulated instrument.
void TRyn_Link::Restart_Simulator() { Simulation::Restart_Counters(); }
