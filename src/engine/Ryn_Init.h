#pragma once
// Initialisation: the configuration file beside the program, its defaults,
// the exchange between the configuration image and the globals, the limits
// and options of the model in use, the reading of the firmware image file,
// and the start-up steps that build on them.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/Parameter.h"
#include "engine/Quor_Cfg.h"
#include "engine/Quor_Data_State.h"

namespace Ryn_Init {

// The program's version, written into the configuration file and checked in
// the firmware image file's identifier.
inline constexpr char Program_Version_Txt[] = "6.07.3";
// Its number (6073): the configuration file must carry it.
int32_t Program_Version();

// ---- What the initialisation needs of the main window ------------------------------

struct TScr_Geometry {
  int32_t Top;
  int32_t Left;
  int32_t Width;  // window size, frame included
  int32_t Height;
  int32_t Client_Width;  // its client area
  int32_t Client_Height;
  bool Normal_State;  // neither maximised nor minimised
  bool operator==(const TScr_Geometry&) const = default;
};

// The main window installs these. Until it does (and for each empty
// function) a stand-in keeps the geometry and the floating PRF panel's
// position here, for a window of 1024 x 768 pixels with a client area of
// 1016 x 741 at (0, 0), and the other steps do nothing.
struct TInit_Window {
  std::function<TScr_Geometry()> Get_Scr_Geometry;
  // Places the window (the client size is not used); the window keeps a
  // stored geometry on the screen.
  std::function<void(const TScr_Geometry&)> Set_Scr_Geometry;
  std::function<Parameter::TPanel_Position()> Get_Pnl_Flt_PRF;
  std::function<void(Parameter::TPanel_Position)> Set_Pnl_Flt_PRF;
  // The window's part of Instal_Options: emission and recorder controls
  // shown, the maxima of the memory-size and trigger-count buttons
  // (Q.Nb_Profiles_Max) and of the gate-count buttons (Q.Nb_Gates_max), the
  // resolution, gate-count and Nprf buttons enabled, the aliasing button
  // shown, the menu bar laid out and the window laid out again.
  std::function<void()> Instal_Options_Controls;
  // Start-up, first of all: channel buttons and combo boxes for the
  // model's channel count, emission caption, Lbl_Overlapped.
  std::function<void(int32_t Nb_Channels)> Setup_Model_Controls;
  // Start-up, after the configuration file: limits of the parameter
  // buttons, panels hidden, toggles set.
  std::function<void()> Setup_Control_Limits;
  // Start-up, once the instrument is identified (not in the tour): the
  // window's caption.
  std::function<void(const std::string& Caption)> Set_Caption;
  // End of the start-up: combo boxes over their value buttons, cursors,
  // menus, panels, save/recall panel, TGC display, pointer clip rectangle,
  // focus.
  std::function<void()> Finish_Start_Up;
  // Shutdown in a TGC display (modes 34, 35): the TGC panel's Cancel, so the
  // stored state is the one before the panel.
  std::function<void()> Tgc_Panel_Cancel;
};
// Empty functions go back to the stand-ins.
void Set_Init_Window(TInit_Window window);

// ---- What the initialisation needs of the instrument and later subsystems --------

struct TInit_Services {
  // Older models with an instrument: the PLD signature read from the board.
  std::function<TPld_Signature_2032E()> Read_Lattice_Signature;
  // End of the start-up, older models with an instrument: TGC memories of
  // all channels, USB time-outs, boot frame of the first DSP program (it
  // fits: Read_Bin_File checked it).
  std::function<void()> Prepare_Instrument;
  // The data-type name and class tables of the profile record.
  std::function<void()> Fill_Measured_Data_Tables;
  // Once the start-up setting is applied: Freq_AD and Periode_AD_ns from
  // Freq_AD_Info, as the restart does.
  std::function<void()> Set_Freq_AD;
  // Then: loads the probe catalogue.
  std::function<void()> Ini_ZUZ_MD_Probes_Parameters;
  // Then, in ZUZ 2D/3D, the mode is set up by Restart_Services'
  // Init_ZUZ_MD_Mode, as at a restart.

  // Shutdown: the point buffers of the time traces go back to the system.
  std::function<void()> Release_Trace_Buffers;
};
// Empty functions do nothing (the PLD signature then reads as all zeros).
void Set_Init_Services(TInit_Services services);

// ---- Configuration file -------------------------------------------------------------

// The configuration file's full path: the program's directory and
// Q.Quor_Cfg_File_Name.
std::string Cfg_File_Path();

enum class TCfg_File_State {
  Missing,  // no such file
  Damaged,  // shorter than the record or unreadable; the record is left as it was
  Read,     // the whole record was read (its version is not checked)
};
// Reads the configuration record from a file. A simulated-model byte other
// than 0, 1 or 2 (only a damaged file holds one) is logged and taken as 0
// (RynC).
TCfg_File_State Read_Cfg_File(const std::string& path, TQuor_Cfg& cfg);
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

// Reads the configuration file into Q.Quor_Cfg (the defaults are written and
// read back when it is missing, or after the message when it is of another
// version or damaged), copies its saved settings into Q.Para_Setting and its
// display settings into the globals. With Defaults_First the saved settings
// are replaced by the defaults at once, without a message. 0, or
// Err_Cfg_File_Create after the message when the file cannot be written.
int32_t Load_Cfg_File(bool Defaults_First = false);

// ---- Firmware image file --------------------------------------------------------------

// Reads Q.Quor_Bin_File_Name from the program's directory into
// Q.Ispac_All_Filters_Bin_Table (older models), Q.Sharc_Ofs_Pgm and
// Q.Code_Buffer. 0, or Err_Bin_File after the message and the log line when
// the file is missing, unreadable, of another version, or holds more code
// than the code buffer or the boot frame takes.
int32_t Read_Bin_File();

// Largest boot frame of the older models' first DSP program, in bytes.
constexpr int32_t Boot_Frame_Size = 4096;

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
// 0 simulation; 1 an instrument, or the silent simulation of a connected
// RynC or RynD whose microcontroller reports "4.4"; Err_SX_Version after the
// message box for any other version (simulation of the connected model, the
// device left open); Err_USB_Connection for any other connection result.
// The link's USB exceptions go to the caller.
int32_t Fixe_Simul_And_Ini_USB();

// Shutdown: releases the profile memory, the trace buffers and the
// stopwatches; outside the tour and replay stops and closes the instrument
// (a USB fault there is logged and passed over, so the program always ends)
// and, once the start-up has finished, stores the state as saved setting 1
// with the multiplexer off and rewrites the configuration file when it
// exists. Raises EIn_Out_Error when that write fails. Returns 0.
int32_t End_And_Close(int32_t Mode);

}  // namespace Ryn_Init
