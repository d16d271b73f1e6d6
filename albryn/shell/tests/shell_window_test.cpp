// The main window on the offscreen platform with scripted dialogs: start-up, options across a
// restart, the step commands with their panels, lamps and browser, and the menus.
#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QUrl>
#include <QtTest>

#include "albryn_web_page_gen.h"
#include "display_name_editor.h"
#include "image_list_panel.h"
#include "layout_units.h"
#include "panel_area.h"
#include "project_file.h"
#include "quiet_size_hint_warnings.h"
#include "sandbox.h"
#include "scripted_dialog_services.h"
#include "step_area.h"

using namespace albryn::shell;
using albryn::SettingsStore;
using albryn::ui::ScriptedDialogServices;

namespace {

// How often a panel shows a caption: as its own frame's title, a frame's inside or a label.
int captionsIn(QGroupBox* panel, const QString& caption) {
  int shown = panel->title() == caption ? 1 : 0;
  for (auto* frame : panel->findChildren<QGroupBox*>()) shown += frame->title() == caption ? 1 : 0;
  for (auto* label : panel->findChildren<QLabel*>()) shown += label->text() == caption ? 1 : 0;
  return shown;
}

struct Started {
  ScriptedDialogServices dialogs;
  int tipWindows = 0;
  QStringList sounds;
  std::unique_ptr<AlbrynWebPageGen> window;

  explicit Started(const QString& commandLine = {}) {
    ShellHooks hooks;
    hooks.showTipOfDay = [this] { ++tipWindows; };
    hooks.playResourceSound = [this](const QString& name, const QString&) { sounds << name; };
    window = std::make_unique<AlbrynWebPageGen>(dialogs, hooks, commandLine);
    window->show();
  }
  template <typename T = QWidget>
  T* child(const char* name) const {
    return window->findChild<T*>(name);
  }
  QAction* action(const char* name) const { return window->menuBar()->findChild<QAction*>(name); }
  void click(const char* button) const { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }
  bool lampGreen(const char* lamp) const {
    return child<QFrame>(lamp)->palette().color(QPalette::Window) == QColor(0, 255, 0);
  }
  bool hasHeight(int units) const { return window->height() == toPixels(units); }
};

}  // namespace

class ShellWindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { albryn::testing::QuietSizeHintWarnings(); }
  void init() { QFile::remove(SettingsStore().fileName()); }

  void firstStartWithAnEmptyStore() {
    Started s;
    QVERIFY(QTest::qWaitForWindowActive(s.window.get()));
    QCOMPARE(s.window->windowTitle(), QString("Albryn Web Page Generator"));
    QCOMPARE(s.window->size(), QSize(toPixels(6525), toPixels(2400)));
    QCOMPARE(s.window->minimumSize(), s.window->size());  // the described size is the smallest
    QVERIFY(s.window->maximumWidth() > s.window->width() && s.window->maximumHeight() > s.window->height());
    for (const OptionInfo& info : OptionTable()) {
      QAction* item = s.action(qPrintable(info.menuName));
      QVERIFY2(item && item->isCheckable() && item->isChecked(), qPrintable(info.menuName));
      QCOMPARE(item->text(), info.caption);
    }
    QTRY_COMPARE(s.tipWindows, 1);  // the activation is handled after the window became active
    QCOMPARE(s.sounds, QStringList{"WELCOME"});
    QCOMPARE(s.window->state().imageLimit, 250);
    QCOMPARE(s.child<QPushButton>("cmdDriveList")->text(), QString("Display Hard Drive List Box"));
    QVERIFY(!s.window->panelArea()->isVisible());  // until a step makes room for it
    QVERIFY(!s.child<QGroupBox>("frameImageList")->isHidden());
    QVERIFY(s.child<QGroupBox>("frameColorFontTitle")->isHidden());
    QVERIFY(s.child<QGroupBox>("FrameFtpUpload")->isHidden());
    QVERIFY(!s.lampGreen("LEDupload"));
    QTRY_VERIFY_WITH_TIMEOUT(s.lampGreen("LEDupload"), 1500);  // the chase starts
    QTRY_VERIFY_WITH_TIMEOUT(s.lampGreen("LEDselectColor"), 1500);
    QVERIFY(!s.lampGreen("LEDupload"));
  }

  void optionsSurviveAnExitAndANewStart() {
    {
      Started s;
      QSignalSpy exited(s.window.get(), &AlbrynWebPageGen::exited);
      s.action("mnuOptionEnableSounds")->trigger();
      s.action("mnuEnableVoicePrompting")->trigger();
      s.action("mnuOptionTipOfDay")->trigger();  // stored at once
      QCOMPARE(SettingsStore().read("Options", "Show Tips at Startup"), QString("False"));
      s.action("mnuExit")->trigger();
      QCOMPARE(exited.count(), 1);
    }
    Started s;
    QVERIFY(!s.action("mnuOptionEnableSounds")->isChecked());
    QVERIFY(!s.action("mnuEnableVoicePrompting")->isChecked());
    QVERIFY(s.action("mnuOptionToolTips")->isChecked());
    QVERIFY(QTest::qWaitForWindowActive(s.window.get()));
    QTRY_VERIFY(!s.action("mnuOptionTipOfDay")->isChecked());
    QVERIFY(s.sounds.isEmpty());  // no welcome with the voice switched off
    s.click("cmdSelectImages");
    QVERIFY(s.sounds.isEmpty());
  }

  void tipWindowOpensAtTheFirstActivationOnly() {
    SettingsStore().write("Options", "Show Tips at Startup", "True");
    Started s;
    QVERIFY(QTest::qWaitForWindowActive(s.window.get()));
    QTRY_COMPARE(s.tipWindows, 1);
    s.window->controller().activated();
    QCOMPARE(s.tipWindows, 1);
  }

  void stepTwoTwiceDoesNotSlide() {
    Started s;
    s.click("cmdSelectImages");
    QVERIFY(s.lampGreen("LEDselectImages"));
    QVERIFY(s.window->controller().windowExpanded());
    QVERIFY(s.hasHeight(5040 + 2505));
    QVERIFY(s.child("driveBrowser")->isVisible());
    QCOMPARE(s.child<QPushButton>("cmdDriveList")->text(), QString("Hide Hard Drive List Box"));
    auto* imageList = s.child<QGroupBox>("frameImageList");
    const QRect placed = imageList->geometry();
    QCOMPARE(placed.x(), 0);

    s.click("cmdSelectImages");
    QCOMPARE(imageList->geometry(), placed);
    QVERIFY(imageList->isVisible());
    QVERIFY(s.hasHeight(5040 + 2505));
    QVERIFY(s.child<QPushButton>("cmdColors")->isEnabled());
  }

  void stepsSlideThePanelsAndResizeTheWindow() {
    Started s;
    s.click("cmdColors");
    QVERIFY(s.hasHeight(5040));
    QVERIFY(s.child<QGroupBox>("frameColorFontTitle")->isVisible());
    QCOMPARE(s.child<QGroupBox>("frameColorFontTitle")->x(), 0);
    QVERIFY(!s.child<QGroupBox>("frameImageList")->isVisible());
    QVERIFY(s.child("txtTitle"));  // the page attributes panel sits in it
    QCOMPARE(captionsIn(s.child<QGroupBox>("frameColorFontTitle"), "Title, Fonts and Backgrounds"), 1);
    QVERIFY(!s.child("driveBrowser")->isVisible());
    QVERIFY(s.child<QPushButton>("cmdDummyFocus")->hasFocus());

    s.action("mnuFtpUpload")->trigger();
    QVERIFY(s.child<QGroupBox>("FrameFtpUpload")->isVisible());
    QVERIFY(s.child("cmdBeginFtpUpload"));  // the upload panel sits in it
    QVERIFY(s.child<QPushButton>("cmdManageWebsite")->isEnabled());  // opens the FTP Explorer
    QCOMPARE(captionsIn(s.child<QGroupBox>("FrameFtpUpload"), "FTP Upload to Web Site"), 1);
    QVERIFY(!s.child<QGroupBox>("frameColorFontTitle")->isVisible());
    QVERIFY(s.lampGreen("LEDupload"));

    s.click("cmdDriveList");  // the browser toggles by hand too
    QVERIFY(s.hasHeight(5040 + 2505));
    // The generation itself (style chooser, pages) is tested with its own part; here it only
    // has to follow the window's shrinking.
    int heightAtGeneration = 0;
    s.window->controller().hooks().generatePages = [&] { heightAtGeneration = s.window->height(); };
    s.click("cmdGenerateHtml");
    QVERIFY(s.hasHeight(2400));
    QCOMPARE(heightAtGeneration, toPixels(2400));
    QVERIFY(!s.child("driveBrowser")->isVisible());
    QCOMPARE(s.child<QPushButton>("cmdDriveList")->text(), QString("Display Hard Drive List Box"));
    QVERIFY(s.lampGreen("LEDgenWebPage"));
    QTest::qWait(1100);  // no chase after a step
    QVERIFY(s.lampGreen("LEDgenWebPage"));
    QVERIFY(s.child<QPushButton>("cmdEditHTML")->isEnabled());  // on again after the slides
  }

  void imageLimitReachesTheImageList() {
    Started s("3");
    QCOMPARE(s.window->state().imageLimit, 3);
    QList<QUrl> urls;
    for (int i = 0; i < 5; ++i) urls << QUrl::fromLocalFile(QStringLiteral("/pictures/p%1.jpg").arg(i));
    s.window->imageListPanel()->dropFiles(urls);
    QCOMPARE(s.window->state().imageList.count(), 3);
    QCOMPARE(s.dialogs.messages().size(), qsizetype(1));
    QCOMPARE(s.dialogs.messages()[0].text, QString("Max 3 Image Limit Reached."));
  }

  void previewOptionShowsLogoOrCaption() {
    Started s;
    auto* caption = s.child<QLabel>("lblImage");
    caption->setText("FileList Pre-View");
    s.action("mnuEnablePreview")->trigger();
    QVERIFY(caption->text().isEmpty());
    s.action("mnuEnablePreview")->trigger();
    QCOMPARE(caption->text(), QString("ImageList Pre-View"));
  }

  void projectSavedAndLoadedThroughTheFileMenu() {
    Started s;
    const QString folder = QString::fromStdString(albryn::testing::sandbox().newFolder("project").string());
    s.window->imageListPanel()->dropFiles({QUrl::fromLocalFile(folder + "/b.jpg"), QUrl::fromLocalFile(folder + "/a.jpg")});
    s.window->state().pageAttributes.title = "Summer";
    QCoreApplication::processEvents();
    // A label text the pictures would not give: loading must bring back the text as saved.
    const QString savedCount = "Image Count:7   Total Size:9Kb";
    s.child<QLabel>("lblInfoA")->setText(savedCount);
    s.dialogs.queueFile(folder + "/album");
    s.action("mnuSave")->trigger();
    QCOMPARE(s.dialogs.messages().constLast().text, QString("Save Albryn File Completed!"));
    QCOMPARE(s.window->state().pathBag.value("alb"), folder + "/album");

    s.window->state().imageList.clear();
    s.window->state().pageAttributes.title = "Other";
    s.dialogs.queueAnswer(albryn::ui::Answer::Discard);
    s.dialogs.queueFile(folder + "/album.alb");
    s.action("mnuLoad")->trigger();
    QCoreApplication::processEvents();
    QCOMPARE(s.child<QLabel>("lblInfoA")->text(), savedCount);
    QCOMPARE(s.window->state().imageList.paths(), (QStringList{folder + "/b.jpg", folder + "/a.jpg"}));
    QCOMPARE(s.window->state().imageList.names(), (QStringList{"b", "a"}));
    QCOMPARE(s.child<QLineEdit>("txtTitle")->text(), QString("Summer"));
    QVERIFY(s.dialogs.unexpected().isEmpty());

    // A file cut short after its title: the title is read, the count label is not reached.
    QFile cut(folder + "/cut.alb");
    QVERIFY(cut.open(QIODevice::WriteOnly));
    cut.write("Winter\r\n");
    cut.close();
    s.dialogs.queueFile(cut.fileName());
    s.action("mnuLoad")->trigger();
    QCoreApplication::processEvents();
    QVERIFY(s.dialogs.messages().constLast().text.startsWith("Error Loading Albryn File!"));
    QCOMPARE(s.child<QLineEdit>("txtTitle")->text(), QString("Winter"));
    QCOMPARE(s.child<QLabel>("lblInfoA")->text(), savedCount);
  }

  void projectNamedOnTheCommandLineIsOpened() {
    const QString folder = QString::fromStdString(albryn::testing::sandbox().newFolder("opened").string());
    {
      Started saving;
      saving.window->imageListPanel()->dropFiles({QUrl::fromLocalFile(folder + "/a.jpg")});
      saving.window->state().pageAttributes.title = "Harbour";
      saving.dialogs.queueFile(folder + "/trip.alb");
      saving.action("mnuSave")->trigger();
      QCOMPARE(saving.dialogs.messages().constLast().text, QString("Save Albryn File Completed!"));
    }
    Started s;
    s.window->openProjectFile(s.dialogs, folder + "/trip.alb");
    QCoreApplication::processEvents();
    QCOMPARE(s.window->state().imageList.paths(), QStringList{folder + "/a.jpg"});
    QCOMPARE(s.child<QLineEdit>("txtTitle")->text(), QString("Harbour"));
    QCOMPARE(s.window->state().pathBag.value("alb"), folder + "/trip.alb");
    QVERIFY(s.dialogs.messages().isEmpty());

    s.window->openProjectFile(s.dialogs, folder + "/gone.alb");
    QCOMPARE(s.dialogs.messages().size(), qsizetype(1));
    QVERIFY(s.dialogs.messages()[0].text.startsWith("Error Loading Albryn File!"));
    QCOMPARE(s.child<QLineEdit>("txtTitle")->text(), QString("Harbour"));
  }

  void newClearsTheProjectOnceChangesAreDiscarded() {
    Started s;
    ProgramState& state = s.window->state();
    const PathBag initialBag = state.pathBag;
    const QString folder = QString::fromStdString(albryn::testing::sandbox().newFolder("new").string());
    s.window->imageListPanel()->dropFiles({QUrl::fromLocalFile(folder + "/a.jpg")});
    state.pageAttributes.title = "Summer";
    state.generation.outputFolder = folder + "/";
    state.generation.outputBaseName = "album";
    state.generation.records.resize(3);
    state.pathBag.set("alb", folder + "/album");
    state.upload.pagePath = folder + "/album.html";
    s.child<QPlainTextEdit>("lblFtpStatus")->setPlainText("Connected");
    s.child<QLabel>("lblImage")->setText("a");

    s.dialogs.queueAnswer(albryn::ui::Answer::Discard);
    s.action("mnuNew")->trigger();
    QCoreApplication::processEvents();
    QCOMPARE(s.dialogs.messages().size(), qsizetype(1));
    QCOMPARE(s.dialogs.messages()[0], (albryn::ui::Message{"Save changes to the new album?", "Albryn Web Page Generator",
                                                           albryn::ui::MessageIcon::Warning,
                                                           albryn::ui::MessageButtons::SaveDiscardCancel}));
    QVERIFY(state.pageAttributes == albryn::webgen::ResetPageAttributes());
    QCOMPARE(s.child<QLineEdit>("txtTitle")->text(), QString());
    QCOMPARE(state.imageList.count(), 0);
    QCOMPARE(s.child<QLabel>("lblInfoA")->text(), QString());
    QCOMPARE(s.child<QLabel>("lblImage")->text(), QString());
    QVERIFY(state.generation.records.empty());
    QCOMPARE(state.generation.outputFolder, QString());
    QCOMPARE(state.generation.outputBaseName, QString());
    QCOMPARE(state.reservedName, QString());
    QVERIFY(state.pathBag == initialBag);
    QCOMPARE(s.child<QPlainTextEdit>("lblFtpStatus")->toPlainText(), QString());
    QCOMPARE(state.upload.pagePath, folder + "/album.html");  // the upload path is not touched

    s.action("mnuNew")->trigger();  // nothing changed since: no question
    QCOMPARE(s.dialogs.messages().size(), qsizetype(1));
  }

  // A saved project is edited (a picture added, a caption renamed, the title typed), then New,
  // Load or Quit asks first. Save writes the file it came from and goes on, Don't Save goes on
  // without writing, Cancel leaves everything as it was.
  void changesAreAskedAboutBeforeTheyAreLost_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<albryn::ui::Answer>("answer");
    for (const char* command : {"mnuNew", "mnuLoad", "mnuExit"}) {
      QTest::addRow("%s save", command) << command << albryn::ui::Answer::Save;
      QTest::addRow("%s don't save", command) << command << albryn::ui::Answer::Discard;
      QTest::addRow("%s cancel", command) << command << albryn::ui::Answer::Cancel;
    }
  }
  void changesAreAskedAboutBeforeTheyAreLost() {
    QFETCH(QString, command);
    QFETCH(albryn::ui::Answer, answer);
    using albryn::ui::Answer;
    const QString folder = QString::fromStdString(albryn::testing::sandbox().newFolder("asked").string());
    const QString album = folder + "/album.alb";
    Started s;
    QSignalSpy exited(s.window.get(), &AlbrynWebPageGen::exited);
    s.window->imageListPanel()->dropFiles({QUrl::fromLocalFile(folder + "/a.jpg")});
    s.dialogs.queueFile(album);
    s.action("mnuSave")->trigger();
    {  // the project Load opens
      Started writer;
      writer.window->state().pageAttributes.title = "Other";
      writer.dialogs.queueFile(folder + "/other.alb");
      writer.action("mnuSave")->trigger();
    }

    s.click("cmdSelectImages");
    s.window->imageListPanel()->dropFiles({QUrl::fromLocalFile(folder + "/b.jpg")});
    auto* names = s.window->imageListPanel()->findChild<albryn::DisplayNameEditor*>();
    names->open(0);
    names->setText("Harbour at dawn");
    QVERIFY(names->commit());
    const QString savedTitle = s.window->state().pageAttributes.title;
    s.child<QLineEdit>("txtTitle")->selectAll();
    QTest::keyClicks(s.child<QLineEdit>("txtTitle"), "Summer");
    QCOMPARE(s.window->state().pageAttributes.title, QString("Summer"));
    s.dialogs.clearRecords();

    s.dialogs.queueAnswer(answer);
    if (command == "mnuLoad" && answer != Answer::Cancel) s.dialogs.queueFile(folder + "/other.alb");
    s.action(qPrintable(command))->trigger();
    QCoreApplication::processEvents();
    QCOMPARE(s.dialogs.messages().constFirst().text, QString("Save changes to album.alb?"));
    QCOMPARE(s.dialogs.messages().constFirst().buttons, albryn::ui::MessageButtons::SaveDiscardCancel);
    QVERIFY2(s.dialogs.unexpected().isEmpty(), qPrintable(s.dialogs.unexpected().join('\n')));
    QCOMPARE(s.dialogs.unusedAnswers(), 0);

    albryn::webgen::ProjectData onDisk;
    QVERIFY(albryn::webgen::ReadProjectFile(album, onDisk).outcome == albryn::webgen::LoadOutcome::Loaded);
    if (answer == Answer::Save) {
      QCOMPARE(onDisk.attributes.title, QString("Summer"));
      QCOMPARE(onDisk.displayNames, (QStringList{"Harbour at dawn", "b"}));
    } else {
      QCOMPARE(onDisk.attributes.title, savedTitle);
      QCOMPARE(onDisk.displayNames, QStringList{"a"});
    }
    const ProgramState& state = s.window->state();
    const bool wentOn = answer != Answer::Cancel;
    QCOMPARE(exited.count(), command == "mnuExit" && wentOn ? 1 : 0);
    if (command == "mnuExit") {
      QCOMPARE(s.window->isVisible(), !wentOn);
    } else if (!wentOn) {
      QCOMPARE(state.pageAttributes.title, QString("Summer"));
      QCOMPARE(state.imageList.count(), 2);
    } else {
      QCOMPARE(state.pageAttributes.title, command == "mnuLoad" ? QString("Other") : QString());
      QCOMPARE(state.imageList.count(), 0);
    }
  }

  // A project never saved gets the save dialog from Save; cancelling that dialog cancels the
  // command too.
  void savingANewProjectAsksForItsName() {
    const QString folder = QString::fromStdString(albryn::testing::sandbox().newFolder("named").string());
    Started s;
    QSignalSpy exited(s.window.get(), &AlbrynWebPageGen::exited);
    s.window->imageListPanel()->dropFiles({QUrl::fromLocalFile(folder + "/a.jpg")});
    s.dialogs.queueAnswer(albryn::ui::Answer::Save);
    s.dialogs.queueFile(std::nullopt);
    s.action("mnuExit")->trigger();
    QCOMPARE(exited.count(), 0);
    QCOMPARE(s.window->state().imageList.count(), 1);

    s.dialogs.queueAnswer(albryn::ui::Answer::Save);
    s.dialogs.queueFile(folder + "/trip");
    s.action("mnuExit")->trigger();
    QCOMPARE(exited.count(), 1);
    QCOMPARE(s.dialogs.messages()[0].text, QString("Save changes to the new album?"));
    QVERIFY(QFile::exists(folder + "/trip.alb"));
    QVERIFY(s.dialogs.unexpected().isEmpty());
  }

  void everyMenuCommandIsThereAndEnabled() {
    Started s;
    QStringList menus;
    for (QAction* a : s.window->menuBar()->actions()) menus << a->text();
    QCOMPARE(menus, (QStringList{"&File", "&Web Page", "&Edit", "&Options", "&Help"}));
    for (const char* name : {"mnuExit", "mnuNew", "mnuColor", "mnuSelectImages", "mnuGenWebPage", "mnuViewWebPage", "mnuFtpUpload",
                             "mnuAcquire", "mnuSelectSource", "mnuEditInternal", "mnuEditGamma", "mnuAlbrynHelp", "mnuAbout"})
      QVERIFY2(s.action(name)->isEnabled(), name);
    QVERIFY(!s.action("mnuEditPasteText")->isVisible());
    QCOMPARE(s.action("mnuEditRotateRight")->shortcut(), QKeySequence("Ctrl+R"));
  }
};

QTEST_MAIN(ShellWindowTest)
#include "shell_window_test.moc"
