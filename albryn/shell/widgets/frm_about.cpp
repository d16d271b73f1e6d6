#include "frm_about.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "layout_units.h"
#include "program_version.h"

namespace albryn::shell {
namespace {

constexpr int kWidth = 6450, kHeight = 4515;  // layout units

QLabel* Label(const char* name, const QString& text, const QString& style, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setStyleSheet(style);
  return label;
}

QPushButton* Button(const char* name, const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  return button;
}

}  // namespace

QString AboutDescription() {
  const QString br = QStringLiteral("\r\n");
  return "Welcome to " + kProgramTitle + br +
         "This software is designed to Generate the HTML Web Pages to display a set of Digital Camera Images "
         "you have added to the Image List. " +
         br +
         "The Generated HTML Files along with the selected Images can be uploaded to your web site or used "
         "from a local hard drive." +
         br + br + br + br + br + "NOTE:  File Names containing Spaces or Apostrophes are not compatible with "
         "Internet Web Pages." + br;
}

FrmAbout::FrmAbout(std::function<void()> systemInfo, std::function<void(QWidget* owner)> help, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      help_(Button("cmdHelp", tr("More &Help"), this)) {
  setObjectName("frmAbout");
  setWindowTitle(tr("About ") + kProgramTitle);
  setFixedSize(toPixels(kWidth), toPixels(kHeight));

  auto* icon = new QLabel(this);
  icon->setObjectName("picIcon");
  // At the screen's own pixel count, from the 128-pixel drawing above the usual density, so that
  // it is not scaled up from 64 pixels.
  const qreal ratio = devicePixelRatioF();
  QPixmap picture(ratio > 1 ? QStringLiteral(":/pictures/icon@2x.png") : QStringLiteral(":/pictures/icon.png"));
  picture = picture.scaled(QSize(64, 64) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  picture.setDevicePixelRatio(ratio);
  icon->setPixmap(picture);
  auto* title = Label("lblTitle", kProgramTitle,
                      "color: blue; background: black; border: 1px solid gray; font-weight: bold; "
                      "font-size: 16.5pt; padding: 4px",
                      this);
  title->setAlignment(Qt::AlignCenter);
  auto* version = Label("lblVersion", VersionText(), {}, this);
  auto* description = Label("lblDescription", AboutDescription(),
                            "color: white; background: black; border: 1px solid gray; padding: 4px", this);
  description->setWordWrap(true);
  description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* webSite = new QLineEdit("WEB: " + kWebAddress + "   E-Mail: " + kEMailAddress, this);
  webSite->setObjectName("txtWebSite");
  webSite->setReadOnly(true);
  webSite->setAlignment(Qt::AlignCenter);
  QPushButton* ok = Button("cmdOK", tr("&OK"), this);
  QPushButton* sysInfo = Button("cmdSysInfo", tr("&System Info"), this);
  ok->setDefault(true);

  auto* layout = new QGridLayout(this);
  layout->addWidget(icon, 0, 0, Qt::AlignTop);
  layout->addWidget(title, 0, 1);
  layout->addWidget(version, 1, 1);
  layout->addWidget(description, 2, 0, 1, 2);
  layout->addWidget(webSite, 3, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* b : {ok, sysInfo, help_}) buttons->addWidget(b);
  layout->addLayout(buttons, 4, 0, 1, 2);
  layout->setRowStretch(2, 1);

  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(sysInfo, &QPushButton::clicked, this, std::move(systemInfo));
  connect(help_, &QPushButton::clicked, this, [this, help = std::move(help)] { help(this); });
}

void FrmAbout::keyPressEvent(QKeyEvent* event) {
  // "More &Help" is the cancel button: Escape runs it and the window stays.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    help_->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace albryn::shell
