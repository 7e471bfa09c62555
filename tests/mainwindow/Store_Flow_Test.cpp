// The store flow and the store panel: Do store's refusals and questions, the
// file written in each mode, the options the modes hide and give back, and
// the recorder paused again when nothing was written.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "datafiles/Compare_Files.h"
#include "datafiles/Disk.h"
#include "datafiles/Disk_UFD.h"
#include "datafiles/RW_Settings.h"
#include "engine/Bit_Words.h"
#include "engine/Commands.h"
#include "engine/Execute.h"
#include "engine/Quor_Const.h"
#include "mainwindow/Affi_Ryn.h"
#include "platform/gui/Application.h"
#include "platform/gui/Form.h"
#include "platform/os/Binary_File.h"
#include "platform/os/Paths.h"
#include "widgets/Nv_Browse_V1.h"
#include "File_Flow_Fixture.h"

namespace flow_test {
namespace {

namespace fs = std::filesystem;

const Question Create_Dir{"Warning", "The selected directory does not exists", "Do you want to create it?", "No",
                          "Yes"};
const Question Dir_Created{"", "The selected directory has been created", "", "", "Continue"};
const Question Dir_Not_Created{"Error", "Unable to create the new directory", "", "", "Continue"};
const Question Replace{"Warning", "The selected file alreday exists", "Do you want to relpace it?", "No", "Yes"};
const Question No_Name{"Warning", "No file name introduced", "", "", "Continue"};

class Store_Flow : public File_Flow_Test {
 protected:
  std::string Identifier(const std::string& File) { return Dir.Read(File).substr(0, 8); }
};

// ---- Do store ------------------------------------------------------------------------------

struct Store_Case {
  const char* Name;
  std::function<void(quor_test::Temp_Dir&)> Arrange;
  std::string Directory;  // typed, inside the test's directory
  std::string File_Name;  // typed
  std::deque<int32_t> Answers;
  std::vector<Question> Asked;
  std::string Written;  // the file expected, "" when the panel refuses
  std::function<void(quor_test::Temp_Dir&)> Check;
};

void Nothing(quor_test::Temp_Dir&) {}

const Store_Case Store_Cases[] = {
    {"missing directory, No", Nothing, "New/Sub", "Run1", {2}, {Create_Dir}, "",
     [](quor_test::Temp_Dir& d) { EXPECT_FALSE(fs::exists(d.File("New"))); }},
    {"missing directory, Yes, created", Nothing, "New/Sub", "Run1", {1, 1}, {Create_Dir, Dir_Created},
     "New/Sub/Run1.BDD", nullptr},
    {"missing directory, Yes, creation failing",
     [](quor_test::Temp_Dir& d) { d.Write("Blocker", "a file where the directory would go"); }, "Blocker/Sub",
     "Run1", {1}, {Create_Dir, Dir_Not_Created}, "", nullptr},
    {"existing file, No", [](quor_test::Temp_Dir& d) { d.Write("Data/run1.bdd", "old"); }, "Data", "Run1", {2},
     {Replace}, "", [](quor_test::Temp_Dir& d) { EXPECT_EQ(d.Read("Data/run1.bdd"), "old"); }},
    {"existing file, Yes, replaced whatever the case of its name",
     [](quor_test::Temp_Dir& d) { d.Write("Data/run1.bdd", "old"); }, "Data", "Run1", {1}, {Replace},
     "Data/run1.bdd",
     [](quor_test::Temp_Dir& d) { EXPECT_EQ(d.Entries(), std::vector<std::string>{"Data"}); }},
    {"empty name: asked before anything is made", Nothing, "New", "", {}, {No_Name}, "",
     [](quor_test::Temp_Dir& d) { EXPECT_FALSE(fs::exists(d.File("New"))); }},
    {"a typed .bdd is replaced", Nothing, "Data", "Run2.bdd", {}, {}, "Data/Run2.BDD",
     [](quor_test::Temp_Dir& d) {
       EXPECT_EQ(Q.Last_Used_FileName, "Run2");
       EXPECT_FALSE(d.Exists("Data/Run2.bdd.BDD"));
     }},
};

class Store_Table : public Store_Flow, public ::testing::WithParamInterface<Store_Case> {};

TEST_P(Store_Table, Do_Store) {
  const Store_Case& c = GetParam();
  c.Arrange(Dir);
  Answers = c.Answers;
  const std::string typed = Dir.File(c.Directory);
  Type("Edit_Working_Dir_2", typed);
  Type("Edit_Filename_Save", c.File_Name);
  Press("Btn_Pnl_Store_Accept");
  const bool refused = c.Written.empty();
  if (refused) {
    // The panel stayed open for a correction; the user gives up.
    Step([this] {
      EXPECT_TRUE(Visible("Pnl_Store"));
      EXPECT_EQ(Q.Exit_Panel, 0);
    });
    Press("Btn_Pnl_Store_Cancel");
  }
  EXPECT_EQ(RW_Settings::Store_Measure_Settings(), !refused);
  EXPECT_TRUE(Scripted_Pump::Done());
  EXPECT_EQ(Questions, c.Asked);
  EXPECT_FALSE(Visible("Pnl_Store"));
  EXPECT_EQ(Panels::Open_Panel_Count(), 0);
  if (refused) {
    EXPECT_EQ(Q.Last_Used_Directory, Dir.File("Data"));
    EXPECT_EQ(Q.Last_Used_FileName, "Run1");
  } else {
    EXPECT_EQ(Identifier(c.Written), "BINQUORV");
    EXPECT_EQ(Q.Last_Used_Directory, typed);  // as typed, case kept
  }
  if (c.Check) c.Check(Dir);
}

std::string Case_Name(const ::testing::TestParamInfo<Store_Case>& info) {
  std::string n;
  for (const char* p = info.param.Name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return n;
}

INSTANTIATE_TEST_SUITE_P(Cases, Store_Table, ::testing::ValuesIn(Store_Cases), Case_Name);

// ---- The modes -----------------------------------------------------------------------------

TEST_F(Store_Flow, Field_Mode_Keeps_The_Binary_Field_File_Only) {
  ASSERT_EQ(Disk::Reserve_Usf_Memory(), 0);
  Q.Measured_Data = Meas_Us_Field;
  Q.Usf_Directory = Dir.File("Data");  // the field's own folder and name
  Q.Usf_Store_FileName = "Run1";
  Q.Record_Format = 7;
  Step([this] {
    EXPECT_FALSE(Visible("Pnl_Ascii_Stat_Setting"));
    EXPECT_EQ(Q.Record_Format, 1);
  });
  Press("Btn_Pnl_Store_Accept");
  EXPECT_TRUE(RW_Settings::Store_Measure_Settings());
  EXPECT_EQ(Identifier("Data/Run1.UFD"), "UFDQUORV");
  EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"Data"});
  EXPECT_FALSE(Dir.Exists("Data/Run1.BDD"));
  EXPECT_EQ(Q.Record_Format, 7);  // a saved setting: given back
  // The field panel is in front again.
  ASSERT_EQ(Panels::Open_Panel_Count(), 1);
  EXPECT_EQ(Panels::Open_Panel_At(1), Win.Find<gui::Control>("Pnl_Usf_Main"));
  Disk::Release_Usf_Memory();
}

TEST_F(Store_Flow, Comparison_Mode_Writes_The_Comparison_File) {
  Compare::Clear_CompPro();
  Q.CompPro_Mode = 1;
  Press("Btn_Pnl_Store_Accept");
  EXPECT_TRUE(RW_Settings::Store_Measure_Settings());
  EXPECT_EQ(Identifier("Data/Ryn_Compare_Data.cdp"), "CDPFILEV");
  EXPECT_FALSE(Dir.Exists("Data/Run1.BDD"));
}

TEST_F(Store_Flow, IQ_Store_Hides_The_Statistics_Option_And_Gives_It_Back) {
  Q.Measured_Data = Meas_IQ_Acquisition;
  Q.Record_Format = 5;
  Step([this] {
    EXPECT_FALSE(Visible("Btn_Ascii_Record_Statistic"));
    EXPECT_TRUE(Visible("Btn_Ascii_Record_All"));
    EXPECT_EQ(Q.Record_Format, 1);
  });
  Press("Btn_Ascii_Record_All");  // the user's own choice stays
  Press("Btn_Pnl_Store_Cancel");
  EXPECT_FALSE(RW_Settings::Store_Measure_Settings());
  EXPECT_TRUE(Visible("Btn_Ascii_Record_Statistic"));
  EXPECT_EQ(Q.Record_Format, 7);
}

TEST_F(Store_Flow, Text_Export_Options_Follow_The_Trigger_Panel_Twins) {
  auto* twin_all = Find<TNv_Button_V1>("Btn_Trig_Ascii_Record_All");
  auto* twin_stat = Find<TNv_Button_V1>("Btn_Trig_Ascii_Record_Statistic");
  ASSERT_NE(twin_all, nullptr);
  ASSERT_NE(twin_stat, nullptr);
  Press("Btn_Ascii_Record_All");
  Step([&] {
    EXPECT_EQ(Q.Record_Format, 3);
    EXPECT_EQ(twin_all->Status(), Btn_On);
  });
  Press("Btn_Ascii_Record_Statistic");
  Press("Btn_Ascii_Record_All");
  Step([&] {
    EXPECT_EQ(Q.Record_Format, 5);
    EXPECT_EQ(twin_all->Status(), Btn_Off);
    EXPECT_EQ(twin_stat->Status(), Btn_On);
  });
  Press("Btn_Pnl_Store_Cancel");
  RW_Settings::Store_Measure_Settings();
  EXPECT_TRUE(Scripted_Pump::Done());
}

// The chooser of the Browse button, accepted or cancelled: the chosen
// directory and file are the selection, with their case.
TEST_F(Store_Flow, Browse_Takes_The_Chosen_Directory_And_File) {
  Dir.Write("Data/Sub Dir/MyRun.bdd", "x");
  auto* browse = Find<TNv_Browse_V1>("Btn_Browse_RecordFile");
  ASSERT_NE(browse, nullptr);
  gui::Application& app = gui::Application::Instance();
  for (const char* button : {"Btn_Cancel", "Btn_Accept"}) {
    SCOPED_TRACE(button);
    Q.Last_Used_Directory = Dir.File("Data/Sub Dir");
    Q.Last_Used_FileName = "MyRun";
    Find<gui::Edit>("Edit_Working_Dir_2")->Set_Text("typed");
    int idle = 0;
    app.Set_Idle_Handler([&](bool& done) {
      done = false;
      gui::Form* fiche = browse->Fiche_Browse();
      if (fiche == nullptr) return;
      if (auto* b = fiche->Find_As<TNv_Button_V1>(button); b != nullptr && ++idle == 3) b->Change_State();
      if (idle > 500) fiche->Close();
    });
    browse->SetStatus(Btn_On);
    Win.Window().Btn_Browse_RecordFileCLick(browse);
    app.Set_Idle_Handler({});
    EXPECT_EQ(browse->Status(), Btn_Off);
    EXPECT_EQ(Q.Last_Used_FileName, "MyRun");
    if (std::string(button) == "Btn_Accept") {
      EXPECT_EQ(Q.Last_Used_Directory, Dir.File("Data/Sub Dir"));
      EXPECT_EQ(Find<gui::Edit>("Edit_Working_Dir_2")->Text(), Dir.File("Data/Sub Dir"));
      EXPECT_EQ(Find<gui::Edit>("Edit_Filename_Save")->Text(), "MyRun");
    } else {
      EXPECT_EQ(Find<gui::Edit>("Edit_Working_Dir_2")->Text(), "typed");
    }
  }
}

// ---- What the panel proposes ---------------------------------------------------------------

// The panel's fields when it opens, then Cancel.
struct Proposed {
  std::string Directory, File_Name;
  bool operator==(const Proposed&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Proposed& p) { return o << p.Directory << " | " << p.File_Name; }

class Store_Proposals : public Store_Flow {
 protected:
  Proposed Open_And_Cancel() {
    Proposed p;
    Step([&] {
      p = {Find<gui::Edit>("Edit_Working_Dir_2")->Text(), Find<gui::Edit>("Edit_Filename_Save")->Text()};
    });
    Press("Btn_Pnl_Store_Cancel");
    RW_Settings::Store_Measure_Settings();
    EXPECT_TRUE(Scripted_Pump::Done());
    return p;
  }
  // The recorder's last triggered sequence, stored automatically.
  void Store_Trigger_File() {
    Q.Trigger_Mode = Bit_Words::Set_Bit(Bit_Words::Set_Bit(0, 1), Bit_Words::Trig_Auto_Store_Bit);
    Q.Trigger_Nb_Sequences = 1;
    Q.Trigger_Root_FileName = "Ryn_Data_Auto_Trig";
    Q.Trigger_Record_Counter = 1;
    Q.Pause = 0;
    Q.Execution_Code = Cmd_Recorder_Pause;
    Execute::Execute_Function();
    Q.Trigger_Mode = 0;
  }
};

// Each store panel proposes a name of its own kind, without extension, in
// the folder last used for that kind: never the automatic trigger file's,
// which one Yes would overwrite.
TEST_F(Store_Proposals, Each_Kind_Proposes_Its_Own_Name_And_Folder) {
  std::filesystem::create_directories(Dir.File("Fields"));
  std::filesystem::create_directories(Dir.File("IQ"));
  Q.Usf_Directory = Dir.File("Fields");
  Store_Trigger_File();
  ASSERT_TRUE(Dir.Exists("Data/Ryn_Data_Auto_Trig_1.BDD"));
  struct Case {
    const char* Name;
    std::function<void()> Arrange;
    Proposed Want;
  };
  const Case cases[] = {
      {"a measurement: the last one's", [] {}, {Dir.File("Data"), "Run1"}},
      {"raw IQ data, none stored yet: a name of its own", [] { Q.Measured_Data = Meas_IQ_Acquisition; },
       {Dir.File("Data"), "Ryn_IQ_Data"}},
      {"raw IQ data stored before",
       [this] {
         Q.Measured_Data = Meas_IQ_Acquisition;
         Q.IQ_Store_Directory = Dir.File("IQ");
         Q.IQ_Store_FileName = "Pipe_IQ";
       },
       {Dir.File("IQ"), "Pipe_IQ"}},
      {"a field: the field folder", [] { Q.Measured_Data = Meas_Us_Field; }, {Dir.File("Fields"), "Ryn_Field_Data"}},
      {"a comparison, none stored yet: not its source measurement's", [] { Q.CompPro_Mode = 1; },
       {Dir.File("Data"), "Ryn_Compare_Data"}},
      {"a name kept with an extension goes without", [] { Q.Last_Used_FileName = "Run1.bdd"; },
       {Dir.File("Data"), "Run1"}},
  };
  for (const Case& c : cases) {
    Q.Measured_Data = Meas_Velocity;
    Q.CompPro_Mode = 0;
    c.Arrange();
    EXPECT_EQ(Open_And_Cancel(), c.Want) << c.Name;
  }
  Q.CompPro_Mode = 0;
}

// A kind's file written: its next store proposes that name and folder, and
// the other kinds keep theirs.
TEST_F(Store_Proposals, A_Stored_File_Is_The_Next_Proposal_Of_Its_Kind_Only) {
  std::filesystem::create_directories(Dir.File("IQ"));
  Q.Measured_Data = Meas_IQ_Acquisition;
  Type("Edit_Working_Dir_2", Dir.File("IQ"));
  Type("Edit_Filename_Save", "Pipe_IQ");
  Press("Btn_Pnl_Store_Accept");
  ASSERT_TRUE(RW_Settings::Store_Measure_Settings());
  ASSERT_TRUE(Dir.Exists("IQ/Pipe_IQ.BDD"));
  Q.Measured_Data = Meas_Velocity;
  Q.Last_Used_Directory = Dir.File("Data");  // as leaving the IQ mode gives it back
  Q.Last_Used_FileName = "Run1";
  EXPECT_EQ(Open_And_Cancel(), (Proposed{Dir.File("Data"), "Run1"}));
  Q.Measured_Data = Meas_IQ_Acquisition;  // raw data again
  EXPECT_EQ(Open_And_Cancel(), (Proposed{Dir.File("IQ"), "Pipe_IQ"}));
}

// A comparison stored: the next comparison store proposes it, and the
// measurement's store keeps its own name.
TEST_F(Store_Proposals, A_Stored_Comparison_Is_The_Next_Comparison_Proposal) {
  std::filesystem::create_directories(Dir.File("Cmp"));
  Q.CompPro_Mode = 1;
  Type("Edit_Working_Dir_2", Dir.File("Cmp"));
  Type("Edit_Filename_Save", "Pipes");
  Press("Btn_Pnl_Store_Accept");
  ASSERT_TRUE(RW_Settings::Store_Measure_Settings());
  ASSERT_TRUE(Dir.Exists("Cmp/Pipes.cdp"));
  EXPECT_EQ(Open_And_Cancel(), (Proposed{Dir.File("Cmp"), "Pipes"}));
  Q.CompPro_Mode = 0;
  Q.Last_Used_Directory = Dir.File("Data");
  Q.Last_Used_FileName = "Run1";
  EXPECT_EQ(Open_And_Cancel(), (Proposed{Dir.File("Data"), "Run1"}));
}

// An extract of the replayed recording is proposed under a name of its own,
// never the replayed file's, which one Yes would put the part over. Once the
// extract is stored, or a file is read into replay, the replayed file's name
// is proposed again.
TEST_F(Store_Proposals, An_Extract_Is_Proposed_Under_A_Name_Of_Its_Own_Until_It_Is_Stored) {
  Press("Btn_Pnl_Store_Accept");
  ASSERT_TRUE(RW_Settings::Store_Measure_Settings());  // Run1, then replayed
  Q.Cine_Mode = true;
  const auto Extract = [] {
    Q.Extract_Flt_Flag = 2;  // profiles 2 to 5
    Q.Flt_First_Profile = 2;
    Q.Flt_Last_Profile = Records;
    Q.Flt_First_Block = Q.Flt_Last_Block = 1;
    Q.Flt_First_Channel = 1;
    Q.Flt_Last_Channel = 10;
    return Disk::Filter_Data_Profiles();
  };
  const Proposed Replayed{Dir.File("Data"), "Run1"};
  ASSERT_EQ(Open_And_Cancel(), Replayed);
  ASSERT_EQ(Extract(), 0);
  EXPECT_EQ(Open_And_Cancel(), (Proposed{Dir.File("Data"), "Run1_Extract"}));
  EXPECT_EQ(Open_And_Cancel(), (Proposed{Dir.File("Data"), "Run1_Extract"})) << "a store given up changes nothing";

  // The user stores it over the recording all the same: that file holds
  // the extract now.
  Type("Edit_Filename_Save", "Run1");
  Press("Btn_Pnl_Store_Accept");
  Answers = {1};  // replace it
  ASSERT_TRUE(RW_Settings::Store_Measure_Settings());
  EXPECT_EQ(Questions, std::vector<Question>{Replace});
  EXPECT_EQ(Open_And_Cancel(), Replayed);

  // Another extraction, then the file read again into replay.
  ASSERT_EQ(Extract(), 0);
  Step([] { Q.Exit_Panel = 2; });  // Get file given up: the replayed file is read again
  EXPECT_EQ(RW_Settings::Select_File_To_Read(), 2);
  ASSERT_TRUE(Q.Cine_Mode);
  EXPECT_EQ(Open_And_Cancel(), Replayed);
}

// A new live recording's comment is the one last given to a live recording,
// not the comment of the file replayed meanwhile (which the memo shows while
// it is replayed); the automatic trigger files carry it too.
TEST_F(Store_Proposals, A_Live_Recording_Has_The_Comment_Given_To_Live_Recordings) {
  auto* memo = Find<gui::Memo>("Memo_Comments");
  ASSERT_NE(memo, nullptr);
  const auto Comment_Of = [this](const std::string& File) { return Dir.Read(File).substr(16, 12); };
  memo->Set_Text("Replayed file");  // as reading a file leaves it
  std::string shown;
  Step([&] {
    shown = memo->Text();
    memo->Set_Text("Pipe at 40 %");
  });
  Press("Btn_Pnl_Store_Accept");
  ASSERT_TRUE(RW_Settings::Store_Measure_Settings());
  EXPECT_EQ(shown, "");
  EXPECT_EQ(Comment_Of("Data/Run1.BDD"), "Pipe at 40 %");

  memo->Set_Text("Replayed file");
  Step([&] { shown = memo->Text(); });
  Press("Btn_Pnl_Store_Cancel");
  RW_Settings::Store_Measure_Settings();
  EXPECT_EQ(shown, "Pipe at 40 %");

  memo->Set_Text("Replayed file");
  Store_Trigger_File();
  EXPECT_EQ(Comment_Of("Data/Ryn_Data_Auto_Trig_1.BDD"), "Pipe at 40 %");
}

// ---- Cancel, failures, quit ----------------------------------------------------------------

TEST_F(Store_Flow, Cancel_Gives_Back_The_Directory_And_The_Name) {
  Type("Edit_Working_Dir_2", Dir.File("Elsewhere"));
  Type("Edit_Filename_Save", "Other.bdd");
  Press("Btn_Pnl_Store_Cancel");
  EXPECT_FALSE(RW_Settings::Store_Measure_Settings());
  EXPECT_EQ(Q.Last_Used_Directory, Dir.File("Data"));
  EXPECT_EQ(Q.Last_Used_FileName, "Run1");
  EXPECT_EQ(Dir.Entries(), std::vector<std::string>{"Data"});
}

TEST_F(Store_Flow, A_Missing_Working_Directory_Shows_The_Home_Directory) {
  Q.Last_Used_Directory = Dir.File("Gone");
  Step([this] { EXPECT_EQ(Find<gui::Edit>("Edit_Working_Dir_2")->Text(), os::Home_Dir()); });
  Press("Btn_Pnl_Store_Cancel");
  RW_Settings::Store_Measure_Settings();
  EXPECT_EQ(Q.Last_Used_Directory, Dir.File("Gone"));
}

TEST_F(Store_Flow, Nothing_Written_Is_Reported) {
  struct Case {
    const char* Name;
    std::function<void(quor_test::Temp_Dir&)> Arrange;
    const char* Message;
  };
  const Case cases[] = {
      {"the file cannot be made",
       [](quor_test::Temp_Dir& d) { fs::create_directories(d.File("Data/Run1.BDD")); },
       "The data was not saved"},
      {"no profiles", [](quor_test::Temp_Dir&) { Q.Block_Info[1].Nb_Profiles = 0; }, "No profiles found in memory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Questions.clear();
    c.Arrange(Dir);
    Press("Btn_Pnl_Store_Accept");
    EXPECT_FALSE(RW_Settings::Store_Measure_Settings());
    ASSERT_EQ(Questions.size(), 1u);
    EXPECT_EQ(Questions[0].Line1, c.Message);
    EXPECT_FALSE(Visible("Pnl_Store"));
    EXPECT_FALSE(Visible("Pnl_Wait_Info"));
  }
}

TEST_F(Store_Flow, A_Quit_Ends_The_Loop_With_The_Panel_Left_Open) {
  Q.Measured_Data = Meas_IQ_Acquisition;
  Q.Record_Format = 5;
  Step([] { Q.Execution_Code = 1; });
  EXPECT_FALSE(RW_Settings::Store_Measure_Settings());
  EXPECT_TRUE(Visible("Pnl_Store"));
  EXPECT_EQ(Panels::Open_Panel_Count(), 1);
  EXPECT_EQ(Q.Record_Format, 5);  // saved at the close: given back even so
}

// ---- The recorder's store through the dispatcher -------------------------------------------

// Acquiring in block 1 (room for ten records, five written): the recorder's
// Do store (command 29) with the store panel cancelled, a write that fails,
// or a file written.
TEST_F(Store_Flow, The_Recorder_Stays_Paused_Unless_The_Recording_Was_Written) {
  struct Case {
    const char* Name;
    std::function<void()> Script;
    int32_t Result;  // of the dispatcher
  };
  const Case cases[] = {
      {"cancelled", [this] { Press("Btn_Pnl_Store_Cancel"); }, 1},
      {"failed write",
       [this] {
         fs::create_directories(Dir.File("Data/Run1.BDD"));
         Press("Btn_Pnl_Store_Accept");
       },
       1},
      {"written",
       [this] {
         fs::remove_all(Dir.File("Data/Run1.BDD"));
         Press("Btn_Pnl_Store_Accept");
       },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Record_Block();
    TBlock_Info& b = Q.Block_Info[1];
    uint8_t* const end = b.End_Address;
    b.End_Address = b.Start_Address + 10 * L - 1;
    b.Nb_Profiles = 0;
    Q.Ptr_Mem_Pro = b.Start_Address + (Records - 1) * L;
    Q.No_Profile = Q.No_Profile_In_Block = Records;
    Q.Block_Buffer_Profile_Full = false;
    Q.Pause = 0;
    Affi_Ryn::Init_Pnl_Recorder("Pause", "Record", "", "Clear and restart", "");
    c.Script();
    Q.Execution_Code = Cmd_Store;
    EXPECT_EQ(Execute::Execute_Function(), c.Result);
    EXPECT_TRUE(Scripted_Pump::Done());
    // The block was closed once, after its fifth record.
    EXPECT_EQ(b.Nb_Profiles, Records);
    EXPECT_EQ(b.End_Address, end);
    if (c.Result == 1) {
      EXPECT_EQ(Q.Execution_Code, Cmd_Resume);
      EXPECT_NE(Q.Pause, 0);
      EXPECT_TRUE(Visible("Pnl_Recorder"));
      EXPECT_TRUE(Visible("Slide_Bar_Pnl_Recorder"));
      EXPECT_EQ(Find<TNv_Button_V1>("Btn_Recorder_Pause")->Caption(), "Resume");
      EXPECT_EQ(Find<TNv_Button_V1>("Btn_Recorder_Store")->Caption(), "Do store");
    } else {
      EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
    }
  }
}

// The recorder's Do store on a disk that fills up while the recording is
// written: the store path's failure message with the reason, no file under
// the name, and the recording, the block table and the paused recorder just
// as a cancelled store leaves them; a second Do store into another folder
// writes the recording whole.
TEST_F(Store_Flow, A_Store_That_Fails_Keeps_The_Recording_For_A_Store_Elsewhere) {
  fs::create_directories(Dir.File("Other"));
  Q.Record_Format = 7;
  const std::vector<uint8_t> recording = Recording();
  Affi_Ryn::Init_Pnl_Recorder("Resume", "Do store", "", "Clear and restart", "");
  Q.Pause = Records;
  struct Recorder_State {
    TBlock_Info Block;
    uint8_t* Ptr_Mem_Pro;
    int32_t Pause, No_Profile, No_Profile_In_Block, Current_Channel;
    bool operator==(const Recorder_State& o) const {
      return std::memcmp(&Block, &o.Block, sizeof Block) == 0 && Ptr_Mem_Pro == o.Ptr_Mem_Pro && Pause == o.Pause &&
             No_Profile == o.No_Profile && No_Profile_In_Block == o.No_Profile_In_Block &&
             Current_Channel == o.Current_Channel;
    }
  };
  const auto State = [] {
    return Recorder_State{Q.Block_Info[1], Q.Ptr_Mem_Pro, Q.Pause, Q.No_Profile, Q.No_Profile_In_Block,
                          Q.Current_Channel};
  };
  const auto Do_Store = [&](int32_t Result) {
    Q.Execution_Code = Cmd_Store;
    EXPECT_EQ(Execute::Execute_Function(), Result);
    EXPECT_TRUE(Scripted_Pump::Done());
  };
  Press("Btn_Pnl_Store_Cancel");
  Do_Store(1);
  const Recorder_State cancelled = State();

  // The disk is full after the first 30,000 bytes of the recording.
  os::Set_Write_Fault({os::Write_Stage::Write, 30000, ENOSPC, ".BDD"});
  Press("Btn_Pnl_Store_Accept");
  Do_Store(1);
  os::Set_Write_Fault({});
  ASSERT_EQ(Questions.size(), 1u);
  EXPECT_EQ(Questions[0], (Question{"ERROR", "The data was not saved", std::strerror(ENOSPC), "", "Continue"}));
  EXPECT_TRUE(fs::is_empty(Dir.File("Data")));
  EXPECT_EQ(Recording(), recording);
  EXPECT_TRUE(State() == cancelled);
  EXPECT_EQ(Q.Block_Info[2].Start_Address, nullptr);
  EXPECT_EQ(Q.Execution_Code, Cmd_Resume);
  EXPECT_NE(Q.Pause, 0);
  EXPECT_TRUE(Visible("Pnl_Recorder"));
  EXPECT_EQ(Find<TNv_Button_V1>("Btn_Recorder_Store")->Caption(), "Do store");
  EXPECT_FALSE(Visible("Pnl_Wait_Info"));

  // Stored again, into another folder.
  Questions.clear();
  Type("Edit_Working_Dir_2", Dir.File("Other"));
  Press("Btn_Pnl_Store_Accept");
  Do_Store(2);
  EXPECT_TRUE(Questions.empty());
  EXPECT_TRUE(fs::is_empty(Dir.File("Data")));
  EXPECT_EQ(Dir.Entries(), (std::vector<std::string>{"Data", "Error_Log.txt", "Other"}));
  const std::vector<uint8_t> file = Dir.Read_Bytes("Other/Run1.BDD");
  ASSERT_GE(file.size(), recording.size());
  EXPECT_EQ(std::vector<uint8_t>(file.end() - static_cast<std::ptrdiff_t>(recording.size()), file.end()), recording);
  EXPECT_TRUE(Dir.Exists("Other/Run1.ADD"));
  EXPECT_TRUE(Dir.Exists("Other/Run1_Stat.ADD"));
}

}  // namespace
}  // namespace flow_test
