#include <gtest/gtest.h>

#include <stdexcept>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include "platform/gui/Application.h"
#include "platform/gui/Custom_Control.h"
#include "platform/gui/Form.h"
#include "platform/gui/Std_Controls.h"
#include "support/gui/Gui_Test_Support.h"

namespace {

using gui::Application;

class Loop_Test : public ::testing::Test {
 protected:
  void SetUp() override { gui::test::Ensure_Application(); }
  void TearDown() override { Application::Instance().Set_Idle_Handler({}); }
  Application& app() { return Application::Instance(); }
};

class Counting_Control : public gui::Custom_Control {
 public:
  using Custom_Control::Custom_Control;
  int paints = 0;

 protected:
  void Paint() override { ++paints; }
};

TEST_F(Loop_Test, Process_Messages_Drains_Without_Idle) {
  gui::Form form;
  auto* c = new Counting_Control(&form);
  form.Show();
  int idles = 0;
  app().Set_Idle_Handler([&](bool& done) {
    ++idles;
    done = true;
  });
  for (int i = 0; i < 5; ++i) {
    c->Invalidate();
    app().Process_Messages();
  }
  EXPECT_EQ(idles, 0);
  EXPECT_GE(c->paints, 1);
}

TEST_F(Loop_Test, Modal_Window_Loop_Calls_Idle_And_Returns_Its_Result) {
  gui::Form dlg;
  int idles = 0;
  app().Set_Idle_Handler([&](bool& done) {
    done = false;
    if (++idles == 3) dlg.Set_Modal_Result(gui::mrOk);
  });
  EXPECT_EQ(dlg.Show_Modal(), gui::mrOk);
  EXPECT_EQ(idles, 3);
  EXPECT_FALSE(dlg.Visible());
}

// A modal window closed gives the keyboard back to the window the user
// worked in before it opened: without a window manager nobody else would,
// and the keys the main window answers (Escape, the tour's space bar) would
// go nowhere.
TEST_F(Loop_Test, A_Closed_Modal_Window_Gives_The_Keyboard_Back) {
  gui::Form main, dlg;
  main.Show();
  const auto* m = static_cast<QWidget*>(main.native());
  const auto* d = static_cast<QWidget*>(dlg.native());
  ASSERT_TRUE(gui::test::Pump_Until([m] { return QApplication::activeWindow() == m; }));
  int idles = 0;
  app().Set_Idle_Handler([&](bool& done) {
    done = false;
    if (QApplication::activeWindow() == d || ++idles > 1000) dlg.Set_Modal_Result(gui::mrOk);
  });
  ASSERT_EQ(dlg.Show_Modal(), gui::mrOk);
  app().Set_Idle_Handler({});
  EXPECT_TRUE(gui::test::Pump_Until([m] { return QApplication::activeWindow() == m; }));
}

TEST_F(Loop_Test, Nested_Modal_Windows_Return_Their_Own_Results) {
  gui::Form outer, inner;
  std::vector<std::string> log;
  int inner_result = -1;
  // The idle handler plays the user: in the outer window it opens the inner
  // one; in the inner one it answers No; back in the outer one it answers Ok.
  app().Set_Idle_Handler([&](bool& done) {
    done = false;
    if (inner.In_Modal_Loop()) {
      log.push_back("inner idle");
      inner.Set_Modal_Result(gui::mrNo);
    } else if (inner_result < 0) {
      log.push_back("outer opens inner");
      inner_result = inner.Show_Modal();
      log.push_back("inner returned");
    } else {
      log.push_back("outer idle");
      outer.Set_Modal_Result(gui::mrOk);
    }
  });
  EXPECT_EQ(outer.Show_Modal(), gui::mrOk);
  EXPECT_EQ(inner_result, gui::mrNo);
  EXPECT_EQ(log, (std::vector<std::string>{"outer opens inner", "inner idle", "inner returned", "outer idle"}));
}

// While a window runs modally the user's presses on the other windows are
// swallowed, yet the toolkit holds no modal window of its own, which would
// drop the window system's close request of the main window; ending the
// modal loops (what that close request does) ends the window with Cancel.
TEST_F(Loop_Test, A_Modal_Window_Holds_The_Users_Input_But_Not_The_Close_Request) {
  struct Pressed : gui::Custom_Control {
    using Custom_Control::Custom_Control;
    int downs = 0;
    void Mouse_Down(gui::Mouse_Button, gui::Shift_State, int, int) override { ++downs; }
  };
  gui::Form main, dlg;
  main.Set_Bounds(0, 0, 300, 200);
  dlg.Set_Bounds(320, 0, 200, 100);
  auto* behind = new Pressed(&main);
  auto* in_dlg = new Pressed(&dlg);
  behind->Set_Bounds(10, 10, 50, 50);
  in_dlg->Set_Bounds(10, 10, 50, 50);
  main.Show();
  const auto press = [](gui::Control* c) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(static_cast<QWidget*>(c->native()), &e);
  };
  bool toolkit_modal = true;
  int passes = 0;
  app().Set_Idle_Handler([&](bool& done) {
    done = false;
    if (++passes > 1) return;
    toolkit_modal = QGuiApplication::modalWindow() != nullptr;
    press(behind);
    press(in_dlg);
    app().End_Modal_Loops();
  });
  EXPECT_EQ(dlg.Show_Modal(), gui::mrCancel);
  EXPECT_FALSE(toolkit_modal);
  EXPECT_EQ(behind->downs, 0);
  EXPECT_EQ(in_dlg->downs, 1);
  // Once the loop ended the main window takes presses again.
  press(behind);
  EXPECT_EQ(behind->downs, 1);
  main.Set_Visible(false);
}

TEST_F(Loop_Test, Closing_A_Modal_Window_Ends_It_With_Cancel) {
  gui::Form dlg;
  int closes = 0;
  dlg.OnClose = [&](gui::Control*) { ++closes; };
  app().Set_Idle_Handler([&](bool& done) {
    done = false;
    dlg.Close();
  });
  EXPECT_EQ(dlg.Show_Modal(), gui::mrCancel);
  EXPECT_EQ(closes, 1);
}

TEST_F(Loop_Test, Exception_In_A_Handler_Is_Reported_And_The_Loop_Goes_On) {
  gui::test::Recording_Reporter errors;
  gui::Form dlg;
  int idles = 0;
  app().Set_Idle_Handler([&](bool& done) {
    done = false;
    if (++idles == 1) throw std::runtime_error("Boom in a handler");
    dlg.Set_Modal_Result(gui::mrOk);
  });
  EXPECT_EQ(dlg.Show_Modal(), gui::mrOk);
  EXPECT_EQ(errors.messages, std::vector<std::string>{"Boom in a handler"});

  // The same for a paint routine, and for an exception without a message.
  struct Bad_Paint : gui::Custom_Control {
    using Custom_Control::Custom_Control;
    void Paint() override { throw 42; }
  };
  gui::Form f;
  auto* c = new Bad_Paint(&f);
  f.Show();
  c->Repaint();
  ASSERT_EQ(errors.messages.size(), 2u);
  EXPECT_EQ(errors.messages[1], "int");
}

TEST_F(Loop_Test, Run_Ends_At_Terminate_And_An_Idle_Handler_May_Replace_Itself) {
  std::vector<std::string> log;
  // As at start-up: a one-shot handler installs the next, which ends the loop.
  app().Set_Idle_Handler([&](bool& done) {
    log.push_back("first");
    app().Set_Idle_Handler([&](bool& d) {
      log.push_back("second");
      d = false;
      app().Terminate();
    });
    done = false;
  });
  app().Run();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
}

TEST_F(Loop_Test, Closing_The_Main_Form_Ends_Run) {
  gui::Form main_form;
  app().Set_Main_Form(&main_form);
  main_form.Show();
  app().Set_Idle_Handler([&](bool& done) {
    done = false;
    main_form.Close();
  });
  app().Run();
  EXPECT_FALSE(main_form.Visible());
  app().Set_Main_Form(nullptr);
}

TEST_F(Loop_Test, Idle_Leaving_Done_Set_Waits_For_The_Next_Message) {
  gui::Form dlg;
  int idles = 0;
  app().Set_Idle_Handler([&](bool& done) {
    ++idles;
    done = true;
  });
  QTimer::singleShot(200, [&] { dlg.Set_Modal_Result(gui::mrOk); });
  EXPECT_EQ(dlg.Show_Modal(), gui::mrOk);
  EXPECT_LT(idles, 10);  // no spinning while nothing happens
}

// Counts what reaches the screen of the watched widgets: their paint events
// and their showing.
class Screen_Watch : public QObject {
 public:
  explicit Screen_Watch(QWidget* top) {
    top->installEventFilter(this);
    for (QWidget* w : top->findChildren<QWidget*>()) w->installEventFilter(this);
  }
  int paints = 0;
  int shows = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    if (e->type() == QEvent::Show) ++shows;
    return false;
  }
};

// The start window once it was closed: nothing the program still does with
// its controls (drawing into them, repainting them, showing or raising them)
// paints it or shows it again; shown again, it paints.
TEST_F(Loop_Test, A_Hidden_Window_Never_Reaches_The_Screen) {
  gui::Form start;
  start.Set_Bounds(100, 100, 300, 200);
  auto* drawn = new Counting_Control(&start);
  drawn->Set_Bounds(10, 10, 120, 40);
  auto* label = new gui::Label(&start);
  label->Set_Bounds(10, 60, 120, 20);
  label->Set_Caption("Instrument selection");
  app().Set_Idle_Handler([&](bool& done) {
    done = false;
    start.Set_Modal_Result(gui::mrOk);
  });
  ASSERT_EQ(start.Show_Modal(), gui::mrOk);
  app().Set_Idle_Handler({});
  app().Process_Messages();
  ASSERT_FALSE(start.Showing());

  Screen_Watch watch(static_cast<QWidget*>(start.native()));
  const int painted = drawn->paints;
  drawn->Canvas().Fill_Rect({0, 0, 120, 40});
  drawn->Invalidate();
  drawn->Repaint();
  label->Set_Caption("Quor - simulation");
  label->Repaint();
  start.Repaint();
  drawn->Set_Visible(false);
  drawn->Set_Visible(true);
  drawn->Bring_To_Front();
  start.Bring_To_Front();
  for (int i = 0; i < 3; ++i) app().Wait_Message(20);  // past a display frame
  EXPECT_EQ(watch.paints, 0);
  EXPECT_EQ(watch.shows, 0);
  EXPECT_FALSE(start.Showing());
  EXPECT_FALSE(static_cast<QWidget*>(start.native())->isVisible());
  EXPECT_EQ(drawn->paints, painted);  // not even into its backing image

  start.Show();
  EXPECT_TRUE(gui::test::Pump_Until([&] { return watch.paints > 0 && drawn->paints > painted; }));
  start.Set_Visible(false);
}

// The wait for the next message returns with the message, and without one
// at its time-out (to the millisecond, not a coarse timer's 5 %).
TEST_F(Loop_Test, Wait_Message_Returns_With_A_Message_Or_At_Its_Time_Out) {
  bool ran = false;
  app().Run_After(5, [&] { ran = true; });
  QElapsedTimer t;
  t.start();
  while (!ran && t.elapsed() < 2000) app().Wait_Message(5000);
  EXPECT_TRUE(ran);
  EXPECT_LT(t.elapsed(), 2000);

  app().Process_Messages();
  t.start();
  app().Wait_Message(40);
  EXPECT_GE(t.elapsed(), 39);
  EXPECT_LT(t.elapsed(), 1000);
}

TEST_F(Loop_Test, Scripted_Pump_Plays_One_Step_Per_Call) {
  gui::Form dlg;
  std::vector<int> seen;
  gui::test::Scripted_Pump::Clear();
  gui::test::Scripted_Pump::Add_Step([&] { seen.push_back(1); });
  gui::test::Scripted_Pump::Add_Step([&] { seen.push_back(2); });
  gui::test::Scripted_Pump::Add_Step([&] { dlg.Set_Modal_Result(gui::mrYes); });
  gui::test::Scripted_Pump::Install_As_Idle();
  EXPECT_EQ(dlg.Show_Modal(), gui::mrYes);
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  EXPECT_TRUE(gui::test::Scripted_Pump::Done());
  EXPECT_EQ(gui::test::Scripted_Pump::Calls(), 3);
  gui::test::Scripted_Pump::Clear();
}

}  // namespace
