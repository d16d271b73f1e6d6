#include "scan_commands.h"

#include <QDir>
#include <QFileInfo>
#include <cstring>

#include "image_operations.h"
#include "off_thread_call.h"
#include "paths.h"

namespace albryn::imaging {
namespace {

const QString kOptions = QStringLiteral("Options");
const QString kSaveCaption = QStringLiteral("Save Scanned Picture");

// The picture's pixels as rows of RGB bytes without padding between them.
QByteArray RgbBytes(const QImage& picture) {
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
  const qsizetype row = qsizetype(rgb.width()) * 3;
  QByteArray bytes(row * rgb.height(), Qt::Uninitialized);
  for (int y = 0; y < rgb.height(); ++y) std::memcpy(bytes.data() + row * y, rgb.constScanLine(y), std::size_t(row));
  return bytes;
}

}  // namespace

QString ProposedScanName(const QString& folder, const QDateTime& when) {
  const QString stem = QStringLiteral("scan-") + when.toString(QStringLiteral("yyyy-MM-dd-HHmm"));
  QString name = stem + QStringLiteral(".jpg");
  // A bound, in case the folder holds thousands of scans of one minute; the save dialog still
  // asks before replacing any file.
  for (int n = 2; n <= 1000 && QFileInfo::exists(JoinFolder(folder, name)); ++n) {
    name = stem + QStringLiteral("-%1.jpg").arg(n);
  }
  return name;
}

ScanCommands::ScanCommands(ui::DialogServices& dialogs, SettingsStore& store, ScanHooks hooks, DeviceListing listing)
    : dialogs_(dialogs), store_(store), hooks_(std::move(hooks)), listing_(std::move(listing)) {}

void ScanCommands::report(const ScanError& error) {
  dialogs_.message(QString::number(error.status) + QStringLiteral(" : ") + error.description);
}

void ScanCommands::selectSource() {
  std::optional<DeviceList> listed;
  {
    const ui::BusyPointer busy(dialogs_);
    OffThreadCall<DeviceList> listing(listing_.list);
    listed = listing.wait(listing_.timeLimit, QEventLoop::ExcludeUserInputEvents);
  }
  if (!listed) {
    dialogs_.message(QStringLiteral("The scanners and cameras could not be listed within %1; check that they are "
                                    "connected and try again.")
                         .arg(DurationText(listing_.timeLimit)),
                     ui::MessageIcon::Warning);
    return;
  }
  const DeviceList& list = *listed;
  if (list.error) {
    report(*list.error);
    return;
  }
  const QString current = store_.find(kOptions, kScanSourceKey).value_or(QString());
  if (const std::optional<QString> chosen = hooks_.chooseSource(list.devices, current)) {
    store_.write(kOptions, kScanSourceKey, *chosen);
  }
}

void ScanCommands::acquire() {
  const ScanOutcome outcome = hooks_.scan(store_.find(kOptions, kScanSourceKey).value_or(QString()));
  switch (outcome.kind) {
    case ScanOutcome::Kind::Picture:
      hooks_.showAcquired(outcome.picture);
      offerToSave(outcome.picture);
      break;
    case ScanOutcome::Kind::Failed: report(outcome.error); break;
    case ScanOutcome::Kind::TimedOut: dialogs_.message(outcome.error.description, ui::MessageIcon::Warning); break;
    case ScanOutcome::Kind::NoDevice:
    case ScanOutcome::Kind::Cancelled: break;
  }
}

QString ScanCommands::folderToPropose() const {
  const QString remembered = store_.find(kOptions, kScanFolderKey).value_or(QString());
  if (!remembered.isEmpty() && QFileInfo(remembered).isDir()) return remembered;
  const QString fallback = hooks_.defaultFolder ? hooks_.defaultFolder() : QString();
  return QFileInfo(fallback).isDir() ? fallback : QDir::homePath();
}

void ScanCommands::offerToSave(const QImage& picture) {
  const ui::Answer save = dialogs_.message(
      QStringLiteral("Save the scanned picture as a JPEG file and add it to the image list?\n\n"
                     "Choose No to keep it on the clipboard only."),
      ui::MessageIcon::Question, ui::MessageButtons::YesNo, kSaveCaption);
  if (save != ui::Answer::Yes) return;
  const QString folder = folderToPropose();
  const std::optional<QString> path =
      dialogs_.saveFile({kSaveCaption, QStringLiteral("JPEG Pictures|*.jpg;*.jpeg"), QStringLiteral("jpg"),
                         JoinFolder(folder, ProposedScanName(folder, hooks_.now())), folder, true});
  if (!path) return;
  QString failed;
  {
    const ui::BusyPointer busy(dialogs_);
    failed = WriteRgbJpegFile(RgbBytes(picture), picture.width(), picture.height(), kScanJpegQuality, *path);
  }
  if (!failed.isEmpty()) {
    dialogs_.message(QStringLiteral("The scanned picture could not be saved as %1. %2\n\nIt is still on the clipboard.")
                         .arg(*path, LastImageFailureReason()),
                     ui::MessageIcon::Warning, ui::MessageButtons::Ok, kSaveCaption);
    return;
  }
  store_.write(kOptions, kScanFolderKey, QFileInfo(*path).absolutePath());
  hooks_.addToImageList(*path);
}

}  // namespace albryn::imaging
