// Every style's album in a real browser engine: generated with drive paths (viewed from the
// local disk) and laid out as the web site holds it (pages, thumbnails and the pictures under
// their web names in one folder). Every frame must load, and every picture the pages show or
// link to must decode to a natural width above zero.
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineSettings>

#include "generation.h"
#include "image_operations.h"
#include "paths.h"
#include "sandbox.h"
#include "scripted_dialog_services.h"

using namespace albryn::webgen;

namespace {

QString NewFolder() {
  return QString::fromStdString(albryn::testing::sandbox().newFolder().string()) + u'/';
}

// Collects, once everything is loaded, the frames, the shown pictures' natural widths and the
// natural widths of the pictures the links open; null while something is still loading.
const char* kProbe = R"JS(
(function () {
  if (!window.__albryn) {
    const frames = Array.from(document.querySelectorAll('frame'));
    const docs = [], frameErrors = [];
    for (const f of frames) {
      try {
        const d = f.contentDocument;
        if (!d || d.readyState !== 'complete' || !d.body || d.URL === 'about:blank') frameErrors.push(f.src);
        else docs.push(d);
      } catch (e) { frameErrors.push(f.src + ': ' + e); }
    }
    if (!frames.length) docs.push(document);
    const shown = [], links = [], linkTexts = [], backs = [], embeds = [];
    for (const d of docs) {
      for (const i of d.images) shown.push(i);
      for (const a of d.querySelectorAll('a[href]'))
        if (/\.(jpe?g|gif)$/i.test(a.getAttribute('href'))) {
          links.push(a.href);
          if (!a.querySelector('img')) linkTexts.push(a.textContent);
        }
      const back = /^url\("(.*)"\)$/.exec(getComputedStyle(d.body).backgroundImage);
      if (back) backs.push(back[1]);
      for (const e of d.querySelectorAll('embed')) embeds.push(e.src);
    }
    const load = h => { const i = new Image(); i.src = h; return i; };
    window.__albryn = { frames: frames.length, frameErrors, shown, opened: links.map(load),
                        backgrounds: backs.map(load), linkTexts, embeds };
  }
  const s = window.__albryn;
  if (!s.shown.concat(s.opened, s.backgrounds).every(i => i.complete)) return null;
  const widths = list => list.map(i => [i.src, i.naturalWidth]);
  return JSON.stringify({ frames: s.frames, frameErrors: s.frameErrors,
                          shown: widths(s.shown), opened: widths(s.opened),
                          backgrounds: widths(s.backgrounds), linkTexts: s.linkTexts,
                          embeds: s.embeds, title: document.title,
                          scriptRan: window.__pwned !== undefined });
})()
)JS";

struct Probe {
  bool loaded = false;
  QJsonObject result;
};

Probe LoadAndProbe(const QString& page) {
  QWebEnginePage view;
  Probe probe;
  QEventLoop loop;
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
  QObject::connect(&view, &QWebEnginePage::loadFinished, &loop, [&](bool ok) {
    probe.loaded = ok;
    loop.quit();
  });
  deadline.start(30000);
  view.load(QUrl::fromLocalFile(page));
  loop.exec();
  if (!probe.loaded) return probe;
  while (deadline.isActive() && probe.result.isEmpty()) {
    view.runJavaScript(QString::fromLatin1(kProbe), [&](const QVariant& v) {
      if (!v.isNull()) probe.result = QJsonDocument::fromJson(v.toString().toUtf8()).object();
      loop.quit();
    });
    loop.exec();
    if (probe.result.isEmpty()) QTest::qWait(100);
  }
  return probe;
}

// A 2 x 2 GIF picture.
const QByteArray kGif = QByteArray::fromBase64(
    "R0lGODlhAgACAPABAP8AAP///yH5BAAAAAAALAAAAAACAAIAAAIChF8AOw==");

void SaveJpeg(const QString& path) {
  QImage image(640, 480, QImage::Format_RGB32);
  image.fill(QColor(30, 120, 200));
  QVERIFY(image.save(path, "JPG"));
}

void SaveBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
}

// Every script below sets top.__pwned when it runs.
const QString kScript = QStringLiteral("<script>top.__pwned=1</script>");

// An album whose every name and text would break a page written raw: pictures whose names a
// URL reads as a fragment, a query, an escape or a scheme, an apostrophe that would end the
// attribute, markup in the title, the display names and the font fields, and a background, a
// sound, the pictures' folder, the output folder and the page itself with such names. The names
// are kept as they are (no automatic replacement).
AlbumInput HostileAlbum(const QString& pictures, const QString& other) {
  AlbumInput input;
  input.attributes = InitialPageAttributes();
  input.attributes.title = "Fish & Chips <b>" + kScript;
  input.attributes.display.font.name = "Nimbus Sans><B>" + kScript;
  input.attributes.display.font.colorText = "0><img src=x onerror=top.__pwned=1>";
  input.attributes.link.font.colorText = "0000FF onload=top.__pwned=1";
  input.attributes.display.backgroundText = other + "sky #1's.jpg";
  input.attributes.display.backIsColor = false;
  input.attributes.soundPath = other + "song #2 50%.mid";
  SaveJpeg(input.attributes.display.backgroundText);
  SaveBytes(input.attributes.soundPath, "MThd");
  const QString names[] = {"a' onerror='top.__pwned=1'.jpg", "#1.jpg", "50%.jpg", "what?.jpg",
                           " two  words .jpg", "Grüße à Zürich.jpg", "x:y.jpg",
                           "say \"cheese\".jpg", "back\\slash.jpg"};
  for (const QString& name : names) {
    SaveJpeg(pictures + name);
    input.paths << pictures + name;
    input.displayNames << kScript + " & <i>" + name;
  }
  input.options = {true, false, false};
  return input;
}

AlbumInput PlainAlbum(const QString& pictures) {
  AlbumInput input;
  input.attributes = InitialPageAttributes();
  input.attributes.title = "Holiday";
  for (const char* name : {"My Pic (1).jpg", "beach.jpg"}) {
    SaveJpeg(pictures + name);
    input.paths << pictures + name;
    input.displayNames << name;
  }
  input.options = {true, false, true};
  return input;
}

}  // namespace

class WebgenBrowserTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void everyStyleWorksInTheBrowser_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("drivePaths");
    QTest::addColumn<bool>("hostile");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("shownPerPicture");
    QTest::addColumn<int>("openedPerPicture");
    const struct {
      PageStyle style;
      int frames, shown, opened;
    } styles[] = {{PageStyle::Frame, 2, 0, 1},      {PageStyle::LinkThumb, 2, 1, 1},
                  {PageStyle::FrameThumb, 2, 1, 2}, {PageStyle::Thumb, 0, 1, 1},
                  {PageStyle::UDScroll, 0, 1, 0},   {PageStyle::LRScroll, 0, 1, 0}};
    for (const bool hostile : {false, true})
      for (const auto& s : styles)
        for (const bool drive : {true, false})
          QTest::addRow("%s %s%s", qPrintable(StyleWord(s.style)), drive ? "drive paths" : "web site",
                        hostile ? ", hostile names" : "")
              << int(s.style) << drive << hostile << s.frames << s.shown << s.opened;
  }

  void everyStyleWorksInTheBrowser() {
    QFETCH(int, style);
    QFETCH(bool, drivePaths);
    QFETCH(bool, hostile);
    QFETCH(int, frames);
    QFETCH(int, shownPerPicture);
    QFETCH(int, openedPerPicture);

    const QString pictures = NewFolder() + (hostile ? "pics #3? 100%/" : "my pictures/");
    const QString other = NewFolder();
    QDir().mkpath(pictures);
    AlbumInput input = hostile ? HostileAlbum(pictures, other) : PlainAlbum(pictures);
    input.options.drivePaths = drivePaths;
    SaveBytes(pictures + "Logo one.gif", kGif);
    input.paths << pictures + "Logo one.gif";
    input.displayNames << "Logo";
    const int n = int(input.paths.size());

    const QString out = NewFolder() + (hostile ? "out #4?/" : "");
    QDir().mkpath(out);
    const QString page = out + (hostile ? "album #5?.html" : "album.html");
    albryn::ui::ScriptedDialogServices dialogs;
    dialogs.queueFile(page);
    GenerationState state;
    QString genhtml;
    QVERIFY(GenerateAlbum(PageStyle(style), input, state, genhtml,
                          {dialogs, albryn::ResizeImageFile, {}}));
    const bool autoSpace = input.options.autoSpaceReplacement;
    if (!drivePaths) {  // as the upload places them: the pictures under their web names
      for (const QString& path : input.paths)
        QVERIFY(QFile::copy(path, out + albryn::MakeWebName(albryn::FileNameOf(path), autoSpace)));
    }

    const Probe probe = LoadAndProbe(page);
    QVERIFY(probe.loaded);
    QVERIFY2(!probe.result.isEmpty(), "the pictures did not finish loading");
    QCOMPARE(probe.result["frames"].toInt(), frames);
    QCOMPARE(probe.result["frameErrors"].toArray().size(), 0);
    QCOMPARE(probe.result["title"].toString(), input.attributes.title);
    QVERIFY(!probe.result["scriptRan"].toBool());
    const QMap<QString, int> expected{{"shown", shownPerPicture * n},
                                      {"opened", openedPerPicture * n},
                                      {"backgrounds", hostile ? 1 : 0}};
    for (auto it = expected.begin(); it != expected.end(); ++it) {
      const QJsonArray pictures = probe.result[it.key()].toArray();
      QCOMPARE(pictures.size(), it.value());
      for (const auto& picture : pictures)
        QVERIFY2(picture.toArray()[1].toInt() > 0, qPrintable(picture.toArray()[0].toString()));
    }
    // The display names are the links' text, markup and all.
    if (PageStyle(style) == PageStyle::Frame || PageStyle(style) == PageStyle::FrameThumb) {
      QStringList texts;
      for (const auto& text : probe.result["linkTexts"].toArray()) texts << text.toString();
      QCOMPARE(texts, input.displayNames);
    }
    // The sound is embedded under the name it was copied to.
    const QJsonArray embeds = probe.result["embeds"].toArray();
    QCOMPARE(embeds.size(), hostile ? 1 : 0);
    if (hostile) {
      const QString sound = QUrl(embeds[0].toString()).toLocalFile();
      QCOMPARE(sound, out + albryn::MakeWebName("song #2 50%.mid", autoSpace));
      QVERIFY(QFile::exists(sound));
    }
  }
};

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QGuiApplication app(argc, argv);
  albryn::ImageLibrary library;
  WebgenBrowserTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "browser_test.moc"
