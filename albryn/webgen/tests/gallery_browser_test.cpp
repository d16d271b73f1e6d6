// The gallery style in a real browser engine, on an album whose every name would break a page
// written raw, at a phone's and a desktop's size: nothing is wider than the screen, every
// picture and page resolves, the viewer works from the keyboard, the pages lead through the
// album with scripts off, and a shared address opens its picture.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "gallery_files.h"
#include "generation.h"
#include "image_operations.h"
#include "sandbox.h"
#include "scripted_dialog_services.h"

using namespace albryn::webgen;

namespace {

// Bounds every wait in this file: a single script in Run, the polling in WaitFor and a page load
// in Load. When it runs out, Run gives a null QVariant and Load gives false, so a stuck page fails
// the check instead of hanging the run.
constexpr int kWaitMs = 20000;

// Each call gives a fresh sandbox folder ending in a slash, so names can be appended directly, as
// in NewFolder() + "pics #3? 100%/".
QString NewFolder() {
  return QString::fromStdString(albryn::testing::sandbox().newFolder().string()) + u'/';
}

// Runs script in the page's own world, or in the application's world when the page's scripts
// are off (which stops only the page's own); null when it does not answer in time.
QVariant Run(QWebEnginePage* page, const QString& script, bool pageWorld = true) {
  // Stays null unless the callback fires, so a script that never answers reads as false, 0 or an
  // empty string to the callers.
  QVariant result;
  bool answered = false;
  QEventLoop loop;
  // The timer's quit ends the loop after kWaitMs if the page never answers.
  QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
  page->runJavaScript(script, pageWorld ? QWebEngineScript::MainWorld : QWebEngineScript::ApplicationWorld,
                      [&](const QVariant& v) {
                        result = v;
                        answered = true;
                        loop.quit();
                      });
  // If the callback already ran, its quit came before exec, and entering the loop would only wait
  // out the whole timer.
  if (!answered) loop.exec();
  return result;
}

// Runs script until it answers true (or the time is up).
bool WaitFor(QWebEnginePage* page, const QString& script, bool pageWorld = true) {
  // Polls every 50 ms. One Run that does not answer can take kWaitMs by itself, so the whole wait
  // can run past kWaitMs before the clock is checked again.
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < kWaitMs) {
    if (Run(page, script, pageWorld).toBool()) return true;
    // qWait keeps processing events between polls, so the page can go on loading, laying out and
    // running its own scripts.
    QTest::qWait(50);
  }
  return false;
}

// Gives loadFinished's success flag, or false when the timer ends the loop first.
bool Load(QWebEnginePage* page, const QUrl& url) {
  bool ok = false;
  QEventLoop loop;
  QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
  const auto connection = QObject::connect(page, &QWebEnginePage::loadFinished, &loop, [&](bool done) {
    ok = done;
    loop.quit();
  });
  page->load(url);
  loop.exec();
  // Disconnected so a later load on the same page cannot call a lambda whose locals are gone.
  QObject::disconnect(connection);
  return ok;
}

// The survey scripts answer JSON.stringify strings. A null or non-JSON answer parses to an empty
// object, whose fields then read as 0, false or empty.
QJsonObject JsonOf(const QVariant& v) { return QJsonDocument::fromJson(v.toString().toUtf8()).object(); }

void SaveJpeg(const QString& path, int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(QColor(30, 120, 200));
  // QVERIFY in a void helper only returns from the helper on failure and marks the test failed;
  // the caller goes on.
  QVERIFY(image.save(path, "JPG"));
}

// If any title, font, colour or caption carrying this reaches the page as live markup, it sets
// top.__pwned, which the surveys and the script-free walk check.
const QString kScript = QStringLiteral("<script>top.__pwned=1</script>");

// Pictures whose names a URL reads as a fragment, a query, an escape or a scheme, with quotes,
// markup and non-ASCII letters, landscape and portrait, and a GIF.
struct Album {
  // Nine JPEGs and two GIFs, so eleven paths and eleven tiles.
  AlbumInput input;
  // Path of the index page, in a folder whose name holds a space, '#' and '?'.
  QString page;
};

Album HostileAlbum() {
  // The pictures' own folder name holds '#', '?' and '%', so every path the pages build from it
  // must be escaped to resolve.
  const QString pictures = NewFolder() + "pics #3? 100%/";
  QDir().mkpath(pictures);
  Album album;
  AlbumInput& input = album.input;
  input.attributes = InitialPageAttributes();
  input.attributes.title = "Fish & Chips <b>" + kScript;
  input.attributes.display.font.name = "Nimbus Sans\"><B>" + kScript;
  input.attributes.display.font.colorText = "0><img src=x onerror=top.__pwned=1>";
  const QString names[] = {"a' onerror='top.__pwned=1'.jpg", "#1.jpg", "50%.jpg", "what?.jpg",
                           " two  words .jpg", "Grüße à Zürich.jpg", "x:y.jpg", "say \"cheese\".jpg",
                           "back\\slash.jpg"};
  int i = 0;
  for (const QString& name : names) {
    // i is incremented here, so the indices 1, 4 and 7 are portrait (480 x 640) and the rest
    // landscape (1600 x 1200). The captions number the pictures 1 to 9.
    const bool portrait = i++ % 3 == 1;
    SaveJpeg(pictures + name, portrait ? 480 : 1600, portrait ? 640 : 1200);
    input.paths << pictures + name;
    // Each caption wraps the file name in markup, quotes and the script, so an exact h1 or
    // figcaption text later shows it was escaped.
    input.displayNames << kScript + " & <i>" + name + "</i> \"" + QString::number(i) + "\"";
  }
  QFile gif(pictures + "Logo one.gif");  // a 2 x 2 GIF
  if (gif.open(QIODevice::WriteOnly))
    gif.write(QByteArray::fromBase64("R0lGODlhAgACAPABAP8AAP///yH5BAAAAAAALAAAAAACAAIAAAIChF8AOw=="));
  // The path is added even if the file did not open, and a missing file then shows up as a failed
  // generation or decode.
  input.paths << gif.fileName();
  input.displayNames << "Logo";
  QFile animated(pictures + "Wave moving.gif");  // two 1 x 1 frames, looping
  if (animated.open(QIODevice::WriteOnly))
    animated.write(QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH/C05FVFNDQVBFMi4wAwEAAAAh+QQACgAAACwAAAAAAQABAAACAkQBACH5"
                                          "BAAKAAAALAAAAAABAAEAAAICTAEAOw=="));
  input.paths << animated.fileName();
  input.displayNames << "Wave";
  input.options = {true, false, false};
  // The output folder and page name also hold '#' and '?', which a URL would read as a fragment or
  // query.
  const QString out = NewFolder() + "out #4?/";
  QDir().mkpath(out);
  album.page = out + "album #5?.html";
  return album;
}

// Queues only the file choice and no Yes answer, so it expects no page to exist yet at album.page.
bool Generate(Album& album) {
  albryn::ui::ScriptedDialogServices dialogs;
  dialogs.queueFile(album.page);
  GenerationState state;
  QString genhtml;
  return GenerateAlbum(PageStyle::Gallery, album.input, state, genhtml, {dialogs, albryn::ResizeImageFile, {}});
}

// Every picture the index shows or names (sources, srcsets, the viewer's data) and every link,
// as absolute URLs, with whether the page scrolls sideways.
const char* kSurvey = R"JS(JSON.stringify((function () {
  const urls = new Set(), links = [];
  const add = (base, srcset) => srcset.split(',').forEach(c => { const u = c.trim().split(' ')[0]; if (u) urls.add(new URL(u, base).href); });
  for (const i of document.querySelectorAll('.grid img')) { urls.add(i.src); add(document.baseURI, i.getAttribute('srcset')); }
  for (const a of document.querySelectorAll('a[data-n]')) { urls.add(new URL(a.dataset.src, document.baseURI).href); add(document.baseURI, a.dataset.srcset); }
  for (const a of document.querySelectorAll('a[href]')) links.push(a.href);
  const tops = new Set([...document.querySelectorAll('.grid li')].map(l => l.offsetTop));
  const firstRow = [...document.querySelectorAll('.grid li')].filter(l => l.offsetTop === Math.min(...tops)).length;
  const squashed = [...document.querySelectorAll('.grid img')].filter(i => i.complete && i.naturalWidth &&
      Math.abs(i.width / i.height - i.naturalWidth / i.naturalHeight) > 0.03).map(i => i.alt);
  return { pictures: [...urls], links, firstRow, squashed, tiles: document.querySelectorAll('.grid li').length,
           wide: document.documentElement.scrollWidth > window.innerWidth, title: document.title,
           pwned: window.__pwned !== undefined };
})()))JS";

// Loads each picture; answers the list of those that did not decode, once all are done.
const char* kDecodeAll = R"JS((function (urls) {
  if (!window.__decoded) window.__decoded = urls.map(u => { const i = new Image(); i.src = u; return i; });
  if (!window.__decoded.every(i => i.complete)) return null;
  return JSON.stringify(window.__decoded.filter(i => !i.naturalWidth).map(i => i.src));
}))JS";

// smallestButton is the smaller side of the smallest viewer button. focusN is the data-n of the
// focused element, or '' when it has none.
const char* kViewerState = R"JS(JSON.stringify((function () {
  const box = document.getElementById('viewer'), img = box.querySelector('img');
  const sizes = [...box.querySelectorAll('button')].map(b => { const r = b.getBoundingClientRect(); return Math.min(r.width, r.height); });
  const active = document.activeElement;
  return { open: !box.hidden, hash: location.hash, caption: box.querySelector('figcaption').textContent,
           loaded: img.complete && img.naturalWidth > 0, smallestButton: Math.min(...sizes),
           focusInside: box.contains(active), focusN: active && active.dataset ? (active.dataset.n || '') : '' };
})()))JS";

}  // namespace

// The album is generated once in initTestCase and shared by every slot. Each slot builds its own
// view, so no history or focus carries over between them.
class GalleryBrowserTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    // A failure here ends the whole run, since every slot reads this album.
    album_ = HostileAlbum();
    QVERIFY(Generate(album_));
  }

  // leastColumns is the fewest tiles the first row must hold at that window size. Tiles on the
  // first row share the smallest offsetTop.
  void indexWorksAtEachSize_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("leastColumns");
    QTest::newRow("phone 360 x 740") << QSize(360, 740) << 2;
    QTest::newRow("phone 320 x 640") << QSize(320, 640) << 1;
    QTest::newRow("desktop 1400 x 900") << QSize(1400, 900) << 6;
  }

  void indexWorksAtEachSize() {
    QFETCH(QSize, size);
    QFETCH(int, leastColumns);
    QWebEngineView view;
    view.resize(size);
    view.show();
    QVERIFY(Load(view.page(), QUrl::fromLocalFile(album_.page)));
    const QJsonObject survey = JsonOf(Run(view.page(), kSurvey));
    // One tile per picture: eleven.
    QCOMPARE(survey["tiles"].toInt(), album_.input.paths.size());
    QCOMPARE(survey["title"].toString(), album_.input.attributes.title);
    QVERIFY(!survey["pwned"].toBool());
    QVERIFY2(!survey["wide"].toBool(), "the page scrolls sideways");
    QVERIFY(survey["firstRow"].toInt() >= leastColumns);

    // Every page linked in the folder exists; only the program's home page lies elsewhere.
    for (const auto& link : survey["links"].toArray()) {
      const QUrl url(link.toString());
      // https links are the program's home page and have no local file.
      if (url.scheme() == "https") continue;
      QVERIFY2(QFile::exists(url.toLocalFile()), qPrintable(url.toString()));
    }
    const QJsonArray pictures = survey["pictures"].toArray();
    // The set removes duplicates, so this needs at least three distinct files for each picture
    // among sources, srcsets and the viewer's data, at least 33 for eleven pictures.
    QVERIFY(pictures.size() >= 3 * album_.input.paths.size());
    // kDecodeAll is a function expression, so appending the URL array in parentheses calls it. Its
    // first run creates the images and keeps them in window.__decoded; later runs only check them.
    const QString call = QString::fromLatin1(kDecodeAll) + "(" + QJsonDocument(pictures).toJson(QJsonDocument::Compact) + ")";
    // Polls until every image has completed; the same call then answers the sources that did not
    // decode, which must be none.
    QVERIFY(WaitFor(view.page(), call + " !== null"));
    QCOMPARE(Run(view.page(), call).toString(), QStringLiteral("[]"));
    // Thumbnails keep their pictures' proportions once shown.
    view.page()->runJavaScript("window.scrollTo(0, document.body.scrollHeight)");
    QVERIFY(WaitFor(view.page(), "[...document.querySelectorAll('.grid img')].every(i => i.complete)"));
    QCOMPARE(JsonOf(Run(view.page(), kSurvey))["squashed"].toArray().size(), 0);
  }

  void viewerWorksFromTheKeyboard() {
    QWebEngineView view;
    view.resize(360, 740);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(Load(view.page(), QUrl::fromLocalFile(album_.page)));
    // The view's focus proxy is the widget that takes key events for the page.
    QWidget* keys = view.focusProxy();
    QVERIFY(keys);
    keys->setFocus();
    QTest::keyClick(keys, Qt::Key_Tab);  // the first thumbnail is the first stop
    QVERIFY(WaitFor(view.page(), "document.activeElement.dataset.n === '1'"));
    QTest::keyClick(keys, Qt::Key_Return);
    QVERIFY(WaitFor(view.page(), "!document.getElementById('viewer').hidden"));
    QVERIFY(WaitFor(view.page(), "document.querySelector('#viewer img').complete"));
    QJsonObject state = JsonOf(Run(view.page(), kViewerState));
    // Tab then Return on the first thumbnail opens the viewer on picture 1 and sets the hash to
    // #1.
    QCOMPARE(state["hash"].toString(), QStringLiteral("#1"));
    QCOMPARE(state["caption"].toString(), album_.input.displayNames[0]);
    QVERIFY(state["loaded"].toBool());
    QVERIFY(state["focusInside"].toBool());
    QVERIFY(state["smallestButton"].toDouble() >= 44);

    // Two steps right from #1 reach #3, and one left returns to #2, whose caption is the second
    // display name.
    QTest::keyClick(keys, Qt::Key_Right);
    QTest::keyClick(keys, Qt::Key_Right);
    QVERIFY(WaitFor(view.page(), "location.hash === '#3'"));
    QTest::keyClick(keys, Qt::Key_Left);
    QVERIFY(WaitFor(view.page(), "location.hash === '#2'"));
    QCOMPARE(JsonOf(Run(view.page(), kViewerState))["caption"].toString(), album_.input.displayNames[1]);
    // Tab stays among the viewer's buttons.
    for (int i = 0; i < 4; ++i) QTest::keyClick(keys, Qt::Key_Tab);
    // After four Tabs the focus must still be inside the viewer, so Tab wraps among its buttons.
    QVERIFY(JsonOf(Run(view.page(), kViewerState))["focusInside"].toBool());

    // Escape closes the viewer and clears the hash. Focus returns to thumbnail 1, where the viewer
    // was opened, not to picture 2, the last one shown.
    QTest::keyClick(keys, Qt::Key_Escape);
    QVERIFY(WaitFor(view.page(), "document.getElementById('viewer').hidden"));
    state = JsonOf(Run(view.page(), kViewerState));
    QCOMPARE(state["focusN"].toString(), QStringLiteral("1"));  // back on the thumbnail it came from
    QCOMPARE(state["hash"].toString(), QString());
  }

  void backButtonClosesTheViewer() {
    QWebEngineView view;
    view.resize(1400, 900);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(Load(view.page(), QUrl::fromLocalFile(album_.page)));
    // Opened by a real key press: the browser's back button skips entries a page added unasked.
    Run(view.page(), "document.querySelector('a[data-n=\"4\"]').focus()");
    // The focus proxy takes focus so the Return below arrives as a real key press on the focused
    // thumbnail 4.
    view.focusProxy()->setFocus();
    QTest::keyClick(view.focusProxy(), Qt::Key_Return);
    QVERIFY(WaitFor(view.page(), "location.hash === '#4' && !document.getElementById('viewer').hidden"));
    // Going back must leave the #4 entry, closing the viewer and clearing the hash.
    view.page()->triggerAction(QWebEnginePage::Back);
    QVERIFY(WaitFor(view.page(), "document.getElementById('viewer').hidden && location.hash === ''"));
  }

  void sharedAddressOpensItsPicture() {
    QWebEngineView view;
    view.resize(360, 740);
    view.show();
    QUrl url = QUrl::fromLocalFile(album_.page);
    // Fragments count from 1, so "5" opens the fifth picture, whose caption is displayNames[4].
    url.setFragment("5");
    QVERIFY(Load(view.page(), url));
    QVERIFY(WaitFor(view.page(), "!document.getElementById('viewer').hidden"));
    const QJsonObject state = JsonOf(Run(view.page(), kViewerState));
    QCOMPARE(state["caption"].toString(), album_.input.displayNames[4]);
    QCOMPARE(state["hash"].toString(), QStringLiteral("#5"));
  }

  // An animated GIF opens in the viewer, and on its page, as its animated copy; its thumbnail
  // stays a still JPEG.
  void animatedPictureMovesInTheViewerAndOnItsPage() {
    QWebEngineView view;
    view.resize(360, 740);
    view.show();
    // Eleven paths; the last is the animated GIF, so fragment n opens it.
    const int n = int(album_.input.paths.size());
    // The expected file names come from the page's base name and the picture's number n, the same
    // numbers the fragment uses.
    const GalleryPictureFiles files = GalleryFilesOf(QFileInfo(album_.page).completeBaseName(), n);
    QUrl url = QUrl::fromLocalFile(album_.page);
    url.setFragment(QString::number(n));
    QVERIFY(Load(view.page(), url));
    QVERIFY(WaitFor(view.page(), "!document.getElementById('viewer').hidden"));
    QVERIFY(WaitFor(view.page(), "document.querySelector('#viewer img').complete"));
    QVERIFY(JsonOf(Run(view.page(), kViewerState))["loaded"].toBool());
    const QString shown = Run(view.page(), "document.querySelector('#viewer img').currentSrc").toString();
    QCOMPARE(QUrl(shown).fileName(), files.animated);
    const QString thumbnail =
        Run(view.page(), QStringLiteral("document.querySelector('a[data-n=\"%1\"] img').currentSrc").arg(n)).toString();
    QCOMPARE(QUrl(thumbnail).fileName(), files.thumbnail);

    // Picture pages lie beside the index, in its folder.
    QVERIFY(Load(view.page(), QUrl::fromLocalFile(QFileInfo(album_.page).absolutePath() + "/" + files.page)));
    QVERIFY(WaitFor(view.page(), "document.querySelector('.picture img').complete"));
    QCOMPARE(QUrl(Run(view.page(), "document.querySelector('.picture img').currentSrc").toString()).fileName(),
             files.animated);
  }

  // With scripts off the thumbnails lead to the pictures' pages, and "Next" through all of them.
  void picturePagesLeadThroughTheAlbumWithoutScripts() {
    QWebEngineView view;
    view.resize(360, 740);
    view.show();
    QWebEnginePage& page = *view.page();
    // This stops only the page's own scripts. The checks below pass false so they run in the
    // application's world, which still runs.
    page.settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    QVERIFY(Load(&page, QUrl::fromLocalFile(album_.page)));
    QCOMPARE(Run(&page, "document.getElementById('viewer').hidden", false).toBool(), true);
    // The first thumbnail's link leads to picture 1's page.
    QUrl next(Run(&page, "document.querySelector('.grid a').href", false).toString());
    QStringList captions;
    // The walk ends when a page has no rel=next link: the {href: ''} fallback gives an empty URL.
    while (next.isValid() && !next.isEmpty()) {
      QVERIFY2(Load(&page, next), qPrintable(next.toString()));
      QVERIFY(WaitFor(&page, "document.querySelector('.picture img').complete", false));
      QVERIFY(Run(&page, "document.querySelector('.picture img').naturalWidth > 0", false).toBool());
      QVERIFY(Run(&page, "document.documentElement.scrollWidth <= window.innerWidth", false).toBool());
      captions << Run(&page, "document.querySelector('h1').textContent", false).toString();
      // The nav link with no rel attribute must lead back to the index.
      const QUrl back(Run(&page, "[...document.querySelectorAll('nav a')].find(a => !a.rel).href", false).toString());
      QCOMPARE(back.toLocalFile(), album_.page);
      next = QUrl(Run(&page, "(document.querySelector('a[rel=next]') || {href: ''}).href", false).toString());
      // Stops a cycle of next links from walking forever: there can be no more pages than
      // pictures.
      QVERIFY(captions.size() <= album_.input.paths.size());
    }
    // The h1 texts, in walking order, must equal the captions exactly, so every picture was
    // reached once and its markup was shown as text.
    QCOMPARE(captions, album_.input.displayNames);
    QVERIFY(!Run(&page, "window.__pwned !== undefined", false).toBool());
  }

 private:
  Album album_;
};

int main(int argc, char** argv) {
  // Qt WebEngine needs this attribute set before the application object is created.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  // Lives for the whole of qExec, so it surrounds every slot.
  albryn::ImageLibrary library;
  GalleryBrowserTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "gallery_browser_test.moc"
