#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/Application.h"
#include "platform/gui/Form.h"
#include "platform/gui/Input_Injector.h"
#include "platform/gui/Pointer.h"
#include "platform/os/Locale.h"
#include "support/gui/Gui_Test_Support.h"
#include "widgets/vector_plot.h"

namespace {

constexpr gui::TColor Ground = 0x000000;
constexpr gui::TColor Axe = 0xC0C0C0;
constexpr gui::TColor Vector = 0x00FFFF;

void Pump() {
  for (int i = 0; i < 4; ++i) gui::Application::Instance().Process_Messages();
}

using Pixel_Set = std::set<std::pair<int, int>>;

// A 300 x 400 plot with a margin of 5: label font -10, so the top end rests
// at row b = 2 x 5 + 20 = 30 and the axis is 400 - 60 = 340 long, in column
// 5 + 145 = 150; arrow heads are 340 div 60 = 5 long and 2 wide.
class Vector_Plot_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    gui::test::Ensure_Application();
    os::Set_Decimal_Separator('.');
    Form = std::make_unique<gui::Form>();
    Form->Set_Client_Size(340, 440);
    Form->Set_Visible(true);
    Plot = new TVector_Plot(Form.get());
    Plot->Set_Bounds(10, 10, 300, 400);
    Plot->SetColor_Ground(Ground);
    Plot->SetColor_Axe(Axe);
    Plot->SetColor_Vector(Vector);
    Plot->SetDepth_From(5);
    Plot->SetDepth_To(90);
    Plot->On_Top_Up_Click = [this](gui::Control*) { ++Top_Events; };
    Plot->On_Bottom_Up_Click = [this](gui::Control*) { ++Bottom_Events; };
    Pump();
    Plot->Resize();
  }

  void TearDown() override {
    Form.reset();
    Pump();
    os::Use_Locale_Decimal_Separator();
  }

  std::vector<gui::TColor> Image() {
    std::vector<gui::TColor> v;
    for (int y = 0; y < Plot->Height(); ++y)
      for (int x = 0; x < Plot->Width(); ++x) v.push_back(Plot->Canvas().Pixel(x, y));
    return v;
  }

  Pixel_Set Pixels_Of(gui::TColor c) {
    Pixel_Set s;
    for (int y = 0; y < Plot->Height(); ++y)
      for (int x = 0; x < Plot->Width(); ++x)
        if (Plot->Canvas().Pixel(x, y) == c) s.insert({x, y});
    return s;
  }

  // One arrow per entry: depth, Vx, Vy on scales of one pixel per unit.
  void Set_Vectors(const std::vector<std::array<double, 3>>& v) {
    Plot->SetNb_Vectors(static_cast<int>(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i) {
      auto& info = Plot->Info_Vectors[static_cast<int>(i) + 1];
      info.Depth = v[i][0];
      info.Vx = v[i][1];
      info.Vy = v[i][2];
    }
  }

  void Point_At(int x, int y) {
    gui::Pointer::Set_Position(Plot->Client_To_Screen({x, y}));
    Pump();
  }
  void Drag(gui::Point from, gui::Point to) {
    Point_At(from.X, from.Y);
    gui::Injector().Left_Down();
    Pump();
    Point_At((from.X + to.X) / 2, (from.Y + to.Y) / 2);
    Point_At(to.X, to.Y);
    gui::Injector().Left_Up();
    Pump();
  }

  std::unique_ptr<gui::Form> Form;
  TVector_Plot* Plot = nullptr;
  int Top_Events = 0;
  int Bottom_Events = 0;
};

TEST_F(Vector_Plot_Test, Lays_Out_The_Axis_From_The_Size) {
  EXPECT_EQ(Plot->Font_Label().Height, -10);
  EXPECT_EQ(Plot->Lg_Axe_X(), 145);
  EXPECT_EQ(Plot->Xorg(), 150);
  EXPECT_EQ(Plot->Yorg(), 30);
  EXPECT_EQ(Plot->Lg_Axe_Y(), 340);
  EXPECT_EQ(Plot->Arrow_Length(), 5);
  EXPECT_EQ(Plot->Arrow_Width(), 2);
  EXPECT_TRUE(Plot->No_Vectors_Displayed());
  // Frame, axis and end tics (6 = 300 div 50 on each side) in Color_Axe.
  const gui::Canvas& C = Plot->Canvas();
  for (gui::Point p : {gui::Point{0, 0}, {299, 399}, {150, 31}, {150, 369}, {144, 30}, {155, 30}, {144, 370}, {155, 370}})
    EXPECT_EQ(C.Pixel(p.X, p.Y), Axe) << p.X << "," << p.Y;
  EXPECT_EQ(C.Pixel(156, 30), Ground);
  // "From 5.0 mm" above the top end and "To 90.0 mm" below the bottom end.
  const Pixel_Set Text = Pixels_Of(0xFFFFFF);
  ASSERT_FALSE(Text.empty());
  for (const auto& [x, y] : Text) {
    EXPECT_TRUE((y >= 10 && y < 30) || (y > 370 && y < 390)) << x << "," << y;
    EXPECT_LT(std::abs(x - 150), 40);
  }
}

// What the plot drew since its layout, which the panels of its window keep
// off: its axis with the depths, and every pixel of its arrows; not the
// side the arrows do not reach. The next Resize forgets the arrows.
TEST_F(Vector_Plot_Test, Its_Drawn_Area_Holds_The_Axis_And_Every_Arrow) {
  Plot->SetK_Depth(4);
  Set_Vectors({{10, 100, -30}, {40, 120, 10}, {80, 60, 20}});
  Plot->Update_Vectors();
  const TDrawn_Area& Drawn = Plot->Drawn();
  for (const gui::TColor c : {Vector, gui::TColor{0xFFFFFF}})
    for (const auto& [x, y] : Pixels_Of(c)) ASSERT_TRUE(Drawn.Any_In({x, y, x + 1, y + 1})) << x << "," << y;
  EXPECT_TRUE(Drawn.Any_In({150, 100, 151, 101}));   // the axis
  EXPECT_FALSE(Drawn.Any_In({10, 40, 100, 360}));    // left of it
  Plot->Resize();
  EXPECT_FALSE(Drawn.Any_In({180, 40, 290, 360}));   // where the arrows were
  EXPECT_TRUE(Drawn.Any_In({150, 100, 151, 101}));
}

struct End_Case {
  const char* What;
  double K_Depth, Depth, Vx, Vy;
  gui::Point Start, End;
};

TEST_F(Vector_Plot_Test, Maps_Depth_And_Velocity_To_Arrow_Ends) {
  const End_Case Cases[] = {
      {"at the top end", 2, 5, 15, -20, {150, 30}, {180, -10}},
      {"below the top end", 2, 25, -12.5, 7.5, {150, 70}, {125, 85}},
      {"half a pixel rounds to even (down)", 0.5, 8, 1.25, 0.25, {150, 32}, {152, 32}},
      {"half a pixel rounds to even (up)", 0.5, 10, 1.75, 1.25, {150, 32}, {154, 34}},
      {"above the top end", 1, 0, 0, 0, {150, 25}, {150, 25}},
      {"NaN velocity is no arrow length", 1, 5, std::nan(""), std::nan(""), {150, 30}, {150, 30}},
  };
  Plot->SetK_Vx(2);
  Plot->SetK_Vy(2);
  for (const End_Case& c : Cases) {
    SCOPED_TRACE(c.What);
    Plot->SetK_Depth(c.K_Depth);
    Set_Vectors({{c.Depth, c.Vx, c.Vy}});
    Plot->Update_Vectors();
    const auto& v = Plot->Info_Vectors[1];
    EXPECT_EQ((gui::Point{v.Ixd, v.Iyd}), c.Start);
    EXPECT_EQ((gui::Point{v.Ixf, v.Iyf}), c.End);
    EXPECT_FALSE(Plot->No_Vectors_Displayed());
  }
}

// The arrow's pixels are exactly the shaft and the three sides of its head,
// drawn as lines that leave out their end point.
struct Arrow_Case {
  const char* What;
  double Vx, Vy;
  gui::Point Tip, Side1, Side2;
};

TEST_F(Vector_Plot_Test, Draws_Shaft_And_Head) {
  const Arrow_Case Cases[] = {
      {"right", 40, 0, {190, 100}, {185, 102}, {185, 98}},
      {"down", 0, 40, {150, 140}, {148, 135}, {152, 135}},
      {"left", -40, 0, {110, 100}, {115, 98}, {115, 102}},
      {"up", 0, -40, {150, 60}, {152, 65}, {148, 65}},
      {"diagonal", 30, 40, {180, 140}, {175, 137}, {179, 135}},
      {"zero length: head points right", 0, 0, {150, 100}, {145, 102}, {145, 98}},
      {"shorter than the head: head points right", 0, -3, {150, 97}, {145, 99}, {145, 95}},
  };
  Plot->SetK_Depth(1);
  for (const Arrow_Case& c : Cases) {
    SCOPED_TRACE(c.What);
    Plot->Resize();
    Set_Vectors({{75, c.Vx, c.Vy}});  // starts at (150, 100)
    Plot->Update_Vectors();
    gui::Canvas Expected(Plot->Width(), Plot->Height(), Ground);
    Expected.Pen.Color = Vector;
    Expected.Move_To(150, 100);
    Expected.Line_To(c.Tip.X, c.Tip.Y);
    Expected.Line_To(c.Side1.X, c.Side1.Y);
    Expected.Line_To(c.Side2.X, c.Side2.Y);
    Expected.Line_To(c.Tip.X, c.Tip.Y);
    Pixel_Set Want;
    for (int y = 0; y < Plot->Height(); ++y)
      for (int x = 0; x < Plot->Width(); ++x)
        if (Expected.Pixel(x, y) == Vector) Want.insert({x, y});
    EXPECT_EQ(Pixels_Of(Vector), Want);
  }
}

TEST_F(Vector_Plot_Test, A_Small_Plot_Still_Draws_A_Head) {
  Plot->Set_Bounds(10, 10, 60, 80);  // an axis of 52 pixels: 52 div 60 would be 0
  Pump();
  Plot->Resize();
  EXPECT_EQ(Plot->Arrow_Length(), 2);
  EXPECT_EQ(Plot->Arrow_Width(), 1);
  Set_Vectors({{5, 0, 0}});
  Plot->Update_Vectors();
  // The head of a zero-length arrow: tip and back corners.
  const int x = Plot->Xorg(), y = Plot->Yorg();
  EXPECT_EQ(Plot->Canvas().Pixel(x, y), Vector);
  EXPECT_EQ(Plot->Canvas().Pixel(x - 2, y + 1), Vector);
  EXPECT_EQ(Plot->Canvas().Pixel(x - 2, y - 1), Vector);
}

// Every update erases the arrows it drew last and mends what they covered:
// after two updates the plot looks as if only the second had run.
TEST_F(Vector_Plot_Test, Two_Updates_Leave_No_Residue) {
  Plot->SetK_Depth(4);
  const std::vector<std::array<double, 3>> First{
      {5, 0, -60}, {20, 200, 0}, {40, 0, 90}, {60, -200, 10}, {85, 0, 100}, {88, 150, -150}};
  const std::vector<std::array<double, 3>> Second{{5, 30, 20}, {20, -50, 0}, {40, 80, -80}};
  Set_Vectors(First);
  Plot->Update_Vectors();
  Set_Vectors(Second);
  Plot->Update_Vectors();
  const std::vector<gui::TColor> After_Two = Image();

  Plot->Resize();
  Plot->Update_Vectors();
  EXPECT_EQ(After_Two, Image());

  // An update with fewer arrows still erases all those drawn before.
  Plot->Resize();
  const std::vector<gui::TColor> Bare = Image();
  Set_Vectors(First);
  Plot->Update_Vectors();
  Plot->SetNb_Vectors(0);
  Plot->Update_Vectors();
  EXPECT_EQ(Bare, Image());
}

TEST_F(Vector_Plot_Test, Setters_Keep_The_Arrow_Count_Within_The_Table) {
  Plot->SetNb_Vectors(5000);
  EXPECT_EQ(Plot->Nb_Vectors(), vector_plot::Nb_Vectors_Max);
  Plot->SetNb_Vectors(-1);
  EXPECT_EQ(Plot->Nb_Vectors(), 0);
}

// Dragging an end of the axis moves it, and its release fires that end's
// event once; the plot restarts with the new axis.
TEST_F(Vector_Plot_Test, Axis_Ends_Are_Dragged_And_Released) {
  Drag({150, 30}, {152, 80});
  EXPECT_EQ(Plot->Slided_Top_Ofs(), 50);
  EXPECT_EQ(Plot->Yorg(), 80);
  EXPECT_EQ(Plot->Lg_Axe_Y(), 290);
  EXPECT_EQ(Top_Events, 1);
  EXPECT_EQ(Bottom_Events, 0);
  EXPECT_EQ(Plot->Canvas().Pixel(150, 40), Ground);  // the axis starts lower now
  EXPECT_EQ(Plot->Canvas().Pixel(150, 81), Axe);

  Drag({148, 370}, {150, 300});
  EXPECT_EQ(Plot->Slided_Bottom_Ofs(), 70);
  EXPECT_EQ(Plot->Lg_Axe_Y(), 220);
  EXPECT_EQ(Bottom_Events, 1);
  EXPECT_EQ(Top_Events, 1);

  // Above its rest position the top end stops there.
  Drag({150, 80}, {150, 2});
  EXPECT_EQ(Plot->Slided_Top_Ofs(), 0);
  EXPECT_EQ(Plot->Yorg(), 30);
  EXPECT_EQ(Top_Events, 2);

  // A press away from the handles drags nothing and fires nothing.
  Drag({60, 200}, {60, 100});
  Drag({150, 200}, {150, 100});
  EXPECT_EQ(Plot->Yorg(), 30);
  EXPECT_EQ(Plot->Lg_Axe_Y(), 270);
  EXPECT_EQ(Top_Events, 2);
  EXPECT_EQ(Bottom_Events, 1);
}

TEST_F(Vector_Plot_Test, Handles_Show_The_Hand_Pointer) {
  Point_At(150, 30);
  EXPECT_EQ(Plot->Cursor(), gui::Cursor_Shape::Hand);
  Point_At(150, 200);
  EXPECT_EQ(Plot->Cursor(), gui::Cursor_Shape::Arrow);
  Point_At(165, 355);
  EXPECT_EQ(Plot->Cursor(), gui::Cursor_Shape::Hand);
  Point_At(175, 355);
  EXPECT_EQ(Plot->Cursor(), gui::Cursor_Shape::Arrow);
}

// The ends never come closer than 20 pixels, however far one is dragged
// past the other or whatever offsets were stored.
TEST_F(Vector_Plot_Test, Axis_Keeps_Its_Minimum_Length) {
  Drag({150, 30}, {150, 395});
  EXPECT_EQ(Plot->Lg_Axe_Y(), vector_plot::Min_Axe_Length);
  EXPECT_EQ(Plot->Slided_Top_Ofs(), 320);
  EXPECT_EQ(Top_Events, 1);

  Plot->SetSlided_Top_Ofs(0);
  Plot->Resize();
  Drag({150, 370}, {150, 5});
  EXPECT_EQ(Plot->Lg_Axe_Y(), vector_plot::Min_Axe_Length);
  EXPECT_EQ(Plot->Slided_Bottom_Ofs(), 320);
  EXPECT_EQ(Plot->Yorg(), 30);

  Plot->SetSlided_Top_Ofs(300);
  Plot->SetSlided_Bottom_Ofs(300);
  Plot->Resize();
  EXPECT_EQ(Plot->Lg_Axe_Y(), vector_plot::Min_Axe_Length);
  EXPECT_GE(Plot->Slided_Top_Ofs(), 0);
}

// A 2D velocity field along the beam, in four bands of depth flowing right,
// down, left and up; the vertical scale is finer, as the display sets it.
TEST_F(Vector_Plot_Test, Screenshot_Of_A_Field_In_Four_Directions) {
  Form->Set_Color(0x704840);
  Plot->SetColor_Axe(0xFFFFFF);
  Plot->SetColor_Vector(0x0000FF);
  Plot->SetDepth_From(12.5);
  Plot->SetDepth_To(72.5);
  Plot->Resize();
  const int n = 28;
  Plot->SetNb_Vectors(n);
  Plot->SetK_Depth(Plot->Lg_Axe_Y() / 60.0);
  Plot->SetK_Vx(Plot->Lg_Axe_X() / 300.0);
  Plot->SetK_Vy(0.1);
  const double Direction[4][2] = {{1, 0.15}, {0.25, 1}, {-1, 0.15}, {-0.25, -1}};
  for (int i = 1; i <= n; ++i) {
    const double d = static_cast<double>(i - 1) / (n - 1);
    const int band = std::min((i - 1) * 4 / n, 3);
    const double speed = 90 + 150 * std::sin(3.14159265 * std::fmod(d * 4, 1.0));
    auto& v = Plot->Info_Vectors[i];
    v.Depth = 12.5 + 60 * d;
    v.Vx = speed * Direction[band][0];
    v.Vy = speed * Direction[band][1];
  }
  Pump();  // the setters' repaint clears the area, as at a display reset
  Plot->Update_Vectors();
  gui::test::Pump_For(50);
  const std::string path = gui::test::Output_Dir() + "/vector_plot.png";
  ASSERT_TRUE(Form->Save_Screenshot(path));
  const gui::test::Picture shot = gui::test::Picture::Load(path);
  const gui::Rect r = gui::test::Area_In(*Plot, *Form);
  const int axis = r.Left + Plot->Xorg();
  const int top = r.Top + Plot->Yorg();
  const int length = Plot->Lg_Axe_Y();
  // The axis (the arrows start on it), and the depth texts above and below.
  EXPECT_GT(shot.Count({axis - 1, top, axis + 2, top + length}, Plot->Color_Axe()), length * 3 / 4);
  EXPECT_GT(shot.Count_Other({r.Left + 2, r.Top + 2, r.Right - 2, r.Top + 22}, Plot->Color_Ground()), 100);
  EXPECT_GT(shot.Count_Other({r.Left + 2, r.Bottom - 22, r.Right - 2, r.Bottom - 2}, Plot->Color_Ground()), 100);
  // Amid the first band the arrows point right of the axis; amid the third,
  // left of it.
  auto arrows = [&](int left, int right, int from_16th, int to_16th) {
    return shot.Count({left, top + length * from_16th / 16, right, top + length * to_16th / 16}, Plot->Color_Vector());
  };
  EXPECT_GT(arrows(axis + 3, r.Right, 1, 3), 100);
  EXPECT_EQ(arrows(r.Left, axis - 3, 1, 3), 0);
  EXPECT_GT(arrows(r.Left, axis - 3, 9, 11), 100);
  EXPECT_EQ(arrows(axis + 3, r.Right, 9, 11), 0);
}

}  // namespace
