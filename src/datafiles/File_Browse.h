#pragma once
// The file chooser of the get-file panel: drive, directory and file lists
// built once inside Pnl_GetFile_Browse, a button that makes a folder and
// lets the user name it in place, and the preview of the selected file
// (version, size, date, comment, first profile).
//   File_Browse::Create_GetFile_Browse();       // start-up, once
//   Q.Filters_Type = "(*.BDD)|*.BDD|  (*.*)|*.*";
//   bool found = File_Browse::Open_GetFile_Browse();  // each time the panel opens
//   File_Browse::Close_GetFile_Browse();        // shutdown
// Directories and names keep their case; existing ones are found without
// regard to case; a directory that does not exist opens the chooser on the
// home directory.
#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/File_Preview.h"
#include "platform/gui/Control.h"
#include "platform/gui/Std_Controls.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_New_Folder.h"

// The chooser's event handlers; one instance, Browse_Method, owned by the
// main window (a hidden control of it, so it dies with the window). It knows
// the chooser's controls, children of Pnl_GetFile_Browse, and keeps the
// folder being named.
class TBrowse_Method : public gui::Control {
 public:
  explicit TBrowse_Method(gui::Control* Owner);

  gui::Label* Lbl_Drive = nullptr;
  gui::Label* Lbl_Directory = nullptr;
  gui::Label* Lbl_Files = nullptr;
  gui::Drive_Combo_Box* Drive_List = nullptr;
  gui::Directory_List_Box* Directory_List = nullptr;
  gui::File_List_Box* Files_List = nullptr;
  gui::Filter_Combo_Box* Filters_List = nullptr;  // hidden
  TNv_Button_V1* Btn_New_Dir = nullptr;
  gui::Edit* New_Dir_Value = nullptr;  // children of Directory_List
  gui::Image* New_Dir_Bitmap = nullptr;

  void Drive_List_Change(gui::Control* Sender);
  void Directory_List_Change(gui::Control* Sender);
  void Files_List_Change(gui::Control* Sender);
  void New_Directory(gui::Control* Sender);
  // Enter names the new folder, Escape abandons it (virtual-key codes).
  void NewDirValueKeyPress(gui::Control* Sender, std::uint16_t& Key);
  void NewDirValueExit(gui::Control* Sender);

  // The parent of Path, in place (the home directory for the root or a path
  // without '/').
  static void GoBackDir(std::string& Path);

  // The folder being named and its row in the directory list.
  TNv_New_Folder& New_Folder() { return FNew_Folder; }

 private:
  TNv_New_Folder FNew_Folder;
};

namespace File_Browse {

// Creates Browse_Method and the controls inside Pnl_GetFile_Browse of the
// main window (Main_Scr); nothing when they exist already or there is no
// window.
void Create_GetFile_Browse();
// Frees the controls and Browse_Method; a folder being named is removed.
void Close_GetFile_Browse();
// Lays the chooser out and pre-selects Last_Used_Directory and
// Last_Used_FileName (compared without regard to case): true when the file
// was found and selected. A directory that does not exist becomes the home
// directory. The selection is then described (Init_Preview_Display), as a
// selection by the user is. Creates the chooser when start-up has not.
bool Open_GetFile_Browse();
// Lays the lists and the new-folder button out again for the panel's size.
void Resize_Pnl_GetFile_Browse();
// The selected file identified and described, previewed when asked.
void Init_Preview_Display();
void Update_Preview_Display();

// Browse_Method of the main window (nullptr before Create_GetFile_Browse).
TBrowse_Method* Browse_Method();


}  // namespace File_Browse
