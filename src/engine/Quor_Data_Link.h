#pragma once
// The host's side of the USB link and of the board it reaches: the open
// device, the command and reply buffer, the images of the board's
// microcontroller ports and of the RynE's high GPIO byte.
#include <cstdint>

#include "platform/os/Arr.h"

struct TQuor_Data_Link {
  std::uintptr_t USB_Handle;  // the open instrument's device handle; 0 when closed
  // Command and reply buffer of the board commands (a command byte, a 3-byte
  // header and a 4096-byte FIFO block fit).
  os::Arr<uint8_t, 0, 4112> USB_Bytes_Buffer;
  // Images of the microcontroller's output ports: A bit 0 DSP boot/reset, bit
  // 1 PLD programming disabled, bit 2 PLD ISP MODE; B bit 4 PLD ISP SDI (it
  // also receives the status byte after result reads).
  uint8_t SX_Port_A;
  uint8_t SX_Port_B;
  // The last value written to the RynE's high GPIO byte; reapplied when the
  // device is reopened.
  uint8_t FT2232H_AH_Saved;
  // Duration of the last FIFO wait, in units of 100 us.
  int32_t Dbg_Time_EFiFo;

  bool operator==(const TQuor_Data_Link&) const = default;
};
