#pragma once
// "S&elect Source" and "Ac&quire" of the "&Import Image (Scanner)" menu, on SANE. The chosen
// source is remembered in the settings. An acquired picture goes to the clipboard and the
// preview; the user may then save it as a JPEG and add it to the image list, or keep it on the
// clipboard only.
#include <QDateTime>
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
  // Adds a saved scan to the image list (the list's limit applies as for any added picture).
  std::function<void(const QString& path)> addToImageList;
  // The folder proposed for a scan until the user has saved one.
  std::function<QString()> defaultFolder;
  // The date and time a proposed file name is made from.
  std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
};

// The quality a scan is saved at: the user's original, kept finer than the album's copies.
inline constexpr int kScanJpegQuality = 90;

// "scan-2026-12-13-0915.jpg" for that minute; when the folder already holds that name,
// "scan-2026-12-13-0915-2.jpg" and so on, so that the proposal never names an existing file.
QString ProposedScanName(const QString& folder, const QDateTime& when);

// How the devices are listed for the chooser, and how long that may take.
struct DeviceListing {
  std::function<DeviceList()> list = ListScanDevices;
  std::chrono::milliseconds timeLimit = std::chrono::seconds(30);
};

// The settings (section "Options") that hold the chosen device's name and the folder the last
// scan was saved in.
inline const QString kScanSourceKey = QStringLiteral("ScanSource");
inline const QString kScanFolderKey = QStringLiteral("ScanFolder");

class ScanCommands {
 public:
  ScanCommands(ui::DialogServices& dialogs, SettingsStore& store, ScanHooks hooks, DeviceListing listing = {});

  // Lists the devices off the interface thread (windows keep painting, user input waits) and
  // lets the user choose; a listing that does not finish in time is reported and chooses
  // nothing.
  void selectSource();
  // No device, or a scan the user cancelled, changes nothing and says nothing; a failure is
  // reported as "status : description", a scan stopped at its time limit as such. A picture is
  // shown, then offered for saving.
  void acquire();

 private:
  void report(const ScanError& error);
  // Asks whether to save the picture; saves it where the user says (an existing file only
  // replaced when the user agrees) and adds it to the image list. A failed save is reported and
  // leaves the picture on the clipboard.
  void offerToSave(const QImage& picture);
  QString folderToPropose() const;

  ui::DialogServices& dialogs_;
  SettingsStore& store_;
  ScanHooks hooks_;
  DeviceListing listing_;
};

}  // namespace albryn::imaging
