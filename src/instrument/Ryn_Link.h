#pragma once
// The instrument layer's link to the engine (Instrument_Link): the USB link,
// the board, its front end and PLD over the driver it is given, the
// simulation start window and the simulated instrument's counters. Without a
// driver its device operations are those of the "no device" link, so the
// program runs in simulation.
#include <cstdint>

#include "engine/Instrument_Link.h"

class TMain_Packages_Scr;
namespace usb {
class Ftdi_Driver;
}

class TRyn_Link : public TInstrument_Link {
 public:
  // Start_Window: the simulation start window (nil: the choice stays the
  // one in Ryn_Model_Simul, as without a window). Driver: the USB devices
  // (nil: none); the caller keeps both.
  explicit TRyn_Link(TMain_Packages_Scr* Start_Window = nullptr, usb::Ftdi_Driver* Driver = nullptr)
      : FStart_Window(Start_Window), FDriver(Driver) {}

  int32_t USB_RYN_Connection() override;
  int32_t USB_Close_And_Reopen() override;
  void USB_Close() override;
  void USB_Set_Times_Out(int32_t Read_Timeout_ms, int32_t Write_Timeout_ms) override;
  void USB_Purge_Input_Buffer() override;

  uint8_t Read_SX_Version() override;
  void Reset_Proc_Board() override;
  TPld_Signature_2032E Read_Lattice_Signature() override;
  void Fill_RAM_TGC_All_Channels() override;
  void Fill_RAM_TGC(int32_t Channel) override;
  void Program_Exec_Reg() override;
  void Program_Status_Reg() override;
  void Ini_Analog_RynC() override;
  void Ini_Analog_RynE() override;
  void Run_Sharc_Fixe_DDS(int32_t DDS_Frequency_Hz) override;

  // The DSP programs (Sharc).
  void Run_Sharc_Fdop() override;
  void Run_Sharc_Sound_Speed() override;
  void Run_Sharc_Gate_FFT() override;
  void Run_Sharc_Fdop_MD() override;
  int32_t Read_Result_ADSP21262(int32_t Bytes_Pro_Transfert, int32_t SX_Timer_ms, bool& Clear_FiFo_Flg) override;
  int32_t Read_Result_ADSP21488() override;

  // Shows the simulation start window modally: 2 when the user ends the
  // program there, 1 otherwise.
  int32_t Show_Simulation_Start_Window() override;
  // Simulation::Restart_Counters.
  void Restart_Simulator() override;

 private:
  TMain_Packages_Scr* FStart_Window;
  usb::Ftdi_Driver* FDriver;
};
