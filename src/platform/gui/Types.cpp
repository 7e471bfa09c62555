/*
 * Turns system colours into fixed ones, converts font sizes between points and pixels, and reads a
 * Value by kind. The As_ accessors throw Value_Error on the wrong kind before they touch the
 * variant, and As_Int adds its checks on top of As_Double. References and pointers handed out
 * point into the Value's storage and must not outlive it.
 */
#include "platform/gui/Types.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace gui {

TColor Resolve_Color(TColor c) {
  // clNone is positive, so it comes out as 0xFFFFFF, the same as white; test for it before
  // resolving.
  if (c >= 0) return c & 0xFFFFFF;
  switch (c & 0xFF) {
    case 0x05: return clWhite;          // window
    case 0x08: return clBlack;          // window text
    case 0x0D: return 0xD77800;         // highlight
    case 0x0E: return clWhite;          // highlight text
    case 0x12: return clBlack;          // button text
    case 0x0F:                          // button face
    default: return 0xF0F0F0;
  }
}

namespace {
// a * b / c rounded to nearest, halves away from zero (the toolkit's MulDiv).
int Mul_Div(int a, int b, int c) {
  const long long p = static_cast<long long>(a) * b;
  // Adds half of c before dividing, all doubled to stay in integers: Set_Size(8) gives (1536 + 72)
  // / 144 = 11, so Height becomes -11.
  const long long q = (std::llabs(p) * 2 + c) / (2LL * c);
  return static_cast<int>(p < 0 ? -q : q);
}
}  // namespace

int Font::Size() const { return -Mul_Div(Height, 72, 96); }
void Font::Set_Size(int points) { Height = -Mul_Div(points, 96, 72); }

bool Value::As_Bool() const {
  if (!Is_Bool()) throw Value_Error("a Boolean is expected");
  return std::get<bool>(v_);
}

double Value::As_Double() const {
  if (!Is_Number()) throw Value_Error("a number is expected");
  return std::get<double>(v_);
}

int Value::As_Int() const {
  const double d = As_Double();
  // Checked before the cast, since converting an out-of-range double to int is undefined; NaN is
  // refused too.
  if (d != std::floor(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
    throw Value_Error("an integer is expected");
  return static_cast<int>(d);
}

const std::string& Value::As_String() const {
  if (!Is_String()) throw Value_Error("a text is expected");
  return std::get<std::string>(v_);
}

const Value::Array& Value::As_Array() const {
  if (!Is_Array()) throw Value_Error("a list is expected");
  return *std::get<std::shared_ptr<Array>>(v_);
}

const Value::Object& Value::As_Object() const {
  if (!Is_Object()) throw Value_Error("an object is expected");
  return *std::get<std::shared_ptr<Object>>(v_);
}

const Value* Value::Find(const std::string& key) const {
  if (!Is_Object()) return nullptr;
  // With a repeated key the first member wins.
  for (const auto& [k, v] : *std::get<std::shared_ptr<Object>>(v_))
    if (k == key) return &v;
  return nullptr;
}

}  // namespace gui
