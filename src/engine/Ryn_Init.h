#pragma once
// Initialisation: the configuration file beside the program, its defaults,
// the exchange between the configuration image and the globals, the limits
// and options of the model in use, the reading of the firmware image file,
// and the start-up steps that build on them.
#include <cstdint>
#include <string>

#include "engine/Main_Window_Services.h"
#include "engine/Parameter.h"
#include "engine/Quor_Cfg.h"
#include "engine/Quor_Data_State.h"

namespace Ryn_Init {

// The current release's version (the default of the release in force,
// Release.h).
inline constexpr char Program_Version_Txt[] = "6.07.3";
// The version of the release in force, written into the configuration file
// and checked in the firmware image file's identifier ("6.07.3"), and its
// number (6073), which the configuration file must carry.
const std::string& Program_Version_Text();
int32_t Program_Version();

// ---- Configuration file -------------------------------------------------------------

// The configuration file's full path: the program's directory and
// Q.Quor_Cfg_File_Name.
std::string Cfg_File_Path();
// The configuration file's name in simulation ("REROZUD_" + version + ".BIN").
std::string Simulation_Cfg_File_Name();

enum class TCfg_File_State {
  Missing,  // no such file
  Damaged,  // shorter than the record or unreadable; the record is left as it was
  Read,     // the whole record was read (its version is not checked)
};
// Reads the configuration record from a file. A simulated-model byte other
// than 0, 1 or 2 (only a damaged file holds one) is logged and taken as 0
// (RynC).
TCfg_File_State Read_Cfg_File(const std::string& path, TQuor_Cfg& cfg);
// Tells the user that the configuration file will be replaced by a new one:
// a file of another version (read whole, its version field another release's)
// as such, any other (short, unreadable, or no record at all) as damaged.
// version: the record's version field as read.
void Tell_Cfg_File_Replaced(TCfg_File_State state, int32_t version);
// Writes the whole record through a temporary file and a rename, so that a
// crash never leaves half a file. Raises EIn_Out_Error; the file is then
// untouched.
void Write_Cfg_File(const std::string& path, const TQuor_Cfg& cfg);

// Fills Q.Quor_Cfg with the defaults (from a zeroed record; the parameter
// globals take their factory values) and writes it to Q.File_Name. 0, or 1
// when the file cannot be written.
int32_t Create_Default_Cfg_File();

// Window geometry and display settings: image -> window and globals, and back.
void Read_Global_Para_from_Cfg_File();
void Save_Global_Para_from_Cfg_File();

// Capacity and parameter limits, then the window's part.
void Instal_Options();

// The PLD signature of the simulated instrument of model Q.Ryn_Model: the
// version text "13" for the RynE, "12" otherwise, serial 0, and the RynD's
// mark for the simulated RynD (stored in the files it records).
TPld_Signature_2032E Simulated_Signature();

// Reads the configuration file into Q.Quor_Cfg (the defaults are written and
// read back when it is missing, or after the message when it is of another
// version or damaged), copies its saved settings into Q.Para_Setting and its
// display settings into the globals. With Defaults_First the saved settings
// are replaced by the defaults at once, without a message. 0, or
// Err_Cfg_File_Create after the message when the file cannot be written.
// First the temporaries that a run ended while it wrote the configuration
// or the probe catalogue left beside the program are removed.
int32_t Load_Cfg_File(bool Defaults_First = false);

// ---- Firmware image file --------------------------------------------------------------

// The programs of each image: seven for the ADSP-21262 of the older models,
// four for the RynE's ADSP-21488.
constexpr int32_t Nb_Programs_21262 = 7;
constexpr int32_t Nb_Programs_21488 = 4;
// An ADSP-21262 program: the boot kernel, the code count word (its low 16
// bits give the code bytes C), the load address word, then the C code bytes.
constexpr int32_t Kernel_Bytes = 1536;
constexpr int32_t Program_Header_21262 = Kernel_Bytes + 8;
// An ADSP-21488 program: its stream length L (4 bytes), then L bytes of MPSSE
// commands whose last block, headed [0x19, (4P - 1) low, high], is the
// parameter area of P words that the program's table overwrites.
constexpr uint8_t Mpsse_Clock_Bytes_Out = 0x19;
constexpr int32_t Para_Words_21488[Nb_Programs_21488] = {2152, 2152, 2152, 544};

// Reads Q.Quor_Bin_File_Name from the program's directory into
// Q.Ispac_All_Filters_Bin_Table (older models), Q.Sharc_Ofs_Pgm and
// Q.Code_Buffer. 0, or Err_Bin_File after the message and the log line when
// the file is missing, unreadable, of another version, holds more code than
// the code buffer or the boot frame takes, or when one of its programs does
// not lie whole inside the code and before the next program (the
// ADSP-21262's 1544 bytes of header and its code, the ADSP-21488's length
// word and stream, ended by its parameter area).
int32_t Read_Bin_File();

// Largest boot frame of the older models' first DSP program, in bytes.
constexpr int32_t Boot_Frame_Size = 4096;

// Older models: builds Q.USB_Buffer_Locked_Pg, the FIFO load of the first DSP
// program (safe_locked, at the start of the code): its load address word set
// to $80180 in Q.Code_Buffer, then [5, n low, n high] and the first n bytes
// of the code, n = 1544 + the count at byte 1536. False, with a log line and
// the frame cleared, when that frame does not lie within the code read or
// exceeds Boot_Frame_Size.
bool Prepare_USB_Buffer_Locked_Pg();

// ---- Start-up -------------------------------------------------------------------------

// The second half of the start-up: configuration file, firmware image with an
// instrument, identity, start-up setting, consistency. 0,
// Err_Hardware_Not_Compatible, Err_Cfg_File_Create or Err_Bin_File. A setting
// that is still unusable after the defaults were written once gives
// Err_Cfg_File_Create, so a start never loops.
int32_t Initialize_General();

// Simulation without the firmware image: the simulation's configuration
// file name, Simul, Ryn_Info "Simul", no serial.
void Set_Simulation();

// Connects the instrument (through Instrument_Link) or selects simulation:
// 0 simulation; 1 an instrument (a RynC or RynD whose microcontroller
// reports a version the release drives: "4.5" in the current one), or the
// silent simulation of a connected RynC or RynD whose microcontroller
// reports a version the release simulates ("4.4"); Err_SX_Version after the
// message box for any other version (simulation of the connected model, the
// device left open); Err_USB_Connection for any other connection result.
// The link's USB exceptions go to the caller.
int32_t Fixe_Simul_And_Ini_USB();

// Rewrites the configuration file from Q.Quor_Cfg as it stands, when the
// file exists (one that was never created is not created here). Raises
// EIn_Out_Error when the write fails; the file is then untouched.
void Store_Cfg_File();

// Shutdown: releases the profile memory, the trace buffers and the
// stopwatches; outside the tour and replay stops and closes the instrument
// (a USB fault there is logged and passed over, so the program always ends)
// and, once the start-up has finished, stores the state as saved setting 1
// with the multiplexer off and rewrites the configuration file when it
// exists. Raises EIn_Out_Error when that write fails. Returns 0.
int32_t End_And_Close(int32_t Mode);

}  // namespace Ryn_Init
