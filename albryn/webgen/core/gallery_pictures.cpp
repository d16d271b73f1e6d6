#include "gallery_pictures.h"

#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vips/vips8>

#include "decode_deadline.h"
#include "encoded_file.h"
#include "file_set.h"
#include "image_failure.h"
#include "jpeg_source.h"
#include "library_started.h"
#include "picture_pool.h"
#include "picture_reduce.h"
#include "regular_file.h"
#include "thumbnail_record.h"

namespace albryn::webgen {

namespace {

using imaging::DecodeDeadline;
using imaging::ImageFailure;
using vips::VImage;

constexpr int kJpegQuality = 80;

// One of a picture's copies: its file and its size in a picture's set, and its kind. The four
// still copies come first, in the order MakeGalleryCopies reduces them.
struct CopyKind {
  QString GalleryPictureFiles::*file;
  QSize GallerySizes::*size;
  const char* name;
};
constexpr CopyKind kCopies[] = {
    {&GalleryPictureFiles::thumbnail, &GallerySizes::thumbnail, "thumbnail"},
    {&GalleryPictureFiles::thumbnail2x, &GallerySizes::thumbnail2x, "thumbnail 2x"},
    {&GalleryPictureFiles::display, &GallerySizes::display, "display"},
    {&GalleryPictureFiles::large, &GallerySizes::large, "large"},
    {&GalleryPictureFiles::animated, &GallerySizes::animated, "animated"},
};
constexpr const CopyKind& kDisplayCopy = kCopies[2];
constexpr const CopyKind& kAnimatedCopy = kCopies[4];
constexpr GalleryMotion kMotions[] = {GalleryMotion::None, GalleryMotion::Still, GalleryMotion::Animated,
                                      GalleryMotion::TooLarge};

// What the motion adds to the shape of a still copy (nothing for a JPEG's, as ever).
QString MotionText(GalleryMotion motion) {
  const QString bounds =
      QStringLiteral(" (animations up to %1 frames and %2 bytes)").arg(kMaxAnimationFrames).arg(kMaxAnimationBytes);
  switch (motion) {
    case GalleryMotion::None: return {};
    case GalleryMotion::Still: return QStringLiteral(", first frame");
    case GalleryMotion::Animated: return QStringLiteral(", first frame beside an animated copy") + bounds;
    case GalleryMotion::TooLarge: return QStringLiteral(", first frame of an animation kept still") + bounds;
  }
  return {};
}

// What shapes a copy besides its source, as the thumbnail record keeps it: its kind and all that
// its pixels follow from (each still copy is reduced from the next larger one), and what the
// picture's motion made of it.
QString ShapeOf(const CopyKind& copy, GalleryMotion motion) {
  if (&copy == &kAnimatedCopy)
    return QStringLiteral("gallery animated copy of %1 px, every frame, no metadata, GIF").arg(kGalleryDisplayEdge) +
           MotionText(motion);
  return QStringLiteral("gallery %1 of %2/%3/%4/%5 px, upright, sRGB, no metadata, JPEG quality %6")
             .arg(QLatin1StringView(copy.name))
             .arg(kGalleryThumbnailEdge)
             .arg(2 * kGalleryThumbnailEdge)
             .arg(kGalleryDisplayEdge)
             .arg(kGalleryLargeEdge)
             .arg(kJpegQuality) +
         MotionText(motion);
}

// The motion the record says the picture's copies were made with, from the picture as it is now;
// nothing when it cannot say (the picture changed since, or its copies were never made). Copies made before
// animations were kept carry none: a GIF's are made again.
std::optional<GalleryMotion> RecordedMotion(const ThumbnailRecord& record, const GalleryPictureFiles& files,
                                            const ImageRecord& picture) {
  const ThumbnailEntry* entry = record.madeFrom(files.*kDisplayCopy.file, picture.sourcePath());
  if (!entry) return std::nullopt;
  for (const GalleryMotion motion : kMotions) {
    if (entry->shape != ShapeOf(kDisplayCopy, motion)) continue;
    if (motion == GalleryMotion::None && picture.extension.compare(u".gif", Qt::CaseInsensitive) == 0)
      return std::nullopt;
    return motion;
  }
  return std::nullopt;
}

// Removes what stands at path (a stale animated copy, or a link in its place); whether nothing
// is left there.
bool RemoveStale(const QString& path) {
  QFile::remove(path);
  const QFileInfo there(path);
  return !there.exists() && !there.isSymLink();
}

// An animation moves in the gallery only while all its frames decoded fit the bounds.
GalleryMotion MotionOf(QSize original, int frames) {
  if (frames <= 1) return GalleryMotion::Still;
  const double bytes = 4.0 * original.width() * original.height() * frames;
  if (frames > kMaxAnimationFrames || bytes > double(kMaxAnimationBytes)) return GalleryMotion::TooLarge;
  return GalleryMotion::Animated;
}

// The copies of one picture that are to be made: `files` names only those (the others' names are
// empty).
struct GalleryJob {
  size_t record = 0;
  GalleryPictureFiles files;
  std::vector<std::pair<QString, ThumbnailEntry>> entries;  // of the copies written
};

// The picture upright at `size` (its largest copy), decoded once into memory: a JPEG through
// the checked source with shrink-on-load, any other picture libvips reads (a GIF) by its first
// frame flattened onto white. Sets `motion` from the header's frame count.
VImage DecodeOnce(const QString& source, const DecodeDeadline& deadline, QSize& original, GalleryMotion& motion) {
  try {
    const imaging::JpegSource jpeg(source, deadline);
    original = QSize(jpeg.width(), jpeg.height());
    motion = GalleryMotion::None;
    const QSize size = FitInside(original, kGalleryLargeEdge);
    return jpeg.reduced(size.width(), size.height());
  } catch (const ImageFailure& failure) {
    if (failure.error != ImageError::NotJpeg) throw;
  }
  VImage header;
  try {
    header = VImage::new_from_source(deadline.source(imaging::RegularFile(source)), "",
                                     VImage::option()->set("fail_on", VIPS_FAIL_ON_ERROR));
  } catch (const vips::VError& thrown) {
    imaging::failInLibrary(ImageError::NotJpeg, thrown);
  }
  if (double(header.width()) * header.height() > double(kMaxImagePixels)) imaging::fail(ImageError::TooLarge);
  original = QSize(header.width(), header.height());
  motion = MotionOf(original, header.get_typeof("n-pages") ? header.get_int("n-pages") : 1);
  const QSize size = FitInside(original, kGalleryLargeEdge);
  VImage picture = VImage::thumbnail_source(deadline.source(imaging::RegularFile(source)), size.width(),
                                            VImage::option()
                                                ->set("height", size.height())
                                                ->set("size", VIPS_SIZE_FORCE)
                                                ->set("fail_on", VIPS_FAIL_ON_ERROR));
  if (picture.has_alpha())
    picture = picture.flatten(VImage::option()->set("background", std::vector<double>{255}));
  return picture.colourspace(VIPS_INTERPRETATION_sRGB).copy_memory();
}

// A colour profile is applied to the pixels, then every metadata field goes on save.
VImage InSrgb(VImage picture) {
  if (picture.get_typeof(VIPS_META_ICC_NAME) == 0) return picture;
  return picture.icc_transform("srgb", VImage::option()->set("embedded", true)).copy_memory();
}

VImage Reduce(const VImage& picture, QSize size) {
  if (size == QSize(picture.width(), picture.height())) return picture;
  return imaging::ReducePicture(picture, size.width(), size.height());
}

void Save(const VImage& picture, const QString& destination, const char* format, vips::VOption* options) {
  imaging::EncodeAndReplace(picture, destination, format, options->set("strip", true));
}

// Writes every frame of the animation at source, each fitted to `size`, as a GIF with the
// source's frame delays and loop count and nothing else of its metadata (GIF comments and
// application blocks are never carried over).
void SaveAnimation(const QString& source, const DecodeDeadline& deadline, QSize size, const QString& destination) {
  VImage frames = VImage::thumbnail_source(deadline.source(imaging::RegularFile(source)), size.width(),
                                           VImage::option()
                                               ->set("height", size.height())
                                               ->set("size", VIPS_SIZE_FORCE)
                                               ->set("option_string", "n=-1")
                                               ->set("fail_on", VIPS_FAIL_ON_ERROR));
  const int pageHeight = frames.get_typeof(VIPS_META_PAGE_HEIGHT) ? frames.get_int(VIPS_META_PAGE_HEIGHT) : 0;
  if (frames.width() != size.width() || pageHeight != size.height() || frames.height() % pageHeight != 0)
    imaging::failBecause(ImageError::DecodeFailed, QStringLiteral("its animated copy came out at another size"));
  Save(frames, destination, ".gif", VImage::option());
}


}  // namespace

QSize FitInside(QSize original, int edge) {
  const int longEdge = std::max(original.width(), original.height());
  if (longEdge <= edge) return original;
  const double scale = double(edge) / longEdge;
  return QSize(std::max(1, int(std::lround(original.width() * scale))),
               std::max(1, int(std::lround(original.height() * scale))));
}

QString MakeGalleryCopies(const QString& source, const QString& folder, const GalleryPictureFiles& files,
                          GallerySizes& sizes) {
  sizes = {};
  if (!imaging::LibraryStarted()) return imaging::FailureReason({ImageError::NotInitialised});
  const DecodeDeadline deadline;
  try {
    QSize original;
    GallerySizes made;
    const VImage large = InSrgb(DecodeOnce(source, deadline, original, made.motion));
    const VImage display = Reduce(large, FitInside(original, kGalleryDisplayEdge));
    const VImage thumbnail2x = Reduce(display, FitInside(original, 2 * kGalleryThumbnailEdge));
    const VImage thumbnail = Reduce(thumbnail2x, FitInside(original, kGalleryThumbnailEdge));
    const VImage copies[] = {thumbnail, thumbnail2x, display, large};  // in kCopies' order
    for (size_t c = 0; c < std::size(copies); ++c) {
      made.*kCopies[c].size = QSize(copies[c].width(), copies[c].height());
      const QString& name = files.*kCopies[c].file;
      if (!name.isEmpty()) Save(copies[c], folder + name, ".jpg", VImage::option()->set("Q", kJpegQuality));
    }
    if (made.animates()) {
      made.animated = made.display;
      if (!files.animated.isEmpty()) SaveAnimation(source, deadline, made.animated, folder + files.animated);
    } else if (!files.animated.isEmpty() && !RemoveStale(folder + files.animated)) {
      return QStringLiteral("its old animated copy %1 cannot be removed").arg(folder + files.animated);
    }
    sizes = made;
    return {};
  } catch (const ImageFailure& failure) {
    return imaging::FailureReason(deadline.passed() ? deadline.failure() : failure);
  } catch (const std::exception& thrown) {  // libvips failed while decoding or processing
    vips_error_clear();
    return imaging::FailureReason(deadline.passed() ? deadline.failure()
                                                    : ImageFailure{ImageError::DecodeFailed, 0,
                                                                   QString::fromUtf8(thrown.what())});
  }
}

ThumbnailOutcome MakeGalleryPictures(const std::vector<ImageRecord>& records, const QString& outputFolder,
                                     const QString& baseName, std::vector<GallerySizes>& sizes,
                                     const GalleryRun& run) {
  ThumbnailOutcome outcome;
  ThumbnailCount& count = outcome.count;
  sizes.assign(records.size(), {});
  FileSet pictures;
  for (const ImageRecord& r : records) pictures.add(r.sourcePath());
  std::vector<char> taken(records.size(), 0);
  for (size_t i = 0; i < records.size(); ++i) {
    const GalleryPictureFiles files = GalleryFilesOf(baseName, int(i) + 1);
    for (const CopyKind& copy : kCopies)
      if (pictures.contains(outputFolder + files.*copy.file)) taken[i] = 1;
    if (!taken[i]) ++count.pictures;
  }
  if (run.progress) run.progress(count);

  ThumbnailRecord record = ThumbnailRecord::Load(outputFolder);
  std::vector<GalleryJob> toMake;
  for (size_t i = 0; i < records.size(); ++i) {
    if (taken[i]) continue;
    GalleryJob job{i, GalleryFilesOf(baseName, int(i) + 1), {}};
    const std::optional<GalleryMotion> motion = RecordedMotion(record, job.files, records[i]);
    GallerySizes recorded;
    bool allRight = bool(motion);
    for (const CopyKind& copy : kCopies) {
      QString& name = job.files.*copy.file;
      // A picture that does not move has no animated copy: one that an earlier build left goes.
      if (&copy == &kAnimatedCopy && motion && *motion != GalleryMotion::Animated &&
          RemoveStale(outputFolder + name)) {
        record.remove(name);
        name.clear();
        continue;
      }
      const ThumbnailEntry* entry =
          motion ? record.stillRight(name, records[i].sourcePath(), ShapeOf(copy, *motion)) : nullptr;
      const QSize size = entry ? QSize(entry->width, entry->height) : QSize();
      if (size.isEmpty()) {
        record.remove(name);
        allRight = false;
      } else {
        recorded.*copy.size = size;
        name.clear();
      }
    }
    if (allRight) {
      recorded.motion = *motion;
      sizes[i] = recorded;
      ++count.unchanged;
    } else {
      toMake.push_back(std::move(job));
      ++count.toMake;
    }
  }
  count.checking = false;
  if (run.progress) run.progress(count);

  // Each worker touches only its own job and its own picture's entries of `results` and `sizes`
  // (`results`: empty when made, why not otherwise, nothing when not started).
  std::vector<std::optional<QString>> results(records.size());
  std::atomic<int> done = 0;
  std::atomic<int> made = 0;
  const auto work = [&](GalleryJob& job) {
    const QString source = records[job.record].sourcePath();
    GallerySizes& madeSizes = sizes[job.record];
    // Stamped before it is read: a picture changed while it is made is made again next time.
    const std::optional<FileStamp> sourceStamp = StampOf(source);
    const QString result = run.makeCopies(source, outputFolder, job.files, madeSizes);
    if (!result.isEmpty() && Raised(run.cancel)) return;  // stopped, not failed
    results[job.record] = result;
    ++done;
    if (!result.isEmpty()) {
      madeSizes = {};
      return;
    }
    ++made;
    for (const CopyKind& copy : kCopies) {
      const QString& name = job.files.*copy.file;
      const std::optional<FileStamp> outputStamp = name.isEmpty() ? std::nullopt : StampOf(outputFolder + name);
      const QSize size = madeSizes.*copy.size;
      if (sourceStamp && outputStamp)
        job.entries.push_back({name, {source, *sourceStamp, *outputStamp, size.width(), size.height(),
                                      ShapeOf(copy, madeSizes.motion)}});
    }
  };
  const auto report = [&] {
    count.done = done.load();
    if (run.progress) run.progress(count);
  };
  RunPicturePool(toMake, work, report, run.cancel);

  for (const GalleryJob& job : toMake)
    for (const auto& [name, entry] : job.entries) record.put(name, entry);
  record.save();
  outcome.cancelled = Raised(run.cancel);
  outcome.made = made.load();
  for (size_t i = 0; i < records.size(); ++i) {
    if (taken[i]) outcome.failures.push_back({records[i].sourcePath(), kGalleryCopyNameTaken});
    if (results[i] && !results[i]->isEmpty()) outcome.failures.push_back({records[i].sourcePath(), *results[i]});
  }
  return outcome;
}

}  // namespace albryn::webgen
