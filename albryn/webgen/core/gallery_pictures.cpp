#include "gallery_pictures.h"

#include <atomic>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vips/vips8>

#include "atomic_file.h"
#include "decode_deadline.h"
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

// One of a picture's four copies: its file and its size in a picture's set, and its kind.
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
};

// What shapes a copy besides its source, as the thumbnail record keeps it: its kind and all that
// its pixels follow from (each copy is reduced from the next larger one).
QString ShapeOf(const CopyKind& copy) {
  return QStringLiteral("gallery %1 of %2/%3/%4/%5 px, upright, sRGB, no metadata, JPEG quality %6")
      .arg(QLatin1StringView(copy.name))
      .arg(kGalleryThumbnailEdge)
      .arg(2 * kGalleryThumbnailEdge)
      .arg(kGalleryDisplayEdge)
      .arg(kGalleryLargeEdge)
      .arg(kJpegQuality);
}

// The copies of one picture that are to be made: `files` names only those (the others' names are
// empty).
struct GalleryJob {
  size_t record = 0;
  GalleryPictureFiles files;
  std::vector<std::pair<QString, ThumbnailEntry>> entries;  // of the copies written
};

// The picture upright at `size` (its largest copy), decoded once into memory: a JPEG through
// the checked source with shrink-on-load, any other picture libvips reads (a GIF) flattened
// onto white.
VImage DecodeOnce(const QString& source, const DecodeDeadline& deadline, QSize& original) {
  try {
    const imaging::JpegSource jpeg(source, deadline);
    original = QSize(jpeg.width(), jpeg.height());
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

void Save(const VImage& picture, const QString& destination) {
  void* bytes = nullptr;
  size_t size = 0;
  picture.write_to_buffer(".jpg", &bytes, &size,
                          VImage::option()->set("Q", kJpegQuality)->set("strip", true));
  const std::unique_ptr<void, decltype(&g_free)> owned(bytes, &g_free);
  imaging::ReplaceFileAtomically(destination, bytes, size);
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
    const VImage large = InSrgb(DecodeOnce(source, deadline, original));
    const VImage display = Reduce(large, FitInside(original, kGalleryDisplayEdge));
    const VImage thumbnail2x = Reduce(display, FitInside(original, 2 * kGalleryThumbnailEdge));
    const VImage thumbnail = Reduce(thumbnail2x, FitInside(original, kGalleryThumbnailEdge));
    const VImage copies[] = {thumbnail, thumbnail2x, display, large};  // in kCopies' order
    GallerySizes made;
    for (size_t c = 0; c < std::size(kCopies); ++c) {
      made.*kCopies[c].size = QSize(copies[c].width(), copies[c].height());
      const QString& name = files.*kCopies[c].file;
      if (!name.isEmpty()) Save(copies[c], folder + name);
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
    GallerySizes recorded;
    bool allRight = true;
    for (const CopyKind& copy : kCopies) {
      QString& name = job.files.*copy.file;
      const ThumbnailEntry* entry = record.stillRight(name, records[i].sourcePath(), ShapeOf(copy));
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
        job.entries.push_back({name, {source, *sourceStamp, *outputStamp, size.width(), size.height(), ShapeOf(copy)}});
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
