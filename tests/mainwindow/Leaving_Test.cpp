// Leaving the running program on the simulated instrument: Exit and the
// window's close request ask before recorded profiles that were never
// stored are lost, and a close request ends the program whatever panel,
// message or loop is running at that moment. Neither is a paused recording
// lost on the way to a restart (a panel, a control, a file read, Clear and
// restart) unless the user lets it go; and leaving the ultrasonic field
// goes back to measuring, asking only the field's own question.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "Program_Fixture.h"
#include "datafiles/Disk_Read.h"
#include "engine/Bit_Words.h"
#include "engine/Commands.h"
#include "engine/Info.h"
#include "engine/Main_Window_Services.h"
#include "engine/Parameter.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Uti_Profile.h"
#include "flow2d3d/MD_Simul_Main.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Application.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Binary_File.h"
#include "platform/os/Paths.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/upper/Tour_Driver.h"
#include "widgets/Nv_Browse_V1.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace {

using quor_test::Shown_Message;
using startup_test::Program;

const Shown_Message Unsaved{"WARNING", "The current data has not been saved", "Would you like to exit anyway?", "No",
                            "Yes"};

gui::Application& App() { return gui::Application::Instance(); }

// The tour's recordings the build made beside the test program.
std::string Recording_Dir() { return (std::filesystem::path(os::Program_Dir()) / "DEMO_DATA").string(); }

class Leaving;
Leaving* g_leaving = nullptr;
void Message_Panel_Pass();

// A program whose user acts at every pass of its loops (the tour driver's
// passes), and which notices when it outlives a close request.
class Leaving : public ::testing::Test {
 public:
  // The tour glides the pointer over the whole window: a screen that holds it.
  struct TScreen {
    TScreen() { gui::test::Ensure_Application_With_Screen(1280, 1024); }
  } Screen;
  // Named before the program's own directory stands in for the test program's.
  const std::string Made_Recordings = Recording_Dir();
  Program P;
  std::unique_ptr<upper_test::Tour_Driver> Driver;
  // Passes of the program's loops after the close request before the test
  // calls the program stuck.
  static constexpr int64_t Stuck_After_Passes = 20000;
  int64_t Closed_At_Pass = -1;
  bool Closed = false, Stuck = false;
  // Gone with the test: what a timer of the test still finds afterwards.
  std::shared_ptr<bool> Alive = std::make_shared<bool>(true);

  void SetUp() override {
    P.Quit_After = 0;
    P.Copy_Tour_Recordings(Made_Recordings);
    P.Start();
    Driver = std::make_unique<upper_test::Tour_Driver>(P.Main());
    Driver->Idle = true;  // no tour unless a test asks for one
    Driver->Install();
    Driver->On_Pass = [this] {
      if (Acting) Acting();
      if (On_Pass) On_Pass();
      if (Closed_At_Pass < 0 || Driver->Passes - Closed_At_Pass < Stuck_After_Passes) return;
      // Still running long after the close: noted, and ended for good.
      Stuck = true;
      Q.Execution_Code = Cmd_Quit;
    };
  }

  void TearDown() override {
    Info::Set_Message_Pump(nullptr);
    g_leaving = nullptr;
  }

  // At each pass: what the user does there, then what the test looks at.
  std::function<void()> Acting, On_Pass;

  // The messages on the message panel itself, its own loop running (not the
  // test hook): at each pass of that loop the user reads the panel and
  // presses the button Panel_Answer gives (1 the right one, 2 the left one,
  // 0 none yet). Panel_Messages: each message, once per showing.
  std::function<int32_t(const Shown_Message&)> Panel_Answer;
  std::vector<Shown_Message> Panel_Messages;
  void Use_Message_Panel() {
    Info::Set_Show_Info_Handler({});
    g_leaving = this;
    Info::Set_Message_Pump(&Message_Panel_Pass);
  }
  void Read_Message_Panel() {
    const auto Text = [this](const char* Name) {
      auto* c = Find<gui::Label>(Name);
      return c != nullptr && c->Visible() ? c->Caption() : std::string();
    };
    const auto Button = [this](const char* Name) {
      auto* b = Find<TNv_Button_V1>(Name);
      return b != nullptr && b->Visible() ? b->Caption() : std::string();
    };
    if (!Showing("Pnl_Info")) return;
    const Shown_Message m{Text("Lbl_Info_Title"), Text("Lbl_Info_Msg1"), Text("Lbl_Info_Msg2"),
                          Button("Btn_Pnl_Info_Cancel"), Button("Btn_Pnl_Info_Accept")};
    if (!Reading_Panel) Panel_Messages.push_back(m);
    Reading_Panel = true;
    const int32_t a = Panel_Answer ? Panel_Answer(m) : 1;
    if (a == 0) return;
    Reading_Panel = false;
    Press(a == 2 ? "Btn_Pnl_Info_Cancel" : "Btn_Pnl_Info_Accept");
  }
  bool Reading_Panel = false;

  template <class T = gui::Control>
  T* Find(const std::string& Name) {
    return P.Main().Find_As<T>(Name);
  }
  bool Showing(const std::string& Name) {
    gui::Control* c = Find(Name);
    return c != nullptr && c->Showing();
  }
  // A press of the user: the button flips, then its handler runs.
  void Press(const std::string& Name) {
    auto* b = Find<TNv_Button_V1>(Name);
    ASSERT_NE(b, nullptr) << Name;
    b->SetStatus(b->Status() == Btn_Off ? Btn_On : Btn_Off);
    b->Change_State();
  }
  void Close() {
    Closed = true;
    Closed_At_Pass = Driver->Passes;
    P.Close_Request();
  }
  // Paused over the recording, the profile loop running, nothing up over it.
  bool Paused_In_The_Loop() {
    return Q.Inside_Run_Acquisition && Q.Execution_Code == Cmd_None && Q.Pause < 0 && !Showing("Pnl_Info") &&
           Panels::Open_Panel_Count() == 0;
  }
  // Passes enough after Since for profiles to come, were the loop taking any.
  bool A_While_After(int64_t Since) const { return Since >= 0 && Driver->Passes > Since + 2000; }
  int32_t Asked_Unsaved() const {
    int32_t n = 0;
    for (const Shown_Message& m : P.Messages) n += m == Unsaved ? 1 : 0;
    for (const Shown_Message& m : Panel_Messages) n += m == Unsaved ? 1 : 0;
    return n;
  }
};

void Message_Panel_Pass() {
  g_leaving->Driver->Pass();
  g_leaving->Read_Message_Panel();
}

// ---- Exit and the close request with recorded profiles ----------------------------------------

struct TLeave_Case {
  const char* Name;
  bool By_Close;        // the window's close request instead of Exit
  bool Record;          // Record, then Stop
  std::vector<int32_t> Answers;  // to "exit anyway?", in order
  bool Store = false;   // Do store after the Stop
  bool On_Panel = false;  // answered on the message panel itself
};

void PrintTo(const TLeave_Case& c, std::ostream* os) { *os << c.Name; }

class Leaving_With_Records : public Leaving, public ::testing::WithParamInterface<TLeave_Case> {};

TEST_P(Leaving_With_Records, Asks_Only_When_Recorded_Profiles_Were_Never_Stored) {
  const TLeave_Case& c = GetParam();
  size_t answered = 0;
  std::vector<std::string> Captions_After_No;
  bool Visible_When_Asked = true;
  bool Stopping = false;
  const auto Leave = [this, &c] {
    if (c.By_Close)
      Close();
    else
      Press("Btn_Exit");
  };
  const std::string data_dir = P.Dir.File("data");
  ASSERT_TRUE(os::Create_Directory(data_dir));
  const auto Answer = [&](const Shown_Message& m) -> int32_t {
    if (!(m == Unsaved)) return 1;
    Visible_When_Asked = Visible_When_Asked && P.Main().Visible();
    const int32_t a = answered < c.Answers.size() ? c.Answers[answered] : 1;
    ++answered;
    if (a == 2)
      // Back in the program: the user looks at it, then leaves again.
      App().Run_After(0, [&, Leave] {
        for (const char* b : {"Btn_Recorder_Pause", "Btn_Recorder_Record", "Btn_Recorder_Store"})
          Captions_After_No.push_back(Find<TNv_Button_V1>(b)->Visible() ? Find<TNv_Button_V1>(b)->Caption() : "");
        Leave();
      });
    return a;
  };
  if (c.On_Panel) {
    Use_Message_Panel();
    Panel_Answer = Answer;
  } else {
    P.Answer = Answer;
  }
  bool Storing = false;
  P.On_Profile = [&](int32_t n) {
    if (!c.Record) {
      if (n == 4) Leave();
      return;
    }
    if (n == 3) Press("Btn_Recorder_Record");  // Record
    if (n == 6) {
      Press("Btn_Recorder_Record");  // Stop: the recorder pauses over the recording
      Stopping = true;
    }
  };
  // The user leaves once the recorder shows the paused recording, or once
  // he stored it.
  On_Pass = [&] {
    if (Storing && Showing("Pnl_Store")) {
      Storing = false;
      Find<gui::Edit>("Edit_Working_Dir_2")->Set_Text(data_dir);
      Find<gui::Edit>("Edit_Filename_Save")->Set_Text("Run");
      Press("Btn_Pnl_Store_Accept");
      // Measuring again after the store: the user leaves.
      P.On_Profile = [&](int32_t) {
        P.On_Profile = nullptr;
        Leave();
      };
      return;
    }
    if (!Stopping || Q.Pause == 0) return;
    Stopping = false;
    if (c.Store) {
      Storing = true;
      Press("Btn_Recorder_Store");
    } else {
      Leave();
    }
  };
  P.Run();

  EXPECT_TRUE(P.Ended());
  EXPECT_FALSE(Stuck);
  EXPECT_EQ(Asked_Unsaved(), static_cast<int32_t>(c.Answers.size()));
  EXPECT_TRUE(Visible_When_Asked);
  if (!c.Answers.empty() && c.Answers.front() == 2) {
    // "No" left the recording as it was: paused, to be stored.
    EXPECT_EQ(Captions_After_No, (std::vector<std::string>{"New acquisition", "", "Do store"}));
  }
  if (c.Store) {
    EXPECT_TRUE(std::filesystem::exists(data_dir + "/Run.BDD")) << "the recording was not stored";
  }
}

const TLeave_Case Leave_Cases[] = {
    {"Exit_Nothing_Recorded", false, false, {}},
    {"Close_Nothing_Recorded", true, false, {}},
    {"Exit_Recorded_Yes", false, true, {1}},
    {"Exit_Recorded_No_Then_Yes", false, true, {2, 1}},
    {"Close_Recorded_Yes", true, true, {1}},
    {"Close_Recorded_No_Then_Yes", true, true, {2, 1}},
    {"Exit_Recorded_Stored_Asks_Nothing", false, true, {}, true},
    {"Close_Recorded_Stored_Asks_Nothing", true, true, {}, true},
    {"Exit_Recorded_No_Then_Yes_On_The_Panel", false, true, {2, 1}, false, true},
    {"Close_Recorded_No_Then_Yes_On_The_Panel", true, true, {2, 1}, false, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, Leaving_With_Records, ::testing::ValuesIn(Leave_Cases),
                         [](const ::testing::TestParamInfo<TLeave_Case>& i) { return std::string(i.param.Name); });

// ---- A close request while the recording is stored ------------------------------------------

// The recorded blocks as they lie in memory, one after the other.
std::vector<std::vector<uint8_t>> Recorded_Blocks();

enum class TStore_Close { During_The_Write, Over_The_Store_Panel };

void PrintTo(TStore_Close c, std::ostream* os) {
  *os << (c == TStore_Close::During_The_Write ? "During_The_Write" : "Over_The_Store_Panel");
}

class Close_While_Storing : public Leaving, public ::testing::WithParamInterface<TStore_Close> {};

// Record until the memory is full, Continue, Do store with a comment and
// both text exports, and the window closed. Closed while the files are
// written: they are written whole and the program ends at once, asking
// nothing (the recording is stored). Closed over the store panel: nothing is
// written, the question comes, and No leaves the paused memory byte for
// byte as it was, never taking a profile into its last record.
TEST_P(Close_While_Storing, A_Written_Store_Counts_As_Stored_And_No_Keeps_The_Memory) {
  const TStore_Close c = GetParam();
  const bool during_write = c == TStore_Close::During_The_Write;
  const std::string data_dir = P.Dir.File("data");
  ASSERT_TRUE(os::Create_Directory(data_dir));
  enum { Recording, Full, Storing, Asked, Looking, Done } stage = Recording;
  std::vector<std::vector<uint8_t>> full, after_no;
  int32_t pause_after_no = 0, profiles = 0;
  int64_t back_at = -1;
  Use_Message_Panel();
  Panel_Answer = [&](const Shown_Message& m) -> int32_t {
    if (m == Unsaved && stage == Storing) {
      stage = Asked;
      return 2;  // No
    }
    return 1;  // Continue at the full memory; "exit anyway?" Yes the second time
  };
  P.On_Profile = [&](int32_t n) {
    if (n == 3) Press("Btn_Recorder_Record");
  };
  On_Pass = [&] {
    if (stage == Recording && Q.Record_future && Q.Pause < 0 && Paused_In_The_Loop()) {
      full = Recorded_Blocks();
      profiles = Q.Block_Info[1].Nb_Profiles;
      stage = Full;
      Press("Btn_Recorder_Store");
    } else if (stage == Full && Showing("Pnl_Store")) {
      stage = Storing;
      Find<gui::Edit>("Edit_Working_Dir_2")->Set_Text(data_dir);
      Find<gui::Edit>("Edit_Filename_Save")->Set_Text("Run");
      Main_Window_Services().Set_Caption("Memo_Comments", "a full memory");
      Press("Btn_Ascii_Record_All");
      Press("Btn_Ascii_Record_Statistic");
      if (!during_write) {
        Close();
        return;
      }
      // The close comes while the wait panel paints, before the files are written.
      App().Run_After(0, [this, alive = std::weak_ptr<bool>(Alive)] {
        if (!alive.expired()) Close();
      });
      Press("Btn_Pnl_Store_Accept");
    } else if (stage == Asked && Paused_In_The_Loop()) {
      back_at = Driver->Passes;
      stage = Looking;
    } else if (stage == Looking && A_While_After(back_at)) {
      // Left alone in the pause.
      after_no = Recorded_Blocks();
      pause_after_no = Q.Pause;
      stage = Done;
      Close();
    }
  };
  P.Run();

  EXPECT_TRUE(P.Ended());
  EXPECT_FALSE(Stuck);
  ASSERT_FALSE(full.empty()) << "the memory never filled";
  ASSERT_GT(profiles, 1);
  if (during_write) {
    EXPECT_EQ(Asked_Unsaved(), 0) << "the recording was stored";
    for (const char* f : {"data/Run.BDD", "data/Run.ADD", "data/Run_Stat.ADD"}) EXPECT_TRUE(P.Dir.Exists(f)) << f;
    Q.Last_Used_Directory = data_dir;
    Q.Last_Used_FileName = "Run";
    ASSERT_EQ(Disk::Read_Measure(0), 0);
    EXPECT_EQ(Q.Block_Info[1].Nb_Profiles, profiles) << "the file holds the whole recording";
    return;
  }
  EXPECT_EQ(stage, Done);
  EXPECT_EQ(Asked_Unsaved(), 2);
  EXPECT_FALSE(P.Dir.Exists("data/Run.BDD"));
  EXPECT_NE(pause_after_no, 0);
  EXPECT_TRUE(after_no == full) << "No changed the recording in memory";
}

INSTANTIATE_TEST_SUITE_P(Closes, Close_While_Storing,
                         ::testing::Values(TStore_Close::During_The_Write, TStore_Close::Over_The_Store_Panel),
                         [](const ::testing::TestParamInfo<TStore_Close>& i) {
                           return ::testing::PrintToString(i.param);
                         });

// Exit while Record runs, No on the message panel: the answer takes the
// quit back, so the loop goes on recording (a quit left posted would end
// every read before its profile, and the next dispatch would close); Exit
// again, Yes, closes.
TEST_F(Leaving, No_To_Exit_While_Recording_Records_On) {
  Use_Message_Panel();
  int32_t asked = 0;
  Panel_Answer = [&](const Shown_Message& m) -> int32_t {
    if (!(m == Unsaved)) return 1;
    return ++asked == 1 ? 2 : 1;
  };
  int32_t shown_after_no = 0, recorded_at_no = -1, recorded_after = -1;
  P.On_Profile = [&](int32_t n) {
    if (n == 3) Press("Btn_Recorder_Record");
    if (n == 6) Press("Btn_Exit");
    if (asked != 1 || n <= 6) return;
    if (recorded_at_no < 0) recorded_at_no = Q.No_Profile_In_Block;
    if (++shown_after_no < 5) return;
    recorded_after = Q.No_Profile_In_Block;
    Press("Btn_Exit");
  };
  P.Run();

  EXPECT_TRUE(P.Ended());
  EXPECT_FALSE(Stuck);
  EXPECT_EQ(asked, 2);
  EXPECT_GE(shown_after_no, 5);
  EXPECT_GE(recorded_after - recorded_at_no, 4) << "no profile recorded after No";
}

// ---- A close request over a panel ------------------------------------------------------------

struct TPanel_Case {
  const char* Name;
  bool Assisted;      // the assisted mode's panel, else the manual one
  const char* Panel;
  const char* Value;  // the value the user changes on it
  double Step;        // added to the value shown
};

void PrintTo(const TPanel_Case& c, std::ostream* os) { *os << c.Name; }

class Close_Over_Panel : public Leaving, public ::testing::WithParamInterface<TPanel_Case> {};

std::array<int32_t, Parameter::Nb_Para_Slots> Parameters_In_Force() {
  std::array<int32_t, Parameter::Nb_Para_Slots> v{};
  Parameter::Write_Para_Fct(v, 1);
  return v;
}

// Record, Stop, the parameter panel, a new value on it, then the window
// closed and "No" on the message panel: the panel was cancelled before the
// question, so the parameters the recording was made with are those in
// force and in the channel's vector, and the recording is still there to be
// stored (leaving asks again).
TEST_P(Close_Over_Panel, Cancels_It_Before_The_Question_And_No_Keeps_The_Recording) {
  const TPanel_Case& c = GetParam();
  enum { Measuring, Stopping, Panel, Asked, Measuring_Again, Reopening, Done } stage = Measuring;
  using TVector = std::array<int32_t, Parameter::Nb_Para_Slots>;
  TVector recorded{}, edited{}, when_asked{}, after{}, stored_after{};
  int32_t Depth_Recorded = 0, Gates_Recorded = 0, Depth_After = 0, Gates_After = 0;
  double Shown_First = 0, Shown_Reopened = -1;
  bool panel_up_when_asked = true;
  Use_Message_Panel();
  Panel_Answer = [&](const Shown_Message& m) -> int32_t {
    if (!(m == Unsaved) || stage != Panel) return 1;  // the second time: Yes
    when_asked = Parameters_In_Force();
    panel_up_when_asked = Showing(c.Panel);
    stage = Asked;
    return 2;
  };
  P.On_Profile = [&](int32_t n) {
    if (n == 2 && Q.Assisted_Mode != c.Assisted) Press("Btn_Assisted_Mode");
    if (n == 4) Press("Btn_Recorder_Record");
    if (n == 7) {
      Press("Btn_Recorder_Record");
      stage = Stopping;
    }
  };
  // Back in the paused recording after the answer: the user looks, opens the
  // panel again to see what it shows, then closes again.
  const auto Look_After_No = [&] {
    after = Parameters_In_Force();
    Depth_After = Q.User_Depth;
    Gates_After = Q.Nb_Gates;
    std::copy_n(Q.Channels_Para_Fct.begin() + (Q.Current_Channel - 1) * Parameter::Nb_Para_Slots,
                Parameter::Nb_Para_Slots, stored_after.begin());
    stage = Reopening;
    Press("Btn_General_Parameters");
  };
  On_Pass = [&] {
    if (stage == Stopping && Q.Pause != 0) {
      recorded = Parameters_In_Force();
      Depth_Recorded = Q.User_Depth;
      Gates_Recorded = Q.Nb_Gates;
      stage = Panel;
      Press("Btn_General_Parameters");
    } else if (stage == Panel && !Closed && Showing(c.Panel)) {
      auto* b = Find<TNv_Value_Button_V1>(c.Value);
      ASSERT_NE(b, nullptr);
      Shown_First = b->Value();
      b->SetBtn_Value(b->Value() + c.Step);
      b->OnNewValue(b);
      edited = Parameters_In_Force();
      Close();
    } else if (stage == Asked && !Showing("Pnl_Info")) {
      stage = Measuring_Again;
    } else if (stage == Measuring_Again) {
      Look_After_No();
    } else if (stage == Reopening && Showing(c.Panel)) {
      auto* b = Find<TNv_Value_Button_V1>(c.Value);
      ASSERT_NE(b, nullptr);
      Shown_Reopened = b->Value();
      stage = Done;
      Close();
    }
  };
  P.Run();

  EXPECT_TRUE(P.Ended());
  EXPECT_FALSE(Stuck);
  ASSERT_EQ(stage, Done);
  EXPECT_EQ(Asked_Unsaved(), 2);
  EXPECT_NE(edited, recorded) << "the panel took no new value";
  EXPECT_EQ(when_asked, recorded);
  EXPECT_FALSE(panel_up_when_asked);
  EXPECT_EQ(after, recorded);
  EXPECT_EQ(stored_after, recorded);
  EXPECT_EQ(Depth_After, Depth_Recorded);
  EXPECT_EQ(Gates_After, Gates_Recorded);
  EXPECT_EQ(Shown_Reopened, Shown_First) << "the panel opened again shows the value the quit gave back";
}

const TPanel_Case Panel_Cases[] = {
    {"Assisted_Depth", true, "Pnl_Auto_Parameters", "Btn_Depth", 30},
    {"Manual_Prf", false, "Pnl_Manual_Parameters", "Btn_Prf", 200},
};

INSTANTIATE_TEST_SUITE_P(Panels, Close_Over_Panel, ::testing::ValuesIn(Panel_Cases),
                         [](const ::testing::TestParamInfo<TPanel_Case>& i) { return std::string(i.param.Name); });

// ---- A paused recording on the ways to a restart ---------------------------------------------

const Shown_Message Remove_All{"Warning", "This will remove all the data", "from memory", "Cancel", "Confirm"};
// The parameter panel's own question while two blocks or more are recorded.
const Shown_Message Blocks_Erased{"WARNING", "All data profils contained in the memory will be",
                                  "erased if the changes are accpeted", "Cancel", "Accept"};

// A way from the paused recording to the restart that reserves the profile
// memory again: a button or a control the user works, then what he does on
// the panel it opens, and his answer when he is asked before the recording
// goes.
struct TPath_Case {
  const char* Name;
  bool Assisted;                            // the assisted mode's parameters while recording
  std::function<void(Leaving&)> Open;       // from the paused recording
  const char* Panel;                        // the panel it opens ("": none)
  std::function<void(Leaving&)> On_Panel;   // what the user does there
  int32_t Answer;                           // to the question: 0 not asked, 2 Cancel, 1 Confirm (Accept)
  const char* Shown = "";                   // a value the path changed: its control shows the old one again
  const char* Prepare = "";                 // a button pressed while measuring, before the recording
  bool Two_Blocks = false;                  // a second block recorded after the first (Resume, Pause)
  bool Multiplexed = false;                 // the multiplexer's run on channels 1 and 2 recorded to its end
  const char* Panel_Cancel = "";            // the panel's Cancel ("": Btn_<Panel>_Cancel)
  // The path meets the recording still running (never stopped; with two
  // blocks, the second one acquired after New acquisition): the bar it
  // stands paused with. Empty: the recording was stopped first.
  std::vector<std::string> Stands_Paused = {};
  // Confirm lets the memory go for a file read that never comes (the file
  // chooser cancelled): the recording stays all the same.
  bool Kept_After_Confirm = false;
};

void PrintTo(const TPath_Case& c, std::ostream* os) { *os << c.Name; }

std::function<void(Leaving&)> Pressing(const char* Button) {
  return [Button](Leaving& t) { t.Press(Button); };
}

// A new value committed on a value button, then a press on Then (if any).
std::function<void(Leaving&)> New_Value(const char* Button, double Step, const char* Then = "") {
  return [Button, Step, Then](Leaving& t) {
    auto* b = t.Find<TNv_Value_Button_V1>(Button);
    ASSERT_NE(b, nullptr) << Button;
    b->SetBtn_Value(b->Value() + Step);
    b->OnNewValue(b);
    if (*Then != '\0') t.Press(Then);
  };
}

class Paused_Recording_Path : public Leaving, public ::testing::WithParamInterface<TPath_Case> {};

// What the user sees of the recording: the bar's buttons, the memory label.
std::vector<std::string> Recorder_View(Leaving& t) {
  std::vector<std::string> v;
  for (const char* b : {"Btn_Recorder_Pause", "Btn_Recorder_Record", "Btn_Recorder_Store", "Btn_Recorder_ClearAll",
                        "Btn_Recorder_RemoveBlock"}) {
    auto* c = t.Find<TNv_Button_V1>(b);
    v.push_back(c != nullptr && c->Showing() ? c->Caption() : "");
  }
  auto* label = t.Find<gui::Label>("Lbl_Buffer_Status");
  v.push_back(label != nullptr ? label->Caption() : "");
  return v;
}

// The profiles recorded so far, running or paused, as the blocks hold them
// one after the other: the current block up to the place the next profile
// goes (Count records of it, all when negative). The time stamps are left
// out: closing a block counts them from its first profile.
std::vector<std::vector<uint8_t>> Recorded_Profiles(int32_t Count = -1) {
  std::vector<std::vector<uint8_t>> records;
  for (int32_t k = 1; k <= Nb_Blocks_Max && k <= Q.No_Block && Q.Block_Info[k].Start_Address != nullptr; ++k) {
    const TBlock_Info& b = Q.Block_Info[k];
    const int32_t n = k == Q.No_Block && Count >= 0 ? Count : b.Nb_Profiles;
    const uint8_t* p = b.Start_Address;
    for (int32_t i = 0; i < n && p + 1 <= b.End_Address; ++i) {
      const int32_t L = p[0] | (p[1] << 8);
      if (L < 14 || p + L - 1 > b.End_Address) break;
      std::vector<uint8_t> r(p, p + L);
      std::fill_n(r.end() - 12, 4, uint8_t{0});
      records.push_back(std::move(r));
      p += L;
    }
  }
  return records;
}

// The recorded blocks as they lie in memory, one after the other.
std::vector<std::vector<uint8_t>> Recorded_Blocks() {
  std::vector<std::vector<uint8_t>> blocks;
  for (int32_t k = 1; k <= Nb_Blocks_Max && Q.Block_Info[k].Start_Address != nullptr; ++k) {
    const TBlock_Info& b = Q.Block_Info[k];
    if (b.End_Address < b.Start_Address) break;
    blocks.emplace_back(b.Start_Address, b.End_Address + 1);
  }
  return blocks;
}

// Record, Stop (and with two blocks, New acquisition and Pause), then the
// path; or the path while the recording still runs. Left alone, or with
// nothing changed, the recording stays as it was (a running one stands
// paused, as its own stop leaves it): the same profiles, the bar with Do
// store (which still works: its panel cancelled keeps everything), the
// parameters it was made with. A change is asked about first; Cancel keeps
// the recording with its parameters (the controls showing them), Confirm
// starts afresh with the new ones. A close afterwards asks about the
// recording exactly while it is still there.
TEST_P(Paused_Recording_Path, Loses_The_Recording_Only_Where_The_User_Lets_It_Go) {
  const TPath_Case& c = GetParam();
  enum { Measuring, Second_Block, Stopping, Opening, Returning, Storing, Store_Panel, Stored, Done } stage = Measuring;
  using TVector = std::array<int32_t, Parameter::Nb_Para_Slots>;
  TVector recorded{}, stored{}, after{}, stored_after{};
  const auto Stored_Vector = [](TVector& v) {
    std::copy_n(Q.Channels_Para_Fct.begin() + (Q.Current_Channel - 1) * Parameter::Nb_Para_Slots,
                Parameter::Nb_Para_Slots, v.begin());
    // The multiplexer word's copy follows a run's own state (slot 52, never
    // read back): no parameter of the channel.
    v[52] = 0;
  };
  const bool running = !c.Stands_Paused.empty();
  std::vector<std::vector<uint8_t>> blocks, blocks_after, profiles, profiles_after;
  std::vector<std::string> view, view_after;
  int32_t pause_after = 0, channel = 0, channel_after = 0;
  double shown_before = 0, shown_after = -1;
  int32_t asked = 0, asked_other = 0;
  const Shown_Message& question = c.Two_Blocks && *c.Panel != '\0' ? Blocks_Erased : Remove_All;
  Use_Message_Panel();
  Panel_Answer = [&](const Shown_Message& m) -> int32_t {
    if (m == question) {
      // A Cancel on the panel's own question opens the panel again: then
      // the user cancels the panel.
      if (++asked == 1 && c.Answer != 0) return c.Answer;
      return 2;
    }
    if (m == Remove_All || m == Blocks_Erased) ++asked_other;
    return 1;  // "exit anyway?" Yes, and whatever else comes up continues
  };
  int32_t resumed_at = 0, run_at = 0, recorded_at = 0;
  P.On_Profile = [&](int32_t n) {
    if (n == 2 && Q.Assisted_Mode != c.Assisted) Press("Btn_Assisted_Mode");
    if (n == 3 && *c.Prepare != '\0') Press(c.Prepare);
    if (c.Multiplexed) {
      if (n == 3) {
        // Channel 2 set as channel 1; the run records until its sequence is done.
        using namespace Bit_Words;
        constexpr int32_t S = Parameter::Nb_Para_Slots;
        std::copy_n(Q.Channels_Para_Fct.begin(), S, Q.Channels_Para_Fct.begin() + S);
        Q.Mpx_Mode = Set_Mpx_First_Channel(Set_Mpx_Channel_Used(Set_Mpx_Channel_Used(0, 1, true), 2, true), 1);
        Press("Btn_Mpx_Run");
        run_at = n;
      } else if (stage == Measuring && run_at > 0 && recorded_at == 0 && n >= run_at + 10 &&
                 Bit_Words::Mpx_On(Q.Mpx_Mode) && Q.Execution_Code == Cmd_None) {
        Press("Btn_Recorder_Record");
        recorded_at = n;
        if (!running) stage = Stopping;  // the run records to its end
      } else if (stage == Measuring && recorded_at > 0 && n == recorded_at + 8) {
        stage = Stopping;  // the path meets the run recording
      }
      return;
    }
    if (n == 5) Press("Btn_Recorder_Record");
    if (n == 8 && (c.Two_Blocks || !running)) Press("Btn_Recorder_Record");  // Stop
    if (n == 8) stage = c.Two_Blocks ? Second_Block : Stopping;
    if (stage == Second_Block && resumed_at > 0 && n == resumed_at + 4) {
      if (!running) Press("Btn_Recorder_Pause");  // Pause: the second block is closed
      stage = Stopping;
    }
  };
  const auto Back_In_The_Loop = [&] {
    return Q.Inside_Run_Acquisition && Q.Execution_Code == Cmd_None && Q.Pause <= 0 &&
           Panels::Open_Panel_Count() == 0 && !Showing("Pnl_Info") && !Showing("Pnl_Store");
  };
  int64_t opened_at = -1;
  On_Pass = [&] {
    if (opened_at >= 0 && stage != Done && Driver->Passes - opened_at > 3000) {
      ADD_FAILURE() << "never back in the loop after the path";
      stage = Done;
      Close();
    }
    if (stage == Second_Block && resumed_at == 0 && Q.Pause < 0 && Back_In_The_Loop()) {
      resumed_at = P.Profiles_Shown;
      Press("Btn_Recorder_Pause");  // New acquisition: a second block
    } else if (stage == Stopping && (running ? Q.Pause == 0 : Q.Pause < 0) && Back_In_The_Loop()) {
      opened_at = Driver->Passes;
      recorded = Parameters_In_Force();
      Stored_Vector(stored);
      blocks = Recorded_Blocks();
      profiles = Recorded_Profiles(Q.No_Profile_In_Block - 1);
      view = Recorder_View(*this);
      channel = Q.Current_Channel;
      if (*c.Shown != '\0') shown_before = Find<TNv_Value_Button_V1>(c.Shown)->Value();
      stage = *c.Panel != '\0' ? Opening : Returning;
      c.Open(*this);
    } else if (stage == Opening && Showing(c.Panel)) {
      stage = Returning;
      c.On_Panel(*this);
    } else if (stage == Returning && Showing("Pnl_GetFile")) {
      Press("Btn_Pnl_GetFile_Cancel");  // the file chooser, nothing chosen
    } else if (stage == Returning && asked > 0 && Showing(c.Panel)) {
      // The panel up again, or still, after the question: the user cancels it.
      Press(*c.Panel_Cancel != '\0' ? std::string(c.Panel_Cancel) : std::string("Btn_") + c.Panel + "_Cancel");
    } else if (stage == Returning && Back_In_The_Loop()) {
      after = Parameters_In_Force();
      Stored_Vector(stored_after);
      view_after = Recorder_View(*this);
      pause_after = Q.Pause;
      profiles_after = Recorded_Profiles();
      // A running recording was closed by the path: what it holds now is
      // what Do store must leave as it is.
      if (running) blocks = Recorded_Blocks();
      channel_after = Q.Current_Channel;
      if (*c.Shown != '\0') shown_after = Find<TNv_Value_Button_V1>(c.Shown)->Value();
      if (pause_after == 0) {
        stage = Done;
        Close();
        return;
      }
      // Do store, and the store panel cancelled.
      stage = Storing;
      Press("Btn_Recorder_Store");
    } else if (stage == Storing && Showing("Pnl_Store")) {
      stage = Stored;
      Press("Btn_Pnl_Store_Cancel");
    } else if (stage == Stored && Back_In_The_Loop() && Q.Pause < 0) {
      blocks_after = Recorded_Blocks();
      stage = Done;
      Close();
    }
  };
  P.Run();

  EXPECT_TRUE(P.Ended());
  EXPECT_FALSE(Stuck);
  ASSERT_EQ(stage, Done);
  ASSERT_EQ(blocks.size(), c.Two_Blocks ? 2u : 1u);
  if (running) ASSERT_GT(profiles.size(), 1u) << "nothing was recorded before the path";
  EXPECT_EQ(asked, c.Answer != 0 ? 1 : 0);
  EXPECT_EQ(asked_other, 0);
  if (c.Answer == 1 && !c.Kept_After_Confirm) {
    EXPECT_EQ(pause_after, 0) << "the acquisition started afresh";
    EXPECT_NE(after, recorded) << "with the new parameters";
    EXPECT_EQ(Asked_Unsaved(), 0);
    return;
  }
  EXPECT_NE(pause_after, 0) << "the recorder left its pause";
  if (running) {
    // Paused as its own stop pauses it, every profile recorded up to the
    // path still there.
    ASSERT_EQ(view_after.size(), c.Stands_Paused.size() + 1);
    view_after.pop_back();  // the memory label
    EXPECT_EQ(view_after, c.Stands_Paused);
    ASSERT_GE(profiles_after.size(), profiles.size());
    EXPECT_TRUE(std::equal(profiles.begin(), profiles.end(), profiles_after.begin())) << "a recorded profile changed";
  } else {
    EXPECT_EQ(view_after, view);
  }
  EXPECT_EQ(channel_after, channel);
  EXPECT_EQ(after, recorded);
  EXPECT_EQ(stored_after, stored);
  if (*c.Shown != '\0') EXPECT_EQ(shown_after, shown_before) << c.Shown;
  EXPECT_TRUE(blocks_after == blocks) << "the recorded profiles changed";
  EXPECT_EQ(Asked_Unsaved(), 1);
}

const TPath_Case Path_Cases[] = {
    {"Assisted_Cancel", true, Pressing("Btn_General_Parameters"), "Pnl_Auto_Parameters",
     Pressing("Btn_Pnl_Auto_Parameters_Cancel"), 0},
    {"Assisted_Accept_Unchanged", true, Pressing("Btn_General_Parameters"), "Pnl_Auto_Parameters",
     Pressing("Btn_Pnl_Auto_Parameters_Accept"), 0},
    {"Assisted_New_Depth_Then_Cancel", true, Pressing("Btn_General_Parameters"), "Pnl_Auto_Parameters",
     New_Value("Btn_Depth", 30, "Btn_Pnl_Auto_Parameters_Accept"), 2, "Btn_Depth"},
    {"Assisted_New_Depth_Then_Confirm", true, Pressing("Btn_General_Parameters"), "Pnl_Auto_Parameters",
     New_Value("Btn_Depth", 30, "Btn_Pnl_Auto_Parameters_Accept"), 1},
    {"Manual_Cancel", false, Pressing("Btn_General_Parameters"), "Pnl_Manual_Parameters",
     Pressing("Btn_Pnl_Manual_Parameters_Cancel"), 0},
    {"Manual_Accept_Unchanged", false, Pressing("Btn_General_Parameters"), "Pnl_Manual_Parameters",
     Pressing("Btn_Pnl_Manual_Parameters_Accept"), 0},
    {"Manual_New_Prf_Then_Cancel", false, Pressing("Btn_General_Parameters"), "Pnl_Manual_Parameters",
     New_Value("Btn_Prf", 200, "Btn_Pnl_Manual_Parameters_Accept"), 2, "Btn_Prf"},
    {"Manual_New_Prf_Then_Confirm", false, Pressing("Btn_General_Parameters"), "Pnl_Manual_Parameters",
     New_Value("Btn_Prf", 200, "Btn_Pnl_Manual_Parameters_Accept"), 1},
    {"Recall_Cancel", true, Pressing("Btn_Recall_Para"), "Pnl_Settings_Save_Recall",
     Pressing("Btn_Pnl_Settings_Cancel"), 0},
    {"Recall_From_File_Then_Cancel", true, Pressing("Btn_Recall_Para"), "Pnl_Settings_Save_Recall",
     Pressing("Btn_Pnl_Settings_From_File"), 2, "", "", false, false, "Btn_Pnl_Settings_Cancel"},
    {"Recall_From_File_Confirmed_Then_Chooser_Cancelled", true, Pressing("Btn_Recall_Para"),
     "Pnl_Settings_Save_Recall", Pressing("Btn_Pnl_Settings_From_File"), 1, "", "", false, false,
     "Btn_Pnl_Settings_Cancel", {}, true},
    {"Save_Do_Save", true, Pressing("Btn_Save_Para"), "Pnl_Settings_Save_Recall",
     Pressing("Btn_Pnl_Settings_Accept"), 0},
    {"Default_Cancel", true, Pressing("Btn_Force_Default_Para"), "Pnl_Default_Para",
     Pressing("Btn_Default_Para_Cancel"), 0},
    {"Default_Accept_Then_Cancel", false, Pressing("Btn_Force_Default_Para"), "Pnl_Default_Para",
     Pressing("Btn_Default_Para_Accept"), 2},
    {"Trigger_Cancel", true, Pressing("Btn_Trigger_Parameters"), "Pnl_Trigger", Pressing("Btn_Pnl_Trigger_Cancel"),
     0},
    {"Fast_Access_Prf_Then_Cancel", false, New_Value("Btn_Prf_2", 200), "", {}, 2, "Btn_Prf_2",
     "Btn_Show_Fast_Access_Para_Pnl"},
    {"Fast_Access_Prf_Then_Confirm", false, New_Value("Btn_Prf_2", 200), "", {}, 1, "",
     "Btn_Show_Fast_Access_Para_Pnl"},
    {"Prf_Panel_Up_Then_Cancel", false, Pressing("Btn_Prf_Flt_UP"), "", {}, 2},
    {"Channel_Tab_Then_Cancel", true, Pressing("Btn_Select_CH2"), "", {}, 2},
    {"Same_Channel_Tab", true, Pressing("Btn_Select_CH1"), "", {}, 0},
    {"ZUZ_2D_Applied_Then_Cancel", false, Pressing("Btn_ZUZ_2D"), "Pnl_ZUZ_2D_Probes", Pressing("Btn_ZUZ_2D_Apply"),
     2},
    {"Window_Resized", true,
     [](Leaving& t) {
       t.P.Main().Set_Client_Size(t.P.Main().Client_Width() - 40, t.P.Main().Client_Height() - 30);
     },
     "", {}, 0},
    // What reads other profiles into the memory asks before it starts.
    {"Get_File_Then_Cancel", true, Pressing("Btn_Get_File"), "", {}, 2},
    {"Get_File_Confirmed_Then_Chooser_Cancelled", true, Pressing("Btn_Get_File"), "", {}, 1, "", "", false, false,
     "", {}, true},
    {"Update_Files_Then_Cancel", true, Pressing("Btn_Update_Files"), "", {}, 2},
    {"Update_Files_Confirmed_Then_Cancelled", true, Pressing("Btn_Update_Files"), "Pnl_Update_Files",
     Pressing("Btn_Cancel_Update_Files"), 1, "", "", false, false, "Btn_Cancel_Update_Files", {}, true},
    {"Compare_Then_Cancel", true, Pressing("Btn_CompPro"), "", {}, 2},
    {"Ultrasonic_Field_Then_Cancel", true, Pressing("Btn_Mes_US_Field"), "", {}, 2},
    // Two blocks: the parameter panel asks its own question.
    {"Two_Blocks_Manual_Cancel", false, Pressing("Btn_General_Parameters"), "Pnl_Manual_Parameters",
     Pressing("Btn_Pnl_Manual_Parameters_Cancel"), 0, "", "", true},
    {"Two_Blocks_Manual_New_Prf_Then_Cancel", false, Pressing("Btn_General_Parameters"), "Pnl_Manual_Parameters",
     New_Value("Btn_Prf", 200, "Btn_Pnl_Manual_Parameters_Accept"), 2, "Btn_Prf", "", true},
    {"Two_Blocks_Manual_New_Prf_Then_Accept", false, Pressing("Btn_General_Parameters"), "Pnl_Manual_Parameters",
     New_Value("Btn_Prf", 200, "Btn_Pnl_Manual_Parameters_Accept"), 1, "", "", true},
    {"Two_Blocks_Fast_Access_Prf_Then_Cancel", false, New_Value("Btn_Prf_2", 200), "", {}, 2, "Btn_Prf_2",
     "Btn_Show_Fast_Access_Para_Pnl", true},
    // A multiplexed recording: its menus are locked while the run lasts.
    {"Multiplexed_Off_Then_Cancel", false, Pressing("Btn_Mpx_Off"), "", {}, 2, "", "", false, true},
    {"Multiplexed_Window_Resized", false,
     [](Leaving& t) {
       t.P.Main().Set_Client_Size(t.P.Main().Client_Width() - 40, t.P.Main().Client_Height() - 30);
     },
     "", {}, 0, "", "", false, true},
};

// The recording still running when the path comes.
const std::vector<std::string> Stopped{"New acquisition", "", "Do store", "Clear and restart", ""};
const std::vector<std::string> Second_Block_Paused{"Resume", "", "Do store", "Clear and restart",
                                                   "Remove current block"};
const std::vector<std::string> Run_Paused{"", "", "Do store", "Clear and restart", ""};

const TPath_Case Running_Path_Cases[] = {
    {"Running_Assisted_Cancel", true, Pressing("Btn_General_Parameters"), "Pnl_Auto_Parameters",
     Pressing("Btn_Pnl_Auto_Parameters_Cancel"), 0, "", "", false, false, "", Stopped},
    {"Running_Assisted_Accept_Unchanged", true, Pressing("Btn_General_Parameters"), "Pnl_Auto_Parameters",
     Pressing("Btn_Pnl_Auto_Parameters_Accept"), 0, "", "", false, false, "", Stopped},
    {"Running_Assisted_New_Depth_Then_Cancel", true, Pressing("Btn_General_Parameters"), "Pnl_Auto_Parameters",
     New_Value("Btn_Depth", 30, "Btn_Pnl_Auto_Parameters_Accept"), 2, "Btn_Depth", "", false, false, "", Stopped},
    {"Running_Assisted_New_Depth_Then_Confirm", true, Pressing("Btn_General_Parameters"), "Pnl_Auto_Parameters",
     New_Value("Btn_Depth", 30, "Btn_Pnl_Auto_Parameters_Accept"), 1, "", "", false, false, "", Stopped},
    {"Running_Manual_Cancel", false, Pressing("Btn_General_Parameters"), "Pnl_Manual_Parameters",
     Pressing("Btn_Pnl_Manual_Parameters_Cancel"), 0, "", "", false, false, "", Stopped},
    {"Running_Trigger_Cancel", true, Pressing("Btn_Trigger_Parameters"), "Pnl_Trigger",
     Pressing("Btn_Pnl_Trigger_Cancel"), 0, "", "", false, false, "", Stopped},
    {"Running_Window_Resized", true,
     [](Leaving& t) {
       t.P.Main().Set_Client_Size(t.P.Main().Client_Width() - 40, t.P.Main().Client_Height() - 30);
     },
     "", {}, 0, "", "", false, false, "", Stopped},
    {"Running_Channel_Tab_Then_Cancel", true, Pressing("Btn_Select_CH2"), "", {}, 2, "", "", false, false, "",
     Stopped},
    {"Running_Fast_Access_Prf_Then_Cancel", false, New_Value("Btn_Prf_2", 200), "", {}, 2, "Btn_Prf_2",
     "Btn_Show_Fast_Access_Para_Pnl", false, false, "", Stopped},
    {"Running_Moving_Average_Then_Cancel", true, Pressing("Btn_MoveAver"), "", {}, 2, "", "", false, false, "",
     Stopped},
    {"Running_Get_File_Then_Cancel", true, Pressing("Btn_Get_File"), "", {}, 2, "", "", false, false, "", Stopped},
    // After New acquisition, the second block acquired (Resume's block).
    {"Running_Second_Block_Manual_Cancel", false, Pressing("Btn_General_Parameters"), "Pnl_Manual_Parameters",
     Pressing("Btn_Pnl_Manual_Parameters_Cancel"), 0, "", "", true, false, "", Second_Block_Paused},
    {"Running_Multiplexed_Window_Resized", false,
     [](Leaving& t) {
       t.P.Main().Set_Client_Size(t.P.Main().Client_Width() - 40, t.P.Main().Client_Height() - 30);
     },
     "", {}, 0, "", "", false, true, "", Run_Paused},
};

INSTANTIATE_TEST_SUITE_P(Running, Paused_Recording_Path, ::testing::ValuesIn(Running_Path_Cases),
                         [](const ::testing::TestParamInfo<TPath_Case>& i) { return std::string(i.param.Name); });

INSTANTIATE_TEST_SUITE_P(Paths, Paused_Recording_Path, ::testing::ValuesIn(Path_Cases),
                         [](const ::testing::TestParamInfo<TPath_Case>& i) { return std::string(i.param.Name); });

// ---- A multiplexed recording less one sequence ----------------------------------------------

// The records of the blocks: channel and stamp of each, as stored.
std::vector<std::vector<std::pair<int32_t, uint32_t>>> Block_Records() {
  std::vector<std::vector<std::pair<int32_t, uint32_t>>> v;
  for (int32_t k = 1; k <= Nb_Blocks_Max && Q.Block_Info[k].Start_Address != nullptr; ++k) {
    const TBlock_Info& b = Q.Block_Info[k];
    auto& r = v.emplace_back();
    uint8_t* p = b.Start_Address;
    for (int32_t i = 0; i < b.Nb_Profiles && p < b.End_Address; ++i, p += p[0] | (p[1] << 8))
      r.emplace_back(Uti::Get_Mpx_No_Channel_In_Profile(p), Uti::Read_Stamp_Counter(p));
  }
  return v;
}

// Channels 1 and 2 in the multiplexer (channel 2 set as channel 1), a short
// sequence each, repeated twice, and the run started.
void Run_Two_Channels_Twice(Leaving& t) {
  using namespace Bit_Words;
  constexpr int32_t S = Parameter::Nb_Para_Slots;
  Q.Mpx_Nb_Profiles = 20;
  Parameter::Write_Para_Fct(Q.Channels_Para_Fct, 1);
  std::copy_n(Q.Channels_Para_Fct.begin(), S, Q.Channels_Para_Fct.begin() + S);
  Q.Mpx_Mode = Set_Mpx_First_Channel(Set_Mpx_Channel_Used(Set_Mpx_Channel_Used(0, 1, true), 2, true), 1);
  auto* repeat = t.Find<TNv_Value_Button_V1>("Btn_Mpx_Nb_Sequences");
  ASSERT_NE(repeat, nullptr);
  repeat->SetBtn_Value(2);
  repeat->OnNewValue(repeat);
  t.Press("Btn_Mpx_Run");
}

// Channels 1 and 2 in the multiplexer, the sequence repeated twice, Record:
// the recording ends with its second sequence. Remove current sequence,
// Confirm: the other sequence stays, and the bar offers what a multiplexed
// pause offers (no New acquisition, whose run would roll over onto it). The
// recorder stays paused over it, and leaving asks.
TEST_F(Leaving, Removing_A_Sequence_Of_A_Multiplexed_Recording_Keeps_The_Other_Paused) {
  using namespace Bit_Words;
  enum { Measuring, Running, Recording, Removing, Looking, Done } stage = Measuring;
  std::vector<std::vector<std::pair<int32_t, uint32_t>>> before, after;
  std::vector<std::string> view;
  int32_t run_at = 0, pause_after = 0;
  int64_t removed_at = -1;
  Use_Message_Panel();
  int32_t removals = 0;
  Panel_Answer = [&](const Shown_Message& m) {
    if (m.Line1 == "All data contained in the current block will be") ++removals;
    return 1;  // Confirm; and "exit anyway?" Yes
  };
  P.On_Profile = [&](int32_t n) {
    if (n == 2 && Q.Assisted_Mode) Press("Btn_Assisted_Mode");  // the multiplexer runs in manual mode
    if (stage == Measuring && n == 3) {
      Run_Two_Channels_Twice(*this);
      run_at = n;
      stage = Running;
    } else if (stage == Running && n >= run_at + 10 && Mpx_On(Q.Mpx_Mode) && Q.Execution_Code == Cmd_None) {
      Press("Btn_Recorder_Record");
      stage = Recording;
    }
  };
  On_Pass = [&] {
    if (Driver->Passes > 200000 && stage != Done) {
      ADD_FAILURE() << "stuck at stage " << stage;
      stage = Done;
      Close();
    } else if (stage == Recording && Paused_In_The_Loop()) {
      before = Block_Records();
      stage = Removing;
      Press("Btn_Recorder_RemoveBlock");
    } else if (stage == Removing && removals == 1 && Paused_In_The_Loop()) {
      view = Recorder_View(*this);
      view.pop_back();  // the memory label
      removed_at = Driver->Passes;
      stage = Looking;
    } else if (stage == Looking && A_While_After(removed_at)) {
      // Left alone: nothing was acquired over it.
      after = Block_Records();
      pause_after = Q.Pause;
      stage = Done;
      Close();
    }
  };
  P.Run();

  EXPECT_TRUE(P.Ended());
  EXPECT_FALSE(Stuck);
  ASSERT_EQ(stage, Done);
  ASSERT_EQ(before.size(), 2u) << "the recording of two sequences";
  EXPECT_EQ(removals, 1);
  EXPECT_EQ(view, (std::vector<std::string>{"", "", "Do store", "Clear and restart", ""}));
  EXPECT_NE(pause_after, 0);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0], before[1]) << "the sequence left changed";
  EXPECT_EQ(Asked_Unsaved(), 1);
}

// ---- Clear and restart over the recording ----------------------------------------------------

// The recorder's Clear (and restart) button meets the recording as the user
// made it: a script of his presses, looked at each pass, that says when the
// recording stands made.
struct TMaking {
  int32_t Step = 0;
  int32_t At = 0;     // profiles shown when the step began
  int32_t Record = 0;  // the steps of Record and Stop
};
using TMake = bool (*)(Leaving&, TMaking&);

// Measuring, nothing posted nor up over the loop.
bool Quiet(Leaving& t) {
  return Q.Inside_Run_Acquisition && Q.Execution_Code == Cmd_None && !t.Showing("Pnl_Info") &&
         Panels::Open_Panel_Count() == 0;
}
int32_t Shown(Leaving& t) { return t.P.Profiles_Shown; }

// Record, then Stop: one block, paused with New acquisition.
bool One_Block(Leaving& t, TMaking& s) {
  if (s.Record == 2) return t.Paused_In_The_Loop();
  if (!Quiet(t) || Shown(t) < (s.Record == 0 ? 5 : s.At + 4)) return false;
  t.Press("Btn_Recorder_Record");  // Record, then Stop
  s.At = Shown(t);
  ++s.Record;
  return false;
}

// One block, New acquisition, Pause: two blocks; Remove current block,
// confirmed: the first block is left, paused.
bool Block_Left(Leaving& t, TMaking& s) {
  switch (s.Step) {
    case 0:
      if (One_Block(t, s)) {
        t.Press("Btn_Recorder_Pause");  // New acquisition
        s.Step = 10;
      }
      return false;
    case 10:
      if (!Quiet(t) || Q.Pause != 0) return false;
      s.At = Shown(t);
      s.Step = 11;
      return false;
    case 11:
      if (!Quiet(t) || Shown(t) < s.At + 4) return false;
      t.Press("Btn_Recorder_Pause");  // the second block closed
      s.Step = 12;
      return false;
    case 12:
      if (!t.Paused_In_The_Loop() || Uti::Nb_Blocks() != 2) return false;
      t.Press("Btn_Recorder_RemoveBlock");
      s.Step = 13;
      return false;
    default:
      return t.Paused_In_The_Loop() && Uti::Nb_Blocks() == 1;
  }
}

// The run on two channels, its sequence twice, recorded to its end: two
// blocks, paused.
bool Two_Sequences(Leaving& t, TMaking& s) {
  switch (s.Step) {
    case 0:
      if (!Quiet(t) || Shown(t) < 3) return false;
      if (Q.Assisted_Mode) {
        t.Press("Btn_Assisted_Mode");  // the multiplexer runs in manual mode
        return false;
      }
      Run_Two_Channels_Twice(t);
      s.At = Shown(t);
      s.Step = 1;
      return false;
    case 1:
      if (!Quiet(t) || Shown(t) < s.At + 10 || !Bit_Words::Mpx_On(Q.Mpx_Mode)) return false;
      t.Press("Btn_Recorder_Record");
      s.Step = 2;
      return false;
    default:
      return t.Paused_In_The_Loop() && Uti::Nb_Blocks() == 2;
  }
}

// The two-sequence run less one: Remove current sequence, confirmed.
bool Sequence_Left(Leaving& t, TMaking& s) {
  if (s.Step == 3) return t.Paused_In_The_Loop() && Uti::Nb_Blocks() == 1;
  if (Two_Sequences(t, s)) {
    t.Press("Btn_Recorder_RemoveBlock");
    s.Step = 3;
  }
  return false;
}

// The trigger armed (a few profiles kept from before it), the simulated
// trigger given by the button that waits for it, the triggered block
// recorded to its end: paused.
bool Triggered(Leaving& t, TMaking& s) {
  switch (s.Step) {
    case 0:
      if (!Quiet(t) || Shown(t) < 3) return false;
      Q.Trigger_Mode = Bit_Words::Set_Bit(Q.Trigger_Mode, Bit_Words::Trig_On_Bit);
      Q.Pre_Trigger_Nb_Profiles = 5;
      Q.Trigger_Nb_Profiles = 20;
      Q.Trigger_Nb_Sequences = 1;
      Q.Execution_Code = Cmd_Restart;
      s.At = Shown(t);
      s.Step = 1;
      return false;
    case 1:
      if (!Quiet(t) || Shown(t) < s.At + 12 ||
          t.Find<TNv_Button_V1>("Btn_Recorder_ClearAll")->Caption() != "Waiting for Trigger .... ")
        return false;
      t.Press("Btn_Recorder_ClearAll");
      s.Step = 2;
      return false;
    default:
      return t.Paused_In_The_Loop();
  }
}

// One block, Do store written: measuring again.
bool Stored(Leaving& t, TMaking& s) {
  switch (s.Step) {
    case 0:
      if (One_Block(t, s)) {
        t.Press("Btn_Recorder_Store");
        s.Step = 10;
      }
      return false;
    case 10: {
      if (!t.Showing("Pnl_Store")) return false;
      const std::string data_dir = t.P.Dir.File("data");
      EXPECT_TRUE(os::Create_Directory(data_dir));
      t.Find<gui::Edit>("Edit_Working_Dir_2")->Set_Text(data_dir);
      t.Find<gui::Edit>("Edit_Filename_Save")->Set_Text("Run");
      t.Press("Btn_Pnl_Store_Accept");
      s.Step = 11;
      return false;
    }
    case 11:
      if (!Quiet(t) || Q.Pause != 0) return false;
      s.At = Shown(t);
      s.Step = 12;
      return false;
    default:
      return Quiet(t) && Shown(t) >= s.At + 3;
  }
}

struct TClear_Case {
  const char* Name;
  TMake Make;
  int32_t Answer;  // to "This will remove all the data": 2 Cancel, 1 Confirm, 0 not asked
};

void PrintTo(const TClear_Case& c, std::ostream* os) { *os << c.Name; }

class Clear_And_Restart : public Leaving, public ::testing::WithParamInterface<TClear_Case> {};

// The recording made, Clear and restart: a recording no store wrote is
// asked about first, on the message panel itself. Cancel leaves it as it
// stood: the memory byte for byte, paused, the bar's buttons, and nothing
// acquired over it while the user looks; leaving then asks about it.
// Confirm (or a stored recording, unasked) measures afresh in one block,
// and leaving asks nothing.
TEST_P(Clear_And_Restart, Asks_Before_A_Recording_No_Store_Wrote_Goes) {
  const TClear_Case& c = GetParam();
  enum { Making, Clearing, Looking, Done } stage = Making;
  TMaking making;
  std::vector<std::vector<uint8_t>> blocks, blocks_after;
  std::vector<std::string> view, view_after;
  int32_t asked = 0, pause_after = 1, block_after = 0, cleared_at = 0;
  int64_t back_at = -1;
  Use_Message_Panel();
  Panel_Answer = [&](const Shown_Message& m) -> int32_t {
    if (m == Remove_All) {
      ++asked;
      return c.Answer == 2 ? 2 : 1;
    }
    return 1;  // the removal's own question confirmed; "exit anyway?" Yes
  };
  On_Pass = [&] {
    if (stage != Done && Driver->Passes > 300000) {
      ADD_FAILURE() << "stuck at stage " << stage << ", step " << making.Step;
      stage = Done;
      Close();
    } else if (stage == Making && c.Make(*this, making)) {
      blocks = Recorded_Blocks();
      view = Recorder_View(*this);
      cleared_at = Shown(*this);
      stage = Clearing;
      Press("Btn_Recorder_ClearAll");
    } else if (stage == Clearing && c.Answer == 2 && asked > 0 && Paused_In_The_Loop()) {
      back_at = Driver->Passes;
      stage = Looking;
    } else if (stage == Looking && A_While_After(back_at)) {
      // Left alone over the kept recording.
      blocks_after = Recorded_Blocks();
      view_after = Recorder_View(*this);
      pause_after = Q.Pause;
      stage = Done;
      Close();
    } else if (stage == Clearing && c.Answer != 2 && Quiet(*this) && Q.Pause == 0 && Shown(*this) > cleared_at + 5) {
      pause_after = Q.Pause;
      block_after = Q.No_Block;
      stage = Done;
      Close();
    }
  };
  P.Run();

  EXPECT_TRUE(P.Ended());
  EXPECT_FALSE(Stuck);
  ASSERT_EQ(stage, Done);
  ASSERT_FALSE(blocks.empty());
  EXPECT_EQ(asked, c.Answer != 0 ? 1 : 0);
  if (c.Answer == 2) {
    EXPECT_TRUE(blocks_after == blocks) << "Cancel changed the recording in memory";
    EXPECT_EQ(view_after, view);
    EXPECT_LT(pause_after, 0);
    EXPECT_EQ(Asked_Unsaved(), 1);
    return;
  }
  EXPECT_EQ(pause_after, 0);
  EXPECT_EQ(block_after, 1);
  EXPECT_EQ(Asked_Unsaved(), 0);
}

const TClear_Case Clear_Cases[] = {
    {"One_Block_Cancel", One_Block, 2},
    {"One_Block_Confirm", One_Block, 1},
    {"Two_Sequences_Cancel", Two_Sequences, 2},
    {"Two_Sequences_Confirm", Two_Sequences, 1},
    {"Block_Left_After_Removal_Cancel", Block_Left, 2},
    {"Block_Left_After_Removal_Confirm", Block_Left, 1},
    {"Sequence_Left_After_Removal_Cancel", Sequence_Left, 2},
    {"Sequence_Left_After_Removal_Confirm", Sequence_Left, 1},
    {"Triggered_Cancel", Triggered, 2},
    {"Triggered_Confirm", Triggered, 1},
    {"Stored_Unasked", Stored, 0},
};

INSTANTIATE_TEST_SUITE_P(Recordings, Clear_And_Restart, ::testing::ValuesIn(Clear_Cases),
                         [](const ::testing::TestParamInfo<TClear_Case>& i) { return std::string(i.param.Name); });

// ---- Leaving the ultrasonic field -------------------------------------------------------------

struct TField_Case {
  const char* Name;
  bool Save;                     // the slice saved to a field file before Exit
  std::vector<int32_t> Answers;  // to the field's "exit anyway?", in order: 2 No, 1 Yes
};

void PrintTo(const TField_Case& c, std::ostream* os) { *os << c.Name; }

class Leaving_The_Field : public Leaving, public ::testing::WithParamInterface<TField_Case> {};

// Tools > Measure US field, Width 2, Add slice, five points with the space
// bar: a slice measured and shown. Exit, the field unsaved: the field asks,
// on the message panel itself. No stays in the field measurement, its panel
// up and working (Show divergence draws the divergence), and Exit asks again.
// Yes, or a saved field at once, goes back to the acquisition as it was:
// nothing more asked, the menus enabled, profiles coming.
TEST_P(Leaving_The_Field, Exit_Measures_Again_Or_Stays_In_The_Field) {
  const TField_Case& c = GetParam();
  enum { Measuring, Entering, Points, Measured, Saving, Saved, Exiting, Stayed, Diverging, Back, Done };
  int32_t stage = Measuring;
  int32_t measured_before = -1, measured_after = -1, pause_after = 1, back_at = 0, points = 0;
  int32_t field_asked = 0, remove_asked = 0;
  bool stayed_in_field = false, divergence_shown = false, menus_enabled = false, field_panel_after = true;
  const std::string data_dir = P.Dir.File("data");
  ASSERT_TRUE(os::Create_Directory(data_dir));
  Use_Message_Panel();
  Panel_Answer = [&](const Shown_Message& m) -> int32_t {
    if (m == Remove_All) {
      ++remove_asked;
      return 2;  // the user keeps what he has
    }
    if (!(m == Unsaved) || stage != Exiting) return 1;
    const int32_t a = field_asked < static_cast<int32_t>(c.Answers.size()) ? c.Answers[field_asked] : 1;
    ++field_asked;
    if (a == 2) stage = Stayed;
    return a;
  };
  // The loop measuring, nothing posted, no message up (the field's panels
  // stand open beside it).
  const auto Idle = [this] {
    return Q.Inside_Run_Acquisition && Q.Execution_Code == Cmd_None && !Showing("Pnl_Info");
  };
  On_Pass = [&] {
    if (stage != Done && Driver->Passes > 300000) {
      ADD_FAILURE() << "stuck at stage " << stage;
      stage = Done;
      Close();
      return;
    }
    switch (stage) {
      case Measuring:
        if (!Idle() || P.Profiles_Shown < 3) return;
        measured_before = Q.Measured_Data;
        stage = Entering;
        Press("Btn_Mes_US_Field");
        return;
      case Entering:
        if (!Idle() || Q.Measured_Data != Meas_Us_Field || !Showing("Pnl_Usf_Main")) return;
        if (Q.Usf_Width != 20) {
          New_Value("Btn_Usf_Width", 2.0 - Find<TNv_Value_Button_V1>("Btn_Usf_Width")->Value())(*this);
          return;
        }
        stage = Points;
        Press("Btn_Usf_Add_Slice");
        return;
      case Points:
        if (!Idle() || Q.Usf_Mode != 1) return;
        {
          char32_t key = U' ';
          P.Main().FormKeyPress(&P.Main(), key);
          ++points;
        }
        if (Q.Usf_Mode == 2) stage = Measured;
        return;
      case Measured:
        if (!Idle() || !Showing("Pnl_Usf_Main") || Q.Pause >= 0) return;
        if (c.Save) {
          stage = Saving;
          Press("Btn_Usf_Save");
          return;
        }
        stage = Exiting;
        Press("Btn_Usf_Exit");
        return;
      case Saving:
        if (!Showing("Pnl_Store")) return;
        Find<gui::Edit>("Edit_Working_Dir_2")->Set_Text(data_dir);
        Find<gui::Edit>("Edit_Filename_Save")->Set_Text("Field");
        stage = Saved;
        Press("Btn_Pnl_Store_Accept");
        return;
      case Saved:
        if (!Idle() || !Showing("Pnl_Usf_Main") || !Q.Usf_Saved_Done || Q.Pause >= 0) return;
        stage = Exiting;
        Press("Btn_Usf_Exit");
        return;
      case Stayed:
        if (!Idle() || !Showing("Pnl_Usf_Main")) return;
        stayed_in_field = Q.Measured_Data == Meas_Us_Field && Q.Ptr_Usf_Base != nullptr;
        stage = Diverging;
        Press("Btn_Usf_Show_Div");
        return;
      case Diverging:
        if (!Idle() || !Showing("Pnl_Usf_Main") || Q.Usf_Mode != 3 || Q.Pause >= 0) return;
        divergence_shown = true;
        stage = Exiting;
        Press("Btn_Usf_Exit");
        return;
      case Exiting:
        if (!Idle() || Q.Measured_Data == Meas_Us_Field || Q.Pause != 0) return;
        back_at = P.Profiles_Shown;
        stage = Back;
        return;
      case Back:
        if (!Idle() || P.Profiles_Shown < back_at + 5) return;
        measured_after = Q.Measured_Data;
        pause_after = Q.Pause;
        menus_enabled = true;
        for (const char* m : {"Btn_Menu_File", "Btn_Menu_Parameters", "Btn_Menu_Tools"})
          menus_enabled = menus_enabled && Find(m)->Enabled();
        field_panel_after = Showing("Pnl_Usf_Main");
        stage = Done;
        Close();
        return;
      default: return;
    }
  };
  P.Run();

  EXPECT_TRUE(P.Ended());
  EXPECT_FALSE(Stuck);
  EXPECT_EQ(stage, Done);
  EXPECT_EQ(points, 5);
  EXPECT_EQ(field_asked, static_cast<int32_t>(c.Answers.size()));
  EXPECT_EQ(remove_asked, 0) << "a second question after the field's";
  EXPECT_EQ(measured_after, measured_before);
  EXPECT_EQ(pause_after, 0);
  EXPECT_TRUE(menus_enabled);
  EXPECT_FALSE(field_panel_after);
  if (!c.Answers.empty() && c.Answers.front() == 2) {
    EXPECT_TRUE(stayed_in_field);
    EXPECT_TRUE(divergence_shown);
  }
  if (c.Save) EXPECT_TRUE(P.Dir.Exists("data/Field.UFD"));
}

const TField_Case Field_Cases[] = {
    {"Unsaved_Yes", false, {1}},
    {"Unsaved_No_Then_Yes", false, {2, 1}},
    {"Saved_Unasked", true, {}},
};

INSTANTIATE_TEST_SUITE_P(Fields, Leaving_The_Field, ::testing::ValuesIn(Field_Cases),
                         [](const ::testing::TestParamInfo<TField_Case>& i) { return std::string(i.param.Name); });

// ---- A close request in every state ----------------------------------------------------------

struct TState_Case {
  const char* Name;
  // What the user does at the third profile to reach the state.
  std::function<void(Leaving&)> Enter;
  // The state is reached: the close request comes now (looked at each pass).
  std::function<bool(Leaving&)> Reached;
  bool Asks_Unsaved = false;
};

void PrintTo(const TState_Case& c, std::ostream* os) { *os << c.Name; }

class Close_Request : public Leaving, public ::testing::WithParamInterface<TState_Case> {
 public:
  // A window run modally over the main one: the request comes from a timer
  // of the window system's, once the window is up.
  void Close_From_Modal_Window(std::function<bool()> Window_Up) {
    App().Run_After(10, [this, Window_Up, Alive = std::weak_ptr<bool>(Alive)] {
      if (Alive.expired() || Closed) return;
      if (Window_Up())
        Close();
      else
        Close_From_Modal_Window(Window_Up);
    });
  }
};

TEST_P(Close_Request, Ends_The_Program_Whatever_Runs) {
  const TState_Case& c = GetParam();
  P.Answer = [&](const Shown_Message& m) -> int32_t {
    if (m.Line1 == "The internal memory is full" && !Closed) {
      // The request comes while the message is up: the panel gives no answer.
      Close();
      return 0;
    }
    // A panel under a pending quit returns without an answer, as the real one does.
    return Is_Quit_Command(Q.Execution_Code) && !(m == Unsaved) ? 0 : 1;
  };
  P.On_Profile = [&](int32_t n) {
    if (n == 3) c.Enter(*this);
  };
  On_Pass = [&] {
    if (Closed || P.Profiles_Shown < 3 || !c.Reached(*this)) return;
    Close();
  };
  P.Run();

  std::string Seen;
  for (const Shown_Message& m : P.Messages) Seen += " / " + m.Line1;
  for (int32_t k : P.Commands) Seen += " " + std::to_string(k);
  EXPECT_TRUE(Closed) << "messages and commands:" << Seen;
  EXPECT_TRUE(P.Ended());
  EXPECT_FALSE(Stuck) << "the program ran on after the close request";
  EXPECT_EQ(Q.Waiting_Timer, nullptr);  // the shutdown ran
  EXPECT_EQ(Asked_Unsaved(), c.Asks_Unsaved ? 1 : 0);
}

const char* const Assisted_Chapter_Title = "The parameters is assisted mode";

// The user takes the tour's chapter 20 in a window the screen holds whole,
// its waits passing at once.
void Start_Tour(Leaving& t) {
  t.P.Main().Set_Client_Size(780, 580);
  Q.Cst_Demo_Time = Cst_Demo_Time_Fast;
  t.Driver->Idle = false;
  t.Driver->Choices = {"Btn_Demo_Assisted"};
}

const TState_Case State_Cases[] = {
    {"Live", [](Leaving&) {}, [](Leaving&) { return true; }},
    {"Paused", [](Leaving& t) { t.Press("Btn_Recorder_Pause"); }, [](Leaving&) { return Q.Pause != 0; }, true},
    // Recording until the memory is full: the request comes while its message is up.
    {"Memory_Full_Message", [](Leaving& t) { t.Press("Btn_Recorder_Record"); }, [](Leaving&) { return false; },
     true},
    {"Replay",
     [](Leaving& t) {
       Q.Last_Used_Directory = t.P.Dir.File("DEMO_DATA");
       Q.Last_Used_FileName = "Demo1";
       t.Acting = [&t] {
         if (!t.Showing("Pnl_GetFile")) return;
         if (auto* a = t.Find<TNv_Button_V1>("Btn_Pnl_GetFile_Accept"); a != nullptr && a->Visible())
           t.Press("Btn_Pnl_GetFile_Accept");
         else if (auto* p = t.Find<TNv_Button_V1>("Btn_GetFile_preview"); p != nullptr && p->Status() == Btn_Off)
           t.Press("Btn_GetFile_preview");
       };
       t.Press("Btn_Get_File");
     },
     [](Leaving&) { return Q.Cine_Mode && Q.No_Profile > 3; }},
    {"ZUZ_2D",
     [](Leaving& t) {
       t.Acting = [&t] {
         if (t.Showing("Pnl_ZUZ_2D_Probes")) t.Press("Btn_ZUZ_2D_Apply");
       };
       t.Press("Btn_ZUZ_2D");
     },
     [](Leaving&) { return Q.Measured_Data == Meas_ZUZ_2D_Frequency && Q.No_Profile > 3 && Q.Inside_Run_Acquisition; }},
    {"Simulation_Window",
     [](Leaving& t) {
       static_cast<Close_Request&>(t).Close_From_Modal_Window(
           [] { return Main_MD_Simul_Scr != nullptr && Main_MD_Simul_Scr->Visible(); });
       t.Press("Btn_ZUZ_MD_Simul");
     },
     [](Leaving&) { return false; }},
    {"Tour_Explanation_Panel",
     [](Leaving& t) {
       Start_Tour(t);
       t.Driver->Leave_Alone = {Assisted_Chapter_Title};
       t.Press("Btn_DemoTutorial");
     },
     [](Leaving& t) { return Q.Selected_Demo == 21 && t.Showing("Pnl_Demo_Info"); }},
    {"Tour_Step",
     [](Leaving& t) {
       Start_Tour(t);
       t.Press("Btn_DemoTutorial");
     },
     // The chapter's script glides to the parameter panel.
     [](Leaving& t) { return Q.Selected_Demo == 21 && !t.Showing("Pnl_Demo_Info") && !Q.Inside_Run_Acquisition; }},
    {"Modal_Panel", [](Leaving& t) { t.Press("Btn_General_Parameters"); },
     [](Leaving&) { return Panels::Open_Panel_Count() > 0; }},
    {"File_Chooser",
     [](Leaving& t) {
       auto* Browse = t.Find<TNv_Browse_V1>("Btn_Browse_Working_Dir");
       static_cast<Close_Request&>(t).Close_From_Modal_Window(
           [Browse] { return Browse->Fiche_Browse() != nullptr && Browse->Fiche_Browse()->Visible(); });
       t.Acting = [&t, Browse, opened = false]() mutable {
         if (opened || !t.Showing("Pnl_Record_Options")) return;
         opened = true;
         Browse->SetStatus(Btn_On);
         Browse->OnCLick(Browse);
       };
       t.Press("Btn_Record_Options");
     },
     [](Leaving&) { return false; }},
};

INSTANTIATE_TEST_SUITE_P(States, Close_Request, ::testing::ValuesIn(State_Cases),
                         [](const ::testing::TestParamInfo<TState_Case>& i) { return std::string(i.param.Name); });

}  // namespace
