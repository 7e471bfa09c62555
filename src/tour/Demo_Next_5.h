#pragma once
// Chapter 130 of the guided tour, "Using the multiplexer": how a channel is
// chosen, how one channel's parameters are copied to another, how each
// channel measures its own data, how the sequence of channels is defined
// and how the multiplexer is started.
#include <span>

#include "tour/Demo_base.h"

namespace Demo_Next_5 {

void Demo_Mpx_Base();            // opener
void Demo_Mpx_Select_Channel();  // 131: channel 4 at 4 MHz
void Demo_Mpx_Copy_Para();       // 132: the copy to channel 3 shown, nothing copied
void Demo_Mpx_Data_Type();       // 133
void Demo_Mpx_Operation();       // 134: the profiles of each channel and the sequence
void Demo_Mpx_Run();             // 135

// Chapter 130 for the chapter choice.
std::span<const Demo_base::TDemo_Chapter> Chapters();

}  // namespace Demo_Next_5
