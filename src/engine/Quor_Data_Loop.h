#pragma once
// State of the profile loop that lives across its passes and re-entries:
// the write position at the start of a pass, the last good parameters, the
// skip-profile counter, the simulated amplitude, the replay pacing, the PRF
// sweep of the artefact search, the sound-speed statistics and the flags of
// the display that the loop reads.
#include <cstdint>

#include "platform/os/Arr.h"

struct TQuor_Data_Loop {
  uint8_t* Ptr_Mem_Pro_Restore;  // write position at the start of the current pass
  // -1: the next good read stores the parameters in Buffer_Last_Parameters_OK.
  int32_t Retry_After_Error_Cnt;
  // One channel parameter vector; its first integer is 0 until one was stored.
  os::Arr<int32_t, 0, 255> Buffer_Last_Parameters_OK;
  int32_t Skip_Profiles_Cnt;  // profiles still to skip before the pointer moves

  // Replay pacing.
  int32_t Cine_Run_Mode;       // bit 0 stepping; bits 2 and 3 both set: real time
  int32_t Cine_Step_Speed_ms;  // stepping: > 0 forward, < 0 back, 0 held
  double A_Time_Stamp;         // ms, the record shown
  double Previous_Time_Stamp;  // ms, the record shown before it

  // PRF sweep of the artefact search (periods in us).
  bool Prf_Periode_us_Sweep_Mode;
  double Prf_Periode_us_Sweep;
  int32_t Prf_Search_Arte_Start;
  int32_t Prf_Search_Arte_End;
  double Prf_Search_Arte_Inc;  // signed: the sweep's direction

  // Sound-speed measurement (function 3): the mean of the last measures.
  int32_t Computed_Sound_Speed;  // m/s
  int32_t Computed_Sound_Speed_Stat_Cnt;

  int32_t Usf_Mode;     // ultrasonic-field phase (0 to 4)
  bool Usf_Saved_Done;  // the field's slices are in a file since their last change
  int32_t Demo_TBP_us;  // tour: time between replayed profiles
  bool Show_Cursors;
  bool Show_Cursors_Stat;
  double Flow_Rate;         // shown in the flow label
  double Flow_Rate_ml_min;  // ml/min
  int32_t Flow_Diameter;    // pipe diameter of the flow rate, 0.1 mm (the files' depth block carries it)

  bool operator==(const TQuor_Data_Loop&) const = default;
};
