#pragma once
// The engine's one way to the instrument: every board, front-end, DSP and USB
// operation that the start-up, the main loop, the reprogramming and the
// profile loop ask for. The instrument layer installs its link at start-up;
// until it does (and whenever no USB link exists) a "no device" link is in
// force: it finds no instrument, so the program runs in simulation, and any
// other call raises EUSB_Driver_Error.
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
  virtual int32_t USB_RYN_Connection() = 0;
  // FTDI_USB.USB_Close_And_Reopen: the recovery after a driver error; 0 or
  // an exception.
  virtual int32_t USB_Close_And_Reopen() = 0;
  // FTDI_USB.USB_Close.
  virtual void USB_Close() = 0;
  // FTDI_USB.USB_Set_Times_Out: driver read and write time-outs.
  virtual void USB_Set_Times_Out(int32_t Read_Timeout_ms, int32_t Write_Timeout_ms) = 0;
  // FTDI_USB.USB_Purge_Input_Buffer: empties the receive queue.
  virtual void USB_Purge_Input_Buffer() = 0;

  // ---- Board (RynC, RynD unless said)
  // Board command 19: the microcontroller's software version byte (0x45
  // reads "4.5").
  virtual uint8_t Read_SX_Version() = 0;
  // Board_Uti.Reset_Proc_Board (every model).
  virtual void Reset_Proc_Board() = 0;
  // Lattice.Read_Lattice_Signature: the PLD signature.
  virtual TPld_Signature_2032E Read_Lattice_Signature() = 0;
  // Analog.Fill_RAM_TGC_All_Channels: the TGC memories of the ten channels.
  virtual void Fill_RAM_TGC_All_Channels() = 0;
  // Analog.Program_Exec_Reg: sends the image Execute_Reg.
  virtual void Program_Exec_Reg() = 0;
  // Sends the image Status_Reg ([15, 8, low, high]).
  virtual void Program_Status_Reg() = 0;
  // The analog front end: Analog.Ini_Analog_RynC (RynC, RynD) and
  // Analog.Ini_Analog_RynE.
  virtual void Ini_Analog_RynC() = 0;
  virtual void Ini_Analog_RynE() = 0;

  // ---- DSP program starts (both DSPs), with the set-up in force
  virtual void Run_Sharc_Fdop() = 0;
  virtual void Run_Sharc_Sound_Speed() = 0;
  virtual void Run_Sharc_Gate_FFT() = 0;
  virtual void Run_Sharc_Fdop_MD() = 0;

  // ---- Result reads: Result_Block::TResult_Reader
};

// Installs the instrument layer's link (nullptr goes back to the "no device"
// link; the caller keeps ownership). Also installs it as the instrument's
// result reader.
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
