#pragma once
// What the engine asks of the data files: the recorder's pause, the store,
// get-file, update and extraction flows, the text exports, the comparison and
// the emergency save.
//
// The data-file layer installs the members it provides at start-up
// (Install_All_Services); tests install fakes the same way. Every member
// starts as the documented default written beside it, which keeps the
// program's flow going without the files (a panel answers Cancel, a write
// fails with a log line, anything else does nothing). Replace a member, never
// empty it; Reset_All_Services (Services.h) puts every default back.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/Main_Window_Services.h"

namespace Data_File_Defaults {
// The pause as the loop and the dispatcher need it, without the history bar:
// Enter_In_Pause closes the current block (outside a replay), sets
// Last_Acquired_Block := No_Block, then, unless a USB recovery runs (bit 0 of
// USB_Recovery_Flag), sets the captions, points to the block's first record
// and sets Pause := No_Profile (-1 when none), so that the loop shows that
// profile once and holds. Leave_Pause, unless a USB recovery runs, goes back
// to the last block acquired, sets the captions and Pause := 0.
void Enter_In_Pause(const TRecorder_Captions& Captions);
// Enter_In_Pause without closing the block: the pause shown again over a
// recording already closed.
void Show_Pause(const TRecorder_Captions& Captions);
void Leave_Pause(const TRecorder_Captions& Captions);
// Nothing is written: an error-log line, and -1.
int32_t Record_Measure();
void Store_Data_After_Error();
std::string Emergency_File_Name();
}  // namespace Data_File_Defaults

struct TData_File_Services {
  // ---- Recorder pause (RW_Settings)
  std::function<void(const TRecorder_Captions&)> Enter_In_Pause = Data_File_Defaults::Enter_In_Pause;
  std::function<void(const TRecorder_Captions&)> Leave_Pause = Data_File_Defaults::Leave_Pause;
  // The pause entered again over blocks that are closed already (a store
  // that wrote nothing): Enter_In_Pause without closing the block a second
  // time.
  std::function<void(const TRecorder_Captions&)> Show_Pause = Data_File_Defaults::Show_Pause;
  // 1 remove the marked profiles, 2 cancel, 0 nothing to ask.
  std::function<int32_t()> Check_For_Remove_Profile = [] { return 0; };
  // The history bar's two cursors on the block and channel, and their values.
  std::function<void(int32_t Block, int32_t Channel)> Ini_Cursor_Sliding_Bar = [](int32_t, int32_t) {};
  std::function<void()> Update_Cursor_Recorder_Sliding_Bar = [] {};

  // ---- Store and read (RW_Settings)
  // The store panel, which writes the file itself: true when a file was
  // written (false by default).
  std::function<bool()> Store_Measure_Settings = [] { return false; };
  // A full memory or the recorder's Do store: hides the recorder bar
  // (Pnl_Recorder) and runs the store panel; true when a file was written.
  std::function<bool()> Store_All_Blocks = [] { return false; };
  // The get-file panel and the reading of the chosen file: its result
  // (2, Cancel, by default).
  std::function<int32_t()> Select_File_To_Read = [] { return 2; };
  std::function<void()> Select_Files_To_Update_And_Update = [] {};
  // Shutdown: the file chooser of the get-file panel is freed.
  std::function<void()> Close_GetFile_Browse = [] {};

  // ---- Files and exports (Disk, Disk_uti)
  // Writes the profiles in memory to Last_Used_FileName: 0, -1 on error.
  std::function<int32_t()> Record_Measure = Data_File_Defaults::Record_Measure;
  // Keeps the chosen range of the profile memory: 0 done, 1 nothing kept, or
  // the Err_Extract_ code of the refused range (1 by default).
  std::function<int32_t()> Filter_Data_Profiles = [] { return 1; };
  std::function<void()> Create_TBP_ASCI_File = [] {};
  // Emergency save: pauses the recorder and writes every profile in memory,
  // marked ones included, to a new "Quor_data_After_error" file
  // (Disk_uti::Store_Data_After_Error).
  // Default: nothing is written; an error-log line names the blocks lost.
  std::function<void()> Store_Data_After_Error = Data_File_Defaults::Store_Data_After_Error;
  // The file the next emergency save writes, as the messages that announce
  // it name it (chosen once, so the save writes that very file). Default:
  // "Quor_data_After_error.BDD".
  std::function<std::string()> Emergency_File_Name = Data_File_Defaults::Emergency_File_Name;

  // ---- Comparison
  std::function<void()> Compare_Main = [] {};
};

// The services in force (one instance for the program).
TData_File_Services& Data_File_Services();
