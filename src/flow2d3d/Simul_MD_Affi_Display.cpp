#include "flow2d3d/Simul_MD_Affi.h"

namespace Simul_MD_Affi {

// The simulation window has no parameter panels yet: nothing to refresh.
void Update_Display_Simul_MD_Parameters() {}

}  // namespace Simul_MD_Affi
