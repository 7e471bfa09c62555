#pragma once
// Control refresh of the main window: the small layout services that the
// reprogramming, the profile loop and the frame use.
#include <cstdint>
#include <string>

namespace gui {
class Control;
}

namespace Affi_Ryn {

// Keeps at least 50 pixels of a floating panel of the main window inside its
// client area (left, right, bottom, then top edge), then repaints it.
void Check_For_Panel_Visibility(gui::Control* Panel);

// The recorder bar Pnl_Recorder with the five buttons Pause, Record, Store,
// Clear all and Remove block: an empty caption hides its button, the others
// are lined up from the left and the bar fits them; all empty hides the bar.
// The bar stays hidden while the artefact search is shown, the comparison is
// open or the sound speed is measured.
void Init_Pnl_Recorder(const std::string& Pause, const std::string& Record, const std::string& Store,
                       const std::string& Clear_All, const std::string& Remove_Block);

// The ten channel-selection buttons Btn_Select_CH1..10: only the given
// channel's is On (none for a number outside 1..10).
void Update_Display_Active_Channel(int32_t Channel);

}  // namespace Affi_Ryn
