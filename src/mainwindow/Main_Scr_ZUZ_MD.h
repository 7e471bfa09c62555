#pragma once
// Rules of the manual 2D/3D parameters panel that another form of its
// handlers shares.
#include "platform/gui/Control.h"

namespace Main_Scr_ZUZ_MD {

// The gate spacing nearest to the resolution (mm) the value button holds,
// the sound path counting twice; the button then shows the resolution
// reached. False (nothing changed) without a value button, a sound speed or
// an A/D frequency.
bool MD_Resolution(gui::Control* Sender);

}  // namespace Main_Scr_ZUZ_MD
