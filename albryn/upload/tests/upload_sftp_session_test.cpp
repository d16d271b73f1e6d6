// The upload session over SFTP against a real sshd on 127.0.0.1: the same session rules as over
// FTP (temporary name, size check, rename into place, pages last, retries, Cancel), with the
// dialogs answered by the scripted services.
#include <QDir>
#include <QElapsedTimer>
#include <QtTest>
#include <memory>

#include "ftp_test_servers.h"
#include "image_operations.h"
#include "sandbox.h"
#include "scripted_dialog_services.h"
#include "sftp_control.h"
#include "sftp_test_servers.h"
#include "upload_session.h"

using namespace albryn;
using namespace albryn::upload;
using namespace albryn::upload::testing;
using ui::Message;
using ui::MessageButtons;
using ui::MessageIcon;

namespace {

QString newFolder(const char* name) {
  return QString::fromStdString(albryn::testing::sandbox().newFolder(name).string());
}

// A generated album: three pages and two pictures, the first of pictureSize bytes.
struct Album {
  QString pictures = newFolder("pictures"), out = newFolder("out");
  UploadInput input;
  std::map<QString, QByteArray> expected;  // remote name -> bytes

  Album(const QString& host, qsizetype pictureSize) {
    input.host = host;
    input.userName = "root";
    input.security = FtpSecurity::Sftp;
    input.pagePath = out + "/album.html";
    input.outputFolder = out + "/";
    input.outputBaseName = "album";
    for (const QString page : {"album.html", "albumLink.html", "albumMain.html"}) {
      const QByteArray text = "<HTML><FRAMESET>" + page.toUtf8() + "</FRAMESET></HTML>\r\n";
      writeFile(out + "/" + page, text);
      expected[page] = text;
    }
    writeFile(pictures + "/first.jpg", pictureBytes(pictureSize, 1));
    writeFile(pictures + "/zweite.jpg", pictureBytes(200'000, 2));
    input.records.push_back({"First", pictures + "/", "first", ".jpg", "first", "first"});
    input.records.push_back({"Second", pictures + "/", "zweite", ".jpg", "zweite", "zweite"});
    expected["first.jpg"] = readFile(pictures + "/first.jpg");
    expected["zweite.jpg"] = readFile(pictures + "/zweite.jpg");
  }
};

// An sshd that knows the test's key, and a window whose SFTP control uses the test's SSH folder
// and trusts the server's key when asked.
struct Site {
  QString folder = newFolder("sftp");
  QString ssh = folder + "/ssh";
  std::unique_ptr<Sshd> server;
  ui::ScriptedDialogServices dialogs;
  SftpControl control;
  QList<SshHostKeyQuestion> questions;
  QString scratch = newFolder("cache") + "/Albryn";
  UploadSession session{control, UploadHooks{dialogs, ResizeImageFile, scratch, [](bool) {}, {},
                                             [](const QString&) {}, [] {}, 20}};

  Site() {
    QDir().mkpath(ssh);
    makeUserKey(ssh + "/id_ed25519");
    QFile::copy(ssh + "/id_ed25519.pub", folder + "/authorized_keys");
    server = std::make_unique<Sshd>(folder + "/server", folder + "/authorized_keys", folder + "/host_key");
    control.setHostKeyCheck([this](const SshHostKeyQuestion& question) {
      questions << question;
      return true;
    });
    FtpSettings limits;
    limits.logFile = scratch + "/FtpLog.log";
    limits.connectTimeoutMs = 5000;
    limits.replyTimeoutMs = 5000;
    limits.sshFolder = ssh;
    control.setSettings(limits);
  }
  QString address() const { return "127.0.0.1:" + QString::number(server->port()); }
  QString remote(const QString& folder) const { return server->site() + "/" + folder; }
};

Message completed(const QString& page, const QString& address) {
  return {"FTP Upload Complete.\r\nWeb Page: " + page + "\r\nCreated at: " + address, "Albryn Web Page FTP Upload",
          MessageIcon::Information, MessageButtons::Ok};
}

}  // namespace

class UploadSftpSessionTest : public QObject {
  Q_OBJECT
  const ImageLibrary library_;  // the upload checks that each picture reads as one

 private slots:
  void initTestCase() { qunsetenv("SSH_AUTH_SOCK"); }

  // Every file arrives byte for byte in a folder with a non-ASCII name made on the way; a page
  // that was there is replaced; no temporary copy is left; the host key was asked about once,
  // with its type and fingerprint, and known on the next connection, which sends only what
  // changed (by the folder's sizes and the publish record).
  void uploadsTheWholeAlbum() {
    Site site;
    START_SSHD(*site.server);
    Album album(site.address(), 300'000);
    album.input.remoteFolder = QString::fromUtf8("pics/Reise ü");
    const QString disk = site.remote(QString::fromUtf8("pics/Reise ü"));
    QDir().mkpath(disk);
    writeFile(disk + "/album.html", "the old page");
    album.input.onlyChanged = true;
    site.session.begin(album.input);

    QCOMPARE(site.dialogs.messages().size(), 1);
    QVERIFY2(site.dialogs.messages()[0].text.startsWith(
                 completed(QString::fromUtf8("/pics/Reise ü/album.html"), site.address()).text),
             qPrintable(site.dialogs.messages()[0].text));
    for (const auto& [name, bytes] : album.expected) QVERIFY2(readFile(disk + "/" + name) == bytes, qPrintable(name));
    QCOMPARE(QDir(disk).entryList(QDir::Files).size(), int(album.expected.size()));
    QCOMPARE(site.questions.size(), 1);
    QCOMPARE(site.questions[0].key.type, QString("ssh-ed25519"));
    QVERIFY(site.questions[0].key.fingerprint.startsWith("SHA256:"));

    writeFile(album.out + "/albumMain.html", "a changed page");
    album.expected["albumMain.html"] = "a changed page";
    site.session.begin(album.input);
    QCOMPARE(site.questions.size(), 1);
    QCOMPARE(site.dialogs.messages().size(), 2);
    QVERIFY2(site.dialogs.messages()[1].text.contains("1 file sent, 4 unchanged."),
             qPrintable(site.dialogs.messages()[1].text));
    QCOMPARE(readFile(disk + "/albumMain.html"), QByteArray("a changed page"));
  }

  // Over three SSH connections at once (the further ones find the host key that the first one
  // added): every file arrives, none left as a temporary copy.
  void sendsOverSeveralConnections() {
    Site site;
    START_SSHD(*site.server);
    FtpSettings settings = site.control.settings();
    settings.connections = 3;
    site.control.setSettings(settings);
    Album album(site.address(), 2'000'000);
    for (int i = 0; i < 6; ++i) {
      const QString name = "extra" + QString::number(i);
      writeFile(album.pictures + "/" + name + ".jpg", pictureBytes(500'000, quint32(10 + i)));
      album.input.records.push_back({name, album.pictures + "/", name, ".jpg", name, name});
      album.expected[name + ".jpg"] = readFile(album.pictures + "/" + name + ".jpg");
    }
    album.input.remoteFolder = "lanes";
    site.session.begin(album.input);
    QCOMPARE(site.dialogs.messages(), QList<Message>{completed("/lanes/album.html", site.address())});
    const QString status = site.session.statusText();
    QVERIFY(status.contains("Sending over up to 3 connections."));
    QVERIFY2(!status.contains("Not used"), qPrintable(status.split("\r\n").filter("Connection ").join("\n")));
    for (const auto& [name, bytes] : album.expected)
      QVERIFY2(readFile(site.remote("lanes/") + name) == bytes, qPrintable(name));
    QCOMPARE(QDir(site.remote("lanes")).entryList(QDir::Files).size(), int(album.expected.size()));
  }

  // The server's connection is cut while the big picture goes: the session connects again and
  // sends it whole; everything arrives.
  void retriesACutStore() {
    Site site;
    START_SSHD(*site.server);
    Album album(site.address(), 48 * 1024 * 1024);
    album.input.remoteFolder = "cut";
    bool cut = false;
    connect(&site.control, &SftpControl::OnProgress, &site.control, [&](qint64, qint64 sent, const QString& name) {
      if (cut || name != "first.jpg.part" || sent < 4 * 1024 * 1024) return;
      cut = true;
      site.server->cutConnections();
    });
    site.session.begin(album.input);
    QVERIFY(cut);
    QVERIFY2(site.dialogs.messages() == QList<Message>{completed("/cut/album.html", site.address())},
             qPrintable(site.session.statusText().left(3000)));
    QVERIFY(site.session.statusText().contains("Connection lost; reconnecting to send first.jpg (try 2 of 4)"));
    for (const auto& [name, bytes] : album.expected)
      QVERIFY2(readFile(site.remote("cut/") + name) == bytes, qPrintable(name));
    QCOMPARE(QDir(site.remote("cut")).entryList(QDir::Files).size(), int(album.expected.size()));
  }

  // Cancel during the big picture stops at once; its cut temporary copy is removed and no page
  // went.
  void cancelStopsAtOnce() {
    Site site;
    START_SSHD(*site.server);
    Album album(site.address(), 256 * 1024 * 1024);
    album.input.remoteFolder = "stop";
    QElapsedTimer sinceCancel;
    connect(&site.control, &SftpControl::OnProgress, &site.control, [&](qint64, qint64 sent, const QString&) {
      if (sinceCancel.isValid() || sent < 2 * 1024 * 1024) return;
      sinceCancel.start();
      site.session.cancel();
    });
    site.session.begin(album.input);
    QVERIFY(sinceCancel.isValid());
    QVERIFY2(sinceCancel.elapsed() < 2000, qPrintable(QString::number(sinceCancel.elapsed())));
    QCOMPARE(site.dialogs.messages(), QList<Message>{Message("FTP Upload Cancelled.", "Albryn Web Page FTP Upload",
                                                             MessageIcon::Information, MessageButtons::Ok)});
    QCOMPARE(QDir(site.remote("stop")).entryList(QDir::Files), QStringList());
  }

  // A password login to a server without posix-rename: a wrong password ends with the reason
  // and what the server offers; the right one sends the album, an existing page removed just
  // before its new copy is renamed into place.
  void passwordLoginWithoutAtomicRename() {
    const QString root = newFolder("password-site");
    ui::ScriptedDialogServices dialogs;
    SftpControl control;
    control.setSshFolder(newFolder("password-ssh"));
    control.setHostKeyCheck([](const SshHostKeyQuestion&) { return true; });
    const QString scratch = newFolder("cache") + "/Albryn";
    UploadSession session{control, UploadHooks{dialogs, ResizeImageFile, scratch, [](bool) {}, {},
                                               [](const QString&) {}, [] {}, 20}};
    PasswordSftpServer server(root, "ann", "s3cret", newFolder("password-key") + "/host_key");
    QVERIFY2(server.running(), qPrintable(server.error()));
    const QString address = "127.0.0.1:" + QString::number(server.port());
    Album album(address, 100'000);
    album.input.userName = "ann";
    album.input.password = "wrong";
    album.input.remoteFolder = "site";
    session.begin(album.input);
    QCOMPARE(dialogs.messages().size(), 1);
    QCOMPARE(dialogs.messages()[0].text, "FTP Connect Failed!\r\nThe server refused the login; it offers: password");

    QDir().mkpath(root + "/site");
    writeFile(root + "/site/album.html", "the old page");
    album.input.password = "s3cret";
    session.begin(album.input);
    QCOMPARE(dialogs.messages().last(), completed("/site/album.html", address));
    for (const auto& [name, bytes] : album.expected)
      QVERIFY2(readFile(root + "/site/" + name) == bytes, qPrintable(name));
    QCOMPARE(QDir(root + "/site").entryList(QDir::Files).size(), int(album.expected.size()));
  }

  // An unknown host key that the user declines, and a changed one, end before any login; the
  // reason is in the closing message.
  void refusesHostKeys() {
    Site site;
    START_SSHD(*site.server);
    Album album(site.address(), 1000);
    site.control.setHostKeyCheck([](const SshHostKeyQuestion&) { return false; });
    site.session.begin(album.input);
    QCOMPARE(site.dialogs.messages().size(), 1);
    QVERIFY2(site.dialogs.messages()[0].text.startsWith("FTP Connect Failed!\r\nThe host key of 127.0.0.1 (ssh-ed25519 SHA256:"),
             qPrintable(site.dialogs.messages()[0].text));

    // known_hosts names another key for this address.
    writeFile(site.ssh + "/known_hosts",
              QString("[127.0.0.1]:%1 ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIOMqqnkVzrm0SdG6UOoqKLsabgH5C9okWi0dh2l9GKJl\n")
                  .arg(site.server->port())
                  .toUtf8());
    site.control.setHostKeyCheck([](const SshHostKeyQuestion&) { return true; });
    site.session.begin(album.input);
    QCOMPARE(site.dialogs.messages().size(), 2);
    QVERIFY2(site.dialogs.messages()[1].text.contains("WARNING: the host key of 127.0.0.1 has changed"),
             qPrintable(site.dialogs.messages()[1].text));
  }
};

QTEST_GUILESS_MAIN(UploadSftpSessionTest)
#include "upload_sftp_session_test.moc"
