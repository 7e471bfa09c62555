// The store and get-file flows: a panel of the main window in front, its
// own message loop until the panel's buttons set Exit_Panel, then the files.
#include "datafiles/RW_Settings.h"

namespace RW_Settings {

bool Store_Measure_Settings() { return false; }
bool Store_All_Blocks() { return false; }
int32_t Select_File_To_Read() { return 2; }

}  // namespace RW_Settings
