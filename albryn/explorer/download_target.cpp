/*
 * Maps a server's relative entry path to a local path under a chosen root folder. It refuses any
 * name part that could climb out of the root, a target that is itself a symbolic link, and any
 * existing folder on the way that resolves outside the root.
 */
#include "download_target.h"

#include <QDir>
#include <QFileInfo>

namespace albryn::explorer {

bool safeLocalName(const QString& name) {
  if (name.isEmpty() || name == "." || name == "..") return false;
  for (const QChar c : name) {
    if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control) return false;
  }
  return true;
}

std::optional<QString> localTarget(const QString& root, const QString& relative) {
  const QStringList parts = relative.split('/');
  for (const QString& part : parts)
    if (!safeLocalName(part)) return std::nullopt;
  // canonicalFilePath is empty when root does not exist, so a missing root yields nothing.
  const QString base = QFileInfo(root).canonicalFilePath();
  if (base.isEmpty()) return std::nullopt;
  const QString path = QDir(base).filePath(relative);
  const QFileInfo target(path);
  if (target.isSymLink()) return std::nullopt;
  // The deepest folder on the way that exists must resolve inside root.
  QString folder = target.absolutePath();
  while (!QFileInfo::exists(folder)) folder = QFileInfo(folder).absolutePath();
  const QString resolved = QFileInfo(folder).canonicalFilePath();
  // The trailing slash keeps a sibling such as /data2 from passing as inside /data.
  const QString inside = base.endsWith('/') ? base : base + '/';
  if (resolved != base && !resolved.startsWith(inside)) return std::nullopt;
  return path;
}

}  // namespace albryn::explorer
