#pragma once
// Bitmaps: the button pictures (PNG, found by name without regard to case)
// and the JPEG pictures of the window descriptions.
//   gui::Bitmap b = gui::Bitmap::Load("Btn_Record_On");   // empty when unknown
//   if (!b.Empty()) canvas.Draw_Bitmap(4, 2, b, gui::clWhite);
//   gui::Bitmap j = gui::Bitmap::From_Jpeg(bytes.data(), bytes.size());
//   bool known = gui::Bitmap::Exists("btn_record_on");
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gui/Types.h"

namespace gui {

class Bitmap {
 public:
  Bitmap();
  ~Bitmap();
  Bitmap(const Bitmap&);
  Bitmap& operator=(const Bitmap&);

  // A bitmap of the program's resources by name; empty when unknown.
  static Bitmap Load(const std::string& name);
  static bool Exists(const std::string& name);
  // A picture of the resources by name: a JPEG picture, else a bitmap;
  // empty when unknown.
  static Bitmap Picture(const std::string& name);
  static bool Picture_Exists(const std::string& name);
  // Decodes a JPEG picture from memory; empty (and reported) when damaged.
  static Bitmap From_Jpeg(const void* data, std::size_t size);
  // A PNG file (a saved screenshot); empty when it cannot be read.
  static Bitmap From_Png_File(const std::string& path);
  // A PNG picture in memory; empty when it cannot be decoded.
  static Bitmap From_Png(const void* data, std::size_t size);
  // A bitmap of the given size filled with one colour.
  static Bitmap Blank(int width, int height, TColor fill);

  bool Empty() const;
  int Width() const;
  int Height() const;
  TColor Pixel(int x, int y) const;  // clNone outside

  struct Impl;
  const Impl* impl() const { return impl_.get(); }
  explicit Bitmap(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace gui
