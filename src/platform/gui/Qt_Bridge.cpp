/*
 * Converts fonts, cursors, modifier states, mouse buttons and key codes between the gui layer and
 * Qt, and ties native widgets to their controls. The conversions share one piece of state, a font
 * ratio measured at first use. Virtual_Key and Qt_Key work out digits and letters by arithmetic
 * and read a single table in opposite directions for the other keys. Set_Control_Of leaves a
 * pointer on a widget, and Control_Of finds it again from that widget or from its descendants.
 */
#include "platform/gui/Qt_Bridge.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QVariant>

#include <cmath>

#include "platform/gui/Application.h"

namespace gui::qt {

namespace {
const char* const kControl_Property = "quor_control";

QString Family() {
  return Application::Exists() ? Str(Application::Instance().Font_Family()) : QStringLiteral("DejaVu Sans");
}

// Cell height (ascent + descent) of the family per pixel of em size.
double Cell_Per_Em() {
  // Measured at the first call and kept, so the family must be settled before a font with a
  // positive height is converted.
  static double ratio = 0;
  if (ratio == 0) {
    QFont f(Family());
    f.setPixelSize(100);
    ratio = QFontMetricsF(f).height() / 100.0;
    // Font divides by this ratio, so it must stay above zero.
    if (ratio <= 0) ratio = 1;
  }
  return ratio;
}
}  // namespace

QFont Font(const gui::Font& f) {
  QFont q(Family());
  // A negative height is the em size in pixels; a positive one is a cell height and is scaled
  // down. With a ratio of 1.25, -20 gives 20 pixels and 20 gives 16.
  int px = f.Height < 0 ? -f.Height : static_cast<int>(std::lround(f.Height / Cell_Per_Em()));
  if (f.Height == 0) px = 13;  // the toolkit's default font
  // setPixelSize wants a size above zero, and a tiny cell height can round to 0.
  q.setPixelSize(px < 1 ? 1 : px);
  q.setBold(f.Bold);
  q.setItalic(f.Italic);
  q.setUnderline(f.Underline);
  q.setHintingPreference(QFont::PreferFullHinting);
  return q;
}

Qt::CursorShape Cursor(Cursor_Shape c) {
  switch (c) {
    case Cursor_Shape::Size_All: return Qt::SizeAllCursor;
    case Cursor_Shape::Size_WE: return Qt::SizeHorCursor;
    case Cursor_Shape::Size_NS: return Qt::SizeVerCursor;
    case Cursor_Shape::Size_NWSE: return Qt::SizeFDiagCursor;
    case Cursor_Shape::Size_NESW: return Qt::SizeBDiagCursor;
    case Cursor_Shape::Hand: return Qt::PointingHandCursor;
    case Cursor_Shape::IBeam: return Qt::IBeamCursor;
    case Cursor_Shape::Wait: return Qt::WaitCursor;
    case Cursor_Shape::Cross: return Qt::CrossCursor;
    case Cursor_Shape::Default:
    case Cursor_Shape::Arrow: break;
  }
  return Qt::ArrowCursor;
}

Shift_State Shift(Qt::KeyboardModifiers m, Qt::MouseButtons b) {
  Shift_State s = 0;
  if (m & Qt::ShiftModifier) s |= Ss_Shift;
  if (m & Qt::AltModifier) s |= Ss_Alt;
  if (m & Qt::ControlModifier) s |= Ss_Ctrl;
  if (b & Qt::LeftButton) s |= Ss_Left;
  if (b & Qt::RightButton) s |= Ss_Right;
  if (b & Qt::MiddleButton) s |= Ss_Middle;
  return s;
}

Mouse_Button Button(Qt::MouseButton b) {
  if (b == Qt::RightButton) return Mouse_Button::Right;
  if (b == Qt::MiddleButton) return Mouse_Button::Middle;
  // Extra buttons of a mouse count as Left too.
  return Mouse_Button::Left;
}

namespace {
struct Key_Pair {
  int qt;
  std::uint16_t vk;
};
// Qt_Key takes the first row with a matching code, so the order matters: 13 comes back as
// Key_Return, not Key_Enter.
constexpr Key_Pair kKeys[] = {
    {Qt::Key_Backspace, 8},  {Qt::Key_Tab, 9},        {Qt::Key_Return, 13},   {Qt::Key_Enter, 13},
    {Qt::Key_Shift, 16},     {Qt::Key_Control, 17},   {Qt::Key_Alt, 18},      {Qt::Key_Pause, 19},
    {Qt::Key_Escape, 27},    {Qt::Key_Space, 32},     {Qt::Key_PageUp, 33},   {Qt::Key_PageDown, 34},
    {Qt::Key_End, 35},       {Qt::Key_Home, 36},      {Qt::Key_Left, 37},     {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},     {Qt::Key_Down, 40},      {Qt::Key_Insert, 45},   {Qt::Key_Delete, 46},
    {Qt::Key_F1, 112},       {Qt::Key_F2, 113},       {Qt::Key_F3, 114},      {Qt::Key_F4, 115},
    {Qt::Key_F5, 116},       {Qt::Key_F6, 117},       {Qt::Key_F7, 118},      {Qt::Key_F8, 119},
    {Qt::Key_F9, 120},       {Qt::Key_F10, 121},      {Qt::Key_F11, 122},     {Qt::Key_F12, 123},
    {Qt::Key_Plus, 187},     {Qt::Key_Comma, 188},    {Qt::Key_Minus, 189},   {Qt::Key_Period, 190},
};
}  // namespace

std::uint16_t Virtual_Key(int key, Qt::KeyboardModifiers m) {
  // The keypad comes first because Qt gives its keys the same codes as the main ones: 5 is 101
  // here and 53 on the main row.
  if (m & Qt::KeypadModifier) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<std::uint16_t>(96 + key - Qt::Key_0);
    if (key == Qt::Key_Period || key == Qt::Key_Comma) return 110;
    if (key == Qt::Key_Plus) return 107;
    if (key == Qt::Key_Minus) return 109;
    if (key == Qt::Key_Asterisk) return 106;
    if (key == Qt::Key_Slash) return 111;
  }
  if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
    return static_cast<std::uint16_t>(key);  // same codes as the virtual keys
  for (const auto& k : kKeys)
    if (k.qt == key) return k.vk;
  return 0;
}

int Qt_Key(std::uint16_t vk) {
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return vk;
  // The keypad modifier is not part of the result: 101 gives Key_5, which Virtual_Key turns into
  // 53 unless the caller adds the modifier.
  if (vk >= 96 && vk <= 105) return Qt::Key_0 + (vk - 96);
  if (vk == 110) return Qt::Key_Period;
  for (const auto& k : kKeys)
    if (k.vk == vk) return k.qt;
  return Qt::Key_unknown;
}

Control* Control_Of(const QObject* w) {
  // Inner parts of a compound widget carry no property of their own, so the nearest ancestor that
  // has one answers.
  for (; w; w = w->parent()) {
    const QVariant v = w->property(kControl_Property);
    if (v.isValid()) return static_cast<Control*>(v.value<void*>());
  }
  return nullptr;
}

void Set_Control_Of(QWidget* w, Control* c) { w->setProperty(kControl_Property, QVariant::fromValue(static_cast<void*>(c))); }

}  // namespace gui::qt
