// The recorder's pause on the main window's real recorder bar: closing the
// block, the cursors of the history bar, their texts, the marks they leave
// and the removal question.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "History_Bar_View.h"
#include "datafiles/RW_Settings.h"
#include "engine/Bit_Words.h"
#include "engine/Data_File_Services.h"
#include "engine/Info.h"
#include "engine/Quor_Data.h"
#include "engine/Uti_Profile.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Locale.h"
#include "platform/os/Memory.h"
#include "support/engine/Profile_Memory_Fixture.h"
#include "support/upper/Main_Window_Fixture.h"
#include "widgets/Nv_Sliding_Bar_V1.h"

namespace {

constexpr int32_t L = 40;  // velocity records of 21 gates
constexpr uint8_t Mark_Bit = 1;

const TRecorder_Captions Paused{"Resume", "", "Do store", "Clear and restart", ""};
const TRecorder_Captions Resumed{"Pause", "", "Do store", "Clear and restart", ""};

struct Question {
  std::string Title, Line1, Line2, Cancel, Accept;
  bool operator==(const Question&) const = default;
};

using history_test::Shown;

class Recorder_Pause : public ::testing::Test {
 protected:
  upper_test::Main_Window Win;
  std::vector<Question> Questions;
  int32_t Answer = 1;

  void SetUp() override {
    os::Set_Memory_Limit_For_Tests(-1);
    ASSERT_EQ(Uti::Allocate_memory(4 * 1024 * 1024), 0);
    Q.Nb_Profiles_Max_In_Block = 100;
    Q.Nbytes_By_Profile = L;
    Q.Nb_Gates = L - 19;
    Q.Current_Channel = 1;
    os::Set_Decimal_Separator(',');
    Info::Set_Show_Info_Handler([this](const std::string& t, const std::string& l1, const std::string& l2,
                                       const std::string& c, const std::string& a) {
      Questions.push_back({t, l1, l2, c, a});
      return Answer;
    });
  }
  void TearDown() override {
    os::Use_Locale_Decimal_Separator();
    if (Q.Ptr_Mem_Pro_Base != nullptr) os::Release_Memory(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1);
    Q.Ptr_Mem_Pro_Base = Q.Ptr_Mem_Pro_Max = nullptr;
  }

  TNv_Sliding_Bar_V1& Bar() { return *Win.Find<TNv_Sliding_Bar_V1>("Slide_Bar_Pnl_Recorder"); }

  static uint8_t* Rec(int32_t Block, int32_t i) { return Q.Block_Info[Block].Start_Address + (i - 1) * L; }

  // Block n opened after the block before it, with room for Slots records,
  // holding the records of the given stamps (0.1 ms) in slot order, as the
  // acquisition leaves it: the pointer on the last record written.
  static void Record_Block(int32_t n, const std::vector<uint32_t>& Stamps, int32_t Slots = 0,
                           const std::vector<int32_t>& Channels = {}) {
    quor_test::Put_Block(n, L, Stamps, Channels, Slots, false);
  }
  static std::vector<uint32_t> Stamps(int32_t Count, uint32_t First = 1000, uint32_t Step = 10) {
    std::vector<uint32_t> v;
    for (int32_t i = 0; i < Count; ++i) v.push_back(First + Step * static_cast<uint32_t>(i));
    return v;
  }

  static void Mark(int32_t Block, int32_t First, int32_t Last) {
    for (int32_t i = First; i <= Last; ++i) Rec(Block, i)[L - 6] |= Mark_Bit;
  }
  // The block's marks, one character a record: 'x' marked, '.' kept.
  static std::string Marks(int32_t Block) {
    std::string s;
    for (int32_t i = 1; i <= Q.Block_Info[Block].Nb_Profiles; ++i) s += (Rec(Block, i)[L - 6] & Mark_Bit) ? 'x' : '.';
    return s;
  }
  static std::vector<uint32_t> Block_Stamps(int32_t Block) {
    std::vector<uint32_t> v;
    for (int32_t i = 1; i <= Q.Block_Info[Block].Nb_Profiles; ++i) {
      uint32_t t;
      std::memcpy(&t, Rec(Block, i) + L - 12, 4);
      v.push_back(t);
    }
    return v;
  }

  Shown On_Bar() { return history_test::On_Bar(Bar()); }
};

// ---- Entering the pause -------------------------------------------------------------------------------

TEST_F(Recorder_Pause, OneProfileSpansTheBarWithBothCursorsOnIt) {
  Record_Block(1, {500});
  Data_File_Services().Enter_In_Pause(Paused);
  EXPECT_EQ(On_Bar(), (Shown{0, 1000, "1", "1", "1"}));
  EXPECT_EQ(RW_Settings::Cursors().Ptr_Mem_Pro_Cursor1, Rec(1, 1));
  EXPECT_EQ(RW_Settings::Cursors().Ptr_Mem_Pro_Cursor2, Rec(1, 1));
  EXPECT_EQ(Q.Pause, 1);
  EXPECT_EQ(Q.Last_Acquired_Block, 1);
  EXPECT_EQ(Block_Stamps(1), (std::vector<uint32_t>{0}));  // the block starts at its first record
  // The history view is laid out on the bar.
  EXPECT_TRUE(Bar().Visible());
  EXPECT_TRUE(Bar().Cursor1_Visible() && Bar().Cursor2_Visible() && Bar().Color_Bar_Two_Colors());
  EXPECT_EQ(Bar().Color_Bar_Between_Cursors(), 32768);
  EXPECT_EQ(Bar().Color_Bar(), 255);
  EXPECT_TRUE(Win.Find<gui::Combo_Box>("Combo_Show_Block")->Visible());
  EXPECT_FALSE(Win.Find<gui::Combo_Box>("Combo_Mpx_Show_Channel")->Visible());
}

TEST_F(Recorder_Pause, MarksAtBothEndsPutTheCursorsOnTheKeptRunInBothUnits) {
  // Block 2 (profiles 4 to 14): 11 records 0.25 s apart, two marked at each end.
  Record_Block(1, Stamps(3));
  Data_File_Services().Enter_In_Pause(Paused);
  Data_File_Services().Leave_Pause(Resumed);
  Record_Block(2, Stamps(11, 7000, 2500));
  Mark(2, 1, 2);
  Mark(2, 10, 11);

  Q.Profile_Previsu_Unit = 0;
  Data_File_Services().Enter_In_Pause(Paused);
  EXPECT_EQ(On_Bar(), (Shown{200, 800, "6", "12", "7"}));
  EXPECT_EQ(RW_Settings::Cursors().Ptr_Mem_Pro_Cursor1, Rec(2, 3));
  EXPECT_EQ(RW_Settings::Cursors().Ptr_Mem_Pro_Cursor2, Rec(2, 9));
  EXPECT_EQ(Q.Ptr_Mem_Pro, Rec(2, 9));  // the profile under cursor 2 is shown
  EXPECT_EQ(Q.Pause, 12);
  EXPECT_EQ(Bar().Cursor1_Value(), 6);

  Q.Profile_Previsu_Unit = 1;
  Data_File_Services().Update_Cursor_Recorder_Sliding_Bar();
  EXPECT_EQ(On_Bar(), (Shown{200, 800, "0,5s", "2,0s", "1,5s"}));
  EXPECT_DOUBLE_EQ(Bar().Cursor2_Value(), 2.0);
}

TEST_F(Recorder_Pause, PauseAndResumeWithMarksAtBothEndsChangeNoMark) {
  for (int32_t n : {1000, 32000}) {
    SCOPED_TRACE(n);
    Record_Block(1, Stamps(n));
    Mark(1, 1, 37);
    Mark(1, n - 22, n);
    Q.Block_Info[1].Nb_Profiles = n;
    const std::string before = Marks(1);
    Data_File_Services().Enter_In_Pause(Paused);
    EXPECT_EQ(RW_Settings::Cursors().No_Profile_Cursor1, 38);
    EXPECT_EQ(RW_Settings::Cursors().No_Profile_Cursor2, n - 23);
    Data_File_Services().Leave_Pause(Resumed);
    EXPECT_EQ(Marks(1), before);
    EXPECT_EQ(Q.Pause, 0);
    EXPECT_FALSE(Bar().Visible());
  }
}

TEST_F(Recorder_Pause, AnAllMarkedBlockShowsTheCursorsOnItsEndsAndKeepsItsMarks) {
  Record_Block(1, Stamps(8));
  Mark(1, 1, 8);
  Data_File_Services().Enter_In_Pause(Paused);
  EXPECT_EQ(On_Bar(), (Shown{0, 1000, "1", "8", "8"}));
  EXPECT_EQ(RW_Settings::Cursors().Ptr_Mem_Pro_Cursor1, Rec(1, 1));
  EXPECT_EQ(RW_Settings::Cursors().Ptr_Mem_Pro_Cursor2, Rec(1, 8));
  Data_File_Services().Leave_Pause(Resumed);
  EXPECT_EQ(Marks(1), "........");  // the cursors span the block: every profile is kept
}

TEST_F(Recorder_Pause, CursorsMovedByTheBarMarkOutsideThemOnLeaving) {
  Record_Block(1, Stamps(6));
  Data_File_Services().Enter_In_Pause(Paused);
  EXPECT_EQ(On_Bar(), (Shown{0, 1000, "1", "6", "6"}));
  // The bar's handlers put the records under the moved cursors.
  RW_Settings::Cursors().Ptr_Mem_Pro_Cursor1 = Rec(1, 2);
  RW_Settings::Cursors().Ptr_Mem_Pro_Cursor2 = Rec(1, 4);
  RW_Settings::Update_Marking_Profiles();
  EXPECT_EQ(Marks(1), "x...xx");
  // Cursors that are not records of the shown block and channel mark nothing.
  RW_Settings::Cursors().Ptr_Mem_Pro_Cursor1 = Rec(1, 2) + 3;
  RW_Settings::Update_Marking_Profiles();
  EXPECT_EQ(Marks(1), "x...xx");
}

TEST_F(Recorder_Pause, LeavingAppliesTheCursorsToTheBlockShownNotTheLastOne) {
  Record_Block(1, Stamps(6));
  Data_File_Services().Enter_In_Pause(Paused);
  Data_File_Services().Leave_Pause(Resumed);
  Record_Block(2, Stamps(4, 5000));
  Data_File_Services().Enter_In_Pause(Paused);
  // The user chose block 1 and moved both cursors inwards.
  Q.No_Block = 1;
  Data_File_Services().Ini_Cursor_Sliding_Bar(1, 1);
  RW_Settings::Cursors().Ptr_Mem_Pro_Cursor1 = Rec(1, 2);
  RW_Settings::Cursors().Ptr_Mem_Pro_Cursor2 = Rec(1, 5);
  Data_File_Services().Leave_Pause(Resumed);
  EXPECT_EQ(Marks(1), "x....x");
  EXPECT_EQ(Marks(2), "....");
  EXPECT_EQ(Q.No_Block, 2);
}

// ---- Closing a block with a profile being written ----------------------------------------------------------

TEST_F(Recorder_Pause, AHalfWrittenRecordEndsTheBlockAfterTheLastCompleteOne) {
  // Slots 5 and 6 hold records of an earlier run; slot 5 is being written again.
  Record_Block(1, Stamps(6), 8);
  Rec(1, 5)[L - 2] = 0;  // its length copy not written yet
  Q.Ptr_Mem_Pro = Rec(1, 5);
  Q.No_Profile_In_Block = 5;
  Q.Profiles_Completed = false;
  Data_File_Services().Enter_In_Pause(Paused);
  EXPECT_EQ(Q.Block_Info[1].Nb_Profiles, 4);
  EXPECT_EQ(Q.Block_Info[1].End_Address, Rec(1, 4) + L - 1);
  EXPECT_EQ(On_Bar(), (Shown{0, 1000, "1", "4", "4"}));
  EXPECT_EQ(Q.Pause, 4);
}

TEST_F(Recorder_Pause, AHalfWrittenFirstRecordGivesTheBlockUp) {
  // Block 2 holds only a record being written: block 1 is shown again.
  Record_Block(1, Stamps(3));
  Data_File_Services().Enter_In_Pause(Paused);
  Data_File_Services().Leave_Pause(Resumed);
  Record_Block(2, {900}, 4);
  Rec(2, 1)[L - 2] = 0;
  Q.Profiles_Completed = false;
  Data_File_Services().Enter_In_Pause(Paused);
  EXPECT_EQ(Q.No_Block, 1);
  EXPECT_EQ(Q.Last_Acquired_Block, 1);
  EXPECT_EQ(Q.Block_Info[2].Start_Address, nullptr);
  EXPECT_EQ(Win.Find<gui::Combo_Box>("Combo_Show_Block")->Count(), 1);
  EXPECT_EQ(On_Bar(), (Shown{0, 1000, "1", "3", "3"}));
  EXPECT_EQ(Q.Pause, 1 + 2);
}

TEST_F(Recorder_Pause, AHalfWrittenFirstRecordOfTheFirstBlockLeavesAnEmptyRecording) {
  Record_Block(1, {900}, 4);
  Rec(1, 1)[L - 2] = 0;
  Q.Profiles_Completed = false;
  Data_File_Services().Enter_In_Pause(Paused);
  EXPECT_EQ(Q.No_Block, 0);
  EXPECT_EQ(Uti::Nb_Blocks(), 0);
  EXPECT_EQ(Q.Pause, -1);  // nothing to show
  EXPECT_EQ(On_Bar(), (Shown{0, 1000, "", "", ""}));
  EXPECT_EQ(Data_File_Services().Check_For_Remove_Profile(), 0);
  Data_File_Services().Leave_Pause(Resumed);
  // Recording goes on in a new first block.
  ASSERT_EQ(Uti::Initialize_A_New_Block(), Cmd_Resume_After_Pause);
  EXPECT_EQ(Q.No_Block, 1);
  EXPECT_EQ(Q.Block_Info[1].Start_Address, Q.Ptr_Mem_Pro_Base);
}

// ---- Time origin ---------------------------------------------------------------------------------------------

// The instrument's counter as it stood when the ring was written: low,
// across 2^31, across its wrap.
class Recorder_Pause_Counter : public Recorder_Pause, public ::testing::WithParamInterface<uint32_t> {};
INSTANTIATE_TEST_SUITE_P(Counters, Recorder_Pause_Counter, ::testing::Values(0u, 0x7FFFF000u, 0xFFFFF000u));

TEST_P(Recorder_Pause_Counter, AWrappedRingIsTurnedToStartWithItsOldestRecord) {
  const uint32_t Base = GetParam();
  Record_Block(1, {Base + 6000, Base + 7000, Base + 3000, Base + 4000, Base + 5000});
  Q.Block_Info[1].Nb_Profiles = 5;
  Q.Ptr_Mem_Pro = Rec(1, 2);  // the last record written
  Q.Block_Buffer_Profile_Full = true;
  Data_File_Services().Enter_In_Pause(Paused);
  EXPECT_EQ(Block_Stamps(1), (std::vector<uint32_t>{0, 1000, 2000, 3000, 4000}));
  EXPECT_EQ(Q.Block_Info[1].Available_Pre_Trig_Pro, 0);
  Q.Profile_Previsu_Unit = 1;
  Data_File_Services().Update_Cursor_Recorder_Sliding_Bar();
  EXPECT_EQ(On_Bar(), (Shown{0, 1000, "0,0s", "0,4s", "0,4s"}));
  Q.Profile_Previsu_Unit = 0;
  Data_File_Services().Update_Cursor_Recorder_Sliding_Bar();
  EXPECT_EQ(On_Bar(), (Shown{0, 1000, "1", "5", "5"}));
}

// A recording longer than 59.65 h (2^31 counts): its last profile is the
// latest on the history bar, not a negative time.
TEST_F(Recorder_Pause, ALongRecordingShowsItsTimesOnTheBarPastTheCountersHalf) {
  Record_Block(1, {1000, 1000 + 0x50000000u, 1000 + 0x90000000u});
  Q.Block_Info[1].Nb_Profiles = 3;
  Data_File_Services().Enter_In_Pause(Paused);
  EXPECT_EQ(Block_Stamps(1), (std::vector<uint32_t>{0, 0x50000000u, 0x90000000u}));
  Q.Profile_Previsu_Unit = 1;
  Data_File_Services().Update_Cursor_Recorder_Sliding_Bar();
  EXPECT_EQ(On_Bar(), (Shown{0, 1000, "0,0s", "241591,9s", "241591,9s"}));
}

TEST_F(Recorder_Pause, AReplayPausesOnItsBlockWithoutClosingOrRebasingIt) {
  Record_Block(1, Stamps(4, 3000));
  Q.Block_Info[1].Nb_Profiles = 4;
  Q.Block_Buffer_Profile_Full = true;
  Record_Block(2, Stamps(3, 5000));
  Q.Block_Info[2].Nb_Profiles = 3;
  Q.Block_Buffer_Profile_Full = true;
  Q.No_Block = 1;
  Q.Ptr_Mem_Pro = Rec(1, 2);
  Q.Cine_Mode = true;
  Data_File_Services().Enter_In_Pause(Paused);
  EXPECT_EQ(Block_Stamps(1), Stamps(4, 3000));
  EXPECT_EQ(Q.Block_Info[2].Start_Address, Rec(1, 4) + L);  // the block after it stays
  EXPECT_EQ(Q.Last_Acquired_Block, 1);
  EXPECT_EQ(On_Bar(), (Shown{0, 1000, "1", "4", "4"}));
  Data_File_Services().Leave_Pause(Resumed);
  EXPECT_EQ(Q.No_Block, 1);
}

// ---- Trigger mode --------------------------------------------------------------------------------------------

TEST_F(Recorder_Pause, PreTriggerProfilesAreMarkedInEachTriggeredBlock) {
  Q.Trigger_Mode = Bit_Words::Set_Bit(0, Bit_Words::Trig_On_Bit);
  Q.Pre_Trigger_Nb_Profiles = 5;
  const TRecorder_Captions next{"", "Next sequence", "", "Clear all and restart", ""};
  for (int32_t block : {1, 2}) {
    SCOPED_TRACE(block);
    if (block == 2) {
      Data_File_Services().Leave_Pause(Resumed);
    }
    // The trigger came after the fifth record, the origin of the block's time.
    Record_Block(block, Stamps(12, 2000 * static_cast<uint32_t>(block)));
    Q.Ptr_Mem_Pro_Stamp_Origin = Rec(block, 5);
    Data_File_Services().Enter_In_Pause(next);
    EXPECT_EQ(Marks(block), "xxxxx.......");
    EXPECT_EQ(Q.Block_Info[block].Available_Pre_Trig_Pro, 5);
    EXPECT_EQ(Block_Stamps(block)[4], 0u);
    EXPECT_EQ(RW_Settings::Cursors().Ptr_Mem_Pro_Cursor1, Rec(block, 6));
    EXPECT_EQ(On_Bar().Cursor1, 5 * 1000 / 11);
    EXPECT_EQ(On_Bar().Cursor2, 1000);
  }
  Data_File_Services().Leave_Pause(Resumed);
  EXPECT_EQ(Marks(1), "xxxxx.......");
  EXPECT_EQ(Marks(2), "xxxxx.......");
}

// "Pre Trigger" is the trigger's: a recording made with the trigger off
// (Record pressed, or recording the past) marks nothing, whatever count the
// trigger panel was left at, and its store asks nothing.
TEST_F(Recorder_Pause, APreTriggerCountLeftFromTheTriggerMarksNothingInAManualRecording) {
  const TRecorder_Captions stopped{"New acquisition", "", "Do store", "Clear and restart", ""};
  struct Case {
    std::string Name;
    bool Trigger, Record_Future;
    std::string Marks;
  };
  const std::vector<Case> cases = {
      {"Record pressed, trigger off", false, true, "............"},
      {"recording the past, trigger off", false, false, "............"},
      {"triggered", true, false, "xxxxx......."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Questions.clear();
    Q.Trigger_Mode = c.Trigger ? Bit_Words::Set_Bit(0, Bit_Words::Trig_On_Bit) : 0;
    Q.Pre_Trigger_Nb_Profiles = 5;
    Q.Pre_Recorded_Nb_Profiles = 3;
    Q.Record_future = c.Record_Future;
    Record_Block(1, Stamps(12));
    Q.Ptr_Mem_Pro_Stamp_Origin = Rec(1, 4);
    Data_File_Services().Enter_In_Pause(stopped);
    EXPECT_EQ(Marks(1), c.Marks);
    Data_File_Services().Check_For_Remove_Profile();
    EXPECT_EQ(Questions.empty(), c.Marks.find('x') == std::string::npos);
    Data_File_Services().Leave_Pause(stopped);
  }
}

// ---- Multiplexer -----------------------------------------------------------------------------------------------

TEST_F(Recorder_Pause, SequentialMultiplexingShowsTheFirstSequenceOnTheLastChannelRecorded) {
  using namespace Bit_Words;
  Q.Mpx_Mode = Set_Mpx_First_Channel(
      Set_Mpx_Channel_Used(Set_Mpx_Channel_Used(Set_Bit(0, Mpx_On_Bit), 1, true), 2, true), 1);
  Q.Mpx_Nb_Used_Channels = 2;
  Q.Mpx_Nb_Sequences = 2;
  const std::vector<int32_t> channels{1, 1, 1, 2, 2, 2};
  Record_Block(1, Stamps(6, 3000), 0, channels);
  Q.Block_Info[1].Nb_Profiles = 6;
  Record_Block(2, Stamps(6, 4000), 0, channels);
  Q.Block_Info[1].Time_Origin = 7.0;
  Data_File_Services().Enter_In_Pause({"", "", "Do store", "Clear and restart", "Remove current sequence"});
  EXPECT_EQ(Q.No_Block, 1);
  EXPECT_EQ(Q.Last_Acquired_Block, 2);
  EXPECT_EQ(Q.Current_Channel, 2);
  // Both sequences count from the first record of the first.
  EXPECT_EQ(Block_Stamps(1).front(), 0u);
  EXPECT_EQ(Block_Stamps(2).front(), 1000u);
  const auto* blocks = Win.Find<gui::Combo_Box>("Combo_Show_Block");
  EXPECT_EQ(blocks->Count(), 2);
  EXPECT_EQ(blocks->Item_Index(), 0);
  const auto* shown = Win.Find<gui::Combo_Box>("Combo_Mpx_Show_Channel");
  EXPECT_TRUE(shown->Visible());
  ASSERT_EQ(shown->Count(), 2);
  EXPECT_EQ(shown->Item(shown->Item_Index()), "2");
  // The cursors run over channel 2's records of the first sequence.
  EXPECT_EQ(On_Bar(), (Shown{0, 1000, "4", "6", "3"}));
  EXPECT_EQ(RW_Settings::Cursors().Ptr_Mem_Pro_Cursor1, Rec(1, 4));
  RW_Settings::Cursors().Ptr_Mem_Pro_Cursor2 = Rec(1, 5);
  Data_File_Services().Leave_Pause(Resumed);
  EXPECT_EQ(Marks(1), ".....x");  // channel 1's records untouched
}

// ---- The removal question -------------------------------------------------------------------------------------

TEST_F(Recorder_Pause, TheRemovalQuestionIsAskedOnlyForMarkedProfiles) {
  const Question asked{"WARNING", "All profiles marked in red will be removed", "", "Cancel", "Yes: remove"};
  struct Case {
    std::string Name;
    bool Warnings_Off;
    bool Marked;
    int32_t Answer;
    int32_t Result;
    bool Asked;
  };
  const std::vector<Case> cases = {
      {"no mark", false, false, 1, 0, false},
      {"marks, accepted", false, true, 1, 1, true},
      {"marks, cancelled", false, true, 2, 2, true},
      {"marks, no answer counts as cancel", false, true, 0, 2, true},
      {"marks, warnings off", true, true, 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Questions.clear();
    Record_Block(1, Stamps(3));
    Data_File_Services().Enter_In_Pause(Paused);
    Record_Block(2, Stamps(4));  // a second block, its last profile marked
    Data_File_Services().Enter_In_Pause(Paused);
    if (c.Marked) Mark(2, 4, 4);
    Q.Display_Info_Byte = c.Warnings_Off ? 1 : 0;
    Answer = c.Answer;
    Q.Exit_Panel = 5;
    const std::string before = Marks(2);
    EXPECT_EQ(Data_File_Services().Check_For_Remove_Profile(), c.Result);
    EXPECT_EQ(Questions, c.Asked ? std::vector<Question>{asked} : std::vector<Question>{});
    if (c.Asked) {
      EXPECT_EQ(Q.Exit_Panel, 0);
    }
    EXPECT_EQ(Marks(2), before);
  }
}

// ---- USB recovery ----------------------------------------------------------------------------------------------

TEST_F(Recorder_Pause, DuringAUSBRecoveryTheBlockIsClosedWithoutHistoryAndLeavingKeepsEveryProfile) {
  Record_Block(1, Stamps(6), 10);
  Q.USB_Recovery_Flag = 1;
  Q.Pause = 0;
  Data_File_Services().Enter_In_Pause(Paused);
  EXPECT_EQ(Q.Block_Info[1].Nb_Profiles, 6);
  EXPECT_EQ(Q.Block_Info[2].Start_Address, nullptr);
  EXPECT_FALSE(Bar().Visible());
  EXPECT_EQ(Q.Pause, 0);
  Mark(1, 1, 2);
  Data_File_Services().Leave_Pause(Resumed);
  EXPECT_EQ(Marks(1), "......");
}

}  // namespace
