#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/Commands.h"
#include "engine/Filters.h"
#include "engine/Info.h"
#include "engine/Main_Window_Services.h"
#include "engine/Parameter.h"
#include "engine/Quor_Data.h"
#include "engine/Record_Bytes.h"
#include "engine/Result_Block.h"
#include "engine/Run_Applic.h"
#include "engine/Run_Applic_Curves.h"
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
//
// Each pass must show its profile: "profiles_per_pass" says how many were
// shown, and a figure whose passes did not all show one is refused. The
// references of the same program and run, for the figures as ratios: the
// decoding (with the time filters) of the record the pass writes, and the
// plot update of the velocity display (BM_Reference_*).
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
    // Each profile shown ends the loop's pass, as a command of the user
    // would. Not a quit: a posted quit stays posted (the next pass would find
    // it and its read end at once).
    auto Set_Caption = Main_Window_Services().Set_Caption;
    Main_Window_Services().Set_Caption = [this, Set_Caption](const std::string& Name, const std::string& Text) {
      Set_Caption(Name, Text);
      if (Name == "Lbl_Profile_No") {
        ++Profiles;
        Q.Execution_Code = Cmd_Resume;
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

// One pass of the loop, ended by the profile it shows.
void One_Pass() {
  Q.Execution_Code = Cmd_None;
  Run_Applic::Run_Acquisition();
}

void Loop_Passes(benchmark::State& state, int32_t Gates) {
  Running_Program& program = Program();
  Running_Program::Set_Gates(Gates);
  const int32_t shown_before = program.Profiles;
  for (auto _ : state) One_Pass();
  Q.Execution_Code = Cmd_None;
  const int32_t shown = program.Profiles - shown_before;
  state.counters["gates"] = Q.Nb_Gates;
  state.counters["profiles_per_pass"] = static_cast<double>(shown) / static_cast<double>(state.iterations());
  state.counters["profiles_per_s"] = benchmark::Counter(static_cast<double>(shown), benchmark::Counter::kIsRate);
  if (shown < state.iterations())
    state.SkipWithError(("passes without a profile shown: " + std::to_string(state.iterations() - shown) + " of " +
                         std::to_string(state.iterations()))
                            .c_str());
}

// The references, on the record a pass at Gates has just written and shown.
void Reference(benchmark::State& state, int32_t Gates, const std::function<void()>& Work) {
  Program();
  Running_Program::Set_Gates(Gates);
  One_Pass();
  Q.Execution_Code = Cmd_None;
  // The record shown, decoded again: a figure without it measures nothing.
  const int32_t length = Q.Ptr_Mem_Pro != nullptr ? Record_Bytes::Rd16(Q.Ptr_Mem_Pro) : 0;
  if (length < Result_Block::Record_Frame) {
    state.SkipWithError("no record shown to work on");
    return;
  }
  for (auto _ : state) Work();
  state.counters["gates"] = Q.Nb_Gates;
  state.counters["record_bytes"] = length;
}

void BM_Reference_Decode_1000_Gates(benchmark::State& state) {
  Reference(state, 1000, [] {
    Run_Applic::Fill_Quor_Curve(Q.Ptr_Mem_Pro);
    Filters::Apply_Filter();
  });
}
BENCHMARK(BM_Reference_Decode_1000_Gates)->Unit(benchmark::kMicrosecond);

void BM_Reference_Plot_Update_1000_Gates(benchmark::State& state) {
  Reference(state, 1000, [] { Main_Window_Services().Draw_All_Curves(); });
}
BENCHMARK(BM_Reference_Plot_Update_1000_Gates)->Unit(benchmark::kMicrosecond);

void BM_Profile_Loop_Pass_1000_Gates(benchmark::State& state) { Loop_Passes(state, 1000); }
BENCHMARK(BM_Profile_Loop_Pass_1000_Gates)->Unit(benchmark::kMicrosecond);

// Small profiles at a high rate: what the loop costs beyond the arithmetic.
void BM_Profile_Loop_Pass_100_Gates(benchmark::State& state) { Loop_Passes(state, 100); }
BENCHMARK(BM_Profile_Loop_Pass_100_Gates)->Unit(benchmark::kMicrosecond);

}  // namespace
