#include "image_edit_session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "cache_folder.h"
#include "file_copy.h"
#include "image_operations.h"
#include "paths.h"
#include "picture_file.h"

namespace albryn::imaging {
namespace {

const QString kLineBreak = QStringLiteral("\r\n");

// Whether path names a file inside folder (a save into the work folder would be lost with it).
bool IsInside(const QString& path, const QString& folder) {
  const QString parent = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
  return !parent.isEmpty() && parent == QFileInfo(folder).canonicalFilePath();
}

}  // namespace

QString WorkCopyRoot() { return CacheFolder(); }

ImageEditSession::ImageEditSession(ui::DialogServices& dialogs,
                                   std::function<void(const QString&)> openWithDefaultProgram, QString workRoot)
    : dialogs_(dialogs), openWithDefaultProgram_(std::move(openWithDefaultProgram)), workRoot_(std::move(workRoot)) {}

ImageEditSession::~ImageEditSession() = default;

QString ImageEditSession::imageFileName() const { return FileNameOf(imagePath_); }

bool ImageEditSession::open(const QString& imagePath) {
  imagePath_ = imagePath;
  if (imagePath_.isEmpty()) {
    dialogs_.message(QStringLiteral("No image has been selected for editing."));
    return false;
  }
  const ui::BusyPointer busy(dialogs_);
  const QString failureText = QStringLiteral("Error creating Image work file ") + imagePath_ + kLineBreak;
  QDir().mkpath(workRoot_);
  workFolder_ = std::make_unique<QTemporaryDir>(workRoot_ + QStringLiteral("/edit-XXXXXX"));
  stepsFolder_ = std::make_unique<QTemporaryDir>(workRoot_ + QStringLiteral("/steps-XXXXXX"));
  if (!workFolder_->isValid() || !stepsFolder_->isValid()) {
    dialogs_.message(failureText + DescribeFailure({ImageError::WriteFailed, errno}));
    workFolder_.reset();
    stepsFolder_.reset();
    return true;
  }
  workPath_ = workFolder_->filePath(imageFileName());
  steps_.clear();
  current_ = saved_ = 0;
  if (copyOrReport(imagePath_, workPath_, failureText)) addStep();
  return true;
}

bool ImageEditSession::addStep() {
  if (current_ + 1 < steps_.size()) {  // the undone steps give way
    steps_.resize(current_ + 1);
    if (saved_ > current_) saved_ = -1;
  }
  const QString step = stepsFolder_->filePath(QString::number(steps_.size()));
  if (!copyOrReport(workPath_, step, QStringLiteral("Error keeping the step for Undo ") + imagePath_ + kLineBreak))
    return false;
  steps_ << step;
  current_ = steps_.size() - 1;
  return true;
}

void ImageEditSession::goToStep(qsizetype step) {
  const ui::BusyPointer busy(dialogs_);
  if (copyOrReport(steps_[step], workPath_, QStringLiteral("Error Un-doing Changes ") + imagePath_ + kLineBreak)) {
    current_ = step;
    note_.clear();
  }
}

QString ImageEditSession::statusText() const {
  int width = 0;
  int height = 0;
  GetImageFileSize(workPath_, width, height);
  QString text = QStringLiteral(" Image: ") + imageFileName() + QStringLiteral("  Width: ") + QString::number(width) +
                 QStringLiteral("  Height: ") + QString::number(height);
  if (!note_.isEmpty()) text += QStringLiteral("  -  ") + note_;
  return text;
}

bool ImageEditSession::copyOrReport(const QString& source, const QString& destination, const QString& failureText) {
  const std::optional<CopyFailure> failure = CopyFileOver(source, destination);
  if (failure) dialogs_.message(failureText + DescribeFailure({ImageError::WriteFailed, failure->systemError}));
  return !failure;
}

void ImageEditSession::alter(Alteration alteration, int percent) {
  if (steps_.isEmpty() || (alteration == Alteration::Resize && (percent == 0 || percent == 100))) return;
  const AlterationResult result = ApplyAlteration(dialogs_, alteration, workPath_, percent);
  note_ = result.note();
  // A step that cannot be kept is undone at once: the history always matches the work copy.
  if (result.changed() && !addStep()) goToStep(current_);
}

void ImageEditSession::undo() {
  if (canUndo()) goToStep(current_ - 1);
}

void ImageEditSession::redo() {
  if (canRedo()) goToStep(current_ + 1);
}

void ImageEditSession::revert() {
  if (steps_.isEmpty()) return;
  const ui::BusyPointer busy(dialogs_);
  if (!copyOrReport(imagePath_, workPath_, QStringLiteral("Error Un-doing Changes ") + imagePath_ + kLineBreak)) return;
  note_.clear();
  if (addStep()) {
    saved_ = current_;
  } else {
    goToStep(current_);
  }
}

bool ImageEditSession::save() {
  const ui::BusyPointer busy(dialogs_);
  if (!copyOrReport(workPath_, imagePath_, QStringLiteral("Error saving ") + imagePath_ + kLineBreak)) return false;
  saved_ = current_;
  savedOnce_ = true;
  return true;
}

void ImageEditSession::saveAs() {
  const std::optional<QString> chosen = dialogs_.saveFile({
      .title = ui::kDefaultCaption,
      .filter = QStringLiteral("Jpg (*.jpg)|*.jpg|All (*.*)|*.*"),
      .defaultExtension = QStringLiteral("Jpg"),
      .initialName = {},
      .initialFolder = FolderOf(imagePath_),
      .confirmOverwrite = true,
  });
  if (!chosen) return;
  const ui::BusyPointer busy(dialogs_);
  const QString failureText = QStringLiteral("Error saving ") + *chosen + kLineBreak;
  if (workFolder_ && (IsInside(*chosen, workFolder_->path()) || IsInside(*chosen, stepsFolder_->path()))) {
    dialogs_.message(failureText + DescribeFailure({ImageError::WriteFailed, EINVAL}));
    return;
  }
  if (!copyOrReport(workPath_, *chosen, failureText)) return;
  imagePath_ = *chosen;
  const QString renamed = workFolder_->filePath(imageFileName());
  if (renamed == workPath_ || QFile::rename(workPath_, renamed)) workPath_ = renamed;
  saved_ = current_;
}

bool ImageEditSession::close() {
  if (changed() && dialogs_.message(QStringLiteral("Save Changes?"), ui::MessageIcon::Information,
                                   ui::MessageButtons::YesNo, QStringLiteral("Image Changed")) == ui::Answer::Yes &&
      !save()) {
    return false;
  }
  workFolder_.reset();  // removes the work copy and the steps with their folders
  stepsFolder_.reset();
  workPath_.clear();
  steps_.clear();
  current_ = saved_ = 0;
  return true;
}

bool ImageEditSession::externalEdit() {
  // Closing first offers the unsaved changes for saving, so the outside program gets the picture
  // with them; a save after it had loaded the file would be undone by its own save.
  const QString picture = imagePath_;
  if (!close()) return false;
  openWithDefaultProgram_(picture);
  return true;
}

}  // namespace albryn::imaging
