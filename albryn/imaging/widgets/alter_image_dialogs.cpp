#include "alter_image_dialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QSignalBlocker>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace albryn::imaging {
namespace {

// Sizes are given in twips (1440 to the inch); like the main window, 10 make a pixel.
int pixels(int twips) { return twips / 10; }

// A dialog that closes only by its buttons: a title but no close box.
constexpr Qt::WindowFlags kButtonsOnly = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

QLabel* wrappedLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignHCenter);
  return label;
}

}  // namespace

AlterImageWarning::AlterImageWarning(bool showWarning, std::function<void(bool)> showWarningClicked, QWidget* owner)
    : QDialog(owner, kButtonsOnly | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("frmAlterImageWarning"));
  setWindowTitle(QStringLiteral("Alter Image Warning!"));
  auto* warning = wrappedLabel(QStringLiteral("WARNING!"), this);
  QFont font = warning->font();
  font.setUnderline(true);
  warning->setFont(font);
  warning->setStyleSheet(QStringLiteral("color: red"));
  auto* question = wrappedLabel(QStringLiteral("Continue with Image Alteration?"), this);
  font = question->font();
  font.setBold(true);
  question->setFont(font);
  auto* show = new QCheckBox(QStringLiteral("Show Warning"), this);
  show->setObjectName(QStringLiteral("chkShowWarning"));
  show->setChecked(showWarning);
  auto* ok = new QPushButton(QStringLiteral("&OK"), this);
  ok->setObjectName(QStringLiteral("cmdOK"));
  auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
  cancel->setObjectName(QStringLiteral("cmdCancel"));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(warning);
  layout->addWidget(wrappedLabel(QStringLiteral("The Rotate, Flip, Resize, Gamma, Sharpen and Grayscale Functions will "
                                                "Permanently Alter the Image.             We suggest making backup copies "
                                                "of images."),
                                 this));
  layout->addWidget(wrappedLabel(
      QStringLiteral("NOTE: Cancel Alter Image and Double Click on Image Preview Window to Edit with Undo Ability."), this));
  layout->addWidget(question);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(show);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  setFixedWidth(pixels(4080));
  setMinimumHeight(pixels(2250));

  connect(show, &QCheckBox::clicked, this, [showWarningClicked = std::move(showWarningClicked)](bool on) {
    showWarningClicked(on);
  });
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int AskAlterImageWarning(QWidget* owner, bool showWarning, const std::function<void(bool)>& showWarningClicked) {
  AlterImageWarning dialog(showWarning, showWarningClicked, owner);
  return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

ResizePercentDialog::ResizePercentDialog(ui::DialogServices& dialogs, QWidget* owner)
    : QDialog(owner, kButtonsOnly), dialogs_(dialogs), slider_(new QSlider(Qt::Horizontal, this)), value_(new QLineEdit(this)) {
  setObjectName(QStringLiteral("frmResizePercent"));
  setWindowTitle(QStringLiteral("Resize Image (% of Original Size)"));
  slider_->setObjectName(QStringLiteral("Slider1"));
  slider_->setRange(0, 20);
  slider_->setValue(20);
  slider_->setTickPosition(QSlider::TicksBelow);
  value_->setObjectName(QStringLiteral("txtValue"));
  value_->setAlignment(Qt::AlignCenter);
  value_->setMaxLength(3);
  value_->setValidator(new QIntValidator(0, 100, value_));
  value_->setText(QStringLiteral("100"));
  value_->setFixedWidth(pixels(600));
  auto* ok = new QPushButton(QStringLiteral("&OK"), this);
  ok->setObjectName(QStringLiteral("cmdOK"));
  auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
  cancel->setObjectName(QStringLiteral("cmdCancel"));

  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Value"), this), 0, 1, Qt::AlignHCenter);
  layout->addWidget(slider_, 1, 0);
  layout->addWidget(value_, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancel);
  buttons->addWidget(ok);
  layout->addLayout(buttons, 2, 0, 1, 2);
  setMinimumSize(pixels(3000), pixels(720));

  // The slider moves in steps of 5 percent; a typed value may lie between them.
  connect(slider_, &QSlider::valueChanged, this, [this](int position) {
    if (value_->text().toInt() / 5 != position) value_->setText(QString::number(position * 5));
  });
  connect(value_, &QLineEdit::textEdited, this, [this](const QString& text) {
    const QSignalBlocker quiet(slider_);
    slider_->setValue(text.toInt() / 5);
  });
  connect(ok, &QPushButton::clicked, this, [this] {
    if (value_->text().toInt() < 1) {
      dialogs_.message(QStringLiteral("Enter a size from 1 to 100 percent."), ui::MessageIcon::Warning,
                       ui::MessageButtons::Ok, windowTitle());
      value_->setFocus();
      return;
    }
    percent_ = QString::number(value_->text().toInt());
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, [this] {
    percent_ = QStringLiteral("100");
    reject();
  });
}

QString AskResizePercent(QWidget* owner, ui::DialogServices& dialogs) {
  ResizePercentDialog dialog(dialogs, owner);
  dialog.exec();
  return dialog.percent();
}

}  // namespace albryn::imaging
