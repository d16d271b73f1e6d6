#pragma once
// Every whole-file write of the program goes through SafeFileWriter: the bytes go to a new
// temporary file beside the target, every write and the final flush are checked, and only then
// does the new file take the old one's place in one rename. A failure leaves the old file as it
// was, removes the temporary file and says which file failed and why.
//
// Unbuffered system calls are used on purpose: a buffered QSaveFile can report a successful
// commit after its last flush failed on a full disk, leaving an empty file behind.
#include <QByteArray>
#include <QString>
#include <optional>
#include <string>
#include <sys/types.h>

#include "file_failure.h"

namespace albryn {

class SafeFileWriter {
 public:
  // A symbolic link is followed, so that it keeps naming the new file.
  explicit SafeFileWriter(QString path);
  // An unfinished write is cancelled.
  ~SafeFileWriter();
  SafeFileWriter(const SafeFileWriter&) = delete;
  SafeFileWriter& operator=(const SafeFileWriter&) = delete;

  // Keeps the new file's permissions within mask and within what the user's umask gives a new
  // file, also when it replaces a file that had wider ones (a copy of a private file stays
  // private). Called before open().
  void limitPermissions(mode_t mask) { permissionLimit_ = mask & 07777; }

  // Creates the temporary file. Refuses a target that exists but is not a regular file, or that
  // is read-only (no write permission bit, even for the superuser).
  bool open();
  bool write(const char* data, qint64 size);
  bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
  // Puts the complete new file in place. A replaced file's permissions (and, where allowed, its
  // owner and group) carry over, and the new file reaches the disk before the rename, so that
  // even a power cut leaves the old file or the whole new one. A new file gets the usual
  // permissions under the user's umask.
  bool commit();
  // Drops the temporary file; the target stays as it was.
  void cancel();

  const QString& fileName() const { return path_; }
  // The first failure, nothing while every step went well.
  const std::optional<WriteFailure>& failure() const { return failure_; }
  QString errorString() const { return failure_ ? failure_->description : QString(); }
  // The system's error number (errno) behind the first failure, 0 when there is none.
  int systemError() const { return systemError_; }

 private:
  bool fail(WriteFailure failure, int systemError);
  bool failWithSystemError(int error) { return fail(FailureOfSystemError(error, path_), error); }

  QString path_;
  std::string target_;  // the file really replaced
  std::string temp_;    // the temporary file while it exists
  int fd_ = -1;
  bool replacing_ = false;
  std::optional<mode_t> permissionLimit_;
  std::optional<WriteFailure> failure_;
  int systemError_ = 0;
};

// Writes bytes as the whole content of path through a SafeFileWriter; nothing on success.
std::optional<WriteFailure> WriteWholeFile(const QString& path, const QByteArray& bytes);

}  // namespace albryn
