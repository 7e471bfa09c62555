#include "Program_Fixture.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "engine/Control_Services.h"
#include "engine/Execute.h"
#include "engine/Quor_Data.h"
#include "engine/Restart_Services.h"
#include "engine/Run_Applic_Main.h"
#include "mainwindow/Install_Services.h"
#include "platform/gui/Application.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Input_Injector.h"
#include "platform/gui/Pointer.h"
#include "platform/os/Memory.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Timer.h"

namespace startup_test {
namespace {

using gui::test::Scripted_Pump;

gui::Application& App() { return gui::Application::Instance(); }

// A press on a button of a window, delivered at the next message processing.
// Presses on one spot are kept apart by more than the double-click time.
void Press(gui::Form& Form, const std::string& Name) {
  static auto last_click = std::chrono::steady_clock::time_point{};
  static gui::Point last_spot{-1, -1};
  auto* b = Form.Find_As<TNv_Button_V1>(Name);
  if (b == nullptr) return;
  const gui::Point spot = b->Client_To_Screen({b->Width() / 2, b->Height() / 2});
  if (spot == last_spot)
    std::this_thread::sleep_until(last_click + std::chrono::milliseconds(gui::Application::Double_Click_Time_ms + 50));
  gui::Pointer::Set_Position(spot);
  gui::Injector().Left_Down();
  gui::Injector().Left_Up();
  last_click = std::chrono::steady_clock::now();
  last_spot = spot;
}

std::string Marked_Model(gui::Form& Form) {
  for (const char* m : {"RynC", "RynD", "RynE"}) {
    auto* b = Form.Find_As<TNv_Button_V1>(std::string("Btn_Simul_") + m);
    if (b != nullptr && b->Status() == Btn_On) return m;
  }
  return "";
}

void Pump_Messages() { App().Process_Messages(); }

}  // namespace

Program::Program() {
  os::Set_Clock(&Clock);
  // Each reading of the counter moves 100 us: the waits pass at once.
  Clock.Set_Step_ns(100'000);
  os::Set_Memory_Limit_For_Tests(-1);
  Info::Set_Time_Of_Day_Source([] { return std::string("12:00:00"); });
  gui::Set_Message_Box_Handler([this](const std::string& Text, const std::string&, int) {
    Message_Boxes.push_back(Text);
    return gui::id_Ok;
  });
}

Program::~Program() {
  Stop();
  gui::Set_Message_Box_Handler({});
  Info::Set_Time_Of_Day_Source({});
  os::Set_Memory_Limit_For_Tests(-1);
  os::Set_Clock(nullptr);
}

void Program::Start() {
  Reset_Quor_Data();
  main_ = std::make_unique<TMain_Scr>();
  App().Set_Main_Form(main_.get());
  packages_ = std::make_unique<TMain_Packages_Scr>();
  md_simul_ = std::make_unique<TMain_MD_Simul_Scr>();
  debug_ = std::make_unique<TMain_Debug>();
  Install_All_Services(*main_, *packages_, 1);

  Info::Set_Show_Info_Handler([this](const std::string& t, const std::string& l1, const std::string& l2,
                                     const std::string& c, const std::string& a) {
    Messages.push_back({t, l1, l2, c, a});
    return Answer ? Answer(Messages.back()) : 1;
  });
  Nv_Timer::Set_Message_Pump(Pump_Messages);
  auto Set_Caption = Control_Services().Set_Caption;
  Control_Services().Set_Caption = [this, Set_Caption](const std::string& Name, const std::string& Text) {
    Set_Caption(Name, Text);
    if (Name != "Lbl_Profile_No") return;
    ++Profiles_Shown;
    if (On_Profile) On_Profile(Profiles_Shown);
    if (Quit_After > 0 && Profiles_Shown >= Quit_After && Q.Execution_Code == 0) Q.Execution_Code = 1;
  };
  auto Restart_Simulator = Restart_Services().Restart_Simulator;
  Restart_Services().Restart_Simulator = [this, Restart_Simulator] {
    ++Restarts;
    Restart_Simulator();
  };
  Execute::Set_Command_Observer([this](int32_t Code) { Commands.push_back(Code); });
  auto Show_Start_Window = Run_Applic::Start_Up_Services().Show_Simulation_Start_Window;
  Run_Applic::Start_Up_Services().Show_Simulation_Start_Window = [this, Show_Start_Window] {
    ++Start_Window_Shows;
    Scripted_Pump::Clear();
    Scripted_Pump::Add_Step([this] {
      Start_Window_Marked = Marked_Model(*packages_);
      if (!Choose.empty()) Press(*packages_, "Btn_Simul_" + Choose);
    });
    Scripted_Pump::Add_Step([this] { Press(*packages_, Press_Exit ? "Btn_Exit" : "Btn_Continue"); });
    Scripted_Pump::Install_As_Idle();
    const int32_t r = Show_Start_Window();
    App().Set_Idle_Handler({});
    return r;
  };
  main_->Show();
}

void Program::Run() {
  main_->Install_Start_Up();
  bool done = true;
  main_->GoInitialize(done);
  main_loop_ran_ = App().Has_Idle_Handler();
  if (main_loop_ran_) main_->GoMesure(done);
  ended_ = App().Terminated();
  // A Run after Terminate returns at once and clears the request for the
  // next test.
  if (ended_) App().Run();
}

bool Program::Ended() const { return ended_; }

void Program::Stop() {
  if (main_ == nullptr) return;
  App().Set_Idle_Handler({});
  Scripted_Pump::Clear();
  Execute::Set_Command_Observer({});
  Info::Set_Show_Info_Handler({});
  Remove_All_Services();
  // The shutdown frees them when the program ends; a stopped one still holds them.
  for (TNv_Timer_V2** t : {&Q.Waiting_Timer, &Q.USB_Timer, &Q.Profile_Timer, &Q.Demo_Timer}) {
    delete *t;
    *t = nullptr;
  }
  App().Set_Main_Form(nullptr);
  debug_.reset();
  md_simul_.reset();
  packages_.reset();
  main_.reset();
  if (Q.Ptr_Mem_Pro_Base != nullptr) os::Release_Memory(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1);
  Reset_Quor_Data();
}

bool Program::Shown(const std::string& Title) const {
  for (const Shown_Message& m : Messages)
    if (m.Title == Title) return true;
  return false;
}

void Program::Write_Bin_File(bool Older_Model) {
  std::vector<uint8_t> b;
  const std::string id = "QUORBIN_6.07.3\r\n";
  b.insert(b.end(), id.begin(), id.end());
  if (Older_Model) b.resize(b.size() + 3072, 3);
  b.resize(b.size() + 80, 0);  // program offsets
  const int32_t length = Older_Model ? 2000 : 0;
  b.insert(b.end(), reinterpret_cast<const uint8_t*>(&length), reinterpret_cast<const uint8_t*>(&length) + 4);
  const size_t code = b.size();
  b.resize(code + length, 0);
  if (Older_Model) {
    const uint32_t boot_count = 100;  // the first program's boot frame fits
    std::memcpy(&b[code + 1536], &boot_count, 4);
  }
  Dir.Write(Older_Model ? "QUOR21262_6073.BIN" : "QUOR21488_6073.BIN", b);
}

}  // namespace startup_test
