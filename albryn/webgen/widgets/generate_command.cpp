#include "generate_command.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "album_thumbnail.h"

namespace albryn::webgen {

namespace {

// The count of thumbnails made. Updating it never processes events, so no other call of the
// progress callback can run (and close the dialog) in the middle of an update; the event loop
// that waits for the thumbnails paints it. Its Cancel button (and Escape) raise the cancel flag;
// the dialog stays until the generation has stopped.
class ThumbnailProgressDialog : public QDialog {
 public:
  ThumbnailProgressDialog(QWidget* owner, std::atomic<bool>* cancel) : QDialog(owner), cancel_(cancel) {
    setObjectName(QStringLiteral("thumbnailProgress"));
    setWindowTitle(ui::kDefaultCaption);
    setWindowModality(Qt::WindowModal);
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
    label_ = new QLabel(this);
    bar_ = new QProgressBar(this);
    bar_->setMinimumWidth(300);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addWidget(bar_);
    if (!cancel_) return;
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("cancelGeneration"));
    connect(cancelButton_, &QPushButton::clicked, this, &ThumbnailProgressDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancelButton_);
    layout->addLayout(buttons);
  }

  void showCount(const ThumbnailCount& count) {
    label_->setText(ProgressText(count));
    bar_->setRange(0, count.checking ? 0 : count.toMake);  // busy while checking
    bar_->setValue(count.done);
  }

  // Cancel and Escape: the generation stops; the dialog goes when it has.
  void reject() override {
    if (!cancel_ || cancel_->exchange(true)) return;
    cancelButton_->setEnabled(false);
    label_->setText(QStringLiteral("Cancelling\u2026"));
  }

 private:
  std::atomic<bool>* cancel_;
  QLabel* label_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
};

// The dialog shared by the copies of one progress callback; it goes when all are done or with
// the last copy, whichever comes first.
struct SharedDialog {
  QPointer<ThumbnailProgressDialog> dialog;
  ~SharedDialog() { delete dialog.data(); }
};

}  // namespace

ThumbnailProgress ProgressDialogFor(QWidget* owner, std::atomic<bool>* cancel) {
  auto shared = std::make_shared<SharedDialog>();
  return [owner, shared, cancel](const ThumbnailCount& count) {
    const bool finished = !count.checking && count.done >= count.toMake;
    if (!shared->dialog && !finished) {
      shared->dialog = new ThumbnailProgressDialog(owner, cancel);
      shared->dialog->show();
    }
    if (!shared->dialog) return;
    if (!cancel || !cancel->load()) shared->dialog->showCount(count);
    if (finished) delete shared->dialog.data();
  };
}

std::optional<StyleChoice> GenerateCommand::run(AlbumInput input, GenerationState& state,
                                                QString& genhtmlEntry) {
  bool& autoSpace = input.options.autoSpaceReplacement;
  const auto followAutoSpace = [&](bool on) {
    autoSpace = on;
    if (setAutoSpace) setAutoSpace(on);
  };
  const std::optional<StyleChoice> choice =
      askStyle ? askStyle(autoSpace, followAutoSpace)
               : StyleChooser::Ask(autoSpace, followAutoSpace, owner);
  if (!choice) return std::nullopt;
  input.options.thumbnails = choice->thumbnails;
  input.options.drivePaths = choice->drivePaths;
  input.options.linkOriginals = choice->linkOriginals;
  std::atomic<bool> cancel = false;
  GenerateAlbum(choice->style, input, state, genhtmlEntry,
                {dialogs, resize ? resize : ResizeFunction(MakeAlbumThumbnail), ProgressDialogFor(owner, &cancel),
                 kAlbumThumbnailShape, &cancel});
  return choice;
}

}  // namespace albryn::webgen
