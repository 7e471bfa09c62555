#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/gui/Application.h"
#include "platform/gui/Form.h"
#include "platform/gui/Input_Injector.h"
#include "platform/gui/Pointer.h"
#include "support/gui/Gui_Test_Support.h"
#include "widgets/Nv_Sliding_Bar_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace {

void Pump() {
  for (int i = 0; i < 4; ++i) gui::Application::Instance().Process_Messages();
}

// Within a quarter of the range of each channel (text is anti-aliased).
bool Close_To(gui::TColor a, gui::TColor b) {
  for (int shift : {0, 8, 16})
    if (std::abs(((a >> shift) & 0xFF) - ((b >> shift) & 0xFF)) > 0x40) return false;
  return true;
}

// The bounding box of the pixels of about one colour in a band of rows.
gui::Rect Box_Of(const gui::Canvas& C, int Width, int Y1, int Y2, gui::TColor Color) {
  gui::Rect r{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  for (int y = Y1; y < Y2; ++y)
    for (int x = 0; x < Width; ++x)
      if (Close_To(C.Pixel(x, y), Color))
        r = {std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1), std::max(r.Bottom, y + 1)};
  return r.Left == INT_MAX ? gui::Rect{} : r;
}

// A horizontal bar of length 300, thickness 5 and margin 4 at (50, 100) of a
// shown form: the bar starts at x = 8 and lies on rows 13..17, the cursors
// are 7 x 15 pixels from row 8, a cursor at position p has its left edge at
// 8 + 293 p div 1000.
class Sliding_Bar_Test : public ::testing::Test {
 protected:
  static constexpr int Bar_Y = 15;  // a row inside the bar

  void SetUp() override {
    gui::test::Ensure_Application();
    gui::Pointer::Clear_Clip();
    Form = std::make_unique<gui::Form>();
    Form->Set_Bounds(20, 20, 600, 400);
    Form->Set_Visible(true);
    Bar = new TNv_Sliding_Bar_V1(Form.get());
    Bar->Set_Bounds(50, 100, 10, 10);
    Bar->On_Cursor1_Movement = [this](gui::Control*) { ++Moves[1]; };
    Bar->On_Cursor2_Movement = [this](gui::Control*) { ++Moves[2]; };
    Bar->OnNew_Cursor1_Position = [this](gui::Control*) { ++Releases[1]; };
    Bar->OnNew_Cursor2_Position = [this](gui::Control*) { ++Releases[2]; };
    Bar->OnClick = [this](gui::Control*) { ++Clicks; };
    Bar->Repaint();
    Point_At(590, 390);
  }

  void TearDown() override {
    Form.reset();
    Pump();
    gui::Pointer::Clear_Clip();
  }

  // Puts the pointer at a point of the bar's client area (outside the bar
  // when beyond it).
  void Point_At(int x, int y) {
    gui::Pointer::Set_Position(Bar->Client_To_Screen({x, y}));
    Pump();
  }

  static int Left_Of(int Position) { return 8 + 293 * Position / 1000; }

  // Presses on the cursor at the given position.
  void Grab(int Position) {
    Bar->Repaint();
    Point_At(Left_Of(Position) + 2, Bar_Y - 1);
    Point_At(Left_Of(Position) + 3, Bar_Y);
    gui::Injector().Left_Down();
    Pump();
  }

  void Release() {
    gui::Injector().Left_Up();
    Pump();
  }

  void Show_Both(int P1, int P2) {
    Bar->SetCursor2_Visible(true);
    Bar->SetCursor1_Position(P1);
    Bar->SetCursor2_Position(P2);
    Bar->Repaint();
  }

  int Events() const { return Moves[1] + Moves[2] + Releases[1] + Releases[2]; }

  std::unique_ptr<gui::Form> Form;
  TNv_Sliding_Bar_V1* Bar = nullptr;
  int Moves[3] = {0, 0, 0};
  int Releases[3] = {0, 0, 0};
  int Clicks = 0;
};

TEST_F(Sliding_Bar_Test, The_Pointer_Gives_The_Position_At_The_Ends_And_Beyond) {
  struct Case {
    int Cursor;
    int X;  // pointer in the bar
    int Expected;
  };
  const Case Cases[] = {
      {1, 11, 0},   {1, 304, 999},  {1, 400, 1000}, {1, 0, 0},    {1, 150, 473},
      {2, 11, 0},   {2, 304, 1000}, {2, 400, 1000}, {2, 0, 0},    {2, 150, 474},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE("cursor " + std::to_string(c.Cursor) + " at x = " + std::to_string(c.X));
    Show_Both(c.Cursor == 1 ? 500 : 100, c.Cursor == 1 ? 100 : 500);  // the other one out of the way
    Grab(500);
    ASSERT_EQ(Bar->Dragged_Cursor(), c.Cursor);
    Point_At(c.X, Bar_Y);
    EXPECT_EQ(c.Cursor == 1 ? Bar->Cursor1_Position() : Bar->Cursor2_Position(), c.Expected);
    Release();
    EXPECT_EQ(Bar->Dragged_Cursor(), 0);
  }
}

TEST_F(Sliding_Bar_Test, A_Vertical_Bar_Counts_From_Its_Bottom) {
  Bar->Set_Top(10);  // the whole bar inside the form
  Bar->SetOrientation(Nv_Sliding_Bar_V1::Vertical);
  Bar->SetCursor1_Position(500);
  Bar->Repaint();
  // The bar runs down from y = 8; the cursors are 15 x 7 from x = 8.
  EXPECT_EQ(Bar->Width(), 16 + 15);
  EXPECT_EQ(Bar->Height(), 16 + 300);
  const int Top = 8 + 500 * 293 / 1000;
  Point_At(10, Top + 2);
  Point_At(11, Top + 3);
  gui::Injector().Left_Down();
  Pump();
  ASSERT_EQ(Bar->Dragged_Cursor(), 1);
  for (const auto& [Y, Expected] : {std::pair{400, 0}, {11, 1000}, {304, 1}, {150, 527}}) {
    Point_At(11, Y);
    EXPECT_EQ(Bar->Cursor1_Position(), Expected) << Y;
  }
  Release();
}

// What a script uses to drag a cursor: a press on the point the bar gives
// for a cursor's position grabs that cursor, and a drag that ends on the
// point of another position leaves it there, within the bar's resolution
// (a pixel is about 3.4 positions).
TEST_F(Sliding_Bar_Test, A_Drag_Between_Cursor_Points_Moves_A_Cursor_From_One_Position_To_The_Other) {
  struct Case {
    Nv_Sliding_Bar_V1::TOrientation Orientation;
    int Cursor, From, To;
  };
  const Case Cases[] = {
      {Nv_Sliding_Bar_V1::Horizontal, 1, 0, 77},     {Nv_Sliding_Bar_V1::Horizontal, 1, 230, 0},
      {Nv_Sliding_Bar_V1::Horizontal, 2, 1000, 667}, {Nv_Sliding_Bar_V1::Horizontal, 2, 500, 1000},
      {Nv_Sliding_Bar_V1::Vertical, 1, 500, 123},    {Nv_Sliding_Bar_V1::Vertical, 2, 900, 1000},
  };
  Bar->Set_Top(10);  // a vertical bar wholly inside the form
  for (const Case& c : Cases) {
    SCOPED_TRACE("cursor " + std::to_string(c.Cursor) + " from " + std::to_string(c.From) + " to " +
                 std::to_string(c.To) + (c.Orientation == Nv_Sliding_Bar_V1::Vertical ? " (vertical)" : ""));
    Bar->SetOrientation(c.Orientation);
    // The other cursor at its own end, off the way.
    Show_Both(c.Cursor == 1 ? c.From : 0, c.Cursor == 2 ? c.From : 1000);
    const gui::Point From = Bar->Cursor_Point(c.From);
    Point_At(From.X, From.Y);
    gui::Injector().Left_Down();
    Pump();
    ASSERT_EQ(Bar->Dragged_Cursor(), c.Cursor);
    const gui::Point To = Bar->Cursor_Point(c.To);
    Point_At(To.X, To.Y);
    Release();
    EXPECT_NEAR(c.Cursor == 1 ? Bar->Cursor1_Position() : Bar->Cursor2_Position(), c.To, 2);
  }
}

TEST_F(Sliding_Bar_Test, Setting_A_Position_Clamps_It_And_Fires_Nothing) {
  for (const auto& [Given, Stored] : {std::pair{1500, 1000}, {-5, 0}, {420, 420}}) {
    Bar->SetCursor1_Position(Given);
    Bar->SetCursor2_Position(Given);
    EXPECT_EQ(Bar->Cursor1_Position(), Stored);
    EXPECT_EQ(Bar->Cursor2_Position(), Stored);
  }
  Bar->SetCursor1_Value(2.5);
  EXPECT_EQ(Bar->Cursor1_Value(), 2.5);
  Pump();
  EXPECT_EQ(Events(), 0);
  EXPECT_EQ(Clicks, 0);
}

// Every move of a drag fires the movement event; the release fires the
// position event once, restores the pointer clip and ends the drag.
TEST_F(Sliding_Bar_Test, A_Drag_Reports_Each_Move_And_Its_Release) {
  const gui::Rect Before{0, 0, 700, 560};
  gui::Pointer::Set_Clip(Before);
  Show_Both(100, 700);
  Grab(700);
  ASSERT_EQ(Bar->Dragged_Cursor(), 2);
  const gui::Point O = Bar->Client_To_Screen({0, 0});
  EXPECT_EQ(gui::Pointer::Clip(), (gui::Rect{O.X + 8, O.Y + 13, O.X + 308, O.Y + 18}));
  for (int x : {150, 160, 170}) Point_At(x, Bar_Y);
  EXPECT_EQ(Moves[2], 3);
  EXPECT_EQ(Releases[2], 0);
  Release();
  EXPECT_EQ(Moves[2], 3);
  EXPECT_EQ(Releases[2], 1);
  EXPECT_EQ(Moves[1] + Releases[1], 0);
  EXPECT_EQ(Bar->Cursor2_Position(), 542);
  EXPECT_EQ(Bar->Cursor1_Position(), 100);
  EXPECT_EQ(gui::Pointer::Clip(), Before);
  Point_At(100, Bar_Y);
  EXPECT_EQ(Moves[2], 3);
  EXPECT_EQ(Clicks, 1);  // press and release on the bar
}

TEST_F(Sliding_Bar_Test, Hidden_Cursors_Are_Never_Grabbed) {
  // Cursor 2 is hidden by default; put it where the pointer presses.
  Bar->SetCursor1_Position(0);
  Bar->SetCursor2_Position(500);
  Grab(500);
  EXPECT_EQ(Bar->Dragged_Cursor(), 0);
  EXPECT_FALSE(gui::Pointer::Clipped());
  Point_At(200, Bar_Y);
  Release();
  Bar->SetCursor1_Visible(false);
  Grab(0);
  EXPECT_EQ(Bar->Dragged_Cursor(), 0);
  Point_At(200, Bar_Y);
  Release();
  EXPECT_EQ(Bar->Cursor1_Position(), 0);
  EXPECT_EQ(Bar->Cursor2_Position(), 500);
  EXPECT_EQ(Events(), 0);
}

// A bar no longer than its cursor has nowhere to move it; a bar shortened
// or disabled under a drag ends the drag and gives the pointer back.
TEST_F(Sliding_Bar_Test, Degenerate_Bars_End_The_Drag) {
  Bar->SetBar_Length(7);
  Bar->SetCursor1_Position(0);
  Grab(0);
  EXPECT_EQ(Bar->Dragged_Cursor(), 0);
  Release();

  Bar->SetBar_Length(300);
  Grab(0);
  ASSERT_EQ(Bar->Dragged_Cursor(), 1);
  Bar->SetBar_Length(5);
  Point_At(20, Bar_Y);
  EXPECT_EQ(Bar->Dragged_Cursor(), 0);
  EXPECT_FALSE(gui::Pointer::Clipped());
  Release();
  EXPECT_EQ(Bar->Cursor1_Position(), 0);

  Bar->SetBar_Length(300);
  Grab(0);
  ASSERT_EQ(Bar->Dragged_Cursor(), 1);
  Point_At(100, Bar_Y);
  Bar->SetDisabled(true);
  EXPECT_EQ(Bar->Dragged_Cursor(), 0);
  EXPECT_FALSE(gui::Pointer::Clipped());
  const int Position = Bar->Cursor1_Position();
  Point_At(200, Bar_Y);
  Release();
  EXPECT_EQ(Bar->Cursor1_Position(), Position);
  EXPECT_EQ(Moves[1], 1);
  EXPECT_EQ(Releases[1], 0);
  Grab(Position);  // disabled: no drag
  EXPECT_EQ(Bar->Dragged_Cursor(), 0);
  Release();
}

TEST_F(Sliding_Bar_Test, Two_Colour_Mode_Paints_Between_The_Cursors) {
  Bar->SetColor_Bar(0x0000C0);
  Bar->SetColor_Bar_Between_Cursors(0x00C000);
  Bar->SetColor_Bar_Two_Colors(true);
  Show_Both(200, 800);
  const gui::Canvas& C = Bar->Canvas();
  struct Case {
    int X;
    gui::TColor Color;
  };
  // Cursor 1 spans x = 66..72, cursor 2 x = 242..248.
  const Case Cases[] = {{20, 0x0000C0}, {65, 0x0000C0}, {73, 0x00C000}, {241, 0x00C000}, {249, 0x0000C0},
                        {300, 0x0000C0}, {69, 0x0000FF}, {245, 0xFF0000}};
  for (const Case& c : Cases) EXPECT_EQ(C.Pixel(c.X, Bar_Y), c.Color) << c.X;
  EXPECT_EQ(C.Pixel(8, Bar_Y), gui::clBlack);  // the bar's outline
  EXPECT_EQ(C.Pixel(307, Bar_Y), gui::clWhite);

  Bar->SetColor_Bar_Two_Colors(false);
  Bar->Repaint();
  EXPECT_EQ(C.Pixel(150, Bar_Y), 0x0000C0);

  Bar->SetColor_Bar_Two_Colors(true);
  Bar->SetDisabled(true);
  Bar->Repaint();
  for (const Case& c : Cases)
    EXPECT_EQ(C.Pixel(c.X, Bar_Y), Nv_Value_Button_V2::Disabled_Color(c.Color)) << "disabled " << c.X;
}

// The delta text stands in the gap when it fits with its arrows, else
// outside the cursors on the side with more room.
TEST_F(Sliding_Bar_Test, The_Delta_Text_Goes_Where_There_Is_Room) {
  constexpr gui::TColor Text = 0x00FFFF;
  Bar->SetShow_Position_Txt(true);
  Bar->SetDelta_Cursor_Txt("8.0 s");
  Bar->SetCursor1_Txt("");
  Bar->SetCursor2_Txt("");
  struct Case {
    const char* Name;
    int P1, P2;
  };
  const Case Cases[] = {{"in the gap", 200, 800}, {"left of cursor 1", 700, 740}, {"right of cursor 2", 100, 140}};
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    Show_Both(c.P1, c.P2);
    ASSERT_EQ(Bar->Height(), 3 * 10 + 15 + 8);
    const int Bottom = (Bar->Height() - 15) / 2 + 15;  // the cursors' bottom
    const gui::Rect Box = Box_Of(Bar->Canvas(), Bar->Width(), Bottom, Bar->Height(), Text);
    ASSERT_GT(Box.Width(), 10);
    const int L1 = Left_Of(c.P1);
    const int L2 = Left_Of(c.P2);
    if (c.P1 == 200) {
      EXPECT_NEAR((Box.Left + Box.Right) / 2, (L1 + L2) / 2, 3);
    } else if (c.P1 == 700) {
      EXPECT_LE(Box.Right, L1 - 8);
      EXPECT_GE(Box.Right, L1 - 12);
    } else {
      EXPECT_GE(Box.Left, L2 + 7 + 6);
      EXPECT_LE(Box.Left, L2 + 7 + 9);
    }
  }
  // The cursor texts stand above their cursors, inside the control.
  Bar->SetDelta_Cursor_Txt("");
  Bar->SetCursor1_Txt("0.1");
  Bar->SetCursor2_Txt("9.9");
  Show_Both(0, 1000);
  const int Top = (Bar->Height() - 15) / 2;
  const gui::Rect Box = Box_Of(Bar->Canvas(), Bar->Width(), 0, Top, Text);
  EXPECT_GE(Box.Left, 4);
  EXPECT_LE(Box.Right, Bar->Width() - 4);
  EXPECT_LT(Box.Left, 20);
  EXPECT_GT(Box.Right, Bar->Width() - 20);
}

TEST_F(Sliding_Bar_Test, Publishes_Its_Properties_And_Events_By_Name) {
  const std::pair<const char*, gui::Value> Props[] = {
      {"Marge", 5},          {"Orientation", "Horizontal"}, {"Bar_Length", 200},      {"Bar_Thickness", 6},
      {"Cursor1_Position", 2000}, {"Cursor2_Visible", true}, {"Color_Bar", "$00FF00"}, {"Delta_Cursor_Txt", "12"},
      {"Show_Position_Txt", true}, {"Disabled", false},     {"Cursor1_Value", 1.5},
  };
  for (const auto& [Name, V] : Props) EXPECT_TRUE(Bar->Set_Property(Name, V)) << Name;
  EXPECT_EQ(Bar->Cursor1_Position(), 1000);
  EXPECT_EQ(Bar->Color_Bar(), 0x00FF00);
  EXPECT_THROW(Bar->Set_Property("Orientation", "Diagonal"), gui::Value_Error);
  for (const char* Event : {"OnNew_Cursor1_Position", "OnNew_Cursor2_Position", "On_Cursor1_Movement",
                            "On_Cursor2_Movement", "OnClick"})
    EXPECT_EQ(Bar->Bind_Event(Event, gui::Event_Handler(gui::TNotify_Event([](gui::Control*) {}))), "") << Event;
}

}  // namespace
