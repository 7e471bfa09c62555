#pragma once
// Control refresh of the main window: the small layout services that the
// reprogramming, the profile loop and the frame use.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Parameter.h"

namespace gui {
class Control;
}

namespace Affi_Ryn {

// ---- Floating panels (the recorder bar, the replay panel, the cursor values,
// the floating PRF panel, the modes' parameter panels and the tools' panels)

// The rows a floating panel may take: below the menu bar and above the
// status line of the main window (the parent's whole client height for a
// panel elsewhere).
struct Free_Rows {
  int Top = 0, Bottom = 0;
};
Free_Rows Floating_Rows(const gui::Control* Panel);
// Keeps a floating panel reachable: at least 50 pixels inside the client
// area sideways, and within its free rows (its top row first when it is
// taller), then repaints it.
void Check_For_Panel_Visibility(gui::Control* Panel);
// The end of a drag by the user: the whole panel inside the window, within
// its free rows, where it fits.
void Keep_Dragged_Panel_Inside(gui::Control* Panel);
// The floating panels the user never placed (never dragged, none kept in a
// setting) go where the display of the moment leaves room for them: between
// the bars, clear of the fast-access column and of each other, off the axis
// titles of the plots shown, off whatever the plots have drawn since their
// layout (curves, cursor marks, bars, traces, the vector plot's axis and
// arrows), and off their tick values where there is room; each near its own
// corner of the plots (the recorder bar at the foot of the first, the cursor
// values at its top, the PRF panel at the top of the last, a mode's
// parameters at the foot of the last). Where every place covers some of
// the drawings, the one covering least. Within one display a panel stays
// where it is while no other place is much better. The control refresh runs
// it last.
void Place_Panels_Of_The_Display();
// After the plots drew a profile: a panel shown since the last refresh is
// placed; a panel the display had placed clear of what the plots draw, and
// that they now draw under, is placed again; so is one that had to cover
// some of it, once it covers an eighth more.
void Keep_Panels_Off_The_Drawing();
// Whether the user placed the panel (a drag, a place read from a setting).
bool Placed_By_User(const gui::Control* Panel);
// The place a setting keeps for the panel: where it is when the user placed
// it, else Parameter::Display_Place.
Parameter::TPanel_Position Kept_Place(const gui::Control* Panel);
// A place read from a setting: Parameter::Display_Place gives the panel back
// to the display; any other is the user's, kept wholly inside the window as
// a drag's end is.
void Take_Kept_Place(gui::Control* Panel, Parameter::TPanel_Position Place);
// Their names.
const std::vector<std::string>& Floating_Panels();
// At creation: no panel placed by the user yet; a move by the user ends with
// the panel inside the window, and the panel then stays where it was put.
void Attach_Floating_Panels();
// After the main window's client area changed from the given size: each
// floating panel keeps its distance to the edge it was nearer to, on each
// axis, and stays wholly inside the window where it fits.
void Follow_Window_Resize(int Old_Client_Width, int Old_Client_Height);

// The recorder bar Pnl_Recorder with the five buttons Pause, Record, Store,
// Clear all and Remove block: an empty caption hides its button, the others
// are lined up from the left and the bar fits them; all empty hides the bar.
// The bar stays hidden while the artefact search is shown, the comparison is
// open or the sound speed is measured.
void Init_Pnl_Recorder(const std::string& Pause, const std::string& Record, const std::string& Store,
                       const std::string& Clear_All, const std::string& Remove_Block);

// The ten channel-selection buttons Btn_Select_CH1..10: only the given
// channel's is On (none for a number outside 1..10).
void Update_Display_Active_Channel(int32_t Channel);

// The replay panel Pnl_Cinema_Setup shown in front with its run or step
// group (bit 0 of Cine_Run_Mode) and its block and channel groups beside it;
// Ini_Mode <= 0 (a file just loaded) also resets the block and channel
// choices for the file's blocks and channels.
void Init_Pnl_Cinema(int32_t Ini_Mode);

// Locks (Etat) or unlocks every acquisition-setting control for a replay:
// buttons and sliding bars disabled, lists and panels not enabled, the
// fast-access columns hidden. While locked, the Compute choices that the
// recorded data can show stay enabled. With de-aliasing off the method bits
// of Aliasing_Ctrl_1 go back to the PRF method (none in mode 29).
void Btn_Status_In_Cine_Mode(bool Etat);

// The save and recall panel: the selected setting's button On with its
// number and the first 15 characters of its comment, the whole comment in
// the memo, the start-up list. A setting number outside 2-10 selects none.
void Init_Affi_SaveRecall_Settings();
// The first Count characters (not bytes) of a UTF-8 text.
std::string First_Characters(const std::string& Text, int32_t Count);

// The refresh of every control of the main window from the state globals:
// states, values, limits, captions, visibility and the layout of the panels
// whose content varies; the maintenance window's mirror at its end. GUI
// thread only, at any moment. During the start-up (Main_Initialize) it only
// sets Initialize_In_Progress; otherwise it leaves Initialize_In_Progress at
// 0 and the pending command as Command_After_Refresh says.
void Update_Button_Value();

// ---- Measurement cursors (slots 1-4 of Q.Quor_Cursors)
// Start-up: the four slots free and hidden, their "X" marks cleared, their
// value panels and labels those of the window, and the statistics counter.
void Attach_Cursor_Controls();
// A cursor on curve Curve at Gate, in the first free slot, coloured by the
// count of cursors in use; the plot's first cursor answers the left mouse
// button, its second the right one ("X" on their buttons). Nothing when 4
// are in use; otherwise the controls are refreshed, also when the plot
// refuses the cursor.
void Add_Cursor(int32_t Curve, int32_t Gate);
// Frees a slot (its plot cursor removed, its buttons hidden); nothing for a
// free slot or a number outside 1-4.
void Remove_Cursor(int32_t Slot);
void Remove_All_Cursors();
// After a display set-up: a slot whose curve is no longer shown (not drawn,
// or on a hidden plot), or no longer where its cursor mark is, is freed, so
// that no value stays on screen that the display does not show.
void Keep_Cursors_On_Shown_Curves();
// The Cursors menu panel and the values panel for Show_Cursors,
// Show_Cursors_Stat and the slots in use.
void Affi_Ryn_Pnl_Cursors();
// After each shown profile: the depth (or spectrum velocity) and value of
// every cursor in use into its labels; in the gate-spectrum mode a move of
// cursor 1 restarts on its new gate, in the flow-rate mode the walls give
// the diameter. Returns 0.
int32_t Update_Affi_Cursors();
// A measurement cursor moved by the mouse: its values follow it at once,
// also while no profile comes to show them (a paused or stepped replay).
void Cursor_Moved_By_Mouse();
// Gate of slot k's plot cursor; 0 for a free slot.
int32_t Measure_Cursor_Gate(int32_t Slot);
// The depth label's text of slot k ("" for a free slot).
std::string Cursor_Depth_Caption(int32_t Slot);

// ---- Time traces (plot 2 of modes 33 and 36)
// The newest point of trace Trace (1-4) of Plot at the current profile's
// time: Gate's velocity in mode 33, the flow rate in mode 36. Each sweep
// runs left to right and wipes the previous one just ahead of the pen.
void Plot_Ft_Line(int32_t Plot, int32_t Trace, int32_t Gate);
// A trace starts afresh on its new buffers (the display set-up).
void Reset_Time_Trace(int32_t Trace);

}  // namespace Affi_Ryn
