// The user's everyday loop in the running program on the simulated
// instrument: record, pause, leave the first profiles out with the history
// cursor, store through the recorder bar's Do store, get the file back from
// the File menu with its preview, replay it, step, and measure again.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Live_Record_Support.h"
#include "Program_Fixture.h"
#include "Space_Time_View.h"
#include "datafiles/RW_Settings.h"
#include "engine/Commands.h"
#include "engine/Quor_Data.h"
#include "engine/Record_Bytes.h"
#include "engine/Run_Applic_Curves.h"
#include "engine/Uti_Profile.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Application.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Binary_File.h"
#include "platform/os/Locale.h"
#include "platform/os/Paths.h"
#include "support/gui/Gui_Test_Support.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Sliding_Bar_V1.h"
#include "widgets/Nv_Timer.h"

namespace {

using gui::test::Scripted_Pump;
using startup_test::Program;

using Records = std::vector<std::vector<uint8_t>>;

// The records of block 1 in memory order, with or without the marked ones.
Records Block_Records(bool Marked_Too) {
  Records r;
  const TBlock_Info& b = Q.Block_Info[1];
  uint8_t* p = b.Start_Address;
  for (int32_t i = 0; p != nullptr && i < b.Nb_Profiles; ++i) {
    const int32_t L = Record_Bytes::Rd16(p);
    if (L <= 0 || p + L - 1 > b.End_Address) break;
    if (Marked_Too || (Uti::Get_Mark_Byte_In_Profile(p) & 1) == 0) r.emplace_back(p, p + L);
    p += L;
  }
  return r;
}

class Round_Trip_Live : public ::testing::Test {
 protected:
  Program P;

  template <class T>
  T& Find(const std::string& Name) {
    T* c = P.Main().Find_As<T>(Name);
    EXPECT_NE(c, nullptr) << Name;
    return *c;
  }
  // A press of the user: the button flips, then its handler runs.
  void Press(const std::string& Name) {
    auto& b = Find<TNv_Button_V1>(Name);
    b.SetStatus(b.Status() == Btn_Off ? Btn_On : Btn_Off);
    b.Change_State();
  }
  void Later(std::function<void()> Step) { Scripted_Pump::Add_Step(std::move(Step)); }
  bool Visible(const std::string& Name) { return Find<gui::Control>(Name).Visible(); }

  // The program started; it measures Live_Profiles profiles, stores them
  // with the recorder's Store into a folder of its own and gets the file
  // back; from the third profile replayed on, every profile shown goes to
  // Then.
  void Replay_A_Stored_Run(int32_t Live_Profiles, std::function<void()> Then) {
    P.Quit_After = 0;
    P.Start();
    Scripted_Pump::Clear();
    Panels::Set_Message_Pump(&Scripted_Pump::Pump);
    const std::string Dir = P.Dir.File("data");
    ASSERT_TRUE(os::Create_Directory(Dir));
    enum TPhase { Live, Stored, Replaying, Handed_Over };
    auto Phase = std::make_shared<TPhase>(Live);
    auto Replayed = std::make_shared<int32_t>(0);
    P.On_Profile = [this, Live_Profiles, Then, Dir, Phase, Replayed](int32_t n) {
      switch (*Phase) {
        case Live:
          if (n < Live_Profiles) break;
          live_record_test::Store_Run(P, Dir);
          *Phase = Stored;
          break;
        case Stored:
          if (Q.Cine_Mode) break;
          Later([this] { Press("Btn_Pnl_GetFile_Accept"); });
          Press("Btn_Get_File");
          *Phase = Replaying;
          break;
        case Replaying:
          if (!Q.Cine_Mode || ++*Replayed < 3) break;
          *Phase = Handed_Over;
          Then();
          break;
        case Handed_Over:
          Then();
          break;
      }
    };
  }

  // Replay_A_Stored_Run's run, stored from the Time-Space display, played to
  // its end; the presses set for the waits are made there.
  void Run_Stored_From_Time_Space() {
    auto replay = P.On_Profile;
    P.On_Profile = [this, replay](int32_t n) {
      if (n == 3) Press("Btn_Compute_Profile_And_Time_Space");
      replay(n);
    };
    Nv_Timer::Set_Message_Pump(&live_record_test::Pump_With_Press);
    P.Run();
    Nv_Timer::Set_Message_Pump(nullptr);
    live_record_test::Press_During_Wait = nullptr;
    Panels::Set_Message_Pump(nullptr);
  }
};

TEST_F(Round_Trip_Live, Record_Pause_Store_Get_Replay_And_Measure_Again) {
  enum { Live, Paused, Stored, Replaying, Measuring } state = Live;
  Records kept, replayed;
  int32_t marked = 0;
  int32_t replay_profiles = 0;
  bool store_panel_seen = false, get_panel_seen = false, preview_seen = false, accept_shown = false;
  std::string data_dir;
  bool step_mode = false, stepped = false;

  P.Quit_After = 0;
  P.Start();
  Scripted_Pump::Clear();
  Panels::Set_Message_Pump(&Scripted_Pump::Pump);
  data_dir = P.Dir.File("data");
  ASSERT_TRUE(os::Create_Directory(data_dir));

  P.On_Profile = [&](int32_t n) {
    switch (state) {
      case Live:
        if (n == 8) Press("Btn_Recorder_Pause");
        if (Q.Pause != 0) state = Paused;
        if (state != Paused) break;
        [[fallthrough]];
      case Paused: {
        if (Q.Pause == 0 || !Visible("Slide_Bar_Pnl_Recorder")) break;
        // The first profiles are left out of the file: cursor 1 dragged in.
        auto& bar = Find<TNv_Sliding_Bar_V1>("Slide_Bar_Pnl_Recorder");
        bar.SetCursor1_Position(300);
        P.Main().Slide_Bar_Pnl_Recorder_Cursor1_Movement(&bar);
        const Records all = Block_Records(true);
        // Marks are applied when the pause is left; here the cursors say
        // which records go into the file.
        const RW_Settings::TRecorder_Cursors c = RW_Settings::Cursors();
        uint8_t* p = c.Ptr_Mem_Pro_Cursor1;
        for (; p != nullptr && p <= c.Ptr_Mem_Pro_Cursor2; p += Record_Bytes::Rd16(p))
          kept.emplace_back(p, p + Record_Bytes::Rd16(p));
        marked = static_cast<int32_t>(all.size() - kept.size());
        // The store panel, as the user fills it in.
        Later([&] {
          store_panel_seen = Visible("Pnl_Store");
          Find<gui::Edit>("Edit_Working_Dir_2").Set_Text(data_dir);
          Find<gui::Edit>("Edit_Filename_Save").Set_Text("Pipe_run.bdd");
        });
        Later([&] { Press("Btn_Pnl_Store_Accept"); });
        Press("Btn_Recorder_Store");
        state = Stored;
        break;
      }
      case Stored:
        if (Q.Cine_Mode) break;
        // Measuring again after the store: the file is taken back from the
        // File menu, described with its preview, and accepted.
        Later([&] { get_panel_seen = Visible("Pnl_GetFile"); });
        Later([&] { Press("Btn_GetFile_preview"); });
        Later([&] {
          preview_seen = Visible("Pnl_GetFile_Info");
          accept_shown = Visible("Btn_Pnl_GetFile_Accept");
          Press("Btn_Pnl_GetFile_Accept");
        });
        Press("Btn_Get_File");
        state = Replaying;
        break;
      case Replaying:
        if (!Q.Cine_Mode) break;
        if (replayed.empty()) replayed = Block_Records(true);
        if (++replay_profiles == 3) {
          // Step mode, then a step forward with the step button; then
          // Measure.
          Press("Btn_Cinema_Mode");
          step_mode = (Q.Cine_Run_Mode & 1) != 0;
          const uint8_t* before = Q.Ptr_Mem_Pro;
          Press("Btn_Cinema_Step_Plus");
          stepped = Q.Ptr_Mem_Pro != before;
          Press("Btn_Cimena_Exit");
          state = Measuring;
        }
        break;
      case Measuring:
        if (!Q.Cine_Mode && n > 0) Q.Execution_Code = Cmd_Quit;
        break;
    }
  };
  P.Run();
  Panels::Set_Message_Pump(nullptr);

  EXPECT_TRUE(P.Ended());
  EXPECT_EQ(state, Measuring);
  EXPECT_TRUE(store_panel_seen);
  EXPECT_TRUE(get_panel_seen);
  EXPECT_TRUE(preview_seen);
  EXPECT_TRUE(accept_shown);
  EXPECT_TRUE(os::File_Exists(data_dir + "/Pipe_run.BDD") || os::File_Exists(data_dir + "/Pipe_run.bdd"));
  ASSERT_FALSE(kept.empty());
  EXPECT_GT(marked, 0);  // cursor 1 left some profiles out
  EXPECT_EQ(replayed, kept);
  EXPECT_TRUE(step_mode);
  EXPECT_TRUE(stepped);
  EXPECT_FALSE(Q.Cine_Mode);
}

}  // namespace

namespace {

// A recording replayed step by step, sent to its end: "Time[s]" on the
// history bar shows at once the time of the profile shown, as a step shows it,
// whatever profile the replay read before.
TEST_F(Round_Trip_Live, Time_Unit_Shows_The_Time_Of_The_Profile_Shown) {
  bool done = false;
  std::string shown_text, want_text;
  os::Set_Decimal_Separator('.');
  Replay_A_Stored_Run(50, [&] {
    if (done) return;
    Press("Btn_Cinema_Mode");  // step by step
    Press("Btn_Cinema_To_End");
    Press("Btn_Cinema_Step_Unit_Time");
    shown_text = Find<TNv_Sliding_Bar_V1>("Sliding_Bar_Cinema_Step").Cursor1_Txt();
    char want[32];
    std::snprintf(want, sizeof want, "%.2f", Uti::Read_Time_Stamp(Q.Ptr_Mem_Pro) / 1000.0);
    want_text = want;
    done = true;
    Q.Execution_Code = Cmd_Quit;
  });
  P.Run();
  Panels::Set_Message_Pump(nullptr);
  os::Use_Locale_Decimal_Separator();
  ASSERT_TRUE(done);
  EXPECT_GT(Q.No_Profile, 40);  // the end of the recording
  EXPECT_EQ(shown_text, want_text);
}

// After a file was replayed, measuring again has the whole memory back: a
// recording paused and resumed opens its next block without any shortage.
TEST_F(Round_Trip_Live, Replay_Then_Measure_Keeps_The_Whole_Memory) {
  enum { Live, Stored, Replaying, Measuring, Paused, Resumed, Done } state = Live;
  int32_t capacity_before = 0, capacity_in_replay = 0, capacity_after = 0;
  int32_t replay_profiles = 0, resumed_profiles = 0;
  std::string data_dir;

  P.Quit_After = 0;
  P.Start();
  Scripted_Pump::Clear();
  Panels::Set_Message_Pump(&Scripted_Pump::Pump);
  data_dir = P.Dir.File("data");
  ASSERT_TRUE(os::Create_Directory(data_dir));

  P.On_Profile = [&](int32_t n) {
    switch (state) {
      case Live:
        if (n < 6) break;
        capacity_before = Q.Nb_Profiles_Max;
        // Record, store: Do store pauses, asks for the file and stores it.
        Later([&] {
          Find<gui::Edit>("Edit_Working_Dir_2").Set_Text(data_dir);
          Find<gui::Edit>("Edit_Filename_Save").Set_Text("Short_run");
        });
        Later([&] { Press("Btn_Pnl_Store_Accept"); });
        Press("Btn_Recorder_Store");
        state = Stored;
        break;
      case Stored:
        if (Q.Cine_Mode) break;
        Later([&] { Press("Btn_Pnl_GetFile_Accept"); });
        Press("Btn_Get_File");
        state = Replaying;
        break;
      case Replaying:
        if (!Q.Cine_Mode) break;
        capacity_in_replay = Q.Nb_Profiles_Max;
        if (++replay_profiles == 3) {
          Press("Btn_Cimena_Exit");
          state = Measuring;
        }
        break;
      case Measuring:
        if (Q.Cine_Mode || Q.No_Profile < 4) break;
        capacity_after = Q.Nb_Profiles_Max;
        Press("Btn_Recorder_Pause");
        state = Paused;
        break;
      case Paused:
        if (Q.Pause == 0) break;
        Press("Btn_Recorder_Pause");  // Resume
        state = Resumed;
        break;
      case Resumed:
        if (Q.Pause != 0) break;
        if (++resumed_profiles == 3) {
          state = Done;
          Q.Execution_Code = Cmd_Quit;
        }
        break;
      case Done:
        break;
    }
  };
  P.Run();
  Panels::Set_Message_Pump(nullptr);

  EXPECT_TRUE(P.Ended());
  EXPECT_EQ(state, Done);
  EXPECT_GT(capacity_in_replay, 0);
  EXPECT_LT(capacity_in_replay, capacity_before) << "the replay counts the file's profiles";
  EXPECT_EQ(capacity_after, capacity_before);
  EXPECT_EQ(Q.No_Block, 2) << "Resume opened the next block";
  EXPECT_EQ(Find<gui::Label>("Lbl_Max_Memory").Caption(),
            "Your memory can record up to " + std::to_string(capacity_before) + " profiles");
  // Only the question of leaving: the paused block was never stored.
  const startup_test::Shown_Message Unsaved{"WARNING", "The current data has not been saved",
                                            "Would you like to exit anyway?", "No", "Yes"};
  for (const startup_test::Shown_Message& m : P.Messages)
    if (!(m == Unsaved)) ADD_FAILURE() << "message: " << m.Title << " / " << m.Line1 << " / " << m.Line2;
  EXPECT_EQ(P.Messages.size(), 1u);
}

// The replay switched from Run to Step while it waits before its next
// profile (the read position already on it): the curves drawn under
// "Profile N" are profile N's, as the profile's own decoding gives them.
TEST_F(Round_Trip_Live, Step_Shows_The_Profile_It_Names) {
  enum { Replaying, Stepped, Done } state = Replaying;
  int32_t armed_at = 0, named = 0;
  std::vector<double> drawn, decoded;
  auto Curve = [] {
    const auto& y = Q.Quor_Curves[1].Y;
    std::vector<double> v;
    for (int32_t g = 1; g <= Q.Nb_Gates; ++g) v.push_back(y[g]);
    return v;
  };
  Replay_A_Stored_Run(20, [&] {
    switch (state) {
      case Replaying:
        // The press comes while the replay waits after this profile.
        armed_at = Q.No_Profile;
        live_record_test::Press_During_Wait = [&] { Press("Btn_Cinema_Mode"); };
        state = Stepped;
        break;
      case Stepped:
        if ((Q.Cine_Run_Mode & 1) == 0) break;
        named = Q.No_Profile;
        drawn = Curve();
        Run_Applic::Fill_Quor_Curve(Q.Ptr_Mem_Pro);
        decoded = Curve();
        state = Done;
        Q.Execution_Code = Cmd_Quit;
        break;
      case Done:
        break;
    }
  });
  Nv_Timer::Set_Message_Pump(&live_record_test::Pump_With_Press);
  P.Run();
  Nv_Timer::Set_Message_Pump(nullptr);
  live_record_test::Press_During_Wait = nullptr;
  Panels::Set_Message_Pump(nullptr);
  ASSERT_EQ(state, Done);
  EXPECT_EQ(named, armed_at + 1);  // the replay had stepped on when the press came
  ASSERT_FALSE(decoded.empty());
  EXPECT_EQ(drawn, decoded) << "profile " << named;
}

// A stored Time-Space run replayed, then stepped back and forth, to its end
// and to its start: each profile shown brings the history of its block up
// to it, one column per profile, and nothing after it.
TEST_F(Round_Trip_Live, Steps_Of_A_Time_Space_Replay_End_Its_History_At_The_Profile_Shown) {
  const std::vector<std::string> steps{"Btn_Cinema_Step_Minus", "Btn_Cinema_Step_Minus", "Btn_Cinema_To_End",
                                       "Btn_Cinema_Step_Minus", "Btn_Cinema_Rewind",     "Btn_Cinema_Step_Plus"};
  struct Seen {
    int32_t Shown = 0, Last = 0, Count = 0;
  };
  std::vector<Seen> seen;
  enum { Replaying, Stepping, Done } state = Replaying;
  size_t next = 0;
  int32_t recorded = 0;
  auto Step = [&] { Press(steps[next++]); };
  Replay_A_Stored_Run(45, [&] {
    switch (state) {
      case Replaying:
        if (Q.Measured_Data != Meas_Space_Time) break;
        live_record_test::Press_During_Wait = [&] { Press("Btn_Cinema_Mode"); };
        state = Stepping;
        break;
      case Stepping:
        // The step mode's profile, then each step's, drawn when this pass ends.
        if ((Q.Cine_Run_Mode & 1) == 0) break;
        gui::Application::Instance().Run_After(1, [&] {
          const std::vector<int32_t> c = space_time_test::Coloured_History_Columns();
          seen.push_back({Q.No_Profile_In_Block, c.empty() ? 0 : c.back(), static_cast<int32_t>(c.size())});
          recorded = Q.Block_Info[Q.No_Block].Nb_Profiles;
          if (next < steps.size())
            Step();
          else
            Q.Execution_Code = Cmd_Quit;
        });
        if (next == steps.size()) state = Done;
        break;
      case Done:
        break;
    }
  });
  Run_Stored_From_Time_Space();
  ASSERT_EQ(state, Done);
  ASSERT_EQ(seen.size(), steps.size() + 1);
  ASSERT_LT(recorded, Q.Profil_Plot[2]->Lg_Axe_X());  // the history holds the whole block
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(testing::Message() << (i == 0 ? std::string("step mode") : steps[i - 1]));
    EXPECT_EQ(seen[i].Last, seen[i].Shown);
    EXPECT_EQ(seen[i].Count, seen[i].Shown);
  }
  EXPECT_EQ(seen[3].Shown, recorded);  // the end
  EXPECT_EQ(seen[5].Shown, 1);         // the start
}

// The same replay taken to its end, then played backwards with the step
// slider held left: each profile shown ends the history, which shrinks
// with it instead of growing one column after another.
TEST_F(Round_Trip_Live, The_Step_Slider_Held_Back_Ends_The_Time_Space_History_At_The_Profile_Shown) {
  struct Seen {
    int32_t Shown = 0, Last = 0, Count = 0;
  };
  std::vector<Seen> seen;
  enum { Replaying, Stepping, At_End, Back, Done } state = Replaying;
  auto Look = [&] {
    const std::vector<int32_t> c = space_time_test::Coloured_History_Columns();
    seen.push_back({Q.No_Profile_In_Block, c.empty() ? 0 : c.back(), static_cast<int32_t>(c.size())});
  };
  Replay_A_Stored_Run(45, [&] {
    switch (state) {
      case Replaying:
        if (Q.Measured_Data != Meas_Space_Time) break;
        live_record_test::Press_During_Wait = [&] { Press("Btn_Cinema_Mode"); };
        state = Stepping;
        break;
      case Stepping:
        if ((Q.Cine_Run_Mode & 1) == 0) break;
        gui::Application::Instance().Run_After(1, [&] { Press("Btn_Cinema_To_End"); });
        state = At_End;
        break;
      case At_End:
        // The end shown, the slider is held at its left end.
        gui::Application::Instance().Run_After(1, [&] {
          Look();
          auto& bar = Find<TNv_Sliding_Bar_V1>("Sliding_Bar_Cinema_Step");
          bar.SetCursor1_Position(0);
          bar.On_Cursor1_Movement(&bar);
        });
        state = Back;
        break;
      case Back:
        // Drawn when this pass ends; the step back comes after the wait.
        gui::Application::Instance().Run_After(1, [&] {
          Look();
          if (seen.size() == 6) Q.Execution_Code = Cmd_Quit;
        });
        if (seen.size() == 5) state = Done;
        break;
      case Done:
        break;
    }
  });
  Run_Stored_From_Time_Space();
  ASSERT_EQ(state, Done);
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_LT(seen.back().Shown, seen.front().Shown);  // it went back
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "show " << i);
    EXPECT_EQ(seen[i].Last, seen[i].Shown);
    EXPECT_EQ(seen[i].Count, seen[i].Shown);
  }
}

}  // namespace
