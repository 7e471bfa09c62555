#include "support/gui/Gui_Test_Support.h"

#include <chrono>
#include <deque>
#include <cstdlib>
#include <filesystem>

#include "platform/gui/Application.h"

namespace gui::test {

void Ensure_Application() {
  if (Application::Exists()) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "quor_test";
  static char* argv[] = {name, nullptr};
  static Application* app = new Application(argc, argv);  // lives as long as the program
  (void)app;
}

bool Pump_Until_Impl(const std::function<bool()>& done, int timeout_ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  auto& app = Application::Instance();
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    if (!app.Handle_Message()) app.Wait_Message(5);
  }
  return true;
}

void Pump_For(int ms) {
  Pump_Until([] { return false; }, ms);
}

Recording_Reporter::Recording_Reporter() {
  Application::Instance().Set_Exception_Reporter([this](const std::string& m) { messages.push_back(m); });
}

Recording_Reporter::~Recording_Reporter() { Application::Instance().Set_Exception_Reporter({}); }

std::string Output_Dir() {
  const char* dir = std::getenv("QUOR_TEST_BINARY_DIR");
  std::filesystem::path p = dir ? dir : std::filesystem::current_path().string();
  p /= "shots";
  std::filesystem::create_directories(p);
  return p.string();
}

std::string Shot_Path(const std::string& name) { return (std::filesystem::path(Output_Dir()) / name).string(); }

}  // namespace gui::test

namespace gui::test {

namespace {
struct Script {
  std::deque<std::function<void()>> steps;
  int calls = 0;
};
Script& The_Script() {
  static Script s;
  return s;
}
}  // namespace

void Scripted_Pump::Add_Step(std::function<void()> step) { The_Script().steps.push_back(std::move(step)); }

void Scripted_Pump::Clear() { The_Script() = Script{}; }
bool Scripted_Pump::Done() { return The_Script().steps.empty(); }
int Scripted_Pump::Calls() { return The_Script().calls; }

void Scripted_Pump::Pump() {
  Script& s = The_Script();
  ++s.calls;
  if (!s.steps.empty()) {
    auto step = std::move(s.steps.front());
    s.steps.pop_front();
    step();
  }
  Application::Instance().Process_Messages();
}

void Scripted_Pump::Install_As_Idle() {
  Application::Instance().Set_Idle_Handler([](bool& done) {
    done = false;
    Pump();
  });
}

}  // namespace gui::test
