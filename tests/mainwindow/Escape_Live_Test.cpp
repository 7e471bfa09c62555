// Escape as the user presses it (a key through the window's key preview) on
// the questions of the running program, on the real message panel: on the
// full memory's question, whose answers both act on the recording (erase or
// store), it answers nothing and the recording stays as it was; on the
// quit's "exit anyway?" it answers No and the program goes on with it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Program_Fixture.h"
#include "engine/Commands.h"
#include "engine/Info.h"
#include "engine/Quor_Data.h"
#include "platform/gui/Application.h"
#include "platform/gui/Input_Injector.h"
#include "platform/gui/Std_Controls.h"
#include "support/gui/Gui_Test_Support.h"
#include "widgets/Nv_Button_V1.h"

namespace {

constexpr std::uint16_t Vk_Escape = 27;
constexpr int Look_Every_ms = 10;
// Looks after Escape before the question counts as left up: the key
// arrives at the next message processing.
constexpr int32_t Escape_Looks = 10;
constexpr int32_t Stuck_Looks = 3000;
// The memory holds one block of this many profiles and nothing more.
constexpr int32_t Memory_Profiles = 40;

// Block 1 as the pause closed it: its bounds, its count and its bytes.
struct TBlock_Copy {
  TBlock_Info Info{};
  std::vector<uint8_t> Bytes;
  static TBlock_Copy Of_Block_1() {
    const TBlock_Info& b = Q.Block_Info[1];
    TBlock_Copy c{b, {}};
    if (b.Start_Address != nullptr && b.End_Address >= b.Start_Address)
      c.Bytes.assign(b.Start_Address, b.End_Address + 1);
    return c;
  }
  bool operator==(const TBlock_Copy& o) const {
    return Info.Start_Address == o.Info.Start_Address && Info.End_Address == o.Info.End_Address &&
           Info.Nb_Profiles == o.Info.Nb_Profiles && Bytes == o.Bytes;
  }
};

// The user in front of the message panel, looking every few milliseconds
// from the toolkit's timer, whatever loop runs.
class Question_User {
 public:
  enum class TStep { Waiting, Escape_On_Full, Quit_Asks, Escape_On_Quit, Yes_On_Quit, Done };
  TStep Step = TStep::Waiting;
  TBlock_Copy Recorded;            // before the first question
  std::vector<std::string> Asked;  // each question's first line, once
  bool Full_Left_Up = false;       // after Escape
  bool Full_Kept = false;          // the recording, after Escape on it
  bool Quit_Answered_No = false;   // the program went on after Escape
  bool Kept_After_No = false;
  bool Stuck = false;

  explicit Question_User(startup_test::Program& P) : P_(P) {}
  ~Question_User() { *Alive_ = false; }

  void Start() {
    gui::Application::Instance().Run_After(Look_Every_ms, [this, Alive = std::weak_ptr<bool>(Alive_)] {
      if (Alive.expired()) return;
      Start();  // the next look first: a press may run a loop inside this one
      Look();
    });
  }

 private:
  startup_test::Program& P_;
  std::shared_ptr<bool> Alive_ = std::make_shared<bool>(true);
  int32_t Looks_ = 0;
  std::string Last_;

  gui::Control& Panel() { return P_.Find<gui::Control>("Pnl_Info"); }
  bool Question_Up() { return Q.Show_Info_In_Progress && Panel().Showing(); }
  std::string Line1() { return P_.Find<gui::Label>("Lbl_Info_Msg1").Caption(); }
  void Press(const std::string& Name) {
    auto& b = P_.Find<TNv_Button_V1>(Name);
    b.SetStatus(Btn_On);
    b.Change_State();
  }

  void Next(TStep S) {
    Step = S;
    Looks_ = 0;
  }

  void Look() {
    if (Step == TStep::Done || Stuck) return;
    if (++Looks_ > Stuck_Looks) {
      ADD_FAILURE() << "the user was stuck at " << Last_ << " (pause " << Q.Pause << ", block " << Q.No_Block
                    << ", profiles in it " << Q.No_Profile_In_Block << ")";
      Stuck = true;
      Q.Execution_Code = Cmd_Quit;
      return;
    }
    const bool up = Question_Up();
    const std::string line = up ? Line1() : "";
    if (up && line != Last_) Asked.push_back(line);
    Last_ = line;
    switch (Step) {
      case TStep::Waiting:
        if (!up) return;
        if (line == "No more space available") {
          P_.Main().Save_Screenshot(gui::test::Shot_Path("escape_full_memory_asked.png"));
          gui::Injector().Key_Down(Vk_Escape);
          Next(TStep::Escape_On_Full);
        } else if (!P_.Find<TNv_Button_V1>("Btn_Pnl_Info_Cancel").Visible()) {
          Press("Btn_Pnl_Info_Accept");  // a message on the way: its only button
        }
        return;
      case TStep::Escape_On_Full:
        if (up && Looks_ < Escape_Looks) return;
        P_.Main().Save_Screenshot(gui::test::Shot_Path("escape_full_memory_after_escape.png"));
        Full_Left_Up = up && line == "No more space available";
        Full_Kept = TBlock_Copy::Of_Block_1() == Recorded;
        // The quit ends the question's wait without an answer, then asks
        // about the unsaved recording.
        Q.Execution_Code = Cmd_Quit;
        Next(TStep::Quit_Asks);
        return;
      case TStep::Quit_Asks:
        if (up && line == "The current data has not been saved") {
          gui::Injector().Key_Down(Vk_Escape);
          Next(TStep::Escape_On_Quit);
        }
        return;
      case TStep::Escape_On_Quit:
        if (up && Looks_ < Escape_Looks) return;
        Quit_Answered_No = !up;
        Kept_After_No = TBlock_Copy::Of_Block_1() == Recorded;
        Q.Execution_Code = Cmd_Quit;
        Next(TStep::Yes_On_Quit);
        return;
      case TStep::Yes_On_Quit:
        if (up && line == "The current data has not been saved") {
          Press("Btn_Pnl_Info_Accept");
          Next(TStep::Done);
        }
        return;
      case TStep::Done:
        return;
    }
  }
};

TEST(Escape_Live, A_Full_Memory_Keeps_Its_Question_And_The_Recording_And_Quit_Answers_No) {
  startup_test::Program p;
  p.Quit_After = 0;
  Question_User User(p);
  enum class TState { Live, Small, Paused, Resumed } state = TState::Live;
  int32_t small_at = 0;  // the profile shown when the small memory was in place
  p.On_Profile = [&](int32_t n) {
    if (n > 5000 && state != TState::Resumed) {
      ADD_FAILURE() << "the recorder never paused on a small memory";
      Q.Execution_Code = Cmd_Quit;
      return;
    }
    switch (state) {
      case TState::Live:
        if (n < 2) return;
        // A memory that holds one block only, reserved again by the restart.
        Q.Nb_Profiles_Max_Acquisition = Memory_Profiles;
        Q.Nb_Profiles_Max = Memory_Profiles;
        Q.Nb_Profiles_Max_In_Block = Memory_Profiles;
        Q.Execution_Code = Cmd_Restart;
        state = TState::Small;
        return;
      case TState::Small:
        if (Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1 != int64_t{Memory_Profiles} * Q.Nbytes_By_Profile) {
          small_at = n;
          return;
        }
        // The block's ring goes round twice: the pause keeps it whole, and
        // it fills the memory.
        if (n < small_at + 2 * Memory_Profiles) return;
        Q.Execution_Code = Cmd_Recorder_Pause;
        state = TState::Paused;
        return;
      case TState::Paused:
        if (Q.Pause == 0) return;
        User.Recorded = TBlock_Copy::Of_Block_1();
        // From now on the real message panel asks, and the user answers it.
        Info::Set_Show_Info_Handler(nullptr);
        User.Start();
        Q.Execution_Code = Cmd_Recorder_Pause;  // Resume: a new block is asked for
        state = TState::Resumed;
        return;
      case TState::Resumed:
        return;
    }
  };
  p.Start();
  p.Run();
  EXPECT_TRUE(p.Ended());
  EXPECT_FALSE(User.Stuck);
  ASSERT_EQ(state, TState::Resumed);
  ASSERT_GT(User.Recorded.Info.Nb_Profiles, 0);
  ASSERT_FALSE(User.Asked.empty());
  EXPECT_TRUE(User.Full_Left_Up) << "Escape answered the full memory's question";
  EXPECT_TRUE(User.Full_Kept) << "the recording changed";
  EXPECT_TRUE(User.Quit_Answered_No) << "Escape did not answer No to the quit";
  EXPECT_TRUE(User.Kept_After_No);
  EXPECT_EQ(User.Step, Question_User::TStep::Done);
}

}  // namespace
