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
  if (!workFolder_->isValid()) {
    dialogs_.message(failureText + DescribeFailure({ImageError::WriteFailed, errno}));
    workFolder_.reset();
    return true;
  }
  workPath_ = workFolder_->filePath(imageFileName());
  copyOrReport(imagePath_, workPath_, failureText);
  changed_ = false;
  return true;
}

QString ImageEditSession::statusText() const {
  int width = 0;
  int height = 0;
  GetImageFileSize(workPath_, width, height);
  return QStringLiteral(" Image:") + imageFileName() + QStringLiteral("  Widh:") + QString::number(width) +
         QStringLiteral("  Height:") + QString::number(height);
}

bool ImageEditSession::copyOrReport(const QString& source, const QString& destination, const QString& failureText) {
  const std::optional<CopyFailure> failure = CopyFileOver(source, destination);
  if (failure) dialogs_.message(failureText + DescribeFailure({ImageError::WriteFailed, failure->systemError}));
  return !failure;
}

void ImageEditSession::alter(Alteration alteration, int percent) {
  if (alteration == Alteration::Resize && (percent == 0 || percent == 100)) return;
  const ui::BusyPointer busy(dialogs_);
  ApplyAlteration(alteration, workPath_, percent);  // a failure leaves the work copy as it was
  changed_ = true;
}

void ImageEditSession::undo() {
  const ui::BusyPointer busy(dialogs_);
  if (copyOrReport(imagePath_, workPath_, QStringLiteral("Error Un-doing Changes ") + imagePath_ + kLineBreak)) {
    changed_ = false;
  }
}

bool ImageEditSession::save() {
  const ui::BusyPointer busy(dialogs_);
  if (!copyOrReport(workPath_, imagePath_, QStringLiteral("Error saving ") + imagePath_ + kLineBreak)) return false;
  changed_ = false;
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
  if (workFolder_ && IsInside(*chosen, workFolder_->path())) {
    dialogs_.message(failureText + DescribeFailure({ImageError::WriteFailed, EINVAL}));
    return;
  }
  if (!copyOrReport(workPath_, *chosen, failureText)) return;
  imagePath_ = *chosen;
  const QString renamed = workFolder_->filePath(imageFileName());
  if (renamed == workPath_ || QFile::rename(workPath_, renamed)) workPath_ = renamed;
  changed_ = false;
}

bool ImageEditSession::close() {
  if (changed_ && dialogs_.message(QStringLiteral("Save Changes?"), ui::MessageIcon::Information,
                                   ui::MessageButtons::YesNo, QStringLiteral("Image Changed")) == ui::Answer::Yes &&
      !save()) {
    return false;
  }
  changed_ = false;
  workFolder_.reset();  // removes the work copy with its folder
  workPath_.clear();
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
