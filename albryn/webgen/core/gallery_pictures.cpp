#include "gallery_pictures.h"

#include <QFile>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <atomic>
#include <cmath>
#include <memory>
#include <numeric>
#include <vips/vips8>

#include "atomic_file.h"
#include "file_set.h"
#include "decode_deadline.h"
#include "image_failure.h"
#include "jpeg_source.h"
#include "library_started.h"
#include "pool_wait.h"
#include "regular_file.h"

namespace albryn::webgen {

namespace {

using imaging::DecodeDeadline;
using imaging::ImageFailure;
using vips::VImage;

constexpr int kJpegQuality = 80;

// The picture upright at `size` (its largest copy), decoded once into memory: a JPEG through
// the checked source with shrink-on-load, any other picture libvips reads (a GIF) flattened
// onto white.
VImage DecodeOnce(const QString& source, const DecodeDeadline& deadline, QSize& original) {
  try {
    const imaging::JpegSource jpeg(source, deadline);
    original = QSize(jpeg.width(), jpeg.height());
    const QSize size = FitInside(original, kGalleryLargeEdge);
    return jpeg.thumbnail(size.width(), size.height()).copy_memory();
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
  return picture.thumbnail_image(size.width(), VImage::option()->set("height", size.height())
                                                    ->set("size", VIPS_SIZE_FORCE))
      .copy_memory();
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
    Save(large, folder + files.large);
    Save(display, folder + files.display);
    Save(thumbnail2x, folder + files.thumbnail2x);
    Save(thumbnail, folder + files.thumbnail);
    const auto sizeOf = [](const VImage& picture) { return QSize(picture.width(), picture.height()); };
    sizes = {sizeOf(thumbnail), sizeOf(thumbnail2x), sizeOf(display), sizeOf(large)};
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

std::vector<ThumbnailFailure> MakeGalleryPictures(const std::vector<ImageRecord>& records,
                                                  const QString& outputFolder, const QString& baseName,
                                                  std::vector<GallerySizes>& sizes,
                                                  const ThumbnailProgress& progress) {
  const int total = int(records.size());
  sizes.assign(records.size(), {});
  std::vector<QString> results(records.size());
  std::vector<int> order(records.size());
  std::iota(order.begin(), order.end(), 0);
  std::atomic<int> done = 0;
  // The copies are made for every picture: none is counted as unchanged.
  const auto report = [&] {
    if (progress) progress({.checking = false, .pictures = total, .unchanged = 0, .toMake = total, .done = done.load()});
  };
  report();
  // Each worker writes only its own picture's entries.
  FileSet pictures;
  for (const ImageRecord& r : records) pictures.add(r.sourcePath());
  const auto replacesPicture = [&](const GalleryPictureFiles& files) {
    for (const QString& name : {files.thumbnail, files.thumbnail2x, files.display, files.large})
      if (pictures.contains(outputFolder + name)) return true;
    return false;
  };
  const auto work = [&](int i) {
    const GalleryPictureFiles files = GalleryFilesOf(baseName, i + 1);
    if (replacesPicture(files))
      results[size_t(i)] = kGalleryCopyNameTaken;
    else
      results[size_t(i)] = MakeGalleryCopies(records[size_t(i)].sourcePath(), outputFolder, files,
                                             sizes[size_t(i)]);
    ++done;
  };
  // A pool of its own, as the thumbnails have, so that windows keep being painted meanwhile.
  QThreadPool pool;
  pool.setMaxThreadCount(QThread::idealThreadCount() + 1);
  QFuture<void> future = QtConcurrent::map(&pool, order, work);
  WaitWithProgress(future, report);
  report();
  std::vector<ThumbnailFailure> failures;
  for (size_t i = 0; i < records.size(); ++i)
    if (!results[i].isEmpty()) failures.push_back({records[i].sourcePath(), results[i]});
  return failures;
}

}  // namespace albryn::webgen
