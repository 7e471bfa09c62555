#pragma once
// The configuration image and the settings kept only in the configuration file
// (display colours, directories, ultrasonic-field set-up), and what start-up
// reads from the firmware image file.
#include <cstdint>
#include <string>

#include "engine/Quor_Cfg.h"
#include "platform/os/Arr.h"

// Sizes of the firmware image's parts held in memory.
constexpr int32_t Ispac_All_Filters_Size = 3072;  // six filter configurations of 512 bytes
constexpr int32_t Sharc_Ofs_Pgm_Count = 20;       // offsets of the DSP programs in the code
constexpr int32_t Code_Buffer_Size = 458752;      // the DSP code

struct TQuor_Data_Cfg {
  TQuor_Cfg Quor_Cfg;  // the configuration image, written raw to the file

  // ---- Display settings
  int32_t Profil_Plot_Color_Ground;  // $BBGGRR colours
  int32_t Profil_Plot_Color_Axe;
  int32_t Profil_Plot_Color_Text;
  os::Arr<int32_t, 1, 10> Color_Channel;  // curve colour of each channel
  int32_t Profile_Previsu_Unit;           // unit of the recorder cursors
  int32_t Display_Info_Byte;              // bit 0: no removal confirmations in the recorder
  bool Same_Default_Dir;                  // every setting uses the data directory of setting 1

  // ---- Directories
  std::string Usf_Directory;          // ultrasonic-field files
  std::string Update_Src_Directory;   // batch conversion source
  std::string Update_Dest_Directory;  // batch conversion destination

  // ---- Ultrasonic-field set-up
  int32_t Usf_Xorg;
  int32_t Usf_Yorg;
  int32_t Usf_Width;
  int32_t Usf_Step;

  // ---- Firmware image, read at start-up with an instrument
  os::Arr<uint8_t, 0, Ispac_All_Filters_Size - 1> Ispac_All_Filters_Bin_Table;  // older models only
  os::Arr<int32_t, 0, Sharc_Ofs_Pgm_Count - 1> Sharc_Ofs_Pgm;
  os::Arr<uint8_t, 0, Code_Buffer_Size - 1> Code_Buffer;
  int32_t Code_Buffer_Length;  // bytes of Code_Buffer read from the file

  bool operator==(const TQuor_Data_Cfg&) const = default;
};
