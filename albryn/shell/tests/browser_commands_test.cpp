// The main window's commands that open the browser window, the editor and the About window:
// they are connected, use the program's path bag and lamps, and open their windows modally.
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "albryn_web_page_gen.h"
#include "html_editing.h"
#include "sandbox.h"
#include "scripted_dialog_services.h"

using namespace albryn::shell;

namespace {

// Calls act with the next modal window other than current once it is shown (polling, at most
// 20 s; then every modal window is closed so that the test cannot hang).
void AtNextModal(QWidget* current, std::function<void(QWidget*)> act) {
  auto* poll = new QTimer;
  const QDeadlineTimer deadline(20000);
  QObject::connect(poll, &QTimer::timeout, [poll, current, deadline, act = std::move(act)] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != current) {
      poll->deleteLater();
      poll->stop();
      act(modal);
    } else if (deadline.hasExpired()) {
      poll->deleteLater();
      poll->stop();
      while (auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget())) open->reject();
    }
  });
  poll->start(50);
}

struct Started {
  albryn::ui::ScriptedDialogServices dialogs;
  std::unique_ptr<AlbrynWebPageGen> window;
  Started() {
    QFile::remove(albryn::SettingsStore().fileName());
    window = std::make_unique<AlbrynWebPageGen>(dialogs, ShellHooks{}, QString());
    window->show();
  }
  QAction* action(const char* name) const { return window->menuBar()->findChild<QAction*>(name); }
  QPushButton* button(const char* name) const { return window->findChild<QPushButton*>(name); }
};

}  // namespace

class BrowserCommandsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void editHtmlAndPreviewBeforeAnyGeneration() {
    Started s;
    const QString genhtml = s.window->state().pathBag.value("genhtml");
    QVERIFY(genhtml.endsWith("/*.html"));
    QVERIFY(s.button("cmdEditHTML")->isEnabled());
    s.button("cmdEditHTML")->click();
    QCOMPARE(s.dialogs.messages().size(), 1);
    QCOMPARE(s.dialogs.messages()[0].text, albryn::webgen::kNoHtmlGenerated);
    QVERIFY(s.window->controller().lamps().isGreen(Lamp::PreView));

    // The preview's dialog opens at the generated page's pattern; cancelling ends the command.
    s.dialogs.clearRecords();
    s.dialogs.queueFile(std::nullopt);
    s.button("cmdPreview")->click();
    QCOMPARE(s.dialogs.fileDialogs().size(), 1);
    QCOMPARE(s.dialogs.fileDialogs()[0].request.initialName, genhtml);
    QCOMPARE(s.dialogs.messages().size(), 0);
  }

  void helpAndAboutOpenModally() {
    Started s;
    QString helpCaption, helpAddress;
    AtNextModal(nullptr, [&](QWidget* help) {
      helpCaption = help->windowTitle();
      helpAddress = help->findChild<QLineEdit*>("txtURL")->text();
      static_cast<QDialog*>(help)->reject();
    });
    s.action("mnuAlbrynHelp")->trigger();
    QCOMPARE(helpCaption, QString("Albryn Help File"));
    QCOMPARE(helpAddress, QString("qrc:/help/index.html"));

    // Escape in the About window opens help over it; the About window stays until OK.
    QWidget* helpOwner = nullptr;
    bool aboutStayed = false;
    QString aboutName;
    AtNextModal(nullptr, [&](QWidget* about) {
      aboutName = about->objectName();
      AtNextModal(about, [&](QWidget* help) {
        helpCaption = help->windowTitle();
        helpOwner = help->parentWidget();
        static_cast<QDialog*>(help)->reject();
      });
      helpCaption.clear();
      QTest::keyClick(about, Qt::Key_Escape);
      aboutStayed = about->isVisible();
      about->findChild<QPushButton*>("cmdOK")->click();
    });
    s.action("mnuAbout")->trigger();
    QCOMPARE(aboutName, QString("frmAbout"));
    QCOMPARE(helpCaption, QString("Albryn Help File"));
    QCOMPARE(helpOwner ? helpOwner->objectName() : QString(), QString("frmAbout"));
    QVERIFY(aboutStayed);
  }
};

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  BrowserCommandsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "browser_commands_test.moc"
