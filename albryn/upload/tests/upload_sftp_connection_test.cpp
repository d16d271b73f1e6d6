// The SFTP connection against a real sshd on 127.0.0.1: host keys, logins, stores, renames,
// listings and a cut or aborted connection.
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QThread>
#include <QTemporaryDir>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QtTest>

#include "ftp_test_servers.h"
#include "sftp_connection.h"
#include "sftp_test_servers.h"

using namespace albryn::upload;
using namespace albryn::upload::testing;

namespace {

// A test's own SSH folder (known_hosts, the user's keys) and a server that knows the user's key.
struct Fixture {
  QTemporaryDir dir;
  QString ssh = dir.filePath("ssh"), hostKey = dir.filePath("host_key");
  std::unique_ptr<Sshd> server;

  explicit Fixture(const QString& passphrase = {}) {
    QDir().mkpath(ssh);
    makeUserKey(ssh + "/id_ed25519", passphrase);
    QFile::copy(ssh + "/id_ed25519.pub", dir.filePath("authorized_keys"));
    server = std::make_unique<Sshd>(dir.filePath("server"), dir.filePath("authorized_keys"), hostKey);
    port = server->port();
  }
  SftpLogin login() const { return {"127.0.0.1", port, "root", {}, ssh, 10000, 10000}; }
  quint16 port = 0;
  // Opens, trusts the host key and logs in.
  bool connect(SftpConnection& connection) const {
    return connection.open(login()) && (connection.hostKeyState() == HostKeyState::Known || connection.trustHostKey()) &&
           connection.authenticate();
  }
  // ssh-keygen's fingerprint of the server's host key.
  QString fingerprint() const {
    QProcess keygen;
    keygen.start("ssh-keygen", {"-l", "-E", "sha256", "-f", hostKey + ".pub"});
    keygen.waitForFinished(10000);
    return QString::fromUtf8(keygen.readAllStandardOutput()).section(' ', 1, 1);
  }
};

}  // namespace

class SftpConnectionTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { qunsetenv("SSH_AUTH_SOCK"); }

  // A server that accepts the connection and then says nothing: open() gives up at the connect
  // limit instead of waiting for ever.
  void silentServerTimesOut() {
    QTemporaryDir dir;
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    QVERIFY(::bind(listener, reinterpret_cast<sockaddr*>(&address), length) == 0 && ::listen(listener, 4) == 0);
    QVERIFY(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0);
    auto closeListener = qScopeGuard([&] { ::close(listener); });
    SftpConnection connection;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!connection.open({"127.0.0.1", ntohs(address.sin_port), "root", {}, dir.filePath("ssh"), 1000, 1000}));
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(connection.error().startsWith("Cannot connect to 127.0.0.1"));
  }

  // Unknown, then written to known_hosts and known to a second connection, then refused as
  // changed once the server shows another key on the same address, also to OpenSSH's ssh.
  void hostKeys() {
    Fixture f;
    START_SSHD(*f.server);
    SftpConnection first;
    QVERIFY2(first.open(f.login()), qPrintable(first.error()));
    QCOMPARE(first.hostKeyState(), HostKeyState::Unknown);
    QCOMPARE(first.hostKey().type, QString("ssh-ed25519"));
    QCOMPARE(first.hostKey().fingerprint, f.fingerprint());
    QVERIFY(first.trustHostKey());
    QVERIFY2(first.authenticate(), qPrintable(first.error()));

    SftpConnection second;
    QVERIFY(second.open(f.login()));
    QCOMPARE(second.hostKeyState(), HostKeyState::Known);
    // The entry is OpenSSH's: ssh-keygen finds the host in the file.
    QProcess find;
    find.start("ssh-keygen", {"-F", QString("[127.0.0.1]:%1").arg(f.port), "-f", f.ssh + "/known_hosts"});
    find.waitForFinished(10000);
    QCOMPARE(find.exitCode(), 0);

    f.server.reset();
    Sshd other(f.dir.filePath("other"), f.dir.filePath("authorized_keys"), f.dir.filePath("other_key"), f.port);
    START_SSHD(other);
    SftpConnection third;
    QVERIFY(third.open(f.login()));
    QCOMPARE(third.hostKeyState(), HostKeyState::Changed);
  }

  // Keys that need a passphrase are named; a wrong passphrase fails, the right one logs in. A
  // refused login says what the server offers.
  void keyWithPassphrase() {
    Fixture f("open sesame");
    START_SSHD(*f.server);
    SftpConnection connection;
    QVERIFY(connection.open(f.login()));
    QVERIFY(connection.trustHostKey());
    QVERIFY(!connection.authenticate());
    QCOMPARE(connection.error(), QString("The server refused the login; it offers: publickey"));
    QCOMPARE(connection.lockedKeys(), QStringList{f.ssh + "/id_ed25519"});
    QVERIFY(!connection.unlockAndAuthenticate(f.ssh + "/id_ed25519", "wrong"));
    QVERIFY(connection.error().startsWith("The passphrase does not open"));
    QVERIFY2(connection.unlockAndAuthenticate(f.ssh + "/id_ed25519", "open sesame"), qPrintable(connection.error()));
    QVERIFY(connection.homeFolder().has_value());
  }

  // The agent named by SSH_AUTH_SOCK holds the only copy of the key: the login goes through it.
  void agentLogin() {
    Fixture f;
    START_SSHD(*f.server);
    const QString socket = f.dir.filePath("agent.sock");
    QProcess agent;
    agent.start("ssh-agent", {"-D", "-a", socket});
    QVERIFY(agent.waitForStarted(5000));
    auto stop = qScopeGuard([&] {
      qunsetenv("SSH_AUTH_SOCK");
      agent.kill();
      agent.waitForFinished(5000);
    });
    for (int i = 0; i < 100 && !QFile::exists(socket); ++i) QThread::msleep(50);
    qputenv("SSH_AUTH_SOCK", socket.toUtf8());
    QProcess add;
    add.start("ssh-add", {f.ssh + "/id_ed25519"});
    QVERIFY(add.waitForFinished(10000) && add.exitCode() == 0);
    QVERIFY(QFile::remove(f.ssh + "/id_ed25519"));
    SftpConnection connection;
    QVERIFY2(f.connect(connection), qPrintable(connection.error()));
    QVERIFY(connection.lockedKeys().isEmpty());
  }

  // A password server without posix-rename: the wrong password is refused and the message
  // names what the server offers; the right one logs in and stores a file. A rename over an
  // existing file is the server's refusal (not a lost connection), so the old copy can be
  // removed first.
  void passwordLogin() {
    QTemporaryDir dir;
    const QString root = dir.filePath("root");
    QDir().mkpath(root);
    PasswordSftpServer server(root, "ann", "s3cret", dir.filePath("host_key"));
    QVERIFY2(server.running(), qPrintable(server.error()));
    SftpLogin login{"127.0.0.1", server.port(), "ann", "wrong", dir.filePath("ssh"), 10000, 10000};
    SftpConnection refused;
    QVERIFY2(refused.open(login), qPrintable(refused.error()));
    QVERIFY(refused.trustHostKey());
    QVERIFY(!refused.authenticate());
    QVERIFY(!refused.lost());
    QCOMPARE(refused.error(), QString("The server refused the login; it offers: password"));

    login.password = "s3cret";
    SftpConnection connection;
    QVERIFY(connection.open(login));
    QCOMPARE(connection.hostKeyState(), HostKeyState::Known);
    QVERIFY2(connection.authenticate(), qPrintable(connection.error()));
    QCOMPARE(connection.homeFolder(), QString("/"));
    writeFile(dir.filePath("local.bin"), "new bytes");
    writeFile(root + "/page.html", "old bytes");
    std::atomic_bool cancel = false;
    QVERIFY2(connection.put(dir.filePath("local.bin"), "/page.html.part", {}, cancel), qPrintable(connection.error()));
    QVERIFY(!connection.atomicRename());
    QVERIFY(!connection.rename("/page.html.part", "/page.html"));
    QVERIFY(!connection.lost());
    QCOMPARE(readFile(root + "/page.html"), QByteArray("old bytes"));
    QVERIFY(connection.remove("/page.html"));
    QVERIFY2(connection.rename("/page.html.part", "/page.html"), qPrintable(connection.error()));
    QCOMPARE(readFile(root + "/page.html"), QByteArray("new bytes"));
  }

  // A stored file arrives byte for byte; a rename over an existing file replaces it in one step
  // (posix-rename: the old name never goes missing); names outside ASCII survive both ways, and
  // a size beyond 4 GB is listed whole.
  void storeRenameAndList() {
    Fixture f;
    START_SSHD(*f.server);
    SftpConnection connection;
    QVERIFY2(f.connect(connection), qPrintable(connection.error()));
    QVERIFY(connection.atomicRename());
    QCOMPARE(connection.homeFolder(), f.server->site());
    const QString folder = f.server->site() + QString::fromUtf8("/Ferien é 日本");
    QVERIFY(connection.makeFolder(folder));
    QVERIFY(!connection.makeFolder(folder));
    QVERIFY(connection.isFolder(folder));

    const QByteArray bytes = randomBytes(1'000'000, 7);
    const QString local = f.dir.filePath("local.bin");
    writeFile(local, bytes);
    const QString name = folder + QString::fromUtf8("/straße.jpg");
    writeFile(name, "old picture");
    std::atomic_bool cancel = false;
    qint64 lastProgress = 0;
    QVERIFY2(connection.put(local, name + ".part", [&](qint64 sent) { lastProgress = sent; }, cancel),
             qPrintable(connection.error()));
    QCOMPARE(lastProgress, bytes.size());
    QCOMPARE(connection.size(name + ".part"), qint64(bytes.size()));
    QVERIFY2(connection.rename(name + ".part", name), qPrintable(connection.error()));
    QCOMPARE(readFile(name), bytes);
    QVERIFY(!QFile::exists(name + ".part"));

    QFile big(folder + "/big.bin");
    QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(qint64(5) << 30));
    big.close();
    QVERIFY(connection.makeFolder(folder + "/sub"));
    const auto entries = connection.list(folder, 100);
    QVERIFY2(entries, qPrintable(connection.error()));
    QMap<QString, SftpEntry> byName;
    for (const SftpEntry& entry : *entries) byName[entry.name] = entry;
    QCOMPARE(byName.keys(), (QStringList{"big.bin", "straße.jpg", "sub"}));
    QCOMPARE(byName["big.bin"].size, qint64(5) << 30);
    QVERIFY(byName["sub"].folder && !byName["big.bin"].folder);
    // A listing over its limit is refused rather than cut short.
    QVERIFY(!connection.list(folder, 2));
    QVERIFY(connection.error().contains("more than 2 entries"));

    QVERIFY(connection.remove(name));
    QVERIFY(!connection.remove(name));
    QVERIFY(!connection.lost());
    QVERIFY(connection.removeFolder(folder + "/sub"));
  }

  // abort() from another thread ends a running store at once, and a connection cut by the
  // server fails the store: both count as a lost connection, not as the server's refusal.
  void abortedAndCutStores() {
    Fixture f;
    START_SSHD(*f.server);
    const QString local = f.dir.filePath("large.bin");
    writeFile(local, randomBytes(64 * 1024 * 1024, 3));
    for (const bool cut : {false, true}) {
      SftpConnection connection;
      QVERIFY2(f.connect(connection), qPrintable(connection.error()));
      std::atomic_bool cancel = false;
      bool stopped = false;
      QElapsedTimer clock;
      clock.start();
      const bool stored = connection.put(local, f.server->site() + "/large.bin", [&](qint64 sent) {
        if (sent < 1024 * 1024 || stopped) return;
        stopped = true;
        if (cut)
          f.server->cutConnections();
        else
          std::thread([&connection] { connection.abort(); }).join();
      }, cancel);
      QVERIFY(!stored);
      QVERIFY(connection.lost());
      QVERIFY(!connection.connected());
      QVERIFY(clock.elapsed() < 5000);
    }
  }
};

QTEST_GUILESS_MAIN(SftpConnectionTest)
#include "upload_sftp_connection_test.moc"
