#include "cache_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace albryn {

bool MakeOwnerOnlyFolder(const QString& folder) {
  constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
  // A folder made here is owner-only from the start; one that was there is narrowed.
  if (!QFileInfo(folder).isDir()) {
    QDir().mkpath(QFileInfo(folder).absolutePath());
    QDir().mkdir(folder, kOwnerOnly);
  }
  if (!QFileInfo(folder).isDir()) return false;
  QFile::setPermissions(folder, kOwnerOnly);
  return true;
}

QString CacheFolder() {
  const QString folder =
      QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Albryn");
  MakeOwnerOnlyFolder(folder);
  return folder;
}

}  // namespace albryn
