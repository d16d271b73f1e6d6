#include "file_copy.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "safe_file_writer.h"

namespace albryn {
namespace {

CopyFailure SourceFailure(int error, const QString& source) {
  if (error == EINVAL)
    return {{75, QStringLiteral("Path/File access error: ") + source + QStringLiteral(" (not a regular file)")},
            EINVAL};
  return {FailureOfSystemError(error, source), error};
}

CopyFailure WriterFailure(const SafeFileWriter& writer) { return {*writer.failure(), writer.systemError()}; }

// The source opened for reading, or -1 with errno set (EINVAL for anything but a regular file,
// which is refused before it is opened and checked again once open: the path may change).
int OpenRegularFile(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat info {};
  if (name.isEmpty()) {
    errno = ENOENT;
    return -1;
  }
  if (::stat(name.constData(), &info) != 0) return -1;
  if (!S_ISREG(info.st_mode)) {
    errno = EINVAL;
    return -1;
  }
  const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

}  // namespace

std::optional<CopyFailure> CopyFileOver(const QString& source, const QString& destination) {
  const QFileInfo to(destination);
  if (to.exists() && QFileInfo(source).canonicalFilePath() == to.canonicalFilePath()) return std::nullopt;
  const int in = OpenRegularFile(source);
  if (in < 0) return SourceFailure(errno, source);
  SafeFileWriter out(destination);
  std::optional<CopyFailure> failure;
  if (!out.open()) failure = WriterFailure(out);
  QByteArray chunk(1 << 20, Qt::Uninitialized);
  while (!failure) {
    const ssize_t got = ::read(in, chunk.data(), size_t(chunk.size()));
    if (got == 0) break;  // the end: a file that shrank meanwhile is copied as it now is
    if (got < 0 && errno == EINTR) continue;
    if (got < 0)
      failure = SourceFailure(errno, source);
    else if (!out.write(chunk.constData(), got))
      failure = WriterFailure(out);
  }
  ::close(in);
  if (!failure && !out.commit()) failure = WriterFailure(out);
  return failure;
}

}  // namespace albryn
