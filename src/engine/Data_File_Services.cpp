/*
 * Gives the service table its default pause handling and its write routines, which only log what
 * was not saved. Pausing stores the current block number in Q.Last_Acquired_Block and resuming
 * reads it back, so the two calls work as a pair. Both leave the display state alone while a USB
 * recovery runs.
 */
#include "engine/Data_File_Services.h"

#include "engine/Bit_Words.h"
#include "engine/Error_Codes.h"
#include "engine/Info.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Uti.h"
#include "engine/Uti_Profile.h"

namespace Data_File_Defaults {
namespace {

bool USB_Recovering() { return Bit_Words::Test_Bit(Q.USB_Recovery_Flag, 0); }

}  // namespace

void Enter_In_Pause(const TRecorder_Captions& Captions) {
  if (!Q.Cine_Mode) Uti::Close_Current_Block();
  Show_Pause(Captions);
}

void Show_Pause(const TRecorder_Captions& Captions) {
  // Saved before No_Block can change below: a multiplexed pause in block 3 shows block 1, and
  // Leave_Pause returns to 3.
  Q.Last_Acquired_Block = Q.No_Block;
  if (USB_Recovering()) return;
  Main_Window_Services().Init_Pnl_Recorder(Captions);
  if (Bit_Words::Mpx_On(Q.Mpx_Mode)) Q.No_Block = 1;
  // The range test comes first because it guards the Block_Info index; if a test fails,
  // Ptr_Mem_Pro keeps its value.
  if (Q.No_Block >= 1 && Q.No_Block <= Nb_Blocks_Max && Q.Block_Info[Q.No_Block].Start_Address)
    Q.Ptr_Mem_Pro = Uti::Point_To_First_Profile_In_Block(Q.No_Block);
  // Without a profile, -1 keeps Pause non-zero, since 0 is what Leave_Pause sets.
  Q.Pause = Q.No_Profile > 0 ? Q.No_Profile : -1;
}

void Leave_Pause(const TRecorder_Captions& Captions) {
  if (USB_Recovering()) return;
  Q.No_Block = Q.Last_Acquired_Block;
  Main_Window_Services().Init_Pnl_Recorder(Captions);
  Q.Pause = 0;
}

int32_t Record_Measure() {
  return Info::Err_Log(Err_Failed, "Record_Measure not available: " + Q.Last_Used_FileName + " not written");
}

void Store_Data_After_Error() {
  Info::Err_Log(0, "Emergency save not available: " + std::to_string(Uti::Nb_Blocks()) + " blocks not written to " +
                       Uti::Make_Path_And_File_NameExt(Q.Last_Used_Directory, "Quor_data_After_error.BDD"));
}

std::string Emergency_File_Name() { return "Quor_data_After_error.BDD"; }

}  // namespace Data_File_Defaults

TData_File_Services& Data_File_Services() {
  static TData_File_Services Services;
  return Services;
}
