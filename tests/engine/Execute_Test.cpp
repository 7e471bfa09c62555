// The command dispatcher: state + command -> the chain of commands it
// performed, its result, the recorder's five captions, Pause and No_Block.
// The profile memory is the fixture's (three blocks, block 3 current); the
// message panel answers from a script; the services above the engine are
// recording fakes whose recorder pause is the state-faithful stand-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Bit_Words.h"
#include "engine/Data_File_Services.h"
#include "engine/Execute.h"
#include "engine/Main_Window_Services.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "engine/Record_Bytes.h"
#include "engine/Services.h"
#include "engine/Tour_Services.h"
#include "engine/Uti.h"
#include "engine/Uti_Profile.h"
#include "platform/os/Exceptions.h"
#include "support/engine/Fake_Instrument.h"
#include "support/engine/Fake_Upper_Services.h"
#include "support/engine/Loop_Fakes.h"
#include "support/engine/Profile_Memory_Fixture.h"
#include "support/os/Temp_Dir.h"

namespace {

using quor_test::Asked_Question;
using Captions5 = std::array<std::string, 5>;

// The order is that of the recorder's buttons in Set_Captions: pause, record, store, clear, remove
// block.
const Captions5 Acquiring_Captions = {"Pause", "Record", "", "Clear and restart", ""};

// Runs the dispatcher on real parameter and profile-memory code with the layers above it replaced.
// The inherited members are made public because the table's lambdas and free functions work on the
// fixture from outside the class.
class Execute_Test : public quor_test::Profile_Memory_Fixture {
 public:
  using Profile_Memory_Fixture::Memory_Bytes;
  using Profile_Memory_Fixture::Questions;
  using Profile_Memory_Fixture::Record_Length;
  using Profile_Memory_Fixture::Slot;
  using Profile_Memory_Fixture::Stores;
  quor_test::Temp_Program_Dir Dir;  // the error log goes there
  quor_test::Display_Recorder Display;
  quor_test::Fake_Upper_Services Upper;
  // Filled by the command observer with each command the dispatcher performs, including those it
  // goes on to by itself.
  std::vector<int32_t> Chain;
  std::deque<int32_t> Info_Answers;  // empty: accept (1)

  // The base class goes first, since Slot and the block table must exist before the position in
  // memory is set.
  void SetUp() override {
    Profile_Memory_Fixture::SetUp();
    Parameter::Reset_Parameter_Unit();
    Q.Quor_Dir = Dir.Path();
    Q.Simul = true;
    Q.Ryn_Model = Model_RynC;
    Q.Nb_Profiles_Max = 100;
    Q.Nb_Profiles_Max_In_Block = 10;
    // Acquiring on the last record of block 3, written in full.
    Q.Ptr_Mem_Pro = Slot(3, 6);
    // Profile numbers run across the blocks: 1 to 5 lie in block 1, 6 to 9 in block 2 and 10 to 15
    // in block 3. Number 15 is therefore the sixth of its block.
    Q.No_Profile = 15;
    Q.No_Profile_In_Block = 6;
    Q.Profiles_Completed = true;
    Display.Install();
    Set_Captions(Acquiring_Captions);
    Upper.Install();
    Execute::Set_Command_Observer([this](int32_t c) { Chain.push_back(c); });
    // Answers are used up in the order given: 1 accepts, 2 is the other button. A question beyond
    // the end of the list is accepted, so a row needs to list answers only up to its last refusal.
    Env.Answer = [this](const Asked_Question&) {
      if (Info_Answers.empty()) return 1;
      const int32_t r = Info_Answers.front();
      Info_Answers.pop_front();
      return r;
    };
  }

  void TearDown() override {
    // The observer holds this fixture's address, so it has to go before the fixture does.
    Execute::Set_Command_Observer(nullptr);
    quor_test::Fake_Upper_Services::Uninstall();
    Profile_Memory_Fixture::TearDown();
  }

  int32_t Run(int32_t Code) {
    // Starts a fresh list, so a test with several runs sees the commands of the last one alone.
    Chain.clear();
    Q.Execution_Code = Code;
    return Execute::Execute_Function();
  }

  // The bar as it stands, without a call line.
  void Set_Captions(const Captions5& c) {
    const char* buttons[] = {"Btn_Recorder_Pause", "Btn_Recorder_Record", "Btn_Recorder_Store",
                             "Btn_Recorder_ClearAll", "Btn_Recorder_RemoveBlock"};
    for (size_t i = 0; i < c.size(); ++i) Display.Captions[buttons[i]] = c[i];
  }
  // Read with operator[], so a button whose caption was not set comes back as an empty text.
  Captions5 Captions() {
    return {Display.Captions["Btn_Recorder_Pause"], Display.Captions["Btn_Recorder_Record"],
            Display.Captions["Btn_Recorder_Store"], Display.Captions["Btn_Recorder_ClearAll"],
            Display.Captions["Btn_Recorder_RemoveBlock"]};
  }

  // Sane parameters of channel 1, stored in its vector.
  static void Default_Parameters() {
    // The derived values are computed before the set is written to channel 1, so the stored vector
    // holds a finished set-up that a later edit can be compared with.
    Parameter::Install_Parameter_Limits();
    Parameter::Read_Default_Parameters_Fct();
    Parameter::Compute_Para();
    Parameter::Write_Para_Fct_And_Tgc(1);
  }

  // Acquiring in block 1, nothing recorded: the fixture's blocks 2 and 3
  // (kept by two pauses) are not there.
  static void Nothing_Recorded() {
    // Clearing the start address of block 2 is enough to end the recording at block 1. The
    // counters below then have to agree with it: five profiles, the fifth of its block.
    Q.Block_Info[2].Start_Address = nullptr;
    Q.No_Block = 1;
    Q.Ptr_Mem_Pro = Slot(1, 5);
    Q.No_Profile = 5;
    Q.No_Profile_In_Block = 5;
  }

  // Two channels (1 and 2) in a sequential run from channel 1.
  static void Multiplexer_On() {
    Default_Parameters();
    // Writes the same defaults to channel 2, so that a change of channel finds valid parameters
    // there.
    Parameter::Write_Para_Fct_And_Tgc(2);
    int32_t m = Bit_Words::Set_Bit(0, Bit_Words::Mpx_On_Bit);
    m = Bit_Words::Set_Mpx_Channel_Used(m, 1, true);
    m = Bit_Words::Set_Mpx_Channel_Used(m, 2, true);
    Q.Mpx_Mode = Bit_Words::Set_Mpx_First_Channel(m, 1);
    // Kept in step by hand with the two channel bits set above.
    Q.Mpx_Nb_Used_Channels = 2;
    Q.Mpx_Nb_Profiles = 10;
    Q.Mpx_Nb_Sequences = 1;
  }
};


// ---- The dispatcher table ----------------------------------------------------------------

struct TCase {
  // One row of the table: Arrange changes the state SetUp left, Command is run, and the members
  // after it are compared.
  const char* Name;
  std::function<void(Execute_Test&)> Arrange;
  int32_t Command;
  // Begins with the command itself. {27, 4} means that 27 was performed and led to 4.
  std::vector<int32_t> Chain;
  // The dispatcher's answer: -1 closes the program, 0 stops the main loop, 1 resumes and 2 has the
  // instrument programmed again.
  int32_t Result;
  std::optional<Captions5> Captions;  // nullopt: not checked
  // 0 while acquiring. A pause made by the dispatcher leaves the number of the first profile of
  // the shown block: 10 for block 3, 6 for block 2.
  std::optional<int32_t> Pause;
  std::optional<int32_t> No_Block;
  std::function<void(Execute_Test&)> Check;
};

// Found by GoogleTest when it prints a parameter; without it a failure would show the raw bytes of
// the row.
void PrintTo(const TCase& c, std::ostream* os) { *os << c.Name; }

// Arrange is called without a check for null, so a row with nothing to prepare needs a real
// function. Check may be null.
void Nothing(Execute_Test&) {}

// Carries a value from the panel's lambda to the Check of the same row, which have no local
// variables in common.
int32_t Edited_Gates = 0;

// A parameter the panel changes.
void Panel_Changes_Gates(Execute_Test& t) {
  // The defaults are stored first, so that the extra gate differs from what channel 1 holds. The
  // panel hook runs at each opening, so a panel opened twice adds two gates.
  Execute_Test::Default_Parameters();
  t.Upper.On_Panel = [](const std::string&) { Q.Nb_Gates += 1; };
}

// The bar after a pause on a block that can be resumed and removed; several rows below change one
// or two of its captions.
const Captions5 Paused_Captions = {"Resume", "", "Do store", "Clear and restart", "Remove current block"};

// Each row runs on a fresh fixture: three recorded blocks, acquiring on the last record of block
// 3, questions accepted unless the row says otherwise.
const std::vector<TCase> Cases = {
    {"unknown code resumes", Nothing, 99, {99}, 1, Acquiring_Captions, 0, 3, nullptr},
    {"no command resumes", Nothing, 0, {0}, 1, Acquiring_Captions, 0, 3, nullptr},
    {"quit closes", Nothing, 1, {1}, -1, Acquiring_Captions, 0, 3, nullptr},
    {"maintenance stops the main loop", Nothing, 10, {10}, 0, Acquiring_Captions, 0, 3, nullptr},
    {"2 reprograms", [](Execute_Test&) { Execute_Test::Nothing_Recorded(); }, 2, {2}, 2, Acquiring_Captions, 0, 1,
     nullptr},
    // The blocks kept by the pauses before are no store's: the acquisition
    // stands paused over them (the set-up it runs with never kept: the
    // question), and Cancel keeps them.
    {"2 over recorded blocks pauses and asks", [](Execute_Test& t) { t.Info_Answers = {2}; }, 2, {2, 7}, 1,
     Paused_Captions, std::nullopt, 3,
     [](Execute_Test& t) {
       // Tested as nonzero because what matters here is that the acquisition stands still.
       EXPECT_NE(Q.Pause, 0);
       ASSERT_EQ(t.Questions.size(), 1u);
       EXPECT_EQ(t.Questions[0].Line1, "This will remove all the data");
     }},
    // Confirmed for a file read: the blocks go only when the chooser read
    // into the memory; cancelled before, they stand paused, kept.
    {"12 confirmed, its chooser cancelled before a read, keeps the blocks",
     [](Execute_Test&) {
       Execute_Test::Default_Parameters();
       Parameter::Keep_Acquisition_Setup();
       // 2 is also what the next row's chooser returns. The memory was not touched here, and that
       // alone sends the dispatcher on to 7 with the blocks kept.
       Data_File_Services().Select_File_To_Read = [] { return 2; };
     },
     12, {12, 2, 7}, 1, Paused_Captions, std::nullopt, 3,
     [](Execute_Test& t) {
       EXPECT_NE(Q.Pause, 0);
       EXPECT_EQ(t.Questions.size(), 1u);
     }},
    {"12 confirmed, its chooser read into the memory, reprograms",
     [](Execute_Test&) {
       Execute_Test::Default_Parameters();
       Parameter::Keep_Acquisition_Setup();
       // The same return value as in the row before, but the memory has been allocated anew. The
       // old blocks are gone by then, so there is nothing left to pause on and the chain ends at
       // 2.
       Data_File_Services().Select_File_To_Read = [] {
         EXPECT_EQ(Uti::Allocate_memory(Execute_Test::Memory_Bytes), 0);  // a preview's record
         return 2;
       };
     },
     12, {12, 2}, 2, std::nullopt, std::nullopt, std::nullopt,
     [](Execute_Test& t) { EXPECT_EQ(t.Questions.size(), 1u); }},
    {"-1 saves everything and closes",
     [](Execute_Test& t) {
       // Replaces the service with one that logs its call, so the check can see that the data were
       // stored before closing.
       Data_File_Services().Store_Data_After_Error = [&t] { t.Upper.Calls.push_back("Store_Data_After_Error"); };
     },
     -1, {-1}, -1, Acquiring_Captions, 0, 3,
     [](Execute_Test& t) { EXPECT_TRUE(t.Upper.Called("Store_Data_After_Error")); }},
    {"6 leaves the replay",
     [](Execute_Test&) {
       Q.Cine_Mode = true;
       Q.Simul = true;
       // Differs from the model of the replayed file set below, so the check can tell which one is
       // in use after the replay.
       Q.Ryn_Model_Simul = Model_RynD;
       // The replayed file came from a RynC: its signature was in use.
       Q.Ryn_Model = Model_RynC;
       Q.Pld_Signature = TPld_Signature_2032E{};
       Uti::String_To_ByteArray("12ABA1C", Q.Pld_Signature.Pld_Version);
     },
     6, {6, 2}, 2, Acquiring_Captions, 0, 3,
     [](Execute_Test& t) {
       EXPECT_FALSE(Q.Cine_Mode);
       EXPECT_EQ(Q.Ryn_Model, Model_RynD);
       // The simulated RynD records with its own signature again.
       EXPECT_EQ(Uti::ByteArray_To_String(Q.Pld_Signature.Pld_Version, 0, 7), "12");
       EXPECT_EQ(Q.Pld_Signature.Pld_Other[11 - 9] & 1, 1);
       EXPECT_TRUE(t.Upper.Called("Btn_Status_In_Cine_Mode(Off)"));
     }},
    // The window closed during the comparison, "No" to the question: the
    // replay is left once (the state kept on entry given back once) and the
    // instrument restarts.
    {"11 closed then No leaves the replay once and restarts",
     [](Execute_Test& t) {
       Execute_Test::Default_Parameters();
       // Two saved states, so that the depth of 1 checked afterwards proves that exactly one was
       // given back; a second return would leave 0.
       Parameter::Save_Current_Ryn_State();
       Parameter::Save_Current_Ryn_State();
       Q.Cine_Mode = true;
       // Posts the quit from inside the comparison, as closing the window would.
       Data_File_Services().Compare_Main = [] { Q.Execution_Code = Cmd_Quit; };
       t.Info_Answers = {2};
     },
     11, {11, 2}, 2, std::nullopt, std::nullopt, std::nullopt,
     [](Execute_Test& t) {
       EXPECT_FALSE(Q.Cine_Mode);
       EXPECT_EQ(Q.Save_Ryn_State_Counter, 1);
       ASSERT_EQ(t.Questions.size(), 1u);
       EXPECT_EQ(t.Questions.back().Line2, "Would you like to exit anyway?");
     }},
    {"2 with the multiplexer on starts a run",
     [](Execute_Test&) {
       // Nothing_Recorded comes first so that no recorded block stands in the way: command 2 can
       // pass straight on to 5 without asking.
       Execute_Test::Nothing_Recorded();
       Execute_Test::Multiplexer_On();
     },
     2, {2, 5}, 1, std::nullopt, 0, std::nullopt,
     [](Execute_Test&) { EXPECT_TRUE(Bit_Words::Mpx_On(Q.Mpx_Mode)); }},
    {"5 refused switches the multiplexer off",
     [](Execute_Test&) {
       Execute_Test::Nothing_Recorded();
       Execute_Test::Multiplexer_On();
       // Both multiplexer bits are set beforehand, so the check can show that a refused run clears
       // the two of them.
       Q.Mpx_Mode = Bit_Words::Set_Bit(Q.Mpx_Mode, Bit_Words::Mpx_Simultaneous_Bit);
       Q.Nb_Profiles_Max = 0;  // no memory for a run
     },
     5, {5}, 2, std::nullopt, 0, std::nullopt,
     [](Execute_Test& t) {
       EXPECT_FALSE(Bit_Words::Mpx_On(Q.Mpx_Mode));
       EXPECT_FALSE(Bit_Words::Mpx_Simultaneous(Q.Mpx_Mode));
       ASSERT_FALSE(t.Questions.empty());
       EXPECT_EQ(t.Questions.back().Line1, "Could not allocate memory");
     }},
    {"27 acquiring pauses on the closed block", Nothing, 27, {27}, 1, Paused_Captions, 10, 3,
     [](Execute_Test& t) {
       EXPECT_EQ(Q.Block_Info[3].Nb_Profiles, 6);
       // The end address is that of the last byte of the sixth record, not the one after it, hence
       // the - 1.
       EXPECT_EQ(Q.Block_Info[3].End_Address, t.Slot(3, 6) + t.Record_Length - 1);
       // A pause closes the block without opening the next; command 4 does that at the resume.
       EXPECT_EQ(Q.Block_Info[4].Start_Address, nullptr);
       EXPECT_EQ(Q.Last_Acquired_Block, 3);
       // The pointer goes back to the first record, so the paused block is shown from its
       // beginning.
       EXPECT_EQ(Q.Ptr_Mem_Pro, t.Slot(3, 1));
     }},
    {"27 paused resumes in a new block", [](Execute_Test&) { Q.Pause = -1; }, 27, {27, 4}, 1,
     Captions5{"Pause", "", "Do store", "Clear and restart", ""}, 0, 4,
     [](Execute_Test&) {
       EXPECT_EQ(Q.Ptr_Mem_Pro, Q.Block_Info[4].Start_Address);
       // The command has been used up; left in place, it would be performed again.
       EXPECT_EQ(Q.Execution_Code, 0);
     }},
    {"27 after a USB recovery closes the block and goes on", [](Execute_Test&) { Q.USB_Recovery_Flag = 1; }, 27,
     {27, 4}, 1, Acquiring_Captions, 0, 4,
     [](Execute_Test& t) {
       EXPECT_EQ(Q.USB_Recovery_Flag, 0);
       EXPECT_EQ(Q.Block_Info[3].Nb_Profiles, 6);
       // Block 4 begins on the byte after the last record of block 3, so no memory is lost between
       // them.
       EXPECT_EQ(Q.Block_Info[4].Start_Address, t.Slot(3, 6) + t.Record_Length);
       EXPECT_TRUE(t.Upper.Called("Set_Visible(Pnl_Info,0)"));
       EXPECT_TRUE(t.Upper.Called("Free_Mouse_From_Panel"));
       EXPECT_FALSE(Q.Show_Info_In_Progress);
     }},
    {"27 with the recorded block full",
     [](Execute_Test& t) {
       Q.Record_future = true;
       // The bar of a running recording, so that the captions checked afterwards can only come
       // from the command.
       t.Set_Captions({"", "Stop", "", "", ""});
     },
     27, {27}, 1, Captions5{"", "", "Do store", "Clear and restart", "Remove current block"}, 10, 3,
     [](Execute_Test& t) {
       ASSERT_EQ(t.Questions.size(), 1u);
       EXPECT_EQ(t.Questions[0].Line1, "The internal memory is full");
       EXPECT_EQ(Q.Block_Info[3].Nb_Profiles, 5);  // the last record is given up
     }},
    {"29 written lets the recording go",
     [](Execute_Test&) {
       Execute_Test::Multiplexer_On();
       // Sets the simultaneous bit as well, since a finished store has to clear both modes.
       Q.Mpx_Mode = Bit_Words::Set_Bit(Q.Mpx_Mode, Bit_Words::Mpx_Simultaneous_Bit);
     },
     29, {29, 2}, 2, std::nullopt, 0, std::nullopt,
     [](Execute_Test& t) {
       // The fixture counts the stores; one command must write the data once.
       EXPECT_EQ(t.Stores, 1);
       EXPECT_FALSE(Bit_Words::Mpx_On(Q.Mpx_Mode));
       EXPECT_FALSE(Bit_Words::Mpx_Simultaneous(Q.Mpx_Mode));
     }},
    {"29 with nothing written pauses again on the same block",
     [](Execute_Test&) { Data_File_Services().Store_All_Blocks = [] { return false; }; }, 29, {29, 7}, 1,
     Paused_Captions, 10, 3,
     [](Execute_Test& t) {
       // Closed once, by the pause before the store; shown again after it.
       EXPECT_EQ(t.Upper.Calls_Starting("Enter_In_Pause").size(), 1u);
       EXPECT_EQ(t.Upper.Calls_Starting("Leave_Pause").size(), 1u);
       EXPECT_EQ(Q.Block_Info[3].Nb_Profiles, 6);
       // The same end as after the first pause: the second pass through the pause must not close
       // the block again.
       EXPECT_EQ(Q.Block_Info[3].End_Address, t.Slot(3, 6) + t.Record_Length - 1);
       EXPECT_EQ(Q.Last_Acquired_Block, 3);
     }},
    {"29 with nothing written keeps the multiplexer run paused",
     [](Execute_Test&) {
       Execute_Test::Multiplexer_On();
       // More than one sequence, so the last button offers to remove a sequence and not a block.
       Q.Mpx_Nb_Sequences = 3;
       Data_File_Services().Store_All_Blocks = [] { return false; };
     },
     29, {29, 7}, 1, Captions5{"", "", "Do store", "Clear and restart", "Remove current sequence"}, std::nullopt,
     std::nullopt, [](Execute_Test&) { EXPECT_TRUE(Bit_Words::Mpx_On(Q.Mpx_Mode)); }},
    {"29 recording the future, nothing written",
     [](Execute_Test& t) {
       Q.Record_future = true;
       Q.Pause = -1;
       Q.Block_Buffer_Profile_Full = true;  // as the pause closed it
       // Planted with "New acquisition" in first place. With the block full, the expected bar has
       // that place empty, so it must have been written again.
       t.Set_Captions({"New acquisition", "", "Do store", "Clear and restart", "Remove current block"});
       Data_File_Services().Store_All_Blocks = [] { return false; };
     },
     29, {29, 7}, 1, Captions5{"", "", "Do store", "Clear and restart", "Remove current block"}, std::nullopt, 3,
     [](Execute_Test& t) { EXPECT_TRUE(t.Upper.Calls_Starting("Enter_In_Pause").empty()); }},
    {"29 in IQ acquisition with nothing written shows its bar again",
     [](Execute_Test&) {
       Q.Measured_Data = Meas_IQ_Acquisition;
       Data_File_Services().Store_All_Blocks = [] { return false; };
     },
     29, {29, 7}, 1, Acquiring_Captions, 0, 3,
     [](Execute_Test& t) {
       // This mode does not go through the pause at all; its recorder panel is simply made visible
       // again.
       EXPECT_TRUE(t.Upper.Calls_Starting("Enter_In_Pause").empty());
       EXPECT_TRUE(t.Upper.Called("Set_Visible(Pnl_Recorder,1)"));
     }},
    {"15 written restarts", Nothing, 15, {15, 2}, 2, Acquiring_Captions, 0, 3,
     [](Execute_Test& t) { EXPECT_TRUE(t.Upper.Called("Store_Measure_Settings")); }},
    {"15 with nothing written resumes with the recording",
     [](Execute_Test&) { Data_File_Services().Store_Measure_Settings = [] { return false; }; }, 15, {15, 7}, 1,
     Acquiring_Captions, 0, 3, nullptr},
    {"30 with nothing recorded restarts unasked", [](Execute_Test&) { Execute_Test::Nothing_Recorded(); }, 30,
     {30, 2}, 2, Acquiring_Captions, 0, 1, [](Execute_Test& t) { EXPECT_TRUE(t.Questions.empty()); }},
    // One block recorded and stopped, shown from its first record: it is
    // asked about as any recording no store wrote; Cancel keeps it paused.
    {"30 over one recorded block cancelled keeps it",
     [](Execute_Test& t) {
       Execute_Test::Nothing_Recorded();
       Q.Record_future = true;
       Q.Pause = -1;
       // Shown from its first record, as after a stop. A test on the position in memory would take
       // this for an empty block, yet the question must still come.
       Q.Ptr_Mem_Pro = t.Slot(1, 1);
       t.Set_Captions({"New acquisition", "", "Do store", "Clear and restart", ""});
       t.Info_Answers = {2};
     },
     30, {30, 7}, 1, Captions5{"New acquisition", "", "Do store", "Clear and restart", ""}, -1, 1,
     [](Execute_Test& t) {
       ASSERT_EQ(t.Questions.size(), 1u);
       EXPECT_EQ(t.Questions[0].Line1, "This will remove all the data");
       // Cancel must leave the start address alone, because a cleared one means that the block is
       // gone.
       EXPECT_EQ(Q.Block_Info[1].Start_Address, t.Slot(1, 1));
     }},
    {"30 over one recorded block confirmed restarts",
     [](Execute_Test&) {
       Execute_Test::Nothing_Recorded();
       Q.Pause = -1;
     },
     30, {30, 2}, 2, std::nullopt, std::nullopt, std::nullopt,
     [](Execute_Test& t) { EXPECT_EQ(t.Questions.size(), 1u); }},
    // A multiplexed run, paused at its end: Cancel keeps it; Confirm starts
    // the run afresh.
    {"30 over a multiplexed recording cancelled keeps it",
     [](Execute_Test& t) {
       Execute_Test::Multiplexer_On();
       Q.Pause = -1;
       // Channel 2 is not the first of the run, so it shows whether the command began the run
       // again: it stays 2 after Cancel and becomes 1 in the row that confirms.
       Q.Current_Channel = 2;
       t.Set_Captions({"", "", "Do store", "Clear and restart", "Remove current sequence"});
       t.Info_Answers = {2};
     },
     30, {30, 7}, 1, Captions5{"", "", "Do store", "Clear and restart", "Remove current sequence"}, -1, 3,
     [](Execute_Test& t) {
       EXPECT_EQ(t.Questions.size(), 1u);
       EXPECT_EQ(Q.Current_Channel, 2);
       EXPECT_EQ(Q.Block_Info[3].Start_Address, t.Slot(3, 1));
     }},
    {"30 over a multiplexed recording confirmed starts a run",
     [](Execute_Test&) {
       Execute_Test::Multiplexer_On();
       Q.Pause = -1;
       // Set away from the first channel, so the 1 checked below proves a restart from the
       // beginning.
       Q.Current_Channel = 2;
     },
     30, {30, 5}, 1, std::nullopt, std::nullopt, std::nullopt,
     [](Execute_Test& t) {
       EXPECT_EQ(t.Questions.size(), 1u);
       EXPECT_EQ(Q.Current_Channel, 1);
     }},
    {"30 over a paused triggered recording cancelled keeps it",
     [](Execute_Test& t) {
       Execute_Test::Nothing_Recorded();
       // With the trigger on, the clear button reads "Clear all and restart", and Cancel has to
       // bring that text back.
       Q.Trigger_Mode = Bit_Words::Set_Bit(0, Bit_Words::Trig_On_Bit);
       Q.Pause = -1;
       t.Set_Captions({"", "", "Do store", "Clear all and restart", ""});
       t.Info_Answers = {2};
     },
     30, {30, 7}, 1, Captions5{"", "", "Do store", "Clear all and restart", ""}, -1, 1,
     [](Execute_Test& t) { EXPECT_EQ(t.Questions.size(), 1u); }},
    // A memory a store wrote whole goes unasked.
    {"30 over a stored recording restarts unasked",
     [](Execute_Test&) {
       Q.Pause = -1;
       // Marks the memory as written to a file, which is what lets the command go on without
       // asking.
       Uti::Recording_Stored();
     },
     30, {30, 2}, 2, std::nullopt, std::nullopt, std::nullopt,
     [](Execute_Test& t) { EXPECT_TRUE(t.Questions.empty()); }},
    {"30 confirmed restarts", Nothing, 30, {30, 2}, 2, Acquiring_Captions, 0, 3,
     [](Execute_Test& t) {
       ASSERT_EQ(t.Questions.size(), 1u);
       // Compares the whole question, so swapped captions would also fail: the refusing button
       // comes before the accepting one.
       EXPECT_EQ(t.Questions[0], (Asked_Question{"Warning", "This will remove all the data", "from memory", "Cancel",
                                                 "Confirm"}));
     }},
    {"30 cancelled resumes", [](Execute_Test& t) { t.Info_Answers = {2}; }, 30, {30, 7}, 1, Acquiring_Captions, 0, 3,
     nullptr},
    {"30 while waiting for the trigger simulates it",
     [](Execute_Test&) {
       Q.Trigger_Mode = Bit_Words::Set_Bit(Bit_Words::Set_Bit(0, Bit_Words::Trig_On_Bit), Bit_Words::Trig_Waiting_Bit);
       // Both the mode and the simulated instrument wait for the trigger. The command ends the
       // wait, which the check sees in the cleared bit, and no question is asked about the data.
       Q.Simul_Byte_Info = Bit_Words::Set_Bit(0, Simul_Waiting_Trigger_Bit);
     },
     30, {30, 7}, 1, Captions5{"", "Stop", "", "", ""}, 0, 3,
     [](Execute_Test&) { EXPECT_FALSE(Bit_Words::Test_Bit(Q.Simul_Byte_Info, Simul_Waiting_Trigger_Bit)); }},
    {"31 paused removes the block", [](Execute_Test&) { Q.Pause = -1; }, 31, {31, 7}, 1,
     Captions5{"Resume", "", "Do store", "Clear all", "Remove current block"}, 6, 2,
     [](Execute_Test& t) {
       EXPECT_EQ(Q.Block_Info[3].Start_Address, nullptr);
       // With block 3 removed, block 2 is shown from its first record, and Pause becomes 6, the
       // number of that block's first profile.
       EXPECT_EQ(Q.Ptr_Mem_Pro, t.Slot(2, 1));
       EXPECT_TRUE(t.Upper.Called("Fill_Combo_Show_Block(2,2)"));
       EXPECT_TRUE(t.Upper.Called("Set_Width(Slide_Bar_Pnl_Recorder,420)"));
       EXPECT_TRUE(t.Upper.Called("Ini_Cursor_Sliding_Bar(2,1)"));
     }},
    {"31 cancelled keeps the block",
     [](Execute_Test& t) {
       Q.Pause = -1;
       // The refusal must leave Pause at the -1 set here and the block table as it was.
       t.Info_Answers = {2};
     },
     31, {31, 7}, 1, Acquiring_Captions, -1, 3,
     [](Execute_Test& t) { EXPECT_EQ(Q.Block_Info[3].Start_Address, t.Slot(3, 1)); }},
    {"31 in IQ acquisition leaves the mode",
     [](Execute_Test&) {
       Execute_Test::Default_Parameters();
       // Leaving the mode gives this state back, so the depth checked below is 0 again.
       Parameter::Save_Current_Ryn_State();
       Q.Measured_Data = Meas_IQ_Acquisition;
       // The cursor placed on curve 3 is the one that has to be removed; the check expects a
       // single call, for cursor 2.
       Q.Quor_Cursors[2].Quor_Curve = 3;
       Q.Show_Cursors = false;
     },
     31, {31, 2}, 2, Acquiring_Captions, 0, 3,
     [](Execute_Test& t) {
       EXPECT_EQ(Q.Save_Ryn_State_Counter, 0);
       EXPECT_EQ(t.Upper.Calls_Starting("Remove_Cursor"), std::vector<std::string>{"Remove_Cursor(2)"});
       EXPECT_TRUE(t.Upper.Called("Set_On(Btn_Show_Cursors,On)"));
       EXPECT_TRUE(t.Upper.Called("Btn_Show_Cursors_Change_State"));
       // Button 31 means something else in this mode, so block 3 must still be there.
       EXPECT_EQ(Q.Block_Info[3].Start_Address, t.Slot(3, 1));
     }},
    {"16 accepted with data in memory reprograms", Panel_Changes_Gates, 16, {16, 2}, 2, std::nullopt, 0, 3,
     [](Execute_Test& t) {
       ASSERT_EQ(t.Questions.size(), 1u);
       EXPECT_EQ(t.Questions[0].Accept_Caption, "Accept");
     }},
    {"16 cancelled opens the panel again",
     [](Execute_Test& t) {
       Panel_Changes_Gates(t);
       // Refused the first time, accepted the second; the chain shows 16 twice for that reason.
       t.Info_Answers = {2, 1};
     },
     16, {16, 16, 2}, 2, std::nullopt, 0, 3,
     [](Execute_Test& t) {
       // The change is still seen the second time: it was not stored at the reopening.
       EXPECT_EQ(t.Questions.size(), 2u);
       EXPECT_EQ(t.Upper.Calls_Starting("Open_Panel(").size(), 2u);
     }},
    // The DSP program restarted in the same block would write over it: the
    // blocks recorded stand paused, unasked.
    {"16 without change over recorded blocks pauses them", [](Execute_Test&) { Execute_Test::Default_Parameters(); },
     16, {16, 4, 7}, 1, Paused_Captions, std::nullopt, 3,
     [](Execute_Test& t) {
       EXPECT_TRUE(t.Questions.empty());
       EXPECT_NE(Q.Pause, 0);
     }},
    {"16 reprograms after a channel change that stored the edits of the opening channel",
     [](Execute_Test& t) {
       Execute_Test::Multiplexer_On();
       // Multiplexer_On is used here only for the parameters it stores in channels 1 and 2; the
       // mode itself is switched off again.
       Q.Mpx_Mode = 0;
       t.Upper.On_Panel = [](const std::string&) {
         // Edits kept at the change to channel 2, then Cancel back to channel 1.
         Q.Nb_Gates += 1;
         Edited_Gates = Q.Nb_Gates;
         // The edits are stored while the panel is still open, so on closing the current values
         // equal the stored ones. A comparison with the channel's vector alone would find no
         // change; the command has to remember the set-up from before the opening.
         Parameter::Write_Para_Fct_And_Tgc(1);
         Q.Current_Channel = 2;
         Parameter::Read_Para_Fct_And_Tgc(2);
         Q.Current_Channel = Q.Current_Channel_Saved;
         Parameter::Read_Para_Fct_And_Tgc(Q.Current_Channel);
       };
     },
     16, {16, 2}, 2, std::nullopt, 0, 3,
     [](Execute_Test& t) {
       EXPECT_TRUE(t.Questions.empty());
       // Reads channel 1 again, so the comparison is with what was stored and not with what
       // happens to be in Q.
       Parameter::Read_Para_Fct_And_Tgc(1);
       EXPECT_EQ(Q.Nb_Gates, Edited_Gates);
     }},
    {"16 with one block reprograms without a question",
     [](Execute_Test& t) {
       Panel_Changes_Gates(t);
       Q.No_Block = 1;
     },
     16, {16, 2}, 2, std::nullopt, 0, 1, [](Execute_Test& t) { EXPECT_TRUE(t.Questions.empty()); }},
    {"16 Yes on an empty memory reprograms",
     [](Execute_Test& t) {
       Panel_Changes_Gates(t);
       // No block at all: nothing would be lost, and the question changes its captions to match.
       Q.No_Block = 0;
     },
     16, {16, 2}, 2, std::nullopt, 0, 0,
     [](Execute_Test& t) {
       ASSERT_EQ(t.Questions.size(), 1u);
       EXPECT_EQ(t.Questions[0].Accept_Caption, "Yes");
     }},
    {"16 No on an empty memory goes back to the stored parameters",
     [](Execute_Test& t) {
       Panel_Changes_Gates(t);
       Q.No_Block = 0;
       // Refusing leads to command 4, which opens block 1; that is why the expected block is 1
       // although the row starts at 0.
       t.Info_Answers = {2};
     },
     16, {16, 4}, 1, std::nullopt, 0, 1,
     [](Execute_Test&) {
       // Kept before the read below, which overwrites Q with the stored parameters; equal numbers
       // show that both agree.
       const int32_t gates = Q.Nb_Gates;
       Parameter::Read_Para_Fct_And_Tgc(1);
       EXPECT_EQ(Q.Nb_Gates, gates);
     }},
    {"16 closed by a quit", [](Execute_Test& t) {
       Execute_Test::Default_Parameters();
       // A quit posted while the panel is open takes precedence over what the panel would have
       // done: the chain goes from 16 straight to 1.
       t.Upper.On_Panel = [](const std::string&) { Q.Execution_Code = 1; };
     },
     16, {16, 1}, -1, Acquiring_Captions, 0, 3, nullptr},
    {"17 closed by a quit applies no defaults",
     [](Execute_Test& t) {
       // The defaults would set the number of sequences to 1, so an unchanged 5 proves that they
       // were not applied.
       Q.Mpx_Nb_Sequences = 5;
       t.Upper.On_Panel = [](const std::string&) { Q.Execution_Code = 1; };
     },
     17, {17, 1}, -1, Acquiring_Captions, 0, 3, [](Execute_Test&) { EXPECT_EQ(Q.Mpx_Nb_Sequences, 5); }},
    {"200 with a step that posts nothing runs the next step",
     [](Execute_Test& t) {
       Q.Current_Demo_Mode = 2;
       Q.Selected_Demo = 21;
       // Step 21 moves the position but posts no command, so 200 is performed again for step 22.
       // That step posts 0, which ends the chain.
       t.Upper.On_Demo_Step = [](int32_t step) {
         Q.Selected_Demo = step + 1;
         if (step == 22) Q.Execution_Code = 0;
       };
     },
     200, {200, 200, 0}, 1, Acquiring_Captions, 0, 3,
     [](Execute_Test& t) {
       EXPECT_EQ(t.Upper.Calls_Starting("Demo_Step"), (std::vector<std::string>{"Demo_Step(21)", "Demo_Step(22)"}));
     }},
    {"200 at the end of a chapter goes back to the choice, which leaves the tour",
     [](Execute_Test&) {
       Q.Current_Demo_Mode = 2;
       // Position 23 has no further step, so the tour goes back to its choice, command 8. Nothing
       // is chosen there and the tour ends.
       Q.Selected_Demo = 23;
     },
     200, {200, 8, 2}, 2, Acquiring_Captions, 0, 3,
     [](Execute_Test& t) {
       EXPECT_TRUE(t.Upper.Called("Demo_Start"));
       EXPECT_EQ(Q.Current_Demo_Mode, 0);
     }},
    {"8 leaves the tour in every respect: the connected instrument measures again",
     [](Execute_Test&) {
       Q.Current_Demo_Mode = 2;
       Q.Selected_Demo = 24;
       // The values kept when the tour began: a real instrument was in use. Leaving the tour must
       // switch the simulation off, as that instrument is still connected.
       Q.Demo_Saved_Simul = false;
       Q.Demo_Saved_Ryn_Model = Model_RynC;
       Q.Ryn_Model_Connected = Model_RynC;
       Q.Simul = true;
     },
     8, {8, 2}, 2, std::nullopt, std::nullopt, std::nullopt,
     [](Execute_Test&) {
       EXPECT_EQ(Q.Current_Demo_Mode, 0);
       EXPECT_EQ(Q.Selected_Demo, 0);
       EXPECT_FALSE(Q.Simul);
     }},
    {"8 without a connected instrument stays on the simulated one",
     [](Execute_Test&) {
       Q.Current_Demo_Mode = 2;
       Q.Demo_Saved_Simul = false;
       Q.Demo_Saved_Ryn_Model = Model_RynC;
       // No instrument is connected any more, so the saved state cannot be restored as it was and
       // the simulation stays on.
       Q.Ryn_Model_Connected = 0;
       Q.Simul = true;
     },
     8, {8, 2}, 2, std::nullopt, std::nullopt, std::nullopt,
     [](Execute_Test&) {
       EXPECT_EQ(Q.Current_Demo_Mode, 0);
       EXPECT_TRUE(Q.Simul);
     }},
    {"200 at the TGC step hides the TGC panel and forgets its snapshot",
     [](Execute_Test&) {
       Q.Current_Demo_Mode = 2;
       Q.Selected_Demo = 118;
       // The panel counts as open at this step; both the panel and its flag have to be cleared
       // before the choice comes up.
       Q.Tgc_Panel_Open = true;
     },
     200, {200, 8, 2}, 2, Acquiring_Captions, 0, 3,
     [](Execute_Test& t) {
       EXPECT_TRUE(t.Upper.Called("Set_Visible(Pnl_Tgc,0)"));
       EXPECT_FALSE(Q.Tgc_Panel_Open);
     }},
    {"200 with a step that moves nothing stops",
     [](Execute_Test& t) {
       Q.Current_Demo_Mode = 2;
       Q.Selected_Demo = 21;
       // Neither the position nor the command changes. Running the next step again would repeat
       // without end, so the dispatcher has to stop after one.
       t.Upper.On_Demo_Step = [](int32_t) {};
     },
     200, {200}, 1, Acquiring_Captions, 0, 3, nullptr},
    {"200 on a position without a step resumes", [](Execute_Test&) { Q.Selected_Demo = 24; }, 200, {200}, 1,
     Acquiring_Captions, 0, 3, [](Execute_Test& t) { EXPECT_TRUE(t.Upper.Calls_Starting("Demo").empty()); }},
    {"201 runs the tour step", [](Execute_Test&) { Q.Selected_Demo = 24; }, 201, {201, 200}, 1, Acquiring_Captions,
     0, 3,
     [](Execute_Test& t) {
       EXPECT_TRUE(t.Upper.Called("Restore_Demo_Clip_Rect"));
       // The two parts of a tour step's frame, the clip area and the Next panel, are put away
       // before command 200 runs the step.
       EXPECT_TRUE(t.Upper.Called("Set_Visible(Pnl_Demo_Next,0)"));
     }},
};

// Joins the fixture with the parameter interface, so each row gets its own SetUp and TearDown.
class Execute_Table : public Execute_Test, public ::testing::WithParamInterface<TCase> {};

TEST_P(Execute_Table, Performs_The_Command) {
  const TCase& c = GetParam();
  // Runs after SetUp, so a row can override any of the common state, and before Run, which clears
  // Chain.
  c.Arrange(*this);
  EXPECT_EQ(Run(c.Command), c.Result);
  EXPECT_EQ(Chain, c.Chain);
  if (c.Captions) {
    EXPECT_EQ(Captions(), *c.Captions);
  }
  if (c.Pause) {
    EXPECT_EQ(Q.Pause, *c.Pause);
  }
  if (c.No_Block) {
    EXPECT_EQ(Q.No_Block, *c.No_Block);
  }
  if (c.Check) c.Check(*this);
}

std::string Case_Name(const ::testing::TestParamInfo<TCase>& info) {
  std::string n;
  // GoogleTest accepts only letters, digits and underscores in these names, and they must be
  // unique: two rows whose names differ in punctuation alone would clash. The cast matters because
  // isalnum is undefined for negative char values.
  for (const char* p = info.param.Name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return n;
}

INSTANTIATE_TEST_SUITE_P(Commands, Execute_Table, ::testing::ValuesIn(Cases), Case_Name);

// ---- Sequences and the services' frames ----------------------------------------------------

TEST_F(Execute_Test, Record_Pressed_Twice_Records_The_Future_Then_Pauses) {
  // Two profiles from before the press are kept, so the block then holds three: those two in slots
  // 1 and 2, and the profile shown at the press in slot 3.
  Q.Pre_Recorded_Nb_Profiles = 2;
  EXPECT_EQ(Run(28), 1);
  EXPECT_EQ(Chain, (std::vector<int32_t>{28, 7}));
  EXPECT_TRUE(Q.Record_future);
  EXPECT_EQ(Captions(), (Captions5{"", "Stop", "", "", ""}));
  EXPECT_TRUE(Upper.Called("Set_On(Btn_Recorder_Record,On)"));
  // The block now starts with the two profiles recorded before the press.
  EXPECT_EQ(Uti::Read_Time_Stamp(Q.Block_Info[3].Start_Address), 14.0);
  // The profile shown at the press is the origin, and the loop goes on
  // writing after it, never over it.
  EXPECT_EQ(Q.Ptr_Mem_Pro_Stamp_Origin, Slot(3, 3));
  EXPECT_EQ(Q.Ptr_Mem_Pro, Slot(3, 4));
  // Slot 4 has been chosen but not written yet.
  EXPECT_FALSE(Q.Profiles_Completed);
  EXPECT_EQ(Q.Pause, 0);

  // The same command a second time now finds a recording in progress and ends it.
  EXPECT_EQ(Run(28), 1);
  EXPECT_EQ(Chain, (std::vector<int32_t>{28, 7}));
  EXPECT_EQ(Captions(), (Captions5{"New acquisition", "", "Do store", "Clear and restart", "Remove current block"}));
  EXPECT_EQ(Q.Pause, Q.Block_Info[3].No_Start_Profile);
  EXPECT_EQ(Q.No_Block, 3);
  EXPECT_EQ(Q.Last_Acquired_Block, 3);
}

// A block that holds just the pre-recorded profiles and the origin is full
// at the press: the recording ends there, as when the loop fills it.
TEST_F(Execute_Test, Record_With_A_Block_Full_At_The_Press_Pauses) {
  // Five earlier profiles and the origin make six, the whole of the block.
  Q.Pre_Recorded_Nb_Profiles = 5;
  Run(28);
  // at() turns a chain that is too short into a reported exception instead of a read past the end.
  EXPECT_EQ(Chain.at(1), 27);
  EXPECT_EQ(Q.Pause, Q.Block_Info[3].No_Start_Profile);
  EXPECT_EQ(Q.Block_Info[3].Nb_Profiles, 6);
}

TEST_F(Execute_Test, Default_Parameters_For_All_Channels_On_The_Newest_Model) {
  Default_Parameters();
  Q.Ryn_Model = Q.Ryn_Model_Simul = Model_RynE;
  Q.Current_Channel = 6;
  // Filter 1 differs from the default 3 checked below and so raises its flag, while gain 3 leaves
  // its own flag clear: the hardware is reprogrammed for real changes only.
  Q.No_Flt_ispPAC = 1;
  Q.Gain_ispPAC = 3;
  Q.Mpx_Nb_Sequences = 4;
  Q.Pre_Trigger_Nb_Profiles = 9;
  // This button extends the defaults from the current channel to all of them; the panel is then
  // answered once, with accept.
  Display.On["Btn_Default_Para_all"] = true;
  Upper.Panel_Answers["Pnl_Default_Para"] = {1};
  EXPECT_EQ(Run(17), 2);
  EXPECT_EQ(Q.Current_Channel, 1);
  EXPECT_TRUE(Q.New_IspPAC_Filter);
  EXPECT_FALSE(Q.New_IspPAC_Gain);
  EXPECT_EQ(Q.Mpx_Nb_Sequences, 1);
  EXPECT_EQ(Q.Pre_Trigger_Nb_Profiles, 0);
  // Read from each channel's stored vector, since the current values in Q would show one channel
  // only.
  for (int32_t n = 1; n <= Nb_Channels; ++n) EXPECT_EQ(Parameter::Read_Para_No_Flt_ispPAC(n), 3) << n;
  EXPECT_TRUE(Upper.Called("Leave_Current_Menu"));
  EXPECT_TRUE(Upper.Called("Set_Visible(Pnl_Preferences,0)"));
}

// A refused range and a range that keeps nothing are said and the panel
// opens again; an extraction done ends on the replay panel of the extract,
// and the restart derives its set-up before anything can store it (the user
// stores it with File > Store as).
TEST_F(Execute_Test, Extraction_Shows_The_Refusal_And_Opens_The_Panel_Again_Then_Replays_The_Extract) {
  Q.Nb_Gates = 21;
  Q.Nb_Blocks_On_File = 3;
  Q.Cine_Run_Mode = 7;
  // One acceptance for each of the three openings: the refused range, the range that keeps nothing
  // and the one that works.
  Upper.Panel_Answers["Pnl_Extract_Data_From_File"] = {1, 1, 1};
  // The extraction's results in order: -3 is a first gate beyond the last, 1 means that no profile
  // was kept, and 0 is success.
  Upper.Filter_Results = {-3, 1, 0};
  EXPECT_EQ(Run(14), 2);
  EXPECT_EQ(Chain, (std::vector<int32_t>{14, 2}));
  ASSERT_EQ(Questions.size(), 2u);
  EXPECT_EQ(Questions[0],
            (Asked_Question{"ERROR", "The first selected gate is beyond", "the number of gates", "", "Continue"}));
  EXPECT_EQ(Questions[1], (Asked_Question{"ERROR", "No profile lies within", "the selected ranges", "", "Continue"}));
  EXPECT_EQ(Upper.Calls_Starting("Filter_Data_Profiles").size(), 3u);
  EXPECT_EQ(Upper.Calls_Starting("Store_Measure_Settings").size(), 0u);
  const auto At = [&](const std::string& Call) {
    // The distance of a call from the end of the log, so the smaller number is the later call. The
    // check below thus says that the replay panel was set up after the last extraction.
    return std::find(Upper.Calls.rbegin(), Upper.Calls.rend(), Call) - Upper.Calls.rbegin();
  };
  EXPECT_GT(At("Filter_Data_Profiles"), At("Init_Pnl_Cinema(0)"));
  EXPECT_EQ(Q.Cine_Run_Mode, 4);
  // The limits offered by the panel come from the file in use: 21 gates and 3 blocks.
  EXPECT_TRUE(Upper.Called("Set_Max(Btn_Extract_Gate_To,21)"));
  EXPECT_EQ(Q.Flt_Last_Block, 3);
}

TEST_F(Execute_Test, Update_Files_During_The_Tour_Keeps_The_Tour_State) {
  Q.Current_Demo_Mode = 2;
  // The state the tour itself saved. The depth must still be 1 afterwards, so the command neither
  // takes it nor leaves another on top.
  Parameter::Save_Current_Ryn_State();
  EXPECT_EQ(Run(13), 2);
  EXPECT_EQ(Q.Save_Ryn_State_Counter, 1);
  EXPECT_TRUE(Upper.Called("Select_Files_To_Update_And_Update"));
}

// Command 12 gives back the state it kept unless the file started a replay,
// whose end (command 6) gives it back; in a replay or the tour it keeps none.
TEST_F(Execute_Test, Get_File_Pops_What_It_Pushed_Unless_A_Replay_Started) {
  Nothing_Recorded();
  Default_Parameters();
  const int32_t gates = Q.Nb_Gates;
  struct Case {
    const char* Name;
    bool In_Replay;
    int32_t Demo_Mode;
    bool Starts_Replay;
    int32_t Depth_After;  // saved states left on the stack
  };
  const Case cases[] = {
      {"cancelled", false, 0, false, 0},
      {"a replay started", false, 0, true, 1},
      {"during a replay", true, 0, true, 0},
      {"during the tour", false, 2, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The cases share one fixture, so the depth and the gates are put back by hand before each.
    Q.Save_Ryn_State_Counter = 0;
    Q.Nb_Gates = gates;
    Q.Cine_Mode = c.In_Replay;
    Q.Current_Demo_Mode = c.Demo_Mode;
    if (c.Demo_Mode != 0) Parameter::Save_Current_Ryn_State();  // the tour's own
    // Plays the chooser: it changes the set-up as a file would, then reports 1 when a replay began
    // and 2 otherwise.
    Data_File_Services().Select_File_To_Read = [&c, gates] {
      Q.Nb_Gates = gates + 5;  // the file's set-up
      if (c.Starts_Replay) Q.Cine_Mode = true;
      return c.Starts_Replay ? 1 : 2;
    };
    EXPECT_EQ(Run(12), 2);
    EXPECT_EQ(Chain, (std::vector<int32_t>{12, 2}));
    EXPECT_EQ(Q.Save_Ryn_State_Counter, c.Depth_After);
    // Only the state this command kept is given back.
    EXPECT_EQ(Q.Nb_Gates, !c.In_Replay && c.Demo_Mode == 0 && !c.Starts_Replay ? gates : gates + 5);
  }
  // The replay's end gives back the state kept when it started.
  Q.Current_Demo_Mode = 0;
  Q.Save_Ryn_State_Counter = 0;
  Q.Cine_Mode = false;
  // Still uses the chooser left by the last case, which starts no replay; the save and the return
  // must balance to 0.
  Run(12);
  ASSERT_EQ(Q.Save_Ryn_State_Counter, 0);
  Data_File_Services().Select_File_To_Read = [] {
    Q.Cine_Mode = true;
    return 1;
  };
  Run(12);
  EXPECT_EQ(Q.Save_Ryn_State_Counter, 1);
  // Command 6 ends the replay and takes back the state that command 12 left on the stack.
  Run(6);
  EXPECT_EQ(Q.Save_Ryn_State_Counter, 0);
}

TEST_F(Execute_Test, Control_Refresh_Frame) {
  std::vector<std::string> panels;
  Main_Window_Services().Check_For_Panel_Visibility = [&](const std::string& p) { panels.push_back(p); };

  // During the start-up it only marks the refresh.
  Q.Main_Initialize = true;
  Update_Button_Value_Frame();
  EXPECT_TRUE(Q.Initialize_In_Progress);
  EXPECT_TRUE(panels.empty());

  // A command posted while the controls are set is dropped; a quit is kept.
  Q.Main_Initialize = false;
  Q.Execution_Code = 27;
  Main_Window_Services().Check_For_Panel_Visibility = [&](const std::string& p) {
    panels.push_back(p);
    // Each panel visited posts a command, as setting a control can do. The 27 from before the
    // refresh has to survive them.
    Q.Execution_Code = 2;
  };
  Update_Button_Value_Frame();
  EXPECT_EQ(Q.Execution_Code, 27);
  EXPECT_FALSE(Q.Initialize_In_Progress);
  EXPECT_EQ(panels.size(), 10u);
  EXPECT_EQ(panels.front(), "Pnl_Recorder");

  // A quit is the exception: it replaces the waiting 27 and must not be undone when the refresh
  // ends.
  Main_Window_Services().Check_For_Panel_Visibility = [](const std::string&) { Q.Execution_Code = 1; };
  Update_Button_Value_Frame();
  EXPECT_EQ(Q.Execution_Code, 1);
}

// Uses no fixture, because the fakes would hide what is tested: the answers services give when
// nothing has been installed.
TEST(Service_Defaults, Panels_Answer_Cancel_Or_Nothing_On_Quit) {
  Reset_Quor_Data();
  Reset_All_Services();
  const TMain_Window_Services& w = Main_Window_Services();
  const TTour_Services& t = Tour_Services();
  // A leftover from an earlier panel, which the opening has to clear.
  Q.Exit_Panel = 5;
  EXPECT_EQ(w.Open_Panel("Pnl_Trigger"), 2);
  EXPECT_EQ(Q.Exit_Panel, 0);
  Q.Execution_Code = 1;
  EXPECT_EQ(w.Open_Panel("Pnl_Trigger"), 0);
  // The quit is taken back by its own call, so that the next check reads what Demo_Start posts.
  Q.Execution_Code.Withdraw_Quit();
  t.Demo_Start();
  // Without a tour installed, the start posts command 8 and a step posts 0, so the dispatcher is
  // not left repeating 200.
  EXPECT_EQ(Q.Execution_Code, 8);
  t.Demo_Step(21);
  EXPECT_EQ(Q.Execution_Code, 0);
  EXPECT_EQ(w.Usf_Init(), -1);
  EXPECT_EQ(Data_File_Services().Check_For_Remove_Profile(), 0);
  // Leaves the global state clean for the tests that run after this one.
  Reset_Quor_Data();
}

// Commands 4 and 5 start the DSP program: a USB failure leaves the
// dispatcher for the main loop's recovery, as it leaves the profile loop.
TEST_F(Execute_Test, A_USB_Failure_While_Resuming_Reaches_The_Caller) {
  quor_test::Fake_Instrument instrument;
  // With the simulation off, the start of the DSP program reaches the fake instrument and its
  // scripted fault.
  Q.Simul = false;
  Q.Pause = -1;
  instrument.Script_Fault("Run_Sharc_Fdop", quor_test::TUsb_Fault::Driver);
  EXPECT_THROW(Run(27), EUSB_Driver_Error);
  // The observer has seen 4 although that command did not finish, so a command is reported before
  // its work can fail.
  EXPECT_EQ(Chain, (std::vector<int32_t>{27, 4}));
  EXPECT_EQ(Q.No_Block, 4);  // the new block stays: the recovery goes on in a new one again

  // A resume with nothing recorded (blocks kept by a pause are resumed over
  // only by the recorder's own commands).
  Nothing_Recorded();
  // The second kind of fault, with its own exception type: both have to come through unchanged,
  // since the caller tells them apart by type.
  instrument.Script_Fault("Run_Sharc_Fdop", quor_test::TUsb_Fault::TimeOut);
  EXPECT_THROW(Run(4), EUSB_TimeOut_Error);
}

}  // namespace
