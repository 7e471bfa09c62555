/*
 * Turns named resources, PNG data and JPEG data into pixel images held in a shared Impl. Names are
 * looked up in two folder indexes, one for bitmaps and one for pictures, whose keys ignore case
 * and extension. Loaders create the Impl last, so a failure comes back as an empty Bitmap. JPEG
 * decoding leaves libjpeg by setjmp and longjmp on errors, which makes the order of its steps
 * matter.
 */
#include "platform/gui/Bitmap.h"

#include <QDir>
#include <QFile>

#include <csetjmp>
#include <cstdio>
#include <limits>
#include <map>
#include <vector>

#include <jpeglib.h>

#include "platform/gui/Qt_Bridge.h"
#include "platform/os/Diagnostics.h"

namespace gui {

Bitmap::Bitmap() = default;
Bitmap::~Bitmap() = default;
Bitmap::Bitmap(const Bitmap&) = default;
Bitmap& Bitmap::operator=(const Bitmap&) = default;

namespace {

using Name_Index = std::map<QString, QString>;

// Upper-cased base name (no extension) -> resource path, built once per folder.
Name_Index Index_Of(const QString& folder) {
  Name_Index m;
  const QDir dir(folder);
  for (const QString& f : dir.entryList(QDir::Files)) {
    const int dot = f.lastIndexOf('.');
    // A leading dot belongs to the name, hence dot > 0; "a.b.png" is stored as "A.B". Of two files
    // with the same base name, the later in the listing wins.
    m[(dot > 0 ? f.left(dot) : f).toUpper()] = dir.filePath(f);
  }
  return m;
}

QString Find(const Name_Index& index, const std::string& name) {
  QString key = qt::Str(name).trimmed().toUpper();
  // Cut as in Index_Of, so "btn_ok.bmp" finds BTN_OK. A base name that itself holds a dot must be
  // asked for with its extension.
  const int dot = key.lastIndexOf('.');
  if (dot > 0) key.truncate(dot);
  auto it = index.find(key);
  return it == index.end() ? QString() : it->second;
}

QString Bitmap_Path(const std::string& name) {
  static const Name_Index index = Index_Of(QStringLiteral(":/bitmaps"));
  return Find(index, name);
}

QString Picture_Path(const std::string& name) {
  static const Name_Index index = Index_Of(QStringLiteral(":/pictures"));
  return Find(index, name);
}

struct Jpeg_Error {
  // Must stay the first member: On_Jpeg_Error casts libjpeg's pointer to it back to Jpeg_Error.
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void On_Jpeg_Error(j_common_ptr info) {
  auto* err = reinterpret_cast<Jpeg_Error*>(info->err);
  (*info->err->format_message)(info, err->message);
  // libjpeg requires that error_exit does not return.
  std::longjmp(err->jump, 1);
}

// A warning (level -1) is corrupt or missing data, which libjpeg would fill
// in with invented pixels: the picture is damaged. Trace messages are not
// shown.
void On_Jpeg_Message(j_common_ptr info, int level) {
  if (level < 0) On_Jpeg_Error(info);
}

// The largest picture decoded: a picture of the program is at most the size
// of a screen, and a damaged file can announce any size. Checked before the
// decoder allocates for it.
constexpr long long Max_Jpeg_Pixels = 8LL << 20;
constexpr unsigned long Max_Jpeg_Memory = 256UL << 20;

}  // namespace

Bitmap Bitmap::Load(const std::string& name) {
  Bitmap b;
  const QString path = Bitmap_Path(name);
  if (path.isEmpty()) return b;
  QImage img(path);
  if (img.isNull()) return b;
  b.impl_ = std::make_shared<Impl>();
  // Alpha is dropped; Canvas::Draw_Bitmap leaves pixels out by a key colour instead.
  b.impl_->image = img.convertToFormat(QImage::Format_RGB32);
  return b;
}

bool Bitmap::Exists(const std::string& name) { return !Bitmap_Path(name).isEmpty(); }

Bitmap Bitmap::From_Png_File(const std::string& path) {
  Bitmap b;
  QImage img;
  if (!img.load(QString::fromStdString(path), "PNG")) return b;
  b.impl_ = std::make_shared<Impl>();
  b.impl_->image = img.convertToFormat(QImage::Format_RGB32);
  return b;
}

Bitmap Bitmap::From_Png(const void* data, std::size_t size) {
  Bitmap b;
  QImage img;
  // The length is passed as an int, so a larger size is refused before the cast.
  if (data == nullptr || size == 0 || size > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
      !img.loadFromData(static_cast<const uchar*>(data), static_cast<int>(size), "PNG"))
    return b;
  b.impl_ = std::make_shared<Impl>();
  b.impl_->image = img.convertToFormat(QImage::Format_RGB32);
  return b;
}

Bitmap Bitmap::Picture(const std::string& name) {
  const QString path = Picture_Path(name);
  // Falls back to the bitmaps only when no picture has this name; one that cannot be read or
  // decoded gives an empty result.
  if (path.isEmpty()) return Load(name);
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return Bitmap();
  const QByteArray bytes = f.readAll();
  return From_Jpeg(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

bool Bitmap::Picture_Exists(const std::string& name) { return !Picture_Path(name).isEmpty() || Exists(name); }

// Decoded with libjpeg directly (the declared dependency), from memory only.
Bitmap Bitmap::From_Jpeg(const void* data, std::size_t size) {
  Bitmap b;
  if (!data || size == 0) return b;
  jpeg_decompress_struct info{};
  Jpeg_Error err{};
  // The handlers must be set before jpeg_create_decompress, which can already report an error.
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = On_Jpeg_Error;
  err.mgr.emit_message = On_Jpeg_Message;
  // Constructed before the jump point, so that a jump skips no constructor.
  QImage image;
  std::vector<unsigned char> row;
  // setjmp returns 0 when called and 1 when On_Jpeg_Error jumps back, so this branch handles a
  // failure in the libjpeg calls below.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    os::Report_Error(0, std::string("JPEG picture not decoded: ") + err.message);
    return Bitmap();
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, static_cast<const unsigned char*>(data), static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  // Needs the memory manager made by jpeg_create_decompress, and must precede
  // jpeg_start_decompress, which allocates the working buffers.
  info.mem->max_memory_to_use = Max_Jpeg_Memory;
  // 4096 x 2048 is exactly 8388608 pixels and passes; 4096 x 2049 is refused.
  if (static_cast<long long>(info.image_width) * info.image_height > Max_Jpeg_Pixels) {
    const std::string size = std::to_string(info.image_width) + " x " + std::to_string(info.image_height);
    jpeg_destroy_decompress(&info);
    os::Report_Error(0, "JPEG picture not decoded: " + size + " pixels");
    return Bitmap();
  }
  // Must follow jpeg_read_header, which sets a default here, and precede the start. Greyscale
  // pictures then also arrive as three bytes a pixel.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  const int w = static_cast<int>(info.output_width);
  const int h = static_cast<int>(info.output_height);
  // The sizes come from the file: keep them to what a picture can be.
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384 || info.output_components != 3) {
    jpeg_destroy_decompress(&info);
    os::Report_Error(0, "JPEG picture not decoded: unsupported size or colour layout");
    return Bitmap();
  }
  image = QImage(w, h, QImage::Format_RGB32);
  row.resize(static_cast<std::size_t>(w) * 3);
  while (info.output_scanline < info.output_height) {
    // Taken before the read, because jpeg_read_scanlines advances output_scanline.
    const int y = static_cast<int>(info.output_scanline);
    unsigned char* p = row.data();
    jpeg_read_scanlines(&info, &p, 1);
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) out[x] = qRgb(row[3 * x], row[3 * x + 1], row[3 * x + 2]);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  // Reached only when finishing raised no error either, so a picture with a damaged end is not
  // returned in part.
  b.impl_ = std::make_shared<Impl>();
  b.impl_->image = std::move(image);
  return b;
}

Bitmap Bitmap::Blank(int width, int height, TColor fill) {
  Bitmap b;
  if (width <= 0 || height <= 0) return b;
  b.impl_ = std::make_shared<Impl>();
  b.impl_->image = QImage(width, height, QImage::Format_RGB32);
  b.impl_->image.fill(qt::Color(fill));
  return b;
}

// Covers both a missing Impl and a null image; Width, Height and Pixel rely on it before they use
// impl_.
bool Bitmap::Empty() const { return !impl_ || impl_->image.isNull(); }
int Bitmap::Width() const { return Empty() ? 0 : impl_->image.width(); }
int Bitmap::Height() const { return Empty() ? 0 : impl_->image.height(); }

TColor Bitmap::Pixel(int x, int y) const {
  if (Empty() || !impl_->image.valid(x, y)) return clNone;
  return qt::From_Rgb(impl_->image.pixel(x, y));
}

}  // namespace gui
