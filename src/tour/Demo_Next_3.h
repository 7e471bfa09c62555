#pragma once
// Chapters 90 and 100 of the guided tour: the saved settings (default
// parameters, the save/recall panel with its comments and start-up choice,
// a setting recalled from a data file, the current setting saved) and
// reading a data file (the get-file panel with its preview, the replay
// panel, its speed, the stepped replay and the way back to measuring).
// Nothing is saved, recalled or written: the panels are shown, worked and
// hidden by the script.
#include <span>

#include "tour/Demo_base.h"

namespace Demo_Next_3 {

// Chapter 90, "Saving the configuration".
void Demo_Save_Para_Default();          // opener
void Demo_Save_Para_Base();             // 91: setting names, comments, start-up setting
void Demo_Save_Para_Recall();           // 92
void Demo_Save_Para_Recall_From_File(); // 93
void Demo_Save_Para_Save();             // 94

// Chapter 100, "Reading a data file".
void Demo_Read_Base();             // opener: the file chosen, the replay entered
void Demo_Read_Panel_Move();       // 101
void Demo_Read_Speed();            // 102
void Demo_Read_Step();             // 103: the stepped replay, held at profiles 80 and 200
void Demo_Read_Back_To_Measure();  // 104
void Demo_Read_Terminate();        // 105

// The replay's step period for a pace of Pace_us between recorded profiles,
// Factor times the pace in tour units, in ms (+1): taken in 64 bits, and
// kept within what the replay can wait.
int32_t Step_Speed_ms(int32_t Pace_us, int32_t Factor, int32_t Cst_Demo_Time);

// Chapters 90 and 100 for the chapter choice.
std::span<const Demo_base::TDemo_Chapter> Chapters();

}  // namespace Demo_Next_3
