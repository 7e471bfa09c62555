/*
 * Builds a form's controls from a JSON description. Json_Parser turns the text into a Value tree,
 * and Loader walks it: Apply sets a control's properties, binds its events and passes each child
 * to Create, which makes the control through the class registry and calls Apply on it in turn.
 * Include puts the children of another description in place of an include entry. The registry must
 * hold the standard classes before the walk, so both load functions register them first. A fault
 * in the description ends the load with Description_Error, and the controls made up to then are
 * not undone here.
 */
#include "platform/gui/Window_Loader.h"

#include <QFile>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <map>
#include <vector>

#include "platform/gui/Application.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Control.h"
#include "platform/gui/Form.h"
#include "platform/gui/Qt_Bridge.h"
#include "platform/gui/Std_Controls.h"

namespace gui {

namespace {

// The map is built on first use, so a class can be registered from another file's static
// initialiser whatever the order of initialisation.
std::map<std::string, Control_Factory>& Classes() {
  static std::map<std::string, Control_Factory> classes;
  return classes;
}

// A JSON parser that keeps the order of object members (properties are set
// in the order the description writes them).
class Json_Parser {
 public:
  explicit Json_Parser(const std::string& text) : s_(text) {}

  Value Parse() {
    Value v = Parse_Value(0);
    Skip_Space();
    if (pos_ != s_.size()) Fail("unexpected text after the end");
    return v;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    // The line is counted only on failure, from the newlines before pos_, so normal parsing does
    // not have to track it.
    int line = 1;
    for (std::size_t i = 0; i < pos_ && i < s_.size(); ++i)
      if (s_[i] == '\n') ++line;
    throw Value_Error("JSON line " + std::to_string(line) + ": " + what);
  }

  // The cast matters: bytes of UTF-8 text can be negative as char, which std::isspace does not
  // accept.
  void Skip_Space() {
    while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
  }

  bool Eat(char c) {
    Skip_Space();
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  void Expect(char c) {
    if (!Eat(c)) Fail(std::string("'") + c + "' expected");
  }

  Value Parse_Value(int depth) {
    // Limits the recursion, so a deeply nested text gives an error instead of exhausting the
    // stack. The top value has depth 0; one at depth 65 fails.
    if (depth > 64) Fail("nested too deeply");
    Skip_Space();
    if (pos_ >= s_.size()) Fail("value expected");
    const char c = s_[pos_];
    if (c == '{') return Parse_Object(depth);
    if (c == '[') return Parse_Array(depth);
    if (c == '"') return Value(Parse_String());
    if (Word("true")) return Value(true);
    if (Word("false")) return Value(false);
    if (Word("null")) return Value();
    return Parse_Number();
  }

  // Consumes w if the text goes on with it. The character after it is not checked here: "truex"
  // yields true, and the x then fails where a comma, bracket or the end is expected.
  bool Word(const char* w) {
    const std::size_t n = std::char_traits<char>::length(w);
    if (s_.compare(pos_, n, w) != 0) return false;
    pos_ += n;
    return true;
  }

  Value Parse_Object(int depth) {
    Expect('{');
    Value::Object o;
    // Emptiness is tested only here; after a comma the loop insists on another member, so {"a":
    // 1,} is refused.
    if (Eat('}')) return Value(std::move(o));
    do {
      Skip_Space();
      if (pos_ >= s_.size() || s_[pos_] != '"') Fail("member name expected");
      std::string key = Parse_String();
      Expect(':');
      // Repeated names are all kept: Find then sees the first, while a loop over the members, as
      // for properties, meets each in turn.
      o.emplace_back(std::move(key), Parse_Value(depth + 1));
    } while (Eat(','));
    Expect('}');
    return Value(std::move(o));
  }

  Value Parse_Array(int depth) {
    Expect('[');
    Value::Array a;
    if (Eat(']')) return Value(std::move(a));
    do a.push_back(Parse_Value(depth + 1));
    while (Eat(','));
    Expect(']');
    return Value(std::move(a));
  }

  // Appends cp in one to four bytes, six bits in each byte after the first: 0xE9 gives 0xC0 | 3
  // and 0x80 | 0x29, that is C3 A9.
  static void Put_Utf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  unsigned Hex4() {
    // Checked once for all four digits, so the loop can index without testing the end.
    if (pos_ + 4 > s_.size()) Fail("bad \\u escape");
    unsigned v = 0;
    for (int i = 0; i < 4; ++i) {
      const char h = s_[pos_++];
      v <<= 4;
      if (h >= '0' && h <= '9') v |= static_cast<unsigned>(h - '0');
      else if (h >= 'a' && h <= 'f') v |= static_cast<unsigned>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F') v |= static_cast<unsigned>(h - 'A' + 10);
      else Fail("bad \\u escape");
    }
    return v;
  }

  std::string Parse_String() {
    ++pos_;  // the opening quote
    std::string out;
    while (true) {
      if (pos_ >= s_.size()) Fail("unterminated text");
      const char c = s_[pos_++];
      if (c == '"') return out;
      if (c != '\\') {
        // Bytes outside escapes are copied as they stand, so UTF-8 text passes through whole, and
        // a raw line break is accepted.
        out += c;
        continue;
      }
      if (pos_ >= s_.size()) Fail("unterminated text");
      const char e = s_[pos_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          unsigned cp = Hex4();
          if (cp >= 0xD800 && cp < 0xDC00 && s_.compare(pos_, 2, "\\u") == 0) {
            pos_ += 2;
            const unsigned low = Hex4();
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          Put_Utf8(out, cp);
          break;
        }
        default: Fail("bad escape");
      }
    }
  }

  // Independent of the user's locale (a comma separator must not change
  // how a description reads).
  Value Parse_Number() {
    const char* begin = s_.data() + pos_;
    const char* last = s_.data() + s_.size();
    double d = 0;
    const auto [end, ec] = std::from_chars(begin, last, d);
    // from_chars also reads "inf" and "nan", which the isfinite test refuses; a number too large
    // for a double, such as 1e999, comes back as an error code. Any stray character that starts no
    // value ends up here as well.
    if (ec != std::errc() || end == begin || !std::isfinite(d)) Fail("value expected");
    pos_ += static_cast<std::size_t>(end - begin);
    return Value(d);
  }

  // Held by reference, so the text must outlive the parser.
  const std::string& s_;
  std::size_t pos_ = 0;
};

// The state of one load: form supplies the event handlers, and window heads the error messages.
// Both are references and must outlive the Loader.
struct Loader {
  Form& form;
  const std::string& window;
  // The parts being included, innermost last: a part that includes itself,
  // directly or not, would never end.
  std::vector<std::string> parts = {};

  [[noreturn]] void Fail(const std::string& item, const std::string& what) const {
    throw Description_Error(window + ": " + item + ": " + what);
  }

  // The order matters: while properties are set, the handlers of this node are not yet bound, and
  // by the time its children are created it has both its properties and its handlers. Each of the
  // three sections may be absent.
  void Apply(Control& c, const Value& node, const std::string& item) {
    if (!node.Is_Object()) Fail(item, "an object is expected");
    if (const Value* props = node.Find("properties")) {
      if (!props->Is_Object()) Fail(item, "\"properties\" must be an object");
      for (const auto& [name, v] : props->As_Object()) {
        try {
          if (!c.Set_Property(name, v)) Fail(item, "unknown property " + name);
        } catch (const Value_Error& e) {
          Fail(item, "property " + name + ": " + e.what());
        }
      }
    }
    if (const Value* events = node.Find("events")) {
      if (!events->Is_Object()) Fail(item, "\"events\" must be an object");
      for (const auto& [event, handler] : events->As_Object()) {
        if (!handler.Is_String()) Fail(item, "event " + event + ": a handler name is expected");
        const Event_Handler* h = form.Find_Handler(handler.As_String());
        if (!h) Fail(item, "unknown handler " + handler.As_String() + " for event " + event);
        // Bind_Event answers with the reason for a refusal, and an empty text means the handler is
        // bound.
        const std::string why = c.Bind_Event(event, *h);
        if (!why.empty()) Fail(item, why + " (handler " + handler.As_String() + ")");
      }
    }
    if (const Value* children = node.Find("children")) {
      if (!children->Is_Array()) Fail(item, "\"children\" must be a list");
      for (const Value& child : children->As_Array()) Create(c, child);
    }
  }

  // {"include": "Part_Name"}: the children of the embedded description
  // resources/windows/Part_Name.json, created in its place. A large window
  // is described in parts this way; the part has no properties of its own.
  void Include(Control& parent, const Value& part) {
    if (!part.Is_String() || part.As_String().empty())
      Fail("(include in " + (parent.Name().empty() ? window : parent.Name()) + ")", "a part name is expected");
    const std::string& name = part.As_String();
    // Only parts still being included count, so the same part may appear twice side by side. If A
    // includes B and B includes A, parts holds A and B when A comes up again, and the load stops.
    if (std::find(parts.begin(), parts.end(), name) != parts.end() || name == window)
      Fail(name, "the part includes itself");
    Value root;
    try {
      root = Parse_Json(Window_Description_Text(name));
    } catch (const Value_Error& e) {
      Fail(name, e.what());
    } catch (const Description_Error& e) {
      Fail(name, "no such part");
    }
    if (!root.Is_Object()) Fail(name, "an object is expected");
    // "name" is allowed but not used; any other key is refused, so a property written on a part is
    // not silently lost.
    for (const auto& [key, v] : root.As_Object())
      if (key != "children" && key != "name") Fail(name, "a part holds only children, not " + key);
    const Value* children = root.Find("children");
    if (!children || !children->Is_Array()) Fail(name, "a part needs a \"children\" list");
    // Stays on the list while the children are created, so that includes nested in them see it. An
    // error skips the pop, but it also ends the load this Loader serves.
    parts.push_back(name);
    for (const Value& child : children->As_Array()) Create(parent, child);
    parts.pop_back();
  }

  void Create(Control& parent, const Value& node) {
    // Tested first, so other members beside "include" are ignored. Find gives nullptr for a node
    // that is no object, which therefore fails below with "no class".
    if (const Value* part = node.Find("include")) {
      Include(parent, *part);
      return;
    }
    const Value* name = node.Find("name");
    const std::string item = name && name->Is_String() ? name->As_String() : "(unnamed in " + parent.Name() + ")";
    const Value* cls = node.Find("class");
    if (!cls || !cls->Is_String()) Fail(item, "no class");
    auto it = Classes().find(cls->As_String());
    if (it == Classes().end()) Fail(item, "unknown class " + cls->As_String());
    Control* c = it->second(&parent);
    // Named before Apply creates its children, because their error messages quote the parent's
    // name.
    c->Set_Name(name && name->Is_String() ? name->As_String() : std::string());
    Apply(*c, node, item);
  }
};

}  // namespace

void Register_Class(const std::string& class_name, Control_Factory factory) {
  // Registering a name again replaces its factory.
  Classes()[class_name] = std::move(factory);
}

bool Class_Registered(const std::string& class_name) {
  // Registered here too, so the answer does not depend on whether a window has been loaded before.
  Register_Standard_Classes();
  return Classes().count(class_name) != 0;
}

Value Parse_Json(const std::string& text) { return Json_Parser(text).Parse(); }

void Load_Window(Form& form, const std::string& json_text, const std::string& window_name) {
  Register_Standard_Classes();
  Value root;
  try {
    root = Parse_Json(json_text);
  } catch (const Value_Error& e) {
    throw Description_Error(window_name + ": " + e.what());
  }
  // Set before Apply, so that errors about the form itself carry its name from the description.
  if (const Value* name = root.Find("name"); name && name->Is_String()) form.Set_Name(name->As_String());
  Loader{form, window_name}.Apply(form, root, form.Name().empty() ? window_name : form.Name());
  // Runs last, when the whole tree exists, so the handler can reach each control described.
  if (form.OnCreate) Application::Guard([&form] { form.OnCreate(&form); });
}

// Adds a part's children under parent through the same path as an include entry. The form's own
// name is left as it is, and OnCreate is not run.
void Load_Part(Form& form, Control& parent, const std::string& part_name) {
  Register_Standard_Classes();
  const std::string window = form.Name().empty() ? part_name : form.Name();
  Loader{form, window}.Include(parent, Value(part_name));
}

std::string Window_Description_Text(const std::string& window_name) {
  // The ":/" prefix names a Qt resource, so descriptions are read from those built into the
  // program and not from the disk.
  QFile f(QStringLiteral(":/windows/") + qt::Str(window_name) + QStringLiteral(".json"));
  if (!f.open(QIODevice::ReadOnly)) throw Description_Error(window_name + ": no window description");
  const QByteArray bytes = f.readAll();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

TColor Color_Value(const Value& v) {
  if (v.Is_Number()) {
    const double d = v.As_Double();
    // The range covers signed and unsigned 32-bit notation, so a system colour can be written
    // either way: 4278190095 and -16777201 both give clBtnFace. The cast goes through int64
    // because converting a negative double straight to an unsigned type is undefined.
    if (d != std::floor(d) || d < -2147483648.0 || d > 4294967295.0) throw Value_Error("a colour is expected");
    return static_cast<TColor>(static_cast<std::uint32_t>(static_cast<std::int64_t>(d)));
  }
  const std::string& s = v.As_String();
  if (s.size() > 1 && s[0] == '$') {
    char* end = nullptr;
    const unsigned long x = std::strtoul(s.c_str() + 1, &end, 16);
    // The digits must run to the end of the text: "$704840" is taken, while "$12G" falls through
    // to the names and is reported as unknown.
    if (*end == '\0' && x <= 0xFFFFFFFFul) return static_cast<TColor>(static_cast<std::uint32_t>(x));
  }
  // Values are in $BBGGRR order, so clMaroon, a dark red, has its 0x80 in the lowest byte.
  static const std::map<std::string, TColor> names = {
      {"clBlack", clBlack},     {"clWhite", clWhite},         {"clRed", clRed},
      {"clLime", clLime},       {"clBlue", clBlue},           {"clYellow", clYellow},
      {"clGray", clGray},       {"clSilver", clSilver},       {"clNone", clNone},
      {"clBtnFace", clBtnFace}, {"clWindow", clWindow},       {"clWindowText", clWindowText},
      {"clBtnText", clBtnText}, {"clHighlight", clHighlight}, {"clHighlightText", clHighlightText},
      {"clMaroon", 0x000080},   {"clGreen", 0x008000},        {"clNavy", 0x800000},
      {"clOlive", 0x008080},    {"clPurple", 0x800080},       {"clTeal", 0x808000},
      {"clFuchsia", 0xFF00FF},  {"clAqua", 0xFFFF00},
  };
  auto it = names.find(s);
  if (it == names.end()) throw Value_Error("unknown colour " + s);
  return it->second;
}

Font Font_Value(const Value& v, const Font& base) {
  // Fields left out keep their value from base. Height and Size both set Height, so the later one
  // written wins.
  Font f = base;
  for (const auto& [key, x] : v.As_Object()) {
    if (key == "Name") f.Name = x.As_String();
    else if (key == "Height") f.Height = x.As_Int();
    else if (key == "Size") f.Set_Size(x.As_Int());
    else if (key == "Color") f.Color = Color_Value(x);
    else if (key == "Orientation") f.Orientation = x.As_Int();
    else if (key == "Style") {
      // A style list replaces the styles of base instead of adding to them; an empty list clears
      // all three.
      f.Bold = f.Italic = f.Underline = false;
      for (const Value& s : x.As_Array()) {
        const std::string& name = s.As_String();
        if (name == "Bold" || name == "fsBold") f.Bold = true;
        else if (name == "Italic" || name == "fsItalic") f.Italic = true;
        else if (name == "Underline" || name == "fsUnderline") f.Underline = true;
        else throw Value_Error("unknown font style " + name);
      }
    } else {
      throw Value_Error("unknown font field " + key);
    }
  }
  return f;
}

// Takes either a position or a name and returns the position, so names must be listed in the order
// of the enum's values, counted from 0. With two names, 1 and the second name both give 1, and 2
// is out of range.
int Enum_Value(const Value& v, std::initializer_list<const char*> names) {
  if (v.Is_Number()) {
    const int i = v.As_Int();
    if (i < 0 || i >= static_cast<int>(names.size())) throw Value_Error("value out of range");
    return i;
  }
  const std::string& s = v.As_String();
  int i = 0;
  for (const char* n : names) {
    if (s == n) return i;
    ++i;
  }
  throw Value_Error("unknown value " + s);
}

std::string Bitmap_Name_Value(const Value& v) {
  const std::string& s = v.As_String();
  // Checked while loading, so a misspelt picture is reported with its item and property; an empty
  // name passes unchecked.
  if (!s.empty() && !Bitmap::Exists(s)) throw Value_Error("unknown picture " + s);
  return s;
}

}  // namespace gui
