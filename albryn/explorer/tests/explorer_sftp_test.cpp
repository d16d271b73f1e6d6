// The explorer over SFTP against a real sshd on 127.0.0.1: the list comes from the server's
// attributes (sizes past 4 GB, dates, folders, links), folders are entered and left, and every
// command works on names with non-ASCII characters.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QtTest>
#include <unistd.h>

#include "explorer_fixture.h"
#include "sftp_control.h"
#include "sftp_test_servers.h"

using namespace explorer_test;

namespace {

const QString kPhoto = QString::fromUtf8("Grüße ü.jpg");
const QString kFolder = QString::fromUtf8("Ordner é");

// An explorer whose SFTP control logs in with the test's key and trusts the server's host key
// when asked; the site holds kPhoto, kFolder with a file in it, and a link to that folder.
struct SftpSite : Explorer {
  QString folder = newFolder("sftp");
  QString ssh = folder + "/ssh";
  std::unique_ptr<Sshd> server;
  upload::SftpControl sftp;
  int hostKeyQuestions = 0;

  SftpSite() {
    QDir().mkpath(ssh);
    makeUserKey(ssh + "/id_ed25519");
    QFile::copy(ssh + "/id_ed25519.pub", folder + "/authorized_keys");
    server = std::make_unique<Sshd>(folder + "/server", folder + "/authorized_keys", folder + "/host_key");
    sftp.setHostKeyCheck([this](const upload::SshHostKeyQuestion&) { return ++hostKeyQuestions, true; });
    upload::FtpSettings limits;
    limits.connectTimeoutMs = 5000;
    limits.replyTimeoutMs = 5000;
    limits.sshFolder = ssh;
    sftp.setSettings(limits);
    explorer->setSftpControl(sftp);
  }
  QString disk(const QString& relative = {}) const { return server->site() + "/" + relative; }
  void fill() {
    const QByteArray photo(70'000, 'p'), inner("inside");
    make(disk(), kPhoto, &photo);
    make(disk(), kFolder);
    make(disk(), kFolder + "/" + QString::fromUtf8("drin ö.txt"), &inner);
    QFile::link(disk(kFolder), disk("link"));
  }
  bool connect() {
    if (!explorer->setSecurity(upload::FtpSecurity::Sftp)) return false;
    explorer->connectClicked("127.0.0.1:" + QString::number(server->port()), "root", "");
    return explorer->connected();
  }
};

QStringList sorted(QStringList names) {
  names.sort();
  return names;
}

}  // namespace

class ExplorerSftpTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    qunsetenv("SSH_AUTH_SOCK");
    registerLibraries();
  }

  // Sizes past 4 GB and dates come from the attributes; a link to a folder is one; a name that
  // would steer the status bar or the terminal is left out and said so; nothing was asked but
  // the host key, once.
  void listsFromAttributes() {
    SftpSite site;
    START_SSHD(*site.server);
    site.fill();
    QFile big(site.disk("big.bin"));
    QVERIFY(big.open(QIODevice::ReadWrite) && big.resize(5'000'000'000LL));
    QVERIFY(big.setFileTime(QDateTime(QDate(2021, 3, 4), QTime(5, 6)), QFileDevice::FileModificationTime));
    big.close();
    const QByteArray bad("x");
    make(site.disk(), QString::fromUtf8("evil\x1b[2Jname"), &bad);
    QVERIFY(site.connect());

    QCOMPARE(site.hostKeyQuestions, 1);
    QCOMPARE(sorted(site.names()), sorted({"big.bin", kPhoto, "link", kFolder}));
    QCOMPARE(site.row("big.bin")->size, 5'000'000'000LL);
    QCOMPARE(site.row("big.bin")->date, QString("03/04/2021"));
    QCOMPARE(site.row(kPhoto)->size, qint64(70'000));
    QVERIFY(site.row(kFolder)->folder);
    QVERIFY(site.row("link")->folder);
    QVERIFY2(site->status().contains("1 entry was left out"), qPrintable(site->status()));
    QVERIFY2(site.dialogs.messages().isEmpty(), qPrintable(site.messageTexts().join("|")));
  }

  // In and out of a folder with a non-ASCII name, and into a linked folder.
  void entersAndLeavesFolders() {
    SftpSite site;
    START_SSHD(*site.server);
    site.fill();
    QVERIFY(site.connect());
    site->openEntry(site.keyOf(kFolder));
    QCOMPARE(site.names(), QStringList{QString::fromUtf8("drin ö.txt")});
    QCOMPARE(site.sftp.CurrentDir(), site.server->site() + "/" + kFolder);
    site->goUp();
    QVERIFY(site.names().contains(kPhoto));
    site->openEntry(site.keyOf("link"));
    QCOMPARE(site.names(), QStringList{QString::fromUtf8("drin ö.txt")});
  }

  // Make, rename, delete and remove, each on a non-ASCII name, each seen on the disk.
  void changesTheSite() {
    SftpSite site;
    START_SSHD(*site.server);
    site.fill();
    QVERIFY(site.connect());
    const QString made = QString::fromUtf8("Neu ß");
    site.dialogs.queueInput(made);
    site->makeFolder();
    QVERIFY(QFileInfo(site.disk(made)).isDir());
    QVERIFY(site.row(made) && site.row(made)->folder);

    const QString renamed = QString::fromUtf8("Umbenannt ä.jpg");
    site.dialogs.queueInput(renamed);
    site->renameFiles({kPhoto});
    QVERIFY(QFileInfo::exists(site.disk(renamed)));
    QVERIFY(!QFileInfo::exists(site.disk(kPhoto)));

    site.dialogs.queueAnswer(ui::Answer::Yes);
    site->deleteFiles({renamed});
    QVERIFY(!QFileInfo::exists(site.disk(renamed)));

    site.dialogs.queueAnswer(ui::Answer::Yes);
    site->removeFolders({made, kFolder});  // the second is not empty: refused, and said why
    QVERIFY(!QFileInfo::exists(site.disk(made)));
    QVERIFY(QFileInfo(site.disk(kFolder)).isDir());
    QVERIFY2(site->status().startsWith("Removing: 1 of 2 done. Could not remove " + kFolder),
             qPrintable(site->status()));
    QCOMPARE(sorted(site.names()), sorted({"link", kFolder}));
  }

  // A dropped file arrives whole under its name with no temporary copy left; one in the way is
  // replaced only when the user says so.
  void uploadsDroppedFiles() {
    SftpSite site;
    START_SSHD(*site.server);
    site.fill();
    QVERIFY(site.connect());
    const QString local = newFolder("local");
    const QByteArray photo(300'000, 'n'), extra("new file");
    writeFile(local + "/" + kPhoto, photo);
    writeFile(local + "/" + QString::fromUtf8("neu ñ.txt"), extra);
    site.dialogs.queueAnswer(ui::Answer::Yes);  // replace kPhoto
    site->dropFiles({local + "/" + kPhoto, local + "/" + QString::fromUtf8("neu ñ.txt")});
    QCOMPARE(readFile(site.disk(kPhoto)), photo);
    QCOMPARE(readFile(site.disk(QString::fromUtf8("neu ñ.txt"))), extra);
    QVERIFY(QDir(site.disk()).entryList({"*.part"}, QDir::Files).isEmpty());
    QVERIFY2(site->status().startsWith("Uploading: 2 of 2 done."), qPrintable(site->status()));
    QCOMPARE(site.row(kPhoto)->size, qint64(300'000));
  }

  // A folder comes down with all it holds, the names kept; a local file is replaced only when
  // the user says so; an entry whose name cannot be shown is named as not downloaded.
  void downloadsFolders() {
    SftpSite site;
    START_SSHD(*site.server);
    site.fill();
    writeFile(site.disk(kFolder + QString::fromUtf8("/evil\x1b[2Jname")), "hidden");
    QVERIFY(site.connect());
    const QString target = newFolder("download");
    writeFile(target + "/" + kPhoto, "older");
    site.dialogs.queueFolder(target);
    site.dialogs.queueAnswer(ui::Answer::Ok);  // the name that cannot be shown
    site.dialogs.queueAnswer(ui::Answer::No);  // keep the local kPhoto
    site->download({kFolder, kPhoto}, true);
    QCOMPARE(readFile(target + "/" + kFolder + "/" + QString::fromUtf8("drin ö.txt")), QByteArray("inside"));
    QCOMPARE(readFile(target + "/" + kPhoto), QByteArray("older"));
    QVERIFY2(site->status().startsWith("Downloading: 1 of 1 done."), qPrintable(site->status()));
    QCOMPARE(site.sftp.CurrentDir(), site.server->site());  // back where the list is
    const QString notDownloaded = site.dialogs.messages().first().text;
    QVERIFY2(notDownloaded.startsWith("Not downloaded: ") && notDownloaded.contains(kFolder + "/evil?[2Jname"),
             qPrintable(notDownloaded));
    QVERIFY(!QFile::exists(target + "/" + kFolder + QString::fromUtf8("/evil\x1b[2Jname")));
  }
};

QTEST_GUILESS_MAIN(ExplorerSftpTest)
#include "explorer_sftp_test.moc"
