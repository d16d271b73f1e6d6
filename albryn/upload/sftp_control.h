#pragma once
// The SFTP control: a site reached over SSH, with the same calls and events as the FTP control
// (see remote_control.h), so that the upload session drives either. Each call runs the blocking
// SFTP connection on a worker thread of the control's own and reports on the caller's thread,
// so the window keeps running meanwhile. Cancel stops a store between two chunks, or at once by
// closing the connection when the running call does not return promptly. Every wait on the
// server has libssh's time limit (FtpSettings' connect and reply limits).
//
// A new host key is put to the host-key check (the window asks the user, the command line
// answers from its options); without a check it is refused. A changed key is refused always,
// as OpenSSH refuses it. Key files that need a passphrase are opened with the passphrase check's
// answer once the agent, the other keys and the password failed.
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "ftp_log.h"
#include "remote_control.h"
#include "sftp_connection.h"

namespace albryn::upload {

struct SshHostKeyQuestion {
  QString host;
  quint16 port = 22;
  SshHostKey key;
};
// Whether to trust and remember a host key seen for the first time.
using SshHostKeyCheck = std::function<bool(const SshHostKeyQuestion&)>;
// The passphrase of a key file; nothing when the user declines.
using SshPassphraseCheck = std::function<std::optional<QString>(const QString& keyFile)>;

class SftpControl : public RemoteControl {
  Q_OBJECT

 public:
  explicit SftpControl(QObject* parent = nullptr);
  ~SftpControl() override;

  void setHostKeyCheck(SshHostKeyCheck check) { hostKeyCheck_ = std::move(check); }
  void setPassphraseCheck(SshPassphraseCheck check) { passphraseCheck_ = std::move(check); }
  // The folder of known_hosts and the id_* keys (FtpSettings::sshFolder).
  void setSshFolder(const QString& folder) { settings_.sshFolder = folder; }
  void setSettings(const FtpSettings& settings);

  bool Busy() const override { return busy_; }
  bool Connected() const override { return connected_; }
  bool Encrypted() const override { return connected_; }
  int HostSystemType() const override { return 0; }
  QString CurrentDir() const override { return currentDir_; }
  bool LastOperationOk() const override { return lastOk_; }
  FtpSettings settings() const override { return settings_; }
  void LogNote(const QString& text) override { log_.notice(text); }

  void Connect() override;
  void Disconnect() override;
  // Enters a folder: a name in the current folder, "..", or an absolute path.
  void ChangeDir(const QString& path) override;
  void MakeDir(const QString& name) override;
  void RemoveDir(const QString& name) override;
  void DeleteFile(const QString& name) override;
  void Rename(const QString& from, const QString& to, bool preparePut = false) override;
  void PutFile(qint64 restartAt = 0) override;
  // remoteName is a name in the current folder or an absolute path.
  void GetFile(const QString& remoteName, const QString& localPath, qint64 expectedSize = -1) override;
  // SFTP folders are read by entries (see ListEntries), not as listing text: these fail.
  void ListDir(const QString& path = QString()) override;
  void ListDirMachine(const QString& path = QString()) override;
  // There are no protocol commands to send: raises ftpErrCommandRefused.
  int SendCommand(const QString& command, QString& reply) override;
  // The size of a name in the current folder or of an absolute path.
  std::optional<qint64> StoredSize(const QString& name) override;
  void CancelOperation() override;
  bool ListsSizes() const override { return true; }
  // The files of the current folder (not its folders) with their sizes; nothing when it cannot
  // be listed or holds more than kListingLimit entries.
  std::optional<RemoteSizes> FolderSizes() override;
  // The entries of the current folder, waiting (running the event loop) for the server; nothing,
  // after OnError, when it cannot be listed or holds more than kListingLimit entries.
  std::optional<std::vector<SftpEntry>> ListEntries();
  static constexpr int kListingLimit = 100000;

 private:
  // Runs work on the worker thread, then done on this thread with work's result, unless the
  // connection was closed meanwhile.
  void run(std::function<bool(SftpConnection&)> work, std::function<void(bool)> done);
  // run() for a call that returns its answer: waits (running the event loop) until work is done
  // or the connection was closed; a lost connection raises ftpErrConnectionLost.
  bool runAndWait(std::function<bool(SftpConnection&)> work);
  void begin();
  void finish(bool ok);
  void requireIdleConnection() const;
  // The absolute path of a name in the current folder; empty for a name that is not one plain
  // name (a slash, "." or ".."), so that nothing outside the folder is touched.
  QString inFolder(const QString& name) const;
  // An absolute path as it is (cleaned), else inFolder(name).
  QString pathOf(const QString& name) const;
  // The reply of a finished request: code when it succeeded, else 550 with the reason, or the
  // lost connection.
  void answer(bool ok, int code, const QString& command, const QString& text);
  void loseConnection(const QString& text);
  void afterOpen(bool ok);
  void login(bool trust);
  void afterLogin(bool ok, QStringList lockedKeys);
  void connectFailed(int number, const QString& text);

  std::unique_ptr<SftpConnection> connection_;
  QThreadPool worker_;
  std::atomic_bool cancel_{false};
  SshHostKeyCheck hostKeyCheck_;
  SshPassphraseCheck passphraseCheck_;
  // The folder of known_hosts and the id_* keys.
  QString sshFolder() const;
  FtpSettings settings_;
  FtpLog log_;
  SftpLogin login_;
  SshHostKey hostKey_;
  HostKeyState hostKeyState_ = HostKeyState::Unknown;
  QString currentDir_;
  bool busy_ = false;
  bool connected_ = false;
  bool lastOk_ = false;
  quint64 epoch_ = 0;  // counts closed connections: a late report of an old one is dropped
};

}  // namespace albryn::upload
