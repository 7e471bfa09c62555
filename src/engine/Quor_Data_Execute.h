#pragma once
// What the command dispatcher keeps between a panel and its outcome: the
// channel and filter choice before the parameter panel, the channel before
// ZUZ 2D/3D, the settings panel's copies, the extraction's channel range and
// the automatic store's file counter.
#include <cstdint>
#include <string>

#include "engine/Quor_Cfg.h"
#include "engine/Quor_Const.h"
#include "platform/os/Arr.h"

// The setting chosen in the save/recall panel: No is 2..10 for the panel's
// buttons 1..9; On_Button the button that shows it.
struct TSelected_Setting {
  int32_t No;
  int32_t On_Button;
  bool operator==(const TSelected_Setting&) const = default;
};

struct TQuor_Data_Execute {
  // Parameter panel (Cmd_Parameter_Panel): the channel and the programmable filter
  // before it opened; the filter and its gain are loaded again when set.
  int32_t Current_Channel_Saved;
  int32_t No_Flt_ispPAC_Saved;
  uint8_t Gain_ispPAC_Saved;
  bool New_IspPAC_Filter;
  bool New_IspPAC_Gain;

  // ZUZ 2D/3D: the channel in use before the mode, and the 2D/3D computation
  // state (-1: to be set up again).
  int32_t Current_Channel_Before_ZUZ_MD;
  int32_t MD_Execution_Mode;

  // Save/recall panel (Cmd_Save_Settings, Cmd_Recall_Settings): the comments and the start-up
  // setting as they were, given back on cancel.
  os::Arr<TShort_String<255>, 1, Nb_Para_Settings> Para_All_Comments_Saved;
  int32_t Start_Up_Setting_Saved;
  TSelected_Setting Selected_Setting;

  // Get-file flow: the file's settings only, no profiles.
  bool Read_Only_Settings;
  // The model in use before the settings of a file were recalled, given
  // back when the file comes from another model.
  int32_t Ryn_Model_Saved;
  // The get-file chooser's filter: description and mask pairs separated by
  // '|', set by the flow before the chooser opens; empty: all files.
  std::string Filters_Type;

  // Profile extraction: blocks of the file read, and the channel range.
  int32_t Nb_Blocks_On_File;
  int32_t Nb_Channels_On_File;  // channels of the file being replayed
  int32_t Flt_First_Channel;
  int32_t Flt_Last_Channel;

  // Automatic storing of trigger records: number of the next file (negative:
  // the same file is written again).
  int32_t Trigger_Record_Counter;

  // Maintenance window's test pages: the IQ statistics (count first) that
  // "Reset stat" clears, the counter a RynE test button clears, and the
  // recorder state kept while the profile memory is inspected.
  int32_t IQ_Nb_Mes;
  os::Arr<int32_t, 0, 7> IQ_Stat;
  int32_t Cnt_DBG;
  bool DBG_Block_Buffer_Profile_Full_Saved;
  int32_t DBG_No_Profile_Saved;
  int32_t DBG_No_Profile_In_Block_Saved;
  uint8_t* DBG_Ptr_Mem_Pro_Saved;
  int32_t DBG_Pause_Saved;

  bool operator==(const TQuor_Data_Execute&) const = default;
};
