#include "regular_file.h"

#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "image_failure.h"
#include "open_regular_file.h"

namespace albryn::imaging {
namespace {

// OpenRegularFile refuses anything but a regular file with EINVAL; a folder is named as such.
[[noreturn]] void FailToOpen(const QString& path, int error) {
  if (error != EINVAL) fail(ImageError::SourceUnreadable, error);
  if (QFileInfo(path).isDir()) fail(ImageError::SourceUnreadable, EISDIR);
  failBecause(ImageError::SourceUnreadable, QStringLiteral("it is not a regular file"));
}

}  // namespace

RegularFile::RegularFile(const QString& path) : fd_(OpenRegularFile(path)) {
  if (fd_ < 0) FailToOpen(path, errno);
  struct stat info {};
  if (::fstat(fd_, &info) != 0) {
    const int error = errno;
    ::close(fd_);
    fail(ImageError::SourceUnreadable, error);
  }
  size_ = static_cast<std::size_t>(info.st_size);
}

RegularFile::~RegularFile() { ::close(fd_); }

}  // namespace albryn::imaging
