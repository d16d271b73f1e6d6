#pragma once
// The asynchronous FTP client control. Calls return at once; the caller learns the outcome from
// Busy, Connected and the five events while it runs the event loop. One operation runs at a
// time: a call made while Busy raises ftpErrBusy, a call that needs a connection when there is
// none raises ftpErrNotConnected. Every wait has a time limit (see FtpSettings); when one runs
// out the control reports OnError, fails the operation, closes what must be closed and can be
// used again. The reply limit is a deadline for a whole reply, however slowly its bytes come
// and however many preliminary replies come before it (a transfer's data has its own limit);
// more than 20 preliminary replies to one command end the connection with ftpErrProtocol. The
// control reads what the server sends in bounded pieces, one per turn of the event loop, so
// that a server that floods the connection cannot keep the limits or Cancel from running.
// Memory is bounded too (see ListDir). With a security other than Plain the connection is
// encrypted (explicit TLS, see ftp_security.h) under the same time limits.
#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ftp_errors.h"
#include "ftp_log.h"
#include "ftp_reply.h"
#include "ftp_security.h"
#include "ftp_settings.h"
#include "remote_control.h"

class QFile;
class QTcpServer;

namespace albryn::upload {

class FtpClient : public RemoteControl {
  Q_OBJECT

 public:
  explicit FtpClient(QObject* parent = nullptr);
  ~FtpClient() override;

  // A flag the callers keep on the control for their own bookkeeping (which window uses it);
  // listings are always ASCII.
  bool ExplorerOption() const { return explorerOption_; }
  void setExplorerOption(bool on) { explorerOption_ = on; }
  // Asked about a server certificate that does not verify; without a check such a certificate
  // is refused.
  void setCertificateCheck(FtpCertificateCheck check) { certificateCheck_ = std::move(check); }
  FtpCertificateCheck certificateCheck() const override { return certificateCheck_; }

  bool Busy() const override { return busy_; }
  bool Connected() const override { return phase_ == Phase::Ready; }
  // Whether the control connection is encrypted, and whether the data connections are.
  bool Encrypted() const override { return control_.isEncrypted(); }
  bool DataEncrypted() const { return protectData_; }
  // The host system code (see ftp_system_type.h); 0 before the first connection.
  int HostSystemType() const override { return hostSystemType_; }
  // The remote folder reported by PWD after login and after each ChangeDir.
  QString CurrentDir() const override { return currentDir_; }
  // Whether the last operation that ended succeeded.
  bool LastOperationOk() const override { return lastOk_; }

  FtpSettings settings() const override { return settings_; }
  void setSettings(const FtpSettings& settings) {
    settings_ = settings;
    log_.setPath(settings.logFile);
  }
  // Writes a line of the caller's own into the protocol log, such as why it reconnects.
  void LogNote(const QString& text) override { log_.notice(text); }

  // Connects, logs in, reads the system type and the current folder; OnConnect tells the end.
  // A connection that is still open is closed first.
  void Connect() override;
  // Sends QUIT and closes; Connected is false at once. Stops a running operation.
  void Disconnect() override;
  void ChangeDir(const QString& path) override;
  void MakeDir(const QString& name) override;
  void RemoveDir(const QString& name) override;
  void DeleteFile(const QString& name) override;
  // With preparePut, the command that opens a passive data connection (EPSV) goes out with the
  // rename, which saves a PutFile that follows a round trip; a port not used within a few
  // seconds is not used at all.
  void Rename(const QString& from, const QString& to, bool preparePut = false) override;
  // Stores LocalFile as RemoteFile, reading the file as it is sent. A local file that cannot be
  // opened is reported by OnError (ftpErrLocalFile) and nothing is sent. With restartAt above 0
  // the server is asked (REST) to keep the first restartAt bytes it holds under RemoteFile and
  // only the rest is sent; a server that refuses REST gets the whole file.
  void PutFile(qint64 restartAt = 0) override;
  // Fetches a remote file; the local file is replaced only after a complete transfer, and
  // only when expectedSize bytes came where it is given (not -1).
  void GetFile(const QString& remoteName, const QString& localPath, qint64 expectedSize = -1) override;
  // Lists a folder (the current one when path is empty); the text arrives by OnDirList. A
  // listing larger than FtpSettings::listingLimitBytes (256 MB unless set otherwise) is not
  // kept: the data connection is reset, OnError reports ftpErrTooLarge and OnDirList brings an
  // empty, incomplete listing.
  void ListDir(const QString& path = QString()) override;
  // The same with MLSD, the listing for machines (servers whose FEAT names MLST, see
  // ftp_features.h); its text arrives by OnDirList as well.
  void ListDirMachine(const QString& path = QString()) override;
  // Sends one command and waits (running the event loop) for its final reply: returns the code
  // and puts the reply text into reply. A time limit that runs out raises ftpErrTimedOut.
  int SendCommand(const QString& command, QString& reply) override;
  // The server's own count of the bytes it holds under name (SIZE); nothing from a server that
  // does not answer SIZE. Raises as SendCommand does.
  std::optional<qint64> StoredSize(const QString& name) override;
  // Stops the running transfer: the data connection is reset and ABOR is sent.
  void AbortTransfer() override;
  // Cancels what is pending: a connection being made, a transfer, or the wait for a reply.
  void CancelOperation() override;

 private:
  enum class Phase { Idle, Connecting, LoggingIn, Ready, Quitting };
  enum class TransferKind { Put, Get, List };
  using ReplyHandler = std::function<void(const FtpReply&)>;
  struct Pending {
    QString verb;
    ReplyHandler handler;
    bool transferCommand = false;  // its preliminary replies open the data flow
    int preliminaries = 0;         // preliminary replies so far
  };
  struct Transfer;
  struct InDataSignal;

  void requireIdleConnection() const;
  static void requireOneLine(const QString& text);
  void begin();
  // Ends the operation: Busy becomes false, then announce runs (the operation's own event),
  // then operationFinished.
  void finish(bool ok, const std::function<void()>& announce = {});
  // Fails a transfer call whose local file cannot be opened.
  void refuseLocalFile(const QString& path);
  // Writes one command line on the control connection, logging it.
  void writeCommand(const QString& command);
  void send(const QString& command, ReplyHandler handler, bool transferCommand = false);
  void simpleCommand(const QString& command, std::function<bool(int)> accepted);
  void updateTimers();

  void onControlConnected();
  void onControlReadyRead();
  void onControlClosed();
  void handleReply(const FtpReply& reply);
  void onReplyTimeout();
  void loseConnection(int number, const QString& text);
  int lostNumber() const;
  void closeControl();
  bool cancelled();

  void login(const FtpReply& greeting);
  void sendUser();
  void afterPassword(const FtpReply& reply);
  void afterLogin(bool accountSent);
  void querySystem();
  void failLogin(const FtpReply& reply);
  // Sends QUIT without waiting for its reply and closes, reporting number and text.
  void leave(int number, const QString& text);
  void notice(const QString& text);

  // Encryption (ftp_tls.cpp).
  void requestTls();
  void startTls();
  void onControlEncrypted();
  void onControlSslErrors(const QList<QSslError>& errors);
  void askAboutCertificate(const QList<QSslError>& errors);
  void protectData();
  void refuseDataProtection(const FtpReply& reply);
  QTcpSocket* newDataSocket();
  QTcpServer* newDataListener();
  void prepareDataTls(QTcpSocket* socket);
  void startDataTls();
  static void answerTlsShutdown(QTcpSocket& socket);
  // Whether data may be written or read: the data connection is open, and encrypted when it
  // must be.
  bool dataReady() const;
  // What the data socket holds that has not gone to the system yet.
  qint64 pendingDataBytes() const;

  void list(const QString& verb, const QString& path);
  void startTransfer(std::unique_ptr<Transfer> transfer);
  void openDataConnection();
  // The port asked for ahead, if it is still fresh; it is given out once.
  std::optional<quint16> takePassiveAhead();
  void openPassive(quint16 port);
  void openActive();
  void sendTransferCommand();
  void onTransferStarted(const FtpReply& reply);
  void failTransfer(int number, const QString& text);
  void adoptDataSocket(QTcpSocket* socket);
  void onDataReadyRead();
  void onDataBytesWritten(qint64 bytes);
  void onDataClosed();
  void onDataError();
  void onStall();
  void pump();
  void pumpDirect();
  void drain();
  void onTransferReply(const FtpReply& reply);
  void endTransferIfDone();
  void dropData(bool reset);
  // Deletes a dropped data socket or listener once none of its signals is being handled.
  void retire(QObject* object);
  void reportProgress(bool force);
  // Whether the transfer numbered id is still the running one. A handler of our own events may
  // run the event loop, and what it handles may end that transfer or end it and start another.
  bool runs(quint64 id) const;
  // send() for a step of the running transfer: a reply that comes after the transfer ended is
  // read in its turn but changes nothing.
  void sendForTransfer(const QString& command, ReplyHandler handler, bool transferCommand = false);

  FtpCertificateCheck certificateCheck_;
  QString peerName_;  // the host connected to, for the certificate's name check
  quint16 peerPort_ = 0;
  bool handshaking_ = false;   // the control connection's TLS handshake runs
  bool protectData_ = false;   // PROT P is in force: data connections are TLS
  bool explorerOption_ = false;
  FtpSettings settings_;
  FtpLog log_;

  Phase phase_ = Phase::Idle;
  bool busy_ = false;
  bool lastOk_ = false;
  bool cancel_ = false;
  int lastError_ = 0;
  quint64 epoch_ = 0;  // counts closed connections, so that a handler sees its own was closed
  quint64 transfers_ = 0;  // numbers the transfers
  // True while replies are being handed out. A handler that runs the event loop meanwhile gets
  // no reply and no close of the connection out of turn: the delivery on the stack takes the
  // replies that came meanwhile, then the close, once that handler returns.
  bool delivering_ = false;
  bool closedWhileDelivering_ = false;
  int hostSystemType_ = 0;
  QString currentDir_;
  QChar type_;              // the TYPE in force, null when unknown
  bool epsvRefused_ = false;
  std::optional<quint16> passiveAhead_;  // a port asked for with a rename (see Rename)
  QElapsedTimer passiveAheadAge_;

  QSslSocket control_;  // plain until AUTH TLS
  FtpReplyReader reader_;
  std::deque<Pending> pending_;
  QTimer connectTimer_, replyTimer_, stallTimer_, drainTimer_;

  std::unique_ptr<Transfer> transfer_;
  QTcpSocket* data_ = nullptr;
  QTcpServer* listener_ = nullptr;
  int dataSignalDepth_ = 0;  // signals of data sockets and listeners being handled
  std::vector<QObject*> retired_;
};

}  // namespace albryn::upload
