#pragma once
// The widget classes that window descriptions name. Each widget registers
// itself with the window loader from its own unit, but a static library
// leaves out units nothing refers to: call this before loading a description
// so that every class is linked in and registered.
//   Widgets::Register_Classes();
//   form.Load_Description("Main_Scr");
namespace Widgets {

void Register_Classes();

}  // namespace Widgets
