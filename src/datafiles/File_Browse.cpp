/*
 * Runs the file chooser of the get-file panel and describes the selected file.
 * Create_GetFile_Browse builds and links the controls, Open_GetFile_Browse puts them on the last
 * used directory and file, and a change of drive, directory or file ends in Init_Preview_Display.
 * That function tests the file's type, has it read, and then shows its information and curves or a
 * message that says why it is refused. The selection travels through Q.Last_Used_Directory and
 * Q.Last_Used_FileName, the name without its extension. The readers leave their results in Q and
 * Disk, so the display functions must run after a read.
 */
#include "datafiles/File_Browse.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "datafiles/Compare_Files.h"
#include "datafiles/Disk_Read.h"
#include "datafiles/Disk_UFD.h"
#include "mainwindow/Us_Field.h"
#include "datafiles/Disk_uti.h"
#include "engine/Error_Codes.h"
#include "engine/Info.h"
#include "engine/Mode_Traits.h"
#include "engine/Quor_Data.h"
#include "engine/Record_Bytes.h"
#include "engine/Result_Block.h"
#include "engine/Uti.h"
#include "engine/Uti_Profile.h"
#include "mainwindow/Affi_Ryn_Refresh.h"
#include "mainwindow/Control_Lookup.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Panels_GetFile.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Binary_File.h"
#include "platform/os/Paths.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Format.h"
#include "widgets/Nv_Previsu_Plot.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace {

constexpr gui::TColor House_Ground = 7358528;
constexpr const char* All_Files_Filter = "(*.*)|*.*";

// Comparison state bits (CompPro_Mode).
constexpr int32_t CompPro_Screen = 1;
// The bits are tested in combination: a mode of 3 (1 + 2) asks for a curve from a source file, and
// 19 (1 + 2 + 16) for IQ data from one.
constexpr int32_t CompPro_Source = 2;
constexpr int32_t CompPro_IQ = 16;
constexpr int32_t CompPro_Over_Emissions = 32;
constexpr int32_t CompPro_Take_Q = 64;


// File-type results of Disk_uti::Is_A_Ryn_Binary_File.
constexpr int32_t Type_Plen = 10;
// Must stay equal to the values Disk_uti returns. Init_Preview_Display accepts any type from
// Type_Plen upwards, so 10, 20 and 21 pass and -1 does not.
constexpr int32_t Type_IQ = 21;

// Null without a main window or a matching control, so callers test the result before using it.
template <class T>
T* Named(const std::string& Name) {
  return Main_Scr != nullptr ? Main_Scr->Find_As<T>(Name) : nullptr;
}
gui::Control* Named_Control(const std::string& Name) { return Named<gui::Control>(Name); }

gui::File_List_Box* Files_List() {
  auto* M = Named<TBrowse_Method>("Browse_Method");
  return M != nullptr ? M->Files_List : nullptr;
}

void Show(const std::string& Name, bool Visible) {
  if (gui::Control* c = Named_Control(Name)) c->Set_Visible(Visible);
}

void Caption(const std::string& Name, const std::string& Text) {
  if (auto* l = Named<gui::Label>(Name)) l->Set_Caption(Text);
}

void Comment(const std::string& Text) {
  if (auto* m = Named<gui::Memo>("Pnl_GetFile_Comments")) m->Set_Text(Text);
}

// Changes ASCII letters alone: the bytes of a UTF-8 name stay as they are, and the result does not
// depend on the locale.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The extension of a file name with its dot ("" when none).
std::string Extension_Of(const std::string& Name) {
  // The directory is cut off first, so a dot in it does not count. "run.v2.bdd" gives ".bdd"; a
  // name whose one dot comes first, such as ".bdd", has no extension.
  const std::string File = os::Extract_File_Name(Name);
  const std::size_t Dot = File.rfind('.');
  return Dot == std::string::npos || Dot == 0 ? std::string() : File.substr(Dot);
}

// Takes off the last extension alone: "run.v2.bdd" becomes "run.v2", and ".bdd" stays whole.
std::string Without_Extension(const std::string& Name) {
  const std::string File = os::Extract_File_Name(Name);
  return File.substr(0, File.size() - Extension_Of(File).size());
}

// Ends the description: the message in the no-selection label, Accept and the
// information hidden, so that nothing unreadable can be accepted.
// The no-selection label, placed again by the panel's layout for its new
// width.
void No_Selection_Caption(const std::string& Text) {
  auto* l = Named<gui::Label>("Lbl_Pnl_Get_File_No_Selection");
  if (l == nullptr) return;
  l->Set_Caption(Text);
  Panels::Place_GetFile_Message();
}

// Takes back what Init_Preview_Display may already have shown. An empty Message would hide Accept
// without a reason, so callers that get "" from Refusal_Of use other words instead.
void Refuse(const std::string& Message) {
  No_Selection_Caption(Message);
  Show("Btn_Pnl_GetFile_Accept", false);
  Show("Pnl_GetFile_Info", false);
  if (gui::Control* p = Named_Control("Pnl_GetFile")) p->Repaint();
}

// What the get-file panel says of a measurement file the reader refused
// ("" for a code it has no words for).
std::string Refusal_Of(int32_t r) {
  switch (r) {
    case Err_RynB_Too_Old: return "ERROR: The PLEN Data file is to old, can not read it";
    case Err_File_Cut: return "ERROR: The selected file is cut short, can not read it";
    case Err_File_No_Profile: return "ERROR: The selected file holds no profile";
    case Err_File_Channel_Zero:
    case Err_File_Open: return "ERROR: can't open the selected file";
    case Err_File_Memory: return "ERROR: Not enough memory to read the selected file";
    case Err_File_Too_New: return "ERROR: the file was written by a later release";
    default: return "";
  }
}

// Takes the size and date from Disk's variables, so a reader must have set them for the selected
// file first.
void Show_File_Information(const std::string& Version_Caption) {
  Caption("Lbl_Pnl_GetFile_version", Version_Caption);
  Caption("Lbl_Pnl_GetFile_FileSize", "File size = " + std::to_string(Disk::File_Size_In_Bytes));
  Caption("Lbl_Pnl_GetFile_FileDate", "Date and time = " + Disk::File_Time_And_Date);
}

// Draw_Curve hands the preview's points straight to the plot, so the two limits must agree;
// changing one alone stops the build.
static_assert(File_Browse::Preview_Points_Max == Nv_Previsu_Plot::Nb_Points_Max);

// The X values count from 1, not 0: with Nb_X = 100 they run from 1 to 100, the same range the
// axis is given. c.No selects both the axis settings and the curve, so it must be a valid index of
// XY_Curves.
void Draw_Curve(TPrevisu_Plot& Plot, const File_Browse::TPreview_Curve& c) {
  std::vector<double> X(static_cast<std::size_t>(c.Nb_X));
  for (int32_t i = 0; i < c.Nb_X; ++i) X[static_cast<std::size_t>(i)] = i + 1;
  auto& xy = Plot.XY_Curves[c.No];
  xy.Vmin_X = 1;
  xy.Vmax_X = c.Nb_X;
  xy.Vmin_Y = c.Ymin;
  xy.Vmax_Y = c.Ymax;
  Plot.Plot(X, c.Y, c.Points, c.No, c.Color);
}

void Set_Value_Button(const std::string& Name, double Value, double Max) {
  auto* b = Named<TNv_Value_Button_V1>(Name);
  if (b == nullptr) return;
  b->SetBtn_Min(1);
  // A count of 0, as from a file without blocks, is raised to 1 so that the maximum does not fall
  // below the minimum.
  b->SetBtn_Max(std::max(Max, 1.0));
  b->SetBtn_Value(Value);
}

void Set_Toggle(const std::string& Name, bool On) { Affi_Ryn::Refresh::On(Name.c_str(), On); }

// Fills the chooser for the part of a source file to compare. The counts come from Q and the
// channels from Disk, so the file must have been read before. Without both the screen and source
// bits it does nothing.
void Comparison_Selection() {
  const int32_t m = Q.CompPro_Mode;
  const bool Screen_Source = (m & CompPro_Screen) != 0 && (m & CompPro_Source) != 0;
  if (Screen_Source && (m & CompPro_IQ) != 0) {
    Show("Pnl_CompPro_SelIQ", true);
    const bool Over_Emissions = (m & CompPro_Over_Emissions) != 0;
    const bool Take_Q = (m & CompPro_Take_Q) != 0;
    // The buttons work in pairs of opposites, so both of a pair are set each time.
    Set_Toggle("Btn_CompIQ_On_Gates", !Over_Emissions);
    Set_Toggle("Btn_CompIQ_On_Prf", Over_Emissions);
    Set_Toggle("Btn_CompIQ_Get_I", !Take_Q);
    Set_Toggle("Btn_CompIQ_Get_Q", Take_Q);
    // One of the two upper limits is shown, the one that belongs to the chosen direction; both
    // still get their values below, so a later switch finds them filled.
    Show("Btn_CompIQ_To_Prf", Over_Emissions);
    Show("Btn_CompIQ_To_Gate", !Over_Emissions);
    Set_Value_Button("Btn_CompIQ_Block", 1, Q.Nb_Blocks_On_File);
    Set_Value_Button("Btn_CompIQ_From_Gate", 1, Q.Nb_Gates);
    Set_Value_Button("Btn_CompIQ_To_Gate", Q.Nb_Gates, Q.Nb_Gates);
    Set_Value_Button("Btn_CompIQ_From_Prf", 1, Q.Nprf);
    Set_Value_Button("Btn_CompIQ_To_Prf", Q.Nprf, Q.Nprf);
  } else if (Screen_Source) {
    Show("Pnl_CompPro_SelCurve", true);
    Set_Value_Button("Btn_CompPro_Multiply", 1, 1000000);
    Set_Value_Button("Btn_CompPro_FRom_Block", 1, Q.Nb_Blocks_On_File);
    Set_Value_Button("Btn_CompPro_To_Block", Q.Nb_Blocks_On_File, Q.Nb_Blocks_On_File);
    if (auto* b = Named<TNv_Value_Button_V1>("Btn_CompPro_From_Profile")) b->SetBtn_Value(1);
    // The channels the file just read holds, in order: a replay panel's
    // list names the last replay's channels, or all ten.
    if (auto* Channels = Named<gui::Combo_Box>("Combo_CompPro_Channel")) {
      // Sorted in a copy, so that Disk::Cine_Channels keeps its own order.
      std::vector<int32_t> On_File = Disk::Cine_Channels;
      std::sort(On_File.begin(), On_File.end());
      Channels->Clear();
      for (int32_t c : On_File) Channels->Add_Item(std::to_string(c));
      // An empty list has no item 0 to select, hence -1.
      Channels->Set_Item_Index(Channels->Count() > 0 ? 0 : -1);
    }
    // The channel's profile count and data kinds come with the comparison's
    // own handler, when it is there.
    Run_Main_Handler("Combo_CompPro_ChannelChange");
    // Must follow the handler: the profile count arrives with it, and the last profile is taken
    // from the upper limit of From_Profile.
    auto* From = Named<TNv_Value_Button_V1>("Btn_CompPro_From_Profile");
    if (auto* To = Named<TNv_Value_Button_V1>("Btn_CompPro_To_Profile"); To != nullptr && From != nullptr)
      To->SetBtn_Value(From->Max());
    // Back to the first record, wherever the pointer was left.
    Q.Ptr_Mem_Pro = Q.Ptr_Mem_Pro_Base;
  }
}

}  // namespace

// ---- TBrowse_Method ----------------------------------------------------------------------

TBrowse_Method::TBrowse_Method(gui::Control* Owner) : gui::Control(Owner) {
  // Browse_Method() finds this object by its name, which is why it is a control at all. It has no
  // size and stays hidden.
  Set_Name("Browse_Method");
  Set_Bounds(0, 0, 0, 0);
  Hide();
}

void TBrowse_Method::Drive_List_Change(gui::Control*) {
  // The directory list is moved first, since the preview judges the selection the lists have after
  // the change.
  if (Drive_List != nullptr && Directory_List != nullptr) Directory_List->Set_Directory(Drive_List->Drive());
  File_Browse::Init_Preview_Display();
}

void TBrowse_Method::Directory_List_Change(gui::Control*) { File_Browse::Init_Preview_Display(); }

// Q is updated before the preview, which builds the path from Q and not from the list. A click
// that selects nothing leaves Q as it was, and the preview then reports that no file is selected.
void TBrowse_Method::Files_List_Change(gui::Control*) {
  gui::File_List_Box* f = Files_List;
  if (f != nullptr && f->Item_Index() >= 0) {
    Q.Last_Used_Directory = f->Directory();
    Q.Last_Used_FileName = Without_Extension(f->Item(f->Item_Index()));
  }
  File_Browse::Init_Preview_Display();
}

void TBrowse_Method::New_Directory(gui::Control*) {
  // Put back to off at once, so that the button works as a push button and not as a switch.
  if (Btn_New_Dir != nullptr) Btn_New_Dir->SetStatus(Btn_Off);
  FNew_Folder.Start();
}

// Key is passed on by reference, which lets FNew_Folder change it and so keep it from the edit.
void TBrowse_Method::NewDirValueKeyPress(gui::Control*, std::uint16_t& Key) { FNew_Folder.Key_Down(Key); }

void TBrowse_Method::NewDirValueExit(gui::Control*) { FNew_Folder.Leave(); }

void TBrowse_Method::GoBackDir(std::string& Path) { Path = Nv_New_Folder::GoBackDir(Path); }

// ---- File_Browse -------------------------------------------------------------------------

namespace File_Browse {

TBrowse_Method* Browse_Method() { return Named<TBrowse_Method>("Browse_Method"); }

namespace {

// The handlers reach Browse_Method by name: while the window is destroyed
// (Main_Scr cleared first) they do nothing.
template <class... A>
auto Call(void (TBrowse_Method::*Method)(gui::Control*, A...)) {
  // The member pointer is captured rather than the object, so a handler still attached after the
  // object is gone does not hold a dangling pointer.
  return [Method](gui::Control* Sender, A... Args) {
    if (TBrowse_Method* b = Browse_Method()) (b->*Method)(Sender, Args...);
  };
}

gui::Label* Make_Label(gui::Control* Parent, const std::string& Text) {
  auto* l = new gui::Label(Parent);
  gui::Font f = l->Font();
  f.Color = gui::clWhite;
  f.Set_Size(11);
  l->Set_Font(f);
  l->Set_Color(House_Ground);
  l->Set_Caption(Text);
  return l;
}

}  // namespace

void Create_GetFile_Browse() {
  // A second call finds the existing object and does nothing, which lets Open_GetFile_Browse call
  // this every time. Without the panel nothing is built.
  if (Main_Scr == nullptr || Browse_Method() != nullptr) return;
  gui::Control* Panel = Main_Scr->Find("Pnl_GetFile_Browse");
  if (Panel == nullptr) return;
  // Belongs to the main window, where the lookup by name searches, while the visible controls
  // belong to the panel. Close_GetFile_Browse therefore deletes them separately.
  auto* M = new TBrowse_Method(Main_Scr);

  M->Lbl_Drive = Make_Label(Panel, "Drive");
  M->Lbl_Directory = Make_Label(Panel, "Directory");
  M->Lbl_Files = Make_Label(Panel, "Files");
  auto* Drive = M->Drive_List = new gui::Drive_Combo_Box(Panel);
  Drive->Set_Name("Drive_List");
  auto* Dir = M->Directory_List = new gui::Directory_List_Box(Panel);
  Dir->Set_Name("Directory_List");
  auto* Files = M->Files_List = new gui::File_List_Box(Panel);
  Files->Set_Name("Files_List");
  auto* Filter = M->Filters_List = new gui::Filter_Combo_Box(Panel);
  Filter->Set_Name("Filters_List");
  // Stays hidden: it serves to pass the filter on to the file list, to which it is linked below.
  Filter->Hide();

  auto* New_Dir = M->Btn_New_Dir = new TNv_Button_V1(Panel);
  New_Dir->Set_Name("New_Dir_Button");
  New_Dir->SetColor_Ground(House_Ground);
  New_Dir->SetColor_BorderTL(House_Ground);
  New_Dir->SetColor_BorderBR(House_Ground);
  New_Dir->SetColor_Button_On(House_Ground);
  New_Dir->SetColor_Button_Off(House_Ground);
  New_Dir->SetAllow_MO_Change(false);
  New_Dir->SetImage_Name_On("New_Repertoire_32X32");
  New_Dir->SetImage_Name_Off("New_Repertoire_32X32");
  New_Dir->SetImage_Size(32);
  New_Dir->SetImage_Position(On_Center);
  New_Dir->SetImage_Visible(true);
  New_Dir->SetWidth_Button(32);
  New_Dir->SetHeight_Button(32);
  New_Dir->SetStatus(Btn_Off);

  // A child of the directory list, as is the picture below, so both are placed in the list's own
  // coordinates.
  auto* Value = M->New_Dir_Value = new gui::Edit(Dir);
  Value->Set_Name("New_Dir_Value");
  Value->Set_Border(true);
  Value->Hide();
  auto* Bitmap = M->New_Dir_Bitmap = new gui::Image(Dir);
  Bitmap->Set_Name("New_Dir_Bitmap");
  Bitmap->Set_Picture("REPERTOIRE_19X19");
  Bitmap->Set_Bounds(0, 0, Bitmap->Picture().Width(), Bitmap->Picture().Height());
  Bitmap->Hide();

  // The drive list feeds the directory list, which feeds the file list. The links and the first
  // filter are set before the handlers below are attached, so that building the chooser does not
  // start a preview.
  Drive->Set_Directory_List(Dir);
  Dir->Set_File_List(Files);
  Filter->Set_File_List(Files);
  Filter->Set_Filter(All_Files_Filter);
  M->New_Folder().Attach(Dir, Value, Bitmap, [] { Resize_Pnl_GetFile_Browse(); });

  Drive->OnChange = Call(&TBrowse_Method::Drive_List_Change);
  Dir->OnChange = Call(&TBrowse_Method::Directory_List_Change);
  // A click that leaves the directory unchanged may not count as a change, so it refreshes the
  // preview through the same method.
  Dir->OnClick = Call(&TBrowse_Method::Directory_List_Change);
  Files->OnClick = Call(&TBrowse_Method::Files_List_Change);
  New_Dir->OnChange_State = Call(&TBrowse_Method::New_Directory);
  // Enter and Escape are taken at the key-down stage, so that the text and
  // its selection stay as they are when a name is refused.
  Value->OnKeyDown = [](gui::Control* Sender, std::uint16_t& Key, gui::Shift_State) {
    if (TBrowse_Method* b = Browse_Method()) b->NewDirValueKeyPress(Sender, Key);
  };
  Value->OnExit = Call(&TBrowse_Method::NewDirValueExit);
}

void Close_GetFile_Browse() {
  TBrowse_Method* M = Browse_Method();
  if (M == nullptr) return;
  // The edit's handlers go first, so that losing the focus during deletion cannot call into a
  // half-removed chooser.
  M->New_Dir_Value->OnExit = nullptr;
  M->New_Dir_Value->OnKeyDown = nullptr;
  // New_Folder was attached to the list, the edit and the picture, and must let go of them before
  // they are deleted.
  M->New_Folder().Detach();
  // The edit and the picture are the directory list's children and go with it.
  for (gui::Control* c : std::initializer_list<gui::Control*>{M->Btn_New_Dir, M->Filters_List, M->Files_List,
                                                              M->Directory_List, M->Drive_List, M->Lbl_Files,
                                                              M->Lbl_Directory, M->Lbl_Drive})
    delete c;
  // Goes last, because the pointers to the controls are read from it. Afterwards
  // Create_GetFile_Browse can build the chooser again.
  delete M;
}

void Resize_Pnl_GetFile_Browse() {
  gui::Control* Panel = Named_Control("Pnl_GetFile_Browse");
  TBrowse_Method* M = Browse_Method();
  if (Panel == nullptr || M == nullptr) return;
  gui::Label* Lbl_Drive = M->Lbl_Drive;
  gui::Label* Lbl_Directory = M->Lbl_Directory;
  gui::Label* Lbl_Files = M->Lbl_Files;
  gui::Drive_Combo_Box* Drive = M->Drive_List;
  gui::Directory_List_Box* Dir = M->Directory_List;
  gui::File_List_Box* Files = M->Files_List;
  TNv_Button_V1* New_Dir = M->Btn_New_Dir;
  const int W = Panel->Client_Width();
  const int H = Panel->Client_Height();
  // Gives two columns with margins of 10 and a gap of 20: for W = 600, Half is 280, the
  // directories span 10 to 290 and the files 310 to 590.
  const int Half = W / 2 - 20;
  // The order matters: a control's top is worked out from the one placed above it.
  Lbl_Drive->Set_Bounds(10, 10, Lbl_Drive->Width(), Lbl_Drive->Height());
  Drive->Set_Bounds(10, Lbl_Drive->Top() + Lbl_Drive->Height() + 10, 120, Drive->Height());
  Lbl_Directory->Set_Bounds(10, Drive->Top() + Drive->Height() + 10, Lbl_Directory->Width(), Lbl_Directory->Height());
  const int Dir_Top = Lbl_Directory->Top() + Lbl_Directory->Height() + 5;
  // A panel smaller than the margins would give negative sizes, so they are held at 0.
  Dir->Set_Bounds(10, Dir_Top, std::max(Half, 0), std::max(H - Dir_Top - 10, 0));
  Lbl_Files->Set_Bounds(W / 2 + 10, 10, Lbl_Files->Width(), Lbl_Files->Height());
  const int Files_Top = Lbl_Files->Top() + Lbl_Files->Height() + 5;
  Files->Set_Bounds(W / 2 + 10, Files_Top, std::max(Half, 0), std::max(H - Files_Top - 10, 0));
  // The right edge falls at W / 2 - 10, in line with that of the directory list.
  New_Dir->Set_Bounds(W / 2 - New_Dir->Width_Button() - 10, Drive->Top() - 10, New_Dir->Width_Button(),
                      New_Dir->Height_Button());
}

// Returns whether the last used file was found and selected. False may also mean that the chooser
// could not be built; the preview has not been touched in that case.
bool Open_GetFile_Browse() {
  Create_GetFile_Browse();
  TBrowse_Method* M = Browse_Method();
  if (M == nullptr) return false;
  gui::Drive_Combo_Box* Drive = M->Drive_List;
  gui::Directory_List_Box* Dir = M->Directory_List;
  gui::File_List_Box* Files = M->Files_List;
  gui::Filter_Combo_Box* Filter = M->Filters_List;
  // A folder name left unfinished when the panel was last open is dropped before the lists change.
  M->New_Folder().Abandon();
  Resize_Pnl_GetFile_Browse();
  Filter->Set_Filter(Q.Filters_Type.empty() ? std::string(All_Files_Filter) : Q.Filters_Type);
  Drive->Refresh();

  bool Found = false;
  const std::string Wanted =
      Nv_New_Folder::Without_Trailing_Separator(os::To_Slashes(Q.Last_Used_Directory));
  const std::string Existing = Wanted.empty() ? std::string() : os::Resolve_Case_Insensitive(Wanted);
  // A relative path is not accepted even when it exists; like an empty or missing directory, it
  // leads to the home directory.
  if (Existing.starts_with('/') && os::Directory_Exists(Existing)) {
    // A directory given in another case than it has is taken as it is.
    if (Existing != Wanted) Q.Last_Used_Directory = Existing;
    Drive->Set_Drive("/");
    Dir->Set_Directory(Existing);
    // Cleared first, so that nothing stays selected when the name is not found below.
    Files->Set_Item_Index(-1);
    const std::string Name = Lower(Q.Last_Used_FileName);
    // The measurement file first when several files share the name.
    for (int Pass = 0; Pass < 2 && !Found && !Name.empty(); ++Pass)
      for (int i = 0; i < Files->Count() && !Found; ++i) {
        const std::string Item = Files->Item(i);
        // Case is ignored: with "Run1.CDP" and "run1.bdd" in the list, the name "RUN1" matches
        // both. The first pass takes the .bdd file; the second takes the first match of any
        // extension.
        if (Lower(Without_Extension(Item)) != Name) continue;
        if (Pass == 0 && Lower(Extension_Of(Item)) != ".bdd") continue;
        Files->Set_Item_Index(i);
        Found = true;
      }
  } else {
    // Replaces the directory in Q but leaves the file name, and Found stays false.
    Q.Last_Used_Directory = Nv_New_Folder::Home_Directory();
    Drive->Set_Drive("/");
    Dir->Set_Directory(Q.Last_Used_Directory);
    Files->Set_Item_Index(-1);
  }
  // Also needed when nothing was found: it then shows "No file selected" and hides Accept.
  Init_Preview_Display();
  return Found;
}

void Init_Preview_Display() {
  // Both strips are hidden before any test, so that the one shown for an earlier selection does
  // not remain.
  Show("Pnl_CompPro_SelCurve", false);
  Show("Pnl_CompPro_SelIQ", false);
  auto* Files = Files_List();
  if (Files == nullptr || Files->Item_Index() < 0) {
    Refuse("No file selected");
    return;
  }
  // Shown before the file is tested; Refuse hides it again when the file turns out to be unusable.
  Show("Btn_Pnl_GetFile_Accept", true);
  No_Selection_Caption("");
  const int32_t m = Q.CompPro_Mode;
  const bool Screen = (m & CompPro_Screen) != 0;
  const bool IQ_Comparison = Screen && (m & CompPro_IQ) != 0;
  // The choice of the curve to take from a source file; while a comparison
  // file is chosen the chooser is laid out without it, and the strip would
  // lie over the drive box, the Files caption and the first files.
  if (Screen && (m & CompPro_Source) != 0)
    Show(IQ_Comparison ? "Pnl_CompPro_SelIQ" : "Pnl_CompPro_SelCurve", true);

  // The file tested is the file selected: a sibling with another extension
  // is not taken for it.
  const std::string Selected = Files->File_Name();
  const std::string Ext = Lower(Extension_Of(Selected));
  // Built from Q, so Q must already hold the selected file, as Files_List_Change and
  // Open_GetFile_Browse see to.
  const std::string Base = Uti::Make_Path_And_File_Name(Q.Last_Used_Directory, Q.Last_Used_FileName);
  const int32_t t = Ext == ".bdd" ? Disk_uti::Is_A_Ryn_Binary_File(Base + ".bdd") : -1;
  if (IQ_Comparison && (m & CompPro_Source) != 0 && t != Type_IQ) {
    Info::Show_Info("Error", "The selected file is not an IQ file", "", "", "Continue");
    Q.Exit_Panel = 0;
    return;
  }
  // A velocity comparison takes mean curves of profiles: raw IQ data has none.
  if (Screen && !IQ_Comparison && (m & CompPro_Source) != 0 && t == Type_IQ) {
    Refuse("The selected file is an IQ file");
    return;
  }

  if (t >= Type_Plen) {
    // With the preview off, the file is still read, but nothing about it is described; a failure
    // alone is reported.
    if (!Q.GetFile_Preview) {
      Show("Pnl_GetFile_Info", false);
      const int32_t r = Disk::Read_Measure(-1);
      // Err_RynB_Gate_Spacing does not count as a refusal: here and in the switch below, the file
      // is treated as read.
      if (r != 0 && r != Err_RynB_Gate_Spacing) {
        const std::string Why = Refusal_Of(r);
        Refuse(Why.empty() ? "ERROR: can not read the file" : Why);
      } else if (!Disk::Has_Profile && !Q.Read_Only_Settings) {
        Refuse(Refusal_Of(Err_File_No_Profile));
      }
      return;
    }
    Show("Pnl_GetFile_Info", true);
    Show("Pnl_GetFile_Channel_Info", true);
    const int32_t r = Disk::Read_Measure(Screen ? 0 : -2);
    switch (r) {
      case 0:
      case Err_RynB_Gate_Spacing:
        Comment(Uti::ByteArray_To_String(Disk::Ryn_File_Header.Comments, Disk::Comment_Bytes, 0, 511));
        Show_File_Information((t == Type_Plen ? "PLEN version = " : "QUOR version = ") + Disk::File_Version_Text);
        Update_Preview_Display();
        // Described, but a file without a profile cannot be replayed (its
        // settings alone may still be taken).
        if (!Disk::Has_Profile && !Q.Read_Only_Settings) {
          // Refuse is not used here, because it would also hide the information just shown.
          No_Selection_Caption(Refusal_Of(Err_File_No_Profile));
          Show("Btn_Pnl_GetFile_Accept", false);
        }
        return;
      default:
        // A code without words leaves the switch. As the extension is .bdd, the .cdp and .ufd
        // tests below fail and the general message at the end is shown.
        if (const std::string Why = Refusal_Of(r); !Why.empty()) {
          Refuse(Why);
          return;
        }
        break;
    }
  }

  // Extension and identifier must both fit, so a renamed file of another kind ends at the last
  // message.
  if (Ext == ".cdp" && Disk_uti::Is_A_CDP_File(Base + ".cdp") == 0) {
    Show("Pnl_GetFile_Info", true);
    Show("Pnl_GetFile_Channel_Info", false);
    if (Compare::Read_CDP_File() != 0) {
      Refuse("ERROR: can't open the selected file");
      return;
    }
    Show_File_Information("CDP version = " + Disk::File_Version_Text);
    Comment(Uti::ByteArray_To_String(Compare::CompPro_File.Comments, sizeof Compare::CompPro_File.Comments, 0, 511));
    return;
  }
  // Both layouts, 1 and 2, are accepted.
  if (Ext == ".ufd" && Disk_uti::Is_A_Ryn_UFD_File(Base + ".ufd") > 0) {
    Show("Pnl_GetFile_Info", true);
    Show("Pnl_GetFile_Channel_Info", false);
    // Read aside: the field being measured and its parameters stay.
    if (Us_Field::Peek_Field_File() != 0) {
      Refuse("ERROR: can't open the selected file");
      return;
    }
    Show_File_Information("Ufd version = " + Disk::File_Version_Text);
    return;
  }
  Refuse("The selected file is not a compatible RYN file");
}

// Needs the file's parameters in Q and its records in memory, so it runs after a successful read.
// The texts are filled in even when there is no plot to draw on.
void Update_Preview_Display() {
  Comparison_Selection();

  const double c = std::cos(Q.Doppler_Angle * std::numbers::pi / 180.0);
  Q.Cos_AngDop = c;
  const double d = Q.Freq_Emi * 512.0 * std::numbers::pi * Q.Prf_Periode_us * c;
  // A frequency or period of 0 makes d zero; the factor then keeps its earlier value instead of
  // dividing by zero. With Freq_Emi 4000, Prf_Periode_us 100 and an angle of 60 degrees, d is
  // about 3.217e8; a Sound_Speed of 1500 and a Scale_Angle of 1 then give about 0.00466.
  if (std::fabs(d) > 1e-9) Q.Coded_Value_To_Velocity = Q.Scale_Angle * 1000.0 * Q.Sound_Speed / d;

  // Without a profile in the file no record is decoded: the memory may
  // still hold another file's.
  const TPreview Preview = Disk::Has_Profile
                               ? Decode_Preview(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Max, TPreview_Settings::Of_Q())
                               : Decode_Preview(nullptr, nullptr, TPreview_Settings::Of_Q());
  Caption("Lbl_Pnl_GetFile_Nb_Prof", "Nb profiles = " + std::to_string(Preview.Nb_Profiles));
  Caption("Lbl_Pnl_GetFile_Femi",
          "Emitting frequency = " + Nv_Format::Float_To_Str(Q.Freq_Emi / 1000.0, Nv_Format::TFloat_Format::ffFixed, 3, 1) + " MHz");
  Caption("Lbl_Pnl_GetFile_Velocity",
          "Velocity range = " + Nv_Format::Float_To_Str(Q.User_Velocity / 100.0, Nv_Format::TFloat_Format::ffFixed, 4, 1) + " mm/s");
  Caption("Lbl_Pnl_GetFile_Depth", "Depth range = " + std::to_string(Q.User_Depth) + " mm");
  Caption("Lbl_Pnl_GetFile_Mpx", (Q.Mpx_Mode & 2) != 0 ? "Multiplexer enabled" : "Multiplexer disabled");
  // Without a record there is no channel to name, so the number is left blank.
  Caption("Lbl_Pnl_GetFile_Channel",
          "Channel : " + (Preview.Record_Length > 0 ? std::to_string(Preview.Channel) : std::string()));
  Show("Lbl_Pnl_GetFile_Mpx", true);
  Show("Lbl_Pnl_GetFile_Channel", true);
  Show("Lbl_Pnl_GetFile_Cor_Alia", Preview.Dealiased);

  TPrevisu_Plot* Plot = Q.Ryn_Previsu;
  gui::Control* Area = Named_Control("Pnl_GetFile_Profiles_Previsu");
  if (Plot == nullptr) return;
  // The curves of the file shown before are removed first, so that they do not remain when this
  // one has no record.
  Plot->Clean();
  if (Area != nullptr)
    Plot->Set_Bounds(2, 2, std::max(Area->Client_Width() - 4, 0), std::max(Area->Client_Height() - 4, 0));
  // Follows Set_Bounds, so that the plot adapts to its new size before curves are drawn.
  Plot->Resize();
  Caption("Lbl_Pnl_GetFile_Curves", Preview.Kind_Label);
  // No record, no curve: a flat line would look like a profile of zeros.
  if (Preview.Record_Length == 0) return;
  for (const TPreview_Curve& c : Preview.Curves) Draw_Curve(*Plot, c);
}

}  // namespace File_Browse
