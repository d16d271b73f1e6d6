#include "scan_widgets.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "off_thread_call.h"

namespace albryn::imaging {

QString SourceRowText(const ScanDevice& device) {
  constexpr qsizetype kLongestName = 120;
  return device.description + QStringLiteral(" - ") + device.name.simplified().left(kLongestName);
}

std::optional<QString> ChooseScanSource(QWidget* owner, const QList<ScanDevice>& devices, const QString& current) {
  QDialog dialog(owner);
  dialog.setObjectName(QStringLiteral("frmSelectSource"));
  dialog.setWindowTitle(QStringLiteral("Select Source"));
  auto* list = new QListWidget(&dialog);
  list->setObjectName(QStringLiteral("lstSources"));
  for (const ScanDevice& device : devices) {
    auto* entry = new QListWidgetItem(SourceRowText(device), list);
    entry->setData(Qt::UserRole, device.name);
    if (device.name == current) list->setCurrentItem(entry);
  }
  if (!list->currentItem() && list->count() > 0) list->setCurrentRow(0);
  // Wide enough for the longest row, as far as the screen allows.
  const int rows = list->sizeHintForColumn(0) + 2 * list->frameWidth() +
                   list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + list->fontMetrics().averageCharWidth();
  const QRect screen = (owner ? owner->screen() : dialog.screen())->availableGeometry();
  list->setMinimumWidth(std::min(rows, screen.width() * 9 / 10));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Ok)->setEnabled(list->count() > 0);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(list);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
  if (dialog.exec() != QDialog::Accepted || !list->currentItem()) return std::nullopt;
  return list->currentItem()->data(Qt::UserRole).toString();
}

ScanOutcome ScanWithProgress(QWidget* owner, const QString& device, ScanLimits limits) {
  // The scan's thread may outlive this call: a device whose read never returns must not hold
  // the window, so a cancel or the time limit ends the wait at once and the thread ends with
  // its read.
  auto job = std::make_shared<ScanJob>(limits);
  OffThreadCall<ScanOutcome> scan([job, device] { return job->run(device); });

  QProgressDialog progress(QStringLiteral("Scanning..."), QStringLiteral("Cancel"), 0, 0, owner);
  progress.setObjectName(QStringLiteral("frmScanning"));
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(500);
  bool cancelled = false;
  QObject::connect(&progress, &QProgressDialog::canceled, [&] {
    cancelled = true;
    scan.stop();
  });
  const std::optional<ScanOutcome> outcome = scan.wait(limits.time);
  if (cancelled) {
    job->cancel();
    return {ScanOutcome::Kind::Cancelled, {}, {}};
  }
  if (outcome) return *outcome;
  job->cancel();
  return ScanTimedOut(limits.time);
}

}  // namespace albryn::imaging
