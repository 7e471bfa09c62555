// The layout of the get-file panel around its file chooser.
#include "mainwindow/Panels.h"

namespace Panels {

void Size_Panel_GetFile() {}

}  // namespace Panels
