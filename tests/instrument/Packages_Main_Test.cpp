// The simulation start window, shown modally and driven by injected clicks.
#include "instrument/Packages_Main.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/Quor_Data.h"
#include "engine/Ryn_Init.h"
#include "platform/gui/Application.h"
#include "platform/gui/Input_Injector.h"
#include "platform/gui/Pointer.h"
#include "platform/gui/Std_Controls.h"
#include "support/engine/Cfg_Test_Env.h"
#include "support/gui/Gui_Test_Support.h"
#include "widgets/Nv_Button_V1.h"

namespace {

using gui::test::Scripted_Pump;

constexpr std::size_t Cfg_Size = 315088;
constexpr std::size_t Model_Byte = 315060;

class Packages_Main_Test : public gui::test::With_Application, public ::testing::Test {
 protected:
  void SetUp() override { Scripted_Pump::Clear(); }
  void TearDown() override {
    gui::Application::Instance().Set_Idle_Handler({});
    Scripted_Pump::Clear();
  }

  TNv_Button_V1* Btn(const std::string& name) { return Scr->Find_As<TNv_Button_V1>(name); }

  // The marked models, as "C", "D", "E" letters.
  std::string Marked() {
    std::string m;
    for (const char* b : {"C", "D", "E"})
      if (Btn(std::string("Btn_Simul_Ryn") + b)->Status() == Btn_On) m += b;
    return m;
  }

  // Shows the window modally; each name is the user's next click. Should
  // the window stay open after the clicks, it is closed after a few more
  // rounds and Left_Open is set, so that a fault fails instead of hanging.
  int Run(const std::vector<std::string>& clicks, std::function<void()> before_clicks = {}) {
    Scripted_Pump::Clear();
    if (before_clicks) Scripted_Pump::Add_Step(before_clicks);
    for (const std::string& name : clicks) {
      Scripted_Pump::Add_Step([this, name] {
        // Two clicks on one spot are kept apart by more than the double-click
        // time: a double click's second press does not toggle a button.
        static auto last_click = std::chrono::steady_clock::time_point{};
        static gui::Point last_spot{-1, -1};
        TNv_Button_V1* b = Btn(name);
        const gui::Point spot = b->Client_To_Screen({b->Width() / 2, b->Height() / 2});
        if (spot == last_spot)
          std::this_thread::sleep_until(last_click +
                                        std::chrono::milliseconds(gui::Application::Double_Click_Time_ms + 50));
        gui::Pointer::Set_Position(spot);
        gui::Injector().Left_Down();
        gui::Injector().Left_Up();
        last_click = std::chrono::steady_clock::now();
        last_spot = spot;
      });
    }
    for (int i = 0; i < 20; ++i) Scripted_Pump::Add_Step([] {});
    Scripted_Pump::Add_Step([this] {
      Left_Open = true;
      Scr->Close();
    });
    Scripted_Pump::Install_As_Idle();
    return Scr->Show_Modal();
  }

  // A configuration file as the defaults write it, with the given model byte.
  std::vector<uint8_t> Write_Cfg(uint8_t model) {
    EXPECT_EQ(Ryn_Init::Create_Default_Cfg_File(), 0);
    std::vector<uint8_t> bytes = Env.Dir.Read_Bytes(Env.Cfg_Name);
    bytes.at(Model_Byte) = model;
    Env.Dir.Write(Env.Cfg_Name, bytes);
    return bytes;
  }

  quor_test::Cfg_Test_Env Env;
  std::unique_ptr<TMain_Packages_Scr> Scr = std::make_unique<TMain_Packages_Scr>();
  bool Left_Open = false;
};

TEST_F(Packages_Main_Test, The_Window_Follows_Its_Description) {
  EXPECT_EQ(Scr->Caption(), "Quor - simulation");
  EXPECT_EQ(Scr->Width(), 428);
  EXPECT_EQ(Scr->Height(), 543);
  EXPECT_EQ(Scr->Color(), 0x704840);
  auto* title = Scr->Find_As<gui::Label>("Label1");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->Caption(), "Instrument selection");
  EXPECT_EQ(title->Left(), 143);
  EXPECT_EQ(title->Top(), 16);
  EXPECT_EQ(title->Width(), title->Text_Width("Instrument selection"));  // never clipped
  EXPECT_TRUE(title->Font().Bold && title->Font().Underline);
  struct Place {
    const char* Name;
    const char* Caption;
    int Left, Top;
  };
  for (const Place& p : {Place{"Btn_Simul_RynC", "RynC", 18, 49}, Place{"Btn_Simul_RynD", "RynD", 155, 49},
                         Place{"Btn_Simul_RynE", "RynE", 289, 48}, Place{"Btn_Exit", "Exit", 27, 476},
                         Place{"Btn_Continue", "Continue", 318, 476}}) {
    SCOPED_TRACE(p.Name);
    TNv_Button_V1* b = Btn(p.Name);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Caption(), p.Caption);
    EXPECT_EQ(b->Left(), p.Left);
    EXPECT_EQ(b->Top(), p.Top);
    EXPECT_EQ(b->Status(), Btn_Off);
  }
}

TEST_F(Packages_Main_Test, First_Start_Writes_The_Defaults_And_Marks_RynC) {
  Q.Ryn_Model_Simul = 0;
  std::string marked_at_start;
  EXPECT_EQ(Run({"Btn_Continue"}, [&] { marked_at_start = Marked(); }), gui::mrOk);
  EXPECT_FALSE(Left_Open);
  EXPECT_EQ(marked_at_start, "C");
  EXPECT_EQ(Env.Dir.Read_Bytes(Env.Cfg_Name).size(), Cfg_Size);
  EXPECT_EQ(Env.Dir.Read_Bytes(Env.Cfg_Name).at(Model_Byte), 0);
  EXPECT_EQ(Q.Ryn_Model_Simul, Model_RynC);
  EXPECT_TRUE(Env.Messages.empty());
}

TEST_F(Packages_Main_Test, The_Saved_Model_Is_Marked_And_Continue_Keeps_Or_Changes_It) {
  struct Case {
    uint8_t Saved;
    std::vector<std::string> Clicks;  // before Continue
    const char* Marked_At_Start;
    const char* Marked_At_End;
    uint8_t Stored;
    int32_t Model;
  };
  const Case cases[] = {
      {2, {}, "E", "E", 2, Model_RynE},
      {1, {"Btn_Simul_RynD"}, "D", "D", 1, Model_RynD},  // a press on the marked model keeps it
      {0, {"Btn_Simul_RynE"}, "C", "E", 2, Model_RynE},
      {1, {"Btn_Simul_RynE", "Btn_Simul_RynC"}, "D", "C", 0, Model_RynC},
      {7, {}, "C", "C", 0, Model_RynC},  // a damaged model byte is RynC
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("saved " + std::to_string(c.Saved) + ", stored " + std::to_string(c.Stored));
    Scr = std::make_unique<TMain_Packages_Scr>();
    Left_Open = false;
    Q.Ryn_Model_Simul = 0;
    std::vector<uint8_t> expected = Write_Cfg(c.Saved);
    std::string marked_at_start;
    std::vector<std::string> clicks = c.Clicks;
    clicks.push_back("Btn_Continue");
    EXPECT_EQ(Run(clicks, [&] { marked_at_start = Marked(); }), gui::mrOk);
    EXPECT_FALSE(Left_Open);
    EXPECT_EQ(marked_at_start, c.Marked_At_Start);
    EXPECT_EQ(Marked(), c.Marked_At_End);
    EXPECT_EQ(Packages_Main::Simul_Packages.RYN, c.Stored);
    EXPECT_EQ(Q.Ryn_Model_Simul, c.Model);
    // The whole file is written again; only the model byte may differ.
    expected[Model_Byte] = c.Stored;
    EXPECT_EQ(Env.Dir.Read_Bytes(Env.Cfg_Name), expected);
  }
}

TEST_F(Packages_Main_Test, Continue_Rewrites_A_File_Of_Another_Version_Byte_For_Byte) {
  // Read here without any check: every byte comes back, the model byte changed.
  std::vector<uint8_t> bytes(Cfg_Size);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
  bytes[0] = 0xB8;  // version 6072
  bytes[1] = 0x17;
  bytes[2] = bytes[3] = 0;
  bytes[Model_Byte] = 1;
  Env.Dir.Write(Env.Cfg_Name, bytes);

  EXPECT_EQ(Run({"Btn_Simul_RynE", "Btn_Continue"}), gui::mrOk);
  bytes[Model_Byte] = 2;
  EXPECT_EQ(Env.Dir.Read_Bytes(Env.Cfg_Name), bytes);
  EXPECT_TRUE(Env.Messages.empty());
}

TEST_F(Packages_Main_Test, Exit_Saves_Nothing) {
  const std::vector<uint8_t> saved = Write_Cfg(1);
  Q.Ryn_Model_Simul = 0;
  EXPECT_EQ(Run({"Btn_Simul_RynE", "Btn_Exit"}), gui::mrCancel);
  EXPECT_FALSE(Left_Open);
  EXPECT_EQ(Env.Dir.Read_Bytes(Env.Cfg_Name), saved);
  EXPECT_EQ(Q.Ryn_Model_Simul, 0);
}

TEST_F(Packages_Main_Test, A_Short_File_Is_Replaced_By_The_Defaults_After_The_Message) {
  Env.Dir.Write(Env.Cfg_Name, std::string(1000, '\x02'));
  EXPECT_EQ(Run({"Btn_Continue"}), gui::mrOk);
  EXPECT_EQ(Env.Messages, (std::vector<quor_test::Shown_Message>{{"Configuration file error",
                                                                  "the configuration file is damaged",
                                                                  " a new file will be created", "", "Continue"}}));
  EXPECT_EQ(Env.Dir.Read_Bytes(Env.Cfg_Name).size(), Cfg_Size);
  EXPECT_EQ(Marked(), "C");
}

TEST_F(Packages_Main_Test, A_File_That_Cannot_Be_Created_Ends_The_Window_With_2) {
  // A directory of the file's name: the file can be neither read nor written.
  std::filesystem::create_directory(Env.Dir.File(Env.Cfg_Name));
  EXPECT_EQ(Run({}), gui::mrCancel);
  EXPECT_FALSE(Left_Open);
  ASSERT_FALSE(Env.Messages.empty());
  EXPECT_EQ(Env.Messages.back(), (quor_test::Shown_Message{"Fatal error", "Can not create the configuration file", "",
                                                           "", "Continue"}));
  EXPECT_EQ(Marked(), "");
}

// A configuration file that can be read but not written (a folder the user
// cannot write): Continue says which file and why, and the program goes on
// with the model chosen; the file stays as it was.
TEST_F(Packages_Main_Test, Continue_Tells_Why_The_File_Cannot_Be_Written_And_Goes_On) {
  Write_Cfg(1);
  const std::string path = Env.Dir.File(Env.Cfg_Name);
  // Once read, the file's place is taken by a folder, which a new file
  // cannot replace (running as root, a folder without write permission
  // would still be written).
  const auto unwritable = [&] {
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    Env.Dir.Write(Env.Cfg_Name + "/kept", std::string("x"));
  };
  Q.Ryn_Model_Simul = 0;
  EXPECT_EQ(Run({"Btn_Simul_RynE", "Btn_Continue"}, unwritable), gui::mrOk);
  EXPECT_FALSE(Left_Open);
  EXPECT_EQ(Q.Ryn_Model_Simul, Model_RynE);
  EXPECT_TRUE(std::filesystem::is_directory(path));
  EXPECT_EQ(Env.Messages,
            (std::vector<quor_test::Shown_Message>{
                {"WARNING", "Can not write the configuration file " + Ryn_Init::Cfg_File_Path(),
                 std::string(std::strerror(EISDIR)) + ": the instrument chosen is not kept for the next start", "",
                 "Continue"}}));
}

TEST_F(Packages_Main_Test, Screenshot_With_RynD_Marked) {
  Write_Cfg(1);
  bool saved = false;
  gui::test::Picture shot;
  // Where each control shows, taken while the window is up.
  auto area = [this](const std::string& name) { return gui::test::Area_In(*Scr->Find(name), *Scr); };
  gui::Rect title, models[3], commands[2];
  EXPECT_EQ(Run({"Btn_Exit"},
                [&] {
                  const std::string path = gui::test::Shot_Path("Main_Packages_Scr.png");
                  saved = Scr->Save_Screenshot(path);
                  shot = gui::test::Picture::Load(path);
                  title = area("Label1");
                  for (int i = 0; i < 3; ++i) models[i] = area(std::string("Btn_Simul_Ryn") + "CDE"[i]);
                  commands[0] = area("Btn_Exit");
                  commands[1] = area("Btn_Continue");
                }),
            gui::mrCancel);
  EXPECT_TRUE(saved);
  // On the window's ground: the white title, each model's white caption,
  // the green tick beside RynD alone, and both commands with their captions
  // on their faces.
  constexpr gui::TColor Ground = 0x704840, Tick = 0x28DC28, Face = 0x906560;
  EXPECT_EQ(shot.Pixel(5, 5), Ground);
  EXPECT_GT(shot.Count(title, gui::clWhite), 100);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("CDE"[i]);
    EXPECT_GT(shot.Count_Other(models[i], Ground), 100);
    const int tick = shot.Count(models[i], Tick);
    if (i == 1) {
      EXPECT_GT(tick, 40);
    } else {
      EXPECT_EQ(tick, 0);
    }
  }
  for (const gui::Rect& r : commands) {
    EXPECT_GT(shot.Count(r, Face), 800);
    EXPECT_GT(shot.Count_Other(gui::test::Inset(r, 5), Face), 40);
  }
}

}  // namespace
