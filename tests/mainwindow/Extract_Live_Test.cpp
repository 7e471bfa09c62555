// File > Extract data in the running program, replaying a stored recording:
// Execute with a gate and a profile range ends on the replay of the extract,
// named as such on the replay panel, with no store panel of its own; File >
// Store as then proposes a name of the extract's own, and every depth
// written and shown is that of the gates kept.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Program_Fixture.h"
#include "engine/Commands.h"
#include "engine/Quor_Data.h"
#include "engine/Record_Bytes.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Binary_File.h"
#include "support/gui/Gui_Test_Support.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Value_Button_V2.h"
#include "widgets/Ryn_Plot.h"

namespace {

using gui::test::Scripted_Pump;
using startup_test::Program;
using Bytes = std::vector<uint8_t>;

constexpr size_t Header_Bytes = 31268;

// The profile records of block 1 in memory.
Bytes Block_1_Records() {
  const TBlock_Info& b = Q.Block_Info[1];
  return b.Start_Address != nullptr ? Bytes(b.Start_Address, b.End_Address + 1) : Bytes();
}

// The depths, in tenths of a millimetre, of the first sub-block of a
// measurement file's gate-depth block (it follows the header).
std::vector<int32_t> Depth_Block(const Bytes& File) {
  std::vector<int32_t> v;
  if (File.size() < Header_Bytes + 5) return v;
  const uint8_t* p = File.data() + Header_Bytes + 2;
  const int32_t n = Record_Bytes::Rd16(p);
  for (int32_t i = 0; i + 1 < n && Header_Bytes + 5 + static_cast<size_t>(i) + 1 < File.size(); i += 2)
    v.push_back(static_cast<int16_t>(Record_Bytes::Rd16(p + 3 + i)));
  return v;
}

// The depths of the value file's first depth line ("Gate Depth [mm]"
// above it), in mm.
std::vector<double> Depth_Line(const std::string& File) {
  std::vector<double> v;
  const std::string Title = "Gate Depth [mm]\r\n";
  const size_t At = File.find(Title);
  if (At == std::string::npos) return v;
  const size_t From = At + Title.size();
  std::string Line = File.substr(From, File.find("\r\n", From) - From);
  for (char& c : Line)
    if (c == ',') c = '.';
  std::istringstream s(Line);
  for (double d = 0; s >> d;) v.push_back(d);
  return v;
}

class Extract_Live : public ::testing::Test {
 protected:
  Program P;

  template <class T>
  T& Find(const std::string& Name) {
    T* c = P.Main().Find_As<T>(Name);
    EXPECT_NE(c, nullptr) << Name;
    return *c;
  }
  void Press(const std::string& Name) {
    auto& b = Find<TNv_Button_V1>(Name);
    b.SetStatus(b.Status() == Btn_Off ? Btn_On : Btn_Off);
    b.Change_State();
  }
  // The user's value in a value button, as the button delivers it.
  void Enter(const std::string& Name, double Value) {
    auto& b = Find<TNv_Value_Button_V1>(Name);
    b.SetBtn_Value(Value);
    b.OnNewValue(&b);
  }
  void Later(std::function<void()> Step) { Scripted_Pump::Add_Step(std::move(Step)); }
  bool Visible(const std::string& Name) { return Find<gui::Control>(Name).Visible(); }
  std::string Text(const std::string& Edit) { return Find<gui::Edit>(Edit).Text(); }
  // The store panel, as the user fills it in and presses Do store.
  void Store_As(const std::string& Dir, const std::string& Name) {
    Later([=, this] {
      Find<gui::Edit>("Edit_Working_Dir_2").Set_Text(Dir);
      Find<gui::Edit>("Edit_Filename_Save").Set_Text(Name);
    });
    Later([this] { Press("Btn_Pnl_Store_Accept"); });
  }
};

TEST_F(Extract_Live, Gates_And_Profiles_Kept_Are_Replayed_Then_Stored_With_Their_Depths) {
  enum { Live, Stored, Replaying, Extracting, Storing, Done } state = Live;
  Bytes extract;
  std::vector<double> source_depths;
  double axis_from = 0, axis_to = 0;
  bool extract_panel_seen = false, store_as_pressed = false, unasked_store = false, still_replaying = false;
  std::string proposed, proposed_unasked, playing_source, playing_extract, playing_stored;
  int32_t replay_profiles = 0, kept_gates = 0, kept_profiles = 0;

  P.Quit_After = 0;
  P.Start();
  Scripted_Pump::Clear();
  Panels::Set_Message_Pump(&Scripted_Pump::Pump);
  const std::string data_dir = P.Dir.File("data");
  ASSERT_TRUE(os::Create_Directory(data_dir));

  // The store panel after Execute, the one of File > Store as or one that
  // opened by itself: the extract stored as "Run_Extract". Another panel's
  // loop passes it on.
  std::function<void()> Store_Panel;
  Store_Panel = [&] {
    if (!Visible("Pnl_Store")) {
      Later(Store_Panel);
      return;
    }
    (store_as_pressed ? proposed : proposed_unasked) = Text("Edit_Filename_Save");
    unasked_store = !store_as_pressed;
    Find<gui::Edit>("Edit_Working_Dir_2").Set_Text(data_dir);
    Find<gui::Edit>("Edit_Filename_Save").Set_Text("Run_Extract");
    Later([this] { Press("Btn_Pnl_Store_Accept"); });
  };

  P.On_Profile = [&](int32_t n) {
    switch (state) {
      case Live:
        if (n == 8) Press("Btn_Recorder_Pause");
        if (Q.Pause == 0) break;
        Q.Record_Format = 3;  // the binary file and the value file
        Store_As(data_dir, "Run");
        Press("Btn_Recorder_Store");
        state = Stored;
        break;
      case Stored:
        if (Q.Cine_Mode) break;
        Later([this] { Press("Btn_Pnl_GetFile_Accept"); });
        Press("Btn_Get_File");
        state = Replaying;
        break;
      case Replaying:
        if (!Q.Cine_Mode || ++replay_profiles < 3) break;
        ASSERT_GE(Q.Nb_Gates, 20);
        ASSERT_GE(Q.Nb_Profiles_Max, 6);
        playing_source = Find<gui::Label>("Lbl_Cine_FileName").Caption();
        for (int32_t g = 1; g <= Q.Nb_Gates; ++g) source_depths.push_back(Q.Depths[g]);
        Later([&] {
          extract_panel_seen = Visible("Pnl_Extract_Data_From_File");
          Press("Btn_Extract_Gates");  // "Keep only gates from"
          Enter("Btn_Extract_Gate_From", 10);
          Enter("Btn_Extract_Gate_To", 20);
          Press("Btn_Extract_Profiles");  // "Keep only profiles from"
          Enter("Btn_Extract_Profile_From", 2);
          Enter("Btn_Extract_Profile_To", 6);
          Press("Btn_Extract_File_Accept");
        });
        Later(Store_Panel);
        Press("Btn_Extract_From_File_Data");
        state = Extracting;
        break;
      case Extracting: {
        still_replaying = Q.Cine_Mode;
        playing_extract = Find<gui::Label>("Lbl_Cine_FileName").Caption();
        extract = Block_1_Records();
        kept_gates = Q.Nb_Gates;
        kept_profiles = Q.Nb_Profiles_Max;
        const TRyn_Plot& plot = *Q.Profil_Plot[1];
        const TRyn_Plot::TXY_Curve& r = plot.XY_Curves[plot.Ref_Curve()];
        axis_from = r.Vmin_X;
        axis_to = r.Vmin_X + r.Range_X;
        // File > Store as, unless a store panel came by itself.
        if (!unasked_store) {
          store_as_pressed = true;
          Press("Btn_Store_As");
        }
        state = Storing;
        break;
      }
      case Storing:
        if (Q.Execution_Code != 0) break;  // Store as not taken yet
        playing_stored = Find<gui::Label>("Lbl_Cine_FileName").Caption();
        Q.Execution_Code = Cmd_Quit;
        state = Done;
        break;
      case Done:
        break;
    }
  };
  P.Run();
  Panels::Set_Message_Pump(nullptr);

  EXPECT_EQ(state, Done);
  EXPECT_TRUE(P.Messages.empty());
  EXPECT_TRUE(extract_panel_seen);
  // Execute ends on the replay of the extract: no store panel opens by
  // itself, least of all one that proposes the replayed file's name.
  EXPECT_FALSE(unasked_store) << "proposing " << proposed_unasked;
  EXPECT_TRUE(still_replaying);
  EXPECT_EQ(kept_gates, 11);
  EXPECT_EQ(kept_profiles, 5);
  ASSERT_GE(source_depths.size(), 20u);
  EXPECT_NEAR(axis_from, source_depths[9], 1e-6);
  EXPECT_NEAR(axis_to, source_depths[19], 1e-6);
  // Store as proposes a name of the extract's own, not the replayed file's.
  EXPECT_EQ(proposed, "Run_Extract");
  // The replay panel names what is replayed: the file, its extract, then
  // the file the extract went into.
  EXPECT_EQ(playing_source, "Playing : Run");
  EXPECT_EQ(playing_extract, "Playing : extract of Run");
  EXPECT_EQ(playing_stored, "Playing : Run_Extract");

  // The extract's file holds the records replayed after its header and its
  // depths, and every depth written is that of the gates kept (10 to 20 of
  // the recording).
  const Bytes file = P.Dir.Read_Bytes("data/Run_Extract.BDD");
  ASSERT_FALSE(extract.empty());
  ASSERT_GT(file.size(), extract.size());
  EXPECT_EQ(Bytes(file.end() - static_cast<std::ptrdiff_t>(extract.size()), file.end()), extract);
  const std::vector<int32_t> source_block = Depth_Block(P.Dir.Read_Bytes("data/Run.BDD"));
  const std::vector<int32_t> block = Depth_Block(file);
  ASSERT_GE(source_block.size(), 20u);
  ASSERT_EQ(block.size(), 11u);
  for (size_t i = 0; i < block.size(); ++i) EXPECT_NEAR(block[i], source_block[9 + i], 1) << "gate " << i + 1;
  const std::vector<double> line = Depth_Line(P.Dir.Read("data/Run_Extract.ADD"));
  ASSERT_EQ(line.size(), 11u);
  for (size_t i = 0; i < line.size(); ++i) EXPECT_NEAR(line[i], source_depths[9 + i], 0.006) << "gate " << i + 1;
  // The recording itself is untouched.
  EXPECT_EQ(Depth_Line(P.Dir.Read("data/Run.ADD")).size(), source_depths.size());
}

}  // namespace
