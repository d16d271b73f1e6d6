#include "file_failure.h"

#include <cerrno>
#include <cstring>

namespace albryn {

QString FailureText(const QString& text, const WriteFailure& failure) {
  return text + QStringLiteral("\r\n") + QString::number(failure.number) + QStringLiteral("\r\n") +
         failure.description;
}

WriteFailure FailureOfSystemError(int error, const QString& path) {
  const QString detail = QStringLiteral(": ") + path + QStringLiteral(" (") +
                         QString::fromLocal8Bit(std::strerror(error)) + QStringLiteral(")");
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return {61, QStringLiteral("Disk full") + detail};
    case ENOENT:
    case ENOTDIR:
      return {76, QStringLiteral("Path not found") + detail};
    case EIO:
      return {57, QStringLiteral("Device I/O error") + detail};
    default:
      return {75, QStringLiteral("Path/File access error") + detail};
  }
}

}  // namespace albryn
