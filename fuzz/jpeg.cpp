// The JPEG pictures of the window descriptions: the input is a picture file,
// decoded from memory as the picture controls decode theirs.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/gui/Bitmap.h"
#include "platform/os/Diagnostics.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A damaged picture is reported; the reports are not what is tested.
  os::Set_Error_Sink([](int, const std::string&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const gui::Bitmap b = gui::Bitmap::From_Jpeg(data, size);
  if (!b.Empty()) b.Pixel(b.Width() - 1, b.Height() - 1);
  return 0;
}
