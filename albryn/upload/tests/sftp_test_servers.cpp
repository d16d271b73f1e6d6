/*
 * Starts SSH servers as child processes for tests and reports whether each came up. Both server
 * types first make a host key with ssh-keygen when the file is missing, then start their process
 * and wait for a sign of life: Sshd writes a config and probes its TCP port, while
 * PasswordSftpServer reads a "PORT n" line from the script's output. A nonzero port_ means
 * running; otherwise error_ holds the reason. Sshd can kill the per-connection children of its
 * daemon by walking them with pgrep, and both destructors stop their process.
 */
#include "sftp_test_servers.h"

#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QThread>

#include "ftp_test_servers.h"

namespace albryn::upload::testing {

// Blocks for up to 30 s. A timeout, a program that never starts and a nonzero exit all give false,
// and the warning carries ssh-keygen's stderr.
bool sshKeygen(const QStringList& args) {
  QProcess keygen;
  keygen.start("ssh-keygen", args);
  if (!keygen.waitForFinished(30000) || keygen.exitCode() != 0) {
    qWarning("ssh-keygen %s failed: %s", qPrintable(args.join(' ')), keygen.readAllStandardError().constData());
    return false;
  }
  return true;
}

bool makeUserKey(const QString& path, const QString& passphrase) {
  // ssh-keygen asks before overwriting an existing key, so both halves of any earlier pair are
  // deleted first.
  QFile::remove(path);
  QFile::remove(path + ".pub");
  return sshKeygen({"-q", "-t", "ed25519", "-N", passphrase, "-f", path});
}

Sshd::Sshd(const QString& folder, const QString& authorizedKeys, const QString& hostKey, quint16 listenPort) {
  // Each check below sets error_ and returns with port_ still 0, so running() reports false.
  if (::geteuid() != 0) {
    error_ = "sshd needs root here (chroot and login as root)";
    return;
  }
  if (!QFile::exists("/usr/sbin/sshd")) {
    error_ = "no /usr/sbin/sshd (openssh-server)";
    return;
  }
  // An empty -N gives a host key without a passphrase, which sshd has to read unattended.
  if (!QFile::exists(hostKey) && !sshKeygen({"-q", "-t", "ed25519", "-N", "", "-f", hostKey})) {
    error_ = "no host key";
    return;
  }
  QDir dir(folder);
  site_ = dir.absoluteFilePath("site");
  dir.mkpath("site");
  // sshd's privilege separation needs its empty folder.
  QDir().mkpath("/run/sshd");
  // A port of 0 means any free one. It is picked here because the config needs a number before
  // sshd starts.
  const quint16 port = listenPort ? listenPort : freePort();
  const QString config = dir.absoluteFilePath("sshd_config");
  // Only key logins are possible: password and keyboard-interactive logins are off and PAM is
  // unused. StrictModes off lets sshd accept key files in test folders whatever their modes.
  // ForceCommand pins every session to internal-sftp, starting in site_.
  writeFile(config, QString("Port %1\nListenAddress 127.0.0.1\nHostKey %2\nPidFile none\n"
                            "AuthorizedKeysFile %3\nPasswordAuthentication no\n"
                            "KbdInteractiveAuthentication no\nUsePAM no\nStrictModes no\n"
                            "PermitRootLogin yes\nForceCommand internal-sftp -d %4\n"
                            "Subsystem sftp internal-sftp\nLogLevel VERBOSE\n")
                        .arg(port)
                        .arg(hostKey, authorizedKeys, site_)
                        .toUtf8());
  // Owner-only permissions, because sshd refuses a private host key that others can read.
  QFile::setPermissions(hostKey, QFile::ReadOwner | QFile::WriteOwner);
  process_.setProcessChannelMode(QProcess::MergedChannels);
  // -D keeps sshd in the foreground so that QProcess owns it. -e sends its log to stderr, which is
  // merged into the channel read on failure.
  process_.start("/usr/sbin/sshd", {"-D", "-e", "-f", config});
  // Up to 100 rounds of a 100 ms connect attempt plus a 50 ms sleep, so about 15 s at most. A
  // daemon that has exited ends the wait early.
  for (int i = 0; i < 100; ++i) {
    QTcpSocket probe;
    probe.connectToHost("127.0.0.1", port);
    if (probe.waitForConnected(100)) {
      port_ = port;
      return;
    }
    if (process_.state() == QProcess::NotRunning) break;
    QThread::msleep(50);
  }
  // Reached on timeout or early exit; the merged output holds sshd's own complaint.
  error_ = "sshd did not start: " + QString::fromUtf8(process_.readAll());
}

Sshd::~Sshd() {
  // Session processes are killed first, while the daemon still exists as the parent they are found
  // by.
  cutConnections();
  process_.terminate();
  // SIGTERM gets 5 s, then SIGKILL, and the second wait reaps the process.
  if (!process_.waitForFinished(5000)) process_.kill();
  process_.waitForFinished(5000);
}

PasswordSftpServer::PasswordSftpServer(const QString& root, const QString& user, const QString& password,
                                       const QString& hostKey) {
  if (!QFile::exists(hostKey) && !sshKeygen({"-q", "-t", "ed25519", "-N", "", "-f", hostKey})) {
    error_ = "no host key";
    return;
  }
  // The script gets root, user, password and host key as arguments and announces its port on
  // stdout.
  process_.start("/usr/bin/python3", {ALBRYN_SFTP_SERVER_SCRIPT, root, user, password, hostKey});
  QElapsedTimer clock;
  clock.start();
  // Waits up to 15 s for a complete first line, stopping early if the script exits.
  while (!process_.canReadLine() && process_.state() != QProcess::NotRunning && clock.elapsed() < 15000)
    process_.waitForReadyRead(100);
  const QByteArray line = process_.readLine().trimmed();
  // For example, "PORT 40123" gives 40123. Any other first line leaves port_ at 0, and the
  // script's stderr becomes the error text.
  if (line.startsWith("PORT ")) port_ = quint16(line.mid(5).toUInt());
  if (!port_) error_ = "the paramiko SFTP server did not start: " + QString::fromUtf8(process_.readAllStandardError());
}

PasswordSftpServer::~PasswordSftpServer() {
  // Killed outright; no orderly shutdown of the script is awaited.
  process_.kill();
  process_.waitForFinished(5000);
}

namespace {

// The processes below pid, the deepest first.
QList<qint64> descendants(qint64 pid) {
  // pgrep -P prints the direct children of pid, one per line. Each child's own subtree is appended
  // before the child itself.
  QProcess children;
  children.start("pgrep", {"-P", QString::number(pid)});
  children.waitForFinished(5000);
  QList<qint64> found;
  for (const QByteArray& line : children.readAllStandardOutput().split('\n'))
    if (const qint64 child = line.trimmed().toLongLong(); child > 0) found << descendants(child) << child;
  return found;
}

}  // namespace

void Sshd::cutConnections() {
  if (process_.state() == QProcess::NotRunning) return;
  // Does nothing when the daemon is not running. The daemon's own pid is not in the list, so it
  // keeps listening.
  for (const qint64 pid : descendants(process_.processId())) ::kill(pid_t(pid), SIGKILL);
}

}  // namespace albryn::upload::testing
