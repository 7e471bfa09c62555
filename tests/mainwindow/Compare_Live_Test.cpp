// The comparison in the running program on the simulated instrument: two
// recordings stored through the recorder bar, "Compare profiles" from the
// File menu, a new comparison from the first file, a curve added from the
// second, a legend edited, the comparison saved with its text export and
// read back; screenshots of the curves and legends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "Program_Fixture.h"
#include "datafiles/Compare.h"
#include "datafiles/File_Browse.h"
#include "engine/Commands.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Binary_File.h"
#include "platform/os/Paths.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/upper/Main_Window_Fixture.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Ryn_Plot.h"

namespace {

using gui::test::Scripted_Pump;
using startup_test::Program;

// The part of a slot that must survive storing and reading back. The defaulted comparison is exact
// for the doubles too, so a file format that rounded the values would fail the test.
struct Curve {
  std::string Legend;
  int32_t Color, Data_Type, Nb_Points, No_Channel;
  std::vector<double> X, Y;
  bool operator==(const Curve&) const = default;
};

// Copies the used slots in slot order and skips free ones, so an index in the result is a position
// among the curves and not a slot number.
std::vector<Curve> Curves() {
  std::vector<Curve> c;
  for (const Compare::TCompPro& s : Compare::CompPro) {
    if (!Compare::Used(s)) continue;
    // The count is limited before it is used as a length, so a wrong Nb_Points can't make the copy
    // run past the arrays. Points start at index 1: a count of 3 copies X[1] to X[3].
    const int32_t n = std::clamp(s.Nb_Points, 0, Compare::CompPro_Max_Points);
    c.push_back({Short_String_To_String(s.Legende), s.Color_Curve, s.Data_Type, s.Nb_Points, s.No_Channel,
                 std::vector<double>(&s.X[1], &s.X[1] + n), std::vector<double>(&s.Y[1], &s.Y[1] + n)});
  }
  return c;
}

// Splits at the line feed and leaves a carriage return at the end of the line, where the export
// check looks for it. A final line feed adds no empty line.
std::vector<std::string> Lines(const std::string& Text) {
  std::vector<std::string> l;
  std::istringstream in(Text);
  for (std::string s; std::getline(in, s);) l.push_back(s);
  return l;
}

// The program is driven from two sides. P.On_Profile acts between profiles, while steps queued
// with Later run from the message pump when a panel waits for the user. A press that opens a panel
// may not return until that panel closes, so what should happen inside must already be in the
// queue.
class Compare_Live : public ::testing::Test {
 protected:
  Program P;
  std::string Data_Dir;

  template <class T>
  T& Find(const std::string& Name) {
    T* c = P.Main().Find_As<T>(Name);
    EXPECT_NE(c, nullptr) << Name;
    return *c;
  }
  // Flips the button from its present state and then runs its handler at once, unlike Later, which
  // waits for the pump.
  void Press(const std::string& Name) {
    auto& b = Find<TNv_Button_V1>(Name);
    b.SetStatus(b.Status() == Btn_Off ? Btn_On : Btn_Off);
    b.Change_State();
  }
  void Later(std::function<void()> Step) { Scripted_Pump::Add_Step(std::move(Step)); }
  bool Visible(const std::string& Name) { return Find<gui::Control>(Name).Visible(); }

  // The file of that name in the data directory, whatever case its
  // extension got.
  std::string File_Of(const std::string& Stem, const std::string& Ext) {
    // Tries the extension as given and then with a dot for its first character, upper case before
    // lower: "_ASCI.ASC" is followed by ".ASCI.ASC". If no file is found the plain name is
    // returned, and the failure shows where that name is used.
    for (std::string e : {Ext, std::string(".") + Ext.substr(1)}) {
      std::string upper = e;
      for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      if (os::File_Exists(Data_Dir + "/" + Stem + upper)) return Stem + upper;
      if (os::File_Exists(Data_Dir + "/" + Stem + e)) return Stem + e;
    }
    return Stem + Ext;
  }
  // The store panel filled in and accepted (queued before the press that opens it).
  void Store_As(const std::string& Name) {
    Later([this, Name] {
      Find<gui::Edit>("Edit_Working_Dir_2").Set_Text(Data_Dir);
      Find<gui::Edit>("Edit_Filename_Save").Set_Text(Name);
    });
    Later([this] { Press("Btn_Pnl_Store_Accept"); });
  }
  // A file chosen in the get-file panel, then Accept.
  void Choose(const std::string& Stem, const std::string& Ext) {
    // File_Of is called when the step runs and not when it is queued, since "Cmp" is stored by an
    // earlier step of the same queue. The directory is set before the file name because the file
    // list depends on it, and the change handlers are called by hand after each setting.
    Later([this, Stem, Ext] {
      TBrowse_Method* M = File_Browse::Browse_Method();
      ASSERT_NE(M, nullptr);
      M->Directory_List->Set_Directory(Data_Dir);
      M->Directory_List_Change(M->Directory_List);
      M->Files_List->Set_File_Name(File_Of(Stem, Ext));
      M->Files_List_Change(M->Files_List);
    });
    Later([this] { Press("Btn_Pnl_GetFile_Accept"); });
  }
};

TEST_F(Compare_Live, Two_Recordings_Compared_Stored_And_Read_Back) {
  // The states follow the recordings: run, pause, store, run again, pause, store, then compare. A
  // state moves on when the program shows the expected condition, so a pause that takes effect a
  // few profiles late does no harm.
  enum { Live1, Paused1, Stored1, Paused2, Stored2, Comparing, Done } state = Live1;
  int32_t resumed = 0;
  std::vector<Curve> shown, read_back;
  std::vector<std::string> kinds;
  bool screen_seen = false, read_back_seen = false, editor_seen = false;
  std::string shot, shot_back;

  P.Quit_After = 0;
  P.Start();
  P.Main().Set_Client_Size(1280, 800);
  Scripted_Pump::Clear();
  Panels::Set_Message_Pump(&Scripted_Pump::Pump);
  Data_Dir = P.Dir.File("data");
  ASSERT_TRUE(os::Create_Directory(Data_Dir));

  // The callback and the queued steps hold references to the locals above; they remain valid
  // because P.Run returns before the test does.
  P.On_Profile = [&](int32_t n) {
    switch (state) {
      case Live1:
        if (n == 8) Press("Btn_Recorder_Pause");
        if (Q.Pause != 0) state = Paused1;
        if (state != Paused1) break;
        [[fallthrough]];
      case Paused1:
        if (Q.Pause == 0 || !Visible("Slide_Bar_Pnl_Recorder")) break;
        Store_As("First");
        Press("Btn_Recorder_Store");
        state = Stored1;
        break;
      case Stored1:
        if (resumed >= 12 && Q.Pause != 0) state = Paused2;
        if (state != Paused2) {
          // The counter goes up only for live profiles, since the tests before it cut the
          // expression short in cine mode or during a pause. The twelfth one presses Pause, and
          // the equality keeps later profiles from pressing it again.
          if (!Q.Cine_Mode && Q.Pause == 0 && ++resumed == 12) Press("Btn_Recorder_Pause");
          break;
        }
        [[fallthrough]];
      case Paused2:
        if (Q.Pause == 0 || !Visible("Slide_Bar_Pnl_Recorder")) break;
        Store_As("Second");
        Press("Btn_Recorder_Store");
        state = Stored2;
        break;
      case Stored2:
        // The comparison waits until the second store has ended and the instrument measures live
        // again.
        if (Q.Cine_Mode || Q.Pause != 0) break;
        Q.Record_Format |= 2;  // the text export asked for
        // From here to the press of Btn_CompPro the whole session is queued in the order in which
        // the panels open. A step that presses New, Add, Save or Get is followed by the steps that
        // answer the panel it brings up.
        Later([&] {
          screen_seen = Visible("Pnl_CompPro") && !Visible("Btn_CompPro_Add");
          Press("Btn_CompPro_New");
        });
        Choose("First", ".bdd");
        Later([&] { Press("Btn_CompPro_Add"); });
        Choose("Second", ".bdd");
        Later([&] {
          auto& c = Find<gui::Combo_Box>("Combo_CompPro_Curve");
          for (int i = 0; i < c.Count(); ++i) kinds.push_back(c.Item(i));
          // The status is set outright instead of flipped, so the handler sees Btn_Off whatever
          // the button showed. Index 2 is the second curve, added from "Second".
          Q.Btn_CompPro_Legende[2]->SetStatus(Btn_Off);
          Q.Btn_CompPro_Legende[2]->Change_State();
        });
        Later([&] {
          editor_seen = Visible("Pnl_CompPro_Edit_Legende");
          Find<gui::Edit>("Edit_CompPro_Legende").Set_Text("Second run");
          gui::test::Pump_For(50);
          P.Main().Save_Screenshot(upper_test::Shots_Dir() + "/compare_legend_editor.png");
        });
        Later([&] { Press("Btn_CompPro_Edit_Accept"); });
        Later([&] {
          // Taken after the legend was edited and before saving, so the new legend is part of what
          // the file must give back.
          shown = Curves();
          shot = upper_test::Shots_Dir() + "/compare_two_recordings.png";
          gui::test::Pump_For(50);
          if (!P.Main().Save_Screenshot(shot)) shot.clear();
          Press("Btn_CompPro_Save");
        });
        Store_As("Cmp");
        Later([&] {
          // The slots are emptied first; otherwise curves left from before the save could pass for
          // curves read from the file.
          Compare::Clear_CompPro();
          Press("Btn_CompPro_Get");
        });
        Choose("Cmp", ".cdp");
        Later([&] {
          read_back = Curves();
          read_back_seen = Visible("Btn_CompPro_Add") && Q.CompPro_Plot->Visible();
          shot_back = upper_test::Shots_Dir() + "/compare_read_back.png";
          gui::test::Pump_For(50);
          if (!P.Main().Save_Screenshot(shot_back)) shot_back.clear();
          Press("Btn_CompPro_Exit");
        });
        Press("Btn_CompPro");
        state = Comparing;
        break;
      case Comparing:
        // CompPro_Mode returns to 0 when the comparison screen closes, and that is the sign to end
        // the program.
        if (Q.CompPro_Mode != 0 || n == 0) break;
        Q.Execution_Code = Cmd_Quit;
        state = Done;
        break;
      case Done: break;
    }
  };
  P.Run();
  // The pump setting belongs to Panels and outlives this test, so it is put back for the tests
  // that follow.
  Panels::Set_Message_Pump(nullptr);

  // No message is expected in the whole session, so one that did appear is reported with its text.
  for (const auto& m : P.Messages) ADD_FAILURE() << "message: " << m.Title << " | " << m.Line1 << " | " << m.Line2;
  EXPECT_TRUE(P.Ended());
  EXPECT_EQ(state, Done);
  // Steps still queued would mean that a panel did not open or closed too early.
  EXPECT_TRUE(Scripted_Pump::Done());
  EXPECT_TRUE(screen_seen);
  EXPECT_TRUE(editor_seen);
  EXPECT_FALSE(shot.empty());
  EXPECT_FALSE(shot_back.empty());
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_FALSE(kinds.empty());
  EXPECT_EQ(shown[0].Legend, "First");
  EXPECT_EQ(shown[1].Legend, "Second run");
  EXPECT_EQ(shown[0].Color, Q.Color_Channel[1]);
  EXPECT_EQ(shown[1].Color, Q.Color_Channel[2]);
  EXPECT_GT(shown[0].Nb_Points, 1);
  EXPECT_EQ(read_back, shown);
  EXPECT_TRUE(read_back_seen);
  // The export: per curve a line of its X values, then one of its Y values.
  const std::string Export = P.Dir.Read("data/" + File_Of("Cmp", "_ASCI.ASC"));
  const auto L = Lines(Export);
  ASSERT_EQ(L.size(), 4u);
  for (size_t k = 0; k < 4; ++k) {
    const Curve& c = shown[k / 2];
    EXPECT_EQ(static_cast<int32_t>(std::count(L[k].begin(), L[k].end(), '\t')), c.Nb_Points - 1) << k;
    EXPECT_EQ(L[k].back(), '\r');
  }
  // The slots now hold the curves read back, so this also shows that they give the same text as
  // the curves that were saved.
  EXPECT_EQ(Export, Compare::CDP_Text());
  EXPECT_FALSE(Q.Cine_Mode);
  EXPECT_EQ(Q.CompPro_Mode, 0);
}

}  // namespace
