// Renders the program's real windows offscreen with a sample album and writes them as PNG
// pictures for the manual (scripts/make-help-pictures). Usage: albryn_help_pictures FOLDER
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QUrl>
#include <QWebEngineView>
#include <cstdio>

#include "albryn_web_page_gen.h"
#include "frm_about.h"
#include "frm_browser.h"
#include "frm_splash.h"
#include "ftp_settings_dialog.h"
#include "image_list_panel.h"
#include "image_operations.h"
#include "page_attributes_panel.h"
#include "sample_album.h"
#include "scripted_dialog_services.h"
#include "style_chooser.h"

using namespace albryn;

namespace {

QString g_folder;
bool g_ok = true;

void Save(QWidget& widget, const QString& name) {
  QTest::qWait(200);  // settle layouts and paints
  const QString path = g_folder + '/' + name + ".png";
  if (!widget.grab().save(path)) {
    std::fprintf(stderr, "could not write %s\n", qPrintable(path));
    g_ok = false;
    return;
  }
  std::printf("%s\n", qPrintable(path));
}

// The album of one style in the browser window, as the preview shows it.
void SaveAlbum(webgen::PageStyle style, const QString& work, ui::DialogServices& dialogs) {
  const QString word = webgen::StyleWord(style);
  const auto album = webgen::MakeSampleAlbum(style, false, work + "/My Pictures", work + "/album-" + word + "/");
  if (!album) {
    std::fprintf(stderr, "could not generate the %s album\n", qPrintable(word));
    g_ok = false;
    return;
  }
  webgen::FrmBrowser browser(dialogs, {[](const QString&) { return QString(); }, [](const QString&, const QString&) {}});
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

}  // namespace

// Where the sample album is made: always the same folder, so that remade pictures differ only
// where the windows changed.
const QString kWorkFolder = QStringLiteral("/tmp/albryn-help-pictures");

int main(int argc, char** argv) {
  QDir work(kWorkFolder);
  work.removeRecursively();
  // The windows read and write settings: a store of their own, never the user's.
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(work.path() + "/config"));
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  if (argc != 2 || !work.mkpath(".")) {
    std::fprintf(stderr, "usage: albryn_help_pictures FOLDER\n");
    return 2;
  }
  g_folder = QString::fromLocal8Bit(argv[1]);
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

  upload::FtpSettingsDialog ftpSettings({});
  ftpSettings.show();
  Save(ftpSettings, "ftp_settings");

  webgen::StyleChooser chooser(true, [](bool) {});
  chooser.show();
  Save(chooser, "step3_styles");
  work.removeRecursively();
  return g_ok ? 0 : 1;
}
