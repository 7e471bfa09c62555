/*
 * Reads pictures through gui::Bitmap, by name and from encoded bytes in memory, and checks size
 * and sample pixels. The encoded input comes from Qt's own JPEG writer, from files a gui::Canvas
 * saved, or from stored damaged files. Bytes that can't be decoded must give a bitmap whose
 * Empty() is true, so the tests look at Empty() before they read pixels. PNG colours are compared
 * exactly, JPEG colours by bounds, because JPEG is lossy.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/Bitmap.h"
#include "platform/gui/Canvas.h"
#include "support/gui/Gui_Test_Support.h"
#include "support/os/Temp_Dir.h"

namespace {

class Bitmap_Test : public ::testing::Test {
 protected:
  void SetUp() override { gui::test::Ensure_Application(); }
};

TEST_F(Bitmap_Test, Bitmaps_Are_Found_By_Name_Without_Regard_To_Case) {
  // The last spelling also carries an extension, so the lookup has to ignore .PNG as well as case.
  for (const char* name : {"New_Repertoire_32X32", "new_repertoire_32x32", "NEW_REPERTOIRE_32X32.PNG"}) {
    SCOPED_TRACE(name);
    const gui::Bitmap b = gui::Bitmap::Load(name);
    ASSERT_FALSE(b.Empty());
    EXPECT_EQ(b.Width(), 32);
    EXPECT_EQ(b.Height(), 32);
    EXPECT_EQ(b.Pixel(0, 0), gui::clWhite);  // the transparent ground of the button bitmaps
  }
  // The beginning of a stored name is not a match; the whole name has to agree.
  EXPECT_FALSE(gui::Bitmap::Exists("REPERTOIRE"));  // only REPERTOIRE_19X19 is among them
  EXPECT_TRUE(gui::Bitmap::Exists("Repertoire_19x19"));
}

// Encodes a plain w by h picture in memory. The results of open and save are not looked at, so a
// failed encoding shows only as an empty array.
QByteArray Jpeg_Bytes(int w, int h, QColor c) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(c);
  QByteArray bytes;
  // The buffer writes through this pointer, so bytes is declared first and outlives it.
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "JPEG", 95);
  return bytes;
}

TEST_F(Bitmap_Test, Jpeg_Pictures_Decode_From_Memory) {
  const QByteArray bytes = Jpeg_Bytes(40, 24, QColor(255, 0, 0));
  ASSERT_FALSE(bytes.isEmpty());
  const gui::Bitmap b = gui::Bitmap::From_Jpeg(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  ASSERT_FALSE(b.Empty());
  EXPECT_EQ(b.Width(), 40);
  EXPECT_EQ(b.Height(), 24);
  const gui::TColor c = b.Pixel(20, 12);
  EXPECT_GT(c & 0xFF, 0xF0);  // red, $BBGGRR
  EXPECT_LT((c >> 16) & 0xFF, 0x10);
}

TEST_F(Bitmap_Test, Damaged_Jpeg_Gives_An_Empty_Picture) {
  QByteArray bytes = Jpeg_Bytes(40, 24, QColor(0, 0, 255));
  const QByteArray header_only = bytes.left(20);
  QByteArray garbage = bytes;
  // Starting at 2 keeps the two bytes that mark a JPEG, then overwrites bytes 2, 5, 8 and so on.
  // The data still begins like a picture and fails further in.
  for (int i = 2; i < garbage.size(); i += 3) garbage[i] = static_cast<char>(0x5A);
  EXPECT_TRUE(gui::Bitmap::From_Jpeg(header_only.constData(), static_cast<std::size_t>(header_only.size())).Empty());
  EXPECT_TRUE(gui::Bitmap::From_Jpeg(garbage.constData(), static_cast<std::size_t>(garbage.size())).Empty());
  EXPECT_TRUE(gui::Bitmap::From_Jpeg(nullptr, 0).Empty());
}

// Damaged files the jpeg fuzz target found: a few hundred bytes announce a
// picture of millions of pixels, which the decoder made up of grey.
TEST_F(Bitmap_Test, Truncated_Jpeg_Files_Give_Empty_Pictures) {
  for (const char* name : {"truncated_1771x12918.jpg", "truncated_1802x4102.jpg"}) {
    SCOPED_TRACE(name);
    QFile f(QString(QUOR_TEST_SOURCE_DIR "/tests/data/jpeg/") + name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // By its name the second picture has 1802 * 4102 = 7,391,804 pixels, under the 8 Mi limit
    // tested below, so size alone can't be the reason to refuse it.
    EXPECT_TRUE(gui::Bitmap::From_Jpeg(bytes.constData(), static_cast<std::size_t>(bytes.size())).Empty());
  }
}

// A whole picture is decoded up to 8 Mi pixels.
TEST_F(Bitmap_Test, Jpeg_Pictures_Beyond_8_Mi_Pixels_Are_Refused) {
  const struct {
    int w, h;
    // 4096 * 2048 = 8,388,608 is exactly 8 Mi and still decodes; one more row is refused.
    bool decoded;
  } cases[] = {{4096, 2048, true}, {4096, 2049, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    const QByteArray bytes = Jpeg_Bytes(c.w, c.h, QColor(0, 128, 0));
    const gui::Bitmap b = gui::Bitmap::From_Jpeg(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    EXPECT_EQ(!b.Empty(), c.decoded);
  }
}

// A canvas of two colour halves, written as a PNG and as a JPEG file, reads
// back through the bitmaps' decoders from memory.
TEST_F(Bitmap_Test, Pictures_Written_By_A_Canvas_Decode_From_Memory) {
  quor_test::Temp_Dir dir;
  gui::Canvas c(30, 10, gui::clWhite);
  c.Brush.Color = 0x0000FF;  // red, $BBGGRR
  // The right edge is excluded: columns 0 to 14 turn red, 15 to 29 stay white. The samples at x =
  // 3 and x = 25 keep well away from the border, where JPEG blends the colours.
  c.Fill_Rect({0, 0, 15, 10});
  ASSERT_TRUE(c.Save_Png(dir.File("p.png")));
  ASSERT_TRUE(c.Save_Jpeg(dir.File("p.jpg"), 95));
  const std::vector<std::uint8_t> png = dir.Read_Bytes("p.png"), jpeg = dir.Read_Bytes("p.jpg");

  const gui::Bitmap p = gui::Bitmap::From_Png(png.data(), png.size());
  ASSERT_FALSE(p.Empty());
  EXPECT_EQ(p.Width(), 30);
  EXPECT_EQ(p.Height(), 10);
  EXPECT_EQ(p.Pixel(3, 5), 0x0000FF);
  EXPECT_EQ(p.Pixel(25, 5), gui::clWhite);

  const gui::Bitmap j = gui::Bitmap::From_Jpeg(jpeg.data(), jpeg.size());
  ASSERT_FALSE(j.Empty());
  EXPECT_EQ(j.Width(), 30);
  EXPECT_GT(j.Pixel(3, 5) & 0xFF, 0xF0);
  EXPECT_LT((j.Pixel(3, 5) >> 16) & 0xFF, 0x10);
  // Blue tells white from red here, since the red byte is high in both halves.
  EXPECT_GT((j.Pixel(25, 5) >> 16) & 0xFF, 0xF0);
}

TEST_F(Bitmap_Test, Damaged_Png_Gives_An_Empty_Bitmap) {
  quor_test::Temp_Dir dir;
  gui::Canvas c(8, 8);
  ASSERT_TRUE(c.Save_Png(dir.File("p.png")));
  const std::vector<std::uint8_t> png = dir.Read_Bytes("p.png");
  // 33 bytes are the 8 of the signature and 25 of the header chunk: length 4, type 4, data 13,
  // checksum 4.
  std::vector<std::uint8_t> no_data(png.begin(), png.begin() + 33);  // signature and header only
  std::vector<std::uint8_t> bad_signature = png;
  // Byte 1 is the P of PNG. The rest stays intact, so the signature alone must cause the refusal.
  bad_signature[1] = 'X';
  EXPECT_TRUE(gui::Bitmap::From_Png(no_data.data(), no_data.size()).Empty());
  EXPECT_TRUE(gui::Bitmap::From_Png(bad_signature.data(), bad_signature.size()).Empty());
  EXPECT_TRUE(gui::Bitmap::From_Png(nullptr, 0).Empty());
}

}  // namespace
