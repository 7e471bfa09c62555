// The PNG bitmaps (the buttons' pictures, saved screenshots read back): the
// input is a PNG file, decoded from memory by the bitmaps' loader.
#include <cstddef>
#include <cstdint>

#include "platform/gui/Bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const gui::Bitmap b = gui::Bitmap::From_Png(data, size);
  if (!b.Empty()) b.Pixel(b.Width() - 1, b.Height() - 1);
  return 0;
}
