#include "engine/Tour_Services.h"

#include "engine/Quor_Data.h"

namespace Tour_Defaults {

void Demo_Start() { Q.Execution_Code = 8; }
void Demo_Step(int32_t) { Q.Execution_Code = 0; }

}  // namespace Tour_Defaults

TTour_Services& Tour_Services() {
  static TTour_Services Services;
  return Services;
}
