// The tour's chapters in the running program on the simulated instrument,
// driven by the tour's test user (Continue, the space bar, the held Next):
// each chapter from the choice to its end, where the choice shows again
// with no other panel left open and the state its steps promise; every
// point the script takes on a control by an offset lands on that control;
// a missing recording ends the program with its message.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "Program_Fixture.h"
#include "datafiles/RW_Settings.h"
#include "engine/Commands.h"
#include "engine/Compute.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Data.h"
#include "engine/Record_Bytes.h"
#include "mainwindow/Main_Scr.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Pointer.h"
#include "platform/os/Paths.h"
#include "support/upper/Tour_Driver.h"
#include "tour/Demo_Script.h"
#include "tour/Demo_base.h"
#include "widgets/Nv_Timer.h"
#include "widgets/Nv_Value_Button_V2.h"
#include "widgets/Ryn_Plot.h"

namespace {

using quor_test::Shown_Message;
using startup_test::Program;

const char* const Tour_Panels[] = {"Pnl_Demo_Info", "Pnl_Demo_Next", "Pnl_Demo_Big", "Pnl_Demo_Small"};
const char* const Chapter_Panels[] = {"Pnl_Auto_Parameters", "Pnl_Manual_Parameters", "Pnl_Filters_Define",
                                      "Pnl_Store", "Pnl_Record_Options"};

// What is wrong with the choice in front of the user at a chapter's end.
std::vector<std::string> Left_Open(TMain_Scr& W) {
  std::vector<std::string> open;
  for (int32_t i = 0; i < Panels::Open_Panel_Count(); ++i)
    if (const gui::Control* c = Panels::Open_Panel_At(i); c != nullptr && c->Name() != "Pnl_Demo_Selection")
      open.push_back("modal " + c->Name());
  for (const char* n : Tour_Panels)
    if (W.Find(n)->Visible()) open.push_back(n);
  for (const char* n : Chapter_Panels)
    if (W.Find(n)->Visible()) open.push_back(n);
  for (const std::string& l : upper_test::Chapter_Leftovers(W)) open.push_back(l);
  // The choice holds the pointer in itself, and nothing else may.
  const gui::Control* Choice = W.Find("Pnl_Demo_Selection");
  const gui::Point o = Choice->Client_To_Screen({0, 0});
  const gui::Rect Held = gui::Pointer::Clip();
  const gui::Rect Own{o.X, o.Y, o.X + Choice->Width(), o.Y + Choice->Height()};
  if (gui::Pointer::Clipped() && (Held.Left != Own.Left || Held.Top != Own.Top || Held.Right > Own.Right ||
                                  Held.Bottom > Own.Bottom))
    open.push_back("clip rectangle");
  return open;
}

// The plot that shows cursor K's curve.
const TRyn_Plot* Cursor_Plot(int32_t K) {
  const int32_t Curve = Q.Quor_Cursors[K].Quor_Curve;
  return Curve >= 1 && Curve <= Nb_Quor_Curves ? Q.Quor_Curves[Curve].Ryn_Plot : nullptr;
}

// The files under Dir, each with its size and time of writing.
std::map<std::string, std::string> Files_Under(const std::string& Dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(Dir)) {
    if (!e.is_regular_file()) continue;
    files[e.path().string()] = std::to_string(e.file_size()) + "@" +
                               std::to_string(e.last_write_time().time_since_epoch().count());
  }
  return files;
}

std::vector<std::string> Changed(const std::map<std::string, std::string>& Before,
                                 const std::map<std::string, std::string>& After) {
  std::vector<std::string> changed;
  for (const auto& [Name, Stamp] : After) {
    const auto b = Before.find(Name);
    if (b == Before.end() || b->second != Stamp) changed.push_back(Name);
  }
  return changed;
}

// Block 2's records that do not carry block number 2 in their trailer.
std::vector<int64_t> Records_Not_In_Block_2() {
  std::vector<int64_t> wrong;
  const TBlock_Info& B = Q.Block_Info[2];
  if (B.Start_Address == nullptr) return {-1};
  const int64_t L = Record_Bytes::Rd16(B.Start_Address);
  if (L < 12) return {-2};
  for (int64_t k = 0; k < B.Nb_Profiles; ++k)
    if (B.Start_Address[k * L + L - 8] != 2) wrong.push_back(k);
  return wrong;
}

struct TChapter_Case {
  const char* Button;
  // Explanation panels that must close by themselves.
  std::vector<std::string> Leave_Alone;
  // The Next presses expected, in order, by the position each starts.
  std::vector<int32_t> Nexts;
  // At each Next (the step before it done): what it checks.
  std::function<void(int32_t Position)> At_Next;
  // At the chapter's end, in the choice.
  std::function<void()> At_End;
  // Controls it picks by an offset (each must land on its control).
  std::set<std::string> Picks;
  // At the first pass of message processing at each new position, before
  // the replay that follows a step has run.
  std::function<void(int32_t Position)> At_Position;
  // When a large panel shows, before the space bar: its text.
  std::function<void(const std::string& Text)> At_Big;
  // At every pass of message processing.
  std::function<void()> At_Pass;
};

void PrintTo(const TChapter_Case& C, std::ostream* os) { *os << C.Button; }

// The recorder's cursors as the storing chapter left them before its new block.
RW_Settings::TRecorder_Cursors g_store_cursors;

// "Velocity scale" as each drag of one of its pots (1 coarse, 2 fine) left it.
struct TPot_Drag {
  int32_t Mode;
  double Value;
};
std::vector<TPot_Drag> g_velocity_drags;
int32_t g_velocity_pot = 0;  // the pot open at the last pass
void Watch_Velocity_Pots() {
  const auto* B = Main_Scr != nullptr ? Main_Scr->Find_As<TNv_Value_Button_V1>("Btn_Velocity_2") : nullptr;
  if (B == nullptr) return;
  const int32_t Open = B->Pot() != nullptr ? B->Pot()->Mode() : 0;
  if (g_velocity_pot != 0 && Open == 0) g_velocity_drags.push_back({g_velocity_pot, B->Value()});
  g_velocity_pot = Open;
}

struct TRun {
  std::vector<std::string> Left_Open;
  std::vector<int32_t> Nexts;
  std::vector<std::string> Picks_Off;  // picks that missed their control
  std::set<std::string> Picked;        // the controls picked by an offset
  bool Recorder_Moved = false;
  std::vector<std::string> Written;    // files written or changed during the chapter
  int32_t Choices = 0;
  bool Ended = false;
  bool Left = false;
  std::vector<Shown_Message> Messages;
  std::vector<std::string> Log;  // the user's actions
  std::string Stuck;             // where the tour stopped going on, if it did
  int64_t Passes = 0;
};

// A tour that waits for what the user cannot do is ended after this many
// passes (a chapter needs far fewer on the virtual clock).
constexpr int64_t Pass_Limit = 400000;

std::string Where(TMain_Scr& W) {
  std::string s = "at " + std::to_string(Q.Selected_Demo) + ", pointer " +
                  std::to_string(gui::Pointer::Position().X) + "," + std::to_string(gui::Pointer::Position().Y);
  for (const char* n : Tour_Panels)
    if (W.Find(n)->Visible()) s += std::string(", ") + n;
  for (const char* n : Chapter_Panels)
    if (W.Find(n)->Visible()) s += std::string(", ") + n;
  if (gui::Pointer::Clipped())
    s += ", clip " + std::to_string(gui::Pointer::Clip().Left) + "," + std::to_string(gui::Pointer::Clip().Top) + "," +
         std::to_string(gui::Pointer::Clip().Right) + "," + std::to_string(gui::Pointer::Clip().Bottom);
  return s;
}

// Runs the chapter of Button from the Help menu's entry to the choice that
// follows its end, then leaves the tour and quits.
TRun Run_Chapter(const TChapter_Case& C, const std::vector<std::string>& Missing = {}) {
  TRun r;
  // Made beside the test program, before the program's directory replaces it.
  const std::filesystem::path Made = std::filesystem::path(os::Program_Dir()) / "DEMO_DATA";
  Program p;
  p.Copy_Tour_Recordings(Made.string(), Missing);
  Demo_Script::Set_Pick_Observer([&](const std::string& Entry, gui::Point At) {
    r.Picked.insert(Entry);
    const gui::Rect R = Demo_Script::Screen_Rect(Entry);
    if (!R.Contains(At))
      r.Picks_Off.push_back(Entry + " at " + std::to_string(At.X) + "," + std::to_string(At.Y));
  });
  // The window exists once the program started.
  std::unique_ptr<upper_test::Tour_Driver> User;
  int32_t After_Leaving = 0;
  p.Quit_After = 0;
  p.On_Profile = [&](int32_t n) {
    if (n == 5) {
      upper_test::Enter_Tour(*User, p.Main());
      return;
    }
    if (Q.Execution_Code == Cmd_Leave_Tour) r.Left = true;
    if (Q.Current_Demo_Mode == 0 && n > 5 && ++After_Leaving == 3) Q.Execution_Code = Cmd_Quit;
  };
  p.Start();
  // Within the offscreen screen (800 x 600), so that the pointer reaches
  // every point of the window, the Next button too.
  p.Main().Set_Client_Size(760, 540);
  User = std::make_unique<upper_test::Tour_Driver>(p.Main());
  User->Choices = {C.Button, "Btn_Demo_Cancel"};
  User->Leave_Alone = C.Leave_Alone;
  int32_t Position = Q.Selected_Demo;
  User->On_Pass = [&] {
    if (Q.Selected_Demo != Position) {
      Position = Q.Selected_Demo;
      if (C.At_Position) C.At_Position(Position);
    }
    if (C.At_Pass) C.At_Pass();
    if (User->Passes < Pass_Limit || !r.Stuck.empty()) return;
    r.Stuck = Where(p.Main());
    Q.Execution_Code = Cmd_Quit;
  };
  User->On_Next = [&](int32_t Position) {
    r.Nexts.push_back(Position);
    if (C.At_Next) C.At_Next(Position);
  };
  User->On_Big = C.At_Big;
  Parameter::TPanel_Position Recorder_At{};
  std::map<std::string, std::string> Files_Before;
  User->On_Choice = [&](int32_t Showing) {
    r.Choices = Showing;
    if (Showing == 1) Files_Before = Files_Under(p.Dir.Path());
    if (Showing == 2) r.Written = Changed(Files_Before, Files_Under(p.Dir.Path()));
    // The place kept for the recorder bar (where the user put it, or the
    // display's own).
    const Parameter::TPanel_Position Recorder =
        Main_Window_Services().Floating_Panel_Position(Parameter::TFloating_Panel::Pnl_Recorder);
    if (Showing == 1) Recorder_At = Recorder;
    if (Showing == 2) r.Recorder_Moved = Recorder_At != Recorder;
    if (Showing != 2) return;
    r.Left_Open = Left_Open(p.Main());
    if (C.At_End) C.At_End();
  };
  p.Run();
  r.Log = User->Log;
  r.Passes = User->Passes;
  User.reset();
  Demo_Script::Set_Pick_Observer(nullptr);
  r.Ended = p.Ended();
  r.Left = r.Left || std::find(p.Commands.begin(), p.Commands.end(), Cmd_Leave_Tour) != p.Commands.end();
  r.Messages = p.Messages;
  return r;
}

// One row per chapter: its button, the panels that close by themselves, the
// Next presses, the state after each step and at its end, and the controls
// it picks by an offset. None moves the recorder bar for good: the chapters
// that drag or place it give it back its place.
const TChapter_Case Cases[] = {
      {"Btn_Demo_Overview", {"Overview of QUOR software"}, {}, nullptr, [] { EXPECT_FALSE(Q.Assisted_Mode); },
       {"Btn_Assisted_Mode", "Btn_General_Parameters", "Pnl_Recorder"}},
      {"Btn_Demo_Assisted", {}, {21, 22, 23},
       [](int32_t At) {
         if (At == 22) {
           EXPECT_EQ(Q.Quality, 1000);
         }
         if (At == 23) {
           EXPECT_EQ(Q.Quality, 1);
         }
       },
       [] {
         EXPECT_EQ(Q.Quality, 1);
         // "By clicking and moving the big red cursor you change the value
         // over the whole range. The small red cursor changes the value
         // around its initial value": from 300, up to the top of the range,
         // then a little down.
         ASSERT_EQ(g_velocity_drags.size(), 2u);
         EXPECT_EQ(g_velocity_drags[0].Mode, 1);
         EXPECT_GT(g_velocity_drags[0].Value, 300.0);
         EXPECT_EQ(g_velocity_drags[1].Mode, 2);
         EXPECT_LT(g_velocity_drags[1].Value, g_velocity_drags[0].Value);
         EXPECT_GT(g_velocity_drags[1].Value, 300.0);
       },
       {"Pnl_Auto_Parameters", "Btn_Freq_Emi_2", "Btn_Sound_Speed_2", "Btn_Depth", "Btn_Premier_Canal_mm_2",
        "Btn_Velocity_2", "Bar_Range_Time_Quality", "Btn_General_Parameters"},
       nullptr, nullptr, Watch_Velocity_Pots},
      {"Btn_Demo_Parameter", {}, {31, 32, 33},
       [](int32_t At) {
         if (At == 32) {
           EXPECT_EQ(Q.Nb_Gates, 150);
         }
       },
       nullptr, {"Btn_Nb_Gates", "Btn_Resolution_mm_2"}},
      {"Btn_Demo_Moving_Scale", {}, {41, 42, 43, 44},
       [](int32_t At) {
         const std::map<int32_t, int32_t> Offset = {{42, -100}, {43, 0}};
         if (Offset.count(At) != 0) {
           EXPECT_EQ(Q.Velocity_Offset, Offset.at(At));
         }
         if (At == 44) {
           EXPECT_EQ(Q.Indice_First_Gate, Compute::Depth_mm_To_Indice_First_Gate(15));
         }
       },
       nullptr, {"Profil_Plot1"}},
      {"Btn_Demo_Filters", {}, {51, 52, 53},
       [](int32_t At) {
         if (At == 52) {
           EXPECT_EQ(Q.Filter_Selected, 1);
           EXPECT_EQ(Q.Moveaver_Used_Profiles, 10);
         }
         if (At == 53) {
           EXPECT_EQ(Q.Filter_Selected, 1);
           EXPECT_EQ(Q.Moveaver_Used_Profiles, 200);
         }
       },
       nullptr, {"Btn_MoveAver", "Btn_Filters_Settings", "Btn_Filter_Used_Profiles"}},
      {"Btn_Demo_Compute", {}, {61, 62, 63},
       [](int32_t At) {
         const std::map<int32_t, int32_t> Measured = {{61, Meas_Velocity_Echo}, {63, Meas_Space_Time}};
         if (Measured.count(At) != 0) {
           EXPECT_EQ(Q.Measured_Data, Measured.at(At));
         }
         if (At == 62) {
           EXPECT_EQ(Q.Display_Mode & 2, 2);
         }
       },
       nullptr, {"Btn_Compute_Profile_And_Echo", "Btn_Horiz_grids", "Btn_Compute_Profile_And_Time_Space"}},
      {"Btn_Demo_Cursors", {}, {71, 72, 73, 74, 75, 76, 77, 78},
       [](int32_t At) {
         if (At == 72) {
           EXPECT_EQ(Q.Quor_Nb_Cursors, 3);
         }
         if (At == 73) {
           ASSERT_NE(Cursor_Plot(2), nullptr);
           ASSERT_NE(Cursor_Plot(3), nullptr);
           EXPECT_EQ(Cursor_Plot(2)->mbLeft_Cursor(), Q.Quor_Cursors[2].No_Cursor);
           EXPECT_EQ(Cursor_Plot(3)->mbRight_Cursor(), Q.Quor_Cursors[3].No_Cursor);
         }
         if (At == 77) {
           EXPECT_EQ(Q.Quor_Nb_Cursors, 1);
           EXPECT_FALSE(Q.Quor_Cursors[2].Visible);
           EXPECT_FALSE(Q.Quor_Cursors[3].Visible);
         }
         if (At == 78) {
           EXPECT_TRUE(Q.Show_Cursors_Stat);
         }
       },
       [] {
         for (int32_t k = 1; k <= Nb_Quor_Cursors; ++k) EXPECT_FALSE(Q.Quor_Cursors[k].Visible) << k;
       },
       {"Btn_Show_Cursors", "Btn_Add_Cursor1", "Btn_mbleft_Cursor2", "Btn_mbright_Cursor3", "Btn_Remove_Cursor3",
        "Btn_Remove_Cursor2", "Btn_Show_Cursors_Stat", "Profil_Plot1"}},
      {"Btn_Demo_Store", {}, {81, 82, 84, 85, 86},
       [](int32_t At) {
         if (At == 85) {
           EXPECT_EQ(Q.Pre_Recorded_Nb_Profiles, 30);
         }
       },
       [] {
         EXPECT_FALSE(Q.Show_Info_In_Progress);
         // The recorder's cursors were dragged as told before the new block:
         // 20 of the 30 profiles before the click (from profile 11), 57 of
         // the 100 after it (to 87).
         EXPECT_EQ(g_store_cursors.No_Profile_Cursor1, 11);
         EXPECT_EQ(g_store_cursors.No_Profile_Cursor2, 87);
       },
       {"Btn_Recorder_ClearAll", "Btn_Recorder_Pause", "Slide_Bar_Pnl_Recorder", "Btn_Recorder_Store", "Memo_Comments",
        "Btn_Ascii_Record_All", "Btn_Pnl_Store_Cancel", "Btn_Record_Options", "Btn_Record_Pref_PreRecord",
        "Btn_Pnl_Options_Rec_Accept", "Btn_Recorder_Record", "Btn_Recorder_History_Unit_pro",
        "Btn_Recorder_History_Unit_sec"},
       [](int32_t At) {
         if (At == 86) {
           EXPECT_EQ(Q.No_Block, 2);
           EXPECT_EQ(Q.Block_Info[1].Nb_Profiles, 4);
           EXPECT_GT(Q.Block_Info[2].Nb_Profiles, 0);
           EXPECT_EQ(Records_Not_In_Block_2(), std::vector<int64_t>{});
         }
       },
       [](const std::string& Text) {
         if (Text.rfind("Once can now save", 0) == 0) g_store_cursors = RW_Settings::Cursors();
       }},
  };

// Each chapter in its own program run (and process, under ctest).
class Tour_Chapter : public ::testing::TestWithParam<TChapter_Case> {};

TEST_P(Tour_Chapter, Runs_To_The_Choice_With_The_State_Its_Steps_Promise) {
  const TChapter_Case& C = GetParam();
  const TRun r = Run_Chapter(C);
  SCOPED_TRACE(::testing::PrintToString(r.Log) + " passes " + std::to_string(r.Passes));
  EXPECT_EQ(r.Stuck, "");
  EXPECT_TRUE(r.Ended);
  EXPECT_TRUE(r.Left);
  EXPECT_EQ(r.Choices, 2);
  EXPECT_EQ(r.Nexts, C.Nexts);
  EXPECT_EQ(r.Left_Open, std::vector<std::string>{});
  EXPECT_EQ(r.Picks_Off, std::vector<std::string>{});
  EXPECT_EQ(r.Picked, C.Picks);
  EXPECT_FALSE(r.Recorder_Moved);
  EXPECT_EQ(r.Written, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Chapters, Tour_Chapter, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<TChapter_Case>& I) { return std::string(I.param.Button); });

// The quit is posted and the opener goes on to its end: chapter 30 has
// nothing after its load, chapter 70 still enables the cursors and adds one.
TEST(Tour_Chapters, A_Missing_Recording_Is_Told_And_Ends_The_Program) {
  const struct {
    const char* Button;
    const char* Missing;
    std::set<std::string> Picks;
  } Missing_Cases[] = {{"Btn_Demo_Parameter", "Demo6.bdd", {}},
                       {"Btn_Demo_Cursors", "Demo7.bdd", {"Btn_Show_Cursors", "Btn_Add_Cursor1"}}};
  for (const auto& M : Missing_Cases) {
    SCOPED_TRACE(M.Button);
    const TRun r = Run_Chapter({M.Button, {}, {}, nullptr, nullptr}, {M.Missing});
    EXPECT_EQ(r.Stuck, "");
    EXPECT_TRUE(r.Ended);
    EXPECT_FALSE(r.Left);
    EXPECT_EQ(r.Nexts, std::vector<int32_t>{});
    EXPECT_EQ(r.Picked, M.Picks);
    EXPECT_TRUE(std::any_of(r.Messages.begin(), r.Messages.end(), [](const Shown_Message& m) {
      return m.Line1 == "The demonstration demo data file can not be found";
    }));
  }
}

}  // namespace
