// The main window's tool tips switched off and on, and the tip of the day: its window, what its
// check box stores, and how it meets the main window's menu item across a restart.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "albryn_web_page_gen.h"
#include "frame_ftp_upload.h"
#include "frm_tip.h"
#include "layout_units.h"
#include "program_contact.h"
#include "quiet_size_hint_warnings.h"
#include "scripted_dialog_services.h"
#include "tips.h"
#include "tool_tips.h"

using namespace albryn::shell;
using albryn::SettingsStore;
using albryn::ui::ScriptedDialogServices;

namespace {

// The sandbox has no desktop keyring, so the password tip says where passwords are kept instead,
// once the upload panel has loaded its sites (the keyring is not asked at start).
const QString kNoKeyring =
    "No desktop keyring is available, so the password is kept in Albryn's settings file, readable only by you.";
const ToolTipExamples kExamples{.host = albryn::upload::kExampleHost, .passwordTip = albryn::upload::PasswordTip({})};

// The main window as the program starts it, with the real tip window. answerTip is what the
// user does in the tip window; it must close it.
struct Started {
  ScriptedDialogServices dialogs;
  int tipWindows = 0;
  std::function<void(FrmTip&)> answerTip = [](FrmTip& tip) { tip.accept(); };
  std::unique_ptr<AlbrynWebPageGen> window;

  Started() {
    ShellHooks hooks;
    hooks.showTipOfDay = [this] {
      ++tipWindows;
      QTimer::singleShot(0, [this] {
        if (auto* tip = qobject_cast<FrmTip*>(QApplication::activeModalWidget())) answerTip(*tip);
      });
      ShowTipOfDay(window->controller().settings(), window.get());
    };
    window = std::make_unique<AlbrynWebPageGen>(dialogs, hooks, QString());
    window->show();
  }
  QAction* action(const char* name) const { return window->menuBar()->findChild<QAction*>(name); }
  // Every widget's tip, to see what changed.
  QHash<QWidget*, QString> allTips() const {
    QHash<QWidget*, QString> tips;
    for (QWidget* w : window->findChildren<QWidget*>()) tips.insert(w, w->toolTip());
    return tips;
  }
};

}  // namespace

class ShellTipsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { albryn::testing::QuietSizeHintWarnings(); }
  void init() { QFile::remove(SettingsStore().fileName()); }

  void toolTipsOffAndOnAgain() {
    Started s;
    for (const ControlToolTip& tip : ToolTipsFor(true, kExamples)) {
      const auto controls = s.window->findChildren<QWidget*>(tip.control);
      QVERIFY2(!controls.isEmpty(), qPrintable(tip.control));
      for (QWidget* control : controls) QCOMPARE(control->toolTip(), tip.text);
    }
    const auto tipOf = [&](const char* name) { return s.window->findChild<QWidget*>(name)->toolTip(); };
    QVERIFY(tipOf("cmdPreview").endsWith("NOT in Preview. "));
    QCOMPARE(tipOf("Label17"), QString("FTP Site User Password for Login (Example: guest@example.com)."));
    s.window->findChild<albryn::upload::FrameFtpUpload*>()->prepare("*.html");
    QCOMPARE(tipOf("Label17"), "FTP Site User Password for Login (Example: guest@example.com). " + kNoKeyring);
    QCOMPARE(tipOf("Label18"), QString("FTP URL (Example: ftp://ftp.example.com)."));
    QCOMPARE(tipOf("txtFtpUrl"), QString("FTP URL (Example: ftp.example.com)."));
    QCOMPARE(tipOf("cmdManageWebsite"), QString("Open FTP Explorer Window."));

    const QHash<QWidget*, QString> on = s.allTips();
    QSet<QWidget*> cleared;
    for (const ControlToolTip& tip : ToolTipsFor(false, kExamples))
      for (QWidget* control : s.window->findChildren<QWidget*>(tip.control)) cleared.insert(control);
    QCOMPARE(cleared.size(), 56);  // one control for each of the 52 names of the table and the 4 colour boxes

    s.action("mnuOptionToolTips")->trigger();
    for (auto it = on.cbegin(); it != on.cend(); ++it) {
      const QString name = it.key()->objectName();
      if (cleared.contains(it.key()))
        QVERIFY2(it.key()->toolTip().isEmpty(), qPrintable(name));
      else
        QVERIFY2(it.key()->toolTip() == it.value(), qPrintable(name));  // e.g. "&Edit HTML", "Save"
    }
    s.action("mnuOptionToolTips")->trigger();
    QCOMPARE(s.allTips(), on);
  }

  void startWithToolTipsOff() {
    SettingsStore().write("Options", "tooltips", "False");
    Started s;
    QVERIFY(!s.action("mnuOptionToolTips")->isChecked());
    for (const ControlToolTip& tip : ToolTipsFor(true, kExamples))
      for (QWidget* control : s.window->findChildren<QWidget*>(tip.control))
        QVERIFY2(control->toolTip().isEmpty(), qPrintable(tip.control));
  }

  void tipWindowShowsRandomTips() {
    SettingsStore store;
    FrmTip tip(store, nullptr);
    QCOMPARE(tip.windowTitle(), QString("Albryn Tip of the Day"));
    QCOMPARE(tip.size(), QSize(toPixels(4380), toPixels(2610)));
    QVERIFY(tip.findChild<QCheckBox*>("chkLoadTipsAtStartup")->isChecked());
    QCOMPARE(store.find("Options", "Show Tips at Startup"), std::nullopt);  // opening stores nothing
    QCOMPARE(TipTexts().size(), 20);
    QCOMPARE(TipTexts()[18], "Visit our web site at: " + kProgramWebAddress + " or  E-Mail: " + kProgramEmail +
                                 " for FAQ (Frequently Asked Questions), Updates and more........");
    QVERIFY(TipTexts()[19].endsWith("Visit our web site for some suggestions at: " + kHelpMenuPath));

    auto* text = tip.findChild<QLabel*>("lblTipText");
    auto* next = tip.findChild<QPushButton*>("cmdNextTip");
    QCOMPARE(next->text(), QString("&Next Tip"));
    QSet<int> seen;
    for (int i = 0; i < 400; ++i) {
      QVERIFY(tip.currentTip() >= 1 && tip.currentTip() <= 20);
      QCOMPARE(text->text(), TipTexts()[tip.currentTip() - 1]);
      seen.insert(tip.currentTip());
      next->click();
    }
    QCOMPARE(seen.size(), 20);  // every tip comes up (missing one in 400 picks: about 1 in 10^8)
  }

  void checkBoxStoresFiguresAndEnterOrEscapeClose() {
    SettingsStore store;
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
      FrmTip tip(store, nullptr);
      tip.show();
      QVERIFY(QTest::qWaitForWindowExposed(&tip));
      QTest::mouseClick(tip.findChild<QCheckBox*>("chkLoadTipsAtStartup"), Qt::LeftButton);
      QCOMPARE(store.read("Options", "Show Tips at Startup"), QString("0"));
      QTest::mouseClick(tip.findChild<QCheckBox*>("chkLoadTipsAtStartup"), Qt::LeftButton);
      QCOMPARE(store.read("Options", "Show Tips at Startup"), QString("1"));
      QTest::keyClick(&tip, key);
      QVERIFY(!tip.isVisible());
    }
  }

  // The tip window opens at the first activation when "True" is stored. What its check box
  // stores sets the menu item; the program's end stores the item's state as "True"/"False",
  // which decides the next start.
  void tipWindowAndTheMenuItemAcrossARestart_data() {
    QTest::addColumn<int>("checkBoxClicks");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("menuChecked");
    QTest::addColumn<QString>("storedAtExit");
    QTest::addColumn<int>("tipWindowsNextStart");
    QTest::newRow("unchecked") << 1 << "0" << false << "False" << 0;
    QTest::newRow("unchecked and checked again") << 2 << "1" << true << "True" << 1;
  }
  void tipWindowAndTheMenuItemAcrossARestart() {
    QFETCH(int, checkBoxClicks);
    QFETCH(QString, stored);
    QFETCH(bool, menuChecked);
    QFETCH(QString, storedAtExit);
    QFETCH(int, tipWindowsNextStart);
    SettingsStore store;
    store.write("Options", "Show Tips at Startup", "True");
    {
      Started s;
      s.answerTip = [checkBoxClicks](FrmTip& tip) {
        for (int i = 0; i < checkBoxClicks; ++i)
          QTest::mouseClick(tip.findChild<QCheckBox*>("chkLoadTipsAtStartup"), Qt::LeftButton);
        tip.findChild<QPushButton*>("cmdOK")->click();
      };
      QTRY_COMPARE(s.tipWindows, 1);
      QCOMPARE(store.read("Options", "Show Tips at Startup"), stored);
      QTRY_COMPARE(s.action("mnuOptionTipOfDay")->isChecked(), menuChecked);
      s.window->activateWindow();  // a later activation opens nothing
      QTest::qWait(50);
      QCOMPARE(s.tipWindows, 1);
      s.action("mnuExit")->trigger();
    }
    QCOMPARE(store.read("Options", "Show Tips at Startup"), storedAtExit);
    Started next;
    QVERIFY(QTest::qWaitForWindowActive(next.window.get()));
    QTest::qWait(50);
    QCOMPARE(next.tipWindows, tipWindowsNextStart);
  }
};

QTEST_MAIN(ShellTipsTest)
#include "shell_tips_test.moc"
