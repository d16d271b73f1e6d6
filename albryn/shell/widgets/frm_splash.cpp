#include "frm_splash.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>

#include "layout_units.h"
#include "program_version.h"

namespace albryn::shell {
namespace {

constexpr int kWidth = 6030, kHeight = 1845;                // the window, in layout units
constexpr int kPictureWidth = 6000, kPictureHeight = 1575;  // the picture

// The splash picture: the program's name and icon over a blue sky, a rule across it. It is drawn
// in the screen's own pixels (ratio of them to a layout pixel), so that it stays sharp on a
// HiDPI screen, with the icon from its 128-pixel drawing there.
QPixmap SplashPicture(qreal ratio) {
  const QSize size(toPixels(kPictureWidth), toPixels(kPictureHeight));
  QPixmap picture(size * ratio);
  picture.setDevicePixelRatio(ratio);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  QLinearGradient sky(0, 0, 0, size.height());
  sky.setColorAt(0, QColor(28, 72, 150));
  sky.setColorAt(1, QColor(120, 170, 225));
  painter.fillRect(QRect(QPoint(), size), sky);
  const QPixmap icon(ratio > 1 ? QStringLiteral(":/pictures/icon@2x.png") : QStringLiteral(":/pictures/icon.png"));
  painter.drawPixmap(QRect(18, (size.height() - 64) / 2 - 10, 64, 64), icon);
  painter.setPen(Qt::white);
  QFont title = painter.font();
  title.setPixelSize(34);
  title.setBold(true);
  painter.setFont(title);
  painter.drawText(QRect(100, 20, size.width() - 110, 60), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Albryn"));
  QFont subtitle = painter.font();
  subtitle.setPixelSize(18);
  subtitle.setBold(false);
  painter.setFont(subtitle);
  painter.drawText(QRect(100, 90, size.width() - 110, 40), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Web Page Generator"));
  painter.setPen(QPen(QColor(255, 255, 255, 200), 2));
  painter.drawLine(100, 84, size.width() - 20, 84);
  return picture;
}

}  // namespace

FrmSplash::FrmSplash(std::function<void()> openMainWindow, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      openMainWindow_(std::move(openMainWindow)),
      picture_(new QLabel(this)) {
  setObjectName("frmSplash");
  setFixedSize(toPixels(kWidth), toPixels(kHeight));
  setFocusPolicy(Qt::StrongFocus);
  picture_->setObjectName("animation1");
  picture_->setPixmap(SplashPicture(devicePixelRatioF()));
  picture_->setGeometry(1, 1, toPixels(kPictureWidth), toPixels(kPictureHeight));
  picture_->installEventFilter(this);

  auto* version = new QLabel(VersionText(), this);
  version->setObjectName("lblVersion");
  version->setStyleSheet(QStringLiteral("color: blue"));
  version->adjustSize();
  version->move(width() - version->width() - 6, height() - version->height() - 2);

  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);  // a coarse timer may fire up to 5 % early
  connect(&timer_, &QTimer::timeout, this, &FrmSplash::finish);
  timer_.start(kShowMs);
}

void FrmSplash::keyPressEvent(QKeyEvent* event) {
  event->accept();
  finish();
}

void FrmSplash::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  finish();
}

bool FrmSplash::eventFilter(QObject* watched, QEvent* event) {
  if (watched == picture_ && event->type() == QEvent::MouseButtonPress) {
    finish();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void FrmSplash::finish() {
  if (finished_) return;
  finished_ = true;
  timer_.stop();
  close();
  if (openMainWindow_) openMainWindow_();
}

void ShowSplash(const std::function<void()>& openMainWindow) {
  auto* splash = new FrmSplash(openMainWindow);
  splash->setAttribute(Qt::WA_DeleteOnClose);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  splash->move(screen.center() - splash->rect().center());
  splash->show();
  splash->activateWindow();
  splash->setFocus();
}

}  // namespace albryn::shell
