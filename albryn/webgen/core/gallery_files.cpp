#include "gallery_files.h"

#include <QRegularExpression>

namespace albryn::webgen {

namespace {

// A gallery never lists more pictures than this, so a forged marker cannot ask for more names.
constexpr int kMaxMarkedPictures = 1'000'000;

}  // namespace

GalleryPictureFiles GalleryFilesOf(const QString& baseName, int number) {
  const QString stem = baseName + u'-' + QString::number(number);
  return {stem + QStringLiteral("-t.jpg"), stem + QStringLiteral("-t2.jpg"),
          stem + QStringLiteral("-m.jpg"), stem + QStringLiteral("-l.jpg"),
          stem + QStringLiteral(".gif"), stem + QStringLiteral(".html")};
}

QStringList GalleryPictureFiles::copies(bool withAnimated) const {
  QStringList names{thumbnail, thumbnail2x, display, large};
  if (withAnimated) names << animated;
  return names;
}

QString GalleryStylesheetName(const QString& baseName) { return baseName + QStringLiteral("-gallery.css"); }

QString GalleryScriptName(const QString& baseName) { return baseName + QStringLiteral("-gallery.js"); }

GalleryNames GalleryNamesFor(const QString& baseName, int count) {
  GalleryNames names;
  for (int n = 1; n <= count; ++n) {
    const GalleryPictureFiles files = GalleryFilesOf(baseName, n);
    names.assets << files.copies(true);
    names.pages << files.page;
  }
  names.assets << GalleryStylesheetName(baseName) << GalleryScriptName(baseName);
  return names;
}

QString GalleryMarker(int count, bool linksOriginals) {
  return QStringLiteral("<meta name=\"generator\" content=\"Albryn gallery %1 %2\">")
      .arg(count)
      .arg(linksOriginals ? QStringLiteral("originals") : QStringLiteral("copies"));
}

GalleryMark ReadGalleryMarker(const QByteArray& indexHead) {
  static const QRegularExpression marker(
      QStringLiteral("<meta name=\"generator\" content=\"Albryn gallery (\\d{1,7}) (originals|copies)\">"));
  const QRegularExpressionMatch match = marker.match(QString::fromUtf8(indexHead));
  if (!match.hasMatch()) return {-1, false};
  const int count = match.captured(1).toInt();
  if (count > kMaxMarkedPictures) return {-1, false};
  return {count, match.captured(2) == QStringLiteral("originals")};
}

}  // namespace albryn::webgen
