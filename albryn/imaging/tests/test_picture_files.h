#pragma once
// Small JPEG files for the window tests, made and read with Qt alone.
#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QString>

namespace albryn::testing {

// A flat JPEG of the size given; returns its path.
inline QString MakeJpeg(const QString& path, int width = 64, int height = 48, QColor colour = QColor(90, 140, 200)) {
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(colour);
  picture.save(path, "JPG", 95);
  return path;
}

inline QSize SizeOf(const QString& path) { return QImageReader(path).size(); }

inline QByteArray BytesOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace albryn::testing
