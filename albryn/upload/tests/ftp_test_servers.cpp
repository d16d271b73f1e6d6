/*
 * Starts FTP servers for the tests and reads back what they received. pyftpdlib and vsftpd run as
 * child processes that are stopped when their objects end, and each writes a log that commands()
 * parses into the received command lines, in order. The scripted server answers inside the test's
 * own event loop. vsftpd, the local account and the private network need root, and report why
 * through error() instead. RealServer picks one setup by kind and fills in the login and the
 * folders a test uses.
 */
#include "ftp_test_servers.h"

#include <fcntl.h>
#include <net/if.h>
#include <pwd.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSslCertificate>
#include <QThread>
#include <utility>

namespace albryn::upload::testing {

namespace {

// With no marker, every non-empty line is kept, trimmed. With a marker, only lines holding it are
// kept, each cut to the text after it, and a quoted command loses its first and last character. A
// vsftpd line ending in the marker and "STOR a.jpg" in quotes gives STOR a.jpg.
QStringList readLog(const QString& path, const QString& marker) {
  QStringList lines;
  const QString text = QString::fromUtf8(readFile(path));
  for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) {
    if (marker.isEmpty()) {
      lines << line.trimmed();
    } else if (const qsizetype at = line.indexOf(marker); at >= 0) {
      QString command = line.mid(at + marker.size()).trimmed();
      if (command.startsWith('"')) command = command.mid(1, command.size() - 2);
      lines << command;
    }
  }
  return lines;
}

bool accepts(quint16 port) {
  QTcpSocket probe;
  probe.connectToHost("127.0.0.1", port);
  return probe.waitForConnected(200);
}

// Asks the process to end, then kills it if it has not finished within 3 s and waits up to 3 s
// more. A process that is not running is left alone.
void stop(QProcess& process) {
  if (process.state() == QProcess::NotRunning) return;
  process.terminate();
  if (!process.waitForFinished(3000)) {
    process.kill();
    process.waitForFinished(3000);
  }
}

}  // namespace

quint16 freePort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
    qFatal("cannot write %s", qPrintable(path));
}

QByteArray randomBytes(qsizetype size, quint32 seed) {
  QRandomGenerator generator(seed);
  QByteArray bytes(size, Qt::Uninitialized);
  for (qsizetype i = 0; i < size; ++i) bytes[i] = char(generator.bounded(256));
  return bytes;
}

// The result is four marker bytes, then size - 4 random ones, so size must be at least 4. For
// example, size 1000 gives 4 + 996 bytes.
QByteArray pictureBytes(qsizetype size, quint32 seed) {
  return QByteArray("\xFF\xD8\xFF\xE0", 4) + randomBytes(size - 4, seed);
}

// ---- pyftpdlib ------------------------------------------------------------------------------

PyFtpServer::PyFtpServer(const QString& root, const QString& user, const QString& password,
                         const QStringList& extraArgs)
    : log_(QDir::cleanPath(QDir(root).absolutePath()) + ".commands.log") {  // one per server root
  // The log named above lies beside root, not inside it, so it is not among the served files.
  // Credentials are passed only when a user is named.
  QStringList args{ALBRYN_FTP_SERVER_SCRIPT, "--root", root, "--log", log_};
  if (!user.isEmpty()) args << "--user" << user << "--password" << password;
  process_.start("/usr/bin/python3", args + extraArgs);
  if (!process_.waitForStarted(5000)) {
    error_ = "python3 did not start: " + process_.errorString();
    return;
  }
  // The script's first line on standard output is read as its port. The wait ends at that line,
  // when the process exits, or after 10 s.
  QDeadlineTimer deadline(10000);
  while (!process_.canReadLine() && process_.state() == QProcess::Running && !deadline.hasExpired())
    process_.waitForReadyRead(200);
  bool ok = false;
  // A missing or non-numeric line leaves ok false, and port_ returns to 0, so running() is false.
  port_ = quint16(process_.readLine().trimmed().toUInt(&ok));
  if (!ok) {
    port_ = 0;
    error_ = "pyftpdlib did not start: " + QString::fromUtf8(process_.readAllStandardError());
  }
}

PyFtpServer::~PyFtpServer() { stop(process_); }

QStringList PyFtpServer::commands() const { return readLog(log_, QString()); }

// ---- vsftpd ---------------------------------------------------------------------------------

QString makeCertificate(const QString& folder, const QString& fileName, const QString& commonName) {
  const QString path = QDir(folder).absoluteFilePath(fileName);
  QProcess openssl;
  openssl.setProcessChannelMode(QProcess::MergedChannels);
  openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                            "/CN=" + commonName, "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", path,
                            "-out", path + ".crt"});
  if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
    qWarning("openssl req failed: %s", openssl.readAll().constData());
    return {};
  }
  // Appending the certificate to the key file gives the one PEM that holds both. A failed or empty
  // append returns an empty path.
  QFile key(path);
  if (!key.open(QIODevice::Append) || key.write(readFile(path + ".crt")) <= 0) return {};
  return path;
}

bool certificateIs(const QSslCertificate& certificate, const QString& path) {
  const QList<QSslCertificate> own = QSslCertificate::fromPath(path);
  // fromPath takes only the certificates from the file, leaving the key aside. Exactly one must be
  // there, and it must equal the given one.
  return !certificate.isNull() && own.size() == 1 && own.first() == certificate;
}

namespace {

// The program must start within 5 s, gets input on standard input followed by end of input
// (chpasswd reads its lines until then), and must exit normally with code 0 within 10 s. Otherwise
// the merged output is logged as a warning.
bool run(const QString& program, const QStringList& args, const QByteArray& input = {}) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, args);
  if (!process.waitForStarted(5000)) return false;
  process.write(input);
  process.closeWriteChannel();
  const bool ok = process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
                  process.exitCode() == 0;
  if (!ok) qWarning("%s failed: %s", qPrintable(program), process.readAll().constData());
  return ok;
}

// The folder that holds path.
QString FolderOfPath(const QString& path) { return QFileInfo(path).absolutePath(); }

}  // namespace

// The name carries the process id, so concurrent test processes get different accounts. The
// password is a random 64-bit number written in base 36.
LocalFtpUser::LocalFtpUser(const QString& homeFolder)
    : name("albryn-t" + QString::number(::getpid())),
      password(QString::number(QRandomGenerator::system()->generate64(), 36)),
      home(QDir::cleanPath(QDir(homeFolder).absolutePath())) {
  if (::geteuid() != 0 || !QFile::exists("/usr/sbin/useradd")) return;
  if (::getpwnam(qPrintable(name))) run("/usr/sbin/userdel", {"--force", name});  // left by a killed test
  // A shell that /etc/shells lists: vsftpd's login checks it.
  if (!run("/usr/sbin/useradd", {"--no-create-home", "--home-dir", home, "--shell", "/bin/sh",
                                 "--no-user-group", "--gid", "nogroup", name}))
    return;
  // chpasswd reads name:password lines. made_ ends true only if this and the chown below both
  // succeed.
  made_ = run("/usr/sbin/chpasswd", {}, (name + ":" + password + "\n").toUtf8());
  QDir().mkpath(home);
  // The account must reach its home: the test's own folders on the way (made owner-only) let
  // others pass through, without listing them.
  for (QString folder = FolderOfPath(home); folder.size() > 1; folder = FolderOfPath(folder))
    if (!(QFile::permissions(folder) & QFile::ExeOther))  // others may pass /tmp already
      QFile::setPermissions(folder, QFile::permissions(folder) | QFile::ExeOther);
  made_ = made_ && run("/usr/bin/chown", {name, home});
}

LocalFtpUser::~LocalFtpUser() {
  // Forced: vsftpd's session for the account may still be ending.
  if (made_) run("/usr/sbin/userdel", {"--force", name});
}

Vsftpd::Vsftpd(const QString& folder, int maxRate, const QString& certificate, quint16 listenPort,
               const LocalFtpUser* localUser) {
  if (::geteuid() != 0) {
    error_ = "vsftpd needs root here (chroot of the anonymous user)";
    return;
  }
  if (localUser && !localUser->made()) {
    error_ = "no local account for vsftpd's login (needs root and useradd)";
    return;
  }
  QDir dir(folder);
  dir.mkpath("anon/pub");
  dir.mkpath("empty");
  upload_ = localUser ? localUser->home : dir.absoluteFilePath("anon/pub");
  log_ = dir.absoluteFilePath("vsftpd.log");
  // The anonymous root must not be writable by the anonymous user; its "pub" folder is.
  QFile::setPermissions(dir.absoluteFilePath("anon"),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                            QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
  // The ftp account's id comes from id -u. If that fails, the empty output parses as 0, which the
  // check below refuses along with root.
  QProcess id;
  id.start("id", {"-u", "ftp"});
  id.waitForFinished(3000);
  const uint ftpUid = id.readAll().trimmed().toUInt();
  // The anonymous login writes as the ftp user; a local account owns its home already.
  if (!localUser && (ftpUid == 0 || ::chown(qPrintable(upload_), ftpUid, uint(-1)) != 0)) {
    error_ = "no ftp user for vsftpd's anonymous login";
    return;
  }
  const quint16 port = listenPort ? listenPort : freePort();
  const quint16 pasvBase = freePort();
  const QString config = dir.absoluteFilePath("vsftpd.conf");
  // The arg calls fill the lowest-numbered placeholder first, so %8, though written early,
  // receives the login block passed last. Moving a call shifts every later value. The TLS block is
  // built separately and appended only when a certificate is given.
  writeFile(config, QString("listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\n"
                            "listen_port=%1\nbackground=NO\nseccomp_sandbox=NO\n"
                            "%8"
                            "write_enable=YES\nanon_upload_enable=YES\n"
                            "anon_mkdir_write_enable=YES\nanon_other_write_enable=YES\n"
                            "anon_umask=022\nanon_root=%2\nsecure_chroot_dir=%3\n"
                            "pasv_enable=YES\npasv_min_port=%4\npasv_max_port=%5\n"
                            "port_enable=YES\nconnect_from_port_20=NO\n"
                            "xferlog_enable=YES\nxferlog_std_format=NO\nlog_ftp_protocol=YES\n"
                            "vsftpd_log_file=%6\ndirmessage_enable=NO\ncheck_shell=NO\n"
                            "anon_max_rate=%7\n")
                        .arg(port)
                        .arg(dir.absoluteFilePath("anon"), dir.absoluteFilePath("empty"))
                        .arg(pasvBase)
                        .arg(qMin(65535, pasvBase + 20))
                        .arg(log_)
                        .arg(maxRate)
                        .arg(localUser ? "anonymous_enable=NO\nlocal_enable=YES\nchroot_local_user=NO\n"
                                         "local_umask=022\npam_service_name=vsftpd\n"
                                       : "anonymous_enable=YES\nlocal_enable=NO\nno_anon_password=YES\n")
                        .toUtf8() +
                    (certificate.isEmpty()
                         ? QByteArray()
                         : QString("ssl_enable=YES\nallow_anon_ssl=YES\nforce_anon_logins_ssl=YES\n"
                                   "force_anon_data_ssl=YES\nrequire_ssl_reuse=YES\n"
                                   "strict_ssl_read_eof=YES\nssl_request_cert=NO\n"
                                   "ssl_ciphers=HIGH\nrsa_cert_file=%1\n")
                               .arg(certificate)
                               .toUtf8()));
  process_.setProcessChannelMode(QProcess::MergedChannels);
  process_.start("/usr/sbin/vsftpd", {config});
  if (!process_.waitForStarted(5000)) {
    error_ = "vsftpd did not start: " + process_.errorString();
    return;
  }
  // With background=NO, vsftpd stays this child process. Startup is detected by probing the port
  // every 50 ms for up to 10 s, and port_ is set only on success, so running() stays false
  // otherwise.
  QDeadlineTimer deadline(10000);
  while (process_.state() == QProcess::Running && !deadline.hasExpired()) {
    if (accepts(port)) {
      port_ = port;
      return;
    }
    QThread::msleep(50);
  }
  error_ = "vsftpd did not listen: " + QString::fromUtf8(process_.readAll());
}

Vsftpd::~Vsftpd() { stop(process_); }

QStringList Vsftpd::commands() const { return readLog(log_, "FTP command: Client \"127.0.0.1\", "); }

// ---- scripted server ------------------------------------------------------------------------

ScriptedFtpServer::DataHandler ScriptedFtpServer::storesWhatArrives() {
  // Every byte is read and dropped. The client closing the data connection is taken as the end of
  // the upload and answered on the control connection.
  return [](QTcpSocket* data, QTcpSocket* control) {
    QObject::connect(data, &QTcpSocket::readyRead, data, [data] { data->readAll(); });
    QObject::connect(data, &QTcpSocket::disconnected, control, [control] { control->write("226 Stored.\r\n"); });
  };
}

ScriptedFtpServer::ScriptedFtpServer(QByteArray greeting, Script script, DataHandler onData,
                                     const QHostAddress& at)
    : greeting_(std::move(greeting)), script_(std::move(script)), onData_(std::move(onData)) {
  server_.listen(at, 0);
  // Each new control connection replaces lastControl_, and an empty greeting sends nothing.
  connect(&server_, &QTcpServer::newConnection, this, [this] {
    QTcpSocket* control = server_.nextPendingConnection();
    lastControl_ = control;
    if (!greeting_.isEmpty()) control->write(greeting_);
    connect(control, &QTcpSocket::readyRead, this, [this, control] {
      while (control->canReadLine()) onCommand(control, control->readLine().trimmed());
    });
  });
  // If a 1xx reply already went out, the waiting control connection is handed over with this
  // socket and cleared, so the handler runs once per transfer.
  connect(&dataServer_, &QTcpServer::newConnection, this, [this] {
    data_ = dataServer_.nextPendingConnection();
    if (waiting_ && onData_) onData_(data_, std::exchange(waiting_, nullptr));
  });
}

void ScriptedFtpServer::listenForData(quint16 port) {
  // Forgetting the old data socket keeps a new transfer from being given the previous connection.
  // Port 0 picks any free port.
  dataServer_.close();
  data_ = nullptr;
  dataServer_.listen(server_.serverAddress(), port);
}

void ScriptedFtpServer::onCommand(QTcpSocket* control, const QByteArray& line) {
  const QString text = QString::fromUtf8(line);
  // The verb is the first word in upper case, so "stor x" and "STOR x" reach the script alike. The
  // line is recorded as sent.
  const QString verb = text.section(' ', 0, 0).toUpper();
  commands_ << text;
  QByteArray reply = script_(verb, text);
  // Only a null reply falls through to the defaults. An empty non-null reply writes nothing, so
  // the client gets no answer.
  if (reply.isNull()) {  // the script leaves the usual commands to the defaults
    if (verb == "USER") reply = "331 Password please.\r\n";
    else if (verb == "PASS") reply = "230 Logged in.\r\n";
    else if (verb == "SYST") reply = "215 UNIX Type: L8\r\n";
    else if (verb == "PWD") reply = "257 \"/\" is the current directory.\r\n";
    else if (verb == "TYPE") reply = "200 Type set.\r\n";
    else if (verb == "NOOP") reply = "200 NOOP ok.\r\n";
    else if (verb == "EPSV") {
      listenForData(0);
      reply = "229 Entering Extended Passive Mode (|||" +
              QByteArray::number(dataServer_.serverPort()) + "|)\r\n";
    } else if (verb == "PASV") {
      listenForData(pasvPort_);
      const quint32 ip = (pasvNamed_.isNull() ? server_.serverAddress() : pasvNamed_).toIPv4Address();
      const quint16 port = dataServer_.serverPort();
      reply = QString("227 Entering Passive Mode (%1,%2,%3,%4,%5,%6).\r\n")
                  .arg(ip >> 24).arg((ip >> 16) & 255).arg((ip >> 8) & 255).arg(ip & 255)
                  .arg(port >> 8).arg(port & 255)
                  .toUtf8();
    } else reply = "502 Not implemented.\r\n";
  }
  control->write(reply);
  // The handler runs now if the client already made the data connection, or else from the data
  // listener when the connection arrives.
  if (reply.startsWith('1') && onData_) {
    if (data_)
      onData_(data_, control);
    else
      waiting_ = control;  // handed over when the client has made the data connection
  }
}

// ---- private network ------------------------------------------------------------------------

PrivateNetwork::PrivateNetwork(const QStringList& addresses) {
  if (::geteuid() != 0) {
    error_ = "a network of its own needs root";
    return;
  }
  // A handle on the current network namespace is kept for the destructor. unshare then moves this
  // thread into a new namespace that has only loopback, which starts down.
  former_ = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
  if (former_ < 0 || ::unshare(CLONE_NEWNET) != 0) {
    error_ = QString("no network namespace: ") + std::strerror(errno);
    return;
  }
  // Loopback is brought up by reading its flags and writing them back with IFF_UP. A failure here
  // skips the aliases.
  const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ifreq request{};
  std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
  bool ok = s >= 0 && ::ioctl(s, SIOCGIFFLAGS, &request) == 0;
  request.ifr_flags = short(request.ifr_flags | IFF_UP);
  ok = ok && ::ioctl(s, SIOCSIFFLAGS, &request) == 0;
  // Each extra address goes on an alias of loopback ("lo:1", "lo:2", ...).
  for (qsizetype i = 0; ok && i < addresses.size(); ++i) {
    ifreq alias{};
    std::strncpy(alias.ifr_name, qPrintable("lo:" + QString::number(i + 1)), IFNAMSIZ - 1);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(QHostAddress(addresses[i]).toIPv4Address());
    std::memcpy(&alias.ifr_addr, &address, sizeof address);
    ok = ::ioctl(s, SIOCSIFADDR, &alias) == 0;
  }
  if (!ok) error_ = QString("cannot set up loopback: ") + std::strerror(errno);
  if (s >= 0) ::close(s);
}

PrivateNetwork::~PrivateNetwork() {
  if (former_ < 0) return;
  // Staying in the private network would affect the rest of the run, so failing to return aborts
  // it.
  if (::setns(former_, CLONE_NEWNET) != 0) qFatal("cannot return to the former network");
  ::close(former_);
}

RealServer::RealServer(const QString& kind, const QString& folder, const QStringList& pyArgs, int maxRate) {
  if (kind == "vsftpd-home") {
    account = std::make_unique<LocalFtpUser>(folder + "/home/ann");
    vsftpd = std::make_unique<Vsftpd>(folder, maxRate, QString(), 0, account.get());
    user = account->name;
    password = account->password;
    disk = remote = account->home;
  } else if (kind == "pyftpdlib-home") {
    QDir().mkpath(folder + "/home/ann");
    // pyftpdlib serves all of folder while the login starts in /home/ann below it, so disk and
    // remote name the same folder.
    py = std::make_unique<PyFtpServer>(folder, "ann", "s3cret", pyArgs + QStringList{"--login-folder", "/home/ann"});
    user = "ann";
    password = "s3cret";
    disk = folder + "/home/ann";
    remote = "/home/ann";
  } else if (kind.startsWith("vsftpd")) {
    // Without a certificate file the server fails at AUTH TLS, so the test cannot pass in plain text.
    if (kind == "vsftpd-tls") certificate = makeCertificate(folder, "server.pem", "albryn-test");
    if (kind == "vsftpd-tls" && certificate.isEmpty()) certificate = folder + "/no-certificate.pem";
    vsftpd = std::make_unique<Vsftpd>(folder, maxRate, certificate);
    user = "anonymous";
    password = "tester@example.org";
    // disk is anon/pub on this machine, which the anonymous login sees as /pub.
    disk = vsftpd->upload();
    remote = "/pub";
  } else {
    py = std::make_unique<PyFtpServer>(folder, "ann", "s3cret", pyArgs);
    user = "ann";
    password = "s3cret";
    disk = folder;
    remote = "/";
  }
}

QString RealServer::path(const QString& name) const { return QDir(disk).absoluteFilePath(name); }

}  // namespace albryn::upload::testing
