#include "widgets/Widget_Classes.h"

#include "platform/gui/Window_Loader.h"
#include "widgets/Nv_Browse_V1.h"
#include "widgets/Nv_Button_V1.h"
#include "widgets/Nv_Panel_V1.h"
#include "widgets/Nv_Sliding_Bar_V1.h"
#include "widgets/Nv_Value_Button_V2.h"

namespace Widgets {

// Registering again here (the same factories as the units' own) is what
// makes the linker keep those units.
void Register_Classes() {
  gui::Register_Class("TNv_Panel_V1", [](gui::Control* Parent) { return new TNv_Panel_V1(Parent); });
  gui::Register_Class("TNv_Button_V1", [](gui::Control* Parent) { return new TNv_Button_V1(Parent); });
  gui::Register_Class("TNv_Value_Button_V1", [](gui::Control* Parent) { return new TNv_Value_Button_V1(Parent); });
  gui::Register_Class("TNv_Sliding_Bar_V1", [](gui::Control* Parent) { return new TNv_Sliding_Bar_V1(Parent); });
  gui::Register_Class("TNv_Browse_V1", [](gui::Control* Parent) { return new TNv_Browse_V1(Parent); });
}

}  // namespace Widgets
