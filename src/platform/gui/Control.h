#pragma once
// The base of every control: name, tag, bounds, own Visible/Enabled flags,
// font with parent-font inheritance, colour, pointer shape, focus.
//   auto* p = form->Find_As<TNv_Panel_V1>("Pnl_Menu");   // lookup by name
//   p->Set_Bounds(0, 0, 640, 24); p->Set_Visible(true); p->Bring_To_Front();
//   gui::Point s = p->Client_To_Screen({0, 0});
//   p->Invalidate();   // painted at the next message processing; Repaint(): now
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/gui/Types.h"

namespace gui {

class Form;

class Control {
 public:
  // The parent owns the control and deletes it with itself; a control may
  // also be deleted earlier (it leaves its parent then).
  explicit Control(Control* parent);
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& Name() const { return name_; }
  void Set_Name(const std::string& name) { name_ = name; }
  std::int32_t Tag() const { return tag_; }
  void Set_Tag(std::int32_t tag) { tag_ = tag; }

  Control* Parent() const { return parent_; }
  // The form the control lives on (itself for a form), or nullptr.
  Form* Owner_Form() const;
  const std::vector<Control*>& Children() const { return children_; }
  // The descendant of that name (names compared without regard to case), or nullptr.
  Control* Find(const std::string& name) const;
  template <class T>
  T* Find_As(const std::string& name) const { return dynamic_cast<T*>(Find(name)); }

  // Bounds in the parent's client coordinates (screen for a form).
  virtual int Left() const;
  virtual int Top() const;
  virtual int Width() const;
  virtual int Height() const;
  void Set_Left(int v) { Set_Bounds(v, Top(), Width(), Height()); }
  void Set_Top(int v) { Set_Bounds(Left(), v, Width(), Height()); }
  void Set_Width(int v) { Set_Bounds(Left(), Top(), v, Height()); }
  void Set_Height(int v) { Set_Bounds(Left(), Top(), Width(), v); }
  virtual void Set_Bounds(int left, int top, int width, int height);
  Rect Bounds_Rect() const { return {Left(), Top(), Left() + Width(), Top() + Height()}; }
  virtual int Client_Width() const { return Width(); }
  virtual int Client_Height() const { return Height(); }
  Rect Client_Rect() const { return {0, 0, Client_Width(), Client_Height()}; }
  Point Client_To_Screen(Point p) const;
  Point Screen_To_Client(Point p) const;
  // The part of the client area that the screen showing the control's
  // window holds (its work area), in client coordinates: the whole client
  // area when the window lies wholly on the screen, or when none of it does.
  Rect Shown_Client_Rect() const;

  // The control's own flags; Showing() is the effective visibility.
  bool Visible() const { return visible_; }
  virtual void Set_Visible(bool v);
  void Show() { Set_Visible(true); }
  void Hide() { Set_Visible(false); }
  bool Showing() const;
  bool Enabled() const { return enabled_; }
  virtual void Set_Enabled(bool v);

  // With Parent_Font the control takes its parent's font, and follows it.
  const gui::Font& Font() const { return font_; }
  void Set_Font(const gui::Font& f);
  bool Parent_Font() const { return parent_font_; }
  void Set_Parent_Font(bool v);
  TColor Color() const { return color_; }
  void Set_Color(TColor c);
  Cursor_Shape Cursor() const { return cursor_; }
  void Set_Cursor(Cursor_Shape c);
  // The hint shows as a tooltip while Show_Hint is set.
  void Set_Hint(const std::string& hint);
  void Set_Show_Hint(bool v);

  void Set_Focus();
  bool Focused() const;
  bool Can_Focus() const;
  void Bring_To_Front();
  void Send_To_Back();

  // Invalidate: painted at the next message processing. Repaint: at once.
  virtual void Invalidate();
  virtual void Repaint();

  // A container the user drags by its surface: a press on one of its labels
  // that does nothing with the mouse goes to the container instead.
  virtual bool Takes_Presses_Of_Plain_Labels() const { return false; }

  // What the window descriptions may set and bind, by name.
  // Set_Property returns false for an unknown property and throws Value_Error
  // for a value of the wrong kind.
  bool Set_Property(const std::string& name, const Value& v);
  bool Has_Property(const std::string& name) const;
  // Binds a handler to the named event. Returns an empty string, or why not.
  std::string Bind_Event(const std::string& event, const Event_Handler& handler);
  bool Has_Event(const std::string& event) const;

  // The control as it shows on the screen, written to a PNG file.
  bool Save_Screenshot(const std::string& path) const;

  // The native widget; meaningful only inside the gui layer.
  void* native() const { return native_; }

 protected:
  // For the layer's own controls: takes ownership of a native widget that
  // was created with the parent's native widget as its parent.
  struct Native_Tag {};
  Control(Control* parent, void* native, Native_Tag);

  using Setter = std::function<void(const Value&)>;
  void Publish(const std::string& property, Setter setter);
  void Publish_Event(const std::string& event, Event_Ref ref);

  // Hooks for descendants.
  virtual void Font_Changed() {}
  virtual void Color_Changed();  // the base sets the background colour
  virtual void Visibility_Changed() {}

 private:
  friend class Control_Access;
  void Init(void* native);
  void Apply_Font();
  void Apply_Text_Color();
  void Publish_Common();

  std::string name_;
  std::int32_t tag_ = 0;
  Control* parent_ = nullptr;
  std::vector<Control*> children_;
  void* native_ = nullptr;
  bool visible_ = true;
  bool enabled_ = true;
  gui::Font font_;
  bool parent_font_ = true;
  TColor color_ = clBtnFace;
  Cursor_Shape cursor_ = Cursor_Shape::Default;
  std::string hint_;
  bool show_hint_ = false;
  std::map<std::string, Setter> properties_;
  std::map<std::string, Event_Ref> events_;
};

}  // namespace gui
