// Renders the program's real windows offscreen with a sample album and writes them as PNG
// pictures for the manual (scripts/make-help-pictures). Usage: albryn_help_pictures [--2x] FOLDER
// writes NAME.png, or with --2x NAME@2x.png at twice the pixel density for a 2x screen: the run
// at 1x comes first, and each window is then shown at the size of its 1x picture.
#include <QAction>
#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>
#include <string_view>
#include <fcntl.h>
#include <sys/stat.h>

#include "albryn_web_page_gen.h"
#include "alter_image_dialogs.h"
#include "automation/activation.h"
#include "frm_about.h"
#include "frm_browser.h"
#include "frm_kestrel_demo.h"
#include "frm_splash.h"
#include "frm_tip.h"
#include "ftp_explorer.h"
#include "ftp_settings_dialog.h"
#include "ftp_test_servers.h"
#include "image_list_panel.h"
#include "image_operations.h"
#include "image_view_window.h"
#include "page_attributes_panel.h"
#include "sample_album.h"
#include "scan_widgets.h"
#include "scripted_dialog_services.h"
#include "style_chooser.h"
#include "tips.h"

using namespace albryn;

namespace {

QString g_folder;
int g_ratio = 1;  // 1, or 2 with --2x
bool g_ok = true;

void Fail(const QString& problem) {
  std::fprintf(stderr, "%s\n", qPrintable(problem));
  g_ok = false;
}

void Save(QWidget& widget, const QString& name) {
  const QString plain = g_folder + '/' + name + ".png";
  QSize size = widget.size();
  if (g_ratio != 1) {
    // The same window as the 1x picture, in twice the pixels.
    size = QImageReader(plain).size();
    if (!size.isValid()) return Fail("no 1x picture " + plain + ": run without --2x first");
    widget.resize(size);
  }
  QTest::qWait(200);  // settle layouts and paints
  const QString path = g_ratio == 1 ? plain : g_folder + '/' + name + "@2x.png";
  // Windows are opaque: RGB without alpha, at the highest compression, keeps the manual small.
  const QImage picture = widget.grab().toImage().convertToFormat(QImage::Format_RGB888);
  if (picture.size() != size * g_ratio)
    return Fail(QString("%1 is %2x%3, not %4 times %5x%6: the window did not take its 1x size")
                    .arg(path).arg(picture.width()).arg(picture.height()).arg(g_ratio)
                    .arg(size.width()).arg(size.height()));
  QImageWriter writer(path, "png");
  writer.setQuality(0);
  if (!writer.write(picture)) return Fail("could not write " + path + ": " + writer.errorString());
  std::printf("%s\n", qPrintable(path));
}

// The album of one style in the browser window, as the preview shows it.
void SaveAlbum(webgen::PageStyle style, const QString& work, ui::DialogServices& dialogs) {
  const QString word = webgen::StyleWord(style);
  const auto album = webgen::MakeSampleAlbum(style, false, work + "/My Pictures", work + "/album-" + word + "/");
  if (!album) {
    return Fail("could not generate the " + word + " album");
  }
  webgen::FrmBrowser browser(dialogs, {[](const QString&) { return QString(); }, [](const QString&, const QString&) {}});
  // The gallery is shown as a phone shows it.
  if (style == webgen::PageStyle::Gallery)
    browser.resize(420, 844);
  else
    browser.resize(820, 560);
  browser.setSiteFiles(webgen::SiteFiles(album->state, album->input.attributes, true));
  browser.show();
  browser.navigate(album->indexPage);
  browser.waitWhileBusy();
  // In a frame album, the first picture of the link frame opened in the display frame.
  browser.pane()->page()->runJavaScript(QStringLiteral(
      "(function () { const f = window.frames[0]; if (!f) return;"
      " const a = Array.from(f.document.links).find(l => /\\.(jpe?g|gif)$/i.test(l.href));"
      " if (a) a.click(); })()"));
  QTest::qWait(1500);  // pictures and frames paint after the load
  browser.pane()->setFocus();  // no text cursor in the address box
  Save(browser, "style_" + word);
}

// A window that only exists inside a modal call: saved once it shows, then closed.
// It is widened to width first when that is larger than its own.
void SaveModal(const QString& name, int width, const std::function<void()>& openModal) {
  QTimer::singleShot(300, [name, width] {
    QWidget* shown = QApplication::activeModalWidget();
    if (!shown) return Fail("the " + name + " window did not open");
    shown->resize(std::max(width, shown->width()), shown->height());
    Save(*shown, name);
    shown->close();
  });
  openModal();
}

void SavePictureWindows(const QString& work, ui::DialogServices& dialogs) {
  imaging::ImageViewWindow viewer(dialogs, [](const QString&) {}, nullptr, work + "/editing");
  if (!viewer.start(work + "/My Pictures/hills.jpg")) Fail("the picture editor could not open the sample picture");
  viewer.show();
  viewer.resize(560, 440);  // wide enough for the whole menu bar
  Save(viewer, "image_viewer");
  viewer.close();

  imaging::AlterImageWarning warning(true, [](bool) {}, nullptr);
  warning.show();
  Save(warning, "alter_warning");

  imaging::ResizePercentDialog resize(dialogs, nullptr);
  resize.show();
  Save(resize, "resize_percent");

  const QList<imaging::ScanDevice> devices{{"epson2:libusb:001:004", "Epson Perfection V39 flatbed scanner"},
                                           {"test:0", "Noname frontend-tester virtual device"}};
  SaveModal("select_source", 460, [&] { imaging::ChooseScanSource(nullptr, devices, "epson2:libusb:001:004"); });
}

void SaveTip(SettingsStore& store) {
  shell::FrmTip tip(store, nullptr);
  // The first tip, not a random one, so that remade pictures stay the same.
  tip.findChild<QLabel*>("lblTipText")->setText(shell::TipTexts().first());
  tip.show();
  Save(tip, "tip_of_the_day");
}

// The explorer connected to a local pyftpdlib that serves a small sample site, in details view.
// The files get fixed dates; the address box shows an example host instead of the loopback port.
// The component libraries are registered in the work folder's own class registry.
void SaveExplorer(const QString& work, ui::DialogServices& dialogs, SettingsStore& store) {
  for (const char* path : {TESSEL_LIBRARY, KESTREL_LIBRARY, PLOVER_LIBRARY}) {
    automation::ServerLibrary library;
    std::string problem;
    if (automation::failed(automation::loadServerLibrary(path, library, problem)) ||
        automation::failed(library.registerServer())) {
      return Fail(QString("cannot register %1: %2").arg(path, QString::fromStdString(problem)));
    }
  }
  const QString site = work + "/site";
  const QDateTime date(QDate(2025, 6, 14), QTime(10, 30));
  QDir(site).mkpath("pictures");
  QDir(site).mkpath("thumbnails");
  const QList<std::pair<QString, qsizetype>> files{
      {"index.html", 2417}, {"Page2.html", 1893}, {"hills.jpg", 48213}, {"Evening sky.gif", 20544}, {"notes.txt", 312}};
  for (const auto& [name, size] : files) {
    QFile file(site + '/' + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(size, 'x')) != size) g_ok = false;
  }
  const timespec times[2] = {{date.toSecsSinceEpoch(), 0}, {date.toSecsSinceEpoch(), 0}};
  for (const QString& name : QDir(site).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
    if (::utimensat(AT_FDCWD, QFile::encodeName(site + '/' + name).constData(), times, 0) != 0) g_ok = false;
  upload::testing::PyFtpServer server(site, "webmaster", "secret");
  if (!server.running()) {
    return Fail("pyftpdlib did not start: " + server.error());
  }
  upload::FtpSiteList sites(store);
  sites.LoadUrlList({});
  explorer::FrmKestrelDemo window(dialogs, {server.address(), "webmaster", "secret", "/", ""}, sites);
  window.show();
  window.findChild<QPushButton*>("cmdConnect")->click();
  window.findChild<QAction*>("Details")->trigger();
  window.findChild<QComboBox*>("txtFtpUrl")->setEditText("ftp.example.com");
  if (window.listView()->model()->rowCount() != files.size() + 2) {
    return Fail("the explorer did not list the sample site: " + window.explorer().status());
  }
  Save(window, "explorer");
  window.findChild<QPushButton*>("cmdQuit")->click();
}

}  // namespace

// Where the sample album is made: always the same folder, so that remade pictures differ only
// where the windows changed.
const QString kWorkFolder = QStringLiteral("/tmp/albryn-help-pictures");

int main(int argc, char** argv) {
  QDir work(kWorkFolder);
  work.removeRecursively();
  // The windows read and write settings and logs: places of their own, never the user's.
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(work.path() + "/config"));
  qputenv("XDG_CACHE_HOME", QFile::encodeName(work.path() + "/cache"));
  qputenv("ALBRYN_CLASS_REGISTRY", QFile::encodeName(work.path() + "/classes.reg"));
  const bool twice = argc == 3 && std::string_view(argv[1]) == "--2x";
  g_ratio = twice ? 2 : 1;
  // The whole program at the chosen density, whatever the environment asks for.
  qputenv("QT_SCALE_FACTOR", QByteArray::number(g_ratio));
  qunsetenv("QT_SCREEN_SCALE_FACTORS");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  if (argc != 2 + twice || !work.mkpath(".")) {
    std::fprintf(stderr, "usage: albryn_help_pictures [--2x] FOLDER\n");
    return 2;
  }
  g_folder = QString::fromLocal8Bit(argv[argc - 1]);
  QDir().mkpath(g_folder);
  ImageLibrary library;
  ui::ScriptedDialogServices dialogs;

  shell::FrmSplash splash({});
  splash.show();
  Save(splash, "splash");
  splash.close();

  {
    shell::FrmAbout about([] {}, [](QWidget*) {});
    about.show();
    Save(about, "about");
  }

  for (const webgen::PageStyle style : webgen::kAllStyles) SaveAlbum(style, work.path(), dialogs);

  SettingsStore store;
  store.write("Options", "ProgramFolder", work.path() + "/My Pictures");
  shell::AlbrynWebPageGen window(dialogs, {}, {}, store);
  window.show();
  Save(window, "main_window");
  window.controller().stepSelectAttributes();
  window.pageAttributesPanel()->refresh();
  Save(window, "step1_attributes");
  window.controller().stepSelectImages();
  QList<QUrl> pictures;
  for (const char* name : {"My Pic (1).jpg", "hills.jpg", "Evening sky.gif"})
    pictures << QUrl::fromLocalFile(work.path() + "/My Pictures/" + name);
  window.imageListPanel()->dropFiles(pictures);
  Save(window, "step2_images");
  window.controller().stepUpload();
  Save(window, "step5_upload");

  // As a new user first sees them: the saved settings start at three simultaneous transfers.
  upload::FtpSettings firstSettings;
  firstSettings.connections = upload::kDefaultConnections;
  upload::FtpSettingsDialog ftpSettings(firstSettings);
  ftpSettings.show();
  Save(ftpSettings, "ftp_settings");

  webgen::StyleChooser chooser(true, [](bool) {});
  chooser.show();
  Save(chooser, "step3_styles");

  SavePictureWindows(work.path(), dialogs);
  SaveTip(store);
  SaveExplorer(work.path(), dialogs, store);
  work.removeRecursively();
  return g_ok ? 0 : 1;
}
