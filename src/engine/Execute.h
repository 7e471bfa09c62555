#pragma once
// The command dispatcher. Window handlers never act on the acquisition: they
// post a command number in Execution_Code; once the profile loop has
// returned, the main loop (and the tour, re-entrantly) calls
// Execute_Function, which performs the command, possibly replacing it by
// the next one and performing that too, until one of four results
// (engine/Commands.h names the commands and the results):
//   Exec_Close_Program, Exec_Leave_Loop, Exec_Resume (the profile loop
//   without reprogramming), Exec_Reprogram (reprogram the instrument and restart).
// A quit (Cmd_Quit or Cmd_Emergency_Quit) posted while a command runs is never
// replaced by the command's follower. A code without an entry resumes.
//
// Cmd_Resume_After_Pause and Cmd_Mpx_Start (and the recorder commands that end in them) talk to the
// instrument: EUSB_Driver_Error and EUSB_TimeOut_Error leave the dispatcher
// as they leave the profile loop, and the caller handles them as during
// acquisition (a driver error: the USB recovery; a time-out: the emergency
// save). QUOR_Memory_Error is not raised here.
#include <cstdint>
#include <functional>

#include "engine/Commands.h"

namespace Execute {

int32_t Execute_Function();

// A recording that no store wrote, running or paused, is given up only
// where the user lets it go. Before what reads other profiles into the
// profile memory (a file, the comparison, the field), he is asked first:
// "This will remove all the data" / "from memory", Cancel / Confirm. True
// when the memory may be used: nothing is at stake, or he confirmed (once
// confirmed, the rest of the command being performed asks nothing more).
bool Recording_May_Go();

// Reads other profiles into the profile memory (Flow: a file chooser and
// what it reads) once Recording_May_Go let the recording go for it; false,
// Flow not run, when the user kept it at the question. A Flow that ends
// without touching the memory (its chooser cancelled, its file refused)
// leaves the recording there: it is not let go after all.
bool Read_Over_Recording(const std::function<void()>& Flow);

// What command 200 does at a tour position: runs its step routine, ends the
// chapter (back to the choice; 78 and 118 close their chapter's displays
// first), or nothing (it resumes).
enum class TTour_Entry { None, Step, Chapter_End };
TTour_Entry Tour_Entry(int32_t Selected_Demo);

// Test hook: called with each command as the dispatcher takes it. An empty
// function removes it.
using Command_Observer = std::function<void(int32_t Code)>;
void Set_Command_Observer(Command_Observer Observer);

}  // namespace Execute
