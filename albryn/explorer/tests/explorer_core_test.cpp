// The explorer's commands against real FTP servers on loopback and against scripted servers
// that misbehave on purpose.
#include <QDirIterator>
#include <QtTest>

#include "explorer_fixture.h"
#include "remote_paths.h"
#include "string_library.h"

using namespace explorer_test;
using explorer::kCommandDone;

namespace {

// The commands after the n-th, as verbs (arguments dropped).
QStringList verbs(const QStringList& commands, qsizetype from = 0) {
  QStringList out;
  for (const QString& c : commands.mid(from)) out << c.section(' ', 0, 0).toUpper();
  return out;
}

// A scripted server whose LIST sends listing and ends with refusal when one is set (without a
// listing, refusal is the only answer), and whose HELP answers help.
struct ListingServer {
  QByteArray listing, refusal, help = "214 USER PASS CWD LIST\r\n";
  ScriptedFtpServer server{"220 Hello\r\n",
                           [this](const QString& verb, const QString&) {
                             if (verb == "HELP") return help;
                             if (verb == "LIST")
                               return refusal.isEmpty() || !listing.isEmpty() ? QByteArray("150 Here.\r\n") : refusal;
                             return QByteArray();
                           },
                           [this](QTcpSocket* data, QTcpSocket* control) {
                             data->write(listing);
                             data->disconnectFromHost();
                             control->write(refusal.isEmpty() ? QByteArray("226 Done.\r\n") : refusal);
                           }};
};

// A scripted server: LIST sends top in the top folder, sub in /sub, and deeper (sub when
// empty) in every other folder CWD went to; RETR sends content, and SIZE answers size.
struct DownloadServer {
  QByteArray top, sub, deeper, content = "abc", size = "213 3\r\n";
  QString folder = "/", verb;
  ScriptedFtpServer server{"220 Hello\r\n",
                           [this](const QString& v, const QString& line) {
                             verb = v;
                             if (v == "CWD") folder = line.section(' ', 1);
                             if (v == "CWD") return QByteArray("250 Ok.\r\n");
                             if (v == "PWD") return "257 \"" + folder.toUtf8() + "\" is the current directory.\r\n";
                             if (v == "SIZE") return size;
                             if (v == "LIST" || v == "RETR") return QByteArray("150 Here.\r\n");
                             return QByteArray();
                           },
                           [this](QTcpSocket* data, QTcpSocket* control) {
                             data->write(verb == "RETR"                          ? content
                                        : folder == "/"                          ? top
                                        : folder == "/sub" || deeper.isEmpty() ? sub
                                                                                 : deeper);
                             data->disconnectFromHost();
                             control->write("226 Done.\r\n");
                           }};
};

// Every file under folder, as paths relative to it.
QStringList filesUnder(const QString& folder) {
  QStringList out;
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) out << QDir(folder).relativeFilePath(it.next());
  out.sort();
  return out;
}

}  // namespace

class ExplorerCoreTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { registerLibraries(); }

  void servers_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("pyftpdlib") << "pyftpdlib";
    QTest::newRow("vsftpd") << "vsftpd";
  }

  // Connect, walk down and up, create, rename, delete and remove, with plain, spaced and
  // non-ASCII names; also over TLS, with vsftpd requiring it for the login and the listings.
  void managesASite_data() {
    servers_data();
    QTest::newRow("vsftpd with TLS") << "vsftpd-tls";
  }
  void managesASite() {
    QFETCH(QString, kind);
    RealServer server(kind, newFolder("server"));
    START_SERVER(server);
    const QByteArray jpeg(3000, 'j'), text("hello\n");
    make(server.disk, "pics");
    make(server.disk, "pics/a.jpg", &jpeg);
    {
      QFile old(server.disk + "/pics/a.jpg");
      QVERIFY(old.open(QIODevice::ReadWrite));
      QVERIFY(old.setFileTime(QDateTime(QDate(2019, 3, 5), QTime(12, 0), Qt::UTC), QFileDevice::FileModificationTime));
    }
    make(server.disk, "pics/Grüße ü.txt", &text);
    make(server.disk, "Ünï dir");
    make(server.disk, "Ünï dir/inner page.htm", &text);
    make(server.disk, "old");

    Explorer e;
    if (server.tls()) {
      e.client.setSecurity(upload::FtpSecurity::TlsRequired);
      e.client.setCertificateCheck([&](const upload::FtpCertificateQuestion& q) {
        return certificateIs(q.certificate, server.certificate);
      });
    }
    e->connectClicked(server.address(), server.user, server.password);
    QVERIFY2(e->connected(), qPrintable(e->status()));
    QCOMPARE(e.client.DataEncrypted(), server.tls());
    // pyftpdlib names MLST in its FEAT reply and is listed with MLSD; vsftpd does not and is
    // listed with LIST. Both show the same entries below.
    const QString listing = server.py ? "MLSD" : "LIST";
    // HELP fills the model's commands, then the listing goes out without an argument.
    const QStringList afterLogin = verbs(server.commands());
    const qsizetype help = afterLogin.indexOf("HELP");
    QVERIFY(help > 0);
    QVERIFY(server.commands().mid(help).contains(listing));
    QVERIFY(!afterLogin.contains(server.py ? "LIST" : "MLSD"));
    QVERIFY(e->model().helpSupported("stor"));
    // pyftpdlib lists UTF8 in FEAT, so the explorer asks for UTF-8 names; vsftpd (without
    // utf8_filesystem) does not list it and is not asked.
    QVERIFY(server.commands().contains("FEAT"));
    QCOMPARE(server.commands().contains("OPTS UTF8 ON"), server.py != nullptr);
    QVERIFY(!e->listPending());

    if (server.vsftpd) {
      e->openEntry(e.keyOf("pub"));
      QCOMPARE(e->model().currentPath(), "/pub");
    }
    const QString home = server.remote == "/" ? QString() : server.remote;
    QCOMPARE(e.names().size(), 3);
    QVERIFY(e.row("pics")->folder);

    // Into a folder: CWD to its full path, then the listing.
    qsizetype mark = server.commands().size();
    e->openEntry(e.keyOf("pics"));
    QCOMPARE(server.commands().mid(mark).first(), "CWD " + home + "/pics");
    QCOMPARE(verbs(server.commands(), mark).last(), listing);
    QCOMPARE(e->model().currentPath(), home + "/pics");
    QVERIFY(e.names().contains("a.jpg"));
    QVERIFY(e.names().contains("Grüße ü.txt"));
    // A file is not opened.
    mark = server.commands().size();
    e->openEntry(e.keyOf("a.jpg"));
    QCOMPARE(server.commands().size(), mark);

    // Details: plain sizes and types; the folder of icons.
    e->setViewStyle(explorer::kDetailsView);
    QCOMPARE(e.row("a.jpg")->size, 3000);
    QCOMPARE(e.row("a.jpg")->date, "03/05/2019");
    QCOMPARE(e.row("a.jpg")->type, "jpg");
    QCOMPARE(e.row("a.jpg")->iconKey, "unknown");
    QCOMPARE(e.row("Grüße ü.txt")->iconKey, "pad");

    // Rename (the second name from the prompt), with a plain and a non-ASCII name.
    e.dialogs.queueInput("b.jpg");
    e.dialogs.queueInput("Ärger ä.txt");
    mark = server.commands().size();
    e->renameFiles({"a.jpg", "Grüße ü.txt"});
    QVERIFY(server.commands().mid(mark).contains("RNFR a.jpg"));
    QVERIFY(server.commands().mid(mark).contains("RNTO b.jpg"));
    QCOMPARE(verbs(server.commands(), mark).last(), listing);
    QVERIFY(QFileInfo::exists(server.path("pics/b.jpg")) && QFileInfo::exists(server.path("pics/Ärger ä.txt")));
    QVERIFY(e.names().contains("Ärger ä.txt"));

    // Delete both (asked once); the list follows.
    e.dialogs.queueAnswer(ui::Answer::Yes);
    e->deleteFiles({"b.jpg", "Ärger ä.txt"});
    QVERIFY(!QFileInfo::exists(server.path("pics/b.jpg")) && !QFileInfo::exists(server.path("pics/Ärger ä.txt")));
    QVERIFY(e.names().isEmpty());

    // Up one level: CWD to the parent, then the listing.
    mark = server.commands().size();
    e->goUp();
    QCOMPARE(server.commands().mid(mark).first(), "CWD " + (home.isEmpty() ? "/" : home));
    QVERIFY(e.names().contains("Ünï dir"));

    // A folder with a space and non-ASCII letters.
    e->openEntry(e.keyOf("Ünï dir"));
    QCOMPARE(e->model().currentPath(), home + "/Ünï dir");
    QCOMPARE(e.names(), QStringList{"inner page.htm"});
    e->setViewStyle(explorer::kDetailsView);
    QCOMPARE(e.row("inner page.htm")->iconKey, "html");
    e->goUp();

    // MD Holiday: MKD, then the listing.
    e.dialogs.queueInput("Holiday");
    mark = server.commands().size();
    e->makeFolder();
    QCOMPARE(server.commands().mid(mark).first(), "MKD Holiday");
    QVERIFY(e.row("Holiday") && e.row("Holiday")->folder);
    QCOMPARE(e.row("Holiday")->type, "Folder");

    // Remove two folders (asked once).
    e.dialogs.queueAnswer(ui::Answer::Yes);
    e->removeFolders({"Holiday", "old"});
    QVERIFY(!QFileInfo::exists(server.path("Holiday")) && !QFileInfo::exists(server.path("old")));
    QVERIFY(!e.row("old"));

    // Up to the top, and no further.
    if (server.vsftpd) e->goUp();
    QCOMPARE(e->model().currentPath(), "/");
    e.dialogs.clearRecords();
    mark = server.commands().size();
    e->goUp();
    QCOMPARE(e.messageTexts(), QStringList{"Already at Highest level directory"});
    QCOMPARE(verbs(server.commands(), mark).count("CWD"), 0);
    QVERIFY(e.dialogs.unexpected().isEmpty());

    // Disconnect: the list is reset.
    e->connectClicked(server.address(), server.user, server.password);
    QVERIFY(!e->connected());
    QVERIFY(e->listing().size() == 0);
  }

  // Two dropped files: each stored under a temporary name, its size checked and renamed into
  // place, then one listing; no temporary file is left.
  void uploadsDroppedFiles_data() { servers_data(); }
  void uploadsDroppedFiles() {
    QFETCH(QString, kind);
    RealServer server(kind, newFolder("server"));
    START_SERVER(server);
    const QString local = newFolder("local");
    const QByteArray one = randomBytes(70000, 1), two("second\n");
    writeFile(local + "/one photo.jpg", one);
    writeFile(local + "/zwei ß.txt", two);

    Explorer e;
    e->connectClicked(server.address(), server.user, server.password);
    QVERIFY(e->connected());
    if (server.vsftpd) e->openEntry(e.keyOf("pub"));
    const qsizetype mark = server.commands().size();
    e->dropFiles({local + "/one photo.jpg", local + "//zwei ß.txt"});
    QStringList sent = verbs(server.commands(), mark);
    sent.removeAll("TYPE"), sent.removeAll("EPSV"), sent.removeAll("PASV"), sent.removeAll("PWD");
    // First whether each name is taken (MLST where the server lists for machines, else SIZE),
    // then each file on its own.
    const QString taken = server.py ? "MLST" : "SIZE";
    const QStringList perFile{"STOR", "SIZE", "RNFR", "RNTO"};
    QCOMPARE(sent, (QStringList{taken, taken} + perFile + perFile + QStringList{server.py ? "MLSD" : "LIST"}));
    const QStringList named = since(server.commands(), mark);
    for (const char* line : {"STOR one photo.jpg.part", "SIZE one photo.jpg.part", "RNFR one photo.jpg.part",
                                "RNTO one photo.jpg"})
      QVERIFY2(named.contains(QString::fromUtf8(line)), line);
    QCOMPARE(readFile(server.disk + "/one photo.jpg"), one);
    QCOMPARE(readFile(server.disk + "/zwei ß.txt"), two);
    QCOMPARE(QDir(server.disk).entryList({"*.part"}, QDir::Files), QStringList());
    QVERIFY(e.names().contains("zwei ß.txt"));
    QCOMPARE(e->status(), "Uploading: 2 of 2 done.");
  }

  // A dropped file whose transfer breaks off never replaces the good copy under its name: the
  // old file stays byte for byte, the cut temporary file is removed (at once while the
  // connection works, else on the next connection), and the file is not counted as done.
  void keepsTheOldFileWhenAnUploadBreaks_data() {
    QTest::addColumn<QString>("how");  // how the server cuts the STOR
    QTest::addColumn<bool>("keepsConnection");
    QTest::newRow("server aborts the transfer") << "abort" << true;
    QTest::newRow("connection closed") << "close" << false;
    QTest::newRow("connection reset") << "reset" << false;
  }
  void keepsTheOldFileWhenAnUploadBreaks() {
    QFETCH(QString, how);
    QFETCH(bool, keepsConnection);
    const QString disk = newFolder("server");
    PyFtpServer server(disk, "ann", "s3cret", {"--cut", "1:" + how});
    QVERIFY(server.running());
    const QByteArray old = randomBytes(5000, 7);
    make(disk, "photo.jpg", &old);
    const QString local = newFolder("local");
    writeFile(local + "/photo.jpg", randomBytes(300000, 8));

    Explorer e;
    e->connectClicked(server.address(), "ann", "s3cret");
    QVERIFY(e->connected());
    e.dialogs.queueAnswer(ui::Answer::Yes);  // replace photo.jpg
    e->dropFiles({local + "/photo.jpg"});
    QVERIFY2(e->status().startsWith("Uploading: 0 of 1 done. Could not upload " + local + "/photo.jpg: "),
             qPrintable(e->status()));
    QCOMPARE(e->connected(), keepsConnection);
    QCOMPARE(readFile(disk + "/photo.jpg"), old);
    if (!keepsConnection) {
      e->connectClicked(server.address(), "ann", "s3cret");
      QVERIFY(e->connected());
    }
    QVERIFY(server.commands().contains(keepsConnection ? "DELE photo.jpg.part" : "DELE /photo.jpg.part"));
    QCOMPARE(QDir(disk).entryList(QDir::Files), QStringList{"photo.jpg"});
    QCOMPARE(e.names(), QStringList{"photo.jpg"});
    QCOMPARE(readFile(disk + "/photo.jpg"), old);
  }

  // What the server answers after the transfer decides whether the file is put in place: a
  // short stored file is not, a refused rename is not, and a server that will not rename over
  // the old copy gets it removed once the new one is whole. A temporary file left behind is
  // removed.
  void putsADroppedFileInPlaceOnlyWhole_data() {
    QTest::addColumn<QByteArray>("size");      // the SIZE reply
    QTest::addColumn<QByteArray>("rnfr");      // the RNFR reply
    QTest::addColumn<QByteArrayList>("rnto");  // the RNTO replies in turn, then the default refusal
    QTest::addColumn<QStringList>("steps");    // the commands from the STOR on, but the listing
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("why");  // why the file was not put in place, at the status's end
    const QStringList stored{"STOR a.jpg.part", "SIZE a.jpg.part"};
    const QStringList overOld{"RNFR a.jpg.part", "RNTO a.jpg", "DELE a.jpg", "RNFR a.jpg.part", "RNTO a.jpg"};
    const QByteArray ready("350 Ready.\r\n"), renamed("250 Renamed.\r\n"), exists("553 Exists.\r\n");
    QTest::newRow("short") << QByteArray("213 5\r\n") << QByteArray() << QByteArrayList{}
                           << stored + QStringList{"DELE a.jpg.part"} << "Uploading: 0 of 1 done."
                           << "The server holds 5 of 10 bytes of \"a.jpg.part\".";
    QTest::newRow("rename refused") << QByteArray("213 10\r\n") << QByteArray("550 No.\r\n") << QByteArrayList{}
                                    << stored + QStringList{"RNFR a.jpg.part", "RNTO a.jpg", "DELE a.jpg.part"}
                                    << "Uploading: 0 of 1 done." << "550 No.";
    QTest::newRow("no rename over a file") << QByteArray("213 10\r\n") << ready << QByteArrayList{exists, renamed}
                                           << stored + overOld << "Uploading: 1 of 1 done." << QString();
    // The old copy is gone: the new one stays under its temporary name rather than being lost.
    QTest::newRow("no rename at all") << QByteArray("213 10\r\n") << ready << QByteArrayList{exists, exists}
                                      << stored + overOld << "Uploading: 0 of 1 done." << "553 Exists.";
    QTest::newRow("no SIZE") << QByteArray("502 No SIZE.\r\n") << ready << QByteArrayList{renamed}
                             << stored + QStringList{"RNFR a.jpg.part", "RNTO a.jpg"} << "Uploading: 1 of 1 done."
                             << QString();
  }
  void putsADroppedFileInPlaceOnlyWhole() {
    QFETCH(QByteArray, size);
    QFETCH(QByteArray, rnfr);
    QFETCH(QByteArrayList, rnto);
    QFETCH(QStringList, steps);
    QFETCH(QString, status);
    QFETCH(QString, why);
    ScriptedFtpServer server(
        "220 Hi\r\n",
        [&](const QString& verb, const QString& line) {
          if (verb == "STOR") return QByteArray("150 Go.\r\n");
          // Before the drop the name is free; then the stored file's size.
          if (verb == "SIZE") return line.endsWith(".part") ? size : QByteArray("550 No such file.\r\n");
          if (verb == "RNFR") return rnfr;
          if (verb == "RNTO") return rnto.isEmpty() ? QByteArray() : rnto.takeFirst();
          if (verb == "DELE") return QByteArray("250 Deleted.\r\n");
          return QByteArray();
        },
        ScriptedFtpServer::storesWhatArrives());
    const QString local = newFolder("local");
    writeFile(local + "/a.jpg", "0123456789");
    Explorer e;
    e->connectClicked(server.address(), "a", "b");
    QVERIFY(e->connected());
    const qsizetype mark = server.commands().size();
    e->dropFiles({local + "/a.jpg"});
    static const QRegularExpression step("^(STOR|SIZE|RNFR|RNTO|DELE) ");
    const QStringList sent = since(server.commands(), mark).filter(step);
    QCOMPARE(sent.first(), "SIZE a.jpg");
    QCOMPARE(sent.mid(1), steps);
    if (why.isEmpty()) {
      QCOMPARE(e->status(), status);
      QVERIFY(e.dialogs.messages().isEmpty());
    } else {
      const QString failed = "Could not upload " + local + "/a.jpg: " + why;
      QCOMPARE(e->status(), status + " " + failed);
      QCOMPARE(e.messageTexts(), QStringList{failed});
    }
  }

  // Nothing is replaced or removed unasked. A rename onto a file's name (listed, or only on the
  // server when the list is stale), a drop of names already taken, Delete and Remove each ask
  // once; No keeps every byte, Yes sends the same commands as ever.
  void asksBeforeReplacingOrRemoving_data() { servers_data(); }
  void asksBeforeReplacingOrRemoving() {
    QFETCH(QString, kind);
    RealServer server(kind, newFolder("server"));
    START_SERVER(server);
    const QByteArray plain("plain"), cafe("old café"), late("late"), fresh("fresh");
    make(server.disk, "plain.jpg", &plain);
    make(server.disk, "café.jpg", &cafe);
    make(server.disk, "empty");
    Explorer e;
    e->connectClicked(server.address(), server.user, server.password);
    QVERIFY(e->connected());
    if (server.vsftpd) e->openEntry(e.keyOf("pub"));
    make(server.disk, "late.jpg", &late);  // on the server, not in the list
    const auto sent = [&](qsizetype mark, const QString& verb) {
      return since(server.commands(), mark).filter(QRegularExpression("^" + verb + " "));
    };

    qsizetype mark = server.commands().size();
    for (const char* taken : {"café.jpg", "late.jpg"}) {
      e.dialogs.queueInput(QString::fromUtf8(taken));
      e.dialogs.queueAnswer(ui::Answer::No);
      e->renameFiles({"plain.jpg"});
    }
    QCOMPARE(sent(mark, "RNFR"), QStringList());
    QCOMPARE(e.dialogs.messages().first(), (ui::Message{"café.jpg already exists. Replace it?", "Rename File",
                                                        ui::MessageIcon::Question, ui::MessageButtons::YesNo}));
    QCOMPARE(e.dialogs.messages().last().text, "late.jpg already exists. Replace it?");
    QCOMPARE(readFile(server.path("plain.jpg")), plain);
    QCOMPARE(readFile(server.path("café.jpg")), cafe);
    QCOMPARE(readFile(server.path("late.jpg")), late);

    e.dialogs.queueInput("café.jpg");
    e.dialogs.queueAnswer(ui::Answer::Yes);
    mark = server.commands().size();
    e->renameFiles({"plain.jpg"});
    QCOMPARE(sent(mark, "RNTO").size(), 1);
    QCOMPARE(readFile(server.path("café.jpg")), plain);
    QVERIFY(!QFileInfo::exists(server.path("plain.jpg")));

    // A drop of three files, two of whose names are taken (one listed, one only on the server):
    // one question names the two. Cancel sends nothing, No the free name only, Yes all three.
    const QString local = newFolder("local");
    QStringList dropped;
    for (const char* name : {"café.jpg", "later.jpg", "new.jpg"}) {
      dropped << local + "/" + QString::fromUtf8(name);
      writeFile(dropped.last(), fresh);
    }
    make(server.disk, "later.jpg", &late);
    e.dialogs.clearRecords();
    e.dialogs.queueAnswer(ui::Answer::Cancel);
    e.dialogs.queueAnswer(ui::Answer::No);
    mark = server.commands().size();
    e->dropFiles(dropped);
    QCOMPARE(sent(mark, "STOR"), QStringList());
    e->dropFiles(dropped);
    QCOMPARE(sent(mark, "STOR"), QStringList{"STOR new.jpg.part"});
    const ui::Message question{"Already on the site:\n\ncafé.jpg\nlater.jpg\n\nReplace them? Yes replaces them, "
                               "No skips these and uploads the others, Cancel uploads nothing.",
                               "Upload", ui::MessageIcon::Question, ui::MessageButtons::YesNoCancel};
    QCOMPARE(e.dialogs.messages(), (QList<ui::Message>{question, question}));
    QCOMPARE(readFile(server.path("café.jpg")), plain);
    QCOMPARE(readFile(server.path("later.jpg")), late);
    QCOMPARE(readFile(server.path("new.jpg")), fresh);
    e.dialogs.queueAnswer(ui::Answer::Yes);
    e->dropFiles(dropped);
    for (const char* name : {"café.jpg", "later.jpg", "new.jpg"})
      QCOMPARE(readFile(server.path(QString::fromUtf8(name))), fresh);
    QCOMPARE(e->status(), "Uploading: 3 of 3 done.");

    // Delete and Remove ask once per command, naming up to ten items.
    e.dialogs.clearRecords();
    QStringList many;
    for (int i = 1; i <= 12; ++i) many << "f" + QString::number(i) + ".jpg";
    for (int i = 0; i < 3; ++i) e.dialogs.queueAnswer(ui::Answer::No);
    mark = server.commands().size();
    e->deleteFiles({"café.jpg", "new.jpg"});
    e->removeFolders({"empty"});
    e->deleteFiles(many);
    QCOMPARE(sent(mark, "DELE") + sent(mark, "RMD"), QStringList());
    QCOMPARE(e.messageTexts(), (QStringList{"Delete 2 files?\n\ncafé.jpg\nnew.jpg", "Remove 1 folder?\n\nempty",
                                            "Delete 12 files?\n\n" + many.mid(0, 10).join('\n') + "\nand 2 more"}));
    QVERIFY(QFileInfo::exists(server.path("café.jpg")) && QFileInfo::exists(server.path("empty")));
    e.dialogs.queueAnswer(ui::Answer::Yes);
    e.dialogs.queueAnswer(ui::Answer::Yes);
    e->deleteFiles({"café.jpg", "new.jpg"});
    e->removeFolders({"empty"});
    QCOMPARE(sent(mark, "DELE").size(), 2);
    QCOMPARE(sent(mark, "RMD"), QStringList{"RMD empty"});
    QVERIFY(!QFileInfo::exists(server.path("café.jpg")) && !QFileInfo::exists(server.path("empty")));
    QVERIFY2(e.dialogs.unexpected().isEmpty(), qPrintable(e.dialogs.unexpected().join('|')));
  }

  // A command that fails says why: the server's reply for each item, in the status bar and in
  // one message at the end.
  void saysWhyACommandFailed_data() { servers_data(); }
  void saysWhyACommandFailed() {
    QFETCH(QString, kind);
    RealServer server(kind, newFolder("server"));
    START_SERVER(server);
    const QByteArray plain("plain");
    make(server.disk, "photos");
    make(server.disk, "photos/a.jpg", &plain);
    make(server.disk, "plain.jpg", &plain);
    Explorer e;
    e->connectClicked(server.address(), server.user, server.password);
    QVERIFY(e->connected());
    if (server.vsftpd) e->openEntry(e.keyOf("pub"));
    const QString notEmpty = server.py ? "550 Directory not empty." : "550 Remove directory operation failed.";

    // A folder that is not empty and one that is not there.
    e.dialogs.queueAnswer(ui::Answer::Yes);
    e->removeFolders({"photos", "ghost"});
    QCOMPARE(e.dialogs.messages().size(), 2);
    const ui::Message failed = e.dialogs.messages().last();
    QCOMPARE(failed.caption, "Remove Directory");
    QCOMPARE(failed.icon, ui::MessageIcon::Warning);
    const QStringList lines = failed.text.split('\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], "Could not remove photos: " + notEmpty);
    QVERIFY2(lines[1].startsWith("Could not remove ghost: 550 "), qPrintable(lines[1]));
    QCOMPARE(e->status(), "Removing: 0 of 2 done. " + lines[0] + " (and 1 more)");
    QVERIFY(QFileInfo::exists(server.path("photos/a.jpg")));

    // A rename onto a folder (no file to replace, so not asked) and a refused DELE.
    e.dialogs.clearRecords();
    e.dialogs.queueInput("photos");
    e->renameFiles({"plain.jpg"});
    QCOMPARE(e.dialogs.messages().size(), 1);
    static const QRegularExpression refused("^Could not rename plain.jpg: 5\\d\\d \\S");
    QVERIFY2(refused.match(e.messageTexts().first()).hasMatch(), qPrintable(e.messageTexts().first()));
    QVERIFY(QFileInfo::exists(server.path("plain.jpg")));
    e.dialogs.queueAnswer(ui::Answer::Yes);
    e->deleteFiles({"ghost.jpg"});
    QVERIFY2(e.messageTexts().last().startsWith("Could not delete ghost.jpg: 550 "), qPrintable(e.messageTexts().last()));
    QCOMPARE(e->status(), "Deleting: 0 of 1 done. " + e.messageTexts().last());
    QVERIFY(e.dialogs.unexpected().isEmpty());
  }

  // Download: files and folders with all they hold land whole in the chosen folder; a local
  // file of the same name stays unless the user says Replace; the server is back in the folder
  // the list shows; the next download goes to the same folder without asking.
  void downloadsFilesAndFolders_data() { servers_data(); }
  void downloadsFilesAndFolders() {
    QFETCH(QString, kind);
    RealServer server(kind, newFolder("server"));
    START_SERVER(server);
    const QByteArray photo = randomBytes(70000, 5), b("bee"), c("sea");
    make(server.disk, "a.jpg", &photo);
    make(server.disk, "photos");
    make(server.disk, "photos/b.jpg", &b);
    make(server.disk, "photos/deep");
    make(server.disk, "photos/deep/c ü.txt", &c);
    make(server.disk, "photos/empty");
    const QString local = newFolder("local");
    writeFile(local + "/a.jpg", "old");
    Explorer e;
    e->connectClicked(server.address(), server.user, server.password);
    QVERIFY(e->connected());
    if (server.vsftpd) e->openEntry(e.keyOf("pub"));
    const QString shownFolder = e.client.CurrentDir();

    e.dialogs.queueFolder(local);
    e.dialogs.queueAnswer(ui::Answer::No);  // keep the local a.jpg
    qsizetype mark = server.commands().size();
    e->download({"a.jpg", "photos"}, true);
    QCOMPARE(e.dialogs.fileDialogs().size(), 1);
    QVERIFY(e.dialogs.fileDialogs().first().folder);
    QCOMPARE(e.messageTexts(), QStringList{"Already in " + local + ":\n\na.jpg\n\nReplace them? Yes replaces them, "
                                           "No skips these and downloads the others, Cancel downloads nothing."});
    QCOMPARE(e->status(), "Downloading: 2 of 2 done.");
    QCOMPARE(filesUnder(local), (QStringList{"a.jpg", "photos/b.jpg", "photos/deep/c ü.txt"}));
    QCOMPARE(readFile(local + "/a.jpg"), QByteArray("old"));
    QCOMPARE(readFile(local + "/photos/b.jpg"), b);
    QCOMPARE(readFile(local + "/photos/deep/c ü.txt"), c);
    QCOMPARE(e.client.CurrentDir(), shownFolder);
    QVERIFY(e.names().contains("photos"));
    QCOMPARE(verbs(server.commands(), mark).count("RETR"), 2);

    // Again to the same folder, unasked; Yes replaces the local file.
    e.dialogs.queueAnswer(ui::Answer::Yes);
    e->download({"a.jpg"}, false);
    QCOMPARE(e.dialogs.fileDialogs().size(), 1);
    QCOMPARE(readFile(local + "/a.jpg"), photo);
    QCOMPARE(e->status(), "Downloading: 1 of 1 done.");
    QCOMPARE(filesUnder(local).size(), 3);  // no temporary file is left
    QVERIFY(e.dialogs.unexpected().isEmpty());
  }

  // Whatever the server names its entries, nothing is written outside the chosen folder: names
  // that cannot be local names, and a local link that leads out, are refused with a message and
  // the rest is fetched.
  void downloadsOnlyInsideTheChosenFolder() {
    DownloadServer s;
    s.top = "drwxr-xr-x 1 o g 0 Jan 1 2020 sub\r\n-rw-r--r-- 1 o g 3 Jan 1 2020 ok.txt\r\n";
    s.sub = "-rw-r--r-- 1 o g 3 Jan 1 2020 bad\x1b[2Jname\r\n-rw-r--r-- 1 o g 3 Jan 1 2020 fine.txt\r\n";
    const QString box = newFolder("box"), root = box + "/chosen";
    QVERIFY(QDir().mkpath(root + "/sub") && QDir().mkpath(box + "/outside"));
    QVERIFY(QFile::link(box + "/outside", root + "/sub/linked"));
    s.sub += "drwxr-xr-x 1 o g 0 Jan 1 2020 linked\r\n";
    s.deeper = "-rw-r--r-- 1 o g 3 Jan 1 2020 fine.txt\r\n";
    Explorer e;
    e->connectClicked(s.server.address(), "a", "b");
    QVERIFY(e->connected());
    e.dialogs.queueFolder(root);
    e->download({"..", "sub", "ok.txt"}, true);
    QCOMPARE(filesUnder(box), (QStringList{"chosen/ok.txt", "chosen/sub/fine.txt"}));
    QCOMPARE(readFile(root + "/sub/fine.txt"), QByteArray("abc"));
    QCOMPARE(e.messageTexts().size(), 1);
    QCOMPARE(e.messageTexts().first(), "Not downloaded: these names from the server cannot be file names in " + root +
                                           ":\n\n..\nsub/bad?[2Jname\nsub/linked/fine.txt");
    QCOMPARE(e->status(), "Downloading: 2 of 2 done.");
    QCOMPARE(s.folder, "/");
  }

  // A server whose folders never end: the walk stops at its depth limit, nothing is fetched,
  // and the server is back in the folder the list shows.
  void boundsTheFolderWalk() {
    DownloadServer s;
    s.top = "drwxr-xr-x 1 o g 0 Jan 1 2020 sub\r\n";
    s.sub = "-rw-r--r-- 1 o g 3 Jan 1 2020 f.txt\r\ndrwxr-xr-x 1 o g 0 Jan 1 2020 sub\r\n";
    const QString root = newFolder("endless");
    Explorer e;
    e->connectClicked(s.server.address(), "a", "b");
    QVERIFY(e->connected());
    e.dialogs.queueFolder(root);
    e->download({"sub"}, true);
    QCOMPARE(e->status(), "Nothing was downloaded: the folders hold more than 10000 files or go deeper than 16 "
                          "levels. Download fewer at a time.");
    QCOMPARE(verbs(s.server.commands()).count("CWD"), 17);
    QVERIFY(!verbs(s.server.commands()).contains("RETR"));
    QCOMPARE(filesUnder(root), QStringList());
    QCOMPARE(s.folder, "/");
  }

  // A file that comes short never replaces the local one, and no part of it is left: the size
  // it must reach is the SIZE reply, or the listed size where the server does not answer SIZE,
  // also for a file inside a selected folder.
  void keepsTheLocalFileWhenADownloadIsShort_data() {
    QTest::addColumn<QByteArray>("size");  // the SIZE reply
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("file");    // where the short file lands, under the chosen folder
    QTest::addColumn<QString>("remote");  // the path the download asks for
    QTest::newRow("SIZE tells") << QByteArray("213 5\r\n") << "ok.txt" << "ok.txt" << "ok.txt";
    QTest::newRow("listing tells") << QByteArray("502 No SIZE.\r\n") << "ok.txt" << "ok.txt" << "ok.txt";
    QTest::newRow("listing in a folder tells") << QByteArray("502 No SIZE.\r\n") << "sub" << "sub/ok.txt"
                                               << "/sub/ok.txt";
  }
  void keepsTheLocalFileWhenADownloadIsShort() {
    QFETCH(QByteArray, size);
    QFETCH(QString, selected);
    QFETCH(QString, file);
    QFETCH(QString, remote);
    DownloadServer s;
    s.top = "-rw-r--r-- 1 o g 5 Jan 1 2020 ok.txt\r\ndrwxr-xr-x 1 o g 0 Jan 1 2020 sub\r\n";
    s.sub = "-rw-r--r-- 1 o g 5 Jan 1 2020 ok.txt\r\n";
    s.size = size;
    const QString root = newFolder("short");
    QVERIFY(QDir().mkpath(root + "/sub"));
    writeFile(root + "/" + file, "old");
    Explorer e;
    e->connectClicked(s.server.address(), "a", "b");
    QVERIFY(e->connected());
    e.dialogs.queueFolder(root);
    e.dialogs.queueAnswer(ui::Answer::Yes);
    e->download({selected}, true);
    const QString failed = "Could not download " + file + ": The server sent 3 of 5 bytes of " + remote + ".";
    QCOMPARE(e->status(), "Downloading: 0 of 1 done. " + failed);
    QCOMPARE(e.messageTexts().last(), failed);
    QCOMPARE(filesUnder(root), QStringList{file});
    QCOMPARE(readFile(root + "/" + file), QByteArray("old"));
  }

  // A slow upload of several dropped files shows its progress; commands clicked meanwhile are
  // refused, not interleaved; Stop aborts the running transfer and its cut file is removed, the
  // files after it are not sent, and the folder is listed again.
  void stopsABatchOfUploads() {
    const QString disk = newFolder("server");
    PyFtpServer server(disk, "ann", "s3cret", {"--throttle", "40000"});
    QVERIFY(server.running());
    const QString local = newFolder("local");
    QStringList dropped;
    for (const char* name : {"one.jpg", "two.jpg", "three.jpg"}) {
      writeFile(local + "/" + name, randomBytes(400000, 3));
      dropped << local + "/" + name;
    }
    Explorer e;
    e->connectClicked(server.address(), "ann", "s3cret");
    QVERIFY(e->connected());
    QStringList shown;
    QSignalSpy working(e.explorer.get(), &explorer::FtpExplorer::workingChanged);
    connect(e.explorer.get(), &explorer::FtpExplorer::statusChanged, this, [&](const QString& text) {
      shown << text;
      if (!text.contains("Bytes Transferred") || e->status() != text) return;
      e->refresh();
      e->goUp();
      e->stop();
    });
    const qsizetype mark = server.commands().size();
    e->dropFiles(dropped);
    QCOMPARE(verbs(server.commands(), mark).count("STOR"), 1);
    QVERIFY(!verbs(server.commands(), mark).contains("CWD"));
    QCOMPARE(verbs(server.commands(), mark).count("MLSD"), 1);  // pyftpdlib lists for machines
    QVERIFY(shown.contains("Busy: \"Refresh Directory\" was refused; wait for the running command to end or press Stop."));
    QVERIFY(shown.contains("Busy: \"CDUP\" was not sent; wait for the running command to end or press Stop."));
    QVERIFY(verbs(server.commands(), mark).contains("ABOR"));
    QCOMPARE(verbs(server.commands(), mark).last(), "MLSD");
    QVERIFY(shown.contains("Uploading 1 of 3: " + dropped[0]));
    QCOMPARE(e->status(), "Uploading stopped: 0 of 3 done.");
    QCOMPARE(QDir(disk).entryList(QDir::Files), QStringList());  // the cut file is not kept
    QVERIFY(!e->working());
    QVERIFY(working.first()[0].toBool() && !working.last()[0].toBool());
  }

  // Stop during the parse of a long listing: the folder is not shown as read in full, the status
  // says the listing stopped, and the next listing is read whole.
  void stopsALongParse() {
    constexpr int kEntries = 400000;  // parsed in far more than the explorer's 40 ms between yields
    ListingServer s;
    for (int i = 0; i < kEntries; ++i) s.listing += "-rw-r--r-- 1 o g 2048 Jan 1 2020 f" + QByteArray::number(i) + ".txt\r\n";
    Explorer e;
    bool stopped = false;
    QTimer stopper;
    connect(&stopper, &QTimer::timeout, this, [&] {
      // The control has ended the LIST and the listing is being parsed.
      if (stopped || !e->listPending() || e.client.Busy()) return;
      stopped = true;
      e->stop();
    });
    stopper.start(5);
    QSignalSpy lists(e.explorer.get(), &explorer::FtpExplorer::listChanged);
    e->connectClicked(s.server.address(), "a", "b");
    stopper.stop();
    QVERIFY(stopped);
    QVERIFY(e->connected());
    QVERIFY(!e->listPending() && !e->working());
    QCOMPARE(e->status(), "Listing stopped: not all entries were read. Refresh Directory lists them again: " +
                              e->model().currentPath());
    QVERIFY(lists.isEmpty());
    QVERIFY(e.dialogs.messages().isEmpty());

    e->refresh();
    QCOMPARE(e->status(), "Done.");
    QCOMPARE(e->listing().size(), kEntries);
  }

  // Commands need a connection; an empty or cancelled name sends nothing.
  void refusesWhatCannotBeSent() {
    RealServer server("pyftpdlib", newFolder("server"));
    START_SERVER(server);
    Explorer e;
    e->goUp();
    QVERIFY(e->status().startsWith("Not connected"));
    e->refresh();
    QVERIFY(e->status().startsWith("Not connected"));
    QVERIFY(e.dialogs.messages().isEmpty());

    e->connectClicked(server.address(), server.user, server.password);
    QVERIFY(e->connected());
    const qsizetype mark = server.commands().size();
    e.dialogs.queueInput(std::nullopt);
    e->makeFolder();
    e.dialogs.queueInput("  ");
    e->makeFolder();
    e.dialogs.queueInput(std::nullopt);
    e->renameFiles({"whatever.txt"});
    QVERIFY(!verbs(server.commands(), mark).contains("MKD"));
    QVERIFY(!verbs(server.commands(), mark).contains("RNFR"));
    QCOMPARE(e.dialogs.inputs().first(), (ui::InputRequest{"Enter new folder name.", "Create New Folder", "NewFolder"}));
    QCOMPARE(e.dialogs.inputs().last(), (ui::InputRequest{"Enter New Name for whatever.txt", "Rename File", "whatever.txt"}));
  }

  // Names with "ú" in them, old or new, are renamed whole.
  void renamesNamesWithTheAcuteU() {
    RealServer server("pyftpdlib", newFolder("server"));
    START_SERVER(server);
    const QByteArray jpeg(100, 'j');
    make(server.disk, "a.jpg", &jpeg);
    Explorer e;
    e->connectClicked(server.address(), server.user, server.password);
    QVERIFY2(e->connected(), qPrintable(e->status()));
    const QList<std::pair<QString, QString>> renames = {
        {"a.jpg", "Perú.jpg"}, {"Perú.jpg", "úú b.jpg"}, {"úú b.jpg", "c.jpg"}};
    for (const auto& [from, to] : renames) {
      e.dialogs.queueInput(to);
      e->renameFiles({from});
      QVERIFY2(QFileInfo::exists(server.path(to)), qPrintable(to + ": " + e->status()));
      QVERIFY2(!QFileInfo::exists(server.path(from)), qPrintable(from));
      QCOMPARE(QDir(server.disk).entryList(QDir::Files), QStringList{to});
      QCOMPARE(e.names(), QStringList{to});
      QCOMPARE(e->status(), "Renaming: 1 of 1 done.");
    }
  }

  // An overlong refusal of the login is shown cut to one line.
  void boundsLongServerReplies() {
    ScriptedFtpServer server("220 Hello\r\n", [](const QString& verb, const QString&) {
      return verb == "PASS" ? "530-" + QByteArray(5000, 'x') + "\r\n530 " + QByteArray(5000, 'y') + "\r\n" : QByteArray();
    });
    Explorer e;
    QStringList shown;
    connect(e.explorer.get(), &explorer::FtpExplorer::statusChanged, this, [&](const QString& text) { shown << text; });
    e->connectClicked(server.address(), "a", "b");
    QVERIFY(!e->connected());
    shown << e.messageTexts();
    QVERIFY(e.messageTexts().filter("Error: 530 xxx").size() == 1);
    for (const QString& text : shown) QVERIFY2(text.size() < 300, qPrintable(text.left(400)));
  }

  // A wrong password: "Connect FAILED!" and still disconnected.
  void reportsAFailedConnect() {
    RealServer server("pyftpdlib", newFolder("server"));
    START_SERVER(server);
    Explorer e;
    QSignalSpy changes(e.explorer.get(), &explorer::FtpExplorer::connectionChanged);
    e->connectClicked(server.address(), server.user, "wrong");
    QVERIFY(!e->connected());
    QCOMPARE(e->status(), "Connect FAILED!");
    QVERIFY(changes.isEmpty());
  }

  // Every way a LIST can end lets the command end, with the user told.
  void endsTheWaitWhateverTheListing_data() {
    QTest::addColumn<QByteArray>("listing");
    QTest::addColumn<QByteArray>("refusal");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("status");
    QTest::newRow("refused") << QByteArray() << QByteArray("550 No access.\r\n") << QString()
                             << "LIST failed: the listing was refused or cut off (550 No access.).";
    QTest::newRow("long refusal") << QByteArray() << "550 " + QByteArray(5000, 'z') + "\r\n" << QString()
                                  << "LIST failed: the listing was refused or cut off (550 " + QString(200, 'z') + "...).";
    QTest::newRow("cut off") << QByteArray("-rw-r--r-- 1 o g 2048 Jan 1 2020 a.txt\r\n") << QByteArray("426 Cut.\r\n")
                             << QString() << "LIST failed: the listing was refused or cut off (426 Cut.).";
    QTest::newRow("permission denied") << QByteArray("ls: .: Permission denied\r\n") << QByteArray()
                                       << "Error: ls: .: Permission denied" << "Done.";
    QTest::newRow("entry named so") << QByteArray("-rw-r--r-- 1 o g 1 Jan 1 2020 a.txt\r\n"
                                                  "-rw-r--r-- 1 o g 1 Jan 1 2020 Permission denied.txt\r\n")
                                    << QByteArray() << QString() << "Done.";
    QTest::newRow("unreadable") << QByteArray("not a listing line\r\n") << QByteArray()
                                << "Occurred In Module.Proc: frmKestrelDemo.FTP1_OnDirList\r\n" << "Done.";
    QTest::newRow("readable") << QByteArray("-rw-r--r-- 1 o g 2048 Jan 1 2020 report.TXT\r\n") << QByteArray()
                              << QString() << "Done.";
  }
  void endsTheWaitWhateverTheListing() {
    QFETCH(QByteArray, listing);
    QFETCH(QByteArray, refusal);
    QFETCH(QString, message);
    QFETCH(QString, status);
    ListingServer s;
    s.listing = listing;
    s.refusal = refusal;
    Explorer e;
    e->connectClicked(s.server.address(), "a", "b");
    QVERIFY(e->connected());
    QVERIFY(!e->listPending());
    QCOMPARE(e->status(), status);
    const QStringList shown = e.messageTexts();
    if (message.isEmpty()) {
      QVERIFY2(shown.isEmpty(), qPrintable(shown.join('|')));
    } else {
      QCOMPARE(shown.size(), 1);
      QVERIFY2(shown[0].endsWith(message), qPrintable(shown[0]));
    }
    if (listing.contains("report")) {
      QCOMPARE(e.names(), QStringList{"report.TXT"});
      QCOMPARE(e.row("report.TXT")->iconKey, "pad");
      QCOMPARE(e.row("report.TXT")->size, 2048);
      // A size past 2 GB, which the parser sets beside the 32-bit Size, shows whole.
      automation::ComPtr<kestrel::IFolder> folder;
      automation::ComPtr<kestrel::IFiles> files;
      QCOMPARE(e->model().object()->get_CurFtpFolder(folder.put()), automation::S_OK);
      folder->get_colFiles(files.put());
      QCOMPARE(files->SetSize64(automation::Variant::string(e.keyOf("report.TXT").toStdU16String()), 5000000000LL),
               automation::S_OK);
      e->PopulateListView();
      QCOMPARE(e.row("report.TXT")->size, 5000000000LL);
    }
    // The explorer is free for the next command.
    QCOMPARE(e->ExecuteFTPCmd("LIST", false), kCommandDone);
  }

  // Into a folder whose listing fails: the server is in the new folder, so the list must not
  // keep the old folder's entries (Delete would act on the wrong files). The new folder is
  // shown empty with a hint, and Up goes to its parent.
  void failedListingAfterAFolderChangeShowsTheNewFolder_data() {
    QTest::addColumn<QByteArray>("listing");
    QTest::addColumn<QByteArray>("refusal");
    QTest::addColumn<QString>("status");
    const QString hint = " /locked is not listed: Refresh Directory lists it again.";
    QTest::newRow("refused") << QByteArray() << QByteArray("550 No access.\r\n")
                             << "LIST failed: the listing was refused or cut off (550 No access.)." + hint;
    QTest::newRow("cut off") << QByteArray("-rw-r--r-- 1 o g 1 Jan 1 2020 x.txt\r\n") << QByteArray("426 Cut.\r\n")
                             << "LIST failed: the listing was refused or cut off (426 Cut.)." + hint;
    QTest::newRow("permission denied") << QByteArray("ls: .: Permission denied\r\n") << QByteArray()
                                       << "LIST failed." + hint;
  }
  void failedListingAfterAFolderChangeShowsTheNewFolder() {
    QFETCH(QByteArray, listing);
    QFETCH(QByteArray, refusal);
    QFETCH(QString, status);
    QString folder = "/";
    const QByteArray top = "drwxr-xr-x 1 o g 0 Jan 1 2020 locked\r\n-rw-r--r-- 1 o g 1 Jan 1 2020 index.html\r\n";
    const auto locked = [&] { return folder == "/locked"; };
    ScriptedFtpServer server(
        "220 Hello\r\n",
        [&](const QString& verb, const QString& line) {
          if (verb == "CWD") folder = line.section(' ', 1);
          if (verb == "CWD") return QByteArray("250 Ok.\r\n");
          if (verb == "PWD") return "257 \"" + folder.toUtf8() + "\" is the current directory.\r\n";
          if (verb == "LIST" && locked() && listing.isEmpty()) return refusal;
          return verb == "LIST" ? QByteArray("150 Here.\r\n") : QByteArray();
        },
        [&](QTcpSocket* data, QTcpSocket* control) {
          data->write(locked() ? listing : top);
          data->disconnectFromHost();
          control->write(locked() && !refusal.isEmpty() ? refusal : QByteArray("226 Done.\r\n"));
        });
    Explorer e;
    e->connectClicked(server.address(), "a", "b");
    QVERIFY(e->connected());
    QCOMPARE(e.names(), (QStringList{"locked", "index.html"}));

    e->openEntry(e.keyOf("locked"));
    QCOMPARE(server.commands().filter("CWD").last(), "CWD /locked");
    QCOMPARE(e.names(), QStringList());
    QCOMPARE(e->model().currentPath(), "/locked");
    QCOMPARE(e->status(), status);

    e->goUp();
    QCOMPARE(server.commands().filter("CWD").last(), "CWD /");
    QCOMPARE(e->model().currentPath(), "/");
    QCOMPARE(e.names(), (QStringList{"locked", "index.html"}));
  }

  // HELP words of 3 or 4 upper-case letters become the model's commands; a word that ends a
  // line stays joined to the line break and is not taken; the reply code is never taken.
  void takesTheCommandsFromHelp_data() {
    QTest::addColumn<QByteArray>("help");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("one line") << QByteArray("214 USER PASS CWD\r\n") << QStringList{"USER", "PASS", "CWD"}
                              << QStringList{"214"};
    QTest::newRow("line break") << QByteArray("214-USER PASS CWD\r\n214 stor Noop MKD\r\n")
                                << QStringList{"USER", "PASS", "MKD"} << QStringList{"CWD", "STOR", "NOOP"};
    QTest::newRow("other code") << QByteArray("502 HELP not here.\r\n") << QStringList{} << QStringList{"HELP"};
  }
  void takesTheCommandsFromHelp() {
    QFETCH(QByteArray, help);
    QFETCH(QStringList, taken);
    QFETCH(QStringList, left);
    ListingServer s;
    s.help = help;
    Explorer e;
    e->connectClicked(s.server.address(), "a", "b");
    QCOMPARE(e->model().commandCount(), taken.size());
    for (const QString& word : taken) QVERIFY2(e->model().helpSupported(word), qPrintable(word));
    for (const QString& word : left) QVERIFY2(!e->model().helpSupported(word), qPrintable(word));
  }

  // A 421 reply: back to the disconnected state with the message.
  void closesOnA421() {
    ListingServer s;
    s.refusal = "421 Timeout.\r\n";
    Explorer e;
    QSignalSpy changes(e.explorer.get(), &explorer::FtpExplorer::connectionChanged);
    e->connectClicked(s.server.address(), "a", "b");
    QVERIFY(!e->connected());
    QVERIFY(!e->listPending());
    QCOMPARE(changes.size(), 2);
    QVERIFY(!changes.last()[0].toBool());
    QVERIFY(e->listing().size() == 0);
    QVERIFY(e.messageTexts().contains("FTP Connection Closed - Connection Timeout."));
  }

  // The parent folder and the folder entry target for each host type, with the real string
  // library.
  void followsTheHostsPathRules_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("parent");
    QTest::newRow("unix") << 1 << "/pub/pics" << "/pub";
    QTest::newRow("unix top") << 1 << "/pub" << "/";
    QTest::newRow("dos") << 3 << "\\web\\pics" << "\\web";
    QTest::newRow("vms") << 2 << "DISK:[USER.PICS]" << "DISK:[USER]";
    QTest::newRow("vms top") << 2 << "DISK:[USER]" << "DISK:[000000]";
    QTest::newRow("other") << 0 << "/pub/pics" << "/pub/pics";
  }
  void followsTheHostsPathRules() {
    QFETCH(int, type);
    QFETCH(QString, path);
    QFETCH(QString, parent);
    const explorer::StringLibrary strings;
    const QString dirSep = type == 2 ? "." : type == 3 ? "\\" : "/";
    const QString fileSep = type == 2 ? "]" : dirSep;
    QCOMPARE(explorer::ParentPath(strings, {type, dirSep, fileSep}, path), parent);
    if (type == 2) QCOMPARE(explorer::FolderTarget(strings, {type, dirSep, fileSep}, "DISK:[USER]SUB"), "DISK:[USER.SUB]");
  }

  void choosesIconsByExtension() {
    const QList<std::pair<QString, QString>> cases = {
        {"TXT", "pad"}, {"htm", "html"}, {".HTML", "html"}, {"www", "html"}, {"doc", "word"}, {"xls", "excel"},
        {"mdb", "access"}, {"zip", "zip"}, {"tar", "zip"}, {"lzh", "zip"}, {"arc", "zip"}, {"wav", "unknown"},
        {"", "unknown"}};
    for (const auto& [ext, key] : cases) QCOMPARE(explorer::IconKeyForExt(ext), key);
  }
};

QTEST_GUILESS_MAIN(ExplorerCoreTest)
#include "explorer_core_test.moc"
