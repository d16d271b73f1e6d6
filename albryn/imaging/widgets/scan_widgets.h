#pragma once
// The windows of the scanner import: the source chooser and a scan that runs with a "Cancel"
// button while the window stays responsive.
#include <QWidget>
#include <optional>

#include "scanner.h"

namespace albryn::imaging {

// A device's row in the chooser: its vendor, model and kind, then its device name, so that two
// devices of one model differ.
QString SourceRowText(const ScanDevice& device);

// Lists the devices, each row whole (the window widens to the longest), the current one selected; the chosen device's name, or nothing when
// cancelled.
std::optional<QString> ChooseScanSource(QWidget* owner, const QList<ScanDevice>& devices, const QString& current);

// Scans on a worker thread; the progress window's "Cancel" cancels it, and the time limit ends
// it as TimedOut even when the device's read never returns.
ScanOutcome ScanWithProgress(QWidget* owner, const QString& device, ScanLimits limits = {});

}  // namespace albryn::imaging
