#pragma once
// One SSH connection with its SFTP channel, over libssh. Every call blocks until the server
// answered or a time limit passed, so the connection is driven from a worker thread (see
// SftpControl); abort() may be called from any thread and makes the running call fail at once.
// The steps of a login are separate so that the caller can ask the user between them: open()
// (connect and handshake), the host key's state against the user's known_hosts file (OpenSSH
// format), trustHostKey(), then authenticate() and, with passphrases, unlockAndAuthenticate().
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

struct ssh_session_struct;
namespace albryn {
class SafeFileWriter;
}
struct sftp_session_struct;

namespace albryn::upload {

struct SftpLogin {
  QString host;  // a name or address, without a port
  quint16 port = 22;
  QString user, password;
  // The user's SSH folder: known_hosts and the id_* keys live there.
  QString sshFolder;
  int connectTimeoutMs = 30000;
  // Longest wait for any one answer of the server.
  int replyTimeoutMs = 60000;
};

enum class HostKeyState { Known, Unknown, Changed };

struct SshHostKey {
  QString type;         // "ssh-ed25519", "ecdsa-sha2-nistp256", ...
  QString fingerprint;  // "SHA256:" and the unpadded Base64 digest, as ssh-keygen -l prints it
};

// One entry of a folder's listing; names are the server's raw bytes decoded as UTF-8.
struct SftpEntry {
  QString name;
  qint64 size = 0;
  qint64 modified = 0;  // seconds since 1970
  bool folder = false;
  bool link = false;
};

class SftpConnection {
 public:
  SftpConnection();
  ~SftpConnection();
  SftpConnection(const SftpConnection&) = delete;
  SftpConnection& operator=(const SftpConnection&) = delete;

  // Connects and exchanges keys; false with error() when the server cannot be reached in time.
  bool open(const SftpLogin& login);
  HostKeyState hostKeyState();
  SshHostKey hostKey() const { return hostKey_; }
  // Adds the server's key to known_hosts; false with error() when it cannot be written.
  bool trustHostKey();
  // Tries the agent (SSH_AUTH_SOCK), the key files that need no passphrase, then the password;
  // true once one is accepted and the SFTP channel is open.
  bool authenticate();
  // The key files that need a passphrase, for unlockAndAuthenticate().
  QStringList lockedKeys() const { return lockedKeys_; }
  bool unlockAndAuthenticate(const QString& keyFile, const QString& passphrase);
  // The methods the server offered, for the message when all fail ("publickey, password").
  QString offeredMethods() const { return offered_; }

  // The login folder's absolute path.
  std::optional<QString> homeFolder();
  std::optional<qint64> size(const QString& path);
  bool isFolder(const QString& path);
  bool makeFolder(const QString& path);
  bool removeFolder(const QString& path);
  bool remove(const QString& path);
  // Renames over an existing file atomically where the server offers posix-rename@openssh.com;
  // otherwise a plain rename, which servers refuse when to exists.
  bool rename(const QString& from, const QString& to);
  bool atomicRename() const;
  // At most limit entries (without "." and ".."); nothing with error() when there are more.
  std::optional<std::vector<SftpEntry>> list(const QString& path, int limit);
  // Stores the local file as path (created or truncated); progress follows each chunk with the
  // bytes sent. A raised cancel flag stops it between chunks.
  bool put(const QString& local, const QString& path, const std::function<void(qint64)>& progress,
           const std::atomic_bool& cancel);
  // Reads the file at path into target (not committed); the bytes read, nothing with error()
  // when the read or the write failed or the cancel flag was raised between chunks.
  std::optional<qint64> get(const QString& path, SafeFileWriter& target, const std::function<void(qint64)>& progress,
                            const std::atomic_bool& cancel);

  // Ends the connection from any thread: the running call fails and the connection is lost.
  void abort();
  bool connected() const;
  // Whether the last failure came from the connection (lost, timed out), not from the server.
  bool lost() const { return lost_; }
  QString error() const { return error_; }

 private:
  bool ready();
  bool fail(const QString& what);
  // A failure of the request, the file or the login, not of the connection: false.
  bool refuse(const QString& why);
  bool sftpFail(const QString& what);
  bool openChannel();
  bool tryKey(const QString& file, const char* passphrase);
  void close();

  ssh_session_struct* session_ = nullptr;
  sftp_session_struct* sftp_ = nullptr;
  std::atomic_int socket_{-1};
  std::atomic_bool aborted_{false};
  SftpLogin login_;
  SshHostKey hostKey_;
  QStringList lockedKeys_;
  QString offered_;
  QString error_;
  bool lost_ = false;
};

}  // namespace albryn::upload
