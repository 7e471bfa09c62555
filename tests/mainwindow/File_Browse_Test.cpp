// The get-file panel's file chooser on the main window: the panel's layout
// with and without the preview and the comparison selection, the
// pre-selection (missing and differently cased directories), the folder
// made and named in place, the preview of the selected file, the preview
// toggle and the panel's buttons.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "datafiles/Disk_UFD.h"
#include "datafiles/File_Browse.h"
#include "engine/Info.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Locale.h"
#include "platform/os/Memory.h"
#include "platform/os/Paths.h"
#include "Program_Fixture.h"
#include "support/datafiles/Measure_File_Builder.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/os/Temp_Dir.h"
#include "support/upper/Main_Window_Fixture.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Panel_V1.h"
#include "widgets/Nv_Previsu_Plot.h"

namespace {

namespace fs = std::filesystem;
using quor_test::File_Bytes;

// 13 and 27 are the key codes of Enter and Escape and also their character codes, so the same
// constants serve the window's key-down handler and the key-press handler of the name field.
constexpr std::uint16_t Vk_Return = 13;
constexpr std::uint16_t Vk_Escape = 27;

// Takes off trailing slashes so that paths can be compared as text, but leaves the root whole:
// "/data/" becomes "/data" and "/" stays "/".
std::string Without_Slash(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// Tests write files into a temporary directory from the current settings in Q, open the chooser on
// one of them and read the labels, buttons and preview curve. Opening loads the file's settings
// back into Q, so several tests change Q between writing and opening to prove that a value came
// from the file. Q outlives the fixture, so modes and filters changed in a test are put back
// afterwards.
class File_Browse_Test : public ::testing::Test {
 protected:
  upper_test::Main_Window Win;
  quor_test::Temp_Dir Dir;
  std::vector<std::string> Messages;

  void SetUp() override {
    os::Set_Memory_Limit_For_Tests(-1);
    // The captions are compared as text, such as "4.0 MHz", so the decimal sign must not follow
    // the locale of the machine. TearDown hands it back to the locale.
    os::Set_Decimal_Separator('.');
    Q.Main_Initialize = false;
    Q.GetFile_Preview = true;
    Parameter::Read_Default_Parameters_Fct();
    Info::Set_Show_Info_Handler([this](const std::string& t, const std::string& l1, const std::string&,
                                       const std::string&, const std::string&) {
      // Keeps the title and the first line as one text, "Error: ..." for instance, and answers 1
      // at once.
      Messages.push_back(t + ": " + l1);
      return 1;
    });
    File_Browse::Create_GetFile_Browse();
    // A fatal failure in SetUp keeps the test body from running, so the tests can use M() without
    // checking it first.
    ASSERT_NE(M(), nullptr);
  }
  void TearDown() override {
    Q.Filters_Type.clear();
    os::Use_Locale_Decimal_Separator();
    // The maximum is the address of the last byte, not one past it, hence the + 1 in the size. The
    // pointers are cleared afterwards so that the next test can tell whether a preview has read
    // any records.
    if (Q.Ptr_Mem_Pro_Base != nullptr) os::Release_Memory(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1);
    Q.Ptr_Mem_Pro_Base = Q.Ptr_Mem_Pro_Max = nullptr;
  }

  static TBrowse_Method* M() { return File_Browse::Browse_Method(); }
  gui::Control* C(const std::string& Name) const {
    gui::Control* c = Win.Find<gui::Control>(Name);
    EXPECT_NE(c, nullptr) << Name;
    return c;
  }
  std::string Caption(const std::string& Name) const {
    auto* l = Win.Find<gui::Label>(Name);
    // A missing label gives a text holding its name, so the comparison fails with a readable
    // message and no null pointer is used.
    return l != nullptr ? l->Caption() : "(no label " + Name + ")";
  }
  bool Visible(const std::string& Name) const { return C(Name)->Visible(); }

  // Opens the chooser on the temporary directory with that file chosen, as
  // the get-file flow does.
  bool Open_On(const std::string& File_Name, const std::string& Directory = "") {
    // The chooser takes its directory and file from these two fields, so they are set before it
    // opens. The result tells whether the name was found and selected, not whether the file can be
    // used: a file cut short opens with true while its Accept button stays hidden.
    Q.Last_Used_Directory = Directory.empty() ? Dir.Path() : Directory;
    Q.Last_Used_FileName = File_Name;
    Panels::Size_Panel_GetFile();
    return File_Browse::Open_GetFile_Browse();
  }

  // The current parameter vector of all ten channels, as a file stores it.
  static std::vector<int32_t> Slots() {
    // Writes the same current settings into all ten channel slots, 256 values each, which makes
    // the 2560 copied below.
    for (int c = 1; c <= 10; ++c) Parameter::Write_Para_Fct(Q.Channels_Para_Fct, c);
    return std::vector<int32_t>(Q.Channels_Para_Fct.data(), Q.Channels_Para_Fct.data() + 2560);
  }

  // A measurement file of the given version: header, a depth block, records.
  void Write_Measure(const std::string& Name, const std::string& Version, const std::string& Comment,
                     const std::vector<File_Bytes>& Records) {
    // The header takes its settings from Q at this moment through Slots(), so a test has to set
    // the gates, frequency and the like before calling this.
    File_Bytes f = quor_test::Current_Header("BINQUOR", Version, Comment, Slots(), std::vector<uint8_t>(20480, 0));
    // Written even when Records is empty, which gives a file that has depths but no profile.
    quor_test::Append(f, quor_test::Depth_Record({10, 20, 30, 40, 50, 60}, 1));
    for (const File_Bytes& r : Records) quor_test::Append(f, r);
    Dir.Write(Name, f);
  }
};

// A record with a de-aliasing reference sub-block (type 20) before the
// velocities.
File_Bytes Dealiased_Record(const std::vector<uint8_t>& Reference, const std::vector<uint8_t>& Velocity,
                            uint8_t Channel) {
  // Starts from an ordinary record and puts the extra sub-block in front of its velocities: a
  // two-byte length, the type 20 and the reference bytes. Six reference bytes make the record 9
  // bytes longer.
  File_Bytes r = quor_test::Profile_Record(0, Velocity, 10, 1, Channel);
  File_Bytes Head;
  quor_test::Add16(Head, static_cast<uint16_t>(Reference.size()));
  Head.push_back(20);
  Head.insert(Head.end(), Reference.begin(), Reference.end());
  // The insertion point is past the record's own two-byte length, which has to stay first.
  r.insert(r.begin() + 2, Head.begin(), Head.end());
  // The record carries its full length at both ends, low byte first, and the insertion has made
  // both copies stale. A record of 300 bytes would need 44 and 1 in each place.
  const auto L = static_cast<uint16_t>(r.size());
  r[0] = r[r.size() - 2] = static_cast<uint8_t>(L & 0xFF);
  r[1] = r[r.size() - 1] = static_cast<uint8_t>(L >> 8);
  return r;
}

// ---- Layout

TEST_F(File_Browse_Test, Panel_Layout_With_And_Without_Preview_And_Comparison) {
  struct Case {
    const char* What;
    int32_t CompPro_Mode;
    bool Preview;
    int Panel_Width;
    const char* Selection;  // the comparison sub-panel shown, or ""
    bool Info_Shown;
    bool Preview_Shown;
  };
  // Mode 0 is the plain chooser, 3 brings the curve selection and 19 the IQ selection, while 1
  // shows neither of them, nor the info panel, nor the preview button. The last row starts from a
  // narrow panel, to see it widened where the selection needs it.
  const Case Cases[] = {
      {"preview on", 0, true, 800, "", true, true},
      {"preview off", 0, false, 800, "", false, true},
      {"mean-curve source", 3, true, 800, "Pnl_CompPro_SelCurve", true, true},
      {"IQ source", 19, true, 800, "Pnl_CompPro_SelIQ", true, true},
      {"comparison file", 1, true, 800, "", false, false},
      {"mean-curve source, narrow panel", 3, true, 500, "Pnl_CompPro_SelCurve", true, true},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.What);
    Q.CompPro_Mode = c.CompPro_Mode;
    Q.GetFile_Preview = c.Preview;
    gui::Control* P = C("Pnl_GetFile");
    // Sets the size again for each row, since the layout may have widened the panel in the row
    // before.
    P->Set_Bounds(P->Left(), P->Top(), c.Panel_Width, 600);
    // Shown beforehand, so that a hidden info panel in the rows that expect it is the work of the
    // layout.
    C("Pnl_GetFile_Info")->Show();
    Panels::Size_Panel_GetFile();

    gui::Control* S = *c.Selection ? C(c.Selection) : nullptr;
    const int W = P->Width(), H = P->Height();
    if (S != nullptr) {
      EXPECT_EQ(W, std::max(c.Panel_Width, 10 + S->Width() + 20)) << "widened to hold the selection";
    }
    gui::Control* Title = C("Lbl_Pnl_GetFile");
    EXPECT_EQ(Title->Top(), 10);
    EXPECT_EQ(Title->Left(), (W - Title->Width()) / 2);
    const int Below_Title = 10 + Title->Height() + 10;

    gui::Control* Browse = C("Pnl_GetFile_Browse");
    gui::Control* Info = C("Pnl_GetFile_Info");
    gui::Control* Accept = C("Btn_Pnl_GetFile_Accept");
    gui::Control* Cancel = C("Btn_Pnl_GetFile_Cancel");
    gui::Control* Preview = C("Btn_GetFile_preview");
    // What is left of the height after 10 above the title, the title itself, the button row, and
    // three gaps of 10: under the title, above the buttons and below them.
    const int Full_Height = H - 10 - Title->Height() - Accept->Height() - 30;
    EXPECT_EQ(Browse->Left(), 10);
    // A selection panel goes between title and browser, and the browser gives up exactly that
    // panel's height plus a gap of 10, so its lower edge stays where it was.
    EXPECT_EQ(Browse->Top(), S != nullptr ? Below_Title + S->Height() + 10 : Below_Title);
    EXPECT_EQ(Browse->Height(), S != nullptr ? Full_Height - S->Height() - 10 : Full_Height);
    // The browser has the full width only in the plain chooser without preview. Otherwise the info
    // panel's width and three margins of 10 are taken off, even in mode 1 where the info panel is
    // hidden.
    EXPECT_EQ(Browse->Width(), c.CompPro_Mode == 0 && !c.Preview ? W - 20 : W - Info->Width() - 30);
    // Both selection panels are placed in each mode; only their visibility depends on it.
    for (const char* Sel : {"Pnl_CompPro_SelCurve", "Pnl_CompPro_SelIQ"}) {
      EXPECT_EQ(C(Sel)->Left(), 10) << Sel;
      EXPECT_EQ(C(Sel)->Top(), Below_Title) << Sel;
      EXPECT_EQ(C(Sel)->Visible(), std::string(Sel) == c.Selection) << Sel;
    }
    EXPECT_EQ(Info->Visible(), c.Info_Shown);
    EXPECT_EQ(Preview->Visible(), c.Preview_Shown);
    if (c.CompPro_Mode == 0) {
      EXPECT_EQ(Win.Find<TNv_Button_V1>("Btn_GetFile_preview")->Status(), c.Preview ? Btn_On : Btn_Off);
    }
    // The message stays clear of the chooser, inside the panel, and of the
    // buttons.
    gui::Control* No_Sel = C("Lbl_Pnl_Get_File_No_Selection");
    const gui::Rect Msg = No_Sel->Bounds_Rect();
    // The comparisons are strict, so rectangles that merely share an edge do not count as
    // overlapping.
    auto Overlap = [](const gui::Rect& a, const gui::Rect& b) {
      return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
    };
    EXPECT_FALSE(Overlap(Msg, Browse->Bounds_Rect()));
    for (gui::Control* b : {Accept, Cancel, Preview})
      if (b->Visible()) EXPECT_FALSE(Overlap(Msg, b->Bounds_Rect())) << b->Name();
    EXPECT_GE(Msg.Left, 0);
    EXPECT_LE(Msg.Right, W);
    EXPECT_LE(Msg.Bottom, H);

    EXPECT_EQ(Cancel->Top(), H - Cancel->Height() - 10);
    EXPECT_EQ(Accept->Top(), Cancel->Top());
    EXPECT_EQ(Preview->Top(), Cancel->Top());
    // The buttons line up with the right edge of the browser, not of the panel, which leaves the
    // column beside them to the info panel.
    EXPECT_EQ(Accept->Left(), Browse->Left() + Browse->Width() - Accept->Width());
    EXPECT_EQ(Cancel->Left(), Accept->Left() - Cancel->Width() - 10);
    EXPECT_EQ(Preview->Left(), 10);

    EXPECT_EQ(Info->Top(), Browse->Top());
    EXPECT_EQ(Info->Left(), Browse->Left() + Browse->Width() + 10);
    // The info panel runs down beside the button row and ends 10 above the panel's lower edge, so
    // it is taller than the browser next to it.
    EXPECT_EQ(Info->Height(), H - Browse->Top() - 10);

    // The chooser inside the browser.
    const int Wb = Browse->Client_Width(), Hb = Browse->Client_Height();
    TBrowse_Method& B = *M();
    EXPECT_EQ(B.Lbl_Drive->Left(), 10);
    EXPECT_EQ(B.Lbl_Drive->Top(), 10);
    EXPECT_EQ(B.Drive_List->Left(), 10);
    EXPECT_EQ(B.Drive_List->Top(), 10 + B.Lbl_Drive->Height() + 10);
    EXPECT_EQ(B.Drive_List->Width(), 120);
    EXPECT_EQ(B.Lbl_Directory->Top(), B.Drive_List->Top() + B.Drive_List->Height() + 10);
    EXPECT_EQ(B.Directory_List->Top(), B.Lbl_Directory->Top() + B.Lbl_Directory->Height() + 5);
    EXPECT_EQ(B.Directory_List->Left(), 10);
    EXPECT_EQ(B.Directory_List->Width(), Wb / 2 - 20);
    EXPECT_EQ(B.Directory_List->Top() + B.Directory_List->Height(), Hb - 10);
    EXPECT_EQ(B.Lbl_Files->Left(), Wb / 2 + 10);
    EXPECT_EQ(B.Lbl_Files->Top(), 10);
    EXPECT_EQ(B.Files_List->Left(), Wb / 2 + 10);
    EXPECT_EQ(B.Files_List->Top(), 10 + B.Lbl_Files->Height() + 5);
    EXPECT_EQ(B.Files_List->Width(), Wb / 2 - 20);
    EXPECT_EQ(B.Files_List->Top() + B.Files_List->Height(), Hb - 10);
    EXPECT_EQ(B.Btn_New_Dir->Width(), 32);
    // Puts the button's right edge at half the width less 10, which is also the right edge of the
    // directory list.
    EXPECT_EQ(B.Btn_New_Dir->Left(), Wb / 2 - 32 - 10);
    EXPECT_EQ(B.Btn_New_Dir->Top(), B.Drive_List->Top() - 10);
    EXPECT_FALSE(B.Filters_List->Visible());
  }
}

TEST_F(File_Browse_Test, The_Panels_Own_Resize_Lays_It_Out) {
  gui::Control* P = C("Pnl_GetFile");
  P->Set_Bounds(P->Left(), P->Top(), 900, 650);
  // Only the resize handler is called here, not Size_Panel_GetFile, so the new positions show that
  // a resize lays the panel out by itself.
  Win.Window().Pnl_GetFileResize(P);
  EXPECT_EQ(C("Btn_Pnl_GetFile_Cancel")->Top(), 650 - C("Btn_Pnl_GetFile_Cancel")->Height() - 10);
  EXPECT_EQ(C("Pnl_GetFile_Browse")->Width(), 900 - C("Pnl_GetFile_Info")->Width() - 30);
}

// ---- Pre-selection

TEST_F(File_Browse_Test, A_Missing_Directory_Opens_At_The_Home_Directory) {
  const std::string Home = Without_Slash(os::Home_Dir());
  EXPECT_FALSE(Open_On("run", Dir.Path() + "gone/away"));
  // The replacement directory is also written back to Q, so the missing one is not used again at
  // the next opening.
  EXPECT_EQ(Q.Last_Used_Directory, Home);
  EXPECT_EQ(M()->Directory_List->Directory(), Home);
  EXPECT_EQ(M()->Files_List->Item_Index(), -1);
  EXPECT_EQ(Caption("Lbl_Pnl_Get_File_No_Selection"), "No file selected");
  EXPECT_FALSE(Visible("Btn_Pnl_GetFile_Accept"));
}

// The comparison's file chooser with nothing chosen: the message stands
// clear of the chooser's lists, as the panel's layout placed it.
TEST_F(File_Browse_Test, No_File_Selected_Stays_Off_The_Comparison_Chooser) {
  for (const int32_t Mode : {1, 1 | 2, 0}) {
    SCOPED_TRACE("CompPro_Mode " + std::to_string(Mode));
    Q.CompPro_Mode = Mode;
    EXPECT_FALSE(Open_On("none"));
    ASSERT_EQ(Caption("Lbl_Pnl_Get_File_No_Selection"), "No file selected");
    const gui::Rect Msg = C("Lbl_Pnl_Get_File_No_Selection")->Bounds_Rect();
    const gui::Rect Lists = C("Pnl_GetFile_Browse")->Bounds_Rect();
    // Being clear on any one side is enough, and touching edges are allowed.
    EXPECT_TRUE(Msg.Right <= Lists.Left || Msg.Left >= Lists.Right || Msg.Bottom <= Lists.Top ||
                Msg.Top >= Lists.Bottom)
        << Msg.Left << ".." << Msg.Right << " over " << Lists.Left << ".." << Lists.Right;
  }
  Q.CompPro_Mode = 0;
}

TEST_F(File_Browse_Test, Names_Are_Found_Without_Regard_To_Case_And_Keep_Theirs) {
  Dir.Write("Data/Notes.txt", std::string("x"));
  // Both files answer to the name "RUN1" given without extension, and both pass the filter below,
  // so the choice between them is what is tested.
  Write_Measure("Data/Run1.txt", "6.07.3", "", {});
  Write_Measure("Data/Run1.BDD", "6.07.3", "", {quor_test::Profile_Record(0, {1, 2, 3, 4, 5, 6}, 10, 1, 1)});
  Q.Filters_Type = "(*.*)|*.*";
  EXPECT_TRUE(Open_On("RUN1", Dir.Path() + "data"));
  EXPECT_EQ(M()->Files_List->Item(M()->Files_List->Item_Index()), "Run1.BDD") << "the measurement file first";
  // The directory is corrected to its real spelling while the file name stays as given; a path
  // with the wrong case would not open on a file system that tells cases apart.
  EXPECT_EQ(Q.Last_Used_Directory, Dir.Path() + "Data");
  EXPECT_EQ(Q.Last_Used_FileName, "RUN1") << "as the user gave it";
  EXPECT_TRUE(Visible("Btn_Pnl_GetFile_Accept"));

  EXPECT_FALSE(Open_On("absent", Dir.Path() + "Data"));
  EXPECT_EQ(M()->Files_List->Item_Index(), -1);
  EXPECT_EQ(Q.Last_Used_Directory, Dir.Path() + "Data");

  // The user's choice takes the file's own name, case kept.
  M()->Files_List->Set_File_Name("notes.txt");
  // Setting the name only selects the item, so the change handler is called as the list would call
  // it. The name it stores in Q has the file's own case but no extension.
  M()->Files_List_Change(M()->Files_List);
  EXPECT_EQ(Q.Last_Used_FileName, "Notes");
  EXPECT_EQ(Without_Slash(Q.Last_Used_Directory), Dir.Path() + "Data");
}

TEST_F(File_Browse_Test, The_Filter_Lists_Its_Files_Only) {
  Dir.Write("a.bdd", std::string("x"));
  Dir.Write("b.BDD", std::string("x"));
  Dir.Write("c.txt", std::string("x"));
  // The text is made of pairs, a label and its pattern, and the first pair is the one in force.
  // Its pattern matches without regard to case, so a.bdd and b.BDD are listed and c.txt is not.
  Q.Filters_Type = "(*.BDD)|*.BDD|  (*.*)|*.*";
  Open_On("");
  EXPECT_EQ(M()->Files_List->Count(), 2);
  Q.Filters_Type.clear();
  Open_On("");
  EXPECT_EQ(M()->Files_List->Count(), 3);
}

// ---- New folders

TEST_F(File_Browse_Test, A_New_Folder_Is_Named_Or_Leaves_Nothing) {
  struct Case {
    const char* What;
    bool Existing_New_Folder;
    const char* Typed;
    std::uint16_t Key;  // 0: the edit loses the focus
    std::vector<std::string> Entries;
    bool Still_Naming;
  };
  // The folder is made on disk as soon as naming starts. Escape or leaving the edit removes it and
  // Enter renames it. A name that is blank, or that exists in another case, is refused: the folder
  // keeps its provisional name and the naming goes on.
  const Case Cases[] = {
      {"Escape", false, "Results", Vk_Escape, {}, false},
      {"leaving the edit", false, "Results", 0, {}, false},
      {"Enter", false, "Results", Vk_Return, {"Results"}, false},
      {"Enter keeps the typed case", false, "MiXed", Vk_Return, {"MiXed"}, false},
      {"Escape removes only the folder it made", true, "x", Vk_Escape, {"New Folder"}, false},
      {"Enter on a name taken in another case", true, "new folder", Vk_Return, {"New Folder", "New Folder (2)"}, true},
      {"Enter on an empty name", false, "  ", Vk_Return, {"New Folder"}, true},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.What);
    // A directory of its own for each row, so that Entries() lists nothing left by another row.
    quor_test::Temp_Dir D;
    if (c.Existing_New_Folder) fs::create_directory(D.Path() + "New Folder");
    Open_On("", D.Path());
    TBrowse_Method& B = *M();
    B.New_Directory(B.Btn_New_Dir);
    ASSERT_FALSE(B.New_Folder().New_Dir().empty());
    EXPECT_TRUE(B.New_Dir_Value->Visible());
    EXPECT_TRUE(B.New_Dir_Bitmap->Visible());
    EXPECT_EQ(B.Directory_List->Item_Index(), -1) << "the new item is deselected";
    // The provisional name avoids one already there by adding a number, so "New Folder" on disk
    // gives "New Folder (2)".
    EXPECT_EQ(B.New_Dir_Value->Text(), c.Existing_New_Folder ? "New Folder (2)" : "New Folder");
    B.New_Dir_Value->Set_Text(c.Typed);
    if (c.Key == 0) {
      B.NewDirValueExit(B.New_Dir_Value);
    } else {
      std::uint16_t k = c.Key;
      // The key is passed by reference; a handler that has used it sets it to 0 so that nothing
      // else acts on it.
      B.NewDirValueKeyPress(B.New_Dir_Value, k);
      EXPECT_EQ(k, 0) << "the key is taken";
    }
    EXPECT_EQ(D.Entries(), c.Entries);
    EXPECT_EQ(!B.New_Folder().New_Dir().empty(), c.Still_Naming);
    if (!c.Still_Naming) {
      EXPECT_FALSE(B.New_Dir_Value->Visible());
      // After Enter the chooser stands in the new folder, after giving up it is back in the
      // parent. D.Path() ends with a slash, which is why the typed name can be appended directly.
      const std::string Expected = c.Key == Vk_Return ? D.Path() + c.Typed : Without_Slash(D.Path());
      EXPECT_EQ(B.Directory_List->Directory(), Expected);
    }
    // A naming still going on ends with the chooser's next opening.
    Open_On("", D.Path());
    EXPECT_TRUE(B.New_Folder().New_Dir().empty());
    // Opening again abandons an unfinished naming and removes its folder: two entries become one,
    // and one becomes none. Finished folders stay.
    EXPECT_EQ(D.Entries().size(), c.Entries.size() - (c.Still_Naming ? 1 : 0));
  }
}

TEST_F(File_Browse_Test, GoBackDir_Gives_The_Parent_In_Place) {
  std::string p = "/data/runs/";
  TBrowse_Method::GoBackDir(p);
  EXPECT_EQ(p, "/data");
  TBrowse_Method::GoBackDir(p);
  EXPECT_EQ(p, "/");
  // The root has no parent, so the step leads to the home directory instead of an empty path.
  TBrowse_Method::GoBackDir(p);
  EXPECT_EQ(p, Without_Slash(os::Home_Dir()));
}

// ---- Preview

TEST_F(File_Browse_Test, Preview_Of_A_Dealiased_Recording_Takes_The_Second_Sub_Block) {
  Q.Measured_Data = 0;
  Q.Nb_Gates = 6;
  Q.Aliasing_Ctrl_1 |= 1;
  Q.Velocity_Offset = 0;
  Q.Freq_Emi = 4000;
  Q.User_Velocity = 12345;
  Q.User_Depth = 80;
  Q.Mpx_Mode = 2;
  const std::vector<uint8_t> Reference{1, 2, 3, 4, 5, 6};  // rising
  const std::vector<uint8_t> Velocity{60, 50, 40, 30, 20, 10};  // falling
  // The two sub-blocks run in opposite directions, so the slope of the drawn curve tells which of
  // them the preview took.
  const File_Bytes Rec = Dealiased_Record(Reference, Velocity, 3);
  Write_Measure("alias.bdd", "6.07.3", "two PRF", {Rec, Rec});
  // Changed after the file is written: the captions and the six points expected below can then
  // come only from the file.
  Q.Aliasing_Ctrl_1 = 0;
  Q.Nb_Gates = 99;

  ASSERT_TRUE(Open_On("alias"));
  EXPECT_EQ(Caption("Lbl_Pnl_Get_File_No_Selection"), "");
  EXPECT_TRUE(Visible("Btn_Pnl_GetFile_Accept"));
  EXPECT_TRUE(Visible("Pnl_GetFile_Info"));
  EXPECT_EQ(Caption("Lbl_Pnl_GetFile_version"), "QUOR version = 6.07.3");
  EXPECT_EQ(Caption("Lbl_Pnl_GetFile_FileSize"), "File size = " + std::to_string(fs::file_size(Dir.File("alias.bdd"))));
  EXPECT_TRUE(Caption("Lbl_Pnl_GetFile_FileDate").starts_with("Date and time = "));
  EXPECT_EQ(Win.Find<gui::Memo>("Pnl_GetFile_Comments")->Text(), "two PRF");
  EXPECT_EQ(Caption("Lbl_Pnl_GetFile_Nb_Prof"), "Nb profiles = 2");
  EXPECT_EQ(Caption("Lbl_Pnl_GetFile_Femi"), "Emitting frequency = 4.0 MHz");
  // The stored 12345 is in hundredths, 123.45 mm/s, and is shown with one decimal. The frequency
  // above is in thousandths in the same way, 4000 giving 4.0 MHz.
  EXPECT_EQ(Caption("Lbl_Pnl_GetFile_Velocity"), "Velocity range = 123.5 mm/s");
  EXPECT_EQ(Caption("Lbl_Pnl_GetFile_Depth"), "Depth range = 80 mm");
  EXPECT_EQ(Caption("Lbl_Pnl_GetFile_Mpx"), "Multiplexer enabled");
  EXPECT_EQ(Caption("Lbl_Pnl_GetFile_Channel"), "Channel : 3");
  EXPECT_EQ(Caption("Lbl_Pnl_GetFile_Curves"), "velocity");
  EXPECT_TRUE(Visible("Lbl_Pnl_GetFile_Cor_Alia"));

  TPrevisu_Plot& Plot = *Q.Ryn_Previsu;
  const auto& Curve = Plot.XY_Curves[1];
  ASSERT_EQ(Curve.Nb_Points, 6);
  EXPECT_EQ(Curve.Color, 255);
  EXPECT_EQ(Curve.Vmax_X, 6);
  // The scale reaches below zero because velocities are signed; the echo preview further down
  // starts at 0.
  EXPECT_EQ(Curve.Vmin_Y, -128);
  EXPECT_EQ(Curve.Vmax_Y, 255);
  // Falling values draw lower and lower (greater pixel rows): the velocities,
  // not the rising reference.
  for (int i = 1; i < 6; ++i) EXPECT_GT(Curve.XY_Pixels[i].Y, Curve.XY_Pixels[i - 1].Y) << i;
  EXPECT_EQ(Plot.XY_Curves[2].Nb_Points, 0) << "a velocity recording has one curve";
  gui::Control* Area = C("Pnl_GetFile_Profiles_Previsu");
  EXPECT_EQ(Plot.Left(), 2);
  // The plot leaves 2 pixels free on either side of its area.
  EXPECT_EQ(Plot.Width(), Area->Client_Width() - 4);
}

TEST_F(File_Browse_Test, A_Mean_Curve_Offers_The_Channels_Of_Its_File) {
  // A multiplexed recording of channels 4 and 2 (in that order), then one of
  // channel 1 alone: the list holds the file's channels, not the ten a
  // replay panel can name.
  Write_Measure("mpx.bdd", "6.07.3", "",
                {quor_test::Profile_Record(0, {1, 2}, 10, 1, 4), quor_test::Profile_Record(0, {1, 2}, 20, 1, 2),
                 quor_test::Profile_Record(0, {1, 2}, 30, 1, 4), quor_test::Profile_Record(0, {1, 2}, 40, 1, 2)});
  Write_Measure("one.bdd", "6.07.3", "", {quor_test::Profile_Record(0, {1, 2}, 10, 1, 1)});
  Q.CompPro_Mode = 3;
  for (const auto& [File, Channels] : {std::pair<const char*, std::vector<std::string>>{"mpx", {"2", "4"}},
                                       {"one", {"1"}}}) {
    SCOPED_TRACE(File);
    ASSERT_TRUE(Open_On(File));
    auto* List = Win.Find<gui::Combo_Box>("Combo_CompPro_Channel");
    std::vector<std::string> Items;
    for (int i = 0; i < List->Count(); ++i) Items.push_back(List->Item(i));
    // The profiles come as 4, 2, 4, 2, and the list is expected sorted and without repeats, with
    // its first channel selected.
    EXPECT_EQ(Items, Channels);
    EXPECT_EQ(List->Item_Index(), 0);
  }
  // Q keeps its value after the test, and a comparison mode left in it would change the layout and
  // the checks of the next one.
  Q.CompPro_Mode = 0;
}

TEST_F(File_Browse_Test, Preview_Of_Files_That_Cannot_Be_Taken) {
  Dir.Write("notes.txt", std::string("not a recording\r\n"));
  // Has the extension of a recording but not the content, so a check of the name alone would let
  // it through.
  Dir.Write("fake.bdd", std::string("not a recording either, but long enough to look\r\n"));
  Write_Measure("twin.bdd", "6.07.3", "", {quor_test::Profile_Record(0, {1, 2, 3}, 10, 1, 1)});
  // Shares its base name with a real recording. As the chosen name is kept without extension, the
  // chooser must not describe twin.bdd when the user has picked the text file.
  Dir.Write("twin.txt", std::string("text beside a recording"));
  // Without a filter the list holds the .txt files too, so they can be selected.
  Q.Filters_Type.clear();
  for (const char* File : {"notes.txt", "fake.bdd", "twin.txt"}) {
    SCOPED_TRACE(File);
    Open_On("");
    M()->Files_List->Set_File_Name(File);
    M()->Files_List_Change(M()->Files_List);
    EXPECT_EQ(Caption("Lbl_Pnl_Get_File_No_Selection"), "The selected file is not a compatible RYN file");
    EXPECT_FALSE(Visible("Btn_Pnl_GetFile_Accept"));
    EXPECT_FALSE(Visible("Pnl_GetFile_Info"));
  }
}

TEST_F(File_Browse_Test, Preview_Of_A_Release_4_File_Names_Its_Version) {
  // Selects echo data, whose values are not signed: the curve caption changes to "echo" and the
  // scale starts at 0.
  Q.Measured_Data = 1;
  Q.Nb_Gates = 4;
  Write_Measure("old.bdd", "4.05.2", "release 4", {quor_test::Profile_Record(1, {10, 200, 30, 40}, 10, 1, 2)});
  ASSERT_TRUE(Open_On("old"));
  EXPECT_EQ(Caption("Lbl_Pnl_GetFile_version"), "QUOR version = 4.05.2");
  EXPECT_EQ(Caption("Lbl_Pnl_GetFile_Curves"), "echo");
  EXPECT_EQ(Q.Ryn_Previsu->XY_Curves[1].Vmin_Y, 0);
  EXPECT_EQ(Q.Ryn_Previsu->XY_Curves[1].Nb_Points, 4);
  EXPECT_TRUE(Visible("Btn_Pnl_GetFile_Accept"));
}

// A file without a profile is described, draws no curve (neither the other
// file's profile nor a line of zeros) and cannot be accepted for replay;
// its settings alone can be.
TEST_F(File_Browse_Test, A_File_Without_Records_Previews_No_Profile_And_Is_Refused) {
  Q.Nb_Gates = 5;
  Write_Measure("full.bdd", "6.07.3", "", {quor_test::Profile_Record(0, {1, 2, 3, 4, 5}, 10, 1, 1)});
  Write_Measure("empty.bdd", "6.07.3", "depth blocks only", {});
  // Ends right after the header, without even the depth block that Write_Measure adds.
  File_Bytes Header = quor_test::Current_Header("BINQUOR", "6.07.3", "header only", Slots(), {});
  Dir.Write("header.bdd", Header);
  // A good file goes first so that there is a curve and a filled record memory that the empty
  // files could wrongly show or overwrite.
  ASSERT_TRUE(Open_On("full"));
  ASSERT_EQ(Q.Ryn_Previsu->XY_Curves[1].Nb_Points, 5);
  // Copies the memory up to and including its last byte, to compare it after each empty file.
  const std::vector<uint8_t> Memory(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Max + 1);
  for (const char* File : {"empty", "header"}) {
    for (bool Settings_Only : {false, true}) {
      SCOPED_TRACE(std::string(File) + (Settings_Only ? ", settings only" : ""));
      Q.Read_Only_Settings = Settings_Only;
      ASSERT_TRUE(Open_On(File));
      EXPECT_TRUE(Visible("Pnl_GetFile_Info"));
      EXPECT_EQ(Caption("Lbl_Pnl_GetFile_Nb_Prof"), "Nb profiles = 0");
      EXPECT_EQ(Caption("Lbl_Pnl_GetFile_Channel"), "Channel : ");
      EXPECT_EQ(Q.Ryn_Previsu->XY_Curves[1].Nb_Points, 0) << "no curve";
      EXPECT_EQ(std::vector<uint8_t>(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Max + 1), Memory) << "the memory is kept";
      // The same file is refused for a replay, which needs profiles, and accepted when just its
      // settings are wanted.
      EXPECT_EQ(Visible("Btn_Pnl_GetFile_Accept"), Settings_Only);
      EXPECT_EQ(Caption("Lbl_Pnl_Get_File_No_Selection"),
                Settings_Only ? "" : "ERROR: The selected file holds no profile");
    }
  }
  Q.Read_Only_Settings = false;
}

// A previous-generation file is described as the file chosen.
TEST_F(File_Browse_Test, Preview_Of_A_Previous_Generation_File_Describes_It) {
  std::vector<int32_t> O(256, 0);
  O[1] = 1000, O[2] = 1, O[70] = 4000, O[5] = 6, O[6] = 32, O[9] = 1480, O[10] = 2, O[11] = 500, O[12] = 2000;
  O[20] = 1000, O[27] = 64, O[30] = 8;
  File_Bytes f = quor_test::Plen_Header("4.03.2", "old", O, {}, 7);
  quor_test::Append(f, quor_test::Plen_Record(std::vector<uint8_t>(6, 1), 1000000, 1));
  Dir.Write("plen.bdd", f);
  // Dates the file 400 days back, so that a caption showing the present time, or the date of
  // something written during the test, would not match.
  fs::last_write_time(Dir.File("plen.bdd"), fs::file_time_type::clock::now() - std::chrono::hours(24 * 400));
  ASSERT_TRUE(Open_On("plen"));
  EXPECT_EQ(Caption("Lbl_Pnl_GetFile_version"), "PLEN version = 4.03.2");
  EXPECT_EQ(Caption("Lbl_Pnl_GetFile_FileSize"), "File size = " + std::to_string(f.size()));
  EXPECT_EQ(Caption("Lbl_Pnl_GetFile_FileDate"), "Date and time = " + Disk::File_Date_Text(Dir.File("plen.bdd")));
  EXPECT_TRUE(Visible("Btn_Pnl_GetFile_Accept"));
}

// Refused files say why, with the preview on or off, and keep saying it
// when the preview is turned off or on.
TEST_F(File_Browse_Test, Refusals_Are_Told_In_Both_Preview_States) {
  Q.Nb_Gates = 5;
  Write_Measure("good.bdd", "6.07.3", "", {quor_test::Profile_Record(0, {1, 2, 3, 4, 5}, 10, 1, 1)});
  const File_Bytes Good = Dir.Read_Bytes("good.bdd");
  // Keeps 20000 bytes, less than the 31268 of a measurement file's header, so the reader runs out
  // of data before any record.
  Dir.Write("cut.bdd", File_Bytes(Good.begin(), Good.begin() + 20000));
  Write_Measure("empty.bdd", "6.07.3", "", {});
  Dir.Write("old.bdd", quor_test::Plen_Header("3.02.0", "", std::vector<int32_t>(256, 0), {}, 0));
  struct Case {
    const char* File;
    std::string Refusal;
  };
  const Case cases[] = {
      {"cut", "ERROR: The selected file is cut short, can not read it"},
      {"empty", "ERROR: The selected file holds no profile"},
      {"old", "ERROR: The PLEN Data file is to old, can not read it"},
  };
  gui::Control* P = C("Pnl_GetFile");
  Panels::Show_Panel(P);
  auto* Toggle = Win.Find<TNv_Button_V1>("Btn_GetFile_preview");
  ASSERT_NE(Toggle, nullptr);
  // The refusal is read whole: inside the panel, clear of the chooser and of
  // the buttons shown.
  const auto Readable = [&](const char* When) {
    SCOPED_TRACE(When);
    const gui::Rect Msg = C("Lbl_Pnl_Get_File_No_Selection")->Bounds_Rect();
    const auto Overlap = [](const gui::Rect& a, const gui::Rect& b) {
      return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
    };
    EXPECT_FALSE(Overlap(Msg, C("Pnl_GetFile_Browse")->Bounds_Rect()));
    // Only the buttons on view count: Accept is hidden for a refused file, and the message may use
    // its place.
    for (const char* b : {"Btn_Pnl_GetFile_Accept", "Btn_Pnl_GetFile_Cancel", "Btn_GetFile_preview"})
      if (C(b)->Visible()) EXPECT_FALSE(Overlap(Msg, C(b)->Bounds_Rect())) << b;
    EXPECT_GE(Msg.Left, 0);
    EXPECT_LE(Msg.Right, P->Width());
  };
  for (const Case& c : cases) {
    for (bool Preview_First : {true, false}) {
      SCOPED_TRACE(std::string(c.File) + (Preview_First ? ", preview on" : ", preview off"));
      Q.GetFile_Preview = Preview_First;
      // The button is kept in step with Q, so that the turn below is a real change of state in
      // both directions.
      Toggle->SetStatus(Preview_First ? Btn_On : Btn_Off);
      ASSERT_TRUE(Open_On(c.File));
      EXPECT_EQ(Caption("Lbl_Pnl_Get_File_No_Selection"), c.Refusal);
      EXPECT_FALSE(Visible("Btn_Pnl_GetFile_Accept"));
      Readable("opened");
      // The user turns the preview the other way.
      Toggle->SetStatus(Preview_First ? Btn_Off : Btn_On);
      // Setting the status does not run the handler, so it is called here; it has to take the new
      // preview state from the button and then examine the file again, or the refusal would be
      // lost.
      Win.Window().Btn_GetFile_previewChange_State(Toggle);
      EXPECT_EQ(Q.GetFile_Preview, !Preview_First);
      EXPECT_EQ(Caption("Lbl_Pnl_Get_File_No_Selection"), c.Refusal);
      EXPECT_FALSE(Visible("Btn_Pnl_GetFile_Accept"));
      EXPECT_TRUE(Visible("Lbl_Pnl_Get_File_No_Selection"));
      Readable("preview turned");
    }
  }
  // A good file after them is offered again.
  ASSERT_TRUE(Open_On("good"));
  EXPECT_EQ(Caption("Lbl_Pnl_Get_File_No_Selection"), "");
  EXPECT_TRUE(Visible("Btn_Pnl_GetFile_Accept"));
  Panels::Hide_Panel(P);
}

TEST_F(File_Browse_Test, An_IQ_Comparison_Refuses_Other_Files_With_A_Message) {
  Write_Measure("run.bdd", "6.07.3", "", {quor_test::Profile_Record(0, {1, 2, 3}, 10, 1, 1)});
  // Adds up to 19, the IQ source of the layout cases.
  Q.CompPro_Mode = 1 | 2 | 16;
  Open_On("run");
  EXPECT_EQ(Messages, std::vector<std::string>{"Error: The selected file is not an IQ file"});
  EXPECT_EQ(Q.Exit_Panel, 0);
  EXPECT_TRUE(Visible("Btn_Pnl_GetFile_Accept")) << "a message only";
  EXPECT_TRUE(Visible("Pnl_CompPro_SelIQ"));
  Q.CompPro_Mode = 0;
}

// Raw IQ data holds no profile to average: a velocity comparison does not
// take it as a source, the IQ comparison does.
TEST_F(File_Browse_Test, A_Velocity_Comparison_Refuses_Raw_IQ_Files) {
  // Differs from the files of Write_Measure in the mark at the start of the header, "BIQQUOR" in
  // place of "BINQUOR", and holds no profile record.
  File_Bytes iq = quor_test::Current_Header("BIQQUOR", "6.07.3", "", Slots(), std::vector<uint8_t>(20480, 0));
  quor_test::Append(iq, quor_test::Depth_Record({10, 20, 30, 40, 50, 60}, 1));
  Dir.Write("raw.bdd", iq);
  Write_Measure("run.bdd", "6.07.3", "", {quor_test::Profile_Record(0, {1, 2, 3}, 10, 1, 1)});
  Q.CompPro_Mode = 1 | 2;
  Open_On("raw");
  EXPECT_EQ(Caption("Lbl_Pnl_Get_File_No_Selection"), "The selected file is an IQ file");
  EXPECT_FALSE(Visible("Btn_Pnl_GetFile_Accept"));
  // An ordinary recording right after the refused one shows that the message and the hidden button
  // do not stick.
  Open_On("run");
  EXPECT_EQ(Caption("Lbl_Pnl_Get_File_No_Selection"), "");
  EXPECT_TRUE(Visible("Btn_Pnl_GetFile_Accept"));
  Q.CompPro_Mode = 1 | 2 | 16;
  // Emptied so that the next check sees only the messages of the IQ opening.
  Messages.clear();
  Open_On("raw");
  EXPECT_TRUE(Messages.empty());
  EXPECT_NE(Caption("Lbl_Pnl_Get_File_No_Selection"), "The selected file is an IQ file");
  Q.CompPro_Mode = 0;
}

TEST_F(File_Browse_Test, Without_Preview_Only_The_Settings_Are_Read) {
  Q.Nb_Gates = 5;
  Write_Measure("run.bdd", "6.07.3", "", {quor_test::Profile_Record(0, {1, 2, 3, 4, 5}, 10, 1, 1)});
  // Differs from the 5 gates stored in the file, so finding 5 again proves that the settings were
  // read.
  Q.Nb_Gates = 77;
  Q.GetFile_Preview = false;
  ASSERT_TRUE(Open_On("run"));
  EXPECT_EQ(Q.Nb_Gates, 5) << "the file's settings are loaded";
  // Holds because TearDown clears the pointer after each test; a record memory left over from
  // another one would look like a preview.
  EXPECT_EQ(Q.Ptr_Mem_Pro_Base, nullptr) << "no record is read";
  EXPECT_FALSE(Visible("Pnl_GetFile_Info"));
  EXPECT_TRUE(Visible("Btn_Pnl_GetFile_Accept"));
}

// ---- Handlers

TEST_F(File_Browse_Test, The_Preview_Toggle_Lays_Out_Again_And_Describes_The_File) {
  Q.Nb_Gates = 5;
  Write_Measure("run.bdd", "6.07.3", "", {quor_test::Profile_Record(0, {1, 2, 3, 4, 5}, 10, 1, 1)});
  Q.GetFile_Preview = false;
  Open_On("run");
  gui::Control* P = C("Pnl_GetFile");
  Panels::Show_Panel(P);
  auto* Toggle = Win.Find<TNv_Button_V1>("Btn_GetFile_preview");
  ASSERT_NE(Toggle, nullptr);
  // The panel keeps this width through both turns, and only the browser gives room to the info
  // panel or takes it back.
  const int W = P->Width();

  Toggle->SetStatus(Btn_On);
  Win.Window().Btn_GetFile_previewChange_State(Toggle);
  EXPECT_TRUE(Q.GetFile_Preview);
  EXPECT_TRUE(Visible("Pnl_GetFile_Info"));
  EXPECT_EQ(C("Pnl_GetFile_Browse")->Width(), W - C("Pnl_GetFile_Info")->Width() - 30);
  // The file was opened without preview, so its records have not been counted until the toggle
  // asks for the description.
  EXPECT_EQ(Caption("Lbl_Pnl_GetFile_Nb_Prof"), "Nb profiles = 1");
  EXPECT_EQ(Panels::Panel_In_Which_Mouse_Is_Forced(), P) << "the pointer is confined again";

  Toggle->SetStatus(Btn_Off);
  Win.Window().Btn_GetFile_previewChange_State(Toggle);
  EXPECT_FALSE(Q.GetFile_Preview);
  EXPECT_FALSE(Visible("Pnl_GetFile_Info"));
  EXPECT_EQ(C("Pnl_GetFile_Browse")->Width(), W - 20);
  EXPECT_EQ(Panels::Panel_In_Which_Mouse_Is_Forced(), P);
  Panels::Hide_Panel(P);
}

TEST_F(File_Browse_Test, Accept_And_Cancel_Answer_The_Panel) {
  // Accept answers 1 and Cancel 2 in Q.Exit_Panel, which is set to 0 before each press so that an
  // old answer cannot pass.
  for (const auto& [Button, Answer] : {std::pair{"Btn_Pnl_GetFile_Accept", 1}, {"Btn_Pnl_GetFile_Cancel", 2}}) {
    auto* b = Win.Find<TNv_Button_V1>(Button);
    ASSERT_NE(b, nullptr);
    b->SetStatus(Btn_On);
    Q.Exit_Panel = 0;
    // Neither button may change the settings. The Cancel of the extract panel is different, as it
    // reloads the channel's stored parameters.
    Q.Nb_Gates = 33;
    if (Answer == 1) Win.Window().Btn_Pnl_GetFile_AcceptChange_State(b);
    else Win.Window().Btn_Pnl_GetFile_CancelChange_State(b);
    EXPECT_EQ(Q.Exit_Panel, Answer) << Button;
    EXPECT_EQ(b->Status(), Btn_Off) << Button;
    EXPECT_EQ(Q.Nb_Gates, 33) << Button << ": the saved state is its saver's to recall";
  }
}

// Escape while a folder is being named is the folder's: the window leaves
// the key to the name's field, which abandons the folder; the next Escape
// cancels the panel.
TEST_F(File_Browse_Test, Escape_Abandons_A_Folder_Being_Named_Before_It_Cancels_The_Panel) {
  Open_On("");
  gui::Control* P = C("Pnl_GetFile");
  Panels::Show_Panel(P);
  M()->New_Directory(M()->Btn_New_Dir);
  ASSERT_EQ(Dir.Entries(), std::vector<std::string>{"New Folder"});
  std::uint16_t Key = Vk_Escape;
  Win.Window().FormKeyDown(&Win.Window(), Key, 0);
  // The key must come through unchanged: a handler that set it to 0 would keep the name field from
  // seeing the Escape.
  EXPECT_EQ(Key, Vk_Escape);
  EXPECT_EQ(Q.Exit_Panel, 0);
  M()->NewDirValueKeyPress(M()->New_Dir_Value, Key);
  EXPECT_TRUE(Dir.Entries().empty());
  // Set again because the name field has taken the first Escape and left 0 in the variable.
  Key = Vk_Escape;
  Win.Window().FormKeyDown(&Win.Window(), Key, 0);
  EXPECT_EQ(Key, 0);
  EXPECT_EQ(Q.Exit_Panel, 2);
  Panels::Hide_Panel(P);
}

TEST_F(File_Browse_Test, Closing_Frees_The_Chooser_And_A_Folder_Being_Named) {
  Open_On("");
  M()->New_Directory(M()->Btn_New_Dir);
  ASSERT_EQ(Dir.Entries(), std::vector<std::string>{"New Folder"});
  File_Browse::Close_GetFile_Browse();
  EXPECT_EQ(M(), nullptr);
  // Closing in the middle of a naming removes the provisional folder as well, just as Escape
  // would.
  EXPECT_TRUE(Dir.Entries().empty());
  EXPECT_EQ(Win.Find<gui::Control>("Files_List"), nullptr);
  File_Browse::Close_GetFile_Browse();  // nothing left to free
  // A chooser the start-up did not make is made when the panel opens.
  EXPECT_FALSE(Open_On(""));
  EXPECT_NE(M(), nullptr);
}

TEST(File_Browse_Program, The_Start_Up_Makes_The_Chooser_Once_And_The_Shutdown_Frees_It) {
  startup_test::Program p;
  p.Quit_After = 2;
  // Kept to show that a chooser existed during the run. The object is gone after the shutdown, so
  // the pointer is compared with null and not followed.
  TBrowse_Method* While_Running = nullptr;
  int32_t Choosers = 0;
  bool Inside_The_Panel = false;
  p.On_Profile = [&](int32_t) {
    While_Running = File_Browse::Browse_Method();
    // The lists sit inside the panel, while the chooser object itself is a child of the main
    // window, where the loop below counts it.
    Inside_The_Panel = p.Main().Find("Pnl_GetFile_Browse")->Find("Files_List") != nullptr;
    // Starts from 0 at each profile, since the callback runs more than once and would otherwise
    // add the same chooser again.
    Choosers = 0;
    for (gui::Control* c : p.Main().Children()) Choosers += dynamic_cast<TBrowse_Method*>(c) != nullptr ? 1 : 0;
  };
  p.Start();
  p.Run();
  EXPECT_TRUE(p.Ended());
  EXPECT_NE(While_Running, nullptr);
  EXPECT_EQ(Choosers, 1);
  EXPECT_TRUE(Inside_The_Panel);
  EXPECT_EQ(File_Browse::Browse_Method(), nullptr) << "freed at the shutdown";
  EXPECT_EQ(p.Main().Find("Files_List"), nullptr);
}

// ---- Shots

TEST_F(File_Browse_Test, Shots_Of_The_Panel_With_And_Without_Preview) {
  Q.Measured_Data = 0;
  Q.Nb_Gates = 60;
  std::vector<uint8_t> v(60);
  for (int i = 0; i < 60; ++i) v[static_cast<std::size_t>(i)] = static_cast<uint8_t>(40 * std::sin(i / 9.0));
  Write_Measure("profile.bdd", "6.07.3", "Pipe flow, 20 degrees", {quor_test::Profile_Record(0, v, 10, 1, 1)});
  // The folder and the text file fill the lists for the picture, although the filter keeps
  // notes.txt out of the file list.
  fs::create_directory(Dir.Path() + "Older");
  Dir.Write("notes.txt", std::string("x"));
  Q.Filters_Type = "(*.BDD)|*.BDD|  (*.*)|*.*";
  gui::Control* P = C("Pnl_GetFile");
  for (const bool Preview : {true, false}) {
    Q.GetFile_Preview = Preview;
    Win.Find<gui::Label>("Lbl_Pnl_GetFile")->Set_Caption("Get file");
    ASSERT_TRUE(Open_On("profile"));
    P->Show();
    P->Bring_To_Front();
    const std::string Path = Win.Shot(Preview ? "get_file_preview.png" : "get_file_no_preview.png");
    ASSERT_FALSE(Path.empty());
    const gui::test::Picture Shot = gui::test::Picture::Load(Path);
    EXPECT_GT(Shot.Count_Other(gui::test::Area_In(*C("Pnl_GetFile_Browse"), Win.Window()), 7358528), 300);
    if (Preview) {
      // 255 is the colour the preview curve is drawn in, so enough of these pixels inside the plot
      // area mean that the profile is really on the picture.
      EXPECT_GT(Shot.Count(gui::test::Area_In(*C("Pnl_GetFile_Profiles_Previsu"), Win.Window()), 255), 20)
          << "the red profile";
    }
  }
  // A file that cannot be taken, then the comparison's curve and IQ selections.
  Q.Filters_Type.clear();
  Q.GetFile_Preview = true;
  Open_On("notes");
  Win.Shot("get_file_not_compatible.png");
  EXPECT_FALSE(Visible("Btn_Pnl_GetFile_Accept"));
  // A recording without a profile: described, no curve, the refusal in sight.
  Write_Measure("no_profile.bdd", "6.07.3", "Pipe flow, nothing recorded", {});
  ASSERT_TRUE(Open_On("no_profile"));
  {
    const gui::test::Picture Shot = gui::test::Picture::Load(Win.Shot("get_file_no_profile.png"));
    // Not one pixel of the curve's colour may be left, neither from the profile shown before nor
    // as a flat line of zeros.
    EXPECT_EQ(Shot.Count(gui::test::Area_In(*C("Pnl_GetFile_Profiles_Previsu"), Win.Window()), 255), 0)
        << "no red profile";
    EXPECT_FALSE(Visible("Btn_Pnl_GetFile_Accept"));
  }
  for (const auto& [Mode, File] : {std::pair{3, "get_file_comparison_curve.png"}, {19, "get_file_comparison_iq.png"}}) {
    Q.CompPro_Mode = Mode;
    Q.Nb_Blocks_On_File = 1;
    ASSERT_TRUE(Open_On("profile"));
    Win.Shot(File);
    EXPECT_TRUE(Visible(Mode == 3 ? "Pnl_CompPro_SelCurve" : "Pnl_CompPro_SelIQ"));
  }
  Q.CompPro_Mode = 0;
}

}  // namespace
