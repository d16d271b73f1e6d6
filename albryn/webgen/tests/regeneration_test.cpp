// Generating an album again makes only the thumbnails whose picture or shape changed, decoding
// the pictures with the real image library.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QBuffer>
#include <QImage>
#include <QMutex>
#include <QSaveFile>
#include <fcntl.h>
#include <sys/stat.h>

#include "album_thumbnail.h"
#include "generation.h"
#include "golden.h"
#include "scripted_dialog_services.h"
#include "thumbnail_record.h"

using namespace albryn::webgen;
using albryn::webgen::testing::NewFolder;
using albryn::webgen::testing::ReadBytes;
using albryn::webgen::testing::WriteFile;

namespace {

constexpr qsizetype kPictureBytes = 40'000;

// A 320 x 240 JPEG drawn from seed, padded with a comment segment to exactly kPictureBytes, so
// that two different pictures can have the same size.
QByteArray PictureBytes(int seed) {
  QImage image(320, 240, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb((x * seed) % 256, (y + seed * 40) % 256, seed * 50 % 256));
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", 90);
  const qsizetype padding = kPictureBytes - jpeg.size() - 4;
  EXPECT_GT(padding, 0);
  const QByteArray comment = QByteArray("\xFF\xFE", 2) + char((padding + 2) >> 8) + char((padding + 2) & 0xFF) +
                             QByteArray(padding, 'x');
  return jpeg.left(2) + comment + jpeg.mid(2);
}

// Sets the file's modification time, to the nanosecond.
void SetModified(const QString& path, const timespec& when) {
  const timespec times[2] = {{0, UTIME_OMIT}, when};
  ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

timespec ModifiedOf(const QString& path) {
  struct stat info {};
  EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
  return info.st_mtim;
}

unsigned ModeOf(const QString& path) {
  struct stat info {};
  EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
  return info.st_mode & 07777;
}

struct Album {
  albryn::ui::ScriptedDialogServices dialogs;
  QString pictures = NewFolder();
  QString out = NewFolder();
  AlbumInput input;
  GenerationState state;
  QString genhtml;
  QString shape = kAlbumThumbnailShape;
  QMutex mutex;
  QStringList decoded;

  Album() {
    input.attributes = InitialPageAttributes();
    for (int i = 0; i < 4; ++i) {
      input.paths << pictures + QStringLiteral("p%1.jpg").arg(i);
      input.displayNames << QString();
      WriteFile(input.paths.last(), PictureBytes(i + 1));
    }
    input.options = {true, false, false};
  }

  QString page() const { return out + "album.html"; }
  QString thumbnail(int i) const { return out + QStringLiteral("thumbp%1.jpg").arg(i); }

  // The pictures decoded by one generation, by file name.
  QStringList generate() {
    decoded.clear();
    dialogs.queueFile(page());
    if (QFile::exists(page())) dialogs.queueAnswer(albryn::ui::Answer::Yes);
    const ResizeFunction counting = [this](const QString& source, const QString& destination, double fraction,
                                           qint32 width, qint32 height) {
      {
        const QMutexLocker lock(&mutex);
        decoded << QFileInfo(source).fileName();
      }
      return MakeAlbumThumbnail(source, destination, fraction, width, height);
    };
    EXPECT_TRUE(GenerateAlbum(PageStyle::Thumb, input, state, genhtml, {dialogs, counting, {}, shape}));
    decoded.sort();
    return decoded;
  }
};

}  // namespace

TEST(webgen_Regeneration, NothingChangedDecodesNothingAndKeepsThePage) {
  Album album;
  EXPECT_EQ(album.generate(), (QStringList{"p0.jpg", "p1.jpg", "p2.jpg", "p3.jpg"}));
  const QByteArray page = ReadBytes(album.page());
  const auto pageStamp = StampOf(album.page());
  const auto thumbnailStamp = StampOf(album.thumbnail(2));
  EXPECT_EQ(album.generate(), QStringList());
  EXPECT_EQ(ReadBytes(album.page()), page);
  EXPECT_EQ(StampOf(album.page()), pageStamp);  // the same bytes are not written again
  EXPECT_EQ(StampOf(album.thumbnail(2)), thumbnailStamp);
  for (const ImageRecord& r : album.state.records) EXPECT_TRUE(r.hasThumbnail());
  EXPECT_EQ(album.dialogs.messages().last().text, "Creation of Albryn Web Page Completed!");

  // The record is the owner's only.
  const QString record = ThumbnailRecord::Load(album.out).path();
  EXPECT_EQ(ModeOf(record), 0600u);
  EXPECT_EQ(ModeOf(QFileInfo(record).absolutePath()), 0700u);
}

TEST(webgen_Regeneration, EachChangeRemakesExactlyTheAffectedThumbnails) {
  const QStringList all{"p0.jpg", "p1.jpg", "p2.jpg", "p3.jpg"};
  const struct {
    const char* change;
    std::function<void(Album&)> make;
    QStringList remade;
  } cases[] = {
      {"picture touched",
       [](Album& a) { SetModified(a.input.paths[1], {ModifiedOf(a.input.paths[1]).tv_sec + 5, 0}); },
       {"p1.jpg"}},
      {"picture replaced by another of the same size, its time restored",
       [](Album& a) {
         const QString path = a.input.paths[1];
         const timespec was = ModifiedOf(path);
         WriteFile(path + ".new", PictureBytes(9));
         SetModified(path + ".new", was);
         ASSERT_EQ(::rename(QFile::encodeName(path + ".new").constData(), QFile::encodeName(path).constData()), 0);
       },
       {"p1.jpg"}},
      {"picture rewritten in place, same size, its time restored",
       [](Album& a) {
         const QString path = a.input.paths[3];
         const timespec was = ModifiedOf(path);
         QFile file(path);
         ASSERT_TRUE(file.open(QIODevice::ReadWrite));  // the same inode
         file.write(PictureBytes(7));
         file.close();
         SetModified(path, was);
       },
       {"p3.jpg"}},
      {"thumbnail quality or style changed", [](Album& a) { a.shape = "exact size, JPEG quality 60"; }, all},
      {"thumbnail deleted", [](Album& a) { ASSERT_TRUE(QFile::remove(a.thumbnail(2))); }, {"p2.jpg"}},
      {"thumbnail replaced by another file",
       [](Album& a) { WriteFile(a.thumbnail(0), ReadBytes(a.thumbnail(1))); },
       {"p0.jpg"}},
      {"record unreadable", [](Album& a) { WriteFile(ThumbnailRecord::Load(a.out).path(), "garbage"); }, all},
      {"record of an older format",
       [](Album& a) {
         const QString record = ThumbnailRecord::Load(a.out).path();
         WriteFile(record, ReadBytes(record).replace("record 1", "record 0"));
       },
       all},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    Album album;
    album.generate();
    const QByteArray before = ReadBytes(album.thumbnail(1));
    c.make(album);
    EXPECT_EQ(album.generate(), c.remade);
    EXPECT_EQ(album.generate(), QStringList());  // and then all is still right
    if (QString(c.change).startsWith("picture replaced")) {
      EXPECT_NE(ReadBytes(album.thumbnail(1)), before);
    }
  }
}
