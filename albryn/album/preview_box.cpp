#include "preview_box.h"

#include "preview_picture.h"

namespace albryn {

PreviewBox::PreviewBox(QWidget* parent) : QLabel(parent) {
  setObjectName(QStringLiteral("ImagePreview"));
  setAlignment(Qt::AlignCenter);
  // The box keeps the size its window gives it, whatever the picture.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  refitTimer_.setSingleShot(true);
  refitTimer_.setInterval(50);
  connect(&refitTimer_, &QTimer::timeout, this, &PreviewBox::refit);
}

void PreviewBox::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  if (!shownPath_.isEmpty() || !shownImage_.isNull()) refitTimer_.start();
}

void PreviewBox::refit() {
  if (!shownPath_.isEmpty())
    showPicture(shownPath_);
  else if (!shownImage_.isNull())
    showImage(QPixmap(shownImage_));
}

bool PreviewBox::showPicture(const QString& path) {
  // Drawn at the screen's own pixel density, so that it stays sharp on a HiDPI screen.
  const qreal ratio = devicePixelRatioF();
  QImage picture = LoadPreviewPicture(path, contentsRect().size() * ratio);
  if (picture.isNull()) return false;
  picture.setDevicePixelRatio(ratio);
  setPixmap(QPixmap::fromImage(picture));
  shownPath_ = path;
  shownImage_ = {};
  return true;
}

void PreviewBox::mouseDoubleClickEvent(QMouseEvent* event) {
  QLabel::mouseDoubleClickEvent(event);
  Q_EMIT doubleClicked();
}

void PreviewBox::showImage(const QPixmap& picture) {
  if (picture.isNull()) {
    clear();
  } else {
    const qreal ratio = devicePixelRatioF();
    QPixmap scaled = picture.scaled(contentsRect().size() * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    setPixmap(scaled);
  }
  shownImage_ = picture;
  shownPath_.clear();
}

}  // namespace albryn
