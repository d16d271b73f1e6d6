#include "image_view_window.h"

#include <QCloseEvent>
#include <QImageReader>
#include <QLabel>
#include <QMenuBar>
#include <QVBoxLayout>

#include "alter_image_dialogs.h"
#include "image_operations.h"
#include "settings_store.h"
#include "window_geometry.h"

namespace albryn::imaging {
namespace {

// The window's sizes are given in twips; at the usual 15 twips a pixel.
constexpr int kTwipsPerPixel = 15;
const QString kGeometryKey = QStringLiteral("Image Viewer/Editor");
constexpr QSize kStartSize(6285 / kTwipsPerPixel, 5025 / kTwipsPerPixel);
constexpr QSize kNormalSize(6405 / kTwipsPerPixel, 5715 / kTwipsPerPixel);

QAction* command(QMenuBar* bar, const char* name, const QString& caption) {
  QAction* action = bar->addAction(caption);
  action->setObjectName(QString::fromLatin1(name));
  return action;
}

QAction* item(QMenu* menu, const char* name, const QString& caption) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(QString::fromLatin1(name));
  return action;
}

QAction* withShortcut(QAction* action, const QKeySequence& shortcut) {
  action->setShortcut(shortcut);
  return action;
}

}  // namespace

ImageViewWindow::ImageViewWindow(ui::DialogServices& dialogs,
                                 std::function<void(const QString&)> openWithDefaultProgram, QWidget* owner,
                                 QString workRoot)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                         Qt::WindowCloseButtonHint),
      dialogs_(dialogs),
      session_(dialogs, std::move(openWithDefaultProgram), std::move(workRoot)),
      picture_(new QLabel(this)),
      status_(new QLabel(QStringLiteral("   Image:   Width:   Height:   "), this)) {
  setObjectName(QStringLiteral("frmImageView"));
  setWindowTitle(QStringLiteral("Image Viewer/Editor"));
  picture_->setObjectName(QStringLiteral("ImageView"));
  picture_->setScaledContents(true);  // the picture is stretched to the area
  picture_->setFrameShape(QFrame::Box);
  picture_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  status_->setObjectName(QStringLiteral("StatusBar"));
  status_->setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 0, 4, 2);
  layout->addWidget(picture_, 1);
  layout->addWidget(status_);
  buildMenus();
  // The described size is where the window starts and the smallest it gets.
  setMinimumSize(kStartSize);
  resize(kStartSize);
}

void ImageViewWindow::buildMenus() {
  auto* bar = new QMenuBar(this);
  layout()->setMenuBar(bar);
  QMenu* file = bar->addMenu(QStringLiteral("File"));
  connect(item(file, "mnuSave", QStringLiteral("Save Image")), &QAction::triggered, this, [this] { session_.save(); });
  connect(item(file, "mnuSaveAs", QStringLiteral("Save Image As...")), &QAction::triggered, this, [this] {
    session_.saveAs();
    showWorkCopy();
  });
  connect(item(file, "mnuRevert", QStringLiteral("Revert to Saved Image")), &QAction::triggered, this, [this] {
    session_.revert();
    showWorkCopy();
  });
  file->addSeparator();
  connect(item(file, "mnuExit", QStringLiteral("Exit")), &QAction::triggered, this, &QWidget::close);
  QMenu* view = bar->addMenu(QStringLiteral("View"));
  connect(item(view, "mnuViewNormal", QStringLiteral("Normal View")), &QAction::triggered, this,
          &ImageViewWindow::normalView);
  connect(item(view, "mnuViewFullSize", QStringLiteral("Full Size (100%)")), &QAction::triggered, this,
          &ImageViewWindow::fullSize);
  undo_ = withShortcut(command(bar, "mnuUndo", QStringLiteral("Undo")), QKeySequence::Undo);
  connect(undo_, &QAction::triggered, this, [this] {
    session_.undo();
    showWorkCopy();
  });
  redo_ = withShortcut(command(bar, "mnuRedo", QStringLiteral("Redo")), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
  connect(redo_, &QAction::triggered, this, [this] {
    session_.redo();
    showWorkCopy();
  });
  connect(command(bar, "mnuEdit", QStringLiteral("External Edit")), &QAction::triggered, this, [this] {
    if (session_.externalEdit()) close();
  });
  QMenu* rotate = bar->addMenu(QStringLiteral("Rotate"));
  const auto alteration = [this](QAction* action, Alteration a) {
    connect(action, &QAction::triggered, this, [this, a] { alter(a); });
  };
  alteration(item(rotate, "mnuRotate90", QStringLiteral("Rotate Right 90")), Alteration::RotateRight);
  alteration(item(rotate, "mnuRotate270", QStringLiteral("Rotate Left 90")), Alteration::RotateLeft);
  alteration(item(rotate, "mnuRotate180", QStringLiteral("Rotate 180")), Alteration::Rotate180);
  rotate->addSeparator();
  alteration(item(rotate, "mnuFlipHorizontal", QStringLiteral("Flip Horizontal")), Alteration::FlipHorizontal);
  alteration(item(rotate, "mnuFlipVertical", QStringLiteral("Flip Vertical")), Alteration::FlipVertical);
  alteration(command(bar, "mnuGammaCorrectImage", QStringLiteral("Gamma")), Alteration::Gamma);
  alteration(command(bar, "mnuSharpenImage", QStringLiteral("Sharpen")), Alteration::Sharpen);
  QMenu* other = bar->addMenu(QStringLiteral("Other"));
  connect(item(other, "mnuResizeImage", QStringLiteral("Resize")), &QAction::triggered, this,
          &ImageViewWindow::resizePicture);
  alteration(item(other, "mnuGrayScaleImage", QStringLiteral("Grayscale")), Alteration::Grayscale);
}

bool ImageViewWindow::start(const QString& imagePath) {
  if (!session_.open(imagePath)) return false;
  showWorkCopy();
  return true;
}

void ImageViewWindow::showWorkCopy() {
  QImageReader reader(session_.workPath());
  reader.setAutoTransform(true);
  picture_->setPixmap(QPixmap::fromImage(reader.read()));
  status_->setText(session_.statusText());
  undo_->setEnabled(session_.canUndo());
  redo_->setEnabled(session_.canRedo());
}

void ImageViewWindow::alter(Alteration alteration) {
  session_.alter(alteration);
  showWorkCopy();
}

void ImageViewWindow::resizePicture() {
  bool number = false;
  const int percent = AskResizePercent(this, dialogs_).trimmed().toInt(&number);
  if (!number) return;
  session_.alter(Alteration::Resize, percent);
  showWorkCopy();
}

void ImageViewWindow::normalView() { resize(kNormalSize); }

void ImageViewWindow::fullSize() {
  int width = 0;
  int height = 0;
  GetImageFileSize(session_.workPath(), width, height);
  if (width <= 0 || height <= 0) return;
  // Everything around the picture area keeps its size; the area becomes the picture's.
  resize(size() - picture_->size() + QSize(width, height));
  picture_->repaint();
}

// A failed save of the changes keeps the window open with them.
void ImageViewWindow::closeEvent(QCloseEvent* event) {
  if (session_.close())
    event->accept();
  else
    event->ignore();
}

bool OpenImageViewer(QWidget* owner, ui::DialogServices& dialogs, const QString& imagePath,
                     const std::function<void(const QString&)>& openWithDefaultProgram) {
  ImageViewWindow window(dialogs, openWithDefaultProgram, owner);
  if (!window.start(imagePath)) return false;
  SettingsStore store;
  ui::RestoreWindowGeometry(window, store, kGeometryKey);
  window.exec();
  ui::StoreWindowGeometry(window, store, kGeometryKey);
  return window.session().savedOnce();
}

}  // namespace albryn::imaging
