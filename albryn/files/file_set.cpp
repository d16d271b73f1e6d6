#include "file_set.h"

#include <QDir>
#include <QFile>
#include <optional>
#include <sys/stat.h>

namespace albryn {
namespace {

std::optional<std::pair<dev_t, ino_t>> IdentityOf(const QString& path) {
  struct stat info {};
  if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0) return std::nullopt;
  return std::pair{info.st_dev, info.st_ino};
}

QString Spelling(const QString& path) { return QDir::cleanPath(QDir::current().absoluteFilePath(path)); }

}  // namespace

void FileSet::add(const QString& path) {
  if (const auto identity = IdentityOf(path))
    files_.insert(*identity);
  else if (!path.isEmpty())
    missing_.insert(Spelling(path));
}

bool FileSet::contains(const QString& path) const {
  if (const auto identity = IdentityOf(path)) return files_.count(*identity) != 0;
  return !path.isEmpty() && missing_.contains(Spelling(path));
}

bool SameFile(const QString& a, const QString& b) {
  const auto first = IdentityOf(a);
  return first && first == IdentityOf(b);
}

}  // namespace albryn
