#include "open_regular_file.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace albryn {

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

namespace {

bool UnderSystemRoot(const QString& cleanAbsolute) {
  for (const QLatin1String root : {QLatin1String("/proc"), QLatin1String("/sys"), QLatin1String("/dev")})
    if (cleanAbsolute == root || (cleanAbsolute.startsWith(root) && cleanAbsolute.at(root.size()) == u'/'))
      return true;
  return false;
}

// The kernel's own file systems, wherever they are mounted.
bool IsSystemFileSystem(const QByteArray& name) {
  struct statfs fs {};
  if (::statfs(name.constData(), &fs) != 0) return false;
  switch (fs.f_type) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case BPF_FS_MAGIC:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool InSystemFolder(const QString& path) {
  if (path.isEmpty()) return false;
  if (UnderSystemRoot(QDir::cleanPath(QDir::current().absoluteFilePath(path)))) return true;
  const QByteArray name = QFile::encodeName(path);
  char resolved[PATH_MAX];
  if (::realpath(name.constData(), resolved) && UnderSystemRoot(QFile::decodeName(resolved))) return true;
  return IsSystemFileSystem(name);
}

}  // namespace albryn
