/*
 * Supplies default tour functions, which act through Q or the pointer, and the one table that
 * starts with them.
 */
#include "engine/Tour_Services.h"

#include "engine/Quor_Data.h"
#include "platform/gui/Pointer.h"

namespace Tour_Defaults {

void Demo_Start() { Q.Execution_Code = Cmd_Leave_Tour; }
void Demo_Show_General_Info() { Q.Exit_Panel = 2; }
void Demo_Step(int32_t) { Q.Execution_Code = Cmd_None; }
void Move_Cursor_To(int32_t X, int32_t Y, int32_t) { gui::Pointer::Set_Position(X, Y); }

}  // namespace Tour_Defaults

TTour_Services& Tour_Services() {
  // Built on the first call.
  static TTour_Services Services;
  return Services;
}
