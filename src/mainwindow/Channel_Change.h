#pragma once
// The channel choice and the closing buttons shared by the two operating-
// parameter panels (assisted Pnl_Auto_Parameters and manual
// Pnl_Manual_Parameters), both run modally by the parameter-panel command.
//   Channel_Change::Change_Channel(4, Channel_Change::TFrom::Manual_Panel);
//   Channel_Change::Accept();  // Exit_Panel := 1
#include <cstdint>

namespace Channel_Change {

enum class TFrom { Assisted_Panel, Manual_Panel };

// Leaves the current channel for Channel (1..Nb_Channels; other values do
// nothing): asks whether the edits of the channel left are kept (kept ones
// are stored into its vector, dropped ones are lost), loads Channel's
// stored parameters and TGC, derives them and stores them back, then shows
// them. When the new channel's mode (assisted or not) is not the open
// panel's, that panel is replaced in place on the modal stack by the other
// one, so that the same modal loop goes on; the manual panel refreshes
// before the swap, the assisted one after it.
void Change_Channel(int32_t Channel, TFrom From);

// Accept of either panel: while nothing is recorded (No_Block < 2) the
// programmable filter and gain are marked for reloading when they differ
// from the ones the panel opened with, and the edits are stored into the
// current channel's vector; with recorded blocks they are stored only when
// the channel is not the one the panel opened with. Exit_Panel := 1.
void Accept();

// Cancel of either panel: back to the channel the panel opened with, its
// stored parameters and TGC loaded. Exit_Panel := 2.
void Cancel();

}  // namespace Channel_Change
