// Turns and flips that move a JPEG's coefficients: what comes back after a full circle, what
// happens to the metadata, and which way a picture with partial edge blocks takes.
#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <vips/vips8>

#include "dct_coefficients.h"
#include "image_operations.h"
#include "sandbox.h"
#include "test_pictures.h"

using namespace albryn;
using namespace albryn::testing;
using vips::VImage;
namespace fs = std::filesystem;

namespace {

class imaging_Lossless : public ::testing::Test {
 protected:
  void SetUp() override {
    static const ImageLibrary library;
    ASSERT_TRUE(library.started());
    folder_ = sandbox().newFolder();
  }
  std::string path(const std::string& name) const { return (folder_ / name).string(); }
  QString qpath(const std::string& name) const { return QString::fromStdString(path(name)); }

  fs::path folder_;
};

// Turns the picture in place and expects the lossless way to be taken.
void TurnLosslessly(const QString& picture, Turn turn) {
  bool lossless = false;
  ASSERT_EQ(TurnImageFile(picture, picture, turn, PartialBlocks::Reencode, &lossless), "");
  EXPECT_TRUE(lossless);
}

bool SamePixels(const VImage& a, const VImage& b) {
  return a.width() == b.width() && a.height() == b.height() && a.bands() == b.bands() &&
         (a - b).abs().max() == 0;
}

// A big-endian EXIF block: orientation and the EXIF pixel size, and a second directory that
// holds a thumbnail. `firstDirectory` may point anywhere, to break it.
std::string ExifSegment(int orientation, int pixelWidth, int pixelHeight, const std::string& thumbnail,
                        unsigned firstDirectory = 8) {
  std::string tiff;
  const auto u16 = [&](unsigned v) { tiff += char(v >> 8), tiff += char(v); };
  const auto u32 = [&](unsigned v) { u16(v >> 16), u16(v & 0xFFFF); };
  const auto entry = [&](unsigned tag, unsigned type, unsigned value) {
    u16(tag), u16(type), u32(1);
    if (type == 3) u16(value), u16(0); else u32(value);
  };
  tiff += "MM", u16(42), u32(firstDirectory);
  u16(2), entry(0x0112, 3, unsigned(orientation)), entry(0x8769, 4, 38), u32(68);       // 8..38
  u16(2), entry(0xA002, 4, unsigned(pixelWidth)), entry(0xA003, 4, unsigned(pixelHeight)), u32(0);  // 38..68
  u16(2), entry(0x0201, 4, 98), entry(0x0202, 4, unsigned(thumbnail.size())), u32(0);  // 68..98
  tiff += thumbnail;
  const std::string body = std::string("Exif\0\0", 6) + tiff;
  const std::size_t length = body.size() + 2;
  return std::string("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) + body;
}

// The JPEG bytes of the picture with the EXIF segment put first.
std::string WithExif(const VImage& picture, const std::string& segment) {
  void* saved = nullptr;
  size_t size = 0;
  picture.write_to_buffer(".jpg", &saved, &size, VImage::option()->set("Q", 95)->set("strip", true));
  const std::string jpeg(static_cast<const char*>(saved), size);
  g_free(saved);
  return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

}  // namespace

// Every full circle of turns or flips gives back the very coefficients, and so the very pixels,
// of the original; the steps on the way really changed the picture.
TEST_F(imaging_Lossless, FullCirclesRestoreTheCoefficientsAndPixels) {
  const QString original = SaveJpeg(Noise(64, 48), path("original.jpg"));
  const auto coefficients = DctCoefficients(original);
  ASSERT_EQ(coefficients.size(), 3u);
  struct Case {
    Turn turn;
    int times;
  } cases[] = {{Turn::Right90, 4}, {Turn::Left90, 4}, {Turn::Rotate180, 2},
               {Turn::FlipHorizontal, 2}, {Turn::FlipVertical, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.turn));
    fs::copy_file(path("original.jpg"), path("work.jpg"), fs::copy_options::overwrite_existing);
    for (int i = 0; i < c.times; ++i) {
      TurnLosslessly(qpath("work.jpg"), c.turn);
      if (i == 0) {
        EXPECT_NE(DctCoefficients(qpath("work.jpg")), coefficients);
      }
    }
    EXPECT_EQ(DctCoefficients(qpath("work.jpg")), coefficients);
    EXPECT_TRUE(SamePixels(Load(qpath("work.jpg")), Load(original)));
  }
}

TEST_F(imaging_Lossless, FlipsMirrorTheCorners) {
  const QString source = SaveJpeg(Quarters(64, 48), path("source.jpg"));
  struct Case {
    Turn turn;
    std::vector<double> corners[4];  // top left, top right, bottom right, bottom left
  } cases[] = {
      {Turn::FlipHorizontal, {kTopRight, kTopLeft, kBottomLeft, kBottomRight}},
      {Turn::FlipVertical, {kBottomLeft, kBottomRight, kTopRight, kTopLeft}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.turn));
    bool lossless = false;
    ASSERT_EQ(TurnImageFile(source, qpath("flipped.jpg"), c.turn, PartialBlocks::Reencode, &lossless), "");
    EXPECT_TRUE(lossless);
    const VImage result = Load(qpath("flipped.jpg"));
    ASSERT_EQ(result.width(), 64);
    EXPECT_TRUE(Near(ColourAt(result, 5, 5), c.corners[0]));
    EXPECT_TRUE(Near(ColourAt(result, 58, 5), c.corners[1]));
    EXPECT_TRUE(Near(ColourAt(result, 58, 42), c.corners[2]));
    EXPECT_TRUE(Near(ColourAt(result, 5, 42), c.corners[3]));
  }
}

// The EXIF orientation is folded into the move: the result is upright with orientation 1, its
// EXIF pixel size is the new one, the old thumbnail is gone and the rest of the block stays.
TEST_F(imaging_Lossless, ExifIsKeptUprightWithoutItsThumbnail) {
  void* thumb = nullptr;
  size_t thumbSize = 0;
  Flat(16, 12, {1, 2, 3}).write_to_buffer(".jpg", &thumb, &thumbSize, VImage::option()->set("strip", true));
  const std::string thumbnail(static_cast<const char*>(thumb), thumbSize);
  g_free(thumb);
  WriteBytes(path("camera.jpg"), WithExif(Quarters(64, 48), ExifSegment(6, 64, 48, thumbnail)));
  const VImage before = Load(qpath("camera.jpg"));
  ASSERT_EQ(vips_image_get_orientation(before.get_image()), 6);
  ASSERT_NE(before.get_typeof("jpeg-thumbnail-data"), 0u);

  // Shown turned right (48 x 64); one more right turn shows it upside down, 64 x 48.
  TurnLosslessly(qpath("camera.jpg"), Turn::Right90);
  const VImage after = Load(qpath("camera.jpg"));
  EXPECT_EQ(vips_image_get_orientation(after.get_image()), 1);
  EXPECT_EQ(after.get_typeof("jpeg-thumbnail-data"), 0u);
  ASSERT_EQ(after.width(), 64);
  EXPECT_TRUE(Near(ColourAt(after, 5, 5), kBottomRight));
  EXPECT_EQ(std::string(after.get_string("exif-ifd2-PixelXDimension")).substr(0, 2), "64");
  EXPECT_EQ(std::string(after.get_string("exif-ifd2-PixelYDimension")).substr(0, 2), "48");

  // A block whose first directory lies outside it cannot be corrected: the turn re-encodes.
  WriteBytes(path("broken.jpg"), WithExif(Quarters(64, 48), ExifSegment(6, 64, 48, thumbnail, 5000)));
  bool lossless = true;
  EXPECT_EQ(TurnImageFile(qpath("broken.jpg"), qpath("broken.jpg"), Turn::Right90, PartialBlocks::Trim, &lossless), "");
  EXPECT_FALSE(lossless);
  EXPECT_EQ(Load(qpath("broken.jpg")).height(), 64);
}

// A 70 x 50 picture in 16 x 16 blocks: a turn that moves a partial edge block to the top or the
// left is lossless only by cutting that block off; without the cut it is re-encoded whole.
TEST_F(imaging_Lossless, PartialEdgeBlocksAreCutOnlyWhenAsked) {
  VImage stored = Noise(70, 50).copy();
  const QString plain = SaveJpeg(stored, path("plain.jpg"));
  stored.set(VIPS_META_ORIENTATION, 6);  // shown as 50 x 70
  const QString turned = SaveJpeg(stored, path("turned.jpg"));
  struct Case {
    const char* name;
    QString source;
    Turn turn;
    QSize whole, trimmed;
  } cases[] = {
      {"right", plain, Turn::Right90, {50, 70}, {48, 70}},
      {"left", plain, Turn::Left90, {50, 70}, {50, 64}},
      {"180", plain, Turn::Rotate180, {70, 50}, {64, 48}},
      {"flip horizontally", plain, Turn::FlipHorizontal, {70, 50}, {64, 50}},
      {"flip vertically", plain, Turn::FlipVertical, {70, 50}, {70, 48}},
      // Left undoes the stored orientation: the blocks stay where they are.
      {"left of turned", turned, Turn::Left90, {70, 50}, {70, 50}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TurnPlan plan;
    ASSERT_EQ(PlanTurn(c.source, c.turn, plan), "");
    EXPECT_TRUE(plan.lossless);
    EXPECT_EQ(plan.whole, c.whole);
    EXPECT_EQ(plan.trimmed, c.trimmed);
    EXPECT_EQ(plan.needsTrim(), c.whole != c.trimmed);
    for (const PartialBlocks partial : {PartialBlocks::Trim, PartialBlocks::Reencode}) {
      bool lossless = false;
      ASSERT_EQ(TurnImageFile(c.source, qpath("result.jpg"), c.turn, partial, &lossless), "");
      const bool cut = partial == PartialBlocks::Trim;
      EXPECT_EQ(lossless, cut || !plan.needsTrim());
      const VImage result = Load(qpath("result.jpg"));
      EXPECT_EQ(QSize(result.width(), result.height()), cut ? c.trimmed : c.whole);
      EXPECT_EQ(vips_image_get_orientation(result.get_image()), 1);
    }
  }
}
