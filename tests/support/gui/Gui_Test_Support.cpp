/*
 * Gives GUI tests one application for the whole process, message loops with a deadline, pixel
 * checks on saved screenshots and a scripted user. The application is created on first demand and
 * never destroyed, so the first call that asks for a screen decides its size and later calls
 * change nothing. The pumps, the reporter and the script all go through that instance and need it
 * to exist. The script is a single queue shared by the process, so steps left by one test stay
 * until they run or Clear drops them.
 */
#include "support/gui/Gui_Test_Support.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/gui/Application.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Control.h"

namespace gui::test {

namespace {

void Create_Application() {
  // The last argument 0 keeps a platform that is already set, such as the one with a configuration
  // file chosen below.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Static, because Qt keeps referring to argc and argv for as long as the application lives.
  static int argc = 1;
  static char name[] = "quor_test";
  static char* argv[] = {name, nullptr};
  static Application* app = new Application(argc, argv);  // lives as long as the program
  (void)app;
}

// The screen of a test that asks for none: a desktop's, which holds the main
// window at its default size (the offscreen platform's own is 800 x 600,
// into which the program would fit its window).
constexpr int Default_Screen_Width = 1600;
constexpr int Default_Screen_Height = 1000;

}  // namespace

void Ensure_Application() { Ensure_Application_With_Screen(Default_Screen_Width, Default_Screen_Height); }

void Ensure_Application_With_Screen(int Width, int Height) {
  if (Application::Exists()) return;
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  // Any other platform named in the environment is respected, and Width and Height then have no
  // effect.
  if (platform == nullptr || std::string(platform) == "offscreen") {
    // The offscreen platform takes its screens from a file, one per process:
    // CTest starts many at once.
    const std::filesystem::path config =
        std::filesystem::temp_directory_path() / ("quor_offscreen_" + std::to_string(Width) + "x" +
                                                  std::to_string(Height) + "_" + std::to_string(getpid()) + ".json");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // application reads it.
    std::ofstream(config) << R"({"screens": [{"name": "screen-1", "x": 0, "y": 0, "width": )" << Width
                          << R"(, "height": )" << Height << R"(, "dpi": 96, "dpr": 1}]})";
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.string()).c_str(), 1);
    Create_Application();
    // Read as the application started.
    std::error_code ignored;
    std::filesystem::remove(config, ignored);
    return;
  }
  Create_Application();
}

// The condition is tested before the clock, so one that already holds succeeds even with a
// time-out of 0. The short wait, taken only when no message was handled, lets a condition that
// changes without a message be noticed too.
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

// The reporter captured this object, so it must be gone before the messages are. An empty one is
// set, not the one that was there before.
Recording_Reporter::~Recording_Reporter() { Application::Instance().Set_Exception_Reporter({}); }

std::string Output_Dir() {
  const char* dir = std::getenv("QUOR_TEST_BINARY_DIR");
  std::filesystem::path p = dir ? dir : std::filesystem::current_path().string();
  p /= "shots";
  std::filesystem::create_directories(p);
  return p.string();
}

std::string Shot_Path(const std::string& name) { return (std::filesystem::path(Output_Dir()) / name).string(); }

Picture Picture::Load(const std::string& png_path) {
  Picture p;
  const Bitmap img = Bitmap::From_Png_File(png_path);
  if (img.Empty()) return p;
  p.width_ = img.Width();
  p.height_ = img.Height();
  // Pixels are stored row by row; Pixel and Count index them as y * width + x.
  p.pixels_.reserve(static_cast<size_t>(p.width_) * p.height_);
  for (int y = 0; y < p.height_; ++y)
    for (int x = 0; x < p.width_; ++x) p.pixels_.push_back(img.Pixel(x, y));
  return p;
}

TColor Picture::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return clNone;
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

// Right and Bottom are exclusive: {0, 0, 10, 10} on an 8 x 8 picture looks at 64 pixels.
int Picture::Count(const Rect& r, TColor c) const {
  int n = 0;
  for (int y = std::max(r.Top, 0); y < std::min(r.Bottom, height_); ++y)
    for (int x = std::max(r.Left, 0); x < std::min(r.Right, width_); ++x)
      if (pixels_[static_cast<size_t>(y) * width_ + x] == c) ++n;
  return n;
}

int Picture::Count_Other(const Rect& r, TColor c) const {
  const int w = std::min(r.Right, width_) - std::max(r.Left, 0);
  const int h = std::min(r.Bottom, height_) - std::max(r.Top, 0);
  // Both sides are tested, since two negative ones would multiply to a positive area. For {-5, 0,
  // 10, 4} on a large picture the clipped area is 10 x 4 = 40, less the pixels of colour c.
  return w > 0 && h > 0 ? w * h - Count(r, c) : 0;
}

// Goes through screen coordinates, so any depth of nesting works: origins at (110, 220) and (100,
// 200) give a left edge of 10 and a top of 20.
Rect Area_In(const gui::Control& part, const gui::Control& whole) {
  const Point a = part.Client_To_Screen({0, 0});
  const Point o = whole.Client_To_Screen({0, 0});
  return {a.X - o.X, a.Y - o.Y, a.X - o.X + part.Width(), a.Y - o.Y + part.Height()};
}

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
    // The step leaves the queue before it runs, because it may open a loop that pumps again, or
    // add or clear steps; the nested call then takes the next step, not this one.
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
