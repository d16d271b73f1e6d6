#include "qt_dialog_services.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "box_text.h"
#include "caption_width.h"
#include "file_filter.h"

namespace albryn::ui {
namespace {

QMessageBox::Icon qtIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Critical: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons qtButtons(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::Ok: return QMessageBox::Ok;
    case MessageButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageButtons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    case MessageButtons::AbortRetryIgnore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case MessageButtons::SaveDiscardCancel: return QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel;
  }
  return QMessageBox::Ok;
}

Answer fromQt(int button, MessageButtons buttons) {
  switch (button) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Retry: return Answer::Retry;
    case QMessageBox::Abort: return Answer::Abort;
    case QMessageBox::Ignore: return Answer::Ignore;
    case QMessageBox::Save: return Answer::Save;
    case QMessageBox::Discard: return Answer::Discard;
    default: return cancelAnswer(buttons);
  }
}

// The font dialog with a colour choice beside the font's own effects.
class FontAndColourDialog : public QDialog {
 public:
  FontAndColourDialog(const FontChoice& initial, QWidget* parent)
      : QDialog(parent), colour_(initial.colour), askedFamily_(initial.family) {
    setWindowTitle(QObject::tr("Font"));
    fonts_ = new QFontDialog(this);
    fonts_->setWindowFlags(Qt::Widget);
    fonts_->setOptions(QFontDialog::NoButtons);
    QFont font(initial.family);
    // A family this machine lacks ("Arial") would open at the dialog's first family in its
    // plain style: open at the family that stands in for it, with the size and style asked for.
    if (!QFontDatabase::hasFamily(initial.family)) {
      standIn_ = QFontInfo(font).family();
      font.setFamily(standIn_);
    }
    if (initial.pointSize > 0) font.setPointSizeF(initial.pointSize);
    font.setBold(initial.bold);
    font.setItalic(initial.italic);
    font.setUnderline(initial.underline);
    font.setStrikeOut(initial.strikeOut);
    fonts_->setCurrentFont(font);

    auto* colourButton = new QPushButton(QObject::tr("Colour..."), this);
    showColour(colourButton);
    connect(colourButton, &QPushButton::clicked, this, [this, colourButton] {
      const QColor c = QColorDialog::getColor(colour_, this);
      if (c.isValid()) colour_ = c;
      showColour(colourButton);
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fonts_);
    layout->addWidget(colourButton, 0, Qt::AlignLeft);
    layout->addWidget(buttons);
  }

  FontChoice choice() const {
    const QFont f = fonts_->currentFont();
    // Keeping the stand-in keeps the family asked for.
    const QString family = !standIn_.isEmpty() && f.family() == standIn_ ? askedFamily_ : f.family();
    return FontChoice{family, f.pointSizeF(), f.bold(), f.italic(), f.underline(), f.strikeOut(), colour_};
  }

 private:
  void showColour(QPushButton* button) const {
    QPixmap swatch(16, 16);
    swatch.fill(colour_);
    button->setIcon(QIcon(swatch));
  }

  QFontDialog* fonts_ = nullptr;
  QColor colour_;
  QString askedFamily_;
  QString standIn_;  // the family shown for an asked family this machine lacks
};

}  // namespace

Answer QtDialogServices::message(const Message& m) {
  const BoxText shown = SplitLongList(QString(m.text).replace("\r\n", "\n"));
  QMessageBox box(qtIcon(m.icon), shownCaption(m.caption), shown.text, qtButtons(m.buttons), parent_);
  box.setTextFormat(Qt::PlainText);
  box.setDetailedText(shown.details);
  // The platform theme names Discard differently ("Close without Saving", "Discard"); the
  // question always offers the same three words.
  if (QAbstractButton* discard = box.button(QMessageBox::Discard)) discard->setText(QObject::tr("Do&n't Save"));
  FitWidthToCaption(box);
  return fromQt(box.exec(), m.buttons);
}

std::optional<QString> QtDialogServices::runFileDialog(const FileRequest& r, bool save) {
  QFileDialog dialog(parent_, shownFileDialogTitle(r, save));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // The overwrite question is asked below, after the default extension is added.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  const QStringList filters = qtNameFilters(r.filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);

  const QFileInfo initial(r.initialName);
  if (r.initialName.contains('/')) {
    dialog.setDirectory(initial.absolutePath());
  } else if (!r.initialFolder.isEmpty()) {
    dialog.setDirectory(r.initialFolder);
  }
  if (!r.initialName.isEmpty()) dialog.selectFile(initial.fileName());

  for (;;) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString path = dialog.selectedFiles().constFirst();
    if (!save) return path;
    const std::optional<QString> chosen = finishSave(
        *this, r, path, int(filters.indexOf(dialog.selectedNameFilter())), dialog.windowTitle());
    if (chosen) return chosen;
    dialog.selectFile(QFileInfo(path).fileName());
  }
}

std::optional<QString> QtDialogServices::openFile(const FileRequest& r) { return runFileDialog(r, false); }

std::optional<QString> QtDialogServices::saveFile(const FileRequest& r) { return runFileDialog(r, true); }

std::optional<QStringList> QtDialogServices::openFiles(const FileRequest& r) {
  QFileDialog dialog(parent_, shownFileDialogTitle(r, false));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  const QStringList filters = qtNameFilters(r.filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  if (!r.initialFolder.isEmpty()) dialog.setDirectory(r.initialFolder);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles();
}

std::optional<QString> QtDialogServices::chooseFolder(const FileRequest& r) {
  QFileDialog dialog(parent_, shownCaption(r.title));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  if (!r.initialFolder.isEmpty()) dialog.setDirectory(r.initialFolder);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtDialogServices::input(const InputRequest& r) {
  QInputDialog dialog(parent_);
  dialog.setWindowTitle(shownCaption(r.caption));
  dialog.setLabelText(r.prompt);
  dialog.setTextValue(r.proposed);
  if (r.secret) dialog.setTextEchoMode(QLineEdit::Password);
  (void)dialog.minimumSizeHint();  // an input box builds its layout on first measure
  FitWidthToCaption(dialog);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.textValue();
}

std::optional<QColor> QtDialogServices::chooseColour(const QColor& initial) {
  const QColor c = QColorDialog::getColor(initial, parent_);
  if (!c.isValid()) return std::nullopt;
  return c;
}

std::optional<FontChoice> QtDialogServices::chooseFont(const FontChoice& initial) {
  FontAndColourDialog dialog(initial, parent_);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.choice();
}

void QtDialogServices::beginBusy(BusyKind kind) {
  QApplication::setOverrideCursor(kind == BusyKind::Hourglass ? Qt::WaitCursor : Qt::BusyCursor);
}

void QtDialogServices::endBusy() { QApplication::restoreOverrideCursor(); }

}  // namespace albryn::ui
