// The batch conversion of a folder of measurement files to the current
// format: each measurement file of the source folder is read, its set-up
// derived as for a replay, and written again into the destination folder
// with the text exports the update panel chose.
//
// Every file is written under a temporary name in the destination and only
// renamed to its own name once it is complete, so a failure never leaves a
// half file, and in place (destination = source) the original stays until
// its replacement is whole. The text exports are renamed the same way and
// end under the original name too.
#include <algorithm>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "datafiles/Disk.h"
#include "datafiles/Disk_Read.h"
#include "datafiles/Disk_uti.h"
#include "datafiles/RW_Settings.h"
#include "engine/Bit_Words.h"
#include "engine/Commands.h"
#include "engine/Info.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Ryn_Init_Restart.h"
#include "engine/Uti.h"
#include "engine/Uti_Profile.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Application.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Binary_File.h"
#include "platform/os/Paths.h"

namespace RW_Settings {

namespace {

namespace fs = std::filesystem;

constexpr int Wake_Up_ms = 20;

TMain_Window_Services& W() { return Main_Window_Services(); }

template <class T>
T* Find(const std::string& Name) {
  return Main_Scr != nullptr ? Main_Scr->Find_As<T>(Name) : nullptr;
}

bool Quitting() { return Is_Quit_Command(Q.Execution_Code) || gui::Application::Instance().Terminated(); }

// One pass of the flow's message loop; waits a little for the user when
// nothing is to be done.
void Pump_And_Wait() {
  W().Process_Messages();
  if (Q.Exit_Panel == 0 && !Quitting()) gui::Application::Instance().Wait_Message(Wake_Up_ms);
}

void Centre(gui::Control* P) {
  if (P == nullptr || Main_Scr == nullptr) return;
  P->Set_Left(std::max((Main_Scr->Client_Width() - P->Width()) / 2, 0));
  P->Set_Top(std::max((Main_Scr->Client_Height() - P->Height()) / 2, 0));
}

void Log(const std::string& Line) {
  if (auto* m = Find<gui::Memo>("Info_Update_Files")) {
    m->Add_Line(Line);
    m->Scroll_To_End();
  }
}

std::string Edit_Text(const char* Name) {
  auto* e = Find<gui::Edit>(Name);
  return e != nullptr ? e->Text() : std::string();
}

void Set_Edit_Text(const char* Name, const std::string& Text) {
  if (auto* e = Find<gui::Edit>(Name)) e->Set_Text(Text);
}

std::string Existing_Or_Home(const std::string& Dir) {
  return !Dir.empty() && os::Directory_Exists(Dir) ? Dir : os::Home_Dir();
}

enum class TChoice { Cancel, Execute, Quit };

// The update panel until Execute with two existing directories, Cancel or a
// quit (watched here too: closing the program must not wait on this panel);
// a missing directory is refused with its message and the panel stays.
TChoice Wait_For_Directories(std::string& Src, std::string& Dest) {
  for (;;) {
    Pump_And_Wait();
    if (Quitting()) return TChoice::Quit;
    if (Q.Exit_Panel == 2) return TChoice::Cancel;
    if (Q.Exit_Panel != 1) continue;
    Src = Edit_Text("Edit_Src_Update_Files");
    Dest = Edit_Text("Edit_Dest_Update_Files");
    if (!os::Directory_Exists(Src)) {
      Info::Show_Info("ERROR", "The source directory does not exist", "Please select a valid directory", "",
                      "Continue");
      Q.Exit_Panel = 0;
      continue;
    }
    if (!os::Directory_Exists(Dest)) {
      Info::Show_Info("ERROR", "The destination directory does not exist", "Please select a valid directory", "",
                      "Continue");
      Q.Exit_Panel = 0;
      continue;
    }
    return TChoice::Execute;
  }
}

// The regular files of the folder, by name, taken once before any is
// converted: files written meanwhile are not met again.
std::vector<std::string> Folder_Entries(const std::string& Dir) {
  std::vector<std::string> Names;
  std::error_code ec;
  for (fs::directory_iterator it(Dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kind;
    if (it->is_regular_file(kind)) Names.push_back(it->path().filename().string());
  }
  if (ec) Info::Err_Log(0, "In Select_Files_To_Update_And_Update: listing " + Dir + ": " + ec.message());
  std::sort(Names.begin(), Names.end());
  return Names;
}

// Reads one file of Src, derives its set-up and writes it into Dest: true
// when its files are in place.
bool Update_One_File(const std::string& Src, const std::string& Dest, const std::string& Name) {
  Q.Last_Used_Directory = Src;
  Q.Last_Used_FileName = Name;
  if (Disk::Read_Measure(0) < 0) return false;
  // A file read only up to a damaged record would be written back without
  // its end: it is left as it is.
  if (Disk::Damaged_After_Record >= 0) return false;
  Q.Ptr_Mem_Pro = Q.Ptr_Mem_Pro_Base;
  const int32_t Channel = Uti::Get_Mpx_No_Channel_In_Profile(Q.Ptr_Mem_Pro);
  if (Channel >= 1 && Channel <= Nb_Channels) Q.Current_Channel = Channel;
  Q.Cine_Mode = true;
  // The restart clears the command word: a quit asked for meanwhile must
  // still end the run.
  const bool Quit_Asked = Quitting();
  Ryn_Init::Update_And_Restart();
  if (Quit_Asked && !Quitting()) Q.Execution_Code = Cmd_Quit;

  // A file without profiles has nothing to convert (the writer would only
  // say so on the panel).
  bool Profiles = false;
  for (int32_t b = 1; b <= Disk::Blocks_In_Memory(); ++b) Profiles = Profiles || Q.Block_Info[b].Nb_Profiles > 0;
  if (!Profiles) return false;
  // The files replace those of the same name (whatever its case) only once
  // all are complete: a failure leaves the original whole.
  Q.Last_Used_Directory = Dest;
  Disk::TWrite_Failure Failure;
  if (Disk::Record_Measure(false, &Failure) == 0) return true;
  Info::Err_Log(0, "In Select_Files_To_Update_And_Update: " + Name + ": " + Failure.Reason);
  return false;
}

bool Update_One_File_Safely(const std::string& Src, const std::string& Dest, const std::string& Name) {
  bool Done = false;
  try {
    Done = Update_One_File(Src, Dest, Name);
  } catch (const std::exception& e) {
    Info::Err_Log(0, "In Select_Files_To_Update_And_Update: " + Name + ": " + e.what());
  }
  return Done;
}

// The conversion of every measurement file of Src, logged file by file on
// the progress panel; a quit stops it between two files.
void Update_Folder(const std::string& Src, const std::string& Dest) {
  const std::vector<std::string> Entries = Folder_Entries(Src);
  Q.Batch_Process_In_Progress = true;
  // The batch exists for the binary files; the panel only chooses the exports.
  Q.Record_Format = Bit_Words::Set_Bit(Q.Record_Format, 0);
  for (const std::string& Entry : Entries) {
    if (Quitting()) break;
    const std::string Name = Uti::RemoveFileExtension(Entry);
    if (Disk_uti::Is_A_Ryn_Binary_File(Uti::Make_Path_And_File_NameExt(Src, Entry)) <= 9) continue;
    Log("Processing: " + Name);
    W().Process_Messages();
    Log(Update_One_File_Safely(Src, Dest, Name) ? "     Done successfully" : "     Failed");
  }
  Q.Batch_Process_In_Progress = false;
}

}  // namespace

void Select_Files_To_Update_And_Update() {
  const std::string Directory = Q.Last_Used_Directory;
  const std::string File_Name = Q.Last_Used_FileName;
  // Each file read takes the model and signature of the instrument that
  // recorded it; the live program goes on with its own (and its forms).
  const int32_t Ryn_Model = Q.Ryn_Model;
  const TPld_Signature_2032E Pld_Signature = Q.Pld_Signature;
  // The panel's export choices hold for this run only: the store panel keeps its own.
  const int32_t Record_Format = Q.Record_Format;
  Q.Exit_Panel = 0;
  W().Set_Visible("Pnl_Recorder", false);
  W().Set_On("Btn_Ascii_Add_Update_Files", Bit_Words::Test_Bit(Q.Record_Format, 1));
  W().Set_On("Btn_Ascii_Stat_Update_Files", Bit_Words::Test_Bit(Q.Record_Format, 2));

  gui::Control* Panel = Find<gui::Control>("Pnl_Update_Files");
  gui::Control* Progress = Find<gui::Control>("Pnl_Update_Files_Progress");
  Centre(Panel);
  Centre(Progress);
  Panels::Show_Panel(Panel);
  Q.Update_Src_Directory = Existing_Or_Home(Q.Update_Src_Directory);
  Q.Update_Dest_Directory = Existing_Or_Home(Q.Update_Dest_Directory);
  Set_Edit_Text("Edit_Src_Update_Files", Q.Update_Src_Directory);
  Set_Edit_Text("Edit_Dest_Update_Files", Q.Update_Dest_Directory);

  std::string Src, Dest;
  const TChoice Choice = Progress != nullptr ? Wait_For_Directories(Src, Dest) : TChoice::Cancel;
  if (Choice == TChoice::Execute) {
    // Directories typed in the panel are remembered as the browsed ones are.
    Q.Update_Src_Directory = Src;
    Q.Update_Dest_Directory = Dest;
    Panels::Replace_Top_Panel(Progress);
    if (auto* m = Find<gui::Memo>("Info_Update_Files")) m->Clear();
    W().Set_Visible("Btn_Update_Files_Proc_Cancel", false);
    W().Set_Caption("Lbl_Update_Files_Proc_Title", "Processing ...");
    Update_Folder(Src, Dest);
    Q.Exit_Panel = 0;
    W().Set_Visible("Btn_Update_Files_Proc_Cancel", true);
    W().Set_Caption("Lbl_Update_Files_Proc_Title", "Done");
    while (Q.Exit_Panel == 0 && !Quitting()) Pump_And_Wait();
    Panels::Hide_Panel(Progress);
    Q.Cine_Mode = false;
    Ryn_Init::Restore_Acquisition_Capacity();
    Q.Nbytes_By_Profile = Uti::Fixe_Nb_Bytes_By_Profile();
    if (Uti::Allocate_memory(int64_t{Q.Nb_Profiles_Max} * Q.Nbytes_By_Profile) != 0)
      Info::Err_Log(0, "In Select_Files_To_Update_And_Update: the profile memory could not be reserved again");
  } else {
    Panels::Hide_Panel(Panel);  // frees the pointer
  }
  Q.Last_Used_Directory = Directory;
  Q.Last_Used_FileName = File_Name;
  Q.Record_Format = Record_Format;
  Q.Ryn_Model = Ryn_Model;
  Q.Pld_Signature = Pld_Signature;
}

}  // namespace RW_Settings
