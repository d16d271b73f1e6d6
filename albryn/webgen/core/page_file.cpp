#include "page_file.h"

#include "safe_file_writer.h"

namespace albryn::webgen {

namespace {

bool IsAscii(const QString& text) {
  for (const QChar c : text)
    if (c.unicode() > 0x7F) return false;
  return true;
}

}  // namespace

QByteArray EncodePage(const QStringList& lines) {
  QString text;
  for (const QString& line : lines) text += line + QStringLiteral("\r\n");
  if (IsAscii(text)) return text.toLatin1();
  return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

std::optional<WriteFailure> WritePage(const QString& path, const QStringList& lines) {
  return WriteWholeFile(path, EncodePage(lines));
}

}  // namespace albryn::webgen
