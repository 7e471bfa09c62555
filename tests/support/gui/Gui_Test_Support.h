#pragma once
// Test support for everything that draws or handles input.
//   gui::test::Ensure_Application();          // first line of a GUI test
//   gui::test::Pump_For(50);                  // process messages for 50 ms
//   gui::test::Recording_Reporter errors;     // records the error messages
//   gui::test::Recording_Injector rec; gui::Set_Injector(&rec);
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/Input_Injector.h"
#include "platform/gui/Types.h"

namespace gui {
class Control;
}

namespace gui::test {

// Creates the gui::Application once (offscreen), for the whole test program,
// on a screen of 1600 x 1000 that holds the main window at its default size.
void Ensure_Application();

// The same, on an offscreen screen of Width x Height when the application
// does not exist yet (a test that needs another screen runs first in its
// process under CTest); the screen the application has otherwise.
void Ensure_Application_With_Screen(int Width, int Height);

// A first base of fixtures whose members are controls: the application
// exists before they are built.
struct With_Application {
  With_Application() { Ensure_Application(); }
};

// Processes messages (no idle calls) for the given time.
void Pump_For(int ms);
// Processes messages until the condition holds or the time is up.
template <class F>
bool Pump_Until(F&& done, int timeout_ms = 2000);
bool Pump_Until_Impl(const std::function<bool()>& done, int timeout_ms);
template <class F>
bool Pump_Until(F&& done, int timeout_ms) {
  return Pump_Until_Impl(std::function<bool()>(std::forward<F>(done)), timeout_ms);
}

// Records the default error messages instead of showing them, while alive.
class Recording_Reporter {
 public:
  Recording_Reporter();
  ~Recording_Reporter();
  std::vector<std::string> messages;
};

// Records injected input instead of delivering it (install with Set_Injector).
class Recording_Injector : public Input_Injector {
 public:
  struct Event {
    enum Kind { Left_Down, Left_Up, Right_Down, Right_Up, Key } kind;
    std::uint16_t vk = 0;
    friend bool operator==(const Event&, const Event&) = default;
  };
  void Left_Down() override { events.push_back({Event::Left_Down}); }
  void Left_Up() override { events.push_back({Event::Left_Up}); }
  void Right_Down() override { events.push_back({Event::Right_Down}); }
  void Right_Up() override { events.push_back({Event::Right_Up}); }
  void Key_Down(std::uint16_t vk) override { events.push_back({Event::Key, vk}); }
  std::vector<Event> events;
};

// Where tests write their screenshots: shots/ in the build tree (created).
std::string Output_Dir();
// The path of one screenshot in that folder.
std::string Shot_Path(const std::string& name);

// A screenshot read back from its PNG file, to check that the drawing is in
// it. Colours are $BBGGRR as the controls take them; rectangles are clipped
// to the picture.
//   Picture shot = Picture::Load(path);
//   EXPECT_EQ(shot.Pixel(5, 5), 0x704840);                 // the ground
//   EXPECT_GT(shot.Count_Other(Area_In(*label, form), 0x704840), 40);  // its text
class Picture {
 public:
  // Empty when the file cannot be read.
  static Picture Load(const std::string& png_path);
  bool Empty() const { return pixels_.empty(); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  Rect Whole() const { return {0, 0, width_, height_}; }
  TColor Pixel(int x, int y) const;  // clNone outside
  // Pixels of the colour inside r, and pixels of any other colour (the ink
  // on a known ground).
  int Count(const Rect& r, TColor c) const;
  int Count_Other(const Rect& r, TColor c) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<TColor> pixels_;
};

// Where a control shows in a screenshot of one of its ancestors.
Rect Area_In(const gui::Control& part, const gui::Control& whole);
// The rectangle shrunk by d on every side (inside a frame).
inline Rect Inset(const Rect& r, int d) { return {r.Left + d, r.Top + d, r.Right - d, r.Bottom - d}; }

}  // namespace gui::test

#include "platform/gui/Dialogs.h"

namespace gui::test {

// Records what the program asks of the help viewer (install with Set_Help_Viewer).
class Recording_Help_Viewer : public Help_Viewer {
 public:
  struct Call {
    std::string file;
    int context;  // -1: contents
    friend bool operator==(const Call&, const Call&) = default;
  };
  void Show_Context(const std::string& f, int context) override { calls.push_back({f, context}); }
  void Show_Contents(const std::string& f) override { calls.push_back({f, -1}); }
  void Show_Page(const std::string& f, const std::string& page) override { pages.push_back(f + "#" + page); }
  std::vector<Call> calls;
  std::vector<std::string> pages;  // help file#page
};

}  // namespace gui::test

namespace gui::test {

// A scripted event pump: each pump call runs the next scripted step (the
// user's next action), then processes the pending messages. Pump is a plain
// function, so it can stand in for any message pump of the program (the
// stopwatch's wait, a panel loop); Install_As_Idle makes the modal loops
// run the steps from their idle calls.
class Scripted_Pump {
 public:
  static void Add_Step(std::function<void()> step);
  static void Clear();
  static bool Done();  // every step has run
  static int Calls();
  static void Pump();
  static void Install_As_Idle();
};

}  // namespace gui::test
