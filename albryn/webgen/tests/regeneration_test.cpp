// Generating an album again makes only the thumbnails whose picture or shape changed, decoding
// the pictures with the real image library.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMutex>
#include <QRegularExpression>
#include <QSaveFile>
#include <atomic>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>

#include "album_thumbnail.h"
#include "gallery_files.h"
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
  PageStyle style = PageStyle::Thumb;
  QString shape = kAlbumThumbnailShape;
  QMutex mutex;
  QStringList decoded;
  QStringList remade;  // the gallery copies a generation asked for
  std::vector<ThumbnailCount> counts;

  explicit Album(int pictureCount = 4) {
    input.attributes = InitialPageAttributes();
    for (int i = 0; i < pictureCount; ++i) {
      input.paths << pictures + QStringLiteral("p%1.jpg").arg(i);
      input.displayNames << QString();
      WriteFile(input.paths.last(), PictureBytes(i + 1));
    }
    input.options = {true, false, false};
  }

  QString page() const { return out + "album.html"; }
  QString thumbnail(int i) const { return out + QStringLiteral("thumbp%1.jpg").arg(i); }

  void counted(const QString& source, const QStringList& copies = {}) {
    const QMutexLocker lock(&mutex);
    decoded << QFileInfo(source).fileName();
    remade << copies;
  }

  // Runs one generation; whether it wrote the pages.
  bool run(const std::atomic<bool>* cancel = nullptr, const GalleryCopyFunction& copies = MakeGalleryCopies) {
    decoded.clear();
    remade.clear();
    counts.clear();
    dialogs.queueFile(page());
    if (QFile::exists(page())) dialogs.queueAnswer(albryn::ui::Answer::Yes);
    const ResizeFunction counting = [this](const QString& source, const QString& destination, double fraction,
                                           qint32 width, qint32 height) {
      counted(source);
      return MakeAlbumThumbnail(source, destination, fraction, width, height);
    };
    const GalleryCopyFunction countingCopies = [&](const QString& source, const QString& folder,
                                                   const GalleryPictureFiles& files, GallerySizes& sizes) {
      QStringList asked{files.thumbnail, files.thumbnail2x, files.display, files.large};
      asked.removeAll(QString());
      counted(source, asked);
      return copies(source, folder, files, sizes);
    };
    const ThumbnailProgress progress = [this](const ThumbnailCount& count) { counts.push_back(count); };
    return GenerateAlbum(style, input, state, genhtml, {dialogs, counting, progress, shape, cancel, countingCopies});
  }

  // The pictures decoded by one generation, by file name.
  QStringList generate() {
    EXPECT_TRUE(run());
    decoded.sort();
    remade.sort();
    return decoded;
  }
};

// The stamps of the output folder's files, by name.
std::map<QString, std::optional<FileStamp>> StampsIn(const QString& folder) {
  std::map<QString, std::optional<FileStamp>> stamps;
  for (const QString& name : QDir(folder).entryList(QDir::Files)) stamps[name] = StampOf(folder + name);
  return stamps;
}

// The files of `after` that are not in `before` as they were.
QStringList ChangedFiles(const std::map<QString, std::optional<FileStamp>>& before,
                         const std::map<QString, std::optional<FileStamp>>& after) {
  QStringList changed;
  for (const auto& [name, stamp] : after) {
    const auto was = before.find(name);
    if (was == before.end() || was->second != stamp) changed << name;
  }
  return changed;
}

QStringList CopiesOf(int number) {
  const GalleryPictureFiles files = GalleryFilesOf("album", number);
  QStringList names{files.thumbnail, files.thumbnail2x, files.display, files.large};
  names.sort();
  return names;
}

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

TEST(webgen_Regeneration, GalleryWithNothingChangedDecodesNothingAndKeepsEveryFile) {
  Album album;
  album.style = PageStyle::Gallery;
  EXPECT_EQ(album.generate(), (QStringList{"p0.jpg", "p1.jpg", "p2.jpg", "p3.jpg"}));
  const QByteArray page = ReadBytes(album.page());
  const auto before = StampsIn(album.out);
  EXPECT_EQ(album.generate(), QStringList());
  EXPECT_EQ(ChangedFiles(before, StampsIn(album.out)), QStringList());
  EXPECT_EQ(ReadBytes(album.page()), page);
  EXPECT_EQ(album.counts.front(), (ThumbnailCount{true, 4}));
  EXPECT_EQ(album.counts.back(), (ThumbnailCount{false, 4, 4, 0, 0}));
  EXPECT_EQ(album.dialogs.messages().last().text, "Creation of Albryn Web Page Completed!");
}

TEST(webgen_Regeneration, GalleryRemakesExactlyTheCopiesThatChanged) {
  const QStringList all{"p0.jpg", "p1.jpg", "p2.jpg", "p3.jpg"};
  const struct {
    const char* change;
    std::function<void(Album&)> make;
    QStringList decoded;
    QStringList remade;  // copy files
  } cases[] = {
      {"picture touched",
       [](Album& a) { SetModified(a.input.paths[1], {ModifiedOf(a.input.paths[1]).tv_sec + 5, 0}); },
       {"p1.jpg"},
       CopiesOf(2)},
      {"one copy deleted", [](Album& a) { ASSERT_TRUE(QFile::remove(a.out + "album-3-m.jpg")); }, {"p2.jpg"},
       {"album-3-m.jpg"}},
      {"one copy replaced by another file",
       [](Album& a) { WriteFile(a.out + "album-1-t2.jpg", ReadBytes(a.out + "album-2-t2.jpg")); },
       {"p0.jpg"},
       {"album-1-t2.jpg"}},
      {"two pictures swapped in the list",
       [](Album& a) { a.input.paths.swapItemsAt(0, 1); },
       {"p0.jpg", "p1.jpg"},
       CopiesOf(1) + CopiesOf(2)},
      {"recorded with another JPEG quality",
       [](Album& a) {
         const QString record = ThumbnailRecord::Load(a.out).path();
         WriteFile(record, ReadBytes(record).replace("quality%2080", "quality%2070"));
       },
       all,
       CopiesOf(1) + CopiesOf(2) + CopiesOf(3) + CopiesOf(4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    Album album;
    album.style = PageStyle::Gallery;
    album.generate();
    c.make(album);
    EXPECT_EQ(album.generate(), c.decoded);
    QStringList expected = c.remade;
    expected.sort();
    EXPECT_EQ(album.remade, expected);
    for (const QString& copy : expected) EXPECT_TRUE(QFile::exists(album.out + copy)) << copy.toStdString();
    const int pictures = int(c.decoded.size());
    EXPECT_EQ(album.counts.back(), (ThumbnailCount{false, 4, 4 - pictures, pictures, pictures}));
    EXPECT_EQ(album.generate(), QStringList());  // and then all is still right
  }
}

// Cancel while the copies of large pictures are made: the pool stops within half a second,
// the copies made so far stay, and the old index page is left as it was.
TEST(webgen_Regeneration, GalleryCancelStopsAtOnceAndKeepsTheOldPage) {
  constexpr int kPictures = 12;
  Album album(kPictures);
  album.style = PageStyle::Gallery;
  album.generate();
  const QByteArray oldPage = ReadBytes(album.page());
  const auto before = StampsIn(album.out);

  QImage image(4000, 3000, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x ^ y) % 256));
  QByteArray big;
  QBuffer buffer(&big);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(image.save(&buffer, "JPG", 95));
  for (const QString& path : album.input.paths) WriteFile(path, big);

  std::atomic<bool> cancel = false;
  std::atomic<int> made = 0;
  QElapsedTimer sinceCancel;
  const GalleryCopyFunction cancelAfterTwo = [&](const QString& source, const QString& folder,
                                                 const GalleryPictureFiles& files, GallerySizes& sizes) {
    const QString result = MakeGalleryCopies(source, folder, files, sizes);
    if (result.isEmpty() && ++made == 2) {
      const QMutexLocker lock(&album.mutex);
      sinceCancel.start();
      cancel = true;
    }
    return result;
  };
  EXPECT_FALSE(album.run(&cancel, cancelAfterTwo));
  qint64 stoppedAfter;
  {
    const QMutexLocker lock(&album.mutex);
    ASSERT_TRUE(sinceCancel.isValid());
    stoppedAfter = sinceCancel.elapsed();
  }
  EXPECT_LT(stoppedAfter, 500);
  EXPECT_LT(album.decoded.size(), kPictures);

  EXPECT_EQ(ReadBytes(album.page()), oldPage);
  const QStringList changed = ChangedFiles(before, StampsIn(album.out));
  EXPECT_EQ(changed.filter(QRegularExpression("\\.html$")), QStringList());
  EXPECT_EQ(changed.size(), 4 * made);  // every copy of each picture made, and no other file
  EXPECT_EQ(album.dialogs.messages().last().text, CancelledText(made, kPictures));
  EXPECT_EQ(album.dialogs.messages().last().text,
            QStringLiteral("Generation cancelled: %1 of %2 thumbnails made; the pages were not changed.")
                .arg(made.load())
                .arg(kPictures));
}
