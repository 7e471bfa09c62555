// The save/recall panel of the parameter settings on the main window: the
// choice of a setting and its comment, save, recall and the start-up choice
// through the dispatcher's commands, and the recall of a measurement file's
// settings with the state stack around it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "File_Flow_Fixture.h"
#include "datafiles/Disk.h"
#include "engine/Bit_Words.h"
#include "engine/Commands.h"
#include "engine/Data_File_Services.h"
#include "engine/Execute.h"
#include "engine/Parameter.h"
#include "engine/Quor_Cfg.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Ryn_Init.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Std_Controls.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/os/Temp_Dir.h"
#include "support/upper/Main_Window_Fixture.h"
#include "support/upper/Scripted_Questions.h"
#include "widgets/Nv_Button_V1.h"

namespace {

using gui::test::Scripted_Pump;
using upper_test::Question;
using namespace Bit_Words;

// The text is compared whole with the message the program shows, so the space before "The" and the
// empty lines count too.
const Question Start_Up_Saved{"Info", " The setting used at startup has been saved", "", "", "Continue"};

// Drives the panel without a user: a test queues its presses with Step, sets Q.Execution_Code and
// calls Execute_Function, and the queued steps run while the panel waits for messages. Button n
// stands for setting n + 1 of Q.Para_Setting, while the start-up list counts from 0. So
// Btn_Save_Para_4 and list index 4 both mean setting 5, which Q.Quor_Cfg keeps at All_Para_Fct[4].
class Settings_Panel : public ::testing::Test {
 protected:
  upper_test::Main_Window Win;
  upper_test::Scripted_Questions Asked;

  // Q is global and shared by the tests, so what they depend on is put back here. The model has to
  // be set before the limits and the defaults are installed for it.
  void SetUp() override {
    Scripted_Pump::Clear();
    Panels::Set_Message_Pump(&Scripted_Pump::Pump);
    Q.Main_Initialize = false;
    Q.Ryn_Model = Q.Ryn_Model_Simul = Model_RynC;  // the defaults take the model again
    Parameter::Install_Parameter_Limits();
    Parameter::Read_Default_Parameters_Fct();
    Q.Current_Channel = 1;
    Parameter::Compute_Para();
    // The defaults go to all the channels, not to channel 1 alone, so a save or recall meets no
    // values left by an earlier test.
    for (int32_t n = 1; n <= Nb_Channels; ++n) Parameter::Write_Para_Fct_And_Tgc(n);
    for (int32_t s = 1; s <= Nb_Para_Settings; ++s)
      String_To_Short_String("Default", Q.Para_Setting[s].Para_Comments);
    Q.Start_Up_Setting = 1;
    // Setting 2 is the one of the first button, so a test that presses another button sees a real
    // change of the choice.
    Q.Selected_Setting.No = 2;
    Q.Execution_Code = Cmd_None;
  }
  // Queued steps may hold references to the test's locals, and the pump pointer outlives the
  // fixture, so neither may be left behind for the next test.
  void TearDown() override {
    Scripted_Pump::Clear();
    Panels::Set_Message_Pump(nullptr);
    Panels::Reset();
  }

  // A missing control ends the test with its name instead of a null pointer being used further on.
  template <class T = gui::Control>
  T& Get(const std::string& Name) {
    T* c = Win.Find<T>(Name);
    if (c == nullptr) throw std::runtime_error("no control " + Name);
    return *c;
  }
  // Does what a click does: the button flips first, then its handler runs and reads the new
  // status. The button is returned after the handler, so its status tells whether the handler
  // released it again.
  TNv_Button_V1& Press(const std::string& Name) {
    auto& b = Get<TNv_Button_V1>(Name);
    b.SetStatus(b.Status() == Btn_Off ? Btn_On : Btn_Off);
    b.Change_State();
    return b;
  }
  // The user types Text into the comment memo.
  void Type(const std::string& Text) {
    auto& m = Get<gui::Memo>("Memo_Pnl_Save_Para");
    m.Set_Text(Text);
    // A failed ASSERT here leaves this helper, not the test that called it, but the test is still
    // marked as failed.
    ASSERT_TRUE(m.OnChange);
    m.OnChange(&m);
  }
  // No is the number of the setting, one more than that of its button.
  static std::string Comment(int32_t No) { return Short_String_To_String(Q.Para_Setting[No].Para_Comments); }
  static void Step(std::function<void()> f) { Scripted_Pump::Add_Step(std::move(f)); }
};

// ---- Choice and comment

TEST_F(Settings_Panel, A_Setting_Button_Chooses_Its_Setting) {
  // Setting 6 is the one behind button 5. Its comment differs from the "Default" of its
  // neighbours, so a choice that is off by one would show.
  String_To_Short_String("Pipe A", Q.Para_Setting[6].Para_Comments);
  Press("Btn_Save_Para_5");
  EXPECT_EQ(Q.Selected_Setting.No, 6);
  // The nine buttons exclude one another: the handler has to release the others, not just light
  // the one pressed.
  for (int n = 1; n <= 9; ++n)
    EXPECT_EQ(Get<TNv_Button_V1>("Btn_Save_Para_" + std::to_string(n)).Status(), n == 5 ? Btn_On : Btn_Off) << n;
  EXPECT_EQ(Get<gui::Memo>("Memo_Pnl_Save_Para").Text(), "Pipe A");
  EXPECT_EQ(Get<TNv_Button_V1>("Btn_Save_Para_5").Caption(), "5: Pipe A");
}

// The limit counts bytes, but the cut may not split a UTF-8 character. 254 letters and a two-byte
// character make 256 bytes; cutting at 255 would leave half a character, so the whole character
// goes and 254 bytes stay. 252 letters and a three-byte character make exactly 255 and stay whole.
TEST_F(Settings_Panel, The_Comment_Keeps_At_Most_255_Bytes_Cut_At_A_Character) {
  const std::string a252(252, 'a'), a253(253, 'a'), a254(254, 'a'), a255(255, 'a');
  struct Case {
    const char* Name;
    std::string Typed, Kept;
  };
  const Case Cases[] = {
      {"255 bytes", a255, a255},
      {"256 bytes", a255 + "b", a255},
      {"257 bytes", a255 + "bc", a255},
      {"a two-byte character across byte 255", a254 + "\xC3\xA9", a254},
      {"a three-byte character across byte 255", a253 + "\xE2\x82\xAC", a253},
      {"a three-byte character ending at byte 255", a252 + "\xE2\x82\xAC", a252 + "\xE2\x82\xAC"},
  };
  // Button 2 chooses setting 3, which the typed comments below must reach.
  Press("Btn_Save_Para_2");
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    Type(c.Typed);
    // The memo itself is cut back as well, so the user sees the text that is stored.
    EXPECT_EQ(Get<gui::Memo>("Memo_Pnl_Save_Para").Text(), c.Kept);
    EXPECT_EQ(Comment(3), c.Kept);
    EXPECT_EQ(Q.Para_Setting[3].Para_Comments.Length, c.Kept.size());
  }
}

// The caption is cut by characters, not bytes: the 15 characters up to "C d" take 18 bytes,
// because three of them need two bytes each.
TEST_F(Settings_Panel, Editing_A_Comment_Renames_Its_Button_With_15_Characters) {
  Press("Btn_Save_Para_3");
  // The literal is split after \xA9 and \xB0 because a hex escape goes on as long as hex digits
  // follow, and the "b" and "C" would be taken into it.
  Type("D\xC3\xA9" "bit \xC3\xA0 15 \xC2\xB0" "C dans le tuyau");
  EXPECT_EQ(Comment(4), "D\xC3\xA9" "bit \xC3\xA0 15 \xC2\xB0" "C dans le tuyau");
  EXPECT_EQ(Get<TNv_Button_V1>("Btn_Save_Para_3").Caption(), "3: D\xC3\xA9" "bit \xC3\xA0 15 \xC2\xB0" "C d");
  // Index 3 of the list is setting 4, the same one as button 3, and gets the same shortened name.
  EXPECT_EQ(Get<gui::Combo_Box>("Combo_Settings_Startup").Item(3), "3: D\xC3\xA9" "bit \xC3\xA0 15 \xC2\xB0" "C d");
  // The setting below must not be touched, which catches a mix-up of button and setting numbers.
  EXPECT_EQ(Comment(3), "Default");
}

// Dropping the list down lets the pointer leave the panel, and closing it must confine the pointer
// to that same panel again. The handlers are called directly, with no command having opened the
// panel.
TEST_F(Settings_Panel, The_Start_Up_List_Frees_The_Pointer_While_It_Is_Dropped_Down) {
  gui::Control& Panel = Get("Pnl_Settings_Save_Recall");
  Panel.Set_Visible(true);
  Panels::Force_Mouse_In_Panel(&Panel);
  auto& List = Get<gui::Combo_Box>("Combo_Settings_Startup");
  ASSERT_TRUE(List.OnDropDown);
  ASSERT_TRUE(List.OnCloseUp);
  List.OnDropDown(&List);
  EXPECT_FALSE(Panels::Mouse_Is_Forced_In_A_Panel());
  List.OnCloseUp(&List);
  EXPECT_TRUE(Panels::Mouse_Is_Forced_In_A_Panel());
  EXPECT_EQ(Panels::Panel_In_Which_Mouse_Is_Forced(), &Panel);
  Panels::Free_Mouse_From_Panel();
}

// ---- Save, recall, start-up, through the dispatcher

TEST_F(Settings_Panel, Saved_Setting_Comes_Back_On_Recall) {
  // Only the value in force changes. It is not written to channel 1 here, so the save itself has
  // to bring it into the channel before the setting is stored.
  Q.Sound_Speed = 1444;
  // The order of the steps matters: the setting is chosen before the typing, since the text goes
  // to the chosen setting, and the accept button comes last because it ends the panel.
  Step([&] { Press("Btn_Save_Para_4"); });
  Step([&] { Type("Pipe B"); });
  Step([&] { Get<gui::Combo_Box>("Combo_Settings_Startup").Set_Item_Index(4); });
  Step([&] { Press("Btn_Pnl_Settings_Accept"); });
  Q.Execution_Code = Cmd_Save_Settings;
  Execute::Execute_Function();
  // A panel that closed too early would leave steps in the queue, and the checks below would then
  // look at a half-played script.
  EXPECT_TRUE(Scripted_Pump::Done());
  EXPECT_EQ(Get<TNv_Button_V1>("Btn_Pnl_Settings_Accept").Status(), Btn_Off);
  EXPECT_EQ(Panels::Open_Panel_Count(), 0);
  EXPECT_FALSE(Get("Pnl_Settings_Save_Recall").Visible());
  EXPECT_EQ(Q.Start_Up_Setting, 5);
  EXPECT_EQ(Q.Quor_Cfg.Start_Up_Setting, 5);
  EXPECT_EQ(Short_String_To_String(Q.Quor_Cfg.All_Para_Fct[4].Para_Comments), "Pipe B");
  EXPECT_EQ(Q.Quor_Cfg.All_Para_Fct[4].Channels_Para_Fct[19], 1444);  // channel 1's sound speed

  // Other values meanwhile, then setting 4 recalled.
  Q.Sound_Speed = 1500;
  // Channel 1 gets the other speed too, so that 1444 can come back from the saved setting alone
  // and not from a value left in the channel.
  Parameter::Write_Para_Fct_And_Tgc(1);
  Step([&] { Press("Btn_Save_Para_4"); });
  Step([&] { Press("Btn_Pnl_Settings_Accept"); });
  Q.Execution_Code = Cmd_Recall_Settings;
  Execute::Execute_Function();
  EXPECT_TRUE(Scripted_Pump::Done());
  // The same button accepts a save or a recall, and the command that opened the panel decides its
  // caption.
  EXPECT_EQ(Get<TNv_Button_V1>("Btn_Pnl_Settings_Accept").Caption(), "Do Recall");
  EXPECT_EQ(Q.Sound_Speed, 1444);
}

// The warning belongs to the change from off to on, not to the trigger being on. Each pass saves a
// setting with the trigger bit of Saved_On, sets the bit to On_Before and recalls the setting.
TEST_F(Settings_Panel, A_Recall_That_Switches_The_Trigger_On_Says_So) {
  const Question Waits{"Warning", "The recalled parameters use the trigger",
                            "The acquisition will wait for the trigger", "", "Continue"};
  struct Case {
    const char* Name;
    bool Saved_On, On_Before;
    std::vector<Question> Asked;
  };
  const Case Cases[] = {
      {"switched on", true, false, {Waits}},
      {"already on", true, true, {}},
      {"off in the setting", false, false, {}},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    Q.Trigger_Mode = Put_Bit(Q.Trigger_Mode, Trig_On_Bit, c.Saved_On);
    Step([&] { Press("Btn_Save_Para_4"); });
    Step([&] { Press("Btn_Pnl_Settings_Accept"); });
    Q.Execution_Code = Cmd_Save_Settings;
    Execute::Execute_Function();
    Q.Trigger_Mode = Put_Bit(Q.Trigger_Mode, Trig_On_Bit, c.On_Before);
    // The state before the recall goes into the channel too, so that the channel and the value in
    // force agree.
    Parameter::Write_Para_Fct_And_Tgc(1);
    // Messages from the save do not count; the list starts again for the recall.
    Asked.Questions.clear();
    Step([&] { Press("Btn_Save_Para_4"); });
    Step([&] { Press("Btn_Pnl_Settings_Accept"); });
    Q.Execution_Code = Cmd_Recall_Settings;
    Execute::Execute_Function();
    EXPECT_TRUE(Scripted_Pump::Done());
    EXPECT_EQ(Trigger_On(Q.Trigger_Mode), c.Saved_On);
    // The fixture's memory size is repaired on the way, which is told too.
    std::vector<Question> Told;
    // That message is left out before comparing. Its "setting 4" follows the button's number,
    // while Q.Para_Setting holds the same setting under 5.
    for (const Question& q : Asked.Questions)
      if (q.Line1 != "Values out of range repaired in setting 4") Told.push_back(q);
    EXPECT_EQ(Told, c.Asked);
  }
}

TEST_F(Settings_Panel, Save_Only_Startup_Keeps_The_Start_Up_Choice) {
  // Index 7 is setting 8. No setting button is pressed, as this way out stores the start-up choice
  // without saving a setting.
  Step([&] { Get<gui::Combo_Box>("Combo_Settings_Startup").Set_Item_Index(7); });
  Step([&] { Press("Btn_Pnl_Setting_Save_Startup"); });
  Q.Execution_Code = Cmd_Save_Settings;
  Execute::Execute_Function();
  EXPECT_TRUE(Scripted_Pump::Done());
  EXPECT_EQ(Asked.Questions, std::vector<Question>{Start_Up_Saved});
  EXPECT_EQ(Q.Start_Up_Setting, 8);
  EXPECT_EQ(Q.Quor_Cfg.Start_Up_Setting, 8);
  // Exit_Panel tells how the panel ended: 1 when accepted, 2 when cancelled.
  EXPECT_EQ(Q.Exit_Panel, 1);
  EXPECT_EQ(Get<TNv_Button_V1>("Btn_Pnl_Setting_Save_Startup").Status(), Btn_Off);
  EXPECT_EQ(Panels::Open_Panel_Count(), 0);
}

TEST_F(Settings_Panel, Saving_Writes_The_Configuration_File_At_Once) {
  // The file beside the program holds the saves at once, not only from the
  // next Exit: a crash or a kill keeps them.
  struct Case {
    const char* Name;
    // Queues the user's steps; they run later, inside Execute_Function.
    std::function<void()> Save;
    int32_t Start_Up;
    std::string Comment_5;  // of setting 5 on disk
  };
  const Case Cases[] = {
      {"Do save",
       [this] {
         Step([this] { Press("Btn_Save_Para_4"); });
         Step([this] { Type("Pipe B"); });
         Step([this] { Get<gui::Combo_Box>("Combo_Settings_Startup").Set_Item_Index(4); });
         Step([this] { Press("Btn_Pnl_Settings_Accept"); });
       },
       5, "Pipe B"},
      {"Save only startup",
       [this] {
         Step([this] { Get<gui::Combo_Box>("Combo_Settings_Startup").Set_Item_Index(7); });
         Step([this] { Press("Btn_Pnl_Setting_Save_Startup"); });
       },
       8, ""},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    quor_test::Temp_Dir Dir;
    // The configuration starts from zeros, so whatever is found in it afterwards came from this
    // save. That is why a save of the start-up choice alone must leave the comment of setting 5 as
    // it was.
    std::memset(&Q.Quor_Cfg, 0, sizeof Q.Quor_Cfg);
    Q.Quor_Dir = Dir.Path();
    Q.Quor_Cfg_File_Name = "REROZUD_6073.BIN";
    // An old file is put on disk first, so the save has to replace it and not merely create one.
    Ryn_Init::Write_Cfg_File(Ryn_Init::Cfg_File_Path(), Q.Quor_Cfg);
    c.Save();
    Q.Execution_Code = Cmd_Save_Settings;
    Execute::Execute_Function();
    EXPECT_TRUE(Scripted_Pump::Done());
    auto On_Disk = std::make_unique<TQuor_Cfg>();
    ASSERT_EQ(Ryn_Init::Read_Cfg_File(Ryn_Init::Cfg_File_Path(), *On_Disk), Ryn_Init::TCfg_File_State::Read);
    // The whole structure is compared, so a file that holds just part of the save fails even when
    // the two fields below are right.
    EXPECT_TRUE(*On_Disk == Q.Quor_Cfg);
    EXPECT_EQ(On_Disk->Start_Up_Setting, c.Start_Up);
    EXPECT_EQ(Short_String_To_String(On_Disk->All_Para_Fct[4].Para_Comments), c.Comment_5);
  }
  // The temporary directory belonged to the loop, so the global path must not go on pointing at
  // it.
  Q.Quor_Dir.clear();
}

// Cancel gives the comments back, and with them the names of the setting
// buttons, whichever setting was chosen when the panel opens again.
TEST_F(Settings_Panel, Cancel_Gives_The_Comments_Back) {
  String_To_Short_String("Pipe A", Q.Para_Setting[6].Para_Comments);
  // Two settings are edited in one visit, 2 and then 4. Cancel has to undo both, not just the one
  // chosen last.
  Step([&] { Press("Btn_Save_Para_1"); });
  Step([&] { Type("Changed"); });
  Step([&] { Press("Btn_Save_Para_3"); });
  Step([&] { Type("Changed too"); });
  Step([&] { Press("Btn_Pnl_Settings_Cancel"); });
  Q.Execution_Code = Cmd_Save_Settings;
  Execute::Execute_Function();
  EXPECT_TRUE(Scripted_Pump::Done());
  EXPECT_EQ(Q.Exit_Panel, 2);
  EXPECT_EQ(Comment(2), "Default");
  EXPECT_EQ(Comment(4), "Default");
  EXPECT_EQ(Get<TNv_Button_V1>("Btn_Pnl_Settings_Cancel").Status(), Btn_Off);

  std::vector<std::string> Captions;
  // The captions are read while the panel is open again, before the second Cancel, so they are the
  // ones a user would see.
  Step([&] {
    for (int n = 1; n <= 9; ++n) Captions.push_back(Get<TNv_Button_V1>("Btn_Save_Para_" + std::to_string(n)).Caption());
  });
  Step([&] { Press("Btn_Pnl_Settings_Cancel"); });
  // The panel is reopened by the other command; the names have to be right there as well.
  Q.Execution_Code = Cmd_Recall_Settings;
  Execute::Execute_Function();
  EXPECT_TRUE(Scripted_Pump::Done());
  EXPECT_EQ(Captions, (std::vector<std::string>{"1: Default", "2: Default", "3: Default", "4: Default", "5: Pipe A",
                                                "6: Default", "7: Default", "8: Default", "9: Default"}));
}

// ---- Recall from a file

// The settings the fake get-file flow "reads": another sound speed, the
// multiplexer and simultaneous acquisition on, and the file's model.
constexpr int32_t File_Sound_Speed = 999;
// The two multiplexer bits that a recall from a file must not leave on.
const int32_t Mpx_On_Simultaneous = (1 << Mpx_On_Bit) | (1 << Mpx_Simultaneous_Bit);

// Puts a fake in place of the get-file flow and notes what the program had prepared when it called
// it: settings marked read-only, and the model saved before the file could change it.
class Recall_From_File : public Settings_Panel {
 protected:
  int32_t Flow_Calls = 0;
  bool Read_Only_Seen = false;
  int32_t Saved_Model_Seen = 0;

  // The get-file flow answers R after loading a file of model Model (no
  // file read at all when Model is 0).
  void Flow(int32_t R, int32_t Model) {
    Data_File_Services().Select_File_To_Read = [this, R, Model] {
      ++Flow_Calls;
      Read_Only_Seen = Q.Read_Only_Settings;
      Saved_Model_Seen = Q.Ryn_Model_Saved;
      // With no file read nothing in Q changes, as when the user cancels at once.
      if (Model != 0) {
        Q.Ryn_Model = Model;
        Q.Sound_Speed = File_Sound_Speed;
        Q.Mpx_Mode |= Mpx_On_Simultaneous;
        // The channel is overwritten as well as the values in force, so giving the old state back
        // has to cover both.
        Parameter::Write_Para_Fct_And_Tgc(Q.Current_Channel);
      }
      return R;
    };
  }
};

// A recall pushes the state before the flow unless a replay or the tour is on, and the push must
// be ended exactly once on each way out. The counter starts at 1 from a push made here: 2
// afterwards would mean a state left over, 0 a state taken that belonged to someone else.
TEST_F(Recall_From_File, The_State_Pushed_Ends_Exactly_Once) {
  struct Case {
    const char* Name;
    // R is the flow's answer: 1 for a file accepted, 2 for cancelled or refused, 0 when the
    // program is quitting.
    int32_t R, File_Model;
    bool Replay;
    int32_t Demo;
    bool Taken, Pushed;
    std::vector<Question> Asked;
  };
  const Question Other_Model{"Settings can not be used", "The selected file comes from ", "a RynE", "", "Continue"};
  const Question Other_Model_D{"Settings can not be used", "The selected file comes from ", "a RynD", "", "Continue"};
  const Case Cases[] = {
      {"taken", 1, Model_RynC, false, 0, true, true, {}},
      {"cancelled", 2, 0, false, 0, false, true, {}},
      {"not taken (a damaged or too old file)", 2, Model_RynC, false, 0, false, true, {}},
      {"another model", 1, Model_RynE, false, 0, false, true, {Other_Model}},
      {"another model, not taken", 2, Model_RynD, false, 0, false, true, {Other_Model_D}},
      {"ended by a quit", 0, 0, false, 0, false, true, {}},
      {"taken during a replay", 1, Model_RynC, true, 0, true, false, {}},
      {"cancelled during a replay", 2, 0, true, 0, false, false, {}},
      {"another model during a replay", 1, Model_RynE, true, 0, true, false, {}},
      {"taken during the tour", 1, Model_RynC, false, 2, true, false, {}},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    // Googletest calls SetUp once per test, so each case calls it again to start from the same
    // state.
    SetUp();
    // A state of someone else's below: it must stay there.
    Q.Save_Ryn_State_Counter = 0;
    Parameter::Save_Current_Ryn_State();
    Q.Cine_Mode = c.Replay;
    Q.Current_Demo_Mode = c.Demo;
    // The multiplexer is on and simultaneous acquisition off before the recall. The fake file sets
    // both bits, so a state given back must lose one of them, and a recall that is taken must
    // clear both.
    Q.Mpx_Mode = Set_Mpx_First_Channel(1 << 4 | 1 << 5, 1) | (1 << Mpx_On_Bit);
    const int32_t Mode_Before = Q.Mpx_Mode;
    Q.Sound_Speed = 1480;
    Parameter::Write_Para_Fct_And_Tgc(1);
    Asked.Questions.clear();
    Flow_Calls = 0;
    Flow(c.R, c.File_Model);
    // Cleared so that the 1 or 2 checked below can only come from this recall.
    Q.Exit_Panel = 0;

    EXPECT_EQ(Press("Btn_Pnl_Settings_From_File").Status(), Btn_Off);
    EXPECT_EQ(Flow_Calls, 1);
    EXPECT_TRUE(Read_Only_Seen);
    EXPECT_FALSE(Q.Read_Only_Settings);
    EXPECT_EQ(Saved_Model_Seen, Model_RynC);
    // During a replay the file's model stays in force, even a different one; otherwise the model
    // must be the RynC again, whatever the file held.
    EXPECT_EQ(Q.Ryn_Model, c.Replay ? (c.File_Model != 0 ? c.File_Model : Model_RynC) : Model_RynC);
    EXPECT_EQ(Asked.Questions, c.Asked);
    EXPECT_EQ(Q.Save_Ryn_State_Counter, 1);
    EXPECT_EQ(Q.Exit_Panel, c.Taken ? 1 : 2);
    if (c.Taken) {
      EXPECT_EQ(Q.Sound_Speed, File_Sound_Speed);
      EXPECT_EQ(Q.Mpx_Mode & Mpx_On_Simultaneous, 0);
    } else if (c.Pushed) {
      // Given back as it was, the multiplexer word included.
      EXPECT_EQ(Q.Sound_Speed, 1480);
      EXPECT_EQ(Q.Mpx_Mode, Mode_Before);
    }
    // SetUp does not touch these two, so they are put back here before the next case.
    Q.Cine_Mode = false;
    Q.Current_Demo_Mode = 0;
  }
}

// The from-file button ends the panel by itself, with no accept or cancel after it: no file gives
// 2, a file of the same model 1, one of another model 2.
TEST_F(Recall_From_File, Through_The_Recall_Command_The_Panel_Ends_With_The_Flow) {
  for (const auto& [File_Model, Result] : {std::pair{0, 2}, std::pair{Model_RynC, 1}, std::pair{Model_RynE, 2}}) {
    SCOPED_TRACE(File_Model);
    SetUp();
    Q.Save_Ryn_State_Counter = 0;
    Flow(File_Model != 0 ? 1 : 2, File_Model);
    bool Hidden_During_Flow = false;
    // The flow is copied before its slot is overwritten, and the wrapper keeps the copy; reading
    // the slot again inside the wrapper would call the wrapper itself.
    auto Inner = Data_File_Services().Select_File_To_Read;
    Data_File_Services().Select_File_To_Read = [&, Inner] {
      Hidden_During_Flow = !Get("Pnl_Settings_Save_Recall").Visible();
      return Inner();
    };
    Step([&] { Press("Btn_Pnl_Settings_From_File"); });
    Q.Execution_Code = Cmd_Recall_Settings;
    Execute::Execute_Function();
    EXPECT_TRUE(Scripted_Pump::Done());
    EXPECT_TRUE(Hidden_During_Flow);
    EXPECT_EQ(Q.Exit_Panel, Result);
    EXPECT_EQ(Panels::Open_Panel_Count(), 0);
    EXPECT_FALSE(Get("Pnl_Settings_Save_Recall").Visible());
    // No state was on the stack before, so none may be left after the command.
    EXPECT_EQ(Q.Save_Ryn_State_Counter, 0);
    EXPECT_EQ(Q.Ryn_Model, Model_RynC);
  }
}

// The real get-file flow on a measurement file written here.
class Recall_From_Measurement_File : public flow_test::File_Flow_Test {
 protected:
  void SetUp() override {
    File_Flow_Test::SetUp();
    Q.Ryn_Model = Q.Ryn_Model_Simul = Model_RynC;
    Q.Main_Initialize = false;
  }
  // A file of the given model whose channel 1 has the given sound speed;
  // the set-up in force is left as it was.
  void Write_File(const std::string& Name, int32_t Model, int32_t Sound_Speed, bool Triggered = false) {
    // The three values that are changed for the recording are kept here and put back after it.
    const int32_t Info = Q.Freq_AD_Info, Speed = Q.Sound_Speed, Trigger = Q.Trigger_Mode;
    // The reader knows a RynE's file by the low byte of its A/D word.
    if (Model == Model_RynE) Q.Freq_AD_Info = static_cast<int32_t>((static_cast<uint32_t>(Info) & ~0xFFu) | 3u);
    Q.Sound_Speed = Sound_Speed;
    Q.Trigger_Mode = Put_Bit(Q.Trigger_Mode, Trig_On_Bit, Triggered);
    // The channel is written before the recording, because the file has to carry these values for
    // channel 1.
    Parameter::Write_Para_Fct_And_Tgc(1);
    Q.Last_Used_FileName = Name;
    ASSERT_EQ(Disk::Record_Measure(), 0);
    Q.Freq_AD_Info = Info;
    Q.Sound_Speed = Speed;
    Q.Trigger_Mode = Trigger;
    Parameter::Write_Para_Fct_And_Tgc(1);
  }
  void Recall(const std::string& Name, int32_t Exit) {
    // The first step picks the file, the second ends the get-file panel the way the user would: 1
    // opens the file, 2 cancels. Both copy their argument, as they run later, inside the handler.
    Step([Name] { Q.Last_Used_FileName = Name; });
    Step([Exit] { Q.Exit_Panel = Exit; });
    auto* b = Find<TNv_Button_V1>("Btn_Pnl_Settings_From_File");
    b->SetStatus(Btn_On);
    b->Change_State();
    EXPECT_TRUE(Scripted_Pump::Done());
    EXPECT_FALSE(Visible("Pnl_GetFile"));
  }
};

TEST_F(Recall_From_Measurement_File, Taken_Cancelled_Or_From_Another_Model) {
  Write_File("FromC", Model_RynC, 1456);
  Write_File("FromE", Model_RynE, 1457);
  Write_File("Triggered", Model_RynC, 1456, true);
  struct Case {
    const char* Name;
    const char* File;
    int32_t Exit;
    bool Taken;
    std::vector<Question> Asked;
  };
  const Case Cases[] = {
      {"taken", "FromC", 1, true, {}},
      {"taken, the trigger switched on",
       "Triggered",
       1,
       true,
       {{"Warning", "The recalled parameters use the trigger", "The acquisition will wait for the trigger", "",
         "Continue"}}},
      {"cancelled", "FromC", 2, false, {}},
      {"another model",
       "FromE",
       1,
       false,
       {{"Settings can not be used", "The selected file comes from ", "a RynE", "", "Continue"}}},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    Q.Ryn_Model = Model_RynC;
    Q.Sound_Speed = 1480;
    Q.Current_Channel = 1;
    Parameter::Write_Para_Fct_And_Tgc(1);
    Q.Mpx_Mode = Set_Mpx_First_Channel(1 << 4 | 1 << 5, 1) | Mpx_On_Simultaneous;
    // The trigger is off before each recall, so the file recorded with it on is a change from off
    // to on and must bring the warning.
    Q.Trigger_Mode = Clear_Bit(Q.Trigger_Mode, Trig_On_Bit);
    const int32_t Mode_Before = Q.Mpx_Mode;
    Q.Save_Ryn_State_Counter = 0;
    Questions.clear();
    Recall(c.File, c.Exit);
    EXPECT_EQ(Questions, c.Asked);
    EXPECT_EQ(Q.Save_Ryn_State_Counter, 0);
    EXPECT_EQ(Q.Ryn_Model, Model_RynC);
    EXPECT_EQ(Q.Exit_Panel, c.Taken ? 1 : 2);
    // Reading settings from a measurement file must not leave the program in replay.
    EXPECT_FALSE(Q.Cine_Mode);
    if (c.Taken) {
      EXPECT_EQ(Q.Sound_Speed, 1456);
      EXPECT_EQ(Q.Mpx_Mode & Mpx_On_Simultaneous, 0);
    } else {
      EXPECT_EQ(Q.Sound_Speed, 1480);
      EXPECT_EQ(Q.Mpx_Mode, Mode_Before);
    }
  }
}

}  // namespace
