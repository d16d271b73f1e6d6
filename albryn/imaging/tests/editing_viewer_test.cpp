// The viewer/editor window with scripted dialogs: its work copy, undo, saving, closing and the
// status line, and that the picture itself is never lost through the work copy.
#include <QAction>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

#include "image_operations.h"
#include "image_view_window.h"
#include "modal_driver.h"
#include "test_picture_files.h"
#include "sandbox.h"
#include "scripted_dialog_services.h"

using namespace albryn;
using namespace albryn::imaging;
using albryn::testing::ModalDriver;
using namespace albryn::testing;

namespace {

const ui::Message kSaveChanges{"Save Changes?", "Image Changed", ui::MessageIcon::Information,
                               ui::MessageButtons::YesNo};

struct Fixture {
  ui::ScriptedDialogServices dialogs;
  QStringList opened;
  QByteArray openedBytes;  // the picture's bytes when the outside program got it
  QString folder = QString::fromStdString(albryn::testing::sandbox().newFolder().string());
  QString workRoot = folder + "/cache";
  std::unique_ptr<ImageViewWindow> window;

  Fixture() { reopen(); }
  void reopen() {
    window = std::make_unique<ImageViewWindow>(
        dialogs, [this](const QString& path) {
          opened << path;
          openedBytes = BytesOf(path);
        }, nullptr, workRoot);
  }
  void trigger(const char* name) { window->findChild<QAction*>(name)->trigger(); }
  QString status() const { return window->findChild<QLabel*>("StatusBar")->text(); }
  QSize shownSize() const { return window->findChild<QLabel*>("ImageView")->pixmap().size(); }
  // The files under the work root: the work copies left behind.
  QStringList workFiles() const {
    QStringList files;
    QDirIterator it(workRoot, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    return files;
  }
};

// A picture in four quarters of different colours, so that every turn and flip changes it.
QString MakeQuarters(const QString& path) {
  QImage picture(64, 48, QImage::Format_RGB32);
  picture.fill(QColor(220, 30, 30));
  QPainter painter(&picture);
  painter.fillRect(32, 0, 32, 24, QColor(30, 200, 30));
  painter.fillRect(0, 24, 32, 24, QColor(30, 30, 220));
  painter.fillRect(32, 24, 32, 24, QColor(230, 230, 40));
  painter.end();
  picture.save(path, "JPG", 95);
  return path;
}

}  // namespace

class EditingViewerTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { QVERIFY(library_.started()); }

  void noPictureGiven() {
    Fixture f;
    QVERIFY(!f.window->start({}));
    QCOMPARE(f.dialogs.messages().value(0).text, QString("No image has been selected for editing."));
    QVERIFY(f.workFiles().isEmpty());
  }

  // Rotate, Undo: back to the file on disk, its size in the status, and nothing to save.
  void rotateThenUndo() {
    Fixture f;
    const QString picture = MakeJpeg(f.folder + "/IMG_01.jpg", 64, 48);
    const QByteArray before = BytesOf(picture);
    QVERIFY(f.window->start(picture));
    f.window->show();
    QCOMPARE(f.status(), QString(" Image: IMG_01.jpg  Width: 64  Height: 48"));
    const QString work = f.window->session().workPath();
    QVERIFY(work != picture);
    QVERIFY(work.startsWith(f.workRoot + "/"));
    f.trigger("mnuRotate90");
    QCOMPARE(f.status(), QString(" Image: IMG_01.jpg  Width: 48  Height: 64  -  saved without loss"));
    QCOMPARE(f.shownSize(), QSize(48, 64));
    QCOMPARE(BytesOf(picture), before);
    f.trigger("mnuGammaCorrectImage");
    QCOMPARE(f.status(), QString(" Image: IMG_01.jpg  Width: 48  Height: 64  -  saved at JPEG quality 80"));
    f.trigger("mnuUndo");
    f.trigger("mnuUndo");
    QCOMPARE(BytesOf(work), before);
    QCOMPARE(f.status(), QString(" Image: IMG_01.jpg  Width: 64  Height: 48"));
    f.window->close();
    QVERIFY(f.dialogs.messages().isEmpty());
    QVERIFY(f.workFiles().isEmpty());
  }

  // Five steps undone one by one and redone: each step gives back the exact work copy it had,
  // Undo and Redo are offered only where there is a step to go to, and the changed mark follows
  // the picture on disk. A new alteration after undoing drops the undone steps.
  void undoAndRedoOverFiveSteps() {
    Fixture f;
    const QString picture = MakeQuarters(f.folder + "/steps.jpg");
    QVERIFY(f.window->start(picture));
    QAction* undo = f.window->findChild<QAction*>("mnuUndo");
    QAction* redo = f.window->findChild<QAction*>("mnuRedo");
    QCOMPARE(undo->shortcut(), QKeySequence("Ctrl+Z"));
    QCOMPARE(redo->shortcut(), QKeySequence("Ctrl+Shift+Z"));
    QVERIFY(!undo->isEnabled() && !redo->isEnabled());
    const QString work = f.window->session().workPath();
    QList<QByteArray> states{BytesOf(work)};
    for (const char* step : {"mnuRotate90", "mnuGammaCorrectImage", "mnuFlipHorizontal", "mnuGrayScaleImage",
                             "mnuRotate180"}) {
      f.trigger(step);
      QVERIFY2(BytesOf(work) != states.last(), step);
      states << BytesOf(work);
    }
    for (int step = 4; step >= 0; --step) {
      QVERIFY(undo->isEnabled());
      f.trigger("mnuUndo");
      QCOMPARE(BytesOf(work), states[step]);
      QCOMPARE(f.window->session().changed(), step != 0);
    }
    QVERIFY(!undo->isEnabled());
    for (int step = 1; step <= 5; ++step) {
      QVERIFY(redo->isEnabled());
      f.trigger("mnuRedo");
      QCOMPARE(BytesOf(work), states[step]);
    }
    QVERIFY(!redo->isEnabled());
    QCOMPARE(f.status(), QString(" Image: steps.jpg  Width: 48  Height: 64"));

    f.trigger("mnuUndo");
    f.trigger("mnuUndo");
    f.trigger("mnuSharpenImage");
    QVERIFY(!redo->isEnabled());
    f.trigger("mnuUndo");
    QCOMPARE(BytesOf(work), states[3]);

    // Back to the picture on disk as a step of its own, which can be undone too.
    f.trigger("mnuRevert");
    QCOMPARE(BytesOf(work), states[0]);
    QVERIFY(!f.window->session().changed());
    f.trigger("mnuUndo");
    QCOMPARE(BytesOf(work), states[3]);
    f.dialogs.queueAnswer(ui::Answer::No);
    f.window->close();
    QCOMPARE(f.dialogs.messages(), QList<ui::Message>{kSaveChanges});
    QVERIFY(f.workFiles().isEmpty());
  }

  // Rotate, Save, Rotate 180, Undo: back to the saved, once-turned picture.
  void undoReturnsToTheLastSave() {
    Fixture f;
    const QString picture = MakeJpeg(f.folder + "/turn.jpg", 64, 48);
    QVERIFY(f.window->start(picture));
    f.trigger("mnuRotate90");
    f.trigger("mnuSave");
    QCOMPARE(SizeOf(picture), QSize(48, 64));
    const QByteArray saved = BytesOf(picture);
    f.trigger("mnuRotate180");
    QVERIFY(f.window->session().changed());
    f.trigger("mnuUndo");
    QCOMPARE(BytesOf(f.window->session().workPath()), saved);
    QVERIFY(!f.window->session().changed());
    f.window->close();
    QVERIFY(f.dialogs.messages().isEmpty());
  }

  // Closing with changes asks; No leaves the file and removes the work copy, and the next
  // opening starts clean.
  void closeWithoutSaving() {
    Fixture f;
    const QString picture = MakeJpeg(f.folder + "/keep.jpg", 64, 48);
    const QByteArray before = BytesOf(picture);
    QVERIFY(f.window->start(picture));
    f.trigger("mnuGammaCorrectImage");
    f.dialogs.queueAnswer(ui::Answer::No);
    f.trigger("mnuExit");
    QCOMPARE(f.dialogs.messages(), QList<ui::Message>{kSaveChanges});
    QCOMPARE(BytesOf(picture), before);
    QVERIFY(f.workFiles().isEmpty());
    f.reopen();
    QVERIFY(f.window->start(picture));
    f.window->close();
    QCOMPARE(f.dialogs.messages().size(), 1);
    // Yes saves on the way out.
    f.reopen();
    QVERIFY(f.window->start(picture));
    f.trigger("mnuRotate270");
    f.dialogs.queueAnswer(ui::Answer::Yes);
    f.window->close();
    QCOMPARE(SizeOf(picture), QSize(48, 64));
    QVERIFY(f.workFiles().isEmpty());
  }

  // The picture in the work copies' own folder: its copy is made elsewhere, and closing never
  // removes it.
  void pictureInTheWorkFolderIsSafe() {
    Fixture f;
    QDir().mkpath(f.workRoot);
    const QString picture = MakeJpeg(f.workRoot + "/own.jpg", 64, 48);
    const QByteArray before = BytesOf(picture);
    QVERIFY(f.window->start(picture));
    QVERIFY(f.window->session().workPath() != picture);
    f.trigger("mnuGrayScaleImage");
    f.dialogs.queueAnswer(ui::Answer::No);
    f.window->close();
    QCOMPARE(BytesOf(picture), before);
    QCOMPARE(f.workFiles(), QStringList{picture});
  }

  void resizeAsksForThePercentage() {
    Fixture f;
    ModalDriver driver;
    const QString picture = MakeJpeg(f.folder + "/big.jpg", 1000, 600);
    QVERIFY(f.window->start(picture));
    f.window->show();
    driver.expect("frmResizePercent", [](QDialog* d) { d->findChild<QPushButton*>("cmdCancel")->click(); });
    f.trigger("mnuResizeImage");
    QVERIFY(!f.window->session().changed());
    driver.expect("frmResizePercent", [](QDialog* d) {
      d->findChild<QSlider*>("Slider1")->setValue(10);
      d->findChild<QPushButton*>("cmdOK")->click();
    });
    f.trigger("mnuResizeImage");
    QVERIFY(driver.allShown());
    QCOMPARE(f.status(), QString(" Image: big.jpg  Width: 500  Height: 300  -  saved at JPEG quality 80"));
    QTest::qWait(50);  // the window settles its layout
    f.trigger("mnuViewFullSize");
    QTRY_COMPARE(f.window->findChild<QLabel*>("ImageView")->size(), QSize(500, 300));
    f.trigger("mnuViewNormal");
    QTRY_COMPARE(f.window->size(), QSize(427, 381));
    QVERIFY(driver.unexpected().isEmpty());
    f.dialogs.queueAnswer(ui::Answer::No);
    f.window->close();
  }

  // Save As: the new file is then the one edited; the first keeps its last saved state.
  void saveAsMovesTheEditing() {
    Fixture f;
    const QString first = MakeJpeg(f.folder + "/first.jpg", 64, 48);
    const QByteArray before = BytesOf(first);
    QVERIFY(f.window->start(first));
    f.trigger("mnuRotate90");
    const QString second = f.folder + "/second.jpg";
    f.dialogs.queueFile(second);
    f.trigger("mnuSaveAs");
    QCOMPARE(f.dialogs.fileDialogs().value(0).request.filter, QString("Jpg (*.jpg)|*.jpg|All (*.*)|*.*"));
    QVERIFY(f.dialogs.fileDialogs().value(0).request.confirmOverwrite);
    QCOMPARE(SizeOf(second), QSize(48, 64));
    QVERIFY(!f.window->session().changed());
    QCOMPARE(f.status(), QString(" Image: second.jpg  Width: 48  Height: 64  -  saved without loss"));
    f.trigger("mnuRotate90");
    f.trigger("mnuSave");
    QCOMPARE(SizeOf(second), QSize(64, 48));
    QCOMPARE(BytesOf(first), before);
    // A cancelled dialog does nothing and says nothing.
    f.dialogs.queueFile(std::nullopt);
    f.trigger("mnuSaveAs");
    f.window->close();
    QVERIFY(f.dialogs.messages().isEmpty());
    QVERIFY(f.workFiles().isEmpty());
  }

  // External Edit opens the picture itself, then closes, offering unsaved changes.
  void externalEditClosesTheWindow() {
    Fixture f;
    const QString picture = MakeJpeg(f.folder + "/outside.jpg", 64, 48);
    QVERIFY(f.window->start(picture));
    f.window->show();
    f.trigger("mnuSharpenImage");
    f.dialogs.queueAnswer(ui::Answer::No);
    f.trigger("mnuEdit");
    QCOMPARE(f.opened, QStringList{picture});
    QCOMPARE(f.dialogs.messages(), QList<ui::Message>{kSaveChanges});
    QVERIFY(!f.window->isVisible());
    QVERIFY(f.workFiles().isEmpty());

    // Changes the user keeps are saved before the outside program opens the picture, so that it
    // edits them and a later save there does not undo them.
    f.reopen();
    const QByteArray original = BytesOf(picture);
    QVERIFY(f.window->start(picture));
    f.trigger("mnuRotate90");
    f.dialogs.queueAnswer(ui::Answer::Yes);
    f.trigger("mnuEdit");
    QVERIFY(BytesOf(picture) != original);
    QCOMPARE(f.openedBytes, BytesOf(picture));

    // A save that fails (the picture is read-only) keeps the window, the changes and the work
    // copy, and opens nothing; closing the window then keeps them too.
    f.reopen();
    f.opened.clear();
    QVERIFY(f.window->start(picture));
    f.window->show();
    f.trigger("mnuRotate90");
    QVERIFY(QFile::setPermissions(picture, QFileDevice::ReadOwner));
    f.dialogs.queueAnswer(ui::Answer::Yes);
    f.trigger("mnuEdit");
    QVERIFY(f.opened.isEmpty());
    QVERIFY(f.window->isVisible());
    QVERIFY(!f.workFiles().isEmpty());
    QVERIFY(f.dialogs.messages().last().text.startsWith("Error saving " + picture));
    f.dialogs.queueAnswer(ui::Answer::Yes);
    QVERIFY(!f.window->close());
    QVERIFY(!f.workFiles().isEmpty());
    QVERIFY(QFile::setPermissions(picture, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
  }

  // Failures name the file and the system's reason; the picture stays as it was.
  void failuresAreReported() {
    Fixture f;
    QVERIFY(f.window->start(f.folder + "/missing.jpg"));
    QCOMPARE(f.dialogs.messages().value(0).text,
             "Error creating Image work file " + f.folder + "/missing.jpg\r\n2 - No such file or directory");
    f.reopen();
    const QString picture = MakeJpeg(f.folder + "/locked.jpg", 64, 48);
    QVERIFY(f.window->start(picture));
    QFile::setPermissions(picture, QFile::ReadOwner | QFile::ReadGroup);
    const QByteArray before = BytesOf(picture);
    f.trigger("mnuRotate90");
    f.trigger("mnuSave");
    QCOMPARE(f.dialogs.messages().value(1).text, "Error saving " + picture + "\r\n13 - Permission denied");
    QCOMPARE(BytesOf(picture), before);
    f.dialogs.queueAnswer(ui::Answer::No);
    f.window->close();
  }

 private:
  const ImageLibrary library_;
};

QTEST_MAIN(EditingViewerTest)
#include "editing_viewer_test.moc"
