// File > Extract data in the running program, replaying a stored recording:
// Execute with every "Keep all ..." ticked writes the extract to the file
// named in the store panel, and the replay goes on with it.
#include <gtest/gtest.h>

#include <cstdint>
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

namespace {

using gui::test::Scripted_Pump;
using startup_test::Program;
using Bytes = std::vector<uint8_t>;

// The profile records of block 1 in memory.
Bytes Block_1_Records() {
  const TBlock_Info& b = Q.Block_Info[1];
  return b.Start_Address != nullptr ? Bytes(b.Start_Address, b.End_Address + 1) : Bytes();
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
  void Later(std::function<void()> Step) { Scripted_Pump::Add_Step(std::move(Step)); }
  bool Visible(const std::string& Name) { return Find<gui::Control>(Name).Visible(); }
  // The store panel, as the user fills it in and presses Do store.
  void Store_As(const std::string& Dir, const std::string& Name, bool* Seen = nullptr) {
    Later([=, this] {
      if (Seen != nullptr) *Seen = Visible("Pnl_Store");
      Find<gui::Edit>("Edit_Working_Dir_2").Set_Text(Dir);
      Find<gui::Edit>("Edit_Filename_Save").Set_Text(Name);
    });
    Later([this] { Press("Btn_Pnl_Store_Accept"); });
  }
};

TEST_F(Extract_Live, Execute_In_Replay_Writes_The_Extract_To_The_Named_File) {
  enum { Live, Stored, Replaying, Extracting, Done } state = Live;
  Bytes replayed, after;
  bool extract_panel_seen = false, store_panel_seen = false, still_replaying = false;
  std::string playing;
  int32_t replay_profiles = 0;

  P.Quit_After = 0;
  P.Start();
  Scripted_Pump::Clear();
  Panels::Set_Message_Pump(&Scripted_Pump::Pump);
  const std::string data_dir = P.Dir.File("data");
  ASSERT_TRUE(os::Create_Directory(data_dir));

  P.On_Profile = [&](int32_t n) {
    switch (state) {
      case Live:
        if (n == 8) Press("Btn_Recorder_Pause");
        if (Q.Pause == 0) break;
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
        replayed = Block_1_Records();
        Later([&] {
          extract_panel_seen = Visible("Pnl_Extract_Data_From_File");
          Press("Btn_Extract_File_Accept");
        });
        Store_As(data_dir, "Run_Extract", &store_panel_seen);
        Press("Btn_Extract_From_File_Data");
        state = Extracting;
        break;
      case Extracting:
        still_replaying = Q.Cine_Mode;
        after = Block_1_Records();
        playing = Find<gui::Label>("Lbl_Cine_FileName").Caption();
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
  EXPECT_TRUE(store_panel_seen);
  EXPECT_TRUE(still_replaying);
  EXPECT_EQ(playing, "Playing : Run_Extract");
  ASSERT_FALSE(replayed.empty());
  EXPECT_EQ(after, replayed);  // everything kept
  // The extract file holds the replayed records after its header and depths.
  const Bytes file = P.Dir.Read_Bytes("data/Run_Extract.BDD");
  ASSERT_GT(file.size(), replayed.size());
  EXPECT_EQ(Bytes(file.end() - static_cast<std::ptrdiff_t>(replayed.size()), file.end()), replayed);
}

}  // namespace
