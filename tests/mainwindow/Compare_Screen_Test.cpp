// The comparison screen's command bar and legend editor on the offscreen
// main window: the file choice and the curve it gives are scripted (the
// chooser answers Accept or Cancel and may load slots as the chooser's
// identification of a comparison file does; the new curve's result comes
// from a list), so that each loop's restores and repeats show.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "datafiles/Compare.h"
#include "engine/Commands.h"
#include "engine/Data_File_Services.h"
#include "engine/Execute.h"
#include "widgets/Nv_Value_Button_V2.h"
#include "widgets/Ryn_Plot.h"
#include "File_Flow_Fixture.h"
#include "support/datafiles/Measure_File_Builder.h"

namespace flow_test {
namespace {

using Compare::CompPro;

// The refusal expected from Add when no slot is free, compared as a whole Question.
const Question Ten_Curves{"WARNING", "Ten curves are already shown", "", "", "Continue"};

// A used slot of velocity curves with its own values.
void Put_Curve(int32_t Slot, double Value, int32_t Data_Type = 17) {
  Compare::TCompPro& s = CompPro[Slot];
  s = Compare::Free_Slot();
  s.No_Curve = 1;
  s.Data_Type = Data_Type;
  s.Nb_Points = 3;
  for (int32_t i = 1; i <= 3; ++i) {
    s.X[i] = i;
    s.Y[i] = Value + i;
  }
  Compare::Set_Legende(s, "curve " + std::to_string(Slot));
}

// The raw bytes take in every field of the slots, so comparing two copies proves that a cancelled
// action gave back the slots whole, including fields a test doesn't name.
std::vector<uint8_t> Slot_Bytes() {
  std::vector<uint8_t> b(sizeof(Compare::TCompPro) * Nb_CompPro_Curves);
  std::memcpy(b.data(), CompPro.data(), b.size());
  return b;
}

// Runs the screen's real button handlers with the file chooser, the store panel and Add_Curve
// replaced by scripts. Click calls a handler; the handler asks the chooser, which takes its answer
// from Choices, and then the curve hook, which takes its result from Added. Slots_At_Choice, Adds
// and Stores record what was called, so a test can check the handler's repeats and what it
// restored in between.
class Compare_Screen : public File_Flow_Test {
 protected:
  // The chooser's answers (1 Accept, 2 Cancel) and what it does before
  // answering; the slot count it found at each call.
  struct Choice {
    int32_t Answer;
    std::function<void()> Load;
  };
  std::deque<Choice> Choices;
  std::vector<int32_t> Slots_At_Choice;
  // Add_Curve's results in turn: a curve is put in the first free slot
  // unless the result is a failure that frees it.
  std::deque<int32_t> Added;
  int32_t Adds = 0;
  int32_t Stores = 0;

  void SetUp() override {
    File_Flow_Test::SetUp();
    Compare::Clear_CompPro();
    Q.CompPro_Mode = Compare::Mode_Screen;
    Data_File_Services().Select_File_To_Read = [this] {
      // Counted before Load runs, so the number is what the handler left for this choice and not
      // what the chooser brought in.
      Slots_At_Choice.push_back(Compare::Used_Slot_Count());
      // An empty script answers Cancel, so a handler that asks once more than expected comes to an
      // end instead of looping.
      if (Choices.empty()) return 2;
      Choice c = Choices.front();
      Choices.pop_front();
      if (c.Load) c.Load();
      return c.Answer;
    };
    Data_File_Services().Store_Measure_Settings = [this] {
      ++Stores;
      EXPECT_TRUE(Visible("Pnl_Ascii_Stat_Setting"));
      EXPECT_FALSE(Visible("Btn_Ascii_Record_Statistic"));
      return true;
    };
    Compare::Set_Add_Curve_Hook([this] {
      ++Adds;
      const int32_t r = Added.empty() ? 0 : Added.front();
      if (!Added.empty()) Added.pop_front();
      // A curve of another class stays in its slot, as it does with the real Add_Curve, so the
      // handler has to take it out. The other refusals leave no curve. With an empty Added the
      // result is 0, a success.
      if (r == 0 || r == Compare::Curve_Other_Class) {
        for (int32_t k = 1; k <= Nb_CompPro_Curves; ++k)
          if (!Compare::Used(CompPro[k])) {
            // Adds goes into the values, so the curve of the second call (201, 202, 203) differs
            // from that of the first. Type 1 stands for the refused class.
            Put_Curve(k, 100 * Adds, r == 0 ? 17 : 1);
            break;
          }
      }
      return r;
    });
  }
  void TearDown() override {
    // The hook holds this fixture's pointer and must be gone before the fixture is destroyed.
    Compare::Set_Add_Curve_Hook(nullptr);
    Compare::Clear_CompPro();
    File_Flow_Test::TearDown();
  }

  void Click(const std::string& Button) {
    auto* b = Find<TNv_Button_V1>(Button);
    ASSERT_NE(b, nullptr);
    b->SetStatus(Btn_On);
    // The tests later expect 0 when the screen stays open and 1 after Exit; 7 is neither, so a
    // handler that forgot to set the value would show.
    Q.Exit_Panel = 7;  // whatever the handler leaves is seen
    b->Change_State();
  }
  bool Preview_Enabled() { return Find<TNv_Button_V1>("Btn_GetFile_preview")->Enabled(); }
};

// A new comparison drops the old curves only once it has a readable file. Both choices must find
// two curves, and after the success one curve is left, the new one. The mode loses its IQ bit and
// gains the source bit, while the emissions bit stays as the user set it.
TEST_F(Compare_Screen, New_Asks_Again_After_An_Unreadable_File) {
  Put_Curve(1, 0);
  Put_Curve(2, 10);
  Q.GetFile_Preview = false;
  Q.CompPro_Mode |= Compare::Mode_IQ | Compare::Mode_Over_Emissions;
  Choices = {{1, nullptr}, {1, nullptr}};
  Added = {Compare::Curve_Unreadable, 0};
  Click("Btn_CompPro_New");
  // The refused file gave the two curves back before the second choice.
  EXPECT_EQ(Slots_At_Choice, (std::vector<int32_t>{2, 2}));
  EXPECT_EQ(Compare::Used_Slot_Count(), 1);
  EXPECT_EQ(Q.Exit_Panel, 0);
  EXPECT_TRUE(Visible("Btn_CompPro_Add"));
  EXPECT_TRUE(Visible("Btn_CompPro_Save"));
  EXPECT_TRUE(Visible("Pnl_CompPro_Legende"));
  EXPECT_TRUE(Q.CompPro_Plot->Visible());
  EXPECT_FALSE(Q.GetFile_Preview);
  EXPECT_TRUE(Preview_Enabled());
  EXPECT_EQ(Q.CompPro_Mode, Compare::Mode_Screen | Compare::Mode_Source | Compare::Mode_Over_Emissions);
}

TEST_F(Compare_Screen, The_Choice_Runs_With_Its_Preview) {
  Q.GetFile_Preview = false;
  // Replaces the fixture's chooser to look at the state during the choice: the preview is forced
  // on and its button locked. The answer 2 cancels, and both must then be back as they were.
  Data_File_Services().Select_File_To_Read = [this] {
    EXPECT_TRUE(Q.GetFile_Preview);
    EXPECT_FALSE(Preview_Enabled());
    return 2;
  };
  for (const char* b : {"Btn_CompPro_New", "Btn_CompIQ_New", "Btn_CompPro_Add"}) {
    SCOPED_TRACE(b);
    Click(b);
    EXPECT_FALSE(Q.GetFile_Preview);
    EXPECT_TRUE(Preview_Enabled());
    EXPECT_EQ(Q.Exit_Panel, 0);
  }
}

// The old IQ bit gives way to the current one, and the choice of Q is kept. Choices is empty, so
// the chooser cancels, yet the mode bits stay set.
TEST_F(Compare_Screen, New_IQ_Sets_Its_Bits) {
  Q.CompPro_Mode = Compare::Mode_Screen | Compare::Mode_Old_IQ | Compare::Mode_Take_Q;
  Click("Btn_CompIQ_New");
  EXPECT_EQ(Q.CompPro_Mode, Compare::Mode_Screen | Compare::Mode_Source | Compare::Mode_IQ | Compare::Mode_Take_Q);
  // Cancelled: the screen stays as it opened.
  EXPECT_FALSE(Visible("Btn_CompPro_Add"));
  EXPECT_EQ(Q.Exit_Panel, 0);
}

// Slots 1 and 3 leave a gap, and the refused curve lands in slot 2. It must be gone before the
// second choice, which is why both choices count two curves.
TEST_F(Compare_Screen, Add_Refused_Curve_Then_Cancel_Keeps_The_Curves) {
  Put_Curve(1, 0);
  Put_Curve(3, 10);
  // Shown before the bytes are kept, so whatever showing writes into the slots is already part of
  // Before.
  Compare::Show_Comp_Curves();
  const auto Before = Slot_Bytes();
  Q.CompPro_Mode |= Compare::Mode_IQ;
  Choices = {{1, nullptr}, {2, nullptr}};
  Added = {Compare::Curve_Other_Class};
  Click("Btn_CompPro_Add");
  EXPECT_EQ(Adds, 1);
  EXPECT_EQ(Slots_At_Choice, (std::vector<int32_t>{2, 2}));
  EXPECT_EQ(Slot_Bytes(), Before);
  EXPECT_EQ(Q.Exit_Panel, 0);
  // The IQ bit is kept: an IQ comparison adds IQ curves.
  EXPECT_EQ(Q.CompPro_Mode, Compare::Mode_Screen | Compare::Mode_Source | Compare::Mode_IQ);
}

TEST_F(Compare_Screen, Add_Keeps_The_Earlier_Curves) {
  Put_Curve(1, 0);
  Choices = {{1, nullptr}};
  // Added is empty, so the hook succeeds and fills slot 2. The handler must then show both curves,
  // giving the new one its legend button and the second channel colour.
  Click("Btn_CompPro_Add");
  EXPECT_EQ(Compare::Used_Slot_Count(), 2);
  EXPECT_EQ(Compare::CompPro_Nb_Curves, 2);
  EXPECT_TRUE(Q.Btn_CompPro_Legende[2]->Visible());
  EXPECT_EQ(Q.Btn_CompPro_Legende[2]->Caption(), "curve 2");
  EXPECT_EQ(CompPro[2].Color_Curve, Q.Color_Channel[2]);
}

// The check for a free slot comes before the chooser, so the user isn't made to pick a file that
// can't be added.
TEST_F(Compare_Screen, Add_With_Ten_Curves_Says_So_Before_Any_Choice) {
  for (int32_t k = 1; k <= Nb_CompPro_Curves; ++k) Put_Curve(k, k);
  Click("Btn_CompPro_Add");
  EXPECT_EQ(Questions, std::vector<Question>{Ten_Curves});
  EXPECT_TRUE(Slots_At_Choice.empty());
  EXPECT_EQ(Q.Exit_Panel, 0);
}

TEST_F(Compare_Screen, Get_Cancelled_After_The_Chooser_Loaded_A_File) {
  Put_Curve(2, 5);
  const auto Before = Slot_Bytes();
  Q.CompPro_Mode |= Compare::Mode_Source;
  // The chooser may fill slots while the user only looks at a file. Here it overwrites slots 1 to
  // 4, including the curve in slot 2, and then cancels; the handler must bring back the earlier
  // contents and clear the source bit.
  Choices = {{2, [] {
                for (int32_t k = 1; k <= 4; ++k) Put_Curve(k, 50 * k);
              }}};
  Click("Btn_CompPro_Get");
  EXPECT_EQ(Slot_Bytes(), Before);
  EXPECT_EQ(Q.CompPro_Mode, Compare::Mode_Screen);
  EXPECT_FALSE(Visible("Btn_CompPro_Add"));
  EXPECT_EQ(Q.Exit_Panel, 0);
}

TEST_F(Compare_Screen, Get_Shows_The_Comparison_Read) {
  Choices = {{1, [] {
                Put_Curve(1, 0);
                Put_Curve(4, 3);
              }}};
  Click("Btn_CompPro_Get");
  EXPECT_TRUE(Visible("Btn_CompPro_Add"));
  EXPECT_TRUE(Visible("Btn_CompPro_Save"));
  EXPECT_EQ(Compare::CompPro_Nb_Curves, 2);
  // Legend buttons are filled without gaps and carry their slot in Tag: curves in slots 1 and 4
  // use buttons 1 and 2, and button 2 points to slot 4.
  EXPECT_EQ(Q.Btn_CompPro_Legende[2]->Tag(), 4);
  EXPECT_FALSE(Q.Btn_CompPro_Legende[3]->Visible());
  EXPECT_EQ(Q.Exit_Panel, 0);
}

// Save must leave Exit_Panel at 0 so that the screen stays open, while Exit sets it to 1. Both
// handlers release their own button, although Click had set it On.
TEST_F(Compare_Screen, Save_And_Exit) {
  Put_Curve(1, 0);
  Q.Record_Format = 3;
  Click("Btn_CompPro_Save");
  EXPECT_EQ(Stores, 1);
  EXPECT_TRUE(Find<TNv_Button_V1>("Btn_Ascii_Record_All")->Status() == Btn_On);
  EXPECT_EQ(Q.Exit_Panel, 0);
  Click("Btn_CompPro_Exit");
  EXPECT_EQ(Q.Exit_Panel, 1);
  for (const char* b : {"Btn_CompPro_Save", "Btn_CompPro_Exit"})
    EXPECT_EQ(Find<TNv_Button_V1>(b)->Status(), Btn_Off) << b;
}

// ---- The legend editor ---------------------------------------------------------------------

struct Edit_Case {
  const char* Name;
  std::string Typed;
  const char* Button;
  std::string Legend;  // of slot 2 afterwards; "-" freed
};

// A legend keeps 32 bytes. In the third case 31 letters are followed by a character of two bytes,
// which would fill bytes 32 and 33; keeping half of it would leave invalid UTF-8, so the cut falls
// after byte 31.
const Edit_Case Edit_Cases[] = {
    {"accepted", "inlet", "Btn_CompPro_Edit_Accept", "inlet"},
    {"40 characters keep 32", std::string(40, 'a'), "Btn_CompPro_Edit_Accept", std::string(32, 'a')},
    {"a character across byte 32 is dropped whole", std::string(31, 'b') + "\xC3\xA9" + "c",
     "Btn_CompPro_Edit_Accept", std::string(31, 'b')},
    {"removed", "inlet", "Btn_CompPro_Edit_Remove", "-"},
};

class Legend_Editor : public Compare_Screen, public ::testing::WithParamInterface<Edit_Case> {};

// The editor waits in its own loop, so the steps are queued first and run when Change_State opens
// it. Step, Type and Press here add to the queue. The first step sees the editor before anything
// is typed, with the slot's present legend in it.
TEST_P(Legend_Editor, Edit_Curve) {
  const Edit_Case& c = GetParam();
  Put_Curve(1, 0);
  Put_Curve(2, 10);
  Put_Curve(5, 20);
  Compare::Show_Comp_Curves();
  TNv_Button_V1* Legend = Q.Btn_CompPro_Legende[2];
  ASSERT_EQ(Legend->Tag(), 2);
  Step([&] {
    EXPECT_TRUE(Visible("Pnl_CompPro_Edit_Legende"));
    EXPECT_EQ(Find<gui::Edit>("Edit_CompPro_Legende")->Text(), "curve 2");
  });
  Type("Edit_CompPro_Legende", c.Typed);
  Press(c.Button);
  Legend->SetStatus(Btn_Off);
  Legend->Change_State();
  EXPECT_TRUE(Scripted_Pump::Done());
  EXPECT_EQ(Compare::No_Curve_Edditing, 2);
  EXPECT_EQ(Q.Exit_Panel, 0);
  EXPECT_FALSE(Visible("Pnl_CompPro_Edit_Legende"));
  if (std::string(c.Legend) == "-") {
    EXPECT_FALSE(Compare::Used(CompPro[2]));
    // The curves left are renumbered with the colours in order.
    EXPECT_EQ(Compare::CompPro_Nb_Curves, 2);
    EXPECT_EQ(Q.Btn_CompPro_Legende[2]->Tag(), 5);
    EXPECT_EQ(CompPro[5].Color_Curve, Q.Color_Channel[2]);
    EXPECT_FALSE(Q.Btn_CompPro_Legende[3]->Visible());
  } else {
    EXPECT_EQ(Short_String_To_String(CompPro[2].Legende), c.Legend);
    EXPECT_EQ(Legend->Caption(), c.Legend);
    // The click had turned the button Off; it must be On again once the edit is accepted.
    EXPECT_EQ(Legend->Status(), Btn_On);
  }
}

// GoogleTest takes letters, digits and underscores in these names, so other characters become
// underscores: "40 characters keep 32" turns into "40_characters_keep_32". Two cases whose names
// end up equal would clash.
std::string Edit_Case_Name(const ::testing::TestParamInfo<Edit_Case>& info) {
  std::string n;
  for (const char* p = info.param.Name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return n;
}

INSTANTIATE_TEST_SUITE_P(Cases, Legend_Editor, ::testing::ValuesIn(Edit_Cases), Edit_Case_Name);

TEST_F(Compare_Screen, Quitting_The_Editor_Keeps_The_Curve) {
  Put_Curve(1, 0);
  Compare::Show_Comp_Curves();
  // An exit value that belongs to neither button closes the editor, as when it is left in some
  // other way; the curve must not be taken for removed.
  Step([] { Q.Exit_Panel = 3; });  // neither Accept nor Remove
  Q.Btn_CompPro_Legende[1]->Change_State();
  EXPECT_TRUE(Compare::Used(CompPro[1]));
}

TEST_F(Compare_Screen, Removing_The_Last_Curve_Gives_The_Opening_Screen) {
  Put_Curve(3, 0);
  Compare::Show_Comp_Curves();
  // Shown by hand because the curve didn't come through New or Get. Without this the check that
  // they are hidden afterwards would prove nothing.
  for (const char* b : {"Btn_CompPro_Add", "Btn_CompPro_Save"}) Find<gui::Control>(b)->Show();
  Press("Btn_CompPro_Edit_Remove");
  Q.Btn_CompPro_Legende[1]->Change_State();
  EXPECT_EQ(Compare::Used_Slot_Count(), 0);
  for (const char* b : {"Btn_CompPro_Add", "Btn_CompPro_Save", "Pnl_CompPro_Legende"}) EXPECT_FALSE(Visible(b)) << b;
  EXPECT_FALSE(Q.CompPro_Plot->Visible());
  EXPECT_EQ(Q.Exit_Panel, 0);
}

// ---- The get-file panel's selection ------------------------------------------------------

TEST_F(Compare_Screen, Channel_Choice_Counts_Its_Profiles_And_Names_Its_Data) {
  // Block 1: channel 2's echo records between channel 1's velocity records.
  Q.Measured_Data_Txt[1] = "Echo";
  Q.Measured_Data_Txt[17] = "Velocity in mm/s";
  std::vector<uint8_t> Bytes;
  for (int32_t i = 0; i < 3; ++i) {
    quor_test::Append(Bytes, quor_test::Profile_Record(17, {1, 0, 2, 0}, 10 * i, 1, 1));
    quor_test::Append(Bytes, quor_test::Profile_Record(1, {5, 6}, 10 * i + 5, 1, 2));
  }
  quor_test::Append(Bytes, quor_test::Profile_Record(1, {5, 6}, 99, 1, 2));
  std::memcpy(Q.Ptr_Mem_Pro_Base, Bytes.data(), Bytes.size());
  // End_Address is the last byte used, hence the - 1.
  Q.Block_Info[1].End_Address = Q.Ptr_Mem_Pro_Base + Bytes.size() - 1;
  Q.Block_Info[1].Nb_Profiles = 7;
  auto* Channels = Find<gui::Combo_Box>("Combo_CompPro_Channel");
  auto* Kinds = Find<gui::Combo_Box>("Combo_CompPro_Curve");
  Channels->Clear();
  for (const char* c : {"1", "2", "3"}) Channels->Add_Item(c);
  struct Case {
    int Item;
    double Max;
    std::vector<std::string> Kinds;
  };
  // Item 1 is channel 2, whose four profiles become the upper limit of both range buttons. Going
  // on to channel 1 must lower the limit to 3 and replace the kind in the list. Channel 3 has no
  // profiles: the limit stops at 1 and the list is left empty with no selection.
  for (const Case& c : {Case{1, 4, {"Echo"}}, Case{0, 3, {"Velocity in mm/s"}}, Case{2, 1, {}}}) {
    SCOPED_TRACE(c.Item);
    Channels->Set_Item_Index(c.Item);
    Win.Window().Combo_CompPro_ChannelChange(Channels);
    EXPECT_EQ(Find<TNv_Value_Button_V1>("Btn_CompPro_From_Profile")->Max(), c.Max);
    EXPECT_EQ(Find<TNv_Value_Button_V1>("Btn_CompPro_To_Profile")->Max(), c.Max);
    std::vector<std::string> Items;
    for (int i = 0; i < Kinds->Count(); ++i) Items.push_back(Kinds->Item(i));
    EXPECT_EQ(Items, c.Kinds);
    EXPECT_EQ(Kinds->Item_Index(), c.Kinds.empty() ? -1 : 0);
  }
}

TEST_F(Compare_Screen, IQ_Choices_Set_Their_Bits) {
  Q.CompPro_Mode = Compare::Mode_Screen;
  struct Case {
    const char* Button;
    int32_t Mode;
  };
  for (const Case& c : {Case{"Btn_CompIQ_On_Prf", Compare::Mode_Over_Emissions},
                        Case{"Btn_CompIQ_Get_Q", Compare::Mode_Over_Emissions | Compare::Mode_Take_Q},
                        Case{"Btn_CompIQ_On_Gates", Compare::Mode_Take_Q}, Case{"Btn_CompIQ_Get_I", 0}}) {
    SCOPED_TRACE(c.Button);
    Click(c.Button);
    EXPECT_EQ(Q.CompPro_Mode, Compare::Mode_Screen | c.Mode);
  }
}

TEST_F(Compare_Screen, A_Resize_Redraws_An_Open_Comparison) {
  Put_Curve(1, 0);
  Put_Curve(2, 10);
  // Mode 0 comes first because the plot keeps its points once a redraw has filled it; the other
  // way round, the check for an empty second curve would fail.
  for (int32_t Mode : {0, Compare::Mode_Screen}) {
    SCOPED_TRACE(Mode);
    Q.CompPro_Mode = Mode;
    Q.CompPro_Plot->Hide();
    // Set to 0 so that a count of 2 can only come from the redraw caused by the resize.
    Compare::CompPro_Nb_Curves = 0;
    Win.Resize(1024, 700);
    EXPECT_EQ(Q.CompPro_Plot->Visible(), Mode != 0);
    EXPECT_EQ(Compare::CompPro_Nb_Curves, Mode != 0 ? 2 : 0);
    EXPECT_EQ(Q.CompPro_Plot->XY_Curves[2].Nb_Points > 0, Mode != 0);
    // Back to the first size, so the next pass changes the size again.
    Win.Resize(1280, 800);
  }
}

// ---- The screen in the dispatcher ----------------------------------------------------------

TEST_F(Compare_Screen, A_Quit_While_The_Screen_Is_Open_Ends_The_Program) {
  const int32_t Saved_States = Q.Save_Ryn_State_Counter;
  Step([this, Saved_States] {
    EXPECT_TRUE(Visible("Pnl_CompPro"));
    EXPECT_EQ(Q.CompPro_Mode, Compare::Mode_Screen);
    EXPECT_EQ(Q.Save_Ryn_State_Counter, Saved_States + 1);
    Q.Execution_Code = Cmd_Quit;
  });
  Q.Execution_Code = Cmd_Compare;
  EXPECT_EQ(Execute::Execute_Function(), Exec_Close_Program);
  EXPECT_EQ(Q.CompPro_Mode, 0);
  // The state kept on entry was given back.
  EXPECT_EQ(Q.Save_Ryn_State_Counter, Saved_States);
}

}  // namespace
}  // namespace flow_test
