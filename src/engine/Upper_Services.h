#pragma once
// What the command dispatcher asks of the subsystems above the engine: the
// main window's modal panels, control refresh and controls, the recorder's
// pause and the data-file flows, the ultrasonic field, the 2D/3D simulation
// window and the guided tour. The main window and data-file layers install
// them at start-up; tests install fakes.
//
// Each service starts as a stand-in that keeps the documented flow going
// (a panel answers Cancel at once, a file flow does nothing, a tour step
// posts command 0). Replace a service, never empty it. The main window's
// controls by name are in Control_Services; services the profile loop or the
// reprogramming also need (the recorder bar, the store panel of a full
// memory, the control refresh, the replay panel) live in Display_Services,
// Profile_Services and Restart_Services.
#include <cstdint>
#include <functional>
#include <string>

// The captions of the recorder bar's five buttons, in their order (an empty
// caption hides its button).
struct TRecorder_Captions {
  std::string Pause, Record, Store, Clear, Remove;
  bool operator==(const TRecorder_Captions&) const = default;
};
// Sets them on the bar (Affi_Ryn.Init_Pnl_Recorder through Display_Services).
void Init_Pnl_Recorder(const TRecorder_Captions& c);

struct TUpper_Services {
  // ---- Modal panels (Panels)
  // Open_Panel: pushes the panel on the open-panel stack, waits for its
  // result (Exit_Panel), pops it; 0 when the quit command came first.
  // Stand-in: the panel is not shown and answers 2 (Cancel), 0 when
  // Execution_Code is 1.
  std::function<int32_t(const std::string& Panel)> Open_Panel;
  std::function<void()> Free_Mouse_From_Panel;
  std::function<void()> Leave_Current_Menu;

  // ---- Controls
  // Combo_Show_Block: items "1" to Count, item Selected chosen.
  std::function<void(int32_t Count, int32_t Selected)> Fill_Combo_Show_Block;

  // ---- Control refresh (Affi_Ryn)
  // Disables (On) or enables again the acquisition controls for a replay.
  std::function<void(bool On)> Btn_Status_In_Cine_Mode;
  std::function<void(int32_t Cursor)> Remove_Cursor;
  std::function<void()> Remove_All_Cursors;
  // The Show-cursors button's handler (TMain_Scr.Btn_Show_CursorsChange_State).
  std::function<void()> Btn_Show_Cursors_Change_State;
  std::function<void()> Init_Affi_SaveRecall_Settings;

  // ---- Recorder pause (RW_Settings)
  // Enter_In_Pause closes the current block (Last_Acquired_Block :=
  // No_Block), sets the captions and shows the block's first record once
  // (Pause := No_Profile); Leave_Pause goes back to the last block acquired,
  // sets the captions and Pause := 0. While USB_Recovery_Flag bit 0 is set
  // Enter_In_Pause only closes the block and Leave_Pause changes nothing
  // here. The stand-ins do exactly this, without the history bar.
  std::function<void(const TRecorder_Captions&)> Enter_In_Pause;
  std::function<void(const TRecorder_Captions&)> Leave_Pause;
  // 1 remove the marked profiles, 2 cancel, 0 nothing to ask.
  std::function<int32_t()> Check_For_Remove_Profile;
  std::function<void(int32_t Block, int32_t Channel)> Ini_Cursor_Sliding_Bar;
  std::function<void()> Update_Cursor_Recorder_Sliding_Bar;

  // ---- Data files (RW_Settings, Disk, Compare)
  // The store panel, which writes the file itself.
  std::function<void()> Store_Measure_Settings;
  // Writes the profiles in memory to Last_Used_FileName: 0, -1 on error.
  std::function<int32_t()> Record_Measure;
  // The get-file panel and the reading of the chosen file: its result.
  std::function<int32_t()> Select_File_To_Read;
  std::function<void()> Select_Files_To_Update_And_Update;
  // Keeps the chosen range of the profile memory: >= 0 done, or the
  // Err_Extract_ code of the refused range.
  std::function<int32_t()> Filter_Data_Profiles;
  std::function<void()> Create_TBP_ASCI_File;
  std::function<void()> Compare_Main;

  // ---- Ultrasonic field and 2D/3D simulation
  // Enters the ultrasonic-field mode (Us_Field.Usf_Init).
  std::function<int32_t()> Usf_Init;
  // Shows the 2D/3D simulation window modally at the main window's place.
  std::function<void()> Show_MD_Simul_Window;

  // ---- Guided tour (Demo_base and the chapters)
  // The chapter choice; posts 8 when the tour is left.
  std::function<void()> Demo_Start;
  // Runs the step routine of a tour position that has one; the routine
  // moves Selected_Demo on and leaves the next command in Execution_Code.
  std::function<void(int32_t Selected_Demo)> Demo_Step;
  std::function<bool(const std::string& Name)> Read_Demo_Data_File;
  // Restores the pointer's clip rectangle of the tour (Demo_Org_Clip_Rect).
  std::function<void()> Restore_Demo_Clip_Rect;
};

// The services in force (one instance for the program), starting as the
// stand-ins.
TUpper_Services& Upper_Services();
// A set of the stand-ins (a test or a layer starts from it and replaces
// what it provides).
TUpper_Services Upper_Service_Stand_Ins();

// The frame of the control refresh (Affi_Ryn.Update_Button_Value), the
// stand-in until the main window installs its refresh: sets
// Initialize_In_Progress and returns while Main_Initialize (leaving it set);
// otherwise keeps the floating panels inside the window (Control_Services'
// Check_For_Panel_Visibility), gives Execution_Code back as found unless a
// quit (1 or -1) was posted meanwhile, and clears Initialize_In_Progress.
void Update_Button_Value_Frame();
