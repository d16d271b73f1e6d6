#include "ftp_client.h"

#include <QEventLoop>
#include <QSignalBlocker>
#include <memory>

#include "ftp_address.h"
#include "ftp_system_type.h"
#include "ftp_transfer.h"
#include "paths.h"

namespace albryn::upload {

namespace {

QString verbOf(const QString& command) { return command.section(' ', 0, 0).toUpper(); }

// Real servers send one or two preliminary replies to a command ("150 Opening data
// connection"); many more is a server that talks to hold the client.
constexpr int kMaxPreliminaryReplies = 20;
// The bytes of the control connection read in one turn of the event loop.
constexpr qint64 kControlReadBytes = 64 * 1024;

}  // namespace

FtpClient::FtpClient(QObject* parent) : RemoteControl(parent) {
  connect(this, &FtpClient::OnResponse, this,
          [this](int code, const QString&, const QString& text) { log_.reply(code, text); });
  connect(this, &FtpClient::OnError, this, [this](int number, const QString& text) { log_.error(number, text); });
  for (QTimer* timer : {&connectTimer_, &replyTimer_, &stallTimer_}) timer->setSingleShot(true);
  drainTimer_.setSingleShot(true);
  connect(&drainTimer_, &QTimer::timeout, this, &FtpClient::drain);
  connect(&connectTimer_, &QTimer::timeout, this, [this] {
    loseConnection(ftpErrTimedOut, handshaking_
                                       ? "No encrypted connection to " + host_ + " within the time limit."
                                       : "No connection to " + host_ + " within the time limit.");
  });
  connect(&replyTimer_, &QTimer::timeout, this, &FtpClient::onReplyTimeout);
  connect(&stallTimer_, &QTimer::timeout, this, &FtpClient::onStall);
  connect(&control_, &QTcpSocket::connected, this, &FtpClient::onControlConnected);
  connect(&control_, &QTcpSocket::readyRead, this, &FtpClient::onControlReadyRead);
  connect(&control_, &QTcpSocket::disconnected, this, &FtpClient::onControlClosed);
  connect(&control_, &QSslSocket::encrypted, this, &FtpClient::onControlEncrypted);
  connect(&control_, &QSslSocket::sslErrors, this, &FtpClient::onControlSslErrors);
  connect(&control_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
    if (handshaking_)
      loseConnection(ftpErrSecurity, "The encrypted connection to " + host_ + " failed: " + control_.errorString());
    else if (phase_ == Phase::Connecting)
      loseConnection(ftpErrCannotConnect, host_ + ": " + control_.errorString());
    else if (error != QAbstractSocket::RemoteHostClosedError)
      loseConnection(ftpErrConnectionLost, control_.errorString());
    else
      answerTlsShutdown(control_);  // the close then comes as for a plain connection
  });
}

FtpClient::~FtpClient() {
  control_.disconnect(this);
  dropData(true);
  control_.abort();
}

// ---- calls ----------------------------------------------------------------------------------

void FtpClient::requireIdleConnection() const {
  if (busy_) throw FtpError(ftpErrBusy);
  if (phase_ != Phase::Ready) throw FtpError(ftpErrNotConnected);
}

void FtpClient::requireOneLine(const QString& text) {
  if (text.contains('\r') || text.contains('\n')) throw FtpError(ftpErrBadArgument);
}

void FtpClient::begin() {
  busy_ = true;
  lastOk_ = false;
  cancel_ = false;
  lastError_ = 0;
}

void FtpClient::finish(bool ok, const std::function<void()>& announce) {
  dropData(!ok);
  transfer_.reset();
  busy_ = false;
  lastOk_ = ok;
  cancel_ = false;
  updateTimers();
  if (announce) announce();
  emit operationFinished(ok);
}

void FtpClient::Connect() {
  if (busy_) throw FtpError(ftpErrBusy);
  requireOneLine(userName_);
  requireOneLine(password_);
  requireOneLine(extraLogin_);
  closeControl();  // an open or closing connection
  begin();
  hostSystemType_ = 0;
  currentDir_.clear();
  phase_ = Phase::Connecting;
  const auto target = parseFtpHost(host_, settings_.port);
  // A site reached over SSH is never spoken to in FTP, which might send its password in plain text.
  if (!target || security_ == FtpSecurity::Sftp) {
    const quint64 epoch = epoch_;
    QMetaObject::invokeMethod(this, [this, epoch] {
      if (epoch != epoch_ || phase_ != Phase::Connecting) return;
      if (security_ == FtpSecurity::Sftp)
        loseConnection(ftpErrSecurity, host_ + " is an SFTP (SSH) site, not an FTP one.");
      else
        loseConnection(ftpErrCannotConnect, "\"" + host_ + "\" is not a host name.");
    }, Qt::QueuedConnection);
    return;
  }
  peerName_ = target->host;
  peerPort_ = target->port;
  connectTimer_.start(settings_.connectTimeoutMs);
  control_.connectToHost(target->host, target->port);
}

void FtpClient::Disconnect() {
  if (phase_ == Phase::Idle || phase_ == Phase::Quitting) return;
  if (phase_ != Phase::Ready) {
    CancelOperation();
    return;
  }
  // Replies to what was already sent are still read, but nobody waits for them any more.
  for (Pending& p : pending_) p.handler = [](const FtpReply&) {};
  const bool wasBusy = busy_;
  dropData(true);
  transfer_.reset();
  phase_ = Phase::Quitting;
  send("QUIT", [this](const FtpReply&) { closeControl(); });
  if (wasBusy) finish(false);
}

void FtpClient::simpleCommand(const QString& command, std::function<bool(int)> accepted) {
  requireIdleConnection();
  requireOneLine(command);
  begin();
  send(command, [this, accepted](const FtpReply& r) { finish(!cancel_ && accepted(r.code)); });
}

void FtpClient::ChangeDir(const QString& path) {
  requireIdleConnection();
  requireOneLine(path);
  begin();
  send("CWD " + path, [this](const FtpReply& r) {
    if (cancel_ || !isCompletion(r.code)) return finish(false);
    send("PWD", [this](const FtpReply& pwd) {
      if (pwd.code == 257) currentDir_ = parseQuotedPath(pwd.text);
      finish(true);
    });
  });
}

void FtpClient::MakeDir(const QString& name) { simpleCommand("MKD " + name, isCompletion); }
void FtpClient::RemoveDir(const QString& name) { simpleCommand("RMD " + name, isCompletion); }
void FtpClient::DeleteFile(const QString& name) { simpleCommand("DELE " + name, isCompletion); }

void FtpClient::Rename(const QString& from, const QString& to, bool preparePut) {
  requireIdleConnection();
  requireOneLine(from);
  requireOneLine(to);
  begin();
  // Both commands go out at once, which saves a round trip per rename; a server whose RNFR
  // failed answers the RNTO with a refusal (503), and the rename fails on either reply.
  auto fromReady = std::make_shared<bool>(false);
  auto renamed = std::make_shared<bool>(false);
  const bool portAhead = preparePut && settings_.passive && !epsvRefused_;
  send("RNFR " + from, [fromReady](const FtpReply& r) { *fromReady = r.code == 350; });
  send("RNTO " + to, [this, fromReady, renamed, portAhead](const FtpReply& done) {
    *renamed = !cancel_ && *fromReady && isCompletion(done.code);
    if (!portAhead) finish(*renamed);
  });
  if (!portAhead) return;
  passiveAhead_.reset();
  send("EPSV", [this, renamed](const FtpReply& r) {
    const auto port = r.code == 229 ? parseEpsvReply(r.text) : std::nullopt;
    if (port) {
      passiveAhead_ = port;
      passiveAheadAge_.start();
    } else if (r.code >= 500) {
      epsvRefused_ = true;  // not offered or not understood: PASV from now on
    }
    finish(!cancel_ && *renamed);
  });
}

int FtpClient::SendCommand(const QString& command, QString& reply) {
  requireIdleConnection();
  requireOneLine(command);
  begin();
  int code = 0;
  QString text;
  const QString line = command.trimmed();
  send(line, [this, &code, &text, line](const FtpReply& r) {
    code = r.code;
    text = r.text;
    if (verbOf(line) == "TYPE") type_ = QChar();  // the caller changed it behind our back
    finish(!cancel_ && r.code < 400);
  });
  QEventLoop wait;
  connect(this, &FtpClient::operationFinished, &wait, &QEventLoop::quit);
  if (busy_) wait.exec();
  if (code == 0) throw FtpError(lastError_ ? lastError_ : ftpErrCancelled);
  reply = text;
  return code;
}

std::optional<qint64> FtpClient::StoredSize(const QString& name) {
  QString reply;
  if (SendCommand("SIZE " + name, reply) != 213) return std::nullopt;
  return reply.trimmed().toLongLong();
}

void FtpClient::refuseLocalFile(const QString& path) {
  lastOk_ = false;
  emit OnError(ftpErrLocalFile, ftpErrorText(ftpErrLocalFile) + " " + path);
}

void FtpClient::PutFile(qint64 restartAt) {
  requireIdleConnection();
  const QString remote = remoteFile_.isEmpty() ? FileNameOf(localFile_) : remoteFile_;
  requireOneLine(remote);
  auto file = std::make_unique<QFile>(localFile_);
  if (localFile_.isEmpty() || !file->open(QIODevice::ReadOnly)) {
    refuseLocalFile(localFile_);
    return;
  }
  auto transfer = std::make_unique<Transfer>();
  transfer->kind = TransferKind::Put;
  transfer->command = "STOR " + remote;
  transfer->name = remote;
  transfer->type = 'I';
  transfer->size = file->size();
  if (restartAt > 0 && restartAt < transfer->size && file->seek(restartAt)) {
    transfer->restartAt = restartAt;
    transfer->moved = restartAt;  // the progress counts the whole file
  }
  transfer->source = std::move(file);
  begin();
  startTransfer(std::move(transfer));
}

void FtpClient::GetFile(const QString& remoteName, const QString& localPath, qint64 expectedSize) {
  requireIdleConnection();
  requireOneLine(remoteName);
  auto file = std::make_unique<SafeFileWriter>(localPath);
  if (localPath.isEmpty() || !file->open()) {
    refuseLocalFile(localPath);
    return;
  }
  auto transfer = std::make_unique<Transfer>();
  transfer->kind = TransferKind::Get;
  transfer->command = "RETR " + remoteName;
  transfer->name = remoteName;
  transfer->type = 'I';
  transfer->target = std::move(file);
  transfer->expected = expectedSize;
  begin();
  startTransfer(std::move(transfer));
}

void FtpClient::ListDir(const QString& path) { list("LIST", path); }

void FtpClient::ListDirMachine(const QString& path) { list("MLSD", path); }

void FtpClient::list(const QString& verb, const QString& path) {
  requireIdleConnection();
  requireOneLine(path);
  auto transfer = std::make_unique<Transfer>();
  transfer->kind = TransferKind::List;
  transfer->command = path.isEmpty() ? verb : verb + " " + path;
  transfer->name = path;
  transfer->type = 'A';
  begin();
  startTransfer(std::move(transfer));
}

void FtpClient::AbortTransfer() {
  if (!transfer_ || transfer_->aborted) return;
  Transfer& t = *transfer_;
  t.aborted = true;
  t.failed = true;
  dropData(true);
  t.dataClosed = true;
  if (t.commandSent) {
    // The server answers the transfer command (426 or 226) and then ABOR; the operation ends
    // with the second reply so that no answer is left over for the next command.
    send("ABOR", [this](const FtpReply&) { finish(false); });
  } else if (pending_.empty()) {
    finish(false);  // only the data connection was being opened
  } else {
    cancel_ = true;  // the reply to TYPE, EPSV, PASV or PORT ends it
  }
}

void FtpClient::CancelOperation() {
  if (phase_ == Phase::Connecting || phase_ == Phase::LoggingIn) {
    closeControl();
    lastError_ = ftpErrCancelled;
    finish(false, [this] { emit OnConnect(ftpErrCancelled); });
    return;
  }
  if (!busy_) return;
  if (transfer_) {
    AbortTransfer();
    return;
  }
  cancel_ = true;  // the reply still comes; the operation then fails
}

// ---- control connection ---------------------------------------------------------------------

void FtpClient::writeCommand(const QString& command) {
  log_.command(command);
  control_.write((command + "\r\n").toUtf8());
}

void FtpClient::send(const QString& command, ReplyHandler handler, bool transferCommand) {
  writeCommand(command);
  pending_.push_back({verbOf(command), std::move(handler), transferCommand});
  updateTimers();
}

void FtpClient::updateTimers() {
  const bool dataFlowing = transfer_ && transfer_->started && !transfer_->dataClosed;
  const bool replyNeeded = !pending_.empty() && !dataFlowing;
  const bool dataNeeded = transfer_ && transfer_->dataWanted && !transfer_->dataClosed;
  const auto arm = [](QTimer& timer, bool on, int ms) {
    if (!on)
      timer.stop();
    else if (!timer.isActive())
      timer.start(ms);
  };
  arm(replyTimer_, replyNeeded, settings_.replyTimeoutMs);
  arm(stallTimer_, dataNeeded, settings_.dataStallTimeoutMs);
}

void FtpClient::onControlConnected() {
  connectTimer_.stop();
  phase_ = Phase::LoggingIn;
  pending_.push_back({QString(), [this](const FtpReply& r) { login(r); }});
  updateTimers();
}

void FtpClient::onControlReadyRead() {
  if (delivering_) return;  // the delivery on the stack reads these bytes in their turn
  const quint64 epoch = epoch_;
  delivering_ = true;
  // The time limit is for a complete reply: only a reply that is complete starts a fresh limit
  // for the next one (see handleReply), so a server that trickles its bytes cannot hold the
  // control.
  for (const FtpReply& reply : reader_.feed(control_.read(kControlReadBytes))) {
    handleReply(reply);
    if (epoch != epoch_) return;  // the connection was closed meanwhile
  }
  delivering_ = false;
  if (reader_.broken()) {
    loseConnection(lostNumber(), "The server sent text that is not an FTP reply.");
  } else if (control_.bytesAvailable() > 0) {
    // The rest in the next turn: the socket does not signal again for bytes it already holds
    // (also those that came while a handler ran the event loop).
    QMetaObject::invokeMethod(this, [this, epoch] {
      if (epoch == epoch_) onControlReadyRead();
    }, Qt::QueuedConnection);
  } else if (closedWhileDelivering_) {
    onControlClosed();
  } else {
    updateTimers();
  }
}

void FtpClient::handleReply(const FtpReply& reply) {
  const quint64 epoch = epoch_;
  const QString verb = pending_.empty() ? QString() : pending_.front().verb;
  emit OnResponse(reply.code, verb, reply.text);
  if (epoch != epoch_ || pending_.empty()) return;  // closed, or a reply nobody asked for
  if (reply.preliminary()) {
    if (++pending_.front().preliminaries > kMaxPreliminaryReplies) {
      const QString limit = QString::number(kMaxPreliminaryReplies);
      loseConnection(ftpErrProtocol, "The server sent more than " + limit + " preliminary replies " +
                                         (verb.isEmpty() ? QString("before its greeting.") : "to " + verb + "."));
      return;
    }
    // The first preliminary reply to a transfer command starts the data flow, which its own
    // stall limit then covers. Any other is no answer yet: the limit for the final reply runs
    // on, so that a server repeating "150 still working" cannot hold the control for ever.
    if (pending_.front().transferCommand && transfer_ && !transfer_->started) {
      replyTimer_.stop();
      onTransferStarted(reply);
    }
    return;  // the final reply follows
  }
  replyTimer_.stop();
  Pending answered = std::move(pending_.front());
  pending_.pop_front();
  updateTimers();
  answered.handler(reply);
}

void FtpClient::onControlClosed() {
  if (phase_ == Phase::Idle) return;
  if (delivering_) {
    closedWhileDelivering_ = true;
    return;
  }
  if (control_.bytesAvailable() > 0) {
    // The replies the server sent before it closed are read first; the delivery comes back
    // here once none is left.
    closedWhileDelivering_ = true;
    onControlReadyRead();
    return;
  }
  closedWhileDelivering_ = false;
  if (phase_ == Phase::Quitting) {
    closeControl();
    return;
  }
  if (phase_ != Phase::Idle) loseConnection(lostNumber(), "The server closed the connection.");
}

int FtpClient::lostNumber() const {
  const bool connecting = phase_ == Phase::Connecting || phase_ == Phase::LoggingIn;
  return connecting ? ftpErrCannotConnect : ftpErrConnectionLost;
}

void FtpClient::onReplyTimeout() {
  const QString verb = pending_.empty() ? QString() : pending_.front().verb;
  loseConnection(ftpErrTimedOut, verb.isEmpty()
                                     ? "The server sent no greeting within the time limit."
                                     : "No reply to " + verb + " within the time limit.");
}

void FtpClient::loseConnection(int number, const QString& text) {
  const Phase was = phase_;
  closeControl();
  if (was == Phase::Idle || was == Phase::Quitting) return;
  lastError_ = number;
  emit OnError(number, text);
  if (was == Phase::Connecting || was == Phase::LoggingIn)
    finish(false, [this, number] { emit OnConnect(number); });
  else if (busy_)
    finish(false);
}

void FtpClient::closeControl() {
  ++epoch_;
  phase_ = Phase::Idle;
  delivering_ = false;
  closedWhileDelivering_ = false;
  pending_.clear();
  reader_.reset();
  dropData(true);
  transfer_.reset();
  type_ = QChar();
  epsvRefused_ = false;
  passiveAhead_.reset();
  if (handshaking_) {
    // A handshake paused on a certificate question keeps the socket paused; resuming it without
    // ignoring the errors ends that handshake, so that the socket can be used again.
    const QSignalBlocker quiet(control_);
    control_.resume();
  }
  handshaking_ = false;
  protectData_ = false;
  connectTimer_.stop();
  control_.abort();
  updateTimers();
}

// ---- login ----------------------------------------------------------------------------------

void FtpClient::login(const FtpReply& greeting) {
  if (greeting.code != 220) {
    loseConnection(ftpErrCannotConnect, QString::number(greeting.code) + " " + greeting.text);
    return;
  }
  if (security_ == FtpSecurity::Plain)
    sendUser();
  else
    requestTls();
}

void FtpClient::sendUser() {
  send("USER " + (userName_.isEmpty() ? QString("anonymous") : userName_),
       [this](const FtpReply& r) {
         if (r.code == 230)
           afterLogin(false);
         else if (r.code == 331)
           send("PASS " + password_, [this](const FtpReply& pass) { afterPassword(pass); });
         else
           afterPassword(r);
       });
}

void FtpClient::afterPassword(const FtpReply& reply) {
  if (reply.code == 230 || reply.code == 202) {
    afterLogin(false);
  } else if (reply.code == 332 && !extraLogin_.isEmpty()) {
    send("ACCT " + extraLogin_, [this](const FtpReply& r) {
      if (r.code == 230 || r.code == 202)
        afterLogin(true);
      else
        failLogin(r);
    });
  } else {
    failLogin(reply);
  }
}

void FtpClient::afterLogin(bool accountSent) {
  // An account the server did not ask for is still sent; a server that has no use for it may
  // refuse it without spoiling the login.
  if (!extraLogin_.isEmpty() && !accountSent)
    send("ACCT " + extraLogin_, [this](const FtpReply&) { protectData(); });
  else
    protectData();
}

void FtpClient::querySystem() {
  send("SYST", [this](const FtpReply& syst) {
    hostSystemType_ = hostSystemTypeFromSyst(syst.code, syst.text);
    send("PWD", [this](const FtpReply& pwd) {
      if (pwd.code == 257) currentDir_ = parseQuotedPath(pwd.text);
      phase_ = Phase::Ready;
      finish(true, [this] { emit OnConnect(ftpConnectOk); });
    });
  });
}

void FtpClient::failLogin(const FtpReply& reply) {
  leave(ftpErrLoginRefused, QString::number(reply.code) + " " + reply.text);
}

void FtpClient::leave(int number, const QString& text) {
  writeCommand("QUIT");
  control_.flush();
  loseConnection(number, text);
}

void FtpClient::notice(const QString& text) {
  log_.notice(text);
  emit OnNotice(text);
}

}  // namespace albryn::upload
