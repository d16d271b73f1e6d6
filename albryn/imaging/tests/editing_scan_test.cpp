// Scanner import on SANE's "test" backend, enabled in a configuration of the test's own
// (SANE_CONFIG_DIR): choosing a source, acquiring into the clipboard and the preview, saving the
// scan into the image list or keeping it on the clipboard only, the silent and reported endings,
// and the scan's limits. SANE's backends read their configuration once per process, so every
// acquisition runs in a fresh process of this test ("--acquire" or "--scan-job") with its own
// settings.
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "image_operations.h"
#include "imaging_windows.h"
#include "modal_driver.h"
#include "paths.h"
#include "sandbox.h"
#include "scan_widgets.h"
#include "scripted_dialog_services.h"

using namespace albryn;
using namespace albryn::imaging;
using albryn::testing::ModalDriver;

namespace {

// The minute every proposed scan name is made from.
const QDateTime kScanTime(QDate(2026, 12, 13), QTime(9, 15, 42));

// The scan commands as the main window has them, the preview a label and the image list the
// paths added.
struct Commands {
  ui::ScriptedDialogServices dialogs;
  SettingsStore store;
  QWidget owner;
  QLabel preview;
  QStringList added;
  std::unique_ptr<ScanCommands> commands;

  explicit Commands(ScanLimits limits = {}, DeviceListing listing = {}) {
    ScanHooks hooks;
    UseImagingWindows(hooks, &owner, [this](const QPixmap& picture) { preview.setPixmap(picture); });
    hooks.scan = [this, limits](const QString& device) { return ScanWithProgress(&owner, device, limits); };
    hooks.addToImageList = [this](const QString& path) { added << path; };
    hooks.defaultFolder = [] { return QString(); };
    hooks.now = [] { return kScanTime; };
    commands = std::make_unique<ScanCommands>(dialogs, store, hooks, std::move(listing));
  }
};

// Whether any pixel has different channels (the device was asked for colour).
bool HasColour(const QImage& picture) {
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < rgb.height(); y += 7) {
    for (int x = 0; x < rgb.width(); x += 7) {
      const QRgb p = rgb.pixel(x, y);
      if (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p)) return true;
    }
  }
  return false;
}

QByteArray BytesOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first value of the JPEG's first quantisation table (the luminance one), which the encoder's
// quality sets: libjpeg's scaling gives 3 at quality 90 and 6 at 80. -1 without such a table.
int LuminanceQuantiser(const QByteArray& jpeg) {
  const qsizetype table = jpeg.indexOf("\xFF\xDB");
  return table < 0 || table + 5 >= jpeg.size() ? -1 : static_cast<unsigned char>(jpeg[table + 5]);
}

// A child's report is complete once printed. The scan it timed out or cancelled may still be
// stopping the device on a thread of its own (the scan allows that); the child then ends at
// once, without the destructors and exit handlers that might wait for that thread or unload
// the libraries it is still in (seen once: a child that had printed its whole report was
// still running 60 s later).
[[noreturn]] void EndChild(int status) {
  std::cout.flush();
  std::_Exit(status);
}

// The child's part: one "Ac&quire" within the limits with a preview already showing a picture,
// the scan's "Cancel" pressed after cancelAfterMs when that is not 0, and the user's answers to
// the questions that follow ("yes", "no", "folder=F" for the remembered scan folder, "file=P"
// typed into a save dialog, "cancel" pressing Cancel there). Prints what the clipboard and the
// preview hold afterwards, every message and save dialog shown and the paths added to the list.
[[noreturn]] void AcquireOnce(int cancelAfterMs, ScanLimits limits, const QStringList& answers) {
  const ImageLibrary library;
  Commands c(limits);
  for (const QString& answer : answers) {
    if (answer == "yes" || answer == "no") c.dialogs.queueAnswer(answer == "yes" ? ui::Answer::Yes : ui::Answer::No);
    if (answer == "cancel") c.dialogs.queueFile(std::nullopt);
    if (answer.startsWith("file=")) c.dialogs.queueFile(answer.mid(5));
    if (answer.startsWith("folder=")) c.store.write("Options", kScanFolderKey, answer.mid(7));
  }
  // Cancel is pressed once the scan's dialog exists: on a busy machine it may come only after
  // cancelAfterMs, so the timer looks again until it has pressed it.
  QTimer cancel;
  if (cancelAfterMs > 0) {
    cancel.setInterval(100);
    QObject::connect(&cancel, &QTimer::timeout, [&cancel] {
      for (QWidget* shown : QApplication::topLevelWidgets()) {
        auto* progress = qobject_cast<QProgressDialog*>(shown);
        if (progress) {
          progress->findChild<QPushButton*>()->click();
          cancel.stop();
        }
      }
    });
    QTimer::singleShot(cancelAfterMs, &cancel, qOverload<>(&QTimer::start));
  }
  QGuiApplication::clipboard()->clear();
  QPixmap shown(5, 5);
  shown.fill(Qt::magenta);
  c.preview.setPixmap(shown);
  c.commands->acquire();
  const QImage copied = QGuiApplication::clipboard()->image();
  const QPixmap preview = c.preview.pixmap();
  std::cout << "clipboard " << copied.width() << "x" << copied.height() << (HasColour(copied) ? " colour" : "")
            << "\npreview " << preview.width() << "x" << preview.height() << "\n";
  for (const ui::Message& m : c.dialogs.messages()) std::cout << "message " << m.text.toStdString() << "\n";
  for (const auto& d : c.dialogs.fileDialogs()) std::cout << "save dialog " << d.request.initialName.toStdString() << "\n";
  for (const QString& path : c.added) std::cout << "added " << path.toStdString() << "\n";
  for (const QString& what : c.dialogs.unexpected()) std::cout << "unexpected " << what.toStdString() << "\n";
  EndChild(0);
}

// The child's part: one scan without windows within the limits; prints how it ended.
[[noreturn]] void ScanJobOnce(ScanLimits limits) {
  ScanJob job(limits);
  const ScanOutcome outcome = job.run(QString());
  std::cout << "kind " << int(outcome.kind) << "\n" << outcome.error.description.toStdString() << "\n";
  EndChild(0);
}

ScanLimits LimitsFrom(char** argv) {
  return {std::chrono::milliseconds(QByteArray(argv[0]).toInt()), QByteArray(argv[1]).toInt()};
}

}  // namespace

const QString kTimedOut = "The scan stopped at its time limit of 2 seconds: the scanner did not send the whole "
                          "picture in time. Nothing was acquired.";
const QString kSaveQuestion = "Save the scanned picture as a JPEG file and add it to the image list?\n\n"
                              "Choose No to keep it on the clipboard only.";
const QString kTooManyFrames = "The scanner kept sending frames after the last one a picture has; the scan was stopped.";

class EditingScanTest : public QObject {
  Q_OBJECT

 private:
  // A SANE configuration folder: the backends it loads and lines added to the test backend's
  // settings (250 x 196 pixels: 127 mm by 100 mm at 50 dots an inch).
  QString configure(const QByteArray& backends, const QByteArray& testSettings) {
    const QString folder = QString::fromStdString(albryn::testing::sandbox().newFolder("sane").string());
    write(folder + "/dll.conf", backends + "\n");
    write(folder + "/test.conf", "number_of_devices 2\nmode Gray\nresolution 50\ntest-picture \"Color pattern\"\n"
                                 "tl_x 0\ntl_y 0\nbr_x 127\nbr_y 100\n" + testSettings);
    return folder;
  }
  static void write(const QString& path, const QByteArray& text) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  // What a child ("--acquire" or "--scan-job" with its arguments) in a fresh process reported.
  QString runChild(const QString& config, const QStringList& arguments) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("SANE_CONFIG_DIR", config);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    const bool ended = child.waitForFinished(60000);
    if (!ended) child.kill();
    const QString reported = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    if (ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0) return reported;
    // What went wrong with the child, so that a failure says more than an empty report.
    return reported + (ended ? QStringLiteral("\n[child ended with status %1, %2]").arg(child.exitCode()).arg(child.exitStatus())
                             : QStringLiteral("\n[child killed after 60 s]")) +
           QStringLiteral("\n") + QString::fromUtf8(child.readAllStandardError()).right(2000);
  }

 private Q_SLOTS:
  void initTestCase() { qputenv("SANE_CONFIG_DIR", configure("test", "").toLocal8Bit()); }

  void selectSourceRemembersTheChoice() {
    Commands c;
    ModalDriver driver;
    QStringList rows;
    bool whole = false;
    driver.expect("frmSelectSource", [&](QDialog* d) {
      auto* list = d->findChild<QListWidget*>("lstSources");
      for (int row = 0; row < list->count(); ++row) rows << list->item(row)->text();
      whole = list->viewport()->width() >= list->sizeHintForColumn(0) && list->horizontalScrollBar()->maximum() == 0;
      list->setCurrentRow(1);
      d->accept();
    });
    c.commands->selectSource();
    // Vendor, model and kind, then the device name that tells two of one model apart; each row
    // whole, without scrolling sideways.
    QCOMPARE(rows, QStringList({"Noname frontend-tester (virtual device) - test:0",
                                "Noname frontend-tester (virtual device) - test:1"}));
    QVERIFY(whole);
    QCOMPARE(c.store.find("Options", "ScanSource"), std::optional<QString>("test:1"));
    // Cancelled: the choice stays.
    driver.expect("frmSelectSource", [](QDialog* d) {
      QCOMPARE(d->findChild<QListWidget*>("lstSources")->currentRow(), 1);
      d->reject();
    });
    c.commands->selectSource();
    QVERIFY(driver.allShown());
    QCOMPARE(c.store.find("Options", "ScanSource"), std::optional<QString>("test:1"));
    QVERIFY(c.dialogs.messages().isEmpty());
  }

  // A listing that does not finish in time is reported, the interface thread serving its events
  // meanwhile; no chooser is shown and the remembered source stays.
  void selectSourceHasATimeLimit() {
    const auto stuck = [] {
      std::this_thread::sleep_for(std::chrono::seconds(5));
      return DeviceList{};
    };
    Commands c({}, {stuck, std::chrono::milliseconds(300)});
    c.store.write("Options", "ScanSource", "test:1");
    ModalDriver driver;
    int served = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&served] { ++served; });
    tick.start(20);
    QElapsedTimer clock;
    clock.start();
    c.commands->selectSource();
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY2(served >= 5, qPrintable(QString::number(served)));
    const ui::Message late{"The scanners and cameras could not be listed within 1 second; check that they are "
                           "connected and try again.",
                           ui::kDefaultCaption, ui::MessageIcon::Warning, ui::MessageButtons::Ok};
    QCOMPARE(c.dialogs.messages(), QList<ui::Message>{late});
    QVERIFY(driver.unexpected().isEmpty());
    QCOMPARE(c.store.find("Options", "ScanSource"), std::optional<QString>("test:1"));
  }

  // A picture goes to the clipboard and the preview, in colour, also from a three-pass scanner
  // (three frames). No device, or a cancelled scan, leaves the preview and says nothing; a
  // device's failure is reported as "status : description", and a scan past its time limit or
  // its number of frames leaves the preview and says why.
  void acquire_data() {
    QTest::addColumn<QByteArray>("backends");
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<int>("cancelAfterMs");
    QTest::addColumn<QString>("reported");
    QTest::addColumn<int>("timeLimitMs");
    QTest::addColumn<int>("frames");
    const QString picture = "clipboard 250x196 colour\npreview 250x196\nmessage " + kSaveQuestion;
    const QString nothing = "clipboard 0x0\npreview 5x5";
    // A large scan delivered a byte at a time would take minutes.
    const QByteArray slow("resolution 1200\nread-limit true\nread-limit-size 1\n");
    const int minutes10 = 10 * 60 * 1000;
    QTest::newRow("picture") << QByteArray("test") << QByteArray() << 0 << picture << minutes10 << 3;
    QTest::newRow("three frames") << QByteArray("test") << QByteArray("three-pass true\n") << 0 << picture
                                  << minutes10 << 3;
    QTest::newRow("no device") << QByteArray() << QByteArray() << 0 << nothing << minutes10 << 3;
    QTest::newRow("cancelled by the device")
        << QByteArray("test") << QByteArray("read-status-code \"SANE_STATUS_CANCELLED\"\n") << 0 << nothing
        << minutes10 << 3;
    QTest::newRow("cancelled by the user") << QByteArray("test") << slow << 1500 << nothing << minutes10 << 3;
    QTest::newRow("jammed") << QByteArray("test") << QByteArray("read-status-code \"SANE_STATUS_JAMMED\"\n") << 0
                            << nothing + "\nmessage 6 : Document feeder jammed" << minutes10 << 3;
    QTest::newRow("time limit") << QByteArray("test") << slow << 0 << nothing + "\nmessage " + kTimedOut << 2000 << 3;
    QTest::newRow("more frames than allowed") << QByteArray("test") << QByteArray("three-pass true\n") << 0
                                              << nothing + "\nmessage 9 : " + kTooManyFrames << minutes10 << 2;
  }
  void acquire() {
    QFETCH(QByteArray, backends);
    QFETCH(QByteArray, settings);
    QFETCH(int, cancelAfterMs);
    QFETCH(QString, reported);
    QFETCH(int, timeLimitMs);
    QFETCH(int, frames);
    QCOMPARE(runChild(configure(backends, settings), {"--acquire", QString::number(cancelAfterMs),
                                                      QString::number(timeLimitMs), QString::number(frames), "no"}),
             reported);
  }

  // After a scan the user saves it (as a JPEG at quality 90, under a name proposed from the date
  // and time in the remembered folder) and it joins the image list, or keeps it on the clipboard
  // only. An existing file is never proposed and is replaced only when the user agrees; a save
  // that fails says so and adds nothing.
  void acquiredScanIsSaved_data() {
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("reported");
    QTest::addColumn<QString>("saved");  // the file that holds the scan afterwards, "" for none
    const QString shown = "clipboard 250x196 colour\npreview 250x196\nmessage " + kSaveQuestion;
    const QString proposed = "F/scan-2026-12-13-0915.jpg";
    QTest::newRow("saved and added") << QStringList{"yes", "folder=F", "file=" + proposed}
                                     << shown + "\nsave dialog " + proposed + "\nadded " + proposed << proposed;
    QTest::newRow("name typed without extension")
        << QStringList{"yes", "folder=F", "file=F/holiday"}
        << shown + "\nsave dialog " + proposed + "\nadded F/holiday.jpg" << "F/holiday.jpg";
    QTest::newRow("clipboard only") << QStringList{"no", "folder=F"} << shown << "";
    QTest::newRow("save dialog cancelled") << QStringList{"yes", "folder=F", "cancel"}
                                           << shown + "\nsave dialog " + proposed << "";
    QTest::newRow("unwritable folder")
        << QStringList{"yes", "folder=F", "file=F/missing/scan.jpg"}
        << shown + "\nmessage The scanned picture could not be saved as F/missing/scan.jpg. The file cannot be "
                   "written: No such file or directory\n\nIt is still on the clipboard.\nsave dialog " + proposed
        << "";
  }
  void acquiredScanIsSaved() {
    QFETCH(QStringList, answers);
    QFETCH(QString, reported);
    QFETCH(QString, saved);
    const QString folder = QString::fromStdString(albryn::testing::sandbox().newFolder("scans").string());
    answers.replaceInStrings("=F", "=" + folder);
    QCOMPARE(runChild(configure("test", ""), QStringList{"--acquire", "0", "600000", "3"} + answers),
             reported.replace("F/", folder + "/"));
    const QStringList files = QDir(folder).entryList(QDir::Files);
    QCOMPARE(files, saved.isEmpty() ? QStringList() : QStringList{FileNameOf(saved)});
    if (saved.isEmpty()) return;
    const QString path = folder + "/" + files.first();
    QCOMPARE(QImageReader(path, "jpeg").size(), QSize(250, 196));
    QCOMPARE(LuminanceQuantiser(BytesOf(path)), 3);  // quality 90; 80 would give 6
  }

  // The proposal skips names the folder holds; a typed existing name asks before replacing,
  // and "No" leaves that file as it was.
  void existingScanIsNotReplaced() {
    const QString folder = QString::fromStdString(albryn::testing::sandbox().newFolder("scans").string());
    const QString taken = folder + "/scan-2026-12-13-0915.jpg";
    write(taken, "an earlier scan");
    QCOMPARE(ProposedScanName(folder, kScanTime), QString("scan-2026-12-13-0915-2.jpg"));
    QCOMPARE(runChild(configure("test", ""), {"--acquire", "0", "600000", "3", "yes", "folder=" + folder,
                                              "file=" + taken, "no", "cancel"}),
             "clipboard 250x196 colour\npreview 250x196\nmessage " + kSaveQuestion + "\nmessage " + taken +
                 " already exists.\nDo you want to replace it?\nsave dialog " + folder +
                 "/scan-2026-12-13-0915-2.jpg\nsave dialog " + folder + "/scan-2026-12-13-0915-2.jpg");
    QCOMPARE(BytesOf(taken), QByteArray("an earlier scan"));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"scan-2026-12-13-0915.jpg"});
  }

  // The scan itself stops at its time limit between the device's reads, also without the window
  // that waits for it.
  void scanJobStopsAtItsTimeLimit() {
    const QByteArray slow("resolution 1200\nread-limit true\nread-limit-size 1\n");
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(runChild(configure("test", slow), {"--scan-job", "2000", "3"}),
             QString("kind %1\n").arg(int(ScanOutcome::Kind::TimedOut)) + kTimedOut);
    QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
  }
};

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc >= 5 && QByteArray(argv[1]) == "--acquire") {
    AcquireOnce(QByteArray(argv[2]).toInt(), LimitsFrom(argv + 3), application.arguments().mid(5));
  }
  if (argc == 4 && QByteArray(argv[1]) == "--scan-job") ScanJobOnce(LimitsFrom(argv + 2));
  EditingScanTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "editing_scan_test.moc"
