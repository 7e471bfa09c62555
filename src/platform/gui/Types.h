#pragma once
// Plain types shared by the gui layer and its clients.
//   gui::TColor c = 0x704840;                 // $BBGGRR, as the system stores colours
//   gui::Rect r{10, 10, 50, 30};              // right and bottom exclusive
//   if (shift & gui::Ss_Double) ...           // second press of a double click
//   gui::Font f; f.Height = -11; f.Bold = true;
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace gui {

class Control;

// 24-bit colour in blue-green-red order ($BBGGRR). Negative values are the
// toolkit's system colours (clBtnFace and friends), mapped to fixed values.
using TColor = std::int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clBtnFace = static_cast<TColor>(0xFF00000F);
constexpr TColor clWindow = static_cast<TColor>(0xFF000005);
constexpr TColor clWindowText = static_cast<TColor>(0xFF000008);
constexpr TColor clBtnText = static_cast<TColor>(0xFF000012);
constexpr TColor clHighlight = static_cast<TColor>(0xFF00000D);
constexpr TColor clHighlightText = static_cast<TColor>(0xFF00000E);

// A system colour resolved to its fixed $BBGGRR value; others pass unchanged.
TColor Resolve_Color(TColor c);

struct Point {
  int X = 0;
  int Y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// Left/Top inclusive, Right/Bottom exclusive.
struct Rect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool Contains(Point p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

enum class Mouse_Button { Left, Right, Middle };

// Shift state of a mouse or key event: a set of the flags below.
using Shift_State = std::uint32_t;
constexpr Shift_State Ss_Shift = 1;
constexpr Shift_State Ss_Alt = 2;
constexpr Shift_State Ss_Ctrl = 4;
constexpr Shift_State Ss_Left = 8;
constexpr Shift_State Ss_Right = 16;
constexpr Shift_State Ss_Middle = 32;
constexpr Shift_State Ss_Double = 64;

enum class Cursor_Shape { Default, Arrow, Size_All, Size_WE, Size_NS, Size_NWSE, Size_NESW, Hand, IBeam, Wait, Cross };

// A font as the system describes it. Height is signed pixels at 96 ppi:
// negative = character height, positive = cell height. Every family name maps
// to the one fixed family of the program.
struct Font {
  std::string Name = "Tahoma";
  int Height = -11;
  TColor Color = clWindowText;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  int Orientation = 0;  // tenths of a degree: 0 or 900 (reads upwards)

  // Size in points at 96 ppi, derived from Height (rounded like MulDiv).
  int Size() const;
  void Set_Size(int points);
  friend bool operator==(const Font&, const Font&) = default;
};

// Events, named after the system's event types.
using TNotify_Event = std::function<void(Control* Sender)>;
using TMouse_Event = std::function<void(Control* Sender, Mouse_Button Button, Shift_State Shift, int X, int Y)>;
using TMouse_Move_Event = std::function<void(Control* Sender, Shift_State Shift, int X, int Y)>;
// Key is a Windows virtual-key code; a handler may set it to 0 to swallow it.
using TKey_Event = std::function<void(Control* Sender, std::uint16_t& Key, Shift_State Shift)>;
// Key is the typed character; a handler may set it to 0 to swallow it.
using TKey_Press_Event = std::function<void(Control* Sender, char32_t& Key)>;

// A handler as a form's table holds it, and a reference to the event member
// of a control it can be bound to (same alternative index = same signature).
using Event_Handler = std::variant<TNotify_Event, TMouse_Event, TMouse_Move_Event, TKey_Event, TKey_Press_Event>;
using Event_Ref = std::variant<TNotify_Event*, TMouse_Event*, TMouse_Move_Event*, TKey_Event*, TKey_Press_Event*>;

// A property value as a window description writes it (a JSON value).
class Value {
 public:
  using Array = std::vector<Value>;
  // Members in the order the description writes them (the order in which
  // the loader sets properties).
  using Object = std::vector<std::pair<std::string, Value>>;

  Value() = default;
  Value(bool b) : v_(b) {}
  Value(int i) : v_(static_cast<double>(i)) {}
  Value(double d) : v_(d) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(Array a) : v_(std::make_shared<Array>(std::move(a))) {}
  Value(Object o) : v_(std::make_shared<Object>(std::move(o))) {}

  bool Is_Null() const { return v_.index() == 0; }
  bool Is_Bool() const { return v_.index() == 1; }
  bool Is_Number() const { return v_.index() == 2; }
  bool Is_String() const { return v_.index() == 3; }
  bool Is_Array() const { return v_.index() == 4; }
  bool Is_Object() const { return v_.index() == 5; }

  // The accessors throw Value_Error when the value has another kind (the
  // loader turns that into a message naming the window and the item).
  bool As_Bool() const;
  double As_Double() const;
  int As_Int() const;  // a number with no fraction inside the int range
  const std::string& As_String() const;
  const Array& As_Array() const;
  const Object& As_Object() const;
  // Member of an object, or nullptr.
  const Value* Find(const std::string& key) const;

 private:
  std::variant<std::monostate, bool, double, std::string, std::shared_ptr<Array>, std::shared_ptr<Object>> v_;
};

struct Value_Error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace gui
