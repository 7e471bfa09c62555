// The batch update of a folder of measurement files on the main window's
// real update panels: what is converted and logged, in place and into
// another folder, refused directories, Cancel, a quit between files, the
// browse buttons and the panels' look.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "datafiles/Disk.h"
#include "datafiles/Disk_Read.h"
#include "datafiles/RW_Settings.h"
#include "engine/Commands.h"
#include "engine/Data_File_Services.h"
#include "engine/Info.h"
#include "engine/Main_Window_Services.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "engine/Ryn_Init.h"
#include "engine/Uti.h"
#include "engine/Uti_Profile.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Application.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Binary_File.h"
#include "platform/os/Memory.h"
#include "platform/os/Paths.h"
#include "support/engine/Profile_Memory_Fixture.h"
#include "support/os/Temp_Dir.h"
#include "support/upper/Main_Window_Fixture.h"
#include "widgets/Nv_Browse_V1.h"
#include "widgets/Nv_Button_V1.h"

namespace {

namespace fs = std::filesystem;

// Runs RW_Settings::Select_Files_To_Update_And_Update on temporary folders and checks the log, the
// files left behind and the program state in Q. A test writes its source files, stores in User
// what the operator would do, then calls Run, which returns once the flow has ended. The flow
// calls Process_Messages while it waits and while it converts, and User acts from inside that
// call, so the script is nested in the flow. The order counts, because writing the source files
// overwrites Q fields that Run afterwards sets to known values.
constexpr int32_t L = 40;  // velocity records of 21 gates

// One message shown by the program, reduced to its title and first two text lines. The last two
// strings given to the handler are dropped, so these tests do not check them.
struct Question {
  std::string Title, Line1, Line2;
  bool operator==(const Question&) const = default;
};

// GoogleTest finds this operator and prints readable text when a comparison of Questions fails.
std::ostream& operator<<(std::ostream& o, const Question& q) {
  return o << "'" << q.Title << "' '" << q.Line1 << "' '" << q.Line2 << "'";
}

// The log expected for Fill_Source: files in name order, two lines per file, names without
// extension. notes.txt gets no line because it is not a measurement file, while the cut file is
// tried and reported as failed.
const std::vector<std::string> Three_Files_Log = {
    "Processing: bad",  "     Failed",           "Processing: good1",
    "     Done successfully", "Processing: good2", "     Done successfully"};

class Update_Files : public ::testing::Test {
 protected:
  upper_test::Main_Window Win;
  quor_test::Temp_Dir Src, Dest;
  std::vector<Question> Questions;
  // The user at each pass of the flow's message loop; false when nothing
  // more is to be done (the panel then gets a Cancel, and the test fails).
  std::function<bool()> User;
  // Counts the passes made while User is set, over the whole test. It is what ends a flow that
  // would otherwise wait for ever.
  int32_t Passes = 0;

  void SetUp() override {
    Q.Main_Initialize = false;  // the start-up is over: the refresh acts
    os::Set_Memory_Limit_For_Tests(-1);
    Parameter::Read_Default_Parameters_Fct();
    // Gives the ten channels the same parameter set, so the channel 1 used by the records has
    // defined values.
    for (int c = 1; c <= 10; ++c) Parameter::Write_Para_Fct(Q.Channels_Para_Fct, c);
    Q.Current_Channel = 1;
    Q.Record_Format = 1;
    // Messages are recorded and answered with 1 at once, so a message cannot hold up the flow and
    // a test can check afterwards what was said.
    Info::Set_Show_Info_Handler([this](const std::string& t, const std::string& l1, const std::string& l2,
                                       const std::string&, const std::string&) {
      Questions.push_back({t, l1, l2});
      return 1;
    });
    Main_Window_Services().Process_Messages = [this] {
      gui::Application::Instance().Process_Messages();
      if (!User) return;
      // The 2001st pass fails the test, asks the open panel to exit as a Cancel does, and clears
      // User. The wrapper installed by Run then finds User empty and does nothing more, so the
      // flow can finish.
      if (++Passes > 2000) {
        ADD_FAILURE() << "the update panels stayed open";
        Q.Exit_Panel = 2;
        User = nullptr;
      }
    };
  }
  void TearDown() override {
    // Ptr_Mem_Pro_Max is the last byte of the memory, not the one after it, hence the + 1 in the
    // size. Both pointers are cleared afterwards so that the next test does not see released
    // memory.
    if (Q.Ptr_Mem_Pro_Base != nullptr) os::Release_Memory(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1);
    Q.Ptr_Mem_Pro_Base = Q.Ptr_Mem_Pro_Max = nullptr;
  }

  // A recording of two blocks of channel-1 records in the profile memory,
  // written as Dir/Name.bdd by the program's own writer.
  static void Write_Measure_File(const quor_test::Temp_Dir& Dir, const std::string& Name, uint8_t Fill) {
    // Room for 20 records of 40 bytes, 800 in all. The two blocks below fill the first 320 bytes.
    ASSERT_EQ(Uti::Allocate_memory(20 * L), 0);
    Q.Nbytes_By_Profile = L;
    Q.Nb_Gates = L - 19;
    uint8_t* p = Q.Ptr_Mem_Pro_Base;
    for (int32_t b = 1; b <= 2; ++b) {
      TBlock_Info& i = Q.Block_Info[b];
      // The blocks lie back to back: block 1 holds profiles 1 to 4 and block 2 profiles 5 to 8.
      // Put_Record returns the address after the record it wrote, so End_Address is p - 1 and the
      // next block starts at p.
      i.Start_Address = p;
      i.No_Start_Profile = b == 1 ? 1 : 5;
      i.Nb_Profiles = 4;
      for (uint32_t k = 0; k < 4; ++k)
        p = quor_test::Put_Record(p, L, 100 * b + 10 * k, b, 1, static_cast<uint8_t>(Fill + k));
      i.End_Address = p - 1;
    }
    // Clears the entry after the last block, so nothing from earlier use of the table follows the
    // two blocks.
    Q.Block_Info[3] = TBlock_Info{};
    // Record_Measure takes its target from these two Q fields. They stay changed afterwards, which
    // is why Run sets its own values later.
    Q.Last_Used_Directory = Dir.Path();
    Q.Last_Used_FileName = Name;
    ASSERT_EQ(Disk::Record_Measure(), 0);
  }

  // A text file, two good measurement files and one whose end is cut off.
  void Fill_Source() {
    Src.Write("notes.txt", std::string("not a measurement\r\n"));
    Write_Measure_File(Src, "good1", 1);
    Write_Measure_File(Src, "good2", 50);
    Write_Measure_File(Src, "bad", 100);
    // The writer gives its files the extension .BDD. The cut copy is stored as .bdd and the
    // original removed first, so the folder has one such file and the update meets both spellings.
    std::vector<uint8_t> Bad = Src.Read_Bytes("bad.BDD");
    Bad.resize(1000);
    fs::remove(Src.File("bad.BDD"));
    Src.Write("bad.bdd", Bad);
  }

  // The file written with an older version text: the update writes the
  // current one.
  void Make_Older(const std::string& Name) {
    // The version text takes bytes 8 to 13 of the file. Six characters replace six, so the file
    // length and the position of what follows do not change.
    std::vector<uint8_t> b = Src.Read_Bytes(Name);
    const std::string Older = "6.07.0";
    std::copy(Older.begin(), Older.end(), b.begin() + 8);
    Src.Write(Name, b);
  }

  // Reports a missing control by name before the null pointer goes back to the caller, so the
  // failure output tells which name was wrong.
  template <class T>
  T* Find(const std::string& Name) {
    T* c = Win.Find<T>(Name);
    EXPECT_NE(c, nullptr) << Name;
    return c;
  }
  bool Shown(const std::string& Name) { return Find<gui::Control>(Name)->Visible(); }
  std::vector<std::string> Log() { return Find<gui::Memo>("Info_Update_Files")->Lines(); }
  std::string Title() { return Find<gui::Label>("Lbl_Update_Files_Proc_Title")->Caption(); }
  // Sets the state and runs the button's handler directly, within the current pass. What the
  // handler starts has begun by the time this returns, without any mouse event.
  void Press(const std::string& Name) {
    auto* b = Find<TNv_Button_V1>(Name);
    b->SetStatus(Btn_On);
    b->OnChange_State(b);
  }

  // Execute with the two directories once the panel shows, then Close when
  // the run is done.
  void Execute_Then_Close(const std::string& From, const std::string& To) {
    bool Executed = false;
    // The directories are captured by value because the script runs later, from Run, when the
    // arguments are gone. Executed lives in the closure, so a copy of User made before Run starts
    // with it false.
    User = [=, this]() mutable {
      // Executed makes sure the button is pressed once, even if the panel is still visible on a
      // later pass.
      if (!Executed && Shown("Pnl_Update_Files")) {
        Find<gui::Edit>("Edit_Src_Update_Files")->Set_Text(From);
        Find<gui::Edit>("Edit_Dest_Update_Files")->Set_Text(To);
        Press("Btn_Execute_Update_Files");
        Executed = true;
      } else if (Executed && Title() == "Done" && Shown("Btn_Update_Files_Proc_Cancel")) {
        // Once the title reads Done, the progress panel's Cancel button is what closes it.
        // Pressing it earlier would interrupt the run.
        Press("Btn_Update_Files_Proc_Cancel");
      }
      return true;
    };
  }

  void Run() {
    // The handler from SetUp is copied into the closure before it is replaced, so Pump calls the
    // old one and not itself. Messages are processed and the pass counted before User acts on the
    // resulting state.
    Main_Window_Services().Process_Messages = [this, Pump = Main_Window_Services().Process_Messages] {
      Pump();
      if (User && !User()) User = nullptr;
    };
    // Recognisable values that the flow must put back when it ends; Expect_Flow_Ended compares
    // them. They are set here, after the source files are written, since Write_Measure_File uses
    // the same fields.
    Q.Last_Used_Directory = "/the/user's/data";
    Q.Last_Used_FileName = "run7";
    RW_Settings::Select_Files_To_Update_And_Update();
  }

  // What has to hold after a run, whether it succeeded, failed or was cancelled: no panel open or
  // visible, the last used file back in place, and the batch and cine flags off.
  void Expect_Flow_Ended() {
    EXPECT_EQ(Panels::Open_Panel_Count(), 0);
    EXPECT_FALSE(Shown("Pnl_Update_Files"));
    EXPECT_FALSE(Shown("Pnl_Update_Files_Progress"));
    EXPECT_EQ(Q.Last_Used_Directory, "/the/user's/data");
    EXPECT_EQ(Q.Last_Used_FileName, "run7");
    EXPECT_FALSE(Q.Batch_Process_In_Progress);
    EXPECT_FALSE(Q.Cine_Mode);
  }
};

TEST_F(Update_Files, A_Folder_Into_Another_Logs_Each_Measurement_File) {
  Fill_Source();
  Make_Older("good1.BDD");
  // Bit 1 stands for the .BDD file and bit 2 for the .ADD text export, so 3 gives two files per
  // measurement in the destination.
  Q.Record_Format = 1 | 2;  // the store panel's choice
  Execute_Then_Close(Src.Path(), Dest.Path());

  Run();

  EXPECT_EQ(Log(), Three_Files_Log);
  EXPECT_EQ(Title(), "Done");
  // Neither the failed file nor notes.txt leaves anything in the destination.
  EXPECT_EQ(Dest.Entries(), (std::vector<std::string>{"good1.ADD", "good1.BDD", "good2.ADD", "good2.BDD"}));
  // Converted: the current version, the set-up derived again, the same
  // records.
  for (const char* f : {"good1.BDD", "good2.BDD"}) {
    SCOPED_TRACE(f);
    const std::vector<uint8_t> In = Src.Read_Bytes(f), Out = Dest.Read_Bytes(f);
    ASSERT_EQ(Out.size(), In.size());
    EXPECT_EQ(std::string(Out.begin() + 8, Out.begin() + 14), Disk::File_Version);
    // The records are the end of the file: eight of 40 bytes, so the last 320 bytes must match.
    // The part before them is not compared, because the conversion rewrites it.
    EXPECT_TRUE(std::equal(In.end() - 8 * L, In.end(), Out.end() - 8 * L));
  }
  // The source is left as it was.
  EXPECT_EQ(Src.Entries(), (std::vector<std::string>{"bad.bdd", "good1.BDD", "good2.BDD", "notes.txt"}));
  EXPECT_EQ(Questions, std::vector<Question>{});
  Expect_Flow_Ended();
  EXPECT_EQ(Q.Record_Format, 1 | 2);
  EXPECT_EQ(Q.Update_Src_Directory, Src.Path());
  EXPECT_EQ(Q.Update_Dest_Directory, Dest.Path());
}

TEST_F(Update_Files, In_Place_Each_File_Keeps_Its_Name_And_Gets_Its_Exports) {
  Fill_Source();
  // One file with each spelling of the extension, to show that an in-place update writes back
  // under the name it found.
  fs::rename(Src.File("good2.BDD"), Src.File("good2.bdd"));
  for (const char* f : {"good1.BDD", "good2.bdd"}) Make_Older(f);
  const std::vector<uint8_t> Bad = Src.Read_Bytes("bad.bdd");
  Q.Record_Format = 1;
  Execute_Then_Close(Src.Path(), Src.Path());
  bool Asked_For_Exports = false;
  // A copy is needed: calling User from its own replacement would recurse without end.
  auto Execute = User;
  User = [&, Execute]() mutable {
    // The export button is pressed in the same pass as Execute but before it, since the choice has
    // to be made when the run starts.
    if (!Asked_For_Exports && Shown("Pnl_Update_Files")) {
      Press("Btn_Ascii_Stat_Update_Files");
      Asked_For_Exports = true;
    }
    return Execute();
  };

  Run();

  EXPECT_EQ(Log(), Three_Files_Log);
  // No temporary is left, the originals keep their names, the failed one
  // its bytes.
  EXPECT_EQ(Src.Entries(), (std::vector<std::string>{"bad.bdd", "good1.BDD", "good1_Stat.ADD", "good2.bdd",
                                                     "good2_Stat.ADD", "notes.txt"}));
  for (const char* f : {"good1.BDD", "good2.bdd"}) {
    const std::vector<uint8_t> b = Src.Read_Bytes(f);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 14), Disk::File_Version) << f;
  }
  EXPECT_EQ(Src.Read_Bytes("bad.bdd"), Bad);
  EXPECT_EQ(Q.Record_Format, 1) << "the panel's export choice holds for the run only";
  Expect_Flow_Ended();
}

// A simulated RynD updates a file it recorded and one a RynC recorded: each
// converted file reads back as its own model's, and the live program goes
// on as the RynD, with the RynD's options form.
TEST_F(Update_Files, Each_File_Keeps_Its_Model_And_The_Live_Program_Its_Own) {
  Q.Simul = true;
  Q.Ryn_Model = Q.Ryn_Model_Simul = Model_RynD;
  // Kept to restore the signature after the second file is written and to compare it after the
  // run.
  const TPld_Signature_2032E Live = Ryn_Init::Simulated_Signature();
  Q.Pld_Signature = Live;
  // A file is recorded under the model and signature in force in Q at that moment, so both are
  // switched before each recording.
  Write_Measure_File(Src, "1_rynd", 1);
  Q.Ryn_Model = Model_RynC;
  Q.Pld_Signature = TPld_Signature_2032E{};
  Uti::String_To_ByteArray("12ABA1C", Q.Pld_Signature.Pld_Version);
  Write_Measure_File(Src, "2_rync", 50);
  // The program must be the RynD again before the run, as this is the state the update has to give
  // back.
  Q.Ryn_Model = Model_RynD;
  Q.Pld_Signature = Live;
  Execute_Then_Close(Src.Path(), Dest.Path());

  Run();

  EXPECT_EQ(Log(), (std::vector<std::string>{"Processing: 1_rynd", "     Done successfully", "Processing: 2_rync",
                                             "     Done successfully"}));
  Expect_Flow_Ended();
  EXPECT_EQ(Q.Ryn_Model, Model_RynD);
  EXPECT_TRUE(Q.Pld_Signature == Live);
  // Refreshes the buttons from the model in Q. If the update had left the RynC there, the wrong
  // set of options would show here.
  Affi_Ryn::Update_Button_Value();
  EXPECT_TRUE(Shown("Btn_Show_Fast_Access_Para_Pnl"));
  EXPECT_TRUE(Shown("Btn_Freq_Emi_Incr"));
  EXPECT_FALSE(Shown("Btn_RynE_Interog_Periode"));

  // Reading a file switches Q.Ryn_Model to the file's model, so this comes after the checks on the
  // live program.
  const struct {
    const char* Name;
    int32_t Model;
  } Files[] = {{"1_rynd", Model_RynD}, {"2_rync", Model_RynC}};
  for (const auto& f : Files) {
    SCOPED_TRACE(f.Name);
    Q.Last_Used_Directory = Dest.Path();
    Q.Last_Used_FileName = f.Name;
    ASSERT_GE(Disk::Read_Measure(0), 0);
    EXPECT_EQ(Q.Ryn_Model, f.Model);
  }
}

TEST_F(Update_Files, A_Write_That_Fails_Keeps_The_Original) {
  Write_Measure_File(Src, "good1", 1);
  Make_Older("good1.BDD");
  const std::vector<uint8_t> Original = Src.Read_Bytes("good1.BDD");
  // The disk fills up while the text export is written.
  os::Set_Write_Fault({os::Write_Stage::Write, 1000, ENOSPC, ".ADD"});
  // Without bit 2 no .ADD would be written and the fault would not be met.
  Q.Record_Format = 1 | 2;
  Execute_Then_Close(Src.Path(), Src.Path());

  Run();
  // The fault is global and has to be removed before anything else writes files.
  os::Set_Write_Fault({});

  EXPECT_EQ(Log(), (std::vector<std::string>{"Processing: good1", "     Failed"}));
  EXPECT_EQ(Src.Read_Bytes("good1.BDD"), Original);
  // A failed export fails the whole file: no partial .ADD, no temporary, and the original is not
  // replaced.
  EXPECT_EQ(Src.Entries(), std::vector<std::string>{"good1.BDD"});
  Expect_Flow_Ended();
}

TEST_F(Update_Files, A_File_Damaged_Inside_Is_Left_As_It_Is) {
  Write_Measure_File(Src, "cut", 1);
  std::vector<uint8_t> Cut = Src.Read_Bytes("cut.BDD");
  // The file ends with eight records of 40 bytes. Without the last 5 bytes, record 8 has 35 left,
  // so 7 whole records remain, the number given in the message below.
  Cut.resize(Cut.size() - 5);  // the last record loses its end
  Src.Write("cut.BDD", Cut);
  Execute_Then_Close(Src.Path(), Src.Path());

  Run();

  EXPECT_EQ(Log(), (std::vector<std::string>{"Processing: cut", "     Failed"}));
  EXPECT_EQ(Src.Read_Bytes("cut.BDD"), Cut);
  EXPECT_EQ(Src.Entries(), std::vector<std::string>{"cut.BDD"});
  // Stops the test if there is no message, as the next line reads element 0. This damage is
  // reported to the user, whereas the file cut to 1000 bytes fails with a log line alone.
  ASSERT_EQ(Questions.size(), 1u);
  EXPECT_EQ(Questions[0].Line1, "The file is damaged after record 7");
  Expect_Flow_Ended();
}

TEST_F(Update_Files, Missing_Directories_Are_Refused_And_The_Panel_Stays) {
  const std::string Missing = Src.Path() + "nowhere";
  int32_t Step = 0;
  User = [&] {
    if (!Shown("Pnl_Update_Files")) return true;
    // One action per pass in which the panel is visible. Cases 1 and 2 can be reached only if the
    // refusal before them left the panel open.
    switch (Step++) {
      case 0:
        Find<gui::Edit>("Edit_Src_Update_Files")->Set_Text(Missing);
        Find<gui::Edit>("Edit_Dest_Update_Files")->Set_Text(Dest.Path());
        Press("Btn_Execute_Update_Files");
        break;
      case 1:
        EXPECT_EQ(Panels::Open_Panel_Count(), 1);
        Find<gui::Edit>("Edit_Src_Update_Files")->Set_Text(Src.Path());
        Find<gui::Edit>("Edit_Dest_Update_Files")->Set_Text(Missing);
        Press("Btn_Execute_Update_Files");
        break;
      case 2:
        EXPECT_EQ(Panels::Open_Panel_Count(), 1);
        Press("Btn_Cancel_Update_Files");
        break;
      default:
        break;
    }
    return true;
  };

  Run();

  EXPECT_EQ(Questions, (std::vector<Question>{
                           {"ERROR", "The source directory does not exist", "Please select a valid directory"},
                           {"ERROR", "The destination directory does not exist", "Please select a valid directory"}}));
  // Three actions and no more: a pass with the panel still visible after Cancel would have raised
  // this to 4.
  EXPECT_EQ(Step, 3);
  EXPECT_EQ(Log(), std::vector<std::string>{});
  Expect_Flow_Ended();
}

TEST_F(Update_Files, Cancel_Converts_Nothing_And_Missing_Directories_Open_At_Home) {
  Fill_Source();
  Q.Update_Src_Directory = Src.Path() + "gone";
  Q.Update_Dest_Directory = "";
  Q.Record_Format = 1 | 4;
  std::string Src_Shown, Dest_Shown;
  // Both start opposite to the expected result, so the test also fails if the script never saw the
  // panel.
  bool Add_On = true, Stat_On = false;
  User = [&] {
    if (!Shown("Pnl_Update_Files")) return true;
    Src_Shown = Find<gui::Edit>("Edit_Src_Update_Files")->Text();
    Dest_Shown = Find<gui::Edit>("Edit_Dest_Update_Files")->Text();
    Add_On = Find<TNv_Button_V1>("Btn_Ascii_Add_Update_Files")->Status() == Btn_On;
    Stat_On = Find<TNv_Button_V1>("Btn_Ascii_Stat_Update_Files")->Status() == Btn_On;
    // The source field now names a folder with real measurement files, so the empty log below is
    // due to Cancel and not to a lack of files.
    Find<gui::Edit>("Edit_Src_Update_Files")->Set_Text(Src.Path());
    Press("Btn_Cancel_Update_Files");
    return true;
  };

  Run();

  EXPECT_EQ(Src_Shown, os::Home_Dir());
  EXPECT_EQ(Dest_Shown, os::Home_Dir());
  // The buttons follow the bits of Q.Record_Format: 1 | 4 has the statistics bit but not bit 2, so
  // Stat is on and Add is off.
  EXPECT_FALSE(Add_On);
  EXPECT_TRUE(Stat_On);
  EXPECT_EQ(Dest.Entries(), std::vector<std::string>{});
  EXPECT_EQ(Log(), std::vector<std::string>{});
  Expect_Flow_Ended();
}

TEST_F(Update_Files, A_Quit_Stops_Between_Files) {
  Fill_Source();
  Execute_Then_Close(Src.Path(), Dest.Path());
  auto Execute = User;
  User = [&, Execute]() mutable {
    const std::vector<std::string> Lines = Log();
    // Asked while good1 is being converted: good1 ends, good2 is not begun.
    if (!Lines.empty() && Lines.back() == "Processing: good1") Q.Execution_Code = Cmd_Quit;
    return Execute();
  };

  Run();

  EXPECT_EQ(Log(), (std::vector<std::string>{"Processing: bad", "     Failed", "Processing: good1",
                                             "     Done successfully"}));
  EXPECT_EQ(Dest.Entries(), std::vector<std::string>{"good1.BDD"});
  // The flow obeys the quit but leaves the command in place for the main program to carry out.
  EXPECT_EQ(Q.Execution_Code, Cmd_Quit);
  EXPECT_EQ(Panels::Open_Panel_Count(), 0);
  EXPECT_FALSE(Q.Batch_Process_In_Progress);
}

TEST_F(Update_Files, A_Quit_While_The_Panel_Waits_Ends_The_Flow) {
  Fill_Source();
  User = [&] {
    // No button is pressed here: the pending quit alone has to close the waiting panel.
    if (Shown("Pnl_Update_Files")) Q.Execution_Code = Cmd_Quit;
    return true;
  };

  Run();

  EXPECT_EQ(Q.Execution_Code, Cmd_Quit);
  EXPECT_EQ(Dest.Entries(), std::vector<std::string>{});
  Expect_Flow_Ended();
}

TEST_F(Update_Files, Browsing_Keeps_The_Chosen_Directory_Cut_For_The_Configuration) {
  // A folder whose path is longer than the configuration keeps.
  std::string Deep = Src.Path();
  while (Deep.size() < 200) Deep += "a_rather_long_folder_name/";
  // Drops the trailing separator, so the comparison is with a plain folder path.
  Deep.pop_back();
  fs::create_directories(Deep);
  ASSERT_GE(Deep.size(), 200u);
  struct Case {
    const char* Button;
    std::string* Directory;
    const char* Edit;
  };
  const Case Cases[] = {{"Browse_Src_Update_Files", &Q.Update_Src_Directory, "Edit_Src_Update_Files"},
                        {"Browse_Dest_Update_Files", &Q.Update_Dest_Directory, "Edit_Dest_Update_Files"}};
  gui::Application& App = gui::Application::Instance();
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Button);
    auto* b = Find<TNv_Browse_V1>(c.Button);
    *c.Directory = Deep;
    // OnCLick below does not return until the browse form is closed, so the accept has to come
    // from the idle handler. Done = false keeps the handler called until the form exists and can
    // be accepted.
    App.Set_Idle_Handler([b](bool& Done) {
      Done = false;
      if (gui::Form* f = b->Fiche_Browse()) {
        auto* Accept = f->Find_As<TNv_Button_V1>("Btn_Accept");
        Accept->SetStatus(Btn_On);
        Accept->OnChange_State(Accept);
      }
    });
    b->OnCLick(b);
    // Removes the handler, which holds a pointer to this button, before the next case or the end
    // of the test.
    App.Set_Idle_Handler({});
    // The path of at least 200 characters is cut to its first 127, and the edit field shows the
    // same cut text as the stored one.
    EXPECT_EQ(*c.Directory, Deep.substr(0, 127));
    EXPECT_EQ(Find<gui::Edit>(c.Edit)->Text(), Deep.substr(0, 127));
  }
}

TEST_F(Update_Files, Shots_Of_The_Two_Panels) {
  Q.Update_Src_Directory = Src.Path();
  Q.Update_Dest_Directory = Dest.Path();
  Fill_Source();
  Execute_Then_Close(Src.Path(), Dest.Path());
  auto Execute = User;
  bool Shot_Panel = false;
  User = [&, Execute]() mutable {
    // The picture is taken before Execute is called, because that call presses the button that
    // leaves this panel. The progress panel below follows the same order.
    if (!Shot_Panel && Shown("Pnl_Update_Files")) {
      EXPECT_FALSE(Win.Shot("update_files_panel.png").empty());
      Shot_Panel = true;
    }
    if (Title() == "Done" && Shown("Btn_Update_Files_Proc_Cancel")) {
      EXPECT_FALSE(Win.Shot("update_files_progress.png").empty());
    }
    return Execute();
  };
  Run();
  EXPECT_TRUE(Shot_Panel);
}

}  // namespace
