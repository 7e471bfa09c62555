#pragma once
// Instrument, mode and run state shared by every subsystem.
#include <cstdint>
#include <string>

struct TQuor_Data_State {
  bool Simul;
  int32_t Ryn_Model;
  int32_t Ryn_Model_Connected;
  int32_t Ryn_Model_Simul;
  int32_t Measured_Data;
  int32_t Current_Channel;
};
