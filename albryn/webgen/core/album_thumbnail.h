#pragma once
// The image operation the album's thumbnails are made with, shared by the window's generate
// command and the command-line build so that both write the same files.
#include <QString>

namespace albryn::webgen {

// What besides the size shapes MakeAlbumThumbnail's pictures; changing how they are made changes
// this, so that every thumbnail is made again.
inline const QString kAlbumThumbnailShape =
    QStringLiteral("exact size, flattened on white, JPEG quality 80");

// A ResizeFunction: ThumbnailImageFile at width x height (the fraction is not used); on failure
// its reason in words rather than the bare "Error: n".
QString MakeAlbumThumbnail(const QString& source, const QString& destination, double fraction, qint32 width,
                           qint32 height);

}  // namespace albryn::webgen
