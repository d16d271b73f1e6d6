// Animated GIFs in the gallery: an animated copy beside the still ones, shown by the pages and
// the viewer; a still copy only (and a warning) past the bounds; no animated copy left behind
// once a picture stops moving.
#include <gtest/gtest.h>

#include <QFile>
#include <vector>
#include <vips/vips8>

#include "gallery_files.h"
#include "generation.h"
#include "image_operations.h"
#include "sandbox.h"
#include "scripted_dialog_services.h"
#include "thumbnail_record.h"

using namespace albryn::webgen;
using vips::VImage;

namespace {

const QByteArray kComment = "camera at 51N 0W, owner ann";

QString NewFolder() {
  return QString::fromStdString(albryn::testing::sandbox().newFolder().string()) + u'/';
}

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes a new file in path's place, so that a build tells it from the old one at once.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path + ".new");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(bytes), bytes.size());
  file.close();
  QFile::remove(path);
  ASSERT_TRUE(QFile::rename(path + ".new", path));
}

// A GIF of `frames` frames of width x height, each another grey, shown 100, 200, ... ms, with
// a comment block that names a place (which must not reach the site).
void SaveAnimation(const QString& path, int width, int height, int frames) {
  std::vector<VImage> pages;
  std::vector<int> delays;
  for (int f = 0; f < frames; ++f) {
    pages.push_back((VImage::black(width, height, VImage::option()->set("bands", 3)) + (f * 40 % 256))
                        .cast(VIPS_FORMAT_UCHAR));
    delays.push_back(100 * (f + 1));
  }
  VImage strip = VImage::arrayjoin(pages, VImage::option()->set("across", 1)).copy();
  strip.set(VIPS_META_PAGE_HEIGHT, height);
  strip.set("delay", delays);
  strip.set("loop", 0);
  strip.gifsave(QFile::encodeName(path).constData());
  QByteArray bytes = ReadBytes(path);
  const qsizetype firstFrame = bytes.indexOf("\x21\xF9\x04");
  ASSERT_GT(firstFrame, 0);
  bytes.insert(firstFrame, "\x21\xFE" + QByteArray(1, char(kComment.size())) + kComment + '\0');
  WriteBytes(path, bytes);
}

VImage Load(const QString& path, bool allFrames = false) {
  return VImage::new_from_file(QFile::encodeName(path).constData(),
                               allFrames ? VImage::option()->set("n", -1) : VImage::option());
}

struct Gallery {
  QString pictures = NewFolder();
  QString out = NewFolder();
  AlbumInput input;
  QString messages;

  Gallery() {
    input.attributes = InitialPageAttributes();
    input.attributes.title = "Trip";
  }
  void add(const QString& name) {
    input.paths << pictures + name;
    input.displayNames << name;
  }
  QString page() const { return out + "trip.html"; }

  bool build() {
    albryn::ui::ScriptedDialogServices dialogs;
    dialogs.queueFile(page());
    if (QFile::exists(page())) dialogs.queueAnswer(albryn::ui::Answer::Yes);
    GenerationState state;
    QString genhtml;
    const bool ok = GenerateAlbum(PageStyle::Gallery, input, state, genhtml, {dialogs, albryn::ResizeImageFile, {}});
    messages.clear();
    for (const auto& m : dialogs.messages()) messages += m.text + u'\n';
    return ok;
  }
};

}  // namespace

TEST(webgen_GalleryAnimation, AnAnimatedGifMovesInAnAnimatedCopyWithoutMetadata) {
  Gallery g;
  SaveAnimation(g.pictures + "wave.gif", 1500, 1200, 3);
  SaveAnimation(g.pictures + "still.gif", 300, 200, 1);
  g.add("wave.gif");
  g.add("still.gif");
  ASSERT_TRUE(g.build()) << g.messages.toStdString();

  // All frames, fitted to the display size, with their delays and loop, and nothing else.
  const QString animated = g.out + "trip-1.gif";
  const VImage copy = Load(animated, true);
  EXPECT_EQ(copy.get_int("n-pages"), 3);
  EXPECT_EQ(copy.width(), 1024);
  EXPECT_EQ(copy.get_int(VIPS_META_PAGE_HEIGHT), 819);
  EXPECT_EQ(copy.get_array_int("delay"), (std::vector<int>{100, 200, 300}));
  EXPECT_TRUE(ReadBytes(g.pictures + "wave.gif").contains(kComment));
  EXPECT_FALSE(ReadBytes(animated).contains(kComment));
  EXPECT_EQ(copy.get_typeof(VIPS_META_XMP_NAME), 0u);
  EXPECT_EQ(copy.get_typeof(VIPS_META_EXIF_NAME), 0u);
  // The grid stays light: the thumbnails are still JPEGs of the first frame.
  EXPECT_TRUE(ReadBytes(g.out + "trip-1-t.jpg").startsWith("\xFF\xD8"));
  // A GIF of one frame is shown by its JPEG copies alone.
  EXPECT_FALSE(QFile::exists(g.out + "trip-2.gif"));

  const QByteArray index = ReadBytes(g.page());
  EXPECT_TRUE(index.contains(R"(data-src="trip-1.gif" data-srcset="trip-1.gif 1024w")"));
  EXPECT_TRUE(index.contains(R"(<img src="trip-1-t.jpg")"));
  EXPECT_TRUE(index.contains(R"(data-src="trip-2-m.jpg")"));
  EXPECT_TRUE(ReadBytes(g.out + "trip-1.html").contains(R"(<img src="trip-1.gif" srcset="trip-1.gif 1024w")"));

  // Nothing changed: nothing is made again, and the animated copy stays as it was.
  const auto stamp = StampOf(animated);
  ASSERT_TRUE(g.build());
  EXPECT_EQ(StampOf(animated), stamp);

  // The picture stops moving: its animated copy goes, and no page names it.
  SaveAnimation(g.pictures + "wave.gif", 600, 400, 1);
  ASSERT_TRUE(g.build()) << g.messages.toStdString();
  EXPECT_FALSE(QFile::exists(animated));
  EXPECT_FALSE(ReadBytes(g.page()).contains("trip-1.gif"));
  EXPECT_FALSE(ReadBytes(g.out + "trip-1.html").contains("trip-1.gif"));
}

// Past the bounds the picture is shown still, with a warning on every build, and an animated
// copy an earlier build made goes.
TEST(webgen_GalleryAnimation, AnAnimationPastTheBoundsStaysStillWithAWarning) {
  const struct {
    const char* name;
    int width, height, frames;
  } cases[] = {
      {"too many frames", 8, 8, kMaxAnimationFrames + 1},
      {"frames too large", 4000, 3300, 2},  // 105.6 MB decoded
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Gallery g;
    SaveAnimation(g.pictures + "long.gif", 8, 8, 2);
    g.add("long.gif");
    ASSERT_TRUE(g.build());
    ASSERT_TRUE(QFile::exists(g.out + "trip-1.gif"));

    SaveAnimation(g.pictures + "long.gif", c.width, c.height, c.frames);
    for (int build = 0; build < 2; ++build) {
      ASSERT_TRUE(g.build()) << g.messages.toStdString();
      EXPECT_TRUE(g.messages.contains(kAnimationTooLarge + "\r\n" + g.input.paths[0]))
          << g.messages.toStdString();
      EXPECT_FALSE(QFile::exists(g.out + "trip-1.gif"));
      EXPECT_EQ(Load(g.out + "trip-1-m.jpg").width(), std::min(c.width, 1024));
      EXPECT_TRUE(ReadBytes(g.page()).contains(R"(data-src="trip-1-m.jpg")"));
    }
  }
}
