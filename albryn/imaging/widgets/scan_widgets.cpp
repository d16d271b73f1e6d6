#include "scan_widgets.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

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
  ScanJob job;
  QFutureWatcher<ScanOutcome> watcher;
  QEventLoop loop;
  QObject::connect(&watcher, &QFutureWatcher<ScanOutcome>::finished, &loop, &QEventLoop::quit);
  QProgressDialog progress(QStringLiteral("Scanning..."), QStringLiteral("Cancel"), 0, 0, owner);
  progress.setObjectName(QStringLiteral("frmScanning"));
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(500);
  QObject::connect(&progress, &QProgressDialog::canceled, &loop, [&job] { job.cancel(); });
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, &loop, [&job] { job.cancel(); });
  limit.start(kScanTimeLimitMs);
  watcher.setFuture(QtConcurrent::run([&job, device] { return job.run(device); }));
  loop.exec();  // until the scan ends; a cancelled one ends at the device's next read
  return watcher.result();
}

}  // namespace albryn::imaging
