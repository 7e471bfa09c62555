// The TGC panel on the main window: opened from the Tools menu, its gains,
// custom cells, mode and displays, Accept and Cancel (the cells and the
// engine's table given back), its modal help panel, and the abandon of an
// open definition when the program closes in a TGC display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Commands.h"
#include "engine/Main_Window_Services.h"
#include "engine/Parameter.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Ryn_Init.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Panels.h"
#include "mainwindow/Tgc_Open.h"
#include "platform/gui/Std_Controls.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/upper/Main_Window_Fixture.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace {

using gui::test::Scripted_Pump;

// Cells of one channel in Q.Channels_Tgc. The channels lie one after the other, so channel c
// starts at index (c - 1) * 2048.
constexpr int32_t Cells = 2048;
// Slope and Custom are values of Q.Tgc_Mode and also the item indexes of Combo_Tgc_Mode; the cases
// use the bare 0 and 2 for uniform and auto.
constexpr int32_t Slope = 1;
constexpr int32_t Custom = 3;
// The number of the menu in Q.Flg_Menu.Btn_Name, counted from 1: "Btn_Menu_Tools" is the eighth
// name that SetUp fills in.
constexpr int32_t Tools_Menu = 8;

// Drives the panel as a user would: a helper sets a control's state, then calls its bound handler
// in the same thread. The handlers work on the global Q, so the effects can be read as soon as the
// helper returns. An expected restart is only the code left in Q.Execution_Code; the cases do not
// execute it.
class Tgc_Panel : public ::testing::Test {
 public:  // the cases' actions call the helpers
  upper_test::Main_Window Win;

  // Also called again inside the loops of two cases, so it must set every value those cases
  // compare and not rely on a fresh Q.
  void SetUp() override {
    Scripted_Pump::Clear();
    Panels::Set_Message_Pump(&Scripted_Pump::Pump);
    Parameter::Install_Parameter_Limits();
    Parameter::Read_Default_Parameters_Fct();
    Parameter::Compute_Para();
    Q.Current_Channel = 1;
    Parameter::Write_Para_Fct_And_Tgc(1);
    // With the start-up flag down the refresh runs, which the cases calling Update_Button_Value
    // need.
    Q.Main_Initialize = false;
    const char* Menus[] = {"Btn_Menu_File", "Btn_Menu_Preferences", "Btn_Menu_Parameters", "Btn_Menu_Compute",
                           "Btn_Menu_Display", "Btn_Menu_Filters", "Btn_Menu_Cursors", "Btn_Menu_Tools",
                           "Btn_Menu_Help", "Btn_Menu_Mpx", "Btn_Menu_ZUZ_MD"};
    for (int k = 1; k <= 11; ++k) Q.Flg_Menu.Btn_Name[k] = Menus[k - 1];
    // Channel 2 is the current one; every channel has its own cells.
    Q.Current_Channel = 2;
    // 2048 % 97 is 11, so channel 1 starts with 0, channel 2 with 11 and channel 3 with 22.
    // Neighbouring channels thus differ at each cell, and a copy taken from or written to the
    // wrong channel shows up.
    for (int32_t i = 0; i < Nb_Channels * Cells; ++i) Q.Channels_Tgc[i] = static_cast<uint8_t>(i % 97);
    Q.Assisted_Mode = false;
    // The start, end, mode and display set here are the state from before the opening; the cases
    // look for these values in the saved fields and again after Cancel.
    Q.Tgc_Start = 100;
    Q.Tgc_End = 150;
    Q.Tgc_Mode = Slope;
    Q.Measured_Data = Meas_Velocity;
    Q.RynE_Mod_Fct1 = 0;
    Q.Execution_Code = Cmd_None;
  }
  void TearDown() override {
    // Some cases end with the panel still open, and Q outlives the fixture; the closing is told
    // here so that the next case does not start with an open definition.
    Tgc_Open::Tgc_Panel_Closed();
    Scripted_Pump::Clear();
    Panels::Set_Message_Pump(nullptr);
    Panels::Reset();
  }

  template <class T = gui::Control>
  T& Get(const std::string& Name) {
    T* c = Win.Find<T>(Name);
    // Throwing ends the case with the name of the missing control, where a null pointer would be
    // dereferenced by the caller.
    if (c == nullptr) throw std::runtime_error("no control " + Name);
    return *c;
  }
  // A press of the user: the button flips, then its handler runs.
  TNv_Button_V1& Press(const std::string& Name) {
    auto& b = Get<TNv_Button_V1>(Name);
    b.SetStatus(b.Status() == Btn_Off ? Btn_On : Btn_Off);
    // An EXPECT, because ASSERT cannot be used in a function that returns a value. The test on the
    // next line then keeps an unbound handler from being called.
    EXPECT_TRUE(b.OnChange_State) << Name << " unbound";
    if (b.OnChange_State) b.OnChange_State(&b);
    return b;
  }
  void Enter(const std::string& Name, double dB) {
    auto& b = Get<TNv_Value_Button_V1>(Name);
    // Setting the value does not stand for the user's entry by itself here; the handler is called
    // explicitly below, and it reads the gain in dB from the button.
    b.SetBtn_Value(dB);
    EXPECT_TRUE(b.OnNewValue) << Name << " unbound";
    if (b.OnNewValue) b.OnNewValue(&b);
  }
  void Choose_Mode(int Index) {
    auto& c = Get<gui::Combo_Box>("Combo_Tgc_Mode");
    // The index is the mode itself, 0 to 3; -1 clears the choice, which the handler must not take
    // for a mode.
    c.Set_Item_Index(Index);
    EXPECT_TRUE(c.OnChange) << "Combo_Tgc_Mode unbound";
    if (c.OnChange) c.OnChange(&c);
  }
  // "Define TGC" chosen in the dropped Tools menu.
  void Define_Tgc() {
    // The menu is dropped first, so each opening through this helper also goes through the closing
    // of the Tools menu.
    Panels::Enter_Menu(Tools_Menu);
    Press("Btn_Tgc_Define");
  }
  static std::vector<uint8_t> Channel_Cells(int32_t Channel) {
    // Channels count from 1: channel 2 covers the indexes 2048 to 4095.
    const auto first = Q.Channels_Tgc.begin() + (Channel - 1) * Cells;
    return {first, first + Cells};
  }
  // The engine's own table, separate from the cells of the channels; cases fill it with a marker
  // to see whether a handler wrote to it.
  static std::vector<uint8_t> Table() { return {Q.Tgc_Values.begin(), Q.Tgc_Values.end()}; }
  // A measurement cursor in use in slot 1.
  static void Cursor_In_Use() {
    // Removal is recognised by the reverse of this state: the curve of the slot at -1 and the
    // count at 0.
    Q.Quor_Cursors[1].Quor_Curve = 1;
    Q.Quor_Cursors[1].Visible = true;
    Q.Quor_Nb_Cursors = 1;
  }
};

// ---- Opening ----------------------------------------------------------------------------------

TEST_F(Tgc_Panel, Define_Tgc_Closes_The_Menu_And_Opens_The_Panel_On_The_Echo) {
  Q.RynE_Mod_Fct1 = 0x10;  // the extender on: the instrument gets the TGC bit too
  // Shown beforehand so that its being hidden further down is the work of the opening.
  Get("Pnl_Manual_Parameters").Show();
  Panels::Enter_Menu(Tools_Menu);
  ASSERT_TRUE(Get("Pnl_Tools").Visible());
  // Copied before the press, since the saved cells must equal those from before the opening.
  const std::vector<uint8_t> Before = Channel_Cells(2);

  TNv_Button_V1& b = Press("Btn_Tgc_Define");
  EXPECT_EQ(b.Status(), Btn_Off);
  EXPECT_EQ(Q.Flg_Menu.NoMenu, 0);
  EXPECT_EQ(Get<TNv_Button_V1>("Btn_Menu_Tools").Status(), Btn_Off);
  EXPECT_FALSE(Get("Pnl_Tools").Visible());
  EXPECT_FALSE(Get("Pnl_Manual_Parameters").Visible());
  EXPECT_EQ(Q.Exit_Panel, 1);
  EXPECT_TRUE(Get("Pnl_Tgc").Visible());
  EXPECT_FALSE(Panels::Mouse_Is_Forced_In_A_Panel());  // floating, not modal
  // These saved fields are what Cancel and the shutdown give back, so they must be filled before
  // the display is switched to the echo.
  EXPECT_EQ(Q.Tgc_Start_Saved, 100);
  EXPECT_EQ(Q.Tgc_End_Saved, 150);
  EXPECT_EQ(Q.Tgc_Mode_Saved, Slope);
  EXPECT_EQ(Q.Measured_Data_Saved, Meas_Velocity);
  EXPECT_TRUE(std::equal(Before.begin(), Before.end(), Q.Tgc_Values_Saved.begin()));
  // Bit 0 joins the extender's 0x10. Accept and Cancel take it off again, back to 0x10.
  EXPECT_EQ(Q.RynE_Mod_Fct1, 0x11);
  EXPECT_EQ(Q.Measured_Data, Meas_Echo_Tgc);
  EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
}

TEST_F(Tgc_Panel, Define_Tgc_Ends_A_Waiting_Manual_Parameters_Panel) {
  gui::Control& Manual = Get("Pnl_Manual_Parameters");
  // Queued before the panel opens, because Open_Panel returns only when the wait is over; the
  // press therefore happens inside that wait.
  Scripted_Pump::Add_Step([this] { Press("Btn_Tgc_Define"); });
  EXPECT_EQ(Panels::Open_Panel(&Manual), 1);
  EXPECT_TRUE(Scripted_Pump::Done());
  // The waiting panel must have left the list of open panels, and the TGC panel must not have
  // entered it, as it floats.
  EXPECT_EQ(Panels::Open_Panel_Count(), 0);
  EXPECT_FALSE(Manual.Visible());
  EXPECT_TRUE(Get("Pnl_Tgc").Visible());
  EXPECT_FALSE(Panels::Mouse_Is_Forced_In_A_Panel());
}

// ---- Gains, custom cells, mode and displays ----------------------------------------------------

TEST_F(Tgc_Panel, Start_And_End_Take_The_Gain_Byte) {
  const struct {
    double dB;
    // The bytes fit (dB + 40) * 255 / 80, rounded. 1 dB gives 130.69, so 131; 0 dB gives 127.5 and
    // goes to 128, while -16 dB gives 76.5 and goes to 76.
    int32_t Byte;
  } Cases[] = {{0, 128}, {1, 131}, {-40, 0}, {40, 255}, {-1, 124}, {-32, 26}, {-16, 76}};  // halves to the even byte
  Define_Tgc();
  for (const auto& c : Cases) {
    for (const char* Name : {"Btn_Tgc_Start", "Btn_Tgc_End"}) {
      // -1 is no gain byte, so a value found afterwards was written by this entry and not left
      // from the previous one.
      Q.Tgc_Start = Q.Tgc_End = -1;
      Q.Execution_Code = Cmd_None;
      Enter(Name, c.dB);
      EXPECT_EQ(std::string(Name) == "Btn_Tgc_Start" ? Q.Tgc_Start : Q.Tgc_End, c.Byte) << Name << " " << c.dB;
      EXPECT_EQ(Q.Execution_Code, Cmd_Restart) << Name;
    }
  }
}

TEST_F(Tgc_Panel, Start_Writes_The_Custom_Cells_Of_The_Current_Channel) {
  const struct {
    const char* Name;
    int32_t Mode, From, To;
    // Cells count from 1 and both ends are included. A range whose start is above its end, such as
    // 21 to 20, selects nothing; one that goes past the cells is cut to 1 to 2048.
    int32_t First_Set, Last_Set;  // 0, 0: no cell changes
  } Cases[] = {
      {"custom range", Custom, 10, 20, 10, 20},
      {"one cell", Custom, 2048, 2048, 2048, 2048},
      {"no range chosen", Custom, 21, 20, 0, 0},
      {"slope mode", Slope, 10, 20, 0, 0},
      {"range beyond the cells", Custom, -5, 5000, 1, 2048},
  };
  Define_Tgc();
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    // Two different markers, 7 for the cells and 9 for the engine's table, tell an untouched value
    // from the 131 that 1 dB gives.
    for (int32_t i = 0; i < Nb_Channels * Cells; ++i) Q.Channels_Tgc[i] = 7;
    Q.Tgc_Values.Fill(9);
    Q.Tgc_Mode = c.Mode;
    Q.Tgc_Custom_Cell_From = c.From;
    Q.Tgc_Custom_Cell_To = c.To;
    Q.Execution_Code = Cmd_None;
    Enter("Btn_Tgc_Start", 1);
    // The start gain is taken in each case, even where no cell changes.
    EXPECT_EQ(Q.Tgc_Start, 131);
    EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
    const std::vector<uint8_t> Ch2 = Channel_Cells(2);
    for (int32_t n = 1; n <= Cells; ++n) {
      const bool Set = c.First_Set != 0 && n >= c.First_Set && n <= c.Last_Set;
      // ASSERT stops at the first wrong cell instead of reporting up to 2048 of them.
      ASSERT_EQ(Ch2[n - 1], Set ? 131 : 7) << "cell " << n;
    }
    // Without the cut, the range -5 to 5000 of channel 2 would run from index 2042, in channel 1,
    // to 7047, past the whole of channel 3.
    for (int32_t ch : {1, 3}) EXPECT_EQ(Channel_Cells(ch), std::vector<uint8_t>(Cells, 7)) << "channel " << ch;
    EXPECT_EQ(Table(), std::vector<uint8_t>(Cells, 9));
  }
}

TEST_F(Tgc_Panel, Force_All_Sets_Every_Cell_Of_The_Channel_Whatever_The_Mode) {
  Define_Tgc();
  for (int32_t Mode = 0; Mode <= 3; ++Mode) {
    for (int32_t i = 0; i < Nb_Channels * Cells; ++i) Q.Channels_Tgc[i] = 7;
    Q.Tgc_Mode = Mode;
    // A narrow range is chosen on purpose: the forced gain must reach all 2048 cells in spite of
    // it, in custom mode too.
    Q.Tgc_Custom_Cell_From = 10;
    Q.Tgc_Custom_Cell_To = 20;
    Q.Execution_Code = Cmd_None;
    Enter("Btn_Tgc_Force_All", -40);
    EXPECT_EQ(Channel_Cells(2), std::vector<uint8_t>(Cells, 0)) << "mode " << Mode;
    for (int32_t ch : {1, 3}) EXPECT_EQ(Channel_Cells(ch), std::vector<uint8_t>(Cells, 7)) << "channel " << ch;
    EXPECT_EQ(Q.Tgc_Mode, Mode);
    EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
  }
}

TEST_F(Tgc_Panel, Mode_Displays_And_Recompute_Restart) {
  const struct {
    const char* Name;
    // The action receives the fixture as an argument because the table is static in form and its
    // lambdas capture nothing.
    std::function<void(Tgc_Panel&)> Act;
    int32_t Mode, Measured_Data;
  } Cases[] = {
      {"uniform", [](Tgc_Panel& t) { t.Choose_Mode(0); }, 0, Meas_Echo_Tgc},
      {"custom", [](Tgc_Panel& t) { t.Choose_Mode(3); }, Custom, Meas_Echo_Tgc},
      {"auto", [](Tgc_Panel& t) { t.Choose_Mode(2); }, 2, Meas_Echo_Tgc},
      {"profile and TGC", [](Tgc_Panel& t) { t.Press("Btn_Tgc_Display_Profile_Tgc"); }, Slope, Meas_Velocity_Tgc},
      {"echo and TGC", [](Tgc_Panel& t) { t.Press("Btn_Tgc_Display_Echo_Tgc"); }, Slope, Meas_Echo_Tgc},
      {"recompute", [](Tgc_Panel& t) { t.Press("Btn_Tgc_Auto_Recompute"); }, Slope, Meas_Echo_Tgc},
  };
  Define_Tgc();
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    // Each case starts from slope and echo, so only the expected field may differ afterwards. For
    // the echo and recompute buttons neither changes, and the restart is what shows that the
    // handler ran.
    Q.Tgc_Mode = Slope;
    Q.Measured_Data = Meas_Echo_Tgc;
    Q.Execution_Code = Cmd_None;
    c.Act(*this);
    EXPECT_EQ(Q.Tgc_Mode, c.Mode);
    EXPECT_EQ(Q.Measured_Data, c.Measured_Data);
    EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
  }
  EXPECT_EQ(Get<TNv_Button_V1>("Btn_Tgc_Auto_Recompute").Status(), Btn_Off);
  // A cleared choice is no mode.
  Q.Execution_Code = Cmd_None;
  // The mode is still the slope left by the last case, and no restart may be asked for a choice
  // that is not one.
  Choose_Mode(-1);
  EXPECT_EQ(Q.Tgc_Mode, Slope);
  EXPECT_EQ(Q.Execution_Code, Cmd_None);
}

TEST_F(Tgc_Panel, Leaving_The_Custom_Mode_Removes_Its_Cursors) {
  const struct {
    int32_t From, To;
    // Cursors go only when the mode really leaves custom; choosing custom again, or changing
    // between other modes, keeps them.
    bool Removed;
  } Cases[] = {{Custom, 0, true}, {Custom, Slope, true}, {Custom, 2, true}, {Custom, Custom, false}, {Slope, 0, false}};
  Define_Tgc();
  for (const auto& c : Cases) {
    SCOPED_TRACE(std::to_string(c.From) + " to " + std::to_string(c.To));
    Q.Tgc_Mode = c.From;
    Q.Show_Cursors = true;
    Cursor_In_Use();
    // The refresh brings up the cursor values panel. None is called after the choice, so the
    // handler itself has to hide the panel.
    Affi_Ryn::Update_Button_Value();
    ASSERT_TRUE(Get("Pnl_Cursors_Values").Visible());
    Choose_Mode(c.To);
    EXPECT_EQ(Q.Quor_Nb_Cursors, c.Removed ? 0 : 1);
    EXPECT_EQ(Get("Pnl_Cursors_Values").Visible(), !c.Removed);
  }
}

// ---- Accept and Cancel ------------------------------------------------------------------------

TEST_F(Tgc_Panel, Accept_Keeps_The_New_Definition) {
  Q.RynE_Mod_Fct1 = 0x10;
  Define_Tgc();
  Cursor_In_Use();
  // 40 dB is byte 255 for the start; the 0 dB forced next puts 128 in each cell of the channel.
  // Both must survive Accept.
  Enter("Btn_Tgc_Start", 40);
  Enter("Btn_Tgc_Force_All", 0);
  // Leaves the display on velocity with TGC, so the plain velocity expected after Accept has to
  // come from the value saved at the opening.
  Press("Btn_Tgc_Display_Profile_Tgc");
  Q.Execution_Code = Cmd_None;

  TNv_Button_V1& b = Press("Btn_Pnl_Tgc_Accept");
  EXPECT_EQ(b.Status(), Btn_Off);
  EXPECT_EQ(Q.Quor_Cursors[1].Quor_Curve, -1);
  EXPECT_EQ(Q.Quor_Nb_Cursors, 0);
  EXPECT_EQ(Q.Measured_Data, Meas_Velocity);
  EXPECT_FALSE(Get("Pnl_Tgc").Visible());
  EXPECT_EQ(Q.RynE_Mod_Fct1, 0x10);
  EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
  EXPECT_EQ(Q.Tgc_Start, 255);
  EXPECT_EQ(Channel_Cells(2), std::vector<uint8_t>(Cells, 128));
  EXPECT_FALSE(Q.Tgc_Panel_Open);

  // The next opening keeps the accepted state for its own Cancel.
  Define_Tgc();
  // Each opening saves anew. If the first copy were kept, a later Cancel would undo a definition
  // already accepted.
  EXPECT_EQ(Q.Tgc_Start_Saved, 255);
  EXPECT_EQ(Q.Tgc_Values_Saved[0], 128);
}

TEST_F(Tgc_Panel, Cancel_Gives_Back_The_Mode_And_The_Cells) {
  const struct {
    const char* Name;
    // The mode at the opening, not the one at Cancel, decides whether the engine's table gets the
    // copy: opened in custom and then switched to slope, it still does not.
    int32_t Mode_At_Opening;
    std::function<void(Tgc_Panel&)> Changes;
    bool Table_Back;  // the engine's table gets the copy too (not custom)
  } Cases[] = {
      {"force all in custom", Custom, [](Tgc_Panel& t) { t.Enter("Btn_Tgc_Force_All", 40); }, false},
      {"force all in slope", Slope, [](Tgc_Panel& t) { t.Enter("Btn_Tgc_Force_All", 40); }, true},
      {"custom cells then slope", Custom,
       [](Tgc_Panel& t) {
         Q.Tgc_Custom_Cell_From = 1;
         Q.Tgc_Custom_Cell_To = 100;
         // Puts 0 in cells 1 to 100 while the mode is still custom; after the switch to slope the
         // same entry would write no cell.
         t.Enter("Btn_Tgc_Start", -40);
         t.Choose_Mode(Slope);
       },
       false},
      {"slope then custom", Slope,
       [](Tgc_Panel& t) {
         t.Choose_Mode(Custom);
         Q.Tgc_Custom_Cell_From = 5;
         Q.Tgc_Custom_Cell_To = 6;
         t.Enter("Btn_Tgc_Start", 10);
       },
       true},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    // Brings back the cell pattern and the gains for each case; the Cancel of the previous round
    // has already closed its panel.
    SetUp();
    Q.Tgc_Mode = c.Mode_At_Opening;
    // On at the opening and switched off before Cancel, so that finding it on again proves it was
    // saved and restored.
    Q.Assisted_Mode = true;
    Q.RynE_Mod_Fct1 = 0x10;
    const std::vector<uint8_t> Before = Channel_Cells(2);
    const std::vector<uint8_t> Other = Channel_Cells(3);
    Define_Tgc();
    Cursor_In_Use();
    c.Changes(*this);
    Enter("Btn_Tgc_End", 20);
    Press("Btn_Tgc_Display_Profile_Tgc");
    Q.Assisted_Mode = false;
    Q.Tgc_Values.Fill(33);  // what the restarts made of the new definition
    Q.Execution_Code = Cmd_None;

    TNv_Button_V1& b = Press("Btn_Pnl_Tgc_Cancel");
    EXPECT_EQ(b.Status(), Btn_Off);
    EXPECT_EQ(Q.Tgc_Mode, c.Mode_At_Opening);
    EXPECT_EQ(Q.Tgc_Start, 100);
    EXPECT_EQ(Q.Tgc_End, 150);
    EXPECT_TRUE(Q.Assisted_Mode);
    EXPECT_EQ(Q.Measured_Data, Meas_Velocity);
    EXPECT_EQ(Channel_Cells(2), Before);
    EXPECT_EQ(Channel_Cells(3), Other);
    // The marker 33 remains where Cancel must leave the table alone; elsewhere the whole table
    // equals the cells of channel 2 from before.
    EXPECT_EQ(Table(), c.Table_Back ? Before : std::vector<uint8_t>(Cells, 33));
    EXPECT_FALSE(Get("Pnl_Tgc").Visible());
    EXPECT_EQ(Q.Quor_Nb_Cursors, 0);
    EXPECT_EQ(Q.Quor_Cursors[1].Quor_Curve, -1);
    EXPECT_EQ(Q.RynE_Mod_Fct1, 0x10);
    EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
    EXPECT_FALSE(Q.Tgc_Panel_Open);
  }
}

// ---- Help panel -------------------------------------------------------------------------------

TEST_F(Tgc_Panel, Help_Opens_Modally_Over_The_Panel_And_Close_Ends_It) {
  Define_Tgc();
  Choose_Mode(Custom);
  Affi_Ryn::Update_Button_Value();  // as the restart does: the custom controls shown
  Win.Window().Set_Focus();
  EXPECT_FALSE(Win.Shot("tgc_panel_custom.png").empty());
  Q.Execution_Code = Cmd_None;
  const int32_t Start = Q.Tgc_Start;
  const std::vector<uint8_t> Cells_Before = Channel_Cells(2);

  gui::Control& Help = Get("Pnl_Tgc_Custom_Help");
  bool Seen_Modal = false;
  // The steps run inside the press of the help button further down, which returns only after the
  // help panel has closed. What holds while it is open can therefore be checked only here.
  Scripted_Pump::Add_Step([&] {
    // The list of open panels counts from 1. Being the single entry also shows that the TGC panel
    // beneath is not modal.
    Seen_Modal = Help.Visible() && Panels::Open_Panel_Count() == 1 && Panels::Open_Panel_At(1) == &Help &&
                 Panels::Panel_In_Which_Mouse_Is_Forced() == &Help;
    EXPECT_FALSE(Win.Shot("tgc_custom_help.png").empty());
  });
  Scripted_Pump::Add_Step([] {});  // the panel waits for its Close
  Scripted_Pump::Add_Step([this] { Press("Btn_Tgc_Custom_Help_Close"); });
  TNv_Button_V1& b = Press("Btn_Tgc_Custom_Help");

  EXPECT_TRUE(Scripted_Pump::Done());
  EXPECT_TRUE(Seen_Modal);
  EXPECT_EQ(b.Status(), Btn_Off);
  EXPECT_EQ(Get<TNv_Button_V1>("Btn_Tgc_Custom_Help_Close").Status(), Btn_Off);
  EXPECT_FALSE(Help.Visible());
  EXPECT_EQ(Panels::Open_Panel_Count(), 0);
  EXPECT_FALSE(Panels::Mouse_Is_Forced_In_A_Panel());
  EXPECT_TRUE(Get("Pnl_Tgc").Visible());
  EXPECT_EQ(Q.Tgc_Start, Start);
  // Reading the help must not touch the definition: same gain, same cells and no restart asked.
  EXPECT_EQ(Channel_Cells(2), Cells_Before);
  EXPECT_EQ(Q.Execution_Code, Cmd_None);
}

// ---- Closing the program in a TGC display -----------------------------------------------------

TEST_F(Tgc_Panel, Shutdown_In_The_Echo_Display_Abandons_Only_A_Panel_Opened_In_This_Run) {
  Q.Simul = true;
  Q.Quor_Cfg_File_Name = "no_configuration_here.bin";  // nothing written
  // Both rounds close the program in the same echo display; they differ in whether the panel was
  // opened in this run.
  for (const bool Opened : {true, false}) {
    SCOPED_TRACE(Opened ? "opened" : "started in the echo display");
    SetUp();
    // Set after SetUp, which loads the default parameters, so that the closing finds the simulated
    // mode whatever those hold.
    Q.Simul = true;
    const std::vector<uint8_t> Before = Channel_Cells(2);
    if (Opened) {
      Define_Tgc();
      Enter("Btn_Tgc_Start", 40);
      // Zeroes the cells of channel 2, so the comparison after the closing fails unless they were
      // really given back.
      Enter("Btn_Tgc_Force_All", -40);
      Choose_Mode(Custom);
    } else {
      // As a configuration stored in the echo display starts: nothing kept.
      Q.Measured_Data = Meas_Echo_Tgc;
      // Zeros in place of saved values: a shutdown that restored them without an opening would
      // turn the start gain 100, the end gain 150 and the cells into 0.
      Q.Tgc_Start_Saved = Q.Tgc_End_Saved = Q.Tgc_Mode_Saved = Q.Measured_Data_Saved = 0;
      Q.Tgc_Values_Saved.Fill(0);
    }
    ASSERT_EQ(Q.Measured_Data, Meas_Echo_Tgc);
    // Cancel in the panel leaves a restart in this field; abandoning at the closing must not
    // replace the quit in the same way.
    Q.Execution_Code = Cmd_Quit;

    EXPECT_EQ(Ryn_Init::End_And_Close(0), 0);
    EXPECT_EQ(Q.Tgc_Start, 100);
    EXPECT_EQ(Q.Tgc_End, 150);
    EXPECT_EQ(Q.Tgc_Mode, Slope);
    EXPECT_EQ(Channel_Cells(2), Before);
    // Only the opened panel has a display to go back to; a program started in the echo display
    // keeps it.
    EXPECT_EQ(Q.Measured_Data, Opened ? Meas_Velocity : Meas_Echo_Tgc);
    EXPECT_FALSE(Get("Pnl_Tgc").Visible());
    EXPECT_EQ(Q.Execution_Code, Cmd_Quit);  // the quit stays
  }
}

}  // namespace
