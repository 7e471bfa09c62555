/*
 * Draws lines, shapes, text and bitmaps into one 32-bit QImage, which the canvas owns or receives
 * through its Impl. Thin lines, fills, single pixels and unscaled bitmaps are written directly
 * through Pixels; wide lines, ellipses, text and scaled or copied images go through QPainter. The
 * pen position and dash phase carry over from one Line_To to the next. After drawing, Touch runs
 * the Impl's callback if one is set.
 */
#include "platform/gui/Canvas.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

#include "platform/gui/Qt_Bridge.h"

namespace gui {

namespace {

// Must agree with Combine, which does the same for directly written pixels, or thin and wide lines
// would differ in the same mode.
QPainter::CompositionMode Composition(Pen_Mode m) {
  switch (m) {
    case Pen_Mode::Xor: return QPainter::RasterOp_SourceXorDestination;
    case Pen_Mode::Not_Xor: return QPainter::RasterOp_NotSourceXorDestination;
    case Pen_Mode::Not: return QPainter::RasterOp_NotDestination;
    case Pen_Mode::Copy: break;
  }
  return QPainter::CompositionMode_SourceOver;
}

QRgb Combine(Pen_Mode m, QRgb src, QRgb dst) {
  switch (m) {
    // Alpha is forced opaque. Red FF0000 on white FFFFFF gives 00FFFF, and drawing it again gives
    // white, so repeating a line erases it.
    case Pen_Mode::Xor: return 0xFF000000u | ((src ^ dst) & 0xFFFFFFu);
    case Pen_Mode::Not_Xor: return 0xFF000000u | (~(src ^ dst) & 0xFFFFFFu);
    case Pen_Mode::Not: return 0xFF000000u | (~dst & 0xFFFFFFu);
    case Pen_Mode::Copy: break;
  }
  return src;
}

// On/off lengths of the cosmetic pen styles, as the toolkit draws them.
bool Dash_On(Pen_Style s, int phase) {
  switch (s) {
    // Phases 0 to 17 are drawn and 18 to 23 left open: 41 is on (41 % 24 = 17), 42 is off.
    case Pen_Style::Dash: return phase % 24 < 18;
    case Pen_Style::Dot: return phase % 6 < 3;
    case Pen_Style::Clear: return false;
    case Pen_Style::Solid: break;
  }
  return true;
}

}  // namespace

Canvas::Canvas(int width, int height, TColor fill) : impl_(std::make_unique<Impl>()) {
  // At least 1 x 1, because a QImage without a size is null and cannot be drawn on.
  impl_->own = QImage(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
  impl_->own.fill(qt::Color(fill));
  impl_->image = &impl_->own;
}

// The Impl must have image set before the first use: the methods dereference it unchecked.
Canvas::Canvas(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Canvas::~Canvas() = default;

int Canvas::Width() const { return impl_->image->width(); }
int Canvas::Height() const { return impl_->image->height(); }
Point Canvas::Pen_Pos() const { return impl_->pen_pos; }

namespace {

void Touch(Canvas::Impl& c) {
  if (c.touched) c.touched();
}

const QFont& Font_Of(Canvas::Impl& c, const Font& f) {
  // Compared by value, since the caller may change Font between calls. The cache holds one font,
  // so the returned reference changes with the next different one.
  if (!c.font_cached || !(c.cached_font == f)) {
    c.cached_font = f;
    c.cached_qfont = qt::Font(f);
    c.font_cached = true;
  }
  return c.cached_qfont;
}

// The 32-bit pixels of an image, taken once per drawing call: every
// scanLine() or bits() call checks whether the image must be detached.
struct Pixels {
  // bits() detaches a shared image here, once. The pointer holds only while the image is neither
  // replaced nor detached again.
  explicit Pixels(QImage& img)
      : bits(reinterpret_cast<QRgb*>(img.bits())),
        stride(img.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb))),
        width(img.width()),
        height(img.height()) {}
  QRgb* Line(int y) const { return bits + y * stride; }
  bool Valid(int x, int y) const { return x >= 0 && x < width && y >= 0 && y < height; }
  QRgb* bits;
  qsizetype stride;
  int width, height;
};

void Plot(const Pixels& px, int x, int y, QRgb src, Pen_Mode m) {
  if (!px.Valid(x, y)) return;
  QRgb& p = px.Line(y)[x];
  p = Combine(m, src, p);
}

// One segment of a one-pixel pen (Bresenham), so that the end point is left
// out exactly.
void Thin_Line(Canvas::Impl& c, const Pixels& px, const Pen& pen, Point from, Point to) {
  const QRgb color = qt::Rgb(pen.Color);
  int x0 = from.X, y0 = from.Y;
  const int dx = std::abs(to.X - x0), sx = x0 < to.X ? 1 : -1;
  const int dy = -std::abs(to.Y - y0), sy = y0 < to.Y ? 1 : -1;
  // dy is negative, so err balances both axes. From (0,0) to (3,1) it starts at 3 - 1 = 2; the
  // loop draws (0,0), (1,0) and (2,1) and stops at (3,1) undrawn. Equal end points draw nothing.
  int err = dx + dy;
  if (pen.Style == Pen_Style::Solid && pen.Mode == Pen_Mode::Copy && px.Valid(from.X, from.Y) &&
      px.Valid(to.X, to.Y)) {
    // The common case (a profile curve): every pixel of the segment lies in
    // the image, so the same pixels are written without a check per pixel.
    const qsizetype step_y = sy * px.stride;
    QRgb* p = px.Line(y0) + x0;
    // The loop takes as many steps as the longer axis, so the phase ends where the pixel-by-pixel
    // loop would leave it.
    c.dash_phase += std::max(dx, -dy);
    while (x0 != to.X || y0 != to.Y) {
      *p = color;
      const int e2 = 2 * err;
      if (e2 >= dy) { err += dy; x0 += sx; p += sx; }
      if (e2 <= dx) { err += dx; y0 += sy; p += step_y; }
    }
    return;
  }
  while (x0 != to.X || y0 != to.Y) {
    if (Dash_On(pen.Style, c.dash_phase)) Plot(px, x0, y0, color, pen.Mode);
    // Gaps and pixels outside the image count too, so clipping does not shift the pattern.
    ++c.dash_phase;
    const int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x0 += sx; }
    if (e2 <= dx) { err += dx; y0 += sy; }
  }
}

// Wider pens go through the painter.
void Wide_Line(QImage& img, const Pen& pen, Point from, Point to) {
  QPainter p(&img);
  p.setCompositionMode(Composition(pen.Mode));
  // Clear needs no case here, since both callers filter it out.
  p.setPen(QPen(qt::Color(pen.Color), pen.Width,
                pen.Style == Pen_Style::Solid  ? Qt::SolidLine
                : pen.Style == Pen_Style::Dash ? Qt::DashLine
                                               : Qt::DotLine,
                Qt::RoundCap, Qt::RoundJoin));
  p.drawLine(from.X, from.Y, to.X, to.Y);
}

}  // namespace

void Canvas::Move_To(int x, int y) {
  impl_->pen_pos = {x, y};
  // Restarts the dash pattern; Line_To does not, so a chain of calls carries it on round the
  // corners.
  impl_->dash_phase = 0;
}

void Canvas::Line_To(int x, int y) {
  const Point from = impl_->pen_pos;
  // The position moves even with a Clear pen.
  impl_->pen_pos = {x, y};
  if (Pen.Style == Pen_Style::Clear) return;
  if (Pen.Width <= 1)
    Thin_Line(*impl_, Pixels(*impl_->image), Pen, from, {x, y});
  else
    Wide_Line(*impl_->image, Pen, from, {x, y});
  Touch(*impl_);
}

// One pixel access and one screen update for the whole line, not per segment.
void Canvas::Polyline(const std::vector<Point>& points) {
  if (points.empty()) return;
  const Point keep = impl_->pen_pos;
  Move_To(points[0].X, points[0].Y);
  if (points.size() > 1 && Pen.Style != Pen_Style::Clear) {
    if (Pen.Width <= 1) {
      const Pixels px(*impl_->image);
      // Each segment leaves out its end point and the next one draws it, so an Xor pen does not
      // cancel itself at a corner.
      for (std::size_t i = 1; i < points.size(); ++i) Thin_Line(*impl_, px, Pen, points[i - 1], points[i]);
    } else {
      for (std::size_t i = 1; i < points.size(); ++i) Wide_Line(*impl_->image, Pen, points[i - 1], points[i]);
    }
    Touch(*impl_);
  }
  impl_->pen_pos = keep;
}

void Canvas::Fill_Rect(const Rect& r) {
  QImage& img = *impl_->image;
  const int l = std::max(r.Left, 0), t = std::max(r.Top, 0);
  const int rr = std::min(r.Right, img.width()), b = std::min(r.Bottom, img.height());
  // Right and Bottom are exclusive: Left -5 and Right 10 become 0 and 10, ten pixels a row. With
  // nothing left inside, no update is sent.
  if (l >= rr || t >= b) return;
  const QRgb c = qt::Rgb(Brush.Color);
  const Pixels px(img);
  for (int y = t; y < b; ++y) std::fill_n(px.Line(y) + l, rr - l, c);
  Touch(*impl_);
}

void Canvas::Frame_Rect(const Rect& r) {
  if (r.Width() <= 0 || r.Height() <= 0) return;
  // Takes the brush colour and stays inside r: {0, 0, 10, 5} fills rows 0 and 4 and columns 0 and
  // 9.
  Fill_Rect({r.Left, r.Top, r.Right, r.Top + 1});
  Fill_Rect({r.Left, r.Bottom - 1, r.Right, r.Bottom});
  Fill_Rect({r.Left, r.Top, r.Left + 1, r.Bottom});
  Fill_Rect({r.Right - 1, r.Top, r.Right, r.Bottom});
}

void Canvas::Rectangle(int x1, int y1, int x2, int y2) {
  if (x2 <= x1 || y2 <= y1) return;
  if (Brush.Style == Brush_Style::Solid) Fill_Rect({x1, y1, x2, y2});
  // x2 and y2 are exclusive, so 0 to 10 has its right edge at 9. The first corner is repeated to
  // close the outline.
  Polyline({{x1, y1}, {x2 - 1, y1}, {x2 - 1, y2 - 1}, {x1, y2 - 1}, {x1, y1}});
}

void Canvas::Ellipse(int x1, int y1, int x2, int y2) {
  if (x2 <= x1 || y2 <= y1) return;
  QPainter p(impl_->image);
  p.setCompositionMode(Composition(Pen.Mode));
  p.setPen(Pen.Style == Pen_Style::Clear ? QPen(Qt::NoPen) : QPen(qt::Color(Pen.Color), Pen.Width));
  p.setBrush(Brush.Style == Brush_Style::Solid ? QBrush(qt::Color(Brush.Color)) : QBrush(Qt::NoBrush));
  // A one-pixel outline reaches one pixel past the size QPainter is given, hence the extra - 1: 0
  // to 10 covers columns 0 to 9.
  p.drawEllipse(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
  Touch(*impl_);
}

void Canvas::Text_Out(int x, int y, const std::string& text) {
  Text_Rect({0, 0, Width(), Height()}, x, y, text);
}

void Canvas::Text_Rect(const Rect& clip, int x, int y, const std::string& text) {
  if (text.empty()) return;
  const QFont& f = Font_Of(*impl_, Font);
  const QFontMetrics fm(f);
  const QString s = qt::Str(text);
  const int w = fm.horizontalAdvance(s);
  const int h = fm.height();
  QPainter p(impl_->image);
  // Set before translate and rotate, so the clip stays in image coordinates.
  p.setClipRect(QRect(clip.Left, clip.Top, clip.Width(), clip.Height()));
  p.translate(x, y);
  if (Font.Orientation == 900) p.rotate(-90);  // reads upwards from (x, y)
  if (Brush.Style == Brush_Style::Solid) p.fillRect(QRect(0, 0, w, h), qt::Color(Brush.Color));
  p.setFont(f);
  p.setPen(qt::Color(Font.Color));
  // drawText wants the baseline; adding the ascent makes (x, y) the top left corner of unrotated
  // text.
  p.drawText(0, fm.ascent(), s);
  Touch(*impl_);
}

int Canvas::Text_Width(const std::string& text) const {
  return QFontMetrics(Font_Of(*impl_, Font)).horizontalAdvance(qt::Str(text));
}

// The font's line height whatever the text, so an empty string has it too.
int Canvas::Text_Height(const std::string&) const { return QFontMetrics(Font_Of(*impl_, Font)).height(); }

TColor Canvas::Pixel(int x, int y) const {
  if (!impl_->image->valid(x, y)) return clNone;
  return qt::From_Rgb(impl_->image->pixel(x, y));
}

void Canvas::Set_Pixel(int x, int y, TColor c) {
  Plot(Pixels(*impl_->image), x, y, qt::Rgb(c), Pen.Mode);
  Touch(*impl_);
}

void Canvas::Draw_Bitmap(int x, int y, const Bitmap& b, TColor transparent) {
  if (b.Empty()) return;
  const QImage& src = b.impl()->image;
  const Pixels dst(*impl_->image);
  const bool keyed = transparent != clNone;
  const QRgb key = keyed ? qt::Rgb(transparent) : 0;
  for (int sy = 0; sy < src.height(); ++sy) {
    const int dy = y + sy;
    // At y = -2 the bitmap's rows 0 and 1 are skipped and row 2 lands on row 0.
    if (dy < 0 || dy >= dst.height) continue;
    const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(sy));
    QRgb* out = dst.Line(dy);
    for (int sx = 0; sx < src.width(); ++sx) {
      const int dx = x + sx;
      if (dx < 0 || dx >= dst.width) continue;
      if (keyed && (in[sx] & 0xFFFFFFu) == (key & 0xFFFFFFu)) continue;
      out[dx] = in[sx] | 0xFF000000u;
    }
  }
  Touch(*impl_);
}

void Canvas::Draw_Bitmap(int x, int y, const std::string& name, TColor transparent) {
  // Loads and decodes at every call; an unknown name draws nothing.
  Draw_Bitmap(x, y, Bitmap::Load(name), transparent);
}

void Canvas::Stretch_Draw(const Rect& r, const Bitmap& b) {
  if (b.Empty() || r.Width() <= 0 || r.Height() <= 0) return;
  QPainter p(impl_->image);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QRect(r.Left, r.Top, r.Width(), r.Height()), b.impl()->image);
  Touch(*impl_);
}

void Canvas::Copy_From(int x, int y, const Canvas& src, const Rect& r) {
  if (r.Width() <= 0 || r.Height() <= 0) return;
  QPainter p(impl_->image);
  // Source replaces the pixels instead of blending them; Pen.Mode plays no part.
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(QPoint(x, y), *src.impl_->image, QRect(r.Left, r.Top, r.Width(), r.Height()));
  Touch(*impl_);
}

Bitmap Canvas::Snapshot() const {
  auto copy = std::make_shared<Bitmap::Impl>();
  // A deep copy, so later drawing does not reach the bitmap.
  copy->image = impl_->image->copy();
  return Bitmap(std::move(copy));
}

bool Canvas::Save_Png(const std::string& path) const { return impl_->image->save(qt::Str(path), "PNG"); }

bool Canvas::Save_Jpeg(const std::string& path, int quality) const {
  return impl_->image->save(qt::Str(path), "JPEG", quality);
}

}  // namespace gui
