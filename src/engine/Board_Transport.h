#pragma once
// The byte transport under the board protocol of the RynC and RynD: the
// writes, reads, purges, queue status and time-outs with which the board
// commands, the front end, the PLD, the DSP loading and the result reads of
// the instrument layer reach the board's microcontroller. By default they go
// through the current USB link (FTDI_USB, raising its exceptions); the
// previous release installs its own link underneath (Install_Board_Transport),
// so that the same board code runs over it. Reset_All_Services puts the
// default back.
//
// Every member raises EUSB_Driver_Error when the link fails and
// EUSB_TimeOut_Error when a read stays short, after logging the failure, as
// the current link does. The RynE's MPSSE commands never come here.
#include <cstdint>

class TBoard_Transport {
 public:
  virtual ~TBoard_Transport() = default;
  // Writes the n bytes; fewer written is a failure.
  virtual void Write(const void* Buffer, int32_t n) = 0;
  // Reads exactly n bytes.
  virtual void Read(void* Buffer, int32_t n) = 0;
  virtual void Purge_Input_Buffer() = 0;
  virtual void Purge_Ouput_Buffer() = 0;
  // Bytes waiting in the receive queue.
  virtual int32_t Get_Receiver_Status() = 0;
  virtual void Set_Times_Out(int32_t Read_Timeout_ms, int32_t Write_Timeout_ms) = 0;
};

// nullptr puts the current USB link back. The caller keeps ownership.
void Install_Board_Transport(TBoard_Transport* Transport);
// The installed transport; nullptr while the current USB link is in force.
TBoard_Transport* Installed_Board_Transport();
