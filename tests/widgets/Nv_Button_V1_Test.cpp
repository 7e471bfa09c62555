/*
 * Drives a TNv_Button_V1 with injected pointer and mouse input and reads back its size, painted
 * pixels, status and event counts. Most tests share a fixture that builds a new form and button
 * each time; they set properties or move and press, pump the message queue so that the input
 * arrives, then compare. Tests of the painting call Repaint before they read the button's canvas.
 * The others build their own form, from a window description or by hand, to check event binding
 * and the size taken before a paint.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>

#include "platform/gui/Application.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Form.h"
#include "platform/gui/Input_Injector.h"
#include "platform/gui/Pointer.h"
#include "support/gui/Gui_Test_Support.h"
#include "platform/gui/Window_Loader.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Panel_V1.h"

namespace {

// Several rounds, so that messages queued while one round is handled get their turn before a test
// looks at the result.
void Pump() {
  for (int i = 0; i < 4; ++i) gui::Application::Instance().Process_Messages();
}

// The bounding box of the pixels that satisfy the predicate (empty when none).
template <class Pred>
gui::Rect Box_Of(const gui::Canvas& C, int W, int H, Pred P) {
  // Starts inside out, so that the first match sets all four sides: a lone pixel at (3, 5) gives
  // {3, 5, 4, 6}, right and bottom being exclusive.
  gui::Rect r{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (P(C.Pixel(x, y))) r = {std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1), std::max(r.Bottom, y + 1)};
  return r.Left == INT_MAX ? gui::Rect{} : r;
}

bool Inside(const gui::Rect& inner, const gui::Rect& outer) {
  return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right && inner.Bottom <= outer.Bottom;
}

std::string Str(const gui::Rect& r) {
  return "[" + std::to_string(r.Left) + ", " + std::to_string(r.Top) + ", " + std::to_string(r.Right) + ", " +
         std::to_string(r.Bottom) + ")";
}

bool Overlap(const gui::Rect& a, const gui::Rect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// A button on a shown form, with its events counted.
class Button_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    gui::test::Ensure_Application();
    Form = std::make_unique<gui::Form>();
    Form->Set_Bounds(20, 20, 400, 300);
    Form->Set_Visible(true);
    Button = new TNv_Button_V1(Form.get());
    Button->Set_Bounds(50, 50, 60, 20);
    Button->SetCaption("On");
    Button->SetCaption_Pos(T_Inside);
    Button->OnChange_State = [this](gui::Control*) { ++Changes; };
    Button->OnMouseEnter = [this](gui::Control*) { ++Enters; };
    Button->OnMouseLeave = [this](gui::Control*) { ++Leaves; };
    // The pointer keeps its place from one test to the next, so it is parked off the button before
    // any test counts enters.
    Point_Away();
  }

  void TearDown() override {
    Form.reset();
    Pump();
  }

  void Point_At(int x, int y) {
    gui::Pointer::Set_Position(Button->Client_To_Screen({x, y}));
    Pump();
  }
  void Point_Away() {
    gui::Pointer::Set_Position(Form->Client_To_Screen({380, 250}));
    Pump();
  }
  // Presses wherever the pointer already is, so Point_At has to come first.
  void Left_Click() {
    gui::Injector().Left_Down();
    gui::Injector().Left_Up();
    Pump();
  }

  std::unique_ptr<gui::Form> Form;
  TNv_Button_V1* Button = nullptr;
  int Changes = 0;
  int Enters = 0;
  int Leaves = 0;
};

struct Layout_Case {
  TCaption_Pos Pos;
  const char* Caption;
  // With a 40 x 25 face, a 14-pixel caption of width Lg; Lg is added to the
  // control width where Wide says so.
  bool Wide;
  int Height;
  gui::Point Face;       // Face.X + Lg where Face_After_Caption
  bool Face_After_Caption;
  gui::Point Caption_At;  // Caption_At.X: -1 centred on the face
};

// The button sizes itself to face and caption and puts the caption on the
// chosen side, outside the face except for T_Inside.
TEST_F(Button_Test, Lays_Out_The_Five_Caption_Positions) {
  // The gap between face and caption is 4 pixels: above or below, the height is 14 + 4 + 25 = 43,
  // and a caption below starts at 25 + 4 = 29. Beside or inside, it is centred in the height, (25
  // - 14) / 2 = 5 rounded down. An empty caption takes neither text height nor gap, which leaves
  // 25.
  const Layout_Case Cases[] = {
      {T_Left, "Gain", true, 25, {4, 0}, true, {0, 5}},
      {T_right, "Gain", true, 25, {0, 0}, false, {44, 5}},
      {T_Top, "Gain", false, 43, {0, 18}, false, {-1, 0}},
      {T_Bottom, "Gain", false, 43, {0, 0}, false, {-1, 29}},
      {T_Inside, "Gain", false, 25, {0, 0}, false, {-1, 5}},
      {T_Top, "", false, 25, {0, 0}, false, {0, 0}},
  };
  Button->SetWidth_Button(40);
  Button->SetHeight_Button(25);
  Button->SetCaption_Height(-14);
  Button->SetAllow_MO_Change(false);
  // Used for measuring only, at the caption's font height, so Lg is the text width the button
  // should have arrived at by itself.
  gui::Canvas Probe(10, 10);
  Probe.Font.Height = -14;
  for (const Layout_Case& c : Cases) {
    SCOPED_TRACE(std::string("position ") + std::to_string(c.Pos) + " caption \"" + c.Caption + "\"");
    Button->SetCaption(c.Caption);
    Button->SetCaption_Pos(c.Pos);
    Button->Repaint();
    const int Lg = Probe.Text_Width(c.Caption);
    const int W = 40 + (c.Wide ? 4 + Lg : 0);
    ASSERT_EQ(Button->Width(), W);
    ASSERT_EQ(Button->Height(), c.Height);

    const gui::Canvas& C = Button->Canvas();
    const gui::TColor Face = Button->Color_Button_Off();
    const gui::TColor Ground = Button->Color_Ground();
    // With T_Left and a caption 30 pixels wide the control is 40 + 4 + 30 = 74 wide and its face
    // runs from 4 + 30 = 34 to 74.
    const int Fx = c.Face.X + (c.Face_After_Caption ? Lg : 0);
    const gui::Rect Face_Rect{Fx, c.Face.Y, Fx + 40, c.Face.Y + 25};
    // The border line around the whole control overlays the face's edges.
    const gui::Rect Visible_Face{std::max(Face_Rect.Left, 1), std::max(Face_Rect.Top, 1),
                                 std::min(Face_Rect.Right, W - 1), std::min(Face_Rect.Bottom, c.Height - 1)};
    // A caption drawn on the face hides some of its pixels but not its outermost ones, so the
    // bounding box still gives the whole face.
    EXPECT_EQ(Str(Box_Of(C, W, c.Height, [&](gui::TColor p) { return p == Face; })), Str(Visible_Face));

    // Whatever is neither face, ground nor border counts as text, which takes in the blended
    // shades at the edges of letters.
    const gui::Rect Text = Box_Of(C, W, c.Height, [&](gui::TColor p) {
      return p != Face && p != Ground && p != Button->Color_BorderTL() && p != Button->Color_BorderBR();
    });
    if (*c.Caption == 0) {
      EXPECT_EQ(Str(Text), Str(gui::Rect{}));
      continue;
    }
    const int Cx = c.Caption_At.X < 0 ? (40 - Lg) / 2 : c.Caption_At.X;
    // The cell is one pixel wider than the measured text, leaving room for a glyph that runs
    // slightly over.
    const gui::Rect Cell{Cx, c.Caption_At.Y, Cx + Lg + 1, c.Caption_At.Y + Probe.Text_Height(c.Caption)};
    EXPECT_TRUE(Inside(Text, Cell)) << "text " << Str(Text) << " cell " << Str(Cell);
    // A stray dot would also lie inside the cell; asking for more than half the text width shows
    // that the caption was really written.
    EXPECT_GT(Text.Width(), Lg / 2);
    EXPECT_EQ(Overlap(Text, Face_Rect), c.Pos == T_Inside);
  }
}

TEST_F(Button_Test, A_Wide_Caption_Beside_A_Narrow_Face) {
  Button->SetWidth_Button(20);
  Button->SetCaption_Pos(T_right);
  gui::Canvas Probe(10, 10);
  Probe.Font.Height = Button->Caption_Height();
  // Narrow letters are added until the text reaches 50 pixels, well over twice the face, whatever
  // the font; a text of 52 pixels would make the button 20 + 4 + 52 = 76 wide.
  std::string Caption = "W";
  while (Probe.Text_Width(Caption) < 50) Caption += "i";
  Button->SetCaption(Caption);
  Button->Repaint();
  EXPECT_EQ(Button->Width(), 20 + 4 + Probe.Text_Width(Caption));
}

struct Press_Case {
  const char* Name;
  bool Disabled;
  bool Right;
  TBtn_State Before, After;
  int Changes;
};

// Every enabled left press toggles and fires once; nothing else does.
TEST_F(Button_Test, Presses_Toggle_And_Fire_Once) {
  const Press_Case Cases[] = {
      {"off to on", false, false, Btn_Off, Btn_On, 1},
      {"on to off", false, false, Btn_On, Btn_Off, 1},
      {"right press", false, true, Btn_Off, Btn_Off, 0},
      {"disabled", true, false, Btn_Off, Btn_Off, 0},
  };
  for (const Press_Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    Button->SetDisabled(c.Disabled);
    Button->SetStatus(c.Before);
    Pump();
    // Reset after the setters and the pump, so that only the press itself can be counted.
    Changes = 0;
    Point_At(10, 10);
    if (c.Right) {
      gui::Injector().Right_Down();
      gui::Injector().Right_Up();
      Pump();
    } else {
      Left_Click();
    }
    EXPECT_EQ(Button->Status(), c.After);
    EXPECT_EQ(Changes, c.Changes);
    Point_Away();
  }
}

TEST_F(Button_Test, A_Press_Acts_Before_The_Release) {
  Point_At(10, 10);
  gui::Injector().Left_Down();
  Pump();
  // The button is still held here, so the toggle comes from the press; the release below must not
  // add a second event.
  EXPECT_EQ(Button->Status(), Btn_On);
  EXPECT_EQ(Changes, 1);
  gui::Injector().Left_Up();
  Pump();
  EXPECT_EQ(Changes, 1);
}

TEST_F(Button_Test, Status_From_Code_Fires_Nothing) {
  Button->SetStatus(Btn_On);
  Button->SetStatus(Btn_Off);
  Button->SetCaption("Other");
  Button->SetDisabled(true);
  Pump();
  EXPECT_EQ(Changes, 0);
}

TEST_F(Button_Test, A_Double_Click_Toggles_Once) {
  Point_At(10, 10);
  // Both clicks are injected at one spot before the queue runs, so the second press belongs to a
  // double click. Counted on its own, it would bring back Btn_Off with two changes.
  gui::Injector().Left_Down();
  gui::Injector().Left_Up();
  gui::Injector().Left_Down();
  gui::Injector().Left_Up();
  Pump();
  EXPECT_EQ(Button->Status(), Btn_On);
  EXPECT_EQ(Changes, 1);
}

TEST_F(Button_Test, The_Border_Shows_The_State) {
  Button->SetAllow_MO_Change(false);
  // Taken once and read after each Repaint, so Canvas() has to keep returning the same canvas.
  const gui::Canvas& C = Button->Canvas();
  Button->Repaint();
  EXPECT_EQ(C.Pixel(0, 10), Button->Color_BorderTL());
  EXPECT_EQ(C.Pixel(Button->Width() - 1, 10), Button->Color_BorderBR());
  Button->SetStatus(Btn_On);
  Button->Repaint();
  EXPECT_EQ(C.Pixel(0, 10), Button->Color_BorderBR());
  EXPECT_EQ(C.Pixel(Button->Width() - 1, 10), Button->Color_BorderTL());
  // Pixel (2, 17) lies near the bottom left corner of the 60 x 20 face, inside the border and
  // clear of the centred caption.
  EXPECT_EQ(C.Pixel(2, 17), Button->Color_Button_On());
}

TEST_F(Button_Test, The_Face_Follows_The_Pointer) {
  const gui::Canvas& C = Button->Canvas();
  Point_At(10, 10);
  Point_At(12, 10);
  EXPECT_EQ(Enters, 1);
  Button->Repaint();
  EXPECT_EQ(C.Pixel(2, 17), Button->Color_MOver());
  Point_Away();
  EXPECT_GE(Leaves, 1);
  Button->Repaint();
  EXPECT_EQ(C.Pixel(2, 17), Button->Color_Button_Off());
}

// A disabled button ignores the pointer and writes its caption in grey.
TEST_F(Button_Test, Disabled_Ignores_The_Pointer_And_Greys_Its_Caption) {
  Button->SetDisabled(true);
  Point_At(10, 10);
  Point_Away();
  EXPECT_EQ(Enters + Leaves, 0);
  Button->Repaint();
  const gui::Canvas& C = Button->Canvas();
  int Grey = 0;
  int Black = 0;
  for (int y = 0; y < Button->Height(); ++y)
    for (int x = 0; x < Button->Width(); ++x) {
      // Each comparison adds 0 or 1. Black is counted over the whole control, border included, so
      // no colour in use may be pure black.
      Grey += C.Pixel(x, y) == 0xBBBBBB;
      Black += C.Pixel(x, y) == 0x000000;
    }
  EXPECT_GT(Grey, 5);
  EXPECT_EQ(Black, 0);
}

TEST_F(Button_Test, An_Unknown_Bitmap_Leaves_The_Face_Plain) {
  Button->SetCaption("");
  Button->SetImage_Name_Off("No_Such_Picture");
  Button->SetImage_Visible(true);
  Button->SetImage_Size(16);
  Button->SetAllow_MO_Change(false);
  Button->Repaint();
  const gui::Canvas& C = Button->Canvas();
  // The loops leave out the one-pixel border of the 60 x 20 button, and ASSERT stops at the first
  // wrong pixel, giving its position.
  for (int y = 1; y < 19; ++y)
    for (int x = 1; x < 59; ++x) ASSERT_EQ(C.Pixel(x, y), Button->Color_Button_Off()) << x << ", " << y;
}

struct Bitmap_Case {
  const char* Name;
  TImage_Position Position;
  TBtn_State Status;
  int Xofs, Yofs;
  gui::Point At;  // the bitmap's top-left corner on a 60 x 25 face
};

// The state's bitmap is drawn at its own size, its white pixels leaving the
// face visible, on the left or centred by the nominal Image_Size.
TEST_F(Button_Test, Draws_The_Bitmap_Of_Its_State_With_White_Transparent) {
  // At the nominal size of 19 the picture is centred on the 60 x 25 face at (60 - 19) / 2 = 20 and
  // (25 - 19) / 2 = 3, for whichever bitmap is shown. The offsets are then added: {4 + 3, 3 - 2} =
  // {7, 1}.
  const Bitmap_Case Cases[] = {
      {"on the left, off", On_Left, Btn_Off, 0, 0, {4, 3}},
      {"centred, on", On_Center, Btn_On, 0, 0, {20, 3}},
      {"shifted", On_Left, Btn_Off, 3, -2, {7, 1}},
  };
  const gui::Bitmap Off = gui::Bitmap::Load("REPERTOIRE_19X19");
  const gui::Bitmap On = gui::Bitmap::Load("New_Repertoire_32X32");
  ASSERT_FALSE(Off.Empty());
  ASSERT_FALSE(On.Empty());
  Button->SetCaption("");
  Button->SetWidth_Button(60);
  Button->SetHeight_Button(25);
  // The letter case differs from the names loaded above, so the button has to find its pictures
  // regardless of case.
  Button->SetImage_Name_Off("repertoire_19x19");
  Button->SetImage_Name_On("NEW_REPERTOIRE_32X32");
  Button->SetImage_Size(19);
  Button->SetImage_Visible(true);
  Button->SetAllow_MO_Change(false);
  for (const Bitmap_Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    Button->SetImage_Position(c.Position);
    Button->SetStatus(c.Status);
    Button->SetImage_Xofs(c.Xofs);
    Button->SetImage_Yofs(c.Yofs);
    Button->Repaint();
    const gui::Bitmap& B = c.Status == Btn_On ? On : Off;
    const gui::TColor Face = c.Status == Btn_On ? Button->Color_Button_On() : Button->Color_Button_Off();
    const gui::Canvas& C = Button->Canvas();
    int Mismatches = 0;
    for (int y = 1; y < 24; ++y)
      for (int x = 1; x < 59; ++x) {
        // Maps a canvas pixel back into the picture. In the shifted case (7, 1) reads its pixel
        // (0, 0), while (6, 1) reads (-1, 0), off the picture, where clNone stands for no pixel
        // and the face must show.
        const gui::TColor P = B.Pixel(x - c.At.X, y - c.At.Y);
        const gui::TColor Expected = P == gui::clNone || P == gui::clWhite ? Face : P;
        Mismatches += C.Pixel(x, y) != Expected;
      }
    EXPECT_EQ(Mismatches, 0);
  }
}

// Window descriptions set the properties and bind the events by name.
TEST_F(Button_Test, Publishes_Its_Properties_And_Events_By_Name) {
  const gui::Value::Object Font{{"Style", gui::Value::Array{"Bold"}}};
  const std::pair<const char*, gui::Value> Props[] = {
      {"Width_Button", 70},       {"Height_Button", 22},     {"Color_BorderTL", 1},    {"Color_BorderBR", 2},
      {"Color_Ground", 3},        {"Color_Button_On", 4},    {"Color_Button_Off", 5},  {"Color_MOver", 6},
      {"Rounded", true},          {"NbPixRounded", 3},       {"Status", "Btn_On"},     {"Tag_Str", "Pnl_File"},
      {"Caption_Pos", "T_right"}, {"Image_Xofs", 1},         {"Image_Yofs", 2},        {"Caption", "Record"},
      {"Caption_Font", Font},     {"Caption_Height", -12},   {"Caption_Color", "$00FF00"}, {"Caption_Xofs", 3},
      {"Caption_Yofs", 4},        {"Image_Name_On", ""},     {"Image_Name_Off", ""},   {"Image_Size", 16},
      {"Image_Visible", true},    {"Image_Position", "On_Center"}, {"Allow_MC_Change", true},
      {"Allow_MO_Change", false}, {"Disabled", true},
  };
  for (const auto& [Name, V] : Props) EXPECT_TRUE(Button->Set_Property(Name, V)) << Name;
  EXPECT_EQ(Button->Width_Button(), 70);
  EXPECT_EQ(Button->Status(), Btn_On);
  EXPECT_EQ(Button->Tag_Str(), "Pnl_File");
  EXPECT_EQ(Button->Caption_Pos(), T_right);
  EXPECT_TRUE(Button->Caption_Font().Bold);
  EXPECT_EQ(Button->Caption_Color(), 0x00FF00);
  EXPECT_EQ(Button->Image_Position(), On_Center);
  EXPECT_TRUE(Button->Disabled());
  EXPECT_EQ(Changes, 0);
  EXPECT_THROW(Button->Set_Property("Caption_Pos", "T_Middle"), gui::Value_Error);

  // Extreme values from a description lay out without overflow.
  for (const char* Name : {"Width_Button", "Height_Button", "Caption_Height", "Image_Size", "NbPixRounded"})
    Button->Set_Property(Name, 2147483647);
  // With the caption on top the width is that of the face alone, so the 2048 checked below is
  // where the huge Width_Button is cut off.
  Button->SetCaption_Pos(T_Top);
  Button->Repaint();
  EXPECT_EQ(Button->Width(), 2048);
  EXPECT_GE(Button->Height(), 0);

  for (const char* Event : {"OnChange_State", "OnMouseEnter", "OnMouseLeave"})
    EXPECT_EQ(Button->Bind_Event(Event, gui::Event_Handler(gui::TNotify_Event([](gui::Control*) {}))), "") << Event;
}

class TRecorder_Scr : public gui::Form {
 public:
  // The name registered here must equal the one in the events of Recorder_Window, as loading binds
  // the handler by that text.
  TRecorder_Scr() { Register_Handler("Btn_RecordChange_State", &TRecorder_Scr::Btn_RecordChange_State); }
  void Btn_RecordChange_State(gui::Control* Sender) {
    ++Changes;
    Last = Sender;
  }
  int Changes = 0;
  gui::Control* Last = nullptr;
};

// The button gives the size of its face and works out its outer size itself. The picture name must
// stay in the text, as a later test replaces it.
const char* const Recorder_Window = R"json({
  "name": "Recorder_Scr",
  "properties": {"ClientWidth": 300, "ClientHeight": 200},
  "children": [
    {"class": "TNv_Panel_V1", "name": "Pnl_Recorder",
     "properties": {"Left": 10, "Top": 10, "Width": 200, "Height": 100, "Caption": "Recorder",
                    "Panel_State": "On", "Icon_Visible": false, "Color_Panel_On": "$202840"},
     "children": [
       {"class": "TNv_Button_V1", "name": "Btn_Record",
        "properties": {"Left": 20, "Top": 40, "Width_Button": 50, "Height_Button": 20, "Caption": "Record",
                       "Caption_Pos": "T_Inside", "Image_Name_On": "REPERTOIRE_19X19", "Status": "Btn_Off"},
        "events": {"OnChange_State": "Btn_RecordChange_State"}}
     ]}
  ]
})json";

// A window description builds both controls, and a press on the button
// reaches the handler it names.
TEST(Button_Description, Builds_The_Controls_And_Binds_The_Handler) {
  gui::test::Ensure_Application();
  TRecorder_Scr Form;
  gui::Load_Window(Form, Recorder_Window, "Recorder_Scr");
  auto* Pnl = Form.Find_As<TNv_Panel_V1>("Pnl_Recorder");
  auto* Btn = Form.Find_As<TNv_Button_V1>("Btn_Record");
  ASSERT_NE(Pnl, nullptr);
  ASSERT_NE(Btn, nullptr);
  EXPECT_EQ(Pnl->Panel_State(), TState::On);
  EXPECT_EQ(Btn->Parent(), Pnl);
  EXPECT_EQ(Btn->Caption_Pos(), T_Inside);

  Form.Set_Visible(true);
  Pump();
  gui::Pointer::Set_Position(Btn->Client_To_Screen({10, 10}));
  Pump();
  gui::Injector().Left_Down();
  gui::Injector().Left_Up();
  Pump();
  EXPECT_EQ(Form.Changes, 1);
  EXPECT_EQ(Form.Last, Btn);
  EXPECT_EQ(Btn->Status(), Btn_On);
}

TEST(Button_Description, An_Unknown_Picture_Name_Fails_Naming_It) {
  gui::test::Ensure_Application();
  std::string Text = Recorder_Window;
  // 16 is the length of the replaced name. Were it missing, find would return npos and replace
  // would throw std::out_of_range.
  Text.replace(Text.find("REPERTOIRE_19X19"), 16, "No_Such_Picture");
  TRecorder_Scr Form;
  try {
    gui::Load_Window(Form, Text, "Recorder_Scr");
    FAIL() << "loaded";
  } catch (const gui::Description_Error& e) {
    EXPECT_NE(std::string(e.what()).find("Btn_Record"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("No_Such_Picture"), std::string::npos) << e.what();
  }
}

}  // namespace

// Panels are laid out before they are ever shown: a button hidden since its
// creation has the size of its face and caption as soon as they are set.
TEST(Button_Size, Follows_Its_Face_And_Caption_Before_Any_Paint) {
  gui::test::Ensure_Application();
  gui::Form Form;
  auto* Hidden = new TNv_Button_V1(&Form);
  Hidden->Set_Visible(false);
  Hidden->SetCaption_Pos(T_Inside);
  Hidden->SetWidth_Button(120);
  Hidden->SetHeight_Button(22);
  EXPECT_EQ(Hidden->Width(), 120);
  EXPECT_EQ(Hidden->Height(), 22);
  Hidden->SetCaption("Show floating PRF panel");
  Hidden->SetCaption_Pos(T_right);
  // T_right adds the 4-pixel gap and the text to the 120-pixel face, so any text at all makes it
  // wider than 124.
  EXPECT_GT(Hidden->Width(), 120 + 4);
  const int Wide = Hidden->Width();
  Hidden->SetCaption("PRF");
  EXPECT_LT(Hidden->Width(), Wide);
}

TEST(Button_Size, A_Caption_Moved_Right_Widens_The_Button) {
  gui::test::Ensure_Application();
  gui::Form Form;
  auto* B = new TNv_Button_V1(&Form);
  B->SetWidth_Button(13);
  B->SetHeight_Button(13);
  B->SetCaption("Show cursors");
  B->SetCaption_Pos(T_right);
  const int Plain = B->Width();
  // A caption shifted by 2 pixels needs 2 more on the right, and the width follows at once,
  // without a paint.
  B->SetCaption_Xofs(2);
  EXPECT_EQ(B->Width(), Plain + 2);
}
