#pragma once
// The automatic TGC: the gain is set from measured echoes. The reprogramming
// calls these searches before the measurement starts; they drive the
// instrument themselves (front end, DSP program, result reads through
// Instrument_Link()) and block the window while they run (their pauses do not
// process window messages). They run only with an instrument, and may raise
// the USB exceptions of the link; the values they change for the search are
// put back then too.
//
// TGC bytes: byte 0 to 255 spans -40 to +40 dB. A result read that gives no
// result is logged (code 0, the routine's text) and ends the search with the
// read's result, -203 when the reader had nothing.
#include <cstdint>

namespace Auto_Tgc {

// The echo amplitude the reprogramming aims at in the automatic TGC mode.
constexpr int32_t Echo_Amp_For_Auto_TGC = 50;
// Rounds a search makes at most (the sound-speed and cell-by-cell searches,
// and the 2D/3D receivers' saturation loop).
constexpr int32_t Max_Tries = 10;

// One uniform gain for the sound-speed measurement: strong but not saturated
// echo of the reflector, and its depth in Sound_Speed_Depth_Echo_Max (older
// models). The RynE's DSP searches itself and gives the gain and the first
// gate (Nb_Gates 100, one cursor at gate 50).
// 0 found (Tgc_Start and the TGC bytes set); 1 no usable echo (too weak at
// full gain, the tries used up, or the RynE's DSP found none); 2 the search
// cannot be refined further; -6 on the RynE when the DSP reports status 1
// (or a command ended the wait); another negative value: the read's failure.
int32_t Define_Tgc_For_Sound_Speed_Measurement();

// Adapts the gain cell by cell until no gate saturates (255), after lowering
// the emitting power while more than a tenth of the deeper half saturates;
// aims each cell's mean echo at Target. With Q.Show_Auto_TGC_Setup every
// round is drawn and waits for Q.Continue_Pgm (the quit command ends it).
// 0, or the failed read's result (-6: a command arrived). The TGC bytes end
// in the current channel's part of Channels_Tgc; the values changed for the
// search are put back.
int32_t Auto_Define_Tgc_1(int32_t Target);

// The 2D/3D receivers of the older models with full gain; while more than
// 2% of a receiver's gates saturate, the emitting power and then the gain
// come down (at most Max_Tries rounds). Target is not used. 0, or the failed
// read's result; the values changed for the search are put back either way.
// Does nothing on the RynE.
int32_t Auto_Define_Tgc_ZUZ_MD(int32_t Target);

}  // namespace Auto_Tgc
