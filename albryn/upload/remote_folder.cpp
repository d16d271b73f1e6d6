#include "remote_folder.h"

namespace albryn::upload {

QStringList RemoteFolderSegments(const QString& folder, const QString& loginFolder) {
  QStringList segments = folder.split('/', Qt::SkipEmptyParts);
  const QStringList login = loginFolder.split('/', Qt::SkipEmptyParts);
  // Only an absolute login folder other than "/" can stand in front of the folder.
  const bool loginInFront = loginFolder.startsWith('/') && !login.isEmpty() &&
                            segments.size() >= login.size() &&
                            segments.mid(0, login.size()) == login;
  if (loginInFront) segments.remove(0, login.size());
  return segments;
}

}  // namespace albryn::upload
