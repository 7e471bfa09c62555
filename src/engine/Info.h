#pragma once
// The error log beside the program, the in-window message panel and the
// multiplexer check.
#include <cstdint>
#include <functional>
#include <string>

namespace gui {
class Control;
class Form;
}  // namespace gui

namespace Info {

// Appends one line to "Error_Log.txt" in the program's directory: time of day,
// ", Err code = ", the code, two blanks, the text. Never throws: a log that
// cannot be written is skipped. Returns the code.
int32_t Err_Log(int32_t code, const std::string& text);

// Makes Err_Log the target of the platform layer's error reports.
void Install_Error_Log();

// Source of the time of day written in the log ("hh:mm:ss"); tests pin it.
// An empty function restores the wall clock.
using Time_Of_Day_Source = std::function<std::string()>;
void Set_Time_Of_Day_Source(Time_Of_Day_Source source);

// ---- The message panel --------------------------------------------------------------

// What Escape answers to a question, declared where the question is asked:
// Cancel only where the answer of its cancel button (2) keeps everything as
// it was (a "Cancel" or "No" that changes nothing); Nothing where both
// answers act (erase or store, drop or keep). Nothing is the default, so a
// question asked without a thought for the key is never answered by it: a
// user who presses Escape only ever loses a keystroke, never a recording.
enum class TOn_Escape { Nothing, Cancel };

// Shows the message panel Pnl_Info of the message form (the main window): a
// title, two lines and up to two buttons (an empty text hides its label or
// button). Processes window messages until a button is pressed: 1 accept,
// 2 cancel. Returns 0 at once, changing nothing, while another message is
// up; returns 0 after one round of message processing, leaving the panel up,
// while the quit command is pending (Execution_Code = Cmd_Quit) or a tour step runs
// (whoever leaves it up this way takes it down). On_Escape: what Escape
// answers while it waits (Escape_Pressed).
int32_t Show_Info(const std::string& Title, const std::string& Line1, const std::string& Line2,
                  const std::string& Cancel_Caption, const std::string& Accept_Caption,
                  TOn_Escape On_Escape = TOn_Escape::Nothing);
// While one lives, the message panel waits for its answer even while a tour
// step runs: a tour that cannot go on says why, and the user reads it.
class TAnswer_Awaited {
 public:
  TAnswer_Awaited();
  ~TAnswer_Awaited();
  TAnswer_Awaited(const TAnswer_Awaited&) = delete;
  TAnswer_Awaited& operator=(const TAnswer_Awaited&) = delete;
};
// Takes down the message panel that a caller left up this way (a tour
// step's script, the USB recovery's message without buttons): the panel
// hidden, the pointer no longer held in it, and Show_Info_In_Progress
// cleared, so that the program's next message is shown and answered.
void Take_Down_Info();
// The same on the 2D/3D simulation window's own panel; only the quit command
// ends it early.
int32_t Show_Simul_MD_Info(const std::string& Title, const std::string& Line1, const std::string& Line2,
                           const std::string& Cancel_Caption, const std::string& Accept_Caption,
                           TOn_Escape On_Escape = TOn_Escape::Nothing);

// True while a question of the message panel on Form waits for its answer.
bool Question_Up_On(const gui::Form& Form);
// Escape on Form while its question waits: the answer the question declared
// (a press on its cancel button), or nothing. True when a button was
// pressed (the key is spent).
bool Escape_Pressed(const gui::Form& Form);
// What the question being asked declared for Escape (Nothing while none is
// asked); a test's handler (Set_Show_Info_Handler) reads it too.
TOn_Escape Question_On_Escape();

// The forms that hold the panels: Pnl_Info with Lbl_Info_Title, Lbl_Info_Msg1,
// Lbl_Info_Msg2, Btn_Pnl_Info_Accept and Btn_Pnl_Info_Cancel, found by name.
// Throws std::invalid_argument naming a missing control; nullptr detaches
// (a form detaches itself before it goes).
// Until a form is given (and in tests that give none) a message is written
// to the error log and answered 1; while the form is hidden the message box
// asks instead (OK 1, Cancel 2).
void Set_Message_Form(gui::Form* Form);
void Set_Simul_MD_Message_Form(gui::Form* Form);

// Builds the panel of resources/windows/Info_Panel.json onto a form (hidden,
// its buttons bound to the handlers below, which it registers on the form).
void Add_Message_Panel(gui::Form& Form);

// The panel's buttons (state-change events): back to Btn_Off, and the answer
// into Exit_Panel (1 accept, 2 cancel).
void Btn_Pnl_Info_AcceptChange_State(gui::Control* Sender);
void Btn_Pnl_Info_CancelChange_State(gui::Control* Sender);

// Processes the pending window messages once per round of the panel loop
// (default: the application's Process_Messages); tests plug in a scripted
// pump. nullptr restores the default.
using Message_Pump = void (*)();
void Set_Message_Pump(Message_Pump Pump);

// Test hook: scripted answers instead of either panel. An empty function
// restores the panels.
using Show_Info_Handler =
    std::function<int32_t(const std::string& Title, const std::string& Line1, const std::string& Line2,
                          const std::string& Cancel_Caption, const std::string& Accept_Caption)>;
void Set_Show_Info_Handler(Show_Info_Handler handler);

// ---- Multiplexer check --------------------------------------------------------------

// Checks the channel set of Mpx_Mode and the channel vectors of
// Channels_Para_Fct before a multiplexer run, reporting each problem on the
// message panel; adapts the period, the skipped profiles and the gate counts
// where it can. Returns the channel the run starts with, or -1 when the run
// is refused.
int32_t Check_If_Mpx_Run_Allowed();

}  // namespace Info
