// A tour recording that cannot be read, in the running program with its
// real message panel: the message stays up until the user answers it, and
// then the program ends without storing anything of the user's.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "Program_Fixture.h"
#include "engine/Commands.h"
#include "engine/Info.h"
#include "engine/Quor_Const.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Main_Scr.h"
#include "platform/gui/Application.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Paths.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/upper/Tour_Driver.h"
#include "widgets/Nv_Button_V1.h"

namespace {

using startup_test::Program;

// The user reads a message this many passes of its panel before answering.
constexpr int32_t Reading_Passes = 20;

// The messages the panel showed: their first line and how many passes of
// the panel's own loop each stayed up before it was answered or left.
struct TShown {
  std::string Line1;
  int32_t Passes = 0;
  bool Answered = false;
};

struct TReader {
  Program* P = nullptr;
  std::vector<TShown> Shown;
};
TReader g_reader;

// The message panel's pump: the application's messages, then the user
// looks at the panel and, once read, presses its accept button.
void Read_And_Answer() {
  gui::Application::Instance().Process_Messages();
  TMain_Scr& W = g_reader.P->Main();
  const gui::Control* Panel = W.Find("Pnl_Info");
  if (Panel == nullptr || !Panel->Showing()) return;
  const std::string Line1 = W.Find_As<gui::Label>("Lbl_Info_Msg1")->Caption();
  if (g_reader.Shown.empty() || g_reader.Shown.back().Answered || g_reader.Shown.back().Line1 != Line1)
    g_reader.Shown.push_back({Line1});
  TShown& s = g_reader.Shown.back();
  if (++s.Passes < Reading_Passes) return;
  s.Answered = true;
  auto* Accept = W.Find_As<TNv_Button_V1>("Btn_Pnl_Info_Accept");
  Accept->SetStatus(Btn_On);
  Accept->Change_State();
}

struct TFault_Case {
  const char* Name;
  // What happens to the chapter's first recording (or its folder) before the start.
  void (*Spoil)(Program&);
};

std::filesystem::path Made_Recordings() { return std::filesystem::path(os::Program_Dir()) / "DEMO_DATA"; }

void PrintTo(const TFault_Case& c, std::ostream* os) { *os << c.Name; }

class Tour_Recording_Fault : public ::testing::TestWithParam<TFault_Case> {};

TEST_P(Tour_Recording_Fault, The_Message_Waits_For_Its_Answer_Then_The_Program_Ends) {
  // The tour glides over the whole window: a screen that holds it.
  gui::test::Ensure_Application_With_Screen(1280, 1024);
  const std::string Made = Made_Recordings().string();  // before the program's own directory stands in
  Program p;
  p.Copy_Tour_Recordings(Made);
  GetParam().Spoil(p);
  p.Quit_After = 0;
  p.Start();
  p.Main().Set_Client_Size(780, 580);
  // The real panel, answered by the user.
  Info::Set_Show_Info_Handler({});
  g_reader = {&p, {}};
  Info::Set_Message_Pump(&Read_And_Answer);
  upper_test::Tour_Driver User(p.Main());
  User.Choices = {"Btn_Demo_Parameter"};  // its opener loads Demo6.bdd
  std::vector<uint8_t> Cfg_Before;
  p.On_Profile = [&](int32_t n) {
    if (n != 4 || Q.Current_Demo_Mode != 0) return;
    Cfg_Before = p.Cfg();
    Q.Cst_Demo_Time = Cst_Demo_Time_Fast;
    User.Install();
    auto* b = p.Main().Find_As<TNv_Button_V1>("Btn_DemoTutorial");
    b->SetStatus(Btn_On);
    b->Change_State();
  };
  p.Run();
  Info::Set_Message_Pump(nullptr);

  EXPECT_TRUE(p.Ended());
  ASSERT_FALSE(g_reader.Shown.empty());
  EXPECT_EQ(g_reader.Shown.back().Line1, "The demonstration demo data file can not be found");
  for (const TShown& s : g_reader.Shown) {
    EXPECT_TRUE(s.Answered) << s.Line1 << " went after " << s.Passes << " passes";
  }
  EXPECT_EQ(p.Cfg(), Cfg_Before);
}

void Cut(Program& p) {
  const std::vector<uint8_t> b = p.Dir.Read_Bytes("DEMO_DATA/Demo6.bdd");
  p.Dir.Write("DEMO_DATA/Demo6.bdd", std::vector<uint8_t>(b.begin(), b.begin() + static_cast<long>(b.size() / 3)));
}

void Damaged_Header(Program& p) {
  std::vector<uint8_t> b = p.Dir.Read_Bytes("DEMO_DATA/Demo6.bdd");
  for (size_t k = 0; k < 7 && k < b.size(); ++k) b[k] = 'x';  // the file type
  p.Dir.Write("DEMO_DATA/Demo6.bdd", b);
}

void No_Folder(Program& p) { std::filesystem::remove_all(p.Dir.File("DEMO_DATA")); }

const TFault_Case Fault_Cases[] = {
    {"Cut", &Cut},
    {"Damaged_Header", &Damaged_Header},
    {"No_Recordings_Folder", &No_Folder},
};

INSTANTIATE_TEST_SUITE_P(Faults, Tour_Recording_Fault, ::testing::ValuesIn(Fault_Cases),
                         [](const ::testing::TestParamInfo<TFault_Case>& i) { return std::string(i.param.Name); });

}  // namespace
