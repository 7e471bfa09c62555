#pragma once
// The commands of the mailbox Q.Execution_Code and the results of the
// dispatcher (Execute::Execute_Function) that performs them. Window handlers
// post a command; the profile loop stops on any command but Cmd_None.
// The codes are plain integers; the mailbox that holds them keeps a posted
// quit (TCommand_Mailbox).
#include <cstdint>

inline constexpr int32_t Cmd_None = 0;                  // nothing posted: the loop goes on
inline constexpr int32_t Cmd_Quit = 1;                  // close the program
inline constexpr int32_t Cmd_Restart = 2;               // parameters changed: reprogram and restart
inline constexpr int32_t Cmd_Resume_After_Pause = 4;    // resume, the DSP program restarted in the current block
inline constexpr int32_t Cmd_Mpx_Start = 5;             // (re)start the multiplexer's run
inline constexpr int32_t Cmd_Leave_Replay = 6;          // back from replay to the instrument
inline constexpr int32_t Cmd_Resume = 7;                // resume as it was, nothing reprogrammed
inline constexpr int32_t Cmd_Leave_Tour = 8;            // back from the guided tour
inline constexpr int32_t Cmd_Stop_Loop = 10;            // leave the main loop (maintenance window)
inline constexpr int32_t Cmd_Compare = 11;              // comparison of profiles, then leave replay
inline constexpr int32_t Cmd_Get_File = 12;             // read a measurement file
inline constexpr int32_t Cmd_Update_Files = 13;         // update measurement files
inline constexpr int32_t Cmd_Extract = 14;              // extract data from a file
inline constexpr int32_t Cmd_Store_Settings = 15;       // store the measurement's settings
inline constexpr int32_t Cmd_Parameter_Panel = 16;      // the parameters panel
inline constexpr int32_t Cmd_Default_Parameters = 17;   // back to the default parameters
inline constexpr int32_t Cmd_Save_Settings = 18;        // save the parameters on a setting
inline constexpr int32_t Cmd_Recall_Settings = 19;      // recall the parameters from a setting
inline constexpr int32_t Cmd_Trigger_Panel = 21;        // the trigger panel
inline constexpr int32_t Cmd_Us_Field = 22;             // the ultrasonic-field measurement
inline constexpr int32_t Cmd_Leave_ZUZ_MD = 23;         // leave ZUZ 2D/3D
inline constexpr int32_t Cmd_ZUZ_2D = 24;               // enter ZUZ 2D
inline constexpr int32_t Cmd_ZUZ_3D = 25;               // enter ZUZ 3D
inline constexpr int32_t Cmd_MD_Simulation = 26;        // the 2D/3D simulation window
inline constexpr int32_t Cmd_Recorder_Pause = 27;       // recorder: pause or resume (also ends a recording)
inline constexpr int32_t Cmd_Record = 28;               // recorder: record or stop
inline constexpr int32_t Cmd_Store = 29;                // recorder: store the blocks
inline constexpr int32_t Cmd_Clear = 30;                // recorder: clear and restart
inline constexpr int32_t Cmd_Remove_Block = 31;         // recorder: remove the current block
inline constexpr int32_t Cmd_Sync_Panel = 40;           // the RynE's synchronisation panel
inline constexpr int32_t Cmd_Tour_Step = 200;           // the tour's next position
inline constexpr int32_t Cmd_Tour_Next = 201;           // the tour's Next button
inline constexpr int32_t Cmd_Emergency_Quit = -1;       // save everything and close (posted by the main loop only)

// Both quits: a posted quit is never replaced by another command.
inline constexpr bool Is_Quit_Command(int32_t Code) { return Code == Cmd_Quit || Code == Cmd_Emergency_Quit; }

// The mailbox Q.Execution_Code: read and written as the Integer it is, with
// the one rule of a closing program kept here rather than by every writer.
// A posted quit stays: no command written afterwards replaces it (a handler,
// a panel's result, a tour step, the main loop's next command), and the
// emergency quit, which saves every profile first, is not replaced even by
// the plain one. Only the one who posted a quit for a purpose of its own, or
// the user answering No to the quit's question, takes it back.
class TCommand_Mailbox {
 public:
  constexpr operator int32_t() const { return Code_; }
  constexpr TCommand_Mailbox& operator=(int32_t Code) {
    if (Code_ == Cmd_Emergency_Quit || (Code_ == Cmd_Quit && Code != Cmd_Emergency_Quit)) {
      // A quit written over a borrowed one is a quit of its own.
      if (Is_Quit_Command(Code)) Borrowed_ = false;
      return *this;
    }
    Borrowed_ = false;
    Code_ = Code;
    return *this;
  }
  constexpr bool Quit_Posted() const { return Is_Quit_Command(Code_); }
  // No command pending afterwards, whatever was.
  constexpr void Withdraw_Quit() {
    Code_ = Cmd_None;
    Borrowed_ = false;
  }
  // A quit posted only so that a message comes up without waiting for an
  // answer (a pending quit ends every wait). A close the user makes while it
  // is posted turns it into the user's own quit.
  constexpr void Borrow_Quit() {
    if (Quit_Posted()) return;
    Code_ = Cmd_Quit;
    Borrowed_ = true;
  }
  // The borrowed quit taken back (no command pending afterwards); a quit
  // posted before or meanwhile stays.
  constexpr void Give_Back_Quit() {
    if (Borrowed_) Withdraw_Quit();
  }
  // What the stopwatch's waits watch: they end once a command is posted.
  constexpr const int32_t* Watched() const { return &Code_; }

 private:
  int32_t Code_ = Cmd_None;
  bool Borrowed_ = false;
};

// The command left pending after the control refresh, which found Entry and
// now sees Now. Setting controls can post commands as a side effect; those
// are dropped and Entry comes back. A quit is always kept, and so is a
// command the user gave while nothing was pending (a handler that ran while
// the refresh let the window process its messages): dropping either would
// lose the user's action.
inline constexpr int32_t Command_After_Refresh(int32_t Entry, int32_t Now) {
  return Is_Quit_Command(Now) || Entry == 0 ? Now : Entry;
}

// The dispatcher's results.
inline constexpr int32_t Exec_Close_Program = -1;
inline constexpr int32_t Exec_Leave_Loop = 0;
inline constexpr int32_t Exec_Resume = 1;     // the profile loop again, nothing reprogrammed
inline constexpr int32_t Exec_Reprogram = 2;  // reprogram the instrument and restart
