#include "file_set.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "open_regular_file.h"

namespace albryn {
namespace {

std::optional<std::pair<dev_t, ino_t>> IdentityOf(const QString& path) {
  struct stat info {};
  if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0) return std::nullopt;
  return std::pair{info.st_dev, info.st_ino};
}

QString Spelling(const QString& path) { return QDir::cleanPath(QDir::current().absoluteFilePath(path)); }

}  // namespace

void FileSet::add(const QString& path) {
  if (const auto identity = IdentityOf(path))
    files_.insert(*identity);
  else if (!path.isEmpty())
    missing_.insert(Spelling(path));
}

bool FileSet::contains(const QString& path) const {
  if (const auto identity = IdentityOf(path)) return files_.count(*identity) != 0;
  return !path.isEmpty() && missing_.contains(Spelling(path));
}

bool SameFile(const QString& a, const QString& b) {
  const auto first = IdentityOf(a);
  return first && first == IdentityOf(b);
}

namespace {

// Reads up to size bytes; fewer only at the end of the file. -1 on an error.
ssize_t ReadFully(int fd, char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t got = ::read(fd, data + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += size_t(got);
  }
  return ssize_t(done);
}

}  // namespace

bool SameContent(const QString& a, const QString& b) {
  const int first = OpenRegularFile(a);
  if (first < 0) return false;
  const int second = OpenRegularFile(b);
  if (second < 0) {
    ::close(first);
    return false;
  }
  struct stat one {}, other {};
  bool same = ::fstat(first, &one) == 0 && ::fstat(second, &other) == 0 && one.st_size == other.st_size;
  constexpr size_t kChunk = 1 << 16;
  QByteArray left(kChunk, Qt::Uninitialized), right(kChunk, Qt::Uninitialized);
  while (same) {
    const ssize_t got = ReadFully(first, left.data(), kChunk);
    const ssize_t gotOther = ReadFully(second, right.data(), kChunk);
    if (got < 0 || got != gotOther || std::memcmp(left.constData(), right.constData(), size_t(got)) != 0)
      same = false;
    else if (got == 0)
      break;
  }
  ::close(first);
  ::close(second);
  return same;
}

std::optional<FileMark> MarkFile(const QString& path) {
  const auto identity = IdentityOf(path);
  if (!identity) return std::nullopt;
  return FileMark{path, identity->first, identity->second};
}

bool StillMarked(const FileMark& mark) { return IdentityOf(mark.path) == std::pair{mark.device, mark.inode}; }

}  // namespace albryn
