#include <gtest/gtest.h>

#include <chrono>

#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "platform/gui/Application.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Custom_Control.h"
#include "platform/gui/Form.h"
#include "support/gui/Gui_Test_Support.h"

namespace {

using gui::Canvas;
using gui::TColor;

class Canvas_Test : public ::testing::Test {
 protected:
  void SetUp() override { gui::test::Ensure_Application(); }
};

TEST_F(Canvas_Test, Lines_Leave_Out_Their_End_Point) {
  struct Case {
    int x0, y0, x1, y1;
  };
  for (const Case& c : {Case{2, 5, 12, 5}, Case{12, 5, 2, 5}, Case{5, 2, 5, 12}, Case{2, 2, 12, 12}, Case{3, 1, 14, 6}}) {
    Canvas cv(20, 20, gui::clWhite);
    cv.Pen.Color = gui::clBlack;
    cv.Move_To(c.x0, c.y0);
    cv.Line_To(c.x1, c.y1);
    SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1);
    EXPECT_EQ(cv.Pixel(c.x0, c.y0), gui::clBlack);
    EXPECT_EQ(cv.Pixel(c.x1, c.y1), gui::clWhite);
    EXPECT_EQ(cv.Pen_Pos(), (gui::Point{c.x1, c.y1}));
  }
}

TEST_F(Canvas_Test, Polyline_Closes_A_Frame_Whose_Corners_Are_All_Drawn) {
  Canvas cv(10, 10, gui::clWhite);
  cv.Pen.Color = 0x0000FF;
  cv.Polyline({{1, 1}, {8, 1}, {8, 8}, {1, 8}, {1, 1}});
  for (auto [x, y] : {std::pair{1, 1}, {8, 1}, {8, 8}, {1, 8}, {4, 1}, {8, 4}}) EXPECT_EQ(cv.Pixel(x, y), 0x0000FF);
  EXPECT_EQ(cv.Pixel(4, 4), gui::clWhite);
}

TEST_F(Canvas_Test, Fill_Rect_Excludes_Right_And_Bottom_Edges) {
  Canvas cv(20, 20, gui::clWhite);
  cv.Brush.Color = 0x704840;  // $BBGGRR: blue 0x70, green 0x48, red 0x40
  cv.Fill_Rect({2, 3, 10, 8});
  EXPECT_EQ(cv.Pixel(2, 3), 0x704840);
  EXPECT_EQ(cv.Pixel(9, 7), 0x704840);
  EXPECT_EQ(cv.Pixel(10, 7), gui::clWhite);
  EXPECT_EQ(cv.Pixel(9, 8), gui::clWhite);
  EXPECT_EQ(cv.Pixel(1, 3), gui::clWhite);
  // An empty or inverted rectangle draws nothing; one off the image is clipped.
  cv.Fill_Rect({5, 5, 5, 9});
  cv.Fill_Rect({12, 12, 11, 15});
  cv.Fill_Rect({15, 15, 40, 40});
  EXPECT_EQ(cv.Pixel(12, 12), gui::clWhite);
  EXPECT_EQ(cv.Pixel(19, 19), 0x704840);
}

TEST_F(Canvas_Test, Colours_Are_Blue_Green_Red) {
  Canvas cv(4, 4, gui::clWhite);
  cv.Set_Pixel(1, 1, 0x0000FF);  // red
  const gui::Bitmap b = cv.Snapshot();
  EXPECT_EQ(b.Pixel(1, 1), 0x0000FF);
  EXPECT_EQ(cv.Pixel(9, 9), gui::clNone);
}

// Bounding box of the pixels that differ from the ground.
gui::Rect Ink_Box(const Canvas& cv, TColor ground) {
  gui::Rect r{cv.Width(), cv.Height(), -1, -1};
  for (int y = 0; y < cv.Height(); ++y)
    for (int x = 0; x < cv.Width(); ++x)
      if (cv.Pixel(x, y) != ground) {
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, x + 1);
        r.Bottom = std::max(r.Bottom, y + 1);
      }
  return r;
}

TEST_F(Canvas_Test, Opaque_Text_Fills_Its_Cell_From_The_Top_Left_Corner) {
  Canvas cv(120, 40, gui::clWhite);
  cv.Font.Height = -11;
  cv.Font.Color = gui::clBlack;
  cv.Brush.Color = 0x00FF00;
  cv.Text_Out(10, 5, "Record");
  const int w = cv.Text_Width("Record"), h = cv.Text_Height("Record");
  EXPECT_GT(w, 20);
  EXPECT_GE(h, 11);
  EXPECT_EQ(Ink_Box(cv, gui::clWhite), (gui::Rect{10, 5, 10 + w, 5 + h}));
  // Transparent text leaves the ground between the letters.
  Canvas tr(120, 40, gui::clWhite);
  tr.Font = cv.Font;
  tr.Brush.Style = gui::Brush_Style::Clear;
  tr.Text_Out(10, 5, "Record");
  const gui::Rect ink = Ink_Box(tr, gui::clWhite);
  EXPECT_GE(ink.Left, 10);
  EXPECT_GT(ink.Top, 5);  // the cell's top has no ink
  EXPECT_LE(ink.Right, 10 + w);
  EXPECT_EQ(tr.Pixel(10, 5), gui::clWhite);
}

TEST_F(Canvas_Test, Larger_Negative_Heights_Give_Larger_Text) {
  Canvas cv(10, 10);
  int last_w = 0, last_h = 0;
  for (int h : {-9, -11, -14, -20}) {
    cv.Font.Height = h;
    EXPECT_GT(cv.Text_Width("Velocity"), last_w);
    EXPECT_GT(cv.Text_Height("Velocity"), last_h);
    last_w = cv.Text_Width("Velocity");
    last_h = cv.Text_Height("Velocity");
  }
}

TEST_F(Canvas_Test, Turned_Text_Reads_Upwards_In_The_Band_Right_Of_Its_Point) {
  Canvas cv(60, 200, gui::clWhite);
  cv.Font.Height = -12;
  cv.Font.Color = gui::clBlack;
  cv.Font.Orientation = 900;
  cv.Brush.Style = gui::Brush_Style::Clear;
  const int w = cv.Text_Width("Velocity (mm/s)"), h = cv.Text_Height("Velocity (mm/s)");
  cv.Text_Out(20, 180, "Velocity (mm/s)");
  const gui::Rect ink = Ink_Box(cv, gui::clWhite);
  EXPECT_GE(ink.Left, 20);
  EXPECT_LE(ink.Right, 20 + h);
  EXPECT_GE(ink.Top, 180 - w);
  EXPECT_LE(ink.Bottom, 180);
  EXPECT_GT(ink.Height(), ink.Width());  // upright band, taller than wide
}

TEST_F(Canvas_Test, Bitmap_Transparent_Colour_Leaves_The_Ground) {
  gui::Canvas src(6, 6, gui::clWhite);
  src.Brush.Color = 0x0000FF;
  src.Fill_Rect({2, 2, 4, 4});
  const gui::Bitmap b = src.Snapshot();
  Canvas cv(10, 10, 0x704840);
  cv.Draw_Bitmap(1, 1, b, gui::clWhite);
  EXPECT_EQ(cv.Pixel(1, 1), 0x704840);  // white of the bitmap: ground stays
  EXPECT_EQ(cv.Pixel(3, 3), 0x0000FF);
  EXPECT_EQ(cv.Pixel(4, 4), 0x0000FF);
  EXPECT_EQ(cv.Pixel(5, 5), 0x704840);
  // Without a transparent colour every pixel is drawn.
  cv.Draw_Bitmap(1, 1, b);
  EXPECT_EQ(cv.Pixel(1, 1), gui::clWhite);
}

TEST_F(Canvas_Test, Unknown_Bitmap_Name_Draws_Nothing) {
  Canvas cv(10, 10, 0x704840);
  cv.Draw_Bitmap(0, 0, "No_Such_Bitmap_Anywhere", gui::clWhite);
  cv.Draw_Bitmap(0, 0, "", gui::clWhite);
  EXPECT_EQ(Ink_Box(cv, 0x704840).Right, -1);
  EXPECT_TRUE(gui::Bitmap::Load("No_Such_Bitmap_Anywhere").Empty());
}

TEST_F(Canvas_Test, Dashed_Line_Has_Gaps_And_Xor_Restores) {
  Canvas cv(100, 3, gui::clWhite);
  cv.Pen.Style = gui::Pen_Style::Dash;
  cv.Move_To(0, 1);
  cv.Line_To(100, 1);
  int on = 0;
  for (int x = 0; x < 100; ++x) on += cv.Pixel(x, 1) == gui::clBlack;
  EXPECT_GT(on, 50);
  EXPECT_LT(on, 100);
  Canvas x(10, 3, 0x123456);
  x.Pen.Mode = gui::Pen_Mode::Xor;
  x.Pen.Color = gui::clWhite;
  x.Move_To(0, 1);
  x.Line_To(10, 1);
  EXPECT_EQ(x.Pixel(3, 1), 0x123456 ^ 0xFFFFFF);
  x.Move_To(0, 1);
  x.Line_To(10, 1);
  EXPECT_EQ(x.Pixel(3, 1), 0x123456);
}

// The screen shows what was drawn outside Paint once messages are processed,
// every line of a batch, and again for the next batches.
TEST_F(Canvas_Test, Lines_Drawn_Between_Message_Passes_All_Reach_The_Screen_Within_A_Frame) {
  gui::Form form;
  form.Set_Client_Size(80, 60);
  form.Set_Visible(true);
  auto* control = new gui::Custom_Control(&form);
  control->Set_Bounds(0, 0, 80, 60);
  gui::test::Pump_For(20);
  auto* widget = static_cast<QWidget*>(control->native());
  QWindow* win = widget->window()->windowHandle();
  ASSERT_NE(win, nullptr);
  auto screen_at = [&](const QImage& shot, int x, int y) {
    return shot.pixel(widget->mapTo(widget->window(), QPoint(x, y))) & 0xFFFFFFu;
  };
  gui::Canvas& c = control->Canvas();
  // The third batch follows one drawn while the control was hidden.
  for (auto [color, first_row] :
       {std::pair{gui::TColor{0x0000FF}, 2}, {gui::TColor{0xFF0000}, 3}, {gui::TColor{0x00C000}, 4}}) {
    if (first_row == 4) {
      control->Hide();
      c.Move_To(0, 55);
      c.Line_To(80, 55);
      control->Show();
      gui::Application::Instance().Process_Messages();
    }
    c.Pen.Color = color;
    for (int y = first_row; y < 50; y += 4) {
      c.Move_To(5, y);
      c.Line_To(70, y);
    }
    // The backing image holds the lines at once; the screen gets them within
    // a display frame of message passes.
    EXPECT_EQ(control->Canvas().Pixel(5, first_row), color);
    gui::test::Pump_For(40);
    const QImage shot = win->screen()->grabWindow(win->winId()).toImage();
    const QRgb expected = qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF) & 0xFFFFFFu;
    for (int y = first_row; y < 50; y += 4) {
      SCOPED_TRACE(testing::Message() << "row " << y);
      EXPECT_EQ(screen_at(shot, 5, y), expected);
      EXPECT_EQ(screen_at(shot, 69, y), expected);
    }
  }
}

}  // namespace

namespace {

// Two controls drawn in one pass (a profile's number and its time stamp)
// show on the screen as of the same pass, whatever the phase of their
// earlier copies to the screen.
TEST_F(Canvas_Test, Controls_Drawn_In_One_Pass_Reach_The_Screen_Together) {
  gui::Form form;
  form.Set_Client_Size(80, 40);
  form.Set_Visible(true);
  auto* a = new gui::Custom_Control(&form);
  a->Set_Bounds(0, 0, 40, 40);
  auto* b = new gui::Custom_Control(&form);
  b->Set_Bounds(40, 0, 40, 40);
  gui::test::Pump_For(20);
  // What each control last put on the screen: its image when Qt painted it.
  struct Shown_Watch : QObject {
    gui::Custom_Control* Control;
    TColor Shown = 0;
    explicit Shown_Watch(gui::Custom_Control* c) : Control(c) {
      static_cast<QWidget*>(c->native())->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) Shown = Control->Canvas().Pixel(20, 20);
      return false;
    }
  } shown_a(a), shown_b(b);
  auto Fill = [](gui::Custom_Control* c, TColor color) {
    c->Canvas().Brush.Color = color;
    c->Canvas().Fill_Rect({0, 0, 40, 40});
  };
  // a reaches the screen half a frame before b.
  Fill(a, 0x010101);
  gui::Application::Instance().Process_Messages();
  gui::test::Pump_For(8);
  Fill(b, 0x010101);
  gui::test::Pump_For(20);
  int Mixed = 0, Passes = 0;
  const auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(80);
  for (int i = 1; std::chrono::steady_clock::now() < End; ++i, ++Passes) {
    const TColor color = static_cast<TColor>(0x10 * (i % 15 + 1)) * 0x010101;
    Fill(a, color);
    Fill(b, color);
    gui::Application::Instance().Process_Messages();
    if (shown_a.Shown != shown_b.Shown) ++Mixed;
  }
  EXPECT_GT(Passes, 5);
  EXPECT_EQ(Mixed, 0);
  EXPECT_NE(shown_a.Shown, 0x010101);  // the passes did reach the screen
}

// A panel shown and repainted shows what it holds at once, before any
// message is processed: the program may go on without processing messages
// for a while (the guided tour's pauses), and the screen must not show the
// panel's labels blank meanwhile.
TEST_F(Canvas_Test, A_Panel_Repainted_Shows_The_Controls_It_Holds_Without_Waiting_For_Messages) {
  struct Filled : gui::Custom_Control {
    TColor Ground;
    Filled(gui::Control* parent, TColor ground) : gui::Custom_Control(parent), Ground(ground) {}
    void Paint() override {
      Canvas().Brush.Color = Ground;
      Canvas().Fill_Rect(Client_Rect());
    }
  };
  gui::Form form;
  form.Set_Client_Size(120, 80);
  form.Set_Visible(true);
  auto* panel = new Filled(&form, 0x404040);
  panel->Set_Bounds(0, 0, 120, 80);
  auto* inner = new Filled(panel, 0x600000);
  inner->Set_Bounds(10, 10, 60, 40);
  // A label inside a group inside the panel.
  auto* label = new Filled(inner, 0x0000A0);
  label->Set_Bounds(5, 5, 30, 20);
  panel->Hide();
  gui::test::Pump_For(40);
  QWindow* win = static_cast<QWidget*>(form.native())->window()->windowHandle();
  ASSERT_NE(win, nullptr);
  auto Screen_At = [&](const gui::Control& c, int x, int y) {
    const QImage shot = win->screen()->grabWindow(win->winId()).toImage();
    const QPoint p = static_cast<QWidget*>(c.native())->mapTo(static_cast<QWidget*>(form.native()), QPoint(x, y));
    const QRgb px = shot.pixel(p) & 0xFFFFFFu;
    return static_cast<TColor>(qRed(px) | (qGreen(px) << 8) | (qBlue(px) << 16));
  };
  panel->Show();
  panel->Bring_To_Front();
  panel->Repaint();
  EXPECT_EQ(Screen_At(*panel, 115, 75), 0x404040);
  EXPECT_EQ(Screen_At(*inner, 50, 30), 0x600000);
  EXPECT_EQ(Screen_At(*label, 15, 10), 0x0000A0);
}

}  // namespace
