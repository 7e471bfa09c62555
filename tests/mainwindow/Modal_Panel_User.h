#pragma once
// A user who opens the running program's modal panels one after the other,
// as the menus open them, and presses Escape in each: for each panel it
// notes where the panel opened on the screen and what Escape did, then
// leaves what the panel's way in opened. It looks at the program every few
// milliseconds from the toolkit's timer, whatever loop runs (the profile
// loop, a panel's, a file flow's, the simulation window's), and presses
// buttons and keys as the user does: a button by its handler, Escape
// through the input injector, so that it reaches the window's key preview.
//   Modal_Panel_User user(program, Modal_Panels(false));
//   user.Start();   // then program.Run(): it closes the window once every case is done
//   Check(user, work_area);
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Program_Fixture.h"
#include "platform/gui/Types.h"

namespace modal_panel_test {

// What Escape does to a panel: a press on its Cancel (result 2), on its
// Close (result 1), or nothing (a panel that asks for a choice).
enum class TEscape { Cancel, Close, Nothing };

struct TPanel_Case {
  const char* Panel;
  // The buttons the user presses to open it (menu entries first, then those
  // of the panels they open), on the main window or the simulation window.
  std::vector<const char*> Way_In;
  TEscape Escape;
  // Pressed once Escape has had its effect: whatever leaves the panel and
  // what its way in opened (a floating panel, a mode, a window).
  std::vector<const char*> Way_Out = {};
  // Only the current release has it (the RynE's panel, the probe catalogue)
  // or can open it (the tour, on the recordings the build makes).
  bool Current_Release_Only = false;
};

// Every modal panel a user can open on the simulated instrument (not the
// sound-speed measurement's, which needs the instrument, nor the choice
// among several instruments), in an order that leaves the assisted mode on
// until the panels that need it off; the current release's on a simulated
// RynE, the previous release's on a RynC.
std::vector<TPanel_Case> Modal_Panels(bool Previous_Release);

// The screens users have: the smallest the program meets (smaller than the
// window's bars need) and larger ones. Each needs its own process, so a
// case runs first in its process (as CTest runs it); in a process that
// already has another screen it is skipped.
struct TScreen_Case {
  int Width, Height;
};
class On_Screen : public ::testing::TestWithParam<TScreen_Case> {
 protected:
  void SetUp() override;
  gui::Rect Area;  // the screen's work area
};
inline const TScreen_Case Screens[] = {{800, 600}, {1024, 768}, {1600, 1000}};
std::string Screen_Name(const ::testing::TestParamInfo<TScreen_Case>& i);

class Modal_Panel_User {
 public:
  struct TSeen {
    bool Opened = false;
    gui::Rect At{};                // where it opened, in its parent
    gui::Rect On_Screen{};         // the same on the screen
    gui::Rect Parent_Client{};     // its parent's client area, in screen pixels
    bool Centered = false;
    bool Left_Open = false;        // still open after Escape
    int32_t Result = 0;            // Exit_Panel once Escape closed it
  };

  Modal_Panel_User(startup_test::Program& P, std::vector<TPanel_Case> Cases);
  ~Modal_Panel_User();
  Modal_Panel_User(const Modal_Panel_User&) = delete;
  Modal_Panel_User& operator=(const Modal_Panel_User&) = delete;

  void Start();

  std::vector<TPanel_Case> Cases;
  std::vector<TSeen> Seen;  // one per case
  bool Stuck = false;       // a case that never ended

 private:
  enum class TStep { Idle, Way_In, Escape_Sent, Way_Out };
  void Look();
  bool Measuring() const;
  // The control of that name on the main window, else on the simulation window.
  gui::Control* Control(const std::string& Name) const;
  bool Press(const std::string& Name);

  startup_test::Program& P_;
  std::shared_ptr<bool> Alive_ = std::make_shared<bool>(true);
  size_t Case_ = 0;
  size_t Press_ = 0;
  TStep Step_ = TStep::Idle;
  int32_t Looks_In_Step_ = 0;
  bool Closed_ = false;
};

// Every case opened its panel wholly inside the work area, and Escape did
// what the case says. Where the screen holds the panel's window a centred
// panel opened centred in it, as it always did.
void Check(const Modal_Panel_User& User, const gui::Rect& Work_Area);

// The program (its release's forms installed, not started) run with the
// user opening every modal panel of its release, then closed; what the
// user saw checked.
void Open_Every_Modal_Panel(startup_test::Program& P, bool Previous_Release, const gui::Rect& Work_Area);

}  // namespace modal_panel_test
