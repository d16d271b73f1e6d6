#include "generate_command.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>
#include <memory>

#include "album_thumbnail.h"

namespace albryn::webgen {

namespace {

// The count of thumbnails made. Updating it never processes events, so no other call of the
// progress callback can run (and close the dialog) in the middle of an update; the event loop
// that waits for the thumbnails paints it. It cannot be closed by the user while the pictures
// are being made.
class ThumbnailProgressDialog : public QDialog {
 public:
  explicit ThumbnailProgressDialog(QWidget* owner) : QDialog(owner) {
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
  }

  void showCount(int done, int total) {
    label_->setText(QStringLiteral("Making thumbnails: %1 of %2").arg(done).arg(total));
    bar_->setRange(0, total);
    bar_->setValue(done);
  }

  void reject() override {}  // Escape does not hide a dialog that is still counting

 private:
  QLabel* label_ = nullptr;
  QProgressBar* bar_ = nullptr;
};

// The dialog shared by the copies of one progress callback; it goes when all are done or with
// the last copy, whichever comes first.
struct SharedDialog {
  QPointer<ThumbnailProgressDialog> dialog;
  ~SharedDialog() { delete dialog.data(); }
};

}  // namespace

ThumbnailProgress ProgressDialogFor(QWidget* owner) {
  auto shared = std::make_shared<SharedDialog>();
  return [owner, shared](int done, int total) {
    if (!shared->dialog && done < total) {
      shared->dialog = new ThumbnailProgressDialog(owner);
      shared->dialog->show();
    }
    if (!shared->dialog) return;
    shared->dialog->showCount(done, total);
    if (done >= total) delete shared->dialog.data();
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
  GenerateAlbum(choice->style, input, state, genhtmlEntry,
                {dialogs, resize ? resize : ResizeFunction(MakeAlbumThumbnail), ProgressDialogFor(owner)});
  return choice;
}

}  // namespace albryn::webgen
