#include "scan_widgets.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>
#include <mutex>
#include <thread>

namespace albryn::imaging {

std::optional<QString> ChooseScanSource(QWidget* owner, const QList<ScanDevice>& devices, const QString& current) {
  QDialog dialog(owner);
  dialog.setObjectName(QStringLiteral("frmSelectSource"));
  dialog.setWindowTitle(QStringLiteral("Select Source"));
  auto* list = new QListWidget(&dialog);
  list->setObjectName(QStringLiteral("lstSources"));
  for (const ScanDevice& device : devices) {
    auto* entry = new QListWidgetItem(device.description + QStringLiteral(" - ") + device.name, list);
    entry->setData(Qt::UserRole, device.name);
    if (device.name == current) list->setCurrentItem(entry);
  }
  if (!list->currentItem() && list->count() > 0) list->setCurrentRow(0);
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

ScanOutcome ScanWithProgress(QWidget* owner, const QString& device) {
  // The scan runs on a thread of its own that may outlive this call: a device whose read never
  // returns must not hold the window, so a cancel or the time limit stops the wait at once and
  // the thread ends with its read.
  struct Scan {
    ScanJob job;
    std::mutex mutex;
    std::optional<ScanOutcome> outcome;
  };
  auto scan = std::make_shared<Scan>();
  std::thread([scan, device] {
    ScanOutcome outcome = scan->job.run(device);
    const std::lock_guard lock(scan->mutex);
    scan->outcome = std::move(outcome);
  }).detach();

  QProgressDialog progress(QStringLiteral("Scanning..."), QStringLiteral("Cancel"), 0, 0, owner);
  progress.setObjectName(QStringLiteral("frmScanning"));
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(500);
  QEventLoop loop;
  bool stopped = false;
  const auto stop = [&] {
    scan->job.cancel();
    stopped = true;
    loop.quit();
  };
  QObject::connect(&progress, &QProgressDialog::canceled, &loop, stop);
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, &loop, stop);
  limit.start(kScanTimeLimitMs);
  QTimer poll;  // the scan's thread has no event loop to signal from
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    const std::lock_guard lock(scan->mutex);
    if (scan->outcome) loop.quit();
  });
  poll.start(50);
  loop.exec();
  const std::lock_guard lock(scan->mutex);
  if (scan->outcome && !stopped) return *scan->outcome;
  return {ScanOutcome::Kind::Cancelled, {}, {}};
}

}  // namespace albryn::imaging
