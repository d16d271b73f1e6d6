#pragma once
// The windows of the scanner import: the source chooser and a scan that runs with a "Cancel"
// button while the window stays responsive.
#include <QWidget>
#include <optional>

#include "scanner.h"

namespace albryn::imaging {

// Lists the devices, the current one selected; the chosen device's name, or nothing when
// cancelled.
std::optional<QString> ChooseScanSource(QWidget* owner, const QList<ScanDevice>& devices, const QString& current);

// How long a scan may take before it is cancelled.
inline constexpr int kScanTimeLimitMs = 10 * 60 * 1000;

// Scans on a worker thread; the progress window's "Cancel" (or the time limit) cancels it.
ScanOutcome ScanWithProgress(QWidget* owner, const QString& device);

}  // namespace albryn::imaging
