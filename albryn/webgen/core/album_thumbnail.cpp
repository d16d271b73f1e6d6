#include "album_thumbnail.h"

#include "image_operations.h"

namespace albryn::webgen {

QString MakeAlbumThumbnail(const QString& source, const QString& destination, double, qint32 width,
                           qint32 height) {
  const QString result = ThumbnailImageFile(source, destination, width, height);
  return result.isEmpty() ? result : LastImageFailureReason();
}

}  // namespace albryn::webgen
