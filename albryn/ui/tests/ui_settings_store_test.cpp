// The settings store: the per-user file, absent keys, Boolean texts, sharing between readers,
// an owner-only file and failed writes shown to the user.
#include <QDir>
#include <QFile>
#include <QtTest>
#include <sys/stat.h>

#include "scripted_dialog_services.h"
#include "settings_store.h"

using albryn::SettingsStore;
using albryn::StoredTextToBool;
using albryn::ui::Message;
using albryn::ui::MessageButtons;
using albryn::ui::MessageIcon;

namespace {

int ModeOf(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
  return int(st.st_mode & 07777);
}

}  // namespace

class UiSettingsStoreTest : public QObject {
  Q_OBJECT

 private slots:
  void livesInTheUsersConfigFolder() {
    // The test sandbox points XDG_CONFIG_HOME at its own folder.
    QCOMPARE(SettingsStore().fileName(), qEnvironmentVariable("XDG_CONFIG_HOME") + "/Albryn/Albryn.conf");
  }

  void absentKeysReadOneAndWritesAreSeenByEveryStore() {
    SettingsStore writer;
    QCOMPARE(writer.read("Options", "sounds"), QString("1"));
    QCOMPARE(writer.find("ftp", "FtpUrl1"), std::nullopt);
    QVERIFY(writer.readBool("Options", "sounds"));

    writer.writeBool("Options", "sounds", false);
    writer.write("Options", "Show Tips at Startup", "0");
    writer.write("ftp", "FtpUrl1", "ftp.example.org");
    const SettingsStore reader;
    QCOMPARE(reader.read("Options", "sounds"), QString("False"));
    QVERIFY(!reader.readBool("Options", "Show Tips at Startup"));
    QCOMPARE(reader.find("ftp", "FtpUrl1"), std::optional<QString>("ftp.example.org"));

    QFile file(reader.fileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.contains("[Options]"));
    QVERIFY(text.contains("sounds=False"));
    QVERIFY(text.contains("[ftp]"));
  }

  void booleanTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");  // 1 true, 0 false, -1 not a Boolean
    QTest::newRow("True") << "True" << 1;
    QTest::newRow("false any case") << "fALSE" << 0;
    QTest::newRow("one") << "1" << 1;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("negative") << "-1" << 1;
    QTest::newRow("decimal zero") << " 0.0 " << 0;
    QTest::newRow("word") << "yes" << -1;
    QTest::newRow("empty") << "" << -1;
  }
  void booleanTexts() {
    QFETCH(QString, text);
    QFETCH(int, expected);
    const std::optional<bool> value = StoredTextToBool(text);
    QCOMPARE(value.has_value() ? int(*value) : -1, expected);
  }

  void unreadableTextGivesTheFallback() {
    SettingsStore store;
    store.write("Options", "tooltips", "maybe");
    QVERIFY(store.readBool("Options", "tooltips", true));
    QVERIFY(!store.readBool("Options", "tooltips", false));
  }

  // The file holds FTP passwords: it and its folder are kept for their owner alone, also when
  // an older run left them open to everyone.
  void fileAndFolderAreOwnerOnly() {
    const QString file = SettingsStore().fileName();
    const QString folder = QFileInfo(file).absolutePath();
    QVERIFY(QDir(folder).removeRecursively());
    SettingsStore fresh;
    QCOMPARE(ModeOf(folder), 0700);
    QCOMPARE(ModeOf(file), 0600);
    QVERIFY(fresh.write("ftp", "FtpPassword1", "secret"));
    QCOMPARE(ModeOf(file), 0600);

    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
    QVERIFY(::chmod(QFile::encodeName(file).constData(), 0644) == 0);
    SettingsStore atStart;
    QCOMPARE(ModeOf(folder), 0700);
    QCOMPARE(ModeOf(file), 0600);
    QCOMPARE(atStart.find("ftp", "FtpPassword1"), std::optional<QString>("secret"));

    // A file removed while the program runs comes back private.
    QVERIFY(QFile::remove(file));
    QVERIFY(atStart.write("ftp", "FtpPassword2", "other"));
    QCOMPARE(ModeOf(file), 0600);
  }

  // A write that fails is shown once, with the file and the reason, until one succeeds again.
  void failedWritesAreShown() {
    const QString root = QDir::tempPath() + "/settings-failure";
    QDir(root).removeRecursively();
    QVERIFY(QDir().mkpath(root));
    QFile blocker(root + "/Albryn");  // a file where the folder should be
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString file = root + "/Albryn/Albryn.conf";
    albryn::ui::ScriptedDialogServices dialogs;
    SettingsStore store(file);
    store.reportFailuresTo(dialogs);

    QVERIFY(!store.write("Options", "sounds", "True"));
    QVERIFY(!store.writeBool("Options", "sounds", false));
    const Message shown{"Error Saving Settings!\r\n76\r\nPath not found: " + file + " (Not a directory)",
                        "Albryn Web Page Generator", MessageIcon::Warning, MessageButtons::Ok};
    QCOMPARE(dialogs.messages(), QList<Message>{shown});

    QVERIFY(QFile::remove(root + "/Albryn"));
    QVERIFY(QDir().mkdir(root + "/Albryn"));
    QVERIFY(store.write("Options", "sounds", "True"));
    QVERIFY(QDir(root + "/Albryn").removeRecursively());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(!store.write("Options", "sounds", "False"));
    QCOMPARE(dialogs.messages(), (QList<Message>{shown, shown}));
    QDir(root).removeRecursively();

    // A hand-edited file with a line Qt cannot read is no failed write: the value is saved.
    const QString edited = QDir::tempPath() + "/settings-edited.conf";
    QFile::remove(edited);
    QFile text(edited);
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("[Options]\nsounds=True\na line without an equals sign\n");
    text.close();
    albryn::ui::ScriptedDialogServices quiet;
    SettingsStore handEdited(edited);
    handEdited.reportFailuresTo(quiet);
    QVERIFY(handEdited.write("Options", "voice", "False"));
    QCOMPARE(quiet.messages(), QList<Message>());
    QCOMPARE(handEdited.find("Options", "voice"), std::optional<QString>("False"));
    QFile::remove(edited);
  }
};

QTEST_MAIN(UiSettingsStoreTest)
#include "ui_settings_store_test.moc"
