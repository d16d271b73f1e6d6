// The explorer's commands against real FTP servers on loopback and against scripted servers
// that misbehave on purpose.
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
  // non-ASCII names.
  void managesASite_data() { servers_data(); }
  void managesASite() {
    QFETCH(QString, kind);
    RealServer server(kind);
    START_SERVER(server);
    const QByteArray jpeg(3000, 'j'), text("hello\n");
    make(server.disk, "pics");
    make(server.disk, "pics/a.jpg", &jpeg);
    make(server.disk, "pics/Grüße ü.txt", &text);
    make(server.disk, "Ünï dir");
    make(server.disk, "Ünï dir/inner page.htm", &text);
    make(server.disk, "old");

    Explorer e;
    e->connectClicked(server.address(), server.user, server.password);
    QVERIFY2(e->connected(), qPrintable(e->status()));
    // HELP fills the model's commands, then LIST goes out without an argument.
    const QStringList afterLogin = verbs(server.commands());
    const qsizetype help = afterLogin.indexOf("HELP");
    QVERIFY(help > 0);
    QVERIFY(server.commands().mid(help).contains("LIST"));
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
    const QString home = server.home == "/" ? QString() : server.home;
    QCOMPARE(e.names().size(), 3);
    QVERIFY(e.row("pics")->folder);

    // Into a folder: CWD to its full path, then LIST.
    qsizetype mark = server.commands().size();
    e->openEntry(e.keyOf("pics"));
    QCOMPARE(server.commands().mid(mark).first(), "CWD " + home + "/pics");
    QCOMPARE(verbs(server.commands(), mark).last(), "LIST");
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
    QCOMPARE(verbs(server.commands(), mark).last(), "LIST");
    QVERIFY(server.exists("pics/b.jpg") && server.exists("pics/Ärger ä.txt"));
    QVERIFY(e.names().contains("Ärger ä.txt"));

    // Delete both; the list follows.
    e->deleteFiles({"b.jpg", "Ärger ä.txt"});
    QVERIFY(!server.exists("pics/b.jpg") && !server.exists("pics/Ärger ä.txt"));
    QVERIFY(e.names().isEmpty());

    // Up one level: CWD to the parent, then LIST.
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

    // MD Holiday: MKD, then LIST.
    e.dialogs.queueInput("Holiday");
    mark = server.commands().size();
    e->makeFolder();
    QCOMPARE(server.commands().mid(mark).first(), "MKD Holiday");
    QVERIFY(e.row("Holiday") && e.row("Holiday")->folder);
    QCOMPARE(e.row("Holiday")->type, "Folder");

    // Remove two folders.
    e->removeFolders({"Holiday", "old"});
    QVERIFY(!server.exists("Holiday") && !server.exists("old"));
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
    QVERIFY(e->rows().isEmpty());
  }

  // Two dropped files: two STORs under their plain names, then one LIST.
  void uploadsDroppedFiles_data() { servers_data(); }
  void uploadsDroppedFiles() {
    QFETCH(QString, kind);
    RealServer server(kind);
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
    QCOMPARE(sent, (QStringList{"STOR", "STOR", "LIST"}));
    QVERIFY(server.commands().contains("STOR one photo.jpg"));
    QCOMPARE(readFile(server.disk + "/one photo.jpg"), one);
    QCOMPARE(readFile(server.disk + "/zwei ß.txt"), two);
    QVERIFY(e.names().contains("zwei ß.txt"));
    QCOMPARE(e->status(), "Uploading: 2 of 2 done.");
  }

  // Commands need a connection; an empty or cancelled name sends nothing.
  void refusesWhatCannotBeSent() {
    RealServer server("pyftpdlib");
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

  // A wrong password: "Connect FAILED!" and still disconnected.
  void reportsAFailedConnect() {
    RealServer server("pyftpdlib");
    START_SERVER(server);
    Explorer e;
    QSignalSpy changes(e.explorer.get(), &explorer::FtpExplorer::connectionChanged);
    e->connectClicked(server.address(), server.user, "wrong");
    QVERIFY(!e->connected());
    QCOMPARE(e->status(), "Connect FAILED!");
    QVERIFY(changes.isEmpty());
  }
};

QTEST_GUILESS_MAIN(ExplorerCoreTest)
#include "explorer_core_test.moc"
