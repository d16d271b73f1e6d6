#include "regular_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include "image_failure.h"
#include "open_regular_file.h"

namespace albryn::imaging {

RegularFile::RegularFile(const QString& path) : fd_(OpenRegularFile(path)) {
  if (fd_ < 0) fail(ImageError::SourceUnreadable);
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
