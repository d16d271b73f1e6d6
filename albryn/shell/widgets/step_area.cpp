#include "step_area.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "preview_box.h"

namespace albryn::shell {
namespace {

struct StepInfo {
  const char* buttonName;
  const char* caption;
  const char* lampName;
};

const StepInfo kSteps[kLampCount] = {
    {"cmdColors", "&Select Title, Fonts, Backgrounds", "LEDselectColor"},
    {"cmdSelectImages", "Select Digital &Images", "LEDselectImages"},
    {"cmdGenerateHtml", "&Generate Albryn Web Page", "LEDgenWebPage"},
    {"cmdPreview", "&Pre-View Web Page", "LEDpreView"},
    {"cmdFtpUpload", "&Upload to Web Site (FTP)", "LEDupload"},
};

// The described sizes, kept as the smallest the controls get.
constexpr int kLampSize = 14;
constexpr int kButtonWidth = 250;
constexpr int kButtonHeight = 30;
constexpr int kEditHtmlWidth = 80;
constexpr int kPreviewWidth = 190;

void paintLamp(QFrame* lamp, bool green) {
  QPalette palette = lamp->palette();
  palette.setColor(QPalette::Window, green ? QColor(0, 255, 0) : QColor(0, 0, 0));
  lamp->setPalette(palette);
}

}  // namespace

StepArea::StepArea(QWidget* parent) : QGroupBox(tr("Web Page Options"), parent) {
  auto* grid = new QGridLayout(this);
  for (int i = 0; i < kLampCount; ++i) {
    grid->addWidget(new QLabel(tr("Step %1:").arg(i + 1), this), i, 0);

    lamps_[i] = new QFrame(this);
    lamps_[i]->setObjectName(kSteps[i].lampName);
    lamps_[i]->setFrameShape(QFrame::Box);
    lamps_[i]->setAutoFillBackground(true);
    lamps_[i]->setFixedSize(kLampSize, kLampSize);
    paintLamp(lamps_[i], false);
    grid->addWidget(lamps_[i], i, 1);

    buttons_[i] = new QPushButton(tr(kSteps[i].caption), this);
    buttons_[i]->setObjectName(kSteps[i].buttonName);
    buttons_[i]->setMinimumSize(kButtonWidth, kButtonHeight);
    grid->addWidget(buttons_[i], i, 2);
  }
  editHtml_ = new QPushButton(tr("&Edit HTML"), this);
  editHtml_->setObjectName("cmdEditHTML");
  editHtml_->setMinimumSize(kEditHtmlWidth, kButtonHeight);
  grid->addWidget(editHtml_, int(Lamp::PreView), 3);

  // The preview takes what the window gives beyond the step rows.
  auto* previewColumn = new QVBoxLayout;
  previewCaption_ = new QLabel(this);
  previewCaption_->setObjectName("lblImage");
  previewCaption_->setAlignment(Qt::AlignCenter);
  previewColumn->addWidget(previewCaption_);
  preview_ = new PreviewBox(this);
  preview_->setFrameShape(QFrame::StyledPanel);
  preview_->setMinimumWidth(kPreviewWidth);
  previewColumn->addWidget(preview_, 1);
  grid->addLayout(previewColumn, 0, 4, kLampCount + 1, 1);
  grid->setColumnStretch(4, 1);
  // The rows keep their height; a taller area gives its height to the preview.
  grid->setRowStretch(kLampCount, 1);
  setMinimumHeight(sizeHint().height());
}

void StepArea::showLamps(const Lamps& lamps) {
  for (int i = 0; i < kLampCount; ++i) paintLamp(lamps_[i], lamps.isGreen(Lamp(i)));
}

void StepArea::showLogo() {
  // Above the usual density the box is scaled from the 480 x 360 drawing, not the 240 x 180 one.
  const bool dense = preview_->devicePixelRatioF() > 1;
  const QString logo = dense ? QStringLiteral(":/pictures/logo@2x.png") : QStringLiteral(":/pictures/logo.png");
  preview_->showImage(QPixmap(logo));
}

void StepArea::resetPreview() {
  previewCaption_->clear();
  showLogo();
}

}  // namespace albryn::shell
