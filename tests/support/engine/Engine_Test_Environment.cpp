/*
 * Ties one test's clock, stopwatches and message panel to the engine's globals. The constructor
 * resets Q and the services first, because a later reset would lose what it installs. This object
 * owns the stopwatches and Q holds bare pointers to them, which the destructor clears while they
 * still exist.
 */
#include "support/engine/Engine_Test_Environment.h"

#include "engine/Info.h"
#include "engine/Main_Window_Services.h"
#include "engine/Quor_Data.h"
#include "engine/Services.h"

namespace quor_test {

Engine_Test_Environment::Engine_Test_Environment(const TSettings& Settings) : Settings_(Settings) {
  Reset_Quor_Data();
  Reset_All_Services();
  if (Settings.Virtual_Time) {
    os::Set_Clock(&Clock);
    Clock.Set_Step_ns(Settings.Clock_Step_ns);
  }
  // An unwanted stopwatch leaves Q's pointer as the reset left it.
  auto make = [](bool wanted, std::unique_ptr<TNv_Timer_V2>& timer, TNv_Timer_V2*& in_q) {
    if (!wanted) return;
    timer = std::make_unique<TNv_Timer_V2>();
    in_q = timer.get();
  };
  make(Settings.Waiting_Timer, Waiting_Timer, Q.Waiting_Timer);
  make(Settings.Profile_Timer, Profile_Timer, Q.Profile_Timer);
  make(Settings.Demo_Timer, Demo_Timer, Q.Demo_Timer);
  if (Settings.Pump_Display_Messages) Nv_Timer::Set_Message_Pump([] { Main_Window_Services().Process_Messages(); });
  Info::Set_Show_Info_Handler([this](const std::string& t, const std::string& l1, const std::string& l2,
                                     const std::string& c, const std::string& a) {
    Questions.push_back({t, l1, l2, c, a});
    return Answer ? Answer(Questions.back()) : 1;
  });
}

Engine_Test_Environment::~Engine_Test_Environment() {
  Reset_All_Services();
  Q.Waiting_Timer = nullptr;
  Q.Profile_Timer = nullptr;
  Q.Demo_Timer = nullptr;
  // Removed only if installed here, before the member Clock is destroyed.
  if (Settings_.Virtual_Time) os::Set_Clock(nullptr);
}

}  // namespace quor_test
