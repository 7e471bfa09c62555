#include "engine/Ryn_Init.h"

#include "engine/Data_File_Services.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Bit_Words.h"
#include "engine/Error_Codes.h"
#include "engine/Flow_2D3D_Services.h"
#include "engine/Info.h"
#include "engine/Instrument_Link.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Release.h"
#include "engine/Ryn_Init_Restart.h"
#include "engine/Uti.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Pointer.h"
#include "platform/os/Binary_File.h"
#include "platform/os/Exceptions.h"
#include "platform/os/Memory.h"
#include "platform/os/Paths.h"
#include "widgets/Nv_MathCompo.h"
#include "widgets/Nv_Timer.h"

namespace Ryn_Init {
namespace {

TMain_Window_Services& W() { return Main_Window_Services(); }

// A file beside the program (Quor_Dir once the main window set it).
std::string Program_File_Path(const std::string& name) {
  const std::string dir = Q.Quor_Dir.empty() ? os::Program_Dir() : Q.Quor_Dir;
  return os::To_Slashes(os::Include_Trailing_Separator(dir)) + name;
}

// ---- Defaults

// The default data directory and the other default directories: the user's
// home directory stands where the system used the root of its drive.
std::string Default_Directory() { return os::Home_Dir(); }

constexpr int32_t Default_Channel_Colors[10] = {0xFF,     0x8000, 0xFF0000, 0x808080, 0xFFFF,
                                                0x8080,   0xFF00, 0xFF00FF, 0xFF0000, 0x800080};

// One saved setting as the defaults give it; the parameter globals hold
// their factory values.
void Fill_Default_Setting(TPara_Setting& s) {
  String_To_Short_String(Default_Directory(), s.Last_Used_Directory);
  String_To_Short_String("Ryn_Data", s.Last_Used_FileName);
  String_To_Short_String("Ryn_Data_Auto_Trig", s.Trigger_Root_FileName);
  String_To_Short_String("Default factory settings", s.Para_Comments);
  for (int32_t n = 1; n <= Nb_Channels; ++n) Parameter::Write_Para_Fct(s.Channels_Para_Fct, n);
  std::fill(std::begin(s.Channels_Tgc), std::end(s.Channels_Tgc), uint8_t{255});
  s.Current_Channel = 1;
  s.RynE_IO_definition = 771;
  s.RynE_DA_values = 0x2686686;
  s.Mpx_Mode = 65552;
  s.Mpx_Nb_sequences = 1;
  s.Trigger_Mode = 4;
  s.Pre_Trigger_Nb_Profiles = 0;
  s.Trigger_Wait_ms = 0;
  s.Nb_Profiles_Max_In_Block = 100;
  s.Record_Format = 1;
  s.GetFile_Preview = 0;
  s.Cine_Waiting_Time = 50;
  // No user placed the floating panels yet: the window puts each where the
  // display of the moment leaves room for it.
  constexpr Parameter::TPanel_Position d = Parameter::Display_Place;
  s.Pnl_Recorder_Top = s.Pnl_Cinema_Setup_Top = s.Pnl_Cursors_Values_Top = s.Pnl_Flow_Parameters_Top =
      s.Pnl_Histo_Parameters_Top = d.Top;
  s.Pnl_Recorder_Left = s.Pnl_Cinema_Setup_Left = s.Pnl_Cursors_Values_Left = s.Pnl_Flow_Parameters_Left =
      s.Pnl_Histo_Parameters_Left = d.Left;
}

// ---- Reading the file

// The working settings from the image; a data directory that is not on this
// disk is replaced by the default one (the image keeps the stored text until
// a setting is saved).
void Copy_Saved_Settings() {
  for (int32_t i = 1; i <= Nb_Para_Settings; ++i) {
    TPara_Setting& s = Q.Para_Setting[i];
    s = Q.Quor_Cfg.All_Para_Fct[i - 1];
    const std::string stored = Short_String_To_String(s.Last_Used_Directory);
    std::string dir = os::Directory_Or_Home(stored);
    if (!os::Directory_Exists(dir)) dir = Default_Directory();
    if (dir != stored) String_To_Short_String(dir, s.Last_Used_Directory);
  }
}

int32_t Cfg_File_Cannot_Be_Created() {
  Info::Show_Info("Fatal Error", "can not create the configuration file", "", "", "Exit");
  return Info::Err_Log(Err_Cfg_File_Create, "Error in Initialize_General at line 1210");
}

// ---- Firmware image file

void Read_Int32(os::Binary_File& f, int32_t& value) { f.Read(&value, sizeof value); }

// Whether the first DSP program's boot frame (1544 bytes of header and kernel
// plus the code count stored at byte 1536, and 3 bytes of command) lies within
// the code read and fits the frame buffer.
bool Boot_Frame_Fits(int32_t code_length) {
  constexpr int32_t Kernel_And_Header = 1544;
  constexpr int32_t Count_Offset = 1536;
  if (code_length < Kernel_And_Header) return false;
  uint32_t count = 0;
  std::memcpy(&count, Q.Code_Buffer.data() + Count_Offset, sizeof count);
  const int64_t n = int64_t{Kernel_And_Header} + count;
  return n <= code_length && n + 3 <= Boot_Frame_Size;
}

uint32_t Code_Word(int64_t at) {
  uint32_t v = 0;
  std::memcpy(&v, Q.Code_Buffer.data() + at, sizeof v);
  return v;
}

// Why a DSP program of the image read does not lie whole inside the code
// before the next program's offset (the loaders would send bytes of the next
// program, or from beyond the code); empty when every program does.
std::string Program_Fault(bool older_model, int32_t length) {
  const int32_t count = older_model ? Nb_Programs_21262 : Nb_Programs_21488;
  for (int32_t k = 0; k < count; ++k) {
    const std::string program = ": program " + std::to_string(k);
    const int64_t start = Q.Sharc_Ofs_Pgm[k];
    const int64_t limit = k + 1 < count ? std::min<int64_t>(length, Q.Sharc_Ofs_Pgm[k + 1]) : length;
    const int64_t header = older_model ? Program_Header_21262 : 4;
    if (start < 0 || start + header > limit) return program + " at " + std::to_string(start) + " has no room";
    // The ADSP-21262's count word is read whole: the builder writes its
    // high half as zeros, so a set high half is a damaged image.
    const int64_t stream = older_model ? Code_Word(start + Kernel_Bytes) : static_cast<int32_t>(Code_Word(start));
    const int64_t end = start + header + stream;
    if (stream < 0 || end > limit) return program + " runs past its room";
    if (!older_model) {
      const int64_t area = int64_t{4} * Para_Words_21488[k];
      const int64_t head = end - area - 3;
      const uint32_t count_less_1 = static_cast<uint32_t>(area - 1);
      if (head < start + header || Q.Code_Buffer[head] != Mpsse_Clock_Bytes_Out ||
          Q.Code_Buffer[head + 1] != (count_less_1 & 0xFF) || Q.Code_Buffer[head + 2] != (count_less_1 >> 8)) {
        return program + " does not end with its parameter area";
      }
    }
  }
  return "";
}

int32_t Bin_File_Incorrect(const std::string& name, const std::string& detail) {
  Info::Show_Info("Fatal error", "Incorrect " + name + " file", "", "", "Exit");
  return Info::Err_Log(Err_Bin_File, "Error in Initialize_General at line 1365" + detail);
}


// ---- Start-up steps

// The run state a start begins with.
void Set_Initial_Run_State() {
  Q.Batch_Process_In_Progress = false;
  Q.Inside_Run_Acquisition = false;
  Q.Cine_Mode = false;
  Q.Prf_Periode_us_Sweep_Mode = false;
  Q.Force_Prf = false;
  Q.Pause = 0;
  Q.Save_Ryn_State_Counter = 0;
  Q.USB_Recovery_Flag = 0;
  Q.CompPro_Mode = 0;
  Q.RynB_Flg = 0;
  Q.Trigger_Record_Counter = Q.Trigger_Record_Counter_Start;
  // The programmable filter is loaded at the first restart.
  Q.New_IspPAC_Filter = true;
  Q.New_IspPAC_Gain = true;
}

// The menu bar's buttons, in the order of Flg_Menu.
constexpr const char* Menu_Buttons[] = {"Btn_Menu_File",    "Btn_Menu_Preferences", "Btn_Menu_Parameters",
                                        "Btn_Menu_Compute", "Btn_Menu_Display",     "Btn_Menu_Filters",
                                        "Btn_Menu_Cursors", "Btn_Menu_Tools",       "Btn_Menu_Help",
                                        "Btn_Menu_Mpx",     "Btn_Menu_ZUZ_MD"};

// The engine's part of the start-up's last steps: cursors, menus, the
// save/recall panel's buttons of settings 2 to 10.
// The names and comparison classes of the record's data types; codes 26
// and 27 name no type.
void Fill_Measured_Data_Tables() {
  struct TData_Type {
    int32_t Code;
    const char* Name;
    int32_t Class;
  };
  static constexpr TData_Type Types[] = {
      {0, "Coded velocity", 1},
      {1, "Echo", 2},
      {2, "Energy", 2},
      {3, "Power spectrum", 3},
      {4, "Phase in deg", 4},
      {5, "Sound speed", 5},
      {6, "Coded Doppler frequency", 6},
      {7, "Coded Doppler frequency from TR1", 6},
      {8, "Coded Doppler frequency from TR2", 6},
      {9, "Coded Doppler frequency from TR3", 6},
      {10, "Coded echo from TR1", 2},
      {11, "Coded echo from TR2", 2},
      {12, "Coded echo from TR3", 2},
      {13, "Coded energy from TR1", 2},
      {14, "Coded energy from TR2", 2},
      {15, "Coded energy from TR3", 2},
      {16, "Velocity in mm/s * 10", 1},
      {17, "Velocity in mm/s", 1},
      {18, "Flowrate in ml/min", 11},
      {19, "Diameter in mm*10", 12},
      {20, "Coded frequency of reference profile", 6},
      {21, "Coded frequency of reference profile TR1", 6},
      {22, "Coded frequency of reference profile TR2", 6},
      {23, "Coded frequency of reference profile TR3", 6},
      {24, "Frequency in Hz*10", 6},
      {25, "Depth in mm*10", 14},
      {26, "", 0},
      {27, "", 0},
      {28, "TGC value", 7},
      {29, "IQ value", 8},
      {30, "Phase in deg*10", 4},
  };
  static_assert(std::size(Types) == Nb_Data_Types);
  for (const TData_Type& t : Types) {
    Q.Measured_Data_Txt[t.Code] = t.Name;
    Q.Measured_Data_Compatibility[t.Code] = t.Class;
  }
}

void Finish_Engine_State() {
  Q.Show_Cursors = false;
  Q.Show_Cursors_Stat = false;
  Q.Quor_Nb_Cursors = 0;
  Q.Flg_Menu.NoMenu = 0;
  for (int32_t k = 1; k <= static_cast<int32_t>(std::size(Menu_Buttons)); ++k)
    Q.Flg_Menu.Btn_Name[k] = Menu_Buttons[k - 1];
  // The tour's time unit (Cst_Demo_Time_Fast would run it a thousand times
  // faster), and the clip rectangle its chapters give back.
  Q.Cst_Demo_Time = Cst_Demo_Time_Slow;
  Q.Demo_Org_Clip_Rect = gui::Pointer::Clipped() ? gui::Pointer::Clip() : gui::Rect{};
  for (int32_t i = 2; i <= Nb_Para_Settings; ++i) {
    Q.Selected_Setting.No = i;
    W().Init_Affi_SaveRecall_Settings();
  }
}

// The PLD versions of the older models' boards that this program drives.
bool Pld_Version_Accepted(const std::string& version) {
  static const char* const Accepted[] = {"12ABA1C", "12ACA1A", "12ADA1A", "12AEA1A", "12AFA1A", "12AGA1A"};
  return std::any_of(std::begin(Accepted), std::end(Accepted), [&](const char* a) { return version == a; });
}

}  // namespace

TPld_Signature_2032E Simulated_Signature() {
  TPld_Signature_2032E s{};
  Uti::String_To_ByteArray(Q.Ryn_Model >= Model_RynE ? "13" : "12", s.Pld_Version);
  // The RynD's board sets bit 0 of the signature's byte 11: the files it
  // records are read back as the RynD's by that bit.
  if (Q.Ryn_Model == Model_RynD) s.Pld_Other[11 - 9] |= 1;
  return s;
}

namespace {

// Identity: firmware image, signature of the board or of the simulation,
// caption.
int32_t Set_Identity() {
  if (Q.Current_Demo_Mode != 0) {
    Q.Simul = true;
    return 0;
  }
  if (!Q.Quor_Bin_File_Name.empty()) {
    if (const int32_t r = Read_Bin_File(); r != 0) return r;
  }
  if (Q.Simul) {
    Q.Pld_Signature = Simulated_Signature();
  } else if (Q.Ryn_Model < Model_RynE) {
    Q.Pld_Hard_Signature = Instrument_Link().Read_Lattice_Signature();
    Q.Proc_Board_Version = Uti::ByteArray_To_String(Q.Pld_Hard_Signature.Pld_Version, 0, 7);
    if (!Pld_Version_Accepted(Q.Proc_Board_Version)) {
      Info::Show_Info("Fatal error", Q.Proc_Board_Version + "Hardware not compatible ...", "", "", "Exit");
      return Err_Hardware_Not_Compatible;
    }
  } else {
    Uti::String_To_ByteArray(Q.Proc_Board_Info.substr(0, 7), Q.Pld_Hard_Signature.Pld_Version);
    // A serial that is not a number (never sent by a sound board) counts as 0.
    uint32_t serial = 0;
    const std::string& sn = Q.Ryn_Info_SN;
    std::from_chars(sn.data(), sn.data() + sn.size(), serial);
    Q.Pld_Hard_Signature.SN_Low = static_cast<uint8_t>(serial & 0xFF);
    Q.Pld_Hard_Signature.SN_High = static_cast<uint8_t>((serial / 256) & 0xFF);
  }
  W().Set_Window_Caption("QUOR " + Q.Ryn_Info);
  return 0;
}

enum class TSetting_Check { Ok, Defaults_After_Message };

// The saved setting named by the record becomes the current state. A choice
// outside the saved settings is the only field at fault: the start takes
// setting 1 and everything the user saved stays.
TSetting_Check Apply_Start_Up_Setting() {
  int32_t& chosen = Q.Quor_Cfg.Start_Up_Setting;
  if (chosen < 1 || chosen > Nb_Para_Settings) {
    Info::Err_Log(Err_Para_Unusable_Value,
                  "In the configuration file: Start_Up_Setting = " + std::to_string(chosen) + ", replaced by 1");
    chosen = 1;
    Parameter::Tell_Repaired("the configuration file", {"Start_Up_Setting"});
  }
  Q.Start_Up_Setting = chosen;
  Parameter::Read_Para_Fct_From_Cfg_Tab(Q.Start_Up_Setting);
  if (Q.Ryn_Model >= Model_RynE && Q.Current_Channel == ZUZ_MD_Channel && !Bit_Words::Mpx_ZUZ_MD(Q.Mpx_Mode)) {
    Q.Current_Channel = 1;
  }
  Parameter::Read_Para_Fct(Q.Channels_Para_Fct, Q.Current_Channel);
  if (Q.Measured_Data == Meas_IQ_Acquisition) {
    Q.Measured_Data = Meas_Velocity;
  } else if (Q.Measured_Data == Meas_Us_Field) {
    Parameter::Read_Default_Parameters_Fct();
  }
  Instal_Options();
  return TSetting_Check::Ok;
}

// A setting without an emitting frequency is corrupted; the 2D/3D
// set-up falls back to the default parameters while it is refused.
TSetting_Check Check_Consistency() {
  if (Q.Freq_Emi == 0) {
    Info::Show_Info("ERROR", "Corrupted configuration file", "Default initialization will be performed", "",
                    "Continue");
    return TSetting_Check::Defaults_After_Message;
  }
  Set_Freq_AD();
  Flow_2D3D_Services().Ini_ZUZ_MD_Probes_Parameters();
  Q.Current_Channel_Before_ZUZ_MD = Q.Ryn_Model >= Model_RynE ? 1 : ZUZ_MD_Channel;
  Q.MD_Execution_Mode = 0;
  // The defaults leave the 2D/3D mode, so one recall ends the refusals.
  for (int attempt = 0; attempt < 2 && Bit_Words::Mpx_ZUZ_MD(Q.Mpx_Mode); ++attempt) {
    Q.MD_Execution_Mode = -1;
    if (Flow_2D3D_Services().Init_ZUZ_MD_Mode() >= 0) break;
    Info::Show_Info("WARNING", "ZUZ 2D/3D parameters errors", "Recall default parameters", "", "Continue");
    Parameter::Read_Default_Parameters_Fct();
    Set_Freq_AD();
  }
  return TSetting_Check::Ok;
}

}  // namespace

const std::string& Program_Version_Text() { return Release().Version_Txt; }
int32_t Program_Version() { return Release().Version(); }


// ---- Configuration file --------------------------------------------------------------

std::string Cfg_File_Path() { return Program_File_Path(Q.Quor_Cfg_File_Name); }

std::string Simulation_Cfg_File_Name() { return "REROZUD_" + std::to_string(Program_Version()) + ".BIN"; }

TCfg_File_State Read_Cfg_File(const std::string& path, TQuor_Cfg& cfg) {
  if (!os::File_Exists(path)) return TCfg_File_State::Missing;
  // Read into a copy, so that a short file leaves the record as it was.
  auto read = std::make_unique<TQuor_Cfg>();
  try {
    os::Binary_File f;
    f.Open_Read(path);
    f.Read(read.get(), sizeof(TQuor_Cfg));
    f.Close();
  } catch (const EIn_Out_Error& e) {
    Info::Err_Log(0, std::string("Damaged configuration file in Read_Cfg_File: ") + e.what());
    return TCfg_File_State::Damaged;
  }
  uint8_t& model = read->Simul_Packages[0];
  if (model > 2) {
    Info::Err_Log(0, "Simulated model " + std::to_string(model) + " of the configuration file taken as RynC");
    model = 0;
  }
  cfg = *read;
  return TCfg_File_State::Read;
}

void Tell_Cfg_File_Replaced(TCfg_File_State state, int32_t version) {
  // Every release numbers itself with four digits; a record that holds
  // anything else was never written by one.
  const bool read = state == TCfg_File_State::Read;
  const bool other_version = read && version >= 1000 && version <= 9999;
  if (read && !other_version) Info::Err_Log(0, "Damaged configuration file: version " + std::to_string(version));
  Info::Show_Info("Configuration file error",
                  other_version ? "different software version" : "the configuration file is damaged",
                  " a new file will be created", "", "Continue");
}

void Write_Cfg_File(const std::string& path, const TQuor_Cfg& cfg) {
  os::Write_File_Atomic(path, &cfg, sizeof(TQuor_Cfg));
}

int32_t Create_Default_Cfg_File() {
  TQuor_Cfg& c = Q.Quor_Cfg;
  std::memset(&c, 0, sizeof c);
  c.Quor_Version = Program_Version();
  c.Simul_Packages[0] = 0;
  Parameter::Read_Default_Parameters_Fct();
  Q.No_Flt_ispPAC = 3;
  Q.Gain_ispPAC = 3;

  const TScr_Geometry window = W().Get_Scr_Geometry();
  c.Start_Up_Setting = 1;
  c.Scr_Top = 50;
  c.Scr_Left = 50;
  c.Scr_Width = window.Client_Width - 100;
  c.Scr_Height = window.Client_Height - 50;
  c.Scr_Mode = 0;
  c.ProFile_Previsu_Unit = 0;
  c.Display_Info_Byte = 4;
  c.Same_Default_Dir = 1;
  c.Reserved_37 = 0;
  Fill_Default_Setting(c.All_Para_Fct[0]);
  c.Pnl_Flt_PRF_Top = Parameter::Display_Place.Top;
  c.Pnl_Flt_PRF_Left = Parameter::Display_Place.Left;
  std::fill(std::begin(c.All_Para_Fct) + 1, std::end(c.All_Para_Fct), c.All_Para_Fct[0]);
  c.Profil_Plot_Color_Ground = 0xFFFFFF;
  c.Profil_Plot_Color_Axe = 0;
  c.Profil_Plot_Color_Text = 0;
  std::copy(std::begin(Default_Channel_Colors), std::end(Default_Channel_Colors), c.Color_Channel);
  String_To_Short_String(Default_Directory(), c.Usf_Directory);
  String_To_Short_String(Default_Directory(), c.Update_Src_Directory);
  String_To_Short_String(Default_Directory(), c.Update_Dest_Directory);
  c.Freq_Emi_Incr = 50;
  c.Usf_Xorg = 1000;
  c.Usf_Yorg = 1000;
  c.Usf_Width = 200;
  c.Usf_Step = 50;

  try {
    Write_Cfg_File(Q.File_Name, c);
  } catch (const EIn_Out_Error& e) {
    Info::Err_Log(0, std::string("in Create_Default_Cfg_File: ") + e.what());
    return 1;
  }
  return 0;
}

namespace {

// The fields of the configuration record the display and the field
// measurement use: a value outside its range takes the default's, with a
// log line (the window place is checked against the screen where it is
// used; directories fall back to the home directory).
void Guard_Cfg_Fields(TQuor_Cfg& c) {
  struct TField {
    int32_t TQuor_Cfg::*Field;
    const char* Name;
    int32_t Min, Max, Safe;
  };
  static constexpr TField Fields[] = {
      {&TQuor_Cfg::Profil_Plot_Color_Ground, "Profil_Plot_Color_Ground", 0, 0xFFFFFF, 0xFFFFFF},
      {&TQuor_Cfg::Profil_Plot_Color_Axe, "Profil_Plot_Color_Axe", 0, 0xFFFFFF, 0},
      {&TQuor_Cfg::Profil_Plot_Color_Text, "Profil_Plot_Color_Text", 0, 0xFFFFFF, 0},
      {&TQuor_Cfg::ProFile_Previsu_Unit, "ProFile_Previsu_Unit", 0, 255, 0},
      {&TQuor_Cfg::Freq_Emi_Incr, "Freq_Emi_Incr", -100000, 100000, 50},
      {&TQuor_Cfg::Usf_Xorg, "Usf_Xorg", -1000000, 1000000, 1000},
      {&TQuor_Cfg::Usf_Yorg, "Usf_Yorg", -1000000, 1000000, 1000},
      {&TQuor_Cfg::Usf_Width, "Usf_Width", 1, 1000000, 200},
      {&TQuor_Cfg::Usf_Step, "Usf_Step", 1, 1000000, 50},
  };
  auto repair = [](int32_t& v, const char* name, int32_t lo, int32_t hi, int32_t safe) {
    if (v >= lo && v <= hi) return;
    Info::Err_Log(Err_Para_Unusable_Value, std::string("In the configuration file: ") + name + " = " +
                                               std::to_string(v) + ", replaced by " + std::to_string(safe));
    v = safe;
  };
  for (const TField& f : Fields) repair(c.*f.Field, f.Name, f.Min, f.Max, f.Safe);
  for (int32_t k = 0; k < Nb_Channels; ++k)
    repair(c.Color_Channel[k], "Color_Channel", 0, 0xFFFFFF, Default_Channel_Colors[k]);
}

}  // namespace

void Read_Global_Para_from_Cfg_File() {
  Guard_Cfg_Fields(Q.Quor_Cfg);
  const TQuor_Cfg& c = Q.Quor_Cfg;
  TScr_Geometry g = W().Get_Scr_Geometry();
  g.Top = c.Scr_Top;
  g.Left = c.Scr_Left;
  g.Width = c.Scr_Width;
  g.Height = c.Scr_Height;
  g.Normal_State = c.Scr_Mode == 0;
  W().Set_Scr_Geometry(g);
  // The client's corner over the menu bar (where earlier starts also left
  // it before any user moved it): the window puts it where the display
  // leaves room.
  W().Set_Pnl_Flt_PRF({c.Pnl_Flt_PRF_Top, c.Pnl_Flt_PRF_Left});
  Q.Freq_Emi_Incr = c.Freq_Emi_Incr;
  Q.Profil_Plot_Color_Ground = c.Profil_Plot_Color_Ground;
  Q.Profil_Plot_Color_Axe = c.Profil_Plot_Color_Axe;
  Q.Profil_Plot_Color_Text = c.Profil_Plot_Color_Text;
  for (int32_t k = 1; k <= 10; ++k) Q.Color_Channel[k] = c.Color_Channel[k - 1];
  Q.Profile_Previsu_Unit = c.ProFile_Previsu_Unit;
  Q.Display_Info_Byte = c.Display_Info_Byte;
  Q.Same_Default_Dir = c.Same_Default_Dir != 0;
  Q.Update_Src_Directory = os::Directory_Or_Home(Short_String_To_String(c.Update_Src_Directory));
  Q.Update_Dest_Directory = os::Directory_Or_Home(Short_String_To_String(c.Update_Dest_Directory));
  Q.Usf_Directory = os::Directory_Or_Home(Short_String_To_String(c.Usf_Directory));
  Q.Usf_Xorg = c.Usf_Xorg;
  Q.Usf_Yorg = c.Usf_Yorg;
  Q.Usf_Width = c.Usf_Width;
  Q.Usf_Step = c.Usf_Step;
}

void Save_Global_Para_from_Cfg_File() {
  TQuor_Cfg& c = Q.Quor_Cfg;
  const TScr_Geometry g = W().Get_Scr_Geometry();
  c.Scr_Top = g.Top;
  c.Scr_Left = g.Left;
  c.Scr_Width = g.Width;
  c.Scr_Height = g.Height;
  c.Scr_Mode = g.Normal_State ? 0 : 1;
  const Parameter::TPanel_Position prf = W().Get_Pnl_Flt_PRF();
  c.Pnl_Flt_PRF_Top = prf.Top;
  c.Pnl_Flt_PRF_Left = prf.Left;
  c.Freq_Emi_Incr = Q.Freq_Emi_Incr;
  c.Profil_Plot_Color_Ground = Q.Profil_Plot_Color_Ground;
  c.Profil_Plot_Color_Axe = Q.Profil_Plot_Color_Axe;
  c.Profil_Plot_Color_Text = Q.Profil_Plot_Color_Text;
  for (int32_t k = 1; k <= 10; ++k) c.Color_Channel[k - 1] = Q.Color_Channel[k];
  c.ProFile_Previsu_Unit = Q.Profile_Previsu_Unit;
  c.Display_Info_Byte = Q.Display_Info_Byte;
  c.Same_Default_Dir = Q.Same_Default_Dir ? 1 : 0;
  String_To_Short_String(Q.Update_Src_Directory, c.Update_Src_Directory);
  String_To_Short_String(Q.Update_Dest_Directory, c.Update_Dest_Directory);
  String_To_Short_String(Q.Usf_Directory, c.Usf_Directory);
  c.Usf_Xorg = Q.Usf_Xorg;
  c.Usf_Yorg = Q.Usf_Yorg;
  c.Usf_Width = Q.Usf_Width;
  c.Usf_Step = Q.Usf_Step;
}

void Instal_Options() {
  if (Q.Ryn_Model == Model_RynC) Q.Display_Info_Byte = Bit_Words::Clear_Bit(Q.Display_Info_Byte, 2);
  Q.Nb_Profiles_Max = Nb_Profiles_Max_Initial;
  Q.Nb_Profiles_Max_Acquisition = Nb_Profiles_Max_Initial;
  Parameter::Install_Parameter_Limits();
  W().Instal_Options_Controls();
}

// The probe catalogue beside the program.
constexpr const char* Probe_Catalogue_File_Name = "ZUZMD_Probes.bin";

// The temporaries that a run ended while it wrote the configuration or the
// probe catalogue left beside the program (the atomic writer's own names only).
void Remove_Stale_Temporaries() {
  const std::string dir = os::Extract_File_Dir(Cfg_File_Path());
  const int removed = os::Remove_Stale_Temporaries(
      dir, {Q.Quor_Cfg_File_Name, Simulation_Cfg_File_Name(), Probe_Catalogue_File_Name});
  if (removed > 0) Info::Err_Log(0, "Stale temporary files removed beside the program: " + std::to_string(removed));
}

int32_t Load_Cfg_File(bool Defaults_First) {
  Remove_Stale_Temporaries();
  Q.File_Name = Cfg_File_Path();
  bool write_defaults = Defaults_First;
  // The defaults just written are read back once; a file that then still
  // cannot be read is one that cannot be created.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (write_defaults) {
      if (Create_Default_Cfg_File() != 0) break;
    }
    const TCfg_File_State state = Read_Cfg_File(Q.File_Name, Q.Quor_Cfg);
    if (state == TCfg_File_State::Read && Q.Quor_Cfg.Quor_Version == Program_Version()) {
      Copy_Saved_Settings();
      Read_Global_Para_from_Cfg_File();
      return 0;
    }
    if (write_defaults) break;
    // Replacing the file is the only way the program can start again.
    if (state != TCfg_File_State::Missing) Tell_Cfg_File_Replaced(state, Q.Quor_Cfg.Quor_Version);
    write_defaults = true;
  }
  return Cfg_File_Cannot_Be_Created();
}

// ---- Firmware image file --------------------------------------------------------------

int32_t Read_Bin_File() {
  const std::string& name = Q.Quor_Bin_File_Name;
  const std::string path = Program_File_Path(name);
  const bool older_model = Q.Ryn_Model < Model_RynE;
  try {
    os::Binary_File f;
    f.Open_Read(path);
    uint8_t identifier[14];
    f.Read(identifier, sizeof identifier);
    if (Uti::ByteArray_To_String(identifier, 0, sizeof identifier) != "QUORBIN_" + Program_Version_Text()) {
      return Bin_File_Incorrect(name, "");
    }
    f.Seek(16);
    if (older_model) f.Read(Q.Ispac_All_Filters_Bin_Table.data(), Ispac_All_Filters_Size);
    f.Read(Q.Sharc_Ofs_Pgm.data(), int64_t{Sharc_Ofs_Pgm_Count} * 4);
    int32_t length = 0;
    Read_Int32(f, length);
    if (length < 0 || length > Code_Buffer_Size) {
      return Bin_File_Incorrect(name, ": code length " + std::to_string(length));
    }
    f.Read(Q.Code_Buffer.data(), length);
    f.Close();
    Q.Code_Buffer_Length = length;
    if (older_model && !Boot_Frame_Fits(length)) return Bin_File_Incorrect(name, ": boot frame too long");
    if (const std::string fault = Program_Fault(older_model, length); !fault.empty()) {
      return Bin_File_Incorrect(name, fault);
    }
  } catch (const EIn_Out_Error& e) {
    Info::Show_Info("Fatal error", "The File " + name + " is missing ...", "", "", "Exit");
    return Info::Err_Log(Err_Bin_File, std::string("Error in Initialize_General at line 1390: ") + e.what());
  }
  return 0;
}

bool Prepare_USB_Buffer_Locked_Pg() {
  constexpr int32_t Kernel_And_Header = 1544;
  constexpr int32_t Count_Offset = 1536;
  constexpr int32_t Address_Offset = 1540;
  constexpr uint32_t Load_Address = 0x80180;
  Q.USB_Buffer_Locked_Pg.Fill(0);
  if (!Boot_Frame_Fits(Q.Code_Buffer_Length)) {
    // Byte 0 stays 0: the loader then refuses the chunked boots.
    Info::Err_Log(Err_Bin_File, "In Prepare_USB_Buffer_Locked_Pg: the first DSP program does not fit its frame");
    return false;
  }
  std::memcpy(Q.Code_Buffer.data() + Address_Offset, &Load_Address, sizeof Load_Address);
  uint32_t count = 0;
  std::memcpy(&count, Q.Code_Buffer.data() + Count_Offset, sizeof count);
  const auto n = static_cast<uint32_t>(Kernel_And_Header + count);
  Q.USB_Buffer_Locked_Pg[0] = 5;
  Q.USB_Buffer_Locked_Pg[1] = static_cast<uint8_t>(n & 0xFF);
  Q.USB_Buffer_Locked_Pg[2] = static_cast<uint8_t>(n >> 8);
  std::memcpy(Q.USB_Buffer_Locked_Pg.data() + 3, Q.Code_Buffer.data(), n);
  return true;
}

// ---- Start-up ---------------------------------------------------------------------------

int32_t Initialize_General() {
  W().Setup_Model_Controls(Q.Ryn_Model < Model_RynE ? Nb_Channels : Nb_Channels_RynE);
  if (const int32_t r = Load_Cfg_File(); r != 0) return r;
  Set_Initial_Run_State();
  W().Setup_Control_Limits();
  Fill_Measured_Data_Tables();
  if (const int32_t r = Set_Identity(); r != 0) return r;

  // A setting that cannot be used is replaced by the defaults, once; fresh
  // defaults that still cannot be used mean the file cannot be made right.
  for (int attempt = 0;; ++attempt) {
    TSetting_Check check = Apply_Start_Up_Setting();
    if (check == TSetting_Check::Ok) check = Check_Consistency();
    if (check == TSetting_Check::Ok) break;
    if (attempt == 1) return Cfg_File_Cannot_Be_Created();
    if (const int32_t r = Load_Cfg_File(true); r != 0) return r;
  }

  if (!Q.Simul && Q.Ryn_Model < Model_RynE) {
    // The TGC memories of every channel, the USB time-outs of the loop, and
    // the frame that every chunked DSP boot starts with.
    Instrument_Link().Fill_RAM_TGC_All_Channels();
    Instrument_Link().USB_Set_Times_Out(1000, 1000);
    Prepare_USB_Buffer_Locked_Pg();
  }
  Finish_Engine_State();
  W().Finish_Start_Up();
  Q.Initialize_In_Progress = false;
  Q.Main_Initialize = false;
  return 0;
}

// ---- Instrument or simulation -----------------------------------------------------------

void Set_Simulation() {
  Q.Quor_Bin_File_Name.clear();
  Q.Quor_Cfg_File_Name = Simulation_Cfg_File_Name();
  Q.Simul = true;
  Q.Ryn_Info = "Simul";
  Q.Ryn_Info_SN.clear();
}

int32_t Fixe_Simul_And_Ini_USB() {
  TInstrument_Link& link = Instrument_Link();
  const int32_t connection = Q.Ryn_Model_Connected != 0 ? 1 : link.USB_RYN_Connection();
  if (connection == 0) {
    Set_Simulation();
    return 0;
  }
  if (connection != 1) return Info::Err_Log(Err_USB_Connection, "Error in Fixe_Simul_And_Ini_USB at line 1811");
  link.Reset_Proc_Board();
  Q.Simul = false;
  if (Q.Ryn_Model >= Model_RynE) return 1;
  const uint8_t version = link.Read_SX_Version();
  const std::string text = std::to_string(version >> 4) + "." + std::to_string(version & 0x0F);
  const auto Among = [&text](const std::vector<std::string>& Versions) {
    return std::find(Versions.begin(), Versions.end(), text) != Versions.end();
  };
  if (Among(Release().SX_Versions_Driven)) return 1;
  // Another microcontroller program: the connected model is simulated, and
  // the device stays open.
  Set_Simulation();
  if (Among(Release().SX_Versions_Simulated)) return 1;
  gui::Message_Box("SX software version is not a compatible version ...", "Quor");
  return Info::Err_Log(Err_SX_Version, "Error in Fixe_Simul_And_Ini_USB at line 2109");
}

// ---- Shutdown ----------------------------------------------------------------------------

namespace {

void Release_Buffers_And_Timers() {
  if (Q.Ptr_Mem_Pro_Base != nullptr) {
    os::Release_Memory(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1);
    Q.Ptr_Mem_Pro_Base = nullptr;
    Q.Ptr_Mem_Pro_Max = nullptr;
    Q.Ptr_Mem_Pro = nullptr;
  }
  W().Release_Trace_Buffers();
  Data_File_Services().Close_GetFile_Browse();
  for (TNv_Timer_V2** t : {&Q.Waiting_Timer, &Q.USB_Timer, &Q.Profile_Timer, &Q.Demo_Timer}) {
    delete *t;
    *t = nullptr;
  }
  delete Q.Computed_Sound_Speed_Stat;
  Q.Computed_Sound_Speed_Stat = nullptr;
}

// A step of the shutdown; a USB fault is logged and passed over: after a
// time-out the board's reset times out again, and the program must still end.
template <class F>
void Shutdown_Step(F&& Step) {
  try {
    Step();
  } catch (const EUSB_Driver_Error& e) {
    Info::Err_Log(0, std::string("In End_And_Close: ") + e.what());
  } catch (const EUSB_TimeOut_Error& e) {
    Info::Err_Log(0, std::string("In End_And_Close: ") + e.what());
  }
}

// The board stops measuring and the device is closed, also when the board
// no longer answers (the device is released for the next program).
void Stop_Instrument() {
  TInstrument_Link& link = Instrument_Link();
  Shutdown_Step([&link] {
    Q.Execute_Reg = 0;
    link.Program_Exec_Reg();
    link.Reset_Proc_Board();
  });
  Shutdown_Step([&link] { link.USB_Close(); });
}

// The current state becomes saved setting 1 of the configuration record.
void Store_State_In_Cfg() {
  switch (Q.Measured_Data) {
    case Meas_Sound_Speed: {
      const int32_t distance = Q.Sound_Speed_Dist;
      Parameter::Recall_Para_Fct_And_Tgc(Q.Current_Channel);
      Q.Sound_Speed_Dist = distance;
      break;
    }
    case Meas_IQ_Acquisition:
    case Meas_Us_Field: Parameter::Recall_Saved_Ryn_State(); break;
    case Meas_Velocity_Tgc:
    case Meas_Echo_Tgc: W().Tgc_Panel_Cancel(); break;
    default: break;
  }
  Q.Mpx_Mode = Bit_Words::Clear_Bit(Q.Mpx_Mode, Bit_Words::Mpx_On_Bit);
  Parameter::Write_Para_Fct(Q.Channels_Para_Fct, Q.Current_Channel);
  Parameter::Write_Para_Fct_On_Cfg_Tab(1);
  Save_Global_Para_from_Cfg_File();
}

}  // namespace

void Store_Cfg_File() {
  // A file that was never created is not created here.
  const std::string path = Cfg_File_Path();
  if (os::File_Exists(path)) Write_Cfg_File(path, Q.Quor_Cfg);
}

int32_t End_And_Close(int32_t /*Mode*/) {
  Release_Buffers_And_Timers();
  if (Q.Current_Demo_Mode != 0 || Q.Cine_Mode) return 0;
  if (!Q.Simul) Stop_Instrument();
  // Until the start-up has finished the globals hold no loaded setting:
  // storing them would replace the user's settings with them.
  if (Q.Main_Initialize) return 0;
  Store_State_In_Cfg();
  Store_Cfg_File();
  return 0;
}

}  // namespace Ryn_Init
