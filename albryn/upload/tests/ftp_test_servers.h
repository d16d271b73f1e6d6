#pragma once
// FTP servers on 127.0.0.1 for the tests: pyftpdlib and vsftpd run as child processes, and a
// small scripted server inside the test process for the misbehaving cases.
#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <memory>

namespace albryn::upload::testing {

// A free TCP port on 127.0.0.1 (free when asked; the caller binds it soon after).
quint16 freePort();
// The whole contents of a file, or a null array when it cannot be read.
QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);
// Random bytes of the given size (a fixed seed, so that a failure can be repeated).
QByteArray randomBytes(qsizetype size, quint32 seed);
// Random bytes behind a JPEG's first marker, size bytes in all: what the upload takes for a
// picture (it sends only files that read as pictures), without the cost of making one.
QByteArray pictureBytes(qsizetype size, quint32 seed);

// pyftpdlib serving root. Login with the user and password given, or anonymously (user
// "anonymous") when user is empty. extraArgs go to ftp_server.py (--syst, --no-epsv, ...).
class PyFtpServer {
 public:
  PyFtpServer(const QString& root, const QString& user, const QString& password,
              const QStringList& extraArgs = {});
  ~PyFtpServer();
  bool running() const { return port_ != 0; }
  QString error() const { return error_; }
  quint16 port() const { return port_; }
  QString address() const { return "127.0.0.1:" + QString::number(port_); }
  // The commands the server received, in order (the password masked).
  QStringList commands() const;

 private:
  QProcess process_;
  QString log_;
  QString error_;
  quint16 port_ = 0;
};

// A self-signed certificate named commonName for the address 127.0.0.1, with its key, in one
// PEM file made by openssl in folder; an empty path (with a warning) when openssl fails.
QString makeCertificate(const QString& folder, const QString& fileName, const QString& commonName);
// Whether certificate is the one in the PEM file at path.
bool certificateIs(const QSslCertificate& certificate, const QString& path);

// vsftpd with anonymous login that may write in "/pub" (folder upload() on disk), or with the
// login of localUser in its home folder (then upload()) when one is given, throttled to
// maxRate bytes per second when that is not 0. With a certificate (see makeCertificate) it
// requires explicit TLS for the login and every data connection, and data connections that
// resume the control connection's TLS session. It listens on port, or on a free port when that
// is 0. Needs root; running() is false, with error() saying why, when vsftpd cannot start on
// this machine.
// A local account made for a test, with a password and a home folder of the test's own, that
// vsftpd logs in without a chroot: the login folder is then the home folder's real path, not
// "/", as on most hosts that give each user a home. Removed again when the object goes. Needs
// root and useradd; made() is false otherwise.
class LocalFtpUser {
 public:
  explicit LocalFtpUser(const QString& home);
  ~LocalFtpUser();
  LocalFtpUser(const LocalFtpUser&) = delete;
  LocalFtpUser& operator=(const LocalFtpUser&) = delete;
  bool made() const { return made_; }
  QString name, password, home;

 private:
  bool made_ = false;
};

class Vsftpd {
 public:
  explicit Vsftpd(const QString& folder, int maxRate = 0, const QString& certificate = {}, quint16 port = 0,
                  const LocalFtpUser* localUser = nullptr);
  ~Vsftpd();
  bool running() const { return port_ != 0; }
  QString error() const { return error_; }
  quint16 port() const { return port_; }
  QString address() const { return "127.0.0.1:" + QString::number(port_); }
  QString upload() const { return upload_; }
  QStringList commands() const;

 private:
  QProcess process_;
  QString upload_, log_, error_;
  quint16 port_ = 0;
};

// One real server of either kind ("vsftpd", "vsftpd-tls", else pyftpdlib) serving an empty
// folder, reached as `remote` with the local folder `disk`: pyftpdlib with the user ann, or
// vsftpd's anonymous login whose writable folder is /pub. "vsftpd-tls" requires explicit TLS
// with the self-signed `certificate`. "pyftpdlib-home" and "vsftpd-home" log in to a home
// folder that is not "/" (`remote`, as the server reports it after login): /home/ann below
// pyftpdlib's root, or a local account's home (LocalFtpUser) on vsftpd without a chroot.
struct RealServer {
  // pyArgs go to pyftpdlib; vsftpd is throttled to maxRate bytes per second when it is given.
  RealServer(const QString& kind, const QString& folder, const QStringList& pyArgs = {}, int maxRate = 0);
  bool running() const { return py ? py->running() : vsftpd->running(); }
  QString error() const { return py ? py->error() : vsftpd->error(); }
  QString address() const { return py ? py->address() : vsftpd->address(); }
  quint16 port() const { return py ? py->port() : vsftpd->port(); }
  QStringList commands() const { return py ? py->commands() : vsftpd->commands(); }
  // The local path of a name on the server.
  QString path(const QString& name) const;

  std::unique_ptr<PyFtpServer> py;
  std::unique_ptr<LocalFtpUser> account;  // goes after the server that logs it in
  std::unique_ptr<Vsftpd> vsftpd;
  QString user, password, disk, remote, certificate;
  bool tls() const { return !certificate.isEmpty(); }
};

// In a Qt Test: skips when vsftpd cannot run on this machine, fails when pyftpdlib does not start.
#define START_SERVER(server)                                                                   \
  do {                                                                                         \
    if (!(server).running()) {                                                                 \
      if ((server).vsftpd) QSKIP(qPrintable("vsftpd cannot start here: " + (server).error())); \
      QFAIL(qPrintable((server).error()));                                                     \
    }                                                                                          \
  } while (0)

// A server that follows a script: every command line gets the reply the script returns
// ("" = no reply at all). It logs in anyone, answers SYST and PWD, and opens a data listener
// for EPSV and PASV. What happens on the data connection is up to onData (called with the
// server's data socket once a transfer command has been answered with a 1xx reply).
class ScriptedFtpServer : public QObject {
  Q_OBJECT

 public:
  using Script = std::function<QByteArray(const QString& verb, const QString& line)>;
  using DataHandler = std::function<void(QTcpSocket* data, QTcpSocket* control)>;
  ScriptedFtpServer(QByteArray greeting, Script script, DataHandler onData = {},
                    const QHostAddress& at = QHostAddress::LocalHost);
  // A data side that takes a stored file: it reads every byte and answers "226 Stored." once the
  // client has closed the data connection.
  static DataHandler storesWhatArrives();
  quint16 port() const { return server_.serverPort(); }
  QString address() const { return server_.serverAddress().toString() + ":" + QString::number(port()); }
  QStringList commands() const { return commands_; }
  // The control connection accepted last (null before the first).
  QTcpSocket* lastControl() const { return lastControl_; }
  // PASV answers with this address and data port (the server still listens on its own address
  // at that port); by default it names its own address and a free port.
  void namePassiveAddress(const QHostAddress& named, quint16 port) {
    pasvNamed_ = named;
    pasvPort_ = port;
  }

 private:
  void onCommand(QTcpSocket* control, const QByteArray& line);
  void listenForData(quint16 port);

  QTcpServer server_;
  QTcpServer dataServer_;
  QTcpSocket* data_ = nullptr;
  QTcpSocket* waiting_ = nullptr;  // control connection whose transfer waits for data_
  QTcpSocket* lastControl_ = nullptr;
  QHostAddress pasvNamed_;
  quint16 pasvPort_ = 0;
  QByteArray greeting_;
  Script script_;
  DataHandler onData_;
  QStringList commands_;
};

// A network of this thread's own, with loopback up and the given extra addresses on it, so that
// a test can play hosts with public addresses. The thread returns to its former network when
// the object ends. Needs root; ready() is false, with error() saying why, when it cannot be made.
class PrivateNetwork {
 public:
  explicit PrivateNetwork(const QStringList& addresses);
  ~PrivateNetwork();
  bool ready() const { return error_.isEmpty(); }
  QString error() const { return error_; }

 private:
  int former_ = -1;
  QString error_;
};

}  // namespace albryn::upload::testing
