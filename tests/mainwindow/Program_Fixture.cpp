/*
 * Builds the program in a temporary directory and lets a test drive it from start-up to shutdown.
 * The constructor takes over what the process shares, such as HOME, the clock and the message
 * boxes, and the destructor gives it back. In between, Start creates the windows and services and
 * lays its recorders over them, Run goes through start-up and the main loop, and Stop takes
 * everything apart so that another Start can follow. Watched_Link stands between the program and
 * the instrument: it scripts the simulation start window and passes device operations on. Start
 * has to come before Run.
 */
#include "Program_Fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/Main_Window_Services.h"
#include "engine/Execute.h"
#include "engine/Quor_Data.h"
#include "engine/Services.h"
#include "engine/Run_Applic_Main.h"
#include "flow2d3d/MD_Compute.h"
#include "instrument/FTDI_USB.h"
#include "instrument/Load.h"
#include "instrument/Ryn_Link.h"
#include "mainwindow/Install_Services.h"
#include "platform/gui/Application.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Input_Injector.h"
#include "platform/gui/Pointer.h"
#include "platform/os/Binary_File.h"
#include "platform/os/Memory.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Timer.h"

namespace startup_test {
namespace {

using gui::test::Scripted_Pump;

// The memory the whole program may reserve in a test.
constexpr std::int64_t Program_Memory_Cap = 64 << 20;

gui::Application& App() { return gui::Application::Instance(); }

// A press on a button of a window, delivered at the next message processing.
// Presses on one spot are kept apart by more than the double-click time.
void Press(gui::Form& Form, const std::string& Name) {
  // Static, because two presses can come from different steps or programs and still land on one
  // spot.
  static auto last_click = std::chrono::steady_clock::time_point{};
  static gui::Point last_spot{-1, -1};
  auto* b = Form.Find_As<TNv_Button_V1>(Name);
  if (b == nullptr) return;
  const gui::Point spot = b->Client_To_Screen({b->Width() / 2, b->Height() / 2});
  // A second press on the same spot waits until 50 ms past the double-click time, counted in real
  // time and not on the program's virtual clock.
  if (spot == last_spot)
    std::this_thread::sleep_until(last_click + std::chrono::milliseconds(gui::Application::Double_Click_Time_ms + 50));
  gui::Pointer::Set_Position(spot);
  gui::Injector().Left_Down();
  gui::Injector().Left_Up();
  last_click = std::chrono::steady_clock::now();
  last_spot = spot;
}

// Empty when no model button is there or none is On; with several On the first in the list wins.
std::string Marked_Model(gui::Form& Form) {
  for (const char* m : {"RynC", "RynD", "RynE"}) {
    auto* b = Form.Find_As<TNv_Button_V1>(std::string("Btn_Simul_") + m);
    if (b != nullptr && b->Status() == Btn_On) return m;
  }
  return "";
}

void Pump_Messages() { App().Process_Messages(); }

}  // namespace

// The program's link, with the user's answers in the start window scripted;
// the device operations go to the link that was in force before the start
// (a test's fake instrument, or none).
class Program::Watched_Link : public TRyn_Link {
 public:
  Watched_Link(Program& P, TMain_Packages_Scr& Packages, TInstrument_Link& Device)
      : TRyn_Link(&Packages), P_(P), Packages_(Packages), D_(Device) {}

  int32_t Show_Simulation_Start_Window() override {
    ++P_.Start_Window_Shows;
    Scripted_Pump::Clear();
    // The model and Continue are pressed in separate steps, so the choice is processed before the
    // window closes.
    Scripted_Pump::Add_Step([this] {
      P_.Start_Window_Marked = Marked_Model(Packages_);
      if (!P_.Choose.empty()) startup_test::Press(Packages_, "Btn_Simul_" + P_.Choose);
    });
    Scripted_Pump::Add_Step([this] { startup_test::Press(Packages_, P_.Press_Exit ? "Btn_Exit" : "Btn_Continue"); });
    Scripted_Pump::Install_As_Idle();
    // The base class's own window runs here; the steps above press its buttons from the idle
    // handler.
    const int32_t r = TRyn_Link::Show_Simulation_Start_Window();
    // Run takes an idle handler for the installed main loop, so the scripted one must not stay
    // behind.
    App().Set_Idle_Handler({});
    return r;
  }
  void Restart_Simulator() override {
    ++P_.Restarts;
    TRyn_Link::Restart_Simulator();
  }

  int32_t USB_RYN_Connection() override { return D_.USB_RYN_Connection(); }
  int32_t USB_Close_And_Reopen() override { return D_.USB_Close_And_Reopen(); }
  void USB_Close() override { D_.USB_Close(); }
  void USB_Set_Times_Out(int32_t Read, int32_t Write) override { D_.USB_Set_Times_Out(Read, Write); }
  void USB_Purge_Input_Buffer() override { D_.USB_Purge_Input_Buffer(); }
  uint8_t Read_SX_Version() override { return D_.Read_SX_Version(); }
  void Reset_Proc_Board() override { D_.Reset_Proc_Board(); }
  TPld_Signature_2032E Read_Lattice_Signature() override { return D_.Read_Lattice_Signature(); }
  void Fill_RAM_TGC_All_Channels() override { D_.Fill_RAM_TGC_All_Channels(); }
  void Fill_RAM_TGC(int32_t Channel) override { D_.Fill_RAM_TGC(Channel); }
  void Program_Exec_Reg() override { D_.Program_Exec_Reg(); }
  void Program_Status_Reg() override { D_.Program_Status_Reg(); }
  void Ini_Analog_RynC() override { D_.Ini_Analog_RynC(); }
  void Ini_Analog_RynE() override { D_.Ini_Analog_RynE(); }
  void Run_Sharc_Fdop() override { D_.Run_Sharc_Fdop(); }
  void Run_Sharc_Sound_Speed() override { D_.Run_Sharc_Sound_Speed(); }
  void Run_Sharc_Gate_FFT() override { D_.Run_Sharc_Gate_FFT(); }
  void Run_Sharc_Fdop_MD() override { D_.Run_Sharc_Fdop_MD(); }
  int32_t Read_Result_ADSP21262(int32_t Bytes, int32_t SX_Timer_ms, bool& Clear_FiFo_Flg) override {
    return D_.Read_Result_ADSP21262(Bytes, SX_Timer_ms, Clear_FiFo_Flg);
  }
  int32_t Read_Result_ADSP21488() override { return D_.Read_Result_ADSP21488(); }

 private:
  Program& P_;
  TMain_Packages_Scr& Packages_;
  TInstrument_Link& D_;
};

Program::Program() {
  // Files the program writes into the user's home stay in the test's directory.
  if (const char* h = std::getenv("HOME")) {
    // Kept apart from the text, so that the destructor can tell an unset HOME from an empty one.
    had_home_ = true;
    saved_home_ = h;
  }
  os::Create_Directory(Home());
  setenv("HOME", Home().c_str(), 1);
  os::Set_Clock(&Clock);
  // Each reading of the counter moves 100 us: the waits pass at once.
  Clock.Set_Step_ns(100'000);
  os::Set_Memory_Limit_For_Tests(Program_Memory_Cap);
  Info::Set_Time_Of_Day_Source([] { return std::string("12:00:00"); });
  // Answers at once with Ok; a real box would wait for a user.
  gui::Set_Message_Box_Handler([this](const std::string& Text, const std::string&, int) {
    Message_Boxes.push_back(Text);
    return gui::id_Ok;
  });
}

Program::~Program() {
  // Comes first, while the clock and the handlers set in the constructor are still in force.
  Stop();
  gui::Set_Message_Box_Handler({});
  Info::Set_Time_Of_Day_Source({});
  os::Set_Memory_Limit_For_Tests(Program_Memory_Cap);
  os::Set_Clock(nullptr);
  if (had_home_) {
    setenv("HOME", saved_home_.c_str(), 1);
  } else {
    unsetenv("HOME");
  }
}

void Program::Copy_Tour_Recordings(const std::string& From, const std::vector<std::string>& Missing) const {
  for (const auto& e : std::filesystem::directory_iterator(From)) {
    const std::string Name = e.path().filename().string();
    if (std::find(Missing.begin(), Missing.end(), Name) != Missing.end()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    Dir.Write("DEMO_DATA/" + Name,
              std::vector<std::uint8_t>{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
  }
}

void Program::Start() {
  Reset_Quor_Data();
  main_ = std::make_unique<TMain_Scr>();
  App().Set_Main_Form(main_.get());
  packages_ = std::make_unique<TMain_Packages_Scr>();
  md_simul_ = std::make_unique<TMain_MD_Simul_Scr>();
  debug_ = std::make_unique<TMain_Debug>();
  // Taken before the services are installed, since with a driver the installation puts the
  // program's own link in its place. Watched_Link then forwards to whichever of the two applies.
  TInstrument_Link* device = &Instrument_Link();
  Install_All_Services(*main_, *packages_, 1, Driver);
  if (Install_Forms) Install_Forms(*main_, *packages_, *debug_, Driver);
  if (Driver != nullptr) device = &Instrument_Link();  // the program's own link, over the driver
  Info::Set_Time_Of_Day_Source([] { return std::string("12:00:00"); });

  Info::Set_Show_Info_Handler([this](const std::string& t, const std::string& l1, const std::string& l2,
                                     const std::string& c, const std::string& a) {
    Messages.push_back({t, l1, l2, c, a});
    return Answer ? Answer(Messages.back()) : 1;
  });
  Nv_Timer::Set_Message_Pump(Pump_Messages);
  // The installed function is kept and called first, so captions still reach the window; only the
  // profile number's caption counts as a profile shown.
  auto Set_Caption = Main_Window_Services().Set_Caption;
  Main_Window_Services().Set_Caption = [this, Set_Caption](const std::string& Name, const std::string& Text) {
    Set_Caption(Name, Text);
    if (Name != "Lbl_Profile_No") return;
    ++Profiles_Shown;
    if (On_Profile) On_Profile(Profiles_Shown);
    // The quit is posted only when no command is pending. With Quit_After 5 and a command waiting
    // at profile 5, the next profile tries again, which is why the count is not compared for
    // equality.
    if (Quit_After > 0 && Profiles_Shown >= Quit_After && Q.Execution_Code == 0) Q.Execution_Code = 1;
  };
  Execute::Set_Command_Observer([this](int32_t Code) { Commands.push_back(Code); });
  link_ = std::make_unique<Watched_Link>(*this, *packages_, *device);
  Install_Instrument_Link(link_.get());
  main_->Show();
}

void Program::Run() {
  main_->Install_Start_Up();
  bool done = true;
  main_->GoInitialize(done);
  // A start-up that ends early leaves no idle handler, and then there is no main loop to enter.
  main_loop_ran_ = App().Has_Idle_Handler();
  if (main_loop_ran_) main_->GoMesure(done);
  // Read before the extra Run below, which clears the request.
  ended_ = App().Terminated();
  // A Run after Terminate returns at once and clears the request for the
  // next test.
  if (ended_) App().Run();
}

bool Program::Ended() const { return ended_; }

void Program::Close_Request() { main_->Close(); }

void Program::Stop() {
  // Lets Stop be called twice: the destructor calls it again after a test that did so itself.
  if (main_ == nullptr) return;
  App().Set_Idle_Handler({});
  // A program that ended with a panel up leaves the pointer held in it.
  gui::Pointer::Clear_Clip();
  Scripted_Pump::Clear();
  Reset_All_Services();
  FTDI_USB::Set_Driver(nullptr);
  FTDI_USB::Reset_State();
  // The link holds references to the packages window and this object, so it goes before the
  // windows.
  link_.reset();
  // The shutdown frees them when the program ends; a stopped one still holds them.
  for (TNv_Timer_V2** t : {&Q.Waiting_Timer, &Q.USB_Timer, &Q.Profile_Timer, &Q.Demo_Timer}) {
    delete *t;
    *t = nullptr;
  }
  App().Set_Main_Form(nullptr);
  // The windows go in the reverse order of their creation.
  debug_.reset();
  md_simul_.reset();
  packages_.reset();
  main_.reset();
  // Ptr_Mem_Pro_Max is the last byte, not the one past it, hence the + 1. This has to come before
  // Reset_Quor_Data, which would lose the pointers.
  if (Q.Ptr_Mem_Pro_Base != nullptr) os::Release_Memory(Q.Ptr_Mem_Pro_Base, Q.Ptr_Mem_Pro_Max - Q.Ptr_Mem_Pro_Base + 1);
  Reset_Quor_Data();
  MD_Compute::Reset();  // the probe lists a model with 2D/3D filled
}

void Program::Press(const std::string& Name) {
  auto& b = Find<TNv_Button_V1>(Name);
  b.SetStatus(b.Status() == Btn_Off ? Btn_On : Btn_Off);
  // Calls the handler directly, without pointer events, unlike the Press for the start window
  // above.
  b.Change_State();
}

bool Program::Shown(const std::string& Title) const {
  for (const Shown_Message& m : Messages)
    if (m.Title == Title) return true;
  return false;
}

void Program::Write_Bin_File(bool Older_Model, const Firmware_Inputs::TFirmware_Set& Set) {
  // The builder writes both images; the program's directory gets the one
  // asked for.
  quor_test::Temp_Dir inputs, images;
  Firmware_Inputs::Write_Inputs(inputs.Path(), Set);
  const Load::TMake_Result made = Load::Make_Quor_Bin_File(inputs.Path(), images.Path());
  // A failed ASSERT returns from here only, with no image written beside the program; the test
  // itself goes on.
  ASSERT_TRUE(made.Created) << made.Refusal.File << ": " << made.Refusal.Reason;
  const std::string name = Older_Model ? Load::Image_File_Name_21262() : Load::Image_File_Name_21488();
  Dir.Write(name, images.Read_Bytes(name));
}

}  // namespace startup_test
