/*
 * Provides a button whose modal window lets the user pick a directory and, if wanted, a file, and
 * keeps the choice in string members. Open_Fiche_Browse drives one session: it builds the window,
 * selects the stored directory and file, lays the controls out, blocks in Show_Modal and then
 * destroys everything. The control pointers are therefore valid only between Build_Fiche and the
 * end of that call. Accepting copies the lists' selection into the members before the window
 * closes, and FCanceled tells the caller which way it ended. Typing a new folder's name is handed
 * over to FNew_Folder, which is attached to the window's controls for the session.
 */
#include "widgets/Nv_Browse_V1.h"

#include <algorithm>

#include "platform/gui/Canvas.h"
#include "platform/gui/Window_Loader.h"
#include "platform/os/Binary_File.h"
#include "platform/os/Paths.h"

namespace {

// The constant exists for its initializer: the lambda registers the factory during static
// initialization, so the control can be created from its class name.
const bool Registered = [] {
  gui::Register_Class("TNv_Browse_V1", [](gui::Control* Parent) { return new TNv_Browse_V1(Parent); });
  return true;
}();

constexpr gui::TColor Button_Face = 0x906560;
constexpr gui::TColor Fiche_Color = 0x704840;

// Chooser geometry, in client pixels: the labels' row, the gap between a
// label and its list and the room below the lists (filter and buttons).
constexpr int Label_Top = 30;
constexpr int Gap = 10;
constexpr int Below_Lists = 75;

using Nv_New_Folder::Home_Directory;
using Nv_New_Folder::Join;
using Nv_New_Folder::Without_Trailing_Separator;

}  // namespace

TNv_Browse_V1::TNv_Browse_V1(gui::Control* Owner) : TNv_Button_V1(Owner) {
  SetWidth_Button(80);
  SetHeight_Button(25);
  SetStatus(Btn_Off);
  SetColor_Button_Off(Button_Face);
  SetCaption("Browse");
  SetCaption_Pos(T_Inside);
  SetCaption_Yofs(-2);
  SetCaption_Height(-16);
  SetCaption_Color(gui::clWhite);
  Publish_Properties();
}

TNv_Browse_V1::~TNv_Browse_V1() = default;

// Each name is bound to a setter, so a published value takes the same path as a call from code.
// Path_And_File also overwrites the directory and the file, so among these the one assigned last
// wins.
void TNv_Browse_V1::Publish_Properties() {
  Publish("Selected_Directory", [this](const gui::Value& V) { SetSelected_Directory(V.As_String()); });
  Publish("Selected_File", [this](const gui::Value& V) { SetSelected_File(V.As_String()); });
  Publish("Path_And_File", [this](const gui::Value& V) { SetPath_And_File(V.As_String()); });
  Publish("Show_Files_List", [this](const gui::Value& V) { SetShowFilesList(V.As_Bool()); });
  Publish("Color_Legende", [this](const gui::Value& V) { SetColor_Legende(gui::Color_Value(V)); });
  Publish("FilterType", [this](const gui::Value& V) { SetFilterType(V.As_String()); });
  Publish_Event("OnCLick", &OnCLick);
}

// The value is stored as given, extension included, and split into directory and file name; the
// extension members change only in DoAccept.
void TNv_Browse_V1::SetPath_And_File(const std::string& Value) {
  FPath_And_File = Value;
  FSelected_Directory = os::Extract_File_Dir(os::To_Slashes(Value));
  FSelected_File = os::Extract_File_Name(Value);
}

// A click only calls the handler, and only while the button is enabled; the chooser opens through
// Open_Fiche_Browse.
void TNv_Browse_V1::Click() {
  if (!FDisabled && OnCLick) OnCLick(this);
}

std::string TNv_Browse_V1::GoBackDir(const std::string& Path) { return Nv_New_Folder::GoBackDir(Path); }

// ------------------------------------------------------------ the chooser

TNv_Button_V1* TNv_Browse_V1::Make_Button(int32_t Width, int32_t Height, gui::TColor Face) {
  // The chooser window is the parent and destroys the button with itself, so the window must exist
  // first and the pointer must not outlive it.
  auto* B = new TNv_Button_V1(FFiche_Browse.get());
  B->SetAllow_MO_Change(false);
  B->SetAllow_MC_Change(false);
  B->SetWidth_Button(Width);
  B->SetHeight_Button(Height);
  B->SetStatus(Btn_Off);
  B->SetColor_Button_Off(Face);
  B->SetColor_Ground(Fiche_Color);
  return B;
}

// Cancel and Accept look like the browse button itself.
TNv_Button_V1* TNv_Browse_V1::Make_Command_Button(const std::string& Name, const std::string& Caption) {
  TNv_Button_V1* B = Make_Button(80, 25, Button_Face);
  B->Set_Name(Name);
  B->SetCaption(Caption);
  B->SetCaption_Pos(T_Inside);
  B->SetCaption_Yofs(-2);
  B->SetCaption_Height(-16);
  B->SetCaption_Color(gui::clWhite);
  return B;
}

gui::Label* TNv_Browse_V1::Make_Label(const std::string& Caption) {
  auto* L = new gui::Label(FFiche_Browse.get());
  // Works on a copy of the window's font, so the caption colour does not spread to the window.
  gui::Font F = FFiche_Browse->Font();
  F.Color = FCaption_Color;
  L->Set_Font(F);
  L->Set_Caption(Caption);
  return L;
}

void TNv_Browse_V1::Build_Fiche() {
  FFiche_Browse = std::make_unique<gui::Form>(Owner_Form());
  gui::Form& F = *FFiche_Browse;
  F.Set_Caption("Directory and file selection");
  F.Set_Border_Style(gui::Border_Style::Sizeable);
  F.Set_Border_Icons(false);
  F.Set_Color(Fiche_Color);
  F.Set_Bounds(0, 0, 400, 500);
  F.Center_On_Screen();

  FBtn_Cancel = Make_Command_Button("Btn_Cancel", "Cancel");
  FBtn_Cancel->OnChange_State = [this](gui::Control* Sender) { DoCancel(Sender); };
  FBtn_Accept = Make_Command_Button("Btn_Accept", "Accept");
  FBtn_Accept->OnChange_State = [this](gui::Control* Sender) { DoAccept(Sender); };

  FLabelDirectory = Make_Label("Directory");
  FDirectoryList = new gui::Directory_List_Box(FFiche_Browse.get());
  FDirectoryList->Set_Name("DirectoryList");
  FLabelFiles = Make_Label("Files");
  FFilesList = new gui::File_List_Box(FFiche_Browse.get());
  FFilesList->Set_Name("FilesList");
  FLabelFilter = Make_Label("File type filter");
  FFilterList = new gui::Filter_Combo_Box(FFiche_Browse.get());
  FFilterList->Set_Name("FilterList");
  FFilterList->Set_Drop_Down_List(true);

  FBtn_New_Dir = Make_Button(50, 40, Fiche_Color);
  FBtn_New_Dir->Set_Name("Btn_New_Dir");
  FBtn_New_Dir->SetColor_BorderTL(Fiche_Color);
  FBtn_New_Dir->SetColor_BorderBR(Fiche_Color);
  FBtn_New_Dir->SetColor_Button_On(Fiche_Color);
  FBtn_New_Dir->SetImage_Name_On("New_Repertoire_32X32");
  FBtn_New_Dir->SetImage_Name_Off("New_Repertoire_32X32");
  FBtn_New_Dir->SetImage_Size(32);
  FBtn_New_Dir->SetImage_Position(On_Center);
  FBtn_New_Dir->SetImage_Visible(true);
  FBtn_New_Dir->OnChange_State = [this](gui::Control* Sender) { NewDir(Sender); };

  // The edit and the picture below are children of the directory list, so their positions are
  // relative to it; both start hidden.
  FNewDirValue = new gui::Edit(FDirectoryList);
  FNewDirValue->Set_Name("NewDirValue");
  FNewDirValue->Set_Border(true);
  FNewDirValue->Hide();
  // Enter and Escape are taken at the key-down stage, so that the text and
  // its selection stay as they are when a name is refused.
  FNewDirValue->OnKeyDown = [this](gui::Control* Sender, std::uint16_t& Key, gui::Shift_State) {
    NewDirValueKeyPress(Sender, Key);
  };
  FNewDirValue->OnExit = [this](gui::Control* Sender) { NewDirValueExit(Sender); };
  FNewDirBitmap = new gui::Image(FDirectoryList);
  FNewDirBitmap->Set_Name("NewDirBitmap");
  FNewDirBitmap->Set_Picture("REPERTOIRE_19X19");
  // The size comes from the loaded picture, so Set_Picture has to run first.
  FNewDirBitmap->Set_Bounds(0, 0, FNewDirBitmap->Picture().Width(), FNewDirBitmap->Picture().Height());
  FNewDirBitmap->Hide();

  FNew_Folder.Attach(FDirectoryList, FNewDirValue, FNewDirBitmap, [this] { Layout_Fiche(); });
  FFilterList->Set_File_List(FFilesList);
  FFilterList->Set_Filter(FFilterType);
  // Pre_Select relies on this link: it sets the directory on the directory list alone and then
  // names a file in the files list.
  FDirectoryList->Set_File_List(FFilesList);
  // A new folder is made inside the selected directory, so the button shows
  // only while one is selected.
  FDirectoryList->OnClick = [this](gui::Control*) { Layout_Fiche(); };
  FDirectoryList->OnChange = [this](gui::Control*) { Layout_Fiche(); };
  // Set last because Layout_Fiche checks only that the window exists and then uses every control;
  // a resize handled earlier would meet null pointers.
  F.OnResize = [this](gui::Control* Sender) { DoInvalidate(Sender); };
}

// A stored directory that is not absolute or does not exist is replaced by the home directory with
// no file selected. The replacement is written to FSelected_Directory at once, so it remains even
// when the user cancels.
void TNv_Browse_V1::Pre_Select() {
  const std::string Dir = os::Resolve_Case_Insensitive(Without_Trailing_Separator(os::To_Slashes(FSelected_Directory)));
  if (!Dir.starts_with('/') || !os::Directory_Exists(Dir)) {
    FSelected_Directory = Home_Directory();
    FDirectoryList->Set_Directory(FSelected_Directory);
    FFilesList->Set_Item_Index(-1);
    return;
  }
  // The directory goes first, since the file is looked up in the list of that directory.
  FDirectoryList->Set_Directory(Dir);
  if (!FSelected_File.empty() && os::File_Exists(Join(Dir, FSelected_File)))
    FFilesList->Set_File_Name(FSelected_File);
  else
    FFilesList->Set_Item_Index(-1);
}

void TNv_Browse_V1::Open_Fiche_Browse() {
  if (FFiche_Browse) return;  // already open
  Build_Fiche();
  Pre_Select();
  // The file controls are hidden rather than left out, so Layout_Fiche and DoAccept can use them
  // in either mode.
  for (gui::Control* C : std::initializer_list<gui::Control*>{FLabelFiles, FFilesList, FLabelFilter, FFilterList})
    C->Set_Visible(FShow_Files_List);
  Layout_Fiche();
  FBtn_Cancel->SetStatus(Btn_Off);
  FBtn_Accept->SetStatus(Btn_Off);

  // Whatever closes the window other than Accept (Cancel, the window
  // manager's close keystroke) is a cancel.
  if (FFiche_Browse->Show_Modal() != gui::mrOk) Close_Fiche(false);
  FNew_Folder.Abandon();
  // The edit's events must not run while the controls are destroyed.
  FNewDirValue->OnExit = nullptr;
  FNewDirValue->OnKeyDown = nullptr;
  // FNew_Folder was given pointers to the list, the edit and the picture, so it must let go of
  // them before the window destroys them.
  FNew_Folder.Detach();
  // reset() empties the pointer before it deletes the window, so a Layout_Fiche call arriving
  // during destruction returns at once. The empty pointer also lets the next opening past the
  // check at the top.
  FFiche_Browse.reset();
  FBtn_Cancel = FBtn_Accept = FBtn_New_Dir = nullptr;
  FLabelDirectory = FLabelFiles = FLabelFilter = nullptr;
  FDirectoryList = nullptr;
  FFilesList = nullptr;
  FFilterList = nullptr;
  FNewDirValue = nullptr;
  FNewDirBitmap = nullptr;
}

void TNv_Browse_V1::DoInvalidate(gui::Control*) { Layout_Fiche(); }

void TNv_Browse_V1::Layout_Fiche() {
  if (!FFiche_Browse) return;
  const int W = FFiche_Browse->Client_Width();
  const int H = FFiche_Browse->Client_Height();
  const int Lists_Top = Label_Top + FLabelDirectory->Height() + Gap;
  // With a client width of 400 and the files shown, the directory list is 400 / 2 - 10 = 190 wide,
  // the files start at 10 + 190 + 20 = 220 and get 400 - 220 - 10 = 170. Without them the
  // directory list takes 380.
  const int Dir_Width = FShow_Files_List ? W / 2 - Gap : W - 2 * Gap;
  // Clamped because the window can be resized to less than the labels and buttons need.
  const int Lists_Height = std::max(H - Lists_Top - Below_Lists, 0);

  const auto Place = [](TNv_Button_V1* B, int X, int Y) { B->Set_Bounds(X, Y, B->Width_Button(), B->Height_Button()); };
  Place(FBtn_Cancel, Gap, H - 5 - FBtn_Cancel->Height_Button());
  Place(FBtn_Accept, Gap + FBtn_Cancel->Width_Button() + Gap, FBtn_Cancel->Top());
  FLabelDirectory->Set_Bounds(Gap, Label_Top, FLabelDirectory->Width(), FLabelDirectory->Height());
  FDirectoryList->Set_Bounds(Gap, Lists_Top, Dir_Width, Lists_Height);

  const int Files_Left = Gap + Dir_Width + 2 * Gap;
  // When the files are hidden, Files_Left lies beyond the window and the difference is negative,
  // hence the clamp to 0.
  const int Files_Width = std::max(W - Files_Left - Gap, 0);
  FLabelFiles->Set_Bounds(Files_Left, Label_Top, FLabelFiles->Width(), FLabelFiles->Height());
  FFilesList->Set_Bounds(Files_Left, Lists_Top, Files_Width, Lists_Height);
  const int Filter_Label_Top = Lists_Top + Lists_Height + Gap;
  FLabelFilter->Set_Bounds(Files_Left, Filter_Label_Top, FLabelFilter->Width(), FLabelFilter->Height());
  FFilterList->Set_Bounds(Files_Left, Filter_Label_Top + FLabelFilter->Height() + Gap, Files_Width,
                          FFilterList->Height());

  // Over the directory list's top-right corner.
  Place(FBtn_New_Dir, Gap + Dir_Width - FBtn_New_Dir->Width_Button(), Lists_Top - 5 - FBtn_New_Dir->Height_Button());
  FBtn_New_Dir->Set_Visible(FDirectoryList->Item_Index() >= 0);
}

// After Cancel this runs twice, from DoCancel and again once Show_Modal returns; the second run
// sets the same values. When the window was closed in another way, only the second run happens,
// and it records the cancel.
void TNv_Browse_V1::Close_Fiche(bool Accepted) {
  SetStatus(Btn_Off);
  FCanceled = !Accepted;
  if (FFiche_Browse) FFiche_Browse->Set_Modal_Result(Accepted ? gui::mrOk : gui::mrCancel);
}

// For a File of "/data/run.01.dat" the name is "run.01.dat", the extension ".dat" and
// FPath_And_File "/data/run.01". The dot is searched in the name alone, so one in a directory's
// name is not taken for an extension. With no dot the extension is empty and the path stays whole.
void TNv_Browse_V1::DoAccept(gui::Control*) {
  FSelected_Directory = FDirectoryList->Directory();
  const std::string File = FFilesList->File_Name();
  FSelected_File = os::Extract_File_Name(File);
  const std::size_t Dot = FSelected_File.rfind('.');
  FFile_Extension = Dot == std::string::npos ? std::string() : FSelected_File.substr(Dot);
  FPath_And_File = File.substr(0, File.size() - FFile_Extension.size());
  FPath_And_File_Extension = FPath_And_File + FFile_Extension;
  Close_Fiche(true);
}

void TNv_Browse_V1::DoCancel(gui::Control*) { Close_Fiche(false); }

// ------------------------------------------------------------ new folders

void TNv_Browse_V1::NewDir(gui::Control*) {
  FBtn_New_Dir->SetStatus(Btn_Off);
  FNew_Folder.Start();
}

void TNv_Browse_V1::NewDirValueKeyPress(gui::Control*, std::uint16_t& Key) { FNew_Folder.Key_Down(Key); }

// The edit's OnExit leads here until Open_Fiche_Browse clears that handler, which it does before
// detaching FNew_Folder.
void TNv_Browse_V1::NewDirValueExit(gui::Control*) { FNew_Folder.Leave(); }
