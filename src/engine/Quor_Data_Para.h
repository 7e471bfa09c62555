#pragma once
// Acquisition parameter globals (their factory defaults and derived timing are
// computed by the Parameter unit).
#include <cstdint>

struct TQuor_Data_Para {
  int32_t Skip_Gate;
  int32_t Indice_First_Gate;
  double Freq_AD;
  int32_t Retard_analog_ns;
  double Freq_Latch_Tgc_kHz;
};
