#pragma once
// Window descriptions: JSON in resources/windows/, embedded in the binary.
// Each control class registers a factory under its class name; its published
// properties and events (Control::Publish, Publish_Event) are what a
// description may set and bind.
//   gui::Register_Class("TNv_Button_V1", [](gui::Control* p) { return new TNv_Button_V1(p); });
//   form.Load_Description("Main_Scr");   // or gui::Load_Window(form, json_text, "Main_Scr")
//   catch (const gui::Description_Error& e) { e.what(): "Main_Scr: Btn_X: unknown handler ..." }
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>

#include "platform/gui/Types.h"

namespace gui {

class Form;

struct Description_Error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

using Control_Factory = std::function<Control*(Control* parent)>;
void Register_Class(const std::string& class_name, Control_Factory factory);
bool Class_Registered(const std::string& class_name);

// Builds the description text onto the form: the form's own properties and
// events, then the component tree; then fires the form's OnCreate. Throws Description_Error naming the
// window and the item on an unknown class, property, picture or handler, a
// value of the wrong kind, or text that is not JSON.
void Load_Window(Form& form, const std::string& json_text, const std::string& window_name);

// Builds the controls of the embedded part resources/windows/<part_name>.json
// (a description that holds only children, as {"include": ...} takes it)
// onto parent, a control of the form that already stands, binding their
// events from the form's handler table: a program adds controls of its own
// to a window this way. Throws Description_Error as Load_Window does; the
// form's OnCreate is not fired again.
void Load_Part(Form& form, Control& parent, const std::string& part_name);

// The embedded description resources/windows/<name>.json; throws
// Description_Error when there is none.
std::string Window_Description_Text(const std::string& window_name);

// Helpers for published setters (they throw Value_Error, which the loader
// reports with the window and the item):
// a colour: a number, "$BBGGRR" or a system colour name ("clBtnFace").
TColor Color_Value(const Value& v);
// a font: {"Name", "Height" or "Size", "Color", "Style": ["Bold", "Italic", "Underline"]}
// over the given base font.
Font Font_Value(const Value& v, const Font& base);
// an enumeration: one of the names, or its index.
int Enum_Value(const Value& v, std::initializer_list<const char*> names);
// a bitmap name that must be among the resources (empty is allowed).
std::string Bitmap_Name_Value(const Value& v);

// Parses JSON text into a Value (throws Value_Error with the position).
Value Parse_Json(const std::string& text);

}  // namespace gui
