#include "engine/Upper_Services.h"

#include "engine/Bit_Words.h"
#include "engine/Control_Services.h"
#include "engine/Display_Services.h"
#include "engine/Error_Codes.h"
#include "engine/Info.h"
#include "engine/Quor_Data.h"
#include "engine/Record_Bytes.h"
#include "engine/Uti_Profile.h"

namespace {

// The panel is neither shown nor stacked, so the open-panel stack stays as
// it was; Exit_Panel is left 0 as after a closed panel.
int32_t Open_Panel_Stand_In(const std::string&) {
  Q.Exit_Panel = 0;
  return Q.Execution_Code == Cmd_Quit ? 0 : 2;
}

// The floating panels the control refresh keeps inside the window.
constexpr const char* Floating_Panels[] = {"Pnl_Recorder",        "Pnl_Artefact_Search", "Pnl_Cinema_Setup",
                                           "Pnl_Cursors_Values",  "Pnl_Tgc",             "Pnl_Flow_Parameters",
                                           "Pnl_Histo_Parameters", "Pnl_Flt_PRF"};

}  // namespace

void Update_Button_Value_Frame() {
  Q.Initialize_In_Progress = true;
  if (Q.Main_Initialize) return;
  const int32_t code = Q.Execution_Code;
  for (const char* panel : Floating_Panels) Control_Services().Check_For_Panel_Visibility(panel);
  // A command posted while the controls were set is a side effect of setting
  // them, except a quit, which is never lost.
  if (!Is_Quit_Command(Q.Execution_Code)) Q.Execution_Code = code;
  Q.Initialize_In_Progress = false;
}

void Init_Pnl_Recorder(const TRecorder_Captions& c) {
  Display_Services().Init_Pnl_Recorder(c.Pause, c.Record, c.Store, c.Clear, c.Remove);
}

namespace {

bool USB_Recovering() { return Bit_Words::Test_Bit(Q.USB_Recovery_Flag, 0); }

// Ends the current block at the record at Ptr_Mem_Pro and closes its ring.
void Close_Current_Block() {
  if (Q.No_Block < 1 || Q.No_Block > Nb_Blocks_Max) return;
  TBlock_Info& b = Q.Block_Info[Q.No_Block];
  uint8_t* R = Q.Ptr_Mem_Pro;
  // Once the ring is closed the flag is set, so a second call keeps the end already found. Without
  // that test it would cut the block at its first record, where a pause moves Ptr_Mem_Pro.
  if (!Q.Block_Buffer_Profile_Full && b.Start_Address && R && R >= b.Start_Address && R <= b.End_Address) {
    const int32_t L = Record_Bytes::Rd16(R);
    // The record's first word is its length: a record at offset 1000 with L = 200 ends the block
    // at offset 1199. A length under 16, or one running past Ptr_Mem_Pro_Max, leaves the block's
    // end and count as they were.
    if (L >= 16 && R + L - 1 <= Q.Ptr_Mem_Pro_Max) {
      b.End_Address = R + L - 1;
      b.Nb_Profiles = Q.No_Profile_In_Block;
    }
  }
  // A null start marks the next block as holding nothing; the last block has no successor to mark.
  if (Q.No_Block < Nb_Blocks_Max) Q.Block_Info[Q.No_Block + 1].Start_Address = nullptr;
  Q.Block_Buffer_Profile_Full = true;
}

void Enter_In_Pause_Stand_In(const TRecorder_Captions& c) {
  if (!Q.Cine_Mode) Close_Current_Block();
  // Saved before No_Block can be set to 1 below, and before the USB return, so that Leave_Pause
  // finds the acquired block.
  Q.Last_Acquired_Block = Q.No_Block;
  if (USB_Recovering()) return;
  Init_Pnl_Recorder(c);
  if (Bit_Words::Mpx_On(Q.Mpx_Mode)) Q.No_Block = 1;
  if (Q.No_Block >= 1 && Q.No_Block <= Nb_Blocks_Max && Q.Block_Info[Q.No_Block].Start_Address)
    Q.Ptr_Mem_Pro = Uti::Point_To_First_Profile_In_Block(Q.No_Block);
  // Pause = 0 means running, so a pause before the first profile is stored as -1; at profile 37 it
  // is 37.
  Q.Pause = Q.No_Profile > 0 ? Q.No_Profile : -1;
}

void Leave_Pause_Stand_In(const TRecorder_Captions& c) {
  if (USB_Recovering()) return;
  Q.No_Block = Q.Last_Acquired_Block;
  Init_Pnl_Recorder(c);
  Q.Pause = 0;
}

int32_t Record_Measure_Stand_In() {
  return Info::Err_Log(Err_Failed, "Record_Measure not available: " + Q.Last_Used_FileName + " not written");
}

}  // namespace

TUpper_Services Upper_Service_Stand_Ins() {
  // The struct gives its members no initial value: one left out here stays empty, and calling it
  // throws std::bad_function_call.
  TUpper_Services s;
  s.Open_Panel = Open_Panel_Stand_In;
  s.Free_Mouse_From_Panel = [] {};
  s.Leave_Current_Menu = [] {};
  s.Fill_Combo_Show_Block = [](int32_t, int32_t) {};
  s.Btn_Status_In_Cine_Mode = [](bool) {};
  s.Remove_Cursor = [](int32_t) {};
  s.Remove_All_Cursors = [] {};
  s.Btn_Show_Cursors_Change_State = [] {};
  s.Init_Affi_SaveRecall_Settings = [] {};
  s.Enter_In_Pause = Enter_In_Pause_Stand_In;
  s.Leave_Pause = Leave_Pause_Stand_In;
  s.Check_For_Remove_Profile = [] { return 0; };
  s.Ini_Cursor_Sliding_Bar = [](int32_t, int32_t) {};
  s.Update_Cursor_Recorder_Sliding_Bar = [] {};
  s.Store_Measure_Settings = [] {};
  s.Record_Measure = Record_Measure_Stand_In;
  s.Select_File_To_Read = [] { return 2; };
  s.Select_Files_To_Update_And_Update = [] {};
  // A result of 0 or more counts as done, so the flow goes on with the profile memory unchanged.
  s.Filter_Data_Profiles = [] { return 1; };
  s.Create_TBP_ASCI_File = [] {};
  s.Compare_Main = [] {};
  s.Usf_Init = [] { return -1; };
  s.Show_MD_Simul_Window = [] {};
  s.Demo_Start = [] { Q.Execution_Code = Cmd_Leave_Tour; };
  s.Demo_Step = [](int32_t) { Q.Execution_Code = Cmd_None; };
  s.Read_Demo_Data_File = [](const std::string&) { return false; };
  s.Restore_Demo_Clip_Rect = [] {};
  return s;
}

TUpper_Services& Upper_Services() {
  static TUpper_Services Services = Upper_Service_Stand_Ins();
  return Services;
}
