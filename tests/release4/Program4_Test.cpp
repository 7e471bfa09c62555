// Quorview4 as its main() builds it, offscreen on a virtual clock: it starts
// in simulation with its two models, its version and its configuration file,
// and falls back to simulation when its USB link fails. Every seam it installs
// goes back to the current release's at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Live_IQ_Support.h"
#include "Program_Fixture.h"
#include "engine/Board_Transport.h"
#include "engine/Commands.h"
#include "engine/Quor_Cfg.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "engine/Parameter.h"
#include "engine/Release.h"
#include "platform/os/Binary_File.h"
#include "platform/os/Paths.h"
#include "platform/gui/Std_Controls.h"
#include "release4/Install_Release4.h"
#include "mainwindow/Panels.h"
#include "support/instrument/Emulated_Instrument.h"
#include "support/upper/Tour_Driver.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace {

void Install_Quorview4(startup_test::Program& P) {
  P.Install_Forms = [](TMain_Scr& Main, TMain_Packages_Scr& Packages, TMain_Debug& Debug, usb::Ftdi_Driver* Driver) {
    Install_Release4(Main, Packages, Debug, Driver);
  };
}

int32_t Cfg_Version(const std::vector<uint8_t>& Cfg) {
  int32_t v = 0;
  if (Cfg.size() >= 4) std::memcpy(&v, Cfg.data(), 4);
  return v;
}

TEST(Program4_Test, Quorview4_Starts_In_Simulation_With_Its_Models_And_Version) {
  struct Case {
    const char* Name;
    std::string Choose;
    int32_t Model;
  };
  // The RynE is not offered: a press where its button was changes nothing.
  const Case cases[] = {{"RynC", "", Model_RynC}, {"RynD", "RynD", Model_RynD}, {"no RynE", "RynE", Model_RynC}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    startup_test::Program p;
    Install_Quorview4(p);
    p.Choose = c.Choose;
    p.Quit_After = 3;
    int32_t model = 0;
    std::string version;
    p.On_Profile = [&](int32_t) {
      model = Q.Ryn_Model;
      if (auto* l = p.Main().Find_As<gui::Label>("Lbl_Software_Version")) version = l->Caption();
    };
    p.Start();
    p.Run();
    EXPECT_TRUE(p.Ended());
    EXPECT_EQ(p.Start_Window_Shows, 1);
    EXPECT_EQ(p.Start_Window_Marked, "RynC");
    EXPECT_FALSE(p.Packages().Find("Btn_Simul_RynE")->Visible());
    EXPECT_TRUE(p.Packages().Find("Btn_Simul_RynD")->Visible());
    EXPECT_EQ(model, c.Model);
    EXPECT_EQ(version, "Software version : 4.03.4");
    EXPECT_GE(p.Profiles_Shown, 3);
    // Its own configuration file, of its version.
    EXPECT_EQ(p.Cfg("REROZUD_4034.BIN").size(), sizeof(TQuor_Cfg));
    EXPECT_EQ(Cfg_Version(p.Cfg("REROZUD_4034.BIN")), 4034);
    EXPECT_FALSE(p.Dir.Exists("REROZUD_6073.BIN"));
    p.Stop();
    // The current release is back.
    EXPECT_EQ(Release().Version_Txt, "6.07.3");
    EXPECT_EQ(Installed_Board_Transport(), nullptr);
  }
}

TEST(Program4_Test, A_Failing_USB_Link_Leaves_Quorview4_In_Simulation) {
  startup_test::Program p;
  Install_Quorview4(p);
  quor_test::Emulated_Instrument emu(p.Clock);
  emu.Add_RynD("12345B10", "RYN5310");
  quor_test::TEmu_Fault open_fails;
  open_fails.Call = quor_test::TEmu_Call::Open;
  emu.Fail(open_fails);
  p.Driver = &emu;
  p.Quit_After = 2;
  p.Start();
  p.Run();
  EXPECT_TRUE(p.Ended());
  std::vector<std::string> lines;
  for (const auto& m : p.Messages) lines.push_back(m.Line1);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Unable to initialise the USB interface");
  EXPECT_EQ(lines[1], "The USB port can't be initialized");
  EXPECT_EQ(p.Start_Window_Shows, 1);
  EXPECT_FALSE(p.Cfg("REROZUD_4034.BIN").empty());
}

// Quorview4's assisted panel takes the emitting frequency by a handler of
// its own. Record, Stop (or not: the recording still runs), then the panel:
// its Cancel keeps the recording, paused, without a word; a new frequency
// accepted is asked about first, and Cancel there keeps the recording and
// the frequency it was made with. Leaving then asks about it.
TEST(Program4_Test, A_Recording_Stays_Unless_The_User_Lets_It_Go) {
  struct Case {
    const char* Name;
    int32_t Freq_Step;  // kHz; 0: the panel cancelled
    bool Running;       // the panel opened while the recording runs
  };
  for (const Case& c : {Case{"Cancel", 0, false}, Case{"New_Frequency_Then_Cancel", 500, false},
                        Case{"Running_Cancel", 0, true}, Case{"Running_New_Frequency_Then_Cancel", 500, true}}) {
    SCOPED_TRACE(c.Name);
    startup_test::Program p;
    Install_Quorview4(p);
    p.Quit_After = 0;
    int32_t asked_remove = 0;
    p.Answer = [&](const quor_test::Shown_Message& m) {
      if (m.Line1 == "This will remove all the data") {
        ++asked_remove;
        return 2;
      }
      return 1;
    };
    enum { Measuring, Stopping, Opening, Returning, Done } stage = Measuring;
    int32_t profiles = 0, profiles_after = 0, freq = 0, freq_after = 0, pause_after = 0;
    std::string store_after;
    int32_t opened_at = 0;
    const auto Look_And_Close = [&] {
      profiles_after = Q.Block_Info[1].Nb_Profiles;
      freq_after = Q.Freq_Emi;
      pause_after = Q.Pause;
      store_after = p.Find<TNv_Button_V1>("Btn_Recorder_Store").Caption();
      stage = Done;
      p.Close_Request();
    };
    p.On_Profile = [&](int32_t n) {
      if (n == 2 && !Q.Assisted_Mode) p.Press("Btn_Assisted_Mode");
      if (n == 5) p.Press("Btn_Recorder_Record");
      if (n == 8) {
        if (!c.Running) p.Press("Btn_Recorder_Record");
        stage = Stopping;
      }
      // Measuring again: the recording is gone.
      if (stage == Returning && n > opened_at + 10) Look_And_Close();
    };
    p.Start();
    upper_test::Tour_Driver user(p.Main());
    user.Idle = true;
    user.Install();
    const auto Back = [&](bool Paused) {
      return Q.Inside_Run_Acquisition && Q.Execution_Code == Cmd_None && (Paused ? Q.Pause < 0 : Q.Pause == 0) &&
             Panels::Open_Panel_Count() == 0;
    };
    user.On_Pass = [&] {
      if (stage == Stopping && Back(!c.Running)) {
        // Running: the profiles written so far, before the place of the next.
        profiles = c.Running ? Q.No_Profile_In_Block - 1 : Q.Block_Info[1].Nb_Profiles;
        freq = Q.Freq_Emi;
        opened_at = p.Profiles_Shown;
        stage = Opening;
        p.Press("Btn_General_Parameters");
      } else if (stage == Opening && p.Main().Find("Pnl_Auto_Parameters")->Showing()) {
        stage = Returning;
        if (c.Freq_Step == 0) {
          p.Press("Btn_Pnl_Auto_Parameters_Cancel");
          return;
        }
        auto& b = p.Find<TNv_Value_Button_V1>("Btn_Freq_Emi_2");
        b.SetBtn_Value(b.Value() + c.Freq_Step);
        b.OnNewValue(&b);
        p.Press("Btn_Pnl_Auto_Parameters_Accept");
      } else if (stage == Returning && Back(true)) {
        Look_And_Close();
      }
    };
    p.Run();
    EXPECT_TRUE(p.Ended());
    ASSERT_EQ(stage, Done);
    EXPECT_EQ(asked_remove, c.Freq_Step != 0 ? 1 : 0);
    EXPECT_NE(pause_after, 0);
    EXPECT_GT(profiles, 1);
    if (c.Running)
      EXPECT_GE(profiles_after, profiles);  // closed where the panel stopped it
    else
      EXPECT_EQ(profiles_after, profiles);
    EXPECT_EQ(freq_after, freq);
    EXPECT_EQ(store_after, "Do store");
    int32_t asked_unsaved = 0;
    for (const auto& m : p.Messages) asked_unsaved += m.Line1 == "The current data has not been saved" ? 1 : 0;
    EXPECT_EQ(asked_unsaved, 1) << "leaving asks about the recording";
    p.Stop();
  }
}

// Quorview4's recorder: Record, Stop, Clear and restart. The recording no
// store wrote is asked about first; Cancel keeps it paused as it was, and
// leaving asks about it; Confirm measures afresh, and leaving asks nothing.
TEST(Program4_Test, Clear_And_Restart_Asks_Before_The_Recording_Goes) {
  for (const int32_t Answer : {2, 1}) {
    SCOPED_TRACE(Answer == 2 ? "Cancel" : "Confirm");
    startup_test::Program p;
    Install_Quorview4(p);
    p.Quit_After = 0;
    int32_t asked_remove = 0;
    p.Answer = [&](const quor_test::Shown_Message& m) {
      if (m.Line1 == "This will remove all the data") {
        ++asked_remove;
        return Answer;
      }
      return 1;
    };
    enum { Measuring, Stopping, Clearing, Done } stage = Measuring;
    int32_t profiles = 0, profiles_after = -1, pause_after = 0, cleared_at = 0;
    std::string store_after;
    p.On_Profile = [&](int32_t n) {
      if (n == 5) p.Press("Btn_Recorder_Record");
      if (n == 8) {
        p.Press("Btn_Recorder_Record");  // Stop
        stage = Stopping;
      }
      // Measuring again after the Clear.
      if (stage == Clearing && Q.Pause == 0 && n > cleared_at + 5) {
        pause_after = Q.Pause;
        stage = Done;
        p.Close_Request();
      }
    };
    p.Start();
    upper_test::Tour_Driver user(p.Main());
    user.Idle = true;
    user.Install();
    const auto Paused = [&] {
      return Q.Inside_Run_Acquisition && Q.Execution_Code == Cmd_None && Q.Pause < 0 &&
             Panels::Open_Panel_Count() == 0;
    };
    user.On_Pass = [&] {
      if (stage == Stopping && Paused()) {
        profiles = Q.Block_Info[1].Nb_Profiles;
        cleared_at = p.Profiles_Shown;
        stage = Clearing;
        p.Press("Btn_Recorder_ClearAll");
      } else if (stage == Clearing && asked_remove > 0 && Answer == 2 && Paused()) {
        profiles_after = Q.Block_Info[1].Nb_Profiles;
        pause_after = Q.Pause;
        store_after = p.Find<TNv_Button_V1>("Btn_Recorder_Store").Caption();
        stage = Done;
        p.Close_Request();
      }
    };
    p.Run();
    EXPECT_TRUE(p.Ended());
    ASSERT_EQ(stage, Done);
    EXPECT_EQ(asked_remove, 1);
    EXPECT_GT(profiles, 1);
    int32_t asked_unsaved = 0;
    for (const auto& m : p.Messages) asked_unsaved += m.Line1 == "The current data has not been saved" ? 1 : 0;
    if (Answer == 2) {
      EXPECT_NE(pause_after, 0);
      EXPECT_EQ(profiles_after, profiles);
      EXPECT_EQ(store_after, "Do store");
      EXPECT_EQ(asked_unsaved, 1) << "leaving asks about the recording";
    } else {
      EXPECT_EQ(pause_after, 0);
      EXPECT_EQ(asked_unsaved, 0);
    }
    p.Stop();
  }
}

// Quorview4's ultrasonic field: a slice measured (Width 2, Add slice, five
// points), Exit, Yes to the field's own question: measuring again as before,
// nothing more asked, the menus enabled, profiles coming.
TEST(Program4_Test, Leaving_An_Unsaved_Field_With_Yes_Measures_Again) {
  startup_test::Program p;
  Install_Quorview4(p);
  p.Quit_After = 0;
  int32_t asked_field = 0, asked_remove = 0;
  p.Answer = [&](const quor_test::Shown_Message& m) {
    if (m.Line1 == "This will remove all the data") {
      ++asked_remove;
      return 2;  // the user keeps what he has
    }
    if (m.Line2 == "Would you like to exit anyway?") ++asked_field;
    return 1;
  };
  enum { Measuring, Entering, Points, Measured, Exiting, Back, Done } stage = Measuring;
  int32_t measured_before = -1, measured_after = -2, back_at = 0, pause_after = 1;
  bool menus_enabled = false;
  p.Start();
  upper_test::Tour_Driver user(p.Main());
  user.Idle = true;
  user.Install();
  const auto Idle = [] { return Q.Inside_Run_Acquisition && Q.Execution_Code == Cmd_None; };
  user.On_Pass = [&] {
    if (stage != Done && user.Passes > 300000) {
      ADD_FAILURE() << "stuck at stage " << stage;
      stage = Done;
      p.Close_Request();
      return;
    }
    if (!Idle()) return;
    switch (stage) {
      case Measuring:
        if (p.Profiles_Shown < 3) return;
        measured_before = Q.Measured_Data;
        stage = Entering;
        p.Press("Btn_Mes_US_Field");
        return;
      case Entering: {
        if (Q.Measured_Data != Meas_Us_Field) return;
        if (Q.Usf_Width != 20) {
          auto& w = p.Find<TNv_Value_Button_V1>("Btn_Usf_Width");
          w.SetBtn_Value(2.0);
          w.OnNewValue(&w);
          return;
        }
        stage = Points;
        p.Press("Btn_Usf_Add_Slice");
        return;
      }
      case Points: {
        if (Q.Usf_Mode != 1) return;
        char32_t key = U' ';
        p.Main().FormKeyPress(&p.Main(), key);
        if (Q.Usf_Mode == 2) stage = Measured;
        return;
      }
      case Measured:
        if (Q.Pause >= 0) return;
        stage = Exiting;
        p.Press("Btn_Usf_Exit");
        return;
      case Exiting:
        if (Q.Measured_Data == Meas_Us_Field || Q.Pause != 0) return;
        back_at = p.Profiles_Shown;
        stage = Back;
        return;
      case Back:
        if (p.Profiles_Shown < back_at + 5) return;
        measured_after = Q.Measured_Data;
        pause_after = Q.Pause;
        menus_enabled = p.Main().Find("Btn_Menu_File")->Enabled() && p.Main().Find("Btn_Menu_Tools")->Enabled();
        stage = Done;
        p.Close_Request();
        return;
      default: return;
    }
  };
  p.Run();
  EXPECT_TRUE(p.Ended());
  EXPECT_EQ(stage, Done);
  EXPECT_EQ(asked_field, 1);
  EXPECT_EQ(asked_remove, 0) << "a second question after the field's";
  EXPECT_EQ(measured_after, measured_before);
  EXPECT_EQ(pause_after, 0);
  EXPECT_TRUE(menus_enabled);
  p.Stop();
}

// Quorview4's raw IQ data (its own record builder makes them), stored and
// got back from the File menu, replay on the plot they were acquired on.
TEST(Program4_Test, A_Stored_Acquisition_Replays_On_Its_Own_Scale) {
  startup_test::Program p;
  Install_Quorview4(p);
  const std::string Dir = p.Dir.File("data");
  ASSERT_TRUE(os::Create_Directory(Dir));
  const live_iq_test::TIQ_Round_Trip r = live_iq_test::IQ_Round_Trip(p, Dir);
  EXPECT_TRUE(p.Ended());
  ASSERT_TRUE(r.Replayed) << p.Log();
  EXPECT_EQ(r.File_Type, "BIQQUOR");
  EXPECT_EQ(r.Live.Range_Y, 2 * Parameter::IQ_Acquisition_Scale);
  EXPECT_TRUE(r.Live.Inside()) << r.Live.Low << " .. " << r.Live.High;
  EXPECT_EQ(r.Replay.Vmin_Y, r.Live.Vmin_Y);
  EXPECT_EQ(r.Replay.Range_Y, r.Live.Range_Y);
  EXPECT_TRUE(r.Replay.Inside()) << r.Replay.Low << " .. " << r.Replay.High << " on " << r.Replay.Vmin_Y << " + "
                                 << r.Replay.Range_Y;
  p.Stop();
}

// Quorview4's tour on the recordings its build makes for it (beside its
// tests, as beside the program): every one at its own file version, and a
// chapter played from the Help menu's entry to the choice again, each of its
// recordings read, nothing said, the program left as it was.
TEST(Program4_Test, Quorview4_Plays_A_Tour_Chapter_On_Its_Own_Recordings) {
  const std::filesystem::path Made = std::filesystem::path(os::Program_Dir()) / "release4" / "DEMO_DATA";
  ASSERT_TRUE(std::filesystem::is_directory(Made)) << Made;
  int32_t Files = 0;
  for (const auto& e : std::filesystem::directory_iterator(Made)) {
    std::ifstream in(e.path(), std::ios::binary);
    char Identifier[16] = {};
    in.read(Identifier, sizeof Identifier);
    EXPECT_EQ(std::string(Identifier + 8, 6), "4.03.4") << e.path();
    ++Files;
  }
  EXPECT_GT(Files, 0);

  startup_test::Program p;
  Install_Quorview4(p);
  p.Copy_Tour_Recordings(Made.string());
  // A message of a tour step stays up without an answer, as on the panel.
  p.Answer = [](const quor_test::Shown_Message&) {
    return Q.Current_Demo_Mode != 0 && Q.Selected_Demo % 10 > 0 ? 0 : 1;
  };
  p.Quit_After = 0;
  std::unique_ptr<upper_test::Tour_Driver> User;
  bool Left = false;
  int32_t After_Leaving = 0;
  p.On_Profile = [&](int32_t n) {
    if (n == 5) {
      upper_test::Enter_Tour(*User, p.Main());
      return;
    }
    if (Q.Execution_Code == Cmd_Leave_Tour) Left = true;
    if (n > 3000) Q.Execution_Code = Cmd_Quit;  // a tour that stopped going on
    if (Q.Current_Demo_Mode == 0 && n > 5 && ++After_Leaving == 3) Q.Execution_Code = Cmd_Quit;
  };
  p.Start();
  p.Main().Set_Client_Size(760, 540);
  User = std::make_unique<upper_test::Tour_Driver>(p.Main());
  User->Choices = {"Btn_Demo_Assisted", "Btn_Demo_Cancel"};
  // "Velocity scale" as each drag of one of its pots (1 coarse, 2 fine) left it.
  std::vector<std::pair<int32_t, double>> Velocity_Drags;
  int32_t Pot_Open = 0;
  User->On_Pass = [&] {
    const auto* B = p.Main().Find_As<TNv_Value_Button_V1>("Btn_Velocity_2");
    const int32_t Open = B != nullptr && B->Pot() != nullptr ? B->Pot()->Mode() : 0;
    if (Pot_Open != 0 && Open == 0) Velocity_Drags.push_back({Pot_Open, B->Value()});
    Pot_Open = Open;
  };
  std::vector<int32_t> Nexts;
  std::vector<int32_t> Quality_At_Next;
  User->On_Next = [&](int32_t Position) {
    Nexts.push_back(Position);
    Quality_At_Next.push_back(Q.Quality);
  };
  p.Run();
  const std::vector<std::string> Log = User->Log;
  User.reset();
  Left = Left || std::find(p.Commands.begin(), p.Commands.end(), Cmd_Leave_Tour) != p.Commands.end();
  EXPECT_TRUE(p.Ended());
  EXPECT_TRUE(Left) << ::testing::PrintToString(Log);
  EXPECT_EQ(Nexts, (std::vector<int32_t>{21, 22, 23}));
  // Each step's recording shows the quality it sets.
  EXPECT_EQ(Quality_At_Next, (std::vector<int32_t>{500, 1000, 1}));
  // The big red cursor takes the velocity scale from 300 to the top of its
  // range, the small one a little down from there.
  ASSERT_EQ(Velocity_Drags.size(), 2u);
  EXPECT_EQ(Velocity_Drags[0].first, 1);
  EXPECT_GT(Velocity_Drags[0].second, 300.0);
  EXPECT_EQ(Velocity_Drags[1].first, 2);
  EXPECT_LT(Velocity_Drags[1].second, Velocity_Drags[0].second);
  EXPECT_GT(Velocity_Drags[1].second, 300.0);
  std::vector<std::string> Said;
  for (const auto& m : p.Messages) Said.push_back(m.Line1);
  EXPECT_EQ(Said, std::vector<std::string>{});
  p.Stop();
}

}  // namespace
