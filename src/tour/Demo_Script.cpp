/*
 * Turns the short calls a chapter is written in into pointer moves, panels and control changes,
 * mostly by forwarding to Demo_base and Console. Point helpers look a control up by name at each
 * call and convert its client position to screen coordinates, so they follow a window or panel
 * that has moved. Chapters pass those points to Glide, then click, type or show a tip where the
 * pointer stands, so the glide must come first. The observer set for picks is the only state kept
 * here.
 */
#include "tour/Demo_Script.h"

#include "engine/Quor_Data.h"
#include "mainwindow/Main_Scr.h"
#include "platform/gui/Pointer.h"
#include "platform/gui/Std_Controls.h"
#include "tour/Console.h"
#include "tour/Demo_base.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace Demo_Script {

namespace {

// Typing waits this long around the double click and after each key.
constexpr int32_t Typing_Delay = 500;

// Empty until set; Pick then just returns its point.
TPick_Observer g_pick_observer;

}  // namespace

void Set_Pick_Observer(TPick_Observer Observer) { g_pick_observer = std::move(Observer); }

gui::Point Pick(const std::string& Entry, gui::Point At) {
  if (g_pick_observer) g_pick_observer(Entry, At);
  return At;
}

gui::Point Beside_Centre(const std::string& Name, int32_t Dx) {
  const gui::Point c = Centre(Name);
  return Pick(Name, {c.X + Dx, c.Y});
}

gui::Point Right_Of_Left(const std::string& Name, int32_t Dx) {
  return Pick(Name, {Screen_Rect(Name).Left + Dx, Row_Of(Name)});
}

// The unadjusted point stands when the name is no value button or has no field. With a field
// spanning X 300 to 360 and the button's centre at 280, a Dx of 10 gives 290, outside the field,
// so X becomes 330.
gui::Point In_Value_Field(const std::string& Name, int32_t Dx) {
  const gui::Point c = Centre(Name);
  gui::Point At{c.X + Dx, c.Y};
  const auto* b = Main_Scr != nullptr ? Main_Scr->Find_As<TNv_Value_Button_V1>(Name) : nullptr;
  if (const gui::Control* Field = b != nullptr ? b->Num() : nullptr) {
    const gui::Point p = Demo_base::Client_Position(*Field);
    const gui::Point o{Demo_base::Screen_X(p.X), Demo_base::Screen_Y(p.Y)};
    const gui::Rect r{o.X, o.Y, o.X + Field->Width(), o.Y + Field->Height()};
    if (!r.Contains(At)) At = {o.X + Field->Width() / 2, o.Y + Field->Height() / 2};
  }
  return Pick(Name, At);
}

// The separator goes before each line but the first, so no text ends in CR LF and an empty string
// gives a blank line.
std::string Lines(std::initializer_list<const char*> Lines) {
  std::string text;
  bool first = true;
  for (const char* l : Lines) {
    if (!first) text += "\r\n";
    text += l;
    first = false;
  }
  return text;
}

gui::Point Centre(const std::string& Name) { return Demo_base::Centre_Of(Name); }

gui::Point Corner_Plus(const std::string& Name, int32_t Dx, int32_t Dy) {
  const gui::Control* c = Control(Name);
  // A missing control yields the pointer's own position, so a glide there stays put.
  if (c == nullptr) return Pointer();
  const gui::Point p = Demo_base::Client_Position(*c);
  return {Demo_base::Screen_X(p.X + Dx), Demo_base::Screen_Y(p.Y + Dy)};
}

gui::Point Menu_Bar(const std::string& Button) { return Demo_base::Menu_Bar_Point(Button); }

int32_t Menu_Row() {
  const gui::Control* Menu = Control("Pnl_Menu");
  return Menu != nullptr ? Demo_base::Screen_Y(Menu->Top() + Menu->Height() / 2) : Pointer().Y;
}

int32_t Row_Of(const std::string& Name) {
  // Demo_base::Row_Of would answer 0 for a missing control, sending the pointer to the top of the
  // screen.
  return Control(Name) != nullptr ? Demo_base::Row_Of(Name) : Pointer().Y;
}

gui::Rect Screen_Rect(const std::string& Name) {
  const gui::Control* c = Control(Name);
  if (c == nullptr) return {};
  const gui::Point p = Demo_base::Client_Position(*c);
  const int32_t X = Demo_base::Screen_X(p.X);
  const int32_t Y = Demo_base::Screen_Y(p.Y);
  return {X, Y, X + c->Width(), Y + c->Height()};
}

gui::Point Pointer() { return gui::Pointer::Position(); }

void Glide(gui::Point To, int32_t Speed) { Console::Move_Cursor_To(To.X, To.Y, Speed); }
void Glide(int32_t X, int32_t Y, int32_t Speed) { Console::Move_Cursor_To(X, Y, Speed); }

void Down_To_Row_Of(const std::string& Name, int32_t Speed) {
  const gui::Rect Entry = Screen_Rect(Name);
  // An entry spanning X 100 to 220 keeps a pointer at 150 on its column; one at 220 is already
  // outside and goes to the centre, 160.
  const int32_t X = Pointer().X;
  // Straight down from the menu button lands in the panel's first column.
  const bool Under = Entry.Left <= X && X < Entry.Right;
  Glide(Pick(Name, {Under ? X : Centre(Name).X, Row_Of(Name)}), Speed);
}
void Up_To_Menu_Row(int32_t Speed) { Glide(Pointer().X, Menu_Row(), Speed); }

// Positive Units block until the tip has closed; with 0 the call returns at once and Hide_Tip must
// take it down.
void Tip(const std::string& Text, int32_t Units) { Demo_base::Show_Demo_Small(Text, Units); }
void Hide_Tip() { Hide("Pnl_Demo_Small"); }
void Big(const std::string& Text) { Demo_base::Show_Demo_Big(Text); }
// Waits without a time-out and leaves Q.Execution_Code at Cmd_None, so calling it after Load would
// drop the posted restart.
void Panel(const std::string& Title, const std::string& Text) { Demo_base::Show_Demo_Pnl(Title, Text, "", "Continue", 0); }
// Blocks for one delay before the double click, one after it and one per key: "10" takes 4 x 500 =
// 2000 units.
void Types(const std::string& Value) { Demo_base::Slow_Number_Introduction(Value, Typing_Delay); }
void Wait(int32_t Units) { Console::Wait_Units(Units); }
void Press() { Console::Mouse_Drag_Mode_On(); }
void Release() { Console::Mouse_Drag_Mode_Off(); }
void Pump() { Demo_base::Pump(); }

gui::Control* Control(const std::string& Name) { return Demo_base::Control_Named(Name); }

TNv_Button_V1* Button(const std::string& Name) {
  return Main_Scr != nullptr ? Main_Scr->Find_As<TNv_Button_V1>(Name) : nullptr;
}

void Show_In_Front(const std::string& Name) {
  if (gui::Control* c = Control(Name)) {
    c->Set_Visible(true);
    c->Bring_To_Front();
    c->Repaint();
  }
  // Runs even when the control is missing, so pending messages are handled either way.
  Pump();
}

void Hide(const std::string& Name) {
  if (gui::Control* c = Control(Name)) c->Set_Visible(false);
}

void Bring_To_Front(const std::string& Name) {
  if (gui::Control* c = Control(Name)) c->Bring_To_Front();
}

void Set_Button(const std::string& Name, bool On) {
  if (TNv_Button_V1* b = Button(Name)) b->SetStatus(On ? Btn_On : Btn_Off);
}

void Set_Caption(const std::string& Name, const std::string& Caption) {
  if (TNv_Button_V1* b = Button(Name)) b->SetCaption(Caption);
}

bool Load(const std::string& File) { return Demo_base::Load_Demo_File(File, Demo_base::TMissing_Message::Error); }

// ---- Clicks and list picks of chapters 90 to 140

void Click() { Console::Mouse_Left_Click(); }
void Right_Click() { Console::Mouse_Right_Click(); }
void Set_Cursor_Pos(gui::Point P) { gui::Pointer::Set_Position(P); }

int32_t List_Pick_Offset(const std::string& Combo, int32_t Script_Offset, int32_t Index) {
  const auto* c = Main_Scr != nullptr ? Main_Scr->Find_As<gui::Combo_Box>(Combo) : nullptr;
  if (c == nullptr) return Script_Offset;
  const int32_t Top = c->List_Row_Top(Index);
  const int32_t h = c->List_Row_Height();
  // With rows 16 high and item 2 at 32, an offset of 40 is kept, while 50 falls on the next row
  // and becomes 32 + 8 = 40. A height of 0 or less gives no row to aim at.
  if (h <= 0 || (Script_Offset >= Top && Script_Offset < Top + h)) return Script_Offset;
  return Top + h / 2;
}

}  // namespace Demo_Script
