#pragma once
// A connected site as the upload session sees it, whatever the protocol: the FTP control
// (FtpClient, FTP and FTPS) and the SFTP control (SftpControl) both are one. Calls return at
// once and the outcome comes by Busy, LastOperationOk and the events, in the FTP control's terms:
// OnResponse brings each finished request with an FTP reply code and command word (an SFTP
// request that the server refused comes as a 5xx reply to its FTP counterpart), OnError a failure
// of the connection or the local side.
#include <QObject>
#include <QString>
#include <optional>

#include "ftp_security.h"
#include "ftp_settings.h"
#include "remote_listing.h"

namespace albryn::upload {

class RemoteControl : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // The remote host as typed: "host", "host:port" or "ftp://host[:port]".
  QString Host() const { return host_; }
  void setHost(const QString& host) { host_ = host; }
  QString UserName() const { return userName_; }
  void setUserName(const QString& name) { userName_ = name; }
  QString Password() const { return password_; }
  void setPassword(const QString& password) { password_ = password; }
  // The account sent with ACCT after the password; empty sends none unless the server asks.
  QString ExtraLogin() const { return extraLogin_; }
  void setExtraLogin(const QString& account) { extraLogin_ = account; }
  // File of the next PutFile; an empty RemoteFile stores under the local file's name.
  QString LocalFile() const { return localFile_; }
  void setLocalFile(const QString& path) { localFile_ = path; }
  QString RemoteFile() const { return remoteFile_; }
  void setRemoteFile(const QString& name) { remoteFile_ = name; }
  // A flag the callers keep on the control for their own bookkeeping (whether an upload put
  // follows); transfers are always binary.
  bool TransferOption() const { return transferOption_; }
  void setTransferOption(bool on) { transferOption_ = on; }
  // Whether the next Connect encrypts, and how.
  FtpSecurity Security() const { return security_; }
  void setSecurity(FtpSecurity security) { security_ = security; }

  virtual bool Busy() const = 0;
  virtual bool Connected() const = 0;
  virtual bool Encrypted() const = 0;
  // The host system code (see ftp_system_type.h); 0 when unknown.
  virtual int HostSystemType() const = 0;
  // The remote folder after login and after each ChangeDir.
  virtual QString CurrentDir() const = 0;
  // Whether the last operation that ended succeeded.
  virtual bool LastOperationOk() const = 0;
  virtual FtpSettings settings() const = 0;
  // What decides on a server certificate that does not verify (FTPS); none for other protocols.
  virtual FtpCertificateCheck certificateCheck() const { return {}; }
  // Writes a line of the caller's own into the protocol log, such as why it reconnects.
  virtual void LogNote(const QString& text) = 0;

  virtual void Connect() = 0;
  virtual void Disconnect() = 0;
  virtual void ChangeDir(const QString& path) = 0;
  virtual void MakeDir(const QString& name) = 0;
  virtual void RemoveDir(const QString& name) = 0;
  virtual void DeleteFile(const QString& name) = 0;
  virtual void Rename(const QString& from, const QString& to, bool preparePut = false) = 0;
  virtual void PutFile(qint64 restartAt = 0) = 0;
  // Fetches a file of the current folder into localPath, which is replaced only once the whole
  // file (expectedSize bytes when it is not -1) has come.
  virtual void GetFile(const QString& remoteName, const QString& localPath, qint64 expectedSize = -1) = 0;
  virtual void ListDir(const QString& path = QString()) = 0;
  virtual void ListDirMachine(const QString& path = QString()) = 0;
  virtual int SendCommand(const QString& command, QString& reply) = 0;
  virtual std::optional<qint64> StoredSize(const QString& name) = 0;
  virtual void CancelOperation() = 0;
  // Stops the running transfer; the connection stays where the protocol allows it.
  virtual void AbortTransfer() { CancelOperation(); }
  // Whether the control reads a folder's files and sizes itself (FolderSizes) rather than as the
  // text of a listing (ListDir).
  virtual bool ListsSizes() const { return false; }
  // The files of the current folder with their sizes, waiting (running the event loop) for the
  // server; nothing when the folder cannot be listed.
  virtual std::optional<RemoteSizes> FolderSizes() { return std::nullopt; }

 Q_SIGNALS:
  // Every final server reply, with the command word it answers (empty for the greeting).
  void OnResponse(int code, const QString& command, const QString& text);
  // The listing of the last ListDir. complete is false when the listing broke off; path is the
  // folder that ListDir was given.
  void OnDirList(const QString& listing, bool complete, const QString& path);
  // ftpConnectOk when connected and logged in, else the error number.
  void OnConnect(int result);
  void OnError(int number, const QString& text);
  // A line for the user about the connection that is not an error, such as whether it is
  // encrypted.
  void OnNotice(const QString& text);
  void OnProgress(qint64 fileSize, qint64 bytesTransferred, const QString& fileName);
  // Emitted when an operation ends (after its events); Busy is then false.
  void operationFinished(bool ok);

 protected:
  QString host_, userName_, password_, extraLogin_, localFile_, remoteFile_;
  FtpSecurity security_ = FtpSecurity::Plain;
  bool transferOption_ = false;
};

}  // namespace albryn::upload
