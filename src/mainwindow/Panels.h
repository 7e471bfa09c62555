#pragma once
// The main window's dialogs and menus. A dialog is a panel of the window run
// as a modal loop: the open panels form a stack of at most 20, the pointer is
// confined to the top one, and the panel's buttons write its result into
// Q.Exit_Panel. The menu bar is a row of buttons whose drop panels open when
// the pointer comes over them and close when it leaves both.
//   int32_t r = Panels::Open_Panel(Main_Scr->Find("Pnl_Trigger"));  // 1, 2, ... or 0
//   Panels::Enter_Menu(3);        // the Parameters menu drops open
//   Panels::Leave_Current_Menu(); // closes it unless the pointer is still over it
#include <cstdint>

namespace gui {
class Control;
class Form;
}  // namespace gui

namespace Panels {

inline constexpr int32_t Max_Open_Panels = 20;

// Pushes P, shows it in front, confines the pointer to it and waits for its
// result: the value a button wrote into Q.Exit_Panel (kept there once the
// stack is empty; set back to 0 when a panel below goes on waiting, which is
// shown again in front with the pointer confined to it). When the quit
// command is pending it returns at once, leaving stack, panel and
// confinement as they are, with the result of a press on the panel's Cancel
// (its shown child button named "..._Cancel"; 0 when it has none), whose
// handler gives back what the panel changed; returns 0 after one pass
// during a tour step, with the panel
// left visible, the pointer free and the panel no longer counted. A 21st
// panel is refused with an error-log line: result 2. A null P answers 2.
int32_t Open_Panel(gui::Control* P);
// Pushes and shows P like Open_Panel but returns at once; the caller runs its
// own loop and ends it with Hide_Panel. A refused push sets Exit_Panel := 2
// and the Hide_Panel that follows pops nothing.
void Show_Panel(gui::Control* P);
// Closes the top panel whatever P is; the panel below, if any, is shown
// again in front with the pointer confined and Exit_Panel := 0. Nothing on
// an empty stack.
void Hide_Panel(gui::Control* P = nullptr);
// One pass of a loop that a flow runs itself around a panel it showed with
// Show_Panel: the top panel in front, the messages processed once (through
// the pump); then, while nothing ended the wait (Exit_Panel 0, no quit), a
// wait for the next message with a short wake-up. True when the program
// is quitting (the quit command pending, or the application terminated).
bool Loop_Pass();
// Puts New_Top into the top entry in place of the top panel (the depth stays
// the same): the old one hidden, the new one shown in front, the pointer
// confined to it. Without open panels it only shows New_Top.
void Replace_Top_Panel(gui::Control* New_Top);

// Escape on Form: a question of the message panel shown on it gets the
// answer it declared (Info::Escape_Pressed), and the panel under it
// nothing; else the top panel, when it lies on Form, is answered as its
// Cancel does (as its Close where Close is its only way out). True when a
// button was pressed: the key is spent. A panel that asks for a choice
// (Done, Accept) is left waiting, and so is everything while a tour step runs.
bool Escape_Pressed(const gui::Form& Form);

// The stack, top first counted from 1 (nullptr outside 1..depth).
int32_t Open_Panel_Count();
gui::Control* Open_Panel_At(int32_t Index);

// ---- The pointer
// Confines the pointer to P (screen rectangle of P), its position at P's
// centre, remembering the clip rectangle it had.
void Force_Mouse_In_Panel(gui::Control* P);
// Gives back the remembered clip rectangle when a panel holds the pointer.
void Free_Mouse_From_Panel();
// The pointer to P's centre, not confined (freed first when it was).
void Place_Mouse_In_Panel(gui::Control* P);
bool Mouse_Is_Forced_In_A_Panel();
gui::Control* Panel_In_Which_Mouse_Is_Forced();
gui::Control* Previous_Mouse_Panel();

// Around a file, directory or colour chooser opened from a modal panel: the
// first returns the confining panel (nullptr when none) and frees the
// pointer; the second confines it again to that panel when it is not null.
gui::Control* Release_For_Chooser();
void Confine_After_Chooser(gui::Control* Panel);
// A combo box's list inside a modal panel: dropping it down frees the
// pointer (remembering the panel in Previous_Mouse_Panel), closing it up
// confines it again there.
void Combo_Drop_Down();
void Combo_Close_Up();
// Around the message panel: frees the pointer from a confining panel, and
// once the message ended shows the stack's top again in front, confined,
// with Exit_Panel := 0 (the panel below must not end with the message's
// answer).
void Release_Mouse_For_Message();
void Reshow_Open_Panel_Stack();
// Every panel still on the stack hidden and taken off it, the pointer free:
// the panels a quit left as they were, once nothing waits on them.
void Close_Open_Panels();

// ---- The menu bar (Q.Flg_Menu); all three do nothing while Main_Initialize.
// Opens menu n (closing another open one first): its drop panel, read from
// the button's Tag_Str, shown in front. A name that finds no control closes
// all menus.
void Enter_Menu(int32_t n);
// A drop panel that would run past the right edge of what the screen shows
// of the window is moved left until it ends there (not past that part's left
// edge). Every panel pushed on the stack is kept on the screen the same way,
// sideways and upwards.
void Keep_Drop_Panel_In_Window(gui::Control* Drop);
// Closes the open menu unless the pointer is strictly inside its drop panel,
// or above the panel within its button's column.
void Leave_Current_Menu();
// Closes the open menu whatever the pointer's place (its button Btn_Off, its
// drop panel hidden): a choice that changes what the window shows ends there.
void Close_Current_Menu();
// Hides every drop panel; NoMenu := 0 (the buttons keep their status).
void Close_All_Menu_Panels();
// The open menu's drop panel back in front of a floating panel just brought
// forward: a panel over an open menu would keep it open under the pointer.
// Nothing while a panel waits for its answer: that one stays in front.
void Keep_Open_Menu_In_Front();

// ---- The get-file panel
// Lays Pnl_GetFile out from its current size around the file chooser (title,
// chooser, information and preview, comparison selection, buttons), then the
// chooser's inside.
void Size_Panel_GetFile();

// ---- Set-up
// Processes the window messages once per pass of the modal loop (default:
// the application's); tests plug in a scripted pump. nullptr: the default.
using Message_Pump = void (*)();
void Set_Message_Pump(Message_Pump Pump);
// Empties the stack and forgets the confinement (the clip rectangle is left
// to its owner); keeps the pump.
void Reset();

}  // namespace Panels
