#pragma once
// The words the tour's chapters are written in, over the engine's panels
// and the synthetic pointer: glides to controls of the main window, tips,
// large panels, typed values, waits and single message passes. Durations
// are tour units.
//   Demo_Script::Glide(Demo_Script::Menu_Bar("Btn_Menu_Filters"), 1000);
//   Demo_Script::Down_To_Row_Of("Btn_MoveAver", 500);       // into the drop panel
//   Demo_Script::Tip("A mouse click enables the moving average filter", Show_Demo_Small_Delay);
//   Demo_Script::Types("10");                                // into the field under the pointer
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "platform/gui/Types.h"

namespace gui {
class Control;
}
class TNv_Button_V1;

namespace Demo_Script {

// Lines joined by CR LF, as the tour's panels take their texts.
std::string Lines(std::initializer_list<const char*> Lines);

// ---- Points of the main window (screen coordinates)
// The centre of the named control.
gui::Point Centre(const std::string& Name);
// The point Dx, Dy from the named control's top-left corner.
gui::Point Corner_Plus(const std::string& Name, int32_t Dx, int32_t Dy);
// The menu-bar point of a menu button: its centre X on the bar's centre row.
gui::Point Menu_Bar(const std::string& Button);
// The menu bar's centre row.
int32_t Menu_Row();
// The centre row of the named control.
int32_t Row_Of(const std::string& Name);
// The named control's screen rectangle ({} when there is none).
gui::Rect Screen_Rect(const std::string& Name);
// The pointer.
gui::Point Pointer();

// ---- Picks: the points the script takes on a named control by an offset,
// told to the observer (the tests check that each lands on its control).
using TPick_Observer = std::function<void(const std::string& Entry, gui::Point At)>;
void Set_Pick_Observer(TPick_Observer Observer);
// Tells the observer and gives the point back.
gui::Point Pick(const std::string& Entry, gui::Point At);
// The point Dx right of the named control's centre (left when negative), on
// its centre row.
gui::Point Beside_Centre(const std::string& Name, int32_t Dx);
// The point Dx right of the named control's Left, on its centre row.
gui::Point Right_Of_Left(const std::string& Name, int32_t Dx);
// Where a value is typed into the named value button: the point Dx right of
// its centre, on its centre row, where that lies in its value field; else
// (on its pots, or past its edge) the middle of the field, since the keys
// go to the field under the pointer.
gui::Point In_Value_Field(const std::string& Name, int32_t Dx);

// ---- Actions
void Glide(gui::Point To, int32_t Speed);
void Glide(int32_t X, int32_t Y, int32_t Speed);
// Down (or up) from where the pointer is to the centre row of the named
// entry of a drop panel: straight, the pointer's X kept, when the entry lies
// under the pointer; to the entry's centre when it stands in another column
// of the panel.
void Down_To_Row_Of(const std::string& Name, int32_t Speed);
// Back up to the menu bar's row, the pointer's X kept.
void Up_To_Menu_Row(int32_t Speed);
// A tip at the pointer (0: it stays).
void Tip(const std::string& Text, int32_t Units);
void Hide_Tip();
// The large panel beside the pointer, until the space bar.
void Big(const std::string& Text);
// The explanation panel with "Continue" alone.
void Panel(const std::string& Title, const std::string& Text);
// Double-click the value field under the pointer and type Value, then Enter.
void Types(const std::string& Value);
void Wait(int32_t Units);
void Press();    // left button down at the pointer
void Release();  // left button up
void Pump();

// ---- Controls
gui::Control* Control(const std::string& Name);
TNv_Button_V1* Button(const std::string& Name);
// Shown, in front and painted; one message pass.
void Show_In_Front(const std::string& Name);
void Hide(const std::string& Name);
void Bring_To_Front(const std::string& Name);
// A button's state (Btn_On / Btn_Off) and caption set from the script.
void Set_Button(const std::string& Name, bool On);
void Set_Caption(const std::string& Name, const std::string& Caption);

// Loads a chapter's recording: on success the restart is posted; otherwise
// "The demonstration demo data file can not be found" and the quit.
bool Load(const std::string& File);

// ---- Clicks and list picks of chapters 90 to 140
void Click();        // left click at the pointer
void Right_Click();  // right click at the pointer
// The pointer put at P at once.
void Set_Cursor_Pos(gui::Point P);
// The dropped list of a combo box opens directly below it, one row per item:
// the offset below the list's top (the combo's bottom) at which the script
// picks item Index (0-based). The script's own offset is kept when it lands
// on that item with our row height; else the offset of that item's middle.
int32_t List_Pick_Offset(const std::string& Combo, int32_t Script_Offset, int32_t Index);

}  // namespace Demo_Script
