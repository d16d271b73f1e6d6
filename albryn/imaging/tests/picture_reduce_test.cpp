// Reducing pictures: libvips' own resize results, for every kind of picture a JPEG decodes to,
// with the picture's fields kept; and JPEGs reduced on their way from the decoder, upright.
#include <gtest/gtest.h>

#include <vips/vips8>

#include "decode_deadline.h"
#include "image_operations.h"
#include "jpeg_source.h"
#include "picture_reduce.h"
#include "sandbox.h"
#include "test_pictures.h"

using namespace albryn;
using namespace albryn::testing;
using vips::VImage;

namespace {

void StartLibrary() {
  static const ImageLibrary library;
  ASSERT_TRUE(library.started());
}

// Grain softened to the detail of a photo, in `bands` bands of `format`, stored in memory.
VImage Grain(int width, int height, int bands, VipsBandFormat format, VipsInterpretation kind) {
  std::vector<VImage> planes;
  const double scale = format == VIPS_FORMAT_USHORT ? 256 : 1;
  for (int b = 0; b < bands; ++b)
    planes.push_back(
        VImage::gaussnoise(width, height, VImage::option()->set("mean", 128)->set("sigma", 50)).gaussblur(1) *
        scale);
  return VImage::bandjoin(planes).cast(format).copy(VImage::option()->set("interpretation", kind)).copy_memory();
}

}  // namespace

TEST(imaging_Reduce, GivesLibvipsResizePixelsAndKeepsTheFields) {
  StartLibrary();
  const struct {
    const char* name;
    int bands;
    VipsBandFormat format;
    VipsInterpretation kind;
    int width, height, toWidth, toHeight;
  } cases[] = {
      {"colour, rows in several bands", 3, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_sRGB, 1500, 1200, 700, 563},
      {"grey", 1, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_B_W, 640, 700, 300, 329},
      {"CMYK", 4, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_CMYK, 500, 400, 333, 267},
      {"rows only", 3, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_sRGB, 300, 600, 300, 290},
      {"columns only", 3, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_sRGB, 600, 300, 290, 300},
      {"unchanged", 3, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_sRGB, 64, 48, 64, 48},
      {"16-bit, the usual way", 3, VIPS_FORMAT_USHORT, VIPS_INTERPRETATION_RGB16, 400, 300, 199, 150},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VImage picture = Grain(c.width, c.height, c.bands, c.format, c.kind);
    picture.set(VIPS_META_ORIENTATION, 6);
    picture.set("exif-ifd0-Make", "Albryn Test Camera");
    const VImage expected = picture.resize(double(c.toWidth) / c.width,
                                           VImage::option()->set("vscale", double(c.toHeight) / c.height));
    ASSERT_EQ(expected.width(), c.toWidth);
    ASSERT_EQ(expected.height(), c.toHeight);

    const VImage reduced = imaging::ReducePicture(picture, c.toWidth, c.toHeight);
    ASSERT_EQ(reduced.width(), c.toWidth);
    ASSERT_EQ(reduced.height(), c.toHeight);
    EXPECT_EQ(reduced.bands(), c.bands);
    EXPECT_EQ(reduced.format(), c.format);
    EXPECT_EQ(reduced.interpretation(), c.kind);
    // libvips' vector code for columns rounds its weights more coarsely than its plain code for
    // rows: a few levels here and there, a fraction of one on average.
    const VImage difference = (reduced.cast(VIPS_FORMAT_INT) - expected.cast(VIPS_FORMAT_INT)).abs();
    EXPECT_LE(difference.max(), 3);
    EXPECT_LE(difference.avg(), 0.3);
    EXPECT_EQ(vips_image_get_orientation(reduced.get_image()), 6);
    EXPECT_STREQ(reduced.get_string("exif-ifd0-Make"), "Albryn Test Camera");
  }
}

// The stored picture turned right by its orientation: the bottom-left quarter shows at the top
// left. Grey and CMYK pictures come out as RGB, as the decoder's own thumbnail does.
TEST(imaging_Reduce, JpegsAreReducedUprightInRgb) {
  StartLibrary();
  const auto folder = sandbox().newFolder();
  VImage turned = Quarters(800, 600).copy();
  turned.set(VIPS_META_ORIENTATION, 6);
  const struct {
    const char* name;
    VImage stored;
    std::vector<double> topLeft;
  } cases[] = {
      {"colour, turned", turned, kBottomLeft},
      {"grey", Quarters(800, 600)[1], {kTopLeft[1], kTopLeft[1], kTopLeft[1]}},
      {"CMYK", Flat(800, 600, {20, 120, 200}).bandjoin_const({10}).copy(
                   VImage::option()->set("interpretation", VIPS_INTERPRETATION_CMYK)),
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = SaveJpeg(c.stored, (folder / "picture.jpg").string());
    const imaging::JpegSource jpeg(path, imaging::DecodeDeadline());
    const int width = jpeg.width() * 3 / 8, height = jpeg.height() * 3 / 8;
    const VImage reduced = jpeg.reduced(width, height);
    const VImage thumbnail = jpeg.thumbnail(width, height).copy_memory();
    ASSERT_EQ(reduced.width(), width);
    ASSERT_EQ(reduced.height(), height);
    EXPECT_EQ(reduced.bands(), 3);
    EXPECT_EQ(reduced.interpretation(), VIPS_INTERPRETATION_sRGB);
    if (!c.topLeft.empty()) {
      EXPECT_TRUE(Near(ColourAt(reduced, 5, 5), c.topLeft));
    }
    // Away from the edges between the quarters, the decoder's own thumbnail.
    EXPECT_TRUE(Near(ColourAt(reduced, width - 6, height - 6), ColourAt(thumbnail, width - 6, height - 6), 3));
    EXPECT_TRUE(Near(ColourAt(reduced, width / 4, height / 4), ColourAt(thumbnail, width / 4, height / 4), 3));
  }
}
