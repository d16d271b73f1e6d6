#include "atomic_file.h"

#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "image_failure.h"
#include "open_regular_file.h"
#include "safe_file_writer.h"

namespace albryn::imaging {
namespace {

constexpr mode_t kAnyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;

// Whether the open file has a write permission bit (the writer refuses to replace a file without
// one), and holds exactly these bytes. Reads at most size bytes, and only from a file of that size.
bool ReplaceableWithSameBytes(int fd, const void* bytes, std::size_t size) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || std::size_t(info.st_size) != size || !(info.st_mode & kAnyWriteBit))
    return false;
  const auto held = std::make_unique<char[]>(size);
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, held.get() + got, size - got);
    if (n <= 0) return false;
    got += std::size_t(n);
  }
  return std::memcmp(held.get(), bytes, size) == 0;
}

bool HoldsExactly(const QString& path, const void* bytes, std::size_t size) {
  const int fd = OpenRegularFile(path);
  if (fd < 0) return false;
  const bool same = ReplaceableWithSameBytes(fd, bytes, size);
  ::close(fd);
  return same;
}

}  // namespace

void ReplaceFileAtomically(const QString& destination, const void* bytes, std::size_t size) {
  // Regenerating an album mostly makes the same thumbnails again, and every replacement is
  // flushed to the disk before its rename: a file that already holds these bytes is left as it is.
  if (HoldsExactly(destination, bytes, size)) return;
  SafeFileWriter writer(destination);
  if (!writer.open() || !writer.write(static_cast<const char*>(bytes), qint64(size)) || !writer.commit())
    fail(ImageError::WriteFailed, writer.systemError());
}

}  // namespace albryn::imaging
