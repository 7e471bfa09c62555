#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Main_Window_Services.h"
#include "engine/Info.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "engine/Run_Applic.h"
#include "engine/Ryn_Init.h"
#include "engine/Ryn_Init_Restart.h"
#include "instrument/Packages_Main.h"
#include "mainwindow/Install_Services.h"
#include "mainwindow/Main_Scr.h"
#include "platform/gui/Application.h"
#include "platform/os/Clock.h"
#include "platform/os/Paths.h"
#include "widgets/Nv_Timer.h"

// One pass of the profile loop of the running program, headless: the
// simulated instrument's result, the record written in the profile memory,
// the decoding, the time filters and the plot update of the velocity
// display, at 1000 and at 100 gates. The clock is virtual and every wait
// takes no time, so the figure is the program's own work per profile.
namespace {

struct Running_Program {
  os::Virtual_Clock Clock;
  std::unique_ptr<gui::Application> App;
  std::unique_ptr<TMain_Scr> Main;
  std::unique_ptr<TMain_Packages_Scr> Packages;
  int32_t Profiles = 0;

  Running_Program() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "bench_mainwindow";
    static char* argv[] = {name, nullptr};
    App = std::make_unique<gui::Application>(argc, argv);
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "quor_bench_loop";
    std::filesystem::create_directories(dir);
    os::Set_Program_Dir(dir.string() + "/");
    os::Set_Clock(&Clock);
    Clock.Set_Step_ns(1'000'000'000);  // every wait is over at its first reading

    Reset_Quor_Data();
    Main = std::make_unique<TMain_Scr>();
    Packages = std::make_unique<TMain_Packages_Scr>();
    Install_All_Services(*Main, *Packages);
    Info::Set_Show_Info_Handler([](const std::string&, const std::string&, const std::string&, const std::string&,
                                   const std::string&) { return 1; });
    Main->Set_Client_Size(1280, 800);
    Main->Show();
    Q.Waiting_Timer = new TNv_Timer_V2();
    Q.Profile_Timer = new TNv_Timer_V2();
    Q.USB_Timer = new TNv_Timer_V2();
    Q.Demo_Timer = new TNv_Timer_V2();
    Ryn_Init::Set_Simulation();
    Q.Ryn_Model = Q.Ryn_Model_Simul = Model_RynE;
    if (Ryn_Init::Initialize_General() != 0) std::abort();

    Set_Gates(1000);
    // Each profile shown ends the loop's pass.
    auto Set_Caption = Main_Window_Services().Set_Caption;
    Main_Window_Services().Set_Caption = [this, Set_Caption](const std::string& Name, const std::string& Text) {
      Set_Caption(Name, Text);
      if (Name == "Lbl_Profile_No") {
        ++Profiles;
        Q.Execution_Code = 1;
      }
    };
  }

  // Manual set-up with a period long enough for the gates.
  static void Set_Gates(int32_t Gates) {
    if (Q.Nb_Gates == Gates && Q.Ptr_Mem_Pro_Base != nullptr) return;
    Q.Assisted_Mode = false;
    Q.Prf_Periode_us = 10000;
    Q.Skip_Gate = 0;
    Q.Nb_Gates = Gates;
    Parameter::Compute_Para();
    Ryn_Init::Update_And_Restart();
  }
};

// The program lives until the process ends: its windows and the application
// must not be torn down by the static destructors, after the toolkit's own.
Running_Program& Program() {
  static Running_Program* program = new Running_Program;
  return *program;
}

void Loop_Passes(benchmark::State& state, int32_t Gates) {
  Program();
  Running_Program::Set_Gates(Gates);
  for (auto _ : state) {
    Q.Execution_Code = 0;
    Run_Applic::Run_Acquisition();
  }
  Q.Execution_Code = 0;
  state.counters["gates"] = Q.Nb_Gates;
  state.counters["profiles_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Profile_Loop_Pass_1000_Gates(benchmark::State& state) { Loop_Passes(state, 1000); }
BENCHMARK(BM_Profile_Loop_Pass_1000_Gates)->Unit(benchmark::kMicrosecond);

// Small profiles at a high rate: what the loop costs beyond the arithmetic.
void BM_Profile_Loop_Pass_100_Gates(benchmark::State& state) { Loop_Passes(state, 100); }
BENCHMARK(BM_Profile_Loop_Pass_100_Gates)->Unit(benchmark::kMicrosecond);

}  // namespace
