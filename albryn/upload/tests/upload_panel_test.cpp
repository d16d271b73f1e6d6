// The upload panel: saved sites, key filters, the session log window and the first checks of
// Begin, driven as a user would.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTcpServer>
#include <QtTest>

#include "frame_ftp_upload.h"
#include "frm_ftp_session.h"
#include "ftp_client.h"
#include "ftp_settings_dialog.h"
#include "ftp_settings_store.h"
#include "sandbox.h"
#include "scripted_dialog_services.h"

using namespace albryn;
using namespace albryn::upload;

namespace {

struct Panel {
  Panel() = default;
  // A panel on the settings file of another one, as the next run of the program sees it.
  explicit Panel(const QString& settingsFile) : settingsFile(settingsFile) {}

  QString settingsFile =
      QString::fromStdString((albryn::testing::sandbox().newFolder("settings") / "Albryn.conf").string());
  SettingsStore store{settingsFile};
  ui::ScriptedDialogServices dialogs;
  FtpClient client;
  FrameFtpUpload frame{client, store, dialogs,
                       [](const QString&, const QString&, double, qint32, qint32) {
                         return QString();
                       },
                       [] { return UploadInput{}; }};

  template <class T>
  T* child(const char* name) {
    T* found = frame.findChild<T*>(name);
    if (!found) qFatal("no %s", name);
    return found;
  }
  QComboBox* url() { return child<QComboBox>("txtFtpUrl"); }
  QLineEdit* box(const char* name) { return child<QLineEdit>(name); }
  void type(const QString& host, const QString& user = "u", const QString& password = "p",
            const QString& folder = "f") {
    url()->setCurrentText(host);
    box("txtFtpUserName")->setText(user);
    box("txtFtpPassword")->setText(password);
    box("txtFtpUrlPath")->setText(folder);
  }
  QString slot(const QString& key, int n) {
    return store.find("ftp", key + QString::number(n)).value_or(QString());
  }
};

}  // namespace

class UploadPanelTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void firstUseShowsFifteenEmptySites() {
    Panel p;
    QCOMPARE(p.box("txtFtpUserName")->text(), "anonymous");
    p.frame.prepare("*.html");
    QCOMPARE(p.url()->count(), 15);
    for (int i = 0; i < 15; ++i) QCOMPARE(p.url()->itemText(i), "");
    QCOMPARE(p.frame.panelSite(), FtpSite{});
    p.frame.prepare("/home/ann/album/index.html");
    QCOMPARE(p.box("txtFilePath")->text(), "/home/ann/album/index.html");
    p.frame.prepare("/home/ann/album/*.HTM");
    QCOMPARE(p.box("txtFilePath")->text(), "");
  }

  void savingMovesTheSiteFirstAndListsItOnce() {
    Panel p;
    p.frame.prepare("*.html");
    p.type("A", "ua", "pa", "/a/");
    p.frame.SaveUrlList();
    p.type("B", "ub", "pb", "/b/");
    p.frame.SaveUrlList();
    p.type("A", "ua2", "pa2", "/a2/");
    p.frame.SaveUrlList();
    QCOMPARE(p.slot("FtpUrl", 1), "A");
    QCOMPARE(p.slot("FtpUserName", 1), "ua2");
    QCOMPARE(p.slot("FtpUrl", 2), "B");
    QCOMPARE(p.slot("FtpPassword", 2), "pb");
    QCOMPARE(p.slot("FtpUrl", 3), "");  // the empty rows shift too
    QCOMPARE(p.url()->findText("A"), 0);
    QCOMPARE(p.url()->findText("B"), 1);
    QCOMPARE(p.url()->count(), 15);
  }

  void fifteenSitesKeepTheFourteenNewest() {
    Panel p;
    p.frame.prepare("*.html");
    for (int i = 1; i <= 15; ++i) {
      p.type("site" + QString::number(i));
      p.frame.SaveUrlList();
    }
    QCOMPARE(p.slot("FtpUrl", 1), "site15");
    for (int n = 2; n <= 14; ++n) QCOMPARE(p.slot("FtpUrl", n), "site" + QString::number(16 - n));
    QCOMPARE(p.slot("FtpUrl", 15), "");
  }

  void choosingASiteFillsTheBoxes() {
    Panel p;
    p.frame.sites().SaveFtpSlot(1, {"A", "ua", "pa", "/a/", "/old/page.html"});
    p.frame.prepare("/new/page.html");
    p.type("typed", "tu", "tp", "tf");
    // An empty item changes nothing.
    p.url()->setCurrentIndex(5);
    emit p.url()->activated(5);
    p.url()->setCurrentText("typed");
    QCOMPARE(p.frame.panelSite(), (FtpSite{"typed", "tu", "tp", "tf", "/new/page.html"}));
    emit p.url()->activated(0);
    QCOMPARE(p.frame.panelSite(), (FtpSite{"A", "ua", "pa", "/a/", "/new/page.html"}));
  }

  // Each saved site keeps the simultaneous transfers in force when it was saved, and brings them
  // back when it is chosen; a slot without a number, or with one out of 1 to 8, leaves the
  // advanced settings' number as it is.
  void siteKeepsItsSimultaneousTransfers() {
    Panel p;
    QVERIFY(p.store.write("ftp", "FtpUrl1", "old.example.com"));
    QVERIFY(p.store.write("ftp", "FtpUrl2", "odd.example.com"));
    QVERIFY(p.store.write("ftp", "FtpConnections2", "9"));
    p.frame.prepare("*.html");
    const auto transfersNow = [&p] { return p.client.settings().connections; };
    const auto useTransfers = [&p](int connections) {
      FtpSettings settings = p.client.settings();
      settings.connections = connections;
      p.client.setSettings(settings);
    };
    useTransfers(5);
    p.type("five.example.com");
    p.frame.SaveUrlList();
    useTransfers(1);
    p.type("one.example.com");
    p.frame.SaveUrlList();
    QCOMPARE(p.slot("FtpConnections", 1), "1");
    QCOMPARE(p.slot("FtpConnections", 2), "5");
    emit p.url()->activated(1);
    QCOMPARE(transfersNow(), 5);
    emit p.url()->activated(0);
    QCOMPARE(transfersNow(), 1);
    for (const int unset : {2, 3}) {  // the old slots: none stored, and 9
      emit p.url()->activated(unset);
      QCOMPARE(transfersNow(), 1);
    }
  }

  // The drop-down beside the host: each saved site keeps its own choice as a word; a slot saved
  // before there was a choice, or holding an unknown word, reads as "TLS if available".
  void siteKeepsItsEncryptionChoice() {
    Panel p;
    QCOMPARE(p.store.write("ftp", "FtpUrl1", "old.example.com"), true);
    QCOMPARE(p.store.write("ftp", "FtpUrl2", "odd.example.com"), true);
    QCOMPARE(p.store.write("ftp", "FtpSecurity2", "Bogus"), true);
    p.frame.prepare("*.html");
    auto* security = p.child<QComboBox>("cmbFtpSecurity");
    QStringList captions;
    for (int i = 0; i < security->count(); ++i) captions << security->itemText(i);
    QCOMPARE(captions, QStringList({"TLS if available", "TLS required", "Plain (no encryption)", "SFTP (SSH)"}));
    QVERIFY(security->toolTip().contains("TLS required"));
    QCOMPARE(security->currentText(), "TLS if available");
    QCOMPARE(p.frame.sites().FtpUrlTable()[1].security, FtpSecurity::TlsIfAvailable);

    p.type("secure.example.com");
    security->setCurrentText("TLS required");
    p.frame.SaveUrlList();
    p.type("plain.example.com");
    security->setCurrentText("Plain (no encryption)");
    p.frame.SaveUrlList();
    p.type("ssh.example.com");
    security->setCurrentText("SFTP (SSH)");
    p.frame.SaveUrlList();
    QCOMPARE(p.slot("FtpSecurity", 1), "Sftp");
    QCOMPARE(p.slot("FtpSecurity", 2), "Plain");
    QCOMPARE(p.slot("FtpSecurity", 3), "TlsRequired");
    emit p.url()->activated(2);
    QCOMPARE(security->currentText(), "TLS required");
    QCOMPARE(p.frame.panelSite().security, FtpSecurity::TlsRequired);
    emit p.url()->activated(0);
    QCOMPARE(p.frame.panelSite().security, FtpSecurity::Sftp);
    emit p.url()->activated(3);
    QCOMPARE(security->currentText(), "TLS if available");
  }

  void saveButtonSavesEvenWhenAutoSaveIsOff() {
    Panel p;
    p.frame.prepare("*.html");
    auto* autoSave = p.child<QCheckBox>("chkSaveURL");
    autoSave->setChecked(false);
    p.type("A");
    p.frame.SaveUrlList();  // what an upload start does
    QCOMPARE(p.slot("FtpUrl", 1), "");
    QTest::mouseClick(p.child<QPushButton>("cmdSaveUrl"), Qt::LeftButton);
    QCOMPARE(p.slot("FtpUrl", 1), "A");
    QVERIFY(!autoSave->isChecked());
  }

  // On at first; the choice is what the next panel (the next run) shows.
  void onlyChangedChoiceIsRemembered() {
    Panel p;
    auto* onlyChanged = p.child<QCheckBox>("chkOnlyChanged");
    QCOMPARE(onlyChanged->text(), "Send only changed files");
    QVERIFY(onlyChanged->isChecked());
    onlyChanged->setChecked(false);
    const auto reopened = [&p] {
      FrameFtpUpload next{p.client, p.store, p.dialogs, {}, [] { return UploadInput{}; }};
      return next.findChild<QCheckBox*>("chkOnlyChanged")->isChecked();
    };
    QVERIFY(!reopened());
    onlyChanged->setChecked(true);
    QVERIFY(reopened());
  }

  // The folder and user boxes drop quotes (and the folder backslashes); the password keeps
  // every character, also through the settings file.
  void keyFiltersDropQuotesAndBackslashes() {
    Panel p;
    struct Case {
      const char* box;
      const char* typed;
      const char* kept;
    } cases[] = {
        {"txtFtpUrlPath", "pics\\2000\"'/x", "pics2000/x"},
        {"txtFtpUserName", "o'brien\"\\", "obrien\\"},
        {"txtFtpPassword", "se'cr\"et\\;#=%", "se'cr\"et\\;#=%"},
    };
    for (const auto& c : cases) {
      QLineEdit* edit = p.box(c.box);
      edit->clear();
      QTest::keyClicks(edit, c.typed);
      QCOMPARE(edit->text(), QString(c.kept));
    }
    p.url()->setCurrentText("quoted.example.com");
    p.frame.prepare("*.html");
    QTest::mouseClick(p.child<QPushButton>("cmdSaveUrl"), Qt::LeftButton);
    Panel again(p.settingsFile);
    again.frame.prepare("*.html");
    emit again.url()->activated(0);
    QCOMPARE(again.frame.panelSite().password, "se'cr\"et\\;#=%");
  }

  void captionsTipsAndInitialStates() {
    Panel p;
    QCOMPARE(p.frame.title(), "FTP Upload to Web Site");
    QCOMPARE(p.url()->toolTip(), "FTP URL (Example: " + kExampleHost + ").");
    QCOMPARE(p.box("txtFtpPassword")->text(), kAnonymousPassword);
    // Where passwords are kept is known once the sites were loaded; the sandbox has no desktop
    // keyring.
    QCOMPARE(p.box("txtFtpPassword")->toolTip(), "FTP Site User Password for Login (Example: " + kAnonymousPassword + ").");
    p.frame.prepare("*.html");
    QCOMPARE(p.box("txtFtpPassword")->toolTip(),
             "FTP Site User Password for Login (Example: " + kAnonymousPassword +
                 "). No desktop keyring is available, so the password is kept in Albryn's settings "
                 "file, readable only by you.");
    QVERIFY(p.box("txtFilePath")->isReadOnly());
    QCOMPARE(p.child<QComboBox>("cmbResizePercent")->currentText(), "100");
    QCOMPARE(p.child<QComboBox>("cmbResizePercent")->count(), 12);
    QVERIFY(!p.child<QPushButton>("cmdCancelFtpUpload")->isEnabled());
    auto* manage = p.child<QPushButton>("cmdManageWebsite");
    QCOMPARE(manage->text(), "&Manage Website");
    QVERIFY(!manage->isEnabled());
    QCOMPARE(p.child<QPushButton>("cmdBeginFtpUpload")->text(), "&Begin FTP Upload");
  }

  // "Advanced FTP Settings": OK gives the control the new values, Cancel keeps the old ones.
  void settingsDialogChangesTheControl_data() {
    QTest::addColumn<bool>("accept");
    QTest::newRow("ok") << true;
    QTest::newRow("cancel") << false;
  }
  void settingsDialogChangesTheControl() {
    QFETCH(bool, accept);
    FtpClient client;
    const FtpSettings before = client.settings();
    QTimer::singleShot(0, [accept] {
      auto* dialog = qobject_cast<FtpSettingsDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      dialog->findChild<QCheckBox*>()->setChecked(false);
      const auto spins = dialog->findChildren<QSpinBox*>();
      spins[0]->setValue(2121);  // port
      spins[2]->setValue(5);     // reply time limit
      spins[4]->setValue(5);     // simultaneous transfers
      accept ? dialog->accept() : dialog->reject();
    });
    ShowSettings(client, nullptr);
    const FtpSettings after = client.settings();
    if (!accept) {
      QCOMPARE(after.passive, before.passive);
      QCOMPARE(after.port, before.port);
      QCOMPARE(after.replyTimeoutMs, before.replyTimeoutMs);
      QCOMPARE(after.connections, before.connections);
      return;
    }
    QVERIFY(!after.passive);
    QCOMPARE(after.port, 2121);
    QCOMPARE(after.replyTimeoutMs, 5000);
    QCOMPARE(after.connectTimeoutMs, before.connectTimeoutMs);
    QCOMPARE(after.connections, 5);
    // Simultaneous transfers start at three for the user, and the choice is kept.
    SettingsStore store{QString::fromStdString((albryn::testing::sandbox().newFolder("settings") / "Albryn.conf").string())};
    QCOMPARE(LoadFtpSettings(store, FtpSettings{}).connections, kDefaultConnections);
    SaveFtpSettings(store, after);
    QCOMPARE(LoadFtpSettings(store, FtpSettings{}).connections, 5);
  }

  void sessionLogShowsTheStatusBox() {
    Panel p;
    p.frame.prepare("*.html");
    p.type("");
    // Begin without a host: refused with its message, the window stays enabled.
    QTest::mouseClick(p.child<QPushButton>("cmdBeginFtpUpload"), Qt::LeftButton);
    QCOMPARE(p.dialogs.messages().size(), 1);
    QCOMPARE(p.dialogs.messages()[0].text, "An FTP URL must be entered.");
    QVERIFY(p.child<QPushButton>("cmdBeginFtpUpload")->isEnabled());

    p.type("ftp.example.com");
    p.child<QPlainTextEdit>("lblFtpStatus")->setPlainText("line two\nline one");
    QString caption, text;
    QTimer::singleShot(0, [&] {
      auto* log = qobject_cast<FrmFtpSession*>(QApplication::activeModalWidget());
      if (!log) return;
      caption = log->windowTitle();
      text = log->text();
      log->close();
    });
    QTest::mouseClick(p.child<QPushButton>("cmdFtpSessionView"), Qt::LeftButton);
    QCOMPARE(caption, "FTP Session Log for ftp.example.com");
    QCOMPARE(text, "line two\nline one");
  }

  // The status box is repainted only now and then while a session runs; when the session ends
  // it shows every line, up to the last.
  void statusBoxCatchesUpWhenTheSessionEnds() {
    Panel p;
    const QString page =
        QString::fromStdString((albryn::testing::sandbox().newFolder("out") / "album.html").string());
    QFile file(page);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("<HTML></HTML>") > 0);
    file.close();
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const QString host = "127.0.0.1:" + QString::number(closed.serverPort());
    closed.close();  // nobody listens there any more: the connect is refused
    p.frame.showSite({host, "u", "p", "", page});
    QTest::mouseClick(p.child<QPushButton>("cmdBeginFtpUpload"), Qt::LeftButton);
    QCOMPARE(p.dialogs.messages().size(), 1);
    const QString shown = p.child<QPlainTextEdit>("lblFtpStatus")->toPlainText();
    QVERIFY2(shown.startsWith("Connect FAILED!\n") && shown.contains("Connecting to: " + host),
             qPrintable(shown));
    QCOMPARE(shown, QString(p.frame.session().statusText()).replace("\r\n", "\n"));
  }
};

QTEST_MAIN(UploadPanelTest)
#include "upload_panel_test.moc"
