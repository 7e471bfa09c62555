#pragma once
// The recorder's pause: closing the block just recorded, its history view
// (block and channel choice, a two-cursor bar over the block's profiles of
// the channel), the marks of the profiles left out of the file, the question
// before they are removed, and leaving the pause.
//
// A mark is bit 0 of a record's mark byte; the measurement-file writer skips
// marked records. The marks are derived from the records under the two
// cursors (Cursors()), never from the bar's per-mille positions, so a pause
// and resume without a cursor move changes no mark.
#include <cstdint>
#include <vector>

#include "engine/Main_Window_Services.h"

namespace RW_Settings {

// The records under the history bar's cursors and their numbers within the
// block (1-based; 0 with no record). The bar's cursor handlers set a record
// here before they call Update_Marking_Profiles.
struct TRecorder_Cursors {
  uint8_t* Ptr_Mem_Pro_Cursor1 = nullptr;
  uint8_t* Ptr_Mem_Pro_Cursor2 = nullptr;
  int32_t No_Profile_Cursor1 = 0;
  int32_t No_Profile_Cursor2 = 0;
};
TRecorder_Cursors& Cursors();

// Closes the current block (outside a replay): the block ends after its last
// complete record, its stamps start at its time origin (a wrapped ring is
// turned to start with its oldest record), the pre-trigger profiles of the
// block are marked; then, unless a USB recovery runs, shows the history view
// with the captions, the cursors on the unmarked run and the profile under
// cursor 2 (Pause := its number, -1 for an empty recording). A replay only
// shows the history of the block it is on.
void Enter_In_Pause(const TRecorder_Captions& Captions);
// Enter_In_Pause over a recording that is closed already (a store that wrote
// nothing): the history view again, without closing the block a second time.
void Show_Pause(const TRecorder_Captions& Captions);
// Applies the cursors to the block they were shown on, goes back to the last
// block acquired, hides the history view and sets Pause := 0. During a USB
// recovery only the marks of the shown block and channel are cleared.
void Leave_Pause(const TRecorder_Captions& Captions);

// Both cursors on the first run of unmarked profiles of the channel in the
// block (all marked: on the first and the last profile); Ptr_Mem_Pro on the
// record under cursor 2.
void Ini_Cursor_Sliding_Bar(int32_t Block, int32_t Channel);
// The cursors' values and texts in profile numbers or seconds
// (Profile_Previsu_Unit).
void Update_Cursor_Recorder_Sliding_Bar();
// Marks the profiles of Current_Channel in block No_Block before cursor 1 and
// after cursor 2, and clears the marks between them (both included).
void Update_Marking_Profiles();
// 0 no marked profile (or the warning is off), 1 the user accepted the
// removal, 2 cancelled.
int32_t Check_For_Remove_Profile();

// ---- For the history bar's handlers
// The channels recorded in the block, each once, in increasing order.
std::vector<int32_t> Channels_In_Block(int32_t Block);
// Puts cursor 1 or 2 on the record of Current_Channel in block No_Block at
// the cursor's position on the bar (the position's share of the channel's
// records, rounded), and the other cursor on its own position when its record
// is not one of that channel's (the channel changed since it was set).
// Ptr_Mem_Pro and its numbers go to the moved cursor's record, which is
// returned; nullptr when the channel has no record in the block.
uint8_t* Point_Cursor(int32_t Cursor);
// The bar position at which a cursor shows the record Index (from 0, taken
// within the records) of Current_Channel in block No_Block, as the pause
// places the cursors; -1 when the channel has no record in the block.
int32_t Cursor_Position_Of_Record(int64_t Index);
// The records from First on, in the order of the block, that share First's
// time stamp: one per channel of a simultaneous acquisition. At most Limit,
// never past the block's last record.
std::vector<uint8_t*> Records_Of_Instant(int32_t Block, uint8_t* First, int32_t Limit);

// ---- The modal flows of the File menu and the recorder
// The store panel until it is left: Do store writes the file (the panel's
// accept handler). True when a file was written.
bool Store_Measure_Settings();
// The recorder's store of every block in memory (Do store, a full memory):
// the recorder bar hidden, then the store panel. True when a file was written.
bool Store_All_Blocks();
// The store panel's Do store once its checks passed: the comparison file
// with the comparison screen open, else the field file in the
// ultrasonic-field mode, else the measurement file; the outcome is what the
// store flow reports. True when a file was written.
bool Write_Store_File();
// The get-file panel and the reading of the chosen file: 1 accepted, 2
// cancelled, 0 when a quit or a tour step ended the loop.
int32_t Select_File_To_Read();
// The batch conversion of a folder of measurement files.
void Select_Files_To_Update_And_Update();

// Installs the routines above in Data_File_Services and forgets the cursors.
void Install();

}  // namespace RW_Settings
