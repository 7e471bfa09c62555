// The running program on the simulated instrument: the modes whose cursors
// choose what is measured start with them, and a cursor moved in the
// spectrum mode restarts the acquisition on its new gate; a replayed
// recording keeps the cursor's values panel at each replay start; measuring
// again after a replay, and the 2D vector view, show no value of a curve
// that is not on screen.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Program_Fixture.h"
#include "engine/Commands.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Application.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Binary_File.h"
#include "support/gui/Gui_Test_Support.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Panel_V1.h"
#include "widgets/Ryn_Plot.h"

namespace {

using gui::test::Scripted_Pump;
using startup_test::Program;

TEST(Running_Cursors, The_Cursor_Modes_Start_With_Their_Cursors) {
  // The TGC displays have cursors with a custom TGC, its window between them.
  struct Case {
    int32_t Mode, Cursors;
  };
  for (const Case& c : {Case{Meas_Velocity_Spectrum, 1}, Case{Meas_Velocity_Time, 1}, Case{Meas_Velocity_Tgc, 2},
                        Case{Meas_Echo_Tgc, 2}, Case{Meas_Velocity_Flow_Rate, 2}}) {
    SCOPED_TRACE(c.Mode);
    Program p;
    p.Quit_After = 40;
    int32_t Cursors = -1, Gate = -1;
    bool Shown = false;
    p.On_Profile = [&](int32_t n) {
      if (n == 5) {
        Q.Measured_Data = c.Mode;
        Q.Tgc_Mode = 3;
        Q.Tgc_Custom_Gate_From = 10;
        Q.Tgc_Custom_Gate_To = 30;
        Q.Execution_Code = Cmd_Restart;
      } else if (n == 30) {
        Cursors = Q.Quor_Nb_Cursors;
        Gate = Affi_Ryn::Measure_Cursor_Gate(1);
        Shown = Q.Show_Cursors;
      }
    };
    p.Start();
    p.Run();
    EXPECT_TRUE(p.Ended());
    EXPECT_GE(Cursors, c.Cursors);
    EXPECT_GT(Gate, 0);
    EXPECT_TRUE(Shown);
  }
}

TEST(Running_Cursors, A_Cursor_Moved_In_The_Spectrum_Mode_Restarts_On_Its_Gate) {
  Program p;
  p.Quit_After = 60;
  int32_t Restarts_Before = 0, Moved_To = 0;
  p.On_Profile = [&](int32_t n) {
    if (n == 5) {
      Q.Measured_Data = Meas_Velocity_Spectrum;
      Q.Execution_Code = Cmd_Restart;
    } else if (n == 30) {
      const TQuor_Cursors& k = Q.Quor_Cursors[1];
      ASSERT_GE(k.Quor_Curve, 1);
      Moved_To = Affi_Ryn::Measure_Cursor_Gate(1) + 3;
      Q.Quor_Curves[k.Quor_Curve].Ryn_Plot->Move_Cursor_At_Gate(k.No_Cursor, Moved_To);
      Restarts_Before = p.Restarts;
    }
  };
  p.Start();
  p.Run();
  EXPECT_TRUE(p.Ended());
  EXPECT_EQ(Q.Cursor_On_Gate[1], Moved_To);
  EXPECT_GT(p.Restarts, Restarts_Before);
}

// A recording replayed with a cursor shown: its values panel is there at
// each replay start, after an Accept of the file and after a Cancel of the
// file panel in replay.
TEST(Running_Cursors, The_Cursor_Values_Stay_At_Each_Replay_Start) {
  Program p;
  p.Quit_After = 0;
  p.Start();
  Scripted_Pump::Clear();
  Panels::Set_Message_Pump(&Scripted_Pump::Pump);
  const std::string Data_Dir = p.Dir.File("data");
  ASSERT_TRUE(os::Create_Directory(Data_Dir));
  auto Find = [&](const std::string& Name) -> gui::Control& {
    gui::Control* c = p.Main().Find_As<gui::Control>(Name);
    EXPECT_NE(c, nullptr) << Name;
    return *c;
  };
  auto Press = [&](const std::string& Name) {
    auto& b = dynamic_cast<TNv_Button_V1&>(Find(Name));
    b.SetStatus(b.Status() == Btn_Off ? Btn_On : Btn_Off);
    b.Change_State();
  };
  auto Later = [](std::function<void()> Step) { Scripted_Pump::Add_Step(std::move(Step)); };
  enum { Live, Paused, Stored, Accepted, Cancelled, Done } state = Live;
  int32_t In_State = 0;
  bool Clear_Of_Replay_Panel = false;
  bool Values_After_Accept = false, Values_After_Cancel = false, Cursor_After_Accept = false;
  p.On_Profile = [&](int32_t n) {
    ++In_State;
    switch (state) {
      case Live:
        if (n == 5) {
          Q.Show_Cursors = true;
          Affi_Ryn::Add_Cursor(1, Q.Nb_Gates / 2);
        }
        if (n == 8) Press("Btn_Recorder_Pause");
        if (Q.Pause != 0) state = Paused;
        if (state != Paused) break;
        [[fallthrough]];
      case Paused:
        if (Q.Pause == 0 || !Find("Slide_Bar_Pnl_Recorder").Visible()) break;
        Later([&] {
          dynamic_cast<gui::Edit&>(Find("Edit_Working_Dir_2")).Set_Text(Data_Dir);
          dynamic_cast<gui::Edit&>(Find("Edit_Filename_Save")).Set_Text("Cursor_run.bdd");
        });
        Later([&] { Press("Btn_Pnl_Store_Accept"); });
        Press("Btn_Recorder_Store");
        state = Stored;
        break;
      case Stored:
        if (Q.Cine_Mode) break;
        Later([] {});
        Later([&] { Press("Btn_Pnl_GetFile_Accept"); });
        Press("Btn_Get_File");
        state = Accepted, In_State = 0;
        break;
      case Accepted:
        if (!Q.Cine_Mode || In_State < 3) break;
        Values_After_Accept = Find("Pnl_Cursors_Values").Visible();
        {
          // Not hidden behind the replay panel either.
          const gui::Control& v = Find("Pnl_Cursors_Values");
          const gui::Control& r = Find("Pnl_Cinema_Setup");
          Clear_Of_Replay_Panel = r.Visible() && (v.Left() + v.Width() <= r.Left() || r.Left() + r.Width() <= v.Left() ||
                                                  v.Top() + v.Height() <= r.Top() || r.Top() + r.Height() <= v.Top());
        }
        Cursor_After_Accept = Q.Quor_Nb_Cursors >= 1 && Affi_Ryn::Measure_Cursor_Gate(1) > 0;
        Later([] {});
        Later([&] { Press("Btn_Pnl_GetFile_Cancel"); });
        Press("Btn_Get_File");
        state = Cancelled, In_State = 0;
        break;
      case Cancelled:
        if (!Q.Cine_Mode || In_State < 3) break;
        Values_After_Cancel = Find("Pnl_Cursors_Values").Visible();
        state = Done;
        Q.Execution_Code = Cmd_Quit;
        break;
      case Done:
        break;
    }
  };
  p.Run();
  Panels::Set_Message_Pump(nullptr);
  EXPECT_TRUE(p.Ended());
  EXPECT_EQ(state, Done);
  EXPECT_TRUE(Q.Show_Cursors);
  EXPECT_TRUE(Cursor_After_Accept);
  EXPECT_TRUE(Values_After_Accept);
  EXPECT_TRUE(Clear_Of_Replay_Panel);
  EXPECT_TRUE(Values_After_Cancel);
}

// The running program with cursors placed by the user: Cursors > Show
// cursors and an Add button per curve shown, the replay stepped with the
// replay panel's buttons; the user's presses on a standing replay come as
// events, as they do from the mouse.
class Running_Cursors_Shown : public ::testing::Test {
 protected:
  Program P;
  std::string Data_Dir;

  void SetUp() override {
    P.Quit_After = 0;
    P.Start();
    Scripted_Pump::Clear();
    Panels::Set_Message_Pump(&Scripted_Pump::Pump);
    Data_Dir = P.Dir.File("data");
    ASSERT_TRUE(os::Create_Directory(Data_Dir));
  }
  void TearDown() override { Panels::Set_Message_Pump(nullptr); }

  gui::Control& Find(const std::string& Name) {
    gui::Control* c = P.Main().Find_As<gui::Control>(Name);
    if (c == nullptr) throw std::runtime_error("no control " + Name);
    return *c;
  }
  static void Press(TNv_Button_V1& b) {
    b.SetStatus(b.Status() == Btn_Off ? Btn_On : Btn_Off);
    b.Change_State();
  }
  void Press(const std::string& Name) { Press(dynamic_cast<TNv_Button_V1&>(Find(Name))); }
  static void Later(std::function<void()> Step) { Scripted_Pump::Add_Step(std::move(Step)); }
  static void User(std::function<void()> Action) { gui::Application::Instance().Run_After(1, std::move(Action)); }

  // Show cursors, then a cursor on each curve an Add button offers.
  int32_t Add_A_Cursor_On_Each_Curve() {
    if (!Q.Show_Cursors) Press("Btn_Show_Cursors");
    int32_t Offered = 0;
    for (int32_t k = 1; k <= Nb_Add_Cursor_Buttons; ++k)
      if (Q.Btn_Add_Cursor[k] != nullptr && Q.Btn_Add_Cursor[k]->Visible()) ++Offered;
    for (int32_t k = 1; k <= Offered; ++k) Press(*Q.Btn_Add_Cursor[k]);
    return Offered;
  }
  // The texts of the value panels on screen.
  std::vector<std::string> Values_Shown() {
    std::vector<std::string> v;
    if (!Find("Pnl_Cursors_Values").Visible()) return v;
    for (int32_t k = 1; k <= Nb_Quor_Cursors; ++k) {
      const TQuor_Cursors& c = Q.Quor_Cursors[k];
      if (c.Pnl_Values != nullptr && c.Pnl_Values->Visible() && c.Y_Lbl_Value != nullptr)
        v.push_back(c.Y_Lbl_Value->Caption());
    }
    return v;
  }
  std::vector<std::string> Add_Buttons_Shown() {
    std::vector<std::string> v;
    for (int32_t k = 1; k <= Nb_Add_Cursor_Buttons; ++k)
      if (Q.Btn_Add_Cursor[k] != nullptr && Q.Btn_Add_Cursor[k]->Visible())
        v.push_back(Q.Quor_Curves[Q.Btn_Add_Cursor[k]->Tag()].Y_Legende);
    return v;
  }
  // A fresh program for the next case.
  void Start_Again() {
    P.Stop();
    P.Start();
    Scripted_Pump::Clear();
  }
  // From live measuring to the replay of a run stored as File: in 2D on the
  // velocity components when Two_D, the file got back from live 1D. From
  // the third profile replayed on, every profile shown goes to Then.
  void Replay_A_Run(bool Two_D, const std::string& File, std::function<void()> Then) {
    enum TPhase { Live, In_2D, Components, Stored, In_1D, Replaying, Handed_Over };
    struct TState {
      TPhase Phase = Live;
      int32_t In_Phase = 0;
    };
    auto S = std::make_shared<TState>();
    const auto Store = [this, File, S] {
      Later([this, File] {
        dynamic_cast<gui::Edit&>(Find("Edit_Working_Dir_2")).Set_Text(Data_Dir);
        dynamic_cast<gui::Edit&>(Find("Edit_Filename_Save")).Set_Text(File);
      });
      Later([this] { Press("Btn_Pnl_Store_Accept"); });
      Press("Btn_Recorder_Store");
      S->Phase = Stored;
    };
    P.On_Profile = [this, Two_D, Then, S, Store](int32_t) {
      TPhase& Phase = S->Phase;
      int32_t& In_Phase = S->In_Phase;
      ++In_Phase;
      switch (Phase) {
        case Live:
          if (In_Phase != 3) break;
          if (!Two_D) {
            Store();
            break;
          }
          Later([this] { Press("Btn_ZUZ_2D_Apply"); });
          Press("Btn_ZUZ_2D");
          Phase = In_2D, In_Phase = 0;
          break;
        case In_2D:
          if (Q.Measured_Data != Meas_ZUZ_2D_Frequency || In_Phase < 2) break;
          Press("Btn_Compute_Md_Velocity_Comp");
          Phase = Components, In_Phase = 0;
          break;
        case Components:
          if (Q.Measured_Data != Meas_ZUZ_2D_Velocity || In_Phase < 5) break;
          Store();
          break;
        case Stored:
          if (Q.Cine_Mode) break;
          // The replay starts from live 1D.
          if (Two_D) Press("Btn_ZUZ_1D");
          Phase = In_1D, In_Phase = 0;
          break;
        case In_1D:
          if (Q.Measured_Data != Meas_Velocity || In_Phase < 3) break;
          Later([this] { Press("Btn_Pnl_GetFile_Accept"); });
          Press("Btn_Get_File");
          Phase = Replaying, In_Phase = 0;
          break;
        case Replaying:
          if (!Q.Cine_Mode || In_Phase < 3) break;
          Phase = Handed_Over;
          Then();
          break;
        case Handed_Over:
          Then();
          break;
      }
    };
  }
  // Every cursor in use has its mark on a curve of a plot on screen.
  static bool Marks_On_Shown_Curves() {
    for (int32_t k = 1; k <= Nb_Quor_Cursors; ++k) {
      const TQuor_Cursors& c = Q.Quor_Cursors[k];
      if (c.Quor_Curve < 1) continue;
      const TRyn_Plot* p = Q.Quor_Curves[c.Quor_Curve].Ryn_Plot;
      if (p == nullptr || !p->Visible() || !p->Cursors[c.No_Cursor].Plotted ||
          p->Cursors[c.No_Cursor].On_Curve != Q.Quor_Curves[c.Quor_Curve].No_Curve_Ryn_Plot)
        return false;
    }
    return true;
  }
};

// A recording replayed step by step with a cursor on each curve, then
// "Measure" in 1D: a 2D recording's cursors (on its velocity components) go
// with the replay, and its values with them; a 1D recording's cursor stays
// on the live profile, its mark on the curve.
TEST_F(Running_Cursors_Shown, Measuring_Again_After_A_Replay_Leaves_No_Replayed_Value) {
  struct Case {
    const char* Name;
    bool Two_D;
    size_t Kept;
  };
  bool First = true;
  for (const Case& c : {Case{"2D recording", true, 0}, Case{"1D recording", false, 1}}) {
    SCOPED_TRACE(c.Name);
    if (!First) Start_Again();
    First = false;
    enum { Replaying, Stepped, Measuring, Done } state = Replaying;
    int32_t In_State = 0;
    std::vector<std::string> Replayed, Live_Values;
    int32_t Live_Cursors = -1;
    bool Marks = false;
    Replay_A_Run(c.Two_D, c.Two_D ? "Run_2D.bdd" : "Run_1D.bdd", [&] {
      ++In_State;
      switch (state) {
        case Replaying:
          Press("Btn_Cinema_Mode");  // step mode
          EXPECT_EQ(Add_A_Cursor_On_Each_Curve(), c.Two_D ? 2 : 1);
          User([&] { Press("Btn_Cinema_Step_Plus"); });
          state = Stepped;
          break;
        case Stepped:
          // The stepped profile; its values are shown once this pass ends.
          User([&] {
            Replayed = Values_Shown();
            Press("Btn_Cimena_Exit");
          });
          state = Measuring, In_State = 0;
          break;
        case Measuring:
          if (Q.Cine_Mode || In_State < 5) break;
          Live_Values = Values_Shown();
          Live_Cursors = Q.Quor_Nb_Cursors;
          Marks = Marks_On_Shown_Curves();
          state = Done;
          Q.Execution_Code = Cmd_Quit;
          break;
        case Done:
          break;
      }
    });
    P.Run();
    EXPECT_TRUE(P.Ended());
    EXPECT_EQ(state, Done);
    EXPECT_EQ(Replayed.size(), c.Two_D ? 2u : 1u);
    for (const std::string& v : Replayed) EXPECT_EQ(v.rfind("Velocity = ", 0), 0u) << v;
    EXPECT_EQ(Live_Values.size(), c.Kept);
    EXPECT_EQ(Live_Cursors, static_cast<int32_t>(c.Kept));
    EXPECT_TRUE(Marks);
  }
}

// Live 2D velocity components with a cursor on each, then the vector view:
// the components' plots are hidden, and so are their cursors' values and
// the Add buttons; back to the components, the curves can take cursors again.
TEST_F(Running_Cursors_Shown, The_Vector_View_Shows_No_Values_Of_Hidden_Curves) {
  enum { Live, In_2D, Components, Vectors, Back, Done } state = Live;
  int32_t In_State = 0;
  std::vector<std::string> Components_Values, Vector_Values, Vector_Add, Back_Add;
  P.On_Profile = [&](int32_t) {
    ++In_State;
    switch (state) {
      case Live:
        if (In_State != 3) break;
        Later([&] { Press("Btn_ZUZ_2D_Apply"); });
        Press("Btn_ZUZ_2D");
        state = In_2D, In_State = 0;
        break;
      case In_2D:
        if (Q.Measured_Data != Meas_ZUZ_2D_Frequency || In_State < 2) break;
        Press("Btn_Compute_Md_Velocity_Comp");
        state = Components, In_State = 0;
        break;
      case Components:
        if (Q.Measured_Data != Meas_ZUZ_2D_Velocity || In_State < 3) break;
        if (In_State == 3) {
          Add_A_Cursor_On_Each_Curve();
          break;
        }
        Components_Values = Values_Shown();
        Press("Btn_Show_Vectors_Vy_Vz");
        state = Vectors, In_State = 0;
        break;
      case Vectors:
        if (In_State < 3) break;
        Vector_Values = Values_Shown();
        Vector_Add = Add_Buttons_Shown();
        Press("Btn_Show_Vectors_Vy_Vz");
        state = Back, In_State = 0;
        break;
      case Back:
        if (In_State < 3) break;
        Back_Add = Add_Buttons_Shown();
        state = Done;
        Q.Execution_Code = Cmd_Quit;
        break;
      case Done:
        break;
    }
  };
  P.Run();
  EXPECT_TRUE(P.Ended());
  EXPECT_EQ(state, Done);
  EXPECT_EQ(Components_Values.size(), 2u);
  EXPECT_TRUE(Vector_Values.empty());
  EXPECT_TRUE(Vector_Add.empty());
  EXPECT_FALSE(Find("Pnl_Cursors_Values").Visible());
  EXPECT_EQ(Back_Add, (std::vector<std::string>{"Velocity = ", "Velocity = "}));
}

// A cursor added, or shown again, while nothing is drawn (a replay standing
// in step mode, a paused recording) shows its mark and its own values at
// once: those the next refresh of the cursors gives for the profile shown.
// In a 2D replay the cursor added after another curve's was removed reads
// its own curve; in 1D the slot freed held the values of an earlier profile.
TEST_F(Running_Cursors_Shown, A_Cursor_Shows_Its_Own_Values_At_Once) {
  struct Seen {
    std::string What;
    bool Values, Marks;
  };
  auto Labels = [] {
    std::vector<std::string> v;
    for (int32_t k = 1; k <= Nb_Quor_Cursors; ++k) {
      const TQuor_Cursors& c = Q.Quor_Cursors[k];
      if (c.Quor_Curve >= 1 && c.X_Lbl_Value != nullptr && c.Y_Lbl_Value != nullptr)
        v.push_back(c.X_Lbl_Value->Caption() + " | " + c.Y_Lbl_Value->Caption());
    }
    return v;
  };
  bool First = true;
  for (const bool Two_D : {false, true}) {
    SCOPED_TRACE(Two_D ? "2D recording" : "1D recording");
    if (!First) Start_Again();
    First = false;
    std::vector<Seen> Seen_At_Once;
    // What the cursors show right after the action, against what the
    // cursors' refresh makes of the same profile.
    auto Check = [&](const std::string& What) {
      const std::vector<std::string> At_Once = Labels();
      const bool Marks = Marks_On_Shown_Curves();
      Affi_Ryn::Update_Affi_Cursors();
      Seen_At_Once.push_back({What, !At_Once.empty() && At_Once == Labels(), Marks});
    };
    auto Last_Offered = [] {
      TNv_Button_V1* b = nullptr;
      for (int32_t k = 1; k <= Nb_Add_Cursor_Buttons; ++k)
        if (Q.Btn_Add_Cursor[k] != nullptr && Q.Btn_Add_Cursor[k]->Visible()) b = Q.Btn_Add_Cursor[k];
      return b;
    };
    enum { Replaying, Added, Removed, Hidden, Measuring, Paused, Done } state = Replaying;
    int32_t In_State = 0;
    Replay_A_Run(Two_D, "Run.bdd", [&] {
      ++In_State;
      switch (state) {
        case Replaying:
          Press("Btn_Cinema_Mode");  // step mode: the replay stands
          state = Added;
          User([&] {
            Press("Btn_Show_Cursors");
            Press(*Q.Btn_Add_Cursor[1]);
            Check("added");
            Press("Btn_Cinema_Step_Plus");
          });
          break;
        case Added:
          // The cursor goes, the replay steps on, a cursor comes on the
          // last curve offered.
          state = Removed;
          User([&] {
            Press(*Q.Btn_Remove_Cursor[1]);
            Press("Btn_Cinema_Step_Plus");
          });
          break;
        case Removed:
          state = Hidden;
          User([&] {
            Press(*Last_Offered());
            Check("added after a removal");
            Press("Btn_Show_Cursors");  // hidden while the replay steps on
            Press("Btn_Cinema_Step_Plus");
          });
          break;
        case Hidden:
          state = Measuring, In_State = 0;
          User([&] {
            Press("Btn_Show_Cursors");
            Check("shown again");
            Press("Btn_Cimena_Exit");
          });
          break;
        case Measuring:
          if (Q.Cine_Mode || In_State < 5) break;
          Press("Btn_Recorder_Pause");
          state = Paused;
          break;
        case Paused:
          if (Q.Pause == 0) break;
          state = Done;
          User([&] {
            Affi_Ryn::Remove_All_Cursors();
            if (!Q.Show_Cursors) Press("Btn_Show_Cursors");
            Press(*Q.Btn_Add_Cursor[1]);
            Check("added in a paused recording");
            Q.Execution_Code = Cmd_Quit;
          });
          break;
        case Done:
          break;
      }
    });
    P.Run();
    EXPECT_TRUE(P.Ended());
    EXPECT_EQ(state, Done);
    ASSERT_EQ(Seen_At_Once.size(), 4u);
    for (const Seen& s : Seen_At_Once) {
      EXPECT_TRUE(s.Values) << s.What;
      EXPECT_TRUE(s.Marks) << s.What;
    }
  }
}

}  // namespace
