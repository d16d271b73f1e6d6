// The main window's picture commands: the "&Edit" menu on the image list's selection, the
// warning's "Show Warning" box against the option's check mark, and the import items, whose
// saved scan joins the image list (from SANE's "test" backend, enabled in a configuration of the
// test's own).
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

#include "albryn_web_page_gen.h"
#include "image_list_panel.h"
#include "image_operations.h"
#include "modal_driver.h"
#include "preview_box.h"
#include "sandbox.h"
#include "scripted_dialog_services.h"
#include "step_area.h"
#include "test_picture_files.h"

using namespace albryn::shell;
using albryn::SettingsStore;
using albryn::testing::ModalDriver;
using albryn::ui::ScriptedDialogServices;

namespace {

struct Started {
  ScriptedDialogServices dialogs;
  std::unique_ptr<AlbrynWebPageGen> window;
  QStringList pictures;

  Started() {
    QFile::remove(SettingsStore().fileName());
    window = std::make_unique<AlbrynWebPageGen>(dialogs, ShellHooks(), QString());
    window->show();
    const QString folder = QString::fromStdString(albryn::testing::sandbox().newFolder().string());
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) pictures << albryn::testing::MakeJpeg(folder + "/" + name);
    window->state().imageList.appendAll(pictures, 250);
  }
  QAction* action(const char* name) const { return window->menuBar()->findChild<QAction*>(name); }
  // Selects rows of the image list's path column, the last one current.
  void selectRows(const QList<int>& rows) const {
    auto* paths = window->imageListPanel()->findChild<QListView*>("lstImageListPath");
    for (int row : rows) {
      paths->selectionModel()->setCurrentIndex(paths->model()->index(row, paths->modelColumn()),
                                               QItemSelectionModel::Select);
    }
  }
};

}  // namespace

class ShellPictureEditingTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(library_.started());
    const QString sane = QString::fromStdString(albryn::testing::sandbox().newFolder("sane").string());
    const auto write = [](const QString& path, const QByteArray& text) {
      QFile file(path);
      return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    QVERIFY(write(sane + "/dll.conf", "test\n"));
    QVERIFY(write(sane + "/test.conf", "mode Color\nresolution 50\ntl_x 0\ntl_y 0\nbr_x 127\nbr_y 100\n"));
    qputenv("SANE_CONFIG_DIR", sane.toLocal8Bit());
  }

  // "Acquire" offers to save the scan; saved, it is added at the end of the image list.
  void acquiredScanJoinsTheImageList() {
    Started s;
    QCOMPARE(s.window->menuBar()->findChild<QMenu*>("mnuImportScanner")->title(), QString("&Import Image (Scanner)"));
    const QString folder = QString::fromStdString(albryn::testing::sandbox().newFolder("scans").string());
    s.dialogs.queueAnswer(albryn::ui::Answer::Yes);
    s.dialogs.queueFile(folder + "/from the scanner");
    s.action("mnuAcquire")->trigger();
    QVERIFY2(s.dialogs.unexpected().isEmpty(), qPrintable(s.dialogs.unexpected().join('\n')));
    const QString saved = folder + "/from the scanner.jpg";
    QCOMPARE(s.window->state().imageList.paths(), s.pictures + QStringList{saved});
    QCOMPARE(s.window->state().imageList.names().last(), QString("from the scanner"));
    QCOMPARE(QImageReader(saved).size(), QSize(250, 196));
    QCOMPARE(SettingsStore().read("Options", "ScanFolder"), folder);
  }

  void editMenuAltersTheSelectedPictures() {
    Started s;
    ModalDriver driver;
    for (const char* name : {"mnuEditInternal", "mnuEditExternal", "mnuEditRotateRight", "mnuEditRotateLeft",
                             "mnuEditRotate180", "mnuEditResize", "mnuEditGamma", "mnuEditSharpen",
                             "mnuEditGrayscale", "mnuAcquire", "mnuSelectSource"}) {
      QVERIFY2(s.action(name)->isEnabled(), name);
    }
    QCOMPARE(s.action("mnuEditRotateRight")->shortcut(), QKeySequence("Ctrl+R"));
    s.selectRows({0, 1, 2});
    driver.expect("frmAlterImageWarning", [](QDialog* d) { d->findChild<QPushButton*>("cmdOK")->click(); });
    s.action("mnuEditRotateRight")->trigger();
    QVERIFY(driver.allShown());
    for (const QString& picture : s.pictures) QCOMPARE(QImageReader(picture).size(), QSize(48, 64));
    s.action("mnuOptionShowAltrImgWarn")->trigger();
    s.action("mnuEditFlipVertical")->trigger();
    for (const QString& picture : s.pictures) QCOMPARE(QImageReader(picture).size(), QSize(48, 64));
    QVERIFY(driver.unexpected().isEmpty());
    QCOMPARE(s.window->stepArea()->preview()->shownPath(), s.pictures[2]);
    QVERIFY(s.dialogs.messages().isEmpty());
  }

  // Unchecking "Show Warning" stores "0" and takes the check mark off the option; the next
  // command asks nothing.
  void showWarningFollowsTheDialog() {
    Started s;
    ModalDriver driver;
    s.selectRows({1});
    const QByteArray before = albryn::testing::BytesOf(s.pictures[1]);
    driver.expect("frmAlterImageWarning", [](QDialog* d) {
      d->findChild<QCheckBox*>("chkShowWarning")->click();
      d->findChild<QPushButton*>("cmdOK")->click();
    });
    s.action("mnuEditGamma")->trigger();
    QVERIFY(driver.allShown());
    QVERIFY(albryn::testing::BytesOf(s.pictures[1]) != before);
    QVERIFY(!s.action("mnuOptionShowAltrImgWarn")->isChecked());
    QCOMPARE(SettingsStore().read("Options", "ShowAlterImageWarning"), QString("0"));
    s.action("mnuEditGrayscale")->trigger();
    QVERIFY(driver.unexpected().isEmpty());
  }

  // A double click on the preview opens the viewer/editor on the image list's current picture,
  // only while the preview option is on.
  void previewDoubleClickOpensTheEditor() {
    Started s;
    ModalDriver driver;
    s.selectRows({1});
    QString status;
    driver.expect("frmImageView", [&status](QDialog* d) {
      status = d->findChild<QLabel*>("StatusBar")->text();
      d->close();
    });
    albryn::PreviewBox* preview = s.window->stepArea()->preview();
    QTest::mouseDClick(preview, Qt::LeftButton);
    QVERIFY(driver.allShown());
    QCOMPARE(status, QString(" Image: b.jpg  Width: 64  Height: 48"));
    s.action("mnuEnablePreview")->trigger();
    QTest::mouseDClick(preview, Qt::LeftButton);
    QTest::qWait(100);
    QVERIFY(driver.unexpected().isEmpty());
  }

 private:
  const albryn::ImageLibrary library_;
};

QTEST_MAIN(ShellPictureEditingTest)
#include "shell_picture_editing_test.moc"
