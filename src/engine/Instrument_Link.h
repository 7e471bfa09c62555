#pragma once
// The engine's one way to the instrument: every board, front-end, DSP and USB
// operation that the start-up, the main loop, the reprogramming and the
// profile loop ask for, and the simulation start window and simulated
// instrument of the instrument layer. The instrument layer installs its link
// at start-up (Install_All_Services). Every member has a documented default,
// the "no device" link that is in force until then: it finds no instrument,
// so the program runs in simulation, and any other device operation raises
// EUSB_Driver_Error.
//
// The result reads are those of the profile loop (Result_Block), so a link is
// a result reader too; installing it also installs it as the instrument's
// reader.
//
// Any operation may raise EUSB_Driver_Error (a driver call failed, logged with
// -102 first) or EUSB_TimeOut_Error (a read stayed short); the main loop
// catches both. None is called in simulation.
#include <cstdint>

#include "engine/Mode_Traits.h"
#include "engine/Quor_Data_State.h"
#include "engine/Result_Block.h"

class TInstrument_Link : public Result_Block::TResult_Reader {
 public:
  // ---- USB device
  // FTDI_USB.USB_RYN_Connection: finds, lets the user choose, opens and
  // resets the instrument, and sets its identity (Ryn_Info, Ryn_Info_SN,
  // Proc_Board_Info, Ryn_Model, Ryn_Model_Connected, RynE_Calib_Factor) and
  // the file names (Quor_Bin_File_Name, Quor_Cfg_File_Name). 1 connected,
  // 0 no instrument.
  virtual int32_t USB_RYN_Connection();
  // FTDI_USB.USB_Close_And_Reopen: the recovery after a driver error; 0 or
  // an exception.
  virtual int32_t USB_Close_And_Reopen();
  // FTDI_USB.USB_Close.
  virtual void USB_Close();
  // FTDI_USB.USB_Set_Times_Out: driver read and write time-outs.
  virtual void USB_Set_Times_Out(int32_t Read_Timeout_ms, int32_t Write_Timeout_ms);
  // FTDI_USB.USB_Purge_Input_Buffer: empties the receive queue.
  virtual void USB_Purge_Input_Buffer();

  // ---- Board (RynC, RynD unless said)
  // Board command 19: the microcontroller's software version byte (0x45
  // reads "4.5").
  virtual uint8_t Read_SX_Version();
  // Board_Uti.Reset_Proc_Board (every model).
  virtual void Reset_Proc_Board();
  // Lattice.Read_Lattice_Signature: the PLD signature.
  virtual TPld_Signature_2032E Read_Lattice_Signature();
  // Analog.Fill_RAM_TGC_All_Channels: the TGC memories of the ten channels.
  virtual void Fill_RAM_TGC_All_Channels();
  // Analog.Fill_RAM_TGC: the TGC memory of one channel (1-10) from
  // Q.Tgc_Values.
  virtual void Fill_RAM_TGC(int32_t Channel);
  // Analog.Program_Exec_Reg: sends the image Execute_Reg.
  virtual void Program_Exec_Reg();
  // Sends the image Status_Reg ([15, 8, low, high]).
  virtual void Program_Status_Reg();
  // The analog front end: Analog.Ini_Analog_RynC (RynC, RynD) and
  // Analog.Ini_Analog_RynE.
  virtual void Ini_Analog_RynC();
  virtual void Ini_Analog_RynE();

  // ---- DSP program starts (both DSPs), with the set-up in force
  virtual void Run_Sharc_Fdop();
  virtual void Run_Sharc_Sound_Speed();
  virtual void Run_Sharc_Gate_FFT();
  virtual void Run_Sharc_Fdop_MD();
  // Sharc.Run_Sharc_Fixe_DDS: the fixed-frequency program (maintenance
  // window's DDS and TGC tests), the DDS word in Hz.
  virtual void Run_Sharc_Fixe_DDS(int32_t DDS_Frequency_Hz);

  // ---- Result reads (Result_Block::TResult_Reader): the device fails
  int32_t Read_Result_ADSP21262(int32_t Bytes_Pro_Transfert, int32_t SX_Timer_ms, bool& Clear_FiFo_Flg) override;
  int32_t Read_Result_ADSP21488() override;

  // ---- Simulation (never a device operation)
  // The simulation start window, modal: 2 when the user ends the program
  // there (Ryn_Model_Simul then holds the choice otherwise). Default: 1, the
  // model in Ryn_Model_Simul.
  virtual int32_t Show_Simulation_Start_Window();
  // The simulated instrument's counters back to the start of a run, after
  // the restart set the simulated amplitude. Default: nothing.
  virtual void Restart_Simulator();
};

// Installs the instrument layer's link (nullptr goes back to the "no device"
// link; the caller keeps ownership). Also installs it as the instrument's
// result reader (none for the "no device" link).
void Install_Instrument_Link(TInstrument_Link* Link);
// The link in force (never nil).
TInstrument_Link& Instrument_Link();

namespace Instrument_Links {

// The DSP program that a measurement mode runs.
using TDsp_Program = Mode_Traits::TDsp_Program;
TDsp_Program Dsp_Program_Of(int32_t Measured_Data);
// Starts the program of the mode on the link; false for a mode that has none.
bool Run_Dsp_Program(int32_t Measured_Data);

}  // namespace Instrument_Links
