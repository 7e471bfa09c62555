/*
 * Makes a folder under the first free name in a list's directory, then lets an edit laid over its
 * row rename it. A non-empty FNew_Dir means a naming is open: Start sets it and refuses to run
 * while it is set, and Rename, Abandon and Leave do nothing without it. Rename and Abandon finish
 * through End_Naming, which hides the controls and moves the list. File errors come back as error
 * codes, so a failed rename leaves the edit open instead of throwing.
 */
#include "widgets/Nv_New_Folder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/gui/Canvas.h"
#include "platform/os/Binary_File.h"
#include "platform/os/Paths.h"

namespace {

constexpr std::uint16_t Vk_Return = 13;
constexpr std::uint16_t Vk_Escape = 27;
constexpr const char* New_Folder = "New Folder";
// "New Folder (2)" and on, while the plain name is taken.
constexpr int Max_New_Folder_Number = 999;
// The width of a list's frame, in pixels.
constexpr int List_Frame = 2;

bool Taken(const std::string& Path) { return os::Directory_Exists(Path) || os::File_Exists(Path); }

std::string Trimmed(const std::string& s) {
  // For "  a b " First is 2 and the last kept character is at 4, so 3 characters are copied. A
  // string of blanks must return early, since substr throws when it starts at npos.
  const auto First = s.find_first_not_of(" \t");
  if (First == std::string::npos) return {};
  return s.substr(First, s.find_last_not_of(" \t") - First + 1);
}

// A typed folder name that names one entry of the parent.
bool Usable_Name(const std::string& Name) {
  // Without separators or dot names, Join keeps the result directly inside the parent.
  return !Name.empty() && Name != "." && Name != ".." && Name.find_first_of("/\\") == std::string::npos;
}

}  // namespace

namespace Nv_New_Folder {

std::string Without_Trailing_Separator(std::string Dir) {
  while (Dir.size() > 1 && Dir.back() == '/') Dir.pop_back();
  return Dir;
}

std::string Home_Directory() {
  const std::string Home = Without_Trailing_Separator(os::Home_Dir());
  return os::Directory_Exists(Home) ? Home : "/";
}

std::string Join(const std::string& Dir, const std::string& Name) {
  return Dir.ends_with('/') ? Dir + Name : Dir + "/" + Name;
}

std::string GoBackDir(const std::string& Path) {
  const std::string P = os::To_Slashes(Path);
  if (P.size() < 2) return Home_Directory();
  // The search starts at the last character but one, which skips a trailing '/': "/a/b/" and
  // "/a/b" both find position 2 and give "/a", while "/a" finds 0 and gives "/".
  const std::size_t i = P.rfind('/', P.size() - 2);
  if (i == std::string::npos) return Home_Directory();
  return i == 0 ? "/" : P.substr(0, i);
}

std::string Unique_New_Folder(const std::string& Parent) {
  for (int n = 1; n <= Max_New_Folder_Number; ++n) {
    // Number 1 stands for the plain name, so the numbered ones run from 2 to 999.
    const std::string Name = n == 1 ? std::string(New_Folder) : std::string(New_Folder) + " (" + std::to_string(n) + ")";
    if (!Taken(Join(Parent, Name))) return Join(Parent, Name);
  }
  return {};
}

}  // namespace Nv_New_Folder

using namespace Nv_New_Folder;

void TNv_New_Folder::Attach(gui::Directory_List_Box* List, gui::Edit* Value, gui::Image* Bitmap,
                            std::function<void()> Changed) {
  FList = List;
  FValue = Value;
  FBitmap = Bitmap;
  FChanged = std::move(Changed);
}

void TNv_New_Folder::Detach() {
  // Done here and not through Abandon, which would also hide the controls, move the list and call
  // FChanged.
  if (!FNew_Dir.empty() && FList != nullptr) {
    std::error_code Error;
    std::filesystem::remove(FNew_Dir, Error);
    FNew_Dir.clear();
  }
  FList = nullptr;
  FValue = nullptr;
  FBitmap = nullptr;
  FChanged = nullptr;
  FDir_Selected = -1;
}

bool TNv_New_Folder::Start() {
  if (FList == nullptr || FValue == nullptr || FBitmap == nullptr) return false;
  if (!FNew_Dir.empty()) return false;
  FList->Open_Current();
  const std::string Path = Unique_New_Folder(FList->Directory());
  // A folder that cannot be made is not named; the chooser goes on.
  if (Path.empty() || !os::Create_Directory(Path)) {
    if (FChanged) FChanged();
    return false;
  }
  FNew_Dir = Path;
  FList->Set_Directory(Path);
  // The row is read before the selection is cleared on the next line.
  FDir_Selected = FList->Item_Index();
  FList->Set_Item_Index(-1);
  if (FChanged) FChanged();

  // The folder picture and the edit cover the new folder's row, after its
  // indentation (two blanks a level, as the list shows it).
  const int Index = std::max(FDir_Selected, 0);
  // This canvas only measures text in the list's font; nothing is drawn on it.
  gui::Canvas Probe(1, 1);
  Probe.Font = FList->Font();
  const int Row_Height = Probe.Text_Height("Ag") + 2;
  // With rows 18 pixels high, row 3 starts at 2 + 3 * 18 = 56.
  const int Row_Top = List_Frame + Index * Row_Height;
  const int Indent = List_Frame + 2 + Probe.Text_Width(std::string(static_cast<std::size_t>(Index) * 2, ' '));
  FBitmap->Set_Bounds(Indent, Row_Top + (Row_Height - FBitmap->Height()) / 2, FBitmap->Width(), FBitmap->Height());
  const int Edit_Left = Indent + FBitmap->Width();
  // The edit overlaps its row by 2 pixels above and below, and stays at least 20 wide however deep
  // the indentation is.
  FValue->Set_Bounds(Edit_Left, Row_Top - 2, std::max(FList->Width() - List_Frame - Edit_Left, 20), Row_Height + 4);
  FValue->Set_Text(os::Extract_File_Name(Path));
  FBitmap->Show();
  FValue->Show();
  FValue->Set_Focus();
  FValue->Select_All();
  return true;
}

void TNv_New_Folder::Key_Down(std::uint16_t& Key) {
  if (Key == Vk_Return) {
    Key = 0;
    // A refused name keeps the edit open with its text selected, ready to be typed over.
    if (!Rename() && FValue != nullptr) FValue->Select_All();
  } else if (Key == Vk_Escape) {
    Key = 0;
    Abandon();
  }
}

void TNv_New_Folder::Leave() {
  if (!FNew_Dir.empty()) Abandon();
}

bool TNv_New_Folder::Rename() {
  if (FNew_Dir.empty() || FValue == nullptr) return false;
  const std::string Name = Trimmed(FValue->Text());
  if (!Usable_Name(Name)) return false;
  const std::string Target = Join(GoBackDir(FNew_Dir), Name);
  if (Target != FNew_Dir) {
    // A name that differs from the new folder's only by case is its own.
    if (Taken(Target) && os::Resolve_Case_Insensitive(Target) != FNew_Dir) return false;
    std::error_code Error;
    // On POSIX systems a rename replaces an existing empty directory without an error, so the
    // check for a taken name has to come first.
    std::filesystem::rename(FNew_Dir, Target, Error);
    if (Error) return false;
  }
  End_Naming(Target);
  return true;
}

void TNv_New_Folder::Abandon() {
  if (FNew_Dir.empty()) return;
  const std::string Dir = FNew_Dir;
  std::error_code Error;
  std::filesystem::remove(Dir, Error);  // only while it is still empty
  // The list returns to the parent even when the folder could not be removed.
  End_Naming(GoBackDir(Dir));
}

// Directory is a reference and is read after FNew_Dir is cleared, so a caller must not pass
// FNew_Dir itself.
void TNv_New_Folder::End_Naming(const std::string& Directory) {
  // Cleared first: hiding the focused edit fires its exit event.
  FNew_Dir.clear();
  FDir_Selected = -1;
  if (FValue != nullptr) FValue->Hide();
  if (FBitmap != nullptr) FBitmap->Hide();
  if (FList != nullptr) FList->Set_Directory(Directory);
  if (FChanged) FChanged();
}
