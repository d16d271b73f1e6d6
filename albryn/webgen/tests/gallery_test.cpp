// The gallery's copies: one per size, never larger than the picture, upright, and without any
// metadata; the warnings about originals with a position and about colours that read badly.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cstring>
#include <vips/vips8>

#include "gallery_files.h"
#include "gallery_look.h"
#include "generation.h"
#include "image_operations.h"
#include "sandbox.h"
#include "scripted_dialog_services.h"

using namespace albryn::webgen;
using vips::VImage;

namespace {

QString NewFolder() {
  return QString::fromStdString(albryn::testing::sandbox().newFolder().string()) + u'/';
}

// A camera's picture: EXIF with a GPS position, and orientation 6 (to be turned right).
void SaveCameraPicture(const QString& path, int width, int height, bool withPosition) {
  // Builds a uniform grey three-band picture (90 in every band) cast to 8 bits. copy() gives it an
  // image of its own, so the metadata set below changes only this picture.
  VImage picture = (VImage::black(width, height, VImage::option()->set("bands", 3)) + 90).cast(VIPS_FORMAT_UCHAR).copy();
  picture.set("orientation", 6);
  // Only the big picture gets a position, so the tests can check that warnings name exactly the
  // originals that carry one.
  if (withPosition) {
    picture.set("exif-ifd3-GPSLatitudeRef", "N");
    picture.set("exif-ifd3-GPSLatitude", "51/1 30/1 0/1");
  }
  picture.jpegsave(QFile::encodeName(path).constData());
}

// Compares each metadata field name libvips lists against the prefix, so "exif-ifd3-GPS" matches
// "exif-ifd3-GPSLatitude". The NULL-terminated list is freed with g_strfreev whatever the result.
bool HasField(const VImage& image, const char* prefix) {
  char** fields = vips_image_get_fields(image.get_image());
  bool found = false;
  for (char** field = fields; *field; ++field) found = found || std::strncmp(*field, prefix, std::strlen(prefix)) == 0;
  g_strfreev(fields);
  return found;
}

// Each message text ends with a newline, so tests can search all dialog output at once with
// contains() and count().
QString Joined(const QList<albryn::ui::Message>& messages) {
  QString text;
  for (const auto& m : messages) text += m.text + u'\n';
  return text;
}

struct Built {
  bool ok = false;
  QString out;
  QString page;
  QString messages;
};

// The one save dialog is answered with trip.html in a fresh folder; the copies checked below are
// then found beside it, named from "trip-".
Built BuildGallery(const AlbumInput& input) {
  Built built;
  built.out = NewFolder();
  built.page = built.out + "trip.html";
  albryn::ui::ScriptedDialogServices dialogs;
  dialogs.queueFile(built.page);
  GenerationState state;
  QString genhtml;
  // Uses the real ResizeImageFile, so the copies checked below are really scaled JPEGs.
  built.ok = GenerateAlbum(PageStyle::Gallery, input, state, genhtml, {dialogs, albryn::ResizeImageFile, {}});
  built.messages = Joined(dialogs.messages());
  return built;
}

// The big picture is 4000 x 3000 in the file but carries orientation 6 and a GPS position. The
// small one has no position, so only the first path may appear in a position warning.
AlbumInput CameraAlbum(bool linkOriginals) {
  const QString pictures = NewFolder();
  AlbumInput input;
  input.attributes = InitialPageAttributes();
  input.attributes.title = "Trip";
  SaveCameraPicture(pictures + "big.jpg", 4000, 3000, true);
  SaveCameraPicture(pictures + "small.jpg", 600, 400, false);
  input.paths << pictures + "big.jpg" << pictures + "small.jpg";
  input.displayNames << "Big" << "Small";
  input.options.linkOriginals = linkOriginals;
  return input;
}

}  // namespace

TEST(webgen_Gallery, CopiesAreUprightSizedAndCarryNoMetadata) {
  const AlbumInput input = CameraAlbum(false);
  // Proves the position survived the JPEG save, so its absence from the copies below is the
  // generator's doing.
  ASSERT_TRUE(HasField(VImage::new_from_file(QFile::encodeName(input.paths[0]).constData()), "exif-ifd3-GPS"));
  const Built built = BuildGallery(input);
  ASSERT_TRUE(built.ok) << built.messages.toStdString();
  EXPECT_FALSE(built.messages.contains("GPS"));  // the originals are not published
  // Turned by orientation 6: the 4000 x 3000 picture is 3000 x 4000 upright.
  const struct {
    int number;
    const char* suffix;
    int width, height;
  } expected[] = {{1, "-l.jpg", 1536, 2048}, {1, "-m.jpg", 768, 1024}, {1, "-t2.jpg", 360, 480},
                  {1, "-t.jpg", 180, 240},   {2, "-l.jpg", 400, 600},  {2, "-m.jpg", 400, 600},
                  {2, "-t2.jpg", 320, 480},  {2, "-t.jpg", 160, 240}};
  // The expected heights are 2048, 1024, 480 and 240, with the width in proportion. For example,
  // 3000 x 4000 at height 2048 gives 1536 x 2048. The 400 x 600 small picture stays 400 x 600 for
  // -l and -m, since it is never enlarged, and becomes 320 x 480 and 160 x 240 for the two smaller
  // sizes.
  for (const auto& e : expected) {
    // The number is the picture's place in the input list, counted from 1.
    const QString path = built.out + "trip-" + QString::number(e.number) + e.suffix;
    SCOPED_TRACE(path.toStdString());
    const VImage copy = VImage::new_from_file(QFile::encodeName(path).constData());
    EXPECT_EQ(copy.width(), e.width);
    EXPECT_EQ(copy.height(), e.height);
    EXPECT_FALSE(HasField(copy, "exif-"));
    // get_typeof returns 0 when no such field exists, so the XMP and IPTC blocks must be gone as
    // well as the EXIF one.
    EXPECT_EQ(copy.get_typeof(VIPS_META_XMP_NAME), 0u);
    EXPECT_EQ(copy.get_typeof(VIPS_META_IPTC_NAME), 0u);
    // Orientation 1 means no turn is needed, so a viewer cannot turn the already upright copy a
    // second time.
    EXPECT_EQ(vips_image_get_orientation(copy.get_image()), 1);
  }
  // The index names no original picture.
  QFile index(built.page);
  ASSERT_TRUE(index.open(QIODevice::ReadOnly));
  const QByteArray page = index.readAll();
  EXPECT_FALSE(page.contains("big.jpg"));
  EXPECT_TRUE(page.contains(GalleryMarker(2, false).toUtf8()));
}

TEST(webgen_Gallery, LinkedOriginalsWithAPositionAreNamed) {
  const AlbumInput input = CameraAlbum(true);
  const Built built = BuildGallery(input);
  ASSERT_TRUE(built.ok) << built.messages.toStdString();
  // With linkOriginals on, the warning mentions GPS and gives the big picture's path, but not the
  // small one's, which has no position.
  EXPECT_TRUE(built.messages.contains("GPS"));
  EXPECT_TRUE(built.messages.contains(input.paths[0]));
  EXPECT_FALSE(built.messages.contains(input.paths[1]));
  // The page for picture 1 links the original file itself.
  QFile page(built.out + "trip-1.html");
  ASSERT_TRUE(page.open(QIODevice::ReadOnly));
  EXPECT_TRUE(page.readAll().contains("big.jpg"));
}

TEST(webgen_Gallery, ColoursThatReadBadlyAreWarnedOnceAndKept) {
  // Black on white is the top of the ratio scale, 21. Grey 777777 (119 in each channel) on white
  // comes out at about 4.48.
  EXPECT_NEAR(ContrastRatio(RgbColor(0, 0, 0), RgbColor(255, 255, 255)), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio(RgbColor(119, 119, 119), RgbColor(255, 255, 255)), 4.48, 0.01);
  // The starting attributes must never set off the warning themselves.
  EXPECT_TRUE(LowContrastPairs(InitialPageAttributes()).isEmpty());

  AlbumInput input = CameraAlbum(false);
  input.attributes.display.font.colorText = "777777";
  input.attributes.display.backgroundText = "FFFFFF";
  const Built built = BuildGallery(input);
  ASSERT_TRUE(built.ok);
  // One warning covers the whole generation rather than one per page, and it names each bad pair
  // by its area and both colours.
  EXPECT_EQ(built.messages.count("hard to read"), 1);
  EXPECT_TRUE(built.messages.contains("the title: #777777 on #FFFFFF"));
  QFile index(built.page);
  ASSERT_TRUE(index.open(QIODevice::ReadOnly));
  // The colour is warned about but still used in the page's style.
  EXPECT_TRUE(index.readAll().contains("color:#777777"));
}

// No colour chosen: the page follows the visitor's light or dark setting.
TEST(webgen_Gallery, UnchosenColoursAreLeftToTheVisitor) {
  PageAttributes attributes = InitialPageAttributes();
  attributes.display.font.colorText.clear();
  attributes.display.backgroundText.clear();
  attributes.link.font.colorText.clear();
  attributes.link.backgroundText.clear();
  // With all four colours empty, the CSS sets no colour at all instead of falling back to one, and
  // empty colours give no pair to check.
  EXPECT_FALSE(GalleryLookCss(attributes, QString()).contains("color"));
  EXPECT_TRUE(LowContrastPairs(attributes).isEmpty());
}
