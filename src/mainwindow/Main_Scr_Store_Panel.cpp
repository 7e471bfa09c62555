// The store panel's handlers of the main window. Its Do store checks the
// name and the place, then writes the file itself; the store flow
// (RW_Settings::Store_Measure_Settings) runs the loop around the panel.
#include <string>

#include "datafiles/RW_Settings.h"
#include "engine/Bit_Words.h"
#include "engine/Info.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Uti.h"
#include "mainwindow/Handler_Words.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Binary_File.h"
#include "platform/os/Paths.h"
#include "widgets/Nv_Browse_V1.h"
#include "widgets/Nv_Button_V1.h"

namespace {

TMain_Window_Services& W() { return Main_Window_Services(); }

using Handler_Words::Button_Off;
using Handler_Words::Button_On;

bool Comparison_Open() { return Bit_Words::Test_Bit(Q.CompPro_Mode, 0); }
bool Field_Mode() { return Q.Measured_Data == Meas_Us_Field; }

// The extension of the file Do store writes, in the writers' order.
const char* Store_Extension() {
  if (Comparison_Open()) return ".cdp";
  if (Field_Mode()) return ".ufd";
  return ".bdd";
}

// A refused Do store: the panel stays open for a correction.
void Refuse() { Q.Exit_Panel = 0; }

// One text-export option of the store panel and its twin of the trigger panel.
void Text_Export_Option(gui::Control* Sender, int Bit, const std::string& Twin) {
  const bool on = Button_On(Sender);
  Q.Record_Format = on ? Bit_Words::Set_Bit(Q.Record_Format, Bit) : Bit_Words::Clear_Bit(Q.Record_Format, Bit);
  W().Set_On(Twin, on);
  W().Update_Button_Value();
}

}  // namespace

void TMain_Scr::Register_Store_Handlers() {
  Register_Handler("Btn_Pnl_Store_AcceptChange_State", &TMain_Scr::Btn_Pnl_Store_AcceptChange_State);
  Register_Handler("Btn_Pnl_Store_CancelChange_State", &TMain_Scr::Btn_Pnl_Store_CancelChange_State);
  Register_Handler("Btn_Ascii_Record_AllChange_State", &TMain_Scr::Btn_Ascii_Record_AllChange_State);
  Register_Handler("Btn_Ascii_Record_StatisticChange_State", &TMain_Scr::Btn_Ascii_Record_StatisticChange_State);
  Register_Handler("Btn_Browse_RecordFileCLick", &TMain_Scr::Btn_Browse_RecordFileCLick);
}

void TMain_Scr::Btn_Pnl_Store_AcceptChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  // The fields as they stand now: the flow copies them only once per pass.
  if (auto* e = Find_As<gui::Edit>("Edit_Working_Dir_2")) Q.Last_Used_Directory = e->Text();
  if (auto* e = Find_As<gui::Edit>("Edit_Filename_Save")) Q.Last_Used_FileName = e->Text();
  Q.Last_Used_FileName = Uti::RemoveFileExtension(Q.Last_Used_FileName);

  // No name: nothing to look for on the disk, and no directory made for it.
  if (Q.Last_Used_FileName.empty()) {
    Info::Show_Info("Warning", "No file name introduced", "", "", "Continue");
    return Refuse();
  }
  if (!os::Directory_Exists(os::Directory_Or_Home(Q.Last_Used_Directory))) {
    if (Info::Show_Info("Warning", "The selected directory does not exists", "Do you want to create it?", "No", "Yes",
                        Info::TOn_Escape::Cancel) != 1)
      return Refuse();
    if (!os::Create_Directory(Q.Last_Used_Directory)) {
      Info::Show_Info("Error", "Unable to create the new directory", "", "", "Continue");
      return Refuse();
    }
    Info::Show_Info("", "The selected directory has been created", "", "", "Continue");
  }
  // An existing file is found whatever the case of its name.
  const std::string file = Uti::Make_Path_And_File_Name(Q.Last_Used_Directory, Q.Last_Used_FileName) + Store_Extension();
  if (os::File_Exists(file) &&
      Info::Show_Info("Warning", "The selected file alreday exists", "Do you want to relpace it?", "No", "Yes",
                      Info::TOn_Escape::Cancel) != 1)
    return Refuse();

  W().Set_Caption("Trig_Memo_Comments", W().Get_Caption("Memo_Comments"));
  W().Set_Visible("Pnl_Store", false);
  W().Set_Caption("Lbl_Pnl_Wait_Info", "Recording ...");
  W().Set_Visible("Pnl_Wait_Info", true);
  W().Bring_To_Front("Pnl_Wait_Info");
  W().Process_Messages();  // the wait panel paints before the writing
  // The writers hide the wait panel; a failure is theirs to tell, and the
  // flow reports that nothing was written.
  RW_Settings::Write_Store_File();
  Q.Exit_Panel = 1;
}

void TMain_Scr::Btn_Pnl_Store_CancelChange_State(gui::Control* Sender) {
  Button_Off(Sender);
  Q.Exit_Panel = 2;
}

void TMain_Scr::Btn_Ascii_Record_AllChange_State(gui::Control* Sender) {
  Text_Export_Option(Sender, 1, "Btn_Trig_Ascii_Record_All");
}

void TMain_Scr::Btn_Ascii_Record_StatisticChange_State(gui::Control* Sender) {
  Text_Export_Option(Sender, 2, "Btn_Trig_Ascii_Record_Statistic");
}

void TMain_Scr::Btn_Browse_RecordFileCLick(gui::Control* Sender) {
  auto* browse = dynamic_cast<TNv_Browse_V1*>(Sender);
  if (browse == nullptr) return;
  browse->SetStatus(Btn_Off);
  gui::Control* held = Panels::Release_For_Chooser();
  browse->SetSelected_Directory(Q.Last_Used_Directory);
  // The name is kept without its extension: the chooser looks for the file.
  browse->SetSelected_File(Q.Last_Used_FileName.empty() ? "" : Q.Last_Used_FileName + Store_Extension());
  browse->SetFilterType(Comparison_Open() ? "(*.CDP)|*.CDP|"
                        : Field_Mode()    ? "(*.UFD)|*.UFD|  (*.*)|*.*"
                                          : "(*.BDD)|*.BDD|  (*.*)|*.*");
  browse->Open_Fiche_Browse();
  if (!browse->Canceled()) {
    // Names keep the case the user gave them.
    Q.Last_Used_Directory = browse->Selected_Directory();
    if (auto* e = Find_As<gui::Edit>("Edit_Working_Dir_2")) e->Set_Text(Q.Last_Used_Directory);
    // A directory chosen without a file keeps the name typed so far.
    if (!browse->Selected_File().empty()) {
      Q.Last_Used_FileName = Uti::RemoveFileExtension(browse->Selected_File());
      if (auto* e = Find_As<gui::Edit>("Edit_Filename_Save")) e->Set_Text(Q.Last_Used_FileName);
    }
  }
  Panels::Confine_After_Chooser(held);
}
