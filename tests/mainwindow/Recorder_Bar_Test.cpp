// The recorder bar and the File menu's file entries on the main window: the
// commands their buttons post, and the paused recorder's history view driven
// through its controls (cursor drags, block and channel choice, unit).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "History_Bar_View.h"
#include "datafiles/RW_Settings.h"
#include "engine/Bit_Words.h"
#include "engine/Commands.h"
#include "engine/Data_File_Services.h"
#include "engine/Quor_Data.h"
#include "engine/Run_Applic_Curves.h"
#include "engine/Uti_Profile.h"
#include "mainwindow/Affi_Ryn.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Locale.h"
#include "platform/os/Memory.h"
#include "support/engine/Profile_Memory_Fixture.h"
#include "support/upper/Main_Window_Fixture.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Sliding_Bar_V1.h"

namespace {

constexpr int32_t L = 40;  // velocity records of 21 gates
constexpr uint8_t Mark_Bit = 1;

const TRecorder_Captions Paused{"Resume", "", "Do store", "Clear all", "Remove current block"};

using history_test::Shown;

class Recorder_Bar : public ::testing::Test {
 protected:
  upper_test::Main_Window Win;
  // Each record drawn, with the channel current while it was decoded.
  std::vector<std::pair<uint8_t*, int32_t>> Drawn;

  void SetUp() override {
    os::Set_Memory_Limit_For_Tests(-1);
    ASSERT_EQ(Uti::Allocate_memory(1024 * 1024), 0);
    Q.Nb_Profiles_Max_In_Block = 1000;
    Q.Nbytes_By_Profile = L;
    Q.Nb_Gates = L - 19;
    Q.Current_Channel = 1;
    Q.Execution_Code = Cmd_None;
    os::Set_Decimal_Separator(',');
    Run_Applic::Set_Decoder_Hook([this](uint8_t* r) { Drawn.emplace_back(r, Q.Current_Channel); });
  }
  void TearDown() override {
    os::Use_Locale_Decimal_Separator();
    if (Q.Ptr_Mem_Pro_Base != nullptr) os::Release_Memory(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1);
    Q.Ptr_Mem_Pro_Base = Q.Ptr_Mem_Pro_Max = nullptr;
  }

  TNv_Sliding_Bar_V1& Bar() { return *Win.Find<TNv_Sliding_Bar_V1>("Slide_Bar_Pnl_Recorder"); }
  gui::Combo_Box& Combo(const char* Name) { return *Win.Find<gui::Combo_Box>(Name); }

  // A press of the user: the button flips, then its handler runs.
  TNv_Button_V1& Press(const std::string& Name) {
    auto* b = Win.Find<TNv_Button_V1>(Name);
    EXPECT_NE(b, nullptr) << Name;
    b->SetStatus(b->Status() == Btn_Off ? Btn_On : Btn_Off);
    b->Change_State();
    return *b;
  }
  // The bar moves the dragged cursor, then reports the move.
  void Drag(int32_t Cursor, int32_t Position) {
    TNv_Sliding_Bar_V1& b = Bar();
    if (Cursor == 1) {
      b.SetCursor1_Position(Position);
      ASSERT_TRUE(b.On_Cursor1_Movement);
      b.On_Cursor1_Movement(&b);
    } else {
      b.SetCursor2_Position(Position);
      ASSERT_TRUE(b.On_Cursor2_Movement);
      b.On_Cursor2_Movement(&b);
    }
  }
  void Choose(const char* Combo_Name, int Index) {
    gui::Combo_Box& c = Combo(Combo_Name);
    c.Set_Item_Index(Index);
    ASSERT_TRUE(c.OnChange);
    c.OnChange(&c);
  }
  std::vector<std::string> Items(const char* Combo_Name) {
    std::vector<std::string> v;
    gui::Combo_Box& c = Combo(Combo_Name);
    for (int i = 0; i < c.Count(); ++i) v.push_back(c.Item(i));
    return v;
  }

  static uint8_t* Rec(int32_t Block, int32_t i) { return Q.Block_Info[Block].Start_Address + (i - 1) * L; }

  // Block n after the block before it, holding records of the given stamps
  // (0.1 ms) and channels (1 when not given), as the acquisition leaves it.
  static void Record_Block(int32_t n, const std::vector<uint32_t>& Stamps, const std::vector<int32_t>& Channels = {}) {
    quor_test::Put_Block(n, L, Stamps, Channels, 0, true);
  }
  static std::vector<uint32_t> Stamps(int32_t Count, uint32_t First = 0, uint32_t Step = 10) {
    std::vector<uint32_t> v;
    for (int32_t i = 0; i < Count; ++i) v.push_back(First + Step * static_cast<uint32_t>(i));
    return v;
  }
  // The block's marks, one character a record: 'x' marked, '.' kept.
  static std::string Marks(int32_t Block) {
    std::string s;
    for (int32_t i = 1; i <= Q.Block_Info[Block].Nb_Profiles; ++i) s += (Rec(Block, i)[L - 6] & Mark_Bit) ? 'x' : '.';
    return s;
  }

  Shown On_Bar() { return history_test::On_Bar(Bar()); }

  static void Multiplexer(std::initializer_list<int32_t> Channels, bool Simultaneous) {
    using namespace Bit_Words;
    int32_t m = Set_Bit(0, Mpx_On_Bit);
    for (int32_t c : Channels) m = Set_Mpx_Channel_Used(m, c, true);
    m = Set_Mpx_First_Channel(m, *Channels.begin());
    if (Simultaneous) m = Set_Bit(m, Mpx_Simultaneous_Bit);
    Q.Mpx_Mode = m;
    Q.Mpx_Nb_Used_Channels = static_cast<int32_t>(Channels.size());
    Q.Mpx_Lowest_Channel = *Channels.begin();
  }
};

// ---- Commands ----------------------------------------------------------------------------------------

TEST_F(Recorder_Bar, EveryCommandButtonGoesOffAndPostsItsCommand) {
  struct Case {
    const char* Button;
    int32_t Command;
    bool Time_Stamps;  // the extraction of the time stamps is asked for
  };
  const std::vector<Case> cases = {
      {"Btn_Recorder_Pause", 27, false},         {"Btn_Recorder_Record", 28, false},
      {"Btn_Recorder_Store", 29, false},         {"Btn_Recorder_ClearAll", 30, false},
      {"Btn_Recorder_RemoveBlock", 31, false},   {"Btn_Get_File", 12, false},
      {"Btn_Store_As", 15, false},               {"Btn_Update_Files", 13, false},
      {"Btn_Extract_From_File_Data", 14, false}, {"Btn_Extract_From_File_TBP", 14, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Button);
    Q.Execution_Code.Withdraw_Quit();  // Exit's quit
    Q.Extract_Flt_Flag = 0x3;  // the filter choices of the extraction stay
    EXPECT_EQ(Press(c.Button).Status(), Btn_Off);
    EXPECT_EQ(Q.Execution_Code, c.Command);
    EXPECT_EQ(Q.Extract_Flt_Flag, c.Time_Stamps ? 0x13 : 0x3);

    // A pending quit is never replaced, and asks for no extraction.
    Q.Execution_Code = Cmd_Quit;
    Q.Extract_Flt_Flag = 0;
    EXPECT_EQ(Press(c.Button).Status(), Btn_Off);
    EXPECT_EQ(Q.Execution_Code, Cmd_Quit);
    EXPECT_EQ(Q.Extract_Flt_Flag, 0);
  }
}

// ---- Cursors -------------------------------------------------------------------------------------------

TEST_F(Recorder_Bar, DraggedCursorsStayTwentyPerMilleApartMarkOutsideThemAndShowTheirProfile) {
  // 51 profiles: every 20 per mille is one profile.
  struct Case {
    std::string Name;
    int32_t Cursor, From1, From2, To;
    int32_t Cursor1, Cursor2;
    std::string Marks;
  };
  const std::string all_kept(51, '.');
  const std::vector<Case> cases = {
      {"cursor 1 free", 1, 0, 1000, 500, 500, 1000, std::string(25, 'x') + std::string(26, '.')},
      {"cursor 1 onto cursor 2", 1, 0, 1000, 995, 980, 1000, std::string(49, 'x') + ".."},
      {"cursor 1 past cursor 2", 1, 0, 600, 1000, 580, 600,
       std::string(29, 'x') + ".." + std::string(20, 'x')},
      {"cursor 2 free", 2, 0, 1000, 700, 0, 700, std::string(36, '.') + std::string(15, 'x')},
      {"cursor 2 onto cursor 1", 2, 0, 1000, 0, 0, 20, ".." + std::string(49, 'x')},
      {"cursor 2 past cursor 1", 2, 300, 1000, 100, 300, 320,
       std::string(15, 'x') + ".." + std::string(34, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Record_Block(1, Stamps(51));
    Data_File_Services().Enter_In_Pause(Paused);
    // The other cursor where the case wants it.
    if (c.Cursor == 1)
      Drag(2, c.From2);
    else
      Drag(1, c.From1);
    Drawn.clear();
    Drag(c.Cursor, c.To);
    EXPECT_EQ(Bar().Cursor1_Position(), c.Cursor1);
    EXPECT_EQ(Bar().Cursor2_Position(), c.Cursor2);
    EXPECT_EQ(Marks(1), c.Marks);
    // The profile under the moved cursor is drawn and shown once.
    const int32_t moved = (c.Cursor == 1 ? c.Cursor1 : c.Cursor2) / 20 + 1;
    ASSERT_EQ(Drawn.size(), 1u);
    EXPECT_EQ(Drawn[0].first, Rec(1, moved));
    EXPECT_EQ(Q.Pause, moved);
    EXPECT_EQ(On_Bar().Txt1, std::to_string(c.Cursor1 / 20 + 1));
    EXPECT_EQ(On_Bar().Txt2, std::to_string(c.Cursor2 / 20 + 1));
  }
}

TEST_F(Recorder_Bar, CursorsOfAnEmptyRecordingStillKeepTheirGap) {
  Record_Block(1, {900});
  Rec(1, 1)[L - 2] = 0;  // half written: the block is given up
  Q.Profiles_Completed = false;
  Data_File_Services().Enter_In_Pause(Paused);
  ASSERT_EQ(Q.No_Block, 0);
  Drag(2, 0);
  EXPECT_EQ(On_Bar(), (Shown{0, 20, "", "", ""}));
  EXPECT_TRUE(Drawn.empty());
  EXPECT_EQ(Q.Pause, -1);
}

// The first pause after "The internal memory is full" offers two buttons
// only; the history row below them still shows whole, with a slider of a
// usable length, and the bar stays above the status line.
TEST_F(Recorder_Bar, TheFirstPauseViewHoldsItsHistoryRowWhole) {
  const TRecorder_Captions Memory_Full{"", "", "Do store", "Clear and restart", ""};
  const TRecorder_Captions Four{"Resume", "", "Do store", "Clear and restart", "Remove current block"};
  Win.Resize(1180, 750);
  auto* Bar_Panel = Win.Find<gui::Control>("Pnl_Recorder");
  Bar_Panel->Set_Bounds(210, 558, Bar_Panel->Width(), Bar_Panel->Height());
  Record_Block(1, Stamps(100));
  for (const TRecorder_Captions& c : {Memory_Full, Four}) {
    SCOPED_TRACE(c.Store + " " + c.Remove);
    Data_File_Services().Enter_In_Pause(c);
    const gui::Control& sec = *Win.Find<gui::Control>("Btn_Recorder_History_Unit_sec");
    ASSERT_TRUE(sec.Visible());
    EXPECT_LE(sec.Left() + sec.Width(), Bar_Panel->Width() - 5);
    EXPECT_GE(Bar().Bar_Length(), 300);
    EXPECT_LE(Bar().Left() + Bar().Width(), Bar_Panel->Width());
    EXPECT_LE(Bar_Panel->Top() + Bar_Panel->Height(), Win.Find<gui::Control>("Pnl_Status")->Top());
    if (c.Remove.empty()) EXPECT_FALSE(Win.Shot("recorder_first_pause_view.png").empty());
    Data_File_Services().Leave_Pause(c);
  }
  // Back to acquiring: the bar fits its buttons again.
  Affi_Ryn::Init_Pnl_Recorder("Pause", "Record", "", "Clear and restart", "");
  EXPECT_LT(Bar_Panel->Width(), 460);
}

// While the acquisition runs without Record (the pre-recorded profiles are
// still coming in, the run has just resumed, or a multiplexed recording runs
// after its Record press), no other button sits where Record showed: a click
// meant for Record lands on nothing, and the buttons that stay do not move.
TEST_F(Recorder_Bar, NoButtonTakesRecordsPlaceWhileRecordWaits) {
  const char* Names[] = {"Btn_Recorder_Pause", "Btn_Recorder_Record", "Btn_Recorder_Store", "Btn_Recorder_ClearAll",
                         "Btn_Recorder_RemoveBlock"};
  struct Case {
    std::string Name;
    TRecorder_Captions With_Record, Without;
    bool Record_Comes_Back;
  };
  const std::vector<Case> cases = {
      {"cleared, pre-recorded profiles coming in",
       {"Pause", "Record", "", "Clear and restart", ""},
       {"Pause", "", "", "Clear and restart", ""},
       true},
      {"resumed after a pause",
       {"Pause", "Record", "Do store", "Clear and restart", ""},
       {"Pause", "", "Do store", "Clear and restart", ""},
       true},
      {"Record pressed in a multiplexed run",
       {"Pause", "Record", "", "Clear and restart", ""},
       {"", "", "", "Clear and restart", ""},
       false},
  };
  const auto lay_out = [](const TRecorder_Captions& c) {
    Affi_Ryn::Init_Pnl_Recorder(c.Pause, c.Record, c.Store, c.Clear, c.Remove);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    lay_out(c.With_Record);
    std::vector<int> lefts;
    for (const char* n : Names) lefts.push_back(Win.Find<gui::Control>(n)->Left());
    const gui::Control& record = *Win.Find<gui::Control>("Btn_Recorder_Record");
    const int from = record.Left(), to = record.Left() + record.Width();
    const int bar_width = Win.Find<gui::Control>("Pnl_Recorder")->Width();

    lay_out(c.Without);
    EXPECT_FALSE(record.Visible());
    for (size_t i = 0; i < std::size(Names); ++i) {
      const gui::Control& b = *Win.Find<gui::Control>(Names[i]);
      if (!b.Visible()) continue;
      EXPECT_TRUE(b.Left() + b.Width() <= from || b.Left() >= to) << Names[i] << " over Record's place";
      EXPECT_EQ(b.Left(), lefts[i]) << Names[i] << " moved";
    }
    EXPECT_EQ(Win.Find<gui::Control>("Pnl_Recorder")->Width(), bar_width);
    if (!c.Record_Comes_Back) continue;

    // Record comes back as the loop brings it: nothing moves.
    lay_out(c.With_Record);
    for (size_t i = 0; i < std::size(Names); ++i) {
      if (Win.Find<gui::Control>(Names[i])->Visible()) {
        EXPECT_EQ(Win.Find<gui::Control>(Names[i])->Left(), lefts[i]);
      }
    }
  }
  // Bars where Record has no place in the acquisition pack their buttons from
  // the left: the trigger's wait, and its pause.
  for (const TRecorder_Captions& c : {TRecorder_Captions{"", "", "", "Waiting for Trigger .... ", ""},
                                      TRecorder_Captions{"", "", "Do store", "Clear all and restart", ""}}) {
    lay_out(c);
    const char* first = c.Store.empty() ? "Btn_Recorder_ClearAll" : "Btn_Recorder_Store";
    EXPECT_EQ(Win.Find<gui::Control>(first)->Left(), 10) << c.Clear;
  }
}

TEST_F(Recorder_Bar, TheUnitButtonsAreARadioPairThatRewriteTheCursorTexts) {
  // 11 profiles 0.25 s apart, in the second block (profiles 4 to 14).
  Record_Block(1, Stamps(3));
  Data_File_Services().Enter_In_Pause(Paused);
  Data_File_Services().Leave_Pause(Paused);
  Record_Block(2, Stamps(11, 7000, 2500));
  Q.Profile_Previsu_Unit = 0;
  Data_File_Services().Enter_In_Pause(Paused);
  Drag(1, 200);
  Drag(2, 800);
  EXPECT_EQ(On_Bar(), (Shown{200, 800, "6", "12", "7"}));

  auto& pro = *Win.Find<TNv_Button_V1>("Btn_Recorder_History_Unit_pro");
  auto& sec = *Win.Find<TNv_Button_V1>("Btn_Recorder_History_Unit_sec");
  Press("Btn_Recorder_History_Unit_sec");
  EXPECT_EQ(Q.Profile_Previsu_Unit, 1);
  EXPECT_EQ(sec.Status(), Btn_On);
  EXPECT_EQ(pro.Status(), Btn_Off);
  // Times with one decimal; the difference counts no end twice.
  EXPECT_EQ(On_Bar(), (Shown{200, 800, "0,5s", "2,0s", "1,5s"}));

  // Pressing the chosen unit again keeps it chosen.
  Press("Btn_Recorder_History_Unit_sec");
  EXPECT_EQ(sec.Status(), Btn_On);
  EXPECT_EQ(Q.Profile_Previsu_Unit, 1);

  Press("Btn_Recorder_History_Unit_pro");
  EXPECT_EQ(Q.Profile_Previsu_Unit, 0);
  EXPECT_EQ(pro.Status(), Btn_On);
  EXPECT_EQ(sec.Status(), Btn_Off);
  EXPECT_EQ(On_Bar(), (Shown{200, 800, "6", "12", "7"}));
}

// ---- Block and channel choice -----------------------------------------------------------------------

TEST_F(Recorder_Bar, ABlockOfInterleavedChannelsListsEachOnceAndTheBlockShownSoFarKeepsItsRange) {
  Multiplexer({1, 2, 3}, false);
  Record_Block(1, Stamps(6), {1, 1, 2, 2, 3, 3});
  Record_Block(2, Stamps(5, 100), {2, 1, 2, 1, 3});
  Data_File_Services().Enter_In_Pause(Paused);
  ASSERT_EQ(Q.No_Block, 1);
  // The cursors on block 1 were set (not yet applied to its marks).
  Q.Current_Channel = 1;
  RW_Settings::Cursors() = {Rec(1, 2), Rec(1, 2), 2, 2};

  Drawn.clear();
  Choose("Combo_Show_Block", 1);
  EXPECT_EQ(Marks(1), "x.....");  // channel 1's record before the range
  EXPECT_EQ(Q.No_Block, 2);
  EXPECT_EQ(Items("Combo_Mpx_Show_Channel"), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(Combo("Combo_Mpx_Show_Channel").Item_Index(), 0);
  EXPECT_EQ(Q.Current_Channel, 1);
  // The new block's range is its own: channel 1's records 2 and 4 (profiles 8 and 10).
  EXPECT_EQ(Marks(2), ".....");
  EXPECT_EQ(On_Bar(), (Shown{0, 1000, "8", "10", "3"}));
  ASSERT_EQ(Drawn.size(), 1u);
  EXPECT_EQ(Drawn[0].first, Rec(2, 4));
  EXPECT_EQ(Q.Pause, 10);

  // Channel 3 (one record), then channel 2: the range on the channel shown is kept.
  Choose("Combo_Mpx_Show_Channel", 2);
  EXPECT_EQ(Q.Current_Channel, 3);
  EXPECT_EQ(On_Bar(), (Shown{0, 1000, "11", "11", "1"}));
  Choose("Combo_Mpx_Show_Channel", 1);
  EXPECT_EQ(Q.Current_Channel, 2);
  EXPECT_EQ(On_Bar(), (Shown{0, 1000, "7", "9", "3"}));
  Drag(2, 0);
  EXPECT_EQ(Marks(2), "..x..");  // channel 2's second record, after cursor 2
  Choose("Combo_Mpx_Show_Channel", 0);
  EXPECT_EQ(Marks(2), "..x..");
  Drag(1, 1000);  // channel 1's first record lies before cursor 1
  EXPECT_EQ(Marks(2), ".xx..");

  // A block that does not exist is not chosen.
  Combo("Combo_Show_Block").Set_Items({"1", "2", "3"});
  Choose("Combo_Show_Block", 2);
  EXPECT_EQ(Q.No_Block, 2);
}

TEST_F(Recorder_Bar, ASimultaneousCursorMoveDrawsEveryChannelOfItsInstant) {
  Multiplexer({2, 4, 5}, true);
  // Five instants of channels 2, 4, 5; the last one cut after channel 4.
  std::vector<uint32_t> stamps;
  std::vector<int32_t> channels;
  for (uint32_t t = 0; t < 5; ++t)
    for (int32_t c : {2, 4, 5}) {
      if (t == 4 && c == 5) break;
      stamps.push_back(100 * t);
      channels.push_back(c);
    }
  Record_Block(1, stamps, channels);
  Data_File_Services().Enter_In_Pause(Paused);

  struct Case {
    std::string Name;
    int32_t Cursor, To;
    std::vector<int32_t> Records;  // in the block, drawn in this order
  };
  const std::vector<Case> cases = {
      {"first instant", 1, 0, {1, 2, 3}},
      {"an inner instant", 1, 500, {7, 8, 9}},
      {"the cut last instant ends at the block's end", 2, 1000, {13, 14}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Drawn.clear();
    Drag(c.Cursor, c.To);
    std::vector<std::pair<uint8_t*, int32_t>> expected;
    for (int32_t i : c.Records) expected.emplace_back(Rec(1, i), channels[static_cast<size_t>(i - 1)]);
    EXPECT_EQ(Drawn, expected);
    EXPECT_EQ(Q.Ptr_Mem_Pro, Rec(1, c.Records.front()));
    EXPECT_EQ(Q.Pause, c.Records.front());
  }

  // A channel count beyond the records of an instant draws that instant only.
  Q.Mpx_Nb_Used_Channels = 10;
  Drawn.clear();
  Drag(1, 250);
  ASSERT_EQ(Drawn.size(), 3u);
  EXPECT_EQ(Drawn.front().first, Rec(1, 4));
}

}  // namespace
