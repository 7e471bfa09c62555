#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Application.h"
#include "platform/gui/Form.h"
#include "platform/gui/Input_Injector.h"
#include "platform/gui/Pointer.h"
#include "platform/gui/Std_Controls.h"
#include "support/gui/Gui_Test_Support.h"
#include "widgets/Nv_Panel_V1.h"

namespace {

struct Bounds {
  int L, T, W, H;
  friend bool operator==(const Bounds&, const Bounds&) = default;
};

std::ostream& operator<<(std::ostream& os, const Bounds& b) {
  return os << "(" << b.L << ", " << b.T << ", " << b.W << " x " << b.H << ")";
}

Bounds Bounds_Of(const gui::Control& c) { return {c.Left(), c.Top(), c.Width(), c.Height()}; }

void Pump() {
  for (int i = 0; i < 4; ++i) gui::Application::Instance().Process_Messages();
}

// A sizeable panel of 200 x 100 at (100, 50) on a shown form, with every
// event counted.
class Panel_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    gui::test::Ensure_Application();
    Form = std::make_unique<gui::Form>();
    Form->Set_Bounds(20, 20, 600, 400);
    Form->Set_Visible(true);
    Panel = new TNv_Panel_V1(Form.get());
    Panel->Set_Bounds(100, 50, 200, 100);
    Panel->SetIcon_Visible(false);
    Panel->OnClick = [this](gui::Control*) { ++Clicks; };
    Panel->OnRightClick = [this](gui::Control*) { ++Right_Clicks; };
    Panel->OnHide_Panel = [this](gui::Control*) { ++Hides; };
    Panel->OnResize_Panel = [this](gui::Control*) { ++Resizes; };
    Panel->OnMouseEnter = [this](gui::Control*) { ++Enters; };
    Panel->OnMouseLeave = [this](gui::Control*) { ++Leaves; };
    Point_At(Form.get(), 590, 390);  // away from the panel
  }

  void TearDown() override {
    Form.reset();
    Pump();
  }

  // Puts the pointer at a client point of a control.
  void Point_At(const gui::Control* c, int x, int y) {
    gui::Pointer::Set_Position(c->Client_To_Screen({x, y}));
    Pump();
  }
  void Press_At(int x, int y) {
    Point_At(Panel, x, y);
    gui::Injector().Left_Down();
    Pump();
  }
  void Release() {
    gui::Injector().Left_Up();
    Pump();
  }
  // Moves the pointer by (dx, dy) screen pixels.
  void Drag_By(int dx, int dy) {
    const gui::Point p = gui::Pointer::Position();
    gui::Pointer::Set_Position(p.X + dx, p.Y + dy);
    Pump();
  }

  std::unique_ptr<gui::Form> Form;
  TNv_Panel_V1* Panel = nullptr;
  int Clicks = 0;
  int Right_Clicks = 0;
  int Hides = 0;
  int Resizes = 0;
  int Enters = 0;
  int Leaves = 0;
};

struct Zone_Case {
  const char* Name;
  gui::Point Press;       // in the 200 x 100 panel
  gui::Point Edge;        // where the pointer is put, same panel
  int Dx, Dy;             // drag from there
  Bounds After;           // once released
};

// Pressing in an edge zone puts the pointer on that edge and grows the panel
// by 10 pixels on every side; the edge follows the pointer; the release takes
// the 10 pixels back and adds one to a right or bottom edge, whose pointer
// lies on the panel's last pixel, so that a press and release change nothing.
TEST_F(Panel_Test, Each_Zone_Resizes_From_Its_Edge) {
  const Zone_Case Cases[] = {
      {"left", {5, 50}, {0, 50}, -30, 0, {70, 50, 230, 100}},
      {"left, no move", {5, 50}, {0, 50}, 0, 0, {100, 50, 200, 100}},
      {"right", {195, 50}, {199, 50}, 30, 0, {100, 50, 230, 100}},
      {"top", {100, 5}, {100, 0}, 0, -20, {100, 30, 200, 120}},
      {"bottom", {100, 95}, {100, 99}, 0, 20, {100, 50, 200, 120}},
      {"top-left", {5, 5}, {0, 0}, -10, -10, {90, 40, 210, 110}},
      {"bottom-left", {5, 95}, {0, 99}, -10, 10, {90, 50, 210, 110}},
      {"top-right", {195, 5}, {199, 0}, 10, -10, {100, 40, 210, 110}},
      {"bottom-right", {195, 95}, {199, 99}, 10, 10, {100, 50, 210, 110}},
      {"bottom-right, no move", {195, 95}, {199, 99}, 0, 0, {100, 50, 200, 100}},
  };
  Panel->SetSizeable(true);
  for (const Zone_Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    Panel->Set_Bounds(100, 50, 200, 100);
    Resizes = 0;
    Clicks = 0;
    const gui::Point Edge = Panel->Client_To_Screen(c.Edge);
    Press_At(c.Press.X, c.Press.Y);
    EXPECT_EQ(gui::Pointer::Position(), Edge);
    EXPECT_EQ(Panel->Left(), 90);
    EXPECT_EQ(Panel->Top(), 40);
    Drag_By(c.Dx, c.Dy);
    Release();
    EXPECT_EQ(Bounds_Of(*Panel), c.After);
    EXPECT_EQ(Resizes, 1);
    EXPECT_EQ(Clicks, 0);
  }
}

struct Threshold_Case {
  const char* Name;
  gui::Point Press;  // in the 200 x 100 panel
  gui::Point To;     // in the grown 220 x 120 panel
  Bounds After;
};

// An edge stops following the pointer before the panel would vanish.
TEST_F(Panel_Test, Edges_Stop_Following_Near_The_Opposite_Side) {
  const Threshold_Case Cases[] = {
      {"right edge at x = 21 follows", {195, 50}, {21, 60}, {100, 50, 12, 100}},
      {"right edge at x = 20 stays", {195, 50}, {20, 60}, {100, 50, 200, 100}},
      {"bottom edge at y = 11 follows", {100, 95}, {110, 11}, {100, 50, 200, 2}},
      {"bottom edge at y = 10 stays", {100, 95}, {110, 10}, {100, 50, 200, 100}},
      {"left edge 21 from the right follows", {5, 50}, {199, 60}, {289, 50, 11, 100}},
      {"left edge 20 from the right stays", {5, 50}, {200, 60}, {100, 50, 200, 100}},
      {"top edge 21 from the bottom follows", {100, 5}, {110, 99}, {100, 139, 200, 11}},
      {"top edge 20 from the bottom stays", {100, 5}, {110, 100}, {100, 50, 200, 100}},
  };
  Panel->SetSizeable(true);
  for (const Threshold_Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    Panel->Set_Bounds(100, 50, 200, 100);
    Press_At(c.Press.X, c.Press.Y);
    Point_At(Panel, c.To.X, c.To.Y);
    Release();
    EXPECT_EQ(Bounds_Of(*Panel), c.After);
  }
}

TEST_F(Panel_Test, Only_The_Dashed_Outline_Shows_While_Resizing) {
  Panel->SetSizeable(true);
  Panel->SetRounded(false);
  Press_At(5, 50);
  Panel->Repaint();
  ASSERT_EQ(Bounds_Of(*Panel), (Bounds{90, 40, 220, 120}));
  gui::Canvas& C = Panel->Canvas();
  const gui::TColor Outline = Panel->Color_BorderBR();
  int On_Outline = 0;
  int Elsewhere = 0;
  for (int x = 0; x < Panel->Width(); ++x) {
    for (int y = 0; y < Panel->Height(); ++y) {
      if (C.Pixel(x, y) != Outline) continue;
      const bool On_Line = ((y == 10 || y == 109) && x >= 10 && x <= 209) || ((x == 10 || x == 209) && y >= 10 && y <= 109);
      ++(On_Line ? On_Outline : Elsewhere);
    }
  }
  EXPECT_GT(On_Outline, 100);
  EXPECT_LT(On_Outline, 2 * (200 + 100));  // dashed, not solid
  EXPECT_EQ(Elsewhere, 0);
  Release();
  Panel->Repaint();
  EXPECT_EQ(C.Pixel(Panel->Width() - 1, 50), Outline);  // the border is back
  EXPECT_EQ(C.Pixel(0, 50), Panel->Color_BorderTL());
}

struct Press_Case {
  const char* Name;
  bool Sizeable, Movable;
  gui::Point Press;
  Bounds After;  // after a drag by (30, 20)
  int Clicks_Without_Drag;
};

// A movable panel follows a left drag from its interior; a sizeable one is
// resized from its edges; neither gives a click.
TEST_F(Panel_Test, Drags_Move_Or_Resize_And_Suppress_The_Click) {
  const Press_Case Cases[] = {
      {"plain", false, false, {100, 50}, {100, 50, 200, 100}, 1},
      {"movable", false, true, {100, 50}, {130, 70, 200, 100}, 0},
      {"sizeable interior", true, false, {100, 50}, {100, 50, 200, 100}, 0},
      {"sizeable and movable interior", true, true, {100, 50}, {130, 70, 200, 100}, 0},
      {"sizeable and movable edge", true, true, {195, 95}, {100, 50, 230, 120}, 0},
  };
  for (const Press_Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    Panel->SetSizeable(c.Sizeable);
    Panel->SetMovable(c.Movable);
    Panel->Set_Bounds(100, 50, 200, 100);
    Clicks = 0;
    Press_At(c.Press.X, c.Press.Y);
    Drag_By(30, 20);
    Release();
    EXPECT_EQ(Bounds_Of(*Panel), c.After);

    Panel->Set_Bounds(100, 50, 200, 100);
    Clicks = 0;
    Press_At(100, 50);
    Release();
    EXPECT_EQ(Clicks, c.Clicks_Without_Drag);
  }
}

TEST_F(Panel_Test, Forced_Move_Follows_The_Pointer_Until_The_Next_Press_Is_Released) {
  Point_At(Panel, 20, 20);
  Panel->SetForce_Panel_Move(true);
  Drag_By(40, 10);
  EXPECT_EQ(Bounds_Of(*Panel), (Bounds{140, 60, 200, 100}));

  gui::Injector().Right_Down();
  gui::Injector().Right_Up();
  Pump();
  EXPECT_EQ(Right_Clicks, 0);  // the forced move swallows the right press
  EXPECT_TRUE(Panel->Force_Panel_Move());
  Drag_By(10, 0);  // and its release does not end the move
  EXPECT_EQ(Bounds_Of(*Panel), (Bounds{150, 60, 200, 100}));

  gui::Injector().Left_Down();
  Pump();
  EXPECT_FALSE(Panel->Force_Panel_Move());
  Drag_By(-20, 5);  // still held: the panel still follows
  EXPECT_EQ(Bounds_Of(*Panel), (Bounds{130, 65, 200, 100}));
  Release();
  Drag_By(-20, 5);
  EXPECT_EQ(Bounds_Of(*Panel), (Bounds{130, 65, 200, 100}));
  EXPECT_EQ(Resizes, 0);
}

// A movable panel is dragged by its plain labels too (they cover most of a
// small panel); a label the program listens to keeps its press.
TEST_F(Panel_Test, A_Movable_Panel_Is_Dragged_By_Its_Plain_Labels) {
  auto* Text = new gui::Label(Panel);
  Text->Set_Caption("PRF = 1000us");
  Text->Set_Bounds(10, 10, 120, 20);
  auto* Clickable = new gui::Label(Panel);
  Clickable->Set_Caption("click me");
  Clickable->Set_Bounds(10, 60, 120, 20);
  int Label_Clicks = 0;
  Clickable->OnClick = [&](gui::Control*) { ++Label_Clicks; };
  int Moves = 0;
  Panel->OnMove_Panel = [&](gui::Control*) { ++Moves; };
  struct Case {
    const char* Name;
    bool Movable;
    gui::Control* On;
    std::vector<gui::Point> Drag;  // the pointer's steps while held
    Bounds After;
    int Moves, Label_Clicks;
  };
  // A press and release that leave the panel where it was move nothing.
  const Case Cases[] = {
      {"plain label, movable panel", true, Text, {{30, 20}}, {130, 70, 200, 100}, 1, 0},
      {"clickable label, movable panel", true, Clickable, {}, {100, 50, 200, 100}, 0, 1},
      {"plain label, fixed panel", false, Text, {{30, 20}}, {100, 50, 200, 100}, 0, 0},
      {"the panel's own surface", true, Panel, {{30, 20}}, {130, 70, 200, 100}, 1, 0},
      {"a plain click on a movable panel", true, Text, {}, {100, 50, 200, 100}, 0, 0},
      {"dragged and brought back", true, Panel, {{30, 20}, {-30, -20}}, {100, 50, 200, 100}, 0, 0},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    Panel->SetMovable(c.Movable);
    Panel->Set_Bounds(100, 50, 200, 100);
    Pump();
    Moves = Label_Clicks = Clicks = 0;
    Point_At(c.On, c.On == Panel ? 150 : 5, 5);
    gui::Injector().Left_Down();
    Pump();
    for (const gui::Point d : c.Drag) Drag_By(d.X, d.Y);
    Release();  // a click on a clickable label stays a click
    EXPECT_EQ(Bounds_Of(*Panel), c.After);
    EXPECT_EQ(Moves, c.Moves);
    EXPECT_EQ(Label_Clicks, c.Label_Clicks);
    EXPECT_EQ(Clicks, 0);
  }
}

TEST_F(Panel_Test, Right_Press_Fires_OnRightClick_Only) {
  Panel->SetSizeable(true);
  Point_At(Panel, 5, 50);  // even on an edge zone
  gui::Injector().Right_Down();
  gui::Injector().Right_Up();
  Pump();
  EXPECT_EQ(Right_Clicks, 1);
  EXPECT_EQ(Clicks, 0);
  EXPECT_EQ(Bounds_Of(*Panel), (Bounds{100, 50, 200, 100}));
}

TEST_F(Panel_Test, Close_Icon_Hides_The_Panel) {
  Panel->SetIcon_Visible(true);
  // The icon's square lies 5 pixels from the right edge and the top.
  Press_At(200 - 5 - 7, 5 + 7);
  EXPECT_FALSE(Panel->Visible());
  EXPECT_EQ(Hides, 1);
  Release();
  EXPECT_EQ(Clicks, 0);
}

TEST_F(Panel_Test, Pointer_Over_The_Panel_Fires_Enter_And_Leave) {
  Enters = Leaves = 0;
  Point_At(Panel, 50, 50);
  Point_At(Panel, 60, 50);
  EXPECT_EQ(Enters, 1);
  EXPECT_EQ(Leaves, 0);
  Point_At(Form.get(), 590, 390);
  EXPECT_GE(Leaves, 1);
}

// The pointer going onto a child control stays over the panel.
TEST_F(Panel_Test, A_Child_Control_Does_Not_Take_The_Pointer_Off_The_Panel) {
  auto* Child = new TNv_Panel_V1(Panel);
  Child->Set_Bounds(50, 30, 60, 40);
  Pump();
  Enters = Leaves = 0;
  Point_At(Panel, 20, 20);
  Point_At(Child, 10, 10);
  EXPECT_EQ(Enters, 1);
  EXPECT_EQ(Leaves, 0);
  Point_At(Form.get(), 590, 390);
  EXPECT_GE(Leaves, 1);
}

TEST_F(Panel_Test, Setters_Fire_Nothing_And_Keep_Their_Rules) {
  Panel->SetMovable(true);
  Panel->SetAllow_MC_Change(true);
  Panel->SetMovable(false);
  EXPECT_FALSE(Panel->Allow_MC_Change());

  Panel->SetMovable(true);
  Panel->SetCentered(true);
  EXPECT_FALSE(Panel->Movable());
  Panel->Repaint();
  const int Cw = Form->Client_Width();
  const int Ch = Form->Client_Height();
  EXPECT_EQ(Bounds_Of(*Panel), (Bounds{Cw / 2 - 100, Ch / 2 - 50, 200, 100}));

  Panel->SetPanel_State(TState::On);
  Panel->SetCaption("Trigger");
  Panel->SetSizeable(true);
  Panel->SetForce_Panel_Move(true);
  Panel->SetForce_Panel_Move(false);
  Pump();
  EXPECT_EQ(Clicks + Right_Clicks + Hides + Resizes, 0);
}

// Kept in what the screen shows of its window: a panel past that part's
// right or bottom edge moves back until it ends there, never past its left
// or top edge; one that lays itself out again is first made as large as
// that part; a centred one is centred in it.
TEST_F(Panel_Test, Kept_In_What_The_Screen_Shows_Of_Its_Window) {
  // 300 x 200 of its client area on the screen (the frame's own width
  // shifts the client area within the window).
  const gui::Rect Area = gui::Application::Instance().Work_Area();
  Form->Set_Bounds(Area.Right - 300, Area.Bottom - 200, 600, 400);
  const gui::Point o = Form->Client_To_Screen({0, 0});
  Form->Set_Bounds(2 * (Area.Right - 300) - o.X, 2 * (Area.Bottom - 200) - o.Y, 600, 400);
  Pump();
  ASSERT_EQ(Form->Client_To_Screen({0, 0}), (gui::Point{Area.Right - 300, Area.Bottom - 200}));
  struct Case {
    const char* What;
    Bounds Start;
    bool Vertically, Lays_Itself_Out;
    Bounds End;
  };
  const Case cases[] = {
      {"inside", {10, 10, 100, 50}, true, false, {10, 10, 100, 50}},
      {"past the right edge", {250, 10, 100, 50}, false, false, {200, 10, 100, 50}},
      {"past the bottom edge, kept sideways only", {10, 180, 100, 50}, false, false, {10, 180, 100, 50}},
      {"past the bottom edge", {10, 180, 100, 50}, true, false, {10, 150, 100, 50}},
      {"wider than the part", {10, 10, 400, 50}, true, false, {0, 10, 400, 50}},
      {"left of the window", {-60, 10, 100, 50}, true, false, {0, 10, 100, 50}},
      {"larger, laying itself out", {50, 50, 400, 300}, true, true, {0, 0, 300, 200}},
      {"larger, laying itself out, kept sideways only", {50, 50, 400, 300}, false, true, {0, 50, 300, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Panel->OnResize_Panel = nullptr;
    Panel->Set_Bounds(c.Start.L, c.Start.T, c.Start.W, c.Start.H);
    Resizes = 0;
    if (c.Lays_Itself_Out) Panel->OnResize_Panel = [this](gui::Control*) { ++Resizes; };
    Panel->Keep_In_View(c.Vertically);
    EXPECT_EQ(Bounds_Of(*Panel), c.End);
    EXPECT_EQ(Resizes, c.Lays_Itself_Out ? 1 : 0);
  }
  Panel->OnResize_Panel = nullptr;
  Panel->Set_Bounds(0, 0, 200, 100);
  Panel->SetCentered(true);
  Panel->Repaint();
  EXPECT_EQ(Bounds_Of(*Panel), (Bounds{50, 50, 200, 100}));
}

// Pixels of the painted panel: body and border by state, caption bar, frame.
TEST_F(Panel_Test, Paints_Body_Border_Caption_Bar_And_Frame) {
  Panel->SetColor_Ground(0x101010);
  Panel->SetColor_Panel_Off(0x303030);
  Panel->SetColor_Panel_On(0x505050);
  Panel->SetColor_BorderTL(0x0000A0);
  Panel->SetColor_BorderBR(0x00A000);
  Panel->SetColor_Cadre(0xA00000);
  gui::Canvas& C = Panel->Canvas();

  Panel->Repaint();
  EXPECT_EQ(C.Pixel(0, 0), 0x101010);  // the cut corner
  EXPECT_EQ(C.Pixel(0, 50), 0x0000A0);
  EXPECT_EQ(C.Pixel(100, 0), 0x0000A0);
  EXPECT_EQ(C.Pixel(199, 50), 0x00A000);
  EXPECT_EQ(C.Pixel(100, 99), 0x00A000);
  EXPECT_EQ(C.Pixel(100, 50), 0x303030);

  Panel->SetPanel_State(TState::On);  // sunk
  Panel->Repaint();
  EXPECT_EQ(C.Pixel(0, 50), 0x00A000);
  EXPECT_EQ(C.Pixel(199, 50), 0x0000A0);
  EXPECT_EQ(C.Pixel(100, 50), 0x505050);

  // An 11-pixel font of size 8 gives a 16-pixel caption bar.
  gui::Font F;
  F.Height = -11;
  ASSERT_EQ(F.Size(), 8);
  Panel->SetCaption_Font(F);
  Panel->SetCaption("Trigger");
  Panel->SetPanel_State(TState::Off);
  Panel->Repaint();
  EXPECT_EQ(C.Pixel(190, 15), 0x101010);
  EXPECT_EQ(C.Pixel(190, 16), 0x0000A0);
  EXPECT_EQ(C.Pixel(190, 17), 0x303030);

  Panel->SetCadre_Visible(true);
  Panel->Repaint();
  EXPECT_EQ(C.Pixel(100, 1), 0xA00000);
  EXPECT_EQ(C.Pixel(1, 50), 0xA00000);
  EXPECT_EQ(C.Pixel(199, 50), 0xA00000);
  EXPECT_EQ(C.Pixel(100, 99), 0xA00000);
}

// Window descriptions set the properties and bind the events by name.
TEST_F(Panel_Test, Publishes_Its_Properties_And_Events_By_Name) {
  const gui::Value::Object Font{{"Height", -14}};
  const std::pair<const char*, gui::Value> Props[] = {
      {"Color_Icon", "$123456"},     {"Color_BorderTL", 1},      {"Color_BorderBR", 2},
      {"Color_Ground", 3},           {"Color_Panel_On", 4},      {"Color_Panel_Off", 5},
      {"Color_Cadre", 6},            {"Panel_State", "Grayed"},  {"Cadre_Visible", true},
      {"Icon_Visible", false},       {"Cadre_Width", 3},         {"Sizeable", true},
      {"Movable", true},             {"Centered", false},        {"Rounded", false},
      {"NbPixRounded", 6},           {"Force_Panel_Move", false}, {"Caption_Font", gui::Value(Font)},
      {"Caption", "Trigger"},        {"Allow_MC_Change", false},
  };
  for (const auto& [Name, V] : Props) EXPECT_TRUE(Panel->Set_Property(Name, V)) << Name;
  EXPECT_EQ(Panel->Color_Icon(), 0x123456);
  EXPECT_EQ(Panel->Color_Cadre(), 6);
  EXPECT_EQ(Panel->Panel_State(), TState::Grayed);
  EXPECT_EQ(Panel->Cadre_Width(), 3);
  EXPECT_EQ(Panel->Caption_Font().Height, -14);
  EXPECT_EQ(Panel->Caption(), "Trigger");
  EXPECT_FALSE(Panel->Rounded());
  EXPECT_THROW(Panel->Set_Property("Panel_State", "Lit"), gui::Value_Error);

  for (const char* Event : {"OnClick", "OnRightClick", "OnHide_Panel", "OnResize_Panel", "OnMouseEnter", "OnMouseLeave"})
    EXPECT_EQ(Panel->Bind_Event(Event, gui::Event_Handler(gui::TNotify_Event([](gui::Control*) {}))), "") << Event;
}

}  // namespace
