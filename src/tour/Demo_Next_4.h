#pragma once
// Chapters 110 and 120 of the guided tour: the time-gain control (the TGC
// panel, the slope mode with its start and end levels, the custom mode with
// a cell defined by clicks on the echo display, its level and the custom
// TGC's help panel) and the search for artefacts (the PRF sweep of the
// artefact panel, stopped when the echo profile shows no virtual echo).
#include <span>

#include "tour/Demo_base.h"

namespace Demo_Next_4 {

// Chapter 110, "Defining the TGC (Time Gain Control)".
void Demo_Tgc_Base();                // opener
void Demo_Tgc_Slope();               // 111
void Demo_Tgc_Custom_Show();         // 112
void Demo_Tgc_Custom_Define_A();     // 113: the custom mode chosen
void Demo_Tgc_Custom_Define_B();     // 114: the cell's end
void Demo_Tgc_Custom_Define_C();     // 115: the cell's start
void Demo_Tgc_Custom_Define_D();     // 116: the cell's level
void Demo_Tgc_Custom_Help();         // 117

// Chapter 120, "Searching for artifacts ".
void Demo_Artefact_Base();           // opener
void Demo_Artefact_Start_Sweep();    // 121
void Demo_Artefact_Stop_Sweep();     // 122
void Demo_Artefact_No_Artefacts();   // 124: run by the profile loop at profile 58

// Chapters 110 and 120 for the chapter choice.
std::span<const Demo_base::TDemo_Chapter> Chapters();

}  // namespace Demo_Next_4
