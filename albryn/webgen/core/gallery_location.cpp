#include "gallery_location.h"

#include <QFile>
#include <QSet>
#include <cstring>
#include <vips/vips8>

namespace albryn::webgen {

namespace {

constexpr int kListed = 20;

bool CarriesLocation(const QString& path) {
  try {
    const vips::VImage header = vips::VImage::new_from_file(
        QFile::encodeName(path).constData(), vips::VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL));
    char** fields = vips_image_get_fields(header.get_image());
    bool found = false;
    // libvips names the EXIF GPS directory's fields "exif-ifd3-...".
    for (char** field = fields; *field; ++field)
      found = found || std::strncmp(*field, "exif-ifd3-GPS", 13) == 0;
    g_strfreev(fields);
    if (found || header.get_typeof(VIPS_META_XMP_NAME) == 0) return found;
    size_t size = 0;
    const void* xmp = header.get_blob(VIPS_META_XMP_NAME, &size);
    return QByteArray::fromRawData(static_cast<const char*>(xmp), qsizetype(size)).contains("GPSLatitude");
  } catch (const vips::VError&) {
    vips_error_clear();
    return false;
  }
}

}  // namespace

QStringList PicturesWithLocation(const QStringList& paths) {
  QStringList found;
  QSet<QString> seen;
  for (const QString& path : paths) {
    if (seen.contains(path)) continue;
    seen.insert(path);
    if (CarriesLocation(path)) found << path;
  }
  return found;
}

QString LocationWarning(const QStringList& pictures) {
  QString text = QStringLiteral("These original pictures carry the place where they were taken (GPS), "
                                "and the gallery links to them:");
  for (qsizetype i = 0; i < pictures.size() && i < kListed; ++i) text += QStringLiteral("\r\n") + pictures[i];
  if (pictures.size() > kListed) text += QStringLiteral("\r\nand %1 more.").arg(pictures.size() - kListed);
  return text;
}

}  // namespace albryn::webgen
