#include "page_file.h"

#include <QFile>
#include <QFileInfo>

#include "safe_file_writer.h"

namespace albryn::webgen {

namespace {

bool IsAscii(const QString& text) {
  for (const QChar c : text)
    if (c.unicode() > 0x7F) return false;
  return true;
}

// Whether path is a regular file (not a link) that holds exactly bytes.
bool Holds(const QString& path, const QByteArray& bytes) {
  const QFileInfo info(path);
  if (!info.isFile() || info.isSymLink() || info.size() != bytes.size()) return false;
  QFile file(path);
  return file.open(QIODevice::ReadOnly) && file.readAll() == bytes;
}

}  // namespace

QByteArray EncodePage(const QStringList& lines) {
  QString text;
  for (const QString& line : lines) text += line + QStringLiteral("\r\n");
  if (IsAscii(text)) return text.toLatin1();
  return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

std::optional<WriteFailure> WritePage(const QString& path, const QStringList& lines) {
  const QByteArray bytes = EncodePage(lines);
  if (Holds(path, bytes)) return std::nullopt;
  return WriteWholeFile(path, bytes);
}

}  // namespace albryn::webgen
