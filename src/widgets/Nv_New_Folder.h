#pragma once
// Making a folder in a directory list and naming it in place, as the file
// choosers do: the folder "New Folder" (or "New Folder (2)", ... while the
// name is taken, compared without regard to case) is made in the list's
// selected directory, an edit holding its name covers its row; Enter gives
// the folder the typed name, Escape or leaving the edit removes it. Only the
// folder made here is ever removed.
//   TNv_New_Folder nf;
//   nf.Attach(dir_list, edit, image, [] { relayout(); });   // edit and image: children of dir_list
//   btn->OnChange_State = [&](gui::Control*) { nf.Start(); };
//   edit->OnKeyDown = [&](gui::Control*, std::uint16_t& k, gui::Shift_State) { nf.Key_Down(k); };
//   edit->OnExit = [&](gui::Control*) { nf.Leave(); };
#include <cstdint>
#include <functional>
#include <string>

#include "platform/gui/Std_Controls.h"

namespace Nv_New_Folder {

// Where the system would fall back to the root of its drive: the home
// directory ("/" when it is missing).
std::string Home_Directory();
// A directory as the lists show it: no trailing '/', except the root.
std::string Without_Trailing_Separator(std::string Dir);
std::string Join(const std::string& Dir, const std::string& Name);
// The parent of a directory: the path up to its last '/' (a trailing '/'
// ignored); the home directory for the root or a path without '/'.
std::string GoBackDir(const std::string& Path);
// A "New Folder" name not in use in Parent, as a full path; empty when none
// is left.
std::string Unique_New_Folder(const std::string& Parent);

}  // namespace Nv_New_Folder

class TNv_New_Folder {
 public:
  // The directory list and the edit and picture laid over its rows; Changed
  // runs after the list moved (the owner lays its controls out again).
  void Attach(gui::Directory_List_Box* List, gui::Edit* Value, gui::Image* Bitmap, std::function<void()> Changed);
  // Forgets the controls (before they are destroyed); a folder being named
  // is removed first.
  void Detach();

  // Makes the folder in the selected directory and opens the edit on its
  // row; false when none could be made (the list shows what exists).
  bool Start();
  // Enter names the folder, Escape abandons it (virtual-key codes); the key
  // is swallowed.
  void Key_Down(std::uint16_t& Key);
  // The edit lost the focus: the folder is abandoned.
  void Leave();
  // The folder being named, empty when none.
  const std::string& New_Dir() const { return FNew_Dir; }
  // The list's row of the folder being named (-1 when none).
  int32_t Dir_Selected() const { return FDir_Selected; }

  // Enter: the new folder takes the typed name; false when it cannot (the
  // name is empty or unusable, or taken), and naming goes on.
  bool Rename();
  // The folder made by Start is removed and the list returns to its parent.
  void Abandon();

 private:
  void End_Naming(const std::string& Directory);

  gui::Directory_List_Box* FList = nullptr;
  gui::Edit* FValue = nullptr;
  gui::Image* FBitmap = nullptr;
  std::function<void()> FChanged;
  std::string FNew_Dir;
  int32_t FDir_Selected = -1;
};
