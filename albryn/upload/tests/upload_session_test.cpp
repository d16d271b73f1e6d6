// The upload session against real servers (pyftpdlib, vsftpd) and scripted misbehaving ones,
// with the dialogs answered by the scripted services.
#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QtTest>
#include <memory>
#include <sys/socket.h>

#include "ftp_client.h"
#include "generation.h"
#include "ftp_test_servers.h"
#include "image_operations.h"
#include "paths.h"
#include "project_file.h"
#include "sandbox.h"
#include "scripted_dialog_services.h"
#include "upload_album.h"
#include "upload_session.h"

Q_DECLARE_METATYPE(albryn::webgen::PageStyle)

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

void writeJpeg(const QString& path, int width, int height) {
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(QColor(40, 120, 200));
  if (!picture.save(path, "JPG", 90)) qFatal("cannot write %s", qPrintable(path));
}

const Message kCancelled{"FTP Upload Cancelled.", "Albryn Web Page FTP Upload",
                         MessageIcon::Information, MessageButtons::Ok};
// The closing messages that point to the FTP log name the log's file.
QString seeLog(const FtpClient& client) {
  return "See the FTP Log for details.\r\n" + client.settings().logFile;
}
Message fatal(const FtpClient& client, bool firstForm) {
  return {QString(firstForm ? "Fatal FTP Error Occurred!" : "Fatal FTP Error occurred!") +
              "\r\n" + seeLog(client),
          "Albryn FTP Upload", MessageIcon::Critical, MessageButtons::Ok};
}

// A generated album on disk: three pages, a background image, a sound, two pictures (one with
// a thumbnail, one without), all named so that the web-name rule matters.
struct Album {
  QString pictures = newFolder("pictures");
  QString out = newFolder("out");
  UploadInput input;
  std::map<QString, QByteArray> expected;  // remote name -> bytes

  explicit Album(const QString& host, const QString& user, const QString& password,
                 qsizetype bigPicture = 0) {
    input.host = host;
    input.userName = user;
    input.password = password;
    input.pagePath = out + "/album.html";
    input.outputFolder = out + "/";
    input.outputBaseName = "album";
    input.autoSpaceReplacement = true;
    for (const QString page : {"album.html", "albumLink.html", "albumMain.html"}) {
      const QByteArray text = "<HTML><FRAMESET>" + page.toUtf8() + "</FRAMESET></HTML>\r\n";
      writeFile(out + "/" + page, text);
      expected[page] = text;
    }
    const QString background = pictures + "/Sky Back.jpg";
    writeJpeg(background, 64, 64);
    writeFile(out + "/Sky_Back.jpg", readFile(background));  // the generation's copy
    expected["Sky_Back.jpg"] = readFile(background);
    input.mainBackground = background;
    input.linkBackground = "FF8800";  // a colour: nothing to send
    input.sound = pictures + "/tune.mid";
    writeFile(input.sound, "MThd sound");
    expected["tune.mid"] = "MThd sound";

    const QString first = pictures + "/My Pic (1)!.jpg";
    if (bigPicture)
      writeFile(first, pictureBytes(bigPicture, 4));
    else
      writeJpeg(first, 400, 300);
    writeJpeg(out + "/thumbMy_Pic_1.jpg", 100, 75);
    input.records.push_back({"First", pictures + "/", "My Pic (1)!", ".jpg", "thumbMy_Pic_1",
                             "My_Pic_1"});
    expected["My_Pic_1.jpg"] = readFile(first);
    expected["thumbMy_Pic_1.jpg"] = readFile(out + "/thumbMy_Pic_1.jpg");
    writeJpeg(pictures + "/second.jpg", 200, 100);
    input.records.push_back({"Second", pictures + "/", "second", ".jpg", "second", "second"});
    expected["second.jpg"] = readFile(pictures + "/second.jpg");
  }
  // Every local file with its bytes, to show that nothing was changed or lost.
  std::map<QString, QByteArray> snapshot() const {
    std::map<QString, QByteArray> files;
    for (const QString& folder : {pictures, out})
      for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files))
        files[f.absoluteFilePath()] = readFile(f.absoluteFilePath());
    return files;
  }
};

// The window around a session: scripted dialogs, the enable calls, short time limits.
struct Window {
  ui::ScriptedDialogServices dialogs;
  FtpClient client;
  QList<bool> enabled;
  QString scratch = newFolder("cache") + "/Albryn";
  std::function<void(int)> onPicture = [](int) {};
  UploadSession session{client, UploadHooks{dialogs, ResizeImageFile, scratch,
                                            [this](bool on) { enabled << on; },
                                            [this](int i, int, const QString&) { onPicture(i); },
                                            [](const QString&) {}, [] {}, 20}};
  explicit Window(int replyMs = 3000) {
    FtpSettings limits;
    limits.logFile = scratch + "/FtpLog.log";
    limits.connectTimeoutMs = 3000;
    limits.replyTimeoutMs = replyMs;
    limits.dataStallTimeoutMs = 3000;
    client.setSettings(limits);
  }
  int count(const QString& line) const { return int(session.statusText().count(line + "\r\n")); }
};

QStringList folderAndStoreCommands(const QStringList& commands) {
  static const QRegularExpression wanted("^(MKD|CWD|STOR|RNTO) ");
  return commands.filter(wanted);
}

// A proxy in front of a server's control connections that resets both sides of one, as a
// failing network does, shortly after the server answered the n-th STOR it relays (counted over
// all connections) with 150, for each n in cuts. The data connections do not pass it: they go
// to the control's peer address, where the server listens as well.
class CuttingProxy : public QObject {
 public:
  CuttingProxy(quint16 target, QList<int> cuts) : target_(target), cuts_(std::move(cuts)) {
    listener_.listen(QHostAddress::LocalHost);
    connect(&listener_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* client = listener_.nextPendingConnection()) relay(client);
    });
  }
  QString address() const { return "127.0.0.1:" + QString::number(listener_.serverPort()); }

 private:
  static void reset(QTcpSocket* socket) {
    const linger now{1, 0};
    ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
    socket->abort();
  }
  void relay(QTcpSocket* client) {
    auto* server = new QTcpSocket(client);
    auto cutDue = std::make_shared<bool>(false);
    connect(client, &QTcpSocket::readyRead, server, [=, this] {
      const QByteArray bytes = client->readAll();
      if (bytes.startsWith("STOR ") && cuts_.contains(++stores_)) *cutDue = true;
      server->write(bytes);
    });
    connect(server, &QTcpSocket::readyRead, client, [=] {
      const QByteArray bytes = server->readAll();
      client->write(bytes);
      if (!*cutDue || !bytes.startsWith("150")) return;
      *cutDue = false;
      QTimer::singleShot(20, client, [=] {
        reset(server);
        reset(client);
        client->deleteLater();
      });
    });
    for (QTcpSocket* side : {client, server})
      connect(side, &QTcpSocket::disconnected, client, [=] {
        client->disconnectFromHost();
        server->disconnectFromHost();
        client->deleteLater();
      });
    server->connectToHost(QHostAddress::LocalHost, target_);
  }

  QTcpServer listener_;
  quint16 target_;
  QList<int> cuts_;
  int stores_ = 0;
};

// The commands that store name under its temporary name and rename it into place.
QStringList stored(const QString& name) { return {"STOR " + name + ".part", "RNTO " + name}; }

}  // namespace

class UploadSessionTest : public QObject {
  Q_OBJECT

  ImageLibrary library_;

 private Q_SLOTS:
  void rules() {
    QCOMPARE(UploadSession::normalizeRemoteFolder("pics/2000"), "/pics/2000/");
    QCOMPARE(UploadSession::normalizeRemoteFolder("/pics/"), "/pics/");
    QCOMPARE(UploadSession::normalizeRemoteFolder(""), "");
    QVERIFY(UploadSession::isFatalReply(421, "CWD"));
    QVERIFY(UploadSession::isFatalReply(530, "STOR"));
    QVERIFY(UploadSession::isFatalReply(553, "STOR"));
    for (const int listed : {501, 550, 554}) QVERIFY(!UploadSession::isFatalReply(listed, "STOR"));
    for (const char* own : {"SIZE", "RNFR", "RNTO", "DELE"}) QVERIFY(!UploadSession::isFatalReply(502, own));
    QVERIFY(!UploadSession::isFatalReply(550, "CWD"));
    QVERIFY(!UploadSession::isFatalReply(550, "DELE"));
    QVERIFY(!UploadSession::isFatalReply(550, "MKD"));
    QVERIFY(!UploadSession::isFatalReply(530, "MKD"));
    QVERIFY(!UploadSession::isFatalReply(502, "REST"));
    QVERIFY(!UploadSession::isFatalReply(502, "EPSV"));
    QVERIFY(UploadSession::isFatalReply(502, "STOR"));
    QVERIFY(!UploadSession::isFatalReply(226, "STOR"));
  }

  void uploadsTheWholeAlbum_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("pyftpdlib") << "pyftpdlib";
    QTest::newRow("vsftpd") << "vsftpd";
    // TLS required for the login and every data connection, which must resume the control
    // connection's TLS session.
    QTest::newRow("vsftpd with TLS") << "vsftpd-tls";
  }
  void uploadsTheWholeAlbum() {
    QFETCH(QString, kind);
    const QString root = newFolder("server");
    std::unique_ptr<PyFtpServer> py;
    std::unique_ptr<Vsftpd> vs;
    QString address, disk, top;
    const QString certificate = kind == "vsftpd-tls" ? makeCertificate(root, "server.pem", "albryn-test") : QString();
    if (kind == "vsftpd-tls") QVERIFY2(!certificate.isEmpty(), "openssl could not make a certificate");
    if (kind.startsWith("vsftpd")) {
      vs = std::make_unique<Vsftpd>(root, 0, certificate);
      if (!vs->running()) QSKIP(qPrintable("vsftpd cannot start here: " + vs->error()));
      address = vs->address();
      disk = vs->upload();
      top = "pub/";
    } else {
      py = std::make_unique<PyFtpServer>(root, "ann", "s3cret");
      QVERIFY2(py->running(), qPrintable(py->error()));
      address = py->address();
      disk = root;
    }
    Album album(address, vs ? "anonymous" : "ann", "s3cret");
    album.input.remoteFolder = top + "pics/2000";
    const auto before = album.snapshot();
    Window w;
    if (vs) album.input.security = certificate.isEmpty() ? FtpSecurity::Plain : FtpSecurity::TlsRequired;
    w.client.setCertificateCheck([&](const FtpCertificateQuestion& q) { return certificateIs(q.certificate, certificate); });
    w.session.begin(album.input);

    QCOMPARE(album.input.remoteFolder, "/" + top + "pics/2000/");
    const Message done{"FTP Upload Complete.\r\nWeb Page: /" + top + "pics/2000/album.html\r\nCreated at: " +
                           address,
                       "Albryn Web Page FTP Upload", MessageIcon::Information, MessageButtons::Ok};
    QCOMPARE(w.dialogs.messages(), QList<Message>{done});
    QCOMPARE(w.enabled, QList<bool>({false, true}));
    QVERIFY(w.session.statusText().startsWith("FTP Upload Complete.\r\n"));
    QCOMPARE(w.dialogs.busyDepth(), 0);
    for (const auto& [name, bytes] : album.expected)
      QVERIFY2(readFile(disk + "/pics/2000/" + name) == bytes, qPrintable(name));
    QCOMPARE(QDir(disk + "/pics/2000").entryList(QDir::Files).size(), int(album.expected.size()));
    QVERIFY(album.snapshot() == before);

    const QStringList commands = vs ? vs->commands() : py->commands();
    // pyftpdlib offers no TLS: the default "TLS if available" goes on in plain text and says so.
    QCOMPARE(commands.first(), vs && certificate.isEmpty() ? "USER anonymous" : "AUTH TLS");
    QCOMPARE(w.session.statusText().contains("The connection is encrypted (TLS"), !certificate.isEmpty());
    QCOMPARE(w.session.statusText().contains("this connection is NOT encrypted"), !vs);
    QStringList expected;
    if (vs) expected << "MKD pub" << "CWD pub";
    expected << "MKD pics" << "CWD pics" << "MKD 2000" << "CWD 2000";
    for (const char* name : {"Sky_Back.jpg", "tune.mid", "My_Pic_1.jpg", "thumbMy_Pic_1.jpg",
                             "second.jpg", "album.html", "albumLink.html", "albumMain.html"})
      expected << stored(name);
    QCOMPARE(folderAndStoreCommands(commands), expected);
    // Each store after the first uses the data port asked for in the same write as the rename
    // before it: the log shows that EPSV went out before the rename's replies came.
    const QStringList log = QString::fromUtf8(readFile(w.client.settings().logFile)).split('\n');
    const QRegularExpression ownLine("^\\S+ ([<>] \\S+).*");
    QStringList steps;
    for (const QString& line : log) steps << ownLine.match(line).captured(1);
    // One for the first store and one with each rename (the last one's goes unused).
    QCOMPARE(steps.count("> EPSV"), expected.filter("STOR ").size() + 1);
    for (qsizetype i = steps.indexOf("> RNTO"); i >= 0; i = steps.indexOf("> RNTO", i + 1))
      QCOMPARE(steps.mid(i + 1, 2), QStringList({"> EPSV", "< 350"}));
    QTRY_COMPARE((vs ? vs->commands() : py->commands()).last(), "QUIT");
  }

  // A login folder that is not "/" (a home such as /home/ann): the folder box names a folder
  // inside it, made one segment at a time where missing, also when written with the login folder
  // in front; nothing is made outside it.
  void foldersBelowAHomeLoginFolder_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("folder");  // "~" stands for the login folder
    QTest::addColumn<QString>("lands");   // where the files land, inside the home folder
    for (const char* kind : {"pyftpdlib", "vsftpd"}) {
      const QString k = kind;
      QTest::newRow(qPrintable(k + ", existing folder")) << k << "pics" << "pics";
      QTest::newRow(qPrintable(k + ", new folder")) << k << "ftps" << "ftps";
      QTest::newRow(qPrintable(k + ", nested new folder")) << k << "/pics/2000/summer/" << "pics/2000/summer";
      QTest::newRow(qPrintable(k + ", login folder in front")) << k << "~/new/trip" << "new/trip";
    }
  }
  void foldersBelowAHomeLoginFolder() {
    QFETCH(QString, kind);
    QFETCH(QString, folder);
    QFETCH(QString, lands);
    RealServer server(kind + "-home", newFolder("server"));
    START_SERVER(server);
    const QString home = server.disk;
    QVERIFY(QDir().mkpath(home + "/pics"));
    if (server.account) QCOMPARE(QProcess::execute("/usr/bin/chown", {server.account->name, home + "/pics"}), 0);
    Album album(server.address(), server.user, server.password);
    album.input.remoteFolder = QString(folder).replace("~", server.remote);
    Window w;
    w.session.begin(album.input);

    QCOMPARE(w.dialogs.messages().size(), 1);
    QVERIFY2(w.dialogs.messages()[0].text.startsWith("FTP Upload Complete.\r\n"),
             qPrintable(w.dialogs.messages()[0].text));
    for (const auto& [name, bytes] : album.expected)
      QVERIFY2(readFile(home + "/" + lands + "/" + name) == bytes, qPrintable(name));
    // Nothing but the folder asked for was made in the login folder.
    QStringList made = QDir(home).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    made.removeOne("pics");
    QCOMPARE(made, lands.startsWith("pics") ? QStringList() : QStringList{lands.section('/', 0, 0)});
  }

  // A site that requires TLS on a server without it: the connect fails with the reason and
  // neither the user name nor the password is sent.
  void plainServerForASiteThatRequiresTls() {
    const QString root = newFolder("server");
    PyFtpServer server(root, "ann", "s3cret");
    QVERIFY2(server.running(), qPrintable(server.error()));
    Album album(server.address(), "ann", "s3cret");
    album.input.security = FtpSecurity::TlsRequired;
    Window w;
    w.session.begin(album.input);
    QCOMPARE(w.dialogs.messages().size(), 1);
    QCOMPARE(w.dialogs.messages()[0].text,
             "FTP Connect Failed!\r\nThe server does not offer encryption (TLS), and this site requires it.");
    QCOMPARE(w.enabled, QList<bool>({false, true}));
    QCOMPARE(server.commands().filter(QRegularExpression("^(USER|PASS|STOR)")), QStringList());
    QVERIFY(QDir(root).entryList(QDir::Files).isEmpty());
  }

  // Percentage 50: half-size copies in the session's own work folder, sent and deleted; an empty remote
  // folder sends everything to the login folder.
  void halfSizePicturesIntoTheLoginFolder() {
    const QString root = newFolder("server");
    PyFtpServer server(root, "ann", "s3cret");
    QVERIFY2(server.running(), qPrintable(server.error()));
    Album album(server.address(), "ann", "s3cret");
    album.input.resizePercent = "50";
    const auto before = album.snapshot();
    Window w;
    w.session.begin(album.input);
    QCOMPARE(w.dialogs.messages().size(), 1);
    QVERIFY(w.dialogs.messages()[0].text.contains("\r\nWeb Page: album.html\r\n"));
    QCOMPARE(QImage(root + "/My_Pic_1.jpg").size(), QSize(200, 150));
    QCOMPARE(QImage(root + "/second.jpg").size(), QSize(100, 50));
    QCOMPARE(readFile(root + "/thumbMy_Pic_1.jpg"), album.expected["thumbMy_Pic_1.jpg"]);
    QVERIFY(w.session.statusText().contains("Resize OK: " + album.pictures + "/second.jpg\r\n"));
    QVERIFY(QDir(w.scratch).entryList({"Rsize*"}, QDir::Files).isEmpty());
    QCOMPARE(QDir(w.scratch).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());  // its work folder is gone
    QVERIFY(album.snapshot() == before);
    QVERIFY(!server.commands().filter(QRegularExpression("^(MKD|CWD)")).size());
  }

  // An album sent without generating again (a project loaded from someone else) is checked as
  // the generation checks it: a file that is no picture, or no sound, never leaves the disk, and
  // nothing is sent at all.
  void filesThatAreNoPicturesAreNeverSent_data() {
    QTest::addColumn<QString>("field");
    QTest::newRow("picture") << "picture";
    QTest::newRow("sound") << "sound";
    QTest::newRow("background") << "background";
  }
  void filesThatAreNoPicturesAreNeverSent() {
    QFETCH(QString, field);
    const QString root = newFolder("server");
    PyFtpServer server(root, "ann", "s3cret");
    QVERIFY2(server.running(), qPrintable(server.error()));
    Album album(server.address(), "ann", "s3cret");
    const QString secret = album.pictures + "/id_rsa";
    writeFile(secret, "-----BEGIN OPENSSH PRIVATE KEY-----\n");
    if (field == "picture") album.input.records[1] = {"Key", album.pictures + "/", "id", "_rsa", "id", "id"};
    if (field == "sound") album.input.sound = secret;
    if (field == "background") album.input.mainBackground = secret;
    Window w;
    w.session.begin(album.input);
    QCOMPARE(w.dialogs.messages().size(), 1);
    QVERIFY2(w.dialogs.messages()[0].text.startsWith("Nothing was uploaded: ") &&
                 w.dialogs.messages()[0].text.contains(secret + " is not a"),
             qPrintable(w.dialogs.messages()[0].text));
    QCOMPARE(server.commands().filter(QRegularExpression("^(USER|STOR) ")), QStringList());
    QVERIFY(QDir(root).entryList(QDir::Files).isEmpty());
  }

  // Pictures that cannot be shrunk go up at full size, and the closing message says so.
  void shrinkFailureIsReported_data() {
    QTest::addColumn<QString>("percent");
    QTest::addColumn<int>("unshrunk");
    QTest::newRow("not a number") << "half" << 2;
    QTest::newRow("broken picture") << "50" << 1;
  }
  void shrinkFailureIsReported() {
    QFETCH(QString, percent);
    QFETCH(int, unshrunk);
    const QString root = newFolder("server");
    PyFtpServer server(root, "ann", "s3cret");
    QVERIFY2(server.running(), qPrintable(server.error()));
    Album album(server.address(), "ann", "s3cret");
    const QByteArray broken = "\xFF\xD8\xFF\xE0 a JPEG cut after its first marker";
    writeFile(album.pictures + "/second.jpg", broken);
    album.expected["second.jpg"] = broken;
    album.input.resizePercent = percent;
    Window w;
    w.session.begin(album.input);
    QCOMPARE(readFile(root + "/second.jpg"), album.expected["second.jpg"]);
    QVERIFY(w.session.statusText().contains("Resize Failed: " + album.pictures + "/second.jpg ("));
    QCOMPARE(w.dialogs.messages().size(), 1);
    const QString text = w.dialogs.messages()[0].text;
    // The pictures sent at full size are named, in the order they were sent.
    QString named = "\r\n" + album.pictures + "/second.jpg";
    if (unshrunk == 2) named.prepend("\r\n" + album.pictures + "/My Pic (1)!.jpg");
    QVERIFY2(text.startsWith("FTP Upload Complete.") &&
                 text.endsWith("\r\nResize Failed: " + QString::number(unshrunk) +
                               " pictures were sent at full size:" + named),
             qPrintable(text));
  }

  // The reason of a failed connect is on the message's second line.
  void failedConnectSaysWhy_data() {
    QTest::addColumn<bool>("serverRuns");
    QTest::addColumn<QString>("reason");
    QTest::newRow("wrong password") << true << "530 ";
    QTest::newRow("stopped server") << false << "Connection refused";
  }
  void failedConnectSaysWhy() {
    QFETCH(bool, serverRuns);
    QFETCH(QString, reason);
    PyFtpServer server(newFolder("server"), "ann", "s3cret");
    QVERIFY2(server.running(), qPrintable(server.error()));
    const QString address = serverRuns ? server.address() : "127.0.0.1:" + QString::number(freePort());
    Album album(address, "ann", "wrong");
    const auto before = album.snapshot();
    Window w(8000);  // pyftpdlib takes 3 s to refuse a password
    w.session.begin(album.input);
    QCOMPARE(w.dialogs.messages().size(), 1);
    const Message shown = w.dialogs.messages()[0];
    QVERIFY2(shown.text.startsWith("FTP Connect Failed!\r\n") && shown.text.contains(reason),
             qPrintable(shown.text));
    QCOMPARE(shown.icon, MessageIcon::None);
    QCOMPARE(w.enabled, QList<bool>({false, true}));
    QVERIFY(w.session.statusText().startsWith("Connect FAILED!\r\n"));
    QVERIFY(album.snapshot() == before);
  }

  // An overlong refusal is shown cut to one line, in the message and in the status lines.
  void boundsLongServerReplies() {
    ScriptedFtpServer server("220 Hello\r\n", [](const QString& verb, const QString&) {
      return verb == "PASS" ? "530-" + QByteArray(5000, 'x') + "\r\n530 " + QByteArray(5000, 'y') + "\r\n" : QByteArray();
    });
    Album album(server.address(), "ann", "s3cret");
    Window w;
    w.session.begin(album.input);
    QCOMPARE(w.dialogs.messages().size(), 1);
    const QString text = w.dialogs.messages()[0].text;
    QVERIFY2(text.startsWith("FTP Connect Failed!\r\n530 xxx") && text.size() < 300, qPrintable(text.left(400)));
    for (const QString& line : w.session.statusText().split("\r\n"))
      QVERIFY2(line.size() < 300, qPrintable(line.left(400)));
    QVERIFY(w.session.statusText().contains("Response:xxx"));
  }

  void missingHostOrPageIsRefusedFirst() {
    Album album("", "ann", "x");
    Window w;
    w.session.begin(album.input);
    album.input.host = "127.0.0.1";
    album.input.pagePath.clear();
    w.session.begin(album.input);
    QCOMPARE(w.dialogs.messages().size(), 2);
    QCOMPARE(w.dialogs.messages()[0].text, "An FTP URL must be entered.");
    QCOMPARE(w.dialogs.messages()[1].text,
             "You must Generate an HTML File to Upload.\r\nThe Generated file path will be "
             "displayed in the (Uploading:) Text Box.");
    QVERIFY(w.enabled.isEmpty());
  }

  // A fatal refusal (530) stops the session at the next checkpoint, with one message.
  void fatalRefusalStopsTheSession() {
    ScriptedFtpServer refusing("220 Hi\r\n", [](const QString& verb, const QString&) {
      return verb == "STOR" ? QByteArray("530 Not logged in.\r\n") : QByteArray();
    });
    Album album(refusing.address(), "ann", "x");
    Window w;
    w.session.begin(album.input);
    QCOMPARE(w.dialogs.messages(), QList<Message>({fatal(w.client, false)}));
    QCOMPARE(refusing.commands().filter("STOR").size(), 1);
    QVERIFY(w.session.statusText().contains("Not uploaded: Sky_Back.jpg - 530 Not logged in."));
    QCOMPARE(w.enabled, QList<bool>({false, true}));
    QCOMPARE(w.dialogs.busyDepth(), 0);
    QTRY_COMPARE(refusing.commands().last(), "QUIT");
  }

  // One file that does not arrive: every other file still does, the status names the one that
  // did not, and the closing message counts it instead of saying "Complete".
  void fileThatDoesNotArriveIsCounted_data() {
    QTest::addColumn<QString>("refusal");  // pyftpdlib's answer to storing second.jpg
    QTest::addColumn<QString>("missing");  // the remote name that does not arrive
    QTest::addColumn<QString>("reason");
    QTest::newRow("refused 501") << "501 Syntax error." << "second.jpg" << "501 Syntax error.";
    QTest::newRow("refused 554") << "554 Not allowed." << "second.jpg" << "554 Not allowed.";
    QTest::newRow("refused 550") << "550 No permission." << "second.jpg" << "550 No permission.";
    QTest::newRow("vanished picture") << "" << "second.jpg" << "cannot be read";
    QTest::newRow("line break in a name") << "" << "line\\nbreak.jpg" << "line break";
  }
  void fileThatDoesNotArriveIsCounted() {
    QFETCH(QString, refusal);
    QFETCH(QString, missing);
    QFETCH(QString, reason);
    const QString root = newFolder("server");
    QStringList args;
    if (!refusal.isEmpty()) args << "--refuse" << "second.jpg.part:" + refusal;
    PyFtpServer server(root, "ann", "s3cret", args);
    QVERIFY2(server.running(), qPrintable(server.error()));
    Album album(server.address(), "ann", "s3cret");
    if (missing == "second.jpg" && refusal.isEmpty()) QFile::remove(album.pictures + "/second.jpg");
    if (missing.startsWith("line")) {
      writeJpeg(album.pictures + "/line\nbreak.jpg", 20, 20);
      album.input.records.push_back(
          {"Broken", album.pictures + "/", "line\nbreak", ".jpg", "line\nbreak", "line\nbreak"});
    }
    album.input.deleteAfterUpload = true;  // not offered after a failure
    Window w;
    w.session.begin(album.input);

    const int files = int(album.input.records.size()) + 6;  // pictures, a thumbnail, 3 pages, 2 more
    const QString counted = "1 of " + QString::number(files) + " files failed.";
    QCOMPARE(w.dialogs.messages(),
             QList<Message>({{"FTP Upload Incomplete: " + counted +
                                  "\r\nThe status box lists the files that did not arrive.\r\n"
                                  "Web Page: album.html\r\nCreated at: " + server.address() + "\r\n" +
                                  seeLog(w.client),
                              "Albryn Web Page FTP Upload", MessageIcon::Warning, MessageButtons::Ok}}));
    const QString status = w.session.statusText();
    QVERIFY2(status.startsWith("FTP Upload Incomplete: " + counted + "\r\n"), qPrintable(status.left(300)));
    QVERIFY2(status.contains(QRegularExpression("Not uploaded: " + QRegularExpression::escape(missing) +
                                                " - [^\r]*" + reason)),
             qPrintable(status));
    for (const auto& [name, bytes] : album.expected)
      if (name != missing) QVERIFY2(readFile(root + "/" + name) == bytes, qPrintable(name));
    QVERIFY(!QFile::exists(root + "/" + missing));
    QCOMPARE(QDir(root).entryList({"*.part"}, QDir::Files), QStringList());
    QCOMPARE(w.enabled, QList<bool>({false, true}));
  }

  // The server confirms a transfer but holds fewer bytes than were sent: the file is not put
  // in place under its name, its temporary copy is removed, and it counts as not uploaded.
  void shortStoredFileIsNotPutInPlace() {
    ScriptedFtpServer shortening(
        "220 Hi\r\n",
        [](const QString& verb, const QString&) {
          if (verb == "STOR") return QByteArray("150 Go.\r\n");
          if (verb == "SIZE") return QByteArray("213 5\r\n");
          if (verb == "DELE") return QByteArray("250 Deleted.\r\n");
          return verb == "RNFR" ? QByteArray("350 Ready.\r\n") : QByteArray();
        },
        ScriptedFtpServer::storesWhatArrives());
    Album album(shortening.address(), "ann", "x");
    Window w;
    w.session.begin(album.input);
    QVERIFY(w.dialogs.messages().last().text.startsWith("FTP Upload Incomplete: 8 of 8 files failed."));
    QVERIFY(w.session.statusText().contains("Not uploaded: tune.mid - the server holds 5 of 10 bytes"));
    QCOMPARE(shortening.commands().filter(QRegularExpression("^(RNFR|RNTO) ")), QStringList());
    QVERIFY(shortening.commands().contains("DELE tune.mid.part"));
  }

  // A server that will not rename over the old copy, nor after the old copy was removed: the
  // stored temporary file is then the only copy on the site, and it stays.
  void temporaryFileStaysWhenItIsTheOnlyCopy() {
    ScriptedFtpServer stubborn(
        "220 Hi\r\n",
        [](const QString& verb, const QString&) {
          if (verb == "STOR") return QByteArray("150 Go.\r\n");
          if (verb == "DELE") return QByteArray("250 Deleted.\r\n");
          if (verb == "RNTO") return QByteArray("553 Not allowed.\r\n");
          return verb == "RNFR" ? QByteArray("350 Ready.\r\n") : QByteArray();
        },
        ScriptedFtpServer::storesWhatArrives());
    Album album(stubborn.address(), "ann", "x");
    Window w;
    w.session.begin(album.input);
    QVERIFY(w.dialogs.messages().last().text.startsWith("FTP Upload Incomplete: 8 of 8 files failed."));
    QVERIFY2(w.session.statusText().contains("Not uploaded: tune.mid - 553 Not allowed.; it is kept as tune.mid.part"),
             qPrintable(w.session.statusText()));
    const QStringList commands = stubborn.commands();
    QVERIFY(commands.contains("DELE tune.mid"));
    QVERIFY(!commands.contains("DELE tune.mid.part"));
  }

  // A folder that can be neither made nor entered: nothing is stored anywhere, one message.
  void folderThatCannotBeMadeStopsBeforeStoring() {
    const QString root = newFolder("server");
    writeFile(root + "/pics", "a file where the folder should be");
    PyFtpServer server(root, "ann", "s3cret");
    QVERIFY2(server.running(), qPrintable(server.error()));
    Album album(server.address(), "ann", "s3cret");
    album.input.remoteFolder = "pics/2000";
    Window w;
    w.session.begin(album.input);
    QCOMPARE(w.dialogs.messages(),
             QList<Message>({{"Create Directory /pics/2000/ Failed!\r\n" + seeLog(w.client),
                              "Albryn FTP Upload", MessageIcon::Critical, MessageButtons::Ok}}));
    QVERIFY(!w.session.dirReady());
    QCOMPARE(server.commands().filter(QRegularExpression("^(STOR|RNTO|DELE) ")), QStringList());
    QTRY_COMPARE(server.commands().last(), "QUIT");
    QCOMPARE(w.enabled, QList<bool>({false, true}));
  }

  // The server stops answering, or drops the connection, during a picture.
  void lostServerStopsTheSession_data() {
    QTest::addColumn<bool>("drop");
    QTest::newRow("silent") << false;
    QTest::newRow("dropped") << true;
  }
  void lostServerStopsTheSession() {
    QFETCH(bool, drop);
    ScriptedFtpServer broken(
        "220 Hi\r\n",
        [](const QString& verb, const QString& line) {
          if (verb != "STOR") return QByteArray();
          return line.contains(".jpg") ? QByteArray("150 Go.\r\n") : QByteArray("226 Ok.\r\n");
        },
        [drop](QTcpSocket* data, QTcpSocket* control) {
          QObject::connect(data, &QTcpSocket::readyRead, control, [=] {
            data->readAll();
            if (drop) control->abort();  // silent: read everything and never answer
          });
        });
    Album album(broken.address(), "ann", "x");
    const auto before = album.snapshot();
    Window w(1500);
    w.session.begin(album.input);
    QCOMPARE(w.dialogs.messages(), QList<Message>({fatal(w.client, false)}));
    QVERIFY(w.session.statusText().contains("FTP Error: "));
    QCOMPARE(w.enabled.last(), true);
    QVERIFY(album.snapshot() == before);
  }

  // The connection is cut three times during an album of 50 pictures (pyftpdlib: the server
  // closes, resets, stops reading; vsftpd: a network in between resets): each cut file is sent
  // again on a fresh connection in the remote folder, no file that arrived is sent twice, and
  // the whole album arrives.
  void cutConnectionsAreMadeGood_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("pyftpdlib") << "pyftpdlib";
    QTest::newRow("vsftpd") << "vsftpd";
  }
  void cutConnectionsAreMadeGood() {
    QFETCH(QString, kind);
    const QList<int> cuts{3, 20, 41};
    // vsftpd is slowed so that the proxy's cut falls in the middle of a transfer.
    RealServer server(kind, newFolder("server"), {"--cut", "3:close,20:reset,41:stall"}, 2 << 20);
    START_SERVER(server);
    std::unique_ptr<CuttingProxy> proxy;
    if (server.vsftpd) proxy = std::make_unique<CuttingProxy>(server.port(), cuts);
    const QString address = proxy ? proxy->address() : server.address();
    const QString folder = server.remote.mid(1) + (server.vsftpd ? "/" : "") + "album";
    Album album(address, server.user, server.password);
    album.input.remoteFolder = folder;
    for (int i = 0; i < 48; ++i) {
      const QString name = QString("pic%1").arg(i, 2, 10, QChar('0'));
      writeFile(album.pictures + "/" + name + ".jpg", pictureBytes(150 * 1024 + i * 997, quint32(i)));
      album.input.records.push_back({name, album.pictures + "/", name, ".jpg", name, name});
      album.expected[name + ".jpg"] = readFile(album.pictures + "/" + name + ".jpg");
    }
    Window w;
    w.session.begin(album.input);

    QCOMPARE(w.dialogs.messages(),
             QList<Message>({{"FTP Upload Complete.\r\nWeb Page: /" + folder + "/album.html\r\nCreated at: " +
                                  address,
                              "Albryn Web Page FTP Upload", MessageIcon::Information, MessageButtons::Ok}}));
    QVERIFY(w.session.allArrived());
    for (const auto& [name, bytes] : album.expected)
      QVERIFY2(readFile(server.path("album/" + name)) == bytes, qPrintable(name));
    QCOMPARE(QDir(server.path("album")).entryList(QDir::Files).size(), int(album.expected.size()));
    // Each cut file is sent again at once, on its second try.
    QCOMPARE(w.session.statusText().count(QRegularExpression("reconnecting to send \\S+ \\(try 2 of 4\\)")), 3);
    const QRegularExpression loggedRetry("\\* Connection lost; reconnecting to send \\S+ \\(try 2 of 4\\)\\.\\.\\.\n");
    QCOMPARE(QString::fromUtf8(readFile(w.client.settings().logFile)).count(loggedRetry), 3);
    const QStringList commands = server.commands();
    QCOMPARE(commands.filter(QRegularExpression("^USER ")).size(), 4);
    // Each new connection enters the folder again from the login folder.
    QCOMPARE(commands.filter("CWD album").size(), 4);
    const QStringList stores = commands.filter(QRegularExpression("^STOR "));
    QCOMPARE(stores.size(), int(album.expected.size()) + 3);
    for (const int cut : cuts) QCOMPARE(stores[cut], stores[cut - 1]);  // again, at once
    QCOMPARE(QSet<QString>(stores.begin(), stores.end()).size(), int(album.expected.size()));
  }

  // A connection that keeps failing ends the session honestly: never "Complete", the files
  // before the failing one on the server, its temporary copy removed where a connection still
  // works. A refused login and the user's Stop end it at once, without further tries.
  void connectionThatKeepsFailing_data() {
    QTest::addColumn<QStringList>("serverArgs");
    QTest::addColumn<bool>("stopOnRetry");
    QTest::addColumn<QString>("ending");  // the closing message
    QTest::addColumn<int>("logins");
    QTest::addColumn<int>("partsLeft");
    // The fifth STOR is second.jpg's.
    QTest::newRow("cut beyond the retry bound")
        << QStringList{"--cut", "5:close,6:reset,7:close,8:reset"} << false
        << "FTP Upload Incomplete: 1 of 8 files failed." << 5 << 0;
    QTest::newRow("transfer aborted by the server each time")
        << QStringList{"--refuse", "second.jpg.part:426 Connection closed; transfer aborted."} << false
        << "FTP Upload Incomplete: 1 of 8 files failed." << 5 << 0;
    QTest::newRow("login refused on reconnect")
        << QStringList{"--cut", "5:reset", "--logins", "1"} << false << "Fatal FTP Error occurred!" << 2 << 1;
    QTest::newRow("stop while reconnecting")
        << QStringList{"--cut", "5:close"} << true << "FTP Upload Cancelled." << 1 << 1;
  }
  void connectionThatKeepsFailing() {
    QFETCH(QStringList, serverArgs);
    QFETCH(bool, stopOnRetry);
    QFETCH(QString, ending);
    QFETCH(int, logins);
    QFETCH(int, partsLeft);
    const QString root = newFolder("server");
    PyFtpServer server(root, "ann", "s3cret", serverArgs);
    QVERIFY2(server.running(), qPrintable(server.error()));
    Album album(server.address(), "ann", "s3cret");
    Window w;
    if (stopOnRetry)
      connect(&w.session, &UploadSession::statusAdded, &w.session, [&](const QString& line) {
        if (line.startsWith("Connection lost; reconnecting")) w.session.cancel();
      });
    w.session.begin(album.input);

    QCOMPARE(w.dialogs.messages().size(), 1);
    QVERIFY2(w.dialogs.messages()[0].text.startsWith(ending), qPrintable(w.dialogs.messages()[0].text));
    // A file given up for the lost connection is named in the closing message, and its tries
    // are counted plainly, one to four.
    if (ending.startsWith("FTP Upload Incomplete")) {
      QVERIFY(w.dialogs.messages()[0].text.contains(
          "\r\nThe connection to the server was lost while sending these files:\r\nsecond.jpg\r\n"));
      for (const char* tryNumber : {"2 of 4", "3 of 4", "4 of 4"})
        QCOMPARE(w.count(QString("Connection lost; reconnecting to send second.jpg (try %1)...").arg(tryNumber)), 1);
    }
    QVERIFY(!w.session.allArrived());
    QVERIFY(!w.session.statusText().contains("FTP Upload Complete."));
    QCOMPARE(w.enabled, QList<bool>({false, true}));
    QCOMPARE(w.dialogs.busyDepth(), 0);
    for (const char* name : {"Sky_Back.jpg", "tune.mid", "My_Pic_1.jpg", "thumbMy_Pic_1.jpg"})
      QVERIFY2(readFile(root + "/" + name) == album.expected[name], name);
    QVERIFY(!QFile::exists(root + "/second.jpg"));
    QCOMPARE(QDir(root).entryList({"*.part"}, QDir::Files).size(), partsLeft);
    QCOMPARE(server.commands().filter(QRegularExpression("^USER ")).size(), logins);
  }

  // Reconnects are counted since the last file that arrived whole: a link cut again and again
  // that recovers each time delivers the album, and a server that cuts every store still ends
  // the session after ten reconnects in a row.
  void reconnectsCountSinceTheLastWholeFile_data() {
    QTest::addColumn<QString>("cuts");  // --cut of the server
    QTest::addColumn<bool>("complete");
    QTest::addColumn<int>("logins");
    QStringList twice, every;
    for (int file = 0; file < 8; ++file) twice << QString("%1:close,%2:reset").arg(3 * file + 1).arg(3 * file + 2);
    for (int store = 1; store <= 40; ++store) every << QString("%1:close").arg(store);
    QTest::newRow("every file cut twice") << twice.join(',') << true << 17;
    QTest::newRow("every store cut") << every.join(',') << false << 11;
  }
  void reconnectsCountSinceTheLastWholeFile() {
    QFETCH(QString, cuts);
    QFETCH(bool, complete);
    QFETCH(int, logins);
    const QString root = newFolder("server");
    PyFtpServer server(root, "ann", "s3cret", {"--cut", cuts});
    QVERIFY2(server.running(), qPrintable(server.error()));
    Album album(server.address(), "ann", "s3cret");
    Window w;
    w.session.begin(album.input);

    QCOMPARE(w.dialogs.messages().size(), 1);
    const QString ending = w.dialogs.messages()[0].text;
    QVERIFY2(ending.startsWith(complete ? "FTP Upload Complete." : "Fatal FTP Error occurred!\r\nThe connection was lost too often"),
             qPrintable(ending));
    QCOMPARE(w.session.allArrived(), complete);
    QCOMPARE(w.count("The connection was lost too often; the upload stops."), complete ? 0 : 1);
    QCOMPARE(server.commands().filter(QRegularExpression("^USER ")).size(), logins);
    if (complete)
      for (const auto& [name, bytes] : album.expected) QVERIFY2(readFile(root + "/" + name) == bytes, qPrintable(name));
  }

  // Cancel during a slow picture: the transfer stops at once, nothing more is stored, no cut
  // file is left, the connection is closed and the user is told once.
  void cancelDuringAPicture() {
    const QString root = newFolder("server");
    PyFtpServer server(root, "ann", "s3cret", {"--throttle", "1000000"});
    QVERIFY2(server.running(), qPrintable(server.error()));
    Album album(server.address(), "ann", "s3cret", 24 * 1024 * 1024);
    writeFile(root + "/My_Pic_1.jpg", "the good copy of an earlier upload");
    const auto before = album.snapshot();
    Window w(10000);
    w.onPicture = [&](int index) {
      if (index != 0) return;
      QTimer::singleShot(500, &w.session, [&] {
        w.session.cancel();
        w.session.cancel();  // a second press changes nothing
        w.session.begin(album.input);  // refused: the cancelled session is still stopping
      });
    };
    w.session.begin(album.input);
    QCOMPARE(w.dialogs.messages(), QList<Message>({kCancelled}));
    QCOMPARE(w.count("FTP Upload Cancelled."), 1);
    QCOMPARE(w.count("Please wait: the cancelled FTP upload is still stopping."), 1);
    QCOMPARE(w.enabled, QList<bool>({false, true}));
    QVERIFY(!w.client.Connected());
    QTRY_COMPARE(server.commands().last(), "QUIT");
    const QStringList commands = server.commands();
    const qsizetype abort = commands.indexOf("ABOR");
    QVERIFY2(abort > 0, qPrintable(commands.join(" | ")));
    QCOMPARE(commands.mid(abort).filter(QRegularExpression("^(STOR|RNFR|RNTO) ")), QStringList());
    QCOMPARE(readFile(root + "/My_Pic_1.jpg"), QByteArray("the good copy of an earlier upload"));
    QCOMPARE(QDir(root).entryList({"*.part"}, QDir::Files), QStringList());
    QVERIFY(!QFile::exists(root + "/second.jpg"));
    QVERIFY(album.snapshot() == before);
    QVERIFY(!w.session.running());
    // A new session after the cancelled one connects afresh and completes.
    Album again(server.address(), "ann", "s3cret");
    w.session.begin(again.input);
    QVERIFY(w.dialogs.messages().last().text.startsWith("FTP Upload Complete."));
    QCOMPARE(readFile(root + "/second.jpg"), again.expected["second.jpg"]);
  }

  // A generated album of every page style arrives whole: every file its pages name exists on
  // the server with the bytes of its local file.
  // After a project is saved and loaded again (no new generation), the same album arrives.
  // Only the pages the style wrote are sent.
  void everyPageStyleArrivesWhole_data() {
    QTest::addColumn<webgen::PageStyle>("style");
    QTest::addColumn<bool>("afterLoad");
    for (const webgen::PageStyle style : webgen::kAllStyles)
      for (const bool afterLoad : {false, true})
        QTest::addRow("%s%s", qPrintable(webgen::StyleWord(style)), afterLoad ? " after load" : "")
            << style << afterLoad;
  }
  void everyPageStyleArrivesWhole() {
    QFETCH(webgen::PageStyle, style);
    QFETCH(bool, afterLoad);
    const QString root = newFolder("server");
    PyFtpServer server(root, "ann", "s3cret");
    QVERIFY2(server.running(), qPrintable(server.error()));
    const QString pictures = newFolder("pictures");
    const QString out = newFolder("out") + "/";
    webgen::AlbumInput album;
    album.attributes = webgen::InitialPageAttributes();
    album.attributes.display.backgroundText = pictures + "/Main Back.jpg";
    album.attributes.display.backIsColor = false;
    album.attributes.link.backgroundText = "FFEEDD";
    album.attributes.soundPath = pictures + "/Our Tune.mid";
    writeJpeg(album.attributes.display.backgroundText, 64, 64);
    writeFile(album.attributes.soundPath, "MThd tune");
    for (const QString name : {"Beach Day.jpg", "Sea (2)!.jpg", "hill.jpg"}) {
      writeJpeg(pictures + "/" + name, 320, 240);
      album.paths << pictures + "/" + name;
      album.displayNames << name;
    }
    album.options = {true, false, true};
    ui::ScriptedDialogServices generationDialogs;
    generationDialogs.queueFile(out + "album");
    webgen::GenerationState state;
    QString genhtml;
    QVERIFY(webgen::GenerateAlbum(style, album, state, genhtml,
                                  {generationDialogs, ResizeImageFile, {}}));

    UploadInput input;
    input.host = server.address();
    input.userName = "ann";
    input.password = "s3cret";
    input.remoteFolder = "album";
    input.pagePath = genhtml;
    input.records = state.records;
    input.outputFolder = state.outputFolder;
    input.outputBaseName = state.outputBaseName;
    input.mainBackground = album.attributes.display.backgroundText;
    input.linkBackground = album.attributes.link.backgroundText;
    input.sound = album.attributes.soundPath;
    input.autoSpaceReplacement = true;
    if (afterLoad) {
      webgen::ProjectData saved;
      saved.attributes = album.attributes;
      saved.uploadFilePath = genhtml;
      saved.outputFolder = state.outputFolder;
      saved.outputBaseName = state.outputBaseName;
      saved.paths = album.paths;
      saved.displayNames = album.displayNames;
      const QString project = newFolder("project") + "/album.alb";
      QVERIFY(!webgen::WriteProjectFile(project, saved));
      webgen::ProjectData loaded;
      QCOMPARE(webgen::ReadProjectFile(project, loaded).outcome, webgen::LoadOutcome::Loaded);
      input.pagePath = loaded.uploadFilePath;
      input.outputFolder = loaded.outputFolder;
      input.outputBaseName = loaded.outputBaseName;
      input.records = RecordsForUpload({}, loaded.paths, loaded.displayNames, loaded.outputFolder, true);
    }
    Window w;
    w.session.begin(input);
    QCOMPARE(w.dialogs.messages().size(), 1);
    QVERIFY2(w.dialogs.messages()[0].text.startsWith("FTP Upload Complete."),
             qPrintable(w.session.statusText()));

    const QString site = root + "/album/";
    // The gallery publishes no original picture: the site holds exactly what the generation
    // wrote (copies, stylesheet, script, pages, the background's and the sound's copies).
    if (style == webgen::PageStyle::Gallery) {
      const QStringList made = QDir(out).entryList(QDir::Files);
      QCOMPARE(QDir(site).entryList(QDir::Files), made);
      for (const QString& name : made)
        QVERIFY2(readFile(site + name) == readFile(out + name), qPrintable(name + " did not arrive whole"));
      return;
    }
    // The local file behind each remote name: pictures by their web names, the rest as
    // generated in the output folder.
    std::map<QString, QString> local;
    for (const auto& r : state.records) local[r.webBase + r.extension] = r.sourcePath();
    static const QRegularExpression named(
        "(?:HREF|SRC|BACKGROUND)\\s*=\\s*[\"']?([^\"' >]+)",
        QRegularExpression::CaseInsensitiveOption);
    QStringList pages = {state.outputBaseName + ".html"}, seen, files;
    while (!pages.isEmpty()) {
      const QString page = pages.takeFirst();
      if (seen.contains(page)) continue;
      seen << page;
      const QByteArray remote = readFile(site + page);
      QVERIFY2(!remote.isNull(), qPrintable(page + " is missing on the server"));
      QCOMPARE(remote, readFile(out + page));
      for (auto m = named.globalMatch(QString::fromUtf8(remote)); m.hasNext();) {
        const QString name = m.next().captured(1);
        if (name.contains(':') || name.startsWith('#')) continue;
        if (name.endsWith(".html", Qt::CaseInsensitive)) {
          pages << name;
          continue;
        }
        const QString from = local.count(name) ? local[name] : out + name;
        files << name;
        QVERIFY2(readFile(site + name) == readFile(from),
                 qPrintable(name + " named by " + page + " did not arrive whole"));
      }
    }
    // Every picture is named by some page (the scroll styles show them all on one page).
    for (const auto& r : state.records)
      QVERIFY2(files.contains(r.webBase + r.extension), qPrintable(files.join(" ")));
    QVERIFY(files.contains("Main_Back.jpg"));
    // Nothing else reached the server: no page of another style, no temporary file.
    const QStringList sent = seen + files + QStringList{"Our_Tune.mid"};
    const QStringList onServer = QDir(site).entryList(QDir::Files);
    QCOMPARE(QSet<QString>(onServer.begin(), onServer.end()), QSet<QString>(sent.begin(), sent.end()));
  }

  // The row "through a link" keeps the sound in the output folder and names that folder through a
  // symbolic link: the sound's "copy" there is the user's own file under another path. The row
  // "own file" has the user's own song in the output folder under the sound's name, a file the
  // generation did not write. Only the files the generation wrote go.
  void deletesGeneratedFilesOnlyWhenAsked_data() {
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("throughLink");
    QTest::addColumn<bool>("ownFile");
    QTest::newRow("no") << false << false << false;
    QTest::newRow("yes") << true << false << false;
    QTest::newRow("yes, through a link") << true << true << false;
    QTest::newRow("yes, own file") << true << false << true;
  }
  void deletesGeneratedFilesOnlyWhenAsked() {
    QFETCH(bool, yes);
    QFETCH(bool, throughLink);
    QFETCH(bool, ownFile);
    PyFtpServer server(newFolder("server"), "ann", "s3cret");
    QVERIFY2(server.running(), qPrintable(server.error()));
    Album album(server.address(), "ann", "s3cret");
    album.input.deleteAfterUpload = true;
    for (const QString name : {"album.html", "albumLink.html", "albumMain.html", "Sky_Back.jpg", "thumbMy_Pic_1.jpg"})
      album.input.generatedFiles.push_back(*MarkFile(album.out + "/" + name));
    if (ownFile) writeFile(album.out + "/tune.mid", "my own song");
    if (throughLink) {
      const QString link = newFolder("links") + "/out";
      QVERIFY(QFile::link(album.out, link));
      album.input.sound = album.out + "/tune.mid";
      writeFile(album.input.sound, "MThd sound");
      album.input.pagePath = link + "/album.html";
      album.input.outputFolder = link + "/";
    }
    const auto before = album.snapshot();
    Window w;
    w.dialogs.queueAnswer(ui::Answer::Ok);
    w.dialogs.queueAnswer(yes ? ui::Answer::Yes : ui::Answer::No);
    w.session.begin(album.input);
    QCOMPARE(w.dialogs.messages().size(), 2);
    QCOMPARE(w.dialogs.messages()[1],
             (Message{"Delete Generated HTML and Thumbnail Files from Hard Drive?",
                      "Delete Generated Files After FTP Upload", MessageIcon::Question,
                      MessageButtons::YesNo}));
    if (!yes) {
      QVERIFY(album.snapshot() == before);
      return;
    }
    QCOMPARE(QDir(album.out).entryList(QDir::Files), throughLink || ownFile ? QStringList{"tune.mid"} : QStringList());
    if (ownFile) QCOMPARE(readFile(album.out + "/tune.mid"), QByteArray("my own song"));
    const QStringList left = QDir(album.pictures).entryList(QDir::Files);
    QCOMPARE(QSet<QString>(left.begin(), left.end()),
             QSet<QString>({"My Pic (1)!.jpg", "Sky Back.jpg", "second.jpg", "tune.mid"}));
  }
};

QTEST_GUILESS_MAIN(UploadSessionTest)
#include "upload_session_test.moc"
