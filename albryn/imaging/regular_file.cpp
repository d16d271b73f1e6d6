#include "regular_file.h"

#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "image_failure.h"

namespace albryn::imaging {
namespace {

[[noreturn]] void FailAsNotRegular(const struct stat& info) {
  if (S_ISDIR(info.st_mode)) fail(ImageError::SourceUnreadable, EISDIR);
  failBecause(ImageError::SourceUnreadable, QStringLiteral("it is not a regular file"));
}

}  // namespace

RegularFile::RegularFile(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat info {};
  if (name.isEmpty()) fail(ImageError::SourceUnreadable, ENOENT);
  if (::stat(name.constData(), &info) != 0) fail(ImageError::SourceUnreadable, errno);
  if (!S_ISREG(info.st_mode)) FailAsNotRegular(info);
  // Not blocking, and checked again once open: the path may have changed in between.
  fd_ = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd_ < 0) fail(ImageError::SourceUnreadable, errno);
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd_);
    FailAsNotRegular(info);
  }
  size_ = static_cast<std::size_t>(info.st_size);
}

RegularFile::~RegularFile() { ::close(fd_); }

}  // namespace albryn::imaging
