#include "file_copy.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "file_set.h"
#include "open_regular_file.h"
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

}  // namespace

std::optional<CopyFailure> CopyFileOver(const QString& source, const QString& destination,
                                        const CopyRules& rules) {
  if (SameFile(source, destination)) return std::nullopt;
  if (rules.refuseSystemFiles && InSystemFolder(source))
    return CopyFailure{{75, QStringLiteral("Path/File access error: ") + source +
                                QStringLiteral(" (a system file, never read)")},
                       EACCES};
  const int in = OpenRegularFile(source);
  if (in < 0) return SourceFailure(errno, source);
  SafeFileWriter out(destination);
  if (rules.noWiderThanSource) {
    struct stat info {};
    if (::fstat(in, &info) != 0) {
      const int error = errno;
      ::close(in);
      return SourceFailure(error, source);
    }
    out.limitPermissions(info.st_mode & 0777);
  }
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
