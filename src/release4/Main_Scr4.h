#pragma once
// The previous release's handlers of the second parameter buttons of the
// main window: the number of gates, the first gate's depth and the emitting
// frequency of the assisted-parameters panel, and the resolution of the
// manual-parameters panel (the current release serves these with handlers
// shared by both panels); and the resolution of the manual 2D/3D panel.
// Each sets its parameter, then recomputes the
// derived parameters and refreshes the controls; none restarts the
// acquisition (the panel's accept does).
#include "platform/gui/Control.h"

class TMain_Scr;

namespace Main_Scr4 {

// Btn_Nb_Gates_2: Nb_Gates := the value, the assisted mode's rule on it.
void Btn_Nb_Gates_2NewValue(gui::Control* Sender);
// Btn_Premier_Canal_mm_2 (mm): Indice_First_Gate := round((mm x 2 /
// Sound_Speed + coupling time in ms + Retard_analog_ns x 0.000001) x
// Freq_AD), Freq_AD in kHz. Without a sound speed nothing changes.
void Btn_Premier_Canal_mm_2NewValue(gui::Control* Sender);
// Btn_Freq_Emi_2 (kHz): Freq_Emi := the value (a value below 1 is refused).
void Btn_Freq_Emi_2NewValue(gui::Control* Sender);
// Btn_Resolution_mm_2 (mm): the gate spacing Skip_Gate + 1 in A/D samples
// nearest to the value (in pulse-echo a sample spans Sound_Speed / (2
// Freq_AD) mm, otherwise Sound_Speed / Freq_AD), kept within the spacings
// the model allows; the button shows the resolution reached.
void Btn_Resolution_mm2NewValue(gui::Control* Sender);

// Btn_MD_Manual_Resol_mm (manual 2D/3D panel, mm): the gate spacing as
// the current handler snaps it, then the 2D/3D set-up and the refresh at
// once (this release has no 2D/3D fast-access panel whose changes restart
// the acquisition).
void Btn_MD_Manual_Resol_mmNewValue(gui::Control* Sender);

// Registers the five in the main window's handler table and binds the
// buttons' OnNewValue to them.
void Install(TMain_Scr& Main);

}  // namespace Main_Scr4
