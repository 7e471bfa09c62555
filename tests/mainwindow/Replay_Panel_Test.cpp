// The replay panel on the main window, driven through its controls' events:
// the speed slider, the run and step modes, the block and channel choices
// and the jumps to the start and the end, over a replayed memory of three
// blocks and three channels.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Commands.h"
#include "engine/Execute.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Data.h"
#include "engine/Run_Applic_Curves.h"
#include "engine/Uti_Profile.h"
#include "engine/run_applic_uti.h"
#include "platform/gui/Input_Injector.h"
#include "platform/gui/Pointer.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Clock.h"
#include "platform/os/Locale.h"
#include "platform/os/Memory.h"
#include "support/engine/Profile_Memory_Fixture.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/os/Temp_Dir.h"
#include "support/upper/Main_Window_Fixture.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Sliding_Bar_V1.h"
#include "widgets/Nv_Timer.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace {

constexpr int32_t L = 40;  // velocity records of 21 gates

// The channels of the replayed blocks' records, in memory order:
//   block 1: profiles 1-4, block 2: profile 5 alone, block 3: profiles 6-8.
const std::vector<std::vector<int32_t>> File_Channels = {{1, 2, 1, 2}, {1}, {1, 3, 3}};

// Where the replay stands.
struct Position {
  int32_t Block, Slot, No_Profile, In_Block;
  bool operator==(const Position&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Position& p) {
  return o << "block " << p.Block << " slot " << p.Slot << " profile " << p.No_Profile << " in block " << p.In_Block;
}

class Replay_Panel : public ::testing::Test {
 protected:
  quor_test::Temp_Program_Dir Dir;  // the error log goes there
  upper_test::Main_Window Win;
  std::vector<const uint8_t*> Decoded;
  std::vector<int32_t> Mpx_Updates;

  void SetUp() override {
    os::Set_Memory_Limit_For_Tests(-1);
    ASSERT_EQ(Uti::Allocate_memory(64 * 1024), 0);
    Q.Nbytes_By_Profile = L;
    Q.Nb_Gates = L - 19;
    uint8_t* p = Q.Ptr_Mem_Pro_Base;
    int32_t First = 1;
    for (size_t n = 1; n <= File_Channels.size(); ++n) {
      TBlock_Info& b = Q.Block_Info[static_cast<int32_t>(n)];
      const auto& Channels = File_Channels[n - 1];
      b.Start_Address = p;
      b.No_Start_Profile = First;
      b.Nb_Profiles = static_cast<int32_t>(Channels.size());
      for (size_t i = 0; i < Channels.size(); ++i)
        p = quor_test::Put_Record(p, L, static_cast<uint32_t>(1000 * n + 10 * i), static_cast<int32_t>(n),
                                  Channels[i]);
      b.End_Address = p - 1;
      First += b.Nb_Profiles;
    }
    Q.Cine_Mode = true;
    Q.Cine_Run_Mode = 12;
    Q.Nb_Blocks_On_File = 3;
    Q.Nb_Channels_On_File = 3;
    Q.Current_Channel = 1;
    Stand_At(1, 1);
    Run_Applic::Set_Decoder_Hook([this](uint8_t* r) { Decoded.push_back(r); });
    run_applic_uti::Set_Mpx_Quor_Update_Hook([this](int32_t Mode) {
      Mpx_Updates.push_back(Mode);
      return 0;
    });
  }
  void TearDown() override {
    Run_Applic::Set_Decoder_Hook({});
    run_applic_uti::Set_Mpx_Quor_Update_Hook({});
    os::Use_Locale_Decimal_Separator();
    if (Q.Ptr_Mem_Pro_Base != nullptr)
      os::Release_Memory(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1);
    Q.Ptr_Mem_Pro_Base = Q.Ptr_Mem_Pro_Max = nullptr;
  }

  static uint8_t* Rec(int32_t Block, int32_t Slot) { return Q.Block_Info[Block].Start_Address + (Slot - 1) * L; }

  static void Stand_At(int32_t Block, int32_t Slot) {
    Q.No_Block = Block;
    Q.Ptr_Mem_Pro = Rec(Block, Slot);
    Q.No_Profile_In_Block = Slot;
    Q.No_Profile = Q.Block_Info[Block].No_Start_Profile + Slot - 1;
  }
  // The position, told by the record the pointer is on.
  static Position Where() {
    for (int32_t b = 1; b <= 3; ++b)
      for (int32_t s = 1; s <= Q.Block_Info[b].Nb_Profiles; ++s)
        if (Q.Ptr_Mem_Pro == Rec(b, s)) return {b, s, Q.No_Profile, Q.No_Profile_In_Block};
    return {Q.No_Block, 0, Q.No_Profile, Q.No_Profile_In_Block};
  }

  template <class T = gui::Control>
  T* Find(const std::string& Name) {
    T* c = Win.Find<T>(Name);
    EXPECT_NE(c, nullptr) << Name;
    return c;
  }
  TNv_Sliding_Bar_V1& Bar() { return *Find<TNv_Sliding_Bar_V1>("Sliding_Bar_Cinema_Step"); }
  gui::Combo_Box& Combo() { return *Find<gui::Combo_Box>("Combo_Cine_Channel"); }
  bool On(const std::string& Name) { return Find<TNv_Button_V1>(Name)->Status() == Btn_On; }
  bool Disabled(const std::string& Name) { return Find<TNv_Value_Button_V1>(Name)->Disabled(); }

  // A press as the user makes it: the button flips, then its event.
  void Press(const std::string& Name) {
    auto* b = Find<TNv_Button_V1>(Name);
    b->SetStatus(b->Status() == Btn_On ? Btn_Off : Btn_On);
    b->Change_State();
  }
  void Commit(const std::string& Name, double Value) {
    auto* v = Find<TNv_Value_Button_V1>(Name);
    v->SetBtn_Value(Value);
    ASSERT_TRUE(v->OnNewValue);
    v->OnNewValue(v);
  }
  void Choose_Channel(const std::string& Item) {
    gui::Combo_Box& c = Combo();
    for (int i = 0; i < c.Count(); ++i)
      if (c.Item(i) == Item) c.Set_Item_Index(i);
    ASSERT_TRUE(c.OnChange);
    c.OnChange(&c);
  }
  void Drag_To(int32_t Cursor) {
    Bar().SetCursor1_Position(Cursor);
    ASSERT_TRUE(Bar().On_Cursor1_Movement);
    Bar().On_Cursor1_Movement(&Bar());
  }
  void Release() {
    ASSERT_TRUE(Bar().OnNew_Cursor1_Position);
    Bar().OnNew_Cursor1_Position(&Bar());
  }
  // One block (Block) or all blocks replayed; the toggles as the panel sets them.
  void Replay_Blocks(bool One) {
    Find<TNv_Button_V1>("Btn_Cinema_Block_Selected")->SetStatus(One ? Btn_On : Btn_Off);
    Find<TNv_Button_V1>("Btn_Cinema_All_Blocks_Selected")->SetStatus(One ? Btn_Off : Btn_On);
  }
  void Replay_Channels(bool One) {
    Find<TNv_Button_V1>("Btn_Cinema_Channel_Selected")->SetStatus(One ? Btn_On : Btn_Off);
    Find<TNv_Button_V1>("Btn_Cinema_All_Channels_Selected")->SetStatus(One ? Btn_Off : Btn_On);
  }
};

// ---- Speed slider -------------------------------------------------------------------------

TEST_F(Replay_Panel, SliderPositionGivesStepAndSpeed) {
  struct Case {
    int32_t Cursor;
    int32_t Speed_ms;  // signed: back below the centre
    std::string Text;  // "" the text is left as it was
    int32_t Pause;
  };
  const std::string Bar_ = "\xC2\xA6";
  const std::vector<Case> Cases = {
      {0, -10, "----------" + Bar_, 0},  {400, -250, "--" + Bar_, 0}, {450, -1000, "-" + Bar_, 0},
      {451, 0, "", -1},                  {500, 0, "", -1},            {549, 0, "", -1},
      {550, 1000, Bar_ + "+", 0},        {650, 111, Bar_ + "+++", 0}, {1000, 10, Bar_ + "++++++++++", 0},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Cursor);
    Bar().SetCursor1_Txt("17");
    Q.Cine_Step_Speed_ms = 77;
    Q.Pause = 5;
    Drag_To(c.Cursor);
    EXPECT_EQ(Q.Cine_Step_Speed_ms, c.Speed_ms);
    EXPECT_EQ(Q.Pause, c.Pause);
    EXPECT_EQ(Bar().Cursor1_Txt(), c.Text.empty() ? "17" : c.Text);
  }

  // During a tour the tour drives the replay: the drag changes nothing.
  Q.Current_Demo_Mode = 2;
  Q.Cine_Step_Speed_ms = 0;
  Q.Pause = -1;
  Drag_To(900);
  EXPECT_EQ(Q.Cine_Step_Speed_ms, 0);
  EXPECT_EQ(Q.Pause, -1);
}

// The knob stands where the profile shown stands, and the user drags it
// from there: the speed grows with the distance dragged, backward to the
// left; a value set by name while the knob is in the user's hand leaves it
// there; released, the knob goes back to the profile shown.
TEST_F(Replay_Panel, TheKnobIsDraggedFromWhereTheProfileShownStands) {
  Replay_Blocks(true);
  Q.Cine_Run_Mode = 13;
  Stand_At(1, 4);  // the block's last profile: the knob at the right end
  TNv_Sliding_Bar_V1& b = Bar();
  b.SetCursor1_Position(1000);
  Find("Pnl_Cinema_Setup")->Show();
  Find("Pnl_Cinema_Step_Setup")->Show();
  b.Repaint();
  gui::test::Pump_For(20);
  // The knob's centre, then a quarter of the bar to the left.
  const int Knob_Width = 3 * b.Bar_Thickness() / 2;
  const int Travel = b.Bar_Length() - Knob_Width;
  const int X = 2 * b.Marge() + Travel + Knob_Width / 2;
  const int Y = b.Height() / 2;
  auto Point_At = [&](int x) {
    gui::Pointer::Set_Position(b.Client_To_Screen({x, Y}));
    gui::test::Pump_For(5);
  };
  Point_At(X - 1);
  Point_At(X);
  gui::Injector().Left_Down();
  gui::test::Pump_For(5);
  ASSERT_EQ(b.Dragged_Cursor(), 1);
  Point_At(X - Travel / 4);
  EXPECT_EQ(Q.Pause, 0);
  EXPECT_LT(Q.Cine_Step_Speed_ms, 0);  // backward
  EXPECT_NEAR(Q.Cine_Step_Speed_ms, -40, 15);  // five steps of speed from the knob's place
  Main_Window_Services().Set_Value("Sliding_Bar_Cinema_Step", 0);
  EXPECT_NEAR(b.Cursor1_Position(), 750, 10);
  gui::Injector().Left_Up();
  gui::test::Pump_For(5);
  gui::Pointer::Clear_Clip();
  EXPECT_EQ(b.Dragged_Cursor(), 0);
  EXPECT_EQ(Q.Cine_Step_Speed_ms, 0);
  EXPECT_EQ(Q.Pause, -1);
  EXPECT_EQ(b.Cursor1_Position(), 1000);
  // Stepped back to the block's second profile, the knob is a third along.
  Stand_At(1, 2);
  Release();
  EXPECT_EQ(b.Cursor1_Position(), 333);
}

// In seconds the text is the time of the profile shown (block 3's last, at
// 302 ms), whatever the time between profiles last measured; the knob goes
// back to where that profile stands, the end of its block.
TEST_F(Replay_Panel, ReleaseStopsAndShowsTheUnitText) {
  os::Set_Decimal_Separator(',');
  Replay_Blocks(true);
  Stand_At(3, 3);
  Q.No_Profile = 17;
  Q.TBP_Mean = 1234.5;  // ms, of a profile shown earlier
  for (const bool Profile : {true, false}) {
    SCOPED_TRACE(Profile ? "profile" : "time");
    Find<TNv_Button_V1>("Btn_Cinema_Step_Unit_Profile")->SetStatus(Profile ? Btn_On : Btn_Off);
    Find<TNv_Button_V1>("Btn_Cinema_Step_Unit_Time")->SetStatus(Profile ? Btn_Off : Btn_On);
    Drag_To(900);
    ASSERT_EQ(Q.Pause, 0);
    Release();
    EXPECT_EQ(Bar().Cursor1_Position(), 1000);
    EXPECT_EQ(Q.Pause, -1);
    EXPECT_EQ(Q.Cine_Step_Speed_ms, 0);
    EXPECT_EQ(Bar().Cursor1_Txt(), Profile ? "17" : "0,3");
  }
}

// "Time[s]" shows the time of the profile shown at once, as the steps show
// it; "Profile" its number.
TEST_F(Replay_Panel, UnitButtonsOnlyChangeTheText) {
  os::Set_Decimal_Separator('.');
  Stand_At(3, 3);
  Q.No_Profile = 17;
  Q.TBP_Mean = 1234.5;  // ms, of a profile shown earlier
  Q.Cine_Step_Speed_ms = 250;
  Q.Pause = 0;
  const Position Before = Where();
  Press("Btn_Cinema_Step_Unit_Time");
  EXPECT_TRUE(On("Btn_Cinema_Step_Unit_Time"));
  EXPECT_FALSE(On("Btn_Cinema_Step_Unit_Profile"));
  EXPECT_EQ(Bar().Cursor1_Txt(), "0.30");
  Press("Btn_Cinema_Step_Unit_Profile");
  EXPECT_FALSE(On("Btn_Cinema_Step_Unit_Time"));
  EXPECT_TRUE(On("Btn_Cinema_Step_Unit_Profile"));
  EXPECT_EQ(Bar().Cursor1_Txt(), "17");
  // A second press on the unit in force keeps it.
  Press("Btn_Cinema_Step_Unit_Profile");
  EXPECT_TRUE(On("Btn_Cinema_Step_Unit_Profile"));
  EXPECT_EQ(Q.Cine_Step_Speed_ms, 250);
  EXPECT_EQ(Q.Pause, 0);
  EXPECT_EQ(Where(), Before);
}

// The profile loop writes the slider's text by name.
TEST_F(Replay_Panel, SliderTextByNameIsTheCursorText) {
  Main_Window_Services().Set_Caption("Sliding_Bar_Cinema_Step", "42");
  EXPECT_EQ(Bar().Cursor1_Txt(), "42");
  EXPECT_EQ(Main_Window_Services().Get_Caption("Sliding_Bar_Cinema_Step"), "42");
}

// ---- Run and step modes --------------------------------------------------------------------

TEST_F(Replay_Panel, RealAndUserTimeBits) {
  Q.Cine_Run_Mode = 12;  // run mode, real time
  Press("Btn_Cinema_UserTime");
  EXPECT_EQ(Q.Cine_Run_Mode, 4);  // bit 2 stays: the pace is Cine_Waiting_Time
  EXPECT_TRUE(On("Btn_Cinema_UserTime"));
  EXPECT_FALSE(On("Btn_Cinema_RealTime"));
  EXPECT_FALSE(Disabled("Btn_Cinema_UserTime_Value"));
  Press("Btn_Cinema_UserTime");  // pressed again: still the user's pace
  EXPECT_EQ(Q.Cine_Run_Mode, 4);
  EXPECT_TRUE(On("Btn_Cinema_UserTime"));

  Commit("Btn_Cinema_UserTime_Value", 250);
  EXPECT_EQ(Q.Cine_Waiting_Time, 250);

  Press("Btn_Cinema_RealTime");
  EXPECT_EQ(Q.Cine_Run_Mode, 12);
  EXPECT_TRUE(On("Btn_Cinema_RealTime"));
  EXPECT_FALSE(On("Btn_Cinema_UserTime"));
  EXPECT_TRUE(Disabled("Btn_Cinema_UserTime_Value"));

  // From run to step and back: step mode holds the profile shown.
  Q.Pause = 0;
  Q.No_Profile = 3;
  Press("Btn_Cinema_Mode");
  EXPECT_EQ(Q.Cine_Run_Mode, 13);
  EXPECT_EQ(Q.Pause, 3);
  EXPECT_TRUE(Find("Pnl_Cinema_Step_Setup")->Visible());
  EXPECT_FALSE(Find("Pnl_Cinema_Run_Setup")->Visible());
  EXPECT_EQ(Find<TNv_Button_V1>("Btn_Cinema_Mode")->Caption(), "Run");
  Press("Btn_Cinema_Mode");
  EXPECT_EQ(Q.Cine_Run_Mode, 12);
  EXPECT_EQ(Q.Pause, 0);
  EXPECT_TRUE(Find("Pnl_Cinema_Run_Setup")->Visible());
  EXPECT_EQ(Find<TNv_Button_V1>("Btn_Cinema_Mode")->Caption(), "Step");
}

// The replay at the user's pace waits up to 100 s between two profiles; a
// new pace takes effect at once, not after the wait in progress.
std::function<void()> During_Wait;
void Pump_During_Wait() {
  if (During_Wait) During_Wait();
}

// The replay's waits on a virtual clock that each reading moves on by 1 ms,
// During_Wait run at each message processing of a wait.
class Virtual_Waits {
 public:
  Virtual_Waits() {
    Clock.Set_Step_ns(1'000'000);
    os::Set_Clock(&Clock);
    Timer = std::make_unique<TNv_Timer_V2>();
    Q.Waiting_Timer = Timer.get();
    Nv_Timer::Set_Message_Pump(&Pump_During_Wait);
  }
  ~Virtual_Waits() {
    Nv_Timer::Set_Message_Pump(nullptr);
    Q.Waiting_Timer = nullptr;
    os::Set_Clock(nullptr);
  }
  Virtual_Waits(const Virtual_Waits&) = delete;
  Virtual_Waits& operator=(const Virtual_Waits&) = delete;
  os::Virtual_Clock Clock;

 private:
  std::unique_ptr<TNv_Timer_V2> Timer;  // made on the virtual clock
};

TEST_F(Replay_Panel, ANewPaceEndsTheWaitInProgress) {
  Virtual_Waits Waits;
  os::Virtual_Clock& clock = Waits.Clock;
  struct Case {
    const char* What;
    std::function<void()> Change;
    int64_t Next_Wait_ms;  // the wait after the change
  };
  const std::vector<Case> cases = {
      {"a new value", [&] { Commit("Btn_Cinema_UserTime_Value", 200); }, 200},
      {"real time", [&] { Press("Btn_Cinema_RealTime"); }, 1},  // the records are 1 ms apart
  };
  for (const Case& c : cases) {
    Press("Btn_Cinema_UserTime");
    Commit("Btn_Cinema_UserTime_Value", 50400);
    Stand_At(1, 1);
    Q.Pause = 0;
    Q.Execution_Code = 0;
    Q.Inside_Run_Acquisition = true;
    const int64_t t0 = clock.Now_ns();
    During_Wait = [&] {
      if (clock.Now_ns() - t0 < 1'000'000'000) return;
      During_Wait = nullptr;
      c.Change();
    };
    run_applic_uti::Next_profile_And_Action();
    EXPECT_LT(clock.Now_ns() - t0, 2'000'000'000) << c.What;  // not 50.4 s
    EXPECT_EQ(Execute::Execute_Function(), Exec_Resume) << c.What;  // the loop goes on, nothing restarted
    Q.Execution_Code = 0;
    const int64_t t1 = clock.Now_ns();
    EXPECT_EQ(run_applic_uti::Next_profile_And_Action(), 0) << c.What;
    EXPECT_NEAR((clock.Now_ns() - t1) / 1e6, c.Next_Wait_ms, 3.0) << c.What;
  }
  Q.Inside_Run_Acquisition = false;
}

// The slider released while the stepping replay waits before its next step:
// the replay stands on the profile shown, forward as backward, and the
// slider names that profile.
TEST_F(Replay_Panel, ReleaseDuringAStepWaitStandsOnTheProfileShown) {
  const Virtual_Waits Waits;
  Replay_Blocks(true);
  Replay_Channels(false);
  Find<TNv_Button_V1>("Btn_Cinema_Step_Unit_Profile")->SetStatus(Btn_On);
  for (const int32_t Cursor : {700, 300}) {
    SCOPED_TRACE(Cursor);
    Q.Cine_Run_Mode = 13;
    Stand_At(1, 2);
    const Position Shown = Where();
    Drag_To(Cursor);
    ASSERT_NE(Q.Cine_Step_Speed_ms, 0);
    During_Wait = [&] {
      During_Wait = nullptr;
      Release();
    };
    Q.Execution_Code = 0;
    EXPECT_EQ(run_applic_uti::Next_profile_And_Action(), 0);
    EXPECT_EQ(Where(), Shown);
    EXPECT_EQ(Q.Pause, -1);
    EXPECT_EQ(Bar().Cursor1_Txt(), std::to_string(Shown.No_Profile));
  }
}

TEST_F(Replay_Panel, MeasureLeavesTheReplay) {
  Q.Execution_Code = 0;
  Press("Btn_Cimena_Exit");
  EXPECT_EQ(Q.Execution_Code, 6);
  EXPECT_FALSE(On("Btn_Cimena_Exit"));
}

// ---- Jumps -------------------------------------------------------------------------------------

TEST_F(Replay_Panel, RewindAndToTheEnd) {
  struct Case {
    std::string Name;
    std::string Button;
    bool One_Block;
    int32_t From_Block, From_Slot;
    Position Want;
  };
  const std::vector<Case> Cases = {
      {"rewind in the block", "Btn_Cinema_Rewind", true, 3, 3, {3, 1, 6, 1}},
      {"rewind over all blocks", "Btn_Cinema_Rewind", false, 3, 2, {1, 1, 1, 1}},
      {"to the end of the block", "Btn_Cinema_To_End", true, 1, 2, {1, 4, 4, 4}},
      {"to the end of a block of one profile", "Btn_Cinema_To_End", true, 2, 1, {2, 1, 5, 1}},
      {"to the end over all blocks", "Btn_Cinema_To_End", false, 1, 1, {3, 3, 8, 3}},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    Replay_Blocks(c.One_Block);
    Stand_At(c.From_Block, c.From_Slot);
    Q.Cine_Step_Speed_ms = 250;
    Q.Pause = 0;
    Decoded.clear();
    Press(c.Button);
    EXPECT_EQ(Where(), c.Want);
    EXPECT_EQ(Q.No_Block, c.Want.Block);
    EXPECT_EQ(Q.Cine_Step_Speed_ms, 0);
    EXPECT_EQ(Q.Pause, c.Want.No_Profile);
    EXPECT_EQ(Decoded, std::vector<const uint8_t*>{Q.Ptr_Mem_Pro});
    EXPECT_FALSE(On(c.Button));  // an action: the button comes back up
  }
}

// A block table or a length copy that does not describe whole records of
// the memory moves nothing: no read outside the profile memory.
TEST_F(Replay_Panel, JumpsOverADamagedTableMoveNothing) {
  struct Case {
    std::string Name;
    std::string Button;
    bool One_Block;
    int32_t No_Block;
    std::function<void()> Damage;
    bool Logged;
  };
  auto Copy = [](uint16_t v) { return [v] { std::memcpy(Q.Block_Info[1].End_Address - 1, &v, 2); }; };
  const std::vector<Case> Cases = {
      {"a length copy past the block", "Btn_Cinema_To_End", true, 1, Copy(0xFFFF), true},
      {"a length copy below a record", "Btn_Cinema_To_End", true, 1, Copy(5), true},
      {"a length copy onto no record start", "Btn_Cinema_To_End", true, 1, Copy(2 * L), true},
      {"a block shorter than a record", "Btn_Cinema_To_End", true, 1,
       [] { Q.Block_Info[1].End_Address = Q.Block_Info[1].Start_Address + 9; }, true},
      {"an end before the start", "Btn_Cinema_To_End", true, 1,
       [] { Q.Block_Info[1].End_Address = Q.Block_Info[1].Start_Address - 1; }, false},
      {"an end past the memory", "Btn_Cinema_To_End", true, 1,
       [] { Q.Block_Info[1].End_Address = Q.Ptr_Mem_Pro_Max + 100; }, false},
      {"a start outside the memory", "Btn_Cinema_Rewind", true, 1,
       [] { Q.Block_Info[1].Start_Address = Q.Ptr_Mem_Pro_Max + 1; }, false},
      {"a nil block", "Btn_Cinema_To_End", true, 4, [] {}, false},
      {"block 0", "Btn_Cinema_Rewind", true, 0, [] {}, false},
      {"a block past the table", "Btn_Cinema_To_End", true, Nb_Blocks_Max + 1, [] {}, false},
      {"no block at all", "Btn_Cinema_To_End", false, 1, [] { Q.Block_Info[1].Start_Address = nullptr; }, false},
      {"no block to rewind to", "Btn_Cinema_Rewind", false, 1, [] { Q.Block_Info[1].Start_Address = nullptr; }, false},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    const TBlock_Info Kept = Q.Block_Info[1];
    const std::vector<uint8_t> Bytes(Q.Block_Info[1].End_Address - 1, Q.Block_Info[1].End_Address + 1);
    Replay_Blocks(c.One_Block);
    Stand_At(1, 2);
    uint8_t* const At = Q.Ptr_Mem_Pro;
    Q.No_Block = c.No_Block;
    c.Damage();
    Q.Pause = 0;
    Decoded.clear();
    const std::string Log_Before = Dir.Read("Error_Log.txt");
    Press(c.Button);
    EXPECT_EQ(Q.Ptr_Mem_Pro, At);
    EXPECT_EQ(Q.No_Profile, 2);
    EXPECT_EQ(Q.No_Profile_In_Block, 2);
    EXPECT_EQ(Q.No_Block, c.No_Block);
    EXPECT_EQ(Q.Pause, 0);
    EXPECT_TRUE(Decoded.empty());
    EXPECT_EQ(Dir.Read("Error_Log.txt") != Log_Before, c.Logged);
    Q.Block_Info[1] = Kept;
    std::memcpy(Q.Block_Info[1].End_Address - 1, Bytes.data(), 2);
  }
  EXPECT_NE(Dir.Read("Error_Log.txt").find("block 1 does not end with a whole profile record"), std::string::npos);
}

TEST_F(Replay_Panel, StepButtonsMoveOneProfileAndShowIt) {
  Replay_Blocks(true);
  Replay_Channels(false);
  Stand_At(1, 4);
  Q.Cine_Step_Speed_ms = -250;
  Press("Btn_Cinema_Step_Plus");  // wraps inside the block
  EXPECT_EQ(Where(), (Position{1, 1, 1, 1}));
  EXPECT_EQ(Q.Cine_Step_Speed_ms, 0);
  EXPECT_EQ(Q.Pause, 1);
  Press("Btn_Cinema_Step_Minus");
  EXPECT_EQ(Where(), (Position{1, 4, 4, 4}));
  EXPECT_EQ(Q.Pause, 4);
  EXPECT_EQ(Decoded, (std::vector<const uint8_t*>{Rec(1, 1), Rec(1, 4)}));
  EXPECT_FALSE(On("Btn_Cinema_Step_Plus"));
  EXPECT_FALSE(On("Btn_Cinema_Step_Minus"));
}

// Whichever way the replay reaches a profile, the channel in use is the
// profile's: with all channels replayed, a jump onto another channel's
// record brings that channel (its plots, label and colour); with one channel
// chosen, a jump ends on that channel's nearest record.
TEST_F(Replay_Panel, EveryJumpShowsAProfileOfTheChannelInUse) {
  struct Case {
    std::string Name;
    std::string Button;
    bool One_Block, One_Channel;
    int32_t Channel, From_Block, From_Slot;
    Position Want;
    int32_t Want_Channel;
  };
  const std::vector<Case> Cases = {
      {"to the end of the block, all channels", "Btn_Cinema_To_End", true, false, 1, 1, 1, {1, 4, 4, 4}, 2},
      {"to the end over all blocks, all channels", "Btn_Cinema_To_End", false, false, 1, 1, 1, {3, 3, 8, 3}, 3},
      {"rewind in the block, all channels", "Btn_Cinema_Rewind", true, false, 3, 3, 3, {3, 1, 6, 1}, 1},
      {"a step onto the last profile, all channels", "Btn_Cinema_Step_Plus", true, false, 3, 3, 2, {3, 3, 8, 3}, 3},
      {"a step onto another channel, all channels", "Btn_Cinema_Step_Plus", true, false, 1, 3, 1, {3, 2, 7, 2}, 3},
      {"to the end of the block, channel 1 chosen", "Btn_Cinema_To_End", true, true, 1, 1, 1, {1, 3, 3, 3}, 1},
      {"rewind in the block, channel 3 chosen", "Btn_Cinema_Rewind", true, true, 3, 3, 3, {3, 2, 7, 2}, 3},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    Replay_Blocks(c.One_Block);
    Replay_Channels(c.One_Channel);
    Q.Current_Channel = c.Channel;
    Stand_At(c.From_Block, c.From_Slot);
    Decoded.clear();
    Mpx_Updates.clear();
    Press(c.Button);
    EXPECT_EQ(Where(), c.Want);
    EXPECT_EQ(Q.Current_Channel, c.Want_Channel);
    EXPECT_EQ(Mpx_Updates, c.Want_Channel == c.Channel ? std::vector<int32_t>{} : std::vector<int32_t>{3});
    EXPECT_EQ(Decoded, std::vector<const uint8_t*>{Q.Ptr_Mem_Pro});
  }
}

// The same through the real channel set-up: the status line names the
// channel of the profile shown, in that channel's colour.
TEST_F(Replay_Panel, ToTheEndShowsTheLastProfilesChannelOnTheStatusLine) {
  run_applic_uti::Set_Mpx_Quor_Update_Hook({});
  Q.Color_Channel[1] = 0x0000FF;
  Q.Color_Channel[3] = 0x00FF00;
  Replay_Blocks(false);
  Replay_Channels(false);
  Q.Current_Channel = 1;
  Stand_At(1, 1);
  Press("Btn_Cinema_To_End");
  EXPECT_EQ(Where(), (Position{3, 3, 8, 3}));
  const gui::Control& label = *Find("Lbl_Channel_1");
  EXPECT_EQ(Main_Window_Services().Get_Caption("Lbl_Channel_1"), "3");
  EXPECT_EQ(label.Font().Color, 0x00FF00);
}

// ---- Block and channel choices --------------------------------------------------------------

TEST_F(Replay_Panel, BlockNumberChoosesTheBlocksFirstProfile) {
  Replay_Blocks(false);
  Find<TNv_Value_Button_V1>("Btn_Cinema_No_Block")->SetDisabled(true);
  Find<TNv_Value_Button_V1>("Btn_Cinema_No_Block")->SetBtn_Value(3);
  Q.Cine_Run_Mode = 13;  // step mode: the profile is shown once
  Stand_At(1, 2);
  Press("Btn_Cinema_Block_Selected");
  EXPECT_TRUE(On("Btn_Cinema_Block_Selected"));
  EXPECT_FALSE(On("Btn_Cinema_All_Blocks_Selected"));
  EXPECT_FALSE(Disabled("Btn_Cinema_No_Block"));
  EXPECT_EQ(Where(), (Position{3, 1, 6, 1}));
  EXPECT_EQ(Q.No_Block, 3);
  EXPECT_EQ(Q.Pause, 6);
  EXPECT_EQ(Decoded, std::vector<const uint8_t*>{Rec(3, 1)});

  // In run mode the loop goes on from there.
  Q.Cine_Run_Mode = 12;
  Q.Pause = 0;
  Commit("Btn_Cinema_No_Block", 2);
  EXPECT_EQ(Where(), (Position{2, 1, 5, 1}));
  EXPECT_EQ(Q.Pause, 0);

  Press("Btn_Cinema_All_Blocks_Selected");
  EXPECT_TRUE(On("Btn_Cinema_All_Blocks_Selected"));
  EXPECT_FALSE(On("Btn_Cinema_Block_Selected"));
  EXPECT_TRUE(Disabled("Btn_Cinema_No_Block"));
  // Pressed again while on: it stays on.
  Press("Btn_Cinema_All_Blocks_Selected");
  EXPECT_TRUE(On("Btn_Cinema_All_Blocks_Selected"));
}

TEST_F(Replay_Panel, ChannelChoice) {
  struct Case {
    std::string Name;
    bool One_Block;
    int32_t From_Block, From_Slot, From_Channel;
    std::string Item;
    Position Want;  // the position kept when the channel is absent
    int32_t Channel_After;
  };
  const std::vector<Case> Cases = {
      {"in the block", true, 3, 1, 1, "3", {3, 2, 7, 2}, 3},
      {"the first record of the block", true, 1, 3, 2, "1", {1, 1, 1, 1}, 1},
      {"absent from the block, present in another", true, 2, 1, 1, "2", {2, 1, 5, 1}, 1},
      {"all blocks: on past the current block", false, 1, 2, 1, "3", {3, 2, 7, 2}, 3},
      {"all blocks: round to the first block", false, 2, 1, 1, "2", {1, 2, 2, 2}, 2},
      {"all blocks: absent from every block", false, 3, 3, 3, "5", {3, 3, 8, 3}, 3},
  };
  for (const bool Step : {false, true}) {
    for (const Case& c : Cases) {
      SCOPED_TRACE(c.Name + (Step ? " (step)" : " (run)"));
      Q.Cine_Run_Mode = Step ? 13 : 12;
      Replay_Blocks(c.One_Block);
      Replay_Channels(true);
      Stand_At(c.From_Block, c.From_Slot);
      Q.Current_Channel = c.From_Channel;
      Combo().Set_Item_Index(c.From_Channel - 1);
      Q.Pause = Step ? -1 : 0;
      Decoded.clear();
      Mpx_Updates.clear();
      Choose_Channel(c.Item);
      const bool Found = c.Channel_After == std::stoi(c.Item);
      EXPECT_EQ(Where(), c.Want);
      EXPECT_EQ(Q.No_Block, c.Want.Block);
      EXPECT_EQ(Q.Current_Channel, c.Channel_After);
      EXPECT_EQ(Combo().Text(), std::to_string(c.Channel_After));
      EXPECT_EQ(Mpx_Updates, Found ? std::vector<int32_t>{3} : std::vector<int32_t>{});
      if (Found && Step) {
        EXPECT_EQ(Q.Pause, c.Want.No_Profile);
        EXPECT_EQ(Decoded, std::vector<const uint8_t*>{Q.Ptr_Mem_Pro});
      } else {
        EXPECT_EQ(Q.Pause, Step ? -1 : 0);
        EXPECT_TRUE(Decoded.empty());
      }
    }
  }
}

TEST_F(Replay_Panel, ChannelGroupButtons) {
  Replay_Blocks(true);
  Replay_Channels(false);
  Combo().Set_Enabled(false);
  Combo().Set_Item_Index(2);  // "3"
  Stand_At(3, 1);
  Press("Btn_Cinema_Channel_Selected");
  EXPECT_TRUE(On("Btn_Cinema_Channel_Selected"));
  EXPECT_FALSE(On("Btn_Cinema_All_Channels_Selected"));
  EXPECT_TRUE(Combo().Enabled());
  EXPECT_EQ(Where(), (Position{3, 2, 7, 2}));  // the combo's channel was looked for
  EXPECT_EQ(Q.Current_Channel, 3);

  Press("Btn_Cinema_All_Channels_Selected");
  EXPECT_TRUE(On("Btn_Cinema_All_Channels_Selected"));
  EXPECT_FALSE(On("Btn_Cinema_Channel_Selected"));
  EXPECT_FALSE(Combo().Enabled());
}

// The search reads only whole records of the block: a damaged record ends
// it, and what lies behind counts as absent.
TEST_F(Replay_Panel, ChannelSearchStopsAtADamagedRecord) {
  Replay_Blocks(true);
  Replay_Channels(true);
  Stand_At(3, 1);
  const uint16_t Past_The_Block = 3 * L;
  std::memcpy(Rec(3, 2), &Past_The_Block, 2);
  Choose_Channel("3");
  EXPECT_EQ(Where(), (Position{3, 1, 6, 1}));
  EXPECT_EQ(Q.Current_Channel, 1);
  EXPECT_EQ(Combo().Text(), "1");
  EXPECT_TRUE(Mpx_Updates.empty());
}

}  // namespace
