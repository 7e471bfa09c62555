// The Compute menu on the main window: what each choice measures, which keep
// the cursors and how the menu closes; the gate spectrum's and the flow
// rate's preparations; the spectrum, histogram and trace parameters.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/Bit_Words.h"
#include "engine/Commands.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Panels.h"
#include "mainwindow/Ryn_Init_Graph.h"
#include "platform/gui/Pointer.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Locale.h"
#include "platform/os/Memory.h"
#include "support/datafiles/Measure_File_Builder.h"
#include "support/os/Temp_Dir.h"
#include "support/upper/Display_Fixture.h"
#include "support/upper/Main_Window_Fixture.h"
#include "support/upper/Scripted_Questions.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace {

using upper_test::Question;

// The menu's number, used both as the index of its button's name and as the value of
// Q.Flg_Menu.NoMenu while it is open. NoMenu is 0 when no menu is open.
constexpr int32_t Compute_Menu = 4;

// The expected messages are compared whole with the recorded ones, so a change to one word of the
// program's text fails the tests that use it.
const Question Assisted_Off{"Warning", "Assisted mode will be disabled", "and some parameters may change", "",
                            "Continue"};
const Question Aliasing_Off{"Warning", "The auto correction of the aliasing", "will be disabled", "", "Continue"};
const Question No_Angle{"Warning", "The Doppler angle is not defined correctly",
                        "Please set a value different from 0", "", "Continue"};
const Question No_Flow{"Error", "The flow rate cannot be computed", "for this recording", "", "Continue"};

// The tests work on the global Q, which outlives each fixture object: SetUp must give a known
// value to whatever a test reads, and TearDown must give back what a press left allocated or
// changed.
class Compute_Test : public ::testing::Test {
 protected:
  upper_test::Main_Window Win;
  upper_test::Scripted_Questions Asked;
  quor_test::Temp_Dir Dir;

  void SetUp() override {
    Q.Quor_Dir = Dir.Path();
    upper_test::Set_Display_Globals();
    for (int32_t k = 1; k <= Nb_Channels; ++k) Q.Color_Channel[k] = 0x101010 * k;
    // Values are also checked as text, such as "0.001"; a locale with a decimal comma would break
    // those comparisons.
    os::Set_Decimal_Separator('.');
    Affi_Ryn::Attach_Cursor_Controls();
    // Any angle but 0 lets the flow rate be chosen; the test of the refusal puts 0 itself.
    Q.Doppler_Angle = 70;
    Q.Flg_Menu.Btn_Name[Compute_Menu] = "Btn_Menu_Compute";
    Build_Velocity_With_Cursors({20, 60});
    // Cleared last, so that a command left by the building steps cannot pass for the effect of a
    // press.
    Q.Execution_Code = Cmd_None;
  }
  void TearDown() override {
    Panels::Close_All_Menu_Panels();
    Ryn_Init_Graph::Release_Trace_Buffers();
    os::Use_Locale_Decimal_Separator();
    // Undoes the limit that the lost-recording test sets, which would otherwise reach the tests
    // that follow.
    os::Set_Memory_Limit_For_Tests(-1);
    // Ptr_Mem_Pro_Max is the address of the last byte, not one past it, hence the + 1: a block
    // from 1000 to 1999 is 1000 bytes. The pointer stays null in tests that load no recording.
    if (Q.Ptr_Mem_Pro_Base != nullptr) os::Release_Memory(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1);
    // Nulled together, so that the next TearDown does not release the same block again.
    Q.Ptr_Mem_Pro_Base = Q.Ptr_Mem_Pro_Max = Q.Ptr_Mem_Pro = nullptr;
  }

  // The velocity profile as the reprogramming builds it, with cursors at Gates.
  static void Build_Velocity_With_Cursors(const std::vector<int32_t>& Gates) {
    // The mode comes first, because the display set-up that follows builds the curves for it.
    Q.Measured_Data = Meas_Velocity;
    Ryn_Init_Graph::Ryn_Plot_Init();
    int32_t n = 1;
    Ryn_Init_Graph::Ryn_Plot_Ini_Quor_Curves(n, 1);
    // The set-up of a mode may place cursors of its own; removing them makes the count exactly
    // that of Gates. There are four slots, and a fifth cursor would be ignored.
    Affi_Ryn::Remove_All_Cursors();
    Q.Show_Cursors = true;
    for (int32_t g : Gates) Affi_Ryn::Add_Cursor(1, g);
  }

  // Throws rather than returning null, so a misspelt name ends the test with the name in its
  // message instead of crashing it.
  template <class T = gui::Control>
  T& Get(const std::string& Name) {
    T* c = Win.Find<T>(Name);
    if (c == nullptr) throw std::runtime_error("no control " + Name);
    return *c;
  }
  // A press of the user: the button flips, then its handler runs.
  TNv_Button_V1& Press(const std::string& Name) {
    // The flip works both ways: a button that is On goes Off. A test that needs a given final
    // state must first set the opposite one.
    auto& b = Get<TNv_Button_V1>(Name);
    b.SetStatus(b.Status() == Btn_Off ? Btn_On : Btn_Off);
    // An ASSERT cannot be used in a function that returns a value, so the failure is only recorded
    // and the next line guards the call.
    EXPECT_TRUE(b.OnChange_State) << Name << " is not bound";
    if (b.OnChange_State) b.OnChange_State(&b);
    return b;
  }
  void Enter(const std::string& Name, double Value) {
    auto& v = Get<TNv_Value_Button_V1>(Name);
    // The button's own limits are opened wide so that the value reaches the handler as given. The
    // limits then tested are the handler's: 1000 classes must come out as 256.
    v.SetBtn_Min(-1e9);
    v.SetBtn_Max(1e9);
    v.SetBtn_Value(Value);
    ASSERT_TRUE(v.OnNewValue) << Name << " is not bound";
    v.OnNewValue(&v);
  }
  // The Compute menu open with its drop panel; the pointer inside the panel
  // or away over the plots.
  void Open_Menu(const char* Drop, bool Pointer_Inside) {
    // Named before the menu is entered, so that it opens with the panel the test wants, whichever
    // one the last refresh chose.
    Get<TNv_Button_V1>("Btn_Menu_Compute").SetTag_Str(Drop);
    Panels::Enter_Menu(Compute_Menu);
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    ASSERT_EQ(Q.Flg_Menu.NoMenu, Compute_Menu);
    const gui::Control& d = Get(Drop);
    // The panel's position is relative to the window while the pointer's is on the screen, so the
    // window's origin is added. With the origin at 100, a panel at 20 and 200 wide puts the
    // pointer at 100 + 20 + 100 = 220.
    const gui::Point o = Win.Window().Client_To_Screen({0, 0});
    if (Pointer_Inside)
      gui::Pointer::Set_Position(o.X + d.Left() + d.Width() / 2, o.Y + d.Top() + d.Height() / 2);
    else
      gui::Pointer::Set_Position(o.X + 700, o.Y + 600);
  }
};

// ---- The choices ------------------------------------------------------------------------------

struct Choice_Case {
  const char* Button;
  // The test also sets bits 1 and 5 of the word, so field 1 gives 38 (34 + 4) and field 3 gives 46
  // (34 + 12). A handler that compared the whole word instead of the field would fail.
  uint32_t ZUZ_Field;  // Mpx_Mode bits 2-3
  int32_t Measured_Data;
  // True when both cursors placed beforehand must survive the choice, false when none may remain.
  bool Keeps_Cursors;
};

// Gives 23 rows: 11 for the one-dimensional choices, and 12 for the four 2D/3D buttons under three
// field values each.
std::vector<Choice_Case> Choice_Cases() {
  std::vector<Choice_Case> c = {
      {"Btn_Compute_Profile", 0, 0, false},
      {"Btn_Compute_Echo", 0, 1, false},
      {"Btn_Compute_Energy", 0, 2, false},
      {"Btn_Compute_Profile_And_Echo", 0, 30, false},
      {"Btn_Compute_Profile_And_Energy", 0, 31, false},
      {"Btn_Compute_Profile_And_Vt", 0, 33, true},
      {"Btn_Compute_Profile_And_Flow", 0, 36, true},
      {"Btn_Compute_Profile_Histo", 0, 37, false},
      {"Btn_Compute_Echo_Histo", 0, 38, false},
      {"Btn_Compute_Energy_Histo", 0, 39, false},
      {"Btn_Compute_Profile_And_Time_Space", 0, 50, true},
  };
  // The order matters, since the index is added to the base code: Btn_Compute_Md_Velocity_Comp is
  // number 2, so it gives 42 in 2D and 62 otherwise.
  const char* ZUZ[] = {"Btn_Compute_Md_Freq", "Btn_Compute_Md_Echo", "Btn_Compute_Md_Velocity_Comp",
                       "Btn_Compute_Md_Velocity_Mod"};
  for (int k = 0; k < 4; ++k) {
    // Only bits 2-3 exactly 2D give the 2D code; off and 3D give the 3D one.
    c.push_back({ZUZ[k], 1, 40 + k, false});
    c.push_back({ZUZ[k], 3, 60 + k, false});
    c.push_back({ZUZ[k], 0, 60 + k, false});
  }
  return c;
}

TEST_F(Compute_Test, Each_Choice_Sets_What_Is_Measured_And_Closes_The_Menu) {
  for (const Choice_Case& c : Choice_Cases()) {
    for (bool Inside : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.Button << ", 2D/3D bits " << c.ZUZ_Field << ", pointer "
                                      << (Inside ? "inside" : "away"));
      // Rebuilt for each run, because the previous choice changed the mode and may have removed
      // the cursors.
      Build_Velocity_With_Cursors({20, 60});
      // Other bits of the word around the 2D/3D ones.
      Q.Mpx_Mode = Bit_Words::Set_Field(Bit_Words::Set_Bit(Bit_Words::Set_Bit(0, 1), 5), 2, 2, c.ZUZ_Field);
      Q.Execution_Code = Cmd_None;
      // The 2D/3D buttons are told by "_Md_" in their names; they belong to a different drop
      // panel.
      const bool ZUZ = std::string(c.Button).find("_Md_") != std::string::npos;
      const char* Drop = ZUZ ? "Pnl_MD_Compute" : "Pnl_Compute";
      Open_Menu(Drop, Inside);

      const TNv_Button_V1& b = Press(c.Button);
      EXPECT_EQ(Q.Measured_Data, c.Measured_Data);
      EXPECT_EQ(Q.Quor_Nb_Cursors, c.Keeps_Cursors ? 2 : 0);
      EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
      // Press turned the button On, so Off here means that the handler released it: a choice acts
      // as a push button and does not stay down.
      EXPECT_EQ(b.Status(), Btn_Off);
      // A choice closes the menu whatever the pointer's place.
      EXPECT_EQ(Q.Flg_Menu.NoMenu, 0);
      // (Outside 2D/3D the refresh gives the menu its 1D panel: the 2D/3D
      // one, opened here only by the test, is not the menu's any more.)
      if (!ZUZ || c.ZUZ_Field != 0) {
        EXPECT_FALSE(Get(Drop).Visible());
      }
      EXPECT_EQ(Get<TNv_Button_V1>("Btn_Menu_Compute").Status(), Btn_Off);
      // Also covers the runs whose panel was not checked above: the next run must start with no
      // menu panel open.
      Panels::Close_All_Menu_Panels();
    }
  }
  // The gate spectrum too, after its messages.
  Build_Velocity_With_Cursors({20});
  // This choice leaves one cursor, which fits neither value of Keeps_Cursors (2 or 0), so it is
  // pressed apart from the table.
  Open_Menu("Pnl_Compute", true);
  Press("Btn_Compute_Profile_And_Gate_FFT");
  EXPECT_EQ(Q.Flg_Menu.NoMenu, 0);
  EXPECT_FALSE(Get("Pnl_Compute").Visible());
}

// The restart that a choice asks for must not replace a quit already waiting. The angle of 70 from
// SetUp matters here: without it the flow rate would be refused before it asked for a restart.
TEST_F(Compute_Test, A_Pending_Quit_Is_Kept) {
  for (const char* Name : {"Btn_Compute_Echo", "Btn_Compute_Profile_And_Vt", "Btn_Compute_Profile_And_Gate_FFT",
                           "Btn_Compute_Profile_And_Flow"}) {
    SCOPED_TRACE(Name);
    Q.Execution_Code = Cmd_Quit;
    Press(Name);
    EXPECT_EQ(Q.Execution_Code, Cmd_Quit);
  }
}

// ---- Gate spectrum ----------------------------------------------------------------------------

TEST_F(Compute_Test, Gate_Spectrum_Switches_The_Assisted_Mode_And_The_Aliasing_Correction_Off) {
  struct Case {
    bool Assisted;
    int32_t Aliasing;
    std::vector<Question> Asked;
    int32_t Aliasing_After;
  };
  // Bit 0 of the aliasing word is the correction, and the only bit that may change: 0b1011 becomes
  // 0b1010. With it already clear nothing is asked. When both messages are due, the assisted
  // mode's comes first.
  const Case Cases[] = {
      {false, 0b1010, {}, 0b1010},
      {true, 0b1010, {Assisted_Off}, 0b1010},
      {false, 0b1011, {Aliasing_Off}, 0b1010},
      {true, 0b0001, {Assisted_Off, Aliasing_Off}, 0},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(testing::Message() << "assisted " << c.Assisted << ", aliasing " << c.Aliasing);
    // The recorded questions add up, so they are emptied to compare each case with its own only.
    Asked.Questions.clear();
    Q.Assisted_Mode = c.Assisted;
    Q.Aliasing_Ctrl_1 = c.Aliasing;
    Q.Execution_Code = Cmd_None;
    Press("Btn_Compute_Profile_And_Gate_FFT");
    EXPECT_EQ(Asked.Questions, c.Asked);
    EXPECT_FALSE(Q.Assisted_Mode);
    EXPECT_EQ(Q.Aliasing_Ctrl_1, c.Aliasing_After);
    EXPECT_EQ(Q.Measured_Data, Meas_Velocity_Spectrum);
    EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
  }
}

TEST_F(Compute_Test, Gate_Spectrum_Takes_Its_Emissions_Scale_And_Velocity) {
  // The starting values differ from the expected ones, so each check passes only if the press
  // wrote the value: Nprf goes from 32 to the 256 points of the spectrum.
  Q.Nb_Tir_FFT = 256;
  Q.Nprf = 32;
  Q.Scale_Angle = 1200;
  Q.Coded_Value_To_Velocity = 1.2345678;  // x 12800 = 15802.47
  Open_Menu("Pnl_Compute", true);
  Press("Btn_Compute_Profile_And_Gate_FFT");
  EXPECT_EQ(Q.Nprf, 256);
  EXPECT_EQ(Q.Scale_Angle, 3141);
  EXPECT_EQ(Q.User_Velocity, 15802);
  // Closed whatever the pointer's place.
  EXPECT_EQ(Q.Flg_Menu.NoMenu, 0);
}

TEST_F(Compute_Test, Gate_Spectrum_Puts_One_Cursor_On_A_Gate_Of_The_Profile) {
  struct Case {
    std::vector<int32_t> Cursors_Before;
    int32_t Gate_Before;  // Cursor_On_Gate[1], 100 gates
    int32_t Gate;
  };
  // Gate 100 is the last of the profile and is kept, while 101 is already beyond it and gives 100
  // / 2 = 50. The cursors present before play no part in the gate chosen, whether there are none
  // or four.
  const Case Cases[] = {
      {{20, 60}, 150, 50},  // beyond the profile: its middle
      {{20, 60}, 100, 100},
      {{}, 30, 30},
      {{10, 20, 30, 40}, 101, 50},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(testing::Message() << c.Cursors_Before.size() << " cursors, gate " << c.Gate_Before);
    Build_Velocity_With_Cursors(c.Cursors_Before);
    Q.Cursor_On_Gate[1] = c.Gate_Before;
    Press("Btn_Compute_Profile_And_Gate_FFT");
    EXPECT_EQ(Q.Cursor_On_Gate[1], c.Gate);
    // One cursor only, the first, on the spectrum's gate.
    EXPECT_EQ(Q.Quor_Nb_Cursors, 1);
    // The stored gate and the cursor on the plot are separate data, so both are checked.
    EXPECT_EQ(Affi_Ryn::Measure_Cursor_Gate(1), c.Gate);
    // A Quor_Curve of -1 marks a free slot; slots are numbered from 1 to 4.
    for (int32_t k = 2; k <= 4; ++k) EXPECT_EQ(Q.Quor_Cursors[k].Quor_Curve, -1) << k;
  }
}

TEST_F(Compute_Test, Gate_Spectrum_Shows_The_Cursors) {
  Build_Velocity_With_Cursors({});
  Q.Show_Cursors = false;
  // Without this refresh the button could still show its earlier state, and the change to On would
  // prove nothing.
  Affi_Ryn::Update_Button_Value();
  auto& show = Get<TNv_Button_V1>("Btn_Show_Cursors");
  ASSERT_EQ(show.Status(), Btn_Off);
  Press("Btn_Compute_Profile_And_Gate_FFT");
  EXPECT_EQ(show.Status(), Btn_On);
  EXPECT_TRUE(Q.Show_Cursors);
  // The cursor chosen is seen, and a later refresh keeps the button On.
  Affi_Ryn::Update_Button_Value();
  EXPECT_EQ(show.Status(), Btn_On);
  EXPECT_EQ(Q.Quor_Nb_Cursors, 1);
}

// ---- Flow rate --------------------------------------------------------------------------------

TEST_F(Compute_Test, Flow_Rate_Without_A_Doppler_Angle_Only_Says_So) {
  Q.Doppler_Angle = 0;
  Q.Measured_Data = Meas_Velocity_Echo;
  // The pointer is away from the panel, yet the menu must stay open: a refusal for want of an
  // angle changes neither mode, cursors nor command.
  Open_Menu("Pnl_Compute", false);
  Press("Btn_Compute_Profile_And_Flow");
  EXPECT_EQ(Asked.Questions, std::vector<Question>{No_Angle});
  EXPECT_EQ(Q.Measured_Data, Meas_Velocity_Echo);
  EXPECT_EQ(Q.Execution_Code, Cmd_None);
  EXPECT_EQ(Q.Quor_Nb_Cursors, 2);
  EXPECT_EQ(Q.Flg_Menu.NoMenu, Compute_Menu);
}

// Puts the program in replay, with a directory and a file name that point to run.bdd. The file
// itself exists only in the tests that call Write_Recording, which is how the others get a replay
// with nothing behind it.
class Compute_Replay_Test : public Compute_Test {
 protected:
  static constexpr int Gates = 12;
  static constexpr int Records = 5;

  void SetUp() override {
    // The common set-up comes first, and the replay's settings go on top of it.
    Compute_Test::SetUp();
    Q.Cine_Mode = true;
    Q.Last_Used_Directory = Dir.Path();
    Q.Last_Used_FileName = "run";
    Q.Velocity_Offset = 0;
    Q.Coded_Value_To_Velocity = 1.0;
  }
  // A velocity recording of the current version.
  void Write_Recording() {
    quor_test::File_Bytes f =
        quor_test::Current_Header("BINQUOR", "6.07.3", "", std::vector<int32_t>(2560, 0), {});
    for (int r = 0; r < Records; ++r) {
      // Each value tells its record and gate: gate index 3 of record 2 holds 10 + 2 + 3 = 15. The
      // largest is 25, well within a byte.
      std::vector<uint8_t> v(Gates);
      for (int g = 0; g < Gates; ++g) v[g] = static_cast<uint8_t>(10 + r + g);
      quor_test::Append(f, quor_test::Profile_Record(0, v, 100 * r, 1, 1));
    }
    Dir.Write("run.bdd", f);
  }
};

TEST_F(Compute_Replay_Test, The_Recording_In_Memory_Gets_The_Flow_Rate) {
  Write_Recording();
  Open_Menu("Pnl_Compute", true);
  Press("Btn_Compute_Profile_And_Flow");
  EXPECT_TRUE(Asked.Questions.empty());
  EXPECT_EQ(Q.Measured_Data, Meas_Velocity_Flow_Rate);
  EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
  EXPECT_EQ(Q.Flg_Menu.NoMenu, 0);
  // Each record now carries a flow-rate sub-block (type 18) after its velocities.
  constexpr int NL = Gates + 26;
  // An ASSERT, because the loop below reads through this pointer.
  ASSERT_NE(Q.Ptr_Mem_Pro_Base, nullptr);
  EXPECT_EQ(Q.Nb_Profiles_Max, Records);
  for (int r = 0; r < Records; ++r) {
    // Records follow each other without gaps, 12 + 26 = 38 bytes each, so record 2 starts at byte
    // 76. The length is in the first two bytes, low byte first; the velocities take bytes 5 to 16,
    // and the new sub-block's type is at byte 19.
    const uint8_t* w = Q.Ptr_Mem_Pro_Base + r * NL;
    EXPECT_EQ(w[0] | (w[1] << 8), NL) << r;
    EXPECT_EQ(w[5], 10 + r) << r;
    EXPECT_EQ(w[5 + Gates + 2], 18) << r;
  }
}

TEST_F(Compute_Replay_Test, A_Recording_That_Cannot_Be_Reformatted_Keeps_The_Mode) {
  // No file behind the replay: the memory is left as it was.
  Q.Measured_Data = Meas_Velocity_Echo;
  Open_Menu("Pnl_Compute", true);
  Press("Btn_Compute_Profile_And_Flow");
  EXPECT_EQ(Asked.Questions, std::vector<Question>{No_Flow});
  EXPECT_EQ(Q.Measured_Data, Meas_Velocity_Echo);
  EXPECT_EQ(Q.Execution_Code, Cmd_None);
  // Unlike the refusal for want of an angle, this one closes the menu.
  EXPECT_EQ(Q.Flg_Menu.NoMenu, 0);
}

TEST_F(Compute_Replay_Test, A_Recording_Lost_For_Want_Of_Memory_Ends_The_Replay) {
  Write_Recording();
  // Set to values other than 0, so that the zeros expected below can only come from the press.
  Q.Nb_Blocks_On_File = 3;
  Q.Nb_Profiles_Max = 40;
  // Too little for even one record of 38 bytes, so the reformatting cannot get the memory it
  // needs.
  os::Set_Memory_Limit_For_Tests(16);
  Press("Btn_Compute_Profile_And_Flow");
  EXPECT_EQ(Asked.Questions, std::vector<Question>{No_Flow});
  // Nothing left that the replay could read.
  EXPECT_EQ(Q.Nb_Blocks_On_File, 0);
  EXPECT_EQ(Q.Nb_Profiles_Max, 0);
  EXPECT_EQ(Q.Execution_Code, Cmd_Leave_Replay);
}

// ---- Parameter panels -------------------------------------------------------------------------

TEST_F(Compute_Test, Number_Of_Spectrum_Points) {
  auto& combo = Get<gui::Combo_Box>("Combo_Nbp_FFT");
  ASSERT_TRUE(combo.OnChange);
  // Each item doubles the one before, from 64. Index -1 means that nothing is selected and must
  // leave the number alone; its 512 comes from the case just before, so the order of the rows
  // matters.
  const std::pair<int, int32_t> Cases[] = {{0, 64}, {1, 128}, {2, 256}, {3, 512}, {-1, 512}};
  Q.Nb_Tir_FFT = 100;
  for (const auto& [item, points] : Cases) {
    SCOPED_TRACE(item);
    Q.Execution_Code = Cmd_None;
    combo.Set_Item_Index(item);
    combo.OnChange(&combo);
    EXPECT_EQ(Q.Nb_Tir_FFT, points);
    EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
  }
}

TEST_F(Compute_Test, Toggles_Of_The_Parameter_Panels) {
  struct Case {
    const char* Button;
    bool On;
    int32_t Ctrl_Flow_Rate_Before;
    int32_t Ctrl_Flow_Rate_After;
    int32_t Window_After;
  };
  // The unit codes are 0 for ml/min, 1 for l/min and 2 for dl/s. The unit must replace its four
  // bits, not be added to them: 0x1F with dl/s gives 0x12, where a plain OR would leave 0x1F.
  const Case Cases[] = {
      {"Btn_FFT_Window", true, 0x12, 0x12, 1},
      {"Btn_FFT_Window", false, 0x12, 0x12, 0},
      // The unit is bits 0-3; the mirror bit stays.
      {"Btn_Flow_Unit_ml_min", true, 0x12, 0x10, 0},
      {"Btn_Flow_Unit_l_min", true, 0x10, 0x11, 0},
      {"Btn_Flow_Unit_dl_s", true, 0x01, 0x02, 0},
      {"Btn_Flow_Unit_dl_s", true, 0x1F, 0x12, 0},
      // The mirror is bit 4; the unit stays.
      {"Btn_Flow_Rate_Mirror", true, 0x02, 0x12, 0},
      {"Btn_Flow_Rate_Mirror", false, 0x11, 0x01, 0},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(testing::Message() << c.Button << (c.On ? " on" : " off"));
    Q.Ctrl_Flow_Rate = c.Ctrl_Flow_Rate_Before;
    Q.Window_Gate_FFT = 0;
    Q.Execution_Code = Cmd_None;
    auto& b = Get<TNv_Button_V1>(c.Button);
    // Set to the opposite of the state wanted, since Press flips it before running the handler.
    b.SetStatus(c.On ? Btn_Off : Btn_On);
    Press(c.Button);
    EXPECT_EQ(Q.Ctrl_Flow_Rate, c.Ctrl_Flow_Rate_After);
    EXPECT_EQ(Q.Window_Gate_FFT, c.Window_After);
    EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
  }
}

TEST_F(Compute_Test, Values_Of_The_Parameter_Panels) {
  struct Case {
    const char* Button;
    double Value;
    int32_t* Global;
    int32_t Expected;
  };
  // Values are rounded to the nearest whole number (1234.6 gives 1235) and held within limits: 4
  // to 256 for the classes, at least 1 ms for the time scale. The time is converted before it is
  // rounded, so 2.5 s gives 2500 and not 3000.
  const Case Cases[] = {
      {"Btn_Histo_Nb_Classes", 4, &Q.Histo_Nb_Classes, 4},
      {"Btn_Histo_Nb_Classes", 256, &Q.Histo_Nb_Classes, 256},
      {"Btn_Histo_Nb_Classes", 37.4, &Q.Histo_Nb_Classes, 37},
      // Beyond what the histograms hold.
      {"Btn_Histo_Nb_Classes", 1000, &Q.Histo_Nb_Classes, 256},
      {"Btn_Histo_Nb_Classes", 0, &Q.Histo_Nb_Classes, 4},
      // Seconds on the button, milliseconds in the global.
      {"Btn_Ft_Time_Scale", 0.001, &Q.FT_Time_Scale, 1},
      {"Btn_Ft_Time_Scale", 1000, &Q.FT_Time_Scale, 1000000},
      {"Btn_Ft_Time_Scale", 2.5, &Q.FT_Time_Scale, 2500},
      {"Btn_Ft_Time_Scale", 0, &Q.FT_Time_Scale, 1},
      {"Btn_Flow_Scale", 1, &Q.Flow_Scale, 1},
      {"Btn_Flow_Scale", 100000, &Q.Flow_Scale, 100000},
      {"Btn_Flow_Scale", 1234.6, &Q.Flow_Scale, 1235},
  };
  // Each global is first set to -7, which no row expects, so a handler that wrote nothing would be
  // caught.
  for (const Case& c : Cases) {
    SCOPED_TRACE(testing::Message() << c.Button << " " << c.Value);
    *c.Global = -7;
    Q.Execution_Code = Cmd_None;
    Enter(c.Button, c.Value);
    EXPECT_EQ(*c.Global, c.Expected);
    EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
  }
}

TEST_F(Compute_Test, The_Time_Scale_Shows_Its_Smallest_Value) {
  Q.Measured_Data = Meas_Velocity_Time;
  // 1 ms is 0.001 s on the button, so the text needs three decimals; with fewer it would read as
  // zero.
  Q.FT_Time_Scale = 1;
  Affi_Ryn::Update_Button_Value();
  auto& b = Get<TNv_Value_Button_V1>("Btn_Ft_Time_Scale");
  b.Repaint();
  EXPECT_EQ(b.Value(), 0.001);
  EXPECT_EQ(b.TextValue(), "0.001");
}

// ---- Screenshots ------------------------------------------------------------------------------

TEST_F(Compute_Test, Shots_Of_The_Menu_In_1D_And_2D_3D) {
  struct Case {
    int32_t Mpx_Mode;
    int32_t Measured_Data;
    const char* Drop;
    const char* File;
  };
  const Case Cases[] = {
      {0, Meas_Velocity_Spectrum, "Pnl_Compute", "compute_menu_1d.png"},
      {0, Meas_Velocity_Flow_Rate, "Pnl_Compute", "compute_menu_1d_flow_rate.png"},
      {Bit_Words::Set_Bit(0, Bit_Words::Mpx_ZUZ_MD_Bit), Meas_ZUZ_2D_Velocity, "Pnl_MD_Compute",
       "compute_menu_2d.png"},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.File);
    Q.Mpx_Mode = c.Mpx_Mode;
    Q.Measured_Data = c.Measured_Data;
    // The refresh picks the 1D or the 2D/3D panel from Mpx_Mode, so it must come between setting
    // the mode and entering the menu. Open_Menu is not used here because it would impose the panel
    // that this test checks.
    Affi_Ryn::Update_Button_Value();
    Panels::Enter_Menu(Compute_Menu);
    EXPECT_TRUE(Get(c.Drop).Visible());
    // Only checks that a picture was made; its content is not compared with anything.
    EXPECT_FALSE(Win.Shot(c.File).empty());
    Panels::Close_All_Menu_Panels();
  }
}

}  // namespace
