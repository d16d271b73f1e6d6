#pragma once
// The gallery style's copies of each picture: thumbnails at 1x and 2x and display copies of
// about 1024 and 2048 px on the long edge, all from one decode of the original, upright, never
// larger than it, and without any metadata (no EXIF, XMP or IPTC: no camera position leaves the
// disk). Colours are converted to sRGB, which browsers assume, so the copies need no profile.
#include <QSize>
#include <QString>
#include <atomic>
#include <functional>
#include <vector>

#include "gallery_files.h"
#include "image_records.h"
#include "thumbnails.h"

namespace albryn::webgen {

inline constexpr int kGalleryThumbnailEdge = 240;
inline constexpr int kGalleryDisplayEdge = 1024;
inline constexpr int kGalleryLargeEdge = 2048;

// An animated picture (a GIF of several frames) also gets an animated display copy, unless its
// frames decoded at full size would pass either bound: then it shows its first frame, like a
// still picture, and the generation warns.
inline constexpr int kMaxAnimationFrames = 500;
inline constexpr qint64 kMaxAnimationBytes = qint64(100) << 20;  // 4 bytes a pixel

// How a picture moves in the gallery: a JPEG never; a picture of another format shows its
// first frame (Still), moves (Animated) or would but has too many or too large frames.
enum class GalleryMotion { None, Still, Animated, TooLarge };

// The sizes of one picture's copies; all empty when they could not be made (`animated` also
// when the picture does not move).
struct GallerySizes {
  QSize thumbnail, thumbnail2x, display, large, animated;
  GalleryMotion motion = GalleryMotion::None;
  bool made() const { return !large.isEmpty(); }
  bool animates() const { return motion == GalleryMotion::Animated; }
};

inline const QString kAnimationTooLarge =
    QStringLiteral("These animations are too long or too large to move in the gallery (more than %1 frames "
                   "or %2 MB of frames); they show their first frame:")
        .arg(kMaxAnimationFrames)
        .arg(kMaxAnimationBytes >> 20);

// The size of a picture of size `original` fitted into a square of `edge`, never enlarged.
QSize FitInside(QSize original, int edge);

// Makes the copies of the picture at source into folder (ends in '/'), one decode for all, and
// sets sizes to the copies' sizes and the picture's motion. A copy whose name in files is empty
// is not written (it is still right); a named animated copy of a picture that does not move is
// removed, so that no stale one stays. An empty text on success, else why it failed (the files
// are then either all old or partly new, never damaged, and sizes is empty).
QString MakeGalleryCopies(const QString& source, const QString& folder, const GalleryPictureFiles& files,
                          GallerySizes& sizes);

// Makes one picture's copies: MakeGalleryCopies, or a stand-in that counts them (tests).
using GalleryCopyFunction = std::function<QString(const QString& source, const QString& folder,
                                                  const GalleryPictureFiles& files, GallerySizes& sizes)>;

inline const QString kGalleryCopyNameTaken =
    QStringLiteral("its copies would replace a picture of the album");

struct GalleryRun {
  GalleryCopyFunction makeCopies = MakeGalleryCopies;
  ThumbnailProgress progress;
  // As ThumbnailRun's: once raised, no further picture is started and the decodes under way stop.
  const std::atomic<bool>* cancel = nullptr;
};

// Makes every record's copies on a pool of threads (RunPicturePool), picture N being
// records[N - 1], except the copies that are still right: the thumbnail record of the output
// folder (ThumbnailRecord, an entry per copy file) says they were made from this very picture
// file, unchanged since, in this shape (kind, sizes, quality), and each is still the file written
// then. A picture is decoded only when one of its copies is not still right, and then only
// those copies are written. Tells progress on the calling thread while its event loop runs, in
// pictures. Returns the pictures that failed, in list order (a picture whose copy would replace
// one of the album's pictures is not made), and in `sizes` each record's sizes (empty for a
// picture without copies).
ThumbnailOutcome MakeGalleryPictures(const std::vector<ImageRecord>& records, const QString& outputFolder,
                                     const QString& baseName, std::vector<GallerySizes>& sizes,
                                     const GalleryRun& run = {});

}  // namespace albryn::webgen
