/*
 * Drives the browse button and the modal chooser it opens with injected mouse and key input, over
 * a temporary tree that $HOME points into. A test sets the button's inputs and hands Run a list of
 * steps, which an idle handler plays one by one while Open_Fiche_Browse blocks. The chooser's
 * controls are found by name and exist only while it is open, so steps alone may touch them, and
 * what is needed later is copied into locals. Once Run returns, the tests check the button's
 * outputs and the folders on disk.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/Application.h"
#include "platform/gui/Form.h"
#include "platform/gui/Input_Injector.h"
#include "platform/gui/Pointer.h"
#include "platform/gui/Std_Controls.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/os/Temp_Dir.h"
#include "widgets/Nv_Browse_V1.h"

namespace {

namespace fs = std::filesystem;

// Several passes, so that messages queued while the first ones are handled get their turn too.
void Pump() {
  for (int i = 0; i < 4; ++i) gui::Application::Instance().Process_Messages();
}

// A browse button on a shown window, over a temporary tree:
//   Data/Runs/RUN1.BDD, Data/Runs/notes.txt, Data/Other/, home/ ($HOME).
class Browse_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    gui::test::Ensure_Application();
    // Stays without a value when HOME was not set, so that TearDown can unset it again rather than
    // leave it empty.
    if (const char* h = std::getenv("HOME")) Old_Home = h;
    // Paths are compared as strings, and both Path and the '@' of the cases bring their own slash,
    // so Root must not end in one.
    Root = Tmp.Path().substr(0, Tmp.Path().size() - 1);
    Tmp.Write("Data/Runs/RUN1.BDD", std::string(64, 'x'));
    Tmp.Write("Data/Runs/notes.txt", "notes");
    fs::create_directories(Tmp.File("Data/Other"));
    fs::create_directories(Tmp.File("home"));
    // The environment belongs to the whole process, hence the restoring in TearDown. The 1
    // overwrites a value already there.
    setenv("HOME", (Root + "/home").c_str(), 1);
    Owner = std::make_unique<gui::Form>();
    Owner->Set_Bounds(40, 40, 300, 200);
    Owner->Set_Visible(true);
    Browse = new TNv_Browse_V1(Owner.get());
    Browse->Set_Bounds(20, 20, 80, 25);
    Pump();
  }

  void TearDown() override {
    // A handler installed by Run refers to that call's locals, so none may be left when messages
    // are pumped below.
    gui::Application::Instance().Set_Idle_Handler({});
    // The window goes before the last Pump, so that messages left by its closing are handled here
    // and not in the next test.
    Owner.reset();
    Pump();
    if (Old_Home)
      setenv("HOME", Old_Home->c_str(), 1);
    else
      unsetenv("HOME");
  }

  // Opens the chooser and plays the steps, one per idle call of its modal
  // loop (the input a step injects is delivered before the next one runs).
  void Run(std::vector<std::function<void()>> Steps) {
    // The handler below holds references to these locals. That works because Open_Fiche_Browse
    // returns only after the chooser has closed, and the handler is removed right after it.
    std::size_t Next = 0;
    int Idle = 0;
    gui::Application& App = gui::Application::Instance();
    Press_Elsewhere();
    // Done is false on each call, which marks the idle work as unfinished and keeps the calls
    // coming. Calls made while no chooser is open use up no step.
    App.Set_Idle_Handler([&](bool& Done) {
      Done = false;
      if (!Fiche()) return;
      if (Next < Steps.size()) {
        // Next moves on before the step runs. Should a step's own pumping lead to another idle
        // call, that call takes the following step instead of repeating this one.
        Steps[Next++]();
      } else if (++Idle > 2000) {
        // Idle counts only the calls after the last step. Past 2000 of them the test fails and
        // closes the chooser itself, since the modal loop would otherwise never end.
        ADD_FAILURE() << "the chooser stayed open";
        Fiche()->Close();
      }
    });
    Browse->Open_Fiche_Browse();
    App.Set_Idle_Handler({});
    // A step that closes the chooser too early leaves the later ones unplayed, together with their
    // checks; the count makes that a failure.
    EXPECT_EQ(Next, Steps.size()) << "steps left when the chooser closed";
  }

  // A click on an empty spot of the owner window, so that the next click is
  // never taken for the second half of a double click with the last one.
  void Press_Elsewhere() {
    // Five pixels in from the bottom right corner, far from the button, which covers x 20 to 100
    // and y 20 to 45.
    gui::Pointer::Set_Position(Owner->Client_To_Screen({Owner->Client_Width() - 5, Owner->Client_Height() - 5}));
    gui::Injector().Left_Down();
    gui::Injector().Left_Up();
    Pump();
  }

  // Null while no chooser is open, so Find and the helpers built on it belong inside the steps of
  // Run.
  gui::Form* Fiche() { return Browse->Fiche_Browse(); }
  template <class T>
  T* Find(const std::string& Name) {
    T* c = Fiche()->Find_As<T>(Name);
    EXPECT_NE(c, nullptr) << Name;
    return c;
  }
  gui::Directory_List_Box* Dir_List() { return Find<gui::Directory_List_Box>("DirectoryList"); }
  gui::File_List_Box* Files() { return Find<gui::File_List_Box>("FilesList"); }
  gui::Edit* New_Dir_Edit() { return Find<gui::Edit>("NewDirValue"); }

  // Only injects the click. Inside Run its effect shows in the next step, so checks go there;
  // outside Run the caller has to call Pump.
  void Click_On(gui::Control* c) {
    gui::Pointer::Set_Position(c->Client_To_Screen({c->Width() / 2, c->Height() / 2}));
    gui::Injector().Left_Down();
    gui::Injector().Left_Up();
  }
  void Click(const std::string& Name) { Click_On(Find<gui::Control>(Name)); }
  // Sends key codes rather than text: capitals are the codes of the letter keys, and with no Shift
  // held "SERIES" arrives as "series".
  void Type(const std::string& Keys) {
    for (char k : Keys) gui::Injector().Key_Down(static_cast<std::uint16_t>(k));
  }

  std::string Path(const std::string& Rel) const { return Root + "/" + Rel; }

  quor_test::Temp_Dir Tmp;
  std::string Root;  // Tmp's path without the trailing '/'
  std::optional<std::string> Old_Home;
  std::unique_ptr<gui::Form> Owner;
  TNv_Browse_V1* Browse = nullptr;
};

// ------------------------------------------------------------ pre-selection

struct Pre_Case {
  const char* What;
  const char* Dir;  // '@' stands for the tree's root
  const char* File;
  // May begin with '@' as well. This is the directory the chooser's list shows on opening, which
  // can differ from Dir in case, in a trailing slash, or by falling back to home.
  const char* Shown_Dir;
  const char* Shown_File;  // the selected file's name, "" for none
  bool Falls_Back;         // Selected_Directory becomes the home directory
};

// Opens the chooser once for each case, reads in the first step what is selected, and cancels in
// the second. The same button serves all cases, so each one sets both inputs afresh.
TEST_F(Browse_Test, Pre_Selects_Directory_And_File) {
  const Pre_Case Cases[] = {
      {"two levels deep with the file", "@/Data/Runs", "RUN1.BDD", "@/Data/Runs", "RUN1.BDD", false},
      {"a trailing slash", "@/Data/Runs/", "notes.txt", "@/Data/Runs", "notes.txt", false},
      {"other case than on disk", "@/DATA/runs", "run1.bdd", "@/Data/Runs", "RUN1.BDD", false},
      {"a file that is not there", "@/Data/Runs", "RUN9.BDD", "@/Data/Runs", "", false},
      {"a directory that is not there", "@/Data/Nope", "RUN1.BDD", "@/home", "", true},
      {"no directory", "", "", "@/home", "", true},
      {"a drive of the older releases", "C:\\QUOR\\DATA", "RUN1.BDD", "@/home", "", true},
  };
  // Replaces a leading '@' only: "@/Data/Runs" becomes Root followed by "/Data/Runs". An empty
  // string and the drive path come back unchanged.
  const auto Expand = [this](std::string s) {
    if (!s.empty() && s[0] == '@') s = Root + s.substr(1);
    return s;
  };
  for (const Pre_Case& c : Cases) {
    SCOPED_TRACE(c.What);
    Browse->SetSelected_Directory(Expand(c.Dir));
    Browse->SetSelected_File(c.File);
    std::string Shown_Dir, Shown_File;
    Run({[&] {
           Shown_Dir = Dir_List()->Directory();
           // A negative index means that no file is selected, and is recorded as an empty name.
           const int i = Files()->Item_Index();
           Shown_File = i < 0 ? "" : Files()->Item(i);
         },
         [&] { Click("Btn_Cancel"); }});
    EXPECT_EQ(Shown_Dir, Expand(c.Shown_Dir));
    EXPECT_EQ(Shown_File, c.Shown_File);
    EXPECT_TRUE(Browse->Canceled());
    // Cancelling keeps the directory as it was written, so "@/DATA/runs" stays in that case
    // although the list shows "@/Data/Runs". Only a directory that could not be found is replaced
    // by home, even though the chooser was cancelled.
    EXPECT_EQ(Browse->Selected_Directory(), c.Falls_Back ? Root + "/home" : Expand(c.Dir));
    EXPECT_EQ(Browse->Fiche_Browse(), nullptr);
  }
}

// ------------------------------------------------------------ accept and cancel

TEST_F(Browse_Test, Accept_Gives_The_Chosen_Directory_And_File) {
  struct {
    const char* File;
    // Path_And_File goes without the extension: RUN1.BDD gives a path ending in "RUN1" and ".BDD"
    // apart.
    std::string Selected_File, Extension, Path_And_File;
  } const Cases[] = {
      {"RUN1.BDD", "RUN1.BDD", ".BDD", Path("Data/Runs/RUN1")},
      {"", "", "", ""},  // no file selected: four empty outputs
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.File);
    // Leaves an old value that accepting must replace, with empty text when no file is chosen. It
    // comes before the two setters below because writing it also sets the directory and the file.
    Browse->SetPath_And_File("/old/place/OLD");
    Browse->SetSelected_Directory(Path("Data/Runs"));
    Browse->SetSelected_File(c.File);
    Browse->SetStatus(Btn_On);  // as the press left it
    Run({[&] { Click("Btn_Accept"); }});
    EXPECT_FALSE(Browse->Canceled());
    EXPECT_EQ(Browse->Status(), Btn_Off);
    EXPECT_EQ(Browse->Selected_Directory(), Path("Data/Runs"));
    EXPECT_EQ(Browse->Selected_File(), c.Selected_File);
    EXPECT_EQ(Browse->File_Extension(), c.Extension);
    EXPECT_EQ(Browse->Path_And_File(), c.Path_And_File);
    EXPECT_EQ(Browse->Path_And_File_Extension(), c.Path_And_File + c.Extension);
  }
}

// Accepts once to have outputs worth keeping, then leaves the chooser in the two other ways and
// checks that the accepted path is still there.
TEST_F(Browse_Test, Cancel_And_The_Window_Close_Keep_The_Outputs) {
  Browse->SetSelected_Directory(Path("Data/Runs"));
  Browse->SetSelected_File("RUN1.BDD");
  Run({[&] { Click("Btn_Accept"); }});
  ASSERT_FALSE(Browse->Canceled());

  // The window manager's close keystroke closes the window without either
  // button: that is a cancel too.
  Browse->SetSelected_File("notes.txt");
  Browse->SetStatus(Btn_On);
  Run({[&] { Fiche()->Close(); }});
  EXPECT_TRUE(Browse->Canceled());
  EXPECT_EQ(Browse->Status(), Btn_Off);
  // Selected_File is the input written before opening and stays as set, while the full path below
  // still names the file accepted earlier.
  EXPECT_EQ(Browse->Selected_File(), "notes.txt");
  EXPECT_EQ(Browse->Path_And_File_Extension(), Path("Data/Runs/RUN1.BDD"));

  Run({[&] { Click("Btn_Cancel"); }});
  EXPECT_TRUE(Browse->Canceled());
}

// No chooser is opened and the path need not exist. The directory part keeps its trailing slash,
// so directory and name joined give the written path again.
TEST_F(Browse_Test, Writing_Path_And_File_Splits_It) {
  Browse->SetPath_And_File("/data/runs/RUN1");
  EXPECT_EQ(Browse->Selected_Directory(), "/data/runs/");
  EXPECT_EQ(Browse->Selected_File(), "RUN1");
  EXPECT_EQ(Browse->Path_And_File(), "/data/runs/RUN1");
}

// A trailing slash does not count as a level, and backslashes are read as slashes. The root, an
// empty path and a bare name have no parent to give, so the result is $HOME, which SetUp points
// into the tree.
TEST_F(Browse_Test, GoBackDir_Gives_The_Parent) {
  const struct {
    const char* Path;
    std::string Parent;
  } Cases[] = {
      {"/a/b", "/a"}, {"/a/b/", "/a"}, {"/a", "/"}, {"\\a\\b", "/a"},
      {"/", Root + "/home"}, {"", Root + "/home"}, {"a", Root + "/home"},
  };
  for (const auto& c : Cases) EXPECT_EQ(TNv_Browse_V1::GoBackDir(c.Path), c.Parent) << c.Path;
}

TEST_F(Browse_Test, A_Click_Fires_OnCLick) {
  int Clicks = 0;
  Browse->OnCLick = [&](gui::Control*) { ++Clicks; };
  Pump();
  Click_On(Browse);
  Pump();
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(Browse->Status(), Btn_On);  // the handler sets it back
  // From here a click must change nothing: the count stays at the 1 of the first click.
  Browse->SetDisabled(true);
  Press_Elsewhere();
  Click_On(Browse);
  Pump();
  EXPECT_EQ(Clicks, 1);
}

// ------------------------------------------------------------ layout

TEST_F(Browse_Test, Lays_Out_The_Chooser_With_And_Without_The_File_List) {
  // Works from the chooser's current client size, so the same checks hold before and after a
  // resize. It has to run inside a step, while the controls exist.
  const auto Check = [this](bool With_Files) {
    const int W = Fiche()->Client_Width();
    const int H = Fiche()->Client_Height();
    gui::Control* Dir = Dir_List();
    gui::Control* Cancel = Find<gui::Control>("Btn_Cancel");
    gui::Control* Accept = Find<gui::Control>("Btn_Accept");
    gui::Control* New_Dir = Find<gui::Control>("Btn_New_Dir");
    EXPECT_EQ(Fiche()->Caption(), "Directory and file selection");
    EXPECT_EQ(Dir->Left(), 10);
    // With a client width of 640 the directory list runs from 10 to 320, and the file list, after
    // a gap of 20, from 340 to 630. Without files the directory list takes the whole width less 10
    // at either side.
    EXPECT_EQ(Dir->Width(), With_Files ? W / 2 - 10 : W - 20);
    EXPECT_EQ(Dir->Top() + Dir->Height(), H - 75);
    // Left edge and bottom edge are compared as a pair, put in the first two fields of a Rect; the
    // other two are zero on both sides.
    EXPECT_EQ((gui::Rect{Cancel->Left(), Cancel->Top() + Cancel->Height()}), (gui::Rect{10, H - 5}));
    EXPECT_EQ(Accept->Left(), 100);
    EXPECT_EQ(Accept->Top(), Cancel->Top());
    EXPECT_EQ(New_Dir->Left() + New_Dir->Width(), Dir->Left() + Dir->Width());
    EXPECT_LT(New_Dir->Top() + New_Dir->Height(), Dir->Top());
    EXPECT_TRUE(New_Dir->Visible());
    gui::Control* List = Files();
    gui::Control* Filter = Find<gui::Control>("FilterList");
    EXPECT_EQ(List->Visible(), With_Files);
    EXPECT_EQ(Filter->Visible(), With_Files);
    // Hidden controls have no layout to keep, so their places are checked only when they are
    // shown.
    if (!With_Files) return;
    EXPECT_EQ(List->Left(), Dir->Left() + Dir->Width() + 20);
    EXPECT_EQ(List->Left() + List->Width(), W - 10);
    EXPECT_EQ(List->Top(), Dir->Top());
    EXPECT_EQ(List->Height(), Dir->Height());
    EXPECT_EQ(Filter->Left(), List->Left());
    EXPECT_EQ(Filter->Width(), List->Width());
    EXPECT_GT(Filter->Top(), List->Top() + List->Height() + 10);
    EXPECT_LE(Filter->Top() + Filter->Height(), H);
  };
  Browse->SetSelected_Directory(Path("Data"));
  for (bool With_Files : {true, false}) {
    SCOPED_TRACE(With_Files ? "with files" : "directories only");
    Browse->SetShowFilesList(With_Files);
    // The resize gets a step of its own, so that the new layout is in place when the second check
    // runs.
    Run({[&] { Check(With_Files); },
         [&] { Fiche()->Set_Client_Size(640, 420); },  // relaid at the resize
         [&] { Check(With_Files); },
         [&] { Click("Btn_Cancel"); }});
  }
}

// ------------------------------------------------------------ new folders

TEST_F(Browse_Test, An_Abandoned_New_Folder_Leaves_Nothing) {
  enum Way { Escape, Click_Elsewhere, Window_Closed };
  const struct {
    const char* What;
    Way How;
    bool Existing;  // a user's (empty) "New Folder" is there already
  } Cases[] = {
      {"Escape", Escape, false},
      {"a click elsewhere", Click_Elsewhere, false},
      {"the window closed", Window_Closed, false},
      {"Escape beside a user's folder", Escape, true},
      {"a click elsewhere beside a user's folder", Click_Elsewhere, true},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.What);
    // With the plain name taken, the chooser has to make "New Folder (2)", and giving up must
    // remove that one and leave the user's.
    if (c.Existing) fs::create_directories(Path("Data/New Folder"));
    const std::string Made = Path(c.Existing ? "Data/New Folder (2)" : "Data/New Folder");
    Browse->SetSelected_Directory(Path("Data"));
    // Set inside a step and checked after Run, so they stay false and fail the test if that step
    // never ran.
    bool Naming = false, Made_It = false;
    std::vector<std::function<void()>> Steps{
        [&] { Click("Btn_New_Dir"); },
        [&] {
          // The folder is on disk as soon as the button is clicked, before it has its final name;
          // that is why abandoning it has something to clean up.
          Made_It = fs::is_directory(Made);
          Naming = New_Dir_Edit()->Visible() && New_Dir_Edit()->Focused() && New_Dir_Edit()->Text() == fs::path(Made).filename();
          EXPECT_EQ(Dir_List()->Directory(), Made);
          if (c.How == Escape) gui::Injector().Key_Down(27);
          if (c.How == Click_Elsewhere) Click_On(Files());
          if (c.How == Window_Closed) Fiche()->Close();
        }};
    // Closing the window ends the chooser, and Run would report a further step as left over. The
    // other two ways only end the naming, so the chooser must be back in Data and still has to be
    // cancelled.
    if (c.How != Window_Closed) {
      Steps.push_back([&] {
        EXPECT_FALSE(New_Dir_Edit()->Visible());
        EXPECT_EQ(Dir_List()->Directory(), Path("Data"));
        Click("Btn_Cancel");
      });
    }
    Run(Steps);
    EXPECT_TRUE(Made_It);
    EXPECT_TRUE(Naming);
    EXPECT_FALSE(fs::exists(Made));
    EXPECT_EQ(fs::is_directory(Path("Data/New Folder")), c.Existing);
    // Frees the name for the next case. Nothing happens when the folder is absent.
    fs::remove(Path("Data/New Folder"));
  }
}

// Tries a name that is taken, then a free one, and accepts. Each key press is checked in the step
// after it, once the chooser has handled it.
TEST_F(Browse_Test, Enter_Names_The_New_Folder) {
  Browse->SetSelected_Directory(Path("Data"));
  bool Still_Naming = false;
  Run({[&] { Click("Btn_New_Dir"); },
       // A name in use (whatever its case) is refused: naming goes on.
       [&] { Type("OTHER"); },
       [&] { gui::Injector().Key_Down(13); },
       [&] {
         // After the refusal the edit is still open and the folder still has its provisional name.
         Still_Naming = New_Dir_Edit()->Visible() && fs::is_directory(Path("Data/New Folder"));
         // Typing replaces what the edit held: the folder ends up as "series", with nothing left
         // of the refused name.
         Type("SERIES");
       },
       [&] { gui::Injector().Key_Down(13); },
       [&] {
         EXPECT_FALSE(New_Dir_Edit()->Visible());
         EXPECT_EQ(Dir_List()->Directory(), Path("Data/series"));
         Click("Btn_Accept");
       }});
  EXPECT_TRUE(Still_Naming);
  EXPECT_TRUE(fs::is_directory(Path("Data/series")));
  // The new folder was renamed, not made a second time, and the existing one whose name was tried
  // is still there.
  EXPECT_FALSE(fs::exists(Path("Data/New Folder")));
  EXPECT_TRUE(fs::is_directory(Path("Data/Other")));
  EXPECT_EQ(Browse->Selected_Directory(), Path("Data/series"));
}

// ------------------------------------------------------------ screenshot

TEST_F(Browse_Test, Screenshot_Of_The_Chooser) {
  // More files and a subfolder, to give both lists enough entries for the pixel counts below.
  for (const char* f : {"RUN2.BDD", "RUN3.BDD", "FLOW_0412.BDD", "calib.txt"}) Tmp.Write(std::string("Data/Runs/") + f, "x");
  fs::create_directories(Path("Data/Runs/Archive"));
  Browse->SetSelected_Directory(Path("Data/Runs"));
  Browse->SetSelected_File("RUN1.BDD");
  // Labels and patterns alternate between the bars: "(*.BDD)" goes with *.BDD, and the second
  // label with *.*.
  Browse->SetFilterType("(*.BDD)|*.BDD|  (*.*)|*.*");
  constexpr gui::TColor Ground = 7358528;       // the house ground
  constexpr gui::TColor Green_Plus = 0x288C14;  // of the new-folder picture
  constexpr gui::TColor Folder = 0x50C8F0;      // of the folder picture
  // Captures the chooser itself, so it can be called only from a step.
  auto Take = [&](const std::string& Name) {
    const std::string File = gui::test::Output_Dir() + "/" + Name;
    EXPECT_TRUE(Fiche()->Save_Screenshot(File));
    return gui::test::Picture::Load(File);
  };
  auto Area = [&](const std::string& Name) { return gui::test::Area_In(*Find<gui::Control>(Name), *Fiche()); };
  // What a list or edit shows inside its frame, other than its white ground.
  auto Ink = [&](const gui::test::Picture& Shot, const std::string& Name) {
    // The inset of 2 leaves out the frame, so a list without entries counts exactly 0.
    return Shot.Count_Other(gui::test::Inset(Area(Name), 2), gui::clWhite);
  };
  // The pumping steps let the chooser paint before the step after them takes its picture.
  Run({[&] { gui::test::Pump_For(50); },
       [&] {
         // Both lists with their entries and selections, the new-folder
         // picture, and the white captions of the commands.
         const gui::test::Picture Shot = Take("browse_chooser.png");
         // A point in the left margin, since the lists and buttons start at x = 10.
         EXPECT_EQ(Shot.Pixel(5, 5), Ground);
         EXPECT_GT(Ink(Shot, "DirectoryList"), 1500);
         EXPECT_GT(Ink(Shot, "FilesList"), 1500);
         EXPECT_GT(Shot.Count(Area("Btn_New_Dir"), Green_Plus), 40);
         EXPECT_GT(Shot.Count(Area("Btn_Cancel"), gui::clWhite), 12);
         EXPECT_GT(Shot.Count(Area("Btn_Accept"), gui::clWhite), 12);
       },
       [&] { Click("Btn_New_Dir"); },
       [&] { gui::test::Pump_For(50); },
       [&] {
         // The name being typed beside a folder picture; the new folder's
         // files: none.
         const gui::test::Picture Shot = Take("browse_chooser_new_folder.png");
         EXPECT_GT(Ink(Shot, "NewDirValue"), 500);
         EXPECT_GT(Shot.Count(Area("NewDirBitmap"), Folder), 40);
         // The folder just made is empty, so nothing may remain of the files listed for Runs.
         EXPECT_EQ(Ink(Shot, "FilesList"), 0);
       },
       [&] { gui::Injector().Key_Down(27); },
       [&] { Click("Btn_Cancel"); }});
}

}  // namespace
