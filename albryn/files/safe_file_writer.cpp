#include "safe_file_writer.h"

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace albryn {
namespace {

// The file a path stands for: a symbolic link is followed to the file it names.
std::string RealTarget(const std::string& path) {
  struct stat link {};
  if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved)) return resolved;
  }
  return path;
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Creates a new, hidden, uniquely named file beside the target; its name is returned in temp.
int CreateTemporaryBeside(const std::string& target, std::string& temp) {
  // Part of the name is enough to tell whose it is, and keeps within the name length limit.
  const std::string stem = FolderOf(target) + "/." + NameOf(target).substr(0, 100) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QByteArray tag = QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    temp = stem + tag.toStdString() + ".part";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

SafeFileWriter::SafeFileWriter(QString path) : path_(std::move(path)) {}

SafeFileWriter::~SafeFileWriter() { cancel(); }

bool SafeFileWriter::open() {
  if (path_.isEmpty() || path_.endsWith('/')) return failWithSystemError(ENOENT);
  target_ = RealTarget(QFile::encodeName(path_).toStdString());
  struct stat old {};
  replacing_ = ::stat(target_.c_str(), &old) == 0;
  if (replacing_) {
    // A folder, a device or a pipe is not a file this program replaces.
    if (!S_ISREG(old.st_mode))
      return fail({75, QStringLiteral("Path/File access error: ") + path_ +
                           QStringLiteral(" (not a regular file)")},
                  EINVAL);
    // A file its owner made read-only stays as it is, although its folder would allow the
    // rename; the mode bits decide even for the superuser, whom access() always lets write.
    if ((old.st_mode & 0222) == 0 || ::access(target_.c_str(), W_OK) != 0)
      return failWithSystemError(EACCES);
  }
  fd_ = CreateTemporaryBeside(target_, temp_);
  if (fd_ < 0) {
    temp_.clear();
    return failWithSystemError(errno);
  }
  if (replacing_) {
    // Keeping the owner needs privileges an ordinary user lacks; the file is then the user's.
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
      (void)!::fchown(fd_, old.st_uid, old.st_gid);
  }
  mode_t mode = old.st_mode & 07777;
  if (permissionLimit_) {
    // The temporary file was created with 0666 under the umask: what a new file may have.
    struct stat created {};
    if (::fstat(fd_, &created) != 0) return failWithSystemError(errno);
    mode = (replacing_ ? mode : created.st_mode & 07777) & *permissionLimit_ & created.st_mode;
  }
  if ((replacing_ || permissionLimit_) && ::fchmod(fd_, mode) != 0) return failWithSystemError(errno);
  return true;
}

bool SafeFileWriter::write(const char* data, qint64 size) {
  if (fd_ < 0) return failure_ ? false : failWithSystemError(EBADF);
  while (size > 0) {
    const ssize_t written = ::write(fd_, data, size_t(size));
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return failWithSystemError(errno);
    if (written == 0) return failWithSystemError(EIO);
    data += written;
    size -= written;
  }
  return true;
}

bool SafeFileWriter::commit() {
  if (fd_ < 0) return failure_ ? false : failWithSystemError(EBADF);
  // A new file is not waited for: nothing is lost if it does not reach the disk.
  if (replacing_ && ::fsync(fd_) != 0) return failWithSystemError(errno);
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) return failWithSystemError(errno);
  if (::rename(temp_.c_str(), target_.c_str()) != 0) return failWithSystemError(errno);
  temp_.clear();
  return true;
}

void SafeFileWriter::cancel() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

bool SafeFileWriter::fail(WriteFailure failure, int systemError) {
  if (!failure_) {
    failure_ = std::move(failure);
    systemError_ = systemError;
  }
  cancel();
  return false;
}

std::optional<WriteFailure> WriteWholeFile(const QString& path, const QByteArray& bytes) {
  SafeFileWriter writer(path);
  if (writer.open() && writer.write(bytes)) writer.commit();
  return writer.failure();
}

}  // namespace albryn
