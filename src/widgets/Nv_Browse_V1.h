#pragma once
// The "Browse" button: a toggle button whose owner, on its click, sets the
// starting directory, file and filter and opens a modal chooser of a
// directory and (optionally) a file, in which new folders can be made and
// named in place.
//   auto* b = new TNv_Browse_V1(panel);
//   b->OnCLick = [b](gui::Control*) {
//     b->SetStatus(Btn_Off);
//     b->SetSelected_Directory(dir); b->SetSelected_File("RUN1.BDD");
//     b->SetFilterType("(*.BDD)|*.BDD|  (*.*)|*.*");
//     b->Open_Fiche_Browse();                       // returns when closed
//     if (!b->Canceled()) use(b->Selected_Directory(), b->Selected_File()); };
// Paths use '/'; names keep their case. A directory that does not exist opens
// the chooser on the home directory, which then becomes Selected_Directory.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gui/Form.h"
#include "platform/gui/Std_Controls.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_New_Folder.h"

class TNv_Browse_V1 : public TNv_Button_V1 {
 public:
  explicit TNv_Browse_V1(gui::Control* Owner);
  ~TNv_Browse_V1() override;

  // In: the directory to pre-select (a trailing '/' is accepted). Out: the
  // chosen directory, without trailing '/' (except the root "/").
  const std::string& Selected_Directory() const { return FSelected_Directory; }
  void SetSelected_Directory(const std::string& Value) { FSelected_Directory = Value; }
  // In: the file to pre-select. Out: the chosen file's name with extension.
  const std::string& Selected_File() const { return FSelected_File; }
  void SetSelected_File(const std::string& Value) { FSelected_File = Value; }
  // Out: the chosen file's full path without its extension. Writing it sets
  // Selected_Directory (the directory part, with its trailing '/') and
  // Selected_File (the name part).
  const std::string& Path_And_File() const { return FPath_And_File; }
  void SetPath_And_File(const std::string& Value);
  const std::string& Path_And_File_Extension() const { return FPath_And_File_Extension; }
  // The chosen file's extension with its dot.
  const std::string& File_Extension() const { return FFile_Extension; }
  // False: a directory-only chooser.
  bool Show_Files_List() const { return FShow_Files_List; }
  void SetShowFilesList(bool Value) { FShow_Files_List = Value; }
  gui::TColor Color_Legende() const { return FColor_Legende; }
  void SetColor_Legende(gui::TColor Value) { FColor_Legende = Value; }
  // Description and mask pairs separated by '|'.
  const std::string& FilterType() const { return FFilterType; }
  void SetFilterType(const std::string& Value) { FFilterType = Value; }
  // True after the chooser was closed without Accept.
  bool Canceled() const { return FCanceled; }

  // Builds the chooser, pre-selects and runs it modally; returns when it is
  // closed and destroyed.
  void Open_Fiche_Browse();
  // The open chooser, or nullptr.
  gui::Form* Fiche_Browse() const { return FFiche_Browse.get(); }

  // The parent of a directory: the path up to its last '/' (a trailing '/'
  // ignored); the home directory for the root or a path without '/'.
  static std::string GoBackDir(const std::string& Path);

  // The click (press and release on the button).
  gui::TNotify_Event OnCLick;

 protected:
  void Click() override;

 private:
  void Publish_Properties();
  void Build_Fiche();
  void Pre_Select();
  // Places the controls for the chooser's current size.
  void Layout_Fiche();
  void DoInvalidate(gui::Control* Sender);
  void DoAccept(gui::Control* Sender);
  void DoCancel(gui::Control* Sender);
  void Close_Fiche(bool Accepted);
  void NewDir(gui::Control* Sender);
  // Enter names the new folder, Escape abandons it (virtual-key codes).
  void NewDirValueKeyPress(gui::Control* Sender, std::uint16_t& Key);
  void NewDirValueExit(gui::Control* Sender);
  TNv_Button_V1* Make_Button(int32_t Width, int32_t Height, gui::TColor Face);
  TNv_Button_V1* Make_Command_Button(const std::string& Name, const std::string& Caption);
  gui::Label* Make_Label(const std::string& Caption);

  std::string FSelected_Directory;
  std::string FSelected_File;
  std::string FPath_And_File;
  std::string FPath_And_File_Extension;
  std::string FFile_Extension;
  bool FShow_Files_List = true;
  gui::TColor FColor_Legende = 0xFFFFFF;
  std::string FFilterType = "All files (*.*)|*.*";
  bool FCanceled = false;

  // The chooser, alive only while it is open; the controls are its children.
  std::unique_ptr<gui::Form> FFiche_Browse;
  TNv_Button_V1* FBtn_Cancel = nullptr;
  TNv_Button_V1* FBtn_Accept = nullptr;
  TNv_Button_V1* FBtn_New_Dir = nullptr;
  gui::Label* FLabelDirectory = nullptr;
  gui::Label* FLabelFiles = nullptr;
  gui::Label* FLabelFilter = nullptr;
  gui::Directory_List_Box* FDirectoryList = nullptr;
  gui::File_List_Box* FFilesList = nullptr;
  gui::Filter_Combo_Box* FFilterList = nullptr;
  gui::Edit* FNewDirValue = nullptr;
  gui::Image* FNewDirBitmap = nullptr;
  // The folder NewDir made and is being named; only this folder is ever
  // removed.
  TNv_New_Folder FNew_Folder;
};
