#pragma once
// The guided tour's engine: starting it, the chapter choice, the step
// machine that the dispatcher drives (commands 200 and 201 through
// Q.Selected_Demo), the four explanation panels, the step legends, the
// chapters' common opening and the loading of the tour's recordings. With
// the slow typing and the opening of the parameter panels that the chapters
// share. Durations are tour units of Q.Cst_Demo_Time microseconds.
//
// A chapter is a table row (TDemo_Chapter): its opener, called by the
// chapter choice, its steps, called by command 200 when the user pressed
// Next, and the legends shown between steps.
//   Demo_base::Show_Demo_Pnl("Title", "Text", "", "Continue", 0);   // waits for Continue
//   Demo_base::Show_Demo_Small("A click ...", Show_Demo_Small_Delay);  // tip at the pointer
//   if (!Demo_base::Load_Demo_File("Demo2.bdd", Demo_base::TMissing_Message::Fatal)) return;
#include <cstdint>
#include <span>
#include <string>

#include "platform/gui/Types.h"

namespace gui {
class Control;
}

namespace Demo_base {

// ---- Chapters -------------------------------------------------------------------------------

using TDemo_Routine = void (*)();

// A step: the routine that command 200 runs at Code; it leaves Next in
// Q.Selected_Demo and posts Command (0 resume, 2 restart, 4 resume after a
// pause, 200 the next step at once).
struct TDemo_Step {
  int32_t Code;
  TDemo_Routine Routine;
  int32_t Next;
  int32_t Command;
};

// The legend of a tour position, shown in the Next panel between steps (an
// empty text shows the Next button alone).
struct TDemo_Legende {
  int32_t Code;
  const char* Text;
};

struct TDemo_Chapter {
  int32_t Chapter;  // 10, 20, ... 140: the code its button of the choice sets
  TDemo_Routine Opener;
  int32_t First_Code;     // the position the opener leaves (0: back to the choice)
  int32_t First_Command;  // and the command it posts
  std::span<const TDemo_Step> Steps;
  std::span<const TDemo_Legende> Legends;
};

// The chapters of the tour; a chapter of the choice that is not here goes
// back to the choice at once.
std::span<const TDemo_Chapter> Chapters();
// Tests: another list of chapters (an empty one gives the program's back);
// no chapter counts as running then.
void Set_Chapters(std::span<const TDemo_Chapter> List);

// ---- Starting, the choice, the steps ---------------------------------------------------------

// The welcome panel: Exit_Panel := 2 when it is left with " Exit", else 1;
// accepted, the instrument in use (Simul, Ryn_Model) is kept for the end of
// the tour.
void Demo_Show_General_Info();
// The chapter choice: opens Pnl_Demo_Selection until a chapter leaves a
// step running (or the quit is posted); its exit posts command 8. The data
// file names in use are given back on return.
void Demo_Start();
// Command 200 at a step position: runs the step's routine. A position
// without one (its chapter has not landed) returns to the choice.
void Demo_Step(int32_t Selected_Demo);
// The position that ends the chapter of Position (after its last step;
// 0 for a chapter without steps): going there returns to the choice.
int32_t Chapter_End_Code(int32_t Position);
// The legend of Q.Selected_Demo in the Next panel (position 4); nothing for
// a position without a legend row.
void Define_Demo_Legende();
// ClipCursor(Demo_Org_Clip_Rect).
void Restore_Demo_Clip_Rect();

// ---- Explanation panels ----------------------------------------------------------------------

// The modal explanation panel Pnl_Demo_Info: title, text (lines separated
// by CR LF), cancel and accept captions (empty: hidden). The pointer glides
// to the accept button. Auto_Exit_Time > 0 closes it as accepted after that
// many units. Every command posted while it is open is dropped. Returns 1
// when left with the cancel button, else 0.
int32_t Show_Demo_Pnl(const std::string& Title, const std::string& Txt_Info, const std::string& Txt_Btn_Cancel,
                      const std::string& Txt_Btn_Accept, int32_t Auto_Exit_Time);
// The legend and the Next button (Pnl_Demo_Next) placed by Panel_Pos (0
// centred, 1 top left, 2 top right, 3 bottom left, 4 bottom right, other
// values keep it), the pointer on Next and held in the panel (whose Exit
// leaves the chapter) until command 201. Returns at once.
void Show_Demo_Pnl_Next(const std::string& Texte, int32_t Panel_Pos);
// A tip (Pnl_Demo_Small) beside the pointer; with Waiting_Before_Close > 0
// it stays that many units (no message processed) and is hidden, with 0 it
// stays until a later tip or a step hides it.
void Show_Demo_Small(const std::string& Txt_Info, int32_t Waiting_Before_Close);
// The large panel (Pnl_Demo_Big), as tall as its text needs, near the
// frozen pointer and clear of what the step explains (Large_Panel_Place),
// until the space bar or Demo_AutoExit_Big units.
void Show_Demo_Big(const std::string& Txt_Info);
// Where the large panel Big goes, in the main window's client coordinates,
// the pointer at Pointer there: Beside (the place beside the pointer, above
// or left of it where it would leave the window) where it covers none of
// the panels the window shows over the display (menus' drop panels, modal
// and floating panels, the fast-access column, the tour's tip); else the
// place between the menu bar and the status line that covers least of the
// controls of the panel under the pointer (the one the step explains), then
// least of the other panels, then of that panel's margins, leaves the
// pointer uncovered and lies nearest to it.
gui::Point Large_Panel_Place(const gui::Control& Big, gui::Point Pointer, gui::Point Beside);

// ---- Recordings ------------------------------------------------------------------------------

// Reads the tour recording Name from Quor_Dir + "DEMO_DATA/" into the
// profile memory for replay and sets the replay pace Demo_TBP_us from it.
// False when the folder or the file is missing, or the reader refused or
// found the file damaged (the reader told the user).
bool Read_Demo_Data_File(const std::string& Name);
// The replay pace of the recording in the profile memory, in microseconds:
// 100 x the time stamp of block 1's second record (found after the first by
// the first's length); 50,000 with one record, or a stamp outside 1 to
// 200,000 (0.1 ms to 20 s).
int32_t Demo_Replay_Pace_us();

// The two messages of a recording that cannot be loaded.
enum class TMissing_Message {
  Error,  // "Error ..." / "The demonstration demo data file can not be found"
  Fatal,  // "Fatal error in demonstration program" / "No demonstration data found"
};
// Loads a chapter's recording: true, or the message and the quit command.
bool Load_Demo_File(const std::string& Name, TMissing_Message Message);

// The opening common to the chapters: default parameters, restart (the
// profile memory kept), one message pass, the clip rectangle of the
// start-up, then the introduction panel with "Continue" alone.
void Open_Chapter(const std::string& Title, const std::string& Text);

// ---- Typing and the parameter panels ----------------------------------------------------------

// Double-clicks the value field under the pointer, then types Number key by
// key ("." as the keypad's decimal key) and Enter, waiting Delay units
// around the click and after each key; the pointer is frozen meanwhile. The
// field has taken the value when it returns.
void Slow_Number_Introduction(const std::string& Number, int32_t Delay);
// Types the text upper-cased, key by key, into the field that has the
// focus, without click and without Enter; the pointer frozen meanwhile.
void Slow_text_Introduction(const std::string& Sadd, int32_t Delay);
// The choice of the assisted (manual) mode in the Preferences menu, then
// the Parameters menu's entry, which opens Pnl_Auto_Parameters
// (Pnl_Manual_Parameters); with Mouse_Info the tips tell what is done.
void Open_Assisted_Panel(bool Mouse_Info);
void Open_Normal_Panel(bool Mouse_Info);

// ---- Screen points of the main window for the glides -------------------------------------------

// Client position of the main window to screen (window Left + Main_Border,
// window Top + Client_Top).
int32_t Screen_X(int32_t Client_X);
int32_t Screen_Y(int32_t Client_Y);
// The named control of the main window (nullptr when there is none).
gui::Control* Control_Named(const std::string& Name);
// The control's position in the main window's client area (its Left and
// Top added to those of the panels that hold it).
gui::Point Client_Position(const gui::Control& C);
// The screen centre of the named control ({0, 0} when there is none).
gui::Point Centre_Of(const std::string& Name);
// The centre of menu-bar button Name on the menu bar's centre row.
gui::Point Menu_Bar_Point(const std::string& Name);
// The centre row (screen) of the named control.
int32_t Row_Of(const std::string& Name);

// One pass of message processing.
void Pump();

}  // namespace Demo_base
