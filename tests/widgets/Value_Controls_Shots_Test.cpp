// Screenshots of value buttons (one with its pot open) and sliding bars in
// both modes, written to <build tree>/shots/ to be looked at, and read back
// for the colours they must show.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/gui/Application.h"
#include "platform/gui/Form.h"
#include "platform/gui/Input_Injector.h"
#include "platform/gui/Pointer.h"
#include "platform/os/Locale.h"
#include "support/gui/Gui_Test_Support.h"
#include "widgets/Nv_Panel_V1.h"
#include "widgets/Nv_Sliding_Bar_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace {

// Builds live forms of panels, value buttons and sliding bars, saves a screenshot of each form and
// counts pixels of given colours inside the rectangles the controls occupy. The Add_ helpers
// create a control under its parent and return a pointer, which the tests keep to find that
// control's area and colours again later. Changes and injected input reach the picture through the
// message queue, so messages are pumped before each shot. Most counts are lower bounds, which
// leaves room for small differences in text rendering, while exact zeros prove that a colour is
// absent.
constexpr gui::TColor Window_Color = 0x3A2A24;
constexpr gui::TColor Caption_Text = 0xF0E0D0;

// Runs four passes, so that messages posted while one pass is handled can still be taken by a
// later one.
void Pump() {
  for (int i = 0; i < 4; ++i) gui::Application::Instance().Process_Messages();
}

TNv_Panel_V1* Add_Panel(gui::Control* parent, int x, int y, int w, int h, const std::string& caption) {
  auto* p = new TNv_Panel_V1(parent);
  p->Set_Bounds(x, y, w, h);
  p->SetIcon_Visible(false);
  gui::Font f;
  f.Height = -11;
  f.Color = Caption_Text;
  f.Bold = true;
  p->SetCaption_Font(f);
  p->SetCaption(caption);
  return p;
}

// The 10 x 10 size is only a start: the first test finds over 500 white pixels in the edit field
// alone, where 10 x 10 would hold 100, so the button's final size does not come from here. Just x
// and y place it.
TNv_Value_Button_V1* Add_Value(TNv_Panel_V1* parent, int x, int y, const std::string& caption,
                               Nv_Value_Button_V2::TCaption_Pos pos, double min, double max, double value, int ndigit) {
  auto* b = new TNv_Value_Button_V1(parent);
  b->Set_Bounds(x, y, 10, 10);
  // Takes the panel's own colour, so the button's ground blends into the panel behind it.
  b->SetColor_Ground(parent->Color_Panel_Off());
  b->SetCaption_Height(-11);
  b->SetCaption_Color(Caption_Text);
  b->SetCaption(caption);
  b->SetCaption_Pos(pos);
  // The range goes in before the value, so the value is set against its own limits and not against
  // whatever range the button started with.
  b->SetBtn_Min(min);
  b->SetBtn_Max(max);
  b->SetBtn_Value(value);
  b->SetNdigit(ndigit);
  b->SetPrecision(6);
  return b;
}

// As with the value buttons, 10 x 10 is not the final size: the range bar must show at least 200 +
// 300 coloured pixels.
TNv_Sliding_Bar_V1* Add_Bar(TNv_Panel_V1* parent, int x, int y) {
  auto* s = new TNv_Sliding_Bar_V1(parent);
  s->Set_Bounds(x, y, 10, 10);
  s->SetColor_Panel_Off(parent->Color_Panel_Off());
  s->SetRounded(false);
  return s;
}

// Writes the form's screenshot and reads it back (empty when it failed).
gui::test::Picture Shoot(gui::Form& form, const std::string& name) {
  const std::string path = gui::test::Output_Dir() + "/" + name;
  if (!form.Save_Screenshot(path)) return {};
  return gui::test::Picture::Load(path);
}

TEST(Value_Controls_Shots, Value_Buttons_With_A_Pot_Open) {
  gui::test::Ensure_Application();
  // Fixes the separator so that values such as 12.5 read the same under any locale; the end of the
  // test goes back to the locale's own.
  os::Set_Decimal_Separator('.');
  gui::Form form;
  form.Set_Color(Window_Color);
  form.Set_Client_Size(520, 260);
  // Moves the form while passing back the width and height that the client size has just given it.
  form.Set_Bounds(40, 40, form.Width(), form.Height());
  form.Set_Visible(true);

  TNv_Panel_V1* acq = Add_Panel(&form, 10, 10, 500, 240, "Operating parameters");
  TNv_Value_Button_V1* freq = Add_Value(acq, 16, 30, "Frequency (MHz)", Nv_Value_Button_V2::T_Top, 0.45, 10, 4, 2);
  TNv_Value_Button_V1* gates = Add_Value(acq, 16, 100, "Gates", Nv_Value_Button_V2::T_Left, 1, 1000, 250, 0);
  TNv_Value_Button_V1* depth = Add_Value(acq, 16, 150, "First gate (mm)", Nv_Value_Button_V2::T_Bottom, 0, 800, 12.5, 1);
  depth->SetFine_And_Corse(1);
  TNv_Value_Button_V1* off = Add_Value(acq, 200, 160, "Sound speed (m/s)", Nv_Value_Button_V2::T_right, 500, 3000, 1480, 0);
  off->SetFine_And_Corse(0);
  off->SetDisabled(true);
  TNv_Value_Button_V1* angle =
      Add_Value(acq, 200, 30, "Angle (deg)", Nv_Value_Button_V2::T_Top, -90, 90, 20, 1);
  gui::test::Pump_For(50);

  // Opens the coarse pot of the angle and drags it up a little.
  const gui::Control* e = angle->Num();
  // The pot's icon lies right of the edit field, in a strip as wide as the edit zone is high plus
  // the margin. If the field ended at 80 and the strip were 24 wide, the press would land at 80 +
  // 12 = 92, halfway down the field.
  const int Icon_Width = angle->Height_Edit_Zone() + angle->Marge();
  const gui::Point icon{e->Left() + e->Width() + Icon_Width / 2, e->Top() + e->Height() / 2};
  // Stops one pixel short first, so the next step is a real move onto the icon even if the pointer
  // already rested there.
  gui::Pointer::Set_Position(angle->Client_To_Screen({icon.X - 1, icon.Y}));
  Pump();
  gui::Pointer::Set_Position(angle->Client_To_Screen(icon));
  Pump();
  // The button stays down until after the shot, because the pot exists only during the press:
  // releasing it makes Pot() null again.
  gui::Injector().Left_Down();
  Pump();
  ASSERT_NE(angle->Pot(), nullptr);
  const gui::Point p = gui::Pointer::Position();
  // Screen rows grow downwards, so subtracting 20 drags upwards.
  gui::Pointer::Set_Position(p.X, p.Y - 20);
  gui::test::Pump_For(50);
  const gui::test::Picture shot = Shoot(form, "value_buttons.png");
  EXPECT_FALSE(shot.Empty());
  // The open pot: its black axis and red knob.
  const gui::Rect pot = gui::test::Area_In(*angle->Pot(), form);
  EXPECT_GT(shot.Count(pot, gui::clRed), 40);
  EXPECT_GT(shot.Count(pot, gui::clBlack), 50);
  // Each value in black on its white edit field, each caption in its colour;
  // the disabled one greyed throughout.
  for (TNv_Value_Button_V1* b : {freq, gates, depth, angle}) {
    SCOPED_TRACE(b->Caption());
    const gui::Rect edit = gui::test::Area_In(*b->Num(), form);
    EXPECT_GT(shot.Count(edit, gui::clWhite), 500);
    // The inset of 2 keeps the field's edge out of the count, leaving the digits as the pixels
    // that are not white.
    EXPECT_GT(shot.Count_Other(gui::test::Inset(edit, 2), gui::clWhite), 40);
    EXPECT_GT(shot.Count(gui::test::Area_In(*b, form), Caption_Text), 8);
  }
  EXPECT_GT(shot.Count(gui::test::Area_In(*off->Num(), form), Nv_Value_Button_V2::Disabled_Color(gui::clWhite)), 500);
  EXPECT_GT(shot.Count(gui::test::Area_In(*off, form), Nv_Value_Button_V2::Disabled_Color(Caption_Text)), 8);
  // Not one pixel may keep the normal caption colour, which proves the caption was greyed as a
  // whole.
  EXPECT_EQ(shot.Count(gui::test::Area_In(*off, form), Caption_Text), 0);
  gui::Injector().Left_Up();
  Pump();
  EXPECT_EQ(angle->Pot(), nullptr);
  os::Use_Locale_Decimal_Separator();
}

TEST(Value_Controls_Shots, Sliding_Bars_In_Both_Modes) {
  gui::test::Ensure_Application();
  gui::Form form;
  form.Set_Color(Window_Color);
  form.Set_Client_Size(360, 330);
  form.Set_Bounds(60, 60, form.Width(), form.Height());
  form.Set_Visible(true);

  TNv_Panel_V1* rec = Add_Panel(&form, 10, 10, 340, 100, "Recorder: range to store");
  TNv_Sliding_Bar_V1* range = Add_Bar(rec, 10, 30);
  range->SetCursor2_Visible(true);
  range->SetColor_Bar_Two_Colors(true);
  range->SetShow_Position_Txt(true);
  range->SetCursor1_Position(150);
  range->SetCursor2_Position(780);
  // The bar is handed finished texts, so they must agree by hand: 6.51 - 1.24 = 5.27, and for the
  // close pair 451 - 412 = 39.
  range->SetCursor1_Txt("1.24 s");
  range->SetCursor2_Txt("6.51 s");
  range->SetDelta_Cursor_Txt("5.27 s");

  TNv_Panel_V1* near = Add_Panel(&form, 10, 120, 340, 100, "Cursors close together");
  TNv_Sliding_Bar_V1* close = Add_Bar(near, 10, 30);
  close->SetCursor2_Visible(true);
  close->SetColor_Bar_Two_Colors(true);
  close->SetShow_Position_Txt(true);
  // These cursors are 140 apart against 630 on the range bar, hence the lower demand between them
  // (50 against 300) and the higher one for the rest of the bar (400 against 200).
  close->SetCursor1_Position(560);
  close->SetCursor2_Position(700);
  close->SetCursor1_Txt("412");
  close->SetCursor2_Txt("451");
  close->SetDelta_Cursor_Txt("39 profiles");

  TNv_Panel_V1* replay = Add_Panel(&form, 10, 230, 340, 90, "Replay step, and disabled");
  TNv_Sliding_Bar_V1* step = Add_Bar(replay, 10, 26);
  step->SetCursor1_Position(330);
  TNv_Sliding_Bar_V1* off = Add_Bar(replay, 10, 56);
  off->SetCursor2_Visible(true);
  off->SetColor_Bar_Two_Colors(true);
  off->SetCursor1_Position(200);
  off->SetCursor2_Position(600);
  off->SetDisabled(true);
  gui::test::Pump_For(100);
  const gui::test::Picture shot = Shoot(form, "sliding_bars.png");
  ASSERT_FALSE(shot.Empty());
  // The bar in its colour, green between two cursors, the position texts
  // in theirs; all greyed when disabled.
  struct Case {
    const char* What;
    TNv_Sliding_Bar_V1* Bar;
    // Least pixel counts for the bar, the stretch between its cursors and the texts; a 0 demands
    // nothing.
    int Bar_Ink, Between_Ink, Text_Ink;
  };
  const Case cases[] = {
      {"range", range, 200, 300, 20},
      {"close", close, 400, 50, 20},
      {"step", step, 500, 0, 0},
      {"disabled", off, 300, 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const TNv_Sliding_Bar_V1& b = *c.Bar;
    // Gives the colour to look for: the greyed form for a disabled bar, the plain one otherwise,
    // so one loop serves both states.
    auto shown = [&](gui::TColor col) { return b.Disabled() ? Nv_Value_Button_V2::Disabled_Color(col) : col; };
    const gui::Rect area = gui::test::Area_In(b, form);
    EXPECT_GE(shot.Count(area, shown(b.Color_Bar())), c.Bar_Ink);
    EXPECT_GE(shot.Count(area, shown(b.Color_Bar_Between_Cursors())), c.Between_Ink);
    EXPECT_GE(shot.Count(area, b.Color_Txt()), c.Text_Ink);
    if (b.Disabled()) {
      EXPECT_EQ(shot.Count(area, b.Color_Bar()), 0);
    }
  }
  // With a single cursor there is no stretch between cursors, so its colour must be missing
  // altogether; the 0 in the table could not show that.
  EXPECT_EQ(shot.Count(gui::test::Area_In(*step, form), step->Color_Bar_Between_Cursors()), 0);
}

}  // namespace
