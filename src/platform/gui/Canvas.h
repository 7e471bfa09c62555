#pragma once
// The drawing surface of owner-drawn controls: draws into a backing image.
//   gui::Canvas& c = Canvas();                       // inside a Custom_Control
//   c.Pen.Color = 0xFFFFFF; c.Move_To(0, 0); c.Line_To(10, 0);   // x = 0..9
//   c.Brush.Color = 0x704840; c.Fill_Rect({0, 0, Width(), Height()});
//   c.Font.Height = -11; c.Text_Out(4, 2, "Caption");  // top-left, opaque
//   c.Brush.Style = gui::Brush_Style::Clear;            // transparent text
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Bitmap.h"
#include "platform/gui/Types.h"

namespace gui {

enum class Pen_Style { Solid, Dash, Dot, Clear };
// Raster operation of lines and pixels written with the pen.
enum class Pen_Mode { Copy, Xor, Not_Xor, Not };
enum class Brush_Style { Solid, Clear };

struct Pen {
  TColor Color = clBlack;
  int Width = 1;
  Pen_Style Style = Pen_Style::Solid;
  Pen_Mode Mode = Pen_Mode::Copy;
};

struct Brush {
  TColor Color = clWhite;
  Brush_Style Style = Brush_Style::Solid;
};

class Canvas {
 public:
  // A canvas on an image of its own (tests, off-screen drawing).
  Canvas(int width, int height, TColor fill = clWhite);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // Read at every drawing call; set them freely.
  gui::Pen Pen;
  gui::Brush Brush;
  gui::Font Font;

  int Width() const;
  int Height() const;
  Point Pen_Pos() const;

  // Lines leave out their end point, as the system's toolkit draws them.
  void Move_To(int x, int y);
  void Line_To(int x, int y);
  void Polyline(const std::vector<Point>& points);

  // Rectangles are right- and bottom-exclusive.
  void Fill_Rect(const Rect& r);  // brush colour
  void Frame_Rect(const Rect& r);  // 1-pixel frame in the brush colour
  void Rectangle(int x1, int y1, int x2, int y2);  // pen outline, brush inside
  void Ellipse(int x1, int y1, int x2, int y2);

  // Text placed by the top-left corner of its cell (for Orientation 900 the
  // text reads upwards from (x, y) and lies in columns x .. x + height - 1,
  // rows y - width .. y - 1). The background is filled with the brush colour
  // unless Brush.Style is Clear.
  void Text_Out(int x, int y, const std::string& text);
  void Text_Rect(const Rect& clip, int x, int y, const std::string& text);
  int Text_Width(const std::string& text) const;
  int Text_Height(const std::string& text) const;

  TColor Pixel(int x, int y) const;  // clNone outside
  void Set_Pixel(int x, int y, TColor c);  // written with Pen.Mode

  // Draws a bitmap at its own size; pixels of the transparent colour leave
  // the ground visible (clNone draws every pixel).
  void Draw_Bitmap(int x, int y, const Bitmap& b, TColor transparent = clNone);
  // The named bitmap of the resources; an unknown name draws nothing.
  void Draw_Bitmap(int x, int y, const std::string& name, TColor transparent = clNone);
  // Draws a bitmap scaled into a rectangle (pictures of image controls).
  void Stretch_Draw(const Rect& r, const Bitmap& b);
  // Copies a rectangle of another canvas to (x, y).
  void Copy_From(int x, int y, const Canvas& src, const Rect& src_rect);

  // The image as a bitmap, and written to a PNG file (screenshots) or a
  // JPEG file of the given quality, 0-100 (pictures the tools make).
  Bitmap Snapshot() const;
  bool Save_Png(const std::string& path) const;
  bool Save_Jpeg(const std::string& path, int quality) const;

  struct Impl;
  Impl* impl() const { return impl_.get(); }
  explicit Canvas(std::unique_ptr<Impl> impl);

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace gui
