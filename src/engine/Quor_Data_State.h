#pragma once
// Instrument, mode and run state shared by every subsystem: the measurement
// mode, the model and simulation flag, the mode bit words (see Bit_Words.h),
// the progress flags that guard re-entry, the profile-memory pointers and
// counters, the identity and file names, and the objects created at run time.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Commands.h"
#include "engine/Quor_Const.h"
#include "platform/os/Arr.h"

class TRyn_Plot;
class TVector_Plot;
class TPrevisu_Plot;
class TNv_Button_V1;
class TNv_Timer_V2;
class TNv_StatValue_V1;

// The user signature of the board's PLD: a 7-character version text and the
// serial number; stored as it is in every measurement file header.
#pragma pack(push, 1)
struct TPld_Signature_2032E {
  os::Arr<uint8_t, 0, 6> Pld_Version;
  uint8_t SN_Low;
  uint8_t SN_High;
  os::Arr<uint8_t, 0, 10> Pld_Other;  // carried unchanged, not interpreted
  bool operator==(const TPld_Signature_2032E&) const = default;
};
#pragma pack(pop)
static_assert(sizeof(TPld_Signature_2032E) == 20);
static_assert(offsetof(TPld_Signature_2032E, Pld_Version) == 0);
static_assert(offsetof(TPld_Signature_2032E, SN_Low) == 7);
static_assert(offsetof(TPld_Signature_2032E, SN_High) == 8);
static_assert(offsetof(TPld_Signature_2032E, Pld_Other) == 9);

struct TQuor_Data_State {
  // ---- Instrument, mode and run state
  bool Simul;                   // no instrument: profiles come from the simulated one
  int32_t Ryn_Model;            // model in use (Model_RynC, Model_RynD, Model_RynE)
  int32_t Ryn_Model_Connected;  // model of the connected instrument, 0 when none
  int32_t Ryn_Model_Simul;      // model chosen in the simulation start window
  int32_t Measured_Data;        // measurement mode (Meas_ codes)
  int32_t Current_Channel;      // channel 1-10 whose parameters are in the globals
  bool Cine_Mode;               // replay: profiles come from memory or a file
  int32_t Pause;                // 0 acquiring; > 0 profile to show once; -1 paused
  bool Record_future;           // recording the profiles that follow the Record press
  int32_t Current_Demo_Mode;    // 0 no tour, 2 tour running
  int32_t Selected_Demo;        // tour position: chapter x 10 + step; 0 chapter choice
  TCommand_Mailbox Execution_Code;  // command mailbox between the windows and the main loop (Cmd_ codes)
  int32_t Exit_Panel;           // result of the open modal panel (0 while open)

  // ---- Mode bit words (fields in Bit_Words.h)
  int32_t Mpx_Mode;
  int32_t Trigger_Mode;
  int32_t Aliasing_Ctrl_1;
  int32_t Aliasing_Ctrl_2;
  int32_t Display_Mode;
  int32_t QUOR_Fct_Mode;

  // ---- Progress flags that guard re-entry
  bool Main_Initialize;         // start-up running: the control refresh does nothing
  bool Initialize_In_Progress;  // reprogramming running: a nested one returns at once
  bool Inside_Run_Acquisition;  // the profile loop is running
  bool Show_Info_In_Progress;   // a message panel is open: a second one returns at once
  int32_t USB_Recovery_Flag;    // bit 0: the USB link recovered; Cmd_Recorder_Pause opens a new block

  // ---- Profile memory and counters
  uint8_t* Ptr_Mem_Pro_Base;          // start of the profile memory, nil when none
  uint8_t* Ptr_Mem_Pro_Max;           // its last byte
  uint8_t* Ptr_Mem_Pro;               // current record (write while acquiring, read in replay)
  int32_t Nbytes_By_Profile;          // record length of the current set-up
  int32_t Nb_Profiles_Max;            // capacity in profiles (in replay: the file's profiles)
  int32_t Nb_Profiles_Max_Acquisition;  // the acquisition's capacity, which replay and the tour leave alone
  int32_t No_Profile;                 // current profile over all blocks
  int32_t No_Profile_In_Block;        // current profile inside its block
  int32_t No_Block;                   // current block
  bool Block_Buffer_Profile_Full;     // the current block's ring has wrapped

  // ---- Other large buffers, nil when not reserved
  int32_t* Ptr_Usf_Base;                   // ultrasonic-field slice list
  os::Arr<uint8_t*, 1, Nb_Time_Traces> Ptr_Erase_Base;  // point buffers of the scrolling time traces
  os::Arr<uint8_t*, 1, Nb_Time_Traces> Ptr_Draw_Base;

  // ---- Identity and files
  std::string Quor_Dir;             // the program's directory, with its trailing separator
  std::string Quor_Cfg_File_Name;   // configuration file name
  std::string Quor_Bin_File_Name;   // firmware image file name, empty in simulation
  std::string File_Name;            // full path of the file the raw-record routines open
  std::string Ryn_Info;             // model text, "Simul" in simulation
  std::string Ryn_Info_SN;          // board serial, empty in simulation
  std::string Proc_Board_Info;      // board model and serial
  int32_t RynE_Calib_Factor;        // RynE: the calibration factor its serial number carries; -1 unreadable
  std::string Proc_Board_Version;   // board version text
  TPld_Signature_2032E Pld_Hard_Signature;  // read from the instrument
  TPld_Signature_2032E Pld_Signature;       // in use (the instrument's or a data file's)

  // ---- Objects created at run time (owned by the main window or freed at shutdown)
  os::Arr<TRyn_Plot*, 1, Nb_Profil_Plots> Profil_Plot;
  os::Arr<TVector_Plot*, 1, Nb_Vectors_Plots> Vectors_Plot;
  TPrevisu_Plot* Ryn_Previsu;  // preview of the file chooser
  TRyn_Plot* CompPro_Plot;     // plot of the comparison screen
  os::Arr<TNv_Button_V1*, 1, Nb_Add_Cursor_Buttons> Btn_Add_Cursor;
  os::Arr<TNv_Button_V1*, 1, Nb_Quor_Cursors> Btn_Remove_Cursor;
  os::Arr<TNv_Button_V1*, 1, Nb_Quor_Cursors> Btn_mbleft_Cursor;
  os::Arr<TNv_Button_V1*, 1, Nb_Quor_Cursors> Btn_mbright_Cursor;
  os::Arr<TNv_Button_V1*, 1, Nb_CompPro_Curves> Btn_CompPro_Legende;
  TNv_Timer_V2* USB_Timer;
  TNv_Timer_V2* Profile_Timer;
  TNv_Timer_V2* Waiting_Timer;
  TNv_Timer_V2* Demo_Timer;
  TNv_StatValue_V1* Computed_Sound_Speed_Stat;

  bool operator==(const TQuor_Data_State&) const = default;
};
