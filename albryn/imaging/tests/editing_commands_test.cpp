// The direct alteration commands with their real warning and resize dialogs: which pictures
// change, when the warning is shown, what it stores, and what the preview shows afterwards.
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

#include "alter_image_commands.h"
#include "image_operations.h"
#include "imaging_windows.h"
#include "modal_driver.h"
#include "test_picture_files.h"
#include "sandbox.h"
#include "scripted_dialog_services.h"

using namespace albryn;
using namespace albryn::imaging;
using albryn::testing::ModalDriver;
using namespace albryn::testing;

namespace {

void Click(QDialog* dialog, const char* button) { dialog->findChild<QPushButton*>(button)->click(); }

// The commands as the main window wires them, with the option and the preview recorded.
struct Fixture {
  ui::ScriptedDialogServices dialogs;
  SettingsStore store;
  bool showWarning = true;
  QStringList previews;  // every picture loaded into the preview; "" for a cleared one
  QStringList opened;    // pictures handed to the default program
  int warningAnswer = 0;
  QString resizePercent = QStringLiteral("100");
  QWidget owner;
  std::unique_ptr<AlterImageCommands> commands;
  QString folder = QString::fromStdString(albryn::testing::sandbox().newFolder().string());

  Fixture() {
    QFile::remove(store.fileName());
    AlterHooks hooks;
    UseImagingWindows(hooks, &owner, dialogs);
    hooks.showWarning = [this] { return showWarning; };
    hooks.setShowWarning = [this](bool on) { showWarning = on; };
    hooks.showPreview = [this](const QString& path) { previews << path; };
    hooks.clearPreview = [this] { previews << QString(); };
    hooks.openWithDefaultProgram = [this](const QString& path) { opened << path; };
    commands = std::make_unique<AlterImageCommands>(dialogs, store, hooks, warningAnswer, resizePercent);
  }
  QStringList pictures(int count, int width = 64, int height = 48) {
    QStringList paths;
    for (int i = 0; i < count; ++i) paths << MakeJpeg(folder + QStringLiteral("/picture %1.jpg").arg(i), width, height);
    return paths;
  }
};

}  // namespace

class EditingCommandsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { QVERIFY(library_.started()); }

  // Rotations ask nothing, even with the warning on; the image list's current row is shown.
  void rotatesEverySelectedPicture() {
    Fixture f;
    ModalDriver driver;
    const QStringList paths = f.pictures(3);
    f.commands->alter(Alteration::RotateRight, {paths, false, paths[1]});
    for (const QString& path : paths) QCOMPARE(SizeOf(path), QSize(48, 64));
    QVERIFY(driver.unexpected().isEmpty());
    QCOMPARE(f.previews, QStringList{paths[1]});
    QCOMPARE(f.dialogs.busyPeriods(), 1);
    // No current row: the preview is cleared.
    f.commands->alter(Alteration::Rotate180, {paths.mid(0, 1), false, {}});
    QCOMPARE(f.previews.last(), QString());
  }

  void cancelledWarningChangesNothing() {
    Fixture f;
    ModalDriver driver;
    const QStringList paths = f.pictures(2);
    const QByteArray before = BytesOf(paths[0]);
    driver.expect("frmAlterImageWarning", [](QDialog* d) {
      QVERIFY(d->findChild<QCheckBox*>("chkShowWarning")->isChecked());
      Click(d, "cmdCancel");
    });
    f.commands->alter(Alteration::Gamma, {paths, true, {}});
    QVERIFY(driver.allShown());
    QCOMPARE(BytesOf(paths[0]), before);
    QCOMPARE(f.warningAnswer, 0);
    QVERIFY(f.previews.isEmpty());
    QCOMPARE(f.dialogs.busyPeriods(), 0);
  }

  // Unchecking "Show Warning" stores "0" at once and clears the option; this command still
  // runs, and the next one asks nothing.
  void uncheckingShowWarningStopsTheWarning() {
    Fixture f;
    ModalDriver driver;
    const QStringList paths = f.pictures(1);
    QByteArray before = BytesOf(paths[0]);
    driver.expect("frmAlterImageWarning", [](QDialog* d) {
      d->findChild<QCheckBox*>("chkShowWarning")->click();
      Click(d, "cmdOK");
    });
    f.commands->alter(Alteration::Sharpen, {paths, true, {}});
    QVERIFY(driver.allShown());
    QCOMPARE(f.store.find("Options", "ShowAlterImageWarning"), std::optional<QString>("0"));
    QVERIFY(!f.showWarning);
    QVERIFY(BytesOf(paths[0]) != before);
    before = BytesOf(paths[0]);
    f.commands->alter(Alteration::Grayscale, {paths, true, {}});
    QVERIFY(driver.unexpected().isEmpty());
    QVERIFY(BytesOf(paths[0]) != before);
  }

  // Slider at 10 is 50 percent: every picture half as wide and high, each shown in turn from
  // the file list. Left at 100, or cancelled, nothing changes.
  void resizesByTheChosenPercentage() {
    Fixture f;
    f.showWarning = false;
    ModalDriver driver;
    const QStringList paths = f.pictures(2, 64, 48);
    driver.expect("frmResizePercent", [](QDialog* d) {
      d->findChild<QSlider*>("Slider1")->setValue(10);
      QCOMPARE(d->findChild<QLineEdit*>("txtValue")->text(), QString("50"));
      Click(d, "cmdOK");
    });
    f.commands->alter(Alteration::Resize, {paths, true, {}});
    for (const QString& path : paths) QCOMPARE(SizeOf(path), QSize(32, 24));
    QCOMPARE(f.previews, paths);
    QCOMPARE(f.resizePercent, QString("50"));
    const QByteArray before = BytesOf(paths[0]);
    driver.expect("frmResizePercent", [](QDialog* d) { Click(d, "cmdOK"); });
    driver.expect("frmResizePercent", [](QDialog* d) {
      d->findChild<QSlider*>("Slider1")->setValue(4);
      Click(d, "cmdCancel");
    });
    f.commands->alter(Alteration::Resize, {paths, true, {}});
    f.commands->alter(Alteration::Resize, {paths, true, {}});
    QVERIFY(driver.allShown());
    QVERIFY(driver.unexpected().isEmpty());
    QCOMPARE(f.resizePercent, QString("100"));
    QCOMPARE(BytesOf(paths[0]), before);
  }

  // A picture the operation cannot read is skipped; the others are altered and all are shown.
  void unreadablePicturesAreSkipped() {
    Fixture f;
    f.showWarning = false;
    QStringList paths = f.pictures(2);
    const QString gif = f.folder + "/animation.gif";
    QImage(8, 8, QImage::Format_RGB32).save(gif, "GIF");
    paths.insert(1, gif);
    const QByteArray gifBytes = BytesOf(gif);
    f.commands->alter(Alteration::RotateLeft, {paths, true, {}});
    QCOMPARE(BytesOf(gif), gifBytes);
    QCOMPARE(SizeOf(paths[2]), QSize(48, 64));
    QCOMPARE(f.previews, paths);
    QVERIFY(f.dialogs.messages().isEmpty());
  }

  void externalEditorOpensEachPicture() {
    Fixture f;
    const QStringList paths = f.pictures(2);
    f.commands->openExternalEditor({paths, false, paths[0]});
    QCOMPARE(f.opened, paths);
    QCOMPARE(f.dialogs.busyPeriods(), 0);
  }

 private:
  const ImageLibrary library_;
};

QTEST_MAIN(EditingCommandsTest)
#include "editing_commands_test.moc"
