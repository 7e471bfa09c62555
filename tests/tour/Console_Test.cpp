// The tour's synthetic pointer and keyboard: the glide's steps on the
// virtual clock, the clicks and keys it sends through the injector, the
// pointer frozen while it types, a value typed into a value field with
// either decimal separator, and a panel dragged by its own mouse handling.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Tour_Fixture.h"
#include "engine/Quor_Data.h"
#include "platform/gui/Input_Injector.h"
#include "platform/gui/Pointer.h"
#include "platform/os/Locale.h"
#include "support/gui/Gui_Test_Support.h"
#include "tour/Console.h"
#include "tour/Demo_base.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace {

using tour_test::Tour_Fixture;
using Event = gui::test::Recording_Injector::Event;

// The injector's events, each with the clip rectangle in force when it was sent.
class Watching_Injector : public gui::test::Recording_Injector {
 public:
  std::vector<gui::Rect> Clips;
  void Left_Down() override { Note(), Recording_Injector::Left_Down(); }
  void Left_Up() override { Note(), Recording_Injector::Left_Up(); }
  void Right_Down() override { Note(), Recording_Injector::Right_Down(); }
  void Right_Up() override { Note(), Recording_Injector::Right_Up(); }
  void Key_Down(std::uint16_t vk) override { Note(), Recording_Injector::Key_Down(vk); }

 private:
  void Note() { Clips.push_back(gui::Pointer::Clip()); }
};

class Console_Test : public Tour_Fixture {
 protected:
  std::vector<gui::Point> Steps;  // the pointer at each message pass of the glide
  void SetUp() override {
    Tour_Fixture::SetUp();
    On_Pass = [this] { Steps.push_back(gui::Pointer::Position()); };
  }
};

TEST_F(Console_Test, The_Glide_Steps_Along_The_Line_To_Its_Target) {
  const struct {
    const char* Name;
    gui::Point From, To;
    int32_t Speed;
    std::vector<gui::Point> Steps;
  } Cases[] = {
      {"to where it is", {300, 300}, {300, 300}, 1000, {}},
      {"short: one pixel a step", {300, 300}, {305, 300}, 1000, {{301, 300}, {302, 300}, {303, 300}, {304, 300}, {305, 300}}},
      {"horizontal: the row is kept", {100, 200}, {300, 200}, 100,
       {{120, 200}, {140, 200}, {160, 200}, {180, 200}, {200, 200}, {220, 200}, {240, 200}, {260, 200}, {280, 200},
        {300, 200}}},
      {"up and left, Y the major axis", {400, 400}, {390, 300}, 50,
       {{398, 380}, {396, 360}, {394, 340}, {392, 320}, {390, 300}}},
      {"diagonal tie: Y moves first", {100, 100}, {103, 103}, 1000, {{101, 101}, {102, 102}, {103, 103}}},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    gui::Pointer::Set_Position(c.From);
    Steps.clear();
    Console::Move_Cursor_To(c.To.X, c.To.Y, c.Speed);
    EXPECT_EQ(Steps, c.Steps);
    EXPECT_EQ(gui::Pointer::Position(), c.To);
  }
}

TEST_F(Console_Test, A_Short_Glide_Waits_Longer_At_Each_Pixel) {
  // 5 pixels in 1,000 units: 200 units a step.
  gui::Pointer::Set_Position(300, 300);
  const int64_t Start = Clock.Now_ns();
  Console::Move_Cursor_To(305, 300, 1000);
  EXPECT_GE(Clock.Now_ns() - Start, 5 * 200 * int64_t{Q.Cst_Demo_Time} * 1000);
}

TEST_F(Console_Test, A_Slowed_Glide_Jumps_To_Its_Target_After_Twice_Its_Time) {
  // Each message pass takes 150 ms: after the second the glide's 100 units
  // x 2,000 us are over, whatever the tour unit.
  for (const int32_t Unit : {Cst_Demo_Time_Fast, Cst_Demo_Time_Slow}) {
    SCOPED_TRACE(Unit);
    Q.Cst_Demo_Time = Unit;
    gui::Pointer::Set_Position(100, 100);
    Steps.clear();
    On_Pass = [this] {
      Steps.push_back(gui::Pointer::Position());
      Clock.Advance_us(150'000);
    };
    Console::Move_Cursor_To(500, 100, 100);
    EXPECT_EQ(Steps, (std::vector<gui::Point>{{140, 100}, {180, 100}}));
    EXPECT_EQ(gui::Pointer::Position(), (gui::Point{500, 100}));
  }
}

TEST_F(Console_Test, Typing_Freezes_The_Pointer_And_Sends_The_Keys_As_Written) {
  Watching_Injector Keys;
  gui::Set_Injector(&Keys);
  const gui::Rect Before{50, 50, 600, 500};
  gui::Pointer::Set_Clip(Before);
  gui::Pointer::Set_Position(200, 150);
  const gui::Rect Frozen{200, 150, 201, 151};

  Demo_base::Slow_Number_Introduction("0.68", 500);
  using E = Event::Kind;
  EXPECT_EQ(Keys.events, (std::vector<Event>{{E::Left_Down}, {E::Left_Up}, {E::Left_Down}, {E::Left_Up}, {E::Key, '0'},
                                             {E::Key, 110}, {E::Key, '6'}, {E::Key, '8'}, {E::Key, 13}}));
  EXPECT_EQ(Keys.Clips, std::vector<gui::Rect>(9, Frozen));
  EXPECT_EQ(gui::Pointer::Clip(), Before);

  Keys.events.clear();
  Keys.Clips.clear();
  // A capital is preceded by Shift: the text arrives as it is written.
  Demo_base::Slow_text_Introduction("in a Tube", 500);
  std::vector<Event> Expected;
  for (char c : std::string("IN A ")) Expected.push_back({E::Key, static_cast<std::uint16_t>(c)});
  Expected.insert(Expected.end(), {{E::Key, 16}, {E::Key, 'T'}});
  for (char c : std::string("UBE")) Expected.push_back({E::Key, static_cast<std::uint16_t>(c)});
  EXPECT_EQ(Keys.events, Expected);
  EXPECT_EQ(Keys.Clips, std::vector<gui::Rect>(10, Frozen));
  EXPECT_EQ(gui::Pointer::Clip(), Before);

  // The clicks and drag of the chapters.
  Keys.events.clear();
  Console::Mouse_Left_Click();
  Console::Mouse_Right_Click();
  Console::Mouse_Drag_Mode_On();
  Console::Mouse_Drag_Mode_Off();
  EXPECT_EQ(Keys.events, (std::vector<Event>{{E::Left_Down}, {E::Left_Up}, {E::Right_Down}, {E::Right_Up}, {E::Left_Down},
                                             {E::Left_Up}}));
  gui::Set_Injector(nullptr);
}

TEST_F(Console_Test, A_Typed_Number_Commits_With_The_Locales_Separator) {
  auto* Value = new TNv_Value_Button_V1(&Win.Window());
  Value->Set_Bounds(300, 200, 160, 40);
  Value->SetBtn_Min(0);
  Value->SetBtn_Max(10);
  Value->SetNdigit(2);
  Value->Bring_To_Front();
  double Committed = -1;
  Value->OnNewValue = [&](gui::Control*) { Committed = Value->Value(); };
  for (const char Separator : {'.', ','}) {
    SCOPED_TRACE(Separator);
    os::Set_Decimal_Separator(Separator);
    Value->SetBtn_Value(5);
    Committed = -1;
    gui::test::Pump_For(20);
    TNv_Edit& Edit = *Value->Num();
    gui::Pointer::Set_Position(Edit.Client_To_Screen({Edit.Width() / 2, Edit.Height() / 2}));
    gui::test::Pump_For(20);
    Demo_base::Slow_Number_Introduction("0.68", 1);
    gui::Application::Instance().Process_Messages();
    EXPECT_DOUBLE_EQ(Committed, 0.68);
    EXPECT_DOUBLE_EQ(Value->Value(), 0.68);
    // Presses on one spot further apart than a double click.
    gui::test::Pump_For(gui::Application::Double_Click_Time_ms + 50);
  }
  os::Use_Locale_Decimal_Separator();
}

TEST_F(Console_Test, A_Drag_Moves_A_Panel_By_Its_Own_Mouse_Handling) {
  gui::Control& Pnl = *Find("Pnl_Recorder");
  On_Pass = nullptr;
  // Also where the platform cannot move the real pointer: the program's own
  // pointer moves and the window receives its moves.
  for (const bool Refused : {false, true}) {
    SCOPED_TRACE(Refused ? "program's pointer" : "real pointer");
    gui::Pointer::Refuse_Real_Moves(Refused);
    Pnl.Set_Visible(true);
    // Far enough from the edges that the drag ends inside the window, where
    // a drag by the user is kept.
    Pnl.Set_Bounds(200, 300, Pnl.Width(), Pnl.Height());
    Pnl.Bring_To_Front();
    gui::test::Pump_For(20);
    // 5 pixels inside its bottom-right corner, then 120 pixels up and left.
    const gui::Point Grip = Pnl.Client_To_Screen({Pnl.Width() - 5, Pnl.Height() - 5});
    Console::Move_Cursor_To(Grip.X, Grip.Y, 100);
    Console::Mouse_Drag_Mode_On();
    Console::Move_Cursor_To(Grip.X - 120, Grip.Y - 120, 200);
    Console::Mouse_Drag_Mode_Off();
    gui::test::Pump_For(20);
    EXPECT_EQ(Pnl.Left(), 200 - 120);
    EXPECT_EQ(Pnl.Top(), 300 - 120);
    gui::test::Pump_For(gui::Application::Double_Click_Time_ms + 50);
  }
  gui::Pointer::Refuse_Real_Moves(false);
}

}  // namespace
