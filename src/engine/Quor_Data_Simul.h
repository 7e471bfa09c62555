#pragma once
// State of the simulated instrument that the engine shares with it: the
// simulated status byte, the multiplexer countdown, the per-channel set-up of
// simultaneous multiplexing (filled by the multiplexer restart) and the
// simulated amplitude that the profile loop sweeps.
#include <cstdint>

#include "engine/Quor_Const.h"
#include "platform/os/Arr.h"

// One channel of a simultaneous multiplexer run, as the simulator sees it.
struct TMpx_Simultaneous_Simul_Info {
  int32_t Nb_Gates;
  double Simul_Vmax;
  double Amplitude_Factor;
  double Amplitude_Step;
  bool operator==(const TMpx_Simultaneous_Simul_Info&) const = default;
};

// Bits of Simul_Byte_Info (its low 8 bits are the simulated status byte).
constexpr int Simul_Change_Channel_Bit = 1;    // the multiplexer must change channel
constexpr int Simul_Waiting_Trigger_Bit = 3;   // waiting for the simulated trigger

struct TQuor_Data_Simul {
  int32_t Simul_Byte_Info;
  int32_t Simul_Mpx_Cnt_Pro;  // profiles left on the current multiplexer channel
  os::Arr<TMpx_Simultaneous_Simul_Info, 1, Nb_Channels> Mpx_Simultaneous_Simul_Info;
  double Simul_Amplitude_Factor;
  double Simul_Amplitude_Step;
  bool operator==(const TQuor_Data_Simul&) const = default;
};
