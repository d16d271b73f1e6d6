// Every window at the scale factor the test runs under (QT_SCALE_FACTOR, registered at 1, 1.5 and
// 2): it opens at its described size, which is also its smallest, the lists and pictures grow
// when the user makes it larger while the rows of buttons and fields keep their height, and no
// caption is cut at either size.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QtTest>
#include <functional>

#include "albryn_web_page_gen.h"
#include "explorer_fixture.h"
#include "frm_about.h"
#include "frm_kestrel_demo.h"
#include "image_view_window.h"
#include "quiet_size_hint_warnings.h"
#include "scripted_dialog_services.h"
#include "settings_store.h"

using albryn::SettingsStore;
using albryn::shell::AlbrynWebPageGen;
using albryn::ui::ScriptedDialogServices;

namespace {

constexpr QSize kGrowth(400, 300);

bool insideScrollArea(const QWidget* w, const QWidget* window) {
  for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
    if (qobject_cast<const QAbstractScrollArea*>(p)) return true;
  return false;
}

QString describe(const QWidget* w) {
  return QStringLiteral("%1 %2 %3x%4").arg(w->metaObject()->className(), w->objectName()).arg(w->width()).arg(w->height());
}

// The shown controls whose caption does not fit: a button, a label or a frame smaller than its
// text needs, or any control reaching past the edge of what holds it (inside a scroll area the
// area shows a part on purpose).
QStringList clippedCaptions(const QWidget& window) {
  QStringList clipped;
  for (const QWidget* w : window.findChildren<QWidget*>()) {
    if (!w->isVisible() || w->objectName() == "cmdDummyFocus" || w->isWindow()) continue;
    const auto* label = qobject_cast<const QLabel*>(w);
    const auto* frame = qobject_cast<const QGroupBox*>(w);
    const bool captioned = qobject_cast<const QAbstractButton*>(w) || (label && !label->text().isEmpty()) ||
                           (frame && !frame->title().isEmpty());
    // A push button may be narrower than the style's usual button ("..."), not than its text.
    const auto* push = qobject_cast<const QPushButton*>(w);
    const QSize needed = push ? push->fontMetrics().size(Qt::TextShowMnemonic, push->text()) + QSize(6, 4)
                              : w->minimumSizeHint();
    if (captioned && (w->width() < needed.width() || w->height() < needed.height()))
      clipped << describe(w) + QStringLiteral(" needs %1x%2").arg(needed.width()).arg(needed.height());
    if (!insideScrollArea(w, &window) && !w->parentWidget()->rect().contains(w->geometry()))
      clipped << describe(w) + " reaches past " + describe(w->parentWidget());
  }
  // A panel wider than its area would cut its captions at the right edge.
  for (const QAbstractScrollArea* area : window.findChildren<QAbstractScrollArea*>())
    if (area->isVisible() && area->horizontalScrollBar()->maximum() > 0 && qobject_cast<const QGroupBox*>(area->parentWidget()))
      clipped << describe(area) + " scrolls sideways";
  return clipped;
}

void settle() {
  QCoreApplication::processEvents();
  QTest::qWait(80);  // the preview draws itself again once resizing has settled
}

template <typename T = QWidget>
T* child(const QWidget& window, const char* name) {
  T* found = window.findChild<T*>(name);
  if (!found) qFatal("no %s", name);
  return found;
}

// What a modal window looked like when it was shown (opening it runs while the window is up),
// after the user had given it the geometry `change` when that is valid, or maximised it. The
// window is closed as by its close box; `maximised` tells how it was then.
QRect ShownModal(const std::function<void()>& open, const QRect& change = {}, bool* maximised = nullptr) {
  QRect shown;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* window = QApplication::activeModalWidget();
    if (!window || !window->isVisible()) return;
    poll.stop();
    QTest::qWait(50);  // the window settles at its place
    if (change.isValid()) {
      window->resize(change.size());
      window->move(change.topLeft());
      QTest::qWait(50);
    }
    if (maximised && *maximised) {
      window->showMaximized();
      QTest::qWait(50);
    }
    if (maximised) *maximised = window->isMaximized();
    shown = QRect(window->pos(), window->size());
    window->close();
  });
  poll.start(20);
  open();
  return shown;
}

QString newFolder(const char* name) {
  return QString::fromStdString(albryn::testing::sandbox().newFolder(name).string());
}

}  // namespace

class WindowSizesTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    albryn::testing::QuietSizeHintWarnings();
    explorer_test::registerLibraries();
  }
  void init() { QFile::remove(SettingsStore().fileName()); }

  // Steps 1, 2 and 5 at the described size and after the user made the window larger.
  void mainWindowGrowsItsListsPreviewAndStatusBox() {
    ScriptedDialogServices dialogs;
    AlbrynWebPageGen window(dialogs, {}, QString());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.size(), window.minimumSize());
    const auto click = [&](const char* button) { child<QAbstractButton>(window, button)->click(); };

    struct Sizes {
      QSize names, files, folders, preview, status, attributes;
      int stepButton = 0, field = 0;
    };
    const auto measure = [&] {
      Sizes s;
      click("cmdColors");
      settle();
      [&] { QVERIFY2(clippedCaptions(window).isEmpty(), qPrintable(clippedCaptions(window).join('\n'))); }();
      s.attributes = child(window, "frameColorFontTitle")->size();
      s.field = child(window, "txtTitle")->height();
      click("cmdFtpUpload");
      settle();
      [&] { QVERIFY2(clippedCaptions(window).isEmpty(), qPrintable(clippedCaptions(window).join('\n'))); }();
      s.status = child(window, "lblFtpStatus")->size();
      click("cmdSelectImages");
      settle();
      [&] { QVERIFY2(clippedCaptions(window).isEmpty(), qPrintable(clippedCaptions(window).join('\n'))); }();
      s.names = child(window, "lstImageListName")->size();
      s.files = child(window, "File1")->size();
      s.folders = child(window, "Dir1")->size();
      s.preview = child(window, "ImagePreview")->size();
      s.stepButton = child(window, "cmdColors")->height();
      return s;
    };
    const Sizes described = measure();
    window.resize(window.size() + kGrowth);
    const Sizes grown = measure();
    QVERIFY(grown.names.height() > described.names.height());
    QVERIFY(grown.files.height() > described.files.height() && grown.files.width() > described.files.width());
    QVERIFY(grown.folders.height() > described.folders.height());
    QVERIFY(grown.preview.width() > described.preview.width());
    QVERIFY(grown.status.height() > described.status.height());
    QVERIFY(grown.attributes.height() > described.attributes.height());
    QCOMPARE(grown.stepButton, described.stepButton);
    QCOMPARE(grown.field, described.field);

    // Back to the steps alone (step 3 without its generation): the added height goes to the
    // preview.
    window.controller().hooks().generatePages = [] {};
    click("cmdGenerateHtml");
    settle();
    QVERIFY(child(window, "ImagePreview")->height() > described.preview.height());
    QVERIFY2(clippedCaptions(window).isEmpty(), qPrintable(clippedCaptions(window).join('\n')));
  }

  void mainWindowComesBackAtItsSizeAndPlace() {
    QSize size;
    {
      ScriptedDialogServices dialogs;
      AlbrynWebPageGen window(dialogs, {}, QString());
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      window.resize(window.size() + kGrowth);
      size = window.size();
      window.findChild<QAction*>("mnuExit")->trigger();
    }
    ScriptedDialogServices dialogs;
    AlbrynWebPageGen window(dialogs, {}, QString());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.size(), size);
    QCOMPARE(window.minimumSize(), size - kGrowth);
    // At its described size and moved, it comes back there. A window larger than the test's
    // small screen (above scale factor 1) is moved back onto it as it opens, so the place is
    // compared where the screen holds the window.
    window.resize(window.minimumSize());
    const QRect screen = window.screen()->availableGeometry();
    window.move(screen.topLeft() + QPoint(23, 47));
    QTest::qWait(50);
    const QPoint place = window.pos();
    const bool fits = screen.contains(window.frameGeometry());
    window.findChild<QAction*>("mnuExit")->trigger();
    AlbrynWebPageGen again(dialogs, {}, QString());
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    if (fits || qgetenv("QT_SCALE_FACTOR").isEmpty()) QCOMPARE(again.pos(), place);
    again.showMaximized();
    QTest::qWait(50);
    again.findChild<QAction*>("mnuExit")->trigger();
    AlbrynWebPageGen maximised(dialogs, {}, QString());
    maximised.show();
    QVERIFY(QTest::qWaitForWindowExposed(&maximised));
    QVERIFY(maximised.isMaximized());
  }

  void explorerGrowsItsList() {
    SettingsStore store;
    albryn::upload::FtpSiteList sites(store);
    sites.LoadUrlList({});
    ScriptedDialogServices dialogs;
    albryn::explorer::FrmKestrelDemo window(dialogs, {}, sites);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.size(), window.minimumSize());
    QVERIFY2(clippedCaptions(window).isEmpty(), qPrintable(clippedCaptions(window).join('\n')));
    const QSize list = child(window, "ListView1")->size();
    const int connect = child(window, "cmdConnect")->height();
    window.resize(window.size() + kGrowth);
    settle();
    QVERIFY2(clippedCaptions(window).isEmpty(), qPrintable(clippedCaptions(window).join('\n')));
    QVERIFY(child(window, "ListView1")->height() > list.height());
    QVERIFY(child(window, "ListView1")->width() > list.width());
    QCOMPARE(child(window, "cmdConnect")->height(), connect);
  }

  // The explorer and the viewer/editor open again at the size and place the user left them at.
  void explorerAndViewerComeBackAtTheirSizeAndPlace() {
    SettingsStore store;
    albryn::upload::FtpSiteList sites(store);
    sites.LoadUrlList({});
    const QString folder = newFolder("viewer");
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QVERIFY(picture.save(folder + "/a.jpg"));
    ScriptedDialogServices dialogs;
    const std::function<void()> windows[] = {
        [&] { albryn::explorer::FrmKestrelDemo::Open(dialogs, {}, sites, nullptr); },
        [&] { albryn::imaging::OpenImageViewer(nullptr, dialogs, folder + "/a.jpg", [](const QString&) {}); }};
    for (const auto& open : windows) {
      const QRect described = ShownModal(open);
      QVERIFY(described.isValid());
      const QRect left(described.topLeft() + QPoint(37, 29), described.size() + kGrowth);
      QCOMPARE(ShownModal(open, left), left);
      QCOMPARE(ShownModal(open), left);
      // Maximised, it opens maximised again.
      bool maximised = true;
      ShownModal(open, {}, &maximised);
      QVERIFY(maximised);
      maximised = false;
      ShownModal(open, {}, &maximised);
      QVERIFY(maximised);
    }
    QVERIFY(dialogs.unexpected().isEmpty());
  }

  // The About window's icon comes from the picture drawn for the screen's density: at twice the
  // density the 128-pixel one, not the 64-pixel one scaled up.
  void aboutIconIsDrawnForTheScreen() {
    albryn::shell::FrmAbout about({}, {});
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    const QPixmap icon = child<QLabel>(about, "picIcon")->pixmap();
    const qreal ratio = about.devicePixelRatioF();
    QCOMPARE(icon.deviceIndependentSize(), QSizeF(64, 64));
    QCOMPARE(icon.size(), QSize(qRound(64 * ratio), qRound(64 * ratio)));
    const auto argb = [](const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32); };
    if (ratio == 1 || ratio == 2)
      QCOMPARE(argb(icon.toImage()), argb(QImage(ratio == 2 ? ":/pictures/icon@2x.png" : ":/pictures/icon.png")));
  }

  void viewerGrowsItsPicture() {
    const QString folder = newFolder("viewer");
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QVERIFY(picture.save(folder + "/a.jpg"));
    ScriptedDialogServices dialogs;
    albryn::imaging::ImageViewWindow window(dialogs, [](const QString&) {}, nullptr, folder + "/work");
    QVERIFY(window.start(folder + "/a.jpg"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.size(), window.minimumSize());
    QVERIFY2(clippedCaptions(window).isEmpty(), qPrintable(clippedCaptions(window).join('\n')));
    const QSize shown = child(window, "ImageView")->size();
    const int status = child(window, "StatusBar")->height();
    window.resize(window.size() + kGrowth);
    settle();
    QCOMPARE(child(window, "ImageView")->size(), shown + kGrowth);
    QCOMPARE(child(window, "StatusBar")->height(), status);
    QVERIFY2(clippedCaptions(window).isEmpty(), qPrintable(clippedCaptions(window).join('\n')));
  }
};

QTEST_MAIN(WindowSizesTest)
#include "window_sizes_test.moc"
