// Publishing again sends only what changed and removes what the album dropped, against real
// servers (pyftpdlib, vsftpd, vsftpd with TLS): the server's own command log shows what was sent
// and removed.
#include <QDir>
#include <QTimer>
#include <QFile>
#include <QtTest>
#include <sys/stat.h>

#include "automation/activation.h"
#include "ftp_client.h"
#include "ftp_test_servers.h"
#include "image_operations.h"
#include "publish_record.h"
#include "sandbox.h"
#include "scripted_dialog_services.h"
#include "upload_session.h"

using namespace albryn;
using namespace albryn::upload;
using namespace albryn::upload::testing;

namespace {

QString newFolder(const char* name) {
  return QString::fromStdString(albryn::testing::sandbox().newFolder(name).string());
}

// An album of pictures pic0.jpg ... with one index page, published to a real server.
struct Publish {
  RealServer server;
  QString pictures = newFolder("pictures");
  QString out = newFolder("out");
  ui::ScriptedDialogServices dialogs;
  FtpClient client;
  UploadSession session{client, UploadHooks{dialogs, {}, newFolder("cache"), [](bool) {}, {}, [](const QString&) {},
                                            [] {}, 20}};
  UploadInput input;

  Publish(const QString& kind, int pictureCount, const QStringList& pyArgs = {}, int maxRate = 0, int pictureSize = 20000)
      : server(kind, newFolder("server"), pyArgs, maxRate) {
    FtpSettings limits;
    limits.logFile = out + "/FtpLog.log";
    client.setSettings(limits);
    client.setCertificateCheck(
        [this](const FtpCertificateQuestion& q) { return certificateIs(q.certificate, server.certificate); });
    input.host = server.address();
    input.userName = server.user;
    input.password = server.password;
    input.security = server.tls() ? FtpSecurity::TlsRequired : FtpSecurity::Plain;
    input.remoteFolder = server.remote;
    input.pagePath = out + "/album.html";
    input.outputFolder = out + "/";
    input.outputBaseName = "album";
    input.onlyChanged = true;
    writeFile(input.pagePath, "<HTML>album</HTML>\r\n");
    for (int i = 0; i < pictureCount; ++i) {
      const QString base = "pic" + QString::number(i);
      writeFile(pictures + "/" + base + ".jpg", pictureBytes(pictureSize, quint32(i + 1)));
      input.records.push_back({base, pictures + "/", base, ".jpg", base, base});
    }
  }
  // Runs one session; the server's commands it caused.
  QStringList run() {
    const qsizetype before = server.commands().size();
    dialogs.clearRecords();
    UploadInput copy = input;
    session.begin(copy);
    return server.commands().mid(before);
  }
  QString closing() const { return dialogs.messages().isEmpty() ? QString() : dialogs.messages().last().text; }
  void sendOver(int connections) {
    FtpSettings settings = client.settings();
    settings.connections = connections;
    client.setSettings(settings);
  }
  // Whether every picture the server holds under its own name is whole.
  bool noCutPicture(int pictureCount, int pictureSize) const {
    for (int i = 0; i < pictureCount; ++i) {
      const QString name = server.path("pic" + QString::number(i) + ".jpg");
      if (QFile::exists(name) && readFile(name) != pictureBytes(pictureSize, quint32(i + 1))) return false;
    }
    return true;
  }
};

QStringList stores(const QStringList& commands) { return commands.filter(QRegularExpression("^STOR ")); }

// The most stores the server had running at once: from a STOR of a temporary name to the
// RNTO that puts it in place.
int mostAtOnce(const QStringList& commands) {
  int running = 0, most = 0;
  for (const QString& command : commands) {
    if (command.startsWith("STOR ")) most = qMax(most, ++running);
    if (command.startsWith("RNTO ")) --running;
  }
  return most;
}

}  // namespace

class UploadPublishTest : public QObject {
  Q_OBJECT

  const albryn::ImageLibrary library_;  // the upload checks that each picture reads as one

 private slots:
  void initTestCase() {
    for (const char* library : {TESSEL_LIBRARY, KESTREL_LIBRARY, PLOVER_LIBRARY})
      albryn::testing::registerComponentLibrary(library);
  }

  void sendsOnlyWhatChanged_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("pyftpdlib (MLSD)") << "pyftpdlib";
    QTest::newRow("vsftpd (LIST)") << "vsftpd";
    QTest::newRow("vsftpd with TLS") << "vsftpd-tls";
  }
  // A picture changed in place (same size, other bytes) is sent alone; one removed from the
  // server by hand is sent again; with the choice off everything goes, as without a record.
  void sendsOnlyWhatChanged() {
    QFETCH(QString, kind);
    Publish p(kind, 5);
    START_SERVER(p.server);
    QCOMPARE(stores(p.run()).size(), 6);
    QVERIFY2(p.session.allArrived(), qPrintable(p.session.statusText()));
    QVERIFY(p.closing().contains("\r\n6 files sent, 0 unchanged."));

    writeFile(p.pictures + "/pic3.jpg", pictureBytes(20000, 99));
    QCOMPARE(stores(p.run()), QStringList{"STOR pic3.jpg.part"});
    QCOMPARE(readFile(p.server.path("pic3.jpg")), pictureBytes(20000, 99));
    QVERIFY(p.closing().startsWith("FTP Upload Complete.\r\nWeb Page: "));
    QVERIFY(p.closing().contains("\r\n1 file sent, 5 unchanged."));
    QVERIFY(p.session.statusText().contains("Unchanged: pic0.jpg\r\n"));
    QVERIFY(p.session.statusText().contains("Sending: pic3.jpg\r\n"));

    QVERIFY(QFile::remove(p.server.path("pic1.jpg")));
    QCOMPARE(stores(p.run()), QStringList{"STOR pic1.jpg.part"});
    QCOMPARE(readFile(p.server.path("pic1.jpg")), pictureBytes(20000, 2));

    // Touched but the same bytes: read again, found the same, not sent.
    writeFile(p.pictures + "/pic2.jpg", pictureBytes(20000, 3));
    QCOMPARE(stores(p.run()), QStringList{});

    p.input.onlyChanged = false;
    QCOMPARE(stores(p.run()).size(), 6);
    QVERIFY(!p.closing().contains("unchanged"));
  }

  // The record is the user's own, and losing it costs only time: everything is sent again.
  void recordIsPrivateAndLosingItSendsAll() {
    Publish p("pyftpdlib", 2);
    START_SERVER(p.server);
    p.run();
    const QString record = PublishRecord::load(p.input.host, p.input.userName, "/").path();
    struct stat file{}, folder{};
    QCOMPARE(::stat(QFile::encodeName(record).constData(), &file), 0);
    QCOMPARE(::stat(QFile::encodeName(PublishRecord::recordsFolder()).constData(), &folder), 0);
    QCOMPARE(file.st_mode & 0777, 0600u);
    QCOMPARE(folder.st_mode & 0777, 0700u);
    QCOMPARE(stores(p.run()).size(), 0);

    writeFile(record, "{\"site\": [broken");
    QCOMPARE(stores(p.run()).size(), 3);
    QVERIFY(p.session.allArrived());
    QVERIFY(QFile::remove(record));
  }

  void removesWhatTheAlbumDropped_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("pyftpdlib") << "pyftpdlib";
    QTest::newRow("vsftpd") << "vsftpd";
  }
  // Only files this album put there go, after every other file arrived, after one question; a
  // foreign file, and one replaced on the server by someone else, stay.
  void removesWhatTheAlbumDropped() {
    QFETCH(QString, kind);
    Publish p(kind, 4);
    START_SERVER(p.server);
    p.run();
    QVERIFY(p.session.allArrived());
    writeFile(p.server.path("foreign.jpg"), "not ours");
    writeFile(p.server.path("pic3.jpg"), "replaced by hand");
    p.input.records.erase(p.input.records.begin() + 1, p.input.records.end());  // keeps pic0
    writeFile(p.pictures + "/pic0.jpg", pictureBytes(20000, 50));

    p.input.removed = UploadInput::Removed::Keep;
    QCOMPARE(p.run().filter(QRegularExpression("^DELE ")), QStringList{});
    QVERIFY(QFile::exists(p.server.path("pic1.jpg")));
    QVERIFY(p.dialogs.unexpected().isEmpty());

    p.input.removed = UploadInput::Removed::Ask;
    p.dialogs.queueAnswer(ui::Answer::No);
    QCOMPARE(p.run().filter(QRegularExpression("^DELE ")), QStringList{});
    QCOMPARE(p.dialogs.messages().first().text, "Remove 2 files that are no longer in the album?");

    writeFile(p.pictures + "/pic0.jpg", pictureBytes(20000, 51));
    p.dialogs.queueAnswer(ui::Answer::Yes);
    const QStringList commands = p.run();
    QCOMPARE(commands.filter(QRegularExpression("^DELE ")), (QStringList{"DELE pic1.jpg", "DELE pic2.jpg"}));
    // The removals come after the last file (the page) was put in place.
    QVERIFY(commands.lastIndexOf("RNTO album.html") < commands.indexOf("DELE pic1.jpg"));
    QVERIFY(commands.contains("STOR pic0.jpg.part"));
    for (const char* gone : {"pic1.jpg", "pic2.jpg"}) QVERIFY(!QFile::exists(p.server.path(gone)));
    QCOMPARE(readFile(p.server.path("foreign.jpg")), QByteArray("not ours"));
    QCOMPARE(readFile(p.server.path("pic3.jpg")), QByteArray("replaced by hand"));
    QVERIFY(p.closing().contains("1 file sent, 1 unchanged. 2 files removed from the server."));

    // Nothing is left to remove: no question, no removal.
    QCOMPARE(p.run().filter(QRegularExpression("^DELE ")), QStringList{});
    QVERIFY(p.dialogs.unexpected().isEmpty());
  }

  // A removal the server refuses is no success to keep quiet about: the closing message says so.
  void aRefusedRemovalIsCounted() {
    Publish p("pyftpdlib", 2, {"--refuse-verb", "DELE:550 Permission denied."});
    START_SERVER(p.server);
    p.run();
    QVERIFY(p.session.allArrived());
    p.input.records.pop_back();  // pic1 leaves the album
    p.input.removed = UploadInput::Removed::Remove;
    QCOMPARE(p.run().filter(QRegularExpression("^DELE ")), QStringList{"DELE pic1.jpg"});
    QVERIFY(QFile::exists(p.server.path("pic1.jpg")));
    QVERIFY2(p.closing().contains("1 file could not be removed from the server (see the status)."),
             qPrintable(p.closing()));
    QVERIFY(p.session.statusText().contains("Not removed: pic1.jpg - 550 Permission denied."));
  }

  // A connection cut 10 MB into a 30 MB picture: the retry asks the server to keep what it
  // holds and sends only the rest; the file on the server is whole.
  void resumesACutFileWhereItBroke() {
    Publish p("pyftpdlib", 1, {"--cut", "1:reset", "--cut-after", "10000000", "--log-received"});
    START_SERVER(p.server);
    const QByteArray picture = pictureBytes(30000000, 7);
    writeFile(p.pictures + "/pic0.jpg", picture);
    p.input.onlyChanged = false;
    const QStringList commands = p.run();
    QVERIFY2(p.session.allArrived(), qPrintable(p.session.statusText()));
    QCOMPARE(readFile(p.server.path("pic0.jpg")), picture);
    const QStringList rests = commands.filter(QRegularExpression("^REST "));
    QCOMPARE(rests.size(), 1);
    const qint64 kept = rests.first().mid(5).toLongLong();
    QVERIFY2(kept >= 10000000 && kept < picture.size(), qPrintable(rests.first()));
    // The store after REST carried exactly the rest.
    const qsizetype rest = commands.indexOf(rests.first());
    QCOMPARE(commands.value(rest + 1), "STOR pic0.jpg.part");
    const QStringList received = commands.mid(rest).filter(QRegularExpression("^RECEIVED "));
    QCOMPARE(received.value(0), "RECEIVED " + QString::number(picture.size() - kept));
    QVERIFY(p.session.statusText().contains(QString("Resuming pic0.jpg at byte %1 of 30000000.").arg(kept)));
  }

  void sendsOverSeveralConnections_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("rate");  // bytes per second and connection; 0: unlimited
    QTest::addColumn<int>("size");  // of each picture
    QTest::newRow("pyftpdlib") << "pyftpdlib" << 100000 << 250000;
    QTest::newRow("vsftpd") << "vsftpd" << 100000 << 250000;
    // Encrypted stores of larger files to vsftpd break off now and then ("426 Failure reading
    // network stream"), over one connection as over several, and are sent again: this row
    // sends small pictures without a limit and so shows the encrypted connections, not that
    // the stores overlap.
    QTest::newRow("vsftpd with TLS") << "vsftpd-tls" << 0 << 20000;
  }
  // Against a server that limits each connection, three stores run at once, each under its
  // temporary name; every picture arrives whole and the page goes after the last one.
  void sendsOverSeveralConnections() {
    QFETCH(QString, kind);
    QFETCH(int, rate);
    QFETCH(int, size);
    Publish p(kind, 6, {"--throttle", QString::number(rate)}, rate, size);
    START_SERVER(p.server);
    p.sendOver(3);
    const QStringList commands = p.run();
    QVERIFY2(p.session.allArrived(), qPrintable(p.session.statusText()));
    QVERIFY(p.noCutPicture(6, size));
    for (int i = 0; i < 6; ++i) QVERIFY(QFile::exists(p.server.path("pic" + QString::number(i) + ".jpg")));
    QCOMPARE(stores(commands).size(), 7);
    if (rate != 0) QCOMPARE(mostAtOnce(commands), 3);
    QCOMPARE(commands.filter(QRegularExpression("^USER ")).size(), 3);
    QVERIFY(commands.indexOf("STOR album.html.part") > commands.lastIndexOf(QRegularExpression("^RNTO pic")));
    QVERIFY(p.closing().contains("\r\n7 files sent, 0 unchanged."));
    QVERIFY(!QFileInfo::exists(p.server.path("pic0.jpg.part")));
    // One protocol log, written on the session's thread, holds every connection's lines.
    QVERIFY(readFile(p.out + "/FtpLog.log").contains("Connection 3: Code:"));
    // Published again unchanged: with nothing to send, no further connection is opened.
    const QStringList again = p.run();
    QCOMPARE(stores(again), QStringList{});
    QCOMPARE(again.filter(QRegularExpression("^USER ")).size(), 1);
  }

  // A server that takes one login: the further connections are not used, the status says so,
  // and the session's own connection sends everything.
  void fallsBackWhenAFurtherLoginIsRefused() {
    Publish p("pyftpdlib", 4, {"--logins", "1"});
    START_SERVER(p.server);
    p.sendOver(3);
    QCOMPARE(stores(p.run()).size(), 5);
    QVERIFY2(p.session.allArrived(), qPrintable(p.session.statusText()));
    QVERIFY(p.noCutPicture(4, 20000));
    QVERIFY(p.session.statusText().contains("The server took 1 of 3 connections; the files went over 1."));
    QVERIFY(p.closing().startsWith("FTP Upload Complete."));
  }

  // Cancel while three stores run: every connection stops, nothing more is put in place, and
  // no picture is left under its own name that did not arrive whole.
  void cancelStopsEveryConnection() {
    Publish p("pyftpdlib", 6, {"--throttle", "200000"}, 0, 1000000);
    START_SERVER(p.server);
    p.sendOver(3);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (stores(p.server.commands()).size() >= 3 && mostAtOnce(p.server.commands()) == 3) {
        watch.stop();
        p.session.cancel();
      }
    });
    watch.start(20);
    const QStringList commands = p.run();
    QVERIFY(!watch.isActive());
    QVERIFY(!p.session.allArrived());
    QCOMPARE(p.closing(), "FTP Upload Cancelled.");
    QVERIFY(p.noCutPicture(6, 1000000));
    QVERIFY(!QFile::exists(p.server.path("album.html")));
    QVERIFY(stores(commands).size() < 6);  // the rest never started
    QVERIFY(!p.session.running());
  }
};

QTEST_GUILESS_MAIN(UploadPublishTest)
#include "upload_publish_test.moc"
