// The ultrasonic-field panels on the main window: entering the mode from the
// Tools menu, the set-up values, point entry by the space bar, the slice
// list's buttons, saving to and recalling from a field file, and leaving.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "datafiles/Disk_UFD.h"
#include "engine/Commands.h"
#include "engine/Execute.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Ryn_Init.h"
#include "File_Flow_Fixture.h"
#include "mainwindow/Panels.h"
#include "mainwindow/Ryn_Init_Graph.h"
#include "mainwindow/Us_Field.h"
#include "platform/gui/Application.h"
#include "platform/gui/Input_Injector.h"
#include "platform/gui/Std_Controls.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Value_Button_V2.h"
#include "widgets/Ryn_Plot.h"

namespace flow_test {
namespace {

using namespace Us_Field;

// Drives the ultrasonic-field panels by calling the handlers of the real controls and checks Q,
// the visible panel and the slice memory. The buttons mostly post a command in Q.Execution_Code
// and set Q.Usf_Mode; no program loop runs here, so the tests clear the command themselves or
// carry it out with Execute_Function. Save and Recall open panels that wait, so their steps are
// queued first and the button is clicked last. Messages are recorded in Questions and answered
// from Answers, where 2 means No and an empty list means Yes.
const Question Exit_Question{"WARNING", "The current data has not been saved", "Would you like to exit anyway?", "No",
                             "Yes"};
const Question Replace_Data{"WARNING", "The current data has not been saved", "Would you like to replace it?", "No",
                            "Yes"};
const Question Replace_Slice{"WARNING", "The current depth has already been measured",
                             "Would you like to replace it or remove it?", "No", "Yes"};
const Question Unreadable{"ERROR", "Can't read the data file", "", "", "Continue"};

// Starts each test inside the field mode, entered from a velocity measurement, with an empty slice
// list and no command pending.
class Field_Panel : public File_Flow_Test {
 protected:
  void SetUp() override {
    File_Flow_Test::SetUp();
    Q.Main_Initialize = false;
    // The width counts tenths of a millimetre and the step hundredths, so 20 and 50 mean 4 steps.
    Q.Usf_Width = 20;  // 2.0 mm in steps of 0.5 mm: 5 points
    Q.Usf_Step = 50;
    Q.Usf_Directory = Dir.File("Data");
    // The measurement to return to: the tests for Exit and for quitting expect to find it again.
    Q.Measured_Data = Meas_Velocity;
    Q.Execution_Code = Cmd_None;
    // The click only posts the command; Execute_Function makes the change of mode. The command is
    // then cleared so that a test sees just what its own actions post.
    Click("Btn_Mes_US_Field");
    EXPECT_EQ(Q.Execution_Code, Cmd_Us_Field);
    EXPECT_EQ(Execute::Execute_Function(), Exec_Reprogram);
    Q.Execution_Code = Cmd_None;
  }
  void TearDown() override {
    Disk::Release_Usf_Memory();
    File_Flow_Test::TearDown();
  }

  // An immediate press (outside any flow).
  TNv_Button_V1& Click(const std::string& Name) {
    auto* b = Win.Find<TNv_Button_V1>(Name);
    EXPECT_NE(b, nullptr) << Name;
    // Toggles the state and runs the handler before returning. For a button that opens a waiting
    // panel, this returns when the queued steps have closed it.
    b->SetStatus(b->Status() == Btn_Off ? Btn_On : Btn_Off);
    b->Change_State();
    return *b;
  }
  void Enter(const std::string& Name, double Value) {
    auto* v = Win.Find<TNv_Value_Button_V1>(Name);
    ASSERT_NE(v, nullptr) << Name;
    // Value is in the unit shown on the button: 10.0 for the width becomes 100 in Q.Usf_Width. The
    // handler is called by hand to act as if the user had confirmed the value.
    v->SetBtn_Value(Value);
    ASSERT_TRUE(v->OnNewValue) << Name;
    v->OnNewValue(v);
  }
  // The space bar through the window's key preview; in point entry no
  // control gets it.
  void Space(bool Repeat = false) {
    char32_t key = U' ';
    // Read before the key is handled, because the last point of a slice moves Usf_Mode from 1 to 2
    // and the check below would then expect the wrong result.
    const bool entry = Q.Usf_Mode == 1;
    gui::Application::Set_Key_Auto_Repeat(Repeat);
    Win.Window().FormKeyPress(&Win.Window(), key);
    gui::Application::Set_Key_Auto_Repeat(false);
    // In point entry the window sets the key to zero, so that no control receives it; in the other
    // modes it passes through unchanged.
    EXPECT_EQ(key, entry ? U'\0' : U' ');
  }
  gui::List_Box& List() { return *Win.Find<gui::List_Box>("List_Usf_Slices"); }
  void Select(int i) {
    // Sets the selection and then calls the click handler, which is what makes the slice current.
    List().Set_Item_Index(i);
    ASSERT_TRUE(List().OnClick);
    List().OnClick(&List());
  }
  // A slice at Depth, its points stored with the space bar.
  void Measure(int32_t Depth, const std::vector<double>& Amplitudes) {
    Enter("Btn_Usf_Slice_Depth", Depth);
    Click("Btn_Usf_Add_Slice");
    ASSERT_EQ(Q.Usf_Mode, 1);
    for (double a : Amplitudes) {
      // The amplitude goes into the slot of the next point, at index Cnt_Points, and the space bar
      // then stores it and moves the count on. With the set-up's 5 points, the fifth value
      // completes the slice.
      S().Amp[static_cast<size_t>(S().Cnt_Points)] = a;
      Space();
    }
    // Drops the restart posted by the entry, so a later check sees the command of the action under
    // test.
    Q.Execution_Code = Cmd_None;
  }
  std::vector<int32_t> Words() {
    // The + 1 takes in the end mark, so comparing two results covers the slices and the place
    // where the list ends.
    const int64_t n = End_Word(Q.Ptr_Usf_Base, Memory_Words) + 1;
    return {Q.Ptr_Usf_Base, Q.Ptr_Usf_Base + n};
  }
};

TEST_F(Field_Panel, Entering_Forces_The_Field_Set_Up) {
  EXPECT_EQ(Q.Measured_Data, Meas_Us_Field);
  EXPECT_EQ(Q.Usf_Mode, 0);
  EXPECT_TRUE(Visible("Pnl_Usf_Main"));
  EXPECT_EQ(Panels::Open_Panel_Count(), 1);
  // The value 191 serves other tests too, as the sign of whether the field set-up is in force.
  EXPECT_EQ(Q.Tgc_Start, 191);
  EXPECT_EQ(Q.Prf_Periode_us, 2000);
  EXPECT_EQ(Q.USF_Slice_Depth, 50);
  EXPECT_EQ(Q.Last_Used_Directory, Dir.File("Data"));
  // An empty list counts as saved, so there is nothing to ask about on leaving.
  EXPECT_TRUE(Q.Usf_Saved_Done);
}

TEST_F(Field_Panel, Width_Step_And_Depth_Keep_The_Panel_And_Restart) {
  // The cases build on each other. With the width at 10.0 mm, a step of 0.30 mm fits 33.3 times;
  // the even count below is 32, and 32 times 0.30 gives 9.6 mm. The depth case then leaves both as
  // they are.
  struct Case {
    const char* Button;
    double Value;
    int32_t Width, Step, Depth;
    double Shown_Width;
  } cases[] = {
      {"Btn_Usf_Width", 10.0, 100, 50, 50, 10.0},
      {"Btn_Usf_Step", 0.30, 96, 30, 50, 9.6},  // the width cut to an even count of steps
      {"Btn_Usf_Slice_Depth", 70, 96, 30, 70, 9.6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Button);
    Q.Execution_Code = Cmd_None;
    Enter(c.Button, c.Value);
    EXPECT_EQ(Q.Usf_Width, c.Width);
    EXPECT_EQ(Q.Usf_Step, c.Step);
    EXPECT_EQ(Q.USF_Slice_Depth, c.Depth);
    EXPECT_EQ(Panels::Open_Panel_Count(), 1);
    EXPECT_TRUE(Visible("Pnl_Usf_Main"));
    EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
    EXPECT_DOUBLE_EQ(Win.Find<TNv_Value_Button_V1>("Btn_Usf_Width")->Value(), c.Shown_Width);
  }
  Q.Execution_Code = Cmd_None;
  // The origin is stored in tenths, 12.3 as 123, and unlike the three values above it posts no
  // restart.
  Enter("Btn_Usf_Xorg", 12.3);
  EXPECT_EQ(Q.Usf_Xorg, 123);
  EXPECT_EQ(Q.Execution_Code, Cmd_None);
}

TEST_F(Field_Panel, Space_Bar_Adds_One_Point_Per_Press_In_Point_Entry_Only) {
  Space();  // mode 0: the key is left alone
  EXPECT_EQ(S().Cnt_Points, 0);
  Click("Btn_Usf_Add_Slice");
  EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
  EXPECT_TRUE(Visible("Pnl_Usf_Reduced"));
  EXPECT_FALSE(Visible("Pnl_Usf_Main"));
  EXPECT_EQ(Panels::Open_Panel_Count(), 1);
  // The 2.0 mm width is centred on zero, so entry starts at -1.0 mm and the next point, one step
  // of 0.5 mm on, is at -0.5 mm.
  EXPECT_EQ(Win.Find<gui::Label>("Lbl_Usf_Add")->Caption(), "Press space bar to add a data point at X = -1.0 mm");
  Space();
  EXPECT_EQ(S().Cnt_Points, 1);
  Space(true);  // the held key's repeat
  EXPECT_EQ(S().Cnt_Points, 1);
  EXPECT_EQ(Win.Find<gui::Label>("Lbl_Usf_Add")->Caption(), "Press space bar to add a data point at X = -0.5 mm");
  // The double click on the prompt does the same.
  auto* prompt = Win.Find<gui::Label>("Lbl_Usf_Add");
  ASSERT_TRUE(prompt->OnDblClick);
  prompt->OnDblClick(prompt);
  EXPECT_EQ(S().Cnt_Points, 2);
}

TEST_F(Field_Panel, A_Typed_Space_Adds_A_Point_And_Reaches_No_Control) {
  Click("Btn_Usf_Add_Slice");
  // A text field in front that has the focus.
  auto* edit = new gui::Edit(Win.Find<gui::Control>("Pnl_Usf_Reduced"));
  edit->Set_Bounds(16, 60, 100, 22);
  gui::test::Pump_For(10);
  edit->Set_Focus();
  gui::test::Pump_For(10);
  // These keys take the real input path, unlike Space(). The 5 arriving in the field shows that it
  // had the focus, so the missing space was taken by the window.
  gui::Injector().Key_Down(' ');
  gui::Injector().Key_Down('5');
  gui::Application::Instance().Process_Messages();
  EXPECT_EQ(S().Cnt_Points, 1);
  EXPECT_EQ(edit->Text(), "5");
}

TEST_F(Field_Panel, A_Completed_Slice_Is_Shown_And_Cancel_Takes_An_Entry_Back) {
  Measure(40, {0, 1, 4, 1, 0});
  EXPECT_EQ(Q.Usf_Mode, 2);
  EXPECT_FALSE(Q.Usf_Saved_Done);
  EXPECT_TRUE(Visible("Pnl_Usf_Main"));
  EXPECT_EQ(Panels::Open_Panel_Count(), 1);
  EXPECT_EQ(List().Count(), 1);
  EXPECT_EQ(List().Item_Index(), 0);

  const std::vector<int32_t> before = Words();
  // A new depth, so that adding the slice raises no question about an existing one. One point is
  // stored before the cancel, leaving a half-entered slice to take back.
  Enter("Btn_Usf_Slice_Depth", 20);
  Click("Btn_Usf_Add_Slice");
  Space();
  Q.Execution_Code = Cmd_None;
  Click("Btn_Usf_Measure_Cancel");
  // The comparison covers the whole list with its end mark: the begun slice is gone and the one at
  // 40 mm is untouched.
  EXPECT_EQ(Words(), before);
  EXPECT_EQ(Q.Usf_Mode, 0);
  EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
  EXPECT_TRUE(Visible("Pnl_Usf_Main"));
  EXPECT_FALSE(Visible("Pnl_Usf_Reduced"));
  EXPECT_EQ(Panels::Open_Panel_Count(), 1);
}

TEST_F(Field_Panel, Keeping_An_Existing_Slice_Posts_Nothing) {
  Measure(40, {0, 1, 4, 1, 0});
  // The depth is still 40 after Measure, so Add finds that slice in the list and asks. The 2
  // answers No.
  Answers = {2};
  Click("Btn_Usf_Add_Slice");
  EXPECT_EQ(Questions, std::vector<Question>{Replace_Slice});
  EXPECT_EQ(Q.Execution_Code, Cmd_None);
  EXPECT_EQ(Q.Usf_Mode, 2);
  EXPECT_TRUE(Visible("Pnl_Usf_Main"));
}

TEST_F(Field_Panel, Usf_Mode_Follows_The_Buttons) {
  Measure(30, {0, 1, 4, 1, 0});
  Measure(60, {0, 2, 4, 2, 0});
  // Each case starts from the mode the one before left. Choosing a depth while the divergence is
  // shown keeps mode 3, while entering a new depth leaves the display for mode 0.
  struct Case {
    const char* Name;
    std::function<void()> Act;
    int32_t Mode;
  } cases[] = {
      {"divergence", [&] { Click("Btn_Usf_Show_Div"); }, 3},
      {"a depth in the list", [&] { Select(0); }, 3},
      {"attenuation", [&] { Click("Btn_Usf_Show_atte"); }, 4},
      {"show slices", [&] { Click("Btn_Usf_Show_Slices"); }, 2},
      {"a new depth", [&] { Enter("Btn_Usf_Slice_Depth", 45); }, 0},
      {"add slice", [&] { Click("Btn_Usf_Add_Slice"); }, 1},
      {"cancel", [&] { Click("Btn_Usf_Measure_Cancel"); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Q.Execution_Code = Cmd_None;
    c.Act();
    EXPECT_EQ(Q.Usf_Mode, c.Mode);
    EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
  }
  // A click on a depth makes that slice current with its set-up.
  Select(1);
  EXPECT_EQ(Q.USF_Slice_Depth, 60);
}

TEST_F(Field_Panel, Removing_Slices_Down_To_None) {
  Measure(30, {0, 1, 4, 1, 0});
  Measure(60, {0, 2, 4, 2, 0});
  List().Set_Item_Index(0);
  Answers = {2};  // No: kept, the last slice is selected
  Click("Btn_Usf_Remove_Slice");
  EXPECT_EQ(Slice_Depths(), (std::vector<int32_t>{30, 60}));
  EXPECT_EQ(List().Item_Index(), 1);
  // The selection was set to the 30 mm slice, yet after the No the current slice is the last one.
  EXPECT_EQ(Q.USF_Slice_Depth, 60);

  List().Set_Item_Index(0);
  Click("Btn_Usf_Remove_Slice");  // Yes
  EXPECT_EQ(Slice_Depths(), std::vector<int32_t>{60});
  EXPECT_EQ(Q.Usf_Mode, 2);
  // The slice left after a removal is selected by itself, so a second click removes it too. With
  // none left the mode falls back to 0.
  Click("Btn_Usf_Remove_Slice");
  EXPECT_TRUE(Slice_Depths().empty());
  EXPECT_EQ(Q.Usf_Mode, 0);
  EXPECT_EQ(Q.Execution_Code, Cmd_Restart);

  // Nothing selected: nothing happens.
  Q.Execution_Code = Cmd_None;
  Click("Btn_Usf_Remove_Slice");
  EXPECT_EQ(Q.Execution_Code, Cmd_None);
}

TEST_F(Field_Panel, Show_Slices_With_An_Empty_List_Draws_Nothing) {
  Click("Btn_Usf_Show_Slices");
  EXPECT_EQ(Q.Usf_Mode, 2);
  EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
  // Carries out by hand the drawing steps for mode 2, in the order prepare, lay out, show. With no
  // slice the plot stays hidden and no curve is marked as drawn.
  Ryn_Init_Graph::Ryn_Plot_Init();
  Ryn_Init_Graph::Ini_Plot_Usf();
  EXPECT_FALSE(Q.Profil_Plot[1]->Visible());
  Show_Us_Field();
  EXPECT_FALSE(Q.Profil_Plot[1]->XY_Curves[1].Plotted);
}

TEST_F(Field_Panel, Exit_Answered_No_Stays_And_Yes_Gives_The_Set_Up_Back) {
  Measure(40, {0, 1, 4, 1, 0});
  Answers = {2};
  Click("Btn_Usf_Exit");
  EXPECT_EQ(Questions, std::vector<Question>{Exit_Question});
  EXPECT_EQ(Q.Measured_Data, Meas_Us_Field);
  EXPECT_EQ(Q.Execution_Code, Cmd_None);
  EXPECT_NE(Q.Ptr_Usf_Base, nullptr);

  // The one queued answer is used up, so this time the question is answered Yes.
  Click("Btn_Usf_Exit");
  EXPECT_EQ(Q.Measured_Data, Meas_Velocity);
  EXPECT_NE(Q.Tgc_Start, 191);
  // Leaving the mode gives the slice memory back, besides restoring the measurement and its
  // set-up.
  EXPECT_EQ(Q.Ptr_Usf_Base, nullptr);
  EXPECT_EQ(Q.Usf_Mode, 0);
  EXPECT_EQ(Panels::Open_Panel_Count(), 0);
  EXPECT_EQ(Q.Execution_Code, Cmd_Restart);
}

TEST_F(Field_Panel, A_Cancelled_Save_Leaves_The_Field_Unsaved) {
  Measure(40, {0, 1, 4, 1, 0});
  // Queued before the click, because Btn_Usf_Save waits in the store panel until this step closes
  // it.
  Press("Btn_Pnl_Store_Cancel");
  Click("Btn_Usf_Save");
  EXPECT_TRUE(Scripted_Pump::Done());
  EXPECT_FALSE(Q.Usf_Saved_Done);
  EXPECT_TRUE(Visible("Pnl_Usf_Main"));
  EXPECT_EQ(Panels::Open_Panel_Count(), 1);
  // A second proof that the save did not count: leaving still asks about unsaved data.
  Answers = {2};
  Click("Btn_Usf_Exit");
  EXPECT_EQ(Questions, std::vector<Question>{Exit_Question});
}

TEST_F(Field_Panel, Save_Then_Recall_Gives_The_Slices_Back) {
  Measure(30, {0, 1, 4, 1, 0});
  Measure(60, {0, 2, 4, 2, 0});
  const std::vector<int32_t> saved = Words();
  // These steps run in this order once the store panel waits: directory, name, Accept.
  Type("Edit_Working_Dir_2", Dir.File("Data"));
  Type("Edit_Filename_Save", "Beam");
  Press("Btn_Pnl_Store_Accept");
  Click("Btn_Usf_Save");
  ASSERT_TRUE(Scripted_Pump::Done());
  EXPECT_TRUE(Q.Usf_Saved_Done);
  EXPECT_TRUE(Dir.Exists("Data/Beam.UFD"));

  // Another slice, unsaved: Recall asks first; No keeps everything.
  Measure(90, {0, 3, 4, 3, 0});
  // Copied with the unsaved third slice, to show that neither the No nor the later preview of a
  // file changes the list.
  const std::vector<int32_t> three = Words();
  Answers = {2};
  Click("Btn_Usf_Recall");
  EXPECT_EQ(Questions, std::vector<Question>{Replace_Data});
  EXPECT_EQ(Words(), three);
  EXPECT_EQ(Panels::Open_Panel_Count(), 1);

  // Yes, and the file chosen.
  Q.GetFile_Preview = true;
  Q.Last_Used_FileName = "Beam";  // the chooser describes it at once
  const int32_t depth = Q.USF_Slice_Depth;
  Step([&] {
    // Described, not taken: the slices being measured are still there.
    EXPECT_EQ(Words(), three);
    EXPECT_EQ(Q.USF_Slice_Depth, depth);
    EXPECT_TRUE(Visible("Pnl_GetFile_Info"));
  });
  Step([this] {
    EXPECT_FALSE(Q.GetFile_Preview);
    EXPECT_FALSE(Find<gui::Control>("Btn_GetFile_preview")->Enabled());
    // Exit_Panel 1 accepts the chosen file; 2 would cancel.
    Q.Exit_Panel = 1;
  });
  Click("Btn_Usf_Recall");
  ASSERT_TRUE(Scripted_Pump::Done());
  EXPECT_EQ(Words(), saved);
  EXPECT_EQ(Slice_Depths(), (std::vector<int32_t>{30, 60}));
  EXPECT_EQ(Q.Usf_Mode, 2);
  // The first slice of the file becomes the current one, so its depth of 30 replaces the 90
  // measured last.
  EXPECT_EQ(Q.USF_Slice_Depth, 30);
  EXPECT_EQ(List().Item_Index(), 0);
  EXPECT_EQ(Find<gui::Label>("Lbl_Usf_File")->Caption(), "FILE : Beam");
  EXPECT_TRUE(Visible("Lbl_Usf_File"));
  EXPECT_TRUE(Q.GetFile_Preview);
  EXPECT_TRUE(Find<gui::Control>("Btn_GetFile_preview")->Enabled());
  EXPECT_TRUE(Visible("Pnl_Usf_Main"));
  EXPECT_EQ(Panels::Open_Panel_Count(), 1);
}

TEST_F(Field_Panel, Recall_Cancelled_Or_Unreadable_Keeps_The_Slices) {
  Measure(30, {0, 1, 4, 1, 0});
  // Marked as saved by hand, so Recall does not ask about replacing the slices and Questions holds
  // nothing but a reading error.
  Q.Usf_Saved_Done = true;
  const std::vector<int32_t> before = Words();
  const int32_t freq = Q.Freq_Emi;
  struct Case {
    const char* Name;
    int32_t Exit;
    std::vector<Question> Asked;
  } cases[] = {{"cancelled", 2, {}}, {"missing file", 1, {Unreadable}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Questions.clear();
    Step([] { Q.Last_Used_FileName = "Missing"; });
    Step([&c] { Q.Exit_Panel = c.Exit; });
    Click("Btn_Usf_Recall");
    ASSERT_TRUE(Scripted_Pump::Done());
    EXPECT_EQ(Questions, c.Asked);
    // A file that can't be read must leave the slices and the parameters as a cancel does, so both
    // cases share these checks.
    EXPECT_EQ(Words(), before);
    EXPECT_EQ(Q.Freq_Emi, freq);
    EXPECT_EQ(Q.Measured_Data, Meas_Us_Field);
    EXPECT_TRUE(Visible("Pnl_Usf_Main"));
    EXPECT_EQ(Panels::Open_Panel_Count(), 1);
  }
}

TEST_F(Field_Panel, A_Field_File_Without_Slices_Keeps_The_Parameters) {
  // An empty list saved with other parameters in force.
  const int32_t freq = Q.Freq_Emi;
  // The file is written with a frequency 500 higher, which is then set back. Had Recall taken over
  // the file's parameters, the check at the end would be off by 500.
  Q.Freq_Emi = freq + 500;
  Q.Last_Used_FileName = "Empty";
  // Writes into the field directory, which became Q.Last_Used_Directory when the mode was entered.
  ASSERT_EQ(Disk::Record_UFD_File(), 0);
  Q.Freq_Emi = freq;
  Step([] { Q.Last_Used_FileName = "Empty"; });
  Step([] { Q.Exit_Panel = 1; });
  Click("Btn_Usf_Recall");
  ASSERT_TRUE(Scripted_Pump::Done());
  EXPECT_TRUE(Questions.empty());
  EXPECT_TRUE(Slice_Depths().empty());
  EXPECT_EQ(Q.Freq_Emi, freq);
  // The empty file still counts as recalled: the mode changes to showing slices although there are
  // none.
  EXPECT_EQ(Q.Usf_Mode, 2);
}

TEST_F(Field_Panel, Quitting_With_Unsaved_Slices_Asks_First) {
  Measure(40, {0, 1, 4, 1, 0});
  Answers = {2};
  Q.Execution_Code = Cmd_Quit;
  EXPECT_EQ(Execute::Execute_Function(), Exec_Resume);
  EXPECT_EQ(Questions, std::vector<Question>{Exit_Question});
  // The quit is posted again after the No. With no answer queued the question gets a Yes and the
  // program may close.
  Q.Execution_Code = Cmd_Quit;
  EXPECT_EQ(Execute::Execute_Function(), Exec_Close_Program);
  // The setting kept at the end is the one the field mode was entered from.
  Q.Simul = true;
  Ryn_Init::End_And_Close(0);
  // The closing program is back on the velocity measurement, with the field set-up no longer in
  // force.
  EXPECT_EQ(Q.Measured_Data, Meas_Velocity);
  EXPECT_NE(Q.Tgc_Start, 191);
}

}  // namespace
}  // namespace flow_test
