// live_load: what the running program costs the machine. It starts the
// program on the simulated instrument (the start window's saved model, the
// default set-up, a fresh program directory), then plays a short session as a
// user would: live profiles, the recorder's Pause, the "Save parameters on"
// panel left open, Cancel, Exit, and Yes on each question the message panel
// then asks (the paused memory was never stored: "exit anyway"). For each
// phase it prints the process CPU time over the wall time, and for the live
// phase the interval between the shown profiles against the set one
// (Approx_TBP_us) and against the "Time bewteen profile" label. It fails
// (exit status 1) when a step does not come as a user would see it, when the
// live phase shows fewer than two profiles, or when the program has not
// ended Exit_Deadline_ms after Exit.
//   QT_QPA_PLATFORM=offscreen live_load [seconds per phase, default 20]
//   xvfb-run -a live_load 20
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Commands.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Data.h"
#include "engine/Uti_Profile.h"
#include "flow2d3d/MD_Simul_Main.h"
#include "instrument/Packages_Main.h"
#include "mainwindow/Install_Services.h"
#include "mainwindow/Main_Debug.h"
#include "mainwindow/Main_Scr.h"
#include "platform/gui/Application.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Paths.h"
#include "widgets/Nv_Button_V1.h"

namespace {

using Wall_Clock = std::chrono::steady_clock;

double Cpu_Seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct TMark {
  Wall_Clock::time_point Wall;
  double Cpu = 0;
  static TMark Now() { return {Wall_Clock::now(), Cpu_Seconds()}; }
};

// Share of one core between two marks.
double Load(const TMark& From, const TMark& To) {
  const double wall = std::chrono::duration<double>(To.Wall - From.Wall).count();
  return wall > 0 ? (To.Cpu - From.Cpu) / wall : 0.0;
}

// How long Exit may take, its questions answered, before the session fails.
constexpr int Exit_Deadline_ms = 30000;
// How often the user looks at the message panel after Exit.
constexpr int Look_ms = 200;

struct TSession {
  gui::Application* App = nullptr;
  TMain_Scr* Main = nullptr;
  TMain_Packages_Scr* Packages = nullptr;
  std::filesystem::path Dir;  // the program's directory, removed at the end
  int Phase_ms = 20000;
  int Settle_ms = 3000;
  bool Counting = false;
  std::vector<Wall_Clock::time_point> Shown;  // profiles shown while counting
  std::vector<double> Stamps;                 // their time stamps (ms)
  std::vector<double> Labels;                 // the label's value at each (ms)
  double Live = 0, Paused = 0, Panel = 0;
  double Tbp_Set_ms = 0, Tbp_Label_ms = 0;
  bool Failed = false;
  std::string Failure;
  std::vector<std::string> Answered;  // the questions answered Yes after Exit
  bool Leaving = false;

  void Fail(const std::string& Why) {
    Failed = true;
    Failure = Why;
    Q.Exit_Panel = 2;
    Leave();
  }

  // Exit, and the user stays to answer what it asks.
  void Leave() {
    Q.Execution_Code = Cmd_Quit;  // the Exit button
    if (Leaving) return;
    Leaving = true;
    App->Run_After(Look_ms, [this] { Answer_Questions(); });
    App->Run_After(Exit_Deadline_ms, [this] { Give_Up(); });
  }

  // The message panel up: its question read, then Yes (its accept button)
  // pressed, as a user leaving without storing does.
  void Answer_Questions() {
    const gui::Control* panel = Main->Find_As<gui::Control>("Pnl_Info");
    auto* yes = Main->Find_As<TNv_Button_V1>("Btn_Pnl_Info_Accept");
    if (panel != nullptr && panel->Showing() && yes != nullptr && yes->Showing()) {
      std::string question;
      for (const char* line : {"Lbl_Info_Title", "Lbl_Info_Msg1", "Lbl_Info_Msg2"}) {
        const auto* label = Main->Find_As<gui::Label>(line);
        if (label != nullptr && label->Showing() && !label->Caption().empty())
          question += (question.empty() ? "" : " / ") + label->Caption();
      }
      Answered.push_back(question + " -> " + yes->Caption());
      yes->SetStatus(yes->Status() == Btn_Off ? Btn_On : Btn_Off);
      yes->Change_State();
    }
    App->Run_After(Look_ms, [this] { Answer_Questions(); });
  }

  // The program still runs long after Exit: the session ends here, told.
  [[noreturn]] void Give_Up() {
    Failed = true;
    Failure = "the program did not end within " + std::to_string(Exit_Deadline_ms / 1000) + " s after Exit";
    Report();
    std::fflush(stdout);
    std::error_code ignored;
    std::filesystem::remove_all(Dir, ignored);
    std::_Exit(1);
  }

  // The start window: Continue with its saved model, then wait for the
  // profile loop.
  void Start() {
    if (Packages->In_Modal_Loop()) {
      Packages->Btn_ContinueChange_State(nullptr);
      App->Run_After(200, [this] { Start(); });
      return;
    }
    if (!Q.Inside_Run_Acquisition) {
      App->Run_After(100, [this] { Start(); });
      return;
    }
    App->Run_After(Settle_ms, [this] { Measure_Live(); });
  }

  void Measure_Live() {
    Shown.clear();
    Stamps.clear();
    Labels.clear();
    Counting = true;
    const TMark from = TMark::Now();
    App->Run_After(Phase_ms, [this, from] {
      Live = Load(from, TMark::Now());
      Counting = false;
      Tbp_Set_ms = Q.Approx_TBP_us / 1000.0;
      Tbp_Label_ms = Q.TBP_Mean;
      Q.Execution_Code = Cmd_Recorder_Pause;  // the recorder's Pause button
      App->Run_After(Settle_ms, [this] { Measure_Paused(); });
    });
  }

  void Measure_Paused() {
    if (Q.Pause == 0) return Fail("the recorder did not pause");
    const TMark from = TMark::Now();
    App->Run_After(Phase_ms, [this, from] {
      Paused = Load(from, TMark::Now());
      Q.Execution_Code = Cmd_Save_Settings;  // Preferences > "Save parameters"
      App->Run_After(Settle_ms, [this] { Measure_Panel(); });
    });
  }

  void Measure_Panel() {
    if (Q.Exit_Panel != 0) return Fail("no modal panel is waiting");
    const TMark from = TMark::Now();
    App->Run_After(Phase_ms, [this, from] {
      Panel = Load(from, TMark::Now());
      Q.Exit_Panel = 2;  // Cancel
      App->Run_After(1000, [this] { Leave(); });
    });
  }

  // The figures; false when the session failed or measured nothing.
  bool Report() const {
    for (const std::string& a : Answered) std::printf("answered after Exit: %s\n", a.c_str());
    if (Failed) {
      std::printf("session failed: %s\n", Failure.c_str());
      return false;
    }
    std::printf("phases of %.0f s, after %.0f s of settling; CPU time / wall time of the process:\n",
                Phase_ms / 1000.0, Settle_ms / 1000.0);
    std::printf("  live simulated profiles  %6.3f of a core\n", Live);
    std::printf("  paused                   %6.3f of a core\n", Paused);
    std::printf("  modal panel              %6.3f of a core\n", Panel);
    if (Shown.size() < 2) {
      std::printf("session failed: too few profiles shown in the live phase (%zu)\n", Shown.size());
      return false;
    }
    const double span_ms = std::chrono::duration<double, std::milli>(Shown.back() - Shown.front()).count();
    const double interval = span_ms / static_cast<double>(Shown.size() - 1);
    const auto pct = [&](double v) { return Tbp_Set_ms > 0 ? (v / Tbp_Set_ms - 1.0) * 100.0 : NAN; };
    std::printf("paced interval, set %.3f ms (Approx_TBP_us):\n", Tbp_Set_ms);
    std::printf("  between profiles shown   %8.3f ms (%+.2f %%, %zu profiles)\n", interval, pct(interval),
                Shown.size());
    const double stamped = (Stamps.back() - Stamps.front()) / static_cast<double>(Stamps.size() - 1);
    std::printf("  by their time stamps     %8.3f ms (%+.2f %%)\n", stamped, pct(stamped));
    std::printf("  \"Time bewteen profile\"   %8.3f ms (%+.2f %%) at the end of the phase\n", Tbp_Label_ms,
                pct(Tbp_Label_ms));
    double sum = 0, low = Labels.empty() ? 0 : Labels.front(), high = low;
    for (double v : Labels) {
      sum += v;
      low = std::min(low, v);
      high = std::max(high, v);
    }
    const double mean = Labels.empty() ? 0 : sum / static_cast<double>(Labels.size());
    std::printf("  the label over the phase %8.3f ms (%+.2f %%), from %.3f to %.3f ms\n", mean, pct(mean), low, high);
    return true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  TSession session;
  if (argc > 1) session.Phase_ms = std::max(1, std::atoi(argv[1])) * 1000;
  // Short phases (a check that the session runs through) settle as long.
  session.Settle_ms = std::min(session.Settle_ms, session.Phase_ms);
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("quor_live_load_" + std::to_string(getpid()));
  session.Dir = dir;
  std::filesystem::create_directories(dir);
  os::Set_Program_Dir(dir.string() + "/");

  gui::Application app(argc, argv);
  app.Set_Title("Quor");
  {
    auto main_window = std::make_unique<TMain_Scr>();
    app.Set_Main_Form(main_window.get());
    auto packages = std::make_unique<TMain_Packages_Scr>();
    auto md_simul = std::make_unique<TMain_MD_Simul_Scr>();
    auto debug = std::make_unique<TMain_Debug>();
    Install_All_Services(*main_window, *packages);  // no USB devices: simulation
    auto Set_Caption = Main_Window_Services().Set_Caption;
    Main_Window_Services().Set_Caption = [&session, Set_Caption](const std::string& Name, const std::string& Text) {
      Set_Caption(Name, Text);
      if (!session.Counting || Name != "Lbl_Profile_No") return;
      session.Shown.push_back(Wall_Clock::now());
      session.Stamps.push_back(Uti::Read_Time_Stamp(Q.Ptr_Mem_Pro));
      if (Q.Allow_Display_TBP) session.Labels.push_back(Q.TBP_Mean);
    };
    session.App = &app;
    session.Main = main_window.get();
    session.Packages = packages.get();
    main_window->Show();
    main_window->Install_Start_Up();
    app.Run_After(200, [&session] { session.Start(); });
    app.Run();
    Reset_All_Services();
    app.Set_Main_Form(nullptr);
  }
  std::filesystem::remove_all(dir);
  return session.Report() ? 0 : 1;
}
