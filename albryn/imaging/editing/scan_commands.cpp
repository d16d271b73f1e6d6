#include "scan_commands.h"

#include "off_thread_call.h"

namespace albryn::imaging {
namespace {

const QString kOptions = QStringLiteral("Options");

}  // namespace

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
    case ScanOutcome::Kind::Picture: hooks_.showAcquired(outcome.picture); break;
    case ScanOutcome::Kind::Failed: report(outcome.error); break;
    case ScanOutcome::Kind::TimedOut: dialogs_.message(outcome.error.description, ui::MessageIcon::Warning); break;
    case ScanOutcome::Kind::NoDevice:
    case ScanOutcome::Kind::Cancelled: break;
  }
}

}  // namespace albryn::imaging
