// The splash, the About window with "&System Info" and help, and the shipped manual: every page
// of it is walked in the browser engine, and every link target and picture must exist, each
// picture also in twice its pixels for a 2x screen.
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "frm_about.h"
#include "frm_splash.h"
#include "help_command.h"
#include "page_script.h"
#include "sandbox.h"
#include "scripted_dialog_services.h"
#include "system_info.h"

using namespace albryn::shell;

namespace {

QString NewFolder() {
  return QString::fromStdString(albryn::testing::sandbox().newFolder().string()) + u'/';
}

// The links, pictures and element ids of a loaded page, once its pictures have finished. A
// picture tells its address, its width, the one of its srcset shown at this screen's density,
// its width and height attributes and its srcset as [address, density] pairs.
const char* kPageContents = R"JS(
(function () {
  const images = Array.from(document.images);
  if (!images.every(i => i.complete)) return null;
  const candidates = i => i.srcset.split(',').filter(c => c.trim()).map(c => {
    const [url, density] = c.trim().split(/\s+/);
    return [new URL(url, document.baseURI).href, density || '1x'];
  });
  return JSON.stringify({
    title: document.title,
    links: Array.from(document.querySelectorAll('a[href]'), a => a.href),
    images: images.map(i => ({src: i.src, naturalWidth: i.naturalWidth, shown: i.currentSrc,
                              width: i.getAttribute('width'), height: i.getAttribute('height'),
                              srcset: candidates(i)})),
    ratio: window.devicePixelRatio,
    ids: Array.from(document.querySelectorAll('[id]'), e => e.id)
  });
})()
)JS";

QJsonObject PageContents(QWebEnginePage* page) {
  const QVariant v = albryn::testing::WaitForScript(page, QString::fromLatin1(kPageContents));
  return QJsonDocument::fromJson(v.toString().toUtf8()).object();
}

QStringList ToStrings(const QJsonArray& array) {
  QStringList list;
  for (const auto& v : array) list << v.toString();
  return list;
}

// The shipped picture behind a qrc address of the manual.
QSize ShippedSize(const QString& address) {
  return QImageReader(':' + QUrl(address).path()).size();
}

// What is wrong with a picture of a manual page, or nothing: it must be one of the manual's, it
// must show, its width and height attributes must be its size, its srcset must name a picture of
// twice its size for a 2x screen (and any other density at that many times), and the browser
// must show the one for the screen's density.
QString PictureProblem(const QJsonObject& image, double ratio) {
  const QString src = image["src"].toString();
  if (!src.startsWith("qrc:/help/")) return "picture from outside " + src;
  const QSize size = ShippedSize(src);
  if (!size.isValid() || image["naturalWidth"].toInt() <= 0) return "missing picture " + src;
  const QSize attributes(image["width"].toString().toInt(), image["height"].toString().toInt());
  if (attributes != size)
    return QString("%1 is %2x%3 but the page says width=\"%4\" height=\"%5\"")
        .arg(src).arg(size.width()).arg(size.height()).arg(image["width"].toString(), image["height"].toString());
  QString wanted = ratio == 1 ? src : QString();
  bool twice = false;
  for (const auto& candidate : image["srcset"].toArray()) {
    const QString address = candidate.toArray()[0].toString();
    const QString density = candidate.toArray()[1].toString();
    const int times = density.endsWith('x') ? density.chopped(1).toInt() : 0;
    if (times < 1) return src + ": srcset density " + density + " is not a whole number of times";
    if (!address.startsWith("qrc:/help/")) return "picture from outside " + address;
    if (ShippedSize(address) != size * times)
      return QString("%1 is not %2 times the size of %3").arg(address).arg(times).arg(src);
    twice = twice || times == 2;
    if (times == ratio) wanted = address;
  }
  if (!twice) return src + " has no picture for a 2x screen in its srcset";
  if (image["shown"].toString() != wanted)
    return QString("at %1x the page shows %2, not %3").arg(ratio).arg(image["shown"].toString(), wanted);
  return {};
}

}  // namespace

class HelpWindowsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void splashOpensTheMainWindowOnce() {
    int idleOpened = 0, keyOpened = 0, clickOpened = 0, closedOpened = 0;
    QElapsedTimer clock;
    clock.start();
    FrmSplash idle([&] { ++idleOpened; });
    FrmSplash keyed([&] { ++keyOpened; });
    FrmSplash clicked([&] { ++clickOpened; });
    FrmSplash closed([&] { ++closedOpened; });
    for (FrmSplash* s : {&idle, &keyed, &clicked, &closed}) s->show();
    QCOMPARE(idle.findChild<QLabel*>("lblVersion")->text(), QString("Version 5.0.3"));

    QTest::keyClick(&keyed, Qt::Key_A);
    QTest::mouseClick(clicked.picture(), Qt::LeftButton);
    QVERIFY(closed.close());  // as the window manager closes it
    QCOMPARE(keyOpened, 1);
    QCOMPARE(clickOpened, 1);
    QCOMPARE(closedOpened, 1);
    QVERIFY(!keyed.isVisible() && !clicked.isVisible());
    QTest::keyClick(&clicked, Qt::Key_B);  // closed already: nothing more
    QTest::mouseClick(keyed.picture(), Qt::LeftButton);

    QTRY_COMPARE_WITH_TIMEOUT(idleOpened, 1, FrmSplash::kShowMs + 2000);
    QVERIFY2(clock.elapsed() >= FrmSplash::kShowMs, "the splash closed before its time");
    QVERIFY(!idle.isVisible());
    QTest::qWait(300);  // the time is past for all three: none opens the main window again
    QCOMPARE(idleOpened + keyOpened + clickOpened + closedOpened, 4);
  }

  void aboutWindowAndItsButtons() {
    int systemInfo = 0;
    QList<QWidget*> helpOwners;
    FrmAbout about([&] { ++systemInfo; }, [&](QWidget* owner) { helpOwners << owner; });
    about.show();
    QCOMPARE(about.findChild<QLabel*>("lblTitle")->text(), QString("Albryn Web Page Generator"));
    QCOMPARE(about.findChild<QLabel*>("lblVersion")->text(), QString("Version 5.0.3"));
    QVERIFY(about.findChild<QLabel*>("lblDescription")->text().startsWith(
        "Welcome to Albryn Web Page Generator\r\nThis software is designed to Generate"));
    QVERIFY(about.findChild<QLabel*>("lblDescription")->text().endsWith(
        "local hard drive.\r\n\r\n\r\n\r\n\r\nNOTE:  File Names containing Spaces or Apostrophes are not "
        "compatible with Internet Web Pages.\r\n"));
    QVERIFY(about.findChild<QLineEdit*>("txtWebSite")->text().contains(QRegularExpression("^WEB: \\S+   E-Mail: \\S+@")));

    // Escape runs "More &Help" over the About window, which stays open.
    QTest::keyClick(&about, Qt::Key_Escape);
    QCOMPARE(helpOwners, QList<QWidget*>{&about});
    QVERIFY(about.isVisible());
    about.findChild<QPushButton*>("cmdSysInfo")->click();
    QCOMPARE(systemInfo, 1);
    about.findChild<QPushButton*>("cmdOK")->click();
    QCOMPARE(about.result(), int(QDialog::Accepted));
    QVERIFY(!about.isVisible());
  }

  void systemInformationTool() {
    const QString bin = NewFolder();
    const QString original = qEnvironmentVariable("PATH");
    qputenv("PATH", QFile::encodeName(bin));
    albryn::ui::ScriptedDialogServices dialogs;
    QVERIFY(!StartSystemInformation(dialogs));
    QCOMPARE(dialogs.messages().size(), 1);
    QCOMPARE(dialogs.messages()[0].text, QString("System Information Is Unavailable At This Time"));
    QCOMPARE(dialogs.messages()[0].buttons, albryn::ui::MessageButtons::Ok);

    const QString ran = bin + "ran";
    QFile tool(bin + "hardinfo");
    QVERIFY(tool.open(QIODevice::WriteOnly));
    tool.write("#!/bin/sh\n: > '" + ran.toUtf8() + "'\n");
    tool.close();
    QVERIFY(tool.setPermissions(tool.permissions() | QFile::ExeOwner));
    dialogs.clearRecords();
    QVERIFY(StartSystemInformation(dialogs));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ran), 10000);
    QCOMPARE(dialogs.messages().size(), 0);
    qputenv("PATH", QFile::encodeName(original));
  }

  void helpShowsTheShippedManual() {
    albryn::ui::ScriptedDialogServices dialogs;
    QHash<QString, QString> entries;
    QString caption, address, title;
    HelpCommand help{nullptr, dialogs,
                     {[&](const QString& k) { return entries.value(k); },
                      [&](const QString& k, const QString& v) { entries[k] = v; }}};
    help.show = [&](albryn::webgen::FrmBrowser& browser) {
      browser.show();
      browser.waitWhileBusy();
      caption = browser.windowTitle();
      address = browser.addressBox()->text();
      title = PageContents(browser.pane()->page())["title"].toString();
    };
    help.run();
    QCOMPARE(caption, QString("Albryn Help File"));
    QCOMPARE(address, QString("qrc:/help/index.html"));
    QCOMPARE(title, QString("Albryn Help"));
    QCOMPARE(dialogs.messages().size(), 0);
  }

  // Every page of the manual loads; every link leads to a page of the manual (and to an element
  // of it, for a link with a fragment); every picture is one of the manual's, shows, and comes
  // in twice the pixels for a 2x screen (see PictureProblem); every page is reachable from
  // another. Also run at QT_SCALE_FACTOR=2, where the sharper pictures must be the ones shown.
  void manualHasNoBrokenLinkOrPicture() {
    QStringList pages;
    for (QDirIterator it(":/help", {"*.html"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
      pages << "qrc" + it.next();
    QVERIFY(pages.contains("qrc:/help/index.html"));
    QVERIFY(pages.size() > 1);

    // Shown on the screen, so that the page knows the screen's density.
    QWebEngineView view;
    view.resize(900, 700);
    view.show();
    QWebEnginePage& page = *view.page();
    QHash<QString, QSet<QString>> idsOf;
    QList<std::pair<QString, QUrl>> links;  // page, target
    for (const QString& address : pages) {
      QVERIFY2(albryn::testing::LoadPage(&page, QUrl(address)), qPrintable(address));
      const QJsonObject contents = PageContents(&page);
      QVERIFY2(!contents.isEmpty(), qPrintable(address + ": pictures did not finish loading"));
      QVERIFY2(!contents["title"].toString().isEmpty(), qPrintable(address + " has no title"));
      const QStringList ids = ToStrings(contents["ids"].toArray());
      idsOf[address] = QSet<QString>(ids.begin(), ids.end());
      for (const QString& link : ToStrings(contents["links"].toArray())) links.append({address, QUrl(link)});
      for (const auto& image : contents["images"].toArray()) {
        const QString problem = PictureProblem(image.toObject(), contents["ratio"].toDouble());
        QVERIFY2(problem.isEmpty(), qPrintable(address + ": " + problem));
      }
    }
    QSet<QString> linkedTo;
    for (const auto& [from, target] : links) {
      const QString page = target.adjusted(QUrl::RemoveFragment).toString();
      QVERIFY2(idsOf.contains(page), qPrintable(from + ": link to a missing page " + target.toString()));
      QVERIFY2(!target.hasFragment() || idsOf[page].contains(target.fragment()),
               qPrintable(from + ": link to a missing place " + target.toString()));
      if (page != from) linkedTo << page;
    }
    for (const QString& address : pages)
      QVERIFY2(address == "qrc:/help/index.html" || linkedTo.contains(address),
               qPrintable(address + " is linked from no other page"));
  }
};

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  HelpWindowsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "help_windows_test.moc"
