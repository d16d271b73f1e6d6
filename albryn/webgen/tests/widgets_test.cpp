#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFontDialog>
#include <QFontInfo>
#include <QImage>
#include <QProgressBar>
#include <QThread>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>

#include "background_chooser.h"
#include "album_thumbnail.h"
#include "generate_command.h"
#include "image_operations.h"
#include "page_attributes_panel.h"
#include "qt_dialog_services.h"
#include "sandbox.h"
#include "scripted_dialog_services.h"
#include "style_chooser.h"

using namespace albryn::webgen;
using albryn::ui::FontChoice;
using albryn::ui::Message;
using albryn::ui::MessageButtons;
using albryn::ui::MessageIcon;

namespace {

QString NewFolder() {
  return QString::fromStdString(albryn::testing::sandbox().newFolder().string()) + u'/';
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Records the text of the thumbnail progress dialog's label each time the label is painted.
class PaintWatcher : public QObject {
 public:
  explicit PaintWatcher(QStringList& painted) : painted_(painted) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* label = qobject_cast<QLabel*>(watched);
    if (event->type() == QEvent::Paint && label &&
        label->window()->objectName() == "thumbnailProgress")
      painted_ << label->text();
    return false;
  }

 private:
  QStringList& painted_;
};

struct PanelFixture {
  PageAttributes attributes = InitialPageAttributes();
  albryn::ui::ScriptedDialogServices dialogs;
  QMap<QString, QString> bag{{"linkback", "/pics/*.jpg"}, {"mainback", "/pics/main.jpg"},
                             {"midi", "/music/*.mid"}};
  QString chooserWord;
  PageAttributesPanel panel{attributes, dialogs,
                            {[this](const QString& k) { return bag.value(k); },
                             [this](const QString& k, const QString& v) { bag[k] = v; }}};

  PanelFixture() {
    panel.setBackgroundChooser([this] { return chooserWord; });
  }
  template <typename T>
  T* child(const char* name) {
    T* w = panel.findChild<T*>(name);
    if (!w) qFatal("no child %s", name);
    return w;
  }
  void click(const char* button) { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }
  QColor swatch(const char* name) { return child<QLabel>(name)->palette().color(QPalette::Window); }
};

}  // namespace

class WebgenWidgetsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void panelShowsTheAttributes() {
    PanelFixture f;
    QCOMPARE(f.child<QLineEdit>("txtTitle")->text(), "Created with Albryn Web Page Generator");
    QCOMPARE(f.child<QLineEdit>("txtLinkBackground")->text(), "80FFFF");
    QCOMPARE(f.swatch("txtLinkColor"), QColor(128, 255, 255));
    QCOMPARE(f.child<QLineEdit>("txtBackFontSize")->text(), "6");
    QVERIFY(f.child<QCheckBox>("txtBackFontBold")->isChecked());
    QVERIFY(!f.child<QCheckBox>("txtBackFontUnderline")->isChecked());
    QCOMPARE(f.child<QCheckBox>("txtLinkFontUnderline")->text(), "UnderLine");
    QCOMPARE(f.child<QCheckBox>("txtBackFontUnderline")->text(), "Underline");
    QCOMPARE(f.child<QLineEdit>("txtLinkFontColor")->text(), "0000FF");
    QCOMPARE(f.swatch("txtLinkFontColorDisplay"), QColor(0, 0, 255));
    QVERIFY(f.child<QLineEdit>("txtBackgroundSound")->isReadOnly());

    // Typing edits the state; the apostrophe and the double quote are refused.
    QLineEdit* title = f.child<QLineEdit>("txtTitle");
    title->clear();
    QTest::keyClicks(title, "Tom's \"Trip\"");
    QCOMPARE(f.attributes.title, "Toms Trip");
    // The size box takes only sizes a page can use; a lone sign does not stay.
    QLineEdit* size = f.child<QLineEdit>("txtLinkFontSize");
    const struct {
      const char* typed;
      const char* kept;
    } sizes[] = {{"abc", "3"}, {"9", "3"}, {"0", "3"}, {"+7", "3"}, {"3.5", "3"}, {"12", "1"}};
    for (const auto& c : sizes) {
      size->selectAll();
      QTest::keyClicks(size, c.typed);
      QCOMPARE(f.attributes.link.font.size, c.kept);
    }
    size->selectAll();
    QTest::keyClicks(size, "+2");
    QCOMPARE(f.attributes.link.font.size, "+2");
    size->selectAll();
    QTest::keyClicks(size, "-");
    QTest::keyClick(size, Qt::Key_Return);
    QCOMPARE(size->text(), "+2");
    QCOMPARE(f.attributes.link.font.size, "+2");
    QTest::mouseClick(f.child<QCheckBox>("txtLinkFontItalic"), Qt::LeftButton);
    QVERIFY(f.attributes.link.font.italic);

    f.attributes = ResetPageAttributes();
    f.panel.refresh();
    QCOMPARE(title->text(), "");
    QVERIFY(!f.child<QCheckBox>("txtLinkFontItalic")->isChecked());
  }

  void backgroundChoices() {
    PanelFixture f;
    f.chooserWord = "image";
    f.dialogs.queueFile("/pics/My Sky.jpg");
    f.click("cmdPageBackground");
    QCOMPARE(f.dialogs.fileDialogs().size(), 1);
    const auto request = f.dialogs.fileDialogs()[0].request;
    QCOMPARE(request.filter, "JPG (*.jpg)|*.jpg|GIF (*.gif)|*.gif|All (*.*)|*.*");
    QCOMPARE(request.defaultExtension, "");
    QCOMPARE(request.initialName, "/pics/main.jpg");
    QCOMPARE(f.attributes.display.backgroundText, "/pics/My Sky.jpg");
    QVERIFY(!f.attributes.display.backIsColor);
    QCOMPARE(f.swatch("txtBackColor"), QColor(Qt::white));
    QCOMPARE(f.bag["mainback"], "/pics/My Sky.jpg");
    QCOMPARE(f.child<QLineEdit>("txtMainBackground")->text(), "/pics/My Sky.jpg");

    f.chooserWord = "color";
    f.dialogs.queueColour(QColor(15, 15, 15));
    f.click("cmdLinkBackground");
    QCOMPARE(f.dialogs.colourDialogs(), QList<QColor>{QColor(128, 255, 255)});
    QCOMPARE(f.attributes.link.backgroundText, "0F0F0F");
    QVERIFY(f.attributes.link.backIsColor);
    QCOMPARE(f.swatch("txtLinkColor"), QColor(15, 15, 15));

    // Cancel in the dialogs, and "cancel" from the chooser, change nothing.
    const PageAttributes before = f.attributes;
    f.dialogs.queueColour(std::nullopt);
    f.click("cmdLinkBackground");
    f.chooserWord = "image";
    f.dialogs.queueFile(std::nullopt);
    f.click("cmdLinkBackground");
    f.chooserWord = "cancel";
    f.click("cmdLinkBackground");
    QVERIFY(f.attributes == before);
    QCOMPARE(f.bag["linkback"], "/pics/*.jpg");
    QVERIFY(f.dialogs.messages().isEmpty());

    f.chooserWord = "clear";
    f.click("cmdLinkBackground");
    QCOMPARE(f.attributes.link.backgroundText, "");
    QVERIFY(!f.attributes.link.backIsColor);
    QCOMPARE(f.swatch("txtLinkColor"), QColor(Qt::white));
    QVERIFY(f.dialogs.unexpected().isEmpty());
  }

  void fontChoices() {
    PanelFixture f;
    FontChoice chosen;
    chosen.family = "Nimbus Sans [urw]";  // Qt names the foundry of a family several foundries make
    chosen.pointSize = 10.5;
    chosen.underline = true;
    chosen.colour = QColor(255, 0, 0);
    f.dialogs.queueFont(chosen);
    f.click("cmdFontBack");
    const FontChoice start = f.dialogs.fontDialogs().at(0);
    QCOMPARE(start.family, "Arial");
    QCOMPARE(start.pointSize, 24.0);  // the page size 6 as a browser shows it
    QVERIFY(start.bold && start.italic && !start.underline);
    QCOMPARE(start.colour, QColor(0, 0, 0));
    const FontSettings& font = f.attributes.display.font;
    QCOMPARE(font.name, "Nimbus Sans");
    QCOMPARE(font.size, "2");  // the page size nearest to 10.5 points
    QVERIFY(font.underline && !font.bold && !font.italic);
    QCOMPARE(font.colorText, "FF0000");
    QCOMPARE(f.child<QLineEdit>("txtBackFontName")->text(), "Nimbus Sans");
    QCOMPARE(f.child<QLineEdit>("txtBackFontSize")->text(), "2");
    QCOMPARE(f.swatch("txtBackFontColorDisplay"), QColor(255, 0, 0));

    // A size that is not a number: the font message, no dialog, nothing changed.
    f.attributes.link.font.size = "abc";
    const PageAttributes before = f.attributes;
    f.click("cmdFontLink");
    QCOMPARE(f.dialogs.fontDialogs().size(), 1);
    const Message fontError{"Error Selecting Font.!\r\n13\r\nType mismatch",
                            "Albryn Web Page Generator", MessageIcon::Warning, MessageButtons::Ok};
    QCOMPARE(f.dialogs.messages(), QList<Message>{fontError});
    QVERIFY(f.attributes == before);
  }

  // The real font dialog opens at the panel's font, size and style, also for a family this
  // machine lacks ("Arial" here), and OK without a change keeps them.
  void fontDialogOpensAtThePanelFont() {
    PageAttributes attributes = InitialPageAttributes();
    attributes.display.font.name = "Arial";
    albryn::ui::QtDialogServices dialogs;
    PageAttributesPanel panel(attributes, dialogs, {[](const QString&) { return QString(); },
                                                    [](const QString&, const QString&) {}});
    panel.show();
    QFont shown;
    QTimer::singleShot(0, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      auto* fonts = dialog ? dialog->findChild<QFontDialog*>() : nullptr;
      if (fonts) shown = fonts->currentFont();
      if (dialog) QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    QTest::mouseClick(panel.findChild<QPushButton*>("cmdFontBack"), Qt::LeftButton);
    QCOMPARE(shown.family(), QFontInfo(QFont("Arial")).family());
    QCOMPARE(shown.pointSizeF(), 24.0);
    QVERIFY(shown.bold() && shown.italic());
    const FontSettings& font = attributes.display.font;
    QCOMPARE(font.name, "Arial");
    QCOMPARE(font.size, "6");
    QVERIFY(font.bold && font.italic && !font.underline);
  }

  void soundChoice() {
    PanelFixture f;
    bool focusMoved = false;
    f.panel.setFocusSink([&] { focusMoved = true; });
    f.dialogs.queueFile("/music/Night Song.mid");
    f.click("cmdBackgroundSound");
    QVERIFY(focusMoved);
    const auto request = f.dialogs.fileDialogs().at(0).request;
    QCOMPARE(request.filter, "Midi (*.mid)|*.mid|All (*.*)|*.*");
    QCOMPARE(request.defaultExtension, "mid");
    QCOMPARE(request.initialName, "/music/*.mid");
    QCOMPARE(f.attributes.soundPath, "/music/Night Song.mid");
    QCOMPARE(f.bag["midi"], "/music/Night Song.mid");
    QCOMPARE(f.child<QLineEdit>("txtBackgroundSound")->text(), "/music/Night Song.mid");
  }

  // A chosen background picture or sound that is there but is no readable file is refused with
  // its message, and the attributes stay as they were.
  void unreadableChoicesAreRefused() {
    PanelFixture f;
    const QString folder = QString::fromStdString(albryn::testing::sandbox().newFolder("picked.jpg").string());
    const PageAttributes before = f.attributes;
    f.chooserWord = "image";
    f.dialogs.queueFile(folder);
    f.click("cmdPageBackground");
    f.dialogs.queueFile(folder);
    f.click("cmdBackgroundSound");
    QVERIFY(f.attributes == before);
    QCOMPARE(f.dialogs.messages(),
             (QList<albryn::ui::Message>{{"Error Selecting Color or Image.!\r\n75\r\nPath/File access error: " + folder,
                                  albryn::ui::kDefaultCaption, albryn::ui::MessageIcon::Warning},
                                 {"75 : Path/File access error: " + folder, albryn::ui::kDefaultCaption,
                                  albryn::ui::MessageIcon::Warning}}));
  }

  void backgroundChooserWords() {
    const QMap<QString, QString> buttons{
        {"cmdImage", "image"}, {"cmdColor", "color"}, {"cmdClear", "clear"}, {"cmdCancel", "cancel"}};
    for (auto it = buttons.begin(); it != buttons.end(); ++it) {
      BackgroundChooser chooser;
      QCOMPARE(chooser.windowTitle(), "Select Web Page Background");
      QTimer::singleShot(0, &chooser, [&] {
        QTest::mouseClick(chooser.findChild<QPushButton*>(it.key()), Qt::LeftButton);
      });
      chooser.exec();
      QCOMPARE(chooser.word(), it.value());
    }
    BackgroundChooser closed;
    QTimer::singleShot(0, &closed, [&] { closed.close(); });
    closed.exec();
    QCOMPARE(closed.word(), "cancel");
  }

  void styleChooserPicturesAndOptions() {
    bool autoSpace = true;
    StyleChooser chooser(true, [&](bool on) { autoSpace = on; });
    QCOMPARE(chooser.windowTitle(), "Select Web Page Style");
    const QMap<QString, QString> tips{
        {"ImageFrames", "Left Side Picture Index Frame Only"},
        {"ImageFramesThumbLink", "Left Side Thumbnail Frame Only"},
        {"ImageFrameThumb", "Thumbnails and Left Side Picture Index Frame Only"},
        {"ImageThumb", "Clickable Thumbnails Only"},
        {"ImageUDScroll", "Up/Down Scrolling using Full Size Images"},
        {"ImageLRScroll", "Right/Left Scrolling using Full Size Images"}};
    QList<QImage> drawn;
    for (auto it = tips.begin(); it != tips.end(); ++it) {
      auto* picture = chooser.findChild<QLabel*>(it.key());
      QVERIFY2(picture, qPrintable(it.key()));
      QCOMPARE(picture->toolTip(), it.value());
      const QImage image = picture->pixmap().toImage();
      QVERIFY(!drawn.contains(image));  // each style has its own picture
      drawn << image;
    }
    auto* thumbs = chooser.findChild<QCheckBox*>("chkCreateAndUseThumbnails");
    auto* spaces = chooser.findChild<QCheckBox*>("chkSpaceReplacement");
    auto* drive = chooser.findChild<QCheckBox*>("chkLocalFilePaths");
    QVERIFY(thumbs->isChecked() && spaces->isChecked() && !drive->isChecked());
    QCOMPARE(drive->toolTip(), "Used Local Hard Drive Path's in HTML.");
    spaces->click();
    QVERIFY(!autoSpace);  // the main option follows at once

    // Held down, a picture looks pressed, except the "linkthumb" one.
    chooser.show();
    auto* frames = chooser.findChild<QLabel*>("ImageFrames");
    QTest::mousePress(frames, Qt::LeftButton);
    QCOMPARE(frames->frameShadow(), QFrame::Sunken);
    QTest::mouseRelease(frames, Qt::LeftButton, {}, QPoint(-5, -5));  // released outside
    QCOMPARE(frames->frameShadow(), QFrame::Raised);
    QVERIFY(!chooser.choice());
    auto* linkThumb = chooser.findChild<QLabel*>("ImageFramesThumbLink");
    QTest::mousePress(linkThumb, Qt::LeftButton);
    QCOMPARE(linkThumb->frameShadow(), QFrame::Raised);

    drive->click();
    thumbs->click();
    QTest::mouseClick(chooser.findChild<QLabel*>("ImageThumb"), Qt::LeftButton);
    QCOMPARE(chooser.choice(), (StyleChoice{PageStyle::Thumb, false, true}));
    QCOMPARE(chooser.result(), int(QDialog::Accepted));
  }

  void progressDialogCountsThumbnails() {
    QWidget owner;
    owner.show();
    const auto making = [](int done) { return ThumbnailCount{false, 5, 2, 3, done}; };
    const ThumbnailProgress progress = ProgressDialogFor(&owner);
    progress({true, 5});
    auto* dialog = owner.findChild<QDialog*>("thumbnailProgress");
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    QCOMPARE(dialog->findChild<QLabel*>()->text(), "Checking 5 pictures\u2026");
    progress(making(2));
    QCOMPARE(dialog->findChild<QLabel*>()->text(),
             "Checking 5 pictures\u2026 2 unchanged, making 3 thumbnails: 2 of 3 done");
    QCOMPARE(dialog->findChild<QProgressBar*>()->value(), 2);
    progress(making(3));
    QVERIFY(!owner.findChild<QDialog*>("thumbnailProgress"));  // closed when all are done
    progress(making(3));
    QVERIFY(!owner.findChild<QDialog*>("thumbnailProgress"));

    // The last count arrives while an earlier one is being shown: the dialog must not be freed
    // under the update that shows it.
    const ThumbnailProgress again = ProgressDialogFor(&owner);
    again(making(0));
    again(making(1));
    QMetaObject::invokeMethod(&owner, [&] { again(making(3)); }, Qt::QueuedConnection);
    again(making(2));
    QCoreApplication::processEvents();
    QVERIFY(!owner.findChild<QDialog*>("thumbnailProgress"));
  }

  // Cancel in the progress window while large pictures are made: the generation stops within
  // half a second, keeps the thumbnails made, and leaves the page as it was.
  void cancelStopsAtOnceAndKeepsTheOldPage() {
    QWidget owner;
    owner.show();
    albryn::ui::ScriptedDialogServices dialogs;
    bool thumbnails = false;
    std::atomic<int> started = 0, finished = 0;
    const ResizeFunction counting = [&](const QString& source, const QString& destination, double fraction,
                                        qint32 width, qint32 height) {
      ++started;
      const QString result = MakeAlbumThumbnail(source, destination, fraction, width, height);
      ++finished;
      return result;
    };
    GenerateCommand command{&owner, dialogs, counting, {}, [&](bool, std::function<void(bool)>) {
                              return std::optional<StyleChoice>(StyleChoice{PageStyle::Thumb, thumbnails, false});
                            }};
    const QString pictures = NewFolder();
    QImage image(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x ^ y) % 256));
    QVERIFY(image.save(pictures + "big.jpg", "JPG", 95));
    AlbumInput input;
    input.attributes = InitialPageAttributes();
    constexpr int kPictures = 40;
    for (int i = 0; i < kPictures; ++i) {
      input.paths << pictures + QStringLiteral("big%1.jpg").arg(i);
      input.displayNames << QString();
      QVERIFY(QFile::copy(pictures + "big.jpg", input.paths.last()));
    }
    const QString out = NewFolder();
    GenerationState state;
    QString genhtml;
    dialogs.queueFile(out + "album.html");
    QVERIFY(command.run(input, state, genhtml));  // the old page, without thumbnails
    const QByteArray oldPage = ReadAll(out + "album.html");

    thumbnails = true;
    dialogs.queueFile(out + "album.html");
    dialogs.queueAnswer(albryn::ui::Answer::Yes);
    QElapsedTimer sinceCancel;
    QTimer clicker;
    QObject::connect(&clicker, &QTimer::timeout, [&] {
      auto* cancel = owner.findChild<QPushButton*>("cancelGeneration");
      if (!cancel || finished < 3 || sinceCancel.isValid()) return;
      sinceCancel.start();
      QTest::mouseClick(cancel, Qt::LeftButton);
    });
    clicker.start(5);
    command.run(input, state, genhtml);
    const qint64 stoppedAfter = sinceCancel.elapsed();
    QVERIFY(sinceCancel.isValid());
    QVERIFY2(stoppedAfter < 500, qPrintable(QString::number(stoppedAfter)));
    QVERIFY2(started < kPictures, qPrintable(QString::number(started)));
    QVERIFY(!owner.findChild<QDialog*>("thumbnailProgress"));

    QCOMPARE(ReadAll(out + "album.html"), oldPage);
    const int kept = int(QDir(out).entryList({"thumb*.jpg"}).size());
    QVERIFY(kept >= 3 && kept < kPictures);
    QCOMPARE(dialogs.messages().last(),
             (Message{QStringLiteral("Generation cancelled: %1 of %2 thumbnails made; the pages were not changed.")
                          .arg(kept)
                          .arg(kPictures),
                      "Albryn Web Page Generator", MessageIcon::Warning, MessageButtons::Ok}));
  }

  // Generating a 100-picture "thumb" album twice into the same page with the real image
  // operation, as a user replacing the page does: both complete, and no dialog is left over.
  void thumbAlbumTwiceIntoTheSamePage() {
    QWidget owner;
    owner.show();
    albryn::ui::ScriptedDialogServices dialogs;
    GenerateCommand command{&owner, dialogs, {}, {}, [](bool, std::function<void(bool)>) {
                              return std::optional<StyleChoice>(StyleChoice{PageStyle::Thumb, true, false});
                            }};
    const QString pictures = NewFolder();
    AlbumInput input;
    input.attributes = InitialPageAttributes();
    for (int i = 0; i < 100; ++i) {
      QImage image(64, 48, QImage::Format_RGB32);
      image.fill(QColor(i, 100, 200));
      const QString path = pictures + QStringLiteral("pic %1.jpg").arg(i);
      QVERIFY(image.save(path, "JPG"));
      input.paths << path;
      input.displayNames << QString::number(i);
    }
    const QString out = NewFolder();
    GenerationState state;
    QString genhtml;
    for (int run = 0; run < 2; ++run) {
      dialogs.queueFile(out + "album.html");
      if (run == 1) dialogs.queueAnswer(albryn::ui::Answer::Yes);  // replace the page
      QVERIFY(command.run(input, state, genhtml));
      QVERIFY(!owner.findChild<QDialog*>("thumbnailProgress"));
    }
    const Message done{"Creation of Albryn Web Page Completed!", "Albryn Web Page Generator",
                       MessageIcon::Information, MessageButtons::Ok};
    QCOMPARE(dialogs.messages().size(), 3);  // the second run asked before replacing the page
    QCOMPARE(dialogs.messages()[0], done);
    QCOMPARE(dialogs.messages()[2], done);
    QCOMPARE(QDir(out).entryList({"thumb*.jpg"}).size(), 100);
    for (const ImageRecord& r : state.records) QVERIFY(r.hasThumbnail());
    QCOMPARE(QImage(out + "thumbpic 7.jpg").size(), QSize(100, 75));
  }

  // While thumbnails are made, the dialog paints and its count goes up.
  void progressDialogPaintsWhileThumbnailsAreMade() {
    QWidget owner;
    owner.show();
    QStringList painted;
    PaintWatcher watcher(painted);
    qApp->installEventFilter(&watcher);
    QStringList paths, names;
    for (int i = 0; i < 40; ++i) {
      paths << QStringLiteral("/p/%1.jpg").arg(i);
      names << QString();
    }
    auto records = BuildImageRecords(paths, names, false);
    const auto slowResize = [](const QString&, const QString&, double, qint32, qint32) {
      QThread::msleep(15);
      return QString();
    };
    MakeThumbnails(records, NewFolder(), false, slowResize, {{}, ProgressDialogFor(&owner)});
    qApp->removeEventFilter(&watcher);
    painted.removeDuplicates();
    painted.removeAll("Checking 40 pictures\u2026");
    QCOMPARE(painted.value(0), "Checking 40 pictures\u2026 0 unchanged, making 40 thumbnails: 0 of 40 done");
    int last = -1, between = 0;
    for (const QString& text : painted) {
      const int done = text.section(' ', -4, -4).toInt();
      QVERIFY2(done > last, qPrintable(painted.join(", ")));
      if (done > 0 && done < 40) ++between;
      last = done;
    }
    QVERIFY2(between >= 2, qPrintable(painted.join(", ")));
  }

  // Pictures that cannot be made into thumbnails are named once, after the completion message;
  // a GIF under a ".jpg" name is made into a thumbnail like any picture. (A file that is no JPEG
  // or GIF at all never gets this far: the generation refuses it first.)
  void badPicturesAreNamedOnceAtTheEnd() {
    const QString pictures = NewFolder();
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(QColor(200, 50, 50));
    QVERIFY(image.save(pictures + "good.jpg", "JPG"));
    QFile drawing(pictures + "drawing.jpg");  // a 2 x 2 GIF
    QVERIFY(drawing.open(QIODevice::WriteOnly) &&
            drawing.write(QByteArray::fromBase64("R0lGODlhAgACAPABAP8AAP///yH5BAAAAAAALAAAAAACAAIAAAIChF8AOw==")) > 0);
    drawing.close();
    QFile good(pictures + "good.jpg");
    QVERIFY(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();
    QFile cut(pictures + "cut.jpg");
    QVERIFY(cut.open(QIODevice::WriteOnly) && cut.write(bytes.left(bytes.size() / 2)) > 0);
    cut.close();

    albryn::ui::ScriptedDialogServices dialogs;
    GenerateCommand command{nullptr, dialogs, {}, {}, [](bool, std::function<void(bool)>) {
                              return std::optional<StyleChoice>(StyleChoice{PageStyle::Thumb, true, false});
                            }};
    AlbumInput input;
    input.attributes = InitialPageAttributes();
    for (const char* name : {"good.jpg", "cut.jpg", "drawing.jpg"}) {
      input.paths << pictures + name;
      input.displayNames << name;
    }
    const QString out = NewFolder();
    dialogs.queueFile(out + "album.html");
    GenerationState state;
    QString genhtml;
    QVERIFY(command.run(input, state, genhtml));
    const QList<Message> expected{
        {"Creation of Albryn Web Page Completed!", "Albryn Web Page Generator",
         MessageIcon::Information, MessageButtons::Ok},
        {"No thumbnail could be made for these pictures; the page shows them at full size:\r\n" +
             pictures + "cut.jpg (The picture is damaged: the file ends inside the picture's data (it is cut "
                        "short))",
         "Albryn Web Page Generator", MessageIcon::Warning, MessageButtons::Ok}};
    QCOMPARE(dialogs.messages(), expected);
    QVERIFY(state.records[0].hasThumbnail() && state.records[2].hasThumbnail());
    QVERIFY(!state.records[1].hasThumbnail());
    QImage thumbnail;
    QVERIFY(thumbnail.load(out + "thumbdrawing.jpg", "JPG"));
    QCOMPARE(thumbnail.size(), QSize(100, 75));
  }

  // Only pictures leave the disk: a text file, a PNG and a pipe named like pictures are refused
  // by the generate command with the generation's failure message, naming the file and why, and
  // nothing is written.
  void filesThatAreNoPicturesAreRefused_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("text") << "text" << " is not a JPEG or GIF picture";
    QTest::newRow("PNG") << "png" << " is not a JPEG or GIF picture";
    QTest::newRow("pipe") << "pipe" << " is not a regular file";
  }
  void filesThatAreNoPicturesAreRefused() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString pictures = NewFolder();
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(QColor(200, 50, 50));
    QVERIFY(image.save(pictures + "good.jpg", "JPG"));
    const QString odd = pictures + "odd.jpg";
    if (kind == "text") {
      QFile notes(odd);
      QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("not a picture\n") > 0);
    } else if (kind == "png") {
      QVERIFY(image.save(odd, "PNG"));
    } else {
      QCOMPARE(::mkfifo(QFile::encodeName(odd).constData(), 0644), 0);
    }
    albryn::ui::ScriptedDialogServices dialogs;
    GenerateCommand command{nullptr, dialogs, {}, {}, [](bool, std::function<void(bool)>) {
                              return std::optional<StyleChoice>(StyleChoice{PageStyle::Thumb, true, false});
                            }};
    AlbumInput input;
    input.attributes = InitialPageAttributes();
    input.paths = {pictures + "good.jpg", odd};
    input.displayNames = {"good", "odd"};
    const QString out = NewFolder();
    dialogs.queueFile(out + "album.html");
    GenerationState state;
    QString genhtml;
    QVERIFY(command.run(input, state, genhtml));  // a style was chosen
    const QString prefix = kind == "pipe" ? "the picture " : "";
    QCOMPARE(dialogs.messages(),
             (QList<Message>{{"Error Generating Albryn Web Page!\r\n321\r\n" + prefix + odd + reason,
                              "Albryn Web Page Generator", MessageIcon::Warning, MessageButtons::Ok}}));
    QCOMPARE(QDir(out).entryList(QDir::Files), QStringList());
  }

  void generateCommandUsesTheChoice() {
    albryn::ui::ScriptedDialogServices dialogs;
    bool mainAutoSpace = true;
    GenerateCommand command{nullptr, dialogs, {}, [&](bool on) { mainAutoSpace = on; }, {}};
    AlbumInput input;
    input.paths = {"/p/My Cat.jpg"};
    input.displayNames = {"Cat"};
    input.options = {true, false, true};
    GenerationState state;
    QString genhtml;

    command.askStyle = [](bool, std::function<void(bool)>) { return std::optional<StyleChoice>(); };
    QVERIFY(!command.run(input, state, genhtml));
    QVERIFY(dialogs.messages().isEmpty() && dialogs.fileDialogs().isEmpty());

    // The space box is unticked in the chooser: the records of this generation follow it.
    command.askStyle = [](bool autoSpace, std::function<void(bool)> set) {
      if (autoSpace) set(false);
      return std::optional<StyleChoice>(StyleChoice{PageStyle::UDScroll, true, true});
    };
    const QString out = QString::fromStdString(albryn::testing::sandbox().newFolder().string());
    dialogs.queueFile(out + "/album.html");
    QCOMPARE(command.run(input, state, genhtml), (StyleChoice{PageStyle::UDScroll, true, true}));
    QVERIFY(!mainAutoSpace);
    QCOMPARE(state.records.at(0).webBase, "My Cat");
    QFile page(out + "/album.html");
    QVERIFY(page.open(QIODevice::ReadOnly));
    QVERIFY(page.readAll().contains("<IMG SRC='/p/My Cat.jpg' border=0><BR><HR>"));
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  albryn::ImageLibrary library;
  WebgenWidgetsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "widgets_test.moc"
