/*
 * Implements the SFTP control by running each request as a closure on a one-thread pool against a
 * single SftpConnection, then running a completion on the control's thread through a queued call.
 * A login is a chain of such rounds: open and read the host key's state, decide on the key (asking
 * the host-key check), authenticate (asking the passphrase check per locked key), fetch the home
 * folder, and only then count as connected. Requests call begin(), log the FTP-style command, run
 * the call, and report through answer() or finish(), which emits operationFinished. The epoch
 * counter, raised by Disconnect, makes completions of a closed connection drop silently.
 * StoredSize and ListEntries wait for their answer in a nested event loop.
 */
#include "sftp_control.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include "ftp_address.h"
#include "ftp_errors.h"
#include "safe_file_writer.h"

namespace albryn::upload {

namespace {

// Default port handed to parseFtpHost when the typed address names none.
constexpr quint16 kSshPort = 22;
// How long a cancelled call may take to return by itself before the connection is closed.
constexpr int kCancelGraceMs = 200;

// The parent of an absolute folder; "/" stays "/".
QString parentOf(const QString& folder) {
  // Example: "/a/b" has its last slash at 2, giving "/a"; "/a" has it at 0 and "" has none (-1),
  // both giving "/".
  const qsizetype slash = folder.lastIndexOf('/');
  return slash <= 0 ? QStringLiteral("/") : folder.left(slash);
}

// "/" and "x" give "/x"; "/home" and "x" give "/home/x".
QString joined(const QString& folder, const QString& name) {
  return folder.endsWith('/') ? folder + name : folder + "/" + name;
}

}  // namespace

SftpControl::SftpControl(QObject* parent) : RemoteControl(parent) {
  // One thread serializes every call on the connection; an expiry of -1 keeps that thread alive
  // between calls.
  worker_.setMaxThreadCount(1);
  worker_.setExpiryTimeout(-1);
  connect(this, &SftpControl::OnResponse, this,
          [this](int code, const QString&, const QString& text) { log_.reply(code, text); });
  connect(this, &SftpControl::OnError, this, [this](int number, const QString& text) { log_.error(number, text); });
  connect(this, &SftpControl::OnNotice, this, [this](const QString& text) { log_.notice(text); });
}

SftpControl::~SftpControl() {
  // Aborting first makes a call blocked on the server return, so waitForDone does not sit out
  // libssh's time limit while the worker still uses this object.
  if (connection_) connection_->abort();
  worker_.waitForDone();
}

void SftpControl::setSettings(const FtpSettings& settings) {
  settings_ = settings;
  log_.setPath(settings.logFile);
}

QString SftpControl::sshFolder() const {
  return settings_.sshFolder.isEmpty() ? QDir::homePath() + "/.ssh" : settings_.sshFolder;
}

void SftpControl::run(std::function<bool(SftpConnection&)> work, std::function<void(bool)> done) {
  // The pointer and epoch are taken at submission. Disconnect waits for the worker before
  // resetting connection_, so the pointer stays valid while work runs.
  SftpConnection* connection = connection_.get();
  const quint64 epoch = epoch_;
  worker_.start([this, connection, epoch, work = std::move(work), done = std::move(done)] {
    const bool ok = work(*connection);
    QMetaObject::invokeMethod(
        this, [this, epoch, ok, done] {
          // A Disconnect meanwhile raised epoch_, so done is skipped and a stale result never
          // reaches the new state.
          if (epoch == epoch_) done(ok);
        },
        Qt::QueuedConnection);
  });
}

void SftpControl::begin() {
  busy_ = true;
  lastOk_ = false;
  cancel_ = false;
}

void SftpControl::finish(bool ok) {
  busy_ = false;
  lastOk_ = ok;
  // Cleared here so a cancel raised during one operation cannot stop the next.
  cancel_ = false;
  emit operationFinished(ok);
}

void SftpControl::requireIdleConnection() const {
  // Busy is checked first, so a call during Connect reports busy rather than not connected.
  if (busy_) throw FtpError(ftpErrBusy);
  if (!connected_) throw FtpError(ftpErrNotConnected);
}

QString SftpControl::inFolder(const QString& name) const {
  // Example: "a.txt" in "/home/u" gives "/home/u/a.txt"; "../x" contains a slash and gives empty,
  // which every caller turns into ftpErrBadArgument.
  if (name.isEmpty() || name == "." || name == ".." || name.contains('/') || name.contains(QChar(0))) return {};
  return joined(currentDir_, name);
}

QString SftpControl::pathOf(const QString& name) const {
  // "/a/./b/" becomes "/a/b"; a relative name must be one plain name.
  return name.startsWith('/') ? QDir::cleanPath(name) : inFolder(name);
}

void SftpControl::loseConnection(const QString& text) {
  connected_ = false;
  emit OnError(ftpErrConnectionLost, text);
}

void SftpControl::answer(bool ok, int code, const QString& command, const QString& text) {
  // Three outcomes: the success code, a lost connection reported as ftpErrConnectionLost (and
  // connected_ cleared), or a 550 reply carrying the connection's error text.
  if (ok) {
    emit OnResponse(code, command, text);
  } else if (connection_->lost()) {
    loseConnection(connection_->error());
  } else {
    emit OnResponse(550, command, connection_->error());
  }
  finish(ok);
}

// ---- connecting -----------------------------------------------------------------------------

void SftpControl::Connect() {
  // Checked before Disconnect, which would otherwise end the running operation.
  if (busy_) throw FtpError(ftpErrBusy);
  Disconnect();
  QString typed = host_.trimmed();
  if (typed.startsWith("sftp://", Qt::CaseInsensitive)) typed = "ftp://" + typed.mid(7);
  const auto address = parseFtpHost(typed, kSshPort);
  if (!address) throw FtpError(ftpErrBadArgument);
  login_ = {address->host, address->port, userName_, password_, sshFolder(), settings_.connectTimeoutMs,
            settings_.replyTimeoutMs};
  // Each Connect starts a fresh connection; Disconnect above has already released the old one.
  connection_ = std::make_unique<SftpConnection>();
  begin();
  log_.command("SSH connect " + login_.host + ":" + QString::number(login_.port) + " as " + login_.user);
  run(
      [this](SftpConnection& connection) {
        if (!connection.open(login_)) return false;
        // Written on the worker and read by afterOpen, which runs only after this work returned.
        hostKeyState_ = connection.hostKeyState();
        return true;
      },
      [this](bool ok) { afterOpen(ok); });
}

void SftpControl::afterOpen(bool ok) {
  if (!ok) return connectFailed(ftpErrCannotConnect, connection_->error());
  hostKey_ = connection_->hostKey();
  const QString key = hostKey_.type + " " + hostKey_.fingerprint;
  // A changed key is refused without asking the host-key check.
  if (hostKeyState_ == HostKeyState::Changed)
    return connectFailed(ftpErrSecurity,
                         "WARNING: the host key of " + login_.host + " has changed (now " + key +
                             "). Someone may be intercepting the connection, or the server's key was "
                             "replaced. The connection is refused; if the change is expected, remove the old "
                             "key from " + sshFolder() + "/known_hosts.");
  if (hostKeyState_ == HostKeyState::Known) return login(false);
  const SshHostKeyQuestion question{login_.host, login_.port, hostKey_};
  // Without a check the key counts as untrusted and the login is refused.
  const bool trusted = hostKeyCheck_ && hostKeyCheck_(question);
  // The check may keep the event loop running while it asks, so a Disconnect can have finished the
  // operation; reporting a failure again would finish it twice.
  if (!connection_ || !busy_) return;  // disconnected while the question was open
  if (!trusted)
    return connectFailed(ftpErrSecurity, "The host key of " + login_.host + " (" + key + ") is not known; refused.");
  emit OnNotice("Host key of " + login_.host + " added to known_hosts: " + key);
  // Trusting writes the key to known_hosts on the worker before authenticating.
  login(true);
}

void SftpControl::login(bool trust) {
  // Shared so the list filled by work on the worker outlives it and reaches done on this thread.
  auto locked = std::make_shared<QStringList>();
  run(
      [trust, locked](SftpConnection& connection) {
        if (trust && !connection.trustHostKey()) return false;
        const bool ok = connection.authenticate();
        *locked = connection.lockedKeys();
        return ok;
      },
      [this, locked](bool ok) { afterLogin(ok, *locked); });
}

// Each locked key's passphrase is asked in turn until one opens a key the server takes.
void SftpControl::afterLogin(bool ok, QStringList lockedKeys) {
  // Keys are tried one per round: with locked keys [a, b], a is asked; a wrong or declined
  // passphrase calls afterLogin again with [b]; with the list empty the failure is reported.
  if (!ok && !connection_->lost() && passphraseCheck_ && !lockedKeys.isEmpty()) {
    const QString key = lockedKeys.takeFirst();
    const std::optional<QString> passphrase = passphraseCheck_(key);
    if (!connection_ || !busy_) return;  // disconnected while the question was open
    if (passphrase) {
      run([key, passphrase](SftpConnection& connection) { return connection.unlockAndAuthenticate(key, *passphrase); },
          [this, lockedKeys](bool ok) { afterLogin(ok, lockedKeys); });
      return;
    }
    // Declined: move on to the next locked key without a server round.
    return afterLogin(false, lockedKeys);
  }
  if (!ok)
    return connectFailed(connection_->lost() ? ftpErrCannotConnect : ftpErrLoginRefused, connection_->error());
  auto home = std::make_shared<QString>();
  run(
      [home](SftpConnection& connection) {
        const auto folder = connection.homeFolder();
        if (folder) *home = *folder;
        return folder.has_value();
      },
      [this, home](bool ok) {
        if (!ok) return connectFailed(ftpErrCannotConnect, connection_->error());
        // The current folder starts at the login folder's absolute path.
        currentDir_ = *home;
        // connected_ becomes true only here, after the home folder is known.
        connected_ = true;
        emit OnNotice("Connected over SSH (SFTP); host key " + hostKey_.type + " " + hostKey_.fingerprint);
        emit OnConnect(ftpConnectOk);
        finish(true);
      });
}

void SftpControl::connectFailed(int number, const QString& text) {
  // connection_ is kept so its error() stays readable; the next Connect or Disconnect releases it.
  if (connection_) connection_->abort();
  connected_ = false;
  emit OnError(number, text);
  emit OnConnect(number);
  finish(false);
}

void SftpControl::Disconnect() {
  if (!connection_) return;
  // Raised before anything else so any completion already queued for this connection is dropped.
  ++epoch_;
  connection_->abort();
  // The worker must be idle before the connection it uses is destroyed.
  worker_.waitForDone();
  connection_.reset();
  connected_ = false;
  // Finishing emits operationFinished, which also ends a runAndWait loop.
  if (busy_) finish(false);
}

void SftpControl::CancelOperation() {
  if (!busy_) return;
  // put and get read this flag between chunks.
  cancel_ = true;
  // A call that waits on the server is ended by closing the connection.
  QTimer::singleShot(kCancelGraceMs, this, [this, epoch = epoch_] {
    // Still busy after the grace period on the same connection: aborting makes the blocked call
    // fail at once.
    if (epoch == epoch_ && busy_ && connection_) connection_->abort();
  });
}

// ---- requests -------------------------------------------------------------------------------

void SftpControl::ChangeDir(const QString& path) {
  requireIdleConnection();
  // Example: ".." from "/home/u" gives "/home"; an absolute path is cleaned; else one plain name
  // in the current folder.
  const QString target = path == ".."        ? parentOf(currentDir_)
                         : path.startsWith('/') ? QDir::cleanPath(path)
                                                : inFolder(path);
  if (target.isEmpty()) throw FtpError(ftpErrBadArgument);
  begin();
  log_.command("CWD " + target);
  run([target](SftpConnection& connection) { return connection.isFolder(target); },
      [this, target](bool ok) {
        // The current folder changes only when the server confirmed a folder there.
        if (ok) currentDir_ = target;
        answer(ok, 250, "CWD", "Entered " + target);
      });
}

void SftpControl::MakeDir(const QString& name) {
  requireIdleConnection();
  const QString target = inFolder(name);
  if (target.isEmpty()) throw FtpError(ftpErrBadArgument);
  begin();
  log_.command("MKD " + target);
  run([target](SftpConnection& connection) { return connection.makeFolder(target); },
      [this, target](bool ok) { answer(ok, 257, "MKD", "Made " + target); });
}

void SftpControl::RemoveDir(const QString& name) {
  requireIdleConnection();
  const QString target = inFolder(name);
  if (target.isEmpty()) throw FtpError(ftpErrBadArgument);
  begin();
  log_.command("RMD " + target);
  run([target](SftpConnection& connection) { return connection.removeFolder(target); },
      [this, target](bool ok) { answer(ok, 250, "RMD", "Removed " + target); });
}

void SftpControl::DeleteFile(const QString& name) {
  requireIdleConnection();
  const QString target = inFolder(name);
  if (target.isEmpty()) throw FtpError(ftpErrBadArgument);
  begin();
  log_.command("DELE " + target);
  run([target](SftpConnection& connection) { return connection.remove(target); },
      [this, target](bool ok) { answer(ok, 250, "DELE", "Deleted " + target); });
}

// Reported as the FTP pair: RNFR accepted once the source exists, then RNTO. A server without
// posix-rename refuses to rename over an existing file; the session then removes the old one.
void SftpControl::Rename(const QString& from, const QString& to, bool) {
  requireIdleConnection();
  // The third parameter is ignored; both names must be plain names in the current folder.
  const QString source = inFolder(from), target = inFolder(to);
  if (source.isEmpty() || target.isEmpty()) throw FtpError(ftpErrBadArgument);
  begin();
  log_.command("RENAME " + source + " " + target);
  auto found = std::make_shared<bool>(false);
  run(
      [source, target, found](SftpConnection& connection) {
        *found = connection.size(source).has_value();
        return *found && connection.rename(source, target);
      },
      [this, found](bool ok) {
        // A missing source ends at RNFR with 550; an existing one gets 350 for RNFR, then the RNTO
        // result.
        if (*found) emit OnResponse(350, "RNFR", "The file exists");
        answer(ok, 250, *found ? "RNTO" : "RNFR", "Renamed");
      });
}

void SftpControl::PutFile(qint64) {
  requireIdleConnection();
  const QString local = localFile_;
  // Without a remote name the local file's name is used.
  const QString name = remoteFile_.isEmpty() ? QFileInfo(local).fileName() : remoteFile_;
  const QString target = inFolder(name);
  if (target.isEmpty()) throw FtpError(ftpErrBadArgument);
  // Taken once, as the total of every progress report.
  const qint64 size = QFileInfo(local).size();
  // Reported without begin(), so busy_ stays false and no worker round runs.
  if (!QFileInfo(local).isFile() || !QFileInfo(local).isReadable()) {
    emit OnError(ftpErrLocalFile, "Cannot read " + local);
    lastOk_ = false;
    emit operationFinished(false);
    return;
  }
  begin();
  log_.command("STOR " + target);
  run(
      [this, local, target, name, size](SftpConnection& connection) {
        return connection.put(
            local, target,
            [this, name, size](qint64 sent) {
              // Progress arrives on the worker; the queued call emits OnProgress on the control's
              // thread.
              QMetaObject::invokeMethod(
                  this, [this, name, size, sent] { emit OnProgress(size, sent, name); }, Qt::QueuedConnection);
            },
            cancel_);
      },
      [this](bool ok) {
        if (!ok && cancel_) {
          // The session clears the cut temporary file away while the connection stands.
          if (connection_->lost()) connected_ = false;
          emit OnResponse(426, "STOR", "Cancelled");
          emit OnError(ftpErrCancelled, ftpErrorText(ftpErrCancelled));
          return finish(false);
        }
        answer(ok, 226, "STOR", "Stored");
      });
}

void SftpControl::GetFile(const QString& remoteName, const QString& localPath, qint64 expectedSize) {
  requireIdleConnection();
  const QString source = pathOf(remoteName);
  if (source.isEmpty()) throw FtpError(ftpErrBadArgument);
  // Opened here, on the control's thread, before any worker round; shared by the work and done
  // closures.
  auto target = std::make_shared<SafeFileWriter>(localPath);
  if (localPath.isEmpty() || !target->open()) {
    emit OnError(ftpErrLocalFile, "Cannot write " + localPath + ": " + target->errorString());
    lastOk_ = false;
    emit operationFinished(false);
    return;
  }
  begin();
  log_.command("RETR " + source);
  const QString name = QFileInfo(source).fileName();
  // Why a read that ended well is not kept, with its error number.
  struct Failure {
    int number = 0;
    QString text;
  };
  auto failure = std::make_shared<Failure>();
  run(
      [this, source, target, name, expectedSize, failure](SftpConnection& connection) {
        const auto received = connection.get(
            source, *target,
            [this, name, expectedSize](qint64 got) {
              QMetaObject::invokeMethod(
                  this, [this, name, expectedSize, got] { emit OnProgress(expectedSize, got, name); },
                  Qt::QueuedConnection);
            },
            cancel_);
        if (!received) return false;
        // A file that came short (or grew meanwhile) does not replace the local one.
        if (expectedSize >= 0 && *received != expectedSize)
          *failure = {ftpErrDataConnection,
                      QString("%1 came with %2 of %3 bytes").arg(source).arg(*received).arg(expectedSize)};
        else if (!target->commit())
          *failure = {ftpErrLocalFile, "Cannot write " + target->fileName() + ": " + target->errorString()};
        return failure->number == 0;
      },
      [this, target, failure](bool ok) {
        // Any failure, cancel included, throws the uncommitted file away.
        if (!ok) target->cancel();
        // A size or commit failure is reported ahead of the cancel and server cases.
        if (failure->number) {
          emit OnError(failure->number, failure->text);
          return finish(false);
        }
        if (!ok && cancel_) {
          if (connection_->lost()) connected_ = false;
          emit OnResponse(426, "RETR", "Cancelled");
          emit OnError(ftpErrCancelled, ftpErrorText(ftpErrCancelled));
          return finish(false);
        }
        answer(ok, 226, "RETR", "Fetched");
      });
}

void SftpControl::ListDir(const QString&) {
  requireIdleConnection();
  // Still throws first when busy or not connected, through requireIdleConnection.
  emit OnError(ftpErrCommandRefused, "SFTP folders have no listing text");
  lastOk_ = false;
  emit operationFinished(false);
}

void SftpControl::ListDirMachine(const QString& path) { ListDir(path); }

int SftpControl::SendCommand(const QString&, QString&) { throw FtpError(ftpErrCommandRefused); }

bool SftpControl::runAndWait(std::function<bool(SftpConnection&)> work) {
  begin();
  bool ok = false;
  // A nested loop keeps events running; operationFinished, from this done or from Disconnect,
  // quits it.
  QEventLoop loop;
  connect(this, &SftpControl::operationFinished, &loop, &QEventLoop::quit);
  run(std::move(work), [this, &ok](bool done) {
    // Left false when Disconnect dropped the completion.
    ok = done;
    finish(done);
  });
  // A Disconnect meanwhile ends the wait too (it finishes the running operation).
  if (busy_) loop.exec();
  // A failure on a standing connection (a missing file, say) returns false; without a connection
  // or with a lost one it throws.
  if (!ok && (!connection_ || connection_->lost())) {
    connected_ = false;
    throw FtpError(ftpErrConnectionLost);
  }
  return ok;
}

// Nothing when the file is not there.
std::optional<qint64> SftpControl::StoredSize(const QString& name) {
  requireIdleConnection();
  const QString target = pathOf(name);
  if (target.isEmpty()) throw FtpError(ftpErrBadArgument);
  std::optional<qint64> size;
  runAndWait([target, &size](SftpConnection& connection) {
    // An absent size makes work report failure, but runAndWait throws only when the connection is
    // gone.
    size = connection.size(target);
    return size.has_value();
  });
  return size;
}

std::optional<std::vector<SftpEntry>> SftpControl::ListEntries() {
  requireIdleConnection();
  log_.command("LIST " + currentDir_);
  std::optional<std::vector<SftpEntry>> entries;
  const QString folder = currentDir_;
  try {
    runAndWait([folder, &entries](SftpConnection& connection) {
      entries = connection.list(folder, kListingLimit);
      return entries.has_value();
    });
  } catch (const FtpError& e) {
    // A lost connection becomes an error event and nothing, instead of an exception.
    emit OnError(e.number(), connection_ ? connection_->error() : e.description());
    return std::nullopt;
  }
  if (!entries) emit OnError(ftpErrCommandRefused, connection_->error());
  return entries;
}

std::optional<RemoteSizes> SftpControl::FolderSizes() {
  const auto entries = ListEntries();
  if (!entries) return std::nullopt;
  RemoteSizes sizes;
  for (const SftpEntry& entry : *entries)
    if (!entry.folder) sizes[entry.name] = entry.size;
  return sizes;
}

}  // namespace albryn::upload
