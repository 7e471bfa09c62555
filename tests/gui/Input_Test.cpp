/*
 * Drives real controls on a shown form through the program's own pointer and injector, and checks
 * what the handlers, the texts and the canvas end up with. The fixture shows a form holding a
 * control that logs its handler calls; a test moves the pointer or injects presses and keys, then
 * lets messages be processed and compares the result. Injected input waits until messages are
 * processed, so checks made before that see nothing yet. The pointer's clip and the decimal
 * separator outlive a test, which is why the fixture resets them around each one.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>
#include <thread>

#include "platform/gui/Application.h"
#include "platform/gui/Custom_Control.h"
#include "platform/gui/Form.h"
#include "platform/gui/Input_Injector.h"
#include "platform/gui/Pointer.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Locale.h"
#include "support/gui/Gui_Test_Support.h"

namespace {

using gui::Pointer::Position;

// Records the handler calls of an owner-drawn control.
class Recorder : public gui::Custom_Control {
 public:
  using Custom_Control::Custom_Control;
  std::vector<std::string> log;
  std::vector<std::string> paint_log;
  int layout_width = 0;

 protected:
  // Runs before Paint in the same repaint; with layout_width above 0 it changes the control's
  // width here, so Paint must already find the canvas at the new size.
  void Layout() override {
    paint_log.push_back("layout");
    if (layout_width > 0) Set_Width(layout_width);
  }
  void Paint() override {
    // The canvas width is logged, not the control's, so that the log shows the size of the image
    // painted on.
    paint_log.push_back("paint " + std::to_string(Canvas().Width()));
    Canvas().Brush.Color = 0x704840;
    Canvas().Fill_Rect(Client_Rect());
  }
  void Mouse_Down(gui::Mouse_Button b, gui::Shift_State s, int, int) override {
    // The suffix comes from the shift state passed with the press, which tells the second press of
    // a double click from a plain one.
    log.push_back(std::string(b == gui::Mouse_Button::Left ? "down L" : "down R") + (s & gui::Ss_Double ? " double" : ""));
  }
  void Mouse_Up(gui::Mouse_Button b, gui::Shift_State, int, int) override {
    log.push_back(b == gui::Mouse_Button::Left ? "up L" : "up R");
  }
  void Click() override { log.push_back("click"); }
  void Dbl_Click() override { log.push_back("dblclick"); }
  void Mouse_Enter() override { log.push_back("enter"); }
  void Mouse_Leave() override { log.push_back("leave"); }
};

class Input_Test : public gui::test::With_Application, public ::testing::Test {
 protected:
  void SetUp() override {
    gui::test::Ensure_Application();
    gui::Pointer::Clear_Clip();
    form.Set_Bounds(100, 100, 300, 200);
    rec = new Recorder(&form);
    rec->Set_Bounds(10, 10, 100, 40);
    form.Show();
    gui::test::Pump_For(20);
  }
  void TearDown() override {
    gui::Pointer::Clear_Clip();
    // Undoes the comma set by the locale test, even when that test stops early at its ASSERT.
    os::Use_Locale_Decimal_Separator();
  }
  void Point_At(gui::Control& c, int x, int y) {
    // The pointer works in screen coordinates, so the control's own are converted first. The pump
    // then lets the move and any enter or leave arrive before the test goes on.
    gui::Pointer::Set_Position(c.Client_To_Screen({x, y}));
    gui::test::Pump_For(10);
  }
  gui::Form form;
  Recorder* rec = nullptr;
};

TEST_F(Input_Test, Invalidate_Paints_Later_Once_With_Layout_First) {
  // Paints once now, so that a paint still pending from showing the form can't add entries after
  // the log is cleared.
  rec->Repaint();
  rec->paint_log.clear();
  rec->Invalidate();
  rec->Invalidate();
  EXPECT_TRUE(rec->paint_log.empty());  // deferred
  gui::Application::Instance().Process_Messages();
  // Two calls to Invalidate give one layout and one paint, at the width of 100 set in SetUp.
  EXPECT_EQ(rec->paint_log, (std::vector<std::string>{"layout", "paint 100"}));
  // A layout that resizes the control paints on an image of the new size.
  rec->paint_log.clear();
  rec->layout_width = 60;
  rec->Repaint();
  EXPECT_EQ(rec->paint_log, (std::vector<std::string>{"layout", "paint 60"}));
  EXPECT_EQ(rec->Width(), 60);
  // At 60 by 40 this is the bottom right pixel, so the fill covered the whole resized image.
  EXPECT_EQ(rec->Canvas().Pixel(59, 39), 0x704840);
}

TEST_F(Input_Test, Canvas_Drawing_Outside_Paint_Reaches_The_Image) {
  rec->Repaint();
  rec->Canvas().Pen.Color = gui::clWhite;
  rec->Canvas().Move_To(0, 5);
  rec->Canvas().Line_To(50, 5);
  // Line_To leaves out its end point: the line from 0 to 50 colours pixels 0 to 49, and pixel 50
  // keeps the fill colour.
  EXPECT_EQ(rec->Canvas().Pixel(49, 5), gui::clWhite);
  EXPECT_EQ(rec->Canvas().Pixel(50, 5), 0x704840);
}

TEST_F(Input_Test, Injected_Clicks_Act_At_The_Pointer_And_A_Quick_Pair_Is_A_Double_Click) {
  Point_At(*rec, 20, 20);
  // Drops the enter that moving the pointer onto the control may have logged.
  rec->log.clear();
  auto& inj = gui::Injector();
  inj.Left_Down();
  inj.Left_Up();
  EXPECT_TRUE(rec->log.empty());  // delivered at the next message processing
  inj.Left_Down();
  inj.Left_Up();
  gui::Application::Instance().Process_Messages();
  // The second press logs dblclick before its own down, and its release brings no second click.
  EXPECT_EQ(rec->log, (std::vector<std::string>{"down L", "up L", "click", "dblclick", "down L double", "up L"}));

  // Presses further apart than the double-click time are two clicks.
  std::this_thread::sleep_for(std::chrono::milliseconds(gui::Application::Double_Click_Time_ms + 50));
  rec->log.clear();
  inj.Left_Down();
  inj.Left_Up();
  gui::Application::Instance().Process_Messages();
  std::this_thread::sleep_for(std::chrono::milliseconds(gui::Application::Double_Click_Time_ms + 50));
  inj.Left_Down();
  inj.Left_Up();
  gui::Application::Instance().Process_Messages();
  EXPECT_EQ(rec->log, (std::vector<std::string>{"down L", "up L", "click", "down L", "up L", "click"}));

  rec->log.clear();
  inj.Right_Down();
  inj.Right_Up();
  gui::Application::Instance().Process_Messages();
  EXPECT_EQ(rec->log, (std::vector<std::string>{"down R", "up R"}));
}

TEST_F(Input_Test, Pointer_Moves_Bring_Enter_And_Leave) {
  // Starts on the form outside the control, which spans 10 to 110 by 10 to 50, so that the next
  // move is a real entry.
  Point_At(form, 250, 150);
  rec->log.clear();
  Point_At(*rec, 5, 5);
  EXPECT_TRUE(rec->Mouse_Inside());
  Point_At(form, 250, 150);
  EXPECT_FALSE(rec->Mouse_Inside());
  EXPECT_EQ(rec->log, (std::vector<std::string>{"enter", "leave"}));
}

TEST_F(Input_Test, A_Press_Acts_Where_The_Pointer_Was_When_It_Was_Made) {
  Point_At(*rec, 20, 20);
  rec->log.clear();
  gui::Injector().Left_Down();
  gui::Pointer::Set_Position(form.Client_To_Screen({250, 150}));  // away before the press is delivered
  gui::Injector().Left_Up();
  gui::Application::Instance().Process_Messages();
  ASSERT_FALSE(rec->log.empty());
  EXPECT_EQ(rec->log.front(), "down L");
  // The release was made away from the control and still reaches it, as the press did. Its place
  // in the log is left open.
  EXPECT_NE(std::find(rec->log.begin(), rec->log.end(), "up L"), rec->log.end());
}

TEST_F(Input_Test, Where_The_Real_Pointer_Cannot_Move_The_Window_Still_Sees_The_Programs_Pointer_Move) {
  gui::Pointer::Refuse_Real_Moves(true);
  Point_At(form, 250, 150);
  rec->log.clear();
  Point_At(*rec, 5, 5);
  EXPECT_EQ(Position(), rec->Client_To_Screen({5, 5}));
  EXPECT_TRUE(rec->Mouse_Inside());
  gui::Injector().Left_Down();
  gui::Injector().Left_Up();
  gui::Application::Instance().Process_Messages();
  Point_At(form, 250, 150);
  EXPECT_FALSE(rec->Mouse_Inside());
  // Nothing in TearDown switches this back, so the checks above it are EXPECTs, which let the test
  // run on to this line when they fail.
  gui::Pointer::Refuse_Real_Moves(false);
  EXPECT_EQ(rec->log, (std::vector<std::string>{"enter", "down L", "up L", "click", "leave"}));
}

TEST_F(Input_Test, Clip_Rectangle_Clamps_The_Pointer_And_One_Pixel_Freezes_It) {
  gui::Pointer::Set_Position(300, 300);
  EXPECT_EQ(Position(), (gui::Point{300, 300}));
  EXPECT_FALSE(gui::Pointer::Clipped());
  // With no clip set, the clip reads as the whole screen.
  EXPECT_EQ(gui::Pointer::Clip(), (gui::Rect{0, 0, gui::Application::Instance().Screen_Width(),
                                             gui::Application::Instance().Screen_Height()}));
  gui::Pointer::Set_Clip({200, 200, 250, 240});
  // Right and bottom are exclusive: from (300, 300) the pointer goes to 250 - 1 and 240 - 1.
  EXPECT_EQ(Position(), (gui::Point{249, 239}));  // brought inside at once
  struct Case {
    gui::Point want, got;
  };
  // Each axis is clamped by itself: (500, 220) changes only in X, to 249, and a point inside stays
  // as it is.
  for (const Case& c : {Case{{0, 0}, {200, 200}}, Case{{500, 220}, {249, 220}}, Case{{210, 230}, {210, 230}}}) {
    gui::Pointer::Set_Position(c.want);
    EXPECT_EQ(Position(), c.got);
  }
  const gui::Point p = Position();
  // The last case left the pointer at (210, 230), so the clip is {210, 230, 211, 231} and holds
  // that single point.
  gui::Pointer::Set_Clip({p.X, p.Y, p.X + 1, p.Y + 1});
  gui::Pointer::Set_Position(10, 10);
  EXPECT_EQ(Position(), p);
  gui::Pointer::Clear_Clip();
  gui::Pointer::Set_Position(10, 10);
  EXPECT_EQ(Position(), (gui::Point{10, 10}));
}

TEST_F(Input_Test, Typed_Keys_With_A_Comma_Locale_Give_The_Comma_And_One_Enter) {
  os::Set_Decimal_Separator(',');
  auto* edit = new gui::Edit(&form);
  edit->Set_Bounds(10, 80, 100, 22);
  int enters = 0, changes = 0;
  edit->OnKeyDown = [&](gui::Control*, std::uint16_t& k, gui::Shift_State) { enters += k == 13; };
  edit->OnChange = [&](gui::Control*) { ++changes; };
  edit->Set_Text("12");  // from code: no event
  EXPECT_EQ(changes, 0);
  gui::test::Pump_For(10);
  Point_At(*edit, 30, 10);
  auto& inj = gui::Injector();
  inj.Left_Down();
  inj.Left_Up();
  inj.Left_Down();
  inj.Left_Up();  // a double click selects the value
  gui::Application::Instance().Process_Messages();
  ASSERT_TRUE(edit->Focused());
  // Key 110 comes out as the decimal separator set above, and 13 adds no text.
  for (int vk : {int('0'), 110, int('6'), int('8'), 13}) inj.Key_Down(static_cast<std::uint16_t>(vk));
  gui::Application::Instance().Process_Messages();
  EXPECT_EQ(edit->Text(), "0,68");
  EXPECT_EQ(enters, 1);
  // One change for each of the four characters; replacing the selected "12" with "0" counts once,
  // and Enter not at all.
  EXPECT_EQ(changes, 4);
}

TEST_F(Input_Test, Letters_Arrive_Unshifted_And_A_Filter_Can_Drop_Characters) {
  auto* edit = new gui::Edit(&form);
  edit->Set_Bounds(10, 80, 100, 22);
  edit->OnKeyPress = [](gui::Control*, char32_t& k) {
    // Key code 'X' arrives here as the character 'x', so the filter compares with the small
    // letter. Setting k to 0 drops the character.
    if (k == 'x') k = 0;  // a character filter
  };
  gui::test::Pump_For(10);
  edit->Set_Focus();
  gui::test::Pump_For(10);
  for (char vk : {'A', 'X', 'B', ' ', '7'}) gui::Injector().Key_Down(static_cast<std::uint16_t>(vk));
  gui::Application::Instance().Process_Messages();
  EXPECT_EQ(edit->Text(), "ab 7");
}

// Shift makes the key that follows it a capital, and that key only.
TEST_F(Input_Test, A_Letter_After_Shift_Arrives_As_A_Capital) {
  auto* edit = new gui::Edit(&form);
  edit->Set_Bounds(10, 80, 200, 22);
  gui::test::Pump_For(10);
  edit->Set_Focus();
  gui::test::Pump_For(10);
  auto& inj = gui::Injector();
  // Code 16 is sent as a key of its own before M, O and K; Y and S have none before them and stay
  // small.
  for (int vk : {16, int('M'), int('Y'), int(' '), 16, int('O'), 16, int('K'), int('S')})
    inj.Key_Down(static_cast<std::uint16_t>(vk));
  gui::Application::Instance().Process_Messages();
  EXPECT_EQ(edit->Text(), "My OKs");
}

// Ctrl+A selects the whole text of an edit whose filter drops every
// character but digits, so what is typed next replaces it.
TEST_F(Input_Test, Select_All_Is_No_Character_For_A_Filter) {
  auto* edit = new gui::Edit(&form);
  edit->Set_Bounds(10, 80, 100, 22);
  edit->OnKeyPress = [](gui::Control*, char32_t& k) {
    // This would also drop the \x01 that the Ctrl+A event below carries as its text, if that were
    // offered as a character.
    if (k < U'0' || k > U'9') k = 0;
  };
  edit->Set_Text("10.0");
  gui::test::Pump_For(10);
  edit->Set_Focus();
  gui::test::Pump_For(10);
  edit->Set_Text("10.0");  // the caret at the end, nothing selected
  QKeyEvent select_all(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
  // sendEvent delivers at once and leaves the event with its caller, so it can live on the stack
  // and the selection is made before the injected 5 is processed.
  QCoreApplication::sendEvent(static_cast<QWidget*>(edit->native()), &select_all);
  gui::Injector().Key_Down('5');
  gui::Application::Instance().Process_Messages();
  // With nothing selected, the 5 would have been added at the caret instead of replacing the text.
  EXPECT_EQ(edit->Text(), "5");
}

TEST_F(Input_Test, Key_Preview_Sees_Keys_Before_The_Focused_Control) {
  auto* edit = new gui::Edit(&form);
  edit->Set_Bounds(10, 80, 100, 22);
  std::vector<std::string> log;
  form.Set_Key_Preview(true);
  form.OnKeyDown = [&](gui::Control*, std::uint16_t& k, gui::Shift_State) {
    log.push_back("form " + std::to_string(k));
    if (k == 32) k = 0;  // the form takes the space bar
  };
  edit->OnKeyDown = [&](gui::Control*, std::uint16_t& k, gui::Shift_State) { log.push_back("edit " + std::to_string(k)); };
  gui::test::Pump_For(10);
  edit->Set_Focus();
  gui::test::Pump_For(10);
  gui::Injector().Key_Down(32);
  gui::Injector().Key_Down('5');
  gui::Application::Instance().Process_Messages();
  // The form zeroes key 32, so the edit gets neither the key nor a space; '5', code 53, passes the
  // form and then reaches the edit.
  EXPECT_EQ(log, (std::vector<std::string>{"form 32", "form 53", "edit 53"}));
  EXPECT_EQ(edit->Text(), "5");
}

TEST_F(Input_Test, Recording_Injector_Replaces_The_Real_One) {
  gui::test::Recording_Injector recorder;
  gui::Set_Injector(&recorder);
  gui::Injector().Left_Down();
  gui::Injector().Key_Down(110);
  // The injector was set by address, so the recorder must be taken out before it goes out of scope
  // at the end of the test.
  gui::Set_Injector(nullptr);
  using E = gui::test::Recording_Injector::Event;
  EXPECT_EQ(recorder.events, (std::vector<E>{{E::Left_Down}, {E::Key, 110}}));
}

}  // namespace
