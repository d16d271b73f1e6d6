// The alteration menus of the two pop-ups and the "&Edit" menu: their items, and which pictures
// each list's commands act on.
#include <QImageReader>
#include <QMenu>

#include "album_panel_fixture.h"
#include "alter_image_wiring.h"
#include "image_operations.h"

using namespace albryn;
using test::PanelFixture;

namespace {

QString jpeg(const QString& path) {
  QImage picture(64, 48, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  picture.save(path, "JPG");
  return path;
}

bool turned(const QString& path) { return QImageReader(path).size() == QSize(48, 64); }

// The captions of a menu, sub-menus as "caption > item", hidden items in brackets.
QStringList captions(const QMenu* menu) {
  QStringList shown;
  for (const QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    const QString caption = action->isVisible() ? action->text() : "[" + action->text() + "]";
    if (!action->menu()) {
      shown << caption;
      continue;
    }
    for (const QString& inner : captions(action->menu())) shown << caption + " > " + inner;
  }
  return shown;
}

QAction* item(const QMenu* menu, const QString& path) {
  const QStringList steps = path.split(" > ");
  for (QAction* action : menu->actions()) {
    if (action->text() != steps.first()) continue;
    return steps.size() == 1 ? action : item(action->menu(), steps.mid(1).join(" > "));
  }
  return nullptr;
}

struct Fixture : PanelFixture {
  QString folder;
  QStringList editorOpened;
  QStringList previewed;
  int warningAnswer = 0;
  int warnings = 0;
  QString resizePercent = "100";
  SettingsStore store;
  std::unique_ptr<imaging::AlterImageCommands> commands;
  std::unique_ptr<AlterImageWiring> wiring;

  explicit Fixture(const QString& pictures) : PanelFixture(pictures), folder(pictures) {
    imaging::AlterHooks hooks;
    hooks.showWarning = [] { return true; };
    hooks.showPreview = [this](const QString& path) { previewed << path; };
    hooks.clearPreview = [this] { previewed << QString(); };
    hooks.askWarning = [this](bool, const std::function<void(bool)>&) { return ++warnings, 1; };
    hooks.openInternalEditor = [this](const QString& path) {
      editorOpened << path;
      return false;
    };
    commands = std::make_unique<imaging::AlterImageCommands>(dialogs, store, hooks, warningAnswer, resizePercent);
    wiring = std::make_unique<AlterImageWiring>(*browser, *imageList, images, *commands);
  }
};

QString pictureFolder() {
  const QString folder = test::newFolder("pictures");
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) jpeg(folder + "/" + name);
  return folder;
}

}  // namespace

class AlterImageMenusTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(library_.started()); }

  void bothPopupsCarryTheItems() {
    Fixture f(pictureFolder());
    const QStringList items{"Edit Image > Open Internal Editor", "Edit Image > Open External Editor",
                            "Rotate Image > Rotate Right 90",    "Rotate Image > Rotate Left 90",
                            "Rotate Image > Rotate 180",         "Rotate Image > Flip Horizontal",
                            "Rotate Image > Flip Vertical",      "Resize Image",
                            "Gamma Correct Image",               "Sharpen Image",
                            "Grayscale Image",                   "[Paste Text on Image]"};
    for (const QString& prefix : {QString("Alter Image > "), QString("AlterImage > ")}) {
      const QMenu* popup = prefix.startsWith("Alter ") ? f.browser->menu() : f.imageList->menu();
      QStringList expected;
      for (const QString& i : items) expected << prefix + i;
      const QStringList all = captions(popup);
      QCOMPARE(all.filter(prefix), expected);
      QVERIFY(item(popup, prefix.chopped(3))->isEnabled());
    }
  }

  // Each pop-up acts on its own list's selection; "&Edit" on the list clicked last.
  void commandsActOnTheSelectedPictures() {
    Fixture f(pictureFolder());
    const QString a = f.folder + "/a.jpg", b = f.folder + "/b.jpg", c = f.folder + "/c.jpg";
    f.images.appendAll({a, b, c}, 250);
    PanelFixture::click(f.paths, 0);
    PanelFixture::click(f.paths, 2, Qt::ControlModifier);
    item(f.imageList->menu(), "AlterImage > Rotate Image > Rotate Right 90")->trigger();
    QVERIFY(turned(a) && !turned(b) && turned(c));
    QCOMPARE(f.previewed.last(), c);  // the current row

    PanelFixture::click(f.files, 1);
    item(f.browser->menu(), "Alter Image > Rotate Image > Rotate Right 90")->trigger();
    QVERIFY(turned(b));
    QCOMPARE(f.previewed.last(), b);

    QMenu edit;
    f.wiring->connectEditMenu(imaging::FillAlterImageMenu(&edit));
    item(&edit, "Rotate Image > Rotate 180")->trigger();  // the file list was clicked last
    QVERIFY(turned(b) && turned(a));
    item(&edit, "Edit Image > Open Internal Editor")->trigger();
    PanelFixture::click(f.paths, 0);
    item(&edit, "Rotate Image > Rotate Left 90")->trigger();
    QVERIFY(!turned(a) && turned(b) && turned(c));
    item(&edit, "Edit Image > Open Internal Editor")->trigger();
    QCOMPARE(f.editorOpened, QStringList({b, a}));
    QVERIFY(f.dialogs.messages().isEmpty());
    QCOMPARE(f.warnings, 4);  // every turn was warned about
  }

 private:
  const ImageLibrary library_;
};

QTEST_MAIN(AlterImageMenusTest)
#include "album_alter_image_test.moc"
