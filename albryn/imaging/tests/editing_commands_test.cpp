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
  AlterHooks hooks;
  std::unique_ptr<AlterImageCommands> commands;
  QString folder = QString::fromStdString(albryn::testing::sandbox().newFolder().string());

  Fixture() {
    QFile::remove(store.fileName());
    UseImagingWindows(hooks, &owner, dialogs);
    hooks.showWarning = [this] { return showWarning; };
    hooks.setShowWarning = [this](bool on) { showWarning = on; };
    hooks.showPreview = [this](const QString& path) { previews << path; };
    hooks.clearPreview = [this] { previews << QString(); };
    hooks.openWithDefaultProgram = [this](const QString& path) { opened << path; };
    rebuild();
  }
  void rebuild() { commands = std::make_unique<AlterImageCommands>(dialogs, store, hooks, warningAnswer, resizePercent); }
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

  // Every alteration replaces the pictures: turns are warned about like the others. Each
  // picture is turned with the busy pointer; the image list's current row is shown afterwards.
  void rotatesEverySelectedPicture() {
    Fixture f;
    ModalDriver driver;
    const QStringList paths = f.pictures(3);
    driver.expect("frmAlterImageWarning", [](QDialog* d) { Click(d, "cmdOK"); });
    f.commands->alter(Alteration::RotateRight, {paths, false, paths[1]});
    QVERIFY(driver.allShown());
    for (const QString& path : paths) QCOMPARE(SizeOf(path), QSize(48, 64));
    QCOMPARE(f.previews, QStringList{paths[1]});
    QCOMPARE(f.dialogs.busyPeriods(), 3);
    // No current row: the preview is cleared.
    f.showWarning = false;
    f.commands->alter(Alteration::Rotate180, {paths.mid(0, 1), false, {}});
    QCOMPARE(f.previews.last(), QString());
    QVERIFY(driver.unexpected().isEmpty());
  }

  // A 70 x 50 picture (16 x 16 blocks) turns without loss only by losing its partial bottom
  // blocks: the user is asked, and Yes cuts them, No re-encodes it whole, Cancel keeps it.
  void partialEdgeBlocksAreCutOnlyWhenTheUserAgrees() {
    Fixture f;
    f.showWarning = false;
    const QStringList paths = f.pictures(3, 70, 50);
    const QByteArray kept = BytesOf(paths[2]);
    f.dialogs.queueAnswer(ui::Answer::Yes);
    f.dialogs.queueAnswer(ui::Answer::No);
    f.dialogs.queueAnswer(ui::Answer::Cancel);
    f.commands->alter(Alteration::RotateRight, {paths, true, {}});
    QCOMPARE(SizeOf(paths[0]), QSize(48, 70));
    QCOMPARE(SizeOf(paths[1]), QSize(50, 70));
    QCOMPARE(BytesOf(paths[2]), kept);
    QCOMPARE(f.dialogs.messages().size(), 3);
    const ui::Message asked = f.dialogs.messages()[0];
    QCOMPARE(asked.text, QString("picture 0.jpg can be turned without any loss of quality only by cutting off a strip "
                                 "of less than 16 pixels at its edge: it would become 48 x 70 pixels instead of "
                                 "50 x 70.\r\n\r\nYes: cut the strip off; every other pixel stays exactly as it is.\r\n"
                                 "No: keep the whole picture and save it at JPEG quality 80.\r\n"
                                 "Cancel: leave the picture as it is."));
    QCOMPARE(asked.caption, QString("Turn Without Loss"));
    QCOMPARE(asked.buttons, ui::MessageButtons::YesNoCancel);
    // A flip of a picture whose blocks fit asks nothing.
    f.commands->alter(Alteration::FlipHorizontal, {paths.mid(0, 1), true, {}});
    QCOMPARE(f.dialogs.messages().size(), 3);
    QCOMPARE(SizeOf(paths[0]), QSize(48, 70));
  }

  // A picture saved in the editor shows in the preview afterwards; one left unsaved does not.
  void savedEditsReloadThePreview() {
    Fixture f;
    const QStringList paths = f.pictures(1);
    bool saved = false;
    f.hooks.openInternalEditor = [&saved](const QString&) { return saved; };
    f.rebuild();
    f.commands->openInternalEditor(paths[0]);
    QVERIFY(f.previews.isEmpty());
    saved = true;
    f.commands->openInternalEditor(paths[0]);
    QCOMPARE(f.previews, paths);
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
    QCOMPARE(f.resizePercent, QString("100"));
    QCOMPARE(BytesOf(paths[0]), before);

    // A typed value: 0 is refused with a message and the dialog stays; 25 is taken.
    driver.expect("frmResizePercent", [&f](QDialog* d) {
      auto* value = d->findChild<QLineEdit*>("txtValue");
      QVERIFY(!value->isReadOnly());
      value->clear();
      QTest::keyClicks(value, "0");
      Click(d, "cmdOK");
      QVERIFY(d->isVisible());
      QCOMPARE(f.dialogs.messages().value(0).text, QString("Enter a size from 1 to 100 percent."));
      value->clear();
      QTest::keyClicks(value, "25");
      QCOMPARE(d->findChild<QSlider*>("Slider1")->value(), 5);
      Click(d, "cmdOK");
    });
    f.commands->alter(Alteration::Resize, {paths.mid(0, 1), true, {}});
    QVERIFY(driver.allShown());
    QCOMPARE(f.resizePercent, QString("25"));
    QCOMPARE(SizeOf(paths[0]), QSize(8, 6));
    QVERIFY(driver.unexpected().isEmpty());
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
