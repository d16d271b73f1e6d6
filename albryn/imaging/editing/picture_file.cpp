#include "picture_file.h"

#include <QByteArray>
#include <cstring>
#include <unistd.h>

#include "atomic_file.h"
#include "regular_file.h"

namespace albryn::imaging {

void CopyPictureFile(const QString& source, const QString& destination) {
  QByteArray bytes;
  {
    const RegularFile file(source);
    if (static_cast<long long>(file.size()) > kMaxPictureFileBytes) fail(ImageError::TooLarge, EFBIG);
    bytes.resize(static_cast<qsizetype>(file.size()));
    qsizetype done = 0;
    while (done < bytes.size()) {
      const ssize_t got = ::read(file.descriptor(), bytes.data() + done, static_cast<size_t>(bytes.size() - done));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) fail(ImageError::SourceUnreadable, errno);
      if (got == 0) break;  // the file shrank while being read: what is there is copied
      done += got;
    }
    bytes.truncate(done);
  }
  errno = 0;  // a refusal without a system error must not show an older one
  ReplaceFileAtomically(destination, bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QString DescribeFailure(const ImageFailure& failure) {
  if (failure.systemError != 0) {
    return QString::number(failure.systemError) + QStringLiteral(" - ") +
           QString::fromLocal8Bit(std::strerror(failure.systemError));
  }
  return QString::number(static_cast<int>(failure.error)) + QStringLiteral(" - ") + FailureReason(failure);
}

}  // namespace albryn::imaging
