#include "ftp_features.h"

namespace albryn::upload {

QStringList featureLines(const QString& featReply) {
  QStringList lines = featReply.split(QStringLiteral("\r\n"));
  if (lines.size() < 3) return {};  // a one-line reply names no feature
  lines = lines.mid(1, lines.size() - 2);
  for (QString& line : lines) line = line.trimmed();
  lines.removeAll(QString());
  return lines;
}

bool listsForMachines(const QStringList& features) {
  for (const QString& feature : features) {
    if (feature.section(' ', 0, 0).compare(QLatin1String("MLST"), Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

}  // namespace albryn::upload
