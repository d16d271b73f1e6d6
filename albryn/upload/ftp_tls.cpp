// The FTP client control's encryption (explicit TLS): AUTH TLS on the control connection and
// its certificate check, PBSZ and PROT after the login, and the data connections as TLS clients
// that resume the control connection's TLS session.
#include <QSslCipher>
#include <QSslConfiguration>
#include <QTcpServer>

#include "ftp_client.h"
#include "ftp_transfer.h"
#include "shown_text.h"

namespace albryn::upload {

namespace {

// A listener for active data connections whose connections are TLS sockets; the FTP client is
// the TLS client on them even though the server connects.
class TlsDataListener : public QTcpServer {
 public:
  using QTcpServer::QTcpServer;

 protected:
  void incomingConnection(qintptr descriptor) override {
    auto* socket = new QSslSocket(this);
    if (socket->setSocketDescriptor(descriptor))
      addPendingConnection(socket);
    else
      delete socket;
  }
};

QString protocolName(QSsl::SslProtocol protocol) {
  switch (protocol) {
    case QSsl::TlsV1_2: return QStringLiteral("TLS 1.2");
    case QSsl::TlsV1_3: return QStringLiteral("TLS 1.3");
    default: return QStringLiteral("TLS");
  }
}

}  // namespace

void FtpClient::requestTls() {
  send("AUTH TLS", [this](const FtpReply& r) {
    if (r.code == 234) return startTls();
    if (security_ == FtpSecurity::TlsRequired)
      return leave(ftpErrSecurity, "The server does not offer encryption (TLS), and this site requires it.");
    notice("The server does not offer encryption (TLS): this connection is NOT encrypted, the password "
           "and the files travel in plain text.");
    sendUser();
  });
}

void FtpClient::startTls() {
  QSslConfiguration config = QSslConfiguration::defaultConfiguration();
  config.setProtocol(QSsl::TlsV1_2OrLater);
  // Keeps the session (a TLS 1.3 ticket or the TLS 1.2 session) in the configuration, where each
  // data connection takes it from to resume the session: servers such as vsftpd with
  // require_ssl_reuse refuse a data connection that does not, so that nobody else can take one
  // over.
  config.setSslOption(QSsl::SslOptionDisableSessionPersistence, false);
  control_.setSslConfiguration(config);
  control_.setPeerVerifyName(peerName_);
  // A certificate that does not verify pauses the handshake while the user is asked.
  control_.setPauseMode(QAbstractSocket::PauseOnSslErrors);
  handshaking_ = true;
  connectTimer_.start(settings_.connectTimeoutMs);
  control_.startClientEncryption();
}

void FtpClient::onControlEncrypted() {
  if (!handshaking_) return;
  handshaking_ = false;
  connectTimer_.stop();
  notice("The connection is encrypted (" + protocolName(control_.sessionProtocol()) + ", " +
         control_.sessionCipher().name() + ").");
  sendUser();
}

void FtpClient::onControlSslErrors(const QList<QSslError>& errors) {
  if (!handshaking_) return;
  // The user may take their time: the connect limit starts again after the answer. The question
  // is asked once this signal has returned; the socket waits, paused, meanwhile.
  connectTimer_.stop();
  const quint64 epoch = epoch_;
  QMetaObject::invokeMethod(this, [this, epoch, errors] {
    if (epoch == epoch_ && handshaking_) askAboutCertificate(errors);
  }, Qt::QueuedConnection);
}

void FtpClient::askAboutCertificate(const QList<QSslError>& errors) {
  const quint64 epoch = epoch_;
  const QSslCertificate certificate = control_.peerCertificate();
  const bool trusted = certificateCheck_ && !certificate.isNull() &&
                       certificateCheck_(FtpCertificateQuestion{peerName_, peerPort_, certificate, errors});
  if (epoch != epoch_ || !handshaking_) return;  // cancelled while the user was asked
  if (!trusted) {
    loseConnection(ftpErrSecurity, "The certificate of " + host_ +
                                       " was not accepted; the connection was closed. (" +
                                       (errors.isEmpty() ? QString() : errors.first().errorString()) + ")");
    return;
  }
  connectTimer_.start(settings_.connectTimeoutMs);
  control_.ignoreSslErrors();
  control_.resume();
}

void FtpClient::protectData() {
  protectData_ = false;
  if (!control_.isEncrypted()) return querySystem();
  send("PBSZ 0", [this](const FtpReply& pbsz) {
    if (!isCompletion(pbsz.code)) return refuseDataProtection(pbsz);
    send("PROT P", [this](const FtpReply& prot) {
      if (!isCompletion(prot.code)) return refuseDataProtection(prot);
      protectData_ = true;
      querySystem();
    });
  });
}

void FtpClient::refuseDataProtection(const FtpReply& reply) {
  const QString refusal = shown(QString::number(reply.code) + " " + reply.text);
  if (security_ == FtpSecurity::TlsRequired)
    return leave(ftpErrSecurity, "The server does not encrypt data connections (" + refusal +
                                     "), and this site requires it.");
  notice("The server does not encrypt data connections (" + refusal + "): files and listings travel in plain text.");
  querySystem();
}

QTcpSocket* FtpClient::newDataSocket() {
  return protectData_ ? new QSslSocket(this) : new QTcpSocket(this);
}

QTcpServer* FtpClient::newDataListener() {
  return protectData_ ? new TlsDataListener(this) : new QTcpServer(this);
}

void FtpClient::prepareDataTls(QTcpSocket* socket) {
  auto* tls = qobject_cast<QSslSocket*>(socket);
  if (!tls) return;
  // The control connection's configuration carries its session, which the data connection resumes.
  tls->setSslConfiguration(control_.sslConfiguration());
  tls->setPeerVerifyName(peerName_);
  // The data connection must show the certificate the control connection verified or the user
  // accepted, and no other.
  const QSslCertificate accepted = control_.peerCertificate();
  connect(tls, &QSslSocket::sslErrors, this, [tls, accepted](const QList<QSslError>&) {
    if (!accepted.isNull() && tls->peerCertificate() == accepted) tls->ignoreSslErrors();
  });
  connect(tls, &QSslSocket::encrypted, this, [this] {
    const InDataSignal scope(*this);
    if (transfer_) transfer_->dataEncrypted = true;
    pump();
  });
  connect(tls, &QSslSocket::encryptedBytesWritten, this, [this] {
    const InDataSignal scope(*this);
    pump();
  });
}

// In active mode the handshake waits for the server's preliminary reply to the transfer
// command: a server may connect as soon as it is told the port, and one such as pyftpdlib drops
// a data connection that speaks before it has a transfer to use it for, then waits for a new
// connection that never comes.
void FtpClient::startDataTls() {
  auto* tls = qobject_cast<QSslSocket*>(data_);
  if (!tls || tls->mode() != QSslSocket::UnencryptedMode || tls->state() != QAbstractSocket::ConnectedState)
    return;
  if (settings_.passive || transfer_->started) tls->startClientEncryption();
}

// The server's TLS shutdown (close_notify) leaves the connection open until this side answers
// it and closes; vsftpd waits for that on a data connection before it confirms the transfer.
void FtpClient::answerTlsShutdown(QTcpSocket& socket) {
  const auto* tls = qobject_cast<QSslSocket*>(&socket);
  if (tls && tls->mode() != QSslSocket::UnencryptedMode && socket.state() == QAbstractSocket::ConnectedState)
    socket.disconnectFromHost();
}

// The socket itself forgets that it was encrypted once it is closed, so the transfer keeps it.
bool FtpClient::dataReady() const {
  return data_ && (!qobject_cast<const QSslSocket*>(data_) || (transfer_ && transfer_->dataEncrypted));
}

qint64 FtpClient::pendingDataBytes() const {
  const auto* tls = qobject_cast<const QSslSocket*>(data_);
  return data_->bytesToWrite() + (tls ? tls->encryptedBytesToWrite() : 0);
}

}  // namespace albryn::upload
