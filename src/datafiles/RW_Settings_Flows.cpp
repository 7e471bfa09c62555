// The store and get-file flows: a panel of the main window in front, its
// own message loop until the panel's buttons set Exit_Panel, then the files.
#include <string>

#include "datafiles/Compare_Files.h"
#include "datafiles/Disk.h"
#include "datafiles/Disk_Read.h"
#include "datafiles/Disk_UFD.h"
#include "datafiles/File_Browse.h"
#include "datafiles/RW_Settings.h"
#include "datafiles/Store_Proposals.h"
#include "engine/Bit_Words.h"
#include "engine/Commands.h"
#include "engine/Error_Codes.h"
#include "engine/Info.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Ryn_Init_Restart.h"
#include "engine/Uti.h"
#include "engine/Uti_Profile.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Panels.h"
#include "mainwindow/Us_Field.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Binary_File.h"
#include "platform/os/Exceptions.h"
#include "platform/os/Paths.h"

namespace RW_Settings {

namespace {

// Whether the store panel's Do store wrote a file during the store flow
// that is running.
bool File_Written = false;

// What the comparison's store proposes for the session: the last comparison
// file stored or read (empty: none yet).
struct TComparison_Proposal {
  std::string Directory, File_Name;
} Comparison_Proposal;

// The file whose replayed recording an extraction cut and that was not
// stored since (path without extension; empty: none).
std::string Extract_Source;

constexpr const char* Measure_Filter = "(*.BDD)|*.BDD|  (*.*)|*.*";

TMain_Window_Services& W() { return Main_Window_Services(); }

gui::Control* Named(const std::string& Name) { return Main_Scr != nullptr ? Main_Scr->Find(Name) : nullptr; }

gui::Edit* Edit(const std::string& Name) {
  return Main_Scr != nullptr ? Main_Scr->Find_As<gui::Edit>(Name) : nullptr;
}

std::string Edit_Text(const std::string& Name) {
  const gui::Edit* e = Edit(Name);
  return e != nullptr ? e->Text() : std::string();
}

void Set_Edit_Text(const std::string& Name, const std::string& Text) {
  if (gui::Edit* e = Edit(Name)) e->Set_Text(Text);
}

// The main loop reprograms from the new state, unless the program is quitting.
void Post_Restart() {
  if (!Is_Quit_Command(Q.Execution_Code)) Q.Execution_Code = Cmd_Restart;
}

bool Field_Mode() { return Q.Measured_Data == Meas_Us_Field; }
bool IQ_Acquisition() { return Q.Measured_Data == Meas_IQ_Acquisition; }
bool Comparison_Open() { return Bit_Words::Test_Bit(Q.CompPro_Mode, 0); }
bool Source_File_Wanted() { return Bit_Words::Test_Bit(Q.CompPro_Mode, 1); }
bool Tour_Step_Running() { return Q.Current_Demo_Mode != 0 && Q.Selected_Demo % 10 > 0; }

// A directory to show: the one given when it exists (a drive root or an
// empty text meaning the home directory), else the home directory.
std::string Existing_Directory(const std::string& Directory) {
  const std::string d = os::Directory_Or_Home(Directory);
  return os::Directory_Exists(d) ? d : os::Home_Dir();
}

// The file name and directory as the flow found them.
struct TSelection {
  std::string Directory = Q.Last_Used_Directory;
  std::string File_Name = Q.Last_Used_FileName;
  void Restore() const {
    Q.Last_Used_Directory = Directory;
    Q.Last_Used_FileName = File_Name;
  }
};

// ---- Store ----------------------------------------------------------------------------------

// The store panel's fields are the selection while it is open.
void Take_Store_Fields() {
  Q.Last_Used_Directory = Edit_Text("Edit_Working_Dir_2");
  Q.Last_Used_FileName = Uti::RemoveFileExtension(Edit_Text("Edit_Filename_Save"));
}

// What a store panel proposes: a name of its own kind, without extension, in
// the folder last used for that kind. A measurement's are the working
// selection the configuration keeps; a raw IQ recording, a field and a
// comparison have their own (a default name until one was stored or, for a
// comparison, read).
struct TProposal {
  std::string Directory, File_Name;
};

std::string Or(const std::string& Text, const std::string& Otherwise) { return Text.empty() ? Otherwise : Text; }

std::string Replayed_File() { return Uti::Make_Path_And_File_Name(Q.Last_Used_Directory, Q.Last_Used_FileName); }

// An extract of the replayed file stands in memory.
bool Extract_Replayed() { return Q.Cine_Mode && !Extract_Source.empty() && Extract_Source == Replayed_File(); }

// The replay panel names what the memory replays: the file read or stored
// last, or an extract of it that is not stored yet.
void Show_Replayed_Name() {
  const std::string Name = Extract_Replayed() ? "extract of " + Q.Last_Used_FileName : Q.Last_Used_FileName;
  W().Set_Caption("Lbl_Cine_FileName", "Playing : " + Name);
}

TProposal Proposal() {
  // A comparison is no measurement: the measurement's name would be its
  // source file's.
  if (Comparison_Open())
    return {Or(Comparison_Proposal.Directory, Q.Last_Used_Directory),
            Or(Comparison_Proposal.File_Name, "Ryn_Compare_Data")};
  if (Field_Mode()) return {Q.Usf_Directory, Or(Q.Usf_Store_FileName, "Ryn_Field_Data")};
  if (IQ_Acquisition()) return {Or(Q.IQ_Store_Directory, Q.Last_Used_Directory), Or(Q.IQ_Store_FileName, "Ryn_IQ_Data")};
  if (Extract_Replayed()) return {Q.Last_Used_Directory, Uti::RemoveFileExtension(Q.Last_Used_FileName) + "_Extract"};
  return {Q.Last_Used_Directory, Q.Last_Used_FileName};
}

// A file of the kind was written under the selection: the kind's next
// proposal.
void Remember_Proposal() {
  if (Comparison_Open()) {
    Comparison_Proposal = {Q.Last_Used_Directory, Q.Last_Used_FileName};
  } else if (Field_Mode()) {
    Q.Usf_Directory = Q.Last_Used_Directory;
    Q.Usf_Store_FileName = Q.Last_Used_FileName;
  } else if (IQ_Acquisition()) {
    Q.IQ_Store_Directory = Q.Last_Used_Directory;
    Q.IQ_Store_FileName = Q.Last_Used_FileName;
  } else {
    // The extract is in the file now, under the name the user chose; a
    // replay goes on with that file.
    Extract_Source.clear();
    if (Q.Cine_Mode) Show_Replayed_Name();
  }
}

// A recording of the profile memory acquired now, not a replayed file (which
// keeps its own comment) nor a field.
bool Live_Recording() { return !Q.Cine_Mode && !Field_Mode(); }

bool Profiles_In_Memory() {
  for (int32_t b = 1; b <= Disk::Blocks_In_Memory(); ++b)
    if (Q.Block_Info[b].Nb_Profiles > 0) return true;
  return false;
}

// ---- Get file -------------------------------------------------------------------------------

// The profile memory sized again for the set-up in force.
void Reallocate_Profile_Memory() {
  Ryn_Init::Restore_Acquisition_Capacity();
  Q.Nbytes_By_Profile = Uti::Fixe_Nb_Bytes_By_Profile();
  if (Uti::Allocate_memory(static_cast<int64_t>(Q.Nbytes_By_Profile) * Q.Nb_Profiles_Max) != 0)
    Info::Show_Info("ERROR", "Could not allocate memory", "", "", "Continue");
}

void Show_Read_Failure(const EIn_Out_Error& e) {
  Info::Err_Log(0, std::string("Select_File_To_Read: ") + e.what());
  Info::Show_Info("ERROR", "The file could not be read", e.what(), "", "Continue");
}

// Disk::Read_Measure with a failure of the file layer shown: Err_File_Open.
int32_t Read_Measure(int32_t Mode) {
  try {
    return Disk::Read_Measure(Mode);
  } catch (const EIn_Out_Error& e) {
    Show_Read_Failure(e);
    return Err_File_Open;
  }
}

void Too_Old() { Info::Show_Info("ERROR", "The PLEN data file is to old", "Can not read it", "", "Continue"); }

void Close_GetFile() { Panels::Hide_Panel(Named("Pnl_GetFile")); }

void Start_Replay() {
  // The memory holds the file as it was read.
  Extract_Source.clear();
  Q.Cine_Mode = true;
  Q.Cine_Run_Mode = static_cast<int32_t>((static_cast<uint32_t>(Q.Cine_Run_Mode) & ~0xFu) | 12u);
  W().Btn_Status_In_Cine_Mode(true);
  Q.Ptr_Mem_Pro = Q.Ptr_Mem_Pro_Base;
  const int32_t c = Uti::Get_Mpx_No_Channel_In_Profile(Q.Ptr_Mem_Pro);
  if (c >= 1 && c <= Nb_Channels) Q.Current_Channel = c;
  Show_Replayed_Name();
}

// The chosen file read: a field file into the field mode, a measurement
// file into replay. A file that holds no profile, or is cut short, is
// refused before anything changed: with Keep_Panel the panel stays open
// for another choice (false is returned), else it closes as after a read.
bool Read_Path(bool Keep_Panel) {
  if (Field_Mode()) {
    Close_GetFile();
    Us_Field::Read_Field_File();
    Post_Restart();
    return true;
  }
  switch (const int32_t r = Read_Measure(0)) {
    case 0:
      Disk::Tell_Repaired_Settings();
      Start_Replay();
      break;
    case Err_RynB_Too_Old: Too_Old(); break;
    case Err_File_Channel_Zero:
      Info::Show_Info("ERROR", "The profiles contain unknown information", "", "", "Continue");
      break;
    case Err_File_No_Profile:
    case Err_File_Cut:
      if (r == Err_File_No_Profile)
        Info::Show_Info("ERROR", "The selected file holds no profile", "", "", "Continue");
      else
        Info::Show_Info("ERROR", "The selected file is cut short", "Can not read it", "", "Continue");
      if (Keep_Panel) {
        Q.Exit_Panel = 0;
        File_Browse::Init_Preview_Display();
        return false;
      }
      break;
    default: break;  // the reader said what there was to say
  }
  Post_Restart();
  Close_GetFile();
  return true;
}

// Settings only: the file's settings replace the set-up (1), or nothing
// was taken (2).
int32_t Read_Settings_Only() {
  const int32_t r = Read_Measure(-1);
  if (r == 0 || r == Err_RynB_Gate_Spacing) Disk::Tell_Repaired_Settings();
  if (r == 0) {
    Reallocate_Profile_Memory();
  } else if (r == Err_RynB_Gate_Spacing) {
    Info::Show_Info("Warning", "Incompatible distance between gates", "The resolution has been changed", "",
                    "Continue");
    Reallocate_Profile_Memory();
  } else if (r == Err_RynB_Too_Old) {
    Too_Old();
  }
  // The caller pops the state it pushed when nothing was taken.
  Post_Restart();
  Close_GetFile();
  return r == 0 ? 1 : 2;
}

std::string Get_File_Title() {
  if (Comparison_Open()) return Source_File_Wanted() ? "Get a source file (*.BDD)" : "Get a comparaison file (*.CDP)";
  return Q.Read_Only_Settings ? "Read parameters from file" : "Get file";
}

std::string Get_File_Filter() {
  if (Comparison_Open()) return Source_File_Wanted() ? Measure_Filter : "(*.CDP)|*.CDP|  (*.*)|*.*";
  return Field_Mode() ? "(*.UFD)|*.UFD|" : Measure_Filter;
}

}  // namespace

void Forget_Proposals() {
  Comparison_Proposal = {};
  Extract_Source.clear();
}

void Propose_Extract_Name() {
  Extract_Source = Replayed_File();
  Show_Replayed_Name();
}

bool Write_Store_File() {
  bool written = false;
  if (Comparison_Open()) {
    written = Compare::Record_CDP_File() == 0;
  } else if (Field_Mode()) {
    written = Disk::Record_UFD_File() == 0;
  } else {
    // The writer says "No profiles found in memory" itself, and writes nothing.
    const bool profiles = Profiles_In_Memory();
    written = Disk::Record_Measure_Service() == 0 && profiles;
  }
  File_Written = File_Written || written;
  return written;
}

bool Store_Measure_Settings() {
  const TSelection kept;
  const int32_t format = Q.Record_Format;
  const bool field = Field_Mode();
  const bool iq = IQ_Acquisition();
  File_Written = false;

  if (iq) {
    // An IQ recording has no statistics to export.
    W().Set_Visible("Btn_Ascii_Record_Statistic", false);
    Q.Record_Format = Bit_Words::Clear_Bit(Q.Record_Format, 2);
  }
  gui::Control* panel = Named("Pnl_Store");
  Panels::Show_Panel(panel);
  // A field is kept in its binary file only.
  W().Set_Visible("Pnl_Ascii_Stat_Setting", !field);
  if (field) Q.Record_Format = 1;
  const TProposal proposal = Proposal();
  Q.Last_Used_Directory = Existing_Directory(proposal.Directory);
  Q.Last_Used_FileName = Uti::RemoveFileExtension(proposal.File_Name);
  Set_Edit_Text("Edit_Working_Dir_2", Q.Last_Used_Directory);
  Set_Edit_Text("Edit_Filename_Save", Q.Last_Used_FileName);
  const bool live = Live_Recording();
  if (live) W().Set_Caption("Memo_Comments", Q.Live_Comments);

  // The text-export choice is a saved setting: what the field or IQ store
  // changed of it is given back.
  const auto Restore_Format = [&] {
    if (field)
      Q.Record_Format = format;
    else if (iq)
      Q.Record_Format = static_cast<int32_t>((static_cast<uint32_t>(Q.Record_Format) & ~4u) |
                                             (static_cast<uint32_t>(format) & 4u));
  };

  for (;;) {
    Take_Store_Fields();
    if (Panels::Loop_Pass()) {
      // The program is quitting: the panel stays as it is.
      Restore_Format();
      return File_Written;
    }
    if (Q.Exit_Panel != 0) break;
  }
  const int32_t exit = Q.Exit_Panel;
  if (exit == 2) kept.Restore();
  if (exit == 1 && File_Written) Remember_Proposal();
  // What the user typed is kept for the next live recording, stored or not.
  if (live) Q.Live_Comments = W().Get_Caption("Memo_Comments");
  Panels::Hide_Panel(panel);
  if (field) Panels::Show_Panel(Named("Pnl_Usf_Main"));
  W().Set_Visible("Btn_Ascii_Record_Statistic", true);
  Restore_Format();
  return exit == 1 && File_Written;
}

bool Store_All_Blocks() {
  W().Set_Visible("Pnl_Recorder", false);
  return Store_Measure_Settings();
}

int32_t Select_File_To_Read() {
  W().Set_Visible("Pnl_Recorder", false);
  const TSelection kept;
  const int64_t reservations = Uti::Memory_Reservations();
  if (auto* title = Main_Scr != nullptr ? Main_Scr->Find_As<gui::Label>("Lbl_Pnl_GetFile") : nullptr)
    title->Set_Caption(Get_File_Title());
  gui::Control* panel = Named("Pnl_GetFile");
  Panels::Size_Panel_GetFile();
  Panels::Show_Panel(panel);
  Q.Filters_Type = Get_File_Filter();
  Q.Last_Used_Directory = Existing_Directory(Q.Last_Used_Directory);
  File_Browse::Open_GetFile_Browse();

  int32_t exit = 0;
  for (;;) {
    // A quit leaves the panel as it is.
    if (Panels::Loop_Pass()) return 0;
    if (Tour_Step_Running()) {
      // The tour's script works the panel itself and hides it.
      Panels::Hide_Panel(panel);
      if (panel != nullptr) panel->Set_Visible(true);
      return 0;
    }
    if (Q.Exit_Panel == 0) continue;
    exit = Q.Exit_Panel;
    // A file refused at Accept keeps the panel open for another choice.
    if (exit == 1 && !Comparison_Open() && !Q.Read_Only_Settings && !Field_Mode() && !Read_Path(true)) continue;
    break;
  }

  if (exit == 1) {
    if (Comparison_Open()) {
      // A source measurement file is read by the comparison itself.
      if (!Source_File_Wanted()) {
        try {
          // The comparison read is the one a later store proposes.
          if (Compare::Read_CDP_File() == 0) Remember_Proposal();
        } catch (const EIn_Out_Error& e) {
          Show_Read_Failure(e);
        }
      }
      Close_GetFile();
      return 1;
    }
    if (Q.Read_Only_Settings) return Read_Settings_Only();
    if (Field_Mode()) Read_Path(false);
    return 1;
  }

  // Cancel.
  if (Comparison_Open()) {
    kept.Restore();
    Close_GetFile();
  } else if (Field_Mode()) {
    // The slices and the parameters stay as they were.
    Close_GetFile();
    Panels::Show_Panel(Named("Pnl_Usf_Main"));
    Post_Restart();
  } else if (Q.Read_Only_Settings) {
    // The caller gives back the state it kept.
    Post_Restart();
    Close_GetFile();
  } else if (Q.Cine_Mode) {
    // The file being replayed is read again and the replay goes on.
    kept.Restore();
    Read_Path(false);
  } else {
    // Sized again for the set-up in force once the chooser read a file into
    // it; untouched, it still holds what it held (a recording kept).
    if (Uti::Memory_Reservations() != reservations) Reallocate_Profile_Memory();
    Post_Restart();
    Close_GetFile();
  }
  return 2;
}

}  // namespace RW_Settings
