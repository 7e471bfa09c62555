#pragma once
// The host's side of the USB link and of the board it reaches: the open
// device, the command and reply buffer, the images of the board's
// microcontroller ports and of the RynE's high GPIO byte, and the image of
// the older boards' PLD that the maintenance tools read, convert and program.
#include <cstddef>
#include <cstdint>

#include "engine/Quor_Data_State.h"
#include "platform/os/Arr.h"

// The PLD image (also the layout of its image file, 5380 bytes): the user
// signature, then 134 rows of 40 fuse bytes, each row two halves of 20.
constexpr int32_t Pld_Rows = 134;
constexpr int32_t Pld_Row_Bytes = 40;
constexpr int32_t Pld_Data_Bytes = Pld_Rows * Pld_Row_Bytes;
#pragma pack(push, 1)
struct TLattice_Bin_File_2032E {
  TPld_Signature_2032E Signature;
  os::Arr<uint8_t, 0, Pld_Data_Bytes - 1> Data;
  bool operator==(const TLattice_Bin_File_2032E&) const = default;
};
#pragma pack(pop)
static_assert(sizeof(TLattice_Bin_File_2032E) == 5380);
static_assert(offsetof(TLattice_Bin_File_2032E, Signature) == 0);
static_assert(offsetof(TLattice_Bin_File_2032E, Data) == 20);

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
  // The PLD image of the maintenance tools (JEDEC conversion, read, program).
  TLattice_Bin_File_2032E Pld_2032E;

  // ---- DSP boot
  // The ready FIFO load of the first DSP program of the older models
  // (safe_locked): [5, length low, length high] and the program's image with
  // its load address set; built at start-up, sent before a chunked boot.
  os::Arr<uint8_t, 0, 4095> USB_Buffer_Locked_Pg;
  // The parameter table of the DSP program last started. ADSP-21262: entry
  // 1 is the number n of words, entries 2 to n + 1 the words; ADSP-21488:
  // the words from entry 1.
  os::Arr<int32_t, 1, 2153> Para_Sharc_Table;

  bool operator==(const TQuor_Data_Link&) const = default;
};
