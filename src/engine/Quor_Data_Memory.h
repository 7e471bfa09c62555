#pragma once
// The profile memory's block table, the raw result buffer and the state the
// profile writer keeps between profiles (record sizes, time between profiles,
// status flags of the last raw profile, previous-generation conversion).
#include <cstdint>
#include <vector>

#include "engine/Quor_Const.h"
#include "platform/os/Arr.h"

// One block of the profile memory: a ring of records between Start_Address
// and End_Address (its last byte). A nil Start_Address ends the table.
struct TBlock_Info {
  uint8_t* Start_Address;
  int32_t No_Start_Profile;  // global number of its first profile, from 1
  uint8_t* End_Address;
  int32_t Nb_Profiles;             // records it holds
  int32_t Available_Pre_Trig_Pro;  // pre-trigger profiles available
  double Time_Origin;              // ms
  bool operator==(const TBlock_Info&) const = default;
};

// Records carry their block in a 16-bit field, so the last entry of the table
// is never opened and always ends the list.
constexpr int32_t Nb_Blocks_Opened_Max = Nb_Blocks_Max - 1;

// Slots of the time-between-profiles window.
constexpr int32_t TBP_Nbv = 8;

struct TQuor_Data_Memory {
  os::Arr<TBlock_Info, 1, Nb_Blocks_Max> Block_Info;
  int32_t Last_Acquired_Block;
  uint8_t* Ptr_Mem_Pro_Stamp_Origin;  // record that is the time origin of the current recording

  // Raw results of the last read, packed back to back; sized per set-up by
  // Uti::Fixe_Nb_Bytes_By_Profile for the largest transfer a reader can make.
  std::vector<uint8_t> Tmp_Profile_Data;
  int32_t Nb_Available_Profiles;  // raw profiles in Tmp_Profile_Data
  int32_t Sharc_Nbytes_To_Read;   // raw bytes of one DSP result
  bool Sharc_Nb_To_Read_Pair;     // the raw data count is even (no pad byte)
  bool Clear_FiFo_Flg;            // empty the FIFO on the next read / the FIFO was emptied
  bool Profiles_Completed;        // the records of the last read are decoded
  int64_t Profiles_Acquired;       // records written from the instrument's results since start
  int64_t Profiles_Stored;         // 1 + Profiles_Acquired when a store last wrote the memory (0: never)

  // Sound-speed measurement function (mode 4): 1 echo profile, 2 phase
  // profile, 3 measured values; selects the record layout of the mode.
  int32_t Sound_Speed_Mode_Fct;

  // Previous-generation conversion: bit 0 on while the converter feeds the writer.
  int32_t RynB_Flg;
  int32_t RynB_Block;
  int32_t RynB_Channel;

  // Status of the last raw profile.
  int32_t Sync_Status;
  int32_t Timing_Jitter_Flag;  // bit 0: late profile or full FIFO
  bool Mpx_Change_Channel_Requested;
  int32_t Trg_Dbg;

  // Time between profiles, ms, over the last TBP_Nbv intervals.
  os::Arr<double, 1, TBP_Nbv> TBP_Tab;
  int32_t TBP_i;
  double TBP_Som;
  double TBP_Max;
  double TBP_Min;
  double TBP_Mean;
  double Old_Time_Stamp;
  double Sharc_Time_Stamp;
  bool Allow_Display_TBP;

  double Cine_Previous_TBP;  // time stamp (ms) of the last record stepped over in replay

  bool operator==(const TQuor_Data_Memory&) const = default;
};
