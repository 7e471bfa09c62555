// The extract panel on the main window's real controls: the ranges its
// handlers leave for the extraction, the limits of its value buttons, the
// block choices against a chosen profile range, and its Execute and Cancel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Info.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "support/upper/Main_Window_Fixture.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace {

// Extract_Flt_Flag bits.
constexpr int32_t Gates_Bit = 1, Profiles_Bit = 2, Blocks_Bit = 4;

// Each test starts from the state an opened extract panel would have: SetUp fills the shared Q and
// the button limits, then the tests enter values or press buttons by calling the handlers directly
// and read the result back from Q and from the controls. Q is global, so a test that loops over
// cases has to write every field its case depends on.
class Extract_Panel : public ::testing::Test {
 protected:
  upper_test::Main_Window Win;
  std::vector<std::string> Questions;
  // What the question handler returns to the code that asked: the block cases use 1 for Yes and 2
  // for No.
  int32_t Answer = 1;
  // Stands in for the recording: the handlers only look at the block table.
  uint8_t Memory[64] = {};

  void SetUp() override {
    Q.Main_Initialize = false;  // the start-up is over: the refresh acts
    // Keeps only the second text, the line the block test compares, and answers at once from
    // Answer.
    Info::Set_Show_Info_Handler([this](const std::string&, const std::string& l1, const std::string&,
                                       const std::string&, const std::string&) {
      Questions.push_back(l1);
      return Answer;
    });
    // Three blocks: profiles 1-5, 6-9 and 10-15.
    const int32_t Counts[] = {5, 4, 6};
    // Start numbers come from adding up the counts: blocks start at 1, 6 and 10, and First ends at
    // 16, one past the 15 profiles set in Q.Nb_Profiles_Max.
    int32_t First = 1;
    for (int32_t b = 1; b <= 3; ++b) {
      // Gives each block its own 8 bytes, with an inclusive end: block 1 has bytes 8 to 15 and
      // block 3 bytes 24 to 31, inside the 64 of Memory.
      Q.Block_Info[b].Start_Address = Memory + 8 * b;
      Q.Block_Info[b].End_Address = Memory + 8 * b + 7;
      Q.Block_Info[b].No_Start_Profile = First;
      Q.Block_Info[b].Nb_Profiles = Counts[b - 1];
      First += Counts[b - 1];
    }
    Q.Nb_Blocks_On_File = 3;
    Q.Nb_Profiles_Max = 15;
    Q.Nb_Gates = 64;
    // As the dispatcher opens the panel.
    Limits("Btn_Extract_Gate_From", 1, 64);
    Limits("Btn_Extract_Gate_To", 1, 64);
    Limits("Btn_Extract_Profile_From", 1, 15);
    Limits("Btn_Extract_Profile_To", 1, 15);
    Limits("Btn_Extract_Block_From", 1, 3);
    Limits("Btn_Extract_Block_To", 1, 3);
    // The chosen ranges begin as wide as the limits above, and the flag 0 says that no range is
    // switched on.
    Q.Flt_First_Gate = 1;
    Q.Flt_Last_Gate = 64;
    Q.Flt_First_Profile = 1;
    Q.Flt_Last_Profile = 15;
    Q.Flt_First_Block = 1;
    Q.Flt_Last_Block = 3;
    Q.Flt_First_Channel = 1;
    Q.Flt_Last_Channel = 10;
    Q.Extract_Flt_Flag = 0;
    // Comes last because the refresh carries the values just written in Q over to the buttons.
    Affi_Ryn::Update_Button_Value();
  }

  TMain_Scr& W() { return Win.Window(); }
  TNv_Value_Button_V1& V(const std::string& Name) {
    auto* b = Win.Find<TNv_Value_Button_V1>(Name);
    EXPECT_NE(b, nullptr) << Name;
    return *b;
  }
  TNv_Button_V1& B(const std::string& Name) {
    auto* b = Win.Find<TNv_Button_V1>(Name);
    EXPECT_NE(b, nullptr) << Name;
    return *b;
  }
  void Limits(const std::string& Name, double Min, double Max) {
    V(Name).SetBtn_Max(Max);
    V(Name).SetBtn_Min(Min);
  }
  // The user's new value, as the button delivers it (kept to its limits).
  void Enter(const std::string& Name, double Value) {
    // The handler is called by hand after the value is set, and has to see the value as limited:
    // with a minimum of 10, entering 4 must reach Q as 10.
    V(Name).SetBtn_Value(Value);
    V(Name).OnNewValue(&V(Name));
  }
  void Press(const std::string& Name) {
    // Flips the status before calling the handler, so the handler sees the button as the user's
    // press would have left it.
    B(Name).SetStatus(B(Name).Status() == Btn_On ? Btn_Off : Btn_On);
    B(Name).OnChange_State(&B(Name));
  }
};

TEST_F(Extract_Panel, Gate_Buttons_Hold_Each_Other_Back) {
  Press("Btn_Extract_Gates");
  // Compares the whole flag, so a press that also switched on the profile or block range would
  // fail here.
  EXPECT_EQ(Q.Extract_Flt_Flag, Gates_Bit);
  EXPECT_EQ(B("Btn_Extract_Gates").Status(), Btn_On);
  EXPECT_EQ(B("Btn_Extract_All_Gates").Status(), Btn_Off);

  Enter("Btn_Extract_Gate_From", 10);
  EXPECT_EQ(Q.Flt_First_Gate, 10);
  EXPECT_EQ(V("Btn_Extract_Gate_To").Min(), 10);
  Enter("Btn_Extract_Gate_To", 4);  // below the first gate: held at it
  EXPECT_EQ(Q.Flt_Last_Gate, 10);

  Enter("Btn_Extract_Gate_To", 30);
  // The limits work both ways: a last gate of 30 becomes the maximum of the first-gate button,
  // which is why the 50 entered next ends as 30.
  EXPECT_EQ(V("Btn_Extract_Gate_From").Max(), 30);
  Enter("Btn_Extract_Gate_From", 50);  // beyond the last gate: held at it
  EXPECT_EQ(Q.Flt_First_Gate, 30);

  // "Keep all gates": the whole range, and the buttons free again.
  Press("Btn_Extract_All_Gates");
  EXPECT_EQ(Q.Extract_Flt_Flag, 0);
  EXPECT_EQ(Q.Flt_First_Gate, 1);
  EXPECT_EQ(Q.Flt_Last_Gate, 64);
  // The entries above had narrowed both buttons, so resetting only the range in Q would leave them
  // unable to move over 1 to 64 again.
  for (const char* b : {"Btn_Extract_Gate_From", "Btn_Extract_Gate_To"}) {
    EXPECT_EQ(V(b).Min(), 1) << b;
    EXPECT_EQ(V(b).Max(), 64) << b;
  }
  EXPECT_EQ(V("Btn_Extract_Gate_From").Value(), 1);
  EXPECT_EQ(V("Btn_Extract_Gate_To").Value(), 64);
}

TEST_F(Extract_Panel, Channel_Buttons_Hold_Each_Other_Back_Until_All_Are_Kept) {
  Press("Btn_Extract_Channels");
  Enter("Btn_Extract_Channel_From", 4);
  // With the first channel at 4, an entry of 2 is held at 4. The same entry is accepted further
  // down, once keeping all channels has lifted that limit.
  Enter("Btn_Extract_Channel_To", 2);
  EXPECT_EQ(Q.Flt_First_Channel, 4);
  EXPECT_EQ(Q.Flt_Last_Channel, 4);
  Press("Btn_Extract_All_Channels");
  Press("Btn_Extract_Channels");
  Enter("Btn_Extract_Channel_To", 2);
  EXPECT_EQ(Q.Flt_First_Channel, 1);
  EXPECT_EQ(Q.Flt_Last_Channel, 2);
}

TEST_F(Extract_Panel, Keep_All_Profiles_Follows_The_Block_Range) {
  struct Case {
    const char* What;
    bool Blocks_On;
    int32_t First_Block, Last_Block;
    int32_t First_Profile, Last_Profile;
  };
  // The expected profiles follow from the block table: blocks 2 to 3 run from profile 6 to 10 + 6
  // - 1 = 15, and block 2 alone from 6 to 6 + 4 - 1 = 9.
  const Case Cases[] = {
      {"block range off", false, 1, 3, 1, 15},
      {"blocks 2 to 3", true, 2, 3, 6, 15},
      {"block 2 only", true, 2, 2, 6, 9},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.What);
    Q.Extract_Flt_Flag = Profiles_Bit | (c.Blocks_On ? Blocks_Bit : 0);
    Q.Flt_First_Block = c.First_Block;
    Q.Flt_Last_Block = c.Last_Block;
    // Profiles 7 to 8 match no expected end in the table, so a handler that left the range alone
    // would fail every case.
    Q.Flt_First_Profile = 7;
    Q.Flt_Last_Profile = 8;
    // From the second case on the button is already on and this press turns it off first; the
    // handler has to put it on again, because keeping all is a choice that a second press must not
    // undo.
    Press("Btn_Extract_All_profiles");
    EXPECT_EQ(Q.Extract_Flt_Flag, c.Blocks_On ? Blocks_Bit : 0);
    EXPECT_EQ(Q.Flt_First_Profile, c.First_Profile);
    EXPECT_EQ(Q.Flt_Last_Profile, c.Last_Profile);
    EXPECT_EQ(V("Btn_Extract_Profile_From").Value(), c.First_Profile);
    EXPECT_EQ(V("Btn_Extract_Profile_To").Value(), c.Last_Profile);
    EXPECT_EQ(B("Btn_Extract_All_profiles").Status(), Btn_On);
  }
}

TEST_F(Extract_Panel, Keep_All_Blocks_Resets_The_Blocks_And_The_Unchosen_Profiles) {
  for (const bool Profiles_On : {false, true}) {
    SCOPED_TRACE(Profiles_On);
    Q.Extract_Flt_Flag = Blocks_Bit | (Profiles_On ? Profiles_Bit : 0);
    Q.Flt_First_Block = Q.Flt_Last_Block = 2;
    // Profiles 7 to 8 lie inside block 2. They must survive when the user chose them, and widen to
    // 1 to 15 when the profile range is off.
    Q.Flt_First_Profile = 7;
    Q.Flt_Last_Profile = 8;
    Press("Btn_Extract_All_blocks");
    EXPECT_EQ(Q.Flt_First_Block, 1);
    EXPECT_EQ(Q.Flt_Last_Block, 3);
    EXPECT_EQ(Q.Flt_First_Profile, Profiles_On ? 7 : 1);
    EXPECT_EQ(Q.Flt_Last_Profile, Profiles_On ? 8 : 15);
    for (const char* b : {"Btn_Extract_Block_From", "Btn_Extract_Block_To"}) {
      EXPECT_EQ(V(b).Min(), 1) << b;
      EXPECT_EQ(V(b).Max(), 3) << b;
    }
  }
}

struct Block_Case {
  const char* What;
  bool From;  // the first-block button, else the last-block one
  bool Profiles_On;
  int32_t Profile;  // the first (From) or last profile chosen before
  int32_t Answer;
  int32_t Block;  // chosen
  // After:
  bool Asked;
  int32_t Block_Kept, Profile_Kept;
};

TEST_F(Extract_Panel, Choosing_A_Block_Against_The_Profile_Range) {
  // Block 2 holds profiles 6 to 9. A first profile of 3 lies before it, so the question comes: Yes
  // moves the profile to 6, No puts the block back to 1. At the other end 12 lies after it: Yes
  // gives 9, No gives block 3.
  const Block_Case Cases[] = {
      {"first block, profiles off", true, false, 1, 1, 2, false, 2, 6},
      {"first block holds the first profile", true, true, 7, 1, 2, false, 2, 7},
      {"first block after the first profile, Yes", true, true, 3, 1, 2, true, 2, 6},
      {"first block after the first profile, No", true, true, 3, 2, 2, true, 1, 3},
      {"last block, profiles off", false, false, 15, 1, 2, false, 2, 9},
      {"last block holds the last profile", false, true, 8, 1, 2, false, 2, 8},
      {"last block before the last profile, Yes", false, true, 12, 1, 2, true, 2, 9},
      {"last block before the last profile, No", false, true, 12, 2, 2, true, 3, 12},
  };
  for (const Block_Case& c : Cases) {
    SCOPED_TRACE(c.What);
    // Run again for each row, because the row before has moved the ranges and narrowed the button
    // limits. It does not touch Questions or Answer, which are set separately.
    SetUp();
    Questions.clear();
    Answer = c.Answer;
    Q.Extract_Flt_Flag = Blocks_Bit | (c.Profiles_On ? Profiles_Bit : 0);
    (c.From ? Q.Flt_First_Profile : Q.Flt_Last_Profile) = c.Profile;
    // Brings the buttons in line with the profile and flag just written, before the block is
    // entered.
    Affi_Ryn::Update_Button_Value();
    const char* Button = c.From ? "Btn_Extract_Block_From" : "Btn_Extract_Block_To";

    Enter(Button, c.Block);

    EXPECT_EQ(Questions.size(), c.Asked ? 1u : 0u);
    if (c.Asked) {
      EXPECT_EQ(Questions[0], c.From ? "The first profile is contained in a previous block"
                                     : "The last profile is contained in a next block");
    }
    EXPECT_EQ(c.From ? Q.Flt_First_Block : Q.Flt_Last_Block, c.Block_Kept);
    EXPECT_EQ(c.From ? Q.Flt_First_Profile : Q.Flt_Last_Profile, c.Profile_Kept);
    // The panel shows what is kept, and the other block button cannot cross it.
    EXPECT_EQ(V(Button).Value(), c.Block_Kept);
    if (c.From) {
      EXPECT_EQ(V("Btn_Extract_Block_To").Min(), c.Block_Kept);
    } else {
      EXPECT_EQ(V("Btn_Extract_Block_From").Max(), c.Block_Kept);
    }
    // The profile buttons stay inside the blocks kept.
    EXPECT_EQ(V("Btn_Extract_Profile_From").Value(), Q.Flt_First_Profile);
    EXPECT_EQ(V("Btn_Extract_Profile_To").Value(), Q.Flt_Last_Profile);
    // The other end of the range is untouched.
    EXPECT_EQ(c.From ? Q.Flt_Last_Block : Q.Flt_First_Block, c.From ? 3 : 1);
  }
}

TEST_F(Extract_Panel, Execute_And_Cancel_Of_Both_Panels) {
  Parameter::Read_Default_Parameters_Fct();
  Q.Current_Channel = 2;
  Parameter::Write_Para_Fct_And_Tgc(2);
  // Taken after the write, so it is the gate count stored for channel 2, the one a Cancel has to
  // bring back.
  const int32_t Gates_Stored = Q.Nb_Gates;
  struct Case {
    const char* Button;
    int32_t Exit_Panel;
  };
  const Case Cases[] = {{"Btn_Extract_File_Accept", 1},
                        {"Btn_Extract_File_Cancel", 2},
                        {"Btn_Extract_TBP_Accept", 1},
                        {"Btn_Extract_TBP_Cancel", 2}};
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Button);
    Q.Exit_Panel = 0;
    // Three more than the stored count, so that keeping the value and reloading it give different
    // results.
    Q.Nb_Gates = Gates_Stored + 3;  // changed by the extraction's gate set-up
    Press(c.Button);
    EXPECT_EQ(Q.Exit_Panel, c.Exit_Panel);
    EXPECT_EQ(B(c.Button).Status(), Btn_Off);
    // Cancel reloads the channel's stored parameters.
    EXPECT_EQ(Q.Nb_Gates, c.Exit_Panel == 2 ? Gates_Stored : Gates_Stored + 3);
  }
}

}  // namespace
