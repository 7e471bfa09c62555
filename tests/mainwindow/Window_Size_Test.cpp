// The running program on the screens users have: on a screen as large as the
// smallest the README names (1024 x 768) or larger, the main window starts
// inside the screen's work area (a place saved on a larger screen too), no
// narrower than its bars need, with every control of its bars on the screen,
// and its floating panels start inside it. A smaller screen cannot hold the
// bars: the window starts at its left edge, at the width they need, and
// their right end lies past the screen. Each case needs its own offscreen
// screen, so it runs first in its process (as CTest runs it); in a process
// that already has another screen it is skipped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Program_Fixture.h"
#include "engine/Quor_Data.h"
#include "mainwindow/Affi_Ryn.h"
#include "platform/gui/Application.h"
#include "support/gui/Gui_Test_Support.h"

namespace {

using startup_test::Program;

struct Screen_Case {
  int Width, Height;
};

// The smallest screen the program is made for, as the README names it.
constexpr int Smallest_Screen_Width = 1024;
constexpr int Smallest_Screen_Height = 768;

// The controls at the right ends of the menu bar and of the status line.
const char* const Right_End_Controls[] = {"Btn_Menu_Display", "Btn_Menu_Help", "Pnl_Menu", "Btn_Exit", "Pnl_Status"};

class Window_On_Screen : public ::testing::TestWithParam<Screen_Case> {
 protected:
  void SetUp() override {
    gui::test::Ensure_Application_With_Screen(GetParam().Width, GetParam().Height);
    Area = gui::Application::Instance().Work_Area();
    if (Area.Width() != GetParam().Width || Area.Height() != GetParam().Height)
      GTEST_SKIP() << "the process has another screen";
  }
  gui::Rect Area;
};

struct Seen {
  gui::Rect Window;
  int Client_Width = 0, Client_Height = 0;
  std::vector<std::pair<std::string, gui::Rect>> Panels;    // the floating panels shown
  std::vector<std::pair<std::string, gui::Rect>> On_Screen;  // the bars' right-end controls, in screen pixels
};

// The window and the floating panels shown, at the third profile.
void Watch(Program& p, Seen& s) {
  p.On_Profile = [&p, &s](int32_t n) {
    if (n != 3) return;
    TMain_Scr& m = p.Main();
    s.Window = {m.Left(), m.Top(), m.Left() + m.Width(), m.Top() + m.Height()};
    s.Client_Width = m.Client_Width();
    s.Client_Height = m.Client_Height();
    s.Panels.clear();
    s.On_Screen.clear();
    for (const char* Name : Right_End_Controls)
      if (const gui::Control* c = m.Find(Name); c != nullptr && c->Visible()) {
        const gui::Point at = c->Client_To_Screen({0, 0});
        s.On_Screen.emplace_back(Name, gui::Rect{at.X, at.Y, at.X + c->Width(), at.Y + c->Height()});
      }
    for (const std::string& Name : Affi_Ryn::Floating_Panels())
      if (const gui::Control* c = m.Find(Name); c != nullptr && c->Visible())
        s.Panels.emplace_back(Name, c->Bounds_Rect());
  };
}

TEST_P(Window_On_Screen, The_Window_And_Its_Panels_Start_Inside_The_Screen) {
  Program p;
  Seen First, Second;
  p.Quit_After = 5;
  Watch(p, First);
  const auto Remember_A_Larger_Screen = p.On_Profile;
  p.On_Profile = [&](int32_t n) {
    Remember_A_Larger_Screen(n);
    if (n != 4) return;
    // The floating PRF panel shown; the window as a larger screen held it.
    Q.Assisted_Mode = false;
    Q.Display_Info_Byte |= 2;
    p.Main().Set_Bounds(100, 80, 1500, 950);
  };
  p.Start();
  p.Run();
  ASSERT_TRUE(p.Ended());
  p.Stop();
  p.Start_Window_Shows = 0;
  p.Profiles_Shown = 0;
  Watch(p, Second);
  p.Start();
  p.Run();
  ASSERT_TRUE(p.Ended());

  const int Narrowest = p.Main().Narrowest_Client_Width() + (Second.Window.Width() - Second.Client_Width);
  for (const Seen* s : {&First, &Second}) {
    SCOPED_TRACE(s == &First ? "new configuration" : "place saved on a larger screen");
    const gui::Rect& w = s->Window;
    ASSERT_EQ(s->On_Screen.size(), std::size(Right_End_Controls));
    if (Area.Width() >= Smallest_Screen_Width && Area.Height() >= Smallest_Screen_Height) {
      EXPECT_GE(Area.Width(), Narrowest);
      EXPECT_GE(w.Left, Area.Left);
      EXPECT_LE(w.Right, Area.Right);
      for (const auto& [Name, r] : s->On_Screen) {
        EXPECT_GE(r.Left, Area.Left) << Name;
        EXPECT_LE(r.Right, Area.Right) << Name;
        EXPECT_LE(r.Bottom, Area.Bottom) << Name;
      }
    } else {
      // Below the smallest screen the window starts at its left edge, as
      // wide as its bars need, and their right ends lie past the screen.
      EXPECT_LT(Area.Width(), Narrowest);
      EXPECT_EQ(w.Left, Area.Left);
      EXPECT_EQ(w.Width(), Narrowest);
      for (const auto& [Name, r] : s->On_Screen) EXPECT_GT(r.Right, Area.Right) << Name;
    }
    EXPECT_GE(w.Top, Area.Top);
    EXPECT_LE(w.Bottom, Area.Bottom);
    for (const auto& [Name, r] : s->Panels) {
      EXPECT_GE(r.Left, 0) << Name;
      EXPECT_LE(r.Right, s->Client_Width) << Name;
      EXPECT_GE(r.Top, 0) << Name;
      EXPECT_LE(r.Bottom, s->Client_Height) << Name;
    }
  }
  // A screen that holds the default window leaves it where it always was.
  if (Area.Width() >= 1230 && Area.Height() >= 800) {
    EXPECT_EQ(First.Window, (gui::Rect{50, 50, 1230, 800}));
  }
  // The PRF panel, shown at the second start, is one of those checked.
  bool PRF_Seen = false;
  for (const auto& Panel : Second.Panels) PRF_Seen = PRF_Seen || Panel.first == "Pnl_Flt_PRF";
  EXPECT_TRUE(PRF_Seen);
}

INSTANTIATE_TEST_SUITE_P(Screens, Window_On_Screen,
                         ::testing::Values(Screen_Case{1600, 1000}, Screen_Case{1280, 800}, Screen_Case{1024, 768},
                                           Screen_Case{800, 600}),
                         [](const ::testing::TestParamInfo<Screen_Case>& i) {
                           return std::to_string(i.param.Width) + "x" + std::to_string(i.param.Height);
                         });

}  // namespace
