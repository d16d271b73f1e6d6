#pragma once
// Thumbnail pictures of 100 x 75 pixels, made on a pool of threads of their own (one per core).
#include <QString>
#include <atomic>
#include <functional>
#include <vector>

#include "file_set.h"
#include "image_records.h"
#include "page_styles.h"

namespace albryn::webgen {

// The image operation that writes a resized JPEG: source, destination, a fraction (0: use the
// width and height), width, height; an empty result text on success, why it failed otherwise.
using ResizeFunction = std::function<QString(const QString& source, const QString& destination,
                                             double fraction, qint32 width, qint32 height)>;
// How far a run of MakeThumbnails is: while checking, only `pictures` is known; then how many
// thumbnails are still right, how many must be made and how many of those are done.
struct ThumbnailCount {
  bool checking = true;
  int pictures = 0;   // the pictures that get a thumbnail
  int unchanged = 0;  // whose thumbnail is still the one they would get
  int toMake = 0;
  int done = 0;       // of toMake, made or failed
  bool operator==(const ThumbnailCount&) const = default;
};
// "Checking 300 pictures…".
QString CheckingText(const ThumbnailCount& count);
// "297 unchanged, making 3 thumbnails".
QString MakingText(const ThumbnailCount& count);
// CheckingText, then CheckingText + " " + MakingText + ": 1 of 3 done".
QString ProgressText(const ThumbnailCount& count);
// Told on the calling thread how far the run is.
using ThumbnailProgress = std::function<void(const ThumbnailCount&)>;

// How a run goes beyond the pictures and the output folder.
struct ThumbnailRun {
  // What besides the size shapes a thumbnail (how it is made, fitted and its quality): a
  // thumbnail recorded with another shape is made again.
  QString shape;
  ThumbnailProgress progress;
  // Once raised, no further picture is started and the pictures being made stop at their next
  // read; the thumbnails made so far stay.
  const std::atomic<bool>* cancel = nullptr;
};

// A picture that got no thumbnail: its path and why (the resize function's text, or
// kThumbnailNameTaken).
struct ThumbnailFailure {
  QString source;
  QString reason;
  bool operator==(const ThumbnailFailure&) const = default;
};

inline const QString kThumbnailNameTaken =
    QStringLiteral("its thumbnail would replace a picture of the album");

// Whether pages with these flags show thumbnails (when the thumbnails option is ticked).
inline bool ShowsThumbnails(const StyleFlags& flags) {
  return flags.thumbsInMain || (flags.useFrames && flags.thumbsInLinks);
}

// The thumbnail's name without extension: "thumb" + the base name, made web-safe.
QString ThumbnailBaseFor(const ImageRecord& record, bool autoSpaceReplacement);

// The file the record's thumbnail would be written to: outputFolder + thumbnail name + extension;
// empty for a GIF, which gets no thumbnail, and for a thumbnail whose file would be one of
// albumPictures (the album's own pictures, by device and inode), which is never made.
QString ThumbnailFileFor(const ImageRecord& record, const QString& outputFolder, bool autoSpaceReplacement,
                         const FileSet& albumPictures);

// What a run did.
struct ThumbnailOutcome {
  std::vector<ThumbnailFailure> failures;
  ThumbnailCount count;  // its last state
  int made = 0;          // thumbnails written
  bool cancelled = false;
};

// Writes outputFolder + thumbnail name + extension for every picture except GIFs, and sets the
// thumbnail base of each record whose thumbnail was written or is still right. A thumbnail is
// still right, and is not made again, when the record of the output folder (ThumbnailRecord)
// says it was made from this very picture file, unchanged since, at this size and shape, and the
// thumbnail is still the file written then. A record whose thumbnail failed keeps none and is
// returned, in list order. A thumbnail whose file would be one of the album's own pictures is
// not made, so that no picture is overwritten. Records and files are the same as a one-by-one
// run in list order would give, whatever order the threads finish in: pictures that would write
// the same thumbnail file are resized one after the other in list order (and always, as the
// record keeps one source per file). While the threads work, the calling thread runs its event
// loop (when it has one), so windows repaint and progress is shown.
ThumbnailOutcome MakeThumbnails(std::vector<ImageRecord>& records, const QString& outputFolder,
                                bool autoSpaceReplacement, const ResizeFunction& resize,
                                const ThumbnailRun& run = {});

}  // namespace albryn::webgen
