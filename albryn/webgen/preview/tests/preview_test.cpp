// The preview in the real browser engine: an album generated with web paths refers to its
// pictures by plain names that exist only on the web site, and the preview must still show every
// picture, background and frame, without copying anything, while the address box shows the
// pages' own addresses. Also the browser window's history, address box and "..." button.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "image_operations.h"
#include "page_script.h"
#include "preview_command.h"
#include "preview_rules.h"
#include "sample_album.h"
#include "sandbox.h"
#include "scripted_dialog_services.h"

using namespace albryn::webgen;

namespace {

QString NewFolder() {
  return QString::fromStdString(albryn::testing::sandbox().newFolder().string()) + u'/';
}

// Once the page, its frames and every picture they show or link to (and their background
// pictures) have finished loading: the frames, the frames that did not load, and each picture's
// address with its natural width. Null while something is still loading.
const char* kProbe = R"JS(
(function () {
  if (!window.__probe) {
    const docs = [document], frames = [], broken = [];
    for (const f of document.querySelectorAll('frame, iframe')) {
      frames.push(f.src);
      const d = f.contentDocument;
      if (!d || d.readyState !== 'complete' || d.URL === 'about:blank') broken.push(f.src);
      else docs.push(d);
    }
    const load = src => { const i = new Image(); i.src = src; return i; };
    const pictures = [];
    for (const d of docs) {
      pictures.push(...d.images);
      for (const a of d.querySelectorAll('a[href]'))
        if (/\.(jpe?g|gif)$/i.test(a.href)) pictures.push(load(a.href));
      const background = d.body && d.body.getAttribute('background');
      if (background) pictures.push(load(new URL(background, d.baseURI).href));
    }
    window.__probe = { frames, broken, pictures };
  }
  const p = window.__probe;
  if (!p.pictures.every(i => i.complete)) return null;
  return JSON.stringify({ frames: p.frames.length, broken: p.broken,
                          pictures: p.pictures.map(i => [i.src, i.naturalWidth]) });
})()
)JS";

QJsonObject Probe(QWebEnginePage* page) {
  const QVariant v = albryn::testing::WaitForScript(page, QString::fromLatin1(kProbe));
  return QJsonDocument::fromJson(v.toString().toUtf8()).object();
}

struct PathEntries {
  QHash<QString, QString> values;
  PathEntryAccess access() {
    return {[this](const QString& key) { return values.value(key); },
            [this](const QString& key, const QString& path) { values[key] = path; }};
  }
};

}  // namespace

class PreviewTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void showsTheAlbumAsItsSiteWill_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("frames");
    QTest::newRow("frame") << int(PageStyle::Frame) << 2;
    QTest::newRow("framethumb") << int(PageStyle::FrameThumb) << 2;
    QTest::newRow("thumb") << int(PageStyle::Thumb) << 0;
    QTest::newRow("lrscroll") << int(PageStyle::LRScroll) << 0;
  }

  void showsTheAlbumAsItsSiteWill() {
    QFETCH(int, style);
    QFETCH(int, frames);
    const QString out = NewFolder() + "site/";
    const auto album = MakeSampleAlbum(PageStyle(style), false, NewFolder() + "my pictures", out);
    QVERIFY(album);
    // The upload sends the background from where the user keeps it, whatever lies beside the pages.
    QFile::remove(out + "paper_texture.jpg");

    PathEntries entries;
    entries.values = {{"genhtml", album->indexPage}, {"prevhtml", out + "*.html"}};
    albryn::ui::ScriptedDialogServices dialogs;
    dialogs.queueFile(album->indexPage);
    QJsonObject probe;
    QString address;
    PreviewCommand command{nullptr, dialogs, entries.access(),
                           SiteFiles(album->state, album->input.attributes, true)};
    command.show = [&](FrmBrowser& browser) {
      browser.show();
      browser.waitWhileBusy();
      probe = Probe(browser.pane()->page());
      address = browser.addressBox()->text();
    };
    command.run();

    QCOMPARE(dialogs.fileDialogs().size(), 1);
    QCOMPARE(dialogs.fileDialogs()[0].request.initialName, album->indexPage);
    QCOMPARE(dialogs.messages().size(), 1);
    QCOMPARE(dialogs.messages()[0].caption, QString("Pre-View Web page"));
    QCOMPARE(dialogs.messages()[0].icon, albryn::ui::MessageIcon::Information);
    QVERIFY(dialogs.messages()[0].text.startsWith("Important Note(1): When Pre-viewing a web page the Image\r\n"));
    QCOMPARE(entries.values["prevhtml"], album->indexPage);
    QCOMPARE(address, album->indexPage);

    QVERIFY2(!probe.isEmpty(), "the album did not finish loading");
    QCOMPARE(probe["frames"].toInt(), frames);
    QCOMPARE(probe["broken"].toArray().size(), 0);
    QStringList loaded;
    for (const auto& picture : probe["pictures"].toArray()) {
      const QString src = picture.toArray()[0].toString();
      QVERIFY2(picture.toArray()[1].toInt() > 0, qPrintable(src + " did not load"));
      loaded << QUrl(src).toLocalFile();
    }
    QStringList expected{out + "My_Pic_1.jpg", out + "hills.jpg", out + "Evening_sky.gif"};
    if (frames) expected << out + "paper_texture.jpg";
    for (const QString& file : expected) {
      QVERIFY2(loaded.contains(file), qPrintable(file + " was not shown"));
      QVERIFY2(!QFile::exists(file), qPrintable(file + " was copied"));
    }

    // The next preview starts at the page previewed last; cancelling shows nothing.
    dialogs.clearRecords();
    dialogs.queueFile(std::nullopt);
    bool shown = false;
    command.show = [&](FrmBrowser&) { shown = true; };
    command.run();
    QCOMPARE(dialogs.fileDialogs()[0].request.initialName, album->indexPage);
    QCOMPARE(dialogs.messages().size(), 0);
    QVERIFY(!shown);
  }

  void browserWindowNavigates() {
    const QString out = NewFolder() + "site/";
    const auto album = MakeSampleAlbum(PageStyle::Thumb, false, NewFolder() + "pics", out);
    QVERIFY(album);
    QFile other(out + "other page.html");
    QVERIFY(other.open(QIODevice::WriteOnly) && other.write("<html><body>other</body></html>") > 0);
    other.close();

    PathEntries entries;
    entries.values = {{"prevhtml", album->indexPage}};
    albryn::ui::ScriptedDialogServices dialogs;
    FrmBrowser browser(dialogs, entries.access());
    QCOMPARE(browser.windowTitle(), QString("Albryn Web Page Preview"));
    browser.setSiteFiles(SiteFiles(album->state, album->input.attributes, true));
    browser.show();
    browser.navigate(album->indexPage);
    browser.waitWhileBusy();
    QCOMPARE(browser.addressBox()->text(), album->indexPage);

    // A typed address and Enter: the picture as the site holds it, under its own address; the
    // window stays open.
    const QString picture = out + "My_Pic_1.jpg";
    browser.addressBox()->setText(picture);
    QTest::keyClick(browser.addressBox(), Qt::Key_Return);
    QVERIFY(browser.isVisible());
    browser.waitWhileBusy();
    QCOMPARE(browser.addressBox()->text(), picture);
    QVERIFY(albryn::testing::RunScript(browser.pane()->page(), "document.images[0].naturalWidth").toInt() > 0);

    const auto click = [&](const char* name) {
      QPushButton* button = browser.findChild<QPushButton*>(name);
      QVERIFY(button);
      button->click();
    };
    click("cmdBack");
    QCOMPARE(browser.addressBox()->text(), album->indexPage);
    QCOMPARE(browser.pane()->url(), QUrl::fromLocalFile(album->indexPage));
    click("cmdForward");
    QCOMPARE(browser.addressBox()->text(), picture);
    click("cmdForward");  // nothing further ahead
    QCOMPARE(browser.addressBox()->text(), picture);

    // "...": the dialog starts at the page previewed last and the chosen page is shown.
    dialogs.queueFile(other.fileName());
    click("cmdPreview");
    QCOMPARE(dialogs.fileDialogs().last().request.initialName, album->indexPage);
    QCOMPARE(entries.values["prevhtml"], other.fileName());
    browser.waitWhileBusy();
    QCOMPARE(browser.addressBox()->text(), other.fileName());
    QCOMPARE(albryn::testing::RunScript(browser.pane()->page(), "document.body.textContent").toString(), QString("other"));
    // A move inside the page loads nothing: neither it nor Back may wait for a load that never
    // comes.
    QElapsedTimer clock;
    clock.start();
    browser.addressBox()->setText(QUrl::fromLocalFile(other.fileName()).toString() + "#end");
    QTest::keyClick(browser.addressBox(), Qt::Key_Return);
    browser.waitWhileBusy();
    QCOMPARE(browser.pane()->url().fragment(), QString("end"));
    click("cmdBack");
    QCOMPARE(browser.addressBox()->text(), other.fileName());
    QVERIFY2(clock.elapsed() < FrmBrowser::kLoadTimeLimitMs, "a wait ran into its time limit");
    click("cmdBack");
    QCOMPARE(browser.addressBox()->text(), picture);
  }
};

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  albryn::ImageLibrary library;
  PreviewTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "preview_test.moc"
