#pragma once
// "S&elect Source" and "Ac&quire" of the "&Import Image (Twain)" menu, on SANE. The chosen
// source is remembered in the settings; an acquired picture goes to the clipboard and the
// preview only: nothing is saved and the image list does not change.
#include <QImage>
#include <chrono>
#include <functional>
#include <optional>

#include "dialog_services.h"
#include "scanner.h"
#include "settings_store.h"

namespace albryn::imaging {

struct ScanHooks {
  // Lets the user choose among the devices (the current choice marked); nothing when cancelled.
  std::function<std::optional<QString>(const QList<ScanDevice>& devices, const QString& current)> chooseSource;
  // Runs one scan from the device to its end, letting the user cancel it.
  std::function<ScanOutcome(const QString& device)> scan;
  // Puts the acquired picture on the clipboard and into the preview.
  std::function<void(const QImage& picture)> showAcquired;
};

// How the devices are listed for the chooser, and how long that may take.
struct DeviceListing {
  std::function<DeviceList()> list = ListScanDevices;
  std::chrono::milliseconds timeLimit = std::chrono::seconds(30);
};

// The setting (section "Options") that holds the chosen device's name.
inline const QString kScanSourceKey = QStringLiteral("ScanSource");

class ScanCommands {
 public:
  ScanCommands(ui::DialogServices& dialogs, SettingsStore& store, ScanHooks hooks, DeviceListing listing = {});

  // Lists the devices off the interface thread (windows keep painting, user input waits) and
  // lets the user choose; a listing that does not finish in time is reported and chooses
  // nothing.
  void selectSource();
  // No device, or a scan the user cancelled, changes nothing and says nothing; a failure is
  // reported as "status : description", a scan stopped at its time limit as such.
  void acquire();

 private:
  void report(const ScanError& error);

  ui::DialogServices& dialogs_;
  SettingsStore& store_;
  ScanHooks hooks_;
  DeviceListing listing_;
};

}  // namespace albryn::imaging
