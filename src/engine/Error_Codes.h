#pragma once
// The integer result codes of the program. Routines that can fail return 0 or a
// positive value on success and one of these on failure, logging it with
// Info::Err_Log (which returns the code, so that logging and returning are one
// step). The same number means different things in different routines, so each
// routine has its own names; the numbers are the ones written to the error log
// and must not change. The platform layer uses -900 and above in magnitude
// (os::Err_Numeric_Saturated, os::Err_Index_Out_Of_Range).
#include <cstdint>

// ---- Shared by many routines -----------------------------------------------------
constexpr int32_t Err_Failed = -1;       // failed after telling the user (memory, file, refused run)
constexpr int32_t Err_Interrupted = -6;  // a wait or read ended because a command was posted

// ---- Start-up: instrument choice and initialisation -----------------------------------
constexpr int32_t Err_Hardware_Not_Compatible = -8;  // PLD version of the board not accepted
constexpr int32_t Err_SX_Version = -9;               // microcontroller software not compatible
constexpr int32_t Err_Start_Up_Exception = -10;      // an exception ended the start-up
constexpr int32_t Err_Cfg_File_Create = -24;         // the configuration file cannot be created
constexpr int32_t Err_Bin_File = -25;                // firmware image file missing or incorrect
constexpr int32_t Err_USB_Connection = -100;         // any other result of the instrument connection

// ---- USB link, board and DSP -----------------------------------------------------------
constexpr int32_t Err_Board_Ack = 0;        // a board command's ack was not 1, or a board file was unusable (log only)
constexpr int32_t Err_SX_Echo = -3;         // a port byte read back differs from the one written (log only)
constexpr int32_t Err_D2XX_Call = -102;     // a USB driver call failed (logged before the exception)
constexpr int32_t Err_USB_Reset = -105;     // the device could not be reset after opening
constexpr int32_t Err_USB_Device = -106;    // a device's strings do not read as an instrument's (log only)
constexpr int32_t Err_DSP_TimeOut = -203;   // the DSP never delivered its result in time

// ---- Profile memory (Uti::Allocate_memory) ----------------------------------------------
constexpr int32_t Err_Mem_Release = -1;  // the old profile memory could not be released
constexpr int32_t Err_Mem_Reserve = -2;  // not enough memory for the new reservation

// ---- Measurement files (Disk::Read_Measure and its relatives) ------------------------------
constexpr int32_t Err_File_Open = -2;          // the file cannot be opened, or is too old for this routine
constexpr int32_t Err_File_Memory = -3;        // the profile memory for its data cannot be reserved
constexpr int32_t Err_File_No_Profile = -4;    // (the whole recording) the file holds no whole profile record
constexpr int32_t Err_File_Cut = -7;           // the file ends inside its header or a gate-depth block
constexpr int32_t Err_File_Channel_Zero = -5;  // a record of a file above 2.00.0 has channel 0
constexpr int32_t Err_File_Type = -8;          // not a measurement file

// ---- Previous-generation files (Disk_uti::Create_RynB_Tmp_Translate_File) ------------------
constexpr int32_t Err_RynB_Too_Old = -6;        // the file's version cannot be converted
constexpr int32_t Err_RynB_Memory = -10;        // no working memory for the conversion
constexpr int32_t Err_RynB_Mode = -20;          // its measurement mode has no counterpart
constexpr int32_t Err_RynB_Create = -21;        // the converted file cannot be created
constexpr int32_t Err_RynB_Gate_Spacing = -22;  // gate spacing not a whole number of sampling periods

// ---- Profile extraction (Disk::Filter_Data_Profiles) -----------------------------------------
constexpr int32_t Err_Extract_First_Profile_Before = -1;  // first profile lies in a previous block
constexpr int32_t Err_Extract_First_Profile_Beyond = -2;  // first profile beyond the last block
constexpr int32_t Err_Extract_First_Gate = -3;            // first gate beyond the number of gates
constexpr int32_t Err_Extract_Last_Gate = -4;             // last gate above the number of gates
constexpr int32_t Err_Extract_First_Channel = -5;         // first channel above the file's last
constexpr int32_t Err_Extract_Last_Channel = -6;          // last channel below the file's first
constexpr int32_t Err_Extract_Nb_Gates = -7;              // not enough gates

// ---- Comparison of mean profiles ----------------------------------------------------------------
constexpr int32_t Err_CompPro_Read = -2;        // the data file cannot be read
constexpr int32_t Err_CompPro_Sub_Block = -4;   // the record has no such sub-block
constexpr int32_t Err_CompPro_Nature = -10;     // curves of different nature cannot be shown together

// ---- 2D/3D set-up ---------------------------------------------------------------------------------
constexpr int32_t Err_MD_Probe_Frequency = -2;  // emitter and receiver probes of different frequencies
constexpr int32_t Err_MD_Bad_Probe = -3;        // a probe value or the sound speed cannot be used
constexpr int32_t Err_MD_Range = -4;            // the depth range of the simulation is empty

// ---- Release-4 USB link --------------------------------------------------------------------------
constexpr int32_t Err_USB4_No_Device = -1;  // no instrument found
constexpr int32_t Err_USB4_Failure = -2;    // the USB interface failed, or a read was stopped by a command

// ---- Acquisition parameters (Parameter) -------------------------------------------------------
constexpr int32_t Err_Para_Unusable_Value = -40;  // a stored or typed value replaced by its factory default
constexpr int32_t Err_Para_No_Layout = -41;       // no gate layout fits: the factory defaults are recalled
constexpr int32_t Err_Para_Bad_Vector = -42;      // a channel vector or setting number outside its table

// ---- Main window controls by name (the control seam) ----------------------------------------
constexpr int32_t Err_Control_Unknown = -301;  // the main window has no control of that name
constexpr int32_t Err_Control_Kind = -302;     // the named control is not of the kind the call needs
constexpr int32_t Err_Panel_Stack = -303;      // a modal panel refused: 20 panels are open already
