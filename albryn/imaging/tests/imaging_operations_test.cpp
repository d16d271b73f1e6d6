#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <thread>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <iostream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vips/vips8>

#include "decode_deadline.h"
#include "image_operations.h"
#include "sandbox.h"
#include "test_pictures.h"

using namespace albryn;
using namespace albryn::testing;
using vips::VImage;
namespace fs = std::filesystem;

namespace {

QString ErrorOf(ImageError error) {
  return "Error: " + QString::number(static_cast<int>(error));
}

int OpenFileCount() {
  return static_cast<int>(std::distance(fs::directory_iterator("/proc/self/fd"), {}));
}

std::vector<std::string> FileNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class imaging_Operations : public ::testing::Test {
 protected:
  void SetUp() override {
    static const ImageLibrary library;  // started once per process, like the program does
    ASSERT_TRUE(library.started());
    folder_ = sandbox().newFolder();
  }
  std::string path(const std::string& name) const { return (folder_ / name).string(); }
  QString qpath(const std::string& name) const { return QString::fromStdString(path(name)); }

  fs::path folder_;
};

// The seven operations with the callers' arguments, each writing to the destination given.
struct Operation {
  const char* name;
  std::function<QString(const QString& source, const QString& destination)> run;
  bool writes = true;  // GetImageFileSize writes nothing
  bool turns = false;  // moves the coefficients: keeps the colour model
};

const std::vector<Operation>& AllOperations() {
  static const std::vector<Operation> operations{
      {"resize fraction", [](auto& s, auto& d) { return ResizeImageFile(s, d, 0.5, 0, 0); }},
      {"resize 100x75", [](auto& s, auto& d) { return ResizeImageFile(s, d, 0, 100, 75); }},
      {"rotate", [](auto& s, auto& d) { return RotateImageFile(s, d, 0); }, true, true},
      {"flip", [](auto& s, auto& d) { return TurnImageFile(s, d, Turn::FlipVertical); }, true, true},
      {"gray", [](auto& s, auto& d) { return GrayscaleImageFile(s, d); }},
      {"sharpen", [](auto& s, auto& d) { return SharpenImageFile(s, d, 20); }},
      {"gamma", [](auto& s, auto& d) { return GammaCorrectImageFile(s, d); }},
      {"text", [](auto& s, auto& d) { return DrawTextOnImageFile(s, d, "Albryn"); }},
      {"size",
       [](auto& s, auto&) {
         int width = -1, height = -1;
         return GetImageFileSize(s, width, height);
       },
       false},
  };
  return operations;
}

TEST_F(imaging_Operations, ResizeGivesTheRequestedSizes) {
  struct Case {
    int width, height;
    double fraction;
    int explicitWidth, explicitHeight;
    int expectWidth, expectHeight;
  } cases[] = {
      {640, 480, 0.5, 0, 0, 320, 240},
      {5, 7, 0.5, 0, 0, 2, 4},  // 2.5 rounds to 2, 3.5 to 4
      {640, 480, 0.25, 999, 999, 160, 120},  // the explicit size counts only at fraction 0
      {640, 480, 1.5, 0, 0, 960, 720},
      {640, 480, 0, 100, 75, 100, 75},
      {300, 500, 0, 100, 75, 100, 75},  // the proportions are not kept
      {40, 30, 0, 100, 75, 100, 75},    // nor is a smaller picture left small
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " at " << c.fraction);
    const QString source = SaveJpeg(Quarters(c.width, c.height), path("source.jpg"));
    ASSERT_EQ(ResizeImageFile(source, qpath("small.jpg"), c.fraction, c.explicitWidth,
                              c.explicitHeight),
              "");
    const VImage result = Load(qpath("small.jpg"));
    EXPECT_EQ(result.width(), c.expectWidth);
    EXPECT_EQ(result.height(), c.expectHeight);
    EXPECT_EQ(result.bands(), 3);
    if (result.width() >= 40) {  // the picture is scaled, not cropped or padded
      EXPECT_TRUE(Near(ColourAt(result, 5, 5), kTopLeft));
      EXPECT_TRUE(Near(ColourAt(result, result.width() - 6, result.height() - 6), kBottomRight));
    }
  }
}

TEST_F(imaging_Operations, RotateMovesTheCorners) {
  const int width = 64, height = 48;
  const QString source = SaveJpeg(Quarters(width, height), path("source.jpg"));
  struct Case {
    int code;
    int expectWidth, expectHeight;
    // The colours found at the result's top left, top right, bottom right, bottom left.
    std::vector<double> corners[4];
  } cases[] = {
      {0, height, width, {kBottomLeft, kTopLeft, kTopRight, kBottomRight}},  // right 90
      {1, width, height, {kBottomRight, kBottomLeft, kTopLeft, kTopRight}},  // 180
      {2, height, width, {kTopRight, kBottomRight, kBottomLeft, kTopLeft}},  // left 90
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    ASSERT_EQ(RotateImageFile(source, qpath("turned.jpg"), c.code), "");
    const VImage result = Load(qpath("turned.jpg"));
    ASSERT_EQ(result.width(), c.expectWidth);
    ASSERT_EQ(result.height(), c.expectHeight);
    const int right = result.width() - 6, bottom = result.height() - 6;
    EXPECT_TRUE(Near(ColourAt(result, 5, 5), c.corners[0]));
    EXPECT_TRUE(Near(ColourAt(result, right, 5), c.corners[1]));
    EXPECT_TRUE(Near(ColourAt(result, right, bottom), c.corners[2]));
    EXPECT_TRUE(Near(ColourAt(result, 5, bottom), c.corners[3]));
  }
}

TEST_F(imaging_Operations, GrayHasThreeEqualChannels) {
  const QString source = SaveJpeg(Quarters(64, 48), path("source.jpg"));
  ASSERT_EQ(GrayscaleImageFile(source, qpath("gray.jpg")), "");
  const VImage result = Load(qpath("gray.jpg"));
  EXPECT_EQ(result.width(), 64);
  EXPECT_EQ(result.height(), 48);
  ASSERT_EQ(result.bands(), 3);
  EXPECT_LE((result[0] - result[1]).abs().max(), 1);
  EXPECT_LE((result[1] - result[2]).abs().max(), 1);
  // Luminance, not one flat value: green is lighter than blue.
  EXPECT_GT(ColourAt(result, 50, 10)[0], ColourAt(result, 10, 40)[0] + 50);
}

TEST_F(imaging_Operations, GammaBrightensTheMidTonesOnly) {
  const VImage stripes = Flat(90, 30, {0, 0, 0})
                             .insert(Flat(30, 30, {128, 128, 128}), 30, 0)
                             .insert(Flat(30, 30, {255, 255, 255}), 60, 0);
  const QString source = SaveJpeg(stripes, path("source.jpg"));
  ASSERT_EQ(GammaCorrectImageFile(source, qpath("gamma.jpg")), "");
  const VImage result = Load(qpath("gamma.jpg"));
  EXPECT_EQ(result.width(), 90);
  EXPECT_EQ(result.height(), 30);
  EXPECT_TRUE(Near(ColourAt(result, 15, 15), {0, 0, 0}, 4));
  EXPECT_TRUE(Near(ColourAt(result, 45, 15), {150, 150, 150}, 4));  // 255 * (128/255)^(1/1.3)
  EXPECT_TRUE(Near(ColourAt(result, 75, 15), {255, 255, 255}, 4));
}

TEST_F(imaging_Operations, SharpenSteepensEdges) {
  const QString source = SaveJpeg(SoftEdge(200, 60), path("source.jpg"));
  ASSERT_EQ(SharpenImageFile(source, qpath("sharp.jpg"), 20), "");
  ASSERT_EQ(SharpenImageFile(source, qpath("same.jpg"), 0), "");
  const VImage sharp = Load(qpath("sharp.jpg"));
  EXPECT_EQ(sharp.width(), 200);
  EXPECT_EQ(sharp.height(), 60);
  // Sharpening overshoots on both sides of the soft edge at column 100.
  const VImage row = sharp.extract_area(80, 30, 40, 1)[1];
  EXPECT_GT(row.max(), 190 + 10);
  EXPECT_LT(row.min(), 60 - 10);
  const VImage same = Load(qpath("same.jpg")).extract_area(80, 30, 40, 1)[1];
  EXPECT_LE(same.max(), 190 + 4);
  EXPECT_GE(same.min(), 60 - 4);
}

TEST_F(imaging_Operations, TextIsRedAtTheTopLeft) {
  const QString source = SaveJpeg(Flat(200, 80, {255, 255, 255}), path("source.jpg"));
  for (const QString& text : {QString("HELLO"), QString("<b>&amp; M&M</b>")}) {
    SCOPED_TRACE(text.toStdString());
    ASSERT_EQ(DrawTextOnImageFile(source, qpath("text.jpg"), text), "");
    const VImage result = Load(qpath("text.jpg"));
    EXPECT_EQ(result.width(), 200);
    EXPECT_EQ(result.height(), 80);
    const auto red = (result[0] > 160) & (result[1] < 110) & (result[2] < 110);
    // 18-point text starting at 10, 10: red inside that box, nothing red around it.
    EXPECT_GT(red.extract_area(10, 10, 60, 24).avg(), 255 * 0.05);
    EXPECT_EQ(red.extract_area(0, 0, 200, 8).max(), 0);
    EXPECT_EQ(red.extract_area(0, 0, 8, 80).max(), 0);
    EXPECT_EQ(red.extract_area(0, 45, 200, 35).max(), 0);
  }
}

TEST_F(imaging_Operations, SizeIsReadWithoutWriting) {
  const QString source = SaveJpeg(Quarters(64, 48), path("source.jpg"));
  const auto before = FileNames(folder_);
  const auto modified = fs::last_write_time(path("source.jpg"));
  int width = 0, height = 0;
  EXPECT_EQ(GetImageFileSize(source, width, height), "");
  EXPECT_EQ(width, 64);
  EXPECT_EQ(height, 48);
  EXPECT_EQ(FileNames(folder_), before);
  EXPECT_EQ(fs::last_write_time(path("source.jpg")), modified);
}

// A picture stored sideways with an orientation tag: every operation sees it upright.
TEST_F(imaging_Operations, OrientationIsAppliedAndDroppedOtherMetadataKept) {
  VImage stored = Quarters(64, 48).copy();
  stored.set(VIPS_META_ORIENTATION, 6);  // shown turned right by 90 degrees: 48 x 64
  stored.set("exif-ifd0-Make", "Albryn Test Camera");
  VipsBlob* profile = nullptr;
  ASSERT_EQ(vips_profile_load("srgb", &profile, nullptr), 0);
  size_t profileSize = 0;
  const void* profileBytes = vips_blob_get(profile, &profileSize);
  vips_image_set_blob_copy(stored.get_image(), VIPS_META_ICC_NAME, profileBytes, profileSize);
  vips_area_unref(VIPS_AREA(profile));
  const QString source = SaveJpeg(stored, path("source.jpg"));
  ASSERT_EQ(vips_image_get_orientation(Load(source).get_image()), 6);

  int width = 0, height = 0;
  ASSERT_EQ(GetImageFileSize(source, width, height), "");
  EXPECT_EQ(width, 48);
  EXPECT_EQ(height, 64);

  for (const auto& operation : AllOperations()) {
    if (!operation.writes) continue;
    SCOPED_TRACE(operation.name);
    ASSERT_EQ(operation.run(source, qpath("result.jpg")), "");
    const VImage result = Load(qpath("result.jpg"));
    EXPECT_EQ(vips_image_get_orientation(result.get_image()), 1);
    EXPECT_NE(result.get_typeof(VIPS_META_ICC_NAME), 0u);
    ASSERT_NE(result.get_typeof("exif-ifd0-Make"), 0u);
    EXPECT_NE(std::string(result.get_string("exif-ifd0-Make")).find("Albryn Test Camera"),
              std::string::npos);
  }
  // The upright picture is 48 x 64 with the stored bottom-left quarter at its top left.
  ASSERT_EQ(ResizeImageFile(source, qpath("half.jpg"), 0.5, 0, 0), "");
  EXPECT_EQ(Load(qpath("half.jpg")).width(), 24);
  EXPECT_EQ(Load(qpath("half.jpg")).height(), 32);
  ASSERT_EQ(RotateImageFile(source, qpath("turned.jpg"), 0), "");
  const VImage turned = Load(qpath("turned.jpg"));
  ASSERT_EQ(turned.width(), 64);
  EXPECT_TRUE(Near(ColourAt(turned, 5, 5), kBottomRight));  // two right turns: 180 degrees
}

// Grey and CMYK JPEGs come out as ordinary three-channel RGB JPEGs when they are decoded; a turn
// moves their coefficients and keeps them as they were.
TEST_F(imaging_Operations, GreyAndCmykSourcesBecomeRgb) {
  const QString grey = SaveJpeg(Quarters(64, 48)[1], path("grey.jpg"));
  const QString cmyk = SaveJpeg(
      Flat(64, 48, {20, 120, 200}).bandjoin_const({10}).copy(
          VImage::option()->set("interpretation", VIPS_INTERPRETATION_CMYK)),
      path("cmyk.jpg"));
  ASSERT_EQ(Load(grey).bands(), 1);
  ASSERT_EQ(Load(cmyk).bands(), 4);
  for (const QString& source : {grey, cmyk}) {
    for (const auto& operation : AllOperations()) {
      if (!operation.writes) continue;
      SCOPED_TRACE(::testing::Message() << source.toStdString() << ", " << operation.name);
      ASSERT_EQ(operation.run(source, qpath("result.jpg")), "");
      const VImage result = Load(qpath("result.jpg"));
      EXPECT_EQ(result.bands(), operation.turns ? Load(source).bands() : 3);
      if (!operation.turns) {
        EXPECT_EQ(result.interpretation(), VIPS_INTERPRETATION_sRGB);
      }
    }
  }
}

TEST_F(imaging_Operations, ReplacesThePictureInPlace) {
  const QString picture = SaveJpeg(Quarters(64, 48), path("My Pic été.jpg"));
  fs::permissions(path("My Pic été.jpg"), fs::perms(0640));
  ASSERT_EQ(RotateImageFile(picture, picture, 0), "");
  VImage result = Load(picture);
  EXPECT_EQ(result.width(), 48);
  EXPECT_TRUE(Near(ColourAt(result, 5, 5), kBottomLeft));
  // A second turn starts from the replaced picture, not from a remembered one.
  ASSERT_EQ(RotateImageFile(picture, picture, 0), "");
  result = Load(picture);
  EXPECT_EQ(result.width(), 64);
  EXPECT_TRUE(Near(ColourAt(result, 5, 5), kBottomRight));
  ASSERT_EQ(ResizeImageFile(picture, picture, 0.5, 0, 0), "");
  EXPECT_EQ(Load(picture).width(), 32);
  EXPECT_EQ(fs::status(path("My Pic été.jpg")).permissions(), fs::perms(0640));
  EXPECT_EQ(FileNames(folder_), std::vector<std::string>{"My Pic été.jpg"});
}

TEST_F(imaging_Operations, ReplacesThroughASymbolicLink) {
  const QString picture = SaveJpeg(Quarters(64, 48), path("picture.jpg"));
  fs::create_symlink(path("picture.jpg"), path("link.jpg"));
  ASSERT_EQ(GrayscaleImageFile(qpath("link.jpg"), qpath("link.jpg")), "");
  EXPECT_TRUE(fs::is_symlink(path("link.jpg")));
  EXPECT_LE((Load(picture)[0] - Load(picture)[2]).abs().max(), 1);
}

// A destination that already holds the result is not written again; one that differs, even in a
// single byte of the same size, is replaced; a read-only one is still refused.
TEST_F(imaging_Operations, AnUnchangedResultIsNotWrittenAgain) {
  const QString picture = SaveJpeg(Quarters(640, 480), path("picture.jpg"));
  const QString thumbnail = qpath("thumb.jpg");
  const auto inode = [&] {
    struct stat info {};
    return ::stat(path("thumb.jpg").c_str(), &info) == 0 ? info.st_ino : ::ino_t(0);
  };
  ASSERT_EQ(ThumbnailImageFile(picture, thumbnail, 100, 75), "");
  const std::string made = ReadBytes(path("thumb.jpg"));
  const ::ino_t first = inode();
  ASSERT_EQ(ThumbnailImageFile(picture, thumbnail, 100, 75), "");
  EXPECT_EQ(inode(), first);

  std::string changed = made;
  changed[changed.size() / 2] ^= 1;
  WriteBytes(path("thumb.jpg"), changed);
  const ::ino_t before = inode();
  ASSERT_EQ(ThumbnailImageFile(picture, thumbnail, 100, 75), "");
  EXPECT_NE(inode(), before);
  EXPECT_TRUE(ReadBytes(path("thumb.jpg")) == made);

  fs::permissions(path("thumb.jpg"), fs::perms(0444));
  EXPECT_EQ(ThumbnailImageFile(picture, thumbnail, 100, 75), ErrorOf(ImageError::WriteFailed));
}

// Bad sources: every operation answers with its error and leaves the destination as it was.
TEST_F(imaging_Operations, BadSourcesLeaveTheDestinationUntouched) {
  const std::string jpeg = ReadBytes(SaveJpeg(Noise(128, 128), path("good.jpg")).toStdString());
  std::string huge = jpeg;  // the frame header claims 65535 x 65535 pixels
  const auto frame = huge.find("\xFF\xC0");
  ASSERT_NE(frame, std::string::npos);
  huge.replace(frame + 5, 4, "\xFF\xFF\xFF\xFF");
  const std::string gif(
      "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00,"
      "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02" "D\x01\x00;",
      43);
  void* png = nullptr;
  size_t pngSize = 0;
  Quarters(16, 16).write_to_buffer(".png", &png, &pngSize);
  const std::string pngBytes(static_cast<const char*>(png), pngSize);
  g_free(png);
  fs::create_directory(path("folder.jpg"));

  struct Case {
    const char* name;
    const char* bytes;  // nullptr: the file is not made
    size_t size;
    ImageError error;
  } cases[] = {
      {"missing.jpg", nullptr, 0, ImageError::SourceUnreadable},
      {"folder.jpg", nullptr, 0, ImageError::SourceUnreadable},
      {"picture.gif", gif.data(), gif.size(), ImageError::NotJpeg},
      {"png-inside.jpg", pngBytes.data(), pngBytes.size(), ImageError::NotJpeg},
      {"empty.jpg", "", 0, ImageError::NotJpeg},
      {"notes.jpg", "Not a picture\n", 14, ImageError::NotJpeg},
      {"truncated.jpg", jpeg.data(), jpeg.size() / 2, ImageError::DecodeFailed},
      {"truncated-late.jpg", jpeg.data(), jpeg.size() - 40, ImageError::DecodeFailed},
      {"no-end-marker.jpg", jpeg.data(), jpeg.size() - 2, ImageError::DecodeFailed},
      {"header-only.jpg", jpeg.data(), jpeg.find("\xFF\xDA"), ImageError::DecodeFailed},
      {"huge.jpg", huge.data(), huge.size(), ImageError::TooLarge},
  };
  const std::string kept =
      ReadBytes(SaveJpeg(Flat(20, 20, {9, 9, 9}), path("keep.jpg")).toStdString());
  for (const auto& c : cases) {
    if (c.bytes) WriteBytes(path(c.name), std::string(c.bytes, c.size));
    const auto before = FileNames(folder_);
    const int openFiles = OpenFileCount();
    for (const auto& operation : AllOperations()) {
      SCOPED_TRACE(::testing::Message() << c.name << ", " << operation.name);
      EXPECT_EQ(operation.run(qpath(c.name), qpath("keep.jpg")), ErrorOf(c.error));
      EXPECT_TRUE(ReadBytes(path("keep.jpg")) == kept);
      if (c.bytes) {  // in place
        EXPECT_EQ(operation.run(qpath(c.name), qpath(c.name)), ErrorOf(c.error));
        EXPECT_TRUE(ReadBytes(path(c.name)) == std::string(c.bytes, c.size));
      }
    }
    EXPECT_EQ(FileNames(folder_), before) << c.name;  // no temporary file left behind
    EXPECT_EQ(OpenFileCount(), openFiles) << c.name;
  }
}

// Whole JPEGs in other shapes than the library's own: progressive, and with a camera's trailer
// after the end-of-image marker.
TEST_F(imaging_Operations, WholeJpegsOfOtherShapesAreAccepted) {
  const QString progressive = QString::fromStdString(path("progressive.jpg"));
  Noise(64, 48).jpegsave(path("progressive.jpg").c_str(),
                         VImage::option()->set("interlace", true));
  const QString trailer = SaveJpeg(Noise(64, 48), path("trailer.jpg"));
  WriteBytes(path("trailer.jpg"), ReadBytes(path("trailer.jpg")) + "SEFH\xFF\xD8\x01\x02 trailer");
  for (const QString& source : {progressive, trailer}) {
    SCOPED_TRACE(source.toStdString());
    int width = 0, height = 0;
    EXPECT_EQ(GetImageFileSize(source, width, height), "");
    EXPECT_EQ(width, 64);
    EXPECT_EQ(RotateImageFile(source, qpath("turned.jpg"), 0), "");
    EXPECT_EQ(Load(qpath("turned.jpg")).width(), 48);
  }
}

// A picture split into more scans than any encoder writes costs a pass over the whole frame per
// scan: it is refused before anything is decoded, by every operation. Up to the limit it is taken.
TEST_F(imaging_Operations, PicturesOfTooManyScansAreRefused) {
  const VImage picture = Quarters(640, 480);  // libvips writes it in 10 scans
  WriteBytes(path("many-scans.jpg"), WithExtraScans(picture, 140));
  WriteBytes(path("most-scans.jpg"), WithExtraScans(picture, 90));
  const std::string kept =
      ReadBytes(SaveJpeg(Flat(20, 20, {9, 9, 9}), path("keep.jpg")).toStdString());
  for (const auto& operation : AllOperations()) {
    SCOPED_TRACE(operation.name);
    EXPECT_EQ(operation.run(qpath("many-scans.jpg"), qpath("keep.jpg")), ErrorOf(ImageError::DecodeFailed));
    EXPECT_EQ(LastImageFailureReason(),
              "The picture is damaged: its data is split into more than 100 scans, more than any camera or "
              "program writes");
    EXPECT_TRUE(ReadBytes(path("keep.jpg")) == kept);
    EXPECT_EQ(operation.run(qpath("most-scans.jpg"), qpath("out.jpg")), "");
  }
  EXPECT_TRUE(Near(ColourAt(Load(qpath("out.jpg")), 5, 5), kTopLeft));  // the same picture
}

// Decoding stops at the time limit, in every operation that decodes and for every kind of
// picture, so that a file that passes every check before decoding still cannot hold a core. A
// limit far below these pictures' decoding time stands for a file built to be slow.
TEST_F(imaging_Operations, DecodingStopsAtTheTimeLimit) {
  const QString jpeg = SaveJpeg(Noise(1600, 1200), path("grain.jpg"));  // megabytes, read in steps
  Noise(1600, 1200).pngsave(path("grain-png.jpg").c_str());
  const std::string kept =
      ReadBytes(SaveJpeg(Flat(20, 20, {9, 9, 9}), path("keep.jpg")).toStdString());
  const QString reason = "The picture is too large: decoding it takes longer than 0.001 seconds";

  imaging::SetDecodeTimeLimit(std::chrono::milliseconds(1));
  for (const auto& operation : AllOperations()) {
    if (!operation.writes) continue;  // the size is read from the header alone
    SCOPED_TRACE(operation.name);
    EXPECT_EQ(operation.run(jpeg, qpath("keep.jpg")), ErrorOf(ImageError::TooLarge));
    EXPECT_EQ(LastImageFailureReason(), reason);
    EXPECT_TRUE(ReadBytes(path("keep.jpg")) == kept);
  }
  EXPECT_EQ(ThumbnailImageFile(qpath("grain-png.jpg"), qpath("keep.jpg"), 100, 75), ErrorOf(ImageError::TooLarge));
  EXPECT_EQ(LastImageFailureReason(), reason);

  imaging::SetDecodeTimeLimit(imaging::kDecodeTimeLimit);
  for (const auto& operation : AllOperations()) {
    EXPECT_EQ(operation.run(jpeg, qpath("out.jpg")), "") << operation.name;
  }
  EXPECT_EQ(ThumbnailImageFile(qpath("grain-png.jpg"), qpath("out.jpg"), 100, 75), "");
}

TEST_F(imaging_Operations, BadArgumentsAreRefused) {
  const QString source = SaveJpeg(Quarters(640, 480), path("source.jpg"));
  const std::string kept =
      ReadBytes(SaveJpeg(Flat(20, 20, {9, 9, 9}), path("keep.jpg")).toStdString());
  const QString keep = qpath("keep.jpg");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    QString result;
    ImageError error;
  } cases[] = {
      {"rotate 3", RotateImageFile(source, keep, 3), ImageError::BadArgument},
      {"rotate -1", RotateImageFile(source, keep, -1), ImageError::BadArgument},
      {"sharpen -1", SharpenImageFile(source, keep, -1), ImageError::BadArgument},
      {"negative fraction", ResizeImageFile(source, keep, -0.5, 0, 0), ImageError::BadArgument},
      {"fraction NaN", ResizeImageFile(source, keep, nan, 0, 0), ImageError::BadArgument},
      {"no size", ResizeImageFile(source, keep, 0, 0, 0), ImageError::BadArgument},
      {"negative size", ResizeImageFile(source, keep, 0, -100, 75), ImageError::BadArgument},
      {"rounds to nothing", ResizeImageFile(source, keep, 0.0001, 0, 0), ImageError::BadArgument},
      {"fraction overflows", ResizeImageFile(source, keep, 1e12, 0, 0), ImageError::TooLarge},
      {"fraction infinite", ResizeImageFile(source, keep, inf, 0, 0), ImageError::TooLarge},
      {"side too long", ResizeImageFile(source, keep, 0, 70000, 10), ImageError::TooLarge},
      {"too many pixels", ResizeImageFile(source, keep, 0, 20000, 20000), ImageError::TooLarge},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.result, ErrorOf(c.error)) << c.name;
  }
  EXPECT_TRUE(ReadBytes(path("keep.jpg")) == kept);
  EXPECT_EQ(FileNames(folder_), (std::vector<std::string>{"keep.jpg", "source.jpg"}));
}

TEST_F(imaging_Operations, UnwritableDestinationsAreReported) {
  const QString source = SaveJpeg(Quarters(64, 48), path("source.jpg"));
  fs::create_directory(path("pictures"));
  SaveJpeg(Flat(8, 8, {1, 2, 3}), path("pictures/inside.jpg"));
  for (const char* destination : {"no-such-folder/out.jpg", "source.jpg/out.jpg", "pictures",
                                  "pictures/", ""}) {
    SCOPED_TRACE(destination);
    for (const auto& operation : AllOperations()) {
      if (!operation.writes) continue;
      SCOPED_TRACE(operation.name);
      const QString target = *destination ? qpath(destination) : QString();
      EXPECT_EQ(operation.run(source, target), ErrorOf(ImageError::WriteFailed));
    }
  }
  EXPECT_EQ(FileNames(folder_), (std::vector<std::string>{"pictures", "source.jpg"}));
  EXPECT_EQ(FileNames(path("pictures")), std::vector<std::string>{"inside.jpg"});
}

// A failure's reason is told in words, the system's or libvips' own where there is one, on one
// bounded line; the result text stays "Error: N", and a success clears the reason.
TEST_F(imaging_Operations, FailuresAreExplainedInWords) {
  const QString good = SaveJpeg(Noise(64, 48), path("good.jpg"));
  const std::string jpeg = ReadBytes(good.toStdString());
  WriteBytes(path("cut.jpg"), jpeg.substr(0, jpeg.size() / 2));
  WriteBytes(path("notes.jpg"), "Not a picture\n");
  const std::string longName = std::string(240, 'n') + ".jpg";
  WriteBytes(path(longName), "Not a picture either\n");
  fs::create_directory(path("pictures"));
  struct Case {
    std::string source;
    std::string destination;
    ImageError error;
    QString reason;  // the whole reason, or its start and end around "..." where it was cut
  } cases[] = {
      {"missing.jpg", "out.jpg", ImageError::SourceUnreadable, "The file cannot be read: No such file or directory"},
      {"pictures", "out.jpg", ImageError::SourceUnreadable, "The file cannot be read: Is a directory"},
      {"cut.jpg", "out.jpg", ImageError::DecodeFailed,
       "The picture is damaged: the file ends inside the picture's data (it is cut short)"},
      {"notes.jpg", "out.jpg", ImageError::NotJpeg, "The file is not a JPEG picture: VipsForeignLoad: \"" +
                                                         qpath("notes.jpg") + "\" is not a known file format"},
      {longName, "out.jpg", ImageError::NotJpeg,
       "The file is not a JPEG picture: VipsForeignLoad: \"...nnnn.jpg\" is not a known file format"},
      {"good.jpg", "no-such-folder/out.jpg", ImageError::WriteFailed,
       "The file cannot be written: No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source + " to " + c.destination);
    EXPECT_EQ(ThumbnailImageFile(qpath(c.source), qpath(c.destination), 100, 75), ErrorOf(c.error));
    const QString reason = LastImageFailureReason();
    EXPECT_LE(reason.size(), 240);
    EXPECT_FALSE(reason.contains('\n'));
    if (const qsizetype cut = c.reason.indexOf("..."); cut >= 0) {
      EXPECT_EQ(reason.size(), 240);
      EXPECT_TRUE(reason.startsWith(c.reason.left(cut)) && reason.endsWith(c.reason.mid(cut + 3))) << reason.toStdString();
      EXPECT_EQ(reason.count("..."), 1);
    } else {
      EXPECT_EQ(reason, c.reason);
    }
  }
  EXPECT_EQ(ThumbnailImageFile(good, qpath("out.jpg"), 100, 75), "");
  EXPECT_EQ(LastImageFailureReason(), "");
}

TEST_F(imaging_Operations, LongNamesAreReplacedToo) {
  // 244 bytes: a temporary name made by adding to it would pass the limit of 255.
  const std::string longName = std::string(240, 'n') + ".jpg";
  const QString picture = SaveJpeg(Quarters(64, 48), path(longName));
  ASSERT_EQ(RotateImageFile(picture, picture, 0), "");
  EXPECT_EQ(Load(picture).width(), 48);
  EXPECT_EQ(FileNames(folder_), std::vector<std::string>{longName});
}

TEST_F(imaging_Operations, ReadOnlyPicturesAreKept) {
  // Also as root, who may write to any file: the mode bits say what the owner wants.
  const QString picture = SaveJpeg(Quarters(64, 48), path("picture.jpg"));
  fs::permissions(path("picture.jpg"), fs::perms(0444));
  const std::string before = ReadBytes(path("picture.jpg"));
  EXPECT_EQ(RotateImageFile(picture, picture, 0), ErrorOf(ImageError::WriteFailed));
  EXPECT_TRUE(ReadBytes(path("picture.jpg")) == before);
}

// FIFOs and device nodes are neither read nor replaced: a FIFO would block the reader forever,
// and the rename would put a picture in place of the node.
TEST_F(imaging_Operations, OnlyRegularFilesAreReadOrReplaced) {
  const QString source = SaveJpeg(Quarters(64, 48), path("source.jpg"));
  ASSERT_EQ(::mkfifo(path("fifo.jpg").c_str(), 0644), 0);
  fs::create_symlink(path("fifo.jpg"), path("link-to-fifo.jpg"));
  std::vector<std::string> destinations{"fifo.jpg", "link-to-fifo.jpg"};
  // A node of its own like /dev/full (only root may make one), and a link to it.
  if (::mknod(path("full.jpg").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0) {
    fs::create_symlink(path("full.jpg"), path("link-to-full.jpg"));
    destinations.insert(destinations.end(), {"full.jpg", "link-to-full.jpg"});
  } else {
    std::cout << "device node case skipped: making one needs root\n";
  }
  for (const std::string& destination : destinations) {
    for (const auto& operation : AllOperations()) {
      if (!operation.writes) continue;
      SCOPED_TRACE(destination + ", " + operation.name);
      EXPECT_EQ(operation.run(source, qpath(destination)), ErrorOf(ImageError::WriteFailed));
    }
  }
  EXPECT_TRUE(fs::is_fifo(path("fifo.jpg")));
  EXPECT_TRUE(fs::is_symlink(path("link-to-fifo.jpg")));
  if (fs::is_symlink(path("link-to-full.jpg"))) {
    EXPECT_TRUE(fs::is_character_file(path("full.jpg")));
  }

  // As a source the FIFO is refused at once. Should an operation open it and wait for a writer,
  // one comes after a time limit, so the test ends either way.
  std::atomic<bool> done{false};
  std::atomic<bool> unblocked{false};
  std::thread watchdog([&] {
    for (int i = 0; i < 500 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    while (!done) {
      unblocked = true;
      const int writer = ::open(path("fifo.jpg").c_str(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) ::close(writer);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  for (const auto& operation : AllOperations()) {
    SCOPED_TRACE(operation.name);
    EXPECT_EQ(operation.run(qpath("fifo.jpg"), qpath("out.jpg")), ErrorOf(ImageError::SourceUnreadable));
  }
  done = true;
  watchdog.join();
  EXPECT_FALSE(unblocked) << "an operation waited on the FIFO";
  EXPECT_FALSE(fs::exists(path("out.jpg")));
}

// A picture replaced by root keeps its owner and group.
TEST_F(imaging_Operations, ReplacedPicturesKeepTheirOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  const QString picture = SaveJpeg(Quarters(64, 48), path("picture.jpg"));
  ASSERT_EQ(::chown(path("picture.jpg").c_str(), 4321, 5432), 0);
  ASSERT_EQ(RotateImageFile(picture, picture, 0), "");
  struct stat info {};
  ASSERT_EQ(::stat(path("picture.jpg").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 4321u);
  EXPECT_EQ(info.st_gid, 5432u);
  EXPECT_EQ(Load(picture).width(), 48);
}

// A process killed while it writes the altered picture leaves the picture whole: the old one, or
// (had the write ended first) the whole new one. The child is killed as soon as its temporary
// file appears; attempts are repeated until one lands in the middle of the write.
TEST_F(imaging_Operations, KilledWhileWritingLeavesThePictureWhole) {
  SaveJpeg(Noise(2400, 1600), path("big.jpg"));
  const std::string original = ReadBytes(path("big.jpg"));
  int landedMidWrite = 0;
  for (int attempt = 0; attempt < 5 && landedMidWrite == 0; ++attempt) {
    WriteBytes(path("big.jpg"), original);
    for (const std::string& name : FileNames(folder_)) {
      if (name != "big.jpg") fs::remove(folder_ / name);
    }
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, folder_.c_str(), IN_CREATE), 0);
    const std::string picture = path("big.jpg");
    char* const arguments[] = {const_cast<char*>(ALTER_IN_PLACE), const_cast<char*>(picture.c_str()), nullptr};
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, ALTER_IN_PLACE, nullptr, nullptr, arguments, environ), 0);
    pollfd ready{watch, POLLIN, 0};
    const bool created = ::poll(&ready, 1, 60000) == 1;
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(watch);
    ASSERT_TRUE(created) << "the child wrote nothing within a minute";
    if (FileNames(folder_).size() > 1) ++landedMidWrite;  // its temporary file is still there
    const std::string now = ReadBytes(path("big.jpg"));
    if (now != original) {
      int width = 0, height = 0;
      EXPECT_EQ(GetImageFileSize(qpath("big.jpg"), width, height), "");
      EXPECT_EQ(width, 1600);
    }
  }
  EXPECT_EQ(landedMidWrite, 1);
  EXPECT_TRUE(ReadBytes(path("big.jpg")) == original);
}

// libvips started without its optional modules (ImageMagick, poppler, ...), and the override
// that keeps them out is not left behind for programs started later.
TEST_F(imaging_Operations, StartsWithoutOptionalModules) {
  const std::string maps = ReadBytes("/proc/self/maps");
  EXPECT_NE(maps.find("libvips"), std::string::npos);
  EXPECT_EQ(maps.find("vips-modules"), std::string::npos);
  EXPECT_EQ(std::getenv("VIPSHOME"), nullptr);
}

TEST_F(imaging_Operations, RunsOnSeveralThreadsAtOnce) {
  const QString source = SaveJpeg(Quarters(640, 480), path("source.jpg"));
  constexpr int kThreads = 8;
  std::vector<QString> results(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      const QString destination = qpath("thumb" + std::to_string(i) + ".jpg");
      results[i] = i % 2 ? ResizeImageFile(source, destination, 0, 100 + i, 75)
                         : RotateImageFile(source, destination, 0);
    });
  }
  for (auto& thread : threads) thread.join();
  for (int i = 0; i < kThreads; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(results[i], "");
    const VImage result = Load(qpath("thumb" + std::to_string(i) + ".jpg"));
    EXPECT_EQ(result.width(), i % 2 ? 100 + i : 480);
    EXPECT_TRUE(Near(ColourAt(result, 5, 5), i % 2 ? kTopLeft : kBottomLeft));
  }
}

}  // namespace
