// The upload as the main window runs it: the window's controls during and after an upload, the
// progress in the window's preview, the "Uploading:" box and the project file, an album loaded
// from a project, and the advanced settings across a restart.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QUrl>
#include <QtTest>

#include "albryn_web_page_gen.h"
#include "frame_ftp_upload.h"
#include "ftp_client.h"
#include "ftp_settings_dialog.h"
#include "ftp_test_servers.h"
#include "generation.h"
#include "image_list_panel.h"
#include "image_operations.h"
#include "sandbox.h"
#include "scripted_dialog_services.h"

using namespace albryn;
using namespace albryn::upload::testing;

namespace {

QString newFolder(const char* name) {
  return QString::fromStdString(albryn::testing::sandbox().newFolder(name).string());
}

// The window's controls that an upload puts out of reach, by object name.
const QStringList kStepButtons{"cmdColors", "cmdSelectImages", "cmdGenerateHtml", "cmdPreview",
                               "cmdFtpUpload", "cmdDriveList"};

struct Program {
  ui::ScriptedDialogServices dialogs;
  std::unique_ptr<shell::AlbrynWebPageGen> window;

  explicit Program(const QString& settingsFile) {
    window = std::make_unique<shell::AlbrynWebPageGen>(dialogs, shell::ShellHooks{}, QString(),
                                                       SettingsStore(settingsFile));
    window->show();
  }
  template <typename T = QWidget>
  T* child(const char* name) const {
    T* found = window->findChild<T*>(name);
    if (!found) qFatal("no %s", name);
    return found;
  }
  upload::FtpClient& client() const { return *window->findChild<upload::FtpClient*>(); }
  QAction* action(const char* name) const { return window->menuBar()->findChild<QAction*>(name); }
  // Which of the controls an upload disables are usable now.
  QStringList usable() const {
    QStringList on;
    for (const QString& name : kStepButtons)
      if (window->findChild<QPushButton*>(name)->isEnabled()) on << name;
    for (QAction* menu : window->menuBar()->actions())
      if (menu->isEnabled()) on << menu->text();
    if (child<QPushButton>("cmdBeginFtpUpload")->isEnabled()) on << "cmdBeginFtpUpload";
    return on;
  }
  void openUploadPanel(const QString& host) {
    window->controller().stepUpload();
    child<QComboBox>("txtFtpUrl")->setCurrentText(host);
    child<QLineEdit>("txtFtpUserName")->setText("ann");
    child<QLineEdit>("txtFtpPassword")->setText("s3cret");
    child<QLineEdit>("txtFtpUrlPath")->setText("album");
  }
  void clickBegin() { QTest::mouseClick(child<QPushButton>("cmdBeginFtpUpload"), Qt::LeftButton); }
};

// Two pictures in the image list, generated as a frame album with thumbnails.
void generateAlbum(Program& p, const QString& pictures, const QString& out, qsizetype bigPicture = 0) {
  QList<QUrl> urls;
  for (const QString name : {"beach.jpg", "hill.jpg"}) {
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(pictures + "/" + name, "JPG"));
    urls << QUrl::fromLocalFile(pictures + "/" + name);
  }
  if (bigPicture) writeFile(pictures + "/beach.jpg", "\xFF\xD8\xFF\xE0" + randomBytes(bigPicture, 5));  // JPEG-like
  p.window->imageListPanel()->dropFiles(urls);
  QCoreApplication::processEvents();
  shell::ProgramState& s = p.window->state();
  webgen::AlbumInput input{s.imageList.paths(), s.imageList.names(), s.pageAttributes, {}};
  ui::ScriptedDialogServices generation;
  generation.queueFile(out + "/album");
  QString genhtml;
  QVERIFY(webgen::GenerateAlbum(webgen::PageStyle::FrameThumb, input, s.generation, genhtml,
                                {generation, ResizeImageFile, {}}));
  s.pathBag.set("genhtml", genhtml);
}

}  // namespace

class UploadWindowTest : public QObject {
  Q_OBJECT

  ImageLibrary library_;

 private Q_SLOTS:
  // Save with the "Uploading:" box filled, start afresh, load: the box comes back, and the
  // upload sends the pictures and thumbnails without a new generation. During the upload the
  // window's steps and menus are out of reach and its preview shows the picture being sent.
  void uploadAfterLoadingAProject() {
    const QString root = newFolder("server");
    PyFtpServer server(root, "ann", "s3cret");
    QVERIFY2(server.running(), qPrintable(server.error()));
    const QString settings = newFolder("settings") + "/Albryn.conf";
    const QString out = newFolder("out");
    const QString project = newFolder("project") + "/album";
    {
      Program first(settings);
      generateAlbum(first, newFolder("pictures"), out);
      first.window->controller().stepUpload();
      QCOMPARE(first.child<QLineEdit>("txtFilePath")->text(), out + "/album.html");
      first.dialogs.queueFile(project);
      first.action("mnuSave")->trigger();
      QCOMPARE(first.dialogs.messages().constLast().text, QString("Save Albryn File Completed!"));
    }
    const QStringList lines = QString::fromUtf8(readFile(project + ".alb")).split("\r\n");
    QCOMPARE(lines.value(11), out + "/album.html");

    Program second(settings);
    second.dialogs.queueFile(project + ".alb");
    second.action("mnuLoad")->trigger();
    QCOMPARE(second.child<QLineEdit>("txtFilePath")->text(), out + "/album.html");
    second.openUploadPanel(server.address());  // host:port in the site field

    QStringList usableDuring, captions;
    const QStringList usableBefore = second.usable();
    QObject::connect(&second.client(), &upload::FtpClient::OnProgress, second.window.get(), [&] {
      usableDuring = second.usable();
      captions << second.child<QLabel>("lblImage")->text();
    });
    second.dialogs.queueAnswer(ui::Answer::Ok);
    second.clickBegin();

    // No generation ran since the load, so no file is known to be generated: nothing is offered
    // for deletion.
    const auto& shown = second.dialogs.messages();
    QCOMPARE(shown.constLast().text,
             "FTP Upload Complete.\r\nWeb Page: /album/album.html\r\nCreated at: " + server.address() +
                 "\r\n7 files sent, 0 unchanged.");
    for (const QString name : {"beach.jpg", "hill.jpg", "thumbbeach.jpg", "thumbhill.jpg",
                               "album.html", "albumLink.html", "albumMain.html"})
      QVERIFY2(QFile::exists(root + "/album/" + name), qPrintable(name));
    QCOMPARE(usableDuring, QStringList());
    QVERIFY(captions.contains("Uploading 2 of 2"));
    QCOMPARE(second.usable(), usableBefore);
    QCOMPARE(second.child<QLabel>("lblImage")->text(), QString());
    QCOMPARE(second.window->findChildren<QLabel*>("lblImage").size(), 1);
    // The site is kept with its port.
    QCOMPARE(SettingsStore(settings).find("ftp", "FtpUrl1").value_or(QString()), server.address());
  }

  // The window is usable again after a failed connect and after a cancel.
  void controlsComeBackAfterFailureOrCancel_data() {
    QTest::addColumn<bool>("cancel");
    QTest::newRow("failed connect") << false;
    QTest::newRow("cancel") << true;
  }
  void controlsComeBackAfterFailureOrCancel() {
    QFETCH(bool, cancel);
    const QString root = newFolder("server");
    PyFtpServer server(root, "ann", "s3cret", {"--throttle", "1000000"});
    QVERIFY2(server.running(), qPrintable(server.error()));
    Program p(newFolder("settings") + "/Albryn.conf");
    generateAlbum(p, newFolder("pictures"), newFolder("out"), 16 * 1024 * 1024);
    p.openUploadPanel(cancel ? server.address() : "127.0.0.1:" + QString::number(freePort()));
    const QStringList usableBefore = p.usable();
    // "Save" and the start of an upload both leave the focus on the window's focus sink.
    const auto focused = [&p] { return p.window->focusWidget() ? p.window->focusWidget()->objectName() : QString(); };
    p.child<QPushButton>("cmdBeginFtpUpload")->setFocus();
    QTest::mouseClick(p.child<QPushButton>("cmdSaveUrl"), Qt::LeftButton);
    QCOMPARE(focused(), QString("cmdDummyFocus"));
    p.child<QPushButton>("cmdBeginFtpUpload")->setFocus();
    std::optional<QStringList> usableDuring;
    QString focusDuring;
    auto* cancelButton = p.child<QPushButton>("cmdCancelFtpUpload");
    const auto during = [&] {
      if (!usableDuring) {
        usableDuring = p.usable();
        focusDuring = focused();
      }
    };
    QObject::connect(&p.client(), &upload::FtpClient::OnConnect, cancelButton, during);
    QObject::connect(&p.client(), &upload::FtpClient::OnProgress, cancelButton, [&] {
      during();
      if (cancelButton->isEnabled()) QTest::mouseClick(cancelButton, Qt::LeftButton);
    });
    p.clickBegin();
    QCOMPARE(usableDuring, std::optional<QStringList>(QStringList()));
    QCOMPARE(focusDuring, QString("cmdDummyFocus"));
    QCOMPARE(p.dialogs.messages().size(), 1);
    QVERIFY(p.dialogs.messages()[0].text.startsWith(cancel ? "FTP Upload Cancelled." : "FTP Connect Failed!\r\n"));
    QCOMPARE(p.usable(), usableBefore);
    QVERIFY(!cancelButton->isEnabled());
    QVERIFY(!p.client().Connected());
  }

  // A site that requires TLS, on vsftpd with a self-signed certificate: the window asks once
  // about the certificate, the album goes up encrypted, and the site keeps its choice.
  void uploadOverTlsAsksAboutTheCertificateOnce() {
    RealServer server("vsftpd-tls", newFolder("server"));
    START_SERVER(server);
    const QString settings = newFolder("settings") + "/Albryn.conf";
    Program p(settings);
    generateAlbum(p, newFolder("pictures"), newFolder("out"));
    p.openUploadPanel(server.address());
    p.child<QLineEdit>("txtFtpUserName")->setText("anonymous");
    p.child<QLineEdit>("txtFtpUrlPath")->setText("pub/album");
    p.child<QComboBox>("cmbFtpSecurity")->setCurrentText("TLS required");
    p.dialogs.queueAnswer(ui::Answer::Yes);  // trust the certificate
    p.dialogs.queueAnswer(ui::Answer::Ok);
    p.dialogs.queueAnswer(ui::Answer::No);  // keep the generated files
    p.clickBegin();

    const auto& shown = p.dialogs.messages();
    QVERIFY(shown.size() >= 2);
    QCOMPARE(shown[0].caption, upload::FtpCertificateTrust::kCaption);
    // Asked once: the data connections, which show the same certificate, ask nothing.
    int questions = 0;
    for (const auto& m : shown) questions += m.caption == upload::FtpCertificateTrust::kCaption ? 1 : 0;
    QCOMPARE(questions, 1);
    QVERIFY(shown[0].text.contains(server.address()));
    QCOMPARE(shown.value(shown.size() - 2).text,
             "FTP Upload Complete.\r\nWeb Page: /pub/album/album.html\r\nCreated at: " + server.address() +
                 "\r\n7 files sent, 0 unchanged.");
    for (const QString name : {"beach.jpg", "hill.jpg", "album.html"})
      QVERIFY2(QFile::exists(server.path("album/" + name)), qPrintable(name));
    const SettingsStore stored(settings);
    QCOMPARE(stored.find("ftp", "FtpSecurity1"), QString("TlsRequired"));
    QVERIFY(stored.find(upload::FtpCertificateTrust::kSection, server.address()).has_value());
    QVERIFY(p.dialogs.unexpected().isEmpty());
  }

  // "Advanced FTP Settings": the port chosen there is used again after a restart.
  void advancedPortIsRemembered() {
    const QString settings = newFolder("settings") + "/Albryn.conf";
    {
      Program first(settings);
      QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<upload::FtpSettingsDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        dialog->findChildren<QSpinBox*>()[0]->setValue(2121);
        dialog->accept();
      });
      first.action("mnuOptionAdvancedFtp")->trigger();
      QCOMPARE(first.client().settings().port, 2121);
    }
    Program second(settings);
    QCOMPARE(second.client().settings().port, 2121);
  }
};

QTEST_MAIN(UploadWindowTest)
#include "upload_window_test.moc"
