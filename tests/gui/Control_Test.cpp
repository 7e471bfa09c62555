#include <gtest/gtest.h>


#include <QGuiApplication>
#include <QRadioButton>
#include <QWindow>
#include <vector>

#include "platform/gui/Application.h"
#include "platform/gui/Custom_Control.h"
#include "platform/gui/Form.h"
#include "platform/gui/Pointer.h"
#include "platform/gui/Std_Controls.h"
#include "support/gui/Gui_Test_Support.h"

// Qt's entry point for input that does not come from the window system.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

namespace {

class Control_Test : public gui::test::With_Application, public ::testing::Test {
 protected:
  void SetUp() override {
    gui::Pointer::Clear_Clip();
    form.Set_Bounds(120, 80, 320, 240);
    form.Show();
    gui::test::Pump_For(10);
  }
  void TearDown() override { gui::Pointer::Clear_Clip(); }
  gui::Form form;
};

TEST_F(Control_Test, Own_Visible_And_Enabled_Flags_Differ_From_The_Effective_Ones) {
  auto* outer = new gui::Control(&form);
  auto* inner = new gui::Control(outer);
  outer->Set_Visible(false);
  outer->Set_Enabled(false);
  EXPECT_TRUE(inner->Visible());
  EXPECT_TRUE(inner->Enabled());
  EXPECT_FALSE(inner->Showing());
  outer->Set_Visible(true);
  EXPECT_TRUE(inner->Showing());
}

TEST_F(Control_Test, Parent_Font_Is_Inherited_Until_A_Font_Is_Set) {
  auto* panel = new gui::Control(&form);
  auto* a = new gui::Label(panel);
  auto* b = new gui::Label(panel);
  gui::Font big;
  big.Height = -20;
  big.Bold = true;
  b->Set_Font(gui::Font{});  // its own font from now on
  EXPECT_FALSE(b->Parent_Font());
  panel->Set_Font(big);
  EXPECT_EQ(a->Font(), big);
  EXPECT_EQ(b->Font().Height, -11);
  b->Set_Parent_Font(true);
  EXPECT_EQ(b->Font(), big);
  auto* late = new gui::Label(panel);  // created later: takes the parent's font
  EXPECT_EQ(late->Font(), big);
}

TEST_F(Control_Test, Font_Size_Follows_The_Signed_Height_At_96_Ppi) {
  struct Case {
    int height, size;
  };
  for (const Case& c : {Case{-11, 8}, Case{-13, 10}, Case{-16, 12}, Case{-20, 15}, Case{16, -12}}) {
    gui::Font f;
    f.Height = c.height;
    EXPECT_EQ(f.Size(), c.size) << c.height;
  }
  gui::Font f;
  f.Set_Size(8);
  EXPECT_EQ(f.Height, -11);
}

TEST_F(Control_Test, Names_Tags_And_Coordinates) {
  auto* panel = new gui::Control(&form);
  panel->Set_Name("Pnl_Recorder");
  panel->Set_Bounds(30, 40, 100, 50);
  auto* child = new gui::Control(panel);
  child->Set_Name("Btn_Record");
  child->Set_Tag(7);
  child->Set_Bounds(5, 6, 20, 10);
  EXPECT_EQ(form.Find("BTN_RECORD"), child);
  EXPECT_EQ(form.Find("Nothing"), nullptr);
  EXPECT_EQ(child->Owner_Form(), &form);
  EXPECT_EQ(form.Find("Btn_Record")->Tag(), 7);
  const gui::Point s = child->Client_To_Screen({1, 2});
  EXPECT_EQ(s, form.Client_To_Screen({30 + 5 + 1, 40 + 6 + 2}));
  EXPECT_EQ(child->Screen_To_Client(s), (gui::Point{1, 2}));
  delete child;  // leaves its parent
  EXPECT_EQ(form.Find("Btn_Record"), nullptr);
  EXPECT_TRUE(panel->Children().empty());
}

TEST_F(Control_Test, Frame_Metrics_Relate_Outer_And_Client_Size) {
  EXPECT_EQ(form.Border_Width(), (form.Width() - form.Client_Width()) / 2);
  EXPECT_EQ(form.Title_Height(), form.Height() - form.Client_Height() - form.Border_Width());
  EXPECT_GE(form.Title_Height(), 0);
  EXPECT_GT(gui::Application::Instance().Screen_Width(), 0);
}

// The smallest client size holds when the window system itself makes the
// window smaller (no window manager to keep the size hints): the window asks
// for its smallest size again, and the program never lays out below it. A
// window manager that insists on the smaller size gets it, without a loop.
TEST_F(Control_Test, The_Smallest_Client_Size_Holds_Against_The_Window_System) {
  std::vector<int> Laid_Out;
  form.OnResize = [&](gui::Control*) { Laid_Out.push_back(form.Client_Width()); };
  form.Set_Min_Client_Size(300, 0);
  gui::test::Pump_For(10);
  Laid_Out.clear();
  QWindow* win = static_cast<QWidget*>(form.native())->windowHandle();
  ASSERT_NE(win, nullptr);
  win->resize(250, 240);  // as a resize the window manager did not check
  gui::test::Pump_For(20);
  EXPECT_EQ(form.Client_Width(), 300);
  for (const int w : Laid_Out) EXPECT_GE(w, 300);
  win->resize(250, 240);  // the same again: taken
  gui::test::Pump_For(20);
  EXPECT_EQ(form.Client_Width(), 250);
  win->resize(400, 240);
  gui::test::Pump_For(20);
  win->resize(250, 240);  // after another size, refused again
  gui::test::Pump_For(20);
  EXPECT_EQ(form.Client_Width(), 300);
  form.OnResize = nullptr;
}

struct Press_Counter : gui::Custom_Control {
  using Custom_Control::Custom_Control;
  int downs = 0;
  void Mouse_Down(gui::Mouse_Button, gui::Shift_State, int, int) override { ++downs; }
};

// What the screen shows of a window's client area: all of it when the
// window lies on the screen, cut at the edges it runs past, and all of it
// again when none of it is on the screen (nothing better to keep to).
TEST_F(Control_Test, The_Shown_Client_Rect_Is_Cut_At_The_Screens_Edges) {
  const gui::Rect Area = gui::Application::Instance().Work_Area();
  struct Case {
    const char* What;
    int Left, Top;
    gui::Rect Shown;
  };
  // Left, Top: where the client area's origin lies on the screen.
  const Case cases[] = {{"on the screen", 120, 80, {0, 0, 320, 240}},
                        {"past the right and bottom edges", Area.Right - 100, Area.Bottom - 40, {0, 0, 100, 40}},
                        {"past the left and top edges", Area.Left - 20, Area.Top - 30, {20, 30, 320, 240}},
                        {"off the screen", Area.Right + 50, 80, {0, 0, 320, 240}}};
  form.Set_Client_Size(320, 240);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    form.Set_Bounds(c.Left, c.Top, form.Width(), form.Height());
    const gui::Point o = form.Client_To_Screen({0, 0});  // the frame's own width shifts it
    form.Set_Bounds(2 * c.Left - o.X, 2 * c.Top - o.Y, form.Width(), form.Height());
    gui::test::Pump_For(10);
    ASSERT_EQ(form.Client_To_Screen({0, 0}), (gui::Point{c.Left, c.Top}));
    EXPECT_EQ(form.Shown_Client_Rect(), c.Shown);
  }
}

TEST_F(Control_Test, Presses_Outside_The_Clip_Rectangle_Are_Swallowed) {
  auto* c = new Press_Counter(&form);
  c->Set_Bounds(0, 0, 200, 100);
  gui::test::Pump_For(10);
  QWindow* win = static_cast<QWidget*>(form.native())->windowHandle();
  ASSERT_NE(win, nullptr);
  auto press_at = [&](int x, int y, int t) {
    const gui::Point g = form.Client_To_Screen({x, y});
    const QPointF global(g.X, g.Y);
    qt_handleMouseEvent(win, win->mapFromGlobal(global), global, Qt::LeftButton, Qt::LeftButton,
                        QEvent::MouseButtonPress, Qt::NoModifier, t);
    qt_handleMouseEvent(win, win->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton,
                        QEvent::MouseButtonRelease, Qt::NoModifier, t + 1);
  };
  const gui::Point o = form.Client_To_Screen({0, 0});
  gui::Pointer::Set_Clip({o.X, o.Y, o.X + 50, o.Y + 50});
  press_at(20, 20, 10000);
  press_at(150, 20, 20000);  // outside
  EXPECT_EQ(c->downs, 1);
  gui::Pointer::Clear_Clip();
  press_at(150, 20, 30000);
  EXPECT_EQ(c->downs, 2);
}

TEST_F(Control_Test, Edit_Selects_All_On_Focus_Unless_A_Click_Gave_It) {
  auto* clicked = new gui::Edit(&form);
  clicked->Set_Bounds(10, 10, 100, 22);
  clicked->Set_Text("1480");
  auto* edit = new gui::Edit(&form);
  edit->Set_Bounds(10, 40, 100, 22);
  edit->Set_Text("1480");
  gui::test::Pump_For(10);
  gui::Pointer::Set_Position(clicked->Client_To_Screen({90, 10}));
  gui::test::Pump_For(10);
  gui::Injector().Left_Down();
  gui::Injector().Left_Up();
  gui::Application::Instance().Process_Messages();
  ASSERT_TRUE(clicked->Focused());
  EXPECT_EQ(clicked->Sel_Length(), 0);
  edit->Set_Focus();
  gui::test::Pump_For(20);
  EXPECT_EQ(edit->Sel_Start(), 0);
  EXPECT_EQ(edit->Sel_Length(), 4);
}

TEST_F(Control_Test, User_Clicks_Fire_The_Events_Once) {
  auto* check = new gui::Check_Box(&form);
  check->Set_Bounds(10, 10, 120, 20);
  check->Set_Caption("Auto");
  auto* radio = new gui::Radio_Group(&form);
  radio->Set_Bounds(10, 40, 150, 80);
  radio->Set_Items({"First", "Second"});
  int checks = 0, radios = 0;
  check->OnClick = [&](gui::Control*) { ++checks; };
  radio->OnClick = [&](gui::Control*) { ++radios; };
  gui::test::Pump_For(20);
  auto click_at = [](gui::Control& c, int x, int y) {
    gui::Pointer::Set_Position(c.Client_To_Screen({x, y}));
    gui::test::Pump_For(10);
    gui::Injector().Left_Down();
    gui::Injector().Left_Up();
    gui::Application::Instance().Process_Messages();
  };
  click_at(*check, 8, 10);
  EXPECT_EQ(checks, 1);
  EXPECT_TRUE(check->Checked());
  const auto buttons = static_cast<QWidget*>(radio->native())->findChildren<QRadioButton*>();
  ASSERT_EQ(buttons.size(), 2);
  const QPoint second = buttons[1]->geometry().center();
  click_at(*radio, 8 + buttons[1]->x(), second.y());
  EXPECT_EQ(radio->Item_Index(), 1);
  EXPECT_EQ(radios, 1);
}

}  // namespace
