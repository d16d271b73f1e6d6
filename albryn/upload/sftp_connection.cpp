/*
 * Runs one SFTP session over libssh as blocking calls. open connects and reads the server's host
 * key, hostKeyState and trustHostKey decide on that key against known_hosts, and authenticate or
 * unlockAndAuthenticate log in and open the SFTP channel that every file call needs through
 * ready(). Each call returns false or nothing on failure and leaves a message in error_. lost_
 * tells a dropped connection (fail) from a server's refusal (refuse), and sftpFail picks between
 * them by the SFTP status. abort may come from another thread: it shuts the socket so that the
 * blocking call on the worker ends, and close frees the session afterwards.
 */
#include "sftp_connection.h"

#include <fcntl.h>
#include <libssh/libssh.h>
#include <libssh/sftp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <memory>

#include "safe_file_writer.h"
#include "sftp_posix_rename.h"

namespace albryn::upload {

namespace {

// OpenSSH's server takes requests of up to 256 KiB; large writes keep the round trips few.
constexpr qint64 kChunkBytes = 240 * 1024;
// A listing entry's name longer than this is not a name a site uses: it is left out.
constexpr int kLongestName = 4096;
// Key files authenticate tries in this order inside the site's SSH folder, once the agent has not
// logged in.
constexpr const char* kKeyNames[] = {"id_ed25519", "id_ecdsa", "id_rsa", "id_ecdsa_sk", "id_ed25519_sk", "id_dsa"};

QByteArray bytes(const QString& text) { return text.toUtf8(); }

QString statusText(int code) {
  switch (code) {
    case SSH_FX_NO_SUCH_FILE: return QStringLiteral("no such file or folder");
    case SSH_FX_PERMISSION_DENIED: return QStringLiteral("permission denied");
    case SSH_FX_FILE_ALREADY_EXISTS: return QStringLiteral("it exists already");
    case SSH_FX_OP_UNSUPPORTED: return QStringLiteral("the server does not support it");
    default: return QStringLiteral("the server refused it (SFTP status %1)").arg(code);
  }
}

QString methodNames(int methods) {
  QStringList names;
  if (methods & SSH_AUTH_METHOD_PUBLICKEY) names << "publickey";
  if (methods & SSH_AUTH_METHOD_PASSWORD) names << "password";
  if (methods & SSH_AUTH_METHOD_INTERACTIVE) names << "keyboard-interactive";
  if (methods & SSH_AUTH_METHOD_GSSAPI_MIC) names << "gssapi-with-mic";
  if (methods & SSH_AUTH_METHOD_HOSTBASED) names << "hostbased";
  return names.isEmpty() ? QStringLiteral("none") : names.join(", ");
}

struct KeyFree {
  void operator()(ssh_key key) const { ssh_key_free(key); }
};
using KeyPtr = std::unique_ptr<ssh_key_struct, KeyFree>;
struct AttributesFree {
  void operator()(sftp_attributes attributes) const { sftp_attributes_free(attributes); }
};
using AttributesPtr = std::unique_ptr<sftp_attributes_struct, AttributesFree>;

}  // namespace

SftpConnection::SftpConnection() = default;
SftpConnection::~SftpConnection() { close(); }

// Marks the connection lost when it was aborted or is no longer connected, so the caller can tell
// a broken link from a refused request. The message takes libssh's last error only while a session
// exists and no abort happened.
bool SftpConnection::fail(const QString& what) {
  lost_ = aborted_ || !connected();
  error_ = what + ": " + (aborted_ ? QStringLiteral("the connection was closed")
                          : session_ ? QString::fromUtf8(ssh_get_error(session_))
                                     : QStringLiteral("not connected"));
  return false;
}

// A status from the server is its answer; without one the connection failed.
bool SftpConnection::refuse(const QString& why) {
  lost_ = false;
  error_ = why;
  return false;
}

bool SftpConnection::sftpFail(const QString& what) {
  // Because ready() cleared the status before the request, SSH_FX_OK here means the server sent no
  // status, so the failure is the connection's.
  const int status = sftp_ ? sftp_get_error(sftp_) : SSH_FX_OK;
  if (status == SSH_FX_OK || status == SSH_FX_CONNECTION_LOST || status == SSH_FX_NO_CONNECTION || aborted_ ||
      !connected()) {
    fail(what);
    // lost_ is set again after fail(), because fail() leaves it false while the socket still looks
    // connected.
    lost_ = true;
    return false;
  }
  return refuse(what + ": " + statusText(status));
}

// libssh keeps the last status the server sent until another comes: it is cleared before each
// request, so that a failure without a status is told apart as the connection's.
bool SftpConnection::ready() {
  if (!sftp_) return false;
  sftp_->errnum = SSH_FX_OK;
  return true;
}

bool SftpConnection::connected() const {
  // An aborted session counts as disconnected even before libssh notices the shut socket.
  return session_ && !aborted_ && ssh_is_connected(session_) == 1;
}

void SftpConnection::abort() {
  aborted_ = true;
  const int socket = socket_.load();
  // Ends the blocking call on the worker thread; the descriptor stays open until close().
  if (socket >= 0) ::shutdown(socket, SHUT_RDWR);
}

void SftpConnection::close() {
  // The channel is freed before the session it runs on.
  if (sftp_) sftp_free(sftp_);
  sftp_ = nullptr;
  if (session_) {
    // socket_ is reset first, so an abort() after this point shuts down nothing.
    socket_ = -1;
    // After abort() the socket is already shut, so the session is only freed.
    if (!aborted_) ssh_disconnect(session_);
    ssh_free(session_);
  }
  session_ = nullptr;
}

bool SftpConnection::open(const SftpLogin& login) {
  // Any earlier session is closed and the flags are reset, so a reopened connection starts from
  // nothing.
  close();
  aborted_ = false;
  lost_ = false;
  login_ = login;
  lockedKeys_.clear();
  session_ = ssh_new();
  if (!session_) return fail("No SSH session");
  const int port = login.port;
  // Milliseconds become microseconds for libssh: connectTimeoutMs 10000 gives 10,000,000.
  const long connectUsec = long(login.connectTimeoutMs) * 1000;
  const int noDelay = 1;
  const bool noConfig = false;
  const QByteArray knownHosts = bytes(login.sshFolder + "/known_hosts");
  // The user's ~/.ssh/config is not read: the site's own fields say where to connect.
  ssh_options_set(session_, SSH_OPTIONS_PROCESS_CONFIG, &noConfig);
  ssh_options_set(session_, SSH_OPTIONS_HOST, bytes(login.host).constData());
  ssh_options_set(session_, SSH_OPTIONS_PORT, &port);
  ssh_options_set(session_, SSH_OPTIONS_USER, bytes(login.user).constData());
  ssh_options_set(session_, SSH_OPTIONS_TIMEOUT_USEC, &connectUsec);
  ssh_options_set(session_, SSH_OPTIONS_NODELAY, &noDelay);
  ssh_options_set(session_, SSH_OPTIONS_SSH_DIR, bytes(login.sshFolder).constData());
  ssh_options_set(session_, SSH_OPTIONS_KNOWNHOSTS, knownHosts.constData());
  if (ssh_connect(session_) != SSH_OK) return fail("Cannot connect to " + login.host);
  // The descriptor is kept so that abort() can shut it from another thread.
  socket_ = ssh_get_fd(session_);
  const long replyUsec = long(login.replyTimeoutMs) * 1000;
  // The connect timeout applies only to ssh_connect; every later request waits up to the reply
  // timeout.
  ssh_options_set(session_, SSH_OPTIONS_TIMEOUT_USEC, &replyUsec);

  ssh_key key = nullptr;
  if (ssh_get_server_publickey(session_, &key) != SSH_OK) return fail("No host key");
  const KeyPtr owned(key);
  unsigned char* hash = nullptr;
  size_t length = 0;
  if (ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &length) != 0) return fail("No host key");
  char* fingerprint = ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, length);
  // The key type and SHA-256 fingerprint are kept for the user. open does not compare the key with
  // known_hosts; hostKeyState does that.
  hostKey_ = {QString::fromUtf8(ssh_key_type_to_char(ssh_key_type(key))), QString::fromUtf8(fingerprint)};
  ssh_string_free_char(fingerprint);
  ssh_clean_pubkey_hash(&hash);
  return true;
}

// A host known with a key of another type counts as changed: OpenSSH refuses it too.
HostKeyState SftpConnection::hostKeyState() {
  switch (ssh_session_is_known_server(session_)) {
    case SSH_KNOWN_HOSTS_OK: return HostKeyState::Known;
    case SSH_KNOWN_HOSTS_CHANGED:
    case SSH_KNOWN_HOSTS_OTHER: return HostKeyState::Changed;
    // Any other answer, including an unknown host or an error reading known_hosts, counts as
    // Unknown.
    default: return HostKeyState::Unknown;
  }
}

bool SftpConnection::trustHostKey() {
  // A folder made here is the owner's only, as OpenSSH makes it; an existing one is left as it is.
  if (!QDir(login_.sshFolder).exists()) {
    QDir().mkpath(login_.sshFolder);
    QFile::setPermissions(login_.sshFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  // Adds the current server's key to the known_hosts file that open set.
  if (ssh_session_update_known_hosts(session_) != SSH_OK) return fail("Cannot write known_hosts");
  return true;
}

bool SftpConnection::authenticate() {
  // "none" fails on every real server and tells which methods it offers.
  int result = ssh_userauth_none(session_, nullptr);
  // An error means the connection failed; a success means the server needs no login, so the
  // channel opens at once.
  if (result == SSH_AUTH_ERROR) return fail("Login failed");
  if (result == SSH_AUTH_SUCCESS) return openChannel();
  const int methods = ssh_userauth_list(session_, nullptr);
  // Kept for later refusal messages: a server offering public key and password gives "publickey,
  // password".
  offered_ = methodNames(methods);
  if (methods & SSH_AUTH_METHOD_PUBLICKEY) {
    // The agent is tried only when SSH_AUTH_SOCK names one.
    if (!qEnvironmentVariableIsEmpty("SSH_AUTH_SOCK") && ssh_userauth_agent(session_, nullptr) == SSH_AUTH_SUCCESS)
      return openChannel();
    // A missing or locked key file does not stop the loop; only a dropped connection does.
    for (const char* name : kKeyNames) {
      const QString file = login_.sshFolder + "/" + name;
      if (!QFile::exists(file)) continue;
      if (tryKey(file, nullptr)) return openChannel();
      if (!connected()) return fail("Login failed");
    }
  }
  // A password is sent only when the server offers that method and one was given. A denial falls
  // through to the refusal below.
  if ((methods & SSH_AUTH_METHOD_PASSWORD) && !login_.password.isEmpty()) {
    result = ssh_userauth_password(session_, nullptr, bytes(login_.password).constData());
    if (result == SSH_AUTH_SUCCESS) return openChannel();
    if (result == SSH_AUTH_ERROR) return fail("Login failed");
  }
  // This is a refusal rather than a failure: the server answered, and the connection may still
  // take a passphrase through unlockAndAuthenticate.
  return refuse("The server refused the login; it offers: " + offered_);
}

// A key that cannot be read without a passphrase is noted for unlockAndAuthenticate.
bool SftpConnection::tryKey(const QString& file, const char* passphrase) {
  ssh_key key = nullptr;
  if (ssh_pki_import_privkey_file(bytes(file).constData(), passphrase, nullptr, nullptr, &key) != SSH_OK) {
    // Any import failure without a passphrase is noted, whether the key is locked or unreadable.
    if (!passphrase) lockedKeys_ << file;
    return false;
  }
  const KeyPtr owned(key);
  return ssh_userauth_publickey(session_, nullptr, key) == SSH_AUTH_SUCCESS;
}

bool SftpConnection::unlockAndAuthenticate(const QString& keyFile, const QString& passphrase) {
  ssh_key key = nullptr;
  if (ssh_pki_import_privkey_file(bytes(keyFile).constData(), bytes(passphrase).constData(), nullptr, nullptr,
                                  &key) != SSH_OK) {
    // A wrong passphrase is a refusal, so the same connection can take another try.
    return refuse("The passphrase does not open " + keyFile);
  }
  const KeyPtr owned(key);
  if (ssh_userauth_publickey(session_, nullptr, key) == SSH_AUTH_SUCCESS) return openChannel();
  if (!connected()) return fail("Login failed");
  return refuse("The server refused the key " + keyFile + "; it offers: " + offered_);
}

bool SftpConnection::openChannel() {
  sftp_ = sftp_new(session_);
  if (!sftp_) return fail("No SFTP channel");
  // A failed start of the channel is reported as a failure, not a refusal, so lost_ depends on
  // whether the connection is still up.
  if (sftp_init(sftp_) != SSH_OK) return fail("The server offers no SFTP");
  return true;
}

bool SftpConnection::atomicRename() const {
  // Only version "1" of the extension counts; without it, rename uses the plain SFTP request.
  return sftp_ && sftp_extension_supported(sftp_, "posix-rename@openssh.com", "1");
}

std::optional<QString> SftpConnection::homeFolder() {
  // The comma operator records the message through fail() and still returns nothing.
  if (!ready()) return fail("Not connected"), std::nullopt;
  // Resolving "." gives the absolute login folder.
  char* path = sftp_canonicalize_path(sftp_, ".");
  if (!path) return sftpFail("Cannot find the login folder"), std::nullopt;
  QString home = QString::fromUtf8(path);
  ssh_string_free_char(path);
  return home;
}

std::optional<qint64> SftpConnection::size(const QString& path) {
  if (!ready()) return fail("Not connected"), std::nullopt;
  const AttributesPtr attributes(sftp_stat(sftp_, bytes(path).constData()));
  if (!attributes) return sftpFail("Cannot read the size of " + path), std::nullopt;
  return qint64(attributes->size);
}

bool SftpConnection::isFolder(const QString& path) {
  if (!ready()) return fail("Not connected");
  const AttributesPtr attributes(sftp_stat(sftp_, bytes(path).constData()));
  if (!attributes) return sftpFail("Cannot enter " + path);
  if (attributes->type == SSH_FILEXFER_TYPE_DIRECTORY) return true;
  return refuse("Cannot enter " + path + ": not a folder");
}

bool SftpConnection::makeFolder(const QString& path) {
  if (!ready()) return fail("Not connected");
  // On failure, sftpFail records why and returns false.
  return sftp_mkdir(sftp_, bytes(path).constData(), 0755) == SSH_OK || sftpFail("Cannot make " + path);
}

bool SftpConnection::removeFolder(const QString& path) {
  if (!ready()) return fail("Not connected");
  return sftp_rmdir(sftp_, bytes(path).constData()) == SSH_OK || sftpFail("Cannot remove " + path);
}

bool SftpConnection::remove(const QString& path) {
  if (!ready()) return fail("Not connected");
  return sftp_unlink(sftp_, bytes(path).constData()) == SSH_OK || sftpFail("Cannot delete " + path);
}

bool SftpConnection::rename(const QString& from, const QString& to) {
  if (!ready()) return fail("Not connected");
  const QString what = "Cannot rename " + from + " to " + to;
  if (!atomicRename())
    return sftp_rename(sftp_, bytes(from).constData(), bytes(to).constData()) == SSH_OK || sftpFail(what);
  // Waits at most the reply timeout; a negative status means no reply came in time.
  const int status = posixRename(sftp_, from, to, login_.replyTimeoutMs);
  if (status == SSH_FX_OK) return true;
  if (status < 0) {
    // The reply did not come: what else the channel brings cannot be told apart any more.
    abort();
    return fail(what);
  }
  return sftpFail(what);
}

// limit caps the accepted entries: with limit 2, a third valid entry makes the whole listing a
// refusal.
std::optional<std::vector<SftpEntry>> SftpConnection::list(const QString& path, int limit) {
  if (!ready()) return fail("Not connected"), std::nullopt;
  sftp_dir dir = sftp_opendir(sftp_, bytes(path).constData());
  if (!dir) return sftpFail("Cannot list " + path), std::nullopt;
  std::vector<SftpEntry> entries;
  bool tooMany = false;
  while (sftp_attributes raw = sftp_readdir(sftp_, dir)) {
    const AttributesPtr attributes(raw);
    const QByteArray name(attributes->name ? attributes->name : "");
    // Entries that are empty, "." or "..", longer than kLongestName, or contain '/' are skipped
    // and do not count toward the limit.
    if (name.isEmpty() || name == "." || name == ".." || name.size() > kLongestName || name.contains('/')) continue;
    if (int(entries.size()) == limit) {
      tooMany = true;
      break;
    }
    SftpEntry entry{QString::fromUtf8(name), qint64(attributes->size), qint64(attributes->mtime),
                    attributes->type == SSH_FILEXFER_TYPE_DIRECTORY, attributes->type == SSH_FILEXFER_TYPE_SYMLINK};
    entries.push_back(entry);
  }
  // sftp_readdir returns null both at the end and on an error; only eof tells them apart.
  const bool complete = tooMany || sftp_dir_eof(dir);
  sftp_closedir(dir);
  // Too many entries is a refusal, not a lost connection.
  if (tooMany) {
    refuse(QString("The listing of %1 has more than %2 entries").arg(path).arg(limit));
    return std::nullopt;
  }
  if (!complete) return sftpFail("Cannot list " + path), std::nullopt;
  // A link to a folder is entered like one.
  for (SftpEntry& entry : entries) {
    if (!entry.link) continue;
    const AttributesPtr target(sftp_stat(sftp_, bytes(path + "/" + entry.name).constData()));
    // A broken link, or one whose target cannot be read, counts as not a folder; its size stays
    // the link's own.
    entry.folder = target && target->type == SSH_FILEXFER_TYPE_DIRECTORY;
  }
  return entries;
}

bool SftpConnection::put(const QString& local, const QString& path, const std::function<void(qint64)>& progress,
                         const std::atomic_bool& cancel) {
  if (!ready()) return fail("Not connected");
  QFile source(local);
  if (!source.open(QIODevice::ReadOnly)) {
    return refuse("Cannot read " + local);
  }
  // An existing file at path is truncated; a partial store leaves a shorter file there.
  sftp_file target = sftp_open(sftp_, bytes(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!target) return sftpFail("Cannot store " + path);
  QByteArray chunk(kChunkBytes, Qt::Uninitialized);
  qint64 sent = 0;
  bool ok = true;
  // Cancel is checked before each chunk. A 500 KiB file goes as 240, 240 and 20 KiB, and progress
  // reports 245760, 491520 and 512000 bytes.
  while (ok) {
    if (cancel) {
      ok = refuse(QStringLiteral("Cancelled"));
      break;
    }
    const qint64 read = source.read(chunk.data(), chunk.size());
    if (read < 0) {
      ok = refuse("Cannot read " + local);
    } else if (read == 0) {
      break;
    } else if (sftp_write(target, chunk.constData(), size_t(read)) != read) {
      ok = sftpFail("Cannot store " + path);
    } else {
      sent += read;
      if (progress) progress(sent);
    }
  }
  // The close is the server's last word on the file: a failed close is a failed store.
  if (sftp_close(target) != SSH_NO_ERROR && ok) ok = sftpFail("Cannot store " + path);
  return ok;
}

// Returns the bytes received. target is written but not committed here.
std::optional<qint64> SftpConnection::get(const QString& path, SafeFileWriter& target,
                                          const std::function<void(qint64)>& progress, const std::atomic_bool& cancel) {
  if (!ready()) return fail("Not connected"), std::nullopt;
  sftp_file source = sftp_open(sftp_, bytes(path).constData(), O_RDONLY, 0);
  if (!source) return sftpFail("Cannot fetch " + path), std::nullopt;
  QByteArray chunk(kChunkBytes, Qt::Uninitialized);
  qint64 received = 0;
  bool ok = true;
  while (ok) {
    if (cancel) {
      ok = refuse(QStringLiteral("Cancelled"));
      break;
    }
    const ssize_t read = sftp_read(source, chunk.data(), size_t(chunk.size()));
    if (read < 0) {
      ok = sftpFail("Cannot fetch " + path);
    } else if (read == 0) {
      break;
    } else if (!target.write(chunk.constData(), read)) {
      ok = refuse("Cannot write " + target.fileName() + ": " + target.errorString());
    } else {
      received += read;
      if (progress) progress(received);
    }
  }
  // The close result is ignored: the bytes already arrived, and a failure was recorded above.
  sftp_close(source);
  if (!ok) return std::nullopt;
  return received;
}

}  // namespace albryn::upload
