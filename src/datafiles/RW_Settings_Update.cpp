// The batch conversion of a folder of measurement files to the current
// format.
#include "datafiles/RW_Settings.h"

namespace RW_Settings {

void Select_Files_To_Update_And_Update() {}

}  // namespace RW_Settings
