#include "frm_tip.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

#include "layout_units.h"
#include "tips.h"

namespace albryn::shell {
namespace {

constexpr int kWidthUnits = 4380;
constexpr int kHeightUnits = 2610;

}  // namespace

FrmTip::FrmTip(SettingsStore& store, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      store_(store),
      tipText_(new QLabel),
      loadAtStartup_(new QCheckBox(QStringLiteral("&Show Tips at Startup"))) {
  setObjectName("frmTip");
  setWindowTitle(kCaption);
  setFixedSize(toPixels(kWidthUnits), toPixels(kHeightUnits));

  // The white panel: the heading and the tip.
  auto* panel = new QFrame;
  panel->setFrameShape(QFrame::StyledPanel);
  panel->setAutoFillBackground(true);
  QPalette white = panel->palette();
  white.setColor(QPalette::Window, Qt::white);
  white.setColor(QPalette::WindowText, Qt::black);
  panel->setPalette(white);
  auto* heading = new QLabel(QStringLiteral("Did you know..."));
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  tipText_->setObjectName("lblTipText");
  tipText_->setTextFormat(Qt::PlainText);
  tipText_->setWordWrap(true);
  tipText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* panelLayout = new QVBoxLayout(panel);
  panelLayout->addWidget(heading);
  panelLayout->addWidget(tipText_, 1);

  loadAtStartup_->setObjectName("chkLoadTipsAtStartup");
  loadAtStartup_->setChecked(true);
  auto* next = new QPushButton(QStringLiteral("&Next Tip"));
  next->setObjectName("cmdNextTip");
  next->setAutoDefault(false);
  // Enter and Escape both close the window, as OK does.
  auto* ok = new QPushButton(QStringLiteral("OK"));
  ok->setObjectName("cmdOK");
  ok->setDefault(true);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(loadAtStartup_);
  buttons->addStretch();
  buttons->addWidget(next);
  buttons->addWidget(ok);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(panel, 1);
  layout->addLayout(buttons);

  // A click (not the check set above) stores the choice at once.
  connect(loadAtStartup_, &QCheckBox::clicked, this, [this](bool checked) { StoreShowTipsAtStartup(store_, checked); });
  connect(next, &QPushButton::clicked, this, &FrmTip::showRandomTip);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  showRandomTip();
}

void FrmTip::showRandomTip() {
  const QStringList& tips = TipTexts();
  currentTip_ = PickTip(int(tips.size()), *QRandomGenerator::global());
  if (currentTip_ > 0) tipText_->setText(tips[currentTip_ - 1]);
}

void ShowTipOfDay(SettingsStore& store, QWidget* owner) {
  FrmTip tip(store, owner);
  tip.exec();
}

}  // namespace albryn::shell
