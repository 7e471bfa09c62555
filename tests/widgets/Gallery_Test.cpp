// Screenshots of panels and toggle buttons in every style, caption position
// and state, written to <build tree>/shots/ to be looked at, and read back
// for the colours each style must show.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>

#include "platform/gui/Application.h"
#include "platform/gui/Form.h"
#include "platform/gui/Pointer.h"
#include "support/gui/Gui_Test_Support.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Panel_V1.h"

namespace {

constexpr gui::TColor Window_Color = 0x3A2A24;
constexpr gui::TColor Caption_Text = 0xF0E0D0;
constexpr gui::TColor Disabled_Caption = 0xBBBBBB;  // the greyed captions of disabled buttons

gui::Font Caption_Font(int height, gui::TColor color, bool bold = false) {
  gui::Font f;
  f.Height = height;
  f.Color = color;
  f.Bold = bold;
  return f;
}

// The panel is never deleted in these tests: the raw pointer is for use while the form still
// lives. The icon is off by default here; the border style test sets it again from each style.
TNv_Panel_V1* Add_Panel(gui::Control* parent, int x, int y, int w, int h, const std::string& caption) {
  auto* p = new TNv_Panel_V1(parent);
  p->Set_Bounds(x, y, w, h);
  p->SetIcon_Visible(false);
  // The caption has a colour of its own so that its pixels can be counted in the screenshot.
  p->SetCaption_Font(Caption_Font(-11, Caption_Text, true));
  p->SetCaption(caption);
  return p;
}

// The ground comes from the parent's Off colour, whatever state the parent is in, so a caller
// whose panel is On has to set the ground again.
TNv_Button_V1* Add_Button(TNv_Panel_V1* parent, int x, int y, const std::string& caption, TCaption_Pos pos) {
  auto* b = new TNv_Button_V1(parent);
  b->Set_Bounds(x, y, 60, 20);
  b->SetColor_Ground(parent->Color_Panel_Off());
  // A caption inside lies on the button's face and is white; the others lie on the panel and take
  // the colour of the panel's own caption.
  b->SetCaption_Color(pos == T_Inside ? 0xFFFFFF : Caption_Text);
  b->SetCaption(caption);
  b->SetCaption_Pos(pos);
  return b;
}

// Writes the form's screenshot and reads it back (empty when it failed).
gui::test::Picture Shoot(gui::Form& form, const std::string& name) {
  // Lets the window handle its pending messages, painting among them, before the capture is taken.
  gui::test::Pump_For(100);
  const std::string path = gui::test::Output_Dir() + "/" + name;
  // An empty picture stands for the failure, so each test asserts that the shot is not empty
  // before it reads pixels.
  if (!form.Save_Screenshot(path)) return {};
  return gui::test::Picture::Load(path);
}

// Builds one panel for each style with three buttons on it, takes a single screenshot of them all,
// then goes through the same table again to check a few chosen pixels of each panel.
TEST(Gallery, Panels_In_Every_Border_Style) {
  gui::test::Ensure_Application();
  gui::Form form;
  form.Set_Color(Window_Color);
  form.Set_Client_Size(620, 300);
  form.Set_Visible(true);

  // An empty Caption moves the buttons up and makes the test expect no caption pixels at all.
  // Labels go to the command button, then to the two small toggles below it.
  struct Style {
    const char* Caption;
    TState State;
    bool Frame;
    bool Rounded;
    bool Icon;
    const char* Labels[3];
  };
  const Style Styles[] = {
      {"", TState::Off, false, true, false, {"Raised", "Rounded", "Off"}},
      {"", TState::On, false, true, false, {"Sunk", "Rounded", "On"}},
      {"", TState::Grayed, false, false, false, {"Grayed", "Square", "Corner"}},
      {"", TState::Off, true, true, false, {"Frame", "Width 2", "Rounded"}},
      {"Trigger", TState::Off, false, true, false, {"Internal", "Rising edge", "Falling edge"}},
      {"Recorder", TState::On, false, true, true, {"Record", "Loop", "Pause"}},
      {"Sound speed", TState::Off, true, true, true, {"Apply", "Water", "Oil"}},
      {"Filters", TState::Off, true, false, false, {"Low pass", "Moving avg", "Median"}},
  };
  // Kept in the order of Styles, so that index k finds both the panel and what it must show after
  // the screenshot.
  TNv_Panel_V1* panels[std::size(Styles)] = {};
  int i = 0;
  for (const Style& s : Styles) {
    TNv_Panel_V1* p = panels[i] = Add_Panel(&form, 20 + (i % 4) * 150, 20 + (i / 4) * 140, 130, 120, s.Caption);
    p->SetPanel_State(s.State);
    p->SetCadre_Visible(s.Frame);
    p->SetRounded(s.Rounded);
    p->SetIcon_Visible(s.Icon);
    p->SetColor_Icon(0xFFFFFF);
    // Some content, as the windows have it.
    const gui::TColor Body = s.State == TState::On ? p->Color_Panel_On() : p->Color_Panel_Off();
    // Room for the caption when there is one. The last button starts at 34 + 52 = 86 at the lowest
    // and ends by 106, which leaves the body bare at row 110, where it is sampled.
    const int y = s.Caption[0] ? 34 : 22;
    TNv_Button_V1* cmd = Add_Button(p, 15, y, s.Labels[0], T_Inside);
    cmd->SetWidth_Button(100);
    // Replaces the Off colour that Add_Button gave, which would show as a patch on a panel that is
    // On.
    cmd->SetColor_Ground(Body);
    TNv_Button_V1* opt = Add_Button(p, 15, y + 30, s.Labels[1], T_right);
    opt->SetWidth_Button(14);
    opt->SetHeight_Button(14);
    opt->SetColor_Ground(Body);
    // Odd panels have this toggle on, so both states appear among the styles.
    opt->SetStatus(i % 2 ? Btn_On : Btn_Off);
    TNv_Button_V1* top = Add_Button(p, 15, y + 52, s.Labels[2], T_right);
    top->SetWidth_Button(14);
    top->SetHeight_Button(14);
    top->SetColor_Ground(Body);
    ++i;
  }
  const gui::test::Picture shot = Shoot(form, "panels.png");
  ASSERT_FALSE(shot.Empty());
  // The panels end at x = 470 + 130 = 600 and y = 160 + 120 = 280, so this point is on the bare
  // form.
  EXPECT_EQ(shot.Pixel(610, 290), Window_Color);
  for (size_t k = 0; k < std::size(Styles); ++k) {
    const Style& s = Styles[k];
    const TNv_Panel_V1& p = *panels[k];
    SCOPED_TRACE(std::string(s.Labels[0]) + " / " + s.Caption);
    const gui::Rect r = gui::test::Area_In(p, form);
    // Body in the state's colour below the content; the left edge lit when
    // raised, shaded when sunk, the frame's colour when framed.
    const gui::TColor body = s.State == TState::On ? p.Color_Panel_On() : p.Color_Panel_Off();
    EXPECT_EQ(shot.Pixel(r.Right - 10, r.Bottom - 10), body);
    // The frame wins over the state. Without one, On puts the bottom-right colour on the left
    // edge, which makes the panel look sunk; Off and Grayed both keep the top-left colour.
    const gui::TColor edge =
        s.Frame ? p.Color_Cadre() : s.State == TState::On ? p.Color_BorderBR() : p.Color_BorderTL();
    // Row 60 is halfway down the panel, well away from the corners.
    EXPECT_EQ(shot.Pixel(r.Left, r.Top + 60), edge);
    // A rounded corner leaves the ground showing; a square one is border.
    EXPECT_EQ(shot.Pixel(r.Left, r.Top), s.Rounded ? p.Color_Ground() : edge);
    // Only the top 16 rows are counted: the toggles' captions have the same colour, but those
    // buttons start at row 52 or lower.
    const int caption_ink = shot.Count({r.Left, r.Top, r.Right, r.Top + 16}, Caption_Text);
    if (s.Caption[0]) {
      EXPECT_GT(caption_ink, 30);
    } else {
      EXPECT_EQ(caption_ink, 0);
    }
  }
}

// Shows a grid of toggles, one row for each state and one column for each caption position, and
// below it a panel of buttons with bitmaps. The pointer is put on one toggle before the single
// screenshot that all the checks read.
TEST(Gallery, Toggle_Buttons_In_Every_Caption_Position_And_State) {
  gui::test::Ensure_Application();
  gui::Form form;
  form.Set_Color(Window_Color);
  form.Set_Client_Size(640, 456);
  // Moves the form only: the size that followed from the client size is handed back unchanged.
  form.Set_Bounds(40, 40, form.Width(), form.Height());
  form.Set_Visible(true);

  struct Position {
    const char* Caption;
    TCaption_Pos Pos;
  };
  const Position Positions[] = {
      {"Left", T_Left}, {"Right", T_right}, {"Top", T_Top}, {"Bottom", T_Bottom}, {"Inside", T_Inside}};
  // The index carries the meaning: the loops below turn on row 1, disable row 2 and round row 3.
  const char* Rows[] = {"Off", "On", "Disabled", "Rounded, pointer over the last"};
  TNv_Button_V1* hovered = nullptr;
  TNv_Button_V1* toggles[4][5] = {};
  for (int r = 0; r < 4; ++r) {
    TNv_Panel_V1* row = Add_Panel(&form, 10, 10 + r * 84, 620, 76, Rows[r]);
    for (int c = 0; c < 5; ++c) {
      TNv_Button_V1* b = toggles[r][c] = Add_Button(row, 16 + c * 122, 28, Positions[c].Caption, Positions[c].Pos);
      b->SetStatus(r == 1 ? Btn_On : Btn_Off);
      b->SetDisabled(r == 2);
      b->SetRounded(r == 3);
      if (r == 3 && c == 4) hovered = b;
    }
  }

  TNv_Panel_V1* pics = Add_Panel(&form, 10, 346, 620, 100, "With bitmaps");
  // Local to this test and not the gui::test::Picture that holds the screenshot.
  struct Picture {
    const char* Caption;
    TCaption_Pos Pos;
    TBtn_State Status;
    TImage_Position Image_Pos;
    int W, H, Size;
    gui::TColor Mark;  // a colour of the picture the state shows
  };
  constexpr gui::TColor Folder = 0x50C8F0, Green_Plus = 0x288C14, Tap = 0x968278;
  const Picture Pictures[] = {
      {"", T_Top, Btn_Off, On_Center, 28, 26, 19, Folder},
      {"", T_Top, Btn_On, On_Center, 40, 40, 32, Green_Plus},
      {"Browse", T_right, Btn_Off, On_Left, 28, 26, 19, Folder},
      {"Open", T_Inside, Btn_Off, On_Left, 80, 26, 19, Folder},
      {"Folder", T_Bottom, Btn_On, On_Center, 40, 40, 32, Green_Plus},
      {"Tap", T_Top, Btn_Off, On_Center, 40, 40, 32, Tap},
  };
  TNv_Button_V1* pictured[std::size(Pictures)] = {};
  int x = 16;
  for (const Picture& p : Pictures) {
    // The address difference gives the index, which works only because p refers into the array; a
    // copy would break it.
    TNv_Button_V1* b = pictured[&p - Pictures] = Add_Button(pics, x, 34, p.Caption, p.Pos);
    b->SetWidth_Button(p.W);
    b->SetHeight_Button(p.H);
    b->SetImage_Size(p.Size);
    b->SetImage_Position(p.Image_Pos);
    // The 19 pixel picture is the same in both states. The 32 pixel one changes with the state, so
    // Mark must be Tap for Btn_Off and Green_Plus for Btn_On.
    b->SetImage_Name_Off(p.Size == 19 ? "REPERTOIRE_19X19" : "ROBINET_32X32");
    b->SetImage_Name_On(p.Size == 19 ? "REPERTOIRE_19X19" : "New_Repertoire_32X32");
    b->SetImage_Visible(true);
    b->SetColor_Button_Off(0xE8E0D8);  // pictures read best on a light face
    b->SetColor_Button_On(0xC8B8A8);
    if (p.Pos == T_Inside) b->SetCaption_Color(0x000000);
    b->SetStatus(p.Status);
    x += 96;
  }

  hovered->SetCaption_Color(0x000000);  // dark on the bright mouse-over face
  gui::test::Pump_For(50);
  // The middle of the 60 by 20 button. The move has to come before Shoot, whose pumping lets the
  // button react to the pointer before the capture.
  gui::Pointer::Set_Position(hovered->Client_To_Screen({30, 10}));
  const gui::test::Picture shot = Shoot(form, "buttons.png");
  ASSERT_FALSE(shot.Empty());
  // Each face in its state's colour (the bright one under the pointer), and
  // its caption beside or on it, greyed when disabled.
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 5; ++c) {
      SCOPED_TRACE(std::string(Rows[r]) + " / " + Positions[c].Caption);
      const TNv_Button_V1& b = *toggles[r][c];
      const gui::Rect area = gui::test::Area_In(b, form);
      // The hovered button is tested for first, since its status is Off and it would otherwise be
      // expected in the Off colour.
      const gui::TColor face = &b == hovered ? b.Color_MOver() : r == 1 ? b.Color_Button_On() : b.Color_Button_Off();
      // 600 is half of 60 by 20, the size given by Add_Button; the caption may cover some of the
      // face.
      EXPECT_GT(shot.Count(area, face), 600);
      EXPECT_GT(shot.Count(area, r == 2 ? Disabled_Caption : b.Caption_Color()), 5);
      if (r == 2) {
        // Greying must replace the normal colour entirely, not just add to it.
        EXPECT_EQ(shot.Count(area, b.Caption_Color()), 0);
      }
    }
  }
  for (size_t k = 0; k < std::size(Pictures); ++k) {
    // The index is traced because two of the captions are empty.
    SCOPED_TRACE(k);
    EXPECT_GT(shot.Count(gui::test::Area_In(*pictured[k], form), Pictures[k].Mark), 40);
  }
}

}  // namespace
