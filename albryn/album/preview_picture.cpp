#include "preview_picture.h"

#include <QFile>
#include <QImageReader>
#include <unistd.h>

#include "open_regular_file.h"

namespace albryn {

// Only a regular file is read: a pipe named like a picture (dropped on the list, or named in a
// project) would block the window on its open or its read forever.
QImage LoadPreviewPicture(const QString& path, const QSize& box) {
  if (box.isEmpty()) return {};
  const int fd = OpenRegularFile(path);
  if (fd < 0) return {};
  QFile file;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return {};
  }
  QImageReader reader(&file);
  reader.setAutoTransform(true);
  const QSize stored = reader.size();
  if (stored.isValid()) {
    // Decode straight at the size needed. The reader's size is the stored one, before turning.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    QSize decoded = turned ? box.transposed() : box;
    decoded = stored.scaled(decoded, Qt::KeepAspectRatio);
    if (decoded.width() < stored.width()) reader.setScaledSize(decoded);
  }
  const QImage picture = reader.read();
  if (picture.isNull()) return {};
  if (picture.size() == picture.size().scaled(box, Qt::KeepAspectRatio)) return picture;
  return picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace albryn
