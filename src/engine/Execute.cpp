#include "engine/Execute.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>

#include "engine/Bit_Words.h"
#include "engine/Data_File_Services.h"
#include "engine/Flow_2D3D_Services.h"
#include "engine/Info.h"
#include "engine/Main_Window_Services.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "engine/Run_Applic_Curves.h"
#include "engine/Ryn_Init.h"
#include "engine/Ryn_Init_Restart.h"
#include "engine/Tour_Services.h"
#include "engine/Uti.h"
#include "engine/Uti_Profile.h"
#include "engine/run_applic_uti.h"

namespace Execute {

namespace {

using namespace Bit_Words;

Command_Observer g_observer;

TMain_Window_Services& W() { return Main_Window_Services(); }

// What performing one command gave: a result for the caller, or the next
// command (already in Execution_Code) to perform at once.
struct TOutcome {
  bool Done;
  int32_t Result;
  // The user let the recording go (see Execute_Function).
  bool Recording_Let_Go = false;
};
TOutcome Result(int32_t r) { return {true, r}; }

bool Quit_Posted() { return Q.Execution_Code.Quit_Posted(); }

// The next command (a quit a handler posted while this one ran stays instead).
TOutcome Next(int32_t Code) {
  Q.Execution_Code = Code;
  return {false, 0};
}

// The next command, performed with the recording let go.
TOutcome Next_Letting_Go(int32_t Code) {
  TOutcome o = Next(Code);
  o.Recording_Let_Go = true;
  return o;
}

// A panel's answer that is to be applied: not Cancel, and no quit pending
// (the program would otherwise close with the half-applied choice saved).
bool Applies(int32_t Answer) { return Answer != 2 && !Quit_Posted(); }

bool Mpx_Is_On() { return Mpx_On(Q.Mpx_Mode); }
bool RynE() { return Q.Ryn_Model >= Model_RynE; }
bool Valid_Channel(int32_t c) { return c >= 1 && c <= Nb_Channels; }

const TRecorder_Captions No_Captions{};
const TRecorder_Captions Resumed_Captions{"Pause", "", "Do store", "Clear and restart", ""};
const TRecorder_Captions Waiting_Trigger_Captions{"", "", "", "Waiting for Trigger .... ", ""};

void Store_Parameters() { Parameter::Write_Para_Fct_And_Tgc(Q.Current_Channel); }
void Load_Parameters() { Parameter::Read_Para_Fct_And_Tgc(Q.Current_Channel); }
void Load_Channel(int32_t Channel) {
  Q.Current_Channel = Channel;
  Load_Parameters();
}

// The first channel of a sequential run (Mpx_Mode bits 16-19); the current
// one when the word holds no channel.
int32_t First_Run_Channel() {
  const int32_t c = Mpx_First_Channel(Q.Mpx_Mode);
  return Valid_Channel(c) ? c : Q.Current_Channel;
}

// Cmd_Leave_Replay and Cmd_Leave_Tour with the multiplexer on: the memory of the mode's records.
void Reserve_Memory_For_Mpx() {
  Q.Nbytes_By_Profile = Uti::Fixe_Nb_Bytes_By_Profile();
  if (Uti::Allocate_memory(static_cast<int64_t>(Q.Nbytes_By_Profile) * Q.Nb_Profiles_Max) != 0)
    Info::Show_Info("ERROR", "Could not allocate memory", "", "", "Continue");
}

TOutcome Restart_Or_Mpx_Run() {
  if (!Mpx_Is_On()) return Next(Cmd_Restart);
  Reserve_Memory_For_Mpx();
  return Next(Cmd_Mpx_Start);
}

// ---- The recording in memory -----------------------------------------------------------------

// The memory holds profiles no store has written, the recorder running or
// paused (the rule Exit asks by): the restart, which reserves the profile
// memory again, would throw them away.
bool Recording_At_Stake() { return Uti::Unsaved_Recording(); }

// The recorder's own question before everything in memory goes; no answer
// (a quit pending, which asks about the recording itself) keeps it.
bool Remove_All_Data_Confirmed() {
  return Info::Show_Info("Warning", "This will remove all the data", "from memory", "Cancel", "Confirm",
                         Info::TOn_Escape::Cancel) == 1;
}

// The Remove-block caption while paused on the current record's block.
std::string Remove_Block_Caption() {
  return Uti::Get_No_Block_In_Profile(Q.Ptr_Mem_Pro) >= 2 ? "Remove current block" : "";
}

// The recorder's Stop: the recording of the future pauses with New
// acquisition and Do store (a triggered one with its sequence's choices).
void Stop_Recording() {
  if (Trigger_On(Q.Trigger_Mode)) {
    Data_File_Services().Enter_In_Pause(Q.No_Block == Q.Trigger_Nb_Sequences
                                            ? TRecorder_Captions{"", "", "Do store", "Clear all and restart", ""}
                                            : TRecorder_Captions{"", "Next sequence", "", "Clear all and restart", ""});
  } else {
    Data_File_Services().Enter_In_Pause({"New acquisition", "", "Do store", "Clear and restart", Remove_Block_Caption()});
  }
}

// A recording still being acquired stands paused, closed as its own end
// closes it: the modal panel or the new set-up that led here broke the
// acquisition, and going on in the same block would hide the gap (and a
// restart of the instrument its count of time). A recording of the future
// on one channel stops as its Stop stops it; a multiplexed or triggered run,
// or the blocks acquired after a Resume, pause as their run's end or the
// Pause button pauses them.
void Pause_Running_Recording() {
  if (Q.Pause != 0) return;
  if (Q.Record_future && !Mpx_Is_On())
    Stop_Recording();
  else
    Data_File_Services().Enter_In_Pause(Uti::Pause_Captions(Q.No_Block));
}

// The recording stays as it was, paused, with the set-up it was acquired
// with: what a panel or a control changed since is given back, the plots
// are laid out again (the window may have a new size) and the profile shown
// is drawn again; the profile loop goes on in the pause.
TOutcome Keep_Paused_Recording() {
  Pause_Running_Recording();
  uint8_t* shown = Q.Ptr_Mem_Pro;
  Parameter::Recall_Acquisition_Setup(shown != nullptr ? Uti::Get_Mpx_No_Channel_In_Profile(shown) : 0);
  W().Update_Button_Value();
  // The bar as its buttons stand (the file chooser, over now, hid it).
  run_applic_uti::Refresh_Recorder();
  Ryn_Init::Mpx_Quor_Update(3);
  if (shown != nullptr) Run_Applic::Fill_Quor_Curve(shown);
  if (Q.No_Profile > 0) Q.Pause = Q.No_Profile;
  return Next(Cmd_Resume);
}

// Cmd_Restart or Cmd_Mpx_Start over a recording the user has not let go,
// which stands paused first. Nothing that shapes an acquisition changed (a
// Cancel, an Accept of the same values, a new window size): the recording
// stays. A change that needs the restart is asked about first; a refusal
// keeps the recording and gives its set-up back.
TOutcome Restart_Over_Recording(int32_t Code) {
  Pause_Running_Recording();
  if (Parameter::Acquisition_Setup_Changed() && !Quit_Posted() && Remove_All_Data_Confirmed())
    return Next_Letting_Go(Code);
  return Keep_Paused_Recording();
}

// Whether the recording may go in the command being performed: set when the
// dispatch starts (nothing at stake) and once the user lets it go.
struct TRecording_Let_Go {
  bool In_Dispatch = false;
  bool Let_Go = true;
};
TRecording_Let_Go g_recording;

// The commands that decide about the profile memory themselves: the
// recorder's, the extraction and the store (which let go only what they
// wrote or what the user let go).
bool Decides_On_Memory(int32_t Code) {
  switch (Code) {
    case Cmd_Extract:
    case Cmd_Store_Settings:
    case Cmd_Recorder_Pause:
    case Cmd_Record:
    case Cmd_Store:
    case Cmd_Clear:
    case Cmd_Remove_Block:
      return true;
    default:
      return false;
  }
}

// ---- Acquisition -----------------------------------------------------------------------------

TOutcome Mpx_Run() {
  if (Ryn_Init::Mpx_Quor_Update(1) < 0) {
    Q.Mpx_Mode = Clear_Bit(Clear_Bit(Q.Mpx_Mode, Mpx_On_Bit), Mpx_Simultaneous_Bit);
    return Result(Exec_Reprogram);
  }
  return Result(Exec_Resume);
}

void Leave_Replay_State() {
  Q.Cine_Mode = false;
  Ryn_Init::Restore_Acquisition_Capacity();
  W().Btn_Status_In_Cine_Mode(false);
  Parameter::Recall_Saved_Ryn_State();
  Q.Ryn_Model = Q.Ryn_Model_Connected != 0 ? Q.Ryn_Model_Connected : Q.Ryn_Model_Simul;
  // The replayed file's signature was in use: the simulated instrument
  // records with its own again.
  if (Q.Simul) Q.Pld_Signature = Ryn_Init::Simulated_Signature();
}

TOutcome Leave_Replay() {
  Leave_Replay_State();
  return Restart_Or_Mpx_Run();
}

TOutcome Leave_Tour() {
  // Out of the tour in every respect: the shutdown stores the state again,
  // and the connected instrument (never a missing one) measures again.
  Q.Current_Demo_Mode = 0;
  Q.Selected_Demo = 0;
  Ryn_Init::Restore_Acquisition_Capacity();
  Parameter::Recall_Saved_Ryn_State();
  // The instrument and model in use before the tour switched to the
  // simulated one and loaded its recordings (never an instrument that is no
  // longer connected); the pointer free as before.
  if (Q.Demo_Saved_Ryn_Model != 0) {
    Q.Simul = Q.Demo_Saved_Simul || Q.Ryn_Model_Connected == 0;
    Q.Ryn_Model = Q.Demo_Saved_Ryn_Model;
    Q.Demo_Saved_Ryn_Model = 0;
    // The rest of what the Exit stores, as the user left it: the tour never
    // changes the user's configuration.
    Q.GetFile_Preview = Q.Demo_Saved_GetFile_Preview;
    Main_Window_Services().Move_Floating_Panel(Parameter::TFloating_Panel::Pnl_Cinema_Setup,
                                               {Q.Demo_Saved_Cinema_Setup_Top, Q.Demo_Saved_Cinema_Setup_Left});
  }
  Tour_Services().Restore_Demo_Clip_Rect();
  return Restart_Or_Mpx_Run();
}

// ---- File menu --------------------------------------------------------------------------------

TOutcome Get_File() {
  // The state in force is kept for the end of a replay that the file may
  // start (command 6 gives it back); a replay or the tour has its own.
  const bool saved = !Q.Cine_Mode && Q.Current_Demo_Mode == 0;
  if (saved) Parameter::Save_Current_Ryn_State();
  W().Set_Visible("Btn_Pnl_GetFile_Accept", false);
  Q.Read_Only_Settings = false;
  Data_File_Services().Select_File_To_Read();
  // No replay started (Cancel, a file that could not be read, a quit): the
  // state kept here is given back at once.
  if (saved && !Q.Cine_Mode) Parameter::Recall_Saved_Ryn_State();
  return Next(Cmd_Restart);
}

// Command 15: the File menu's store. Nothing written: the profile loop goes
// on as it was, the recording kept.
TOutcome Store_Settings() {
  return Next(Data_File_Services().Store_Measure_Settings() ? Cmd_Restart : Cmd_Resume);
}

TOutcome Update_Files() {
  // The tour keeps its own saved state on the stack: only what was pushed
  // here is popped.
  const bool saved = Q.Current_Demo_Mode == 0;
  if (saved) Parameter::Save_Current_Ryn_State();
  Data_File_Services().Select_Files_To_Update_And_Update();
  if (saved) Parameter::Recall_Saved_Ryn_State();
  return Next(Cmd_Restart);
}

// The refusals of Disk.Filter_Data_Profiles, by code (-1 to -7).
struct TExtract_Message {
  const char* Line1;
  const char* Line2;
};
constexpr TExtract_Message Extract_Messages[] = {
    {"The first selected profile is located in", "a previous block"},
    {"The first selected profile is beyond", "the last block"},
    {"The first selected gate is beyond", "the number of gates"},
    {"The last selected gate is above", "the number of gates"},
    {"The first selected channel is above", "the last channel in the file"},
    {"The last selected channel is below", "the first channel in the file"},
    {"Not enough gates", ""},
};

constexpr int Extract_TBP_Bit = 4;  // Extract_Flt_Flag: the time-stamp export was chosen

void Prepare_Extract_Panel() {
  Store_Parameters();
  for (const char* b : {"Btn_Extract_Gate_From", "Btn_Extract_Gate_To"}) W().Set_Max(b, Q.Nb_Gates);
  for (const char* b : {"Btn_Extract_Profile_From", "Btn_Extract_Profile_To"}) W().Set_Max(b, Q.Nb_Profiles_Max);
  for (const char* b : {"Btn_Extract_Block_From", "Btn_Extract_Block_To"}) W().Set_Max(b, Q.Nb_Blocks_On_File);
  for (const char* b : {"Btn_Extract_Channel_From", "Btn_Extract_Channel_To"}) W().Set_Max(b, Nb_Channels);
  Q.Flt_First_Profile = 1;
  Q.Flt_Last_Profile = Q.Nb_Profiles_Max;
  Q.Flt_First_Block = 1;
  Q.Flt_Last_Block = Q.Nb_Blocks_On_File;
  Q.Flt_First_Channel = 1;
  Q.Flt_Last_Channel = Nb_Channels;
  const bool channels = !Mpx_ZUZ_MD(Q.Mpx_Mode);
  for (const char* c :
       {"Btn_Extract_All_Channels", "Btn_Extract_Channels", "Btn_Extract_Channel_From", "Btn_Extract_Channel_To"})
    W().Set_Visible(c, channels);
  Q.Extract_Flt_Flag = static_cast<int32_t>(static_cast<uint32_t>(Q.Extract_Flt_Flag) & ~0xFu);
  W().Update_Button_Value();
}

TOutcome Extract() {
  Prepare_Extract_Panel();
  for (;;) {
    if (Test_Bit(Q.Extract_Flt_Flag, Extract_TBP_Bit)) {
      if (W().Open_Panel("Pnl_Extract_TBP_From_File") == 1) Data_File_Services().Create_TBP_ASCI_File();
      Q.Extract_Flt_Flag = Clear_Bit(Q.Extract_Flt_Flag, Extract_TBP_Bit);
      break;
    }
    if (W().Open_Panel("Pnl_Extract_Data_From_File") != 1) break;
    const int32_t r = Data_File_Services().Filter_Data_Profiles();
    if (r == 0) {
      // The extract is replayed; the user stores it with File > Store as.
      // Its depths, plots and timing are derived by the restart that
      // follows, before anything can write it.
      Q.Cine_Run_Mode = static_cast<int32_t>(static_cast<uint32_t>(Q.Cine_Run_Mode) & ~3u);
      W().Init_Pnl_Cinema(0);
      break;
    }
    if (r == 1) {
      // Nothing was moved: the ranges are chosen again.
      Info::Show_Info("ERROR", "No profile lies within", "the selected ranges", "", "Continue");
      continue;
    }
    if (r < -7) break;  // a refusal without a message: the panel would only say the same again
    const TExtract_Message& m = Extract_Messages[-r - 1];
    Info::Show_Info("ERROR", m.Line1, m.Line2, "", "Continue");
  }
  return Next(Cmd_Restart);
}

// ---- Parameters menu --------------------------------------------------------------------------

// The vector of the channel the parameter panel was opened on, as the
// acquisition runs with it. A channel change inside the panel may store that
// channel's edits into its vector; the globals reloaded from it then equal
// the vector, so only this copy tells that the instrument must be reprogrammed.
std::array<int32_t, Parameter::Nb_Para_Slots> g_panel_vector{};

std::span<const int32_t> Channel_Vector(int32_t Channel) {
  if (!Valid_Channel(Channel)) return {};
  return {Q.Channels_Para_Fct.data() + (Channel - 1) * Parameter::Nb_Para_Slots,
          static_cast<size_t>(Parameter::Nb_Para_Slots)};
}

bool Panel_Vector_Changed() {
  const std::span<const int32_t> v = Channel_Vector(Q.Current_Channel_Saved);
  return !v.empty() && !std::equal(v.begin(), v.end(), g_panel_vector.begin());
}

// Cmd_Parameter_Panel. Reopen: the panel comes back after a Cancel, so the channel's
// stored vector still holds the parameters the acquisition runs with and
// must not take the panel's changes.
TOutcome Parameter_Panel(bool Reopen, bool& Reopen_Next) {
  W().Set_Visible("Pnl_Parameters", false);
  if (!Reopen) {
    Q.Current_Channel_Saved = Q.Current_Channel;
    Store_Parameters();
    const std::span<const int32_t> v = Channel_Vector(Q.Current_Channel);
    g_panel_vector.fill(0);
    std::copy(v.begin(), v.end(), g_panel_vector.begin());
    Q.No_Flt_ispPAC_Saved = Q.No_Flt_ispPAC;
    Q.Gain_ispPAC_Saved = Q.Gain_ispPAC;
  }
  W().Open_Panel(Q.Assisted_Mode ? "Pnl_Auto_Parameters"
                 : Mpx_ZUZ_MD(Q.Mpx_Mode) ? "Pnl_MD_Manual_Parameters"
                                          : "Pnl_Manual_Parameters");
  if (Quit_Posted()) {
    // The quit cancelled the panel and pre-empts the restart or resume that
    // would derive the channel's values again and show them: done here, so
    // that after "No" the globals and the controls are those the
    // acquisition runs with, not the cancelled edit's leftovers.
    Load_Channel(Q.Current_Channel_Saved);
    Parameter::Compute_Para();
    W().Update_Button_Value();
    return Next(Cmd_Resume);
  }
  if (Q.No_Block == 1) return Next(Cmd_Restart);
  if (Q.Current_Channel != Q.Current_Channel_Saved) {
    Load_Channel(Q.Current_Channel_Saved);
    Parameter::Compute_Para();
  }
  // With recorded blocks the question below is the one that lets them go.
  switch (Parameter::Check_Para_Change()) {
    case 1:
    case 3:
      return Next_Letting_Go(Cmd_Restart);
    case 4:
      Reopen_Next = true;
      return Next(Cmd_Parameter_Panel);
    default:  // no change, or No: back to the channel's stored parameters
      Load_Parameters();
      Parameter::Compute_Para();
      // A channel left inside the panel was stored after "Accept".
      if (Panel_Vector_Changed()) return Next_Letting_Go(Cmd_Restart);
      return Next(Cmd_Resume_After_Pause);
  }
}

TOutcome Default_Parameters() {
  if (Applies(W().Open_Panel("Pnl_Default_Para"))) {
    const int32_t filter = Q.No_Flt_ispPAC;
    const int32_t gain = Q.Gain_ispPAC;
    Parameter::Read_Default_Parameters_Fct();
    Parameter::Compute_Para();
    Q.No_Flt_ispPAC = 3;
    Q.Gain_ispPAC = 3;
    Q.New_IspPAC_Filter = filter != 3;
    Q.New_IspPAC_Gain = gain != 3;
    if (RynE() && Q.Current_Channel > Nb_Channels_RynE) Q.Current_Channel = 1;
    const std::span<int32_t> table(Q.Channels_Para_Fct.data(), Q.Channels_Para_Fct.size());
    if (W().Is_On("Btn_Default_Para_all")) {
      for (int32_t n = 1; n <= Nb_Channels; ++n) Parameter::Write_Para_Fct(table, n);
    } else {
      Parameter::Write_Para_Fct(table, Q.Current_Channel);
    }
    Q.Mpx_Nb_Sequences = 1;
    Q.Pre_Trigger_Nb_Profiles = 0;
    W().Leave_Current_Menu();
    W().Set_Visible("Pnl_Preferences", false);
  }
  return Next(Cmd_Restart);
}

TOutcome Settings_Panel(bool Save) {
  for (int32_t k = 1; k <= Nb_Para_Settings; ++k) Q.Para_All_Comments_Saved[k] = Q.Para_Setting[k].Para_Comments;
  if (Save) Q.Start_Up_Setting_Saved = Q.Start_Up_Setting;
  Q.Selected_Setting.No = 2;
  W().Init_Affi_SaveRecall_Settings();
  W().Set_Caption("Lbl_Pnl_Settings_Title", Save ? "Save parameters on" : "Recall parameters from");
  W().Set_Visible("Lbl_Settings_Startup_Legende", Save);
  W().Set_Visible("Combo_Settings_Startup", Save);
  W().Set_Caption("Btn_Pnl_Settings_Accept", Save ? "Do save" : "Do Recall");
  W().Set_Visible("Btn_Pnl_Settings_From_File", !Save);
  W().Set_Visible("Btn_Pnl_Setting_Save_Startup", Save);
  if (W().Open_Panel("Pnl_Settings_Save_Recall") == 2) {
    for (int32_t k = 1; k <= Nb_Para_Settings; ++k) Q.Para_Setting[k].Para_Comments = Q.Para_All_Comments_Saved[k];
    if (Save) Q.Start_Up_Setting = Q.Start_Up_Setting_Saved;
  }
  return Next(Cmd_Restart);
}

// Everything the trigger panel edits, as the panel found it. Its Cancel
// gives all of it back: a trigger left armed by a cancelled panel would
// record (and store, with automatic recording) on the next pulse.
struct TTrigger_Settings {
  int32_t Trigger_Mode = Q.Trigger_Mode;
  int32_t Pre_Trigger_Nb_Profiles = Q.Pre_Trigger_Nb_Profiles;
  int32_t Trigger_Nb_Profiles = Q.Trigger_Nb_Profiles;
  int32_t Trigger_Nb_Sequences = Q.Trigger_Nb_Sequences;
  int32_t Trigger_Wait_ms = Q.Trigger_Wait_ms;
  int32_t Trigger_Record_Counter_Start = Q.Trigger_Record_Counter_Start;
  int32_t Trigger_Record_Counter = Q.Trigger_Record_Counter;
  int32_t Mpx_Mode = Q.Mpx_Mode;  // enabling stops the roll-over
  int32_t RynE_IO_definition = Q.RynE_IO_definition;
  int32_t Record_Format = Q.Record_Format;  // the automatic files' text exports
  std::string Trigger_Root_FileName = Q.Trigger_Root_FileName;
  std::string Last_Used_Directory = Q.Last_Used_Directory;  // the automatic files' directory
  std::string Comments = W().Get_Caption("Trig_Memo_Comments");

  void Restore() const {
    Q.Trigger_Mode = Trigger_Mode;
    Q.Pre_Trigger_Nb_Profiles = Pre_Trigger_Nb_Profiles;
    Q.Trigger_Nb_Profiles = Trigger_Nb_Profiles;
    Q.Trigger_Nb_Sequences = Trigger_Nb_Sequences;
    Q.Trigger_Wait_ms = Trigger_Wait_ms;
    Q.Trigger_Record_Counter_Start = Trigger_Record_Counter_Start;
    Q.Trigger_Record_Counter = Trigger_Record_Counter;
    Q.Mpx_Mode = Mpx_Mode;
    Q.RynE_IO_definition = RynE_IO_definition;
    Q.Record_Format = Record_Format;
    Q.Trigger_Root_FileName = Trigger_Root_FileName;
    Q.Last_Used_Directory = Last_Used_Directory;
    W().Set_Caption("Trig_Memo_Comments", Comments);
  }
};

TOutcome Trigger_Panel() {
  Store_Parameters();
  const TTrigger_Settings before;
  if (W().Open_Panel("Pnl_Trigger") == 2) {
    Load_Parameters();
    before.Restore();
  } else {
    if (!Test_Bit(Q.Trigger_Mode, Trig_Mpx_Simultaneous_Bit) && !Test_Bit(Q.Trigger_Mode, Trig_Mpx_Sequential_Bit))
      Q.Trigger_Mode = Clear_Bit(Q.Trigger_Mode, Trig_Between_Profiles_Bit);
    if (RynE()) Q.RynE_IO_definition = Clear_Bit(Q.RynE_IO_definition, Test_Bit(Q.RynE_IO_definition, 17) ? 8 : 0);
  }
  return Next(Cmd_Restart);
}

TOutcome Sync_Panel() {
  Store_Parameters();
  W().Open_Panel("Pnl_Sync_Definition");
  return Next(Cmd_Restart);
}

// ---- Tools and modes --------------------------------------------------------------------------

TOutcome Ultrasonic_Field() {
  if (Q.Current_Channel == 1) {
    Q.Save_Ryn_State_Counter = 0;
    Parameter::Save_Current_Ryn_State();
    Q.Last_Used_Directory = Q.Usf_Directory;
    W().Usf_Init();
    Q.Flg_Menu.NoMenu = 0;
    W().Set_Visible("Pnl_Tools", false);
  } else {
    Info::Show_Info("WARNING", "Please select channel 1", "", "", "Continue");
  }
  return Next(Cmd_Restart);
}

// The channel used before ZUZ 2D/3D; channel 1 when none was noted (a mode
// brought back from a file).
int32_t Channel_Before_ZUZ_MD() {
  const int32_t c = Q.Current_Channel_Before_ZUZ_MD;
  return Valid_Channel(c) ? c : 1;
}

TOutcome Leave_ZUZ_MD() {
  if (!Mpx_ZUZ_MD(Q.Mpx_Mode)) {
    W().Update_Button_Value();
    return Next(Cmd_Restart);
  }
  if (RynE()) {
    Load_Channel(Channel_Before_ZUZ_MD());
  } else if (Channel_Before_ZUZ_MD() != ZUZ_MD_Channel) {
    Store_Parameters();
    Load_Channel(Channel_Before_ZUZ_MD());
  } else {
    Info::Show_Info("WARNING", "As channel 10 was used before applying ZUZ 2D/3D",
                    "mode, some parameters take their default value", "", "Continue");
    Q.Assisted_Mode = false;
    Q.User_Depth = 50;
    Q.User_Velocity = 30000;
    Q.Quality = 600;
    Q.Tgc_Mode = 2;
    Q.Measured_Data = Meas_Velocity;
    Q.Filter_Selected = 0;
  }
  Q.Mpx_Mode = static_cast<int32_t>(static_cast<uint32_t>(Q.Mpx_Mode) & ~0xEu);
  // The cursors sat on the 2D/3D curves: they go with the mode.
  W().Remove_All_Cursors();
  Ryn_Init::Instal_Options();
  Q.QUOR_Fct_Mode = Set_Bit(Q.QUOR_Fct_Mode, Fct_Pulse_Echo_Bit);
  return Next(Cmd_Restart);
}

void Switch_To_ZUZ_MD_Channel(bool Already_On) {
  Store_Parameters();
  if (!Already_On) Q.Current_Channel_Before_ZUZ_MD = Q.Current_Channel;
  Load_Channel(ZUZ_MD_Channel);
}

// Cmd_ZUZ_2D and Cmd_ZUZ_3D.
TOutcome Enter_ZUZ_MD(bool Three_D) {
  const uint32_t mode_bits = static_cast<uint32_t>(Q.Mpx_Mode) & 0xCu;
  if (mode_bits == (Three_D ? 0xCu : 0x4u)) {
    W().Update_Button_Value();
    return Next(Cmd_Restart);
  }
  const bool already_on = Mpx_ZUZ_MD(Q.Mpx_Mode);
  if (RynE()) {
    Switch_To_ZUZ_MD_Channel(already_on);
  } else if (Q.Current_Channel != ZUZ_MD_Channel) {
    const char* line1 = Three_D ? "ZUZ 3D uses the parameters from channel 10" : "ZUZ 2D uses the parameters from channel 10";
    if (Info::Show_Info("Warning", line1, "Channel 10 will be selected", "Cancel", "Continue",
                        Info::TOn_Escape::Cancel) == 2) {
      W().Update_Button_Value();
      return Next(Cmd_Restart);
    }
    Switch_To_ZUZ_MD_Channel(already_on);
  } else if (!already_on) {
    Q.Current_Channel_Before_ZUZ_MD = ZUZ_MD_Channel;
  } else {
    // Channel 10 carries the 2D/3D in use: a Cancel goes back to what it holds now.
    Store_Parameters();
  }
  if (Q.Assisted_Mode) {
    Info::Show_Info("Warning", "The assisted node is not available in ZUZ 2D/3D", "It will be switched off", "",
                    "Continue");
    Q.Assisted_Mode = false;
  }
  W().Update_Button_Value();
  if (Applies(W().Open_Panel(Three_D ? "Pnl_ZUZ_3D_Probes" : "Pnl_ZUZ_2D_Probes"))) {
    const uint32_t m = static_cast<uint32_t>(Q.Mpx_Mode);
    Q.Mpx_Mode = static_cast<int32_t>(RynE() ? (m & 0xBFFF0001u) | (Three_D ? 124u : 52u)
                                             : (m & 0xFFFF3FF1u) | (Three_D ? 12u : 4u));
    Q.Tgc_Mode = 0;
    Q.QUOR_Fct_Mode = Clear_Bit(Q.QUOR_Fct_Mode, Fct_Pulse_Echo_Bit);
    Q.Measured_Data = Three_D ? Meas_ZUZ_3D_Frequency : Meas_ZUZ_2D_Frequency;
    Q.MD_Execution_Mode = -1;
    // The cursors sat on the curves of the mode left.
    W().Remove_All_Cursors();
  } else {
    // The mode does not change: a 2D/3D already on keeps channel 10.
    Load_Channel(already_on ? ZUZ_MD_Channel : Channel_Before_ZUZ_MD());
  }
  return Next(Cmd_Restart);
}

TOutcome MD_Simulation() {
  Parameter::Save_Current_Ryn_State();
  W().Set_Visible("Pnl_ZUZ_MD", false);
  if (Mpx_ZUZ_MD(Q.Mpx_Mode)) {
    Q.Mpx_Mode = Set_Bit(Clear_Bit(Q.Mpx_Mode, Mpx_Simul_1D_Bit), Mpx_Simul_Window_Bit);
  } else {
    Q.Mpx_Mode = static_cast<int32_t>(static_cast<uint32_t>(Q.Mpx_Mode) & ~0xC00Eu);
    Q.Mpx_Mode = Set_Bit(Set_Bit(Q.Mpx_Mode, Mpx_Simul_1D_Bit), Mpx_Simul_Window_Bit);
  }
  Flow_2D3D_Services().Show_MD_Simul_Window();
  const bool one_d = Test_Bit(Q.Mpx_Mode, Mpx_Simul_1D_Bit) && Test_Bit(Q.Mpx_Mode, Mpx_Simul_Window_Bit);
  // The question is the panel's text; the simulation window's name is its title.
  // Both answers act (one drops the simulation's parameters, the other the
  // state kept from before it), so Escape answers neither.
  const int32_t answer =
      Info::Show_Info("ZUZ simulation", "Keep the simulation parameters", one_d ? "" : "and enter in ZUZ MD mode?",
                      "No", "Yes", Info::TOn_Escape::Nothing);
  if (answer != 1) {
    Parameter::Recall_Saved_Ryn_State();
  } else {
    Parameter::Drop_Saved_Ryn_State();
    Q.Mpx_Mode = Clear_Bit(Clear_Bit(Q.Mpx_Mode, Mpx_Simul_1D_Bit), Mpx_Simul_Window_Bit);
    if (one_d) {
      Q.Mpx_Mode = static_cast<int32_t>(static_cast<uint32_t>(Q.Mpx_Mode) & ~0xEu);
      Q.QUOR_Fct_Mode = Set_Bit(Q.QUOR_Fct_Mode, Fct_Pulse_Echo_Bit);
      Q.Measured_Data = Meas_Velocity;
    } else {
      Q.QUOR_Fct_Mode = Clear_Bit(Q.QUOR_Fct_Mode, Fct_Pulse_Echo_Bit);
      Q.Tgc_Mode = 0;
      Q.Measured_Data = Mpx_3D(Q.Mpx_Mode) ? Meas_ZUZ_3D_Frequency : Meas_ZUZ_2D_Frequency;
    }
  }
  Q.MD_Execution_Mode = -1;
  return Next(Cmd_Restart);
}

// ---- Recorder ---------------------------------------------------------------------------------

bool IQ_Acquisition() { return Q.Measured_Data == Meas_IQ_Acquisition; }
bool Valid_Current_Block() { return Q.No_Block >= 1 && Q.No_Block <= Nb_Blocks_Max; }

// IQ acquisition keeps no pre-trigger profiles and no time origin.
void Clear_IQ_Block_Origin() {
  if (!Valid_Current_Block()) return;
  Q.Block_Info[Q.No_Block].Available_Pre_Trig_Pro = 0;
  Q.Block_Info[Q.No_Block].Time_Origin = 0.0;
}

// Writes the current trigger record to its own file.
void Store_Trigger_Record() {
  // The triggered file is named by the trigger panel's root: the name the
  // store panels propose is not this automatic one, which a later store
  // would overwrite. Its comment is the one given for live recordings (the
  // memo may still hold a replayed file's).
  const std::string proposed = Q.Last_Used_FileName;
  Q.Last_Used_FileName = Q.Trigger_Root_FileName + "_" + std::to_string(std::abs(Q.Trigger_Record_Counter)) + ".bdd";
  W().Set_Caption("Memo_Comments", Q.Live_Comments);
  Data_File_Services().Record_Measure();
  Q.Last_Used_FileName = proposed;
  if (Q.Trigger_Record_Counter > 0) ++Q.Trigger_Record_Counter;
}

// Enters and leaves the pause at once: the block is closed and the recorder
// goes on.
void Close_Block_And_Go_On(const TRecorder_Captions& Leave_With) {
  Data_File_Services().Enter_In_Pause(No_Captions);
  Data_File_Services().Leave_Pause(Leave_With);
}

// Cmd_Recorder_Pause while acquiring. An empty outcome: the pause was entered.
std::optional<TOutcome> Pause_Acquisition() {
  const bool trigger = Trigger_On(Q.Trigger_Mode);
  const bool last_sequence = Q.No_Block == Q.Trigger_Nb_Sequences;
  if (Mpx_Is_On()) {
    if (Test_Bit(Q.Trigger_Mode, Trig_Auto_Store_Bit) && Test_Bit(Q.Trigger_Mode, Trig_Store_Each_File_Bit)) {
      Close_Block_And_Go_On(No_Captions);
      Store_Trigger_Record();
      return Next(Cmd_Mpx_Start);
    }
    if (Uti::Mpx_Simultaneous() && trigger && !last_sequence) {
      Close_Block_And_Go_On(Waiting_Trigger_Captions);
      const int32_t next = Uti::Initialize_A_New_Block();
      Q.Current_Channel = Uti::Get_First_Mpx_Channel();
      Ryn_Init::Mpx_Quor_Update(4);
      return Next(next);
    }
    Data_File_Services().Enter_In_Pause(Uti::Pause_Captions(Q.No_Block));
    return std::nullopt;
  }
  if (trigger) {
    if (last_sequence) {
      if (Test_Bit(Q.Trigger_Mode, Trig_Auto_Store_Bit)) {
        Close_Block_And_Go_On(No_Captions);
        Store_Trigger_Record();
        return Next(Cmd_Restart);
      }
      Data_File_Services().Enter_In_Pause(Uti::Pause_Captions(Q.No_Block));
    } else if (Test_Bit(Q.Trigger_Mode, Trig_Keep_All_Bit)) {
      Close_Block_And_Go_On(Waiting_Trigger_Captions);
      return Next(Uti::Initialize_A_New_Block());
    } else {
      Data_File_Services().Enter_In_Pause(Uti::Pause_Captions(Q.No_Block));
    }
    return std::nullopt;
  }
  if (Q.Record_future) {
    Info::Show_Info("WARNING", "The internal memory is full", "Can not continue to acquire profiles", "", "Continue");
    Uti::Point_To_Previous_Profile_In_Block(Q.Ptr_Mem_Pro, 1);
    Q.Block_Buffer_Profile_Full = false;
  }
  Data_File_Services().Enter_In_Pause(Uti::Pause_Captions(Uti::Get_No_Block_In_Profile(Q.Ptr_Mem_Pro)));
  return std::nullopt;
}

TOutcome Pause_Command() {
  if (IQ_Acquisition()) {
    Clear_IQ_Block_Origin();
    if (Valid_Current_Block() && Q.No_Block < Nb_Blocks_Max) Q.Block_Info[Q.No_Block + 1].Start_Address = nullptr;
    return Next(Uti::Initialize_A_New_Block());
  }
  if (Q.Pause != 0) {  // Resume
    const bool waits_trigger = RynE() && Uti::Mpx_Simultaneous() && Trigger_On(Q.Trigger_Mode);
    Data_File_Services().Leave_Pause(waits_trigger ? Waiting_Trigger_Captions : Resumed_Captions);
    return Next(Uti::Initialize_A_New_Block());
  }
  if (const std::optional<TOutcome> next = Pause_Acquisition()) return *next;
  if (!Test_Bit(Q.USB_Recovery_Flag, 0)) return Result(Exec_Resume);
  // The pause was posted by the USB recovery: the block is closed, go on in a new one.
  Data_File_Services().Leave_Pause(Resumed_Captions);
  const int32_t next = Uti::Initialize_A_New_Block();
  Q.USB_Recovery_Flag = Clear_Bit(Q.USB_Recovery_Flag, 0);
  // The recovery's message, left up without buttons, goes.
  Info::Take_Down_Info();
  return Next(next);
}

TOutcome Pause() {
  const TOutcome outcome = Pause_Command();
  // Whatever path the pause took, the recovery it announced is over.
  Q.USB_Recovery_Flag = Clear_Bit(Q.USB_Recovery_Flag, 0);
  return outcome;
}

TOutcome Record() {
  const std::string record_caption = W().Get_Caption("Btn_Recorder_Record");
  if (Q.Pause != 0) {
    int32_t next = Cmd_Resume_After_Pause;
    if (record_caption == "New acquisition") {
      Data_File_Services().Leave_Pause({"", "Record", "", "", ""});
      next = Uti::Initialize_A_New_Block();
      W().Set_On("Btn_Recorder_Record", true);
    } else if (Trigger_On(Q.Trigger_Mode)) {
      Q.Trigger_Mode = Set_Bit(Q.Trigger_Mode, Trig_Waiting_Bit);
      Data_File_Services().Leave_Pause(Waiting_Trigger_Captions);
      next = Uti::Initialize_A_New_Block();
      W().Set_On("Btn_Recorder_Record", true);
      Q.Block_Buffer_Profile_Full = false;
    }
    return Next(next);
  }
  if (record_caption == "Stop") {
    Stop_Recording();
  } else if (record_caption == "Record") {
    W().Set_On("Btn_Recorder_Record", true);
    Q.Record_future = true;
    if (Mpx_Is_On()) {
      // The recording stops when its sequences are done (the run's own end
      // test knows a recording); the user's roll-over stays as it was set.
      W().Init_Pnl_Recorder({"", "", "", "Clear and restart", ""});
      Q.Current_Channel = First_Run_Channel();
      Ryn_Init::Mpx_Quor_Update(2);
    } else {
      W().Init_Pnl_Recorder({"", "Stop", "", "", ""});
      // The block restarts with the profiles recorded just before the press.
      Uti::Point_To_Last_Written_Profile();
      Uti::Point_To_Previous_Profile_In_Block(Q.Ptr_Mem_Pro, Q.Pre_Recorded_Nb_Profiles);
      Uti::Move_Profiles_Inside_Block(Q.No_Block, Q.Ptr_Mem_Pro, Q.Pre_Recorded_Nb_Profiles + 1);
      Q.Ptr_Mem_Pro_Stamp_Origin = Q.Ptr_Mem_Pro;
      Q.Block_Buffer_Profile_Full = false;
      // The origin is the profile shown at the press: the loop resumes by
      // writing at the pointer, so the pointer goes on to the next place, as
      // the loop's own step does, and the origin is kept. A block that holds
      // no more ends the recording there.
      if (Q.Profiles_Completed) {
        Uti::Point_To_Next_Profile_In_Block(Q.Ptr_Mem_Pro, 1);
        if (Q.Block_Buffer_Profile_Full) return Next(Cmd_Recorder_Pause);
        Q.Profiles_Completed = false;  // nothing written at the new place yet
      }
    }
  }
  return Next(Cmd_Resume);
}

TOutcome Store() {
  if (IQ_Acquisition()) {
    Clear_IQ_Block_Origin();
  } else {
    if (Q.Pause == 0) Data_File_Services().Enter_In_Pause(No_Captions);
    if (Data_File_Services().Check_For_Remove_Profile() == 2) {
      Q.Pause = Q.No_Profile;
      return Next(Cmd_Resume);
    }
    Data_File_Services().Leave_Pause(No_Captions);
  }
  // Hides the recorder bar and runs the store panel. Only a written
  // recording may be let go; otherwise the recorder is paused again over it.
  if (!Data_File_Services().Store_All_Blocks()) {
    Uti::Pause_Again();
    return Next(Cmd_Resume);
  }
  // The stored recording ends the multiplexed run: the program measures on
  // one channel again, and says so.
  const bool Mpx_Was_On = Mpx_Is_On();
  Q.Mpx_Mode = Clear_Bit(Clear_Bit(Q.Mpx_Mode, Mpx_On_Bit), Mpx_Simultaneous_Bit);
  if (Mpx_Was_On && Q.Current_Demo_Mode == 0)
    Info::Show_Info("Warning", "The multiplexer is stopped after the store",
                    "Enable it again from the Channels menu", "", "Continue");
  return Next(Cmd_Restart);
}

// The simulated instrument receives its trigger.
void Simulate_Trigger() { Q.Simul_Byte_Info = Clear_Bit(Q.Simul_Byte_Info, Simul_Waiting_Trigger_Bit); }

// Clear and restart (Clear all): the memory starts afresh. A recording no
// store wrote goes only once the user lets it go at the recorder's question,
// whatever its blocks; Cancel leaves it as it stands, running or paused.
TOutcome Clear() {
  if (Mpx_Is_On()) {
    if (W().Get_Caption("Btn_Recorder_ClearAll") == Waiting_Trigger_Captions.Clear) {
      if (Q.Simul && Q.No_Profile >= Q.Pre_Trigger_Nb_Profiles) {
        Simulate_Trigger();
        Q.Mpx_Mode = Set_Bit(Q.Mpx_Mode, Mpx_Stop_At_End_Bit);
        W().Init_Pnl_Recorder({"", "", "", "Clear and restart", ""});
      }
      return Next(Cmd_Resume);
    }
  } else if (Trigger_On(Q.Trigger_Mode)) {
    if (Test_Bit(Q.Trigger_Mode, Trig_Waiting_Bit)) {
      if (Q.Simul) {
        Simulate_Trigger();
        W().Init_Pnl_Recorder({"", "Stop", "", "", ""});
      }
      return Next(Cmd_Resume);
    }
    // Trigger received: a paused recorder restarts; one still recording goes on.
    if (Q.Pause == 0) return Next(Cmd_Resume);
  }
  if (!Recording_May_Go()) return Next(Cmd_Resume);
  if (!Mpx_Is_On()) return Next(Cmd_Restart);
  Q.Current_Channel = First_Run_Channel();
  return Next(Cmd_Mpx_Start);
}

TOutcome Leave_IQ_Acquisition() {
  Parameter::Recall_Saved_Ryn_State();
  for (int32_t k = 1; k <= Nb_Quor_Cursors; ++k)
    if (Q.Quor_Cursors[k].Quor_Curve >= 1) W().Remove_Cursor(k);
  if (!Q.Show_Cursors) {
    W().Set_On("Btn_Show_Cursors", true);
    W().Btn_Show_Cursors_Change_State();
  }
  return Next(Cmd_Restart);
}

// The bar once a block is removed. A multiplexed recording keeps recording
// the future to its last sequence, but offers no New acquisition: that run
// would roll over onto the sequences left.
TRecorder_Captions Captions_After_Removal(int32_t Blocks) {
  const bool several = Blocks >= 2;
  if (Q.Record_future && !Mpx_Is_On())
    return {"", "New acquisition", "Do store", several ? "Clear all" : "Clear and restart",
            several ? "Remove current block" : ""};
  const std::string pause = Mpx_Is_On() ? "" : "Resume";
  if (!several) return {pause, "", "Do store", "Clear and restart", ""};
  return {pause, "", "Do store", "Clear all", Mpx_Is_On() ? "Remove current sequence" : "Remove current block"};
}

TOutcome Remove_Block() {
  if (IQ_Acquisition()) return Leave_IQ_Acquisition();
  if (!Test_Bit(Q.Display_Info_Byte, 0) &&
      Info::Show_Info("WARNING", "All data contained in the current block will be", "removed from memory", "Cancel",
                      "Confirm", Info::TOn_Escape::Cancel) != 1)
    return Next(Cmd_Resume);
  int32_t blocks = Q.No_Block;
  if (Q.Pause == -1) {
    blocks = Uti::Remove_A_Block(Q.No_Block);
    if (blocks < 1) return Next(Cmd_Restart);  // nothing left to show: start again
    if (Q.No_Block > 1 && Q.Block_Info[Q.No_Block].Start_Address == nullptr) --Q.No_Block;
    W().Fill_Combo_Show_Block(blocks, Q.No_Block);
    // The records moved: show the first one of the block now current.
    Q.Ptr_Mem_Pro = Uti::Point_To_First_Profile_In_Block(Q.No_Block);
  }
  W().Init_Pnl_Recorder(Captions_After_Removal(blocks));
  W().Set_Width("Slide_Bar_Pnl_Recorder", W().Get_Width("Pnl_Recorder") - W().Get_Left("Lbl_Recorder_History_Unit") -
                                              W().Get_Width("Lbl_Recorder_History_Unit") - 30);
  Data_File_Services().Ini_Cursor_Sliding_Bar(Q.No_Block, Q.Current_Channel);
  Data_File_Services().Update_Cursor_Recorder_Sliding_Bar();
  Run_Applic::Fill_Quor_Curve(Q.Ptr_Mem_Pro);
  Q.Pause = Q.No_Profile;
  return Next(Cmd_Resume);
}

// ---- Guided tour ----------------------------------------------------------------------------------

// Tour positions that end a chapter: back to the chapter choice.
bool Chapter_End(int32_t Step) {
  for (int32_t s : {0, 23, 33, 44, 53, 63, 86, 95, 106, 125, 136, 147})
    if (s == Step) return true;
  return false;
}

// Tour positions with a step routine (Demo_next_1 ... Demo_Next_6).
bool Has_Step_Routine(int32_t Step) {
  struct TRange {
    int32_t First, Last;
  };
  static constexpr TRange Steps[] = {{21, 22},   {31, 32},   {41, 43},   {51, 52},   {61, 62},   {71, 77},
                                     {81, 82},   {84, 85},   {91, 94},   {101, 105}, {111, 117}, {121, 122},
                                     {124, 124}, {131, 135}, {141, 146}};
  for (const TRange& r : Steps)
    if (Step >= r.First && Step <= r.Last) return true;
  return false;
}

void Hide_Cursors_Display() {
  Q.Show_Cursors = false;
  W().Set_Visible("Pnl_Cursors_Values", false);
}

}  // namespace

TTour_Entry Tour_Entry(int32_t Selected_Demo) {
  if (Chapter_End(Selected_Demo) || Selected_Demo == 78 || Selected_Demo == 118) return TTour_Entry::Chapter_End;
  return Has_Step_Routine(Selected_Demo) ? TTour_Entry::Step : TTour_Entry::None;
}

namespace {

TOutcome Tour_Step() {
  const int32_t step = Q.Selected_Demo;
  if (Chapter_End(step)) {
    Tour_Services().Demo_Start();
  } else if (step == 78) {
    for (int32_t k = 1; k <= Nb_Quor_Cursors; ++k) W().Remove_Cursor(k);
    Hide_Cursors_Display();
    Tour_Services().Demo_Start();
  } else if (step == 118) {
    W().Remove_All_Cursors();
    Hide_Cursors_Display();
    W().Set_Visible("Pnl_Tgc", false);
    // Hidden without Accept or Cancel: the next opening takes a new snapshot.
    Q.Tgc_Panel_Open = false;
    Tour_Services().Read_Demo_Data_File("Demo1.bdd");
    Tour_Services().Demo_Start();
  } else if (Has_Step_Routine(step)) {
    Tour_Services().Demo_Step(step);
  } else {
    return Result(Exec_Resume);
  }
  // A step that moved neither the tour nor the command would run again forever.
  if (Q.Execution_Code == Cmd_Tour_Step && Q.Selected_Demo == step) {
    Info::Err_Log(0, "Tour step " + std::to_string(step) + " left no next step in Execute_Function");
    return Result(Exec_Resume);
  }
  return {false, 0};
}

TOutcome Tour_Next() {
  Tour_Services().Restore_Demo_Clip_Rect();
  W().Set_Visible("Pnl_Demo_Next", false);
  return Next(Cmd_Tour_Step);
}

// Unsaved field slices and recorded profiles never stored are asked about
// first. The question waits for its answer: what the quit left up (a
// message, the panels whose loops it ended) goes, and the quit is taken back
// while the user answers. "No" goes on measuring; "Yes", or a second quit
// meanwhile (the window closed again), closes.
TOutcome Quit() {
  const bool unsaved_field = Q.Measured_Data == Meas_Us_Field && !Q.Usf_Saved_Done && Q.Ptr_Usf_Base != nullptr &&
                             Q.Ptr_Usf_Base[0] != -1;
  if (!unsaved_field && !Uti::Unsaved_Recording()) return Result(Exec_Close_Program);
  Info::Take_Down_Info();
  W().Close_Open_Panels();
  Q.Execution_Code.Withdraw_Quit();
  const int32_t answer = Info::Show_Info("WARNING", "The current data has not been saved",
                                         "Would you like to exit anyway?", "No", "Yes", Info::TOn_Escape::Cancel);
  if (answer == 2 && !Quit_Posted()) return Result(Exec_Resume);
  return Result(Exec_Close_Program);
}

// Cmd_Compare ended by a quit: the state kept on entry is given back before
// the question, so that a closing program saves the user's own; "No" then
// completes the return from replay (the restart) that the quit pre-empted.
TOutcome Compare_Ended_By_Quit() {
  Leave_Replay_State();
  const TOutcome o = Quit();
  return o.Done && o.Result == Exec_Resume ? Restart_Or_Mpx_Run() : o;
}

TOutcome Emergency_Save() {
  Data_File_Services().Store_Data_After_Error();
  return Result(Exec_Close_Program);
}

}  // namespace

void Set_Command_Observer(Command_Observer Observer) { g_observer = std::move(Observer); }

bool Recording_May_Go() {
  if (g_recording.In_Dispatch ? g_recording.Let_Go : !Recording_At_Stake()) return true;
  const bool confirmed = !Quit_Posted() && Remove_All_Data_Confirmed();
  if (g_recording.In_Dispatch) g_recording.Let_Go = confirmed;
  return confirmed;
}

bool Read_Over_Recording(const std::function<void()>& Flow) {
  const bool let_go = g_recording.In_Dispatch ? g_recording.Let_Go : !Recording_At_Stake();
  if (!Recording_May_Go()) return false;
  const int64_t reservations = Uti::Memory_Reservations();
  Flow();
  if (!let_go && g_recording.In_Dispatch && Uti::Memory_Reservations() == reservations) g_recording.Let_Go = false;
  return true;
}

int32_t Execute_Function() {
  bool reopen_parameters = false;
  // A recording that no store wrote, running or paused, goes only where the
  // user lets it go: a restart after new parameters, a new channel or mode
  // pauses it, asks first and keeps it when nothing changed
  // (Restart_Over_Recording); what reads other profiles into the memory asks
  // before it starts. The tour's nested dispatch leaves the outer one's state
  // as it found it.
  struct TScope {
    TRecording_Let_Go Outer = g_recording;
    ~TScope() { g_recording = Outer; }
  } scope;
  g_recording = {true, !Recording_At_Stake()};
  bool& let_go = g_recording.Let_Go;
  for (;;) {
    const int32_t code = Q.Execution_Code;
    if (g_observer) g_observer(code);
    const bool reopen = reopen_parameters;
    reopen_parameters = false;
    TOutcome o{};
    switch (code) {
      case Cmd_None: o = Result(Exec_Resume); break;
      case Cmd_Quit: o = Quit(); break;
      case Cmd_Restart:
        if (!let_go)
          o = Restart_Over_Recording(Cmd_Restart);
        else
          o = Mpx_Is_On() ? Next(Cmd_Mpx_Start) : Result(Exec_Reprogram);
        break;
      case Cmd_Resume_After_Pause:
        // The DSP program restarted goes on at the block's start: over a
        // recording, only where the user let it go.
        if (!let_go) {
          o = Keep_Paused_Recording();
          break;
        }
        Ryn_Init::Restart_After_Pause();
        o = Result(Exec_Resume);
        break;
      case Cmd_Mpx_Start: o = let_go ? Mpx_Run() : Restart_Over_Recording(Cmd_Mpx_Start); break;
      case Cmd_Leave_Replay: o = Leave_Replay(); break;
      case Cmd_Resume: o = Result(Exec_Resume); break;
      case Cmd_Leave_Tour: o = Leave_Tour(); break;
      case Cmd_Stop_Loop: o = Result(Exec_Leave_Loop); break;
      case Cmd_Compare:
        if (!Recording_May_Go()) {
          o = Keep_Paused_Recording();
          break;
        }
        Data_File_Services().Compare_Main();
        Q.CompPro_Mode = 0;
        o = Quit_Posted() ? Compare_Ended_By_Quit() : Next(Cmd_Leave_Replay);
        break;
      case Cmd_Get_File:
      case Cmd_Update_Files: {
        TOutcome read{};
        const bool asked_for = Read_Over_Recording([&] { read = code == Cmd_Get_File ? Get_File() : Update_Files(); });
        o = asked_for ? read : Keep_Paused_Recording();
        break;
      }
      case Cmd_Extract: o = Extract(); break;
      case Cmd_Store_Settings: o = Store_Settings(); break;
      case Cmd_Parameter_Panel: o = Parameter_Panel(reopen, reopen_parameters); break;
      case Cmd_Default_Parameters: o = Default_Parameters(); break;
      case Cmd_Save_Settings: o = Settings_Panel(true); break;
      case Cmd_Recall_Settings: o = Settings_Panel(false); break;
      case Cmd_Trigger_Panel: o = Trigger_Panel(); break;
      case Cmd_Us_Field:
        // Only channel 1 measures the field; elsewhere nothing changes.
        o = Q.Current_Channel != 1 || Recording_May_Go() ? Ultrasonic_Field() : Keep_Paused_Recording();
        break;
      case Cmd_Leave_ZUZ_MD: o = Leave_ZUZ_MD(); break;
      case Cmd_ZUZ_2D: o = Enter_ZUZ_MD(false); break;
      case Cmd_ZUZ_3D: o = Enter_ZUZ_MD(true); break;
      case Cmd_MD_Simulation: o = MD_Simulation(); break;
      case Cmd_Recorder_Pause: o = Pause(); break;
      case Cmd_Record: o = Record(); break;
      case Cmd_Store: o = Store(); break;
      case Cmd_Clear: o = Clear(); break;
      case Cmd_Remove_Block: o = Remove_Block(); break;
      case Cmd_Sync_Panel: o = Sync_Panel(); break;
      case Cmd_Tour_Step: o = Tour_Step(); break;
      case Cmd_Tour_Next: o = Tour_Next(); break;
      case Cmd_Emergency_Quit: o = Emergency_Save(); break;
      default: o = Result(Exec_Resume); break;
    }
    if (o.Recording_Let_Go || Decides_On_Memory(code)) let_go = true;
    // A quit posted while the command ran is performed before the caller
    // goes on: it would otherwise measure on with the program closing.
    if (o.Done && (o.Result == Exec_Close_Program || !Quit_Posted())) return o.Result;
  }
}

}  // namespace Execute
