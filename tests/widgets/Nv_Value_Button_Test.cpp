/*
 * Drives a numeric entry control on a shown form with injected pointer and key input, then checks
 * its value, text, event count, pixels and pointer clip. The control pairs an edit with icons that
 * open a pot, a vertical scale dragged while the left button is held. A drag runs Open_Pot,
 * Drag_To, Release in that order: the pot lives from the press to the release, moves change the
 * value, and the release fires OnNewValue. The input helpers pump messages after acting, because
 * the expectations read state that handlers set. The decimal separator and pointer clip outlive a
 * form, so the fixture sets them before a test and resets them after it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "platform/gui/Application.h"
#include "platform/gui/Form.h"
#include "platform/gui/Input_Injector.h"
#include "platform/gui/Pointer.h"
#include "platform/gui/Std_Controls.h"
#include "platform/os/Locale.h"
#include "support/gui/Gui_Test_Support.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Format.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace {

using Nv_Format::TFloat_Format;

// Processes messages four times in a row, so that a message posted while one round runs can still
// be handled in a later one.
void Pump() {
  for (int i = 0; i < 4; ++i) gui::Application::Instance().Process_Messages();
}

// A value button without caption at (50, 100) of a shown form, with its
// events counted; the decimal separator is ','.
class Value_Button_Test : public ::testing::Test {
 protected:
  // The separator is set before the button exists, so its first text already uses the comma. The
  // pointer is parked near the form's far corner, away from the button, so that a test starts with
  // nothing under it.
  void SetUp() override {
    gui::test::Ensure_Application();
    os::Set_Decimal_Separator(',');
    gui::Pointer::Clear_Clip();
    Form = std::make_unique<gui::Form>();
    Form->Set_Bounds(20, 20, 600, 400);
    Form->Set_Visible(true);
    Button = New_Button(Form.get(), 50, 100);
    Point_At(Form.get(), 590, 390);
  }

  // The form goes first, and the pump then handles what its destruction left queued, while the
  // separator is still the test's own.
  void TearDown() override {
    Form.reset();
    Pump();
    gui::Pointer::Clear_Clip();
    os::Use_Locale_Decimal_Separator();
  }

  // The 10 by 10 size is just a start, as the control sizes itself from its edit zone and caption.
  // The handler counts into the fixture's Events, so buttons made here share one counter.
  TNv_Value_Button_V1* New_Button(gui::Control* Parent, int X, int Y) {
    auto* b = new TNv_Value_Button_V1(Parent);
    b->Set_Bounds(X, Y, 10, 10);
    b->OnNewValue = [this](gui::Control*) { ++Events; };
    b->Repaint();
    return b;
  }

  // Takes x and y in the client coordinates of c. They may lie outside c, and a clip in force can
  // hold the pointer short of them.
  void Point_At(const gui::Control* c, int x, int y) {
    gui::Pointer::Set_Position(c->Client_To_Screen({x, y}));
    Pump();
  }

  // The centres of the coarse and fine icons, in the button.
  gui::Point Icon(int Mode) const {
    const gui::Control* e = Button->Num();
    // The first icon starts at the edit's right edge and the second one icon width further. With
    // icons 24 wide, the centres are 12 and 36 pixels past the edit.
    const int Icon_Width = Button->Height_Edit_Zone() + Button->Marge();
    return {e->Left() + e->Width() + Icon_Width / 2 + (Mode == 2 ? Icon_Width : 0), e->Top() + e->Height() / 2};
  }

  // Presses on an icon and leaves the left button down, so a Release must follow. The two moves,
  // one pixel apart, make sure the position changes over the icon even if the pointer was already
  // there. Whether a pot opened is left to the caller to check, since a disabled button opens
  // none.
  void Open_Pot(int Mode) {
    const gui::Point p = Icon(Mode);
    Point_At(Button, p.X - 1, p.Y);
    Point_At(Button, p.X, p.Y);
    gui::Injector().Left_Down();
    Pump();
  }

  // Puts the pointer at a height of the open pot's scale: 0 its bottom, 1 its top.
  void Drag_To(double Fraction) {
    // Needs an open pot, which is used here without a test for null. Org_Y is the bottom of the
    // scale and y grows downwards, so the fraction is subtracted: 0.5 lands half of Scale_Length
    // above Org_Y.
    const TNv_Value_Pot_V1* Pot = Button->Pot();
    const int y = Pot->Org_Y() - static_cast<int>(std::lround(Fraction * Pot->Scale_Length()));
    Point_At(Pot, Pot->Org_X(), y);
  }

  void Release() {
    gui::Injector().Left_Up();
    Pump();
  }

  void Type_Key(std::uint16_t vk) {
    gui::Injector().Key_Down(vk);
    Pump();
  }

  std::unique_ptr<gui::Form> Form;
  // Not owned here: the button belongs to its parent form. A test may point it at another button,
  // which Icon, Open_Pot and Drag_To then act on.
  TNv_Value_Button_V1* Button = nullptr;
  // OnNewValue calls since the last reset. Tests that loop over cases set it back to 0 after
  // preparing a case, so that just the input under test is counted.
  int Events = 0;
};

TEST_F(Value_Button_Test, CheckValue_Keeps_Values_Within_The_Limits) {
  struct Case {
    const char* Name;
    double Min, Max, x, Expected;
  };
  // The results match raising to Min first and lowering to Max second, so Max wins when the limits
  // are crossed: with Min 10 and Max 5, 3 becomes 10 and then 5. NaN, for which comparisons are
  // false, must come out as Min.
  const Case Cases[] = {
      {"inside", -100, 100, 42.5, 42.5},
      {"below Min", -100, 100, -150, -100},
      {"not a number", -100, 100, NAN, -100},
      {"above Max", -100, 100, 1e9, 100},
      {"Min above Max, below both", 10, 5, 3, 5},
      {"Min above Max, between", 10, 5, 7, 5},
      {"Min above Max, above both", 10, 5, 12, 5},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    // Min is moved far down first, so the new Max is not set against the Min of the previous case.
    // The real Min comes last and may end up above Max.
    Button->SetBtn_Min(-1e9);
    Button->SetBtn_Max(c.Max);
    Button->SetBtn_Min(c.Min);
    EXPECT_EQ(Button->CheckValue(c.x), c.Expected);
  }
}

TEST_F(Value_Button_Test, Setters_Clamp_And_Fire_Nothing) {
  Button->SetBtn_Value(250);
  EXPECT_EQ(Button->Value(), 100);
  Button->SetBtn_Value(40);
  Button->SetBtn_Max(30);  // a lower Max takes Value along
  EXPECT_EQ(Button->Value(), 30);
  EXPECT_EQ(Button->IntValue(), 30);
  // Min passes Max here, 35 against 30, and the value follows the limit set last. CheckValue would
  // give Max for the same limits.
  Button->SetBtn_Min(35);
  EXPECT_EQ(Button->Value(), 35);
  // Puts the starting limits back, so that 2.5 and 3.5 below are not clamped.
  Button->SetBtn_Min(-100);
  Button->SetBtn_Max(100);
  Button->SetBtn_Value(2.5);  // IntValue halves to even
  EXPECT_EQ(Button->IntValue(), 2);
  Button->SetBtn_Value(3.5);
  EXPECT_EQ(Button->IntValue(), 4);
  Button->SetBtn_Max(NAN);  // ignored: it would let anything through
  EXPECT_EQ(Button->Max(), 100);
  Button->Repaint();
  Pump();
  // The value is still 3.5; the field shows it rounded.
  EXPECT_EQ(Button->Num()->Text(), "4");
  EXPECT_EQ(Events, 0);
}

TEST_F(Value_Button_Test, Keys_Commit_Step_Or_Restore_The_Value) {
  struct Case {
    const char* Name;
    double Value, Increment;
    int Ndigit;
    bool Disabled;
    const char* Typed;  // the edit's text before the key
    std::uint16_t Key;
    double Expected;
    const char* Text;
    int Events;
    // An Enter that commits gives the focus away, while refused text and the arrow keys keep it.
    // The disabled case gives it away without committing.
    bool Edit_Keeps_Focus;
  };
  // Keys 13, 38 and 40 are Enter, Up and Down. A step is clamped like other values: -99 less 5 is
  // -104, which becomes -100 and fires, while 100 plus 1 falls back to 100 and, being no change,
  // fires nothing. Enter differs: it fires even when the number is the same.
  const Case Cases[] = {
      {"above Max + Enter gives Max", 5, 1, 0, false, "250", 13, 100, "100", 1, false},
      {"unchanged text + Enter fires", 5, 1, 0, false, "5", 13, 5, "5", 1, false},
      {"locale separator + Enter", 5, 1, 1, false, "2,5", 13, 2.5, "2,5", 1, false},
      {"exponent + Enter", 5, 1, 0, false, "-1,5e1", 13, -15, "-15", 1, false},
      {"unreadable text restores silently", 5, 1, 0, false, "1E", 13, 5, "5", 0, true},
      {"a point is not this locale's separator", 5, 1, 0, false, "2.5", 13, 5, "5", 0, true},
      {"Up steps", 5, 2.5, 1, false, "5,0", 38, 7.5, "7,5", 1, true},
      {"Down stops at Min", -99, 5, 0, false, "-99", 40, -100, "-100", 1, true},
      {"Up at Max fires nothing", 100, 1, 0, false, "100", 38, 100, "100", 0, true},
      {"disabled restores the text", 5, 1, 0, true, "42", 13, 5, "5", 0, false},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    // Enabled again first, because the last case of a kind may have left the button disabled while
    // the next value and text are prepared.
    Button->SetDisabled(false);
    Button->SetBtn_Value(c.Value);
    Button->SetIncrement(c.Increment);
    Button->SetNdigit(c.Ndigit);
    Button->Repaint();
    // Disabling comes after the value is drawn, so the edit starts from the right text. A disabled
    // button's edit can still take the focus, as the assertion below requires.
    Button->SetDisabled(c.Disabled);
    Button->Num()->Set_Focus();
    Pump();
    ASSERT_TRUE(Button->Num()->Focused());
    Button->Num()->Set_Text(c.Typed);
    Events = 0;
    Type_Key(c.Key);
    EXPECT_EQ(Button->Value(), c.Expected);
    EXPECT_EQ(Button->Num()->Text(), c.Text);
    EXPECT_EQ(Button->TextValue(), c.Text);
    EXPECT_EQ(Events, c.Events);
    EXPECT_EQ(Button->Num()->Focused(), c.Edit_Keeps_Focus);
    // Halves go to the even number in both places: 2.5 gives 2 and 7.5 gives 8.
    EXPECT_EQ(Button->IntValue(), std::nearbyint(c.Expected));
  }
}

TEST_F(Value_Button_Test, The_Edit_Admits_Only_What_A_Number_Is_Typed_With) {
  struct Case {
    char32_t Ch;
    bool Admitted;
  };
  const Case Cases[] = {
      {U'0', true},  {U'9', true},  {U'+', true},  {U'-', true},  {U'E', true},   {U'e', true},
      {U',', true},  {U'\b', true}, {U'\r', true}, {U'.', false}, {U'a', false},  {U'D', false},
      {U'&', false}, {U' ', false}, {U'é', false}, {U'x', false}, {U'\t', false}, {U'€', false},
  };
  TNv_Edit* Edit = Button->Num();
  for (const Case& c : Cases) {
    char32_t Key = c.Ch;
    // Key_Press takes the character by reference and sets it to 0 to refuse it, so the variable is
    // read back after the call.
    Edit->Key_Press(Key);
    EXPECT_EQ(Key != 0, c.Admitted) << static_cast<uint32_t>(c.Ch);
  }
  // The separator is looked up when a key arrives, not kept from creation: the point refused in
  // the table above is admitted by the same edit now.
  os::Set_Decimal_Separator('.');
  char32_t Point = U'.';
  Edit->Key_Press(Point);
  EXPECT_EQ(Point, U'.');
  char32_t Digit = U'5';
  Button->SetDisabled(true);
  Edit->Key_Press(Digit);
  EXPECT_EQ(Digit, 0u);

  // Typed for real: letters other than E are dropped.
  os::Set_Decimal_Separator(',');
  Button->SetDisabled(false);
  Edit->Set_Focus();
  Pump();
  Edit->Set_Text("");
  // Key 110 is the decimal key of the numeric keypad and types the comma in force. The E key
  // without Shift gives a small e, and A and X leave no trace.
  for (std::uint16_t vk : {std::uint16_t('A'), std::uint16_t('1'), std::uint16_t(110), std::uint16_t('5'),
                           std::uint16_t('X'), std::uint16_t('E'), std::uint16_t('2')})
    Type_Key(vk);
  EXPECT_EQ(Edit->Text(), "1,5e2");
  // TextValue follows the typing, but nothing is committed yet, hence no event.
  EXPECT_EQ(Button->TextValue(), "1,5e2");
  EXPECT_EQ(Events, 0);
}

// What the program sets shows in the field at once, not at the next paint: a
// value changed faster than the screen is drawn (a swept period) would show
// the one before.
TEST_F(Value_Button_Test, The_Field_Shows_What_The_Program_Sets_Before_Any_Paint) {
  struct Case {
    const char* Name;
    std::function<void(TNv_Value_Button_V1&)> Set;
    const char* Text;
  };
  // The cases share one button without a reset, so their order matters. The value goes 72, 100,
  // 30, 35, then shows as 35,00 with two fixed digits. One digit of precision cannot hold the two
  // digits of 35, so the last text turns scientific and rounds to 4E+01.
  const Case Cases[] = {
      {"a value", [](TNv_Value_Button_V1& b) { b.SetBtn_Value(72); }, "72"},
      {"a value clamped to Max", [](TNv_Value_Button_V1& b) { b.SetBtn_Value(250); }, "100"},
      {"a lower Max takes the value along", [](TNv_Value_Button_V1& b) { b.SetBtn_Max(30); }, "30"},
      {"a higher Min takes the value along", [](TNv_Value_Button_V1& b) { b.SetBtn_Min(35); }, "35"},
      {"digits after the separator", [](TNv_Value_Button_V1& b) {
         b.SetFloatFormat(TFloat_Format::ffFixed);
         b.SetNdigit(2);
       }, "35,00"},
      {"a precision too short for the integer part", [](TNv_Value_Button_V1& b) { b.SetPrecision(1); }, "4E+01"},
  };
  for (const Case& c : Cases) {
    c.Set(*Button);
    EXPECT_EQ(Button->Num()->Text(), c.Text) << c.Name;
    EXPECT_EQ(Button->TextValue(), c.Text) << c.Name;
  }
  EXPECT_EQ(Events, 0);
}

TEST_F(Value_Button_Test, Shows_Fixed_And_Scientific_Numbers_With_The_Locale_Separator) {
  struct Case {
    double Value;
    TFloat_Format Format;
    int Precision, Ndigit;
    const char* Text;
  };
  // Precision counts significant digits and Ndigit the places after the separator. So 0.00025 with
  // precision 3 reads 2,50E-04, and 1234.5 with precision 4 lies on a half and goes to the even
  // 1234.
  const Case Cases[] = {
      {1480, TFloat_Format::ffFixed, 5, 1, "1480,0"},
      {-3.25, TFloat_Format::ffFixed, 4, 2, "-3,25"},
      {0.5, TFloat_Format::ffFixed, 4, 0, "0"},  // halves to even
      {12346, TFloat_Format::ffFixed, 4, 0, "1,235E+04"},  // the integer part needs more than 4 digits
      {0.00025, TFloat_Format::ffExponent, 3, 0, "2,50E-04"},
      {1234.5, TFloat_Format::ffGeneral, 4, 0, "1234"},
  };
  // Raised from 100, which would clamp the larger values of the table.
  Button->SetBtn_Max(1e6);
  for (const Case& c : Cases) {
    Button->SetBtn_Value(c.Value);
    Button->SetFloatFormat(c.Format);
    Button->SetPrecision(c.Precision);
    Button->SetNdigit(c.Ndigit);
    Button->Repaint();
    EXPECT_EQ(Button->Num()->Text(), c.Text) << c.Value;
  }
  // Text typed but not confirmed gives way to the value at the next paint.
  Button->Num()->Set_Text("77");
  Button->Repaint();
  EXPECT_EQ(Button->Num()->Text(), "1234");
}

TEST_F(Value_Button_Test, Pots_Open_Beside_The_Edit_Within_The_Parent) {
  const int Ch = Form->Client_Height();
  struct Case {
    const char* Name;
    int Button_Top;
    int Mode;
  };
  const Case Cases[] = {
      {"coarse, centred on the edit", 150, 1},
      {"fine, one icon further right", 150, 2},
      {"near the top: at 0", 5, 1},
      {"near the bottom: ends at the bottom", Ch - 40, 1},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    Button->Set_Top(c.Button_Top);
    Pump();
    Open_Pot(c.Mode);
    const TNv_Value_Pot_V1* Pot = Button->Pot();
    ASSERT_NE(Pot, nullptr);
    const gui::Control* e = Button->Num();
    const int Icon_Width = 24;
    // The edit's centre in the form's coordinates, the ones the pot's Top is given in.
    const int Centre = c.Button_Top + e->Top() + e->Height() / 2;
    EXPECT_EQ(Pot->Left(), Button->Left() + e->Left() + e->Width() + (c.Mode == 2 ? Icon_Width : 0));
    EXPECT_EQ(Pot->Width(), Icon_Width);
    EXPECT_EQ(Pot->Height(), 5 * e->Height());
    // The 50 and 100 are half and whole of a pot five edits high, with an edit of 20. A centre at
    // 50 or less puts the pot at 0, one less than 50 above the form's bottom puts it at Ch - 100,
    // and otherwise it is centred on the edit.
    const int Expected_Top = Centre - 50 <= 0 ? 0 : Centre + 50 > Ch ? Ch - 100 : Centre - 50;
    EXPECT_EQ(Pot->Top(), Expected_Top);
    EXPECT_EQ(Pot->Mode(), c.Mode);
    Release();
    EXPECT_EQ(Button->Pot(), nullptr);
  }

  // A parent lower than the pot gives a pot as high as the parent, at 0.
  auto* Low = new gui::Form;
  Low->Set_Bounds(20, 450, 300, 60);
  Low->Set_Visible(true);
  // From here the helpers work on the button in Low; the first one stays in Form.
  Button = New_Button(Low, 10, 10);
  Pump();
  Open_Pot(1);
  ASSERT_NE(Button->Pot(), nullptr);
  EXPECT_EQ(Button->Pot()->Top(), 0);
  EXPECT_EQ(Button->Pot()->Height(), Low->Client_Height());
  Release();
  // Takes its button along, so Button must not be used after this. TearDown does not read it.
  delete Low;
}

TEST_F(Value_Button_Test, The_Fine_Pot_Spans_A_Window_Around_The_Value) {
  struct Case {
    double Value;
    double Lo, Hi;
  };
  // The window is 40 wide within limits 200 apart, and is shifted rather than cut at a limit.
  // Around -95 it would be -115 to -75 and moves up to -100 to -60; around 98 it would be 78 to
  // 118 and moves down to 60 to 100.
  const Case Cases[] = {{-95, -100, -60}, {0, -20, 20}, {98, 60, 100}};
  Button->SetNdigit(3);
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Value);
    Button->SetBtn_Value(c.Value);
    Events = 0;
    Open_Pot(2);
    const TNv_Value_Pot_V1* Pot = Button->Pot();
    ASSERT_NE(Pot, nullptr);
    // The knob shows the value and the pointer sits on it.
    const int Knob = Pot->Org_Y() - static_cast<int>(std::nearbyint(Pot->Scale_Length() * (c.Value - c.Lo) / (c.Hi - c.Lo)));
    // The knob's height is the value's share of the window: -95 is 5 of 40 above the bottom, an
    // eighth of the scale, and 98 is 38 of 40.
    EXPECT_EQ(Pot->Pot_Value(), Knob);
    // Opening the pot puts the pointer on the knob, so the first small move does not make the
    // value jump.
    EXPECT_EQ(gui::Pointer::Position(), Pot->Client_To_Screen({Pot->Org_X(), Knob}));
    Drag_To(1);
    EXPECT_DOUBLE_EQ(Button->Value(), c.Hi);
    Drag_To(0);
    EXPECT_DOUBLE_EQ(Button->Value(), c.Lo);
    Drag_To(0.5);
    // The middle may fall between two pixels, so the value may be off by what one pixel is worth,
    // 40 / Scale_Length.
    EXPECT_NEAR(Button->Value(), (c.Lo + c.Hi) / 2, (c.Hi - c.Lo) / Pot->Scale_Length());
    // The three drags changed the value without an event; the release then fires a single one for
    // the whole drag.
    EXPECT_EQ(Events, 0);
    Release();
    EXPECT_EQ(Events, 1);
  }
}

// Where a pot's icon draws its knob (the coarse one red, the fine one too
// small for more than its outline), whatever the caption and the icons
// shown, a press opens that pot.
TEST_F(Value_Button_Test, A_Press_On_An_Icons_Knob_Opens_Its_Pot) {
  using Nv_Value_Button_V2::TCaption_Pos;
  struct Case {
    const char* Caption;
    TCaption_Pos Pos;
    int Icons;  // Fine_And_Corse
    int Mode;
  };
  const Case Cases[] = {
      {"", Nv_Value_Button_V2::T_Top, 2, 1},          {"", Nv_Value_Button_V2::T_Top, 2, 2},
      {"mm/s", Nv_Value_Button_V2::T_right, 2, 1},    {"mm/s", Nv_Value_Button_V2::T_right, 2, 2},
      {"Depth", Nv_Value_Button_V2::T_Left, 2, 1},    {"Depth", Nv_Value_Button_V2::T_Left, 2, 2},
      {"Depth", Nv_Value_Button_V2::T_Top, 2, 2},     {"mm", Nv_Value_Button_V2::T_right, 1, 1},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(testing::Message() << "caption '" << c.Caption << "' at " << c.Pos << ", icons " << c.Icons
                                    << ", pot " << c.Mode);
    Button->SetCaption(c.Caption);
    Button->SetCaption_Pos(c.Pos);
    Button->SetCaption_Height(-11);
    Button->SetFine_And_Corse(c.Icons);
    Button->Repaint();
    // The control is asked for the point, because the fixture's Icon counts from the edit's right
    // edge and allows for nothing in between.
    const gui::Point p = Button->Pot_Icon_Point(c.Mode);
    if (c.Mode == 1) {
      // Colours keep blue in the high byte and red in the low one, so 0x0000FF is red.
      EXPECT_EQ(Button->Canvas().Pixel(p.X, p.Y), 0x0000FF);
    } else {
      EXPECT_NE(Button->Canvas().Pixel(p.X, p.Y), Button->Color_Panel_Off());
    }
    // The release of the previous case leaves the pointer at that pot's centre, so it is parked
    // away before it enters the button again.
    Point_At(Form.get(), 590, 390);
    Point_At(Button, p.X - 1, p.Y);
    Point_At(Button, p.X, p.Y);
    gui::Injector().Left_Down();
    Pump();
    ASSERT_NE(Button->Pot(), nullptr);
    EXPECT_EQ(Button->Pot()->Mode(), c.Mode);
    Release();
  }
}

// The pointer is confined to the scale during the drag; the release gives the
// old clip back and leaves the pointer at the pot's centre.
TEST_F(Value_Button_Test, A_Drag_Clips_The_Pointer_And_Commits_At_The_Release) {
  const gui::Rect Before{0, 0, 700, 560};
  gui::Pointer::Set_Clip(Before);
  Open_Pot(1);
  const TNv_Value_Pot_V1* Pot = Button->Pot();
  ASSERT_NE(Pot, nullptr);
  const gui::Point O = Pot->Client_To_Screen({0, 0});
  // The clip reaches 12 pixels to either side of the scale's axis. Its lower edge is one past
  // Org_Y, which leaves room for the scale's own bottom.
  EXPECT_EQ(gui::Pointer::Clip(), (gui::Rect{O.X + Pot->Org_X() - 12, O.Y + Pot->Org_Y() - Pot->Scale_Length(),
                                             O.X + Pot->Org_X() + 12, O.Y + Pot->Org_Y() + 1}));
  // Worked out in screen coordinates before the release, since the pot is gone afterwards and Pot
  // must not be used then.
  const gui::Point Centre = Pot->Client_To_Screen({Pot->Width() / 2, Pot->Height() / 2});
  Point_At(Pot, Pot->Org_X(), Pot->Org_Y() - Pot->Scale_Length() - 30);  // held on the scale's top
  EXPECT_EQ(Button->Value(), 100);
  EXPECT_EQ(Events, 0);
  Release();
  EXPECT_EQ(Events, 1);
  EXPECT_EQ(Button->Pot(), nullptr);
  EXPECT_EQ(gui::Pointer::Clip(), Before);
  EXPECT_EQ(gui::Pointer::Position(), Centre);

  // This time there is no clip to give back, so the release must leave the pointer free.
  gui::Pointer::Clear_Clip();
  Open_Pot(1);
  Release();  // a release without a move still commits
  EXPECT_EQ(Events, 2);
  EXPECT_FALSE(gui::Pointer::Clipped());
}

// Rounding to Ndigit can carry a coarse value past Max: it is clamped again.
TEST_F(Value_Button_Test, A_Coarse_Drag_Rounds_Then_Clamps) {
  Button->SetBtn_Min(0);
  Button->SetBtn_Max(1.06);
  Button->SetNdigit(1);
  Open_Pot(1);
  ASSERT_NE(Button->Pot(), nullptr);
  Drag_To(1);
  // The top of the scale is 1.06, which rounds to 1.1 at one digit and is clamped back to 1.06.
  // The field still reads 1,1 because it rounds the value for display. Halfway up, about 0.53
  // rounds to 0.5.
  EXPECT_DOUBLE_EQ(Button->Value(), 1.06);
  EXPECT_EQ(Button->Num()->Text(), "1,1");
  Drag_To(0.5);
  EXPECT_DOUBLE_EQ(Button->Value(), 0.5);
  Drag_To(1);
  EXPECT_EQ(Events, 0);
  Release();
  EXPECT_EQ(Events, 1);
  EXPECT_DOUBLE_EQ(Button->Value(), 1.06);
  EXPECT_EQ(Button->IntValue(), 1);
}

TEST_F(Value_Button_Test, Disabled_Opens_No_Pot_And_Draws_In_Grey) {
  Button->SetCaption("Depth");
  Button->SetCaption_Height(-11);
  Button->SetCaption_Color(0x00FFFF);
  Button->SetDisabled(true);
  Button->Repaint();
  // The press lands on the icon but opens nothing; the Release below still has to end it.
  Open_Pot(1);
  EXPECT_EQ(Button->Pot(), nullptr);
  Release();
  EXPECT_EQ(Events, 0);
  EXPECT_EQ(Button->Num()->Color(), 0xBFBFBF);
  // Kept as a reference, so the check after enabling reads the pixel of the new paint.
  const gui::Canvas& C = Button->Canvas();
  const gui::Point Knob = Icon(1);
  EXPECT_EQ(C.Pixel(Knob.X, Knob.Y), Nv_Value_Button_V2::Disabled_Color(0x0000FF));
  EXPECT_EQ(Nv_Value_Button_V2::Disabled_Color(0x0000FF), 0x3F3F3F);
  int Caption_Pixels = 0;
  int Yellow_Pixels = 0;
  // Searches the strip above the edit, where the caption is drawn, by colour instead of by
  // position, so the shape of the letters does not matter. No pixel may keep the caption's own
  // yellow.
  for (int y = 0; y < Button->Num()->Top(); ++y)
    for (int x = 0; x < Button->Width(); ++x) {
      Caption_Pixels += C.Pixel(x, y) == Nv_Value_Button_V2::Disabled_Color(0x00FFFF);
      Yellow_Pixels += C.Pixel(x, y) == 0x00FFFF;
    }
  EXPECT_GT(Caption_Pixels, 10);
  EXPECT_EQ(Yellow_Pixels, 0);

  Button->SetDisabled(false);
  Button->Repaint();
  EXPECT_EQ(C.Pixel(Knob.X, Knob.Y), 0x0000FF);
  EXPECT_EQ(Button->Num()->Color(), 0xFFFFFF);
}

// A forced move hides the edit and the button follows the pointer; the next
// left press ends it at once and shows the edit again.
TEST_F(Value_Button_Test, A_Forced_Move_Ends_At_The_Next_Press) {
  Point_At(Button, 20, 20);
  Button->SetForce_Panel_Move(true);
  Button->Repaint();
  EXPECT_FALSE(Button->Num()->Visible());
  Point_At(Button, 50, 30);
  // The pointer goes from 20, 20 to 50, 30 in the button, so the button moves by 30 and 10, from
  // 50, 100 to 80, 110.
  EXPECT_EQ(Button->Left(), 80);
  EXPECT_EQ(Button->Top(), 110);
  gui::Injector().Left_Down();
  Pump();
  EXPECT_FALSE(Button->Force_Panel_Move());
  EXPECT_TRUE(Button->Num()->Visible());
  // The left button is still down here: the press itself ended the move, so a further pointer move
  // must not take the button along.
  Point_At(Button, 60, 30);
  EXPECT_EQ(Button->Left(), 80);
  Release();
  EXPECT_EQ(Button->Pot(), nullptr);
  EXPECT_EQ(Events, 0);
}

TEST_F(Value_Button_Test, A_Button_Destroyed_During_A_Drag_Gives_The_Pointer_Back) {
  Open_Pot(2);
  ASSERT_NE(Button->Pot(), nullptr);
  ASSERT_TRUE(gui::Pointer::Clipped());
  // Deleted with the left button held and the pot open, so the destruction itself has to give up
  // the clip.
  delete Button;
  Button = nullptr;
  EXPECT_FALSE(gui::Pointer::Clipped());
  // The release arrives with no button left to take it, and must not fire an event.
  Release();
  EXPECT_EQ(Events, 0);
}

TEST_F(Value_Button_Test, A_Right_Release_In_The_Edit_Fires_Its_OnRightClick) {
  int Right_Clicks = 0;
  Button->Num()->OnRightClick = [&](gui::Control*) { ++Right_Clicks; };
  Point_At(Button->Num(), 20, 10);
  gui::Injector().Right_Down();
  gui::Injector().Right_Up();
  Pump();
  EXPECT_EQ(Right_Clicks, 1);
}

// A value typed without Enter is committed when the user leaves the field,
// with the checks of Enter; a field that goes with its panel commits nothing.
TEST_F(Value_Button_Test, Leaving_The_Field_Commits_What_Was_Typed) {
  // A second control that can take the focus, which is how the field is left below.
  auto* Other = new gui::Edit(Form.get());
  Other->Set_Bounds(300, 100, 80, 22);
  struct Case {
    const char* Name;
    const char* Typed;
    bool Hidden_First;  // the field goes (its panel closes) before the focus does
    double Expected;
    const char* Text;
    int Events;
  };
  // Unlike Enter, leaving the field with the value already shown fires nothing. The hidden case
  // keeps both its old value 5 and its unconfirmed text 42.
  const Case Cases[] = {
      {"a number typed", "3,5", false, 3.5, "3,5", 1},
      {"above Max gives Max", "250", false, 100, "100,0", 1},
      {"the value shown fires nothing", "5,0", false, 5, "5,0", 0},
      {"unreadable text shows the value again", "1E", false, 5, "5,0", 0},
      {"a field that goes commits nothing", "42", true, 5, "42", 0},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    // Undoes a Hide from an earlier case; a hidden field could not take the focus below.
    Button->Show();
    Button->SetNdigit(1);
    Button->SetBtn_Value(5);
    // Writes 5,0 into the field, the text that the unchanged case compares with.
    Button->Show_Num_Value();
    Button->Num()->Set_Focus();
    Pump();
    ASSERT_TRUE(Button->Num()->Focused());
    Button->Num()->Set_Text(c.Typed);
    Events = 0;
    // Hiding has to come before the focus moves, so that the field is already gone when it is
    // left.
    if (c.Hidden_First) Button->Hide();
    Other->Set_Focus();
    Pump();
    EXPECT_EQ(Button->Value(), c.Expected);
    EXPECT_EQ(Button->Num()->Text(), c.Text);
    EXPECT_EQ(Events, c.Events);
  }
}

// A press on a button that takes no focus (Done, Apply) leaves the field
// first: the button's handler sees the value typed.
TEST_F(Value_Button_Test, A_Button_Pressed_After_Typing_Sees_The_Typed_Value) {
  auto* Done = new TNv_Button_V1(Form.get());
  Done->Set_Bounds(300, 100, 80, 24);
  Done->SetCaption("Done");
  // No value the button can hold by default, whose Min is -100 to Max 100, is expected here but 7,
  // so a handler that never ran shows up as -1.
  double Seen = -1;
  Done->OnChange_State = [&](gui::Control*) { Seen = Button->Value(); };
  Pump();
  Button->Num()->Set_Focus();
  Pump();
  Button->Num()->Set_Text("7");
  Point_At(Done, 10, 10);
  gui::Injector().Left_Down();
  gui::Injector().Left_Up();
  Pump();
  EXPECT_EQ(Seen, 7);
  EXPECT_EQ(Events, 1);
}

TEST_F(Value_Button_Test, A_Description_Sets_Value_Before_Or_After_Its_Limits) {
  // Value is set while Max is still 100, yet 1500 must stand once Max becomes 20000. SetBtn_Value
  // would clamp it at once, so a property set by name has to outlast the old limits.
  for (const auto& [Name, V] : std::initializer_list<std::pair<const char*, gui::Value>>{
           {"Value", 1500.0}, {"Max", 20000.0}, {"Min", 100.0}, {"Ndigit", 1}, {"FloatFormat", "ffFixed"},
           {"Caption_Pos", "T_Left"}, {"Caption", "Sound speed"}, {"Increment", 0.5}, {"Edit_Color", "$00FFFF"}})
    EXPECT_TRUE(Button->Set_Property(Name, V)) << Name;
  EXPECT_EQ(Button->Value(), 1500);
  EXPECT_EQ(Button->Min(), 100);
  EXPECT_EQ(Button->Caption_Pos(), Nv_Value_Button_V2::T_Left);
  // A name that is not one of the caption positions is refused with an exception rather than
  // ignored.
  EXPECT_THROW(Button->Set_Property("Caption_Pos", "T_Inside"), gui::Value_Error);
  EXPECT_EQ(Button->Bind_Event("OnNewValue", gui::Event_Handler(gui::TNotify_Event([](gui::Control*) {}))), "");
  EXPECT_EQ(Events, 0);
}

}  // namespace

// Panels are laid out before they are ever shown: a value button hidden since
// its creation has the size of its edit zone and caption as soon as they are
// set.
TEST(Value_Button_Size, Follows_Its_Edit_Zone_And_Caption_Before_Any_Paint) {
  gui::test::Ensure_Application();
  // Never shown and never pumped, so no paint can set the sizes read below.
  gui::Form Form;
  auto* Hidden = new TNv_Value_Button_V1(&Form);
  Hidden->Set_Visible(false);
  // With the caption at the right, its text adds to the width, which the last check relies on.
  Hidden->SetCaption_Pos(TNv_Value_Button_V1::TCaption_Pos::T_right);
  const int Height = Hidden->Height();
  Hidden->SetHeight_Edit_Zone(40);
  EXPECT_GT(Hidden->Height(), Height);
  const int Width = Hidden->Width();
  Hidden->SetCaption("Number of pre-recorded profiles");
  EXPECT_GT(Hidden->Width(), Width);
}
