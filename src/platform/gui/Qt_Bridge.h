#pragma once
// Inside the gui layer only: conversions between our types and Qt's.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QWidget>
#include <Qt>

#include <string>

#include "platform/gui/Bitmap.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Control.h"
#include "platform/gui/Types.h"

namespace gui {

struct Bitmap::Impl {
  QImage image;  // Format_RGB32
};

struct Canvas::Impl {
  QImage own;                 // the image of a canvas that owns one
  QImage* image = nullptr;    // the image drawn on
  Point pen_pos;
  int dash_phase = 0;         // keeps a dashed polyline's pattern running
  std::function<void()> touched;  // a custom control's screen update
  // The Qt font of the last font used (plots write many labels per paint).
  gui::Font cached_font;
  QFont cached_qfont;
  bool font_cached = false;
};

namespace qt {

inline QString Str(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string Str(const QString& s) { return s.toStdString(); }

inline QColor Color(TColor c) {
  c = Resolve_Color(c);
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}
inline QRgb Rgb(TColor c) {
  c = Resolve_Color(c);
  return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}
inline TColor From_Rgb(QRgb v) {
  return static_cast<TColor>(qRed(v) | (qGreen(v) << 8) | (qBlue(v) << 16));
}

// The Qt font of a system font at 96 ppi, in the program's one family.
QFont Font(const gui::Font& f);
Qt::CursorShape Cursor(Cursor_Shape c);
Shift_State Shift(Qt::KeyboardModifiers m, Qt::MouseButtons b);
Mouse_Button Button(Qt::MouseButton b);
// Windows virtual-key code of a Qt key (0 when it has none), and back.
std::uint16_t Virtual_Key(int qt_key, Qt::KeyboardModifiers m);
int Qt_Key(std::uint16_t vk);

inline QWidget* Widget(const Control* c) { return c ? static_cast<QWidget*>(c->native()) : nullptr; }
// The control a native widget belongs to, or nullptr.
Control* Control_Of(const QObject* w);
void Set_Control_Of(QWidget* w, Control* c);

}  // namespace qt
}  // namespace gui
