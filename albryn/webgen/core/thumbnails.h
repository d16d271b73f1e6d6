#pragma once
// Thumbnail pictures of 100 x 75 pixels, made on a pool of threads of their own (one per core).
#include <QString>
#include <functional>
#include <vector>

#include "file_set.h"
#include "image_records.h"

namespace albryn::webgen {

// The image operation that writes a resized JPEG: source, destination, a fraction (0: use the
// width and height), width, height; an empty result text on success, why it failed otherwise.
using ResizeFunction = std::function<QString(const QString& source, const QString& destination,
                                             double fraction, qint32 width, qint32 height)>;
// Told on the calling thread how many of the pictures are done.
using ThumbnailProgress = std::function<void(int done, int total)>;

// A picture that got no thumbnail: its path and why (the resize function's text, or
// kThumbnailNameTaken).
struct ThumbnailFailure {
  QString source;
  QString reason;
  bool operator==(const ThumbnailFailure&) const = default;
};

inline const QString kThumbnailNameTaken =
    QStringLiteral("its thumbnail would replace a picture of the album");

// The thumbnail's name without extension: "thumb" + the base name, made web-safe.
QString ThumbnailBaseFor(const ImageRecord& record, bool autoSpaceReplacement);

// The file the record's thumbnail would be written to: outputFolder + thumbnail name + extension;
// empty for a GIF, which gets no thumbnail, and for a thumbnail whose file would be one of
// albumPictures (the album's own pictures, by device and inode), which is never made.
QString ThumbnailFileFor(const ImageRecord& record, const QString& outputFolder, bool autoSpaceReplacement,
                         const FileSet& albumPictures);

// Writes outputFolder + thumbnail name + extension for every picture except GIFs, and sets the
// thumbnail base of each record whose thumbnail was written. A record whose thumbnail failed keeps
// none and is returned, in list order. A thumbnail whose file would be one of the album's own
// pictures is not made, so that no picture is overwritten. Records and files are the same as a
// one-by-one run in list order would give, whatever order the threads finish in: pictures that
// would write the same thumbnail file are resized one after the other in list order. While the
// threads work, the calling thread runs its event loop (when it has one), so windows repaint and
// progress is shown.
std::vector<ThumbnailFailure> MakeThumbnails(std::vector<ImageRecord>& records, const QString& outputFolder,
                    bool autoSpaceReplacement, const ResizeFunction& resize,
                    const ThumbnailProgress& progress = {});

}  // namespace albryn::webgen
