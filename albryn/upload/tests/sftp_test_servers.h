#pragma once
// SSH servers on 127.0.0.1 for the tests: OpenSSH's sshd with a configuration, host key and
// port of the test's own, serving one folder (chroot, internal-sftp) to key logins.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace albryn::upload::testing {

// Runs ssh-keygen with args; false (with a warning) when it fails.
bool sshKeygen(const QStringList& args);
// Makes an ed25519 key pair at path (and path.pub), locked with passphrase when not empty.
bool makeUserKey(const QString& path, const QString& passphrase = {});

// sshd serving to root, with the keys in authorizedKeys, starting in `site` (a folder below
// `folder`; the paths on the server are the local paths). hostKey names the host key file (made when missing), so that a test can
// start a server with the key of an earlier one or another. Needs root; running() is false,
// with error() saying why, when sshd cannot start here.
class Sshd {
 public:
  Sshd(const QString& folder, const QString& authorizedKeys, const QString& hostKey, quint16 port = 0);
  ~Sshd();
  bool running() const { return port_ != 0; }
  QString error() const { return error_; }
  quint16 port() const { return port_; }
  QString site() const { return site_; }
  // Ends every client's connection (the server's per-connection processes); the server goes on.
  void cutConnections();

 private:
  QProcess process_;
  QString site_, error_;
  quint16 port_ = 0;
};

// A paramiko SFTP server (sftp_password_server.py, run with /usr/bin/python3) serving root as
// "/" to user with password, and to nobody else; no key logins. running() is false, with error()
// saying why, when it does not start.
class PasswordSftpServer {
 public:
  PasswordSftpServer(const QString& root, const QString& user, const QString& password, const QString& hostKey);
  ~PasswordSftpServer();
  bool running() const { return port_ != 0; }
  QString error() const { return error_; }
  quint16 port() const { return port_; }

 private:
  QProcess process_;
  QString error_;
  quint16 port_ = 0;
};

}  // namespace albryn::upload::testing

// In a Qt Test: skips when sshd cannot run on this machine.
#define START_SSHD(server) \
  do {                     \
    if (!(server).running()) QSKIP(qPrintable("sshd cannot start here: " + (server).error())); \
  } while (0)
