#pragma once
// Opening a file for reading only when it is a regular file: a FIFO or a device named like a
// picture would block or never end.
#include <QString>
#include <cstddef>

namespace albryn::imaging {

class RegularFile {
 public:
  // Throws ImageFailure{SourceUnreadable} for a missing or unreadable path and for anything but
  // a regular file (after following symbolic links), which is refused before it is opened.
  explicit RegularFile(const QString& path);
  ~RegularFile();
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  int descriptor() const { return fd_; }
  std::size_t size() const { return size_; }

 private:
  int fd_ = -1;
  std::size_t size_ = 0;
};

}  // namespace albryn::imaging
