// The FTP client control's data connections: opening them (passive or active), moving the
// bytes of puts, gets and listings, watching them with the stall limit, and ending a transfer
// once both its data connection and the server's reply are done.
#include <sys/socket.h>

#include <QRegularExpression>
#include <QSslSocket>
#include <QTcpServer>

#include "ftp_client.h"
#include "ftp_address.h"
#include "ftp_system_type.h"
#include "ftp_transfer.h"
#include "socket_queue.h"

namespace albryn::upload {

namespace {

// A put reads the file in chunks and keeps at most this much waiting in the socket, so memory
// stays flat whatever the file size.
constexpr qint64 kChunkBytes = 64 * 1024;
constexpr qint64 kHighWaterBytes = 256 * 1024;
// A put sent straight from the file hands the system at most this much before the event loop
// runs again, so that the window is drawn between turns however fast the link.
constexpr qint64 kDirectTurnBytes = 4 * 1024 * 1024;
constexpr qint64 kProgressIntervalMs = 100;
// While the last bytes of a put leave the system's buffer we look again after 1 ms, doubling
// the pause up to this many milliseconds: a fast link is done at once, a slow one is not polled
// needlessly often.
constexpr int kDrainPollMaxMs = 64;

// Closes a data connection with a reset instead of an orderly end, so that the server sees a
// broken transfer rather than a complete, shorter file.
void resetSocket(QTcpSocket* socket) {
  if (socket->socketDescriptor() != -1) {
    const linger now{1, 0};
    ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
  }
  socket->abort();
}

// The size a 150 reply announces, as in "Opening BINARY mode data connection for x (1234 bytes)".
qint64 announcedSize(const QString& text) {
  static const QRegularExpression bytes("\\((\\d+) bytes\\)");
  const auto m = bytes.match(text);
  return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

}  // namespace

bool FtpClient::runs(quint64 id) const { return transfer_ && transfer_->id == id; }

void FtpClient::sendForTransfer(const QString& command, ReplyHandler handler, bool transferCommand) {
  const quint64 id = transfer_->id;
  send(command, [this, id, handler = std::move(handler)](const FtpReply& r) {
    if (runs(id)) handler(r);
  }, transferCommand);
}

void FtpClient::startTransfer(std::unique_ptr<Transfer> transfer) {
  transfer_ = std::move(transfer);
  transfer_->id = ++transfers_;
  if (type_ == transfer_->type) {
    openDataConnection();
    return;
  }
  sendForTransfer(QString("TYPE ") + transfer_->type, [this](const FtpReply& r) {
    if (cancelled()) return;
    if (!isCompletion(r.code)) return failTransfer(ftpErrCommandRefused, "TYPE: " + r.text);
    type_ = transfer_->type;
    openDataConnection();
  });
}

bool FtpClient::cancelled() {
  if (!cancel_) return false;
  finish(false);
  return true;
}

void FtpClient::openDataConnection() {
  if (!settings_.passive) return openActive();
  if (const auto port = takePassiveAhead()) return openPassive(*port);
  if (!epsvRefused_) {
    sendForTransfer("EPSV", [this](const FtpReply& r) {
      if (cancelled()) return;
      const auto port = r.code == 229 ? parseEpsvReply(r.text) : std::nullopt;
      if (port) return openPassive(*port);
      if (r.code < 500 && r.code != 229)
        return failTransfer(ftpErrDataConnection, "EPSV: " + r.text);
      epsvRefused_ = true;  // not offered or not understood: PASV from now on
      openDataConnection();
    });
    return;
  }
  sendForTransfer("PASV", [this](const FtpReply& r) {
    if (cancelled()) return;
    const auto named = r.code == 227 ? parsePasvReply(r.text) : std::nullopt;
    if (!named) return failTransfer(ftpErrDataConnection, "PASV: " + r.text);
    openPassive(named->port);
  });
}

// Some servers give up a passive port that no connection came to after half a minute, with a
// reply nobody asked for; a port asked for ahead is therefore only used while it is fresh.
std::optional<quint16> FtpClient::takePassiveAhead() {
  constexpr qint64 kFreshMs = 5000;
  const std::optional<quint16> port = std::exchange(passiveAhead_, std::nullopt);
  return port && passiveAheadAge_.elapsed() < kFreshMs ? port : std::nullopt;
}

// The data connection always goes to the control connection's peer. The address a PASV reply
// names is not followed: a server could steer the connection to a third host with it, and one
// behind address translation names an address that cannot be reached from here anyway.
void FtpClient::openPassive(quint16 port) {
  const QHostAddress address = control_.peerAddress();
  QTcpSocket* socket = newDataSocket();
  adoptDataSocket(socket);
  connect(socket, &QTcpSocket::connected, this, [this] {
    const InDataSignal scope(*this);
    transfer_->dataOpen = true;
    stallTimer_.start(settings_.dataStallTimeoutMs);
    startDataTls();
    sendTransferCommand();
  });
  transfer_->dataWanted = true;
  updateTimers();
  socket->connectToHost(address, port);
}

void FtpClient::openActive() {
  listener_ = newDataListener();
  if (!listener_->listen(control_.localAddress(), 0))
    return failTransfer(ftpErrDataConnection, listener_->errorString());
  connect(listener_, &QTcpServer::newConnection, this, [this] {
    const InDataSignal scope(*this);
    QTcpSocket* socket = listener_->nextPendingConnection();
    if (!socket->peerAddress().isEqual(control_.peerAddress(), QHostAddress::TolerantConversion)) {
      socket->abort();  // only the server may connect
      socket->deleteLater();
      return;
    }
    socket->setParent(this);
    listener_->close();
    adoptDataSocket(socket);
    transfer_->dataOpen = true;
    stallTimer_.start(settings_.dataStallTimeoutMs);
    startDataTls();
    pump();
  });
  transfer_->dataWanted = true;
  sendForTransfer(activeModeCommand(control_.localAddress(), listener_->serverPort()),
                  [this](const FtpReply& r) {
                    if (cancelled()) return;
                    if (!isCompletion(r.code)) return failTransfer(ftpErrDataConnection, r.text);
                    sendTransferCommand();
                  });
}

void FtpClient::sendTransferCommand() {
  Transfer& t = *transfer_;
  if (t.restartAt > 0) {
    // A refused REST leaves the server's copy to be replaced whole: the file goes from byte 0.
    return sendForTransfer("REST " + QString::number(t.restartAt), [this](const FtpReply& r) {
      if (cancelled()) return;
      Transfer& restarted = *transfer_;
      if (r.code != 350 && restarted.source->seek(0)) restarted.moved = 0;
      restarted.restartAt = 0;
      sendTransferCommand();
    });
  }
  t.commandSent = true;
  sendForTransfer(t.command, [this](const FtpReply& r) { onTransferReply(r); }, true);
}

void FtpClient::onTransferStarted(const FtpReply& reply) {
  Transfer& t = *transfer_;
  t.started = true;
  if (t.kind == TransferKind::Get) t.size = announcedSize(reply.text);
  t.sinceProgress.start();
  updateTimers();
  startDataTls();
  pump();
}

void FtpClient::adoptDataSocket(QTcpSocket* socket) {
  data_ = socket;
  connect(socket, &QTcpSocket::readyRead, this, &FtpClient::onDataReadyRead);
  connect(socket, &QTcpSocket::bytesWritten, this, &FtpClient::onDataBytesWritten);
  connect(socket, &QTcpSocket::disconnected, this, &FtpClient::onDataClosed);
  connect(socket, &QTcpSocket::errorOccurred, this, &FtpClient::onDataError);
  prepareDataTls(socket);
}

void FtpClient::pump() {
  if (!transfer_ || !data_) return;
  Transfer& t = *transfer_;
  if (t.kind != TransferKind::Put || !t.started || !t.dataOpen || t.failed || !dataReady()) return;
  if (!t.buffered && !qobject_cast<QSslSocket*>(data_)) {
    if (!t.sourceDone) pumpDirect();  // once sent, the drain watches the rest
    return;
  }
  while (!t.sourceDone && pendingDataBytes() < kHighWaterBytes) {
    const QByteArray chunk = t.source->read(kChunkBytes);
    if (!chunk.isEmpty()) {
      data_->write(chunk);
    } else if (t.source->atEnd()) {
      t.sourceDone = true;
    } else {
      return failTransfer(ftpErrLocalFile, t.source->errorString() + " " + t.source->fileName());
    }
  }
  if (t.sourceDone && pendingDataBytes() == 0) drain();
}

// A plain connection is sent straight from the file (see direct_send.h); an encrypted one, or a
// file that cannot be read at an offset, goes through the socket's buffer.
void FtpClient::pumpDirect() {
  Transfer& t = *transfer_;
  if (!t.direct) {
    t.direct = std::make_unique<DirectSend>(*data_, *t.source, [this] {
      const InDataSignal scope(*this);
      pump();
    });
  }
  const DirectSend::Turn turn = t.direct->send(kDirectTurnBytes);
  if (turn.sent > 0) {
    t.moved += turn.sent;
    stallTimer_.start(settings_.dataStallTimeoutMs);
    const quint64 id = t.id;
    reportProgress(false);
    if (!runs(id) || !t.direct) return;  // ended or stopped meanwhile
  }
  switch (turn.state) {
    case DirectSend::State::More:
    case DirectSend::State::Blocked:
      return;
    case DirectSend::State::Ended:
      // The end of the stream goes out right behind the last bytes, so that the server reads
      // the whole file, replies and closes without waiting for the drain to notice it.
      t.sourceDone = true;
      t.direct.reset();
      t.endSent = ::shutdown(int(data_->socketDescriptor()), SHUT_WR) == 0;
      return drain();
    case DirectSend::State::Unsupported:
      t.direct.reset();
      t.buffered = true;
      return pump();
    case DirectSend::State::Failed:
      if (t.direct->readFailed())
        return failTransfer(ftpErrLocalFile, qt_error_string(t.direct->error()) + " " + t.source->fileName());
      return failTransfer(ftpErrDataConnection,
                          "The data connection failed: " + qt_error_string(t.direct->error()));
  }
}

// The whole file is with the system; the data connection is closed once the server has
// acknowledged every byte, and the stall limit keeps watching until then.
void FtpClient::drain() {
  if (!transfer_ || !data_) return drainTimer_.stop();
  Transfer& t = *transfer_;
  const qint64 unsent = unsentBytes(*data_);
  if (unsent == 0) {
    drainTimer_.stop();
    data_->disconnectFromHost();
    return;
  }
  if (unsent != t.lastUnsent) {
    t.lastUnsent = unsent;
    t.drainPauseMs = 1;
    stallTimer_.start(settings_.dataStallTimeoutMs);
    const quint64 id = t.id;
    reportProgress(false);
    if (!runs(id) || !data_) return;
  } else {
    t.drainPauseMs = qMin(t.drainPauseMs * 2, kDrainPollMaxMs);
  }
  if (!drainTimer_.isActive()) drainTimer_.start(t.drainPauseMs);
}

void FtpClient::onDataBytesWritten(qint64 bytes) {
  const InDataSignal scope(*this);
  if (!transfer_) return;
  transfer_->moved += bytes;
  stallTimer_.start(settings_.dataStallTimeoutMs);
  const quint64 id = transfer_->id;
  reportProgress(false);
  if (runs(id)) pump();
}

// Bytes on a data connection that must be encrypted and is not yet are not read: they are no
// part of the file, and they end the handshake that follows with an error.
void FtpClient::onDataReadyRead() {
  const InDataSignal scope(*this);
  if (!transfer_ || !dataReady()) return;
  Transfer& t = *transfer_;
  const QByteArray bytes = data_->readAll();
  if (bytes.isEmpty()) return;
  t.moved += bytes.size();
  stallTimer_.start(settings_.dataStallTimeoutMs);
  if (t.kind == TransferKind::List) {
    if (t.listing.size() + bytes.size() > settings_.listingLimitBytes) {
      t.listing.clear();
      return failTransfer(ftpErrTooLarge, QString("The listing is larger than %1 bytes; it was not read.")
                                              .arg(settings_.listingLimitBytes));
    }
    t.listing += bytes;
  } else if (t.kind == TransferKind::Get) {
    if (!t.target->write(bytes)) return failTransfer(ftpErrLocalFile, t.target->errorString());
    reportProgress(false);
  }
}

void FtpClient::onDataClosed() {
  const InDataSignal scope(*this);
  if (!transfer_ || !data_) return;
  const quint64 id = transfer_->id;
  onDataReadyRead();
  if (!runs(id) || transfer_->failed) return;
  Transfer& t = *transfer_;
  if (!dataReady())
    return failTransfer(ftpErrDataConnection, "The data connection closed before it was encrypted.");
  if (t.kind == TransferKind::Put && !t.sourceDone)
    return failTransfer(ftpErrDataConnection, "The server closed the data connection early.");
  t.dataClosed = true;
  if (t.kind == TransferKind::Get) {
    reportProgress(true);
    if (!runs(id)) return;
  }
  endTransferIfDone();
}

void FtpClient::onDataError() {
  const InDataSignal scope(*this);
  if (!transfer_ || !data_) return;
  if (data_->error() == QAbstractSocket::RemoteHostClosedError) {
    answerTlsShutdown(*data_);
    return;  // onDataClosed decides
  }
  const QString where = transfer_->dataOpen ? QString("The data connection failed: ")
                                            : QString("Cannot open the data connection: ");
  failTransfer(ftpErrDataConnection, where + data_->errorString());
}

void FtpClient::onStall() {
  if (!transfer_) return;
  failTransfer(ftpErrTimedOut, transfer_->dataOpen
                                   ? "The data connection stalled."
                                   : "The data connection did not open within the time limit.");
}

void FtpClient::failTransfer(int number, const QString& text) {
  if (!transfer_ || transfer_->failed) return;
  Transfer& t = *transfer_;
  const quint64 id = t.id;
  t.failed = true;
  dropData(true);
  t.dataClosed = true;
  lastError_ = number;
  emit OnError(number, text);
  // Ended by a handler meanwhile, or cancelled by one: the abort's reply ends it.
  if (!runs(id) || t.aborted) return;
  // The server still answers the transfer command (426 or the like); wait for that answer so
  // that it is not taken for the reply to the next command.
  if (t.commandSent && !t.replied) return updateTimers();
  // Answered already: ended as an answered transfer is, so that a listing still brings its
  // incomplete text.
  if (t.replied) return endTransferIfDone();
  finish(false);
}

void FtpClient::onTransferReply(const FtpReply& reply) {
  Transfer& t = *transfer_;
  t.replied = true;
  t.replyOk = isCompletion(reply.code);
  if (!t.replyOk && !t.failed) {
    t.failed = true;
    dropData(true);
    t.dataClosed = true;
  }
  endTransferIfDone();
}

void FtpClient::endTransferIfDone() {
  Transfer& t = *transfer_;
  // A server's completion reply after the end of the stream was sent covers every byte.
  if (t.aborted || !t.replied || !(t.dataClosed || t.endSent)) return updateTimers();
  bool ok = t.replyOk && !t.failed && (t.kind != TransferKind::Put || t.sourceDone);
  if (t.kind == TransferKind::Get && ok && t.expected >= 0 && t.moved != t.expected) {
    // A server that ends a transfer early may still call it complete.
    t.target->cancel();
    lastError_ = ftpErrDataConnection;
    const QString text = QString("The server sent %1 of %2 bytes of %3.").arg(t.moved).arg(t.expected).arg(t.name);
    return finish(false, [this, text] { emit OnError(ftpErrDataConnection, text); });
  }
  if (t.kind == TransferKind::Get) {
    if (ok)
      ok = t.target->commit();
    else
      t.target->cancel();
  }
  // A put counts as wholly transferred only once the server confirmed it.
  if (ok && t.kind == TransferKind::Put) {
    const quint64 id = t.id;
    reportProgress(true);
    if (!runs(id) || t.aborted) return;  // ended, or cancelled so that the abort's reply ends it
  }
  if (t.kind != TransferKind::List) return finish(ok);
  const QString listing = decodeControlText(t.listing);
  hostSystemType_ = hostSystemTypeAfterListing(hostSystemType_, listing);
  const QString path = t.name;
  finish(ok, [this, listing, ok, path] { emit OnDirList(listing, ok, path); });
}

void FtpClient::dropData(bool reset) {
  drainTimer_.stop();
  if (transfer_) transfer_->direct.reset();  // stops watching the socket before it closes
  if (data_) {
    data_->disconnect(this);
    if (reset)
      resetSocket(data_);
    else
      data_->abort();
    retire(data_);
    data_ = nullptr;
  }
  if (listener_) {
    listener_->close();
    retire(listener_);
    listener_ = nullptr;
  }
}

void FtpClient::retire(QObject* object) {
  if (dataSignalDepth_ > 0)
    retired_.push_back(object);
  else
    object->deleteLater();
}

void FtpClient::reportProgress(bool force) {
  Transfer& t = *transfer_;
  if (!force && t.sinceProgress.isValid() && t.sinceProgress.elapsed() < kProgressIntervalMs)
    return;
  t.sinceProgress.start();
  // The system's queue holds TLS records on an encrypted connection, a little more than the
  // bytes they carry: the estimate never goes below nothing. A put the server confirmed arrived
  // whole, although the acknowledgements of its last bytes may not be here yet.
  const bool estimate = t.kind == TransferKind::Put && data_ && !(t.replied && t.replyOk);
  const qint64 arrived = estimate ? qMax<qint64>(0, t.moved - unsentBytes(*data_)) : t.moved;
  emit OnProgress(t.size, arrived, t.name);
}

}  // namespace albryn::upload
