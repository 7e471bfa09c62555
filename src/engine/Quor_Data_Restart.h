#pragma once
// State that the reprogramming reads and writes besides the parameters: the
// host's images of the older models' execute and status registers, the
// multiplexer run's sizes, the centre of the artefact search's PRF sweep and
// its profile buffer, the 2D/3D first gates of the receivers, the sound-speed
// calibration choice and its echo depth, the automatic TGC's stepping, and
// the batch-conversion flag.
#include <cstdint>
#include <vector>

#include "platform/os/Arr.h"

struct TQuor_Data_Restart {
  // Images of the board registers of the RynC and RynD (changed first, then sent).
  int32_t Execute_Reg;
  int32_t Status_Reg;

  // Multiplexer run: the lowest used channel, and the bytes of one profile
  // of every used channel (simultaneous multiplexing).
  int32_t Mpx_Lowest_Channel;
  int32_t Mpx_Som_Nbytes_By_Profile;

  // Artefact search: the PRF period (us) when it started, the centre of the
  // sweep; its profile buffer, the write position in it and its count.
  int32_t Prf_Periode_us_Before_Search_Artefact;
  std::vector<uint8_t> Mem_Pro_Search_Arte;
  uint8_t* Ptr_Mem_Pro_Search_Arte;
  int32_t Nb_Profiles_In_Search_Arte;

  // ZUZ 2D/3D: A/D sample index of the first gate of each receiver.
  int32_t MD_Indice_First_Gate_Tr1;
  int32_t MD_Indice_First_Gate_Tr2;
  int32_t MD_Indice_First_Gate_Tr3;

  // Sound speed: the user measures with the current parameters (no echo
  // search); depth (mm) of the reflector's echo the search found.
  bool Sound_Speed_User_Para;
  double Sound_Speed_Depth_Echo_Max;

  // Automatic TGC: the cell-by-cell search shows each round and waits until
  // Continue_Pgm is set (both set from the maintenance window).
  bool Show_Auto_TGC_Setup;
  bool Continue_Pgm;

  // Maintenance window: the parameters as they were before a test page or
  // test mode changed them (the current state as channel 1's vector, and
  // every channel's vector, which the TGC test rewrites), and whether a save
  // was made; the RynC TGC test's freeze.
  os::Arr<int32_t, 0, 255> Para_Fct_Before_Test_Mode;
  os::Arr<int32_t, 0, 2559> Channels_Para_Fct_Before_Test_Mode;
  bool Para_Fct_Before_Test_Mode_Saved;
  bool Force_Freeze_Tgc;

  // A batch conversion of files runs (the replay panel stays hidden).
  bool Batch_Process_In_Progress;

  bool operator==(const TQuor_Data_Restart&) const = default;
};
