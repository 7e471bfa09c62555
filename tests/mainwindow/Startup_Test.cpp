// The program's start-up and shutdown, run as main() wires it: the first
// and the second start in simulation, the instrument's start paths and the
// fatal results of the initialisation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Program_Fixture.h"
#include "engine/Commands.h"
#include "engine/Error_Codes.h"
#include "engine/Bit_Words.h"
#include "engine/Info.h"
#include "engine/Main_Window_Services.h"
#include "engine/Mode_Traits.h"
#include "engine/Quor_Data.h"
#include "engine/Ryn_Init.h"
#include "engine/Tour_Services.h"
#include "engine/Uti.h"
#include "mainwindow/Affi_Ryn.h"
#include "mainwindow/Panels.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Memory.h"
#include "support/engine/Cfg_Test_Env.h"
#include "support/engine/Fake_Instrument.h"
#include "support/engine/Loop_Fakes.h"
#include "support/gui/Message_Box_User.h"
#include "widgets/Nv_Panel_V1.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Ryn_Plot.h"

namespace {

using quor_test::Fake_Instrument;
using quor_test::TUsb_Fault;
using startup_test::Program;
using startup_test::Shown_Message;

constexpr size_t Cfg_Size = 315088;
constexpr size_t Model_Byte = 315060;

int32_t I32(const std::vector<uint8_t>& b, size_t offset) {
  int32_t v = 0;
  std::memcpy(&v, &b.at(offset), 4);
  return v;
}

// The configuration a first start writes (the defaults), the program
// stopped after it; empty when that start failed.
std::vector<uint8_t> Defaults_Written(Program& p) {
  p.Quit_After = 3;
  p.Start();
  p.Run();
  const bool ended = p.Ended();
  p.Stop();
  std::vector<uint8_t> cfg = ended ? p.Cfg() : std::vector<uint8_t>{};
  EXPECT_EQ(cfg.size(), Cfg_Size);
  return cfg;
}

bool Ends_With(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

TEST(Startup, First_Start_Writes_The_Defaults_And_The_Second_Reads_Them_Back) {
  Program p;
  // The default set-up's whole profile memory (812 MB, only its written pages
  // taken): the capacity is never halved, so a clean start logs nothing.
  os::Set_Memory_Limit_For_Tests(1LL << 30);
  p.Choose = "RynE";
  p.Quit_After = 6;
  int32_t first_left = -1, first_top = -1;
  p.On_Profile = [&](int32_t n) {
    if (n != 2) return;
    first_left = p.Main().Left();
    first_top = p.Main().Top();
    p.Main().Set_Bounds(120, 90, 1100, 700);  // the user moves and sizes the window
  };
  p.Start();
  p.Run();

  EXPECT_TRUE(p.Main_Loop_Installed());
  EXPECT_TRUE(p.Ended());
  EXPECT_TRUE(p.Messages.empty());
  EXPECT_EQ(p.Start_Window_Shows, 1);
  EXPECT_EQ(p.Start_Window_Marked, "RynC");  // the defaults' model
  EXPECT_EQ(Q.Ryn_Model, 5400);
  EXPECT_TRUE(Ends_With(p.Main().Help_File(), "quor_5400.chm"));
  EXPECT_EQ(p.Main().Caption(), "QUOR Simul");
  EXPECT_EQ(first_left, 50);
  EXPECT_EQ(first_top, 50);
  EXPECT_GE(p.Profiles_Shown, 6);
  // Shutdown: the stopwatches are gone, the state stored with the window.
  EXPECT_EQ(Q.Waiting_Timer, nullptr);
  EXPECT_EQ(Q.Ptr_Mem_Pro_Base, nullptr);
  std::vector<uint8_t> cfg = p.Cfg();
  ASSERT_EQ(cfg.size(), Cfg_Size);
  EXPECT_EQ(I32(cfg, 0), 6073);
  EXPECT_EQ(cfg[Model_Byte], 2);
  EXPECT_EQ(I32(cfg, 8), 90);
  EXPECT_EQ(I32(cfg, 12), 120);
  EXPECT_EQ(I32(cfg, 16), 1100);
  EXPECT_EQ(I32(cfg, 20), 700);
  EXPECT_EQ(p.Log(), "");

  // Second start in the same directory, after a run that was killed while
  // it wrote the configuration and the probe catalogue: the start-up
  // removes those temporaries, and only them: a user's copies stay, and so
  // does a temporary written since this run started (another copy of the
  // program may be writing it).
  const std::vector<std::string> stale = {"REROZUD_6073.BIN.quortmp-Ab12Cd", "ZUZMD_Probes.bin.quortmp-000000"};
  const std::vector<std::string> others = {"REROZUD_6073.BIN.bak", "REROZUD_6073.BIN.x9Y8z7", "notes.txt"};
  for (const auto& f : stale) p.Dir.Write(f, std::string(100, 'x'));
  for (const auto& f : others) p.Dir.Write(f, "kept");
  for (const auto& f : stale) p.Dir.Age(f);
  for (const auto& f : others) p.Dir.Age(f);
  p.Dir.Write("REROZUD_6073.BIN.quortmp-Fresh1", "kept");
  p.Stop();
  p.Choose.clear();
  p.Start_Window_Shows = 0;
  p.Profiles_Shown = 0;
  p.Quit_After = 3;
  p.Start();
  p.Run();
  EXPECT_TRUE(p.Ended());
  EXPECT_EQ(p.Start_Window_Shows, 1);
  EXPECT_EQ(p.Start_Window_Marked, "RynE");
  EXPECT_EQ(Q.Ryn_Model, 5400);
  EXPECT_EQ(p.Main().Left(), 120);
  EXPECT_EQ(p.Main().Top(), 90);
  EXPECT_EQ(p.Main().Width(), 1100);
  EXPECT_EQ(p.Main().Height(), 700);
  EXPECT_TRUE(p.Messages.empty());
  for (const auto& f : stale) EXPECT_FALSE(p.Dir.Exists(f)) << f;
  for (const auto& f : others) EXPECT_EQ(p.Dir.Read(f), "kept") << f;
  EXPECT_EQ(p.Dir.Read("REROZUD_6073.BIN.quortmp-Fresh1"), "kept");
}

TEST(Startup, A_Setting_With_A_Huge_Spectrum_Length_Starts_Repaired_And_The_Next_Start_Is_Clean) {
  // Setting 1, channel 1: the gate-spectrum mode with a spectrum length that
  // would size a result buffer of hundreds of gigabytes.
  constexpr size_t Vector_1 = 40 + 644;
  Program p;
  std::vector<uint8_t> cfg = Defaults_Written(p);
  ASSERT_EQ(cfg.size(), Cfg_Size);
  const int32_t spectrum = Meas_Velocity_Spectrum, huge = 0x7FFFFFFF;
  std::memcpy(&cfg[Vector_1 + 4 * 31], &spectrum, 4);
  std::memcpy(&cfg[Vector_1 + 4 * 58], &huge, 4);
  p.Dir.Write("REROZUD_6073.BIN", cfg);

  p.Start_Window_Shows = 0;
  p.Profiles_Shown = 0;
  p.Start();
  p.Run();
  EXPECT_TRUE(p.Ended());
  EXPECT_TRUE(p.Main_Loop_Installed());
  EXPECT_GE(p.Profiles_Shown, 3);
  EXPECT_EQ(p.Messages, (std::vector<Shown_Message>{
                            {"WARNING", "Values out of range repaired in the last QUOR state", "Nb_Tir_FFT", "",
                             "Continue"}}));
  EXPECT_NE(p.Log().find("slot 58 Nb_Tir_FFT = 2147483647 outside 64..512, replaced by 256"), std::string::npos);
  EXPECT_EQ(I32(p.Cfg(), Vector_1 + 4 * 58), 256);  // the shutdown stored the repaired setting

  p.Stop();
  p.Messages.clear();
  p.Profiles_Shown = 0;
  p.Start();
  p.Run();
  EXPECT_TRUE(p.Ended());
  EXPECT_GE(p.Profiles_Shown, 3);
  EXPECT_TRUE(p.Messages.empty());
}

// Only the start-up choice is at fault: the start takes setting 1, says so
// once, and the settings, comments and directories the user saved stay.
TEST(Startup, A_Start_Up_Setting_Outside_1_To_10_Starts_On_Setting_1_And_Keeps_The_Rest) {
  constexpr size_t Setting_Size = 31456, Settings = 40, Comment = 387;
  Program p;
  std::vector<uint8_t> sound = Defaults_Written(p);
  ASSERT_EQ(sound.size(), Cfg_Size);
  // The user's own comment on setting 5.
  const std::string comment = "probe 4 MHz, tank B";
  const size_t at = Settings + 4 * Setting_Size + Comment;
  sound[at] = static_cast<uint8_t>(comment.size());
  std::memcpy(&sound[at + 1], comment.data(), comment.size());

  for (const int32_t chosen : {11, 999, 0, -3}) {
    SCOPED_TRACE(chosen);
    std::vector<uint8_t> cfg = sound;
    std::memcpy(&cfg[4], &chosen, 4);
    p.Dir.Write("REROZUD_6073.BIN", cfg);
    p.Dir.Write("Error_Log.txt", std::string());
    p.Messages.clear();
    p.Start_Window_Shows = 0;
    p.Profiles_Shown = 0;
    p.Start();
    p.Run();
    EXPECT_TRUE(p.Ended());
    EXPECT_GE(p.Profiles_Shown, 3);
    const Shown_Message told{"WARNING", "Values out of range repaired in the configuration file", "Start_Up_Setting",
                             "", "Continue"};
    EXPECT_EQ(p.Messages, std::vector<Shown_Message>{told});
    EXPECT_NE(p.Log().find("Start_Up_Setting = " + std::to_string(chosen) + ", replaced by 1"), std::string::npos);
    const std::vector<uint8_t> after = p.Cfg();
    p.Stop();
    ASSERT_EQ(after.size(), Cfg_Size);
    EXPECT_EQ(I32(after, 4), 1);
    // Settings 2 to 10 as saved (setting 1 is the state the program ended in).
    EXPECT_TRUE(std::equal(after.begin() + Settings + Setting_Size, after.begin() + Settings + 10 * Setting_Size,
                           cfg.begin() + Settings + Setting_Size));
    EXPECT_EQ(std::string(after.begin() + at + 1, after.begin() + at + 1 + comment.size()), comment);
  }
}

// A configuration file of random bytes but for its version and start-up
// setting (the first two integers). Recalling the panel's setting 2 while
// the program measures: the message names setting 2, and the menus and the
// status line offer the mode that is drawn. In the file, that setting's
// multiplexer word has the 2D/3D bit and its current channel is no channel.
TEST(Startup, A_Recalled_Damaged_Setting_Is_Named_As_Chosen_And_Shown_In_The_Mode_It_Draws) {
  constexpr size_t Setting_Size = 31456, Settings = 40, Entry_3 = Settings + 2 * Setting_Size;
  constexpr size_t Current_Channel = 31364, Mpx_Mode = 31376;
  std::vector<uint8_t> cfg(Cfg_Size);
  std::mt19937 random(76);
  for (size_t i = 0; i < cfg.size(); i += 4) {
    const uint32_t v = random();
    std::memcpy(&cfg[i], &v, 4);
  }
  const int32_t version = 6073, start_up = 1;
  std::memcpy(&cfg[0], &version, 4);
  std::memcpy(&cfg[4], &start_up, 4);
  ASSERT_TRUE(Bit_Words::Mpx_ZUZ_MD(I32(cfg, Entry_3 + Mpx_Mode)));
  ASSERT_FALSE(Bit_Words::Mpx_On(I32(cfg, Entry_3 + Mpx_Mode)));
  ASSERT_GT(I32(cfg, Entry_3 + Current_Channel), Nb_Channels);

  Program p;
  p.Dir.Write("REROZUD_6073.BIN", cfg);
  p.Quit_After = 0;
  p.Start();
  gui::test::Scripted_Pump::Clear();
  Panels::Set_Message_Pump(&gui::test::Scripted_Pump::Pump);
  size_t told_at_start = 0;
  int32_t recalled_at = 0, restarts_at_recall = 0;
  struct TShown {
    int32_t Measured_Data = -1;
    std::string Channel_Label;
    bool Tools_Enabled = false, Channels_Menu = false;
  } shown;
  p.On_Profile = [&](int32_t n) {
    if (recalled_at == 0 && n >= 3) {
      told_at_start = p.Messages.size();
      gui::test::Scripted_Pump::Add_Step([&p] { p.Press("Btn_Save_Para_2"); });
      gui::test::Scripted_Pump::Add_Step([&p] { p.Press("Btn_Pnl_Settings_Accept"); });
      Q.Execution_Code = Cmd_Recall_Settings;
      recalled_at = n;
      restarts_at_recall = p.Restarts;
    } else if (recalled_at != 0 && p.Restarts > restarts_at_recall && shown.Measured_Data < 0) {
      shown = {Q.Measured_Data, p.Find<gui::Label>("Lbl_Channel").Caption(),
               !p.Find<TNv_Button_V1>("Btn_Menu_Tools").Disabled(), p.Find<gui::Control>("Btn_Menu_Mpx").Visible()};
      Q.Execution_Code = Cmd_Quit;
    }
  };
  p.Run();
  Panels::Set_Message_Pump(nullptr);
  ASSERT_TRUE(p.Ended()) << p.Log();
  ASSERT_GT(recalled_at, 0);
  ASSERT_GE(shown.Measured_Data, 0);

  // The start named the state the program keeps, the recall the setting chosen.
  ASSERT_GE(p.Messages.size(), told_at_start + 1);
  EXPECT_EQ(p.Messages[0].Line1, "Values out of range repaired in the last QUOR state");
  const Shown_Message& recall = p.Messages[told_at_start];
  EXPECT_EQ(recall.Line1, "Values out of range repaired in setting 2");
  EXPECT_NE(recall.Line2.find("Current_Channel"), std::string::npos) << recall.Line2;
  EXPECT_NE(recall.Line2.find("Mpx_Mode"), std::string::npos) << recall.Line2;
  // A mode of one probe is drawn: the menus and the status line say so.
  EXPECT_EQ(Mode_Traits::Traits_Of(shown.Measured_Data).Receivers, 0);
  EXPECT_EQ(shown.Channel_Label, "CH: ");
  EXPECT_TRUE(shown.Tools_Enabled);
  EXPECT_TRUE(shown.Channels_Menu);
  // The stored setting is the repaired one.
  const std::vector<uint8_t> after = p.Cfg();
  ASSERT_EQ(after.size(), Cfg_Size);
  EXPECT_FALSE(Bit_Words::Mpx_ZUZ_MD(I32(after, Entry_3 + Mpx_Mode)));
  EXPECT_EQ(I32(after, Entry_3 + Current_Channel), 1);
}

// The real message box, no recorder in its place: a damaged configuration
// file is told before any window, the user's answer reaches the box, then
// the start window follows and the program measures until it is left.
TEST(Startup, A_Damaged_Configuration_Is_Told_In_A_Box_The_User_Can_Answer) {
  using User = gui::test::Message_Box_User;
  const std::string damaged = "the configuration file is damaged\n a new file will be created";
  const struct {
    const char* name;
    std::function<void(Program&)> damage;
    User::Answer answer;
    std::vector<std::string> boxes;
    bool measures;
  } cases[] = {
      {"cut to 1000 bytes", [](Program& p) { p.Dir.Write("REROZUD_6073.BIN", std::vector<uint8_t>(1000, 7)); },
       User::Key(27), {damaged}, true},
      {"empty", [](Program& p) { p.Dir.Write("REROZUD_6073.BIN", std::vector<uint8_t>{}); }, User::Key(13), {damaged},
       true},
      // Neither read nor written (a folder holds the file's name), as in a
      // program folder the user cannot write.
      {"cannot be created",
       [](Program& p) { std::filesystem::create_directory(p.Dir.File("REROZUD_6073.BIN")); },
       User::Key(27),
       {"Can not create the configuration file\n"},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    c.damage(p);
    p.Quit_After = 3;
    p.Start();
    Info::Set_Show_Info_Handler({});
    gui::Set_Message_Box_Handler({});
    User user(c.answer);
    p.Run();
    EXPECT_EQ(user.Forced(), 0);
    EXPECT_EQ(user.Texts(), c.boxes);
    EXPECT_EQ(p.Start_Window_Shows, 1);
    EXPECT_TRUE(p.Ended());
    EXPECT_EQ(p.Main_Loop_Installed(), c.measures);
    EXPECT_EQ(p.Profiles_Shown >= 3, c.measures);
    if (c.measures) {
      EXPECT_EQ(p.Cfg().size(), Cfg_Size);
    }
  }
}

TEST(Startup, The_Recorder_Bar_Takes_The_Stored_Place_And_Gives_Back_Its_Own) {
  constexpr size_t Setting_1 = 40;
  constexpr size_t Recorder_Top = 31416;
  constexpr size_t Recorder_Left = 31420;
  Program p;
  p.Quit_After = 4;
  gui::Control* recorder = nullptr;
  int32_t shown_top = -1, shown_left = -1;
  p.On_Profile = [&](int32_t n) {
    if (n != 2) return;
    recorder = p.Main().Find("Pnl_Recorder");
    ASSERT_NE(recorder, nullptr);
    shown_top = recorder->Top();
    shown_left = recorder->Left();
    // The user drags it: the drag ends there.
    recorder->Set_Bounds(300, 200, recorder->Width(), recorder->Height());
    auto* bar = dynamic_cast<TNv_Panel_V1*>(recorder);
    ASSERT_TRUE(bar != nullptr && bar->OnMove_Panel);
    bar->OnMove_Panel(recorder);
  };
  p.Start();
  p.Run();
  ASSERT_TRUE(p.Ended());
  std::vector<uint8_t> cfg = p.Cfg();
  ASSERT_EQ(cfg.size(), Cfg_Size);
  // Where the defaults put it (the middle of the window), not where the
  // description drew it.
  EXPECT_GT(shown_top, 0);
  EXPECT_LT(shown_top, p.Main().Client_Height() - 100);
  EXPECT_GT(shown_left, 0);
  // The position the user gave it is what the shutdown stores.
  EXPECT_EQ(I32(cfg, Setting_1 + Recorder_Top), 200);
  EXPECT_EQ(I32(cfg, Setting_1 + Recorder_Left), 300);
}

// Help > "Demo / tutorial", then Exit: the shutdown stores the state as
// after any session, whether the welcome panel was left at once (the
// acquisition restarts) or the tour was entered and left (command 8).
TEST(Startup, After_The_Tour_The_Exit_Stores_The_Configuration) {
  constexpr size_t Setting_1 = 40;
  constexpr size_t Recorder_Top = 31416;
  constexpr size_t Recorder_Left = 31420;
  for (const bool entered : {false, true}) {
    SCOPED_TRACE(entered ? "tour entered and left" : "welcome panel left");
    Program p;
    p.Quit_After = 8;
    int32_t demo_mode_after = -1;
    p.On_Profile = [&](int32_t n) {
      if (n == 2) p.Main().Btn_DemoTutorialChange_State(p.Main().Find("Btn_DemoTutorial"));
      if (n != 5) return;
      demo_mode_after = Q.Current_Demo_Mode;
      gui::Control* recorder = p.Main().Find("Pnl_Recorder");
      ASSERT_NE(recorder, nullptr);
      // The user drags it: the drag ends there.
      recorder->Set_Bounds(300, 200, recorder->Width(), recorder->Height());
      auto* bar = dynamic_cast<TNv_Panel_V1*>(recorder);
      ASSERT_TRUE(bar != nullptr && bar->OnMove_Panel);
      bar->OnMove_Panel(recorder);
    };
    p.Start();
    // The welcome panel answered at once (left, or gone on), and the chapter
    // choice left at once: the tour's own panels have their tests.
    Tour_Services().Demo_Show_General_Info = [entered] { Q.Exit_Panel = entered ? 1 : 2; };
    Tour_Services().Demo_Start = Tour_Defaults::Demo_Start;
    p.Run();
    ASSERT_TRUE(p.Ended());
    EXPECT_EQ(demo_mode_after, 0);
    EXPECT_EQ(std::count(p.Commands.begin(), p.Commands.end(), Cmd_Leave_Tour), entered ? 1 : 0);
    EXPECT_TRUE(Q.Simul);
    const std::vector<uint8_t> cfg = p.Cfg();
    ASSERT_EQ(cfg.size(), Cfg_Size);
    EXPECT_EQ(I32(cfg, Setting_1 + Recorder_Top), 200);
    EXPECT_EQ(I32(cfg, Setting_1 + Recorder_Left), 300);
  }
}

TEST(Startup, A_Stored_Window_Place_Off_The_Screen_Is_Not_Used) {
  Program p;
  Q.File_Name = p.Dir.File("REROZUD_6073.BIN");
  ASSERT_EQ(Ryn_Init::Create_Default_Cfg_File(), 0);
  std::vector<uint8_t> cfg = p.Cfg();
  const int32_t left = 5000;
  std::memcpy(&cfg[12], &left, 4);
  p.Dir.Write("REROZUD_6073.BIN", cfg);
  p.Quit_After = 1;
  p.Start();
  const int32_t left_before = p.Main().Left();
  p.Run();
  EXPECT_TRUE(p.Ended());
  EXPECT_EQ(p.Main().Left(), left_before);
}

TEST(Startup, A_Start_In_A_Tgc_Display_Shows_The_Cursors_On_Curve_1) {
  Program p;
  Q.File_Name = p.Dir.File("REROZUD_6073.BIN");
  ASSERT_EQ(Ryn_Init::Create_Default_Cfg_File(), 0);
  std::vector<uint8_t> cfg = p.Cfg();
  const int32_t mode = 34;  // velocity with the TGC curve
  std::memcpy(&cfg[40 + 644 + 4 * 31], &mode, 4);
  p.Dir.Write("REROZUD_6073.BIN", cfg);
  bool shown = false, add_button = false;
  p.On_Profile = [&](int32_t n) {
    if (n != 1) return;
    shown = Q.Show_Cursors;
    add_button = Q.Btn_Add_Cursor[1]->Visible() && Q.Btn_Add_Cursor[1]->Tag() == 1;
  };
  p.Quit_After = 2;
  p.Start();
  p.Run();
  EXPECT_TRUE(p.Ended());
  EXPECT_EQ(Q.Measured_Data, 34);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(add_button);
}

TEST(Startup, Exit_In_The_Start_Window_Ends_The_Program_Before_The_Initialisation) {
  Program p;
  p.Press_Exit = true;
  p.Start();
  p.Run();
  EXPECT_TRUE(p.Ended());
  EXPECT_FALSE(p.Main_Loop_Installed());
  EXPECT_TRUE(Q.Main_Initialize);
  // The window's own defaults, nothing stored over them.
  EXPECT_EQ(p.Cfg()[Model_Byte], 0);
}

// The program closed while the instrument choice is open: no instrument was
// chosen, and the program ends instead of offering a simulated one.
TEST(Startup, Closing_The_Program_During_The_Instrument_Choice_Ends_It) {
  Program p;
  Fake_Instrument f;
  f.Script("USB_RYN_Connection", {TUsb_Fault::None, 0, [] { Q.Execution_Code = Cmd_Quit; }});
  p.Start();
  p.Run();
  EXPECT_TRUE(p.Ended());
  EXPECT_EQ(p.Start_Window_Shows, 0);
  EXPECT_FALSE(p.Main_Loop_Installed());
}

TEST(Startup, Initialize_General_Gives_Up_When_Fresh_Defaults_Are_Still_Unusable) {
  quor_test::Cfg_Test_Env env;
  TMain_Window_Services& w = Main_Window_Services();
  w.Instal_Options_Controls = [] { Q.Freq_Emi = 0; };  // every setting reads as corrupted
  Q.Main_Initialize = true;
  EXPECT_EQ(Ryn_Init::Initialize_General(), Err_Cfg_File_Create);
  const Shown_Message Corrupted{"ERROR", "Corrupted configuration file", "Default initialization will be performed", "",
                                "Continue"};
  EXPECT_EQ(env.Messages,
            (std::vector<Shown_Message>{
                Corrupted, Corrupted, {"Fatal Error", "can not create the configuration file", "", "", "Exit"}}));
  EXPECT_TRUE(Q.Main_Initialize);
}

TEST(Startup, End_And_Close_Stores_The_State_Only_When_It_Should) {
  const struct {
    const char* name;
    std::function<void()> state;
    bool file_before;
    bool board_stopped, stored;
  } cases[] = {
      {"measuring", [] {}, true, true, true},
      {"replay", [] { Q.Cine_Mode = true; }, true, false, false},
      {"tour", [] { Q.Current_Demo_Mode = 2; }, true, false, false},
      {"start-up not finished", [] { Q.Main_Initialize = true; }, true, true, false},
      {"no configuration file", [] {}, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    quor_test::Cfg_Test_Env env;
    Fake_Instrument f;
    if (c.file_before) {
      ASSERT_EQ(Ryn_Init::Create_Default_Cfg_File(), 0);
    }
    Q.Simul = false;
    Q.Mpx_Mode = 0x10012;  // multiplexer on
    Q.Start_Up_Setting = 1;
    Q.Current_Channel = 1;
    Q.Freq_Emi = 3500;
    c.state();
    EXPECT_EQ(Ryn_Init::End_And_Close(0), 0);
    EXPECT_EQ(f.Calls_Without({}),
              (c.board_stopped ? std::vector<std::string>{"Program_Exec_Reg $0", "Reset_Proc_Board", "USB_Close"}
                               : std::vector<std::string>{}));
    EXPECT_EQ(env.Dir.Exists(env.Cfg_Name), c.file_before);
    if (!c.file_before) continue;
    const std::vector<uint8_t> cfg = env.Dir.Read_Bytes(env.Cfg_Name);
    const int32_t setting1_mpx = I32(cfg, 40 + 31376);
    const int32_t freq_emi = I32(cfg, 40 + 644);
    EXPECT_EQ(freq_emi == 3500, c.stored) << freq_emi;
    if (c.stored) {
      EXPECT_EQ(setting1_mpx & 2, 0);  // stored with the multiplexer off
    }
  }
}

// ---- With an instrument (or what the connection reports)

struct Instrument_Case {
  const char* name;
  int32_t model;
  std::function<void(Program&, Fake_Instrument&)> setup;
  bool measures;                        // the main loop runs
  std::vector<Shown_Message> messages;  // in order
  std::string message_box;              // "" none
  bool start_window;
  bool simulated;
  std::string cfg_name;
  bool cfg_unchanged;  // a file written before the start is left as it was
  std::string log;     // a line the log holds ("" none expected)
};

const Shown_Message Exit_Missing{"Fatal error", "Can not find a necessary file", "", "", "Exit"};

TEST(Startup, Instrument_Start_Paths_And_Fatal_Results) {
  const auto none = [](Program&, Fake_Instrument&) {};
  const std::string RynE_Cfg = "QUOR5400_10_6073_CFG.BIN", RynD_Cfg = "QUOR5310_10_6073_CFG.BIN";
  const Instrument_Case cases[] = {
      {"RynE measures",
       5400,
       [](Program& p, Fake_Instrument&) { p.Write_Bin_File(false); },
       true,
       {},
       "",
       false,
       false,
       RynE_Cfg,
       false,
       ""},
      {"RynD version 4.4: silent simulation",
       5310,
       [](Program&, Fake_Instrument& f) { f.SX_Version = 0x44; },
       true,
       {},
       "",
       false,
       true,
       "REROZUD_6073.BIN",
       false,
       ""},
      {"RynD version 4.3: -9",
       5310,
       [](Program&, Fake_Instrument& f) { f.SX_Version = 0x43; },
       true,
       {{"Fatal error", "Incompatible software on processing board", "Quor will continue in simulation mode", "",
         "Continue"}},
       "SX software version is not a compatible version ...",
       false,
       true,
       "REROZUD_6073.BIN",
       false,
       "Err code = -9  Error in Fixe_Simul_And_Ini_USB at line 2109"},
      {"USB driver error at the connection",
       5400,
       [](Program&, Fake_Instrument& f) { f.Script_Fault("USB_RYN_Connection", TUsb_Fault::Driver); },
       true,
       {{"Fatal error", "The USB port can't be initialized", "Quor will continue in simulation mode", "", "Continue"}},
       "",
       true,
       true,
       "REROZUD_6073.BIN",
       false,
       ""},
      {"-25: no firmware image",
       5400,
       none,
       false,
       {{"Fatal error", "The File QUOR21488_6073.BIN is missing ...", "", "", "Exit"}, Exit_Missing},
       "",
       false,
       false,
       RynE_Cfg,
       true,
       "Err code = -25  Error in Initialize_General at line 1390"},
      {"-8: PLD version not accepted",
       5310,
       [](Program& p, Fake_Instrument& f) {
         p.Write_Bin_File(true);
         Uti::String_To_ByteArray("12AHA1A", f.Signature.Pld_Version);
       },
       false,
       {{"Fatal error", "12AHA1AHardware not compatible ...", "", "", "Exit"},
        {"Fatal error", "The hardware is not compatible with this version", "", "", "Exit"}},
       "",
       false,
       false,
       RynD_Cfg,
       true,
       ""},
      {"-24: the configuration file cannot be created",
       5400,
       [](Program& p, Fake_Instrument&) {
         p.Write_Bin_File(false);
         p.Dir.Write("QUOR5400_10_6073_CFG.BIN/inside", std::string("x"));  // a directory holds its name
       },
       false,
       {{"Fatal Error", "can not create the configuration file", "", "", "Exit"},
        {"Fatal error", "The configuration file can not be created", "", "", "Exit"}},
       "",
       false,
       false,
       "",
       false,
       "Err code = -24  Error in Initialize_General at line 1210"},
  };
  for (const Instrument_Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    Fake_Instrument f;
    quor_test::Loop_Fake_Reader reader;
    f.Reader = &reader;
    f.Identity.Model = c.model;
    c.setup(p, f);
    std::vector<uint8_t> before;
    if (c.cfg_unchanged) {
      // A file of the defaults, with a mark the program does not write.
      Q.File_Name = p.Dir.File(c.cfg_name);
      ASSERT_EQ(Ryn_Init::Create_Default_Cfg_File(), 0);
      before = p.Cfg(c.cfg_name);
      before[37] = 0x5A;
      p.Dir.Write(c.cfg_name, before);
    }
    p.Quit_After = 3;
    p.Start();
    p.Run();

    EXPECT_TRUE(p.Ended());
    EXPECT_EQ(p.Main_Loop_Installed(), c.measures);
    EXPECT_EQ(p.Messages, c.messages);
    EXPECT_EQ(p.Message_Boxes,
              (c.message_box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message_box}));
    EXPECT_EQ(p.Start_Window_Shows, c.start_window ? 1 : 0);
    EXPECT_EQ(Q.Simul, c.simulated);
    if (c.measures) {
      EXPECT_GE(p.Profiles_Shown, 3);
    }
    if (c.simulated && !c.start_window) {
      EXPECT_EQ(Q.Ryn_Model, c.model);  // the connected model
    }
    if (!c.cfg_name.empty()) {
      EXPECT_EQ(Q.Quor_Cfg_File_Name, c.cfg_name);
    }
    if (c.cfg_unchanged) {
      EXPECT_EQ(p.Cfg(c.cfg_name), before);
    } else if (c.measures) {
      EXPECT_EQ(p.Cfg(c.cfg_name).size(), Cfg_Size);
    }
    if (!c.log.empty()) {
      EXPECT_NE(p.Log().find(c.log), std::string::npos) << p.Log();
    }
    // With an instrument in use the shutdown stops and closes it.
    EXPECT_EQ(f.Count("USB_Close"), c.simulated ? 0 : 1);
  }
}

}  // namespace

// Random configurations, each recalled as the panel's setting 2 while the
// program measures: whatever the bytes held, the repaired setting is
// measured (the acquisition restarts), its curves are drawn, and the
// Cursors menu offers to add a cursor on them. Seed 8082 holds a
// multiplexer run of channels that do not include the current one.
TEST(Startup, A_Recalled_Random_Setting_Draws_The_Curves_Its_Menus_Name) {
  for (const uint32_t seed : {8082u, 76u, 1u, 2u, 3u, 11u}) {
    SCOPED_TRACE(seed);
    std::vector<uint8_t> cfg(Cfg_Size);
    std::mt19937 random(seed);
    for (size_t i = 0; i < cfg.size(); i += 4) {
      const uint32_t v = random();
      std::memcpy(&cfg[i], &v, 4);
    }
    const int32_t version = 6073, start_up = 1;
    std::memcpy(&cfg[0], &version, 4);
    std::memcpy(&cfg[4], &start_up, 4);
    Program p;
    p.Dir.Write("REROZUD_6073.BIN", cfg);
    p.Quit_After = 0;
    p.Start();
    gui::test::Scripted_Pump::Clear();
    Panels::Set_Message_Pump(&gui::test::Scripted_Pump::Pump);
    int32_t recalled_at = 0, restarts_at_recall = 0;
    struct TSeen {
      bool Restarted = false;
      int32_t Drawn = 0;  // curves in use and drawn, with points on a visible plot
      bool Add_Offered = false;
    } seen;
    p.On_Profile = [&](int32_t n) {
      if (recalled_at == 0 && n >= 3) {
        gui::test::Scripted_Pump::Add_Step([&p] { p.Press("Btn_Save_Para_2"); });
        gui::test::Scripted_Pump::Add_Step([&p] { p.Press("Btn_Pnl_Settings_Accept"); });
        Q.Execution_Code = Cmd_Recall_Settings;
        recalled_at = n;
        restarts_at_recall = p.Restarts;
      } else if (recalled_at != 0 && n >= recalled_at + 20) {
        seen.Restarted = p.Restarts > restarts_at_recall;
        for (int32_t c = 1; c <= Nb_Quor_Curves; ++c) {
          const TQuor_Curves& q = Q.Quor_Curves[c];
          if ((q.Status & 3) != 3 || q.Ryn_Plot == nullptr || !q.Ryn_Plot->Visible()) continue;
          if (q.No_Curve_Ryn_Plot < 1 || q.No_Curve_Ryn_Plot > Ryn_Plot::Nb_Curves_Max) continue;
          if (q.Ryn_Plot->XY_Curves[q.No_Curve_Ryn_Plot].Nb_Points > 0) ++seen.Drawn;
        }
        Q.Show_Cursors = true;
        Affi_Ryn::Affi_Ryn_Pnl_Cursors();
        seen.Add_Offered = Q.Btn_Add_Cursor[1] != nullptr && Q.Btn_Add_Cursor[1]->Visible();
        Q.Execution_Code = Cmd_Quit;
      }
    };
    p.Run();
    Panels::Set_Message_Pump(nullptr);
    ASSERT_TRUE(p.Ended()) << p.Log();
    ASSERT_GT(recalled_at, 0);
    EXPECT_TRUE(seen.Restarted);
    EXPECT_GT(seen.Drawn, 0);
    EXPECT_TRUE(seen.Add_Offered);
  }
}
